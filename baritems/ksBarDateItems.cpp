#include "baritems/ksBarDateItems.h"

#include "baritems/ksBarComboGlyphs.h"
#include "baritems/ksBarPickerStrs.h"
#include "baritems/ksBarPickers.h"
#include "bars/ksBar.h"
#include "bars/ksBarControl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <cmath>

// [SECTION] Date texts

namespace ksBarDate {

namespace {

const QDate &Epoch()
{
    static const QDate epoch(1899, 12, 30);
    return epoch;
}

// The order of day, month and year in a date format: for each of 'd', 'M', 'y' its rank.
struct TFieldOrder
{
    int Day = 0, Month = 1, Year = 2;
};

TFieldOrder FieldOrder(const QString &Format)
{
    int day = -1, month = -1, year = -1, position = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < Format.size(); ++i) {
        const QChar c = Format.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (c == QLatin1Char('d') && day < 0)
            day = position++;
        else if (c == QLatin1Char('M') && month < 0)
            month = position++;
        else if (c == QLatin1Char('y') && year < 0)
            year = position++;
    }
    if (day < 0 || month < 0 || year < 0)
        return {};
    return {day, month, year};
}

int MonthByName(const QString &Name, const QLocale &Locale)
{
    const QString n = Name.toLower();
    for (int m = 1; m <= 12; ++m)
        for (QLocale::FormatType f : {QLocale::LongFormat, QLocale::ShortFormat})
            if (Locale.monthName(m, f).toLower().remove(QLatin1Char('.')) == n
                || Locale.standaloneMonthName(m, f).toLower().remove(QLatin1Char('.')) == n)
                return m;
    return 0;
}

// Two-digit years fall within 50 years either side of this year.
int FullYear(const QString &Digits)
{
    const int value = Digits.toInt();
    if (Digits.size() > 2)
        return value;
    const int now = QDate::currentDate().year();
    int year = now - now % 100 + value;
    if (year > now + 49)
        year -= 100;
    else if (year < now - 50)
        year += 100;
    return year;
}

} // namespace

double FromQDate(const QDate &Date)
{
    return Date.isValid() ? double(Epoch().daysTo(Date)) : NullDate;
}

QDate ToQDate(double Value)
{
    if (Value == NullDate || !std::isfinite(Value))
        return {};
    return Epoch().addDays(qint64(std::floor(Value)));
}

QString ShortDateFormat(const QLocale &Locale)
{
    static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
    QString format = Locale.dateFormat(QLocale::ShortFormat);
    format.replace(twoDigitYear, QStringLiteral("yyyy"));
    return format;
}

QString DateToText(const QDate &Date, const QLocale &Locale)
{
    if (!Date.isValid())
        return {};
    return Locale.toString(Date, QStringLiteral("ddd")) + QLatin1Char(' ')
        + Locale.toString(Date, ShortDateFormat(Locale));
}

