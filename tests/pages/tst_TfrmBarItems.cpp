/*
 * Exercises the bar items demo page inside a whole program built as main() builds it. The number
 * grid tests call NumberGrid's static mapping between values, cells, texts and pixels directly,
 * with no window. The other tests build a Demo, which deletes the current frame and style managers
 * before making the program. They then drive the page through its catalogue buttons, SelectEntry,
 * the combo's drop-down control and frame switches. Results are read back from the page, its bars,
 * its inspector and the shared bar manager. Each Demo is a local that owns its program, so it goes
 * away at the end of its test.
 */
#include "app/DemoStartup.h"
#include "bars/model/ksBar.h"
#include "bars/model/ksBarItems.h"
#include "bars/model/ksBarLinks.h"
#include "bars/presentation/ksBarItemControls.h"
#include "inspector/ksOI.h"
#include "pages/BarItems.h"
#include "platform/ImageList.h"
#include "shell/FrameIDs.h"
#include "shell/Main.h"
#include "shell/ksFrames.h"
#include "shell/ksgdStyleManager.h"

#include <QLabel>
#include <QtTest>
#include <memory>

namespace {

// The demo as main() builds it, showing the items page.
struct Demo
{
    Demo()
    {
        // Each test starts the program afresh, pages and looks included.
        delete AccessFrameManager(arCurrent);
        delete AccessgdStyleManager(arCurrent);
        program = std::make_unique<TDemoProgram>();
        form()->resize(1000, 700);
        form()->show();
        form()->SelectFrame(IDBarItems);
        // One pass of the event loop lets work queued by showing the form and switching frames run
        // before the active frame is read.
        QCoreApplication::processEvents();
        // qobject_cast leaves page null when the active frame is some other page, which the first
        // test checks with QVERIFY(d.page).
        page = qobject_cast<TfrmBarItems *>(FrameManager()->ActiveFrame());
    }
    TfrmMain *form() const { return program->MainForm(); }
    TksBarManager *manager() const { return form()->ksBarManager; }
    // Only meaningful after a combo kind has been selected, when the sample bar holds that one
    // item; the first link's control is cast to the combo control, giving null for a control of
    // any other type.
    TCustomksBarComboControl *comboControl() const
    {
        TksBarItemLink *link = page->SampleBar()->ItemLinks()->Items(0);
        return dynamic_cast<TCustomksBarComboControl *>(link->Control());
    }
    std::unique_ptr<TDemoProgram> program;
    TfrmBarItems *page = nullptr;
};

} // namespace

class tst_TfrmBarItems : public QObject
{
    Q_OBJECT

private slots:
    void numberGridCells_data();
    void numberGridCells();
    void numberGridGeometry();
    void catalogueListsEveryRegisteredKindInOrder();
    void choosingAButtonShowsItsSampleAndInspectsIt();
    void dropDownOpensAtTheComboValue_data();
    void dropDownOpensAtTheComboValue();
    void gridAcceptsOnBodyCellsOnly();
    void leavingThePageRestoresTheLargeImages();
    void inspectorBorderFollowsTheLook();
    void destroyingThePageTakesItsItemsAlong();
};

// A cell shows (row-1)*10 + (col-1), so 37 sits at column 8, row 4. Values outside 0..99 are
// clamped: 100 and 150 land on 99 at (10,10), and -5 lands on 0 at (1,1).
void tst_TfrmBarItems::numberGridCells_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("shown");
    QTest::newRow("zero") << 0 << 1 << 1 << 0;
    QTest::newRow("37") << 37 << 8 << 4 << 37;
    QTest::newRow("99") << 99 << 10 << 10 << 99;
    QTest::newRow("100 clamps") << 100 << 10 << 10 << 99;
    QTest::newRow("150 clamps") << 150 << 10 << 10 << 99;
    QTest::newRow("-5 clamps") << -5 << 1 << 1 << 0;
}

void tst_TfrmBarItems::numberGridCells()
{
    QFETCH(int, value);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(int, shown);
    // CellOf, ValueOf and CellText must agree on every row, and the text read back is the clamped
    // value, not the input.
    const TNumberGridCell cell = NumberGrid::CellOf(value);
    QCOMPARE(cell, (TNumberGridCell {col, row}));
    QCOMPARE(NumberGrid::ValueOf(cell), shown);
    QCOMPARE(NumberGrid::CellText(col, row), QString::number(shown));
}

