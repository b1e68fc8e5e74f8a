// Container items expanding in place in the real submenus: the menu opened from the main menu
// shows a list item's entries instead of the list item, with checks, numbers and groups, a
// click runs the list item's command, and the generated links go once the menu has closed.
// Also: window items on a rotating vertical bar show as buttons.

#include "ScreenForm.h"
#include "bars/presentation/ksBarSubMenu.h"

#include <QtTest>

namespace {

// MenuForm builds a main-menu bar with View, then Style. Style holds one list item of three
// entries, with checks shown and entry 2 selected. Each OnClick appends the list item's ItemIndex
// at that moment to Chosen.
struct MenuForm : ScreenForm
{
    MenuForm()
        : ScreenForm(bmsEnhanced)
    {
        main = manager->Bars()->Add();
        main->SetName("MainMenu");
        main->SetIsMainMenu(true);
        view = AddSub(main->ItemLinks(), "&View");
        style = AddSub(view->ItemLinks(), "&Style");
        styles = new TksBarListItem(form.get());
        styles->SetName("biStyleList");
        styles->SetCaption("Style");
        styles->SetItems({"Standard", "Enhanced", "Flat"});
        styles->SetItemIndex(2);
        styles->SetShowCheck(true);
        styles->OnClick = [this](QObject *) { Chosen << styles->ItemIndex(); };
        style->ItemLinks()->Add()->SetItem(styles);
        main->SetDockingStyle(dsTop);
        main->SetVisible(true);
        Settle();
    }
    // Closing every menu through the shared menu system, and settling, keeps menus opened by one
    // test from outliving its form.
    ~MenuForm()
    {
        TksMenuSystem::Instance().CloseAll();
        Settle();
    }
    TksBarSubItem *AddSub(TksBarItemLinks *Links, const QString &Caption)
    {
        auto *sub = new TksBarSubItem(form.get());
        sub->SetCaption(Caption);
        Links->Add()->SetItem(sub);
        return sub;
    }
    // The result is null whenever the submenu has no bar control, or a bar control of another
    // type. The tests use null as "this menu is closed".
    static TksBarSubMenuControl *Menu(TCustomksBarSubItem *Sub)
    {
        return dynamic_cast<TksBarSubMenuControl *>(Sub->ItemLinks()->BarControl());
    }
    // Opens the submenu of Sub from its link in Links by a click on it.
    TksBarSubMenuControl *Open(TksBarItemLinks *Links, TCustomksBarSubItem *Sub)
    {
        // Only a link whose item is Sub is clicked, at its centre in the bar control's
        // coordinates. The result is null when Links has no such link, and also when the click
        // opened no submenu.
        for (int i = 0; i < Links->Count(); ++i) {
            TksBarItemLink *link = Links->Items(i);
            if (link->Item() != Sub)
                continue;
            auto *bar = dynamic_cast<QWidget *>(Links->BarControl());
            ScreenForm::Click(bar, link->ItemRect.center());
            return Menu(Sub);
        }
        return nullptr;
    }
    // What the menu shows: the captions of its shown links, "|" before one that begins a
    // group, "*" after a down (checked) button.
    static QStringList Shown(TksBarSubMenuControl *Menu)
    {
        QStringList out;
        for (TksBarItemLink *link : Menu->ItemLinks()->ShownLinks()) {
            auto *c = ItemControl(link);
            // A shown link without a control reads as "?", so a missing control shows up in the
            // compared list rather than crashing.
            QString s = c ? c->GetCaption() : QStringLiteral("?");
            if (link->BeginGroup())
                s.prepend(QLatin1Char('|'));
            if (auto *b = qobject_cast<TksBarButton *>(link->Item()); b && b->Down())
                s.append(QLatin1Char('*'));
            out << s;
        }
        return out;
    }

    TksBar *main;
    TksBarSubItem *view, *style;
    TksBarListItem *styles;
    QList<int> Chosen;
};

} // namespace

