/*
 * Keeps an open dataset's cursor, edit buffer and record layout, and routes change notices from
 * the dataset through its data sources to their data links. Fields are laid out in a record block
 * as a flag byte followed by their data, with blobs held in a separate list. Reads and writes go
 * to one of four places, chosen by ActiveBlock: a direct block, the edit copy, a read-record row
 * or the current row. Each navigation or edit step first settles any pending edit through
 * CheckBrowseMode, then raises its Before/After events and a DataEvent. Each TDataSource filters
 * that event by its enabled flag and passes it to its links. FChangeStamp is bumped on each change
 * so that cached calculated values are recomputed.
 */
#include "platform/Format.h"
#include "platform/data/DB.h"

#include <QtEndian>
#include <cstdlib>
#include <cstring>

namespace {

QString NormalizedKey(const QString &S, TLocateOptions Options)
{
    return Options.testFlag(loCaseInsensitive) ? S.toUpper() : S;
}

bool IsTextType(TFieldType T)
{
    return T == ftString || T == ftWideString || T == ftFixedChar || T == ftMemo || T == ftFmtMemo;
}

} // namespace

// [SECTION] TDataSet: fields and layout

TDataSet::TDataSet(QObject *AOwner)
    : TComponent(AOwner)
{ }

TDataSet::~TDataSet()
{
    // Destroying is called before anything else so that RemoveField, which checks IsDestroying,
    // neither closes the dataset nor sends layout events while fields go away during teardown.
    Destroying();
    FreeEditBuffer();
    // Fields and sources are detached so their own destructors and setters do not call back into
    // this object.
    for (TField *f : std::as_const(FFields))
        f->FDataSet = nullptr;
    for (TDataSource *s : std::as_const(FDataSources))
        s->FDataSet = nullptr;
}

void TDataSet::AddField(TField *Field)
{
    // Adding a field twice keeps one entry, but the back pointer is set and a layout change is
    // sent either way.
    if (!FFields.contains(Field))
        FFields.append(Field);
    Field->FDataSet = this;
    DataEvent(deLayoutChange);
}

void TDataSet::RemoveField(TField *Field)
{
    // Records are laid out for the fields they were opened with: a field leaving takes the
    // records with it.
    if (Active() && !IsDestroying())
        Close();
    FFields.removeAll(Field);
    Field->FDataSet = nullptr;
    // Any cached calculated value for the field is dropped so the map keeps no pointer to it.
    FCalcValues.remove(Field);
    if (!IsDestroying())
        DataEvent(deLayoutChange);
}

void TDataSet::AddDataSource(TDataSource *Source)
{
    if (!FDataSources.contains(Source))
        FDataSources.append(Source);
}

void TDataSet::RemoveDataSource(TDataSource *Source)
{
    FDataSources.removeAll(Source);
}