QDate TextToDate(const QString &Text, const QLocale &Locale)
{
    QString s = Text.trimmed();
    // The day name in front of the date, as DateToText writes it; a first word with a digit
    // is part of the date itself ("15 Jan 2024").
    const qsizetype space = s.indexOf(QLatin1Char(' '));
    if (space >= 0) {
        const QString first = s.left(space);
        if (!std::any_of(first.begin(), first.end(), [](QChar c) { return c.isDigit(); }))
            s = s.mid(space + 1);
    }
    s.replace(QLatin1Char('.'), QLatin1Char(' '));

    QStringList numbers;
    int namedMonth = 0;
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s.at(i);
        if (c.isDigit()) {
            qsizetype j = i;
            while (j < s.size() && s.at(j).isDigit())
                ++j;
            numbers.append(s.mid(i, j - i));
            i = j;
        } else if (c.isLetter()) {
            qsizetype j = i;
            while (j < s.size() && s.at(j).isLetter())
                ++j;
            const int month = MonthByName(s.mid(i, j - i), Locale);
            if (month == 0 || namedMonth != 0)
                return {};
            namedMonth = month;
            i = j;
        } else {
            ++i;
        }
    }
    for (const QString &n : std::as_const(numbers))
        if (n.size() > 4)
            return {};

    const TFieldOrder order = FieldOrder(ShortDateFormat(Locale));
    int day = 0, month = 0, year = QDate::currentDate().year();
    if (namedMonth != 0) {
        month = namedMonth;
        if (numbers.size() == 1) {
            day = numbers.at(0).toInt();
        } else if (numbers.size() == 2) {
            const bool dayFirst = order.Day < order.Year;
            day = numbers.at(dayFirst ? 0 : 1).toInt();
            year = FullYear(numbers.at(dayFirst ? 1 : 0));
        } else {
            return {};
        }
    } else if (numbers.size() == 3) {
        if (numbers.at(0).size() == 4 && order.Year != 0) {
            // An ISO date typed in a locale that writes the year last.
            year = numbers.at(0).toInt();
            month = numbers.at(1).toInt();
            day = numbers.at(2).toInt();
        } else {
            day = numbers.at(order.Day).toInt();
            month = numbers.at(order.Month).toInt();
            year = FullYear(numbers.at(order.Year));
        }
    } else if (numbers.size() == 2) {
        const bool dayFirst = order.Day < order.Month;
        day = numbers.at(dayFirst ? 0 : 1).toInt();
        month = numbers.at(dayFirst ? 1 : 0).toInt();
    } else {
        return {};
    }
    const QDate date(year, month, day);
    return date.isValid() ? date : QDate();
}

} // namespace ksBarDate

// [SECTION] TksBarDateCombo

TksBarDateCombo::TksBarDateCombo(QObject *AOwner)
    : TCustomksBarCombo(AOwner)
{
    SetGlyph(ksBarComboGlyphs::Glyph(ksBarComboGlyphs::gDateCombo));
    SetDateValue(QDate::currentDate());
}

TksBarDateCombo::~TksBarDateCombo()
{
    delete FCalendar;
}

double TksBarDateCombo::Date() const
{
    return ksBarDate::FromQDate(DateValue());
}

void TksBarDateCombo::SetDate(double Value)
{
    SetDateValue(ksBarDate::ToQDate(Value));
}

void TksBarDateCombo::SetDateValue(const QDate &Value)
{
    SetText(ksBarDate::DateToText(Value));
}

void TksBarDateCombo::SetText(const QString &Value)
{
    TCustomksBarCombo::SetText(ksBarDate::DateToText(ksBarDate::TextToDate(Value)));
}

TksBarDateNavigator *TksBarDateCombo::Calendar()
{
    if (!FCalendar) {
        FCalendar = new TksBarDateNavigator(true);
        FCalendar->OnAccept = [this](QObject *) { CalendarAccepted(); };
    }
    return FCalendar;
}

QWidget *TksBarDateCombo::DropDownWindow()
{
    if (QWidget *window = TCustomksBarCombo::DropDownWindow())
        return window;
    return Calendar();
}

void TksBarDateCombo::PrepareDropDownWindow(QWidget *Window)
{
    if (Window != FCalendar)
        return;
    // The font and look of the bar it drops from, the buttons asked for, then the date.
    auto *bar = qobject_cast<TCustomksBarControl *>(DropDownParent());
    FCalendar->SetCalendarFont(bar ? DropDownFont()
            : BarManager()         ? BarManager()->Font()
                                   : QApplication::font());
    FCalendar->SetStyle(bar ? bar->Style() : BarManager() ? BarManager()->Style() : bmsStandard);
    FCalendar->SetButtons(FShowTodayButton, FShowClearButton);
    const QDate date = DateValue();
    FCalendar->SetDate(date.isValid() ? date : FCalendar->Today());
}

void TksBarDateCombo::DropDownWindowClosed(QWidget *Window)
{
    // Closed, the calendar belongs to no bar again: a bar that goes does not take it along.
    if (Window == FCalendar && FCalendar->parentWidget())
        FCalendar->setParent(nullptr, FCalendar->windowFlags());
}

