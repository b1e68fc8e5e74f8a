/*
 * Builds the grid page and connects its grid, bars and popup menus. The constructor lays out the
 * grid and routes its events to the handler methods; CreateOperations registers the grid-format
 * operations, whose handlers act on FCurrentColumn, the column a right-click menu was last opened
 * for. Before a header or footer menu pops up, the page enables the operations for that column and
 * sets their Down states with FSettingState raised, so the handlers ignore that echo. The
 * navigation overrides move the grid's focused row and then refresh the navigator's enables.
 * Currency summary formats come from the system locale and are applied again after each summary
 * type change.
 */
#include "examples/ksGridFrame.h"

#include "bars/model/ksBar.h"
#include "bars/model/ksBarItems.h"
#include "bars/model/ksBarPopupMenu.h"
#include "grid/ksDBGrid.h"
#include "platform/data/DB.h"
#include "shell/ksOperations.h"

#include <QCursor>
#include <QLocale>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// Bar numbers this page adds to its bar list after the base page's bars.
constexpr int kbStandard = 2;
constexpr int kbGridFormat = 1;

} // namespace

// [SECTION] Summary formats

QString CurrencySummaryFormat()
{
    const QLocale locale = QLocale::system();
    const QString symbol = locale.currencySymbol();
    // The locale gives its currency settings only as a formatted amount: the decimals are the
    // digits after its decimal point, the order and spacing where the symbol stands.
    const QString sample = locale.toCurrencyString(1.5);
    // Counting stops at the first non-digit, so a symbol written after the amount is not counted
    // as decimals.
    int decimals = 0;
    if (const qsizetype point = sample.lastIndexOf(locale.decimalPoint()); point >= 0)
        for (qsizetype i = point + 1; i < sample.size() && sample[i].isDigit(); ++i)
            ++decimals;
    // ",0" groups thousands with no fixed decimals; each counted decimal adds a '0' after the
    // point.
    QString f = QStringLiteral(",0");
    if (decimals > 0)
        f += u'.' + QString(decimals, u'0');
    if (symbol.isEmpty())
        return f;
    QString quoted;
    // ',' and '.' inside the symbol are put in single quotes so that the format does not read them
    // as separators.
    for (const QChar c : symbol)
        quoted += (c == u',' || c == u'.') ? QStringLiteral("'") + c + u'\'' : QString(c);
    const qsizetype at = sample.indexOf(symbol);
    // The symbol's side is found by comparing its position with the sample's first digit. For
    // "$1.50": decimals 2, '$' at 0 is before '1' and is followed by '1', not a space, giving
    // "$,0.00". For "1,50 €": the symbol is after and preceded by a space, giving ",0.00 €".
    const bool after = at > sample.indexOf(u'1');
    const bool spaced = after ? at > 0 && sample[at - 1].isSpace()
                              : at + symbol.size() < sample.size() && sample[at + symbol.size()].isSpace();
    if (after)
        return spaced ? f + u' ' + quoted : f + quoted;
    return spaced ? quoted + u' ' + f : quoted + f;
}

// Only the display text of a non-null value that NormalizeBcd fits to 2 places is reformatted;
// edit text and the other cases fall back to the base field's text.
QString TksMoneyField::GetText(bool Display) const
{
    TBcd rounded;
    if (!Display || IsNull() || !NormalizeBcd(AsBCD(), rounded, MaxBcdDigits, 2))
        return TBCDField::GetText(Display);
    QString digits = BcdToStr(rounded);
    const bool negative = digits.startsWith(u'-');
    if (negative)
        digits.remove(0, 1);
    const qsizetype dot = digits.indexOf(u'.');
    QString whole = dot < 0 ? digits : digits.left(dot);
    // Pads or cuts the fraction to exactly two digits: "12.5" gives places "50".
    const QString places = (dot < 0 ? QString() : digits.mid(dot + 1)).leftJustified(2, u'0', true);
    // Separators go in from the right, so each insert leaves the earlier positions unchanged:
    // "1234567" becomes "1234,567" and then "1,234,567". The separator is always ',' whatever the
    // locale.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u',');
    return (negative ? QStringLiteral("-") : QString()) + whole + u'.' + places;
}

