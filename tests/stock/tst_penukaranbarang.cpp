/*
 * Tests the goods-exchange document for both customer and supplier parties, reading every result
 * back from the scratch database. Each test builds a valid document with dokumen(), changes one
 * thing, then calls CheckPenukaran, SimpanPenukaran in a save mode, MuatPenukaran,
 * TogglePostingPenukaran, HapusPenukaran or DataPenukaranSQL. The helpers header() and kartu()
 * flatten the header row and the kartu_stok rows into space-joined strings, so whole outcomes
 * compare as one value. initTestCase seeds items, party 1, employee 1 and the two numbering rows
 * once. init empties the documents and both exchange headers before every data row, so counts and
 * numbers start clean.
 */
#include "ArConnection.h"
#include "ArErrors.h"
#include "ArSqlText.h"
#include "ArTransaction.h"
#include "PenukaranBarang.h"
#include "ScratchDatabase.h"
#include "StockDocs.h"
#include "StockInvariants.h"

#include <QSqlQuery>
#include <QTest>

// Registers the party enum with the meta-type system so it can be a QTest data column and a QFETCH
// type.
Q_DECLARE_METATYPE(NPihakPenukaran)

// The exchange document of both parties (checks, save, load, toggle,
// delete), read back from the database.
class TestPenukaranBarang : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void refusesInTheWindowsOrder_data();
    void refusesInTheWindowsOrder();
    void receivedThenReplacedWritesEachPhaseOnce_data() { pihak(); }
    void receivedThenReplacedWritesEachPhaseOnce();
    void receivedOnlyExchangesOfOnePeriodGetTheirOwnNumbers_data() { pihak(); }
    void receivedOnlyExchangesOfOnePeriodGetTheirOwnNumbers();
    void replacementOfAnUnpostedExchangeWritesBothPhases_data() { pihak(); }
    void replacementOfAnUnpostedExchangeWritesBothPhases();
    void toggleRestoresTheCardAndRefusesAStaleFlag_data();
    void toggleRestoresTheCardAndRefusesAStaleFlag();
    void listFiltersByHeaderAndReplacementLines_data();
    void listFiltersByHeaderAndReplacementLines();
    void deleteTakesTheCardRowsWithIt_data() { pihak(); }
    void deleteTakesTheCardRowsWithIt();
    void twoWorkstationsReturnNoMoreThanWasSold_data() { pihak(); }
    void twoWorkstationsReturnNoMoreThanWasSold();

private:
    // Shared data function for the tests whose _data slot calls it: one row per party, so each
    // such test runs twice.
    static void pihak();
    TPenukaranBarang dokumen(NPihakPenukaran pihak, bool penukaran) const;
    QStringList kartu(const QString &nomor);
    QString header(NPihakPenukaran pihak, const QString &nomor);

    // m_docs is built on m_con, so its own queries and the document saves work through one
    // connection.
    ScratchDatabase m_db;
    TArConnection m_con;
    StockDocs m_docs{&m_con};
};

void TestPenukaranBarang::pihak()
{
    QTest::addColumn<NPihakPenukaran>("pihak");
    QTest::newRow("customer") << ppPelanggan;
    QTest::newRow("supplier") << ppSupplier;
}

void TestPenukaranBarang::initTestCase()
{
    STOCK_OPEN(m_db, &m_con, m_docs);
    m_docs.addItem(QStringLiteral("A"), QStringLiteral("5"));
    m_docs.addItem(QStringLiteral("B"), QStringLiteral("10"));
    m_con.exec(QStringLiteral("INSERT INTO pelanggan (idpelanggan, noktp, nama) VALUES (1,'1','Budi')"));
    m_con.exec(QStringLiteral("INSERT INTO supplier (idsupplier, nama) VALUES (1,'Maju')"));
    m_con.exec(QStringLiteral("INSERT INTO karyawan (idkaryawan, nik, nama) VALUES (1,'1','Sari')"));
    // Numbering rows for both exchange tables, whose prefixes PBB and PBS are checked on saved
    // numbers; if a row already exists only its prefix is reset and noakhir keeps counting.
    m_con.exec(QStringLiteral("INSERT INTO tempnomor (idnomor, tabel, noakhir, prefix) VALUES "
                              "(12,'TukarPelanggan',0,'PBB'), (13,'TukarSupplier',0,'PBS') "
                              "ON DUPLICATE KEY UPDATE prefix=VALUES(prefix)"));
}

