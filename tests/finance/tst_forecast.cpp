#include "ArConnection.h"
#include "ArDecimal.h"
#include "Forecast.h"
#include "ScratchConnection.h"
#include "ScratchDatabase.h"
#include "StockDocs.h"

#include <QSqlQuery>
#include <QTest>

// The sales forecast over monthly series of sales from March 2024 to March
// 2026 (25 months; "today" is 15 March 2026), forecasting April to June.
class TestForecast : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void series_data();
    void series();
    void tooFewPoints();
    void workstationsKeepTheirOwnRows();

private:
    // Replaces the sales by one sale per month of the series ("" no sale).
    void jual(const QStringList &series);
    QStringList rows(TArConnection *c, NForecastData data);

    ScratchDatabase m_db;
    TArConnection m_con;
    StockDocs m_docs{&m_con};
};

namespace {

const QDate kAwal(2024, 3, 15);
const QDate kHariIni(2026, 3, 15);

QStringList deret(const std::function<QString(int)> &y)
{
    QStringList s;
    for (int i = 1; i <= 25; ++i)
        s.append(y(i));
    return s;
}

} // namespace

void TestForecast::initTestCase()
{
    STOCK_OPEN(m_db, &m_con, m_docs);
}

void TestForecast::jual(const QStringList &series)
{
    m_con.exec(TSqlText("SET FOREIGN_KEY_CHECKS=0"));
    m_con.exec(TSqlText("DELETE FROM jual"));
    // Outside the range: never counted.
    m_con.exec(TSqlText("INSERT INTO jual (nonota, tanggal, subtotal) VALUES ('LUAR1','2024-02-28',99999),"
                        "('LUAR2','2026-03-16',99999)"));
    for (int i = 0; i < series.size(); ++i) {
        if (series[i].isEmpty())
            continue;
        const QDate d = QDate(2024, 3, 10).addMonths(i);
        // Two sales of a month add up; any state counts.
        const TDecimal y = TDecimal::fromString(series[i]);
        const TDecimal half = TDecimal::fromString(QStringLiteral("10"));
        m_con.exec(SqlFormat("INSERT INTO jual (nonota, tanggal, subtotal, posting) VALUES (%1,%2,%3,1),(%4,%5,%6,0)",
                             {SqlStr(QStringLiteral("A%1").arg(i)), SqlDate(d), SqlDec(y - half),
                              SqlStr(QStringLiteral("B%1").arg(i)), SqlDate(d.addDays(3)), SqlDec(half)}));
    }
    m_con.exec(TSqlText("SET FOREIGN_KEY_CHECKS=1"));
}

QStringList TestForecast::rows(TArConnection *c, NForecastData data)
{
    c->exec(SqlForecastBatas());
    QSqlQuery q = c->query(SqlForecastData(data));
    QStringList out;
    while (q.next())
        out.append(q.value(QStringLiteral("namabulan")).toString() + u' '
                   + (q.value(QStringLiteral("Yi")).isNull() ? QStringLiteral("-") : TDecimal::fromVariant(q.value(QStringLiteral("Yi"))).toSql()));
    return out;
}

void TestForecast::series_data()
{
    QTest::addColumn<QStringList>("series");   // March 2024 .. March 2026
    QTest::addColumn<QStringList>("expected"); // April, May, June 2026
    QTest::newRow("100, 120, 140, ...") << deret([](int i) { return QString::number(80 + 20 * i); })
                                        << QStringList{"600", "620", "640"};
    // 1200, 1150, ... 50 and no sale in March 2026: the line reaches 0
    // there and would go below.
    QTest::newRow("falling below 0") << deret([](int i) { return i < 25 ? QString::number(1250 - 50 * i) : QString(); })
                                     << QStringList{"0", "0", "0"};
    // 100 a month, none in July 2024 and December 2024: those count as 0,
    // each month keeps its own total. b = 11/13, a = 81: 103, 103.85, 104.69.
    QTest::newRow("months without sales")
        << deret([](int i) { return i == 5 || i == 10 ? QString() : QStringLiteral("100"); })
        << QStringList{"103", "104", "105"};
}

void TestForecast::series()
{
    QFETCH(QStringList, series);
    QFETCH(QStringList, expected);
    jual(series);
    const TForecast f = HitungForecast(&m_con, kAwal, kHariIni);
    QVERIFY(f.cukup);
    QCOMPARE(f.n, 25);
    // The last twelve points: nine months of sales, then the forecast.
    QStringList nyata, ramalan;
    for (int i = 16; i < 25; ++i)
        nyata.append(series[i].isEmpty() ? QStringLiteral("0") : series[i]);
    const QStringList bulan{"Jul 2025", "Agt 2025", "Sep 2025", "Okt 2025", "Nop 2025", "Des 2025",
                            "Jan 2026", "Feb 2026", "Mar 2026", "April 2026", "Mei 2026", "Jun 2026"};
    QStringList main, forecast, real;
    for (int k = 0; k < 12; ++k) {
        const QString y = k < 9 ? nyata[k] : expected[k - 9];
        main.append(bulan[k] + u' ' + (k < 9 ? y : QStringLiteral("-")));
        forecast.append(bulan[k] + u' ' + (k < 9 ? QStringLiteral("-") : y));
        real.append(bulan[k] + u' ' + y);
    }
    QCOMPARE(rows(&m_con, fdLapForecast), main);
    QCOMPARE(rows(&m_con, fdForecast), forecast);
    QCOMPARE(rows(&m_con, fdRealData), real);
}

// A single month has no spread: no line, no forecast rows.
void TestForecast::tooFewPoints()
{
    jual(deret([](int i) { return QString::number(100 * i); }));
    const TForecast f = HitungForecast(&m_con, kHariIni, kHariIni);
    QVERIFY(!f.cukup);
    QCOMPARE(f.n, 1);
    QCOMPARE(rows(&m_con, fdRealData), QStringList{"Mar 2026 2500"});
}

// A second workstation's run fills its own table, not the first one's.
void TestForecast::workstationsKeepTheirOwnRows()
{
    jual(deret([](int i) { return QString::number(80 + 20 * i); }));
    TArConnection kedua;
    QVERIFY(ConnectToScratch(m_db, &kedua).isEmpty());
    QVERIFY(HitungForecast(&m_con, kAwal, kHariIni).cukup);
    QVERIFY(HitungForecast(&kedua, kAwal.addMonths(-12), kHariIni.addMonths(-12)).cukup);
    QCOMPARE(rows(&kedua, fdForecast).size(), 12);
    QCOMPARE(rows(&m_con, fdForecast).mid(9), (QStringList{"April 2026 600", "Mei 2026 620", "Jun 2026 640"}));
    QVERIFY(rows(&kedua, fdForecast).mid(9).first().startsWith(QStringLiteral("April 2025 ")));
}

QTEST_MAIN(TestForecast)
#include "tst_forecast.moc"
