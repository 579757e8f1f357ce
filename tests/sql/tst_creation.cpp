/*
 * Checks a retail database made once in initTestCase by the creation sequence with the built-in
 * scripts, recording its status lines, progress reports and final message. Most tests read that
 * one database: its schema against the expected snapshot, routine SQL modes, version row, seed
 * rows and rights. Tests that change it undo their changes, or run last in declaration order, the
 * order QtTest runs slots in, as emptyingKeepsTheOtherTables does. Two tests run further
 * creations: a repeat on the same name must fail and keep the data, and one with a bad extra
 * statement must drop its unfinished database.
 */
#include "DatabaseCreation.h"
#include "DefaultHakAkses.h"
#include "RecordingPrompter.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"

#include <QSqlQuery>
#include <QTest>

// A new retail database made by the creation sequence: its tables, routines,
// seed rows, rights and version row, the status lines, and what a failed
// creation leaves behind.
class TestCreation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void tablesAndRoutinesAreFinal();
    void routinesKeepTheStrictMode();
    void statusAndMessage();
    void versionRow();
    void seedRows_data();
    void seedRows();
    void administratorHoldsEveryRight();
    void defaultRightsOfOtherLevels();
    void existingDatabaseIsLeftAsItIs();
    void failedCreationDropsTheDatabase();
    void progressFollowsTheSteps();
    void emptyingKeepsTheOtherTables();

private:
    QStringList rows(const QString &sql) const { return SqlRows(m_db.db(), sql); }
    TStatusFunc recorder();
    void use(const QString &name) const { m_db.exec(QStringLiteral("USE `%1`").arg(name)); }
    bool exists(const QString &name) const;

    ScratchDatabase m_db;
    QString m_name; // the database the creation makes
    SchemaSnapshot m_expected;
    QStringList m_status;
    QString m_info;
    QList<int> m_progress;      // each report of the creation
    int m_messagesAtEnd = -1;   // message boxes shown when the last step was reported
};

TStatusFunc TestCreation::recorder()
{
    return [this](const QString &text, int line) {
        if (line < 0) {
            m_status.append(text);
            return int(m_status.size()) - 1;
        }
        m_status[line] += u' ' + text;
        return line;
    };
}

bool TestCreation::exists(const QString &name) const
{
    // True when the schema list has a row for name.
    return !rows(QStringLiteral("SELECT 1 FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = '%1'").arg(name))
                .isEmpty();
}

void TestCreation::initTestCase()
{
    QString error;
    m_expected = ExpectedRetailSchema(&error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Eleven routines are expected, matching the count routinesKeepTheStrictMode reads from the
    // server.
    QCOMPARE(m_expected.routines.size(), 11);

    SCRATCH_OPEN(m_db);
    m_name = m_db.name() + QStringLiteral("_baru");
    // Dropped first, since creating over an existing database fails, as
    // existingDatabaseIsLeftAsItIs shows.
    m_db.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name));
    RecordingPrompter prompter;
    try {
        // The progress callback records every report; when the step equals the number of creation
        // steps, the end, it notes how many message boxes had been shown by then.
        CreateRetailDatabase(m_db.db(), m_name, recorder(), TDatabaseScripts::BuiltIn(), [&](int step) {
            m_progress.append(step);
            if (step == CreationSteps().size())
                m_messagesAtEnd = int(prompter.messages().size());
        });
    } catch (const EArError &e) {
        QFAIL(qPrintable(e.message()));
    }
    // The closing message the creation showed, checked in statusAndMessage.
    m_info = prompter.lastText();
}

void TestCreation::cleanupTestCase()
{
    // Skips the drop if the scratch connection never opened.
    if (m_db.db().isOpen())
        QSqlQuery(m_db.db()).exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name));
}

void TestCreation::tablesAndRoutinesAreFinal()
{
    QString error;
    const SchemaSnapshot built = SchemaSnapshot::read(m_db.db(), m_name, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Table and routine differences are listed together; an empty list means the built database
    // matches.
    const QStringList diff = DiffSchemas(m_expected, built) + DiffRoutines(m_expected, built);
    QVERIFY2(diff.isEmpty(), qPrintable(u'\n' + diff.join(u'\n')));
}

void TestCreation::routinesKeepTheStrictMode()
{
    // The upgrade changes tables under a lax mode; the routines it creates
    // must not take that mode with them.
    const QStringList modes = rows(QStringLiteral(
        "SELECT ROUTINE_NAME, SQL_MODE FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = '%1'").arg(m_name));
    QCOMPARE(modes.size(), 11);
    for (const QString &row : modes)
        QVERIFY2(row.contains(QStringLiteral("STRICT_TRANS_TABLES")), qPrintable(row));
    // The session is back on the strict mode after creation.
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT @@SESSION.sql_mode")),
             QStringLiteral("STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION"));
}

