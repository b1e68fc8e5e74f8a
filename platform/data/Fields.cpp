/*
 * Defines the field objects that read and write one column of a dataset record, and converts
 * between the record block's raw bytes and Qt values. Each stored value sits at the field's offset
 * as a flag byte, 1 when present, followed by its data. The data is little-endian integers,
 * doubles, day counts for dates, milliseconds for times, raw BCD, zero-padded Latin-1 for strings,
 * or an owned QString pointer for wide strings; blobs live in a separate byte-array list.
 * ReadValue and WriteValue do the decoding and encoding through the dataset's active block. The
 * typed getters and setters, text parsing and GetText formatting all build on those two.
 */
#include "platform/Format.h"
#include "platform/data/DB.h"

#include <QLocale>
#include <QtEndian>
#include <cmath>
#include <cstring>

// [SECTION] Kinds and record block encoding

namespace {

// Dates are shown, and parsed first, as month/day/four-digit year without leading zeros; times are
// shown as 24-hour with seconds.
const QString DateFormat = QStringLiteral("M/d/yyyy");
const QString TimeFormat = QStringLiteral("HH:mm:ss");

bool IsStringType(TFieldType T)
{
    return T == ftString || T == ftWideString || T == ftFixedChar;
}

template<class T> T ReadLE(const uint8_t *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return qFromLittleEndian(v);
}

template<class T> void WriteLE(uint8_t *p, T v)
{
    v = qToLittleEndian(v);
    std::memcpy(p, &v, sizeof v);
}

// The month/day/year form is tried before ISO; an invalid QDate means neither matched.
QDate ParseDate(const QString &Text)
{
    const QString t = Text.trimmed();
    QDate d = QDate::fromString(t, DateFormat);
    if (!d.isValid())
        d = QDate::fromString(t, Qt::ISODate);
    return d;
}

QTime ParseTime(const QString &Text)
{
    const QString t = Text.trimmed();
    // The formats are tried in order, so seconds are required unless only hours and minutes are
    // given.
    for (const char *f : {"H:mm:ss", "H:mm:ss.zzz", "H:mm"}) {
        const QTime time = QTime::fromString(t, QLatin1String(f));
        if (time.isValid())
            return time;
    }
    return {};
}

// Text without a space is either a date taken as midnight or an ISO date-time whose zone is
// replaced by UTC. With a space, the part before it must parse as a date and the rest as a time.
QDateTime ParseDateTime(const QString &Text)
{
    const QString t = Text.trimmed();
    const int space = t.indexOf(u' ');
    if (space < 0) {
        const QDate d = ParseDate(t);
        if (d.isValid())
            return QDateTime(d, QTime(0, 0), Qt::UTC);
        const QDateTime iso = QDateTime::fromString(t, Qt::ISODate);
        return iso.isValid() ? QDateTime(iso.date(), iso.time(), Qt::UTC) : QDateTime();
    }
    const QDate d = ParseDate(t.left(space));
    const QTime time = ParseTime(t.mid(space + 1));
    if (!d.isValid() || !time.isValid())
        return {};
    return QDateTime(d, time, Qt::UTC);
}

struct TIntRange
{
    qint64 Min, Max;
};

// Gives the allowed values for each integer type; ftLargeint and all other types get the full
// 64-bit range.
TIntRange IntRange(TFieldType T)
{
    switch (T) {
    case ftSmallint:
        return {-32768, 32767};
    case ftWord:
        return {0, 65535};
    case ftInteger:
    case ftAutoInc:
        return {INT32_MIN, INT32_MAX};
    default:
        return {INT64_MIN, INT64_MAX};
    }
}

} // namespace

bool IsBlobType(TFieldType Type)
{
    switch (Type) {
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
        return true;
    default:
        return false;
    }
}

// Gives the bytes each type takes in the record after its flag byte. Strings get one extra byte
// for the terminating zero, so Size 20 takes 21. Blobs and unlisted types take 0.
int FieldDataSize(TFieldType Type, int Size)
{
    switch (Type) {
    case ftString:
    case ftFixedChar:
        return Size + 1;
    case ftSmallint:
    case ftWord:
    case ftBoolean:
        return 2;
    case ftInteger:
    case ftAutoInc:
    case ftDate:
    case ftTime:
        return 4;
    case ftFloat:
    case ftCurrency:
    case ftDateTime:
    case ftLargeint:
        return 8;
    case ftBCD:
        return int(sizeof(TBcd));
    case ftWideString:
        return int(sizeof(void *));
    case ftBytes:
        return Size;
    default:
        return 0;
    }
}

