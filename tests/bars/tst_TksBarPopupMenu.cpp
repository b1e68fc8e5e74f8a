// Popup menus and popup menu links: creation, showing (modal or as a drop-down), one-shot
// PopupEx values, and the links' handling of right clicks and the keyboard.

#include "Fixture.h"
#include "bars/model/ksBarPopupMenu.h"
#include "bars/presentation/ksBarHooks.h"
#include "platform/FormReader.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <deque>

namespace {

// What one submenu control was asked to show. The host keeps these, since the model
// releases (deletes) the control when its menu closes, before the test reads them.
struct ShownMenu
{
    TksBarItemLinks *Links = nullptr;
    TksMenuShowRequest Request;
    int Shown = 0;
};

struct MenuWindowControl : RecordingBarControl, IksMenuWindow
{
    MenuWindowControl(RecordingHost *AHost, TksBarItemLinks *ALinks, ShownMenu *ARecord)
        : RecordingBarControl(AHost, nullptr, ALinks)
        , Record(ARecord)
    {
        Record->Links = ALinks;
    }
    void ShowMenu(const TksMenuShowRequest &R) override
    {
        Record->Request = R;
        ++Record->Shown;
        if (R.OnShow)
            R.OnShow();
    }
    ShownMenu *Record;
};

// A presentation whose submenu controls are menu windows; it remembers the last request.
struct MenuHost : RecordingHost
{
    IksBarControl *CreateSubMenuControl(TksBarItemLinks *Links) override
    {
        Records.emplace_back();
        Last = &Records.back();
        auto *c = new MenuWindowControl(this, Links, Last);
        BarControls.append(c);
        return c;
    }
    std::deque<ShownMenu> Records;
    ShownMenu *Last = nullptr;
};

struct PopupFixture
{
    PopupFixture()
    {
        form = std::make_unique<QWidget>();
        manager = new TksBarManager(form.get());
        manager->SetHost(&host);
        menu = new TksBarPopupMenu(form.get());
    }
    ~PopupFixture() { form.reset(); }
    // Closes the menu as soon as the nested loop runs.
    void CloseSoon()
    {
        QTimer::singleShot(0, menu, [m = menu] { m->CloseUp(); });
    }
    MenuHost host;
    std::unique_ptr<QWidget> form;
    TksBarManager *manager;
    TksBarPopupMenu *menu;
};

} // namespace

class tst_TksBarPopupMenu : public QObject
{
    Q_OBJECT

private slots:
    // Nothing in this test creates a manager, so the menu's constructor has no manager to bind to
    // and throws an EksBarError whose message says so; QFAIL runs only if the constructor returns.
    void creationNeedsAManager()
    {
        QWidget loose;
        try {
            TksBarPopupMenu menu(&loose);
            QFAIL("created without a manager");
        } catch (const EksBarError &e) {
            QCOMPARE(e.Message(), QStringLiteral("There are no TksBarManagers available"));
        }
    }

    // The fixture's menu binds to the manager of its own form, and recent items start off on both
    // the menu and its links; a menu on a form without a manager binds to the first entry of
    // BarManagerList.
    void bindsToItsFormsManagerOrTheFirst()
    {
        PopupFixture a;
        QCOMPARE(a.menu->BarManager(), a.manager);
        QVERIFY(!a.menu->ItemLinks()->UseRecentItems());
        QVERIFY(!a.menu->UseRecentItems());
        QWidget other;
        TksBarPopupMenu loose(&other);
        QCOMPARE(loose.BarManager(), BarManagerList().Items(0));
        loose.SetBarManager(nullptr); // ignored unless destroying
        QCOMPARE(loose.BarManager(), BarManagerList().Items(0));
    }

