/*
 * Tests the item list against a scratch database: the list query under each filter, stock per
 * place, the low-stock rule, the barcode label rows with their printed layouts, and the list
 * window itself. init reloads five items before each test. Results are turned into pipe-joined
 * rows, either from the fields BacaDaftarBarang returns or by wrapping generated SQL in list().
 * Label printing is checked end to end: rows are filled, the layout is rendered to PDF and
 * rasterised with pdftoppm, and each label is read back with zbarimg.
 */
#include "ArAction.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBGrid.h"
#include "ArLookupEdit.h"
#include "ArQuery.h"
#include "ArReports.h"
#include "BarangUnit.h"
#include "RecordingPrompter.h"
#include "ReportExport.h"
#include "ReportPages.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "TestForms.h"
#include "TypeUnit.h"
#include "WindowTyping.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

// Lets TFilterBarang be used as a QTest data column.
Q_DECLARE_METATYPE(TFilterBarang)

namespace {

// Places 1 Etalase, 2 Gudang Stok; units 1 PCS, 2 BOX; categories 1, 2; brand 4.
// K1 Mie:    level 1 at 24000 per BOX of 12, stock 5 and -2.
// K2 Kopi:   consignment, level 2 only, stock 0 in place 1.
// K3 Teh:    level 1 per BOX without a conversion, stock 4 in place 2; bought from "PT Sumber".
// K4 Servis: a service at 50000 per PCS, no stock.
// K5 Gula:   stock -1 in place 1, limit 2.
const char *const kFixture[] = {
    "INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1,'PCS','Pcs'),(2,'BOX','Box')",
    "INSERT INTO gudang (idgudang, asalgudang) VALUES (1,'Etalase'),(2,'Gudang Stok')",
    "INSERT INTO kategori (idkategori, KodeKategori, kategori, tipe) VALUES (1,'MKN','Makanan','Barang'),"
    "(2,'MNM','Minuman','Barang')",
    "INSERT INTO merk (idmerk, merk) VALUES (4,'Indo')",
    "INSERT INTO barang (kodebarang, kode, Barcode, nama, grup, idkategori, idmerk, idsatuan, konsinyasi, limitstok) VALUES "
    "('K1','MIE','899001','Mie','Barang',1,4,1,0,0),('K2','KOPI','899002','Kopi','Barang',2,NULL,1,1,0),"
    "('K3','TEH','899003','Teh','Barang',1,NULL,1,0,0),('K4','SRV','','Servis','Jasa',NULL,NULL,1,0,0),"
    "('K5','GULA','899005','Gula','Barang',2,NULL,1,0,2)",
    "INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, idsatuan_asli) VALUES ('K1',1,2,12,1)",
    "INSERT INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES ('K1',1,24000,2),('K1',2,2100,1),"
    "('K2',2,5000,1),('K3',1,30000,2),('K4',1,50000,1)",
    "INSERT INTO barang_stok (kodebarang, idgudang) VALUES ('K1',1),('K1',2),('K2',1),('K3',2),('K5',1)",
    "INSERT INTO stokakhir (kodebarang, idgudang, stok) VALUES ('K1',1,5),('K1',2,-2),('K2',1,0),('K3',2,4),('K5',1,-1)",
    "INSERT INTO supplier (idsupplier, nama) VALUES (9,'PT Sumber')",
    "INSERT INTO beli (nofaktur, idsupplier) VALUES ('F1',9)",
    "INSERT INTO belidetail (nofaktur, nourut, kodebarang) VALUES ('F1',1,'K3')",
};

// Runs an external program, waits up to 120 s and returns its standard output as UTF-8. Exit
// status and errors are not looked at, so a missing or failing tool shows up as empty or short
// output in the caller's comparison.
QString runTool(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// The item list: its filters, stock per place, low-stock rows and labels.
class TestDataBarang : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void filters_data();
    void filters();
    void stockPerPlace();
    void lowStock_data();
    void lowStock();
    void labelRows();
    void labelsDecode_data();
    void labelsDecode();
    void window();

private:
    QStringList list(const TSqlText &sql, const char *columns) const;

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    // Holds the PDF, the page image and the cut-out labels; it is removed with the test object.
    QTemporaryDir m_tmp{QStringLiteral("/tmp/labels-XXXXXX")};
};

void TestDataBarang::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
}

