/*
 * Exercises saving, checking, posting and unposting of cash-book entries against two scratch
 * databases: a retail one reached through con() and an accounting one reached through ak().
 * initTestCase opens both databases once and seeds two users. Before each test, init empties the
 * cash, bank, item and setting tables and the journals, then reseeds one bank and two cash items,
 * so every test starts with no entries and the same accounts. Stored rows and journals are read
 * back as flat strings through row() and lines(). Both use bare() so amounts compare as written,
 * such as 1250.5 or 500000.
 */
#include "ArConnection.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "ArField.h"
#include "ArusKas.h"
#include "DatabaseAkuntansi.h"
#include "Jurnal.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "TypeUnit.h"

#include <QTest>

// The cash book's saves against a retail and an accounting database: the
// stored amounts and numbers, the checks, the journals by the bank's and the
// item's accounts, and posted entries kept until they are unposted.
class TestArusKas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void savedAmounts_data();
    void savedAmounts();
    void checksWriteNothing_data();
    void checksWriteNothing();
    void journalsByBankAndItem();
    void postedEntryKeptUntilUnposted();

private:
    // Both connections belong to m_arDB, so these are usable only after initTestCase has filled
    // it.
    TArConnection *con() const { return m_arDB->FDBCon; }
    TArConnection *ak() const { return m_arDB->FAkCon; }
    // Each runs one query through SqlValue and returns its single value as text: value() on the
    // retail side, akValue() on the accounting side.
    QString value(const QString &sql) const { return SqlValue(m_db.db(), sql); }
    QString akValue(const QString &sql) const { return SqlValue(m_akun.db(), sql); }
    // The stored journal of a number: "kode D d K k" per line, sorted.
    QStringList lines(const QString &nojurnal) const;
    // Gives the stored aruskas row of a number as one ';'-joined string: date, masuk, keluar,
    // receipt, description, user, item, bank and posted.
    QString row(const QString &nomor) const;

    ScratchDatabase m_db;
    ScratchDatabase m_akun{QStringLiteral("kt_test_finance_aruskas_ak")};
    // Filled by OpenRetailDatabase; it holds both the retail and the accounting connections.
    std::unique_ptr<TArDB> m_arDB;
};

namespace {

// Builds an entry fixed at 9 March 2025 08:30, receipt KW-1, description Setoran. In these tests
// idbank 0 journals against the cash role's 1-1000 and idbank 1 against Bank Jaya's 1-1100. Item 1
// is capital (3-1000) and item 2 is power (5-1400).
TArusKas entry(bool masuk, const char *nominal, int idbank = 0, int item = 1)
{
    TArusKas e;
    e.tanggal = QDateTime(QDate(2025, 3, 9), QTime(8, 30));
    e.masuk = masuk;
    e.nominal = TDecimal::fromString(QString::fromLatin1(nominal));
    e.nobukti = QStringLiteral("KW-1");
    e.keterangan = QStringLiteral("Setoran");
    e.iditemtransaksi = item;
    e.idbank = idbank;
    return e;
}

// Wraps a column in SQL that strips trailing zeros and then a trailing dot: 1250.5000 becomes
// 1250.5 and 0.00 becomes "0." and then 0.
QString bare(const QString &column)
{
    return QStringLiteral("TRIM(TRAILING '.' FROM TRIM(TRAILING '0' FROM %1))").arg(column);
}

} // namespace

// The retail database is opened first because OpenRetailDatabase creates m_arDB, and ak() needs
// it. The accounting database is then built and connected into ak().
void TestArusKas::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    SCRATCH_OPEN(m_akun);
    BuatDatabaseAkuntansi(m_akun.db(), true);
    QVERIFY(m_arDB->ConnectTo(ScratchDatabase::host(), ScratchDatabase::port(), ScratchDatabase::user(),
                              ScratchDatabase::password(), m_akun.name(), ak()));
    InitTempNomor(con());
    m_db.exec(QStringLiteral("INSERT INTO user_level (idlevel, namalevel) VALUES (1, 'Administrator')"));
    // Two users exist because savedAmounts saves the same entry again as user 2 and expects iduser
    // to change.
    m_db.exec(QStringLiteral("INSERT INTO user (iduser, uname, nama, idlevel) VALUES (1, 'admin', 'Admin', 1), "
                             "(2, 'kasir', 'Kasir', 1)"));
    CurrentUser.iduser = 1;
}

void TestArusKas::init()
{
    // Clears the tables that every test reseeds, so entry numbers, counts and sums start from
    // empty.
    for (const char *t : {"aruskas", "bank", "itemtransaksi", "settingakun"})
        m_db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    m_akun.exec(QStringLiteral("DELETE FROM ak_jurnal"));
    // The settings are recreated, and then role 1 is given 1-1000, the account that entries
    // without a bank credit or debit (see the cash journal in journalsByBankAndItem).
    InitSettingAkun(con());
    m_db.exec(QStringLiteral("UPDATE settingakun SET kodeakun='1-1000' WHERE idsetting=1"));
    m_db.exec(QStringLiteral("INSERT INTO bank (idbank,namabank,kodeakun) VALUES (1,'Bank Jaya','1-1100')"));
    m_db.exec(QStringLiteral("INSERT INTO itemtransaksi (iditemtransaksi,nama,kodeakun,jenistransaksi) VALUES "
                             "(1,'Setoran modal','3-1000','Masuk'),(2,'Listrik','5-1400','Keluar')"));
}

