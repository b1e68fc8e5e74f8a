// The browser control over the real engine, against pages served on 127.0.0.1 by the test:
// each of the five events comes from a real load.

#include "browser/ksWebEngineBrowser.h"
#include "tests/browser/LocalHttpServer.h"

#include <QWebEngineView>
#include <QtTest>

namespace {

// Everything the control reports, in order, as "event:argument".
struct TEventLog
{
    // Installs one handler on each of the five event properties and replaces whatever was there; a
    // test that assigns its own handler afterwards, as busyWhileLoading does, takes that event
    // away from the log.
    explicit TEventLog(TksWebBrowser *Browser)
    {
        Browser->OnBeforeNavigate = [this](QObject *, const QString &A) { Events.append("navigate:" + A); };
        Browser->OnDocumentComplete = [this](QObject *) { Events.append("complete"); };
        // Progress values are kept in the order they arrive, while ProgressMax holds only the
        // latest maximum and stays -1 until the first progress event.
        Browser->OnProgressChange = [this](QObject *, int P, int Max) {
            Progress.append(P);
            ProgressMax = Max;
        };
        Browser->OnStatusTextChange = [this](QObject *, const QString &T) { Status.append(T); };
        Browser->OnTitleChange = [this](QObject *, const QString &T) { Titles.append(T); };
    }
    // Each finished load adds one "complete", so tests wait for this count to reach 1, then 2, and
    // so on.
    int Completes() const { return int(Events.count("complete")); }
    QStringList Navigations() const
    {
        QStringList list;
        for (const QString &e : Events)
            if (e.startsWith("navigate:"))
                list.append(e.mid(9));
        return list;
    }
    QStringList Events, Status, Titles;
    QList<int> Progress;
    int ProgressMax = -1;
};

} // namespace

