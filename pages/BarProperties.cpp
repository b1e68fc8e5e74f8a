/*
 * Builds the bar options page: a dock of sample bars above a scroll box that holds two framed
 * panels, one for the selected bar and one for the bar manager. Each panel pairs check boxes with
 * combo selectors, and each selector is a one-item bar on a dock of its own. Any change in a
 * control is written straight to the chosen bar or to the manager. Refreshes raise FUpdating, and
 * the handlers do nothing while Updating() is true, so values being shown are never written back.
 * The manager's end of customizing and each showing of the page re-read every value. The
 * destructor removes the selector bars and combos, which belong to the manager and its form, and
 * hides the sample bars.
 */
#include "pages/BarProperties.h"

#include "baritems/ksBarColorFontItems.h"
#include "baritems/ksBarExtItems.h"
#include "bars/model/ksBar.h"
#include "bars/model/ksBarItems.h"
#include "editors/ksEdLib.h"
#include "editors/ksExEdtr.h"
#include "shell/FrameIDs.h"
#include "shell/ksFrames.h"
#include "shell/ksgdStyleManager.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The page's palette.
const QColor ScrollBoxColor(242, 245, 249);
const QColor PanelColor(211, 221, 231);
const QColor FrameColor(140, 158, 221);
const QColor ShadowColor(80, 83, 84);
const QColor CaptionColor(57, 88, 193);

// Geometry of the two panels inside the scroll box.
constexpr int PanelWidth = 310;
constexpr int PanelHeight = 440;
constexpr int PanelTop = 34;
constexpr int BarPanelLeft = 18;
constexpr int BarManagerPanelLeft = 348;
// The shadow is shifted right 9 and down 6 from its panel and is 2 narrower and 1 taller. For the
// Bar panel at (18, 34) it covers (27, 40) to (334, 480).
constexpr QSize ShadowSize(308, 441);
constexpr QPoint ShadowOffset(9, 6);
constexpr QSize CaptionSize(185, 23);
// Pen width of each panel's frame shape. The filled panel is inset by this much on every side, so
// the Bar panel's widget is 306 x 436 at (20, 36) and the frame stays visible around it.
constexpr int FrameWidth = 2;

// Combo entry i is cast straight to the matching enum and back, so each list must keep the enum's
// order.
const char *const BorderStyleNames[] = {"None", "Single"};
const char *const MenuAnimationNames[] = {"None", "Random", "Unfold", "Slide"};
const char *const BarStyleNames[] = {"Standard", "Enhanced", "Flat"};

// N is deduced from the array, so every list keeps its full length without a separate count.
template<std::size_t N> QStringList Names(const char *const (&List)[N])
{
    QStringList names;
    for (const char *n : List)
        names << QString::fromLatin1(n);
    return names;
}

// Without autoFillBackground the Window colour in the palette would not be painted behind the
// widget.
void Fill(QWidget *Widget, const QColor &Color)
{
    Widget->setAutoFillBackground(true);
    QPalette palette = Widget->palette();
    palette.setColor(QPalette::Window, Color);
    Widget->setPalette(palette);
}

// Bold heading in the caption colour, parented to Panel; the caller places it in the grid.
QLabel *SectionLabel(QWidget *Panel, const QString &Caption)
{
    auto *label = new QLabel(Caption, Panel);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, CaptionColor);
    label->setPalette(palette);
    return label;
}

// The combo's entry for Text; -1 when it lists none.
int IndexOf(const TksBarCustomCombo *Combo, const QString &Text)
{
    // A null combo and a text missing from the list both give -1.
    return Combo ? int(Combo->Items().indexOf(Text)) : -1;
}

} // namespace

// [SECTION] Shapes

TksShape::TksShape(QWidget *AParent)
    : QWidget(AParent)
{
    // Shapes are decoration only: mouse events pass through to whatever lies beneath them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TksShape::SetPen(const QColor &Color, int Width)
{
    FPenColor = Color;
    // A negative width is clamped to 0, and 0 paints no frame.
    FPenWidth = qMax(0, Width);
    update();
}

void TksShape::SetBrush(const QColor &Color)
{
    FBrushColor = Color;
    update();
}

void TksShape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Without a valid brush colour the inside is not filled, and only the frame is drawn.
    if (FBrushColor.isValid())
        p.fillRect(rect(), FBrushColor);
    if (FPenWidth > 0) {
        // The frame lies inside the shape's rectangle, FPenWidth pixels thick.
        const QRect r = rect();
        // drawRect with a one-pixel pen covers width()+1 pixels, which is why each ring is shrunk
        // by one more on the right and bottom. For a 310-wide shape of width 2, the rings cover
        // columns 0..309 and 1..308.
        for (int i = 0; i < FPenWidth; ++i) {
            p.setPen(FPenColor);
            p.drawRect(r.adjusted(i, i, -i - 1, -i - 1));
        }
    }
}

