/*
 * Posts retail documents as journals into a separate accounting database. It checks each source's
 * lines, the refusals, the journal removed when a document is unposted, changed or deleted, and
 * that both databases agree after concurrent posting and killed connections. m_arDB holds the
 * retail connection con() and the accounting connection ak() that the functions under test take.
 * init empties the retail tables and the journals before each test and rewrites the twelve role
 * accounts, a bank and two cash items. Documents come as raw rows from seedDocuments or through
 * the real save and post functions via sumberUji and StockDocs.
 */
#include "ArConnection.h"
#include "ArDB.h"
#include "ArField.h"
#include "ArDBError.h"
#include "ArErrors.h"
#include "ArField.h"
#include "ArTransaction.h"
#include "ArusKas.h"
#include "DataJual.h"
#include "DatabaseAkuntansi.h"
#include "Jurnal.h"
#include "KasirFixture.h"
#include "Pelunasan.h"
#include "Pembelian.h"
#include "PenjualanBarang.h"
#include "RecordingPrompter.h"
#include "ReturBeli.h"
#include "ReturJual.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "StockDocs.h"
#include "StockInvariants.h"
#include "TypeUnit.h"

#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <atomic>

namespace {

// The accounts of the twelve roles in the small chart of the accounting
// script; roles 1 and 8 can be made to share one in a case.
const char *const kAkunPeran[] = {"1-1000", "1-1300", "3-1000", "1-1200", "4-1000", "5-1000",
                                  "2-1000", "4-1100", "5-1100", "5-1200", "4-1200", "5-1300"};

// A decimal column without trailing zeros.
QString bare(const QString &column)
{
    // The inner TRIM drops trailing zeros and the outer one the point they leave bare, so
    // 5400.0000 reads 5400 and 0.0000 reads 0; the zero before the point stops the first trim.
    return QStringLiteral("TRIM(TRAILING '.' FROM TRIM(TRAILING '0' FROM %1))").arg(column);
}

} // namespace

// Journal posting against a retail and an accounting database: the lines of
// each source, the refusals, the journal removed on unposting, and the two
// databases agreeing after concurrent posting and lost connections.
class TestJurnal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void journals_data();
    void journals();
    void refusals_data();
    void refusals();
    void zeroAmountIsNotPosted_data();
    void zeroAmountIsNotPosted();
    void settingsReadiness_data();
    void settingsReadiness();
    void roleRows();
    void unpostingFromThePurchaseListRemovesTheJournal();
    void unpostingWithoutAccountingChangesNothing();
    void accountingClosedByTheServerIsReopened();
    void unpostingKilledKeepsBothAsBefore();
    void payAndReceiveRowsListedOnce();
    void twoWorkstationsPostOnce();
    void postingAllKilledLeavesNoHalfPosting_data();
    void postingAllKilledLeavesNoHalfPosting();
    void journalFollowsItsDocument_data();
    void journalFollowsItsDocument();
    void removalKilledBetweenTheCommits_data();
    void removalKilledBetweenTheCommits();
    void tradeInJournalGoesWithItsSale_data();
    void tradeInJournalGoesWithItsSale();

private:
    // The retail connection held by m_arDB, on which every document function here runs.
    TArConnection *con() const { return m_arDB->FDBCon; }
    // The accounting connection held by m_arDB; PostingDokumen takes it beside con(), and the kill
    // tests end its session under the code.
    TArConnection *ak() const { return m_arDB->FAkCon; }
    // Reads one field from the retail scratch database; akValue does the same on the accounting
    // one.
    QString value(const QString &sql) const { return SqlValue(m_db.db(), sql); }
    QString akValue(const QString &sql) const { return SqlValue(m_akun.db(), sql); }
    void exec(const QString &sql) const { m_db.exec(sql); }
    // Connects ak() to the accounting scratch database again when a kill or disconnect left it
    // closed; the kill tests call it before reading back or posting.
    void connectAkuntansi() const;
    // A purchase on credit of 4 A at 1000 saved with its stock effects and
    // posted to the accounting database.
    QString postedPurchase(StockDocs &docs) const;
    // The stored journal of a number: "kode D d K k" per line, sorted.
    QStringList lines(const QString &nojurnal) const;
    // Documents in the retail database, one per source and case.
    void seedDocuments() const;
    // Each document: posted flag, journal number, whether its journal
    // exists and balances ("-" when there is none).
    QStringList agreement(const QString &table, const QString &key, const QString &flag) const;

    // One source's documents made, changed, unposted, posted and deleted
    // by the functions of its own windows.
    struct Sumber
    {
        QString tabel, kolom;                        // document table and key
        std::function<QString()> buat;               // saved and posted, amount 1,400 (or 40)
        std::function<void(const QString &)> ubah;   // the amount to 1,000 (or 10)
        std::function<void(const QString &)> unpost;
        std::function<void(const QString &)> post;   // empty: the cash book has no posting of its own
        std::function<void(const QString &)> hapus;
    };
    // Fills items and stock, plus the invoices a payment, receipt or return needs, and returns
    // that source's functions bound to con().
    Sumber sumberUji(NSumberJurnal sumber, StockDocs &docs);
    // The journals of the accounting database, "<document or notrans>
    // <debit total>", sorted.
    QStringList journals(const QString &kunci) const;
    // The source's document saved and journaled into `n`; before a change or
    // delete (and with a posting of its own) left as an earlier version
    // left it: unposted in its list after the pending-journal list had
    // journaled it.
    void journaledDocument(const Sumber &s, NSumberJurnal sumber, const QString &aksi, QString &n);
    // "unpost", "edit" or "delete" by the source's own function.
    static void lakukan(const Sumber &s, const QString &aksi, const QString &n);

    ScratchDatabase m_db;
    // The accounting database under its own scratch name, beside the retail one in m_db.
    ScratchDatabase m_akun{QStringLiteral("kt_test_finance_jurnal_ak")};
    // Owns both connections; stays null when the retail database failed to open, which init checks
    // before touching it.
    std::unique_ptr<TArDB> m_arDB;
};

void TestJurnal::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    SCRATCH_OPEN(m_akun);
    // Builds the accounting tables in the second database, which every test reads journals and the
    // ak_kode counter from.
    BuatDatabaseAkuntansi(m_akun.db(), true);
    // Documents are written straight into their tables here.
    exec(QStringLiteral("SET SESSION FOREIGN_KEY_CHECKS=0"));
    // Every journal header is expected to carry this user; journals compares its iduser with 3.
    CurrentUser.iduser = 3;
    SeedKasir(m_db);
    InitTempNomor(con());
}

void TestJurnal::connectAkuntansi() const
{
    // Connects only when closed, so calling it after a test that left ak() open costs nothing.
    if (!ak()->isConnected())
        QVERIFY(m_arDB->ConnectTo(ScratchDatabase::host(), ScratchDatabase::port(), ScratchDatabase::user(),
                                  ScratchDatabase::password(), m_akun.name(), ak()));
}

void TestJurnal::init()
{
    // Without the retail database open there is nothing to reset.
    if (!m_arDB)
        return;
    // A kill test that failed midway may leave its hook in place, which would kill statements of
    // the next test.
    con()->setBeforeStatement({});
    ak()->setBeforeStatement({});
    // A kill test may leave the retail session ended; the next test needs it open.
    if (!con()->isConnected())
        QVERIFY(con()->reconnect());
    connectAkuntansi();
    // The document, stock, settlement and setting tables are emptied, so documents, stock layers
    // and settings of one test never reach the next.
    for (const char *t : {"belidetail", "beli", "jualdetail", "jual", "pembayaran_terbayar", "pembayaran",
                          "penerimaan_terbayar", "penerimaan", "returbeli_detail", "returbeli", "returjual_detail",
                          "returjual", "aruskas", "bank", "itemtransaksi", "settingakun", "barang_hpp",
                          "barang_hpp_pakai", "barang_hpp_minus", "stokakhir", "kartu_stok", "kartu_stok_saldo", "barang_stok",
                          "pembayaran_penyelesaian", "penerimaan_penyelesaian", "jualstaff", "rewardpoin_penukaran",
                          "barang_satuan", "barang", "gudang", "satuan", "supplier"})
        exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    m_akun.exec(QStringLiteral("DELETE FROM ak_jurnal"));
    QList<QString> rows;
    // One settingakun row per role, its id the role, named by NamaSettingAkun and given
    // kAkunPeran[role - 1]: role 1 gets 1-1000, role 2 gets 1-1300, role 12 gets 5-1300.
    for (int role = 1; role <= JumlahSettingAkun; ++role) {
        rows.append(QStringLiteral("(%1,'%2','%3')").arg(role).arg(NamaSettingAkun(role),
                                                                   QLatin1String(kAkunPeran[role - 1])));
    }
    exec(QStringLiteral("INSERT INTO settingakun (idsetting,nama,kodeakun) VALUES ") + rows.join(u','));
    // Bank 1's account 1-1100 is the one the cash-out entry AK1 credits.
    exec(QStringLiteral("INSERT INTO bank (idbank,namabank,kodeakun) VALUES (1,'Bank Jaya','1-1100')"));
    // Item 1 (electricity, out) carries 5-1400 and item 2 (capital, in) 3-1000; AK1 debits the
    // first and AK2 credits the second.
    exec(QStringLiteral("INSERT INTO itemtransaksi (iditemtransaksi,nama,kodeakun,jenistransaksi) VALUES "
                        "(1,'Listrik','5-1400','Keluar'),(2,'Setoran modal','3-1000','Masuk')"));
    exec(QStringLiteral("INSERT INTO supplier (idsupplier,nama) VALUES (1,'Toko Maju')"));
}

QStringList TestJurnal::lines(const QString &nojurnal) const
{
    // The WHERE keeps a line only when its nominal equals debit minus credit at rate 1 in currency
    // 1, so a line stored any other way drops out and fails the comparison. Sorting makes the
    // order lines were written in irrelevant.
    QStringList out = SqlRows(m_akun.db(), QStringLiteral(
        "SELECT CONCAT(kodeakun,' D ',%2,' K ',%3) FROM ak_jurnal_detail "
        "WHERE nojurnal='%1' AND nominal=jumlah_debit-jumlah_kredit AND kurs=1 AND idmatauang=1")
        .arg(nojurnal, bare(QStringLiteral("jumlah_debit")), bare(QStringLiteral("jumlah_kredit"))));
    out.sort();
    return out;
}

