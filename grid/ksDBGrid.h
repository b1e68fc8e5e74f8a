#pragma once
// TksDBGrid: a data-aware grid over the dataset of a data source. It shows the dataset's
// records in rows, one cell per column, ordered by its own multi-column sort, grouped into
// expandable group rows by grouping columns, with a summary footer, group footers and a
// filter of its own. It reads a record when a row showing it is painted and never copies the
// table; what it keeps per record is at most its place in the order (grid/ksGridRows.h).
//
// Parts: the group panel, band and column headers (the column header is a QHeaderView over
// the grid's model), the rows (the viewport), the summary footer and the filter panel; where
// each lies is one TksGridLayout value (grid/ksGridLayout.h). Cells are edited with the
// editors of editors/ that each column's class creates.
//
// The grid and the dataset's cursor follow each other (edgoCanNavigation): focusing a data
// row moves the cursor there, and a cursor moved elsewhere focuses its row, expanding its
// groups. Edits go through the dataset: a cell's editor writes its field when the cell is
// left, and the record is posted when the row is left. A value the field rejects shows the
// field's error and keeps the editor open and the record in edit state.

#include "grid/ksDBGridColumns.h"
#include "grid/ksGridLayout.h"
#include "grid/ksGridPainter.h"
#include "grid/ksGridRows.h"

#include <QAbstractScrollArea>
#include <QAbstractTableModel>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>

class QHeaderView;
class QTimer;
class TksDBGrid;
class TksInplaceEdit;
class TksGridHeader;
class TksGridGroupPanel;
class TksGridBandHeader;
class TksGridHeaderCorner;
class TksGridFooter;
class TksGridFilterPanel;
class TksGridCustomizeForm;
class TksGridDragImage;

// What a point of the grid is over (GetHitInfo).
struct TksGridHitInfo
{
    TksGridHitTest HitTest = htNowhere;
    TksDBGridColumn *Column = nullptr;
    TksDBGridBand *Band = nullptr;
    int Row = -1;
};

// The grid's rows and visible columns for model/view users (a printing link, a QTableView):
// one column per visible column in display order, one row per grid row.
class TksDBGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum TRole { RowKindRole = Qt::UserRole + 1, RowLevelRole };
    explicit TksDBGridModel(TksDBGrid *AGrid);

    int rowCount(const QModelIndex &Parent = {}) const override;
    int columnCount(const QModelIndex &Parent = {}) const override;
    QVariant data(const QModelIndex &Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &Index) const override;
    bool setData(const QModelIndex &Index, const QVariant &Value, int Role = Qt::EditRole) override;

    // The grid's rows or columns changed.
    void Refresh();

private:
    TksDBGrid *FGrid;
};

class TksDBGridDataLink;

class TksDBGrid : public QAbstractScrollArea
{
    Q_OBJECT
    Q_PROPERTY(TDataSource *DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QString KeyField READ KeyField WRITE SetKeyField)
    Q_PROPERTY(bool DefaultLayout READ DefaultLayout WRITE SetDefaultLayout)
    Q_PROPERTY(int HeaderPanelRowCount READ HeaderPanelRowCount WRITE SetHeaderPanelRowCount)
    Q_PROPERTY(bool ShowGroupPanel READ ShowGroupPanel WRITE SetShowGroupPanel)
    Q_PROPERTY(bool ShowSummaryFooter READ ShowSummaryFooter WRITE SetShowSummaryFooter)
    Q_PROPERTY(bool ShowBands READ ShowBands WRITE SetShowBands)
    Q_PROPERTY(bool ShowHeader READ ShowHeader WRITE SetShowHeader)
    Q_PROPERTY(QString SummarySeparator READ SummarySeparator WRITE SetSummarySeparator)
    Q_PROPERTY(ksGrid::TksGridLookAndFeel LookAndFeel READ LookAndFeel WRITE SetLookAndFeel)
    Q_PROPERTY(ksGrid::TksGridScrollBarStyle ScrollBarStyle READ ScrollBarStyle WRITE SetScrollBarStyle)
    Q_PROPERTY(ksGrid::TksGridOptionsBehavior OptionsBehavior READ OptionsBehavior WRITE SetOptionsBehavior)
    Q_PROPERTY(
        ksGrid::TksGridOptionsCustomize OptionsCustomize READ OptionsCustomize WRITE SetOptionsCustomize)
    Q_PROPERTY(ksGrid::TksGridOptionsDB OptionsDB READ OptionsDB WRITE SetOptionsDB)
    Q_PROPERTY(ksGrid::TksGridOptionsView OptionsView READ OptionsView WRITE SetOptionsView)
    Q_PROPERTY(TCollection *Bands READ BandsCollection)
    Q_PROPERTY(TCollection *Columns READ ColumnsCollection)
    Q_PROPERTY(TCollection *SummaryGroups READ SummaryGroupsCollection)
    Q_PROPERTY(TksDBGridFilter *Filter READ Filter)

public:
    Q_INVOKABLE explicit TksDBGrid(QWidget *AParent = nullptr);
    ~TksDBGrid() override;

