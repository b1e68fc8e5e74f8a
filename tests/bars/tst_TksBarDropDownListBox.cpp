// The string combo's drop-down list: its geometry as values, dropping it from a toolbar and
// from a menu (placement on the correct side), choosing on release, the keyboard, closing on
// a click elsewhere, owner drawing and measuring, and the list following typed text.

#include "ScreenForm.h"
#include "bars/presentation/ksBarDropDownList.h"
#include "bars/presentation/ksBarHooks.h"
#include "bars/presentation/ksBarSubMenu.h"

#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QtTest>

using namespace ksBarDropDownList;

namespace {

struct ComboForm : ScreenForm
{
    explicit ComboForm(int Count = 5, TksBarManagerStyle Style = bmsEnhanced)
        : ScreenForm(Style)
    {
        bar = manager->Bars()->Add();
        bar->SetName("Bar");
        combo = new TksBarCombo(form.get());
        combo->SetName("Combo");
        combo->SetCaption("Combo");
        QStringList items;
        for (int i = 0; i < Count; ++i)
            items << QStringLiteral("Entry %1").arg(i);
        combo->SetItems(items);
        combo->SetItemIndex(1);
        combo->OnChange = [this](QObject *) { ++Changes; };
        bar->ItemLinks()->Add()->SetItem(combo);
        bar->SetDockingStyle(dsTop);
        bar->SetVisible(true);
        Settle();
    }
    TksBarComboControl *Control() const
    {
        return static_cast<TksBarComboControl *>(bar->ItemLinks()->Items(0)->Control());
    }
    TksBarDropDownListBox *List() const { return combo->ListBox(); }
    void ClickButton()
    {
        TksBarComboControl *c = Control();
        ScreenForm::Click(ScreenForm::Control(bar), c->DropButtonRect().center());
    }
    void ClickEntry(int Index)
    {
        const QRect r = List()->EntryRect(Index);
        QVERIFY(!r.isEmpty());
        ScreenForm::Click(List(), r.center());
    }

    TksBar *bar;
    TksBarCombo *combo;
    int Changes = 0;
};

} // namespace

