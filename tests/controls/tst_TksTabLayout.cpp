// Tab strip geometry without a window: row breaking, the metrics of each style, the four
// sides and single-row scrolling.

#include "controls/ksPageControl.h"

#include <QtTest>

using IntList = QList<int>;

class tst_TksTabLayout : public QObject
{
    Q_OBJECT

private:
    // Builds the input shared by every layout test: a 200 x 200 control, text height 13 and Tabs
    // captions that are all CaptionWidth wide; the side and multi-line flag default to a single
    // top row.
    static TksTabStripInput Input(
        int Tabs, int CaptionWidth, TksTabPosition Side = kstpTop, bool MultiLine = false)
    {
        TksTabStripInput in;
        in.ControlSize = QSize(200, 200);
        in.TabPosition = Side;
        in.MultiLine = MultiLine;
        in.TextHeight = 13;
        in.CaptionWidths = IntList(Tabs, CaptionWidth);
        return in;
    }

private slots:
    // Each row gives caption widths, the ragged-right flag, and the widths and 1-based row numbers
    // expected from BreakTabRows on a 196 long strip.
    void rowBreaking_data()
    {
        QTest::addColumn<IntList>("widths");
        QTest::addColumn<bool>("ragged");
        QTest::addColumn<IntList>("outWidths");
        QTest::addColumn<IntList>("rows");
        // Balanced: rows of two and three; row 1 gets 196 - 120 = 76 extra, 38 per tab, so 98; row
        // 2 gets 16, 5 each plus the leftover pixel on the first tab, so 66, 65, 65.
        QTest::newRow("five tabs balanced and stretched") << IntList {60, 60, 60, 60,
            60} << false << IntList {98, 98, 66, 65, 65} << IntList {1, 1, 2, 2, 2};
        // Ragged: greedy filling, since three tabs use 180 and a fourth would need 240; widths are
        // left untouched.
        QTest::newRow("five tabs ragged right stay as broken") << IntList {60, 60, 60, 60,
            60} << true << IntList {60, 60, 60, 60, 60} << IntList {1, 1, 1, 2, 2};
        QTest::newRow("a tab wider than the strip gets a row of its own")
            << IntList {50, 250, 50} << false << IntList {196, 196, 196} << IntList {1, 2, 3};
        QTest::newRow("wide tab cut to the strip with ragged right")
            << IntList {50, 250, 50} << true << IntList {50, 196, 50} << IntList {1, 2, 3};
        QTest::newRow("one row stretched to the full length")
            << IntList {40, 40, 40} << false << IntList {66, 65, 65} << IntList {1, 1, 1};
        // Row 1 holds four tabs of 30, so 196 / 4 = 49 each; row 2 holds 30, 30, 40 = 100, and the
        // 96 extra splits as 32 each, giving 62, 62, 72.
        QTest::newRow("balancing runs until nothing moves")
            << IntList {30, 30, 30, 30, 30, 30, 40} << false << IntList {49, 49, 49, 49, 62, 62, 72}
            << IntList {1, 1, 1, 1, 2, 2, 2};
    }

    // The test passes the strip length directly, so this checks the breaking alone, independent of
    // any painter style.
    void rowBreaking()
    {
        QFETCH(IntList, outWidths);
        QFETCH(IntList, rows);
        QFETCH(IntList, widths);
        QFETCH(bool, ragged);
        const TksRowBreak r = BreakTabRows(widths, 196, ragged);
        QCOMPARE(r.Widths, outWidths);
        QCOMPARE(r.Rows, rows);
        // RowCount must match the row number of the last tab, so rows are numbered from 1 with no
        // gaps.
        QCOMPARE(r.RowCount, r.Rows.last());
    }

