/*
 * Drives the import dialogs through the real list windows and through ShowImport, against a
 * scratch retail database. The modal runner installed in initTestCase stands in for every dialog's
 * modal run. It records the dialog as "objectName|title" in m_shown, runs the next queued script
 * on an import window, and then rejects whatever is still open. Each test therefore queues its
 * steps with script() before calling the show routine. The RecordingPrompter collects every
 * message, and the tests check its texts and the rows left in the tables.
 */
#include "ArDB.h"
#include "ArErrors.h"
#include "ArForms.h"
#include "ArFormServices.h"
#include "BarangUnit.h"
#include "DatabaseScripts.h"
#include "ImportForm.h"
#include "MasterForms.h"
#include "RecordingPrompter.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "SqlScript.h"
#include "TestForms.h"
#include "TypeUnit.h"
#include "XlsSheet.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Joins the workbook directory, fixed at build time in KALVONTE_WORKBOOKS, with the file name.
QString workbook(const QString &name)
{
    return QStringLiteral(KALVONTE_WORKBOOKS) + u'/' + name;
}

} // namespace

using MakeList = std::function<TfrmData *()>;
// The metatype lets a QTest data column carry the factory that builds each list window.
Q_DECLARE_METATYPE(MakeList)

// The import window: opened from the lists, gated by rights, Load and
// Simpan through its buttons, and the template copied out.
class TestImportForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void listsOpenTheirImport_data();
    void listsOpenTheirImport();
    void refusedWithoutRight();
    void loadAndSave();
    void failingRowIsTold();
    void workbookOfAnotherProgram();
    void stokAwalKeepsSheet();
    void copiesTemplate();

private:
    // Runs the steps on the import window the next show routine opens.
    void script(std::function<void(TfrmImport *)> steps) { m_scripts.append(std::move(steps)); }
    // The sheet defaults to "Sheet1", the sheet name every test uses except the one that asks for
    // a missing sheet.
    void load(TfrmImport *form, const QString &file, const QString &sheet = QStringLiteral("Sheet1"));

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    std::unique_ptr<RecordingPrompter> m_prompter;
    std::unique_ptr<TestRights> m_rights;
    // Consumed first in, first out: each import dialog the runner opens takes the oldest script.
    QList<std::function<void(TfrmImport *)>> m_scripts;
    // One "objectName|title" entry for each dialog the runner was handed, whatever its class.
    QStringList m_shown;
};

void TestImportForm::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString error = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The runner waits for the dialog to become active before it runs a script, because keyClicks
    // needs the focus. A script is only taken for a TfrmImport, so other dialogs are recorded and
    // then closed without consuming a queued script.
    SetModalRunner([this](QDialog *dialog) {
        m_shown.append(dialog->objectName() + u'|' + dialog->windowTitle());
        dialog->show();
        QApplication::setActiveWindow(dialog);
        auto *form = qobject_cast<TfrmImport *>(dialog);
        if (form && QTest::qWaitForWindowActive(dialog) && !m_scripts.isEmpty())
            m_scripts.takeFirst()(form);
        // Rejecting a dialog the script left open ends the run, so the show routine returns
        // instead of blocking. The result returned here is what the show routine receives as the
        // dialog's outcome.
        if (dialog->isVisible())
            dialog->reject();
        return dialog->result();
    });
}

