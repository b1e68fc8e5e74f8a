/*
 * Exercises the packed decimal type TBcd through its free functions. TryStrToBcd parses text,
 * BcdToStr prints a canonical form, IsValidBcd checks the packed fields, and BcdAdd, BcdSubtract,
 * BcdCompare and NormalizeBcd compute on values. Most cases are data-driven: each slot ending in
 * _data adds named rows, and the slot of the same name without the suffix reads them with QFETCH
 * once per row. Every value is built by parsing text first, so a successful parse is the
 * precondition for the arithmetic, comparison and rounding checks.
 */
#include "platform/data/Bcd.h"

#include <QTest>

class tst_TBcd : public QObject
{
    Q_OBJECT

private slots:
    // The expected column is the canonical text BcdToStr must give back. It has no leading or
    // trailing zeros, no plus sign and no sign on zero, so "-0.000" must print as "0".
    void textRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("integer") << "12345"
                                 << "12345";
        QTest::newRow("negative fraction") << "-0.5"
                                           << "-0.5";
        QTest::newRow("trailing zeros dropped") << "10.2500"
                                                << "10.25";
        QTest::newRow("leading zeros dropped") << "0007.1"
                                               << "7.1";
        QTest::newRow("negative zero is zero") << "-0.000"
                                               << "0";
        // Sixteen integer and sixteen fraction digits, 32 in all, must come back unchanged. A
        // double cannot hold that many significant digits, so this row fails if any step goes
        // through binary floating point.
        QTest::newRow("32 digits, no rounding") << "1234567890123456.7890123456789012"
                                                << "1234567890123456.7890123456789012";
        QTest::newRow("0.1 stays exact") << "0.1"
                                         << "0.1";
        QTest::newRow("plus sign") << "+3.00"
                                   << "3";
    }
    void textRoundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        TBcd b;
        // Parsing must succeed and yield a value that passes IsValidBcd before the text comparison
        // means anything.
        QVERIFY(TryStrToBcd(text, b));
        QVERIFY(IsValidBcd(b));
        QCOMPARE(BcdToStr(b), expected);
    }

    void rejectsMalformedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("letters") << "12a";
        QTest::newRow("two points") << "1.2.3";
        QTest::newRow("sign only") << "-";
        QTest::newRow("exponent") << "1e5";
        // Sixty-five nines, a digit count the parser must refuse; IsValidBcd likewise rejects a
        // Precision of 65 in invalidPackedValuesAreDetected.
        QTest::newRow("65 digits") << QString(65, u'9');
    }
    void rejectsMalformedText()
    {
        QFETCH(QString, text);
        TBcd b;
        // Only the return value is checked; nothing is assumed about b after a failed parse.
        QVERIFY(!TryStrToBcd(text, b));
    }

    void arithmeticIsExact()
    {
        // Binary floating point gets 0.1 + 0.2 wrong; decimals must not.
        TBcd a, b, c;
        QVERIFY(TryStrToBcd("0.1", a));
        QVERIFY(TryStrToBcd("0.2", b));
        QVERIFY(TryStrToBcd("0.3", c));
        // BcdCompare returns 0 for equal values, so 0.1 + 0.2 must equal 0.3 exactly, and the
        // subtraction must keep the sign of its negative result.
        QCOMPARE(BcdCompare(BcdAdd(a, b), c), 0);
        QCOMPARE(BcdToStr(BcdSubtract(a, b)), QStringLiteral("-0.1"));
        TBcd big;
        // Twenty integer nines plus 1 carries through every integer digit into a 21st, while the
        // fraction .99 is left unchanged.
        QVERIFY(TryStrToBcd("99999999999999999999.99", big));
        QCOMPARE(BcdToStr(BcdAdd(big, IntegerToBcd(1))), QStringLiteral("100000000000000000000.99"));
    }

    void compareOrdersSignsAndScales_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");
        QTest::newRow("equal with different scales") << "1.50"
                                                     << "1.5" << 0;
        QTest::newRow("negative below positive") << "-2"
                                                 << "1" << -1;
        QTest::newRow("more negative is smaller") << "-10.1"
                                                  << "-10.01" << -1;
        // The digits agree up to 3.141, then 5 < 6 in the fourth fraction place, so the first
        // value is smaller even though it has more digits.
        QTest::newRow("fraction decides") << "3.14159"
                                          << "3.1416" << -1;
        QTest::newRow("longer integer part is larger") << "100"
                                                       << "99.999" << 1;
    }
    void compareOrdersSignsAndScales()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        TBcd x, y;
        QVERIFY(TryStrToBcd(a, x));
        QVERIFY(TryStrToBcd(b, y));
        // Each pair is compared both ways and the result must flip sign, so BcdCompare must give
        // -1, 0 or 1 consistently in either order.
        QCOMPARE(BcdCompare(x, y), expected);
        QCOMPARE(BcdCompare(y, x), -expected);
    }

    // The rows show that NormalizeBcd allows precision minus places integer digits: with 6 and 2,
    // 1234.5 fits but 123456 does not. The out column is only compared when ok is true.
    void normalizeRoundsAndChecksRange_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<int>("precision");
        QTest::addColumn<int>("places");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("out");
        QTest::newRow("half rounds away from zero") << "2.345" << 10 << 2 << true << "2.35";
        QTest::newRow("negative half") << "-2.345" << 10 << 2 << true << "-2.35";
        // 9.999 at two places drops a 9, rounds up to 10.00 and prints as "10", so the carry must
        // reach the integer part.
        QTest::newRow("carry into integer part") << "9.999" << 10 << 2 << true << "10";
        QTest::newRow("below half rounds down") << "0.0049" << 10 << 2 << true << "0";
        QTest::newRow("integer part too long") << "123456" << 6 << 2 << false << "";
        QTest::newRow("fits exactly") << "1234.5" << 6 << 2 << true << "1234.5";
    }
    void normalizeRoundsAndChecksRange()
    {
        QFETCH(QString, in);
        QFETCH(int, precision);
        QFETCH(int, places);
        QFETCH(bool, ok);
        QFETCH(QString, out);
        TBcd b, r;
        QVERIFY(TryStrToBcd(in, b));
        // r receives the rounded result, and its contents are only checked on success.
        QCOMPARE(NormalizeBcd(b, r, precision, places), ok);
        if (ok)
            QCOMPARE(BcdToStr(r), out);
    }

    // Each case writes one packed field of a TBcd directly, bypassing the parser, so that
    // IsValidBcd alone must catch the bad value.
    void invalidPackedValuesAreDetected()
    {
        TBcd b;
        QVERIFY(TryStrToBcd("12", b));
        b.Fraction[0] = 0xA1; // a nibble above 9
        QVERIFY(!IsValidBcd(b));
        TBcd c;
        // A default TBcd with only Precision changed isolates the range check on the digit count.
        c.Precision = 65;
        QVERIFY(!IsValidBcd(c));
        TBcd d;
        d.Precision = 2;
        d.SignSpecialPlaces = 5; // more places than digits
        QVERIFY(!IsValidBcd(d));
    }
};

// QTEST_GUILESS_MAIN supplies main() with a QCoreApplication, so these tests run without a
// display.
QTEST_GUILESS_MAIN(tst_TBcd)
#include "tst_TBcd.moc"
