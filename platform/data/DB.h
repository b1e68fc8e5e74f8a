#pragma once
// [SECTION] The data-access layer: fields, datasets, data sources and data links.
//
// A dataset keeps its records as byte blocks: per stored field one flag byte (1 = has a
// value) and the field's DataSize() bytes, in field order. Wide strings sit outside the
// block behind a pointer the block owns; blobs sit in a list of byte arrays per record.
// The dataset reads fields from its "active" block: the edit buffer while editing or
// inserting, otherwise the record the cursor (or a data link's window) points at.
//
// State table of a dataset:
//   dsInactive --Open--> dsBrowse --Edit--> dsEdit   --Post/Cancel--> dsBrowse
//                        dsBrowse --Insert/Append--> dsInsert --Post/Cancel--> dsBrowse
//   any --Close--> dsInactive (an edit in progress is cancelled)

#include "platform/Alignment.h"
#include "platform/Component.h"
#include "platform/Events.h"
#include "platform/Exceptions.h"
#include "platform/data/Bcd.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;

CORVANE_DECLARE_EXCEPTION(EDatabaseError, Exception)

namespace Data {
Q_NAMESPACE
enum TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftParadoxOle,
    ftDBaseOle,
    ftTypedBinary,
    ftFixedChar,
    ftWideString,
    ftLargeint,
    ftVariant,
};
Q_ENUM_NS(TFieldType)
enum TFieldKind { fkData, fkCalculated, fkLookup };
Q_ENUM_NS(TFieldKind)
enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields, dsFilter };
Q_ENUM_NS(TDataSetState)
enum TDataEvent {
    deFieldChange,
    deRecordChange,
    deDataSetChange,
    deDataSetScroll,
    deLayoutChange,
    deUpdateRecord,
    deUpdateState,
    deCheckBrowseMode,
};
Q_ENUM_NS(TDataEvent)
enum TDataAction { daFail, daAbort, daRetry };
Q_ENUM_NS(TDataAction)
enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
Q_ENUM_NS(TLocateOption)
} // namespace Data

using namespace Data;
Q_DECLARE_FLAGS(TLocateOptions, TLocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TLocateOptions)

class TDataSet;
class TDataSource;
class TDataLink;

using TBookmark = QByteArray;
using TDataSetNotifyEvent = std::function<void(TDataSet *DataSet)>;
using TDataSetErrorEvent = std::function<void(TDataSet *DataSet, const Exception &E, TDataAction &Action)>;
using TFilterRecordEvent = std::function<void(TDataSet *DataSet, bool &Accept)>;

// Kinds a record block can hold, and how many bytes a value of the kind takes there.
bool IsBlobType(TFieldType Type);
// Bytes of a value in a record block; strings: Size + 1 (the terminating zero).
int FieldDataSize(TFieldType Type, int Size);

// Dates and times in record blocks: days since 1 January 0001 plus one, milliseconds since
// midnight, and milliseconds since the start of day "one" for date-times.
qint32 DateToDays(const QDate &Date);
QDate DaysToDate(qint32 Days);
double DateTimeToMSecs(const QDateTime &Value);
QDateTime MSecsToDateTime(double MSecs);

// [SECTION] Fields