TField *TDataSet::FindField(const QString &FieldName) const
{
    // The comparison is case-insensitive, and the first field in list order wins.
    for (TField *f : FFields)
        if (f->FieldName().compare(FieldName, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

TField *TDataSet::FieldByName(const QString &FieldName) const
{
    TField *f = FindField(FieldName);
    if (!f)
        throw EDatabaseError(Format("Field '%s' not found", {FieldName}));
    return f;
}

QList<TField *> TDataSet::GetFieldList(const QString &FieldNames) const
{
    // A name without a semicolon is looked up whole after trimming. Otherwise each
    // semicolon-separated part is trimmed and looked up, and any unknown name throws through
    // FieldByName.
    if (!FieldNames.contains(u';'))
        return {FieldByName(FieldNames.trimmed())};
    QList<TField *> r;
    for (const QString &name : FieldNames.split(u';'))
        r.append(FieldByName(name.trimmed()));
    return r;
}

bool TDataSet::IsSupportedType(TFieldType Type)
{
    // Only the five listed types report false; every other type, blobs included, counts as
    // supported.
    switch (Type) {
    case ftUnknown:
    case ftBytes:
    case ftVarBytes:
    case ftFixedChar:
    case ftVariant:
        return false;
    default:
        return true;
    }
}

void TDataSet::ComputeLayout()
{
    // Only fkData fields get storage. Non-blob fields get an offset into the record block and
    // blobs get an index into the per-record blob list. Calculated and lookup fields keep -1 for
    // both. Each stored field takes one flag byte plus DataSize bytes, so a string of Size 10
    // takes 1 + 11 = 12 bytes.
    int offset = 0, blobs = 0;
    FWideFields.clear();
    for (TField *f : std::as_const(FFields)) {
        f->FOffset = -1;
        f->FBlobIndex = -1;
        if (f->FieldKind() != fkData)
            continue;
        if (f->IsBlob()) {
            f->FBlobIndex = blobs++;
            continue;
        }
        // With 8-byte pointers, an offset of 3 is advanced to 7, so the flag byte sits at 7 and
        // the pointer at 8.
        if (f->DataType() == ftWideString) {
            // The pointer after the flag byte sits on a pointer boundary, where leak checkers
            // and the processor expect it.
            while ((offset + 1) % int(sizeof(void *)) != 0)
                ++offset;
            // FWideFields lists the slots that hold owned QString pointers, which FreeRecord and
            // CopyRecord must visit.
            FWideFields.append(f);
        }
        f->FOffset = offset;
        offset += 1 + f->DataSize();
    }
    FRecordSize = offset;
    FBlobFieldCount = blobs;
}

uint8_t *TDataSet::AllocRecord() const
{
    // Zeroed memory gives each flag byte 0, so a new record starts with all fields null and every
    // wide-string pointer null. At least one byte is allocated so a dataset without stored fields
    // still gets a non-null block.
    return static_cast<uint8_t *>(std::calloc(size_t(std::max(FRecordSize, 1)), 1));
}

void TDataSet::FreeRecord(uint8_t *Block) const
{
    if (!Block)
        return;
    // Each wide-string slot holds a heap QString pointer owned by this block. A null pointer there
    // is harmless, since deleting null does nothing.
    for (const TField *f : FWideFields) {
        QString *w;
        std::memcpy(&w, Block + f->FOffset + 1, sizeof w);
        delete w;
    }
    std::free(Block);
}

uint8_t *TDataSet::CopyRecord(const uint8_t *Block) const
{
    // The bytes are copied as they are, then each wide-string pointer is replaced by a fresh copy
    // of its string. The two blocks therefore never share a QString, and each can be freed on its
    // own.
    uint8_t *r = static_cast<uint8_t *>(std::malloc(size_t(std::max(FRecordSize, 1))));
    std::memcpy(r, Block, size_t(FRecordSize));
    for (const TField *f : FWideFields) {
        QString *w;
        std::memcpy(&w, r + f->FOffset + 1, sizeof w);
        if (w)
            w = new QString(*w);
        std::memcpy(r + f->FOffset + 1, &w, sizeof w);
    }
    return r;
}

// [SECTION] TDataSet: opening and closing

void TDataSet::SetActive(bool Value)
{
    // While the component is being streamed in, the requested state is only remembered. Loaded
    // opens the dataset afterwards, once all properties are set.
    if (IsLoading()) {
        FStreamedActive = Value;
        return;
    }
    if (Value == Active())
        return;
    if (Value)
        DoOpen();
    else
        DoClose();
}

void TDataSet::Loaded()
{
    TComponent::Loaded();
    if (FStreamedActive) {
        FStreamedActive = false;
        SetActive(true);
    }
}

void TDataSet::DoOpen()
{
    DoEvent(BeforeOpen);
    QStringList names;
    // Field names are compared upper-cased, so 'Name' and 'NAME' count as duplicates, and the open
    // fails before any layout is built.
    for (TField *f : std::as_const(FFields)) {
        if (names.contains(f->FieldName().toUpper()))
            throw EDatabaseError(Format("Duplicate field name '%s'", {f->FieldName()}));
        names.append(f->FieldName().toUpper());
    }
    // Offsets, FRecordSize and blob indexes are settled before InternalOpen is called.
    ComputeLayout();
    InternalOpen();
    // The cursor starts on the first row, or on -1 when there are none. Eof is set at open only
    // for an empty view.
    FCurrent = ViewCount() > 0 ? 0 : -1;
    FBof = true;
    FEof = ViewCount() == 0;
    FReadRecord = -1;
    FModified = false;
    ++FChangeStamp;
    SetState(dsBrowse);
    DoEvent(AfterOpen);
    DataEvent(deDataSetChange);
    OpenCompleted();
}

void TDataSet::DoClose()
{
    DoEvent(BeforeClose);
    // An unfinished edit is dropped without BeforeCancel or AfterCancel. Its state is set
    // directly, so no separate state event is sent before dsInactive.
    if (FState == dsEdit || FState == dsInsert) {
        FreeEditBuffer();
        FState = dsBrowse;
    }
    InternalClose();
    FCurrent = -1;
    FReadRecord = -1;
    FBof = FEof = true;
    // Calculated values belonged to the closed rows, so both the cache and its record pointer are
    // reset.
    FCalcValues.clear();
    FCalcRecord = nullptr;
    ++FChangeStamp;
    SetState(dsInactive);
    DoEvent(AfterClose);
}

void TDataSet::CheckActive() const
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::CheckNotEmpty() const
{
    if (ViewCount() == 0)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
}

void TDataSet::SetState(TDataSetState Value)
{
    // Only a real change of state raises deUpdateState.
    if (FState == Value)
        return;
    FState = Value;
    DataEvent(deUpdateState);
}

void TDataSet::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
}

// [SECTION] TDataSet: navigation

void TDataSet::ScrollTo(int Index)
{
    // Any pending edit is posted or cancelled before moving. The index is clamped into the view,
    // so ScrollTo(99) on a 5-row view lands on index 4, and an empty view leaves -1. Bof and Eof
    // are left to the callers.
    CheckBrowseMode();
    DoEvent(BeforeScroll);
    const int n = ViewCount();
    FCurrent = n == 0 ? -1 : std::clamp(Index, 0, n - 1);
    FReadRecord = -1;
    DoEvent(AfterScroll);
    DataEvent(deDataSetScroll);
}

// Bof and Eof are settled before the move is announced: navigators enable their buttons
// from them when they hear of it.
void TDataSet::CursorTo(int Index)
{
    FBof = FEof = ViewCount() == 0;
    ScrollTo(Index);
}

void TDataSet::First()
{
    CheckActive();
    CheckBrowseMode();
    // Bof is set before the scroll event so listeners see it; Eof is set only when there are no
    // rows.
    FBof = true;
    FEof = ViewCount() == 0;
    ScrollTo(0);
}

void TDataSet::Last()
{
    CheckActive();
    CheckBrowseMode();
    FEof = true;
    FBof = ViewCount() == 0;
    ScrollTo(ViewCount() - 1);
}

void TDataSet::Next()
{
    MoveBy(1);
}

void TDataSet::Prior()
{
    MoveBy(-1);
}

// Moves by Distance rows, clamped to the view, and returns how many rows the cursor actually
// moved. With 5 rows at index 3, MoveBy(4) targets 7, lands on 4 and returns 1. It clears Bof and
// sets Eof because 7 passes the last index. Overshooting from the edge the cursor already sits on
// returns 0 and sends no scroll event, but still sets Bof or Eof.
int TDataSet::MoveBy(int Distance)
{
    CheckActive();
    CheckBrowseMode();
    const int n = ViewCount();
    if (n == 0) {
        FBof = FEof = true;
        return 0;
    }
    // The sum is done in 64 bits so that a Distance near the int limits cannot overflow before
    // clamping.
    const qint64 target = qint64(FCurrent) + Distance;
    const int index = int(std::clamp<qint64>(target, 0, n - 1));
    const int moved = index - FCurrent;
    if (Distance > 0) {
        if (moved != 0)
            FBof = false;
        FEof = target > n - 1;
    } else if (Distance < 0) {
        if (moved != 0)
            FEof = false;
        FBof = target < 0;
    }
    if (moved != 0)
        ScrollTo(index);
    return moved;
}

int TDataSet::RecordCount() const
{
    return Active() ? ViewCount() : 0;
}

int TDataSet::RecNo() const
{
    // A record being inserted has no number yet, so RecNo is 0, just as it is while the dataset is
    // closed.
    if (!Active() || FState == dsInsert)
        return 0;
    return FCurrent + 1;
}

void TDataSet::SetRecNo(int Value)
{
    CheckActive();
    CheckBrowseMode();
    // RecNo is 1-based, so SetRecNo(1) scrolls to index 0. Out-of-range values and the current
    // record number are ignored.
    if (Value < 1 || Value > ViewCount() || Value - 1 == FCurrent)
        return;
    ScrollTo(Value - 1);
    FBof = FEof = false;
}

// Clamps the cursor after the store has changed, without raising any scroll event; callers send
// their own events. The stamp bump invalidates cached calculated values.
void TDataSet::Resync(int Index)
{
    const int n = ViewCount();
    FCurrent = n == 0 ? -1 : std::clamp(Index, 0, n - 1);
    FReadRecord = -1;
    if (n == 0)
        FBof = FEof = true;
    ++FChangeStamp;
}

// [SECTION] TDataSet: editing

void TDataSet::InitEditBuffer(const uint8_t *From, const QList<QByteArray> *Blobs)
{
    // Copying From gives the edit its own deep copy, wide strings included, so changes stay out of
    // the stored row until Post. The blob list is padded or cut to one entry per blob field.
    FreeEditBuffer();
    FEditBlock = From ? CopyRecord(From) : AllocRecord();
    FEditBlobs = Blobs ? *Blobs : QList<QByteArray>();
    FEditBlobs.resize(FBlobFieldCount);
}

void TDataSet::FreeEditBuffer()
{
    FreeRecord(FEditBlock);
    FEditBlock = nullptr;
    FEditBlobs.clear();
}

void TDataSet::Insert()
{
    CheckActive();
    CheckBrowseMode();
    if (!CanModify())
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    DoEvent(BeforeInsert);
    InitEditBuffer(nullptr, nullptr);
    // The new row goes before the current one, or at 0 in an empty view.
    FInsertIndex = FCurrent < 0 ? 0 : FCurrent;
    FReadRecord = -1;
    FModified = false;
    SetState(dsInsert);
    DoEvent(OnNewRecord);
    DoEvent(AfterInsert);
    DataEvent(deDataSetChange);
}

void TDataSet::Append()
{
    CheckActive();
    CheckBrowseMode();
    if (!CanModify())
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    DoEvent(BeforeInsert);
    InitEditBuffer(nullptr, nullptr);
    // Append always targets the position one past the last row and sets Eof at once.
    FInsertIndex = ViewCount();
    FReadRecord = -1;
    FModified = false;
    FEof = true;
    SetState(dsInsert);
    DoEvent(OnNewRecord);
    DoEvent(AfterInsert);
    DataEvent(deDataSetChange);
}

void TDataSet::Edit()
{
    // Calling Edit while already editing or inserting does nothing, and on an empty view it starts
    // an insert instead.
    if (FState == dsEdit || FState == dsInsert)
        return;
    CheckActive();
    if (ViewCount() == 0) {
        Insert();
        return;
    }
    if (!CanModify())
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    DoEvent(BeforeEdit);
    // A failing InternalEdit is offered to OnEditError. If the handler sets daRetry, the call is
    // tried again. If the handler leaves the action at daFail or sets anything else, the exception
    // is rethrown.
    for (;;) {
        try {
            InternalEdit();
            break;
        } catch (const Exception &e) {
            TDataAction action = daFail;
            Fire(OnEditError, this, e, action);
            if (action == daRetry)
                continue;
            throw;
        }
    }
    FReadRecord = -1;
    // The edit copy is taken after InternalEdit, so it reflects whatever that call leaves in the
    // row.
    InitEditBuffer(ViewRecord(FCurrent), ViewBlobs(FCurrent));
    FModified = false;
    SetState(dsEdit);
    DoEvent(AfterEdit);
    DataEvent(deRecordChange);
}

void TDataSet::Post()
{
    CheckActive();
    if (FState != dsEdit && FState != dsInsert)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    // deUpdateRecord goes out first so that linked controls write their pending input into the
    // edit buffer before the required-field check reads it.
    DataEvent(deUpdateRecord);
    DoEvent(BeforePost);
    FReadRecord = -1;
    // Only stored fields are checked; a required calculated or lookup field is not enforced here.
    for (TField *f : std::as_const(FFields))
        if (f->Required() && f->FieldKind() == fkData && f->IsNull())
            throw EDatabaseError(Format("Field '%s' must have a value", {f->DisplayName()}));
    const bool inserting = FState == dsInsert;
    int index;
    for (;;) {
        try {
            // InternalPost gets the insert position or the current index and returns the row's new
            // index. A negative result keeps the cursor at the position that was passed in.
            index = InternalPost(
                FEditBlock, std::move(FEditBlobs), inserting, inserting ? FInsertIndex : FCurrent);
            break;
        } catch (const Exception &e) {
            TDataAction action = daFail;
            Fire(OnPostError, this, e, action);
            if (action == daRetry)
                continue;
            throw;
        }
    }
    // The store owns the block now.
    FEditBlock = nullptr;
    FEditBlobs.clear();
    FModified = false;
    FState = dsBrowse;
    Resync(index >= 0 ? index : (inserting ? FInsertIndex : FCurrent));
    // Bof and Eof are recomputed from where the row landed. On a 3-row view, landing on index 2
    // gives Bof false and Eof true.
    FBof = FCurrent <= 0;
    FEof = FCurrent >= ViewCount() - 1;
    // The state was set directly above, so the change is announced here, before AfterPost.
    DataEvent(deUpdateState);
    DoEvent(AfterPost);
    DataEvent(deDataSetChange);
}

void TDataSet::Cancel()
{
    if (FState != dsEdit && FState != dsInsert)
        return;
    DoEvent(BeforeCancel);
    FreeEditBuffer();
    FModified = false;
    FReadRecord = -1;
    ++FChangeStamp;
    SetState(dsBrowse);
    // The stored row never changed, so Resync only clamps the cursor and bumps the stamp.
    Resync(FCurrent);
    DoEvent(AfterCancel);
    DataEvent(deDataSetChange);
}

void TDataSet::Delete()
{
    CheckActive();
    // Deleting a row that was never posted just cancels the insert. An edit in progress is
    // cancelled before the stored row is deleted.
    if (FState == dsInsert) {
        Cancel();
        return;
    }
    CheckNotEmpty();
    if (!CanModify())
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    if (FState == dsEdit)
        Cancel();
    DoEvent(BeforeDelete);
    for (;;) {
        try {
            InternalDelete(FCurrent);
            break;
        } catch (const Exception &e) {
            TDataAction action = daFail;
            Fire(OnDeleteError, this, e, action);
            if (action == daRetry)
                continue;
            throw;
        }
    }
    // The cursor keeps its index, which now holds the following row. It is clamped to the new last
    // row when the last one was deleted.
    Resync(FCurrent);
    FBof = FCurrent <= 0;
    FEof = FCurrent >= ViewCount() - 1;
    DoEvent(AfterDelete);
    DataEvent(deDataSetChange);
}

void TDataSet::Refresh()
{
    CheckActive();
    CheckBrowseMode();
    Resync(FCurrent);
    DataEvent(deDataSetChange);
}

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    // deCheckBrowseMode lets links react first, and deUpdateRecord makes them push pending input,
    // so FModified is current when Post or Cancel is chosen. An edit with no changes is cancelled
    // rather than posted.
    DataEvent(deCheckBrowseMode);
    if (FState == dsEdit || FState == dsInsert) {
        DataEvent(deUpdateRecord);
        if (FModified)
            Post();
        else
            Cancel();
    }
}

void TDataSet::CheckSetFieldData(TField *Field)
{
    // FWritingDirect bypasses every check below.
    if (FWritingDirect)
        return;
    if (FState != dsEdit && FState != dsInsert)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    // A non-negative FReadRecord means reads point at another row. Writes are refused then, even
    // in edit mode, because ActiveBlock would not return the edit buffer.
    if (FReadRecord >= 0)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    if (Field->ReadOnly())
        throw EDatabaseError(Format("Field '%s' cannot be modified", {Field->DisplayName()}));
}

void TDataSet::SetDirectBlock(uint8_t *Block, QList<QByteArray> *Blobs)
{
    FDirectBlock = Block;
    FDirectBlobs = Blobs;
}

void TDataSet::TrackReads(bool Value)
{
    FTrackReads = Value;
    FReadLow = FReadHigh = 0;
}

// Widens the span [FReadLow, FReadHigh) to cover the field's flag byte and data; an FReadHigh of 0
// means nothing has been recorded yet. Fields at offset 0 with 4 data bytes and at offset 12 with
// 8 give a span from 0 to 21. Fields without an offset are ignored.
void TDataSet::NoteRead(const TField *Field) const
{
    if (Field->FOffset < 0)
        return;
    const int low = Field->FOffset, high = low + 1 + Field->DataSize();
    if (FReadHigh == 0) {
        FReadLow = low;
        FReadHigh = high;
    } else {
        FReadLow = std::min(FReadLow, low);
        FReadHigh = std::max(FReadHigh, high);
    }
}

// Returns false when no read has been noted since TrackReads reset the span.
bool TDataSet::ReadSpan(int &Offset, int &Size) const
{
    Offset = FReadLow;
    Size = FReadHigh - FReadLow;
    return FReadHigh > 0;
}

// Priority order: the direct block first, then the edit buffer unless reads point at another row,
// then the read record or current row. The result is null when that index lies outside the view.
uint8_t *TDataSet::ActiveBlock() const
{
    if (FDirectBlock)
        return FDirectBlock;
    if ((FState == dsEdit || FState == dsInsert) && FReadRecord < 0)
        return FEditBlock;
    const int index = FReadRecord >= 0 ? FReadRecord : FCurrent;
    if (index < 0 || index >= ViewCount())
        return nullptr;
    return ViewRecord(index);
}

QList<QByteArray> *TDataSet::ActiveBlobs(bool ForWriting) const
{
    if (FDirectBlock)
        return FDirectBlobs;
    if ((FState == dsEdit || FState == dsInsert) && FReadRecord < 0)
        return const_cast<QList<QByteArray> *>(&FEditBlobs);
    // Outside editing, the blob lists of stored rows are never handed out for writing.
    if (ForWriting)
        return nullptr;
    const int index = FReadRecord >= 0 ? FReadRecord : FCurrent;
    if (index < 0 || index >= ViewCount())
        return nullptr;
    return ViewBlobs(index);
}

// Writes into a direct block, and assignments made while OnCalcFields runs, neither mark the
// record modified nor raise change events.
void TDataSet::FieldChanged(TField *Field)
{
    if (FDirectBlock)
        return;
    if (FState == dsCalcFields)
        return;
    FModified = true;
    DataEvent(deFieldChange, Field);
    Fire(Field->OnChange, Field);
}

void TDataSet::SetReadRecord(int Index)
{
    // Any out-of-range index, -1 included, points reads back at the current row.
    FReadRecord = (Index >= 0 && Index < ViewCount()) ? Index : -1;
}

// [SECTION] TDataSet: calculated and lookup fields

QVariant TDataSet::CalcValue(const TField *Field) const
{
    // Lookup values are fetched on each call and never cached. The key fields are read from this
    // record. The result is null if the lookup dataset is unset or closed, or if any key field is
    // missing or null. One key is passed as a single value and several as a list, matching
    // KeyList.
    if (Field->FieldKind() == fkLookup) {
        TDataSet *lookup = Field->LookupDataSet();
        if (!lookup || !lookup->Active() || Field->KeyFields().isEmpty())
            return {};
        QVariantList keys;
        for (const QString &name : Field->KeyFields().split(u';')) {
            const TField *k = FindField(name.trimmed());
            if (!k)
                return {};
            const QVariant v = k->Value();
            if (!v.isValid() || v.isNull())
                return {};
            keys.append(v);
        }
        const QVariant r = lookup->Lookup(Field->LookupKeyFields(),
            keys.size() == 1 ? keys.first() : QVariant(keys), Field->LookupResultField());
        return r;
    }
    // Calculated values are cached per record pointer and change stamp. The first read after a
    // move or edit reruns OnCalcFields once, and all calculated fields are then served from
    // FCalcValues. A field the handler did not set reads as an invalid QVariant.
    const void *record = ActiveBlock();
    if (record != FCalcRecord || FCalcStamp != FChangeStamp) {
        auto *self = const_cast<TDataSet *>(this);
        FCalcValues.clear();
        FCalcRecord = record;
        FCalcStamp = FChangeStamp;
        if (OnCalcFields && record) {
            // The handler reads the record being computed, whatever state the dataset is in.
            const TDataSetState saved = FState;
            uint8_t *savedBlock = FDirectBlock;
            QList<QByteArray> *savedBlobs = FDirectBlobs;
            self->FDirectBlobs = ActiveBlobs(false);
            self->FDirectBlock = const_cast<uint8_t *>(static_cast<const uint8_t *>(record));
            self->FState = dsCalcFields;
            // The saved state, direct block and blobs are put back whether the handler returns or
            // throws, so an exception cannot leave the dataset in dsCalcFields.
            auto restore = [&] {
                self->FState = saved;
                self->FDirectBlock = savedBlock;
                self->FDirectBlobs = savedBlobs;
            };
            try {
                OnCalcFields(self);
            } catch (...) {
                restore();
                throw;
            }
            restore();
        }
    }
    return FCalcValues.value(Field);
}

void TDataSet::SetCalcValue(const TField *Field, const QVariant &Value)
{
    // Only calculated fields may be assigned, and only while OnCalcFields runs; anything else,
    // lookup fields included, throws.
    if (Field->FieldKind() != fkCalculated || FState != dsCalcFields)
        throw EDatabaseError(Format("Field '%s' cannot be modified", {Field->DisplayName()}));
    FCalcValues.insert(Field, Value);
}

// [SECTION] TDataSet: bookmarks, Locate, Lookup

TBookmark TDataSet::GetBookmark() const
{
    // A bookmark is the row's ViewBookmark value as four little-endian bytes. An empty one is
    // returned when the dataset is closed, has no current row or is inserting.
    if (!Active() || FCurrent < 0 || FState == dsInsert)
        return {};
    qint32 b = qToLittleEndian(ViewBookmark(FCurrent));
    return TBookmark(reinterpret_cast<const char *>(&b), sizeof b);
}

bool TDataSet::BookmarkValid(const TBookmark &Bookmark) const
{
    // Anything that is not exactly four bytes is rejected without a search.
    if (!Active() || Bookmark.size() != 4)
        return false;
    qint32 b;
    std::memcpy(&b, Bookmark.constData(), sizeof b);
    return IndexOfBookmark(qFromLittleEndian(b)) >= 0;
}

void TDataSet::GotoBookmark(const TBookmark &Bookmark)
{
    CheckActive();
    CheckBrowseMode();
    int index = -1;
    if (Bookmark.size() == 4) {
        qint32 b;
        std::memcpy(&b, Bookmark.constData(), sizeof b);
        index = IndexOfBookmark(qFromLittleEndian(b));
    }
    if (index < 0)
        throw EDatabaseError(QStringLiteral("Record not found"));
    ScrollTo(index);
    FBof = FEof = false;
}

bool TDataSet::MatchRecord(
    const QList<TField *> &Keys, const QVariantList &Values, TLocateOptions Options) const
{
    for (int i = 0; i < Keys.size(); ++i) {
        const TField *f = Keys[i];
        // Missing values count as null, so fewer values than keys only matches rows whose trailing
        // key fields are null. Null matches only null, and a null pair is skipped without further
        // comparison.
        const QVariant key = i < Values.size() ? Values[i] : QVariant();
        const QVariant v = f->Value();
        const bool keyNull = !key.isValid() || key.isNull();
        const bool valueNull = !v.isValid() || v.isNull();
        if (keyNull || valueNull) {
            if (keyNull != valueNull)
                return false;
            continue;
        }
        // The options apply only to text. loCaseInsensitive upper-cases both sides. loPartialKey
        // matches when the field value starts with the key. All other types compare whole values.
        if (IsTextType(f->DataType())) {
            const QString a = NormalizedKey(v.toString(), Options);
            const QString b = NormalizedKey(key.toString(), Options);
            if (Options.testFlag(loPartialKey) ? !a.startsWith(b) : a != b)
                return false;
        } else if (f->DataType() == ftBCD) {
            TBcd a, b;
            if (!TryStrToBcd(v.toString(), a))
                return false;
            const bool ok = key.typeId() == QMetaType::Double ? TryDoubleToBcd(key.toDouble(), b)
                                                              : TryStrToBcd(key.toString(), b);
            if (!ok || BcdCompare(a, b) != 0)
                return false;
        } else if (f->DataType() == ftDate || f->DataType() == ftDateTime || f->DataType() == ftTime) {
            // A string key is compared with the field's displayed text, so it must use the field's
            // own format. Otherwise dates compare by day, and times and date-times compare
            // exactly.
            if (key.typeId() == QMetaType::QString) {
                if (f->Text() != key.toString())
                    return false;
            } else if (f->DataType() == ftDate) {
                const QDate d = key.typeId() == QMetaType::QDateTime ? key.toDateTime().date() : key.toDate();
                if (v.toDate() != d)
                    return false;
            } else if (f->DataType() == ftTime) {
                if (v.toTime() != key.toTime())
                    return false;
            } else if (v.toDateTime() != key.toDateTime()) {
                return false;
            }
        } else if (f->DataType() == ftFloat || f->DataType() == ftCurrency) {
            // A key that cannot convert to a number never matches, and floats compare exactly.
            bool ok = false;
            const double d = key.toDouble(&ok);
            if (!ok || v.toDouble() != d)
                return false;
        } else if (f->DataType() == ftBoolean) {
            if (v.toBool() != key.toBool())
                return false;
        } else if (f->IsBlob()) {
            if (v.toByteArray() != key.toByteArray())
                return false;
        } else {
            // All remaining types fall back to a 64-bit integer comparison, and a key that does
            // not convert never matches.
            bool ok = false;
            const qint64 k = key.toLongLong(&ok);
            if (!ok || v.toLongLong() != k)
                return false;
        }
    }
    return true;
}

static QVariantList KeyList(int KeyCount, const QVariant &KeyValues)
{
    // With one key field, the whole variant is the single value even if it is a list; with
    // several, it is converted to a list.
    if (KeyCount == 1)
        return {KeyValues};
    return KeyValues.toList();
}

bool TDataSet::Locate(const QString &KeyFields, const QVariant &KeyValues, TLocateOptions Options)
{
    CheckActive();
    CheckBrowseMode();
    const QList<TField *> keys = GetFieldList(KeyFields);
    const QVariantList values = KeyList(int(keys.size()), KeyValues);
    const int n = ViewCount();
    int found = -1;
    // Each row in turn becomes the read record, so MatchRecord's field reads see that row. The
    // cursor only moves, with a scroll event, once a match is found.
    WithReadRecord(this, -1, [&] {
        for (int i = 0; i < n && found < 0; ++i) {
            SetReadRecord(i);
            if (MatchRecord(keys, values, Options))
                found = i;
        }
    });
    if (found < 0)
        return false;
    ScrollTo(found);
    FBof = FEof = false;
    return true;
}

QVariant TDataSet::Lookup(const QString &KeyFields, const QVariant &KeyValues, const QString &ResultFields)
{
    // Lookup leaves the cursor where it is. It returns null on a closed dataset or when no row
    // matches, and the first match wins. Default options are always used, so text matching is
    // exact and case sensitive.
    if (!Active())
        return {};
    const QList<TField *> keys = GetFieldList(KeyFields);
    const QList<TField *> results = GetFieldList(ResultFields);
    const QVariantList values = KeyList(int(keys.size()), KeyValues);
    const int n = ViewCount();
    QVariant r;
    WithReadRecord(this, -1, [&] {
        for (int i = 0; i < n; ++i) {
            SetReadRecord(i);
            if (!MatchRecord(keys, values, {}))
                continue;
            if (results.size() == 1) {
                r = results.first()->Value();
            } else {
                QVariantList list;
                for (const TField *f : results)
                    list.append(f->Value());
                r = list;
            }
            break;
        }
    });
    return r;
}

// [SECTION] TDataSet: controls

void TDataSet::DisableControls()
{
    // Calls nest, so each DisableControls needs a matching EnableControls; extra EnableControls
    // calls are ignored.
    ++FDisableCount;
}

void TDataSet::EnableControls()
{
    if (FDisableCount == 0)
        return;
    // Any events swallowed while disabled are replaced by one state notice and one dataset-change
    // notice.
    if (--FDisableCount == 0 && FPendingChange) {
        FPendingChange = false;
        DataEvent(deUpdateState);
        DataEvent(deDataSetChange);
    }
}

void TDataSet::DataEvent(TDataEvent Event, TField *Field)
{
    // The stamp moves even while controls are disabled, so cached calculated values are still
    // recomputed.
    if (Event == deFieldChange || Event == deDataSetChange || Event == deRecordChange
        || Event == deDataSetScroll)
        ++FChangeStamp;
    // deUpdateRecord and deCheckBrowseMode still go through while disabled, because Post and
    // CheckBrowseMode rely on links writing back pending input.
    if (FDisableCount > 0 && Event != deUpdateRecord && Event != deCheckBrowseMode) {
        FPendingChange = true;
        return;
    }
    // Handlers may add or remove sources, so the loop walks a copy and skips any source removed in
    // the meantime.
    const QList<TDataSource *> sources = FDataSources;
    for (TDataSource *s : sources)
        if (FDataSources.contains(s))
            s->DataEvent(Event, Field);
}

// [SECTION] TDataSource

TDataSource::TDataSource(QObject *AOwner)
    : TComponent(AOwner)
{ }

TDataSource::~TDataSource()
{
    // Detaches from the dataset, then from each link. The loop walks a copy because each
    // SetDataSource(nullptr) removes the link from FDataLinks.
    Destroying();
    SetDataSet(nullptr);
    const QList<TDataLink *> links = FDataLinks;
    for (TDataLink *l : links)
        l->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet *Value)
{
    if (FDataSet == Value)
        return;
    if (FDataSet) {
        FDataSet->RemoveDataSource(this);
        FDataSet->RemoveFreeNotification(this);
    }
    FDataSet = Value;
    if (Value) {
        Value->AddDataSource(this);
        Value->FreeNotification(this);
    }
    // Links hear the new state first, then get a dataset change so they reload rows when the new
    // dataset is already open.
    DataEvent(deUpdateState, nullptr);
    if (Value && Value->Active())
        DataEvent(deDataSetChange, nullptr);
}

void TDataSource::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // When the watched dataset is freed, the pointer is cleared and links learn the new state.
    if (Operation == opRemove && AComponent == FDataSet.data()) {
        FDataSet = nullptr;
        DataEvent(deUpdateState, nullptr);
    }
}

