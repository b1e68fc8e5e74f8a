/*
 * Tests the side bar store's category list and its stored templates, and how side bar items bound
 * to those templates behave. Each test builds its own TStoreFixture, so no state carries from one
 * test to the next. The data-driven tests map a short edit code to one category-list call, then
 * compare the resulting names with each template's category number. Later tests bind items in one
 * or more TksSideBar instances to templates and check what follows when a template, its action or
 * the whole store changes or is destroyed.
 */
#include "sidebar/SideBar.h"

#include <QTest>

// A store with templates in categories: "A" (2 templates), "B" (none), "C" (1 template).
struct TStoreFixture
{
    TksSideBarStore Store;
    // Kept in creation order, so Categories() and the expected lists compare by position.
    QList<TksStoredSideItem *> Templates;

    // Each template is passed the store when constructed and is also attached with SetStore.
    TStoreFixture()
    {
        Store.SetCategories({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        // Category numbers 0, 0, 2 give "A" two templates, leave "B" empty and give "C" one.
        for (int category : {0, 0, 2}) {
            auto *t = new TksStoredSideItem(&Store);
            t->SetStore(&Store);
            t->SetCategory(category);
            Templates << t;
        }
    }
    // Reads each template's current category number, so a test sees how an edit renumbered them.
    QList<int> Categories() const
    {
        QList<int> out;
        for (auto *t : Templates)
            out << t->Category();
        return out;
    }
};

class tst_TksSideBarStore : public QObject
{
    Q_OBJECT

private slots:
    // The store is never left without categories: a new store, deleting its last category, and
    // assigning an empty list all end with "Default".
    void newStoreHasDefaultCategory()
    {
        TksSideBarStore store;
        QCOMPARE(store.CategoryList(), QStringList {QStringLiteral("Default")});
        store.Categories().Delete(0);
        QCOMPARE(store.CategoryList(), QStringList {QStringLiteral("Default")});
        store.SetCategories({});
        QCOMPARE(store.CategoryList(), QStringList {QStringLiteral("Default")});
    }

    // Each row gives an edit code, the category names expected afterwards and the expected numbers
    // of the three templates. For example, "insert0" shifts every name right by one, so {0, 0, 2}
    // becomes {1, 1, 3}, and "move02" takes "A" out of the front (B→0, C→1) and puts it last,
    // giving {2, 2, 1}.
    void categoryEditsRenumberTemplates_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<int>>("categories");
        QTest::newRow("insert before occupied")
            << "insert0" << QStringList {"X", "A", "B", "C"} << QList<int> {1, 1, 3};
        QTest::newRow("insert between")
            << "insert2" << QStringList {"A", "B", "X", "C"} << QList<int> {0, 0, 3};
        QTest::newRow("delete empty category") << "delete1" << QStringList {"A", "C"} << QList<int> {0, 0, 1};
        QTest::newRow("exchange") << "exchange02" << QStringList {"C", "B", "A"} << QList<int> {2, 2, 0};
        QTest::newRow("move first to last")
            << "move02" << QStringList {"B", "C", "A"} << QList<int> {2, 2, 1};
        QTest::newRow("move last to first")
            << "move20" << QStringList {"C", "A", "B"} << QList<int> {1, 1, 0};
        // Assigning a list of the same or greater length renames in place: numbers stay {0, 0, 2}
        // though every name changes.
        QTest::newRow("rename keeps numbers")
            << "assign" << QStringList {"a", "b", "c", "d"} << QList<int> {0, 0, 2};
    }
    void categoryEditsRenumberTemplates()
    {
        QFETCH(QString, edit);
        QFETCH(QStringList, lines);
        QFETCH(QList<int>, categories);
        TStoreFixture f;
        auto &c = f.Store.Categories();
        // Only the "assign" row reaches SetCategories; its expected lines double as the new names.
        if (edit == "insert0")
            c.Insert(0, "X");
        else if (edit == "insert2")
            c.Insert(2, "X");
        else if (edit == "delete1")
            c.Delete(1);
        else if (edit == "exchange02")
            c.Exchange(0, 2);
        else if (edit == "move02")
            c.Move(0, 2);
        else if (edit == "move20")
            c.Move(2, 0);
        else
            f.Store.SetCategories(lines);
        QCOMPARE(f.Store.CategoryList(), lines);
        // The numbers must follow their names, so looking up the name at the first template's new
        // index still finds both "A" templates.
        QCOMPARE(f.Categories(), categories);
        // Names still lead to the same templates.
        QCOMPARE(f.Store.CountInCategory(lines[categories[0]]), 2);
    }

    // Four ways of removing the occupied category "C" (index 2): Delete, Clear, a list that drops
    // it, and an empty list.
    void removingOccupiedCategoryRaisesAndChangesNothing_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("delete") << "delete";
        QTest::newRow("clear") << "clear";
        QTest::newRow("shorter list") << "shorter";
        QTest::newRow("empty list") << "empty";
    }
    void removingOccupiedCategoryRaisesAndChangesNothing()
    {
        QFETCH(QString, edit);
        TStoreFixture f;
        const QStringList before = f.Store.CategoryList();
        try {
            if (edit == "delete")
                f.Store.Categories().Delete(2);
            else if (edit == "clear")
                f.Store.Categories().Clear();
            else if (edit == "shorter")
                f.Store.SetCategories({"A", "B"});
            else
                f.Store.SetCategories({});
            // Reached only if the edit returned without throwing.
            QFAIL("no error raised");
        } catch (const EksSideBarError &e) {
            QCOMPARE(e.Message(), QStringLiteral("Can't delete the group. It has items."));
        }
        // The refused edit must leave names and template numbers exactly as they were, not partly
        // applied.
        QCOMPARE(f.Store.CategoryList(), before);
        QCOMPARE(f.Categories(), (QList<int> {0, 0, 2}));
    }