class TField : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString FieldName READ FieldName WRITE SetFieldName)
    Q_PROPERTY(TDataSet *DataSet READ DataSet WRITE SetDataSet)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(Data::TFieldKind FieldKind READ FieldKind WRITE SetFieldKind)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool Required READ Required WRITE SetRequired)
    Q_PROPERTY(QString DisplayLabel READ DisplayLabel WRITE SetDisplayLabel)
    Q_PROPERTY(int DisplayWidth READ DisplayWidth WRITE SetDisplayWidth)
    Q_PROPERTY(ksPlatform::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(TDataSet *LookupDataSet READ LookupDataSet WRITE SetLookupDataSet)
    Q_PROPERTY(QString LookupKeyFields READ LookupKeyFields WRITE SetLookupKeyFields)
    Q_PROPERTY(QString LookupResultField READ LookupResultField WRITE SetLookupResultField)
    Q_PROPERTY(QString KeyFields READ KeyFields WRITE SetKeyFields)

public:
    TField(QObject *AOwner, TFieldType AType);
    ~TField() override;

    QString FieldName() const { return FFieldName; }
    void SetFieldName(const QString &Value);
    TDataSet *DataSet() const { return FDataSet; }
    // Adds the field to the dataset's field list (removing it from the previous one);
    // raises while the dataset is open.
    void SetDataSet(TDataSet *Value);
    TFieldType DataType() const { return FDataType; }
    int Size() const { return FSize; }
    void SetSize(int Value);
    // Bytes of the value in a record block (0 for blobs, pointer size for wide strings).
    int DataSize() const;
    TFieldKind FieldKind() const { return FFieldKind; }
    void SetFieldKind(TFieldKind Value);
    bool Calculated() const { return FFieldKind == fkCalculated; }
    bool Lookup() const { return FFieldKind == fkLookup; }
    bool IsBlob() const { return IsBlobType(FDataType); }
    // 1-based position among the dataset's fields, 0 without a dataset.
    int FieldNo() const;
    int Index() const;
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    bool Required() const { return FRequired; }
    void SetRequired(bool Value) { FRequired = Value; }
    QString DisplayLabel() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
    void SetDisplayLabel(const QString &Value);
    QString DisplayName() const { return DisplayLabel(); }
    int DisplayWidth() const;
    void SetDisplayWidth(int Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TDataSet *LookupDataSet() const { return FLookupDataSet; }
    void SetLookupDataSet(TDataSet *Value);
    QString LookupKeyFields() const { return FLookupKeyFields; }
    void SetLookupKeyFields(const QString &Value) { FLookupKeyFields = Value; }
    QString LookupResultField() const { return FLookupResultField; }
    void SetLookupResultField(const QString &Value) { FLookupResultField = Value; }
    QString KeyFields() const { return FKeyFields; }
    void SetKeyFields(const QString &Value) { FKeyFields = Value; }
    bool CanModify() const;

    // Values. Reading a null gives the kind's empty value (0, "", false, an invalid date);
    // writing needs the dataset in edit or insert state (or computing calculated fields).
    bool IsNull() const;
    void Clear();
    QVariant Value() const;
    void SetValue(const QVariant &Value);
    QVariant AsVariant() const { return Value(); }
    void SetAsVariant(const QVariant &Value) { SetValue(Value); }
    QString AsString() const;
    void SetAsString(const QString &Value);
    qint64 AsLargeInt() const;
    int AsInteger() const { return int(AsLargeInt()); }
    void SetAsInteger(qint64 Value);
    double AsFloat() const;
    void SetAsFloat(double Value);
    bool AsBoolean() const;
    void SetAsBoolean(bool Value);
    QDateTime AsDateTime() const;
    void SetAsDateTime(const QDateTime &Value);
    TBcd AsBCD() const;
    void SetAsBCD(const TBcd &Value);
    QByteArray AsBytes() const;
    // An 8-bit string value as the record holds it, without copying: valid until the
    // record or the value changes. Empty for null and for other kinds.
    QByteArrayView AsRawString() const;
    void SetAsBytes(const QByteArray &Value);
    // The text an editor starts from, and the text shown in grids and lists.
    QString Text() const { return GetText(false); }
    void SetText(const QString &Value) { SetAsString(Value); }
    QString DisplayText() const { return GetText(true); }

    TNotifyEvent OnChange;

    // Raw access to the value in the active block: fills Buffer (DataSize() bytes) and
    // returns true when the field has a value.
    bool GetData(void *Buffer) const;
    void SetData(const void *Buffer);
    // Where the value sits in a record block (flag byte first), -1 when it has no slot;
    // the index among the blob fields, -1 for others. Set when the dataset opens.
    int RecordOffset() const { return FOffset; }
    int BlobIndex() const { return FBlobIndex; }

protected:
    virtual QString GetText(bool DisplayText) const;
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    [[noreturn]] void ConvertError(const QString &Value, const QString &What) const;
    QVariant ReadValue() const;
    // An 8-bit string value as text. Short values come from a small cache of the texts last
    // built, so that a filter or a grid reading the same few values (states, categories)
    // over many records shares one QString per value instead of building one per read.
    QString StringText(const char *Text, qsizetype Size) const;
    void WriteValue(const QVariant &Value);

    friend class TDataSet;
    QString FFieldName;
    TDataSet *FDataSet = nullptr;
    TFieldType FDataType;
    int FSize = 0;
    TFieldKind FFieldKind = fkData;
    bool FVisible = true;
    bool FReadOnly = false;
    bool FRequired = false;
    QString FDisplayLabel;
    int FDisplayWidth = -1;
    TAlignment FAlignment = taLeftJustify;
    QPointer<TDataSet> FLookupDataSet;
    QString FLookupKeyFields;
    QString FLookupResultField;
    QString FKeyFields;
    // Set by the dataset on open: where the value sits in a record block.
    int FOffset = -1;
    int FBlobIndex = -1;
    struct TTextCache;
    mutable std::unique_ptr<TTextCache> FTextCache;
};

#define CORVANE_DECLARE_FIELD(Name, Type)                                                                    \
    class Name : public TField                                                                               \
    {                                                                                                        \
        Q_OBJECT                                                                                             \
    public:                                                                                                  \
        Q_INVOKABLE explicit Name(QObject *AOwner = nullptr)                                                 \
            : TField(AOwner, Type)                                                                           \
        { }                                                                                                  \
    };

class TStringField : public TField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TStringField(QObject *AOwner = nullptr)
        : TField(AOwner, ftString)
    {
        SetSize(20);
    }
};
class TWideStringField : public TField
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TWideStringField(QObject *AOwner = nullptr)
        : TField(AOwner, ftWideString)
    {
        SetSize(20);
    }
};
CORVANE_DECLARE_FIELD(TSmallintField, ftSmallint)
CORVANE_DECLARE_FIELD(TIntegerField, ftInteger)
CORVANE_DECLARE_FIELD(TWordField, ftWord)
CORVANE_DECLARE_FIELD(TAutoIncField, ftAutoInc)
CORVANE_DECLARE_FIELD(TLargeintField, ftLargeint)
CORVANE_DECLARE_FIELD(TBooleanField, ftBoolean)
CORVANE_DECLARE_FIELD(TFloatField, ftFloat)
CORVANE_DECLARE_FIELD(TCurrencyField, ftCurrency)
CORVANE_DECLARE_FIELD(TDateField, ftDate)
CORVANE_DECLARE_FIELD(TTimeField, ftTime)
CORVANE_DECLARE_FIELD(TDateTimeField, ftDateTime)
CORVANE_DECLARE_FIELD(TBlobField, ftBlob)
CORVANE_DECLARE_FIELD(TMemoField, ftMemo)
CORVANE_DECLARE_FIELD(TGraphicField, ftGraphic)
CORVANE_DECLARE_FIELD(TBytesField, ftBytes)

