#pragma once
// An INI file held in memory: read whole when it is opened, changed in memory, written whole
// and atomically by UpdateFile().
//
//   ; a comment                   comment lines start with ';' or '#'
//   [Section]                     section and key names are matched without regard to case
//   Key=Value                     key and value are trimmed of surrounding blanks
//   Caption=" two\nlines "        a value that starts and ends with '"' is unquoted, and \\ \"
//                                 \n \r inside it are unescaped
//
// Values are written as they are unless they would not survive a line of their own (line
// breaks, surrounding blanks, a leading quote): those are quoted. Text is UTF-8; a byte order
// mark at the start is kept.
//
// The file keeps what it does not understand: every line that was not changed is written back
// byte for byte, comments and line endings included, so sections that belong to others (and
// lines this reader skips) survive a save. Changed and new lines use the file's first line
// ending ("\n" in a new file).

#include "platform/CaseInsensitiveName.h"
#include "platform/Exceptions.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <span>

CORVANE_DECLARE_EXCEPTION(EIniFileException, Exception)

class TMemIniFile
{
public:
    // Reads FileName whole. A missing file (or an empty name) is an empty INI file; an existing
    // file that cannot be read raises EIniFileException, so that a later save cannot overwrite
    // what it never saw.
    explicit TMemIniFile(const QString &FileName);
    // An INI file that lives only in memory (tests, fuzzing): set its text with SetText.
    TMemIniFile();

    QString FileName() const { return FFileName; }

    void SetText(const QByteArray &Text);
    QByteArray Text() const;

    bool SectionExists(const QString &Section) const;
    // Section names in file order (each name once, as first written).
    QStringList Sections() const;
    // Key names of a section in file order.
    QStringList SectionKeys(const QString &Section) const;
    bool ValueExists(const QString &Section, const QString &Ident) const;

    // Readers of many values look a section up once and then read it by its index (-1: no such
    // section; every read of it gives the default). Reads by index follow the same rules as
    // the reads by name.
    int SectionIndex(const QString &Section) const;
    // The indexes of the sections that Sections() names, in the same order.
    QList<int> SectionIndexes() const;
    QString SectionName(int Section) const { return FSections.at(Section).Name; }
    bool ValueExists(int Section, QStringView Ident) const;
    // The value as the file holds it (trimmed, still quoted), without making a string of it.
    std::optional<QByteArrayView> RawValue(int Section, QStringView Ident) const;
    QString ReadString(int Section, QStringView Ident, const QString &Default) const;
    bool ReadBool(int Section, QStringView Ident, bool Default) const;
    // A raw value as ReadString gives it (unquoted and unescaped).
    static QString Unquote(QByteArrayView Raw);

    QString ReadString(const QString &Section, const QString &Ident, const QString &Default) const;
    // Decimal integers (with an optional sign); anything else, or a value beyond 32 bits, gives
    // Default.
    int ReadInteger(const QString &Section, const QString &Ident, int Default) const;
    // An integer (non-zero is true), or true / false; anything else gives Default.
    bool ReadBool(const QString &Section, const QString &Ident, bool Default) const;

    void WriteString(const QString &Section, const QString &Ident, const QString &Value);
    void WriteInteger(const QString &Section, const QString &Ident, int Value);
    void WriteBool(const QString &Section, const QString &Ident, bool Value);

    void EraseSection(const QString &Section);
    // Erases every section whose name starts with Prefix; returns how many went.
    int EraseSectionsWithPrefix(const QString &Prefix, Qt::CaseSensitivity Sensitivity);

    bool Modified() const { return FModified; }
    // Writes the file atomically when it changed: a failed write leaves the previous file as
    // it was and raises EIniFileException.
    void UpdateFile();

private:
    struct TEntry
    {
        // The whole line with its line ending; a line read from the file refers to FText
        // rather than holding a copy.
        QByteArray Raw;
        // Key and value spans inside Raw; KeyLength 0 for comments and blank lines.
        int KeyBegin = 0, KeyLength = 0, ValueBegin = 0, ValueLength = 0;
    };
    struct TSection
    {
        QString Name;
        QByteArray Header; // the "[Name]" line with its ending (refers to FText when read)
        // The lines read are FLines[FirstLine, FirstLine + LineCount); a section written to
        // takes a copy of them in Own.
        int FirstLine = 0, LineCount = 0;
        QList<TEntry> Own;
        bool HasOwn = false;
        bool Erased = false;
        bool New = false; // created here, not read
        bool Primary = false; // the first live section of its name: the one that is read
    };

    void Parse(const QByteArray &Text);
    void AppendSection(TSection &&Section);
    int FindSection(const QString &Name) const;
    void Reindex() const;
    std::span<const TEntry> Entries(const TSection &Section) const;
    QList<TEntry> &OwnEntries(TSection &Section);
    const TEntry *FindEntry(int Section, QStringView Ident) const;
    TSection &WritableSection(const QString &Name);
    QByteArray EncodeLine(const QString &Ident, const QString &Value) const;

    QString FFileName;
    QByteArray FText; // the text read, which the lines read refer to
    QByteArray FBom; // the UTF-8 byte order mark the file started with, if any
    QByteArray FPreamble; // lines before the first section
    QList<TSection> FSections;
    QList<TEntry> FLines; // the lines of the sections read, in file order
    QHash<TCaseInsensitiveName, int> FIndex; // name -> first live section of that name
    QByteArray FLineEnding = "\n";
    bool FModified = false;
    bool FNeedsReindex = false;
};