// Besides P1 there is P2, a plain cash purchase of 2000. P0's 100 % header discount takes its
// whole 1000, for the zero-amount case. PX has no date, for the refusal. Every document starts
// posting 1 and posting_ak 0: posted in retail, not yet journaled.
void TestJurnal::seedDocuments() const
{
    // Purchase P1 on credit: A 10 @1000 less 50 a piece, B 2 @5000; 10 % off
    // the header (1950), 500 off, freight 1000. Subtotal 19500, invoice
    // 17050 + freight.
    exec(QStringLiteral(
        "INSERT INTO beli (nofaktur,nonota,tanggal,idsupplier,idgudang,idtermin,subtotal,diskpersen,disknominal,"
        "disknilai,diskabcnominal,pajaknominal,biayaangkut,posting,posting_ak) VALUES "
        "('P1','SUP-77','2026-03-02',1,1,2,19500,10,1950,500,0,0,1000,1,0),"
        "('P2','SUP-78','2026-03-03',1,1,1,2000,0,0,0,0,0,0,1,0),"
        "('P0','SUP-79','2026-03-03',1,1,1,1000,100,1000,0,0,0,0,1,0),"
        "('PX','SUP-80',NULL,1,1,1,1000,0,0,0,0,0,0,1,0)"));
    // P1's lines give its subtotal: 10 × (1000 − 50) + 2 × 5000 = 9500 + 10000 = 19500.
    exec(QStringLiteral(
        "INSERT INTO belidetail (nofaktur,nourut,kodebarang,qty,hargabeli,disknominal,disknilai,diskabcnominal) VALUES "
        "('P1',1,'A',10,1000,50,0,0),('P1',2,'B',2,5000,0,0,0),('P2',1,'A',2,1000,0,0,0),"
        "('P0',1,'A',1,1000,0,0,0),('PX',1,'A',1,1000,0,0,0)"));
    // Sale S1 in cash: A 3 @2000 less 100 a piece, cost 1200; 5 % off the
    // header (285) and 15 off. S2 on credit without costs. S9 has no lines.
    exec(QStringLiteral(
        "INSERT INTO jual (nonota,nofaktur,tanggal,idgudang,idtermin,subtotal,diskpersen,disknominal,disknilai,"
        "diskabcnominal,pajaknominal,posting,posting_ak) VALUES "
        "('S1','F-1','2026-03-04 10:15:00',1,1,5700,5,285,15,0,0,1,0),"
        "('S2','F-2','2026-03-04 11:00:00',1,2,1000,0,0,0,0,0,1,0),"
        "('S9','F-9','2026-03-04 12:00:00',1,1,1000,0,0,0,0,0,1,0)"));
    // S1's line gives 3 × (2000 − 100) = 5700 and a cost of 3 × 1200 = 3600; S2's line has cost 0,
    // so it journals no cost lines.
    exec(QStringLiteral(
        "INSERT INTO jualdetail (nonota,nourut,kodebarang,qty,hargajual,disknominal,disknilai,diskabcnominal,"
        "hargapokok) VALUES ('S1',1,'A',3,2000,100,0,0,1200),('S2',1,'B',1,1000,0,0,0,0)"));
    // A payment in two ways (3000 and 2000), a receipt with a zero row.
    exec(QStringLiteral("INSERT INTO pembayaran (idpembayaran,tanggal,idsupplier,noreferensi,posting,posting_ak) "
                        "VALUES ('PH1','2026-03-05',1,'BG-1',1,0)"));
    // The two ways, 3000 cash and 2000 transfer, are journaled as one sum of 5000.
    exec(QStringLiteral("INSERT INTO pembayaran_terbayar (idpembayaran,nourut,saldo,metodebayar) VALUES "
                        "('PH1',1,3000,'Cash'),('PH1',2,2000,'Transfer')"));
    exec(QStringLiteral("INSERT INTO penerimaan (idpenerimaan,tanggal,idpelanggan,noreferensi,posting,posting_ak) "
                        "VALUES ('PP1','2026-03-06',1,'TR-1',1,0)"));
    // The receipt's second row is 0 and is expected to produce no journal line.
    exec(QStringLiteral("INSERT INTO penerimaan_terbayar (idpenerimaan,nourut,saldo,metodebayar) VALUES "
                        "('PP1',1,4000,'Cash'),('PP1',2,0,'Cek')"));
    // Returns: 2 of A from P1 (at 1000), 1 of A from S1 (at cost 1200).
    exec(QStringLiteral("INSERT INTO returbeli (noreturbeli,tanggal,nofaktur,idgudang,posting,posting_ak) VALUES "
                        "('RB1','2026-03-07','P1',1,1,0)"));
    exec(QStringLiteral("INSERT INTO returbeli_detail (noreturbeli,kodebarang,qty) VALUES ('RB1','A',2)"));
    // Purchase P3 of A: 3 BOX of 12 at 120 a box; RB2 returns 6 PCS of it.
    exec(QStringLiteral("INSERT INTO barang (kodebarang,kode,nama,grup,idsatuan) VALUES ('A','A','A','Barang',1)"));
    // One of unit 2 converts to twelve of unit 1, the 12 pieces to a box that RB2's price per
    // piece is derived from.
    exec(QStringLiteral("INSERT INTO barang_satuan (kodebarang,jumlahkonv,idsatuan_konv,jumlahasli,idsatuan_asli) "
                        "VALUES ('A',1,2,12,1)"));
    exec(QStringLiteral(
        "INSERT INTO beli (nofaktur,nonota,tanggal,idsupplier,idgudang,idtermin,subtotal,posting,posting_ak) VALUES "
        "('P3','SUP-81','2026-03-03',1,1,1,360,1,0)"));
    exec(QStringLiteral("INSERT INTO belidetail (nofaktur,nourut,kodebarang,qty,idsatuan,hargabeli) VALUES "
                        "('P3',1,'A',3,2,120)"));
    exec(QStringLiteral("INSERT INTO returbeli (noreturbeli,tanggal,nofaktur,idgudang,posting,posting_ak) VALUES "
                        "('RB2','2026-03-07','P3',1,1,0)"));
    // RB2's 6 pieces of unit 1 against P3's 120 a box of twelve: 120 / 12 = 10 a piece, 6 × 10 =
    // 60.
    exec(QStringLiteral("INSERT INTO returbeli_detail (noreturbeli,kodebarang,qty,idsatuan) VALUES ('RB2','A',6,1)"));
    exec(QStringLiteral("INSERT INTO returjual (noreturjual,tanggal,nonota,idgudangretur,posting,posting_ak) VALUES "
                        "('RJ1','2026-03-08','S1',1,1,0)"));
    // One A back from S1, taken at its cost of 1200 rather than its selling price.
    exec(QStringLiteral("INSERT INTO returjual_detail (noreturjual,kodebarang,qty) VALUES ('RJ1','A',1)"));
    // Cash book: 750 out at the bank on electricity, 300 in the cash box
    // from capital; AK3 on an item without account.
    exec(QStringLiteral(
        "INSERT INTO aruskas (nomor,tanggal,masuk,keluar,nobukti,keterangan,iditemtransaksi,idbank,posted,iduser) VALUES "
        "('AK1','2026-03-09 08:00:00',0,750,'KW-1','Bayar listrik',1,1,0,1),"
        "('AK2','2026-03-09 09:00:00',300,0,'KW-2','Setoran',2,0,0,1),"
        "('AK3','2026-03-09 10:00:00',10,0,'KW-3','Lain',9,0,0,1)"));
}

void TestJurnal::journals_data()
{
    QTest::addColumn<int>("sumber");
    QTest::addColumn<QString>("kunci");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("header"); // tanggal|nama_transaksi|notrans|nobukti
    QTest::addColumn<QStringList>("expected");

    // Inventory is debited gross: 10 × 1000 + 2 × 5000 = 20000. The discounts are credited as one
    // line: 10 × 50 + 1950 + 500 = 2950. Freight 1000 is debited. The payable is credited 20000 −
    // 2950 + 1000 = 18050.
    QTest::newRow("4 purchase on credit, percent header discount counted")
        << int(sjPembelian) << "P1" << ""
        << "2026-03-02 00:00:00|Pembelian barang dagang|P1|SUP-77"
        << QStringList{"1-1300 D 20000 K 0", "2-1000 D 0 K 18050", "5-1100 D 0 K 2950", "5-1300 D 1000 K 0"};
    // Cash terms credit the cash role 1-1000 instead of the payable.
    QTest::newRow("4 cash purchase without discount or freight: two lines")
        << int(sjPembelian) << "P2" << "" << "2026-03-03 00:00:00|Pembelian barang dagang|P2|SUP-78"
        << QStringList{"1-1000 D 0 K 2000", "1-1300 D 2000 K 0"};
    // Cash receives 5400 and discounts 3 × 100 + 285 + 15 = 600, against gross sales 3 × 2000 =
    // 6000. The cost 3600 moves from inventory 1-1300 to 5-1000.
    QTest::newRow("5 cash sale with discounts and cost")
        << int(sjPenjualan) << "S1" << "" << "2026-03-04 10:15:00|Penjualan barang dagang|S1|F-1"
        << QStringList{"1-1000 D 5400 K 0", "1-1300 D 0 K 3600", "4-1000 D 0 K 6000", "4-1100 D 600 K 0",
                       "5-1000 D 3600 K 0"};
    // With role 8 on the cash account the two debits fold into one line, 5400 + 600 = 6000.
    QTest::newRow("5 cash and discount on one account: one line of their sum")
        << int(sjPenjualan) << "S1" << "UPDATE settingakun SET kodeakun='1-1000' WHERE idsetting=8"
        << "2026-03-04 10:15:00|Penjualan barang dagang|S1|F-1"
        << QStringList{"1-1000 D 6000 K 0", "1-1300 D 0 K 3600", "4-1000 D 0 K 6000", "5-1000 D 3600 K 0"};
    // Credit terms debit receivables 1-1200; no cost, so no inventory lines.
    QTest::newRow("5 credit sale without cost: two lines")
        << int(sjPenjualan) << "S2" << "" << "2026-03-04 11:00:00|Penjualan barang dagang|S2|F-2"
        << QStringList{"1-1200 D 1000 K 0", "4-1000 D 0 K 1000"};
    // Both ways of PH1 are credited from the cash role as one line of 3000 + 2000.
    QTest::newRow("6 payment in two ways: their sum")
        << int(sjPembayaranHutang) << "PH1" << "" << "2026-03-05 00:00:00|Pembayaran hutang dagang|PH1|BG-1"
        << QStringList{"1-1000 D 0 K 5000", "2-1000 D 5000 K 0"};
    // Only the 4000 cash row becomes lines; the 0 row of the cheque adds none.
    QTest::newRow("7 receipt, its zero row left out")
        << int(sjPenerimaanPiutang) << "PP1" << "" << "2026-03-06 00:00:00|Penerimaan piutang|PP1|TR-1"
        << QStringList{"1-1000 D 4000 K 0", "1-1200 D 0 K 4000"};
    // Two A at P1's price of 1000 give 2000, debited to the cash role and credited to inventory.
    QTest::newRow("8 purchase return at the invoice's price")
        << int(sjReturBeli) << "RB1" << "" << "2026-03-07 00:00:00|Retur beli nomor RB1|RB1|RB1"
        << QStringList{"1-1000 D 2000 K 0", "1-1300 D 0 K 2000"};
    // The 60 is the per-piece price 120 / 12 = 10 times the six pieces returned.
    QTest::newRow("8 purchase return in pieces of a line bought in boxes: per base unit")
        << int(sjReturBeli) << "RB2" << "" << "2026-03-07 00:00:00|Retur beli nomor RB2|RB2|RB2"
        << QStringList{"1-1000 D 60 K 0", "1-1300 D 0 K 60"};
    // The return reverses both halves of the sale at cost 1200: inventory back against 5-1000, and
    // returns 4-1200 against cash.
    QTest::newRow("9 sales return at cost")
        << int(sjReturJual) << "RJ1" << "" << "2026-03-08 00:00:00|Retur jual nomor RJ1|RJ1|RJ1"
        << QStringList{"1-1000 D 0 K 1200", "1-1300 D 1200 K 0", "4-1200 D 1200 K 0", "5-1000 D 0 K 1200"};
    // Money out of bank 1 credits that bank's 1-1100 and debits item 1's 5-1400.
    QTest::newRow("10 cash out at a bank: sides turned")
        << int(sjArusKas) << "AK1" << "" << "2026-03-09 08:00:00|Bayar listrik|AK1|KW-1"
        << QStringList{"1-1100 D 0 K 750", "5-1400 D 750 K 0"};
    // With idbank 0 the cash role 1-1000 takes the money in, credited to item 2's 3-1000.
    QTest::newRow("10 cash in at the cash box: the cash role")
        << int(sjArusKas) << "AK2" << "" << "2026-03-09 09:00:00|Setoran|AK2|KW-2"
        << QStringList{"1-1000 D 300 K 0", "3-1000 D 0 K 300"};
}

