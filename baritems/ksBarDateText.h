#pragma once
// Dates as the date combo writes and reads them. A date's text is the abbreviated day name, a
// space and the user's short date ("Mon 1/15/2024"); no date (the null date) has an empty text.
// Only QtCore is needed, so the reading can be fuzzed on its own.

#include <QDate>
#include <QLocale>
#include <QString>

namespace ksBarDate {

// Dates as the suite counts them: days since 30 December 1899. The null date marks no date.
constexpr double NullDate = -700000;
double FromQDate(const QDate &Date);
QDate ToQDate(double Value);

// The user's short date with a four-digit year (a two-digit one would lose the century on
// the way back).
QString ShortDateFormat(const QLocale &Locale = QLocale());
// "ddd " and the short date; an empty text for an invalid date.
QString DateToText(const QDate &Date, const QLocale &Locale = QLocale());
// Reads a text written by DateToText or typed by the user: a leading day name up to the first
// space is skipped, dots count as separators, and day, month and year are taken in the order of
// the locale's short date (a month may be given by name, a missing year is this year). Gives
// an invalid date when the text is not a date.
QDate TextToDate(const QString &Text, const QLocale &Locale = QLocale());

} // namespace ksBarDate
