// Text editors for cells: what marks them modified, the pick list, spin steps, dates and
// times as text, and how a host draws a value as the editor would show it.

#include "editors/ksTextEdits.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

// Each slot creates its own editor, and shows it when the test sends it keys or mouse clicks.
class tst_TksInplaceTextEdit : public QObject
{
    Q_OBJECT

private slots:
    // SetText neither marks the editor modified nor counts as a change. Only the typed 'd' does,
    // so OnChange fires exactly once in all.
    void loadingIsNotModifying()
    {
        TksInplaceTextEdit edit;
        int changes = 0;
        edit.OnChange = [&](QObject *) { ++changes; };
        edit.SetText(QStringLiteral("abc"));
        QVERIFY(!edit.Modified());
        edit.show();
        edit.setFocus();
        // End puts the cursor after "abc", so the typed character is appended.
        QTest::keyClick(edit.LineEdit(), Qt::Key_End);
        QTest::keyClicks(edit.LineEdit(), QStringLiteral("d"));
        QCOMPARE(edit.Text(), QStringLiteral("abcd"));
        QVERIFY(edit.Modified());
        QCOMPARE(changes, 1);
    }

    // HostKeyDown sees every key before the line edit. Returning true for Down consumes it, while
    // 'a' passes on and is typed.
    void hostTakesItsKeysFirst()
    {
        TksInplaceTextEdit edit;
        edit.show();
        QList<int> keys;
        edit.HostKeyDown = [&](QKeyEvent *e) {
            keys.append(e->key());
            return e->key() == Qt::Key_Down;
        };
        QTest::keyClick(edit.LineEdit(), Qt::Key_Down);
        QTest::keyClicks(edit.LineEdit(), QStringLiteral("a"));
        QCOMPARE(keys, (QList<int> {Qt::Key_Down, Qt::Key_A}));
        QCOMPARE(edit.Text(), QStringLiteral("a"));
    }

    void charCaseAndMaxLength()
    {
        TksInplaceTextEdit edit;
        // Upper case applies to the typed keys. MaxLength 4 drops "ef", leaving "ABCD". Changing
        // the case afterwards converts the text already there.
        edit.SetCharCase(ecUpperCase);
        edit.SetMaxLength(4);
        edit.show();
        QTest::keyClicks(edit.LineEdit(), QStringLiteral("abcdef"));
        QCOMPARE(edit.Text(), QStringLiteral("ABCD"));
        edit.SetCharCase(ecLowerCase);
        QCOMPARE(edit.Text(), QStringLiteral("abcd"));
    }

    // DropDown selects the row matching the text ("False", row 0). Down then Return takes "True",
    // closes with accepted true and marks the editor modified.
    void pickListTakesTheChosenItem()
    {
        TksInplacePickEdit edit;
        edit.SetItems({QStringLiteral("False"), QStringLiteral("True")});
        edit.SetText(QStringLiteral("False"));
        bool accepted = false;
        int closes = 0;
        edit.OnCloseUp = [&](QObject *, bool a) {
            accepted = a;
            ++closes;
        };
        edit.show();
        edit.DropDown();
        QVERIFY(edit.DroppedDown());
        QCOMPARE(edit.List()->currentRow(), 0);
        QTest::keyClick(edit.List(), Qt::Key_Down);
        QTest::keyClick(edit.List(), Qt::Key_Return);
        QVERIFY(!edit.DroppedDown());
        QCOMPARE(closes, 1);
        QVERIFY(accepted);
        QCOMPARE(edit.Text(), QStringLiteral("True"));
        QVERIFY(edit.Modified());

        // Esc closes without taking anything.
        edit.SetModified(false);
        // Up then Escape: the close still counts, but accepted is false. The text keeps "True" and
        // Modified stays false.
        edit.DropDown();
        QTest::keyClick(edit.List(), Qt::Key_Up);
        QTest::keyClick(edit.List(), Qt::Key_Escape);
        QCOMPARE(closes, 2);
        QVERIFY(!accepted);
        QCOMPARE(edit.Text(), QStringLiteral("True"));
        QVERIFY(!edit.Modified());
    }

    // A read-only pick editor refuses to drop down.
    void readOnlyPickDoesNotDropDown()
    {
        TksInplacePickEdit edit;
        edit.SetItems({QStringLiteral("a")});
        edit.SetReadOnly(true);
        edit.show();
        edit.DropDown();
        QVERIFY(!edit.DroppedDown());
    }

