/*
 * Tests the component tree: an owner lists the components it owns, hears opInsert and opRemove for
 * them, and frees them when it is deleted. FreeNotification links two components, so that
 * whichever survives hears once of the other's destruction. Names must be identifiers and unique
 * among one owner's components, without regard to case. BeginLoading and EndLoading on an owner
 * carry the loading state to its components and run Loaded once for each. Watcher records every
 * notification and counts its Loaded calls.
 */
#include "platform/Component.h"
#include "platform/Exceptions.h"

#include <QPointer>
#include <QTest>

namespace {
class Watcher : public TComponent
{
public:
    using TComponent::TComponent;
    QList<QPair<TComponent *, TOperation>> seen;
    int loadedCount = 0;

protected:
    // Records each notification with its operation, in the order received.
    void Notification(TComponent *c, TOperation op) override { seen.append({c, op}); }
    void Loaded() override
    {
        // The base behaviour runs first, then the call is counted.
        TComponent::Loaded();
        ++loadedCount;
    }
};
} // namespace

class tst_Component : public QObject
{
    Q_OBJECT
private slots:
    void ownerFreesOwnedAndIsNotified()
    {
        auto *owner = new Watcher;
        QPointer<TComponent> a = new TComponent(owner);
        QPointer<TComponent> b = new TComponent(owner);
        QCOMPARE(owner->ComponentCount(), 2);
        QCOMPARE(owner->Components(1), b.data());
        // One opInsert for each component created with owner as its owner.
        QCOMPARE(owner->seen.size(), 2);
        QCOMPARE(owner->seen.at(0).second, opInsert);
        // Deleting an owned component directly takes it out of the owner's list and notifies
        // opRemove.
        delete a;
        QCOMPARE(owner->ComponentCount(), 1);
        QCOMPARE(owner->seen.last().second, opRemove);
        // The owner frees b, the component it still owns.
        delete owner;
        QVERIFY(b.isNull());
    }

    void freeNotificationIsMutualAndOnce()
    {
        Watcher watcher;
        auto *target = new TComponent;
        // Registering the same watcher twice still yields a single notification when the target
        // goes.
        target->FreeNotification(&watcher);
        target->FreeNotification(&watcher);
        delete target;
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen.at(0).second, opRemove);

        // The watcher going first must not leave a dangling entry in the target.
        auto *early = new Watcher;
        // lasting lives on the stack until the end of the test, after early has already been
        // deleted.
        TComponent lasting;
        lasting.FreeNotification(early);
        delete early; // lasting's destructor would touch it if the link stayed
    }

    // The rows accept identifiers and the empty name, and reject a leading digit, a space and a
    // non-ASCII letter.
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("identifier") << "biFileOpen" << true;
        QTest::newRow("underscore first") << "_x1" << true;
        QTest::newRow("empty is allowed") << "" << true;
        QTest::newRow("digit first") << "1abc" << false;
        QTest::newRow("space") << "a b" << false;
        QTest::newRow("non-ascii") << QString::fromUtf8("naïve") << false;
    }
    // SetName raises EComponentError for a name it rejects; a name it accepts is stored unchanged.
    void names()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        TComponent c;
        bool raised = false;
        try {
            c.SetName(name);
        } catch (const EComponentError &) {
            raised = true;
        }
        QCOMPARE(!raised, valid);
        if (valid)
            QCOMPARE(c.Name(), name);
    }

    void duplicateNameUnderOneOwnerRaises()
    {
        TComponent owner;
        auto *a = new TComponent(&owner);
        auto *b = new TComponent(&owner);
        a->SetName("bar1");
        // "BAR1" clashes with "bar1" despite the different case; b is refused and a keeps the
        // name.
        QVERIFY_THROWS_EXCEPTION(EComponentError, b->SetName("BAR1"));
        QCOMPARE(owner.FindComponent("bar1"), a);
        TComponent other;
        auto *c = new TComponent(&other);
        c->SetName("bar1"); // other owner: fine
        QCOMPARE(c->Name(), QString("bar1"));
    }

    void loadingRunsLoadedOnceForTheTree()
    {
        Watcher owner;
        auto *child = new Watcher(&owner);
        // BeginLoading on the owner also puts its owned child into the loading state.
        owner.BeginLoading();
        QVERIFY(owner.IsLoading() && child->IsLoading());
        owner.EndLoading();
        // A second EndLoading with no matching BeginLoading runs Loaded no further time and leaves
        // both components out of loading.
        owner.EndLoading();
        QVERIFY(!owner.IsLoading() && !child->IsLoading());
        QCOMPARE(owner.loadedCount, 1);
        QCOMPARE(child->loadedCount, 1);
    }
};

QTEST_MAIN(tst_Component)
#include "tst_Component.moc"
