/*
 * Drives the debt payment and receivable receipt windows, their lists, the outstanding-invoice
 * lists and the due reminder through simulated keys and clicks against a MySQL-dialect scratch
 * database. Each test then checks what the windows show, what the RecordingPrompter heard, what
 * was sent to print and which rows were written. Before every test, init empties and reseeds the
 * same parties, banks and invoices A1–A4, grants the menu rights and replaces the print service
 * with one that records into m_printed; cleanup undoes those global hooks. Most tests run once per
 * side through NPelunasan, and sisi supplies the table and column names that each side's SQL
 * checks need. The helpers either open a window that is already active or save a document straight
 * through the library, for tests that start from a list.
 */
#include "ArAction.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBGrid.h"
#include "ArDataset.h"
#include "ArDateEdit.h"
#include "ArEngineListReport.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "DataHutangPiutangUnit.h"
#include "DataPelunasanUnit.h"
#include "HakAkses.h"
#include "KoneksiAkuntansi.h"
#include "Pelunasan.h"
#include "PelunasanDetailUnit.h"
#include "RecordingPrompter.h"
#include "RecordingReportView.h"
#include "ReportExport.h"
#include "ReportTestSupport.h"
#include "ReminderUnit.h"
#include "RetailSchema.h"
#include "ArSqlText.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "TypeUnit.h"
#include "WindowTyping.h"

#include <QApplication>
#include <QScopeGuard>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

// Registers the side enum with Qt's meta-type system so it can be a QTest data column and be read
// back with QFETCH.
Q_DECLARE_METATYPE(NPelunasan)

namespace {

// A row for each side: payments, receipts.
void bothSides()
{
    // Serves as the _data function of every test that varies only by side; the column name must
    // match the QFETCH(NPelunasan, jenis) in those tests.
    QTest::addColumn<NPelunasan>("jenis");
    QTest::newRow("payment") << NPelunasan::Hutang;
    QTest::newRow("receipt") << NPelunasan::Piutang;
}

// The names of one side in the fixture's statements.
struct TSisi
{
    // In order: the document table, its key column, the invoice table, that table's invoice-number
    // column, the invoice column flagged on settlement, and the party word that opens the "harus
    // diisi" message. For payments the flag column shares the document table's name, pembayaran.
    const char *dok, *kunci, *faktur, *fakturKunci, *flag, *pihak;
};

// Every value other than Hutang falls through to the receipt names.
TSisi sisi(NPelunasan j)
{
    if (j == NPelunasan::Hutang)
        return {"pembayaran", "idpembayaran", "beli", "nofaktur", "pembayaran", "Supplier"};
    return {"penerimaan", "idpenerimaan", "jual", "nonota", "penerimaan", "Pelanggan"};
}

} // namespace

// The payment and receipt windows at the keyboard: the party's open
// invoices, the amount rule, the equality check, the means with a bank, the
// save read back from the database; the list's toggle and delete.
class TestPelunasanWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void documentTypedByKeyboard_data();
    void documentTypedByKeyboard();
    void listTogglesAndDeletes_data();
    void listTogglesAndDeletes();
    void listPrintsTheRange_data();
    void listPrintsTheRange();
    void partAmountCarriesToTheOneMeansLine_data();
    void partAmountCarriesToTheOneMeansLine();
    void partUnpostedAndChangedFromTheList_data();
    void partUnpostedAndChangedFromTheList();
    void outstandingListOpensThePayment();
    void outstandingDetailNumbersItsLines_data();
    void outstandingDetailNumbersItsLines();
    // QTest pairs a _data slot with its test by name, so batalWritesNothing_data serves
    // batalWritesNothing even though meansLineByKeyboard is declared between them.
    void batalWritesNothing_data();
    void meansLineByKeyboard();
    void batalWritesNothing();
    void reminderAfterLoginAndFromTheMenu();

private:
    // The library calls such as FakturTerbuka and SimpanPelunasan go through the application's own
    // connection, while rows() reads through the scratch handle, so the checks read the tables
    // directly rather than through the windows' datasets.
    TArConnection *con() const { return m_arDB->FDBCon; }
    // Each result row comes back as one string, which is why the queries join their columns with
    // CONCAT or CONCAT_WS to compare a whole row at once.
    QStringList rows(const TSqlText &sql) const { return SqlRows(m_db.db(), sql.text()); }
    // "invoice:flag" of every invoice of the side, by number.
    QString flags(NPelunasan j) const
    {
        const TSisi s = sisi(j);
        // ORDER BY 1 sorts on the joined text, which begins with the invoice number; after A1 and
        // A2 are settled the result reads "A1:1 A2:1 A3:0 A4:0".
        return rows(SqlFormat("SELECT CONCAT(%1,':',%2) FROM %3 ORDER BY 1",
                              {SqlName(QLatin1String(s.fakturKunci)), SqlName(QLatin1String(s.flag)),
                               SqlName(QLatin1String(s.faktur))}))
            .join(u' ');
    }

    // A document of party 1 paying `bayar` of A2 in cash on 12 April.
    QString simpanA2(NPelunasan j, int bayar);
    // The entry cleared for a new document, and the list filtered to April,
    // each shown and active (none when it did not become active).
    std::unique_ptr<TfrmPelunasanDetail> bukaEntri(NPelunasan j);
    std::unique_ptr<TfrmDataPelunasan> bukaDaftarApril(NPelunasan j);

    // Holds the scratch database that init reseeds; m_arDB is the application's database object,
    // opened on it in initTestCase.
    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    // Records each message and question instead of showing it; answers are preset with answer or
    // answerChoice before the action that asks. It is created fresh in init, so recorded texts
    // never carry over between tests.
    std::unique_ptr<RecordingPrompter> m_prompter;
    // Filled by the PrintNota service installed in init, with one "kind number" entry per print
    // request.
    QStringList m_printed;
};

void TestPelunasanWindows::initTestCase()
{
    SCRATCH_OPEN(m_db);
    // An empty result means the database opened; any other text is the failure, passed on to
    // QVERIFY2.
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
}

void TestPelunasanWindows::init()
{
    // Foreign-key checks stay off while the tables are emptied and refilled, so the deletes need
    // no particular order and the invoices can name terms without those rows being checked. They
    // are turned back on once the seed is in.
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
    for (const char *t : {"pembayaran_penyelesaian", "pembayaran_terbayar", "pembayaran", "penerimaan_penyelesaian",
                          "penerimaan_terbayar", "penerimaan", "beli", "jual", "bank", "supplier", "pelanggan"})
        m_db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    // Resets both document counters to 0 with their prefixes, so the numbers a save hands out
    // restart in every test.
    m_db.exec(QStringLiteral("REPLACE INTO tempnomor (idnomor,tabel,noakhir,prefix) VALUES "
                             "(9,'PembayaranHutang',0,'PH'),(10,'PenerimaanPiutang',0,'PP')"));
    // Party 2 exists on both sides so that A4, which belongs to it, stays out of every list for
    // party 1.
    m_db.exec(QStringLiteral("INSERT INTO supplier (idsupplier,nama) VALUES (1,'CV Maju Jaya'),(2,'PT Lain')"));
    m_db.exec(QStringLiteral("INSERT INTO pelanggan (idpelanggan,nama,noktp) VALUES (1,'Toko Maju Jaya','KTP-1'),"
                             "(2,'Warung Lain','KTP-2')"));
    m_db.exec(QStringLiteral("INSERT INTO bank (idbank,namabank,alamat,telp) VALUES (1,'Bank Sentosa','Jl. A','1'),"
                             "(2,'Bank Makmur','Jl. B','2')"));
    // Party 1: A1 1,500 open (the purchase with 100 freight), A2 800 open,
    // A3 cash; party 2: A4.
    m_db.exec(QStringLiteral(
        "INSERT INTO beli (nofaktur,nonota,tanggal,jatuhtempo,idsupplier,idtermin,subtotal,disknominal,disknilai,"
        "diskabcnominal,pajaknominal,biayaangkut,posting) VALUES "
        "('A1','N1','2026-04-01','2026-04-20',1,2,1400,0,0,0,0,100,1),"
        "('A2','N2','2026-04-02','2026-04-10',1,2,800,0,0,0,0,0,1),"
        "('A3','N3','2026-04-02','2026-04-02',1,1,700,0,0,0,0,0,1),"
        "('A4','N4','2026-04-02','2026-04-02',2,2,900,0,0,0,0,0,1)"));
    // Sales carry the same invoice numbers with the key columns swapped: here nonota is the
    // invoice key. A1's 1,500 is all subtotal, with no freight, so the totals the windows show are
    // equal on both sides.
    m_db.exec(QStringLiteral(
        "INSERT INTO jual (nonota,nofaktur,tanggal,jatuhtempo,idpelanggan,idtermin,subtotal,disknominal,disknilai,"
        "diskabcnominal,pajaknominal,posting) VALUES "
        "('A1','N1','2026-04-01','2026-04-20',1,2,1500,0,0,0,0,1),"
        "('A2','N2','2026-04-02','2026-04-10',1,2,800,0,0,0,0,1),"
        "('A3','N3','2026-04-02','2026-04-02',1,1,700,0,0,0,0,1),"
        "('A4','N4','2026-04-02','2026-04-02',2,2,900,0,0,0,0,1)"));
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));
    // Starts from an empty user so that only the rights granted below apply. hakakses is indexed
    // from zero, so menu 32 lives at index 31, which the reminder test later clears.
    CurrentUser = TUser();
    CurrentUser.iduser = 1;
    // The pickers: purchases, sales, suppliers, customers, banks; the lists.
    for (int menu : {13, 21, 22, 24, 30, 31, 32})
        CurrentUser.hakakses[menu - 1] = haStatus | haTambah | haUbah | haHapus | haCetak;
    m_prompter = std::make_unique<RecordingPrompter>();
    TFormServices services;
    // Rights checks go to the real CheckHakAkses, so the grants above decide what the windows
    // allow.
    services.CheckHakAkses = [](int menu, THakRights rights) { return CheckHakAkses(menu, rights); };
    // Replaces printing: each request is recorded as its kind and document number, so a test can
    // check that a print was asked for without any report being produced.
    services.PrintNota = [this](int kind, const QVariant &number, NShowReport, const QString &) {
        m_printed.append(QString::number(kind) + u' ' + number.toString());
    };
    SetFormServices(services);
    m_printed.clear();
}

