#include "platform/IniFile.h"

#include "platform/Format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>
#include <limits>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// [Begin, End) of Raw without surrounding blanks.
void Trim(const QByteArray &Raw, int &Begin, int &End)
{
    while (Begin < End && IsBlank(Raw.at(Begin)))
        ++Begin;
    while (End > Begin && IsBlank(Raw.at(End - 1)))
        --End;
}

bool IsBlankLine(const QByteArray &Raw)
{
    for (char c : Raw)
        if (!IsBlank(c))
            return false;
    return true;
}

bool NeedsQuotes(const QString &Value)
{
    if (Value.isEmpty())
        return false;
    if (Value.front().isSpace() || Value.back().isSpace() || Value.front() == u'"')
        return true;
    for (QChar c : Value)
        if (c == u'\n' || c == u'\r' || c == QChar(0))
            return true;
    return false;
}

QByteArray Quote(const QString &Value)
{
    QByteArray out;
    out.reserve(Value.size() + 2);
    out += '"';
    for (char c : Value.toUtf8()) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\0':
            out += "\\0";
            break;
        default:
            out += c;
        }
    }
    out += '"';
    return out;
}

QString Decode(const char *Data, int Length)
{
    if (Length >= 2 && Data[0] == '"' && Data[Length - 1] == '"') {
        QByteArray out;
        out.reserve(Length);
        for (int i = 1; i < Length - 1; ++i) {
            const char c = Data[i];
            if (c != '\\' || i + 1 >= Length - 1) {
                out += c;
                continue;
            }
            switch (Data[i + 1]) {
            case '\\':
                out += '\\';
                break;
            case '"':
                out += '"';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case '0':
                out += '\0';
                break;
            default:
                // Not an escape of ours (a hand-written path, say): kept as it stands.
                out += c;
                continue;
            }
            ++i;
        }
        return QString::fromUtf8(out);
    }
    return QString::fromUtf8(Data, Length);
}

bool SameKey(const char *Key, int KeyLength, const QByteArray &Ident)
{
    return KeyLength == Ident.size() && qstrnicmp(Key, Ident.constData(), uint(KeyLength)) == 0;
}

} // namespace

// [SECTION] Reading

TMemIniFile::TMemIniFile() = default;

TMemIniFile::TMemIniFile(const QString &FileName)
    : FFileName(FileName)
{
    if (FFileName.isEmpty())
        return;
    QFile file(FFileName);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw EIniFileException(Format("Cannot open file %s", {FFileName}));
    Parse(file.readAll());
}

void TMemIniFile::SetText(const QByteArray &Text)
{
    FPreamble.clear();
    FSections.clear();
    FIndex.clear();
    FNeedsReindex = false;
    FLineEnding = "\n";
    Parse(Text);
    FModified = true;
}

void TMemIniFile::Parse(const QByteArray &Text)
{
    const int eol = int(Text.indexOf('\n'));
    if (eol > 0 && Text.at(eol - 1) == '\r')
        FLineEnding = "\r\n";
    TSection *current = nullptr;
    qsizetype pos = 0;
    while (pos < Text.size()) {
        qsizetype end = Text.indexOf('\n', pos);
        end = end < 0 ? Text.size() : end + 1;
        const QByteArray raw = Text.mid(pos, end - pos);
        pos = end;
        int b = 0, e = int(raw.size());
        Trim(raw, b, e);
        if (b < e && raw.at(b) == '[') {
            const int close = int(raw.indexOf(']', b + 1));
            if (close > 0 && close < e) {
                int nb = b + 1, ne = close;
                Trim(raw, nb, ne);
                TSection section;
                section.Name = QString::fromUtf8(raw.constData() + nb, ne - nb);
                section.Header = raw;
                AppendSection(std::move(section));
                current = &FSections.last();
                continue;
            }
        }
        TEntry entry;
        entry.Raw = raw;
        if (b < e && raw.at(b) != ';' && raw.at(b) != '#') {
            const int eq = int(raw.indexOf('=', b));
            if (eq >= 0 && eq < e) {
                int kb = b, ke = eq, vb = eq + 1, ve = e;
                Trim(raw, kb, ke);
                Trim(raw, vb, ve);
                if (ke > kb) {
                    entry.KeyBegin = kb;
                    entry.KeyLength = ke - kb;
                    entry.ValueBegin = vb;
                    entry.ValueLength = ve - vb;
                }
            }
        }
        if (current)
            current->Entries.append(std::move(entry));
        else
            FPreamble += raw;
    }
}