    // Setting a font switches UseOwnFont on, and MenuFont then returns that font; switching it off
    // makes MenuFont follow the manager's font again; a negative bar size is stored as 0.
    void fontFollowsTheManagerUntilSet()
    {
        PopupFixture f;
        QFont big = f.manager->Font();
        big.setPixelSize(20);
        f.menu->SetFont(big);
        QVERIFY(f.menu->UseOwnFont());
        QCOMPARE(f.menu->MenuFont().pixelSize(), 20);
        f.menu->SetUseOwnFont(false);
        QCOMPARE(f.menu->MenuFont(), f.manager->Font());
        f.menu->SetBarSize(-5);
        QCOMPARE(f.menu->BarSize(), 0);
    }

    // The zero-delay timer fires inside the modal loop that Popup(120, 80) runs, so Popup returns
    // only after CloseUp; the second Popup inside that loop leaves Shown at 1 and fires no second
    // OnPopup.
    void popupRunsUntilClosedAndIgnoresASecondPopup()
    {
        PopupFixture f;
        int popups = 0, closed = 0;
        f.menu->OnPopup = [&](QObject *) { ++popups; };
        f.menu->OnCloseUp = [&](QObject *) { ++closed; };
        bool secondIgnored = false;
        QTimer::singleShot(0, f.menu, [&] {
            QVERIFY(f.menu->InModalLoop());
            f.menu->Popup(5, 5); // open already: nothing happens
            secondIgnored = f.host.Last->Shown == 1;
            f.menu->CloseUp();
        });
        f.menu->Popup(120, 80);
        QVERIFY(secondIgnored);
        QCOMPARE(popups, 1);
        QCOMPARE(closed, 1);
        QVERIFY(!f.menu->InModalLoop());
        QVERIFY(!f.menu->IsOpen());
        QCOMPARE(f.host.Last->Request.Position, QPoint(120, 80));
        QCOMPARE(f.host.Last->Request.OwnerWindow.data(), f.form.get());
    }

    // PopupEx hands its animate flag and exclusion sizes to this one request only; afterwards the
    // menu's own Animate, ExcludeHeight and ExcludeWidth still hold true, 0 and 0.
    void popupExAppliesToOneShowingOnly()
    {
        PopupFixture f;
        f.CloseSoon();
        f.menu->PopupEx(10, 20, false, 22, 40);
        QCOMPARE(f.host.Last->Request.ExcludeHeight, 22);
        QCOMPARE(f.host.Last->Request.ExcludeWidth, 40);
        QVERIFY(!f.host.Last->Request.Animate);
        QVERIFY(f.menu->Animate);
        QCOMPARE(f.menu->ExcludeHeight, 0);
        QCOMPARE(f.menu->ExcludeWidth, 0);
    }

    // A drop-down button opens the menu without a modal loop, so DropDown returns at once with the
    // menu still open; the links name the button as DropDownOwner until CloseUp clears it, and
    // IsDropDown stays false.
    void dropDownReturnsWhileTheMenuStaysOpen()
    {
        PopupFixture f;
        auto *back = new TksBarButton(f.form.get());
        back->SetButtonStyle(bsDropDown);
        back->SetDropDownMenu(f.menu);
        back->DropDown(30, 40, false);
        QVERIFY(f.menu->IsOpen());
        QVERIFY(!f.menu->InModalLoop());
        QCOMPARE(f.menu->ItemLinks()->DropDownOwner.data(), back);
        QVERIFY(!f.menu->IsDropDown);
        f.menu->CloseUp();
        QVERIFY(!f.menu->IsOpen());
        QCOMPARE(f.menu->ItemLinks()->DropDownOwner.data(), nullptr);
    }

    // SetControl ignores a control on a form other than the manager's; Assign copies both the
    // control and the menu, and deleting the menu clears the link's PopupMenu.
    void linkAcceptsOnlyControlsOfTheManagersForm()
    {
        PopupFixture f;
        auto *mine = new QLineEdit(f.form.get());
        QWidget otherForm;
        auto *theirs = new QLineEdit(&otherForm);
        TksBarPopupMenuLink *link = PopupMenuLinks(f.manager)->Add();
        link->SetControl(theirs);
        QCOMPARE(link->Control(), nullptr);
        link->SetControl(mine);
        QCOMPARE(link->Control(), mine);
        link->SetPopupMenu(f.menu);
        TksBarPopupMenuLink *copy = PopupMenuLinks(f.manager)->Add();
        copy->Assign(link);
        QCOMPARE(copy->Control(), mine);
        QCOMPARE(copy->PopupMenu(), f.menu);
        delete f.menu;
        QCOMPARE(link->PopupMenu(), nullptr);
    }

