// The date combo: the date's text and its reading back, the null date, "+" and "-" in the
// editor, the calendar dropped from a toolbar, and the "Select the date" dialog.

#include "baritems/ksBarDateItems.h"

#include "PickerForm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {

// Runs Action on the next modal dialog of type T once it is shown.
template<class T> void WhenModal(std::function<void(T *)> Action)
{
    // The timer polls every 10 ms because the dialog is shown modally and its exec blocks the
    // caller; the timer's ticks run inside the dialog's own event loop. The timer has no parent
    // and deletes itself once it finds a dialog of type T. If none ever appears, it keeps polling.
    auto *timer = new QTimer;
    timer->setInterval(10);
    // Using timer as the context object ties the connection's lifetime to the timer.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, Action] {
        // qobject_cast gives null when no modal widget is up or when it is of another type, so the
        // lambda waits for the next tick.
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
            // The timer is stopped before Action runs so that Action fires only once, even if the
            // dialog stays open.
            timer->stop();
            timer->deleteLater();
            Action(dialog);
        }
    });
    timer->start();
}

} // namespace

class tst_TksBarDateCombo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode makes QStandardPaths point at test locations, keeping any files the tests
        // write away from the user's own.
        QStandardPaths::setTestModeEnabled(true);
        EnsureDemoFonts();
    }
    // Each test starts in en_US, so expected texts are month-first with short day names, e.g. "Mon
    // 1/15/2024". cleanupTestCase puts the default back to C.
    void init() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    void textRoundTrip_data();
    void textRoundTrip();
    void readingTexts_data();
    void readingTexts();
    void dayNumbersAndTheNullDate();
    void textIsNormalizedAndUnparsableTextBecomesEmpty();
    void createdWithToday();
    void plusAndMinusStepTheDateInTheEditor();
    void droppingAnEmptyComboShowsTodaysMonth();
    void choosingInTheCalendarClosesAndSetsTheDate();
    void keysWhileDroppedGoToTheCalendar();
    void dialogGeometry();
    void dialogKeepsEditAndCalendarInStep();
    void clickInAMenuOpensTheDialog();
};

void tst_TksBarDateCombo::textRoundTrip_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDate>("date");
    // Each locale is paired with each date, giving 8 × 4 = 32 rows. The dates include the 2000
    // leap day, a year end and a year early in the twentieth century.
    for (const char *locale : {"en_US", "de_DE", "fr_FR", "ja_JP", "ko_KR", "nl_NL", "ar_EG", "C"})
        for (const QDate &date :
            {QDate(2024, 1, 15), QDate(2000, 2, 29), QDate(1999, 12, 31), QDate(1905, 7, 4)})
            QTest::addRow("%s %s", locale, qPrintable(date.toString(Qt::ISODate)))
                << QString::fromLatin1(locale) << date;
}

void tst_TksBarDateCombo::textRoundTrip()
{
    QFETCH(QString, locale);
    QFETCH(QDate, date);
    const QLocale l(locale);
    // DateToText writes the locale's short day name, a space, then the date. TextToDate must read
    // that whole text back to the same date.
    const QString text = ksBarDate::DateToText(date, l);
    // For en_US and 2024-01-15, the text must begin with "Mon ".
    QVERIFY(text.startsWith(l.toString(date, QStringLiteral("ddd")) + QLatin1Char(' ')));
    QCOMPARE(ksBarDate::TextToDate(text, l), date);
}

void tst_TksBarDateCombo::readingTexts_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    // The year is taken at run time so the row without a year matches whatever year the test runs
    // in.
    const int year = QDate::currentDate().year();
    QTest::newRow("written form") << "en_US"
                                  << "Mon 1/15/2024" << QDate(2024, 1, 15);
    QTest::newRow("without the day name") << "en_US"
                                          << "1/15/2024" << QDate(2024, 1, 15);
    // A two-digit year is read as 2024 here.
    QTest::newRow("two-digit year") << "en_US"
                                    << "Mon 1/15/24" << QDate(2024, 1, 15);
    QTest::newRow("month by name") << "en_US"
                                   << "15 Jan 2024" << QDate(2024, 1, 15);
    QTest::newRow("ISO date") << "en_US"
                              << "2024-01-15" << QDate(2024, 1, 15);
    // "3/4" is read month-first in en_US, so it is 4 March of the current year.
    QTest::newRow("no year is this year") << "en_US"
                                          << "3/4" << QDate(year, 3, 4);
    QTest::newRow("dots in a German date") << "de_DE"
                                           << "Mo. 15.01.2024" << QDate(2024, 1, 15);
    QTest::newRow("German order without a day name") << "de_DE"
                                                     << "15.1.24" << QDate(2024, 1, 15);
    QTest::newRow("not a date") << "en_US"
                                << "hello" << QDate();
    // 30 February does not exist, so the text is rejected rather than rolled over into March.
    QTest::newRow("30 February") << "en_US"
                                 << "2/30/2024" << QDate();
    QTest::newRow("empty") << "en_US"
                           << "" << QDate();
    QTest::newRow("too many parts") << "en_US"
                                    << "1/2/3/4" << QDate();
    // en_US reads the month first, so "15.1.2024" would mean month 15 and is rejected.
    QTest::newRow("day first in a month-first locale") << "en_US"
                                                       << "15.1.2024" << QDate();
}

