/*
 * Implements the month calendar. Date arithmetic decides which 42 days a month page shows and
 * where keys move the selection; metrics and a layout computed from the font give every rectangle,
 * which the widget paints and hit-tests. A mouse press picks a tracking state (days, button, arrow
 * or picker) that the move and release handlers follow until release, double-click or
 * CancelTracking ends it. Key and mouse selection goes through Select, which fires OnChange;
 * choosing fires OnAccept. The month picker is a separate window that the calendar feeds pointer
 * positions, scrolling on its own timer.
 */
#include "baritems/ksBarCalendar.h"

#include "baritems/ksBarPickerStrs.h"
#include "bars/presentation/ksBarPainter.h"
#include "platform/Colors.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

using namespace ksBarPainter;

// [SECTION] Date arithmetic

namespace ksCalendar {

int FirstDayOfWeek(const QLocale &Locale)
{
    // Qt counts Monday = 1 ... Sunday = 7; the calendar's columns count from Sunday = 0.
    return int(Locale.firstDayOfWeek()) % 7;
}

int ColumnOf(const QDate &Date, int FirstDay)
{
    const int sundayBased = Date.dayOfWeek() % 7;
    // The outer +7 and % 7 keep the column in 0..6 when the difference is negative, e.g. a Sunday
    // with Monday first: (0 - 1) % 7 = -1, then +7 and % 7 gives column 6.
    return ((sundayBased - FirstDay) % 7 + 7) % 7;
}

QDate FirstCell(const QDate &Month, int FirstDay)
{
    const QDate first(Month.year(), Month.month(), 1);
    const int column = ColumnOf(first, FirstDay);
    // A month starting in column 0 still goes back a full week, so the first row always holds the
    // month before: with Sunday first, a month beginning on a Sunday starts its page 7 days
    // earlier, one beginning on a Wednesday (column 3) 3 days earlier.
    return first.addDays(-(column == 0 ? 7 : column));
}

QDate MoveByKey(const QDate &Selected, int Key, Qt::KeyboardModifiers Modifiers, int FirstDay)
{
    // Without a selection no key moves anything; HandleKey passes today instead of an invalid
    // date.
    if (!Selected.isValid())
        return {};
    const bool ctrl = Modifiers.testFlag(Qt::ControlModifier);
    switch (Key) {
    case Qt::Key_Left:
        return Selected.addDays(-1);
    case Qt::Key_Right:
        return Selected.addDays(1);
    case Qt::Key_Up:
        return Selected.addDays(-7);
    case Qt::Key_Down:
        return Selected.addDays(7);
    case Qt::Key_Home:
        // Home goes to the first column of the selection's row, or with Ctrl to the month's first
        // day.
        return ctrl ? QDate(Selected.year(), Selected.month(), 1)
                    : Selected.addDays(-ColumnOf(Selected, FirstDay));
    case Qt::Key_End:
        // End adds the columns left in the row: with Monday first, a Wednesday in column 2 moves 4
        // days to Sunday.
        return ctrl ? QDate(Selected.year(), Selected.month(), Selected.daysInMonth())
                    : Selected.addDays(6 - ColumnOf(Selected, FirstDay));
    case Qt::Key_PageUp:
        return Selected.addMonths(-1); // clamped to the shorter month's last day
    case Qt::Key_PageDown:
        return Selected.addMonths(1);
    default:
        return {};
    }
}

QDate MonthShowing(const QDate &Shown, const QDate &Selected, int FirstDay)
{
    QDate month(Shown.year(), Shown.month(), 1);
    if (!Selected.isValid())
        return month;
    const QDate selectedMonth(Selected.year(), Selected.month(), 1);
    // Selected already among the page's 42 days keeps the shown month. Before the page's first
    // cell: try the month before Selected's, whose page ends with the first days of Selected's
    // month.
    if (FirstCell(month, FirstDay) > Selected)
        month = selectedMonth.addMonths(-1);
    // Still past the last cell: the selection's own month, whose page always holds all of it,
    // since it starts at most 7 days before the 1st and 7 + 31 is under 42.
    if (FirstCell(month, FirstDay).addDays(Cells - 1) < Selected)
        month = selectedMonth;
    return month;
}

} // namespace ksCalendar

// [SECTION] Layout

