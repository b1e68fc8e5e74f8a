#pragma once
// Number formats of summaries, in the class library's picture style:
//
//   "0"  a digit, always shown          "#"  a digit, shown when significant
//   "."  the decimal point              ","  thousands separators in the integer part
//   'x' or "x"  quoted text, shown as it stands; any other character is shown as it stands
//   ";"  separates the sections for positive, negative and zero values
//
// A negative value formatted by a format without a negative section gets a leading "-".
// Text standing between the digits of the integer part (a space in "### ###") is shown only
// once a significant digit stands before it, as a thousands separator is. An empty format
// gives the shortest plain text of the value.

#include <QString>

struct TBcd;

QString FormatFloat(const QString &Format, double Value);
// The same for an exact decimal, rounded half away from zero without passing through a
// binary floating-point value.
QString FormatBcd(const QString &Format, const TBcd &Value);
// The same for a value given as decimal text ("-1234.5").
QString FormatDecimalText(const QString &Format, const QString &Text);

// A value that is not a number (a date, a text) in a format: the text takes the place of the
// first section's digits, the rest of the section stays ("MIN=%s" style formats).
QString FormatWithText(const QString &Format, const QString &Text);
