// [SECTION] The binary layout and the text form of TksMemData
//
// Binary layout, all integers little-endian:
//   ["Ver" + 8-byte double version]   optional; without it the version is 0
//   int32 N                           field descriptions
//   N x { int32 size, uint16 kind, uint16 L (<= 255), L bytes name + zero }
//   records until the end: per description its value (see ReadValue below)
// Every count and length read is checked against the bytes that are really left before
// anything is allocated for it, so a damaged file costs no more memory than its size.

#include "memdata/MemData.h"

#include "platform/Format.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <cstring>

namespace {

// Codes written as the kind of each field description; KindCode maps field types to them and gives
// 0 for any type not listed here.
enum TKindCode : quint16 {
    kcString = 1,
    kcSmallint = 2,
    kcInteger = 3,
    kcWord = 4,
    kcBoolean = 5,
    kcFloat = 6,
    kcCurrency = 7,
    kcBCD = 8,
    kcDate = 9,
    kcTime = 10,
    kcDateTime = 11,
    kcAutoInc = 12,
    kcBlob = 13,
    kcMemo = 14,
    kcGraphic = 15,
    kcFmtMemo = 16,
    kcParadoxOle = 17,
    kcDBaseOle = 18,
    kcTypedBinary = 19,
    // Kinds the reader knows only through the dataset's field, never by code.
    kcWideString = 24,
    kcLargeint = 25,
};

// Returns 0 for every type without a case here, ftFixedChar among them, so such a field's
// description carries kind 0.
quint16 KindCode(TFieldType T)
{
    switch (T) {
    case ftString:
        return kcString;
    case ftSmallint:
        return kcSmallint;
    case ftInteger:
        return kcInteger;
    case ftWord:
        return kcWord;
    case ftBoolean:
        return kcBoolean;
    case ftFloat:
        return kcFloat;
    case ftCurrency:
        return kcCurrency;
    case ftBCD:
        return kcBCD;
    case ftDate:
        return kcDate;
    case ftTime:
        return kcTime;
    case ftDateTime:
        return kcDateTime;
    case ftAutoInc:
        return kcAutoInc;
    case ftBlob:
        return kcBlob;
    case ftMemo:
        return kcMemo;
    case ftGraphic:
        return kcGraphic;
    case ftFmtMemo:
        return kcFmtMemo;
    case ftParadoxOle:
        return kcParadoxOle;
    case ftDBaseOle:
        return kcDBaseOle;
    case ftTypedBinary:
        return kcTypedBinary;
    case ftWideString:
        return kcWideString;
    case ftLargeint:
        return kcLargeint;
    default:
        return 0;
    }
}

// True for codes 1 and 13 to 19, whose values start with a 32-bit byte count; the loader uses it
// only to skip the values of fields that match no dataset field.
bool IsVariableCode(quint16 Code)
{
    return Code == kcString || (Code >= kcBlob && Code <= kcTypedBinary);
}

// Bounds-checked cursor over a byte range: Get and GetDouble return false and leave the position
// unchanged when too few bytes remain, while Skip and Seek move without checking, so callers test
// Has first.
class TReader
{
public:
    TReader(const char *Data, qint64 Size)
        : FData(Data)
        , FSize(Size)
    { }
    qint64 Left() const { return FSize - FPos; }
    bool AtEnd() const { return FPos >= FSize; }
    // A negative N is refused, so no length can move the cursor backwards.
    bool Has(qint64 N) const { return N >= 0 && N <= Left(); }
    const char *Here() const { return FData + FPos; }
    void Skip(qint64 N) { FPos += N; }
    // For integer types only: the bytes are read as little-endian and turned into host order.
    template<class T> bool Get(T &Value)
    {
        if (!Has(sizeof(T)))
            return false;
        std::memcpy(&Value, FData + FPos, sizeof(T));
        Value = qFromLittleEndian(Value);
        FPos += sizeof(T);
        return true;
    }
    // The double is copied in host byte order, the same order SaveToStream writes it in with
    // WriteRaw.
    bool GetDouble(double &Value)
    {
        if (!Has(8))
            return false;
        std::memcpy(&Value, FData + FPos, 8);
        FPos += 8;
        return true;
    }
    qint64 Pos() const { return FPos; }
    void Seek(qint64 Pos) { FPos = Pos; }

private:
    const char *FData;
    qint64 FSize;
    qint64 FPos = 0;
};

// One per field description in the file; Size and Kind are kept so that values of unmatched fields
// can still be stepped over.
struct TDescription
{
    qint32 Size;
    quint16 Kind;
    TField *Field; // nullptr when no field matches
};

// Brackets a load: controls off, the dataset's own writes allowed, whatever happens.
template<class F> struct TFinally
{
    F Body;
    // Runs Body when the object goes out of scope, on a normal return, an early return or an
    // exception.
    ~TFinally() { Body(); }
};
// Lets TFinally done {[&] {...}} deduce the lambda's type.
template<class F> TFinally(F) -> TFinally<F>;

// A short write throws instead of returning, so a save either writes every byte or stops with
// EWriteError.
void WriteRaw(QIODevice &Out, const void *Data, qint64 Size)
{
    if (Out.write(static_cast<const char *>(Data), Size) != Size)
        throw EWriteError(Format("Cannot write the data: %s", {Out.errorString()}));
}

template<class T> void WriteLE(QIODevice &Out, T Value)
{
    Value = qToLittleEndian(Value);
    WriteRaw(Out, &Value, sizeof Value);
}

// Without any of the four characters the string comes back unchanged; otherwise "a<tab>b" becomes
// "a\tb" as backslash and letter.
QString EscapeText(const QString &S)
{
    if (!S.contains(u'\t') && !S.contains(u'\n') && !S.contains(u'\r') && !S.contains(u'\\'))
        return S;
    QString r;
    r.reserve(S.size() + 8);
    for (const QChar c : S) {
        switch (c.unicode()) {
        case '\t':
            r += QLatin1String("\\t");
            break;
        case '\n':
            r += QLatin1String("\\n");
            break;
        case '\r':
            r += QLatin1String("\\r");
            break;
        case '\\':
            r += QLatin1String("\\\\");
            break;
        default:
            r += c;
        }
    }
    return r;
}

// Undoes EscapeText; a backslash before any other character, or at the very end, is kept as it
// stands, so "C:\x" reads back as "C:\x".
QString UnescapeText(const QString &S)
{
    if (!S.contains(u'\\'))
        return S;
    QString r;
    r.reserve(S.size());
    for (qsizetype i = 0; i < S.size(); ++i) {
        const QChar c = S[i];
        if (c == u'\\' && i + 1 < S.size()) {
            const QChar n = S[i + 1];
            if (n == u't' || n == u'n' || n == u'r' || n == u'\\') {
                r += n == u't'  ? QChar(u'\t')
                    : n == u'n' ? QChar(u'\n')
                    : n == u'r' ? QChar(u'\r')
                                : QChar(u'\\');
                ++i;
                continue;
            }
        }
        r += c;
    }
    return r;
}

} // namespace

