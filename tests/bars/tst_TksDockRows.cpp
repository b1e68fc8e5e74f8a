// Dock rows as plain values: zones, hit rows, insertion tie-breaks and the row layout.

#include "bars/presentation/ksBarLayout.h"

#include <QtTest>

using namespace ksBarLayout;

namespace {

struct FakeBar : IksDockBar
{
    FakeBar(int AMin, int AMax, int AThick = 26)
        : Min(AMin)
        , Max(AMax)
        , Thick(AThick)
    { }
    int DockMinLength() override { return Min; }
    int DockMaxLength() override { return Max; }
    int DockThickness(int Length, bool) override
    {
        // A wrapping bar gets one more line each time its length halves.
        if (!Wrap || Length >= Max)
            return Thick;
        return Thick * ((Max + Length - 1) / std::max(1, Length));
    }
    bool DockCanWrap() const override { return Wrap; }
    bool DockWholeRow() const override { return WholeRow; }
    bool DockUseRestSpace() const override { return RestSpace; }
    bool DockNeedsMarkRoom() const override { return NeedsMark; }
    int Min, Max, Thick;
    bool Wrap = false, WholeRow = false, RestSpace = false, NeedsMark = false;
};

TksDockRows::TksInsert At(int Index, bool NewRow, int Col = 0)
{
    TksDockRows::TksInsert how;
    how.Index = Index;
    how.NewRow = NewRow;
    how.ColIndex = Col;
    return how;
}

auto WholeRowOf = [](IksDockBar *b) { return b->DockWholeRow(); };

} // namespace

class tst_TksDockRows : public QObject
{
    Q_OBJECT

private slots:
    void rowAtPoint_data();
    void rowAtPoint();
    void farSideZonesFollowTheFarEdgeWhileDragging();
    void insertionTieBreaks();
    void loadingAppendsEmptyRowsUpToTheStoredRow();
    void arrangeWithRoomKeepsPreferredPlaces();
    void arrangeWithoutRoomCutsFromTheEnd();
    void wholeRowTakesTheDockLength();
    void restSpaceFillsTheGap();
    void dragAnchorKeepsTheBarInItsRow();
};

void tst_TksDockRows::rowAtPoint_data()
{
    // Two rows of 26 pixels in a top dock: row 0 is [0, 26), row 1 is [26, 52).
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("newRow");
    QTest::newRow("zone above the dock, before its strip") << -20 << 0 << true;
    QTest::newRow("new-row strip above the first row") << -14 << 0 << true;
    QTest::newRow("just above the first row joins it") << -5 << 0 << false;
    QTest::newRow("first 9 pixels of row 0 stay in row 0") << 8 << 0 << false;
    QTest::newRow("9 pixels in: new row after row 0") << 9 << 1 << true;
    QTest::newRow("13 pixels in: still the new-row strip") << 13 << 1 << true;
    QTest::newRow("14 pixels in: joins row 1") << 14 << 1 << false;
    QTest::newRow("strip of row 1 opens a row after it") << 26 + 10 << 2 << true;
    QTest::newRow("below the rows: a new last row") << 60 << 2 << true;
    QTest::newRow("far below the zone: a new last row") << 200 << 2 << true;
}

void tst_TksDockRows::rowAtPoint()
{
    QFETCH(int, across);
    QFETCH(int, index);
    QFETCH(bool, newRow);
    FakeBar a(30, 100), b(30, 100);
    TksDockRows rows(dsTop);
    rows.Insert(&a, At(0, true), {}, WholeRowOf);
    rows.Insert(&b, At(1, true), {}, WholeRowOf);
    rows.Arrange(500);
    QCOMPARE(rows.RowsSize(), 52);
    const auto hit = rows.RowAtPoint(across, 52, false);
    QCOMPARE(hit.Index, index);
    QCOMPARE(hit.NewRow, newRow);
}