// Exact decimals: Size is the number of decimal places kept, Precision the digits in all.
class TBCDField : public TField
{
    Q_OBJECT
    Q_PROPERTY(int Precision READ Precision WRITE SetPrecision)
public:
    Q_INVOKABLE explicit TBCDField(QObject *AOwner = nullptr)
        : TField(AOwner, ftBCD)
    {
        SetSize(4);
    }
    int Precision() const { return FPrecision; }
    void SetPrecision(int Value);

private:
    int FPrecision = 32;
};

// A field of any kind, for code that builds datasets at run time.
TField *CreateField(TFieldType Type, QObject *Owner);

// A field of any kind named Name, owned by DataSet and added to its fields; a Size of 0 keeps the
// kind's default size.
TField *CreateField(TDataSet *DataSet, TFieldType Type, const QString &Name, int Size = 0);

// [SECTION] Datasets

class TDataSet : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)

public:
    explicit TDataSet(QObject *AOwner = nullptr);
    ~TDataSet() override;

    bool Active() const { return FState != dsInactive; }
    void SetActive(bool Value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    TDataSetState State() const { return FState; }

    // Fields in order; FieldByName raises "Field '%s' not found".
    int FieldCount() const { return int(FFields.size()); }
    TField *Fields(int Index) const { return FFields.at(Index); }
    const QList<TField *> &FieldList() const { return FFields; }
    TField *FindField(const QString &FieldName) const;
    TField *FieldByName(const QString &FieldName) const;
    // Splits "A;B" into fields, raising for unknown names.
    QList<TField *> GetFieldList(const QString &FieldNames) const;

    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int Distance);
    bool Bof() const { return FBof; }
    bool Eof() const { return FEof; }
    bool IsEmpty() const { return RecordCount() == 0; }
    virtual int RecordCount() const;
    // 1-based; 0 while inserting a record not yet posted or when empty.
    virtual int RecNo() const;
    virtual void SetRecNo(int Value);

    void Insert();
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void Refresh();
    void CheckBrowseMode();
    bool Modified() const { return FModified; }
    virtual bool CanModify() const { return true; }

    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark &Bookmark);
    bool BookmarkValid(const TBookmark &Bookmark) const;

    virtual bool Locate(const QString &KeyFields, const QVariant &KeyValues, TLocateOptions Options);
    virtual QVariant Lookup(const QString &KeyFields, const QVariant &KeyValues, const QString &ResultFields);

    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }

    // Reads fields from record Index (0-based in the current view) instead of the cursor's
    // record, without moving the cursor or raising events; -1 goes back to the cursor.
    void SetReadRecord(int Index);
    int ReadRecord() const { return FReadRecord; }
    // The cursor's position in the current view, -1 when empty.
    int CurrentIndex() const { return FCurrent; }

    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent OnNewRecord, OnCalcFields;
    TDataSetErrorEvent OnDeleteError, OnEditError, OnPostError;

    // Fields and data links register themselves.
    void AddField(TField *Field);
    void RemoveField(TField *Field);
    void AddDataSource(TDataSource *Source);
    void RemoveDataSource(TDataSource *Source);

    // Tells every data link about a change. deFieldChange / deRecordChange pass the field.
    void DataEvent(TDataEvent Event, TField *Field = nullptr);

