/*
 * Tests that the fixed-point decimal type TDecimal gives exact base-10 results where double does
 * not. Parsing and toSql keep four decimal places, and toSql drops trailing zeros. The tests cover
 * each rounding mode, including negative place counts and the combined multiply-then-divide
 * helper, plus overflow and division by zero raising EArError. They also cover conversion from
 * QVariant and locale-aware text. Data-driven slots pair a _data method that fills named columns
 * with a test method that fetches them.
 */
#include "ArDecimal.h"
#include "ArErrors.h"

#include <QLocale>
#include <QTest>
#include <QVariant>

class TestDecimal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exactWhereDoubleIsNot();
    void parseAndFormat_data();
    void parseAndFormat();
    void rejectsMalformed_data();
    void rejectsMalformed();
    void roundings_data();
    void roundings();
    void mulDiv_data();
    void mulDiv();
    void mulDivErrors();
    void productsAndQuotients_data();
    void productsAndQuotients();
    void divisionByZeroThrows();
    void fromVariant();
    void localeText();
};

// Helper for literals typed in the tests: qFatal stops the whole run on a bad literal, so every
// call site must pass text that fromString accepts.
static TDecimal D(const char *text)
{
    bool ok = false;
    const TDecimal d = TDecimal::fromString(QString::fromLatin1(text), &ok);
    if (!ok)
        qFatal("bad decimal literal %s", text);
    return d;
}

void TestDecimal::exactWhereDoubleIsNot()
{
    // Shows the binary double fails where the decimal sum below is exact.
    QVERIFY(0.1 + 0.2 != 0.3);
    QCOMPARE(D("0.1") + D("0.2"), D("0.3"));
    QCOMPARE((D("0.1") + D("0.2")).toSql(), QStringLiteral("0.3"));

    // 36.2 % of 25,000 is exactly 9,050.
    QVERIFY(36.2 / 100 * 25000 != 9050.0);
    // 36.2 * 25000 = 905000 exactly, then / 100 = 9050, with no rounding step along the way.
    QCOMPARE(D("36.2") * D("25000") / TDecimal(100), TDecimal(9050));

    // Ten times 0.1 adds up to 1.
    TDecimal sum;
    // A default-constructed TDecimal starts at zero, so ten additions of 0.1 must land on exactly
    // 1.
    for (int i = 0; i < 10; ++i)
        sum += D("0.1");
    QCOMPARE(sum, TDecimal(1));
}

void TestDecimal::parseAndFormat_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("fixed2");

    QTest::newRow("integer") << "3" << "3" << "3.00";
    // toSql strips trailing zeros, while toString(2) always pads to two places.
    QTest::newRow("server text") << "1234.5000" << "1234.5" << "1234.50";
    QTest::newRow("negative fraction") << "-0.25" << "-0.25" << "-0.25";
    QTest::newRow("leading point") << ".5" << "0.5" << "0.50";
    QTest::newRow("plus sign, blanks") << " +7.0001 " << "7.0001" << "7.00";
    // Negative zero normalises to plain "0", with no sign.
    QTest::newRow("zero") << "-0.0000" << "0" << "0.00";
    QTest::newRow("exponent") << "1.5e3" << "1500" << "1500.00";
    // Input is rounded to four places on parsing: 0.00005 becomes 0.0001 (half away from zero),
    // and 0.00004 becomes 0.
    QTest::newRow("fifth decimal rounds up") << "0.00005" << "0.0001" << "0.00";
    QTest::newRow("fifth decimal rounds down") << "0.00004" << "0" << "0.00";
    QTest::newRow("negative rounds away") << "-2.00005" << "-2.0001" << "-2.00";
    // Rounding to two places carries into a new integer digit; the result is not clipped to the
    // column's width.
    QTest::newRow("decimal(19,4) max") << "999999999999999.9999" << "999999999999999.9999" << "1000000000000000.00";
    // The integer part exceeds the 64-bit range, so the type must hold wider values.
    QTest::newRow("above 64 bits") << "-123456789012345678901234.0500" << "-123456789012345678901234.05"
                                   << "-123456789012345678901234.05";
    // toString rounds half away from zero: 2.345 gives 2.35, not the half-even 2.34.
    QTest::newRow("fixed rounds half away") << "2.345" << "2.345" << "2.35";
    QTest::newRow("38 decimals of the server") << "1000.00000000000000000000000000000000000000" << "1000" << "1000.00";
    // Only the fifth decimal decides: -12.34565 rounds to -12.3457. The trailing 1 far to the
    // right does not change the result.
    QTest::newRow("38 decimals, fifth rounds up") << "-12.34565000000000000000000000000000000001" << "-12.3457" << "-12.35";
}

