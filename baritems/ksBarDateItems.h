#pragma once
// The date combo: a combo whose value is a date, shown as its text, with the calendar of
// ksBarCalendar.h as its drop-down and the "Select the date" dialog when clicked in a menu.
//
// A date's text is the abbreviated day name, a space and the user's short date ("Mon 1/15/2024");
// the text of no date (the null date) is empty. Text that is set is normalized: it is read as a
// date and written again, so a text that is not a date becomes empty.

#include "baritems/ksBarCalendar.h"
#include "baritems/ksBarDateText.h"
#include "baritems/ksBarPickers.h"
#include "bars/model/ksBarItems.h"
#include "bars/presentation/ksBarItemControls.h"

#include <QDate>
#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPushButton;

class TksBarDateCombo : public TCustomksBarCombo
{
    Q_OBJECT
    Q_PROPERTY(bool ShowTodayButton READ ShowTodayButton WRITE SetShowTodayButton)
    Q_PROPERTY(bool ShowClearButton READ ShowClearButton WRITE SetShowClearButton)

public:
    Q_INVOKABLE explicit TksBarDateCombo(QObject *AOwner = nullptr);
    ~TksBarDateCombo() override;

    bool ShowTodayButton() const { return FShowTodayButton; }
    void SetShowTodayButton(bool Value) { FShowTodayButton = Value; }
    bool ShowClearButton() const { return FShowClearButton; }
    void SetShowClearButton(bool Value) { FShowClearButton = Value; }

    // The date of Text in the suite's day numbers: ksBarDate::NullDate when Text is empty.
    double Date() const;
    void SetDate(double Value);
    // The same as a QDate (invalid for no date).
    QDate DateValue() const { return ksBarDate::TextToDate(Text()); }
    void SetDateValue(const QDate &Value);

    // Normalizes: a text that is not a date becomes empty.
    void SetText(const QString &Value) override;

    // The calendar that drops down, made on first use.
    TksBarDateNavigator *Calendar();
    QWidget *DropDownWindow() override;

    // Runs the "Select the date" dialog for the item; OK stores the chosen date. Returns
    // whether OK was pressed.
    bool ExecuteDateDialog(QWidget *Parent);
    // What a click on the item in a menu does: OnClick when assigned, else the dialog unless
    // the item is read-only.
    void MenuClick(TksBarItemLink *Link);

protected:
    void PrepareDropDownWindow(QWidget *Window) override;
    void DropDownWindowClosed(QWidget *Window) override;

private:
    void CalendarAccepted();

    bool FShowTodayButton = true;
    bool FShowClearButton = true;
    QPointer<TksBarDateNavigator> FCalendar;
};

class TksBarDateComboControl : public TksBarPickerControl<TCustomksBarComboControl, TksBarDateCombo>
{
public:
    TksBarDateComboControl(TksBarItemLink *ALink, TCustomksBarControl *AParent);
    ~TksBarDateComboControl() override;

    TksBarDateCombo *DateCombo() const { return PickerItem(); }
    // Enter in the dropped calendar chooses its day (other keys reach it as they are).
    bool DropDownKey(int Key, Qt::KeyboardModifiers Modifiers) override;

    // "+" and "-" typed into the editor step the date by a day.
    bool StepDate(int Days);

private:
    class TKeyFilter;
    TKeyFilter *FKeyFilter = nullptr;
};

// The geometry of the "Select the date" dialog, from the calendar's metrics: with
// b = button height x 7 / 6, w = Today width x 3 / 2 and g = button height / 4, the edit over the
// calendar on the left, OK and Cancel at the top of a column of width w, Today and Clear at its
// bottom.
struct TksDateDialogLayout
{
    QSize Client;
    QRect Edit, Calendar, OK, Cancel, Today, Clear;
};
TksDateDialogLayout ComputeDateDialogLayout(const TksCalendarMetrics &Metrics, const QSize &CalendarSize,
    int EditHeight, bool ShowToday, bool ShowClear);

class TksBarDateDialog : public QDialog
{
    Q_OBJECT

public:
    TksBarDateDialog(const QFont &Font, bool ShowToday, bool ShowClear, QWidget *Parent = nullptr);

    void SetDateText(const QString &Value);
    QString DateText() const;
    TksBarDateNavigator *CalendarControl() const { return FCalendar; }
    QLineEdit *Edit() const { return FEdit; }
    QPushButton *OKButton() const { return FOK; }
    QPushButton *CancelButton() const { return FCancel; }
    QPushButton *TodayButton() const { return FToday; }
    QPushButton *ClearButton() const { return FClear; }
    const TksDateDialogLayout &DialogLayout() const { return FLayout; }

private:
    void EditChanged();
    void CalendarChanged();

    QLineEdit *FEdit;
    TksBarDateNavigator *FCalendar;
    QPushButton *FOK, *FCancel, *FToday = nullptr, *FClear = nullptr;
    TksDateDialogLayout FLayout;
    bool FSyncing = false;
};
