// A user changes the look through View > Style and the page through Go, with the pointer
// and with the keyboard, on the real window system; walks into a submenu with the arrow
// keys; and drops a string combo's list on a toolbar and in a menu and picks an entry with
// the pointer.

#include "bars/model/ksBar.h"
#include "bars/model/ksBarItems.h"
#include "bars/model/ksBarLinks.h"
#include "bars/presentation/ksBarDock.h"
#include "bars/presentation/ksBarDropDownList.h"
#include "bars/presentation/ksBarSubMenu.h"
#include "shell/ksFrames.h"
#include "shell/ksgdStyleManager.h"
#include "tests/e2e/Demo.h"

#include <QApplication>
#include <QtTest>

namespace {

// Returns the submenu control that Sub's links are currently shown on, or null when Sub is null or
// its links sit on no TksBarSubMenuControl; the tests read a null result as that menu being
// closed.
TksBarSubMenuControl *MenuOf(TCustomksBarSubItem *Sub)
{
    return Sub ? dynamic_cast<TksBarSubMenuControl *>(Sub->ItemLinks()->BarControl()) : nullptr;
}

// The shown link of Links whose control shows Caption (accelerator marks left out).
TksBarItemLink *ShownLink(TksBarItemLinks *Links, const QString &Caption)
{
    // Only shown links are searched, so an entry the menu hides never matches even if its caption
    // does.
    for (TksBarItemLink *link : Links->ShownLinks()) {
        QString shown = link->Caption();
        // Accelerator marks are dropped before comparing, so a link captioned "&1 Standard" is
        // found with "1 Standard", and "&Go" with "Go".
        shown.remove(QLatin1Char('&'));
        if (shown == Caption)
            return link;
    }
    // Null when no shown link matches; the callers check the result with QVERIFY before clicking
    // it.
    return nullptr;
}

// Maps the link's rectangle on its own bar control to the screen through e2e::Global, so links on
// the main menu bar and links in a dropped submenu are reached the same way.
QPoint LinkCenter(TksBarItemLink *Link)
{
    auto *control = dynamic_cast<QWidget *>(Link->Links()->BarControl());
    return e2e::Global(control, Link->ItemRect);
}

QStringList ShownCaptions(TksBarSubMenuControl *Menu)
{
    // Unlike ShownLink, the captions keep their '&' marks, which is why the Style menu is compared
    // against "&1 Standard" and the others.
    QStringList out;
    for (TksBarItemLink *link : Menu->ItemLinks()->ShownLinks())
        out << link->Caption();
    return out;
}

int ShownFrameID()
{
    TksFrameInfo *info = FrameManager()->ActiveInfo();
    // Gives -1 when no frame is active, so a comparison with a real frame ID fails instead of
    // reading through a null pointer.
    return info ? info->FrameID : -1;
}

} // namespace

