/*
 * Checks ComputeSideBarLayout, which turns a TSideBarLayoutInput into a TSideBarLayout of
 * rectangles and hit-test helpers. The input holds the style, client size, group and item counts,
 * fonts and an item callback. Each test builds its input through Input, may change a few fields,
 * computes one layout and compares it with numbers derived from the style's padding, the spacing S
 * and the font heights. The values compared are the work rectangle R, the header height H, the
 * header rectangles, the item slots and the scroll buttons. GroupAtPos, ItemAtPos and
 * InScrollColumn are probed with points taken from the same layout, so they are checked against
 * the rectangles it reported.
 */
#include "sidebar/SideBarLayout.h"

#include <QFontMetrics>
#include <QTest>

namespace {
// Builds a layout input with the client rectangle at the origin and 11-pixel group and item fonts.
// Its callback gives item i the caption "Item i" with its flag set. Tests that need other items
// replace Item afterwards.
TSideBarLayoutInput Input(TSideBarLayoutStyle Style, QSize Client, int Groups, int Active, int Items)
{
    TSideBarLayoutInput in;
    in.Style = Style;
    in.Client = QRect(QPoint(0, 0), Client);
    in.VisibleGroupCount = Groups;
    in.ActiveIndex = Active;
    in.ItemCount = Items;
    in.GroupFont.setPixelSize(11);
    in.ItemFont.setPixelSize(11);
    in.Item = [](int i) { return TSideBarItemInput {QStringLiteral("Item %1").arg(i), true}; };
    return in;
}
} // namespace