void TestCreation::statusAndMessage()
{
    QCOMPARE(m_status, QStringList{QStringLiteral("Mencoba membuat database... Database berhasil dibuat")});
    QVERIFY2(m_info.startsWith(QStringLiteral("Database berhasil dibuat.\nAgar komputer lain bisa terkoneksi dengan "
                                              "database ini,\nsetting Nama Server diisi dengan ")),
             qPrintable(m_info));
    // Creation leaves the connection using the new database.
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT DATABASE()")), m_name);
}

void TestCreation::versionRow()
{
    // Switches the default database so the unqualified applog resolves to the new one.
    use(m_name);
    // Expects one row: aid 1, version 3.0.0, the last upgrade date at midnight, a 32-character h
    // and a set adate.
    QCOMPARE(rows(QStringLiteral("SELECT aid, aname, aver, aupdate, LENGTH(h), adate IS NOT NULL FROM applog")),
             QStringList{QStringLiteral("1|Vozazevovi2.6.0|3.0.0|%1 00:00:00|32|1").arg(UpgradeSteps().last().date.toString(Qt::ISODate))});
}

void TestCreation::seedRows_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("gudang") << "SELECT idgudang, asalgudang FROM gudang ORDER BY 1"
                            << QStringList{"1|Etalase", "2|Gudang Stok"};
    QTest::newRow("jenistransaksi")
        << "SELECT id, jenistransaksi FROM jenistransaksi ORDER BY 1"
        << QStringList{"1|Penjualan", "2|Pembelian", "3|Mutasi Barang", "4|Penyesuaian", "5|Retur Beli",
                       "6|Retur Jual", "7|Pengembalian ke Supplier", "8|Penukaran dari Supplier",
                       "9|Pengembalian dari Pelanggan", "10|Penukaran ke Pelanggan"};
    QTest::newRow("pelanggan")
        << "SELECT idpelanggan, noktp, nama, jeniskelamin, alamat, telp, pekerjaan, idharga, maxpiutang, tgledit, "
           "member, diskon_persen, hitungpoin, totalpoin FROM pelanggan"
        << QStringList{"1|Umum|Pelanggan Umum|Laki-laki|Umum|0|Umum|1|0.0000|NULL|0|0.0000|0|0"};
    QTest::newRow("user_level") << "SELECT idlevel, namalevel FROM user_level ORDER BY 1"
                                << QStringList{"1|Administrator", "2|Kasir"};
    // Both log in with an empty password.
    QTest::newRow("user")
        << "SELECT iduser, uname, nama, idkaryawan, pwd, idlevel, aktif, tgledit IS NOT NULL FROM user ORDER BY 1"
        << QStringList{"1|admin|Administrator|NULL|d41d8cd98f00b204e9800998ecf8427e|1|1|1",
                       "2|kasir|Kasir|NULL|d41d8cd98f00b204e9800998ecf8427e|2|1|1"};
    QTest::newRow("stoktaking_tipe")
        << "SELECT id, tipe FROM stoktaking_tipe ORDER BY 1"
        << QStringList{"1|Stok Awal", "2|Adjusment", "3|Hilang", "4|Ralat", "5|Stok Opname", "6|Retur Beli",
                       "7|Retur Jual"};
    QTest::newRow("tempnomor")
        << "SELECT idnomor, tabel, noakhir, prefix FROM tempnomor ORDER BY 1"
        << QStringList{"1|jual|0|JL", "2|beli|0|BL", "3|penyesuaian|0|ST", "4|mutasi|0|MT", "5|returjual|0|RJ",
                       "6|returbeli|0|RB", "7|PenjualanPOS|0|JP", "8|SuratJalan|0|SJ", "9|PembayaranHutang|0|PH",
                       "10|PenerimaanPiutang|0|PP", "11|Barang|0|B", "12|TukarPelanggan|0|PBB",
                       "13|TukarSupplier|0|PBS"};
    QTest::newRow("termin")
        << "SELECT idtermin, termin, hari, bulan, tahun FROM termin ORDER BY 1"
        << QStringList{"1|Tunai|0|0|0", "2|Kredit 3 Hari|3|0|0", "3|Kredit 7 Hari|7|0|0", "4|Kredit 14 Hari|14|0|0",
                       "5|Kredit 1 Bulan|0|1|0", "6|Kredit 3 Bulan|0|3|0", "7|Kredit 6 Bulan|0|6|0",
                       "8|Kredit 1 Tahun|0|0|1"};
    QTest::newRow("settingakun")
        << "SELECT idsetting, nama, kodeakun FROM settingakun ORDER BY 1"
        << QStringList{"1|Akun kas|1-1000",
                       "2|Persediaan barang dagang (akun persediaan)|1-1300",
                       "3|Modal (akun modal)|3-1000",
                       "4|Piutang dagang (akun piutang)|1-1200",
                       "5|Pendapatan penjualan barang dagang (akun pendapatan)|4-1000",
                       "6|Biaya HPP (Akun biaya hpp)|5-1000",
                       "7|Hutang Dagang (Akun Hutang)|2-1000",
                       "8|Potongan Penjualan Barang Dagang (akun pot. penjualan)|4-1100",
                       "9|Potongan Pembelian (akun pot. pembelian)|5-1100",
                       "10|Retur Pembelian (Akun retur beli)|5-1200",
                       "11|Retur Penjualan (Akun retur jual)|4-1200",
                       "12|Biaya Angkut Pembelian (akun biaya)|5-1300"};
}

