// The input filter: item shortcuts from anywhere in the form, accelerators, Alt and F10 for
// the main menu, keys routed to the control in menu mode and clicks outside it.

#include "Fixture.h"
#include "bars/model/ksBarPopupMenu.h"
#include "bars/presentation/ksBarControl.h"
#include "bars/presentation/ksBarDock.h"
#include "bars/presentation/ksBarHooks.h"

#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

struct RecordingPresenter : IksMenuModePresenter
{
    QWidget *MenuModeControl() const override { return Control; }
    bool IsOverMenuChain(const QPoint &Global) const override
    {
        // The chain is just the control's own rectangle in screen coordinates.
        return Control && QRect(Control->mapToGlobal(QPoint(0, 0)), Control->size()).contains(Global);
    }
    // Returns false once no control remains, so a caller that repeats this until the pointer is
    // over the chain stops. Leaving clears Control, which ends menu mode for the filter.
    bool LeaveInnermostMenuMode() override
    {
        if (!Control)
            return false;
        ++Left;
        Control = nullptr;
        // Used by the "hides" row to mimic a window that closes together with the menus.
        if (HideOnLeave)
            HideOnLeave->hide();
        return true;
    }
    bool IsOverMenuModeItem(const QPoint &Global) const override
    {
        // ItemRect is local to the control. With the control at (500, 300), the local point (20,
        // 15) falls on the item. The local point (50, 80) is on the control but outside the item.
        return Control && ItemRect.translated(Control->mapToGlobal(QPoint(0, 0))).contains(Global);
    }
    bool SubMenuOpening() const override { return Opening; }
    TksBarManager *MenuModeManager() const override { return Manager; }
    QRect ItemRect {10, 10, 50, 20};
    bool Opening = false;
    TksBarManager *Manager = nullptr;
    QWidget *HideOnLeave = nullptr;
    void EnterMenuMode(TksBar *Bar) override { Entered = Bar; }
    void AcceleratorHit(TksBarItemLink *Link, bool Activate) override
    {
        Hit = Link;
        Activated = Activate;
    }
    QWidget *Control = nullptr;
    int Left = 0;
    TksBar *Entered = nullptr;
    TksBarItemLink *Hit = nullptr;
    bool Activated = false;
};

// Counts the mouse events that reach it.
struct MouseSink : QWidget
{
    using QWidget::QWidget;
    // Every mouse or wheel event that reaches the widget bumps Events. A count of 0 therefore
    // means the filter swallowed the event.
    void mousePressEvent(QMouseEvent *) override { ++Events; }
    void mouseReleaseEvent(QMouseEvent *) override { ++Events; }
    void mouseDoubleClickEvent(QMouseEvent *) override { ++Events; }
    void wheelEvent(QWheelEvent *) override { ++Events; }
    int Events = 0;
};

// Sends a mouse event of Type with Button to W at its local point Pos.
void SendMouse(QWidget *W, QEvent::Type Type, Qt::MouseButton Button, const QPoint &Pos)
{
    // A release carries no held buttons, while a press or double-click carries the button itself.
    const Qt::MouseButtons buttons
        = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Button);
    // The global position is mapped from W, so filter checks against screen rectangles see the
    // real screen point.
    QMouseEvent e(Type, QPointF(Pos), QPointF(W->mapToGlobal(Pos)), Button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(W, &e);
}

