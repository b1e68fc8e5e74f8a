// Customizing mode on the bars: where a drop goes, clicks that select instead of running,
// dragging links and commands (move, copy, remove, into a menu, a separator by a small drag,
// Esc), the customizing popup of a link and the keys of an in-place editor.

#include "ScreenForm.h"

#include "bars/presentation/ksBarCustomizing.h"
#include "bars/presentation/ksBarPainter.h"
#include "bars/presentation/ksBarQuickCust.h"
#include "bars/presentation/ksBarSubMenu.h"
#include "platform/Application.h"

#include <QLineEdit>
#include <QtTest>

using namespace ksBarCustomizing;

namespace {

// A docked toolbar "Tools" of five buttons, a main menu with a "&File" menu of three, while
// customizing. The customizing form is moved away from the bars.
struct Customizing : ScreenForm
{
    // Builds the main menu before the toolbar, so the menu is the first bar of the manager; the
    // toolbar is placed in row 1 of the same top dock, below the menu.
    Customizing()
    {
        main = manager->Bars()->Add();
        main->SetCaption(QStringLiteral("Main Menu"));
        main->SetIsMainMenu(true);
        file = new TksBarSubItem(form.get());
        file->SetName(QStringLiteral("File"));
        file->SetCaption(QStringLiteral("&File"));
        // Category 0 matters while customizing: an item with a category reads enabled then, as
        // disabledCommandsNeverRun checks.
        file->SetCategory(0);
        main->ItemLinks()->Add()->SetItem(file);
        for (const char *name : {"FileNew", "FileOpen", "FileSave"})
            file->ItemLinks()->Add()->SetItem(Button(QString::fromLatin1(name)));
        main->SetDockingStyle(dsTop);
        main->SetVisible(true);
        tools = manager->Bars()->Add();
        tools->SetCaption(QStringLiteral("Tools"));
        for (int i = 0; i < 5; ++i)
            tools->ItemLinks()->Add()->SetItem(Button(QStringLiteral("Tool%1").arg(i)));
        // Row 1 puts "Tools" under the main menu in the top dock, so both bars share one parent
        // widget, as dropRepaintsOnlyTheBarItChanged checks.
        tools->SetRow(1);
        tools->SetDockingStyle(dsTop);
        tools->SetVisible(true);
        // The bars are laid out before customizing starts, so every link has its ItemRect when the
        // mode begins.
        Settle();
        manager->SetCustomizing(true);
        if (QWidget *customizing = manager->CustomizingForm())
            customizing->move(form->geometry().bottomRight() + QPoint(50, 50));
        // A second settle lets the customizing form and its move take effect before a test points
        // at anything.
        Settle();
    }
    ~Customizing()
    {
        // TksBarCustomizing is reached through Instance(), so its state outlives this fixture; a
        // drag left running by a failed check is cancelled here so it cannot reach the next test.
        TksBarCustomizing::Instance().CancelDrag();
        // Closes any open menu or customizing popup, which may still refer to this fixture's
        // links.
        TksMenuSystem::Instance().CloseAll();
        // A test may have destroyed the form, and the manager with it.
        if (form && manager->IsCustomizing())
            manager->SetCustomizing(false);
        // Settling runs the deferred work of ending the mode before the form and its items are
        // released.
        Settle();
    }
    // Each button records its name in clicked when it runs. Most tests check that clicked stays
    // empty, which shows that a click selected the link instead of running it.
    TksBarButton *Button(const QString &Name)
    {
        auto *b = new TksBarButton(form.get());
        b->SetName(Name);
        b->SetCaption(Name);
        b->SetImageIndex(0);
        b->SetCategory(0);
        b->OnClick = [this, Name](QObject *) { clicked.append(Name); };
        return b;
    }
    // The widget of the "Tools" bar, where Mouse events for its links are sent.
    TksBarControl *Tools() const { return Control(tools); }
    // ItemRect is in the coordinates of the link's bar control, so that control maps it to the
    // screen. The links' bar must be showing, and a menu must be open, or BarControl() has nothing
    // to return.
    QPoint GlobalOf(TksBarItemLink *Link, QPoint Offset = {}) const
    {
        auto *bar = dynamic_cast<QWidget *>(Link->Links()->BarControl());
        return bar->mapToGlobal(Link->ItemRect.center() + Offset);
    }
    // The item names of the links in their current order, used to compare the result of a move,
    // copy or removal.
    QStringList Names(TksBarItemLinks *Links) const
    {
        QStringList names;
        for (int i = 0; i < Links->Count(); ++i)
            names.append(Links->Items(i)->Item()->Name());
        return names;
    }
    // Opens the "&File" menu through the control of its link on the main menu. It returns the
    // menu's control, or null when no menu opened.
    TksBarSubMenuControl *OpenFile()
    {
        auto *c = static_cast<TksBarSubItemControl *>(main->ItemLinks()->Items(0)->Control());
        c->Open(false);
        Settle();
        return dynamic_cast<TksBarSubMenuControl *>(file->ItemLinks()->BarControl());
    }
    // An input event as the window system sends it, the left button held while it moves.
    static void Mouse(QWidget *W, QEvent::Type Type, const QPoint &Local,
        Qt::MouseButton Button = Qt::LeftButton, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        // On release no button is held. On a move the event's button is NoButton and the held
        // buttons are Button, so passing Qt::NoButton gives a plain hover.
        const Qt::MouseButtons held
            = Type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(Button);
        QMouseEvent e(Type, Local, W->mapToGlobal(Local), Type == QEvent::MouseMove ? Qt::NoButton : Button,
            held, Modifiers);
        // sendEvent delivers at once, so a test can check the selection or the drag state right
        // after the call.
        QApplication::sendEvent(W, &e);
    }
    // Set in the constructor and never reset; the links and items they reach belong to form.
    TksBar *main, *tools;
    TksBarSubItem *file;
    // Names of the buttons that ran, in order of running.
    QStringList clicked;
};

} // namespace

class tst_TksBarCustomizing : public QObject
{
    Q_OBJECT

private slots:
    // Test mode points QStandardPaths at test locations, so anything the bars save does not touch
    // the user's own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // blankNameIsRefused installs a handler that captures its locals by reference; clearing the
    // handler after each test keeps it from outliving them.
    void cleanup() { Application().SetMessageBoxHandler({}); }