// Day 1 is the first day of year 1, and each later day adds one; DaysToDate reverses the mapping.
qint32 DateToDays(const QDate &Date)
{
    return qint32(QDate(1, 1, 1).daysTo(Date) + 1);
}

QDate DaysToDate(qint32 Days)
{
    return QDate(1, 1, 1).addDays(qint64(Days) - 1);
}

// The encoding is days times 86,400,000 plus milliseconds into the day, stored as a double. Day 1
// at 01:00 gives 86,400,000 + 3,600,000 = 90,000,000.
double DateTimeToMSecs(const QDateTime &Value)
{
    return double(DateToDays(Value.date())) * 86400000.0 + double(Value.time().msecsSinceStartOfDay());
}

QDateTime MSecsToDateTime(double MSecs)
{
    // Non-finite values and magnitudes above 1e17 give an invalid QDateTime. The bound keeps the
    // day count, at most about 1.16e9, inside qint32.
    if (!std::isfinite(MSecs) || std::fabs(MSecs) > 1e17)
        return {};
    const qint64 ms = qint64(MSecs);
    qint64 days = ms / 86400000;
    qint64 rest = ms % 86400000;
    // Integer division rounds toward zero, so a negative remainder is moved into 0..86,399,999 by
    // borrowing a day: -1 becomes day -1 at 86,399,999.
    if (rest < 0) {
        rest += 86400000;
        --days;
    }
    return QDateTime(DaysToDate(qint32(days)), QTime::fromMSecsSinceStartOfDay(int(rest)), Qt::UTC);
}

// [SECTION] TField

// Recent short texts of a string field, keyed by their bytes. Sixteen entries hold the
// values of a typical category column; a value that is not there replaces the oldest entry.
struct TField::TTextCache
{
    static constexpr int Slots = 16;
    static constexpr qsizetype MaxSize = 16;
    // Each key is a value's bytes zero-padded to 16 and split into two words, and Texts[i] is the
    // QString made from Keys[i].
    quint64 Keys[Slots][2] = {};
    QString Texts[Slots];
    // Used counts filled slots up to Slots. Oldest is the next slot to overwrite once all are
    // full. Last is the most recent hit or insert, and it is checked first.
    int Used = 0;
    int Oldest = 0;
    int Last = 0;
};

TField::TField(QObject *AOwner, TFieldType AType)
    : TComponent(AOwner)
    , FDataType(AType)
{
    // A BCD field starts with a size of 4, which WriteValue uses as the number of decimals.
    if (AType == ftBCD)
        FSize = 4;
    switch (AType) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        FAlignment = taRightJustify;
        break;
    default:
        break;
    }
}

TField::~TField()
{
    Destroying();
    // If the dataset is open, RemoveField closes it, because its records were laid out with this
    // field.
    if (FDataSet)
        FDataSet->RemoveField(this);
}