void TestDataBarang::init()
{
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
    for (const char *t : {"stokakhir", "belidetail", "beli", "supplier", "barang_harga", "barang_satuan",
                          "barang_stok", "barang", "merk", "kategori", "satuan", "gudang"})
        m_db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));
    for (const char *s : kFixture)
        m_db.exec(QString::fromLatin1(s));
    // Cleared so that a stock-limit setting left by another test cannot change which rows count as
    // low.
    SettingPengaturan[pgStokLimit].clear();
}

// Wraps the generated SQL as the derived table x and selects only the given columns from it. Rows
// come back pipe-joined, as the expected strings show.
QStringList TestDataBarang::list(const TSqlText &sql, const char *columns) const
{
    return SqlRows(m_db.db(), QStringLiteral("SELECT ") + QLatin1String(columns) + QStringLiteral(" FROM (")
                                  + sql.text() + QStringLiteral(") x"));
}

void TestDataBarang::filters_data()
{
    QTest::addColumn<TFilterBarang>("filter");
    QTest::addColumn<QStringList>("rows"); // kode|price per base unit|stock, in the list's order
    // TEH's price is in a unit it has no conversion to: factor 1, the stock card's rule.

    const TFilterBarang all;
    // Over all places, MIE's level-1 price of 24000 per BOX of 12 is 2000 per PCS, and its stock
    // is 5 + (-2) = 3. KOPI has only a level-2 price, so it shows 0.
    QTest::newRow("everything, with the level-1 price per base unit")
        << all << QStringList{"GULA|0|-1", "KOPI|0|0", "MIE|2000|3", "TEH|30000|4", "SRV|50000|0"};
    TFilterBarang f = all;
    // f carries over from row to row: each following row keeps stokNol off and changes only what
    // it sets.
    f.stokNol = false;
    // Only places above 0 are summed. MIE counts place 1's 5 and drops place 2's -2. GULA and KOPI
    // have no such place and drop out.
    QTest::newRow("stock above 0 counts only places above 0") << f << QStringList{"MIE|2000|5", "TEH|30000|4"};
    f.minStok = 4;
    // TEH's 4 is not above 4.
    QTest::newRow("stock above 4") << f << QStringList{"MIE|2000|5"};
    f.minStok = -1;
    // GULA's -1 is not above -1, so no place counts and its stock reads 0. The item still stays,
    // because 0 is above -1.
    QTest::newRow("stock above -1: items without counted stock stay, at 0")
        << f << QStringList{"GULA|0|0", "KOPI|0|0", "MIE|2000|5", "TEH|30000|4", "SRV|50000|0"};
    f = all;
    f.semuaGudang = false;
    f.idgudang = 1;
    // TEH is kept only in place 2, so it reads 0 here instead of dropping out.
    QTest::newRow("one place: its stock, items not kept there stay at 0")
        << f << QStringList{"GULA|0|-1", "KOPI|0|0", "MIE|2000|5", "TEH|30000|0", "SRV|50000|0"};
    f.stokNol = false;
    f.idgudang = 2;
    // Place 2 holds MIE at -2 and TEH at 4; only TEH is above 0.
    QTest::newRow("one place, stock above 0") << f << QStringList{"TEH|30000|4"};
    f = all;
    f.semuaKategori = false;
    f.idkategori = 1;
    QTest::newRow("category") << f << QStringList{"MIE|2000|3", "TEH|30000|4"};
    f.idkategori = QVariant();
    // Unticking all categories without choosing one matches no item.
    QTest::newRow("category unchecked, none chosen") << f << QStringList{};
    f = all;
    f.semuaMerk = false;
    f.idmerk = 4;
    QTest::newRow("brand") << f << QStringList{"MIE|2000|3"};
    f = all;
    f.milikSendiri = false;
    // With milikSendiri off, only consignment items remain: KOPI.
    QTest::newRow("consignment items only") << f << QStringList{"KOPI|0|0"};
    f = all;
    f.konsinyasi = false;
    QTest::newRow("own items only") << f << QStringList{"GULA|0|-1", "MIE|2000|3", "TEH|30000|4", "SRV|50000|0"};
    f.milikSendiri = false;
    // With both boxes unticked, the list is expected to be the full one, not an empty one.
    QTest::newRow("both consignment boxes unchecked: all")
        << f << QStringList{"GULA|0|-1", "KOPI|0|0", "MIE|2000|3", "TEH|30000|4", "SRV|50000|0"};
    f = all;
    f.semuaJenis = false;
    f.jenis = QStringLiteral("Jasa");
    QTest::newRow("group") << f << QStringList{"SRV|50000|0"};
}

