/*
 * Exercises settlement documents, payments of payables and receipts of receivables, against a
 * scratch retail database and a scratch accounting database. init runs before every test and
 * rebuilds the same seed: account settings, one supplier and one customer, numbering prefixes, a
 * bank, six purchases and six sales, and an earlier posted document OLD that partly or fully
 * settles three of them. Most tests run once per kind through a data column and take table and
 * column names from nama(). Each test builds a document with FakturTerbuka and dokumen(), then
 * drives SimpanPelunasan, MuatPelunasan, TogglePostingPelunasan and HapusPelunasan. Results are
 * checked with raw SQL and with flags(), which reads each invoice's flag and open amount.
 */
#include "ArConnection.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "ArTransaction.h"
#include "DatabaseAkuntansi.h"
#include "Jurnal.h"
#include "Pelunasan.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "StockDocs.h"
#include "TypeUnit.h"

#include <QTest>

// Registers NPelunasan with Qt's meta-type system so it can be a QTest data column and be read
// back with QFETCH.
Q_DECLARE_METATYPE(NPelunasan)

namespace {

// One account code per setting role; init writes role r with kAkunPeran[r-1] for r from 1 to
// JumlahSettingAkun, so the array must hold at least that many entries.
const char *const kAkunPeran[] = {"1-1000", "1-1300", "3-1000", "1-1200", "4-1000", "5-1000",
                                  "2-1000", "4-1100", "5-1100", "5-1200", "4-1200", "5-1300"};

// Names that differ between the two kinds, so each test writes its SQL once for both: dok is the
// document table, kunci its number column, faktur the invoice table, fakturKunci the invoice
// number column that settlement rows refer to, and flag the invoice column that flags() reads.
struct TNama
{
    QString dok, kunci, faktur, fakturKunci, flag;
};

// Hutang maps to pembayaran against beli by nofaktur; any other value, Piutang in these tests,
// maps to penerimaan against jual by nonota.
TNama nama(NPelunasan j)
{
    if (j == NPelunasan::Hutang)
        return {"pembayaran", "idpembayaran", "beli", "nofaktur", "pembayaran"};
    return {"penerimaan", "idpenerimaan", "jual", "nonota", "penerimaan"};
}

// A document paying the given invoices in full, in cash.
TPelunasan dokumen(NPelunasan j, const QList<TBarisPenyelesaian> &baris)
{
    TPelunasan d;
    d.jenis = j;
    d.tanggal = QDate(2026, 4, 10);
    d.idpihak = 1;
    // The padding tests trimming: settlesTwoInvoicesInFull reads the stored reference back as
    // "REF-1".
    d.noreferensi = QStringLiteral("  REF-1 ");
    d.penyelesaian = baris;
    // Each row is normalised before the payment is summed, so a ticked row with nothing typed pays
    // its total and an unticked one pays 0, as rowRulesAndRefusals checks.
    for (TBarisPenyelesaian &b : d.penyelesaian)
        PostBarisPenyelesaian(b);
    // A single payment line dated with the document and left at its default method, which is
    // stored as Cash; its amount equals the settled total, so both sides balance.
    TBarisTerbayar t;
    t.tgldokumen = d.tanggal;
    d.terbayar.append(t);
    d.terbayar[0].jumlah = TotalPenyelesaian(d);
    return d;
}

} // namespace

// Payments of payables and receipts of receivables: the open-invoice rule,
// full settlement and the flags, the refusals, edit and delete, the posting
// toggle against the accounting database and two workstations at once.
class TestPelunasan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void settlesTwoInvoicesInFull_data();
    void settlesTwoInvoicesInFull();
    void rowRulesAndRefusals_data();
    void rowRulesAndRefusals();
    void partOfAnInvoiceLeavesTheRestOpen_data();
    void partOfAnInvoiceLeavesTheRestOpen();
    void partSavedAgainReadsTheOpenAmountNow_data();
    void partSavedAgainReadsTheOpenAmountNow();
    void editAndDeleteFollowTheFlags_data();
    void editAndDeleteFollowTheFlags();
    void toggleKeepsJournalAndFlagsTogether();
    void twoWorkstationsSettleOnce_data();
    void twoWorkstationsSettleOnce();

private:
    // m_arDB holds two connections: FDBCon to the retail database and FAkCon to the accounting
    // database.
    TArConnection *con() const { return m_arDB->FDBCon; }
    TArConnection *ak() const { return m_arDB->FAkCon; }
    QString value(const QString &sql) const { return SqlValue(m_db.db(), sql); }
    // Reads through m_db's own handle, not con(); when the query returns no rows, value(0) falls
    // back to an empty string.
    QString row(const QString &sql) const { return SqlRows(m_db.db(), sql).value(0); }
    void exec(const QString &sql) const { m_db.exec(sql); }
    // Per invoice "faktur:flag:open amount", sorted by number.
    QString flags(NPelunasan j) const;

    // Retail scratch database; m_akun next to it is the accounting database, created under its own
    // name.
    ScratchDatabase m_db;
    ScratchDatabase m_akun{QStringLiteral("kt_test_finance_pelunasan_ak")};
    std::unique_ptr<TArDB> m_arDB;
};

