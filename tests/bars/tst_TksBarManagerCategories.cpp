/*
 * Exercises the bar manager's category list: deleting, inserting, moving and exchanging
 * categories, the per-category visibility settings, how those settings reach items and auto-hidden
 * bars, and item groups. The Categories fixture builds five categories of two items each and keeps
 * QPointers to the items, so a test can see which items the manager destroyed. CategoryOfEachItem
 * turns each surviving item's category index into that category's name, so a reordering can be
 * checked by comparing names. Each test builds its own fixture, so no state passes from one test
 * to the next.
 */
#include "Fixture.h"

#include <QPointer>
#include <QTest>

namespace {
// Five categories "C0".."C4" with two items each, named after their category.
struct Categories : BarFixture
{
    Categories()
    {
        manager->SetCategoryNames({"C0", "C1", "C2", "C3", "C4"});
        // Items are appended in category order, so category c owns items[2*c] and items[2*c+1];
        // for example, C2's pair is items[4] and items[5].
        for (int c = 0; c < 5; ++c)
            for (int i = 0; i < 2; ++i)
                items.append(AddItem(QStringLiteral("bi%1_%2").arg(c).arg(i), c));
    }
    // The category name each surviving item's category index points at.
    QStringList CategoryOfEachItem() const
    {
        // Destroyed items are skipped, so the list shrinks when a deletion frees items. Each entry
        // looks like "bi3_0=C3", which pairs a name with the name its index points at.
        QStringList result;
        for (const QPointer<TksBarButton> &item : items)
            if (item)
                result << item->Name() + "=" + manager->Categories()->Strings(item->Category());
        return result;
    }
    // QPointer entries become null when the manager deletes an item, so tests can check isNull()
    // instead of touching a dangling pointer.
    QList<QPointer<TksBarButton>> items;
};
} // namespace

class tst_TksBarManagerCategories : public QObject
{
    Q_OBJECT

private slots:
    // Deleting C2 frees bi2_0 and bi2_1 (items[4] and items[5]) and moves later categories down
    // one index: bi3_0 goes from 3 to 2, and bi4_1 goes from 4 to 3.
    void deletingACategoryFreesItsItems()
    {
        Categories f;
        const QStringList before = f.CategoryOfEachItem();
        f.manager->Categories()->Delete(2);
        QVERIFY(f.items[4].isNull() && f.items[5].isNull());
        QCOMPARE(f.items[6]->Category(), 2);
        QCOMPARE(f.items[9]->Category(), 3);
        QStringList expected = before;
        // Once the first C2 entry is removed, the second slides into position 4, so removing at 4
        // twice drops both. The survivors still resolve to the same names because their indices
        // moved along with the names.
        expected.removeAt(4);
        expected.removeAt(4);
        QCOMPARE(f.CategoryOfEachItem(), expected);
        // Ten items less the two freed ones.
        QCOMPARE(f.manager->ItemCount(), 8);
    }

    // Deleting the only category leaves a single "Default" category behind, and the item that was
    // in it is freed.
    void deletingTheLastCategoryLeavesDefault()
    {
        BarFixture f;
        TksBarButton *item = f.AddItem("biA", 0);
        QPointer<TksBarButton> watch(item);
        f.manager->Categories()->Delete(0);
        QCOMPARE(f.manager->CategoryNames(), (QStringList {"Default"}));
        QVERIFY(watch.isNull());
    }