// [SECTION] Reading the binary layout

void TksMemData::LoadFromBinaryFile(const QString &FileName)
{
    // Failing to open or read returns silently and leaves the dataset as it was.
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return;
    LoadFromBuffer(data);
}

// Reads from the device's current position to its end.
void TksMemData::LoadFromStream(QIODevice &Stream)
{
    LoadFromBuffer(Stream.readAll());
}

void TksMemData::LoadFromBuffer(const QByteArray &Data)
{
    LoadBinary(Data.constData(), Data.size());
}

// Replaces all records with those read from Data; reading stops at the first record that is cut
// short, keeping the complete ones before it.
void TksMemData::LoadBinary(const char *Data, qint64 Size)
{
    DisableControls();
    // The earlier value is restored rather than false, so a load nested inside another persistent
    // load leaves the outer one's flag set.
    const bool wasInPersistentLoad = FInPersistentLoad;
    FInPersistentLoad = true;
    // Runs on every exit, including the early returns below and the name-length exception, so no
    // direct block is left pointing at a freed block or at the local blob list.
    TFinally done {[&] {
        SetDirectBlock(nullptr, nullptr);
        SetWritingDirect(false);
        FInPersistentLoad = wasInPersistentLoad;
        EnableControls();
    }};
    // Reopening empties the dataset first, so every early return after this leaves it open and
    // without records.
    Close();
    Open();

    TReader in(Data, Size);
    // Stays 0 without the "Ver" header, and then fixed-size values carry no flag byte.
    double version = 0;
    if (in.Has(3) && std::memcmp(in.Here(), "Ver", 3) == 0) {
        in.Skip(3);
        // Fewer than 8 bytes after "Ver" ends the load.
        if (!in.GetDouble(version))
            return;
        // NaN counts as "below 1.0" too.
        if (!(version >= 1.0))
            version = 1.0;
    }
    qint32 count = 0;
    if (!in.Get(count))
        return;

    std::vector<TDescription> descriptions;
    bool anyMatch = false, complete = true;
    // A negative count reads no descriptions; a huge one ends at the first description that does
    // not fit in the bytes left.
    for (qint32 i = 0; i < count; ++i) {
        TDescription d {0, 0, nullptr};
        quint16 nameLength = 0;
        if (!in.Get(d.Size) || !in.Get(d.Kind) || !in.Get(nameLength)) {
            complete = false;
            break;
        }
        // An over-long name is treated as damaged data and throws, while a description that is
        // only cut short just ends the load.
        if (nameLength > 255)
            throw EDatabaseError(QStringLiteral("The data is incorrect"));
        if (!in.Has(nameLength)) {
            complete = false;
            break;
        }
        const char *name = in.Here();
        // The name ends at its first zero inside its L bytes: L = 6 with "Name" and two zeros
        // gives "Name".
        const qsizetype length = qsizetype(strnlen(name, nameLength));
        in.Skip(nameLength);
        TField *f = length > 0 ? FindField(QString::fromLatin1(name, length)) : nullptr;
        // Only data fields take values; a name that matches a calculated or lookup field is
        // skipped like an unknown one.
        if (f && f->FieldKind() == fkData) {
            d.Field = f;
            anyMatch = true;
        }
        descriptions.push_back(d);
    }
    // A cut-short description list, a file with no record bytes, or one that matches no field
    // loads nothing.
    if (!complete || in.AtEnd() || !anyMatch)
        return;

    // True whenever the header was present, since its version is raised to at least 1.0.
    const bool flags = version > 0;
    TField *recId = RecIdField();
    // Reused for each record: reset to one empty entry per blob field, then moved into the stored
    // list.
    QList<QByteArray> blobs;
    int number = 0;
    while (!in.AtEnd()) {
        const qint64 recordStart = in.Pos();
        uint8_t *block = AllocRecord();
        blobs = QList<QByteArray>(BlobFieldCount());
        SetDirectBlock(block, &blobs);
        // Becomes false when a value runs past the end; that record is then freed and the loop
        // stops.
        bool whole = true;
        for (const TDescription &d : descriptions) {
            TField *f = d.Field;
            if (!f) {
                // Skipped by the kind code alone, as the description says it was written.
                if (IsVariableCode(d.Kind)) {
                    quint32 n = 0;
                    if (!in.Get(n) || !in.Has(n)) {
                        whole = false;
                        break;
                    }
                    in.Skip(n);
                } else {
                    if (flags) {
                        if (!in.Has(1)) {
                            whole = false;
                            break;
                        }
                        in.Skip(1);
                    }
                    // A negative declared size counts as zero bytes.
                    const qint64 n = std::max<qint32>(d.Size, 0);
                    if (!in.Has(n)) {
                        whole = false;
                        break;
                    }
                    in.Skip(n);
                }
                continue;
            }
            const TFieldType t = f->DataType();
            const int off = f->RecordOffset();
            if (t == ftString || t == ftFixedChar) {
                quint32 n = 0;
                if (!in.Get(n) || !in.Has(n)) {
                    whole = false;
                    break;
                }
                // Only the first zero within the larger of the file's size and the field's buffer
                // ends the value, and at most Size bytes of it are kept: with n = 21,
                // "ABCDEFGHIJKLMNO" and Size 10, "ABCDEFGHIJ" is stored.
                const qint64 buffer = std::max<qint64>(d.Size, f->DataSize());
                const qint64 kept = std::min<qint64>(n, buffer);
                // The value ends at its first zero byte; what lies beyond the field's size
                // is cut off.
                const qint64 length = qint64(strnlen(in.Here(), size_t(kept)));
                const qint64 stored = std::min<qint64>(length, f->Size());
                // The field is cleared first so that the bytes after the copied part are zeros.
                std::memset(block + off + 1, 0, size_t(f->DataSize()));
                std::memcpy(block + off + 1, in.Here(), size_t(stored));
                // Marked present even when the value is empty.
                block[off] = 1;
                // All n bytes are stepped over, however many were kept.
                in.Skip(n);
            } else if (t == ftWideString) {
                quint32 n = 0;
                quint8 flag = 0;
                if (!in.Get(n) || !in.Get(flag)) {
                    whole = false;
                    break;
                }
                if (flag == 1) {
                    // Computed in 64 bits so that n up to 2^32 - 1 cannot overflow.
                    const qint64 bytes = qint64(n) * 2;
                    if (!in.Has(bytes)) {
                        whole = false;
                        break;
                    }
                    // Longer values are cut to the field's Size characters.
                    const qint64 chars = std::min<qint64>(n, f->Size());
                    // The wide value lives on the heap; the block holds only the pointer, copied
                    // into its value bytes.
                    QString *w = new QString(
                        QString::fromUtf16(reinterpret_cast<const char16_t *>(in.Here()), chars));
                    std::memcpy(block + off + 1, &w, sizeof w);
                    block[off] = 1;
                    in.Skip(bytes);
                }
            } else if (f->IsBlob()) {
                quint32 n = 0;
                if (!in.Get(n) || !in.Has(n)) {
                    whole = false;
                    break;
                }
                // Blob bytes go to the record's blob list at the field's BlobIndex, not into the
                // block.
                blobs[f->BlobIndex()] = QByteArray(in.Here(), qsizetype(n));
                in.Skip(n);
            } else {
                // Starts at 1 so that in files without flags every fixed value is present.
                quint8 flag = 1;
                if (flags && !in.Get(flag)) {
                    whole = false;
                    break;
                }
                const qint64 n = std::max<qint32>(d.Size, 0);
                if (!in.Has(n)) {
                    whole = false;
                    break;
                }
                // Any flag other than 1 leaves the value null, but its bytes are still stepped
                // over.
                if (flag == 1) {
                    const int dataSize = f->DataSize();
                    std::memset(block + off + 1, 0, size_t(dataSize));
                    // A file value wider than the field loses its tail; a narrower one is padded
                    // with zeros.
                    std::memcpy(block + off + 1, in.Here(), size_t(std::min<qint64>(n, dataSize)));
                    block[off] = 1;
                    // BCD bytes that do not form a valid number leave the value null.
                    if (t == ftBCD) {
                        TBcd b;
                        std::memcpy(&b, block + off + 1, sizeof b);
                        if (!IsValidBcd(b))
                            block[off] = 0;
                    }
                }
                in.Skip(n);
            }
        }
        // Detached before the block is either freed or stored.
        SetDirectBlock(nullptr, nullptr);
        // Values that take no bytes (fixed sizes of zero, no flags) would repeat the same
        // record for ever: such data ends the load after its first record.
        if (!whole || (in.Pos() == recordStart && number > 0)) {
            FreeRecord(block);
            break;
        }
        ++number;
        // RecId is the 1-based load order: the third record read gets 3.
        const int recOff = recId->RecordOffset();
        const qint32 id = qToLittleEndian(qint32(number));
        std::memcpy(block + recOff + 1, &id, sizeof id);
        block[recOff] = 1;
        ApplyAutoFill(block);
        // A record whose blobs are all empty stores nullptr instead of a list; SaveToStream reads
        // nullptr as empty blobs.
        const bool anyBlob
            = std::any_of(blobs.begin(), blobs.end(), [](const QByteArray &b) { return !b.isEmpty(); });
        FRecords.push_back(block);
        FBlobs.push_back(anyBlob ? new QList<QByteArray>(std::move(blobs)) : nullptr);
        // Bookmarks are the 1-based positions in load order, and FNextBookmark continues after the
        // last of them.
        FBookmarks.push_back(qint32(FRecords.size()));
    }
    FNextBookmark = qint32(FRecords.size()) + 1;
    // FPass must have one entry per record before the sort and the filter below run.
    if (FFiltering)
        FPass.assign(FRecords.size(), 1);
    // The order matters: the records are sorted first, then filtered, then the cursor is
    // resynchronised and placed on the first record.
    RecordsChanged();
    ApplySort(false);
    ReapplyFilter();
    Resync(0);
    First();
}