void TestDecimal::parseAndFormat()
{
    QFETCH(QString, in);
    QFETCH(QString, sql);
    QFETCH(QString, fixed2);
    bool ok = false;
    const TDecimal d = TDecimal::fromString(in, &ok);
    QVERIFY(ok);
    QCOMPARE(d.toSql(), sql);
    QCOMPARE(d.toString(2), fixed2);
    // Round trip: parsing the SQL text again must give back an equal value.
    QCOMPARE(TDecimal::fromString(d.toSql()), d);
}

void TestDecimal::rejectsMalformed_data()
{
    QTest::addColumn<QString>("in");
    QTest::newRow("empty") << "";
    QTest::newRow("sign only") << "-";
    QTest::newRow("comma separator") << "1,5";
    QTest::newRow("two points") << "1.2.3";
    QTest::newRow("letters") << "12abc";
    // Exceeds the representable range, so it is rejected like malformed text.
    QTest::newRow("huge") << "1e40";
}

void TestDecimal::rejectsMalformed()
{
    QFETCH(QString, in);
    // ok starts true so the check proves fromString actively clears it. A rejected input also
    // yields the default (zero) value.
    bool ok = true;
    QCOMPARE(TDecimal::fromString(in, &ok), TDecimal());
    QVERIFY(!ok);
}

void TestDecimal::roundings_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("halfEven");
    QTest::addColumn<QString>("halfUp");
    QTest::addColumn<QString>("truncated");
    QTest::addColumn<QString>("ceiling");
    QTest::addColumn<QString>("flooring");

    QTest::newRow("2.5") << "2.5" << 0 << "2" << "3" << "2" << "3" << "2";
    QTest::newRow("3.5") << "3.5" << 0 << "4" << "4" << "3" << "4" << "3";
    // Half-even on -2.5 goes to -2 (even), half-up goes away from zero to -3, and ceiling moves
    // toward positive infinity, giving -2.
    QTest::newRow("-2.5") << "-2.5" << 0 << "-2" << "-3" << "-2" << "-2" << "-3";
    QTest::newRow("-3.5") << "-3.5" << 0 << "-4" << "-4" << "-3" << "-3" << "-4";
    QTest::newRow("not a half") << "2.5001" << 0 << "3" << "3" << "2" << "3" << "2";
    QTest::newRow("0.125 to 2") << "0.125" << 2 << "0.12" << "0.13" << "0.12" << "0.13" << "0.12";
    QTest::newRow("0.135 to 2") << "0.135" << 2 << "0.14" << "0.14" << "0.13" << "0.14" << "0.13";
    // A negative place count rounds left of the point. At -2, 1250 sits halfway between 1200 and
    // 1300: half-even picks 1200 because 12 is even, and half-up picks 1300.
    QTest::newRow("hundreds 1250") << "1250" << -2 << "1200" << "1300" << "1200" << "1300" << "1200";
    QTest::newRow("hundreds 1350") << "1350" << -2 << "1400" << "1400" << "1300" << "1400" << "1300";
    // 12349 to hundreds: the remainder 49 is below half, so only ceiling moves up, to 12400.
    QTest::newRow("hundreds 12349") << "12349" << -2 << "12300" << "12300" << "12300" << "12400" << "12300";
    QTest::newRow("exact stays") << "1700" << -2 << "1700" << "1700" << "1700" << "1700" << "1700";
    // Asking for more places than the four stored changes nothing.
    QTest::newRow("places beyond 4") << "1.2345" << 6 << "1.2345" << "1.2345" << "1.2345" << "1.2345" << "1.2345";
}

