// The database page as a user works it: open it from the side bar, move with the navigator
// bar, edit a cell and leave the row, group by dragging a column header to the group panel,
// and filter by typing a payment type into the filter bar.

#include "baritems/ksBarImageCombo.h"
#include "baritems/ksBarLookupCombo.h"
#include "bars/model/ksBar.h"
#include "bars/model/ksBarItems.h"
#include "bars/model/ksBarLinks.h"
#include "bars/presentation/ksBarDropDownList.h"
#include "bars/presentation/ksBarItemControls.h"
#include "examples/DBExample.h"
#include "grid/ksDBGrid.h"
#include "memdata/MemData.h"
#include "shell/FrameIDs.h"
#include "shell/ksFrames.h"
#include "sidebar/SideBar.h"
#include "sidebar/SideBarLayout.h"
#include "tests/e2e/Demo.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

namespace {

// The shown link of a named item on a named bar: its bar control and its rectangle there.
std::pair<QWidget *, QRect> BarLink(TfrmMain *Form, const QString &Bar, const QString &Item)
{
    TksBar *bar = Form->ksBarManager->BarByName(Bar);
    if (!bar || !bar->Control())
        return {};
    auto *control = dynamic_cast<QWidget *>(bar->Control());
    for (TksBarItemLink *link : bar->ItemLinks()->ShownLinks())
        if (link->Item() && link->Item()->Name() == Item)
            return {control, link->ItemRect};
    return {};
}

// Opens the page through its side bar item, as a user does.
bool OpenPage(TfrmMain *Form, int FrameID)
{
    TksSideBar *sideBar = Form->SideBar;
    for (int g = 0; g < sideBar->Groups()->Count(); ++g) {
        auto *group = static_cast<TksSideGroup *>(sideBar->Groups()->Items(g));
        for (int i = 0; i < group->Items()->Count(); ++i) {
            auto *item = static_cast<TksSideBarItem *>(group->Items()->Items(i));
            if (item->Tag() != FrameID)
                continue;
            if (sideBar->ActiveGroupIndex() != g) {
                e2e::Click(e2e::Global(sideBar, sideBar->Layout().Headers[g].ToQRect()));
                if (!QTest::qWaitFor([&] {
                        return sideBar->ActiveGroupIndex() == g && !sideBar->GroupAnimationRunning();
                    }))
                    return false;
            }
            sideBar->MakeVisible(item);
            e2e::Click(e2e::Global(sideBar, sideBar->Layout().Item(i)->Image.ToQRect()));
            return QTest::qWaitFor([&] {
                TksFrameInfo *info = FrameManager()->ActiveInfo();
                return info && info->FrameID == FrameID;
            });
        }
    }
    return false;
}

} // namespace