void tst_TksBarDateCombo::readingTexts()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(ksBarDate::TextToDate(text, QLocale(locale)), date);
}

void tst_TksBarDateCombo::dayNumbersAndTheNullDate()
{
    // Dates are day numbers counted from 1899-12-30 as day 0. NullDate, -700000, stands for "no
    // date" in both directions.
    QCOMPARE(ksBarDate::NullDate, -700000.0);
    QCOMPARE(ksBarDate::FromQDate(QDate(1899, 12, 30)), 0.0);
    QCOMPARE(ksBarDate::FromQDate(QDate(2024, 1, 1)), 45292.0);
    QCOMPARE(ksBarDate::FromQDate(QDate()), ksBarDate::NullDate);
    // ToQDate drops the fraction: 45292.75 is still 2024-01-01.
    QCOMPARE(ksBarDate::ToQDate(45292.75), QDate(2024, 1, 1));
    QVERIFY(!ksBarDate::ToQDate(ksBarDate::NullDate).isValid());

    TksBarDateCombo combo;
    // 45306 is 45292 + 14, which is 2024-01-15, a Monday.
    combo.SetDate(45306);
    QCOMPARE(combo.Text(), QStringLiteral("Mon 1/15/2024"));
    QCOMPARE(combo.Date(), 45306.0);
    combo.SetDate(ksBarDate::NullDate);
    QCOMPARE(combo.Text(), QString());
    QCOMPARE(combo.Date(), ksBarDate::NullDate);
}

// SetText re-reads the text. Readable text is rewritten in the combo's own form, and unreadable
// text leaves the combo empty with the null date. Either way OnChange fires once per call here, so
// two calls give 2.
void tst_TksBarDateCombo::textIsNormalizedAndUnparsableTextBecomesEmpty()
{
    TksBarDateCombo combo;
    int changes = 0;
    combo.OnChange = [&](QObject *) { ++changes; };
    // A two-digit year without a day name is normalized to "Mon 1/15/2024".
    combo.SetText(QStringLiteral("1/15/24"));
    QCOMPARE(combo.Text(), QStringLiteral("Mon 1/15/2024"));
    QCOMPARE(combo.DateValue(), QDate(2024, 1, 15));
    combo.SetText(QStringLiteral("not a date"));
    QCOMPARE(combo.Text(), QString());
    QCOMPARE(combo.Date(), ksBarDate::NullDate);
    QCOMPARE(changes, 2);
}

void tst_TksBarDateCombo::createdWithToday()
{
    TksBarDateCombo combo;
    QCOMPARE(combo.DateValue(), QDate::currentDate());
    QVERIFY(combo.ShowTodayButton());
    QVERIFY(combo.ShowClearButton());
    QVERIFY(combo.ShowEditor());
    QVERIFY(!combo.Glyph().isNull());
}

