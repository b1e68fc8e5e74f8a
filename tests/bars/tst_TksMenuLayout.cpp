// Menu geometry as values: rows, recent-item shading, the expand button, scrolling,
// placement at the work area's edges, keyboard navigation and the animation frames.

#include "bars/presentation/ksBarMenuLayout.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Builds fixed metrics by hand so the layout tests do not depend on fonts. Flat adds one pixel to
// the item height base (20 instead of 19) and uses 5-pixel separators instead of 10. The arrow
// width comes from the base: for 19, 19 / 4 = 4, times 3 is 12, plus 1 is 13; for 20 it is 16. The
// expand button height is 14, as the first data row below shows.
TksMenuMetrics Metrics(bool Flat)
{
    TksMenuMetrics m;
    m.Flat = Flat;
    m.TextItemHeight = 19;
    m.ItemHeightBase = 19 + (Flat ? 1 : 0);
    m.ArrowWidth = m.ItemHeightBase / 4 * 3 + 1;
    m.ExpandButtonHeight = MenuExpandButtonHeight(13);
    m.SeparatorHeight = Flat ? 5 : 10;
    return m;
}

// Every row gets the same size and both flags false. VisibleCount equals Count, so no link counts
// as hidden and no expand button appears unless a test raises VisibleCount.
TksMenuLayoutInput Rows(int Count, bool Flat = false, int Height = 20, int Width = 120)
{
    TksMenuLayoutInput in;
    in.Metrics = Metrics(Flat);
    for (int i = 0; i < Count; ++i)
        in.Rows.append({QSize(Width, Height), false, false});
    in.VisibleCount = Count;
    return in;
}

// A zero Accel leaves the accelerator as a null QChar, so no key matches the entry; entries are
// recent and enabled unless a test says otherwise.
TksMenuEntry E(char Accel = 0, bool Recent = true, bool Enabled = true)
{
    TksMenuEntry e;
    e.Accelerator = Accel ? QChar(QLatin1Char(Accel)) : QChar();
    e.Recent = Recent;
    e.Enabled = Enabled;
    return e;
}

} // namespace

class tst_TksMenuLayout : public QObject
{
    Q_OBJECT

private slots:
    void expandButtonHeight_data()
    {
        QTest::addColumn<int>("textHeight");
        QTest::addColumn<int>("expected");
        // h = text + 1; m = (h - 6) / 2; odd m gives 2m + 4.
        QTest::newRow("m even keeps h") << 13 << 14; // h 14, m 4
        QTest::newRow("m odd shrinks to 2m+4") << 15 << 14; // h 16, m 5 -> 14
        QTest::newRow("large font, m odd") << 19 << 18; // h 20, m 7 -> 18
        QTest::newRow("large font, m even") << 17 << 18; // h 18, m 6
    }
    void expandButtonHeight()
    {
        QFETCH(int, textHeight);
        QFETCH(int, expected);
        QCOMPARE(MenuExpandButtonHeight(textHeight), expected);
    }

    void metricsPerLook()
    {
        // Uses a real font, so most checks compare one look against the other or against the font
        // height rather than fixed sizes. The glyph sizes and separator heights are the only
        // values checked as constants.
        const QFontMetrics fm(QFont(QStringLiteral("Sans"), 8));
        const TksMenuMetrics flat = ComputeMenuMetrics(bmsFlat, fm);
        const TksMenuMetrics enhanced = ComputeMenuMetrics(bmsEnhanced, fm);
        QCOMPARE(flat.ItemHeightBase, enhanced.ItemHeightBase + 1);
        QCOMPARE(enhanced.TextItemHeight, fm.height() + 6);
        QCOMPARE(enhanced.ArrowWidth, enhanced.ItemHeightBase / 4 * 3 + 1);
        QCOMPARE(flat.SeparatorHeight, 5);
        QCOMPARE(enhanced.SeparatorHeight, 10);
        QCOMPARE(flat.GlyphSize, 20);
        QCOMPARE(enhanced.GlyphSize, 19);
    }