void TestPelunasanWindows::cleanup()
{
    // The modal runners set by tests capture that test's locals by reference. Clearing them here
    // keeps a failed test from leaving behind a runner that later dialogs would call. The services
    // and the user are reset for the same reason, and the prompter is dropped so the next init
    // starts a new one.
    SetModalRunner({});
    SetFormServices({});
    m_prompter.reset();
    CurrentUser = TUser();
}

// Besides the side, each row carries that side's over-amount and totals-differ messages as the
// library builds them, so the test compares against the same text the windows use.
void TestPelunasanWindows::documentTypedByKeyboard_data()
{
    QTest::addColumn<NPelunasan>("jenis");
    QTest::addColumn<QString>("melebihi");
    QTest::addColumn<QString>("tidakSama");
    QTest::newRow("payment") << NPelunasan::Hutang << PesanMelebihi(NPelunasan::Hutang)
                             << PesanTidakSama(NPelunasan::Hutang);
    QTest::newRow("receipt") << NPelunasan::Piutang << PesanMelebihi(NPelunasan::Piutang)
                             << PesanTidakSama(NPelunasan::Piutang);
}

void TestPelunasanWindows::documentTypedByKeyboard()
{
    QFETCH(NPelunasan, jenis);
    QFETCH(QString, melebihi);
    QFETCH(QString, tidakSama);
    const TSisi s = sisi(jenis);
    using F = TfrmPelunasanDetail;
    const std::unique_ptr<F> owner = bukaEntri(jenis);
    QVERIFY(owner);
    F &form = *owner;
    QTableWidget *faktur = form.dbgPenyelesaian;
    QTableWidget *means = form.dbgTerbayar;

    // A receipt starts on the workstation's day.
    if (jenis == NPelunasan::Piutang)
        QCOMPARE(form.dtpTanggal->date(), QDate::currentDate());
    // Nothing without the party.
    QVERIFY(TypeDate(form.dtpTanggal, QDate(2026, 4, 12)));
    // Ctrl+S with no party chosen stops the save with "<party> harus diisi" and moves the focus to
    // the party search button.
    QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
    QCOMPARE(m_prompter->texts(), QStringList{QLatin1String(s.pihak) + QStringLiteral(" harus diisi")});
    QCOMPARE(m_prompter->focused(), form.btnCariPihak);

    // The party's two open credit invoices, by due date, each paid in full,
    // and one cash line of their total.
    QVERIFY(PickWithButton(form.btnCariPihak, QStringLiteral("Maju")));
    QCOMPARE(form.edtNamaPihak->text().endsWith(QStringLiteral("Maju Jaya")), true);
    // Three rows: party 1's two credit invoices plus one row without an invoice (the cleared
    // window holds just that one). A3 is not offered. A2, due 10 April, comes before A1, due 20
    // April. A1 shows 1,500: 1,400 plus 100 freight for a purchase, or the whole subtotal for a
    // sale. The cash line proposes 800 + 1,500 = 2,300.
    QCOMPARE(faktur->rowCount(), 3);
    QCOMPARE(faktur->item(0, F::colFaktur)->text(), QStringLiteral("A2"));
    QCOMPARE(faktur->item(1, F::colFaktur)->text(), QStringLiteral("A1"));
    QCOMPARE(faktur->item(1, F::colTotal)->text(), QStringLiteral("1.500,00"));
    QCOMPARE(means->item(0, F::colMetode)->text(), QStringLiteral("Cash"));
    QCOMPARE(means->item(0, F::colJumlah)->text(), QStringLiteral("2.300,00"));
    // Under the invoices: paid, open and left, of every row.
    const QString hp = jenis == NPelunasan::Hutang ? QStringLiteral("Hutang") : QStringLiteral("Piutang");
    const auto footer = [&] {
        return QStringList{form.lblTotalPenyelesaian->text(), form.lblFooterTotal->text(), form.lblFooterSisa->text()};
    };
    const QString dibayar = jenis == NPelunasan::Hutang ? QStringLiteral("Total Dibayar : ")
                                                        : QStringLiteral("Total Diterima : ");
    QCOMPARE(footer(), (QStringList{dibayar + "2.300,00", "Total " + hp + " : 2.300,00", "Sisa " + hp + " : 0,00"}));

    // Above the total: the message, and the total again; below it part of
    // the invoice, typed again into the same cell (F2 opens it too).
    m_prompter->clear();
    // 1,000 exceeds A2's 800, so the prompter gets the over-amount message and the cell falls back
    // to the full 800.
    QVERIFY(TypeCell(faktur, 0, F::colBayar, QStringLiteral("1000")));
    QCOMPARE(m_prompter->texts().join(u'|'), melebihi);
    QCOMPARE(faktur->item(0, F::colBayar)->text(), QStringLiteral("800,00"));
    m_prompter->clear();
    // Paying 300 of 800 leaves 500 on the row. The paid footer drops to 300 + 1,500 = 1,800, and
    // 2,300 − 1,800 = 500 is left.
    QVERIFY(TypeCell(faktur, 0, F::colBayar, QStringLiteral("300")));
    QVERIFY(m_prompter->texts().isEmpty());
    QCOMPARE(faktur->item(0, F::colBayar)->text(), QStringLiteral("300,00"));
    QCOMPARE(faktur->item(0, F::colSisa)->text(), QStringLiteral("500,00"));
    QCOMPARE(footer(), (QStringList{dibayar + "1.800,00", "Total " + hp + " : 2.300,00", "Sisa " + hp + " : 500,00"}));
    // Retyping through F2 and Ctrl+A replaces the whole cell: paying 250 of 800 leaves 550.
    ClickCell(faktur, 0, F::colBayar);
    QVERIFY(PressKey(Qt::Key_F2));
    QVERIFY(PressKey(Qt::Key_A, Qt::ControlModifier));
    QVERIFY(TypeKeys(QStringLiteral("250")));
    QVERIFY(PressEnter());
    QCOMPARE(faktur->item(0, F::colSisa)->text(), QStringLiteral("550,00"));
    // 0 leaves the invoice out.
    QVERIFY(TypeCell(faktur, 0, F::colBayar, QStringLiteral("0")));
    QCOMPARE(faktur->item(0, F::colPilih)->checkState(), Qt::Unchecked);
    QCOMPARE(faktur->item(0, F::colSisa)->text(), QStringLiteral("800,00"));
    // Ticked again it pays all that is open.
    ClickCell(faktur, 0, F::colPilih);
    QVERIFY(PressKey(Qt::Key_Space));
    QCOMPARE(faktur->item(0, F::colBayar)->text(), QStringLiteral("800,00"));

    // Unticked with Space: pays nothing, and the totals no longer agree.
    ClickCell(faktur, 1, F::colPilih);
    QVERIFY(PressKey(Qt::Key_Space));
    QCOMPARE(faktur->item(1, F::colBayar)->text(), QStringLiteral("0,00"));
    QCOMPARE(faktur->item(1, F::colSisa)->text(), QStringLiteral("1.500,00"));
    QCOMPARE(footer(), (QStringList{dibayar + "800,00", "Total " + hp + " : 2.300,00", "Sisa " + hp + " : 1.500,00"}));
    m_prompter->clear();
    // The save is refused with the totals-differ message, and the count of document rows stays at
    // 0. A1 is then ticked back, paying its full 1,500 again.
    QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
    QCOMPARE(m_prompter->texts(), QStringList{tidakSama});
    QCOMPARE(rows(SqlFormat("SELECT COUNT(*) FROM %1", {SqlName(QLatin1String(s.dok))})), QStringList{"0"});
    ClickCell(faktur, 1, F::colPilih);
    QVERIFY(PressKey(Qt::Key_Space));
    QCOMPARE(faktur->item(1, F::colBayar)->text(), QStringLiteral("1.500,00"));

    // A row removed with Delete comes back through the invoice picker (F3).
    ClickCell(faktur, 0, F::colFaktur);
    // Delete removes A2's row. The cursor is then put on the row without an invoice, so the A2
    // picked with F3 lands at row 1, after A1, and comes back paying its full 800.
    QVERIFY(PressKey(Qt::Key_Delete));
    QCOMPARE(faktur->rowCount(), 2);
    ClickCell(faktur, 1, F::colFaktur);
    QVERIFY(PickInPicker([] { PressKey(Qt::Key_F3); }, &form, QStringLiteral("A2"), true));
    QCOMPARE(faktur->rowCount(), 3);
    QCOMPARE(faktur->item(1, F::colFaktur)->text(), QStringLiteral("A2"));
    QCOMPARE(faktur->item(1, F::colBayar)->text(), QStringLiteral("800,00"));
    // Paying 500 of A2 brings the invoices to 1,500 + 500 = 2,000, which the means lines below
    // must match: 1,700 in cash plus 300 by transfer.
    QVERIFY(TypeCell(faktur, 1, F::colBayar, QStringLiteral("500")));

    // The means: 300 by transfer through a bank, the rest in cash.
    ClickCell(means, 0, F::colBank);
    m_prompter->clear();
    // F3 on the bank cell of a cash line does not open the bank picker; it only reports that this
    // method needs no bank.
    QVERIFY(PressKey(Qt::Key_F3));
    QCOMPARE(m_prompter->texts(), QStringList{"Metode bayar ini tidak memerlukan bank"});
    // A means line below 0 is refused where it is typed; the line keeps its amount.
    const QString sebelum = means->item(0, F::colJumlah)->text();
    m_prompter->clear();
    QVERIFY(TypeCell(means, 0, F::colJumlah, QStringLiteral("-300")));
    QCOMPARE(m_prompter->texts(), QStringList{"Jumlah bayar tidak boleh minus"});
    QCOMPARE(means->item(0, F::colJumlah)->text(), sebelum);
    QVERIFY(TypeCell(means, 0, F::colJumlah, QStringLiteral("1700")));
    // Typing "t" in the method cell of the next row picks Transfer, which starts a second means
    // line.
    QVERIFY(TypeCell(means, 1, F::colMetode, QStringLiteral("t")));
    QCOMPARE(means->item(1, F::colMetode)->text(), QStringLiteral("Transfer"));
    QVERIFY(TypeCell(means, 1, F::colNomor, QStringLiteral("TRF-9")));
    QVERIFY(TypeCell(means, 1, F::colJumlah, QStringLiteral("300")));
    ClickCell(means, 1, F::colBank);
    // F3 on a transfer line's bank cell opens the picker. "Makmur" is bank 2 in the seed, so the
    // save stores idbank 2.
    QVERIFY(PickInPicker([] { PressKey(Qt::Key_F3); }, &form, QStringLiteral("Makmur"), true));
    QCOMPARE(means->item(1, F::colBank)->text(), QStringLiteral("Bank Makmur"));
    // The reference is typed with spaces around it; the stored row below holds "REF-7" without
    // them.
    QVERIFY(TypeInto(form.edtNoReferensi, QStringLiteral(" REF-7 ")));
    QVERIFY(TypeInto(form.mmoMemo, QStringLiteral("lunas April")));
    QCoreApplication::processEvents();
    QVERIFY(SaveShot(&form, jenis == NPelunasan::Hutang ? QStringLiteral("pembayaran-hutang.png")
                                                         : QStringLiteral("penerimaan-piutang.png")));

    // The click lands near the left edge, where the box is drawn, rather than at the default
    // centre point. The tick makes the save request a print of the note.
    QTest::mouseClick(form.chkCetakNota, Qt::LeftButton, {}, QPoint(8, form.chkCetakNota->height() / 2));
    m_prompter->clear();
    QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
    QCOMPARE(m_prompter->texts(), QStringList{"Your data has been saved successfully."});
    // savedNumber gives the document number just written; it is used to find the document's rows
    // and its print entry.
    const QString nomor = form.savedNumber();
    // Exactly one print request: kind 9 for a payment or 10 for a receipt, the same numbers as the
    // counters' ids seeded in init, with the saved number.
    QCOMPARE(m_printed, QStringList{QString::number(jenis == NPelunasan::Hutang ? 9 : 10) + u' ' + nomor});
    const QString dok = QLatin1String(s.dok);
    QCOMPARE(rows(SqlFormat("SELECT CONCAT_WS('|',%1,tanggal,noreferensi,memo,posting) FROM %2",
                            {SqlName(QLatin1String(s.kunci)), SqlName(dok)})),
             QStringList{nomor + QStringLiteral("|2026-04-12|REF-7|lunas April|1")});
    // Invoice lines are stored in grid order, with the paid amount as saldo and the remainder as
    // sisa: A1 paid 1,500 leaving 0, and A2 paid 500 leaving 800 − 500 = 300.
    QCOMPARE(rows(SqlFormat("SELECT CONCAT_WS('|',nourut,%1,CAST(saldo AS DOUBLE),CAST(sisa AS DOUBLE)) FROM %2 "
                            "ORDER BY nourut",
                            {SqlName(QLatin1String(s.fakturKunci)), SqlName(dok + QStringLiteral("_penyelesaian"))})),
             (QStringList{"1|A1|1500|0", "2|A2|500|300"}));
    // The means lines follow the same pattern: cash with no document number and no bank (shown as
    // '-'), then the transfer with its number, 300 and bank 2.
    QCOMPARE(rows(SqlFormat("SELECT CONCAT_WS('|',nourut,metodebayar,nomordokumen,CAST(saldo AS DOUBLE),"
                            "COALESCE(idbank,'-')) FROM %1 ORDER BY nourut",
                            {SqlName(dok + QStringLiteral("_terbayar"))})),
             (QStringList{"1|Cash||1700|-", "2|Transfer|TRF-9|300|2"}));
    // Both invoices carry the flag, including A2 although 300 of it is still open; A3 and A4 are
    // untouched.
    QCOMPARE(flags(jenis), QStringLiteral("A1:1 A2:1 A3:0 A4:0"));
    // Cleared for the next document: the party has the rest of A2 open.
    QVERIFY(form.isVisible());
    QVERIFY(form.edtNamaPihak->text().isEmpty());
    // After the save the window stays open and clears down to the single row without an invoice.
    // Picking the same party again offers only A2, now at 300, and the cash line proposes that
    // 300.
    QCOMPARE(faktur->rowCount(), 1);
    QVERIFY(PickWithButton(form.btnCariPihak, QStringLiteral("Maju")));
    QCOMPARE(faktur->rowCount(), 2);
    QCOMPARE(faktur->item(0, F::colTotal)->text(), QStringLiteral("300,00"));
    QCOMPARE(means->item(0, F::colJumlah)->text(), QStringLiteral("300,00"));
}

