/*
 * Renders each default layout from the report folder with small generated datasets and checks the
 * printed pages. Tests build TArDataset objects from "name:kind" column lists through dataset(),
 * or from "|"-separated rows through rows(), and hand them to a TArReport or a Receipt. render()
 * and receipts() record the layout name in m_rendered and pass the pages to checkPages, which also
 * notes the layouts that printed a document number. Each test function runs once per global row,
 * which sets the branch code in generated numbers. everyLayoutIsCovered compares both records with
 * the folder, so it needs the tests declared before it to have run.
 */
#include "ArDataset.h"
#include "ArErrors.h"
#include "ArReports.h"
#include "ReportData.h"
#include "ReportExport.h"
#include "ReportMetrics.h"
#include "ReportPages.h"
#include "ReportTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// The default layouts beside the program, each fed with a small dataset of
// the fields its document's query gives.
class TestLayouts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanupTestCase();
    void receipts_data();
    void receipts();
    void itemReport();
    void stockCardBalances();
    void adjustmentList();
    void transferList();
    void returnLists_data();
    void returnLists();
    void cashBookAndBanks();
    void purchaseLists();
    void salesLists();
    void stockReports_data();
    void stockReports();
    void transactionReports_data();
    void transactionReports();
    void exchangeLists();
    // Must stay declared after the tests that render layouts, since it compares the names they
    // have recorded by then.
    void everyLayoutIsCovered();
    void saleTotalsComeFromTheSale();
    void cashRegisterWithoutPrices();
    void listFallback();
    void ownPdfAsPainted_data();
    void ownPdfAsPainted();

private:
    // Renders the report with the layout of that name and counts the layout
    // as covered.
    TRenderedReport render(TArReport &report, const QString &layout);
    // Static because it uses only the namespace globals cabang and printedNumbers and none of the
    // members.
    static void checkPages(const TRenderedReport &rendered, const QString &layout);
    // Reads the current data row with QFETCH, so it may be called only from test functions whose
    // _data adds the columns layout, alias, columns and expected.
    void reportRows();

    // The layouts beside the program, at a path fixed at build time; initTestCase fails early when
    // it is missing.
    QDir m_folder{QStringLiteral(KALVONTE_REPORT_DIR)};
    // Names of rendered layouts in render order. A name repeats across data rows and global rows,
    // so everyLayoutIsCovered removes duplicates before comparing.
    QStringList m_rendered;
};