void TestDataBarang::filters()
{
    QFETCH(TFilterBarang, filter);
    QFETCH(QStringList, rows);
    QList<TArField> fields;
    QList<QVariantList> read;
    BacaDaftarBarang(filter, m_arDB->FDBCon, fields, read);
    // Finds a column's index by field name in what BacaDaftarBarang returned, or -1 if the name is
    // absent.
    auto column = [&fields](const char *name) {
        for (const TArField &f : fields)
            if (f.Name == QLatin1String(name))
                return f.Index;
        return -1;
    };
    QStringList got;
    for (const QVariantList &row : read)
        got.append(QStringList{row[column("kode")].toString(),
                               QString::number(qRound64(row[column("hargajual")].toString().toDouble())),
                               QString::number(qRound64(row[column("totalstok")].toString().toDouble()))}
                       .join(u'|'));
    QCOMPARE(got, rows);
    // The report: one row per item and place, within the same filters but the place.
    filter.semuaGudang = true;
    const QStringList report = list(LaporanBarangSQL(filter), "kode");
    for (const QString &row : rows)
        QVERIFY2(report.contains(row.section(u'|', 0, 0)) || !filter.stokNol, qPrintable(row));
}

void TestDataBarang::stockPerPlace()
{
    TFilterBarang f;
    // One row for each place K1 is kept in: 5 in Etalase and -2 in Gudang Stok.
    QCOMPARE(list(StokPerGudangSQL(QStringLiteral("K1"), f), "asalgudang, ROUND(stok)"),
             (QStringList{"Etalase|5", "Gudang Stok|-2"}));
    f.semuaGudang = false;
    f.idgudang = 2;
    QCOMPARE(list(StokPerGudangSQL(QStringLiteral("K1"), f), "asalgudang, ROUND(stok)"), QStringList{"Gudang Stok|-2"});
    // K4 is a service with no barang_stok row, so it has no place rows at all.
    QCOMPARE(list(StokPerGudangSQL(QStringLiteral("K4"), TFilterBarang()), "asalgudang"), QStringList{});
}

void TestDataBarang::lowStock_data()
{
    // The rule the rows expect: low when stock is below the limit, and an item limit of 0 falls
    // back to the setting. With no setting, or one that is not a number, nothing is low. A stock
    // equal to the limit is not low, and an own limit of 3 beats a setting of 10.
    QTest::addColumn<double>("stok");
    QTest::addColumn<double>("limit");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("low");
    QTest::newRow("equal to the limit") << 5.0 << 5.0 << "" << false;
    QTest::newRow("below the limit") << 4.5 << 5.0 << "" << true;
    QTest::newRow("own limit wins over the setting") << 4.0 << 3.0 << "10" << false;
    QTest::newRow("no limit: the setting") << 4.0 << 0.0 << "10" << true;
    QTest::newRow("no limit, no setting") << -4.0 << 0.0 << "" << false;
    QTest::newRow("setting not a number") << -4.0 << 0.0 << "abc" << false;
}

