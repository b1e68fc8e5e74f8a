/*
 * Implements a data-aware grid on a scroll area: a data link relays dataset notifications, the
 * grid turns the dataset's records into a sorted, grouped and filtered order (FOrder) and a flat
 * list of shown rows (FRows), and a table model exposes those rows to the header and to views.
 * Most state is rebuilt lazily: setters and notifications mark columns, order or rows stale and
 * clear the summary cache, and readers such as VisibleColumns, RowCount and Row rebuild on demand
 * through UpdateVisibleColumns and EnsureRows. UpdateLayout computes the geometry of the body and
 * the surrounding parts, and is held back while BeginUpdate and EndUpdate nest. Focus is kept as a
 * row index plus an anchor (a record or a group path), so it survives rebuilds. The in-place
 * editor writes through the dataset cursor, so moving the focus first writes the editor's value
 * and posts or cancels the edited record.
 */
#include "grid/ksDBGrid.h"

#include "editors/ksTextEdits.h"
#include "grid/ksDBGridParts.h"
#include "platform/Application.h"
#include "platform/Colors.h"
#include "platform/FormReader.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

// [SECTION] Data link

class TksDBGridDataLink : public TDataLink
{
public:
    // Relays each data link notification to the grid handler for the same event; the scrolled
    // distance is dropped because CursorMoved reads the dataset's current record itself. The grid
    // deletes this link in its destructor, so the link does not own the grid.
    explicit TksDBGridDataLink(TksDBGrid *AGrid)
        : FGrid(AGrid)
    { }

protected:
    void ActiveChanged() override { FGrid->DataActiveChanged(); }
    // Any change of the dataset's contents or state, including entering and leaving insert state,
    // goes to DataChanged, which tells those cases apart.
    void DataSetChanged() override { FGrid->DataChanged(); }
    void DataSetScrolled(int) override { FGrid->CursorMoved(); }
    void RecordChanged(TField *) override { FGrid->RecordChanged(); }
    void EditingChanged() override { FGrid->EditingChanged(); }
    void LayoutChanged() override { FGrid->DataLayoutChanged(); }
    // Raised before the dataset posts, so the open editor's value reaches its field first.
    void UpdateData() override { FGrid->UpdateData(); }

private:
    TksDBGrid *FGrid;
};

// [SECTION] Model

TksDBGridModel::TksDBGridModel(TksDBGrid *AGrid)
    : QAbstractTableModel(AGrid)
    , FGrid(AGrid)
{ }

// The model is flat: only the invalid root has children. Its row count is the grid's, which
// includes a pending new-record row and may rebuild the rows first.
int TksDBGridModel::rowCount(const QModelIndex &Parent) const
{
    return Parent.isValid() ? 0 : FGrid->RowCount();
}

// Only visible columns count here; columns that are grouped or sit in a hidden band have no
// section.
int TksDBGridModel::columnCount(const QModelIndex &Parent) const
{
    return Parent.isValid() ? 0 : int(FGrid->VisibleColumns().size());
}

// Nothing is cached in the model; every value is read back from the grid. Group rows show their
// text only in column 0. Group footer rows show that column's group summary. Data and new-record
// rows show the column's cell text.
QVariant TksDBGridModel::data(const QModelIndex &Index, int Role) const
{
    if (!Index.isValid() || Index.column() >= columnCount())
        return {};
    const TksDBGridColumn *column = FGrid->VisibleColumns().at(Index.column());
    const TksGridRow row = FGrid->Row(Index.row());
    switch (Role) {
    case Qt::DisplayRole:
        if (row.Kind == rkGroup)
            return Index.column() == 0 ? FGrid->GroupRowText(Index.row()) : QString();
        if (row.Kind == rkGroupFooter)
            return FGrid->GroupFooterText(Index.row(), column);
        return FGrid->CellText(Index.row(), column);
    // taCenter maps to horizontal centring, taRightJustify to right, and anything else to left;
    // vertical centring is added in every case.
    case Qt::TextAlignmentRole: {
        const TAlignment a = column->Alignment();
        return int((a == taCenter                ? Qt::AlignHCenter
                           : a == taRightJustify ? Qt::AlignRight
                                                 : Qt::AlignLeft)
            | Qt::AlignVCenter);
    }
    // These custom roles let views and delegates tell data, group, footer and new-record rows
    // apart, and see their nesting level, without asking the grid.
    case RowKindRole:
        return int(row.Kind);
    case RowLevelRole:
        return row.Level;
    default:
        return {};
    }
}

// Only horizontal display captions are answered; the grid draws no vertical header through the
// model.
QVariant TksDBGridModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section < 0 || Section >= columnCount())
        return {};
    return FGrid->VisibleColumns().at(Section)->Caption();
}