namespace {

// The value a key column without a number prefix takes in every row, so tests can look for one
// fixed string.
constexpr auto Key = "NO-0001";

// Document numbers as the program draws them: the branch code, a dot, the
// kind's prefix and 12 digits. The branch code is the run's global row.
QString cabang = QStringLiteral("PST");

// Example: with branch PST, prefix JL and n 3, 202600000000 + 3 gives "PST.JL202600000003". The
// base already has 12 digits, and the small row numbers used here keep that count.
QString nomor(const char *prefix, int n)
{
    return QStringLiteral("%1.%2%3").arg(cabang, QLatin1String(prefix)).arg(202600000000LL + n);
}

// The prefix of the numbers a column holds; null for other columns. Columns
// that may hold any kind take the widest prefix.
const char *prefixOf(const QString &column)
{
    // Names are compared without regard to case, so a column spelled with capitals still counts as
    // a number column.
    static const std::pair<const char *, const char *> prefixes[] = {
        {"nonota", "JL"},        {"nofaktur", "BL"},       {"noreturjual", "RJ"},
        {"noreturbeli", "RB"},   {"nostoktaking", "ST"},   {"nomutasistok", "MT"},
        {"idpembayaran", "PH"},  {"idpenerimaan", "PP"},   {"nopenukaranpelanggan", "PPL"},
        {"nopenukaransupplier", "PPS"}, {"nomor", "POp"},  {"kodetransaksi", "POp"},
        {"notrans", "POp"},      {"referensi", "JL"},      {"nodokumen", "JL"}};
    for (const auto &[name, prefix] : prefixes) {
        if (column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return prefix;
    }
    // Null means the column holds free text; textCell, isShown and everyLayoutIsCovered test for
    // it.
    return nullptr;
}

// The text with every "{<prefix><n>}" made the program's number n of that prefix.
QString numbered(const QString &text)
{
    // Letters and then digits inside braces: "{ST2}" gives the prefix ST and the number 2.
    static const QRegularExpression placeholder(QStringLiteral("\\{([A-Za-z]+)(\\d+)\\}"));
    QString out = text;
    // Each pass matches from the start again. A generated number holds no braces, so the loop ends
    // when no placeholder is left. Example: "Total {ST1}" becomes "Total PST.ST202600000001".
    for (QRegularExpressionMatch m = placeholder.match(out); m.hasMatch(); m = placeholder.match(out))
        out.replace(m.capturedStart(), m.capturedLength(), nomor(m.captured(1).toLatin1().constData(), m.captured(2).toInt()));
    return out;
}

// The layouts that printed a document number.
QSet<QString> printedNumbers;

// The generated value of a text column in row r.
QString textCell(const QString &name, int r, const QString &key)
{
    // A number column gets the row's document number whatever the key is, so a prefixed key column
    // also gets a number.
    if (const char *prefix = prefixOf(name))
        return nomor(prefix, r);
    // Otherwise the key column gets Key in every row, and any other column gets its name and row,
    // e.g. "namabarang 2", which the expected texts name.
    return name == key ? QString::fromLatin1(Key) : QStringLiteral("%1 %2").arg(name).arg(r);
}

// "name:kind" tokens; kinds: s text (default), n decimal, z decimal zero, i integer, d date, t date and time.
std::unique_ptr<TArDataset> dataset(const QString &columns, int rows, const QString &key)
{
    QList<TArField> fields;
    QList<QChar> kinds;
    // Tokens are split on spaces. A token without a colon is text, and only the first letter after
    // the colon is read as the kind.
    for (const QString &token : columns.split(u' ', Qt::SkipEmptyParts)) {
        const QString name = token.section(u':', 0, 0);
        const QChar kind = token.contains(u':') ? token.section(u':', 1).at(0) : u's';
        kinds.append(kind);
        switch (kind.unicode()) {
        case 'n':
        // n and z both make decimals with 19 digits, 4 of them after the point; they differ only
        // in the values filled below.
        case 'z': fields.append(TArField(name, fkDecimal, 19, 4)); break;
        case 'i': fields.append(TArField(name, fkInteger, 11)); break;
        case 'd': fields.append(TArField(name, fkDate)); break;
        case 't': fields.append(TArField(name, fkDateTime)); break;
        default: fields.append(TArField(name, fkString, 50)); break;
        }
    }
    auto ds = std::make_unique<TArDataset>();
    ds->createDataset(fields);
    for (int r = 1; r <= rows; ++r) {
        ds->append();
        for (int f = 0; f < fields.size(); ++f) {
            const QString &name = fields[f].Name;
            QVariant v;
            switch (kinds[f].unicode()) {
            // Row r gives r * 1000 to a decimal, so two rows add up to 3000, printed as "3.000" or
            // "3.000,00" in the expected texts. qty gets r, so quantities stay small.
            case 'n': v = name == QLatin1String("qty") ? QString::number(r) : QString::number(r * 1000); break;
            case 'z': v = QStringLiteral("0"); break;
            case 'i': v = r; break;
            // Dates are fixed, so expected texts can name 19/07/2019, or 19/07/2019 14:05 for
            // date-time columns.
            case 'd': v = QDate(2019, 7, 19); break;
            case 't': v = QDateTime(QDate(2019, 7, 19), QTime(14, 5)); break;
            default: v = textCell(name, r, key); break;
            }
            ds->setValue(f, v);
        }
        ds->post();
    }
    // Back to the first row so the report starts reading at row 1.
    ds->first();
    return ds;
}

QByteArray logo()
{
    // JPEG bytes from the test support, used as the company logo.
    return pictureBytes("JPG");
}

// A receipt as the program prints it: the document under "Nota", the
// company row, the staff of a sale and the company variables.
struct Receipt
{
    // The datasets are built in the member initializers, before the body points report at them.
    // columns, rows and key go to dataset() unchanged.
    Receipt(const QString &fileName, const QString &columns, int rows, const QString &key)
        : nota(dataset(columns, rows, key)),
          staff(dataset(QStringLiteral("nonota idkaryawan:i idjabatan:i karyawan jabatan"), 1, QString()))
    {
        // The file name may be empty, as ownPdfAsPainted passes it; render() sets it later.
        report.FileName = fileName;
        report.Dataset = nota.get();
        report.Alias = QStringLiteral("Nota");
        // Names and values are matched by position, four of each.
        report.SetVariables({QStringLiteral("NamaPerusahaan"), QStringLiteral("AlamatPerusahaan"),
                             QStringLiteral("TelpPerusahaan"), QStringLiteral("EmailPerusahaan")},
                            {QStringLiteral("Toko Uji"), QStringLiteral("Jl. Merdeka 1, Bandung"),
                             QStringLiteral("022-123"), QStringLiteral("toko@uji.id")});
        report.AddCompanyDataset();
        report.AddDataset(staff.get(), QStringLiteral("staff"));
    }

    // Declared before report, so report is destroyed first and never outlives the datasets it
    // points to.
    std::unique_ptr<TArDataset> nota, staff;
    TArReport report;
};

// The sale's columns in the order the receipt's dataset has them, used by the sale row and by
// saleTotalsComeFromTheSale.
const QString SaleFields = QStringLiteral(
    "nonota nofaktur idpelanggan:i tanggal:t memo kode nourut:i kodebarang namabarang qty:n idsatuan:i hargajual:n "
    "diskpersendtl:n disknominaldtl:n disknilaidtl:n diskabcdtl diskabcnominaldtl:n memo hargapokok:n status "
    "subtotalperitem:n satuan subtotal1:n diskpersen:n disknominal:n disknilai:n diskabc diskabcnominal:n "
    "pajaknominal:n pajakpersen:n disktotal:n subtotal:n subtotal:n total:n namapelanggan alamat namakaryawan "
    "posting:i penerimaan:i retur:i jatuhtempo:t termin hari:i bulan:i tahun:i bayar:n kembali:n");
// Also used by cashRegisterWithoutPrices, which rewrites its kinds to zero the amounts, and by
// ownPdfAsPainted for the roll-paper receipt.
const QString CashRegisterFields = QStringLiteral(
    "nonota nofaktur idpelanggan:i tanggal:t memo kode nonota nourut:i kodebarang namabarang qty:n idsatuan:i "
    "hargajual:n diskpersen:n disknominal:n disknilai:n diskabc diskabcnominal:n memo hargapokok:n status "
    "konsinyasi:i subtotalperitem:n satuan subtotal1:n diskpersen:n disknominal:n disknilai:n diskabc "
    "diskabcnominal:n pajaknominal:n pajakpersen:n disktotal:n subtotal:n subtotal:n pembulatan:n total:n "
    "namapelanggan alamat namakaryawan posting:i penerimaan:i retur:i jatuhtempo:t termin hari:i bulan:i tahun:i "
    "bayar:n kembali:n");
const QString ExchangeLines = QStringLiteral(
    "tglpengembalian:d tglpenukaran:d catatan namakaryawan gudangbs gudangstandart jenis:i keterangan nourut:i "
    "kodebarang kode namabarang qty:n satuan harga:n subtotal:n memo");
// %1 is the party's id column, filled with idsupplier or idpelanggan. The trailing space lets the
// line columns be appended directly.
const QString OrderHeader = QStringLiteral(
    "nomor tanggal:t perkiraantglsiap:t idkaryawan:i %1:i subtotal:n diskpersen:n disknominal:n disknilai:n "
    "pajakpersen:n pajaknominal:n diskabc diskabcnominal:n brgsiap:i tglbrgsiap:t brgdijual:i tglbrgdijual:t "
    "bayar:n jenisbayar nokartu idbank:i kembalian:n idjenisbayar:i memo posting:i posting_ak:i nojurnal iduser:i "
    "tgledit:t ");

// Where a document number does not stand whole inside its text's box: cut
// off, reaching past the box, or (with the default branch code) broken
// over two lines.
QStringList numbersOutOfColumn(const TRenderedReport &report)
{
    // The text after "<branch>.": one to three letters and then twelve digits at its start.
    static const QRegularExpression whole(QStringLiteral("^[A-Za-z]{1,3}\\d{12}"));
    const QString start = cabang + u'.';
    // Only the default branch code has to fit on one line. With a wider code the lines are joined,
    // so a number broken over two lines still counts as whole.
    const bool oneLine = cabang == QLatin1String("PST");
    QStringList out;
    for (qsizetype p = 0; p < report.pages.size(); ++p) {
        for (const TReportItem &item : report.pages[p].items) {
            const auto *t = std::get_if<TReportTextItem>(&item);
            // Only text items that hold the branch code and a dot are checked.
            if (!t || !t->lines.join(QString()).contains(start))
                continue;
            // Pages are numbered from 1 and lines are joined with "|" so that a failure shows
            // where the text broke.
            const QString where = QStringLiteral("page %1: \"%2\"").arg(QString::number(p + 1), t->lines.join(u'|'));
            const QStringList pieces = oneLine ? t->lines : QStringList{t->lines.join(QString())};
            for (const QString &piece : pieces) {
                // Every occurrence in the piece is checked, not only the first.
                for (qsizetype at = piece.indexOf(start); at >= 0; at = piece.indexOf(start, at + 1)) {
                    if (!whole.match(piece.mid(at + start.size())).hasMatch())
                        out += where + QStringLiteral(" does not hold its number whole");
                }
            }
            for (const QString &line : t->lines) {
                // The trimmed width is compared with the box's width, with 0.05 of slack for
                // rounding. A line wider than its box is reported even when the number in it is
                // whole.
                if (ReportMetrics::textWidth(t->font, line.trimmed()) > t->rect.width() + 0.05)
                    out += where + QStringLiteral(" reaches past its box");
            }
        }
    }
    return out;
}

// Lines of every page in page order, so a text split by a page break continues on the next entry.
QStringList pageTexts(const TRenderedReport &report)
{
    QStringList out;
    for (const TRenderedPage &page : report.pages)
        out += pageLines(page);
    return out;
}

// Whether the pages show the text; "<column> <row>" of a number column
// stands for that row's number, which may wrap with a wide branch code.
bool isShown(const QStringList &lines, const QString &text)
{
    // "<word> <digits>", for example "nofaktur 2".
    static const QRegularExpression cell(QStringLiteral("^(\\w+) (\\d+)$"));
    const QRegularExpressionMatch m = cell.match(text);
    // Example: "nofaktur 2" becomes PST.BL202600000002. It is searched in the lines joined without
    // separators, so a number wrapped over two lines still matches.
    if (m.hasMatch() && prefixOf(m.captured(1)))
        return lines.join(QString()).contains(textCell(m.captured(1), m.captured(2).toInt(), QString()));
    // Texts with placeholders are compared with all whitespace removed from both sides, so a line
    // break or a space around a number does not matter.
    if (text.contains(u'{')) {
        static const QRegularExpression space(QStringLiteral("\\s"));
        return lines.join(QString()).remove(space).contains(numbered(text).remove(space));
    }
    // A plain text must lie within one line, or cross lines exactly where a newline falls.
    return lines.join(u'\n').contains(text);
}

} // namespace

// Every layout prints the program's numbers with the default branch code,
// which fits its column on one line, and with three of the widest letters
// the settings allow, which may wrap but stay whole inside the column.
void TestLayouts::initTestCase_data()
{
    // Each test function runs once per row, and init copies the row's code into the global cabang
    // before it.
    QTest::addColumn<QString>("cabang");
    QTest::newRow("PST") << QStringLiteral("PST");
    QTest::newRow("WWW") << QStringLiteral("WWW");
}

void TestLayouts::init()
{
    // QFETCH_GLOBAL declares a local named cabang, so the namespace variable has to be reached
    // with "::".
    QFETCH_GLOBAL(QString, cabang);
    ::cabang = cabang;
}

void TestLayouts::initTestCase()
{
    // Stops the whole run early, with the path, when the layout folder is missing.
    QVERIFY2(m_folder.exists(), qPrintable(m_folder.path()));
}

void TestLayouts::cleanupTestCase()
{
    // Clears the company source that the receipt, fallback and PDF tests install, so none is left
    // set after the run.
    SetReportCompanySource({});
}

void TestLayouts::receipts_data()
{
    // Each row gives the layout, its dataset columns, the row count, the key column and the texts
    // the pages must show. Key in a shows list stands for row 1's key value.
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("shows");

    const QString company = QStringLiteral("Toko Uji");
    const QString key = QString::fromLatin1(Key);
    // Shared expectations: the company name, the key and the item names of both rows.
    const QStringList lines{company, key, QStringLiteral("namabarang 1"), QStringLiteral("namabarang 2")};

    QTest::newRow("sale") << "NotaPenjualan" << SaleFields << 2 << "nonota"
                          << lines + QStringList{QStringLiteral("jabatan 1: karyawan 1")};
    QTest::newRow("purchase")
        << "NotaPembelian"
        << "nofaktur nonota idsupplier:i tanggal:d memo diskpersen:n disknominal:n disknilai:n disktotal:n total:n "
           "namasupplier alamat posting:i pembayaran:i retur:i idgudang:i namagudang subtotal:n diskpersen:n "
           "disknominal:n disknilai:n diskabc diskabcnominal:n pajakpersen:n pajaknominal:n totalbeli:n kode nofaktur "
           "nourut:i kodebarang namabarang qty:n idsatuan:i hargabeli:n diskpersen:n disknominal:n disknilai:n diskabc "
           "diskabcnominal:n hargajual:n memo hargajual_lama:n status kadaluarsa:d subtotal:n satuan jatuhtempo:t "
           "termin hari:i bulan:i tahun:i biayaangkut:n"
        << 2 << "nofaktur" << lines;
    QTest::newRow("stock adjustment")
        << "NotaPenyesuaianStok"
        << "nostoktaking tanggal:d idtipe:i memo total:n idkaryawan:i iduser:i tgledit:t posting:i posting_ak:i nojurnal "
           "tipe kode nostoktaking nourut:i kodebarang idgudang:i namabarang qty:n idsatuan:i harga:n memo kadaluarsa:d "
           "asalgudang satuan"
        << 2 << "nostoktaking" << lines;
    QTest::newRow("transfer")
        << "NotaMutasiStok"
        << "nomutasistok tanggal:d idgudang_asal:i idgudang_tujuan:i memo idkaryawan:i iduser:i tgledit:t posting:i "
           "gudangasal gudangtujuan namakaryawan nomutasistok kodebarang qty:n idsatuan:i kode namabarang satuan"
        << 2 << "nomutasistok" << lines + QStringList{QStringLiteral("gudangasal 1")};
    QTest::newRow("sales return")
        << "NotaReturJual"
        << "noreturjual tanggal:d nonota idkaryawan:i idgudangretur:i memo iduser:i tgledit:t posting:i posting_ak:i "
           "nojurnal namakaryawan asalgudang tanggaljual:t namapelanggan alamat kode noreturjual kodebarang namabarang "
           "qty:n idsatuan:i satuan"
        << 2 << "noreturjual" << lines;
    QTest::newRow("purchase return")
        << "NotaReturBeli"
        << "noreturbeli tanggal:d nofaktur idkaryawan:i idgudang:i memo iduser:i tgledit:t posting:i posting_ak:i "
           "nojurnal namakaryawan asalgudang tanggalbeli:d namasupplier alamat kode noreturbeli kodebarang namabarang "
           "qty:n idsatuan:i satuan"
        << 2 << "noreturbeli" << lines;
    // One row per cash-register layout; the empty size gives the plain name NotaPenjualanPOS.
    for (const char *size : {"", "5", "7", "76", "80", "12"}) {
        QTest::addRow("cash register %s", size) << QStringLiteral("NotaPenjualanPOS%1").arg(QLatin1String(size))
                                                << CashRegisterFields << 2 << "nonota"
                                                << lines + QStringList{QStringLiteral("jabatan 1: karyawan 1")};
    }
    QTest::newRow("delivery note")
        << "SuratJalan"
        << "nonota nofaktur idpelanggan:i tanggal:t kode nonota nourut:i kodebarang namabarang qty:n idsatuan:i "
           "hargajual:n diskpersen:n disknominal:n disknilai:n diskabc diskabcnominal:n memo hargapokok:n status "
           "konsinyasi:i subtotalperitem:n satuan subtotal1:n diskpersen:n disknominal:n disknilai:n diskabc "
           "diskabcnominal:n pajaknominal:n pajakpersen:n disktotal:n subtotal:n subtotal:n total:n namapelanggan "
           "alamat namakaryawan posting:i penerimaan:i retur:i sopir"
        << 2 << "nonota" << lines + QStringList{QStringLiteral("sopir 1")};
    // "3.000" is the two rows' decimals, 1000 and 2000, added together.
    QTest::newRow("payables payment")
        << "NotaPembayaranHutang"
        << "idpembayaran tanggal:d idsupplier:i noreferensi memo posting:i posting_ak:i nojurnal tgledit:t idpembayaran "
           "nourut:i tipetransaksi nofaktur saldo:n bayar:n sisa:n nama tanggal:d jatuhtempo:t nonota"
        << 2 << "idpembayaran"
        << QStringList{company, key, QStringLiteral("nofaktur 1"), QStringLiteral("nofaktur 2"), QStringLiteral("3.000")};
    QTest::newRow("receivables receipt")
        << "NotaPenerimaanPiutang"
        << "idpenerimaan tanggal:d idpelanggan:i noreferensi memo posting:i posting_ak:i nojurnal tgledit:t "
           "idpenerimaan nourut:i tipetransaksi nonota saldo:n bayar:n sisa:n nama tanggal:t jatuhtempo:t nofaktur"
        << 2 << "idpenerimaan"
        << QStringList{company, key, QStringLiteral("nonota 1"), QStringLiteral("nonota 2"), QStringLiteral("3.000")};
    QTest::newRow("customer exchange")
        << "NotaPenukaranPelanggan"
        << "nopenukaranpelanggan nodokumen idpelanggan:i namapelanggan alamat " + ExchangeLines << 2
        << "nopenukaranpelanggan" << lines + QStringList{QStringLiteral("keterangan 1"), QStringLiteral("keterangan 2")};
    QTest::newRow("supplier exchange")
        << "NotaPenukaranSupplier"
        << "nopenukaransupplier nodokumen idsupplier:i namasupplier alamat " + ExchangeLines << 2
        << "nopenukaransupplier" << lines + QStringList{QStringLiteral("keterangan 1"), QStringLiteral("keterangan 2")};
    // One row. The key nocard has no number prefix, so Key itself is printed.
    QTest::newRow("member card")
        << "CardMember"
        << "idpelanggan:i noktp nama jeniskelamin alamat telp pekerjaan idharga:i maxpiutang:n tgledit:t member:i "
           "diskon_persen:n hitungpoin:i totalpoin:i nocard"
        << 1 << "nocard" << QStringList{company, key, QStringLiteral("nama 1")};
    QTest::newRow("cashier shift")
        << "LapKasir"
        << "id:i iduser:i tanggal:t saldosebelumcash:n saldosebelumnoncash:n saldosebelumpiutang:n saldocash:n "
           "saldononcash:n saldopiutang:n saldosebenarnya:n userdiberi:i nama diberikankepada"
        << 1 << "diberikankepada" << QStringList{company, key, QStringLiteral("nama 1")};
    QTest::newRow("sales rating")
        << "LapRatingBarang"
        << "nonota nourut:i kodebarang namabarang qty:n idsatuan:i hargajual:n diskpersen:n disknominal:n disknilai:n "
           "diskabc diskabcnominal:n memo hargapokok:n status konsinyasi:i tanggal:t jumlahlaku:n"
        << 2 << "nonota" << QStringList{company, QStringLiteral("namabarang 1"), QStringLiteral("namabarang 2")};
    // Three rows. kode is the key, so Key is printed, and the names of the first and last rows
    // must both appear.
    QTest::newRow("barcode labels") << "NotaBarcode" << "kode barcode nama" << 3 << "kode"
                                    << QStringList{key, QStringLiteral("nama 1"), QStringLiteral("nama 3")};
    // "Rp 3.000" is row 3's harga, 3 * 1000.
    for (const char *columns : {"2", "3"}) {
        QTest::newRow(qPrintable(QStringLiteral("barcode labels, %1 columns").arg(QLatin1String(columns))))
            << QStringLiteral("NotaBarcode%1kolom").arg(QLatin1String(columns))
            << "barcode kode nama supplier harga:n" << 3 << "kode"
            << QStringList{key, QStringLiteral("nama 1"), QStringLiteral("supplier 3"), QStringLiteral("Rp 3.000")};
    }
    // A single row, so "Rp 1.000" is row 1's harga.
    QTest::newRow("price label")
        << "NotaLabelBarang"
        << "kodebarang kode Barcode nama memo grup idkategori:i idtipe:i idmerk:i idsatuan:i hargapokok:n berpajak:i "
           "multisatuan:i konsinyasi:i tutup:i iduser:i tgledit:t bonus:i limitstok:n send_monitoring:i idwarna:i "
           "idukuran:i harga:n"
        << 1 << "kode" << QStringList{key, QStringLiteral("nama 1"), QStringLiteral("Rp 1.000")};
    // The key nomor has the prefix POp in prefixOf, so Key stands for a number with that prefix.
    QTest::newRow("supplier order")
        << "NotaOrderSupplier"
        << OrderHeader.arg(QStringLiteral("idsupplier"))
               + "namasupplier alamat namakaryawan kodebarang namabarang qty:n hargabeli:n diskpersendtl:n "
                 "disknilaidtl:n diskabcdtl disknominaldtl:n diskabcnominaldtl:n kode"
        << 2 << "nomor" << lines;
    QTest::newRow("customer order")
        << "NotaOrderPelanggan"
        << OrderHeader.arg(QStringLiteral("idpelanggan"))
               + "namapelanggan noktp alamat namakaryawan kodebarang namabarang qty:n hargajual:n diskpersendtl:n "
                 "disknilaidtl:n diskabcdtl disknominaldtl:n diskabcnominaldtl:n kode"
        << 2 << "nomor" << lines;
}

void TestLayouts::receipts()
{
    QFETCH(QString, layout);
    QFETCH(QString, fields);
    QFETCH(int, rows);
    QFETCH(QString, key);
    QFETCH(QStringList, shows);

    // Installs a company with a logo for the rest of the run; cleanupTestCase clears it.
    SetReportCompanySource([] {
        return TReportCompany{QStringLiteral("Toko Uji"), QString(), QString(), QString(), logo()};
    });
    Receipt receipt(m_folder.filePath(layout + QStringLiteral(".fr3")), fields, rows, key);
    TRenderedReport rendered;
    // A render error becomes a test failure that carries its message, instead of an exception
    // leaving the test.
    try {
        rendered = receipt.report.Render();
    } catch (const EArError &e) {
        QFAIL(qPrintable(e.message()));
    }
    // Recorded only after a successful render, for everyLayoutIsCovered.
    m_rendered.append(layout);
    QVERIFY(rendered.pageCount() > 0);
    checkPages(rendered, layout);
    const QString text = pageTexts(rendered).join(u'\n');
    for (const QString &s : shows) {
        // The document's key as the data holds it; a number may wrap with a wide branch code.
        if (s == QLatin1String(Key)) {
            // textCell with row 1 gives the printed value: a number for a prefixed key such as
            // nonota (PST.JL202600000001 with branch PST), and Key for a plain key column.
            const QString number = textCell(key, 1, key);
            // Newlines are removed so that a number wrapped under the wide branch code still
            // matches.
            QVERIFY2(QString(text).remove(u'\n').contains(number), qPrintable(number + QStringLiteral(" in ") + text));
            continue;
        }
        // Other texts go through isShown, which turns "<column> <row>" of a number column into
        // that row's number.
        QVERIFY2(isShown(pageTexts(rendered), s), qPrintable(QStringLiteral("%1 is missing from:\n%2").arg(s, text)));
    }
    // Nothing reaches past the paper's edge.
    for (const TRenderedPage &page : rendered.pages) {
        for (const TReportItem &item : page.items) {
            if (const auto *t = std::get_if<TReportTextItem>(&item)) {
                // A text's right edge may pass the page width by at most 0.01 for rounding, and
                // its left edge must not be negative.
                QVERIFY2(t->rect.right() <= page.size.width() + 0.01, qPrintable(t->lines.join(u' ')));
                QVERIFY2(t->rect.left() >= 0, qPrintable(t->lines.join(u' ')));
            }
        }
    }
}

// A decimal column and a text column of a dataset made in the test.
static TArField num(const char *name)
{
    // The field kinds dataset() makes for n and s, for datasets that rows() fills from literal
    // values.
    return TArField(QString::fromLatin1(name), fkDecimal, 19, 4);
}

static TArField txt(const char *name)
{
    return TArField(QString::fromLatin1(name), fkString, 50);
}

// Rows given as "|"-separated values in the order of the columns.
std::unique_ptr<TArDataset> rows(const QList<TArField> &fields, const QStringList &values)
{
    // Each row must split into at least as many parts as there are columns.
    auto ds = std::make_unique<TArDataset>();
    ds->createDataset(fields);
    for (const QString &row : values) {
        ds->append();
        const QStringList v = row.split(u'|');
        for (int f = 0; f < fields.size(); ++f) {
            // Date-time values are parsed from ISO text such as 2026-01-10T10:15:00. Every other
            // value goes in as text, with its placeholders turned into numbers.
            if (fields[f].Kind == fkDateTime)
                ds->setValue(f, QDateTime::fromString(v[f], Qt::ISODate));
            else
                ds->setValue(f, numbered(v[f]));
        }
        ds->post();
    }
    // Back to the first row before the report reads it.
    ds->first();
    return ds;
}

// Sets the file name from the layout name, renders, then records and checks. Render may throw
// EArError; callers catch it and fail with its message, and a layout whose render throws is not
// recorded.
TRenderedReport TestLayouts::render(TArReport &report, const QString &layout)
{
    report.FileName = m_folder.filePath(layout + QStringLiteral(".fr3"));
    TRenderedReport rendered = report.Render();
    m_rendered.append(layout);
    checkPages(rendered, layout);
    return rendered;
}

// No two texts of a page cover each other, and every document number stands
// whole in its column. With KALVONTE_SHOTS set, the pages are kept as PDF.
void TestLayouts::checkPages(const TRenderedReport &rendered, const QString &layout)
{
    for (const TRenderedPage &page : rendered.pages) {
        // A page that holds the branch code followed by a dot printed a document number.
        // everyLayoutIsCovered requires this for every layout with a number field.
        if (pageText(page).contains(cabang + u'.'))
            printedNumbers.insert(layout);
    }
    // Overlaps and numbers that do not fit are gathered into one list, so a single failure reports
    // them all.
    const QStringList faults = overlappingTexts(rendered) + numbersOutOfColumn(rendered);
    if (!faults.isEmpty())
        QTest::qFail(qPrintable(layout + QStringLiteral(": ") + faults.join(u'\n')), __FILE__, __LINE__);
    // With the shots variable set, the pages go to "<layout>-<branch>.pdf" in that folder, one
    // file per global row.
    if (const QString shots = qEnvironmentVariable("KALVONTE_SHOTS"); !shots.isEmpty())
        ReportExport::toPdf(rendered, QDir(shots).filePath(QStringLiteral("%1-%2.pdf").arg(layout, cabang)));
}

// The stock card prints the list's rows with their opening balance and,
// per item and warehouse, opening, in, out and closing balance.
void TestLayouts::stockCardBalances()
{
    // Two rows of one item: 4 in on {ST2} and 3 out on {JL3}, each with an opening balance of 12.
    auto laporan = rows({txt("kodebarang"), txt("kode"), txt("nama"), txt("asalgudang"),
                         TArField(QStringLiteral("tanggal"), fkDateTime), txt("kodetransaksi"),
                         txt("namajenistransaksi"), num("stokawal"), num("stok_in"), num("stok_out")},
                        {"A|A-01|Gula Pasir|Etalase|2026-01-05T00:00:00|{ST2}|Penyesuaian|12|4|0",
                         "A|A-01|Gula Pasir|Etalase|2026-01-10T10:15:00|{JL3}|Penjualan|12|0|3"});
    // The balance row: 12 at the start, plus 4 in, minus 3 out, gives 13.
    auto kartu = rows({txt("kodebarang"), txt("kode"), txt("nama"), txt("asalgudang"), num("stokawal"),
                       num("stok_in"), num("stok_out"), num("stokakhir")},
                      {"A|A-01|Gula Pasir|Etalase|12|4|3|13"});
    TArReport report;
    report.Dataset = laporan.get();
    report.Alias = QStringLiteral("Laporan");
    report.AddDataset(kartu.get(), QStringLiteral("KartuStok"));
    report.SetVariables({QStringLiteral("NamaPerusahaan"), QStringLiteral("Tgl1"), QStringLiteral("Tgl2")},
                        {QStringLiteral("Toko Uji"), QDate(2026, 1, 5), QDate(2026, 1, 10)});
    report.AddCompanyDataset();
    TRenderedReport rendered;
    try {
        rendered = render(report, QStringLiteral("KartuStok"));
    } catch (const EArError &e) {
        QFAIL(qPrintable(e.message()));
    }
    const QStringList lines = pageTexts(rendered);
    const QString text = lines.join(u'\n');
    // 10/01/2026 is the second row's date.
    for (const char *shown : {"KARTU STOK", "{JL3}", "10/01/2026", "Gudang: Etalase", "Stok Akhir"})
        QVERIFY2(isShown(lines, QLatin1String(shown)), qPrintable(text));
    // The item's balance row after the table's title and its seven column titles.
    const qsizetype at = lines.lastIndexOf(QStringLiteral("SALDO PER BARANG DAN GUDANG"));
    QVERIFY2(at >= 0, qPrintable(text));
    // at + 8 skips the title and its seven column titles; the seven values that follow are the
    // balance row, with decimals printed to two places after a comma.
    QCOMPARE(lines.mid(at + 8, 7), (QStringList{"A-01", "Gula Pasir", "Etalase", "12,00", "4,00", "3,00", "13,00"}));
}

// The adjustment list's report: the lines grouped by document, each with
// its value, a total per document and one for the range.
void TestLayouts::adjustmentList()
{
    auto laporan = rows({txt("nostoktaking"), TArField(QStringLiteral("tanggal"), fkDate), txt("tipe"), num("total1")},
                        {"{ST1}|2026-03-01|Stok Opname|-21000", "{ST2}|2026-03-02|Hilang|-3500"});
    // Per document: {ST1} has -42000 and 21000, which give -21000, and {ST2} has only -3500.
    auto baris = rows({txt("nostoktaking"), TArField(QStringLiteral("tanggal"), fkDate), txt("tipe"), txt("memo"),
                       txt("kode"), txt("namabarang"), txt("asalgudang"), num("qty"), txt("satuan"), num("harga"),
                       num("nilai"), txt("memobaris")},
                      {"{ST1}|2026-03-01|Stok Opname|hitung bulanan|GULA|Gula Pasir|Etalase|-3|Pcs|14000|-42000|",
                       "{ST1}|2026-03-01|Stok Opname|hitung bulanan|TEH|Teh Celup|Etalase|6|Pcs|3500|21000|",
                       "{ST2}|2026-03-02|Hilang||TEH|Teh Celup|Gudang|-1|Pcs|3500|-3500|rusak"});
    TArReport report;
    report.Dataset = laporan.get();
    report.Alias = QStringLiteral("Laporan");
    report.AddDataset(baris.get(), QStringLiteral("PenyesuaianStok"));
    report.SetVariables({QStringLiteral("NamaPerusahaan"), QStringLiteral("Judul"), QStringLiteral("Tgl1"),
                         QStringLiteral("Tgl2")},
                        {QStringLiteral("Toko Uji"), QStringLiteral("Data Penyesuaian Stok"), QDate(2026, 3, 1),
                         QDate(2026, 3, 31)});
    report.AddCompanyDataset();
    TRenderedReport rendered;
    try {
        rendered = render(report, QStringLiteral("DataPenyesuaianStok"));
    } catch (const EArError &e) {
        QFAIL(qPrintable(e.message()));
    }
    const QStringList lines = pageTexts(rendered);
    const QString text = lines.join(u'\n');
    for (const char *shown : {"Data Penyesuaian Stok", "{ST1}", "Stok Opname", "Gula Pasir", "Total {ST1}",
                              "-21.000,00", "Total {ST2}", "-3.500,00", "rusak"})
        QVERIFY2(isShown(lines, QLatin1String(shown)), qPrintable(text));
    // The range total, -21000 + -3500 = -24500, is the line after the last TOTAL.
    QCOMPARE(lines.mid(lines.lastIndexOf(QStringLiteral("TOTAL")), 2), (QStringList{"TOTAL", "-24.500,00"}));
    if (const QString shots = qEnvironmentVariable("KALVONTE_SHOTS"); !shots.isEmpty())
        ReportExport::toPdf(rendered, QDir(shots).filePath(QStringLiteral("DataPenyesuaianStok.pdf")));
}

// The transfer list prints each transfer of the range with its lines and
// the quantity it moved.
void TestLayouts::transferList()
{
    // The report's own rows list only the two transfers; their lines come through the MutasiStok
    // dataset.
    auto laporan = rows({txt("nomutasistok")}, {"{MT1}", "{MT2}"});
    // {MT1} moves 4 and 12.5, which together print as 16,50. {MT2} is the only row with posting 0.
    auto lines = rows({txt("nomutasistok"), TArField(QStringLiteral("tanggal"), fkDateTime), txt("gudangasal"),
                       txt("gudangtujuan"), txt("namakaryawan"), txt("memo"), TArField(QStringLiteral("posting"), fkInteger, 4),
                       txt("kodebarang"), txt("kode"), txt("namabarang"), num("qty"), txt("satuan")},
                      {"{MT1}|2026-03-03T00:00:00|Etalase|Gudang Stok|Sari|isi rak|1|A|A-01|Gula Pasir|4|Pcs",
                       "{MT1}|2026-03-03T00:00:00|Etalase|Gudang Stok|Sari|isi rak|1|B|B-02|Teh Celup|12.5|Pcs",
                       "{MT2}|2026-03-04T00:00:00|Gudang Stok|Cabang|Sari||0|A|A-01|Gula Pasir|2|Pcs"});
    TArReport report;
    report.Dataset = laporan.get();
    report.Alias = QStringLiteral("Laporan");
    report.AddDataset(lines.get(), QStringLiteral("MutasiStok"));
    report.SetVariables({QStringLiteral("NamaPerusahaan"), QStringLiteral("Tgl1"), QStringLiteral("Tgl2")},
                        {QStringLiteral("Toko Uji"), QDate(2026, 3, 1), QDate(2026, 3, 31)});
    report.AddCompanyDataset();
    TRenderedReport rendered;
    try {
        rendered = render(report, QStringLiteral("DataMutasiStok"));
    } catch (const EArError &e) {
        QFAIL(qPrintable(e.message()));
    }
    const QString text = pageTexts(rendered).join(u'\n');
    for (const char *shown : {"DATA MUTASI STOK", "Etalase ke Gudang Stok", "Gudang Stok ke Cabang", "Belum diposting",
                              "Jumlah 2 barang", "16,50", "Jumlah mutasi: 2"})
        QVERIFY2(text.contains(QLatin1String(shown)), qPrintable(text));
    // Counted so that the text tied to posting 0 shows for {MT2} alone and not for the posted
    // transfer.
    QCOMPARE(text.count(QStringLiteral("Belum diposting")), 1);
    if (const QString dir = qEnvironmentVariable("KALVONTE_SHOTS"); !dir.isEmpty())
        QVERIFY(ReportExport::toPdf(rendered, QDir(dir).filePath(QStringLiteral("DataMutasiStok.pdf"))));
}

// The purchase- and sales-return lists print each return of the range with
// its lines.
void TestLayouts::returnLists_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("lines");    // the lines' dataset
    QTest::addColumn<QString>("document"); // the document the return is of, and its party
    QTest::addColumn<QString>("party");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("purchase") << "DataReturBeli" << "ReturBeli" << "nofaktur" << "namasupplier"
                              << QStringList{"DATA RETUR BELI", "Faktur {BL1} - CV Maju", "Gudang: Gudang Stok"};
    QTest::newRow("sale") << "DataReturJual" << "ReturJual" << "nonota" << "namapelanggan"
                          << QStringList{"DATA RETUR JUAL", "Nota {BL1} - CV Maju", "Gudang Retur: Gudang Stok"};
}