    // Worked numbers: four rows of 20 plus one 10-pixel separator (row 2 only) give 90. Width is
    // 120 + BarSize 21 + 6, and height is 90 plus a 2-pixel border top and bottom. Rows start
    // right of the bar at 23 and are 147 - 21 - 4 = 122 wide. Row 2's separator begins at 2 + 2 *
    // 20 = 42, which pushes the row down to 52.
    void measureStacksRowsWithSeparators()
    {
        TksMenuLayoutInput in = Rows(4);
        in.Rows[0].BeginGroup = true; // the first shown link never gets a separator
        in.Rows[2].BeginGroup = true;
        in.BarSize = 21;
        const TksMenuLayout l = LayoutMenu(in);
        QCOMPARE(l.ItemsHeight, 4 * 20 + 10);
        QCOMPARE(l.Size, QSize(120 + 21 + 6, 90 + 4));
        QCOMPARE(l.Rows.size(), 4);
        QCOMPARE(l.Rows[0].Rect, QRect(21 + 2, 2, 147 - 21 - 4, 20));
        QVERIFY(l.Rows[0].SeparatorRect.isNull());
        QCOMPARE(l.Rows[2].SeparatorRect, QRect(23, 42, 122, 10));
        QCOMPARE(l.Rows[2].Rect.top(), 52);
        QVERIFY(!l.ExpandButtonShown);
        QVERIFY(!l.ScrollUp && !l.ScrollDown);
    }

    void emptyMenuHasRoomForTheExpandRow()
    {
        // With no rows the flat menu still gets a width of 100 and a height for the expand row
        // plus 5.
        const TksMenuLayout l = LayoutMenu(Rows(0, true));
        QCOMPARE(l.Size.width(), 100);
        QCOMPARE(l.Size.height(), Metrics(true).ExpandButtonHeight + 5);
    }

    void recentMenuShowsExpandButton()
    {
        // Three rows of 20 give 60; the button adds its own height, and the border adds 4. The
        // button spans the width inside the 2-pixel border and sits against the bottom border.
        TksMenuLayoutInput in = Rows(3);
        in.RecentItemsMenu = true;
        in.VisibleCount = 7; // four links hidden by the recent subset
        const TksMenuLayout l = LayoutMenu(in);
        QVERIFY(l.ExpandButtonShown);
        const int eh = in.Metrics.ExpandButtonHeight;
        QCOMPARE(l.Size.height(), 60 + eh + 4);
        QCOMPARE(l.ExpandButtonRect, QRect(2, l.Size.height() - 2 - eh, l.Size.width() - 4, eh));
        // Every row ends above the button.
        QVERIFY(l.Rows.last().Rect.bottom() < l.ExpandButtonRect.top());

        in.VisibleCount = 3; // everything shown: no button
        QVERIFY(!LayoutMenu(in).ExpandButtonShown);
        in.VisibleCount = 7;
        in.RecentItemsMenu = false; // the standard look never has one
        QVERIFY(!LayoutMenu(in).ExpandButtonShown);
    }

    // Only changes between shaded and unshaded rows cost height, and only outside the flat look.
    // Here rows 0|1 and 2|3 change and rows 1|2 do not, so the total is 80 + 2.
    void shadingStepsAddAPixelOutsideFlat()
    {
        for (bool flat : {false, true}) {
            TksMenuLayoutInput in = Rows(4, flat);
            in.Rows[1].Shaded = true;
            in.Rows[2].Shaded = true;
            const TksMenuLayout l = LayoutMenu(in);
            // normal | shaded shaded | normal: two changes.
            QCOMPARE(l.ItemsHeight, 80 + (flat ? 0 : 2));
            QVERIFY(l.Rows[1].Shaded && !l.Rows[3].Shaded);
            QCOMPARE(l.Rows[1].Rect.top(), l.Rows[0].Rect.bottom() + 1 + (flat ? 0 : 1));
        }
    }

    void detachCaptionSitsAboveTheRows()
    {
        // The caption takes the first 8 pixels inside the top border, so row 0 moves from y 2 to y
        // 10 and the menu grows by 8.
        TksMenuLayoutInput in = Rows(2);
        in.DetachCaptionHeight = 8;
        const TksMenuLayout l = LayoutMenu(in);
        QCOMPARE(l.DetachCaptionRect, QRect(2, 2, l.Size.width() - 4, 8));
        QCOMPARE(l.Rows[0].Rect.top(), 10);
        QCOMPARE(l.Size.height(), 40 + 4 + 8);
    }