void TestPenukaranBarang::init()
{
    // Clearing both headers here lets refusesInTheWindowsOrder expect zero header rows after a
    // refused save.
    m_docs.clear();
    m_con.exec(QStringLiteral("DELETE FROM penukaran_pelanggan"));
    m_con.exec(QStringLiteral("DELETE FROM penukaran_supplier"));
}

// A document that passes every check: party, employee and BS warehouse 3 set, no reference needed
// because pakaiNota is false, and one returned line (A, qty 2, price 1250.6) plus one replacement
// line (B, qty 3). The penukaran argument decides whether the replacement phase is included.
TPenukaranBarang TestPenukaranBarang::dokumen(NPihakPenukaran pihak, bool penukaran) const
{
    TPenukaranBarang d;
    d.pihak = pihak;
    d.pakaiNota = false;
    d.idpihak = 1;
    d.idkaryawan = 1;
    d.idgudangbs = 3;
    d.tglpengembalian = QDate(2026, 1, 5);
    d.penukaran = penukaran;
    d.idgudangstandart = 1;
    d.tglpenukaran = QDate(2026, 1, 7);
    TBarisPenukaran a;
    a.kodebarang = QStringLiteral("A");
    a.idsatuan = 1;
    a.qty = TDecimal::fromString(QStringLiteral("2"));
    a.harga = TDecimal::fromString(QStringLiteral("1250.6"));
    d.bs = {a};
    // b copies a, so the replacement line keeps unit 1 and price 1250.6 and only item and quantity
    // differ.
    TBarisPenukaran b = a;
    b.kodebarang = QStringLiteral("B");
    b.qty = TDecimal::fromString(QStringLiteral("3"));
    d.standart = {b};
    return d;
}

// Each card row of a transaction becomes "type item warehouse in out pricein priceout", sorted by
// type; the four amounts go through TDecimal::toSql so the expected strings can be written as "2"
// or "1251".
QStringList TestPenukaranBarang::kartu(const QString &nomor)
{
    QStringList out;
    QSqlQuery q = m_con.query(SqlFormat("SELECT jenistransaksi, kodebarang, idgudang, stok_in, stok_out, harga_in, "
                                        "harga_out FROM kartu_stok WHERE kodetransaksi=%1 ORDER BY jenistransaksi",
                                        {SqlStr(nomor)}));
    while (q.next()) {
        QStringList row{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
        for (int i = 3; i < 7; ++i)
            row.append(TDecimal::fromVariant(q.value(i)).toSql());
        out.append(row.join(u' '));
    }
    return out;
}

// Returns "penukaran warehouse posting reference" from the party's header table, or "none" when
// the number does not exist. A NULL warehouse or reference shows as '-', so the expected "0 - 1 "
// means no standard warehouse and a reference stored as an empty string.
QString TestPenukaranBarang::header(NPihakPenukaran pihak, const QString &nomor)
{
    const TTabelPenukaran t = TabelPenukaran(pihak);
    QSqlQuery q = m_con.query(SqlFormat("SELECT penukaran, IFNULL(idgudangstandart,'-'), posting, IFNULL(%1,'-') "
                                        "FROM %2 WHERE %3=%4",
                                        {SqlName(QLatin1String(t.referensi)), SqlName(QLatin1String(t.header)),
                                         SqlName(QLatin1String(t.kunci)), SqlStr(nomor)}));
    if (!q.next())
        return QStringLiteral("none");
    return QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                       q.value(3).toString()}.join(u' ');
}

// Each row breaks exactly one field of a valid document and gives the message CheckPenukaran must
// return for that break.
void TestPenukaranBarang::refusesInTheWindowsOrder_data()
{
    QTest::addColumn<NPihakPenukaran>("pihak");
    QTest::addColumn<QString>("salah");
    QTest::addColumn<QString>("pesan");
    QTest::newRow("pelanggan") << ppPelanggan << "pihak" << "Pelanggan harus diisi";
    QTest::newRow("supplier") << ppSupplier << "pihak" << "Supplier harus diisi";
    QTest::newRow("karyawan") << ppPelanggan << "karyawan" << "Karyawan harus diisi";
    QTest::newRow("gudang bs") << ppSupplier << "gudangbs" << "Gudang BS harus diisi";
    QTest::newRow("nota jual") << ppPelanggan << "nota" << "No Nota Jual harus diisi";
    QTest::newRow("faktur") << ppSupplier << "nota" << "No Faktur harus diisi";
    // A purchase without a supplier invoice number shows nothing: as unchosen.
    QTest::newRow("purchase without invoice") << ppSupplier << "tanpa nonota" << "No Faktur harus diisi";
    QTest::newRow("gudang standard") << ppPelanggan << "gudangstandart" << "Gudang Standard harus diisi";
    QTest::newRow("no returned line")
        << ppSupplier << "bs" << "Maaf, data barang yang ingin ditukar masih kosong.silakan inputkan data terlebih dahulu";
    QTest::newRow("no replacement line")
        << ppPelanggan << "standart" << "Maaf, data barang pengganti kosong.silakan inputkan data terlebih dahulu";
}