    void dropPlace_data();
    void dropPlace();
    void clicksSelectInsteadOfRunning();
    void disabledCommandsNeverRun();
    void barsThatDoNotTakePart();
    void pressAndMoveDragsALink();
    void dragMovesCopiesAndRemoves_data();
    void dragMovesCopiesAndRemoves();
    void dropRepaintsOnlyTheBarItChanged();
    void cursorFollowsTargetAndCtrl();
    void smallDragOntoItselfSetsTheSeparator_data();
    void smallDragOntoItselfSetsTheSeparator();
    void commandDroppedOnABarOrIntoAMenu();
    void commandLetGoOutsideAddsNothing();
    void pointingAtASubItemOpensItsMenu();
    void escapeCancelsTheDrag();
    void aSubItemNeverGoesIntoItself();
    void customizingPopupEntries_data();
    void customizingPopupEntries();
    void customizingPopupActions();
    void blankNameIsRefused();
    void rightClickOnAnEditOpensThePopup();
    void tabMovesTheSelectionFromAnEditor();
    void leavingCustomizingLeavesBarsUsable();
    void cursorsAreDrawn();
};

// [SECTION] Drop places

void tst_TksBarCustomizing::dropPlace_data()
{
    // Each row lists link rectangles, the run direction of the bar and a pointer position, and
    // gives the drop place expected there.
    QTest::addColumn<QList<QRect>>("rects");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("after");
    // Horizontally the links cover x 10–29, 30–49 and 58–77, with a gap at 50–57 between the
    // second and third.
    const QList<QRect> line = {QRect(10, 2, 20, 20), QRect(30, 2, 20, 20), QRect(58, 2, 20, 20)};
    const QRect client(8, 2, 200, 20);
    Q_UNUSED(client);
    // x 34 lies in the link at 30–49, left of its middle at 40, so the drop goes before index 1.
    QTest::newRow("first half of a link: before it") << line << false << QPoint(34, 10) << true << 1 << false;
    QTest::newRow("second half: after it") << line << false << QPoint(45, 10) << true << 1 << true;
    // x 52 lies in the gap; it is 3 from the edge at 49 and 6 from the edge at 58, so it counts as
    // after index 1.
    QTest::newRow("gap nearer the left link") << line << false << QPoint(52, 10) << true << 1 << true;
    // x 56 is 2 from the link starting at 58, so the drop goes before index 2.
    QTest::newRow("gap nearer the right link") << line << false << QPoint(56, 10) << true << 2 << false;
    // Past the last link the drop goes after it: index 2, after.
    QTest::newRow("empty space past the line") << line << false << QPoint(150, 10) << true << 2 << true;
    // x 9 is inside the client area, which starts at x 8, but left of the first link, so the drop
    // goes before index 0.
    QTest::newRow("before the first link") << line << false << QPoint(9, 10) << true << 0 << false;
    // x 4 is left of the client area, so no place is found; the index and after columns are not
    // checked for invalid rows.
    QTest::newRow("outside the client area") << line << false << QPoint(4, 10) << false << -1 << false;
    // Two lines of a wrapping bar: the vertical position picks the line.
    const QList<QRect> wrapped
        = {QRect(10, 2, 20, 20), QRect(30, 2, 20, 20), QRect(10, 24, 20, 20), QRect(30, 24, 20, 20)};
    // y 30 lies in the second line, y 24–43; past that line's end the drop goes after its last
    // link, index 3.
    QTest::newRow("second line, past its end") << wrapped << false << QPoint(150, 30) << true << 3 << true;
    QTest::newRow("second line, first link") << wrapped << false << QPoint(12, 30) << true << 2 << false;
    // Menus and vertical bars run downwards.
    const QList<QRect> menu = {QRect(2, 2, 100, 20), QRect(2, 22, 100, 20), QRect(2, 50, 100, 20)};
    // The second link spans y 22–41 with its middle at 32; y 35 is below that, so the drop goes
    // after index 1.
    QTest::newRow("menu: lower half") << menu << true << QPoint(40, 35) << true << 1 << true;
    // y 24 is above the middle at 32, so the drop goes before index 1.
    QTest::newRow("menu: upper half") << menu << true << QPoint(40, 24) << true << 1 << false;
    // A bar without links still takes a drop, with index -1, meaning no link to place it against.
    QTest::newRow("empty bar") << QList<QRect>() << false << QPoint(20, 10) << true << -1 << false;
}

void tst_TksBarCustomizing::dropPlace()
{
    QFETCH(QList<QRect>, rects);
    QFETCH(bool, vertical);
    QFETCH(QPoint, pos);
    QFETCH(bool, valid);
    QFETCH(int, index);
    QFETCH(bool, after);
    // The client rectangles cover every row: x 8–207 and y 2–45 for the two wrapped lines, y 2–69
    // for the menu.
    const QRect client = vertical ? QRect(2, 2, 100, 68) : QRect(8, 2, 200, 44);
    const TksDropPlace place = DropPlaceAt(rects, client, pos, vertical);
    QCOMPARE(place.Valid, valid);
    if (!valid)
        return;
    QCOMPARE(place.Index, index);
    QCOMPARE(place.After, after);
    // The mark sits on the edge the drop goes to, across the bar.
    if (index >= 0) {
        // Worked example for the row "second half: after it": r spans x 30–49, so the mark is
        // centred at x 50 - 1 = 49; before the same link it would be centred at 29.
        const QRect r = rects.at(index);
        if (vertical)
            QCOMPARE(place.Mark.center().y(), (after ? r.bottom() + 1 : r.top()) - 1);
        else
            QCOMPARE(place.Mark.center().x(), (after ? r.right() + 1 : r.left()) - 1);
        // The mark runs across the bar for the full size of the link, 20 pixels in every row here.
        QCOMPARE(vertical ? place.Mark.width() : place.Mark.height(), vertical ? r.width() : r.height());
    }
}

// [SECTION] Clicks

