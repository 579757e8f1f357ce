/*
 * Checks the partial restores against the database CreateRetailScratch builds. initTestCase fills
 * every table and runs KosongkanTransaksi ("barang") and then KosongkanPenjualan ("beli") once
 * each, keeping row counts from before and after each run in m_runs. The data-driven
 * partial_restore_keeps then judges every table from those stored counts without running a restore
 * itself. The other tests rename a table to make KosongkanPenjualan fail, drive a restore through
 * TfrmSettingDB with ChooseBackupFile replaced and the RecordingPrompter answering yes, and check
 * that restores are refused unless the typed database is the one found missing.
 */
#include "ArBackup.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArGuard.h"
#include "RecordingPrompter.h"
#include "RestoreData.h"
#include "ScratchConnection.h"
#include "ScratchDatabase.h"
#include "SettingDBForm.h"
#include "ShellTests.h"
#include "SqlRows.h"
#include "TypeUnit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

using TCounts = QMap<QString, QString>;

// What "Restore data barang" empties; "Restore stok dan beli" empties the
// first five.
const QStringList kEmptiedByBarang{
    "jualdetail", "jualstaff", "returjual_detail", "returjual", "jual", "belidetail", "returbeli_detail",
    "returbeli", "beli", "mutasistok_detail", "mutasistok", "penukaran_pelanggan_standart", "penukaran_pelanggan_bs",
    "penukaran_pelanggan", "penukaran_supplier_standart", "penukaran_supplier_bs", "penukaran_supplier",
    "stoktaking_detail", "stoktaking", "barang_hpp_pakai", "barang_hpp_minus", "barang_hpp", "rewardpoin_penukaran",
    "rewardpoin", "kartu_stok", "kartu_stok_saldo",
};
// Both lists are matched by exact table name in partial_restore_keeps_data; every table in neither
// list is expected to keep its row count unchanged.
const QStringList kEmptiedByBeli{"jualdetail", "jualstaff", "returjual_detail", "returjual", "jual"};

} // namespace

// The partial restores: which rows they keep, and that foreign-key checks
// come back on whatever happens.
class TestRestore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void partial_restore_keeps_data();
    void partial_restore_keeps();
    void failure_switches_checks_back_on();
    void restore_stok_dan_beli_through_the_dialog();
    void restore_of_another_file_is_reported();
    void restore_only_into_the_missing_database();

private:
    // Read fresh on each call, so a table renamed during a test is listed under its current name.
    QStringList tables() const;
    // Gives every table a row more, and the stock card one row of each of
    // the kinds 1, 2, 4 and 6.
    void fill() const;
    // One row count per table, plus the extra keys "stok" and "kinds" that partial_restore_keeps
    // reads for stokakhir and kartu_stok.
    TCounts counts() const;
    // Queried through m_arDB, whose FDBCon the restores run on; foreign_key_checks is a session
    // variable, so m_db's own session would not show what a restore left behind.
    int foreignKeyChecks() const;

    // Own connection to the scratch schema, used for filling, counting and renaming.
    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    std::unique_ptr<RecordingPrompter> m_prompter;
    QMap<QString, std::pair<TCounts, TCounts>> m_runs;   // mode → before, after
};

void TestRestore::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString created = CreateRetailScratch(m_db);
    QVERIFY2(created.isEmpty(), qPrintable(created));
    m_arDB = std::make_unique<TArDB>();
    const QString connected = ConnectToScratch(m_db);
    QVERIFY2(connected.isEmpty(), qPrintable(connected));

    // Each mode once: fill, empty, count.
    for (const QString &mode : {QStringLiteral("barang"), QStringLiteral("beli")}) {
        // fill() runs again before the "beli" run, so that run starts from refilled tables rather
        // than from what "barang" emptied.
        fill();
        const TCounts before = counts();
        // An EArError from either run fails initTestCase with its message, which stops every test
        // of the class instead of leaving partial_restore_keeps to read half-made data.
        try {
            if (mode == u"barang")
                KosongkanTransaksi(m_arDB->FDBCon);
            else
                KosongkanPenjualan(m_arDB->FDBCon);
        } catch (const EArError &e) {
            QFAIL(qPrintable(e.message()));
        }
        QCOMPARE(foreignKeyChecks(), 1);
        // The after counts are taken at once, before the next iteration's fill() adds rows again.
        m_runs[mode] = {before, counts()};
    }
}

void TestRestore::init()
{
    // A fresh prompter per test, so recorded messages and the set answer never carry over from one
    // test to the next.
    m_prompter = std::make_unique<RecordingPrompter>();
}

void TestRestore::cleanup()
{
    m_prompter.reset();
}