void tst_TfrmBarItems::numberGridGeometry()
{
    // Eleven cells of 18 pixels, each with its grid line, inside a one-pixel frame.
    QCOMPARE(NumberGrid::WindowSize(), QSize(211, 211));
    // Column 0 and row 0 are headings: the corner is empty, column heading c shows c-1 and row
    // heading r shows (r-1)*10, so (4,0) reads 3 and (0,4) reads 30.
    QCOMPARE(NumberGrid::CellText(0, 0), QString());
    QCOMPARE(NumberGrid::CellText(4, 0), QStringLiteral("3"));
    QCOMPARE(NumberGrid::CellText(0, 4), QStringLiteral("30"));
    QVERIFY(NumberGrid::IsFixed(0, 5) && NumberGrid::IsFixed(5, 0) && !NumberGrid::IsFixed(1, 1));
    // Each cell takes 19 pixels, 18 plus its grid line, after the one-pixel frame, so cell 1
    // starts at 1 + 19 = 20.
    QCOMPARE(NumberGrid::CellRect(1, 1), QRect(20, 20, 18, 18));
    QCOMPARE(NumberGrid::CellAt(QPoint(20, 20)), (TNumberGridCell {1, 1}));
    // Point (191, 62) gives column (191-1)/19 = 10 and row (62-1)/19 = 3, the remainder being
    // dropped.
    QCOMPARE(NumberGrid::CellAt(QPoint(19 * 10 + 1, 19 * 3 + 5)), (TNumberGridCell {10, 3}));
    // Pixel 0 is the frame and pixel 210 = 1 + 11*19 is the far frame, so both map to (-1,-1),
    // meaning no cell.
    QCOMPARE(NumberGrid::CellAt(QPoint(0, 10)), (TNumberGridCell {-1, -1}));
    QCOMPARE(NumberGrid::CellAt(QPoint(210, 10)), (TNumberGridCell {-1, -1}));
}

void tst_TfrmBarItems::catalogueListsEveryRegisteredKindInOrder()
{
    Demo d;
    QVERIFY(d.page);
    QVERIFY(d.page->EntryCount() > 0);
    // The kinds of the bar library and the pickers are registered in every build of the demo.
    const QStringList always {QStringLiteral("TksBarButton"), QStringLiteral("TksBarEdit"),
        QStringLiteral("TCustomksBarCombo"), QStringLiteral("TksBarCombo"), QStringLiteral("TksBarSubItem"),
        QStringLiteral("TksBarListItem"), QStringLiteral("TksBarContainerItem"),
        QStringLiteral("TksBarColorCombo"), QStringLiteral("TksBarFontNameCombo"),
        QStringLiteral("TksBarDateCombo"), QStringLiteral("TksBarTreeViewCombo")};
    // Kinds need not be adjacent, only in this relative order: each index must exceed the one
    // before, starting from -1.
    int previous = -1;
    for (const QString &name : always) {
        const int index = d.page->EntryIndexOf(name);
        QVERIFY2(index > previous, qPrintable(name));
        previous = index;
    }
    TksBar *catalogue = d.page->CatalogueBar();
    QVERIFY(catalogue);
    QCOMPARE(catalogue->ItemLinks()->Count(), d.page->EntryCount());
    // Each entry holds a sample item of exactly its class, hinted with the class name and owned by
    // the program's bar manager, plus a non-null image; the catalogue item at the same position
    // carries the same hint.
    for (int i = 0; i < d.page->EntryCount(); ++i) {
        const TfrmBarItems::TEntry &entry = d.page->Entry(i);
        QVERIFY(entry.SampleItem);
        QCOMPARE(QString::fromLatin1(entry.SampleItem->metaObject()->className()), entry.ClassName);
        QCOMPARE(entry.SampleItem->Hint(), entry.ClassName);
        QCOMPARE(entry.SampleItem->BarManager(), d.manager());
        QVERIFY(!d.page->Images()->Pixmap(entry.ImageIndex).isNull());
        QCOMPARE(catalogue->ItemLinks()->Items(i)->Item()->Hint(), entry.ClassName);
    }
    // The sub item links the first five items of the program, a group starting at the fourth.
    const auto *sub = qobject_cast<TCustomksBarSubItem *>(
        d.page->Entry(d.page->EntryIndexOf(QStringLiteral("TksBarSubItem"))).SampleItem.data());
    // The sample sub item links the manager's items 0 to 4, and only the link at index 3 begins a
    // group.
    QCOMPARE(sub->ItemLinks()->Count(), 5);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(sub->ItemLinks()->Items(i)->Item(), d.manager()->Items(i));
        QCOMPARE(sub->ItemLinks()->Items(i)->BeginGroup(), i == 3);
    }
    // The first kind is chosen when the page opens.
    QCOMPARE(d.page->SelectedEntry(), 0);
    // The cast assumes catalogue items are buttons; Down() on the first one shows the choice made
    // when the page opened.
    QVERIFY(qobject_cast<TksBarButton *>(catalogue->ItemLinks()->Items(0)->Item())->Down());
}