// [SECTION] The page

TfrmBarOptions::TfrmBarOptions(QWidget *AOwner)
    : TksFrame(AOwner)
{
    RegisterExtItems();
    resize(769, 563);
    // FBarManager may be null. The controls are then built, but no sample bars, selectors or bar
    // list are made, so the combo pointers stay null and later code checks them.
    FBarManager = FindBarManager(window());
    // Held for the whole build, so handlers fired while controls are filled do not write into bars
    // or the manager.
    ++FUpdating;
    CreateControls();
    if (FBarManager) {
        DockSampleBars();
        CreateSelectors();
        FillBarList();
        // Kept so the destructor can cut exactly this connection.
        FCustomizingConnection
            = connect(FBarManager, &TksBarManager::CustomizingChanged, this, [this](bool On) {
                  // The customizing form may have changed any option the page shows.
                  if (!On) {
                      ShowBarProperties();
                      ShowBarManagerProperties();
                  }
              });
    }
    --FUpdating;
    // Run even without a manager, so every box starts disabled in that case.
    ShowBarProperties();
    ShowBarManagerProperties();
}

TfrmBarOptions::~TfrmBarOptions()
{
    // Cut first, so a customizing change during teardown cannot refresh controls that are being
    // destroyed.
    disconnect(FCustomizingConnection);
    // The selector bars and their items belong to the manager and the main window, which may
    // outlive the page: take them away with the docks they sit on.
    for (const QPointer<TksBar> &bar : std::as_const(FSelectorBars))
        delete bar.data();
    // The combos were created with the manager's owner form as parent, so they would outlive the
    // page unless deleted here.
    for (TksBarCustomCombo *item : {static_cast<TksBarCustomCombo *>(cbBarList.data()),
             static_cast<TksBarCustomCombo *>(cbBarFont.data()),
             static_cast<TksBarCustomCombo *>(cbBarBorderStyle.data()),
             static_cast<TksBarCustomCombo *>(cbBarManFont.data()),
             static_cast<TksBarCustomCombo *>(cbBarManColor.data()),
             static_cast<TksBarCustomCombo *>(cbBarManMenuAnimation.data()),
             static_cast<TksBarCustomCombo *>(cbBarManBarStyle.data())})
        delete item;
    // The sample bars leave with the page's dock: hidden, and out of the toolbar lists.
    for (const QPointer<TksBar> &bar : std::as_const(FListedBars))
        if (bar) {
            // SetVisible takes the bar off the page's dock; SetHidden keeps it out of the toolbar
            // lists.
            bar->SetVisible(false);
            bar->SetHidden(true);
        }
}

// Every box shares the page's style controller and the panel colour. A click runs Handler only
// while the page is not refreshing.
TksCheckEdit *TfrmBarOptions::AddCheckBox(
    QWidget *Panel, const QString &Caption, void (TfrmBarOptions::*Handler)())
{
    auto *box = new TksCheckEdit(Panel);
    box->SetStyleController(StyleController);
    box->SetCaption(Caption);
    box->SetColor(QColorToColor(PanelColor));
    box->OnClick = [this, Handler](QObject *) {
        if (!Updating())
            (this->*Handler)();
    };
    return box;
}