void tst_TksBarCustomizing::clicksSelectInsteadOfRunning()
{
    Customizing f;
    TksBarItemLink *link = f.tools->ItemLinks()->Items(2);
    TksBarControl *bar = f.Tools();
    // A full press and release over Tool2; when not customizing, this pair would run the button.
    Customizing::Mouse(bar, QEvent::MouseButtonPress, link->ItemRect.center());
    Customizing::Mouse(bar, QEvent::MouseButtonRelease, link->ItemRect.center());
    QVERIFY(f.clicked.isEmpty());
    QCOMPARE(TksBarCustomizing::Instance().SelectedLink(), link);
    QCOMPARE(bar->SelectedItemControl(), ScreenForm::ItemControl(link));
    // Moving the pointer does not move the selection; its frame is painted.
    Customizing::Mouse(
        bar, QEvent::MouseMove, f.tools->ItemLinks()->Items(4)->ItemRect.center(), Qt::NoButton);
    QCOMPARE(bar->SelectedItemControl(), ScreenForm::ItemControl(link));
    const QImage image = bar->grab().toImage();
    // The pixel one step inside the left edge of the selected link, halfway down, has the system
    // window-text colour of the selection frame.
    QCOMPARE(image.pixelColor(link->ItemRect.topLeft() + QPoint(1, link->ItemRect.height() / 2)),
        ksBarPainter::Sys(clWindowText));
    // A press on another bar's link moves the selection there.
    TksBarItemLink *other = f.file->ItemLinks()->Items(0);
    // The menu is opened through code, not clicked, so the selection stays on Tool2 until the
    // press inside the menu.
    TksBarSubMenuControl *menu = f.OpenFile();
    QVERIFY(menu);
    Customizing::Mouse(menu, QEvent::MouseButtonPress, other->ItemRect.center());
    Customizing::Mouse(menu, QEvent::MouseButtonRelease, other->ItemRect.center());
    QCOMPARE(TksBarCustomizing::Instance().SelectedLink(), other);
    // Only one link is selected at a time, so selecting in the menu clears the selection of the
    // tools bar.
    QVERIFY(!bar->SelectedItemControl());
    QVERIFY(f.clicked.isEmpty());
    // Sub items still open and close their menus.
    QVERIFY(menu->isVisible());
    TksBarItemLink *fileLink = f.main->ItemLinks()->Items(0);
    auto *mainBar = ScreenForm::Control(f.main);
    // A press and release on the open "&File" closes its menu; once settled, the menu has no
    // control left.
    Customizing::Mouse(mainBar, QEvent::MouseButtonPress, fileLink->ItemRect.center());
    Customizing::Mouse(mainBar, QEvent::MouseButtonRelease, fileLink->ItemRect.center());
    ScreenForm::Settle();
    QVERIFY(!f.file->ItemLinks()->BarControl());
    // A press alone is enough to open the menu again; no release or settle is needed.
    Customizing::Mouse(mainBar, QEvent::MouseButtonPress, fileLink->ItemRect.center());
    QVERIFY(f.file->ItemLinks()->BarControl());
}

void tst_TksBarCustomizing::disabledCommandsNeverRun()
{
    Customizing f;
    TksBarItem *item = f.tools->ItemLinks()->Items(1)->Item();
    // The disabled state is set while customizing, so Enabled() below shows how the mode reports
    // it.
    item->SetEnabled(false);
    // While customizing an item with a category reads enabled, so that it can be picked...
    QVERIFY(item->Enabled());
    // ...but it never runs, whatever clicks it.
    item->DirectClick();
    f.tools->ItemLinks()->Items(1)->ExecuteClick();
    QVERIFY(f.clicked.isEmpty());
    // Once the mode ends, the stored disabled state shows again.
    f.manager->SetCustomizing(false);
    QVERIFY(!item->Enabled());
    item->SetEnabled(true);
    // Enabled again and no longer customizing, the same call runs the button, which records
    // "Tool1".
    item->DirectClick();
    QCOMPARE(f.clicked, QStringList {"Tool1"});
}

void tst_TksBarCustomizing::barsThatDoNotTakePart()
{
    Customizing f;
    // Switched off after customizing began, so TakesPart has to read the bar's current setting.
    f.tools->SetAllowCustomizing(false);
    TksBarItemLink *link = f.tools->ItemLinks()->Items(0);
    QVERIFY(!TksBarCustomizing::TakesPart(f.Tools()));
    QVERIFY(TksBarCustomizing::TakesPart(ScreenForm::Control(f.main)));
    // Nothing is dropped on such a bar: a link let go there is removed from where it came.
    TksBarCustomizing &c = TksBarCustomizing::Instance();
    // The dragged link comes from the File menu, so it is a link of a bar that does take part.
    TksBarItemLink *moved = f.file->ItemLinks()->Items(0);
    f.OpenFile();
    c.BeginLinkDrag(moved, f.GlobalOf(moved));
    // The pointer rests on Tool0 of the bar that takes no part: no target is found and the cursor
    // shows that nothing can be dropped.
    c.DragTo(f.GlobalOf(link), false);
    QVERIFY(!c.TargetControl());
    QCOMPARE(c.CursorKind(), dcNoDrop);
    c.CancelDrag();
    // A menu of a sub item that does not allow customizing takes no part either.
    f.file->SetAllowCustomizing(false);
    TksBarSubMenuControl *menu = dynamic_cast<TksBarSubMenuControl *>(f.file->ItemLinks()->BarControl());
    QVERIFY(menu && !TksBarCustomizing::TakesPart(menu));
}

// [SECTION] Dragging