void TField::SetFieldName(const QString &Value)
{
    // Name, size, kind and dataset are fixed while the dataset is open, since the record layout
    // depends on them.
    if (FDataSet && FDataSet->Active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    FFieldName = Value;
}

void TField::SetDataSet(TDataSet *Value)
{
    if (Value == FDataSet)
        return;
    if ((FDataSet && FDataSet->Active()) || (Value && Value->Active()))
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    if (FDataSet)
        FDataSet->RemoveField(this);
    if (Value)
        Value->AddField(this);
}

void TField::SetSize(int Value)
{
    if (FDataSet && FDataSet->Active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    // Negative sizes are ignored without an error.
    if (Value < 0)
        return;
    FSize = Value;
}

int TField::DataSize() const
{
    return FieldDataSize(FDataType, FSize);
}

void TField::SetFieldKind(TFieldKind Value)
{
    if (FDataSet && FDataSet->Active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    FFieldKind = Value;
}

int TField::FieldNo() const
{
    // Returns the 1-based position in the dataset's field list, or 0 when the field is unattached.
    return FDataSet ? int(FDataSet->FieldList().indexOf(const_cast<TField *>(this))) + 1 : 0;
}

int TField::Index() const
{
    return FieldNo() - 1;
}

void TField::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    if (FDataSet)
        FDataSet->DataEvent(deLayoutChange);
}

void TField::SetDisplayLabel(const QString &Value)
{
    // A label equal to the field name is stored as empty.
    FDisplayLabel = Value == FFieldName ? QString() : Value;
    if (FDataSet)
        FDataSet->DataEvent(deLayoutChange);
}

int TField::DisplayWidth() const
{
    // A negative stored width means the type's default below is used.
    if (FDisplayWidth >= 0)
        return FDisplayWidth;
    switch (FDataType) {
    case ftString:
    case ftWideString:
    case ftFixedChar:
        return FSize;
    case ftBoolean:
        return 5;
    case ftDate:
    case ftTime:
        return 10;
    case ftDateTime:
        return 18;
    case ftSmallint:
    case ftWord:
        return 6;
    case ftInteger:
    case ftAutoInc:
        return 11;
    default:
        return 10;
    }
}

void TField::SetDisplayWidth(int Value)
{
    FDisplayWidth = Value;
    if (FDataSet)
        FDataSet->DataEvent(deLayoutChange);
}

void TField::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    if (FDataSet)
        FDataSet->DataEvent(deLayoutChange);
}

void TField::SetLookupDataSet(TDataSet *Value)
{
    if (FLookupDataSet == Value)
        return;
    // Free notification moves to the new lookup dataset so that Notification can clear the pointer
    // when that dataset is destroyed.
    if (FLookupDataSet)
        FLookupDataSet->RemoveFreeNotification(this);
    FLookupDataSet = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TField::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FLookupDataSet.data())
        FLookupDataSet = nullptr;
}

bool TField::CanModify() const
{
    // Lookup fields are never writable.
    return !FReadOnly && FFieldKind != fkLookup && FDataSet && FDataSet->CanModify();
}

void TField::ConvertError(const QString &Value, const QString &What) const
{
    throw EConvertError(Format("'%s' is not a valid %s", {Value, What}));
}

// [SECTION] Reading and writing values

QString TField::StringText(const char *Text, qsizetype Size) const
{
    // Values longer than 16 bytes bypass the cache and are converted each time.
    if (Size > TTextCache::MaxSize)
        return QString::fromLatin1(Text, Size);
    if (!FTextCache)
        FTextCache = std::make_unique<TTextCache>();
    TTextCache &c = *FTextCache;
    // The value holds no zero byte, so its bytes padded with zeros tell it from any other.
    quint64 key[2] = {0, 0};
    std::memcpy(key, Text, size_t(Size));
    const auto holds = [&](int i) { return c.Keys[i][0] == key[0] && c.Keys[i][1] == key[1]; };
    // The last hit is checked first, then the filled slots in order.
    if (c.Used > 0 && holds(c.Last))
        return c.Texts[c.Last];
    for (int i = 0; i < c.Used; ++i) {
        if (holds(i)) {
            c.Last = i;
            return c.Texts[i];
        }
    }
    int slot;
    // New values fill the next free slot until all 16 are used. After that, slots are overwritten
    // round-robin, whatever their hit count.
    if (c.Used < TTextCache::Slots) {
        slot = c.Used++;
    } else {
        slot = c.Oldest;
        c.Oldest = (c.Oldest + 1) % TTextCache::Slots;
    }
    c.Keys[slot][0] = key[0];
    c.Keys[slot][1] = key[1];
    c.Texts[slot] = QString::fromLatin1(Text, Size);
    c.Last = slot;
    return c.Texts[slot];
}