namespace {

int PointSize(const QFont &Font)
{
    if (Font.pointSize() > 0)
        return Font.pointSize();
    // Fonts sized in pixels report no point size; the pixels are taken at 96 per inch, e.g. 16 px
    // gives 12 pt, never below 1.
    return std::max(1, Font.pixelSize() * 72 / 96);
}

} // namespace

TksCalendarMetrics TksCalendarMetrics::Compute(const QFont &Font, bool ThinBorder)
{
    const QFontMetrics fm(Font);
    const int zero = fm.horizontalAdvance(QLatin1Char('0'));
    const int text = fm.height();
    // With a digit advance of 7 and a line height of 15 at 8 pt: columns of 21, margins of 14,
    // rows of 17, title 19 (20 thin), day names 18; buttons 20 high with a gap of 4 and an area of
    // 6 + 20 + 4 = 30.
    TksCalendarMetrics m;
    m.FontSize = PointSize(Font);
    m.ColWidth = 3 * zero;
    m.SideMargin = 2 * zero;
    m.RowHeight = text + 2;
    m.TitleHeight = text + 4 + (ThinBorder ? 1 : 0);
    m.DayNameHeight = m.RowHeight + 1;
    m.TodayWidth = fm.horizontalAdvance(ksBarPickerStrs::sksToday) + m.ColWidth;
    m.ClearWidth = fm.horizontalAdvance(ksBarPickerStrs::sksClear) + m.ColWidth;
    m.ButtonGap = m.FontSize / 2;
    m.ButtonHeight = m.FontSize * 5 / 2;
    m.ButtonAreaHeight = m.FontSize * 3 / 4 + m.ButtonHeight + m.ButtonGap;
    return m;
}

TksCalendarLayout ComputeCalendarLayout(
    const TksCalendarMetrics &M, TksCalendarBorder Border, bool ShowToday, bool ShowClear)
{
    TksCalendarLayout l;
    l.Border = Border;
    l.BorderWidth = Border == cbThin ? 1 : 2;
    l.ColWidth = M.ColWidth;
    l.RowHeight = M.RowHeight;
    const int b = l.BorderWidth;
    // Client width covers the seven columns and a margin on each side: 2 * 14 + 7 * 21 = 175 with
    // the example metrics.
    const int clientWidth = 2 * M.SideMargin + ksCalendar::Columns * M.ColWidth;
    l.Title = QRect(b, b, clientWidth, M.TitleHeight);
    l.PrevArrow = QRect(l.Title.left(), l.Title.top(), M.ColWidth, M.TitleHeight);
    // QRect::right() is left + width - 1, so the +1 puts the arrow's last pixel on the title's
    // last pixel.
    l.NextArrow = QRect(l.Title.right() - M.ColWidth + 1, l.Title.top(), M.ColWidth, M.TitleHeight);
    const int left = b + M.SideMargin;
    l.DayNames = QRect(left, l.Title.bottom() + 1, ksCalendar::Columns * M.ColWidth, M.DayNameHeight);
    l.Grid = QRect(
        left, l.DayNames.bottom() + 1, ksCalendar::Columns * M.ColWidth, ksCalendar::Rows * M.RowHeight);
    // One pixel below the grid; the sunken edge, which is not part of the client, leaves one more.
    int clientHeight
        = M.TitleHeight + M.DayNameHeight + ksCalendar::Rows * M.RowHeight + 1 + (Border == cbThin ? 0 : 1);
    // The button area follows the grid inside the border and adds its height to the client.
    if (ShowToday || ShowClear) {
        l.ButtonArea = QRect(b, b + clientHeight, clientWidth, M.ButtonAreaHeight);
        clientHeight += M.ButtonAreaHeight;
        // Buttons sit FontSize * 3 / 4 below the separator line drawn at the area's top.
        const int top = l.ButtonArea.top() + M.FontSize * 3 / 4;
        const int free = clientWidth - (ShowToday ? M.TodayWidth : 0) - (ShowClear ? M.ClearWidth : 0);
        if (ShowToday && ShowClear) {
            // Both buttons: a third of the free width before each, the rest after; e.g. width 175
            // with buttons of 60 and 55 leaves 60, so gaps of 20.
            const int gap = free / 3;
            l.TodayButton = QRect(b + gap, top, M.TodayWidth, M.ButtonHeight);
            l.ClearButton = QRect(l.TodayButton.right() + 1 + gap, top, M.ClearWidth, M.ButtonHeight);
        } else if (ShowToday) {
            // A single button is centred in the free width.
            l.TodayButton = QRect(b + free / 2, top, M.TodayWidth, M.ButtonHeight);
        } else {
            l.ClearButton = QRect(b + free / 2, top, M.ClearWidth, M.ButtonHeight);
        }
    }
    // The border is added on each side: 1 pixel thin, 2 sunken.
    l.Size = QSize(clientWidth + 2 * b, clientHeight + 2 * b);
    return l;
}

