/*
 * Tests GetNomorTransaksi and InitTempNomor. GetNomorTransaksi builds a document number from the
 * branch code (PST when none is set), a dot, the prefix of the kind's tempnomor row, a date part
 * and a four-digit counter; InitTempNomor fills tempnomor. Before each test function, init clears
 * the settings and empties jual, penukaran_pelanggan and tempnomor, then refills the default
 * prefixes; each test then sets the reset period and branch code it needs. The concurrency slots
 * give every thread its own TArConnection and wrap saves in TArTransaction or RunTransaction, to
 * show that one save waits on another's lock and that a duplicate number is drawn again.
 */
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArErrors.h"
#include "ArFunctions.h"
#include "ArSqlText.h"
#include "ArTransaction.h"
#include "RetailSchema.h"
#include "ScratchConnection.h"
#include "ScratchDatabase.h"
#include "TypeUnit.h"

#include <QDate>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>
#include <vector>

// Document numbers: the prefix rows, the number of every reset period and
// two workstations numbering at the same moment.
class TestNumbering : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void initTempNomor();
    void nextNumber_data();
    void nextNumber();
    void usedUpCounterIsReported_data();
    void usedUpCounterIsReported();
    void kindWithoutPrefixRow();
    void overlappingTransactions();
    void numberTakenOnAnotherNode_data();
    void numberTakenOnAnotherNode();
    void registersNumberingAtOnce();

private:
    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
};

namespace {

// Names the document table, its number column and its date column for GetNomorTransaksi and for
// the insert helpers.
struct TDocumentTable
{
    QString table, number, date;
};

// The routine numbers any document table; most rows use the sales table.
TDocumentTable tableOf(int kind)
{
    if (kind == 12)
        return {QStringLiteral("penukaran_pelanggan"), QStringLiteral("nopenukaranpelanggan"),
                QStringLiteral("tglpengembalian")};
    return {QStringLiteral("jual"), QStringLiteral("nonota"), QStringLiteral("tanggal")};
}

// A document row of `t` with its number and date.
QString insertRow(const TDocumentTable &t, const QString &number, const QString &date)
{
    // All names and values go through SqlName and SqlStr, so branch codes and prefixes containing
    // quotes, backslashes or % can be inserted as written.
    return SqlFormat("INSERT INTO %1 (%2, %3) VALUES (%4, %5)",
                     {SqlName(t.table), SqlName(t.number), SqlName(t.date), SqlStr(number), SqlStr(date)})
        .text();
}

// A sale of 19 July 2019 under a number.
QString insertSale(const QString &number)
{
    return insertRow(tableOf(1), number, QStringLiteral("2019-07-19 10:00"));
}

QString setPrefix(int kind, const QString &prefix)
{
    return SqlFormat("UPDATE tempnomor SET prefix=%1 WHERE idnomor=%2", {SqlStr(prefix), SqlInt(kind)}).text();
}

} // namespace

void TestNumbering::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
}

void TestNumbering::init()
{
    ClearSetting();
    m_db.exec(QStringLiteral("DELETE FROM jual"));
    m_db.exec(QStringLiteral("DELETE FROM penukaran_pelanggan"));
    m_db.exec(QStringLiteral("DELETE FROM tempnomor"));
    InitTempNomor();
}

