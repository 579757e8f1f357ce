/*
 * Runs each report statement builder against a scratch stock database filled by
 * IsiTransaksiFixture and compares chosen columns of every result row with hand-worked strings.
 * statements_data pairs a Statement, a function from a filter to SQL, with a space-separated list
 * of column names and the expected rows; statements() builds the SQL from a fresh February filter,
 * runs it, and turns each row into one string. Variants of the filter come from the with helper,
 * which applies a setter to the statement's own copy of the filter before building. Dates are
 * reduced to their day of the month, text is kept as it is, NULL becomes "-" and other values go
 * through TDecimal::toSql.
 */
#include "ArConnection.h"
#include "ArDecimal.h"
#include "LaporanTransaksi.h"
#include "ScratchDatabase.h"
#include "StockDocs.h"
#include "TransaksiFixture.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <functional>

// The statements of the transaction reports over the February of
// TransaksiFixture.cpp, whose figures are worked out there.
class TestLaporanTransaksi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void statements_data();
    void statements();

private:
    // Declared before m_docs so that m_con already exists when m_docs is initialised with its
    // address; members are built in declaration order.
    ScratchDatabase m_db;
    TArConnection m_con;
    StockDocs m_docs{&m_con};
};

namespace {

using Statement = std::function<TSqlText(TFilterTransaksi)>;

// The base filter for every row: the whole month across all warehouses, and each statement
// receives its own copy.
TFilterTransaksi februari()
{
    TFilterTransaksi f;
    f.dari = Feb(1);
    f.sampai = Feb(28);
    // Off, so rows of every warehouse count unless a row's setter turns warehouse filtering on.
    f.perGudang = false;
    return f;
}

} // namespace

// Registers Statement so it can be the type of a QTest data column.
Q_DECLARE_METATYPE(Statement)

void TestLaporanTransaksi::initTestCase()
{
    STOCK_OPEN(m_db, &m_con, m_docs);
    IsiTransaksiFixture(&m_con);
    // Another statement on the connection left this behind: no total may
    // read it.
    m_con.exec(TSqlText("SET @subtotal=999"));
}