void TestPelunasan::initTestCase()
{
    SCRATCH_OPEN(m_db);
    // Opening fills m_arDB; a non-empty result is the error text and fails the run.
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    SCRATCH_OPEN(m_akun);
    BuatDatabaseAkuntansi(m_akun.db(), true);
    // Foreign key checks are switched off for m_db's session, so init can delete and insert seed
    // rows in any order.
    exec(QStringLiteral("SET SESSION FOREIGN_KEY_CHECKS=0"));
    // Sets a user on the global CurrentUser before any document is saved.
    CurrentUser.iduser = 3;
}

void TestPelunasan::init()
{
    // With no m_arDB, initTestCase has already failed, so there is nothing to reset.
    if (!m_arDB)
        return;
    // Reconnects the accounting connection to the scratch accounting database by name whenever it
    // is down.
    if (!ak()->isConnected())
        QVERIFY(m_arDB->ConnectTo(ScratchDatabase::host(), ScratchDatabase::port(), ScratchDatabase::user(),
                                  ScratchDatabase::password(), m_akun.name(), ak()));
    // Every test starts from the same state: documents of both kinds, invoices, settings and banks
    // are wiped here and rebuilt below, and the accounting journal is emptied.
    for (const char *t : {"pembayaran_penyelesaian", "pembayaran_terbayar", "pembayaran", "penerimaan_penyelesaian",
                          "penerimaan_terbayar", "penerimaan", "beli", "jual", "settingakun", "bank"})
        exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    m_akun.exec(QStringLiteral("DELETE FROM ak_jurnal"));
    QStringList rows;
    for (int role = 1; role <= JumlahSettingAkun; ++role)
        rows.append(QStringLiteral("(%1,'%2','%3')").arg(role).arg(NamaSettingAkun(role),
                                                                   QLatin1String(kAkunPeran[role - 1])));
    exec(QStringLiteral("INSERT INTO settingakun (idsetting,nama,kodeakun) VALUES ") + rows.join(u','));
    exec(QStringLiteral("REPLACE INTO supplier (idsupplier,nama) VALUES (1,'Pihak Satu')"));
    exec(QStringLiteral("REPLACE INTO pelanggan (idpelanggan,nama,noktp) VALUES (1,'Pihak Satu','KTP-1')"));
    // Counters start at 0 with prefixes PH and PP; settlesTwoInvoicesInFull expects each new
    // number to contain its kind's prefix.
    exec(QStringLiteral("REPLACE INTO tempnomor (idnomor,tabel,noakhir,prefix) VALUES "
                        "(9,'PembayaranHutang',0,'PH'),(10,'PenerimaanPiutang',0,'PP')"));
    // Bank 1 is the one the transfer line in settlesTwoInvoicesInFull names and loads back as
    // "Bank Jaya".
    exec(QStringLiteral("INSERT INTO bank (idbank,namabank,kodeakun) VALUES (1,'Bank Jaya','1-1100')"));
    // Party 1: F1 credit 1000 (a purchase has 100 freight on top), F2 credit
    // 500 of which 200 settled by an earlier document, F3 cash, F5 credit
    // settled in full, F6 over-settled (-50). Party 2: F4 credit.
    exec(QStringLiteral(
        "INSERT INTO beli (nofaktur,nonota,tanggal,jatuhtempo,idsupplier,idtermin,subtotal,disknominal,disknilai,"
        "diskabcnominal,pajaknominal,biayaangkut,posting) VALUES "
        "('F1','N1','2026-04-01','2026-04-20',1,2,1100,100,0,0,0,100,1),"
        "('F2','N2','2026-04-01','2026-04-15',1,2,500,0,0,0,0,0,1),"
        "('F3','N3','2026-04-01','2026-04-01',1,1,700,0,0,0,0,0,1),"
        "('F4','N4','2026-04-01','2026-04-01',2,2,900,0,0,0,0,0,1),"
        "('F5','N5','2026-04-01','2026-04-02',1,2,300,0,0,0,0,0,1),"
        "('F6','N6','2026-04-01','2026-04-25',1,2,100,0,0,0,0,0,1)"));
    // Same invoices on the sale side, but F1 has 150 discount and 50 tax instead of 100 discount
    // and freight. The expected open amounts fit this: 1100-150+50 = 1000 here against
    // 1100-100+100 = 1100 for the purchase.
    exec(QStringLiteral(
        "INSERT INTO jual (nonota,nofaktur,tanggal,jatuhtempo,idpelanggan,idtermin,subtotal,disknominal,disknilai,"
        "diskabcnominal,pajaknominal,posting) VALUES "
        "('F1','N1','2026-04-01','2026-04-20',1,2,1100,150,0,0,50,1),"
        "('F2','N2','2026-04-01','2026-04-15',1,2,500,0,0,0,0,1),"
        "('F3','N3','2026-04-01','2026-04-01',1,1,700,0,0,0,0,1),"
        "('F4','N4','2026-04-01','2026-04-01',2,2,900,0,0,0,0,1),"
        "('F5','N5','2026-04-01','2026-04-02',1,2,300,0,0,0,0,1),"
        "('F6','N6','2026-04-01','2026-04-25',1,2,100,0,0,0,0,1)"));
    // The earlier document OLD, posted and dated 2 April, is made for party 1 in each kind.
    for (const NPelunasan j : {NPelunasan::Hutang, NPelunasan::Piutang}) {
        const TNama n = nama(j);
        // The party column differs by kind, so after arg fills in table and key, the template's
        // idpihak is swapped for idsupplier or idpelanggan.
        exec(QStringLiteral("INSERT INTO %1 (%2,tanggal,idpihak,posting) VALUES ('OLD','2026-04-02',1,1)")
                 .arg(n.dok, n.kunci)
                 .replace(QLatin1String("idpihak"),
                          j == NPelunasan::Hutang ? QLatin1String("idsupplier") : QLatin1String("idpelanggan")));
        // OLD pays 200 of F2's 500, leaving 300; all 300 of F5, leaving 0; and 150 against F6's
        // 100, leaving -50. Its sum, 650, is what the document list shows for it.
        exec(QStringLiteral("INSERT INTO %1_penyelesaian (%2,nourut,%3,saldo,bayar,sisa) VALUES "
                            "('OLD',1,'F2',200,200,300),('OLD',2,'F5',300,300,0),('OLD',3,'F6',150,150,0)")
                 .arg(n.dok, n.kunci, n.fakturKunci));
        // Marks the three invoices OLD settles, which is why F5 and F6 start flagged and F2 keeps
        // its flag while OLD exists.
        exec(QStringLiteral("UPDATE %1 SET %2=1 WHERE %3 IN ('F2','F5','F6')").arg(n.faktur, n.flag, n.fakturKunci));
    }
}