QRect TksCalendarLayout::CellRect(int Index) const
{
    // Out of range gives an empty rectangle.
    if (Index < 0 || Index >= ksCalendar::Cells)
        return {};
    return QRect(Grid.left() + (Index % ksCalendar::Columns) * ColWidth,
        Grid.top() + (Index / ksCalendar::Columns) * RowHeight, ColWidth, RowHeight);
}

TksCalendarLayout::THit TksCalendarLayout::HitTest(const QPoint &Pos, int *Cell) const
{
    // Order matters: the arrows lie inside the title and the buttons inside the button area, so
    // the smaller rectangles are tested first.
    if (PrevArrow.contains(Pos))
        return chPrevArrow;
    if (NextArrow.contains(Pos))
        return chNextArrow;
    if (Title.contains(Pos))
        return chTitle;
    if (DayNames.contains(Pos))
        return chDayNames;
    if (Grid.contains(Pos)) {
        // The cell index is row * 7 + column: with rows of 17 and columns of 21, a point 40 down
        // and 50 right of the grid's corner is row 2, column 2, cell 16.
        if (Cell)
            *Cell = (Pos.y() - Grid.top()) / RowHeight * ksCalendar::Columns
                + (Pos.x() - Grid.left()) / ColWidth;
        return chCell;
    }
    if (TodayButton.contains(Pos))
        return chToday;
    if (ClearButton.contains(Pos))
        return chClear;
    if (ButtonArea.contains(Pos))
        return chButtonArea;
    return chNone;
}

// [SECTION] TksBarCustomCalendar

TksBarCustomCalendar::TksBarCustomCalendar(TksCalendarBorder Border, QWidget *Parent)
    : QWidget(Parent)
    , FBorder(Border)
{
    setMouseTracking(false);
    setFocusPolicy(Qt::NoFocus);
    // Starts on today's month with no selection; Relayout then fixes the widget's size.
    FShownMonth = QDate(Today().year(), Today().month(), 1);
    Relayout();
}

TksBarCustomCalendar::~TksBarCustomCalendar()
{
    delete FMonthPicker;
}

QDate TksBarCustomCalendar::Today() const
{
    // A valid FToday set by SetToday stands in for the system date.
    return FToday.isValid() ? FToday : QDate::currentDate();
}

void TksBarCustomCalendar::Relayout()
{
    // Re-reads the locale's first day and rebuilds metrics and layout from the current font and
    // buttons; the widget's fixed size changes only here.
    FFirstDay = ksCalendar::FirstDayOfWeek();
    FMetrics = TksCalendarMetrics::Compute(font(), FBorder == cbThin);
    FLayout = ComputeCalendarLayout(FMetrics, FBorder, FShowToday, FShowClear);
    setFixedSize(FLayout.Size);
    update();
}

void TksBarCustomCalendar::changeEvent(QEvent *Event)
{
    QWidget::changeEvent(Event);
    // A new font changes every rectangle.
    if (Event->type() == QEvent::FontChange)
        Relayout();
}

void TksBarCustomCalendar::SetStyle(TksBarManagerStyle Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    update();
}

void TksBarCustomCalendar::SetCalendarFont(const QFont &Value)
{
    setFont(Value);
    Relayout();
}

void TksBarCustomCalendar::SetButtons(bool ShowToday, bool ShowClear)
{
    if (FShowToday == ShowToday && FShowClear == ShowClear)
        return;
    FShowToday = ShowToday;
    FShowClear = ShowClear;
    Relayout();
}