void TestJurnal::journals()
{
    QFETCH(int, sumber);
    QFETCH(QString, kunci);
    QFETCH(QString, setup);
    QFETCH(QString, header);
    QFETCH(QStringList, expected);
    seedDocuments();
    if (!setup.isEmpty())
        exec(setup);
    // Only setup's change, if any, differs between rows; every row starts from the same seeded
    // documents.
    QCOMPARE(PostingDokumen(NSumberJurnal(sumber), kunci, con(), ak()), hpDiposting);

    // init emptied ak_jurnal, so the one header here is this posting's; its number starts with JU.
    const QString nojurnal = akValue(QStringLiteral("SELECT nojurnal FROM ak_jurnal"));
    QVERIFY(nojurnal.startsWith(QLatin1String("JU")));
    // The header's date, name, document number and proof number, then jenis 0 and the user 3 set
    // in initTestCase.
    QCOMPARE(SqlRows(m_akun.db(), QStringLiteral("SELECT CONCAT_WS('|',tanggal,nama_transaksi,notrans,nobukti,jenis,"
                                                 "iduser) FROM ak_jurnal")),
             QStringList{header + QStringLiteral("|0|3")});
    QCOMPARE(lines(nojurnal), expected);
    // The whole detail table balances, not only the lines lines() keeps.
    QCOMPARE(akValue(QStringLiteral("SELECT SUM(jumlah_debit)-SUM(jumlah_kredit) FROM ak_jurnal_detail")),
             QStringLiteral("0.0000"));
    // The document names its journal and reads posted.
    const QString flags = QStringLiteral(
        "SELECT CONCAT_WS(',',nojurnal,flag) FROM ("
        "SELECT nojurnal, posting_ak AS flag FROM beli WHERE nofaktur='%1' UNION ALL "
        "SELECT nojurnal, posting_ak FROM jual WHERE nonota='%1' UNION ALL "
        "SELECT nojurnal, posting_ak FROM pembayaran WHERE idpembayaran='%1' UNION ALL "
        "SELECT nojurnal, posting_ak FROM penerimaan WHERE idpenerimaan='%1' UNION ALL "
        "SELECT nojurnal, posting_ak FROM returbeli WHERE noreturbeli='%1' UNION ALL "
        "SELECT nojurnal, posting_ak FROM returjual WHERE noreturjual='%1' UNION ALL "
        "SELECT nojurnal, posted FROM aruskas WHERE nomor='%1') x").arg(kunci);
    // Each key exists in one table only, so the union yields the one document, naming the new
    // journal and flagged posted (posted for the cash book).
    QCOMPARE(value(flags), nojurnal + QStringLiteral(",1"));

    // Posting it again is refused before anything is written.
    try {
        // A second posting of the same document is refused before it writes anything, which the
        // unchanged lines below confirm.
        PostingDokumen(NSumberJurnal(sumber), kunci, con(), ak());
        QFAIL("posted twice");
    } catch (const EArError &e) {
        QCOMPARE(e.message(), QStringLiteral("Transaksi sudah diposting"));
    }
    QCOMPARE(lines(nojurnal), expected);
}

void TestJurnal::refusals_data()
{
    QTest::addColumn<int>("sumber");
    QTest::addColumn<QString>("kunci");
    QTest::addColumn<QString>("message");
    QTest::newRow("no such purchase") << int(sjPembelian) << "P404" << "Data tidak ditemukan";
    QTest::newRow("sale without lines") << int(sjPenjualan) << "S9" << "detail data penjualan tidak ada";
    QTest::newRow("purchase without date") << int(sjPembelian) << "PX" << "Periode tidak valid";
    QTest::newRow("cash item without account") << int(sjArusKas) << "AK3" << "Item transaksi masih kosong";
    QTest::newRow("stock adjustment") << int(sjPenyesuaianStok) << "SO1" << "Belum tersedia";
}

void TestJurnal::refusals()
{
    QFETCH(int, sumber);
    QFETCH(QString, kunci);
    QFETCH(QString, message);
    seedDocuments();
    // AK3 refers to item 9, which init did not create; it is added here with an empty account so
    // the cash case is refused for that.
    exec(QStringLiteral("INSERT INTO itemtransaksi (iditemtransaksi,nama,kodeakun) VALUES (9,'Lain','')"));
    // ak_kode's counter is read before and after, so a refusal must not take a journal number.
    const QString counter = QStringLiteral("SELECT nomor FROM ak_kode");
    const QString before = akValue(counter);
    try {
        PostingDokumen(NSumberJurnal(sumber), kunci, con(), ak());
        QFAIL("not refused");
    } catch (const EArError &e) {
        QCOMPARE(e.message(), message);
    }
    // Nothing moved in either database: no header, the counter as before, and no purchase flagged
    // or numbered.
    QCOMPARE(akValue(QStringLiteral("SELECT COUNT(*) FROM ak_jurnal")), QStringLiteral("0"));
    QCOMPARE(akValue(counter), before);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM beli WHERE posting_ak<>0 OR nojurnal IS NOT NULL")),
             QStringLiteral("0"));
}

void TestJurnal::zeroAmountIsNotPosted_data()
{
    QTest::addColumn<int>("sumber");
    QTest::addColumn<QString>("kunci");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("next"); // posted after it by "Posting SEMUA data"
    QTest::newRow("purchase whose percent discount takes all")
        << int(sjPembelian) << "P0" << "Nominal pembelian bernilai 0" << "P2";
    // PH1's two rows are set by the test to 100 and −100, summing to 0.
    QTest::newRow("payment of 0") << int(sjPembayaranHutang) << "PH1" << "Pembayaran hutang bernilai 0" << "";
}

void TestJurnal::zeroAmountIsNotPosted()
{
    QFETCH(int, sumber);
    QFETCH(QString, kunci);
    QFETCH(QString, message);
    QFETCH(QString, next);
    seedDocuments();
    // The change affects only PH1's rows; the purchase case ignores it.
    exec(QStringLiteral("UPDATE pembayaran_terbayar SET saldo=IF(nourut=1,100,-100)"));
    // Records each message text the code would show, so the warning can be compared.
    RecordingPrompter prompter;
    // Done for the caller: the warning, then its refresh; nothing journaled.
    int called = 0;
    int diposting = -1;
    // A zero amount is warned about, then the refresh callback runs once, and the call still
    // returns true with diposting 0.
    const bool posted = PostingJurnal(nullptr, NSumberJurnal(sumber), {kunci}, [&](QObject *) { ++called; }, false,
                                      &diposting);
    QVERIFY(posted);
    QCOMPARE(called, 1);
    QCOMPARE(diposting, 0);
    QCOMPARE(prompter.texts(), QStringList{message});
    QCOMPARE(akValue(QStringLiteral("SELECT COUNT(*) FROM ak_jurnal")), QStringLiteral("0"));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM beli WHERE posting_ak<>0 OR nojurnal IS NOT NULL")),
             QStringLiteral("0"));

    // "Posting SEMUA data" goes on past it.
    QStringList keys{kunci};
    if (!next.isEmpty())
        keys.append(next);
    // Posting all collects the zero-amount message in nol and keeps going: P2 is posted after P0,
    // so diposting is one less than the number of keys.
    const THasilPostingSemua semua = PostingSemua(NSumberJurnal(sumber), keys, {}, con(), ak());
    QCOMPARE(semua.nol, QStringList{message});
    QCOMPARE(semua.diposting, int(keys.size()) - 1);
}