void TfrmBarOptions::CreateControls()
{
    // One controller for all boxes, so StyleChanged restyles them all with a single call.
    StyleController = new TksCheckEditStyleController(this);
    StyleController->SetButtonStyle(btsSimple);

    auto *clientLayout = new QVBoxLayout(ClientArea());
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);

    // The dock the sample bars are moved onto; it sits above the scroll box and does not scroll.
    bdcSample = new TksBarDockControl(ClientArea());
    bdcSample->setObjectName("bdcSample");
    bdcSample->SetAlign(dalTop);
    clientLayout->addWidget(bdcSample);

    ScrollBox1 = new QScrollArea(ClientArea());
    ScrollBox1->setObjectName("ScrollBox1");
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setWidgetResizable(true);
    clientLayout->addWidget(ScrollBox1, 1);

    auto *content = new QWidget;
    content->setObjectName("ScrollBox1Content");
    Fill(content, ScrollBoxColor);
    // The content's minimum size keeps both panels and their shadows plus an 18-pixel margin: 348
    // + 310 + 9 + 18 = 685 wide and 34 + 441 + 6 + 18 = 499 high. A smaller client area shows
    // scroll bars.
    content->setMinimumSize(BarManagerPanelLeft + PanelWidth + ShadowOffset.x() + 18,
        PanelTop + ShadowSize.height() + ShadowOffset.y() + 18);
    ScrollBox1->setWidget(content);

    // Siblings created later paint on top, so the order shadow, frame, panel, caption stacks each
    // layer over the one before.
    auto makePanel = [&](int Left, const char *Name, const char *Caption, TksShape *&Shadow, TksShape *&Frame,
                         QWidget *&Panel, QLabel *&CaptionPanel) {
        const QString name = QString::fromLatin1(Name);
        Shadow = new TksShape(content);
        Shadow->setObjectName(QStringLiteral("shp%1Shadow").arg(name));
        Shadow->SetBrush(ShadowColor);
        Shadow->setGeometry(QRect(QPoint(Left, PanelTop) + ShadowOffset, ShadowSize));
        Frame = new TksShape(content);
        Frame->setObjectName(QStringLiteral("shp%1").arg(name));
        Frame->SetBrush(PanelColor);
        Frame->SetPen(FrameColor, FrameWidth);
        Frame->setGeometry(Left, PanelTop, PanelWidth, PanelHeight);
        Panel = new QWidget(content);
        Panel->setObjectName(QStringLiteral("pnl%1").arg(name));
        Fill(Panel, PanelColor);
        // The inset by FrameWidth on each side leaves the frame shape's pen showing around the
        // panel.
        Panel->setGeometry(Left + FrameWidth, PanelTop + FrameWidth, PanelWidth - 2 * FrameWidth,
            PanelHeight - 2 * FrameWidth);
        // The caption straddles the panel's top edge, centred on it.
        CaptionPanel = new QLabel(QString::fromLatin1(Caption), content);
        CaptionPanel->setObjectName(QStringLiteral("pnl%1Caption").arg(name));
        CaptionPanel->setAlignment(Qt::AlignCenter);
        CaptionPanel->setFrameShape(QFrame::Box);
        CaptionPanel->setLineWidth(1);
        QFont font = CaptionPanel->font();
        font.setBold(true);
        CaptionPanel->setFont(font);
        Fill(CaptionPanel, PanelColor);
        QPalette palette = CaptionPanel->palette();
        palette.setColor(QPalette::WindowText, CaptionColor);
        CaptionPanel->setPalette(palette);
        // The caption is centred horizontally and straddles the top edge. For the Bar panel it is
        // at x = 18 + (310 - 185) / 2 = 80 and y = 34 - 23 / 2 = 23, so it spans rows 23..45
        // across the edge at 34.
        CaptionPanel->setGeometry(
            QRect(QPoint(Left + (PanelWidth - CaptionSize.width()) / 2, PanelTop - CaptionSize.height() / 2),
                CaptionSize));
    };
    makePanel(BarPanelLeft, "Bar", "Bar Properties", shpBarShadow, shpBar, pnlBar, pnlBarCaption);
    makePanel(BarManagerPanelLeft, "BarManager", "Bar Manager Properties", shpBarManagerShadow, shpBarManager,
        pnlBarManager, pnlBarManagerCaption);
    // Raised so both captions lie above every panel and shape, whatever was created after them.
    pnlBarCaption->raise();
    pnlBarManagerCaption->raise();

    // A selector: its label and, right of it, the host panel of its dock control.
    auto selector
        = [this](QGridLayout *Grid, int Row, QWidget *Panel, const QString &Caption, const char *Name) {
              Grid->addWidget(new QLabel(Caption, Panel), Row, 0);
              auto *host = new QWidget(Panel);
              // Name + 3 skips the first three characters, so "bdcBarList" gives a host named
              // "pnlBarList". Every Name passed must be longer than three characters.
              host->setObjectName(QStringLiteral("pnl%1").arg(QLatin1String(Name + 3)));
              auto *hostLayout = new QVBoxLayout(host);
              hostLayout->setContentsMargins(0, 0, 0, 0);
              auto *dock = new TksBarDockControl(host);
              dock->setObjectName(QString::fromLatin1(Name));
              dock->SetAlign(dalTop);
              dock->SetBarManager(FBarManager);
              dock->SetAllowDocking(false);
              hostLayout->addWidget(dock);
              Grid->addWidget(host, Row, 1);
              return dock;
          };
    auto section = [](QGridLayout *Grid, int Row, QWidget *Panel, const QString &Caption) {
        Grid->addWidget(SectionLabel(Panel, Caption), Row, 0, 1, 2);
        // Heading rows get extra height to set each section apart from the rows above it.
        Grid->setRowMinimumHeight(Row, 26);
    };
    auto box = [](QGridLayout *Grid, int Row, TksCheckEdit *Box) { Grid->addWidget(Box, Row, 0, 1, 2); };

    auto *bar = new QGridLayout(pnlBar);
    bar->setContentsMargins(16, 20, 16, 12);
    bar->setHorizontalSpacing(8);
    bar->setVerticalSpacing(3);
    // Column 0 holds labels at least 80 wide; column 1 stretches so the selector docks take the
    // rest of the width. The row stretch after the last row pushes all rows to the top.
    bar->setColumnMinimumWidth(0, 80);
    bar->setColumnStretch(1, 1);
    int row = 0;
    bdcBarList = selector(bar, row++, pnlBar, "ToolBar:", "bdcBarList");
    section(bar, row++, pnlBar, "Appearance");
    bdcBarFont = selector(bar, row++, pnlBar, "Font:", "bdcBarFont");
    bdcBarBorderStyle = selector(bar, row++, pnlBar, "Border Style:", "bdcBarBorderStyle");
    section(bar, row++, pnlBar, "Customization");
    box(bar, row++,
        chbxAllowCustomizingBar
        = AddCheckBox(pnlBar, "Allow Customizing", &TfrmBarOptions::chbxAllowCustomizingBarClick));
    box(bar, row++,
        chbxAllowResetBar = AddCheckBox(pnlBar, "Allow Reset", &TfrmBarOptions::chbxAllowResetBarClick));
    box(bar, row++,
        chbxAllowQuickCustomizingBar
        = AddCheckBox(pnlBar, "Allow Quick Customizing", &TfrmBarOptions::chbxAllowQuickCustomizingBarClick));
    section(bar, row++, pnlBar, "Behavior");
    box(bar, row++,
        chbxAllowClose = AddCheckBox(pnlBar, "Allow Close", &TfrmBarOptions::chbxAllowCloseClick));
    box(bar, row++,
        chbxMultiLineBar = AddCheckBox(pnlBar, "MultiLine", &TfrmBarOptions::chbxMultiLineBarClick));
    box(bar, row++,
        chbxUseRecentItems
        = AddCheckBox(pnlBar, "Use Recent Items", &TfrmBarOptions::chbxUseRecentItemsClick));
    box(bar, row++,
        chbxUseRestSpace
        = AddCheckBox(pnlBar, "Use Remaining Space", &TfrmBarOptions::chbxUseRestSpaceClick));
    box(bar, row++, chbxWholeRow = AddCheckBox(pnlBar, "Whole Row", &TfrmBarOptions::chbxWholeRowClick));
    bar->setRowStretch(row, 1);

    auto *man = new QGridLayout(pnlBarManager);
    man->setContentsMargins(16, 20, 16, 12);
    man->setHorizontalSpacing(8);
    man->setVerticalSpacing(3);
    man->setColumnMinimumWidth(0, 80);
    man->setColumnStretch(1, 1);
    row = 0;
    section(man, row++, pnlBarManager, "Appearance");
    bdcBarManFont = selector(man, row++, pnlBarManager, "Font:", "bdcBarManFont");
    bdcBarManColor = selector(man, row++, pnlBarManager, "Color:", "bdcBarManColor");
    box(man, row++,
        chbxStretchGlyphs
        = AddCheckBox(pnlBarManager, "Stretch Glyphs", &TfrmBarOptions::chbxStretchGlyphsClick));
    box(man, row++,
        chbxSunkenBorder
        = AddCheckBox(pnlBarManager, "Sunken Border", &TfrmBarOptions::chbxSunkenBorderClick));
    section(man, row++, pnlBarManager, "Behavior");
    box(man, row++,
        chbxAllowReset = AddCheckBox(pnlBarManager, "Allow Reset", &TfrmBarOptions::chbxAllowResetClick));
    box(man, row++,
        chbxCanCustomize
        = AddCheckBox(pnlBarManager, "Can Customize", &TfrmBarOptions::chbxCanCustomizeClick));
    box(man, row++,
        chbxMenusShowRecentItemsFirst = AddCheckBox(pnlBarManager, "Menus Show Recent Items First",
            &TfrmBarOptions::chbxMenusShowRecentItemsFirstClick));
    box(man, row++,
        chbxShowFullMenusAfterDelay = AddCheckBox(pnlBarManager, "Show Full Menus after a Short Delay",
            &TfrmBarOptions::chbxShowFullMenusAfterDelayClick));
    box(man, row++,
        chbxShowHelpButton = AddCheckBox(pnlBarManager, "Show Help Button in Customization Form",
            &TfrmBarOptions::chbxShowHelpButtonClick));
    bdcBarManMenuAnimation
        = selector(man, row++, pnlBarManager, "Menu Animations:", "bdcBarManMenuAnimation");
    bdcBarManBarStyle = selector(man, row++, pnlBarManager, "Bar Style:", "bdcBarManBarStyle");
    man->setRowStretch(row, 1);

    // Each box gets its member's name as its object name, the same scheme used for the panels and
    // docks.
    const struct
    {
        TksCheckEdit *Box;
        const char *Name;
    } names[] = {{chbxAllowCustomizingBar, "chbxAllowCustomizingBar"},
        {chbxAllowResetBar, "chbxAllowResetBar"},
        {chbxAllowQuickCustomizingBar, "chbxAllowQuickCustomizingBar"}, {chbxAllowClose, "chbxAllowClose"},
        {chbxMultiLineBar, "chbxMultiLineBar"}, {chbxUseRecentItems, "chbxUseRecentItems"},
        {chbxUseRestSpace, "chbxUseRestSpace"}, {chbxWholeRow, "chbxWholeRow"},
        {chbxStretchGlyphs, "chbxStretchGlyphs"}, {chbxSunkenBorder, "chbxSunkenBorder"},
        {chbxAllowReset, "chbxAllowReset"}, {chbxCanCustomize, "chbxCanCustomize"},
        {chbxMenusShowRecentItemsFirst, "chbxMenusShowRecentItemsFirst"},
        {chbxShowFullMenusAfterDelay, "chbxShowFullMenusAfterDelay"},
        {chbxShowHelpButton, "chbxShowHelpButton"}};
    for (const auto &n : names)
        n.Box->setObjectName(QString::fromLatin1(n.Name));
}