void tst_TksBarCustomizing::pressAndMoveDragsALink()
{
    Customizing f;
    TksBarControl *bar = f.Tools();
    TksBarItemLink *link = f.tools->ItemLinks()->Items(0);
    const QPoint press = link->ItemRect.center();
    Customizing::Mouse(bar, QEvent::MouseButtonPress, press);
    // Within the drag distance nothing starts.
    Customizing::Mouse(bar, QEvent::MouseMove, press + QPoint(1, 0));
    QVERIFY(!TksBarCustomizing::Instance().IsDragging());
    const QRect last = f.tools->ItemLinks()->Items(4)->ItemRect;
    // A quarter of the width right of the centre of Tool4 lies in its second half, so the drop
    // goes after the last link.
    const QPoint to = last.center() + QPoint(last.width() / 4, 0);
    Customizing::Mouse(bar, QEvent::MouseMove, to);
    QVERIFY(TksBarCustomizing::Instance().IsDragging());
    QCOMPARE(TksBarCustomizing::Instance().DraggedLink(), link);
    // While dragging, an override cursor shows the move picture; it is compared as an image
    // because cursors have no equality.
    QCOMPARE(QGuiApplication::overrideCursor()->pixmap().toImage(), CursorPixmap(dcMove).toImage());
    QWidget *mark = TksBarCustomizing::Instance().InsertionMarkWidget();
    QVERIFY(mark && mark->parentWidget() == bar);
    // Following the formula that dropPlace checks, a mark after a link is centred at right() + 1 -
    // 1, the right edge of Tool4.
    QCOMPARE(mark->geometry().center().x(), last.right() + 1 - 1);
    Customizing::Mouse(bar, QEvent::MouseButtonRelease, to);
    // The release ends the drag and restores the cursor, which is shown by no override cursor
    // remaining.
    QVERIFY(!TksBarCustomizing::Instance().IsDragging());
    QVERIFY(!QGuiApplication::overrideCursor());
    // Tool0 was taken from index 0 and put after Tool4, so each other link moves up by one.
    QCOMPARE(f.Names(f.tools->ItemLinks()), (QStringList {"Tool1", "Tool2", "Tool3", "Tool4", "Tool0"}));
    QVERIFY(f.clicked.isEmpty());
}

void tst_TksBarCustomizing::dragMovesCopiesAndRemoves_data()
{
    // where names the drop point, ctrl is passed as the copy modifier, and the two lists give the
    // expected links of the toolbar and the File menu.
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QStringList>("tools");
    QTest::addColumn<QStringList>("menu");
    // Five pixels left of Tool4's centre lies in its first half, so Tool1 goes before Tool4; after
    // its removal that is between Tool3 and Tool4.
    QTest::newRow("within the bar") << "before Tool4" << false
                                    << QStringList {"Tool0", "Tool2", "Tool3", "Tool1", "Tool4"}
                                    << QStringList {"FileNew", "FileOpen", "FileSave"};
    // With Ctrl the dragged link stays where it is and a second link to the same item is inserted,
    // giving six links.
    QTest::newRow("copied with Ctrl")
        << "before Tool4" << true << QStringList {"Tool0", "Tool1", "Tool2", "Tool3", "Tool1", "Tool4"}
        << QStringList {"FileNew", "FileOpen", "FileSave"};
    QTest::newRow("into the open menu")
        << "after FileNew" << false << QStringList {"Tool0", "Tool2", "Tool3", "Tool4"}
        << QStringList {"FileNew", "Tool1", "FileOpen", "FileSave"};
    // A point off the form is over no bar, so the link is taken away from its bar.
    QTest::newRow("off every bar: removed")
        << "outside" << false << QStringList {"Tool0", "Tool2", "Tool3", "Tool4"}
        << QStringList {"FileNew", "FileOpen", "FileSave"};
    // Ctrl is set here, yet a drop on the customizing form still removes the link; a copy only
    // happens when a bar takes the drop.
    QTest::newRow("onto the customizing form: removed")
        << "form" << true << QStringList {"Tool0", "Tool2", "Tool3", "Tool4"}
        << QStringList {"FileNew", "FileOpen", "FileSave"};
}

void tst_TksBarCustomizing::dragMovesCopiesAndRemoves()
{
    QFETCH(QString, where);
    QFETCH(bool, ctrl);
    QFETCH(QStringList, tools);
    QFETCH(QStringList, menu);
    Customizing f;
    // Tool1 is dragged in every row; the item is kept so the test can check afterwards that it
    // survives.
    TksBarItemLink *link = f.tools->ItemLinks()->Items(1);
    TksBarItem *item = link->Item();
    TksBarCustomizing &c = TksBarCustomizing::Instance();
    c.BeginLinkDrag(link, f.GlobalOf(link));
    QPoint to;
    if (where == QLatin1String("before Tool4")) {
        to = f.GlobalOf(f.tools->ItemLinks()->Items(4), QPoint(-5, 0));
    } else if (where == QLatin1String("after FileNew")) {
        // Pointing at "&File" opens its menu; the drop goes into it.
        c.DragTo(f.GlobalOf(f.main->ItemLinks()->Items(0)), ctrl);
        QVERIFY(f.file->ItemLinks()->BarControl());
        to = f.GlobalOf(f.file->ItemLinks()->Items(0), QPoint(0, 5));
    } else if (where == QLatin1String("form")) {
        to = f.manager->CustomizingForm()->geometry().center();
    } else {
        // bottomRight() plus (20, -20) lies right of the form, away from every docked bar.
        to = f.form->geometry().bottomRight() + QPoint(20, -20);
    }
    // DragTo runs before Drop, as the mouse does, so the target and any opened menu are in place
    // when the drop happens.
    c.DragTo(to, ctrl);
    c.Drop(to, ctrl);
    ScreenForm::Settle();
    QCOMPARE(f.Names(f.tools->ItemLinks()), tools);
    QCOMPARE(f.Names(f.file->ItemLinks()), menu);
    // A removed link leaves its item alone.
    QVERIFY(f.manager->ItemByName(item->Name()) == item);
    QVERIFY(f.clicked.isEmpty());
}

// Records the regions a widget is asked to paint.
class PaintRecorder : public QObject
{
public:
    // One region for each paint event, in the order the events arrived.
    QList<QRegion> Regions;

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint)
            Regions.append(static_cast<QPaintEvent *>(Event)->region());
        // Returning false lets the paint go on to the widget; the recorder only watches.
        return false;
    }
};

