/*
 * Qt Test suite for the frame manager, which registers page classes by ID and shows them inside a
 * parent widget. The test pages write each virtual call into Events, so a test can check the order
 * of the setup hooks, and that a page made once is reused on later shows. Each test registers
 * pages and calls ShowFrame, then inspects ActiveFrame, ActiveInfo and the parent's children.
 * Before every test, init deletes the current frame, operation and style managers and clears
 * Events, so each test starts with no registrations.
 */
#include "shell/ksFrames.h"
#include "shell/ksOperations.h"
#include "shell/ksgdStyleManager.h"

#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// Shared log of page calls and operation handlers in the order they happen; tests compare it to
// exact sequences, so any extra or reordered call fails them.
QStringList Events;
}

// A page that writes every virtual call it receives into Events.
class TRecordingPage : public TksFrame
{
    Q_OBJECT

public:
    // Builds a label, a disabled edit and an enabled edit, in that order; the focus test expects
    // focus to skip the first two and land on Edit.
    Q_INVOKABLE explicit TRecordingPage(QWidget *AOwner = nullptr)
        : TksFrame(AOwner)
    {
        auto *layout = new QVBoxLayout(ClientArea());
        auto *label = new QLabel("not a tab stop", ClientArea());
        DisabledEdit = new QLineEdit(ClientArea());
        DisabledEdit->setEnabled(false);
        Edit = new QLineEdit(ClientArea());
        layout->addWidget(label);
        layout->addWidget(DisabledEdit);
        layout->addWidget(Edit);
        // Logged after the widgets exist, so "constructed" in Events marks that a new instance was
        // made rather than a kept one reused.
        Events.append("constructed");
    }
    void StyleChanged(int Style) override { Events.append(QString("StyleChanged %1").arg(Style)); }
    // Logs and then defers to the base, so the page really changes visibility and the Visible()
    // checks still hold.
    void SetFrameVisible(bool Value) override
    {
        Events.append(QString("SetFrameVisible %1").arg(Value));
        TksFrame::SetFrameVisible(Value);
    }
    QLineEdit *Edit;
    QLineEdit *DisabledEdit;

protected:
    // Operation 40 is added as requiring visibility and 41 as not; the visibility test relies on
    // this split, and both handlers log "handled N".
    void CreateOperations() override
    {
        Events.append("CreateOperations");
        Operations()->Add(40, true, [](int op) { Events.append(QString("handled %1").arg(op)); });
        Operations()->Add(41, false, [](int op) { Events.append(QString("handled %1").arg(op)); });
    }
    void FillPopupMenus() override { Events.append("FillPopupMenus"); }
    void CreateBars() override { Events.append("CreateBars"); }
    void Activate() override { Events.append("Activate"); }
};

// A page with a hint, which therefore shows the navigator bar.
class THintPage : public TksFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit THintPage(QWidget *AOwner = nullptr)
        : TksFrame(AOwner)
    { }
    // A non-empty hint makes the page add bar 5, as pageWithAHintShowsTheNavigatorBar checks.
    void GetHintText(QString &Text) const override { Text = "Drag a column header here"; }
};

// Fails while it sets itself up, after its widgets exist.
class TFailingPage : public TksFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFailingPage(QWidget *AOwner = nullptr)
        : TksFrame(AOwner)
    { }
    // Thrown during setup after the constructor has run, so the manager must dispose of a
    // half-built page.
    void CreateBars() override { throw Exception("the page's bars cannot be made"); }
};

// Notes the sizes it is given.
class TSizedPage : public TksFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TSizedPage(QWidget *AOwner = nullptr)
        : TksFrame(AOwner)
    { }
    // Function-local static, so every instance appends to the same list and it outlives the page;
    // tests clear it before a show.
    static QList<QSize> &Sizes()
    {
        static QList<QSize> sizes;
        return sizes;
    }

protected:
    // Records each size before the base handles it, so every resize the page gets is counted,
    // including ones at a size other than its parent's.
    void resizeEvent(QResizeEvent *Event) override
    {
        Sizes().append(Event->size());
        TksFrame::resizeEvent(Event);
    }
};

