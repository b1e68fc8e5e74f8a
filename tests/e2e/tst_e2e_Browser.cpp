// A user browses on the browser page, on the real window system: types an address into the
// address combo and presses Enter, follows a link button and goes back; searches, walks the
// Favorites and Go To menus and the Back list; stops a load that never ends, refreshes, meets
// an address nobody answers and an empty one; chooses from the address combo's list.

#include "bars/model/ksBar.h"
#include "bars/model/ksBarItems.h"
#include "bars/model/ksBarLinks.h"
#include "bars/model/ksBarPopupMenu.h"
#include "bars/presentation/ksBarDropDownList.h"
#include "bars/presentation/ksBarItemControls.h"
#include "examples/IEExample.h"
#include "shell/FrameIDs.h"
#include "shell/ksFrames.h"
#include "tests/browser/LocalHttpServer.h"
#include "tests/e2e/Demo.h"

#include <QTcpServer>
#include <QtTest>

namespace {

// Where a bar shows the item, in global coordinates; an empty rectangle when it does not.
QRect ItemOnBar(TfrmMain *Form, const QString &Bar, const QString &Item)
{
    TksBar *bar = Form->ksBarManager->BarByName(Bar);
    auto *control = bar ? dynamic_cast<QWidget *>(bar->Control()) : nullptr;
    if (!control || !control->isVisible())
        return {};
    for (TksBarItemLink *link : bar->ItemLinks()->ShownLinks())
        if (link->Item() && link->Item()->objectName() == Item)
            return QRect(control->mapToGlobal(link->ItemRect.topLeft()), link->ItemRect.size());
    return {};
}

// The pixels of text colour inside a bar item's border, as the bar paints it.
int TextPixels(TfrmMain *Form, const QString &Bar, const QRect &Global)
{
    auto *control = dynamic_cast<QWidget *>(Form->ksBarManager->BarByName(Bar)->Control());
    const QRect inside(control->mapFromGlobal(Global.topLeft()), Global.size());
    const QImage shot = control->grab(inside.adjusted(3, 3, -3, -3)).toImage();
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            dark += shot.pixelColor(x, y).lightness() < 100 ? 1 : 0;
    return dark;
}

// Where an open menu shows the item, in global coordinates; an empty rectangle when it does not.
QRect ItemInMenu(TfrmMain *Form, const QString &Menu, const QString &Item)
{
    auto *sub = qobject_cast<TCustomksBarSubItem *>(Form->FindItem(Menu));
    auto *control = sub ? dynamic_cast<QWidget *>(sub->ItemLinks()->BarControl()) : nullptr;
    if (!control || !control->isVisible())
        return {};
    for (TksBarItemLink *link : sub->ItemLinks()->ShownLinks())
        if (link->Item() && link->Item()->objectName() == Item)
            return QRect(control->mapToGlobal(link->ItemRect.topLeft()), link->ItemRect.size());
    return {};
}

bool MenuOpen(TfrmMain *Form, const QString &Menu)
{
    auto *sub = qobject_cast<TCustomksBarSubItem *>(Form->FindItem(Menu));
    auto *control = sub ? dynamic_cast<QWidget *>(sub->ItemLinks()->BarControl()) : nullptr;
    return control && control->isVisible();
}

// The browser page of a demo shown on the real display, with the local server's pages.
struct TBrowserDemo
{
    TBrowserDemo()
    {
        Ready = Server.Start() && Demo.IsReady();
        if (!Ready)
            return;
        Demo.Form()->SelectFrame(IDInternetExplorer);
        Page = qobject_cast<TfrmIE *>(FrameManager()->ActiveFrame());
        Address = qobject_cast<TksBarCombo *>(Demo.Form()->FindItem("biIEAddress"));
        Status = Demo.Form()->FindItem("biIEStatus");
        Ready = Page && Address && Status;
    }
    TfrmMain *Form() const { return Demo.Form(); }
    bool Idle() const { return !Page->Browser()->Busy() && Page->Browser()->ReadyState() == wrsComplete; }
    QString Current() const { return Page->History().value(Page->HistoryIndex()); }