// A drop arranges the whole dock; the bar that took the link repaints every link that moved,
// and a bar of the same dock that kept its place and its links is not painted at all.
void tst_TksBarCustomizing::dropRepaintsOnlyTheBarItChanged()
{
    Customizing f;
    QWidget *menuBar = dynamic_cast<QWidget *>(f.main->Control());
    // Both bars have the same parent widget, which shows they sit in the same dock, so the dock is
    // arranged again on the drop.
    QVERIFY(menuBar && menuBar->parentWidget() == f.Tools()->parentWidget());
    PaintRecorder menuPaints, toolPaints;
    menuBar->installEventFilter(&menuPaints);
    f.Tools()->installEventFilter(&toolPaints);
    TksBarCustomizing &c = TksBarCustomizing::Instance();
    TksBarItemLink *link = f.tools->ItemLinks()->Items(1);
    c.BeginLinkDrag(link, f.GlobalOf(link));
    const QPoint to = f.GlobalOf(f.tools->ItemLinks()->Items(4), QPoint(-5, 0));
    // Dragging paints the insertion mark; these paints are settled and then cleared, so only the
    // paints caused by the drop are recorded.
    c.DragTo(to, false);
    ScreenForm::Settle();
    menuPaints.Regions.clear();
    toolPaints.Regions.clear();
    c.Drop(to, false);
    ScreenForm::Settle();
    // Tool1 went before Tool4, so indexes 1 to 3 now hold Tool2, Tool3 and Tool1, all at new
    // places; Tool0 and Tool4 kept theirs.
    QCOMPARE(f.Names(f.tools->ItemLinks()), (QStringList {"Tool0", "Tool2", "Tool3", "Tool1", "Tool4"}));
    QVERIFY(menuPaints.Regions.isEmpty());
    QRegion painted;
    for (const QRegion &r : std::as_const(toolPaints.Regions))
        painted += r;
    // Each rectangle of a link that moved must lie wholly inside the union of the painted regions;
    // the failure message names the link.
    for (int i = 1; i <= 3; ++i) {
        const QRect moved = f.tools->ItemLinks()->Items(i)->ItemRect;
        QVERIFY2(
            (QRegion(moved) - painted).isEmpty(), qPrintable(f.tools->ItemLinks()->Items(i)->Item()->Name()));
    }
}

void tst_TksBarCustomizing::cursorFollowsTargetAndCtrl()
{
    Customizing f;
    TksBarCustomizing &c = TksBarCustomizing::Instance();
    TksBarItemLink *link = f.tools->ItemLinks()->Items(1);
    const QPoint onBar = f.GlobalOf(f.tools->ItemLinks()->Items(3));
    c.BeginLinkDrag(link, f.GlobalOf(link));
    c.DragTo(onBar, false);
    QCOMPARE(c.CursorKind(), dcMove);
    // TargetControl returns the base class type, so the bar's control is cast to it for the
    // comparison.
    QCOMPARE(c.TargetControl(), static_cast<TCustomksBarControl *>(f.Tools()));
    c.DragTo(onBar, true);
    QCOMPARE(c.CursorKind(), dcCopy);
    // Over a bar with links but none at the pointer (its grip): nothing takes the link.
    c.DragTo(f.Tools()->mapToGlobal(QPoint(2, f.Tools()->height() / 2)), false);
    QCOMPARE(c.CursorKind(), dcNoDrop);
    // With no place found, no insertion mark is shown.
    QVERIFY(!c.InsertionMarkWidget());
    c.DragTo(f.form->geometry().bottomRight() + QPoint(30, 30), false);
    QCOMPARE(c.CursorKind(), dcNoDrop);
    QCOMPARE(QGuiApplication::overrideCursor()->pixmap().toImage(), CursorPixmap(dcNoDrop).toImage());
    c.CancelDrag();
    // A command from the list is always a copy.
    c.BeginItemDrag(link->Item(), onBar + QPoint(0, 100));
    c.DragTo(onBar, false);
    QCOMPARE(c.CursorKind(), dcCopy);
    c.CancelDrag();
}

void tst_TksBarCustomizing::smallDragOntoItselfSetsTheSeparator_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("after");
    // A drop 5 pixels toward the end of the bar sets the group on the link, whatever it was
    // before.
    QTest::newRow("toward the end: separator") << 5 << false << true;
    // 5 pixels toward the start clears a group that was set.
    QTest::newRow("toward the start: none") << -5 << true << false;
    // A move of 3 pixels keeps the group that was set before.
    QTest::newRow("within 3 pixels: unchanged") << 3 << true << true;
}

void tst_TksBarCustomizing::smallDragOntoItselfSetsTheSeparator()
{
    QFETCH(int, offset);
    QFETCH(bool, before);
    QFETCH(bool, after);
    Customizing f;
    TksBarItemLink *link = f.tools->ItemLinks()->Items(2);
    // The starting group state of each row is set, then laid out, so the link's rectangle is in
    // its final place before the press point is taken.
    link->SetBeginGroup(before);
    ScreenForm::Settle();
    const QPoint press = f.GlobalOf(link);
    TksBarCustomizing &c = TksBarCustomizing::Instance();
    c.BeginLinkDrag(link, press);
    // The drop comes straight after the start with no DragTo, so its position alone decides the
    // outcome.
    c.Drop(press + QPoint(offset, 0), false);
    QCOMPARE(link->StoredBeginGroup(), after);
    // The link stays on the bar at index 2: nothing was moved or copied.
    QCOMPARE(f.tools->ItemLinks()->Count(), 5);
    QCOMPARE(link->Index(), 2);
}

void tst_TksBarCustomizing::commandDroppedOnABarOrIntoAMenu()
{
    Customizing f;
    // The button is made through the fixture, so it belongs to the same form and has category 0,
    // but no bar links to it yet.
    TksBarButton *command = f.Button(QStringLiteral("Command"));
    TksBarCustomizing &c = TksBarCustomizing::Instance();
    // Five pixels left of Tool0's centre lies in its first half, so the command goes before Tool0,
    // at index 0.
    const QPoint onTool0 = f.GlobalOf(f.tools->ItemLinks()->Items(0), QPoint(-5, 0));
    // The drag starts 200 pixels below, away from every bar, as a drag from the command list
    // would.
    c.BeginItemDrag(command, onTool0 + QPoint(0, 200));
    c.Drop(onTool0, false);
    QCOMPARE(f.Names(f.tools->ItemLinks()).first(), QStringLiteral("Command"));
    // The new link is selected after the drop.
    QCOMPARE(TksBarCustomizing::Instance().SelectedLink(), f.tools->ItemLinks()->Items(0));
    // Into a menu: at its end.
    TksBarSubMenuControl *menu = f.OpenFile();
    // The menu is moved below the form, away from the docked bars, so the drop point is over the
    // menu alone.
    menu->move(f.form->geometry().bottomLeft() + QPoint(0, 20));
    c.BeginItemDrag(command, onTool0 + QPoint(0, 200));
    // Five pixels below the centre of FileSave is in its lower half, so the command goes after the
    // last link.
    c.Drop(f.GlobalOf(f.file->ItemLinks()->Items(2), QPoint(0, 5)), false);
    QCOMPARE(f.Names(f.file->ItemLinks()), (QStringList {"FileNew", "FileOpen", "FileSave", "Command"}));
    QVERIFY(f.clicked.isEmpty());
}