void TksBarDateCombo::CalendarAccepted()
{
    if (!FCalendar)
        return;
    const QDate chosen = FCalendar->Date();
    TksBarItemLink *link = CurrentLink();
    auto *control = link ? dynamic_cast<TCustomksBarComboControl *>(link->Control()) : nullptr;
    if (control && control->DroppedDown())
        control->CloseUp();
    else if (DroppedDown())
        DoCloseUp();
    SetDateValue(chosen);
    if (control && TksBarItemControl::IsLive(control) && control->IsEditing())
        control->SetEditText(Text());
}

bool TksBarDateCombo::ExecuteDateDialog(QWidget *Parent)
{
    const QFont font = BarManager() ? BarManager()->Font() : QApplication::font();
    TksBarDateDialog dialog(font, FShowTodayButton, FShowClearButton, Parent);
    dialog.SetDateText(Text());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    SetText(dialog.DateText());
    return true;
}

void TksBarDateCombo::MenuClick(TksBarItemLink *Link)
{
    if (OnClick) {
        Click(Link);
        return;
    }
    if (ReadOnly() || !Enabled())
        return;
    CloseOpenMenus();
    ExecuteDateDialog(BarManager() ? BarManager()->OwnerForm() : nullptr);
}

// [SECTION] TksBarDateComboControl

class TksBarDateComboControl::TKeyFilter : public QObject
{
public:
    explicit TKeyFilter(TksBarDateComboControl *AOwner)
        : FOwner(AOwner)
    { }
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() != QEvent::KeyPress)
            return false;
        const QString text = static_cast<QKeyEvent *>(Event)->text();
        if (text == QLatin1String("+"))
            return FOwner->StepDate(1);
        if (text == QLatin1String("-"))
            return FOwner->StepDate(-1);
        return false;
    }

private:
    TksBarDateComboControl *FOwner;
};

TksBarDateComboControl::TksBarDateComboControl(TksBarItemLink *ALink, TCustomksBarControl *AParent)
    : TCustomksBarComboControl(ALink, AParent)
{
    // Installed after the editor's own filter, so it sees the keys first.
    if (Editor()) {
        FKeyFilter = new TKeyFilter(this);
        Editor()->installEventFilter(FKeyFilter);
    }
}

TksBarDateComboControl::~TksBarDateComboControl()
{
    if (Editor())
        Editor()->removeEventFilter(FKeyFilter);
    delete FKeyFilter;
}

TksBarDateCombo *TksBarDateComboControl::DateCombo() const
{
    return qobject_cast<TksBarDateCombo *>(Item());
}

bool TksBarDateComboControl::StepDate(int Days)
{
    TksBarDateCombo *combo = DateCombo();
    if (!combo)
        return false;
    const QString text = IsEditing() ? EditText() : combo->Text();
    const QDate date = ksBarDate::TextToDate(text);
    if (!date.isValid())
        return false; // not a date: the character is typed as it is
    const QString stepped = ksBarDate::DateToText(date.addDays(Days));
    if (IsEditing()) {
        SetEditText(stepped);
        combo->DoCurChange();
    } else {
        combo->SetText(stepped);
    }
    return true;
}

void TksBarDateComboControl::MouseDown(const QPoint &Pos)
{
    if (TksBarDateCombo *combo = DateCombo();
        combo && !InToolbar() && GetEnabled() && !DropButtonRect().contains(Pos)) {
        QueueMenuClick(combo, ItemLink());
        return;
    }
    TCustomksBarComboControl::MouseDown(Pos);
}

