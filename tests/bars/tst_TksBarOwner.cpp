// The owner form integration: floating bars follow their form's activation, minimizing and
// hiding and stay on screen; F1 asks for the items' help; an MDI frame merges the active
// child's main menu and shows a maximized child's system menu.

#include "ScreenForm.h"
#include "bars/presentation/ksBarOwner.h"
#include "bars/presentation/ksBarSubMenu.h"
#include "platform/Application.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

namespace {

// Returns null while the bar has no control yet.
QWidget *FloatingWindow(TksBar *Bar)
{
    return Bar->Control() ? Bar->Control()->FloatingWindowWidget() : nullptr;
}

// Activation arrives through the event loop, so QTRY waits for it and fails the test if it never
// comes.
void Activate(QWidget *Window)
{
    Window->show();
    Window->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), Window);
}

// Builds a one-button bar, undocks it at At and lets events settle, so the floating window exists
// before the caller looks for it.
TksBar *FloatingBar(ScreenForm &F, const QString &Caption, const QPoint &At)
{
    TksBar *bar = F.manager->Bars()->Add();
    bar->SetName(Caption);
    bar->SetCaption(Caption);
    F.AddButton(bar, Caption + "Button");
    bar->SetDockingStyle(dsNone);
    bar->SetFloatLeft(At.x());
    bar->SetFloatTop(At.y());
    bar->SetVisible(true);
    ScreenForm::Settle();
    return bar;
}

// A system menu item is shown as "[system]" rather than by its caption, so lists can be compared
// without depending on its text.
QStringList Captions(const TksBarItemLinks *Links)
{
    QStringList out;
    for (int i = 0; i < Links->Count(); ++i) {
        TksBarItem *item = Links->Items(i)->Item();
        out << (qobject_cast<TSystemMenuSubItem *>(item) ? QStringLiteral("[system]") : item->Caption());
    }
    return out;
}

// A frame form with an MDI area and a main menu ("&File"), and child forms with a manager and
// a main menu of their own.
struct MdiFrame
{
    // The frame's top dock is the QMainWindow's menu widget, so the frame's main menu sits above
    // the MDI area. Activating the frame at the end puts later child activation under the frame.
    MdiFrame()
    {
        main.setObjectName("frmFrame");
        main.resize(700, 500);
        area = new QMdiArea;
        main.setCentralWidget(area);
        manager = new TksBarManager(&main);
        manager->SetUseSystemFont(false);
        TksBarPresentation::Install(manager);
        main.setMenuWidget(manager->Bars()->DockControls(dsTop));
        menu = MainMenu(manager, &main, {"&File"});
        Activate(&main);
    }
    // Each caption becomes a sub item owned by Form; the bar is marked as the main menu and docked
    // at the top.
    static TksBar *MainMenu(TksBarManager *Manager, QWidget *Form, const QStringList &Items)
    {
        TksBar *bar = Manager->Bars()->Add();
        bar->SetCaption("Main Menu");
        bar->SetIsMainMenu(true);
        for (const QString &caption : Items) {
            auto *item = new TksBarSubItem(Form);
            item->SetCaption(caption);
            bar->ItemLinks()->Add()->SetItem(item);
        }
        bar->SetDockingStyle(dsTop);
        bar->SetVisible(true);
        return bar;
    }
    // Each child form gets its own manager and main menu, which the frame's menu merges or leaves
    // alone depending on the child's state.
    QMdiSubWindow *AddChild(const QStringList &Items)
    {
        auto *form = new QWidget;
        form->resize(300, 200);
        auto *m = new TksBarManager(form);
        TksBarPresentation::Install(m);
        MainMenu(m, form, Items);
        QMdiSubWindow *child = area->addSubWindow(form);
        child->show();
        ScreenForm::Settle();
        return child;
    }
    // The child's manager is found from the form inside the sub-window.
    static TksBar *ChildMenu(QMdiSubWindow *Child) { return FindBarManager(Child->widget())->MainMenuBar(); }

    QMainWindow main;
    QMdiArea *area;
    TksBarManager *manager;
    TksBar *menu;
};

} // namespace

