#pragma once
// The date combo's calendar: one month of days under a title bar with the month's name, the
// Today and Clear buttons when it drops down from a combo, and the month picker the title opens.
//
// [SECTION] Date arithmetic
// Weeks start on the user's first day of the week; a month is shown as 6 rows of 7 days. When
// a month starts in the first column, a whole week of the month before is shown above it, so
// that the first row always holds days of the previous month.
//
// [SECTION] Layout
// Every rectangle of the calendar is a value computed from the font's metrics
// (TksCalendarMetrics) by ComputeCalendarLayout; the widget paints and hit-tests what it says.
//
// [SECTION] Widgets
//   TksBarCustomCalendar   the month view: selection, keys, mouse, title arrows, month picker
//     TksBarDateNavigator  the one the items use: a drop-down window with a thin border and
//                          the Today / Clear buttons, or a child with a sunken edge (dialog)
//   TAMonthListBox         the month picker: 7 months around the shown one, scrolled by
//                          holding the pointer above or below it
//
// The mouse inside the calendar (states of one press):
//   on a day    the day is selected and follows the pointer; off the control the day of the
//               press comes back; release on a day accepts, elsewhere restores
//   on Today /  the button shows pushed while the pointer is over it; release over it acts
//   Clear
//   on an arrow the month changes at once and every 170 ms while the pointer stays on it
//   on the      the month picker opens; release on one of its rows shows that month
//   title

#include "bars/model/ksBarTypes.h"
#include "bars/presentation/ksBarTimers.h"
#include "platform/Events.h"

#include <QDate>
#include <QFont>
#include <QLocale>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace ksCalendar {

constexpr int Rows = 6;
constexpr int Columns = 7;
constexpr int Cells = Rows * Columns;
// While the pointer stays pressed on a title arrow the month changes this often.
constexpr int MonthRepeatInterval = 170;

// The first day of the week as a column origin: 0 = Sunday, 1 = Monday ... 6 = Saturday.
int FirstDayOfWeek(const QLocale &Locale = QLocale());
// The column (0..6) that Date is shown in.
int ColumnOf(const QDate &Date, int FirstDay);
// The date in the first cell when the month of Month is shown.
QDate FirstCell(const QDate &Month, int FirstDay);
// The selection after a navigation key (arrows, Home, End, Page Up / Down, with Ctrl for the
// month's ends); an invalid date for any other key or without a selection.
QDate MoveByKey(const QDate &Selected, int Key, Qt::KeyboardModifiers Modifiers, int FirstDay);
// The month to show (its first day) so that Selected is in view, starting from Shown.
QDate MonthShowing(const QDate &Shown, const QDate &Selected, int FirstDay);

} // namespace ksCalendar

// Sizes taken from the calendar's font.
struct TksCalendarMetrics
{
    int FontSize = 8; // points
    int ColWidth = 0;
    int SideMargin = 0;
    int RowHeight = 0;
    int TitleHeight = 0;
    int DayNameHeight = 0;
    int TodayWidth = 0;
    int ClearWidth = 0;
    int ButtonGap = 0;
    int ButtonHeight = 0;
    int ButtonAreaHeight = 0;

    // ThinBorder: the drop-down's one-pixel border (its title is one pixel taller).
    static TksCalendarMetrics Compute(const QFont &Font, bool ThinBorder);
};

// The drop-down has a thin border, the dialog's calendar a sunken two-pixel edge.
enum TksCalendarBorder { cbThin, cbSunken };

struct TksCalendarLayout
{
    TksCalendarBorder Border = cbThin;
    int BorderWidth = 1;
    QSize Size;
    QRect Title;
    QRect PrevArrow, NextArrow;
    QRect DayNames; // the row of day letters, the line under it included
    QRect Grid; // 6 x 7 cells
    QRect ButtonArea; // empty without buttons
    QRect TodayButton, ClearButton; // empty when not shown
    int ColWidth = 0;
    int RowHeight = 0;

    enum THit {
        chNone,
        chPrevArrow,
        chNextArrow,
        chTitle,
        chDayNames,
        chCell,
        chToday,
        chClear,
        chButtonArea
    };
    QRect CellRect(int Index) const;
    // Cell receives the cell index for chCell.
    THit HitTest(const QPoint &Pos, int *Cell = nullptr) const;
};

// The layout of a calendar; the buttons are laid out only when asked for (the drop-down).
TksCalendarLayout ComputeCalendarLayout(
    const TksCalendarMetrics &Metrics, TksCalendarBorder Border, bool ShowToday, bool ShowClear);

class TAMonthListBox;

class TksBarCustomCalendar : public QWidget
{
    Q_OBJECT

public:
    explicit TksBarCustomCalendar(TksCalendarBorder Border, QWidget *Parent = nullptr);
    ~TksBarCustomCalendar() override;

    // The selected date; an invalid date is no selection (the null date).
    QDate Date() const { return FDate; }
    // Selects Date and shows its month (today's month without a date).
    void SetDate(const QDate &Value);
    // The first day of the month shown.
    QDate ShownMonth() const { return FShownMonth; }
    void SetShownMonth(const QDate &Value);

