// Submenus on screen: opening from the main menu, keyboard navigation across the main menu
// and its menus, the recently-used menus and their expansion, placement at the screen's
// edges, scrolling and the open and close delays. Delays are fired directly.

#include "bars/model/ksBar.h"
#include "bars/presentation/ksBarDock.h"
#include "bars/presentation/ksBarHint.h"
#include "bars/presentation/ksBarPainter.h"
#include "bars/presentation/ksBarSubMenu.h"

#include <QLineEdit>
#include <QScreen>
#include <QtTest>

namespace {

// Fixture for every test. It builds a 500x300 window at (50, 50) with a bar manager, its
// presentation and a main-menu bar docked at the top. The bar holds File (six commands) and Edit
// (three commands, then a More item with its own two-command menu). Each command button records
// its caption in Clicked when clicked, and State() reads the menu system into a short string that
// the tests compare against.
struct Form
{
    // The bar is docked and made visible before the form is shown. Settle then runs the pending
    // events before a test reads item rectangles or controls.
    Form()
    {
        TksMenuSystem::Install();
        form = std::make_unique<QWidget>();
        form->resize(500, 300);
        form->move(50, 50);
        manager = new TksBarManager(form.get());
        manager->SetUseSystemFont(false);
        presentation = TksBarPresentation::Install(manager);
        main = manager->Bars()->Add();
        main->SetCaption(QStringLiteral("Main Menu"));
        main->SetIsMainMenu(true);
        // File's links are indexed 0 to 5: New, Open, Save, Save As, Print, Exit. "File:5"
        // therefore means Exit is selected, and only Save uses S as its accelerator, since Save As
        // takes A.
        file = AddMenu(QStringLiteral("&File"), {"&New", "&Open", "&Save", "Save &As", "&Print", "E&xit"});
        // Edit's links are Undo 0, Cut 1 and Copy 2, and More is appended below as index 3. That
        // is why the tests expect "Edit:3>More:0".
        edit = AddMenu(QStringLiteral("&Edit"), {"&Undo", "Cu&t", "&Copy"});
        // A menu inside a menu, as the last entry of Edit.
        more = new TksBarSubItem(form.get());
        more->SetCaption(QStringLiteral("&More"));
        edit->ItemLinks()->Add()->SetItem(more);
        // More's menu holds One at index 0 and Two at index 1.
        for (const char *caption : {"&One", "T&wo"}) {
            auto *b = new TksBarButton(form.get());
            b->SetCaption(QString::fromLatin1(caption));
            // The recorded caption keeps its ampersand, so tests compare against strings such as
            // "&Open" or "E&xit".
            b->OnClick = [this, b](QObject *) { Clicked.append(b->Caption()); };
            more->ItemLinks()->Add()->SetItem(b);
        }
        main->SetDockingStyle(dsTop);
        main->SetVisible(true);
        form->show();
        Settle();
    }
    // Closes every open menu, then flushes deferred deletions while the form and its items still
    // exist.
    ~Form()
    {
        TksMenuSystem::Instance().CloseAll();
        Settle();
    }
    // Appends a sub item to the main bar and one button per caption to its menu, in the given
    // order. The order of calls sets the bar index, so File is 0 and Edit is 1. The sub item is
    // returned so tests can reach its links and its open menu control.
    TksBarSubItem *AddMenu(const QString &Caption, std::initializer_list<const char *> Items)
    {
        auto *sub = new TksBarSubItem(form.get());
        sub->SetCaption(Caption);
        main->ItemLinks()->Add()->SetItem(sub);
        for (const char *caption : Items) {
            auto *b = new TksBarButton(form.get());
            b->SetCaption(QString::fromLatin1(caption));
            b->OnClick = [this, b](QObject *) { Clicked.append(b->Caption()); };
            sub->ItemLinks()->Add()->SetItem(b);
        }
        return sub;
    }
    // Objects queued with deleteLater are deleted at once by the first call, which processEvents
    // alone does not do. The remaining posted events then run.
    static void Settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // Yields null when the main bar has no control or its control is not a TCustomksBarControl.
    TCustomksBarControl *Bar() const { return dynamic_cast<TCustomksBarControl *>(main->Control()); }
    // Gives null while the sub item's menu is closed, or when its link collection's control is not
    // a submenu control. Tests use this to check that a menu went away.
    static TksBarSubMenuControl *Menu(TCustomksBarSubItem *Sub)
    {
        return dynamic_cast<TksBarSubMenuControl *>(Sub->ItemLinks()->BarControl());
    }
    // Clicks the centre of the Index-th link's ItemRect, which is in the bar control's
    // coordinates.
    void ClickOnBar(int Index)
    {
        const QRect r = main->ItemLinks()->Items(Index)->ItemRect;
        QTest::mouseClick(Bar(), Qt::LeftButton, {}, r.center());
    }
    // Sends a press and release of Key to the form widget with the given modifiers.
    void Key(int Key, Qt::KeyboardModifiers Mods = {}) { QTest::keyClick(form.get(), Qt::Key(Key), Mods); }
    // "File:2": File's menu open with its third link selected; "Edit:3>More:0": Edit's menu
    // with its fourth link selected and More's menu open from it, its first link selected;
    // "bar:Edit": only the main menu in menu mode with Edit selected; "none".
    QString State() const
    {
        // Open menus take precedence over the bar, so a bar still in menu mode with a menu open
        // reports the menu chain. A menu without a sub item is named "?", and a menu with nothing
        // selected reports -1.
        TksMenuSystem &s = TksMenuSystem::Instance();
        if (s.RootMenu()) {
            QStringList chain;
            // The walk starts at the root menu and follows ChildMenu until it is null, so the
            // deepest open menu comes last in the chain.
            for (TksBarSubMenuControl *m = s.RootMenu(); m; m = m->ChildMenu()) {
                TksBarItemLink *sel = m->SelectedLink();
                chain.append(StripCaption(m->SubItem() ? m->SubItem()->Caption() : QStringLiteral("?"))
                    + QLatin1Char(':') + QString::number(sel ? sel->Index() : -1));
            }
            return chain.join(QLatin1Char('>'));
        }
        // Reached only when no menu is open. "-" means the bar is in menu mode with no item
        // control selected.
        if (s.MenuModeBar()) {
            TksBarItemControl *c = s.MenuModeBar()->SelectedItemControl();
            return QStringLiteral("bar:") + (c ? StripCaption(c->GetCaption()) : QStringLiteral("-"));
        }
        return QStringLiteral("none");
    }
    // Removes every '&', so "Save &As" becomes "Save As".
    static QString StripCaption(QString S) { return S.remove(QLatin1Char('&')); }
    // The pointer rests at Pos of W.
    static void Move(QWidget *W, const QPoint &Pos)
    {
        // The move carries no pressed button, and its global position comes from W's own mapping.
        // sendEvent delivers it synchronously, so timers started by the move can be checked on the
        // next line.
        QMouseEvent e(
            QEvent::MouseMove, Pos, W->mapToGlobal(Pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(W, &e);
    }

    // form is owned here; the manager, items and buttons are all constructed with form.get() as
    // their parent argument.
    std::unique_ptr<QWidget> form;
    TksBarManager *manager;
    TksBarPresentation *presentation;
    TksBar *main;
    TksBarSubItem *file, *edit, *more;
    // Captions of the commands that ran, in the order they ran.
    QStringList Clicked;
};

} // namespace

// Each slot builds its own Form, so each test starts with a fresh window. Delays are driven by
// calling Fire on their timers rather than by waiting.
class tst_TksBarSubMenuControl : public QObject
{
    Q_OBJECT

private slots:
    // Clicking File on the bar in the standard look opens its menu just below the item. The menu
    // records the item's height as its exclude height and lays out one row per command.
    void clickOpensTheMenuBelowItsItem()
    {
        Form f;
        f.manager->SetStyle(bmsStandard);
        f.ClickOnBar(0);
        TksBarSubMenuControl *menu = Form::Menu(f.file);
        QVERIFY(menu);
        QVERIFY(menu->isVisible());
        const QRect item = f.main->ItemLinks()->Items(0)->ItemRect;
        // QRect::bottomLeft is the item's last pixel row, so the extra pixel puts the menu
        // directly under it. For an item from y 0 to 19, the menu's top is the bar's global y of
        // 20.
        QCOMPARE(menu->geometry().topLeft(), f.Bar()->mapToGlobal(item.bottomLeft() + QPoint(0, 1)));
        QCOMPARE(menu->ExcludeHeight(), item.height());
        QCOMPARE(menu->Layout().Rows.size(), 6);
        // A click on a command closes the menus, then runs it.
        const QRect open = f.file->ItemLinks()->Items(1)->ItemRect;
        QTest::mouseClick(menu, Qt::LeftButton, {}, open.center());
        QCOMPARE(f.Clicked, QStringList {QStringLiteral("&Open")});
        // Running the command left File with no menu control and the menu system with no menu and
        // no menu-mode bar.
        QVERIFY(!f.file->ItemLinks()->BarControl());
        QCOMPARE(f.State(), QStringLiteral("none"));
    }