QString TestPelunasan::flags(NPelunasan j) const
{
    const TNama n = nama(j);
    // SqlSisaFaktur gives the open-amount expression over alias f, and the cast prints it without
    // decimals. Cash invoices (idtermin 1, F3) are left out, so the string always lists F1, F2,
    // F4, F5 and F6.
    return SqlRows(m_db.db(),
                   QStringLiteral("SELECT CONCAT(f.%1,':',f.%2,':',CAST(%3 AS DECIMAL(19,0))) FROM %4 f "
                                  "WHERE f.idtermin<>1 ORDER BY f.%1")
                       .arg(n.fakturKunci, n.flag, SqlSisaFaktur(j, QStringLiteral("f")).text(), n.faktur))
        .join(u' ');
}

void TestPelunasan::settlesTwoInvoicesInFull_data()
{
    QTest::addColumn<NPelunasan>("jenis");
    QTest::addColumn<QString>("terbuka");
    QTest::addColumn<QString>("sesudah");
    // A purchase owes its freight, a sale has none.
    QTest::newRow("payment") << NPelunasan::Hutang << "F2:300 F1:1100 F6:-50"
                             << "F1:1:0 F2:1:0 F4:0:900 F5:1:0 F6:1:-50";
    QTest::newRow("receipt") << NPelunasan::Piutang << "F2:300 F1:1000 F6:-50"
                             << "F1:1:0 F2:1:0 F4:0:900 F5:1:0 F6:1:-50";
}