    TLocalHttpServer Server;
    e2e::TDemo Demo;
    TfrmIE *Page = nullptr;
    TksBarCombo *Address = nullptr;
    TksBarItem *Status = nullptr;
    bool Ready = false;
};

// Types Text into the address combo and presses Enter.
void TypeAddress(TfrmMain *Form, const QString &Text)
{
    QRect combo;
    QTRY_VERIFY((combo = ItemOnBar(Form, "Address", "biIEAddress")).isValid());
    e2e::Click(combo.center());
    e2e::Key(Qt::Key_A, Qt::ControlModifier);
    if (Text.isEmpty())
        e2e::Key(Qt::Key_Delete);
    else
        e2e::Type(Text);
    e2e::Key(Qt::Key_Return);
}

// Opens Menu from the main menu bar, and the menus of Path from it in turn, with the pointer;
// clicks Item in the last one.
void ClickInMenu(TfrmMain *Form, const QStringList &Path, const QString &Item)
{
    QRect at;
    QTRY_VERIFY((at = ItemOnBar(Form, "MainMenu", Path.first())).isValid());
    e2e::Click(at.center());
    QString menu = Path.first();
    for (qsizetype i = 1; i <= Path.size(); ++i) {
        const QString next = i < Path.size() ? Path.at(i) : Item;
        QRect entry;
        QTRY_VERIFY((entry = ItemInMenu(Form, menu, next)).isValid());
        // Straight into the menu first (down from the menu bar, across from a menu's entry), so
        // that the way crosses no other entry that opens a menu.
        e2e::Glide(i == 1 ? QPoint(at.center().x(), entry.center().y())
                          : QPoint(entry.center().x(), at.center().y()),
            3);
        e2e::Glide(entry.center());
        e2e::Click(entry.center());
        at = entry;
        menu = next;
    }
}

} // namespace

class tst_e2e_Browser : public QObject
{
    Q_OBJECT

private slots:
    void typeAnAddressAndFollowALink()
    {
        TLocalHttpServer server;
        QVERIFY(server.Start());
        server.AddPage("/a.html", "Page A");
        e2e::TDemo demo;
        QVERIFY(demo.IsReady());
        demo.Form()->SelectFrame(IDInternetExplorer);
        auto *page = qobject_cast<TfrmIE *>(FrameManager()->ActiveFrame());
        QVERIFY(page);
        auto *address = qobject_cast<TksBarCombo *>(demo.Form()->FindItem("biIEAddress"));
        QVERIFY(address);

        // Type into the address combo and press Enter: the page loads, and the address goes to
        // the top of the combo's list.
        QRect combo;
        QTRY_VERIFY((combo = ItemOnBar(demo.Form(), "Address", "biIEAddress")).isValid());
        e2e::Click(combo.center());
        e2e::Key(Qt::Key_A, Qt::ControlModifier);
        const QString typed = server.Url("/a.html").mid(QStringLiteral("http://").size());
        e2e::Type(typed);
        e2e::Key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(page->Caption(), QString(" Page A"), 20000);
        QCOMPARE(page->History(), QStringList {server.Url("/a.html")});
        QCOMPARE(address->Items().value(0), server.Url("/a.html"));
        QCOMPARE(address->Text(), server.Url("/a.html"));
        // The status bar says the page is done, in letters one can read.
        TksBarItem *status = demo.Form()->FindItem("biIEStatus");
        QTRY_COMPARE(status->Caption(), QString("Done"));
        QRect panel;
        QTRY_VERIFY((panel = ItemOnBar(demo.Form(), "StatusBar", "biIEStatus")).isValid());
        QTRY_VERIFY(TextPixels(demo.Form(), "StatusBar", panel) > 20);

        // A link button leads to a shipped page.
        QRect products;
        QTRY_VERIFY((products = ItemOnBar(demo.Form(), "Links", "biIEProducts")).isValid());
        e2e::Click(products.center());
        QTRY_COMPARE_WITH_TIMEOUT(page->Caption(), QString(" Kestrune Components - Products"), 20000);
        QCOMPARE(page->History(), (QStringList {server.Url("/a.html"), TfrmIE::LinkAddress(koIEProducts)}));
        // Not typed: the combo shows the address without listing it.
        QCOMPARE(address->Text(), TfrmIE::LinkAddress(koIEProducts));
        QVERIFY(!address->Items().contains(TfrmIE::LinkAddress(koIEProducts)));

        // The Back button's arrow drops the history list; Esc closes it again.
        auto *backList = demo.Form()->findChild<TksBarPopupMenu *>(QStringLiteral("pmIEBack"));
        QVERIFY(backList);
        QRect arrow;
        QTRY_VERIFY((arrow = ItemOnBar(demo.Form(), "Internet", "biIEBack")).isValid());
        e2e::Click(QPoint(arrow.right() - 4, arrow.center().y()));
        QTRY_VERIFY(backList->IsOpen());
        e2e::Key(Qt::Key_Escape);
        QTRY_VERIFY(!backList->IsOpen());

        // Back, on the button's face (its right part drops the history list): the first page
        // again, the history kept, and only Forward left to press.
        TksBarItem *back = demo.Form()->FindItem("biIEBack");
        TksBarItem *forward = demo.Form()->FindItem("biIEForward");
        QVERIFY(back && forward);
        QTRY_VERIFY(back->Enabled());
        QVERIFY(!forward->Enabled());
        QRect backRect;
        QTRY_VERIFY((backRect = ItemOnBar(demo.Form(), "Internet", "biIEBack")).isValid());
        e2e::Click(QPoint(backRect.left() + 8, backRect.center().y()));
        QTRY_COMPARE_WITH_TIMEOUT(page->Caption(), QString(" Page A"), 20000);
        QCOMPARE(page->History(), (QStringList {server.Url("/a.html"), TfrmIE::LinkAddress(koIEProducts)}));
        QTRY_VERIFY(forward->Enabled());
        QVERIFY(!back->Enabled());
        QCOMPARE(address->Text(), server.Url("/a.html"));
    }

