// Scenes of the bar manager, one per look: bars docked on all four sides in several rows, a
// vertical bar with turned captions, a wrapped multi-line bar, a cut bar with its mark, a
// floating bar with caption and close button, and buttons in each of their states.

#include "bars/model/ksBar.h"
#include "bars/model/ksBarImages.h"
#include "bars/presentation/ksBarControl.h"
#include "bars/presentation/ksBarDock.h"
#include "bars/presentation/ksBarQuickControl.h"
#include "platform/Fonts.h"
#include "platform/ImageList.h"
#include "tools/snapshot/BarScene.h"
#include "tools/snapshot/Scene.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>

namespace {

// Holds the form and bar manager for one scene. The manager is created with the form as its
// parent, and the form is destroyed by the unique_ptr when the scene returns.
struct SceneForm
{
    explicit SceneForm(TksBarManagerStyle Style)
    {
        form = std::make_unique<QWidget>();
        form->resize(640, 440);
        manager = InstallSceneBarManager(form.get(), Style);
    }
    TksBarButton *Button(const QString &Caption, int Image, TksBarPaintStyle Paint = psStandard)
    {
        auto *b = new TksBarButton(form.get());
        // Names run b1, b2, ... from the per-form counter, so each button in a scene gets a
        // distinct name.
        b->SetName(QStringLiteral("b%1").arg(++count));
        b->SetCaption(Caption);
        b->SetImageIndex(Image);
        b->SetPaintStyle(Paint);
        return b;
    }
    // Groups lists link indices that begin a group; {3, 6} starts groups at the fourth and seventh
    // items.
    TksBar *Bar(const QString &Caption, TksBarDockingStyle Side, int Row, QList<TksBarItem *> Items,
        QList<int> Groups = {})
    {
        TksBar *bar = manager->Bars()->Add();
        bar->SetName(Caption);
        bar->SetCaption(Caption);
        bar->SetRow(Row);
        // Bars on row 0 share that row, and a bar on any later row is set to be alone on its row.
        bar->SetOneOnRow(Row > 0);
        for (int i = 0; i < Items.size(); ++i) {
            TksBarItemLink *link = bar->ItemLinks()->Add();
            link->SetItem(Items.at(i));
            link->SetBeginGroup(Groups.contains(i));
        }
        bar->SetDockingStyle(Side);
        return bar;
    }
    static TksBarControl *Control(TksBar *Bar) { return dynamic_cast<TksBarControl *>(Bar->Control()); }
    static TksBarItemControl *ItemControl(TksBar *Bar, int Index)
    {
        return static_cast<TksBarItemControl *>(Bar->ItemLinks()->Items(Index)->Control());
    }
    std::unique_ptr<QWidget> form;
    TksBarManager *manager;
    int count = 0;
};

// Builds every bar in the given look, shows and settles the form, puts two standard buttons into
// hot and pressed states, and grabs the form. The floating bar lives in its own window, so it is
// painted over the grab afterwards.
QImage BarsScene(TksBarManagerStyle Style)
{
    SceneForm s(Style);
    // Standard: one button of each state: normal, hot, pressed, down (checked), disabled.
    TksBarButton *bold = s.Button("Bold", 63);
    bold->SetButtonStyle(bsChecked);
    bold->SetDown(true);
    TksBarButton *save = s.Button("Save", 66);
    save->SetEnabled(false);
    TksBarButton *print = s.Button("Print", 67);
    print->SetButtonStyle(bsDropDown);
    TksBar *standard = s.Bar("Standard", dsTop, 0,
        {s.Button("New", 54), s.Button("Open", 55), save, s.Button("Cut", 48), s.Button("Copy", 47),
            s.Button("Paste", 56), bold, print},
        {3, 6});
    TksBar *format = s.Bar("Format", dsTop, 0,
        {s.Button("Italic", 53), s.Button("Underline", 62), s.Button("Left", 4), s.Button("Center", 6)}, {2});
    // A bar too long for its row: cut, with the rest behind its mark.
    QList<TksBarItem *> many;
    // Thirty buttons on one row exceed the 640-pixel form, so this bar is the one that gets cut.
    for (int i : {24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 43, 45, 46, 50, 52, 53, 54, 55,
             56, 62, 63, 64, 65, 66, 67})
        many.append(s.Button(QStringLiteral("Command %1").arg(i), i));
    TksBar *cut = s.Bar("Navigator", dsTop, 1, many, {4, 9});
    cut->SetUseRecentItems(false);
    // Captions and a wrapped second line.
    TksBar *wrapped = s.Bar("Wrapped", dsTop, 2,
        {s.Button("&New", 54, psCaptionGlyph), s.Button("&Open...", 55, psCaptionGlyph),
            s.Button("Save &As", 66, psCaption), s.Button("&Find", 50, psCaptionGlyph),
            s.Button("&Replace", 50, psCaption), s.Button("Print Pre&view", 43, psCaptionGlyph),
            s.Button("&Print", 67, psCaptionGlyph), s.Button("Page Set&up", 43, psCaption),
            s.Button("&Bullets", 46, psCaptionGlyph), s.Button("Fon&t", 64, psCaptionGlyph),
            s.Button("&Undo", 45, psCaptionGlyph)},
        {2, 5, 8});
    wrapped->SetMultiLine(true);
    wrapped->SetWholeRow(true);
    // Vertical bars: glyphs on the left, turned captions on the right.
    s.Bar("Left", dsLeft, 0,
        {s.Button("First", 24), s.Button("Prior", 25), s.Button("Next", 26), s.Button("Last", 27)}, {2});
    s.Bar("Tools", dsLeft, 1, {s.Button("Sum", 34), s.Button("Count", 37)});
    TksBar *right = s.Bar("Right", dsRight, 0,
        {s.Button("Grouping", 10, psCaptionGlyph), s.Button("Auto Width", 14, psCaptionGlyph),
            s.Button("Undo", 45)});
    right->SetRotateWhenVertical(true);
    // A status bar without border at the bottom, and a toolbar in a second bottom row.
    auto *edit = new TksBarEdit(s.form.get());
    edit->SetName("edit");
    edit->SetCaption("Find:");
    edit->SetShowCaption(true);
    edit->SetText("Type something here");
    edit->SetWidth(130);
    auto *combo = new TksBarCombo(s.form.get());
    combo->SetName("combo");
    combo->SetItems({"Standard", "Enhanced", "Flat"});
    // The combo's selection is the style's enum value, so the list entries must follow the enum's
    // order.
    combo->SetItemIndex(int(Style));
    combo->SetWidth(90);
    TksBar *status = s.Bar("Status Bar", dsBottom, 1, {edit, combo, s.Button("Refresh", 33)}, {2});
    status->SetBorderStyle(bbsNone);
    status->SetShowMark(false);
    s.Bar("Bottom", dsBottom, 2, {s.Button("Insert", 28), s.Button("Delete", 29), s.Button("Post", 31)});
    // A floating bar with its caption and close button.
    TksBar *floating = s.Bar("Floating", dsNone, 0,
        {s.Button("Min", 35), s.Button("Max", 36), s.Button("Avg", 38), s.Button("Sort", 1),
            s.Button("Group", 3)},
        {3});
    floating->SetFloatLeft(260);
    floating->SetFloatTop(200);
    floating->SetFloatClientWidth(90);

    s.form->show();
    // Bars are made visible only once the form is shown; the check on Bars() skips the loop if the
    // manager has no bar list.
    for (int i = 0; s.manager->Bars() && i < s.manager->Bars()->Count(); ++i)
        s.manager->Bars()->Items(i)->SetVisible(true);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    // States: Cut hot, Copy pressed.
    if (TksBarControl *c = SceneForm::Control(standard)) {
        // In the standard bar's order (New, Open, Save, Cut, Copy, ...), index 3 is Cut and index
        // 4 is Copy.
        c->SetSelectedItemControl(SceneForm::ItemControl(standard, 3));
        SceneForm::ItemControl(standard, 4)->SetPressed(true);
    }
    // format is kept only so that its bar exists; this silences the unused-variable warning.
    Q_UNUSED(format);
    QImage image = GrabWidget(s.form.get());
    if (TksBarControl *c = SceneForm::Control(floating); c && c->FloatingWindow()) {
        QWidget *window = c->FloatingWindow();
        const QImage picture = window->grab().toImage();
        QPainter p(&image);
        // The floating window's position is taken relative to the form's top-left, so it lands
        // where it stands over the form.
        p.drawImage(window->geometry().topLeft() - s.form->geometry().topLeft(), picture);
    }
    return image;
}

} // namespace

