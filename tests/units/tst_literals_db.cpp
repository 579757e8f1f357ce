/*
 * Sends literals built by the quoting helpers to a scratch server and checks that each comes back
 * unchanged. Covered are text, dates, date-times and doubles, through both the Quote* functions
 * and the SqlFormat/Sql* builders. selectOne runs a bare one-expression SELECT. textRoundTrip also
 * stores through table t, which initTestCase creates once, so initTestCase must run before the
 * other slots. dateOutOfRange never reaches the server: it only checks that every date builder
 * throws EArError for years the server would misread.
 */
#include "ArErrors.h"
#include "ArFunctions.h"
#include "ArSqlText.h"
#include "ScratchDatabase.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <algorithm>

// Literals built by the helpers go to the real server and come back unchanged.
class TestLiteralsDb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void textRoundTrip_data();
    void textRoundTrip();
    void dateRoundTrip_data();
    void dateRoundTrip();
    void dateOutOfRange_data();
    void dateOutOfRange();
    void floatRoundTrip_data();
    void floatRoundTrip();

private:
    QVariant selectOne(const QString &expression);
    ScratchDatabase m_db;
};

void TestLiteralsDb::initTestCase()
{
    // The table uses utf8mb4 so that the four-byte row can be stored in v as well as selected.
    SCRATCH_OPEN(m_db);
    m_db.exec(QStringLiteral("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, v VARCHAR(200)) "
                             "DEFAULT CHARSET=utf8mb4"));
}

// Returns the one value of SELECT <expression> AS v. A failed query yields the text "<error>", and
// any result other than one column with one row yields "<shape>". A broken literal or an SQL error
// therefore shows up as a mismatching value in QCOMPARE instead of an invalid read.
QVariant TestLiteralsDb::selectOne(const QString &expression)
{
    QSqlQuery q(m_db.db());
    if (!q.exec(QStringLiteral("SELECT ") + expression + QStringLiteral(" AS v")))
        return QStringLiteral("<error>");
    // One column and one row: the literal stayed one value.
    if (q.record().count() != 1 || !q.next())
        return QStringLiteral("<shape>");
    const QVariant v = q.value(0);
    // A second row also counts as the wrong shape, so the result is only returned when the query
    // produced exactly one row.
    return q.next() ? QStringLiteral("<shape>") : v;
}

void TestLiteralsDb::textRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("quote") << "O'Brien";
    QTest::newRow("double quote") << "12\" pipa";
    QTest::newRow("backslash") << "C:\\data\\kas";
    QTest::newRow("trailing backslash") << "abc\\";
    QTest::newRow("injection") << "\\' OR 1=1 -- ";
    // The length 3 is passed because without a length fromUtf16 stops at the NUL, and the "b"
    // after it would be lost.
    QTest::newRow("nul") << QString::fromUtf16(u"a\u0000b", 3);
    QTest::newRow("cr lf") << "baris1\r\nbaris2";
    QTest::newRow("lone lf") << "a\nb";
    QTest::newRow("ctrl-z") << QString::fromUtf16(u"x\u001Ay");
    QTest::newRow("indonesian") << QString::fromUtf8("Jl. Merdeka No. 5, Kab. Bantul — «ok» Rp5.000 ½ kg");
    QTest::newRow("four-byte") << QString::fromUtf8("kopi ☕ 😀");
    QTest::newRow("percent and underscore") << "50%_off";
    QTest::newRow("empty") << "";
}

void TestLiteralsDb::textRoundTrip()
{
    QFETCH(QString, text);
    // First the quoted literal is selected on its own and must read back as the same text.
    QCOMPARE(selectOne(QuoteSQL(text)).toString(), text);

    // Stored and read back through a table as one row.
    QSqlQuery q(m_db.db());
    QVERIFY(q.exec(QStringLiteral("DELETE FROM t")));
    QVERIFY(q.exec(QStringLiteral("INSERT INTO t (v) VALUES (") + QuoteSQL(text) + u')'));
    // WHERE v = literal together with COUNT(*) proves that the literal matches exactly the one
    // stored row; MAX(v) returns that row's value for comparison.
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*), MAX(v) FROM t WHERE v = ") + QuoteSQL(text)));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(q.value(1).toString(), text);

    // The same value as a column name (where the server takes it as one) and
    // as a LIKE prefix.
    const bool nameable = !text.isEmpty() && !text.contains(QChar(0))
        && std::none_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
    // Empty text, text with a NUL and text with surrogate pairs (the four-byte row) are left out
    // of the column-name check. Every other row must come back as the field name exactly.
    if (nameable) {
        QVERIFY(q.exec(SqlFormat("SELECT 1 AS %1", {SqlName(text)}).text()));
        QCOMPARE(q.record().count(), 1);
        QCOMPARE(q.record().fieldName(0), text);
    }
    // text+"zz" must match the prefix pattern for every row. "x"+text must not match it, except
    // when text is empty: an empty prefix matches anything, which is why the expected value is 1
    // then.
    QVERIFY(q.exec(SqlFormat("SELECT %1 LIKE %2, %3 LIKE %2", {SqlStr(text + QStringLiteral("zz")), SqlLikePrefix(text),
                                                             SqlStr(QStringLiteral("x") + text)}).text()));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(q.value(1).toInt(), text.isEmpty() ? 1 : 0);
    // As a LIKE "anywhere" pattern: its % and _ match only themselves.
    const QString plain = QString(text).replace(u'%', u'a').replace(u'_', u'b');
    // plain swaps % for "a" and _ for "b". For "50%_off" that gives "50aboff", which differs from
    // the text.
    const TSqlText around = SqlStr(QStringLiteral("x") + text + QStringLiteral("zz"));
    QVERIFY(q.exec(SqlFormat("SELECT %1 LIKE %2, %3 LIKE %2", {around, SqlLikeContains(text), SqlStr(plain)}).text()));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    // plain matches the "contains" pattern only when it equals text. So for "50%_off" the result
    // must be 0, proving that its % and _ were escaped and not taken as wildcards.
    QCOMPARE(q.value(1).toInt(), plain == text ? 1 : 0);
}