void TestPenukaranBarang::refusesInTheWindowsOrder()
{
    QFETCH(NPihakPenukaran, pihak);
    QFETCH(QString, salah);
    QFETCH(QString, pesan);
    TPenukaranBarang d = dokumen(pihak, true);
    if (salah == QLatin1String("pihak"))
        d.idpihak = QVariant();
    else if (salah == QLatin1String("karyawan"))
        d.idkaryawan = QVariant();
    else if (salah == QLatin1String("gudangbs"))
        d.idgudangbs = QVariant();
    else if (salah == QLatin1String("nota"))
        d.pakaiNota = true;
    else if (salah == QLatin1String("tanpa nonota")) {
        d.pakaiNota = true;
        d.noreferensi = QStringLiteral("FB-1");
    } else if (salah == QLatin1String("gudangstandart"))
        d.idgudangstandart = QVariant();
    else if (salah == QLatin1String("bs"))
        d.bs = {TBarisPenukaran()}; // a row without an item does not count
    else
        d.standart.clear();
    QCOMPARE(CheckPenukaran(d).message, pesan);
    // The same document must also make SimpanPenukaran throw, and the following count over both
    // headers proves the refusal happens before anything is written.
    QVERIFY_THROWS_EXCEPTION(EArError, SimpanPenukaran(d, mpPenerimaan, &m_con));
    QSqlQuery n = m_con.query(QStringLiteral("SELECT (SELECT COUNT(*) FROM penukaran_pelanggan) + "
                                             "(SELECT COUNT(*) FROM penukaran_supplier)"));
    n.next();
    QCOMPARE(n.value(0).toInt(), 0);
}

void TestPenukaranBarang::receivedThenReplacedWritesEachPhaseOnce()
{
    QFETCH(NPihakPenukaran, pihak);
    const bool pelanggan = pihak == ppPelanggan;
    // Customer: returned goods in (9), replacement out (10); supplier the reverse (7, 8).
    const QString kembali = pelanggan ? QStringLiteral("9 A 3 2 0 1251 0") : QStringLiteral("7 A 3 0 2 0 1251");
    const QString tukar = pelanggan ? QStringLiteral("10 B 1 0 3 0 1251") : QStringLiteral("8 B 1 3 0 1251 0");
    TPenukaranBarang d = dokumen(pihak, false);
    // A mpPenerimaan save with penukaran false writes only the return phase and yields header "0 -
    // 1 ": no replacement, no standard warehouse, posted.
    d.nomor = SimpanPenukaran(d, mpPenerimaan, &m_con);
    QVERIFY2(d.nomor.contains(pelanggan ? QLatin1String("PBB") : QLatin1String("PBS")), qPrintable(d.nomor));
    QCOMPARE(header(pihak, d.nomor), QStringLiteral("0 - 1 "));
    // The price is stored rounded to a whole number.
    QCOMPARE(kartu(d.nomor), QStringList{kembali});

    d.penukaran = true;
    // Saving in mpPenukaran keeps the document number and adds the replacement row, so the header
    // becomes "1 1 1 " and the card has both rows.
    QCOMPARE(SimpanPenukaran(d, mpPenukaran, &m_con), d.nomor);
    QCOMPARE(header(pihak, d.nomor), QStringLiteral("1 1 1 "));
    QCOMPARE(kartu(d.nomor), (QStringList{kembali, tukar}));
    // Saved again: the same rows, never a phase twice.
    SimpanPenukaran(d, mpUbah, &m_con);
    QCOMPARE(kartu(d.nomor), (QStringList{kembali, tukar}));
    // Nothing on the stock on hand or the layers.
    QVERIFY(m_docs.state().isEmpty());
    VERIFY_STOCK_INVARIANTS(m_db.db());

    // Loaded back as saved, with the names; unticking the replacement on a
    // change turns it back into a received exchange.
    TPenukaranBarang m = MuatPenukaran(pihak, d.nomor, &m_con);
    QCOMPARE(m.namapihak, pelanggan ? QStringLiteral("Budi") : QStringLiteral("Maju"));
    QCOMPARE(m.namakaryawan, QStringLiteral("Sari"));
    QVERIFY(m.penukaran && m.posting && !m.pakaiNota);
    QCOMPARE(m.tglpenukaran, QDate(2026, 1, 7));
    QCOMPARE(m.bs.size(), 1);
    // The loaded price is the rounded 1251, not the 1250.6 that was saved.
    QCOMPARE(m.bs.at(0).harga.toSql(), QStringLiteral("1251"));
    QCOMPARE(m.standart.at(0).kodebarang, QStringLiteral("B"));
    m.penukaran = false;
    SimpanPenukaran(m, mpUbah, &m_con);
    QCOMPARE(header(pihak, d.nomor), QStringLiteral("0 - 1 "));
    QCOMPARE(kartu(d.nomor), QStringList{kembali});
    QVERIFY(MuatPenukaran(pihak, d.nomor, &m_con).standart.isEmpty());
    // An unknown number makes MuatPenukaran throw rather than return an empty document.
    QVERIFY_THROWS_EXCEPTION(EArError, MuatPenukaran(pihak, QStringLiteral("X"), &m_con));
}