void TestNumbering::initTempNomor()
{
    // InitTempNomor writes 17 default rows. Kinds 14 to 17 and 20 get none.
    QCOMPARE(m_db.value(QStringLiteral("SELECT GROUP_CONCAT(idnomor, prefix, ' ', tabel ORDER BY idnomor "
                                       "SEPARATOR ', ') FROM tempnomor")).toString(),
             QStringLiteral("1JL Jual, 2BL Beli, 3ST Penyesuaian, 4MT Mutasi, 5RJ ReturJual, 6RB ReturBeli, "
                            "7JP PenjualanPOS, 8SJ SuratJalan, 9PH PembayaranHutang, 10PP PenerimaanPiutang, "
                            "11B Barang, 12PPL TukarPelanggan, 13PPS TukarSupplier, 18RW Reward, 19KAS Arus Kas, "
                            "21POs Order Supplier, 22POp Order Pelanggan"));

    // The shop's prefixes and the item-code counter stay; labels come back.
    m_db.exec(QStringLiteral("UPDATE tempnomor SET prefix='BX', tabel='x' WHERE idnomor=2"));
    // Kind 11's noakhir is set to 42 to show below that a rerun keeps the counter.
    m_db.exec(QStringLiteral("UPDATE tempnomor SET noakhir=42 WHERE idnomor=11"));
    // Another kind has taken a missing kind's prefix: neither row changes.
    m_db.exec(QStringLiteral("DELETE FROM tempnomor WHERE idnomor=19"));
    m_db.exec(QStringLiteral("UPDATE tempnomor SET prefix='KAS' WHERE idnomor=4"));
    // InitTempNomor runs again over the edited rows.
    InitTempNomor();
    // Kind 2 keeps its prefix BX, but its label returns from x to Beli.
    QCOMPARE(m_db.value(QStringLiteral("SELECT CONCAT(prefix, ' ', tabel) FROM tempnomor WHERE idnomor=2")).toString(),
             QStringLiteral("BX Beli"));
    QCOMPARE(m_db.value(QStringLiteral("SELECT noakhir FROM tempnomor WHERE idnomor=11")).toInt(), 42);
    // Kind 4 keeps the prefix KAS taken from kind 19. Kind 19 is not recreated, because its prefix
    // is in use.
    QCOMPARE(m_db.value(QStringLiteral("SELECT CONCAT(prefix, ' ', tabel) FROM tempnomor WHERE idnomor=4")).toString(),
             QStringLiteral("KAS Mutasi"));
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM tempnomor WHERE idnomor=19")).toInt(), 0);
}