QStringList TestRestore::tables() const
{
    // Limited to the current schema's base tables, so views are neither filled nor counted; the
    // ORDER BY keeps the rows of partial_restore_keeps_data in a stable order.
    return SqlRows(m_db.db(), QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = "
                                             "DATABASE() AND TABLE_TYPE = 'BASE TABLE' ORDER BY TABLE_NAME"));
}

void TestRestore::fill() const
{
    QSqlQuery q(m_db.db());
    // An empty sql_mode lets the column-less INSERT below fall back to defaults without
    // strict-mode errors, and foreign-key checks off lets child tables take rows whose parents do
    // not exist.
    q.exec(QStringLiteral("SET SESSION sql_mode = ''"));
    q.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS = 0"));
    for (const QString &table : tables()) {
        // These two get explicit rows below, since counts() reads their contents as "kinds" and
        // "stok".
        if (table != u"kartu_stok" && table != u"stokakhir")
            q.exec(QStringLiteral("INSERT IGNORE INTO `%1` () VALUES ()").arg(table));
    }
    // Four stock-card rows for 'B1' with nourut 1 to 4 and jenistransaksi 1, 2, 4, 6; REPLACE
    // overwrites a row on a key clash, so repeated fills do not fail.
    q.exec(QStringLiteral("REPLACE INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, "
                          "jenistransaksi) VALUES ('B1', 1, 1, 'JL1', NOW(), 1), ('B1', 1, 2, 'BL1', NOW(), 2), "
                          "('B1', 1, 3, 'ST1', NOW(), 4), ('B1', 1, 4, 'RJ1', NOW(), 6)"));
    // Stock 5, which partial_restore_keeps expects as "5.0000" after "beli" and as "0.0000" after
    // "barang".
    q.exec(QStringLiteral("REPLACE INTO stokakhir (kodebarang, idgudang, stok) VALUES ('B1', 1, 5)"));
    // Checks and a strict sql_mode are set back so later statements on this session run as usual.
    q.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS = 1"));
    q.exec(QStringLiteral("SET SESSION sql_mode = 'STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,"
                          "NO_ENGINE_SUBSTITUTION'"));
}

TCounts TestRestore::counts() const
{
    TCounts out;
    for (const QString &table : tables())
        out[table] = SqlValue(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(table));
    // Right after fill() "kinds" reads "1,2,4,6", the kartu_stok kinds in nourut order.
    out[QStringLiteral("stok")] = SqlValue(m_db.db(), QStringLiteral("SELECT SUM(stok) FROM stokakhir"));
    out[QStringLiteral("kinds")] = SqlValue(
        m_db.db(), QStringLiteral("SELECT GROUP_CONCAT(jenistransaksi ORDER BY nourut) FROM kartu_stok"));
    return out;
}

int TestRestore::foreignKeyChecks() const
{
    return m_arDB->GetValue(QStringLiteral("SELECT @@SESSION.foreign_key_checks"), gvInteger).toInt();
}

void TestRestore::partial_restore_keeps_data()
{
    // One row per table and mode, named for example "barang: jual", with emptied true only when
    // that mode's list names the table.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("emptied");
    for (const QString &table : tables()) {
        QTest::addRow("barang: %s", qPrintable(table)) << "barang" << table << kEmptiedByBarang.contains(table);
        QTest::addRow("beli: %s", qPrintable(table)) << "beli" << table << kEmptiedByBeli.contains(table);
    }
}

void TestRestore::partial_restore_keeps()
{
    QFETCH(QString, mode);
    QFETCH(QString, table);
    QFETCH(bool, emptied);
    // Only reads the counts initTestCase stored; no restore runs in this test.
    const auto &[before, after] = m_runs.value(mode);
    // A table with no row before would pass the "kept" comparison trivially, so each one must have
    // had at least one.
    QVERIFY2(before.value(table).toInt() > 0, "the fixture gives every table a row");
    QCOMPARE(after.value(table), emptied ? QStringLiteral("0") : before.value(table));
    if (table == u"stokakhir")
        QCOMPARE(after.value(QStringLiteral("stok")), mode == u"barang" ? QStringLiteral("0.0000")
                                                                        : QStringLiteral("5.0000"));
    if (table == u"kartu_stok" && mode == u"beli") {
        // Sales and sales returns become adjustments; the history stays.
        QCOMPARE(before.value(QStringLiteral("kinds")), QStringLiteral("1,2,4,6"));
        QCOMPARE(after.value(QStringLiteral("kinds")), QStringLiteral("4,2,4,4"));
    }
}

