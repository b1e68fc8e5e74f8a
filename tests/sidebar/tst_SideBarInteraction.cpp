/*
 * Drives TksSideBar and TksSideBarPopupMenu through real mouse and key events on a shown window,
 * then checks captions, active groups, callbacks, pixels and accessibility data. TTwoBars places
 * two bars side by side, each with groups "A" and "B", where only "A" holds items. The helpers
 * turn layout rectangles, which are relative to the contents rectangle, into widget points. Across
 * maps a point from one bar into the other, so a drag that starts in the left bar can be released
 * over the right one. Every test builds its own fixture, so no state carries over between tests.
 */
#include "sidebar/SideBar.h"
#include "sidebar/SideBarPopupMenu.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace {
// Two side bars side by side in one window, each with groups "A" and "B".
struct TTwoBars
{
    // Host is the parent of both bars and deletes them along with itself.
    QWidget Host;
    TksSideBar *Left;
    TksSideBar *Right;

    // ItemsA items are put into group "A" only, captioned L0, L1... on the left and R0, R1... on
    // the right. A larger count with a smaller Height, such as 12 in 300 px, overflows the bar and
    // brings up the scroll buttons.
    explicit TTwoBars(int ItemsA = 3, int Height = 400)
    {
        Host.resize(320, Height);
        auto *layout = new QHBoxLayout(&Host);
        layout->setContentsMargins(0, 0, 0, 0);
        // The 20 px spacing keeps the bars apart, so a point mapped across lands clearly inside
        // one of them.
        layout->setSpacing(20);
        Left = new TksSideBar(&Host);
        Right = new TksSideBar(&Host);
        for (TksSideBar *bar : {Left, Right}) {
            // Animation is off, so SetActiveGroupIndex and header clicks switch at once; the
            // animation test turns it back on.
            bar->SetAnimateGroupSwitch(false);
            // Automatic drag mode lets a press followed by a small move start a drag with no extra
            // call.
            bar->SetDragMode(TksSideBar::dmAutomatic);
            layout->addWidget(bar);
            for (const char *g : {"A", "B"})
                bar->Groups()->Add()->SetCaption(QString::fromLatin1(g));
        }
        for (TksSideBar *bar : {Left, Right})
            for (int i = 0; i < ItemsA; ++i)
                bar->Groups()->Items(0)->Items()->Add()->SetCaption(
                    QStringLiteral("%1%2").arg(bar == Left ? "L" : "R").arg(i));
        Host.show();
        // qFatal stops the whole run, because every test depends on the window being shown.
        if (!QTest::qWaitForWindowExposed(&Host))
            qFatal("the test window was not exposed");
    }
};

// Returns the captions of one group in their current order, for comparing after moves and copies.
QStringList Items(TksSideBar *Bar, int Group = 0)
{
    QStringList out;
    TksSideBarItems *items = Bar->Groups()->Items(Group)->Items();
    for (int i = 0; i < items->Count(); ++i)
        out << items->Items(i)->Caption();
    return out;
}

QPoint ImageCentre(TksSideBar *Bar, int Index)
{
    // Layout rectangles are in contents coordinates, so adding contentsRect().topLeft() gives
    // widget coordinates; an index with no layout entry yields a null point.
    const TSideBarItemLayout *il = Bar->Layout().Item(Index);
    return il ? il->Image.ToQRect().center() + Bar->contentsRect().topLeft() : QPoint();
}

QPoint HeaderCentre(TksSideBar *Bar, int Visible)
{
    // Visible indexes the laid-out headers, not the groups collection.
    return Bar->Layout().Headers[Visible].ToQRect().center() + Bar->contentsRect().topLeft();
}

// A point of Target in the coordinates of From.
QPoint Across(QWidget *From, QWidget *Target, QPoint P)
{
    // Goes through global coordinates, so the result is valid even when Target is a different
    // widget.
    return From->mapFromGlobal(Target->mapToGlobal(P));
}

