/*
 * Builds the demo's main window in code and connects it to the shell's shared managers. The
 * constructor lays out a side bar and the page area in a splitter, a bottom dock control, the bar
 * manager, the printing components and three timers. It then reads the bar definition (or runs the
 * ReadComponents callback instead), moves the bottom bars into the dock control, installs the bar
 * presentation and places the manager's dock controls around the window. FormCreate finally binds
 * operations, bars, side bar entries and item events by name. Pages come from the frame manager
 * and are shown on plClient by SelectFrame, which also points the component printer at the page's
 * report link. The window listens to the operation and style managers until FormDestroy, run by
 * the destructor, removes it.
 */
#include "shell/Main.h"

#include "baritems/ksBarControlContainer.h"
#include "baritems/ksBarDBNav.h"
#include "baritems/ksBarExtItems.h"
#include "baritems/ksBarImageCombo.h"
#include "baritems/ksBarLookupCombo.h"
#include "baritems/ksBarStaticItems.h"
#include "bars/model/ksBar.h"
#include "bars/model/ksBarImages.h"
#include "bars/model/ksBarItems.h"
#include "bars/presentation/ksBarDock.h"
#include "controls/Animate.h"
#include "controls/ksPageControl.h"
#include "platform/Application.h"
#include "platform/Colors.h"
#include "platform/Fonts.h"
#include "platform/FormReader.h"
#include "platform/Format.h"
#include "printing/ksPrinting.h"
#include "shell/FrameIDs.h"
#include "shell/ksFrames.h"
#include "shell/ksOperations.h"
#include "shell/ksgdStyleManager.h"
#include "shell/maindm.h"
#include "sidebar/SideBar.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QRadialGradient>
#include <QShowEvent>
#include <QSplitter>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdlib>

namespace {

// a * b / c rounded half away from zero, as the strip's band arithmetic expects.
int MulDiv(int a, int b, int c)
{
    // A zero divisor returns -1 instead of dividing.
    if (c == 0)
        return -1;
    // The product is taken in 64 bits, so large a * b cannot overflow before the division.
    const long long p = static_cast<long long>(a) * b;
    // Rounds half away from zero on magnitudes: MulDiv(3, 1, 2) gives 2, and MulDiv(-3, 1, 2)
    // gives -2.
    const long long magnitude = (std::llabs(p) + std::llabs(c) / 2) / std::llabs(c);
    return int((p < 0) != (c < 0) ? -magnitude : magnitude);
}

// "Corvane" written upwards in light grey on black: black is the transparent colour.
QPixmap MakeGoStripBitmap()
{
    // The strip is 18 pixels wide and as tall as the text's advance plus 8.
    QFont font = MakeFont("Tahoma", 14, true);
    const int length = QFontMetrics(font).horizontalAdvance("Corvane") + 8;
    QPixmap bitmap(18, length);
    bitmap.fill(Qt::black);
    QPainter p(&bitmap);
    p.setFont(font);
    p.setPen(QColor(0xC0, 0xC0, 0xC0));
    // Moving the origin to the bottom and turning -90 degrees makes x run upwards, so the text
    // reads from bottom to top and the rectangle (length x 18) covers the whole bitmap.
    p.translate(0, length);
    p.rotate(-90);
    p.drawText(QRect(0, 0, length, 18), Qt::AlignCenter, "Corvane");
    return bitmap;
}

} // namespace