class tst_SideBarLayout : public QObject
{
    Q_OBJECT

private slots:
    void workRectAndHeaderHeight_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("showGroups");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QRect>("r"); // left, top, right (excl.), bottom (excl.) as x, y, w, h
        QTest::addColumn<int>("pad");
        // pad is the expected H minus the group font height, or -1 when H must be 0. With groups,
        // flat style insets R by one pixel on the left, top and right, while standard style moves
        // it down one pixel so its bottom becomes 301. Without groups the top stays at 0, and
        // standard style uses the whole client.
        QTest::newRow("flat with groups") << int(slsFlat) << true << 0 << QRect(1, 1, 148, 299) << 8;
        QTest::newRow("flat without groups") << int(slsFlat) << false << 0 << QRect(1, 0, 148, 300) << -1;
        QTest::newRow("standard with groups") << int(slsStandard) << true << 0 << QRect(1, 1, 148, 300) << 4;
        QTest::newRow("standard without groups")
            << int(slsStandard) << false << 0 << QRect(0, 0, 150, 300) << -1;
        // A GroupHeightOffSet of 3 makes the padding 6 in both styles, down from 8 for flat and up
        // from 4 for standard.
        QTest::newRow("offset 3, flat") << int(slsFlat) << true << 3 << QRect(1, 1, 148, 299) << 6;
        QTest::newRow("offset 3, standard") << int(slsStandard) << true << 3 << QRect(1, 1, 148, 300) << 6;
    }
    void workRectAndHeaderHeight()
    {
        QFETCH(int, style);
        QFETCH(bool, showGroups);
        QFETCH(int, offset);
        QFETCH(QRect, r);
        QFETCH(int, pad);
        TSideBarLayoutInput in = Input(TSideBarLayoutStyle(style), {150, 300}, 2, 0, 0);
        in.ShowGroups = showGroups;
        in.GroupHeightOffSet = offset;
        const TSideBarLayout L = ComputeSideBarLayout(in);
        QCOMPARE(L.R.ToQRect(), r);
        // H is the group font height plus the style's padding; hiding groups makes it 0 and leaves
        // no header rectangles.
        QCOMPARE(L.H, pad < 0 ? 0 : pad + QFontMetrics(in.GroupFont).height());
        QCOMPARE(L.Headers.size(), showGroups ? 2 : 0);
    }

    void headersStackAboveAndBelowTheActiveOne_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("height");
        QTest::newRow("flat 300") << int(slsFlat) << 300;
        QTest::newRow("flat 180") << int(slsFlat) << 180;
        QTest::newRow("standard 300") << int(slsStandard) << 300;
        QTest::newRow("standard 451") << int(slsStandard) << 451;
    }
    void headersStackAboveAndBelowTheActiveOne()
    {
        QFETCH(int, style);
        QFETCH(int, height);
        const TSideBarLayout L
            = ComputeSideBarLayout(Input(TSideBarLayoutStyle(style), {150, height}, 4, 1, 0));
        // hh is the distance from one header's top to the next: the header height plus a one-pixel
        // gap. With group 1 active, headers 0 and 1 stack down from R.Top, and headers 2 and 3
        // stack up from the bottom.
        const int hh = L.H + 1;
        const int bottom = style == slsFlat ? height : height + 1; // R.Bottom
        QCOMPARE(L.R.Bottom, bottom);
        QCOMPARE(L.Headers[0].Top, L.R.Top);
        QCOMPARE(L.Headers[1].Top, L.R.Top + hh);
        const int k = style == slsFlat ? 0 : 1;
        // Standard style lifts the lower headers one more pixel (k). For flat 300, Headers[3].Top
        // is 300 - hh and Headers[2].Top is 300 - 2 * hh.
        QCOMPARE(L.Headers[2].Top, bottom - 2 * hh - k);
        QCOMPARE(L.Headers[3].Top, bottom - hh - k);
        for (const TSbRect &h : L.Headers) {
            QCOMPARE(h.Height(), L.H);
            QCOMPARE(h.Left, L.R.Left);
            QCOMPARE(h.Right, L.R.Right);
        }
        // The item area runs from just under the active header to the top of the first header
        // below it.
        QCOMPARE(L.ItemTop, L.R.Top + 2 * hh);
        QCOMPARE(L.B, L.Headers[2].Top);
        // Every header is found at its middle, nothing in the item area.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(L.GroupAtPos(QPoint(20, L.Headers[i].Top + L.H / 2)), i);
        // The middle of the item area and a point one pixel right of R both miss every header.
        QCOMPARE(L.GroupAtPos(QPoint(20, (L.ItemTop + L.B) / 2)), -1);
        QCOMPARE(L.GroupAtPos(QPoint(L.R.Right + 1, L.Headers[0].Top + 2)), -1);
    }

    void largeItemSlotsFollowCaptionHeights()
    {
        TSideBarLayoutInput in = Input(slsFlat, {150, 400}, 2, 0, 3);
        in.Item = [](int i) {
            return TSideBarItemInput {
                i == 0 ? QStringLiteral("A long caption that wraps onto lines") : QStringLiteral("B"), true};
        };
        const TSideBarLayout L = ComputeSideBarLayout(in);
        // S is the layout's item spacing, 7 for this input; later tests read it as L.S.
        const int S = 7;
        QVERIFY(L.Items.size() >= 2);
        const TSideBarItemLayout &a = L.Items[0], &b = L.Items[1];
        QCOMPARE(a.Y, L.ItemTop);
        QCOMPARE(a.Image.Top, a.Y + S);
        // Large images are 32 pixels wide and centred in R. With R 148 wide starting at x 1, as
        // flat style gives above, the image starts at 1 + (148 - 32) / 2 = 59.
        QCOMPARE(a.Image.Left, L.R.Left + (L.R.Width() - 32) / 2);
        QCOMPARE(a.Image.Width(), 32);
        QVERIFY(a.CaptionHeight > QFontMetrics(in.ItemFont).height()); // it wrapped
        // A large slot is 32 + 2 * S + S / 2 + caption height tall. With S 7 that is 49 pixels
        // plus the wrapped caption, so the second slot starts that far below the first.
        QCOMPARE(b.Y, a.Y + 32 + 2 * S + S / 2 + a.CaptionHeight);
        // The frame is the clipped image grown by one pixel on every side.
        QCOMPARE(a.Frame, a.ClippedImage.Inflated(1));
        QVERIFY(a.FullyVisible && b.FullyVisible);
        // The caption rectangle lies under the image, centred, within R less S.
        QCOMPARE(a.Caption.Top, a.Image.Bottom + S / 2 - 1);
        // The caption may reach up to two pixels into the S margin on either side.
        QVERIFY(a.Caption.Left >= L.R.Left + S - 2 && a.Caption.Right <= L.R.Right - S + 2);
        // Three slots fit in 400 pixels, so neither scroll direction is offered.
        QVERIFY(!L.UpAvailable && !L.DownAvailable);
    }

    void smallItemsAndScrollButtons()
    {
        TSideBarLayoutInput in = Input(slsStandard, {150, 200}, 2, 0, 20);
        in.SmallIcons = true;
        in.TopVisibleItem = 2;
        const TSideBarLayout L = ComputeSideBarLayout(in);
        const int S = 7;
        // A small slot's height IH is the item font height plus 2, but at least the 16-pixel icon
        // height.
        QCOMPARE(L.IH, std::max(QFontMetrics(in.ItemFont).height() + 2, 16));
        // Laying out starts at TopVisibleItem, and Index keeps the absolute item number.
        QCOMPARE(L.Items.first().Index, 2);
        // Small slots are 2 * S + IH apart, and each places its 16-pixel icon S pixels in from R's
        // left edge.
        QCOMPARE(L.Items[1].Y - L.Items[0].Y, 2 * S + L.IH);
        QCOMPARE(L.Items[0].Image.Left, L.R.Left + S);
        QCOMPARE(L.Items[0].Image.Width(), 16);
        QVERIFY(L.Items.last().PartlyVisible);
        // Twenty items overflow 200 pixels, and scrolling up is possible because items 0 and 1 lie
        // above the top.
        QVERIFY(L.UpAvailable && L.DownAvailable && L.UpShown);
        QCOMPARE(L.UpButton.Right, L.R.Right - 4);
        QCOMPARE(L.UpButton.Width(), 16);
        // The up button sits 4 pixels in from R's right edge and 2 pixels under the only header
        // above the items, since group 0 is active.
        QCOMPARE(L.UpButton.Top, L.R.Top + (L.H + 1) + 2);
        // A click in the scroll column never reaches an item.
        QVERIFY(L.InScrollColumn(L.R.Right - 10));
        // The scroll column reaches at least 10 but fewer than 21 pixels in from R's right edge.
        QVERIFY(!L.InScrollColumn(L.R.Right - 21));
        const TSideBarItemLayout &first = L.Items[0];
        QCOMPARE(L.ItemAtPos(first.Image.Left + 1, first.Image.Top + 1), 2);
        // Small items hit only on their image and caption: a point just right of the caption, or
        // one pixel above the image, misses. A hit returns the absolute index 2.
        QCOMPARE(L.ItemAtPos(first.Caption.Right + 1, first.Image.Top + 1), -1);
        QCOMPARE(L.ItemAtPos(first.Image.Left, first.Image.Top - 1), -1);
    }

    void groupThatFitsShowsNoScrollButtons_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("top");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("down");
        QTest::newRow("no items") << 0 << 0 << false << false;
        QTest::newRow("all fit") << 2 << 0 << false << false;
        // With the last of nine items on top nothing remains below, so only up is offered;
        // starting from the top, only down is.
        QTest::newRow("last item on top") << 9 << 8 << true << false;
        QTest::newRow("more below") << 9 << 0 << false << true;
    }
    void groupThatFitsShowsNoScrollButtons()
    {
        QFETCH(int, items);
        QFETCH(int, top);
        QFETCH(bool, up);
        QFETCH(bool, down);
        TSideBarLayoutInput in = Input(slsFlat, {150, 300}, 2, 0, items);
        in.TopVisibleItem = top;
        const TSideBarLayout L = ComputeSideBarLayout(in);
        QCOMPARE(L.UpAvailable, up);
        QCOMPARE(L.DownAvailable, down);
    }

    void itemWithoutImageKeepsItsSlotAndCaption()
    {
        TSideBarLayoutInput in = Input(slsFlat, {150, 300}, 1, 0, 2);
        // Only item 0 gets a false flag.
        in.Item = [](int i) { return TSideBarItemInput {QStringLiteral("X"), i != 0}; };
        const TSideBarLayout L = ComputeSideBarLayout(in);
        QVERIFY(L.Items[0].CaptionDrawn && L.Items[0].FullyVisible);
        // The flagged item keeps the full large slot height; 17 is 2 * S + S / 2 with S 7.
        QCOMPARE(L.Items[1].Y, L.Items[0].Y + 32 + 17 + L.Items[0].CaptionHeight);
    }

    void largeItemCutAtTheNextHeaderIsPartlyVisible()
    {
        // Three headers in 200 pixels leave a short item area, so ten large items cannot all fit
        // and the last slot laid out crosses B.
        const TSideBarLayout L = ComputeSideBarLayout(Input(slsFlat, {150, 200}, 3, 0, 10));
        const TSideBarItemLayout &last = L.Items.last();
        QVERIFY(last.PartlyVisible);
        QVERIFY(!last.FullyVisible);
        // That slot's image is cut S pixels above the next header (B - S), and it is the only
        // partial slot; every earlier one is whole.
        QCOMPARE(last.ClippedImage.Bottom, std::min(last.Image.Bottom, L.B - L.S));
        for (int i = 0; i < L.Items.size() - 1; ++i)
            QVERIFY(L.Items[i].FullyVisible);
    }

    void withoutGroupsItemsFillTheControl()
    {
        TSideBarLayoutInput in = Input(slsFlat, {150, 300}, 3, 1, 3);
        in.ShowGroups = false;
        const TSideBarLayout L = ComputeSideBarLayout(in);
        // Without headers, items fill R from top to bottom, and group hit tests always miss.
        QCOMPARE(L.H, 0);
        QCOMPARE(L.ItemTop, L.R.Top);
        QCOMPARE(L.B, L.R.Bottom);
        QVERIFY(!L.UpAvailable && !L.DownAvailable);
        QCOMPARE(L.GroupAtPos(QPoint(10, 5)), -1);
        // The whole width of a slot hits, down to the caption plus S / 2.
        const TSideBarItemLayout &a = L.Items[0];
        // A large slot hits across R's whole width, from S above the image down to S / 2 below the
        // caption.
        QCOMPARE(L.ItemAtPos(L.R.Left + 1, a.Image.Top - L.S), 0);
        QCOMPARE(L.ItemAtPos(L.R.Right - 1, a.Caption.Bottom + L.S / 2), 0);
        // With groups hidden the frame spans R's width, instead of hugging the image as in
        // largeItemSlotsFollowCaptionHeights.
        QCOMPARE(a.Frame.Left, L.R.Left);
        QCOMPARE(a.Frame.Right, L.R.Right);
    }
};

QTEST_MAIN(tst_SideBarLayout)
#include "tst_SideBarLayout.moc"
