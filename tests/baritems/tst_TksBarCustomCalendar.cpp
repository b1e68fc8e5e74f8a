// The calendar: week start from the locale, the grid of a month, keys at the ends of months,
// metrics and layout, the mouse rules, the repeating month arrows and the month picker.

#include "baritems/ksBarCalendar.h"
#include "platform/Fonts.h"

#include "PickerForm.h"

#include <QtTest>

// Registered so that keyboard modifiers can be a column in the key test data.
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {

// A shown drop-down calendar with today fixed at 14 May 2024 and 21 May 2024 selected, so tests do
// not depend on the clock. It counts OnAccept and OnChange calls. SetDate fires no OnChange: the
// key tests call SetDate and then expect exactly one change from the key.
struct CalendarFixture
{
    explicit CalendarFixture(bool DropDown = true)
        : calendar(DropDown)
    {
        // The fixed font fixes the metrics and so the layout the mouse tests aim at.
        calendar.SetCalendarFont(MakeFont(QStringLiteral("Tahoma"), 11));
        calendar.SetToday(QDate(2024, 5, 14));
        calendar.SetDate(QDate(2024, 5, 21));
        calendar.move(100, 100);
        calendar.show();
        calendar.OnAccept = [this](QObject *) { ++accepted; };
        calendar.OnChange = [this](QObject *) { ++changed; };
    }
    QPoint CellCentre(const QDate &Date) const
    {
        // CellOf gives the grid index of a date, and the layout turns that index into the cell
        // rectangle. The centre is clicked so a click never lands on a cell border.
        return calendar.Layout().CellRect(calendar.CellOf(Date)).center();
    }
    TksBarDateNavigator calendar;
    int accepted = 0;
    int changed = 0;
};

} // namespace

class tst_TksBarCustomCalendar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        EnsureDemoFonts();
    }
    // Tests set the default locale to get a first day of the week. Going back to C keeps that
    // choice from leaking into the next test.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void firstDayOfWeekComesFromTheLocale_data();
    void firstDayOfWeekComesFromTheLocale();
    void monthStartingOnTheFirstDayShowsAWeekBefore_data();
    void monthStartingOnTheFirstDayShowsAWeekBefore();
    void keysMoveTheSelection_data();
    void keysMoveTheSelection();
    void shownMonthFollowsTheSelection_data();
    void shownMonthFollowsTheSelection();
    void metricsAndLayoutFollowTheFont();
    void buttonsAreSpacedEvenly_data();
    void buttonsAreSpacedEvenly();
    void pressDragAndReleaseOnDays();
    void todayAndClearActOnlyWhenReleasedOverThemselves();
    void clicksBesideTheButtonsAreIgnored();
    void arrowsRepeatWhileHeldWithoutChangingTheSelection();
    void monthPickerShowsSevenMonthsAndScrolls();
    void monthPickerScrollInterval_data();
    void monthPickerScrollInterval();
};

void tst_TksBarCustomCalendar::firstDayOfWeekComesFromTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    // firstDay counts from 0 for Sunday and 1 for Monday.
    QTest::addColumn<int>("firstDay");
    QTest::addColumn<QDate>("firstCellOfMay2024");
    // May 1st 2024 is a Wednesday.
    QTest::newRow("en_US starts on Sunday") << "en_US" << 0 << QDate(2024, 4, 28);
    QTest::newRow("de_DE starts on Monday") << "de_DE" << 1 << QDate(2024, 4, 29);
}

void tst_TksBarCustomCalendar::firstDayOfWeekComesFromTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(int, firstDay);
    QFETCH(QDate, firstCellOfMay2024);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(ksCalendar::FirstDayOfWeek(), firstDay);
    TksBarDateNavigator calendar(true);
    calendar.SetDate(QDate(2024, 5, 21));
    QCOMPARE(calendar.FirstDay(), firstDay);
    QCOMPARE(calendar.CellDate(0), firstCellOfMay2024);
    // A date's column is its distance in days from the first day of the week: 3 after Sunday, 2
    // after Monday.
    QCOMPARE(ksCalendar::ColumnOf(QDate(2024, 5, 1), firstDay), firstDay == 0 ? 3 : 2);
}

