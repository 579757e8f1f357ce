/*
 * Fits a least-squares straight line through monthly sales totals, then stores the months and
 * three forecast months in the temporary table tblhitungtemp. SqlForecastBatas and SqlForecastData
 * read that table on the same connection, so HitungForecast must run first. SqlForecastBatas must
 * also run before SqlForecastData, which reads the variable @a that it sets.
 */
#include "Forecast.h"

#include "ArConnection.h"
#include "ArDecimal.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariant>

const QString kForecastBelumCukup = QStringLiteral("Data penjualan belum cukup untuk membuat forecast");

TForecast HitungForecast(TArConnection *c, const QDate &awal, const QDate &hariIni)
{
    // Each month's total by its own month: a month without sales keeps its
    // place (and 0) instead of taking the next month's total. The first
    // month counts whole, as every other one.
    const QDate mulai(awal.year(), awal.month(), 1);
    // Keyed by year*100+month: March 2024 is 202403.
    QHash<int, TDecimal> jumlah;
    QSqlQuery q = c->query(SqlFormat("SELECT YEAR(j.tanggal) th, MONTH(j.tanggal) bl, SUM(j.subtotal) jumlah "
                                     "FROM jual j WHERE DATE(j.tanggal) BETWEEN %1 AND %2 GROUP BY th, bl",
                                     {SqlDate(mulai), SqlDate(hariIni)}));
    while (q.next())
        jumlah.insert(q.value(0).toInt() * 100 + q.value(1).toInt(), TDecimal::fromVariant(q.value(2)));

    c->exec(TSqlText("DROP TEMPORARY TABLE IF EXISTS tblhitungtemp"));
    c->exec(TSqlText("CREATE TEMPORARY TABLE tblhitungtemp (bulan INT(2) NOT NULL, tahun INT(4) NOT NULL, "
                     "Xi INT(11), Yi DECIMAL(19,4), XiYi DECIMAL(19,4), Xi2 DECIMAL(19,4), "
                     "PRIMARY KEY (bulan, tahun)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"));

    QList<TSqlText> baris;
    int i = 0;
    // Xi counts months from 1. From 2024-01-15 to 2024-03-10 the months are Jan, Feb and Mar, with
    // Xi 1, 2, 3 and Xi2 1, 4, 9.
    for (QDate m = mulai; m <= hariIni; m = m.addMonths(1)) {
        ++i;
        const TDecimal y = jumlah.value(m.year() * 100 + m.month());
        baris.append(SqlFormat("(%1,%2,%3,%4,%5,%6)", {SqlInt(m.month()), SqlInt(m.year()), SqlInt(i),
                                                       SqlInt(qint64(i) * i), SqlDec(y), SqlDec(TDecimal(i) * y)}));
    }
    if (!baris.isEmpty())
        c->exec(TSqlText("INSERT INTO tblhitungtemp (bulan, tahun, Xi, Xi2, Yi, XiYi) VALUES ")
                + SqlJoin(baris, TSqlText(",")));

    // COALESCE turns an empty table into zeros, which the n < 2 test then rejects.
    QSqlQuery s = c->query(TSqlText("SELECT COALESCE(MAX(Xi),0), COALESCE(AVG(Xi),0), COALESCE(AVG(Yi),0), "
                                    "COALESCE(SUM(XiYi),0), COALESCE(SUM(Xi2),0) FROM tblhitungtemp"));
    s.next();
    TForecast f;
    f.n = s.value(0).toInt();
    const double xbar = s.value(1).toDouble();
    const double ybar = s.value(2).toDouble();
    const double sxy = s.value(3).toDouble();
    const double sxx = s.value(4).toDouble();
    // The denominator is Σx² − n·x̄². For Xi 1..3 it is 14 − 3·4 = 2.
    const double penyebut = sxx - f.n * xbar * xbar;
    // One point (or none) has no spread: no line through it.
    if (f.n < 2 || penyebut == 0)
        return f;
    f.cukup = true;
    // With Y 10, 20, 30: Σxy = 140, x̄ = 2 and ȳ = 20, so b = (140 − 120)/2 = 10 and a = 20 − 10·2
    // = 0.
    f.b = (sxy - f.n * xbar * ybar) / penyebut;
    f.a = ybar - f.b * xbar;

    const QDate bulanIni(hariIni.year(), hariIni.month(), 1);
    baris.clear();
    // The next three months take x = n+1 to n+3. In the example, x = 4 gives 40; a negative value
    // is sent as 0 and rounded by SQL.
    for (int k = 1; k <= 3; ++k) {
        const QDate m = bulanIni.addMonths(k);
        const int xi = f.n + k;
        const double nilai = f.b * xi + f.a;
        baris.append(SqlFormat("(%1,%2,%3,ROUND(%4))",
                               {SqlInt(m.month()), SqlInt(m.year()), SqlInt(xi), SqlNum(nilai < 0 ? 0 : nilai)}));
    }
    // Forecast rows leave XiYi null, and that null is how SqlForecastData tells them from months
    // with sales.
    c->exec(TSqlText("INSERT INTO tblhitungtemp (bulan, tahun, Xi, Yi) VALUES ") + SqlJoin(baris, TSqlText(","))
            + TSqlText(" ON DUPLICATE KEY UPDATE Yi=VALUES(Yi), XiYi=VALUES(XiYi)"));
    return f;
}

TSqlText SqlForecastBatas()
{
    // @a is the last month index, the highest Xi, forecasts included.
    return TSqlText(" SET @a := (SELECT MAX(Xi) FROM tblhitungtemp) ");
}

TSqlText SqlForecastData(NForecastData data)
{
    // fdLapForecast shows Yi only for months with sales, fdForecast only for forecast months, and
    // any other value shows every Yi.
    const TSqlText yi = data == fdLapForecast ? TSqlText("IF(t.XiYi IS NULL, NULL, t.Yi)")
        : data == fdForecast                 ? TSqlText("IF(t.XiYi IS NULL, t.Yi, NULL)")
                                             : TSqlText("t.Yi");
    // Keeps the last twelve indexes: with @a = 15 that is Xi 4 to 15. ELT picks the month's short
    // name by its number.
    return SqlFormat("SELECT t.bulan, t.tahun, t.Xi, %1 Yi, t.XiYi, t.Xi2, "
                     "CONCAT(ELT(t.bulan,'Jan','Feb','Mar','April','Mei','Jun','Jul','Agt','Sep','Okt','Nop','Des'),"
                     "' ',t.tahun) namabulan FROM tblhitungtemp t WHERE t.Xi > @a-12 GROUP BY t.Xi ORDER BY t.Xi",
                     {yi});
}