// Every valid index is enabled and selectable. Only data and new-record rows whose column passes
// CanEditColumn become editable, so group and footer rows never accept setData.
Qt::ItemFlags TksDBGridModel::flags(const QModelIndex &Index) const
{
    if (!Index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const TksGridRow row = FGrid->Row(Index.row());
    if ((row.Kind == rkData || row.Kind == rkNewRecord) && Index.column() < columnCount()
        && FGrid->CanEditColumn(FGrid->VisibleColumns().at(Index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

// Writes the way the in-place editor does. The focus moves to the row first, which may post a
// record edited elsewhere and fails if that post fails. A browsing dataset is then put in edit
// state, and the text goes through the field's SetText, so the field's conversion and checks
// apply. Any raised Exception is shown to the user and reported as false.
bool TksDBGridModel::setData(const QModelIndex &Index, const QVariant &Value, int Role)
{
    if (Role != Qt::EditRole || !(flags(Index) & Qt::ItemIsEditable))
        return false;
    // Through the focused row and the column's field, as an editor writes.
    if (!FGrid->SetFocusedRow(Index.row()))
        return false;
    TksDBGridColumn *column = FGrid->VisibleColumns().at(Index.column());
    TDataSet *ds = FGrid->DataSet();
    TField *field = column->Field();
    if (!ds || !field)
        return false;
    try {
        // Only a browsing dataset needs Edit; an insert or an edit already under way keeps its
        // buffer.
        if (ds->State() == dsBrowse)
            ds->Edit();
        field->SetText(Value.toString());
    } catch (const Exception &e) {
        Application().ShowException(e);
        return false;
    }
    emit dataChanged(Index, Index);
    return true;
}

// An empty reset: the model holds nothing of its own, so this only makes views re-read counts and
// values. The constructor connects modelReset to SyncHeader, so every rebuild also brings the
// header sections back in line.
void TksDBGridModel::Refresh()
{
    beginResetModel();
    endResetModel();
}

// [SECTION] Construction and properties

TksDBGrid::TksDBGrid(QWidget *AParent)
    : QAbstractScrollArea(AParent)
    , FDataLink(new TksDBGridDataLink(this))
    , FBands(new TksDBGridBands(this))
    , FColumns(new TksDBGridColumns(this))
    , FSummaryGroups(new TksDBGridSummaryGroups(this))
    , FFilter(new TksDBGridFilter(this))
    , FModel(new TksDBGridModel(this))
    , FDragScrollTimer(new QTimer(this))
{
    InstallDBGridAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    // The viewport does not clear itself, because PaintRows fills the clip rectangle with the
    // window colour before drawing.
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    // The header parts are children of the grid, not of the viewport; PlaceParts positions them in
    // the margins that UpdateLayout reserves around the body.
    FHeader = new TksGridHeader(this);
    FHeaderCorner = new TksGridHeaderCorner(this);
    FGroupPanel = new TksGridGroupPanel(this);
    FBandHeader = new TksGridBandHeader(this);
    FFooter = new TksGridFooter(this);
    FFilterPanel = new TksGridFilterPanel(this);
    // The filter is installed on the header's viewport rather than on the header itself, since
    // that is where its mouse events arrive; eventFilter uses it to report releases over any part
    // through OnMouseUp.
    for (QWidget *part : {static_cast<QWidget *>(FHeader->viewport()), static_cast<QWidget *>(FHeaderCorner),
             static_cast<QWidget *>(FGroupPanel), static_cast<QWidget *>(FBandHeader),
             static_cast<QWidget *>(FFooter), static_cast<QWidget *>(FFilterPanel)})
        part->installEventFilter(this);
    // Every model reset, which EnsureRows causes on each row rebuild, reapplies the header's
    // section widths and resize modes.
    connect(FModel, &QAbstractItemModel::modelReset, this, &TksDBGrid::SyncHeader);
    connect(FDragScrollTimer, &QTimer::timeout, this, &TksDBGrid::DragScrollStep);
    // While the mouse is held outside the body during a drag selection, DragScrollStep moves the
    // focus one row every 60 ms.
    FDragScrollTimer->setInterval(60);
    // Gives the parts their first geometry, even with no data source, so the empty grid already
    // shows its headers.
    UpdateLayout();
}

TksDBGrid::~TksDBGrid()
{
    // The columns go before the grid's members that follow them.
    FFilterDropDown = nullptr;
    delete FCustomizeForm;
    delete FDragImage;
    FEditor = nullptr;
    // Both lists hold raw pointers to columns; they are emptied before the collection that owns
    // the columns is deleted below.
    FSortedColumns.clear();
    FVisibleColumns.clear();
    // Each pointer is nulled right after its delete. With FColumns null, the guards in
    // UpdateVisibleColumns, GroupColumns, ColumnsChanged and ColumnRemoving return at once, so
    // callbacks raised while the summary groups and bands are deleted do nothing. With FDataLink
    // null, DataSet() reports no dataset.
    delete FDataLink;
    FDataLink = nullptr;
    delete FColumns;
    FColumns = nullptr;
    delete FSummaryGroups;
    FSummaryGroups = nullptr;
    delete FBands;
    FBands = nullptr;
}

// Registers the component class on the first call only; later calls return at the flag.
void RegisterDBGrid()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterComponentClass<TksDBGrid>();
}

TDataSource *TksDBGrid::DataSource() const
{
    return FDataLink->DataSource();
}

// The same source returns early, so reassigning it does not drop an open editor. Otherwise the
// editor is closed without writing, since its record belongs to the old source, and
// DataActiveChanged rebuilds columns, order and focus for the new one.
void TksDBGrid::SetDataSource(TDataSource *Value)
{
    if (Value == FDataLink->DataSource())
        return;
    HideEditor(false);
    FDataLink->SetDataSource(Value);
    DataActiveChanged();
}

// Null unless the link is active, so every reader that checks DataSet() treats a closed dataset
// like a missing one. The FDataLink test covers the destructor, which deletes and nulls the link
// before the grid is gone.
TDataSet *TksDBGrid::DataSet() const
{
    return FDataLink && FDataLink->Active() ? FDataLink->DataSet() : nullptr;
}

// Columns are created here only when the option is turned on, no columns exist and a dataset is
// open; otherwise DataActiveChanged creates them when the dataset opens.
void TksDBGrid::SetDefaultLayout(bool Value)
{
    FDefaultLayout = Value;
    if (Value && FColumns->Count() == 0 && DataSet())
        CreateDefaultColumns();
}

// Each Show setter changes which parts get space, so it reruns UpdateLayout; an unchanged value
// returns before any work.
void TksDBGrid::SetShowGroupPanel(bool Value)
{
    if (Value == FShowGroupPanel)
        return;
    FShowGroupPanel = Value;
    UpdateLayout();
}

void TksDBGrid::SetShowSummaryFooter(bool Value)
{
    if (Value == FShowSummaryFooter)
        return;
    FShowSummaryFooter = Value;
    UpdateLayout();
}

void TksDBGrid::SetShowBands(bool Value)
{
    if (Value == FShowBands)
        return;
    FShowBands = Value;
    UpdateLayout();
}

void TksDBGrid::SetShowHeader(bool Value)
{
    if (Value == FShowHeader)
        return;
    FShowHeader = Value;
    UpdateLayout();
}

// The separator only joins summaries in group row text (GroupRowText), so a repaint is enough.
void TksDBGrid::SetSummarySeparator(const QString &Value)
{
    if (Value == FSummarySeparator)
        return;
    FSummarySeparator = Value;
    viewport()->update();
}

// Standard is a 2-pixel sunken panel, flat a 1-pixel one, and any other look a plain 1-pixel box
// that event() repaints in the button shadow colour.
void TksDBGrid::SetLookAndFeel(TksGridLookAndFeel Value)
{
    if (Value == FLookAndFeel)
        return;
    FLookAndFeel = Value;
    if (Value == lfStandard) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(2);
    } else if (Value == lfFlat) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(1);
    } else {
        // A single line in the shadow colour, drawn over the plain box (event()).
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    }
    UpdateLayout();
    // Every child part repaints, since the header parts draw with the current look.
    for (QWidget *part : findChildren<QWidget *>())
        part->update();
    viewport()->update();
}

// Takes an int and ignores anything outside gsbStandard to gsbFlat, so an out-of-range stored
// value leaves the current style in place.
void TksDBGrid::SetScrollBarStyle(int Value)
{
    if (Value < gsbStandard || Value > gsbFlat)
        return;
    FScrollBarStyle = TksGridScrollBarStyle(Value);
    ApplyScrollBarStyle();
}

void TksDBGrid::SetOptionsBehavior(TksGridOptionsBehavior Value)
{
    if (Value == FOptionsBehavior)
        return;
    FOptionsBehavior = Value;
    // Turning editing off closes an open editor, writing its value first.
    if (!(Value & edgoEditing))
        HideEditor(true);
    viewport()->update();
}

// There is no equality check: SyncHeader always reapplies each section's resize mode, which
// depends on edgoColumnSizing.
void TksDBGrid::SetOptionsCustomize(TksGridOptionsCustomize Value)
{
    FOptionsCustomize = Value;
    SyncHeader();
}

void TksDBGrid::SetOptionsDB(TksGridOptionsDB Value)
{
    if (Value == FOptionsDB)
        return;
    // Only a change of edgoLoadAllRecords needs a new order, because sort and group keys are built
    // only when all records are loaded (RebuildOrder, CanSortColumn); other bits take effect where
    // they are next read.
    const bool reorder = (Value & edgoLoadAllRecords) != (FOptionsDB & edgoLoadAllRecords);
    FOptionsDB = Value;
    if (reorder)
        Invalidate(true);
}

// The indicator and auto width options change the body's geometry, so the layout is recomputed,
// not just repainted.
void TksDBGrid::SetOptionsView(TksGridOptionsView Value)
{
    if (Value == FOptionsView)
        return;
    FOptionsView = Value;
    UpdateLayout();
    viewport()->update();
}

QSize TksDBGrid::sizeHint() const
{
    return QSize(400, 250);
}

QHeaderView *TksDBGrid::Header() const
{
    return FHeader;
}

QWidget *TksDBGrid::GroupPanel() const
{
    return FGroupPanel;
}

QWidget *TksDBGrid::BandHeader() const
{
    return FBandHeader;
}

QWidget *TksDBGrid::Footer() const
{
    return FFooter;
}

QWidget *TksDBGrid::FilterPanel() const
{
    return FFilterPanel;
}

// Null once the popup is hidden, and also once it is deleted, since the guarded pointer clears
// itself.
QWidget *TksDBGrid::FilterDropDown() const
{
    return FFilterDropDown && FFilterDropDown->isVisible() ? FFilterDropDown.data() : nullptr;
}

QWidget *TksDBGrid::CustomizeForm() const
{
    return FCustomizeForm;
}

// Calls nest: only the outermost EndUpdate applies what was asked meanwhile.
void TksDBGrid::BeginUpdate()
{
    ++FUpdateCount;
}

void TksDBGrid::EndUpdate()
{
    // An EndUpdate at count zero is ignored, so an unmatched call cannot drive the counter below
    // zero. UpdateLayout and Invalidate both set FUpdatePending while updates are open, and one
    // UpdateLayout at the end covers both, since it reaches EnsureRows through UpdateScrollBars
    // and RowCount.
    if (FUpdateCount == 0 || --FUpdateCount > 0)
        return;
    if (FUpdatePending) {
        FUpdatePending = false;
        UpdateLayout();
    }
}

// [SECTION] Columns

TksDBGridColumn *TksDBGrid::CreateColumn(const QMetaObject *Class)
{
    // A null class, or one not derived from TksDBGridColumn, falls back to a plain column added by
    // the collection.
    if (!Class || !Class->inherits(&TksDBGridColumn::staticMetaObject))
        return FColumns->Add();
    // Made outside the collection and put in once whole: the collection announces a new item,
    // and the grid reads it as a column.
    auto *column = qobject_cast<TksDBGridColumn *>(Class->newInstance(Q_ARG(TCollection *, nullptr)));
    if (column)
        column->SetCollection(FColumns);
    return column;
}

// Const because it only refreshes the cached list; it returns at once unless a column, band or
// layout change set FColumnsStale. Example: with bands 0, 1 and 2 and band 1 hidden, bandOrder is
// [0, 2]. A column in band 1 gets rank -1 and is left out. A column claiming band 5 is clamped to
// band 2 and gets rank 1. Grouped and invisible columns are also left out. The stable sort keeps
// collection order within a band, and with no bands at all every column has rank 0.
void TksDBGrid::UpdateVisibleColumns() const
{
    if (!FColumnsStale)
        return;
    FColumnsStale = false;
    FVisibleColumns.clear();
    if (!FColumns)
        return;
    // Hidden bands hide their columns; the rest show by band, then by index.
    QList<int> bandOrder;
    for (int i = 0; i < FBands->Count(); ++i)
        if (FBands->Items(i)->Visible())
            bandOrder.append(i);
    auto bandRank = [&](const TksDBGridColumn *c) {
        if (FBands->Count() == 0)
            return 0;
        return int(bandOrder.indexOf(std::min(c->BandIndex(), FBands->Count() - 1)));
    };
    for (TCollectionItem *item : FColumns->ItemList()) {
        auto *c = static_cast<TksDBGridColumn *>(item);
        if (c->Visible() && c->GroupIndex() < 0 && bandRank(c) >= 0)
            FVisibleColumns.append(c);
    }
    std::stable_sort(FVisibleColumns.begin(), FVisibleColumns.end(),
        [&](const TksDBGridColumn *a, const TksDBGridColumn *b) { return bandRank(a) < bandRank(b); });
}

// The reference is to the cached list, which the next rebuild clears and refills; MoveColumn
// therefore copies it before changing any column.
const QList<TksDBGridColumn *> &TksDBGrid::VisibleColumns() const
{
    UpdateVisibleColumns();
    return FVisibleColumns;
}

// Every grouped column, whether visible or not, in group level order; the position in the result
// is the group level that RebuildOrder and the painters use.
QList<TksDBGridColumn *> TksDBGrid::GroupColumns() const
{
    QList<TksDBGridColumn *> r;
    if (!FColumns)
        return r;
    for (TCollectionItem *item : FColumns->ItemList()) {
        auto *c = static_cast<TksDBGridColumn *>(item);
        if (c->GroupIndex() >= 0)
            r.append(c);
    }
    std::stable_sort(r.begin(), r.end(),
        [](const TksDBGridColumn *a, const TksDBGridColumn *b) { return a->GroupIndex() < b->GroupIndex(); });
    return r;
}

// Sorting needs a field that is not a blob, and all records loaded, because the order is built
// over every record.
bool TksDBGrid::CanSortColumn(const TksDBGridColumn *Column) const
{
    const TField *f = Column ? Column->Field() : nullptr;
    return f && !f->IsBlob() && (FOptionsDB & edgoLoadAllRecords);
}

// A column already grouped cannot be grouped again; moving it to another level goes through
// ColumnGroupChanged instead.
bool TksDBGrid::CanGroupColumn(const TksDBGridColumn *Column) const
{
    return CanSortColumn(Column) && !Column->DisableGrouping() && Column->GroupIndex() < 0;
}

bool TksDBGrid::CanSizeColumn(const TksDBGridColumn *Column) const
{
    return Column && Column->Sizing() && (FOptionsCustomize & edgoColumnSizing);
}

// Returns -1 for columns that are hidden, grouped or in a hidden band, which the rectangle helpers
// treat as having no place on screen.
int TksDBGrid::ColumnIndexOf(const TksDBGridColumn *Column) const
{
    return int(VisibleColumns().indexOf(const_cast<TksDBGridColumn *>(Column)));
}

void TksDBGrid::ColumnsChanged(bool Layout)
{
    Q_UNUSED(Layout);
    if (!FColumns)
        return;
    // Each column's cached field lookup is marked invalid, since a change may have renamed its
    // field; the column resolves it again when next asked.
    for (TCollectionItem *item : FColumns->ItemList())
        static_cast<TksDBGridColumn *>(item)->FFieldValid = false;
    FColumnsStale = true;
    FSummaryCache.clear();
    if (FCustomizeForm)
        FCustomizeForm->Refresh();
    UpdateLayout();
}

void TksDBGrid::BandsChanged()
{
    FColumnsStale = true;
    UpdateLayout();
}

// Runs while the column is still in the collection. The column leaves the sort list, an editor on
// it closes without writing, and a drag of it is cancelled. If it was grouped, the remaining group
// columns are renumbered from 0; for example, with groups at levels 0, 1 and 2, removing level 1
// moves the column at level 2 to level 1. Layout waits for the event loop, once the removal has
// finished.
void TksDBGrid::ColumnRemoving(TksDBGridColumn *Column)
{
    if (!FColumns)
        return;
    FSortedColumns.removeAll(Column);
    if (FEditorColumn == Column)
        HideEditor(false);
    if (FDragColumn == Column)
        EndColumnDrag(QPoint(), true);
    FColumnsStale = true;
    if (Column->GroupIndex() >= 0) {
        Column->FGroupIndex = -1;
        const QList<TksDBGridColumn *> groups = GroupColumns();
        for (int i = 0; i < groups.size(); ++i)
            groups[i]->FGroupIndex = i;
        Invalidate(true);
    } else if (Column->Sorted() != csNone) {
        Invalidate(true);
    }
    // Deferred with a zero timer, so the layout sees the collection after the column has gone.
    QTimer::singleShot(0, this, [this] { UpdateLayout(); });
}

// Grouped columns never enter FSortedColumns, because their direction already serves as their
// group key. Without edgoMultiSort, a newly sorted column clears the direction of every other
// sorted column and replaces them in the list.
void TksDBGrid::ColumnSortChanged(TksDBGridColumn *Column)
{
    if (Column->GroupIndex() < 0) {
        if (Column->Sorted() == csNone) {
            FSortedColumns.removeAll(Column);
        } else if (!FSortedColumns.contains(Column)) {
            if (!(FOptionsBehavior & edgoMultiSort)) {
                for (TksDBGridColumn *c : std::as_const(FSortedColumns))
                    c->FSorted = csNone;
                FSortedColumns.clear();
            }
            FSortedColumns.append(Column);
        }
    }
    Invalidate(true);
    FHeader->viewport()->update();
    FGroupPanel->update();
}

// Moves the column to group level Level, or out of grouping when Level is negative, then renumbers
// all group columns from 0. The insert position is clamped: with groups [A, B], asking for level 5
// puts the column at level 2. A newly grouped column leaves the sort list and defaults to
// ascending, since its direction orders the groups. An ungrouped column loses its direction.
void TksDBGrid::ColumnGroupChanged(TksDBGridColumn *Column, int Level)
{
    if (Level == Column->GroupIndex())
        return;
    HideEditor(true);
    QList<TksDBGridColumn *> groups = GroupColumns();
    groups.removeAll(Column);
    if (Level >= 0) {
        groups.insert(std::min<qsizetype>(Level, groups.size()), Column);
        // Grouped columns are ordered by their group key, not by the sort list, so they are taken
        // out of it.
        FSortedColumns.removeAll(Column);
        if (Column->FSorted == csNone)
            Column->FSorted = csUp;
    } else {
        Column->FGroupIndex = -1;
        Column->FSorted = csNone;
    }
    for (int i = 0; i < groups.size(); ++i)
        groups[i]->FGroupIndex = i;
    FColumnsStale = true;
    Invalidate(true);
    UpdateLayout();
    if (FCustomizeForm)
        FCustomizeForm->Refresh();
}

// Example: visible columns [A, B, C, D] at collection indices 0 to 3, moving A to Index 2. Without
// A the list is [B, C, D], so before is C and after is D. The target is C's index plus one, which
// is 3. Since A came from a lower index, that becomes 2, and the collection reads B, C, A, D,
// showing A between C and D.
void TksDBGrid::MoveColumn(TksDBGridColumn *Column, int Index)
{
    if (!Column)
        return;
    QList<TksDBGridColumn *> visible = VisibleColumns();
    visible.removeAll(Column);
    Index = std::clamp(Index, 0, int(visible.size()));
    FColumns->BeginUpdate();
    // With no other visible column there is no neighbour to place against, so the collection order
    // is left as it is.
    if (!visible.isEmpty()) {
        // The column joins the band of the column it lands after (or before, at the start)
        // and takes its place in the collection next to it.
        TksDBGridColumn *before = Index > 0 ? visible[Index - 1] : nullptr;
        TksDBGridColumn *after = Index < visible.size() ? visible[Index] : nullptr;
        TksDBGridColumn *neighbour = before ? before : after;
        // The column takes the band of the column before it, or of the one after it when dropped
        // at the start, so it shows inside that band after the stable sort by band.
        Column->SetBandIndex(neighbour->BandIndex());
        const int from = Column->Index();
        int to = before ? before->Index() + 1 : after->Index();
        // Taking the column out of its old slot shifts every later index down by one, hence the
        // decrement when moving towards the end.
        if (from < to)
            --to;
        Column->SetIndex(to);
    }
    FColumns->EndUpdate();
    FColumnsStale = true;
    UpdateLayout();
}

// One column per visible field: lookup fields get a lookup column, date and date-time fields a
// date column, and the rest a plain one. The width is the field's display width in '0' characters
// plus two cell margins, clamped to 40 to 200 pixels; a display width of 50 at 7 pixels per
// character gives 350 plus margins, which becomes 200.
void TksDBGrid::CreateDefaultColumns()
{
    TDataSet *ds = DataSet();
    if (!ds)
        return;
    // The collection's update bracket lets the grid take in all new columns at once rather than
    // relaying out after each one.
    FColumns->BeginUpdate();
    const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (TField *f : ds->FieldList()) {
        if (!f->Visible())
            continue;
        const QMetaObject *cls = f->Lookup() ? &TksDBGridLookupColumn::staticMetaObject
            : f->DataType() == ftDate || f->DataType() == ftDateTime ? &TksDBGridDateColumn::staticMetaObject
                                                                     : &TksDBGridColumn::staticMetaObject;
        TksDBGridColumn *c = CreateColumn(cls);
        c->SetFieldName(f->FieldName());
        c->SetWidth(std::clamp(f->DisplayWidth() * charWidth + 2 * GridCellMargin, 40, 200));
    }
    FColumns->EndUpdate();
}

// Starts from the caption's width plus room for the sort mark and filter button where shown. It
// then widens to the largest content width of any record in the current order, so filtered-out
// records do not count. Each distinct cell text is measured once in the hash, which keeps long
// runs of repeated values cheap.
void TksDBGrid::ApplyBestFit(TksDBGridColumn *Column)
{
    if (!Column)
        return;
    const QFontMetrics fm = fontMetrics();
    int w = fm.horizontalAdvance(Column->Caption()) + 2 * GridCellMargin + 4;
    if (Column->Sorted() != csNone)
        w += GridSortMarkWidth + 2;
    if (FFilter->Active())
        w += GridFilterButtonWidth + 2;
    if (TDataSet *ds = DataSet()) {
        EnsureRows();
        // Widths of repeated values are measured once.
        QHash<QString, int> measured;
        // Each record in the order is made the read record in turn, so the column's CellText and
        // ContentWidth read that record.
        WithReadRecord(ds, -1, [&] {
            for (int p = 0; p < FOrder.RecordCount; ++p) {
                ds->SetReadRecord(FOrder.RecordAt(p));
                const QString text = Column->CellText();
                auto it = measured.constFind(text);
                if (it == measured.constEnd())
                    it = measured.insert(text, Column->ContentWidth(fm));
                w = std::max(w, *it + 2 * GridCellMargin + 2);
            }
        });
    }
    Column->SetWidth(w);
}

// [SECTION] Order, rows and layout

void TksDBGrid::Invalidate(bool Order)
{
    // Order true also re-sorts, regroups and refilters; the rows are rebuilt in every case, and
    // cached summaries are dropped in every case, since their node indices may change.
    if (Order)
        FOrderStale = true;
    FRowsStale = true;
    FSummaryCache.clear();
    // Inside BeginUpdate nothing is scheduled; the outermost EndUpdate runs UpdateLayout, which
    // reaches EnsureRows.
    if (FUpdateCount > 0) {
        FUpdatePending = true;
        return;
    }
    // Rows are rebuilt when next asked for; the parts show them again.
    QTimer::singleShot(0, this, [this] {
        // A reader may already have rebuilt before the timer fires, so the check skips a second
        // rebuild.
        if (FRowsStale || FOrderStale) {
            EnsureRows();
            UpdateScrollBars();
        }
    });
    viewport()->update();
    FFooter->update();
    FGroupPanel->update();
}

// Rebuilds first when stale, so callers always see the order the rows were built from.
const TksGridOrder &TksDBGrid::Order() const
{
    EnsureRows();
    return FOrder;
}

// A group's identity that survives rebuilds, where node indices do not. Parent links are walked
// upwards, prepending the grouping value read from each node's first record, and the parts are
// joined with the U+001F separator. For example, a city node under a country node gives the
// country text, the separator, then the city text. A level with no group column contributes an
// empty part.
QString TksDBGrid::GroupPath(int Node) const
{
    TDataSet *ds = DataSet();
    if (!ds || Node < 0)
        return {};
    QStringList parts;
    const QList<TksDBGridColumn *> groups = GroupColumns();
    for (int n = Node; n >= 0; n = FOrder.Nodes[size_t(n)].Parent) {
        const TksGridGroupNode &g = FOrder.Nodes[size_t(n)];
        QString text;
        if (g.Level < groups.size())
            WithReadRecord(ds, FOrder.RecordAt(g.First), [&] { text = groups[g.Level]->CellText(); });
        parts.prepend(text);
    }
    return parts.join(QChar(0x1F));
}

// Clears FOrderStale first and marks the rows stale, so EnsureRows builds rows from the new order.
// Group keys and sort keys are used only when all records are loaded; otherwise the order follows
// the dataset. Group keys go before sort keys, and each key is descending when its column is
// sorted down.
void TksDBGrid::RebuildOrder()
{
    FOrderStale = false;
    FRowsStale = true;
    FSummaryCache.clear();
    TDataSet *ds = DataSet();
    if (!ds) {
        FOrder = TksGridOrder();
        return;
    }
    QList<TksGridSortKey> groupKeys, sortKeys;
    if (FOptionsDB & edgoLoadAllRecords) {
        for (TksDBGridColumn *c : GroupColumns())
            if (TField *f = c->Field())
                groupKeys.append({f, c->Sorted() == csDown});
        for (TksDBGridColumn *c : std::as_const(FSortedColumns))
            if (TField *f = c->Field())
                sortKeys.append({f, c->Sorted() == csDown});
    }
    std::function<bool(int)> accept;
    // The predicate ignores its argument and asks the filter, which judges the record being read
    // at that moment.
    if (FFilter->IsFiltering())
        accept = [this](int) { return FFilter->Accepts(); };
    try {
        // A failure, for example a field that cannot compare its values, leaves an empty order and
        // shows the error rather than propagating from a paint or a count.
        FOrder = BuildGridOrder(ds, groupKeys, sortKeys, accept);
    } catch (const Exception &e) {
        FOrder = TksGridOrder();
        Application().ShowException(e);
        return;
    }
    // Expansion is restored by path, so a group stays open across re-sorting as long as its values
    // are unchanged.
    for (size_t n = 0; n < FOrder.Nodes.size(); ++n)
        FOrder.Nodes[n].Expanded = FExpandedPaths.contains(GroupPath(int(n)));
}

// Const so that const getters such as RowCount can rebuild. It mutates through self and through
// members that are mutable. A stale order is rebuilt first. Then each group level gets a footer
// row only when its summary group has footer items. The model is reset, which resyncs the header,
// and the focus is found again from its anchor.
void TksDBGrid::EnsureRows() const
{
    auto *self = const_cast<TksDBGrid *>(this);
    if (!FOrderStale && !FRowsStale)
        return;
    if (FOrderStale)
        self->RebuildOrder();
    std::vector<bool> footers(size_t(FOrder.GroupLevels), false);
    for (int level = 0; level < FOrder.GroupLevels; ++level)
        if (TksDBGridSummaryGroup *g = SummaryGroupOfLevel(level))
            footers[size_t(level)] = g->HasFooterItems();
    FRows.Build(FOrder, footers);
    FRowsStale = false;
    self->FModel->Refresh();
    self->RestoreFocus();
}

// Besides the index, remembers what the row shows: a group's path, or a data row's record.
// New-record and footer rows store record -1. An out-of-range index keeps the previous anchor, so
// RestoreFocus can still find the old target.
void TksDBGrid::SetFocusIndex(int Row)
{
    FFocusedRow = Row;
    if (Row < 0 || Row >= RowCount())
        return;
    // What the focus is on, to find it again when the rows are rebuilt.
    const TksGridRow r = this->Row(Row);
    FAnchorGroup = r.Kind == rkGroup;
    if (FAnchorGroup)
        FAnchorPath = GroupPath(r.Node);
    else
        FAnchorRecord = r.Kind == rkData ? FOrder.RecordAt(r.Position) : -1;
}

// Returns -1 for records outside the order, such as filtered ones. A record inside a collapsed
// group maps to the innermost group row that shows. The chain from NodesAt is walked in order, and
// each node that has a row replaces the last, until one without a row stops the walk.
int TksDBGrid::RowOfRecord(int Record) const
{
    const int position = FOrder.PositionOf(Record);
    if (position < 0)
        return -1;
    int row = FRows.RowOfPosition(position);
    if (row < 0) {
        // Inside a collapsed group: its innermost group row that shows.
        const std::vector<int> chain = FOrder.NodesAt(position);
        for (auto it = chain.begin(); it != chain.end(); ++it) {
            const int r = FRows.RowOfNode(*it);
            if (r < 0)
                break;
            row = r;
        }
    }
    // Rows at or below the pending new-record row move down one to make room for it.
    if (row >= 0 && FNewRecordRow >= 0 && row >= FNewRecordRow)
        ++row;
    return row;
}

// The focus is chosen in this order of preference: the new-record row; the anchored group, found
// by its path; the cursor's record when navigation links focus and cursor, or else the anchored
// record; and finally the old index clamped into range. With focus at row 10 and only 4 rows left,
// the focus lands on row 3.
void TksDBGrid::RestoreFocus()
{
    const int count = FRows.Count() + (FNewRecordRow >= 0 ? 1 : 0);
    if (count == 0) {
        FFocusedRow = -1;
        return;
    }
    if (FNewRecordRow >= 0) {
        FFocusedRow = FNewRecordRow;
        return;
    }
    int row = -1;
    if (FAnchorGroup)
        for (size_t n = 0; n < FOrder.Nodes.size() && row < 0; ++n)
            if (GroupPath(int(n)) == FAnchorPath)
                row = FRows.RowOfNode(int(n));
    if (row < 0) {
        TDataSet *ds = DataSet();
        // With edgoCanNavigation the dataset cursor is the authority on which record is current;
        // without it the grid keeps its own anchor.
        const int record = (FOptionsDB & edgoCanNavigation) && ds ? ds->CurrentIndex() : FAnchorRecord;
        row = RowOfRecord(record);
    }
    if (row < 0)
        row = std::clamp(FFocusedRow, 0, count - 1);
    FFocusedRow = row;
}

// Collects every size CalcGridLayout needs and applies the result. The area is the viewport plus
// its current margins, which is the whole space inside the frame, so the calculation starts fresh
// each time. Row height is at least 18 pixels, or the font height plus 4: a 16-pixel font gives
// 20. Header height is at least 19, or the font height plus 6.
void TksDBGrid::UpdateLayout()
{
    if (FUpdateCount > 0) {
        FUpdatePending = true;
        return;
    }
    UpdateVisibleColumns();
    const QFontMetrics fm = fontMetrics();
    TksGridLayoutInput in;
    const QMargins m = viewportMargins();
    in.Area = viewport()->geometry().adjusted(-m.left(), -m.top(), m.right(), m.bottom());
    for (TksDBGridColumn *c : std::as_const(FVisibleColumns)) {
        TksGridColumnInput column;
        column.Width = c->Width();
        column.MinWidth = c->MinWidth();
        // A column's band index is clamped to the last band, matching the rank
        // UpdateVisibleColumns gave it.
        column.Band = FBands->Count() == 0 ? 0 : std::min(c->BandIndex(), FBands->Count() - 1);
        in.Columns.push_back(column);
    }
    in.BandCount = std::max(1, int(FBands->Count()));
    in.RowHeight = std::max(18, fm.height() + 4);
    in.HeaderHeight = std::max(19, fm.height() + 6);
    in.GroupLevels = GroupColumnCount();
    in.IndentWidth = 16;
    in.IndicatorWidth = (FOptionsView & edgoIndicator) ? 12 : 0;
    in.ShowGroupPanel = FShowGroupPanel;
    in.GroupPanelHeight = GroupPanelHeight();
    in.ShowBands = FShowBands && FBands->Count() > 0;
    in.ShowHeader = FShowHeader;
    in.ShowFooter = FShowSummaryFooter;
    in.ShowFilterPanel = FFilter->IsFiltering();
    in.AutoWidth = FOptionsView & edgoAutoWidth;
    FLayout = CalcGridLayout(in);
    const QRect body = FLayout.Body;
    // The margins shrink the viewport to exactly the body rectangle. For example, with the area
    // starting at 2 and the body at 60, the top margin of 58 leaves room for the group panel and
    // headers; the bottom margin leaves room for the footer and filter panel.
    setViewportMargins(0, body.top() - in.Area.top(), 0, in.Area.bottom() - body.bottom());
    PlaceParts();
    SyncHeader();
    UpdateScrollBars();
    viewport()->update();
}

// Parts with an empty rectangle are hidden. The band and column headers start ContentLeft pixels
// in, so they sit over the columns. The corner widget fills the indicator and indent space beside
// them, spanning both header rows when both show.
void TksDBGrid::PlaceParts()
{
    const TksGridLayout &L = FLayout;
    auto place = [](QWidget *w, const QRect &r) {
        w->setVisible(!r.isEmpty());
        if (!r.isEmpty())
            w->setGeometry(r);
    };
    place(FGroupPanel, L.GroupPanel);
    place(FBandHeader, L.BandHeader.adjusted(L.ContentLeft, 0, 0, 0));
    place(FHeader, L.ColumnHeader.adjusted(L.ContentLeft, 0, 0, 0));
    QRect corner;
    if (L.ContentLeft > 0 && (!L.ColumnHeader.isEmpty() || !L.BandHeader.isEmpty())) {
        const QRect headers = L.BandHeader.isEmpty() ? L.ColumnHeader
            : L.ColumnHeader.isEmpty()               ? L.BandHeader
                                                     : L.BandHeader.united(L.ColumnHeader);
        corner = QRect(headers.left(), headers.top(), L.ContentLeft, headers.height());
    }
    place(FHeaderCorner, corner);
    place(FFooter, L.Footer);
    place(FFilterPanel, L.FilterPanel);
    for (QWidget *w : {static_cast<QWidget *>(FGroupPanel), static_cast<QWidget *>(FBandHeader),
             static_cast<QWidget *>(FHeaderCorner), static_cast<QWidget *>(FFooter),
             static_cast<QWidget *>(FFilterPanel)})
        w->update();
}

void TksDBGrid::SyncHeader()
{
    // The guard stops recursion: Refresh emits modelReset, which is connected back to this method,
    // and resizeSection triggers HeaderSectionResized, which also checks the flag.
    if (FSyncingHeader)
        return;
    FSyncingHeader = true;
    const QList<TksDBGridColumn *> &columns = VisibleColumns();
    // A column count change needs a reset before the header has the sections to size.
    if (FHeader->count() != columns.size())
        FModel->Refresh();
    for (int i = 0; i < columns.size() && i < FHeader->count(); ++i) {
        if (size_t(i) < FLayout.ColumnWidth.size())
            FHeader->resizeSection(i, FLayout.ColumnWidth[size_t(i)]);
        FHeader->setSectionResizeMode(
            i, CanSizeColumn(columns[i]) ? QHeaderView::Interactive : QHeaderView::Fixed);
    }
    FHeader->setOffset(HorizontalOffset());
    FHeader->viewport()->update();
    FSyncingHeader = false;
}

// Applies a user's drag of a header section. With auto width, every column first takes its shown
// width, then the next column gives or takes the difference down to its minimum. Example: shown
// widths 100, 100, 100 and minimum 20; dragging the first to 130 gives delta 30 and room 80, so
// the widths become 130 and 70. The last column has no next column, so only the shown widths are
// stored. All of this happens inside BeginUpdate, so the layout runs once.
void TksDBGrid::HeaderSectionResized(int Logical, int NewSize)
{
    if (FSyncingHeader || Logical < 0 || Logical >= VisibleColumns().size())
        return;
    TksDBGridColumn *column = FVisibleColumns[Logical];
    if (FOptionsView & edgoAutoWidth) {
        // The widths shown become the columns' widths, and the next column gives or takes
        // what this one took or gave, so the columns still fill the grid.
        BeginUpdate();
        const int delta = NewSize - FLayout.ColumnWidth[size_t(Logical)];
        for (int i = 0; i < FVisibleColumns.size(); ++i)
            FVisibleColumns[i]->SetWidth(FLayout.ColumnWidth[size_t(i)]);
        if (Logical + 1 < FVisibleColumns.size()) {
            TksDBGridColumn *next = FVisibleColumns[Logical + 1];
            const int room = next->Width() - next->MinWidth();
            const int d = std::min(delta, room);
            column->SetWidth(column->Width() + d);
            next->SetWidth(next->Width() - d);
        }
        EndUpdate();
    } else {
        column->SetWidth(NewSize);
    }
}

// Auto width always fits the columns to the grid, so there is no horizontal scrolling.
int TksDBGrid::HorizontalOffset() const
{
    return (FOptionsView & edgoAutoWidth) ? 0 : horizontalScrollBar()->value();
}

// Counts whole rows, at least 1: a 205-pixel viewport with 20-pixel rows gives 10.
int TksDBGrid::VisibleRowCount() const
{
    return std::max(1, viewport()->height() / std::max(1, FLayout.RowHeight));
}

// The vertical bar counts rows, not pixels, and its value is TopRow: 50 rows with a page of 10
// give the range 0 to 40. The horizontal bar counts pixels of the column area beyond the visible
// width.
void TksDBGrid::UpdateScrollBars()
{
    const int rows = RowCount();
    const int page = VisibleRowCount();
    QScrollBar *v = verticalScrollBar();
    v->setRange(0, std::max(0, rows - page));
    v->setPageStep(page);
    v->setSingleStep(1);
    QScrollBar *h = horizontalScrollBar();
    if (FOptionsView & edgoAutoWidth) {
        h->setRange(0, 0);
    } else {
        const int visible = viewport()->width() - FLayout.ContentLeft;
        h->setRange(0, std::max(0, FLayout.ContentWidth - visible));
        h->setPageStep(std::max(1, visible));
        h->setSingleStep(20);
    }
}

void TksDBGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateLayout();
    PlaceEditor();
}

// The header gets the grid's font explicitly, then the layout recomputes row and header heights
// from the new metrics.
void TksDBGrid::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        FHeader->setFont(font());
        UpdateLayout();
    }
}