protected:
    // [SECTION] What a concrete dataset provides
    // Raises for fields it cannot keep; the base has checked names and set the layout.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    // Records in the current view (after any filter).
    virtual int ViewCount() const = 0;
    virtual uint8_t *ViewRecord(int Index) const = 0;
    virtual QList<QByteArray> *ViewBlobs(int Index) const = 0;
    virtual qint32 ViewBookmark(int Index) const = 0;
    virtual int IndexOfBookmark(qint32 Bookmark) const = 0;
    // Stores the edit buffer (taking ownership of its block and blobs) and returns the view
    // index of the stored record, or -1 when it left the view. For an insert, Index is the
    // view position to insert before (ViewCount() to append).
    virtual int InternalPost(uint8_t *Block, QList<QByteArray> &&Blobs, bool Inserting, int Index) = 0;
    virtual void InternalDelete(int Index) = 0;
    // A change of a value, for checks the dataset makes (read-only rules).
    virtual void CheckSetFieldData(TField *Field);
    // Runs when Edit() starts; a failure goes through OnEditError.
    virtual void InternalEdit() { }
    // Runs at the end of Open(), after AfterOpen.
    virtual void OpenCompleted() { }
    // Moves the cursor to view index Index as a scroll (events, data links).
    void CursorTo(int Index);
    // Whether the record fields read now holds Values in Keys (one value per key field).
    bool MatchRecord(const QList<TField *> &Keys, const QVariantList &Values, TLocateOptions Options) const;

    // Layout of a record block, set on open from the stored (data, non-blob) fields.
    int RecordSize() const { return FRecordSize; }
    int BlobFieldCount() const { return FBlobFieldCount; }
    const QList<TField *> &WideStringFields() const { return FWideFields; }
    uint8_t *AllocRecord() const;
    void FreeRecord(uint8_t *Block) const;
    uint8_t *CopyRecord(const uint8_t *Block) const;
    static bool IsSupportedType(TFieldType Type);

    void SetState(TDataSetState Value);
    // Puts the cursor on view index Index after the store changed under it.
    void Resync(int Index);
    bool InLoadingState() const { return FWritingDirect; }
    // Lets the dataset's own loaders write values in browse state, past read-only rules.
    void SetWritingDirect(bool Value) { FWritingDirect = Value; }
    // Binds the active block to Block (loaders fill records this way).
    void SetDirectBlock(uint8_t *Block, QList<QByteArray> *Blobs);
    // While on, the bytes of the record blocks that field reads touch are noted, so that a
    // walk over many records can fetch that part of the next ones ahead of their turn.
    // ReadSpan gives the span noted so far, false when nothing has been read.
    void TrackReads(bool Value);
    bool ReadSpan(int &Offset, int &Size) const;
    void Loaded() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void DoEvent(const TDataSetNotifyEvent &Event) { Fire(Event, this); }