    // Two links on one control are asked in the order they were added: a's OnAction refuses, so
    // b's menu is shown at the requested point, and OnAction receives ByMouse true for this
    // request.
    void linksAreTriedInOrder()
    {
        PopupFixture f;
        auto *editor = new QLineEdit(f.form.get());
        auto *second = new TksBarPopupMenu(f.form.get());
        TksBarPopupMenuLink *a = PopupMenuLinks(f.manager)->Add();
        a->SetControl(editor);
        a->SetPopupMenu(f.menu);
        TksBarPopupMenuLink *b = PopupMenuLinks(f.manager)->Add();
        b->SetControl(editor);
        b->SetPopupMenu(second);
        int askedA = 0;
        // Refusing here passes the request on to the next link, b.
        a->OnAction = [&](TksBarPopupMenuLink *, int &, int &, bool ByMouse, bool &Allow) {
            ++askedA;
            QVERIFY(ByMouse);
            Allow = false;
        };
        // The timer uses second as its context, so it closes that menu once the modal loop it
        // starts begins to run.
        QTimer::singleShot(0, second, [second] { second->CloseUp(); });
        QVERIFY(PopupMenuLinks(f.manager)->HandleContextRequest(
            editor, editor, editor->mapToGlobal(QPoint(4, 6))));
        QCOMPARE(askedA, 1);
        QCOMPARE(f.host.Last->Links, second->ItemLinks());
        QCOMPARE(f.host.Last->Request.Position, editor->mapToGlobal(QPoint(4, 6)));

        // OnAction moves the menu; without a menu but allowed, the request is consumed.
        a->OnAction = [](TksBarPopupMenuLink *, int &X, int &Y, bool, bool &) {
            // X and Y hold the popup position by reference, so the request at (1, 1) opens at (11,
            // 21), as checked below.
            X += 10;
            Y += 20;
        };
        f.CloseSoon();
        QVERIFY(PopupMenuLinks(f.manager)->HandleContextRequest(
            editor, editor, editor->mapToGlobal(QPoint(1, 1))));
        QCOMPARE(f.host.Last->Request.Position, editor->mapToGlobal(QPoint(11, 21)));
        a->SetPopupMenu(nullptr);
        b->SetPopupMenu(nullptr);
        a->OnAction = [](TksBarPopupMenuLink *, int &, int &, bool, bool &Allow) { Allow = true; };
        // Once no link has a menu, an OnAction that sets Allow still makes HandleContextRequest
        // report the request as handled; with no OnAction it reports false.
        QVERIFY(PopupMenuLinks(f.manager)->HandleContextRequest(editor, editor, QPoint(-1, -1)));
        a->OnAction = nullptr;
        QVERIFY(!PopupMenuLinks(f.manager)->HandleContextRequest(editor, editor, QPoint(-1, -1)));
    }

    // With Qt::CustomContextMenu set, the editor's own customContextMenuRequested signal gets the
    // point unchanged and the request counts as handled, yet no submenu control is created, so
    // Last stays null.
    void controlsOwnContextHandlerWins()
    {
        PopupFixture f;
        auto *editor = new QLineEdit(f.form.get());
        editor->setContextMenuPolicy(Qt::CustomContextMenu);
        QSignalSpy own(editor, &QWidget::customContextMenuRequested);
        TksBarPopupMenuLink *a = PopupMenuLinks(f.manager)->Add();
        a->SetControl(editor);
        a->SetPopupMenu(f.menu);
        QVERIFY(PopupMenuLinks(f.manager)->HandleContextRequest(editor, editor, QPoint(-1, -1)));
        QCOMPARE(own.size(), 1);
        QCOMPARE(own.at(0).at(0).toPoint(), QPoint(-1, -1));
        QCOMPARE(f.host.Last, nullptr);
    }