void TestPelunasan::settlesTwoInvoicesInFull()
{
    QFETCH(NPelunasan, jenis);
    QFETCH(QString, terbuka);
    QFETCH(QString, sesudah);
    const TNama n = nama(jenis);
    // Every open row comes ticked with bayar equal to its total, so a document built from the list
    // pays each invoice in full.
    QList<TBarisPenyelesaian> open = FakturTerbuka(jenis, 1, con());
    QStringList seen;
    for (const TBarisPenyelesaian &b : open) {
        seen.append(b.faktur + u':' + b.total.toString(0));
        QVERIFY(b.pilih);
        QCOMPARE(b.bayar, b.total);
    }
    QCOMPARE(seen.join(u' '), terbuka);
    // The over-settled one stays out of this payment.
    open.removeLast();
    TPelunasan d = dokumen(jenis, open);
    // The cash line is copied into a second line that becomes a 100 transfer through bank 1, and
    // the cash line is lowered by 100, so the payment total still equals the settled total.
    d.terbayar.append(d.terbayar[0]);
    d.terbayar[1].metodebayar = QStringLiteral("Transfer");
    d.terbayar[1].nomordokumen = QStringLiteral("TRF-9");
    d.terbayar[1].idbank = 1;
    d.terbayar[1].jumlah = TDecimal(100);
    d.terbayar[0].jumlah = d.terbayar[0].jumlah - TDecimal(100);
    const QString nomor = SimpanPelunasan(d, con());
    QVERIFY2(nomor.contains(jenis == NPelunasan::Hutang ? u"PH" : u"PP"), qPrintable(nomor));
    QCOMPARE(row(QStringLiteral("SELECT CONCAT_WS('|',tanggal,noreferensi,posting) FROM %1 WHERE %2='%3'")
                       .arg(n.dok, n.kunci, nomor)),
             QStringLiteral("2026-04-10|REF-1|1"));
    // F1's total as text: 1100 for a payment, 1000 for a receipt. Both stored rows are Invoice
    // rows with saldo equal to bayar and sisa 0.
    const QString total = open.last().total.toString(0);
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT CONCAT_WS('|',nourut,tipetransaksi,%3,CAST(saldo AS SIGNED),CAST(bayar AS SIGNED),CAST(sisa AS SIGNED)) "
                                               "FROM %1_penyelesaian WHERE %2='%4' ORDER BY nourut")
                                    .arg(n.dok, n.kunci, n.fakturKunci, nomor)),
             QStringList({"1|Invoice|F2|300|300|0", QStringLiteral("2|Invoice|F1|%1|%1|0").arg(total)}));
    // The cash line holds 300 + F1 - 100, for example 300 + 1100 - 100 = 1300 for a payment. It
    // has an empty document number and no bank, which COALESCE shows as "-".
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT CONCAT_WS('|',nourut,CAST(saldo AS SIGNED),metodebayar,nomordokumen,"
                                               "tgldokumen,COALESCE(idbank,'-')) FROM %1_terbayar WHERE %2='%3' "
                                               "ORDER BY nourut")
                                    .arg(n.dok, n.kunci, nomor)),
             QStringList({QStringLiteral("1|%1|Cash||2026-04-10|-").arg(300 + total.toInt() - 100),
                          "2|100|Transfer|TRF-9|2026-04-10|1"}));
    // F1 and F2 now carry flag 1 with 0 open; F4, F5 and F6 are unchanged.
    QCOMPARE(flags(jenis), sesudah);
    QCOMPARE(FakturTerbuka(jenis, 1, con()).size(), 1); // F6 only
    // The stored document loads back as it was entered.
    const TPelunasan m = MuatPelunasan(jenis, nomor, con());
    QCOMPARE(m.penyelesaian.size(), 2);
    QCOMPARE(m.penyelesaian[1].total.toString(0), total);
    QCOMPARE(m.terbayar[1].namabank, QStringLiteral("Bank Jaya"));
    QCOMPARE(TotalTerbayar(m), TotalPenyelesaian(m));
    // The list: the earlier document and this one, each once with its sum;
    // a range before them lists nothing.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT CONCAT_WS('|',%1,nama,COALESCE(memo1,''),CAST(total AS SIGNED)) FROM (%2) x "
                                               "ORDER BY 1")
                                    .arg(n.kunci, SqlDaftarPelunasan(jenis, QDate(2026, 4, 1), QDate(2026, 4, 30)).text())),
             QStringList({QStringLiteral("OLD|Pihak Satu||650"),
                          QStringLiteral("%1|Pihak Satu||%2").arg(nomor).arg(300 + total.toInt())}));
    // A March range holds neither document.
    QCOMPARE(SqlRows(m_db.db(), SqlDaftarPelunasan(jenis, QDate(2026, 3, 1), QDate(2026, 3, 31)).text()).size(), 0);
    // SqlDetailPelunasan gives each settlement row with its invoice's date, in nourut order: F2
    // first, then F1.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT CONCAT_WS('|',x.%1,DATE(x.tanggal)) FROM (%2) x WHERE x.%3='%4' "
                                               "ORDER BY x.nourut")
                                    .arg(n.fakturKunci, SqlDetailPelunasan(jenis).text(), n.kunci, nomor)),
             QStringList({"F2|2026-04-01", "F1|2026-04-01"}));
}

void TestPelunasan::partOfAnInvoiceLeavesTheRestOpen_data()
{
    QTest::addColumn<NPelunasan>("jenis");
    QTest::newRow("payment") << NPelunasan::Hutang;
    QTest::newRow("receipt") << NPelunasan::Piutang;
}