CORVANE_SCENE(
    barsStandard, "bars-standard", "Bars on all sides, wrapped, cut and floating, in the standard look")
{
    return BarsScene(bmsStandard);
}

CORVANE_SCENE(
    barsEnhanced, "bars-enhanced", "Bars on all sides, wrapped, cut and floating, in the enhanced look")
{
    return BarsScene(bmsEnhanced);
}

CORVANE_SCENE(barsFlat, "bars-flat", "Bars on all sides, wrapped, cut and floating, in the flat look")
{
    return BarsScene(bmsFlat);
}

CORVANE_SCENE(barsMarkDropped, "bars-mark-dropped",
    "A cut toolbar with its quick bar dropped from the mark, in the enhanced and flat looks")
{
    // Two 220-pixel bands stack in the 300x440 picture: the enhanced look on top, the flat look
    // below.
    QImage image(300, 440, QImage::Format_RGB32);
    QPainter out(&image);
    int top = 0;
    for (TksBarManagerStyle style : {bmsEnhanced, bmsFlat}) {
        SceneForm s(style);
        s.form->resize(300, 220);
        QList<TksBarItem *> items;
        const QList<QPair<const char *, int>> buttons {{"New", 54}, {"Open", 55}, {"Save", 66}, {"Cut", 48},
            {"Copy", 47}, {"Paste", 56}, {"Print", 67}, {"Bold", 63}, {"Min", 35}, {"Max", 36},
            {"Average", 38}, {"Sort", 1}, {"Group", 3}, {"Insert", 28}, {"Delete", 29}, {"Post", 31}};
        // Inside this loop, the binding named image hides the outer QImage of the same name.
        for (const auto &[caption, image] : buttons)
            items.append(s.Button(caption, image));
        TksBar *bar = s.Bar("Standard", dsTop, 0, items, {3, 6, 8, 13});
        bar->SetUseRecentItems(false);
        s.form->show();
        bar->SetVisible(true);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        TksBarControl *c = SceneForm::Control(bar);
        if (c)
            c->SetMarkState(2);
        QImage picture = GrabWidget(s.form.get());
        // If a quick bar is open, it is painted over the form. Close() is called either way, so
        // the next look starts without one.
        if (TksBarQuickControl *quick = TksBarQuickControl::Current()) {
            QPainter p(&picture);
            p.drawImage(quick->geometry().topLeft() - s.form->geometry().topLeft(), quick->grab().toImage());
        }
        TksBarQuickControl::Close();
        out.drawImage(0, top, picture);
        // Each band is as high as the 220-pixel form it shows.
        top += 220;
    }
    return image;
}