    // While the manager is designing, the links handle no context request and show no menu.
    void designedManagerShowsNoPopup()
    {
        PopupFixture f;
        auto *editor = new QLineEdit(f.form.get());
        TksBarPopupMenuLink *a = PopupMenuLinks(f.manager)->Add();
        a->SetControl(editor);
        a->SetPopupMenu(f.menu);
        f.manager->SetDesigning(true);
        QVERIFY(!PopupMenuLinks(f.manager)->HandleContextRequest(editor, editor, QPoint(-1, -1)));
        QCOMPARE(f.host.Last, nullptr);
    }

    // A form definition binds its controls to popup menus through the manager's links.
    void definitionsDeclarePopupMenuLinks()
    {
        // Registers QLineEdit so the reader can create the "QLineEdit" entries by their class
        // name.
        RegisterComponentClass<QLineEdit>();
        QWidget form;
        // The reader resolves the names Memo, pmEditor and biCut into the link's control, its menu
        // and the menu's item link.
        TFormReader::Read(&form, QByteArray(R"({"children": [
            {"class": "QLineEdit", "name": "Memo"},
            {"class": "TksBarManager", "name": "ksBarManager",
             "properties": {"PopupMenuLinks": [{"Control": "Memo", "PopupMenu": "pmEditor"}]}},
            {"class": "TksBarButton", "name": "biCut", "properties": {"Caption": "Cu&t"}},
            {"class": "TksBarPopupMenu", "name": "pmEditor",
             "properties": {"ItemLinks": [{"Item": "biCut"}]}}]})"));
        TksBarManager *manager = FindBarManager(&form);
        QVERIFY(manager);
        auto *memo = form.findChild<QLineEdit *>(QStringLiteral("Memo"));
        auto *menu = form.findChild<TksBarPopupMenu *>(QStringLiteral("pmEditor"));
        QCOMPARE(manager->PopupMenuLinks()->Count(), 1);
        QCOMPARE(manager->PopupMenuLinks()->Items(0)->Control(), memo);
        QCOMPARE(manager->PopupMenuLinks()->Items(0)->PopupMenu(), menu);
        QCOMPARE(menu->ItemLinks()->Count(), 1);

        // The host is declared after the form and so is destroyed before it; SetHost(nullptr) at
        // the end keeps the manager from holding the host beyond that.
        MenuHost host;
        manager->SetHost(&host);
        QTimer::singleShot(0, menu, [menu] { menu->CloseUp(); });
        QVERIFY(manager->PopupMenuLinks()->HandleContextRequest(memo, memo, memo->mapToGlobal(QPoint(3, 4))));
        QCOMPARE(host.Last->Links, menu->ItemLinks());
        manager->SetHost(nullptr);

