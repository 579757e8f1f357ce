#pragma once

#include <QString>

class QVariant;
class TDecimal;

// Conversions and display formats shared by expressions and renderers.
namespace ReportValue {

// Numbers: integers, TDecimal, double, bool and numeric text; null counts as 0.
bool toNumber(const QVariant &value, TDecimal *out);
// True for number types only (not for text that reads as a number).
bool isNumberType(const QVariant &value);
bool isDateType(const QVariant &value);
// null, false, zero, empty text and "0" are false.
bool isTrue(const QVariant &value);

// A display format: "n<d>" grouped number with d decimals (Indonesian
// separators, 25.000,50), "f<d>" the same without grouping, anything else a
// date pattern (dd, mm, mmm, mmmm, yy, yyyy, hh, nn, ss). Empty: the default
// for the value's type.
bool isNumberFormat(const QString &format, int *decimals = nullptr, bool *grouped = nullptr);
bool isValidFormat(const QString &format);

// The text of a value under a format. hideZero shows a zero number as "".
QString format(const QVariant &value, const QString &format = QString(), bool hideZero = false);

// Order of two values: numbers by value, dates by time, the rest as text.
int compare(const QVariant &a, const QVariant &b);

} // namespace ReportValue