void TestLiteralsDb::dateRoundTrip_data()
{
    QTest::addColumn<QDateTime>("value");
    QTest::newRow("ordinary") << QDateTime(QDate(2019, 7, 19), QTime(14, 5, 9));
    QTest::newRow("leap day") << QDateTime(QDate(2020, 2, 29), QTime(23, 59, 59));
    QTest::newRow("year end") << QDateTime(QDate(2026, 12, 31), QTime(0, 0, 0));
    QTest::newRow("first year") << QDateTime(QDate(1000, 1, 1), QTime(0, 0, 0));
    QTest::newRow("last day") << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59));
}

void TestLiteralsDb::dateRoundTrip()
{
    QFETCH(QDateTime, value);
    // QuoteDate takes a format string; only the date part is compared because the value is cast to
    // DATE.
    QCOMPARE(selectOne(QStringLiteral("CAST(%1 AS DATE)").arg(QuoteDate(QStringLiteral("yyyy-mm-dd"), value))).toDate(),
             value.date());
    QCOMPARE(selectOne(QStringLiteral("CAST(%1 AS DATETIME)").arg(QuoteDateTime(value))).toDateTime(), value);
    // The same value also goes through the SqlDate and SqlDateTime builders, so both families of
    // helpers are held to one result.
    QCOMPARE(selectOne(SqlFormat("CAST(%1 AS DATE)", {SqlDate(value.date())}).text()).toDate(), value.date());
    QCOMPARE(selectOne(SqlFormat("CAST(%1 AS DATETIME)", {SqlDateTime(value)}).text()).toDateTime(), value);
}

// The server would read these as other dates (year -1 as 2000-01-05):
// every builder refuses them.
void TestLiteralsDb::dateOutOfRange_data()
{
    QTest::addColumn<QDate>("date");
    QTest::newRow("year -1") << QDate(-1, 1, 5);
    QTest::newRow("year 999") << QDate(999, 12, 31);
    QTest::newRow("year 10000") << QDate(10000, 1, 1);
}

void TestLiteralsDb::dateOutOfRange()
{
    QFETCH(QDate, date);
    // The time 08:00 is valid, so in each date-time call only the date can make the builder
    // refuse.
    const QDateTime moment(date, QTime(8, 0));
    QVERIFY_THROWS_EXCEPTION(EArError, SqlDate(date));
    QVERIFY_THROWS_EXCEPTION(EArError, SqlDateTime(moment));
    QVERIFY_THROWS_EXCEPTION(EArError, SqlValue(QVariant(date)));
    QVERIFY_THROWS_EXCEPTION(EArError, QuoteDate(QStringLiteral("yyyy-mm-dd"), date));
    QVERIFY_THROWS_EXCEPTION(EArError, QuoteDateTime(moment));
    QCOMPARE(SqlDate(QDate()).text(), QStringLiteral("NULL"));   // no date stays NULL
}

void TestLiteralsDb::floatRoundTrip_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("decimal");
    // The expected strings carry ten decimals because the test casts to DECIMAL(30,10).
    QTest::newRow("fraction") << 1234.5 << "1234.5000000000";
    QTest::newRow("negative") << -0.25 << "-0.2500000000";
    QTest::newRow("tiny") << 0.000001 << "0.0000010000";
    // As a double, 0.1 + 0.2 is 0.30000000000000004. The literal must still cast to 0.3000000000
    // at ten places.
    QTest::newRow("sum noise") << (0.1 + 0.2) << "0.3000000000";
}

void TestLiteralsDb::floatRoundTrip()
{
    QFETCH(double, value);
    // QTEST compares the result with the "decimal" column of the current data row. The test runs
    // twice: once with FloatToSQL and once with QuoteFloat.
    QTEST(selectOne(QStringLiteral("CAST(%1 AS DECIMAL(30,10))").arg(FloatToSQL(value))).toString(), "decimal");
    QTEST(selectOne(QStringLiteral("CAST(%1 AS DECIMAL(30,10))").arg(QuoteFloat(value))).toString(), "decimal");
}

QTEST_GUILESS_MAIN(TestLiteralsDb)
#include "tst_literals_db.moc"
