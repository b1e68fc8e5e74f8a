/*
 * Parses INI text into lines that point into one kept buffer, answers reads from those lines, and
 * rebuilds the whole text for saving. Parse cuts FText into TEntry views in the shared FLines
 * list, and each TSection names its slice by FirstLine and LineCount; lines before the first
 * header go to FPreamble. A section that is written to first copies its slice into Own, so FLines
 * and every other section's slice stay as read. FIndex maps a name, regardless of case, to the
 * first live section of that name; erasing only marks sections and sets FNeedsReindex, and the
 * next lookup rebuilds the index. Text() joins the BOM, the preamble and each live section's
 * header and lines, and UpdateFile() writes that through QSaveFile.
 */
#include "platform/IniFile.h"

#include "platform/Format.h"
#include "platform/Utf8.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Bytes of multi-byte UTF-8 characters are all 0x80 or above, so they are never blanks and
// trimming cannot split a character.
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

// True for an empty array as well; WriteString uses it to find the blank lines at a section's end.
bool IsBlankLine(const QByteArray &Raw)
{
    for (char c : Raw)
        if (!IsBlank(c))
            return false;
    return true;
}

// An empty value is written bare, as Key=. Surrounding spaces would be trimmed on reading, a line
// break would end the line, and a leading quote could make Decode take the value as quoted, so
// each of these is quoted.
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
    // Works on UTF-8 bytes: no byte of a multi-byte character equals an escaped one, so such
    // characters pass through unchanged.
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

// A value is unescaped only when it has at least two bytes and both starts and ends with a quote;
// otherwise every byte is kept, inner quotes included.
QString Decode(const char *Data, int Length)
{
    if (Length >= 2 && Data[0] == '"' && Data[Length - 1] == '"') {
        QByteArray out;
        out.reserve(Length);
        for (int i = 1; i < Length - 1; ++i) {
            const char c = Data[i];
            // A backslash just before the closing quote has nothing to escape and is kept as a
            // plain byte.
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
            // Steps over the byte after the backslash, so the pair \n becomes one newline; the
            // unknown-escape branch skips this step, so in \t the backslash is kept and t is read
            // next as an ordinary byte.
            ++i;
        }
        return Utf8ToString(out);
    }
    return Utf8ToString(QByteArrayView(Data, Length));
}

// Whether the key at Key is Ident, compared as the file's bytes without regard to ASCII case.
class TIdent
{
public:
    explicit TIdent(QStringView Ident)
    {
        // Value names are short and ASCII: they are compared without a conversion.
        if (Ident.size() <= qsizetype(sizeof(FBuffer))) {
            bool ascii = true;
            for (qsizetype i = 0; i < Ident.size() && ascii; ++i) {
                ascii = Ident[i].unicode() < 0x80;
                FBuffer[i] = char(Ident[i].unicode());
            }
            if (ascii) {
                FData = FBuffer;
                FSize = int(Ident.size());
                return;
            }
        }
        FUtf8 = Ident.toUtf8();
        FData = FUtf8.constData();
        FSize = int(FUtf8.size());
    }
    bool Matches(const char *Key, int KeyLength) const
    {
        // The length test comes first, so qstrnicmp only compares spans of equal length and needs
        // no terminator, which FBuffer does not hold.
        return KeyLength == FSize && qstrnicmp(Key, FData, uint(KeyLength)) == 0;
    }

private:
    char FBuffer[32];
    QByteArray FUtf8;
    const char *FData = nullptr;
    int FSize = 0;
};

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
    // Every view into the old FText is dropped before Parse replaces it, and the ending is reset
    // so that a text with no line break gets "\n".
    FBom.clear();
    FPreamble.clear();
    FSections.clear();
    FIndex.clear();
    FLines.clear();
    FNeedsReindex = false;
    FLineEnding = "\n";
    // The lines will refer to the text: a copy of its own, whatever Text's data is.
    Parse(QByteArray(Text.constData(), Text.size()));
    // Set even when the new text equals the old one.
    FModified = true;
}