void TMemIniFile::AppendSection(TSection &&Section)
{
    const QString key = Section.Name.toLower();
    FSections.append(std::move(Section));
    if (!FIndex.contains(key))
        FIndex.insert(key, int(FSections.size()) - 1);
}

int TMemIniFile::FindSection(const QString &Name) const
{
    if (FNeedsReindex) {
        auto *self = const_cast<TMemIniFile *>(this);
        self->FIndex.clear();
        for (int i = 0; i < FSections.size(); ++i)
            if (!FSections.at(i).Erased)
                self->FIndex.insert(FSections.at(i).Name.toLower(), i);
        // insert() keeps the last one: walk again so that the first of a name wins.
        for (int i = int(FSections.size()) - 1; i >= 0; --i)
            if (!FSections.at(i).Erased)
                self->FIndex.insert(FSections.at(i).Name.toLower(), i);
        self->FNeedsReindex = false;
    }
    return FIndex.value(Name.toLower(), -1);
}

const TMemIniFile::TEntry *TMemIniFile::FindEntry(const QString &Section, const QString &Ident) const
{
    const int s = FindSection(Section);
    if (s < 0)
        return nullptr;
    const QByteArray ident = Ident.toUtf8();
    for (const TEntry &e : FSections.at(s).Entries)
        if (e.KeyLength > 0 && SameKey(e.Raw.constData() + e.KeyBegin, e.KeyLength, ident))
            return &e;
    return nullptr;
}

bool TMemIniFile::SectionExists(const QString &Section) const
{
    return FindSection(Section) >= 0;
}

QStringList TMemIniFile::Sections() const
{
    QStringList names;
    for (int i = 0; i < FSections.size(); ++i)
        if (!FSections.at(i).Erased && FindSection(FSections.at(i).Name) == i)
            names.append(FSections.at(i).Name);
    return names;
}

QStringList TMemIniFile::SectionKeys(const QString &Section) const
{
    QStringList keys;
    const int s = FindSection(Section);
    if (s < 0)
        return keys;
    for (const TEntry &e : FSections.at(s).Entries)
        if (e.KeyLength > 0)
            keys.append(QString::fromUtf8(e.Raw.constData() + e.KeyBegin, e.KeyLength));
    return keys;
}

bool TMemIniFile::ValueExists(const QString &Section, const QString &Ident) const
{
    return FindEntry(Section, Ident) != nullptr;
}

QString TMemIniFile::ReadString(const QString &Section, const QString &Ident, const QString &Default) const
{
    const TEntry *e = FindEntry(Section, Ident);
    if (!e)
        return Default;
    return Decode(e->Raw.constData() + e->ValueBegin, e->ValueLength);
}

int TMemIniFile::ReadInteger(const QString &Section, const QString &Ident, int Default) const
{
    const TEntry *e = FindEntry(Section, Ident);
    if (!e)
        return Default;
    bool ok = false;
    const qlonglong v = QByteArrayView(e->Raw.constData() + e->ValueBegin, e->ValueLength).toLongLong(&ok);
    if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return Default;
    return int(v);
}