// Not constructible by its meta object: no invokable constructor.
class TPlainPage : public TksFrame
{
    Q_OBJECT

public:
    explicit TPlainPage(QWidget *AOwner)
        : TksFrame(AOwner)
    { }
};

class tst_TksFrameManager : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function; deleting the managers leaves no registrations,
    // listeners or style from the previous test.
    void init()
    {
        delete AccessFrameManager(arCurrent);
        delete AccessOperationManager(arCurrent);
        delete AccessgdStyleManager(arCurrent);
        Events.clear();
    }

    // The "#2" caption suffix marks a repeated ID, so the expected list shows which registration
    // of an equal ID comes first.
    void registrationsAreKeptInIdOrder_data()
    {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("out of order") << QList<int> {10, 0, 3} << QStringList {"0:p0", "3:p3", "10:p10"};
        QTest::newRow("already ordered") << QList<int> {0, 1, 12} << QStringList {"0:p0", "1:p1", "12:p12"};
        QTest::newRow("descending") << QList<int> {12, 11, 10} << QStringList {"10:p10", "11:p11", "12:p12"};
        QTest::newRow("equal ids keep registration order")
            << QList<int> {3, 1, 3, 0} << QStringList {"0:p0", "1:p1", "3:p3", "3:p3#2"};
    }

    void registrationsAreKeptInIdOrder()
    {
        QFETCH(QList<int>, ids);
        QFETCH(QStringList, expected);
        QSet<int> seen;
        for (int id : ids) {
            // For ids {3, 1, 3, 0} the second 3 gets "p3#2"; the expected "3:p3" before "3:p3#2"
            // shows equal IDs keep their registration order.
            const QString caption = QString("p%1").arg(id) + (seen.contains(id) ? "#2" : "");
            seen.insert(id);
            FrameManager()->RegisterFrame<TRecordingPage>(id, caption, id, 0);
        }
        QStringList actual;
        for (int i = 0; i < FrameManager()->Count(); ++i)
            actual << QString("%1:%2")
                          .arg(FrameManager()->Items(i)->FrameID)
                          .arg(FrameManager()->Items(i)->Caption);
        QCOMPARE(actual, expected);
        // The first registration of an ID is the one found.
        QVERIFY(FrameManager()->FindFrameInfo(ids.first()));
        // With {3, 1, 3, 0}, FindFrameInfo(3) must give caption "p3", the earlier of the two
        // entries.
        QCOMPARE(FrameManager()->FindFrameInfo(ids.first())->Caption, QString("p%1").arg(ids.first()));
        QCOMPARE(FrameManager()->FindFrameInfo(99), nullptr);
        // Valid indices are 0 to Count()-1; outside that, Items throws EListError rather than
        // returning null.
        QVERIFY_THROWS_EXCEPTION(EListError, FrameManager()->Items(FrameManager()->Count()));
        QVERIFY_THROWS_EXCEPTION(EListError, FrameManager()->Items(-1));
    }

    void registeringAUnitTwiceKeepsOneRegistration()
    {
        // Same ID and same class returns the existing entry, so the second call yields the same
        // pointer and the count stays at one.
        TksFrameInfo *first = RegisterFrameOnce(3, &TRecordingPage::staticMetaObject, "Pellisar", 3, 0);
        QCOMPARE(RegisterFrameOnce(3, &TRecordingPage::staticMetaObject, "Pellisar", 3, 0), first);
        QCOMPARE(FrameManager()->Count(), 1);
        // Another class under the same ID is another unit's registration.
        RegisterFrameOnce(3, &THintPage::staticMetaObject, "Other", 3, 0);
        QCOMPARE(FrameManager()->Count(), 2);
    }

    void nonPageClassesAreRejected()
    {
        // QWidget is not a TksFrame subclass and a null meta object has no class, so both throw
        // and neither adds an entry.
        QVERIFY_THROWS_EXCEPTION(
            EksFrameError, FrameManager()->RegisterFrame(0, &QWidget::staticMetaObject, "x", 0, 0));
        QVERIFY_THROWS_EXCEPTION(EksFrameError, FrameManager()->RegisterFrame(0, nullptr, "x", 0, 0));
        QCOMPARE(FrameManager()->Count(), 0);
        // A page class the manager cannot construct fails when shown, leaving nothing shown.
        FrameManager()->RegisterFrame<TPlainPage>(0, "plain", 0, 0);
        QWidget parent;
        // Registration of TPlainPage succeeds; the failure comes only when ShowFrame tries to
        // construct it, and afterwards nothing is active and no page is left under the parent.
        QVERIFY_THROWS_EXCEPTION(EksFrameError, FrameManager()->ShowFrame(0, &parent));
        QCOMPARE(FrameManager()->ActiveInfo(), nullptr);
        QCOMPARE(parent.findChildren<TksFrame *>().size(), 0);
    }

    void pageIsSetUpInOrderAndCreatedOnFirstShowOnly()
    {
        gdStyleManager()->SetStyle(2);
        FrameManager()->RegisterFrame<TRecordingPage>(3, "Pellisar", 3, 0);
        FrameManager()->RegisterFrame<TRecordingPage>(10, "WordPad", 4, 1);
        QWidget parent;
        // The layout lets the test check that the manager adds the page to the parent's existing
        // layout.
        auto *layout = new QVBoxLayout(&parent);

        FrameManager()->ShowFrame(3, &parent);
        // Created while the look is flat: it hears StyleChanged(2) before it is first shown.
        QCOMPARE(Events,
            QStringList({"constructed", "CreateOperations", "FillPopupMenus", "CreateBars", "StyleChanged 2",
                "SetFrameVisible 1", "Activate"}));
        TksFrame *pellisar = FrameManager()->ActiveFrame();
        QVERIFY(pellisar);
        QCOMPARE(pellisar->parentWidget(), &parent);
        QVERIFY(layout->indexOf(pellisar) >= 0);
        // The caption reads back with one leading space added to the registered text.
        QCOMPARE(pellisar->Caption(), QString(" Pellisar"));
        QVERIFY(pellisar->Visible());
        QVERIFY(FrameManager()->FindFrameInfo(3)->IsActive());

        Events.clear();
        FrameManager()->ShowFrame(10, &parent);
        TksFrame *wordPad = FrameManager()->ActiveFrame();
        QVERIFY(wordPad != pellisar);
        QVERIFY(!pellisar->Visible());
        QVERIFY(wordPad->Visible());
        // Switching hides the old page before anything happens to the new one, so the first logged
        // call is the old page's SetFrameVisible 0.
        QCOMPARE(Events.first(), QString("SetFrameVisible 0"));

        Events.clear();
        FrameManager()->ShowFrame(3, &parent);
        QCOMPARE(FrameManager()->ActiveFrame(), pellisar);
        QVERIFY(!Events.contains("constructed"));
        // Reshowing a kept page runs no setup hooks: the current page is hidden, the kept one
        // shown, then Activate; both pages stay as children of the parent.
        QCOMPARE(Events, QStringList({"SetFrameVisible 0", "SetFrameVisible 1", "Activate"}));
        QCOMPARE(parent.findChildren<TksFrame *>().size(), 2);
        QVERIFY(!FrameManager()->FindFrameInfo(10)->IsActive());
    }

    void showingTheActivePageAgainChangesNothing()
    {
        FrameManager()->RegisterFrame<TRecordingPage>(0, "Welcome", 0, 0);
        QWidget window;
        new QVBoxLayout(&window);
        auto *outside = new QLineEdit(&window);
        // The window is shown so focus can move at all; ShowFrame then focuses the page's first
        // enabled edit.
        window.show();
        FrameManager()->ShowFrame(0, &window);
        auto *page = static_cast<TRecordingPage *>(FrameManager()->ActiveFrame());
        QCOMPARE(window.focusWidget(), page->Edit);
        outside->setFocus();
        Events.clear();
        // Showing the page that is already active logs no call and does not pull focus back from
        // the outside edit.
        FrameManager()->ShowFrame(0, &window);
        QVERIFY(Events.isEmpty());
        QCOMPARE(window.focusWidget(), outside);
    }

    void showingAnUnregisteredIdHidesTheActivePageOnly()
    {
        FrameManager()->RegisterFrame<TRecordingPage>(0, "Welcome", 0, 0);
        QWidget parent;
        FrameManager()->ShowFrame(0, &parent);
        TksFrame *page = FrameManager()->ActiveFrame();
        // ID 7 is not registered: no exception, but the active page is still hidden and nothing
        // becomes active.
        FrameManager()->ShowFrame(7, &parent);
        QVERIFY(!page->Visible());
        QCOMPARE(FrameManager()->ActiveInfo(), nullptr);
        // Asking for the hidden page again shows it.
        FrameManager()->ShowFrame(0, &parent);
        QCOMPARE(FrameManager()->ActiveFrame(), page);
        QVERIFY(page->Visible());
    }

    void aPageThatFailsToBuildLeavesTheOldPageReachable()
    {
        FrameManager()->RegisterFrame<TRecordingPage>(0, "Welcome", 0, 0);
        FrameManager()->RegisterFrame<TFailingPage>(1, "broken", 0, 0);
        QWidget parent;
        FrameManager()->ShowFrame(0, &parent);
        TksFrame *page = FrameManager()->ActiveFrame();
        // The exception from CreateBars reaches the caller, no failing page remains under the
        // parent, and the previous page has already been hidden and deactivated; reshowing ID 0
        // reuses the same instance.
        QVERIFY_THROWS_EXCEPTION(Exception, FrameManager()->ShowFrame(1, &parent));
        QCOMPARE(parent.findChildren<TFailingPage *>().size(), 0);
        QCOMPARE(FrameManager()->ActiveInfo(), nullptr);
        QVERIFY(!page->Visible());
        FrameManager()->ShowFrame(0, &parent);
        QCOMPARE(FrameManager()->ActiveFrame(), page);
        QVERIFY(page->Visible());
    }

    void pageDestroyedWithItsParentIsCreatedAgain()
    {
        FrameManager()->RegisterFrame<TRecordingPage>(0, "Welcome", 0, 0);
        {
            // Destroying the parent at the end of this scope destroys the page, which must clear
            // the entry's Frame and ActiveInfo and leave both managers' listener lists.
            QWidget parent;
            FrameManager()->ShowFrame(0, &parent);
            QCOMPARE(OperationManager()->ListenerCount(), 1);
            QVERIFY(gdStyleManager()->HasListeners());
        }
        QCOMPARE(FrameManager()->ActiveInfo(), nullptr);
        QCOMPARE(FrameManager()->FindFrameInfo(0)->Frame, nullptr);
        // The page took itself off both managers' lists.
        QCOMPARE(OperationManager()->ListenerCount(), 0);
        QVERIFY(!gdStyleManager()->HasListeners());
        QWidget other;
        // With Frame cleared, the next show builds a new page under the new parent instead of
        // reusing the destroyed one.
        FrameManager()->ShowFrame(0, &other);
        QVERIFY(FrameManager()->ActiveFrame());
        QCOMPARE(FrameManager()->ActiveFrame()->parentWidget(), &other);
    }

    void hiddenPagesIgnoreOperationsThatRequireVisibility()
    {
        FrameManager()->RegisterFrame<TRecordingPage>(0, "Welcome", 0, 0);
        FrameManager()->RegisterFrame<TRecordingPage>(1, "Options", 1, 0);
        QWidget parent;
        FrameManager()->ShowFrame(0, &parent);
        FrameManager()->ShowFrame(1, &parent); // page 0 now hidden, page 1 shown
        Events.clear();
        // Both pages added 40 as requiring visibility, so only the shown page runs it; 42 was
        // added by neither page, so it reaches no handler.
        OperationManager()->Execute(40);
        QCOMPARE(Events, QStringList({"handled 40"})); // the shown page only
        Events.clear();
        OperationManager()->Execute(41);
        QCOMPARE(Events, QStringList({"handled 41", "handled 41"})); // both: visibility not required
        Events.clear();
        OperationManager()->Execute(42);
        QVERIFY(Events.isEmpty());
        // Style changes reach hidden pages too.
        gdStyleManager()->SetStyle(1);
        QCOMPARE(Events, QStringList({"StyleChanged 1", "StyleChanged 1"}));
    }

    void captionAndReportTitleCarryTheLeadingSpace()
    {
        QWidget parent;
        // Create builds a page directly, without the manager.
        auto *page = TksFrame::Create<TksFrame>(&parent);
        page->SetCaption("Pellisar");
        QCOMPARE(page->Caption(), QString(" Pellisar"));
        QCOMPARE(page->lbTop->text(), QString(" Pellisar"));
        QObject link;
        link.setProperty("ReportTitleText", QString());
        // PrepareReportLink writes the caption, with its leading space, into the link's
        // ReportTitleText property.
        page->PrepareReportLink(&link);
        QCOMPARE(link.property("ReportTitleText").toString(), QString(" Pellisar"));
        // The base page names no report link and offers nothing to print.
        QCOMPARE(page->ReportLinkName(), QString());
        QCOMPARE(page->PrintableComponent(), nullptr);
    }

    void pageWithAHintShowsTheNavigatorBar()
    {
        QWidget parent;
        auto *plain = TksFrame::Create<TksFrame>(&parent);
        auto *hinted = TksFrame::Create<THintPage>(&parent);
        // Items on the bar list returns null for a bar that was not added, unlike the frame
        // manager's Items, which throws.
        QCOMPARE(plain->BarList()->Items(5), nullptr);
        QVERIFY(hinted->BarList()->Items(5));
    }

    void titleStripGeometry()
    {
        QWidget parent;
        auto *layout = new QVBoxLayout(&parent);
        // With zero margins the page fills the parent exactly: a 25-pixel title strip, a 3-pixel
        // separator at y 25, and a client area from y 28 with height 277 - 25 - 3 = 249.
        layout->setContentsMargins(0, 0, 0, 0);
        parent.resize(443, 277);
        FrameManager()->RegisterFrame<TksFrame>(0, "Welcome", 0, 0);
        FrameManager()->ShowFrame(0, &parent);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        TksFrame *page = FrameManager()->ActiveFrame();
        QCOMPARE(page->geometry(), QRect(0, 0, 443, 277));
        QCOMPARE(page->plTop->geometry(), QRect(0, 0, 443, 25));
        QCOMPARE(page->lbTop->geometry(), QRect(0, 0, 443, 25));
        QCOMPARE(page->pnlSeparator->geometry(), QRect(0, 25, 443, 3));
        QCOMPARE(page->ClientArea()->geometry(), QRect(0, 28, 443, 249));
        QVERIFY(page->lbTop->font().bold());
        QCOMPARE(page->lbTop->font().pixelSize(), 16);
    }

    void pageShowsAtItsParentsSizeOnly()
    {
        // A page laid out first at its designed size and then at its parent's would lay out
        // its contents twice.
        QWidget parent;
        auto *layout = new QVBoxLayout(&parent);
        layout->setContentsMargins(0, 0, 0, 0);
        parent.resize(611, 405);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        FrameManager()->RegisterFrame<TSizedPage>(7, "Sized", 0, 0);
        // Cleared before showing so only resizes from this show are counted.
        TSizedPage::Sizes().clear();
        FrameManager()->ShowFrame(7, &parent);
        // Flushes posted resize and layout events, so any second resize would be recorded before
        // the comparison expects exactly one, at 611 by 405.
        QCoreApplication::processEvents();
        QCOMPARE(TSizedPage::Sizes(), QList<QSize> {QSize(611, 405)});
    }
};

QTEST_MAIN(tst_TksFrameManager)
#include "tst_TksFrameManager.moc"