void TestNumbering::nextNumber_data()
{
    QTest::addColumn<QString>("reset");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("prefix");         // empty: as InitTempNomor leaves it
    QTest::addColumn<QStringList>("existing");   // "number date-time"
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");

    const QDate day(2019, 7, 19);
    QTest::newRow("daily, first of the day, no branch code")
        << "hari" << "" << 1 << "" << QStringList{} << day << "PST.JL201907190001";
    // Today's numbers are 0001 and 0003, and 0009 belongs to the 18th. The next number is today's
    // greatest plus one (0004); it is neither a count of today's rows nor taken from another day.
    QTest::newRow("daily, fourth of the day")
        << "hari" << "" << 1 << ""
        << QStringList{"PST.JL201907190001 2019-07-19 08:00", "PST.JL201907190003 2019-07-19 09:00",
                       "PST.JL201907180009 2019-07-18 23:00"}
        << day << "PST.JL201907190004";
    QTest::newRow("daily, next day starts again")
        << "hari" << "" << 1 << "" << QStringList{"PST.JL201907190007 2019-07-19 23:59:59"}
        << QDate(2019, 7, 20) << "PST.JL201907200001";
    // The monthly date part ends in 00 in place of the day, for example 20190700, and the counter
    // runs across the whole month: 0012 becomes 0013.
    QTest::newRow("monthly, same month")
        << "bulan" << "" << 1 << "" << QStringList{"PST.JL201907000012 2019-07-02 10:00"}
        << QDate(2019, 7, 31) << "PST.JL201907000013";
    QTest::newRow("monthly, next month starts again")
        << "bulan" << "" << 1 << "" << QStringList{"PST.JL201907000012 2019-07-31 23:59:59"}
        << QDate(2019, 8, 1) << "PST.JL201908000001";
    QTest::newRow("monthly, January of the next year")
        << "bulan" << "" << 1 << "" << QStringList{"PST.JL201901000005 2019-01-15 10:00"}
        << QDate(2020, 1, 2) << "PST.JL202001000001";
    // The yearly date part is the year followed by 0000, so 0099 is followed by 0100 within 2019.
    QTest::newRow("yearly")
        << "tahun" << "" << 1 << "" << QStringList{"PST.JL201900000099 2019-03-01 10:00"}
        << QDate(2019, 12, 31) << "PST.JL201900000100";
    QTest::newRow("yearly, next year starts again")
        << "tahun" << "" << 1 << "" << QStringList{"PST.JL201900000099 2019-12-31 23:59:59"}
        << QDate(2020, 1, 1) << "PST.JL202000000001";
    // An empty reset value gives the yearly form 20190000.
    QTest::newRow("any other reset counts as yearly")
        << "" << "" << 1 << "" << QStringList{"PST.JL201900000007 2019-01-01 00:00"}
        << day << "PST.JL201900000008";
    QTest::newRow("branch code")
        << "hari" << "BDG" << 1 << "" << QStringList{"BDG.JL201907190002 2019-07-19 08:00"}
        << day << "BDG.JL201907190003";
    // The first number of branch BDG follows PST's 0004 and becomes 0005: the greatest number of
    // the period counts, whatever its branch.
    QTest::newRow("first of a branch follows the period's greatest number")
        << "hari" << "BDG" << 1 << "" << QStringList{"PST.JL201907190004 2019-07-19 08:00"}
        << day << "BDG.JL201907190005";
    // Kind 7 (JP) also numbers the jual table. With no JP number yet today, it follows JL's 0003
    // and becomes 0004.
    QTest::newRow("second prefix in the same table, first of the day")
        << "hari" << "" << 7 << "" << QStringList{"PST.JL201907190003 2019-07-19 08:00"}
        << day << "PST.JP201907190004";
    // Once JP has its own number 0004 it continues from that to 0005, even though JL has reached
    // 0009.
    QTest::newRow("second prefix in the same table, its own numbers")
        << "hari" << "" << 7 << ""
        << QStringList{"PST.JP201907190004 2019-07-19 08:00", "PST.JL201907190009 2019-07-19 09:00"}
        << day << "PST.JP201907190005";
    QTest::newRow("first prefix beside the second")
        << "hari" << "" << 1 << ""
        << QStringList{"PST.JP201907190004 2019-07-19 08:00", "PST.JL201907190009 2019-07-19 09:00"}
        << day << "PST.JL201907190010";
    QTest::newRow("three-letter prefix")
        << "hari" << "" << 12 << "" << QStringList{"PST.PPL201907190002 2019-07-19"}
        << day << "PST.PPL201907190003";
    // É takes two bytes in UTF-8. The counter after the prefix is still read as 0002, so the
    // result is 0003.
    QTest::newRow("prefix with a letter of two bytes")
        << "hari" << "" << 1 << "JÉ" << QStringList{"PST.JÉ201907190002 2019-07-19 08:00"}
        << day << "PST.JÉ201907190003";
    // A number that begins like this day's but is dated another day (its
    // date was changed): the branch code's "_" must not match the "X".
    QTest::newRow("a pattern character in the branch code")
        << "hari" << "P_T" << 1 << "" << QStringList{"PXT.JL201907190008 2019-07-18 08:00"}
        << day << "P_T.JL201907190001";
    // JX0009 must not count as a J% number, so the next J% number is 0003 and not 0010.
    QTest::newRow("a pattern character in the prefix")
        << "hari" << "" << 1 << "J%"
        << QStringList{"PST.J%201907190002 2019-07-19 08:00", "PST.JX201907190009 2019-07-19 09:00"}
        << day << "PST.J%201907190003";
    QTest::newRow("a quote and a backslash in the branch code")
        << "hari" << "O'\\" << 1 << "" << QStringList{"O'\\.JL201907190002 2019-07-19 08:00"}
        << day << "O'\\.JL201907190003";
}

void TestNumbering::nextNumber()
{
    QFETCH(QString, reset);
    QFETCH(QString, branch);
    QFETCH(int, kind);
    QFETCH(QString, prefix);
    QFETCH(QStringList, existing);
    QFETCH(QDate, date);
    QFETCH(QString, expected);

    const TDocumentTable t = tableOf(kind);
    for (const QString &row : existing) {
        // Each existing entry is split at its first blank into the number and the date-time.
        const qsizetype blank = row.indexOf(u' ');
        m_db.exec(insertRow(t, row.left(blank), row.mid(blank + 1)));
    }
    if (!prefix.isEmpty())
        m_db.exec(setPrefix(kind, prefix));
    SettingPengaturan[pgResetNomor] = reset;
    SettingCompany[cpKodeCabang] = branch;

    // The date column is passed as well. The "pattern character in the branch code" row relies on
    // a number dated another day not counting for this day.
    const QString number = GetNomorTransaksi(kind, t.table, t.number, date, t.date);
    QCOMPARE(number, expected);
    // The number is free: the document can be saved under it.
    m_db.exec(insertRow(t, number, date.toString(Qt::ISODate)));
}

void TestNumbering::usedUpCounterIsReported_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::newRow("plain prefix") << "JL";
    QTest::newRow("placeholder in the prefix") << "J%3";
}