void TfrmBarOptions::DockSampleBars()
{
    bdcSample->SetBarManager(FBarManager);
    // A name the manager does not know is skipped, so zero, one or two sample bars may end up on
    // the dock.
    for (const char *name : {"Sample Bar1", "Sample Bar2"}) {
        TksBar *bar = FBarManager->BarByName(QString::fromLatin1(name));
        if (!bar)
            continue;
        bar->SetDockControl(bdcSample);
        bar->SetDockedLeft(0);
        bar->SetHidden(false);
        bar->SetVisible(true);
    }
}

void TfrmBarOptions::CreateSelectorBar(TksBarDockControl *Dock, TksBarCustomCombo *Item)
{
    // Each selector is a bar of its own in the manager's collection, holding only Item aligned to
    // fill it. With the dock "bdcBarFont", the bar is named and captioned "bdcBarFontBar".
    TksBar *bar = FBarManager->Bars()->Add();
    bar->SetName(QStringLiteral("%1Bar").arg(Dock->objectName()));
    bar->SetCaption(bar->Name());
    Item->SetAlign(iaClient);
    bar->ItemLinks()->Add()->SetItem(Item);
    bar->SetAllowCustomizing(false);
    bar->SetAllowQuickCustomizing(false);
    // The bar is kept out of the toolbar lists, but it is docked and shown on its own dock.
    bar->SetHidden(true);
    bar->SetBorderStyle(bbsNone);
    bar->SetDockControl(Dock);
    bar->SetWholeRow(true);
    bar->SetVisible(true);
    // Recorded so the destructor can delete the bar.
    FSelectorBars.append(bar);
}

