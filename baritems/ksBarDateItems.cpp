/*
 * Keeps the date combo's value only as its text. Each setter ends in SetText, which reads the text
 * as a date and writes it back, so DateValue and Date are re-read from Text each time. The
 * calendar navigator is made on first use, styled and set to the current value each time it drops,
 * and unparented again when it closes. Its accept callback closes the drop-down and stores the
 * chosen day. The control filters its editor's keys so "+" and "-" step the date, and passes Enter
 * to the dropped calendar. A menu click may run TksBarDateDialog, whose edit and calendar follow
 * each other.
 */
#include "baritems/ksBarDateItems.h"

#include "baritems/ksBarComboGlyphs.h"
#include "baritems/ksBarPickerStrs.h"
#include "baritems/ksBarPickers.h"
#include "bars/model/ksBar.h"
#include "bars/presentation/ksBarControl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

// [SECTION] TksBarDateCombo

TksBarDateCombo::TksBarDateCombo(QObject *AOwner)
    : TCustomksBarCombo(AOwner)
{
    SetGlyph(ksBarComboGlyphs::Glyph(ksBarComboGlyphs::gDateCombo));
    // A new combo starts on today's date, not on empty text.
    SetDateValue(QDate::currentDate());
}

TksBarDateCombo::~TksBarDateCombo()
{
    // FCalendar is a QPointer, so a navigator destroyed elsewhere leaves it null and this delete
    // does nothing.
    delete FCalendar;
}

double TksBarDateCombo::Date() const
{
    // Empty or non-date text gives an invalid QDate, which FromQDate turns into NullDate.
    return ksBarDate::FromQDate(DateValue());
}

void TksBarDateCombo::SetDate(double Value)
{
    // NullDate or a non-finite value gives an invalid QDate, which stores an empty text.
    SetDateValue(ksBarDate::ToQDate(Value));
}

void TksBarDateCombo::SetDateValue(const QDate &Value)
{
    SetText(ksBarDate::DateToText(Value));
}

void TksBarDateCombo::SetText(const QString &Value)
{
    // Text that does not read as a date becomes empty. Readable text is rewritten as the day name
    // plus the four-digit-year short date, so typed shorthand is stored in the one written form.
    TCustomksBarCombo::SetText(ksBarDate::DateToText(ksBarDate::TextToDate(Value)));
}

TksBarDateNavigator *TksBarDateCombo::Calendar()
{
    if (!FCalendar) {
        // The accept handler is wired once, at creation; later drops reuse the same navigator.
        FCalendar = new TksBarDateNavigator(true);
        FCalendar->OnAccept = [this](QObject *) { CalendarAccepted(); };
    }
    return FCalendar;
}

QWidget *TksBarDateCombo::DropDownWindow()
{
    // A drop-down window supplied by the base class takes precedence, and the calendar is only the
    // fallback.
    if (QWidget *window = TCustomksBarCombo::DropDownWindow())
        return window;
    return Calendar();
}

void TksBarDateCombo::PrepareDropDownWindow(QWidget *Window)
{
    // Only the calendar is prepared here; any other drop-down window is left as the base class set
    // it.
    if (Window != FCalendar)
        return;
    // The font and look of the bar it drops from, the buttons asked for, then the date.
    auto *bar = qobject_cast<TCustomksBarControl *>(DropDownParent());
    // Font falls back in order: the bar control's drop-down font, then the manager's font, then
    // the application font.
    FCalendar->SetCalendarFont(bar ? DropDownFont()
            : BarManager()         ? BarManager()->Font()
                                   : QApplication::font());
    FCalendar->SetStyle(bar ? bar->Style() : BarManager() ? BarManager()->Style() : bmsStandard);
    FCalendar->SetButtons(FShowTodayButton, FShowClearButton);
    const QDate date = DateValue();
    // With no stored date the calendar opens on its Today rather than on an invalid date.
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
    // The QPointer is null if the navigator was already destroyed, and then nothing is stored.
    if (!FCalendar)
        return;
    // The chosen day is read before the drop-down closes. It is closed through the current link's
    // control when that control has it dropped, else through the item itself.
    const QDate chosen = FCalendar->Date();
    TksBarItemLink *link = CurrentLink();
    auto *control = link ? dynamic_cast<TCustomksBarComboControl *>(link->Control()) : nullptr;
    if (control && control->DroppedDown())
        control->CloseUp();
    else if (DroppedDown())
        DoCloseUp();
    // An invalid date, as after clearing in the calendar, stores an empty text.
    SetDateValue(chosen);
    // The control is checked again after CloseUp, and only an editor still being edited gets the
    // new text, so it does not keep showing the old value.
    if (control && TksBarItemControl::IsLive(control) && control->IsEditing())
        control->SetEditText(Text());
}

bool TksBarDateCombo::ExecuteDateDialog(QWidget *Parent)
{
    const QFont font = BarManager() ? BarManager()->Font() : QApplication::font();
    // The dialog takes the manager's font, or the application font, and shows Today and Clear as
    // this item's flags ask.
    TksBarDateDialog dialog(font, FShowTodayButton, FShowClearButton, Parent);
    dialog.SetDateText(Text());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Dialog text passes through SetText, so anything typed there that is not a date is stored as
    // empty.
    SetText(dialog.DateText());
    return true;
}