private:
    friend class TField;
    friend class TDataLink;
    void DoOpen();
    void DoClose();
    void ComputeLayout();
    void CheckActive() const;
    void CheckNotEmpty() const;
    void ScrollTo(int Index);
    void InitEditBuffer(const uint8_t *From, const QList<QByteArray> *Blobs);
    void FreeEditBuffer();
    uint8_t *ActiveBlock() const;
    // The active block, for a field about to read its value there.
    const uint8_t *ReadBlock(const TField *Field) const
    {
        if (FTrackReads) [[unlikely]]
            NoteRead(Field);
        return ActiveBlock();
    }
    void NoteRead(const TField *Field) const;
    QList<QByteArray> *ActiveBlobs(bool ForWriting) const;
    void FieldChanged(TField *Field);
    QVariant CalcValue(const TField *Field) const;
    void SetCalcValue(const TField *Field, const QVariant &Value);

    QList<TField *> FFields;
    QList<TDataSource *> FDataSources;
    TDataSetState FState = dsInactive;
    bool FStreamedActive = false;
    bool FBof = true;
    bool FEof = true;
    int FCurrent = -1;
    int FReadRecord = -1;
    int FInsertIndex = -1;
    bool FModified = false;
    int FDisableCount = 0;
    bool FPendingChange = false;
    bool FWritingDirect = false;
    uint8_t *FDirectBlock = nullptr;
    QList<QByteArray> *FDirectBlobs = nullptr;
    bool FTrackReads = false;
    mutable int FReadLow = 0, FReadHigh = 0;

    int FRecordSize = 0;
    int FBlobFieldCount = 0;
    QList<TField *> FWideFields;

    uint8_t *FEditBlock = nullptr;
    QList<QByteArray> FEditBlobs;

    // Calculated values of the record last computed, keyed by field.
    mutable QHash<const TField *, QVariant> FCalcValues;
    mutable const void *FCalcRecord = nullptr;
    mutable quint64 FCalcStamp = 0;
    quint64 FChangeStamp = 1;
};

// [SECTION] Data sources and data links

class TDataSource : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(TDataSet *DataSet READ DataSet WRITE SetDataSet)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool AutoEdit READ AutoEdit WRITE SetAutoEdit)

public:
    Q_INVOKABLE explicit TDataSource(QObject *AOwner = nullptr);
    ~TDataSource() override;

    TDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet *Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool AutoEdit() const { return FAutoEdit; }
    void SetAutoEdit(bool Value) { FAutoEdit = Value; }
    TDataSetState State() const;

    std::function<void(QObject *Sender, TField *Field)> OnDataChange;
    TNotifyEvent OnStateChange;
    TNotifyEvent OnUpdateData;

    void AddDataLink(TDataLink *Link);
    void RemoveDataLink(TDataLink *Link);

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    friend class TDataSet;
    void DataEvent(TDataEvent Event, TField *Field);
    QPointer<TDataSet> FDataSet;
    QList<TDataLink *> FDataLinks;
    bool FEnabled = true;
    bool FAutoEdit = true;
    TDataSetState FLastState = dsInactive;
};

// A control's connection to a data source. It sees BufferCount records around the cursor:
// a window into the view that follows the cursor, whose ActiveRecord is the cursor's row.
class TDataLink
{
public:
    TDataLink();
    virtual ~TDataLink();

    TDataSource *DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource *Value);
    TDataSet *DataSet() const;
    bool Active() const { return FActive; }
    bool Editing() const { return FEditing; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    int BufferCount() const { return FBufferCount; }
    void SetBufferCount(int Value);
    // Rows of the window that hold records, at most BufferCount.
    int RecordCount() const;
    // The cursor's row in the window; setting it makes fields read that row.
    int ActiveRecord() const;
    void SetActiveRecord(int Value);
    bool Edit();
    void UpdateRecord();
    int MoveBy(int Distance);

protected:
    virtual void ActiveChanged() { }
    virtual void CheckBrowseMode() { }
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int Distance) { DataSetChanged(); }
    virtual void EditingChanged() { }
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(TField *Field) { }
    virtual void UpdateData() { }

private:
    friend class TDataSource;
    void DataEvent(TDataEvent Event, TField *Field);
    void UpdateState();
    void SyncWindow();
    QPointer<TDataSource> FDataSource;
    bool FActive = false;
    bool FEditing = false;
    bool FReadOnly = false;
    bool FUpdating = false;
    int FBufferCount = 1;
    int FFirst = 0;
};

// Runs Body with fields reading view record Index, then restores the previous reading.
template<class F> void WithReadRecord(TDataSet *DataSet, int Index, F &&Body)
{
    const int previous = DataSet->ReadRecord();
    DataSet->SetReadRecord(Index);
    try {
        Body();
    } catch (...) {
        DataSet->SetReadRecord(previous);
        throw;
    }
    DataSet->SetReadRecord(previous);
}