void TestDecimal::roundings()
{
    QFETCH(QString, value);
    QFETCH(int, places);
    const TDecimal v = TDecimal::fromString(value);
    QTEST(v.roundHalfEven(places).toSql(), "halfEven");
    QTEST(v.roundHalfUp(places).toSql(), "halfUp");
    QTEST(v.truncate(places).toSql(), "truncated");
    QTEST(v.ceil(places).toSql(), "ceiling");
    QTEST(v.floor(places).toSql(), "flooring");
}

void TestDecimal::mulDiv_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("c");
    QTest::addColumn<QString>("halfEven");
    QTest::addColumn<QString>("halfUp");
    QTest::addColumn<QString>("truncated");
    QTest::addColumn<QString>("ceiling");
    QTest::addColumn<QString>("flooring");

    QTest::newRow("exact") << "6" << "5" << "4" << "7.5" << "7.5" << "7.5" << "7.5" << "7.5";
    // 10 * 1 / 3 = 3.33333...: only ceiling bumps the fourth place, giving 3.3334.
    QTest::newRow("third") << "10" << "1" << "3" << "3.3333" << "3.3333" << "3.3333" << "3.3334" << "3.3333";
    QTest::newRow("negative third") << "-10" << "1" << "3" << "-3.3333" << "-3.3333" << "-3.3333" << "-3.3333"
                                    << "-3.3334";
    // The sign comes from the divisor: 1 * 2 / -3 = -0.66666..., so truncate and ceiling give
    // -0.6666, while floor and both half modes give -0.6667.
    QTest::newRow("negative divisor") << "1" << "2" << "-3" << "-0.6667" << "-0.6667" << "-0.6666" << "-0.6666"
                                      << "-0.6667";
    // 0.0001 / 2 = 0.00005, exactly half a unit. Half-even keeps 0 because 0 is even, while
    // half-up and ceiling go to 0.0001.
    QTest::newRow("half, even below") << "0.0001" << "1" << "2" << "0" << "0.0001" << "0" << "0.0001" << "0";
    // 0.0003 / 2 = 0.00015: half-even goes to 0.0002 because 1 is odd.
    QTest::newRow("half, odd below") << "0.0003" << "1" << "2" << "0.0002" << "0.0002" << "0.0001" << "0.0002"
                                     << "0.0001";
    QTest::newRow("negative half") << "-0.0003" << "1" << "2" << "-0.0002" << "-0.0002" << "-0.0001" << "-0.0001"
                                   << "-0.0002";
    // Multiplying first would round 0.00233331 to 0.0023 and give 7.6667.
    QTest::newRow("eight places kept") << "0.0003" << "7.7777" << "0.0003" << "7.7777" << "7.7777" << "7.7777"
                                       << "7.7777" << "7.7777";
    // big * big overflows the stored range, yet dividing by big again fits. This passes only
    // because the intermediate product is held wider than a TDecimal.
    QTest::newRow("product beyond the limit") << "99999999999999.9999" << "99999999999999.9999"
                                              << "99999999999999.9999" << "99999999999999.9999"
                                              << "99999999999999.9999" << "99999999999999.9999"
                                              << "99999999999999.9999" << "99999999999999.9999";
}

void TestDecimal::mulDiv()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, c);
    const TDecimal x = TDecimal::fromString(a);
    const TDecimal y = TDecimal::fromString(b);
    const TDecimal z = TDecimal::fromString(c);
    using R = TDecimal::Rounding;
    // Every rounding mode is run on the same three operands, and each result is checked against
    // its own column.
    QTEST(TDecimal::mulDiv(x, y, z, R::HalfEven).toSql(), "halfEven");
    QTEST(TDecimal::mulDiv(x, y, z, R::HalfUp).toSql(), "halfUp");
    QTEST(TDecimal::mulDiv(x, y, z, R::Truncate).toSql(), "truncated");
    QTEST(TDecimal::mulDiv(x, y, z, R::Ceil).toSql(), "ceiling");
    QTEST(TDecimal::mulDiv(x, y, z, R::Floor).toSql(), "flooring");
}

