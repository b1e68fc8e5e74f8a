/*
 * Turns a dataset into the grid's display order and visible rows, and computes column summaries.
 * TksGridValueReader reads one field of a record and encodes its value as a TksGridKey whose
 * integer order follows the value order, falling back to full comparisons where a key cannot hold
 * the whole value. BuildGridOrder filters the records, then sorts them level by level with those
 * keys, group keys first, and records a tree of group nodes over runs of equal group values.
 * TksGridRowList flattens that tree, with collapsed groups and optional footers, into spans of
 * rows that map row indices to positions and back. CalcGridSummary reads the same order to count,
 * total, average or find the extremes of a range of positions, and FormatSummaryValue turns the
 * result into text.
 */
#include "grid/ksGridRows.h"

#include "grid/ksGridFormat.h"
#include "platform/data/Bcd.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using int128 = __int128;

// [SECTION] Value encodings that sort like the values

inline quint8 FoldLatin1(quint8 c)
{
    // Folds ASCII capitals and the Latin-1 capitals from 0xC0 to 0xDE to their small letters,
    // which lie 32 above; 0xD7 is left as it is. Example: 'A' (0x41) becomes 'a' (0x61).
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return quint8(c + 32);
    return c;
}

inline quint64 Biased(qint64 v)
{
    // Flipping the sign bit maps signed order onto unsigned order: -1 becomes 0x7FFF…FFFF and 0
    // becomes 0x8000…0000, so every negative key lies below every non-negative one.
    return quint64(v) ^ (quint64(1) << 63);
}

inline quint64 DoubleKey(double d)
{
    if (d == 0)
        d = 0; // -0.0 and +0.0 are one value
    quint64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    // Negative doubles have every bit inverted, so larger magnitudes give smaller keys;
    // non-negative ones get the sign bit set, so they sit above all negatives. Example: 1.0
    // (0x3FF0…) keys to 0xBFF0…, and -1.0 (0xBFF0…) keys to 0x400F…F.
    return (bits & (quint64(1) << 63)) ? ~bits : bits | (quint64(1) << 63);
}

template<class T> T ReadRaw(const uint8_t *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    // memcpy avoids an unaligned read from the buffer; the stored bytes are taken as
    // little-endian.
    return qFromLittleEndian(v);
}

// A decimal whose digits fit: its unscaled value and its places.
bool BcdToInt128(const TBcd &B, int128 &Value, int &Places)
{
    // Up to 36 digits fit, since 10^36 is below 2^127. Digits are packed two to a byte, high
    // nibble first; the low six bits of SignSpecialPlaces give the places and bit 0x80 the sign.
    // Example: Precision 3, Fraction 0x12 0x50, places 1 gives Value 125 and Places 1, that is
    // 12.5.
    if (!IsValidBcd(B) || B.Precision > 36)
        return false;
    int128 v = 0;
    for (int i = 0; i < B.Precision; ++i) {
        const uint8_t byte = B.Fraction[i / 2];
        v = v * 10 + ((i % 2) ? (byte & 0x0F) : (byte >> 4));
    }
    Places = B.SignSpecialPlaces & 0x3F;
    Value = (B.SignSpecialPlaces & 0x80) ? -v : v;
    return true;
}

QString Int128ToText(int128 v, int Places = 0)
{
    const bool negative = v < 0;
    // The magnitude of a negative value is formed as -(v+1)+1 in unsigned arithmetic so that
    // negating the least 128-bit value cannot overflow.
    unsigned __int128 u = negative ? (unsigned __int128)(-(v + 1)) + 1 : (unsigned __int128)v;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(u % 10)));
        u /= 10;
    } while (u != 0);
    if (Places > 0) {
        // Pads to Places+1 digits so a zero stands before the point: 5 with two places becomes
        // "005", then "0.05".
        if (digits.size() <= Places)
            digits = digits.rightJustified(Places + 1, u'0');
        digits.insert(digits.size() - Places, u'.');
    }
    return negative ? u'-' + digits : digits;
}

// Divides a decimal text by a positive count, to Places fraction digits, rounding half away
// from zero.
QString DivideDecimal(const QString &Text, qint64 Divisor, int Places)
{
    QString t = Text;
    const bool negative = t.startsWith(u'-');
    if (negative)
        t.remove(0, 1);
    const qsizetype point = t.indexOf(u'.');
    QString intPart = point < 0 ? t : t.left(point);
    QString frac = point < 0 ? QString() : t.mid(point + 1);
    // One digit beyond Places is computed to decide the rounding; a longer fraction is kept whole,
    // and fracDigits then follows its length.
    frac = frac.leftJustified(Places + 1, u'0');
    const QString digits = intPart + frac;
    QString quotient;
    unsigned __int128 rest = 0;
    // Long division over the digits with the point removed; the quotient has one digit per input
    // digit, leading zeros included, which the parse below drops. Example: "7" by 2 to one place
    // reads "700", yields "350", rounding digit 0, so "35" with one place gives "3.5".
    for (const QChar c : digits) {
        rest = rest * 10 + unsigned(c.unicode() - u'0');
        quotient.append(QChar(u'0' + int(rest / quint64(Divisor))));
        rest %= quint64(Divisor);
    }
    // The last digit decides the rounding of the one before.
    const bool up = quotient.back() >= u'5';
    quotient.chop(1);
    int128 scaled = 0;
    for (const QChar c : quotient)
        scaled = scaled * 10 + (c.unicode() - u'0');
    if (up)
        ++scaled;
    const int fracDigits = int(frac.size()) - 1;
    const QString r = Int128ToText(scaled, fracDigits);
    // A result that rounds to zero drops its sign, so no "-0" is produced.
    return negative && scaled != 0 ? u'-' + r : r;
}

} // namespace