void SendWheel(QWidget *W, const QPoint &Pos)
{
    // One vertical wheel notch of 120, with no pixel delta.
    QWheelEvent e(QPointF(Pos), QPointF(W->mapToGlobal(Pos)), QPoint(), QPoint(0, 120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(W, &e);
}

// Keys pressed on it are remembered.
struct KeySink : QWidget
{
    using QWidget::QWidget;
    // Used as the menu-mode control, so the test can check which keys the filter routed to it.
    void keyPressEvent(QKeyEvent *E) override { Keys.append(E->key()); }
    QList<int> Keys;
};

struct MenuForm : BarFixture
{
    // A main menu bar holds File and Edit. Save sits inside File, has Ctrl+S, and counts its
    // clicks. Tools starts empty. The presenter is installed globally on the hooks.
    MenuForm()
    {
        main = AddBar(QStringLiteral("Main Menu"));
        main->SetIsMainMenu(true);
        file = AddItem<TksBarSubItem>(QStringLiteral("mFile"));
        file->SetCaption(QStringLiteral("&File"));
        Link(main->ItemLinks(), file);
        edit = AddItem<TksBarSubItem>(QStringLiteral("mEdit"));
        edit->SetCaption(QStringLiteral("&Edit"));
        Link(main->ItemLinks(), edit);
        save = AddItem(QStringLiteral("bSave"));
        save->SetCaption(QStringLiteral("&Save"));
        save->SetShortCutSequence(QKeySequence(QStringLiteral("Ctrl+S")));
        save->OnClick = [this](QObject *) { ++saved; };
        Link(file->ItemLinks(), save);
        tools = AddBar(QStringLiteral("Tools"));
        presenter = new RecordingPresenter;
        TksBarHooks::SetPresenter(presenter);
    }
    ~MenuForm()
    {
        // The presenter is uninstalled before it is deleted, so the static hooks never keep a
        // pointer to a freed object.
        TksBarHooks::SetPresenter(nullptr);
        delete presenter;
    }
    // Lays the bar's shown links out in a row so that a toolbar's selection walk sees them.
    void Arrange(TksBar *Bar)
    {
        // The client is 1000x30. Shown links are 40 wide and 22 tall, placed side by side 2 pixels
        // down: three links start at x 0, 40 and 80.
        auto *control = host.ControlOf(Bar);
        control->Client = QRect(0, 0, 1000, 30);
        int x = 0;
        for (TksBarItemLink *l : Bar->ItemLinks()->ShownLinks()) {
            l->ItemRect = QRect(x, 2, 40, 22);
            x += 40;
        }
    }
    TksBar *main, *tools;
    TksBarSubItem *file, *edit;
    TksBarButton *save;
    int saved = 0;
    RecordingPresenter *presenter;
};

} // namespace

class tst_TksBarHooks : public QObject
{
    Q_OBJECT

private slots:
    void shortcutInAClosedSubmenuRuns()
    {
        MenuForm f;
        // The File submenu is never opened, yet its Save shortcut runs. Adding Shift makes the
        // combination differ from Ctrl+S, so nothing runs.
        QVERIFY(ProcessShortCut(f.manager, Qt::Key_S, Qt::ControlModifier));
        QCOMPARE(f.saved, 1);
        QVERIFY(!ProcessShortCut(f.manager, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier));
        QCOMPARE(f.saved, 1);
    }

    void disabledItemIsSkippedAndTheSearchGoesOn()
    {
        MenuForm f;
        f.save->SetEnabled(false);
        auto *other = f.AddItem(QStringLiteral("bSave2"));
        other->SetShortCutSequence(QKeySequence(QStringLiteral("Ctrl+S")));
        int clicked = 0;
        other->OnClick = [&](QObject *) { ++clicked; };
        f.Link(f.tools->ItemLinks(), other);
        // The disabled Save in the main menu is passed over, and the search continues into Tools,
        // where the second Ctrl+S item runs.
        QVERIFY(ProcessShortCut(f.manager, Qt::Key_S, Qt::ControlModifier));
        QCOMPARE(f.saved, 0);
        QCOMPARE(clicked, 1);
    }

    void shortcutInsideADropDownMenu()
    {
        MenuForm f;
        auto *back = f.AddItem(QStringLiteral("bBack"));
        back->SetButtonStyle(bsDropDown);
        auto *menu = new TksBarPopupMenu(f.form.get());
        back->SetDropDownMenu(menu);
        f.Link(f.tools->ItemLinks(), back);
        auto *page = f.AddItem(QStringLiteral("bPage"));
        page->SetShortCutSequence(QKeySequence(QStringLiteral("Ctrl+Shift+P")));
        int clicked = 0;
        page->OnClick = [&](QObject *) { ++clicked; };
        f.Link(menu->ItemLinks(), page);
        // The shortcut is found on an item that lives only in a drop-down button's menu.
        QVERIFY(ProcessShortCut(f.manager, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier));
        QCOMPARE(clicked, 1);
    }

    void windowAndSubItemsNeverRunOnAShortcut()
    {
        MenuForm f;
        auto *editItem = f.AddItem<TksBarEdit>(QStringLiteral("eFind"));
        // The first key combination of the sequence is passed as the combined key code that
        // SetShortCut takes.
        editItem->SetShortCut(QKeySequence(QStringLiteral("Ctrl+F"))[0].toCombined());
        f.Link(f.tools->ItemLinks(), editItem);
        f.edit->SetShortCut(QKeySequence(QStringLiteral("Ctrl+E"))[0].toCombined());
        int clicked = 0;
        f.edit->OnClick = [&](QObject *) { ++clicked; };
        // Both return false even though the shortcuts match, and the submenu's OnClick is never
        // called.
        QVERIFY(!ProcessShortCut(f.manager, Qt::Key_F, Qt::ControlModifier));
        QVERIFY(!ProcessShortCut(f.manager, Qt::Key_E, Qt::ControlModifier));
        QCOMPARE(clicked, 0);
    }

    void acceleratorMatching_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("matches");
        // The letter after a single '&' is the accelerator. Shift still matches an upper-case
        // caption letter but not a lower-case one. Alt is ignored and Ctrl always fails. "&&" is a
        // literal ampersand, not a marker.
        QTest::newRow("upper-case letter") << "&File" << int(Qt::Key_F) << 0 << true;
        QTest::newRow("upper-case letter with shift")
            << "&File" << int(Qt::Key_F) << int(Qt::ShiftModifier) << true;
        QTest::newRow("lower-case letter with shift")
            << "&file" << int(Qt::Key_F) << int(Qt::ShiftModifier) << false;
        QTest::newRow("alt is not compared") << "&file" << int(Qt::Key_F) << int(Qt::AltModifier) << true;
        QTest::newRow("ctrl never matches") << "&File" << int(Qt::Key_F) << int(Qt::ControlModifier) << false;
        QTest::newRow("digit") << "&1 Recent" << int(Qt::Key_1) << 0 << true;
        QTest::newRow("only a doubled ampersand") << "Fish && Chips" << int(Qt::Key_C) << 0 << false;
        QTest::newRow("another letter") << "&File" << int(Qt::Key_E) << 0 << false;
    }
    void acceleratorMatching()
    {
        QFETCH(QString, caption);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, matches);
        QCOMPARE(AcceleratorMatches(caption, key, Qt::KeyboardModifiers(modifiers)), matches);
    }

    void findByAcceleratorWalksFromTheStartLink()
    {
        // Without a control the visible links are walked, the start link tested last.
        BarFixture f;
        f.manager->SetHost(nullptr);
        auto *sub = f.AddItem<TksBarSubItem>(QStringLiteral("mView"));
        QList<TksBarItemLink *> links;
        for (const char *caption : {"&Normal", "&Page", "&Notes", "Fu&ll"}) {
            // Item names are the captions without '&' and spaces: Normal, Page, Notes, Full.
            auto *b
                = f.AddItem(QString::fromLatin1(caption).remove(QLatin1Char('&')).remove(QLatin1Char(' ')));
            b->SetCaption(QString::fromLatin1(caption));
            links.append(f.Link(sub->ItemLinks(), b));
        }
        TksBarItemLinks *l = sub->ItemLinks();
        // The walk starts after the start link, wraps around, and tests the start link last. N
        // from none gives Normal, N from Normal gives Notes, and N from Notes wraps back to
        // Normal. P from Page finds only Page itself.
        QCOMPARE(FindByAccelerator(l, Qt::Key_N, {}, nullptr), links[0]);
        QCOMPARE(FindByAccelerator(l, Qt::Key_N, {}, links[0]), links[2]);
        QCOMPARE(FindByAccelerator(l, Qt::Key_N, {}, links[2]), links[0]);
        QCOMPARE(FindByAccelerator(l, Qt::Key_P, {}, links[1]), links[1]);
        QCOMPARE(FindByAccelerator(l, Qt::Key_X, {}, nullptr), nullptr);
        links[0]->Item()->SetEnabled(false);
        // A disabled link is skipped, so N now lands on Notes.
        QCOMPARE(FindByAccelerator(l, Qt::Key_N, {}, nullptr), links[2]);
    }

    void altLetterOpensTheMenuOrSelectsAmongTwins()
    {
        MenuForm f;
        f.Arrange(f.main);
        // A single match for Alt+F is hit with Activate true, so its menu opens.
        QVERIFY(ProcessShortCut(f.manager, Qt::Key_F, Qt::AltModifier));
        QCOMPARE(f.presenter->Hit, f.main->ItemLinks()->Items(0));
        QVERIFY(f.presenter->Activated);

        auto *format = f.AddItem<TksBarSubItem>(QStringLiteral("mFormat"));
        format->SetCaption(QStringLiteral("&Format"));
        f.Link(f.main->ItemLinks(), format);
        f.Arrange(f.main);
        f.presenter->Hit = nullptr;
        // Once File and Format both use F, the hit is File without activation, which only selects
        // among the twins.
        QVERIFY(ProcessShortCut(f.manager, Qt::Key_F, Qt::AltModifier));
        QCOMPARE(f.presenter->Hit, f.main->ItemLinks()->Items(0));
        QVERIFY(!f.presenter->Activated);
        // Without Alt a letter is no accelerator.
        f.presenter->Hit = nullptr;
        // With no Alt the letter does not count as an accelerator, and nothing is hit.
        QVERIFY(!ProcessShortCut(f.manager, Qt::Key_F, {}));
        QCOMPARE(f.presenter->Hit, nullptr);
    }

    void glyphOnlyToolbarButtonIgnoresItsAccelerator()
    {
        MenuForm f;
        // The main menu is hidden so only the Tools bar can answer Alt+P.
        f.main->SetVisible(false);
        auto *print = f.AddItem(QStringLiteral("bPrint"));
        print->SetCaption(QStringLiteral("&Print"));
        TksBarItemLink *link = f.Link(f.tools->ItemLinks(), print);
        f.Arrange(f.tools);
        // With its default paint style the toolbar button's caption accelerator is ignored.
        QVERIFY(!ProcessShortCut(f.manager, Qt::Key_P, Qt::AltModifier));
        // After the user style is switched to caption and glyph, Alt+P reaches that link.
        link->SetUserPaintStyle(psCaptionGlyph);
        link->SetUserDefine(udPaintStyle);
        f.Arrange(f.tools);
        QVERIFY(ProcessShortCut(f.manager, Qt::Key_P, Qt::AltModifier));
        QCOMPARE(f.presenter->Hit, link);
    }

    void keysFromAnEditorReachTheBars()
    {
        MenuForm f;
        f.Arrange(f.main);
        auto *layout = new QVBoxLayout(f.form.get());
        auto *editor = new QLineEdit(f.form.get());
        layout->addWidget(editor);
        f.form->show();
        editor->setFocus();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));

        // The editor has focus, yet the filter runs Save. The key is consumed, so no text reaches
        // the editor.
        QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(f.saved, 1);
        QVERIFY(editor->text().isEmpty());

        // Alt pressed and released alone enters menu mode; Alt+letter in between does not.
        QTest::keyPress(editor, Qt::Key_Alt, Qt::AltModifier);
        // Alt released with no other key in between enters menu mode on the main menu.
        QTest::keyRelease(editor, Qt::Key_Alt, {});
        QCOMPARE(f.presenter->Entered, f.main);
        f.presenter->Entered = nullptr;
        QTest::keyPress(editor, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyClick(editor, Qt::Key_E, Qt::AltModifier);
        QTest::keyRelease(editor, Qt::Key_Alt, {});
        QCOMPARE(f.presenter->Entered, nullptr);
        // Alt+E hits Edit, the second link, and stops the following Alt release from entering menu
        // mode.
        QCOMPARE(f.presenter->Hit, f.main->ItemLinks()->Items(1));

        QTest::keyClick(editor, Qt::Key_F10);
        QCOMPARE(f.presenter->Entered, f.main);
        f.presenter->Entered = nullptr;
        // With F10 use turned off, F10 no longer enters menu mode.
        f.manager->SetUseF10ForMenu(false);
        QTest::keyClick(editor, Qt::Key_F10);
        QCOMPARE(f.presenter->Entered, nullptr);
        // While customizing, shortcuts are not processed, so the count stays at 1.
        f.manager->SetCustomizing(true);
        QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(f.saved, 1);
    }

    void menuModeTakesEveryKeyAndOutsideClicksLeaveIt()
    {
        MenuForm f;
        auto *layout = new QVBoxLayout(f.form.get());
        auto *editor = new QLineEdit(f.form.get());
        layout->addWidget(editor);
        f.form->resize(300, 200);
        f.form->show();
        editor->setFocus();
        KeySink menu(nullptr);
        menu.setWindowFlags(Qt::ToolTip);
        menu.setGeometry(500, 300, 100, 100);
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        // Setting a control puts the filter in menu mode. From here on, keys typed in the editor
        // are delivered to the control instead.
        f.presenter->Control = &menu;

        QTest::keyClick(editor, Qt::Key_Down);
        QTest::keyClick(editor, Qt::Key_X);
        QCOMPARE(menu.Keys, QList<int>({int(Qt::Key_Down), int(Qt::Key_X)}));
        QVERIFY(editor->text().isEmpty());
        // Shortcuts wait while a menu has the keyboard.
        QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(f.saved, 0);

        // Esc while the control holds the mouse only ends the capture.
        menu.grabMouse();
        QCOMPARE(QWidget::mouseGrabber(), &menu);
        const qsizetype keys = menu.Keys.size();
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(QWidget::mouseGrabber(), nullptr);
        QCOMPARE(menu.Keys.size(), keys);
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(menu.Keys.last(), int(Qt::Key_Escape));

        // A click on the control keeps menu mode. A click on the editor leaves it once and clears
        // Control, and typing reaches the editor again.
        QTest::mouseClick(&menu, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(f.presenter->Left, 0);
        QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(f.presenter->Left, 1);
        QCOMPARE(f.presenter->Control, nullptr);
        QTest::keyClick(editor, Qt::Key_X);
        QCOMPARE(editor->text(), QStringLiteral("x"));
    }

    // Menu-mode chain: a tool window at (500, 300) with an item at (10, 10, 50, 20); the
    // form's sink widget is outside it.
    void outsideClicks_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("swallowed");
        // closes means the presenter left menu mode once, and swallowed means the target never saw
        // the event. Presses and double-clicks outside close the menus and go on. A left release
        // outside also closes, unless a submenu is opening or the manager is customizing or
        // designing. Right and middle releases outside are swallowed, and nothing on the menu
        // closes it.
        const int press = QEvent::MouseButtonPress, release = QEvent::MouseButtonRelease,
                  dbl = QEvent::MouseButtonDblClick;
        const int left = Qt::LeftButton, right = Qt::RightButton, middle = Qt::MiddleButton;
        QTest::newRow("left press outside closes, the click goes on") << press << left << "outside"
                                                                      << "" << true << false;
        QTest::newRow("right press outside closes") << press << right << "outside"
                                                    << "" << true << false;
        QTest::newRow("middle press outside closes") << press << middle << "outside"
                                                     << "" << true << false;
        QTest::newRow("double-click outside closes") << dbl << left << "outside"
                                                     << "" << true << false;
        QTest::newRow("left press on the menu keeps it") << press << left << "item"
                                                         << "" << false << false;
        QTest::newRow("left press on the menu's blank part keeps it") << press << left << "blank"
                                                                      << "" << false << false;
        QTest::newRow("left release outside closes") << release << left << "outside"
                                                     << "" << true << false;
        QTest::newRow("left release on an item keeps it") << release << left << "item"
                                                          << "" << false << false;
        QTest::newRow("left release on the menu's blank part keeps it") << release << left << "blank"
                                                                        << "" << false << false;
        QTest::newRow("left release outside while a submenu opens keeps it") << release << left << "outside"
                                                                             << "opening" << false << false;
        QTest::newRow("right release outside is swallowed") << release << right << "outside"
                                                            << "" << false << true;
        QTest::newRow("middle release outside is swallowed") << release << middle << "outside"
                                                             << "" << false << true;
        QTest::newRow("right release on the menu goes on") << release << right << "item"
                                                           << "" << false << false;
        // A left release may end a drag into a menu while customizing; a press still closes.
        QTest::newRow("customizing: a press outside closes") << press << left << "outside"
                                                             << "customizing" << true << false;
        QTest::newRow("customizing keeps the menus open on a release") << release << left << "outside"
                                                                       << "customizing" << false << false;
        QTest::newRow("designing keeps the menus open on a release") << release << left << "outside"
                                                                     << "designing" << false << false;
        QTest::newRow("the customizing drag keeps the menus open") << press << left << "outside"
                                                                   << "drag" << false << false;
        QTest::newRow("a click whose window closed with the menus is swallowed") << press << left << "outside"
                                                                                 << "hides" << true << true;
    }
    void outsideClicks()
    {
        QFETCH(int, type);
        QFETCH(int, button);
        QFETCH(QString, where);
        QFETCH(QString, state);
        QFETCH(bool, closes);
        QFETCH(bool, swallowed);
        MenuForm f;
        f.form->resize(300, 200);
        auto *sink = new MouseSink(f.form.get());
        sink->setGeometry(0, 0, 300, 200);
        f.form->show();
        MouseSink menu(nullptr);
        menu.setWindowFlags(Qt::ToolTip);
        menu.setGeometry(500, 300, 100, 100);
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        f.presenter->Control = &menu;
        f.presenter->Manager = f.manager;
        f.presenter->Opening = state == QLatin1String("opening");
        if (state == QLatin1String("customizing")) {
            f.manager->SetCustomizing(true);
            f.form->setEnabled(true); // only the menu rule is under test here
        }
        if (state == QLatin1String("designing"))
            f.manager->SetDesigning(true);
        // The drag flag lives on the shared hooks instance. It is cleared after the event so it
        // cannot carry into the next row.
        TksBarHooks::Instance()->CustomizingDrag = state == QLatin1String("drag");
        if (state == QLatin1String("hides"))
            f.presenter->HideOnLeave = sink;

        QWidget *target = where == QLatin1String("outside") ? static_cast<QWidget *>(sink) : &menu;
        // (20, 15) is on ItemRect, (50, 80) is on the control but off the item, and (100, 100) is
        // on the sink.
        const QPoint pos = where == QLatin1String("item") ? QPoint(20, 15)
            : where == QLatin1String("blank")             ? QPoint(50, 80)
                                                          : QPoint(100, 100);
        SendMouse(target, QEvent::Type(type), Qt::MouseButton(button), pos);
        TksBarHooks::Instance()->CustomizingDrag = false;
        QCOMPARE(f.presenter->Left, closes ? 1 : 0);
        // Both possible targets are MouseSink, so the cast holds for either.
        auto *sinkOrMenu = static_cast<MouseSink *>(target);
        QCOMPARE(sinkOrMenu->Events, swallowed ? 0 : 1);
    }

    void outsideClicksRepeatUntilThePointerIsOverTheChain()
    {
        // Leaving the innermost control leaves its parent in menu mode: the loop goes on
        // while the pointer is outside what remains.
        MenuForm f;
        auto *sink = new MouseSink(f.form.get());
        sink->setGeometry(0, 0, 300, 200);
        f.form->show();
        MouseSink toolbar(nullptr), submenu(nullptr);
        for (QWidget *w : {static_cast<QWidget *>(&toolbar), static_cast<QWidget *>(&submenu)}) {
            w->setWindowFlags(Qt::ToolTip);
            w->show();
        }
        toolbar.setGeometry(500, 100, 200, 30);
        submenu.setGeometry(500, 130, 100, 100);
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        // The chain is a stack of controls. Leaving pops the innermost one, and the chain test
        // covers every control still on the stack.
        struct Chain : RecordingPresenter
        {
            bool LeaveInnermostMenuMode() override
            {
                if (Controls.isEmpty())
                    return false;
                Controls.removeLast();
                ++Left;
                return true;
            }
            QWidget *MenuModeControl() const override
            {
                return Controls.isEmpty() ? nullptr : Controls.last();
            }
            bool IsOverMenuChain(const QPoint &Global) const override
            {
                // These are top-level windows, so geometry() is in screen coordinates and can be
                // compared with the global point.
                for (QWidget *w : Controls)
                    if (w->geometry().contains(Global))
                        return true;
                return false;
            }
            QList<QWidget *> Controls;
        } chain;
        TksBarHooks::SetPresenter(&chain);
        chain.Controls = {&toolbar, &submenu};
        // (5, 5) on the sink is outside both windows. Leaving repeats twice until the stack is
        // empty and false stops it. The press still reaches the sink.
        SendMouse(sink, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(5, 5));
        QCOMPARE(chain.Left, 2);
        QCOMPARE(sink->Events, 1);
        // The local chain would go out of scope while still installed, so the fixture's presenter
        // is put back before returning.
        TksBarHooks::SetPresenter(f.presenter);
    }

    void aClickOnTheParentOfTheLastTargetIsSeen()
    {
        // Successive events may share an address; a click on the form after one on its child
        // is a new click, not the child's travelling on.
        MenuForm f;
        f.form->resize(300, 200);
        auto *child = new MouseSink(f.form.get());
        child->setGeometry(0, 0, 100, 100);
        f.form->show();
        MouseSink menu(nullptr);
        menu.setWindowFlags(Qt::ToolTip);
        menu.setGeometry(500, 300, 100, 100);
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        f.presenter->Control = &menu;
        SendMouse(child, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(5, 5));
        QCOMPARE(f.presenter->Left, 1);
        // Leaving cleared Control, so menu mode is entered again before the second press.
        f.presenter->Control = &menu;
        SendMouse(f.form.get(), QEvent::MouseButtonPress, Qt::LeftButton, QPoint(250, 150));
        QCOMPARE(f.presenter->Left, 2);
    }

    void quickBarClosesOnClicksElsewhere_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("closes");
        // The quick bar closes on any press, release, double-click or wheel elsewhere. Events on
        // the quick bar, and left-button events on the mark, keep it open. A right press on the
        // mark, or a left press on the toolbar beside the mark, closes it.
        QTest::newRow("left press elsewhere") << "elsewhere"
                                              << "left press" << true;
        QTest::newRow("left release elsewhere") << "elsewhere"
                                                << "left release" << true;
        QTest::newRow("double-click elsewhere") << "elsewhere"
                                                << "double-click" << true;
        QTest::newRow("wheel elsewhere") << "elsewhere"
                                         << "wheel" << true;
        QTest::newRow("press on the quick bar") << "quick bar"
                                                << "left press" << false;
        QTest::newRow("wheel on the quick bar") << "quick bar"
                                                << "wheel" << false;
        QTest::newRow("left press on the mark") << "mark"
                                                << "left press" << false;
        QTest::newRow("left release on the mark") << "mark"
                                                  << "left release" << false;
        QTest::newRow("right press on the mark") << "mark"
                                                 << "right press" << true;
        QTest::newRow("left press on the toolbar beside the mark") << "toolbar"
                                                                   << "left press" << true;
    }
    void quickBarClosesOnClicksElsewhere()
    {
        QFETCH(QString, where);
        QFETCH(QString, what);
        QFETCH(bool, closes);
        MenuForm f;
        auto *sink = new MouseSink(f.form.get());
        sink->setGeometry(0, 0, 300, 200);
        auto *toolbar = new MouseSink(f.form.get());
        toolbar->setGeometry(0, 200, 300, 26);
        f.form->resize(300, 226);
        f.form->show();
        auto *quick = new MouseSink(nullptr);
        quick->setWindowFlags(Qt::ToolTip);
        quick->setGeometry(600, 300, 120, 80);
        quick->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        int closed = 0;
        // The mark is the toolbar's rightmost 12 pixels, in toolbar coordinates. Its center falls
        // inside, while (20, 10) lies beside it.
        const QRect mark(288, 0, 12, 26);
        TksBarHooks::RegisterQuickBar(quick, toolbar, mark, [&] { ++closed; });
        QCOMPARE(TksBarHooks::QuickBar(), quick);

        QWidget *target = where == QLatin1String("quick bar") ? static_cast<QWidget *>(quick)
            : where == QLatin1String("elsewhere")             ? sink
                                                              : toolbar;
        const QPoint pos = where == QLatin1String("mark") ? mark.center() : QPoint(20, 10);
        if (what == QLatin1String("wheel"))
            SendWheel(target, pos);
        else {
            const QEvent::Type type = what.endsWith(QLatin1String("release")) ? QEvent::MouseButtonRelease
                : what == QLatin1String("double-click")                       ? QEvent::MouseButtonDblClick
                                                                              : QEvent::MouseButtonPress;
            SendMouse(target, type,
                what.startsWith(QLatin1String("right")) ? Qt::RightButton : Qt::LeftButton, pos);
        }
        QCOMPARE(closed, closes ? 1 : 0);
        // Closing also unregisters the quick bar.
        QCOMPARE(TksBarHooks::QuickBar(), closes ? nullptr : quick);
        // The event itself goes on.
        QCOMPARE(static_cast<MouseSink *>(target)->Events, 1);
        // Closing happens once; a destroyed quick bar is forgotten.
        SendMouse(sink, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(1, 1));
        QCOMPARE(closed, 1);
        // Deleting the registered widget clears QuickBar(), and later clicks call nothing.
        delete quick;
        QCOMPARE(TksBarHooks::QuickBar(), nullptr);
        SendMouse(sink, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(1, 1));
        QCOMPARE(closed, 1);
    }

    // While customizing, the form behind the customizing form is disabled; presses and moves
    // over its bars are given to the bars all the same.
    void customizingRedirect_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("reachesTheBar");
        QTest::newRow("customizing with its form shown") << "shown" << true;
        QTest::newRow("customizing form hidden") << "hidden" << false;
        QTest::newRow("no customizing form") << "none" << false;
        QTest::newRow("pointer beside the bars") << "beside" << false;
    }
    void customizingRedirect()
    {
        QFETCH(QString, state);
        QFETCH(bool, reachesTheBar);
        // The rule alone: the test stands in for the customizing form.
        TksBarPresentation::SetCustomizingFormFactory(nullptr);
        // The default factory comes back even when a QVERIFY below returns early.
        auto restore = qScopeGuard([] {
            TksBarPresentation::SetCustomizingFormFactory(
                TksBarPresentation::DefaultCustomizingFormFactory());
        });
        QWidget form;
        form.resize(400, 200);
        auto *manager = new TksBarManager(&form);
        TksBarPresentation::Install(manager);
        TksBar *bar = manager->Bars()->Add();
        bar->SetCaption(QStringLiteral("Standard"));
        auto *button = new TksBarButton(&form);
        button->SetCaption(QStringLiteral("Print"));
        TksBarItemLink *link = bar->ItemLinks()->Add();
        link->SetItem(button);
        bar->SetDockingStyle(dsTop);
        bar->SetVisible(true);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QDialog dialog;
        if (state != QLatin1String("none"))
            manager->SetCustomizingForm(&dialog);
        manager->SetCustomizing(true);
        // Customizing disables the bars' form. The press below checks whether the filter still
        // hands it to the bar.
        QVERIFY(!form.isEnabled());
        if (state != QLatin1String("hidden"))
            dialog.show();
        QCoreApplication::processEvents();
        auto *control = dynamic_cast<TCustomksBarControl *>(bar->Control());
        QVERIFY(control);
        QVERIFY(!control->isEnabled());
        // The "beside" row presses 20 pixels below the control. The other rows press at the center
        // of the Print item, mapped through the control into form coordinates.
        const QPoint at = state == QLatin1String("beside")
            ? form.mapFromGlobal(control->mapToGlobal(QPoint(0, control->height() + 20)))
            : form.mapFromGlobal(control->mapToGlobal(link->ItemRect.center()));
        QTest::mousePress(&form, Qt::LeftButton, {}, at);
        // A selected control for the Print link shows that the press reached the bar.
        TksBarItemControl *selected = control->SelectedItemControl();
        QCOMPARE(selected && selected->ItemLink() == link, reachesTheBar);
        QTest::mouseRelease(&form, Qt::LeftButton, {}, at);
        // The bar is disabled again with its form.
        QVERIFY(!control->isEnabled());
        manager->SetCustomizing(false);
        QVERIFY(form.isEnabled());
    }

    void customizingRedirectReachesAFloatingFrame()
    {
        QWidget form;
        form.resize(400, 200);
        auto *manager = new TksBarManager(&form);
        TksBarPresentation::Install(manager);
        TksBar *bar = manager->Bars()->Add();
        bar->SetCaption(QStringLiteral("Floating"));
        auto *button = new TksBarButton(&form);
        button->SetCaption(QStringLiteral("Print"));
        bar->ItemLinks()->Add()->SetItem(button);
        // The bar floats at (500, 300) in its own frame, and the frame shows a close button.
        bar->SetFloatLeft(500);
        bar->SetFloatTop(300);
        bar->SetDockingStyle(dsNone);
        form.show();
        bar->SetVisible(true);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *control = dynamic_cast<TksBarControl *>(bar->Control());
        QVERIFY(control && control->FloatingWindow());
        TksBarFloatingWindow *window = control->FloatingWindow();
        QVERIFY(window->isVisible());
        QVERIFY(window->CloseButtonShown());
        QDialog dialog;
        manager->SetCustomizingForm(&dialog);
        manager->SetCustomizing(true);
        dialog.show();
        // Customizing disables the frame along with the form, yet the press below must still reach
        // its close button.
        QVERIFY(!window->isEnabled());
        // The close button on the frame is pressed, in the frame's own coordinates.
        QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, window->CloseButtonRect().center());
        QCOMPARE(control->CloseButtonState(), 2);
        // The release at (1, 1), away from the button, ends the press before customizing stops.
        QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, QPoint(1, 1));
        manager->SetCustomizing(false);
    }

    void keysBlockedSwallowsEverything()
    {
        MenuForm f;
        auto *editor = new QLineEdit(f.form.get());
        f.form->show();
        editor->setFocus();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        // The hooks instance is shared, so the flag is cleared before the check. A failed QVERIFY
        // would otherwise leave keys blocked for later tests.
        TksBarHooks::Instance()->KeysBlocked = true;
        QTest::keyClick(editor, Qt::Key_A);
        TksBarHooks::Instance()->KeysBlocked = false;
        QVERIFY(editor->text().isEmpty());
        QTest::keyClick(editor, Qt::Key_A);
        QCOMPARE(editor->text(), QStringLiteral("a"));
    }
};

QTEST_MAIN(tst_TksBarHooks)
#include "tst_TksBarHooks.moc"