QVariant TField::ReadValue() const
{
    // Detached fields and fields of a closed dataset read as an invalid QVariant, which callers
    // treat as null.
    if (!FDataSet || FDataSet->State() == dsInactive)
        return {};
    if (FFieldKind != fkData)
        return FDataSet->CalcValue(this);
    if (IsBlob()) {
        const QList<QByteArray> *blobs = FDataSet->ActiveBlobs(false);
        // An empty blob reads as null, so an empty byte array cannot be told apart from no value.
        if (!blobs || FBlobIndex < 0 || FBlobIndex >= blobs->size() || blobs->at(FBlobIndex).isEmpty())
            return {};
        const QByteArray &b = blobs->at(FBlobIndex);
        // Memos decode as UTF-8 text; other blobs come back as bytes.
        if (FDataType == ftMemo || FDataType == ftFmtMemo)
            return QString::fromUtf8(b);
        return b;
    }
    const uint8_t *block = FDataSet->ReadBlock(this);
    // A flag byte other than 1 means null.
    if (!block || FOffset < 0 || block[FOffset] != 1)
        return {};
    const uint8_t *p = block + FOffset + 1;
    switch (FDataType) {
    case ftString:
    case ftFixedChar: {
        const char *s = reinterpret_cast<const char *>(p);
        // Strings stop at the first zero byte or after DataSize bytes, whichever comes first.
        return StringText(s, qsizetype(strnlen(s, size_t(DataSize()))));
    }
    case ftWideString: {
        const QString *w;
        std::memcpy(&w, p, sizeof w);
        return w ? *w : QString();
    }
    case ftSmallint:
        return int(ReadLE<qint16>(p));
    case ftWord:
        return int(ReadLE<quint16>(p));
    case ftInteger:
    case ftAutoInc:
        return int(ReadLE<qint32>(p));
    case ftLargeint:
        return qlonglong(ReadLE<qint64>(p));
    case ftBoolean:
        return ReadLE<quint16>(p) != 0;
    case ftFloat:
    case ftCurrency: {
        double d;
        std::memcpy(&d, p, sizeof d);
        return d;
    }
    case ftBCD: {
        TBcd b;
        std::memcpy(&b, p, sizeof b);
        // A stored BCD that fails IsValidBcd reads as null; valid ones come back as text.
        return IsValidBcd(b) ? QVariant(BcdToStr(b)) : QVariant();
    }
    case ftDate: {
        const QDate d = DaysToDate(ReadLE<qint32>(p));
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case ftTime: {
        // Milliseconds outside one day give an invalid QTime, which reads as null.
        const QTime t = QTime::fromMSecsSinceStartOfDay(ReadLE<qint32>(p));
        return t.isValid() ? QVariant(t) : QVariant();
    }
    case ftDateTime: {
        double d;
        std::memcpy(&d, p, sizeof d);
        const QDateTime dt = MSecsToDateTime(d);
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case ftBytes:
        return QByteArray(reinterpret_cast<const char *>(p), DataSize());
    default:
        return {};
    }
}

void TField::WriteValue(const QVariant &Value)
{
    if (!FDataSet)
        throw EDatabaseError(Format("Field '%s' has no dataset", {DisplayName()}));
    // Calculated and lookup fields skip all edit checks and go to SetCalcValue, which only accepts
    // them during OnCalcFields.
    if (FFieldKind != fkData) {
        FDataSet->SetCalcValue(this, Value);
        return;
    }
    FDataSet->CheckSetFieldData(this);
    const bool isNull = !Value.isValid() || Value.isNull();
    if (IsBlob()) {
        QList<QByteArray> *blobs = FDataSet->ActiveBlobs(true);
        if (!blobs)
            throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
        // The blob list is grown when it is shorter than this field's index. Byte arrays are
        // stored as they are, other values as the UTF-8 of their text, and null as an empty array.
        if (blobs->size() <= FBlobIndex)
            blobs->resize(FBlobIndex + 1);
        (*blobs)[FBlobIndex] = isNull                 ? QByteArray()
            : Value.typeId() == QMetaType::QByteArray ? Value.toByteArray()
                                                      : Value.toString().toUtf8();
        FDataSet->FieldChanged(this);
        return;
    }
    uint8_t *block = FDataSet->ActiveBlock();
    if (!block || FOffset < 0)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    uint8_t *p = block + FOffset + 1;
    // The old string is deleted before the new pointer is stored, so the slot owns exactly one
    // string or none. Text longer than FSize is cut.
    if (FDataType == ftWideString) {
        QString *w;
        std::memcpy(&w, p, sizeof w);
        delete w;
        w = isNull ? nullptr : new QString(Value.toString().left(FSize));
        std::memcpy(p, &w, sizeof w);
        block[FOffset] = isNull ? 0 : 1;
        FDataSet->FieldChanged(this);
        return;
    }
    // Null clears the data bytes as well as the flag.
    if (isNull) {
        block[FOffset] = 0;
        std::memset(p, 0, size_t(DataSize()));
        FDataSet->FieldChanged(this);
        return;
    }
    switch (FDataType) {
    case ftString:
    case ftFixedChar: {
        // Text is converted to Latin-1 and cut to FSize bytes. Zero-filling first leaves a
        // terminator, because the slot has FSize + 1 bytes.
        const QByteArray bytes = Value.toString().toLatin1().left(FSize);
        std::memset(p, 0, size_t(DataSize()));
        std::memcpy(p, bytes.constData(), size_t(bytes.size()));
        break;
    }
    case ftSmallint:
    case ftWord:
    case ftInteger:
    case ftAutoInc:
    case ftLargeint: {
        bool ok = false;
        const qint64 v = Value.toLongLong(&ok);
        if (!ok)
            ConvertError(Value.toString(), QStringLiteral("integer value"));
        const TIntRange r = IntRange(FDataType);
        // Values outside the type's range throw instead of wrapping: 40000 written to a smallint
        // reports the range -32768 to 32767.
        if (v < r.Min || v > r.Max)
            throw EDatabaseError(
                Format("%s is not a valid value for field '%s'. The allowed range is %s to %s",
                    {QString::number(v), DisplayName(), QString::number(r.Min), QString::number(r.Max)}));
        if (FDataType == ftSmallint)
            WriteLE<qint16>(p, qint16(v));
        else if (FDataType == ftWord)
            WriteLE<quint16>(p, quint16(v));
        else if (FDataType == ftLargeint)
            WriteLE<qint64>(p, v);
        else
            WriteLE<qint32>(p, qint32(v));
        break;
    }
    case ftBoolean:
        WriteLE<quint16>(p, Value.toBool() ? 1 : 0);
        break;
    case ftFloat:
    case ftCurrency: {
        bool ok = false;
        const double d = Value.toDouble(&ok);
        if (!ok)
            ConvertError(Value.toString(), QStringLiteral("floating point value"));
        std::memcpy(p, &d, sizeof d);
        break;
    }
    case ftBCD: {
        TBcd b, n;
        bool ok;
        // Doubles and floats convert to BCD directly; everything else goes through its text.
        if (Value.typeId() == QMetaType::Double || Value.typeId() == QMetaType::Float)
            ok = TryDoubleToBcd(Value.toDouble(), b);
        else
            ok = TryStrToBcd(Value.toString(), b);
        if (!ok)
            ConvertError(Value.toString(), QStringLiteral("BCD value"));
        const auto *bcdField = qobject_cast<const TBCDField *>(this);
        // Precision comes from TBCDField, or is 32 for a plain TField. FSize is the decimal count,
        // capped at the precision. When NormalizeBcd reports false, the write throws.
        const int precision = bcdField ? bcdField->Precision() : 32;
        if (!NormalizeBcd(b, n, precision, std::min(FSize, precision)))
            throw EDatabaseError(Format("%s is not a valid value for field '%s'. The allowed range is %s",
                {BcdToStr(b), DisplayName(), Format("%d digits with %d decimals", {precision, FSize})}));
        std::memcpy(p, &n, sizeof n);
        break;
    }
    case ftDate: {
        // A date-time value keeps only its date here, and only its time in the ftTime case.
        const QDate d = Value.typeId() == QMetaType::QDateTime ? Value.toDateTime().date() : Value.toDate();
        if (!d.isValid())
            ConvertError(Value.toString(), QStringLiteral("date"));
        WriteLE<qint32>(p, DateToDays(d));
        break;
    }
    case ftTime: {
        const QTime t = Value.typeId() == QMetaType::QDateTime ? Value.toDateTime().time() : Value.toTime();
        if (!t.isValid())
            ConvertError(Value.toString(), QStringLiteral("time"));
        WriteLE<qint32>(p, t.msecsSinceStartOfDay());
        break;
    }
    case ftDateTime: {
        QDateTime dt = Value.toDateTime();
        // A plain date becomes midnight UTC.
        if (Value.typeId() == QMetaType::QDate)
            dt = QDateTime(Value.toDate(), QTime(0, 0), Qt::UTC);
        if (!dt.isValid())
            ConvertError(Value.toString(), QStringLiteral("date and time"));
        const double ms = DateTimeToMSecs(dt);
        std::memcpy(p, &ms, sizeof ms);
        break;
    }
    case ftBytes: {
        const QByteArray bytes = Value.toByteArray().left(DataSize());
        std::memset(p, 0, size_t(DataSize()));
        std::memcpy(p, bytes.constData(), size_t(bytes.size()));
        break;
    }
    default:
        throw EDatabaseError(Format("Unsupported field type: %s", {DisplayName()}));
    }
    // For every type, conversion errors are thrown before any byte is written, so a failed write
    // keeps the old value; the flag is set only on success.
    block[FOffset] = 1;
    FDataSet->FieldChanged(this);
}

bool TField::IsNull() const
{
    const QVariant v = ReadValue();
    return !v.isValid() || v.isNull();
}

void TField::Clear()
{
    WriteValue(QVariant());
}

QVariant TField::Value() const
{
    return ReadValue();
}

void TField::SetValue(const QVariant &Value)
{
    // A string assigned to a field that is not text, blob or BCD is parsed as in SetAsString. BCD
    // fields take strings directly in WriteValue.
    if (Value.isValid() && !Value.isNull() && Value.typeId() == QMetaType::QString && !IsStringType(FDataType)
        && !IsBlob() && FDataType != ftBCD) {
        SetAsString(Value.toString());
        return;
    }
    WriteValue(Value);
}

QString TField::AsString() const
{
    return GetText(false);
}

void TField::SetAsString(const QString &Value)
{
    // Text and blob fields take the string unchanged, without trimming.
    if (IsStringType(FDataType) || IsBlob()) {
        WriteValue(Value);
        return;
    }
    const QString t = Value.trimmed();
    // Blank text sets other types to null.
    if (t.isEmpty()) {
        WriteValue(QVariant());
        return;
    }
    // A parsed date or time is written when valid; otherwise the text is no What.
    const auto writeParsed = [&](const auto &Parsed, const QString &What) {
        if (!Parsed.isValid())
            ConvertError(Value, What);
        WriteValue(Parsed);
    };
    switch (FDataType) {
    case ftSmallint:
    case ftWord:
    case ftInteger:
    case ftAutoInc:
    case ftLargeint: {
        bool ok = false;
        const qint64 v = t.toLongLong(&ok);
        if (!ok)
            ConvertError(Value, QStringLiteral("integer value"));
        WriteValue(v);
        return;
    }
    case ftFloat:
    case ftCurrency: {
        bool ok = false;
        // The C locale is used so that a dot is always the decimal separator, whatever the system
        // locale.
        const double d = QLocale::c().toDouble(t, &ok);
        if (!ok)
            ConvertError(Value, QStringLiteral("floating point value"));
        WriteValue(d);
        return;
    }
    case ftBCD: {
        TBcd b;
        if (!TryStrToBcd(t, b))
            ConvertError(Value, QStringLiteral("BCD value"));
        // The trimmed text is validated here, then parsed again by WriteValue.
        WriteValue(t);
        return;
    }
    case ftBoolean: {
        const QString u = t.toUpper();
        // Accepted words are compared upper-cased, so 'yes', 'y' and 'true' all give true.
        if (u == u"TRUE" || u == u"T" || u == u"YES" || u == u"Y" || u == u"1")
            WriteValue(true);
        else if (u == u"FALSE" || u == u"F" || u == u"NO" || u == u"N" || u == u"0")
            WriteValue(false);
        else
            ConvertError(Value, QStringLiteral("boolean value"));
        return;
    }
    case ftDate:
        writeParsed(ParseDate(t), QStringLiteral("date"));
        return;
    case ftTime:
        writeParsed(ParseTime(t), QStringLiteral("time"));
        return;
    case ftDateTime:
        writeParsed(ParseDateTime(t), QStringLiteral("date and time"));
        return;
    default:
        WriteValue(Value);
    }
}

QString TField::GetText(bool Display) const
{
    // Strings are read straight from the block: filters and grids read them by the million.
    if ((FDataType == ftString || FDataType == ftFixedChar) && FFieldKind == fkData && FDataSet
        && FDataSet->State() != dsInactive) {
        const uint8_t *block = FDataSet->ReadBlock(this);
        if (!block || FOffset < 0 || block[FOffset] != 1)
            return {};
        const char *s = reinterpret_cast<const char *>(block + FOffset + 1);
        return StringText(s, qsizetype(strnlen(s, size_t(DataSize()))));
    }
    // Other types go through ReadValue.
    const QVariant v = ReadValue();
    if (!v.isValid() || v.isNull()) {
        // Null blobs display in lower case, such as '(memo)', while blobs with content show
        // '(MEMO)' or '(BLOB)'; null values of other types give an empty string.
        if (Display && IsBlob()) {
            switch (FDataType) {
            case ftMemo:
            case ftFmtMemo:
                return QStringLiteral("(memo)");
            case ftGraphic:
                return QStringLiteral("(graphic)");
            default:
                return QStringLiteral("(blob)");
            }
        }
        return {};
    }
    switch (FDataType) {
    case ftFloat:
        // Floats use the shortest text that reads back as the same double.
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case ftCurrency:
        // Currency is displayed with two decimals in US English formatting; edit text keeps the
        // shortest round-trip form.
        return Display ? QLocale(QLocale::English, QLocale::UnitedStates).toString(v.toDouble(), 'f', 2)
                       : QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case ftBoolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ftDate:
        return v.toDate().toString(DateFormat);
    case ftTime:
        return v.toTime().toString(TimeFormat);
    case ftDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.date().toString(DateFormat) + u' ' + dt.time().toString(TimeFormat);
    }
    case ftBlob:
    case ftGraphic:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
        return Display ? QStringLiteral("(BLOB)") : QString::fromLatin1(v.toByteArray());
    case ftMemo:
    case ftFmtMemo:
        return Display ? QStringLiteral("(MEMO)") : v.toString();
    case ftBytes:
        // Bytes are shown as lower-case hex in both modes.
        return QString::fromLatin1(v.toByteArray().toHex());
    default:
        return v.toString();
    }
}

qint64 TField::AsLargeInt() const
{
    const QVariant v = ReadValue();
    if (!v.isValid() || v.isNull())
        return 0;
    // Floating values are rounded to the nearest integer with halves away from zero, so 2.5 gives
    // 3.
    if (FDataType == ftFloat || FDataType == ftCurrency)
        return qint64(std::llround(v.toDouble()));
    // BCD reads back as text, so it goes through a double before rounding.
    if (FDataType == ftBCD)
        return qint64(std::llround(v.toString().toDouble()));
    bool ok = false;
    const qint64 r = v.toLongLong(&ok);
    if (!ok)
        ConvertError(v.toString(), QStringLiteral("integer value"));
    return r;
}

void TField::SetAsInteger(qint64 Value)
{
    // BCD fields get the integer as text, since WriteValue converts non-double values from their
    // text.
    WriteValue(FDataType == ftBCD ? QVariant(QString::number(Value)) : QVariant(Value));
}

double TField::AsFloat() const
{
    const QVariant v = ReadValue();
    if (!v.isValid() || v.isNull())
        return 0;
    // A date-time returns the milliseconds of DateTimeToMSecs, not a fraction of a day.
    if (FDataType == ftDateTime)
        return DateTimeToMSecs(v.toDateTime());
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        ConvertError(v.toString(), QStringLiteral("floating point value"));
    return d;
}

void TField::SetAsFloat(double Value)
{
    WriteValue(Value);
}

bool TField::AsBoolean() const
{
    const QVariant v = ReadValue();
    return v.isValid() && !v.isNull() && v.toBool();
}

void TField::SetAsBoolean(bool Value)
{
    WriteValue(Value);
}

QDateTime TField::AsDateTime() const
{
    const QVariant v = ReadValue();
    if (!v.isValid() || v.isNull())
        return {};
    // A date alone gives midnight UTC; a time alone is placed on the fixed base date used here.
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0), Qt::UTC);
    if (v.typeId() == QMetaType::QTime)
        return QDateTime(QDate(1899, 12, 30), v.toTime(), Qt::UTC);
    return v.toDateTime();
}

