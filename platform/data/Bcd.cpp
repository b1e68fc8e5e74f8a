/*
 * Exact decimal arithmetic and conversion for TBcd, done on a plain digit string rather than on
 * the packed bytes. Each public operation first unpacks its operands with Decode into a TDecimal
 * (sign, unscaled digits, places). It then works on those digits and packs the result with Encode.
 * Trim puts every TDecimal into one form, so that equal values have equal digits. Add and compare
 * first align both operands to the same places and the same length. Encode fails when the result
 * needs more than MaxBcdDigits digits or more than 63 places.
 */
#include "platform/data/Bcd.h"

#include <QLocale>
#include <string>

namespace {

// Digits of the unscaled integer (no leading zeros; "" means zero) with the number of them
// that lie after the decimal point.
struct TDecimal
{
    bool Negative = false;
    // ASCII '0'..'9' only; an empty string is zero.
    std::string Digits;
    int Places = 0;
};

// Example: digits "0012300" with 4 places (0012.3 as 12.3) become "123" with 2 places after the
// trailing zeros go, then the leading zeros.
void Trim(TDecimal &D)
{
    // Trailing zeros of the fraction carry no value.
    while (D.Places > 0 && !D.Digits.empty() && D.Digits.back() == '0') {
        D.Digits.pop_back();
        --D.Places;
    }
    size_t lead = 0;
    // Stripping stops once only Places digits remain, so zeros that hold a fraction position stay:
    // "005" with 2 places becomes "05".
    while (lead < D.Digits.size() && D.Digits[lead] == '0' && D.Digits.size() - lead > size_t(D.Places))
        ++lead;
    D.Digits.erase(0, lead);
    // Zero has one form, empty and not negative, so -0 and 0 compare equal and print as "0".
    if (D.Digits.find_first_not_of('0') == std::string::npos) {
        D.Digits.clear();
        D.Places = 0;
        D.Negative = false;
    }
}

TDecimal Decode(const TBcd &B)
{
    TDecimal D;
    // An invalid value decodes as zero.
    if (!IsValidBcd(B))
        return D;
    for (int i = 0; i < B.Precision; ++i) {
        const uint8_t byte = B.Fraction[i / 2];
        // Even digit indexes are the high nibble and odd ones the low nibble of the same byte.
        D.Digits.push_back(char('0' + ((i % 2) ? (byte & 0x0F) : (byte >> 4))));
    }
    D.Places = B.SignSpecialPlaces & 0x3F;
    D.Negative = (B.SignSpecialPlaces & 0x80) != 0;
    Trim(D);
    return D;
}

bool Encode(TDecimal D, TBcd &Out)
{
    Trim(D);
    // A value needs at least one digit before its places so that the precision covers it.
    while (D.Digits.size() < size_t(D.Places) + 1)
        D.Digits.insert(D.Digits.begin(), '0');
    if (D.Digits.size() > size_t(MaxBcdDigits) || D.Places > 63)
        return false;
    // The reset zeroes Fraction, which the OR below depends on.
    Out = TBcd();
    Out.Precision = uint8_t(D.Digits.size());
    Out.SignSpecialPlaces = uint8_t(D.Places) | (D.Negative ? 0x80 : 0);
    for (size_t i = 0; i < D.Digits.size(); ++i) {
        const uint8_t digit = uint8_t(D.Digits[i] - '0');
        Out.Fraction[i / 2] |= (i % 2) ? digit : uint8_t(digit << 4);
    }
    return true;
}

// Both scaled to the same number of places, padded to the same length.
void Align(TDecimal &A, TDecimal &B)
{
    // Example: 1.5 ("15", 1) and 12.25 ("1225", 2) become "0150" and "1225". At equal length a
    // string compare then orders the values numerically.
    while (A.Places < B.Places) {
        A.Digits.push_back('0');
        ++A.Places;
    }
    while (B.Places < A.Places) {
        B.Digits.push_back('0');
        ++B.Places;
    }
    const size_t n = std::max(A.Digits.size(), B.Digits.size());
    A.Digits.insert(0, n - A.Digits.size(), '0');
    B.Digits.insert(0, n - B.Digits.size(), '0');
}

int CompareMagnitude(TDecimal A, TDecimal B)
{
    Align(A, B);
    const int c = A.Digits.compare(B.Digits);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string AddDigits(const std::string &A, const std::string &B)
{
    // Both strings must have the same length, as Align leaves them. The result is one digit longer
    // to hold the final carry, and Trim removes it when it is zero.
    std::string r(A.size() + 1, '0');
    int carry = 0;
    for (size_t i = 0; i < A.size(); ++i) {
        const size_t k = A.size() - 1 - i;
        const int s = (A[k] - '0') + (B[k] - '0') + carry;
        r[k + 1] = char('0' + s % 10);
        carry = s / 10;
    }
    r[0] = char('0' + carry);
    return r;
}

// A >= B in magnitude, same length.
std::string SubtractDigits(const std::string &A, const std::string &B)
{
    std::string r(A.size(), '0');
    int borrow = 0;
    for (size_t i = 0; i < A.size(); ++i) {
        const size_t k = A.size() - 1 - i;
        int s = (A[k] - '0') - (B[k] - '0') - borrow;
        borrow = s < 0;
        if (s < 0)
            s += 10;
        r[k] = char('0' + s);
    }
    return r;
}

TDecimal AddDecimal(TDecimal A, TDecimal B)
{
    Align(A, B);
    TDecimal R;
    R.Places = A.Places;
    if (A.Negative == B.Negative) {
        R.Digits = AddDigits(A.Digits, B.Digits);
        R.Negative = A.Negative;
    } else if (A.Digits >= B.Digits) {
        R.Digits = SubtractDigits(A.Digits, B.Digits);
        R.Negative = A.Negative;
    } else {
        R.Digits = SubtractDigits(B.Digits, A.Digits);
        R.Negative = B.Negative;
    }
    Trim(R);
    return R;
}

} // namespace

bool IsValidBcd(const TBcd &Value)
{
    if (Value.Precision < 1 || Value.Precision > MaxBcdDigits)
        return false;
    // Bit 6 marks a special value, which this code does not accept.
    if (Value.SignSpecialPlaces & 0x40)
        return false;
    if ((Value.SignSpecialPlaces & 0x3F) > Value.Precision)
        return false;
    for (int i = 0; i < Value.Precision; ++i) {
        const uint8_t byte = Value.Fraction[i / 2];
        if (((i % 2) ? (byte & 0x0F) : (byte >> 4)) > 9)
            return false;
    }
    return true;
}

bool TryStrToBcd(const QString &Text, TBcd &Result)
{
    const QString t = Text.trimmed();
    TDecimal D;
    int i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        D.Negative = t[i] == u'-';
        ++i;
    }
    bool anyDigit = false, point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') {
            D.Digits.push_back(char(c.unicode()));
            anyDigit = true;
            if (point)
                ++D.Places;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (!anyDigit)
        return false;
    // Encode trims first, so "000123.4500" stores as 123.45, and leading or trailing zeros do not
    // count toward the digit limit.
    return Encode(D, Result);
}