void TestJurnal::settingsReadiness_data()
{
    QTest::addColumn<int>("sumber");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("missing");   // the warning's second line; empty: ready
    // Builds the second warning line for a role from its NamaSettingAkun name.
    const auto role = [](int r) {
        return QStringLiteral("Jurnal Setting, halaman Akun Aplikasi: \"%1\" belum diberi akun.")
            .arg(NamaSettingAkun(r));
    };
    QTest::newRow("purchase, all set") << int(sjPembelian) << "" << "";
    QTest::newRow("purchase, freight role empty")
        << int(sjPembelian) << "UPDATE settingakun SET kodeakun='' WHERE idsetting=12" << role(saBiayaAngkut);
    // A NULL account reads as missing just as an empty one does; here a sale reports role 3.
    QTest::newRow("sale, unused role NULL")
        << int(sjPenjualan) << "UPDATE settingakun SET kodeakun=NULL WHERE idsetting=3" << role(saModal);
    // A role whose row is gone is reported like one with no account.
    QTest::newRow("payment, role row missing")
        << int(sjPembayaranHutang) << "DELETE FROM settingakun WHERE idsetting=7" << role(saHutang);
    // With no role rows at all a single general line replaces the per-role lines.
    QTest::newRow("payment, no roles at all")
        << int(sjPembayaranHutang) << "DELETE FROM settingakun"
        << "Jurnal Setting, halaman Akun Aplikasi: belum ada akun.";
    // A bank without an account is reported even when no cash entry uses it.
    QTest::newRow("cash book, an unused bank without account")
        << int(sjArusKas) << "INSERT INTO bank (idbank,namabank,kodeakun) VALUES (2,'Bank Lain','')"
        << "Jurnal Setting, halaman Akun Bank: \"Bank Lain\" belum diberi akun.";
    QTest::newRow("cash book, a cash item without account")
        << int(sjArusKas) << "INSERT INTO itemtransaksi (nama,kodeakun,jenistransaksi) VALUES ('Parkir',NULL,'Keluar')"
        << "Jurnal Setting, halaman Transaksi Arus Kas: \"Parkir\" belum diberi akun.";
    QTest::newRow("cash book, all set") << int(sjArusKas) << "" << "";
    // Stock adjustments are never ready and get their own line in place of a missing role.
    QTest::newRow("stock adjustment never") << int(sjPenyesuaianStok) << ""
                                           << "Sumber transaksi ini tidak diposting ke jurnal.";
}

void TestJurnal::settingsReadiness()
{
    QFETCH(int, sumber);
    QFETCH(QString, change);
    QFETCH(QString, missing);
    const bool ready = missing.isEmpty();
    if (!change.isEmpty())
        exec(change);
    // SettingAkunLengkap only answers; CekSettingAkun shows the warning and aborts with
    // SilentAbort.
    QCOMPARE(SettingAkunLengkap(NSumberJurnal(sumber), con()), ready);
    RecordingPrompter prompter;
    bool aborted = false;
    try {
        // The warning is the title line, CRLF, then the line naming what is missing; nothing is
        // shown when ready.
        CekSettingAkun(NSumberJurnal(sumber), con());
    } catch (const SilentAbort &) {
        aborted = true;
    }
    QCOMPARE(aborted, !ready);
    QCOMPARE(prompter.texts(),
             ready ? QStringList{} : QStringList{QStringLiteral("Setting akun belum diisi\r\n") + missing});
}

void TestJurnal::roleRows()
{
    // Roles 2 and 9 lose their rows and role 1 its name, to see what the lookup and
    // InitSettingAkun put back.
    exec(QStringLiteral("DELETE FROM settingakun WHERE idsetting IN (2,9)"));
    exec(QStringLiteral("UPDATE settingakun SET nama='lama' WHERE idsetting=1"));
    // Looking up role 9 without a row returns empty and writes the row back by name with a NULL
    // account.
    QCOMPARE(GetAkunSetting(saPotBeli, con()), QString());
    QCOMPARE(value(QStringLiteral("SELECT CONCAT_WS(',',nama,COALESCE(kodeakun,'NULL')) FROM settingakun "
                                  "WHERE idsetting=9")),
             NamaSettingAkun(saPotBeli) + QStringLiteral(",NULL"));
    // InitSettingAkun brings the count back to twelve, renames role 1 while keeping its 1-1000,
    // and restores the deleted role 2 with no account.
    InitSettingAkun(con());
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM settingakun")), QStringLiteral("12"));
    QCOMPARE(value(QStringLiteral("SELECT CONCAT_WS(',',nama,kodeakun) FROM settingakun WHERE idsetting=1")),
             NamaSettingAkun(saKas) + QStringLiteral(",1-1000"));
    QCOMPARE(value(QStringLiteral("SELECT COALESCE(kodeakun,'NULL') FROM settingakun WHERE idsetting=2")),
             QStringLiteral("NULL"));
}

QString TestJurnal::postedPurchase(StockDocs &docs) const
{
    docs.seed();
    docs.addItem(QStringLiteral("A"), QStringLiteral("900"));
    // Four A at 1000, saved with their stock effects through StockDocs.
    const QString nofaktur = docs.purchase(QDate(2026, 3, 2), 1, {{QStringLiteral("A"), QStringLiteral("4"),
                                                                   QStringLiteral("1000")}});
    // Turned into a credit purchase of 4000 directly in the table, so its journal is payable 4000
    // against inventory 4000.
    exec(QStringLiteral("UPDATE beli SET idtermin=2, subtotal=4000"));
    // qFatal because QVERIFY returns from the function and this one must return a value.
    if (PostingDokumen(sjPembelian, nofaktur, con(), ak()) != hpDiposting)
        qFatal("the purchase was not posted");
    return nofaktur;
}

void TestJurnal::unpostingFromThePurchaseListRemovesTheJournal()
{
    StockDocs docs(con());
    const QString nofaktur = postedPurchase(docs);
    const QString nojurnal = value(QStringLiteral("SELECT nojurnal FROM beli"));
    const QStringList journal{"1-1300 D 4000 K 0", "2-1000 D 0 K 4000"};
    QCOMPARE(lines(nojurnal), journal);
    const QString counter = akValue(QStringLiteral("SELECT nomor FROM ak_kode"));

    // Unposting from the list removes the journal but keeps the number in nojurnal, as the next
    // check reads.
    UnpostBeli(nofaktur, con());
    QCOMPARE(value(QStringLiteral("SELECT CONCAT_WS(',',posting,posting_ak,nojurnal) FROM beli")),
             QStringLiteral("0,0,") + nojurnal);
    QCOMPARE(akValue(QStringLiteral("SELECT COUNT(*) FROM ak_jurnal")), QStringLiteral("0"));
    QCOMPARE(akValue(QStringLiteral("SELECT COUNT(*) FROM ak_jurnal_detail")), QStringLiteral("0"));
    // The purchase's stock layers go with the unposting.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM barang_hpp")), QStringLiteral("0"));

    // Posted again: stock first, then the journal under the kept number.
    PostBeli(nofaktur, QDate(2026, 3, 9), con());
    // PostBeli restores the retail posting only; posting_ak stays 0 until PostingDokumen runs.
    QCOMPARE(value(QStringLiteral("SELECT posting_ak FROM beli")), QStringLiteral("0"));
    QCOMPARE(PostingDokumen(sjPembelian, nofaktur, con(), ak()), hpDiposting);
    QCOMPARE(value(QStringLiteral("SELECT CONCAT_WS(',',posting_ak,nojurnal) FROM beli")),
             QStringLiteral("1,") + nojurnal);
    QCOMPARE(lines(nojurnal), journal);
    // The kept number is reused, so the counter does not move.
    QCOMPARE(akValue(QStringLiteral("SELECT nomor FROM ak_kode")), counter);
}

void TestJurnal::unpostingWithoutAccountingChangesNothing()
{
    StockDocs docs(con());
    const QString nofaktur = postedPurchase(docs);
    const QStringList before = docs.state();
    // Closing ak() stands for an accounting database that cannot be reached.
    ak()->disconnect();
    try {
        // Unposting needs the accounting database to remove the journal, so it is refused with
        // PesanAkuntansiTerputus before either side changes.
        UnpostBeli(nofaktur, con());
        QFAIL("unposted without the accounting database");
    } catch (const EArError &e) {
        QCOMPARE(e.message(), PesanAkuntansiTerputus);
    }
    // A refusal of the document's own comes before the accounting database.
    try {
        HapusBeli(nofaktur, con());
        QFAIL("a posted purchase was deleted");
    } catch (const EArError &e) {
        QCOMPARE(e.message(), PesanBeli::HapusPosting);
    }
    // docs.state compares the stock tables, the flags and the journal count with how they were
    // before the refusals.
    QCOMPARE(docs.state(), before);
    QCOMPARE(value(QStringLiteral("SELECT CONCAT_WS(',',posting,posting_ak) FROM beli")), QStringLiteral("1,1"));
    QCOMPARE(akValue(QStringLiteral("SELECT COUNT(*) FROM ak_jurnal")), QStringLiteral("1"));
}

// The server ended the idle accounting session: the next unposting and
// posting open it again instead of refusing.
void TestJurnal::accountingClosedByTheServerIsReopened()
{
    StockDocs docs(con());
    const QString nofaktur = postedPurchase(docs);
    // The id comes from ak() itself, and the kill goes through the retail scratch handle, ending
    // the accounting session from outside as a server timeout would.
    const auto kill = [this] {
        m_db.exec(QStringLiteral("KILL CONNECTION ")
                  + ArDB->GetValue(TSqlText("SELECT CONNECTION_ID()"), gvString, ak()).toString());
    };
    kill();
    UnpostBeli(nofaktur, con());
    QCOMPARE(value(QStringLiteral("SELECT CONCAT_WS(',',posting,posting_ak) FROM beli")), QStringLiteral("0,0"));
    QCOMPARE(akValue(QStringLiteral("SELECT COUNT(*) FROM ak_jurnal")), QStringLiteral("0"));
    PostBeli(nofaktur, QDate(2026, 3, 9), con());
    kill();
    QCOMPARE(PostingDokumen(sjPembelian, nofaktur, con(), ak()), hpDiposting);
    QCOMPARE(akValue(QStringLiteral("SELECT COUNT(*) FROM ak_jurnal")), QStringLiteral("1"));
}