    void scrollingShowsWhatFits()
    {
        TksMenuLayoutInput in = Rows(30);
        in.ClientWidth = 140;
        in.ClientHeight = 200; // room for rows ending at or above 200 - 1 - 1
        TksMenuLayout l = LayoutMenu(in);
        QCOMPARE(l.Rows.size(), 9); // 2 + 9 * 20 = 182; a tenth would end at 202
        QVERIFY(!l.ScrollUp);
        QVERIFY(l.ScrollDown);

        // From index 21, the last 9 of the 30 rows fit, so LastIndex is 29 and nothing lies below.
        // y 27 is 5 pixels into the second shown row, index 22. y 199 lies past the last row's
        // bottom at 181, so no row is hit.
        in.TopIndex = 21;
        l = LayoutMenu(in);
        QCOMPARE(l.Rows.first().Index, 21);
        QCOMPARE(l.LastIndex(), 29);
        QVERIFY(l.ScrollUp);
        QVERIFY(!l.ScrollDown);
        QCOMPARE(l.RowAt(QPoint(50, 2 + 20 + 5)), 22);
        QCOMPARE(l.RowAt(QPoint(50, 199)), -1);
    }

    // Traced against the 800 x 600 area. At x 700, 150 wide, the menu would reach 850, so it moves
    // to 650. With a 120-wide item to exclude it opens on the item's left: 700 - 120 - 150 = 430.
    // At x 760, the left side would start at 760 - 740 - 150 = -130, so it is clamped to 650
    // instead. At y 500, 200 tall below a 22-pixel button, it opens above: 500 - 22 - 200 = 278.
    // At y 250 with 400 needed, 350 fits below and only 228 above, so it stays below and is cut to
    // 350.
    void placement_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("excludeWidth");
        QTest::addColumn<int>("excludeHeight");
        QTest::addColumn<QRect>("expected");
        QTest::addColumn<bool>("flippedLeft");
        QTest::addColumn<bool>("upward");
        // Work area 800 x 600.
        QTest::newRow("fits as requested")
            << QPoint(100, 100) << QSize(150, 200) << 0 << 0 << QRect(100, 100, 150, 200) << false << false;
        QTest::newRow("right edge: moves left to fit")
            << QPoint(700, 100) << QSize(150, 200) << 0 << 0 << QRect(650, 100, 150, 200) << false << false;
        QTest::newRow("right edge beside an item: opens on its left")
            << QPoint(700, 100) << QSize(150, 200) << 120 << 0 << QRect(430, 100, 150, 200) << true << false;
        QTest::newRow("right edge, no more room left: clamped")
            << QPoint(760, 100) << QSize(150, 200) << 740 << 0 << QRect(650, 100, 150, 200) << false << false;
        QTest::newRow("left edge: moves to the work area")
            << QPoint(-40, 100) << QSize(150, 200) << 0 << 0 << QRect(0, 100, 150, 200) << false << false;
        QTest::newRow("bottom edge below a button: opens above")
            << QPoint(100, 500) << QSize(150, 200) << 0 << 22 << QRect(100, 278, 150, 200) << false << true;
        QTest::newRow("bottom edge, more room below the button: shortened")
            << QPoint(100, 250) << QSize(150, 400) << 0 << 22 << QRect(100, 250, 150, 350) << false << false;
        QTest::newRow("bottom edge beside an item: moves up")
            << QPoint(100, 500) << QSize(150, 200) << 120 << 0 << QRect(100, 400, 150, 200) << false << false;
        QTest::newRow("bottom edge at a point: opens upward")
            << QPoint(100, 500) << QSize(150, 200) << 0 << 0 << QRect(100, 300, 150, 200) << false << true;
        QTest::newRow("taller than the screen: starts at the top, shortened")
            << QPoint(100, 100) << QSize(150, 900) << 0 << 0 << QRect(100, 0, 150, 600) << false << false;
    }
    // Beyond the expected bounds, each case also checks two rules: the result lies inside the work
    // area, and Shortened is set exactly when the height was reduced.
    void placement()
    {
        QFETCH(QPoint, pos);
        QFETCH(QSize, size);
        QFETCH(int, excludeWidth);
        QFETCH(int, excludeHeight);
        QFETCH(QRect, expected);
        QFETCH(bool, flippedLeft);
        QFETCH(bool, upward);
        TksMenuPlacementInput in;
        in.Position = pos;
        in.Size = size;
        in.ExcludeWidth = excludeWidth;
        in.ExcludeHeight = excludeHeight;
        in.WorkArea = QRect(0, 0, 800, 600);
        const TksMenuPlacement p = PlaceMenu(in);
        QCOMPARE(p.Bounds, expected);
        QCOMPARE(p.FlippedLeft, flippedLeft);
        QCOMPARE(p.Upward, upward);
        QVERIFY(in.WorkArea.contains(p.Bounds));
        QCOMPARE(p.Shortened, p.Bounds.height() < size.height());
    }

    // The work area's right edge is 800 + 1024 = 1824, so x becomes 1824 - 200 = 1624. At y 900,
    // 300 tall, it would reach 1200 > 1000. From a point it opens upward, at 900 - 300 = 600,
    // rather than being moved up to 700.
    void placementOnASecondScreen()
    {
        TksMenuPlacementInput in;
        in.Position = QPoint(1700, 900);
        in.Size = QSize(200, 300);
        in.WorkArea = QRect(800, 0, 1024, 1000);
        const TksMenuPlacement p = PlaceMenu(in);
        QCOMPARE(p.Bounds, QRect(1624, 600, 200, 300));
    }

    // The result is lower case. "&&" stands for a literal ampersand. When several single
    // ampersands appear, the last one wins, and an ampersand with nothing after it yields no
    // accelerator.
    void captionAccelerator_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "&File"
                               << "f";
        QTest::newRow("inside") << "Save &As..."
                                << "a";
        QTest::newRow("doubled ampersand only") << "Fish && Chips"
                                                << "";
        QTest::newRow("doubled then real") << "R&&D &Tools"
                                           << "t";
        QTest::newRow("last one counts") << "&One &Two"
                                         << "t";
        QTest::newRow("trailing ampersand") << "Odd&"
                                            << "";
        QTest::newRow("none") << "Plain"
                              << "";
    }
    void captionAccelerator()
    {
        QFETCH(QString, caption);
        QFETCH(QString, expected);
        const QChar c = CaptionAccelerator(caption);
        QCOMPARE(c.isNull() ? QString() : QString(c), expected);
    }

    void navigation_data()
    {
        QTest::addColumn<QList<TksMenuEntry>>("entries");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("expectedSelected");

        // Entry 2 cannot be selected and has no accelerator, so stepping from 1 or 3 passes over
        // it.
        TksMenuEntry unselectable = E();
        unselectable.Selectable = false;
        const QList<TksMenuEntry> plain {E('o'), E('s'), unselectable, E('c'), E('x')};
        const int none = int(Qt::NoModifier);
        // Tab and Backtab follow Down and Up; shift+tab from 3 skips the unselectable entry 2 and
        // lands on 1.
        QTest::newRow("down moves on")
            << plain << 0 << true << int(Qt::Key_Down) << none << int(mkaSelect) << 1;
        QTest::newRow("down skips what cannot be selected")
            << plain << 1 << true << int(Qt::Key_Down) << none << int(mkaSelect) << 3;
        QTest::newRow("down wraps to the top")
            << plain << 4 << true << int(Qt::Key_Down) << none << int(mkaSelect) << 0;
        QTest::newRow("up wraps to the bottom")
            << plain << 0 << true << int(Qt::Key_Up) << none << int(mkaSelect) << 4;
        QTest::newRow("tab is next") << plain << 3 << true << int(Qt::Key_Tab) << none << int(mkaSelect) << 4;
        QTest::newRow("shift+tab is previous")
            << plain << 3 << true << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << int(mkaSelect) << 1;
        QTest::newRow("nothing selected, down takes the first")
            << plain << -1 << true << int(Qt::Key_Down) << none << int(mkaSelect) << 0;
        QTest::newRow("home") << plain << 3 << true << int(Qt::Key_Home) << none << int(mkaSelect) << 0;
        QTest::newRow("end") << plain << 0 << true << int(Qt::Key_End) << none << int(mkaSelect) << 4;
        QTest::newRow("enter acts on the selection")
            << plain << 3 << true << int(Qt::Key_Return) << none << int(mkaEnter) << 3;
        QTest::newRow("escape closes")
            << plain << 3 << true << int(Qt::Key_Escape) << none << int(mkaClose) << 3;
        QTest::newRow("f10 leaves menu mode")
            << plain << 3 << true << int(Qt::Key_F10) << none << int(mkaLeaveMenuMode) << 3;
        // A letter that matches exactly one enabled entry enters it at once; a letter that matches
        // none leaves the selection unchanged.
        QTest::newRow("only accelerator match is entered")
            << plain << 0 << true << int(Qt::Key_C) << none << int(mkaEnter) << 3;
        QTest::newRow("unknown letter does nothing")
            << plain << 0 << true << int(Qt::Key_Q) << none << int(mkaNone) << 0;

        const QList<TksMenuEntry> twins {E('n'), E('p'), E('n'), E('x')};
        // When several entries share an accelerator, the key only selects the next match after the
        // current one, wrapping from 2 back to 0, and enters nothing.
        QTest::newRow("shared accelerator selects the next match")
            << twins << 0 << true << int(Qt::Key_N) << none << int(mkaSelect) << 2;
        QTest::newRow("shared accelerator cycles")
            << twins << 2 << true << int(Qt::Key_N) << none << int(mkaSelect) << 0;
        const QList<TksMenuEntry> disabled {E('n'), E('p', true, false), E('x')};
        // The only 'p' is disabled, so the key has no match and nothing changes.
        QTest::newRow("disabled match is skipped")
            << disabled << 0 << true << int(Qt::Key_P) << none << int(mkaNone) << 0;

        // Recent subset: entries 1 and 3 are hidden until the menu expands.
        const QList<TksMenuEntry> recent {E('o'), E('r', false), E('s'), E('t', false), E('x')};
        QTest::newRow("collapsed: down skips hidden links")
            << recent << 0 << false << int(Qt::Key_Down) << none << int(mkaSelect) << 2;
        const QList<TksMenuEntry> hiddenTail {E('o'), E('r', false), E('s'), E('t', false)};
        // Entry 3 is hidden and last, so Down from 2 finds no further recent entry; it expands the
        // menu and selects 3.
        QTest::newRow("collapsed: down on the last recent link expands into the full list")
            << hiddenTail << 2 << false << int(Qt::Key_Down) << none << int(mkaExpand) << 3;
        QTest::newRow("collapsed: ctrl+down expands in place")
            << recent << 2 << false << int(Qt::Key_Down) << int(Qt::ControlModifier) << int(mkaExpand) << 2;
        QTest::newRow("collapsed: hidden only match expands and enters")
            << recent << 0 << false << int(Qt::Key_R) << none << int(mkaExpandAndEnter) << 1;
        QTest::newRow("expanded: down reaches former hidden links")
            << recent << 0 << true << int(Qt::Key_Down) << none << int(mkaSelect) << 1;
    }
    void navigation()
    {
        QFETCH(QList<TksMenuEntry>, entries);
        QFETCH(int, selected);
        QFETCH(bool, expanded);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, action);
        QFETCH(int, expectedSelected);
        TksMenuKeyState s;
        s.Entries = entries;
        s.Selected = selected;
        s.Expanded = expanded;
        // A collapsed menu always shows its expand button here, which gives Down and hidden
        // matches a way to expand it.
        s.ExpandButtonShown = !expanded;
        const TksMenuKeyResult r = MenuKeyDown(s, key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(int(r.Action), action);
        QCOMPARE(r.Selected, expectedSelected);
    }

    // Under a submenu, Left closes this menu and Right does nothing on a plain entry. Under a
    // toolbar, both keys go to the toolbar.
    void leftAndRightDependOnTheParent()
    {
        TksMenuKeyState s;
        s.Entries = {E('a'), E('b')};
        s.Selected = 1;
        s.ParentIsSubMenu = true;
        QCOMPARE(MenuKeyDown(s, Qt::Key_Left, {}).Action, mkaClose);
        QCOMPARE(MenuKeyDown(s, Qt::Key_Right, {}).Action, mkaNone);
        s.ParentIsSubMenu = false;
        s.ParentIsToolbar = true;
        QCOMPARE(MenuKeyDown(s, Qt::Key_Left, {}).Action, mkaForwardToParent);
        QCOMPARE(MenuKeyDown(s, Qt::Key_Right, {}).Action, mkaForwardToParent);
        // Right on a sub item opens its menu, whether this menu hangs from a toolbar or from
        // another menu; a disabled one leaves Right to the parent.
        s.Entries[1].OpensMenu = true;
        for (bool fromToolbar : {true, false}) {
            s.ParentIsToolbar = fromToolbar;
            s.ParentIsSubMenu = !fromToolbar;
            const TksMenuKeyResult r = MenuKeyDown(s, Qt::Key_Right, {});
            QCOMPARE(r.Action, mkaEnter);
            QCOMPARE(r.Selected, 1);
        }
        // Once the sub item is disabled, Right does nothing under a menu but still goes to the
        // toolbar. With UseF10ForMenu off, F10 is ignored.
        s.Entries[1].Enabled = false;
        QCOMPARE(MenuKeyDown(s, Qt::Key_Right, {}).Action, mkaNone);
        s.ParentIsToolbar = true;
        s.ParentIsSubMenu = false;
        QCOMPARE(MenuKeyDown(s, Qt::Key_Right, {}).Action, mkaForwardToParent);
        s.UseF10ForMenu = false;
        QCOMPARE(MenuKeyDown(s, Qt::Key_F10, {}).Action, mkaNone);
    }

    void animationFrames()
    {
        QVERIFY(MenuAnimationFrames(maNone, QSize(100, 200)).isEmpty());
        // Slide grows the height in steps of 17 at full width: 17, 34, …, 85, and a last frame of
        // exactly 100, giving 100 / 17 + 1 = 6 frames.
        const QList<QSize> slide = MenuAnimationFrames(maSlide, QSize(120, 100));
        QCOMPARE(slide.size(), 100 / 17 + 1);
        QCOMPARE(slide.first(), QSize(120, 17));
        QCOMPARE(slide.last(), QSize(120, 100));
        // Unfold: 40 / 8 gives 5 steps of 8 on both sides, so the width starts at 120 - 40 + 8 =
        // 88.
        const QList<QSize> unfold = MenuAnimationFrames(maUnfold, QSize(120, 40));
        // The shorter side (40) grows by 8 in 5 steps; the longer starts 80 ahead.
        QCOMPARE(unfold.size(), 5);
        QCOMPARE(unfold.first(), QSize(88, 8));
        QCOMPARE(unfold.last(), QSize(120, 40));
        for (int i = 1; i < unfold.size(); ++i)
            QCOMPARE(unfold[i] - unfold[i - 1], QSize(8, 8));
    }

    void randomAnimationIsFair()
    {
        // A fixed seed makes the run repeatable. Each of the 2000 draws must resolve to slide or
        // unfold, and each must come up more than 900 times. A concrete animation passes through
        // unchanged.
        QRandomGenerator random(20261213);
        int slide = 0, unfold = 0;
        for (int i = 0; i < 2000; ++i) {
            const TksBarMenuAnimations a = ResolveMenuAnimation(maRandom, random);
            slide += a == maSlide;
            unfold += a == maUnfold;
        }
        QCOMPARE(slide + unfold, 2000);
        QVERIFY2(slide > 900 && unfold > 900, qPrintable(QStringLiteral("%1 / %2").arg(slide).arg(unfold)));
        QCOMPARE(ResolveMenuAnimation(maSlide, random), maSlide);
    }
};

// QTEST_MAIN creates an application object, which the QFont used in metricsPerLook needs.
QTEST_MAIN(tst_TksMenuLayout)
#include "tst_TksMenuLayout.moc"
