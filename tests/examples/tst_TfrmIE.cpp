// The browser page's history rules, lists and enabled states, driven through a scripted
// browser: each step plays what a browser reports for a user's action, and the tables say
// what the page must show afterwards.

#include "bars/model/ksBar.h"
#include "bars/model/ksBarItems.h"
#include "bars/model/ksBarLinks.h"
#include "bars/model/ksBarPopupMenu.h"
#include "examples/ExamplePages.h"
#include "examples/IEExample.h"
#include "pages/FeaturePages.h"
#include "shell/FrameIDs.h"
#include "shell/Main.h"
#include "shell/ksFrames.h"
#include "shell/ksOperations.h"
#include "shell/ksgdStyleManager.h"
#include "shell/maindm.h"

#include "tests/browser/LocalHttpServer.h"

#include "platform/Colors.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>
#include <memory>

namespace {

// A browser that does what it is told only when the test says so: Navigate notes the address,
// Fulfil then reports the navigations a real browser would report, one after the other.
class TScriptedBrowser : public TksWebBrowser
{
public:
    using TksWebBrowser::TksWebBrowser;

    void Navigate(const QString &Address) override { Pending.append(Address); }
    void Refresh() override { ++Refreshes; }
    void Stop() override { ++Stops; }
    bool Busy() const override { return FBusy; }
    TksWebReadyState ReadyState() const override { return FState; }

    // A whole load of the address: before-navigate, progress, title, document-complete.
    void Load(const QString &Address)
    {
        FBusy = true;
        FState = wrsLoading;
        DoBeforeNavigate(Address);
        DoStatusTextChange("Opening page " + Address + "...");
        DoProgressChange(40, 100);
        DoTitleChange("Title of " + Address);
        FBusy = false;
        FState = wrsComplete;
        DoStatusTextChange(QString());
        DoDocumentComplete();
    }
    // Loads what the page asked for since the last call.
    void Fulfil()
    {
        const QStringList pending = std::exchange(Pending, {});
        for (const QString &address : pending)
            Load(address);
    }
    // A navigation reported in a given state, with nothing else.
    void ReportIn(bool IsBusy, TksWebReadyState State, const QString &Address)
    {
        FBusy = IsBusy;
        FState = State;
        DoBeforeNavigate(Address);
    }

    QStringList Pending;
    int Refreshes = 0;
    int Stops = 0;

private:
    bool FBusy = false;
    TksWebReadyState FState = wrsUninitialized;
};

// The progress item of the status bar, as far as the page uses it.
class TProgressProbe : public TksBarItem
{
    Q_OBJECT
    Q_PROPERTY(int Max MEMBER Max)
    Q_PROPERTY(int Position READ GetPosition WRITE SetPosition)

public:
    using TksBarItem::TksBarItem;
    int GetPosition() const { return Position; }
    void SetPosition(int Value)
    {
        Position = Value;
        Positions.append(Value);
    }
    int Max = 100;
    int Position = 0;
    QList<int> Positions;
};

const QStringList StartAddresses = {"start-1", "start-2"};

// The main window's items and bars that the page drives, bound to their numbers as the main
// window binds them, and the page shown on a form.
struct TPageFixture
{
    // On the real engine when RealEngine, else on a scripted browser.
    explicit TPageFixture(bool RealEngine = false)
    {
        Form = std::make_unique<QWidget>();
        Manager = new TksBarManager(Form.get());
        for (int op : {int(koIEBack), int(koIEForward), int(koIEStop), int(koIERefresh), int(koIEHome),
                 int(koIESearch), int(koIEProducts), int(koIEDownloads), int(koIEForum)})
            Bind(new TksBarButton(Form.get()), op);
        Address = Bind(new TksBarCombo(Form.get()), koIEAddress);
        Address->SetItems(StartAddresses);
        Progress = Bind(new TProgressProbe(Form.get()), koIEProgress);
        Status = Bind(new TksBarItem(Form.get()), koIEStatus);
        HistoryBack = Bind(new TksBarListItem(Form.get()), koIEHistoryBack);
        HistoryForward = Bind(new TksBarListItem(Form.get()), koIEHistoryForward);
        Back = OperationManager()->ItemOfOperation(koIEBack);
        Forward = OperationManager()->ItemOfOperation(koIEForward);
        // The main form starts both disabled.
        Back->SetEnabled(false);
        Forward->SetEnabled(false);
        for (int number : {8, 12, 13, 14}) {
            TksBar *bar = Manager->Bars()->Add();
            bar->SetName(BarNameOfNumber(number));
            OperationManager()->RegisterBar(bar, number);
        }

        if (!RealEngine)
            TfrmIE::SetBrowserFactory(
                [this](QWidget *Parent) { return Browser = new TScriptedBrowser(Parent); });
        Page = TksFrame::Create<TfrmIE>(Form.get());
        TfrmIE::SetBrowserFactory({});
        Page->SetFrameVisible(true);
    }
    ~TPageFixture() { delete Page; }
    template<class T> T *Bind(T *Item, int Operation)
    {
        Item->SetName(OperationItemName(Operation));
        OperationManager()->RegisterItem(Item, Operation);
        return Item;
    }
    void Execute(int Operation)
    {
        OperationManager()->Execute(Operation);
        if (Browser)
            Browser->Fulfil();
    }
    // Enter in the address combo: the key goes down, the combo takes the text and reports it.
    void TypeAddress(const QString &Text)
    {
        int key = Qt::Key_Return;
        Address->DoKeyDown(key, Qt::NoModifier);
        Address->SetText(Text);
        Browser->Fulfil();
    }