void tst_TksBarCustomizing::commandLetGoOutsideAddsNothing()
{
    Customizing f;
    TksBarButton *command = f.Button(QStringLiteral("Command"));
    // The manager's item count before the drag; a drop off every bar must not change it.
    const int items = f.manager->ItemCount();
    TksBarCustomizing &c = TksBarCustomizing::Instance();
    c.BeginItemDrag(command, QPoint(0, 0));
    c.Drop(f.form->geometry().bottomRight() + QPoint(30, 30), false);
    QCOMPARE(f.tools->ItemLinks()->Count(), 5);
    QCOMPARE(f.manager->ItemCount(), items);
    // The command was never linked anywhere, so it has no links.
    QVERIFY(command->LinkCount() == 0);
}

void tst_TksBarCustomizing::pointingAtASubItemOpensItsMenu()
{
    Customizing f;
    TksBarButton *command = f.Button(QStringLiteral("Command"));
    TksBarCustomizing &c = TksBarCustomizing::Instance();
    // The drag starts at the screen origin with the File menu closed.
    c.BeginItemDrag(command, QPoint(0, 0));
    QVERIFY(!f.file->ItemLinks()->BarControl());
    c.DragTo(f.GlobalOf(f.main->ItemLinks()->Items(0)), false);
    QVERIFY(f.file->ItemLinks()->BarControl());
    // The sub item link under the pointer becomes the selected link while its menu is open.
    QCOMPARE(c.SelectedLink(), f.main->ItemLinks()->Items(0));
    // Pointing at a plain link of a toolbar closes it again.
    c.DragTo(f.GlobalOf(f.tools->ItemLinks()->Items(2)), false);
    QVERIFY(!f.file->ItemLinks()->BarControl());
    c.CancelDrag();
}

void tst_TksBarCustomizing::escapeCancelsTheDrag()
{
    Customizing f;
    TksBarControl *bar = f.Tools();
    TksBarItemLink *link = f.tools->ItemLinks()->Items(0);
    Customizing::Mouse(bar, QEvent::MouseButtonPress, link->ItemRect.center());
    // The point lies beyond the bottom right of the form, in bar coordinates; the move there is
    // far past the drag distance, so a drag begins.
    const QPoint away = bar->mapFromGlobal(f.form->geometry().bottomRight() + QPoint(40, 40));
    Customizing::Mouse(bar, QEvent::MouseMove, away);
    QVERIFY(TksBarCustomizing::Instance().IsDragging());
    // Esc is sent to the customizing form, where it ends the drag but not the customizing mode.
    QTest::keyClick(f.manager->CustomizingForm(), Qt::Key_Escape);
    QVERIFY(!TksBarCustomizing::Instance().IsDragging());
    QVERIFY(!QGuiApplication::overrideCursor());
    // The release that follows changes nothing; the form is still open.
    Customizing::Mouse(bar, QEvent::MouseButtonRelease, away);
    QCOMPARE(f.tools->ItemLinks()->Count(), 5);
    QCOMPARE(f.Names(f.tools->ItemLinks()).first(), QStringLiteral("Tool0"));
    QVERIFY(f.manager->IsCustomizing());
}

void tst_TksBarCustomizing::aSubItemNeverGoesIntoItself()
{
    Customizing f;
    TksBarSubMenuControl *menu = f.OpenFile();
    // The menu is moved away from the bars, so the point in it is not over the main menu too.
    menu->move(f.form->geometry().bottomLeft() + QPoint(0, 20));
    TksBarItemLink *fileLink = f.main->ItemLinks()->Items(0);
    TksBarCustomizing &c = TksBarCustomizing::Instance();
    c.BeginLinkDrag(fileLink, f.GlobalOf(fileLink));
    // The "&File" link is dragged over its own menu, at FileOpen.
    const QPoint into = f.GlobalOf(f.file->ItemLinks()->Items(1));
    c.DragTo(into, false);
    QCOMPARE(c.CursorKind(), dcNoDrop);
    // The drop is tried anyway and must change nothing.
    c.Drop(into, false);
    // Nothing moved, nothing was removed.
    QCOMPARE(f.main->ItemLinks()->Count(), 1);
    QCOMPARE(f.file->ItemLinks()->Count(), 3);
    // A command drag does not open the sub item's own menu either.
    TksMenuSystem::Instance().CloseAll();
    // The sub item itself is dragged as a command, starting at a default point.
    c.BeginItemDrag(f.file, QPoint());
    // Pointing at its own link does not open its menu, so it cannot be offered as its own target.
    c.DragTo(f.GlobalOf(fileLink), false);
    QVERIFY(!f.file->ItemLinks()->BarControl());
    c.CancelDrag();
}

// [SECTION] The customizing popup

void tst_TksBarCustomizing::customizingPopupEntries_data()
{
    QTest::addColumn<int>("link");
    QTest::addColumn<bool>("beginGroupEnabled");
    // The first link has nothing before it to be parted from, so its Begin a Group entry is
    // disabled.
    QTest::newRow("first link: Begin a Group disabled") << 0 << false;
    QTest::newRow("a later link") << 2 << true;
}