void TfrmBarOptions::CreateSelectors()
{
    // Every combo item is parented to the manager's owner form, not to the page.
    QWidget *form = FBarManager->OwnerForm();
    auto combo = [form](const char *Name, const QStringList &Items) {
        auto *item = new TksBarCombo(form);
        item->SetName(QString::fromLatin1(Name));
        item->SetShowEditor(false);
        item->SetItems(Items);
        return item;
    };
    auto fontCombo = [form](const char *Name) {
        auto *item = new TksBarFontNameCombo(form);
        item->SetName(QString::fromLatin1(Name));
        return item;
    };

    cbBarList = combo("biOptionsBarList", {});
    CreateSelectorBar(bdcBarList, cbBarList);
    // Not checked against Updating(): ShowBarProperties raises FUpdating itself, so a re-read here
    // writes nothing back.
    cbBarList->OnChange = [this](QObject *) { ShowBarProperties(); };

    cbBarFont = fontCombo("biOptionsBarFont");
    CreateSelectorBar(bdcBarFont, cbBarFont);
    cbBarFont->OnChange = [this](QObject *) {
        TksBar *bar = SelectedBar();
        if (Updating() || !bar || cbBarFont->ItemIndex() < 0)
            return;
        // A bar without a font of its own starts from the manager's font, so only the family
        // changes. With a manager font of family A at 9 pt bold, choosing B gives the bar family B
        // at 9 pt bold.
        QFont font = bar->UseOwnFont() ? bar->Font() : FBarManager->Font();
        font.setFamily(cbBarFont->Text());
        bar->SetFont(font);
    };

    cbBarBorderStyle = combo("biOptionsBarBorderStyle", Names(BorderStyleNames));
    CreateSelectorBar(bdcBarBorderStyle, cbBarBorderStyle);
    cbBarBorderStyle->OnChange = [this](QObject *) {
        TksBar *bar = SelectedBar();
        // ItemIndex is cast to the border style enum; -1, meaning no entry chosen, is ignored.
        if (!Updating() && bar && cbBarBorderStyle->ItemIndex() >= 0)
            bar->SetBorderStyle(TksBarBorderStyle(cbBarBorderStyle->ItemIndex()));
    };

    cbBarManFont = fontCombo("biOptionsBarManFont");
    CreateSelectorBar(bdcBarManFont, cbBarManFont);
    cbBarManFont->OnChange = [this](QObject *) {
        if (Updating() || cbBarManFont->ItemIndex() < 0)
            return;
        QFont font = FBarManager->Font();
        font.setFamily(cbBarManFont->Text());
        FBarManager->SetFont(font);
    };

    cbBarManColor = new TksBarColorCombo(form);
    cbBarManColor->SetName("biOptionsBarManColor");
    cbBarManColor->SetShowEditor(false);
    CreateSelectorBar(bdcBarManColor, cbBarManColor);
    cbBarManColor->OnChange = [this](QObject *) {
        // The colour combo is read by its Color, not by an index.
        if (!Updating())
            FBarManager->SetDockColor(cbBarManColor->Color());
    };

    cbBarManMenuAnimation = combo("biOptionsMenuAnimation", Names(MenuAnimationNames));
    CreateSelectorBar(bdcBarManMenuAnimation, cbBarManMenuAnimation);
    cbBarManMenuAnimation->OnChange = [this](QObject *) {
        if (!Updating() && cbBarManMenuAnimation->ItemIndex() >= 0)
            FBarManager->SetMenuAnimations(TksBarMenuAnimations(cbBarManMenuAnimation->ItemIndex()));
    };

    cbBarManBarStyle = combo("biOptionsBarStyle", Names(BarStyleNames));
    CreateSelectorBar(bdcBarManBarStyle, cbBarManBarStyle);
    cbBarManBarStyle->OnChange = [this](QObject *) {
        // The index goes to the global style manager, not to FBarManager.
        if (!Updating() && cbBarManBarStyle->ItemIndex() >= 0)
            gdStyleManager()->SetStyle(cbBarManBarStyle->ItemIndex());
    };
}