// Returns a two-section "positive;negative" format. A footer sum with "$,0.00" gives
// "$,0.00;-$,0.00", and in a group row "(SUM=$,0.00);(SUM=-$,0.00)". Count gets a plain "0" with
// no currency, and any other type gets an empty string.
QString SummaryTypeFormat(int Type, bool GroupRow, const QString &Currency)
{
    QString text;
    switch (Type) {
    case cstSum:
        text = GroupRow ? QStringLiteral("(SUM=%s)") : QStringLiteral("%s");
        break;
    case cstMin:
        text = GroupRow ? QStringLiteral("(MIN=%s)") : QStringLiteral("MIN=%s");
        break;
    case cstMax:
        text = GroupRow ? QStringLiteral("(MAX=%s)") : QStringLiteral("MAX=%s");
        break;
    case cstCount:
        return GroupRow ? QStringLiteral("(COUNT=0)") : QStringLiteral("0");
    case cstAvg:
        text = GroupRow ? QStringLiteral("(AVG=%s)") : QStringLiteral("AVG=%s");
        break;
    default:
        return {};
    }
    // A copy is taken first because QString::replace changes the string it is called on.
    QString negative = text;
    return text.replace(QStringLiteral("%s"), Currency) + u';'
        + negative.replace(QStringLiteral("%s"), u'-' + Currency);
}

// [SECTION] The page

TksGridFrame::TksGridFrame(QWidget *AOwner)
    : TksDBFrame(AOwner)
{
    // plGrid fills the client area with no margins, and the grid fills plGrid.
    plGrid = new QWidget(ClientArea());
    plGrid->setObjectName(QStringLiteral("plGrid"));
    auto *client = new QVBoxLayout(ClientArea());
    client->setContentsMargins(0, 0, 0, 0);
    client->addWidget(plGrid);
    auto *layout = new QVBoxLayout(plGrid);
    layout->setContentsMargins(0, 0, 0, 0);

    DBGrid = new TksDBGrid(plGrid);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    layout->addWidget(DBGrid);
    DBGrid->Bands()->Add()->SetCaption(QStringLiteral("Sales Data"));
    DBGrid->SetDefaultLayout(true);
    DBGrid->SetHeaderPanelRowCount(1);
    DBGrid->SetShowGroupPanel(true);
    DBGrid->SetShowSummaryFooter(true);
    DBGrid->SetSummarySeparator(QStringLiteral(", "));
    DBGrid->SetLookAndFeel(lfUltraFlat);
    DBGrid->SetOptionsBehavior(TksGridOptionsBehavior(edgoAutoSearch | edgoAutoSort | edgoDragScroll
        | edgoEnterShowEditor | edgoImmediateEditor | edgoMultiSort | edgoTabThrough | edgoVertThrough));
    DBGrid->SetOptionsDB(
        TksGridOptionsDB(edgoCancelOnExit | edgoCanNavigation | edgoConfirmDelete | edgoLoadAllRecords));
    DBGrid->SetOptionsView(
        TksGridOptionsView(edgoAutoWidth | edgoBandHeaderWidth | edgoInvertSelect | edgoUseBitmap));
    DBGrid->Filter()->SetActive(true);
    DBGrid->SetDataSource(DataSource);
    DBGrid->SetKeyField(QStringLiteral("ID"));

    // The handlers capture this, so the destructor clears them.
    DBGrid->OnDblClick = [this](QObject *Sender) { DBGridDblClick(Sender); };
    DBGrid->OnKeyDown = [this](QObject *Sender, int &Key, Qt::KeyboardModifiers Shift) {
        DBGridKeyDown(Sender, Key, Shift);
    };
    DBGrid->OnMouseUp = [this](QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                            int Y) { DBGridMouseUp(Sender, Button, Shift, X, Y); };
    DBGrid->OnChangeNodeEx = [this](QObject *Sender) { DBGridChangeNodeEx(Sender); };
    DBGrid->OnEndColumnsCustomizing = [this](QObject *Sender) { DBGridEndColumnsCustomizing(Sender); };
}

TksGridFrame::~TksGridFrame()
{
    // The handlers are cleared before EndColumnsCustomizing, so the end-customizing event cannot
    // call Activate on a page that is being destroyed.
    DBGrid->OnDblClick = nullptr;
    DBGrid->OnKeyDown = nullptr;
    DBGrid->OnMouseUp = nullptr;
    DBGrid->OnChangeNodeEx = nullptr;
    DBGrid->OnEndColumnsCustomizing = nullptr;
    DBGrid->EndColumnsCustomizing();
    // The menus exist only if FillPopupMenus found a bar manager; deleting a null pointer does
    // nothing.
    delete FHeaderMenu;
    delete FFooterMenu;
}