// F2 has 300 open after an earlier 200: 120 of it now leaves 180 open and
// offered again; the rest settles it; deleting the part reopens its 120.
void TestPelunasan::partOfAnInvoiceLeavesTheRestOpen()
{
    QFETCH(NPelunasan, jenis);
    const TNama n = nama(jenis);
    // F2 is first for party 1 because it falls due earliest.
    TBarisPenyelesaian f2 = FakturTerbuka(jenis, 1, con()).first();
    QCOMPARE(f2.faktur, QStringLiteral("F2"));
    // Pays 120 of the 300 open. The stored row keeps saldo as the amount paid and sisa as what is
    // left: 300 - 120 = 180.
    f2.bayar = TDecimal(120);
    const QString bagian = SimpanPelunasan(dokumen(jenis, {f2}), con());
    QCOMPARE(row(QStringLiteral("SELECT CONCAT_WS('|',CAST(saldo AS SIGNED),CAST(sisa AS SIGNED)) FROM %1_penyelesaian "
                                "WHERE %2='%3'")
                     .arg(n.dok, n.kunci, bagian)),
             QStringLiteral("120|180"));
    // A part payment already sets F2's flag to 1, with 180 still open.
    QVERIFY(flags(jenis).contains(QLatin1String("F2:1:180")));
    // Offered again, F2 comes back at 180 and is pre-filled to pay all of it.
    TBarisPenyelesaian sisa = FakturTerbuka(jenis, 1, con()).first();
    QCOMPARE(sisa.total, TDecimal(180));
    QCOMPARE(sisa.bayar, TDecimal(180));
    SimpanPelunasan(dokumen(jenis, {sisa}), con());
    QVERIFY(flags(jenis).contains(QLatin1String("F2:1:0")));
    // With nothing open, F2 drops from the list and F1 comes first.
    QCOMPARE(FakturTerbuka(jenis, 1, con()).first().faktur, QStringLiteral("F1"));
    // Saving leaves a document posted, and a posted one cannot be deleted, so the part is toggled
    // off first. Afterwards F2 keeps flag 1 because OLD and the second document still settle it,
    // and its open amount rises by the deleted 120.
    TogglePostingPelunasan(jenis, bagian, con());
    HapusPelunasan(jenis, bagian, con());
    QVERIFY(flags(jenis).contains(QLatin1String("F2:1:120")));
}

void TestPelunasan::partSavedAgainReadsTheOpenAmountNow_data()
{
    QTest::addColumn<NPelunasan>("jenis");
    QTest::addColumn<QString>("lain");     // what another document does: "", "sebelum" (before A is
                                           // opened again), "sesudah" (after A was opened)
    QTest::addColumn<QString>("dimuat");   // A's row as loaded: total|bayar|sisa
    QTest::addColumn<QString>("ditolak");  // the save's refusal, empty: saved
    QTest::addColumn<QString>("tersimpan"); // A's stored row afterwards: saldo|sisa, then F2's open amount
    // F2 has 300 open; A pays 120 of it, B the remaining 180.
    for (const NPelunasan j : {NPelunasan::Hutang, NPelunasan::Piutang}) {
        const char *n = j == NPelunasan::Hutang ? "payment" : "receipt";
        // Without B, A loads F2 at 300, its open amount without A, paying 120 and leaving 180.
        // Saving again stores the same 120|180.
        QTest::addRow("%s, nothing else settled F2", n) << j << "" << "300|120|180" << "" << "120|180 F2:180";
        // With B first, F2 has 120 open without A, so A loads as 120|120|0 and saves; F2 ends at
        // 0.
        QTest::addRow("%s, B settled the rest", n) << j << "sebelum" << "120|120|0" << "" << "120|0 F2:0";
        // With B after A was loaded, A still carries a total of 300, now stale. The save is
        // refused, A stays unposted, and its stored row keeps 120|180 while F2 is at 0.
        QTest::addRow("%s, B settled the rest after A was opened", n)
            << j << "sesudah" << "300|120|180" << "Faktur F2 sudah dilunasi atau sisanya berubah di komputer lain"
            << "120|180 F2:0";
    }
}

