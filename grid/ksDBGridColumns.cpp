/*
 * Implements the grid's bands, columns, summary groups and filter. Most setters store a value only
 * when it differs and then call Changed, passing true where the layout moves, and each
 * collection's Update override hands the change to the grid. Sort, group and summary setters call
 * the grid directly instead. A column finds its field lazily through its grid's dataset and keeps
 * it until FieldName changes. The filter keeps its conditions by column ID and finds each column
 * again through the grid whenever it builds its text or tests the current record.
 */
#include "grid/ksDBGridColumns.h"

#include "editors/ksDataEdits.h"
#include "editors/ksTextEdits.h"
#include "grid/ksDBGrid.h"
#include "grid/ksGridPainter.h"

#include <QFontMetrics>
#include <QPainter>

// [SECTION] Bands

TksDBGridBand::TksDBGridBand(TCollection *ACollection)
    : TCollectionItem(ACollection)
{ }

void TksDBGridBand::SetCaption(const QString &Value)
{
    if (Value == FCaption)
        return;
    FCaption = Value;
    // A caption only needs a repaint, so the layout flag is false; visibility below moves the
    // layout and passes true.
    Changed(false);
}

void TksDBGridBand::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    FVisible = Value;
    Changed(true);
}

void TksDBGridBand::SetAlignment(TAlignment Value)
{
    if (Value == FAlignment)
        return;
    FAlignment = Value;
    Changed(false);
}

TksDBGridBands::TksDBGridBands(TksDBGrid *AGrid)
    : TOwnedCollection<TksDBGridBand>(AGrid)
    , FGrid(AGrid)
{ }

void TksDBGridBands::Update(TCollectionItem *)
{
    // Every band change reaches the grid the same way; which item changed is not passed on.
    FGrid->BandsChanged();
}

// [SECTION] Columns

TksDBGridColumn::TksDBGridColumn(TCollection *ACollection)
    : TCollectionItem(ACollection)
{ }

TksDBGrid *TksDBGridColumn::Grid() const
{
    // A column outside a TksDBGridColumns collection has no grid and returns null; the owner cast
    // relies on the columns collection being built with its grid as owner.
    auto *columns = qobject_cast<TksDBGridColumns *>(Collection());
    return columns ? static_cast<TksDBGrid *>(columns->Owner()) : nullptr;
}

TField *TksDBGridColumn::Field() const
{
    // Whatever the lookup finds, null included, is cached; within this file only SetFieldName
    // clears the flag, and FField being a QPointer makes a deleted field read back as null.
    if (!FFieldValid) {
        TksDBGrid *grid = Grid();
        TDataSet *ds = grid ? grid->DataSet() : nullptr;
        FField = ds && !FFieldName.isEmpty() ? ds->FindField(FFieldName) : nullptr;
        FFieldValid = true;
    }
    return FField;
}

// Fallback order is own caption, then the field's display label, then the raw field name, e.g. an
// empty caption over a missing field "CUST_ID" gives "CUST_ID".
QString TksDBGridColumn::Caption() const
{
    if (!FCaption.isEmpty())
        return FCaption;
    if (TField *f = Field())
        return f->DisplayLabel();
    return FFieldName;
}

void TksDBGridColumn::Changed(bool Layout)
{
    TCollectionItem::Changed(Layout);
}

void TksDBGridColumn::SetCaption(const QString &Value)
{
    if (Value == FCaption)
        return;
    FCaption = Value;
    Changed(false);
}

void TksDBGridColumn::SetFieldName(const QString &Value)
{
    if (Value == FFieldName)
        return;
    FFieldName = Value;
    FFieldValid = false;
    Changed(true);
}

void TksDBGridColumn::SetWidth(int Value)
{
    // The clamp comes before the comparison, so with MinWidth 4 a call SetWidth(2) yields 4 and
    // does nothing if the width is already 4.
    Value = std::max(Value, FMinWidth);
    if (Value == FWidth)
        return;
    FWidth = Value;
    Changed(true);
}

