#pragma once
// A name as a hash key that matches another name when both are the same without regard to case
// (when their toLower() forms are equal). Names of ASCII characters, nearly all of them, are
// hashed and compared as they stand, without lower-case copies.

#include <QHashFunctions>
#include <QString>
#include <QStringView>

struct TCaseInsensitiveName
{
    QString Name;

    static bool IsAscii(QStringView Name)
    {
        for (QChar c : Name)
            if (c.unicode() >= 0x80)
                return false;
        return true;
    }
    static char16_t AsciiLower(char16_t C)
    {
        return C >= u'A' && C <= u'Z' ? char16_t(C + (u'a' - u'A')) : C;
    }
};

inline bool operator==(const TCaseInsensitiveName &A, const TCaseInsensitiveName &B)
{
    if (!TCaseInsensitiveName::IsAscii(A.Name) || !TCaseInsensitiveName::IsAscii(B.Name))
        return A.Name.toLower() == B.Name.toLower();
    if (A.Name.size() != B.Name.size())
        return false;
    for (qsizetype i = 0; i < A.Name.size(); ++i)
        if (TCaseInsensitiveName::AsciiLower(A.Name[i].unicode())
            != TCaseInsensitiveName::AsciiLower(B.Name[i].unicode()))
            return false;
    return true;
}

// FNV-1a over the characters of the lower-case form, which both ways of comparing agree on.
inline size_t qHash(const TCaseInsensitiveName &Key, size_t Seed = 0)
{
    quint64 h = 14695981039346656037ULL ^ Seed;
    const auto add = [&h](char16_t c) {
        h ^= c;
        h *= 1099511628211ULL;
    };
    if (TCaseInsensitiveName::IsAscii(Key.Name)) {
        for (QChar c : Key.Name)
            add(TCaseInsensitiveName::AsciiLower(c.unicode()));
    } else {
        for (QChar c : Key.Name.toLower())
            add(c.unicode());
    }
    return size_t(h ^ (h >> 32));
}