void TMemIniFile::Parse(const QByteArray &Text)
{
    // FText owns the bytes that every later fromRawData view refers to, so it must stay as it is
    // while FLines and the headers read are in use.
    FText = Text;
    const char *const data = FText.constData();
    const qsizetype size = FText.size();
    const char *const eol = size ? static_cast<const char *>(std::memchr(data, '\n', size_t(size))) : nullptr;
    // Only the first line decides; e.g. "a\r\nb\n" gives "\r\n". A text with no '\n' keeps the
    // ending already set.
    if (eol && eol > data && eol[-1] == '\r')
        FLineEnding = "\r\n";
    // One list holds the lines of every section: no list of its own for each.
    FLines.reserve(qsizetype(std::count(data, data + size, '\n')) + 1);
    // Stays null until the first header, so earlier lines go to FPreamble rather than becoming
    // entries.
    TSection *current = nullptr;
    qsizetype pos = 0;
    // A byte order mark (editors write one) is kept as it was and does not hide the first line.
    if (FText.startsWith("\xEF\xBB\xBF")) {
        FBom = FText.first(3);
        pos = 3;
    }
    while (pos < size) {
        const char *const found
            = static_cast<const char *>(std::memchr(data + pos, '\n', size_t(size - pos)));
        // end lies past the '\n', so raw includes the line ending; only the last line can lack
        // one.
        const qsizetype end = found ? found - data + 1 : size;
        // A view of the line in FText, not a copy of it.
        const QByteArray raw = QByteArray::fromRawData(data + pos, end - pos);
        const char *const line = data + pos;
        pos = end;
        int b = 0, e = int(raw.size());
        Trim(raw, b, e);
        // A '[' line with no ']' after it is not a header and goes on as an ordinary line.
        // Example: "[ Main ] ;x" gives the name Main, and the whole line, comment included, is
        // kept as the header.
        if (b < e && line[b] == '[') {
            const void *const close = std::memchr(line + b + 1, ']', size_t(e - b - 1));
            if (close) {
                int nb = b + 1, ne = int(static_cast<const char *>(close) - line);
                Trim(raw, nb, ne);
                TSection section;
                section.Name = Utf8ToString(QByteArrayView(line + nb, ne - nb));
                section.Header = raw;
                section.FirstLine = int(FLines.size());
                AppendSection(std::move(section));
                current = &FSections.last();
                continue;
            }
        }
        TEntry entry;
        entry.Raw = raw;
        // Comment lines and lines without '=' keep KeyLength 0, so no lookup finds them, yet
        // Text() still writes them back.
        if (b < e && line[b] != ';' && line[b] != '#') {
            if (const void *const found = std::memchr(line + b, '=', size_t(e - b))) {
                const int eq = int(static_cast<const char *>(found) - line);
                // For "  Key = Value \r\n": b=2, e=13, '=' at 6; the key trims to [2,5), "Key",
                // and the value to [8,13), "Value".
                int kb = b, ke = eq, vb = eq + 1, ve = e;
                Trim(raw, kb, ke);
                Trim(raw, vb, ve);
                // An empty key, as in "=x", leaves the line without a key.
                if (ke > kb) {
                    entry.KeyBegin = kb;
                    entry.KeyLength = ke - kb;
                    entry.ValueBegin = vb;
                    entry.ValueLength = ve - vb;
                }
            }
        }
        if (current) {
            FLines.append(std::move(entry));
            ++current->LineCount;
        } else
            FPreamble += raw;
    }
}

// Only the first section of a name enters FIndex; a later duplicate is kept for writing back, but
// reads never reach it.
void TMemIniFile::AppendSection(TSection &&Section)
{
    TCaseInsensitiveName key {Section.Name};
    Section.Primary = !FIndex.contains(key);
    FSections.append(std::move(Section));
    if (FSections.last().Primary)
        FIndex.insert(std::move(key), int(FSections.size()) - 1);
}

// The span stays valid until Own or FLines changes; FLines changes only in Parse and SetText.
std::span<const TMemIniFile::TEntry> TMemIniFile::Entries(const TSection &Section) const
{
    if (Section.HasOwn)
        return {Section.Own.constData(), size_t(Section.Own.size())};
    return {FLines.constData() + Section.FirstLine, size_t(Section.LineCount)};
}

// Copy on first write: the slice is copied into Own, so writing never shifts FLines and every
// other section's FirstLine stays right. A new section's empty slice copies nothing.
QList<TMemIniFile::TEntry> &TMemIniFile::OwnEntries(TSection &Section)
{
    if (!Section.HasOwn) {
        const auto lines = Entries(Section);
        Section.Own = QList<TEntry>(lines.begin(), lines.end());
        Section.HasOwn = true;
    }
    return Section.Own;
}