        // A link naming something that is no popup menu is a read error that says so.
        QWidget broken;
        try {
            // The link names Memo as its PopupMenu, so reading must fail with an EReadError whose
            // message contains "is not a TksBarPopupMenu".
            TFormReader::Read(&broken, QByteArray(R"({"children": [
                {"class": "QLineEdit", "name": "Memo"},
                {"class": "TksBarManager", "name": "ksBarManager",
                 "properties": {"PopupMenuLinks": [{"Control": "Memo", "PopupMenu": "Memo"}]}}]})"));
            QFAIL("read a link to a line edit as its popup menu");
        } catch (const EReadError &e) {
            QVERIFY2(
                e.Message().contains(QLatin1String("is not a TksBarPopupMenu")), qPrintable(e.Message()));
        }
    }

    // The menu key asks the links once: on its release, or when the platform turns the key
    // into a context-menu request first, then only there.
    void menuKeyAsksTheLinksOnce()
    {
        // Here OnAction always sees ByMouse false and allows without a menu, so each time the
        // links are asked only the counter changes.
        PopupFixture f;
        auto *editor = new QLineEdit(f.form.get());
        TksBarPopupMenuLink *link = PopupMenuLinks(f.manager)->Add();
        link->SetControl(editor);
        int asked = 0;
        link->OnAction = [&](TksBarPopupMenuLink *, int &, int &, bool ByMouse, bool &Allow) {
            ++asked;
            QVERIFY(!ByMouse);
            Allow = true; // consumed without a menu
        };
        f.form->show();
        editor->setFocus();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        // Makes sure the TksBarHooks singleton exists before the keys are sent; the counts below
        // depend on these keys reaching the links.
        TksBarHooks::Instance();
        // A plain press and release asks once, on the release.
        QTest::keyClick(editor, Qt::Key_Menu);
        QCOMPARE(asked, 1);
        QTest::keyPress(editor, Qt::Key_Menu);
        // This keyboard context request arrives between press and release, so it asks the links
        // and the later release asks no more: 2 in all.
        QContextMenuEvent request(
            QContextMenuEvent::Keyboard, QPoint(0, 0), editor->mapToGlobal(QPoint(0, 0)));
        QCoreApplication::sendEvent(editor, &request);
        QTest::keyRelease(editor, Qt::Key_Menu);
        QCOMPARE(asked, 2);
    }

    // Two links share one menu: the editor's and that of a plain widget placed below it, so each
    // kind of request can be checked for where the menu opens.
    void contextRequestsReachTheLinks()
    {
        PopupFixture f;
        auto *editor = new QLineEdit(f.form.get());
        auto *plain = new QWidget(f.form.get());
        plain->setGeometry(0, 40, 100, 30);
        editor->setGeometry(0, 0, 200, 24);
        TksBarPopupMenuLink *a = PopupMenuLinks(f.manager)->Add();
        a->SetControl(editor);
        a->SetPopupMenu(f.menu);
        TksBarPopupMenuLink *b = PopupMenuLinks(f.manager)->Add();
        b->SetControl(plain);
        b->SetPopupMenu(f.menu);
        f.form->show();
        editor->setFocus();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        TksBarHooks::Instance();

        // Shift+F10 in an editor: at its caret.
        editor->setText(QStringLiteral("abc"));
        editor->setCursorPosition(3);
        f.CloseSoon();
        QTest::keyClick(editor, Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY(f.host.Last);
        // With the cursor at 3 in "abc", the caret rectangle lies right of x = 0, and the menu
        // opens at its top-left in global coordinates.
        const QRect caret = editor->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        QCOMPARE(f.host.Last->Request.Position, editor->mapToGlobal(caret.topLeft()));
        QVERIFY(caret.left() > 0);

        // The context-menu key in a control without a caret: its top-left corner.
        plain->setFocusPolicy(Qt::StrongFocus);
        plain->setFocus();
        f.CloseSoon();
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0), plain->mapToGlobal(QPoint(0, 0)));
        QCoreApplication::sendEvent(plain, &key);
        // A keyboard request on a control without a caret opens the menu at the control's top-left
        // corner.
        QCOMPARE(f.host.Last->Request.Position, plain->mapToGlobal(QPoint(0, 0)));

        // A right click at the pointer.
        f.CloseSoon();
        QContextMenuEvent mouse(QContextMenuEvent::Mouse, QPoint(30, 5), editor->mapToGlobal(QPoint(30, 5)));
        QCoreApplication::sendEvent(editor, &mouse);
        QCOMPARE(f.host.Last->Request.Position, editor->mapToGlobal(QPoint(30, 5)));
        // An accepted event shows that the links handled the right click.
        QVERIFY(mouse.isAccepted());
    }
};

QTEST_MAIN(tst_TksBarPopupMenu)
#include "tst_TksBarPopupMenu.moc"
