// Where the grid's parts lie: columns sharing the width in proportion without going below
// their minimums, the parts stacked from the group panel to the filter panel, bands over
// their columns, and the insertion point of a dragged column.

#include "grid/ksGridLayout.h"

#include <QtTest>
#include <numeric>

using IntVector = std::vector<int>;
// Registering std::vector<int> as a metatype is what lets the data rows below carry whole width
// lists in one QTest column.
Q_DECLARE_METATYPE(IntVector)

class tst_TksGridLayout : public QObject
{
    Q_OBJECT

private slots:
    void fitWidths_data()
    {
        QTest::addColumn<IntVector>("widths");
        QTest::addColumn<IntVector>("minimums");
        QTest::addColumn<int>("available");
        QTest::addColumn<IntVector>("expected");
        QTest::newRow("proportional")
            << IntVector {100, 100, 200} << IntVector {0, 0, 0} << 800 << IntVector {200, 200, 400};
        // Three equal widths sharing 100 would each get 33.33; the expected 33, 33, 34 shows the
        // rounding remainder landing on the last column, so the result still adds up to the room.
        QTest::newRow("rounding adds up")
            << IntVector {1, 1, 1} << IntVector {0, 0, 0} << 100 << IntVector {33, 33, 34};
        // In proportion the first column would get 10 of 100, which is below its minimum of 40. It
        // is held at 40, and the second column takes the 60 that is left.
        QTest::newRow("minimum holds, others share the rest")
            << IntVector {10, 90} << IntVector {40, 0} << 100 << IntVector {40, 60};
        // The minimums (80 + 80 = 160) exceed the 100 available, and the expected result keeps
        // both minimums, so the widths may add up to more than the room.
        QTest::newRow("minimums beyond the room")
            << IntVector {50, 50} << IntVector {80, 80} << 100 << IntVector {80, 80};
        QTest::newRow("nothing to share") << IntVector {} << IntVector {} << 100 << IntVector {};
    }

    void fitWidths()
    {
        QFETCH(IntVector, widths);
        QFETCH(IntVector, minimums);
        QFETCH(int, available);
        QFETCH(IntVector, expected);
        QCOMPARE(FitColumnWidths(widths, minimums, available), expected);
    }

    void partsStackFromTopToBottom()
    {
        TksGridLayoutInput in;
        in.Area = QRect(2, 2, 500, 300);
        // The expected band widths below show the first two columns (100 + 80) forming band 0 and
        // the last column (60) forming band 1.
        in.Columns = {{100, 10, 0}, {80, 10, 0}, {60, 10, 1}};
        in.BandCount = 2;
        in.RowHeight = 18;
        in.HeaderHeight = 20;
        in.GroupLevels = 2;
        in.IndentWidth = 16;
        in.IndicatorWidth = 12;
        in.ShowGroupPanel = true;
        in.GroupPanelHeight = 44;
        in.ShowBands = true;
        in.ShowFooter = true;
        in.ShowFilterPanel = true;
        const TksGridLayout L = CalcGridLayout(in);
        // Each part starts where the one above ends. The group panel covers y 2..45, the band
        // header 46..65, the column header 66..85, and the body therefore starts at 86. The filter
        // panel ends on the area's last row, 2 + 300 - 1 = 301.
        QCOMPARE(L.GroupPanel, QRect(2, 2, 500, 44));
        QCOMPARE(L.BandHeader, QRect(2, 46, 500, 20));
        QCOMPARE(L.ColumnHeader, QRect(2, 66, 500, 20));
        QCOMPARE(L.FilterPanel.bottom(), 301);
        QCOMPARE(L.Footer.bottom() + 1, L.FilterPanel.top());
        QCOMPARE(L.Body.top(), 86);
        QCOMPARE(L.Body.bottom() + 1, L.Footer.top());
        // Content starts after the 12-pixel indicator and one 16-pixel indent for each of the two
        // group levels.
        QCOMPARE(L.ContentLeft, 12 + 2 * 16);
        QCOMPARE(L.ColumnLeft, std::vector<int>({0, 100, 180}));
        QCOMPARE(L.BandLeft, std::vector<int>({0, 180}));
        QCOMPARE(L.BandWidth, std::vector<int>({180, 60}));
        QCOMPARE(L.ContentWidth, 240);
        // ColumnAt takes an x measured from the content's left edge, where ColumnLeft starts at 0.
        // 240 equals ContentWidth, so it lies just past the last column and gives -1.
        QCOMPARE(L.ColumnAt(99), 0);
        QCOMPARE(L.ColumnAt(100), 1);
        QCOMPARE(L.ColumnAt(240), -1);
        // 30 lies in the left part of column 0 (0..99) and gives 0. 160 lies right of column 1's
        // centre (140), so the insertion comes after column 1, at 2. 400 is past every column and
        // gives the column count, 3.
        QCOMPARE(L.InsertionAt(30), 0);
        QCOMPARE(L.InsertionAt(160), 2);
        QCOMPARE(L.InsertionAt(400), 3);
    }

    void autoWidthFillsTheRowsWidth()
    {
        TksGridLayoutInput in;
        in.Area = QRect(0, 0, 416, 200);
        in.Columns = {{82, 4, 0}, {84, 4, 0}, {63, 16, 0}};
        in.GroupLevels = 1;
        in.IndentWidth = 16;
        in.AutoWidth = true;
        const TksGridLayout L = CalcGridLayout(in);
        // 416 less the single 16-pixel group indent leaves the 400 that the auto widths are
        // expected to fill exactly.
        QCOMPARE(std::accumulate(L.ColumnWidth.begin(), L.ColumnWidth.end(), 0), 400);
        QCOMPARE(L.ContentWidth, 400);
        // The widths keep the order of the starting widths (84 > 82 > 63), even though the third
        // column has the largest minimum.
        QVERIFY(L.ColumnWidth[1] > L.ColumnWidth[0] && L.ColumnWidth[0] > L.ColumnWidth[2]);
        QVERIFY(L.GroupPanel.isEmpty());
        QCOMPARE(L.Body.height(), 200 - 19);
    }
};

QTEST_MAIN(tst_TksGridLayout)
#include "tst_TksGridLayout.moc"