void TMemIniFile::Reindex() const
{
    // Erasing sections can make a later section of a name the first one.
    auto *self = const_cast<TMemIniFile *>(this);
    self->FIndex.clear();
    for (int i = 0; i < FSections.size(); ++i) {
        TSection &s = self->FSections[i];
        // Erased sections and later duplicates both end up not Primary.
        s.Primary = false;
        if (s.Erased)
            continue;
        TCaseInsensitiveName key {s.Name};
        if (!FIndex.contains(key)) {
            s.Primary = true;
            self->FIndex.insert(std::move(key), i);
        }
    }
    self->FNeedsReindex = false;
}

// Erasing only sets FNeedsReindex; the index is rebuilt here on the next search. A name not in the
// index gives -1.
int TMemIniFile::FindSection(const QString &Name) const
{
    if (FNeedsReindex)
        Reindex();
    return FIndex.value(TCaseInsensitiveName {Name}, -1);
}

int TMemIniFile::SectionIndex(const QString &Section) const
{
    return FindSection(Section);
}

QList<int> TMemIniFile::SectionIndexes() const
{
    if (FNeedsReindex)
        Reindex();
    QList<int> indexes;
    indexes.reserve(FIndex.size());
    // Walks FSections rather than FIndex, so the order is the file's, followed by sections created
    // here.
    for (int i = 0; i < FSections.size(); ++i)
        if (FSections.at(i).Primary)
            indexes.append(i);
    return indexes;
}

// An out-of-range Section, such as the -1 of a failed lookup, yields nullptr. When a key appears
// twice in a section, its first line wins.
const TMemIniFile::TEntry *TMemIniFile::FindEntry(int Section, QStringView Ident) const
{
    if (Section < 0 || Section >= FSections.size())
        return nullptr;
    const TIdent ident(Ident);
    for (const TEntry &e : Entries(FSections.at(Section)))
        if (e.KeyLength > 0 && ident.Matches(e.Raw.constData() + e.KeyBegin, e.KeyLength))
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
    for (int i : SectionIndexes())
        names.append(FSections.at(i).Name);
    return names;
}

QStringList TMemIniFile::SectionKeys(const QString &Section) const
{
    QStringList keys;
    const int s = FindSection(Section);
    if (s < 0)
        return keys;
    for (const TEntry &e : Entries(FSections.at(s)))
        if (e.KeyLength > 0)
            keys.append(Utf8ToString(QByteArrayView(e.Raw.constData() + e.KeyBegin, e.KeyLength)));
    return keys;
}

bool TMemIniFile::ValueExists(const QString &Section, const QString &Ident) const
{
    return ValueExists(FindSection(Section), Ident);
}

bool TMemIniFile::ValueExists(int Section, QStringView Ident) const
{
    return FindEntry(Section, Ident) != nullptr;
}

std::optional<QByteArrayView> TMemIniFile::RawValue(int Section, QStringView Ident) const
{
    const TEntry *e = FindEntry(Section, Ident);
    if (!e)
        return std::nullopt;
    return QByteArrayView(e->Raw.constData() + e->ValueBegin, e->ValueLength);
}

QString TMemIniFile::Unquote(QByteArrayView Raw)
{
    return Decode(Raw.data(), int(Raw.size()));
}

QString TMemIniFile::ReadString(const QString &Section, const QString &Ident, const QString &Default) const
{
    return ReadString(FindSection(Section), Ident, Default);
}

QString TMemIniFile::ReadString(int Section, QStringView Ident, const QString &Default) const
{
    const TEntry *e = FindEntry(Section, Ident);
    if (!e)
        return Default;
    return Decode(e->Raw.constData() + e->ValueBegin, e->ValueLength);
}

// The value is parsed in base 10 as it stands, without Decode, so a quoted number gives Default;
// 3000000000 parses but lies beyond int and also gives Default.
int TMemIniFile::ReadInteger(const QString &Section, const QString &Ident, int Default) const
{
    const TEntry *e = FindEntry(FindSection(Section), Ident);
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
    return ReadBool(FindSection(Section), Ident, Default);
}