// Presses on item Index of Source, drags to P in Target and releases there.
void DragItem(TksSideBar *Source, int Index, QWidget *Target, QPoint P, Qt::KeyboardModifiers Mods = {})
{
    // Every event goes to Source, which tracks the drag; Across expresses the target point in
    // Source's coordinates.
    const QPoint start = ImageCentre(Source, Index);
    QTest::mousePress(Source, Qt::LeftButton, Mods, start);
    // Moving 8 px down from the press point is enough to start the drag, which the next check
    // confirms.
    QTest::mouseMove(Source, start + QPoint(0, 8));
    QVERIFY(SideBarDragObject() != nullptr);
    QTest::mouseMove(Source, Across(Source, Target, P));
    QTest::mouseRelease(Source, Qt::LeftButton, Mods, Across(Source, Target, P));
    // The drag object exists only between the start of the drag and the release.
    QCOMPARE(SideBarDragObject(), nullptr);
}

// The middle of the gap after item M of the active group.
QPoint GapAfter(TksSideBar *Bar, int M)
{
    const TSideBarLayout &L = Bar->Layout();
    // The gap is a pair of y bounds, and the point is its midpoint 30 px in from the left; for
    // example, bounds 120 and 130 give y 125.
    const auto gap = L.GapAfter(*L.Item(M));
    return QPoint(L.R.Left + 30, (gap.first + gap.second) / 2) + Bar->contentsRect().topLeft();
}
} // namespace