void tst_TfrmBarItems::choosingAButtonShowsItsSampleAndInspectsIt()
{
    Demo d;
    TksBar *catalogue = d.page->CatalogueBar();
    const int date = d.page->EntryIndexOf(QStringLiteral("TksBarDateCombo"));
    auto *button = qobject_cast<TksBarButton *>(catalogue->ItemLinks()->Items(date)->Item());
    // As the button's control clicks it: a check button goes down, the others of its group up.
    button->DirectClick();
    QCOMPARE(d.page->SelectedEntry(), date);
    QVERIFY(button->Down());
    // Every other catalogue button must be up, which shows the buttons act as one group.
    for (int i = 0; i < catalogue->ItemLinks()->Count(); ++i)
        if (i != date)
            QVERIFY(!qobject_cast<TksBarButton *>(catalogue->ItemLinks()->Items(i)->Item())->Down());
    // The sample bar holds only the chosen kind's sample item, the same object the inspector
    // edits, and the labels show the class name, the caption and the entry's two descriptions.
    QCOMPARE(d.page->SampleBar()->ItemLinks()->Count(), 1);
    QCOMPARE(d.page->SampleBar()->ItemLinks()->Items(0)->Item(), d.page->Entry(date).SampleItem.data());
    QCOMPARE(d.page->Inspector()->InspectedComponent(), d.page->Entry(date).SampleItem.data());
    QCOMPARE(d.page->lbEditName->text(), QStringLiteral("TksBarDateCombo"));
    QCOMPARE(d.page->lblInspCaption->text(), QStringLiteral("TksBarDateCombo Properties"));
    QCOMPARE(d.page->lbEditDescription->text(), d.page->Entry(date).ShortDescription);
    QCOMPARE(d.page->lbHint->text(), d.page->Entry(date).LongDescription);
}

void tst_TfrmBarItems::dropDownOpensAtTheComboValue_data()
{
    // The combo text is read as a number and clamped into 0..99; text that does not parse, the
    // empty string included, opens the grid at 0.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("in range") << "42" << 42;
    QTest::newRow("too large") << "150" << 99;
    QTest::newRow("negative") << "-5" << 0;
    QTest::newRow("not a number") << "forty" << 0;
    QTest::newRow("empty") << "" << 0;
}

void tst_TfrmBarItems::dropDownOpensAtTheComboValue()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    Demo d;
    d.page->SelectEntry(d.page->EntryIndexOf(QStringLiteral("TCustomksBarCombo")));
    QCoreApplication::processEvents();
    auto *combo = qobject_cast<TCustomksBarCombo *>(d.page->SampleBar()->ItemLinks()->Items(0)->Item());
    // The text is set before dropping down because it decides which cell the grid opens at.
    combo->SetText(text);
    TCustomksBarComboControl *control = d.comboControl();
    QVERIFY(control);
    QVERIFY(control->DropDown());
    // The page's one grid serves as the drop-down window.
    QCOMPARE(control->Window(), d.page->Grid());
    QVERIFY(d.page->Grid()->isVisible());
    QCOMPARE(d.page->Grid()->Value(), value);
    control->CloseUp();
    // Closed, the grid belongs to no bar.
    QVERIFY(!d.page->Grid()->parentWidget());
}