bool TksBarDateComboControl::DropDownKey(int Key, Qt::KeyboardModifiers Modifiers)
{
    TksBarDateCombo *combo = DateCombo();
    const bool plain = !(Modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    if (combo && plain && (Key == Qt::Key_Return || Key == Qt::Key_Enter)) {
        combo->Calendar()->HandleKey(Key, Modifiers);
        return true;
    }
    return TCustomksBarComboControl::DropDownKey(Key, Modifiers);
}

bool TksBarDateComboControl::KeyDown(int Key)
{
    TksBarDateCombo *combo = DateCombo();
    if (!InToolbar() && combo && (Key == Qt::Key_Return || Key == Qt::Key_Enter) && GetEnabled()) {
        QueueMenuClick(combo, ItemLink());
        return true;
    }
    return TCustomksBarComboControl::KeyDown(Key);
}

// [SECTION] The "Select the date" dialog

TksDateDialogLayout ComputeDateDialogLayout(
    const TksCalendarMetrics &M, const QSize &CalendarSize, int EditHeight, bool ShowToday, bool ShowClear)
{
    const int b = qRound(M.ButtonHeight * 7.0 / 6.0);
    const int w = qRound(M.TodayWidth * 3.0 / 2.0);
    const int g = M.ButtonHeight / 4;
    TksDateDialogLayout l;
    l.Client = QSize(CalendarSize.width() + w + 3 * g, 3 * g + EditHeight + CalendarSize.height());
    l.Edit = QRect(g, g, CalendarSize.width(), EditHeight);
    l.Calendar = QRect(QPoint(g, l.Edit.bottom() + 1 + g), CalendarSize);
    const int column = l.Edit.right() + 1 + g;
    l.OK = QRect(column, g, w, b);
    l.Cancel = QRect(column, l.OK.bottom() + 1 + g, w, b);
    int bottom = l.Client.height() - g;
    if (ShowClear) {
        l.Clear = QRect(column, bottom - b, w, b);
        bottom = l.Clear.top() - g;
    }
    if (ShowToday)
        l.Today = QRect(column, bottom - b, w, b);
    return l;
}

TksBarDateDialog::TksBarDateDialog(const QFont &Font, bool ShowToday, bool ShowClear, QWidget *Parent)
    : QDialog(Parent)
{
    setWindowTitle(ksBarPickerStrs::sksSelectDate);
    setFont(Font);
    FEdit = new QLineEdit(this);
    FCalendar = new TksBarDateNavigator(false, this);
    FCalendar->SetCalendarFont(Font);
    FOK = new QPushButton(ksBarPickerStrs::sksOK, this);
    FOK->setDefault(true);
    FCancel = new QPushButton(ksBarPickerStrs::sksCancel, this);
    if (ShowToday)
        FToday = new QPushButton(ksBarPickerStrs::sksToday, this);
    if (ShowClear)
        FClear = new QPushButton(ksBarPickerStrs::sksClear, this);

    FLayout = ComputeDateDialogLayout(
        FCalendar->Metrics(), FCalendar->size(), FEdit->sizeHint().height(), ShowToday, ShowClear);
    FEdit->setGeometry(FLayout.Edit);
    FCalendar->setGeometry(FLayout.Calendar);
    FOK->setGeometry(FLayout.OK);
    FCancel->setGeometry(FLayout.Cancel);
    if (FToday)
        FToday->setGeometry(FLayout.Today);
    if (FClear)
        FClear->setGeometry(FLayout.Clear);
    setFixedSize(FLayout.Client);

    connect(FOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
    if (FToday)
        connect(FToday, &QPushButton::clicked, this, [this] {
            FCalendar->SetDate(FCalendar->Today());
            CalendarChanged();
        });
    if (FClear)
        connect(FClear, &QPushButton::clicked, this, [this] {
            FCalendar->SetDate(QDate());
            CalendarChanged();
        });
    connect(FEdit, &QLineEdit::textEdited, this, &TksBarDateDialog::EditChanged);
    FCalendar->OnChange = [this](QObject *) { CalendarChanged(); };
    FCalendar->OnDblClick = [this](QObject *) { accept(); };
    FEdit->setFocus();
}

void TksBarDateDialog::SetDateText(const QString &Value)
{
    FEdit->setText(Value);
    const QDate date = ksBarDate::TextToDate(Value);
    FCalendar->SetDate(date);
    FEdit->selectAll();
}

QString TksBarDateDialog::DateText() const
{
    return FEdit->text();
}

void TksBarDateDialog::EditChanged()
{
    if (FSyncing)
        return;
    const QString text = FEdit->text().trimmed();
    const QDate date = ksBarDate::TextToDate(text);
    if (date.isValid())
        FCalendar->SetDate(date);
    else if (text.isEmpty())
        FCalendar->SetDate(QDate());
}

void TksBarDateDialog::CalendarChanged()
{
    FSyncing = true;
    FEdit->setText(ksBarDate::DateToText(FCalendar->Date()));
    FSyncing = false;
}