void TksDBGridColumn::SetMinWidth(int Value)
{
    // Raising MinWidth above the current width widens the column directly rather than through
    // SetWidth; both changes share the one Changed call.
    if (Value < 0 || Value == FMinWidth)
        return;
    FMinWidth = Value;
    if (FWidth < Value)
        FWidth = Value;
    Changed(true);
}

void TksDBGridColumn::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    FVisible = Value;
    Changed(true);
}

void TksDBGridColumn::SetBandIndex(int Value)
{
    if (Value < 0 || Value == FBandIndex)
        return;
    FBandIndex = Value;
    Changed(true);
}

void TksDBGridColumn::SetRowIndex(int Value)
{
    // RowIndex is only stored: no Changed follows, so nothing is laid out again.
    if (Value >= 0)
        FRowIndex = Value;
}

TAlignment TksDBGridColumn::Alignment() const
{
    if (FAlignmentSet)
        return FAlignment;
    if (TField *f = Field())
        return f->Alignment();
    return FAlignment;
}

void TksDBGridColumn::SetAlignment(TAlignment Value)
{
    // The flag is set before the equality test, so even setting the current value stops
    // Alignment() from following the field, e.g. SetAlignment(taLeftJustify) on a new column over
    // a right-aligned field.
    FAlignmentSet = true;
    if (Value == FAlignment)
        return;
    FAlignment = Value;
    Changed(false);
}

void TksDBGridColumn::SetHeaderAlignment(TAlignment Value)
{
    if (Value == FHeaderAlignment)
        return;
    FHeaderAlignment = Value;
    Changed(false);
}

void TksDBGridColumn::SetSorted(TksColumnSort Value)
{
    if (Value == FSorted)
        return;
    FSorted = Value;
    // Sorting skips Changed and lets the grid react; a column not in a grid just keeps the value.
    if (TksDBGrid *grid = Grid())
        grid->ColumnSortChanged(this);
}

int TksDBGridColumn::SortIndex() const
{
    TksDBGrid *grid = Grid();
    // -1 both when there is no grid and when the column is not in the grid's sorted list.
    return grid ? int(grid->SortedColumns().indexOf(const_cast<TksDBGridColumn *>(this))) : -1;
}

void TksDBGridColumn::SetGroupIndex(int Value)
{
    // Anything below -1 becomes -1. With a grid this setter never writes FGroupIndex itself;
    // ColumnGroupChanged decides the levels. Only a column without a grid stores the value
    // directly.
    Value = std::max(-1, Value);
    if (TksDBGrid *grid = Grid())
        grid->ColumnGroupChanged(this, Value);
    else
        FGroupIndex = Value;
}

void TksDBGridColumn::SetSummaryFooterType(TksSummaryType Value)
{
    // Summary settings go to SummariesChanged instead of Changed, so the column collection's
    // Update is not reached.
    if (Value == FSummaryFooterType)
        return;
    FSummaryFooterType = Value;
    if (TksDBGrid *grid = Grid())
        grid->SummariesChanged();
}

void TksDBGridColumn::SetSummaryFooterField(const QString &Value)
{
    if (Value == FSummaryFooterField)
        return;
    FSummaryFooterField = Value;
    if (TksDBGrid *grid = Grid())
        grid->SummariesChanged();
}

void TksDBGridColumn::SetSummaryFooterFormat(const QString &Value)
{
    if (Value == FSummaryFooterFormat)
        return;
    FSummaryFooterFormat = Value;
    if (TksDBGrid *grid = Grid())
        grid->SummariesChanged();
}

void TksDBGridColumn::SetSummaryGroupName(const QString &Value)
{
    if (Value == FSummaryGroupName)
        return;
    FSummaryGroupName = Value;
    if (TksDBGrid *grid = Grid())
        grid->SummariesChanged();
}

QString TksDBGridColumn::CellText() const
{
    TField *f = Field();
    // A column with no field shows an empty cell.
    return f ? f->DisplayText() : QString();
}