void TestLayouts::returnLists()
{
    QFETCH(QString, layout);
    QFETCH(QString, lines);
    QFETCH(QString, document);
    QFETCH(QString, party);
    QFETCH(QStringList, shown);
    // The number column follows the lines' dataset name: "ReturBeli".mid(5) is "Beli", which gives
    // noreturbeli, and ReturJual gives noreturjual.
    const QString nomor = QStringLiteral("noretur") + lines.mid(5).toLower();
    auto laporan = rows({txt(nomor.toLatin1().constData())}, {"{RB1}", "{RB2}"});
    // Both lines of {RB1} are posted and hold 1 and 12.5, which print together as 13,50. {RB2} is
    // the single row with posting 0.
    auto baris = rows({txt(nomor.toLatin1().constData()), TArField(QStringLiteral("tanggal"), fkDateTime), txt(document.toLatin1().constData()),
                       txt(party.toLatin1().constData()), txt("asalgudang"), txt("namakaryawan"), txt("memo"),
                       TArField(QStringLiteral("posting"), fkInteger, 4), txt("kodebarang"), txt("kode"),
                       txt("namabarang"), num("qty"), txt("satuan")},
                      {"{RB1}|2026-03-05T00:00:00|{BL1}|CV Maju|Etalase|Sari|rusak|1|A|A-01|Gula Pasir|1|Box",
                       "{RB1}|2026-03-05T00:00:00|{BL1}|CV Maju|Etalase|Sari|rusak|1|B|B-02|Teh Celup|12.5|Pcs",
                       "{RB2}|2026-03-06T00:00:00|{BL2}|CV Maju|Gudang Stok|Sari||0|A|A-01|Gula Pasir|2|Pcs"});
    TArReport report;
    report.Dataset = laporan.get();
    report.Alias = QStringLiteral("Laporan");
    // The lines' dataset takes its alias from the data row.
    report.AddDataset(baris.get(), lines);
    report.SetVariables({QStringLiteral("NamaPerusahaan"), QStringLiteral("Tgl1"), QStringLiteral("Tgl2")},
                        {QStringLiteral("Toko Uji"), QDate(2026, 3, 1), QDate(2026, 3, 31)});
    report.AddCompanyDataset();
    TRenderedReport rendered;
    try {
        rendered = render(report, layout);
    } catch (const EArError &e) {
        QFAIL(qPrintable(e.message()));
    }
    const QString text = pageTexts(rendered).join(u'\n');
    // Expectations shared by both layouts are added to the row's own list.
    for (const QString &s : shown + QStringList{"Belum diposting", "Jumlah 2 barang", "13,50", "Jumlah retur: 2"})
        QVERIFY2(isShown(pageTexts(rendered), s), qPrintable(s + QStringLiteral(" in ") + text));
    QCOMPARE(text.count(QStringLiteral("Belum diposting")), 1);
    if (const QString dir = qEnvironmentVariable("KALVONTE_SHOTS"); !dir.isEmpty())
        QVERIFY(ReportExport::toPdf(rendered, QDir(dir).filePath(layout + QStringLiteral(".pdf"))));
}