void TfrmBarOptions::FillBarList()
{
    // Only bars docked on bdcSample are listed, in the manager's order. Entry i of the combo is
    // FListedBars[i], and SelectedBar relies on that match.
    FListedBars.clear();
    QStringList captions;
    for (int i = 0; i < FBarManager->Bars()->Count(); ++i) {
        TksBar *bar = FBarManager->Bars()->Items(i);
        if (bar->DockControl() == bdcSample) {
            FListedBars.append(bar);
            captions << bar->Caption();
        }
    }
    // The first bar is chosen under FUpdating, so its OnChange cannot write back to any bar.
    ++FUpdating;
    cbBarList->SetItems(captions);
    cbBarList->SetItemIndex(captions.isEmpty() ? -1 : 0);
    --FUpdating;
}

TksBar *TfrmBarOptions::SelectedBar() const
{
    if (!cbBarList)
        return nullptr;
    // QList::value returns null for any index out of range, -1 included. A bar that has been
    // deleted also reads as null through its QPointer.
    return FListedBars.value(cbBarList->ItemIndex()).data();
}

QList<TksBar *> TfrmBarOptions::ListedBars() const
{
    QList<TksBar *> bars;
    // Bars deleted since the list was filled are skipped.
    for (const QPointer<TksBar> &bar : FListedBars)
        if (bar)
            bars << bar;
    return bars;
}