TksDBGrid *TksGridFrame::Grid() const
{
    return DBGrid;
}

bool TksGridFrame::CanShowFooterMenu(TksDBGridColumn *) const
{
    return true;
}

TDataSet *TksGridFrame::DataSet() const
{
    return DBGrid->DataSet();
}

void TksGridFrame::CreateBars()
{
    TksDBFrame::CreateBars();
    BarList()->Add(kbStandard);
    BarList()->Add(kbGridFormat);
}

void TksGridFrame::CreateOperations()
{
    TksDBFrame::CreateOperations();
    TksOperations *ops = Operations();
    // These entries are registered with no handler of this page.
    for (int op : {9, 10, 11, 12, 8, int(koAlignment)})
        ops->Add(op, true);
    // One handler serves both sort buttons. Ascending wins if both are down, and with neither down
    // the column's sorting is removed.
    const auto sort = [this](int) {
        if (FSettingState || !FCurrentColumn)
            return;
        FCurrentColumn->SetSorted(OperationDown(koSortAsc) ? csUp
                : OperationDown(koSortDesc)                ? csDown
                                                           : csNone);
    };
    ops->Add(koSortAsc, true, sort);
    ops->Add(koSortDesc, true, sort);
    // The column's group index becomes the current number of grouped columns, so it is added as
    // the last grouping level (with two grouped columns it gets index 2).
    ops->Add(koGroupBy, true, [this](int) {
        if (FCurrentColumn)
            FCurrentColumn->SetGroupIndex(DBGrid->GroupColumnCount());
    });
    for (int op : {int(koAlignLeft), int(koAlignRight), int(koAlignCenter)})
        ops->Add(op, true, [this](int Operation) { SetAlignment(Operation); });
    ops->Add(koBestFit, true, [this](int) {
        if (FCurrentColumn)
            DBGrid->ApplyBestFit(FCurrentColumn);
    });
    // Covers 80 to 85, so Count and None get the handler too.
    for (int op = koSum; op <= koNone; ++op)
        ops->Add(op, true, [this](int Operation) { SetSummaryType(Operation); });
    ops->Add(koCustomization, true, [this](int) {
        if (FSettingState)
            return;
        if (OperationDown(koCustomization))
            DBGrid->ColumnsCustomizing();
        else if (DBGrid->IsCustomizing())
            DBGrid->EndColumnsCustomizing();
    });
    ops->Add(koAutoWidth, true, [this](int) {
        if (FSettingState)
            return;
        TksGridOptionsView options = DBGrid->OptionsView();
        options.setFlag(edgoAutoWidth, OperationDown(koAutoWidth));
        DBGrid->SetOptionsView(options);
    });
    ops->Add(koGrouping, true, [this](int) {
        if (!FSettingState)
            DBGrid->SetShowGroupPanel(OperationDown(koGrouping));
    });
}

// The bar manager is looked up from the item bound to koSortAsc, either its own manager or one
// found as a direct child of its parent. Without one, no menus are made and the Popup calls are
// skipped.
void TksGridFrame::FillPopupMenus()
{
    TksDBFrame::FillPopupMenus();
    // The menus belong to the main window's bar manager; a page made without one (no item is
    // bound to the operations) has none.
    TksOperation *entry = Operations()->Items(koSortAsc);
    TksBarItem *item = entry ? entry->Item() : nullptr;
    TksBarManager *manager = item ? item->BarManager() : nullptr;
    if (!manager && item && item->parent())
        manager = item->parent()->findChild<TksBarManager *>(QString(), Qt::FindDirectChildrenOnly);
    if (!manager)
        return;
    FFooterMenu = new TksBarPopupMenu(this);
    FFooterMenu->SetBarManager(manager);
    FHeaderMenu = new TksBarPopupMenu(this);
    FHeaderMenu->SetBarManager(manager);
    CreateGridMenus();
    SetSummaryFormats();
}

void TksGridFrame::CreateGridMenus()
{
    FillHeaderMenu();
    FillFooterMenu();
}