bool TMemIniFile::ReadBool(int Section, QStringView Ident, bool Default) const
{
    const TEntry *e = FindEntry(Section, Ident);
    if (!e)
        return Default;
    const QByteArrayView text(e->Raw.constData() + e->ValueBegin, e->ValueLength);
    bool ok = false;
    // Numbers are tried first: "2" is true and "0" false. Only then come true and false in any
    // case; other text, such as "yes", gives Default.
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
    // Marked modified before anything else happens. A name whose sections were all erased is not
    // found here, so writing to it creates a new section rather than reviving an erased one.
    FModified = true;
    const int s = FindSection(Name);
    if (s >= 0)
        return FSections[s];
    TSection section;
    section.Name = Name;
    // New later lets Text() put a blank line before this header.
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
    // For Ident Width, Value 640 and ending "\r\n": Raw is "Width=640\r\n", 11 bytes, so KeyLength
    // is 5, ValueBegin 6 and ValueLength 11 - 6 - 2 = 3.
    entry.ValueLength = int(entry.Raw.size()) - entry.ValueBegin - int(FLineEnding.size());
    QList<TEntry> &entries = OwnEntries(section);
    const TIdent ident(Ident);
    // An existing key is replaced where it stands; only its first matching line changes.
    for (TEntry &e : entries)
        if (e.KeyLength > 0 && ident.Matches(e.Raw.constData() + e.KeyBegin, e.KeyLength)) {
            e = std::move(entry);
            return;
        }
    // After the section's last line that says something, so that a blank line that
    // separates it from the next section stays at its end.
    qsizetype at = entries.size();
    // With entries a=1, b=2 and a blank line, at stops at 2 and the new line goes before the blank
    // one. A trailing comment is not blank, so new lines go after it.
    while (at > 0 && IsBlankLine(entries.at(at - 1).Raw))
        --at;
    entries.insert(at, std::move(entry));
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
    const TCaseInsensitiveName name {Section};
    // The lines stay in FLines and Own; Erased only makes Text() and Reindex skip the section.
    // FModified is set only when a section matches.
    for (TSection &s : FSections)
        if (!s.Erased && TCaseInsensitiveName {s.Name} == name) {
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
    // An estimate for reserve: each section may gain one separating blank line plus one ending,
    // and each line one added ending.
    qsizetype size = FBom.size() + FPreamble.size();
    for (const TSection &s : FSections) {
        if (s.Erased)
            continue;
        size += s.Header.size() + 2 * FLineEnding.size();
        for (const TEntry &e : Entries(s))
            size += e.Raw.size() + FLineEnding.size();
    }
    QByteArray out;
    out.reserve(size);
    out += FBom;
    // While only the BOM has been written, neither a separator nor an ending is put before the
    // next piece.
    const auto empty = [&] { return out.size() == FBom.size(); };
    // A line that something follows must end: only the file's last line may lack its ending.
    const auto add = [&](const QByteArray &Piece) {
        // E.g. a last line "Key=1" read without an ending gets one before any line or header that
        // is written after it.
        if (!empty() && !out.endsWith('\n'))
            out += FLineEnding;
        out += Piece;
    };
    add(FPreamble);
    // In a file that uses "\r\n", a blank line shows as "\n\r\n" at the end of out, which the
    // separator test below checks for.
    for (const TSection &s : FSections) {
        if (s.Erased)
            continue;
        // A section written here stands apart from what precedes it by one blank line,
        // unless there is one already (so that saving again does not pile them up).
        if (s.New && !empty() && !out.endsWith("\n\n") && !out.endsWith("\n\r\n"))
            add(FLineEnding);
        add(s.Header);
        for (const TEntry &e : Entries(s))
            add(e.Raw);
    }
    return out;
}

void TMemIniFile::UpdateFile()
{
    // A file with no name, or one that is unchanged since it was read or saved, is not written.
    if (!FModified || FFileName.isEmpty())
        return;
    QDir().mkpath(QFileInfo(FFileName).absolutePath());
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EIniFileException(Format("Cannot create file %s", {FFileName}));
    const QByteArray text = Text();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a throw
    // leaves the target as it was. FModified stays set after a failure, so a later call tries
    // again.
    if (file.write(text) != text.size() || !file.commit())
        throw EIniFileException(Format("Cannot write file %s", {FFileName}));
    FModified = false;
}