void TDataSource::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    // Enabling or disabling only makes links re-evaluate their active state; no data events are
    // sent.
    const QList<TDataLink *> links = FDataLinks;
    for (TDataLink *l : links)
        l->UpdateState();
}

TDataSetState TDataSource::State() const
{
    // A disabled source reports dsInactive whatever the dataset's state.
    return FDataSet && FEnabled ? FDataSet->State() : dsInactive;
}

void TDataSource::AddDataLink(TDataLink *Link)
{
    if (!FDataLinks.contains(Link))
        FDataLinks.append(Link);
}

void TDataSource::RemoveDataLink(TDataLink *Link)
{
    FDataLinks.removeAll(Link);
}

void TDataSource::DataEvent(TDataEvent Event, TField *Field)
{
    // State changes pass even when the source is disabled, so links can see they are inactive.
    // OnStateChange fires only when the reported state differs from the last one. All other events
    // are dropped while disabled.
    if (Event == deUpdateState) {
        const TDataSetState s = State();
        if (s != FLastState) {
            FLastState = s;
            Fire(OnStateChange, this);
        }
    } else if (!FEnabled) {
        return;
    }
    const QList<TDataLink *> links = FDataLinks;
    for (TDataLink *l : links)
        if (FDataLinks.contains(l))
            l->DataEvent(Event, Field);
    // Source handlers run after all links have seen the event.
    switch (Event) {
    case deFieldChange:
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
        if (OnDataChange)
            OnDataChange(this, Field);
        break;
    case deUpdateRecord:
        Fire(OnUpdateData, this);
        break;
    default:
        break;
    }
}