    std::unique_ptr<QWidget> Form;
    TksBarManager *Manager = nullptr;
    TksBarCombo *Address = nullptr;
    TProgressProbe *Progress = nullptr;
    TksBarItem *Status = nullptr;
    TksBarListItem *HistoryBack = nullptr;
    TksBarListItem *HistoryForward = nullptr;
    TksBarItem *Back = nullptr;
    TksBarItem *Forward = nullptr;
    TScriptedBrowser *Browser = nullptr;
    TfrmIE *Page = nullptr;
};

// Steps, separated by spaces:
//   link:A     the user follows a link in the document to A
//   nav:A      the page navigates to A (as the address combo, home and the link buttons do)
//   type:A     A typed into the address combo, then Enter
//   text:A     the address combo's text becomes A without Enter (chosen from its list)
//   back, forward                     the buttons
//   hback:N, hforward:N               entry N of a drop-down history list
//   busy-loading:A, busy-complete:A   a navigation reported while the browser is busy
void Play(TPageFixture &F, const QString &Script)
{
    for (const QString &step : Script.split(' ', Qt::SkipEmptyParts)) {
        const QString verb = step.section(':', 0, 0);
        const QString arg = step.section(':', 1);
        if (verb == "link")
            F.Browser->Load(arg);
        else if (verb == "nav") {
            F.Page->Navigate(arg);
            F.Browser->Fulfil();
        } else if (verb == "type")
            F.TypeAddress(arg);
        else if (verb == "text") {
            F.Address->SetText(arg);
            F.Browser->Fulfil();
        } else if (verb == "back")
            F.Execute(koIEBack);
        else if (verb == "forward")
            F.Execute(koIEForward);
        else if (verb == "hback" || verb == "hforward") {
            TksBarListItem *list = verb == "hback" ? F.HistoryBack : F.HistoryForward;
            list->SetItemIndex(arg.toInt());
            F.Execute(verb == "hback" ? koIEHistoryBack : koIEHistoryForward);
        } else if (verb == "busy-loading")
            F.Browser->ReportIn(true, wrsLoading, arg);
        else if (verb == "busy-complete")
            F.Browser->ReportIn(true, wrsComplete, arg);
        else
            QFAIL(qPrintable("unknown step " + step));
    }
}

QStringList Split(const QString &List)
{
    return List.split(' ', Qt::SkipEmptyParts);
}

// What the page shows must follow from its history and index: the lists, the buttons.
void VerifyConsistent(const TPageFixture &F)
{
    const QStringList &history = F.Page->History();
    const int index = F.Page->HistoryIndex();
    QVERIFY(index >= 0 && index < history.size());
    QStringList back;
    for (int i = index - 1; i >= 0; --i)
        back.append(history.at(i));
    QCOMPARE(F.HistoryBack->Items(), back);
    QCOMPARE(F.HistoryForward->Items(), history.mid(index + 1));
    QCOMPARE(F.Back->Enabled(), index > 0);
    QCOMPARE(F.Forward->Enabled(), index < history.size() - 1);
    QCOMPARE(F.Address->Text(), history.at(index));
}

} // namespace