void tst_TksDockRows::farSideZonesFollowTheFarEdgeWhileDragging()
{
    FakeBar a(30, 100);
    TksDockRows rows(dsBottom);
    QCOMPARE(rows.RowAtPoint(5, 0, false).NewRow, true); // no rows: always a new row
    rows.Insert(&a, At(0, true), {}, WholeRowOf);
    rows.Arrange(500);
    // The dock grew to 40 while the pointer moved: its only row sits at the bottom edge.
    QCOMPARE(rows.RowInterval(0, 40, true), qMakePair(14, 40));
    QCOMPARE(rows.RowInterval(0, 40, false), qMakePair(0, 26));
    // Far side: the new-row strip lies 14 pixels before the end of a zone.
    QCOMPARE(rows.RowZone(0, 1, 26, false), qMakePair(26 - 14, 26 - 9));
}

void tst_TksDockRows::insertionTieBreaks()
{
    FakeBar a(30, 100), b(30, 100), whole(30, 100), c(30, 100);
    whole.WholeRow = true;
    TksDockRows rows(dsTop);
    rows.Insert(&a, At(0, true), {}, WholeRowOf);
    rows.Insert(&b, At(0, false, 1), {}, WholeRowOf);
    QCOMPARE(rows.RowCount(), 1);
    QCOMPARE(rows.Row(0).Cols.size(), 2);

    // A whole-row bar never joins a row, and nothing joins its row.
    TksDockRows::TksInsert join = At(0, false);
    join.WholeRow = true;
    rows.Insert(&whole, join, {}, WholeRowOf);
    QCOMPARE(rows.RowCount(), 2);
    QCOMPARE(rows.Find(&whole).first, 0);
    rows.Insert(&c, At(0, false), {}, WholeRowOf);
    QCOMPARE(rows.RowCount(), 3);
    QCOMPARE(rows.Row(0).Cols.size(), 1);
    QCOMPARE(rows.Find(&c).first, 0);
    QCOMPARE(rows.Find(&whole).first, 1);

    // An index past the last row joins the last row, or, asking for a new row, appends one;
    // a negative one goes first.
    FakeBar d(30, 100), d2(30, 100), e(30, 100);
    rows.Insert(&d, At(17, false), {}, WholeRowOf);
    QCOMPARE(rows.RowCount(), 3);
    QCOMPARE(rows.Find(&d), qMakePair(2, 0));
    rows.Insert(&d2, At(17, true), {}, WholeRowOf);
    QCOMPARE(rows.RowCount(), 4);
    QCOMPARE(rows.Find(&d2).first, 3);
    rows.Insert(&e, At(-3, true), {}, WholeRowOf);
    QCOMPARE(rows.Find(&e).first, 0);

    // Removing the last bar of a row removes the row.
    const int before = rows.RowCount();
    rows.Remove(&e);
    QCOMPARE(rows.RowCount(), before - 1);
}

void tst_TksDockRows::loadingAppendsEmptyRowsUpToTheStoredRow()
{
    FakeBar a(30, 100), b(30, 100);
    TksDockRows rows(dsTop);
    TksDockRows::TksInsert how = At(2, true);
    how.FromProperties = true;
    how.Loading = true;
    rows.Insert(&a, how, {}, WholeRowOf);
    QCOMPARE(rows.RowCount(), 3);
    QCOMPARE(rows.Find(&a).first, 2);
    // Another bar of the same stored row joins it even with OneOnRow while loading.
    rows.Insert(&b, how, {}, WholeRowOf);
    QCOMPARE(rows.RowCount(), 3);
    QCOMPARE(rows.Row(2).Cols.size(), 2);
    rows.Arrange(400);
    QCOMPARE(rows.RowThickness(0), 0);
    QCOMPARE(rows.RowThickness(2), 26);
}

void tst_TksDockRows::arrangeWithRoomKeepsPreferredPlaces()
{
    FakeBar a(30, 100, 26), b(30, 120, 30);
    TksDockRows rows(dsTop);
    rows.Insert(&a, At(0, true), QPoint(50, 0), WholeRowOf);
    rows.Insert(&b, At(0, false, 1), QPoint(140, 0), WholeRowOf);
    const auto placed = rows.Arrange(500);
    QCOMPARE(placed.size(), 2);
    // b keeps its place; a, which would reach into it, moves back before it. The row is as
    // thick as its thickest bar.
    QCOMPARE(placed.at(1).Bounds, QRect(140, 0, 120, 30));
    QCOMPARE(placed.at(0).Bounds, QRect(40, 0, 100, 30));
    // Past the end of the dock a bar is pulled back inside.
    rows.SetPos(&b, QPoint(450, 0));
    QCOMPARE(rows.Arrange(500).at(1).Bounds.left(), 380);
}