void TField::SetAsDateTime(const QDateTime &Value)
{
    WriteValue(Value.isValid() ? QVariant(Value) : QVariant());
}

TBcd TField::AsBCD() const
{
    TBcd b;
    const QVariant v = ReadValue();
    if (!v.isValid() || v.isNull())
        return b;
    // A failed conversion leaves b default-constructed.
    if (FDataType == ftFloat || FDataType == ftCurrency)
        TryDoubleToBcd(v.toDouble(), b);
    else
        TryStrToBcd(v.toString(), b);
    return b;
}

void TField::SetAsBCD(const TBcd &Value)
{
    WriteValue(BcdToStr(Value));
}

QByteArray TField::AsBytes() const
{
    const QVariant v = ReadValue();
    // Memo text comes back as UTF-8 bytes.
    if (v.typeId() == QMetaType::QString)
        return v.toString().toUtf8();
    return v.toByteArray();
}

void TField::SetAsBytes(const QByteArray &Value)
{
    // An empty array is written as null.
    WriteValue(Value.isEmpty() ? QVariant() : QVariant(Value));
}

QByteArrayView TField::AsRawString() const
{
    // Returns a view into the record block itself, not a copy, so it is only valid while that
    // record stays unchanged and allocated. Null values and non-string fields give an empty view.
    if ((FDataType != ftString && FDataType != ftFixedChar) || FFieldKind != fkData || !FDataSet
        || FDataSet->State() == dsInactive || FOffset < 0)
        return {};
    const uint8_t *block = FDataSet->ReadBlock(this);
    if (!block || block[FOffset] != 1)
        return {};
    const char *s = reinterpret_cast<const char *>(block + FOffset + 1);
    return QByteArrayView(s, qsizetype(strnlen(s, size_t(DataSize()))));
}