void tst_TksBarCustomCalendar::monthStartingOnTheFirstDayShowsAWeekBefore_data()
{
    QTest::addColumn<int>("firstDay");
    QTest::addColumn<QDate>("month");
    QTest::addColumn<QDate>("firstCell");
    // When a month starts on the first day of the week, the grid still begins a full week earlier.
    // September 2024 (Sunday first) begins on 25 August, so the first row holds only August.
    QTest::newRow("Sunday first, September 2024 starts on a Sunday")
        << 0 << QDate(2024, 9, 1) << QDate(2024, 8, 25);
    QTest::newRow("Monday first, April 2024 starts on a Monday")
        << 1 << QDate(2024, 4, 1) << QDate(2024, 3, 25);
    QTest::newRow("Monday first, May 2024 starts on a Wednesday")
        << 1 << QDate(2024, 5, 1) << QDate(2024, 4, 29);
    // With Saturday as first day (6), June 2024 starts on a Saturday, so the grid begins on
    // Saturday 25 May.
    QTest::newRow("Saturday first, June 2024 starts on a Saturday")
        << 6 << QDate(2024, 6, 1) << QDate(2024, 5, 25);
}

void tst_TksBarCustomCalendar::monthStartingOnTheFirstDayShowsAWeekBefore()
{
    QFETCH(int, firstDay);
    QFETCH(QDate, month);
    QFETCH(QDate, firstCell);
    QCOMPARE(ksCalendar::FirstCell(month, firstDay), firstCell);
    // The first cell always falls in column 0.
    QCOMPARE(ksCalendar::ColumnOf(firstCell, firstDay), 0);
}

void tst_TksBarCustomCalendar::keysMoveTheSelection_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QDate>("to");
    // A default-constructed value means no modifiers.
    const Qt::KeyboardModifiers none, ctrl(Qt::ControlModifier);
    // Page Down clamps the day to the length of the month: 31 January becomes 29 February in 2024,
    // a leap year, and 28 February in 2023.
    QTest::newRow("Page Down on 31 January gives the last day of February")
        << QDate(2024, 1, 31) << int(Qt::Key_PageDown) << none << QDate(2024, 2, 29);
    QTest::newRow("Page Down on 31 January of a common year")
        << QDate(2023, 1, 31) << int(Qt::Key_PageDown) << none << QDate(2023, 2, 28);
    QTest::newRow("Page Up on 31 March")
        << QDate(2024, 3, 31) << int(Qt::Key_PageUp) << none << QDate(2024, 2, 29);
    // Page Up from January wraps into December of the year before.
    QTest::newRow("Page Up on 15 January goes back a year")
        << QDate(2024, 1, 15) << int(Qt::Key_PageUp) << none << QDate(2023, 12, 15);
    QTest::newRow("Right on 31 December")
        << QDate(2023, 12, 31) << int(Qt::Key_Right) << none << QDate(2024, 1, 1);
    QTest::newRow("Left on 1 March of a leap year")
        << QDate(2024, 3, 1) << int(Qt::Key_Left) << none << QDate(2024, 2, 29);
    // Down and Up move seven days: 28 April plus 7 is 5 May, and 3 May minus 7 is 26 April.
    QTest::newRow("Down crosses into the next month")
        << QDate(2024, 4, 28) << int(Qt::Key_Down) << none << QDate(2024, 5, 5);
    QTest::newRow("Up crosses into the previous month")
        << QDate(2024, 5, 3) << int(Qt::Key_Up) << none << QDate(2024, 4, 26);
    // Monday is the first day here: 1 May 2024 is a Wednesday.
    QTest::newRow("Home goes to the start of the week")
        << QDate(2024, 5, 1) << int(Qt::Key_Home) << none << QDate(2024, 4, 29);
    // 30 May 2024 is a Thursday, and the Monday-first week ends on Sunday 2 June.
    QTest::newRow("End goes to the end of the week")
        << QDate(2024, 5, 30) << int(Qt::Key_End) << none << QDate(2024, 6, 2);
    // With Ctrl, Home and End go to the first and last day of the month instead of the week.
    QTest::newRow("Ctrl+Home: first day of the month")
        << QDate(2024, 2, 17) << int(Qt::Key_Home) << ctrl << QDate(2024, 2, 1);
    QTest::newRow("Ctrl+End: last day of February")
        << QDate(2024, 2, 17) << int(Qt::Key_End) << ctrl << QDate(2024, 2, 29);
}

void tst_TksBarCustomCalendar::keysMoveTheSelection()
{
    QFETCH(QDate, from);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QDate, to);
    // Monday first, which the Home and End rows depend on.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    CalendarFixture f;
    f.calendar.SetDate(from);
    QVERIFY(f.calendar.HandleKey(key, modifiers));
    QCOMPARE(f.calendar.Date(), to);
    // Each handled key fires exactly one change.
    QCOMPARE(f.changed, 1);
    // After a move the selected date is always one of the 42 shown cells.
    QVERIFY(f.calendar.CellOf(to) >= 0);
}

