/*
 * Converts between QDate, the suite's day numbers and date text. Writing puts the locale's
 * abbreviated day name before its short date, forced to a four-digit year. Reading drops a leading
 * day name, then splits the rest into digit runs and at most one month name. It assigns day, month
 * and year by the field order taken from that same short format, so what DateToText writes reads
 * back to the same date.
 */
#include "baritems/ksBarDateText.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace ksBarDate {

namespace {

const QDate &Epoch()
{
    // Day number 0 is this epoch; FromQDate counts days from it, so the next day is 1 and the one
    // before is -1.
    static const QDate epoch(1899, 12, 30);
    return epoch;
}

// The order of day, month and year in a date format: for each of 'd', 'M', 'y' its rank.
struct TFieldOrder
{
    int Day = 0, Month = 1, Year = 2;
};

TFieldOrder FieldOrder(const QString &Format)
{
    // Only the first 'd', 'M' and 'y' take a rank, and letters inside quotes are skipped. For
    // example, "M/d/yyyy" gives Month 0, Day 1, Year 2.
    int day = -1, month = -1, year = -1, position = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < Format.size(); ++i) {
        const QChar c = Format.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (c == QLatin1Char('d') && day < 0)
            day = position++;
        else if (c == QLatin1Char('M') && month < 0)
            month = position++;
        else if (c == QLatin1Char('y') && year < 0)
            year = position++;
    }
    // A format lacking one of the three fields falls back to day, month, year.
    if (day < 0 || month < 0 || year < 0)
        return {};
    return {day, month, year};
}

int MonthByName(const QString &Name, const QLocale &Locale)
{
    // Locale names are lowercased and stripped of dots, since the input's dots became spaces and a
    // short name such as "janv." then matches the word "janv".
    const QString n = Name.toLower();
    for (int m = 1; m <= 12; ++m)
        for (QLocale::FormatType f : {QLocale::LongFormat, QLocale::ShortFormat})
            if (Locale.monthName(m, f).toLower().remove(QLatin1Char('.')) == n
                || Locale.standaloneMonthName(m, f).toLower().remove(QLatin1Char('.')) == n)
                return m;
    return 0;
}

// The value of a run of digits of any script (a locale may write its dates in its own digits).
int DigitsValue(const QString &Digits)
{
    int value = 0;
    for (const QChar c : Digits)
        value = value * 10 + std::max(0, c.digitValue());
    return value;
}

// Two-digit years fall within 50 years either side of this year.
int FullYear(const QString &Digits)
{
    const int value = DigitsValue(Digits);
    if (Digits.size() > 2)
        return value;
    const int now = QDate::currentDate().year();
    // The century of this year plus the two digits, moved back 100 when more than 49 years ahead
    // and forward 100 when more than 50 behind. In a year ending in 24, "30" stays in this century
    // and "80" falls to the previous one.
    int year = now - now % 100 + value;
    if (year > now + 49)
        year -= 100;
    else if (year < now - 50)
        year += 100;
    return year;
}

} // namespace

double FromQDate(const QDate &Date)
{
    // An invalid date maps to NullDate, not to a day count.
    return Date.isValid() ? double(Epoch().daysTo(Date)) : NullDate;
}

QDate ToQDate(double Value)
{
    // Fractions are floored, so 1.75 gives day 1 and -0.5 gives day -1.
    if (Value == NullDate || !std::isfinite(Value))
        return {};
    return Epoch().addDays(qint64(std::floor(Value)));
}

QString ShortDateFormat(const QLocale &Locale)
{
    // The lookarounds match "yy" only when it is not part of a longer run, so "M/d/yy" becomes
    // "M/d/yyyy" while "yyyy" stays.
    static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
    QString format = Locale.dateFormat(QLocale::ShortFormat);
    format.replace(twoDigitYear, QStringLiteral("yyyy"));
    return format;
}

QString DateToText(const QDate &Date, const QLocale &Locale)
{
    if (!Date.isValid())
        return {};
    return Locale.toString(Date, QStringLiteral("ddd")) + QLatin1Char(' ')
        + Locale.toString(Date, ShortDateFormat(Locale));
}

QDate TextToDate(const QString &Text, const QLocale &Locale)
{
    QString s = Text.trimmed();
    // The day name in front of the date, as DateToText writes it; a first word with a digit
    // is part of the date itself ("15 Jan 2024").
    const qsizetype space = s.indexOf(QLatin1Char(' '));
    if (space >= 0) {
        const QString first = s.left(space);
        if (!std::any_of(first.begin(), first.end(), [](QChar c) { return c.isDigit(); }))
            s = s.mid(space + 1);
    }
    // Dots become spaces, so "15.01.2024" splits into three numbers and an abbreviated month name
    // ends its word.
    s.replace(QLatin1Char('.'), QLatin1Char(' '));

    QStringList numbers;
    int namedMonth = 0;
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s.at(i);
        if (c.isDigit()) {
            qsizetype j = i;
            while (j < s.size() && s.at(j).isDigit())
                ++j;
            numbers.append(s.mid(i, j - i));
            i = j;
        } else if (c.isLetter()) {
            qsizetype j = i;
            while (j < s.size() && s.at(j).isLetter())
                ++j;
            const int month = MonthByName(s.mid(i, j - i), Locale);
            // An unknown word or a second month name makes the whole text invalid, so only one
            // leading day name is allowed.
            if (month == 0 || namedMonth != 0)
                return {};
            namedMonth = month;
            i = j;
        } else {
            ++i;
        }
    }
    // A run of more than four digits cannot be a field and rejects the text.
    for (const QString &n : std::as_const(numbers))
        if (n.size() > 4)
            return {};

    const TFieldOrder order = FieldOrder(ShortDateFormat(Locale));
    int day = 0, month = 0, year = QDate::currentDate().year();
    if (namedMonth != 0) {
        month = namedMonth;
        if (numbers.size() == 1) {
            day = DigitsValue(numbers.at(0));
        } else if (numbers.size() == 2) {
            // With a named month, the two numbers are day and year in the order of the locale's
            // day and year.
            const bool dayFirst = order.Day < order.Year;
            day = DigitsValue(numbers.at(dayFirst ? 0 : 1));
            year = FullYear(numbers.at(dayFirst ? 1 : 0));
        } else {
            return {};
        }
    } else if (numbers.size() == 3) {
        // A leading four-digit number where the locale does not put the year first is read as
        // year, month, day.
        if (numbers.at(0).size() == 4 && order.Year != 0) {
            // An ISO date typed in a locale that writes the year last.
            year = DigitsValue(numbers.at(0));
            month = DigitsValue(numbers.at(1));
            day = DigitsValue(numbers.at(2));
        } else {
            day = DigitsValue(numbers.at(order.Day));
            month = DigitsValue(numbers.at(order.Month));
            year = FullYear(numbers.at(order.Year));
        }
    } else if (numbers.size() == 2) {
        // With two numbers, day and month follow the locale's order, and the year stays this year.
        const bool dayFirst = order.Day < order.Month;
        day = DigitsValue(numbers.at(dayFirst ? 0 : 1));
        month = DigitsValue(numbers.at(dayFirst ? 1 : 0));
    } else {
        return {};
    }
    const QDate date(year, month, day);
    // QDate rejects impossible fields, so day 31 in month 2 gives an invalid date.
    return date.isValid() ? date : QDate();
}

} // namespace ksBarDate