// [SECTION] Writing the binary layout

void TksMemData::SaveToStream(QIODevice &Stream)
{
    // Unlike SaveToTextFile, a closed dataset throws here.
    if (!Active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    CheckBrowseMode();
    QList<TField *> fields;
    // RecId is left out because the loader numbers the records again.
    for (TField *f : FieldList())
        if (f->FieldKind() == fkData && f != RecIdField())
            fields.append(f);

    // A header is always written with version 1.0, so every fixed-kind value gets a flag byte.
    WriteRaw(Stream, "Ver", 3);
    const double version = 1.0;
    WriteRaw(Stream, &version, 8);
    WriteLE<qint32>(Stream, qint32(fields.size()));
    for (TField *f : std::as_const(fields)) {
        // The terminating zero counts toward the 255-byte limit, so names may have at most 254
        // characters; toLatin1 turns characters outside Latin-1 into '?'.
        const QByteArray name = f->FieldName().toLatin1() + '\0';
        if (name.size() > 255)
            throw EDatabaseError(Format("Field name '%s' is too long for the binary form", {f->FieldName()}));
        qint32 size = f->DataSize();
        if (f->DataType() == ftString || f->DataType() == ftFixedChar) {
            // The longest value with its terminating zero.
            size = 1;
            const int off = f->RecordOffset();
            for (const uint8_t *r : FRecords)
                if (r[off] == 1)
                    size = std::max(size,
                        int(strnlen(reinterpret_cast<const char *>(r + off + 1), size_t(f->DataSize()))) + 1);
        } else if (f->DataType() == ftWideString) {
            // Field Size 20 gives 42; the loader takes a matched wide string's length from each
            // value, not from this size.
            size = (f->Size() + 1) * 2;
        } else if (f->IsBlob()) {
            // Blob values carry their own lengths, so the description says 0.
            size = 0;
        }
        WriteLE<qint32>(Stream, size);
        WriteLE<quint16>(Stream, KindCode(f->DataType()));
        WriteLE<quint16>(Stream, quint16(name.size()));
        WriteRaw(Stream, name.constData(), name.size());
    }
    // Every physical record in storage order, whatever the filter.
    for (size_t i = 0; i < FRecords.size(); ++i) {
        const uint8_t *r = FRecords[i];
        const QList<QByteArray> *blobs = FBlobs[i];
        for (TField *f : std::as_const(fields)) {
            const int off = f->RecordOffset();
            const TFieldType t = f->DataType();
            if (t == ftString || t == ftFixedChar) {
                const char *s = reinterpret_cast<const char *>(r + off + 1);
                const quint32 n = r[off] == 1 ? quint32(strnlen(s, size_t(f->DataSize()))) : 0;
                // A null string is written as a lone zero, which the loader reads back as an empty
                // value marked present.
                WriteLE<quint32>(Stream, n + 1);
                WriteRaw(Stream, s, n);
                WriteRaw(Stream, "", 1);
            } else if (t == ftWideString) {
                const QString *w;
                std::memcpy(&w, r + off + 1, sizeof w);
                // Null when either the flag is off or no string pointer is stored.
                const bool has = r[off] == 1 && w;
                // The count is in UTF-16 units and is followed by twice as many bytes.
                WriteLE<quint32>(Stream, has ? quint32(w->size()) : 0);
                WriteLE<quint8>(Stream, has ? 1 : 0);
                if (has)
                    WriteRaw(Stream, w->utf16(), w->size() * 2);
            } else if (f->IsBlob()) {
                // A missing list, or one too short for this field, writes an empty blob.
                const QByteArray b
                    = blobs && f->BlobIndex() < blobs->size() ? blobs->at(f->BlobIndex()) : QByteArray();
                WriteLE<quint32>(Stream, quint32(b.size()));
                WriteRaw(Stream, b.constData(), b.size());
            } else {
                // The whole DataSize is written after the flag, for null values too.
                WriteLE<quint8>(Stream, r[off] == 1 ? 1 : 0);
                WriteRaw(Stream, r + off + 1, f->DataSize());
            }
        }
    }
}

QByteArray TksMemData::SaveToBuffer()
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    SaveToStream(buffer);
    return data;
}