    // Search, the Favorites menu and View > Go To, with the pointer.
    void searchFavoritesAndGoTo()
    {
        TBrowserDemo f;
        QVERIFY(f.Ready);
        QRect search;
        QTRY_VERIFY((search = ItemOnBar(f.Form(), "Internet", "biIESearch")).isValid());
        e2e::Click(search.center());
        QTRY_COMPARE_WITH_TIMEOUT(f.Page->Caption(), QString(" Kestrune Components - Search"), 20000);
        QCOMPARE(f.Page->History(), QStringList {TfrmIE::SearchPageAddress()});

        // Each Favorites entry goes to its page; each is a new entry of the history.
        QStringList history {TfrmIE::SearchPageAddress()};
        const QList<QPair<int, QString>> favorites {
            {koIEProducts, "biIEProducts"}, {koIEDownloads, "biIEDownloads"}, {koIEForum, "biIEForum"}};
        for (const auto &[link, item] : favorites) {
            ClickInMenu(f.Form(), {"biIEFavorites"}, item);
            history.append(TfrmIE::LinkAddress(link));
            QTRY_COMPARE_WITH_TIMEOUT(f.Page->History(), history, 20000);
            QTRY_VERIFY_WITH_TIMEOUT(f.Idle(), 20000);
            QTRY_VERIFY(!MenuOpen(f.Form(), "biIEFavorites"));
        }
        QCOMPARE(f.Page->HistoryIndex(), 3);

        // View > Go To > Back: one step back, the history kept.
        ClickInMenu(f.Form(), {"biView", "biIEGoTo"}, "biIEBack");
        QTRY_COMPARE_WITH_TIMEOUT(f.Page->HistoryIndex(), 2, 20000);
        QCOMPARE(f.Page->History(), history);
        QTRY_COMPARE_WITH_TIMEOUT(f.Page->Caption(), QString(" Kestrune Components - Downloads"), 20000);
        QTRY_VERIFY(f.Form()->FindItem("biIEForward")->Enabled());

        // Go To > Forward, then Go To > Home Page, which is new and goes to the end.
        ClickInMenu(f.Form(), {"biView", "biIEGoTo"}, "biIEForward");
        QTRY_COMPARE_WITH_TIMEOUT(f.Page->HistoryIndex(), 3, 20000);
        QTRY_VERIFY(!f.Form()->FindItem("biIEForward")->Enabled());
        QTRY_VERIFY_WITH_TIMEOUT(f.Idle(), 20000);
        ClickInMenu(f.Form(), {"biView", "biIEGoTo"}, "biIEHome");
        history.append(TfrmIE::HomeAddress());
        QTRY_COMPARE_WITH_TIMEOUT(f.Page->History(), history, 20000);
        QCOMPARE(f.Page->HistoryIndex(), 4);
        QTRY_VERIFY_WITH_TIMEOUT(f.Idle(), 20000);

        // The arrow of Go To's Back drops the back list, most recent first, beside the entry:
        // the press opens it, nothing else happens, and a click on the third entry goes there.
        ClickInMenu(f.Form(), {"biView"}, "biIEGoTo");
        QRect back;
        QTRY_VERIFY((back = ItemInMenu(f.Form(), "biIEGoTo", "biIEBack")).isValid());
        auto *backList = f.Form()->findChild<TksBarPopupMenu *>(QStringLiteral("pmIEBack"));
        auto *entries = qobject_cast<TksBarListItem *>(f.Form()->FindItem("biIEHistoryBack"));
        QVERIFY(backList && entries);
        QCOMPARE(entries->Items(), (QStringList {history[3], history[2], history[1], history[0]}));
        e2e::Glide(QPoint(back.right() - 3, back.center().y()));
        e2e::Click(QPoint(back.right() - 3, back.center().y()));
        QTRY_VERIFY(backList->IsOpen());
        QTest::qWait(300);
        QCOMPARE(f.Page->HistoryIndex(), 4);
        QVERIFY(backList->IsOpen());
        auto *listMenu = dynamic_cast<QWidget *>(backList->ItemLinks()->BarControl());
        QVERIFY(listMenu);
        QVERIFY(listMenu->geometry().left() >= back.right() - 2);
        TksBarItemLink *third = nullptr;
        for (TksBarItemLink *link : backList->ItemLinks()->ShownLinks())
            if (entries->GeneratedCount() > 2 && link->Item() == entries->Generated(2))
                third = link;
        QVERIFY(third);
        const QPoint thirdAt = e2e::Global(listMenu, third->ItemRect);
        e2e::Glide(QPoint(thirdAt.x(), back.center().y()), 3);
        e2e::Glide(thirdAt);
        e2e::Click(thirdAt);
        QTRY_COMPARE_WITH_TIMEOUT(f.Page->HistoryIndex(), 1, 20000);
        QCOMPARE(f.Page->History(), history);
        QTRY_VERIFY(!backList->IsOpen());
        QTRY_VERIFY(!MenuOpen(f.Form(), "biView"));
    }