// The exchange lists of both parties print each exchange with its returned
// and replacement lines.
void TestLayouts::exchangeLists()
{
    // Two exchanges: {PPL1} with two replacement lines, and {PPL2} with posting 0 and empty
    // replacement columns.
    auto laporan = rows({txt("nomor")}, {"{PPL1}", "{PPL2}"});
    auto lines = rows({txt("nomor"), txt("referensi"), TArField(QStringLiteral("tglpengembalian"), fkDateTime),
                       TArField(QStringLiteral("posting"), fkInteger, 4), txt("catatan"), txt("namapihak"),
                       txt("gudangbs"), txt("gudangstandard"), txt("kode"), txt("nama"), num("qty"), txt("satuan"),
                       num("harga"), txt("kodebarangtukar"), txt("namabarangtukar"), num("qtytukar"),
                       txt("satuantukar"), num("hargatukar")},
                      {"{PPL1}|{JL1}|2026-03-05T00:00:00|1|sobek|Budi|Gudang BS|Etalase|A-01|Gula|2|Pcs|15000|B-02|Teh|3|Pcs|1251",
                       "{PPL1}|{JL1}|2026-03-05T00:00:00|1|sobek|Budi|Gudang BS|Etalase|A-01|Gula|2|Pcs|15000|C-03|Kopi|1|Pcs|3753",
                       "{PPL2}||2026-03-06T00:00:00|0||Budi|Gudang BS||A-01|Gula|1|Pcs|15000|||||"});
    // Both layouts read the same two datasets; only the lines' alias and the expected title
    // differ.
    for (const auto &[layout, alias, judul] :
         {std::tuple{"DataPenukaranBarangPelanggan", "PenukaranBarangPelanggan", "DATA PENUKARAN BARANG PEMBELI"},
          std::tuple{"DataPenukaranBarangSupplier", "PenukaranBarangSupplier", "DATA PENUKARAN BARANG SUPPLIER"}}) {
        TArReport report;
        report.Dataset = laporan.get();
        report.Alias = QStringLiteral("Laporan");
        report.AddDataset(lines.get(), QLatin1String(alias));
        report.SetVariables({QStringLiteral("NamaPerusahaan"), QStringLiteral("Tgl1"), QStringLiteral("Tgl2")},
                            {QStringLiteral("Toko Uji"), QDate(2026, 3, 1), QDate(2026, 3, 31)});
        report.AddCompanyDataset();
        TRenderedReport rendered;
        try {
            rendered = render(report, QLatin1String(layout));
        } catch (const EArError &e) {
            QFAIL(qPrintable(e.message()));
        }
        const QString text = pageTexts(rendered).join(u'\n');
        // "3.753,00" is the second replacement line's hargatukar. "Budi {JL1}" joins the party
        // with the reference, whose placeholder isShown turns into a number.
        for (const char *shown : {judul, "Budi {JL1}", "Gudang Standard: Etalase", "Barang Pengganti", "Kopi",
                                  "3.753,00", "Jumlah 2 baris", "Belum diposting", "Jumlah penukaran: 2"})
            QVERIFY2(isShown(pageTexts(rendered), QLatin1String(shown)), qPrintable(text));
        QCOMPARE(text.count(QStringLiteral("Belum diposting")), 1);
        if (const QString dir = qEnvironmentVariable("KALVONTE_SHOTS"); !dir.isEmpty())
            QVERIFY(ReportExport::toPdf(rendered, QDir(dir).filePath(QLatin1String(layout) + QStringLiteral(".pdf"))));
    }
}