void TksGridFrame::FillHeaderMenu()
{
    TksOperations *ops = Operations();
    ops->AddToPopupMenu(koSortAsc, FHeaderMenu);
    ops->AddToPopupMenu(koSortDesc, FHeaderMenu);
    ops->AddToPopupMenu(koGroupBy, FHeaderMenu, true);
    ops->AddToPopupMenu(koCustomization, FHeaderMenu);
    ops->AddToPopupMenu(koAlignment, FHeaderMenu, true);
    ops->AddToPopupMenu(koBestFit, FHeaderMenu);
}

void TksGridFrame::FillFooterMenu()
{
    TksOperations *ops = Operations();
    for (int op = koSum; op <= koAvg; ++op)
        ops->AddToPopupMenu(op, FFooterMenu);
    ops->AddToPopupMenu(koNone, FFooterMenu, true);
}

// An operation that has no entry counts as not down.
bool TksGridFrame::OperationDown(int Operation) const
{
    TksOperation *entry = Operations()->Items(Operation);
    return entry && entry->Down();
}

void TksGridFrame::SetOperationDown(int Operation, bool Value)
{
    // Setting Down broadcasts the operation as a click would; the handlers ignore it while the
    // page is only showing state.
    TksOperation *entry = Operations()->Items(Operation);
    // An unchanged state returns early, so nothing is broadcast. std::exchange and the scope guard
    // restore the previous flag, which keeps nested calls correct and also covers an exception.
    if (!entry || entry->Down() == Value)
        return;
    const bool was = std::exchange(FSettingState, true);
    auto restore = qScopeGuard([&] { FSettingState = was; });
    entry->SetDown(Value);
}

// Any operation that is not left or right gives centered alignment.
void TksGridFrame::SetAlignment(int Operation)
{
    if (FSettingState || !FCurrentColumn)
        return;
    FCurrentColumn->SetAlignment(Operation == koAlignLeft ? taLeftJustify
            : Operation == koAlignRight                   ? taRightJustify
                                                          : taCenter);
}

void TksGridFrame::StyleChanged(int Style)
{
    TksDBFrame::StyleChanged(Style);
    // Only styles 0 to 2 are passed to the grid; other values only reach the base page.
    if (Style >= 0 && Style <= 2) {
        DBGrid->SetLookAndFeel(TksGridLookAndFeel(Style));
        DBGrid->SetScrollBarStyle(Style);
    }
}

// Syncs the bar buttons with the grid's actual state under FSettingState, so their handlers do not
// apply the state back to the grid.
void TksGridFrame::Activate()
{
    TksDBFrame::Activate();
    SetOperationDown(koAutoWidth, DBGrid->OptionsView().testFlag(edgoAutoWidth));
    SetOperationDown(koCustomization, DBGrid->IsCustomizing());
    SetOperationDown(koGrouping, DBGrid->ShowGroupPanel());
}

QObject *TksGridFrame::PrintableComponent() const
{
    return DBGrid;
}

QString TksGridFrame::ReportLinkName() const
{
    return QStringLiteral("rlksDBGrid");
}

void TksGridFrame::PrepareReportLink(QObject *Link)
{
    TksDBFrame::PrepareReportLink(Link);
}

void TksGridFrame::GetHintText(QString &Text) const
{
    Text = QStringLiteral(
        "Right Click the Column Headers and Grid Footers to activate common Grid/TreeList Functions.");
}

// [SECTION] Navigation

void TksGridFrame::FirstRecord()
{
    DBGrid->FocusFirstRow();
    UpdateNavigation();
}

void TksGridFrame::LastRecord()
{
    DBGrid->FocusLastRow();
    UpdateNavigation();
}

void TksGridFrame::NextRecord()
{
    DBGrid->FocusNextRow();
    UpdateNavigation();
}

void TksGridFrame::PriorRecord()
{
    DBGrid->FocusPriorRow();
    UpdateNavigation();
}

void TksGridFrame::PostRecord()
{
    // The open cell editor's value goes into its field first.
    DBGrid->PostRecord();
}

void TksGridFrame::CancelRecord()
{
    // The open cell editor is closed before the base cancels the record.
    DBGrid->HideEditor(false);
    TksDBFrame::CancelRecord();
}

void TksGridFrame::DeleteRecord()
{
    DBGrid->DeleteFocusedRecord();
    UpdateNavigation();
}

void TksGridFrame::EditRecord()
{
    // The base changes the dataset's state first; the grid then takes focus and opens the focused
    // cell's editor.
    TksDBFrame::EditRecord();
    DBGrid->setFocus();
    DBGrid->ShowEditor();
}