class tst_TksBarDropDownListBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void listGeometry_data()
    {
        QTest::addColumn<QList<int>>("heights");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("clientHeight");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("lastTop");
        const QList<int> even {10, 10, 10, 10, 10};
        QTest::newRow("all fit") << even << 0 << 50 << 5 << 5 << 0;
        QTest::newRow("the last row cut off") << even << 0 << 45 << 5 << 4 << 1;
        QTest::newRow("scrolled to the end") << even << 2 << 30 << 3 << 3 << 2;
        QTest::newRow("mixed heights") << QList<int> {30, 10, 10, 10} << 0 << 40 << 2 << 2 << 1;
        QTest::newRow("empty") << QList<int> {} << 0 << 40 << 0 << 0 << 0;
    }
    void listGeometry()
    {
        QFETCH(QList<int>, heights);
        QFETCH(int, top);
        QFETCH(int, clientHeight);
        QFETCH(int, rows);
        QFETCH(int, page);
        QFETCH(int, lastTop);
        const TksListGeometry g = LayoutList(heights, top, QRect(2, 2, 80, clientHeight));
        QCOMPARE(g.Rows.size(), rows);
        QCOMPARE(g.PageCount, page);
        if (rows > 0) {
            QCOMPARE(g.Rows.first().Index, top);
            QCOMPARE(g.Rows.first().Rect.top(), 2);
        }
        QCOMPARE(LastTopIndex(heights, clientHeight), lastTop);
    }

    void topIndexKeepsTheSelectionInView()
    {
        const QList<int> heights {10, 10, 10, 10, 10, 10, 10, 10};
        QCOMPARE(TopIndexShowing(heights, 0, 2, 30), 0);
        QCOMPARE(TopIndexShowing(heights, 0, 5, 30), 3);
        QCOMPARE(TopIndexShowing(heights, 4, 1, 30), 1);
        // An entry taller than the list still shows from its top.
        QCOMPARE(TopIndexShowing({10, 50, 10}, 0, 1, 30), 1);
    }

    // Dropping by a click on the drop button opens the list under the edit area, and a release on
    // an entry chooses it and closes the list; the link's UseCount and the OnChange counter each
    // go up by one.
    void dropsBelowTheEditAndChoosesOnRelease()
    {
        ComboForm f;
        TksBarComboControl *c = f.Control();
        QVERIFY(c);
        f.ClickButton();
        QVERIFY(c->DroppedDown());
        QVERIFY(f.combo->DroppedDown());
        TksBarDropDownListBox *list = f.List();
        QVERIFY(list->isVisible());
        QCOMPARE(f.combo->CurrentLink(), f.bar->ItemLinks()->Items(0));
        // Below the edit area, one pixel apart, as wide as the edit area.
        TksBarControl *bar = ScreenForm::Control(f.bar);
        QCOMPARE(list->pos(), bar->mapToGlobal(c->EditRect().bottomLeft() + QPoint(0, 1)));
        const QFontMetrics fm(bar->BarFont());
        QCOMPARE(list->size(),
            f.combo->DropDownListSize(
                c->EditRect().width(), list->style()->pixelMetric(QStyle::PM_ScrollBarExtent), fm));
        QCOMPARE(list->height(), 4 + 5 * fm.height());
        QVERIFY(!list->ScrollBarShown());
        QCOMPARE(list->ItemIndex(), 1);
        const int used = f.bar->ItemLinks()->Items(0)->UseCount;

        f.ClickEntry(3);
        QCOMPARE(f.combo->ItemIndex(), 3);
        QCOMPARE(f.combo->Text(), QStringLiteral("Entry 3"));
        QCOMPARE(f.Changes, 1);
        QVERIFY(!list->isVisible());
        QVERIFY(!c->DroppedDown());
        QVERIFY(!f.combo->DroppedDown());
        QCOMPARE(f.bar->ItemLinks()->Items(0)->UseCount, used + 1);
        // Closed, the list belongs to no window.
        QVERIFY(!list->parentWidget());
    }

    // With 20 entries the list shows 8 rows, so the scroll bar range is 20 - 8 = 12. The first
    // Page Down goes from entry 1 to entry 7, the last one on the page of rows 0 to 7. The second
    // goes 7 further, to 14, which scrolls the top down. The combo's own ItemIndex stays 1,
    // because the keys move only the list's selection.
    void moreEntriesThanTheCountScroll()
    {
        ComboForm f(20);
        f.ClickButton();
        TksBarDropDownListBox *list = f.List();
        const QFontMetrics fm(ScreenForm::Control(f.bar)->BarFont());
        QCOMPARE(list->height(), 4 + 8 * fm.height());
        QVERIFY(list->ScrollBarShown());
        QVERIFY(list->ScrollBar()->isVisible());
        QCOMPARE(list->Geometry().PageCount, 8);
        QCOMPARE(list->ScrollBar()->maximum(), 12);
        // Page Down goes to the page's last entry, then a page further.
        QTest::keyClick(f.form.get(), Qt::Key_PageDown);
        QCOMPARE(list->ItemIndex(), 7);
        QTest::keyClick(f.form.get(), Qt::Key_PageDown);
        QCOMPARE(list->ItemIndex(), 14);
        QVERIFY(list->TopIndex() > 0);
        QVERIFY(!list->EntryRect(14).isEmpty());
        QCOMPARE(f.combo->ItemIndex(), 1);
    }

    // Each row starts from the form's selection, entry 1 of five. "up then enter" gives 1 - 1 = 0.
    // Four Down presses from 1 stop at 4, the last entry. Escape closes the list and leaves the
    // combo at 1, while Down alone leaves it open and still at 1.
    void keyboardChoosesOrCancels_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("itemIndex");
        QTest::addColumn<bool>("open");
        QTest::newRow("down then enter")
            << QList<int> {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << 3 << false;
        QTest::newRow("up then enter") << QList<int> {Qt::Key_Up, Qt::Key_Return} << 0 << false;
        QTest::newRow("down stays open") << QList<int> {Qt::Key_Down} << 1 << true;
        QTest::newRow("escape keeps the value") << QList<int> {Qt::Key_Down, Qt::Key_Escape} << 1 << false;
        QTest::newRow("down stops at the end") << QList<int> {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down,
            Qt::Key_Down, Qt::Key_Return} << 4 << false;
    }
    void keyboardChoosesOrCancels()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, itemIndex);
        QFETCH(bool, open);
        ComboForm f;
        f.ClickButton();
        QVERIFY(f.List()->isVisible());
        // The keys reach the list from wherever the focus is.
        for (int key : keys)
            QTest::keyClick(f.form.get(), Qt::Key(key));
        QCOMPARE(f.combo->ItemIndex(), itemIndex);
        QCOMPARE(f.List()->isVisible(), open);
        QCOMPARE(f.Control()->DroppedDown(), open);
    }

    // The point (300, 300) on the form lies away from both the bar and the list, so the press
    // counts as a click elsewhere and closes the list without choosing anything.
    void clickElsewhereClosesTheList()
    {
        ComboForm f;
        f.ClickButton();
        QVERIFY(f.Control()->DroppedDown());
        ScreenForm::Click(f.form.get(), QPoint(300, 300));
        QVERIFY(!f.List()->isVisible());
        QVERIFY(!f.Control()->DroppedDown());
        QCOMPARE(f.combo->ItemIndex(), 1);
        // The button toggles: a second click on it closes an open list.
        f.ClickButton();
        QVERIFY(f.Control()->DroppedDown());
        f.ClickButton();
        QVERIFY(!f.Control()->DroppedDown());
        QVERIFY(!f.List()->isVisible());
    }

    // A generic combo with no list of its own still raises OnDropDown once. DropDown then returns
    // false, and the combo is neither dropped down nor given a current link.
    void comboWithoutWindowDoesNotStayOpen()
    {
        ScreenForm f;
        TksBar *bar = f.manager->Bars()->Add();
        auto *combo = new TCustomksBarCombo(f.form.get());
        combo->SetCaption("Generic");
        bar->ItemLinks()->Add()->SetItem(combo);
        bar->SetDockingStyle(dsTop);
        bar->SetVisible(true);
        ScreenForm::Settle();
        auto *c = static_cast<TCustomksBarComboControl *>(bar->ItemLinks()->Items(0)->Control());
        int dropDowns = 0;
        combo->OnDropDown = [&](QObject *) { ++dropDowns; };
        QVERIFY(!c->DropDown());
        QCOMPARE(dropDowns, 1);
        QVERIFY(!c->DroppedDown());
        QVERIFY(!combo->CurrentLink());
    }

    // OnMeasureItem changes only entry 0, to 30 pixels, so the height is 4 + 30 + 4 rows of one
    // font line. OnDrawItem skips the edit-area call and records every list entry it draws, and
    // the selected one, which is only entry 1. It also checks that Canvas is set during each call.
    // After painting, Canvas is null again.
    void ownerDrawingAndMeasuring()
    {
        ComboForm f;
        QList<int> drawn;
        QList<int> selected;
        bool canvas = true;
        f.combo->OnMeasureItem = [](QObject *, int Index, int &Height) {
            if (Index == 0)
                Height = 30;
        };
        f.combo->OnDrawItem = [&](QObject *Sender, int Index, const QRect &R, TksOwnerDrawState State) {
            auto *combo = static_cast<TksBarCustomCombo *>(Sender);
            canvas = canvas && combo->Canvas() != nullptr;
            if (State.testFlag(odComboBoxEdit))
                return;
            drawn << Index;
            if (State.testFlag(odSelected))
                selected << Index;
            combo->Canvas()->fillRect(R, Qt::red);
        };
        f.ClickButton();
        TksBarDropDownListBox *list = f.List();
        const QFontMetrics fm(ScreenForm::Control(f.bar)->BarFont());
        QCOMPARE(list->height(), 4 + 30 + 4 * fm.height());
        QCOMPARE(list->EntryRect(0).height(), 30);
        // grab() paints the list. QTRY_VERIFY then waits for the draw calls to arrive before the
        // collected indexes are compared.
        const QImage shot = list->grab().toImage();
        QTRY_VERIFY(!drawn.isEmpty());
        QVERIFY(canvas);
        QCOMPARE(drawn, (QList<int> {0, 1, 2, 3, 4}));
        QCOMPARE(selected, QList<int> {1});
        QCOMPARE(shot.pixelColor(list->EntryRect(2).center()), QColor(Qt::red));
        QVERIFY(!f.combo->Canvas());
    }

    // The 12 fruit entries replace the 20 made by the form, so the list shows 8 of 12 rows. A
    // click on the edit area starts editing before the list drops, so typed text goes to the
    // editor.
    void typedTextSelectsOrScrolls()
    {
        ComboForm f(20);
        f.combo->SetItems({"Apple", "Apricot", "Banana", "Cherry", "Date", "Elder", "Fig", "Grape", "Kiwi",
            "Lemon", "Lime", "Mango"});
        TksBarComboControl *c = f.Control();
        ScreenForm::Click(ScreenForm::Control(f.bar), c->EditRect().center());
        QVERIFY(c->IsEditing());
        f.ClickButton();
        QVERIFY(c->DroppedDown());
        c->Editor()->clear();
        QTest::keyClicks(c->Editor(), "lem");
        // "lem" only begins "Lemon", so the combo's CurItemIndex follows it to 9, but the list
        // selects nothing (-1) until the text matches an entry in full.
        QCOMPARE(f.combo->CurItemIndex(), 9);
        QCOMPARE(f.List()->ItemIndex(), -1);
        // "Lemon" goes to the top, as far as a list of 12 showing 8 scrolls.
        QCOMPARE(f.List()->TopIndex(), 4);
        // "lem" plus "on" spells the whole entry "Lemon", letters apart, and the list then selects
        // 9.
        QTest::keyClicks(c->Editor(), "on");
        QCOMPARE(f.List()->ItemIndex(), 9);
        // Down moves on and writes the entry into the editor; Enter takes it.
        QTest::keyClick(c->Editor(), Qt::Key_Down);
        QCOMPARE(c->Editor()->text(), QStringLiteral("Lime"));
        QTest::keyClick(c->Editor(), Qt::Key_Return);
        QCOMPARE(f.combo->Text(), QStringLiteral("Lime"));
        QCOMPARE(f.combo->ItemIndex(), 10);
        QVERIFY(!f.List()->isVisible());
    }

    // Inside a submenu, the combo's list opens to the right of the menu item, one pixel past its
    // top-right corner. A choice there closes the whole menu once the events have settled.
    void inAMenuTheListOpensBesideTheItem()
    {
        ComboForm f;
        auto *sub = new TksBarSubItem(f.form.get());
        sub->SetCaption("&Menu");
        auto *menuCombo = new TksBarCombo(f.form.get());
        menuCombo->SetCaption("Pick");
        menuCombo->SetItems({"One", "Two", "Three"});
        sub->ItemLinks()->Add()->SetItem(menuCombo);
        f.bar->ItemLinks()->Add()->SetItem(sub);
        ScreenForm::Settle();
        TksBarControl *bar = ScreenForm::Control(f.bar);
        ScreenForm::Click(bar, f.bar->ItemLinks()->Items(1)->ItemRect.center());
        auto *menu = dynamic_cast<TksBarSubMenuControl *>(sub->ItemLinks()->BarControl());
        QVERIFY(menu && menu->isVisible());
        auto *c = static_cast<TksBarComboControl *>(sub->ItemLinks()->Items(0)->Control());
        QVERIFY(c->DropDown());
        TksBarDropDownListBox *list = menuCombo->ListBox();
        QVERIFY(list->isVisible());
        QCOMPARE(list->pos(), menu->mapToGlobal(c->ItemRect().topRight() + QPoint(1, 0)));
        // The list belongs to the menu's windows: a press on it leaves the menu open.
        QVERIFY(OverWindowTree(menu, list->mapToGlobal(list->EntryRect(2).center())));
        ScreenForm::Click(list, list->EntryRect(2).center());
        QCOMPARE(menuCombo->ItemIndex(), 2);
        ScreenForm::Settle();
        QVERIFY(!sub->ItemLinks()->BarControl());
        QVERIFY(!list->isVisible());
    }

    // The form is moved to 320 pixels from the right edge of the work area, so a 200-pixel
    // drop-down width cannot fit right of the menu item.
    void besideAtTheScreenEdgeOpensOnTheOtherSide()
    {
        // A list that does not fit right of its menu item opens left of it, where there is
        // more room, instead of being pushed back over the item.
        ComboForm f;
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        f.form->move(work.right() - 320, 100);
        auto *sub = new TksBarSubItem(f.form.get());
        sub->SetCaption("&Menu");
        auto *menuCombo = new TksBarCombo(f.form.get());
        menuCombo->SetCaption("Pick");
        menuCombo->SetItems({"One", "Two", "Three"});
        menuCombo->SetDropDownWidth(200);
        sub->ItemLinks()->Add()->SetItem(menuCombo);
        f.bar->ItemLinks()->Add()->SetItem(sub);
        ScreenForm::Settle();
        ScreenForm::Click(ScreenForm::Control(f.bar), f.bar->ItemLinks()->Items(1)->ItemRect.center());
        auto *menu = dynamic_cast<TksBarSubMenuControl *>(sub->ItemLinks()->BarControl());
        QVERIFY(menu);
        auto *c = static_cast<TksBarComboControl *>(sub->ItemLinks()->Items(0)->Control());
        const QRect item(menu->mapToGlobal(c->ItemRect().topLeft()), c->ItemRect().size());
        // The test takes the list as 204 pixels wide for a drop-down width of 200. This
        // precondition checks that the list starting one pixel right of the item would cross the
        // work area's right edge.
        QVERIFY(item.right() + 1 + 204 > work.right());
        QVERIFY(c->DropDown());
        // The list's right edge then lies 204 pixels left of the item's left edge, at the item's
        // top.
        QCOMPARE(menuCombo->ListBox()->pos(), QPoint(item.left() - 204, item.top()));
    }
};

QTEST_MAIN(tst_TksBarDropDownListBox)
#include "tst_TksBarDropDownListBox.moc"