QString BcdToStr(const TBcd &Value)
{
    const TDecimal D = Decode(Value);
    if (D.Digits.empty())
        return QStringLiteral("0");
    std::string digits = D.Digits;
    // Example: "5" with 2 places is padded to "005", giving "0" + ".05".
    if (digits.size() <= size_t(D.Places))
        digits.insert(0, D.Places + 1 - digits.size(), '0');
    std::string s = digits.substr(0, digits.size() - D.Places);
    if (D.Places > 0)
        s += "." + digits.substr(digits.size() - D.Places);
    if (D.Negative)
        s.insert(s.begin(), '-');
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

TBcd IntegerToBcd(qint64 Value)
{
    TBcd r;
    // The text of a qint64 has at most 19 digits, so this parse cannot fail.
    TryStrToBcd(QString::number(Value), r);
    return r;
}

double BcdToDouble(const TBcd &Value)
{
    return BcdToStr(Value).toDouble();
}

bool TryDoubleToBcd(double Value, TBcd &Result)
{
    if (qIsNaN(Value) || qIsInf(Value))
        return false;
    // Fixed notation with the shortest digits that read back as the same double.
    QString s = QString::number(Value, 'f', QLocale::FloatingPointShortest);
    return TryStrToBcd(s, Result);
}

int BcdCompare(const TBcd &A, const TBcd &B)
{
    const TDecimal a = Decode(A), b = Decode(B);
    const bool aZero = a.Digits.empty(), bZero = b.Digits.empty();
    if (aZero && bZero)
        return 0;
    // A zero is never negative after Trim, so a zero against a negative value takes this branch
    // correctly.
    if (a.Negative != b.Negative)
        return a.Negative ? -1 : 1;
    const int m = CompareMagnitude(a, b);
    return a.Negative ? -m : m;
}

TBcd BcdAdd(const TBcd &A, const TBcd &B)
{
    TBcd r;
    // A sum that needs more than MaxBcdDigits digits yields a default TBcd, which is zero.
    if (!Encode(AddDecimal(Decode(A), Decode(B)), r))
        r = TBcd();
    return r;
}

TBcd BcdSubtract(const TBcd &A, const TBcd &B)
{
    TDecimal b = Decode(B);
    // Subtraction is addition of the negated value. A negated zero is made non-negative again by
    // Trim in AddDecimal.
    b.Negative = !b.Negative;
    TBcd r;
    if (!Encode(AddDecimal(Decode(A), b), r))
        r = TBcd();
    return r;
}

bool NormalizeBcd(const TBcd &In, TBcd &Out, int Precision, int Places)
{
    if (!IsValidBcd(In) || Precision < 1 || Places < 0 || Places > Precision)
        return false;
    TDecimal D = Decode(In);
    if (D.Places > Places) {
        const size_t cut = size_t(D.Places - Places);
        // The first digit cut off decides the rounding. Only the magnitude is rounded and the sign
        // is kept, so halves round away from zero. Example: "1235" with 3 places to 2 places cuts
        // the '5', and "123" + "001" gives 1.24. When there are fewer digits than cut, the value
        // is below half a unit, so it does not round up.
        const bool roundUp = D.Digits.size() >= cut && D.Digits[D.Digits.size() - cut] >= '5';
        D.Digits.erase(D.Digits.size() >= cut ? D.Digits.size() - cut : 0);
        D.Places = Places;
        if (roundUp) {
            std::string one(D.Digits.size(), '0');
            // Every digit was cut (0.05 to 1 place), so the sum becomes "0" + "1", which is 0.1.
            if (one.empty()) {
                D.Digits = "0";
                one = "0";
            }
            one.back() = '1';
            D.Digits = AddDigits(D.Digits, one);
        }
        Trim(D);
    }
    const int intDigits = int(D.Digits.size()) - D.Places;
    // Example: with Precision 5 and Places 2, 1234.5 needs 4 integer digits where 3 are left, so
    // it fails.
    if (intDigits > Precision - Places)
        return false;
    return Encode(D, Out);
}