void TksBarCustomCalendar::SetDate(const QDate &Value)
{
    // Sets the date without OnChange and always resets the shown month, even for the same date.
    FDate = Value;
    const QDate month = Value.isValid() ? Value : Today();
    FShownMonth = QDate(month.year(), month.month(), 1);
    update();
}

void TksBarCustomCalendar::SetShownMonth(const QDate &Value)
{
    // Invalid dates are ignored; any day is reduced to its month's first day so that days of the
    // same month compare equal below.
    if (!Value.isValid())
        return;
    const QDate month(Value.year(), Value.month(), 1);
    if (month == FShownMonth)
        return;
    FShownMonth = month;
    update();
}

QDate TksBarCustomCalendar::CellDate(int Index) const
{
    return ksCalendar::FirstCell(FShownMonth, FFirstDay).addDays(Index);
}

int TksBarCustomCalendar::CellOf(const QDate &Date) const
{
    if (!Date.isValid())
        return -1;
    // Days from the page's first cell; dates before it or past the 42nd cell are not in view.
    const qint64 n = ksCalendar::FirstCell(FShownMonth, FFirstDay).daysTo(Date);
    return n >= 0 && n < ksCalendar::Cells ? int(n) : -1;
}

void TksBarCustomCalendar::Select(const QDate &Value, bool Notify)
{
    // Selecting the current date again neither repaints nor fires OnChange.
    if (Value == FDate)
        return;
    FDate = Value;
    update();
    if (Notify)
        Fire(OnChange, this);
}

bool TksBarCustomCalendar::HandleKey(int Key, Qt::KeyboardModifiers Modifiers)
{
    // Enter accepts the current selection, even when there is none.
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        Fire(OnAccept, this);
        return true;
    }
    // With no selection the keys move from today, so the first Right arrow selects tomorrow.
    const QDate from = FDate.isValid() ? FDate : Today();
    const QDate to = ksCalendar::MoveByKey(from, Key, Modifiers, FFirstDay);
    // Keys MoveByKey does not handle are passed on to QWidget by keyPressEvent.
    if (!to.isValid())
        return false;
    Select(to, true);
    // Page Up and Page Down mean another month: it is shown even when the new day could still
    // be seen among the grey days of the old page.
    if (Key == Qt::Key_PageUp || Key == Qt::Key_PageDown)
        SetShownMonth(to);
    else
        SetShownMonth(ksCalendar::MonthShowing(FShownMonth, to, FFirstDay));
    return true;
}

void TksBarCustomCalendar::keyPressEvent(QKeyEvent *Event)
{
    if (!HandleKey(Event->key(), Event->modifiers()))
        QWidget::keyPressEvent(Event);
}

void TksBarCustomCalendar::CancelTracking()
{
    // Stops arrow repeats, closes the picker, releases a grab and, mid-drag over the days, puts
    // back the date of the press with OnChange.
    FMonthTimer.Stop();
    if (FMonthPicker) {
        FMonthPicker->hide();
        FMonthPicker->deleteLater();
        FMonthPicker = nullptr;
    }
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    if (FTracking == tDays)
        Select(FDateAtPress, true);
    FTracking = tNone;
    FPushed = TksCalendarLayout::chNone;
    FPushedShown = false;
    update();
}

void TksBarCustomCalendar::hideEvent(QHideEvent *Event)
{
    QWidget::hideEvent(Event);
    // Hiding, e.g. when the drop-down closes, ends whatever press is in progress.
    CancelTracking();
}