// While the editor holds a readable date, "+" and "-" step it by one day and rewrite the text.
// 2024 is a leap year, so 2/28 goes to 2/29, then 3/1, and two minuses bring it back to 2/28.
void tst_TksBarDateCombo::plusAndMinusStepTheDateInTheEditor()
{
    PickerForm f;
    auto *combo = f.Add<TksBarDateCombo>(QStringLiteral("Date"), 140);
    combo->SetDateValue(QDate(2024, 2, 28));
    f.Show();
    auto *control = f.ItemControl<TksBarDateComboControl>(0);
    QVERIFY(control);
    control->EnterEditing();
    QLineEdit *editor = control->Editor();
    QTest::keyClick(editor, Qt::Key_Plus, Qt::NoModifier);
    QCOMPARE(editor->text(), QStringLiteral("Thu 2/29/2024"));
    QTest::keyClick(editor, Qt::Key_Plus, Qt::NoModifier);
    QCOMPARE(editor->text(), QStringLiteral("Fri 3/1/2024"));
    // keyClicks sends each '-' separately, giving two steps back.
    QTest::keyClicks(editor, QStringLiteral("--"));
    QCOMPARE(editor->text(), QStringLiteral("Wed 2/28/2024"));
    // Not a date: the character is typed as it is.
    editor->setText(QStringLiteral("abc"));
    QTest::keyClick(editor, Qt::Key_Minus, Qt::NoModifier);
    QCOMPARE(editor->text(), QStringLiteral("abc-"));
    // With false the editor's "abc-" is not taken, and the combo keeps 2024-02-28. By contrast,
    // unreadable text passed to SetText would empty it.
    control->LeaveEditing(false);
    QCOMPARE(combo->DateValue(), QDate(2024, 2, 28));
}

void tst_TksBarDateCombo::droppingAnEmptyComboShowsTodaysMonth()
{
    PickerForm f;
    auto *combo = f.Add<TksBarDateCombo>(QStringLiteral("Date"), 140);
    // Unreadable text leaves the combo with no date before it is dropped.
    combo->SetText(QStringLiteral("not a date"));
    QCOMPARE(combo->Text(), QString());
    f.Show();
    auto *control = f.ItemControl(0);
    QVERIFY(control->DropDown());
    TksBarDateNavigator *calendar = combo->Calendar();
    QVERIFY(calendar->isVisible());
    const QDate today = QDate::currentDate();
    // With no date, the calendar selects today and shows today's month, starting from its first
    // day.
    QCOMPARE(calendar->Date(), today);
    QCOMPARE(calendar->ShownMonth(), QDate(today.year(), today.month(), 1));
    QVERIFY(calendar->ShowTodayButton());
    // The calendar sits below the edit area, in the bar's font.
    const QRect edit = control->EditRect();
    const QPoint below = control->ParentBarControl()->mapToGlobal(edit.bottomLeft());
    // Global coordinates are used because the calendar opens as its own window: one pixel below
    // the edit area's bottom-left corner.
    QCOMPARE(calendar->geometry().topLeft(), below + QPoint(0, 1));
    QCOMPARE(calendar->font(), control->ParentBarControl()->BarFont());
    control->CloseUp();
    QVERIFY(!calendar->isVisible());
    // After CloseUp the calendar is hidden and belongs to no parent widget.
    QVERIFY(!calendar->parentWidget());
}

void tst_TksBarDateCombo::choosingInTheCalendarClosesAndSetsTheDate()
{
    PickerForm f;
    auto *combo = f.Add<TksBarDateCombo>(QStringLiteral("Date"), 140);
    combo->SetShowClearButton(false);
    combo->SetDateValue(QDate(2024, 5, 21));
    f.Show();
    auto *control = f.ItemControl(0);
    control->DropDown();
    TksBarDateNavigator *calendar = combo->Calendar();
    // With the clear button turned off, its area in the calendar's layout is empty.
    QVERIFY(calendar->Layout().ClearButton.isEmpty());
    QCOMPARE(calendar->ShownMonth(), QDate(2024, 5, 1));
    // While dropped, CurrentLink is the link of the control that dropped the calendar, the bar's
    // first link.
    QCOMPARE(combo->CurrentLink(), f.bar->ItemLinks()->Items(0));
    // Clicking the centre of a day's cell both chooses that day and closes the drop-down.
    ClickAt(calendar, calendar->Layout().CellRect(calendar->CellOf(QDate(2024, 5, 9))).center());
    QVERIFY(!calendar->isVisible());
    QVERIFY(!control->DroppedDown());
    QCOMPARE(combo->DateValue(), QDate(2024, 5, 9));

    // The clear button takes effect on the next drop. Clicking it closes the calendar and empties
    // the text.
    combo->SetShowClearButton(true);
    control->DropDown();
    ClickAt(calendar, calendar->Layout().ClearButton.center());
    QVERIFY(!calendar->isVisible());
    QCOMPARE(combo->Text(), QString());
}