    void reorderingKeepsEachItemInItsCategory_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        // Insert rows: at 0 every index shifts up; at 3 only C3 and C4 shift; at 5, which equals
        // the count, the category is appended and nothing is renumbered.
        QTest::newRow("insert at the front") << "insert" << 0 << 0;
        QTest::newRow("insert in the middle") << "insert" << 3 << 0;
        QTest::newRow("append renumbers nothing") << "insert" << 5 << 0;
        QTest::newRow("move 0 to 3") << "move" << 0 << 3;
        QTest::newRow("move 4 to 1") << "move" << 4 << 1;
        QTest::newRow("exchange 1 and 3") << "exchange" << 1 << 3;
    }
    // Whatever the reordering, every item must still resolve to the same category name, so the
    // manager renumbers item indices to follow their categories.
    void reorderingKeepsEachItemInItsCategory()
    {
        QFETCH(QString, operation);
        QFETCH(int, a);
        QFETCH(int, b);
        Categories f;
        const QStringList before = f.CategoryOfEachItem();
        TksBarManagerCategories *categories = f.manager->Categories();
        if (operation == "insert")
            categories->Insert(a, "New");
        else if (operation == "move")
            categories->Move(a, b);
        else
            categories->Exchange(a, b);
        QCOMPARE(f.CategoryOfEachItem(), before);
        if (operation == "insert") {
            QCOMPARE(categories->Strings(a), QStringLiteral("New"));
            // items[0] starts in category 0, so an insert at 0 pushes it to 1, while an insert at
            // 3 or 5 leaves it at 0.
            QCOMPARE(f.items[0]->Category(), a == 0 ? 1 : 0);
        }
    }

    // A category's visibility settings travel with it. Move(1, 3) gives the order C0, C2, C3, C1,
    // C4, so the hidden C1 now sits at index 3.
    void categoryRecordFollowsItsCategory()
    {
        Categories f;
        f.manager->SetCategoryVisible(1, false);
        f.manager->SetCategoryItemsVisible(1, ivInCustomizing);
        f.manager->Categories()->Move(1, 3);
        QVERIFY(!f.manager->CategoryVisible(3));
        QCOMPARE(f.manager->CategoryItemsVisible(3), ivInCustomizing);
        // Index 1 now holds C2, which kept the default ivAlways.
        QCOMPARE(f.manager->CategoryItemsVisible(1), ivAlways);
        // VisibleCategoryIndex(n) gives the category index of the n-th visible category. The
        // visible indices are 0, 1, 2 and 4, so n = 2 gives 2, n = 3 gives 4, and n = 4 runs past
        // the end and gives -1.
        QCOMPARE(f.manager->VisibleCategoryIndex(2), 2);
        QCOMPARE(f.manager->VisibleCategoryIndex(3), 4);
        QCOMPARE(f.manager->VisibleCategoryIndex(4), -1);
        // Out-of-range indices read as ivNever and as not visible.
        QCOMPARE(f.manager->CategoryItemsVisible(9), ivNever);
        QVERIFY(!f.manager->CategoryVisible(-1));
    }

    void categoryVisibilityChangesItsItems()
    {
        Categories f;
        // bi1_1 is set apart from its category before the category changes; bi0_0 shows that the
        // default value is ivAlways.
        f.items[3]->SetVisible(ivNever);
        f.manager->SetCategoryItemsVisible(1, ivInCustomizing);
        // Only the items that had the category's previous value follow.
        QCOMPARE(f.items[2]->Visible(), ivInCustomizing);
        QCOMPARE(f.items[3]->Visible(), ivNever);
        QCOMPARE(f.items[0]->Visible(), ivAlways);
        QList<TksBarItem *> list;
        // ItemsByCategory counts every item in the category regardless of its visibility.
        // VisibleItemsByCategory counts none in category 1, because its items are now
        // ivInCustomizing and ivNever.
        QCOMPARE(f.manager->ItemsByCategory(1, list), 2);
        QCOMPARE(f.manager->VisibleItemsByCategory(1, list), 0);
        QCOMPARE(f.manager->VisibleItemsByCategory(0, list), 2);
        // A category that does not exist has no items.
        QCOMPARE(f.manager->ItemsByCategory(7, list), 0);
    }

    // With auto-hide on, a bar is hidden and flagged AutoHidden only when all of its linked items
    // are hidden. A bar with no links at all, or one the user closed, is never flagged.
    void emptiedBarsHideAndComeBack()
    {
        Categories f;
        f.manager->SetAutoHideEmptyBars(true);
        TksBar *onlyC1 = f.AddBar("Only C1");
        f.Link(onlyC1->ItemLinks(), f.items[2]);
        f.Link(onlyC1->ItemLinks(), f.items[3]);
        TksBar *mixed = f.AddBar("Mixed");
        f.Link(mixed->ItemLinks(), f.items[2]);
        f.Link(mixed->ItemLinks(), f.items[0]);
        TksBar *empty = f.AddBar("Empty");
        // This bar starts closed (its Visible is false) and links only a C1 item.
        TksBar *closed = f.AddBar("Closed", dsTop, false);
        f.Link(closed->ItemLinks(), f.items[3]);
        // Cleared so that the count below reflects only the visibility change.
        f.host.DockChanges.clear();

        f.manager->SetCategoryItemsVisible(1, ivNever);
        QVERIFY(!onlyC1->Visible() && onlyC1->AutoHidden());
        QVERIFY(mixed->Visible());
        QVERIFY(empty->Visible() && !empty->AutoHidden());
        QVERIFY(!closed->AutoHidden());
        // Each dock control gets exactly one rearrange.
        QCOMPARE(f.host.DockChangeCount(dcRearrange), f.manager->DockControlCount());

        f.manager->SetCategoryItemsVisible(1, ivAlways);
        QVERIFY(onlyC1->Visible() && !onlyC1->AutoHidden());
        // Bringing C1 back does not reopen a bar that was closed to begin with.
        QVERIFY(!closed->Visible());

        f.manager->SetCategoryItemsVisible(1, ivNever);
        QVERIFY(onlyC1->AutoHidden());
        f.manager->SetAutoHideEmptyBars(false);
        // Turning the option off releases bars that were auto-hidden.
        QVERIFY(!onlyC1->AutoHidden());
    }

    void groupsSwitchTheirMembers()
    {
        Categories f;
        TksBarGroup *outer = f.manager->AddGroup();
        TksBarGroup *inner = f.manager->AddGroup();
        // Adding items[0] a second time, adding nullptr and adding the manager are all ignored,
        // which leaves outer with items[0] and inner.
        outer->Add(f.items[0]);
        outer->Add(inner);
        inner->Add(f.items[1]);
        outer->Add(f.items[0]);
        outer->Add(nullptr);
        outer->Add(f.manager);
        QCOMPARE(outer->Count(), 2);

        // Disabling or hiding a group reaches nested groups and their members: items[1] is reached
        // only through inner.
        outer->SetEnabled(false);
        QVERIFY(!f.items[0]->Enabled() && !f.items[1]->Enabled());
        QVERIFY(!inner->Enabled());
        outer->SetVisible(ivInCustomizing);
        QCOMPARE(f.items[1]->Visible(), ivInCustomizing);

        // Deleting a member removes it from its group.
        delete f.items[1].data();
        QCOMPARE(inner->Count(), 0);
        // inner moves to the front of the manager's group list, so outer, created first, now sits
        // at index 1.
        inner->SetIndex(0);
        QCOMPARE(inner->Index(), 0);
        QCOMPARE(f.manager->Groups(1), outer);
    }

    void renamingAGroupRefreshesTheCustomizingLists()
    {
        // The host counts CustomizingFormChanged calls; naming a group must cause exactly one of
        // them.
        struct Host : RecordingHost
        {
            int refreshed = 0;
            void CustomizingFormChanged() override { ++refreshed; }
        } host;
        BarFixture f;
        f.manager->SetHost(&host);
        TksBarGroup *group = f.manager->AddGroup();
        group->SetName("grEdit");
        QCOMPARE(host.refreshed, 1);
        f.manager->SetHost(nullptr);
    }

    // a contains b, and b contains c. Putting a into c, or a into itself, throws EksBarError, and
    // the failed add leaves both groups unchanged.
    void groupsCannotContainThemselves()
    {
        BarFixture f;
        TksBarGroup *a = f.manager->AddGroup();
        TksBarGroup *b = f.manager->AddGroup();
        TksBarGroup *c = f.manager->AddGroup();
        a->Add(b);
        b->Add(c);
        try {
            c->Add(a);
            QFAIL("a group was put into a group it contains");
        } catch (const EksBarError &e) {
            QCOMPARE(e.Message(), QStringLiteral("You cannot create recursive groups"));
        }
        QVERIFY_THROWS_EXCEPTION(EksBarError, a->Add(a));
        QCOMPARE(c->Count(), 0);
        QCOMPARE(a->Count(), 1);
    }
};

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(tst_TksBarManagerCategories)
#include "tst_TksBarManagerCategories.moc"