void TestImportForm::init()
{
    m_prompter = std::make_unique<RecordingPrompter>();
    m_rights = std::make_unique<TestRights>();
    // Every menu from 1 to 48 gets 31, so only a test that narrows a right afterwards meets a
    // refusal.
    for (int menu = 1; menu <= 48; ++menu)
        m_rights->grant(menu, 31);
    m_scripts.clear();
    m_shown.clear();
    // Foreign key checks are off during the deletes, so the order of the table list does not
    // matter.
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
    for (const char *t : {"stoktaking_detail", "stoktaking", "kartu_stok", "barang_hpp", "stokakhir", "barang_stok",
                          "barang_harga", "barang", "merk", "kategori", "satuan", "gudang"})
        m_db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));
    RunSqlScript(m_db.db(), TDatabaseScripts::BuiltIn().kosongkan);
    // gudang is emptied again after the built-in script, so the two warehouses inserted below are
    // the only ones.
    m_db.exec(QStringLiteral("DELETE FROM gudang"));
    m_db.exec(QStringLiteral("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1,'PCS','Pcs')"));
    m_db.exec(QStringLiteral("INSERT INTO kategori (idkategori, KodeKategori, kategori, tipe) VALUES (1,'MKN','Makanan','Barang')"));
    m_db.exec(QStringLiteral("INSERT INTO merk (idmerk, merk) VALUES (4,'Indofood')"));
    // The C++ literal holds two backslashes, which the SQL string reads as one. The stored name
    // therefore has a single backslash.
    m_db.exec(QStringLiteral("INSERT INTO gudang (idgudang, asalgudang) VALUES (1,'Etalase'),(2,'Gudang \\\\ Belakang')"));
}

void TestImportForm::cleanup()
{
    m_rights.reset();
    m_prompter.reset();
}

void TestImportForm::load(TfrmImport *form, const QString &file, const QString &sheet)
{
    // The file comes from the file dialog; the sheet is typed.
    form->edtFileExcel->setText(file);
    // Selecting all before typing replaces whatever the sheet field held, instead of appending to
    // it.
    form->edtSheet->setFocus();
    form->edtSheet->selectAll();
    QTest::keyClicks(form->edtSheet, sheet);
    // Clicking the button, not calling a method, runs the same path a user takes.
    QTest::mouseClick(form->btnLoad, Qt::LeftButton);
}

void TestImportForm::listsOpenTheirImport_data()
{
    QTest::addColumn<MakeList>("make");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("shown");

    // The expected "shown" text uses the same "objectName|title" shape that the runner builds.
    auto row = [](const char *name, MakeList make, const char *button, const char *shown) {
        QTest::newRow(name) << make << QString::fromLatin1(button) << QString::fromUtf8(shown);
    };
    row("employees", [] { return new TfrmDataKaryawan; }, "btnImport",
        "TfrmImportKaryawan|Import Data Staff dan Karyawan");
    row("customers", [] { return new TfrmDataPelanggan; }, "btnImport",
        "TfrmImportPelanggan|Import Data Pelanggan dan Member");
    row("suppliers", [] { return new TfrmDataSupplier; }, "btnImport", "TfrmImportSuplier|Import Suplier");
    row("categories", [] { return new TfrmDataKategoriBarang; }, "btnImport", "TfrmImportKategori|Import Data Kategori");
    row("units", [] { return new TfrmDataSatuan; }, "btnImport", "TfrmImportSatuan|Import Data Satuan");
    row("brands", [] { return new TfrmDataMerk; }, "btnImport", "TfrmImportMerk|Import Merk");
    row("types", [] { return new TfrmDataTipe; }, "btnImport", "TfrmImportTipe|Import Tipe");
    row("items", [] { return new TfrmDataBarang; }, "btnImport", "TfrmImportBarang|Import Data Barang");
    // Opening stock is reached from the same item list as items, through a second button.
    row("opening stock", [] { return new TfrmDataBarang; }, "btnImportStok", "TfrmStokAwal|Import Stok Awal");
}

void TestImportForm::listsOpenTheirImport()
{
    QFETCH(MakeList, make);
    QFETCH(QString, button);
    QFETCH(QString, shown);
    std::unique_ptr<TfrmData> list(make());
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    auto *b = list->findChild<QPushButton *>(button);
    QVERIFY(b);
    QVERIFY(b->isVisible());
    QVERIFY(b->isEnabled());
    // No script is queued, so the runner records the dialog and rejects it straight away.
    b->click();
    // Exactly one dialog was opened, and it was the expected one.
    QCOMPARE(m_shown, QStringList{shown});
    QVERIFY2(m_prompter->texts().isEmpty(), qPrintable(m_prompter->lastText()));
}

void TestImportForm::refusedWithoutRight()
{
    m_rights->grant(11, 1 | 4);   // access and change, no add
    // Without the add right, ShowImport tells the refusal and throws SilentAbort before any dialog
    // is shown.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, ShowImport(jiMerk));
    QCOMPARE(m_prompter->texts(), QStringList{kRefusalText});
    QVERIFY(m_shown.isEmpty());
}