void TestPelunasanWindows::batalWritesNothing_data()
{
    bothSides();
}

// The party chosen fills the open amount; Batal then closes without a
// question and writes nothing, while Esc asks and Batal to it keeps the rows.
void TestPelunasanWindows::batalWritesNothing()
{
    QFETCH(NPelunasan, jenis);
    const TSisi s = sisi(jenis);
    // Each pass builds a fresh window: the first leaves by Esc, the second by Batal. A pass's
    // window is destroyed when its pointer goes out of scope.
    for (const bool escape : {true, false}) {
        std::unique_ptr<TfrmPelunasanDetail> form;
        if (jenis == NPelunasan::Hutang)
            form = std::make_unique<TfrmPembayaranHutangDetail>();
        else
            form = std::make_unique<TfrmPenerimaanPiutangDetail>();
        // The window is cleared for a new document before it is shown, just as bukaEntri does; the
        // steps are repeated here because this test needs two windows.
        form->_OnClearForm->execute();
        form->resize(900, 640);
        form->show();
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QVERIFY(PickWithButton(form->btnCariPihak, QStringLiteral("Maju")));
        QCOMPARE(form->dbgTerbayar->item(0, TfrmPelunasanDetail::colJumlah)->text(), QStringLiteral("2.300,00"));
        m_prompter->clear();
        if (escape) {
            // The answer is preset to cancel, so the question raised by Esc ends with neither a
            // save nor the window closing.
            m_prompter->answerChoice(chCancel);
            QVERIFY(PressKey(Qt::Key_Escape));
            QCOMPARE(m_prompter->texts(), QStringList{"Simpan perubahan data?"});
            QVERIFY(form->isVisible());
            QCOMPARE(form->dbgPenyelesaian->rowCount(), 3);
        } else {
            QTest::mouseClick(form->btnBatal, Qt::LeftButton);
            QVERIFY(m_prompter->texts().isEmpty());
            QVERIFY(!form->isVisible());
        }
        // Either way, no document row exists and every invoice flag is still 0.
        QCOMPARE(rows(SqlFormat("SELECT COUNT(*) FROM %1", {SqlName(QLatin1String(s.dok))})), QStringList{"0"});
        QCOMPARE(flags(jenis), QStringLiteral("A1:0 A2:0 A3:0 A4:0"));
    }
}