    // Button 0's right edge lies on the inner bounds' right edge, and the line edit ends left of
    // it. A click on the button's centre fires OnButtonClick; a click at (5,9), over the text,
    // does not.
    void buttonsSitAtTheRightAndClick()
    {
        TksInplaceButtonEdit edit;
        edit.resize(120, 18);
        edit.show();
        int clicks = 0;
        edit.OnButtonClick = [&](QObject *) { ++clicks; };
        const QRect b = edit.ButtonRect(0);
        QCOMPARE(b.right(), edit.ViewData().Bounds.marginsRemoved(edit.ViewData().InnerOffsets).right());
        QVERIFY(edit.LineEdit()->geometry().right() < b.left());
        QTest::mouseClick(&edit, Qt::LeftButton, {}, b.center());
        QCOMPARE(clicks, 1);
        QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(5, 9));
        QCOMPARE(clicks, 1);
    }

    // Minimum and maximum both 0 mean no limits, so 0 steps down to -1. Text that is not a number
    // counts as 0, so "x" steps up to "1". At a limit the value stays where it is.
    void spinSteps_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qlonglong>("min");
        QTest::addColumn<qlonglong>("max");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("result");
        QTest::newRow("up") << "5" << 0LL << 0LL << true << "6";
        QTest::newRow("down below zero without limits") << "0" << 0LL << 0LL << false << "-1";
        QTest::newRow("not a number counts as zero") << "x" << 0LL << 0LL << true << "1";
        QTest::newRow("held at the maximum") << "10" << 0LL << 10LL << true << "10";
        QTest::newRow("held at the minimum") << "1" << 1LL << 10LL << false << "1";
    }
    // Modified is set after every step, even when a limit keeps the text unchanged.
    void spinSteps()
    {
        QFETCH(QString, text);
        QFETCH(qlonglong, min);
        QFETCH(qlonglong, max);
        QFETCH(bool, up);
        TksInplaceSpinEdit edit;
        edit.SetMinValue(min);
        edit.SetMaxValue(max);
        edit.SetText(text);
        edit.Step(up);
        QTEST(edit.Text(), "result");
        QVERIFY(edit.Modified());
    }

    // A read-only spin editor ignores Step, so "3" stays "3".
    void readOnlySpinDoesNotStep()
    {
        TksInplaceSpinEdit edit;
        edit.SetText(QStringLiteral("3"));
        edit.SetReadOnly(true);
        edit.Step(true);
        QCOMPARE(edit.Text(), QStringLiteral("3"));
    }

    // The leap day 2024-02-29 survives DateToText and back, and the ISO form parses too. Empty and
    // non-date texts give invalid dates. Stepping a time up from 23:59 wraps to 00:00.
    void datesAndTimesAsText()
    {
        const QDate d(2024, 2, 29);
        QCOMPARE(TksInplaceDateEdit::TextToDate(TksInplaceDateEdit::DateToText(d)).month(), 2);
        QVERIFY(!TksInplaceDateEdit::TextToDate(QString()).isValid());
        QVERIFY(!TksInplaceDateEdit::TextToDate(QStringLiteral("not a date")).isValid());
        QCOMPARE(TksInplaceDateEdit::TextToDate(QStringLiteral("2024-02-29")), d);

        TksInplaceTimeEdit time;
        time.SetText(TksInplaceTimeEdit::TimeToText(QTime(23, 59)));
        time.Step(true);
        QCOMPARE(TksInplaceTimeEdit::TextToTime(time.Text()), QTime(0, 0));

        TksInplaceDateEdit date;
        date.SetText(TksInplaceDateEdit::DateToText(d));
        date.show();
        // DropDown selects the text's date in the calendar. CloseUp(true) writes the calendar's
        // selection back into the text and marks the editor modified.
        date.DropDown();
        QCOMPARE(date.Calendar()->selectedDate(), d);
        date.Calendar()->setSelectedDate(d.addDays(1));
        date.CloseUp(true);
        QCOMPARE(TksInplaceDateEdit::TextToDate(date.Text()), d.addDays(1));
        QVERIFY(date.Modified());
    }

    // Each character is replaced by the password character ("Abc" → "***"), or its case is
    // changed. A width of 1000 is enough that nothing is cut.
    void displayText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("password");
        QTest::addColumn<int>("charCase");
        QTest::addColumn<QString>("shown");
        QTest::newRow("as is") << "Abc" << QChar() << int(ecNormal) << "Abc";
        QTest::newRow("masked") << "Abc" << QChar(u'*') << int(ecNormal) << "***";
        QTest::newRow("upper case") << "Abc" << QChar() << int(ecUpperCase) << "ABC";
        QTest::newRow("lower case") << "Abc" << QChar() << int(ecLowerCase) << "abc";
    }
    void displayText()
    {
        QFETCH(QString, text);
        QFETCH(QChar, password);
        QFETCH(int, charCase);
        TksTextDisplay d;
        d.Text = text;
        d.PasswordChar = password;
        d.CharCase = TEditCharCase(charCase);
        QTEST(DisplayTextOf(d, QFontMetrics(QFont()), 1000), "shown");
    }

    // 200 'x' characters are cut to fit 50 pixels and end with the ellipsis character U+2026.
    void endEllipsisCutsLongTexts()
    {
        TksTextDisplay d;
        d.Text = QString(200, u'x');
        d.EndEllipsis = true;
        const QFontMetrics fm {QFont()};
        const QString shown = DisplayTextOf(d, fm, 50);
        QVERIFY(shown.endsWith(QChar(0x2026)));
        QVERIFY(fm.horizontalAdvance(shown) <= 50);
    }
};

QTEST_MAIN(tst_TksInplaceTextEdit)
#include "tst_TksInplaceTextEdit.moc"