bool TField::GetData(void *Buffer) const
{
    // Copies DataSize raw stored bytes into Buffer, which must hold at least that many; returns
    // false for null or unstored fields.
    if (!FDataSet || FOffset < 0)
        return false;
    const uint8_t *block = FDataSet->ReadBlock(this);
    if (!block || block[FOffset] != 1)
        return false;
    std::memcpy(Buffer, block + FOffset + 1, size_t(DataSize()));
    return true;
}

void TField::SetData(const void *Buffer)
{
    // Wide strings are refused because their slot holds a pointer that the record block owns.
    if (!FDataSet || FOffset < 0 || FDataType == ftWideString)
        throw EDatabaseError(Format("Field '%s' cannot be modified", {DisplayName()}));
    FDataSet->CheckSetFieldData(this);
    uint8_t *block = FDataSet->ActiveBlock();
    if (!block)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    // A null Buffer stores null.
    if (Buffer) {
        std::memcpy(block + FOffset + 1, Buffer, size_t(DataSize()));
        block[FOffset] = 1;
    } else {
        std::memset(block + FOffset + 1, 0, size_t(DataSize()));
        block[FOffset] = 0;
    }
    FDataSet->FieldChanged(this);
}

void TBCDField::SetPrecision(int Value)
{
    // Values outside 1..MaxBcdDigits are ignored.
    if (Value >= 1 && Value <= MaxBcdDigits)
        FPrecision = Value;
}