// A means line by the keyboard: the method chosen from its list, then Enter
// through the line; a method that needs a bank stops on "Nama Bank", where
// Enter opens the bank picker; cash goes on to the amount.
void TestPelunasanWindows::meansLineByKeyboard()
{
    using F = TfrmPelunasanDetail;
    // Only the receipt window is used. The means grid comes from the TfrmPelunasanDetail base,
    // whose column constants F names.
    TfrmPenerimaanPiutangDetail form;
    form._OnClearForm->execute();
    form.resize(900, 640);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QVERIFY(PickWithButton(form.btnCariPihak, QStringLiteral("Maju")));
    QTableWidget *means = form.dbgTerbayar;

    // F2 on the method: a drop-down of the four, on the line's method.
    ClickCell(means, 0, F::colMetode);
    QVERIFY(PressKey(Qt::Key_F2));
    // F2 opens an editor in the cell; the widget that takes the focus must be a combo box holding
    // the methods.
    auto *list = qobject_cast<QComboBox *>(QApplication::focusWidget());
    QVERIFY(list);
    QCOMPARE(list->currentText(), QStringLiteral("Cash"));
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    // The methods are listed alphabetically, so Down from Cash lands on Cek.
    QCOMPARE(items, (QStringList{"B/G", "Cash", "Cek", "Transfer"}));
    QVERIFY(SaveShot(&form, QStringLiteral("penerimaan-metode.png")));
    QVERIFY(PressKey(Qt::Key_Down));
    // Enter confirms Cek and moves to the document number; after that, each Enter steps through
    // the number, the date and the bank in turn.
    QVERIFY(PressEnter());
    QCOMPARE(means->item(0, F::colMetode)->text(), QStringLiteral("Cek"));
    QCOMPARE(means->currentColumn(), int(F::colNomor));
    QVERIFY(TypeKeys(QStringLiteral("CK-5")));
    QVERIFY(PressEnter());
    QCOMPARE(means->currentColumn(), int(F::colTgl));
    QVERIFY(PressEnter());
    QCOMPARE(means->currentColumn(), int(F::colBank));
    // On the bank cell of a method that needs a bank, Enter opens the picker instead of moving on.
    // After a bank is chosen, the cursor sits on the amount and the number typed earlier is kept.
    QVERIFY(PickInPicker([] { PressEnter(); }, &form, QStringLiteral("Makmur"), true));
    QCOMPARE(means->item(0, F::colBank)->text(), QStringLiteral("Bank Makmur"));
    QCOMPARE(means->currentColumn(), int(F::colJumlah));
    QCOMPARE(means->item(0, F::colNomor)->text(), QStringLiteral("CK-5"));

    // Typing a letter chooses too; cash needs no bank: Enter skips it.
    m_prompter->clear();
    // Typing "c" over Cek gives Cash and clears the bank that was chosen for the cheque.
    QVERIFY(TypeCell(means, 0, F::colMetode, QStringLiteral("c")));
    QCOMPARE(means->item(0, F::colMetode)->text(), QStringLiteral("Cash"));
    QVERIFY(means->item(0, F::colBank)->text().isEmpty());
    ClickCell(means, 0, F::colTgl);
    // From the date cell of a cash line, Enter skips the bank column and goes straight to the
    // amount, without any message.
    QVERIFY(PressEnter());
    QCOMPARE(means->currentColumn(), int(F::colJumlah));
    QVERIFY(m_prompter->texts().isEmpty());
}

void TestPelunasanWindows::listTogglesAndDeletes_data()
{
    bothSides();
}

// Saves a complete cash document for both of party 1's invoices, then works the list: a posted
// document cannot be edited or deleted, Reprint sends its note to print, the toggle unposts it,
// and a confirmed delete removes it along with its invoice lines and clears the flags.
void TestPelunasanWindows::listTogglesAndDeletes()
{
    QFETCH(NPelunasan, jenis);
    const TSisi s = sisi(jenis);
    TPelunasan d;
    d.jenis = jenis;
    d.tanggal = QDate(2026, 4, 12);
    d.idpihak = 1;
    // The open invoices of party 1, A1 and A2, come in paying their full amounts, so
    // TotalPenyelesaian is 2,300 and a single cash line of that amount balances the document.
    d.penyelesaian = FakturTerbuka(jenis, 1, con());
    TBarisTerbayar cash;
    cash.jumlah = TotalPenyelesaian(d);
    cash.tgldokumen = d.tanggal;
    d.terbayar = {cash};
    // The document is saved without any window; the number returned is what the print entry must
    // carry.
    const QString nomor = SimpanPelunasan(d, con());

    const std::unique_ptr<TfrmDataPelunasan> owner = bukaDaftarApril(jenis);
    QVERIFY(owner);
    TfrmDataPelunasan &list = *owner;
    QCOMPARE(list.qryDaftar->recordCount(), 1);
    QCOMPARE(list.qryDaftar->value(u"total").toDouble(), 2300.0);
    // qryDtl holds the current document's invoice lines: two, A1 and A2.
    QCOMPARE(list.qryDtl->recordCount(), 2);
    // While the document is posted, Edit and Delete stay disabled and the toggle offers to unpost.
    QVERIFY(!list._Edit->isEnabled());
    QVERIFY(!list._Delete->isEnabled());
    QCOMPARE(list._Posting->text(), QStringLiteral("&Unposting"));
    QCoreApplication::processEvents();
    QVERIFY(SaveShot(&list, jenis == NPelunasan::Hutang ? QStringLiteral("data-pembayaran-hutang.png")
                                                         : QStringLiteral("data-penerimaan-piutang.png")));

    QTest::mouseClick(list.btnOptReprint, Qt::LeftButton);
    QCOMPARE(m_printed, QStringList{QString::number(jenis == NPelunasan::Hutang ? 9 : 10) + u' ' + nomor});

    // The toggle flips the current record's posting to 0, relabels itself "&Posting" and enables
    // Delete.
    QTest::mouseClick(list.btnOptPosting, Qt::LeftButton);
    QCOMPARE(list.qryDaftar->value(u"posting").toInt(), 0);
    QCOMPARE(list._Posting->text(), QStringLiteral("&Posting"));
    QVERIFY(list._Delete->isEnabled());

    ClickCell(list.dbgDaftar, 0, 0);
    // "Yes" is preset before the click so that the delete confirmation goes ahead.
    m_prompter->answer(true);
    QTest::mouseClick(list.btnOptHapus, Qt::LeftButton);
    QCOMPARE(m_prompter->texts(), QStringList{"Yakin ingin menghapus data?"});
    QCOMPARE(list.qryDaftar->recordCount(), 0);
    // The invoice lines go with the document, and the flags on all four invoices drop back to 0.
    QCOMPARE(rows(SqlFormat("SELECT COUNT(*) FROM %1", {SqlName(QLatin1String(s.dok) + QStringLiteral("_penyelesaian"))})),
             QStringList{"0"});
    QCOMPARE(flags(jenis), QStringLiteral("A1:0 A2:0 A3:0 A4:0"));
}