void tst_TksBarCustomizing::customizingPopupEntries()
{
    QFETCH(int, link);
    QFETCH(bool, beginGroupEnabled);
    Customizing f;
    TksBarItemLink *l = f.tools->ItemLinks()->Items(link);
    // A user paint style of caption with glyph is what the Image and Text entry shows as pressed.
    l->SetUserPaintStyle(psCaptionGlyph);
    int shown = 0;
    // The handler gets the popup's links before it shows; it stores their count, which must match
    // the eight entries.
    f.manager->OnShowCustomizingPopup
        = [&shown](TksBarManager *, TksBarItemLinks *Links) { shown = Links->Count(); };
    // A right press opens the popup at once, with no release, and selects the link it belongs to.
    Customizing::Mouse(f.Tools(), QEvent::MouseButtonPress, l->ItemRect.center(), Qt::RightButton);
    TksBarCustomizingPopup *popup = TksBarCustomizingPopup::Current();
    QVERIFY(popup && popup->IsOpen());
    QCOMPARE(TksBarCustomizingPopup::CustomizedLink(), l);
    QCOMPARE(TksBarCustomizing::Instance().SelectedLink(), l);
    QStringList captions;
    for (int i = 0; i < popup->ItemLinks()->Count(); ++i)
        captions.append(popup->ItemLinks()->Items(i)->Item()->Caption());
    QCOMPARE(captions,
        (QStringList {"&Reset", "&Delete", "&Name:", "Defa&ult style", "&Text Only (Always)",
            "Text &Only (in Menus)", "Image &and Text", "Begin a &Group"}));
    QCOMPARE(shown, 8);
    // Reads whether a style entry shows as pressed; the entries are buttons, so the cast holds for
    // them.
    auto down = [popup](TksBarCustomizingPopup::TEntry E) {
        return static_cast<TksBarButton *>(popup->Entry(E))->Down();
    };
    QVERIFY(down(TksBarCustomizingPopup::ceImageAndText));
    QVERIFY(!down(TksBarCustomizingPopup::ceDefaultStyle));
    QCOMPARE(popup->Entry(TksBarCustomizingPopup::ceBeginGroup)->Enabled(), beginGroupEnabled);
    // The Name entry is an edit that starts out holding the link's caption.
    QCOMPARE(static_cast<TksBarEdit *>(popup->Entry(TksBarCustomizingPopup::ceName))->Text(), l->Caption());
    // The popup is a menu that acts while customizing; it opens at the pointer, not animated.
    auto *menu = dynamic_cast<TksBarSubMenuControl *>(popup->ItemLinks()->BarControl());
    QVERIFY(menu && !TksBarCustomizing::TakesPart(menu));
    QCOMPARE(menu->AnimationUsed(), maNone);
    // Closing it clears the selection of the customized link.
    popup->Close();
    ScreenForm::Settle();
    QVERIFY(!TksBarCustomizingPopup::Current());
    QVERIFY(!TksBarCustomizing::Instance().SelectedLink());
    // The items made for the popup's entries are gone once it closes, so none are left over.
    QCOMPARE(TemporaryItemCount(), 0);
}

void tst_TksBarCustomizing::customizingPopupActions()
{
    Customizing f;
    TksBarItemLink *link = f.tools->ItemLinks()->Items(2);
    // Opens a popup for Tool2, selects the link of the given entry in the popup's menu and runs it
    // as Enter would; every entry closes the popup.
    auto run = [&](TksBarCustomizingPopup::TEntry Entry) {
        TksBarCustomizingPopup *popup = TksBarCustomizingPopup::Show(link, f.GlobalOf(link));
        QVERIFY(popup);
        auto *menu = dynamic_cast<TksBarSubMenuControl *>(popup->ItemLinks()->BarControl());
        TksBarItem *entry = popup->Entry(Entry);
        for (int i = 0; i < popup->ItemLinks()->Count(); ++i)
            if (popup->ItemLinks()->Items(i)->Item() == entry)
                menu->SelectLink(popup->ItemLinks()->Items(i));
        menu->EnterSelected(false);
        ScreenForm::Settle();
        QVERIFY(!TksBarCustomizingPopup::Current());
    };
    run(TksBarCustomizingPopup::ceTextOnlyAlways);
    // Text Only (Always) sets caption-only painting and marks the paint style as the user's own.
    QCOMPARE(link->PaintStyle(), psCaption);
    QVERIFY(link->UserDefine().testFlag(udPaintStyle));
    run(TksBarCustomizingPopup::ceBeginGroup);
    QVERIFY(link->StoredBeginGroup());
    // A user caption is set, so that Reset below has more than one user setting to clear.
    link->SetUserCaption(QStringLiteral("Mine"));
    run(TksBarCustomizingPopup::ceReset);
    // Reset clears every user setting, and the caption falls back to the item's name, "Tool2".
    QCOMPARE(link->UserDefine(), TksBarUserDefines());
    QCOMPARE(link->Caption(), QStringLiteral("Tool2"));
    TksBarItem *item = link->Item();
    // The item is kept first, since Delete takes away the link that leads to it.
    run(TksBarCustomizingPopup::ceDelete);
    QCOMPARE(f.tools->ItemLinks()->Count(), 4);
    // Delete removes the link from the bar but keeps the item, which then has no links.
    QVERIFY(item->LinkCount() == 0);
    QVERIFY(f.clicked.isEmpty());
    QCOMPARE(TemporaryItemCount(), 0);
}

void tst_TksBarCustomizing::blankNameIsRefused()
{
    Customizing f;
    TksBarItemLink *link = f.tools->ItemLinks()->Items(1);
    QString message;
    int icon = -1;
    // The handler stands in for the message box: it records the text and the type and answers OK.
    Application().SetMessageBoxHandler([&](const QString &Text, const QString &, TMsgDlgType Type, int) {
        message = Text;
        icon = Type;
        return int(mrOk);
    });
    TksBarCustomizingPopup *popup = TksBarCustomizingPopup::Show(link, f.GlobalOf(link));
    auto *name = static_cast<TksBarEdit *>(popup->Entry(TksBarCustomizingPopup::ceName));
    // The caption and its user flag change as soon as the text is set, with no Enter needed.
    name->SetText(QStringLiteral("Renamed"));
    QCOMPARE(link->Caption(), QStringLiteral("Renamed"));
    QVERIFY(link->UserDefine().testFlag(udCaption));
    // A blank name shows an error, the caption stays "Renamed", and the popup closes.
    name->SetText(QString());
    QCOMPARE(message, QStringLiteral("A command name cannot be blank. Please enter a name."));
    QCOMPARE(icon, int(mtError));
    QCOMPARE(link->Caption(), QStringLiteral("Renamed"));
    QVERIFY(!TksBarCustomizingPopup::Current());
}