TfrmMain::TfrmMain(QWidget *AParent, const TReadComponents &ReadComponents)
    : QWidget(AParent)
{
    setObjectName("frmMain");
    setWindowTitle("Corvane Features Demo");
    setFont(MakeFont("Tahoma", 14));
    resize(808, 590);

    // formLayout's first item is the middle row. PlaceFormDocks finds the row by that position, so
    // nothing may be inserted ahead of it before PlaceFormDocks runs.
    auto *formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);
    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    formLayout->addLayout(middle, 1);

    pnlAllArea = new QWidget(this);
    pnlAllArea->setObjectName("pnlAllArea");
    middle->addWidget(pnlAllArea, 1);
    auto *allLayout = new QVBoxLayout(pnlAllArea);
    allLayout->setContentsMargins(0, 0, 0, 0);
    allLayout->setSpacing(0);

    SplitterSideBar = new QSplitter(Qt::Horizontal, pnlAllArea);
    SplitterSideBar->setObjectName("SplitterSideBar");
    SplitterSideBar->setHandleWidth(4);
    SplitterSideBar->setChildrenCollapsible(false);
    SplitterSideBar->setOpaqueResize(true);
    allLayout->addWidget(SplitterSideBar, 1);

    SideBarHost = new QWidget(SplitterSideBar);
    SideBarHost->setObjectName("SideBarHost");
    SideBarHost->setAutoFillBackground(true);
    QPalette sideBarPalette = SideBarHost->palette();
    // The host's background matches the side bar's colour set below.
    sideBarPalette.setColor(QPalette::Window, ColorToQColor(clGrayText));
    SideBarHost->setPalette(sideBarPalette);
    auto *sideBarLayout = new QVBoxLayout(SideBarHost);
    sideBarLayout->setContentsMargins(0, 0, 0, 0);
    sideBarLayout->setSpacing(0);

    // The store holds one stored item per page, made in FillSideBar; the side bar's group items
    // point at them.
    SideBarStore = new TksSideBarStore(this);
    SideBarStore->SetName("SideBarStore");
    SideBarStore->SetCategories({"Features", "Usage Examples"});
    SideBar = new TksSideBar(SideBarHost);
    SideBar->setObjectName("SideBar");
    SideBar->SetStore(SideBarStore);
    // Without a data module the store and side bar get no large images.
    if (TdmMain *dm = dmMain()) {
        SideBarStore->SetLargeImages(dm->SideBarLargeImages);
        SideBar->SetLargeImages(dm->SideBarLargeImages);
    }
    SideBar->SetScrollDelay(300);
    SideBar->SetSpaceHeight(7);
    SideBar->SetCanSelected(false);
    SideBar->SetShowGroups(true);
    SideBar->SetStoreInRegistry(false);
    SideBar->SetTransparentImages(false);
    SideBar->SetItemFont(MakeFont("Tahoma", 11));
    SideBar->SetItemFontColor(clWhite);
    SideBar->SetGroupFont(MakeFont("Tahoma", 11));
    SideBar->SetColor(clGrayText);
    SideBar->SetShowHint(false);
    // Groups are added in this order so that their indexes equal sbgFeatures (0) and
    // sbgUsageExamples (1), the values pages give as their side bar group.
    for (const char *caption : {"Features", "Usage Examples"})
        SideBar->Groups()->Add()->SetCaption(QString::fromLatin1(caption));
    SideBar->OnItemClick = [this](QObject *Sender, TksSideBarItem *Item) { SideBarItemClick(Sender, Item); };
    sideBarLayout->addWidget(SideBar);

    plClient = new QWidget(SplitterSideBar);
    plClient->setObjectName("plClient");
    auto *clientLayout = new QVBoxLayout(plClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);

    // Both stay hidden here; BindExtendedItems hands them to bar container items that show them.
    pcProducts = new TksPageControl(plClient);
    pcProducts->setObjectName("pcProducts");
    pcProducts->hide();
    Animate = new TAnimate(plClient);
    Animate->setObjectName("Animate");
    Animate->SetStopFrame(23);
    Animate->hide();

    SplitterSideBar->addWidget(SideBarHost);
    SplitterSideBar->addWidget(plClient);
    SplitterSideBar->setStretchFactor(0, 0);
    SplitterSideBar->setStretchFactor(1, 1);
    // The side bar starts 157 pixels wide, and the pages take the rest less the 4-pixel handle:
    // 808 - 157 - 4 = 647.
    SplitterSideBar->setSizes({157, width() - 157 - 4});

    ksBarManager = new TksBarManager(this);
    ksBarManager->SetName("ksBarManager");
    ksBarManager->SetStyle(bmsFlat);
    // Bars cannot dock on the form's bottom edge; DockBottomBarsInDockControl puts them in
    // ksBarDockControl instead.
    ksBarManager->SetNotDocking(DockingStyleSet(dsBottom));
    ksBarManager->SetUseSystemFont(false);
    ksBarManager->SetFont(MakeFont("Tahoma", 14));

    // Added after the splitter, so the dock control sits under the side bar and pages inside
    // pnlAllArea.
    ksBarDockControl = new TksBarDockControl(pnlAllArea);
    ksBarDockControl->setObjectName("ksBarDockControl");
    ksBarDockControl->SetAlign(dalBottom);
    ksBarDockControl->SetBarManager(ksBarManager);
    allLayout->addWidget(ksBarDockControl);

    iBars4 = MakeGoStripBitmap();
    // The address combo's row picture, scaled to 15x15 pixels for AddressRowLayout.
    Image = ksBarImages::Picture(23, 16).scaled(15, 15, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    CreatePrinting();

    // The timers are only made here; FormCreate starts them after the items they animate exist.
    StatusLargeButtonTimer = new QTimer(this);
    StatusLargeButtonTimer->setInterval(500);
    connect(StatusLargeButtonTimer, &QTimer::timeout, this, &TfrmMain::StatusLargeButtonTimerTimer);
    ProgressTimer = new QTimer(this);
    ProgressTimer->setInterval(20);
    connect(ProgressTimer, &QTimer::timeout, this, &TfrmMain::ProgressTimerTimer);
    Timer1 = new QTimer(this);
    Timer1->setInterval(300);
    connect(Timer1, &QTimer::timeout, this, &TfrmMain::Timer1Timer);

    // The item glyphs are the data module's; the large images are left to the component
    // palette, which makes its 24 x 24 component pictures the manager's large images.
    TdmMain *dm = dmMain();
    // Without a data module, the manager gets a 16-pixel image list built from ksBarImages.
    ksBarManager->SetImages(dm ? dm->BarManagerImages : ksBarImages::CreateImageList(this, 16));
    // A given ReadComponents callback builds the bars in place of the built-in definition.
    if (ReadComponents)
        ReadComponents(this);
    else
        ReadBarDefinition();
    // This runs after the definition is read, because only then does the manager have bars to
    // move.
    DockBottomBarsInDockControl();
    // Bars on screen, with the menus: submenu windows, menu mode with Alt and F10, shortcuts
    // and hints.
    TksBarPresentation::Install(ksBarManager);
    PlaceFormDocks();
    // FormCreate comes last, once the bars and items that it looks up by name exist.
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    // Listeners are removed first, so the managers stop calling into a window that is being torn
    // down.
    FormDestroy();
    // Pages free the bars and items they added to the shared bar manager. They go while the
    // window is whole: once QWidget's destructor is deleting the window's children, a bar
    // that rebuilds itself would look through a half-emptied list of children.
    if (plClient)
        qDeleteAll(plClient->findChildren<TksFrame *>(Qt::FindDirectChildrenOnly));
}