class tst_TksBarExpansion : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Opening View and then Style expands the list item into one link per entry. Each caption gets
    // a numbered accelerator, "&1" to "&3", and the check is on entry 2, "Flat", the ItemIndex set
    // by the form.
    void listItemExpandsInTheOpenedMenu()
    {
        MenuForm f;
        TksBarSubMenuControl *view = f.Open(f.main->ItemLinks(), f.view);
        QVERIFY(view && view->isVisible());
        TksBarSubMenuControl *style = f.Open(f.view->ItemLinks(), f.style);
        QVERIFY(style && style->isVisible());
        QCOMPARE(MenuForm::Shown(style), (QStringList {"&1 Standard", "&2 Enhanced", "&3 Flat*"}));
        QCOMPARE(style->Layout().Rows.size(), 3);
        // The list item's own link is not shown while its entries stand in for it.
        TksBarItemLink *own = f.style->ItemLinks()->Items(0);
        QVERIFY(own->HiddenByExpansion());
        QVERIFY(!own->Control());
        for (TksBarItemLink *link : style->ItemLinks()->ShownLinks()) {
            QVERIFY(link->Generated());
            QCOMPARE(link->OriginalLink.data(), own);
        }
        // Painted: the check mark of the third row is in its glyph column.
        const QImage shot = style->grab().toImage();
        const QRect third = style->ItemLinks()->ShownLinks().at(2)->ItemRect;
        const QRect glyphColumn(third.left(), third.top(), third.height(), third.height());
        bool mark = false;
        for (int y = glyphColumn.top(); y <= glyphColumn.bottom(); ++y)
            for (int x = glyphColumn.left(); x <= glyphColumn.right(); ++x)
                mark = mark || qGray(shot.pixel(x, y)) < 60;
        QVERIFY(mark);
    }

    // A click on the second generated entry sets ItemIndex to 1 before OnClick runs, since Chosen
    // records 1. Both the Style and View menus close at once, while the generated links are
    // removed only after Settle.
    void clickingAnEntryRunsTheListItemAndCollapses()
    {
        MenuForm f;
        f.Open(f.main->ItemLinks(), f.view);
        TksBarSubMenuControl *style = f.Open(f.view->ItemLinks(), f.style);
        QVERIFY(style);
        const int useBefore = f.style->ItemLinks()->Items(0)->UseCount;
        TksBarItemLink *enhanced = style->ItemLinks()->ShownLinks().at(1);
        ScreenForm::Click(style, enhanced->ItemRect.center());
        QCOMPARE(f.Chosen, QList<int> {1});
        QCOMPARE(f.styles->ItemIndex(), 1);
        QVERIFY(!MenuForm::Menu(f.style));
        QVERIFY(!MenuForm::Menu(f.view));
        // The entries leave once the click is over; the list item's link counts the use.
        ScreenForm::Settle();
        QCOMPARE(f.style->ItemLinks()->Count(), 1);
        QVERIFY(!f.style->ItemLinks()->Items(0)->HiddenByExpansion());
        QVERIFY(f.style->ItemLinks()->Items(0)->UseCount > useBefore);
        // Opened again, the check follows ItemIndex.
        f.Open(f.main->ItemLinks(), f.view);
        style = f.Open(f.view->ItemLinks(), f.style);
        QCOMPARE(MenuForm::Shown(style), (QStringList {"&1 Standard", "&2 Enhanced*", "&3 Flat"}));
    }

    // Alt+V opens View through its "&View" accelerator. S opens Style, and 1 chooses the entry
    // captioned "&1 Standard", index 0.
    void keyboardWalkChoosesAnEntry()
    {
        MenuForm f;
        QTest::keyClick(f.form.get(), Qt::Key_V, Qt::AltModifier);
        QVERIFY(MenuForm::Menu(f.view));
        QTest::keyClick(f.form.get(), Qt::Key_S);
        TksBarSubMenuControl *style = MenuForm::Menu(f.style);
        QVERIFY(style);
        QTest::keyClick(f.form.get(), Qt::Key_1);
        QCOMPARE(f.Chosen, QList<int> {0});
    }

    // OnGetData runs once on each opening of Go, before the entries are built. Its SetItems
    // therefore replaces the single "One" set between the two openings, which still shows three
    // links. Each "-" entry shows no link and marks the next one as a group start.
    void entriesGetDataSeparatorsAndNoNumbers()
    {
        MenuForm f;
        auto *go = f.AddSub(f.main->ItemLinks(), "&Go");
        auto *views = new TksBarListItem(f.form.get());
        views->SetCaption("Views");
        views->SetShowCheck(true);
        views->SetShowNumbers(false);
        int asked = 0;
        views->OnGetData = [&](QObject *) {
            ++asked;
            views->SetItems({"-", "Welcome", "Bar Items", "-", "Editor"});
            views->SetItemIndex(2);
        };
        go->ItemLinks()->Add()->SetItem(views);
        ScreenForm::Settle();
        TksBarSubMenuControl *menu = f.Open(f.main->ItemLinks(), go);
        QVERIFY(menu);
        QCOMPARE(asked, 1);
        // The first shown link never shows its separator.
        QCOMPARE(MenuForm::Shown(menu), (QStringList {"Welcome", "Bar Items*", "|Editor"}));
        TksMenuSystem::Instance().CloseAll();
        ScreenForm::Settle();
        // After CloseAll and Settle, Go holds only its own list-item link again, with no generated
        // links left.
        QCOMPARE(go->ItemLinks()->Count(), 1);
        views->SetItems({"One"});
        menu = f.Open(f.main->ItemLinks(), go);
        QCOMPARE(asked, 2);
        QCOMPARE(MenuForm::Shown(menu).size(), 3);
    }

    // A container item shows copies of its links in place. A list item inside it expands too, and
    // the copies are removed when the menu closes, leaving File at 3 links and Recent at 3.
    void containerItemExpandsIntoCopiesOfItsLinks()
    {
        MenuForm f;
        auto *file = f.AddSub(f.main->ItemLinks(), "&File");
        auto *open = new TksBarButton(f.form.get());
        open->SetCaption("&Open");
        file->ItemLinks()->Add()->SetItem(open);
        auto *recent = new TksBarContainerItem(f.form.get());
        recent->SetCaption("Recent");
        for (const char *caption : {"One", "Two"}) {
            auto *b = new TksBarButton(f.form.get());
            b->SetCaption(QString::fromLatin1(caption));
            recent->ItemLinks()->Add()->SetItem(b);
        }
        // A list item inside the container expands as well.
        auto *more = new TksBarListItem(f.form.get());
        more->SetItems({"Three"});
        more->SetShowNumbers(false);
        recent->ItemLinks()->Add()->SetItem(more);
        file->ItemLinks()->Add()->SetItem(recent);
        auto *exit = new TksBarButton(f.form.get());
        exit->SetCaption("E&xit");
        TksBarItemLink *exitLink = file->ItemLinks()->Add();
        exitLink->SetItem(exit);
        exitLink->SetBeginGroup(true);
        ScreenForm::Settle();
        TksBarSubMenuControl *menu = f.Open(f.main->ItemLinks(), file);
        QVERIFY(menu);
        // In the expected captions, "|One" and "|Three" show that the container's copies and the
        // nested list's entries each start a group. "|E&xit" comes from SetBeginGroup on its link.
        QCOMPARE(MenuForm::Shown(menu), (QStringList {"&Open", "|One", "Two", "|Three", "|E&xit"}));
        TksMenuSystem::Instance().CloseAll();
        ScreenForm::Settle();
        QCOMPARE(file->ItemLinks()->Count(), 3);
        QCOMPARE(recent->ItemLinks()->Count(), 3);
    }

    // A list item docked on a toolbar opens a menu of its own, filled with its entries. Once the
    // menu has closed and the events have settled, the item's own links are empty again.
    void listItemOnAToolbarFillsItsOwnMenu()
    {
        MenuForm f;
        TksBar *bar = f.manager->Bars()->Add();
        auto *list = new TksBarListItem(f.form.get());
        list->SetCaption("List");
        list->SetItems({"Item1", "Item2"});
        list->SetItemIndex(0);
        list->SetShowCheck(true);
        bar->ItemLinks()->Add()->SetItem(list);
        bar->SetDockingStyle(dsTop);
        bar->SetVisible(true);
        ScreenForm::Settle();
        TksBarSubMenuControl *menu = f.Open(bar->ItemLinks(), list);
        QVERIFY(menu);
        QCOMPARE(MenuForm::Shown(menu), (QStringList {"&1 Item1*", "&2 Item2"}));
        int clicks = 0;
        list->OnClick = [&](QObject *) { ++clicks; };
        ScreenForm::Click(menu, menu->ItemLinks()->ShownLinks().at(1)->ItemRect.center());
        QCOMPARE(clicks, 1);
        QCOMPARE(list->ItemIndex(), 1);
        ScreenForm::Settle();
        QCOMPARE(list->ItemLinks()->Count(), 0);
    }

    // While customizing, creating the bar control leaves the list item's link in place, and the
    // containers are not expanded.
    void customizingShowsTheContainerItself()
    {
        MenuForm f;
        f.manager->SetCustomizing(true);
        f.style->ItemLinks()->CreateBarControl();
        QCOMPARE(f.style->ItemLinks()->Count(), 1);
        QVERIFY(!f.style->ItemLinks()->ContainersExpanded());
        f.style->ItemLinks()->DestroyBarControl();
        f.manager->SetCustomizing(false);
    }

    // Window items, an edit and a combo, turn into buttons only when docked left or right on a bar
    // that rotates when vertical. Top docking, floating, and a vertical bar that does not rotate
    // keep the window controls.
    void windowItemsOnARotatingVerticalBarAreButtons_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("rotate");
        QTest::addColumn<bool>("button");
        QTest::newRow("top") << int(dsTop) << true << false;
        QTest::newRow("left, rotating") << int(dsLeft) << true << true;
        QTest::newRow("right, rotating") << int(dsRight) << true << true;
        QTest::newRow("left, not rotating") << int(dsLeft) << false << false;
        QTest::newRow("floating") << int(dsNone) << true << false;
    }
    void windowItemsOnARotatingVerticalBarAreButtons()
    {
        QFETCH(int, side);
        QFETCH(bool, rotate);
        QFETCH(bool, button);
        ScreenForm f;
        TksBar *bar = f.manager->Bars()->Add();
        bar->SetRotateWhenVertical(rotate);
        auto *edit = new TksBarEdit(f.form.get());
        edit->SetCaption("Edit");
        auto *combo = new TksBarCombo(f.form.get());
        combo->SetCaption("Combo");
        bar->ItemLinks()->Add()->SetItem(edit);
        bar->ItemLinks()->Add()->SetItem(combo);
        bar->SetDockingStyle(TksBarDockingStyle(side));
        bar->SetVisible(true);
        ScreenForm::Settle();
        for (int i = 0; i < 2; ++i) {
            auto *c = ScreenForm::ItemControl(bar->ItemLinks()->Items(i));
            QVERIFY(c);
            QCOMPARE(dynamic_cast<TksBarButtonControl *>(c) != nullptr, button);
            QCOMPARE(dynamic_cast<TksBarWinControl *>(c) == nullptr, button);
        }
    }

    // Changing the docking side or the rotate setting makes the item controls again. The edit
    // switches between a button and an edit control each time.
    void movingToAVerticalSideMakesTheControlsAgain()
    {
        ScreenForm f;
        TksBar *bar = f.manager->Bars()->Add();
        auto *edit = new TksBarEdit(f.form.get());
        edit->SetCaption("Edit");
        bar->ItemLinks()->Add()->SetItem(edit);
        bar->SetDockingStyle(dsTop);
        bar->SetVisible(true);
        ScreenForm::Settle();
        TksBarItemLink *link = bar->ItemLinks()->Items(0);
        QVERIFY(dynamic_cast<TksBarEditControl *>(ScreenForm::ItemControl(link)));
        bar->SetDockingStyle(dsLeft);
        ScreenForm::Settle();
        QVERIFY(dynamic_cast<TksBarButtonControl *>(ScreenForm::ItemControl(link)));
        // The edit shows as a button as tall as its caption turned, not as wide as the edit.
        QVERIFY(link->ItemRect.height() < edit->Width());
        bar->SetRotateWhenVertical(false);
        ScreenForm::Settle();
        QVERIFY(dynamic_cast<TksBarEditControl *>(ScreenForm::ItemControl(link)));
        bar->SetDockingStyle(dsTop);
        bar->SetRotateWhenVertical(true);
        ScreenForm::Settle();
        QVERIFY(dynamic_cast<TksBarEditControl *>(ScreenForm::ItemControl(link)));
    }
};

QTEST_MAIN(tst_TksBarExpansion)
#include "tst_TksBarExpansion.moc"