void tst_TksBarCustomCalendar::shownMonthFollowsTheSelection_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QDate>("shown");
    // Sunday first: January 2024 shows 31 December to 10 February, February 28 January to 9 March.
    QTest::newRow("Right from 31 January stays on January's page (1 February is in view)")
        << QDate(2024, 1, 31) << int(Qt::Key_Right) << 1 << QDate(2024, 1, 1);
    QTest::newRow("Down from 28 February stays on February's page (6 March is in view)")
        << QDate(2024, 2, 28) << int(Qt::Key_Down) << 1 << QDate(2024, 2, 1);
    // From 29 February, one Down gives 7 March, still on the page, which ends on 9 March. A second
    // Down gives 14 March, which is off the page, so March is shown.
    QTest::newRow("Down twice from 29 February leaves the page for March")
        << QDate(2024, 2, 29) << int(Qt::Key_Down) << 2 << QDate(2024, 3, 1);
    // January's page starts on 31 December, so Up to 25 December leaves it.
    QTest::newRow("Up from 1 January leaves the page for December")
        << QDate(2024, 1, 1) << int(Qt::Key_Up) << 1 << QDate(2023, 12, 1);
    // Page keys always move to the next or previous month's page.
    QTest::newRow("Page Down from 3 January shows February")
        << QDate(2024, 1, 3) << int(Qt::Key_PageDown) << 1 << QDate(2024, 2, 1);
    QTest::newRow("Page Up from 3 March shows February")
        << QDate(2024, 3, 3) << int(Qt::Key_PageUp) << 1 << QDate(2024, 2, 1);
}

void tst_TksBarCustomCalendar::shownMonthFollowsTheSelection()
{
    QFETCH(QDate, from);
    QFETCH(int, key);
    QFETCH(int, presses);
    QFETCH(QDate, shown);
    // Sunday first, which the page ranges in the data rows depend on.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    CalendarFixture f;
    f.calendar.SetDate(from);
    for (int i = 0; i < presses; ++i)
        QVERIFY(f.calendar.HandleKey(key, Qt::NoModifier));
    QCOMPARE(f.calendar.ShownMonth(), shown);
    QVERIFY(f.calendar.CellOf(f.calendar.Date()) >= 0);
}