// The deltas are ignored: painting and hit tests read TopRow and HorizontalOffset directly, so
// everything is repainted at the new offsets rather than scrolled.
void TksDBGrid::scrollContentsBy(int, int)
{
    FHeader->setOffset(HorizontalOffset());
    FBandHeader->update();
    FFooter->update();
    viewport()->update();
    PlaceEditor();
}

void TksDBGrid::ApplyScrollBarStyle()
{
    // The looks of the demo: the platform's scroll bars, or flat ones with (enhanced) or
    // without hot tracking.
    static const char *flat
        = "QScrollBar { background: palette(button); border: 0; margin: 0; }"
          "QScrollBar:vertical { width: 16px; } QScrollBar:horizontal { height: 16px; }"
          "QScrollBar::handle { background: palette(button); border: 1px solid palette(mid);"
          " min-height: 12px; min-width: 12px; }"
          "QScrollBar::add-page, QScrollBar::sub-page { background: palette(midlight); }"
          "QScrollBar::add-line, QScrollBar::sub-line { background: palette(button);"
          " border: 1px solid palette(mid); }"
          "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 16px; }"
          "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 16px; }";
    static const char *hot
        = "QScrollBar::handle:hover, QScrollBar::add-line:hover, QScrollBar::sub-line:hover"
          " { background: palette(light); border-color: palette(highlight); }";
    // The standard style leaves an empty sheet, which returns the bars to the platform look.
    QString sheet;
    if (FScrollBarStyle == gsbFlat)
        sheet = QString::fromLatin1(flat);
    else if (FScrollBarStyle == gsbEnhanced)
        sheet = QString::fromLatin1(flat) + QString::fromLatin1(hot);
    verticalScrollBar()->setStyleSheet(sheet);
    horizontalScrollBar()->setStyleSheet(sheet);
}

// [SECTION] Rows

int TksDBGrid::RowCount() const
{
    // The pending new-record row is counted on top of the built rows.
    EnsureRows();
    return FRows.Count() + (FNewRecordRow >= 0 ? 1 : 0);
}