// The cash-book list with its totals, and the bank list.
void TestLayouts::cashBookAndBanks()
{
    // One amount in and one out. The numbers use the prefix KAS, which numbered() accepts although
    // prefixOf does not list it.
    auto kas = rows({txt("nomor"), TArField(QStringLiteral("tanggal"), fkDateTime), txt("nobukti"), txt("itemtransaksi"),
                     txt("penyimpan"), num("masuk"), num("keluar"), txt("keterangan")},
                    {"{KAS1}|2026-03-09T08:00:00|KW-1|Setoran modal|Bank Jaya|500000|0|Setoran",
                     "{KAS2}|2026-03-09T09:00:00|KW-2|Listrik|Cash/Brangkas|0|750|Bayar listrik"});
    auto bank = rows({txt("idbank"), txt("namabank"), txt("norekening"), txt("alamat"), txt("telp"), txt("keterangan")},
                     {"1|Bank Jaya|001-22|Jl. Pemuda 1|024-1|giro"});
    // Each tuple pairs a layout with its dataset, alias and expected texts. The datasets are owned
    // outside the loop, so they outlive each report.
    for (const auto &[layout, data, alias, shown] :
         {std::tuple{"DataKas", kas.get(), "Kas",
                     QStringList{"{KAS1}", "Cash/Brangkas", "Setoran modal", "500.000,00", "750,00"}},
          std::tuple{"DataBank", bank.get(), "Bank", QStringList{"Bank Jaya", "001-22", "Jl. Pemuda 1"}}}) {
        TArReport report;
        report.Dataset = data;
        report.Alias = QLatin1String(alias);
        report.SetVariables({QStringLiteral("NamaPerusahaan"), QStringLiteral("Judul"), QStringLiteral("Tgl1"),
                             QStringLiteral("Tgl2")},
                            {QStringLiteral("Toko Uji"), QStringLiteral("Data"), QDate(2026, 3, 1), QDate(2026, 3, 31)});
        report.AddCompanyDataset();
        TRenderedReport rendered;
        try {
            rendered = render(report, QLatin1String(layout));
        } catch (const EArError &e) {
            QFAIL(qPrintable(e.message()));
        }
        const QString text = pageTexts(rendered).join(u'\n');
        for (const QString &s : shown)
            QVERIFY2(isShown(pageTexts(rendered), s), qPrintable(text));
    }
}

