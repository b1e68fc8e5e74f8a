#pragma once
// TksMemData: a dataset that keeps all its records in memory, sorts them on one field,
// searches them through per-field indexes, filters them through an event, and loads them
// from its own binary file layout (and writes it) or a tab-delimited text form.

#include "platform/Collection.h"
#include "platform/data/DB.h"

#include <QIODevice>
#include <memory>
#include <vector>

class TksMemData;

// The first 16 bytes of a value in an order-preserving form, with its record position: sorts
// and indexes compare these in one small array instead of following a pointer to a record
// block for every comparison. Where two keys differ they order their values as the record
// comparison does; equal keys decide nothing unless both are Exact (the key holds the whole
// value).
struct TksMemKey
{
    quint64 High = 0, Low = 0;
    qint32 Position = 0;
    quint8 Rank = 0; // 0 for null, which sorts first
    bool Exact = true;
};

namespace MemDataTypes {
Q_NAMESPACE
enum TksMemPersistentOption { poNone, poActive, poLoad };
Q_ENUM_NS(TksMemPersistentOption)
enum TksSortOption { soDesc = 1, soCaseInsensitive = 2 };
Q_DECLARE_FLAGS(TksSortOptions, TksSortOption)
Q_FLAG_NS(TksSortOptions)
} // namespace MemDataTypes

using namespace MemDataTypes;
Q_DECLARE_OPERATORS_FOR_FLAGS(MemDataTypes::TksSortOptions)

// The binary image a dataset keeps in its form definition ("Data"), loaded when the dataset
// opens (poActive) or when it finishes loading while active (poLoad).
class TksMemPersistent : public QObject
{
    Q_OBJECT
    Q_PROPERTY(MemDataTypes::TksMemPersistentOption Option READ Option WRITE SetOption)
    Q_PROPERTY(QByteArray Data READ Data WRITE SetData)

public:
    explicit TksMemPersistent(TksMemData *AMemData);
    TksMemPersistentOption Option() const { return FOption; }
    void SetOption(TksMemPersistentOption Value) { FOption = Value; }
    QByteArray Data() const { return FData; }
    void SetData(const QByteArray &Value) { FData = Value; }
    bool HasData() const { return !FData.isEmpty(); }
    // Captures the dataset's records in the binary layout.
    void SaveData();

private:
    TksMemData *FMemData;
    TksMemPersistentOption FOption = poActive;
    QByteArray FData;
};

class TksMemIndex : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString FieldName READ FieldName WRITE SetFieldName)

public:
    Q_INVOKABLE explicit TksMemIndex(TCollection *ACollection = nullptr);
    QString FieldName() const { return FFieldName; }
    void SetFieldName(const QString &Value);

private:
    friend class TksMemData;
    friend class TksMemIndexes;
    QString FFieldName;
    // The records' keys ordered by the field's values; rebuilt on demand after changes.
    std::vector<TksMemKey> FKeys;
    bool FValid = false;
    bool FCaseInsensitive = false;
};

class TksMemIndexes : public TOwnedCollection<TksMemIndex>
{
public:
    explicit TksMemIndexes(TksMemData *AOwner);
    TksMemIndex *IndexOf(const QString &FieldName) const;
    void Invalidate();

protected:
    void Update(TCollectionItem *Item) override;
};

class TksMemData : public TDataSet
{
    Q_OBJECT
    Q_PROPERTY(TCollection *Indexes READ IndexesCollection)
    Q_PROPERTY(TksMemPersistent *Persistent READ Persistent)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(MemDataTypes::TksSortOptions SortOptions READ SortOptions WRITE SetSortOptions)
    Q_PROPERTY(QString SortedField READ SortedField WRITE SetSortedField)

public:
    Q_INVOKABLE explicit TksMemData(QObject *AOwner = nullptr);
    ~TksMemData() override;