void TksGridFrame::InsertRecord()
{
    TksDBFrame::InsertRecord();
    DBGrid->setFocus();
    DBGrid->ShowEditor();
}

void TksGridFrame::UpdateNavigation()
{
    // The base sets the enables first; the four moves are then overridden from the grid's focused
    // row rather than the dataset cursor. On the first row, First and Prior are disabled.
    TksDBFrame::UpdateNavigation();
    EnableOperation(koFirst, !DBGrid->IsFirstRowFocused());
    EnableOperation(koPrior, !DBGrid->IsFirstRowFocused());
    EnableOperation(koNext, !DBGrid->IsLastRowFocused());
    EnableOperation(koLast, !DBGrid->IsLastRowFocused());
}

// [SECTION] Mouse, keys and menus

void TksGridFrame::DBGridMouseUp(QObject *, Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y)
{
    if (Button != Qt::RightButton)
        return;
    const TksGridHitInfo hit = DBGrid->GetHitInfo(QPoint(X, Y));
    switch (hit.HitTest) {
    case htBandHeader:
    case htBandEdge:
    case htColumnHeader:
    case htColumnEdge:
        ShowHeaderMenu(QPoint(X, Y), QCursor::pos());
        break;
    case htSummaryFooter:
    case htGroupFooter:
        // A footer hit with no column shows no menu.
        if (hit.Column)
            ShowFooterMenu(QPoint(X, Y), QCursor::pos());
        break;
    default:
        break;
    }
}

void TksGridFrame::ShowHeaderMenu(const QPoint &Point, const QPoint &Popup)
{
    // Hit testing is repeated at Point, so FCurrentColumn is set even when the caller did not
    // test. The Items lookups below expect the operations registered in CreateOperations.
    FCurrentColumn = DBGrid->GetHitInfo(Point).Column;
    if (!FCurrentColumn)
        return;
    TksOperations *ops = Operations();
    const bool sortable = DBGrid->CanSortColumn(FCurrentColumn);
    for (int op : {int(koSortAsc), int(koSortDesc)})
        ops->Items(op)->SetEnabled(sortable);
    ops->Items(koGroupBy)->SetEnabled(DBGrid->CanGroupColumn(FCurrentColumn));
    ops->Items(koBestFit)->SetEnabled(DBGrid->CanSizeColumn(FCurrentColumn) && FCurrentColumn->Sizing());
    SetOperationDown(koSortAsc, FCurrentColumn->Sorted() == csUp);
    SetOperationDown(koSortDesc, FCurrentColumn->Sorted() == csDown);
    const TAlignment alignment = FCurrentColumn->Alignment();
    SetOperationDown(koAlignLeft, alignment == taLeftJustify);
    SetOperationDown(koAlignRight, alignment == taRightJustify);
    SetOperationDown(koAlignCenter, alignment == taCenter);
    // Enables and Down states are updated even when there is no menu to show.
    if (FHeaderMenu)
        FHeaderMenu->Popup(Popup.x(), Popup.y());
}

void TksGridFrame::ShowFooterMenu(const QPoint &Point, const QPoint &Popup)
{
    const TksGridHitInfo hit = DBGrid->GetHitInfo(Point);
    FCurrentColumn = hit.Column;
    if (!FCurrentColumn || !CanShowFooterMenu(FCurrentColumn))
        return;
    FIsGroupFooter = hit.HitTest == htGroupFooter;
    FGroupSummaryItem = nullptr;
    int type = FCurrentColumn->SummaryFooterType();
    if (FIsGroupFooter) {
        FGroupSummaryItem = DBGrid->FindGroupSummaryItem(hit.Row, FCurrentColumn);
        // A group footer takes its type from the group's summary item for that row and column, or
        // none if there is no item.
        type = FGroupSummaryItem ? FGroupSummaryItem->SummaryType() : cstNone;
    }
    TField *field = FCurrentColumn->Field();
    // A column with no field is treated as numeric. Sum and average also need a summable field,
    // which overrides the setting just made; Count and None keep their enabled state.
    const bool numeric = !field || IsNumericField(field);
    TksOperations *ops = Operations();
    for (int op : {int(koSum), int(koMin), int(koMax), int(koAvg)})
        ops->Items(op)->SetEnabled(numeric);
    const bool summable = field && IsSummableField(field);
    ops->Items(koSum)->SetEnabled(summable);
    ops->Items(koAvg)->SetEnabled(summable);
    // The operation's offset plus one is compared with the type: with cstMax (3), koMax gives 82 -
    // 80 + 1 = 3 and is pressed. koNone gives 6, so it is matched only through cstNone.
    for (int op = koSum; op <= koNone; ++op)
        SetOperationDown(op, op - koSum + 1 == type || (op == koNone && type == cstNone));
    if (FFooterMenu)
        FFooterMenu->Popup(Popup.x(), Popup.y());
}

