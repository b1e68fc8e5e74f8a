// Number formats of summaries: digit placeholders, thousands, quoted and plain text, the
// three sections, rounding of doubles and exact decimals, and text put in a format's place.

#include "grid/ksGridFormat.h"
#include "platform/data/Bcd.h"

#include <QtTest>

// A QtTest data-driven suite: each row added in decimals_data is run once by decimals, and the
// other slots check the double, exact-decimal and text entry points directly.
class tst_TksGridFormat : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a format, a value as a decimal string and the exact text expected back.
    void decimals_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        // With an empty format, trailing zeros are dropped, so 1234.5000 reads 1234.5.
        QTest::newRow("plain") << ""
                               << "1234.5000"
                               << "1234.5";
        // A zero that carries a minus sign is printed without it.
        QTest::newRow("plain negative zero") << ""
                                             << "-0.00"
                                             << "0";
        QTest::newRow("fixed places") << "0.00"
                                      << "3.14159"
                                      << "3.14";
        // Halves round away from zero: 2.345 to two places gives 2.35, and -2.345 gives -2.35.
        QTest::newRow("round half away") << "0.00"
                                         << "2.345"
                                         << "2.35";
        QTest::newRow("round negative half away") << "0.00"
                                                  << "-2.345"
                                                  << "-2.35";
        // Rounding 99.96 to one place carries into a third integer digit, giving 100.0.
        QTest::newRow("carry into a new digit") << "0.0"
                                                << "99.96"
                                                << "100.0";
        QTest::newRow("optional places trimmed") << "0.##"
                                                 << "2.5"
                                                 << "2.5";
        QTest::newRow("leading zeros") << "000"
                                       << "7"
                                       << "007";
        // A '#' shows nothing for a zero integer part, so 0.5 under #.00 prints .50.
        QTest::newRow("hash hides zero integer") << "#.00"
                                                 << "0.5"
                                                 << ".50";
        QTest::newRow("thousands") << "#,##0.00"
                                   << "1234567.891"
                                   << "1,234,567.89";
        // A comma at the very start still turns on grouping, though 12 is too short to show a
        // separator.
        QTest::newRow("thousands, small") << ",0.00"
                                          << "12"
                                          << "12.00";
        QTest::newRow("currency prefix") << "$,0.00"
                                         << "1234.5"
                                         << "$1,234.50";
        // Quoted characters are copied as written, so the quoted # is not a digit placeholder.
        QTest::newRow("quoted text keeps its characters") << "'#'0' pcs'"
                                                          << "5"
                                                          << "#5 pcs";
        // A space between placeholders is printed only when a digit comes before it: 45 fills just
        // the last group and shows none.
        QTest::newRow("space between digits") << "$### ###.00"
                                              << "12345.6"
                                              << "$12 345.60";
        QTest::newRow("space not before a digit") << "$### ###.00"
                                                  << "45"
                                                  << "$45.00";
        // Digits beyond the placeholders join the leftmost group, and unlike a comma the space
        // does not split them again.
        QTest::newRow("more digits than places") << "$### ###.00"
                                                 << "1234567"
                                                 << "$1234 567.00";
        // With one section, a negative value gets its minus sign ahead of the prefix.
        QTest::newRow("negative without section") << "$,0.00"
                                                  << "-5"
                                                  << "-$5.00";
        // A second section is used for negatives and adds no minus sign of its own.
        QTest::newRow("negative section") << "$,0.00;($,0.00)"
                                          << "-5"
                                          << "($5.00)";
        // A third section is used for zero.
        QTest::newRow("zero section") << "0.00;-0.00;'nil'"
                                      << "0"
                                      << "nil";
        // An empty negative section falls back to the first one, so -1.25 prints as -1.3 with its
        // sign.
        QTest::newRow("empty negative section falls back") << "0.0;;zero"
                                                           << "-1.25"
                                                           << "-1.3";
        // Unquoted text such as SUM= and the brackets passes through around the number.
        QTest::newRow("sum text of a group") << "(SUM=$,0.00);(SUM=-$,0.00)"
                                             << "-1500"
                                             << "(SUM=-$1,500.00)";
        QTest::newRow("count") << "(COUNT=0)"
                               << "42"
                               << "(COUNT=42)";
        // A format with no digit placeholders prints only its text and drops the value.
        QTest::newRow("text alone") << "abc"
                                    << "5"
                                    << "abc";
        // A value that does not parse as a number is returned unchanged.
        QTest::newRow("not a number stays") << "0.00"
                                            << "n/a"
                                            << "n/a";
    }

    void decimals()
    {
        QFETCH(QString, format);
        QFETCH(QString, value);
        QFETCH(QString, text);
        QCOMPARE(FormatDecimalText(format, value), text);
    }

    // Doubles round as their shortest decimal reading: 1.005 gives 1.01, 0.1 + 0.2 gives 0.30, and
    // 1e15 is grouped in full.
    void doublesRoundAsTheyRead()
    {
        QCOMPARE(FormatFloat(QStringLiteral("0.00"), 1.005), QStringLiteral("1.01"));
        QCOMPARE(FormatFloat(QStringLiteral("0.00"), 0.1 + 0.2), QStringLiteral("0.30"));
        QCOMPARE(FormatFloat(QStringLiteral(",0"), 1e15), QStringLiteral("1,000,000,000,000,000"));
        QCOMPARE(FormatFloat(QString(), 2.5), QStringLiteral("2.5"));
    }

    // TBcd carries 23 significant digits here, more than a double holds, and .125 rounds half away
    // to .13.
    void exactDecimals()
    {
        TBcd b;
        QVERIFY(TryStrToBcd(QStringLiteral("12345678901234567890.125"), b));
        QCOMPARE(FormatBcd(QStringLiteral(",0.00"), b), QStringLiteral("12,345,678,901,234,567,890.13"));
    }

    // The text takes the place of the digit placeholders: the first section is used, quoted
    // brackets are kept, and an empty format returns the text alone.
    void textInPlaceOfDigits()
    {
        QCOMPARE(FormatWithText(QStringLiteral("MIN=0;MIN=-0"), QStringLiteral("8/8/2018")),
            QStringLiteral("MIN=8/8/2018"));
        QCOMPARE(FormatWithText(QStringLiteral("'('0')'"), QStringLiteral("x")), QStringLiteral("(x)"));
        QCOMPARE(FormatWithText(QString(), QStringLiteral("x")), QStringLiteral("x"));
    }
};

QTEST_MAIN(tst_TksGridFormat)
#include "tst_TksGridFormat.moc"