    TksCalendarBorder Border() const { return FBorder; }
    // The flat bar look paints the selection in the manager's flat highlight colour.
    TksBarManagerStyle Style() const { return FStyle; }
    void SetStyle(TksBarManagerStyle Value);
    void SetCalendarFont(const QFont &Value);
    bool ShowTodayButton() const { return FShowToday; }
    bool ShowClearButton() const { return FShowClear; }
    void SetButtons(bool ShowToday, bool ShowClear);

    int FirstDay() const { return FFirstDay; }
    const TksCalendarMetrics &Metrics() const { return FMetrics; }
    const TksCalendarLayout &Layout() const { return FLayout; }
    QDate CellDate(int Index) const;
    // The cell showing Date, -1 when it is not in view.
    int CellOf(const QDate &Date) const;
    // The current date as the calendar sees it (tests fix it).
    QDate Today() const;
    void SetToday(const QDate &Value) { FToday = Value; }

    // Keys as the drop-down and the dialog receive them; true when used.
    bool HandleKey(int Key, Qt::KeyboardModifiers Modifiers);

    TAMonthListBox *MonthPicker() const { return FMonthPicker; }
    TksDelay &MonthTimer() { return FMonthTimer; }
    // The button shown pushed: chToday, chClear or chNone.
    TksCalendarLayout::THit PushedButton() const
    {
        return FPushedShown ? FPushed : TksCalendarLayout::chNone;
    }

    // The selection changed (by key, mouse, Today or Clear).
    TNotifyEvent OnChange;
    // A date (or no date, by Clear) was chosen: release on a day, Today, Clear or Enter.
    TNotifyEvent OnAccept;
    // A day was double-clicked.
    TNotifyEvent OnDblClick;

    // Closes the month picker and gives up a mouse capture (the drop-down closes).
    void CancelTracking();

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;
    void changeEvent(QEvent *Event) override;

private:
    void Relayout();
    void Select(const QDate &Value, bool Notify);
    void MonthStep();
    void PaintFrame(QPainter &P);
    void PaintButton(QPainter &P, const QRect &R, const QString &Text, bool Pushed);

    enum TTracking { tNone, tDays, tButton, tArrow, tPicker };
    TksCalendarBorder FBorder;
    TksBarManagerStyle FStyle = bmsStandard;
    bool FShowToday = false, FShowClear = false;
    int FFirstDay = 0;
    TksCalendarMetrics FMetrics;
    TksCalendarLayout FLayout;
    QDate FDate;
    QDate FShownMonth;
    QDate FToday;
    TTracking FTracking = tNone;
    QDate FDateAtPress;
    TksCalendarLayout::THit FPushed = TksCalendarLayout::chNone;
    bool FPushedShown = false;
    int FArrowStep = 0;
    QPoint FLastPos;
    TksDelay FMonthTimer {[this] { MonthStep(); }, true};
    QPointer<TAMonthListBox> FMonthPicker;
};

// The calendar of the date items. As a drop-down it is a frameless window with a thin border
// that never takes the focus (the combo hands it its keys); inside the dialog it is a child.
class TksBarDateNavigator : public TksBarCustomCalendar
{
    Q_OBJECT

public:
    explicit TksBarDateNavigator(bool DropDown, QWidget *Parent = nullptr);
    bool IsDropDown() const { return FDropDown; }

private:
    bool FDropDown;
};

// The month picker: a bordered top-most list of 7 months, the shown month in the middle row.
// It never has the mouse itself: the calendar that opened it passes on the moves and the
// release of the press that opened it.
class TAMonthListBox : public QWidget
{
    Q_OBJECT

public:
    static constexpr int VisibleRows = 7;

    TAMonthListBox(TksBarCustomCalendar *Calendar, const QDate &Month);

    // Row height = title height - 2; width = 6 columns plus the border.
    static QSize SizeFor(const TksCalendarMetrics &Metrics);
    // The interval of the scroll ticks for a pointer Distance pixels beyond the list.
    static int ScrollInterval(int Distance);

    QDate TopMonth() const { return FTopMonth; }
    QDate MonthAt(int Row) const { return FTopMonth.addMonths(Row); }
    int HotRow() const { return FHotRow; }
    int RowHeight() const { return FRowHeight; }
    // Scrolling: -1 up, 1 down, 0 still.
    int ScrollDirection() const { return FScrollDirection; }
    TksDelay &ScrollTimer() { return FScrollTimer; }

    void PointerMoved(const QPoint &Global);
    // The month released on; an invalid date when released off the rows.
    QDate PointerReleased(const QPoint &Global);

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    void ScrollTick();

    TksBarCustomCalendar *FCalendar;
    QDate FTopMonth;
    int FRowHeight;
    int FHotRow = -1;
    int FScrollDirection = 0;
    TksDelay FScrollTimer {[this] { ScrollTick(); }, true};
};