class tst_TfrmIE : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        delete AccessFrameManager(arCurrent);
        delete AccessOperationManager(arCurrent);
        delete AccessgdStyleManager(arCurrent);
    }

    void history_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("history");
        QTest::addColumn<int>("index");

        QTest::newRow("first navigation") << "nav:a"
                                          << "a" << 0;
        QTest::newRow("links append in order") << "link:a link:b link:c"
                                               << "a b c" << 2;
        QTest::newRow("back moves to the entry before") << "link:a link:b link:c back"
                                                        << "a b c" << 1;
        QTest::newRow("forward after back") << "link:a link:b link:c back back forward"
                                            << "a b c" << 1;
        QTest::newRow("a new address after back goes to the end") << "link:a link:b link:c back back link:d"
                                                                  << "a b c d" << 3;
        QTest::newRow("the same address twice is kept twice") << "link:a link:b link:a"
                                                              << "a b a" << 2;
        QTest::newRow("a move back finds the first occurrence") << "link:a link:b link:a back back"
                                                                << "a b a" << 0;
        QTest::newRow("back list entry") << "link:a link:b link:c link:d hback:1"
                                         << "a b c d" << 1;
        QTest::newRow("forward list entry") << "link:a link:b link:c link:d hback:1 hforward:1"
                                            << "a b c d" << 3;
        QTest::newRow("a list finds the first occurrence") << "link:a link:b link:a hback:1"
                                                           << "a b a" << 0;
        QTest::newRow("back at the first entry does nothing") << "nav:a back"
                                                              << "a" << 0;
        QTest::newRow("forward at the last entry does nothing") << "nav:a link:b forward"
                                                                << "a b" << 1;
        QTest::newRow("typed address enters the history") << "link:a type:x"
                                                          << "a x" << 1;
        QTest::newRow("reported while busy and loading counts") << "link:a busy-loading:b"
                                                                << "a b" << 1;
        QTest::newRow("reported while busy but complete is ignored") << "link:a busy-complete:b"
                                                                     << "a" << 0;
    }

    void history()
    {
        QFETCH(QString, script);
        QFETCH(QString, history);
        QFETCH(int, index);
        TPageFixture f;
        Play(f, script);
        QCOMPARE(f.Page->History(), Split(history));
        QCOMPARE(f.Page->HistoryIndex(), index);
        VerifyConsistent(f);
    }

    void beforeTheFirstNavigation()
    {
        TPageFixture f;
        QCOMPARE(f.Page->HistoryIndex(), -1);
        QVERIFY(!f.Back->Enabled());
        QVERIFY(!f.Forward->Enabled());
        // Stop and refresh have nothing to act on yet.
        f.Execute(koIEStop);
        f.Execute(koIERefresh);
        QCOMPARE(f.Browser->Stops, 0);
        QCOMPARE(f.Browser->Refreshes, 0);
        Play(f, "nav:a");
        f.Execute(koIEStop);
        f.Execute(koIERefresh);
        QCOMPARE(f.Browser->Stops, 1);
        QCOMPARE(f.Browser->Refreshes, 1);
        QCOMPARE(f.Page->History(), QStringList {"a"});
    }

    void addressCombo_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("items");

        QTest::newRow("typed and Enter goes to the top") << "type:x"
                                                         << "x start-1 start-2";
        QTest::newRow("each typed address goes to the top") << "type:x type:y"
                                                            << "y x start-1 start-2";
        QTest::newRow("a listed address is not added again") << "type:start-2"
                                                             << "start-1 start-2";
        QTest::newRow("chosen from the list is not added") << "text:z"
                                                           << "start-1 start-2";
        QTest::newRow("a link is not added") << "link:a"
                                             << "start-1 start-2";
        QTest::newRow("a typed address chosen again is not added") << "type:x link:a text:x"
                                                                   << "x start-1 start-2";
    }

    void addressCombo()
    {
        QFETCH(QString, script);
        QFETCH(QString, items);
        TPageFixture f;
        Play(f, script);
        QCOMPARE(f.Address->Items(), Split(items));
        VerifyConsistent(f);
    }

    void writingTheComboFromAnEventDoesNotNavigate()
    {
        TPageFixture f;
        Play(f, "link:a");
        // The page wrote "a" into the combo while it handled the event, which raised the
        // combo's change: the page noted the address and asked the browser for nothing.
        QVERIFY(f.Browser->Pending.isEmpty());
        QCOMPARE(f.Page->RequestedAddress(), QString("a"));
        QCOMPARE(f.Address->Text(), QString("a"));
    }

    void fixedAddresses_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("file");
        QTest::newRow("home") << int(koIEHome) << "index.html";
        QTest::newRow("products") << int(koIEProducts) << "products.html";
        QTest::newRow("downloads") << int(koIEDownloads) << "downloads.html";
        QTest::newRow("forum") << int(koIEForum) << "forum.html";
        QTest::newRow("search") << int(koIESearch) << "search.html";
    }

    void fixedAddresses()
    {
        QFETCH(int, operation);
        QFETCH(QString, file);
        TPageFixture f;
        OperationManager()->Execute(operation);
        const QString address = TfrmIE::ShippedPageAddress(file);
        QCOMPARE(f.Browser->Pending, QStringList {address});
        if (operation != koIEHome && operation != koIESearch)
            QCOMPARE(OperationManager()->ItemOfOperation(operation)->Hint(), address);
        // The pages ship beside the executable, so the example needs no network.
        QVERIFY2(QFile::exists(QUrl(address).toLocalFile()), qPrintable(address));
        f.Browser->Fulfil();
        QCOMPARE(f.Page->History(), QStringList {address});
    }

    void hiddenPageIgnoresItsOperations()
    {
        TPageFixture f;
        f.Page->SetFrameVisible(false);
        OperationManager()->Execute(koIEHome);
        QVERIFY(f.Browser->Pending.isEmpty());
    }

    void progressStatusAndTitle()
    {
        TPageFixture f;
        f.Page->Navigate("a");
        f.Browser->Pending.clear();
        f.Browser->ReportIn(true, wrsLoading, "a");
        f.Browser->OnProgressChange(f.Browser, 35, 200);
        QCOMPARE(f.Progress->Max, 200);
        QCOMPARE(f.Progress->Position, 35);
        f.Browser->OnStatusTextChange(f.Browser, "Opening page a...");
        QCOMPARE(f.Status->Caption(), QString("Opening page a..."));
        f.Browser->OnTitleChange(f.Browser, "Page A");
        QCOMPARE(f.Page->Caption(), QString(" Page A"));

        // Document-complete resets the progress only once the browser says it is complete.
        f.Browser->OnDocumentComplete(f.Browser);
        QCOMPARE(f.Progress->Position, 35);
        f.Browser->ReportIn(false, wrsComplete, "a");
        f.Browser->OnDocumentComplete(f.Browser);
        QCOMPARE(f.Progress->Position, 0);
        f.Browser->OnStatusTextChange(f.Browser, QString());
        QCOMPARE(f.Status->Caption(), QString("Done"));
    }

    void hundredQuickNavigations()
    {
        TPageFixture f;
        QRandomGenerator random(16);
        Play(f, "link:start");
        for (int i = 0; i < 100; ++i) {
            switch (random.bounded(6)) {
            case 0:
                Play(f, "back");
                break;
            case 1:
                Play(f, "forward");
                break;
            case 2:
                Play(f, QString("link:p%1").arg(random.bounded(8)));
                break;
            case 3:
                Play(f, QString("type:t%1").arg(random.bounded(4)));
                break;
            case 4:
                if (!f.HistoryBack->Items().isEmpty())
                    Play(f, QString("hback:%1").arg(random.bounded(int(f.HistoryBack->Items().size()))));
                break;
            default:
                // Navigations the page asked for, reported together before any completes.
                f.Page->Navigate(QString("q%1").arg(i));
                f.Page->Navigate(QString("r%1").arg(i));
                f.Browser->Fulfil();
                break;
            }
            VerifyConsistent(f);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QString("after step %1").arg(i)));
        }
    }

    void onTheRealEngine()
    {
        TLocalHttpServer server;
        QVERIFY(server.Start());
        server.AddPage("/a.html", "Page A", {"/b.html"});
        server.AddPage("/b.html", "Page B", {"/a.html"});
        TPageFixture f(true);
        f.Form->resize(640, 480);
        f.Form->show();
        const QString a = server.Url("/a.html"), b = server.Url("/b.html");

        // A load has ended when the page shows its title and the browser is idle again.
        auto loaded = [&f](const QString &Title) {
            return f.Page->Caption() == " " + Title && !f.Page->Browser()->Busy();
        };
        f.Page->Navigate(a);
        QTRY_VERIFY_WITH_TIMEOUT(loaded("Page A"), 20000);
        QCOMPARE(f.Status->Caption(), QString("Done"));
        QCOMPARE(f.Page->History(), QStringList {a});
        QCOMPARE(f.Address->Text(), a);
        // The load ran the progress item up to its end, and document-complete reset it.
        QCOMPARE(f.Progress->Max, 100);
        QVERIFY(f.Progress->Positions.contains(100));
        QCOMPARE(f.Progress->Position, 0);

        f.Address->SetText(b);
        QTRY_VERIFY_WITH_TIMEOUT(loaded("Page B"), 20000);
        QCOMPARE(f.Page->History(), (QStringList {a, b}));
        QVERIFY(f.Back->Enabled());
        QVERIFY(!f.Forward->Enabled());

        f.Execute(koIEBack);
        QTRY_VERIFY_WITH_TIMEOUT(loaded("Page A"), 20000);
        QCOMPARE(f.Page->HistoryIndex(), 0);
        QCOMPARE(f.Page->History(), (QStringList {a, b}));
        QVERIFY(!f.Back->Enabled());
        QVERIFY(f.Forward->Enabled());
        QCOMPARE(f.HistoryForward->Items(), QStringList {b});

        f.Execute(koIEForward);
        QTRY_VERIFY_WITH_TIMEOUT(loaded("Page B"), 20000);
        QCOMPARE(f.Page->HistoryIndex(), 1);
        QCOMPARE(f.Status->Caption(), QString("Done"));
    }

    void addressComboRows_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("selected");
        QTest::newRow("list entry") << 0 << false;
        QTest::newRow("selected list entry") << 1 << true;
        QTest::newRow("edit area") << -1 << false;
        QTest::newRow("empty edit area") << -1 << true;
    }

    // Pixel probes of the main window's drawing of the address combo's rows.
    void addressComboRows()
    {
        QFETCH(int, index);
        QFETCH(bool, selected);
        RegisterFeaturePages();
        RegisterExamplePages();
        TdmMain dm;
        TfrmMain form(nullptr);
        auto *combo = qobject_cast<TksBarCustomCombo *>(form.FindItem("biIEAddress"));
        QVERIFY(combo && combo->OnDrawItem);
        const bool empty = QTest::currentDataTag() == QByteArray("empty edit area");
        combo->SetText(empty ? QString() : QString("http://example.org/"));

        const QRect row(0, 0, 300, 18);
        QImage image(row.size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPainter p(&image);
        p.setPen(selected ? ColorToQColor(clHighlightText) : ColorToQColor(clWindowText));
        combo->DrawItem(&p, index, row, selected ? TksOwnerDrawState(odSelected) : TksOwnerDrawState());
        p.end();

        const QRgb window = ColorToQColor(clWindow).rgb();
        const QRgb highlight = ColorToQColor(clHighlight).rgb();
        QCOMPARE(image.pixel(1, 9), window);
        QCOMPARE(image.pixel(299, 17), window);
        // The text rectangle starts 7 pixels after the 15-pixel picture and is as wide as the
        // text; only it is highlighted.
        QCOMPARE(image.pixel(22, 0), selected && !empty ? highlight : window);
        QCOMPARE(image.pixel(21, 0), window);
        // The picture, vertically centred 3 pixels from the left, only before an address.
        QImage expected(15, 15, QImage::Format_RGB32);
        expected.fill(ColorToQColor(clWindow));
        if (!empty) {
            QPainter e(&expected);
            e.drawPixmap(0, 0, form.Image);
        }
        QCOMPARE(image.copy(3, 1, 15, 15), expected);
        QVERIFY(form.Image.size() == QSize(15, 15));
    }

    void historyMenusOfTheMainWindow_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("list");
        QTest::newRow("back") << "pmIEBack"
                              << "biIEHistoryBack";
        QTest::newRow("forward") << "pmIEForward"
                                 << "biIEHistoryForward";
    }

    void historyMenusOfTheMainWindow()
    {
        QFETCH(QString, menu);
        QFETCH(QString, list);
        RegisterFeaturePages();
        RegisterExamplePages();
        TdmMain dm;
        TfrmMain form(nullptr);
        auto *popup = form.findChild<TksBarPopupMenu *>(menu);
        QVERIFY(popup);
        QCOMPARE(popup->BarManager(), form.ksBarManager);
        QCOMPARE(popup->ItemLinks()->Count(), 1);
        QCOMPARE(popup->ItemLinks()->Items(0)->Item(), form.FindItem(list));
    }

    void kestruneOnTheWebOpensTheHomePage()
    {
        RegisterFeaturePages();
        RegisterExamplePages();
        TScriptedBrowser *browser = nullptr;
        TfrmIE::SetBrowserFactory(
            [&browser](QWidget *Parent) { return browser = new TScriptedBrowser(Parent); });
        const auto restore = qScopeGuard([] { TfrmIE::SetBrowserFactory({}); });
        TdmMain dm;
        TfrmMain form(nullptr);
        form.SelectFrame(IDWelcome);
        OperationManager()->Execute(koKestrune);
        QCOMPARE(FrameManager()->ActiveInfo()->FrameID, int(IDInternetExplorer));
        QVERIFY(browser);
        QCOMPARE(browser->Pending, QStringList {TfrmIE::HomeAddress()});
    }
};

QTEST_MAIN(tst_TfrmIE)
#include "tst_TfrmIE.moc"