// The purchase list report: lines grouped by purchase, with and without
// amounts.
void TestLayouts::purchaseLists()
{
    // Three generated rows shared by four layouts. This local named rows hides the rows() helper
    // inside this function.
    auto rows = dataset(QStringLiteral("nofaktur nonota tanggal:d namasupplier namagudang termin disktotal:n "
                                       "pajaknominal:n biayaangkut:n total:n kode namabarang qty:n satuan hargabeli:n "
                                       "diskpersendetail:n disknilaidetail:n subtotalDetail:n status kadaluarsa:d "
                                       "alamat subtotal:n hargajual:n memo"),
                        3, QString());
    for (const char *layout : {"DataPembelianBarang", "DataPembelianKhusus", "LapPembelianBarangDetail",
                               "LapPembelianKhususDetail"}) {
        TArReport report;
        report.Dataset = rows.get();
        // Layouts whose names start with Lap read the alias CetakDetail; the others read
        // PembelianBarang.
        report.Alias = QLatin1String(layout).startsWith(QLatin1String("Lap")) ? QStringLiteral("CetakDetail")
                                                                              : QStringLiteral("PembelianBarang");
        report.SetVariables({QStringLiteral("NamaPerusahaan"), QStringLiteral("Tgl1"), QStringLiteral("Tgl2")},
                            {QStringLiteral("Toko Uji"), QDate(2026, 1, 1), QDate(2026, 1, 31)});
        report.AddCompanyDataset();
        const QStringList lines = pageTexts(render(report, QLatin1String(layout)));
        const QString text = lines.join(u'\n');
        for (const char *shown : {"Toko Uji", "nofaktur 2", "namabarang 3"})
            QVERIFY2(isShown(lines, QLatin1String(shown)), qPrintable(text));
        // The "Harga Beli" title must appear in exactly the layouts without Khusus in their name.
        QCOMPARE(text.contains(QStringLiteral("Harga Beli")), !QLatin1String(layout).contains(QLatin1String("Khusus")));
    }
}

// The sales list report, the detailed report and the margin reports: lines
// grouped by sale, warehouse or item group; the restricted ones without prices.
void TestLayouts::salesLists()
{
    auto rows = dataset(QStringLiteral("nonota nofaktur tanggal:d namapelanggan asalgudang grup termin disktotal:n "
                                       "pajaknominal:n totalsemua:n kode namabarang qty:n satuan hargajual:n "
                                       "diskpersendetail:n disknilaidetail:n subtotalperitem:n memo HPP:n "
                                       "HargaJualBarangSetelahDiskon:n MarginKotor:n diskonitem:n totalnota:n"),
                        3, QString());
    // Each layout with the alias its dataset must carry.
    const std::pair<const char *, const char *> layouts[] = {
        {"DataPenjualanBarangA", "Laporan"},         {"DataPenjualanKhususA", "Laporan"},
        {"LapPenjualanBarangDetail", "CetakDetailJ"}, {"LapPenjualanKhususDetail", "CetakDetailJ"},
        {"NotaMarginKotor", "MarginKotorJ"},          {"LapPenjualanMarginKotorPerGrup", "MarginKotorJ"}};
    for (const auto &[layout, alias] : layouts) {
        TArReport report;
        report.Dataset = rows.get();
        report.Alias = QLatin1String(alias);
        report.SetVariables({QStringLiteral("NamaPerusahaan"), QStringLiteral("Tgl1"), QStringLiteral("Tgl2"),
                             QStringLiteral("tgl1"), QStringLiteral("tgl2")},
                            {QStringLiteral("Toko Uji"), QDate(2026, 1, 1), QDate(2026, 1, 31), QDate(2026, 1, 1),
                             QDate(2026, 1, 31)});
        report.AddCompanyDataset();
        const QString text = pageTexts(render(report, QLatin1String(layout))).join(u'\n');
        for (const char *shown : {"Toko Uji", "namabarang 3", "01/01/2026"})
            QVERIFY2(text.contains(QLatin1String(shown)), qPrintable(text));
        const bool margin = QLatin1String(layout).contains(QLatin1String("Margin"));
        // "Margin Kotor" must appear in exactly the layouts with Margin in their name, and "Harga
        // Jual" in exactly those without Khusus.
        QVERIFY2(text.contains(QStringLiteral("Margin Kotor")) == margin, layout);
        QVERIFY2(text.contains(QStringLiteral("Harga Jual")) != QLatin1String(layout).contains(QLatin1String("Khusus")),
                 layout);
        // Three rows of 1000, 2000 and 3000: the margin's total.
        if (margin)
            QVERIFY2(text.contains(QStringLiteral("6.000,00")), qPrintable(text));
    }
}

void TestLayouts::stockReports_data()
{
    // Each row names a layout, its dataset alias, a column list for dataset() and the texts
    // isShown must find; reportRows renders them over two rows.
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QStringList>("expected");
    // Two rows: decimals 1000 and 2000, texts "<column> <row>".
    QTest::newRow("item activity") << "AktifitasBarang" << "Aktifitas"
                                   << "kodebarang kode nama asalgudang tanggal:d notrans qtymasuk:n qtykeluar:n "
                                      "hargamasuk:n hargakeluar:n"
                                   << QStringList{"AKTIFITAS BARANG", "kode 2 - nama 2", "notrans 1", "3.000,00"};
    // "2.000,00" is row 2's decimal and "Kategori: kategori 2" its category line.
    QTest::newRow("final stock") << "LapStokAkhir" << "LaporanStok"
                                 << "kategori kode nama asalgudang satuan hargajual:n totalstok:n"
                                 << QStringList{"LAPORAN STOK AKHIR", "Kategori: kategori 2", "asalgudang 1", "2.000,00"};
    // History layouts print "3.000" without decimals.
    QTest::newRow("history per item") << "LapStokPertanggal" << "LaporanStok"
                                      << "kategori kode nama satuan pertanggal:d stok:n hpp:n nilai:n"
                                      << QStringList{"LAPORAN HISTORY BARANG", "19/07/2019", "nama 1", "3.000"};
    QTest::newRow("supplier orders") << "DataOrderSupplier" << "LapOrderSupplier"
                                     << "nomor tanggal:d perkiraantglsiap:d namasupplier namakaryawan kode namabarang "
                                        "qty:n satuan hargabeli:n diskpersendtl:n disknilaidtl:n subtotaldtl:n "
                                        "pajaknominal:n jenisbayar bayar:n total:n"
                                     << QStringList{"DATA ORDER SUPPLIER", "nomor 2", "namasupplier 1",
                                                    "namabarang 2", "3.000,00"};
    QTest::newRow("customer orders") << "DataOrderPelanggan" << "LapOrderPelanggan"
                                     << "nomor tanggal:d perkiraantglsiap:d namapelanggan alamatpelanggan "
                                        "namakaryawan kode namabarang qty:n satuan hargajual:n diskpersendtl:n "
                                        "disknilaidtl:n subtotaldtl:n pajaknominal:n jenisbayar bayar:n total:n"
                                     << QStringList{"DATA ORDER PELANGGAN", "nomor 2", "namapelanggan 1",
                                                    "namabarang 2", "3.000,00"};
    QTest::newRow("history per layer") << "LapStokPertanggalFifo" << "LaporanStok"
                                       << "kode nama satuan pertanggal:d tanggal:d notrans asalgudang stok:n hpp:n "
                                          "nilai:n"
                                       << QStringList{"(FIFO)", "19/07/2019", "notrans 2", "3.000"};
    QTest::newRow("cashier shifts") << "LapShiftKasir" << "LaporanKasir"
                                    << "tanggal:d kasir saldosebelumcash:n saldosebelumnoncash:n "
                                       "saldosebelumpiutang:n saldocash:n saldononcash:n saldopiutang:n "
                                       "saldosebenarnya:n namadiberi"
                                    << QStringList{"LAPORAN HARIAN SHIFT KASIR", "kasir 2", "namadiberi 1", "3.000,00"};
    QTest::newRow("items sold at the register") << "LapPenjualanKasir" << "LaporanKasir"
                                                << "idkaryawan namakasir kode namabarang satuan jumlah:n total:n"
                                                << QStringList{"LAPORAN PENJUALAN KASIR", "Kasir: namakasir 2",
                                                               "namabarang 1", "3.000,00"};
    QTest::newRow("register sales") << "LapTransaksiKasir" << "LaporanKasir"
                                    << "nonota tanggal:d namakasir namapelanggan jjenisbayar total:n"
                                    << QStringList{"LAPORAN TRANSAKSI KASIR", "nonota 2", "jjenisbayar 1", "3.000,00"};
}

void TestLayouts::stockReports()
{
    reportRows();
}