// [SECTION] TDataLink

TDataLink::TDataLink() = default;

TDataLink::~TDataLink()
{
    if (FDataSource)
        FDataSource->RemoveDataLink(this);
}

void TDataLink::SetDataSource(TDataSource *Value)
{
    if (FDataSource == Value)
        return;
    if (FDataSource)
        FDataSource->RemoveDataLink(this);
    FDataSource = Value;
    if (Value)
        Value->AddDataLink(this);
    // Switching source re-evaluates the active and editing state at once.
    UpdateState();
}

TDataSet *TDataLink::DataSet() const
{
    return FDataSource ? FDataSource->DataSet() : nullptr;
}

void TDataLink::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    UpdateState();
}

void TDataLink::SetBufferCount(int Value)
{
    // The window always holds at least one row.
    Value = std::max(1, Value);
    if (FBufferCount == Value)
        return;
    FBufferCount = Value;
    SyncWindow();
}

// Keeps the window [FFirst, FFirst + FBufferCount) over the current row with the smallest shift,
// then stops it from running past the end. With 10 buffers, FFirst 0 and current row 12 of 14,
// FFirst becomes 3, and the clamp's upper bound of 4 leaves it there.
void TDataLink::SyncWindow()
{
    TDataSet *ds = DataSet();
    if (!FActive || !ds) {
        FFirst = 0;
        return;
    }
    const int n = ds->ViewCount();
    const int cur = std::max(ds->FCurrent, 0);
    if (cur < FFirst)
        FFirst = cur;
    if (cur >= FFirst + FBufferCount)
        FFirst = cur - FBufferCount + 1;
    FFirst = std::clamp(FFirst, 0, std::max(0, n - FBufferCount));
}