    // An empty caption list yields no rows, and the painter reserves no strip depth for zero tabs.
    void noTabsNoRows()
    {
        const TksRowBreak r = BreakTabRows({}, 196, false);
        QCOMPARE(r.RowCount, 0);
        auto painter = CreateTabStripPainter(kstsTabs);
        const TksTabLayout l = painter->Layout(Input(0, 0));
        QCOMPARE(l.StripDepth, 0);
        // The tab-style frame insets (1, 1, 2, 2) give 200 - 1 - 2 = 197 in each direction.
        QCOMPARE(l.PageRect, QRect(1, 1, 197, 197)); // only the frame remains
    }

    // One row per painter style: frame insets, strip inset, tab height and width for a 40-wide
    // caption, and three behaviour flags.
    void styleMetrics_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<int>("inset");
        QTest::addColumn<int>("tabHeight");
        QTest::addColumn<int>("tabWidth");
        QTest::addColumn<bool>("focusOnActiveClick");
        QTest::addColumn<bool>("rotate");
        QTest::addColumn<bool>("hotScroll");
        // Text height 13, margin 2, a caption 40 wide.
        QTest::newRow("tabs") << int(kstsTabs) << QMargins(1, 1, 2, 2) << 2 << 19 << 50 << true << true
                              << false;
        QTest::newRow("buttons") << int(kstsButtons) << QMargins() << 0 << 23 << 50 << true << false << false;
        QTest::newRow("flat buttons")
            << int(kstsFlatButtons) << QMargins() << 0 << 23 << 58 << true << false << false;
        QTest::newRow("flat") << int(kstsFlat) << QMargins() << 6 << 19 << 50 << false << true << true;
    }

    void styleMetrics()
    {
        QFETCH(QMargins, frame);
        QFETCH(int, inset);
        QFETCH(int, tabHeight);
        QFETCH(int, tabWidth);
        QFETCH(bool, focusOnActiveClick);
        QFETCH(bool, rotate);
        QFETCH(bool, hotScroll);
        QFETCH(int, style);
        auto p = CreateTabStripPainter(TksTabStyle(style));
        QCOMPARE(int(p->Style()), style);
        // A single tab with a 40-wide caption; with no fixed sizes set, the tab height and width
        // come from text height 13 and the caption.
        TksTabStripInput in = Input(1, 40);
        QCOMPARE(p->FrameInsets(), frame);
        QCOMPARE(p->StripInset(), inset);
        QCOMPARE(p->StripTabHeight(in), tabHeight);
        QCOMPARE(p->MeasureWidth(in, 40), tabWidth);
        QCOMPARE(p->FocusOnActiveClick(), focusOnActiveClick);
        QCOMPARE(p->RotateActiveRow(), rotate);
        QCOMPARE(p->HotScrollButtons(), hotScroll);
        // The usable strip length is the control length minus the inset at both ends, so 196 for
        // the tabs style and 200 for the button styles.
        QCOMPARE(p->StripLength(in), 200 - 2 * p->StripInset());

        // Fixed sizes win, but a tab never gets narrower than its image slot.
        in.TabHeight = 30;
        in.TabWidth = 12;
        QCOMPARE(p->StripTabHeight(in), 30);
        QCOMPARE(p->MeasureWidth(in, 40), 12);
        in.ImageSize = QSize(16, 24);
        // A 16-wide image slot raises the fixed width of 12 to 20.
        QCOMPARE(p->MeasureWidth(in, 40), 20);
        in.TabHeight = 0;
        in.TabWidth = 0;
        QVERIFY(p->StripTabHeight(in) >= 28);
        // Without fixed sizes, the image adds 20 to the measured width, and its 24 height pushes
        // the tab to at least 28.
        QCOMPARE(p->MeasureWidth(in, 40), tabWidth + 20);
    }

    // Each row gives a side with the expected page rectangle, strip rectangle and first tab
    // rectangle.
    void sides_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<QRect>("page");
        QTest::addColumn<QRect>("strip");
        QTest::addColumn<QRect>("firstTab");
        // Standard style, three tabs of 40 on a 200 x 200 control: one row 21 deep; left and
        // right tabs are multi-line, so the row is stretched to the strip (66, 65, 65).
        QTest::newRow("top") << int(kstpTop) << QRect(1, 22, 197, 176) << QRect(0, 0, 200, 21)
                             << QRect(2, 0, 40, 21);
        QTest::newRow("bottom") << int(kstpBottom) << QRect(1, 1, 197, 176) << QRect(0, 179, 200, 21)
                                << QRect(2, 179, 40, 21);
        QTest::newRow("left") << int(kstpLeft) << QRect(22, 1, 176, 197) << QRect(0, 0, 21, 200)
                              << QRect(0, 2, 21, 66);
        QTest::newRow("right") << int(kstpRight) << QRect(1, 1, 176, 197) << QRect(179, 0, 21, 200)
                               << QRect(179, 2, 21, 66);
    }

    void sides()
    {
        QFETCH(QRect, page);
        QFETCH(QRect, strip);
        QFETCH(QRect, firstTab);
        QFETCH(int, side);
        const auto position = TksTabPosition(side);
        const bool vertical = position == kstpLeft || position == kstpRight;
        auto p = CreateTabStripPainter(kstsTabs);
        // Captions of 30 measure 40 wide; left and right are laid out multi-line, so their tabs
        // are stretched along the strip.
        const TksTabLayout l = p->Layout(Input(3, 30, position, vertical));
        QCOMPARE(l.PageRect, page);
        QCOMPARE(l.StripRect, strip);
        QCOMPARE(l.Tabs[0].Rect, firstTab);
        // The layout's margins must describe exactly the page rectangle, so code that uses either
        // one gets the same area.
        QCOMPARE(QRect(QPoint(0, 0), l.ControlSize).marginsRemoved(l.Margins), l.PageRect);
        for (const auto &tab : l.Tabs) {
            QVERIFY(!tab.Rect.isNull());
            QVERIFY(!tab.Rect.intersects(l.PageRect));
        }
        // Hit testing maps a point in a tab to its index and a point on the page to -1.
        QCOMPARE(l.TabAt(l.Tabs[2].Rect.center()), 2);
        QCOMPARE(l.TabAt(l.PageRect.center()), -1);
    }

    // Each row gives a style, an active tab, and the rows and widths expected after the multi-row
    // layout.
    void multiRowRotation_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("active");
        QTest::addColumn<IntList>("rows");
        QTest::addColumn<IntList>("widths");
        // The active tab 0 sits in row 1, so the rows swap numbers and its row becomes row 2,
        // nearest the pages; the widths stay as broken.
        QTest::newRow("first tab's row moves next to the pages")
            << int(kstsTabs) << 0 << IntList {2, 2, 1, 1, 1} << IntList {98, 98, 66, 65, 65};
        QTest::newRow("active row already last")
            << int(kstsTabs) << 3 << IntList {1, 1, 2, 2, 2} << IntList {98, 98, 66, 65, 65};
        // Buttons do not rotate and have no strip inset, so rows stretch to 200: 100, 100 and 200
        // / 3 = 66 with two leftover pixels, giving 67, 67, 66.
        QTest::newRow("buttons keep their rows")
            << int(kstsButtons) << 0 << IntList {1, 1, 2, 2, 2} << IntList {100, 100, 67, 67, 66};
    }

    void multiRowRotation()
    {
        QFETCH(int, active);
        QFETCH(IntList, rows);
        QFETCH(IntList, widths);
        QFETCH(int, style);
        auto p = CreateTabStripPainter(TksTabStyle(style));
        // Fixed width 60 overrides the 10-wide captions, so five tabs break as in the balanced
        // row-breaking case.
        TksTabStripInput in = Input(5, 10, kstpTop, true);
        in.TabWidth = 60;
        in.ActiveTab = active;
        const TksTabLayout l = p->Layout(in);
        QCOMPARE(l.RowCount, 2);
        IntList gotRows, gotWidths;
        for (const auto &t : l.Tabs) {
            gotRows << t.Row;
            gotWidths << t.Width;
        }
        QCOMPARE(gotRows, rows);
        QCOMPARE(gotWidths, widths);
        // Each row takes the tab height plus the painter margin, and the strip depth is that times
        // the row count.
        const int thick = p->StripTabHeight(in) + p->Margin();
        QCOMPARE(l.StripDepth, 2 * thick);
        // Row 1 lies at the outer edge, the last row next to the pages.
        for (const auto &t : l.Tabs)
            QCOMPARE(t.Rect.top(), (t.Row - 1) * thick);
        QVERIFY(!l.HasScrollButtons());
    }

    // Ten 60-wide tabs need 600, far beyond the 196 long strip, so a single row has to scroll.
    void singleRowScrolling()
    {
        auto p = CreateTabStripPainter(kstsTabs);
        TksTabStripInput in = Input(10, 50); // tabs 60 wide, strip 196
        TksTabLayout l = p->Layout(in);
        QVERIFY(l.HasScrollButtons());
        // The right button ends at the control edge, 183 + 17 - 1 = 199, and the left one sits
        // directly before it, ending at 182.
        QCOMPARE(l.ScrollRight, QRect(183, 2, 17, 17));
        QCOMPARE(l.ScrollLeft, QRect(165, 2, 18, 17));
        QCOMPARE(l.ScrollButtonAt(l.ScrollLeft.center()), 1);
        QCOMPARE(l.ScrollButtonAt(l.ScrollRight.center()), 2);
        // Tabs that fall entirely past the visible part get a null rectangle, which is how drawing
        // and hit testing skip them.
        QVERIFY(!l.Tabs[3].Rect.isNull());
        QVERIFY(l.Tabs[4].Rect.isNull());
        QVERIFY(p->CanScrollRight(l));

        // The last tab scrolled into view, with room kept for the scroll buttons.
        QCOMPARE(p->FirstVisibleFor(in, 9), 8);
        QCOMPARE(p->FirstVisibleFor(in, 1), 0);
        QCOMPARE(p->FirstVisibleFor(in, 2), 1); // would end under the scroll buttons
        in.FirstVisible = 5;
        // A target before the current first visible tab becomes the new first visible tab.
        QCOMPARE(p->FirstVisibleFor(in, 2), 2);
        in.FirstVisible = 8;
        l = p->Layout(in);
        QVERIFY(l.HasScrollButtons());
        // Once the last tab is fully in view, the buttons remain but scrolling right is no longer
        // possible.
        QVERIFY(!p->CanScrollRight(l));

        // All tabs fit: no scroll buttons.
        l = p->Layout(Input(3, 50));
        QVERIFY(!l.HasScrollButtons());
    }

    // The flat style keeps its 4 inset at the right end of the strip and leaves a 4 gap between
    // the two scroll buttons.
    void flatScrollButtons()
    {
        auto p = CreateTabStripPainter(kstsFlat);
        const TksTabLayout l = p->Layout(Input(10, 50));
        QCOMPARE(l.ScrollRight.size(), QSize(17, 17));
        QCOMPARE(l.ScrollRight.right(), 200 - 4 - 1);
        QCOMPARE(l.ScrollRight.left() - l.ScrollLeft.right() - 1, 4);
    }

    // With HideButtons the strip takes no depth; the flat style has no frame, so the page fills
    // the whole control and no point hits a tab.
    void hiddenStrip()
    {
        auto p = CreateTabStripPainter(kstsFlat);
        TksTabStripInput in = Input(3, 50);
        in.HideButtons = true;
        const TksTabLayout l = p->Layout(in);
        QCOMPARE(l.StripDepth, 0);
        QCOMPARE(l.PageRect, QRect(0, 0, 200, 200));
        QCOMPARE(l.TabAt(QPoint(5, 5)), -1);
    }
};

QTEST_MAIN(tst_TksTabLayout)
#include "tst_TksTabLayout.moc"