void TfrmBarOptions::ShowBarProperties()
{
    TksBar *bar = SelectedBar();
    ++FUpdating;
    for (TksCheckEdit *box : {chbxAllowCustomizingBar, chbxAllowResetBar, chbxAllowQuickCustomizingBar,
             chbxAllowClose, chbxMultiLineBar, chbxUseRecentItems, chbxUseRestSpace, chbxWholeRow})
        box->setEnabled(bar != nullptr);
    if (bar) {
        // A bar that never had a font of its own shows in the manager's.
        const QFont font = bar->UseOwnFont() || !FBarManager ? bar->Font() : FBarManager->Font();
        // A family the combo does not list gives index -1.
        cbBarFont->SetItemIndex(IndexOf(cbBarFont, font.family()));
        // Relies on BorderStyleNames following the enum's order.
        cbBarBorderStyle->SetItemIndex(int(bar->BorderStyle()));
        chbxAllowCustomizingBar->SetChecked(bar->AllowCustomizing());
        chbxAllowResetBar->SetChecked(bar->AllowReset());
        chbxAllowQuickCustomizingBar->SetChecked(bar->AllowQuickCustomizing());
        chbxAllowClose->SetChecked(bar->AllowClose());
        chbxMultiLineBar->SetChecked(bar->MultiLine());
        chbxUseRecentItems->SetChecked(bar->UseRecentItems());
        chbxUseRestSpace->SetChecked(bar->UseRestSpace());
        chbxWholeRow->SetChecked(bar->WholeRow());
    }
    // The font and border combos are disabled along with the boxes when no bar is chosen. They are
    // null on a page built without a manager.
    for (TksBarCustomCombo *combo : {static_cast<TksBarCustomCombo *>(cbBarFont.data()),
             static_cast<TksBarCustomCombo *>(cbBarBorderStyle.data())})
        if (combo)
            combo->SetEnabled(bar != nullptr);
    --FUpdating;
}

void TfrmBarOptions::ShowBarManagerProperties()
{
    TksBarManager *m = FBarManager;
    ++FUpdating;
    for (TksCheckEdit *box : {chbxStretchGlyphs, chbxSunkenBorder, chbxAllowReset, chbxCanCustomize,
             chbxMenusShowRecentItemsFirst, chbxShowFullMenusAfterDelay, chbxShowHelpButton})
        box->setEnabled(m != nullptr);
    if (m) {
        chbxCanCustomize->SetChecked(m->CanCustomize());
        chbxAllowReset->SetChecked(m->AllowReset());
        chbxMenusShowRecentItemsFirst->SetChecked(m->MenusShowRecentItemsFirst());
        chbxShowFullMenusAfterDelay->SetChecked(m->ShowFullMenusAfterDelay());
        chbxShowHelpButton->SetChecked(m->ShowHelpButton());
        chbxSunkenBorder->SetChecked(m->SunkenBorder());
        chbxStretchGlyphs->SetChecked(m->StretchGlyphs());
        cbBarManColor->SetColor(m->DockColor());
        cbBarManFont->SetItemIndex(IndexOf(cbBarManFont, m->Font().family()));
        cbBarManMenuAnimation->SetItemIndex(int(m->MenuAnimations()));
        // The combo shows the global style, not a setting of FBarManager.
        cbBarManBarStyle->SetItemIndex(gdStyleManager()->Style());
    }
    --FUpdating;
}