int TDataLink::RecordCount() const
{
    TDataSet *ds = DataSet();
    if (!FActive || !ds)
        return 0;
    // Counts the rows visible in the window: with 14 rows, FFirst 8 and 10 buffers, that is 6.
    return std::clamp(ds->ViewCount() - FFirst, 0, FBufferCount);
}

int TDataLink::ActiveRecord() const
{
    TDataSet *ds = DataSet();
    if (!FActive || !ds)
        return 0;
    // The result is relative to the window and follows the read record when one is set; it never
    // goes below 0.
    const int index = ds->FReadRecord >= 0 ? ds->FReadRecord : ds->FCurrent;
    return std::max(0, index - FFirst);
}

void TDataLink::SetActiveRecord(int Value)
{
    TDataSet *ds = DataSet();
    if (!FActive || !ds)
        return;
    const int index = FFirst + Value;
    // Pointing at the current row clears the read record instead, so reads take the normal path,
    // edit buffer included.
    ds->SetReadRecord(index == ds->FCurrent ? -1 : index);
}

bool TDataLink::Edit()
{
    TDataSet *ds = DataSet();
    // An edit is only started from browse mode. The state event sent by Edit updates FEditing
    // before it is returned, and that stays false for read-only links.
    if (!FReadOnly && FActive && ds && ds->State() == dsBrowse)
        ds->Edit();
    return FEditing;
}