void TestDataBarang::lowStock()
{
    QFETCH(double, stok);
    QFETCH(double, limit);
    QFETCH(QString, setting);
    QFETCH(bool, low);
    QCOMPARE(StokRendah(stok, limit, setting), low);
}

void TestDataBarang::labelRows()
{
    TArConnection *c = m_arDB->FDBCon;
    auto rows = [c] {
        QStringList out;
        // Reads the label table as barcode|kode|nama|supplier|price. The supplier falls back to
        // "-" and the price is rounded.
        QSqlQuery q = c->query(TSqlText("SELECT barcode, kode, nama, IFNULL(supplier,'-'), ROUND(harga) FROM kolombarcode"));
        while (q.next()) {
            QStringList r;
            for (int i = 0; i < 5; ++i)
                r.append(q.value(i).toString());
            out.append(r.join(u'|'));
        }
        return out;
    };
    // Three copies of K1 give three equal rows. The price stays the stored level-1 24000 per BOX,
    // and K1 has no purchase, so it has no supplier.
    IsiKolomBarcode(QStringLiteral("K1"), 3, c);
    QCOMPARE(rows(), QStringList(3, QStringLiteral("899001|MIE|Mie|-|24000")));
    // Filling again replaces the earlier rows: one K3 row carrying the supplier of its purchase
    // F1.
    IsiKolomBarcode(QStringLiteral("K3"), 1, c);
    QCOMPARE(rows(), QStringList{"899003|TEH|Teh|PT Sumber|30000"});
    // Zero copies leaves the table empty.
    IsiKolomBarcode(QStringLiteral("K3"), 0, c);
    QCOMPARE(rows(), QStringList{});
    // 2 and 3 columns name a layout file; 4 gives an empty name, which the window test relies on.
    QCOMPARE(LayoutBarcode(2), QStringLiteral("NotaBarcode2kolom.fr3"));
    QCOMPARE(LayoutBarcode(3), QStringLiteral("NotaBarcode3kolom.fr3"));
    QVERIFY(LayoutBarcode(4).isEmpty());
}

void TestDataBarang::labelsDecode_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("kodebarang");
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("columns");
    QTest::addColumn<double>("left");   // the side margins
    QTest::addColumn<double>("gap");
    QTest::addColumn<double>("height");
    // Two labels of 7.3 cm across.
    QTest::newRow("two columns") << "NotaBarcode2kolom" << "K1" << 5 << 2 << 30.5 << 3.0 << 31.0;
    QTest::newRow("three columns") << "NotaBarcode3kolom" << "K3" << 7 << 3 << 8.0 << 3.0 << 27.0;
}

