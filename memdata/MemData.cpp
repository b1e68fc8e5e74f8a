/*
 * Keeps a dataset's records in memory as raw byte blocks, in which each field's slot holds a flag
 * byte that is 1 when the value is set, followed by the value in little-endian order. Each
 * record's block, blob list and bookmark sit at the same position in three parallel vectors. A
 * filter adds a pass flag per position and an ascending list of the positions that pass, and that
 * list maps view rows to positions. A sort field keeps the vectors ordered: posts are moved to
 * their sorted place, and a full sort moves values between blocks. Locate and Lookup try a binary
 * search over the sorted list, using fence keys, or over a named index's key list, and otherwise
 * scan the view rows. Both sorting and searching use 16-byte order keys, so most comparisons never
 * touch a block.
 */
#include "memdata/MemData.h"

#include "platform/FormReader.h"
#include "platform/Format.h"

#include <QBuffer>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

// [SECTION] Comparing values in record blocks

namespace {

// Built once, at static initialisation. It maps each byte to itself, except 'a'..'z' and
// 0xE0..0xFE other than 0xF7, which map 32 lower. Both the comparisons and StringKey fold through
// this one table, so keys and comparisons always agree.
struct TFoldTable
{
    uint8_t Upper[256];
    TFoldTable()
    {
        for (int c = 0; c < 256; ++c) {
            int u = c;
            if (c >= 'a' && c <= 'z')
                u = c - 32;
            else if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
                u = c - 32;
            Upper[c] = uint8_t(u);
        }
    }
};
const TFoldTable Fold;

// Reduces QString::compare's arbitrary magnitude to -1, 0 or 1.
inline int Sign(qint64 v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Zero-terminated (or MaxA / MaxB long) 8-bit strings.
int CompareZ(const uint8_t *A, int MaxA, const uint8_t *B, int MaxB, bool CaseInsensitive)
{
    // Bytes past Max read as 0, so a value that fills its whole slot ends there. Example: "ab"
    // against "abc" differs at i = 2 (0 against 'c') and gives -1; two values that reach a zero
    // together give 0.
    for (int i = 0;; ++i) {
        const int a = i < MaxA ? A[i] : 0;
        const int b = i < MaxB ? B[i] : 0;
        const int fa = CaseInsensitive ? Fold.Upper[a] : a;
        const int fb = CaseInsensitive ? Fold.Upper[b] : b;
        if (fa != fb)
            return fa < fb ? -1 : 1;
        if (a == 0)
            return 0;
    }
}

// The string against the first KeyLen characters only.
int ComparePrefix(const uint8_t *A, int MaxA, const uint8_t *Key, int KeyLen, bool CaseInsensitive)
{
    // A value shorter than the key sorts before it. Once the first KeyLen bytes match, the result
    // is 0 whatever follows, so "ABCD" matches the key "AB".
    for (int i = 0; i < KeyLen; ++i) {
        const int a = i < MaxA ? A[i] : 0;
        if (a == 0)
            return -1;
        const int fa = CaseInsensitive ? Fold.Upper[a] : a;
        const int fb = CaseInsensitive ? Fold.Upper[Key[i]] : Key[i];
        if (fa != fb)
            return fa < fb ? -1 : 1;
    }
    return 0;
}

template<class T> T Read(const uint8_t *p)
{
    T v;
    // memcpy reads the value at any alignment, since a slot's value starts one byte after its
    // flag.
    std::memcpy(&v, p, sizeof v);
    return qFromLittleEndian(v);
}

template<class T> int Cmp(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The slot stores a pointer to a QString rather than the characters; the pointer may be null, and
// every caller treats null as an empty string.
const QString *WideAt(const uint8_t *p)
{
    const QString *w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

bool IsIntegerType(TFieldType T)
{
    return T == ftSmallint || T == ftInteger || T == ftWord || T == ftAutoInc || T == ftLargeint;
}

qint64 ReadInteger(TFieldType T, const uint8_t *p)
{
    switch (T) {
    case ftSmallint:
        return Read<qint16>(p);
    case ftWord:
        return Read<quint16>(p);
    case ftLargeint:
        return Read<qint64>(p);
    // ftInteger, ftAutoInc, ftDate and ftTime all land here as 32-bit signed values.
    default:
        return Read<qint32>(p);
    }
}

// v is cut down to the field's width by the casts, so a value past that width wraps.
void WriteInteger(TFieldType T, uint8_t *p, qint64 v)
{
    switch (T) {
    case ftSmallint: {
        const qint16 x = qToLittleEndian(qint16(v));
        std::memcpy(p, &x, sizeof x);
        break;
    }
    case ftWord: {
        const quint16 x = qToLittleEndian(quint16(v));
        std::memcpy(p, &x, sizeof x);
        break;
    }
    case ftLargeint: {
        const qint64 x = qToLittleEndian(v);
        std::memcpy(p, &x, sizeof x);
        break;
    }
    default: {
        const qint32 x = qToLittleEndian(qint32(v));
        std::memcpy(p, &x, sizeof x);
        break;
    }
    }
}

// Keys order values as CompareBlocks does wherever two keys differ; equal keys leave the
// decision to CompareBlocks unless both are exact.
inline bool SameKey(const TksMemKey &a, const TksMemKey &b)
{
    // Exact and Position do not count, so two keys are the same as soon as their Rank and their
    // 128-bit value match.
    return a.Rank == b.Rank && a.High == b.High && a.Low == b.Low;
}

inline bool KeyLess(const TksMemKey &a, const TksMemKey &b)
{
    if (a.Rank != b.Rank)
        return a.Rank < b.Rank;
    // High and Low together act as one unsigned 128-bit number, with High compared first.
    return a.High != b.High ? a.High < b.High : a.Low < b.Low;
}

// Up to 16 bytes of an 8-bit string, big-endian so that integer order is byte order; the
// bytes after the terminating zero (or past Max) count as zeros.
void StringKey(TksMemKey &k, const uint8_t *p, int Max, bool CaseInsensitive)
{
    uint8_t bytes[16] = {};
    int n = 0;
    // A 20-byte string in a 30-byte field stops at n = 16 and gets Exact false, so two such
    // strings that share their first 16 bytes still need CompareBlocks to be told apart.
    const int limit = std::min(Max, 16);
    while (n < limit && p[n] != 0) {
        bytes[n] = CaseInsensitive ? Fold.Upper[p[n]] : p[n];
        ++n;
    }
    k.High = qFromBigEndian<quint64>(bytes);
    k.Low = qFromBigEndian<quint64>(bytes + 8);
    // A string that ends inside the key is all in it.
    k.Exact = n < 16 || Max <= 16;
}

TksMemKey OrderKey(TFieldType T, const uint8_t *Slot, int DataSize, bool CaseInsensitive)
{
    TksMemKey k;
    // A null slot keeps the default key, while every set value gets Rank 1, which mirrors the
    // null-first rule of CompareBlocks.
    if (Slot[0] != 1)
        return k;
    k.Rank = 1;
    const uint8_t *p = Slot + 1;
    constexpr quint64 top = quint64(1) << 63;
    switch (T) {
    case ftString:
    case ftFixedChar:
        StringKey(k, p, DataSize, CaseInsensitive);
        return k;
    case ftSmallint:
    case ftWord:
    case ftInteger:
    case ftAutoInc:
    case ftDate:
    case ftTime:
    case ftLargeint:
        // Flipping the top bit turns signed order into unsigned order: -1 becomes 0x7FFF...F and 0
        // becomes 0x8000...0, so -1 still sorts below 0.
        k.High = quint64(ReadInteger(T, p)) ^ top;
        return k;
    case ftBoolean:
        // Set booleans use 1 for false and 2 for true, matching Cmp on the two flags.
        k.High = Read<quint16>(p) != 0 ? 2 : 1;
        return k;
    case ftFloat:
    case ftCurrency:
    case ftDateTime: {
        double d;
        std::memcpy(&d, p, sizeof d);
        if (std::isnan(d)) {
            // All ones is above every number's key, matching CompareBlocks, which puts NaN after
            // every number.
            k.High = ~quint64(0);
            return k;
        }
        // -0 and +0 compare equal, so they must share a key.
        if (d == 0)
            d = 0;
        quint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        // A negative number has all its bits inverted, so a larger magnitude gives a smaller key;
        // a positive number gets the top bit set, which puts it above every negative.
        k.High = (bits & top) ? ~bits : (bits | top);
        return k;
    }
    default:
        // Wide strings, BCD and the remaining types carry only Rank 1, so every tie between them
        // falls through to the records.
        k.Exact = false;
        return k;
    }
}

// Asks for the cache lines of Count bytes at Block ahead of their use.
inline void PrefetchBlock(const uint8_t *Block, int Count)
{
#if defined(__GNUC__) || defined(__clang__)
    constexpr quintptr line = 64;
    // The start is rounded down to a 64-byte line and at least one byte is counted, so each call
    // touches one line or more.
    const quintptr end = quintptr(Block) + quintptr(std::max(Count, 1));
    for (quintptr a = quintptr(Block) & ~(line - 1); a < end; a += line)
        __builtin_prefetch(reinterpret_cast<const void *>(a));
#else
    Q_UNUSED(Block);
    Q_UNUSED(Count);
#endif
}

} // namespace

// Returns one key per record, in sorted order, with Position holding the record's current index.
// ApplySort turns these into a permutation, and BinaryFind keeps them as an index. The records
// themselves are read only where two keys tie and are not both exact.
std::vector<TksMemKey> TksMemData::SortedKeys(
    const TField *Field, bool CaseInsensitive, bool Descending) const
{
    const size_t n = FRecords.size();
    const int off = Field->RecordOffset();
    const TFieldType t = Field->DataType();
    const int dataSize = Field->DataSize();
    const int recordSize = RecordSize();
    std::vector<TksMemKey> keys(n);
    // The blocks lie anywhere in memory once the records have been sorted: ask for the next
    // ones while this one is read.
    constexpr size_t ahead = 8;
    for (size_t i = 0; i < n; ++i) {
        if (i + ahead < n)
            PrefetchBlock(FRecords[i + ahead] + off, std::min(dataSize + 1, recordSize - off));
        keys[i] = OrderKey(t, FRecords[i] + off, dataSize, CaseInsensitive);
        keys[i].Position = int(i);
    }
    const int sign = Descending ? -1 : 1;
    std::sort(keys.begin(), keys.end(), [&](const TksMemKey &a, const TksMemKey &b) {
        // Descending order swaps the operands for the key order and flips the sign for block
        // comparisons, yet ties still fall back to ascending Position, so equal values keep their
        // arrival order either way.
        if (!SameKey(a, b))
            return Descending ? KeyLess(b, a) : KeyLess(a, b);
        if (a.Exact && b.Exact)
            return a.Position < b.Position;
        const int c = sign
            * CompareBlocks(
                Field, FRecords[size_t(a.Position)], FRecords[size_t(b.Position)], CaseInsensitive);
        if (c != 0)
            return c < 0;
        return a.Position < b.Position; // equal values keep their order
    });
    return keys;
}

int TksMemData::CompareBlocks(
    const TField *Field, const uint8_t *A, const uint8_t *B, bool CaseInsensitive) const
{
    const int off = Field->RecordOffset();
    const bool fa = A[off] == 1, fb = B[off] == 1;
    // A null sorts before any set value and two nulls are equal: one set and one null gives 1 - 0
    // = 1.
    if (!fa || !fb)
        return int(fa) - int(fb);
    const uint8_t *pa = A + off + 1, *pb = B + off + 1;
    switch (Field->DataType()) {
    case ftString:
    case ftFixedChar:
        return CompareZ(pa, Field->DataSize(), pb, Field->DataSize(), CaseInsensitive);
    case ftWideString: {
        const QString *wa = WideAt(pa), *wb = WideAt(pb);
        const int c = QString::compare(wa ? *wa : QString(), wb ? *wb : QString(),
            CaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return Sign(c);
    }
    case ftSmallint:
    case ftWord:
    case ftInteger:
    case ftAutoInc:
    case ftDate:
    case ftTime:
    case ftLargeint:
        return Cmp(ReadInteger(Field->DataType(), pa), ReadInteger(Field->DataType(), pb));
    case ftBoolean:
        return Cmp(Read<quint16>(pa) != 0, Read<quint16>(pb) != 0);
    case ftFloat:
    case ftCurrency:
    case ftDateTime: {
        double a, b;
        std::memcpy(&a, pa, sizeof a);
        std::memcpy(&b, pb, sizeof b);
        // Files may hold NaN: it sorts after every number, so that the order stays total.
        if (std::isnan(a) || std::isnan(b))
            return int(std::isnan(a)) - int(std::isnan(b));
        return Cmp(a, b);
    }
    case ftBCD: {
        TBcd a, b;
        std::memcpy(&a, pa, sizeof a);
        std::memcpy(&b, pb, sizeof b);
        return BcdCompare(a, b);
    }
    default:
        // Types without a case compare equal, so SortedKeys keeps them in position order and
        // SortedPosition places a post after all of them.
        return 0;
    }
}

// [SECTION] Persistent image and indexes

TksMemPersistent::TksMemPersistent(TksMemData *AMemData)
    : QObject(AMemData)
    , FMemData(AMemData)
{ }

void TksMemPersistent::SaveData()
{
    // A closed dataset stores an empty image.
    FData = FMemData->Active() ? FMemData->SaveToBuffer() : QByteArray();
}

TksMemIndex::TksMemIndex(TCollection *ACollection)
    : TCollectionItem(ACollection)
{ }

void TksMemIndex::SetFieldName(const QString &Value)
{
    if (FFieldName == Value)
        return;
    FFieldName = Value;
    // A new field name drops the built keys; they are rebuilt on the next BinaryFind that uses
    // this index.
    FValid = false;
    FKeys = {};
    Changed(false);
}

TksMemIndexes::TksMemIndexes(TksMemData *AOwner)
    : TOwnedCollection<TksMemIndex>(AOwner)
{ }

TksMemIndex *TksMemIndexes::IndexOf(const QString &FieldName) const
{
    // Field names match without regard to case, and the first matching item wins.
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->FieldName().compare(FieldName, Qt::CaseInsensitive) == 0)
            return Items(i);
    return nullptr;
}

void TksMemIndexes::Invalidate()
{
    for (int i = 0; i < Count(); ++i) {
        // Dropping the keys as well as clearing FValid frees their memory at once.
        Items(i)->FValid = false;
        Items(i)->FKeys = {};
    }
}

void TksMemIndexes::Update(TCollectionItem *Item)
{
    // Any change to any item invalidates every index, whichever item changed.
    Invalidate();
}

// [SECTION] TksMemData: the record store

TksMemData::TksMemData(QObject *AOwner)
    : TDataSet(AOwner)
    , FIndexes(new TksMemIndexes(this))
    , FPersistent(new TksMemPersistent(this))
{
    // RecId is a hidden integer field. Because of its name, InternalOpen numbers it automatically,
    // provided it is a data field.
    FRecIdField = new TIntegerField(this);
    FRecIdField->SetFieldName(QStringLiteral("RecId"));
    FRecIdField->SetVisible(false);
    FRecIdField->SetDataSet(this);
    connect(this, &QObject::objectNameChanged, this, [this](const QString &name) {
        // The RecId field's component name follows the dataset's, so a dataset named "Data" owns
        // "DataRecId"; an empty name leaves it as it was.
        if (!name.isEmpty())
            FRecIdField->SetName(name + QStringLiteral("RecId"));
    });
}

TksMemData::~TksMemData()
{
    // Destroying runs before Close, so closing sees a dataset that is being torn down.
    Destroying();
    if (Active())
        Close();
}

void TksMemData::InternalOpen()
{
    // Every data field is checked before any record is freed, so an unsupported type throws while
    // the old records are still there.
    FAutoFill.clear();
    for (TField *f : FieldList()) {
        if (f->FieldKind() != fkData)
            continue;
        if (!IsSupportedType(f->DataType()))
            throw EDatabaseError(Format("Unsupported field type: %s", {f->FieldName()}));
        // Integer fields that are ftAutoInc, or whose name is "RecId" in any case, are numbered on
        // post, each counting up from 0.
        if (IsIntegerType(f->DataType())
            && (f->DataType() == ftAutoInc || f->FieldName().toUpper() == QLatin1String("RECID")))
            FAutoFill.push_back({f, 0});
    }
    FreeAllRecords();
    FNextBookmark = 1;
    FFiltering = bool(FOnFilterRecord);
    FSortFieldValid = false;
}

void TksMemData::InternalClose()
{
    FSortFieldValid = false;
    FreeAllRecords();
    FNextBookmark = 1;
}

void TksMemData::OpenCompleted()
{
    // The stored image loads on open only outside a persistent load and outside component loading;
    // Loaded covers the poLoad case.
    if (FPersistent->Option() == poActive && FPersistent->HasData() && !FInPersistentLoad && !IsLoading())
        LoadFromBuffer(FPersistent->Data());
}

void TksMemData::Loaded()
{
    TDataSet::Loaded();
    if (FPersistent->Option() == poLoad && Active() && FPersistent->HasData())
        LoadFromBuffer(FPersistent->Data());
}

void TksMemData::FreeAllRecords()
{
    // All five vectors and the search state are cleared together, so no stale filter position or
    // sort fence outlives the records.
    for (uint8_t *r : FRecords)
        FreeRecord(r);
    for (QList<QByteArray> *b : FBlobs)
        delete b;
    FRecords.clear();
    FBlobs.clear();
    FBookmarks.clear();
    FPass.clear();
    FFilterList.clear();
    InvalidateSearch();
}

int TksMemData::ViewCount() const
{
    return FFiltering ? int(FFilterList.size()) : int(FRecords.size());
}

uint8_t *TksMemData::ViewRecord(int Index) const
{
    return FRecords[size_t(Physical(Index))];
}

QList<QByteArray> *TksMemData::ViewBlobs(int Index) const
{
    return FBlobs[size_t(Physical(Index))];
}

qint32 TksMemData::ViewBookmark(int Index) const
{
    return FBookmarks[size_t(Physical(Index))];
}

int TksMemData::ViewIndexOf(int Position) const
{
    if (!FFiltering)
        return Position;
    // FFilterList is ascending because RebuildFilterList walks positions in order, so a binary
    // search finds the row; a position that fails the filter gives -1.
    const auto it = std::lower_bound(FFilterList.begin(), FFilterList.end(), Position);
    return it != FFilterList.end() && *it == Position ? int(it - FFilterList.begin()) : -1;
}

int TksMemData::IndexOfBookmark(qint32 Bookmark) const
{
    // A linear scan, since bookmarks are not kept in any order once records are sorted.
    const auto it = std::find(FBookmarks.begin(), FBookmarks.end(), Bookmark);
    return it == FBookmarks.end() ? -1 : ViewIndexOf(int(it - FBookmarks.begin()));
}

void TksMemData::StoreRecord(uint8_t *Block, QList<QByteArray> *Blobs, int Position, qint32 Bookmark)
{
    // The three vectors, and FPass when filtering, grow at the same position so that they stay
    // aligned. A new record counts as passing until it is tested.
    FRecords.insert(FRecords.begin() + Position, Block);
    FBlobs.insert(FBlobs.begin() + Position, Blobs);
    FBookmarks.insert(FBookmarks.begin() + Position, Bookmark);
    if (FFiltering)
        FPass.insert(FPass.begin() + Position, 1);
    FSortFencesValid = false;
}

void TksMemData::RemoveRecord(int Position, bool Free)
{
    // Free is false when a record only moves, as in InternalPost, so its block and blobs survive
    // the removal.
    if (Free) {
        FreeRecord(FRecords[size_t(Position)]);
        delete FBlobs[size_t(Position)];
    }
    FRecords.erase(FRecords.begin() + Position);
    FBlobs.erase(FBlobs.begin() + Position);
    FBookmarks.erase(FBookmarks.begin() + Position);
    if (FFiltering)
        FPass.erase(FPass.begin() + Position);
    FSortFencesValid = false;
}

void TksMemData::ApplyAutoFill(uint8_t *Block)
{
    // A set value above Max is kept and raises Max; a null or a value not above Max gets ++Max.
    // With Max 5, a record holding 3 gets 6, and one holding 9 keeps 9 and sets Max to 9.
    for (TAutoFill &a : FAutoFill) {
        const int off = a.Field->RecordOffset();
        const TFieldType t = a.Field->DataType();
        if (Block[off] == 1) {
            const qint64 v = ReadInteger(t, Block + off + 1);
            if (v > a.Max) {
                a.Max = v;
                continue;
            }
        }
        ++a.Max;
        WriteInteger(t, Block + off + 1, a.Max);
        Block[off] = 1;
    }
}

void TksMemData::RecordsChanged()
{
    InvalidateSearch();
}

void TksMemData::InvalidateSearch()
{
    FIndexes->Invalidate();
    FSortFencesValid = false;
    FSortFences = {};
}

int TksMemData::InternalPost(uint8_t *Block, QList<QByteArray> &&Blobs, bool Inserting, int Index)
{
    if (Inserting) {
        ApplyAutoFill(Block);
    } else {
        // An edit keeps the numbers the record has; only a cleared one is filled again.
        for (TAutoFill &a : FAutoFill) {
            const int off = a.Field->RecordOffset();
            if (Block[off] == 1) {
                a.Max = std::max(a.Max, ReadInteger(a.Field->DataType(), Block + off + 1));
            } else {
                ++a.Max;
                WriteInteger(a.Field->DataType(), Block + off + 1, a.Max);
                Block[off] = 1;
            }
        }
    }
    const bool anyBlob
        = std::any_of(Blobs.begin(), Blobs.end(), [](const QByteArray &b) { return !b.isEmpty(); });
    // The list is kept only when some blob has bytes; otherwise the record stores null and the
    // moved-from list is left behind.
    QList<QByteArray> *blobs = anyBlob ? new QList<QByteArray>(std::move(Blobs)) : nullptr;
    int position;
    if (Inserting) {
        const int n = ViewCount();
        // Without a filter, Index is clamped to 0..size. With one, a view row gives its position,
        // and any other index appends at the end.
        if (!FFiltering)
            position = std::clamp(Index, 0, int(FRecords.size()));
        else
            position = Index >= 0 && Index < n ? FFilterList[size_t(Index)] : int(FRecords.size());
        StoreRecord(Block, blobs, position, FNextBookmark++);
    } else {
        position = Physical(Index);
        // The store owns the posted block from here on, and the block it replaces is freed.
        FreeRecord(FRecords[size_t(position)]);
        delete FBlobs[size_t(position)];
        FRecords[size_t(position)] = Block;
        FBlobs[size_t(position)] = blobs;
    }
    if (SortField()) {
        // A sorted dataset moves the record to its place among its equals, keeping its bookmark.
        const int target = SortedPosition(position);
        if (target != position) {
            uint8_t *b = FRecords[size_t(position)];
            QList<QByteArray> *bl = FBlobs[size_t(position)];
            const qint32 bm = FBookmarks[size_t(position)];
            RemoveRecord(position, false);
            StoreRecord(b, bl, target, bm);
            position = target;
        }
    }
    RecordsChanged();
    if (FFiltering) {
        // Only this record is tested again; the others keep their flags.
        FPass[size_t(position)] = Passes(position) ? 1 : 0;
        RebuildFilterList();
    }
    // Returns the record's view row, or -1 when it fails the filter.
    return ViewIndexOf(position);
}

void TksMemData::InternalDelete(int Index)
{
    RemoveRecord(Physical(Index), true);
    RecordsChanged();
    if (FFiltering)
        RebuildFilterList();
}

// [SECTION] Sorting

TField *TksMemData::SortField() const
{
    // The result is cached until the name changes or the dataset opens or closes. It is null when
    // inactive, when no name is set, when no field has that name, or when the field cannot be
    // sorted.
    if (!Active())
        return nullptr;
    if (!FSortFieldValid) {
        TField *f = FSortedField.isEmpty() ? nullptr : FindField(FSortedField);
        FSortFieldCache = f && SortableField(f) ? f : nullptr;
        FSortFieldValid = true;
    }
    return FSortFieldCache;
}

bool TksMemData::SortableField(const TField *Field) const
{
    return Field->FieldKind() == fkData && !Field->IsBlob() && Field->RecordOffset() >= 0 && Active();
}

void TksMemData::SetSortedField(const QString &Value)
{
    // The new order is applied at once when the dataset is open; a closed dataset sorts when
    // records are posted.
    if (FSortedField == Value)
        return;
    FSortedField = Value;
    FSortFieldValid = false;
    InvalidateSearch();
    if (Active()) {
        CheckBrowseMode();
        ApplySort(true);
    }
}

void TksMemData::SetSortOptions(TksSortOptions Value)
{
    if (FSortOptions == Value)
        return;
    FSortOptions = Value;
    InvalidateSearch();
    if (Active()) {
        CheckBrowseMode();
        ApplySort(true);
    }
}

// Where the record at Position belongs among the others: after those that sort before it or
// equal it, so that a posted record lands next to its equals in arrival order.
int TksMemData::SortedPosition(int Position) const
{
    // Upper bound over the other records. With the others ordered 1, 3, 3, 5 and a new 3, lo ends
    // at 3, so the record lands after both 3s.
    const TField *f = SortField();
    const bool ci = FSortOptions.testFlag(soCaseInsensitive);
    const int sign = FSortOptions.testFlag(soDesc) ? -1 : 1;
    const uint8_t *b = FRecords[size_t(Position)];
    // Binary search over the list without Position.
    int lo = 0, hi = int(FRecords.size()) - 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        // Indices at or past Position skip over the record itself, and hi starts at size - 1, so
        // the answer is a valid index once the record is removed.
        const int real = mid < Position ? mid : mid + 1;
        if (sign * CompareBlocks(f, FRecords[size_t(real)], b, ci) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// The list keeps its blocks and the values move between them: block i receives the value of
// block Order[i]. Blocks are mostly allocated in list order (a load, appends), so records
// next to each other in the new order then lie next to each other in memory, and walks over
// the sorted records (a filter, a save, a grid) read memory in sequence instead of jumping
// to a random place for every record.
void TksMemData::MoveValuesInto(const std::vector<int> &Order)
{
    // The pointers in FRecords stay where they are; afterwards block i holds what was sorted i-th,
    // and ApplySort permutes blobs and bookmarks to match.
    const size_t n = Order.size();
    const size_t size = size_t(RecordSize());
    if (size == 0)
        return;
    // The moves follow the cycles of the permutation; listing the blocks first lets the
    // copies fetch them a few moves ahead.
    std::vector<uint8_t *> moves;
    // Each cycle has at least two blocks and adds one null, so the list holds at most n + n/2
    // entries.
    moves.reserve(n + n / 2);
    {
        std::vector<bool> placed(n);
        for (size_t start = 0; start < n; ++start) {
            // Blocks already in a cycle, and fixed points, need no move.
            if (placed[start] || size_t(Order[start]) == start)
                continue;
            // A cycle: start, Order[start], ... back to start; a null closes it.
            for (size_t j = start; !placed[j]; j = size_t(Order[j])) {
                placed[j] = true;
                moves.push_back(FRecords[j]);
            }
            moves.push_back(nullptr);
        }
    }
    std::vector<uint8_t> saved(size);
    constexpr size_t ahead = 8;
    bool opening = true;
    for (size_t m = 0; m < moves.size(); ++m) {
        if (m + ahead < moves.size() && moves[m + ahead])
            PrefetchBlock(moves[m + ahead], int(size));
        uint8_t *to = moves[m];
        if (!to) {
            opening = true;
            continue;
        }
        if (opening) {
            std::memcpy(saved.data(), to, size);
            opening = false;
        }
        // Each block takes the next block's value; the last block of a cycle takes the first
        // block's saved bytes. For Order [2,0,1] the moves are B0, B2, B1, null: B0 gets B2, B2
        // gets B1, and B1 gets the saved B0.
        const uint8_t *from = moves[m + 1] ? moves[m + 1] : saved.data();
        std::memcpy(to, from, size);
    }
}

void TksMemData::ApplySort(bool KeepCursor)
{
    const TField *f = SortField();
    if (!f || FRecords.size() < 2)
        return;
    // Bookmarks start at 1, so 0 means there is no current record.
    const qint32 current = CurrentIndex() >= 0 ? ViewBookmark(CurrentIndex()) : 0;
    const size_t n = FRecords.size();
    std::vector<int> order(n);
    {
        // The keys go out of scope before the values move, so only the order survives.
        const std::vector<TksMemKey> keys
            = SortedKeys(f, FSortOptions.testFlag(soCaseInsensitive), FSortOptions.testFlag(soDesc));
        for (size_t i = 0; i < n; ++i)
            order[i] = keys[i].Position;
    }
    MoveValuesInto(order);
    std::vector<QList<QByteArray> *> blobs(n);
    std::vector<qint32> bookmarks(n);
    for (size_t i = 0; i < n; ++i) {
        blobs[i] = FBlobs[size_t(order[i])];
        bookmarks[i] = FBookmarks[size_t(order[i])];
    }
    FBlobs.swap(blobs);
    FBookmarks.swap(bookmarks);
    RecordsChanged();
    // Positions have changed, so the filter flags are rebuilt from scratch.
    ReapplyFilter();
    if (KeepCursor) {
        const int index = current ? IndexOfBookmark(current) : 0;
        // The cursor returns to the same record, or to the first row if that record is gone.
        Resync(index >= 0 ? index : 0);
        DataEvent(deDataSetChange);
    }
}

// [SECTION] Filtering

void TksMemData::SetOnFilterRecord(TFilterRecordEvent Value)
{
    FOnFilterRecord = std::move(Value);
    // Assigning the handler also refilters an open dataset.
    UpdateFilter();
}

bool TksMemData::Passes(int Position)
{
    // With no handler every record passes.
    if (!FOnFilterRecord)
        return true;
    QList<QByteArray> none;
    QList<QByteArray> *blobs = FBlobs[size_t(Position)];
    // Field reads go to this block while the handler runs; a null blob list is replaced by an
    // empty one, and the block is released even when the handler throws.
    SetDirectBlock(FRecords[size_t(Position)], blobs ? blobs : &none);
    bool accept = true;
    try {
        FOnFilterRecord(this, accept);
    } catch (...) {
        SetDirectBlock(nullptr, nullptr);
        throw;
    }
    SetDirectBlock(nullptr, nullptr);
    return accept;
}

void TksMemData::RebuildFilterList()
{
    FFilterList.clear();
    for (size_t i = 0; i < FPass.size(); ++i)
        if (FPass[i])
            FFilterList.push_back(int(i));
}

void TksMemData::ReapplyFilter()
{
    // The filter is on exactly when a handler is set.
    FFiltering = bool(FOnFilterRecord);
    FPass.clear();
    FFilterList.clear();
    if (!FFiltering)
        return;
    const size_t n = FRecords.size();
    FPass.resize(n);
    // The handler sees the records in order, but their blocks may lie anywhere in memory
    // (records posted into a sorted list, a list sorted while the blocks were out of
    // order). Fetching the part of the block the handler has read so far, a few records
    // ahead, hides most of the wait for each; fetching whole blocks would cost more than
    // it saves.
    constexpr size_t ahead = 8;
    struct TTracking
    {
        TksMemData *Data;
        // Tracking is switched off on every way out, exceptions included.
        ~TTracking() { Data->TrackReads(false); }
    } tracking {this};
    TrackReads(true);
    int offset = 0, size = 0;
    for (size_t i = 0; i < n; ++i) {
        // ReadSpan gives the bytes the handler has read so far, so prefetching starts only after
        // the first record has been read.
        if (i + ahead < n && ReadSpan(offset, size))
            PrefetchBlock(FRecords[i + ahead] + offset, size);
        FPass[i] = Passes(int(i)) ? 1 : 0;
    }
    RebuildFilterList();
}

void TksMemData::UpdateFilter()
{
    if (!Active()) {
        FFiltering = bool(FOnFilterRecord);
        return;
    }
    CheckBrowseMode();
    const qint32 current = CurrentIndex() >= 0 ? ViewBookmark(CurrentIndex()) : 0;
    ReapplyFilter();
    const int index = current ? IndexOfBookmark(current) : -1;
    // The cursor stays on its record when that record still passes, and otherwise goes to row 0.
    Resync(index >= 0 ? index : 0);
    DataEvent(deDataSetChange);
}

// [SECTION] Locate and Lookup

bool TksMemData::MakeSearchKey(TField *Field, const QVariant &Value, TLocateOptions Options, TSearchKey &Key)
{
    // Turns a value into a key for one field, with its order key in Prefix. Returns false when the
    // value cannot be written into a block or becomes null, and BinaryFind then reports no match.
    Key.Field = Field;
    Key.CaseInsensitive = Options.testFlag(loCaseInsensitive);
    Key.Partial = Options.testFlag(loPartialKey);
    Key.Prefix = {};
    Key.Prefix.Rank = 1;
    switch (Field->DataType()) {
    case ftString:
    case ftFixedChar:
        // The text is converted to 8-bit form, the same form the string slots hold, and its own
        // length bounds the key.
        Key.Text = Value.toString().toLatin1();
        StringKey(Key.Prefix, reinterpret_cast<const uint8_t *>(Key.Text.constData()), int(Key.Text.size()),
            Key.CaseInsensitive);
        // A partial key matches values that merely start with it: only the records can tell.
        if (Key.Partial)
            Key.Prefix.Exact = false;
        return true;
    case ftWideString:
        Key.WideText = Value.toString();
        // The Prefix carries only Rank 1, like the keys of wide string records, so every
        // comparison goes to the records.
        Key.Prefix.Exact = false;
        return true;
    default:
        break;
    }
    // Partial keys apply only to text; for other types the value is set through the field into a
    // scratch block shaped like a record.
    Key.Partial = false;
    Key.Block.assign(size_t(std::max(RecordSize(), 1)), 0);
    SetDirectBlock(Key.Block.data(), nullptr);
    SetWritingDirect(true);
    bool ok = true;
    try {
        Field->SetValue(Value);
    } catch (const Exception &) {
        ok = false;
    }
    SetWritingDirect(false);
    SetDirectBlock(nullptr, nullptr);
    if (!ok || Key.Block[size_t(Field->RecordOffset())] != 1)
        return false;
    Key.Prefix
        = OrderKey(Field->DataType(), Key.Block.data() + Field->RecordOffset(), Field->DataSize(), false);
    return true;
}

int TksMemData::CompareToKey(const uint8_t *Block, const TSearchKey &Key) const
{
    const TField *f = Key.Field;
    const int off = f->RecordOffset();
    switch (f->DataType()) {
    case ftString:
    case ftFixedChar: {
        // A null value sorts before any key.
        if (Block[off] != 1)
            return -1;
        const auto *key = reinterpret_cast<const uint8_t *>(Key.Text.constData());
        if (Key.Partial)
            return ComparePrefix(
                Block + off + 1, f->DataSize(), key, int(Key.Text.size()), Key.CaseInsensitive);
        return CompareZ(Block + off + 1, f->DataSize(), key, int(Key.Text.size()), Key.CaseInsensitive);
    }
    case ftWideString: {
        if (Block[off] != 1)
            return -1;
        const QString *w = WideAt(Block + off + 1);
        QString s = w ? *w : QString();
        // A partial key compares against the first characters only, as many as the key has.
        if (Key.Partial)
            s.truncate(Key.WideText.size());
        return Sign(
            QString::compare(s, Key.WideText, Key.CaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive));
    }
    default:
        // The scratch block has the value at the field's offset, so it compares like a record.
        return CompareBlocks(f, Block, Key.Block.data(), false);
    }
}

namespace {
// Records from one sort fence to the next. The fences of a million records then fit in the
// processor's second-level cache, and the 31 records past them are fetched together.
constexpr int SortFenceStep = 32;
} // namespace

// Returns the first position whose value is not before the key, in the sort's direction. Every
// 32nd record's key acts as a fence, and the fences are rebuilt after any store, removal or
// invalidation.
int TksMemData::SortedLowerBound(const TField *Field, const TSearchKey &Key)
{
    const bool ci = FSortOptions.testFlag(soCaseInsensitive);
    const bool descending = FSortOptions.testFlag(soDesc);
    const int n = int(FRecords.size());
    const int off = Field->RecordOffset();
    if (!FSortFencesValid) {
        FSortFences.clear();
        FSortFences.reserve(size_t(n / SortFenceStep + 1));
        for (int i = 0; i < n; i += SortFenceStep) {
            FSortFences.push_back(
                OrderKey(Field->DataType(), FRecords[size_t(i)] + off, Field->DataSize(), ci));
            FSortFences.back().Position = i;
        }
        FSortFencesValid = true;
    }
    const int sign = descending ? -1 : 1;
    const TksMemKey &probe = Key.Prefix;
    // A fence is before the key when its record sorts before the key. The record is read only when
    // the keys tie, or when a descending search on a partial key meets a greater key.
    const auto before = [&](const TksMemKey &e) {
        if (!SameKey(e, probe)) {
            if (!descending)
                return KeyLess(e, probe);
            if (KeyLess(e, probe))
                return false;
            // Descending, a greater value comes before the key unless a partial key
            // matches it: only the record can tell.
            if (!Key.Partial)
                return true;
        } else if (e.Exact && probe.Exact) {
            return false;
        }
        return sign * CompareToKey(FRecords[size_t(e.Position)], Key) < 0;
    };
    // The first fence not before the key; the answer lies after the fence before it.
    int lo = 0, hi = int(FSortFences.size());
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (before(FSortFences[size_t(mid)]))
            lo = mid + 1;
        else
            hi = mid;
    }
    const int fence = lo;
    // With 100 records the fences sit at 0, 32, 64 and 96; if the first fence not before the key
    // is the one at 64, only records 33 to 64 are searched. The fence at 64 is kept in range
    // because it may be the answer.
    lo = fence == 0 ? 0 : FSortFences[size_t(fence - 1)].Position + 1;
    hi = fence < int(FSortFences.size()) ? FSortFences[size_t(fence)].Position : n;
    // The few records left are read together rather than one after another.
    const int slot = std::min(Field->DataSize() + 1, RecordSize() - off);
    for (int i = lo; i < hi; ++i)
        PrefetchBlock(FRecords[size_t(i)] + off, slot);
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (sign * CompareToKey(FRecords[size_t(mid)], Key) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Returns a position, -1 when no record matches, or -2 when a binary search cannot be used and the
// caller must scan. It needs a single key field, no filter (so positions equal view rows), a
// non-null value, and either the sort field or a named index.
int TksMemData::BinaryFind(const QString &KeyFields, const QVariant &KeyValues, TLocateOptions Options)
{
    const QList<TField *> keys = GetFieldList(KeyFields);
    if (keys.size() != 1 || FFiltering || !KeyValues.isValid() || KeyValues.isNull())
        return -2;
    TField *f = keys.first();
    if (!SortableField(f))
        return -2;
    const bool isText
        = f->DataType() == ftString || f->DataType() == ftWideString || f->DataType() == ftFixedChar;
    const bool sortCi = FSortOptions.testFlag(soCaseInsensitive);
    // Text keys must fold case as the sort does, or the order the search relies on would differ.
    if (isText && Options.testFlag(loCaseInsensitive) != sortCi)
        return -2;
    TksMemIndex *index = nullptr;
    const bool sorted = SortField() == f;
    if (!sorted) {
        index = FIndexes->IndexOf(f->FieldName());
        if (!index)
            return -2;
    }
    TSearchKey key;
    if (!MakeSearchKey(f, KeyValues, Options, key))
        return -1;
    // Non-text keys never fold case.
    if (!isText)
        key.CaseInsensitive = false;
    const int n = int(FRecords.size());
    if (sorted) {
        const int lo = SortedLowerBound(f, key);
        // The lower bound is the first of any equal values, matching the first hit of a scan.
        return lo < n && CompareToKey(FRecords[size_t(lo)], key) == 0 ? lo : -1;
    }
    // Index keys are built ascending, with the sort's case option, and only when they are missing
    // or were built with the other option.
    if (!index->FValid || index->FCaseInsensitive != sortCi) {
        index->FKeys = SortedKeys(f, sortCi, false);
        index->FValid = true;
        index->FCaseInsensitive = sortCi;
    }
    // The search runs on the index's keys; a record is read only where keys tie without
    // telling the values apart, and at most once at the end.
    const std::vector<TksMemKey> &entries = index->FKeys;
    const TksMemKey &probe = key.Prefix;
    const auto before = [&](const TksMemKey &e) {
        if (!SameKey(e, probe))
            return KeyLess(e, probe);
        if (e.Exact && probe.Exact)
            return false;
        return CompareToKey(FRecords[size_t(e.Position)], key) < 0;
    };
    int lo = 0, hi = n;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (before(entries[size_t(mid)]))
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo >= n)
        return -1;
    const TksMemKey &e = entries[size_t(lo)];
    // Equal exact keys are equal values, so no record is read.
    if (SameKey(e, probe) && e.Exact && probe.Exact)
        return e.Position;
    // Different keys mean different values, but a partial key matches longer values.
    if (!SameKey(e, probe) && !key.Partial)
        return -1;
    return CompareToKey(FRecords[size_t(e.Position)], key) == 0 ? e.Position : -1;
}

int TksMemData::ScanFind(const QString &KeyFields, const QVariant &KeyValues, TLocateOptions Options)
{
    const QList<TField *> keys = GetFieldList(KeyFields);
    // Several key fields take their values from KeyValues as a list.
    const QVariantList values = keys.size() == 1 ? QVariantList {KeyValues} : KeyValues.toList();
    const int n = ViewCount();
    int found = -1;
    // Rows are tested in view order, and the first match wins.
    WithReadRecord(this, -1, [&] {
        for (int i = 0; i < n; ++i) {
            SetReadRecord(i);
            if (MatchRecord(keys, values, Options)) {
                found = i;
                break;
            }
        }
    });
    return found;
}

bool TksMemData::Locate(const QString &KeyFields, const QVariant &KeyValues, TLocateOptions Options)
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    CheckBrowseMode();
    int found = BinaryFind(KeyFields, KeyValues, Options);
    // -2 from BinaryFind falls back to a scan; -1 means no record matched.
    if (found == -2)
        found = ScanFind(KeyFields, KeyValues, Options);
    if (found < 0)
        return false;
    CursorTo(found);
    return true;
}

QVariant TksMemData::Lookup(const QString &KeyFields, const QVariant &KeyValues, const QString &ResultFields)
{
    const QList<TField *> results = GetFieldList(ResultFields);
    int found = -1;
    if (Active()) {
        // Lookup searches without locate options, so it is case-sensitive and whole-value.
        found = BinaryFind(KeyFields, KeyValues, {});
        if (found == -2)
            found = ScanFind(KeyFields, KeyValues, {});
    } else {
        GetFieldList(KeyFields);
    }
    // When nothing is found, text and memo results give an empty string and every other type gives
    // false; the type comes from the first result field only.
    if (found < 0) {
        const TFieldType t = results.first()->DataType();
        if (t == ftString || t == ftWideString || t == ftFixedChar || t == ftMemo)
            return QString();
        return false;
    }
    QVariant r;
    WithReadRecord(this, found, [&] {
        if (results.size() == 1) {
            r = results.first()->Value();
        } else {
            QVariantList list;
            for (const TField *f : results)
                list.append(f->Value());
            r = list;
        }
    });
    return r;
}

// [SECTION] Registration

void RegisterMemDataClasses()
{
    // Each field class the store supports is registered here, together with the dataset and
    // TDataSource.
    RegisterComponentClass<TksMemData>();
    RegisterComponentClass<TDataSource>();
    RegisterComponentClass<TStringField>();
    RegisterComponentClass<TWideStringField>();
    RegisterComponentClass<TSmallintField>();
    RegisterComponentClass<TIntegerField>();
    RegisterComponentClass<TWordField>();
    RegisterComponentClass<TAutoIncField>();
    RegisterComponentClass<TLargeintField>();
    RegisterComponentClass<TBooleanField>();
    RegisterComponentClass<TFloatField>();
    RegisterComponentClass<TCurrencyField>();
    RegisterComponentClass<TBCDField>();
    RegisterComponentClass<TDateField>();
    RegisterComponentClass<TTimeField>();
    RegisterComponentClass<TDateTimeField>();
    RegisterComponentClass<TBlobField>();
    RegisterComponentClass<TMemoField>();
    RegisterComponentClass<TGraphicField>();
}