QStringList TestArusKas::lines(const QString &nojurnal) const
{
    // The amounts pass through bare(), so a line reads like "1-1100 D 500000 K 0". A number with
    // no journal gives an empty list.
    QStringList out = SqlRows(m_akun.db(), QStringLiteral(
        "SELECT CONCAT(kodeakun,' D ',%2,' K ',%3) FROM ak_jurnal_detail WHERE nojurnal='%1'")
        .arg(nojurnal, bare(QStringLiteral("jumlah_debit")), bare(QStringLiteral("jumlah_kredit"))));
    out.sort();
    return out;
}

QString TestArusKas::row(const QString &nomor) const
{
    // COALESCE makes a never-posted NULL read as 0, which is why both expected rows end in ";0".
    return value(QStringLiteral("SELECT CONCAT_WS(';',tanggal,%2,%3,nobukti,keterangan,iduser,iditemtransaksi,"
                                "idbank,COALESCE(posted,0)) FROM aruskas WHERE nomor='%1'")
                     .arg(nomor, bare(QStringLiteral("masuk")), bare(QStringLiteral("keluar"))));
}

void TestArusKas::savedAmounts_data()
{
    QTest::addColumn<bool>("masuk");
    QTest::addColumn<bool>("changedMasuk");   // the kind when it is saved again
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // Only the kind and the saving user differ between the two expected rows: 1250.5 moves from
    // masuk to keluar and iduser goes from 1 to 2.
    QTest::newRow("in, then out") << true << false << "2025-03-09 08:30:00;1250.5;0;KW-1;Setoran;1;1;0;0"
                                  << "2025-03-09 08:30:00;0;1250.5;KW-1;Setoran;2;1;0;0";
    QTest::newRow("out, then in") << false << true << "2025-03-09 08:30:00;0;1250.5;KW-1;Setoran;1;1;0;0"
                                  << "2025-03-09 08:30:00;1250.5;0;KW-1;Setoran;2;1;0;0";
}

void TestArusKas::savedAmounts()
{
    QFETCH(bool, masuk);
    QFETCH(bool, changedMasuk);
    TArusKas e = entry(masuk, "1250.5");
    // With e.nomor empty, the save creates a row and returns its new number.
    const QString nomor = SimpanArusKas(e, 1, con());
    // Numbered on the entry's own date (last year), not today's.
    QVERIFY2(nomor.contains(QLatin1String("KAS2025")), qPrintable(nomor));
    QTEST(row(nomor), "first");

    // Saved again by another user with the other kind: the same row, the
    // amount moved to the other column.
    e.nomor = nomor;
    e.masuk = changedMasuk;
    // With e.nomor set, the same number comes back and the existing row is rewritten rather than
    // added to, as the COUNT(*) of 1 confirms.
    QCOMPARE(SimpanArusKas(e, 2, con()), nomor);
    QTEST(row(nomor), "second");
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM aruskas")), QStringLiteral("1"));

    // A second entry takes the next number.
    const QString next = SimpanArusKas(entry(true, "1"), 1, con());
    QVERIFY(next != nomor);
    // The second number keeps every character of the first except the last one.
    QCOMPARE(next.left(next.size() - 1), nomor.left(nomor.size() - 1));
}

void TestArusKas::checksWriteNothing_data()
{
    QTest::addColumn<QString>("nominal");
    QTest::addColumn<QString>("keterangan");
    QTest::addColumn<QVariant>("item");
    QTest::addColumn<QString>("message");
    QTest::newRow("no amount") << "0" << "x" << QVariant(1) << "Nominal harus diisi";
    // A description of only spaces is refused like an empty one.
    QTest::newRow("blank description") << "5" << "  " << QVariant(1) << "Keterangan harus diisi";
    // A null QVariant leaves the entry with no cash item.
    QTest::newRow("no cash item") << "5" << "x" << QVariant() << "ItemTransaksi harus diisi";
}

void TestArusKas::checksWriteNothing()
{
    QFETCH(QString, nominal);
    QFETCH(QString, keterangan);
    QFETCH(QVariant, item);
    TArusKas e = entry(true, "1");
    e.nominal = TDecimal::fromString(nominal);
    e.keterangan = keterangan;
    e.iditemtransaksi = item;
    try {
        SimpanArusKas(e, 1, con());
        // Reached only if the save did not throw.
        QFAIL("saved");
    } catch (const EArError &err) {
        QTEST(err.message(), "message");
    }
    // The table was emptied by init, so a count of 0 shows that the refused save stored nothing.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM aruskas")), QStringLiteral("0"));
}