void TestPelunasanWindows::listPrintsTheRange_data()
{
    bothSides();
}

// "Cetak" of the list prints the documents of its range: on the shipped
// layout from the list's rows, on a shop's own layout from the documents
// with the party's name ("PembayaranHutang" / "PenerimaanPiutang"); each page
// read back from its PDF.
void TestPelunasanWindows::listPrintsTheRange()
{
    QFETCH(NPelunasan, jenis);
    const TSisi s = sisi(jenis);
    const QString dataset = jenis == NPelunasan::Hutang ? QStringLiteral("PembayaranHutang")
                                                        : QStringLiteral("PenerimaanPiutang");
    // Two documents pay part of A2, first 300 and then 200. Both are saved on 12 April; the second
    // is then moved to 5 May, so the April range holds only the first.
    const QString april = simpanA2(jenis, 300);
    const QString mei = simpanA2(jenis, 200);
    const auto ubah = [&](const QString &nomor, const char *tanggal, const char *ref) {
        m_db.exec(SqlFormat("UPDATE %1 SET tanggal=%2, noreferensi=%3 WHERE %4=%5",
                            {SqlName(QLatin1String(s.dok)), SqlStr(QLatin1String(tanggal)), SqlStr(QLatin1String(ref)),
                             SqlName(QLatin1String(s.kunci)), SqlStr(nomor)})
                      .text());
    };
    ubah(april, "2026-04-12", "REF-APR");
    ubah(mei, "2026-05-05", "REF-MEI");

    // A shop folder gets a layout for this side's dataset under report/, named "Data" plus the
    // dataset, for example report/DataPembayaranHutang.xml.
    QTemporaryDir toko;
    QVERIFY(QDir(toko.path()).mkpath(QStringLiteral("report")));
    QFile layout(toko.filePath(QStringLiteral("report/Data") + dataset + QStringLiteral(".xml")));
    QVERIFY(layout.open(QIODevice::WriteOnly));
    // The title prints the dataset name and the range dates in dd/mm/yyyy; each master row prints
    // the document key, the party's name and the reference.
    layout.write(QStringLiteral(
                     "<report font=\"DejaVu Sans\" font-size=\"9\">\n"
                     "  <page size=\"A5\" margin=\"10\"/>\n"
                     "  <title height=\"8\"><text width=\"120\" height=\"6\" bold=\"true\" "
                     "format=\"dd/mm/yyyy\">%1 periode [Tgl1] s/d [Tgl2]</text></title>\n"
                     "  <masterdata dataset=\"%1\" height=\"5\">\n"
                     "    <text width=\"45\" height=\"5\">[%1.%2]</text>\n"
                     "    <text left=\"45\" width=\"45\" height=\"5\">[%1.nama]</text>\n"
                     "    <text left=\"90\" width=\"35\" height=\"5\">[%1.noreferensi]</text>\n"
                     "  </masterdata>\n"
                     "</report>\n")
                     .arg(dataset, QLatin1String(s.kunci))
                     .toUtf8());
    layout.close();

    TFormServices services = FormServices();
    // List reports are built by the real engine, and the recorded previews collect each rendered
    // report instead of showing it.
    services.CreateListReport = CreateEngineListReport;
    SetFormServices(services);
    TRecordedPreviews recorded;
    const QList<TRenderedReport> &previews = recorded.previews;
    // SetAppPaths changes a global, so the app path is restored to the binary's folder even when a
    // check fails.
    const auto restore = qScopeGuard([] { SetAppPaths(QCoreApplication::applicationDirPath()); });
    // The first pass points the app at the parent of the shipped reports, and the second at the
    // shop folder with its own layout.
    const QStringList folders{QStringLiteral(KALVONTE_SOURCE_REPORT_DIR "/.."), toko.path()};
    // The shipped page must show the number, the party and the 300,00 paid. The shop page must
    // show the dataset title, the start date 01/04/2026 from [Tgl1], the number, the name and
    // REF-APR.
    const QList<QStringList> expected{{april, QStringLiteral("Maju Jaya"), QStringLiteral("300,00")},
                                      {dataset, QStringLiteral("01/04/2026"), april, QStringLiteral("Maju Jaya"),
                                       QStringLiteral("REF-APR")}};
    for (int i = 0; i < folders.size(); ++i) {
        SetAppPaths(folders.at(i));
        const std::unique_ptr<TfrmDataPelunasan> list = bukaDaftarApril(jenis);
        QVERIFY(list);
        m_prompter->clear();
        QTest::mouseClick(list->btnOptCetak, Qt::LeftButton);
        QCOMPARE(m_prompter->texts(), QStringList());
        // Each Cetak adds one preview, so after pass i there are i + 1.
        QCOMPARE(previews.size(), i + 1);
        const QString name = QStringLiteral("data-%1-%2").arg(dataset.toLower(), i ? u"toko" : u"bawaan");
        const QString pdf = QDir(toko.path()).filePath(name + QStringLiteral(".pdf"));
        QVERIFY(ReportExport::toPdf(previews.last(), pdf));
        const QString text = pdfText(pdf);
        for (const QString &t : expected.at(i))
            QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral(" not in:\n") + text));
        // The May document and its reference must be absent from both pages.
        for (const QString &t : {mei, QStringLiteral("REF-MEI")})
            QVERIFY2(!text.contains(t), qPrintable(t + QStringLiteral(" in:\n") + text));
        // Only when KALVONTE_SHOTS names a folder is each PDF also rendered to a PNG with pdftoppm
        // at 80 dpi.
        if (const QString dir = qEnvironmentVariable("KALVONTE_SHOTS"); !dir.isEmpty())
            runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-png"),
                                                 QStringLiteral("-singlefile"), pdf, dir + u'/' + name});
    }
}

// Picks the concrete window for the side behind the shared TfrmPelunasanDetail type, runs its
// clear action before showing it at 900×640, and hands ownership to the caller. The caller's
// QVERIFY on the pointer stops the test before any keys go to another window.
std::unique_ptr<TfrmPelunasanDetail> TestPelunasanWindows::bukaEntri(NPelunasan j)
{
    std::unique_ptr<TfrmPelunasanDetail> form;
    if (j == NPelunasan::Hutang)
        form = std::make_unique<TfrmPembayaranHutangDetail>();
    else
        form = std::make_unique<TfrmPenerimaanPiutangDetail>();
    form->_OnClearForm->execute();
    form->resize(900, 640);
    form->show();
    QApplication::setActiveWindow(form.get());
    if (!QTest::qWaitForWindowActive(form.get()))
        return {};
    return form;
}

// Types both dates by keyboard and then clicks Filter, running the list's query as a user would. A
// failed date returns before the click, with an empty pointer.
std::unique_ptr<TfrmDataPelunasan> TestPelunasanWindows::bukaDaftarApril(NPelunasan j)
{
    std::unique_ptr<TfrmDataPelunasan> list;
    if (j == NPelunasan::Hutang)
        list = std::make_unique<TfrmDataPembayaranHutang>();
    else
        list = std::make_unique<TfrmDataPenerimaanPiutang>();
    list->resize(1280, 700);
    list->show();
    QApplication::setActiveWindow(list.get());
    if (!QTest::qWaitForWindowActive(list.get()) || !TypeDate(list->dtp1, QDate(2026, 4, 1))
        || !TypeDate(list->dtp2, QDate(2026, 4, 30)))
        return {};
    QTest::mouseClick(list->btnFilter, Qt::LeftButton);
    return list;
}

