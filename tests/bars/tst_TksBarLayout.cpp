// Toolbar lines as plain values: lengths, single-line truncation, wrapping with groups.

#include "bars/presentation/ksBarLayout.h"

#include <QtTest>

using namespace ksBarLayout;

namespace {

// Items of Along 20 and Across 22; '|' before a letter starts a group: "ab|cde".
QList<TksLayoutItem> Items(const QString &Pattern, int Along = 20)
{
    QList<TksLayoutItem> items;
    // A '|' sets group, and only the next letter uses it. A '|' before the first letter is
    // dropped, so "|abcde" sets no BeginGroup.
    bool group = false;
    for (const QChar c : Pattern) {
        if (c == QLatin1Char('|')) {
            group = true;
            continue;
        }
        TksLayoutItem item;
        item.Along = Along;
        item.Across = 22;
        // MinAlong matches Along, so each item's minimum is its full length.
        item.MinAlong = Along;
        item.BeginGroup = group && !items.isEmpty();
        items.append(item);
        group = false;
    }
    return items;
}

// Writes one letter per item, with a '/' before each item that starts a new line: {false, false,
// true, false} gives "ab/cd".
QString Lines(const QList<bool> &WrapBefore)
{
    QString s;
    for (int i = 0; i < WrapBefore.size(); ++i)
        s += (WrapBefore.at(i) ? QStringLiteral("/") : QString()) + QChar('a' + i);
    return s;
}

} // namespace

class tst_TksBarLayout : public QObject
{
    Q_OBJECT

private slots:
    void lengths();
    void singleLineStopsAtTheFirstLinkThatDoesNotFit();
    void wrapping_data();
    void wrapping();
    void wrappedSeparatorDividesTheLines();
    void alignedLinksTakeTheRestOfTheLine();
    void mainMenuButtonsGoOnTheLastLineOrTheirOwn();
};

void tst_TksBarLayout::lengths()
{
    TksLineParams p;
    p.SeparatorSize = 6;
    // No links: the empty button, with the mark when it is shown on a docked bar.
    QCOMPARE(MinLength({}, p), 23);
    p.MarkShown = true;
    QCOMPARE(MinLength({}, p), 23 + MarkSize);
    p.MarkShown = false;
    const QList<TksLayoutItem> items = Items("ab|cd");
    // "ab|cd" needs at least one 20-pixel link, and at most four links plus one 6-pixel separator,
    // which is 86.
    QCOMPARE(MinLength(items, p), 20);
    QCOMPARE(MaxLength(items, p), 4 * 20 + 6);
    p.CanWrap = true;
    // Once wrapping is allowed, the minimum is the longest single item, 35.
    QCOMPARE(MinLength(Items("ab", 20) + Items("c", 35), p), 35);
    QCOMPARE(SingleLineSize({}, p, 5), QSize(23, 22));
}

void tst_TksBarLayout::singleLineStopsAtTheFirstLinkThatDoesNotFit()
{
    TksLineParams p;
    const QList<TksLayoutItem> items = Items("abc|de");
    // 70 pixels hold a, b, c (60); d with its separator would need 86.
    TksLineMeasure m = MeasureLine(items, 70, 6);
    QCOMPARE(m.Count, 3);
    QCOMPARE(m.Length, 60);
    // The first link always counts, even when it does not fit.
    QCOMPARE(MeasureLine(items, 5, 6).Count, 1);
    // With the mark the room shrinks by 11 and the result grows by it again.
    p.MarkShown = true;
    QCOMPARE(SingleLineSize(items, p, 81), QSize(60 + MarkSize, 22));
    // ArrangeLinks gives the fourth link no rect and ends the line after the third.
    const TksArrangement a = ArrangeLinks(items, p, 81, 22);
    QCOMPARE(a.FittingCount, 3);
    QVERIFY(a.Truncated);
    QVERIFY(a.Rects.at(3).isNull());
    QVERIFY(a.LastInLine.at(2));
}