void TestNumbering::usedUpCounterIsReported()
{
    QFETCH(QString, prefix);
    SettingPengaturan[pgResetNomor] = QStringLiteral("hari");
    m_db.exec(setPrefix(1, prefix));
    // The day's counter is already at its last value, 9999.
    m_db.exec(insertSale(QStringLiteral("PST.") + prefix + QStringLiteral("201907199999")));
    try {
        GetNomorTransaksi(1, QStringLiteral("jual"), QStringLiteral("nonota"), QDate(2019, 7, 19),
                          QStringLiteral("tanggal"));
        QFAIL("a number was issued after 9999");
    } catch (const EArError &e) {
        // The message names the prefix and the date in dd-MM-yyyy form.
        QCOMPARE(e.message(), QStringLiteral("Nomor transaksi ") + prefix
                                  + QStringLiteral(" untuk tanggal 19-07-2019 sudah habis: paling banyak "
                                                   "9999 dokumen per hari.\r\nUbah \"Reset Penomoran Tiap\" di "
                                                   "Pengaturan Program ke periode yang lebih panjang."));
    }
    // The next day is free again.
    QCOMPARE(GetNomorTransaksi(1, QStringLiteral("jual"), QStringLiteral("nonota"), QDate(2019, 7, 20),
                               QStringLiteral("tanggal")),
             QStringLiteral("PST.") + prefix + QStringLiteral("201907200001"));
}

void TestNumbering::kindWithoutPrefixRow()
{
    // Without kind 18's tempnomor row, GetNomorTransaksi has no prefix to build from and must
    // throw.
    m_db.exec(QStringLiteral("DELETE FROM tempnomor WHERE idnomor=18"));
    try {
        GetNomorTransaksi(18, QStringLiteral("rewardpoin_penukaran"), QStringLiteral("nomor"), QDate(2019, 7, 19),
                          QStringLiteral("tanggal"));
        QFAIL("a number was issued without a prefix row");
    } catch (const EArError &e) {
        QCOMPARE(e.message(), QStringLiteral("Prefix nomor transaksi Reward belum diatur.\r\n"
                                             "Isi prefix nomor di Pengaturan Program."));
    }
    InitTempNomor();
    // init's ClearSetting leaves the reset period unset, and an unset period counts as yearly, so
    // the first number is 201900000001.
    QCOMPARE(GetNomorTransaksi(18, QStringLiteral("rewardpoin_penukaran"), QStringLiteral("nomor"),
                               QDate(2019, 7, 19), QStringLiteral("tanggal")),
             QStringLiteral("PST.RW201900000001"));
}

void TestNumbering::overlappingTransactions()
{
    SettingPengaturan[pgResetNomor] = QStringLiteral("hari");
    const QDate day(2019, 7, 19);

    TArConnection first;
    const QString connected = ConnectToScratch(m_db, &first);
    QVERIFY2(connected.isEmpty(), qPrintable(connected));
    // The first workstation's transaction stays open with its sale inserted but not committed
    // while the second one asks for a number.
    auto saving = std::make_unique<TArTransaction>(&first);
    const QString one = GetNomorTransaksi(1, QStringLiteral("jual"), QStringLiteral("nonota"), day,
                                          QStringLiteral("tanggal"), &first);
    first.exec(insertSale(one));

    // A second workstation saves a sale while the first is still saving.
    std::atomic_bool asking{false};
    std::atomic_bool numbered{false};
    std::atomic_bool finished{false};
    QString two;
    QString failure;
    std::thread workstation([&] {
        // finished is set on every exit, so the wait loop below also ends when connecting or
        // numbering fails.
        auto done = qScopeGuard([&] { finished = true; });
        TArConnection second;
        failure = ConnectToScratch(m_db, &second);
        if (!failure.isEmpty())
            return;
        try {
            // A 30-second lock wait gives the second workstation time to wait for the first one's
            // commit instead of failing on a timeout.
            second.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 30"));
            TArTransaction guard(&second);
            asking = true;
            two = GetNomorTransaksi(1, QStringLiteral("jual"), QStringLiteral("nonota"), day,
                                    QStringLiteral("tanggal"), &second);
            numbered = true;
            second.exec(insertSale(two));
            guard.commit();
        } catch (const EArError &e) {
            failure = e.message();
        }
    });
    // If a check ends the test early, the guard ends the first transaction and joins the thread.
    // Otherwise the thread would stay blocked, and destroying a joinable std::thread calls
    // std::terminate.
    auto join = qScopeGuard([&] {
        saving.reset();
        workstation.join();
    });

    QElapsedTimer started;
    started.start();
    // Waits up to 10 seconds for the thread to reach GetNomorTransaksi.
    while (!asking && !finished && started.elapsed() < 10000)
        QThread::msleep(10);
    QVERIFY2(asking, "the second workstation could not start its save");
    // After 300 ms, numbered must still be false: the second request is waiting on the first
    // save's lock.
    QThread::msleep(300);
    QVERIFY2(!numbered, "the second workstation did not wait for the first one's save");
    saving->commit();
    saving.reset();
    // The thread is joined explicitly below, so the guard is dismissed.
    join.dismiss();
    workstation.join();

    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(one, QStringLiteral("PST.JL201907190001"));
    // Because the second workstation read the counter only after the first commit, it gets 0002
    // and not a second 0001.
    QCOMPARE(two, QStringLiteral("PST.JL201907190002"));
    QCOMPARE(m_db.value(QStringLiteral("SELECT GROUP_CONCAT(nonota ORDER BY nonota) FROM jual")).toString(),
             one + u',' + two);
}

