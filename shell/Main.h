#pragma once
// The demo's main window. It owns the one bar manager that every page uses, binds the bar
// items to operation numbers and the bars to bar numbers, lists the registered pages in the
// side bar and shows one page at a time in its client panel.
//
// Layout, outside in: the bar manager's four form docks around pnlAllArea; inside it the side
// bar host on the left, the splitter, the client panel plClient that parents every page, and
// the bottom dock control ksBarDockControl.

#include "shell/ksOperationTypes.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QSplitter;
class TksBarDockControl;
class TksBarItem;
class TksBarManager;

class TfrmMain : public QWidget, public IksOperationListener, public IksStyleListener
{
    Q_OBJECT

public:
    // Creates the form's items and bars where the form definition is read: after the bar
    // manager exists and before FormCreate binds them.
    using TReadComponents = std::function<void(TfrmMain *Form)>;

    explicit TfrmMain(QWidget *AParent = nullptr, const TReadComponents &ReadComponents = {});
    ~TfrmMain() override;

    // Makes the page with that ID the shown page; asking for the shown page again only
    // refreshes the printer's current link.
    void SelectFrame(int FrameID);
    // The report link that prints the shown page (prepared afresh on every call), or null.
    QObject *CurrentReportLink();

    void ExecuteOperation(int Operation) override;
    void StyleChanged(int Style) override;

    // One side bar item per registration, in the frame manager's order.
    virtual void FillSideBar();

    // An item of the main window by component name; null when the window has none.
    TksBarItem *FindItem(const QString &Name) const;

    TksBarManager *ksBarManager = nullptr;
    QWidget *pnlAllArea = nullptr;
    // Where the side bar goes: a fixed-width column left of the splitter.
    QWidget *SideBarHost = nullptr;
    QSplitter *SplitterSideBar = nullptr;
    QWidget *plClient = nullptr;
    TksBarDockControl *ksBarDockControl = nullptr;
    // The printer's report links, found by their objectName; a link takes the page's
    // printable component as its "Component" property.
    QList<QPointer<QObject>> ReportLinks;
    // The link the printer prints, as SelectFrame last set it.
    QPointer<QObject> CurrentPrinterLink;

protected:
    void showEvent(QShowEvent *event) override;

    virtual void FormCreate();
    virtual void FormShow();
    virtual void FormDestroy();
    void RegisterOperations();
    void RegisterBars();
    // Fills the "Views" list of the Go menu from the registrations each time it opens.
    void biViewsGetData(QObject *Sender);

private:
    void PlaceFormDocks();
    // The tag of the first item of a side bar group: the first registration of that group.
    int FirstPageOfGroup(int Group) const;

    int FComponentImage = -1;
    int FProgressStep = 1;
    // Page IDs of the "Views" entries; -1 for a separator.
    QList<int> FViewsFrameIDs;
    bool FListening = false;
};