void TksBarCustomCalendar::mousePressEvent(QMouseEvent *Event)
{
    // A second press during a tracked one is ignored, as are other buttons.
    if (Event->button() != Qt::LeftButton || FTracking != tNone)
        return;
    const QPoint pos = Event->position().toPoint();
    FLastPos = pos;
    int cell = -1;
    const TksCalendarLayout::THit hit = FLayout.HitTest(pos, &cell);
    switch (hit) {
    case TksCalendarLayout::chCell:
        FTracking = tDays;
        // The date before the press, restored when the drag ends off the days.
        FDateAtPress = FDate;
        Select(CellDate(cell), true);
        break;
    case TksCalendarLayout::chToday:
    case TksCalendarLayout::chClear:
        FTracking = tButton;
        FPushed = hit;
        FPushedShown = true;
        update(hit == TksCalendarLayout::chToday ? FLayout.TodayButton : FLayout.ClearButton);
        break;
    case TksCalendarLayout::chPrevArrow:
    case TksCalendarLayout::chNextArrow:
        FTracking = tArrow;
        FArrowStep = hit == TksCalendarLayout::chPrevArrow ? -1 : 1;
        // The first step happens at once; the timer repeats it while MonthStep finds the pointer
        // on this arrow.
        SetShownMonth(FShownMonth.addMonths(FArrowStep));
        FMonthTimer.Start(ksCalendar::MonthRepeatInterval);
        break;
    case TksCalendarLayout::chTitle: {
        FTracking = tPicker;
        // With the picker open the calendar keeps the press and relays the moves and the release
        // to it.
        FMonthPicker = new TAMonthListBox(this, FShownMonth);
        const QSize size = FMonthPicker->size();
        const int rowHeight = FMonthPicker->RowHeight();
        // The shown month sits in the middle row, centred over the title.
        const QPoint centre = mapToGlobal(FLayout.Title.center());
        // With rows of 17 the top is 1 + 3 * 17 + 8 = 60 pixels above the title's centre, which
        // puts the middle row's centre (border, three rows, half a row) back on it.
        FMonthPicker->move(centre.x() - size.width() / 2,
            centre.y() - 1 - (TAMonthListBox::VisibleRows / 2) * rowHeight - rowHeight / 2);
        FMonthPicker->show();
        // Highlights the row under the pointer at once.
        FMonthPicker->PointerMoved(Event->globalPosition().toPoint());
        break;
    }
    default:
        break; // the day names, the margins and the button area around the buttons
    }
}

void TksBarCustomCalendar::mouseMoveEvent(QMouseEvent *Event)
{
    const QPoint pos = Event->position().toPoint();
    FLastPos = pos;
    switch (FTracking) {
    case tDays: {
        // Off the control the press date returns; coming back over a day selects it again.
        if (!rect().contains(pos)) {
            Select(FDateAtPress, true);
            break;
        }
        int cell = -1;
        // Over the day names or margins the last day stays selected.
        if (FLayout.HitTest(pos, &cell) == TksCalendarLayout::chCell)
            Select(CellDate(cell), true);
        break;
    }
    case tButton: {
        // The button shows pushed only while the pointer is over that same button.
        const bool over = FLayout.HitTest(pos) == FPushed;
        if (over != FPushedShown) {
            FPushedShown = over;
            update(FPushed == TksCalendarLayout::chToday ? FLayout.TodayButton : FLayout.ClearButton);
        }
        break;
    }
    case tPicker:
        if (FMonthPicker)
            FMonthPicker->PointerMoved(Event->globalPosition().toPoint());
        break;
    default:
        break;
    }
}

void TksBarCustomCalendar::mouseReleaseEvent(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton)
        return;
    const QPoint pos = Event->position().toPoint();
    // Tracking is cleared before any event fires, so handlers see an idle calendar.
    const TTracking tracking = std::exchange(FTracking, tNone);
    // The handlers fired below may destroy the calendar; the guard turns null then, and OnAccept
    // is only fired while it still exists.
    QPointer<TksBarCustomCalendar> self(this);
    switch (tracking) {
    case tDays: {
        int cell = -1;
        if (rect().contains(pos) && FLayout.HitTest(pos, &cell) == TksCalendarLayout::chCell) {
            Select(CellDate(cell), true);
            // A release on a day selects and accepts it.
            Fire(OnAccept, this);
        } else {
            Select(FDateAtPress, true);
        }
        break;
    }
    case tButton: {
        const TksCalendarLayout::THit button = std::exchange(FPushed, TksCalendarLayout::chNone);
        FPushedShown = false;
        update();
        // Released off the button it was pressed on: nothing is chosen.
        if (FLayout.HitTest(pos) != button)
            break;
        if (button == TksCalendarLayout::chToday) {
            Select(Today(), true);
            // Today also brings today's month into view.
            SetShownMonth(Today());
        } else {
            // Clear selects the null date.
            Select(QDate(), true);
        }
        if (self)
            Fire(OnAccept, this);
        break;
    }
    case tArrow:
        // Releasing an arrow ends the repeats; the months already stepped stay.
        FMonthTimer.Stop();
        break;
    case tPicker: {
        QDate month;
        if (FMonthPicker) {
            // The picker answers the month under the release point, or an invalid date off its
            // rows, which leaves the shown month as it is.
            month = FMonthPicker->PointerReleased(Event->globalPosition().toPoint());
            FMonthPicker->hide();
            FMonthPicker->deleteLater();
            FMonthPicker = nullptr;
        }
        if (month.isValid())
            SetShownMonth(month);
        break;
    }
    default:
        break;
    }
}