void TksDBGridColumn::DrawCell(QPainter &P, const QRect &Rect, const QColor &TextColor) const
{
    const TAlignment a = Alignment();
    // Only center and right justify map to their own flags; every other alignment draws left.
    const Qt::Alignment align = a == taCenter ? Qt::AlignHCenter
        : a == taRightJustify                 ? Qt::AlignRight
                                              : Qt::AlignLeft;
    // The text is inset GridCellMargin minus one on the left and GridCellMargin on the right.
    const QRect r = Rect.adjusted(GridCellMargin - 1, 0, -GridCellMargin, 0);
    P.setPen(TextColor);
    // Text wider than the inset rect is cut with an ellipsis at its right end.
    P.drawText(
        r, align | Qt::AlignVCenter, P.fontMetrics().elidedText(CellText(), Qt::ElideRight, r.width()));
}

int TksDBGridColumn::ContentWidth(const QFontMetrics &Metrics) const
{
    // Only the text advance is measured, without the margins DrawCell applies.
    return Metrics.horizontalAdvance(CellText());
}

TksInplaceEdit *TksDBGridColumn::CreateEditor(QWidget *Parent) const
{
    auto *edit = new TksInplaceTextEdit(Parent);
    // Only string and wide string fields cap the editor's length, at the field's Size.
    if (TField *f = Field(); f && (f->DataType() == ftString || f->DataType() == ftWideString))
        edit->SetMaxLength(f->Size());
    return edit;
}

void TksDBGridColumn::LoadEditor(TksInplaceEdit *Editor) const
{
    auto *edit = static_cast<TksInplaceTextEdit *>(Editor);
    TField *f = Field();
    edit->SetText(f ? f->Text() : QString());
    edit->SetAlignment(Alignment());
    // Cleared after loading so that only later edits count as modified.
    edit->SetModified(false);
}

void TksDBGridColumn::SaveEditor(TksInplaceEdit *Editor) const
{
    if (TField *f = Field())
        f->SetText(static_cast<TksInplaceTextEdit *>(Editor)->Text());
}

bool TksDBGridColumn::EditorModified(TksInplaceEdit *Editor) const
{
    // The plain column trusts the editor's own modified flag; the subclasses here do not override
    // this.
    return Editor->Modified();
}

// [SECTION] Date column

TksDBGridDateColumn::TksDBGridDateColumn(TCollection *ACollection)
    : TksDBGridColumn(ACollection)
{ }

TksInplaceEdit *TksDBGridDateColumn::CreateEditor(QWidget *Parent) const
{
    // The date editor gets no length limit and no alignment from the column.
    return new TksInplaceDateEdit(Parent);
}

void TksDBGridDateColumn::LoadEditor(TksInplaceEdit *Editor) const
{
    auto *edit = static_cast<TksInplaceDateEdit *>(Editor);
    TField *f = Field();
    // A null field and an invalid date both load as empty text.
    const QDateTime v = f && !f->IsNull() ? f->AsDateTime() : QDateTime();
    edit->SetText(v.isValid() ? TksInplaceDateEdit::DateToText(v.date()) : QString());
    edit->SetModified(false);
}

void TksDBGridDateColumn::SaveEditor(TksInplaceEdit *Editor) const
{
    TField *f = Field();
    if (!f)
        return;
    // The editor speaks the locale's dates; the field takes its own text form, so a date
    // read in either goes in as a date.
    const QString text = static_cast<TksInplaceDateEdit *>(Editor)->Text().trimmed();
    // Parsed before the empty check, but the order of tests decides: empty text clears the field,
    // a parsable date is stored as a date, and any other text goes to the field as text, where the
    // field may raise its error.
    const QDate d = TksInplaceDateEdit::TextToDate(text);
    if (text.isEmpty())
        f->Clear();
    else if (d.isValid())
        f->SetValue(d);
    else
        f->SetText(text);
}

// [SECTION] Image column

TksDBGridImageColumn::TksDBGridImageColumn(TCollection *ACollection)
    : TksDBGridColumn(ACollection)
{ }

void TksDBGridImageColumn::SetValues(const QStringList &Value)
{
    // The image column's setters call Changed even for an equal value, and never with a layout
    // change.
    FValues = Value;
    Changed(false);
}