class tst_e2e_MenuLists : public QObject
{
    Q_OBJECT

private slots:
    // Starts from the flat style, switches to Standard with the pointer, then to Enhanced with the
    // keyboard, checking each time which Style entry is shown as down.
    void styleMenuSwitchesTheLook()
    {
        e2e::TDemo demo;
        QVERIFY(demo.IsReady());
        TksBarManager *manager = demo.Form()->ksBarManager;
        auto *view = qobject_cast<TCustomksBarSubItem *>(demo.Form()->FindItem("biView"));
        auto *style = qobject_cast<TCustomksBarSubItem *>(demo.Form()->FindItem("biStyle"));
        QVERIFY(view && style);
        QCOMPARE(manager->Style(), bmsFlat);

        TksBarItemLink *viewLink = ShownLink(manager->MainMenuBar()->ItemLinks(), "View");
        QVERIFY(viewLink);
        e2e::Click(LinkCenter(viewLink));
        QTRY_VERIFY(MenuOf(view) && MenuOf(view)->isVisible());
        TksBarItemLink *styleLink = ShownLink(view->ItemLinks(), "Style");
        QVERIFY(styleLink);
        // Glides straight down into the top of the View menu in three steps before heading for
        // Style, so the path stays inside the open menu.
        e2e::Glide(QPoint(LinkCenter(viewLink).x(), MenuOf(view)->geometry().top() + 8), 3);
        e2e::Glide(LinkCenter(styleLink));
        e2e::Click(LinkCenter(styleLink));
        QTRY_VERIFY(MenuOf(style) && MenuOf(style)->isVisible());
        TksBarSubMenuControl *menu = MenuOf(style);
        QCOMPARE(ShownCaptions(menu), (QStringList {"&1 Standard", "&2 Enhanced", "&3 Flat"}));
        // The Flat entry being down shows that the Style menu reflects the manager's starting
        // style.
        auto *flat = qobject_cast<TksBarButton *>(ShownLink(menu->ItemLinks(), "3 Flat")->Item());
        QVERIFY(flat && flat->Down());

        // Across to the submenu and down to "Standard", as a hand moves.
        TksBarItemLink *standard = ShownLink(menu->ItemLinks(), "1 Standard");
        e2e::Glide(LinkCenter(standard));
        e2e::Click(LinkCenter(standard));
        QTRY_COMPARE(manager->Style(), bmsStandard);
        QCOMPARE(gdStyleManager()->Style(), 0);
        // Picking an entry must close both the Style submenu and the View menu it was opened from.
        QTRY_VERIFY(!MenuOf(view) && !MenuOf(style));

        // By the keyboard: Alt+V, S, then the entry's number.
        e2e::Key(Qt::Key_V, Qt::AltModifier);
        QTRY_VERIFY(MenuOf(view));
        e2e::Key(Qt::Key_S);
        QTRY_VERIFY(MenuOf(style));
        menu = MenuOf(style);
        // The reopened menu must now show Standard as down, so the pointer's choice has been kept.
        auto *standardButton
            = qobject_cast<TksBarButton *>(ShownLink(menu->ItemLinks(), "1 Standard")->Item());
        QVERIFY(standardButton && standardButton->Down());
        // The digit picks "&2 Enhanced" by the accelerator in its caption, and the menu closes
        // once the entry is picked.
        e2e::Key(Qt::Key_2);
        QTRY_COMPARE(manager->Style(), bmsEnhanced);
        QTRY_VERIFY(!MenuOf(style));
    }

    void goMenuSwitchesThePage()
    {
        e2e::TDemo demo;
        QVERIFY(demo.IsReady());
        TksBarManager *manager = demo.Form()->ksBarManager;
        auto *go = qobject_cast<TCustomksBarSubItem *>(demo.Form()->FindItem("biGo"));
        QVERIFY(go);
        // Recorded so the test can prove that the page really changed, not only that some page is
        // shown.
        const int first = ShownFrameID();
        TksFrameManager *frames = FrameManager();
        // At least three frames are needed, because the entry chosen below is the frame at index
        // 2.
        QVERIFY(frames->Count() >= 3);

        TksBarItemLink *goLink = ShownLink(manager->MainMenuBar()->ItemLinks(), "Go");
        QVERIFY(goLink);
        e2e::Click(LinkCenter(goLink));
        QTRY_VERIFY(MenuOf(go) && MenuOf(go)->isVisible());
        TksBarSubMenuControl *menu = MenuOf(go);
        // One entry per page, the shown one checked.
        QCOMPARE(menu->ItemLinks()->ShownLinks().size(), frames->Count());
        // The menu entry is found by the frame's own caption, which ShownLink compares with its
        // '&' marks removed.
        const QString target = frames->Items(2)->Caption;
        TksBarItemLink *entry = ShownLink(menu->ItemLinks(), target);
        QVERIFY2(entry, qPrintable(target));
        // Down into the menu first: a way across the menu bar would open the next menu.
        e2e::Glide(QPoint(LinkCenter(goLink).x(), menu->geometry().top() + 8), 3);
        e2e::Glide(LinkCenter(entry));
        // The glide alone must not close the Go menu; only the click picks the entry.
        QVERIFY(MenuOf(go));
        e2e::Click(LinkCenter(entry));
        QTRY_COMPARE(ShownFrameID(), frames->Items(2)->FrameID);
        QVERIFY(ShownFrameID() != first);
        QTRY_VERIFY(!MenuOf(go));

        // Alt+G, Home, Enter goes back to the first page.
        e2e::Key(Qt::Key_G, Qt::AltModifier);
        QTRY_VERIFY(MenuOf(go));
        menu = MenuOf(go);
        // On reopening, the page chosen with the pointer is the entry shown as down.
        TksBarItemLink *checked = ShownLink(menu->ItemLinks(), target);
        QVERIFY2(checked, qPrintable(ShownCaptions(menu).join(QLatin1Char(','))));
        QVERIFY(qobject_cast<TksBarButton *>(checked->Item())->Down());
        // Home highlights the first entry and Return picks it; the check below expects that entry
        // to belong to the frame at index 0.
        e2e::Key(Qt::Key_Home);
        e2e::Key(Qt::Key_Return);
        QTRY_COMPARE(ShownFrameID(), frames->Items(0)->FrameID);
    }