// A part payment unposted and saved again unchanged: its row reads what F2
// has open now without it, so it saves after a later payment settled the
// rest; a payment made after it was opened is still refused.
void TestPelunasan::partSavedAgainReadsTheOpenAmountNow()
{
    QFETCH(NPelunasan, jenis);
    QFETCH(QString, lain);
    QFETCH(QString, dimuat);
    QFETCH(QString, ditolak);
    QFETCH(QString, tersimpan);
    const TNama n = nama(jenis);
    TBarisPenyelesaian f2 = FakturTerbuka(jenis, 1, con()).first();
    QCOMPARE(f2.total, TDecimal(300));
    f2.bayar = TDecimal(120);
    const QString a = SimpanPelunasan(dokumen(jenis, {f2}), con());
    // B pays whatever F2 still has. Seeing 180 shows that A's 120 counts against F2 even while A
    // is unposted.
    const auto bayarSisanya = [&] {
        const TBarisPenyelesaian rest = FakturTerbuka(jenis, 1, con()).first();
        QCOMPARE(rest.faktur + u':' + rest.total.toString(0), QStringLiteral("F2:180"));
        SimpanPelunasan(dokumen(jenis, {rest}), con());
    };
    if (lain == u"sebelum")
        bayarSisanya();
    // Toggling a posted document returns its new posting state, 0 here, which is needed before the
    // save below.
    QCOMPARE(TogglePostingPelunasan(jenis, a, con()), 0);
    const TPelunasan d = MuatPelunasan(jenis, a, con());
    QCOMPARE(d.penyelesaian.size(), 1);
    const TBarisPenyelesaian &r = d.penyelesaian.first();
    QCOMPARE(QStringList({r.total.toString(0), r.bayar.toString(0), r.sisa.toString(0)}).join(u'|'), dimuat);
    // Choosing the party again offers F2 at what is open without A.
    const QList<TBarisPenyelesaian> lagi = FakturTerbuka(jenis, 1, con(), a);
    QCOMPARE(lagi.first().faktur + u':' + lagi.first().total.toString(0),
             QStringLiteral("F2:") + dimuat.section(u'|', 0, 0));
    if (lain == u"sesudah")
        bayarSisanya();
    try {
        // A document saved again keeps its number.
        QCOMPARE(SimpanPelunasan(d, con()), a);
        QVERIFY2(ditolak.isEmpty(), "saved");
    } catch (const EPelunasanDitolak &e) {
        QVERIFY2(!ditolak.isEmpty() && e.message().startsWith(ditolak), qPrintable(e.message()));
        // Opened again it reads the amount as it stands, and saves.
        QCOMPARE(MuatPelunasan(jenis, a, con()).penyelesaian.first().total, TDecimal(120));
        QCOMPARE(value(QStringLiteral("SELECT posting FROM %1 WHERE %2='%3'").arg(n.dok, n.kunci, a)),
                 QStringLiteral("0"));
    }
    const QString stored = row(QStringLiteral("SELECT CONCAT_WS('|',CAST(saldo AS SIGNED),CAST(sisa AS SIGNED)) "
                                             "FROM %1_penyelesaian WHERE %2='%3'")
                                  .arg(n.dok, n.kunci, a));
    // flags() lists F1 first, so section 1 is F2. Its number and open amount are compared against
    // the data, and its flag is checked separately to be 1 in every case.
    const QString f2Sekarang = flags(jenis).section(u' ', 1, 1);
    QCOMPARE(stored + u' ' + f2Sekarang.section(u':', 0, 0) + u':' + f2Sekarang.section(u':', 2, 2), tersimpan);
    QCOMPARE(f2Sekarang.section(u':', 1, 1), QStringLiteral("1"));
}

void TestPelunasan::rowRulesAndRefusals_data()
{
    QTest::addColumn<NPelunasan>("jenis");
    QTest::newRow("payment") << NPelunasan::Hutang;
    QTest::newRow("receipt") << NPelunasan::Piutang;
}

void TestPelunasan::rowRulesAndRefusals()
{
    QFETCH(NPelunasan, jenis);
    // A ticked row pays what was put in it up to its total (nothing or too
    // much: the total), an unticked one 0.
    const struct
    {
        int typed;
        bool pilih;
        int bayar;
    } baris[] = {{400, true, 400}, {1000, true, 1000}, {0, true, 1000}, {1500, true, 1000}, {400, false, 0}};
    for (const auto &k : baris) {
        // Sets the invoice, a total of 1000, the typed amount and the tick; the braces left empty
        // stay at their defaults.
        TBarisPenyelesaian b{QStringLiteral("F1"), {}, TDecimal(1000), TDecimal(k.typed), {}, k.pilih};
        PostBarisPenyelesaian(b);
        QCOMPARE(b.bayar, TDecimal(k.bayar));
        QCOMPARE(b.sisa, TDecimal(1000 - k.bayar));
    }

    const QList<TBarisPenyelesaian> open = FakturTerbuka(jenis, 1, con());
    TPelunasan tanpaPihak = dokumen(jenis, open);
    // A document with the party cleared.
    tanpaPihak.idpihak = QVariant();
    TPelunasan tidakSama = dokumen(jenis, open);
    // The cash line still carries the full total, so the two sides no longer match.
    tidakSama.penyelesaian[0].pilih = false; // unticking lowers what is paid
    // An invoice of another party, or a stale open amount.
    TPelunasan lain = dokumen(jenis, {{QStringLiteral("F4"), {}, TDecimal(900), {}, {}, true}});
    TPelunasan basi = dokumen(jenis, {{QStringLiteral("F2"), {}, TDecimal(500), {}, {}, true}});
    // Cash above the total balanced by a transfer below 0.
    TPelunasan minus = dokumen(jenis, open);
    minus.terbayar.append(minus.terbayar[0]);
    // Cash at total + 500 and a transfer of -500 still balance, so only the sign rule can refuse
    // this case.
    minus.terbayar[0].jumlah += TDecimal(500);
    minus.terbayar[1].metodebayar = QStringLiteral("Transfer");
    minus.terbayar[1].jumlah = TDecimal(-500);
    const QList<std::pair<TPelunasan, QString>> kasus = {
        {tanpaPihak, jenis == NPelunasan::Hutang ? "Supplier harus diisi" : "Pelanggan harus diisi"},
        {tidakSama, PesanTidakSama(jenis)},
        {lain, "Faktur F4 tidak ditemukan"},
        {basi, "Faktur F2 sudah dilunasi"},
        {minus, "Jumlah bayar tidak boleh minus"},
    };
    // Snapshot taken so the check below can prove no refused save touched an invoice.
    const QString sebelum = flags(jenis);
    // Every case must throw, and only the start of its message is compared.
    for (const auto &[d, pesan] : kasus) {
        try {
            SimpanPelunasan(d, con());
            QFAIL(qPrintable(QStringLiteral("saved: ") + pesan));
        } catch (const EArError &e) {
            QVERIFY2(e.message().startsWith(pesan), qPrintable(e.message()));
        }
    }
    const TNama n = nama(jenis);
    // Only OLD remains, so no refused save left a header behind.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(n.dok)), QStringLiteral("1"));
    QCOMPARE(flags(jenis), sebelum);
    // A party without open invoices: a header and one cash line of 0.
    TPelunasan kosong = dokumen(jenis, {});
    // Party 3 has no invoices, and dokumen with no rows makes a single cash line of 0.
    kosong.idpihak = 3;
    const QString nomor = SimpanPelunasan(kosong, con());
    // Settlement row count, then method and amount of each payment line: "0/Cash0" means no rows
    // and one Cash line of 0.
    QCOMPARE(value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM %1_penyelesaian WHERE %2='%3'),'/',"
                                  "(SELECT GROUP_CONCAT(CONCAT(metodebayar,CAST(saldo AS SIGNED))) FROM %1_terbayar WHERE %2='%3'))")
                     .arg(n.dok, n.kunci, nomor)),
             QStringLiteral("0/Cash0"));
}