void TestRestore::failure_switches_checks_back_on()
{
    fill();
    // With returjual renamed, KosongkanPenjualan reaches a table that does not exist, which MySQL
    // reports as error 1146.
    m_db.exec(QStringLiteral("RENAME TABLE returjual TO returjual_lain"));
    bool thrown = false;
    try {
        KosongkanPenjualan(m_arDB->FDBCon);
    } catch (const EDatabaseError &e) {
        // Only an EDatabaseError with code 1146 counts; an exception of another type is not caught
        // here and fails the test.
        thrown = e.code() == 1146;
    }
    QVERIFY(thrown);
    QCOMPARE(foreignKeyChecks(), 1);
    // jualdetail, earlier in KosongkanPenjualan's list, is already empty while jual, after
    // returjual, still has rows, so the run stopped at the failing table.
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM jualdetail")).toInt(), 0);
    QVERIFY(m_db.value(QStringLiteral("SELECT COUNT(*) FROM jual")).toInt() > 0);   // stopped before it

    // The other restore passes over what fails and goes on.
    KosongkanTransaksi(m_arDB->FDBCon);
    QCOMPARE(foreignKeyChecks(), 1);
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM jual")).toInt(), 0);
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM kartu_stok")).toInt(), 0);
    // Puts returjual back under its own name for the tests that follow.
    m_db.exec(QStringLiteral("RENAME TABLE returjual_lain TO returjual"));
}

void TestRestore::restore_stok_dan_beli_through_the_dialog()
{
    QTemporaryDir folder;
    fill();
    const QString script = folder.filePath(QStringLiteral("cadangan.sql"));
    try {
        // The filled database, barang included, goes into cadangan.sql before the items are
        // deleted below.
        BackupDatabase(script, ScratchDatabase::host(), false, ScratchDatabase::port(), m_db.name(),
                       ScratchDatabase::password(), ScratchDatabase::user());
    } catch (const EArError &e) {
        QFAIL(qPrintable(e.message()));
    }
    // The item count is kept so the restore can be shown to bring every item back.
    const QString items = m_db.value(QStringLiteral("SELECT COUNT(*) FROM barang")).toString();
    m_db.exec(QStringLiteral("DELETE FROM barang_satuan"));
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS = 0"));
    // Checks are off only for this delete, which other tables' rows still point at.
    m_db.exec(QStringLiteral("DELETE FROM barang"));
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS = 1"));

    // As in connection_status, user id 1 on a reachable database is what enables
    // btnRestoreDataPembelian after the test connection.
    CurrentUser.iduser = 1;
    TfrmSettingDB dialog;
    dialog.LoadFromConnection(m_arDB->FDBCon);
    dialog.btnTestKoneksi->click();
    QVERIFY(dialog.btnRestoreDataPembelian->isEnabled());
    QString offered;
    // Stands in for the file dialog: it records the folder it was offered and returns the backup
    // just written.
    dialog.ChooseBackupFile = [&](const QString &dir) {
        offered = dir;
        return script;
    };
    dialog.edtDirBackup->setText(folder.path());
    m_prompter->answer(true);
    dialog.btnRestoreDataPembelian->click();
    // Logged out right after the click, so later tests start with no user.
    CurrentUser = TUser();

    QCOMPARE(offered, folder.path());
    for (const RecordingPrompter::Message &m : m_prompter->messages())
        QVERIFY2(m.kind != mkError, qPrintable(m.text));
    const QStringList status = dialog.StatusLines();
    const int restored = status.indexOf(QStringLiteral("Mencoba proses restore database.... Selesai"));
    QVERIFY2(restored >= 0, qPrintable(status.join(u'|')));
    // The three lines must be consecutive: restore finished, then "Restructure table", then the
    // sales clearing.
    QCOMPARE(status.mid(restored, 3),
             (QStringList{QStringLiteral("Mencoba proses restore database.... Selesai"),
                          QStringLiteral("Restructure table"),
                          QStringLiteral("Membersihkan transaksi penjualan dan retur jual.... Selesai")}));
    QVERIFY(dialog.btnRestoreDataPembelian->isEnabled());

    QVERIFY(m_arDB->Connected());
    QCOMPARE(foreignKeyChecks(), 1);
    // barang is back to its count from before the delete, taken from the backup.
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM barang")).toString(), items);
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM jual")).toInt(), 0);
    QVERIFY(m_db.value(QStringLiteral("SELECT COUNT(*) FROM beli")).toInt() > 0);
    // The same kinds the "beli" run of initTestCase leaves on the stock card.
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT GROUP_CONCAT(jenistransaksi ORDER BY nourut) FROM kartu_stok")),
             QStringLiteral("4,2,4,4"));
}

