#pragma once
// The demo's main window. It owns the one bar manager that every page uses, binds the bar
// items to operation numbers and the bars to bar numbers, lists the registered pages in the
// side bar and shows one page at a time in its client panel.
//
// Layout, outside in: the bar manager's four form docks around pnlAllArea; inside it the side
// bar host on the left, the splitter, the client panel plClient that parents every page, and
// the bottom dock control ksBarDockControl.

#include "shell/ksComponentPaletteIntf.h"
#include "shell/ksOperationTypes.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QPainter;
class QSplitter;
class QTimer;
class TksBarDockControl;
class TksBarItem;
class TksBarManager;
class TksComponentPrinter;
class TksPSEngineController;
class TksPageControl;
class TksPrintStyleManager;
class TksReportLink;
class TAnimate;
class TksSideBar;
class TksSideBarItem;
class TksSideBarStore;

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
    TksReportLink *CurrentReportLink();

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
    // The page list: one item per registered page, bound to a template of SideBarStore.
    TksSideBar *SideBar = nullptr;
    TksSideBarStore *SideBarStore = nullptr;
    // A side bar item's tag is its page's ID.
    void SideBarItemClick(QObject *Sender, TksSideBarItem *Item);
    QSplitter *SplitterSideBar = nullptr;
    QWidget *plClient = nullptr;
    TksBarDockControl *ksBarDockControl = nullptr;
    // The component palette's page control; hidden in plClient until the palette bar hosts it.
    TksPageControl *pcProducts = nullptr;
    // The animation of the component palette bar, hidden in plClient until biAnimate hosts it.
    TAnimate *Animate = nullptr;
    // [SECTION] Printing
    // The printer with its report links "rlRichEdit" and "rlksDBGrid" (the latter once a
    // library registers a link class for the grid), the three print styles, the look of the
    // printing windows. SelectFrame sets the printer's current link to the shown page's.
    TksComponentPrinter *ksComponentPrinter = nullptr;
    TksPrintStyleManager *ksPrintStyleManager1 = nullptr;
    TksPSEngineController *ksPSEngineController1 = nullptr;
    // Warnings for the printer's device events, and the note shown before printing.
    void ksComponentPrinterPrintDeviceBusy();
    void ksComponentPrinterPrintDeviceError();
    void ShowPrintingInfo();
    // Keep "Print Styles" showing the styles and the current one.
    void ksPrintStyleManager1ChangeCurrentStyle();
    void ksPrintStyleManager1StyleListChanged();

    // [SECTION] Demo animations
    // The status bar's blinking component button (500 ms), its progress bar running back and
    // forth (20 ms) and the sample progress item (300 ms). The handlers work on the items'
    // properties ("LargeImageIndex", "Position", "Step"), so a missing item is skipped.
    QTimer *StatusLargeButtonTimer = nullptr;
    QTimer *ProgressTimer = nullptr;
    QTimer *Timer1 = nullptr;
    void StatusLargeButtonTimerTimer();
    void ProgressTimerTimer();
    void Timer1Timer();
    // The large image of the palette component last clicked; -1 before any.
    int ComponentImage() const { return FComponentImage; }
    void SetComponentImage(int Value) { FComponentImage = Value; }

    // The side strips of the "&Go" menu and of the sample sub item.
    void biGoPaintBar(QObject *Sender, QPainter *Canvas, const QRect &R);
    void biSampleSubItemPaintBar(QObject *Sender, QPainter *Canvas, const QRect &R);
    // The tall narrow picture drawn at the bottom of the "&Go" strip; black is transparent.
    QPixmap iBars4;

    // The component palette built into pcProducts, biPages and biProducts; null when no
    // palette factory is installed or the form has no such items.
    IksComponentPalette *Palette() const { return FPalette.get(); }
    // The five product lists of the "Pages" bar: a choice activates that palette page and
    // presses its page button; opening a list marks the active palette page in it.
    void biPageClick(int Operation);
    void biPageGetData(QObject *Sender);

    // The first detaching of "Products" creates its bar; later ones reuse it.
    void biProductsDetaching(QObject *Sender);

    // One row of the browser's address combo, in its list and in its edit area: the picture
    // Image, then the address; a selected row highlights the address only.
    void biIEAddressDrawItem(QObject *Sender, int AIndex, const QRect &ARect, int AState);
    // The 15 x 15 page picture shown before every address.
    QPixmap Image;
    struct TAddressRowLayout
    {
        QRect Image;
        QRect Text;
    };
    // Where an address row puts Image and its text of TextWidth pixels inside ARect.
    static TAddressRowLayout AddressRowLayout(const QRect &ARect, const QSize &Image, int TextWidth);

    struct TGradientBand
    {
        QRect Rect;
        QColor Color;
    };
    // R cut into 256 horizontal bands running from From at the top to To at the bottom.
    static QList<TGradientBand> GradientBands(const QRect &R, const QColor &From, const QColor &To);
    // Where iBars4 goes in a strip: centred, bottom-aligned; an empty rectangle when it does
    // not fit.
    static QRect StripBitmapRect(const QRect &R, const QSize &Bitmap);

protected:
    void showEvent(QShowEvent *event) override;

    virtual void FormCreate();
    virtual void FormShow();
    virtual void FormDestroy();
    // The component palette over biPages, biProducts and pcProducts, with the product lists
    // of the "Pages" bar bound to it.
    void CreatePalette();
    void RegisterOperations();
    void RegisterBars();
    // Gives the extended items what their definition cannot: images, hosted controls, pictures.
    void BindExtendedItems();
    // Fills the "Views" list of the Go menu from the registrations each time it opens.
    void biViewsGetData(QObject *Sender);

private:
    void CreatePrinting();
    void DockBottomBarsInDockControl();
    void PlaceFormDocks();
    void ReadBarDefinition();
    // The tag of the first item of a side bar group: the first registration of that group.
    int FirstPageOfGroup(int Group) const;

    std::unique_ptr<IksComponentPalette> FPalette;
    int FComponentImage = -1;
    int FProgressStep = 1;
    // Page IDs of the "Views" entries; -1 for a separator.
    QList<int> FViewsFrameIDs;
    bool FListening = false;
};