void TestPelunasan::editAndDeleteFollowTheFlags_data()
{
    // Same two rows, payment and receipt.
    rowRulesAndRefusals_data();
}

void TestPelunasan::editAndDeleteFollowTheFlags()
{
    QFETCH(NPelunasan, jenis);
    const TNama n = nama(jenis);
    QList<TBarisPenyelesaian> open = FakturTerbuka(jenis, 1, con());
    // Drops F6, leaving F2 and F1.
    open.removeLast();
    const QString nomor = SimpanPelunasan(dokumen(jenis, open), con());
    // A posted document is neither changed nor deleted.
    TPelunasan d = MuatPelunasan(jenis, nomor, con());
    // Both saving the loaded document unchanged and deleting it must throw EPelunasanDitolak with
    // exactly PesanPelunasan::Diposting while it is posted.
    for (const auto &aksi : {std::function<void()>([&] { SimpanPelunasan(d, con()); }),
                             std::function<void()>([&] { HapusPelunasan(jenis, nomor, con()); })}) {
        try {
            aksi();
            QFAIL("posted document changed");
        } catch (const EPelunasanDitolak &e) {
            QCOMPARE(e.message(), PesanPelunasan::Diposting);
        }
    }
    QCOMPARE(TogglePostingPelunasan(jenis, nomor, con()), 0);
    // Unticking F1: no other document settles it, its flag goes back to 0.
    d.penyelesaian[1].pilih = false;
    d.terbayar[0].jumlah = TDecimal(300);
    QCOMPARE(SimpanPelunasan(d, con()), nomor);
    // F1 drops back to flag 0 with its full amount open (1100 for a payment, 1000 for a receipt),
    // while F2 stays at 1 with 0 open.
    QCOMPARE(flags(jenis).section(u' ', 0, 1), QStringLiteral("F1:0:%1 F2:1:0")
                                                   .arg(jenis == NPelunasan::Hutang ? 1100 : 1000));
    // F2 is settled by OLD and by this one: deleting one keeps its flag.
    TogglePostingPelunasan(jenis, nomor, con());
    HapusPelunasan(jenis, nomor, con());
    // Three counts joined: "000" means the header, the settlement rows and the payment lines are
    // all gone.
    QCOMPARE(value(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM %1 WHERE %2='%3'),"
                                  "(SELECT COUNT(*) FROM %1_penyelesaian WHERE %2='%3'),"
                                  "(SELECT COUNT(*) FROM %1_terbayar WHERE %2='%3'))")
                     .arg(n.dok, n.kunci, nomor)),
             QStringLiteral("000"));
    // F2 keeps flag 1 because OLD still settles it, and 300 is open again.
    QCOMPARE(flags(jenis).section(u' ', 1, 1), QStringLiteral("F2:1:300"));
    // OLD was seeded posted; unposting it in SQL lets HapusPelunasan remove it.
    exec(QStringLiteral("UPDATE %1 SET posting=0 WHERE %2='OLD'").arg(n.dok, n.kunci));
    HapusPelunasan(jenis, QStringLiteral("OLD"), con());
    // With no settling document left, every flag is 0 and each invoice shows its full amount,
    // including F6's 100.
    QCOMPARE(flags(jenis), QStringLiteral("F1:0:%1 F2:0:500 F4:0:900 F5:0:300 F6:0:100")
                               .arg(jenis == NPelunasan::Hutang ? 1100 : 1000));
}

