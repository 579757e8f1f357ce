/*
 * Implements TDecimal, a fixed-point number held as a 128-bit integer in units of 1/Scale, so with
 * four places 1.5 is stored as 15000. fromString and fromVariant turn text and Qt values into that
 * raw integer; the operators and rounding methods work on raw values and round through
 * divideRounded. Each arithmetic result passes checked(), which throws EArError beyond 2^100.
 * Formatting goes back through digitsOf, splitting the magnitude into whole and fractional parts
 * at Scale.
 */
#include "ArDecimal.h"

#include "ArErrors.h"

#include <QLocale>
#include <QVariant>

#include <cmath>
#include <limits>

namespace {

// Largest magnitude kept: far beyond DECIMAL(19,4), small enough that a
// product of two such values cannot overflow before it is checked.
constexpr __int128 Limit = __int128(1) << 100;

[[noreturn]] void overflow()
{
    throw EArError(QStringLiteral("Angka terlalu besar"));
}

// The symmetric bound keeps negation, sums and the overflow-checked products that follow inside
// 128 bits.
__int128 checked(__int128 raw)
{
    if (raw > Limit || raw < -Limit)
        overflow();
    return raw;
}

// num / den with the remainder rounded by the rule. |den| stays below 2^126.
__int128 divideRounded(__int128 num, __int128 den, TDecimal::Rounding rounding)
{
    // With a positive divisor the sign of num alone decides the rounding direction, and twice and
    // den compare directly.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // C++ division truncates toward zero, so q is already the Truncate result and r carries num's
    // sign.
    __int128 q = num / den;
    const __int128 r = num % den;
    if (r == 0)
        return q;
    // Twice the remainder against den tests the halfway point without fractions: 7/2 gives q 3, r
    // 1, twice 2 == den, a tie.
    const __int128 twice = 2 * (r < 0 ? -r : r);
    const int away = num < 0 ? -1 : 1;
    switch (rounding) {
    case TDecimal::Rounding::HalfEven:
        // A tie with odd q moves away from zero: 7/2 becomes 4, while 5/2 keeps its even 2.
        if (twice > den || (twice == den && q % 2 != 0))
            q += away;
        break;
    case TDecimal::Rounding::HalfUp:
        // Ties go away from zero: -5/2 gives q -2, twice 2 == den, so q becomes -3.
        if (twice >= den)
            q += away;
        break;
    case TDecimal::Rounding::Truncate:
        break;
    // Truncation already moved negative quotients up, so only inexact positive ones need +1; Floor
    // mirrors this for negative ones.
    case TDecimal::Rounding::Ceil:
        if (num > 0)
            q += 1;
        break;
    case TDecimal::Rounding::Floor:
        if (num < 0)
            q -= 1;
        break;
    }
    return q;
}

// Writes digits from the right end of the buffer; callers pass magnitudes, and an __int128 has at
// most 39 digits, so 40 suffice.
QString digitsOf(__int128 v)
{
    char16_t digits[40];
    char16_t *const end = digits + 40;
    char16_t *at = end;
    // A division of 128 bits is many times slower: only the part above 64
    // bits is worked out with it.
    while (v > __int128(std::numeric_limits<quint64>::max())) {
        *--at = char16_t(u'0' + int(v % 10));
        v /= 10;
    }
    quint64 w = quint64(v);
    // The do-while writes one digit for zero, so 0 gives "0".
    do {
        *--at = char16_t(u'0' + w % 10);
        w /= 10;
    } while (w != 0);
    return QString(reinterpret_cast<const QChar *>(at), end - at);
}

} // namespace

