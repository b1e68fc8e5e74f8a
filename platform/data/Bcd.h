#pragma once
// Exact decimals in the packed layout that BCD fields keep in their records: a precision
// byte, a byte holding the sign (bit 7) and the number of decimal places (bits 0-5), then 64
// digits packed two to a byte, most significant first. Values go from text to digits and
// back without passing through binary floating point.

#include <QString>
#include <cstdint>

struct TBcd
{
    uint8_t Precision = 1;
    uint8_t SignSpecialPlaces = 0;
    uint8_t Fraction[32] = {};
};
static_assert(sizeof(TBcd) == 34, "TBcd is stored byte for byte in records and files");

constexpr int MaxBcdDigits = 64;

// Parses "-123.4500" style text (an optional sign, digits, an optional '.' and digits).
// Fails on anything else, on more than MaxBcdDigits significant digits or more than 63 places.
bool TryStrToBcd(const QString &Text, TBcd &Result);
QString BcdToStr(const TBcd &Value);
TBcd IntegerToBcd(qint64 Value);
// Lossy; for display arithmetic such as averages only.
double BcdToDouble(const TBcd &Value);
// Exact from the shortest text that reads back as Value; fails for NaN and infinities.
bool TryDoubleToBcd(double Value, TBcd &Result);
// A well-formed value: precision 1..64, places <= precision, digits 0..9, no special bit.
bool IsValidBcd(const TBcd &Value);
// -1, 0, 1. Invalid values compare as zero.
int BcdCompare(const TBcd &A, const TBcd &B);
TBcd BcdAdd(const TBcd &A, const TBcd &B);
TBcd BcdSubtract(const TBcd &A, const TBcd &B);
// Rounds half away from zero to at most Places decimals and at most Precision digits in
// all; fails when the integer part needs more digits than Precision - Places leaves.
bool NormalizeBcd(const TBcd &In, TBcd &Out, int Precision, int Places);