void TestPenukaranBarang::receivedOnlyExchangesOfOnePeriodGetTheirOwnNumbers()
{
    QFETCH(NPihakPenukaran, pihak);
    // Two received-only saves of identical documents must get distinct numbers, and each number
    // carries only its own single return row.
    const QString a = SimpanPenukaran(dokumen(pihak, false), mpPenerimaan, &m_con);
    const QString b = SimpanPenukaran(dokumen(pihak, false), mpPenerimaan, &m_con);
    QVERIFY2(a != b, qPrintable(a));
    QCOMPARE(kartu(b).size(), 1);
}

void TestPenukaranBarang::replacementOfAnUnpostedExchangeWritesBothPhases()
{
    QFETCH(NPihakPenukaran, pihak);
    TPenukaranBarang d = dokumen(pihak, false);
    d.nomor = SimpanPenukaran(d, mpPenerimaan, &m_con);
    // The third argument is the posting state the caller believes is current and the result is the
    // new state; unposting removes the card rows.
    QVERIFY(!TogglePostingPenukaran(pihak, d.nomor, true, &m_con));
    QVERIFY(kartu(d.nomor).isEmpty());
    d.penukaran = true;
    // Adding the replacement to an unposted exchange posts it again, so both phases are written,
    // not only the new one.
    SimpanPenukaran(d, mpPenukaran, &m_con);
    QCOMPARE(header(pihak, d.nomor), QStringLiteral("1 1 1 "));
    QCOMPARE(kartu(d.nomor).size(), 2);
}

void TestPenukaranBarang::toggleRestoresTheCardAndRefusesAStaleFlag_data()
{
    QTest::addColumn<NPihakPenukaran>("pihak");
    QTest::addColumn<bool>("penukaran");
    QTest::newRow("customer, received only") << ppPelanggan << false;
    QTest::newRow("customer, both phases") << ppPelanggan << true;
    QTest::newRow("supplier, received only") << ppSupplier << false;
    QTest::newRow("supplier, both phases") << ppSupplier << true;
}

void TestPenukaranBarang::toggleRestoresTheCardAndRefusesAStaleFlag()
{
    QFETCH(NPihakPenukaran, pihak);
    QFETCH(bool, penukaran);
    // Saving in mpPenerimaan with penukaran already true writes both phases at once, hence 2 rows
    // instead of 1.
    const QString nomor = SimpanPenukaran(dokumen(pihak, penukaran), mpPenerimaan, &m_con);
    const QStringList rows = kartu(nomor);
    QCOMPARE(rows.size(), penukaran ? 2 : 1);
    const QString h = header(pihak, nomor);

    QCOMPARE(TogglePostingPenukaran(pihak, nomor, true, &m_con), false);
    QVERIFY(kartu(nomor).isEmpty());
    // Field 2 of the header string is the posting flag, which unposting sets to 0.
    QCOMPARE(header(pihak, nomor).section(u' ', 2, 2), QStringLiteral("0"));
    // A second workstation that still shows it posted: refused, nothing changes.
    QVERIFY_THROWS_EXCEPTION(EArError, TogglePostingPenukaran(pihak, nomor, true, &m_con));
    QVERIFY(kartu(nomor).isEmpty());

    // Reposting must rebuild the exact card rows and header captured before the unpost, then
    // refuse a second repost that passes the stale false.
    QCOMPARE(TogglePostingPenukaran(pihak, nomor, false, &m_con), true);
    QCOMPARE(kartu(nomor), rows);
    QCOMPARE(header(pihak, nomor), h);
    QVERIFY_THROWS_EXCEPTION(EArError, TogglePostingPenukaran(pihak, nomor, false, &m_con));
    QCOMPARE(kartu(nomor), rows);
    VERIFY_STOCK_INVARIANTS(m_db.db());
}