void TestJurnal::unpostingKilledKeepsBothAsBefore()
{
    // Killed at each statement of either connection: the purchase stays
    // posted with its journal, or is unposted without one; never posted
    // without a journal.
    StockDocs docs(con());
    const QString nofaktur = postedPurchase(docs);
    const QString killer = QStringLiteral("KILL CONNECTION ");
    // Each connection in turn is killed at its 1st, 2nd, ... statement of the unposting, until a
    // run passes with no kill left to hit.
    for (TArConnection *victim : {con(), ak()}) {
        for (int k = 1;; ++k) {
            int statements = 0;
            // Read again each round, since every reconnect gets a new session id.
            const QString id = ArDB->GetValue(TSqlText("SELECT CONNECTION_ID()"), gvString, victim).toString();
            // Counts the victim's statements and kills its session just before the k-th runs.
            victim->setBeforeStatement([&](const QString &) {
                if (++statements == k)
                    m_db.exec(killer + id);
            });
            bool failed = false;
            try {
                UnpostBeli(nofaktur, con());
            } catch (const EArError &) {
                failed = true;
            }
            // The hook goes before reconnecting, so the reconnect and the checks are never killed.
            victim->setBeforeStatement({});
            if (!con()->isConnected())
                QVERIFY(con()->reconnect());
            connectAkuntansi();
            const QString flags = value(QStringLiteral("SELECT CONCAT_WS(',',posting,posting_ak) FROM beli"));
            const QString journals = akValue(QStringLiteral("SELECT COUNT(*) FROM ak_jurnal"));
            // Still posted and journaled: the kill must have surfaced as an error, and the one
            // journal is still there.
            if (flags == QLatin1String("1,1")) {
                QVERIFY2(failed, qPrintable(QString::number(k)));
                QCOMPARE(journals, QStringLiteral("1"));
                continue;
            }
            // Otherwise the purchase must be fully unposted; half states such as 1,0 fail here.
            QCOMPARE(flags, QStringLiteral("0,0"));
            if (!failed) {
                QCOMPARE(journals, QStringLiteral("0"));
                break; // a clean run: the kill came after its last statement
            }
            // Killed after the retail commit: the next posting repairs it.
            PostBeli(nofaktur, QDate(2026, 3, 9), con());
            // Posting repairs the state left by a kill after the retail commit, ending with one
            // journal.
            QCOMPARE(PostingDokumen(sjPembelian, nofaktur, con(), ak()), hpDiposting);
            QCOMPARE(akValue(QStringLiteral("SELECT COUNT(*) FROM ak_jurnal")), QStringLiteral("1"));
            continue;
        }
        // Posted again for the other connection's round.
        PostBeli(nofaktur, QDate(2026, 3, 9), con());
        // The loop ends with the purchase unposted, so it is posted and journaled again before the
        // other connection's round.
        QCOMPARE(PostingDokumen(sjPembelian, nofaktur, con(), ak()), hpDiposting);
    }
}

void TestJurnal::payAndReceiveRowsListedOnce()
{
    // The pending list's routine gives one row per payment line; posting
    // all of them journals the payment once and ends without a refusal.
    seedDocuments();
    QSqlQuery q(m_db.db());
    // The stored procedure behind the pending list, read straight for payments: one row per
    // payment line.
    QVERIFY(q.exec(QStringLiteral("CALL datajurnalpending('pembayaranhutang',0,0,NULL,NULL)")));
    QStringList keys;
    while (q.next())
        keys.append(q.value(0).toString());
    // PH1 twice, once per way it was paid.
    QCOMPARE(keys, (QStringList{QStringLiteral("PH1"), QStringLiteral("PH1")}));
    // Done with the procedure's result before the same database runs more statements.
    q.finish();
    // The duplicate key is journaled once and not refused the second time.
    const THasilPostingSemua semua = PostingSemua(sjPembayaranHutang, keys, {}, con(), ak());
    QCOMPARE(semua.diposting, 1);
    QCOMPARE(akValue(QStringLiteral("SELECT COUNT(*) FROM ak_jurnal")), QStringLiteral("1"));

    // A sale without an invoice number is listed under its own number.
    exec(QStringLiteral("UPDATE jual SET nofaktur='' WHERE nonota='S1'"));
    QList<TArField> fields;
    QList<QVariantList> rows;
    // The sales pending list; by the expectations field 0 is the document number and field 2 the
    // number shown for it.
    BacaJurnalPending({sjPenjualan, 0, false, {}, {}}, fields, rows, con());
    QStringList nomor;
    for (const QVariantList &r : rows)
        nomor.append(r.value(0).toString() + u'=' + r.value(2).toString());
    nomor.sort();
    // S1, with its invoice number emptied, shows its own number; S2 and S9 show their invoice
    // numbers.
    QCOMPARE(nomor, (QStringList{"S1=S1", "S2=F-2", "S9=F-9"}));
}

void TestJurnal::twoWorkstationsPostOnce()
{
    seedDocuments();
    // While this workstation writes the journal (holding the document), a
    // second one posts the same sale.
    const QString counter = QStringLiteral("SELECT nomor FROM ak_kode");
    // Numbers taken by ak_kode before both postings.
    const int before = akValue(counter).toInt();
    // Written by the second thread and polled by this one inside the hook.
    std::atomic<bool> started = false;
    QString secondError;
    QThread *second = nullptr;
    // Runs before each accounting statement of this posting. The first time it meets the journal
    // header's INSERT, it starts the second workstation and waits, so this posting is paused there
    // while the other one tries.
    ak()->setBeforeStatement([&](const QString &sql) {
        // Once the thread exists every later statement passes straight through.
        if (second || !sql.contains(QLatin1String("INSERT INTO `ak_jurnal`")))
            return;
        second = QThread::create([&] {
            TArConnection r2, a2;
            // Each workstation has its own retail and accounting connections.
            for (auto [c, db] : {std::pair{&r2, m_db.name()}, std::pair{&a2, m_akun.name()}}) {
                c->setHostName(ScratchDatabase::host());
                c->setPort(ScratchDatabase::port());
                c->setUserName(ScratchDatabase::user());
                c->setPassword(ScratchDatabase::password());
                c->setDatabaseName(db);
                c->connect();
            }
            started = true;
            try {
                PostingDokumen(sjPenjualan, QStringLiteral("S1"), &r2, &a2);
            } catch (const EArError &e) {
                secondError = e.message();
            }
        });
        second->start();
        // Waits until the second thread is connected, then 300 ms more for its posting to reach
        // the document.
        while (!started)
            QThread::msleep(5);
        QThread::msleep(300);
    });
    QCOMPARE(PostingDokumen(sjPenjualan, QStringLiteral("S1"), con(), ak()), hpDiposting);
    ak()->setBeforeStatement({});
    QVERIFY(second);
    QVERIFY(second->wait(20000));
    delete second;
    // The second workstation is refused as posted twice rather than writing a second journal.
    QCOMPARE(secondError, QStringLiteral("Transaksi sudah diposting"));
    QCOMPARE(akValue(QStringLiteral("SELECT COUNT(*) FROM ak_jurnal")), QStringLiteral("1"));
    // The refused posting took no journal number: one more than before, not two.
    QCOMPARE(akValue(counter).toInt(), before + 1);
    QCOMPARE(value(QStringLiteral("SELECT CONCAT_WS(',',posting_ak,nojurnal) FROM jual WHERE nonota='S1'")),
             QStringLiteral("1,") + akValue(QStringLiteral("SELECT nojurnal FROM ak_jurnal")));
}

QStringList TestJurnal::agreement(const QString &table, const QString &key, const QString &flag) const
{
    QStringList out;
    // One row per document of the table: its key, the given flag column and its journal number,
    // empty when it has none.
    for (const QString &row : SqlRows(m_db.db(), QStringLiteral("SELECT CONCAT_WS('|',%1,%2,COALESCE(nojurnal,'')) "
                                                                "FROM %3 ORDER BY %1").arg(key, flag, table))) {
        const QStringList f = row.split(u'|');
        // "-" without a number or without lines, "ok" when debits equal credits, "off" otherwise.
        const QString balance = f[2].isEmpty()
            ? QStringLiteral("-")
            : akValue(QStringLiteral("SELECT IF(COUNT(*)=0,'-',IF(SUM(jumlah_debit)=SUM(jumlah_kredit),'ok','off')) "
                                     "FROM ak_jurnal h JOIN ak_jurnal_detail d ON d.nojurnal=h.nojurnal "
                                     "WHERE h.nojurnal='%1'").arg(f[2]));
        out.append(f[0] + u'|' + f[1] + u'|' + balance);
    }
    return out;
}

void TestJurnal::postingAllKilledLeavesNoHalfPosting_data()
{
    QTest::addColumn<bool>("retail");
    QTest::newRow("retail connection killed") << true;
    QTest::newRow("accounting connection killed") << false;
}