void TestCreation::seedRows()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, expected);
    // Rows come back as columns joined by '|', with NULL written out.
    use(m_name);
    QCOMPARE(rows(sql), expected);
}

void TestCreation::administratorHoldsEveryRight()
{
    use(m_name);
    // 48 rows for menus 1 to 48 with a minimum flag sum of 5 means every one of the five flags is
    // set on every row.
    QCOMPARE(rows(QStringLiteral("SELECT idlevel, COUNT(*), MIN(idmenu), MAX(idmenu), "
                                 "MIN(status + tambah + ubah + hapus + cetak) FROM user_hakakses GROUP BY idlevel")),
             QStringList{QStringLiteral("1|48|1|48|5")});
}

void TestCreation::defaultRightsOfOtherLevels()
{
    // Another level gets its missing rows without rights and keeps the ones it
    // has; level 1 gets every right back.
    use(m_name);
    // Level 2 gets one row with only status and cetak; level 1 loses one right.
    m_db.exec(QStringLiteral("INSERT INTO user_hakakses (idlevel, idmenu, status, cetak) VALUES (2, 20, 1, 1)"));
    m_db.exec(QStringLiteral("UPDATE user_hakakses SET hapus = 0 WHERE idlevel = 1 AND idmenu = 5"));
    SetDefaultHakAkses(m_db.db(), 2);
    SetDefaultHakAkses(m_db.db(), 1);
    // Level 1 ends with 48 rows of 5 flags, 240 in all; level 2 gets its 47 missing rows without
    // rights and keeps its own row's 2.
    QCOMPARE(rows(QStringLiteral("SELECT idlevel, COUNT(*), SUM(status + tambah + ubah + hapus + cetak) "
                                 "FROM user_hakakses GROUP BY idlevel")),
             (QStringList{"1|48|240", "2|48|2"}));
    QCOMPARE(rows(QStringLiteral("SELECT status, tambah, ubah, hapus, cetak FROM user_hakakses "
                                 "WHERE idlevel = 2 AND idmenu = 20")),
             QStringList{"1|0|0|0|1"});
    // Removes level 2's rows so the shared database holds only level 1's rights again.
    m_db.exec(QStringLiteral("DELETE FROM user_hakakses WHERE idlevel = 2"));
}

void TestCreation::existingDatabaseIsLeftAsItIs()
{
    use(m_name);
    // A marker row that must survive the failed second creation.
    m_db.exec(QStringLiteral("INSERT INTO merk (merk) VALUES ('Tetap')"));
    m_status.clear();
    try {
        CreateRetailDatabase(m_db.db(), m_name, recorder());
        QFAIL("a second creation on the same name went through");
    } catch (const ESqlScriptError &e) {
        // The repeat fails at the first CREATE TABLE, the one for applog, because the table
        // already exists.
        QCOMPARE(e.errorCode(), 1050);
        QVERIFY(e.statement().sql.startsWith(QStringLiteral("CREATE TABLE `applog`")));
    }
    // Only the start line and the error line appear: no line about dropping, since the database
    // existed before this creation.
    QCOMPARE(m_status.size(), 2);
    QVERIFY2(m_status.at(1).startsWith(QStringLiteral("Pesan kesalahan : Table 'applog' already exists\nCREATE TABLE")),
             qPrintable(m_status.at(1)));
    QVERIFY(exists(m_name));
    use(m_name);
    QCOMPARE(rows(QStringLiteral("SELECT merk FROM merk")), QStringList{QStringLiteral("Tetap")});
    // Foreign key checks are back on even though the creation failed.
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT @@SESSION.foreign_key_checks")), QStringLiteral("1"));
    m_db.exec(QStringLiteral("DELETE FROM merk"));
}