void tst_TksBarCustomCalendar::metricsAndLayoutFollowTheFont()
{
    const QFont font = MakeFont(QStringLiteral("Tahoma"), 11);
    const QFontMetrics fm(font);
    const int zero = fm.horizontalAdvance(QLatin1Char('0'));
    const TksCalendarMetrics m = TksCalendarMetrics::Compute(font, true);
    QCOMPARE(m.FontSize, 8); // 11 pixels at 96 dpi
    // Widths are built from the width of the digit 0: three per column and two per side margin.
    QCOMPARE(m.ColWidth, 3 * zero);
    QCOMPARE(m.SideMargin, 2 * zero);
    QCOMPARE(m.RowHeight, fm.height() + 2);
    // The title is five pixels taller than the font in drop-down form and four pixels taller in
    // the dialog form.
    QCOMPARE(m.TitleHeight, fm.height() + 5);
    QCOMPARE(TksCalendarMetrics::Compute(font, false).TitleHeight, fm.height() + 4);
    QCOMPARE(m.DayNameHeight, m.RowHeight + 1);
    QCOMPARE(m.TodayWidth, fm.horizontalAdvance(QStringLiteral("Today")) + m.ColWidth);
    QCOMPARE(m.ButtonGap, 4);
    QCOMPARE(m.ButtonHeight, 20);
    // The button area is 6 + 20 + 4 = 30 pixels high.
    QCOMPARE(m.ButtonAreaHeight, 6 + 20 + 4);

    // The drop-down: a one-pixel border, the buttons below the grid.
    const TksCalendarLayout drop = ComputeCalendarLayout(m, cbThin, true, true);
    // Grid height: title, day-name row, six week rows, plus one pixel.
    const int gridHeight = m.TitleHeight + m.DayNameHeight + 6 * m.RowHeight + 1;
    // The one-pixel border on each side adds 2 to both width and height.
    QCOMPARE(drop.Size, QSize(2 * m.SideMargin + 7 * m.ColWidth + 2, gridHeight + m.ButtonAreaHeight + 2));
    QCOMPARE(drop.Title, QRect(1, 1, 2 * m.SideMargin + 7 * m.ColWidth, m.TitleHeight));
    QCOMPARE(drop.PrevArrow.width(), m.ColWidth);
    QCOMPARE(drop.NextArrow.right(), drop.Title.right());
    // Cell 0 starts inside the border, past the side margin, and below the title and day names.
    QCOMPARE(drop.CellRect(0).topLeft(), QPoint(1 + m.SideMargin, 1 + m.TitleHeight + m.DayNameHeight));
    // Cell 41 is the last of 6 × 7 cells, and it ends where the grid ends.
    QCOMPARE(drop.CellRect(41).bottomRight(), drop.Grid.bottomRight());
    QCOMPARE(drop.TodayButton.height(), m.ButtonHeight);
    // The Today button starts three quarters of the font size into the area: 8 × 3 / 4 = 6, the
    // first term of ButtonAreaHeight.
    QCOMPARE(drop.TodayButton.top(), drop.ButtonArea.top() + m.FontSize * 3 / 4);

    // The dialog's calendar: a sunken two-pixel edge, one pixel more below the grid, no buttons.
    const TksCalendarMetrics dm = TksCalendarMetrics::Compute(font, false);
    const TksCalendarLayout dialog = ComputeCalendarLayout(dm, cbSunken, false, false);
    // The sunken edge is two pixels on each side, adding 4. The grid gets 2 pixels below it
    // instead of 1.
    QCOMPARE(dialog.Size,
        QSize(2 * dm.SideMargin + 7 * dm.ColWidth + 4,
            dm.TitleHeight + dm.DayNameHeight + 6 * dm.RowHeight + 2 + 4));
    QVERIFY(dialog.ButtonArea.isEmpty());

    TksBarDateNavigator widget(true);
    widget.SetCalendarFont(font);
    // The widget takes its size from the drop-down layout of its font.
    QCOMPARE(widget.size(), drop.Size);
}

void tst_TksBarCustomCalendar::buttonsAreSpacedEvenly_data()
{
    QTest::addColumn<bool>("today");
    QTest::addColumn<bool>("clear");
    QTest::newRow("both") << true << true;
    QTest::newRow("Today alone") << true << false;
    QTest::newRow("Clear alone") << false << true;
}

void tst_TksBarCustomCalendar::buttonsAreSpacedEvenly()
{
    QFETCH(bool, today);
    QFETCH(bool, clear);
    const TksCalendarMetrics m = TksCalendarMetrics::Compute(MakeFont(QStringLiteral("Tahoma"), 11), true);
    const TksCalendarLayout l = ComputeCalendarLayout(m, cbThin, today, clear);
    const QRect area = l.ButtonArea;
    QCOMPARE(l.TodayButton.isEmpty(), !today);
    QCOMPARE(l.ClearButton.isEmpty(), !clear);
    // Three gaps are measured: before Today, between the two buttons, and after Clear. The first
    // two may differ by 1 pixel, the last two by 2.
    if (today && clear) {
        const int first = l.TodayButton.left() - area.left();
        const int second = l.ClearButton.left() - l.TodayButton.right() - 1;
        const int third = area.right() - l.ClearButton.right();
        QVERIFY(std::abs(first - second) <= 1);
        QVERIFY(std::abs(second - third) <= 2);
    } else {
        // A single button is centred, within one pixel.
        const QRect b = today ? l.TodayButton : l.ClearButton;
        QVERIFY(std::abs((b.left() - area.left()) - (area.right() - b.right())) <= 1);
    }
}