void tst_TksBarDateCombo::keysWhileDroppedGoToTheCalendar()
{
    PickerForm f;
    auto *combo = f.Add<TksBarDateCombo>(QStringLiteral("Date"), 140);
    combo->SetDateValue(QDate(2024, 1, 31));
    f.Show();
    auto *control = f.ItemControl(0);
    // Keys go to the focused window; while the calendar is dropped they reach it from there.
    QWidget *focused = f.form.get();
    control->DropDown();
    QTest::keyClick(focused, Qt::Key_PageDown);
    // PageDown moves one month on. January 31 has no match in February, so it lands on the 29th,
    // the last day of February 2024.
    QCOMPARE(combo->Calendar()->Date(), QDate(2024, 2, 29));
    QCOMPARE(combo->Calendar()->ShownMonth(), QDate(2024, 2, 1));
    QTest::keyClick(focused, Qt::Key_Escape);
    QVERIFY(!control->DroppedDown());
    // Escape closes without taking the calendar's date, so the combo keeps 2024-01-31.
    QCOMPARE(combo->DateValue(), QDate(2024, 1, 31));

    control->DropDown();
    QTest::keyClick(focused, Qt::Key_Left);
    // Left moves one day back, to January 30, and Return takes that date and closes.
    QTest::keyClick(focused, Qt::Key_Return);
    QVERIFY(!control->DroppedDown());
    QCOMPARE(combo->DateValue(), QDate(2024, 1, 30));
}

void tst_TksBarDateCombo::dialogGeometry()
{
    const QFont font = MakeFont(QStringLiteral("Tahoma"), 11);
    TksBarDateDialog dialog(font, true, true);
    const TksCalendarMetrics m = dialog.CalendarControl()->Metrics();
    const QSize cal = dialog.CalendarControl()->size();
    const int editHeight = dialog.Edit()->height();
    // Sizes come from the calendar's metrics. b is ButtonHeight × 7/6 rounded, w is TodayWidth ×
    // 3/2 rounded, and g is ButtonHeight / 4 in integer division. The expected 23 and 5 both
    // follow from a ButtonHeight of 20 (20 × 7/6 ≈ 23.3, 20 / 4 = 5).
    const int b = qRound(m.ButtonHeight * 7.0 / 6.0), w = qRound(m.TodayWidth * 3.0 / 2.0),
              g = m.ButtonHeight / 4;
    QCOMPARE(b, 23);
    QCOMPARE(g, 5);
    // The width adds three gaps (left, between the columns, right) to the calendar and button
    // column. The height adds three gaps to the edit and the calendar stacked above each other.
    QCOMPARE(dialog.size(), QSize(cal.width() + w + 3 * g, 3 * g + editHeight + cal.height()));
    QCOMPARE(dialog.Edit()->geometry(), QRect(g, g, cal.width(), editHeight));
    QCOMPARE(dialog.CalendarControl()->geometry(), QRect(g, 2 * g + editHeight, cal.width(), cal.height()));
    // OK and Cancel sit at the top of the right-hand column, each b high, one gap apart.
    QCOMPARE(dialog.OKButton()->geometry(), QRect(2 * g + cal.width(), g, w, b));
    QCOMPARE(dialog.CancelButton()->geometry(), QRect(2 * g + cal.width(), 2 * g + b, w, b));
    // bottom() is top + height - 1, hence the -1. Clear sits one gap above the dialog's bottom
    // edge, and Today one gap above Clear.
    QCOMPARE(dialog.ClearButton()->geometry().bottom(), dialog.height() - g - 1);
    QCOMPARE(dialog.TodayButton()->geometry().bottom(), dialog.ClearButton()->geometry().top() - g - 1);
    QVERIFY(dialog.OKButton()->isDefault());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select the date"));
    QCOMPARE(dialog.CalendarControl()->Border(), cbSunken);
    // The calendar inside the dialog has no button area of its own, because the dialog provides
    // the buttons.
    QVERIFY(dialog.CalendarControl()->Layout().ButtonArea.isEmpty());

    // Without Today the Clear button stays at the bottom alone.
    TksBarDateDialog clearOnly(font, false, true);
    QVERIFY(!clearOnly.TodayButton());
    QCOMPARE(clearOnly.ClearButton()->geometry().bottom(), clearOnly.height() - g - 1);
}