class tst_e2e_Database : public QObject
{
    Q_OBJECT

private slots:
    void navigateEditGroupAndFilter()
    {
        e2e::TDemo demo;
        QVERIFY(demo.IsReady());
        QVERIFY(OpenPage(demo.Form(), IDDBExample));
        auto *page = qobject_cast<TfrmDB *>(FrameManager()->ActiveFrame());
        QVERIFY(page);
        TksDBGrid *grid = page->DBGrid;
        TksMemData *data = page->MemData;
        QTRY_VERIFY(grid->isVisible() && grid->RowCount() > 100);
        const int all = data->RecordCount();

        // The navigator bar: Next, then Last.
        auto [nav, next] = BarLink(demo.Form(), "DBNavigator", "biNext");
        QVERIFY2(nav && !next.isEmpty(), "the navigator bar shows no Next button");
        grid->FocusFirstRow();
        e2e::Click(e2e::Global(nav, next));
        QTRY_COMPARE(grid->FocusedRow(), 1);
        QCOMPARE(grid->RecordOfRow(1), data->RecNo() - 1);

        // Edit the focused row's last name in place, then leave the row: the record is posted.
        TksDBGridColumn *lastName = grid->Columns()->ColumnByName("LastName");
        e2e::Click(e2e::Global(grid, grid->CellRect(1, lastName)));
        QTRY_VERIFY(grid->IsEditing());
        e2e::Key(Qt::Key_A, Qt::ControlModifier);
        e2e::Type("Quillfeather");
        e2e::Key(Qt::Key_Down);
        QTRY_COMPARE(grid->FocusedRow(), 2);
        QTRY_COMPARE(data->State(), dsBrowse);
        QCOMPARE(grid->CellText(1, lastName), QStringLiteral("Quillfeather"));

        // Group by State: drag its header onto the group panel.
        TksDBGridColumn *state = grid->Columns()->ColumnByName("State");
        const QPoint from = e2e::Global(grid, grid->HeaderRect(state));
        const QPoint to = e2e::GlobalCenter(grid->GroupPanel());
        e2e::Drag(from, to);
        QTRY_COMPARE(grid->GroupColumnCount(), 1);
        QCOMPARE(state->GroupIndex(), 0);
        QVERIFY(grid->Row(0).Kind == rkGroup);

        // Filter by payment type: drop the image combo's list and pick "Visa" with the pointer.
        auto [filterBar, payment] = BarLink(demo.Form(), "Filter", "biFilterPaymentType");
        QVERIFY2(filterBar && !payment.isEmpty(), "the filter bar shows no payment type");
        auto *paymentCombo = qobject_cast<TksBarImageCombo *>(
            demo.Form()->ksBarManager->ItemByName(QStringLiteral("biFilterPaymentType")));
        QVERIFY(paymentCombo);
        TksBar *filter = demo.Form()->ksBarManager->BarByName("Filter");
        TksBarComboControl *paymentControl = nullptr;
        for (TksBarItemLink *link : filter->ItemLinks()->ShownLinks())
            if (link->Item() == paymentCombo)
                paymentControl = static_cast<TksBarComboControl *>(link->Control());
        QVERIFY(paymentControl);
        e2e::Click(e2e::Global(filterBar, paymentControl->DropButtonRect()));
        TksBarDropDownListBox *list = paymentCombo->ListBox();
        QTRY_VERIFY(list->isVisible());
        const int visa = paymentCombo->Items().indexOf(QStringLiteral("Visa"));
        QVERIFY(visa >= 0);
        e2e::Glide(e2e::Global(list, list->EntryRect(visa)));
        e2e::Click(e2e::Global(list, list->EntryRect(visa)));
        QTRY_COMPARE(paymentCombo->Text(), QStringLiteral("Visa"));
        QTRY_VERIFY(data->RecordCount() < all);
        for (data->First(); !data->Eof(); data->Next())
            QCOMPARE(data->FieldByName("PaymentType")->Text(), QStringLiteral("VISA"));

        // Clear Filter brings every record back.
        auto [bar, clear] = BarLink(demo.Form(), "Filter", "biFilterClear");
        QVERIFY(bar && !clear.isEmpty());
        e2e::Click(e2e::Global(bar, clear));
        QTRY_COMPARE(data->RecordCount(), all);
    }

    void filterByProduct()
    {
        e2e::TDemo demo;
        QVERIFY(demo.IsReady());
        QVERIFY(OpenPage(demo.Form(), IDDBExample));
        auto *page = qobject_cast<TfrmDB *>(FrameManager()->ActiveFrame());
        QVERIFY(page);
        TksMemData *data = page->MemData;
        QTRY_VERIFY(page->DBGrid->isVisible() && data->RecordCount() > 100);
        const int all = data->RecordCount();
        auto *products = qobject_cast<TksBarLookupCombo *>(
            demo.Form()->ksBarManager->ItemByName(QStringLiteral("biFilterProducts")));
        QVERIFY(products);
        TksBar *filter = demo.Form()->ksBarManager->BarByName("Filter");
        TksBarLookupComboControl *control = nullptr;
        for (TksBarItemLink *link : filter->ItemLinks()->ShownLinks())
            if (link->Item() == products)
                control = dynamic_cast<TksBarLookupComboControl *>(link->Control());
        QVERIFY2(control, "the filter bar shows no products combo");
        auto *barWidget = dynamic_cast<QWidget *>(filter->Control());

        // Type the start of a name: it completes; Enter takes the product and filters by it.
        e2e::Click(e2e::Global(barWidget, control->EditRect()));
        QTRY_VERIFY(control->IsEditing());
        e2e::Type("ember o");
        QTRY_COMPARE(control->Editor()->text(), QStringLiteral("Ember Oil Radiator"));
        e2e::Key(Qt::Key_Return);
        QTRY_COMPARE(products->Text(), QStringLiteral("Ember Oil Radiator"));
        const int key = products->KeyValue().toInt();
        QVERIFY(key > 0);
        QTRY_VERIFY(data->RecordCount() < all);
        QVERIFY(data->RecordCount() > 0);
        for (data->First(); !data->Eof(); data->Next())
            QCOMPARE(data->FieldByName("ProductID")->AsInteger(), key);

        // The list: drop it with its button and click the first row.
        e2e::Click(e2e::Global(barWidget, control->DropButtonRect()));
        TksBarPopupLookupControl *list = products->List();
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(list->RowCount(), 10);
        e2e::Click(e2e::Global(list->viewport(), list->RowRect(0)));
        QTRY_VERIFY(!list->isVisible());
        const int chosen = products->KeyValue().toInt();
        QTRY_VERIFY(data->RecordCount() > 0);
        for (data->First(); !data->Eof(); data->Next())
            QCOMPARE(data->FieldByName("ProductID")->AsInteger(), chosen);
    }
};

CORVANE_E2E_MAIN(tst_e2e_Database)
#include "tst_e2e_Database.moc"