// A2 must still be open for party 1 when this is called. Its row's amount is set to bayar, and one
// cash line of the same amount, dated like the document, balances it; the saved number is
// returned.
QString TestPelunasanWindows::simpanA2(NPelunasan j, int bayar)
{
    TPelunasan d;
    d.jenis = j;
    d.tanggal = QDate(2026, 4, 12);
    d.idpihak = 1;
    for (const TBarisPenyelesaian &b : FakturTerbuka(j, 1, con()))
        if (b.faktur == u"A2")
            d.penyelesaian.append(b);
    d.penyelesaian[0].bayar = TDecimal(bayar);
    PostBarisPenyelesaian(d.penyelesaian[0]);
    TBarisTerbayar cash;
    cash.jumlah = TDecimal(bayar);
    cash.tgldokumen = d.tanggal;
    d.terbayar = {cash};
    return SimpanPelunasan(d, con());
}

// Reuses the first test's data rows, of which only the side and the totals-differ message are
// read.
void TestPelunasanWindows::partAmountCarriesToTheOneMeansLine_data()
{
    documentTypedByKeyboard_data();
}

// An amount typed on an invoice row carries to the one means line; with two
// lines neither moves and the save says the totals differ.
void TestPelunasanWindows::partAmountCarriesToTheOneMeansLine()
{
    QFETCH(NPelunasan, jenis);
    QFETCH(QString, tidakSama);
    const TSisi s = sisi(jenis);
    using F = TfrmPelunasanDetail;
    const std::unique_ptr<F> owner = bukaEntri(jenis);
    QVERIFY(owner);
    F &form = *owner;
    QTableWidget *faktur = form.dbgPenyelesaian;
    QTableWidget *means = form.dbgTerbayar;
    QVERIFY(TypeDate(form.dtpTanggal, QDate(2026, 4, 12)));
    QVERIFY(PickWithButton(form.btnCariPihak, QStringLiteral("Maju")));
    QCOMPARE(faktur->item(1, F::colFaktur)->text(), QStringLiteral("A1"));
    QCOMPARE(means->item(0, F::colJumlah)->text(), QStringLiteral("2.300,00"));

    // 500 of A1's 1,500: "Rincian" follows to 800 + 500.
    QVERIFY(TypeCell(faktur, 1, F::colBayar, QStringLiteral("500")));
    QCOMPARE(faktur->item(1, F::colSisa)->text(), QStringLiteral("1.000,00"));
    // With a single means line, the 500 carries to it: 800 for A2 plus 500 for A1 is 1,300, and
    // the paid label ends with the same amount.
    QCOMPARE(means->item(0, F::colJumlah)->text(), QStringLiteral("1.300,00"));
    QVERIFY(form.lblTotalTerbayar->text().endsWith(QStringLiteral("1.300,00")));

    // A second line by transfer: now neither follows a typed amount.
    QVERIFY(TypeCell(means, 1, F::colMetode, QStringLiteral("t")));
    QVERIFY(TypeCell(means, 1, F::colJumlah, QStringLiteral("300")));
    // With two lines, typing 200 on A1 moves neither of them. The invoices now pay 800 + 200 =
    // 1,000 against 1,300 + 300 = 1,600, so the save is refused.
    QVERIFY(TypeCell(faktur, 1, F::colBayar, QStringLiteral("200")));
    QCOMPARE(means->item(0, F::colJumlah)->text(), QStringLiteral("1.300,00"));
    QCOMPARE(means->item(1, F::colJumlah)->text(), QStringLiteral("300,00"));
    QVERIFY(m_prompter->texts().isEmpty());
    QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
    QCOMPARE(m_prompter->texts(), QStringList{tidakSama});
    QCOMPARE(rows(SqlFormat("SELECT COUNT(*) FROM %1", {SqlName(QLatin1String(s.dok))})), QStringList{"0"});

    // Back to one line: the next typed amount carries again, and it saves.
    ClickCell(means, 1, F::colMetode);
    // Deleting the transfer line leaves two rows: the cash line and the empty one.
    QVERIFY(PressKey(Qt::Key_Delete));
    QCOMPARE(means->rowCount(), 2);
    // 500 on A1 carries again, putting 800 + 500 = 1,300 on the cash line. That equals the
    // invoices, so the save goes through.
    QVERIFY(TypeCell(faktur, 1, F::colBayar, QStringLiteral("500")));
    QCOMPARE(means->item(0, F::colJumlah)->text(), QStringLiteral("1.300,00"));
    QCoreApplication::processEvents();
    QVERIFY(SaveShot(&form, jenis == NPelunasan::Hutang ? QStringLiteral("pembayaran-hutang-sebagian.png")
                                                         : QStringLiteral("penerimaan-piutang-sebagian.png")));
    m_prompter->clear();
    QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
    QCOMPARE(m_prompter->texts(), QStringList{"Your data has been saved successfully."});
    const QString dok = QLatin1String(s.dok);
    // Lines are stored in grid order, A2 before A1: A2 paid 800 with nothing left, and A1 paid 500
    // with 1,000 left. The single means line is cash for 1,300.
    QCOMPARE(rows(SqlFormat("SELECT CONCAT_WS('|',%1,CAST(saldo AS DOUBLE),CAST(sisa AS DOUBLE)) FROM %2 ORDER BY nourut",
                            {SqlName(QLatin1String(s.fakturKunci)), SqlName(dok + QStringLiteral("_penyelesaian"))})),
             (QStringList{"A2|800|0", "A1|500|1000"}));
    QCOMPARE(rows(SqlFormat("SELECT CONCAT_WS('|',metodebayar,CAST(saldo AS DOUBLE)) FROM %1",
                            {SqlName(dok + QStringLiteral("_terbayar"))})),
             QStringList{"Cash|1300"});
    // A1 is flagged although 1,000 of it stays open.
    QCOMPARE(flags(jenis), QStringLiteral("A1:1 A2:1 A3:0 A4:0"));
}

// Each row gives, for one side, whether a second document B paid the rest of A2, what A2's row
// shows when A is reopened, and the sisa stored for A after its save.
void TestPelunasanWindows::partUnpostedAndChangedFromTheList_data()
{
    QTest::addColumn<NPelunasan>("jenis");
    QTest::addColumn<bool>("lain");      // B paid the rest of A2 before A was changed
    QTest::addColumn<QString>("dimuat"); // A2's row in the window: paid|open|left
    QTest::addColumn<QString>("sisa");   // A's stored sisa after the save
    for (const NPelunasan j : {NPelunasan::Hutang, NPelunasan::Piutang}) {
        const char *n = j == NPelunasan::Hutang ? "payments" : "receipts";
        // On its own, A's 320 leaves 800 − 320 = 480 of A2 open.
        QTest::addRow("%s, nothing else settled A2", n) << j << false << "320,00|800,00|480,00" << "480";
        // With B's 480 also saved, the open amount of A2 seen from A is 800 − 480 = 320, so A's
        // 320 leaves 0.
        QTest::addRow("%s, B settled the rest", n) << j << true << "320,00|320,00|0,00" << "0";
    }
}