void tst_TksDockRows::arrangeWithoutRoomCutsFromTheEnd()
{
    FakeBar a(40, 200), b(40, 200), wrap(40, 200);
    TksDockRows rows(dsTop);
    rows.Insert(&a, At(0, true), QPoint(0, 0), WholeRowOf);
    rows.Insert(&b, At(0, false, 1), QPoint(200, 0), WholeRowOf);
    auto placed = rows.Arrange(300);
    // The last bar takes what is left from its place; the first takes everything before it.
    QCOMPARE(placed.at(1).Bounds, QRect(200, 0, 100, 26));
    QVERIFY(placed.at(1).Truncated);
    QCOMPARE(placed.at(0).Bounds, QRect(0, 0, 200, 26));
    QVERIFY(!placed.at(0).Truncated);

    // Far too little room: nobody is pushed before its predecessors' minimum lengths.
    placed = rows.Arrange(60);
    QCOMPARE(placed.at(1).Bounds.left(), 40);
    QCOMPARE(placed.at(0).Bounds.left(), 0);
    QVERIFY(placed.at(0).Bounds.width() >= 40);

    // A bar that can wrap is not cut: it grows across instead.
    TksDockRows wrapping(dsTop);
    wrap.Wrap = true;
    wrapping.Insert(&wrap, At(0, true), {}, WholeRowOf);
    placed = wrapping.Arrange(100);
    QVERIFY(!placed.at(0).Truncated);
    QCOMPARE(placed.at(0).Bounds.height(), 52);
}

void tst_TksDockRows::wholeRowTakesTheDockLength()
{
    FakeBar whole(40, 200);
    whole.WholeRow = true;
    TksDockRows rows(dsLeft);
    rows.Insert(&whole, At(0, true), {}, WholeRowOf);
    auto placed = rows.Arrange(600);
    // Vertical side: along is y, the row is a column.
    QCOMPARE(placed.at(0).Bounds, QRect(0, 0, 26, 600));
    QVERIFY(!placed.at(0).Truncated);
    placed = rows.Arrange(100);
    QVERIFY(placed.at(0).Truncated);
}

void tst_TksDockRows::restSpaceFillsTheGap()
{
    FakeBar a(30, 100), rest(50, 80), c(30, 100);
    rest.RestSpace = true;
    TksDockRows rows(dsTop);
    rows.Insert(&a, At(0, true), QPoint(0, 0), WholeRowOf);
    rows.Insert(&rest, At(0, false, 1), QPoint(100, 0), WholeRowOf);
    rows.Insert(&c, At(0, false, 2), QPoint(400, 0), WholeRowOf);
    const auto placed = rows.Arrange(500);
    QCOMPARE(placed.at(1).Bounds.left(), 100);
    QCOMPARE(placed.at(1).Bounds.right() + 1, placed.at(2).Bounds.left());
    QCOMPARE(placed.at(2).Bounds.left(), 400);
}

void tst_TksDockRows::dragAnchorKeepsTheBarInItsRow()
{
    FakeBar a(30, 100), b(30, 100);
    TksDockRows rows(dsTop);
    rows.Insert(&a, At(0, true), {}, WholeRowOf);
    rows.Insert(&b, At(1, true), {}, WholeRowOf);
    rows.Arrange(400);
    for (int row = 0; row <= 1; ++row) {
        const int anchor = rows.DragAnchor(row, false, 52, false);
        const auto hit = rows.RowAtPoint(anchor, 52, false);
        QCOMPARE(hit.Index, row);
        QVERIFY(!hit.NewRow);
        const int own = rows.DragAnchor(row, true, 52, false);
        const auto newHit = rows.RowAtPoint(own, 52, false);
        QCOMPARE(newHit.Index, row);
        QVERIFY(newHit.NewRow);
    }
}

QTEST_APPLESS_MAIN(tst_TksDockRows)
#include "tst_TksDockRows.moc"