// Maps a grid row index to a built row, skipping the pending new-record row. Example: with the
// new-record row at 3, index 3 is that row, and index 4 reads built row 3. The new-record row's
// level equals the group level count, so it is indented like data rows.
TksGridRow TksDBGrid::Row(int Index) const
{
    EnsureRows();
    if (FNewRecordRow >= 0) {
        if (Index == FNewRecordRow) {
            TksGridRow r;
            r.Kind = rkNewRecord;
            r.Level = FOrder.GroupLevels;
            return r;
        }
        if (Index > FNewRecordRow)
            --Index;
    }
    return FRows.Row(Index);
}

// Group, footer and new-record rows return -1, as do out-of-range indices.
int TksDBGrid::RecordOfRow(int Index) const
{
    if (Index < 0 || Index >= RowCount())
        return -1;
    const TksGridRow r = Row(Index);
    return r.Kind == rkData ? FOrder.RecordAt(r.Position) : -1;
}

// Runs Body while the row's record is the one being read. Group and footer rows read their group's
// first record, which is where the grouping values come from. New-record rows pass -1, like the
// record under edit.
template<class F> void TksDBGrid::ReadRow(const TksGridRow &Row, F &&Body) const
{
    TDataSet *ds = DataSet();
    if (!ds)
        return;
    int record = -1;
    if (Row.Kind == rkData) {
        record = FOrder.RecordAt(Row.Position);
        // The record being edited shows its edit buffer, which the cursor reads.
        if (ds->State() == dsEdit && record == ds->CurrentIndex())
            record = -1;
    } else if (Row.Kind == rkGroup || Row.Kind == rkGroupFooter) {
        record = FOrder.RecordAt(FOrder.Nodes[size_t(Row.Node)].First);
    }
    WithReadRecord(ds, record, Body);
}

// Footer rows only show summaries and cannot take the focus; group rows can.
bool TksDBGrid::IsFocusable(int Row) const
{
    return Row >= 0 && Row < RowCount() && this->Row(Row).Kind != rkGroupFooter;
}

// Scans from From, inclusive, in steps of Step (+1 or -1), and returns -1 when no focusable row
// lies in that direction.
int TksDBGrid::FocusableRow(int From, int Step) const
{
    const int count = RowCount();
    for (int r = From; r >= 0 && r < count; r += Step)
        if (IsFocusable(r))
            return r;
    return -1;
}

int TksDBGrid::TopRow() const
{
    return verticalScrollBar()->value();
}

void TksDBGrid::SetTopRow(int Value)
{
    verticalScrollBar()->setValue(Value);
}

// The scroll bars are updated first, so their range already includes the row. Example: top 0, page
// 10 and row 12 set the top to 3, putting the row on the last visible line.
void TksDBGrid::MakeRowVisible(int Row)
{
    if (Row < 0)
        return;
    UpdateScrollBars();
    const int top = TopRow(), page = VisibleRowCount();
    if (Row < top)
        SetTopRow(Row);
    else if (Row >= top + page)
        SetTopRow(Row - page + 1);
}

// The editor's value goes in first; on failure the record stays in edit state. A record nobody
// changed is cancelled instead of posted. Returns false whenever the record could not be finished,
// and callers then keep the focus where it was.
bool TksDBGrid::CommitRecord()
{
    if (!PostEditor())
        return false;
    TDataSet *ds = DataSet();
    if (ds && (ds->State() == dsEdit || ds->State() == dsInsert)) {
        try {
            // An insert nobody changed is dropped, as the dataset's browse check does.
            if (ds->Modified())
                ds->Post();
            else
                ds->Cancel();
        } catch (const Exception &e) {
            Application().ShowException(e);
            return false;
        }
    }
    return true;
}

// Returns true when nothing needs doing: a row with no record, navigation not linked, or the
// cursor already there. Callers can therefore treat true as "the cursor is where it should be".
bool TksDBGrid::MoveCursorToRow(int Row)
{
    TDataSet *ds = DataSet();
    const int record = RecordOfRow(Row);
    if (!ds || record < 0 || !(FOptionsDB & edgoCanNavigation) || record == ds->CurrentIndex())
        return true;
    // FNavigating tells DataChanged and CursorMoved that the grid is moving the cursor itself and
    // will set the focus on its own.
    FNavigating = true;
    try {
        // Record numbers are 1-based, while record indices in the order are 0-based.
        ds->SetRecNo(record + 1);
    } catch (const Exception &e) {
        FNavigating = false;
        Application().ShowException(e);
        return false;
    }
    FNavigating = false;
    return true;
}

// Clamps the target into range. A footer row gives way to the nearest focusable row above it, or
// below it if none is above. The editor is closed with its value written, and an edited record is
// posted before the focus moves. Returns false when any of these steps fails, leaving the focus
// unchanged.
bool TksDBGrid::SetFocusedRow(int Value)
{
    const int count = RowCount();
    if (count == 0)
        return false;
    Value = std::clamp(Value, 0, count - 1);
    if (!IsFocusable(Value)) {
        const int above = FocusableRow(Value, -1);
        Value = above >= 0 ? above : FocusableRow(Value, 1);
    }
    if (Value == FFocusedRow)
        return true;
    if (!HideEditor(true))
        return false;
    TDataSet *ds = DataSet();
    const TksGridRow target = Row(Value);
    // Leaving a record being edited posts it first; the rows may move, so the target is
    // found again by its record (or its key, when the dataset reorders records on posting).
    if (ds && (ds->State() == dsEdit || ds->State() == dsInsert)) {
        const bool leavingNew = Row(FFocusedRow).Kind == rkNewRecord;
        const int record = target.Kind == rkData ? FOrder.RecordAt(target.Position) : -1;
        QVariant key;
        TField *keyField = FKeyField.isEmpty() ? nullptr : ds->FindField(FKeyField);
        if (record >= 0 && keyField)
            WithReadRecord(ds, record, [&] { key = keyField->Value(); });
        const int old = FFocusedRow;
        FNavigating = true;
        const bool ok = CommitRecord();
        FNavigating = false;
        if (!ok)
            return false;
        EnsureRows();
        // A data target is found again by its record, or by Locate on its key for datasets that
        // move records when posting; FocusRecord also opens any group that now hides it.
        if (record >= 0) {
            int found = record;
            if (key.isValid() && ds->Locate(FKeyField, key, {}))
                found = ds->CurrentIndex();
            FocusRecord(found, true);
            MoveCursorToRow(FFocusedRow);
            FocusChanged(old);
            return true;
        }
        // The pending new-record row above the target has gone, so a target below it moves up one:
        // new row at 3 and target 6 become target 5.
        if (leavingNew && Value > FFocusedRow)
            --Value;
        Value = std::clamp(Value, 0, RowCount() - 1);
    }
    if (!MoveCursorToRow(Value))
        return false;
    const int old = FFocusedRow;
    SetFocusIndex(Value);
    FocusChanged(old);
    return true;
}

// Brings the focused row into view, repaints, and tells accessibility and OnChangeNodeEx about the
// new focus.
void TksDBGrid::FocusChanged(int OldRow)
{
    Q_UNUSED(OldRow);
    MakeRowVisible(FFocusedRow);
    viewport()->update();
    NotifyDBGridCellFocus(this);
    Fire(OnChangeNodeEx, static_cast<QObject *>(this));
}

// With Expand, every collapsed group around the record is opened and its path remembered, so it
// stays open after rebuilds. Without Expand, a hidden record focuses its innermost shown group row
// through RowOfRecord. Only the focus index and anchor change here; the caller fires FocusChanged.
void TksDBGrid::FocusRecord(int Record, bool Expand)
{
    EnsureRows();
    const int position = FOrder.PositionOf(Record);
    if (position < 0)
        return;
    if (Expand && FRows.RowOfPosition(position) < 0) {
        for (int node : FOrder.NodesAt(position)) {
            if (!FOrder.Nodes[size_t(node)].Expanded) {
                FOrder.Nodes[size_t(node)].Expanded = true;
                FExpandedPaths.insert(GroupPath(node));
            }
        }
        FRowsStale = true;
        EnsureRows();
        UpdateScrollBars();
    }
    const int row = RowOfRecord(Record);
    if (row >= 0)
        SetFocusIndex(row);
}

void TksDBGrid::SyncFocusToCursor(bool Expand)
{
    TDataSet *ds = DataSet();
    if (ds && ds->CurrentIndex() >= 0)
        FocusRecord(ds->CurrentIndex(), Expand);
}

// The stored index is clamped on read, so it stays usable after columns are hidden or removed.
TksDBGridColumn *TksDBGrid::FocusedColumn() const
{
    const QList<TksDBGridColumn *> &columns = VisibleColumns();
    if (columns.isEmpty())
        return nullptr;
    return columns[std::clamp(FFocusedColumn, 0, int(columns.size()) - 1)];
}

// Closes the editor first, writing its value, and gives up if that fails. Without auto width, the
// column is then scrolled into view. Example: left 300, width 100, 250 pixels visible and scroll
// 0; the right edge 400 is past 250, so the scroll becomes 150.
void TksDBGrid::SetFocusedColumnIndex(int Index)
{
    const int count = int(VisibleColumns().size());
    if (count == 0)
        return;
    Index = std::clamp(Index, 0, count - 1);
    if (Index == FFocusedColumn)
        return;
    if (!HideEditor(true))
        return;
    FFocusedColumn = Index;
    // Scroll the column into view.
    if (!(FOptionsView & edgoAutoWidth)) {
        const int left = FLayout.ColumnLeft[size_t(Index)], right = left + FLayout.ColumnWidth[size_t(Index)];
        const int visible = viewport()->width() - FLayout.ContentLeft;
        QScrollBar *h = horizontalScrollBar();
        if (left < h->value())
            h->setValue(left);
        else if (right > h->value() + visible)
            h->setValue(right - visible);
    }
    viewport()->update();
    NotifyDBGridCellFocus(this);
}

void TksDBGrid::SetFocusedColumn(TksDBGridColumn *Value)
{
    const int i = ColumnIndexOf(Value);
    if (i >= 0)
        SetFocusedColumnIndex(i);
}

// Each of these four moves only to focusable rows and does nothing when there is none in that
// direction.
void TksDBGrid::FocusFirstRow()
{
    const int r = FocusableRow(0, 1);
    if (r >= 0)
        SetFocusedRow(r);
}

void TksDBGrid::FocusLastRow()
{
    const int r = FocusableRow(RowCount() - 1, -1);
    if (r >= 0)
        SetFocusedRow(r);
}

void TksDBGrid::FocusNextRow()
{
    const int r = FocusableRow(FFocusedRow + 1, 1);
    if (r >= 0)
        SetFocusedRow(r);
}

void TksDBGrid::FocusPriorRow()
{
    const int r = FocusableRow(FFocusedRow - 1, -1);
    if (r >= 0)
        SetFocusedRow(r);
}

// True when there are no rows, or no focusable row lies above the focus.
bool TksDBGrid::IsFirstRowFocused() const
{
    return RowCount() == 0 || FFocusedRow <= FocusableRow(0, 1);
}

bool TksDBGrid::IsLastRowFocused() const
{
    return RowCount() == 0 || FFocusedRow >= FocusableRow(RowCount() - 1, -1);
}

bool TksDBGrid::IsGroupExpanded(int Row) const
{
    if (Row < 0 || Row >= RowCount())
        return false;
    const TksGridRow r = this->Row(Row);
    return r.Kind == rkGroup && FOrder.Nodes[size_t(r.Node)].Expanded;
}

// Closes the editor first, writing its value, because the editor's row may disappear. The path is
// remembered or forgotten so the state survives later order rebuilds.
void TksDBGrid::SetGroupExpanded(int Row, bool Value)
{
    if (Row < 0 || Row >= RowCount())
        return;
    const TksGridRow r = this->Row(Row);
    if (r.Kind != rkGroup || FOrder.Nodes[size_t(r.Node)].Expanded == Value)
        return;
    if (!HideEditor(true))
        return;
    FOrder.Nodes[size_t(r.Node)].Expanded = Value;
    const QString path = GroupPath(r.Node);
    if (Value)
        FExpandedPaths.insert(path);
    else
        FExpandedPaths.remove(path);
    // The focus stays on what it was on; inside a group that closes it moves to the group.
    FRowsStale = true;
    EnsureRows();
    UpdateScrollBars();
    viewport()->update();
}

// EnsureRows runs before the loop, so the node list matches the current order before every path is
// recorded.
void TksDBGrid::FullExpand()
{
    EnsureRows();
    for (size_t n = 0; n < FOrder.Nodes.size(); ++n) {
        FOrder.Nodes[n].Expanded = true;
        FExpandedPaths.insert(GroupPath(int(n)));
    }
    FRowsStale = true;
    EnsureRows();
    UpdateScrollBars();
    viewport()->update();
}

// Clearing the remembered paths makes later rebuilds start with every group collapsed as well.
void TksDBGrid::FullCollapse()
{
    if (!HideEditor(true))
        return;
    EnsureRows();
    for (TksGridGroupNode &n : FOrder.Nodes)
        n.Expanded = false;
    FExpandedPaths.clear();
    FRowsStale = true;
    EnsureRows();
    UpdateScrollBars();
    viewport()->update();
}

// [SECTION] Texts and summaries

QString TksDBGrid::CellText(int Row, const TksDBGridColumn *Column) const
{
    // Only data and new-record rows have cell text; group and footer rows have their own text
    // methods.
    if (!Column || Row < 0 || Row >= RowCount())
        return {};
    const TksGridRow r = this->Row(Row);
    if (r.Kind != rkData && r.Kind != rkNewRecord)
        return {};
    QString text;
    ReadRow(r, [&] { text = Column->CellText(); });
    return text;
}

// A column naming a summary group gets that group. Otherwise the first group marked as default is
// used, which is also the result when the name matches nothing. Returns null when there is no such
// group or no group column at that level.
TksDBGridSummaryGroup *TksDBGrid::SummaryGroupOfLevel(int Level) const
{
    const QList<TksDBGridColumn *> groups = GroupColumns();
    if (Level < 0 || Level >= groups.size() || !FSummaryGroups)
        return nullptr;
    const QString name = groups[Level]->SummaryGroupName();
    TksDBGridSummaryGroup *fallback = nullptr;
    for (int i = 0; i < FSummaryGroups->Count(); ++i) {
        TksDBGridSummaryGroup *g = FSummaryGroups->Items(i);
        if (!name.isEmpty() && g->Name() == name)
            return g;
        if (g->DefaultGroup() && !fallback)
            fallback = g;
    }
    return fallback;
}

// An explicit field name is looked up in the dataset, and a name that is not found gives null; an
// empty name uses the column's own field.
TField *TksDBGrid::SummaryField(const QString &FieldName, const TksDBGridColumn *Column) const
{
    TDataSet *ds = DataSet();
    if (!ds)
        return nullptr;
    if (!FieldName.isEmpty())
        return ds->FindField(FieldName);
    return Column ? Column->Field() : nullptr;
}

// Computed over the node's records, from position First for Count records, and cached by node
// index and item address. The cache is cleared whenever the order or the summaries change, which
// keeps the node indices in the keys valid.
QString TksDBGrid::SummaryText(int Node, const TksDBGridSummaryItem *Item) const
{
    const auto key = qMakePair(Node, static_cast<const void *>(Item));
    auto it = FSummaryCache.constFind(key);
    if (it != FSummaryCache.constEnd())
        return *it;
    const TksGridGroupNode &g = FOrder.Nodes[size_t(Node)];
    const TksSummaryValue v = CalcGridSummary(DataSet(), SummaryField(Item->SummaryField(), Item->Column()),
        Item->SummaryType(), FOrder, g.First, g.Count);
    const QString text = FormatSummaryValue(Item->SummaryFormat(), v);
    FSummaryCache.insert(key, text);
    return text;
}

