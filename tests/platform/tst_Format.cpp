/*
 * Tests Format, which fills printf-style placeholders from a list of variants: %d, %s, %x and %f
 * with a precision, zero padding and left alignment, %% for a literal percent, and a placeholder
 * that has no argument kept in the text as written.
 */
#include "platform/Format.h"

#include <QTest>

class tst_Format : public QObject
{
    Q_OBJECT
private slots:
    void format_data()
    {
        QTest::addColumn<QString>("fmt");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("integer") << "Illegal request %d in AccessInstance" << QVariantList {5}
                                 << "Illegal request 5 in AccessInstance";
        QTest::newRow("negative integer") << "%d" << QVariantList {-12} << "-12";
        QTest::newRow("string") << "Bar '%s'" << QVariantList {"Main Menu"} << "Bar 'Main Menu'";
        QTest::newRow("percent") << "100%%" << QVariantList {} << "100%";
        QTest::newRow("zero padded") << "%03d" << QVariantList {7} << "007";
        QTest::newRow("left aligned") << "[%-4s]" << QVariantList {"ab"} << "[ab  ]";
        QTest::newRow("hex") << "%x" << QVariantList {255} << "ff";
        // 2.26 to one decimal rounds to 2.3.
        QTest::newRow("fixed") << "%.1f" << QVariantList {2.26} << "2.3";
        // Only one argument is given, so %s has none and stays as written.
        QTest::newRow("missing argument stays") << "%d and %s" << QVariantList {1} << "1 and %s";
        // A lone % at the end has no conversion after it and is kept.
        QTest::newRow("trailing percent") << "50%" << QVariantList {} << "50%";
    }
    void format()
    {
        QFETCH(QString, fmt);
        QFETCH(QVariantList, args);
        QFETCH(QString, expected);
        QString result;
        // The arguments are passed as a braced list, so each row's count is spelled out; rows use
        // at most two arguments.
        switch (args.size()) {
        case 0:
            result = Format(fmt, {});
            break;
        case 1:
            result = Format(fmt, {args[0]});
            break;
        default:
            result = Format(fmt, {args[0], args[1]});
        }
        QCOMPARE(result, expected);
    }
};

QTEST_MAIN(tst_Format)
#include "tst_Format.moc"