void TksBarCustomCalendar::mouseDoubleClickEvent(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton)
        return;
    int cell = -1;
    if (FLayout.HitTest(Event->position().toPoint(), &cell) == TksCalendarLayout::chCell) {
        // A double click on a day selects it and fires OnDblClick; clearing the tracking makes the
        // release that follows do nothing.
        Select(CellDate(cell), true);
        FTracking = tNone;
        Fire(OnDblClick, this);
        return;
    }
    // Elsewhere the double click counts as another press, so quick clicks on an arrow each step a
    // month.
    mousePressEvent(Event);
}

void TksBarCustomCalendar::MonthStep()
{
    // Tracking ended elsewhere without stopping the timer: stop it now.
    if (FTracking != tArrow) {
        FMonthTimer.Stop();
        return;
    }
    const QRect arrow = FArrowStep < 0 ? FLayout.PrevArrow : FLayout.NextArrow;
    // The timer keeps running while the pointer is off the arrow, so steps pause there and resume
    // on return.
    if (arrow.contains(FLastPos))
        SetShownMonth(FShownMonth.addMonths(FArrowStep));
}

// [SECTION] Painting

void TksBarCustomCalendar::PaintFrame(QPainter &P)
{
    const QRect r = rect();
    if (FBorder == cbThin) {
        Frame(&P, r, Sys(clWindowFrame));
        return;
    }
    // The sunken client edge: shadow over highlight, then the dark shadow over the 3D light.
    SunkenOuter(&P, r);
    const QRect in = r.adjusted(1, 1, -1, -1);
    // Inner ring: dark shadow along the top and left, 3D light along the bottom and right; the
    // first two stop a pixel short so the light meets at the corners.
    P.fillRect(QRect(in.left(), in.top(), in.width() - 1, 1), Sys(cl3DDkShadow));
    P.fillRect(QRect(in.left(), in.top(), 1, in.height() - 1), Sys(cl3DDkShadow));
    P.fillRect(QRect(in.left(), in.bottom(), in.width(), 1), Sys(cl3DLight));
    P.fillRect(QRect(in.right(), in.top(), 1, in.height()), Sys(cl3DLight));
}

void TksBarCustomCalendar::PaintButton(QPainter &P, const QRect &R, const QString &Text, bool Pushed)
{
    if (FStyle == bmsFlat) {
        // Flat style: the face, or the dark brush when pushed, inside a plain shadow frame.
        P.fillRect(R, Pushed ? DarkBrush(FStyle) : QBrush(Sys(clBtnFace)));
        Frame(&P, R, Sys(clBtnShadow));
    } else {
        P.fillRect(R, Sys(clBtnFace));
        if (Pushed) {
            Frame(&P, R, Sys(cl3DDkShadow));
            Frame(&P, R.adjusted(1, 1, -1, -1), Sys(clBtnShadow));
        } else {
            RaisedEdge(&P, R);
        }
    }
    P.setPen(Sys(clBtnText));
    // Pushed 3D buttons move their text one pixel down and right; flat ones do not.
    const int shift = Pushed && FStyle != bmsFlat ? 1 : 0;
    P.drawText(R.translated(shift, shift), Qt::AlignCenter, Text);
}