void TestLaporanTransaksi::statements_data()
{
    QTest::addColumn<Statement>("statement");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QStringList>("expected");

    // Captures the setter and the statement by value; the setter changes only the filter copy
    // passed in, so other rows keep the plain February filter.
    const auto with = [](const std::function<void(TFilterTransaksi &)> &set, const Statement &s) {
        return Statement([set, s](TFilterTransaksi f) { set(f); return s(f); });
    };
    // Returns a setter that turns warehouse filtering on for warehouse id.
    const auto gudang = [](int id) { return [id](TFilterTransaksi &f) { f.perGudang = true; f.gudang = id; }; };
    // Limits rows to the "Jasa" type by switching off "all types".
    const auto jasa = [](TFilterTransaksi &f) { f.semuaJenis = false; f.jenis = QStringLiteral("Jasa"); };

    // Gross margin: `total` is the sale's own subtotal less 10% and 6.6,
    // whatever @subtotal holds; `totalnota` once per sale.
    const Statement perGrup = [](TFilterTransaksi f) { return SqlPenjualanPerBaris(f, false, false); };
    // totalnota carries the sale's total on its first line only and 0 on the rest, so summing the
    // column counts each sale once: 422.4 for JL1 and 210 for JL2.
    const QString margin = QStringLiteral("nonota kodebarang subtotalperitem HPP MarginKotor total totalnota");
    QTest::newRow("margin per group") << perGrup << margin
                                      << QStringList{"JL1 A 190 60 70 384 422.4", "JL1 B 144 30 54 384 0",
                                                     "JL1 A 100 60 40 384 0", "JL2 T 20 15 5 210 210",
                                                     "JL2 J 190 0 190 210 0"};
    // Dropping the trade-in line T removes JL2's first line, so its 210 moves to the J line.
    QTest::newRow("margin without trade-in")
        << Statement([](TFilterTransaksi f) { return SqlPenjualanPerBaris(f, false, true); }) << margin
        << QStringList{"JL1 A 190 60 70 384 422.4", "JL1 B 144 30 54 384 0", "JL1 A 100 60 40 384 0",
                       "JL2 J 190 0 190 210 210"};
    // Warehouse 2 keeps only JL2's two lines.
    QTest::newRow("margin of warehouse 2") << with(gudang(2), perGrup) << margin
                                           << QStringList{"JL2 T 20 15 5 210 210", "JL2 J 190 0 190 210 0"};
    const Statement detail = [](TFilterTransaksi f) { return SqlPenjualanPerBaris(f, true, false); };
    // Newest first: JL2 comes before JL1, while each sale keeps its own line order.
    QTest::newRow("sales detail, newest first") << detail << "nonota kodebarang subtotalperitem total totalnota"
                                                << QStringList{"JL2 T 20 210 210", "JL2 J 190 210 0",
                                                               "JL1 A 190 384 422.4", "JL1 B 144 384 0",
                                                               "JL1 A 100 384 0"};
    // Only the service line listed: it carries the sale's total.
    QTest::newRow("sales detail, services") << with(jasa, detail) << "nonota kodebarang total totalnota diskonitem"
                                            << QStringList{"JL2 J 210 210 10"};
    // A's two lines of one day and price are one row.
    QTest::newRow("sales data") << Statement(SqlDataPenjualan) << "tanggal kodebarang qty harga disktotal"
                                << QStringList{"3 A 3 100 5", "3 B 3 50 2", "10 J 1 200 10", "10 T 1 20 0"};

    // The five datasets of the gross margin.
    const QString jual = QStringLiteral("nonota kode stok_out HargaJualBarangSetelahDiskon tglawal");
    QTest::newRow("margin sales of warehouse 1")
        << with(gudang(1), SqlMarginPenjualan) << jual
        << QStringList{"JL1 A 2 95 1", "JL1 A 1 100 1", "JL1 B 3 48 1"};
    // Across all warehouses, the three lines of JL1 and the two of JL2.
    QTest::newRow("margin sales, all") << Statement(SqlMarginPenjualan) << "nonota" 
                                       << QStringList{"JL1", "JL1", "JL1", "JL2", "JL2"};
    QTest::newRow("margin discounts") << Statement(SqlMarginPotongan) << "nonota totaldiskon"
                                      << QStringList{"JL1 50"};
    QTest::newRow("margin tax") << Statement(SqlMarginPajak) << "nonota pajaknominal" << QStringList{"JL1 38.4"};
    QTest::newRow("margin returns of warehouse 1") << with(gudang(1), SqlMarginRetur)
                                                   << "noreturjual kode qty harga_in HargaJualBarangSetelahDiskon namapelanggan"
                                                   << QStringList{"RJ1 B 1 30 48 Budi"};
    // An empty list passes only if the statement returns no rows, since statements() appends
    // nothing then.
    QTest::newRow("margin returns of warehouse 2") << with(gudang(2), SqlMarginRetur) << "noreturjual"
                                                   << QStringList{};
    // Each exchange's lines: what came back in `harga`, what was given in
    // `harga_out`; 1 C back at 80 for 1 A at 100 gives 20 beyond.
    const QString tukar = QStringLiteral("nopenukaranpelanggan jenis kode qty harga_in harga_out harga asalgudang");
    QTest::newRow("margin exchanges") << with(gudang(1), SqlMarginPenukaran) << tukar
                                      << QStringList{"PST.PPL202600000002 Kembali C 1 80 0 80 Cabang",
                                                     "PST.PPL202600000002 Ganti A 1 0 100 0 Cabang",
                                                     "PP1 Kembali A 1 60 0 60 Cabang", "PP1 Ganti A 1 0 60 0 Cabang"};
    QTest::newRow("margin exchanges of warehouse 2") << with(gudang(2), SqlMarginPenukaran) << tukar
                                                     << QStringList{};

    // Purchases, newest first; freight only in the purchase's once-total.
    const QString beli = QStringLiteral("nofaktur kode subtotalDetail total totalnota nonota biayaangkut");
    // total is the sum of the lines after discount and tax, and totalnota adds the freight once:
    // BL1's 1045 + 20 = 1065, and 0 on its second row.
    const QStringList beliRows{"BL2 A 300 290 290 SUP-2 0", "BL1 A 600 1045 1065 SUP-1 20",
                               "BL1 B 400 1045 0 SUP-1 20"};
    // The data statement has the extra termin column; otherwise its rows equal the detail rows.
    QTest::newRow("purchase data") << Statement([](TFilterTransaksi f) { return SqlPembelianPerBaris(f, false); })
                                   << beli + QStringLiteral(" termin") << QStringList{beliRows[0] + " 30 Hari",
                                                                                      beliRows[1] + " Tunai",
                                                                                      beliRows[2] + " Tunai"};
    QTest::newRow("purchase detail") << Statement([](TFilterTransaksi f) { return SqlPembelianPerBaris(f, true); })
                                     << beli << beliRows;
    // One row per purchase; tt differs between BL2, on 30-day credit, and BL1, paid in cash.
    QTest::newRow("purchases, one row each") << Statement(SqlPembelianPerNota) << "nofaktur disknominal total tt"
                                             << QStringList{"BL2 0 290 1", "BL1 50 1045 0"};

    // Payables and receivables: every open credit document whatever its
    // date, unless the dates count.
    const QString hutang = QStringLiteral("nofaktur total sisaHutang supplier");
    // BL0 lies outside the month yet is listed, because dates count only with gunakanTanggal.
    QTest::newRow("payables") << Statement(SqlLapHutang) << hutang
                              << QStringList{"BL0 500 500 PT Maju", "BL2 290 200 CV Jaya"};
    // BL3's freight is part of what was paid for it.
    QTest::newRow("payables with settled")
        << with([](TFilterTransaksi &f) { f.cetakLunas = true; }, SqlLapHutang) << hutang
        << QStringList{"BL3 1050 0 PT Maju", "BL0 500 500 PT Maju", "BL2 290 200 CV Jaya"};
    QTest::newRow("payables in the range")
        << with([](TFilterTransaksi &f) { f.gunakanTanggal = true; }, SqlLapHutang) << hutang
        << QStringList{"BL2 290 200 CV Jaya"};
    // The box off with key 1 keeps only supplier 1.
    QTest::newRow("payables of one supplier")
        << with([](TFilterTransaksi &f) { f.supplier = {false, 1}; }, SqlLapHutang) << hutang
        << QStringList{"BL0 500 500 PT Maju"};
    // The box off with no key chosen yields no rows, not every supplier.
    QTest::newRow("payables, supplier box off and none chosen")
        << with([](TFilterTransaksi &f) { f.supplier = {false, {}}; }, SqlLapHutang) << hutang << QStringList{};
    const QString piutang = QStringLiteral("nonota total sisapiutang pelanggan");
    QTest::newRow("receivables") << Statement(SqlLapPiutang) << piutang << QStringList{"JL2 210 100 Sari"};
    QTest::newRow("receivables with settled")
        << with([](TFilterTransaksi &f) { f.cetakLunas = true; }, SqlLapPiutang) << piutang
        << QStringList{"JL3 100 0 Budi", "JL2 210 100 Sari"};
    // With dates counting, JL3 drops out even though settled sales are included.
    QTest::newRow("receivables with settled, in the range")
        << with([](TFilterTransaksi &f) { f.cetakLunas = true; f.gunakanTanggal = true; }, SqlLapPiutang) << piutang
        << QStringList{"JL2 210 100 Sari"};

    QTest::newRow("profit and loss") << Statement(SqlLabaRugi) << "namatransaksi debit kredit jenistrans"
                                     << QStringList{"Penjualan Barang Dagang 0 642.4 Pendapatan",
                                                    "Arus Kas Masuk 0 1025 Pendapatan",
                                                    "Harga Pokok Penjualan 285 0 Biaya", "Arus Kas Keluar 15 0 Biaya",
                                                    "Biaya angkut penjualan 10 0 Biaya", "Pajak 38.4 0 Biaya"};
    QTest::newRow("final consolidation")
        << Statement(SqlKonsolidasiAkhir) << "keterangan nominal"
        << QStringList{"Pembelian 1320",       "Hutang (Pembelian) 300", "Retur beli 80",     "Penjualan 654",
                       "Piutang (Penjualan) 210", "Retur jual 50",       "Diskon pembelian 60", "Diskon penjualan 50",
                       "Pajak pembelian 95",   "Pajak penjualan 38.4",   "Pendapatan lain 1025", "Biaya biaya 15"};
    const QString akumulasi = QStringLiteral("tanggal disktotal tempo tunai total biayaangkut pajaknominal");
    // The first column is the day of the month after the date reduction in statements(); tempo and
    // tunai split each day's total by credit and cash.
    QTest::newRow("purchases per day") << Statement(SqlAkumulasiPembelian) << akumulasi
                                       << QStringList{"2 50 0 1065 1065 20 95", "20 10 290 0 290 0 0"};
    QTest::newRow("sales per day") << Statement(SqlAkumulasiPenjualan) << akumulasi
                                   << QStringList{"3 50 0 432.4 432.4 10 38.4", "10 0 210 0 210 0 0"};
    // Returns at what their lines cost after discounts: 2 B bought at 40,
    // 1 B sold at 50 less 2. Only the cash purchase's discount came back in
    // cash: BL2's 10 is on credit.
    QTest::newRow("cash on hand")
        << Statement(SqlCashOnHand) << "keterangan masuk keluar dihitung"
        << QStringList{"Pembelian barang 0 1115 1",   "Pajak pembelian 0 95 0",     "Biaya angkut pembelian 0 20 0",
                       "Diskon pembelian 50 0 1",     "Retur beli 80 0 1",          "Penjualan barang dagang 432.4 0 1",
                       "Pajak penjualan 38.4 0 0",    "Diskon penjualan 0 50 0",    "Retur jual 0 48 1",
                       "Arus kas masuk 25 0 1",       "Arus kas keluar 0 15 1",     "Penerimaan piutang 110 0 1",
                       "Pembayaran hutang 0 90 1"};
    const QString kerja = QStringLiteral("karyawan nonota namabarang qty subtotal total");
    // Unlike totalnota, total repeats the sale's 422.4 or 210 on every line.
    QTest::newRow("staff work") << Statement(SqlDetailPekerjaan) << kerja
                                << QStringList{"Andi JL1 Aki Kering 2 95 422.4", "Andi JL1 Busi 3 48 422.4",
                                               "Andi JL1 Aki Kering 1 100 422.4", "Dewi JL2 TT Aki Bekas 1 20 210",
                                               "Dewi JL2 Jasa Servis 1 190 210"};
    QTest::newRow("staff work, services") << with(jasa, SqlDetailPekerjaan) << kerja
                                          << QStringList{"Dewi JL2 Jasa Servis 1 190 210"};
    // The staff box off with key 1 keeps only Andi's three JL1 lines.
    QTest::newRow("staff work of one")
        << with([](TFilterTransaksi &f) { f.karyawan = {false, 1}; }, SqlDetailPekerjaan) << "karyawan"
        << QStringList{"Andi", "Andi", "Andi"};
    QTest::newRow("staff work, staff box off and none chosen")
        << with([](TFilterTransaksi &f) { f.karyawan = {false, {}}; }, SqlDetailPekerjaan) << "karyawan"
        << QStringList{};
}