void TestNumbering::numberTakenOnAnotherNode_data()
{
    QTest::addColumn<bool>("onNumber");
    QTest::addColumn<int>("runs");
    QTest::newRow("duplicate number: drawn again") << true << 2;
    QTest::newRow("other duplicate key: thrown") << false << 1;
}

// On a cluster the tempnomor lock holds on its own node only: another node
// commits the number this save drew (here a second connection inserting it
// without that lock). The runner runs the save again, which draws the next
// number; a duplicate key on anything else still reaches the caller.
void TestNumbering::numberTakenOnAnotherNode()
{
    QFETCH(bool, onNumber);
    QFETCH(int, runs);
    SettingPengaturan[pgResetNomor] = QStringLiteral("hari");
    const QDate day(2019, 7, 19);
    // LAIN-1 is not a PST number, so the PST counts at the end leave it out.
    m_db.exec(insertSale(QStringLiteral("LAIN-1")));

    TArConnection node;
    const QString connected = ConnectToScratch(m_db, &node);
    QVERIFY2(connected.isEmpty(), qPrintable(connected));
    int run = 0;
    QStringList drawn;
    int attempts = 0;
    try {
        // RunTransaction runs the body in a transaction on node, returns how many attempts it
        // took, and lets errors it does not retry reach the caller.
        attempts = RunTransaction([&] {
            ++run;
            const QString nomor = GetNomorTransaksi(1, QStringLiteral("jual"), QStringLiteral("nonota"), day,
                                                    QStringLiteral("tanggal"), &node);
            drawn.append(nomor);
            // Only on the first run, m_db (another connection, without the tempnomor lock) commits
            // either the number just drawn or LAIN-2.
            if (run == 1)
                m_db.exec(insertSale(onNumber ? nomor : QStringLiteral("LAIN-2")));
            // When m_db took the number, this insert hits a duplicate. The run is repeated and
            // draws 0002, leaving 0001 (from m_db) and 0002 as two PST rows.
            node.exec(insertSale(nomor));
            if (!onNumber)
                node.exec(insertSale(QStringLiteral("LAIN-2")));
        }, &node);
        QVERIFY(onNumber);
    } catch (const EDatabaseError &e) {
        QVERIFY2(!onNumber, qPrintable(e.message()));
        QCOMPARE(e.code(), 1062);
    }
    QCOMPARE(run, runs);
    if (onNumber) {
        QCOMPARE(attempts, 2);
        QCOMPARE(drawn, (QStringList{QStringLiteral("PST.JL201907190001"), QStringLiteral("PST.JL201907190002")}));
        QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM jual WHERE nonota LIKE 'PST.%'")).toInt(), 2);
    } else {
        QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM jual WHERE nonota LIKE 'PST.%'")).toInt(), 0);
    }
}