void TestDecimal::mulDivErrors()
{
    const TDecimal big = TDecimal::fromString(u"99999999999999.9999");
    // A zero divisor throws, not yields a value.
    QVERIFY_THROWS_EXCEPTION(EArError, TDecimal::mulDiv(TDecimal(5), TDecimal(2), TDecimal(), TDecimal::Rounding::HalfUp));
    // The same oversized product divided by fromScaled(1) instead of by big must throw, so the
    // wide intermediate helps only when the final quotient fits.
    QVERIFY_THROWS_EXCEPTION(EArError,
                             TDecimal::mulDiv(big, big, TDecimal::fromScaled(1), TDecimal::Rounding::HalfUp));
}

void TestDecimal::productsAndQuotients_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("quotient");

    QTest::newRow("simple") << "12.5" << "4" << "50" << "3.125";
    // 0.0005 * 0.5 = 0.00025, which the product rounds half away from zero to 0.0003. The quotient
    // 0.0005 / 0.5 = 0.001 is exact.
    QTest::newRow("product rounds half away") << "0.0005" << "0.5" << "0.0003" << "0.001";
    QTest::newRow("negative product rounds away") << "-0.0005" << "0.5" << "-0.0003" << "-0.001";
    QTest::newRow("thirds") << "10" << "3" << "30" << "3.3333";
    QTest::newRow("two thirds") << "2" << "3" << "6" << "0.6667";
    // 123456789012.3456 / 100 = 1234567890.123456, rounded to four places as 1234567890.1235.
    QTest::newRow("large amounts") << "123456789012.3456" << "100" << "12345678901234.56" << "1234567890.1235";
}

void TestDecimal::productsAndQuotients()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    const TDecimal x = TDecimal::fromString(a);
    const TDecimal y = TDecimal::fromString(b);
    QTEST((x * y).toSql(), "product");
    QTEST((x / y).toSql(), "quotient");
}

void TestDecimal::divisionByZeroThrows()
{
    QVERIFY_THROWS_EXCEPTION(EArError, TDecimal(5) / TDecimal());
    // Overflow raises EArError too: 1e15 * 1e15 = 1e30 is beyond the range.
    QVERIFY_THROWS_EXCEPTION(EArError, TDecimal::fromString(u"1e15") * TDecimal::fromString(u"1e15"));
}

void TestDecimal::fromVariant()
{
    // Server-style text with padded zeros converts to the same value as the integer.
    QCOMPARE(TDecimal::fromVariant(QVariant(QStringLiteral("25000.0000"))), TDecimal(25000));
    QCOMPARE(TDecimal::fromVariant(QVariant(qlonglong(-7))), TDecimal(-7));
    // A double 0.1 becomes exactly decimal 0.1, not the binary expansion of the double.
    QCOMPARE(TDecimal::fromVariant(QVariant(0.1)), TDecimal::fromString(u"0.1"));
    // A null QVariant converts to zero.
    QCOMPARE(TDecimal::fromVariant(QVariant()), TDecimal());
    bool ok = true;
    TDecimal::fromVariant(QVariant(QStringLiteral("abc")), &ok);
    QVERIFY(!ok);
}

void TestDecimal::localeText()
{
    const QLocale id(QLocale::Indonesian, QLocale::Indonesia);
    // The Indonesian locale groups with '.' and marks decimals with ','.
    QCOMPARE(D("25000.5").toLocaleString(id, 2), QStringLiteral("25.000,50"));
    QCOMPARE(D("-1234567").toLocaleString(id, 0), QStringLiteral("-1.234.567"));
    // 999.995 rounds up to 1000.00 first, so the grouping separator appears only after rounding.
    QCOMPARE(D("999.995").toLocaleString(id, 2), QStringLiteral("1.000,00"));
    QCOMPARE(D("12").toLocaleString(QLocale::c(), 0), QStringLiteral("12"));
}

QTEST_GUILESS_MAIN(TestDecimal)
#include "tst_decimal.moc"