namespace {

// The "Art" style's background: soft colour washes in the corners of a white page.
QImage ArtBackground()
{
    // An opaque white page of 420x594 pixels.
    QImage image(420, 594, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const struct
    {
        QPointF Centre;
        QColor Color;
    } washes[] = {{{0, 0}, QColor(250, 214, 165)}, {{420, 594}, QColor(182, 215, 232)},
        {{420, 60}, QColor(214, 232, 190)}};
    const qreal radius = 300;
    for (const auto &wash : washes) {
        QRadialGradient gradient(wash.Centre, radius);
        gradient.setColorAt(0, wash.Color);
        // Each wash fades from its colour at the centre to transparent white at the radius.
        gradient.setColorAt(1, QColor(255, 255, 255, 0));
        // Past its radius a wash is transparent: only the square around its circle changes.
        const QRectF reach(wash.Centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
        // The square is clipped to the image: the wash at (0,0) gives (-300,-300,600,600), which
        // is filled only over (0,0,300,300).
        p.fillRect(reach.toAlignedRect() & image.rect(), gradient);
    }
    return image;
}

} // namespace

void TfrmMain::CreatePrinting()
{
    // Link kinds are registered before the component printer below creates its links by name.
    RegisterPrintingLinks();
    ksPSEngineController1 = new TksPSEngineController(this);
    ksPSEngineController1->SetName("ksPSEngineController1");
    ksPSEngineController1->SetSaveFormsPosition(false);

    ksPrintStyleManager1 = new TksPrintStyleManager(this);
    ksPrintStyleManager1->SetName("ksPrintStyleManager1");
    // Styles are added in order, so Standard is 0, Professional 1 and Art 2.
    TksPrintStyle *standard = ksPrintStyleManager1->Add("Standard");
    standard->SetHeaderLeft("[Date & Time Printed]");
    standard->SetHeaderRight("Printed By [User Name]");
    standard->SetFooterCenter("[Page # of Pages #]");
    TksPrintStyle *professional = ksPrintStyleManager1->Add("Professional");
    professional->SetSolidBands(true);
    professional->SetHeaderLeft("Printed By [User Name]");
    professional->SetFooterCenter("[Page #]");
    professional->SetFooterRight("[Date Printed]");
    TksPrintStyle *art = ksPrintStyleManager1->Add("Art");
    art->SetBackground(ArtBackground());
    art->SetFooterCenter("[Page #]");
    art->SetFooterRight("[Date Printed]");
    // The current style is set before the handlers are attached, so this change does not reach
    // ksPrintStyleManager1ChangeCurrentStyle.
    ksPrintStyleManager1->SetCurrentStyleIndex(0);
    ksPrintStyleManager1->OnChangeCurrentStyle
        = [this](QObject *) { ksPrintStyleManager1ChangeCurrentStyle(); };
    ksPrintStyleManager1->OnStyleListChanged = [this](QObject *) { ksPrintStyleManager1StyleListChanged(); };

    ksComponentPrinter = new TksComponentPrinter(this);
    ksComponentPrinter->SetName("ksComponentPrinter");
    ksComponentPrinter->SetStyleManager(ksPrintStyleManager1);
    // The rich edit link is tied to QTextEdit's meta-object, the grid link only to a class name.
    ksComponentPrinter->CreateLink("rlRichEdit", &QTextEdit::staticMetaObject);
    // The grid's link exists once the grid's library registers its class.
    ksComponentPrinter->CreateLink("rlksDBGrid", QStringLiteral("TksDBGrid"));
    ksComponentPrinter->OnPrintDeviceBusy = [this](QObject *) { ksComponentPrinterPrintDeviceBusy(); };
    ksComponentPrinter->OnPrintDeviceError = [this](QObject *) { ksComponentPrinterPrintDeviceError(); };
}

void TfrmMain::ReadBarDefinition()
{
    // The manager's categories, items and bars; the manager itself is made in code above. The
    // definition uses the extended items. Read through the manager, which keeps the
    // definition: resetting a toolbar or the usage data goes back to what the program shipped
    // with.
    RegisterExtItems();
    RegisterDBNavItems();
    // Makes the embedded shell images and forms reachable under ":/" before the definition is
    // read.
    Q_INIT_RESOURCE(shell_images);
    try {
        const QString path = QStringLiteral(":/corvane/shell/forms/MainBars.json");
        QFile file(path);
        // A missing definition, or any Exception from reading it, is shown to the user and
        // swallowed; the window is still built with whatever the manager holds.
        if (!file.open(QIODevice::ReadOnly))
            throw EReadError(Format("Cannot open form definition %s", {path}));
        TksBarManager::ReadForm(ksBarManager, file.readAll());
    } catch (const Exception &e) {
        Application().ShowException(e);
    }
}

void TfrmMain::DockBottomBarsInDockControl()
{
    // The manager does not dock at the form's bottom edge: the bars designed for the bottom
    // (the status bar, the navigator) live in the dock control under the side bar and pages.
    TksBars *bars = ksBarManager->Bars();
    for (int i = 0; i < bars->Count(); ++i) {
        TksBar *bar = bars->Items(i);
        // Bars that already have a dock control, or that are meant for another edge, are left
        // alone.
        if (bar->DockControl() || bar->DockingStyle() != dsBottom)
            continue;
        bar->SetDockControl(ksBarDockControl);
        bar->SetDockedDockControl(ksBarDockControl);
    }
}

void TfrmMain::PlaceFormDocks()
{
    // This relies on the constructor's layout: formLayout item 0 is the middle row.
    auto *formLayout = static_cast<QVBoxLayout *>(layout());
    // The row is fetched before the top dock is inserted at position 0, which would shift it to
    // item 1.
    auto *middle = static_cast<QHBoxLayout *>(formLayout->itemAt(0)->layout());
    // Each dock control is moved under this window so it can join the form's layouts; an edge
    // without a dock control adds nothing.
    auto place = [this](TksBarDockingStyle Style) -> QWidget * {
        TksDockControl *dock = ksBarManager->Bars()->DockControls(Style);
        if (dock && dock->parentWidget() != this)
            dock->setParent(this);
        return dock;
    };
    // The top dock goes above the middle row and the bottom one below it; left and right go at the
    // two ends of the middle row.
    if (QWidget *top = place(dsTop))
        formLayout->insertWidget(0, top);
    if (QWidget *bottom = place(dsBottom))
        formLayout->addWidget(bottom);
    if (QWidget *left = place(dsLeft))
        middle->insertWidget(0, left);
    if (QWidget *right = place(dsRight))
        middle->addWidget(right);
}

TksBarItem *TfrmMain::FindItem(const QString &Name) const
{
    // Manager items are searched by name first, then the window's children by object name; an
    // empty name finds nothing.
    if (Name.isEmpty())
        return nullptr;
    if (TksBarItem *item = ksBarManager->ItemByName(Name))
        return item;
    return findChild<TksBarItem *>(Name);
}

// [SECTION] Life cycle

void TfrmMain::FormCreate()
{
    // -1 means no component picture yet; the status button then blinks to nothing.
    FComponentImage = -1;
    CreatePalette();
    FProgressStep = 1;
    // FListening is set before the listeners are added, and FormDestroy removes them only while it
    // holds.
    FListening = true;
    OperationManager()->AddListener(this);
    gdStyleManager()->AddListener(this);
    // Operations and bars are registered before the style is set, so items and bars already belong
    // to the operation manager when the style changes.
    RegisterOperations();
    RegisterBars();
    FillSideBar();
    gdStyleManager()->SetStyle(gdsFlat);
    if (auto *filterDate = qobject_cast<TksBarWindowItem *>(FindItem("biFilterDate")))
        filterDate->SetText(QString());
    if (auto *views = qobject_cast<TCustomksBarContainerItem *>(FindItem("biViews")))
        views->OnGetData = [this](QObject *Sender) { biViewsGetData(Sender); };
    if (auto *go = qobject_cast<TCustomksBarSubItem *>(FindItem("biGo")))
        go->OnPaintBar
            = [this](QObject *Sender, QPainter *Canvas, const QRect &R) { biGoPaintBar(Sender, Canvas, R); };
    if (auto *sample = qobject_cast<TCustomksBarSubItem *>(FindItem("biSampleSubItem")))
        sample->OnPaintBar = [this](QObject *Sender, QPainter *Canvas, const QRect &R) {
            biSampleSubItemPaintBar(Sender, Canvas, R);
        };
    if (auto *products = qobject_cast<TCustomksBarSubItem *>(FindItem("biProducts")))
        products->OnDetaching = [this](QObject *Sender) { biProductsDetaching(Sender); };
    if (auto *address = qobject_cast<TksBarCustomCombo *>(FindItem("biIEAddress")))
        address->OnDrawItem
            = [this](QObject *Sender, int AIndex, const QRect &ARect, TksOwnerDrawState AState) {
                  biIEAddressDrawItem(Sender, AIndex, ARect, int(AState));
              };
    // Data module pictures and hidden controls are bound after the item events above are set.
    BindExtendedItems();
    // Timers start last, once every item they animate has been looked up and bound.
    StatusLargeButtonTimer->start();
    ProgressTimer->start();
    Timer1->start();
}

void TfrmMain::CreatePalette()
{
    TksBarItem *pages = FindItem("biPages");
    TksBarItem *products = FindItem("biProducts");
    // The palette needs a factory and both bar items; without any of them no palette is made and
    // the page lists get no handlers.
    if (!ComponentPaletteFactory() || !pages || !products)
        return;
    // A palette that cannot be built leaves its bar empty; the program still starts.
    SafeCall([&] { FPalette = ComponentPaletteFactory()(pages, products, pcProducts); });
    if (FPalette)
        FPalette->OnComponentClick
            = [this](QObject *Sender) { FComponentImage = Sender->property("LargeImageIndex").toInt(); };
    // Every page list from koPage1 to koPage5 that exists takes its selection from biPageGetData.
    for (int operation = koPage1; operation <= koPage5; ++operation)
        if (auto *list = qobject_cast<TksBarListItem *>(FindItem(OperationItemName(operation))))
            list->OnGetData = [this](QObject *Sender) { biPageGetData(Sender); };
}

void TfrmMain::BindExtendedItems()
{
    // What the definition cannot name: the data module's pictures, the hidden controls of
    // plClient, and the web buttons' pictures.
    TdmMain *dm = dmMain();
    // Both image combos share the payment-type images, and only when a data module exists.
    for (const char *name : {"biFilterPaymentType", "biSampleImageItem"})
        if (auto *combo = qobject_cast<TksBarImageCombo *>(FindItem(QString::fromLatin1(name))); combo && dm)
            combo->SetImages(dm->PaymentTypeImages);
    if (auto *products = qobject_cast<TksBarLookupCombo *>(FindItem("biFilterProducts")); products && dm)
        products->SetListSource(dm->dsProducts);
    if (auto *components = qobject_cast<TksBarControlContainerItem *>(FindItem("biComponents")))
        components->SetControl(pcProducts);
    if (auto *animate = qobject_cast<TksBarControlContainerItem *>(FindItem("biAnimate"))) {
        if (dm) {
            try {
                Animate->SetFileName(dm->AnimationFileName());
            } catch (const Exception &) {
                // Without its clip the palette shows the animation's place empty.
            }
        }
        // An animation that opened is sized to its frame before the container takes it; one that
        // did not keeps its size.
        if (Animate->IsOpen())
            Animate->resize(Animate->FrameSize());
        animate->SetControl(Animate);
    }
    // The web buttons: grey pictures that take their colour under the pointer, at 24 pixels.
    for (const char *name :
        {"biIEBack", "biIEForward", "biIEStop", "biIERefresh", "biIEHome", "biIESearch"}) {
        auto *button = qobject_cast<TksBarLargeButton *>(FindItem(QString::fromLatin1(name)));
        if (!button)
            continue;
        // Each button's large image is taken at 32 pixels and scaled to 24, keeping its aspect;
        // the same picture is used for the normal and the hot glyph.
        const QPixmap picture = ksBarImages::Picture(button->LargeImageIndex(), 32)
                                    .scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        button->SetLargeGlyph(picture);
        button->SetHotGlyph(picture);
    }
}

void TfrmMain::FormShow()
{
    // Page 0 is the welcome page (IDWelcome).
    SelectFrame(0);
}

void TfrmMain::FormDestroy()
{
    // The palette is released on every call, but the listeners are removed only on the first one.
    FPalette.reset();
    if (!FListening)
        return;
    FListening = false;
    // arCurrent looks a manager up without making one, so a manager already gone at shutdown is
    // skipped rather than recreated.
    if (TksgdStyleManager *styles = AccessgdStyleManager(arCurrent))
        styles->RemoveListener(this);
    if (TksOperationManager *operations = AccessOperationManager(arCurrent))
        operations->RemoveListener(this);
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, for example on restore, so the first page is
    // selected only when the program itself shows the window.
    if (!event->spontaneous())
        FormShow();
}

void TfrmMain::RegisterOperations()
{
    // Each operation number from 0 to ksMaxOperation is bound to its bar item when that item
    // exists.
    for (int operation = 0; operation <= ksMaxOperation; ++operation)
        if (TksBarItem *item = FindItem(OperationItemName(operation)))
            OperationManager()->RegisterItem(item, operation);
}

void TfrmMain::RegisterBars()
{
    int count = 0;
    // Bars are bound in the order that BarBindingOrder gives; a number whose bar is missing is
    // skipped.
    const int *order = BarBindingOrder(&count);
    for (int i = 0; i < count; ++i)
        if (TksBar *bar = ksBarManager->BarByName(BarNameOfNumber(order[i])))
            OperationManager()->RegisterBar(bar, order[i]);
}

void TfrmMain::FillSideBar()
{
    TksFrameManager *frames = FrameManager();
    for (int i = 0; i < frames->Count(); ++i) {
        TksFrameInfo *info = frames->Items(i);
        // One stored item per page, in frame manager order, with the page's FrameID as its tag for
        // SideBarItemClick.
        auto *stored = new TksStoredSideItem(SideBarStore);
        stored->SetStore(SideBarStore);
        stored->SetCaption(info->Caption);
        stored->SetLargeImage(info->SideBarImage);
        stored->SetSmallImage(info->SideBarImage);
        stored->SetTag(info->FrameID);
        stored->SetCategory(info->SideBarGroup);
        // A page whose group is out of range still gets a stored item but no entry in the side
        // bar.
        if (info->SideBarGroup >= 0 && info->SideBarGroup < SideBar->Groups()->Count())
            SideBar->Groups()->Items(info->SideBarGroup)->Items()->Add()->SetStoredItem(stored);
    }
}

void TfrmMain::SideBarItemClick(QObject *, TksSideBarItem *Item)
{
    // Items with tag -1 select no page.
    if (Item && Item->Tag() != -1)
        SelectFrame(int(Item->Tag()));
}

// [SECTION] Pages

void TfrmMain::SelectFrame(int FrameID)
{
    TksFrameInfo *active = FrameManager()->ActiveInfo();
    // Switching only when the page differs keeps the current page from being rebuilt on a repeated
    // click.
    if (!active || active->FrameID != FrameID) {
        const bool updates = updatesEnabled();
        // Updates are off during the switch and are restored to their earlier state, also when
        // ShowFrame throws, before the exception goes on.
        setUpdatesEnabled(false);
        try {
            // The old page's bars hide and the new page's show: one arrangement per dock.
            TksDockArrangeBatch arrangeOnce(ksBarManager);
            FrameManager()->ShowFrame(FrameID, plClient);
        } catch (...) {
            setUpdatesEnabled(updates);
            throw;
        }
        setUpdatesEnabled(updates);
        // Print, page setup and preview are enabled only for pages that have a report link.
        const bool printable = CurrentReportLink() != nullptr;
        for (const char *name : {"biFilePrint", "biFilePageSetup", "biFilePrintPreview"})
            if (TksBarItem *item = FindItem(QString::fromLatin1(name)))
                item->SetEnabled(printable);
    }
    // The printer's link and the print style list are refreshed on every call, even when the page
    // stayed the same.
    ksComponentPrinter->SetCurrentLink(CurrentReportLink());
    ksPrintStyleManager1StyleListChanged();
}

TksReportLink *TfrmMain::CurrentReportLink()
{
    // Besides finding the link, every successful call ties it to the page's printable component
    // and lets the page prepare it.
    TksFrame *page = FrameManager()->ActiveFrame();
    if (!page)
        return nullptr;
    const QString name = page->ReportLinkName();
    if (name.isEmpty())
        return nullptr;
    TksReportLink *link = ksComponentPrinter->FindLinkByName(name);
    // Null when there is no page, the page names no link, or the printer has no link of that name.
    if (!link)
        return nullptr;
    link->SetComponent(page->PrintableComponent());
    page->PrepareReportLink(link);
    return link;
}

int TfrmMain::FirstPageOfGroup(int Group) const
{
    // Returns the first page of the group in frame manager order, or -1 when the group has none.
    TksFrameManager *frames = FrameManager();
    for (int i = 0; i < frames->Count(); ++i)
        if (frames->Items(i)->SideBarGroup == Group)
            return frames->Items(i)->FrameID;
    return -1;
}

void TfrmMain::biViewsGetData(QObject *Sender)
{
    auto *views = qobject_cast<TksBarListItem *>(Sender);
    if (!views)
        return;
    QStringList entries;
    FViewsFrameIDs.clear();
    int activeIndex = -1;
    int pageIndex = 0;
    TksFrameManager *frames = FrameManager();
    for (int i = 0; i < frames->Count(); ++i) {
        TksFrameInfo *info = frames->Items(i);
        // A "-" separator precedes the first page of each group, with -1 in FViewsFrameIDs so the
        // ids stay aligned with entries. Welcome and Bar Options in group 0, then Editor in group
        // 1, give ids -1, 0, 1, -1, 10.
        if (info->FrameID == FirstPageOfGroup(info->SideBarGroup)) {
            entries << "-";
            FViewsFrameIDs << -1;
        }
        entries << info->Caption;
        FViewsFrameIDs << info->FrameID;
        if (info->IsActive())
            activeIndex = pageIndex;
        ++pageIndex;
    }
    views->SetItems(entries);
    if (activeIndex >= 0)
        views->SetDataIndex(activeIndex);
}

// [SECTION] Listeners

void TfrmMain::ExecuteOperation(int Operation)
{
    switch (Operation) {
    case koExit:
        close();
        break;
    case koViews:
        if (auto *views = qobject_cast<TksBarListItem *>(OperationManager()->ItemOfOperation(koViews))) {
            // Separators (-1) and indexes out of range, which value() turns into -1, select
            // nothing.
            const int frameID = FViewsFrameIDs.value(views->ItemIndex(), -1);
            if (frameID >= 0)
                SelectFrame(frameID);
        }
        break;
    case koPage1:
    case koPage1 + 1:
    case koPage1 + 2:
    case koPage1 + 3:
    case koPage5:
        biPageClick(Operation);
        break;
    case koStyleList:
        if (auto *styles = qobject_cast<TksBarListItem *>(OperationManager()->ItemOfOperation(koStyleList)))
            gdStyleManager()->SetStyle(styles->ItemIndex());
        break;
    case koFilePrint:
        if (TksReportLink *link = CurrentReportLink()) {
            ShowPrintingInfo();
            link->Print(true, this);
        }
        break;
    case koFilePrintPreview:
        if (TksReportLink *link = CurrentReportLink()) {
            ShowPrintingInfo();
            link->Preview(this);
        }
        break;
    // The print style list and its definition dialog act on the printer's style manager.
    case koFilePrintStyles:
        if (auto *list
            = qobject_cast<TksBarListItem *>(OperationManager()->ItemOfOperation(koFilePrintStyles)))
            ksPrintStyleManager1->SetCurrentStyleIndex(list->ItemIndex());
        break;
    case koFileDefinePrintStyles:
        // The style dialog opens only while the printer has a current link.
        if (ksComponentPrinter->CurrentLink())
            ksPrintStyleManager1->DefineStyles(this);
        break;
    case koKestrune:
        // Shows the browser page, paints it at once with repaint, then runs the home operation on
        // it.
        SelectFrame(IDInternetExplorer);
        repaint();
        OperationManager()->Execute(koIEHome);
        break;
    default:
        break;
    }
}

void TfrmMain::StyleChanged(int Style)
{
    // Styles outside gdsStandard to gdsFlat are ignored; the range check also keeps the index
    // inside barStyles.
    if (Style < gdsStandard || Style > gdsFlat)
        return;
    if (auto *styles = qobject_cast<TksBarListItem *>(FindItem("biStyleList")))
        styles->SetItemIndex(Style);
    static const TksBarManagerStyle barStyles[] = {bmsStandard, bmsEnhanced, bmsFlat};
    // Every bar restyles under one batch, so each dock arranges once.
    TksDockArrangeBatch arrangeOnce(ksBarManager);
    ksBarManager->SetStyle(barStyles[Style]);
    pcProducts->SetStyle(Style == gdsStandard ? kstsTabs : kstsFlat);
    SideBar->SetPaintStyle(Style == gdsStandard ? sbpsStandard : sbpsFlat);
    SideBar->SetBorderStyle(Style == gdsStandard ? TksSideBar::bsSingle : TksSideBar::bsNone);
    // Only the flat style gives the print engine its flat look; the other two use the standard
    // one.
    ksPSEngineController1->SetLookAndFeel(Style == gdsFlat ? pslfFlat : pslfStandard);
}

// [SECTION] Component palette

void TfrmMain::biPageClick(int Operation)
{
    auto *list = qobject_cast<TksBarListItem *>(OperationManager()->ItemOfOperation(Operation));
    auto *pages = qobject_cast<TCustomksBarSubItem *>(FindItem("biPages"));
    if (!list || !FPalette || !pages)
        return;
    // An index out of range gives an empty caption, which matches no palette page and no button.
    const QString caption = list->Items().value(list->ItemIndex());
    FPalette->SetActivePageCaption(caption);
    TksBarItemLinks *links = pages->ItemLinks();
    for (int i = 0; i < links->Count(); ++i) {
        auto *link = static_cast<TksBarItemLink *>(links->Items(i));
        // Every button in biPages is pressed or released, so only those captioned like the active
        // page stay down.
        if (auto *button = qobject_cast<TksBarButton *>(link->Item()))
            button->SetDown(link->Caption() == caption);
    }
}

void TfrmMain::biPageGetData(QObject *Sender)
{
    auto *list = qobject_cast<TksBarListItem *>(Sender);
    if (list && FPalette)
        list->SetItemIndex(int(list->Items().indexOf(FPalette->ActivePageCaption())));
}

// [SECTION] Demo animations

void TfrmMain::StatusLargeButtonTimerTimer()
{
    TksBarItem *button = FindItem("biStatusComponentButton");
    if (!button)
        return;
    const int current = button->property("LargeImageIndex").toInt();
    // Every 500 ms the button switches between no picture and the last clicked component's
    // picture, which makes it blink; with no component clicked it stays empty.
    button->setProperty("LargeImageIndex", current == -1 ? FComponentImage : -1);
}

void TfrmMain::ProgressTimerTimer()
{
    TksBarItem *progress = FindItem("biStatusDocumentProgress");
    if (!progress)
        return;
    const int position = progress->property("Position").toInt();
    // The step flips at 100 and at 0, so at one step per 20 ms the bar takes 2 seconds each way.
    if (position == 100)
        FProgressStep = -1;
    if (position == 0)
        FProgressStep = 1;
    progress->setProperty("Position", position + FProgressStep);
}

void TfrmMain::Timer1Timer()
{
    TksBarItem *progress = FindItem("biSampleProgressItem");
    if (!progress)
        return;
    // The bar restarts from 0 once full, then steps through its StepIt slot, called by name.
    if (progress->property("Position").toInt() == 100)
        progress->setProperty("Position", 0);
    QMetaObject::invokeMethod(progress, "StepIt");
}

QList<TfrmMain::TGradientBand> TfrmMain::GradientBands(const QRect &R, const QColor &From, const QColor &To)
{
    QList<TGradientBand> bands;
    bands.reserve(256);
    const int height = R.height();
    int top = R.top();
    // The bar is cut into 256 bands. Band i ends at top + (i + 1) * height / 256, rounded, so
    // heights under 256 give some empty bands: for height 100, band 0 is empty and band 1 is one
    // pixel.
    for (int i = 0; i < 256; ++i) {
        const int bottom = R.top() + MulDiv(i + 1, height, 256);
        // Each channel moves i / 255 of the way from From to To, so band 0 is From and band 255 is
        // exactly To; from 0 to 255, band 128 gets 128.
        const QColor color(From.red() + MulDiv(i, To.red() - From.red(), 255),
            From.green() + MulDiv(i, To.green() - From.green(), 255),
            From.blue() + MulDiv(i, To.blue() - From.blue(), 255));
        bands.append({QRect(R.left(), top, R.width(), bottom - top), color});
        top = bottom;
    }
    return bands;
}

QRect TfrmMain::StripBitmapRect(const QRect &R, const QSize &Bitmap)
{
    // R's right and bottom are exclusive here, as the strip's rectangle is given.
    const int right = R.left() + R.width();
    const int bottom = R.top() + R.height();
    // The bitmap sits at R's bottom and is centred across: R (0,0,24,200) and an 18x80 bitmap give
    // (3,120,18,80). If it would start above y = 1, a null rectangle tells the caller to skip it.
    const int top = bottom - Bitmap.height();
    if (top < 1)
        return QRect();
    return QRect((R.left() + right - Bitmap.width()) / 2, top, Bitmap.width(), Bitmap.height());
}

static void PaintGradient(QPainter *Canvas, const QRect &R, const QColor &From, const QColor &To)
{
    for (const TfrmMain::TGradientBand &band : TfrmMain::GradientBands(R, From, To))
        if (!band.Rect.isEmpty())
            Canvas->fillRect(band.Rect, band.Color);
}

void TfrmMain::biGoPaintBar(QObject *, QPainter *Canvas, const QRect &R)
{
    PaintGradient(Canvas, R, QColor(0, 0, 0), QColor(0, 0, 255));
    const QRect place = StripBitmapRect(R, iBars4.size());
    // A bar too short for the strip shows only the gradient.
    if (place.isNull())
        return;
    QPixmap picture = iBars4;
    // Black pixels are masked out, so only the grey text is drawn over the gradient.
    picture.setMask(picture.createMaskFromColor(Qt::black));
    Canvas->drawPixmap(place.topLeft(), picture);
}

void TfrmMain::biSampleSubItemPaintBar(QObject *, QPainter *Canvas, const QRect &R)
{
    PaintGradient(Canvas, R, QColor(0, 0, 128), QColor(0, 255, 255));
}

TfrmMain::TAddressRowLayout TfrmMain::AddressRowLayout(const QRect &ARect, const QSize &Image, int TextWidth)
{
    // ARect's right and bottom are exclusive, as a row's rectangle is given.
    const int height = ARect.height();
    TAddressRowLayout row;
    // The picture sits 3 pixels in from the left and is centred vertically; the text starts 4
    // pixels after the picture. ARect (0,0,200,20) with a 15x15 picture gives (3,2,15,15), and
    // text from x = 22.
    row.Image
        = QRect(ARect.left() + 3, ARect.top() + (height - Image.height()) / 2, Image.width(), Image.height());
    row.Text = QRect(ARect.left() + Image.width() + 7, ARect.top(), TextWidth, height);
    return row;
}

void TfrmMain::biIEAddressDrawItem(QObject *Sender, int AIndex, const QRect &ARect, int AState)
{
    auto *combo = qobject_cast<TksBarCustomCombo *>(Sender);
    QPainter *canvas = combo ? combo->Canvas() : nullptr;
    if (!canvas)
        return;
    // A negative index asks for the edit field's own text rather than a list row.
    const QString text = AIndex < 0 ? combo->Text() : combo->Items().value(AIndex);
    const TAddressRowLayout row
        = AddressRowLayout(ARect, Image.size(), canvas->fontMetrics().horizontalAdvance(text));
    canvas->fillRect(ARect, ColorToQColor(clWindow));
    // Only the text's area is highlighted, not the picture.
    if (AState & odSelected)
        canvas->fillRect(row.Text, ColorToQColor(clHighlight));
    // An empty row gets the window background only, without the picture.
    if (text.isEmpty())
        return;
    // The combo has set the pen for the state: highlighted text on a selected row.
    canvas->drawPixmap(row.Image.topLeft(), Image);
    canvas->drawText(row.Text, Qt::AlignLeft | Qt::AlignVCenter, text);
}

void TfrmMain::biProductsDetaching(QObject *)
{
    auto *products = qobject_cast<TCustomksBarSubItem *>(FindItem("biProducts"));
    // The products bar is built once; a DetachingBar other than -1 means it already exists.
    if (!products || products->DetachingBar() != -1)
        return;
    TksBar *bar = ksBarManager->Bars()->Add();
    bar->SetCaption("Products");
    bar->SetAllowCustomizing(false);
    bar->SetHidden(true);
    bar->SetMultiLine(true);
    products->SetDetachingBar(bar->Index());
    TksBarItemLinks *source = products->ItemLinks();
    for (int i = 0; i < source->Count(); ++i) {
        auto *link = static_cast<TksBarItemLink *>(source->Items(i));
        // Only in-place sub item links are copied, picked by class name.
        if (link->Item() && QLatin1String(link->Item()->metaObject()->className()) == "TksBarInPlaceSubItem")
            bar->ItemLinks()->Add()->Assign(link);
    }
}

// [SECTION] Printing messages

void TfrmMain::ksComponentPrinterPrintDeviceBusy()
{
    QApplication::beep();
    Application().MessageBox("Printer currently is busy.", Application().Title(), mtWarning, mbOK);
}

void TfrmMain::ksComponentPrinterPrintDeviceError()
{
    QApplication::beep();
    Application().MessageBox(
        "An error has been encountered during printing.", Application().Title(), mtWarning, mbOK);
}

void TfrmMain::ksPrintStyleManager1ChangeCurrentStyle()
{
    // Called for its side effect: the current link gets its component and is prepared before the
    // list is updated.
    CurrentReportLink();
    if (auto *list = qobject_cast<TksBarListItem *>(FindItem("biFilePrintStyles")))
        list->SetItemIndex(ksPrintStyleManager1->CurrentStyleIndex());
}

void TfrmMain::ksPrintStyleManager1StyleListChanged()
{
    CurrentReportLink();
    TksReportLink *link = ksComponentPrinter->CurrentLink();
    // Without a current link the style list keeps what it showed.
    if (!link)
        return;
    if (auto *list = qobject_cast<TksBarListItem *>(FindItem("biFilePrintStyles"))) {
        // The list is refilled from the link's styles and then set to the manager's current style.
        list->SetItems(link->StyleNames());
        list->SetItemIndex(ksPrintStyleManager1->CurrentStyleIndex());
    }
}

void TfrmMain::ShowPrintingInfo()
{
    // Shown before every print and print preview.
    Application().MessageBox("Pages are printed with the Corvane printing system, which is available as a "
                             "separate product.",
        Application().Title(), mtInformation, mbOK);
}