    TksMemIndexes *Indexes() const { return FIndexes; }
    TCollection *IndexesCollection() const { return FIndexes; }
    TksMemPersistent *Persistent() const { return FPersistent; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    TksSortOptions SortOptions() const { return FSortOptions; }
    void SetSortOptions(TksSortOptions Value);
    QString SortedField() const { return FSortedField; }
    void SetSortedField(const QString &Value);
    // The hidden integer field "RecId" created with the dataset.
    TField *RecIdField() const { return FRecIdField; }

    bool CanModify() const override { return !FReadOnly; }

    // Assigning the handler re-runs the filter; UpdateFilter() re-runs it after the
    // conditions the handler looks at have changed.
    const TFilterRecordEvent &OnFilterRecord() const { return FOnFilterRecord; }
    void SetOnFilterRecord(TFilterRecordEvent Value);
    void UpdateFilter();
    bool Filtering() const { return FFiltering; }

    bool Locate(const QString &KeyFields, const QVariant &KeyValues, TLocateOptions Options) override;
    // Not found: "" for a string result field, false otherwise.
    QVariant Lookup(
        const QString &KeyFields, const QVariant &KeyValues, const QString &ResultFields) override;

    // The binary layout. A file that cannot be read loads nothing and says nothing.
    void LoadFromBinaryFile(const QString &FileName);
    void LoadFromStream(QIODevice &Stream);
    void LoadFromBuffer(const QByteArray &Data);
    // Writes the records (all of them, whatever the filter) in the binary layout; the file
    // is replaced atomically, so a failed save leaves the old one as it was.
    void SaveToBinaryFile(const QString &FileName);
    void SaveToStream(QIODevice &Stream);
    QByteArray SaveToBuffer();

    // The tab-delimited text form; values are edit texts. A tab, a line break or a
    // backslash inside a value is written as \t, \n, \r or \\ so that it reads back.
    void LoadFromTextFile(const QString &FileName);
    // The same from text already in memory (UTF-8).
    void LoadFromText(const QByteArray &Text);
    void SaveToTextFile(const QString &FileName);

    // Physical records, whatever the filter.
    int StoredRecordCount() const { return int(FRecords.size()); }

protected:
    void InternalOpen() override;
    void InternalClose() override;
    void OpenCompleted() override;
    int ViewCount() const override;
    uint8_t *ViewRecord(int Index) const override;
    QList<QByteArray> *ViewBlobs(int Index) const override;
    qint32 ViewBookmark(int Index) const override;
    int IndexOfBookmark(qint32 Bookmark) const override;
    int InternalPost(uint8_t *Block, QList<QByteArray> &&Blobs, bool Inserting, int Index) override;
    void InternalDelete(int Index) override;
    void Loaded() override;

private:
    struct TAutoFill
    {
        TField *Field;
        qint64 Max;
    };
    // A key converted once for comparing against record blocks.
    struct TSearchKey
    {
        TField *Field = nullptr;
        QByteArray Text; // string kinds, in the block's 8-bit form, case-folded if asked
        QString WideText; // wide strings
        std::vector<uint8_t> Block; // other kinds: a record block holding the key
        bool CaseInsensitive = false;
        bool Partial = false;
        // The key's value in the form of the index keys.
        TksMemKey Prefix;
    };

    int Physical(int ViewIndex) const { return FFiltering ? FFilterList[size_t(ViewIndex)] : ViewIndex; }
    int ViewIndexOf(int Physical) const;
    void StoreRecord(uint8_t *Block, QList<QByteArray> *Blobs, int Position, qint32 Bookmark);
    void RemoveRecord(int Position, bool Free);
    void FreeAllRecords();
    void ApplyAutoFill(uint8_t *Block);
    void ApplySort(bool KeepCursor);
    void MoveValuesInto(const std::vector<int> &Order);
    int SortedPosition(int Position) const;
    TField *SortField() const;
    bool Passes(int Position);
    void RebuildFilterList();
    void ReapplyFilter();
    void RecordsChanged();
    bool SortableField(const TField *Field) const;
    std::vector<TksMemKey> SortedKeys(const TField *Field, bool CaseInsensitive, bool Descending) const;
    int CompareBlocks(const TField *Field, const uint8_t *A, const uint8_t *B, bool CaseInsensitive) const;
    bool MakeSearchKey(TField *Field, const QVariant &Value, TLocateOptions Options, TSearchKey &Key);
    int CompareToKey(const uint8_t *Block, const TSearchKey &Key) const;
    // The view index of the first sorted record not ordered before Key, by the fences.
    int SortedLowerBound(const TField *Field, const TSearchKey &Key);
    void InvalidateSearch();
    // The view index of the first record equal to Key by binary search, -2 when the search
    // cannot use the sort or an index, -1 when nothing matches.
    int BinaryFind(const QString &KeyFields, const QVariant &KeyValues, TLocateOptions Options);
    int ScanFind(const QString &KeyFields, const QVariant &KeyValues, TLocateOptions Options);
    void LoadBinary(const char *Data, qint64 Size);

    TksMemIndexes *FIndexes;
    TksMemPersistent *FPersistent;
    TField *FRecIdField;
    bool FReadOnly = false;
    TksSortOptions FSortOptions;
    QString FSortedField;
    TFilterRecordEvent FOnFilterRecord;
    bool FFiltering = false;
    bool FInPersistentLoad = false;
    mutable TField *FSortFieldCache = nullptr;
    mutable bool FSortFieldValid = false;

    std::vector<uint8_t *> FRecords;
    std::vector<QList<QByteArray> *> FBlobs;
    std::vector<qint32> FBookmarks;
    // While the records are sorted: the keys of every SortFenceStep-th record, built by the
    // first Locate after a change, so that a search reads only the records between two fences.
    std::vector<TksMemKey> FSortFences;
    bool FSortFencesValid = false;
    std::vector<uint8_t> FPass;
    std::vector<int> FFilterList;
    qint32 FNextBookmark = 1;
    std::vector<TAutoFill> FAutoFill;
};

// The classes of the data layer and the memory dataset, by name, for form definitions.
void RegisterMemDataClasses();