void TestImportForm::loadAndSave()
{
    // Counts the calls of the refresh callback passed to ShowImport. One call is expected once the
    // dialog closes.
    int refreshed = 0;
    script([this](TfrmImport *form) {
        // A sheet that is not there: told, the grid stays empty.
        load(form, workbook(QStringLiteral("merk.xls")), QStringLiteral("Data"));
        // A missing sheet gives exactly one warning, and its text names the sheet.
        QCOMPARE(m_prompter->messages().size(), 1);
        QCOMPARE(m_prompter->messages().first().kind, mkWarning);
        QVERIFY2(m_prompter->lastText().startsWith(
                     QStringLiteral("Terjadi kesalahan saat load data, silakan tutup jendela ini dan buka kembali\r\n"
                                    "Sheet \"Data\"")),
                 qPrintable(m_prompter->lastText()));
        QCOMPARE(form->dbgData->model()->rowCount(), 0);
        // Clearing the prompter lets the second load be checked on its own.
        m_prompter->clear();

        load(form, workbook(QStringLiteral("merk.xls")));
        QVERIFY2(m_prompter->texts().isEmpty(), qPrintable(m_prompter->lastText()));
        QCOMPARE(form->dbgData->model()->rowCount(), 4);
        // Row 1 holds a name with an apostrophe, which must pass through the load and the insert
        // unchanged.
        QCOMPARE(form->dbgData->model()->index(1, 0).data().toString(), QStringLiteral("O'Neil"));
        form->btnSimpan->click();
        QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Data berhasil disimpan")});
        // The sheet is closed after a complete import; the window stays.
        QCOMPARE(form->dbgData->model()->rowCount(), 0);
        QVERIFY(!form->Sheet());
        QVERIFY(form->isVisible());
    });
    ShowImport(jiMerk, {}, [&] { ++refreshed; });
    QCOMPARE(refreshed, 1);
    // SqlRows joins the columns of a row with '|'. The backslash and the apostrophe read back as
    // they appear in the workbook.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT merk FROM merk ORDER BY merk")),
             (QStringList{"C:\\Merk", "Indofood", "O'Neil"}));
}

void TestImportForm::failingRowIsTold()
{
    int refreshed = 0;
    script([this](TfrmImport *form) {
        load(form, workbook(QStringLiteral("barang_merk.xls")));
        form->btnSimpan->click();
        // A failing item row gives one error naming the item and its row, here row 3.
        QCOMPARE(m_prompter->messages().size(), 1);
        QCOMPARE(m_prompter->messages().first().kind, mkError);
        QVERIFY(m_prompter->lastText().startsWith(
            QStringLiteral("Menemukan kesalahan pada data barang = Mie Kuah\r\nBaris ke-3")));
        QVERIFY(form->Sheet());   // loaded still, to be corrected
        // The progress bar is hidden again after the failure.
        QVERIFY(form->prg->isHidden());
    });
    ShowImport(jiBarang, {}, [&] { ++refreshed; });
    QCOMPARE(refreshed, 1);   // the row written before shows in the list
    // Only M-1 is in the table: rows saved before the failing one stay written.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT kode FROM barang")), QStringList{"M-1"});
}