void TestRestore::restore_of_another_file_is_reported()
{
    QTemporaryDir folder;
    const QString text = folder.filePath(QStringLiteral("catatan.txt"));
    // An empty file that is not a backup, so the restore must fail.
    QFile(text).open(QIODevice::WriteOnly);
    const QString items = m_db.value(QStringLiteral("SELECT COUNT(*) FROM barang")).toString();

    CurrentUser.iduser = 1;
    // The guard logs out on every exit, early returns from failed checks included.
    const auto logout = qScopeGuard([] { CurrentUser = TUser(); });
    TfrmSettingDB dialog;
    dialog.LoadFromConnection(m_arDB->FDBCon);
    dialog.ChooseBackupFile = [&](const QString &) { return text; };
    m_prompter->answer(true);
    RunGuarded(&dialog, [&] { dialog.btnRestoreDataBarangClick(); });   // as its button runs it

    QVERIFY2(dialog.StatusLines().contains(QStringLiteral("Mencoba proses restore database.... Gagal")),
             qPrintable(dialog.StatusLines().join(u'|')));
    // The yes/no question first, then the error, and nothing else.
    QCOMPARE(m_prompter->messages().size(), 2);   // the question, then the error
    QCOMPARE(m_prompter->messages().last().kind, mkError);
    // The failed restore stops before the "Restructure table" step.
    QVERIFY(!dialog.StatusLines().contains(QStringLiteral("Restructure table")));
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM barang")).toString(), items);
    QVERIFY(!dialog.isBusy());
}

void TestRestore::restore_only_into_the_missing_database()
{
    // At the login screen (nobody logged in) a missing database offers the
    // restores; renaming it to the shop's database afterwards must not.
    QTemporaryDir folder;
    const QString script = folder.filePath(QStringLiteral("cadangan.sql"));
    QFile(script).open(QIODevice::WriteOnly);
    const QString items = m_db.value(QStringLiteral("SELECT COUNT(*) FROM barang")).toString();
    // Reconnects to the scratch database on every exit, whatever the dialog's test connection
    // against the missing name left behind.
    const auto reconnect = qScopeGuard([&] { ConnectToScratch(m_db); });

    TfrmSettingDB dialog;
    dialog.LoadFromConnection(m_arDB->FDBCon);
    dialog.edtDatabase->setText(QStringLiteral("kt_restore_tidak_ada"));
    dialog.btnTestKoneksi->click();
    QVERIFY2(dialog.StatusLines().contains(QStringLiteral("Server terhubung tetapi database tidak ditemukan")),
             qPrintable(dialog.StatusLines().join(u'|')));
    QVERIFY(dialog.btnRestoreData->isEnabled());

    dialog.edtDatabase->setText(m_db.name());
    // Typing an existing name disables all three restore buttons at once, with no further
    // test-connection click.
    QVERIFY(!dialog.btnRestoreData->isEnabled());
    QVERIFY(!dialog.btnRestoreDataBarang->isEnabled());
    QVERIFY(!dialog.btnRestoreDataPembelian->isEnabled());

    int chosen = 0;
    dialog.ChooseBackupFile = [&](const QString &) {
        ++chosen;
        return script;
    };
    m_prompter->answer(true);
    // Each handler is called directly, so the refusal must come from the handler itself and not
    // from a disabled button.
    for (auto click : {&TfrmSettingDB::btnRestoreDataClick, &TfrmSettingDB::btnRestoreDataBarangClick,
                       &TfrmSettingDB::btnRestoreDataPembelianClick})
        RunGuarded(&dialog, [&] { (dialog.*click)(); });   // as a button still enabled would
    // Zero means each refusal came before a backup file was asked for.
    QCOMPARE(chosen, 0);
    // Three messages, all errors checked below, one per handler, so none put its confirmation
    // question first.
    QCOMPARE(m_prompter->messages().size(), 3);
    for (const RecordingPrompter::Message &m : m_prompter->messages()) {
        QCOMPARE(m.kind, mkError);
        QVERIFY2(m.text.startsWith(QStringLiteral("Restore hanya bisa ke database yang tidak ditemukan")),
                 qPrintable(m.text));
    }
    // No "proses restore" status line means no restore was started.
    QVERIFY(!dialog.StatusLines().join(u'|').contains(QStringLiteral("proses restore")));
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM barang")).toString(), items);

    // Back on the missing name, the new installation may restore again.
    dialog.edtDatabase->setText(QStringLiteral("kt_restore_tidak_ada"));
    QVERIFY(dialog.btnRestoreData->isEnabled());
}

QTEST_MAIN(TestRestore)
#include "tst_restore_db.moc"