void TestLaporanTransaksi::statements()
{
    QFETCH(Statement, statement);
    QFETCH(QString, columns);
    QFETCH(QStringList, expected);
    // Each run starts from a fresh February filter that the row's statement may adjust.
    QSqlQuery q = m_con.query(statement(februari()));
    const QSqlRecord record = q.record();
    QStringList rows;
    while (q.next()) {
        QStringList row;
        for (const QString &c : columns.split(u' ')) {
            // A misspelt or missing column fails here by name; otherwise q.value would return an
            // invalid QVariant without any error.
            QVERIFY2(record.indexOf(c) >= 0, qPrintable(c));
            const QVariant v = q.value(c);
            // The type comes from the result's field metadata, so the formatting follows the
            // column's SQL type rather than the value's shape.
            const int type = record.field(c).metaType().id();
            // NULL shows as "-" so it cannot be confused with a zero amount.
            if (v.isNull())
                row.append(QStringLiteral("-"));
            else if (type == QMetaType::QDate || type == QMetaType::QDateTime)
                row.append(QString::number(v.toDate().day()));
            else if (type == QMetaType::QString || type == QMetaType::QByteArray)
                row.append(v.toString());
            else
                row.append(TDecimal::fromVariant(v).toSql());
        }
        rows.append(row.join(u' '));
    }
    // The whole list is compared, so row order and row count both matter.
    QCOMPARE(rows, expected);
}

QTEST_MAIN(TestLaporanTransaksi)
#include "tst_laporantransaksi.moc"