void tst_TksBarCustomCalendar::pressDragAndReleaseOnDays()
{
    CalendarFixture f;
    QWidget *w = &f.calendar;
    // Press on the 10th, drag to the 12th: the selection follows.
    SendMouse(w, QEvent::MouseButtonPress, f.CellCentre(QDate(2024, 5, 10)));
    QCOMPARE(f.calendar.Date(), QDate(2024, 5, 10));
    SendMouse(w, QEvent::MouseMove, f.CellCentre(QDate(2024, 5, 12)));
    QCOMPARE(f.calendar.Date(), QDate(2024, 5, 12));
    // Off the control the day of the press comes back; released there, nothing is accepted.
    SendMouse(w, QEvent::MouseMove, QPoint(-20, 5));
    QCOMPARE(f.calendar.Date(), QDate(2024, 5, 21));
    SendMouse(w, QEvent::MouseButtonRelease, QPoint(-20, 5));
    QCOMPARE(f.calendar.Date(), QDate(2024, 5, 21));
    QCOMPARE(f.accepted, 0);
    // Released on the title (inside, but not a day) restores as well.
    SendMouse(w, QEvent::MouseButtonPress, f.CellCentre(QDate(2024, 5, 3)));
    // The day-name row is inside the control but is not a day, so the release restores the day of
    // the press.
    SendMouse(w, QEvent::MouseButtonRelease, f.calendar.Layout().DayNames.center());
    QCOMPARE(f.calendar.Date(), QDate(2024, 5, 21));
    QCOMPARE(f.accepted, 0);
    // Released on a day: accepted, a grey day of the next month included.
    ClickAt(w, f.CellCentre(QDate(2024, 6, 2)));
    QCOMPARE(f.calendar.Date(), QDate(2024, 6, 2));
    QCOMPARE(f.accepted, 1);
}

void tst_TksBarCustomCalendar::todayAndClearActOnlyWhenReleasedOverThemselves()
{
    CalendarFixture f;
    const TksCalendarLayout &l = f.calendar.Layout();
    // A button counts as pushed only while the pointer is over it. Releasing over the other button
    // activates neither one.
    SendMouse(&f.calendar, QEvent::MouseButtonPress, l.TodayButton.center());
    QCOMPARE(f.calendar.PushedButton(), TksCalendarLayout::chToday);
    SendMouse(&f.calendar, QEvent::MouseMove, l.ClearButton.center());
    QCOMPARE(f.calendar.PushedButton(), TksCalendarLayout::chNone);
    SendMouse(&f.calendar, QEvent::MouseButtonRelease, l.ClearButton.center());
    QCOMPARE(f.calendar.Date(), QDate(2024, 5, 21));
    QCOMPARE(f.accepted, 0);

    ClickAt(&f.calendar, l.TodayButton.center());
    // Today selects the fixture's today, 14 May, and accepts.
    QCOMPARE(f.calendar.Date(), QDate(2024, 5, 14));
    QCOMPARE(f.accepted, 1);
    ClickAt(&f.calendar, l.ClearButton.center());
    // Clear leaves an invalid date and also counts as an accept.
    QVERIFY(!f.calendar.Date().isValid());
    QCOMPARE(f.accepted, 2);
}

void tst_TksBarCustomCalendar::clicksBesideTheButtonsAreIgnored()
{
    CalendarFixture f;
    const TksCalendarLayout &l = f.calendar.Layout();
    // Two pixels inside the area's left edge, at button height, is in the area but on neither
    // button.
    const QPoint beside(l.ButtonArea.left() + 2, l.TodayButton.center().y());
    QCOMPARE(l.HitTest(beside), TksCalendarLayout::chButtonArea);
    ClickAt(&f.calendar, beside);
    QCOMPARE(f.calendar.Date(), QDate(2024, 5, 21));
    QCOMPARE(f.accepted, 0);
    QCOMPARE(f.changed, 0);
}

void tst_TksBarCustomCalendar::arrowsRepeatWhileHeldWithoutChangingTheSelection()
{
    CalendarFixture f;
    const TksCalendarLayout &l = f.calendar.Layout();
    // The press moves the shown month once and starts a repeat timer of 170 ms.
    SendMouse(&f.calendar, QEvent::MouseButtonPress, l.NextArrow.center());
    QCOMPARE(f.calendar.ShownMonth(), QDate(2024, 6, 1));
    QVERIFY(f.calendar.MonthTimer().IsActive());
    QCOMPARE(f.calendar.MonthTimer().Interval(), 170);
    // Each tick moves one more month, so June becomes August.
    f.calendar.MonthTimer().Fire();
    f.calendar.MonthTimer().Fire();
    QCOMPARE(f.calendar.ShownMonth(), QDate(2024, 8, 1));
    // Off the arrow the month stays; back on it, it moves again.
    SendMouse(&f.calendar, QEvent::MouseMove, l.Title.center());
    f.calendar.MonthTimer().Fire();
    QCOMPARE(f.calendar.ShownMonth(), QDate(2024, 8, 1));
    SendMouse(&f.calendar, QEvent::MouseButtonRelease, l.Title.center());
    QVERIFY(!f.calendar.MonthTimer().IsActive());
    // The arrows change only the shown month, never the selection, so there are no change calls.
    QCOMPARE(f.calendar.Date(), QDate(2024, 5, 21));
    QCOMPARE(f.changed, 0);

    ClickAt(&f.calendar, l.PrevArrow.center());
    // A click moves back once, from August to July.
    QCOMPARE(f.calendar.ShownMonth(), QDate(2024, 7, 1));
}