// Callers here pass n of at most 36, inside the 38 digits an __int128 holds; n <= 0 gives 1.
__int128 Pow10(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

__int128 DivideHalfUp(__int128 num, __int128 den)
{
    return divideRounded(num, den, TDecimal::Rounding::HalfUp);
}

TDecimal TDecimal::fromString(QStringView text, bool *ok)
{
    text = text.trimmed();
    bool good = false;
    __int128 raw = 0;
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    __int128 mantissa = 0;
    int fracDigits = 0;
    int digits = 0;
    bool inFraction = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        // Only ASCII digits count: other scripts' digits pass isDigit but unicode - '0' is not
        // their value.
        if (c.isDigit() && c.unicode() < 128) {
            // digits counts from the first nonzero digit, so "0007" counts 1; past 36 no further
            // digit is accumulated.
            if (digits < 36) {
                mantissa = mantissa * 10 + (c.unicode() - u'0');
                if (mantissa != 0)
                    ++digits;
                if (inFraction)
                    ++fracDigits;
            } else if (!inFraction) {
                // An integer digit that cannot be accumulated would change the magnitude, so 99
                // makes the later integer-digit check fail.
                digits = 99;   // too many integer digits
            }
            // A fraction digit beyond that lies far below the fourth place
            // and is dropped: the server writes up to 38 decimals.
            good = true;
        } else if (c == u'.' && !inFraction) {
            inFraction = true;
        } else {
            break;
        }
    }
    int exponent = 0;
    if (good && i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        bool expOk = false;
        // The whole rest of the text is read as the exponent, and i jumps to the end so the
        // leftover check passes.
        exponent = text.mid(i + 1).toInt(&expOk);
        if (!expOk || exponent > 30 || exponent < -40)
            good = false;
        i = text.size();
    }
    if (i != text.size() || digits - fracDigits > 34)
        good = false;
    if (good) {
        // shift moves the mantissa to raw units: "1.25e1" gives mantissa 125, fracDigits 2,
        // exponent 1, shift 4-2+1 = 3, raw 125000 = 12.5.
        const int shift = Places - fracDigits + exponent;
        if (shift >= 0) {
            if (shift > 30 || digits + shift > 34)
                good = false;
            else
                raw = mantissa * Pow10(shift);
        } else {
            // Extra fraction digits round half up: "0.12345" gives shift -1, 12345/10 → 1235 =
            // 0.1235; beyond 36 places the mantissa, below 10^36, rounds to 0.
            raw = -shift > 36 ? 0 : DivideHalfUp(mantissa, Pow10(-shift));
        }
        if (raw > Limit)
            good = false;
    }
    if (ok)
        *ok = good;
    if (!good)
        return {};
    // The sign is applied after rounding, so ties round away from zero on both sides: "-0.12345"
    // gives -1235.
    return fromRaw(negative ? -raw : raw);
}

TDecimal TDecimal::fromVariant(const QVariant &value, bool *ok)
{
    if (value.isNull()) {
        if (ok)
            *ok = true;
        return {};
    }
    // TDecimal is a custom meta type outside the switch below, so it is matched first and returned
    // as is.
    if (value.metaType() == QMetaType::fromType<TDecimal>()) {
        if (ok)
            *ok = true;
        return value.value<TDecimal>();
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        if (ok)
            *ok = true;
        return TDecimal(value.toInt());
    case QMetaType::LongLong:
    case QMetaType::Long:
        if (ok)
            *ok = true;
        return TDecimal(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        if (ok)
            *ok = true;
        // Unsigned values may exceed qint64, so they are scaled in 128 bits; even the largest
        // quint64 times Scale stays far below the limit.
        return fromRaw(checked(__int128(value.toULongLong()) * Scale));
    case QMetaType::Bool:
        if (ok)
            *ok = true;
        return TDecimal(value.toBool() ? 1 : 0);
    case QMetaType::Double:
    case QMetaType::Float: {
        // Infinity and NaN have no decimal form and fail; 15 significant digits drop binary noise,
        // so 0.1 becomes "0.1" and parses exactly.
        const double d = value.toDouble();
        if (!std::isfinite(d)) {
            if (ok)
                *ok = false;
            return {};
        }
        return fromString(QString::number(d, 'g', 15), ok);
    }
    default:
        return fromString(value.toString(), ok);
    }
}

TDecimal TDecimal::fromScaled(std::int64_t scaled)
{
    return fromRaw(scaled);
}

QString TDecimal::toSql() const
{
    // Works on the magnitude so fraction digits are non-negative: raw -12500 gives whole 1, frac
    // 2500, padded "2500", chopped to "25", then "-1.25".
    const __int128 a = m_raw < 0 ? -m_raw : m_raw;
    QString s = digitsOf(a / Scale);
    __int128 frac = a % Scale;
    if (frac != 0) {
        QString f = digitsOf(frac).rightJustified(Places, u'0');
        while (f.endsWith(u'0'))
            f.chop(1);
        s += u'.' + f;
    }
    if (m_raw < 0)
        s.prepend(u'-');
    return s;
}

QString TDecimal::toString(int decimals) const
{
    decimals = qBound(0, decimals, Places);
    // Rounding precedes cutting the text: 1.2350 at two places becomes raw 12400, fraction "2400"
    // cut to "24", giving "1.24".
    const TDecimal r = roundHalfUp(decimals);
    const __int128 a = r.m_raw < 0 ? -r.m_raw : r.m_raw;
    QString s = digitsOf(a / Scale);
    if (decimals > 0)
        s += u'.' + digitsOf(a % Scale).rightJustified(Places, u'0').left(decimals);
    if (r.m_raw < 0)
        s.prepend(u'-');
    return s;
}

QString TDecimal::toLocaleString(const QLocale &locale, int decimals) const
{
    const QString plain = toString(decimals);
    const bool negative = plain.startsWith(u'-');
    const QStringView body = QStringView(plain).mid(negative ? 1 : 0);
    const qsizetype dot = body.indexOf(u'.');
    const QStringView whole = dot < 0 ? body : body.left(dot);
    QString out;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A separator goes before each digit with a multiple of three digits to its right:
        // "1234567" gives 1,234,567.
        if (i > 0 && (whole.size() - i) % 3 == 0)
            out += locale.groupSeparator();
        out += whole[i];
    }
    if (dot >= 0)
        out += locale.decimalPoint() + body.mid(dot + 1).toString();
    if (negative)
        out.prepend(locale.negativeSign());
    return out;
}