void TestLayouts::transactionReports_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QStringList>("expected");
    // Two rows: decimals 1000 and 2000, texts "<column> <row>".
    QTest::newRow("sales data") << "DataPenjualanBarang" << "loDataPenjualan"
                                << "tanggal:d kodebarang namabarang asalgudang qty:n harga:n"
                                << QStringList{"DATA PENJUALAN BARANG", "namabarang 2", "5.000,00"};
    QTest::newRow("sales data without prices") << "DataPenjualanKhusus" << "loDataPenjualan"
                                               << "tanggal:d kodebarang namabarang asalgudang qty:n"
                                               << QStringList{"DATA PENJUALAN", "namabarang 2", "3,00"};
    // Columns that payables and receivables share; each row's own columns follow the trailing
    // space.
    const QString kredit = QStringLiteral("tanggal:d jatuhtempo:d bataswaktu:i total:n ");
    QTest::newRow("payables") << "LapHutangPembelian" << "LapHutang"
                              << kredit + "nofaktur supplier sisaHutang:n"
                              << QStringList{"supplier 1", "nofaktur 2", "3.000,00"};
    QTest::newRow("receivables") << "LapPiutangPenjualan" << "LapPiutang"
                                 << kredit + "nonota pelanggan sisapiutang:n"
                                 << QStringList{"pelanggan 1", "nonota 2", "3.000,00"};
    // The invoice lists of the outstanding windows: one line per invoice.
    QTest::newRow("payables, no groups") << "LapHutangPembelianNonGroup" << "LapHutang"
                                         << kredit + "nofaktur supplier sisaHutang:n"
                                         << QStringList{"supplier 2", "nofaktur 2", "TOTAL SISA", "3.000,00"};
    QTest::newRow("receivables, no groups") << "LapPiutangPenjualanNonGroup" << "LapPiutang"
                                            << kredit + "nonota pelanggan sisapiutang:n"
                                            << QStringList{"pelanggan 1", "nonota 2", "3.000,00"};
    const QString pelunasan = QStringLiteral("tanggal:d nama noreferensi memo1 total:n posting:i ");
    QTest::newRow("payments") << "DataPembayaranHutang" << "LaporanPembayaranHutang" << pelunasan + "idpembayaran"
                              << QStringList{"DATA PEMBAYARAN HUTANG", "idpembayaran 2", "nama 1", "3.000,00"};
    QTest::newRow("receipts") << "DataPenerimaanPiutang" << "LaporanPenerimaanPiutang" << pelunasan + "idpenerimaan"
                              << QStringList{"DATA PENERIMAAN PIUTANG", "idpenerimaan 2", "3.000,00"};
    // kredit is zero in both rows, so only the debits 1000 and 2000 stand behind the expected
    // "-3.000,00".
    QTest::newRow("profit and loss") << "LapLabaRugi" << "LapLabaRugi"
                                     << "namatransaksi jenistrans debit:n kredit:z"
                                     << QStringList{"LABA / RUGI", "namatransaksi 2", "-3.000,00"};
    QTest::newRow("consolidation") << "LapKonsolidasiAkhir" << "LapKonsolidasiAkhir" << "keterangan nominal:n"
                                   << QStringList{"keterangan 2", "2.000,00"};
    const QString akumulasi = QStringLiteral("tanggal:d disktotal:n pajaknominal:n biayaangkut:n tunai:n tempo:n total:n");
    QTest::newRow("purchases per day") << "LapAkumulasiPembelian" << "LapAkumulasiPembelian" << akumulasi
                                       << QStringList{"AKUMULASI PEMBELIAN", "3.000,00"};
    QTest::newRow("sales per day") << "LapAkumulasiPenjualan" << "LapAkumulasiPenjualan" << akumulasi
                                   << QStringList{"AKUMULASI PENJUALAN", "3.000,00"};
    QTest::newRow("cash on hand") << "LapCashOnHand" << "LapCashOnHand" << "keterangan masuk:n keluar:z dihitung:i"
                                  << QStringList{"SALDO KAS", "keterangan 2", "5.000,00"};
    // qty is zero in both rows; only the names, the subtotals and the TOTAL line are expected.
    QTest::newRow("staff work") << "LapDetailPekerjaanPenjualan" << "LapDetailPekerjaanPenjualan"
                                << "karyawan jabatan tanggal:d nonota pelanggan namabarang qty:z subtotal:n"
                                << QStringList{"karyawan 1 - jabatan 1", "namabarang 2", "TOTAL"};
    QTest::newRow("price list") << "BarangHarga" << "DaftarBarang" << "kategori kode barcode nama hargajual:n"
                                << QStringList{"Kategori: kategori 2", "nama 2", "2.000"};
    QTest::newRow("forecast") << "LapForecastPenjualanTotal" << "LapForecast" << "Xi:i namabulan Yi:n"
                              << QStringList{"PENJUALAN", "FORECAST", "namabulan 2", "2.000"};
    // A single integer column; this layout reads its figures from the five datasets reportRows
    // adds for its alias.
    QTest::newRow("gross margin") << "LapPenjualanMarginKotor" << "LapMarginKotor" << "satu:i"
                                  << QStringList{"MARGIN KOTOR", "RETUR PENJUALAN", "PENUKARAN"};
}

void TestLayouts::transactionReports()
{
    reportRows();
}

// A report layout over two generated rows of the data row's columns.
void TestLayouts::reportRows()
{
    QFETCH(QString, layout);
    QFETCH(QString, alias);
    QFETCH(QString, columns);
    QFETCH(QStringList, expected);
    // Two generated rows with no key column, so no column takes Key.
    auto rows = dataset(columns, 2, QString());
    TArReport report;
    report.Dataset = rows.get();
    report.Alias = alias;
    // The gross margin reads five datasets of its own.
    std::vector<std::unique_ptr<TArDataset>> margin;
    if (alias == QLatin1String("LapMarginKotor")) {
        const QString umum = QStringLiteral("tanggal:d nonota namapelanggan namabarang kode qty:n stok_out:n ");
        for (const auto &[name, extra] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"frdsPenjualan", "HargaJualBarangSetelahDiskon:n hargapokok:n"},
                 {"frdsPotongan", "totaldiskon:n"},
                 {"frdsPajak", "pajaknominal:n"},
                 {"frdsRetur", "noreturjual harga_in:n HargaJualBarangSetelahDiskon:n"},
                 {"frdsPenukaran", "nopenukaranpelanggan tglpenukaran:d harga:n harga_in:n harga_out:n"}}) {
            // Document numbers as long as the program's own.
            const QString first = QString::fromLatin1(extra).section(u' ', 0, 0);
            const QString nomor = first.startsWith(u"no") ? first : QString();
            margin.push_back(dataset(umum + QLatin1String(extra), 2, nomor));
            report.AddDataset(margin.back().get(), QLatin1String(name));
        }
    }
    // The forecast's own rows beside the history.
    std::unique_ptr<TArDataset> forecast;
    if (alias == QLatin1String("LapForecast")) {
        // A second dataset over the same columns, kept alive until the function returns, like the
        // margin datasets.
        forecast = dataset(columns, 2, QString());
        report.AddDataset(forecast.get(), QStringLiteral("forecast"));
    }
    report.AddCompanyDataset();
    const QStringList lines = pageTexts(render(report, layout));
    for (const QString &s : expected)
        QVERIFY2(isShown(lines, s), qPrintable(s + QStringLiteral(" in ") + lines.join(u'\n')));
}

void TestLayouts::everyLayoutIsCovered()
{
    // Layout names are the folder's .xml files with the four-character extension cut off.
    QStringList files = m_folder.entryList({QStringLiteral("*.xml")}, QDir::Files);
    for (QString &f : files)
        f.chop(4);
    // The list layout is left out because listFallback renders it from a temporary copy without
    // going through render().
    files.removeAll(QString::fromLatin1(ListLayoutName).chopped(4));   // listFallback
    m_rendered.removeDuplicates();
    files.sort();
    m_rendered.sort();
    // Both lists are sorted and free of duplicates, so a failure shows layouts never rendered, or
    // rendered but missing from the folder.
    QCOMPARE(m_rendered, files);
    // Every layout with a document-number field printed program numbers.
    static const QRegularExpression field(QStringLiteral("\\[[^\\]]*\\b\\w+\\.(\\w+)"));
    for (const QString &name : files) {
        QFile file(m_folder.filePath(name + QStringLiteral(".xml")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString xml = QString::fromUtf8(file.readAll());
        for (auto it = field.globalMatch(xml); it.hasNext();) {
            // One number field is enough: the layout must then be among those whose pages showed
            // the branch code, and the scan of that file stops.
            if (prefixOf(it.next().captured(1))) {
                QVERIFY2(printedNumbers.contains(name), qPrintable(name));
                break;
            }
        }
    }
}

void TestLayouts::itemReport()
{
    // One row per item and place, in place order.
    auto rows = dataset(QStringLiteral("kode nama kategori satuan hargajual:n totalstok:n asalgudang"), 3, QString());
    TArReport report;
    report.Dataset = rows.get();
    report.Alias = QStringLiteral("Barang");
    report.AddCompanyDataset();
    const QString text = pageTexts(render(report, QStringLiteral("DataBarang"))).join(u'\n');
    // "Tempat: asalgudang 1" is the heading of the first place, and "3.000" is row 3's price.
    for (const QString &s : {QStringLiteral("Tempat: asalgudang 1"), QStringLiteral("nama 3"), QStringLiteral("3.000")})
        QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" in ") + text));
}

void TestLayouts::saleTotalsComeFromTheSale()
{
    // The sale's own rows come first; a trade-in taken with it follows with
    // its purchase's figures, which must not reach the totals.
    Receipt receipt(m_folder.filePath(QStringLiteral("NotaPenjualan.fr3")), SaleFields, 2, QStringLiteral("nonota"));
    TArDataset &nota = *receipt.nota;
    // Row 2 becomes the trade-in. Its header amounts are zeroed and then given 7777 and 8888,
    // which must not be printed, with status TT and negative line figures.
    nota.last();
    for (const char *field : {"subtotal", "total", "disknominal", "pajaknominal", "bayar", "kembali"})
        nota.setValue(QString::fromLatin1(field), QVariant(QStringLiteral("0")));
    nota.setValue(u"subtotal", QStringLiteral("7777"));
    nota.setValue(u"total", QStringLiteral("8888"));
    nota.setValue(u"status", QStringLiteral("TT"));
    nota.setValue(u"hargajual", QStringLiteral("-2000"));
    nota.setValue(u"subtotalperitem", QStringLiteral("-4000"));
    // post keeps the edits in the row before the report reads it.
    nota.post();
    const QStringList lines = pageTexts(receipt.report.Render());
    // The line printed after a label. If the label is missing, indexOf gives -1 and the first line
    // is read, which then fails the compare.
    const auto after = [&](const QString &label) { return lines.value(lines.indexOf(label) + 1); };
    // "1.000" is row 1's subtotal, total and kembali (r * 1000 for r = 1), so the totals come from
    // the sale's own row.
    QCOMPARE(after(QStringLiteral("Subtotal")), QStringLiteral("1.000"));
    QCOMPARE(after(QStringLiteral("Total")), QStringLiteral("1.000"));
    QCOMPARE(after(QStringLiteral("Kembali")), QStringLiteral("1.000"));
    // The trade-in line itself is still printed with its -4000.
    QVERIFY(lines.contains(QStringLiteral("-4.000")));
    QVERIFY(!lines.join(u' ').contains(QStringLiteral("8.888")));
}

void TestLayouts::cashRegisterWithoutPrices()
{
    // A cashier without the right to see prices gets every amount as 0 but the change.
    QString fields = CashRegisterFields;
    // Every decimal becomes z, which dataset() fills with 0, and then qty and kembali go back to
    // n, so only the quantities and the change keep values.
    fields.replace(QStringLiteral(":n"), QStringLiteral(":z")).replace(QStringLiteral("qty:z"), QStringLiteral("qty:n"));
    fields.replace(QStringLiteral("kembali:z"), QStringLiteral("kembali:n"));
    // konsinyasi is dropped from this receipt's column list.
    fields.remove(QStringLiteral("konsinyasi:i "));
    Receipt receipt(m_folder.filePath(QStringLiteral("NotaPenjualanPOS80.fr3")), fields, 2, QStringLiteral("nonota"));
    const QStringList lines = pageTexts(receipt.report.Render());
    QVERIFY(lines.contains(QStringLiteral("namabarang 2")));
    // kembali in row 2 is 2 * 1000, printed as "2.000".
    QCOMPARE(lines.value(lines.indexOf(QStringLiteral("Kembali")) + 1), QStringLiteral("2.000"));
    // With every amount zero, no line may read just "0".
    QVERIFY(!lines.contains(QStringLiteral("0")));
    // The line after "Total" is the next label, so the total's value is not printed.
    QCOMPARE(lines.value(lines.indexOf(QStringLiteral("Total")) + 1), QStringLiteral("Bayar"));
}

