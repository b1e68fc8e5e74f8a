// A user browses on the browser page: types an address into the address combo and presses
// Enter, follows a link button and goes back, on the real window system.

#include "bars/ksBar.h"
#include "bars/ksBarItems.h"
#include "bars/ksBarLinks.h"
#include "bars/ksBarPopupMenu.h"
#include "examples/IEExample.h"
#include "shell/FrameIDs.h"
#include "shell/ksFrames.h"
#include "tests/browser/LocalHttpServer.h"
#include "tests/e2e/Demo.h"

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
};

CORVANE_E2E_MAIN(tst_e2e_Browser)
#include "tst_e2e_Browser.moc"