    // [SECTION] Properties
    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *Value);
    TDataSet *DataSet() const;
    // The field that tells records apart; the grid finds the focused record by it again
    // after the records were reordered.
    QString KeyField() const { return FKeyField; }
    void SetKeyField(const QString &Value) { FKeyField = Value; }
    // Without columns of its own, the grid shows one column per visible field.
    bool DefaultLayout() const { return FDefaultLayout; }
    void SetDefaultLayout(bool Value);
    // Header rows per band: the grid lays its columns out in one row, so only 1 is taken.
    int HeaderPanelRowCount() const { return 1; }
    void SetHeaderPanelRowCount(int Value) { Q_UNUSED(Value); }
    bool ShowGroupPanel() const { return FShowGroupPanel; }
    void SetShowGroupPanel(bool Value);
    bool ShowSummaryFooter() const { return FShowSummaryFooter; }
    void SetShowSummaryFooter(bool Value);
    bool ShowBands() const { return FShowBands; }
    void SetShowBands(bool Value);
    bool ShowHeader() const { return FShowHeader; }
    void SetShowHeader(bool Value);
    // Between the summaries a group row shows.
    QString SummarySeparator() const { return FSummarySeparator; }
    void SetSummarySeparator(const QString &Value);
    TksGridLookAndFeel LookAndFeel() const { return FLookAndFeel; }
    void SetLookAndFeel(TksGridLookAndFeel Value);
    TksGridScrollBarStyle ScrollBarStyle() const { return FScrollBarStyle; }
    // Out-of-range values are ignored.
    void SetScrollBarStyle(int Value);
    TksGridOptionsBehavior OptionsBehavior() const { return FOptionsBehavior; }
    void SetOptionsBehavior(TksGridOptionsBehavior Value);
    TksGridOptionsCustomize OptionsCustomize() const { return FOptionsCustomize; }
    void SetOptionsCustomize(TksGridOptionsCustomize Value);
    TksGridOptionsDB OptionsDB() const { return FOptionsDB; }
    void SetOptionsDB(TksGridOptionsDB Value);
    TksGridOptionsView OptionsView() const { return FOptionsView; }
    void SetOptionsView(TksGridOptionsView Value);

    TksDBGridBands *Bands() const { return FBands; }
    TCollection *BandsCollection() const { return FBands; }
    TksDBGridColumns *Columns() const { return FColumns; }
    TCollection *ColumnsCollection() const { return FColumns; }
    TksDBGridSummaryGroups *SummaryGroups() const { return FSummaryGroups; }
    TCollection *SummaryGroupsCollection() const { return FSummaryGroups; }
    TksDBGridFilter *Filter() const { return FFilter; }

    // [SECTION] Columns
    // A column of the class (TksDBGridColumn or a descendant) added last.
    TksDBGridColumn *CreateColumn(const QMetaObject *Class = nullptr);
    // Visible, not grouping columns in display order (band, then index).
    const QList<TksDBGridColumn *> &VisibleColumns() const;
    // Grouping columns by level.
    QList<TksDBGridColumn *> GroupColumns() const;
    int GroupColumnCount() const { return int(GroupColumns().size()); }
    // Sorting columns in sorting order (grouping columns not among them).
    QList<TksDBGridColumn *> SortedColumns() const { return FSortedColumns; }
    bool CanSortColumn(const TksDBGridColumn *Column) const;
    bool CanGroupColumn(const TksDBGridColumn *Column) const;
    bool CanSizeColumn(const TksDBGridColumn *Column) const;
    // Fits the column's width to its header and to the widest value of all records.
    void ApplyBestFit(TksDBGridColumn *Column);
    // Moves a column to position Index among the visible columns (and into that band).
    void MoveColumn(TksDBGridColumn *Column, int Index);

    // [SECTION] Rows
    int RowCount() const;
    TksGridRow Row(int Index) const;
    // The view index of a data row's record, -1 for other rows.
    int RecordOfRow(int Index) const;
    int FocusedRow() const { return FFocusedRow; }
    // Focuses a row (a footer row focuses the row above it), moving the cursor to a data
    // row's record; false when the row could not be left (the record could not be posted).
    bool SetFocusedRow(int Value);
    TksDBGridColumn *FocusedColumn() const;
    void SetFocusedColumn(TksDBGridColumn *Value);
    int TopRow() const;
    void SetTopRow(int Value);
    int VisibleRowCount() const;
    void MakeRowVisible(int Row);
    // Navigation over the focusable rows (group and data rows).
    void FocusFirstRow();
    void FocusLastRow();
    void FocusNextRow();
    void FocusPriorRow();
    bool IsFirstRowFocused() const;
    bool IsLastRowFocused() const;

    bool IsGroupExpanded(int Row) const;
    void SetGroupExpanded(int Row, bool Value);
    void FullExpand();
    void FullCollapse();

    // Texts as painted.
    QString CellText(int Row, const TksDBGridColumn *Column) const;
    QString GroupRowText(int Row) const;
    QString GroupFooterText(int Row, const TksDBGridColumn *Column) const;
    QString FooterText(const TksDBGridColumn *Column) const;
    // The summary group shown for groups of a level, null for none.
    TksDBGridSummaryGroup *SummaryGroupOfLevel(int Level) const;
    // The item of a group footer row's summary group that the column shows, null for none.
    TksDBGridSummaryItem *FindGroupSummaryItem(int Row, const TksDBGridColumn *Column) const;
    // Computes the summaries now instead of after the next paint.
    void CalcSummaries();
    // The order and groups the rows come from.
    const TksGridOrder &Order() const;

    // [SECTION] Editing
    bool CanEditColumn(const TksDBGridColumn *Column) const;
    // Opens the focused cell's editor; false when it cannot be edited.
    bool ShowEditor();
    // Writes the editor's value into its field; false (with the field's error shown) when
    // the field rejects it.
    bool PostEditor();
    // Closes the editor, writing its value first when Commit; false when that failed.
    bool HideEditor(bool Commit = true);
    bool IsEditing() const { return FEditor != nullptr; }
    TksInplaceEdit *Editor() const { return FEditor; }
    // Writes the editor and posts the record; false with the error shown when one fails.
    bool PostRecord();
    // Deletes the focused record, asking first with edgoConfirmDelete.
    void DeleteFocusedRecord();

    // [SECTION] Customizing and hit tests
    void ColumnsCustomizing();
    void EndColumnsCustomizing();
    bool IsCustomizing() const;
    QWidget *CustomizeForm() const;
    // In the grid's own coordinates.
    TksGridHitInfo GetHitInfo(const QPoint &Point) const;
    // The rectangle of a cell, a header cell, a footer cell or a group panel button in the
    // grid's coordinates; empty when it is not shown.
    QRect CellRect(int Row, const TksDBGridColumn *Column) const;
    QRect HeaderRect(const TksDBGridColumn *Column) const;
    QRect BandRect(const TksDBGridBand *Band) const;
    QRect FooterRect(const TksDBGridColumn *Column) const;
    QRect GroupPanelButtonRect(int Level) const;
    QRect ExpandButtonRect(int Row) const;
    const TksGridLayout &Layout() const { return FLayout; }
    TksGridPainter Painter() const { return TksGridPainter(FLookAndFeel, palette()); }

    // Batches changes: layout, rows and repaint run once at the end.
    void BeginUpdate();
    void EndUpdate();

    TksDBGridModel *Model() const { return FModel; }
    QHeaderView *Header() const;
    QWidget *GroupPanel() const;
    QWidget *BandHeader() const;
    QWidget *Footer() const;
    QWidget *FilterPanel() const;
    // The drop-down list of a column's filter values, while open.
    QWidget *FilterDropDown() const;
    // Opens the list of a column's values for the grid filter.
    void DropDownFilter(TksDBGridColumn *Column);
    // Distinct cell texts of a column over all records, sorted ignoring case.
    QStringList ColumnValues(const TksDBGridColumn *Column) const;

    // [SECTION] Events
    TNotifyEvent OnDblClick;
    // Before the grid handles a key; setting Key to 0 keeps it from the grid.
    std::function<void(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift)> OnKeyDown;
    // After any button is released over the grid, at X, Y in the grid's coordinates.
    std::function<void(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>
        OnMouseUp;
    // The focused row changed.
    TNotifyEvent OnChangeNodeEx;
    // The column customization window closed.
    TNotifyEvent OnEndColumnsCustomizing;

    // [SECTION] For the grid's parts
    void ColumnsChanged(bool Layout);
    void ColumnSortChanged(TksDBGridColumn *Column);
    void ColumnGroupChanged(TksDBGridColumn *Column, int Level);
    void ColumnRemoving(TksDBGridColumn *Column);
    void BandsChanged();
    void SummariesChanged();
    void FilterChanged();
    enum TDragSource { dsHeader, dsGroupPanel, dsCustomizeForm };
    void BeginColumnDrag(
        TksDBGridColumn *Column, TDragSource Source, const QPoint &Global, const QPixmap &Image);
    void ColumnDragMove(const QPoint &Global);
    void EndColumnDrag(const QPoint &Global, bool Cancel);
    bool IsDraggingColumn() const { return FDragColumn != nullptr; }
    // Where a drop would go: the header (an insertion index), the group panel (a level), or
    // the customization window; -1 for nowhere.
    int DragInsertion(TDragSource Target) const;
    void ColumnClicked(TksDBGridColumn *Column, Qt::KeyboardModifiers Shift);
    void GroupButtonClicked(int Level);
    // Group panel buttons by level, in the panel's coordinates.
    QList<QRect> GroupPanelButtons() const;
    int GroupPanelHeight() const;
    QString GroupPanelHint() const
    {
        return QStringLiteral("Drag a column header here to group by that column");
    }
    void HeaderSectionResized(int Logical, int NewSize);
    int HorizontalOffset() const;
    TksGridHeaderCell HeaderCell(const TksDBGridColumn *Column, bool Hot, bool Pressed) const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int DX, int DY) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    friend class TksDBGridDataLink;
    friend class TksDBGridModel;
    friend class TksGridHeader;

    // Data link notifications.
    void DataActiveChanged();
    void DataChanged();
    void CursorMoved();
    void RecordChanged();
    void EditingChanged();
    void DataLayoutChanged();
    void UpdateData();

    // The order, rows and layout, rebuilt when marked stale.
    void Invalidate(bool Order);
    void EnsureRows() const;
    void RebuildOrder();
    void UpdateLayout();
    void UpdateVisibleColumns() const;
    void UpdateScrollBars();
    void PlaceParts();
    void SyncHeader();
    void ApplyScrollBarStyle();
    void CreateDefaultColumns();
    QString GroupPath(int Node) const;

    // Reading a row's record.
    template<class F> void ReadRow(const TksGridRow &Row, F &&Body) const;
    bool IsFocusable(int Row) const;
    int FocusableRow(int From, int Step) const;
    bool CommitRecord();
    void SyncFocusToCursor(bool Expand);
    void SetFocusIndex(int Row);
    void RestoreFocus();
    int RowOfRecord(int Record) const;
    void FocusRecord(int Record, bool Expand);
    bool MoveCursorToRow(int Row);
    void SetFocusedColumnIndex(int Index);
    void FocusChanged(int OldRow);
    void AutoSearch(const QString &Typed);
    void PaintRows(QPainter &P, const QRect &Clip);
    void PaintDataRow(QPainter &P, int Index, const TksGridRow &Row, int Y);
    void PaintGroupRow(QPainter &P, int Index, const TksGridRow &Row, int Y);
    void PaintGroupFooterRow(QPainter &P, int Index, const TksGridRow &Row, int Y);
    void BodyMousePress(QMouseEvent *event);
    void BodyMouseMove(QMouseEvent *event);
    void BodyMouseRelease(QMouseEvent *event);
    void BodyDoubleClick(QMouseEvent *event);
    void DragScrollStep();
    bool EditorKeyDown(QKeyEvent *event);
    void PlaceEditor();
    void EditorChanged();
    bool HandleNavigationKey(int Key, Qt::KeyboardModifiers Shift);
    void InsertRecord(bool Append);
    int ColumnIndexOf(const TksDBGridColumn *Column) const;
    TField *SummaryField(const QString &FieldName, const TksDBGridColumn *Column) const;
    QString SummaryText(int Node, const TksDBGridSummaryItem *Item) const;
    int RowAtY(int Y) const;
    void ScheduleSummaries();

    TksDBGridDataLink *FDataLink;
    TksDBGridBands *FBands;
    TksDBGridColumns *FColumns;
    TksDBGridSummaryGroups *FSummaryGroups;
    TksDBGridFilter *FFilter;
    TksDBGridModel *FModel;
    TksGridHeader *FHeader;
    TksGridHeaderCorner *FHeaderCorner;
    TksGridGroupPanel *FGroupPanel;
    TksGridBandHeader *FBandHeader;
    TksGridFooter *FFooter;
    TksGridFilterPanel *FFilterPanel;
    QPointer<TksGridCustomizeForm> FCustomizeForm;
    QPointer<QWidget> FFilterDropDown;

    QString FKeyField;
    bool FDefaultLayout = false;
    bool FShowGroupPanel = false;
    bool FShowSummaryFooter = false;
    bool FShowBands = false;
    bool FShowHeader = true;
    QString FSummarySeparator = QStringLiteral(", ");
    TksGridLookAndFeel FLookAndFeel = lfStandard;
    TksGridScrollBarStyle FScrollBarStyle = gsbStandard;
    TksGridOptionsBehavior FOptionsBehavior
        = TksGridOptionsBehavior(edgoAutoSort | edgoEditing | edgoTabThrough);
    TksGridOptionsCustomize FOptionsCustomize
        = TksGridOptionsCustomize(edgoBandMoving | edgoBandSizing | edgoColumnMoving | edgoColumnSizing);
    TksGridOptionsDB FOptionsDB
        = TksGridOptionsDB(edgoCanNavigation | edgoConfirmDelete | edgoLoadAllRecords);
    TksGridOptionsView FOptionsView;

    // Derived state, rebuilt lazily.
    mutable TksGridOrder FOrder;
    mutable TksGridRowList FRows;
    mutable bool FOrderStale = true;
    mutable bool FRowsStale = true;
    mutable bool FColumnsStale = true;
    mutable QList<TksDBGridColumn *> FVisibleColumns;
    QList<TksDBGridColumn *> FSortedColumns;
    QSet<QString> FExpandedPaths;
    TksGridLayout FLayout;
    int FUpdateCount = 0;
    bool FUpdatePending = false;

    // Summaries by group node (-1: the footer) and item or column.
    mutable QHash<QPair<int, const void *>, QString> FSummaryCache;
    bool FSummariesScheduled = false;

    int FFocusedRow = -1;
    int FFocusedColumn = 0;
    // What the focus is on: a group (by its values) or a record, found again after rebuilds.
    bool FAnchorGroup = false;
    QString FAnchorPath;
    int FAnchorRecord = -1;
    // While inserting: the row the new record shows at.
    int FNewRecordRow = -1;
    bool FNavigating = false;
    QString FSearchText;
    qint64 FSearchTime = 0;

    TksInplaceEdit *FEditor = nullptr;
    TksDBGridColumn *FEditorColumn = nullptr;
    bool FClosingEditor = false;
    bool FSyncingHeader = false;

    // A press in the body, for immediate editing and drag scrolling.
    int FPressRow = -1;
    bool FPressWasFocused = false;
    QTimer *FDragScrollTimer;
    int FDragScrollY = 0;

    // The column being dragged and where it would drop.
    TksDBGridColumn *FDragColumn = nullptr;
    TDragSource FDragSource = dsHeader;
    TDragSource FDragTarget = dsHeader;
    int FDragIndex = -1;
    TksGridDragImage *FDragImage = nullptr;
};

// Registers the grid with the form reader.
void RegisterDBGrid();

// Presents data grids to screen readers as tables of the cells shown; a second call does
// nothing.
void InstallDBGridAccessibility();
// Tells the accessibility clients which cell has the focus now.
void NotifyDBGridCellFocus(TksDBGrid *Grid);