// [SECTION] TksGridValueReader

TksGridValueReader::TksGridValueReader(TField *Field)
    : FField(Field)
    , FDataSet(Field->DataSet())
{
    // Fields that are not data fields are read as variants; a lookup field also keeps the fields
    // named in its semicolon-separated key list, skipping names the dataset does not have.
    if (Field->FieldKind() != fkData) {
        FKind = kVariant;
        if (Field->Lookup())
            for (const QString &name : Field->KeyFields().split(u';', Qt::SkipEmptyParts))
                if (TField *k = FDataSet->FindField(name.trimmed()))
                    FLookupKeys.append(k);
        return;
    }
    // The kind decides how Key encodes a value and how Compare orders it; types not listed fall
    // back to variants.
    switch (Field->DataType()) {
    case ftString:
    case ftFixedChar:
        FKind = kString;
        break;
    case ftWideString:
        FKind = kWide;
        break;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        FKind = kInteger;
        break;
    case ftFloat:
    case ftCurrency:
    // Date-times are keyed as the double their buffer holds, like floats and currency.
    case ftDateTime:
        FKind = kFloat;
        break;
    case ftBCD:
        FKind = kBcd;
        break;
    case ftDate:
        FKind = kDate;
        break;
    case ftTime:
        FKind = kTime;
        break;
    case ftBoolean:
        FKind = kBoolean;
        break;
    default:
        FKind = kVariant;
    }
}

QVariant TksGridValueReader::VariantValue(int Index)
{
    Read(Index);
    if (!FLookupKeys.isEmpty()) {
        // Lookups search another dataset: one search per distinct key is enough.
        QString key;
        for (TField *k : std::as_const(FLookupKeys)) {
            key += k->AsString();
            // The NUL after each key part keeps "ab"+"c" and "a"+"bc" apart in the cache.
            key += QChar(0);
        }
        auto it = FLookupCache.constFind(key);
        if (it != FLookupCache.constEnd())
            return *it;
        // A key not seen before is resolved through the field and remembered, so later records
        // with the same key fields reuse the value.
        const QVariant v = FField->Value();
        FLookupCache.insert(key, v);
        return v;
    }
    return FField->Value();
}

bool TksGridValueReader::IsNull(int Index)
{
    if (FKind == kString) {
        Read(Index);
        // For fixed and ANSI strings an empty raw value counts as null, the same test Key uses to
        // leave a string unranked.
        return FField->AsRawString().isEmpty();
    }
    if (FKind == kVariant || FKind == kWide) {
        const QVariant v = VariantValue(Index);
        return !v.isValid() || v.isNull();
    }
    Read(Index);
    uint8_t buffer[64];
    // The remaining kinds are null when the field yields no data for the record.
    return !FField->GetData(buffer);
}

