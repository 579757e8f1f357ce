#pragma once

#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>

class QLocale;
class QVariant;

// Exact fixed-point decimal with four places, the precision of the amounts and
// quantities in the database. Built from SQL text, never from a double.
//
// Sums and differences are exact. Products and quotients are rounded to four
// places half away from zero, as the server does when it stores a DECIMAL.
// Every other rounding is explicit and named after its rule.
class TDecimal
{
public:
    static constexpr int Places = 4;
    static constexpr std::int64_t Scale = 10000;

    constexpr TDecimal() = default;
    constexpr TDecimal(int value) : m_raw(__int128(value) * Scale) {}
    constexpr TDecimal(long value) : m_raw(__int128(value) * Scale) {}
    constexpr TDecimal(long long value) : m_raw(__int128(value) * Scale) {}

    // "-1234.5678", "12", ".5", "1e3". More than four decimals round half away
    // from zero. Blank or malformed text gives 0 with *ok false.
    static TDecimal fromString(QStringView text, bool *ok = nullptr);
    // Text, integers and booleans convert exactly; a double goes through its
    // 15-significant-digit text. Null gives 0.
    static TDecimal fromVariant(const QVariant &value, bool *ok = nullptr);
    // The value times 10^-4: fromScaled(12345) is 1.2345.
    static TDecimal fromScaled(std::int64_t scaled);

    // SQL text: "." as separator, no grouping, trailing zeros dropped ("1234.5", "3", "-0.25").
    QString toSql() const;
    // Fixed number of decimals (0 to 4), "." as separator, no grouping; rounded half away from zero.
    QString toString(int decimals) const;
    // Grouped with the locale's separators ("25.000,5" for Indonesian), rounded half away from zero.
    QString toLocaleString(const QLocale &locale, int decimals) const;

    std::int64_t scaled() const;          // the value times 10^4
    std::int64_t toInt64() const;         // whole part, truncated toward zero
    double toDouble() const;              // for display scales only, never for sums

    bool isZero() const { return m_raw == 0; }
    bool isNegative() const { return m_raw < 0; }
    TDecimal abs() const { return m_raw < 0 ? -*this : *this; }

    enum class Rounding { HalfEven, HalfUp, Truncate, Ceil, Floor };

    // a x b / c computed exactly, then rounded once to four places by the
    // named rule. Throws EArError when c is 0 or the result is too large.
    static TDecimal mulDiv(TDecimal a, TDecimal b, TDecimal c, Rounding rounding);

    // Roundings to `places` decimals (negative: to tens, hundreds, ...).
    TDecimal roundHalfEven(int places) const;   // the platform's Round on exact values
    TDecimal roundHalfUp(int places) const;     // halves away from zero
    TDecimal truncate(int places) const;        // toward zero
    TDecimal ceil(int places) const;            // toward +infinity
    TDecimal floor(int places) const;           // toward -infinity

    TDecimal operator-() const { return fromRaw(-m_raw); }
    TDecimal &operator+=(TDecimal other);
    TDecimal &operator-=(TDecimal other);
    TDecimal &operator*=(TDecimal other);
    TDecimal &operator/=(TDecimal other);        // throws EArError on division by zero

    friend TDecimal operator+(TDecimal a, TDecimal b) { return a += b; }
    friend TDecimal operator-(TDecimal a, TDecimal b) { return a -= b; }
    friend TDecimal operator*(TDecimal a, TDecimal b) { return a *= b; }
    friend TDecimal operator/(TDecimal a, TDecimal b) { return a /= b; }

    friend bool operator==(TDecimal a, TDecimal b) = default;
    friend std::strong_ordering operator<=>(TDecimal a, TDecimal b) { return a.m_raw <=> b.m_raw; }

private:
    static TDecimal fromRaw(__int128 raw) { TDecimal d; d.m_raw = raw; return d; }
    TDecimal rounded(int places, Rounding rounding) const;

    __int128 m_raw = 0;   // value times Scale
};

// Wide integers for exact decimal work beyond four places: 10^n, and a
// quotient rounded half away from zero, as the server rounds a DECIMAL.
__int128 Pow10(int n);
__int128 DivideHalfUp(__int128 num, __int128 den);