void TestLayouts::listFallback()
{
    // A list whose own layout is not there yet prints with the default list layout.
    QTemporaryDir dir;
    QVERIFY(QFile::copy(m_folder.filePath(QString::fromLatin1(ListLayoutName)),
                        dir.filePath(QString::fromLatin1(ListLayoutName))));
    // Sixty rows, enough for more than one page.
    auto list = dataset(QStringLiteral("id:i nama alamat telp tgledit:t maxpiutang:n"), 60, QString());
    // Field 3 is telp, hidden so that neither its title nor its values may appear. Field 1, nama,
    // gets a label that replaces its name as the column title.
    list->field(3).Visible = false;
    list->field(1).DisplayLabel = QStringLiteral("Nama Pelanggan");
    // Double quotes in the company name must be printed as given.
    SetReportCompanySource([] { return TReportCompany{QStringLiteral("Toko \"Uji\""), {}, {}, {}, logo()}; });
    TArReport report;
    report.FileName = dir.filePath(QStringLiteral("DataPelanggan.fr3"));
    report.Dataset = list.get();
    report.Alias = QStringLiteral("Pelanggan");
    report.SetVariables({QStringLiteral("NamaPerusahaan"), QStringLiteral("AlamatPerusahaan"),
                         QStringLiteral("TelpPerusahaan"), QStringLiteral("Judul"), QStringLiteral("NamaUser")},
                        {QStringLiteral("Toko \"Uji\""), QStringLiteral("Jl. Merdeka 1"), QStringLiteral("022-123"),
                         QStringLiteral("Data Pelanggan"), QStringLiteral("Admin")});
    report.AddCompanyDataset();

    // Without ListFallback, a list without a layout of its own is an error.
    QVERIFY_THROWS_EXCEPTION(EArError, report.Render());
    report.ListFallback = true;
    const TRenderedReport rendered = report.Render();
    // The rendered report keeps the name of the list asked for, not the fallback layout's name.
    QCOMPARE(rendered.name, QStringLiteral("DataPelanggan"));
    QVERIFY(rendered.pageCount() > 1);
    const QStringList first = pageLines(rendered.pages.first());
    // alamat has no label, so its title is the field name. "19/07/2019 14:05" and "1.000,00" are
    // row 1's tgledit and maxpiutang.
    for (const QString &s : {QStringLiteral("Toko \"Uji\""), QStringLiteral("Telp. 022-123"), QStringLiteral("Data Pelanggan"),
                             QStringLiteral("Nama Pelanggan"), QStringLiteral("alamat"), QStringLiteral("nama 1"),
                             QStringLiteral("19/07/2019 14:05"), QStringLiteral("1.000,00")}) {
        QVERIFY2(first.contains(s), qPrintable(s + QStringLiteral(" missing from ") + first.join(u'|')));
    }
    QVERIFY(!first.contains(QStringLiteral("telp")));
    QVERIFY(!first.join(u' ').contains(QStringLiteral("telp 1")));
    // The second-to-last line ends with the NamaUser value, and the last gives the page number out
    // of the page count.
    QVERIFY(first.value(first.size() - 2).endsWith(QStringLiteral("oleh Admin")));
    QCOMPARE(first.last(), QStringLiteral("Halaman 1 dari %1").arg(rendered.pageCount()));
    // The row count, 60, is printed on the last page.
    QVERIFY(pageLines(rendered.pages.last()).contains(QStringLiteral("60 data")));
    // The company logo is painted as a picture on the first page.
    QVERIFY(std::any_of(rendered.pages.first().items.cbegin(), rendered.pages.first().items.cend(),
                        [](const TReportItem &i) { return std::holds_alternative<TReportImageItem>(i); }));
}

namespace {

QStringList barcodes(const QString &png)
{
    // With -q, zbarimg prints one decoded barcode per line. Sorting makes two results comparable
    // whatever order the codes were found in.
    QStringList decoded = runTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png}).split(u'\n', Qt::SkipEmptyParts);
    decoded.sort();
    return decoded;
}

} // namespace

// The PDF written page by page holds what Qt's PDF engine paints: the same
// text in the same places, the same pages and papers, pictures and barcodes.
void TestLayouts::ownPdfAsPainted_data()
{
    // The 140-row and 30-row layouts run over several pages; rows with the alias Nota are built as
    // receipts through Receipt.
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("key");
    QTest::newRow("pages of items, logo on each") << "DataBarang" << "Barang"
                                                  << "kode nama kategori satuan hargajual:n totalstok:n asalgudang"
                                                  << 140 << QString();
    QTest::newRow("landscape") << "AktifitasBarang" << "Aktifitas"
                               << "kodebarang kode nama asalgudang tanggal:d notrans qtymasuk:n qtykeluar:n "
                                  "hargamasuk:n hargakeluar:n"
                               << 30 << QString();
    QTest::newRow("receipt on roll paper, dashed lines") << "NotaPenjualanPOS80" << "Nota" << CashRegisterFields << 3
                                                         << "nonota";
    QTest::newRow("labels") << "NotaBarcode2kolom" << "Nota" << "barcode kode nama supplier harga:n" << 5 << "kode";
    QTest::newRow("card, picture with transparency")
        << "CardMember" << "Nota"
        << "idpelanggan:i noktp nama jeniskelamin alamat telp pekerjaan idharga:i maxpiutang:n tgledit:t member:i "
           "diskon_persen:n hitungpoin:i totalpoin:i nocard"
        << 1 << "nocard";
}

void TestLayouts::ownPdfAsPainted()
{
    QFETCH(QString, layout);
    QFETCH(QString, alias);
    QFETCH(QString, columns);
    QFETCH(int, rows);
    QFETCH(QString, key);
    // A logo half transparent, half blue: the transparent half shows the paper.
    SetReportCompanySource([] {
        // 40 by 20 pixels, transparent, with the left 20 by 20 filled blue.
        QImage logo(40, 20, QImage::Format_ARGB32);
        logo.fill(Qt::transparent);
        QPainter(&logo).fillRect(0, 0, 20, 20, QColor(20, 40, 160));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // Encoded as PNG so that the transparency reaches the report.
        logo.save(&buffer, "PNG");
        return TReportCompany{QStringLiteral("Toko Uji"), QStringLiteral("Jl. Merdeka 1"), {}, {}, png};
    });
    // Documents as the program prints them, reports over generated rows.
    std::optional<Receipt> receipt;
    std::unique_ptr<TArDataset> data;
    TArReport listReport;
    // Points at the list report unless a receipt takes its place below.
    TArReport *report = &listReport;
    if (alias == QLatin1String("Nota")) {
        // Empty file name; render() sets it from the layout.
        receipt.emplace(QString(), columns, rows, key);
        report = &receipt->report;
    } else {
        data = dataset(columns, rows, key);
        listReport.Dataset = data.get();
        listReport.Alias = alias;
        // The range dates are given here as text.
        listReport.SetVariables({QStringLiteral("NamaPerusahaan"), QStringLiteral("Tgl1"), QStringLiteral("Tgl2")},
                                {QStringLiteral("Toko Uji"), QStringLiteral("01/07/2019"), QStringLiteral("31/07/2019")});
        listReport.AddCompanyDataset();
    }
    // Goes through render(), so the layout is recorded and its pages are checked like the others.
    const TRenderedReport rendered = render(*report, layout);
    const int pages = rendered.pageCount();
    QVERIFY(pages > 0);

    QTemporaryDir dir;
    const QString shots = qEnvironmentVariable("KALVONTE_SHOTS");
    // Files go to a temporary folder unless the shots variable names one where they are kept.
    const QDir out(shots.isEmpty() ? dir.path() : shots);
    const QString own = out.filePath(layout + QStringLiteral("-own.pdf"));
    const QString painted = out.filePath(layout + QStringLiteral("-painted.pdf"));
    // The same pages written twice: by the report's own PDF writer and painted through Qt's PDF
    // engine.
    QVERIFY(ReportExport::toPdf(rendered, own));
    QVERIFY(ReportExport::toPaintedPdf(rendered, painted));

    const QString info = runTool(QStringLiteral("pdfinfo"), {own});
    // The own PDF must name the producer the writer sets.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Producer:\\s+Kalvonte\\n"))), qPrintable(info));
    // pdfinfo pads the "Pages:" label with spaces, and the literal matches that padding exactly.
    QVERIFY2(info.contains(QStringLiteral("Pages:           %1\n").arg(pages)), qPrintable(info));
    const QString sizes = runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), own});
    // A first page wider than it is high must also be wider than high in the PDF.
    if (rendered.pages[0].size.width() > rendered.pages[0].size.height()) {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("size: +([\\d.]+) x ([\\d.]+)")).match(sizes);
        QVERIFY2(m.captured(1).toDouble() > m.captured(2).toDouble(), qPrintable(sizes));
    }
    // pdfDifferences returns empty text when the two files match.
    QCOMPARE(pdfDifferences(own, painted), QString());
    // Bars stay readable.
    if (layout.contains(QLatin1String("Barcode")) || layout == QLatin1String("CardMember")) {
        // Both files are rendered as pictures at 300 dpi. The picture file takes ".png" after the
        // given name, as the reads below expect.
        pdfPicture(own, 300, out.filePath(layout + QStringLiteral("-own300")));
        pdfPicture(painted, 300, out.filePath(layout + QStringLiteral("-painted300")));
        const QStringList decoded = barcodes(out.filePath(layout + QStringLiteral("-own300.png")));
        // One readable barcode per row, and the same codes in both files.
        QCOMPARE(decoded.size(), rows);
        QCOMPARE(decoded, barcodes(out.filePath(layout + QStringLiteral("-painted300.png"))));
    }
}

QTEST_MAIN(TestLayouts)
#include "tst_layouts.moc"