    // Lookups are by name; an unknown name counts as 0. The index in ItemInCategory counts within
    // the category in template order, so ("A", 1) is the second template and ("A", 2) is past the
    // end and gives nullptr.
    void categoryQueriesByName()
    {
        TStoreFixture f;
        QCOMPARE(f.Store.CountInCategory("A"), 2);
        QCOMPARE(f.Store.CountInCategory("B"), 0);
        QCOMPARE(f.Store.CountInCategory("nope"), 0);
        QCOMPARE(f.Store.ItemInCategory("A", 1), f.Templates[1]);
        QCOMPARE(f.Store.ItemInCategory("A", 2), nullptr);
        QList<TksStoredSideItem *> list;
        f.Store.ItemsInCategory("C", list);
        QCOMPARE(list, QList<TksStoredSideItem *> {f.Templates[2]});
    }

    // Numbers outside the three categories (3, -1) are ignored; a template with no store keeps 0
    // even for a number that would otherwise be valid.
    void templateCategoryAcceptsOnlyExistingCategories()
    {
        TStoreFixture f;
        f.Templates[0]->SetCategory(3);
        f.Templates[0]->SetCategory(-1);
        QCOMPARE(f.Templates[0]->Category(), 0);
        f.Templates[0]->SetCategory(1);
        QCOMPARE(f.Templates[0]->Category(), 1);
        TksStoredSideItem loose;
        loose.SetCategory(1);
        QCOMPARE(loose.Category(), 0);
    }

    // A bound item shows the template's caption, hint and tag while default; setting a caption
    // equal to the template's keeps it default, a different one detaches it from later template
    // changes. LargeImage is the item's own copy. SetIsDefault(true) brings back the template's
    // current caption, and with the item default again, Enabled follows the template.
    void itemFollowsItsTemplate()
    {
        TStoreFixture f;
        TksSideBar bar;
        bar.SetStore(&f.Store);
        TksStoredSideItem *t = f.Templates[0];
        t->SetCaption("Inbox");
        t->SetHint("Mail|All the mail");
        t->SetLargeImage(3);
        t->SetTag(42);
        TksSideBarItem *item = bar.Groups()->Add()->Items()->Add();
        item->SetStoredItem(t);
        QVERIFY(item->IsDefault());
        QCOMPARE(item->Tag(), 42);
        QCOMPARE(item->Caption(), QStringLiteral("Inbox"));
        QCOMPARE(item->Hint(), QStringLiteral("Mail|All the mail"));
        t->SetCaption("Mail");
        QCOMPARE(item->Caption(), QStringLiteral("Mail"));
        item->SetCaption("Mail"); // same as the template: still default
        QVERIFY(item->IsDefault());
        item->SetCaption("Letters");
        QVERIFY(!item->IsDefault());
        t->SetCaption("Post");
        QCOMPARE(item->Caption(), QStringLiteral("Letters"));
        QCOMPARE(item->LargeImage(), 3); // own value, copied at binding
        item->SetIsDefault(true);
        QCOMPARE(item->Caption(), QStringLiteral("Post"));
        t->SetEnabled(false);
        QVERIFY(!item->Enabled());
    }