    // Each row is a key sequence and the State string expected after it.
    void keyboardNavigation_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("expected");
        // Alt in a row is a lone Alt tap; the test function sends it as a press carrying
        // AltModifier and a release with no modifiers.
        const int alt = Qt::Key_Alt;
        QTest::newRow("alt selects the first menu") << QList<int> {alt} << "bar:File";
        QTest::newRow("right moves along the main menu") << QList<int> {alt, Qt::Key_Right} << "bar:Edit";
        // With only two menus on the bar, Right from Edit comes back to File.
        QTest::newRow("right wraps around") << QList<int> {alt, Qt::Key_Right, Qt::Key_Right} << "bar:File";
        QTest::newRow("down opens at the first link") << QList<int> {alt, Qt::Key_Down} << "File:0";
        QTest::newRow("down moves in the menu") << QList<int> {alt, Qt::Key_Down, Qt::Key_Down} << "File:1";
        // Up from link 0 wraps to link 5, Exit.
        QTest::newRow("up wraps to the last link") << QList<int> {alt, Qt::Key_Down, Qt::Key_Up} << "File:5";
        QTest::newRow("end and home")
            << QList<int> {alt, Qt::Key_Down, Qt::Key_End, Qt::Key_Home} << "File:0";
        QTest::newRow("right in a menu opens the next one")
            << QList<int> {alt, Qt::Key_Down, Qt::Key_Right} << "Edit:0";
        // Left from File, the first bar item, wraps to Edit, the last.
        QTest::newRow("left from the first menu wraps to the last")
            << QList<int> {alt, Qt::Key_Down, Qt::Key_Left} << "Edit:0";
        // Alt then E opens Edit at link 0, and End selects its last link, More at index 3.
        const QList<int> toMore {alt, Qt::Key_E, Qt::Key_End};
        QTest::newRow("right on a sub item opens its menu at the first link")
            << toMore + QList<int> {Qt::Key_Right} << "Edit:3>More:0";
        QTest::newRow("down moves in the inner menu")
            << toMore + QList<int> {Qt::Key_Right, Qt::Key_Down} << "Edit:3>More:1";
        QTest::newRow("left in the inner menu closes it back to its item")
            << toMore + QList<int> {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left} << "Edit:3";
        QTest::newRow("right on a plain item of the inner menu stays")
            << toMore + QList<int> {Qt::Key_Right, Qt::Key_Right} << "Edit:3>More:0";
        // Undo is a plain command, so Right opens the next bar menu, wrapping from Edit to File.
        QTest::newRow("right on a plain item moves to the next menu")
            << QList<int> {alt, Qt::Key_E, Qt::Key_Right} << "File:0";
        QTest::newRow("escape in the inner menu closes only it")
            << toMore + QList<int> {Qt::Key_Right, Qt::Key_Escape} << "Edit:3";
        QTest::newRow("escape returns to the main menu")
            << QList<int> {alt, Qt::Key_Down, Qt::Key_Escape} << "bar:File";
        QTest::newRow("escape twice leaves menu mode")
            << QList<int> {alt, Qt::Key_Down, Qt::Key_Escape, Qt::Key_Escape} << "none";
        QTest::newRow("accelerator in the main menu opens it") << QList<int> {alt, Qt::Key_E} << "Edit:0";
        // S matches only Save, so Save runs and every menu closes.
        QTest::newRow("the only accelerator match in a menu runs at once")
            << QList<int> {alt, Qt::Key_Down, Qt::Key_S} << "none";
        QTest::newRow("alt again leaves menu mode") << QList<int> {alt, alt} << "none";
    }
    void keyboardNavigation()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, expected);
        Form f;
        f.manager->SetStyle(bmsStandard);
        for (int key : keys) {
            // The lone Alt tap described in the data function.
            if (key == Qt::Key_Alt) {
                QTest::keyPress(f.form.get(), Qt::Key_Alt, Qt::AltModifier);
                QTest::keyRelease(f.form.get(), Qt::Key_Alt, {});
            } else
                f.Key(key);
        }
        QCOMPARE(f.State(), expected);
    }

    void keyboardEnterRunsTheCommand()
    {
        Form f;
        f.manager->SetStyle(bmsStandard);
        // Alt+F in a single key click opens File at its first link, whereas a lone Alt tap only
        // selects File on the bar.
        QTest::keyClick(f.form.get(), Qt::Key_F, Qt::AltModifier);
        QCOMPARE(f.State(), QStringLiteral("File:0"));
        f.Key(Qt::Key_X); // the only "x": selected and entered
        QCOMPARE(f.Clicked, QStringList {QStringLiteral("E&xit")});
        QCOMPARE(f.State(), QStringLiteral("none"));
    }

    // In the enhanced look with recent items first, links 3 to 5 (Save As, Print, Exit) are marked
    // not recently used. File then shows New, Open and Save plus an expand button. The 4000 ms
    // active expand timer is already running when the menu opens.
    void recentItemsMenuExpands()
    {
        Form f;
        f.manager->SetStyle(bmsEnhanced);
        f.manager->SetMenusShowRecentItemsFirst(true);
        for (int i = 3; i < 6; ++i)
            f.file->ItemLinks()->Items(i)->SetMostRecentlyUsed(false);
        f.ClickOnBar(0);
        TksBarSubMenuControl *menu = Form::Menu(f.file);
        QVERIFY(menu);
        QCOMPARE(menu->ItemLinks()->ShownLinks().size(), 3);
        QVERIFY(menu->Layout().ExpandButtonShown);
        QCOMPARE(menu->ActiveExpandTimer().Interval(), 4000);
        QVERIFY(menu->ActiveExpandTimer().IsActive());

        // Resting on the expand button for a second expands.
        Form::Move(menu, menu->Layout().ExpandButtonRect.center());
        QCOMPARE(menu->ExpandState(), 1);
        QCOMPARE(menu->ExpandTimer().Interval(), 1000);
        menu->ExpandTimer().Fire();
        // The expanded flag is held by the menu system, and the menu is fetched again through
        // Form::Menu rather than reusing the old pointer.
        QVERIFY(TksMenuSystem::Instance().MenusExpanded());
        menu = Form::Menu(f.file);
        QCOMPARE(menu->ItemLinks()->ShownLinks().size(), 6);
        QVERIFY(!menu->Layout().ExpandButtonShown);
        // The hidden links show shaded.
        QVERIFY(!menu->Layout().Rows[2].Shaded);
        QVERIFY(menu->Layout().Rows[3].Shaded);

        // Every further menu opens in full until menu mode ends.
        f.Key(Qt::Key_Escape);
        f.Key(Qt::Key_Down);
        QCOMPARE(Form::Menu(f.file)->ItemLinks()->ShownLinks().size(), 6);
        TksMenuSystem::Instance().CloseAll();
        QVERIFY(!f.file->ItemLinks()->BarControl());
        f.ClickOnBar(0);
        menu = Form::Menu(f.file);
        QCOMPARE(menu->ItemLinks()->ShownLinks().size(), 3);

        // Ctrl+Down and Down on the last recent link expand as well; the idle timer does too.
        QTest::keyClick(f.form.get(), Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(Form::Menu(f.file)->ItemLinks()->ShownLinks().size(), 6);
        TksMenuSystem::Instance().CloseAll();
        f.ClickOnBar(0);
        // Firing the active expand timer stands for 4000 ms without input, and it expands the menu
        // too.
        Form::Menu(f.file)->ActiveExpandTimer().Fire();
        QCOMPARE(Form::Menu(f.file)->ItemLinks()->ShownLinks().size(), 6);
    }

    // Inserting the Find edit at index 0 shifts the commands by one. Links 4 to 6 (Save As, Print,
    // Exit) are hidden, leaving Find, New, Open and Save shown above the expand button.
    void selectionIdleMakesTheExpandButtonHotUnlessAnItemIsEdited()
    {
        Form f;
        f.manager->SetStyle(bmsEnhanced);
        auto *find = new TksBarEdit(f.form.get());
        find->SetCaption(QStringLiteral("Find"));
        f.file->ItemLinks()->Insert(0)->SetItem(find);
        for (int i = 4; i < 7; ++i)
            f.file->ItemLinks()->Items(i)->SetMostRecentlyUsed(false);
        f.ClickOnBar(0);
        TksBarSubMenuControl *menu = Form::Menu(f.file);
        QVERIFY(menu->Layout().ExpandButtonShown);
        // Selecting New (link 1) starts the 4000 ms selection timer. When it fires, the expand
        // button turns hot and the expand timer is armed.
        menu->SelectLink(f.file->ItemLinks()->Items(1));
        QVERIFY(menu->SelectionExpandTimer().IsActive());
        QCOMPARE(menu->SelectionExpandTimer().Interval(), 4000);
        menu->SelectionExpandTimer().Fire();
        QCOMPARE(menu->ExpandState(), 1);
        QVERIFY(menu->ExpandTimer().IsActive());
        // One pixel below New's centre the pointer is over an item, not the button, so the button
        // goes cold again.
        Form::Move(menu, f.file->ItemLinks()->Items(1)->ItemRect.center() + QPoint(0, 1));
        QCOMPARE(menu->ExpandState(), 0);

        // While the edit item is edited, neither the pointer nor the idle timer turn it hot.
        menu->SelectLink(f.file->ItemLinks()->Items(0));
        // The selected Find link shows a TksBarWinControl, which is put into editing here.
        auto *editor = dynamic_cast<TksBarWinControl *>(menu->SelectedItemControl());
        QVERIFY(editor);
        editor->EnterEditing();
        QVERIFY(editor->IsEditing());
        menu->SelectionExpandTimer().Fire();
        QCOMPARE(menu->ExpandState(), 0);
        Form::Move(menu, menu->Layout().ExpandButtonRect.center());
        QCOMPARE(menu->ExpandState(), 0);
        editor->LeaveEditing(false);
    }

    // Flat look: the menu window carries a two-pixel grey strip outside a one-pixel frame on the
    // right and bottom. For a menu w pixels wide, columns w-1 and w-2 are the strip, column w-3 is
    // the frame, and every row ends left of w-3.
    void menuFramesAndSelectionPixels()
    {
        Form f;
        f.manager->SetStyle(bmsFlat);
        f.ClickOnBar(0);
        TksBarSubMenuControl *menu = Form::Menu(f.file);
        const QImage image = menu->grab().toImage();
        const int w = menu->width(), h = menu->height();
        const QRgb shadow = qRgb(128, 128, 128);
        // Two-pixel strips right and bottom, outside a one-pixel frame; rows stay inside it.
        QCOMPARE(image.pixel(w - 1, h / 2), shadow);
        QCOMPARE(image.pixel(w - 2, h / 2), shadow);
        QCOMPARE(image.pixel(w / 2, h - 1), shadow);
        QCOMPARE(image.pixel(w - 3, h / 2), ksBarPainter::Sys(clBtnShadow).rgb());
        QCOMPARE(image.pixel(w / 2, h - 3), ksBarPainter::Sys(clBtnShadow).rgb());
        for (const TksMenuRow &row : menu->Layout().Rows)
            QVERIFY(row.Rect.right() < w - 3 && row.Rect.bottom() < h - 3);
        // The corners beside the strips are cut from the window.
        const QRegion shape = menu->mask();
        QVERIFY(!shape.contains(QPoint(w - 1, 0)));
        QVERIFY(!shape.contains(QPoint(0, h - 1)));
        QVERIFY(shape.contains(QPoint(w - 1, 2)));
        QVERIFY(shape.contains(QPoint(2, h - 1)));
        // Selected in the flat look: a highlight frame and the selection inside, except for the
        // glyph column of an item that shows a glyph.
        QPixmap red(16, 16);
        red.fill(Qt::red);
        static_cast<TksBarButton *>(f.file->ItemLinks()->Items(1)->Item())->SetGlyph(red);
        const QRect plain = f.file->ItemLinks()->Items(0)->ItemRect;
        const QRect withGlyph = f.file->ItemLinks()->Items(1)->ItemRect;
        // For each row, the left edge is the highlight frame and a point near the top right is the
        // flat selection colour. The pixel at (left+1, top+1) lies in the glyph column: selection
        // colour for New and flat background for Open.
        for (const QRect &r : {plain, withGlyph}) {
            menu->SelectLink(f.file->ItemLinks()->Items(r == plain ? 0 : 1));
            const QImage selected = menu->grab().toImage();
            QCOMPARE(selected.pixel(r.left(), r.center().y()), ksBarPainter::Sys(clHighlight).rgb());
            QCOMPARE(selected.pixel(r.right() - 2, r.top() + 2), ksBarPainter::FlatSelection().rgb());
            const QColor column = r == plain ? ksBarPainter::FlatSelection() : ksBarPainter::FlatBackground();
            QCOMPARE(selected.pixel(r.left() + 1, r.top() + 1), column.rgb());
        }
        // Other looks have a plain rectangular window; a selected glyph is raised like a hot
        // toolbar button.
        TksMenuSystem::Instance().CloseAll();
        f.manager->SetStyle(bmsEnhanced);
        f.ClickOnBar(0);
        menu = Form::Menu(f.file);
        QVERIFY(menu->mask().isEmpty());
        menu->SelectLink(f.file->ItemLinks()->Items(1));
        const QImage raised = menu->grab().toImage();
        const QRect row = f.file->ItemLinks()->Items(1)->ItemRect;
        const QRect column(row.topLeft(), QSize(row.height(), row.height()));
        QCOMPARE(raised.pixel(column.right() - 1, column.center().y()), ksBarPainter::Sys(clBtnShadow).rgb());
        QCOMPARE(
            raised.pixel(column.left() + 1, column.center().y()), ksBarPainter::Sys(clBtnHighlight).rgb());
    }

    // The standard look ignores recent-first: all six links show and no expand button appears.
    void standardLookShowsEveryLink()
    {
        Form f;
        f.manager->SetStyle(bmsStandard);
        f.manager->SetMenusShowRecentItemsFirst(true);
        for (int i = 3; i < 6; ++i)
            f.file->ItemLinks()->Items(i)->SetMostRecentlyUsed(false);
        f.ClickOnBar(0);
        QCOMPARE(Form::Menu(f.file)->ItemLinks()->ShownLinks().size(), 6);
        QVERIFY(!Form::Menu(f.file)->Layout().ExpandButtonShown);
    }

    // A five-command popup is opened near the right and then the bottom of the primary screen's
    // available area.
    void placementAtTheScreenEdges()
    {
        Form f;
        const QRect wa = QGuiApplication::primaryScreen()->availableGeometry();
        auto *popup = new TksBarPopupMenu(f.form.get());
        for (int i = 0; i < 5; ++i) {
            auto *b = new TksBarButton(f.form.get());
            b->SetCaption(QStringLiteral("Command %1").arg(i));
            popup->ItemLinks()->Add()->SetItem(b);
        }
        popup->IsDropDown = true; // returns at once
        popup->Popup(wa.right() - 10, 100);
        auto *menu = dynamic_cast<TksBarSubMenuControl *>(popup->ItemLinks()->BarControl());
        QVERIFY(menu);
        // Requested 10 pixels left of the right edge, the menu is moved left so that its right
        // edge lands on wa.right().
        QCOMPARE(menu->geometry().right(), wa.right());
        popup->CloseUp();
        popup->Popup(100, wa.bottom() - 5);
        menu = dynamic_cast<TksBarSubMenuControl *>(popup->ItemLinks()->BarControl());
        // Requested 5 pixels above the bottom, the menu opens upward and ends one pixel above the
        // requested y. If wa.bottom() is 1039, the request is at 1034 and the menu's bottom is
        // 1033.
        QCOMPARE(menu->geometry().bottom(), wa.bottom() - 5 - 1);
        QVERIFY(menu->Placement().Upward);
        popup->CloseUp();
    }

    // Eighty entries do not fit, so the menu stays inside the available area and shows a
    // scroll-down indicator only.
    void longMenuScrolls()
    {
        Form f;
        auto *popup = new TksBarPopupMenu(f.form.get());
        for (int i = 0; i < 80; ++i) {
            auto *b = new TksBarButton(f.form.get());
            b->SetCaption(QStringLiteral("Entry %1").arg(i));
            popup->ItemLinks()->Add()->SetItem(b);
        }
        popup->IsDropDown = true;
        popup->Popup(100, 10);
        auto *menu = dynamic_cast<TksBarSubMenuControl *>(popup->ItemLinks()->BarControl());
        const QRect wa = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(wa.contains(menu->geometry()));
        QVERIFY(menu->Layout().ScrollDown);
        QVERIFY(!menu->Layout().ScrollUp);
        // Resting on the last shown row starts the 80 ms scroll timer, and each firing moves down
        // one link. Two firings give TopIndex 2, and then the scroll-up indicator shows as well.
        Form::Move(menu, menu->Layout().Rows.last().Rect.center());
        QVERIFY(menu->ScrollTimer().IsActive());
        QCOMPARE(menu->ScrollTimer().Interval(), 80);
        menu->ScrollTimer().Fire();
        menu->ScrollTimer().Fire();
        QCOMPARE(menu->TopIndex(), 2);
        QVERIFY(menu->Layout().ScrollUp);
        // Keyboard selection past the bottom scrolls the link into view.
        menu->SelectLink(popup->ItemLinks()->Items(79));
        QCOMPARE(menu->Layout().LastIndex(), 79);
        popup->CloseUp();
    }

    // With slide animations, File opens animating through its mask. A key ends the animation and
    // is still handled, selecting link 0. With animations set to none, the menu opens without
    // animating.
    void openingAnimationRunsOnTimerStepsAndInputEndsIt()
    {
        Form f;
        f.manager->SetStyle(bmsStandard);
        f.manager->SetMenuAnimations(maSlide);
        f.ClickOnBar(0);
        TksBarSubMenuControl *menu = Form::Menu(f.file);
        QVERIFY(menu->Animating());
        QCOMPARE(menu->AnimationUsed(), maSlide);
        // The first step shows a 17-pixel slice of the full window.
        QCOMPARE(menu->mask().boundingRect(), QRect(0, 0, menu->width(), 17));
        // Each timer step adds another 17 pixels, giving 34 after one step.
        menu->AnimationTimer().Fire();
        QCOMPARE(menu->mask().boundingRect().height(), 34);
        f.Key(Qt::Key_Down);
        QVERIFY(!menu->Animating());
        QVERIFY(menu->mask().isEmpty());
        QCOMPARE(f.State(), QStringLiteral("File:0"));
        TksMenuSystem::Instance().CloseAll();
        f.manager->SetMenuAnimations(maNone);
        f.ClickOnBar(0);
        QVERIFY(!Form::Menu(f.file)->Animating());
    }

    // A second bar with a Print button whose hint is "Print|Prints the document". The hint window
    // shows only the text before '|'. PointerPos is replaced so the hint code sees the pointer
    // over the button whatever the real cursor does, and it is restored at the end.
    void toolbarItemsRequestTheirHints()
    {
        Form f;
        TksBar *bar = f.manager->Bars()->Add();
        auto *b = new TksBarButton(f.form.get());
        b->SetCaption(QStringLiteral("Print"));
        b->SetHint(QStringLiteral("Print|Prints the document"));
        bar->ItemLinks()->Add()->SetItem(b);
        bar->SetDockingStyle(dsTop);
        bar->SetVisible(true);
        Form::Settle();
        auto *control = dynamic_cast<TCustomksBarControl *>(bar->Control());
        const QRect r = bar->ItemLinks()->Items(0)->ItemRect;
        TksBarHints &hints = TksBarHints::Instance();
        hints.PointerPos = [&] { return control->mapToGlobal(r.center()); };
        Form::Move(control, r.center());
        QVERIFY(hints.ShowTimer().IsActive());
        hints.ShowTimer().Fire();
        QCOMPARE(hints.Window()->Text(), QStringLiteral("Print"));
        // A Leave event on the bar control hides the hint window.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(control, &leave);
        QVERIFY(!hints.Window()->isVisible());
        hints.PointerPos = [] { return QCursor::pos(); };
    }

    // A QLineEdit is linked to a one-command popup through the manager's popup menu links, and
    // File's menu is opened first. The right click must close File's menu and leave menu mode
    // before the popup shows at the click point.
    void rightClickOnALinkedControlClosesTheMenusThenShowsItsPopup()
    {
        Form f;
        f.manager->SetStyle(bmsStandard);
        auto *editor = new QLineEdit(f.form.get());
        editor->setGeometry(300, 150, 150, 24);
        editor->show();
        auto *popup = new TksBarPopupMenu(f.form.get());
        auto *cut = new TksBarButton(f.form.get());
        cut->SetCaption(QStringLiteral("Cu&t"));
        popup->ItemLinks()->Add()->SetItem(cut);
        TksBarPopupMenuLink *link = f.manager->PopupMenuLinks()->Add();
        link->SetControl(editor);
        link->SetPopupMenu(popup);
        f.ClickOnBar(0);
        QVERIFY(Form::Menu(f.file));

        bool menusClosedFirst = false, popupShown = false;
        QPoint shownAt;
        // inspect runs from a zero-delay timer while the popup is shown. It records whether the
        // menus were already gone, whether the popup menu is visible and where it was requested.
        // Its CloseUp lets the click return.
        auto inspect = [&] {
            menusClosedFirst = !Form::Menu(f.file) && !TksMenuSystem::Instance().MenuModeBar();
            auto *menu = dynamic_cast<TksBarSubMenuControl *>(popup->ItemLinks()->BarControl());
            popupShown = menu && menu->isVisible();
            shownAt = menu ? menu->RequestedPos() : QPoint();
            popup->CloseUp();
        };
        QTimer::singleShot(0, popup, inspect);
        // Through the window, as the system delivers it: Qt follows the press with the
        // context-menu request.
        QTest::mouseClick(
            f.form->windowHandle(), Qt::RightButton, {}, editor->mapTo(f.form.get(), QPoint(5, 6)));
        QVERIFY(menusClosedFirst);
        QVERIFY(popupShown);
        QCOMPARE(shownAt, editor->mapToGlobal(QPoint(5, 6)));
        QCOMPARE(f.State(), QStringLiteral("none"));

        // The context-menu key in the editor: at its caret.
        editor->setFocus();
        popupShown = false;
        QTimer::singleShot(0, popup, inspect);
        QTest::keyClick(editor, Qt::Key_Menu);
        QVERIFY(popupShown);
        QCOMPARE(
            shownAt, editor->mapToGlobal(editor->inputMethodQuery(Qt::ImCursorRectangle).toRect().topLeft()));
    }

    void popupMenuClosesOnAClickElsewhere()
    {
        // No menu window holds the mouse, so the input filter closes a popup menu too, and
        // Popup returns.
        Form f;
        auto *popup = new TksBarPopupMenu(f.form.get());
        auto *cut = new TksBarButton(f.form.get());
        cut->SetCaption(QStringLiteral("Cu&t"));
        popup->ItemLinks()->Add()->SetItem(cut);
        // Counts OnCloseUp calls; the click must produce exactly one.
        int closed = 0;
        popup->OnCloseUp = [&](QObject *) { ++closed; };
        bool openInLoop = false, closedByTheClick = false;
        // This body runs while Popup has not yet returned. It checks that the popup is open in its
        // modal loop, then clicks at (400, 250) on the form, away from the one-line menu opened at
        // (100, 100).
        QTimer::singleShot(0, popup, [&] {
            openInLoop = popup->InModalLoop() && popup->IsOpen();
            QTest::mouseClick(f.form->windowHandle(), Qt::LeftButton, {}, QPoint(400, 250));
            closedByTheClick = !popup->IsOpen();
            if (!closedByTheClick)
                popup->CloseUp(); // leaves the loop all the same
        });
        const QPoint at = f.form->mapToGlobal(QPoint(100, 100));
        popup->Popup(at.x(), at.y());
        QVERIFY(openInLoop);
        QVERIFY(closedByTheClick);
        QVERIFY(!popup->InModalLoop());
        QCOMPARE(closed, 1);
        QCOMPARE(f.State(), QStringLiteral("none"));
    }

    // Recent is appended to File as link 6, with one command in its menu. Pointing at it starts
    // the menu system's 400 ms submenu timer, and the child menu opens only when that timer fires,
    // to the right of its parent.
    void submenuOpensAndClosesAfterTheDelay()
    {
        Form f;
        f.manager->SetStyle(bmsStandard);
        auto *recent = new TksBarSubItem(f.form.get());
        recent->SetCaption(QStringLiteral("&Recent"));
        f.file->ItemLinks()->Add()->SetItem(recent);
        auto *doc = new TksBarButton(f.form.get());
        doc->SetCaption(QStringLiteral("Doc"));
        recent->ItemLinks()->Add()->SetItem(doc);
        f.ClickOnBar(0);
        TksBarSubMenuControl *menu = Form::Menu(f.file);
        TksDelay &timer = TksMenuSystem::Instance().SubMenuTimer();
        Form::Move(menu, f.file->ItemLinks()->Items(6)->ItemRect.center());
        QVERIFY(timer.IsActive());
        QCOMPARE(timer.Interval(), 400);
        QVERIFY(!Form::Menu(recent));
        timer.Fire();
        TksBarSubMenuControl *child = Form::Menu(recent);
        QVERIFY(child);
        QCOMPARE(menu->ChildMenu(), child);
        QVERIFY(child->geometry().left() > menu->geometry().left());
        // Moving on to another item leaves the child open for the delay.
        Form::Move(menu, f.file->ItemLinks()->Items(0)->ItemRect.center());
        QVERIFY(Form::Menu(recent));
        QVERIFY(timer.IsActive());
        timer.Fire();
        QVERIFY(!Form::Menu(recent));
        QVERIFY(Form::Menu(f.file));
    }

    // Each route first crosses link 2; "into" then ends in the child menu, "back" returns to the
    // opener and a bare "across" rests on link 2.
    void pointerTravellingToTheSubmenuKeepsIt_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("stays");
        QTest::newRow("across an item into the submenu") << "across, into" << true;
        QTest::newRow("across an item and back to its opener") << "across, back" << true;
        QTest::newRow("across an item, resting there") << "across" << false;
    }
    // Recent is inserted at index 1, so Open (link 2) lies between it and the path down and right
    // to its child. After the pointer crosses link 2 the submenu timer runs. The child survives
    // its firing only if the pointer reached the child or came back to the opener, and then Recent
    // stays selected.
    void pointerTravellingToTheSubmenuKeepsIt()
    {
        QFETCH(QString, route);
        QFETCH(bool, stays);
        Form f;
        f.manager->SetStyle(bmsStandard);
        auto *recent = new TksBarSubItem(f.form.get());
        recent->SetCaption(QStringLiteral("&Recent"));
        f.file->ItemLinks()->Insert(1)->SetItem(recent);
        auto *doc = new TksBarButton(f.form.get());
        doc->SetCaption(QStringLiteral("Doc"));
        recent->ItemLinks()->Add()->SetItem(doc);
        f.ClickOnBar(0);
        TksBarSubMenuControl *menu = Form::Menu(f.file);
        const QRect opener = f.file->ItemLinks()->Items(1)->ItemRect;
        Form::Move(menu, opener.center());
        TksDelay &timer = TksMenuSystem::Instance().SubMenuTimer();
        timer.Fire();
        TksBarSubMenuControl *child = Form::Menu(recent);
        QVERIFY(child);
        // Diagonally down and right: across the next item on the way.
        Form::Move(menu, f.file->ItemLinks()->Items(2)->ItemRect.center());
        QVERIFY(timer.IsActive());
        if (route.endsWith(QLatin1String("into")))
            Form::Move(child, recent->ItemLinks()->Items(0)->ItemRect.center());
        else if (route.endsWith(QLatin1String("back")))
            Form::Move(menu, opener.center());
        timer.Fire();
        QCOMPARE(Form::Menu(recent) != nullptr, stays);
        if (stays)
            QCOMPARE(menu->SelectedLink(), f.file->ItemLinks()->Items(1));
    }
};

// QTEST_MAIN supplies main, creating the application and running every private slot. The moc
// include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_TksBarSubMenuControl)
#include "tst_TksBarSubMenuControl.moc"