std::int64_t TDecimal::scaled() const
{
    // The raw value itself must fit 64 bits, not only its whole part.
    if (m_raw > INT64_MAX || m_raw < INT64_MIN)
        overflow();
    return std::int64_t(m_raw);
}

std::int64_t TDecimal::toInt64() const
{
    const __int128 whole = m_raw / Scale;
    if (whole > INT64_MAX || whole < INT64_MIN)
        overflow();
    return std::int64_t(whole);
}

double TDecimal::toDouble() const
{
    // Parsing the exact decimal text gives the double nearest the value instead of dividing by
    // Scale in floating point.
    return toSql().toDouble();
}

TDecimal TDecimal::rounded(int places, Rounding rounding) const
{
    // Nothing finer than Places exists; clamping at -30 keeps Pow10 within 128 bits. 1.2345 at two
    // places, HalfUp: unit 100, 12345/100 → 123, then 12300 = 1.23.
    if (places >= Places)
        return *this;
    if (places < -30)
        places = -30;
    const __int128 unit = Pow10(Places - places);
    return fromRaw(checked(divideRounded(m_raw, unit, rounding) * unit));
}

TDecimal TDecimal::mulDiv(TDecimal a, TDecimal b, TDecimal c, Rounding rounding)
{
    if (c.m_raw == 0)
        throw EArError(QStringLiteral("Pembagian dengan nol"));
    // (a.raw x b.raw) / c.raw is the result times 10^4.
    __int128 product;
    // The product holds Scale twice and dividing by c's raw removes one, with a single rounding:
    // 2·3/4 gives 20000·30000/40000 = 15000 = 1.5.
    if (__builtin_mul_overflow(a.m_raw, b.m_raw, &product))
        overflow();
    return fromRaw(checked(divideRounded(product, c.m_raw, rounding)));
}

TDecimal TDecimal::roundHalfEven(int places) const { return rounded(places, Rounding::HalfEven); }
TDecimal TDecimal::roundHalfUp(int places) const { return rounded(places, Rounding::HalfUp); }
TDecimal TDecimal::truncate(int places) const { return rounded(places, Rounding::Truncate); }
TDecimal TDecimal::ceil(int places) const { return rounded(places, Rounding::Ceil); }
TDecimal TDecimal::floor(int places) const { return rounded(places, Rounding::Floor); }

TDecimal &TDecimal::operator+=(TDecimal other)
{
    // Two values within the limit sum inside 128 bits; checked rejects a sum beyond 2^100.
    m_raw = checked(m_raw + other.m_raw);
    return *this;
}

TDecimal &TDecimal::operator-=(TDecimal other)
{
    m_raw = checked(m_raw - other.m_raw);
    return *this;
}

TDecimal &TDecimal::operator*=(TDecimal other)
{
    // Both operands are below 2^100, so the product fits before scaling only
    // when one of them is small; check explicitly.
    __int128 product;
    if (__builtin_mul_overflow(m_raw, other.m_raw, &product))
        overflow();
    // Dividing by Scale removes the extra factor: 1.5·2 gives 15000·20000 = 300000000, /10000 =
    // 30000 = 3.
    m_raw = checked(DivideHalfUp(product, Scale));
    return *this;
}

TDecimal &TDecimal::operator/=(TDecimal other)
{
    if (other.m_raw == 0)
        throw EArError(QStringLiteral("Pembagian dengan nol"));
    __int128 num;
    // Scaling the dividend first keeps four places in the quotient: 1/3 gives 10000·10000/30000 =
    // 3333.33, rounded to 3333 = 0.3333.
    if (__builtin_mul_overflow(m_raw, __int128(Scale), &num))
        overflow();
    m_raw = checked(DivideHalfUp(num, other.m_raw));
    return *this;
}