// Builds "Caption : value", then appends the summaries of items that name no column, joined by
// FSummarySeparator. Items that name a column show in footer rows instead. With separator ", " and
// summaries "5" and "120", the row reads "City : Berlin 5, 120". Empty summaries are dropped
// before joining.
QString TksDBGrid::GroupRowText(int Row) const
{
    if (Row < 0 || Row >= RowCount())
        return {};
    const TksGridRow r = this->Row(Row);
    if (r.Kind != rkGroup)
        return {};
    const QList<TksDBGridColumn *> groups = GroupColumns();
    if (r.Level >= groups.size())
        return {};
    const TksDBGridColumn *column = groups[r.Level];
    QString value;
    ReadRow(r, [&] { value = column->CellText(); });
    QString text = column->Caption() + QStringLiteral(" : ") + value;
    QStringList summaries;
    if (TksDBGridSummaryGroup *group = SummaryGroupOfLevel(r.Level))
        for (int i = 0; i < group->SummaryItems()->Count(); ++i) {
            const TksDBGridSummaryItem *item = group->SummaryItems()->Items(i);
            if (item->ColumnName().isEmpty() && item->SummaryType() != cstNone)
                summaries << SummaryText(r.Node, item);
        }
    summaries.removeAll(QString());
    if (!summaries.isEmpty())
        text += u' ' + summaries.join(FSummarySeparator);
    return text;
}

// Only footer rows have items; the first item of the level's summary group bound to the column
// wins.
TksDBGridSummaryItem *TksDBGrid::FindGroupSummaryItem(int Row, const TksDBGridColumn *Column) const
{
    if (!Column || Row < 0 || Row >= RowCount())
        return nullptr;
    const TksGridRow r = this->Row(Row);
    if (r.Kind != rkGroupFooter)
        return nullptr;
    TksDBGridSummaryGroup *group = SummaryGroupOfLevel(r.Level);
    if (!group)
        return nullptr;
    for (int i = 0; i < group->SummaryItems()->Count(); ++i) {
        TksDBGridSummaryItem *item = group->SummaryItems()->Items(i);
        if (item->Column() == Column)
            return item;
    }
    return nullptr;
}

QString TksDBGrid::GroupFooterText(int Row, const TksDBGridColumn *Column) const
{
    const TksDBGridSummaryItem *item = FindGroupSummaryItem(Row, Column);
    if (!item || item->SummaryType() == cstNone)
        return {};
    return SummaryText(this->Row(Row).Node, item);
}

// Node -1 in the cache key marks the whole-table total, apart from any group node.
QString TksDBGrid::FooterText(const TksDBGridColumn *Column) const
{
    if (!Column || Column->SummaryFooterType() == cstNone || !DataSet())
        return {};
    EnsureRows();
    const auto key = qMakePair(-1, static_cast<const void *>(Column));
    auto it = FSummaryCache.constFind(key);
    if (it != FSummaryCache.constEnd())
        return *it;
    // Large tables get their footer after the rows are on screen.
    if (FOrder.RecordCount > 200000 && !FSummariesScheduled) {
        const_cast<TksDBGrid *>(this)->ScheduleSummaries();
        return {};
    }
    if (FOrder.RecordCount > 200000)
        return {};
    const TksSummaryValue v = CalcGridSummary(DataSet(), SummaryField(Column->SummaryFooterField(), Column),
        Column->SummaryFooterType(), FOrder, 0, FOrder.RecordCount);
    const QString text = FormatSummaryValue(Column->SummaryFooterFormat(), v);
    FSummaryCache.insert(key, text);
    return text;
}

// The flag stops each footer cell from scheduling its own run; the single run fills every missing
// total.
void TksDBGrid::ScheduleSummaries()
{
    FSummariesScheduled = true;
    QTimer::singleShot(0, this, [this] {
        FSummariesScheduled = false;
        CalcSummaries();
        FFooter->update();
    });
}

// Computes only the visible columns' totals that are not cached yet.
void TksDBGrid::CalcSummaries()
{
    EnsureRows();
    if (!DataSet())
        return;
    for (const TksDBGridColumn *c : VisibleColumns()) {
        if (c->SummaryFooterType() == cstNone)
            continue;
        const auto key = qMakePair(-1, static_cast<const void *>(c));
        if (FSummaryCache.contains(key))
            continue;
        const TksSummaryValue v = CalcGridSummary(DataSet(), SummaryField(c->SummaryFooterField(), c),
            c->SummaryFooterType(), FOrder, 0, FOrder.RecordCount);
        FSummaryCache.insert(key, FormatSummaryValue(c->SummaryFooterFormat(), v));
    }
}

void TksDBGrid::SummariesChanged()
{
    FSummaryCache.clear();
    // Footer rows come and go with the items that name columns.
    FRowsStale = true;
    EnsureRows();
    UpdateScrollBars();
    viewport()->update();
    FFooter->update();
}

// The editor is closed with its value written, because its row may be filtered out. The layout
// reruns because the filter panel shows only while filtering.
void TksDBGrid::FilterChanged()
{
    HideEditor(true);
    Invalidate(true);
    UpdateLayout();
    FHeader->viewport()->update();
}

// Reads every record of the dataset, not only those that pass the filter, so the list offers
// values that are currently hidden. Duplicates and empty texts are dropped. The sort ignores case
// and breaks ties by case, so "ABC" and "abc" always come in the same order.
QStringList TksDBGrid::ColumnValues(const TksDBGridColumn *Column) const
{
    QStringList r;
    TDataSet *ds = DataSet();
    if (!ds || !Column)
        return r;
    QSet<QString> seen;
    WithReadRecord(ds, -1, [&] {
        const int n = ds->RecordCount();
        for (int i = 0; i < n; ++i) {
            ds->SetReadRecord(i);
            const QString text = Column->CellText();
            if (!text.isEmpty() && !seen.contains(text)) {
                seen.insert(text);
                r.append(text);
            }
        }
    });
    std::sort(r.begin(), r.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return r;
}

// [SECTION] Data link notifications

void TksDBGrid::DataActiveChanged()
{
    // A new or closed dataset invalidates everything: the editor closes without writing, field
    // lookups reset and any pending new-record row goes. Default columns are created when wanted,
    // and the order and rows are rebuilt.
    HideEditor(false);
    if (FColumns)
        for (TCollectionItem *item : FColumns->ItemList())
            static_cast<TksDBGridColumn *>(item)->FFieldValid = false;
    FNewRecordRow = -1;
    if (DataSet() && FDefaultLayout && FColumns->Count() == 0)
        CreateDefaultColumns();
    FColumnsStale = true;
    // Starting from no focus lets RestoreFocus take the cursor's record, or the first row when
    // nothing else matches.
    FFocusedRow = -1;
    Invalidate(true);
    EnsureRows();
    UpdateLayout();
}

void TksDBGrid::DataChanged()
{
    TDataSet *ds = DataSet();
    if (!ds)
        return;
    // An insert leaves the records unchanged, so the order is kept and only a new-record row is
    // added. It goes at the end when appending (Eof) or with no focus, and otherwise at the
    // focused row, pushing that row down.
    if (ds->State() == dsInsert) {
        // A new record shows at the focused row, or at the end when appended; the records
        // themselves have not changed.
        if (FNewRecordRow < 0) {
            EnsureRows();
            FNewRecordRow = ds->Eof() || FFocusedRow < 0 ? FRows.Count() : FFocusedRow;
            FFocusedRow = FNewRecordRow;
            FModel->Refresh();
            UpdateScrollBars();
            MakeRowVisible(FFocusedRow);
            Fire(OnChangeNodeEx, static_cast<QObject *>(this));
        }
        viewport()->update();
        return;
    }
    // Anything else ends a pending insert. The order is rebuilt, since records may have changed,
    // been added or been removed.
    const bool wasInserting = FNewRecordRow >= 0;
    FNewRecordRow = -1;
    // The editor is not closed when the notification comes from closing it, or when an insert just
    // ended.
    if (!FClosingEditor && FEditor && !wasInserting)
        HideEditor(false);
    Invalidate(true);
    // Moves made by the grid itself set FNavigating and place the focus themselves; other changes
    // bring the focus to the cursor's record and scroll it into view.
    if (!FNavigating) {
        EnsureRows();
        // A record posted into a closed group opens it.
        if (FOptionsDB & edgoCanNavigation)
            SyncFocusToCursor(true);
        UpdateScrollBars();
        MakeRowVisible(FFocusedRow);
        Fire(OnChangeNodeEx, static_cast<QObject *>(this));
    }
}

// A cursor moved from outside, by code or a navigator, pulls the focus onto its record and opens
// the groups around it.
void TksDBGrid::CursorMoved()
{
    if (FNavigating || !(FOptionsDB & edgoCanNavigation))
        return;
    const int old = FFocusedRow;
    SyncFocusToCursor(true);
    if (old != FFocusedRow)
        FocusChanged(old);
}

void TksDBGrid::RecordChanged()
{
    viewport()->update();
}

void TksDBGrid::EditingChanged()
{
    viewport()->update();
}

// The dataset's fields changed, so each column resolves its field again, and the order and layout
// are rebuilt.
void TksDBGrid::DataLayoutChanged()
{
    if (FColumns)
        for (TCollectionItem *item : FColumns->ItemList())
            static_cast<TksDBGridColumn *>(item)->FFieldValid = false;
    Invalidate(true);
    UpdateLayout();
}

void TksDBGrid::UpdateData()
{
    // The dataset is about to post: the open editor's value goes in first. A value the field
    // rejects stops the post with the field's error.
    if (FEditor && FEditorColumn && FEditorColumn->EditorModified(FEditor)) {
        TksInplaceEdit *editor = FEditor;
        WithReadRecord(DataSet(), -1, [&] { FEditorColumn->SaveEditor(editor); });
        editor->SetModified(false);
    }
}

// [SECTION] Editing

bool TksDBGrid::CanEditColumn(const TksDBGridColumn *Column) const
{
    // Editing needs the editing option, a writable column, dataset and link, and a field the
    // column resolves.
    TDataSet *ds = DataSet();
    if (!(FOptionsBehavior & edgoEditing) || !Column || Column->ReadOnly() || !ds || !ds->CanModify()
        || FDataLink->ReadOnly())
        return false;
    TField *f = Column->Field();
    if (!f)
        return false;
    // A lookup column edits its key fields, so every key field must exist and be modifiable. Names
    // come from KeyFields split on ';' and trimmed, so "CustNo; Branch" gives two fields. A lookup
    // dataset must also be set.
    if (f->Lookup()) {
        const QStringList keys = f->KeyFields().split(u';', Qt::SkipEmptyParts);
        for (const QString &k : keys) {
            TField *key = ds->FindField(k.trimmed());
            if (!key || !key->CanModify())
                return false;
        }
        return !keys.isEmpty() && f->LookupDataSet();
    }
    return f->CanModify();
}

// Returns true at once when an editor is already open. Only data and new-record rows whose column
// passes CanEditColumn get an editor.
bool TksDBGrid::ShowEditor()
{
    if (FEditor)
        return true;
    if (FFocusedRow < 0 || FFocusedRow >= RowCount())
        return false;
    const TksGridRow row = Row(FFocusedRow);
    TksDBGridColumn *column = FocusedColumn();
    if ((row.Kind != rkData && row.Kind != rkNewRecord) || !CanEditColumn(column))
        return false;
    // The editor writes through the cursor: it must stand on the row's record.
    if (row.Kind == rkData) {
        TDataSet *ds = DataSet();
        const int record = FOrder.RecordAt(row.Position);
        if (record != ds->CurrentIndex()) {
            FNavigating = true;
            try {
                // Record numbers are 1-based; FNavigating keeps the resulting cursor notification
                // from moving the focus.
                ds->SetRecNo(record + 1);
            } catch (const Exception &e) {
                FNavigating = false;
                Application().ShowException(e);
                return false;
            }
            FNavigating = false;
        }
    }
    MakeRowVisible(FFocusedRow);
    TksInplaceEdit *editor = column->CreateEditor(viewport());
    editor->SetHosted(true);
    // Asked again while the editor is open, so a change in read-only state or dataset state takes
    // effect without reopening.
    editor->HostCanEdit = [this] { return CanEditColumn(FEditorColumn); };
    editor->Style()->SetBorderStyle(xbsNone);
    editor->setFont(font());
    FEditor = editor;
    FEditorColumn = column;
    // Loaded through ReadRow, so a record under edit shows its edit buffer rather than its stored
    // values.
    ReadRow(row, [&] { column->LoadEditor(editor); });
    // Loading is not a user change; only later typing marks the editor modified for PostEditor and
    // Esc.
    editor->SetModified(false);
    if (auto *text = qobject_cast<TksInplaceTextEdit *>(editor))
        text->HostKeyDown = [this](QKeyEvent *e) { return EditorKeyDown(e); };
    editor->OnChange = [this](QObject *) { EditorChanged(); };
    PlaceEditor();
    editor->show();
    editor->setFocus();
    if (auto *text = qobject_cast<TksInplaceTextEdit *>(editor))
        text->SelectAll();
    return true;
}

// Only the first change from browse state puts the record in edit state; later changes find it in
// edit or insert state and return.
void TksDBGrid::EditorChanged()
{
    TDataSet *ds = DataSet();
    if (!FEditor || !ds || ds->State() != dsBrowse)
        return;
    // The first change of a cell puts the record in edit state.
    try {
        FDataLink->Edit();
    } catch (const Exception &e) {
        Application().ShowException(e);
        HideEditor(false);
    }
}

// CellRect is in grid coordinates and the editor is a viewport child, hence the translation.
// Shrinking by one pixel keeps the cell's right and bottom grid lines visible. A cell scrolled out
// of view hides the editor without closing it.
void TksDBGrid::PlaceEditor()
{
    if (!FEditor)
        return;
    QRect r = CellRect(FFocusedRow, FEditorColumn);
    if (r.isEmpty()) {
        FEditor->hide();
        return;
    }
    r.translate(-viewport()->geometry().topLeft());
    FEditor->setGeometry(r.adjusted(0, 0, -1, -1));
    if (!FEditor->isVisible())
        FEditor->show();
}

// Returns true when there is nothing to write: no editor, no change, or no dataset. Otherwise the
// record enters edit state if browsing, and the column saves the editor's value into the field.
bool TksDBGrid::PostEditor()
{
    if (!FEditor || !FEditorColumn || !FEditorColumn->EditorModified(FEditor))
        return true;
    TDataSet *ds = DataSet();
    if (!ds)
        return true;
    try {
        if (ds->State() == dsBrowse)
            FDataLink->Edit();
        WithReadRecord(ds, -1, [&] { FEditorColumn->SaveEditor(FEditor); });
    } catch (const Exception &e) {
        // The value stays in the editor and the record in edit state, so it can be mended.
        Application().ShowException(e);
        if (FEditor)
            FEditor->setFocus();
        return false;
    }
    if (FEditor)
        FEditor->SetModified(false);
    viewport()->update();
    return true;
}

// The editor is detached before it is hidden, so notifications raised meanwhile see no editor, and
// FClosingEditor makes nested calls return true at once. It is deleted later because this can run
// from inside the editor's own key handler. The grid takes the focus back only if the editor had
// it.
bool TksDBGrid::HideEditor(bool Commit)
{
    if (!FEditor || FClosingEditor)
        return true;
    // A value the field rejects keeps the editor open, and false tells the caller to stay where it
    // is.
    if (Commit && !PostEditor())
        return false;
    FClosingEditor = true;
    TksInplaceEdit *editor = FEditor;
    const bool hadFocus = editor->isAncestorOf(QApplication::focusWidget()) || editor->hasFocus();
    FEditor = nullptr;
    FEditorColumn = nullptr;
    editor->hide();
    editor->deleteLater();
    if (hadFocus)
        setFocus();
    FClosingEditor = false;
    viewport()->update();
    return true;
}

bool TksDBGrid::PostRecord()
{
    return CommitRecord();
}

// Returns true when the key is used, so the editor does not handle it too.
bool TksDBGrid::EditorKeyDown(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    switch (key) {
    case Qt::Key_Escape: {
        TDataSet *ds = DataSet();
        // The first Esc restores the cell from the record. A second Esc, with nothing typed,
        // closes the editor and cancels the record's edit or insert.
        if (FEditor && FEditor->Modified()) {
            // The first Esc takes back what was typed in the cell.
            ReadRow(Row(FFocusedRow), [&] { FEditorColumn->LoadEditor(FEditor); });
            FEditor->SetModified(false);
            if (auto *text = qobject_cast<TksInplaceTextEdit *>(FEditor))
                text->SelectAll();
            return true;
        }
        HideEditor(false);
        if (ds && (ds->State() == dsEdit || ds->State() == dsInsert))
            ds->Cancel();
        return true;
    }
    // Writes the value into the record and closes the editor; the record itself is posted when the
    // focus leaves it.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        HideEditor(true);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // The editor moves on only when Tab is handled; it reopens in the new cell after the focus
        // has moved.
        if (!(FOptionsBehavior & edgoTabThrough))
            return false;
        if (HideEditor(true)) {
            HandleNavigationKey(key, mods);
            ShowEditor();
        }
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Alt with an arrow or page key stays with the editor, for example to open a drop-down.
        if (mods & Qt::AltModifier)
            return false;
        if (HideEditor(true))
            HandleNavigationKey(key, mods);
        return true;
    default:
        return false;
    }
}

// A pending edit is committed first. DataChanged then adds the new-record row, at the focus for
// Insert or at the end for Append.
void TksDBGrid::InsertRecord(bool Append)
{
    TDataSet *ds = DataSet();
    if (!ds || !CommitRecord())
        return;
    try {
        if (Append)
            ds->Append();
        else
            ds->Insert();
    } catch (const Exception &e) {
        Application().ShowException(e);
    }
}

// On the new-record row this only drops the insert. Otherwise the record is deleted after an
// optional confirmation, once the cursor stands on it; group and footer rows, and an empty
// dataset, are left alone.
void TksDBGrid::DeleteFocusedRecord()
{
    TDataSet *ds = DataSet();
    if (!ds || FFocusedRow < 0)
        return;
    const TksGridRow r = Row(FFocusedRow);
    if (r.Kind == rkNewRecord) {
        HideEditor(false);
        ds->Cancel();
        return;
    }
    if (r.Kind != rkData || ds->IsEmpty())
        return;
    if ((FOptionsDB & edgoConfirmDelete)
        && Application().MessageBox(
               QStringLiteral("Delete record?"), Application().Title(), mtConfirmation, mbYes | mbNo)
            != mrYes)
        return;
    HideEditor(false);
    if (!MoveCursorToRow(FFocusedRow))
        return;
    try {
        ds->Delete();
    } catch (const Exception &e) {
        Application().ShowException(e);
    }
}

// [SECTION] Keyboard

bool TksDBGrid::HandleNavigationKey(int Key, Qt::KeyboardModifiers Shift)
{
    // Returns true for keys used for navigation, and false for everything else, which
    // keyPressEvent then handles.
    const int columns = int(VisibleColumns().size());
    const TksGridRow row = FFocusedRow >= 0 && FFocusedRow < RowCount() ? Row(FFocusedRow) : TksGridRow();
    const bool group = FFocusedRow >= 0 && row.Kind == rkGroup;
    switch (Key) {
    case Qt::Key_Up:
        FocusPriorRow();
        return true;
    case Qt::Key_Down: {
        TDataSet *ds = DataSet();
        // Down on the last row appends a new record when appending and editing are allowed and the
        // row is not already the new-record row.
        if (IsLastRowFocused() && (FOptionsDB & edgoCanAppend) && (FOptionsBehavior & edgoEditing) && ds
            && ds->CanModify() && row.Kind != rkNewRecord) {
            InsertRecord(true);
            return true;
        }
        FocusNextRow();
        return true;
    }
    case Qt::Key_PageUp: {
        // A page up from the focus: from row 25 with 10 visible rows, the search starts at 16 and
        // goes down to the first focusable row.
        const int r = FocusableRow(std::max(0, FFocusedRow - VisibleRowCount() + 1), 1);
        SetFocusedRow(r >= 0 ? r : 0);
        return true;
    }
    case Qt::Key_PageDown: {
        // A page down from the focus: from row 25 with 10 visible rows, the search starts at 34
        // and goes up to the first focusable row.
        const int r = FocusableRow(std::min(RowCount() - 1, FFocusedRow + VisibleRowCount() - 1), -1);
        SetFocusedRow(r >= 0 ? r : RowCount() - 1);
        return true;
    }
    case Qt::Key_Home:
        if (Shift & Qt::ControlModifier)
            FocusFirstRow();
        else
            SetFocusedColumnIndex(0);
        return true;
    case Qt::Key_End:
        if (Shift & Qt::ControlModifier)
            FocusLastRow();
        else
            SetFocusedColumnIndex(columns - 1);
        return true;
    case Qt::Key_Left:
        // On a group row, Left collapses an open group, or moves to the parent group when already
        // collapsed.
        if (group) {
            if (IsGroupExpanded(FFocusedRow))
                SetGroupExpanded(FFocusedRow, false);
            else if (FOrder.Nodes[size_t(row.Node)].Parent >= 0)
                SetFocusedRow(FRows.RowOfNode(FOrder.Nodes[size_t(row.Node)].Parent));
            return true;
        }
        if (FFocusedColumn > 0)
            SetFocusedColumnIndex(FFocusedColumn - 1);
        else if ((FOptionsBehavior & edgoVertThrough) && !IsFirstRowFocused()) {
            FocusPriorRow();
            SetFocusedColumnIndex(columns - 1);
        }
        return true;
    case Qt::Key_Right:
        // On a group row, Right expands a collapsed group, or steps into its first child row when
        // already open.
        if (group) {
            if (!IsGroupExpanded(FFocusedRow))
                SetGroupExpanded(FFocusedRow, true);
            else
                FocusNextRow();
            return true;
        }
        if (FFocusedColumn < columns - 1)
            SetFocusedColumnIndex(FFocusedColumn + 1);
        else if ((FOptionsBehavior & edgoVertThrough) && !IsLastRowFocused()) {
            FocusNextRow();
            SetFocusedColumnIndex(0);
        }
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        if (!(FOptionsBehavior & edgoTabThrough))
            return false;
        // Shift with Tab counts as going back, like Backtab. Group rows have no cells, so Tab goes
        // straight to the neighbouring row.
        const bool back = Key == Qt::Key_Backtab || (Shift & Qt::ShiftModifier);
        if (back) {
            if (FFocusedColumn > 0 && !group)
                SetFocusedColumnIndex(FFocusedColumn - 1);
            else if (!IsFirstRowFocused()) {
                FocusPriorRow();
                SetFocusedColumnIndex(columns - 1);
            }
        } else {
            if (FFocusedColumn < columns - 1 && !group)
                SetFocusedColumnIndex(FFocusedColumn + 1);
            else if (!IsLastRowFocused()) {
                FocusNextRow();
                SetFocusedColumnIndex(0);
            }
        }
        return true;
    }
    default:
        return false;
    }
}