void TksMemData::SaveToBinaryFile(const QString &FileName)
{
    // QSaveFile writes to a temporary file and only commit() puts it in place; an exception from
    // SaveToStream skips the commit, so the old file stays.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFileError(Format("Cannot create file \"%s\". %s", {FileName, file.errorString()}));
    SaveToStream(file);
    if (!file.commit())
        throw EFileError(Format("Cannot write file \"%s\". %s", {FileName, file.errorString()}));
}

// [SECTION] The text form

void TksMemData::SaveToTextFile(const QString &FileName)
{
    // A closed dataset writes nothing and creates no file.
    if (!Active())
        return;
    CheckBrowseMode();
    QList<TField *> fields;
    // Blob fields have no text form and are left out, so they do not appear in the header either.
    for (TField *f : FieldList())
        if (f->FieldKind() == fkData && !f->IsBlob())
            fields.append(f);
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFileError(Format("Cannot create file \"%s\". %s", {FileName, file.errorString()}));
    QStringList names;
    for (TField *f : std::as_const(fields))
        names.append(f->FieldName());
    QByteArray out = names.join(u'\t').toUtf8() + '\n';
    // Only records in the view are written, so records the filter hides are left out, unlike in
    // the binary form.
    const int n = ViewCount();
    WithReadRecord(this, -1, [&] {
        for (int i = 0; i < n; ++i) {
            // Each row is made the read record so that f->Text() gives that record's edit text.
            SetReadRecord(i);
            QStringList values;
            for (TField *f : std::as_const(fields))
                values.append(EscapeText(f->Text()));
            out += values.join(u'\t').toUtf8() + '\n';
            // Output is flushed once it passes 1 MiB, which bounds the memory a large dataset
            // needs.
            if (out.size() > (1 << 20)) {
                WriteRaw(file, out.constData(), out.size());
                out.clear();
            }
        }
    });
    WriteRaw(file, out.constData(), out.size());
    if (!file.commit())
        throw EFileError(Format("Cannot write file \"%s\". %s", {FileName, file.errorString()}));
}

