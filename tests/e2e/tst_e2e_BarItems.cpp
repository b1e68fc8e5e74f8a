// A user opens "Corvane Items" from the side bar, picks an item kind on the catalogue bar,
// changes a property of the sample in the inspector and sees the sample change; then opens the
// custom combo's number grid and double-clicks a number.

#include "baritems/ksBarCalendar.h"
#include "baritems/ksBarDateItems.h"
#include "bars/model/ksBar.h"
#include "bars/model/ksBarItems.h"
#include "bars/model/ksBarLinks.h"
#include "bars/presentation/ksBarItemControls.h"
#include "inspector/ksOI.h"
#include "pages/BarItems.h"
#include "shell/FrameIDs.h"
#include "shell/ksFrames.h"
#include "sidebar/SideBar.h"
#include "sidebar/SideBarLayout.h"
#include "tests/e2e/Demo.h"

#include <QtTest>

namespace {

// Where a link of a bar is on the screen.
QPoint LinkCenter(TksBarItemLink *Link)
{
    // A link with no widget control gives a null QPoint. Global with a rectangle gives its centre.
    auto *control = dynamic_cast<QWidget *>(Link->BarControl());
    return control ? e2e::Global(control, Link->ItemRect) : QPoint();
}

// Finds the side bar item whose Tag is IDBarItems, in any group, and opens its page with the real
// pointer. Returns nullptr if no item has the tag, if the group never finishes opening, or if the
// item has no layout.
TfrmBarItems *OpenPage(TfrmMain *Form)
{
    TksSideBar *sideBar = Form->SideBar;
    for (int g = 0; g < sideBar->Groups()->Count(); ++g) {
        auto *group = static_cast<TksSideGroup *>(sideBar->Groups()->Items(g));
        for (int i = 0; i < group->Items()->Count(); ++i) {
            auto *item = static_cast<TksSideBarItem *>(group->Items()->Items(i));
            if (item->Tag() != IDBarItems)
                continue;
            // The item's group must be the active one first. Clicking its header is followed by a
            // wait for the animation to end, because the item rectangles read below move while it
            // runs.
            if (sideBar->ActiveGroupIndex() != g) {
                e2e::Click(e2e::Global(sideBar, sideBar->Layout().Headers[g].ToQRect()));
                if (!QTest::qWaitFor([&] {
                        return sideBar->ActiveGroupIndex() == g && !sideBar->GroupAnimationRunning();
                    }))
                    return nullptr;
            }
            // The item is scrolled into view before its layout rectangle is read, so the click
            // lands on it.
            sideBar->MakeVisible(item);
            const TSideBarItemLayout *laid = sideBar->Layout().Item(i);
            if (!laid)
                return nullptr;
            e2e::Click(e2e::Global(sideBar, laid->Image.ToQRect()));
            // Waits for the page to become the active frame. The result is read again afterwards
            // and is nullptr if the wait timed out.
            QTest::qWaitFor([] { return qobject_cast<TfrmBarItems *>(FrameManager()->ActiveFrame()); });
            return qobject_cast<TfrmBarItems *>(FrameManager()->ActiveFrame());
        }
    }
    return nullptr;
}

} // namespace