// A2 has 800 open; A pays 320 of it and B (in some rows) the remaining 480.
// A is unposted by the list's toggle, opened with "&Ubah" and saved as it is.
void TestPelunasanWindows::partUnpostedAndChangedFromTheList()
{
    QFETCH(NPelunasan, jenis);
    QFETCH(bool, lain);
    QFETCH(QString, dimuat);
    QFETCH(QString, sisa);
    const TSisi s = sisi(jenis);
    // A is always saved first. B exists only in the rows with lain set, and both documents pay
    // part of A2.
    const QString a = simpanA2(jenis, 320);
    if (lain)
        simpanA2(jenis, 480);

    const std::unique_ptr<TfrmDataPelunasan> owner = bukaDaftarApril(jenis);
    QVERIFY(owner);
    TfrmDataPelunasan &list = *owner;
    QCOMPARE(list.qryDaftar->recordCount(), lain ? 2 : 1);
    // findRow locates A by its key among one or two records, and the click makes it current before
    // the toggle.
    const int baris = list.qryDaftar->findRow({QLatin1String(s.kunci)}, {a});
    QVERIFY(baris >= 0);
    ClickCell(list.dbgDaftar, baris, 0);
    QCOMPARE(list._Posting->text(), QStringLiteral("&Unposting"));
    // The toggle unposts A, keeps it current and enables "&Ubah".
    QTest::mouseClick(list.btnOptPosting, Qt::LeftButton);
    QCOMPARE(list.qryDaftar->value(QString::fromLatin1(s.kunci)).toString(), a);
    QCOMPARE(list.qryDaftar->value(u"posting").toInt(), 0);
    QVERIFY(list._Edit->isEnabled());

    QString shown;
    QStringList said;
    // Ubah opens the entry window modally, and this runner stands in for the modal loop. It shows
    // the window, reads A2's row as paid|open|left, saves with Ctrl+S, rejects the window and
    // returns its result; any other dialog is rejected untouched.
    SetModalRunner([&](QDialog *dialog) {
        auto *form = qobject_cast<TfrmPelunasanDetail *>(dialog);
        if (!form)
            return int(QDialog::Rejected);
        form->show();
        QApplication::setActiveWindow(form);
        if (!QTest::qWaitForWindowActive(form))
            return int(QDialog::Rejected);
        const QTableWidget *g = form->dbgPenyelesaian;
        shown = g->item(0, TfrmPelunasanDetail::colFaktur)->text() + u' '
            + QStringList({g->item(0, TfrmPelunasanDetail::colBayar)->text(),
                           g->item(0, TfrmPelunasanDetail::colTotal)->text(),
                           g->item(0, TfrmPelunasanDetail::colSisa)->text()})
                  .join(u'|');
        QCoreApplication::processEvents();
        SaveShot(form, jenis == NPelunasan::Hutang ? QStringLiteral("pembayaran-hutang-ubah.png")
                                                   : QStringLiteral("penerimaan-piutang-ubah.png"));
        m_prompter->clear();
        PressKey(Qt::Key_S, Qt::ControlModifier);
        said = m_prompter->texts();
        form->reject();
        return form->result();
    });
    QTest::mouseClick(list.btnOptUbah, Qt::LeftButton);
    // Cleared straight after the click, because the runner captures shown and said by reference.
    SetModalRunner({});
    QCOMPARE(shown, QStringLiteral("A2 ") + dimuat);
    QCOMPARE(said, QStringList{"Your data has been saved successfully."});
    const QString dok = QLatin1String(s.dok);
    // One joined row results: A is posted again, its invoice line keeps saldo 320 with the row's
    // expected sisa, and its means line stays at 320.
    QCOMPARE(rows(SqlFormat("SELECT CONCAT_WS('|',d.posting,CAST(p.saldo AS DOUBLE),CAST(p.sisa AS DOUBLE),"
                            "CAST(t.saldo AS DOUBLE)) FROM %1 d JOIN %2 p USING (%3) JOIN %4 t USING (%3) "
                            "WHERE d.%3=%5",
                            {SqlName(dok), SqlName(dok + QStringLiteral("_penyelesaian")),
                             SqlName(QLatin1String(s.kunci)), SqlName(dok + QStringLiteral("_terbayar")), SqlStr(a)})),
             QStringList{QStringLiteral("1|320|") + sisa + QStringLiteral("|320")});
    // Resaving A flags A2 in both data rows.
    QCOMPARE(flags(jenis), QStringLiteral("A1:0 A2:1 A3:0 A4:0"));
    // The list was read again: A posted.
    QApplication::setActiveWindow(&list);
    QVERIFY(QTest::qWaitForWindowActive(&list));
    // locate finds A in the list, which was read again after the save.
    QVERIFY(list.qryDaftar->locate(QLatin1String(s.kunci), a));
    QCOMPARE(list.qryDaftar->value(u"posting").toInt(), 1);
}

// The outstanding payables by the options typed and clicked; its payment
// button opens a new payment.
void TestPelunasanWindows::outstandingListOpensThePayment()
{
    // Shown with the accounting database offered but not reachable: the
    // reconnect question, declined; "HUTANG" is there, disabled.
    AppMode = 1;
    // Puts AppMode back to 0 even if a check fails. It is also reset by hand once the window is
    // up, so later windows in this test see mode 0.
    const auto mode = qScopeGuard([] { AppMode = 0; });
    TfrmDataHutang list;
    list.resize(1366, 700);
    list.show();
    QApplication::setActiveWindow(&list);
    QVERIFY(QTest::qWaitForWindowActive(&list));
    // The prompter received only the reconnect question that the accounting connection code
    // builds.
    QCOMPARE(m_prompter->texts(),
             QStringList{PertanyaanKoneksiAkuntansi()});
    AppMode = 0;
    QVERIFY(list.btnOptHutangPiutang->isVisible());
    QVERIFY(!list.btnOptHutangPiutang->isEnabled());
    QCOMPARE(list.btnOptHutangPiutang->text(), QStringLiteral("HUTANG"));
    {
        // The receivable list, in its own scope, is shown only to check that its button reads
        // PIUTANG and is likewise visible but disabled. It is destroyed before the payable list is
        // activated again.
        TfrmDataPiutang piutang;
        piutang.show();
        QVERIFY(QTest::qWaitForWindowExposed(&piutang));
        QCOMPARE(piutang.btnOptHutangPiutang->text(), QStringLiteral("PIUTANG"));
        QVERIFY(piutang.btnOptHutangPiutang->isVisible() && !piutang.btnOptHutangPiutang->isEnabled());
    }
    QApplication::setActiveWindow(&list);
    QVERIFY(QTest::qWaitForWindowActive(&list));
    m_prompter->clear();
    // Ignoring the dates disables the date panel and lists every outstanding payable.
    QTest::mouseClick(list.rbAbaikanTanggal, Qt::LeftButton, {}, QPoint(6, list.rbAbaikanTanggal->height() / 2));
    QVERIFY(!list.pnlOptTanggal->isEnabled());
    const auto shown = [&] {
        QStringList out;
        const TArDataset *q = list.qryDaftar;
        // Lists each record as invoice:remaining, with the remaining amount rounded to whole
        // units.
        for (int r = 0; r < q->recordCount(); ++r)
            out.append(q->value(r, q->fieldIndex(u"nofaktur")).toString() + u':'
                       + TDecimal::fromVariant(q->value(r, q->fieldIndex(u"sisaHutang"))).toString(0));
        return out;
    };
    // By due date; A1 owes its freight too.
    QCOMPARE(shown(), (QStringList{"A4:900", "A2:800", "A1:1500"}));
    QCOMPARE(list.qryDtl->isActive(), true);
    QCoreApplication::processEvents();
    QVERIFY(SaveShot(&list, QStringLiteral("data-hutang.png")));
    // Unchecking all parties empties the list until one is picked; after that, only party 1's A2
    // and A1 remain.
    QTest::mouseClick(list.chkOptSemuaPihak, Qt::LeftButton, {}, QPoint(6, list.chkOptSemuaPihak->height() / 2));
    QCOMPARE(shown(), QStringList{});
    QVERIFY(PickWithButton(list.btnOptCariPihak, QStringLiteral("Maju")));
    QCOMPARE(shown(), (QStringList{"A2:800", "A1:1500"}));

    QString opened;
    // The runner records the class name of whatever dialog opens and rejects it, so the add button
    // can be checked without a payment being made.
    SetModalRunner([&](QDialog *dialog) {
        opened = QLatin1String(dialog->metaObject()->className());
        dialog->reject();
        return dialog->result();
    });
    QTest::mouseClick(list.btnOptTambah, Qt::LeftButton);
    QCOMPARE(opened, QStringLiteral("TfrmPembayaranHutangDetail"));
    // A number that no longer exists: no window, no message.
    for (NPelunasan jenis : {NPelunasan::Hutang, NPelunasan::Piutang}) {
        opened.clear();
        m_prompter->clear();
        // Asking for a detail by a number that does not exist opens nothing and says nothing, on
        // both sides.
        ShowPelunasanDetail(jenis, QStringLiteral("TIDAK-ADA"), {});
        QCOMPARE(opened, QString());
        QCOMPARE(m_prompter->texts(), QStringList());
    }
}

