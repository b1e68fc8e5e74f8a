#pragma once
// A data page showing its dataset in a data grid driven by the main window's bars: the
// "DB Navigator" bar moves the grid's focused row, the "Grid Format" bar switches grouping,
// the column customization window and automatic column width, a right click on a column
// header opens a sorting / grouping / alignment menu and a right click on a footer a summary
// menu. Both menus are bar popup menus of the main window's bar manager, owned by the page.

#include "examples/ksDBFrame.h"
#include "platform/data/DB.h"

class QPoint;
class TksBarPopupMenu;
class TksDBGrid;
class TksDBGridColumn;
class TksDBGridSummaryItem;

// The grid page's operations.
enum TksGridOperation {
    koGrouping = 64,
    koCustomization = 65,
    koAutoWidth = 66,
    koBestFit = 67,
    koSortAsc = 73,
    koSortDesc = 74,
    koGroupBy = 75,
    koAlignment = 76,
    koAlignLeft = 77,
    koAlignRight = 78,
    koAlignCenter = 79,
    koSum = 80,
    koMin = 81,
    koMax = 82,
    koCount = 83,
    koAvg = 84,
    koNone = 85,
};

class TksGridFrame : public TksDBFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TksGridFrame(QWidget *AOwner = nullptr);
    ~TksGridFrame() override;

    QWidget *plGrid = nullptr;
    TksDBGrid *DBGrid = nullptr;

    virtual void CreateGridMenus();
    virtual void FillHeaderMenu();
    virtual void FillFooterMenu();
    virtual TksDBGrid *Grid() const;
    virtual bool CanShowFooterMenu(TksDBGridColumn *Column) const;

    TksBarPopupMenu *HeaderMenu() const { return FHeaderMenu; }
    TksBarPopupMenu *FooterMenu() const { return FFooterMenu; }
    // The column the last popup menu was opened for.
    TksDBGridColumn *CurrentColumn() const { return FCurrentColumn; }

    // Handlers of the grid's events.
    void DBGridMouseUp(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void DBGridEndColumnsCustomizing(QObject *Sender);
    void DBGridChangeNodeEx(QObject *Sender);
    void DBGridDblClick(QObject *Sender);
    void DBGridKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);

    // The header and footer menus at a point of the grid (grid coordinates), opened at the
    // global point Popup; what the right button does.
    void ShowHeaderMenu(const QPoint &Point, const QPoint &Popup);
    void ShowFooterMenu(const QPoint &Point, const QPoint &Popup);
    // Sets the summary type of the footer the footer menu was opened on.
    void SetSummaryType(int Type);
    // Puts the currency format into the summary formats of currency fields' columns and items.
    void SetSummaryFormats();

    void StyleChanged(int Style) override;
    QObject *PrintableComponent() const override;
    QString ReportLinkName() const override;
    void PrepareReportLink(QObject *Link) override;
    void GetHintText(QString &Text) const override;
    TDataSet *DataSet() const override;
    void FirstRecord() override;
    void LastRecord() override;
    void NextRecord() override;
    void PriorRecord() override;
    void PostRecord() override;
    void CancelRecord() override;
    // Deleting asks first (the grid's edgoConfirmDelete); editing and inserting open the
    // focused cell's editor.
    void DeleteRecord() override;
    void EditRecord() override;
    void InsertRecord() override;
    void UpdateNavigation() override;

protected:
    void CreateBars() override;
    void CreateOperations() override;
    void FillPopupMenus() override;
    void Activate() override;

private:
    bool OperationDown(int Operation) const;
    void SetOperationDown(int Operation, bool Value);
    void SetAlignment(int Operation);

    TksDBGridColumn *FCurrentColumn = nullptr;
    TksBarPopupMenu *FFooterMenu = nullptr;
    TksBarPopupMenu *FHeaderMenu = nullptr;
    TksDBGridSummaryItem *FGroupSummaryItem = nullptr;
    bool FIsGroupFooter = false;
    // While the page itself sets buttons' Down states, which broadcast their operations.
    bool FSettingState = false;
};

// An amount of money held as an exact decimal: shown with two places and thousands separators,
// as currency fields are, while its edit text keeps every digit. Grid pages give its columns
// and summaries the currency formats.
class TksMoneyField : public TBCDField
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TksMoneyField(QObject *AOwner = nullptr)
        : TBCDField(AOwner)
    { }

protected:
    QString GetText(bool DisplayText) const override;
};

// The currency format of the system's currency settings ("$,0.00" for a dollar locale), and
// the summary format of a summary type (0 .. 5, none .. average) in it, in the footer row or
// in a group row.
QString CurrencySummaryFormat();
QString SummaryTypeFormat(int Type, bool GroupRow, const QString &Currency);