void TestArusKas::journalsByBankAndItem()
{
    // 500000 in at the bank from capital, 750 out of the cash box for power.
    const QString bank = SimpanArusKas(entry(true, "500000", 1, 1), 1, con());
    // The cash-box entry has no bank (0) and pays item 2, Listrik.
    const QString kas = SimpanArusKas(entry(false, "750", 0, 2), 1, con());
    QCOMPARE(value(QStringLiteral("SELECT CONCAT_WS(',',idbank,%1,%2) FROM aruskas WHERE nomor='%3'")
                       .arg(bare(QStringLiteral("masuk")), bare(QStringLiteral("keluar")), bank)),
             QStringLiteral("1,500000,0"));

    // Both wait in the pending-journal list (source 10) with their amounts.
    QList<TArField> fields;
    QList<QVariantList> rows;
    // The period, 1 to 31 March 2025, covers both entries' date of 9 March.
    BacaJurnalPending({sjArusKas, 0, true, QDate(2025, 3, 1), QDate(2025, 3, 31)}, fields, rows, con());
    QCOMPARE(rows.size(), 2);

    // Posts both numbers in one call; diposting counts how many were journaled.
    QCOMPARE(PostingSemua(sjArusKas, {bank, kas}, {}, con(), ak()).diposting, 2);
    const QString jBank = value(QStringLiteral("SELECT nojurnal FROM aruskas WHERE nomor='%1'").arg(bank));
    const QString jKas = value(QStringLiteral("SELECT nojurnal FROM aruskas WHERE nomor='%1'").arg(kas));
    // Money in through the bank debits the bank's 1-1100 and credits the item's 3-1000.
    QCOMPARE(lines(jBank), (QStringList{"1-1100 D 500000 K 0", "3-1000 D 0 K 500000"}));
    // Money out of the cash box credits role 1's 1-1000 and debits the item's 5-1400.
    QCOMPARE(lines(jKas), (QStringList{"1-1000 D 0 K 750", "5-1400 D 750 K 0"}));
    // Each posted entry is flagged 1, so the sum counts them.
    QCOMPARE(value(QStringLiteral("SELECT SUM(posted) FROM aruskas")), QStringLiteral("2"));
}

void TestArusKas::postedEntryKeptUntilUnposted()
{
    TArusKas e = entry(false, "750", 1, 2);
    e.nomor = SimpanArusKas(e, 1, con());
    QCOMPARE(PostingDokumen(sjArusKas, e.nomor, con(), ak()), hpDiposting);
    const QString nojurnal = value(QStringLiteral("SELECT nojurnal FROM aruskas"));
    const QString before = row(e.nomor);
    const QStringList journal = lines(nojurnal);
    // One credit line on the bank and one debit line on item 2.
    QCOMPARE(journal.size(), 2);

    // Changing or deleting it would orphan its journal.
    e.nominal = TDecimal(900);
    // Both the change and the delete must throw PesanArusKasDiposting, and both must leave the
    // stored row and its journal lines exactly as they were.
    for (const auto &[what, action] : std::initializer_list<std::pair<const char *, std::function<void()>>>{
             {"change", [&] { SimpanArusKas(e, 1, con()); }}, {"delete", [&] { HapusArusKas(e.nomor, con()); }}}) {
        try {
            action();
            QFAIL(what);
        } catch (const EArError &err) {
            QCOMPARE(err.message(), PesanArusKasDiposting);
        }
        QCOMPARE(row(e.nomor), before);
        QCOMPARE(lines(nojurnal), journal);
    }

    // Unposted: the journal is gone, the number stays for the next posting.
    UnpostingArusKas(e.nomor, con(), ak());
    QCOMPARE(value(QStringLiteral("SELECT CONCAT_WS(',',posted,nojurnal) FROM aruskas")),
             QStringLiteral("0,") + nojurnal);
    // init emptied ak_jurnal, so this entry's journal was the only one, and a count of 0 shows
    // that it was removed.
    QCOMPARE(akValue(QStringLiteral("SELECT COUNT(*) FROM ak_jurnal")), QStringLiteral("0"));
    try {
        // A second unposting is refused, because the entry is no longer posted.
        UnpostingArusKas(e.nomor, con(), ak());
        QFAIL("unposted twice");
    } catch (const EArError &err) {
        QVERIFY(err.message().contains(QLatin1String("belum diposting")));
    }

    // Now it may change, and posting again reuses the number.
    SimpanArusKas(e, 1, con());
    QCOMPARE(PostingDokumen(sjArusKas, e.nomor, con(), ak()), hpDiposting);
    QCOMPARE(value(QStringLiteral("SELECT CONCAT_WS(',',posted,nojurnal) FROM aruskas")),
             QStringLiteral("1,") + nojurnal);
    // The reused number now carries the new amount, 900, on the same two accounts.
    QCOMPARE(lines(nojurnal), (QStringList{"1-1100 D 0 K 900", "5-1400 D 900 K 0"}));

    // Unposted again and deleted.
    UnpostingArusKas(e.nomor, con(), ak());
    // Deleting is allowed once the entry is unposted.
    HapusArusKas(e.nomor, con());
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM aruskas")), QStringLiteral("0"));
}

QTEST_MAIN(TestArusKas)
#include "tst_aruskas.moc"