class tst_e2e_BarItems : public QObject
{
    Q_OBJECT

private slots:
    void pickAKindAndChangeItsSample()
    {
        e2e::TDemo demo;
        QVERIFY(demo.IsReady());
        TfrmBarItems *page = OpenPage(demo.Form());
        QVERIFY2(page, "the side bar did not open \"Corvane Items\"");
        QTRY_VERIFY(page->CatalogueBar()->Control() && page->SampleBar()->Control());

        // Pick the edit field by its catalogue button.
        const int edit = page->EntryIndexOf(QStringLiteral("TksBarEdit"));
        // edit indexes both the catalogue's links and the page's entries: the test looks up the
        // link with it and expects SelectedEntry to equal it after the click.
        TksBarItemLink *button = page->CatalogueBar()->ItemLinks()->Items(edit);
        e2e::Click(LinkCenter(button));
        QTRY_COMPARE(page->SelectedEntry(), edit);
        auto *sample = qobject_cast<TksBarEdit *>(page->Entry(edit).SampleItem.data());
        QCOMPARE(page->Inspector()->InspectedComponent(), sample);
        QTRY_VERIFY(page->SampleBar()->ItemLinks()->Count() == 1
            && page->SampleBar()->ItemLinks()->Items(0)->Control());
        TksBarItemLink *shown = page->SampleBar()->ItemLinks()->Items(0);
        const int before = shown->ItemRect.width();

        // Type a new width into the inspector; the sample on its bar widens.
        TksObjectInspector *oi = page->Inspector();
        TksInspectorRow *width = oi->RowOfProperty(QStringLiteral("Width"));
        QVERIFY(width);
        oi->MakeNodeVisible(width->Node());
        e2e::Click(e2e::Global(oi->viewport(), oi->NodeRects(width->Node()).Value));
        QTRY_COMPARE(oi->EditedNode(), width->Node());
        // Ctrl+A selects the current value, so the typed digits replace it instead of being added
        // to it.
        e2e::Key(Qt::Key_A, Qt::ControlModifier);
        e2e::Type(QStringLiteral("300"));
        e2e::Key(Qt::Key_Return);
        QTRY_COMPARE(sample->Width(), 300);
        QTRY_VERIFY(shown->ItemRect.width() > before);

        // The custom combo's grid: open it by its button and double-click 24.
        const int custom = page->EntryIndexOf(QStringLiteral("TCustomksBarCombo"));
        // Picking another kind replaces the single link on the sample bar, which is why the sample
        // link is looked up again below.
        e2e::Click(LinkCenter(page->CatalogueBar()->ItemLinks()->Items(custom)));
        QTRY_COMPARE(page->SelectedEntry(), custom);
        QTRY_VERIFY(page->SampleBar()->ItemLinks()->Items(0)->Control());
        TksBarItemLink *comboLink = page->SampleBar()->ItemLinks()->Items(0);
        auto *control = dynamic_cast<TCustomksBarComboControl *>(comboLink->Control());
        QVERIFY(control);
        auto *bar = dynamic_cast<QWidget *>(comboLink->BarControl());
        const QRect drop = control->DropButtonRect();
        e2e::Click(e2e::Global(bar, drop));
        QTRY_VERIFY(page->Grid()->isVisible());
        // The test expects the cell at CellRect(5, 3) to hold 24. The double-click both chooses
        // the value and closes the grid.
        e2e::DoubleClick(e2e::Global(page->Grid(), NumberGrid::CellRect(5, 3)));
        auto *combo = qobject_cast<TCustomksBarCombo *>(comboLink->Item());
        QTRY_COMPARE(combo->Text(), QStringLiteral("24"));
        QTRY_VERIFY(!page->Grid()->isVisible());
    }

    void chooseADateFromTheCalendar()
    {
        e2e::TDemo demo;
        QVERIFY(demo.IsReady());
        TfrmBarItems *page = OpenPage(demo.Form());
        QVERIFY(page);
        QTRY_VERIFY(page->CatalogueBar()->Control());
        const int index = page->EntryIndexOf(QStringLiteral("TksBarDateCombo"));
        e2e::Click(LinkCenter(page->CatalogueBar()->ItemLinks()->Items(index)));
        QTRY_COMPARE(page->SelectedEntry(), index);
        QTRY_VERIFY(page->SampleBar()->ItemLinks()->Items(0)->Control());
        TksBarItemLink *link = page->SampleBar()->ItemLinks()->Items(0);
        auto *date = qobject_cast<TksBarDateCombo *>(link->Item());
        auto *control = dynamic_cast<TCustomksBarComboControl *>(link->Control());
        QVERIFY(date && control);

        // Drop the calendar down by the combo's button: it opens on today's month.
        e2e::Click(e2e::Global(dynamic_cast<QWidget *>(link->BarControl()), control->DropButtonRect()));
        TksBarDateNavigator *calendar = date->Calendar();
        QTRY_VERIFY(calendar->isVisible());
        const QDate today = calendar->Today();
        QVERIFY(calendar->CellOf(today) >= 0);

        // One click on the next-month arrow, then a click on the 15th of that month.
        const QDate next = today.addMonths(1);
        // Day 15 exists in every month, so the date is valid whatever today is.
        const QDate chosen(next.year(), next.month(), 15);
        e2e::Click(e2e::Global(calendar, calendar->Layout().NextArrow));
        // CellOf is negative for a date the calendar does not show. The wait lasts until the arrow
        // click has moved the grid to the next month.
        QTRY_VERIFY(calendar->CellOf(chosen) >= 0 && calendar->CellDate(calendar->CellOf(chosen)) == chosen);
        e2e::Click(e2e::Global(calendar, calendar->Layout().CellRect(calendar->CellOf(chosen))));
        QTRY_COMPARE(date->DateValue(), chosen);
        QTRY_VERIFY(!calendar->isVisible());
        QCOMPARE(date->Text(), ksBarDate::DateToText(chosen));
    }
};

CORVANE_E2E_MAIN(tst_e2e_BarItems)
#include "tst_e2e_BarItems.moc"