bool TksDBGrid::event(QEvent *event)
{
    // The base class paints first; the 1-pixel shadow-coloured border is drawn over the plain box
    // frame.
    if (event->type() == QEvent::Paint && FLookAndFeel == lfUltraFlat) {
        const bool r = QAbstractScrollArea::event(event);
        QPainter p(this);
        p.setPen(ColorToQColor(clBtnShadow, palette()));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        return r;
    }
    // Tab belongs to the grid while it moves from cell to cell.
    if (event->type() == QEvent::KeyPress && (FOptionsBehavior & edgoTabThrough)) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Taken here, before the base class's event handling would use Tab to move focus to
            // the next widget.
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TksDBGrid::keyPressEvent(QKeyEvent *event)
{
    int key = event->key();
    // The handler may rewrite key: zero swallows the key press, and any other value is handled in
    // place of the original.
    if (OnKeyDown) {
        OnKeyDown(this, key, event->modifiers());
        if (key == 0)
            return;
    }
    // Esc during a column drag cancels the drag and nothing else.
    if (FDragColumn && key == Qt::Key_Escape) {
        EndColumnDrag(QPoint(), true);
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (key == Qt::Key_Delete && (mods & Qt::ControlModifier)) {
        if (FOptionsDB & edgoCanDelete)
            DeleteFocusedRecord();
        return;
    }
    if (HandleNavigationKey(key, mods))
        return;
    // Keys not used for navigation get their second meaning here, for example Return and + or - on
    // a group row.
    const bool group = FFocusedRow >= 0 && FFocusedRow < RowCount() && Row(FFocusedRow).Kind == rkGroup;
    TDataSet *ds = DataSet();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (group)
            SetGroupExpanded(FFocusedRow, !IsGroupExpanded(FFocusedRow));
        else if (FOptionsBehavior & edgoEnterShowEditor)
            ShowEditor();
        return;
    case Qt::Key_F2:
        ShowEditor();
        return;
    case Qt::Key_Insert:
        if ((FOptionsDB & edgoCanInsert) && (FOptionsBehavior & edgoEditing))
            InsertRecord(false);
        return;
    case Qt::Key_Escape:
        if (ds && (ds->State() == dsEdit || ds->State() == dsInsert))
            ds->Cancel();
        return;
    case Qt::Key_Plus:
    case Qt::Key_Minus:
        if (group) {
            SetGroupExpanded(FFocusedRow, key == Qt::Key_Plus);
            return;
        }
        break;
    case Qt::Key_Asterisk:
        if (group) {
            FullExpand();
            return;
        }
        break;
    default:
        break;
    }
    const QString text = event->text();
    // A printable character without Ctrl or Alt searches the focused column when auto search is
    // on; otherwise it opens the editor and becomes the editor's new text.
    if (!text.isEmpty() && text.at(0).isPrint() && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        if (FOptionsBehavior & edgoAutoSearch) {
            AutoSearch(text);
            return;
        }
        if (ShowEditor()) {
            // The typed character starts the new value.
            if (auto *edit = qobject_cast<TksInplaceTextEdit *>(FEditor)) {
                if (edit->LineEdit()->isVisible()) {
                    edit->LineEdit()->setText(text);
                    // setText alone does not emit textEdited; emitting it lets the typed character
                    // count as the user's edit.
                    emit edit->LineEdit()->textEdited(text);
                }
            }
            return;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// Typing within 1.5 seconds of the last key extends the search text: "b" then "e" searches for
// "be", while after a pause "e" searches alone. The search starts at the focused record, so a
// longer prefix that still matches keeps the focus, and it wraps to the top. With no records the
// loop does not run. A search that fails keeps the old text but restarts the timer.
void TksDBGrid::AutoSearch(const QString &Typed)
{
    TDataSet *ds = DataSet();
    TksDBGridColumn *column = FocusedColumn();
    if (!ds || !column)
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - FSearchTime > 1500)
        FSearchText.clear();
    FSearchTime = now;
    const QString wanted = FSearchText + Typed;
    EnsureRows();
    const int n = FOrder.RecordCount;
    const TksGridRow focused = FFocusedRow >= 0 ? Row(FFocusedRow) : TksGridRow();
    const int start = focused.Kind == rkData ? focused.Position : 0;
    int found = -1;
    // From the focused record on, then from the top.
    WithReadRecord(ds, -1, [&] {
        // Visits each position once, starting at the focused record and wrapping past the end.
        for (int i = 0; i < n && found < 0; ++i) {
            const int p = (start + i) % n;
            ds->SetReadRecord(FOrder.RecordAt(p));
            if (column->CellText().startsWith(wanted, Qt::CaseInsensitive))
                found = p;
        }
    });
    if (found < 0)
        return;
    FSearchText = wanted;
    const int old = FFocusedRow;
    HideEditor(true);
    FocusRecord(FOrder.RecordAt(found), true);
    MoveCursorToRow(FFocusedRow);
    FocusChanged(old);
}

void TksDBGrid::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
    // Leaving the grid drops a new record nobody filled in (edgoCancelOnExit).
    TDataSet *ds = DataSet();
    // Focus moving to another widget inside the grid, such as the editor, does not count as
    // leaving it. Nor does an open filter drop-down or another popup, so those are excluded below.
    QWidget *to = QApplication::focusWidget();
    const bool inside = to && (to == this || isAncestorOf(to));
    if (!inside && (FOptionsDB & edgoCancelOnExit) && ds && ds->State() == dsInsert && !ds->Modified()
        && !(FEditor && FEditor->Modified()) && !FFilterDropDown
        && QApplication::activePopupWidget() == nullptr) {
        HideEditor(false);
        ds->Cancel();
    }
}

// [SECTION] Painting

int TksDBGrid::RowAtY(int Y) const
{
    // Counts rows from TopRow: with 20-pixel rows and top row 5, a y of 45 is row 7. Returns -1
    // below the last row.
    if (Y < 0)
        return -1;
    const int row = TopRow() + Y / std::max(1, FLayout.RowHeight);
    return row < RowCount() ? row : -1;
}

// Paint and mouse events are handled here in full and never reach the base class; a resize also
// updates the scroll bars and the editor, then goes on to the base class.
bool TksDBGrid::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Paint: {
        QPainter p(viewport());
        PaintRows(p, static_cast<QPaintEvent *>(event)->rect());
        return true;
    }
    case QEvent::MouseButtonPress:
        BodyMousePress(static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::MouseMove:
        BodyMouseMove(static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::MouseButtonRelease:
        BodyMouseRelease(static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::MouseButtonDblClick:
        BodyDoubleClick(static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::Resize:
        UpdateScrollBars();
        PlaceEditor();
        break;
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// The clip is filled with the window colour first, so an empty grid or the space below the last
// row shows blank. Rows are laid out from y 0 at TopRow, and rows outside the clip are skipped.
void TksDBGrid::PaintRows(QPainter &P, const QRect &Clip)
{
    const QPalette &pal = palette();
    const QColor base = ColorToQColor(clWindow, pal);
    P.fillRect(Clip, base);
    if (!DataSet())
        return;
    EnsureRows();
    P.setFont(font());
    const int h = FLayout.RowHeight, count = RowCount();
    int y = 0;
    for (int r = TopRow(); r < count && y < viewport()->height(); ++r, y += h) {
        if (y + h <= Clip.top() || y > Clip.bottom())
            continue;
        const TksGridRow row = Row(r);
        switch (row.Kind) {
        case rkGroup:
            PaintGroupRow(P, r, row, y);
            break;
        case rkGroupFooter:
            PaintGroupFooterRow(P, r, row, y);
            break;
        default:
            PaintDataRow(P, r, row, y);
        }
    }
}

// Indicator states are 3 for the new-record row, 2 for a focused record under edit, 1 for the
// focus and 0 otherwise. When the grid does not have focus, the highlight uses the face colour.
// With edgoInvertSelect the whole focused row is highlighted, and the focused cell stays plain
// inside a dotted outline while active. The cell under the editor is left undrawn so the editor
// covers it.
void TksDBGrid::PaintDataRow(QPainter &P, int Index, const TksGridRow &Row, int Y)
{
    const TksGridPainter painter = Painter();
    const QPalette &pal = palette();
    const int h = FLayout.RowHeight, hoff = HorizontalOffset(), width = viewport()->width();
    const bool focused = Index == FFocusedRow;
    const bool active = hasFocus() || (FEditor && FEditor->isAncestorOf(QApplication::focusWidget()))
        || (FEditor && FEditor->hasFocus());
    const QColor base = ColorToQColor(clWindow, pal), text = ColorToQColor(clWindowText, pal);
    const QColor highlight = active ? ColorToQColor(clHighlight, pal) : painter.Face();
    const QColor highlightText = active ? ColorToQColor(clHighlightText, pal) : text;
    if (FLayout.IndicatorWidth > 0) {
        const QRect ind(0, Y, FLayout.IndicatorWidth, h);
        P.fillRect(ind, painter.Face());
        int state = 0;
        if (Row.Kind == rkNewRecord)
            state = 3;
        else if (focused)
            state = DataSet()->State() == dsEdit ? 2 : 1;
        painter.DrawIndicator(P, ind, state);
        P.fillRect(QRect(ind.right(), Y, 1, h), painter.Shadow());
    }
    if (FLayout.ContentLeft > FLayout.IndicatorWidth)
        P.fillRect(QRect(FLayout.IndicatorWidth, Y, FLayout.ContentLeft - FLayout.IndicatorWidth, h),
            painter.GroupRowColor());
    P.save();
    // Columns draw clipped to the area right of the indicator and indent, so scrolled columns do
    // not paint over it.
    P.setClipRect(QRect(FLayout.ContentLeft, Y, std::max(0, width - FLayout.ContentLeft), h));
    const QList<TksDBGridColumn *> &columns = VisibleColumns();
    const bool invert = FOptionsView & edgoInvertSelect;
    ReadRow(Row, [&] {
        for (int c = 0; c < columns.size(); ++c) {
            const int x = FLayout.ContentLeft + FLayout.ColumnLeft[size_t(c)] - hoff,
                      w = FLayout.ColumnWidth[size_t(c)];
            // Columns entirely outside the visible area are skipped before any drawing.
            if (x >= width || x + w <= FLayout.ContentLeft)
                continue;
            const QRect cell(x, Y, w, h);
            const bool focusedCell = focused && c == FFocusedColumn;
            bool selected = focused && (invert || focusedCell);
            if (invert && focusedCell && active)
                selected = false; // the cell being worked on stands out from its selected row
            P.fillRect(cell, selected ? highlight : base);
            if (!(FEditor && focusedCell))
                columns[c]->DrawCell(P, cell.adjusted(0, 0, -1, -1), selected ? highlightText : text);
            if (focusedCell && active && invert) {
                P.setPen(QPen(highlight, 1, Qt::DotLine));
                P.drawRect(cell.adjusted(0, 0, -2, -2));
            }
            P.fillRect(QRect(cell.right(), Y, 1, h), painter.GridLine());
        }
    });
    P.fillRect(QRect(FLayout.ContentLeft, Y + h - 1, std::max(0, width - FLayout.ContentLeft), 1),
        painter.GridLine());
    P.restore();
}

// The row is indented by its level. The expand button sits in the next indent step, with the text
// after it. When focused, only the text's width is highlighted, up to the row width.
void TksDBGrid::PaintGroupRow(QPainter &P, int Index, const TksGridRow &Row, int Y)
{
    const TksGridPainter painter = Painter();
    const QPalette &pal = palette();
    const int h = FLayout.RowHeight, width = viewport()->width();
    const int left = FLayout.IndicatorWidth + Row.Level * FLayout.IndentWidth;
    if (FLayout.IndicatorWidth > 0) {
        const QRect ind(0, Y, FLayout.IndicatorWidth, h);
        P.fillRect(ind, painter.Face());
        painter.DrawIndicator(P, ind, Index == FFocusedRow ? 1 : 0);
        P.fillRect(QRect(ind.right(), Y, 1, h), painter.Shadow());
    }
    P.fillRect(QRect(FLayout.IndicatorWidth, Y, width - FLayout.IndicatorWidth, h), painter.GroupRowColor());
    const QRect button = ExpandButtonRect(Index).translated(-viewport()->geometry().topLeft());
    painter.DrawExpandButton(P, button, FOrder.Nodes[size_t(Row.Node)].Expanded);
    const QString text = GroupRowText(Index);
    const int textLeft = left + FLayout.IndentWidth + 2;
    QRect textRect(textLeft, Y, std::max(0, width - textLeft - 2), h);
    const bool focused = Index == FFocusedRow;
    const bool active = hasFocus();
    QColor color = ColorToQColor(clWindowText, pal);
    if (focused) {
        const int w = std::min(textRect.width(), P.fontMetrics().horizontalAdvance(text) + 6);
        P.fillRect(QRect(textLeft - 3, Y + 1, w, h - 2),
            active ? ColorToQColor(clHighlight, pal) : painter.Shadow());
        color = ColorToQColor(clHighlightText, pal);
    }
    P.setPen(color);
    P.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
        P.fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
    P.fillRect(QRect(left, Y + h - 1, width - left, 1), painter.GridLine().darker(110));
}

// Indented one level deeper than its group. Only columns with a summary item in the level's
// summary group draw a cell.
void TksDBGrid::PaintGroupFooterRow(QPainter &P, int Index, const TksGridRow &Row, int Y)
{
    const TksGridPainter painter = Painter();
    const int h = FLayout.RowHeight, hoff = HorizontalOffset(), width = viewport()->width();
    P.fillRect(QRect(FLayout.IndicatorWidth, Y, width - FLayout.IndicatorWidth, h), painter.Face());
    if (FLayout.IndicatorWidth > 0)
        P.fillRect(QRect(0, Y, FLayout.IndicatorWidth, h), painter.Face());
    const int left = FLayout.IndicatorWidth + (Row.Level + 1) * FLayout.IndentWidth;
    P.save();
    P.setClipRect(QRect(std::max(left, FLayout.ContentLeft), Y, width, h));
    const QList<TksDBGridColumn *> &columns = VisibleColumns();
    for (int c = 0; c < columns.size(); ++c) {
        if (!FindGroupSummaryItem(Index, columns[c]))
            continue;
        const int x = FLayout.ContentLeft + FLayout.ColumnLeft[size_t(c)] - hoff,
                  w = FLayout.ColumnWidth[size_t(c)];
        painter.DrawFooterCell(P, QRect(x + 1, Y + 1, w - 2, h - 2), GroupFooterText(Index, columns[c]),
            columns[c]->Alignment());
    }
    P.restore();
    P.fillRect(QRect(left, Y + h - 1, width - left, 1), painter.GridLine().darker(110));
}

// [SECTION] Geometry and hit tests

QRect TksDBGrid::CellRect(int Row, const TksDBGridColumn *Column) const
{
    // Returns grid coordinates for cells of shown rows, including one partly visible row below the
    // page, clipped to the body; hidden columns and rows out of view give an empty rectangle.
    const int c = ColumnIndexOf(Column);
    if (c < 0 || Row < TopRow() || Row >= TopRow() + VisibleRowCount() + 1 || Row >= RowCount())
        return {};
    const QRect body = viewport()->geometry();
    const int x = body.left() + FLayout.ContentLeft + FLayout.ColumnLeft[size_t(c)] - HorizontalOffset();
    const int y = body.top() + (Row - TopRow()) * FLayout.RowHeight;
    return QRect(x, y, FLayout.ColumnWidth[size_t(c)], FLayout.RowHeight).intersected(body);
}

// Clipped to the column area right of ContentLeft, so a column scrolled under the corner returns
// only its visible part.
QRect TksDBGrid::HeaderRect(const TksDBGridColumn *Column) const
{
    const int c = ColumnIndexOf(Column);
    if (c < 0 || FLayout.ColumnHeader.isEmpty())
        return {};
    const QRect h = FLayout.ColumnHeader;
    const int x = h.left() + FLayout.ContentLeft + FLayout.ColumnLeft[size_t(c)] - HorizontalOffset();
    return QRect(x, h.top(), FLayout.ColumnWidth[size_t(c)], h.height())
        .intersected(h.adjusted(FLayout.ContentLeft, 0, 0, 0));
}

QRect TksDBGrid::BandRect(const TksDBGridBand *Band) const
{
    if (!Band || FLayout.BandHeader.isEmpty())
        return {};
    const int b = Band->Index();
    // A negative left edge marks a band that is hidden.
    if (b < 0 || size_t(b) >= FLayout.BandLeft.size() || FLayout.BandLeft[size_t(b)] < 0)
        return {};
    const QRect h = FLayout.BandHeader;
    return QRect(h.left() + FLayout.ContentLeft + FLayout.BandLeft[size_t(b)] - HorizontalOffset(), h.top(),
        FLayout.BandWidth[size_t(b)], h.height());
}

QRect TksDBGrid::FooterRect(const TksDBGridColumn *Column) const
{
    const int c = ColumnIndexOf(Column);
    if (c < 0 || FLayout.Footer.isEmpty())
        return {};
    const QRect f = FLayout.Footer;
    const int x = f.left() + FLayout.ContentLeft + FLayout.ColumnLeft[size_t(c)] - HorizontalOffset();
    // Inset so each footer cell shows as a separate box inside the footer strip.
    return QRect(x + 1, f.top() + 3, FLayout.ColumnWidth[size_t(c)] - 2, f.height() - 6);
}

QRect TksDBGrid::GroupPanelButtonRect(int Level) const
{
    const QList<QRect> buttons = GroupPanelButtons();
    if (Level < 0 || Level >= buttons.size() || FLayout.GroupPanel.isEmpty())
        return {};
    return buttons[Level].translated(FLayout.GroupPanel.topLeft());
}

// Returns grid coordinates; PaintGroupRow translates the result back into viewport coordinates.
QRect TksDBGrid::ExpandButtonRect(int Row) const
{
    if (Row < TopRow() || Row >= RowCount())
        return {};
    const TksGridRow r = this->Row(Row);
    if (r.Kind != rkGroup)
        return {};
    const QRect body = viewport()->geometry();
    const int y = body.top() + (Row - TopRow()) * FLayout.RowHeight;
    const QRect indent(body.left() + FLayout.IndicatorWidth + r.Level * FLayout.IndentWidth, y,
        FLayout.IndentWidth, FLayout.RowHeight);
    return TksGridPainter::ExpandButtonRect(indent, y, FLayout.RowHeight);
}

// The buttons form a staircase relative to the group panel: each level sits right of the one
// before and h/2 + 2 pixels lower. With h of 19, the tops are at 6, 17 and 28.
QList<QRect> TksDBGrid::GroupPanelButtons() const
{
    QList<QRect> r;
    const QFontMetrics fm = fontMetrics();
    const int h = std::max(19, fm.height() + 6);
    int x = 6;
    const QList<TksDBGridColumn *> groups = GroupColumns();
    for (int i = 0; i < groups.size(); ++i) {
        const int w
            = fm.horizontalAdvance(groups[i]->Caption()) + 2 * GridCellMargin + GridSortMarkWidth + 12;
        r.append(QRect(x, 6 + i * (h / 2 + 2), w, h));
        x += w + 8;
    }
    return r;
}

// Tall enough for the staircase of buttons, with at least 2h + 4. With h of 19, three levels need
// 12 + 19 + 2 × 11 = 53, while one level needs 31 and gets 42.
int TksDBGrid::GroupPanelHeight() const
{
    const int h = std::max(19, fontMetrics().height() + 6);
    const int levels = GroupColumnCount();
    return std::max(12 + h + std::max(0, levels - 1) * (h / 2 + 2), 2 * h + 4);
}

// Takes a point in grid coordinates and tests the group panel, band header, column header, body,
// footer and filter panel in turn. The first region that contains the point decides the result.
// Edges are the last 3 pixels of a band, or of a column that can be sized.
TksGridHitInfo TksDBGrid::GetHitInfo(const QPoint &Point) const
{
    TksGridHitInfo hit;
    const TksGridLayout &L = FLayout;
    auto contentX = [&](int x) { return x - L.ContentLeft + HorizontalOffset(); };
    auto columnAt = [&](int x) -> TksDBGridColumn * {
        const int c = L.ColumnAt(contentX(x));
        return c >= 0 && c < VisibleColumns().size() ? FVisibleColumns[c] : nullptr;
    };
    if (L.GroupPanel.contains(Point)) {
        hit.HitTest = htGroupPanel;
        const QList<QRect> buttons = GroupPanelButtons();
        const QList<TksDBGridColumn *> groups = GroupColumns();
        // Later buttons win if rectangles overlap, since the loop does not stop at the first
        // match.
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons[i].translated(L.GroupPanel.topLeft()).contains(Point)) {
                hit.HitTest = htGroupPanelColumn;
                hit.Column = groups[i];
            }
        return hit;
    }
    if (L.BandHeader.contains(Point)) {
        if (Point.x() < L.BandHeader.left() + L.ContentLeft)
            return hit;
        hit.HitTest = htBandHeader;
        const int x = contentX(Point.x() - L.BandHeader.left());
        for (size_t b = 0; b < L.BandLeft.size(); ++b) {
            if (L.BandLeft[b] < 0 || x < L.BandLeft[b] || x >= L.BandLeft[b] + L.BandWidth[b])
                continue;
            hit.Band = FBands->Count() > int(b) ? FBands->Items(int(b)) : nullptr;
            if (x >= L.BandLeft[b] + L.BandWidth[b] - 3)
                hit.HitTest = htBandEdge;
        }
        return hit;
    }
    if (L.ColumnHeader.contains(Point)) {
        const int x = Point.x() - L.ColumnHeader.left();
        if (x < L.ContentLeft) {
            hit.HitTest = x < L.IndicatorWidth ? htIndicator : htNowhere;
            return hit;
        }
        hit.Column = columnAt(x);
        if (!hit.Column)
            return hit;
        hit.HitTest = htColumnHeader;
        const int c = ColumnIndexOf(hit.Column);
        const int right = L.ColumnLeft[size_t(c)] + L.ColumnWidth[size_t(c)];
        const QRect cell = HeaderRect(hit.Column);
        if (contentX(x) >= right - 3 && CanSizeColumn(hit.Column))
            hit.HitTest = htColumnEdge;
        else if (FFilter->Active() && TksGridPainter::FilterButtonRect(cell).contains(Point))
            hit.HitTest = htFilterButton;
        return hit;
    }
    const QRect body = viewport()->geometry();
    if (body.contains(Point)) {
        const int y = Point.y() - body.top(), x = Point.x() - body.left();
        hit.Row = RowAtY(y);
        if (hit.Row < 0)
            return hit;
        const TksGridRow row = Row(hit.Row);
        if (row.Kind == rkGroup) {
            // The expand button gets 2 pixels of slack on each side, so small buttons are easier
            // to hit.
            hit.HitTest = ExpandButtonRect(hit.Row).adjusted(-2, -2, 2, 2).contains(Point) ? htExpandButton
                                                                                           : htGroupRow;
            return hit;
        }
        if (x < L.IndicatorWidth) {
            hit.HitTest = htIndicator;
            return hit;
        }
        if (x < L.ContentLeft)
            return hit;
        hit.Column = columnAt(x);
        hit.HitTest = row.Kind == rkGroupFooter ? htGroupFooter : (hit.Column ? htCell : htNowhere);
        return hit;
    }
    if (L.Footer.contains(Point)) {
        const int x = Point.x() - L.Footer.left();
        hit.HitTest = htSummaryFooter;
        if (x >= L.ContentLeft)
            hit.Column = columnAt(x);
        return hit;
    }
    if (L.FilterPanel.contains(Point)) {
        hit.HitTest = FFilterPanel->CloseButtonRect().translated(L.FilterPanel.topLeft()).contains(Point)
            ? htFilterPanelClose
            : htFilterPanel;
        return hit;
    }
    return hit;
}

TksGridHeaderCell TksDBGrid::HeaderCell(const TksDBGridColumn *Column, bool Hot, bool Pressed) const
{
    TksGridHeaderCell cell;
    cell.Text = Column->Caption();
    cell.Alignment = Column->HeaderAlignment();
    cell.Sort = Column->Sorted();
    cell.Hot = Hot;
    cell.Pressed = Pressed;
    cell.FilterButton = FFilter->Active() && !Column->Field() == false;
    cell.Filtered = FFilter->HasColumnFilter(Column);
    return cell;
}

// [SECTION] Mouse

void TksDBGrid::BodyMousePress(QMouseEvent *event)
{
    // The event comes in viewport coordinates; the hit test works in grid coordinates.
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint() + viewport()->geometry().topLeft();
    const TksGridHitInfo hit = GetHitInfo(at);
    FPressRow = hit.Row;
    // Remembers a press on the cell that already had the focus, so the matching release can open
    // the editor.
    FPressWasFocused = hit.Row == FFocusedRow && hit.Column && hit.Column == FocusedColumn();
    switch (hit.HitTest) {
    case htExpandButton:
        SetFocusedRow(hit.Row);
        SetGroupExpanded(hit.Row, !IsGroupExpanded(hit.Row));
        break;
    case htGroupRow:
    case htIndicator:
        SetFocusedRow(hit.Row);
        break;
    case htCell:
        // Focusing can fail, for example when posting the previous record is rejected, and the
        // cell is then left alone.
        if (!SetFocusedRow(hit.Row))
            return;
        SetFocusedColumn(hit.Column);
        if (event->button() == Qt::LeftButton && (FOptionsBehavior & edgoImmediateEditor))
            ShowEditor();
        break;
    case htGroupFooter:
        SetFocusedRow(hit.Row);
        break;
    default:
        break;
    }
}

void TksDBGrid::BodyMouseMove(QMouseEvent *event)
{
    // Drag selection runs only after a press on a row, with the left button held and no editor
    // open.
    if (!(event->buttons() & Qt::LeftButton) || FPressRow < 0 || FEditor)
        return;
    const int y = int(event->position().y());
    // Outside the viewport the timer takes over; the sign of FDragScrollY sets the direction
    // DragScrollStep moves.
    if ((FOptionsBehavior & edgoDragScroll) && (y < 0 || y >= viewport()->height())) {
        FDragScrollY = y;
        if (!FDragScrollTimer->isActive())
            FDragScrollTimer->start();
        return;
    }
    FDragScrollTimer->stop();
    const int row = RowAtY(y);
    if (row >= 0 && row != FFocusedRow && IsFocusable(row))
        SetFocusedRow(row);
}

void TksDBGrid::DragScrollStep()
{
    // The button may be released outside any widget of the grid, so each step checks it and stops
    // the timer once it is up.
    if (!(QApplication::mouseButtons() & Qt::LeftButton)) {
        FDragScrollTimer->stop();
        return;
    }
    if (FDragScrollY < 0)
        FocusPriorRow();
    else
        FocusNextRow();
}

void TksDBGrid::BodyMouseRelease(QMouseEvent *event)
{
    FDragScrollTimer->stop();
    const QPoint at = event->position().toPoint() + viewport()->geometry().topLeft();
    const TksGridHitInfo hit = GetHitInfo(at);
    // A second click on the already focused cell opens the editor, as long as the release lands on
    // that same cell.
    if (event->button() == Qt::LeftButton && FPressWasFocused && hit.HitTest == htCell
        && hit.Row == FFocusedRow && hit.Column == FocusedColumn() && !FEditor)
        ShowEditor();
    FPressRow = -1;
    FPressWasFocused = false;
    if (OnMouseUp)
        OnMouseUp(this, event->button(), event->modifiers(), at.x(), at.y());
}

void TksDBGrid::BodyDoubleClick(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint() + viewport()->geometry().topLeft();
    const TksGridHitInfo hit = GetHitInfo(at);
    if (hit.HitTest == htGroupRow)
        SetGroupExpanded(hit.Row, !IsGroupExpanded(hit.Row));
    if (event->button() == Qt::LeftButton)
        Fire(OnDblClick, static_cast<QObject *>(this));
}

bool TksDBGrid::eventFilter(QObject *Watched, QEvent *Event)
{
    // Releases over the parts reach OnMouseUp in the grid's coordinates, as over the rows.
    if (Event->type() == QEvent::MouseButtonRelease && OnMouseUp) {
        auto *w = qobject_cast<QWidget *>(Watched);
        auto *mouse = static_cast<QMouseEvent *>(Event);
        if (w && !IsDraggingColumn()) {
            const QPoint at = w->mapTo(this, mouse->position().toPoint());
            // Sent from the event loop, after the part has handled the release itself. Button,
            // modifiers and position are copied, since the event is gone by then.
            QTimer::singleShot(0, this, [this, button = mouse->button(), mods = mouse->modifiers(), at] {
                if (OnMouseUp)
                    OnMouseUp(this, button, mods, at.x(), at.y());
            });
        }
    }
    return QAbstractScrollArea::eventFilter(Watched, Event);
}

// Ctrl clears the column's sort. Otherwise the direction alternates, ascending first: unsorted or
// descending becomes ascending, and ascending becomes descending. Unless Shift is held with
// edgoMultiSort, every other sorted column is reset first.
void TksDBGrid::ColumnClicked(TksDBGridColumn *Column, Qt::KeyboardModifiers Shift)
{
    if (!(FOptionsBehavior & edgoAutoSort) || !CanSortColumn(Column))
        return;
    if (!HideEditor(true))
        return;
    if (Shift & Qt::ControlModifier) {
        Column->SetSorted(csNone);
        return;
    }
    const TksColumnSort next = Column->Sorted() == csUp ? csDown : csUp;
    if (!((Shift & Qt::ShiftModifier) && (FOptionsBehavior & edgoMultiSort))) {
        for (TksDBGridColumn *c : FSortedColumns)
            if (c != Column)
                c->FSorted = csNone;
        FSortedColumns.removeIf([Column](TksDBGridColumn *c) { return c != Column; });
    }
    Column->SetSorted(next);
    Invalidate(true);
}

// Toggles the direction of that group level, which reorders its groups; a level never sorted down
// becomes descending.
void TksDBGrid::GroupButtonClicked(int Level)
{
    const QList<TksDBGridColumn *> groups = GroupColumns();
    if (Level < 0 || Level >= groups.size() || !(FOptionsBehavior & edgoAutoSort))
        return;
    groups[Level]->SetSorted(groups[Level]->Sorted() == csDown ? csUp : csDown);
}

// [SECTION] Column drags

void TksDBGrid::BeginColumnDrag(
    TksDBGridColumn *Column, TDragSource Source, const QPoint &Global, const QPixmap &Image)
{
    // A second drag cannot start while one runs, and none starts if the open editor's value is
    // rejected.
    if (!Column || FDragColumn)
        return;
    if (!HideEditor(true))
        return;
    FDragColumn = Column;
    FDragSource = Source;
    FDragIndex = -1;
    FDragImage = new TksGridDragImage(Image);
    ColumnDragMove(Global);
    FDragImage->show();
}

// Targets are tested in order: the customize form, then the group panel with 4 pixels of slack
// below, then the headers with 4 pixels above and 8 below. On the group panel the insertion level
// is the first button whose centre lies right of the pointer, or the end. On the headers, an index
// is given only when column moving is allowed. A target with no index accepts nothing, which
// EndColumnDrag reads as "no drop".
void TksDBGrid::ColumnDragMove(const QPoint &Global)
{
    if (!FDragColumn)
        return;
    if (FDragImage)
        FDragImage->MoveTo(Global);
    const QPoint at = mapFromGlobal(Global);
    const int oldIndex = FDragIndex;
    const TDragSource oldTarget = FDragTarget;
    FDragIndex = -1;
    const QRect headers = FLayout.BandHeader.isEmpty() ? FLayout.ColumnHeader
                                                       : FLayout.BandHeader.united(FLayout.ColumnHeader);
    if (FCustomizeForm && FCustomizeForm->isVisible() && FCustomizeForm->Contains(Global)) {
        FDragTarget = dsCustomizeForm;
        // Dropping on the form hides the column; index 0 only marks the drop as accepted, and a
        // drag that came from the form is not accepted back.
        FDragIndex = FDragSource == dsCustomizeForm ? -1 : 0;
    } else if (!FLayout.GroupPanel.isEmpty() && FLayout.GroupPanel.adjusted(0, 0, 0, 4).contains(at)) {
        FDragTarget = dsGroupPanel;
        if (FDragSource == dsGroupPanel || CanGroupColumn(FDragColumn)) {
            const QList<QRect> buttons = GroupPanelButtons();
            const int x = at.x() - FLayout.GroupPanel.left();
            int level = int(buttons.size());
            for (int i = 0; i < buttons.size(); ++i)
                if (x < buttons[i].center().x()) {
                    level = i;
                    break;
                }
            FDragIndex = level;
        }
    } else if (!headers.isEmpty() && headers.adjusted(0, -4, 0, 8).contains(at)) {
        FDragTarget = dsHeader;
        if (FOptionsCustomize & edgoColumnMoving) {
            const int x = at.x() - headers.left() - FLayout.ContentLeft + HorizontalOffset();
            FDragIndex = FLayout.InsertionAt(x);
        }
    }
    // The headers and group panel repaint only when the insertion point or target changes, since
    // they draw the drop marker.
    if (oldIndex != FDragIndex || oldTarget != FDragTarget) {
        FHeader->viewport()->update();
        FGroupPanel->update();
    }
}

int TksDBGrid::DragInsertion(TDragSource Target) const
{
    return FDragColumn && FDragTarget == Target ? FDragIndex : -1;
}

// The drag state is cleared before anything is applied, so nested calls, for example from
// ColumnRemoving, find no drag. Cancel only cleans up. Otherwise the changes run inside
// BeginUpdate, so the layout reruns once at the end.
void TksDBGrid::EndColumnDrag(const QPoint &Global, bool Cancel)
{
    TksDBGridColumn *column = FDragColumn;
    if (!column)
        return;
    if (!Cancel)
        ColumnDragMove(Global);
    const TDragSource target = FDragTarget;
    const int index = Cancel ? -1 : FDragIndex;
    const TDragSource source = FDragSource;
    FDragColumn = nullptr;
    FDragIndex = -1;
    delete FDragImage;
    FDragImage = nullptr;
    FHeader->viewport()->update();
    FGroupPanel->update();
    if (Cancel)
        return;
    // Each drop first makes the column visible where it lands, or hides it on the form, and leaves
    // grouping when it comes from the group panel to elsewhere.
    BeginUpdate();
    if (index < 0) {
        // A group button dropped where nothing takes it stops grouping.
        if (source == dsGroupPanel && target != dsGroupPanel)
            column->SetGroupIndex(-1);
    } else if (target == dsHeader) {
        if (source == dsGroupPanel)
            column->SetGroupIndex(-1);
        column->SetVisible(true);
        MoveColumn(column, index);
    } else if (target == dsGroupPanel) {
        column->SetVisible(true);
        column->SetGroupIndex(index);
    } else if (target == dsCustomizeForm) {
        if (source == dsGroupPanel)
            column->SetGroupIndex(-1);
        column->SetVisible(false);
    }
    EndUpdate();
    if (FCustomizeForm)
        FCustomizeForm->Refresh();
}

// [SECTION] Customizing and the filter list

void TksDBGrid::ColumnsCustomizing()
{
    // The form is created on first use, and its destruction fires OnEndColumnsCustomizing.
    if (!FCustomizeForm) {
        FCustomizeForm = new TksGridCustomizeForm(this);
        connect(FCustomizeForm, &QObject::destroyed, this,
            [this] { Fire(OnEndColumnsCustomizing, static_cast<QObject *>(this)); });
    }
    FCustomizeForm->Refresh();
    // A form not yet shown opens near the grid's top right; one already open keeps its position.
    if (!FCustomizeForm->isVisible()) {
        const QPoint at = mapToGlobal(QPoint(width() - FCustomizeForm->width() - 20, 40));
        FCustomizeForm->move(at);
    }
    FCustomizeForm->show();
    FCustomizeForm->raise();
}

void TksDBGrid::EndColumnsCustomizing()
{
    if (FCustomizeForm)
        FCustomizeForm->close();
}

bool TksDBGrid::IsCustomizing() const
{
    return FCustomizeForm && FCustomizeForm->isVisible();
}

// Any previous popup is deleted later, and a new one is built. Its first three rows are fixed
// choices, followed by every distinct value of the column. The column is held by a guarded
// pointer, so a click after the column has been deleted does nothing. The list shows between 3 and
// 12 rows.
void TksDBGrid::DropDownFilter(TksDBGridColumn *Column)
{
    if (!Column || !FFilter->Active())
        return;
    if (FFilterDropDown)
        FFilterDropDown->deleteLater();
    auto *popup = new QFrame(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto *layout = new QVBoxLayout(popup);
    layout->setContentsMargins(1, 1, 1, 1);
    auto *list = new QListWidget(popup);
    list->setFrameShape(QFrame::NoFrame);
    list->addItems({QStringLiteral("(All)"), QStringLiteral("(Blanks)"), QStringLiteral("(NonBlanks)")});
    list->addItems(ColumnValues(Column));
    layout->addWidget(list);
    QPointer<TksDBGridColumn> column = Column;
    auto apply = [this, popup, column](QListWidgetItem *item) {
        if (!item || !column)
            return;
        const int row = item->listWidget()->row(item);
        TksGridColumnFilter f;
        // Row 0 removes the column's filter. Rows 1 and 2 filter blanks and non-blanks. Any later
        // row filters on that single value.
        if (row == 0) {
            FFilter->RemoveColumnFilter(column);
        } else {
            f.Kind = row == 1 ? TksGridColumnFilter::fkBlanks
                : row == 2    ? TksGridColumnFilter::fkNonBlanks
                              : TksGridColumnFilter::fkValues;
            if (row > 2)
                f.Values = QStringList {item->text()};
            FFilter->SetColumnFilter(column, f);
        }
        popup->close();
    };
    connect(list, &QListWidget::itemClicked, popup, apply);
    connect(list, &QListWidget::itemActivated, popup, apply);
    const QRect cell = HeaderRect(Column);
    const int rows = std::clamp(int(list->count()), 3, 12);
    popup->resize(std::max(cell.width(), 120), rows * (fontMetrics().height() + 4) + 4);
    popup->move(mapToGlobal(QPoint(cell.left(), cell.bottom() + 1)));
    FFilterDropDown = popup;
    popup->show();
    list->setFocus();
}