    // Alt+V, Down to Toolbars, Right: the Toolbars menu opens beside its item with its first
    // entry highlighted, rather than the main menu moving on to Go; Left closes it again and
    // Right on a plain entry moves on along the main menu.
    void rightOpensTheSubmenuOfTheHighlightedItem()
    {
        e2e::TDemo demo;
        QVERIFY(demo.IsReady());
        auto *view = qobject_cast<TCustomksBarSubItem *>(demo.Form()->FindItem("biView"));
        auto *toolbars = qobject_cast<TCustomksBarSubItem *>(demo.Form()->FindItem("biToolbars"));
        QVERIFY(view && toolbars);
        e2e::Key(Qt::Key_V, Qt::AltModifier);
        QTRY_VERIFY(MenuOf(view) && MenuOf(view)->isVisible());
        e2e::Key(Qt::Key_Down);
        // A single Down press from the freshly opened View menu must land on the Toolbars item.
        QTRY_VERIFY(MenuOf(view)->SelectedLink());
        QCOMPARE(MenuOf(view)->SelectedLink()->Item(), toolbars);

        e2e::Key(Qt::Key_Right);
        QTRY_VERIFY(MenuOf(toolbars) && MenuOf(toolbars)->isVisible());
        TksBarSubMenuControl *inner = MenuOf(toolbars);
        QVERIFY(MenuOf(view));
        // The Toolbars menu becomes the innermost menu while View stays open beneath it.
        QCOMPARE(TksMenuSystem::Instance().InnermostMenu(), inner);
        QVERIFY(inner->SelectedLink());
        QCOMPARE(inner->SelectedLink(), inner->ItemLinks()->ShownLinks().value(0));
        // Four pixels of overlap are allowed between the Toolbars menu's left edge and the View
        // menu's right edge.
        QVERIFY(inner->geometry().left() >= MenuOf(view)->geometry().right() - 4);

        e2e::Key(Qt::Key_Left);
        QTRY_VERIFY(!MenuOf(toolbars));
        QVERIFY(MenuOf(view) && MenuOf(view)->isVisible());
        QCOMPARE(MenuOf(view)->SelectedLink()->Item(), toolbars);

        // In File, on its first, plain entry, Right leaves for the next menu of the bar.
        e2e::Key(Qt::Key_Escape);
        // Two Escapes, then a wait until the menu system has no root menu left, so File below
        // opens from a clean state.
        e2e::Key(Qt::Key_Escape);
        QTRY_VERIFY(!TksMenuSystem::Instance().RootMenu());
        auto *file = qobject_cast<TCustomksBarSubItem *>(demo.Form()->FindItem("biFile"));
        QVERIFY(file);
        e2e::Key(Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(MenuOf(file) && MenuOf(file)->SelectedLink());
        // File's first highlighted entry is not a sub item, so Right has no submenu to open and
        // moves along the bar instead.
        QVERIFY(!qobject_cast<TCustomksBarSubItem *>(MenuOf(file)->SelectedLink()->Item()));
        e2e::Key(Qt::Key_Right);
        QTRY_VERIFY(!MenuOf(file));
        QTRY_VERIFY(TksMenuSystem::Instance().RootMenu());
        // A root menu is open again, and it belongs to a different bar item than File.
        QVERIFY(TksMenuSystem::Instance().RootMenu()->SubItem() != file);
        e2e::Key(Qt::Key_Escape);
        e2e::Key(Qt::Key_Escape);
        QTRY_VERIFY(!TksMenuSystem::Instance().RootMenu());
    }

    void stringComboListPicksWithThePointer()
    {
        // Builds its own form and bar manager rather than the demo, with a string combo on the
        // toolbar and a second combo inside a submenu on the same bar.
        QWidget form;
        auto *manager = new TksBarManager(&form);
        manager->SetUseSystemFont(false);
        TksBarPresentation::Install(manager);
        TksBar *bar = manager->Bars()->Add();
        auto *combo = new TksBarCombo(&form);
        combo->SetCaption("Size");
        combo->SetItems({"8", "10", "12", "14", "18", "24"});
        // Index 0 shows "8"; the pointer later picks index 3, which is "14" in this list.
        combo->SetItemIndex(0);
        bar->ItemLinks()->Add()->SetItem(combo);
        auto *sub = new TksBarSubItem(&form);
        sub->SetCaption("&Menu");
        auto *menuCombo = new TksBarCombo(&form);
        menuCombo->SetCaption("Zoom");
        menuCombo->SetItems({"50%", "100%", "200%"});
        menuCombo->SetItemIndex(1);
        sub->ItemLinks()->Add()->SetItem(menuCombo);
        bar->ItemLinks()->Add()->SetItem(sub);
        bar->SetDockingStyle(dsTop);
        bar->SetVisible(true);
        QVERIFY(e2e::ShowAndActivate(&form, QRect(100, 100, 500, 300)));
        e2e::Settle();

        // Link 0 is the Size combo and link 1 the submenu, following the order in which they were
        // added above.
        auto *control = static_cast<TksBarComboControl *>(bar->ItemLinks()->Items(0)->Control());
        auto *barWidget = dynamic_cast<QWidget *>(bar->Control());
        QVERIFY(control && barWidget);
        e2e::Click(e2e::Global(barWidget, control->DropButtonRect()));
        TksBarDropDownListBox *list = combo->ListBox();
        QTRY_VERIFY(list->isVisible());
        // On a toolbar the list opens one pixel below the combo's edit rectangle, aligned with its
        // left edge.
        QCOMPARE(list->pos(), e2e::Global(barWidget, control->EditRect().bottomLeft() + QPoint(0, 1)));
        e2e::Glide(e2e::Global(list, list->EntryRect(3)));
        // Hovering alone moves the list's highlighted index; the combo's own value only changes on
        // the click.
        QTRY_COMPARE(list->ItemIndex(), 3);
        e2e::Click(e2e::Global(list, list->EntryRect(3)));
        QTRY_COMPARE(combo->ItemIndex(), 3);
        QCOMPARE(combo->Text(), QStringLiteral("14"));
        QTRY_VERIFY(!list->isVisible());
        QVERIFY(!control->DroppedDown());

        // A click elsewhere closes the list and keeps the value.
        e2e::Click(e2e::Global(barWidget, control->DropButtonRect()));
        QTRY_VERIFY(list->isVisible());
        // A point on the form away from the bar and the dropped list, so the click lands outside
        // both.
        e2e::Click(e2e::Global(&form, QPoint(300, 250)));
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(combo->ItemIndex(), 3);
        QVERIFY(!control->DroppedDown());

        // In a menu: the list opens beside the item; picking closes the menu too.
        TksBarItemLink *menuLink = bar->ItemLinks()->Items(1);
        e2e::Click(e2e::Global(barWidget, menuLink->ItemRect));
        QTRY_VERIFY(MenuOf(sub) && MenuOf(sub)->isVisible());
        TksBarSubMenuControl *menu = MenuOf(sub);
        auto *menuControl = static_cast<TksBarComboControl *>(sub->ItemLinks()->Items(0)->Control());
        e2e::Glide(e2e::Global(menu, menuControl->DropButtonRect()));
        e2e::Click(e2e::Global(menu, menuControl->DropButtonRect()));
        TksBarDropDownListBox *menuList = menuCombo->ListBox();
        QTRY_VERIFY(menuList->isVisible());
        // Inside a menu the list opens to the right of the item, one pixel past its top-right
        // corner, rather than below it.
        QCOMPARE(menuList->pos(), e2e::Global(menu, menuControl->ItemRect().topRight() + QPoint(1, 0)));
        e2e::Glide(e2e::Global(menuList, menuList->EntryRect(2)));
        // Entry 2 of {"50%", "100%", "200%"} is "200%", changing the value from its starting index
        // of 1.
        e2e::Click(e2e::Global(menuList, menuList->EntryRect(2)));
        QTRY_COMPARE(menuCombo->ItemIndex(), 2);
        QTRY_VERIFY(!MenuOf(sub));
        QVERIFY(!menuList->isVisible());
    }
};

CORVANE_E2E_MAIN(tst_e2e_MenuLists)
#include "tst_e2e_MenuLists.moc"