class tst_TksBarOwner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup() { Application().SetHelpHandler({}); }

    void floatingBarsFollowTheFormsActivation()
    {
        ScreenForm f;
        Activate(f.form.get());
        TksBar *one = FloatingBar(f, "One", QPoint(150, 150));
        TksBar *two = FloatingBar(f, "Two", QPoint(350, 150));
        QVERIFY(FloatingWindow(one)->isVisible());
        // Floating bars never take the activation; where a window manager hands it to one
        // anyway, the form's other floating bars stay.
        QVERIFY(FloatingWindow(one)->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        // Activation is forced onto a floating bar, as a window manager might do; the bar's
        // sibling must stay shown.
        QApplication::setActiveWindow(FloatingWindow(one));
        QCOMPARE(QApplication::activeWindow(), FloatingWindow(one));
        QVERIFY(FloatingWindow(two)->isVisible());
        // Another form takes over: the bars hide and stay Visible.
        QWidget other;
        other.setGeometry(500, 400, 100, 100);
        Activate(&other);
        // The bars hide on the activation change, which arrives later, so this waits.
        QTRY_VERIFY(!FloatingWindow(one)->isVisible());
        QVERIFY(!FloatingWindow(two)->isVisible());
        QVERIFY(one->Visible() && two->Visible());
        // Back to the form: they show again. (The offscreen platform activates every window it
        // shows, whatever its flags; the real-input tests see the form keep the activation.)
        f.form->activateWindow();
        QTRY_VERIFY(FloatingWindow(one)->isVisible());
        QVERIFY(FloatingWindow(two)->isVisible());
    }

    void theApplicationGoingInactiveHidesThem()
    {
        ScreenForm f;
        Activate(f.form.get());
        TksBar *bar = FloatingBar(f, "One", QPoint(150, 150));
        // The state change is emitted directly to simulate the application going inactive. The
        // window hides, but the bar's Visible property stays true.
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        QVERIFY(!FloatingWindow(bar)->isVisible());
        QVERIFY(bar->Visible());
    }

    void minimizingHidesThemAndRestoringShowsThem()
    {
        ScreenForm f;
        Activate(f.form.get());
        TksBar *bar = FloatingBar(f, "One", QPoint(150, 150));
        f.form->showMinimized();
        QTRY_VERIFY(!FloatingWindow(bar)->isVisible());
        QVERIFY(bar->Visible());
        f.form->showNormal();
        QTRY_VERIFY(FloatingWindow(bar)->isVisible());
        // Hiding the form hides them as well.
        f.form->hide();
        QVERIFY(!FloatingWindow(bar)->isVisible());
    }

    // A bar shown while its form is hidden gets a window that stays hidden until the form is
    // activated, and then appears at the stored float position.
    void aBarShownBehindAHiddenFormWaitsForIt()
    {
        ScreenForm f;
        f.form->hide();
        TksBar *bar = FloatingBar(f, "One", QPoint(150, 150));
        QVERIFY(bar->Visible());
        QVERIFY(FloatingWindow(bar));
        QVERIFY(!FloatingWindow(bar)->isVisible());
        Activate(f.form.get());
        QTRY_VERIFY(FloatingWindow(bar)->isVisible());
        QCOMPARE(FloatingWindow(bar)->pos(), QPoint(150, 150));
    }

    void barsAreKeptOnScreenWhenTheWorkAreaChanges()
    {
        ScreenForm f;
        Activate(f.form.get());
        QScreen *screen = f.form->screen();
        const QRect area = screen->availableGeometry();
        TksBar *bar = FloatingBar(f, "One", QPoint(150, 150));
        QWidget *window = FloatingWindow(bar);
        // The desktop shrinks under the bar (as after a change of resolution).
        window->move(area.right() - 10, area.bottom() - 5);
        ScreenForm::Settle();
        // Emitting the signal with the same area triggers the check. The window is pulled in until
        // its frame's bottom-right meets the area's, and FloatLeft and FloatTop are updated to the
        // new position.
        emit screen->availableGeometryChanged(area);
        QVERIFY(area.contains(window->frameGeometry()));
        QCOMPARE(window->frameGeometry().bottomRight(), area.bottomRight());
        QCOMPARE(QPoint(bar->FloatLeft(), bar->FloatTop()), window->pos());
        // Off the top-left: it comes down and right to the edges.
        window->move(area.left() - 500, area.top() - 300);
        // KeepBarsOnScreen runs the same correction on demand.
        f.manager->KeepBarsOnScreen();
        QCOMPARE(window->frameGeometry().topLeft(), area.topLeft());
    }

    void f1AsksForTheHelpOfTheItem_data()
    {
        QTest::addColumn<bool>("helpButton");
        QTest::addColumn<int>("context");
        QTest::addColumn<int>("expectedCommand"); // -1: no request
        QTest::newRow("topic") << false << 17 << int(TApplication::hcTopic);
        // A form with the context help button gets a popup request instead of a topic request.
        QTest::newRow("popup on a form with the help button") << true << 17 << int(TApplication::hcPopup);
        QTest::newRow("no help context, no request") << false << 0 << -1;
    }
    void f1AsksForTheHelpOfTheItem()
    {
        QFETCH(bool, helpButton);
        QFETCH(int, context);
        QFETCH(int, expectedCommand);
        ScreenForm f;
        if (helpButton)
            f.form->setWindowFlag(Qt::WindowContextHelpButtonHint);
        Activate(f.form.get());
        TksBar *bar = f.AddBar("Tools", 2);
        // Items(1) is the second of the bar's two buttons.
        TksBarItemLink *link = bar->ItemLinks()->Items(1);
        link->Item()->SetHelpContext(context);
        int command = -1, got = 0;
        QPoint at;
        Application().SetHelpHandler([&](TApplication::THelpCommand C, int Context, const QPoint &Pos, bool) {
            command = C;
            got = Context;
            at = Pos;
        });
        TksBarControl *c = ScreenForm::Control(bar);
        const QRect r = link->ItemRect;
        // The bars claim F1 over any item, even when a help context of 0 means the handler is
        // never called.
        QVERIFY(ksBarHelpRequest(f.form.get(), c->mapToGlobal(r.center())));
        QCOMPARE(command, expectedCommand);
        if (expectedCommand >= 0)
            QCOMPARE(got, context);
        if (expectedCommand == TApplication::hcPopup)
            QCOMPARE(at, c->mapToGlobal(QPoint(r.center().x(), r.bottom())));
        // Away from the bars F1 is the form's.
        QVERIFY(!ksBarHelpRequest(f.form.get(), f.form->mapToGlobal(QPoint(300, 300))));
    }

    void f1InAMenuTakesTheItemsItWasOpenedFrom()
    {
        ScreenForm f;
        Activate(f.form.get());
        TksBar *bar = f.manager->Bars()->Add();
        bar->SetCaption("Menu");
        auto *file = new TksBarSubItem(f.form.get());
        file->SetCaption("&File");
        file->SetHelpContext(40);
        bar->ItemLinks()->Add()->SetItem(file);
        auto *open = new TksBarButton(f.form.get());
        open->SetCaption("&Open");
        file->ItemLinks()->Add()->SetItem(open);
        bar->SetDockingStyle(dsTop);
        bar->SetVisible(true);
        ScreenForm::Settle();
        int got = 0;
        Application().SetHelpHandler(
            [&](TApplication::THelpCommand, int Context, const QPoint &, bool) { got = Context; });
        // The File sub item's control is used to open its menu.
        auto *fileControl = static_cast<TksBarSubItemControl *>(bar->ItemLinks()->Items(0)->Control());
        TksBarSubMenuControl *menu = TksMenuSystem::Instance().OpenSubMenu(fileControl, true, false);
        QVERIFY(menu);
        QCOMPARE(menu->SelectedLink()->Item(), open);
        // Open has no help context: the File item it was opened from gives it; the menus close.
        QVERIFY(ksBarHelpRequest(f.form.get(), QPoint()));
        QCOMPARE(got, 40);
        QVERIFY(!TksMenuSystem::Instance().MenuModeControl());
    }

    void mdiChildMenusMergeWhileMaximized()
    {
        MdiFrame frame;
        // The child starts normal, so nothing is merged yet.
        QMdiSubWindow *child = frame.AddChild({"&Edit", "&Tools"});
        QCOMPARE(Captions(frame.menu->ItemLinks()), QStringList {"&File"});
        child->showMaximized();
        QTRY_COMPARE(
            Captions(frame.menu->ItemLinks()), (QStringList {"[system]", "&File", "&Edit", "&Tools"}));
        QVERIFY(frame.manager->ChildMaximized());
        QCOMPARE(frame.manager->ActiveChild(), child);
        QVERIFY(!MdiFrame::ChildMenu(child)->Visible());
        // The child keeps its size: only its top dock gives up the menu.
        child->showNormal();
        QTRY_COMPARE(Captions(frame.menu->ItemLinks()), QStringList {"&File"});
        QVERIFY(MdiFrame::ChildMenu(child)->Visible());
        // Every temporary item created for the merge is freed once the child is restored.
        QCOMPARE(TemporaryItemCount(), 0);
    }

    void alwaysMergeMergesEveryActiveChild()
    {
        MdiFrame frame;
        frame.manager->SetAlwaysMerge(true);
        QMdiSubWindow *a = frame.AddChild({"&Edit"});
        QMdiSubWindow *b = frame.AddChild({"&Table"});
        frame.area->setActiveSubWindow(a);
        // With AlwaysMerge, the active child is merged even when not maximized, and switching
        // children replaces the merged items.
        QTRY_COMPARE(Captions(frame.menu->ItemLinks()), (QStringList {"&File", "&Edit"}));
        frame.area->setActiveSubWindow(b);
        QTRY_COMPARE(Captions(frame.menu->ItemLinks()), (QStringList {"&File", "&Table"}));
        QVERIFY(MdiFrame::ChildMenu(a)->Visible() == false);
        // Maximizing later only adds the system menu.
        b->showMaximized();
        QTRY_COMPARE(Captions(frame.menu->ItemLinks()), (QStringList {"[system]", "&File", "&Table"}));
    }

    void onMenuMergeReplacesTheDefaultMerge()
    {
        MdiFrame frame;
        QList<bool> calls;
        // The handler replaces the default merge. It is called with true when the child is
        // maximized and false when it is restored, and it adds no child items itself; only the
        // system item still appears.
        frame.manager->OnMenuMerge = [&](TksBarManager *Sender, TksBarManager *Child, bool AddItems) {
            QCOMPARE(Sender, frame.manager);
            QVERIFY(Child != frame.manager);
            calls << AddItems;
        };
        QMdiSubWindow *child = frame.AddChild({"&Edit"});
        child->showMaximized();
        QTRY_COMPARE(calls, QList<bool> {true});
        QCOMPARE(Captions(frame.menu->ItemLinks()), (QStringList {"[system]", "&File"}));
        child->showNormal();
        QTRY_COMPARE(calls, (QList<bool> {true, false}));
    }

    void theSystemMenuItemShowsTheChildsSystemMenu()
    {
        MdiFrame frame;
        QMdiSubWindow *child = frame.AddChild({"&Edit"});
        child->showMaximized();
        QTRY_VERIFY(qobject_cast<TSystemMenuSubItem *>(frame.menu->ItemLinks()->Items(0)->Item()));
        auto *system = qobject_cast<TSystemMenuSubItem *>(frame.menu->ItemLinks()->Items(0)->Item());
        QVERIFY(system);
        QCOMPARE(system->Window(), child);
        // DoPopup builds one item for each visible, non-separator action in the child's system
        // menu, using the text before the tab so the shortcut is dropped.
        system->DoPopup();
        const QList<QAction *> actions = child->systemMenu()->actions();
        QStringList expected;
        for (QAction *a : actions)
            if (!a->isSeparator() && a->isVisible())
                expected << a->text().section(u'\t', 0, 0);
        QCOMPARE(Captions(system->ItemLinks()), expected);
        // Building again frees the items of the last time.
        const int temporary = TemporaryItemCount();
        system->DoPopup();
        QCOMPARE(TemporaryItemCount(), temporary);
        // A command runs the action: "Close" closes the child.
        QPointer<QMdiSubWindow> guard(child);
        for (int i = 0; i < system->ItemLinks()->Count(); ++i) {
            TksBarItem *item = system->ItemLinks()->Items(i)->Item();
            if (item->Caption().remove(u'&') == QLatin1String("Close")) {
                item->Click();
                break;
            }
        }
        QTRY_VERIFY(!guard || !guard->isVisible());
        // Once the child is gone, the frame menu loses the system item and the merged items.
        QTRY_COMPARE(Captions(frame.menu->ItemLinks()), QStringList {"&File"});
    }

    void aPlacedDockChangingSidesTurnsItsBars()
    {
        ScreenForm f;
        // A dock placed on the form by hand, which starts aligned to the top.
        auto *dock = new TksBarDockControl(f.form.get());
        dock->show();
        dock->SetBarManager(f.manager);
        TksBar *bar = f.manager->Bars()->Add();
        bar->SetCaption("Placed");
        f.AddButton(bar, "a");
        f.AddButton(bar, "b");
        bar->SetDockControl(dock);
        bar->SetVisible(true);
        ScreenForm::Settle();
        TksBarControl *c = ScreenForm::Control(bar);
        QCOMPARE(c->DockingStyle(), dsTop);
        QVERIFY(dock->height() > 0);
        // Realigning the dock to the left turns its bars vertical. The dock takes the bar's width
        // and the form's full height at x = 0.
        dock->SetAlign(dalLeft);
        ScreenForm::Settle();
        QCOMPARE(bar->DockingStyle(), dsLeft);
        QCOMPARE(c->DockingStyle(), dsLeft);
        QVERIFY(c->height() > c->width());
        QCOMPARE(dock->width(), c->width());
        QCOMPARE(dock->height(), f.form->height());
        QCOMPARE(dock->x(), 0);
    }

    void anEmptyPlacedDockAtDesignTime()
    {
        ScreenForm f;
        f.manager->SetDesigning(true);
        auto *dock = new TksBarDockControl(f.form.get());
        dock->SetBarManager(f.manager);
        f.presentation->UpdateDock(dock);
        // At design time an empty placed dock keeps a 3-pixel height unless zero size is allowed.
        // Designing is switched off again before the form goes.
        QCOMPARE(dock->height(), 3);
        dock->SetAllowZeroSizeInDesignTime(true);
        QCOMPARE(dock->height(), 0);
        f.manager->SetDesigning(false);
    }

    void theSizeGripSizesTheForm()
    {
        ScreenForm f;
        Activate(f.form.get());
        TksBar *status = f.manager->Bars()->Add();
        status->SetCaption("Status");
        // A borderless, whole-row bar docked at the bottom shows a size grip.
        status->SetBorderStyle(bbsNone);
        status->SetWholeRow(true);
        f.AddButton(status, "ready");
        status->SetDockingStyle(dsBottom);
        status->SetVisible(true);
        ScreenForm::Settle();
        TksBarControl *c = ScreenForm::Control(status);
        QVERIFY(c->SizeGripShown());
        const QPoint grip = c->SizeGripRect().center();
        const QSize before = f.form->size();
        ScreenForm::Send(c, QEvent::MouseButtonPress, grip);
        // The move carries LeftButton in its buttons, as during a drag, and is offset by (40, 30)
        // from the press.
        QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(40, 30)),
            QPointF(c->mapToGlobal(grip + QPoint(40, 30))), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(c, &move);
        ScreenForm::Send(c, QEvent::MouseButtonRelease, grip + QPoint(40, 30));
        // Dragging the grip grows the form by exactly the drag distance.
        QCOMPARE(f.form->size(), before + QSize(40, 30));
    }
};

QTEST_MAIN(tst_TksBarOwner)
#include "tst_TksBarOwner.moc"