void tst_TksBarCustomCalendar::monthPickerShowsSevenMonthsAndScrolls()
{
    CalendarFixture f;
    const TksCalendarLayout &l = f.calendar.Layout();
    // A press on the title opens the month picker. It has seven rows with the shown month in the
    // middle, row 3, and that row is hot.
    SendMouse(&f.calendar, QEvent::MouseButtonPress, l.Title.center());
    TAMonthListBox *picker = f.calendar.MonthPicker();
    QVERIFY(picker);
    QVERIFY(picker->isVisible());
    QCOMPARE(picker->MonthAt(3), QDate(2024, 5, 1));
    QCOMPARE(picker->HotRow(), 3);
    QCOMPARE(picker->RowHeight(), f.calendar.Metrics().TitleHeight - 2);
    // The picker is six columns plus its two border pixels wide, and its rows are two pixels
    // shorter than the title.
    QCOMPARE(picker->width(), 6 * f.calendar.Metrics().ColWidth + 2);
    // Centred over the title.
    const QPoint title = f.calendar.mapToGlobal(l.Title.center());
    QVERIFY(std::abs(picker->geometry().center().x() - title.x()) <= 1);

    // Held 30 pixels above the list: d = 1 + 30 / 12 = 3, a tick every 100 ms, a month up each.
    const QPoint above = f.calendar.mapFromGlobal(picker->mapToGlobal(QPoint(10, -30)));
    SendMouse(&f.calendar, QEvent::MouseMove, above);
    QCOMPARE(picker->ScrollDirection(), -1);
    QCOMPARE(picker->ScrollTimer().Interval(), 100);
    // Two ticks each move the list up one month, so row 3 goes from May to March.
    picker->ScrollTimer().Fire();
    picker->ScrollTimer().Fire();
    QCOMPARE(picker->MonthAt(3), QDate(2024, 3, 1));

    // Released on the first row: that month is shown, the selection is left alone.
    const QPoint firstRow
        = f.calendar.mapFromGlobal(picker->mapToGlobal(QPoint(10, 1 + picker->RowHeight() / 2)));
    SendMouse(&f.calendar, QEvent::MouseMove, firstRow);
    QCOMPARE(picker->HotRow(), 0);
    SendMouse(&f.calendar, QEvent::MouseButtonRelease, firstRow);
    // Row 0 is three months before March in row 3, which is December 2023. Only the shown month
    // changes.
    QCOMPARE(f.calendar.ShownMonth(), QDate(2023, 12, 1));
    QCOMPARE(f.calendar.Date(), QDate(2024, 5, 21));
    // The picker is gone after the release.
    QVERIFY(!f.calendar.MonthPicker());

    // Released off the list: no change.
    SendMouse(&f.calendar, QEvent::MouseButtonPress, l.Title.center());
    // A release outside the list keeps December.
    SendMouse(&f.calendar, QEvent::MouseButtonRelease, QPoint(-200, -200));
    QCOMPARE(f.calendar.ShownMonth(), QDate(2023, 12, 1));
}

void tst_TksBarCustomCalendar::monthPickerScrollInterval_data()
{
    QTest::addColumn<int>("distance");
    QTest::addColumn<int>("interval");
    // Interval by distance beyond the list: under 12 pixels gives 500 ms, 12 gives 250, 24 gives
    // 100, and 36 or more gives 50. This matches d = 1 + distance / 12 with d of 1, 2, 3, then 4
    // and above.
    QTest::newRow("just beyond") << 0 << 500;
    QTest::newRow("11 pixels") << 11 << 500;
    QTest::newRow("12 pixels") << 12 << 250;
    QTest::newRow("24 pixels") << 24 << 100;
    QTest::newRow("36 pixels") << 36 << 50;
    QTest::newRow("far away") << 500 << 50;
}

void tst_TksBarCustomCalendar::monthPickerScrollInterval()
{
    QFETCH(int, distance);
    QFETCH(int, interval);
    QCOMPARE(TAMonthListBox::ScrollInterval(distance), interval);
}

QTEST_MAIN(tst_TksBarCustomCalendar)
#include "tst_TksBarCustomCalendar.moc"