// Two exchanges are saved in January 2026: one with replacement (warehouse 1, line B) and one
// received only (no warehouse, no replacement lines); baris is how many the filtered list returns.
void TestPenukaranBarang::listFiltersByHeaderAndReplacementLines_data()
{
    QTest::addColumn<NPihakPenukaran>("pihak");
    QTest::addColumn<QString>("opsi");
    QTest::addColumn<QVariant>("nilai");
    QTest::addColumn<int>("baris");
    QTest::newRow("none") << ppPelanggan << "" << QVariant() << 2;
    QTest::newRow("standard warehouse") << ppSupplier << "gudang" << QVariant(1) << 1;
    QTest::newRow("other warehouse") << ppPelanggan << "gudang" << QVariant(2) << 0;
    QTest::newRow("party") << ppSupplier << "pihak" << QVariant(1) << 2;
    QTest::newRow("other party") << ppPelanggan << "pihak" << QVariant(2) << 0;
    // Items select by the replacement lines, not the returned ones.
    QTest::newRow("replacement item") << ppPelanggan << "barang" << QVariant(QStringLiteral("B")) << 1;
    QTest::newRow("returned item") << ppSupplier << "barang" << QVariant(QStringLiteral("A")) << 0;
    QTest::newRow("brand") << ppPelanggan << "merk" << QVariant(QStringLiteral("7")) << 1;
}

void TestPenukaranBarang::listFiltersByHeaderAndReplacementLines()
{
    QFETCH(NPihakPenukaran, pihak);
    QFETCH(QString, opsi);
    QFETCH(QVariant, nilai);
    QFETCH(int, baris);
    // Only item B gets brand 7 and every other item gets none, so the brand filter can match only
    // the exchange that has B as replacement; INSERT IGNORE lets every data row rerun this.
    m_con.exec(QStringLiteral("INSERT IGNORE INTO merk (idmerk, merk) VALUES (7,'Sosro')"));
    m_con.exec(QStringLiteral("UPDATE barang SET idmerk=IF(kodebarang='B',7,NULL)"));
    SimpanPenukaran(dokumen(pihak, true), mpPenerimaan, &m_con);
    SimpanPenukaran(dokumen(pihak, false), mpPenerimaan, &m_con);
    TSaringPenukaran f;
    if (opsi == QLatin1String("gudang"))
        f.idgudangstandart = nilai;
    else if (opsi == QLatin1String("pihak"))
        f.idpihak = nilai;
    else if (opsi == QLatin1String("barang"))
        f.kodebarang = nilai.toString();
    else if (opsi == QLatin1String("merk"))
        f.idmerk = nilai;
    // DataPenukaranSQL yields a query string, wrapped as a subquery to count its rows over a range
    // that covers both dates.
    QSqlQuery q = m_con.query(SqlFormat("SELECT COUNT(*) FROM (%1) x",
                                        {DataPenukaranSQL(pihak, QDate(2026, 1, 1), QDate(2026, 1, 31), f)}));
    q.next();
    QCOMPARE(q.value(0).toInt(), baris);
}

void TestPenukaranBarang::deleteTakesTheCardRowsWithIt()
{
    QFETCH(NPihakPenukaran, pihak);
    const QString nomor = SimpanPenukaran(dokumen(pihak, true), mpPenerimaan, &m_con);
    // Deleting must remove the header, its card rows and its line rows; the sum over both parties'
    // line tables must be zero.
    HapusPenukaran(pihak, nomor, &m_con);
    QCOMPARE(header(pihak, nomor), QStringLiteral("none"));
    QVERIFY(kartu(nomor).isEmpty());
    QSqlQuery n = m_con.query(QStringLiteral("SELECT (SELECT COUNT(*) FROM penukaran_pelanggan_bs) + "
                                             "(SELECT COUNT(*) FROM penukaran_pelanggan_standart) + "
                                             "(SELECT COUNT(*) FROM penukaran_supplier_bs) + "
                                             "(SELECT COUNT(*) FROM penukaran_supplier_standart)"));
    n.next();
    QCOMPARE(n.value(0).toInt(), 0);
}