void TestPelunasanWindows::outstandingDetailNumbersItsLines_data()
{
    QTest::addColumn<NPelunasan>("jenis");
    QTest::addColumn<QString>("harga");   // the price column's field and caption
    QTest::addColumn<QStringList>("baris"); // by name (a purchase) or as entered (a sale)
    QTest::addColumn<QString>("jumlah");    // the footers of the price and the subtotal
    // Purchases number their lines by item name, and sales in entry order. The prices sum to 4,500
    // + 16,000 + 25,000 = 45,500 and the subtotals to 45,000 + 32,000 + 25,000 = 102,000. The
    // sale's tea price of 4,500.4 shows as 4,500, so its prices still sum to 45,500.
    QTest::newRow("payables") << NPelunasan::Hutang << "hargabeli|Harga Beli"
                              << QStringList{"1 Gula Pasir", "2 Kopi Bubuk", "3 Teh Celup"} << "45.500|102.000";
    // A sale's subtotal rounds the price times the quantity: 45,004 for the tea.
    QTest::newRow("receivables") << NPelunasan::Piutang << "roundhargajual|Harga Jual"
                                 << QStringList{"1 Teh Celup", "2 Gula Pasir", "3 Kopi Bubuk"} << "45.500|102.004";
}

// A1's lines under the outstanding list: numbered down the grid as shown,
// with the count, the prices' sum and the subtotals' sum in the footer.
void TestPelunasanWindows::outstandingDetailNumbersItsLines()
{
    QFETCH(NPelunasan, jenis);
    QFETCH(QString, harga);
    QFETCH(QStringList, baris);
    QFETCH(QString, jumlah);
    const bool h = jenis == NPelunasan::Hutang;
    // Items and detail lines are replaced for this test only. A2 also gets a line, so the grid can
    // be seen to show A1's three lines and not A2's.
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
    m_db.exec(QStringLiteral("REPLACE INTO barang (kodebarang,kode,nama,idsatuan) VALUES ('TEH','TEH01','Teh Celup',1),"
                             "('GULA','GULA01','Gula Pasir',1),('KOPI','KOPI01','Kopi Bubuk',1)"));
    m_db.exec(QStringLiteral("DELETE FROM belidetail"));
    m_db.exec(QStringLiteral("DELETE FROM jualdetail"));
    // Entered as tea, sugar, coffee; a sale's price has a fraction that the
    // list rounds.
    m_db.exec(QStringLiteral("INSERT INTO %1 (%2,nourut,kodebarang,namabarang,qty,idsatuan,%3) VALUES "
                             "('A1',1,'TEH','Teh Celup',10,1,%4),('A1',2,'GULA','Gula Pasir',2,1,16000),"
                             "('A1',3,'KOPI','Kopi Bubuk',1,1,25000),('A2',1,'TEH','Teh Celup',1,1,4500)")
                  .arg(h ? u"belidetail" : u"jualdetail", h ? u"nofaktur" : u"nonota",
                       h ? u"hargabeli" : u"hargajual", h ? u"4500" : u"4500.4"));
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));
    std::unique_ptr<TfrmDataHutangPiutang> owner;
    if (h)
        owner = std::make_unique<TfrmDataHutang>();
    else
        owner = std::make_unique<TfrmDataPiutang>();
    TfrmDataHutangPiutang &list = *owner;
    list.resize(1366, 700);
    list.show();
    QApplication::setActiveWindow(&list);
    QVERIFY(QTest::qWaitForWindowActive(&list));
    QTest::mouseClick(list.rbAbaikanTanggal, Qt::LeftButton, {}, QPoint(6, list.rbAbaikanTanggal->height() / 2));
    // The invoice key column differs by side: nofaktur for purchases, nonota for sales.
    const int a1 = list.qryDaftar->findRow({h ? QStringLiteral("nofaktur") : QStringLiteral("nonota")}, {"A1"});
    QVERIFY(a1 >= 0);
    ClickCell(list.dbgDaftar, a1, 0);
    QCOMPARE(list.qryDtl->recordCount(), 3);
    TArDBGrid *g = list.dbgDtl;
    // Columns are found by field name, so the test follows the grid's layout. The line-number
    // column must come first and be captioned "No.".
    const int no = g->columnOfField(QStringLiteral("nomorbaris"));
    const int kode = g->columnOfField(QStringLiteral("kode"));
    const int nama = g->columnOfField(QStringLiteral("namabarang"));
    const int price = g->columnOfField(harga.section(u'|', 0, 0));
    const int subtotal = g->columnOfField(QStringLiteral("subtotalDetail"));
    QCOMPARE(no, 0);
    QCOMPARE(g->model()->headerData(no, Qt::Horizontal).toString(), QStringLiteral("No."));
    QCOMPARE(g->model()->headerData(price, Qt::Horizontal).toString(), harga.section(u'|', 1, 1));
    QStringList shown;
    for (int r = 0; r < g->model()->rowCount(); ++r)
        shown.append(g->model()->index(r, no).data().toString() + u' ' + g->model()->index(r, nama).data().toString());
    QCOMPARE(shown, baris);
    // The footer is recalculated before it is read. The code column counts the 3 lines, and the
    // price and subtotal columns show the sums from the data row.
    g->updateFooter();
    QCOMPARE(g->footerText(kode), QStringLiteral("3"));
    QCOMPARE(g->footerText(price) + u'|' + g->footerText(subtotal), jumlah);
    // The same sums as the invoice's lines in the database.
    QCOMPARE(rows(SqlFormat("SELECT CONCAT_WS('|',FORMAT(SUM(ROUND(%1)),0,'id_ID'),FORMAT(SUM(ROUND(%1*qty)),0,'id_ID')) "
                            "FROM %2 WHERE %3='A1'",
                            {SqlName(h ? QStringLiteral("hargabeli") : QStringLiteral("hargajual")),
                             SqlName(h ? QStringLiteral("belidetail") : QStringLiteral("jualdetail")),
                             SqlName(h ? QStringLiteral("nofaktur") : QStringLiteral("nonota"))})),
             QStringList{jumlah});
    QCoreApplication::processEvents();
    QVERIFY(SaveShot(&list, h ? QStringLiteral("data-hutang-detail.png") : QStringLiteral("data-piutang-detail.png")));
    QCOMPARE(m_prompter->texts(), QStringList());
}

// After a login the reminder shows only while something is due and goes
// away at a search that finds nothing; from the menu it stays.
void TestPelunasanWindows::reminderAfterLoginAndFromTheMenu()
{
    // An empty name is the after-login call. The window is found by class name and held in a
    // QPointer, so its later deletion can be observed.
    ShowReminderHutangPiutang(QString());
    QPointer<TfrmReminderHutangPiutang> form =
        qobject_cast<TfrmReminderHutangPiutang *>(FindForm(QStringLiteral("TfrmReminderHutangPiutang")));
    QVERIFY(form);
    QApplication::setActiveWindow(form);
    QVERIFY(QTest::qWaitForWindowActive(form));
    QVERIFY(form->edtLama->hasFocus());
    // Every April invoice is long overdue: A1 1,500 (its freight), A2 800, A4 900.
    QCOMPARE(form->edtHutang->text(), QStringLiteral("3.200,00"));
    QCOMPARE(form->edtPiutang->text(), QStringLiteral("3.200,00"));
    QCOMPARE(form->qryHutang->recordCount(), 3);
    QCoreApplication::processEvents();
    QVERIFY(SaveShot(form, QStringLiteral("reminder.png")));

    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
    // Every invoice is put on term 1, A3's term. A search for 5 then finds nothing, and a window
    // opened after login closes itself, which QTRY_VERIFY waits for.
    m_db.exec(QStringLiteral("UPDATE beli SET idtermin=1"));
    m_db.exec(QStringLiteral("UPDATE jual SET idtermin=1"));
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));
    QVERIFY(TypeInto(form->edtLama, QStringLiteral("5")));
    QVERIFY(PressEnter());
    QTRY_VERIFY(!form);

    // Opened from the menu, the window stays even though it shows 0,00.
    ShowReminderHutangPiutang(QStringLiteral("MenuUtama"));
    form = qobject_cast<TfrmReminderHutangPiutang *>(FindForm(QStringLiteral("TfrmReminderHutangPiutang")));
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QCOMPARE(form->edtHutang->text(), QStringLiteral("0,00"));
    form->close();
    // Index 31 is menu 32, the last of the rights granted in init. Without it, the call tells the
    // user access is refused and throws SilentAbort.
    CurrentUser.hakakses[31] = 0;
    QVERIFY_THROWS_EXCEPTION(SilentAbort, ShowReminderHutangPiutang(QString()));
    QCOMPARE(m_prompter->texts(), QStringList{"Anda tidak diperkenankan mengakses menu ini"});
}

// QTEST_MAIN supplies a main that creates the QApplication the widgets need; the moc include
// provides the meta-object for a QObject class declared in this .cpp.
QTEST_MAIN(TestPelunasanWindows)
#include "tst_pelunasanwindows.moc"
