/*
 * Qt Test cases for the side bar demo page. Each test builds a fresh TPage window, drives the
 * page's check boxes, buttons, tree and side bar with simulated mouse and key events, and compares
 * the bar, its groups and the page's edits against expected values. TPage shows the page, waits
 * until it is exposed and turns off group switch animation. Its ItemCenter and Node helpers turn
 * item indexes and caption paths into click points and tree nodes. cleanup deletes the current
 * operation and style managers after every test, so neither outlives the page that used them.
 */
#include "pages/SideBar.h"
#include "platform/ImageList.h"
#include "shell/ksFrames.h"
#include "shell/ksOperations.h"
#include "shell/ksgdStyleManager.h"
#include "sidebar/SideBar.h"
#include "sidebar/SideBarLayout.h"
#include "sidebar/SideBarPopupMenu.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>

namespace {

// The page as a window of its own at its designed size.
struct TPage
{
    // Creates the page with no parent, gives it its designed size, shows it and records whether
    // the window was exposed. Tests that click check Exposed first, because mouse events sent to a
    // window that never appeared would not reach the widgets. Group switch animation is turned off
    // so that a header click's effect can be compared right after the click.
    TPage()
    {
        Page = TksFrame::Create<TfrmSideBar>(nullptr);
        Page->resize(661, 511);
        Page->show();
        Page->activateWindow();
        Exposed = QTest::qWaitForWindowExposed(Page);
        Page->SideBar->SetAnimateGroupSwitch(false);
    }
    // TPage owns the page, so each test's window is deleted when its TPage goes out of scope,
    // before the next test builds another.
    ~TPage() { delete Page; }

    TksSideGroup *Group(int Index) const { return Page->SideBar->Groups()->Items(Index); }
    // Gives a click point for the item layout at Index: the centre of that item's image rectangle
    // in the bar's current layout. An index with no layout item gives a null QPoint (0,0), which
    // would click the bar's top-left corner instead.
    QPoint ItemCenter(int Index) const
    {
        const TSideBarItemLayout *item = Page->SideBar->Layout().Item(Index);
        return item ? item->Image.ToQRect().center() : QPoint();
    }
    // Walks Path one caption per level. It searches the top-level items first, then the children
    // of the node found so far, and takes the first child whose column-0 text matches. It returns
    // null as soon as a level has no match. Example: {"Third Group", "Skyline"} finds the
    // top-level node "Third Group", then its child "Skyline". An empty Path returns null, because
    // node keeps its initial value.
    QTreeWidgetItem *Node(const QStringList &Path) const
    {
        QTreeWidgetItem *node = nullptr;
        for (const QString &caption : Path) {
            // While no node has been found yet, the level being searched is the tree's top level.
            const int count = node ? node->childCount() : Page->TreeView->topLevelItemCount();
            QTreeWidgetItem *found = nullptr;
            for (int i = 0; i < count && !found; ++i) {
                QTreeWidgetItem *child = node ? node->child(i) : Page->TreeView->topLevelItem(i);
                if (child->text(0) == caption)
                    found = child;
            }
            node = found;
            if (!node)
                return nullptr;
        }
        return node;
    }

    TfrmSideBar *Page;
    bool Exposed = false;
};

// A check box takes clicks on its box and caption only, not on the rest of its row.
void ClickBox(QCheckBox *Box)
{
    // The indicator rectangle comes from the box's own style, using an option initialised from the
    // box, so the click point follows whatever style the test runs under.
    QStyleOptionButton option;
    option.initFrom(Box);
    const QRect box = Box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, Box);
    QTest::mouseClick(Box, Qt::LeftButton, {}, box.center());
}

// Lists the captions of the group's items in item order, so a whole group can be compared against
// a list in one step.
QStringList ItemCaptions(TksSideGroup *Group)
{
    QStringList captions;
    for (int i = 0; i < Group->Items()->Count(); ++i)
        captions << Group->Items()->Items(i)->Caption();
    return captions;
}

} // namespace