// 3.6 A on the sale (4 as a whole number, as the window offers it): two
// workstations each return 3 from it. The second, waiting on
// the sale's lock, is refused with the window's message; 1 is still free,
// and a reloaded line (no limit) is not counted against it.
void TestPenukaranBarang::twoWorkstationsReturnNoMoreThanWasSold()
{
    QFETCH(NPihakPenukaran, pihak);
    const bool pelanggan = pihak == ppPelanggan;
    // Foreign key checks are off only while the sale or purchase rows are rebuilt and back on
    // before any exchange is saved; deleting the detail first lets the same insert run for each
    // data row.
    m_con.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
    m_con.exec(pelanggan ? QStringLiteral("DELETE FROM jualdetail WHERE nonota='J-1'")
                         : QStringLiteral("DELETE FROM belidetail WHERE nofaktur='B-1'"));
    m_con.exec(pelanggan ? QStringLiteral("INSERT IGNORE INTO jual (nonota, tanggal, idpelanggan) VALUES ('J-1','2026-01-02',1)")
                         : QStringLiteral("INSERT IGNORE INTO beli (nofaktur, nonota, tanggal, idsupplier) "
                                          "VALUES ('B-1','FS-9','2026-01-02',1)"));
    m_con.exec(pelanggan ? QStringLiteral("INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan) VALUES "
                                          "('J-1',1,'A',3.6,1)")
                         : QStringLiteral("INSERT INTO belidetail (nofaktur, nourut, kodebarang, qty, idsatuan) VALUES "
                                          "('B-1',1,'A',3.6,1)"));
    m_con.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));
    TPenukaranBarang d = dokumen(pihak, false);
    d.pakaiNota = true;
    d.noreferensi = pelanggan ? QStringLiteral("J-1") : QStringLiteral("B-1");
    // For a purchase the stored key (B-1) and the number shown (FS-9) differ; for a sale both are
    // J-1.
    d.notaTampil = pelanggan ? QStringLiteral("J-1") : QStringLiteral("FS-9");
    d.bs[0].kode = QStringLiteral("A");
    // qtymaks is the limit carried by a line taken from the sale: 3 returned out of the 3.6 sold.
    d.bs[0].qty = d.bs[0].qtymaks = TDecimal(3);

    // first keeps a transaction open on m_con, so the first save's rows and the sale's lock stay
    // held while RunWhileHeld runs the second save; waited reports that the second had to wait for
    // them.
    TArTransaction first(&m_con);
    const QString nomor = SimpanPenukaran(d, mpPenerimaan, &m_con);
    const auto [waited, error] = RunWhileHeld(m_db, first, 500, [d](TArConnection *c) {
        SimpanPenukaran(d, mpPenerimaan, c);
    });
    QVERIFY(waited);
    // 3 + 3 = 6 exceeds what was sold, so the second save fails with this message while the first
    // exchange remains.
    QCOMPARE(error, QStringLiteral("Qty melebihi qty yg dijual (A)"));
    QVERIFY(header(pihak, nomor) != QStringLiteral("none"));

    // 1 is left; saving the first again counts only the others.
    d.bs[0].qty = TDecimal(1);
    // A new exchange of 1 uses up the last unit (3 + 1 = 4), so one more of 1 must throw.
    const QString kedua = SimpanPenukaran(d, mpPenerimaan, &m_con);
    QVERIFY_THROWS_EXCEPTION(EArError, SimpanPenukaran(d, mpPenerimaan, &m_con));
    TPenukaranBarang ubah = MuatPenukaran(pihak, nomor, &m_con);
    ubah.bs[0].qtymaks = TDecimal(4);
    // Resaving the first in mpUbah counts only the others' 1 against the 4, so its own 3 fits and
    // the number stays the same.
    QCOMPARE(SimpanPenukaran(ubah, mpUbah, &m_con), nomor);
    // A reloaded line carries no limit: any quantity.
    ubah = MuatPenukaran(pihak, kedua, &m_con);
    ubah.bs[0].qty = TDecimal(9);
    QCOMPARE(SimpanPenukaran(ubah, mpUbah, &m_con), kedua);
}

QTEST_GUILESS_MAIN(TestPenukaranBarang)
#include "tst_penukaranbarang.moc"