TksGridKey TksGridValueReader::Key(int Index)
{
    TksGridKey k;
    k.Position = Index;
    switch (FKind) {
    case kString: {
        Read(Index);
        const QByteArrayView v = FField->AsRawString();
        const qsizetype n = v.size();
        // A null or empty string returns before Rank becomes 1, so it keys apart from every value.
        if (n == 0)
            return k;
        k.Rank = 1;
        // The first 16 folded bytes, read big-endian into High and Low, make integer order equal
        // byte order: "ab" keys as 0x6162 followed by zeros, above "a" and below "b".
        quint8 folded[16] = {};
        quint16 tie = 0;
        const qsizetype m = std::min<qsizetype>(n, 16);
        for (qsizetype i = 0; i < m; ++i) {
            const quint8 c = quint8(v[i]);
            folded[i] = FoldLatin1(c);
            // Where two values differ only by case, the capital sorts first.
            if (folded[i] == c)
                tie |= quint16(1u << (15 - i));
        }
        k.High = qFromBigEndian<quint64>(folded);
        k.Low = qFromBigEndian<quint64>(folded + 8);
        k.Tie = tie;
        // Only strings of at most 16 bytes are held whole; longer ones tie on their prefix and are
        // ordered later by their full text.
        k.Exact = n <= 16;
        return k;
    }
    case kInteger:
    case kFloat:
    case kBcd:
    case kDate:
    case kTime:
    case kBoolean: {
        Read(Index);
        uint8_t buffer[64];
        if (!FField->GetData(buffer))
            return k;
        k.Rank = 1;
        switch (FKind) {
        case kInteger:
            switch (FField->DataType()) {
            case ftSmallint:
                // Each integer width is widened to 64 bits and biased, so all integer types share
                // one key order; ftInteger and ftAutoInc take the 32-bit default.
                k.High = Biased(ReadRaw<qint16>(buffer));
                break;
            case ftWord:
                k.High = Biased(ReadRaw<quint16>(buffer));
                break;
            case ftLargeint:
                k.High = Biased(ReadRaw<qint64>(buffer));
                break;
            default:
                k.High = Biased(ReadRaw<qint32>(buffer));
            }
            break;
        case kFloat: {
            double d;
            // The double is copied as stored, without a byte-order conversion.
            std::memcpy(&d, buffer, sizeof d);
            k.High = DoubleKey(d);
            break;
        }
        case kDate:
        case kTime:
            // Date and time buffers hold a 32-bit count, biased like integers.
            k.High = Biased(ReadRaw<qint32>(buffer));
            break;
        case kBoolean:
            // Booleans key as 0 or 1 whatever nonzero value is stored.
            k.High = ReadRaw<quint16>(buffer) != 0;
            break;
        case kBcd: {
            TBcd b;
            std::memcpy(&b, buffer, sizeof b);
            // The value times 10^18 in 128 bits. Places past the 18th are cut off and values
            // beyond the range held at its ends; either makes the key inexact, with the cut
            // value keyed so that the order of keys stays the order of values.
            if (!IsValidBcd(b)) {
                k.Rank = 0;
                return k;
            }
            constexpr int128 limit = int128(1) << 120;
            const int places = b.SignSpecialPlaces & 0x3F;
            int128 v = 0;
            bool cut = false;
            // Digit i stands for 10 to the power Precision-1-i-places; digits finer than 10^-18
            // are dropped, and a nonzero one among them marks the key cut. Once v passes limit/10
            // it sticks at limit.
            for (int i = 0; i < b.Precision; ++i) {
                const uint8_t byte = b.Fraction[i / 2];
                const int digit = (i % 2) ? (byte & 0x0F) : (byte >> 4);
                if (b.Precision - 1 - i - places + 18 < 0) {
                    cut = cut || digit != 0;
                    continue;
                }
                v = v > limit / 10 ? limit : v * 10 + digit;
            }
            // Scales the kept digits up to 18 places. Example: 1.5 (Precision 2, places 1) gives v
            // 15 before this loop and 15·10^17 after it.
            for (int i = places; i < 18; ++i)
                v = v > limit / 10 ? limit : v * 10;
            if (v >= limit) {
                v = limit;
                cut = true;
            }
            k.Exact = !cut;
            // A cut negative value lies below -v, so it keys one lower; since inexact keys follow
            // exact ones of equal key, it still comes after the exact value it exceeds.
            if (b.SignSpecialPlaces & 0x80)
                v = cut ? -v - 1 : -v;
            // Flipping bit 127 turns signed order into unsigned order, and High then Low compare
            // as one 128-bit number.
            const auto u = (unsigned __int128)v ^ ((unsigned __int128)1 << 127);
            k.High = quint64(u >> 64);
            k.Low = quint64(u);
            break;
        }
        default:
            break;
        }
        return k;
    }
    case kWide:
    case kVariant: {
        // Keys from this branch always have Exact false, so values they tie on are settled by
        // Compare.
        const QVariant v = FKind == kWide ? (Read(Index), FField->Value()) : VariantValue(Index);
        if (!v.isValid() || v.isNull())
            return k;
        k.Rank = 1;
        k.Exact = false;
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Bool:
            // Numbers of every width, and booleans, share the double encoding so they interleave
            // by value.
            k.High = DoubleKey(v.toDouble());
            break;
        case QMetaType::QDate:
            // Dates key by Julian day and date-times by milliseconds since the epoch, each biased.
            k.High = Biased(v.toDate().toJulianDay());
            break;
        case QMetaType::QDateTime:
            k.High = Biased(v.toDateTime().toMSecsSinceEpoch());
            break;
        default: {
            const QString s = v.toString().toCaseFolded();
            quint64 words[2] = {};
            // Other values key by their first eight case-folded UTF-16 units, four 16-bit units
            // per word from the top down, so word order is text order over that prefix.
            for (int i = 0; i < 8 && i < s.size(); ++i)
                words[i / 4] |= quint64(s.at(i).unicode()) << (48 - 16 * (i % 4));
            k.High = words[0];
            k.Low = words[1];
        }
        }
        return k;
    }
    }
    return k;
}

int TksGridValueReader::Compare(int A, int B)
{
    switch (FKind) {
    case kString: {
        const QByteArrayView a = RawString(A);
        return CompareStrings(a, RawString(B));
    }
    case kBcd: {
        uint8_t x[64], y[64];
        Read(A);
        const bool hasA = FField->GetData(x);
        Read(B);
        const bool hasB = FField->GetData(y);
        // A missing value sorts before a present one.
        if (!hasA || !hasB)
            return hasA == hasB ? 0 : (hasA ? 1 : -1);
        TBcd a, b;
        std::memcpy(&a, x, sizeof a);
        std::memcpy(&b, y, sizeof b);
        return BcdCompare(a, b);
    }
    case kWide:
    case kVariant: {
        const QVariant a = FKind == kWide ? (Read(A), FField->Value()) : VariantValue(A);
        const QVariant b = FKind == kWide ? (Read(B), FField->Value()) : VariantValue(B);
        const bool nullA = !a.isValid() || a.isNull(), nullB = !b.isValid() || b.isNull();
        if (nullA || nullB)
            return nullA == nullB ? 0 : (nullA ? -1 : 1);
        // When either side is text, both compare as text without case, and only values equal but
        // for case are then separated by case.
        if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString) {
            const QString sa = a.toString(), sb = b.toString();
            int c = sa.compare(sb, Qt::CaseInsensitive);
            if (c == 0)
                c = sa.compare(sb, Qt::CaseSensitive);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        const QPartialOrdering o = QVariant::compare(a, b);
        // Values that QVariant cannot order count as equal.
        return o == QPartialOrdering::Less ? -1 : (o == QPartialOrdering::Greater ? 1 : 0);
    }
    default: {
        // Exact keys hold the whole value.
        const TksGridKey a = Key(A), b = Key(B);
        // For integer, float, date, time and boolean fields Key sets only Rank and High, so
        // comparing those two is the whole comparison.
        if (a.Rank != b.Rank)
            return a.Rank < b.Rank ? -1 : 1;
        if (a.High != b.High)
            return a.High < b.High ? -1 : 1;
        return 0;
    }
    }
}