void TestJurnal::postingAllKilledLeavesNoHalfPosting()
{
    QFETCH(bool, retail);
    TArConnection *victim = retail ? con() : ak();
    exec(QStringLiteral(
        "INSERT INTO jual (nonota,nofaktur,tanggal,idgudang,idtermin,subtotal,posting,posting_ak) VALUES "
        "('S1','F-1','2026-03-04 10:00:00',1,1,1000,1,0),('S2','F-2','2026-03-04 11:00:00',1,2,2000,1,0),"
        "('S3','F-3','2026-03-04 12:00:00',1,1,3000,1,0)"));
    exec(QStringLiteral("INSERT INTO jualdetail (nonota,nourut,kodebarang,qty,hargajual,hargapokok) VALUES "
                        "('S1',1,'A',1,1000,600),('S2',1,'A',2,1000,600),('S3',1,'A',3,1000,600)"));
    const QStringList keys{QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")};
    // Undoes a run, clearing the sales' flags and numbers and deleting the journals, so each k
    // starts with three unjournaled sales.
    auto reset = [&] {
        exec(QStringLiteral("UPDATE jual SET posting_ak=0, nojurnal=NULL"));
        m_akun.exec(QStringLiteral("DELETE FROM ak_jurnal"));
    };
    int statements = 0;
    int killAt = 0;
    QString id;
    QString killed;
    // Kills the victim's session just before its killAt-th statement and keeps that statement's
    // text for the message.
    victim->setBeforeStatement([&](const QString &sql) {
        if (++statements == killAt) {
            killed = sql;
            m_db.exec(QStringLiteral("KILL CONNECTION ") + id);
        }
    });
    // An unkilled run, since killAt 0 never matches, counts the victim's statements; it posts all
    // three for real, which the loop's reset undoes.
    PostingSemua(sjPenjualan, keys, {}, con(), ak());
    const int total = statements;
    // Three postings must take more than six statements, or the loop would miss most of them.
    QVERIFY(total > 6);
    for (int k = 1; k <= total; ++k) {
        reset();
        if (!victim->isConnected())
            QVERIFY(victim->reconnect());
        // The id of the victim's current session, read after the reconnect.
        id = ArDB->GetValue(TSqlText("SELECT CONNECTION_ID()"), gvString, victim).toString();
        statements = 0;
        killAt = k;
        bool failed = false;
        try {
            PostingSemua(sjPenjualan, keys, {}, con(), ak());
        } catch (const EDatabaseError &e) {
            // Any database error other than a lost connection fails the test with its text.
            failed = e.isLostConnection();
            QVERIFY2(failed, e.what());
        }
        killAt = 0;
        // Killed before the accounting connection is asked whether it lives,
        // it is opened again and the posting goes on.
        const bool healed = victim == ak() && killed == QLatin1String("DO 1");
        // Exactly one holds. A kill anywhere else must surface as a lost connection, while a kill
        // at DO 1 must not surface at all.
        QVERIFY2(failed != healed, qPrintable(QStringLiteral("killed at %1 of %2 (%3): %4")
                                                  .arg(k).arg(total).arg(killed, failed ? "failed" : "went on")));
        if (!con()->isConnected())
            QVERIFY(con()->reconnect());
        connectAkuntansi();
        // Whatever the kill hit, each sale is either journaled and balanced with its flag 1, or
        // flag 0 with no journal.
        for (const QString &row : agreement(QStringLiteral("jual"), QStringLiteral("nonota"),
                                            QStringLiteral("posting_ak"))) {
            QVERIFY2(row.endsWith(QLatin1String("|1|ok")) || row.endsWith(QLatin1String("|0|-")),
                     qPrintable(QStringLiteral("%1 when killed at %2 of %3").arg(row).arg(k).arg(total)));
        }
    }
    victim->setBeforeStatement({});
}

namespace {

const QDate kTgl(2026, 3, 2);

// One PCS line of A whose three price fields all hold harga.
TBarisJual barisJual(const QString &qty, const QString &harga)
{
    TBarisJual b;
    b.kodebarang = b.kode = QStringLiteral("A");
    b.namabarang = QStringLiteral("Barang A");
    b.grup = QStringLiteral("Barang");
    b.qty = TDecimal::fromString(qty);
    b.idsatuan = 1;
    b.satuan = QStringLiteral("PCS");
    b.hargajual = b.hargajualtemp = b.hargaasli = TDecimal::fromString(harga);
    return b;
}

TPenjualanBarang jual(int termin, const QString &qty, const QString &harga)
{
    TPenjualanBarang d;
    // The invoice number follows the quantity, so two sales in one test (10 and 4) get F-10 and
    // F-4.
    d.nofaktur = QStringLiteral("F-") + qty;
    d.tanggal = d.jatuhtempo = kTgl;
    d.idkaryawan = 1;
    d.idpelanggan = 2;
    // termin 1 is cash, 2 credit, as the payment and receipt cases need.
    d.idtermin = termin;
    d.idgudang = 1;
    d.iduser = 1;
    d.baris = {barisJual(qty, harga)};
    return d;
}

TPembelian beli(TArConnection *c, int termin, const QString &qty)
{
    TPembelian d;
    d.tanggal = d.jatuhtempo = kTgl;
    d.idsupplier = 1;
    d.idkaryawan = 1;
    d.idgudang = 1;
    d.idtermin = termin;
    d.iduser = 1;
    // A line of A as BarisBarangBeli fills it, at 10 a piece: 140 gives 1,400 and 100 gives 1,000.
    TBarisBeli b = BarisBarangBeli(QStringLiteral("A"), c);
    b.qty = TDecimal::fromString(qty);
    b.hargabeli = b.hargabelitemp = 10;
    d.baris = {b};
    return d;
}

// A payment or receipt of the party's open invoices (1,000 and 400), all of
// them or the first only.
TPelunasan pelunasan(NPelunasan jenis, const QString &nomor, bool semua, TArConnection *c)
{
    TPelunasan d;
    d.jenis = jenis;
    d.nomor = nomor;
    d.tanggal = kTgl;
    d.idpihak = jenis == NPelunasan::Hutang ? 1 : 2;
    // A changed document reloads its own settlement rows; a new one takes the party's open
    // invoices.
    if (!nomor.isEmpty()) {
        // The document's own rows come back as open once it is changed.
        const TPelunasan lama = MuatPelunasan(jenis, nomor, c);
        d.penyelesaian = lama.penyelesaian;
    } else {
        d.penyelesaian = FakturTerbuka(jenis, d.idpihak, c);
    }
    // Largest total first, so with semua false only the 1,000 invoice is chosen and the edit pays
    // 1,000 instead of 1,400.
    std::sort(d.penyelesaian.begin(), d.penyelesaian.end(),
              [](const TBarisPenyelesaian &x, const TBarisPenyelesaian &y) { return x.total > y.total; });
    for (int i = 0; i < d.penyelesaian.size(); ++i) {
        d.penyelesaian[i].pilih = semua || i == 0;
        PostBarisPenyelesaian(d.penyelesaian[i]);
    }
    TBarisTerbayar t;
    // The single paid row carries exactly the chosen rows' total: 1,400 when made, 1,000 when
    // edited.
    t.jumlah = TotalPenyelesaian(d);
    d.terbayar = {t};
    return d;
}

} // namespace

TestJurnal::Sumber TestJurnal::sumberUji(NSumberJurnal sumber, StockDocs &docs)
{
    TArConnection *c = con();
    docs.seed();
    docs.addItem(QStringLiteral("A"), QStringLiteral("10"));
    Sumber s;
    switch (sumber) {
    // 140 × 10 = 1,400 on cash terms; the edit sets 100 and saves 1,000.
    case sjPembelian:
        s = {"beli", "nofaktur",
             [=] { return SimpanBeli(beli(c, 1, QStringLiteral("140")), {true, kTgl}, c); },
             [=](const QString &n) {
                 TPembelian d = MuatBeli(n, c);
                 d.baris.first().qty = 100;
                 SimpanBeli(d, {true, kTgl}, c);
             },
             [=](const QString &n) { UnpostBeli(n, c); }, [=](const QString &n) { PostBeli(n, kTgl, c); },
             [=](const QString &n) { HapusBeli(n, c); }};
        break;
    // Twenty A at 10 are bought first so the sale has stock and a cost. 14 × 100 = 1,400 plus a
    // cost of 14 × 10 = 140 gives the debit total 1,540; the edit to 10 gives 1,000 + 100.
    case sjPenjualan:
        docs.purchase(kTgl, 1, {{"A", "20", "10"}});
        s = {"jual", "nonota",
             [=] { return SimpanJual(jual(1, QStringLiteral("14"), QStringLiteral("100")), {}, c).nonota; },
             [=](const QString &n) {
                 TPenjualanBarang d = MuatJual(n, c);
                 d.baris.first().qty = 10;
                 SimpanJual(d, {}, c);
             },
             [=](const QString &n) { UnpostJual(n, c); }, [=](const QString &n) { PostJual(n, c); },
             [=](const QString &n) { HapusJual(n, c); }};
        break;
    case sjPembayaranHutang:
    // Two credit invoices of 1,000 and 400 give the party something open to settle: purchases of
    // 100 and 40 at 10, or sales of 10 and 4 at 100 from bought stock.
    case sjPenerimaanPiutang: {
        const NPelunasan jenis = sumber == sjPembayaranHutang ? NPelunasan::Hutang : NPelunasan::Piutang;
        if (jenis == NPelunasan::Hutang) {
            SimpanBeli(beli(c, 2, QStringLiteral("100")), {true, kTgl}, c);
            SimpanBeli(beli(c, 2, QStringLiteral("40")), {true, kTgl}, c);
        } else {
            docs.purchase(kTgl, 1, {{"A", "20", "10"}});
            SimpanJual(jual(2, QStringLiteral("10"), QStringLiteral("100")), {}, c);
            SimpanJual(jual(2, QStringLiteral("4"), QStringLiteral("100")), {}, c);
        }
        // Payments and receipts use the same toggle for both unposting and posting.
        s = {jenis == NPelunasan::Hutang ? "pembayaran" : "penerimaan",
             jenis == NPelunasan::Hutang ? "idpembayaran" : "idpenerimaan",
             [=] { return SimpanPelunasan(pelunasan(jenis, {}, true, c), c); },
             [=](const QString &n) { SimpanPelunasan(pelunasan(jenis, n, false, c), c); },
             [=](const QString &n) { TogglePostingPelunasan(jenis, n, c); },
             [=](const QString &n) { TogglePostingPelunasan(jenis, n, c); },
             [=](const QString &n) { HapusPelunasan(jenis, n, c); }};
        break;
    }
    // Ten A bought at 10. A return of 4 takes the invoice's price, 40, and its edit to 1 gives 10.
    case sjReturBeli: {
        const QString faktur = SimpanBeli(beli(c, 1, QStringLiteral("10")), {true, kTgl}, c);
        auto retur = [=](const QString &nomor, const char *qty) {
            TReturBeli d;
            d.noreturbeli = nomor;
            d.nofaktur = faktur;
            d.tanggal = kTgl;
            d.idkaryawan = 1;
            d.idgudang = 1;
            d.iduser = 1;
            // The invoice's lines as a return starts from them; only the first line's quantity is
            // set.
            d.baris = BarisFakturReturBeli(faktur, nomor, c);
            d.baris.first().qty = TDecimal::fromString(QString::fromLatin1(qty));
            return SimpanReturBeli(d, c);
        };
        // An empty number makes a new return; a given one changes that return.
        s = {"returbeli", "noreturbeli", [=] { return retur({}, "4"); },
             [=](const QString &n) { retur(n, "1"); },
             [=](const QString &n) { UbahPostingReturBeli(n, false, c); },
             [=](const QString &n) { UbahPostingReturBeli(n, true, c); },
             [=](const QString &n) { HapusReturBeli(n, c); }};
        break;
    }
    // Ten A sold at 100 from stock bought at 10. A return of 4 journals its cost 40 twice, 80, and
    // the edit to 1 gives 20.
    case sjReturJual: {
        docs.purchase(kTgl, 1, {{"A", "20", "10"}});
        const QString nota = SimpanJual(jual(1, QStringLiteral("10"), QStringLiteral("100")), {}, c).nonota;
        auto retur = [=](const QString &nomor, const char *qty) {
            TReturJual r;
            r.noreturjual = nomor;
            r.nonota = nota;
            r.tanggal = kTgl;
            r.idkaryawan = 1;
            r.idgudangretur = 1;
            r.iduser = 1;
            TBarisReturJual b;
            b.kodebarang = b.kode = QStringLiteral("A");
            b.qty = TDecimal::fromString(QString::fromLatin1(qty));
            b.idsatuan = 1;
            r.baris = {b};
            return SimpanReturJual(r, kTgl, c);
        };
        s = {"returjual", "noreturjual", [=] { return retur({}, "4"); },
             [=](const QString &n) { retur(n, "1"); },
             [=](const QString &n) { UnpostingReturJual(n, c); },
             [=](const QString &n) { PostingReturJual(n, kTgl, c); },
             [=](const QString &n) { HapusReturJual(n, c); }};
        break;
    }
    // Money out on item 1: 1,400 when made, 1,000 when edited.
    case sjArusKas: {
        auto kas = [=](const QString &nomor, int nominal) {
            TArusKas e;
            e.nomor = nomor;
            e.tanggal = QDateTime(kTgl, QTime(9, 0));
            e.masuk = false;
            e.nominal = nominal;
            e.keterangan = QStringLiteral("Bayar listrik");
            e.iditemtransaksi = 1;
            return SimpanArusKas(e, 1, c);
        };
        // The cash book has no post function of its own; its unposting also takes ak().
        s = {"aruskas", "nomor", [=] { return kas({}, 1400); }, [=](const QString &n) { kas(n, 1000); },
             [=](const QString &n) { UnpostingArusKas(n, c, ak()); }, {},
             [=](const QString &n) { HapusArusKas(n, c); }};
        break;
    }
    // qFatal because this helper returns a value, which QVERIFY cannot.
    default:
        qFatal("no such source");
    }
    return s;
}

QStringList TestJurnal::journals(const QString &kunci) const
{
    return SqlRows(m_akun.db(), QStringLiteral(
        "SELECT CONCAT(IF(h.notrans='%1','doc','other'),' ',%2) FROM ak_jurnal h "
        "LEFT JOIN ak_jurnal_detail d ON d.nojurnal=h.nojurnal GROUP BY h.nojurnal ORDER BY 1")
        .arg(kunci, bare(QStringLiteral("COALESCE(SUM(d.jumlah_debit),0)"))));
}

void TestJurnal::journaledDocument(const Sumber &s, NSumberJurnal sumber, const QString &aksi, QString &n)
{
    n = s.buat();
    QCOMPARE(PostingDokumen(sumber, n, con(), ak()), hpDiposting);
    // Unposting starts from posted and journaled; so does the cash book, which has no separate
    // posting.
    if (aksi == QLatin1String("unpost") || !s.post)
        return;
    s.unpost(n);
    // Three arguments fill %1 to %3 and leave %4 for the later arg(1) and arg(0).
    const QString posting = QStringLiteral("UPDATE %1 SET posting=%4 WHERE %2='%3'").arg(s.tabel, s.kolom, n);
    // Forced back to posted because PostingDokumen refuses an unposted document. Resetting the
    // flag afterwards leaves posting 0 with posting_ak 1.
    exec(posting.arg(1));
    QCOMPARE(PostingDokumen(sumber, n, con(), ak()), hpDiposting);
    exec(posting.arg(0));
}

// Anything other than "unpost" or "edit" deletes.
void TestJurnal::lakukan(const Sumber &s, const QString &aksi, const QString &n)
{
    if (aksi == QLatin1String("unpost"))
        s.unpost(n);
    else if (aksi == QLatin1String("edit"))
        s.ubah(n);
    else
        s.hapus(n);
}

void TestJurnal::journalFollowsItsDocument_data()
{
    QTest::addColumn<int>("sumber");
    QTest::addColumn<QString>("aksi");
    // The journals read back after the action ("" none), and after the
    // document was posted again and journaled ("-": not posted again).
    QTest::addColumn<QString>("sesudah");
    QTest::addColumn<QString>("akhir");
    // Debit totals: a purchase, payment, receipt or cash entry journals its
    // amount (1,400 / 1,000), a purchase return its goods at the invoice's
    // price (40 / 10), a sale its amount and its cost (1,400 + 140 / 1,000 +
    // 100), a sales return its goods at cost twice (80 / 20).
    const struct
    {
        int sumber;
        // awal is the debit total of the first journal, baru of the one after the edit.
        const char *nama, *awal, *baru;
    } sumber[] = {{sjPembelian, "purchase", "1400", "1000"},     {sjPenjualan, "sale", "1540", "1100"},
                  {sjPembayaranHutang, "payment", "1400", "1000"}, {sjPenerimaanPiutang, "receipt", "1400", "1000"},
                  {sjReturBeli, "purchase return", "40", "10"},   {sjReturJual, "sales return", "80", "20"},
                  {sjArusKas, "cash entry", "1400", "1000"}};
    for (const auto &s : sumber) {
        const QString awal = QStringLiteral("doc ") + QLatin1String(s.awal);
        const QString baru = QStringLiteral("doc ") + QLatin1String(s.baru);
        // A cash entry is the one source whose edit and delete are refused while journaled, so its
        // journal stays at the first amount throughout. Every other source loses its journal on
        // the action, then is journaled again at the new amount, or not at all once deleted.
        const bool kas = s.sumber == sjArusKas;
        // Unposted in its list: the journal goes, and comes back with the
        // next posting of both.
        QTest::addRow("%s, unpost", s.nama) << s.sumber << "unpost" << "" << awal;
        // Changed while journaled (a posted cash entry is refused).
        QTest::addRow("%s, edit", s.nama) << s.sumber << "edit" << (kas ? awal : QString()) << (kas ? awal : baru);
        QTest::addRow("%s, delete", s.sumber == sjArusKas ? "cash entry" : s.nama)
            << s.sumber << "delete" << (kas ? awal : QString()) << (kas ? awal : QStringLiteral("-"));
    }
}

// Each source's document journaled, then unposted, changed or deleted by
// its own list or entry: its journal is the document as it stands, or none.
// A change or delete meets the document as an earlier version left it:
// unposted in its list after the pending-journal list had journaled it.
void TestJurnal::journalFollowsItsDocument()
{
    QFETCH(int, sumber);
    QFETCH(QString, aksi);
    QFETCH(QString, sesudah);
    QFETCH(QString, akhir);
    StockDocs docs(con());
    const Sumber s = sumberUji(NSumberJurnal(sumber), docs);
    const NSumberJurnal sj = NSumberJurnal(sumber);
    QString n;
    journaledDocument(s, sj, aksi, n);
    // A failed QCOMPARE inside journaledDocument returns only from that helper, so the test stops
    // here.
    if (QTest::currentTestFailed())
        return;
    // The cash book keeps its journal flag in posted; the other sources in posting_ak.
    const QString flag = sj == sjArusKas ? QStringLiteral("posted") : QStringLiteral("posting_ak");
    const QString where = QStringLiteral(" FROM %1 WHERE %2='%3'").arg(s.tabel, s.kolom, n);
    // Whether the pending-journal list offers the document: a row whose first field is its number.
    auto listed = [&] {
        TFilterJurnalPending f;
        f.sumber = sumber;
        f.perTanggal = false;
        QList<TArField> fields;
        QList<QVariantList> rows;
        BacaJurnalPending(f, fields, rows, con());
        for (const QVariantList &r : rows) {
            if (r.value(0).toString() == n)
                return true;
        }
        return false;
    };
    QString refused;
    try {
        lakukan(s, aksi, n);
    } catch (const EArError &e) {
        refused = e.message();
    }
    const bool kas = sj == sjArusKas;
    // Only the cash entry's edit and delete are refused, with PesanArusKasDiposting; every other
    // action goes through.
    QCOMPARE(refused, kas && aksi != QLatin1String("unpost") ? PesanArusKasDiposting : QString());
    QCOMPARE(journals(n).join(u','), sesudah);
    const QString ada = value(QStringLiteral("SELECT COUNT(*)") + where);
    if (akhir == QLatin1String("-")) {
        QCOMPARE(ada, QStringLiteral("0"));
        return;
    }
    // The flag is 1 exactly when a journal is expected to remain.
    QCOMPARE(value(QStringLiteral("SELECT ") + flag + where), sesudah.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
    if (!sesudah.isEmpty())
        return;
    // Unposted in its own list: not offered, and refused by the posting.
    if (s.post && aksi == QLatin1String("unpost")) {
        QVERIFY(!listed());
        try {
            PostingDokumen(sj, n, con(), ak());
            QFAIL("an unposted document was journaled");
        } catch (const EArError &e) {
            QCOMPARE(e.message(), PesanBelumDiposting);
        }
        // Posted again in retail through the source's own function, so the list offers it.
        s.post(n);
    }
    // Offered and journaled as it now stands: the new amount after an edit, the original after an
    // unpost.
    QVERIFY(listed());
    QCOMPARE(PostingDokumen(sj, n, con(), ak()), hpDiposting);
    QCOMPARE(journals(n).join(u','), akhir);
    VERIFY_STOCK_INVARIANTS(m_db.db());
}

void TestJurnal::removalKilledBetweenTheCommits_data()
{
    QTest::addColumn<int>("sumber");
    QTest::addColumn<QString>("aksi");
    // "retail": the retail connection dies at its COMMIT, which the server
    // ran ("retail committed") or never got; "accounting": the accounting
    // connection dies at its COMMIT, "accounting twice" also at the removal
    // tried again on a new session.
    QTest::addColumn<QString>("korban");
    // The document unposted with its journal still in the accounting
    // database, as an earlier failed removal left it.
    QTest::addColumn<bool>("tertinggal");
    QTest::addColumn<QString>("pesan");   // the error the caller gets ("" none, "lost": the lost connection)
    QTest::addColumn<QString>("dokumen"); // the document's posting and journal flag afterwards, "-" gone
    QTest::addColumn<QString>("jurnal");  // the journals afterwards
    for (const char *aksi : {"unpost", "edit", "delete"}) {
        const bool hapus = qstrcmp(aksi, "delete") == 0;
        const bool ubah = qstrcmp(aksi, "edit") == 0;
        // Before: posted and journaled (unpost), or unposted and journaled.
        const QString sebelum = ubah || hapus ? QStringLiteral("0,1") : QStringLiteral("1,1");
        // After the action goes through, a deleted document is gone, an edited one is posted but
        // not journaled (1,0), and an unposted one reads 0,0.
        const QString selesai = hapus ? QStringLiteral("-") : ubah ? QStringLiteral("1,0") : QStringLiteral("0,0");
        // The COMMIT reached the server before the kill, so the caller sees no error and the
        // journal is gone.
        QTest::addRow("purchase return, %s, retail committed", aksi)
            << int(sjReturBeli) << aksi << "retail committed" << false << "" << selesai << "";
        // The retail COMMIT never ran, so the caller gets the lost connection, the document is as
        // before and its 40 journal stays.
        QTest::addRow("purchase return, %s, retail lost", aksi)
            << int(sjReturBeli) << aksi << "retail" << false << "lost" << sebelum << "doc 40";
        // One lost accounting session costs nothing the caller sees: the removal is tried again on
        // a new session.
        QTest::addRow("purchase return, %s, accounting lost", aksi)
            << int(sjReturBeli) << aksi << "accounting" << false << "" << selesai << "";
        // When the retry dies too, the document change stands and the journal stays. The caller
        // gets PesanJurnalYatim for a delete, PesanJurnalTertinggal otherwise, compared on its
        // first 20 characters.
        QTest::addRow("purchase return, %s, accounting lost twice", aksi)
            << int(sjReturBeli) << aksi << "accounting twice" << false
            << (hapus ? PesanJurnalYatim : PesanJurnalTertinggal).left(20) << selesai << "doc 40";
    }
    // The journal left behind goes with a change that landed (the document
    // gone, or holding its new lines) and stays with one that did not, which
    // the caller is told of.
    for (const char *aksi : {"edit", "delete"}) {
        const bool hapus = qstrcmp(aksi, "delete") == 0;
        const struct
        {
            int sumber;
            const char *nama, *jurnal;
        } dokumen[] = {{sjReturBeli, "purchase return", "doc 40"}, {sjPenjualan, "sale", "doc 1540"}};
        for (const auto &d : dokumen) {
            // A left-behind journal goes with a change that landed: the document is gone or posted
            // afresh, and no journal remains.
            QTest::addRow("%s, %s, journal left, retail committed", d.nama, aksi)
                << d.sumber << aksi << "retail committed" << true << "" << (hapus ? "-" : "1,0") << "";
            // When the change is lost the document stays 0,0 and the old journal stays with it.
            QTest::addRow("%s, %s, journal left, retail lost", d.nama, aksi)
                << d.sumber << aksi << "retail" << true << "lost" << "0,0" << d.jurnal;
        }
    }
    QTest::newRow("sale, unpost, retail committed")
        << int(sjPenjualan) << "unpost" << "retail committed" << false << "" << "0,0" << "";
    // Lost before the retail commit, the sale stays posted and journaled at 1,540.
    QTest::newRow("sale, unpost, retail lost") << int(sjPenjualan) << "unpost" << "retail" << false << "lost" << "1,1"
                                               << "doc 1540";
}

// The two commits of the removal parted by a lost connection: the journal
// goes exactly when the document's change went through, or the caller is
// told which journal stayed.
void TestJurnal::removalKilledBetweenTheCommits()
{
    QFETCH(int, sumber);
    QFETCH(QString, aksi);
    QFETCH(QString, korban);
    QFETCH(bool, tertinggal);
    QFETCH(QString, pesan);
    QFETCH(QString, dokumen);
    QFETCH(QString, jurnal);
    StockDocs docs(con());
    const Sumber s = sumberUji(NSumberJurnal(sumber), docs);
    QString n;
    journaledDocument(s, NSumberJurnal(sumber), aksi, n);
    if (QTest::currentTestFailed())
        return;
    // posting_ak drops to 0 while the journal stays, so the action meets a document that reads
    // unjournaled.
    if (tertinggal)
        exec(QStringLiteral("UPDATE %1 SET posting_ak=0 WHERE %2='%3'").arg(s.tabel, s.kolom, n));
    const bool retail = korban.startsWith(QLatin1String("retail"));
    TArConnection *victim = retail ? con() : ak();
    // "accounting twice" kills the session at its COMMIT and again at the COMMIT of the retry on a
    // new session.
    int kills = korban == QLatin1String("accounting twice") ? 2 : 1;
    victim->setBeforeStatement([&](const QString &sql) {
        // Only statements ending in COMMIT are hit, and only as many times as kills allows.
        if (kills == 0 || !TArConnection::endsWithCommit(sql))
            return;
        --kills;
        // A plain query on the victim's handle reads the id of the very session about to commit.
        QSqlQuery self(victim->database());
        QVERIFY(self.exec(QStringLiteral("SELECT CONNECTION_ID()")) && self.next());
        const QString id = self.value(0).toString();
        // For "retail committed" the hook runs the COMMIT itself first, so the server has
        // committed before the kill; the code's own COMMIT then meets the ended session.
        if (korban == QLatin1String("retail committed")) {
            QSqlQuery commit(victim->database());
            QVERIFY(commit.exec(sql));
        }
        // Ended through the retail scratch handle from outside, as a dropped network would.
        m_db.exec(QStringLiteral("KILL CONNECTION ") + id);
    });
    QString got;
    RecordingPrompter prompter;
    try {
        lakukan(s, aksi, n);
    } catch (const EDatabaseError &e) {
        // A lost connection is recorded as "lost"; ShowDBError puts the window's warning into the
        // prompter for the check below.
        got = e.isLostConnection() ? QStringLiteral("lost") : e.message();
        // What the window shows: the change may not be saved.
        ShowDBError(nullptr, e);
    } catch (const EArError &e) {
        // Compared on the first 20 characters, as the data rows give them.
        got = e.message().left(20);
    }
    victim->setBeforeStatement({});
    if (!con()->isConnected())
        QVERIFY(con()->reconnect());
    connectAkuntansi();
    QCOMPARE(got, pesan);
    if (got == QLatin1String("lost"))
        QVERIFY2(prompter.lastText().contains(QStringLiteral("Data mungkin belum tersimpan")), qPrintable(prompter.lastText()));
    const QString where = QStringLiteral(" FROM %1 WHERE %2='%3'").arg(s.tabel, s.kolom, n);
    // An empty result means the document is gone, read as "-".
    const QString baca = value(QStringLiteral("SELECT CONCAT_WS(',',posting,posting_ak)") + where);
    QCOMPARE(baca.isEmpty() ? QStringLiteral("-") : baca, dokumen);
    QCOMPARE(journals(n).join(u','), jurnal);
    VERIFY_STOCK_INVARIANTS(m_db.db());
}

void TestJurnal::tradeInJournalGoesWithItsSale_data()
{
    QTest::addColumn<QString>("aksi");
    for (const char *aksi : {"unpost", "post", "edit", "delete"})
        QTest::newRow(aksi) << aksi;
}

// A sale with a trade-in line and its trade-in purchase, both journaled
// (before a posting, change or delete as an earlier version left them:
// unposted in the sales list, then journaled): whatever the sales list or
// entry does to the sale takes both journals.
void TestJurnal::tradeInJournalGoesWithItsSale()
{
    QFETCH(QString, aksi);
    StockDocs docs(con());
    docs.seed();
    docs.addItem(QStringLiteral("A"), QStringLiteral("10"));
    docs.addItem(QStringLiteral("T"), QStringLiteral("5"));
    docs.purchase(kTgl, 1, {{"A", "20", "10"}});
    TPenjualanBarang d = jual(1, QStringLiteral("14"), QStringLiteral("100"));
    // Two trade-in T at 50 added to the sale of 14 A at 100.
    TBarisJual tt = barisJual(QStringLiteral("2"), QStringLiteral("50"));
    tt.kodebarang = tt.kode = QStringLiteral("T");
    // Status TT makes the line a trade-in; saving the sale then creates a purchase whose number
    // comes back in nofakturBeli.
    tt.status = QStringLiteral("TT");
    d.baris.append(tt);
    const THasilSimpanJual h = SimpanJual(d, {}, con());
    QVERIFY(!h.nofakturBeli.isEmpty());
    const QString n = h.nonota;
    const auto jurnalkan = [&] {
        QCOMPARE(PostingDokumen(sjPenjualan, n, con(), ak()), hpDiposting);
        QCOMPARE(PostingDokumen(sjPembelian, h.nofakturBeli, con(), ak()), hpDiposting);
        // The sale journals 1,400 + its cost 140 = 1,540, and the trade-in purchase 2 × 50 = 100.
        QCOMPARE(journals(n), (QStringList{QStringLiteral("doc 1540"), QStringLiteral("other 100")}));
    };
    jurnalkan();
    // Before post, edit or delete, both documents are brought to the state journaledDocument
    // leaves: unposted, yet journaled.
    if (aksi != QLatin1String("unpost")) {
        UnpostJual(n, con());
        QCOMPARE(journals(n), QStringList{});
        // Two arguments fill %1 and %2 and leave both %3 for the later arg(1) and arg(0), setting
        // the sale and its purchase together.
        const QString posting = QStringLiteral("UPDATE jual j JOIN beli b ON b.nofaktur='%1' SET j.posting=%3, "
                                               "b.posting=%3 WHERE j.nonota='%2'").arg(h.nofakturBeli, n);
        exec(posting.arg(1));
        jurnalkan();
        exec(posting.arg(0));
    }
    if (aksi == QLatin1String("unpost")) {
        UnpostJual(n, con());
    } else if (aksi == QLatin1String("post")) {
        PostJual(n, con());
    } else if (aksi == QLatin1String("edit")) {
        TPenjualanBarang e = MuatJual(n, con());
        e.baris.first().qty = 10;
        SimpanJual(e, {}, con());
    } else {
        HapusJual(n, con());
    }
    QCOMPARE(journals(n), QStringList{});
    // The trade-in purchase loses its journal flag along with its journal.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM beli WHERE posting_ak<>0")), QStringLiteral("0"));
    VERIFY_STOCK_INVARIANTS(m_db.db());
}

QTEST_GUILESS_MAIN(TestJurnal)
#include "tst_jurnal.moc"