// Unlike LoadFromBinaryFile, a file that cannot be opened throws.
void TksMemData::LoadFromTextFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(Format("Cannot open file \"%s\". %s", {FileName, file.errorString()}));
    LoadFromText(file.readAll());
}

void TksMemData::LoadFromText(const QByteArray &Text)
{
    // QString::fromUtf8 turns invalid byte sequences into replacement characters; empty text
    // returns before the dataset is reopened, so its records stay.
    const QString text = QString::fromUtf8(Text);
    if (text.isEmpty())
        return;
    // Escaped line breaks inside values are backslash pairs, so splitting on real newlines is
    // safe; the trailing \r is removed so CRLF files read like LF files.
    QStringList lines = text.split(u'\n');
    for (QString &l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    // Blank lines at the end are dropped; text of blank lines only leaves the dataset untouched.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return;
    // The dataset is emptied only once there is a header line to read.
    Close();
    Open();
    QList<TField *> columns;
    for (const QString &name : lines.first().split(u'\t')) {
        TField *f = FindField(name);
        // Names that are unknown, not data fields, or blobs give a null column, and their values
        // are ignored.
        columns.append(f && f->FieldKind() == fkData && !f->IsBlob() ? f : nullptr);
    }
    DisableControls();
    TFinally done {[&] {
        SetWritingDirect(false);
        EnableControls();
    }};
    // Each line is added through Append and Post, so auto-fill and posting rules apply; a blank
    // line in the middle still adds a record, and a short line leaves its remaining fields unset.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList values = lines[i].split(u'\t');
        Append();
        // The loader puts back what was saved, read-only fields included.
        SetWritingDirect(true);
        // Values beyond the header's columns are ignored.
        for (qsizetype c = 0; c < columns.size() && c < values.size(); ++c)
            if (columns[c])
                columns[c]->SetText(UnescapeText(values[c]));
        SetWritingDirect(false);
        // If Post throws, the finally above still switches direct writing off and enables
        // controls.
        Post();
    }
    First();
    CheckBrowseMode();
    // Sorting after First keeps the cursor on the same record.
    ApplySort(true);
}