void tst_TksBarLayout::wrapping_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QSize>("size");
    QTest::newRow("everything on one line") << "abcd" << 100 << "abcd" << QSize(80, 22);
    QTest::newRow("plain break") << "abcd" << 50 << "ab/cd" << QSize(40, 44);
    QTest::newRow("a group moves to the next line whole") << "ab|cde" << 80 << "ab/cde" << QSize(60, 50);
    QTest::newRow("a group longer than a line breaks inside it")
        << "|abcde" << 50 << "ab/cd/e" << QSize(40, 66);
    QTest::newRow("after a break inside a group the next group starts a line")
        << "abc|de" << 50 << "ab/c/de" << QSize(40, 72);
    QTest::newRow("separator between wrapped groups adds its size")
        << "ab|cd" << 45 << "ab/cd" << QSize(40, 50);
}

void tst_TksBarLayout::wrapping()
{
    QFETCH(QString, pattern);
    QFETCH(int, length);
    QFETCH(QString, lines);
    QFETCH(QSize, size);
    TksLineParams p;
    p.CanWrap = true;
    p.Docked = false;
    const TksWrapResult r = WrapLines(Items(pattern), p, length);
    QCOMPARE(Lines(r.WrapBefore), lines);
    QCOMPARE(r.Size, size);
}

void tst_TksBarLayout::wrappedSeparatorDividesTheLines()
{
    TksLineParams p;
    p.CanWrap = true;
    p.Docked = false;
    // The separator between the wrapped groups spans the full 45-pixel width between the lines, at
    // y 22 and 6 high, so c starts at y 28.
    const TksArrangement a = ArrangeLinks(Items("ab|cd"), p, 45, 50);
    QVERIFY(a.WrapBefore.at(2));
    QVERIFY(a.SeparatorAcrossLines.at(2));
    QCOMPARE(a.Separators.at(2), QRect(0, 22, 45, 6));
    QCOMPARE(a.Rects.at(2), QRect(0, 28, 20, 22));
    QVERIFY(a.LastInLine.at(1));
    QCOMPARE(a.LineThickness.at(3), 22);
}

// A client-aligned link stretches from the end of a (20) to the end of the 200-pixel line, 180
// wide, which leaves no room for c. A right-aligned link ends on the last pixel, 199.
void tst_TksBarLayout::alignedLinksTakeTheRestOfTheLine()
{
    TksLineParams p;
    QList<TksLayoutItem> items = Items("abc");
    items[1].Align = iaClient;
    items[1].MinAlong = 30;
    const TksArrangement a = ArrangeLinks(items, p, 200, 22);
    QCOMPARE(a.Rects.at(1), QRect(20, 0, 180, 22));
    QVERIFY(a.Rects.at(2).isNull());
    QVERIFY(a.Truncated);

    items[1].Align = iaRight;
    const TksArrangement right = ArrangeLinks(Items("a") + items.mid(1, 1), p, 200, 22);
    QCOMPARE(right.Rects.at(1).right(), 199);
    QVERIFY(!right.Truncated);
}

void tst_TksBarLayout::mainMenuButtonsGoOnTheLastLineOrTheirOwn()
{
    TksLineParams p;
    p.CanWrap = true;
    p.SysAlong = 17;
    p.SysAcross = 15;
    TksWrapResult r = WrapLines(Items("ab"), p, 100);
    QCOMPARE(r.Size, QSize(57, 22));
    r = WrapLines(Items("ab"), p, 45);
    QCOMPARE(r.Lines, 2);
    QCOMPARE(r.Size, QSize(40, 22 + 15));
    // Placed at the far end of the last line, or of a line of their own.
    const TksArrangement wide = ArrangeLinks(Items("ab"), p, 100, 22);
    // At 100 the buttons sit at x 100 - 17 = 83 and are centred across the 22-pixel line at y (22
    // - 15) / 2 = 3. At 45 they sit at x 45 - 17 = 28 on the line below, at y 22.
    QCOMPARE(wide.SysRect, QRect(83, 3, 17, 15));
    const TksArrangement narrow = ArrangeLinks(Items("ab"), p, 45, 37);
    QCOMPARE(narrow.SysRect, QRect(28, 22, 17, 15));
}

QTEST_APPLESS_MAIN(tst_TksBarLayout)
#include "tst_TksBarLayout.moc"