// Registers saving sales of one kind at once, each on its own connection,
// in transactions that draw the number and insert the sale a moment later
// (the others wait on the kind's row meanwhile). Every save takes one
// attempt: no number is read stale and no save deadlocks. Half the sales
// are of the next day, whose numbers start again; numbers then follow on
// with no gap. Afterwards the last sale of a day is deleted and its number
// is the next one again, while a gap in the middle stays a gap.
void TestNumbering::registersNumberingAtOnce()
{
    SettingPengaturan[pgResetNomor] = QStringLiteral("hari");
    // The first number of each day follows another kind's, as ever.
    m_db.exec(insertSale(QStringLiteral("PST.JL201907190007")));
    const QDate day(2019, 7, 19);
    // 6 registers with 8 sales each make 48 sales, 24 on each day.
    constexpr int registers = 6;
    constexpr int sales = 8;
    std::vector<std::thread> threads;
    // Each thread writes only its own index, and the main thread reads the arrays only after join.
    QStringList drawn[registers];
    QString failure[registers];
    int attempts[registers] = {};
    for (int r = 0; r < registers; ++r) {
        threads.emplace_back([&, r] {
            TArConnection c;
            failure[r] = ConnectToScratch(m_db, &c);
            if (!failure[r].isEmpty())
                return;
            try {
                c.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 30"));
                for (int i = 0; i < sales; ++i) {
                    // (r + i) % 2 alternates the day from sale to sale, and registers with odd r
                    // start on the second day.
                    const QDate date = day.addDays((r + i) % 2);
                    QString nomor;
                    // Every RunTransaction must take one attempt; the check below compares
                    // attempts[r] with sales.
                    attempts[r] += RunTransaction([&] {
                        nomor = GetNomorTransaksi(7, QStringLiteral("jual"), QStringLiteral("nonota"), date,
                                                  QStringLiteral("tanggal"), &c);
                        // The 2 ms pause between drawing a number and inserting it keeps the other
                        // registers waiting on the kind's row.
                        QThread::msleep(2);
                        c.exec(insertRow(tableOf(7), nomor, date.toString(Qt::ISODate)));
                    }, &c);
                    drawn[r].append(nomor);
                }
            } catch (const EArError &e) {
                failure[r] = e.message();
            }
        });
    }
    for (std::thread &t : threads)
        t.join();

    QStringList all;
    for (int r = 0; r < registers; ++r) {
        QVERIFY2(failure[r].isEmpty(), qPrintable(failure[r]));
        QCOMPARE(attempts[r], sales);
        all += drawn[r];
    }
    all.sort();
    QStringList expected;
    for (int i = 1; i <= registers * sales / 2; ++i) {
        // For i from 1 to 24, 19 July expects 0008 to 0031 (i + 7 padded to two digits after
        // "00"), and 20 July expects 0001 to 0024.
        expected.append(QStringLiteral("PST.JP2019071900%1").arg(i + 7, 2, 10, QLatin1Char('0')));
        expected.append(QStringLiteral("PST.JP201907200%1").arg(i, 3, 10, QLatin1Char('0')));
    }
    expected.sort();
    QCOMPARE(all, expected);

    TArConnection one;
    const QString connected = ConnectToScratch(m_db, &one);
    QVERIFY2(connected.isEmpty(), qPrintable(connected));
    const auto next = [&one](const QDate &date) {
        QString nomor;
        RunTransaction([&] {
            nomor = GetNomorTransaksi(7, QStringLiteral("jual"), QStringLiteral("nonota"), date,
                                      QStringLiteral("tanggal"), &one);
            one.exec(insertRow(tableOf(7), nomor, date.toString(Qt::ISODate)));
        }, &one);
        return nomor;
    };
    // 0031 is the day's last number and 0012 lies in the middle. The next numbers are 0031 again
    // and then 0032, while 0012 is not reused.
    m_db.exec(QStringLiteral("DELETE FROM jual WHERE nonota IN ('PST.JP201907190031', 'PST.JP201907190012')"));
    QCOMPARE(next(day), QStringLiteral("PST.JP201907190031"));
    QCOMPARE(next(day), QStringLiteral("PST.JP201907190032"));
    // A day without numbers of its own starts after the period's greatest.
    m_db.exec(insertRow(tableOf(1), QStringLiteral("PST.JL201907210040"), QStringLiteral("2019-07-21 08:00")));
    QCOMPARE(next(day.addDays(2)), QStringLiteral("PST.JP201907210041"));
}

QTEST_GUILESS_MAIN(TestNumbering)
#include "tst_numbering.moc"
