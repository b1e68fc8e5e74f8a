// A user works the feature pages with the pointer and the keyboard on the real window system:
// the bar options page switches its bars and the manager, the side bar page edits its side
// bar's groups and items.

#include "bars/model/ksBar.h"
#include "bars/model/ksBarItems.h"
#include "editors/ksEdLib.h"
#include "pages/BarProperties.h"
#include "pages/SideBar.h"
#include "shell/FrameIDs.h"
#include "shell/ksFrames.h"
#include "sidebar/SideBar.h"
#include "sidebar/SideBarLayout.h"
#include "tests/e2e/Demo.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

template<class T> T *ShowPage(TfrmMain *Form, int FrameID)
{
    Form->SelectFrame(FrameID);
    e2e::Settle();
    return qobject_cast<T *>(FrameManager()->ActiveFrame());
}

// A check edit's box, where a user clicks it.
QPoint BoxOf(const QWidget *Box)
{
    return e2e::Global(Box, QPoint(8, Box->height() / 2));
}

} // namespace

class tst_e2e_Pages : public QObject
{
    Q_OBJECT

private slots:
    void optionsPageCheckBoxesSwitchTheBarsLive()
    {
        e2e::TDemo demo;
        QVERIFY(demo.IsReady());
        auto *page = ShowPage<TfrmBarOptions>(demo.Form(), IDBarOptions);
        QVERIFY(page && page->isVisible());
        TksBarManager *manager = demo.Form()->ksBarManager;
        TksBar *bar1 = manager->BarByName("Sample Bar1");
        QVERIFY(bar1);
        QCOMPARE(page->SelectedBar(), bar1);
        auto *control = dynamic_cast<QWidget *>(bar1->Control());
        QVERIFY(control && control->isVisible());

        // "MultiLine" on the first sample bar: the bar takes it, the box shows it.
        QVERIFY(!bar1->MultiLine());
        e2e::Click(BoxOf(page->chbxMultiLineBar));
        QTRY_VERIFY(bar1->MultiLine());
        QVERIFY(page->chbxMultiLineBar->Checked());

        // "Sunken Border" on the manager: the docks draw their frame and grow by it.
        const bool sunken = manager->SunkenBorder();
        const int before = page->bdcSample->height();
        e2e::Click(BoxOf(page->chbxSunkenBorder));
        QTRY_COMPARE(manager->SunkenBorder(), !sunken);
        QTRY_COMPARE(page->bdcSample->height(), before + (sunken ? -2 : 2));

        // The look picked in View > Style moves the page's "Bar Style:" and restyles its boxes.
        auto *styles = qobject_cast<TksBarListItem *>(demo.Form()->FindItem("biStyleList"));
        QVERIFY(styles);
        styles->SetItemIndex(0);
        styles->Click();
        QTRY_COMPARE(page->cbBarManBarStyle->ItemIndex(), 0);
        QCOMPARE(int(page->StyleController->ButtonStyle()), int(bts3D));
    }

    void sideBarPageAddsRenamesAndFillsGroups()
    {
        e2e::TDemo demo;
        QVERIFY(demo.IsReady());
        auto *page = ShowPage<TfrmSideBar>(demo.Form(), IDSideBar);
        QVERIFY(page && page->isVisible());
        TksSideBar *bar = page->SideBar;
        bar->SetAnimateGroupSwitch(false);
        QCOMPARE(bar->Groups()->Count(), 3);

        // "Add a new group" adds one at the end; a click on its header opens it, and the page
        // says so.
        e2e::Click(e2e::GlobalCenter(page->Button1));
        QTRY_COMPARE(bar->Groups()->Count(), 4);
        TksSideGroup *added = bar->Groups()->Items(3);
        e2e::Settle();
        QVERIFY(bar->Layout().Headers.size() == 4);
        e2e::Click(e2e::Global(bar, bar->Layout().Headers[3].ToQRect()));
        QTRY_COMPARE(bar->ActiveGroup(), added);
        QCOMPARE(page->Edit2->text(), QStringLiteral("New Group"));

        // "Rename Group" edits its caption in place.
        e2e::Click(e2e::GlobalCenter(page->Button2));
        QTRY_VERIFY(bar->IsEditing());
        e2e::Key(Qt::Key_A, Qt::ControlModifier);
        e2e::Type("Metals");
        e2e::Key(Qt::Key_Return);
        QTRY_VERIFY(!bar->IsEditing());
        QCOMPARE(added->Caption(), QStringLiteral("Metals"));
        QCOMPARE(page->Edit2->text(), QStringLiteral("Metals"));

        // A template dragged from the tree becomes an item of the open group.
        QTreeWidget *tree = page->TreeView;
        tree->expandAll();
        QTreeWidgetItem *node = tree->topLevelItem(1)->child(1);
        QCOMPARE(node->text(0), QStringLiteral("Finance"));
        e2e::Settle();
        const QPoint from = e2e::Global(tree->viewport(), tree->visualItemRect(node));
        const QPoint to = e2e::Global(bar, QPoint(bar->width() / 2, bar->Layout().B - 10));
        e2e::Drag(from, to);
        QTRY_COMPARE(added->Items()->Count(), 1);
        QCOMPARE(added->Items()->Items(0)->Caption(), QStringLiteral("Finance"));

        // A click on it reports it.
        e2e::Settle();
        const TSideBarItemLayout *item = bar->Layout().Item(0);
        QVERIFY(item);
        e2e::Click(e2e::Global(bar, item->Image.ToQRect()));
        QTRY_COMPARE(page->Edit1->text(), QStringLiteral("Finance"));

        // "Delete Group" takes it away again and opens another.
        e2e::Click(e2e::GlobalCenter(page->Button3));
        QTRY_COMPARE(bar->Groups()->Count(), 3);
        QVERIFY(bar->ActiveGroup());
        QCOMPARE(page->Edit2->text(), bar->ActiveGroup()->Caption());
    }
};

CORVANE_E2E_MAIN(tst_e2e_Pages)
#include "tst_e2e_Pages.moc"
