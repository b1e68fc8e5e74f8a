/*
 * Tests the owned item collection: Add and Insert place items and give each one a distinct ID,
 * Delete destroys the item, and deleting the collection frees the items it still holds. Bad
 * indexes raise EListError. Changes reach the overridable Update and Notify hooks, and a
 * BeginUpdate/EndUpdate bracket folds them into one Update with a null item. ItemList records
 * every hook call in order, so each test can compare the exact sequence.
 */
#include "platform/Collection.h"
#include "platform/Exceptions.h"

#include <QPointer>
#include <QTest>

namespace {
class Item : public TCollectionItem
{
public:
    using TCollectionItem::TCollectionItem;
    // Reports this item as changed, which reaches the collection's Update with this item, as
    // updatesAreBatched checks.
    void Touch() { Changed(false); }
};

class ItemList : public TOwnedCollection<Item>
{
public:
    using TOwnedCollection<Item>::TOwnedCollection;
    // Filled by the hooks below in call order and cleared by tests that only want what follows.
    QList<TCollectionItem *> updates;
    QList<TCollectionNotification> notes;

protected:
    void Update(TCollectionItem *item) override { updates.append(item); }
    void Notify(TCollectionItem *, TCollectionNotification action) override { notes.append(action); }
};
} // namespace

class tst_Collection : public QObject
{
    Q_OBJECT
private slots:
    void addInsertDeleteKeepOrderAndOwnership()
    {
        auto *items = new ItemList(nullptr);
        Item *a = items->Add();
        Item *b = items->Add();
        // Inserting at 0 puts c first and moves a to index 1 and b to index 2.
        Item *c = items->Insert(0);
        QCOMPARE(items->Count(), 3);
        QCOMPARE(items->Items(0), c);
        QCOMPARE(a->Index(), 1);
        QVERIFY(a->ID() != b->ID());
        QPointer<Item> watch = b;
        // Index 2 is b; deleting it destroys the item, so the guarded pointer becomes null.
        items->Delete(2);
        QVERIFY(watch.isNull());
        // Three additions, then cnDeleting followed by cnExtracting for the deleted item.
        QCOMPARE(items->notes,
            (QList<TCollectionNotification> {cnAdded, cnAdded, cnAdded, cnDeleting, cnExtracting}));
        QPointer<Item> survivor = a;
        delete items;
        QVERIFY(survivor.isNull());
    }

    void idsAreNotReused()
    {
        ItemList items(nullptr);
        const int first = items.Add()->ID();
        items.Delete(0);
        // The ID freed by the deletion is not handed out again.
        QVERIFY(items.Add()->ID() != first);
    }

    void badIndexRaises()
    {
        ItemList items(nullptr);
        items.Add();
        // Index 1 lies past the single item, -1 is negative, and 5 lies beyond the positions
        // Insert accepts for a list of one.
        QVERIFY_THROWS_EXCEPTION(EListError, items.Items(1));
        QVERIFY_THROWS_EXCEPTION(EListError, items.Delete(-1));
        QVERIFY_THROWS_EXCEPTION(EListError, items.Insert(5));
    }

    void updatesAreBatched()
    {
        ItemList items(nullptr);
        Item *a = items.Add();
        items.updates.clear();
        a->Touch();
        QCOMPARE(items.updates, (QList<TCollectionItem *> {a}));
        items.updates.clear();
        // Inside the bracket the touch, the addition and the move report nothing; EndUpdate then
        // reports a single Update with a null item.
        items.BeginUpdate();
        a->Touch();
        items.Add();
        a->SetIndex(1);
        QVERIFY(items.updates.isEmpty());
        items.EndUpdate();
        QCOMPARE(items.updates, (QList<TCollectionItem *> {nullptr}));
    }

    void itemMovesBetweenCollections()
    {
        ItemList one(nullptr), two(nullptr);
        Item *a = one.Add();
        // SetCollection moves the item: it leaves one, is appended to two and is reparented to
        // two.
        a->SetCollection(&two);
        QCOMPARE(one.Count(), 0);
        QCOMPARE(two.Items(0), a);
        QCOMPARE(a->parent(), &two);
        // With only one item, index 0 is the only position left.
        a->SetIndex(10); // clamped
        QCOMPARE(a->Index(), 0);
    }
};

QTEST_MAIN(tst_Collection)
#include "tst_Collection.moc"
