/*
 * Formats numbers for summaries by working on decimal digit strings rather than binary values.
 * FormatDecimalText is the core: ParseDecimal splits the text into sign, integer and fraction
 * digits, SplitSections chooses the positive, negative or zero section, ParseSection turns that
 * section into tokens and placeholder counts, and Apply rounds the digits with Round and writes
 * them out through the tokens. FormatFloat first writes the shortest decimal text that reads back
 * as the value. FormatWithText reuses the section parser to put any text where the digits would
 * go.
 */
#include "grid/ksGridFormat.h"

#include "platform/data/Bcd.h"

#include <QList>
#include <QLocale>
#include <cmath>

namespace {

struct TToken
{
    enum TKind { Literal, Zero, Hash, Point } Kind;
    QString Text;
};

// The counts drive Apply. For "#,##0.00", IntPlaces is 4 and IntMandatory is 1, and both fraction
// counts are 2. For "0.0#", FracPlaces is 2 but FracMandatory is 1, so a zero in the second place
// is dropped. A "," anywhere only sets Thousands and adds no token.
struct TSection
{
    QList<TToken> Tokens;
    bool Thousands = false;
    int IntPlaces = 0; // digit placeholders before the point
    int IntMandatory = 0; // of those, the ones from the first "0" on
    int FracPlaces = 0;
    int FracMandatory = 0; // up to the last "0" after the point
};

// Quote characters stay in the section text so ParseSection still sees them, and a ";" inside
// quotes does not split. The list always has at least one entry, so sections.at(0) exists even for
// an empty format.
QStringList SplitSections(const QString &Format)
{
    QStringList r;
    QString current;
    QChar quote;
    for (const QChar c : Format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            r.append(current);
            current.clear();
            continue;
        }
        current.append(c);
    }
    r.append(current);
    return r;
}

// Only the first "." is the point; later ones fall to the last branch and print as text. An
// unterminated quote takes the rest of the section as text.
TSection ParseSection(const QString &S)
{
    TSection r;
    bool afterPoint = false;
    int firstZero = -1, lastFracZero = -1;
    for (qsizetype i = 0; i < S.size(); ++i) {
        const QChar c = S.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype end = S.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? S.size() : end;
            r.Tokens.append(TToken {TToken::Literal, S.mid(i + 1, stop - i - 1)});
            i = stop;
        } else if (c == u'0' || c == u'#') {
            r.Tokens.append(TToken {c == u'0' ? TToken::Zero : TToken::Hash, {}});
            if (afterPoint) {
                if (c == u'0')
                    lastFracZero = r.FracPlaces;
                ++r.FracPlaces;
            } else {
                if (c == u'0' && firstZero < 0)
                    firstZero = r.IntPlaces;
                ++r.IntPlaces;
            }
        } else if (c == u'.' && !afterPoint) {
            afterPoint = true;
            r.Tokens.append(TToken {TToken::Point, {}});
        } else if (c == u',') {
            r.Thousands = true;
        } else {
            r.Tokens.append(TToken {TToken::Literal, QString(c)});
        }
    }
    // With no "0" after the point, lastFracZero stays -1 and FracMandatory is 0.
    r.IntMandatory = firstZero < 0 ? 0 : r.IntPlaces - firstZero;
    r.FracMandatory = lastFracZero + 1;
    return r;
}

// A decimal as digits: no sign, integer digits without leading zeros, fraction digits.
struct TDigits
{
    bool Negative = false;
    QString Int;
    QString Frac;
    bool IsZero() const
    {
        for (const QChar c : Int)
            if (c != u'0')
                return false;
        for (const QChar c : Frac)
            if (c != u'0')
                return false;
        return true;
    }
};

// Any non-digit other than one leading sign and one "." fails, and so does text with no digits
// ("", ".", "-"). Leading zeros are stripped, so "-007.50" gives Negative, Int "7" and Frac "50",
// and zero has an empty Int.
bool ParseDecimal(const QString &Text, TDigits &D)
{
    QString t = Text.trimmed();
    if (t.startsWith(u'-')) {
        D.Negative = true;
        t.remove(0, 1);
    } else if (t.startsWith(u'+')) {
        t.remove(0, 1);
    }
    const qsizetype point = t.indexOf(u'.');
    D.Int = point < 0 ? t : t.left(point);
    D.Frac = point < 0 ? QString() : t.mid(point + 1);
    for (const QString &part : {D.Int, D.Frac})
        for (const QChar c : part)
            if (!c.isDigit())
                return false;
    if (D.Int.isEmpty() && D.Frac.isEmpty())
        return false;
    while (D.Int.size() > 0 && D.Int.at(0) == u'0')
        D.Int.remove(0, 1);
    return true;
}

// Rounds to Places fraction digits, half away from zero.
void Round(TDigits &D, int Places)
{
    if (D.Frac.size() <= Places) {
        D.Frac = D.Frac.leftJustified(Places, u'0');
        return;
    }
    // The kept digits are incremented as one string with carry. Int "9", Frac "96" at one place
    // looks at "6" and turns "99" into "00". The carry then runs off the front and prepends "1",
    // giving Int "10" and Frac "0".
    const bool up = D.Frac.at(Places) >= u'5';
    QString all = D.Int + D.Frac.left(Places);
    if (up) {
        qsizetype i = all.size() - 1;
        for (; i >= 0; --i) {
            if (all.at(i) == u'9') {
                all[i] = u'0';
            } else {
                all[i] = QChar(all.at(i).unicode() + 1);
                break;
            }
        }
        if (i < 0)
            all.prepend(u'1');
    }
    D.Int = all.left(all.size() - Places);
    D.Frac = all.right(Places);
    while (D.Int.size() > 0 && D.Int.at(0) == u'0')
        D.Int.remove(0, 1);
}