    // Stop ends a load that never finishes, Refresh loads the page again, and an address on
    // which nothing listens ends with the engine's error page and a status that says so.
    void stopRefreshAndBadAddresses()
    {
        TBrowserDemo f;
        QVERIFY(f.Ready);
        f.Server.AddPage("/a.html", "Page A");
        f.Server.Add("/hang.html", "<html><head><title>Slow</title></head><body>Still coming", true);
        TksBarItem *progress = f.Form()->FindItem("biIEProgress");
        QVERIFY(progress);

        TypeAddress(f.Form(), f.Server.Url("/a.html"));
        QTRY_COMPARE_WITH_TIMEOUT(f.Page->Caption(), QString(" Page A"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(f.Idle(), 20000);
        QTRY_COMPARE(f.Status->Caption(), QString("Done"));
        QCOMPARE(f.Server.Requests.count("/a.html"), 1);

        // Refresh: the same page asked for again, no new history entry.
        QRect refresh;
        QTRY_VERIFY((refresh = ItemOnBar(f.Form(), "Internet", "biIERefresh")).isValid());
        e2e::Click(refresh.center());
        QTRY_COMPARE_WITH_TIMEOUT(f.Server.Requests.count("/a.html"), 2, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(f.Idle(), 20000);
        QCOMPARE(f.Page->History(), QStringList {f.Server.Url("/a.html")});
        QTRY_COMPARE(f.Status->Caption(), QString("Done"));

        // A page that never finishes: busy, the status says what opens; Stop ends it.
        TypeAddress(f.Form(), f.Server.Url("/hang.html"));
        QTRY_VERIFY_WITH_TIMEOUT(f.Server.Requests.contains("/hang.html"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(f.Page->Browser()->Busy(), 20000);
        QTest::qWait(300);
        QVERIFY(f.Page->Browser()->Busy());
        QVERIFY2(f.Status->Caption().startsWith("Opening page "), qPrintable(f.Status->Caption()));
        QCOMPARE(f.Page->History().size(), 2);
        QRect stop;
        QTRY_VERIFY((stop = ItemOnBar(f.Form(), "Internet", "biIEStop")).isValid());
        e2e::Click(stop.center());
        QTRY_VERIFY_WITH_TIMEOUT(f.Idle(), 20000);
        QTRY_VERIFY2(f.Status->Caption().startsWith("Stopped loading "), qPrintable(f.Status->Caption()));
        QTRY_COMPARE(progress->property("Position").toInt(), 0);
        QVERIFY(f.Form()->FindItem("biIEBack")->Enabled());
        QVERIFY(!f.Form()->FindItem("biIEForward")->Enabled());

        // An empty address: nothing loads, the history stays, the status says why.
        TypeAddress(f.Form(), QString());
        QTRY_VERIFY2(f.Status->Caption().contains("not an address"),
            qPrintable(f.Status->Caption() + " | " + f.Address->Text() + " | " + f.Page->RequestedAddress()));
        QTest::qWait(300);
        QCOMPARE(f.Page->History().size(), 2);
        QCOMPARE(f.Page->RequestedAddress(), QString());
        QVERIFY(f.Idle());
        // That Enter started nothing, so the next address, not typed, is not listed.
        QRect products;
        QTRY_VERIFY((products = ItemOnBar(f.Form(), "Links", "biIEProducts")).isValid());
        e2e::Click(products.center());
        QTRY_COMPARE_WITH_TIMEOUT(f.Page->History().size(), 3, 20000);
        QVERIFY(!f.Address->Items().contains(TfrmIE::LinkAddress(koIEProducts)));
        QTRY_VERIFY_WITH_TIMEOUT(f.Idle(), 20000);

        // Nothing listens on the port: the engine's error page, a status that says why, and a
        // history entry like any other.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const QString unreachable = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
        closed.close();
        TypeAddress(f.Form(), unreachable);
        QTRY_COMPARE_WITH_TIMEOUT(f.Page->History().value(3), unreachable, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(f.Idle(), 20000);
        QTRY_VERIFY2(f.Status->Caption().startsWith("Cannot open "), qPrintable(f.Status->Caption()));
        QCOMPARE(f.Address->Text(), unreachable);
        QCOMPARE(f.Address->Items().value(0), unreachable);
        QTRY_COMPARE(progress->property("Position").toInt(), 0);
        // Stop and Refresh on the error page do no harm.
        e2e::Click(stop.center());
        e2e::Click(refresh.center());
        QTRY_VERIFY_WITH_TIMEOUT(f.Idle(), 20000);
        QCOMPARE(f.Page->History().size(), 4);
    }

    // The address combo's list: the main window draws its rows; choosing one goes there without
    // listing it again, and a typed address goes to the top.
    void addressList()
    {
        TBrowserDemo f;
        QVERIFY(f.Ready);
        f.Server.AddPage("/a.html", "Page A");
        f.Server.AddPage("/b.html", "Page B");
        TypeAddress(f.Form(), f.Server.Url("/a.html"));
        QTRY_COMPARE_WITH_TIMEOUT(f.Page->Caption(), QString(" Page A"), 20000);
        TypeAddress(f.Form(), f.Server.Url("/b.html"));
        QTRY_COMPARE_WITH_TIMEOUT(f.Page->Caption(), QString(" Page B"), 20000);
        const QStringList items = f.Address->Items();
        QCOMPARE(items.mid(0, 2), (QStringList {f.Server.Url("/b.html"), f.Server.Url("/a.html")}));

        auto *bar = dynamic_cast<QWidget *>(f.Form()->ksBarManager->BarByName("Address")->Control());
        TCustomksBarComboControl *control = nullptr;
        for (TksBarItemLink *link : f.Form()->ksBarManager->BarByName("Address")->ItemLinks()->ShownLinks())
            if (link->Item() == f.Address)
                control = dynamic_cast<TCustomksBarComboControl *>(link->Control());
        QVERIFY(bar && control);
        e2e::Click(e2e::Global(bar, control->DropButtonRect()));
        TksBarDropDownListBox *list = f.Address->ListBox();
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(list->Count(), items.size());
        QCOMPARE(list->EntryRect(0).height(), 16);

        e2e::Glide(e2e::Global(list, list->EntryRect(1)));
        QTRY_COMPARE(list->ItemIndex(), 1);
        e2e::Click(e2e::Global(list, list->EntryRect(1)));
        QTRY_VERIFY(!list->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(f.Page->Caption(), QString(" Page A"), 20000);
        QCOMPARE(f.Address->Items(), items);
        QCOMPARE(f.Page->History().size(), 3);
    }
};

CORVANE_E2E_MAIN(tst_e2e_Browser)
#include "tst_e2e_Browser.moc"