void TksBarDateCombo::MenuClick(TksBarItemLink *Link)
{
    // MenuClickRunsDialog decides whether the dialog runs; its parent is the manager's owner form,
    // or none without a manager.
    if (MenuClickRunsDialog(this, Link))
        ExecuteDateDialog(BarManager() ? BarManager()->OwnerForm() : nullptr);
}

// [SECTION] TksBarDateComboControl

class TksBarDateComboControl::TKeyFilter : public QObject
{
public:
    explicit TKeyFilter(TksBarDateComboControl *AOwner)
        : FOwner(AOwner)
    { }
    // Returning true swallows the key so it is not typed; false lets the editor receive it as
    // usual.
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() != QEvent::KeyPress)
            return false;
        const QString text = static_cast<QKeyEvent *>(Event)->text();
        // Only a key whose text is exactly "+" or "-" steps, by one day forward or back.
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
    : TksBarPickerControl(ALink, AParent)
{
    // Installed after the editor's own filter, so it sees the keys first.
    if (Editor()) {
        FKeyFilter = new TKeyFilter(this);
        Editor()->installEventFilter(FKeyFilter);
    }
}

TksBarDateComboControl::~TksBarDateComboControl()
{
    // The filter is taken off the editor before it is deleted, so the editor keeps no pointer to a
    // freed filter.
    if (Editor())
        Editor()->removeEventFilter(FKeyFilter);
    delete FKeyFilter;
}

bool TksBarDateComboControl::StepDate(int Days)
{
    TksBarDateCombo *combo = DateCombo();
    if (!combo)
        return false;
    // While editing, the unsaved editor text is stepped; otherwise the item's stored text is.
    const QString text = IsEditing() ? EditText() : combo->Text();
    const QDate date = ksBarDate::TextToDate(text);
    if (!date.isValid())
        return false; // not a date: the character is typed as it is
    // QDate::addDays rolls across month and year ends, so stepping +1 from a month's last day
    // gives the next month's first day.
    const QString stepped = ksBarDate::DateToText(date.addDays(Days));
    if (IsEditing()) {
        // While editing, only the editor text changes and DoCurChange is raised; outside editing
        // the item's text is set directly.
        SetEditText(stepped);
        combo->DoCurChange();
    } else {
        combo->SetText(stepped);
    }
    return true;
}

bool TksBarDateComboControl::DropDownKey(int Key, Qt::KeyboardModifiers Modifiers)
{
    TksBarDateCombo *combo = DateCombo();
    // Plain means no Shift, Control or Alt; with any of them Enter goes to the base handling.
    const bool plain = !(Modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    if (combo && plain && (Key == Qt::Key_Return || Key == Qt::Key_Enter)) {
        // Calendar() creates the navigator if it was never made.
        combo->Calendar()->HandleKey(Key, Modifiers);
        return true;
    }
    return TCustomksBarComboControl::DropDownKey(Key, Modifiers);
}

// [SECTION] The "Select the date" dialog

TksDateDialogLayout ComputeDateDialogLayout(
    const TksCalendarMetrics &M, const QSize &CalendarSize, int EditHeight, bool ShowToday, bool ShowClear)
{
    // Worked example with ButtonHeight 24 and TodayWidth 60: b = 28, w = 90, g = 6. The client is
    // the calendar width + 108 wide and 18 + EditHeight + the calendar height high. OK sits at
    // (column, 6) and Cancel at (column, 40).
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
    // The bottom of the column fills upward: Clear lowest, then Today above it. Without Clear,
    // Today takes the lowest slot, and a button not shown keeps a null QRect.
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
    // OK is the default button, so Enter in the edit accepts the dialog.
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
            // Today and Clear change the calendar, then copy its date into the edit; Clear gives
            // an invalid date and so an empty edit.
            FCalendar->SetDate(FCalendar->Today());
            CalendarChanged();
        });
    if (FClear)
        connect(FClear, &QPushButton::clicked, this, [this] {
            FCalendar->SetDate(QDate());
            CalendarChanged();
        });
    // textEdited fires only for user edits, not for setText, so CalendarChanged writing the edit
    // does not re-enter here.
    connect(FEdit, &QLineEdit::textEdited, this, &TksBarDateDialog::EditChanged);
    FCalendar->OnChange = [this](QObject *) { CalendarChanged(); };
    FCalendar->OnDblClick = [this](QObject *) { accept(); };
    FEdit->setFocus();
}

void TksBarDateDialog::SetDateText(const QString &Value)
{
    FEdit->setText(Value);
    const QDate date = ksBarDate::TextToDate(Value);
    // Text that is not a date puts an invalid date in the calendar.
    FCalendar->SetDate(date);
    // The whole text is selected so that typing replaces it.
    FEdit->selectAll();
}

QString TksBarDateDialog::DateText() const
{
    return FEdit->text();
}

void TksBarDateDialog::EditChanged()
{
    // FSyncing skips the edit-to-calendar copy while CalendarChanged is writing the edit.
    if (FSyncing)
        return;
    const QString text = FEdit->text().trimmed();
    const QDate date = ksBarDate::TextToDate(text);
    // A half-typed text that is not yet a date leaves the calendar as it is; only an empty edit
    // clears it.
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