CORVANE_SCENE(barsMdiButtons, "bars-mdi-buttons",
    "A main menu bar with the minimize, restore and close buttons of a maximized MDI child, enhanced and "
    "flat")
{
    // Two 180-pixel bands, one per look, fill the 480x360 picture.
    QImage image(480, 360, QImage::Format_RGB32);
    QPainter out(&image);
    int top = 0;
    for (TksBarManagerStyle style : {bmsEnhanced, bmsFlat}) {
        QMainWindow main;
        main.resize(480, 180);
        auto *area = new QMdiArea;
        main.setCentralWidget(area);
        TksBarManager *manager = InstallSceneBarManager(&main, style);
        // The top dock control becomes the window's menu widget, so the main menu bar sits above
        // the MDI area.
        main.setMenuWidget(manager->Bars()->DockControls(dsTop));
        TksBar *bar = manager->Bars()->Add();
        bar->SetName(QStringLiteral("MainMenu"));
        bar->SetCaption(QStringLiteral("Main Menu"));
        bar->SetIsMainMenu(true);
        bar->SetWholeRow(true);
        int n = 0;
        for (const char *caption : {"&File", "&Edit", "&View", "&Window", "&Help"}) {
            auto *sub = new TksBarSubItem(&main);
            sub->SetName(QStringLiteral("Menu%1").arg(++n));
            sub->SetCaption(QString::fromLatin1(caption));
            bar->ItemLinks()->Add()->SetItem(sub);
        }
        bar->SetDockingStyle(dsTop);
        main.show();
        bar->SetVisible(true);
        auto *document = new QWidget;
        document->setAutoFillBackground(true);
        // The child is added, shown and made active before it is maximized.
        QMdiSubWindow *child = area->addSubWindow(document);
        child->setWindowTitle(QStringLiteral("Document1"));
        child->show();
        area->setActiveSubWindow(child);
        child->showMaximized();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        // Each window and its manager are destroyed at the end of the iteration, so the next look
        // builds its own.
        out.drawImage(0, top, GrabWidget(&main));
        top += 180;
    }
    return image;
}