void TestDataBarang::labelsDecode()
{
    QFETCH(QString, layout);
    QFETCH(QString, kodebarang);
    QFETCH(int, copies);
    QFETCH(int, columns);
    QFETCH(double, left);
    QFETCH(double, gap);
    QFETCH(double, height);
    IsiKolomBarcode(kodebarang, copies, m_arDB->FDBCon);
    auto rows = OpenQuery(TSqlText("select * from kolombarcode "), m_arDB->FDBCon);
    TArReport report;
    // The layout is read from the source report folder, and the rows are handed to it under the
    // alias Nota.
    report.FileName = QStringLiteral(KALVONTE_SOURCE_REPORT_DIR "/") + layout + QStringLiteral(".fr3");
    report.Dataset = rows.get();
    report.Alias = QStringLiteral("Nota");
    const QString pdf = m_tmp.filePath(layout + QStringLiteral(".pdf"));
    QVERIFY(ReportExport::toPdf(report.Render(), pdf));
    // Rasterised at 300 dpi. -singlefile writes only the first page, as layout.png with no page
    // suffix, which the QImage below loads.
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, m_tmp.filePath(layout)});
    const QString barcode = SqlValue(m_db.db(), QStringLiteral("SELECT Barcode FROM barang WHERE kodebarang='")
                                                    + kodebarang + u'\'');
    // zbar reports equal symbols of one picture once: every label is cut
    // out and read by itself. A4 with 8 mm at the top, labels in sheet rows.
    QImage page(m_tmp.filePath(layout + QStringLiteral(".png")));
    QVERIFY(!page.isNull());
    // Pixels per millimetre at 300 dpi, about 11.81.
    const double mm = 300 / 25.4;
    const double width = (210.0 - 2 * left - (columns - 1) * gap) / columns;
    QStringList files;
    for (int i = 0; i < copies; ++i) {
        // Label i sits in column i % columns and sheet row i / columns. For example, with two
        // columns, label 3 starts 30.5 + 76 = 106.5 mm across and 8 + 31 = 39 mm down.
        const QRectF label((left + (i % columns) * (width + gap)) * mm, (8 + (i / columns) * height) * mm,
                           width * mm, height * mm);
        const QString file = m_tmp.filePath(QStringLiteral("label%1.png").arg(i));
        QVERIFY(page.copy(label.toRect()).save(file));
        files.append(file);
    }
    // -q keeps the output to one line per symbol found, each written as type:data.
    const QStringList decoded = runTool(QStringLiteral("zbarimg"), QStringList{QStringLiteral("-q")} + files)
                                    .split(u'\n', Qt::SkipEmptyParts);
    // Every copy must decode, each exactly once, to the item's stored barcode.
    QCOMPARE(decoded, QStringList(copies, QStringLiteral("CODE-128:") + barcode));
}