bool TMemIniFile::ReadBool(const QString &Section, const QString &Ident, bool Default) const
{
    const TEntry *e = FindEntry(Section, Ident);
    if (!e)
        return Default;
    const QByteArrayView text(e->Raw.constData() + e->ValueBegin, e->ValueLength);
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    if (ok)
        return v != 0;
    if (text.compare("true", Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare("false", Qt::CaseInsensitive) == 0)
        return false;
    return Default;
}

// [SECTION] Writing

TMemIniFile::TSection &TMemIniFile::WritableSection(const QString &Name)
{
    FModified = true;
    const int s = FindSection(Name);
    if (s >= 0)
        return FSections[s];
    TSection section;
    section.Name = Name;
    section.Header = '[' + Name.toUtf8() + ']' + FLineEnding;
    section.New = true;
    AppendSection(std::move(section));
    return FSections.last();
}

QByteArray TMemIniFile::EncodeLine(const QString &Ident, const QString &Value) const
{
    QByteArray line = Ident.toUtf8();
    line += '=';
    line += NeedsQuotes(Value) ? Quote(Value) : Value.toUtf8();
    line += FLineEnding;
    return line;
}

void TMemIniFile::WriteString(const QString &Section, const QString &Ident, const QString &Value)
{
    TSection &section = WritableSection(Section);
    TEntry entry;
    entry.Raw = EncodeLine(Ident, Value);
    entry.KeyBegin = 0;
    entry.KeyLength = int(Ident.toUtf8().size());
    entry.ValueBegin = entry.KeyLength + 1;
    entry.ValueLength = int(entry.Raw.size()) - entry.ValueBegin - int(FLineEnding.size());
    const QByteArray ident = Ident.toUtf8();
    for (TEntry &e : section.Entries)
        if (e.KeyLength > 0 && SameKey(e.Raw.constData() + e.KeyBegin, e.KeyLength, ident)) {
            e = std::move(entry);
            return;
        }
    // After the section's last line that says something, so that a blank line that
    // separates it from the next section stays at its end.
    qsizetype at = section.Entries.size();
    while (at > 0 && IsBlankLine(section.Entries.at(at - 1).Raw))
        --at;
    section.Entries.insert(at, std::move(entry));
}

void TMemIniFile::WriteInteger(const QString &Section, const QString &Ident, int Value)
{
    WriteString(Section, Ident, QString::number(Value));
}

void TMemIniFile::WriteBool(const QString &Section, const QString &Ident, bool Value)
{
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TMemIniFile::EraseSection(const QString &Section)
{
    // Every section of that name goes, duplicates included.
    const QString name = Section.toLower();
    for (TSection &s : FSections)
        if (!s.Erased && s.Name.toLower() == name) {
            s.Erased = true;
            FModified = true;
            FNeedsReindex = true;
        }
}

int TMemIniFile::EraseSectionsWithPrefix(const QString &Prefix, Qt::CaseSensitivity Sensitivity)
{
    int erased = 0;
    for (TSection &s : FSections)
        if (!s.Erased && s.Name.startsWith(Prefix, Sensitivity)) {
            s.Erased = true;
            ++erased;
        }
    if (erased) {
        FModified = true;
        FNeedsReindex = true;
    }
    return erased;
}

QByteArray TMemIniFile::Text() const
{
    qsizetype size = FPreamble.size();
    for (const TSection &s : FSections) {
        if (s.Erased)
            continue;
        size += s.Header.size() + 2 * FLineEnding.size();
        for (const TEntry &e : s.Entries)
            size += e.Raw.size() + FLineEnding.size();
    }
    QByteArray out;
    out.reserve(size);
    // A line that something follows must end: only the file's last line may lack its ending.
    const auto add = [&](const QByteArray &Piece) {
        if (!out.isEmpty() && !out.endsWith('\n'))
            out += FLineEnding;
        out += Piece;
    };
    add(FPreamble);
    for (const TSection &s : FSections) {
        if (s.Erased)
            continue;
        // A section written here stands apart from what precedes it by one blank line,
        // unless there is one already (so that saving again does not pile them up).
        if (s.New && !out.isEmpty() && !out.endsWith("\n\n") && !out.endsWith("\n\r\n"))
            add(FLineEnding);
        add(s.Header);
        for (const TEntry &e : s.Entries)
            add(e.Raw);
    }
    return out;
}

void TMemIniFile::UpdateFile()
{
    if (!FModified || FFileName.isEmpty())
        return;
    QDir().mkpath(QFileInfo(FFileName).absolutePath());
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EIniFileException(Format("Cannot create file %s", {FFileName}));
    const QByteArray text = Text();
    if (file.write(text) != text.size() || !file.commit())
        throw EIniFileException(Format("Cannot write file %s", {FFileName}));
    FModified = false;
}