class tst_SideBarInteraction : public QObject
{
    Q_OBJECT

private slots:
    void flatHeaderActivatesOnReleaseOverIt_data()
    {
        // In the default paint style a header switches groups only when the button is released
        // over that same header, so only the first row ends with group 1 active.
        QTest::addColumn<int>("releaseOn"); // 0 the same header, 1 another header, 2 the item area
        QTest::addColumn<int>("active");
        QTest::newRow("released over the header") << 0 << 1;
        QTest::newRow("released over another header") << 1 << 0;
        QTest::newRow("released over the items") << 2 << 0;
    }
    void flatHeaderActivatesOnReleaseOverIt()
    {
        QFETCH(int, releaseOn);
        QFETCH(int, active);
        TTwoBars f;
        TksSideBar *bar = f.Left;
        const QPoint b = HeaderCentre(bar, 1);
        QTest::mousePress(bar, Qt::LeftButton, {}, b);
        // The press alone has not switched the group yet.
        QCOMPARE(bar->ActiveGroupIndex(), 0);
        // (40, 150) lies in the item area, below the headers.
        const QPoint release = releaseOn == 0 ? b : releaseOn == 1 ? HeaderCentre(bar, 0) : QPoint(40, 150);
        QTest::mouseMove(bar, release);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, release);
        QCOMPARE(bar->ActiveGroupIndex(), active);
    }

    void standardHeaderActivatesOnPress()
    {
        TTwoBars f;
        // With sbpsStandard the switch happens on press, before any release.
        f.Left->SetPaintStyle(sbpsStandard);
        QTest::mousePress(f.Left, Qt::LeftButton, {}, HeaderCentre(f.Left, 1));
        QCOMPARE(f.Left->ActiveGroupIndex(), 1);
        QTest::mouseRelease(f.Left, Qt::LeftButton, {}, HeaderCentre(f.Left, 1));
    }

    void itemClicks()
    {
        TTwoBars f;
        TksSideBar *bar = f.Left;
        QList<TksSideBarItem *> clicked;
        // The handler receives the bar as sender and the clicked item.
        bar->OnItemClick = [&](QObject *s, TksSideBarItem *i) {
            QCOMPARE(s, bar);
            clicked << i;
        };
        TksSideBarItems *items = bar->Groups()->Items(0)->Items();
        QTest::mouseClick(bar, Qt::LeftButton, {}, ImageCentre(bar, 1));
        QCOMPARE(clicked, QList<TksSideBarItem *> {items->Items(1)});
        // Clicking a disabled item does not call OnItemClick, so the count stays at 1.
        items->Items(2)->SetEnabled(false);
        QTest::mouseClick(bar, Qt::LeftButton, {}, ImageCentre(bar, 2));
        QCOMPARE(clicked.size(), 1);
        // Pressing on one item and releasing on another clicks the one released on.
        QTest::mousePress(bar, Qt::LeftButton, {}, ImageCentre(bar, 0));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, ImageCentre(bar, 1));
        QCOMPARE(clicked.size(), 2);
        // A template's OnClick takes the click instead.
        TksSideBarStore store;
        auto *t = new TksStoredSideItem(&store);
        t->SetStore(&store);
        int templateClicks = 0;
        t->OnClick = [&](QObject *, TksSideBarItem *) { ++templateClicks; };
        items->Items(0)->SetStoredItem(t);
        QTest::mouseClick(bar, Qt::LeftButton, {}, ImageCentre(bar, 0));
        QCOMPARE(templateClicks, 1);
        QCOMPARE(clicked.size(), 2);
    }

    void hotTrackingDrawsRaisedFrame()
    {
        TTwoBars f;
        TksSideBar *bar = f.Left;
        const TSbRect frame = bar->Layout().Item(1)->Frame;
        // The corner pixel is sampled before hovering, to show that the frame colour comes from
        // the hover.
        const QColor before = bar->grab().toImage().pixelColor(frame.Right - 1, frame.Bottom - 1);
        QTest::mouseMove(bar, ImageCentre(bar, 1));
        QCOMPARE(bar->FocusedItem(), bar->Groups()->Items(0)->Items()->Items(1));
        const QImage image = bar->grab().toImage();
        // A raised frame draws cl3DDkShadow at the bottom-right and clBtnHighlight at the
        // top-left.
        QCOMPARE(
            image.pixelColor(frame.Right - 1, frame.Bottom - 1).rgb(), ColorToQColor(cl3DDkShadow).rgb());
        QCOMPARE(image.pixelColor(frame.Left, frame.Top).rgb(), ColorToQColor(clBtnHighlight).rgb());
        QVERIFY(before.rgb() != ColorToQColor(cl3DDkShadow).rgb());
        // Two pixels above the layout bottom there is no item, so hot tracking clears.
        QTest::mouseMove(bar, QPoint(bar->width() / 2, bar->Layout().B - 2));
        QCOMPARE(bar->FocusedItem(), nullptr);
    }

    void scrollButtonsScrollOneItemPerPress()
    {
        TTwoBars f(12, 300);
        TksSideBar *bar = f.Left;
        TksSideGroup *g = bar->Groups()->Items(0);
        const TSideBarLayout L = bar->Layout();
        // Twelve items in 300 px overflow, and at the top only scrolling down is possible.
        QVERIFY(L.DownAvailable && !L.UpAvailable);
        const QPoint down = L.DownButton.ToQRect().center();
        // Scrolling happens on the press, one item at a time.
        QTest::mousePress(bar, Qt::LeftButton, {}, down);
        QCOMPARE(g->TopVisibleItem(), 1);
        QVERIFY(bar->DownPressed());
        QTest::qWait(50); // holding does not repeat
        QCOMPARE(g->TopVisibleItem(), 1);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, down);
        QVERIFY(!bar->DownPressed());
        // Trace: the top item goes 1, then 2 after this click, then back to 1 after the up click.
        QTest::mouseClick(bar, Qt::LeftButton, {}, down);
        QCOMPARE(g->TopVisibleItem(), 2);
        const QPoint up = bar->Layout().UpButton.ToQRect().center();
        QTest::mouseClick(bar, Qt::LeftButton, {}, up);
        QCOMPARE(g->TopVisibleItem(), 1);
    }

    void scrollColumnNeverSelects()
    {
        TTwoBars f(2);
        TksSideBar *bar = f.Left;
        bar->SetCanSelected(true);
        TksSideBarItem *item = bar->Groups()->Items(0)->Items()->Items(0);
        // The long caption stretches into the scroll column 12 px from the right edge.
        item->SetCaption("A caption wide enough to reach the scroll column");
        const TSbRect c = bar->Layout().Item(0)->Caption;
        const int x = bar->Layout().R.Right - 12;
        QVERIFY(x >= c.Left && x <= c.Right); // the caption reaches into the column
        // A click inside the column does not select, even on caption text; the same caption
        // clicked further left does.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(x, c.Top + 3));
        QCOMPARE(bar->SelectedItem(), nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(c.Left + 3, c.Top + 3));
        QCOMPARE(bar->SelectedItem(), item);
    }

    void renaming_data()
    {
        QTest::addColumn<bool>("group");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("caption");
        // Enter commits; Escape restores the old caption; an emptied caption committed with Enter
        // keeps "L1"; group headers follow the same rules.
        QTest::newRow("item, Enter") << false << "Renamed" << int(Qt::Key_Return) << "Renamed";
        QTest::newRow("item, Escape") << false << "Renamed" << int(Qt::Key_Escape) << "L1";
        QTest::newRow("item, emptied and Enter") << false << "" << int(Qt::Key_Return) << "L1";
        QTest::newRow("group, Enter") << true << "Renamed" << int(Qt::Key_Enter) << "Renamed";
        QTest::newRow("group, Escape") << true << "Renamed" << int(Qt::Key_Escape) << "A";
    }
    void renaming()
    {
        QFETCH(bool, group);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, caption);
        TTwoBars f;
        TksSideBar *bar = f.Left;
        int before = 0, after = 0;
        bar->OnBeforeEdit = [&](QObject *) { ++before; };
        bar->OnAfterEdit = [&](QObject *) { ++after; };
        TksSideGroup *g = bar->Groups()->Items(0);
        TksSideBarItem *item = g->Items()->Items(1);
        if (group)
            bar->EditGroup(g);
        else
            bar->EditItem(item);
        QVERIFY(bar->IsEditing());
        QCOMPARE(before, 1);
        auto *edit = qobject_cast<QPlainTextEdit *>(bar->EditControl());
        QVERIFY(edit);
        QCOMPARE(edit->toPlainText(), group ? QStringLiteral("A") : QStringLiteral("L1"));
        // Selecting all and pressing Backspace empties the field before the new text is typed.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key(key));
        QVERIFY(!bar->IsEditing());
        // OnAfterEdit fires once whether the edit was committed or cancelled.
        QCOMPARE(after, 1);
        QCOMPARE(group ? g->Caption() : item->Caption(), caption);
    }

    void largeIconCaptionsEditOnCentredLines_data()
    {
        QTest::addColumn<bool>("large");
        QTest::newRow("large icons: wrapped and centred") << true;
        QTest::newRow("small icons: one line") << false;
    }
    void largeIconCaptionsEditOnCentredLines()
    {
        QFETCH(bool, large);
        TTwoBars f;
        TksSideBar *bar = f.Left;
        TksSideGroup *g = bar->Groups()->Items(0);
        g->SetIconType(large ? TksSideGroup::kssgLargeIcon : TksSideGroup::kssgSmallIcon);
        TksSideBarItem *item = g->Items()->Items(1);
        item->SetCaption("a caption far too long for one line of the side bar");
        bar->show();
        bar->EditItem(item);
        auto *edit = qobject_cast<QPlainTextEdit *>(bar->EditControl());
        QVERIFY(edit);
        QCoreApplication::processEvents();
        const QTextBlock block = edit->document()->firstBlock();
        QVERIFY(block.layout());
        // With large icons the caption wraps onto several centred lines; with small icons it stays
        // one line, aligned left.
        QCOMPARE(block.layout()->lineCount() > 1, large);
        QCOMPARE(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask,
            large ? Qt::Alignment(Qt::AlignHCenter) : Qt::Alignment(Qt::AlignLeft));
        // Enter ends the edit rather than breaking the line.
        QTest::keyClicks(edit, " more");
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(!bar->IsEditing());
        // The line break that Enter would insert never reaches the stored caption.
        QVERIFY(!item->Caption().contains('\n'));
    }

    void screenReadersSeeGroupsAndItems()
    {
        TTwoBars f;
        TksSideBar *bar = f.Left;
        bar->Groups()->Items(0)->Items()->Items(2)->SetEnabled(false);
        TksSideBarItem *clicked = nullptr;
        bar->OnItemClick = [&](QObject *, TksSideBarItem *Item) { clicked = Item; };
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(bar);
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::Grouping);
        // Two headers, then the open group's three items.
        QCOMPARE(a->childCount(), 5);
        QStringList names;
        QList<QAccessible::Role> roles;
        for (int i = 0; i < 5; ++i) {
            names << a->child(i)->text(QAccessible::Name);
            roles << a->child(i)->role();
        }
        QCOMPARE(names, QStringList({"A", "B", "L0", "L1", "L2"}));
        QCOMPARE(roles,
            (QList<QAccessible::Role> {QAccessible::PageTab, QAccessible::PageTab, QAccessible::ListItem,
                QAccessible::ListItem, QAccessible::ListItem}));
        // The active group's header is reported as selected.
        QVERIFY(a->child(0)->state().selected);
        QVERIFY(a->child(4)->state().disabled);
        // A disabled item offers no actions.
        QVERIFY(a->child(4)->actionInterface()->actionNames().isEmpty());
        // The item's rectangle is where it is drawn.
        const QRect r = a->child(3)->rect();
        // The accessible rectangle is in global coordinates; mapped back into the bar, its centre
        // hits item 1.
        QCOMPARE(bar->ItemAtPos(bar->mapFromGlobal(r.center()).x(), bar->mapFromGlobal(r.center()).y()),
            bar->Groups()->Items(0)->Items()->Items(1));
        // The press action calls OnItemClick just as a mouse click does.
        a->child(3)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicked, bar->Groups()->Items(0)->Items()->Items(1));
        // Pressing the other header opens its (empty) group: only the headers remain.
        a->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(bar->ActiveGroupIndex(), 1);
        // Group "B" has no items, so only the two headers remain as children.
        QCOMPARE(a->childCount(), 2);
        QVERIFY(a->child(1)->state().selected);
    }

    void editingAnItemScrollsItIntoView()
    {
        TTwoBars f(12, 300);
        TksSideBar *bar = f.Left;
        TksSideBarItem *item = bar->Groups()->Items(0)->Items()->Items(9);
        // At 300 px, item 9 is not fully visible until editing starts.
        QVERIFY(!item->FullyVisible);
        bar->EditItem(item);
        // EditItem scrolls the group so that the item is laid out in full, and the editor sits
        // over its caption.
        QVERIFY(bar->Layout().Item(9) && bar->Layout().Item(9)->FullyVisible);
        QVERIFY(bar->Groups()->Items(0)->TopVisibleItem() > 0);
        QVERIFY(bar->EditControl()->geometry().intersects(bar->Layout().Item(9)->Caption.ToQRect()));
        bar->EndEdit(false);
    }

    void dragBetweenSideBarsMoves()
    {
        TTwoBars f;
        TksSideBarItem *source = nullptr, *target = nullptr;
        bool copy = true;
        f.Right->OnDragDropItem = [&](QObject *, TksSideBarItem *s, TksSideBarItem *t, bool c) {
            source = s;
            target = t;
            copy = c;
        };
        // Dropping in the gap after R0 inserts the item at index 1 on the right and removes it
        // from the left, because no Ctrl key was held.
        DragItem(f.Left, 1, f.Right, GapAfter(f.Right, 0));
        QCOMPARE(Items(f.Left), (QStringList {"L0", "L2"}));
        QCOMPARE(Items(f.Right), (QStringList {"R0", "L1", "R1", "R2"}));
        QVERIFY(source != nullptr);
        // The target passed to OnDragDropItem is the newly inserted item, and the copy flag is
        // false.
        QCOMPARE(target, f.Right->Groups()->Items(0)->Items()->Items(1));
        QVERIFY(!copy);
    }

    void dragWithCtrlCopies()
    {
        TTwoBars f;
        // With Ctrl held, the left bar keeps L0 and a copy is added after R2.
        DragItem(f.Left, 0, f.Right, GapAfter(f.Right, 2), Qt::ControlModifier);
        QCOMPARE(Items(f.Left), (QStringList {"L0", "L1", "L2"}));
        QCOMPARE(Items(f.Right), (QStringList {"R0", "R1", "R2", "L0"}));
    }

    void dragWithinOneSideBar_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("gapAfter"); // -1: before the first item
        QTest::addColumn<QStringList>("result");
        QTest::addColumn<bool>("targetCreated");
        // Rows: L0 goes after L2 to the end; L2 goes before L0 to the front; L1 dropped in the gap
        // right after L0 is its own place, so nothing changes and the target is null.
        QTest::newRow("first after last") << 0 << 2 << QStringList {"L1", "L2", "L0"} << true;
        QTest::newRow("last before first") << 2 << -1 << QStringList {"L2", "L0", "L1"} << true;
        QTest::newRow("onto its own place") << 1 << 0 << QStringList {"L0", "L1", "L2"} << false;
    }
    void dragWithinOneSideBar()
    {
        QFETCH(int, item);
        QFETCH(int, gapAfter);
        QFETCH(QStringList, result);
        QFETCH(bool, targetCreated);
        TTwoBars f;
        int drops = 0;
        bool created = false;
        f.Left->OnDragDropItem = [&](QObject *, TksSideBarItem *, TksSideBarItem *t, bool) {
            ++drops;
            created = t != nullptr;
        };
        const TSideBarLayout &L = f.Left->Layout();
        // For "before the first item", the point is 2 px below the bottom of the first header.
        const QPoint p = gapAfter >= 0 ? GapAfter(f.Left, gapAfter) : QPoint(40, L.Headers[0].Bottom + 2);
        DragItem(f.Left, item, f.Left, p);
        QCOMPARE(Items(f.Left), result);
        // OnDragDropItem fires exactly once, even when the order does not change.
        QCOMPARE(drops, 1);
        QCOMPARE(created, targetCreated);
    }

    void dropIntoEmptyGroupAndBelowTheItems()
    {
        TTwoBars f;
        // Open the empty group "B" of the right bar, then drop in its item area.
        f.Right->SetActiveGroupIndex(1);
        // ItemTop + 40 lies inside the empty item area of group "B".
        DragItem(f.Left, 0, f.Right, QPoint(60, f.Right->Layout().ItemTop + 40));
        QCOMPARE(Items(f.Right, 1), QStringList {"L0"});
        // Back on group "A": a drop well below the last item appends.
        f.Right->SetActiveGroupIndex(0);
        // L0 has already moved, so index 0 of the left bar is now L1, and a drop near the bottom
        // appends it after R2.
        DragItem(f.Left, 0, f.Right, QPoint(60, f.Right->Layout().B - 20));
        QCOMPARE(Items(f.Right), (QStringList {"R0", "R1", "R2", "L1"}));
    }

    void draggingOverCollapsedHeaderOpensIt()
    {
        TTwoBars f;
        const QPoint start = ImageCentre(f.Left, 0);
        QTest::mousePress(f.Left, Qt::LeftButton, {}, start);
        QTest::mouseMove(f.Left, start + QPoint(0, 8));
        // Hovering a collapsed header of the other bar during a drag opens that group; the source
        // bar keeps its own group.
        QTest::mouseMove(f.Left, Across(f.Left, f.Right, HeaderCentre(f.Right, 1)));
        QCOMPARE(f.Right->ActiveGroupIndex(), 1);
        QCOMPARE(f.Left->ActiveGroupIndex(), 0);
        // Escape cancels the drag: the drag object is gone and the left bar still holds all three
        // items.
        QTest::keyClick(f.Left, Qt::Key_Escape); // cancels
        QCOMPARE(SideBarDragObject(), nullptr);
        QCOMPARE(Items(f.Left).size(), 3);
        QTest::mouseRelease(f.Left, Qt::LeftButton, {}, start);
    }

    void draggingNearTheBottomScrollsOnTimerTicks()
    {
        TTwoBars f(12, 300);
        TksSideBar *bar = f.Right;
        const QPoint start = ImageCentre(f.Left, 0);
        QTest::mousePress(f.Left, Qt::LeftButton, {}, start);
        QTest::mouseMove(f.Left, start + QPoint(0, 8));
        // Five pixels above the bottom is the autoscroll zone, which presses the down button and
        // starts a 300 ms timer.
        const QPoint zone(60, bar->Layout().B - 5);
        QTest::mouseMove(f.Left, Across(f.Left, bar, zone));
        QVERIFY(bar->DownPressed());
        QVERIFY(bar->ScrollTimer()->isActive());
        QCOMPARE(bar->ScrollTimer()->interval(), 300);
        // The ticks are called by hand instead of waiting; each scrolls one item, so two ticks
        // move the top item to 2.
        bar->ScrollTimerTick();
        bar->ScrollTimerTick();
        QCOMPARE(bar->Groups()->Items(0)->TopVisibleItem(), 2);
        // Leaving the zone stops the timer at its next tick.
        QTest::mouseMove(f.Left, Across(f.Left, bar, QPoint(60, bar->Layout().ItemTop + 60)));
        // Leaving the zone does not stop the timer at once; the next tick notices and stops it.
        bar->ScrollTimerTick();
        QVERIFY(!bar->ScrollTimer()->isActive());
        QTest::mouseRelease(f.Left, Qt::LeftButton, {}, start);
    }

    void dragCursors()
    {
        TTwoBars f;
        const QPoint start = ImageCentre(f.Left, 0);
        QTest::mousePress(f.Left, Qt::LeftButton, {}, start);
        QTest::mouseMove(f.Left, start + QPoint(0, 8));
        TksSideBarDragObject *drag = SideBarDragObject();
        QTest::mouseMove(f.Left, Across(f.Left, f.Right, GapAfter(f.Right, 0)));
        // Over a drop gap the move cursor shows; holding Ctrl switches to the copy cursor and
        // releasing Ctrl switches back.
        QCOMPARE(drag->LastCursor(), int(crSideBarDrag));
        QTest::mouseMove(f.Left, Across(f.Left, f.Right, GapAfter(f.Right, 0)), -1);
        QTest::keyPress(f.Left, Qt::Key_Control, Qt::ControlModifier);
        QCOMPARE(drag->LastCursor(), int(crSideBarDragCopy));
        QTest::keyRelease(f.Left, Qt::Key_Control, Qt::NoModifier);
        QCOMPARE(drag->LastCursor(), int(crSideBarDrag));
        QTest::keyClick(f.Left, Qt::Key_Escape);
        QTest::mouseRelease(f.Left, Qt::LeftButton, {}, start);
    }

    void groupSwitchAnimationRunsToTheEnd()
    {
        TTwoBars f;
        TksSideBar *bar = f.Left;
        bar->SetAnimateGroupSwitch(true);
        bar->SetActiveGroupIndex(1);
        // While the animation runs, PreviousGroupIndex holds the old group; it becomes -1 when the
        // animation ends.
        QCOMPARE(bar->PreviousGroupIndex(), 0);
        QVERIFY(bar->GroupAnimationRunning());
        int steps = 0;
        while (bar->GroupAnimationRunning() && steps < 1000) {
            // Each call advances the animation by 20, and the loop is capped at 1000 steps.
            bar->AdvanceGroupAnimation(20);
            ++steps;
        }
        QCOMPARE(bar->PreviousGroupIndex(), -1);
        // Steps grow by 2 every 50 ms: 1, 1, 1, 3, 3, 3, 5 ... pixels.
        const int distance = bar->Layout().R.Bottom - bar->Layout().Headers[1].Bottom;
        // More than five steps shows the switch is not instant; fewer steps than the distance
        // shows the step size grows past 1 px.
        QVERIFY(steps > 5 && steps < distance);
    }

    void popupMenu_data()
    {
        QTest::addColumn<bool>("overItem");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("over an item")
            << true << QStringList {"Remove ShortCut", "Rename ShortCut", "", "Own"};
        QTest::newRow("over the group") << false
                                        << QStringList {"Large Icons", "Small Icons", "", "Add Group",
                                               "Remove Group", "Rename Group", "", "Own"};
    }
    void popupMenu()
    {
        QFETCH(bool, overItem);
        QFETCH(QStringList, texts);
        TTwoBars f;
        TksSideBar *bar = f.Left;
        TksSideBarPopupMenu menu;
        menu.addAction("Own");
        // 5 px above the layout bottom is group area with no item under it.
        const QPoint p = overItem ? ImageCentre(bar, 0) : QPoint(40, bar->Layout().B - 5);
        QTest::mouseMove(bar, p);
        // Prepare builds the entries according to what lies under p.
        menu.Prepare(bar, p);
        QStringList actual;
        for (QAction *a : menu.actions())
            actual << a->text();
        QCOMPARE(actual, texts);
        int afterClicks = 0;
        menu.OnAfterClick = [&](QObject *) { ++afterClicks; };
        if (overItem) {
            // Removing the item under the point, L0, leaves L1 and L2.
            menu.ExecuteCommand(TksSideBarPopupMenu::cmdRemoveItem);
            QCOMPARE(Items(bar), (QStringList {"L1", "L2"}));
        } else {
            // "Large Icons" is checked, matching the group's current icon type.
            QVERIFY(menu.actions()[0]->isChecked());
            menu.ExecuteCommand(TksSideBarPopupMenu::cmdSmallIcons);
            QCOMPARE(bar->Groups()->Items(0)->IconType(), kssgSmallIcon);
            // Removing active group "A" leaves "B" as the only group, and it becomes active.
            menu.ExecuteCommand(TksSideBarPopupMenu::cmdRemoveGroup);
            QCOMPARE(bar->Groups()->Count(), 1);
            QCOMPARE(bar->ActiveGroup()->Caption(), QStringLiteral("B"));
        }
        // OnAfterClick fires once for each executed command.
        QCOMPARE(afterClicks, overItem ? 1 : 2);
    }

    void rightButtonMenuChoice()
    {
        TTwoBars f;
        TksSideBar *bar = f.Left;
        QMenu groupMenu, itemMenu, templateMenu;
        bar->SetGroupPopupMenu(&groupMenu);
        const QPoint onItem = ImageCentre(bar, 0), onGroup(40, bar->Layout().B - 5);
        // Without an item menu, the group menu also serves over items; once set, the item menu
        // wins over items, and a stored item's own menu wins over both.
        QCOMPARE(bar->PopupMenuAt(onItem), &groupMenu);
        bar->SetItemPopupMenu(&itemMenu);
        QCOMPARE(bar->PopupMenuAt(onItem), &itemMenu);
        QCOMPARE(bar->PopupMenuAt(onGroup), &groupMenu);
        TksSideBarStore store;
        auto *t = new TksStoredSideItem(&store);
        t->SetStore(&store);
        t->SetPopupMenu(&templateMenu);
        bar->Groups()->Items(0)->Items()->Items(0)->SetStoredItem(t);
        QCOMPARE(bar->PopupMenuAt(onItem), &templateMenu);
    }

    void itemHintShowsAndExpires()
    {
        TTwoBars f;
        TksSideBar *bar = f.Left;
        // From "Short|The long part" the bar shows the text after the bar character.
        bar->Groups()->Items(0)->Items()->Items(1)->SetHint("Short|The long part");
        QTest::mouseMove(bar, ImageCentre(bar, 1));
        QVERIFY(bar->IsHintShown());
        QVERIFY(bar->HintWindow()->isVisible());
        QCOMPARE(bar->Hint(), QStringLiteral("The long part"));
        // ShowHint() reads false while the hint is up and true again once it is hidden.
        QVERIFY(!bar->ShowHint());
        const QRect hint = bar->HintWindow()->geometry();
        const QPoint below = bar->mapToGlobal(bar->Layout().Item(1)->Caption.ToQRect().bottomLeft());
        // The hint window's top edge sits 3 px below the bottom of the item's caption, in global
        // coordinates.
        QCOMPARE(hint.top(), below.y() + 3);
        QTest::keyClick(bar, Qt::Key_A); // any key hides it
        QVERIFY(!bar->IsHintShown());
        QVERIFY(bar->ShowHint());
    }
};

QTEST_MAIN(tst_SideBarInteraction)
#include "tst_SideBarInteraction.moc"