void TDataLink::UpdateRecord()
{
    // FUpdating stops RecordChanged from echoing the link's own writes while UpdateData runs, and
    // it is cleared even if UpdateData throws.
    FUpdating = true;
    try {
        UpdateData();
    } catch (...) {
        FUpdating = false;
        throw;
    }
    FUpdating = false;
}

int TDataLink::MoveBy(int Distance)
{
    TDataSet *ds = DataSet();
    return FActive && ds ? ds->MoveBy(Distance) : 0;
}

void TDataLink::UpdateState()
{
    TDataSet *ds = DataSet();
    // The link is active only when its source exists and is enabled and the dataset is open.
    // ActiveChanged fires only on a change, after the window is resynced.
    const bool active = FDataSource && FDataSource->Enabled() && ds && ds->Active();
    if (active != FActive) {
        FActive = active;
        SyncWindow();
        ActiveChanged();
    }
    // Read-only links never count as editing.
    const bool editing = FActive && !FReadOnly && (ds->State() == dsEdit || ds->State() == dsInsert);
    if (editing != FEditing) {
        FEditing = editing;
        EditingChanged();
    }
}

void TDataLink::DataEvent(TDataEvent Event, TField *Field)
{
    switch (Event) {
    case deUpdateState:
        UpdateState();
        break;
    case deFieldChange:
    case deRecordChange:
        if (FActive && !FUpdating)
            RecordChanged(Field);
        break;
    case deDataSetChange:
        if (FActive) {
            SyncWindow();
            DataSetChanged();
        }
        break;
    case deLayoutChange:
        if (FActive) {
            SyncWindow();
            LayoutChanged();
        }
        break;
    case deDataSetScroll:
        if (FActive) {
            // DataSetScrolled receives how far the window moved: 2 when FFirst goes from 3 to 5,
            // or 0 when the new row was already visible.
            const int before = FFirst;
            SyncWindow();
            DataSetScrolled(FFirst - before);
        }
        break;
    case deUpdateRecord:
        if (FActive)
            UpdateRecord();
        break;
    case deCheckBrowseMode:
        if (FActive)
            CheckBrowseMode();
        break;
    default:
        break;
    }
}