void tst_TfrmBarItems::gridAcceptsOnBodyCellsOnly()
{
    Demo d;
    d.page->SelectEntry(d.page->EntryIndexOf(QStringLiteral("TCustomksBarCombo")));
    QCoreApplication::processEvents();
    auto *combo = qobject_cast<TCustomksBarCombo *>(d.page->SampleBar()->ItemLinks()->Items(0)->Item());
    combo->SetText(QStringLiteral("7"));
    TCustomksBarComboControl *control = d.comboControl();
    QVERIFY(control->DropDown());
    TBarStringGrid *grid = d.page->Grid();
    // A heading does nothing, not even when double-clicked.
    QTest::mouseDClick(grid, Qt::LeftButton, {}, NumberGrid::CellRect(0, 3).center());
    QTest::mouseDClick(grid, Qt::LeftButton, {}, NumberGrid::CellRect(4, 0).center());
    QVERIFY(control->DroppedDown());
    QCOMPARE(combo->Text(), QStringLiteral("7"));
    QCOMPARE(grid->Value(), 7);
    // A double click on a number takes it and closes the grid.
    QTest::mouseDClick(grid, Qt::LeftButton, {}, NumberGrid::CellRect(5, 3).center());
    // Cell (5,3) holds (3-1)*10 + (5-1) = 24, which replaces the combo text.
    QCOMPARE(combo->Text(), QStringLiteral("24"));
    QVERIFY(!control->DroppedDown());
    QVERIFY(!grid->isVisible());
    // Keys reach the grid through the combo's watch wherever the focus is; Enter takes the cell.
    QVERIFY(control->DropDown());
    // Reopening starts at the value just taken.
    QCOMPARE(grid->Value(), 24);
    // From 24, Down moves to 34 and Right to 35, which Return writes into the combo.
    QVERIFY(control->DropDownKey(Qt::Key_Down, {}));
    QVERIFY(control->DropDownKey(Qt::Key_Right, {}));
    QVERIFY(control->DropDownKey(Qt::Key_Return, {}));
    QCOMPARE(combo->Text(), QStringLiteral("35"));
    QVERIFY(!control->DroppedDown());
}

void tst_TfrmBarItems::leavingThePageRestoresTheLargeImages()
{
    Demo d;
    // The page's image list is the manager's large images and its two bars are visible only while
    // the page is shown; returning lends the list again.
    QCOMPARE(d.manager()->LargeImages(), d.page->Images());
    QVERIFY(d.page->CatalogueBar()->Visible() && d.page->SampleBar()->Visible());
    d.form()->SelectFrame(IDWelcome);
    QVERIFY(d.manager()->LargeImages() != d.page->Images());
    QVERIFY(!d.page->CatalogueBar()->Visible() && !d.page->SampleBar()->Visible());
    d.form()->SelectFrame(IDBarItems);
    QCOMPARE(d.manager()->LargeImages(), d.page->Images());
}

void tst_TfrmBarItems::inspectorBorderFollowsTheLook()
{
    Demo d;
    // Style 0 gives a non-flat border and every other style a flat one, while the scroll bar style
    // copies the style number; the order checks changes in both directions.
    for (int style : {1, 0, 2}) {
        gdStyleManager()->SetStyle(style);
        QCOMPARE(d.page->Inspector()->FlatBorder(), style != 0);
        QCOMPARE(d.page->Inspector()->ScrollBarStyle(), style);
    }
}

void tst_TfrmBarItems::destroyingThePageTakesItsItemsAlong()
{
    Demo d;
    TksBarManager *manager = d.manager();
    const int bars = manager->Bars()->Count();
    QList<QPointer<TksBarItem>> samples;
    for (int i = 0; i < d.page->EntryCount(); ++i)
        samples.append(d.page->Entry(i).SampleItem);
    QPointer<TBarStringGrid> grid = d.page->Grid();
    TksBar *catalogue = d.page->CatalogueBar();
    const int itemsWithPage = manager->ItemCount();
    d.form()->SelectFrame(IDWelcome);
    // Visiting another page exposes the manager's own large images; the page is then shown again
    // so it is deleted while it is the active page.
    TImageList *own = manager->LargeImages();
    d.form()->SelectFrame(IDBarItems);
    delete d.page;
    for (const QPointer<TksBarItem> &sample : samples)
        QVERIFY(sample.isNull());
    QVERIFY(grid.isNull());
    // Deleting the page removes exactly one bar from the manager and empties the catalogue bar's
    // links.
    QCOMPARE(manager->Bars()->Count(), bars - 1);
    QCOMPARE(catalogue->ItemLinks()->Count(), 0);
    // Two manager items go per entry, as many as each entry's sample item plus its catalogue
    // button.
    QCOMPARE(manager->ItemCount(), itemsWithPage - 2 * int(samples.size()));
    // The manager gets back its own large images.
    QCOMPARE(manager->LargeImages(), own);
}

QTEST_MAIN(tst_TfrmBarItems)
#include "tst_TfrmBarItems.moc"