QString Apply(const TSection &S, TDigits D, bool Minus)
{
    Round(D, S.FracPlaces);
    QString frac = D.Frac;
    while (frac.size() > S.FracMandatory && frac.endsWith(u'0'))
        frac.chop(1);
    QString digits = D.Int;
    if (digits.size() < S.IntMandatory)
        digits = digits.rightJustified(S.IntMandatory, u'0');
    const int length = int(digits.size());

    QString out;
    // The sign is tested on the rounded digits, so -0.004 in "0.00" prints "0.00" without a minus.
    if (Minus && !(D.Int.isEmpty() && frac.count(u'0') == frac.size()))
        out.append(u'-');
    bool significant = false;
    auto emitDigit = [&](int k) {
        out.append(digits.at(k));
        significant = true;
        // A separator follows a digit when the digits still to come are a positive multiple of
        // three. For "1234567" that is after k 0 and k 3, giving "1,234,567".
        if (S.Thousands && k < length - 1 && (length - 1 - k) % 3 == 0)
            out.append(u',');
    };
    auto emitAll = [&] {
        for (int k = 0; k < length; ++k)
            emitDigit(k);
    };
    int intIndex = 0, fracIndex = 0;
    bool afterPoint = false, intDone = S.IntPlaces > 0;
    for (const TToken &t : S.Tokens) {
        switch (t.Kind) {
        case TToken::Literal:
            // Text in the integer part is kept only before the first placeholder, after the last
            // one, after the point, or once a digit has been written. So "### ###" shows 42 as
            // "42" and 1234 as "1 234".
            if (afterPoint || intIndex == 0 || significant || intIndex >= S.IntPlaces)
                out.append(t.Text);
            break;
        case TToken::Zero:
        case TToken::Hash:
            if (afterPoint) {
                if (fracIndex < frac.size())
                    out.append(frac.at(fracIndex));
                ++fracIndex;
            } else {
                const int j = intIndex++;
                // Digits are right-aligned to the placeholders. When there are more digits than
                // placeholders, the first placeholder takes the surplus, so "#0" shows 12345 as
                // "1234" and then "5".
                const int offset = S.IntPlaces - length;
                if (j == 0 && length > S.IntPlaces) {
                    for (int k = 0; k <= length - S.IntPlaces; ++k)
                        emitDigit(k);
                } else if (j - offset >= 0 && j - offset < length) {
                    emitDigit(j - offset);
                }
            }
            break;
        case TToken::Point:
            // A section with no integer placeholders writes all its integer digits here, so 12.5
            // in ".00" gives "12.50".
            if (!intDone) {
                emitAll();
                intDone = true;
            }
            afterPoint = true;
            if (!frac.isEmpty())
                out.append(QLocale::c().decimalPoint());
            break;
        }
    }
    return out;
}

} // namespace

QString FormatDecimalText(const QString &Format, const QString &Text)
{
    TDigits d;
    if (!ParseDecimal(Text, d))
        return Text;
    if (Format.isEmpty()) {
        QString r = d.Int.isEmpty() ? QStringLiteral("0") : d.Int;
        while (d.Frac.endsWith(u'0'))
            d.Frac.chop(1);
        if (!d.Frac.isEmpty())
            r += u'.' + d.Frac;
        return d.Negative && !d.IsZero() ? u'-' + r : r;
    }
    const QStringList sections = SplitSections(Format);
    // Zero is judged on the exact value before rounding, so 0.001 in "0.00;;nil" uses the first
    // section and shows "0.00".
    const bool zero = d.IsZero();
    const bool negative = d.Negative && !zero;
    if (zero && sections.size() > 2 && !sections.at(2).isEmpty())
        return Apply(ParseSection(sections.at(2)), d, false);
    // The negative section gets unsigned digits, so "(0.00)" shows -5 as "(5.00)".
    if (negative && sections.size() > 1 && !sections.at(1).isEmpty())
        return Apply(ParseSection(sections.at(1)), d, false);
    return Apply(ParseSection(sections.at(0)), d, negative);
}

QString FormatFloat(const QString &Format, double Value)
{
    if (!std::isfinite(Value))
        return QString::number(Value);
    // The shortest text that reads back as the value: 1.005 rounds to 1.01, as it reads.
    return FormatDecimalText(Format, QLocale::c().toString(Value, 'f', QLocale::FloatingPointShortest));
}

QString FormatBcd(const QString &Format, const TBcd &Value)
{
    return FormatDecimalText(Format, BcdToStr(Value));
}

// Only the first section counts. The first placeholder or point becomes Text and later ones
// vanish, so "MIN=0.00" with "3" gives "MIN=3". A format without any placeholder gets Text
// appended.
QString FormatWithText(const QString &Format, const QString &Text)
{
    if (Format.isEmpty())
        return Text;
    const TSection s = ParseSection(SplitSections(Format).at(0));
    QString out;
    bool placed = false;
    for (const TToken &t : s.Tokens) {
        if (t.Kind == TToken::Literal) {
            out.append(t.Text);
        } else if (!placed) {
            out.append(Text);
            placed = true;
        }
    }
    return placed ? out : out + Text;
}
