/*
 * Tests the style-manager singleton and the access routine that the style, frame and operation
 * managers share. Before each test, init deletes any current style manager, so gdStyleManager()
 * hands each test a fresh one that starts at style 0. TRecordingListener writes "name:style"
 * entries into one shared log, so a single comparison checks both the content and the order of
 * notifications. Its optional OnChanged callback lets a test act from inside a notification. The
 * later tests check how the request codes behave and that an illegal code raises the same message
 * from all three managers.
 */
#include "shell/ksFrames.h"
#include "shell/ksOperations.h"
#include "shell/ksgdStyleManager.h"

#include <QtTest>
#include <functional>

namespace {

// Records what it hears into a shared log, tagged with its name.
class TRecordingListener : public IksStyleListener
{
public:
    // The log is not owned: it must outlive the listener, because every notification appends to
    // it.
    TRecordingListener(QString AName, QStringList *ALog)
        : Name(std::move(AName))
        , Log(ALog)
    { }
    void StyleChanged(int Style) override
    {
        Log->append(QString("%1:%2").arg(Name).arg(Style));
        // The callback runs after the entry is logged, so a re-entrant action such as removing
        // another listener happens mid-notification.
        if (OnChanged)
            OnChanged();
    }
    QString Name;
    QStringList *Log;
    std::function<void()> OnChanged;
};

} // namespace

class tst_TksgdStyleManager : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The manager is deleted rather than forgotten, so the next check passes only if its
        // destructor also empties the slot.
        delete AccessgdStyleManager(arCurrent);
        QVERIFY(!AccessgdStyleManager(arCurrent));
    }

    void listenersHearTheCurrentStyleOnJoiningAndEachChangeInOrder()
    {
        QStringList log;
        TRecordingListener a("a", &log), b("b", &log);
        TksgdStyleManager *manager = gdStyleManager();
        // A fresh manager starts at 0, which is why a listener that joins first logs "a:0".
        QCOMPARE(manager->Style(), 0);
        manager->AddListener(&a);
        manager->SetStyle(2);
        manager->AddListener(&b);
        manager->AddListener(&a); // already there: neither added twice nor told again
        manager->SetStyle(1);
        manager->SetStyle(1); // unchanged: nobody is told
        // Trace: a joins and hears 0, SetStyle(2) gives a:2, b joins and hears 2, the duplicate a
        // is ignored, SetStyle(1) reaches a then b in joining order, and the repeated 1 reaches
        // nobody.
        QCOMPARE(log, QStringList({"a:0", "a:2", "b:2", "a:1", "b:1"}));
        // The listeners live on the stack while the manager survives until the next init, so they
        // must leave before the test returns.
        manager->RemoveListener(&a);
        manager->RemoveListener(&b);
    }

    void listenerListExistsOnlyWhileItHasMembers()
    {
        QStringList log;
        TRecordingListener a("a", &log);
        TksgdStyleManager *manager = gdStyleManager();
        QVERIFY(!manager->HasListeners());
        // A null listener is ignored by both AddListener and RemoveListener and never creates the
        // list.
        manager->AddListener(nullptr);
        QVERIFY(!manager->HasListeners());
        manager->AddListener(&a);
        QVERIFY(manager->HasListeners());
        manager->RemoveListener(nullptr);
        QVERIFY(manager->HasListeners());
        manager->RemoveListener(&a);
        QVERIFY(!manager->HasListeners());
        manager->RemoveListener(&a); // no list: nothing happens
        manager->SetStyle(2);
        // Once the last listener has left, the extra removal and SetStyle(2) reach no one, so only
        // the joining entry remains.
        QCOMPARE(log, QStringList({"a:0"}));
    }

    void aListenerRemovedDuringNotificationIsNotCalled()
    {
        QStringList log;
        TRecordingListener a("a", &log), b("b", &log);
        TksgdStyleManager *manager = gdStyleManager();
        manager->AddListener(&a);
        manager->AddListener(&b);
        // While SetStyle(2) notifies a, a removes b, and b is then skipped: the log has no "b:2".
        a.OnChanged = [&] { manager->RemoveListener(&b); };
        manager->SetStyle(2);
        QCOMPARE(log, QStringList({"a:0", "b:0", "a:2"}));
        a.OnChanged = nullptr;
        manager->RemoveListener(&a);
    }

    void outOfRangeStyleIsIgnored()
    {
        TksgdStyleManager *manager = gdStyleManager();
        manager->SetStyle(2);
        // Both -1 and 256 are rejected, so the style stays at 2.
        manager->SetStyle(-1);
        manager->SetStyle(256);
        QCOMPARE(manager->Style(), 2);
    }

    // The three singletons share one access routine with request codes.
    void accessRequestCodes()
    {
        // arCreate makes the instance once and returns the same one again; arCurrent only looks;
        // arForget empties the slot, returns null and does not delete.
        TksgdStyleManager *created = AccessgdStyleManager(arCreate);
        QVERIFY(created);
        QCOMPARE(AccessgdStyleManager(arCreate), created);
        QCOMPARE(AccessgdStyleManager(arCurrent), created);
        QCOMPARE(AccessgdStyleManager(arForget), nullptr);
        QCOMPARE(AccessgdStyleManager(arCurrent), nullptr);
        delete created; // forgotten already: its destructor leaves the slot alone
        QCOMPARE(AccessgdStyleManager(arCurrent), nullptr);

        // The frame manager, unlike the style manager, clears its slot when deleted because
        // nothing forgot it first.
        TksFrameManager *frames = FrameManager();
        delete frames; // destroying forgets
        QCOMPARE(AccessFrameManager(arCurrent), nullptr);
        TksOperationManager *operations = OperationManager();
        QCOMPARE(AccessOperationManager(arCurrent), operations);
        delete operations;
        QCOMPARE(AccessOperationManager(arCurrent), nullptr);
    }

    void illegalRequestRaises_data()
    {
        QTest::addColumn<int>("request");
        QTest::newRow("negative") << -1;
        QTest::newRow("three") << 3;
        QTest::newRow("large") << 1000;
    }

    void illegalRequestRaises()
    {
        QFETCH(int, request);
        // The three managers throw the same text; only the exception type differs:
        // EksgdStyleManager for styles, EksAccessInstance for the other two.
        const QString expected = QString("Illegal request %1 in AccessInstance").arg(request);
        try {
            // QFAIL is reached only if the call returns normally instead of throwing.
            AccessgdStyleManager(request);
            QFAIL("style manager accepted the request");
        } catch (const EksgdStyleManager &e) {
            QCOMPARE(e.Message(), expected);
        }
        try {
            AccessFrameManager(request);
            QFAIL("frame manager accepted the request");
        } catch (const EksAccessInstance &e) {
            QCOMPARE(e.Message(), expected);
        }
        try {
            AccessOperationManager(request);
            QFAIL("operation manager accepted the request");
        } catch (const EksAccessInstance &e) {
            QCOMPARE(e.Message(), expected);
        }
    }
};

QTEST_MAIN(tst_TksgdStyleManager)
#include "tst_TksgdStyleManager.moc"