    // Templates[0] is bound twice in each bar, so deleting it removes two items per bar;
    // OnDeleteItem is set only on bar1 and so counts 2. After takeFirst, Templates[0] is the old
    // second template, the one item left in each group.
    void destroyingTemplateDeletesItsItemsInEverySideBar()
    {
        TStoreFixture f;
        TksSideBar bar1, bar2;
        bar1.SetStore(&f.Store);
        bar2.SetStore(&f.Store);
        QList<TksSideBarItem *> deleted;
        bar1.OnDeleteItem = [&](QObject *, TksSideBarItem *i) { deleted << i; };
        for (TksSideBar *bar : {&bar1, &bar2}) {
            TksSideGroup *g = bar->Groups()->Add();
            g->Items()->Add()->SetStoredItem(f.Templates[0]);
            g->Items()->Add()->SetStoredItem(f.Templates[1]);
            g->Items()->Add()->SetStoredItem(f.Templates[0]);
        }
        delete f.Templates.takeFirst();
        QCOMPARE(deleted.size(), 2);
        for (TksSideBar *bar : {&bar1, &bar2}) {
            QCOMPARE(bar->Groups()->Items(0)->Items()->Count(), 1);
            QCOMPARE(bar->Groups()->Items(0)->Items()->Items(0)->StoredItem(), f.Templates[0]);
        }
        QCOMPARE(f.Store.StoredItemCount(), 2);
    }

    // Deleting the store clears each attached bar's Store and removes the items bound to its
    // templates.
    void destroyingStoreReleasesSideBars()
    {
        auto *store = new TksSideBarStore;
        TksSideBar bar;
        bar.SetStore(store);
        auto *t = new TksStoredSideItem(store);
        t->SetStore(store);
        bar.Groups()->Add()->Items()->Add()->SetStoredItem(t);
        delete store;
        QCOMPARE(bar.Store(), nullptr);
        QCOMPARE(bar.Groups()->Items(0)->Items()->Count(), 0);
    }

    // SetAction copies the action's text, status tip and "ImageIndex" property into caption, hint
    // and large image, and maps visibility to Enabled. Click triggers the action only while no
    // OnClick is set; once set, the handler runs instead and triggered stays at 1.
    void actionDrivesTemplate()
    {
        TStoreFixture f;
        QAction action("Open");
        action.setStatusTip("Opens a file");
        action.setProperty("ImageIndex", 5);
        TksStoredSideItem *t = f.Templates[0];
        t->SetAction(&action);
        QCOMPARE(t->Caption(), QStringLiteral("Open"));
        QCOMPARE(t->Hint(), QStringLiteral("Opens a file"));
        QCOMPARE(t->LargeImage(), 5);
        action.setVisible(false);
        QVERIFY(!t->Enabled());
        action.setVisible(true);
        QVERIFY(t->Enabled());
        int triggered = 0;
        connect(&action, &QAction::triggered, this, [&] { ++triggered; });
        t->Click(nullptr, nullptr);
        QCOMPARE(triggered, 1);
        int clicked = 0;
        t->OnClick = [&](QObject *, TksSideBarItem *) { ++clicked; };
        t->Click(nullptr, nullptr);
        QCOMPARE(clicked, 1);
        QCOMPARE(triggered, 1);
    }
};

QTEST_MAIN(tst_TksSideBarStore)
#include "tst_TksSideBarStore.moc"