void tst_TksBarDateCombo::dialogKeepsEditAndCalendarInStep()
{
    TksBarDateDialog dialog(MakeFont(QStringLiteral("Tahoma"), 11), true, true);
    TksBarDateNavigator *calendar = dialog.CalendarControl();
    // Pinning the calendar's today to 2024-05-14 makes the Today button's result independent of
    // the clock.
    calendar->SetToday(QDate(2024, 5, 14));
    dialog.SetDateText(QStringLiteral("Tue 5/21/2024"));
    QCOMPARE(calendar->Date(), QDate(2024, 5, 21));
    dialog.show();
    dialog.Edit()->clear();
    // Typing a full date into the edit moves the calendar to that date and shows its month.
    QTest::keyClicks(dialog.Edit(), QStringLiteral("7/4/2024"));
    QCOMPARE(calendar->Date(), QDate(2024, 7, 4));
    QCOMPARE(calendar->ShownMonth(), QDate(2024, 7, 1));
    ClickAt(calendar, calendar->Layout().CellRect(calendar->CellOf(QDate(2024, 7, 9))).center());
    // Choosing a day writes it back to the edit in normal form.
    QCOMPARE(dialog.DateText(), QStringLiteral("Tue 7/9/2024"));
    dialog.TodayButton()->click();
    QCOMPARE(dialog.DateText(), QStringLiteral("Tue 5/14/2024"));
    dialog.ClearButton()->click();
    QCOMPARE(dialog.DateText(), QString());
    // Clear empties the text and leaves the calendar with no valid date.
    QVERIFY(!calendar->Date().isValid());
    // A double-click on a day accepts the dialog.
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    // The shown month is still May 2024 here, since Today moved to 5/14, so the 2nd has a cell.
    const QPoint day = calendar->Layout().CellRect(calendar->CellOf(QDate(2024, 5, 2))).center();
    QTest::mouseDClick(calendar, Qt::LeftButton, Qt::NoModifier, day);
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(dialog.DateText(), QStringLiteral("Thu 5/2/2024"));
}

void tst_TksBarDateCombo::clickInAMenuOpensTheDialog()
{
    PickerForm f;
    TksBar *main = f.bar;
    // As a main menu, the bar opens the "Filter" sub item as a submenu that holds the combo.
    main->SetIsMainMenu(true);
    auto *sub = new TksBarSubItem(f.form.get());
    sub->SetCaption(QStringLiteral("&Filter"));
    main->ItemLinks()->Add()->SetItem(sub);
    auto *combo = new TksBarDateCombo(f.form.get());
    combo->SetCaption(QStringLiteral("Date"));
    combo->SetDateValue(QDate(2024, 5, 21));
    sub->ItemLinks()->Add()->SetItem(combo);
    f.Show();
    auto *opener = static_cast<TksBarItemControl *>(main->ItemLinks()->Items(0)->Control());
    TksBarSubMenuControl *menu = TksMenuSystem::Instance().OpenSubMenu(opener, false, false);
    QVERIFY(menu);
    auto *control = dynamic_cast<TksBarDateComboControl *>(sub->ItemLinks()->Items(0)->Control());
    QVERIFY(control);

    bool sawDialog = false;
    // The handler is armed before the click because the click opens the dialog modally and does
    // not return until it closes. The timer acts from inside that loop.
    WhenModal<TksBarDateDialog>([&](TksBarDateDialog *dialog) {
        sawDialog = true;
        QCOMPARE(dialog->DateText(), QStringLiteral("Tue 5/21/2024"));
        dialog->Edit()->setText(QStringLiteral("6/1/2024"));
        dialog->OKButton()->click();
    });
    // The click lands 20 pixels left of the edit area's centre, on the text. In a menu, that opens
    // the dialog showing the current date.
    const QPoint onText = control->EditRect().center() - QPoint(20, 0);
    ClickAt(menu, onText);
    QTRY_VERIFY(sawDialog);
    QTRY_COMPARE(combo->DateValue(), QDate(2024, 6, 1));
    // After the dialog is accepted, no root menu remains open.
    QVERIFY(!TksMenuSystem::Instance().RootMenu());

    // Cancel keeps the date; a handler of its own replaces the dialog.
    WhenModal<TksBarDateDialog>([](TksBarDateDialog *dialog) { dialog->CancelButton()->click(); });
    // ExecuteDateDialog returns false when the dialog is cancelled, and the date is left as it
    // was.
    QVERIFY(!combo->ExecuteDateDialog(f.form.get()));
    QCOMPARE(combo->DateValue(), QDate(2024, 6, 1));
    int clicks = 0;
    combo->OnClick = [&](QObject *) { ++clicks; };
    // No dialog handler is armed here, so the test relies on MenuClick calling the item's own
    // OnClick instead of showing the dialog.
    combo->MenuClick(nullptr);
    QCOMPARE(clicks, 1);
}

QTEST_MAIN(tst_TksBarDateCombo)
#include "tst_TksBarDateCombo.moc"