void TksDBGridImageColumn::SetDescriptions(const QStringList &Value)
{
    FDescriptions = Value;
    Changed(false);
}

void TksDBGridImageColumn::SetImageIndexes(const QList<int> &Value)
{
    FImageIndexes = Value;
    Changed(false);
}

void TksDBGridImageColumn::SetShowDescription(bool Value)
{
    FShowDescription = Value;
    Changed(false);
}

void TksDBGridImageColumn::SetImages(TImageList *Value)
{
    if (FImages == Value)
        return;
    // All connections from the old list to this column are dropped, so its later changes no longer
    // repaint this column.
    if (FImages)
        QObject::disconnect(FImages, nullptr, this, nullptr);
    FImages = Value;
    // The column is the connection's context, so the link ends when the column is destroyed.
    if (Value)
        connect(Value, &TImageList::ImagesChanged, this, [this] { Changed(false); });
    Changed(false);
}

int TksDBGridImageColumn::IndexOfValue(const QString &Value) const
{
    // Linear search; the first case-insensitive match wins, e.g. with Values {"visa", "VISA"},
    // "Visa" gives 0.
    for (int i = 0; i < FValues.size(); ++i)
        if (FValues[i].compare(Value, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TksDBGridImageColumn::ImageOf(int Index) const
{
    // A position without an entry is its own image index: with ImageIndexes {5}, position 0 gives
    // 5 and position 1 gives 1.
    return Index >= 0 && Index < FImageIndexes.size() ? FImageIndexes[Index] : Index;
}

QString TksDBGridImageColumn::CellText() const
{
    const QString v = TksDBGridColumn::CellText();
    const int i = IndexOfValue(v);
    // A value without a description at its position shows as stored.
    return i >= 0 && i < FDescriptions.size() ? FDescriptions[i] : v;
}

void TksDBGridImageColumn::DrawCell(QPainter &P, const QRect &Rect, const QColor &TextColor) const
{
    // Matches on the raw field text; the overridden CellText would return the description, which
    // need not be in Values.
    const int i = IndexOfValue(TksDBGridColumn::CellText());
    QRect r = Rect.adjusted(GridCellMargin - 1, 0, -GridCellMargin, 0);
    // The picture is drawn only when the list exists, the value is known and its index is valid;
    // it is centred vertically and the text then starts 3 pixels past it.
    if (FImages && i >= 0 && FImages->IsValidIndex(ImageOf(i))) {
        FImages->Draw(&P, r.left(), r.top() + (r.height() - FImages->Height()) / 2, ImageOf(i));
        r.setLeft(r.left() + FImages->Width() + 3);
    }
    // With descriptions off, the cell shows the picture alone.
    if (!FShowDescription)
        return;
    P.setPen(TextColor);
    P.drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
        P.fontMetrics().elidedText(CellText(), Qt::ElideRight, r.width()));
}

int TksDBGridImageColumn::ContentWidth(const QFontMetrics &Metrics) const
{
    // Room for a picture is reserved whenever a list is set, even when the value has none.
    return (FImages ? FImages->Width() + 3 : 0)
        + (FShowDescription ? Metrics.horizontalAdvance(CellText()) : 0);
}

TksInplaceEdit *TksDBGridImageColumn::CreateEditor(QWidget *Parent) const
{
    auto *edit = new TksInplaceImageEdit(Parent);
    QList<TksImageEditItem> items;
    for (int i = 0; i < FValues.size(); ++i)
        items.append({FValues[i], i < FDescriptions.size() ? FDescriptions[i] : FValues[i], ImageOf(i)});
    edit->SetItems(items);
    edit->SetImages(FImages);
    edit->SetShowDescription(FShowDescription);
    return edit;
}

void TksDBGridImageColumn::LoadEditor(TksInplaceEdit *Editor) const
{
    auto *edit = static_cast<TksInplaceImageEdit *>(Editor);
    TField *f = Field();
    edit->SetText(f ? f->Text() : QString());
    edit->SetModified(false);
}

void TksDBGridImageColumn::SaveEditor(TksInplaceEdit *Editor) const
{
    if (TField *f = Field())
        f->SetText(static_cast<TksInplaceImageEdit *>(Editor)->Text());
}

// [SECTION] Lookup column

TksDBGridLookupColumn::TksDBGridLookupColumn(TCollection *ACollection)
    : TksDBGridColumn(ACollection)
{ }

void TksDBGridLookupColumn::SetDropDownRows(int Value)
{
    // Values outside 1..100 are ignored without notice.
    if (Value >= 1 && Value <= 100)
        FDropDownRows = Value;
}

void TksDBGridLookupColumn::SetDropDownWidth(int Value)
{
    if (Value >= 0)
        FDropDownWidth = Value;
}

TField *TksDBGridLookupColumn::KeyField() const
{
    TField *f = Field();
    // Only a lookup field with a dataset has a key field.
    if (!f || !f->Lookup() || !f->DataSet())
        return nullptr;
    const QStringList keys = f->KeyFields().split(u';', Qt::SkipEmptyParts);
    // Only a single key field is resolved, e.g. "CUST_ID" gives that field while "A;B" gives null,
    // and SaveEditor then stores nothing.
    return keys.size() == 1 ? f->DataSet()->FindField(keys.first().trimmed()) : nullptr;
}

TksInplaceEdit *TksDBGridLookupColumn::CreateEditor(QWidget *Parent) const
{
    TField *f = Field();
    // A field that is not a lookup gets the plain text editor, which LoadEditor detects through
    // its failed cast.
    if (!f || !f->Lookup())
        return TksDBGridColumn::CreateEditor(Parent);
    auto *edit = new TksInplaceLookupEdit(Parent);
    edit->SetListDataSet(f->LookupDataSet());
    edit->SetKeyField(f->LookupKeyFields());
    // The column's list fields take precedence over the field's result field.
    edit->SetListField(FListFieldName.isEmpty() ? f->LookupResultField() : FListFieldName);
    edit->SetDropDownRows(FDropDownRows);
    edit->SetDropDownWidth(FDropDownWidth);
    return edit;
}

void TksDBGridLookupColumn::LoadEditor(TksInplaceEdit *Editor) const
{
    // Null when CreateEditor fell back to the plain text editor.
    auto *edit = qobject_cast<TksInplaceLookupEdit *>(Editor);
    if (!edit) {
        TksDBGridColumn::LoadEditor(Editor);
        return;
    }
    TField *key = KeyField();
    // An absent or null key loads as a null QVariant, so no record is chosen.
    edit->SetKeyValue(key && !key->IsNull() ? key->Value() : QVariant());
    edit->SetModified(false);
}

void TksDBGridLookupColumn::SaveEditor(TksInplaceEdit *Editor) const
{
    auto *edit = qobject_cast<TksInplaceLookupEdit *>(Editor);
    TField *key = KeyField();
    // Without a lookup editor or a single key field nothing is written.
    if (!edit || !key)
        return;
    // Text that names no lookup record clears the key only when it was emptied; otherwise
    // the record cannot take it.
    if (edit->KeyValue().isNull() && !edit->Text().trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("'%1' is not a value of the list").arg(edit->Text()));
    // Reached with a null key only when the text was emptied, which clears the key field.
    key->SetValue(edit->KeyValue());
}

// [SECTION] Column collection

TksDBGridColumns::TksDBGridColumns(TksDBGrid *AGrid)
    : TCollection(AGrid, [](TCollection *c) { return new TksDBGridColumn(c); })
    , FGrid(AGrid)
{ }

TksDBGridColumn *TksDBGridColumns::ColumnByName(const QString &Name) const
{
    // An empty name never matches, so unnamed columns cannot be found this way.
    for (TCollectionItem *item : ItemList())
        if (item->objectName() == Name && !Name.isEmpty())
            return static_cast<TksDBGridColumn *>(item);
    return nullptr;
}

TksDBGridColumn *TksDBGridColumns::ColumnByFieldName(const QString &FieldName) const
{
    // Case-insensitive and first match wins; an empty FieldName finds the first column without a
    // field.
    for (TCollectionItem *item : ItemList())
        if (static_cast<TksDBGridColumn *>(item)->FieldName().compare(FieldName, Qt::CaseInsensitive) == 0)
            return static_cast<TksDBGridColumn *>(item);
    return nullptr;
}

void TksDBGridColumns::Update(TCollectionItem *)
{
    // Any column change is passed on as a layout change, whatever the item reported.
    FGrid->ColumnsChanged(true);
}

void TksDBGridColumns::Notify(TCollectionItem *Item, TCollectionNotification Action)
{
    // Every notification except cnAdded tells the grid the column is leaving.
    if (Action != cnAdded)
        FGrid->ColumnRemoving(static_cast<TksDBGridColumn *>(Item));
}

// [SECTION] Summary groups

TksDBGridSummaryItem::TksDBGridSummaryItem(TCollection *ACollection)
    : TCollectionItem(ACollection)
{ }

TksDBGrid *TksDBGridSummaryItem::Grid() const
{
    // The chain runs item, items collection, owning group, groups collection, grid; any missing
    // link gives null.
    auto *group = Collection() ? qobject_cast<TksDBGridSummaryGroup *>(Collection()->Owner()) : nullptr;
    return group ? group->Grid() : nullptr;
}

TksDBGridColumn *TksDBGridSummaryItem::Column() const
{
    TksDBGrid *grid = Grid();
    // Resolved by the column's Name, not by its field name.
    return grid && !FColumnName.isEmpty() ? grid->Columns()->ColumnByName(FColumnName) : nullptr;
}

void TksDBGridSummaryItem::SetColumnName(const QString &Value)
{
    // Summary item setters call Changed even for an equal value.
    FColumnName = Value;
    Changed(false);
}

void TksDBGridSummaryItem::SetSummaryField(const QString &Value)
{
    FSummaryField = Value;
    Changed(false);
}

void TksDBGridSummaryItem::SetSummaryType(TksSummaryType Value)
{
    FSummaryType = Value;
    Changed(false);
}

void TksDBGridSummaryItem::SetSummaryFormat(const QString &Value)
{
    FSummaryFormat = Value;
    Changed(false);
}

TksDBGridSummaryItems::TksDBGridSummaryItems(QObject *AOwner)
    : TOwnedCollection<TksDBGridSummaryItem>(AOwner)
{ }

void TksDBGridSummaryItems::Update(TCollectionItem *)
{
    // Item changes reach the grid only while the owning group belongs to a grid.
    if (auto *group = qobject_cast<TksDBGridSummaryGroup *>(Owner()))
        if (TksDBGrid *grid = group->Grid())
            grid->SummariesChanged();
}

TksDBGridSummaryGroup::TksDBGridSummaryGroup(TCollection *ACollection)
    : TCollectionItem(ACollection)
    , FItems(new TksDBGridSummaryItems(this))
{ }

TksDBGrid *TksDBGridSummaryGroup::Grid() const
{
    auto *groups = qobject_cast<TksDBGridSummaryGroups *>(Collection());
    return groups ? groups->Grid() : nullptr;
}

void TksDBGridSummaryGroup::SetName(const QString &Value)
{
    FName = Value;
    Changed(false);
}

void TksDBGridSummaryGroup::SetDefaultGroup(bool Value)
{
    FDefaultGroup = Value;
    Changed(false);
}

bool TksDBGridSummaryGroup::HasFooterItems() const
{
    for (int i = 0; i < FItems->Count(); ++i)
        if (!FItems->Items(i)->ColumnName().isEmpty() && FItems->Items(i)->SummaryType() != cstNone)
            return true;
    return false;
}

TksDBGridSummaryGroups::TksDBGridSummaryGroups(TksDBGrid *AGrid)
    : TOwnedCollection<TksDBGridSummaryGroup>(AGrid)
    , FGrid(AGrid)
{ }

void TksDBGridSummaryGroups::Update(TCollectionItem *)
{
    // Adding, removing or changing a summary group refreshes the grid's summaries.
    FGrid->SummariesChanged();
}

// [SECTION] Grid filter

TksDBGridFilter::TksDBGridFilter(TksDBGrid *AGrid)
    : QObject(AGrid)
    , FGrid(AGrid)
{ }

void TksDBGridFilter::SetActive(bool Value)
{
    // Toggling Active refilters while the conditions stay as they were.
    if (Value == FActive)
        return;
    FActive = Value;
    FGrid->FilterChanged();
}

void TksDBGridFilter::SetColumnFilter(TksDBGridColumn *Column, const TksGridColumnFilter &Filter)
{
    if (!Column)
        return;
    // A second filter for the same column replaces the first; the grid is told even while the
    // filter is inactive.
    FConditions.insert(Column->ID(), Filter);
    FGrid->FilterChanged();
}

void TksDBGridFilter::RemoveColumnFilter(TksDBGridColumn *Column)
{
    // The grid hears of a removal only when a condition was actually removed.
    if (Column && FConditions.remove(Column->ID()))
        FGrid->FilterChanged();
}

void TksDBGridFilter::Clear()
{
    // Clearing an empty filter does not notify the grid.
    if (FConditions.isEmpty())
        return;
    FConditions.clear();
    FGrid->FilterChanged();
}

bool TksDBGridFilter::HasColumnFilter(const TksDBGridColumn *Column) const
{
    return Column && FConditions.contains(Column->ID());
}

TksGridColumnFilter TksDBGridFilter::ColumnFilter(const TksDBGridColumn *Column) const
{
    return Column ? FConditions.value(Column->ID()) : TksGridColumnFilter();
}

QString TksDBGridFilter::FilterText() const
{
    QStringList parts;
    for (auto it = FConditions.cbegin(); it != FConditions.cend(); ++it) {
        // Conditions whose column has been deleted are skipped.
        auto *column = static_cast<TksDBGridColumn *>(FGrid->Columns()->FindItemID(it.key()));
        if (!column)
            continue;
        // The caption names the column, and values are quoted exactly as given.
        const QString name = column->Caption();
        switch (it->Kind) {
        case TksGridColumnFilter::fkBlanks:
            parts << QStringLiteral("%1 IS BLANK").arg(name);
            break;
        case TksGridColumnFilter::fkNonBlanks:
            parts << QStringLiteral("%1 IS NOT BLANK").arg(name);
            break;
        case TksGridColumnFilter::fkValues: {
            QStringList values;
            for (const QString &v : it->Values)
                values << QStringLiteral("%1 = '%2'").arg(name, v);
            // Several values are ORed inside parentheses, e.g. "(City = 'Chicago' OR City =
            // 'Boston')"; a single value stands bare.
            parts << (values.size() > 1 ? u'(' + values.join(QStringLiteral(" OR ")) + u')'
                                        : values.join(QString()));
            break;
        }
        }
    }
    // Conditions follow the map's ascending column ID order.
    return parts.join(QStringLiteral(" AND "));
}

bool TksDBGridFilter::Accepts() const
{
    // Every condition must pass; Active is not checked here.
    for (auto it = FConditions.cbegin(); it != FConditions.cend(); ++it) {
        auto *column = static_cast<TksDBGridColumn *>(FGrid->Columns()->FindItemID(it.key()));
        if (!column)
            continue;
        // Compares the text the cell shows, so an image column matches its descriptions.
        const QString text = column->CellText();
        switch (it->Kind) {
        case TksGridColumnFilter::fkBlanks:
            if (!text.isEmpty())
                return false;
            break;
        case TksGridColumnFilter::fkNonBlanks:
            if (text.isEmpty())
                return false;
            break;
        case TksGridColumnFilter::fkValues:
            // Exact, case-sensitive match; an empty value list rejects every record.
            if (!it->Values.contains(text))
                return false;
            break;
        }
    }
    // No remaining conditions accepts the record.
    return true;
}