// Updates the combo without writing back, then restyles every check box through the shared
// controller.
void TfrmBarOptions::StyleChanged(int Style)
{
    if (!cbBarManBarStyle)
        return;
    ++FUpdating;
    cbBarManBarStyle->SetItemIndex(Style);
    --FUpdating;
    static const TksEditButtonViewStyle buttonStyles[] = {bts3D, btsFlat, btsSimple};
    // Style indexes buttonStyles directly; a style outside gdsStandard..gdsFlat leaves the button
    // style unchanged.
    if (Style >= gdsStandard && Style <= gdsFlat)
        StyleController->SetButtonStyle(buttonStyles[Style]);
}

void TfrmBarOptions::SetFrameVisible(bool Value)
{
    TksFrame::SetFrameVisible(Value);
    // When the page is hidden, its sample bars are taken out of the toolbar lists. When it is
    // shown, every value is re-read, since options may have changed while it was away.
    if (!Value) {
        for (const QPointer<TksBar> &bar : std::as_const(FListedBars))
            if (bar)
                bar->SetHidden(true);
        return;
    }
    ShowBarProperties();
    ShowBarManagerProperties();
}

// [SECTION] Handlers

void TfrmBarOptions::chbxCanCustomizeClick()
{
    // Each manager handler writes its box's new state into the manager. The null check covers a
    // page built without one.
    if (FBarManager)
        FBarManager->SetCanCustomize(chbxCanCustomize->Checked());
}

void TfrmBarOptions::chbxAllowResetClick()
{
    if (FBarManager)
        FBarManager->SetAllowReset(chbxAllowReset->Checked());
}

void TfrmBarOptions::chbxMenusShowRecentItemsFirstClick()
{
    if (FBarManager)
        FBarManager->SetMenusShowRecentItemsFirst(chbxMenusShowRecentItemsFirst->Checked());
}

void TfrmBarOptions::chbxShowFullMenusAfterDelayClick()
{
    if (FBarManager)
        FBarManager->SetShowFullMenusAfterDelay(chbxShowFullMenusAfterDelay->Checked());
}

void TfrmBarOptions::chbxShowHelpButtonClick()
{
    if (FBarManager)
        FBarManager->SetShowHelpButton(chbxShowHelpButton->Checked());
}

void TfrmBarOptions::chbxSunkenBorderClick()
{
    if (FBarManager)
        FBarManager->SetSunkenBorder(chbxSunkenBorder->Checked());
}

void TfrmBarOptions::chbxStretchGlyphsClick()
{
    if (FBarManager)
        FBarManager->SetStretchGlyphs(chbxStretchGlyphs->Checked());
}

void TfrmBarOptions::chbxAllowCustomizingBarClick()
{
    // Each bar handler writes to the bar chosen in the ToolBar selector, and does nothing when the
    // list is empty or that bar is gone.
    if (TksBar *bar = SelectedBar())
        bar->SetAllowCustomizing(chbxAllowCustomizingBar->Checked());
}

void TfrmBarOptions::chbxAllowQuickCustomizingBarClick()
{
    if (TksBar *bar = SelectedBar())
        bar->SetAllowQuickCustomizing(chbxAllowQuickCustomizingBar->Checked());
}

void TfrmBarOptions::chbxAllowResetBarClick()
{
    if (TksBar *bar = SelectedBar())
        bar->SetAllowReset(chbxAllowResetBar->Checked());
}

void TfrmBarOptions::chbxMultiLineBarClick()
{
    if (TksBar *bar = SelectedBar())
        bar->SetMultiLine(chbxMultiLineBar->Checked());
}

void TfrmBarOptions::chbxAllowCloseClick()
{
    if (TksBar *bar = SelectedBar())
        bar->SetAllowClose(chbxAllowClose->Checked());
}

void TfrmBarOptions::chbxWholeRowClick()
{
    if (TksBar *bar = SelectedBar())
        bar->SetWholeRow(chbxWholeRow->Checked());
}

void TfrmBarOptions::chbxUseRestSpaceClick()
{
    if (TksBar *bar = SelectedBar())
        bar->SetUseRestSpace(chbxUseRestSpace->Checked());
}

void TfrmBarOptions::chbxUseRecentItemsClick()
{
    if (TksBar *bar = SelectedBar())
        bar->SetUseRecentItems(chbxUseRecentItems->Checked());
}

void RegisterBarPropertiesPage()
{
    // Registers the page class under IDBarOptions in the sbgFeatures group.
    RegisterFrameOnce(
        IDBarOptions, &TfrmBarOptions::staticMetaObject, "Tavrelin and Quorrel", 1, sbgFeatures);
}