void tst_TksBarCustomizing::rightClickOnAnEditOpensThePopup()
{
    Customizing f;
    // An edit item with category 0 is added as a sixth link of the tools bar.
    auto *edit = new TksBarEdit(f.form.get());
    edit->SetName(QStringLiteral("FindText"));
    edit->SetCategory(0);
    TksBarItemLink *link = f.tools->ItemLinks()->Add();
    link->SetItem(edit);
    ScreenForm::Settle();
    auto *control = dynamic_cast<TksBarEditControl *>(ScreenForm::ItemControl(link));
    QVERIFY(control);
    // A left click selects: no editor opens.
    Customizing::Mouse(f.Tools(), QEvent::MouseButtonPress, control->EditRect().center());
    Customizing::Mouse(f.Tools(), QEvent::MouseButtonRelease, control->EditRect().center());
    QVERIFY(!control->IsEditing());
    // A right press on the edit opens the customizing popup for its link.
    Customizing::Mouse(f.Tools(), QEvent::MouseButtonPress, control->EditRect().center(), Qt::RightButton);
    QVERIFY(TksBarCustomizingPopup::Current());
    QCOMPARE(TksBarCustomizingPopup::CustomizedLink(), link);
    // Paint styles concern buttons only.
    QVERIFY(!TksBarCustomizingPopup::Current()->Entry(TksBarCustomizingPopup::ceImageAndText)->Enabled());
    QVERIFY(static_cast<TksBarButton *>(
        TksBarCustomizingPopup::Current()->Entry(TksBarCustomizingPopup::ceDefaultStyle))
                ->Down());
    TksBarCustomizingPopup::Current()->Close();
}

void tst_TksBarCustomizing::tabMovesTheSelectionFromAnEditor()
{
    // A plain ScreenForm without customizing: an edit followed by two buttons, so Tab has links to
    // move to.
    ScreenForm f;
    TksBar *bar = f.AddBar("Find", 0);
    auto *edit = new TksBarEdit(f.form.get());
    edit->SetCaption(QStringLiteral("Find"));
    bar->ItemLinks()->Add()->SetItem(edit);
    f.AddButton(bar, QStringLiteral("Next"));
    f.AddButton(bar, QStringLiteral("Previous"));
    ScreenForm::Settle();
    auto *control = static_cast<TksBarEditControl *>(ScreenForm::ItemControl(bar->ItemLinks()->Items(0)));
    TksBarControl *barControl = ScreenForm::Control(bar);
    control->EnterEditing();
    control->Editor()->setText(QStringLiteral("word"));
    // Tab ends editing, keeps the typed text in the item and selects the next link.
    QTest::keyClick(control->Editor(), Qt::Key_Tab);
    QVERIFY(!control->IsEditing());
    QCOMPARE(edit->Text(), QStringLiteral("word"));
    QCOMPARE(barControl->SelectedItemControl(), ScreenForm::ItemControl(bar->ItemLinks()->Items(1)));
    control->EnterEditing();
    // From the first link Shift+Tab goes back and wraps to the last, index 2 of the three links.
    QTest::keyClick(control->Editor(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(barControl->SelectedItemControl(), ScreenForm::ItemControl(bar->ItemLinks()->Items(2)));
}

void tst_TksBarCustomizing::leavingCustomizingLeavesBarsUsable()
{
    {
        Customizing f;
        QWidget *form = f.manager->CustomizingForm();
        // While customizing, the owner form is disabled, so only the customizing form takes input.
        QVERIFY(form && !f.form->isEnabled());
        // Esc on the customizing form with no drag running ends the customizing mode.
        QTest::keyClick(form, Qt::Key_Escape);
        ScreenForm::Settle();
        QVERIFY(!f.manager->IsCustomizing());
        QVERIFY(f.form->isEnabled());
        // Clicks run items again.
        TksBarItemLink *link = f.tools->ItemLinks()->Items(0);
        // With the mode ended, a click runs Tool0 again.
        ScreenForm::Click(f.Tools(), link->ItemRect.center());
        QCOMPARE(f.clicked, QStringList {"Tool0"});
    }
    // The owner form destroyed while customizing ends the mode and takes the form with it.
    QPointer<QWidget> customizing;
    {
        Customizing f;
        customizing = f.manager->CustomizingForm();
        QVERIFY(customizing);
        // Destroying the form takes its manager with it; the fixture's destructor then skips
        // ending the mode.
        f.form.reset();
    }
    ScreenForm::Settle();
    // The QPointer turns null once the customizing form is deleted, which happens while settling.
    QVERIFY(!customizing);
    // The customizing instance no longer holds a manager, so a new one can start.
    QVERIFY(!TksBarCustomizing::Instance().Manager());
    // Another manager can customize afterwards.
    ScreenForm other;
    other.AddBar("Other", 2);
    // A new fixture's manager can start customizing after the old manager was destroyed mid-mode.
    other.manager->SetCustomizing(true);
    QVERIFY(other.manager->IsCustomizing());
    other.manager->SetCustomizing(false);
}

void tst_TksBarCustomizing::cursorsAreDrawn()
{
    // Four different pictures, each with something drawn.
    QList<QImage> images;
    for (TksDragCursor kind : {dcMove, dcCopy, dcNoDrop, dcEditSizing}) {
        const QImage image = CursorPixmap(kind).toImage();
        // Each picture is 32 by 32; more than 40 pixels that are not fully transparent show
        // something was drawn.
        QCOMPARE(image.size(), QSize(32, 32));
        int opaque = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                opaque += qAlpha(image.pixel(x, y)) > 0;
        QVERIFY(opaque > 40);
        // No picture may equal one drawn before, so all four are distinct.
        QVERIFY(!images.contains(image));
        images.append(image);
    }
    // The hot spot of dcEditSizing is the centre, 16,16; the one of dcMove is the top-left corner.
    QCOMPARE(Cursor(dcEditSizing).hotSpot(), QPoint(16, 16));
    QCOMPARE(Cursor(dcMove).hotSpot(), QPoint(0, 0));
}

QTEST_MAIN(tst_TksBarCustomizing)
#include "tst_TksBarCustomizing.moc"