void TestPelunasan::toggleKeepsJournalAndFlagsTogether()
{
    // Payments only, since the state query, the journal number column and sjPembayaranHutang all
    // belong to pembayaran.
    const NPelunasan j = NPelunasan::Hutang;
    QList<TBarisPenyelesaian> open = FakturTerbuka(j, 1, con());
    open.removeLast();
    const QString nomor = SimpanPelunasan(dokumen(j, open), con());
    // Posts the saved document into the accounting database through ak(), which records a journal
    // number on the header.
    QCOMPARE(PostingDokumen(sjPembayaranHutang, nomor, con(), ak()), NHasilPosting::hpDiposting);
    const QString state = QStringLiteral("SELECT CONCAT_WS('|',posting,posting_ak,nojurnal) FROM pembayaran "
                                         "WHERE idpembayaran='%1'").arg(nomor);
    // Takes everything from the third field on, which is the journal number.
    const QString nojurnal = row(state).section(u'|', 2);
    QVERIFY2(!nojurnal.isEmpty(), qPrintable(row(state)));
    const QString jurnal = QStringLiteral("SELECT COUNT(*) FROM ak_jurnal WHERE nojurnal='%1'").arg(nojurnal);
    // The accounting database holds exactly one journal row under that number.
    QCOMPARE(SqlValue(m_akun.db(), jurnal), QStringLiteral("1"));
    // Off: the journal goes, both flags clear, the number stays.
    QCOMPARE(TogglePostingPelunasan(j, nomor, con()), 0);
    QCOMPARE(row(state), QStringLiteral("0|0|") + nojurnal);
    QCOMPARE(SqlValue(m_akun.db(), jurnal), QStringLiteral("0"));
    // On: posted again, still unposted to the accounting database, which
    // then posts it under the same number.
    QCOMPARE(TogglePostingPelunasan(j, nomor, con()), 1);
    QCOMPARE(row(state), QStringLiteral("1|0|") + nojurnal);
    QCOMPARE(PostingDokumen(sjPembayaranHutang, nomor, con(), ak()), NHasilPosting::hpDiposting);
    QCOMPARE(row(state), QStringLiteral("1|1|") + nojurnal);
    QCOMPARE(SqlValue(m_akun.db(), jurnal), QStringLiteral("1"));
    // A row posted to accounting but not in retail is posted again with its
    // journal and flag left together.
    exec(QStringLiteral("UPDATE pembayaran SET posting=0 WHERE idpembayaran='%1'").arg(nomor));
    // The toggle sees the document unposted in retail and returns 1. The accounting flag and the
    // single journal row stay as they were, neither duplicated nor dropped.
    QCOMPARE(TogglePostingPelunasan(j, nomor, con()), 1);
    QCOMPARE(row(state), QStringLiteral("1|1|") + nojurnal);
    QCOMPARE(SqlValue(m_akun.db(), jurnal), QStringLiteral("1"));
}

void TestPelunasan::twoWorkstationsSettleOnce_data()
{
    rowRulesAndRefusals_data();
}

void TestPelunasan::twoWorkstationsSettleOnce()
{
    QFETCH(NPelunasan, jenis);
    const TNama n = nama(jenis);
    const QList<TBarisPenyelesaian> open = FakturTerbuka(jenis, 1, con());
    // The first open row, F2 with 300 open.
    const TPelunasan d = dokumen(jenis, {open[0]}); // F2, 300
    // A transaction is opened on con() before the first save, so that save runs inside it.
    // RunWhileHeld gets it along with m_db and runs the second save on another connection c.
    TArTransaction first(con());
    const QString nomor = SimpanPelunasan(d, con());
    const auto [waited, error] = RunWhileHeld(m_db, first, 400, [&](TArConnection *c) {
        SimpanPelunasan(d, c);
    });
    // The second save must report having waited, and once it could go on it must find F2 already
    // settled.
    QVERIFY(waited);
    QVERIFY2(error.startsWith(QStringLiteral("Faktur F2 sudah dilunasi")), qPrintable(error));
    // Apart from OLD, only the first document has a row for F2, so F2 was settled once.
    QCOMPARE(value(QStringLiteral("SELECT GROUP_CONCAT(%1) FROM %2_penyelesaian WHERE %3='F2' AND %1<>'OLD'")
                       .arg(n.kunci, n.dok, n.fakturKunci)),
             nomor);
    QCOMPARE(flags(jenis).section(u' ', 1, 1), QStringLiteral("F2:1:0"));
}

QTEST_GUILESS_MAIN(TestPelunasan)
#include "tst_pelunasan.moc"