// Each step is told as it begins and again between its statements; the end
// comes before the closing box.
void TestCreation::progressFollowsTheSteps()
{
    QList<int> begun;
    // Collapses consecutive repeats, e.g. 0,0,0,1,1,2 becomes 0,1,2, leaving the order in which
    // steps began.
    for (const int step : std::as_const(m_progress)) {
        if (begun.isEmpty() || begun.last() != step)
            begun.append(step);
    }
    // Step 5 equals the number of creation steps and is the end report.
    QCOMPARE(begun, (QList<int>{0, 1, 2, 3, 4, 5}));
    QCOMPARE(CreationSteps().size(), 5);
    // Tables, routines, upgrade and seed run many statements each.
    for (const int step : {0, 1, 2, 3})
        QVERIFY2(m_progress.count(step) > 5, qPrintable(QString::number(step)));
    QCOMPARE(m_progress.count(5), 1);
    // No message box had appeared when the end was reported.
    QCOMPARE(m_messagesAtEnd, 0);
    QVERIFY(!m_info.isEmpty());
}

void TestCreation::failedCreationDropsTheDatabase()
{
    const QString name = m_db.name() + QStringLiteral("_gagal");
    m_db.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name));
    TDatabaseScripts scripts = TDatabaseScripts::BuiltIn();
    // The extra statement names a table that does not exist, so the creation fails inside the
    // kosongkan script, after the database was made.
    scripts.kosongkan += QStringLiteral("\nINSERT INTO tidakada VALUES (1);");
    m_status.clear();
    RecordingPrompter prompter;
    QVERIFY_THROWS_EXCEPTION(ESqlScriptError, CreateRetailDatabase(m_db.db(), name, recorder(), scripts));
    QVERIFY(!exists(name));
    // Start line, error line and the notice that the unfinished database was dropped.
    QCOMPARE(m_status.size(), 3);
    QCOMPARE(m_status.at(0), QStringLiteral("Mencoba membuat database..."));
    QVERIFY2(m_status.at(1).startsWith(QStringLiteral("Pesan kesalahan : ")), qPrintable(m_status.at(1)));
    // The error line ends with the failing statement, without its semicolon.
    QVERIFY(m_status.at(1).endsWith(QStringLiteral("\nINSERT INTO tidakada VALUES (1)")));
    QCOMPARE(m_status.at(2), QStringLiteral("Database yang belum selesai dibuat telah dihapus."));
    // A failed creation shows no message box.
    QVERIFY(prompter.messages().isEmpty());
    // Foreign key checks are restored after the failure as well.
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT @@SESSION.foreign_key_checks")), QStringLiteral("1"));
}

void TestCreation::emptyingKeepsTheOtherTables()
{
    use(m_name);
    m_db.exec(QStringLiteral("INSERT INTO merk (merk) VALUES ('Tetap')"));
    m_db.exec(QStringLiteral("INSERT INTO satuan (kode, satuan) VALUES ('PCS', 'Pieces')"));
    m_db.exec(QStringLiteral("INSERT INTO barang (kodebarang, kode, nama, idsatuan) VALUES ('A', 'A', 'A', 1)"));
    m_db.exec(QStringLiteral("INSERT INTO stokakhir (kodebarang, idgudang, stok) VALUES ('A', 1, 5)"));
    // Every numbering counter is set to 9, so the zero sum below proves all of them were reset.
    m_db.exec(QStringLiteral("UPDATE tempnomor SET noakhir = 9"));
    m_status.clear();
    RecordingPrompter prompter;
    // Empties the tables its script names and then reports the fill of sample master data.
    FillSampleMasterData(m_db.db(), recorder());

    QCOMPARE(m_status, (QStringList{QStringLiteral("Mengosongkan data...."),
                                     QStringLiteral("Mengisi contoh data master... Selesai")}));
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Pengisian contoh data master selesai")});
    // barang, satuan and user_hakakses end empty and every counter is back to 0.
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM barang UNION ALL SELECT COUNT(*) FROM satuan "
                                 "UNION ALL SELECT COUNT(*) FROM user_hakakses UNION ALL SELECT SUM(noakhir) FROM tempnomor")),
             (QStringList{"0", "0", "0", "0"}));
    // Tables the emptying does not name keep their rows.
    QCOMPARE(rows(QStringLiteral("SELECT merk FROM merk UNION ALL SELECT stok FROM stokakhir")),
             (QStringList{"Tetap", "5.0000"}));
    // The two seeded users stay.
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM user")), QStringList{"2"});
}

QTEST_GUILESS_MAIN(TestCreation)
#include "tst_creation.moc"