void TksGridFrame::SetSummaryType(int Operation)
{
    if (FSettingState || !FCurrentColumn)
        return;
    // Operations 80 to 84 are sum .. average (1 .. 5), 85 none.
    const auto type = TksSummaryType(Operation == koNone ? cstNone : Operation - koSum + 1);
    const TksSummaryType current = FIsGroupFooter
        ? (FGroupSummaryItem ? FGroupSummaryItem->SummaryType() : cstNone)
        : FCurrentColumn->SummaryFooterType();
    // Nothing is done for an unchanged type or for a group footer that has no summary item to
    // change.
    if (type == current || (FIsGroupFooter && !FGroupSummaryItem))
        return;
    DBGrid->BeginUpdate();
    // The guard ends the grid's update even if setting the type throws.
    auto end = qScopeGuard([this] { DBGrid->EndUpdate(); });
    if (FIsGroupFooter) {
        FGroupSummaryItem->SetSummaryType(type);
    } else {
        FCurrentColumn->SetSummaryFooterType(type);
        // A footer summary is taken from the column's own field.
        FCurrentColumn->SetSummaryFooterField(FCurrentColumn->FieldName());
    }
    // The summary format depends on the type, so the formats are rebuilt.
    SetSummaryFormats();
}

void TksGridFrame::SetSummaryFormats()
{
    const QString currency = CurrencySummaryFormat();
    auto isCurrency = [](const TField *f) {
        // Currency means the ftCurrency data type or a TksMoneyField.
        return f && (f->DataType() == ftCurrency || qobject_cast<const TksMoneyField *>(f));
    };
    TDataSet *data = DataSet();
    for (int i = 0; i < DBGrid->Columns()->Count(); ++i) {
        TksDBGridColumn *c = DBGrid->Columns()->Items(i);
        if (isCurrency(c->Field()))
            c->SetSummaryFooterFormat(SummaryTypeFormat(c->SummaryFooterType(), false, currency));
    }
    if (!data)
        return;
    for (int g = 0; g < DBGrid->SummaryGroups()->Count(); ++g) {
        TksDBGridSummaryGroup *group = DBGrid->SummaryGroups()->Items(g);
        for (int i = 0; i < group->SummaryItems()->Count(); ++i) {
            TksDBGridSummaryItem *item = group->SummaryItems()->Items(i);
            // The summary item's field is looked up by name in the dataset. An item with no column
            // name gets the bracketed group-row form.
            if (isCurrency(data->FindField(item->SummaryField())))
                item->SetSummaryFormat(
                    SummaryTypeFormat(item->SummaryType(), item->ColumnName().isEmpty(), currency));
        }
    }
}

void TksGridFrame::DBGridEndColumnsCustomizing(QObject *)
{
    // Activate puts the customization button back in line with the grid once the window closes.
    Activate();
}

void TksGridFrame::DBGridChangeNodeEx(QObject *)
{
    // Only the visible page updates the shared navigator.
    if (Visible())
        UpdateNavigation();
}

void TksGridFrame::DBGridDblClick(QObject *)
{
    TksOperation *edit = Operations()->Items(koEdit);
    if (edit && edit->Enabled())
        EditRecord();
}

// Insert and Delete set Key to 0 after acting, so the grid does not handle them too. Enter leaves
// Key alone, and disabled operations let every key through.
void TksGridFrame::DBGridKeyDown(QObject *, int &Key, Qt::KeyboardModifiers)
{
    auto enabled = [this](int Operation) {
        TksOperation *entry = Operations()->Items(Operation);
        return entry && entry->Enabled();
    };
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The grid opens the cell's editor on the same key.
        if (enabled(koEdit))
            EditRecord();
        break;
    case Qt::Key_Insert:
        if (enabled(koInsert)) {
            InsertRecord();
            Key = 0;
        }
        break;
    case Qt::Key_Delete:
        if (enabled(koDelete)) {
            DeleteRecord();
            Key = 0;
        }
        break;
    default:
        break;
    }
}