void TksBarCustomCalendar::paintEvent(QPaintEvent *)
{
    QPainter P(this);
    P.setFont(font());
    P.fillRect(rect(), Sys(clWindow));
    PaintFrame(P);
    const QLocale locale;

    // Title: the month's long name and the year, arrows at both ends.
    P.fillRect(FLayout.Title, Sys(clBtnFace));
    P.setPen(Sys(clBtnText));
    const QString title = locale.standaloneMonthName(FShownMonth.month(), QLocale::LongFormat)
        + QLatin1Char(' ') + QString::number(FShownMonth.year());
    P.drawText(FLayout.Title, Qt::AlignCenter, title);
    // The arrow grows with the title, never below 3 pixels.
    const int arrow = std::max(3, FMetrics.TitleHeight / 4);
    Triangle(&P, FLayout.PrevArrow.center(), arrow, Qt::LeftArrow, Sys(clBtnText));
    Triangle(&P, FLayout.NextArrow.center(), arrow, Qt::RightArrow, Sys(clBtnText));

    // Day names: the first letter of each short name, right-aligned with 3 pixels to spare.
    P.setPen(Sys(clWindowText));
    for (int c = 0; c < ksCalendar::Columns; ++c) {
        // Column c shows weekday (FirstDay + c) % 7 counted from Sunday = 0, which Qt numbers 7:
        // with Monday first, column 6 gives 0, so Qt's 7.
        const int sundayBased = (FFirstDay + c) % 7;
        const QString letter
            = locale.dayName(sundayBased == 0 ? 7 : sundayBased, QLocale::ShortFormat).left(1);
        const QRect r(FLayout.DayNames.left() + c * FLayout.ColWidth, FLayout.DayNames.top(),
            FLayout.ColWidth - 3, FLayout.RowHeight);
        P.drawText(r, Qt::AlignRight | Qt::AlignVCenter, letter);
    }
    // A one-pixel line on the last row of the day names, the pixel DayNameHeight has beyond
    // RowHeight.
    P.fillRect(QRect(FLayout.DayNames.left(), FLayout.DayNames.bottom(), FLayout.DayNames.width(), 1),
        Sys(clBtnShadow));

    // Days.
    const QDate today = Today();
    QColor selectedBack, selectedText;
    if (FStyle == bmsFlat) {
        selectedBack = FlatSelection();
        selectedText = Sys(clWindowText);
    } else if (FBorder == cbThin) {
        // On the button face the highlight text colour would be unreadable in most themes.
        selectedBack = Sys(clBtnFace);
        selectedText = Sys(clBtnText);
    } else {
        selectedBack = Sys(clHighlight);
        selectedText = Sys(clHighlightText);
    }
    for (int i = 0; i < ksCalendar::Cells; ++i) {
        const QDate d = CellDate(i);
        const QRect r = FLayout.CellRect(i);
        const bool selected = d == FDate;
        // Days of the neighbouring months are drawn grey.
        const bool inMonth = d.month() == FShownMonth.month() && d.year() == FShownMonth.year();
        if (selected)
            P.fillRect(r, selectedBack);
        P.setPen(selected ? selectedText : inMonth ? Sys(clWindowText) : Sys(clGrayText));
        // Day numbers end 3 pixels in from the cell's right edge, like the letters above.
        P.drawText(r.adjusted(0, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter, QString::number(d.day()));
        // Today's frame is drawn over the cell, selected or not.
        if (d == today)
            Frame(&P, r, Sys(clMaroon));
    }

    // The buttons of the drop-down below a line.
    if (!FLayout.ButtonArea.isEmpty()) {
        const QRect a = FLayout.ButtonArea;
        // The separator spans the area less half a margin at each end.
        P.fillRect(QRect(a.left() + FMetrics.SideMargin / 2, a.top(), a.width() - FMetrics.SideMargin, 1),
            Sys(clBtnShadow));
        if (!FLayout.TodayButton.isEmpty())
            PaintButton(P, FLayout.TodayButton, ksBarPickerStrs::sksToday,
                PushedButton() == TksCalendarLayout::chToday);
        if (!FLayout.ClearButton.isEmpty())
            PaintButton(P, FLayout.ClearButton, ksBarPickerStrs::sksClear,
                PushedButton() == TksCalendarLayout::chClear);
    }
}

// [SECTION] TksBarDateNavigator

TksBarDateNavigator::TksBarDateNavigator(bool DropDown, QWidget *Parent)
    : TksBarCustomCalendar(DropDown ? cbThin : cbSunken, Parent)
    , FDropDown(DropDown)
{
    if (DropDown) {
        // As a drop-down: a frameless tool-tip window shown without taking activation, with both
        // buttons.
        setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_X11NetWmWindowTypeDropDownMenu);
        SetButtons(true, true);
    }
}

// [SECTION] TAMonthListBox