// Written with the Excel 5.0/95 copy besides and blank text cells: the
// grid shows the names as typed and Simpan writes them.
void TestImportForm::workbookOfAnotherProgram()
{
    // Mixes characters from several scripts, to check that the workbook's text survives the load
    // and the save.
    const QString teh = QStringLiteral("\u2615 Kopi \u8336 Hijau \u0105\u0119\u0142 \u015F\u011F");
    script([&](TfrmImport *form) {
        // The fixed size only matters for the optional screenshot below.
        form->resize(1366, 768);
        load(form, workbook(QStringLiteral("gnumeric_ganda.xls")));
        QVERIFY2(m_prompter->texts().isEmpty(), qPrintable(m_prompter->lastText()));
        QCOMPARE(form->dbgData->model()->rowCount(), 3);
        QCOMPARE(form->dbgData->model()->index(2, 2).data().toString(), teh);
        // The screenshot is taken only when KALVONTE_SHOTS names a directory.
        if (const QString dir = qEnvironmentVariable("KALVONTE_SHOTS"); !dir.isEmpty())
            QVERIFY(form->grab().save(dir + QStringLiteral("/import-dual-format.png")));
        form->btnSimpan->click();
        QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Data berhasil disimpan")});
    });
    ShowImport(jiBarang);
    // Sorted by kode, "0123" comes first and keeps its leading zero. Memo cells that are blank in
    // the sheet read back empty.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT kode, nama, memo FROM barang ORDER BY kode")),
             (QStringList{"0123|Teh Melati|rak 2", "K-001|Kopi Tubruk|", "K-003|" + teh + "|"}));
}

void TestImportForm::stokAwalKeepsSheet()
{
    // Seeds two items with cost prices before the opening-stock import runs.
    m_db.exec(QStringLiteral("INSERT INTO barang (kodebarang, kode, nama, grup, idkategori, idsatuan, hargapokok) "
                             "VALUES ('B1','BRG-002','Teh','Barang',1,1,2000),('B2','1001','Kopi','Barang',1,1,10000)"));
    // The stock-taking header takes its user from CurrentUser. The user is reset after the run so
    // later tests start without one.
    CurrentUser.iduser = 1;
    CurrentUser.idkaryawan = 0;
    script([this](TfrmImport *form) {
        load(form, workbook(QStringLiteral("stokawal.xls")));
        // The quantity and cost columns show the Indonesian way.
        QCOMPARE(form->dbgData->model()->index(1, 2).data().toString(), QStringLiteral("2,5"));
        form->btnSimpan->click();
        QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Data telah disimpan.")});
        // Unlike the other imports, the opening-stock window keeps its sheet and all three rows
        // after Simpan.
        QVERIFY(form->Sheet());
        QCOMPARE(form->dbgData->model()->rowCount(), 3);
    });
    ShowImport(jiStokAwal);
    CurrentUser = TUser();
    // The single header has idtipe 1, posting 1 and iduser 1. idkaryawan 0 comes out as NULL, and
    // the header has three detail rows.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT idtipe, posting, idkaryawan, iduser, "
                                               "(SELECT COUNT(*) FROM stoktaking_detail) FROM stoktaking")),
             QStringList{"1|1|NULL|1|3"});
}

void TestImportForm::copiesTemplate()
{
    // app starts as an empty directory, so the first copy finds no template.
    QTemporaryDir app, out;
    // AppPath is saved here and put back at the end of the test.
    const QString oldApp = AppPath;
    SetAppPaths(app.path());
    const TDefImpor &def = DefImpor(jiMerk);
    try {
        SalinContohImpor(def, out.filePath(QStringLiteral("merk")));
        // Reaching this line means the copy did not throw EArError.
        QFAIL("copied a template that is not there");
    } catch (const EArError &e) {
        QCOMPARE(e.message(), QStringLiteral("Format import \"doc/DataMerk.xls\" tidak ada di folder program."));
    }
    QVERIFY(QDir(app.path()).mkpath(QStringLiteral("doc")));
    QVERIFY(QFile::copy(QStringLiteral(KALVONTE_DOC) + QStringLiteral("/DataMerk.xls"),
                        app.filePath(QStringLiteral("doc/DataMerk.xls"))));
    // ".xls" is added; an existing file is replaced.
    QFile old(out.filePath(QStringLiteral("merk.xls")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    // The four bytes written here let the read below prove that the file was replaced, since only
    // a real workbook has a "Merk" heading.
    old.write("lama");
    old.close();
    SalinContohImpor(def, out.filePath(QStringLiteral("merk")));
    const TXlsSheet sheet = ReadXlsSheet(out.filePath(QStringLiteral("merk.xls")), QStringLiteral("Sheet1"));
    QCOMPARE(sheet.headings, QStringList{QStringLiteral("Merk")});
    SetAppPaths(oldApp);
}

QTEST_MAIN(TestImportForm)
#include "tst_importform.moc"