class tst_TfrmSideBar : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function, whether it passed or failed.
    void cleanup()
    {
        delete AccessOperationManager(arCurrent);
        delete AccessgdStyleManager(arCurrent);
    }

    // Gives one row per stored template, named by its caption. index is the row's position in
    // rows, so the table order must match the store's order. Image indexes do not follow that
    // order: Chip uses image 1 and Chemical image 0.
    void storeHoldsTheTenTemplates_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("image");
        const struct
        {
            const char *caption;
            int category, image;
        } rows[] = {{"Chip", 0, 1}, {"Chemical", 0, 0}, {"Construction", 0, 2}, {"Earth", 0, 3},
            {"Factory", 1, 4}, {"Finance", 1, 5}, {"Hand shake", 1, 6}, {"Shipping", 1, 7}, {"Skyline", 2, 8},
            {"Technology", 2, 9}};
        int index = 0;
        for (const auto &row : rows) {
            QTest::newRow(row.caption) << index << QString(row.caption) << row.category << row.image;
            ++index;
        }
    }

    // Checks the template at index against its row: caption, category, enabled, and the same image
    // index for the large and the small picture. category is a position in CategoryList, so
    // category 1 means "Second Group".
    void storeHoldsTheTenTemplates()
    {
        QFETCH(int, index);
        QFETCH(QString, caption);
        QFETCH(int, category);
        QFETCH(int, image);
        TPage f;
        TksSideBarStore *store = f.Page->SideBarStore;
        QCOMPARE(store->StoredItemCount(), 10);
        QCOMPARE(store->CategoryList(), (QStringList {"First Group", "Second Group", "Third Group"}));
        TksStoredSideItem *t = store->StoredItems(index);
        QCOMPARE(t->Caption(), caption);
        QCOMPARE(t->Category(), category);
        QCOMPARE(t->LargeImage(), image);
        QCOMPARE(t->SmallImage(), image);
        QVERIFY(t->Enabled());
        // Every image index has a picture of its list's size.
        QVERIFY(store->LargeImages()->IsValidIndex(image));
        QCOMPARE(store->LargeImages()->Pixmap(image).size(), QSize(32, 32));
        QVERIFY(store->SmallImages()->IsValidIndex(image));
        QCOMPARE(store->SmallImages()->Pixmap(image).size(), QSize(16, 16));
    }

    // The bar starts with one group per category, each holding that category's templates in store
    // order. Every item is a default item tied to its stored item, with tag 0, and every group
    // uses large icons. One popup menu serves both groups and items. The page's controls start in
    // step with the bar: Edit2 names the open group, CheckBox3 is checked for its large icons,
    // CheckBox2 is checked while the paint style is flat, and CheckBox1 is unchecked while items
    // cannot be selected.
    void sideBarShowsThreeGroupsOfDefaultItems()
    {
        TPage f;
        TksSideBar *bar = f.Page->SideBar;
        QCOMPARE(bar->Groups()->Count(), 3);
        QCOMPARE(ItemCaptions(f.Group(0)), (QStringList {"Chip", "Chemical", "Construction", "Earth"}));
        QCOMPARE(ItemCaptions(f.Group(1)), (QStringList {"Factory", "Finance", "Hand shake", "Shipping"}));
        QCOMPARE(ItemCaptions(f.Group(2)), (QStringList {"Skyline", "Technology"}));
        for (int g = 0; g < 3; ++g) {
            QCOMPARE(f.Group(g)->IconType(), kssgLargeIcon);
            for (int i = 0; i < f.Group(g)->Items()->Count(); ++i) {
                TksSideBarItem *item = f.Group(g)->Items()->Items(i);
                QVERIFY(item->IsDefault());
                QVERIFY(item->StoredItem());
                QCOMPARE(item->Tag(), 0);
            }
        }
        QCOMPARE(bar->ActiveGroupIndex(), 0);
        QCOMPARE(bar->GroupPopupMenu(), f.Page->ksSideBarPopupMenu1);
        QCOMPARE(bar->ItemPopupMenu(), f.Page->ksSideBarPopupMenu1);
        QCOMPARE(bar->DragMode(), TksSideBar::dmAutomatic);
        QVERIFY(bar->TransparentImages());
        QVERIFY(!bar->CanSelected());
        QCOMPARE(bar->width(), 150);
        QCOMPARE(f.Page->Edit2->text(), QStringLiteral("First Group"));
        QVERIFY(f.Page->CheckBox3->isChecked() && f.Page->CheckBox3->isEnabled());
        QVERIFY(f.Page->CheckBox2->isChecked());
        QVERIFY(!f.Page->CheckBox1->isChecked());
    }

    // The tree has one root per category, with no icon and no template. Under each root sits one
    // node per template, with an icon set and a TemplateOfNode whose caption equals the node's
    // text. NoEditTriggers means no user action starts editing a caption in place.
    void treeListsTemplatesUnderTheirCategories()
    {
        TPage f;
        QTreeWidget *tree = f.Page->TreeView;
        QCOMPARE(tree->topLevelItemCount(), 3);
        const QStringList expected[] = {{"Chip", "Chemical", "Construction", "Earth"},
            {"Factory", "Finance", "Hand shake", "Shipping"}, {"Skyline", "Technology"}};
        for (int c = 0; c < 3; ++c) {
            QTreeWidgetItem *root = tree->topLevelItem(c);
            // Root captions are compared with the store's category strings rather than a fixed
            // list.
            QCOMPARE(root->text(0), f.Page->SideBarStore->Categories().Strings(c));
            QVERIFY(root->icon(0).isNull());
            QVERIFY(!f.Page->TemplateOfNode(root));
            QStringList children;
            for (int i = 0; i < root->childCount(); ++i) {
                QTreeWidgetItem *node = root->child(i);
                children << node->text(0);
                TksStoredSideItem *t = f.Page->TemplateOfNode(node);
                QVERIFY(t);
                QCOMPARE(t->Caption(), node->text(0));
                QVERIFY(!node->icon(0).isNull());
            }
            QCOMPARE(children, expected[c]);
        }
        QCOMPARE(tree->indentation(), 35);
        QCOMPARE(tree->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    // A click on item 2 of the open first group, "Construction", shows its caption in Edit1. Edit1
    // stays disabled and read-only, so it only displays.
    void clickedItemShowsInTheEdit()
    {
        TPage f;
        QVERIFY(f.Exposed);
        QTest::mouseClick(f.Page->SideBar, Qt::LeftButton, {}, f.ItemCenter(2));
        QCOMPARE(f.Page->Edit1->text(), QStringLiteral("Construction"));
        QVERIFY(!f.Page->Edit1->isEnabled() && f.Page->Edit1->isReadOnly());
    }

    // CheckBox1 turns selection on, and a click then selects item 1 of the first group, Chemical.
    // Unchecking the box turns selection off and also clears the selected item.
    void uncheckingSelectItemsRemovesTheSelection()
    {
        TPage f;
        QVERIFY(f.Exposed);
        TksSideBar *bar = f.Page->SideBar;
        ClickBox(f.Page->CheckBox1);
        QVERIFY(bar->CanSelected());
        QTest::mouseClick(bar, Qt::LeftButton, {}, f.ItemCenter(1));
        QCOMPARE(bar->SelectedItem(), f.Group(0)->Items()->Items(1));
        ClickBox(f.Page->CheckBox1);
        QVERIFY(!bar->CanSelected());
        QVERIFY(!bar->SelectedItem());
    }

    // The paint style starts flat with CheckBox2 checked. Each click on the box switches between
    // flat and standard.
    void flatStyleCheckBoxSwitchesThePaintStyle()
    {
        TPage f;
        QVERIFY(f.Exposed);
        QCOMPARE(f.Page->SideBar->PaintStyle(), sbpsFlat);
        ClickBox(f.Page->CheckBox2);
        QCOMPARE(f.Page->SideBar->PaintStyle(), sbpsStandard);
        ClickBox(f.Page->CheckBox2);
        QCOMPARE(f.Page->SideBar->PaintStyle(), sbpsFlat);
    }

    // Group 2 is set to small icons before it is opened, so opening it must uncheck CheckBox3. The
    // check box then changes only the open group and leaves group 0 with large icons.
    void activeGroupAndIconSizeFollowEachOther()
    {
        TPage f;
        QVERIFY(f.Exposed);
        TksSideBar *bar = f.Page->SideBar;
        f.Group(2)->SetIconType(kssgSmallIcon);
        // A click on the header opens the group; the edit and the check box follow it.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->Layout().Headers[2].ToQRect().center());
        QCOMPARE(bar->ActiveGroup(), f.Group(2));
        QCOMPARE(f.Page->Edit2->text(), QStringLiteral("Third Group"));
        QVERIFY(!f.Page->CheckBox3->isChecked());
        // And the check box sets the open group's icon size.
        ClickBox(f.Page->CheckBox3);
        QCOMPARE(f.Group(2)->IconType(), kssgLargeIcon);
        QCOMPARE(f.Group(0)->IconType(), kssgLargeIcon);
        ClickBox(f.Page->CheckBox3);
        QCOMPARE(f.Group(2)->IconType(), kssgSmallIcon);
    }

    // Button3 deletes the active group. Three clicks empty the bar, and before each click the test
    // checks that the button is still enabled. With no group left, Edit2 is empty and the group
    // controls are disabled. Button1 then adds "New Group", opens it and enables those controls
    // again.
    void deletingTheLastGroupDisablesTheGroupControls()
    {
        TPage f;
        QVERIFY(f.Exposed);
        TksSideBar *bar = f.Page->SideBar;
        for (int n = 3; n > 0; --n) {
            QVERIFY(f.Page->Button3->isEnabled());
            QTest::mouseClick(f.Page->Button3, Qt::LeftButton);
            QCOMPARE(bar->Groups()->Count(), n - 1);
        }
        QVERIFY(!bar->ActiveGroup());
        QVERIFY(f.Page->Edit2->text().isEmpty());
        QVERIFY(!f.Page->CheckBox3->isEnabled());
        QVERIFY(!f.Page->Button2->isEnabled());
        QVERIFY(!f.Page->Button3->isEnabled());
        // Adding a group opens it and gives the controls back.
        QTest::mouseClick(f.Page->Button1, Qt::LeftButton);
        QCOMPARE(bar->Groups()->Count(), 1);
        QCOMPARE(f.Page->Edit2->text(), QStringLiteral("New Group"));
        QVERIFY(
            f.Page->CheckBox3->isEnabled() && f.Page->Button2->isEnabled() && f.Page->Button3->isEnabled());
    }

    // Covers two ways to start renaming the first group and two ways to end it: Enter keeps the
    // typed caption, and Esc restores "First Group".
    void renamingTheActiveGroupUpdatesTheEdit_data()
    {
        QTest::addColumn<bool>("byPopupMenu");
        QTest::addColumn<int>("endKey");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Rename Group button, Enter") << false << int(Qt::Key_Return) << "Metals";
        QTest::newRow("popup menu, Enter") << true << int(Qt::Key_Return) << "Metals";
        QTest::newRow("Rename Group button, Esc") << false << int(Qt::Key_Escape) << "First Group";
    }

    void renamingTheActiveGroupUpdatesTheEdit()
    {
        QFETCH(bool, byPopupMenu);
        QFETCH(int, endKey);
        QFETCH(QString, expected);
        TPage f;
        QVERIFY(f.Exposed);
        TksSideBar *bar = f.Page->SideBar;
        if (byPopupMenu) {
            // The popup menu is prepared at the first header's centre, so its rename command
            // targets the same group that Button2 renames as the active group.
            f.Page->ksSideBarPopupMenu1->Prepare(bar, bar->Layout().Headers[0].ToQRect().center());
            f.Page->ksSideBarPopupMenu1->ExecuteCommand(TksSideBarPopupMenu::cmdRenameGroup);
        } else {
            QTest::mouseClick(f.Page->Button2, Qt::LeftButton);
        }
        // The in-place editor belongs to the bar while editing is in progress. Ctrl+A selects the
        // current caption, so the typed text replaces it rather than being appended.
        QWidget *edit = bar->EditControl();
        QVERIFY(edit);
        QCOMPARE(bar->EditingGroup(), f.Group(0));
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, "Metals");
        QCOMPARE(f.Page->Edit2->text(), QStringLiteral("First Group")); // not before the edit ends
        // Qt::Key(endKey) turns the stored int back into a key. Either key ends editing, and
        // afterwards Edit2 shows whatever caption the group kept.
        QTest::keyClick(edit, Qt::Key(endKey));
        QVERIFY(!bar->IsEditing());
        QCOMPARE(f.Group(0)->Caption(), expected);
        QCOMPARE(f.Page->Edit2->text(), expected);
    }

    // Dragging a template copies it into the open first group, even when the group already holds
    // it: Earth still gives a fifth item. A category node starts no drag and adds nothing.
    void draggingATreeNodeIntoTheSideBar_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QString>("added");
        QTest::newRow("template of another category") << QStringList {"Third Group", "Skyline"} << "Skyline";
        QTest::newRow("template of the open group") << QStringList {"First Group", "Earth"} << "Earth";
        QTest::newRow("category node") << QStringList {"Second Group"} << QString();
    }

    void draggingATreeNodeIntoTheSideBar()
    {
        QFETCH(QStringList, path);
        QFETCH(QString, added);
        TPage f;
        QVERIFY(f.Exposed);
        QTreeWidget *tree = f.Page->TreeView;
        // expandAll makes the template nodes visible, so visualItemRect gives a real rectangle to
        // press on.
        tree->expandAll();
        QTreeWidgetItem *node = f.Node(path);
        QVERIFY(node);
        QWidget *viewport = tree->viewport();
        const QPoint start = tree->visualItemRect(node).center();
        // A press followed by a 20-pixel move is what starts a drag. SideBarDragObject must exist
        // after the move for a template row and be null for the category row.
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        QCOMPARE(tree->currentItem(), node);
        QTest::mouseMove(viewport, start + QPoint(0, 20));
        TksSideBarDragObject *drag = SideBarDragObject();
        QCOMPARE(drag != nullptr, !added.isEmpty());

        // Below the open group's items, where a drop appends.
        TksSideBar *bar = f.Page->SideBar;
        // The drop point is x 75, the middle of the 150-wide bar, and 10 pixels above the layout's
        // B. It is mapped from bar to tree-viewport coordinates because every mouse event here
        // goes to the viewport that started the drag.
        const QPoint there = viewport->mapFromGlobal(bar->mapToGlobal(QPoint(75, bar->Layout().B - 10)));
        QTest::mouseMove(viewport, there);
        if (drag)
            QCOMPARE(drag->LastCursor(), int(crSideBarDragCopy));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, there);
        // QTRY_VERIFY waits until the drag object is gone, since the drop may finish after
        // mouseRelease returns.
        QTRY_VERIFY(!SideBarDragObject());

        TksSideBarItems *items = f.Group(0)->Items();
        if (added.isEmpty()) {
            QCOMPARE(items->Count(), 4);
            return;
        }
        QCOMPARE(items->Count(), 5);
        TksSideBarItem *item = items->Items(4);
        QCOMPARE(item->Caption(), added);
        // The new item is a default item bound to the very template that was dragged, and it uses
        // that template's large image.
        QCOMPARE(item->StoredItem(), f.Page->TemplateOfNode(node));
        QVERIFY(item->IsDefault());
        QCOMPARE(item->LargeImage(), f.Page->TemplateOfNode(node)->LargeImage());
    }
};

QTEST_MAIN(tst_TfrmSideBar)
#include "tst_TfrmSideBar.moc"