TAMonthListBox::TAMonthListBox(TksBarCustomCalendar *Calendar, const QDate &Month)
    : QWidget(Calendar, Qt::ToolTip | Qt::FramelessWindowHint)
    , FCalendar(Calendar)
    , FTopMonth(QDate(Month.year(), Month.month(), 1).addMonths(-(VisibleRows / 2)))
    , FRowHeight(Calendar->Metrics().TitleHeight - 2)
{
    // The top month is 3 months before the given one, which puts the given month in the middle of
    // the 7 rows.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(Calendar->font());
    setFixedSize(SizeFor(Calendar->Metrics()));
}

QSize TAMonthListBox::SizeFor(const TksCalendarMetrics &Metrics)
{
    // With a title of 19 and columns of 21: rows of 17, so 7 * 17 + 2 = 121 pixels high and 6 * 21
    // + 2 = 128 wide.
    return QSize(6 * Metrics.ColWidth + 2, VisibleRows * (Metrics.TitleHeight - 2) + 2);
}

int TAMonthListBox::ScrollInterval(int Distance)
{
    static constexpr int intervals[] = {500, 250, 100, 50};
    // Every 12 pixels beyond the list speeds the ticks: 0-11 px 500 ms, 12-23 px 250 ms, 24-35 px
    // 100 ms, 36 or more 50 ms; negative distances count as 0.
    const int d = std::clamp(1 + std::max(0, Distance) / 12, 1, 4);
    return intervals[d - 1];
}

void TAMonthListBox::PointerMoved(const QPoint &Global)
{
    const QPoint local = mapFromGlobal(Global);
    int direction = 0, distance = 0;
    if (local.y() < 0) {
        direction = -1;
        distance = -local.y();
    } else if (local.y() >= height()) {
        direction = 1;
        // Below counts from the bottom edge: with a height of 121, y = 121 is 1 pixel beyond.
        distance = local.y() - height() + 1;
    }
    int hot = -1;
    if (direction == 0 && local.x() >= 0 && local.x() < width()) {
        // Rows start below the one-pixel border: y = 0, and at height 121 y = 120 (row 7), fall on
        // the border and leave no hot row.
        const int row = (local.y() - 1) / FRowHeight;
        if (local.y() >= 1 && row >= 0 && row < VisibleRows)
            hot = row;
    }
    if (hot != FHotRow) {
        FHotRow = hot;
        update();
    }
    if (direction == 0) {
        FScrollDirection = 0;
        FScrollTimer.Stop();
        return;
    }
    const int interval = ScrollInterval(distance);
    // The timer restarts only when direction or speed changes; restarting on every move would keep
    // pushing the next tick back.
    if (direction != FScrollDirection || !FScrollTimer.IsActive() || FScrollTimer.Interval() != interval) {
        FScrollDirection = direction;
        FScrollTimer.Start(interval);
    }
}

QDate TAMonthListBox::PointerReleased(const QPoint &Global)
{
    FScrollTimer.Stop();
    FScrollDirection = 0;
    // The hot row is taken at the release point; the timer is stopped again because a release
    // outside the list restarts it.
    PointerMoved(Global);
    FScrollTimer.Stop();
    return FHotRow >= 0 ? MonthAt(FHotRow) : QDate();
}

void TAMonthListBox::ScrollTick()
{
    if (FScrollDirection == 0)
        return;
    // Each tick shifts the list by one month in the pointer's direction.
    FTopMonth = FTopMonth.addMonths(FScrollDirection);
    update();
}

void TAMonthListBox::paintEvent(QPaintEvent *)
{
    QPainter P(this);
    P.setFont(font());
    P.fillRect(rect(), Sys(clWindow));
    Frame(&P, rect(), Sys(clWindowFrame));
    const QLocale locale;
    for (int row = 0; row < VisibleRows; ++row) {
        const QRect r(1, 1 + row * FRowHeight, width() - 2, FRowHeight);
        const QDate month = MonthAt(row);
        const bool hot = row == FHotRow;
        // The hot row is drawn in inverted colours.
        if (hot)
            P.fillRect(r, Sys(clWindowText));
        P.setPen(hot ? Sys(clWindow) : Sys(clWindowText));
        P.drawText(r, Qt::AlignCenter,
            locale.standaloneMonthName(month.month(), QLocale::LongFormat) + QLatin1Char(' ')
                + QString::number(month.year()));
    }
}