int TksGridValueReader::CompareStrings(QByteArrayView A, QByteArrayView B)
{
    // Folded bytes decide first, then the shorter string; only strings equal apart from case reach
    // the raw memcmp, where a capital's lower code puts it first, so "Ab" precedes "ab".
    const qsizetype n = std::min(A.size(), B.size());
    for (qsizetype i = 0; i < n; ++i) {
        const quint8 x = FoldLatin1(quint8(A[i])), y = FoldLatin1(quint8(B[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (A.size() != B.size())
        return A.size() < B.size() ? -1 : 1;
    // With n zero the views are empty and memcmp is not called.
    const int c = n ? std::memcmp(A.data(), B.data(), size_t(n)) : 0;
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// [SECTION] Ordering and grouping

int TksGridOrder::PositionOf(int Record) const
{
    // Gives the display position of a record, or -1 for a record the filter left out or one out of
    // range.
    if (Record < 0)
        return -1;
    if (Identity)
        return Record < RecordCount ? Record : -1;
    // The inverse map is built on first use, one slot per record number up to the largest kept, -1
    // where the record is not shown. Example: Records {4, 1} gives FInverse {-1, 1, -1, -1, 0}.
    if (FInverse.empty() && !Records.empty()) {
        const int top = *std::max_element(Records.begin(), Records.end());
        FInverse.assign(size_t(top) + 1, -1);
        for (size_t i = 0; i < Records.size(); ++i)
            FInverse[size_t(Records[i])] = int(i);
    }
    return size_t(Record) < FInverse.size() ? FInverse[size_t(Record)] : -1;
}

std::vector<int> TksGridOrder::NodesAt(int Position) const
{
    // Walks down from the roots, at each level taking the last node starting at or before
    // Position; each level's nodes lie by rising First, as Sort appends them. The chain holds the
    // groups containing Position, outermost first.
    std::vector<int> chain;
    const std::vector<int> *level = &Roots;
    while (!level->empty()) {
        auto it = std::upper_bound(level->begin(), level->end(), Position,
            [this](int p, int node) { return p < Nodes[size_t(node)].First; });
        if (it == level->begin())
            break;
        const int node = *(it - 1);
        const TksGridGroupNode &n = Nodes[size_t(node)];
        // A position past this node's end lies in no group at this level, so the walk stops.
        if (Position >= n.First + n.Count)
            break;
        chain.push_back(node);
        level = &n.Children;
    }
    return chain;
}

namespace {

// The order of keys alone. Of two values with the same prefix, one the key holds whole comes
// first (a string of at most 16 characters is shorter; a decimal cut to the key is larger);
// keys holding whole values go by the case of their characters; the rest stay equal here.
inline int KeyOrder(const TksGridKey &A, const TksGridKey &B)
{
    if (A.Rank != B.Rank)
        return A.Rank < B.Rank ? -1 : 1;
    if (A.High != B.High)
        return A.High < B.High ? -1 : 1;
    if (A.Low != B.Low)
        return A.Low < B.Low ? -1 : 1;
    if (A.Exact != B.Exact)
        return A.Exact ? -1 : 1;
    if (A.Exact && A.Tie != B.Tie)
        return A.Tie < B.Tie ? -1 : 1;
    return 0;
}

template<class It, class Order> void SortKeys(It First, It Last, bool Descending, Order &&Compare)
{
    // Ties fall back to rising Position in both directions, so a descending sort does not reverse
    // the records of equal values.
    if (Descending)
        std::sort(First, Last, [&](const TksGridKey &a, const TksGridKey &b) {
            const int c = Compare(b, a);
            return c != 0 ? c < 0 : a.Position < b.Position;
        });
    else
        std::sort(First, Last, [&](const TksGridKey &a, const TksGridKey &b) {
            const int c = Compare(a, b);
            return c != 0 ? c < 0 : a.Position < b.Position;
        });
}

// Columns that group rows (states, payment types, names from a short list) hold few distinct
// values: their records are dealt into one bucket per value, in the order they came, and the
// buckets put in order. Gives up (false) on more than a few thousand values, or on keys that
// do not hold their whole values.
bool BucketSort(const std::vector<TksGridKey> &Keys, bool Descending, int *Records,
    std::vector<std::pair<int, int>> &Runs)
{
    // Slots is twice MaxValues, so the table is at most half full and linear probing always meets
    // a free slot; a quint16 holds every value index. Fewer than 64 keys are left to the
    // comparison sort.
    constexpr size_t MaxValues = 4096, Slots = 8192;
    if (Keys.size() < 64)
        return false;
    struct TSlot
    {
        TksGridKey Key;
        int Value = -1;
    };
    std::vector<TSlot> table(Slots);
    std::vector<TksGridKey> values;
    std::vector<quint16> valueOf(Keys.size());
    auto same = [](const TksGridKey &a, const TksGridKey &b) {
        return a.Rank == b.Rank && a.High == b.High && a.Low == b.Low && a.Tie == b.Tie;
    };
    for (size_t i = 0; i < Keys.size(); ++i) {
        const TksGridKey &k = Keys[i];
        // An inexact key can stand for several different values, so one bucket per key would mix
        // them.
        if (!k.Exact)
            return false;
        // Mixes every key field into 64 bits; the top 13 bits index the 8192 slots. same includes
        // Tie, so values differing only in case get separate buckets.
        quint64 h = k.High * 0x9E3779B97F4A7C15ull ^ (k.Low + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
        h ^= (quint64(k.Tie) << 8 | k.Rank) * 0x165667B19E3779F9ull;
        size_t slot = size_t(h >> 51) & (Slots - 1);
        while (table[slot].Value >= 0 && !same(table[slot].Key, k))
            slot = (slot + 1) & (Slots - 1);
        if (table[slot].Value < 0) {
            if (values.size() == MaxValues)
                return false;
            table[slot].Key = k;
            table[slot].Value = int(values.size());
            values.push_back(k);
        }
        valueOf[i] = quint16(table[slot].Value);
    }
    // The values in order, then each bucket's start.
    std::vector<int> order(values.size());
    for (size_t v = 0; v < order.size(); ++v)
        order[v] = int(v);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = KeyOrder(values[size_t(a)], values[size_t(b)]);
        return Descending ? c > 0 : c < 0;
    });
    std::vector<int> start(values.size() + 1, 0), rank(values.size());
    // rank maps a value's index to its place in the sorted values.
    for (size_t r = 0; r < order.size(); ++r)
        rank[size_t(order[r])] = int(r);
    // Counting sort: start[r+1] counts the records of the value ranked r, prefix sums turn counts
    // into bucket starts, and records are placed in the order they came. Example: ranks {1, 0, 1}
    // give counts {0, 1, 2}, starts {0, 1, 3}, runs [0,1) and [1,3).
    for (quint16 v : valueOf)
        ++start[size_t(rank[v]) + 1];
    for (size_t r = 1; r < start.size(); ++r)
        start[r] += start[r - 1];
    for (size_t r = 0; r + 1 < start.size(); ++r)
        Runs.emplace_back(start[r], start[r + 1]);
    for (size_t i = 0; i < Keys.size(); ++i)
        Records[start[size_t(rank[valueOf[i]])]++] = Keys[i].Position;
    return true;
}

// Orders a run of keys that share their prefix by the whole values. Strings are taken from
// their records once and compared in place.
void SortRun(TksGridValueReader &Reader, std::vector<TksGridKey>::iterator First,
    std::vector<TksGridKey>::iterator Last, bool Descending)
{
    // Other kinds compare through the reader for every pair, which reads both records each time.
    if (!Reader.IsString()) {
        SortKeys(First, Last, Descending,
            [&](const TksGridKey &a, const TksGridKey &b) { return Reader.Compare(a.Position, b.Position); });
        return;
    }
    struct TValue
    {
        QByteArrayView Text;
        TksGridKey Key;
    };
    std::vector<TValue> values;
    values.reserve(size_t(Last - First));
    // Each record's raw text is read once here rather than at every comparison.
    for (auto it = First; it != Last; ++it)
        values.push_back({Reader.RawString(it->Position), *it});
    auto less = [&](const TValue &a, const TValue &b) {
        const int c = Descending ? TksGridValueReader::CompareStrings(b.Text, a.Text)
                                 : TksGridValueReader::CompareStrings(a.Text, b.Text);
        // Equal texts keep rising Position, as in SortKeys.
        return c != 0 ? c < 0 : a.Key.Position < b.Key.Position;
    };
    std::sort(values.begin(), values.end(), less);
    for (const TValue &v : values)
        *First++ = v.Key;
}

struct TOrderBuilder
{
    // Order is filled in place: Records is permuted range by range while Nodes and Roots are
    // appended. Keys holds the group keys and then the sort keys, with the reader for each at the
    // same index; levels below GroupLevels make group nodes.
    TksGridOrder &Order;
    QList<TksGridSortKey> Keys;
    std::vector<TksGridValueReader> Readers;
    int GroupLevels;

    void Sort(int Begin, int End, int Level, int Parent)
    {
        // Each call orders Order.Records[Begin, End) by the key at Level, then recurses into each
        // run of equal values with the next level.
        if (Level >= Keys.size())
            return;
        const int n = End - Begin;
        // A group level still runs on a single record, which needs its own group node; a sort
        // level has nothing to do below two records.
        if (Level >= GroupLevels && n < 2)
            return;
        TksGridValueReader &reader = Readers[size_t(Level)];
        const bool descending = Keys[Level].Descending;
        // Runs of equal values, as [first, end) offsets into the range.
        std::vector<std::pair<int, int>> runs;
        {
            std::vector<TksGridKey> keys(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                keys[size_t(i)] = reader.Key(Order.Records[size_t(Begin + i)]);
            int *records = Order.Records.data() + Begin;
            // When BucketSort succeeds it has already written the records and the runs.
            if (!BucketSort(keys, descending, records, runs)) {
                // By the keys alone, without reading a record: equal values keep the order
                // they came in (their positions rise within a run). Keys that could not hold
                // their whole values are put in order afterwards, run by run.
                SortKeys(keys.begin(), keys.end(), descending,
                    [](const TksGridKey &a, const TksGridKey &b) { return KeyOrder(a, b); });
                for (size_t i = 0; i < keys.size();) {
                    size_t j = i + 1;
                    // Exact keys that compare equal are equal values; only stretches of inexact
                    // keys equal by KeyOrder go to SortRun. Since exact keys sort before inexact
                    // ones of equal prefix, such a stretch starts at its first inexact key.
                    if (!keys[i].Exact)
                        while (j < keys.size() && KeyOrder(keys[j - 1], keys[j]) == 0)
                            ++j;
                    if (j - i > 1)
                        SortRun(reader, keys.begin() + qsizetype(i), keys.begin() + qsizetype(j), descending);
                    i = j;
                }
                for (int i = 0; i < n; ++i)
                    records[i] = keys[size_t(i)].Position;
                // Runs are the stretches the reader's CompareKeys finds equal; they bound the
                // groups and the subranges sorted by the next key.
                for (int i = 0; i < n;) {
                    int j = i + 1;
                    while (j < n && reader.CompareKeys(keys[size_t(j - 1)], keys[size_t(j)]) == 0)
                        ++j;
                    runs.emplace_back(i, j);
                    i = j;
                }
            }
        }
        for (const auto &[i, j] : runs) {
            // Nodes are numbered in the order they are made, depth first, so a parent's index lies
            // below its children's and siblings lie by rising First.
            if (Level < GroupLevels) {
                const int node = int(Order.Nodes.size());
                TksGridGroupNode g;
                g.Level = Level;
                g.Parent = Parent;
                g.First = Begin + i;
                g.Count = j - i;
                Order.Nodes.push_back(std::move(g));
                if (Parent < 0)
                    Order.Roots.push_back(node);
                else
                    Order.Nodes[size_t(Parent)].Children.push_back(node);
                Sort(Begin + i, Begin + j, Level + 1, node);
            } else if (j - i > 1) {
                Sort(Begin + i, Begin + j, Level + 1, -1);
            }
        }
    }
};

} // namespace

TksGridOrder BuildGridOrder(TDataSet *DataSet, const QList<TksGridSortKey> &GroupKeys,
    const QList<TksGridSortKey> &SortKeys, const std::function<bool(int Record)> &Accept)
{
    TksGridOrder order;
    // A missing or closed dataset yields the default order.
    if (!DataSet || !DataSet->Active())
        return order;
    const int n = DataSet->RecordCount();
    order.GroupLevels = int(GroupKeys.size());
    // With nothing to group, sort or filter, no Records list is built; only the count is set.
    if (GroupKeys.isEmpty() && SortKeys.isEmpty() && !Accept) {
        order.RecordCount = n;
        return order;
    }
    order.Identity = false;
    WithReadRecord(DataSet, -1, [&] {
        order.Records.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            if (Accept) {
                // The record is made current before Accept, so the filter can read its fields.
                DataSet->SetReadRecord(i);
                if (!Accept(i))
                    continue;
            }
            order.Records.push_back(i);
        }
        order.RecordCount = int(order.Records.size());
        // Group keys come first in the key list, so the outer levels of the sort are the groups.
        TOrderBuilder builder {order, GroupKeys + SortKeys, {}, int(GroupKeys.size())};
        for (const TksGridSortKey &k : std::as_const(builder.Keys))
            builder.Readers.emplace_back(k.Field);
        builder.Sort(0, order.RecordCount, 0, -1);
    });
    return order;
}

// [SECTION] Visible rows

void TksGridRowList::Build(const TksGridOrder &Order, const std::vector<bool> &FooterLevels)
{
    FSpans.clear();
    FDataSpans.clear();
    // Nodes without a header row, inside collapsed groups, keep -1.
    FNodeRows.assign(Order.Nodes.size(), -1);
    int start = 0;
    auto add = [&](TksGridRowKind kind, int node, int level, int first, int count) {
        // Empty spans are skipped, so span Starts strictly rise and Row's binary search lands on a
        // single span.
        if (count <= 0)
            return;
        if (kind == rkData)
            FDataSpans.push_back(int(FSpans.size()));
        else if (kind == rkGroup)
            FNodeRows[size_t(node)] = start;
        FSpans.push_back({kind, node, level, first, count, start});
        start += count;
    };
    if (Order.GroupLevels == 0) {
        add(rkData, -1, 0, 0, Order.RecordCount);
    } else {
        std::function<void(int)> visit = [&](int node) {
            const TksGridGroupNode &g = Order.Nodes[size_t(node)];
            // Each group takes one header row; a collapsed group shows nothing more.
            add(rkGroup, node, g.Level, g.First, 1);
            if (!g.Expanded)
                return;
            // Only the innermost groups hold data spans; their level is GroupLevels, one below the
            // deepest group.
            if (g.Children.empty())
                add(rkData, node, Order.GroupLevels, g.First, g.Count);
            else
                for (int child : g.Children)
                    visit(child);
            // A footer row follows a group's contents when the flag for its level is set; levels
            // past the vector's end get none.
            if (size_t(g.Level) < FooterLevels.size() && FooterLevels[size_t(g.Level)])
                add(rkGroupFooter, node, g.Level, g.First, 1);
        };
        for (int root : Order.Roots)
            visit(root);
    }
    FCount = start;
}

TksGridRow TksGridRowList::Row(int Index) const
{
    TksGridRow r;
    if (Index < 0 || Index >= FCount)
        return r;
    // Finds the last span starting at or before Index. Example: a header at row 3 and a data span
    // at Start 4 with First 10: row 6 maps to position 12; header and footer rows map to their
    // group's first position.
    auto it = std::upper_bound(
        FSpans.begin(), FSpans.end(), Index, [](int i, const TSpan &s) { return i < s.Start; });
    const TSpan &s = *(it - 1);
    r.Kind = s.Kind;
    r.Level = s.Level;
    r.Node = s.Node;
    r.Position = s.Kind == rkData ? s.First + (Index - s.Start) : s.First;
    return r;
}

int TksGridRowList::RowOfPosition(int Position) const
{
    // Data spans follow the order: their first positions rise with their rows.
    auto it = std::upper_bound(FDataSpans.begin(), FDataSpans.end(), Position,
        [this](int p, int span) { return p < FSpans[size_t(span)].First; });
    if (it == FDataSpans.begin())
        return -1;
    const TSpan &s = FSpans[size_t(*(it - 1))];
    // A position past that span's end, including one inside a collapsed group, has no row and
    // gives -1.
    return Position < s.First + s.Count ? s.Start + (Position - s.First) : -1;
}

int TksGridRowList::RowOfNode(int Node) const
{
    // -1 for unknown nodes and for nodes hidden in collapsed groups.
    return Node >= 0 && size_t(Node) < FNodeRows.size() ? FNodeRows[size_t(Node)] : -1;
}

// [SECTION] Summaries

bool IsNumericField(const TField *Field)
{
    if (!Field)
        return false;
    switch (Field->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftAutoInc:
        return true;
    default:
        return false;
    }
}

bool IsSummableField(const TField *Field)
{
    // Dates and times count as numeric, so they take minimums and maximums, but they are left out
    // of sums and averages.
    return IsNumericField(Field) && Field->DataType() != ftDate && Field->DataType() != ftTime
        && Field->DataType() != ftDateTime;
}

TksSummaryValue CalcGridSummary(
    TDataSet *DataSet, TField *Field, TksSummaryType Type, const TksGridOrder &Order, int First, int Count)
{
    TksSummaryValue r;
    if (Type == cstNone || !DataSet || !DataSet->Active() || Count <= 0)
        return r;
    // The range is clamped to the shown positions. Example: RecordCount 10, First 8, Count 5
    // becomes 8 and 2; First 12 becomes 10 with Count 0, which only a count survives, as zero.
    First = std::clamp(First, 0, Order.RecordCount);
    Count = std::min(Count, Order.RecordCount - First);
    if (Count <= 0 && Type != cstCount)
        return r;
    // Without a field only a count has a value: the number of positions in the range.
    if (!Field) {
        if (Type == cstCount) {
            r.HasValue = r.IsNumber = true;
            r.Number = QString::number(std::max(Count, 0));
        }
        return r;
    }
    TksGridValueReader reader(Field);
    // A count, sum or average of every record does not depend on the order the grid shows them
    // in: read them where they lie, one after another, rather than jumping about the store in
    // display order. (Of equal minimums the first shown is the one reported, so those keep it.)
    const bool everyRecord = First == 0 && Count == DataSet->RecordCount();
    auto recordAt = [&](int p) { return everyRecord ? p : Order.RecordAt(p); };
    WithReadRecord(DataSet, -1, [&] {
        if (Type == cstMin || Type == cstMax) {
            bool have = false;
            TksGridKey best;
            for (int p = First; p < First + Count; ++p) {
                const TksGridKey k = reader.Key(Order.RecordAt(p));
                // Keys still at Rank 0 are skipped, so values Key does not rank take no part.
                if (k.Rank == 0)
                    continue;
                const int c = have ? reader.CompareKeys(k, best) : 0;
                // The strict comparison keeps the first position among equal extremes.
                if (!have || (Type == cstMin ? c < 0 : c > 0)) {
                    best = k;
                    have = true;
                }
            }
            if (!have)
                return;
            // The winning record is read again to report its full value rather than its key.
            DataSet->SetReadRecord(best.Position);
            const QVariant v = Field->Value();
            r.HasValue = true;
            if (IsSummableField(Field)) {
                r.IsNumber = true;
                // Floats and currency are written in C-locale shortest round-trip form; other
                // summable types use their variant text; dates, times and text stay variants for
                // FormatSummaryValue.
                r.Number = Field->DataType() == ftFloat || Field->DataType() == ftCurrency
                    ? QLocale::c().toString(v.toDouble(), 'f', QLocale::FloatingPointShortest)
                    : v.toString();
            } else {
                r.Value = v;
            }
            return;
        }
        if (Type == cstCount) {
            qint64 n = 0;
            for (int p = First; p < First + Count; ++p)
                n += !reader.IsNull(recordAt(p));
            r.HasValue = r.IsNumber = true;
            r.Number = QString::number(n);
            return;
        }
        // Sum and average: numbers only, kept exact where the kind allows.
        if (!IsSummableField(Field) && Field->FieldKind() == fkData)
            return;
        qint64 n = 0;
        QString total;
        uint8_t buffer[64];
        // Non-data fields take the default branch as ftVariant.
        switch (Field->FieldKind() == fkData ? Field->DataType() : ftVariant) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc:
        case ftLargeint: {
            // 128 bits cannot overflow from 64-bit addends within any count an int holds.
            int128 sum = 0;
            for (int p = First; p < First + Count; ++p) {
                DataSet->SetReadRecord(recordAt(p));
                // Null values are neither added nor counted, so averages divide by the number of
                // non-null values.
                if (!Field->GetData(buffer))
                    continue;
                switch (Field->DataType()) {
                case ftSmallint:
                    sum += ReadRaw<qint16>(buffer);
                    break;
                case ftWord:
                    sum += ReadRaw<quint16>(buffer);
                    break;
                case ftLargeint:
                    sum += ReadRaw<qint64>(buffer);
                    break;
                default:
                    sum += ReadRaw<qint32>(buffer);
                }
                ++n;
            }
            total = Int128ToText(sum);
            break;
        }
        case ftBCD: {
            // One exact sum per number of places; values too long for them add as decimals.
            int128 sums[64] = {};
            bool used[64] = {};
            TBcd slow = IntegerToBcd(0);
            for (int p = First; p < First + Count; ++p) {
                DataSet->SetReadRecord(recordAt(p));
                if (!Field->GetData(buffer))
                    continue;
                TBcd b;
                std::memcpy(&b, buffer, sizeof b);
                int128 v;
                int places;
                // Values of at most 30 digits add exactly into the sum for their places; 2^127
                // over 10^30 leaves room for more than 10^8 of them. Longer valid values are added
                // as decimals into slow.
                if (BcdToInt128(b, v, places) && b.Precision <= 30) {
                    sums[places] += v;
                    used[places] = true;
                } else if (IsValidBcd(b)) {
                    slow = BcdAdd(slow, b);
                } else {
                    // Invalid decimals are skipped and not counted.
                    continue;
                }
                ++n;
            }
            TBcd all = slow;
            for (int places = 0; places < 64; ++places) {
                TBcd part;
                // Each exact sum becomes decimal text with its places, e.g. 1234 with two places
                // as "12.34", and is parsed back to add into the total.
                if (used[places] && TryStrToBcd(Int128ToText(sums[places], places), part))
                    all = BcdAdd(all, part);
            }
            total = BcdToStr(all);
            break;
        }
        default: {
            // Floating point and computed values: a compensated sum.
            double sum = 0, carry = 0;
            for (int p = First; p < First + Count; ++p) {
                double d;
                if (Field->FieldKind() == fkData) {
                    DataSet->SetReadRecord(recordAt(p));
                    if (!Field->GetData(buffer))
                        continue;
                    std::memcpy(&d, buffer, sizeof d);
                } else {
                    DataSet->SetReadRecord(recordAt(p));
                    bool ok = false;
                    const QVariant v = Field->Value();
                    d = v.toDouble(&ok);
                    if (!ok)
                        continue;
                }
                // The rounding error of each addition is gathered in carry, taken from whichever
                // operand is larger in magnitude. Example: adding 1 twice to 1e16 leaves sum at
                // 1e16 but carry at 2, so the result is 1e16+2 where plain addition gives 1e16.
                const double t = sum + d;
                carry += std::fabs(sum) >= std::fabs(d) ? (sum - t) + d : (d - t) + sum;
                sum = t;
                ++n;
            }
            // The 'f' form has no exponent, so DivideDecimal can read its digits.
            total = QLocale::c().toString(sum + carry, 'f', QLocale::FloatingPointShortest);
        }
        }
        if (n == 0)
            return;
        r.HasValue = r.IsNumber = true;
        // Averages divide the decimal total by the count to ten places, rounding half away from
        // zero. Example: total "10" over 3 gives "3.3333333333".
        r.Number = Type == cstSum ? total : DivideDecimal(total, n, 10);
    });
    return r;
}

QString FormatSummaryValue(const QString &Format, const TksSummaryValue &Value)
{
    if (!Value.HasValue)
        return {};
    // Numbers, kept as decimal text, go to FormatDecimalText; other values are turned into text
    // first.
    if (Value.IsNumber)
        return FormatDecimalText(Format, Value.Number);
    QString text;
    switch (Value.Value.typeId()) {
    case QMetaType::QDate:
        // Dates and times are written in fixed month/day/year and 24-hour patterns, whatever the
        // locale, before the column's format is applied.
        text = Value.Value.toDate().toString(QStringLiteral("M/d/yyyy"));
        break;
    case QMetaType::QTime:
        text = Value.Value.toTime().toString(QStringLiteral("HH:mm:ss"));
        break;
    case QMetaType::QDateTime:
        text = Value.Value.toDateTime().toString(QStringLiteral("M/d/yyyy HH:mm:ss"));
        break;
    default:
        text = Value.Value.toString();
    }
    return FormatWithText(Format, text);
}