TField *CreateField(TFieldType Type, QObject *Owner)
{
    // Types without a subclass here get a plain TField of that type.
    switch (Type) {
    case ftString:
        return new TStringField(Owner);
    case ftWideString:
        return new TWideStringField(Owner);
    case ftSmallint:
        return new TSmallintField(Owner);
    case ftInteger:
        return new TIntegerField(Owner);
    case ftWord:
        return new TWordField(Owner);
    case ftAutoInc:
        return new TAutoIncField(Owner);
    case ftLargeint:
        return new TLargeintField(Owner);
    case ftBoolean:
        return new TBooleanField(Owner);
    case ftFloat:
        return new TFloatField(Owner);
    case ftCurrency:
        return new TCurrencyField(Owner);
    case ftBCD:
        return new TBCDField(Owner);
    case ftDate:
        return new TDateField(Owner);
    case ftTime:
        return new TTimeField(Owner);
    case ftDateTime:
        return new TDateTimeField(Owner);
    case ftBlob:
        return new TBlobField(Owner);
    case ftMemo:
        return new TMemoField(Owner);
    case ftGraphic:
        return new TGraphicField(Owner);
    case ftBytes:
        return new TBytesField(Owner);
    default:
        return new TField(Owner, Type);
    }
}

TField *CreateField(TDataSet *DataSet, TFieldType Type, const QString &Name, int Size)
{
    // The dataset becomes the owner. Name and size are set before SetDataSet, which throws if the
    // dataset is open, and a Size of 0 keeps the type's default.
    TField *f = CreateField(Type, DataSet);
    f->SetFieldName(Name);
    if (Size)
        f->SetSize(Size);
    f->SetDataSet(DataSet);
    return f;
}