void TestDataBarang::window()
{
    // Records the prompts the window shows and replies with the answer set through answer().
    RecordingPrompter prompter;
    TestRights rights;
    rights.grant(15, 0xFFFF);
    TfrmDataBarang form;
    form.resize(1366, 700);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QVERIFY(!form.pnlFilter->isVisible());
    // As the menu opens it.
    form.btnFilterClick();
    QCOMPARE(form.qryDaftar->recordCount(), 5);
    // The filter panel drives the list.
    QTest::mouseClick(form.btnOpsi, Qt::LeftButton);
    QVERIFY(form.pnlFilter->isVisible());
    // Clicks 8 px from the left edge, where the check box indicator is, instead of the widget's
    // centre.
    const auto tick = [](QCheckBox *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); };
    QVERIFY(form.chkBrgSendiri->isChecked());
    // Unticking own items and applying the filter leaves consignment only: one row, KOPI.
    tick(form.chkBrgSendiri);
    QTest::mouseClick(form.btnFilter, Qt::LeftButton);
    QCOMPARE(form.qryDaftar->recordCount(), 1);
    tick(form.chkBrgSendiri);
    // The category picker stays disabled while all categories is ticked.
    QVERIFY(!form.edtKategori->isEnabled());
    tick(form.chkSemuaKategori);
    QVERIFY(form.edtKategori->isEnabled());
    // The picker's choice lists again.
    QVERIFY(PickInLookup(form.edtKategori, QStringLiteral("Minuman")));
    QCOMPARE(form.edtKategori->key().toInt(), 2);
    QCOMPARE(form.qryDaftar->recordCount(), 2);
    tick(form.chkSemuaKategori);
    // Ticking all categories again empties the chosen key.
    QVERIFY(form.edtKategori->key().isNull());
    QTest::mouseClick(form.btnFilter, Qt::LeftButton);
    QTest::mouseClick(form.btnOpsi, Qt::LeftButton);
    QVERIFY(!form.pnlFilter->isVisible());

    // Gula: stock -1 below its limit 2.
    QVERIFY(form.qryDaftar->locate(QStringLiteral("kode"), QStringLiteral("GULA")));
    // GULA's -1 is below its own limit of 2. MIE has limit 0 and init cleared the setting, so it
    // is not marked.
    QVERIFY(form.IsLowStockRow(form.qryDaftar->recNo()));
    QVERIFY(form.qryDaftar->locate(QStringLiteral("kode"), QStringLiteral("MIE")));
    QVERIFY(!form.IsLowStockRow(form.qryDaftar->recNo()));

    // F6 in the list shows the stock per place.
    ClickCell(form.dbgDaftar, form.qryDaftar->recNo(), 0);
    QVERIFY(PressKey(Qt::Key_F6));
    QVERIFY(form.pnlStok->isVisible());
    // MIE is kept in two places. Moving to TEH updates the stock rows to its one place.
    QCOMPARE(form.qryStok->recordCount(), 2);
    QVERIFY(form.qryDaftar->locate(QStringLiteral("kode"), QStringLiteral("TEH")));
    QCOMPARE(form.qryStok->recordCount(), 1);
    QCOMPARE(form.qryStok->asString(u"asalgudang"), QStringLiteral("Gudang Stok"));
    QVERIFY(form.qryDaftar->locate(QStringLiteral("kode"), QStringLiteral("MIE")));
    // A screenshot is taken only when the environment variable names a folder. The filter panel is
    // opened for the picture and closed again.
    const QByteArray shots = qgetenv("KALVONTE_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        QTest::mouseClick(form.btnOpsi, Qt::LeftButton);
        QTest::qWait(200);
        QDir().mkpath(QString::fromLocal8Bit(shots));
        QVERIFY(form.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/item-list.png")));
        QTest::mouseClick(form.btnOpsi, Qt::LeftButton);
    }

    // A column count without a layout.
    const auto barcodeButton = [&form](const QString &text) -> QPushButton * {
        for (QPushButton *b : form.pnlBarcode->findChildren<QPushButton *>()) {
            if (b->text() == text)
                return b;
        }
        return nullptr;
    };
    // Opening the barcode panel disables the data panel and moves focus to the column count.
    QTest::mouseClick(form.btnCetakBarcode, Qt::LeftButton);
    QVERIFY(form.pnlBarcode->isVisible());
    QVERIFY(!form.pnlData->isEnabled());
    QCOMPARE(QApplication::focusWidget(), form.edtJumlahKolom);
    QVERIFY(TypeKeys(QStringLiteral("4")));
    QCOMPARE(form.edtJumlahKolom->value(), 4);
    QTest::mouseClick(barcodeButton(QStringLiteral("Cetak")), Qt::LeftButton);
    // Four columns have no layout, so printing shows this prompt and the panel stays open.
    QCOMPARE(prompter.lastText(), QStringLiteral("Design Barcode Belum Tersedia"));
    QVERIFY(form.pnlBarcode->isVisible());

    // Deleting: Teh was bought, Servis is unused.
    QTest::mouseClick(barcodeButton(QStringLiteral("Tutup")), Qt::LeftButton);
    QVERIFY(!form.pnlBarcode->isVisible());
    QCOMPARE(QApplication::focusWidget(), form.dbgDaftar);
    QVERIFY(form.qryDaftar->locate(QStringLiteral("kode"), QStringLiteral("TEH")));
    // Answers yes to the confirmation. TEH has the purchase line of F1, so the delete is refused
    // with the in-use message and its row stays.
    prompter.answer(true);
    QVERIFY(PressKey(Qt::Key_Delete, Qt::ShiftModifier));
    QVERIFY(prompter.lastText().startsWith(QStringLiteral("Data tidak dapat dihapus karena sudah digunakan dalam proses")));
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM barang WHERE kodebarang='K3'")), QStringLiteral("1"));
    QVERIFY(form.qryDaftar->locate(QStringLiteral("kode"), QStringLiteral("SRV")));
    // SRV is unused, so the delete goes through and the list drops to 4 rows.
    prompter.answer(true);
    QVERIFY(PressKey(Qt::Key_Delete, Qt::ShiftModifier));
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM barang WHERE kodebarang='K4'")), QStringLiteral("0"));
    QCOMPARE(form.qryDaftar->recordCount(), 4);
}

QTEST_MAIN(TestDataBarang)
#include "tst_databarang.moc"