class tst_TksWebEngineBrowser : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every test function. It stops everything early if the engine cannot start,
    // then starts the shared server on a free port and registers two pages that link to each
    // other, plus /hang.html, which never completes.
    void initTestCase()
    {
        QVERIFY2(TksWebEngineBrowser::EngineUnavailableReason().isEmpty(),
            "the test's environment must let the engine run (QTWEBENGINE_DISABLE_SANDBOX=1 as root)");
        // Url reads the listening port, so the server must be listening before any address is
        // built from it.
        QVERIFY(Server.Start());
        Server.AddPage("/a.html", "Page A", {"/b.html"});
        Server.AddPage("/b.html", "Page B", {"/a.html"});
        Server.Add("/hang.html", "<html><head><title>Slow</title></head><body>Still coming", true);
    }

    // Checks one whole load: a single navigate first and a single complete last, progress rising
    // to 100 of 100, the page's title, and exactly two status texts.
    void navigateReportsEveryEvent()
    {
        TksWebEngineBrowser browser;
        browser.resize(600, 400);
        browser.show();
        TEventLog log(&browser);
        // A control that has never loaded starts out uninitialised and idle.
        QCOMPARE(browser.ReadyState(), wrsUninitialized);
        QVERIFY(!browser.Busy());

        browser.Navigate(Server.Url("/a.html"));
        QTRY_COMPARE_WITH_TIMEOUT(log.Completes(), 1, 20000);
        QCOMPARE(log.Navigations(), QStringList {Server.Url("/a.html")});
        QCOMPARE(log.Events.first(), "navigate:" + Server.Url("/a.html"));
        QCOMPARE(log.Events.last(), QString("complete"));
        QCOMPARE(browser.ReadyState(), wrsComplete);
        QVERIFY(!browser.Busy());
        QCOMPARE(log.Titles.last(), QString("Page A"));
        QCOMPARE(log.ProgressMax, 100);
        QVERIFY(!log.Progress.isEmpty());
        QCOMPARE(log.Progress.last(), 100);
        // is_sorted with operator< allows equal neighbours, so repeated progress values pass and
        // any drop fails.
        QVERIFY(std::is_sorted(log.Progress.begin(), log.Progress.end()));
        // The status shows the load, then nothing once it is done.
        QCOMPARE(log.Status, (QStringList {"Opening page " + Server.Url("/a.html") + "...", QString()}));

        QVERIFY(Server.Requests.contains("/a.html"));
    }

    // The handlers set here replace the log's navigate and progress handlers, so the log still
    // counts completes but records neither; busyAtNavigate starts true, so the final check passes
    // only if the handler ran and found the control idle.
    void busyWhileLoading()
    {
        TksWebEngineBrowser browser;
        TEventLog log(&browser);
        bool busyAtNavigate = true;
        browser.OnBeforeNavigate = [&](QObject *, const QString &) { busyAtNavigate = browser.Busy(); };
        browser.OnProgressChange = [&](QObject *, int, int) {
            // A failing QVERIFY inside the handler records the failure and returns from the
            // handler only; the test itself goes on to its wait.
            QVERIFY(browser.Busy());
            QCOMPARE(browser.ReadyState(), wrsLoading);
        };
        browser.Navigate(Server.Url("/b.html"));
        QTRY_COMPARE_WITH_TIMEOUT(log.Completes(), 1, 20000);
        QVERIFY(!busyAtNavigate);
    }

    // The window must be exposed before the engine's widget will take the mouse events.
    void linkHoverAndFollow()
    {
        TksWebEngineBrowser browser;
        browser.resize(600, 400);
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        TEventLog log(&browser);
        browser.Navigate(Server.Url("/a.html"));
        QTRY_COMPARE_WITH_TIMEOUT(log.Completes(), 1, 20000);

        // The link is a 60-pixel block under the heading; the engine's widget takes the input.
        QWidget *target = browser.View()->focusProxy();
        QVERIFY(target);
        QTRY_VERIFY_WITH_TIMEOUT(target->isVisible(), 5000);
        // Cleared so that the hover check sees only statuses caused by the mouse moves, not those
        // left over from the load.
        log.Status.clear();
        // (40, 100) lies below the heading, inside the first 60-pixel link block that AddPage
        // builds. The loop nudges the pointer one pixel right per try, up to 10 tries 100 ms
        // apart, until the link's address shows as the status.
        QPoint onLink(40, 100);
        for (int i = 0; i < 10 && !log.Status.contains(Server.Url("/b.html")); ++i) {
            QTest::mouseMove(target, onLink + QPoint(i, 0));
            QTest::qWait(100);
        }
        QCOMPARE(log.Status.last(), Server.Url("/b.html"));
        QTest::mouseClick(target, Qt::LeftButton, {}, onLink);
        // The second complete belongs to the followed link.
        QTRY_COMPARE_WITH_TIMEOUT(log.Completes(), 2, 20000);
        QCOMPARE(log.Navigations().last(), Server.Url("/b.html"));
        QCOMPARE(log.Titles.last(), QString("Page B"));
    }

    // Refresh is expected to load the same page again, giving a second complete but no second
    // navigate.
    void reloadIsNoNewNavigation()
    {
        TksWebEngineBrowser browser;
        TEventLog log(&browser);
        browser.Navigate(Server.Url("/a.html"));
        QTRY_COMPARE_WITH_TIMEOUT(log.Completes(), 1, 20000);
        browser.Refresh();
        QTRY_COMPARE_WITH_TIMEOUT(log.Completes(), 2, 20000);
        QCOMPARE(log.Navigations().size(), 1);
    }

    // The server sends part of /hang.html and keeps the connection open with most of the declared
    // length never sent, so the load stays busy until Stop.
    void stopEndsALoadThatNeverFinishes()
    {
        TksWebEngineBrowser browser;
        TEventLog log(&browser);
        browser.Navigate(Server.Url("/hang.html"));
        QTRY_VERIFY_WITH_TIMEOUT(browser.Busy(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(Server.Requests.contains("/hang.html"), 20000);
        // The extra 300 ms shows that the load stays busy on its own rather than being about to
        // finish.
        QTest::qWait(300);
        QVERIFY(browser.Busy());
        browser.Stop();
        // Stop is expected to end the load the way a finished load ends: one complete, an idle
        // control and ready state complete.
        QTRY_COMPARE_WITH_TIMEOUT(log.Completes(), 1, 20000);
        QVERIFY(!browser.Busy());
        QCOMPARE(browser.ReadyState(), wrsComplete);
        // The status may arrive after the complete, so this retries; on failure the message lists
        // every status seen.
        QTRY_VERIFY2(log.Status.last().startsWith("Stopped loading "), qPrintable(log.Status.join(" | ")));
    }

    void unreachableAddressShowsTheEngineErrorAndAStatus()
    {
        // A port on which nothing listens: the connection is refused at once.
        QTcpServer closed;
        // Listening on port 0 gets a free port from the system, and closing it straight away
        // leaves a port with nothing behind it.
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        TksWebEngineBrowser browser;
        TEventLog log(&browser);
        const QString address = QStringLiteral("http://127.0.0.1:%1/nothing.html").arg(port);
        browser.Navigate(address);
        QTRY_COMPARE_WITH_TIMEOUT(log.Completes(), 1, 20000);
        QCOMPARE(log.Navigations(), QStringList {address});
        QTRY_VERIFY2(log.Status.last().startsWith("Cannot open "), qPrintable(log.Status.join(" | ")));
    }

    void notAnAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
    }

    // A blank address is expected to be refused before the engine sees it: no event at all, a
    // single status saying "not an address", and no busy state. The 200 ms wait gives any stray
    // event time to arrive.
    void notAnAddress()
    {
        QFETCH(QString, address);
        TksWebEngineBrowser browser;
        TEventLog log(&browser);
        browser.Navigate(address);
        QTest::qWait(200);
        QVERIFY(log.Events.isEmpty());
        QCOMPARE(log.Status.size(), 1);
        QVERIFY(log.Status.last().contains("not an address"));
        QVERIFY(!browser.Busy());
    }

    void malformedAddressEndsWithAStatus()
    {
        // Not a host at all: the engine takes it, shows its error page and says why.
        TksWebEngineBrowser browser;
        TEventLog log(&browser);
        // An IPv6 host bracket is opened and never closed.
        browser.Navigate("http://[");
        QTRY_COMPARE_WITH_TIMEOUT(log.Completes(), 1, 20000);
        QVERIFY(!browser.Busy());
        QTRY_VERIFY2(log.Status.last().startsWith("Cannot open "), qPrintable(log.Status.join(" | ")));
    }

    // GoSearch is expected to navigate to whatever SetSearchAddress stored; pointing it at the
    // local /b.html lets the load finish.
    void searchGoesToTheSearchAddress()
    {
        TksWebEngineBrowser browser;
        TEventLog log(&browser);
        browser.SetSearchAddress(Server.Url("/b.html"));
        browser.GoSearch();
        QTRY_COMPARE_WITH_TIMEOUT(log.Completes(), 1, 20000);
        QCOMPARE(log.Navigations(), QStringList {Server.Url("/b.html")});
    }

private:
    // One server is shared by all test functions, and its Requests list grows across them, so
    // checks use contains rather than positions.
    TLocalHttpServer Server;
};

QTEST_MAIN(tst_TksWebEngineBrowser)
#include "tst_TksWebEngineBrowser.moc"
