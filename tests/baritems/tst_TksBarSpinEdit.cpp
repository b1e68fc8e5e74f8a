// The spin edit: its value as text with a prefix, limits, integer and float steps, text that
// is not a number, typing, the buttons with their auto-repeat and the arrow keys.

#include "Fixture.h"
#include "baritems/ksBarSpinEdit.h"
#include "platform/FormReader.h"

#include <QLineEdit>
#include <QtTest>

class tst_TksBarSpinEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Numbers are written with a point in these cases.
        QLocale::setDefault(QLocale::c());
        // Registers the extension item classes; readFromADefinition needs this so the form reader
        // can create a TksBarSpinEdit from its class name.
        RegisterExtItems();
    }

    // Each row sets the max first, then the min, then the value. When both limits are 0 the value
    // is not limited at all, including below zero. With equal limits any value collapses to that
    // one number. The last row shows the default integer type rounding 2.6 up to 3.
    void limits_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("set");
        QTest::addColumn<double>("value");
        QTest::newRow("both 0: unlimited") << 0.0 << 0.0 << 12345.0 << 12345.0;
        QTest::newRow("both 0: negative too") << 0.0 << 0.0 << -7.0 << -7.0;
        QTest::newRow("1..10, 20 gives 10") << 1.0 << 10.0 << 20.0 << 10.0;
        QTest::newRow("1..10, -3 gives 1") << 1.0 << 10.0 << -3.0 << 1.0;
        QTest::newRow("equal limits hold one value") << 5.0 << 5.0 << 9.0 << 5.0;
        QTest::newRow("integers are rounded") << 0.0 << 0.0 << 2.6 << 3.0;
    }
    void limits()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, set);
        QFETCH(double, value);
        TksBarSpinEdit spin;
        spin.SetMaxValue(max);
        spin.SetMinValue(min);
        spin.SetValue(set);
        QCOMPARE(spin.Value(), value);
        // The text has to match QString::number of the expected value, so an integer shows as "10"
        // and not "10.0".
        QCOMPARE(spin.Text(), QString::number(value));
    }

    // Each limit pushes the other one when it crosses it. Setting max 1 below min 2 pulls min down
    // to 1 and clamps the value from 8 to 1. Setting min 30 above max 1 then pushes max up to 30,
    // and the value rises to 30.
    void limitsMoveEachOther()
    {
        TksBarSpinEdit spin;
        spin.SetMaxValue(10);
        spin.SetMinValue(2);
        spin.SetValue(8);
        spin.SetMaxValue(1);
        QCOMPARE(spin.MinValue(), 1.0);
        QCOMPARE(spin.Value(), 1.0);
        spin.SetMinValue(30);
        QCOMPARE(spin.MaxValue(), 30.0);
        QCOMPARE(spin.Value(), 30.0);
    }

    // With a float type and a 0.25 increment, one step up takes 10.5 to 10.75 and two steps down
    // reach 10.25. By default the prefix follows the number; ppStart puts it in front exactly as
    // given, leading space included.
    void prefixAndFloats()
    {
        TksBarSpinEdit spin;
        spin.SetValueType(svtFloat);
        spin.SetIncrement(0.25);
        spin.SetPrefix(" pt");
        spin.SetValue(10.5);
        QCOMPARE(spin.Text(), QStringLiteral("10.5 pt"));
        spin.Spin(sbUp);
        QCOMPARE(spin.Value(), 10.75);
        spin.Spin(sbDown);
        spin.Spin(sbDown);
        QCOMPARE(spin.Text(), QStringLiteral("10.25 pt"));
        spin.SetPrefixPlace(ppStart);
        QCOMPARE(spin.Text(), QStringLiteral(" pt10.25"));
        // Switching to integers rounds the increment, the limits and the value.
        spin.SetMaxValue(20.4);
        spin.SetValueType(svtInteger);
        // The 0.25 increment rounds to 0, 20.4 rounds to 20 and 10.25 rounds to 10.
        QCOMPARE(spin.Increment(), 0.0);
        QCOMPARE(spin.MaxValue(), 20.0);
        QCOMPARE(spin.Value(), 10.0);
    }

    // The text is parsed with the prefix and surrounding spaces removed. Text that does not parse
    // keeps the old value, puts back its formatted text and does not raise OnChange. Only the
    // SetValue(40) call counts as a change.
    void textThatIsNotANumber()
    {
        TksBarSpinEdit spin;
        spin.SetPrefix("%");
        int changes = 0;
        spin.OnChange = [&](QObject *) { ++changes; };
        spin.SetValue(40);
        QCOMPARE(changes, 1);
        spin.SetText("abc");
        QCOMPARE(spin.Value(), 40.0);
        QCOMPARE(spin.Text(), QStringLiteral("40%"));
        QCOMPARE(changes, 1);
        spin.SetText("55%");
        QCOMPARE(spin.Value(), 55.0);
        spin.SetText("  70 ");
        QCOMPARE(spin.Text(), QStringLiteral("70%"));
    }

    // The characters accepted depend on the type and the minimum. '-' is accepted only when the
    // minimum is below zero, and '.' only for floats. ',' is refused even for floats, because
    // initTestCase sets the C locale.
    void typedCharacters_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("min");
        QTest::addColumn<QString>("accepted");
        QTest::addColumn<QString>("refused");
        QTest::newRow("integer") << int(svtInteger) << 0.0 << "0123456789"
                                 << "-.,a e+";
        QTest::newRow("negative allowed") << int(svtInteger) << -5.0 << "-7"
                                          << ".a";
        QTest::newRow("float") << int(svtFloat) << 0.0 << "12.5"
                               << "-a";
    }
    // The limits are set to 0..100 or min..100, so the '-' rule is checked against a real lower
    // limit and not against the unlimited 0..0 case.
    void typedCharacters()
    {
        QFETCH(int, type);
        QFETCH(double, min);
        QFETCH(QString, accepted);
        QFETCH(QString, refused);
        TksBarSpinEdit spin;
        spin.SetValueType(TksBarSpinEditValueType(type));
        spin.SetMaxValue(100);
        spin.SetMinValue(min);
        for (QChar c : accepted)
            QVERIFY2(spin.AcceptsChar(c), qPrintable(QString(c)));
        for (QChar c : refused)
            QVERIFY2(!spin.AcceptsChar(c), qPrintable(QString(c)));
    }

    // The reader creates the item under the form's manager; findChild then finds it by its "name".
    // The value 2.5 ends up clamped to MaxValue 2 as a float, and the "x" prefix follows it.
    void readFromADefinition()
    {
        // Value comes before ValueType and the limits by name: it waits for them.
        QWidget form;
        auto *manager = new TksBarManager(&form);
        TFormReader::Read(manager, QByteArray(R"({"children": [
            {"class": "TksBarSpinEdit", "name": "biSpin", "properties": {
                "Category": 0, "Value": 2.5, "ValueType": "svtFloat", "MaxValue": 2, "Prefix": "x"}}]})"));
        auto *spin = form.findChild<TksBarSpinEdit *>("biSpin");
        QVERIFY(spin);
        QCOMPARE(spin->ValueType(), svtFloat);
        QCOMPARE(spin->Value(), 2.0);
        QCOMPARE(spin->Text(), QStringLiteral("2x"));
    }

    // A press on the up button steps at once (9 to 10) and starts the repeat timer with
    // RepeatDelay. The first timer shot steps again (11) and switches to RepeatInterval. The next
    // two shots reach the max of 12 and then stay there. OnButtonClick still fires once for the
    // press and once for each of the three shots, even when the value is clamped. Releasing stops
    // the timer.
    void buttonsStepAndRepeat()
    {
        ExtForm f;
        auto *spin = f.Add<TksBarSpinEdit>("Spin");
        spin->SetMaxValue(12);
        spin->SetValue(9);
        QList<int> buttons;
        spin->OnButtonClick = [&](QObject *, TksBarSpinEditButton Button) { buttons << Button; };
        f.Show();
        auto *c = f.Control<TksBarSpinEditControl>(0);
        QVERIFY(c);
        QVERIFY(!c->UpButtonRect().isEmpty());
        // The up and down buttons touch with no gap: the down button begins on the row just below
        // the up button.
        QCOMPARE(c->UpButtonRect().bottom() + 1, c->DownButtonRect().top());
        ExtForm::Send(f.BarControl(), QEvent::MouseButtonPress, c->UpButtonRect().center());
        QCOMPARE(spin->Value(), 10.0);
        QCOMPARE(c->PressedButton(), int(sbUp));
        QVERIFY(c->RepeatTimer().IsActive());
        QCOMPARE(c->RepeatTimer().Interval(), TksBarSpinEditControl::RepeatDelay);
        c->RepeatTimer().Fire();
        QCOMPARE(spin->Value(), 11.0);
        QCOMPARE(c->RepeatTimer().Interval(), TksBarSpinEditControl::RepeatInterval);
        c->RepeatTimer().Fire();
        c->RepeatTimer().Fire();
        QCOMPARE(spin->Value(), 12.0);
        ExtForm::Send(f.BarControl(), QEvent::MouseButtonRelease, c->UpButtonRect().center());
        QVERIFY(!c->RepeatTimer().IsActive());
        QCOMPARE(c->PressedButton(), -1);
        QCOMPARE(buttons, (QList<int> {sbUp, sbUp, sbUp, sbUp}));
        ExtForm::Click(f.BarControl(), c->DownButtonRect().center());
        QCOMPARE(spin->Value(), 11.0);
    }

    // The click lands in the edit part, kept clear of the buttons on the right, so it starts
    // editing and does not step. In integer mode with a min of 0, 'x' and '.' are refused, so
    // typing "1x2.3" leaves "123".
    void editingFiltersTypingAndArrowKeysStep()
    {
        ExtForm f;
        auto *spin = f.Add<TksBarSpinEdit>("Spin");
        spin->SetValue(5);
        f.Show();
        auto *c = f.Control<TksBarSpinEditControl>(0);
        ExtForm::Click(
            f.BarControl(), c->EditRect().adjusted(2, 2, -c->UpButtonRect().width() - 4, -2).center());
        QVERIFY(c->IsEditing());
        c->Editor()->clear();
        QTest::keyClicks(c->Editor(), "1x2.3");
        QCOMPARE(c->Editor()->text(), QStringLiteral("123"));
        // Up steps from what is typed and shows the button pressed until the key goes up.
        QTest::keyPress(c->Editor(), Qt::Key_Up);
        QCOMPARE(spin->Value(), 124.0);
        QCOMPARE(c->Editor()->text(), QStringLiteral("124"));
        QCOMPARE(c->PressedButton(), int(sbUp));
        QTest::keyRelease(c->Editor(), Qt::Key_Up);
        QCOMPARE(c->PressedButton(), -1);
        // Down steps back to 123. Return ends editing and commits the editor's text to the item.
        QTest::keyClick(c->Editor(), Qt::Key_Down);
        QTest::keyClick(c->Editor(), Qt::Key_Return);
        QVERIFY(!c->IsEditing());
        QCOMPARE(spin->Text(), QStringLiteral("123"));
    }
};

QTEST_MAIN(tst_TksBarSpinEdit)
#include "tst_TksBarSpinEdit.moc"
