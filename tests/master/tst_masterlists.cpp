/*
 * Exercises the master-data list windows end to end against a scratch retail database.
 * insertChangeDelete is driven by the cases() table and covers the required-field checks, changes,
 * 4-byte characters, and deletes refused while a row is referenced. The other tests cover the show
 * routines and rights, closing with a pending edit inside an MDI area, rows the cash register
 * keeps, limits taken from column types, duplicate-key messages and the birth-date display. Each
 * MasterCase supplies a factory, fields in check order, and SQL with %1 standing for the row's
 * key. init gives every test full rights and a fresh RecordingPrompter, and cleanup destroys the
 * window before both.
 */
#include "ArDB.h"
#include "ArDBControls.h"
#include "ArDBGrid.h"
#include "ArForms.h"
#include "ArAmountEdit.h"
#include "ArGuard.h"
#include "ArModules.h"
#include "BankUnit.h"
#include "ItemTransaksiUnit.h"
#include "MasterForms.h"
#include "MasterModules.h"
#include "RecordingPrompter.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "TestForms.h"
#include "TypeUnit.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>

#include <functional>

namespace {

struct Field
{
    // The object name that the window's Control() looks up.
    QString control;
    QString caption;   // of the warning when it is empty; none: not required
    // The table column that must hold the typed text after the post.
    QString column;
    QString text;
};

// One master list: its window, its fields (required ones first, in the order
// they are checked) and statements that make a row of it used elsewhere
// (%1: the row's key) and used no more.
struct MasterCase
{
    std::function<TfrmDataMaster *()> make;
    QList<Field> fields;
    // Run in order after the insert, with %1 replaced by the new key. They are undone by unuse,
    // also in order.
    QStringList use;
    QStringList unuse;
};

// Wraps construction of T in a factory returning the base list type. The caller owns the window it
// returns.
template <class T>
std::function<TfrmDataMaster *()> maker()
{
    return [] { return new T; };
}

// Built afresh on each call. The data function keeps only the names and indexes, and the test
// rebuilds the table to take its case.
QList<std::pair<const char *, MasterCase>> cases()
{
    // Worked example: inBarang("idmerk", "M") gives "INSERT INTO barang (kodebarang, kode, idmerk)
    // VALUES ('M%1', 'M%1', %1)" and "DELETE FROM barang WHERE kodebarang = 'M%1'". The third arg
    // puts "%1" back, so the key can be filled in later.
    const auto inBarang = [](const char *column, const char *code) {
        return std::pair{QStringList{QStringLiteral("INSERT INTO barang (kodebarang, kode, %1) VALUES ('%2%3', '%2%3', %3)")
                                         .arg(QLatin1String(column), QLatin1String(code), QStringLiteral("%1"))},
                         QStringList{QStringLiteral("DELETE FROM barang WHERE kodebarang = '%1%2'")
                                         .arg(QLatin1String(code), QStringLiteral("%1"))}};
    };
    const auto [satuanUse, satuanUnuse] = inBarang("idsatuan", "S");
    const auto [merkUse, merkUnuse] = inBarang("idmerk", "M");
    const auto [tipeUse, tipeUnuse] = inBarang("idtipe", "T");
    const auto [kategoriUse, kategoriUnuse] = inBarang("idkategori", "K");
    const auto [warnaUse, warnaUnuse] = inBarang("idwarna", "W");
    const auto [ukuranUse, ukuranUnuse] = inBarang("idukuran", "U");
    // Field order matters: the test posts once for each required field, and expects each post to
    // stop at the next empty field in this order.
    return {
        {"positions",
         {maker<TfrmDataJabatan>(),
          {{"edtNama", "Nama Jabatan", "nama", "Kasir"}},
          {"INSERT INTO karyawan (nik, nama, idjabatan) VALUES ('P%1', 'Pemakai', %1)"},
          {"DELETE FROM karyawan WHERE nik = 'P%1'"}}},
        {"employees",
         {maker<TfrmDataKaryawan>(),
          {{"edtKode", "Kode karyawan", "nik", "K-001"},
           {"edtNama", "Nama karyawan", "nama", "Budi"},
           {"edtAlamat", "", "alamat", "Jl. Kaliurang 5"}},
          {"INSERT INTO jualstaff (nonota, idkaryawan) VALUES ('N%1', %1)"},
          {"DELETE FROM jualstaff WHERE nonota = 'N%1'"}}},
        {"customers",
         {maker<TfrmDataPelanggan>(),
          {{"edtnoktp", "Nomor KTP", "noktp", "3404-01"},
           {"edtnama", "Nama Pelanggan", "nama", "Ani"},
           {"edttelp", "", "telp", "0812"}},
          {"INSERT INTO pending (pendingke, idpelanggan) VALUES (%1, %1)"},
          {"DELETE FROM pending WHERE idpelanggan = %1"}}},
        {"suppliers",
         {maker<TfrmDataSupplier>(),
          {{"edtnama", "Nama Supplier", "nama", "CV Maju"},
           {"edtpenanggungjawab", "Nama Penanggung Jawab", "penanggungjawab", "Pak Joko"},
           {"edtalamat", "Alamat", "alamat", "Jl. Solo 9"},
           {"edthppenanggungjawab", "HP Penanggung Jawab", "hppenanggungjawab", "0813"},
           {"edttelp", "Telp Supplier", "telp", "0274-1"},
           {"edtfax", "", "fax", "0274-2"}},
          {"INSERT INTO hutang (nomor, idsupplier) VALUES ('H%1', %1)"},
          {"DELETE FROM hutang WHERE nomor = 'H%1'"}}},
        {"storage places",
         {maker<TfrmDataGudang>(),
          {{"edtasalgudang", "Tempat Penyimpanan", "asalgudang", "Rak Depan"}},
          {"INSERT INTO barang (kodebarang, kode) VALUES ('G%1', 'G%1')",
           "INSERT INTO barang_stok (kodebarang, idgudang) VALUES ('G%1', %1)"},
          {"DELETE FROM barang_stok WHERE kodebarang = 'G%1'", "DELETE FROM barang WHERE kodebarang = 'G%1'"}}},
        {"payment terms",
         {maker<TfrmDataTermin>(),
          {{"edttermin", "Nama Termin", "termin", "Tempo 30"}, {"edthari", "", "hari", "30"}},
          {"INSERT INTO beli (nofaktur, idsupplier, idtermin) VALUES ('B%1', 0, %1)"},
          {"DELETE FROM beli WHERE nofaktur = 'B%1'"}}},
        {"units",
         {maker<TfrmDataSatuan>(),
          {{"edtkode", "Kode", "kode", "LSN"}, {"edtsatuan", "Nama Satuan", "satuan", "Lusin"}},
          satuanUse,
          satuanUnuse}},
        {"brands", {maker<TfrmDataMerk>(), {{"edtMerk", "Merk", "merk", "Indomie"}}, merkUse, merkUnuse}},
        {"types", {maker<TfrmDataTipe>(), {{"edtTipe", "Tipe", "tipe", "Makanan"}}, tipeUse, tipeUnuse}},
        {"categories",
         {maker<TfrmDataKategoriBarang>(),
          {{"edtKodeKategori", "Kode Kategori Barang", "KodeKategori", "MKN"},
           {"edtkategori", "Kategori Barang", "kategori", "Makanan Ringan"}},
          kategoriUse,
          kategoriUnuse}},
        {"colours",
         {maker<TfrmDataWarna>(),
          {{"edtwarna", "warna", "warna", "Merah"}, {"edtketerangan", "", "keterangan", "cerah"}},
          warnaUse,
          warnaUnuse}},
        {"sizes", {maker<TfrmDataUkuran>(), {{"edtukuran", "Ukuran", "ukuran", "XL"}}, ukuranUse, ukuranUnuse}},
        // Nothing but this check guards banks and cash items: the cash book
        // and the payments refer to them without foreign keys.
        {"banks",
         {maker<TfrmDataBank>(),
          {{"edtnamabank", "Nama Bank", "namabank", "Bank Jateng"},
           {"edtalamat", "Alamat", "alamat", "Jl. Pemuda 1"},
           {"edttelp", "Telp Bank", "telp", "024-1"},
           {"edtnorekening", "", "norekening", "123-456"}},
          {"INSERT INTO aruskas (nomor, tanggal, iduser, idbank) SELECT 'B%1', NOW(), MIN(iduser), %1 FROM user"},
          {"DELETE FROM aruskas WHERE nomor = 'B%1'"}}},
        {"cash items",
         {maker<TfrmItemTransaksi>(),
          {{"edtnama", "Nama Item Pembayaran", "nama", "Sewa Gudang"}},
          {"INSERT INTO aruskas (nomor, tanggal, iduser, iditemtransaksi) SELECT 'I%1', NOW(), MIN(iduser), %1 FROM user"},
          {"DELETE FROM aruskas WHERE nomor = 'I%1'"}}},
    };
}

// A master list by its table.
TfrmDataMaster *makeList(const QString &table)
{
    // Any table not named here gets the payment-term list.
    if (table == u"gudang")
        return new TfrmDataGudang;
    if (table == u"satuan")
        return new TfrmDataSatuan;
    if (table == u"supplier")
        return new TfrmDataSupplier;
    if (table == u"pelanggan")
        return new TfrmDataPelanggan;
    return new TfrmDataTermin;
}

// Types into a control of the edit pane as a user does, replacing its text.
void type(QWidget *control, const QString &text)
{
    // Focus goes first so the key events reach the control. Selecting all makes the typed text
    // replace the old value in line and plain-text edits.
    control->setFocus();
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->selectAll();
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        memo->selectAll();
    // keyClicks with an empty string sends nothing, so a Delete clears the selected text instead.
    if (text.isEmpty())
        QTest::keyClick(control, Qt::Key_Delete);
    QTest::keyClicks(control, text);
}

} // namespace

class TestMasterLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void insertChangeDelete_data();
    void insertChangeDelete();
    void showRoutines();
    void closeWithPendingEdit_data();
    void closeWithPendingEdit();
    void keptRowsRefused_data();
    void keptRowsRefused();
    void limitsFromColumns_data();
    void limitsFromColumns();
    void duplicateNamesField();
    void birthDateShowsOneWay();

private:
    // The list open on the row of the key, shown and active.
    void openOn(TfrmDataMaster *list, const QVariant &key);
    // Reads one column of the row with the given key straight from the database.
    QString column(const TMasterDef &def, const QString &name, const QVariant &key) const;

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    std::unique_ptr<RecordingPrompter> m_prompter;
    std::unique_ptr<TestRights> m_rights;
    std::unique_ptr<TfrmDataMaster> m_form;
};

// INSERT IGNORE leaves rows already in the scratch database alone. These seeds are the rows
// keptRowsRefused protects, and the user row is the one the cash-book inserts take MIN(iduser)
// from.
void TestMasterLists::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString error = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The rows of the seed that the cash register opens with.
    m_db.exec(QStringLiteral("INSERT IGNORE INTO gudang (idgudang, asalgudang) VALUES (1, 'Etalase')"));
    m_db.exec(QStringLiteral("INSERT IGNORE INTO pelanggan (idpelanggan, noktp, nama) VALUES (1, 'Umum', 'Pelanggan Umum')"));
    m_db.exec(QStringLiteral("INSERT IGNORE INTO termin (idtermin, termin) VALUES (1, 'Tunai')"));
    m_db.exec(QStringLiteral("INSERT IGNORE INTO user_level (idlevel, namalevel) VALUES (1, 'Administrator')"));
    m_db.exec(QStringLiteral("INSERT IGNORE INTO user (iduser, uname, nama, idlevel) VALUES (1, 'admin', 'Administrator', 1)"));
}

// Tables are not emptied between tests; each test makes the rows it needs.
void TestMasterLists::init()
{
    m_prompter = std::make_unique<RecordingPrompter>();
    m_rights = std::make_unique<TestRights>();
    for (int menu = 1; menu <= 48; ++menu)
        m_rights->grant(menu, 31);
}

void TestMasterLists::cleanup()
{
    // The window is destroyed before the rights and the prompter are released.
    m_form.reset();
    m_rights.reset();
    m_prompter.reset();
}

QString TestMasterLists::column(const TMasterDef &def, const QString &name, const QVariant &key) const
{
    // Identifiers are back-quoted and the key is inserted unquoted. With table gudang, key
    // idgudang and key 3, this gives SELECT `asalgudang` FROM `gudang` WHERE `idgudang` = 3. A
    // missing row yields an empty string, which the delete checks rely on.
    return m_db.value(QStringLiteral("SELECT `%1` FROM `%2` WHERE `%3` = %4")
                          .arg(name, def.table, def.key, key.toString()))
        .toString();
}

void TestMasterLists::insertChangeDelete_data()
{
    // Rows carry an index, not the case itself; the test rebuilds cases() to get the case.
    QTest::addColumn<int>("index");
    const auto all = cases();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(all[i].first) << i;
}

void TestMasterLists::insertChangeDelete()
{
    QFETCH(int, index);
    const MasterCase c = cases().at(index).second;
    m_form.reset(c.make());
    TfrmDataMaster *list = m_form.get();
    const TMasterDef &def = list->Def();
    list->show();
    QApplication::setActiveWindow(list);
    QVERIFY(QTest::qWaitForWindowActive(list));
    QVERIFY(list->qryDaftar->isActive());
    // The count before the insert, compared after the post and again after the delete.
    const int before = list->qryDaftar->recordCount();

    // Each required field in turn stops the post with its own warning.
    press(Qt::Key_Insert);
    QCOMPARE(list->qryDaftar->state(), TArDataset::dsInsert);
    // Insert moves the focus to the first field in the case's list.
    QCOMPARE(QApplication::focusWidget(), list->Control(c.fields.first().control));
    for (const Field &f : c.fields) {
        QWidget *control = list->Control(f.control);
        QVERIFY2(control, qPrintable(f.control));
        // The "wajib" property must be set exactly on the fields that have a warning caption.
        QCOMPARE(control->property("wajib").toBool(), !f.caption.isEmpty());   // marked as required
        if (!f.caption.isEmpty()) {
            m_prompter->clear();
            // Earlier fields are filled and this one is still empty, so the post stops here. It
            // warns with the caption followed by " harus diisi", moves focus to the control and
            // stays in insert.
            QTest::mouseClick(list->btnPost, Qt::LeftButton);
            QCOMPARE(m_prompter->texts(), QStringList{f.caption + QStringLiteral(" harus diisi")});
            QCOMPARE(m_prompter->messages().first().kind, mkWarning);
            QCOMPARE(m_prompter->focused(), control);
            QCOMPARE(list->qryDaftar->state(), TArDataset::dsInsert);
        }
        // Filling the field lets the next post reach the following required field. Optional fields
        // are only typed, never posted alone.
        type(control, f.text);
    }
    m_prompter->clear();
    QTest::mouseClick(list->btnPost, Qt::LeftButton);
    QVERIFY2(m_prompter->messages().isEmpty(), qPrintable(m_prompter->lastText()));
    QCOMPARE(list->qryDaftar->state(), TArDataset::dsBrowse);
    QCOMPARE(list->qryDaftar->recordCount(), before + 1);
    // The key of the new row, read from the dataset after the post, identifies it for every later
    // step.
    const QVariant key = list->qryDaftar->value(def.key);
    QVERIFY(!key.isNull());
    for (const Field &f : c.fields)
        QCOMPARE(column(def, f.column, key), f.text);

    // Change.
    const Field &first = c.fields.first();
    press(Qt::Key_F2);
    type(list->Control(first.control), first.text + QStringLiteral(" 2"));
    // F2 starts the edit and Ctrl+S posts it. The key must not change.
    press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(list->qryDaftar->state(), TArDataset::dsBrowse);
    QCOMPARE(column(def, first.column, key), first.text + QStringLiteral(" 2"));
    QCOMPARE(list->qryDaftar->value(def.key), key);

    // A name typed on a phone: its emoji (a 4-byte character) is stored.
    const QStringList names{"nama", "asalgudang", "termin", "satuan", "merk", "tipe", "kategori"};
    // Takes the first field whose column is in names. Cases with no such column, such as banks,
    // skip this step.
    const auto named = std::find_if(c.fields.cbegin(), c.fields.cend(),
                                    [&names](const Field &f) { return names.contains(f.column); });
    if (named != c.fields.cend()) {
        // These four UTF-8 bytes decode to one character outside the 16-bit range: a surrogate
        // pair in QString.
        const QString flower = QString::fromUtf8("\xf0\x9f\x8c\xb8");
        press(Qt::Key_F2);
        QWidget *control = list->Control(named->control);
        type(control, named->text + u' ');
        // No key code exists for such a character, so it is sent as a key event carrying only
        // text.
        QTest::sendKeyEvent(QTest::Click, control, Qt::Key_unknown, flower, Qt::NoModifier);
        m_prompter->clear();
        press(Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(m_prompter->messages().isEmpty(), qPrintable(m_prompter->lastText()));
        QCOMPARE(column(def, named->column, key), named->text + u' ' + flower);
    }

    // Delete is refused while the row is used elsewhere, and goes through after.
    for (const QString &sql : c.use)
        m_db.exec(sql.arg(key.toString()));
    m_prompter->clear();
    // A yes answer is queued, so a confirmation, if asked, does not stop the delete before the
    // usage check.
    m_prompter->answer(true);
    press(Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(m_prompter->lastText(), QStringLiteral("Data tidak dapat dihapus karena sudah digunakan dalam proses"));
    QCOMPARE(m_prompter->messages().last().kind, mkWarning);
    // After the refusal the dataset and the table both still hold the row.
    QCOMPARE(list->qryDaftar->recordCount(), before + 1);
    QVERIFY(!column(def, def.key, key).isEmpty());
    for (const QString &sql : c.unuse)
        m_db.exec(sql.arg(key.toString()));
    m_prompter->clear();
    m_prompter->answer(true);
    press(Qt::Key_Delete, Qt::ShiftModifier);
    // Once unreferenced, the delete asks one question and removes the row from the dataset and the
    // table.
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Yakin ingin menghapus data?")});
    QCOMPARE(list->qryDaftar->recordCount(), before);
    QVERIFY(column(def, def.key, key).isEmpty());
}

void TestMasterLists::showRoutines()
{
    RegisterMasterModules();
    const QStringList actions{"_Jabatan", "_Karyawan", "_Pelanggan", "_Supplier", "_Gudang",
                              "_Termin",  "_Kategori", "_Satuan",    "_Merk",     "_Tipe", "_Bank"};
    for (const QString &action : actions)
        QVERIFY2(ModuleFor(action), qPrintable(action));

    // Without the access right: the refusal, and no window.
    m_rights->grant(8, 30);
    // Menu 8 with 30 lacks the 1 bit, so the refusal is shown and no list window is left open.
    RunGuarded(nullptr, ModuleFor(QStringLiteral("_Gudang")));
    QCOMPARE(m_prompter->texts(), QStringList{kRefusalText});
    QVERIFY(!IsFormOpen(QStringLiteral("TfrmDataGudang")));

    // With it: opened on the list, and the open one is reused.
    m_rights->grant(8, 1);
    RunGuarded(nullptr, ModuleFor(QStringLiteral("_Gudang")));
    auto *open = qobject_cast<TfrmDataGudang *>(FindForm(QStringLiteral("TfrmDataGudang")));
    QVERIFY(open);
    QVERIFY(open->qryDaftar->isActive());
    QCOMPARE(open->windowTitle(), QStringLiteral("Data Tempat Penyimpanan"));
    QCOMPARE(open->dbgDaftar->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Tempat Penyimpanan"));
    // Running the action again finds the open window and reuses it instead of building another.
    RunGuarded(nullptr, ModuleFor(QStringLiteral("_Gudang")));
    QCOMPARE(FindForm(QStringLiteral("TfrmDataGudang")), open);
    open->close();
    // Closing may finish later, so QTRY_VERIFY retries until the form is gone.
    QTRY_VERIFY(!IsFormOpen(QStringLiteral("TfrmDataGudang")));
}

void TestMasterLists::openOn(TfrmDataMaster *list, const QVariant &key)
{
    list->show();
    // window() is the top level, so the same call works when the list is hosted in an MDI
    // sub-window.
    QApplication::setActiveWindow(list->window());
    QVERIFY(QTest::qWaitForWindowActive(list->window()));
    QVERIFY(list->qryDaftar->locate(list->Def().key, key));
    // Focus on the grid makes the next key presses act on the list rather than on an edit field.
    list->dbgDaftar->setFocus();
}

void TestMasterLists::closeWithPendingEdit_data()
{
    QTest::addColumn<QString>("how");        // "title bar", "program" (logout, exit) or "Esc"
    QTest::addColumn<int>("answer");         // NChoice; -1: nothing is asked
    QTest::addColumn<bool>("clearName");     // the edit cannot post: a required field is empty
    QTest::addColumn<QString>("telp");       // in the table afterwards
    QTest::addColumn<bool>("open");
    // Yes posts the new phone number and closes, No drops it and closes, Cancel keeps the window
    // and the pending edit.
    QTest::newRow("title bar, Yes saves") << "title bar" << int(chYes) << false << "0274-9" << false;
    QTest::newRow("title bar, No discards") << "title bar" << int(chNo) << false << "0274-1" << false;
    QTest::newRow("title bar, Cancel stays") << "title bar" << int(chCancel) << false << "0274-1" << true;
    // With the name cleared, the Yes post fails on the required warning, so the window stays with
    // its edit.
    QTest::newRow("title bar, Yes that fails stays") << "title bar" << int(chYes) << true << "0274-1" << true;
    QTest::newRow("program, Yes saves") << "program" << int(chYes) << false << "0274-9" << false;
    QTest::newRow("program, Cancel stops it") << "program" << int(chCancel) << false << "0274-1" << true;
    // Esc asks nothing: it cancels the edit and the window stays.
    QTest::newRow("Esc cancels the edit only") << "Esc" << -1 << false << "0274-1" << true;
}

void TestMasterLists::closeWithPendingEdit()
{
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(bool, clearName);
    // The supplier row has every required field filled, so only the typed phone or a cleared name
    // decides whether the post succeeds.
    m_db.exec(QStringLiteral("INSERT INTO supplier (nama, penanggungjawab, alamat, telp, hppenanggungjawab) "
                             "VALUES ('CV Tutup', 'Pak Joko', 'Jl. Solo 9', '0274-1', '0813')"));
    const QString id = m_db.value(QStringLiteral("SELECT MAX(idsupplier) FROM supplier")).toString();

    // Hosted as the program hosts it, so that the title bar is the sub-window's.
    QMdiArea area;
    area.resize(1000, 700);
    SetMdiArea(&area);
    // The guard unsets the MDI area on every exit, including a failed check that returns early.
    const auto unset = qScopeGuard([] { SetMdiArea(nullptr); });
    auto *list = new TfrmDataSupplier;
    list->setAttribute(Qt::WA_DeleteOnClose);
    // Deleted on close, the window is tracked through QPointer to tell whether it still exists.
    QPointer<TfrmDataSupplier> alive(list);
    QMdiSubWindow *sub = area.addSubWindow(list);
    area.show();
    sub->show();
    openOn(list, id.toInt());

    press(Qt::Key_F2);
    type(list->Control(QStringLiteral("edttelp")), QStringLiteral("0274-9"));
    if (clearName)
        type(list->Control(QStringLiteral("edtnama")), QString());
    QCOMPARE(list->qryDaftar->state(), TArDataset::dsEdit);
    m_prompter->clear();
    // An answer is queued only for the rows where the question is expected.
    if (answer >= 0)
        m_prompter->answerChoice(NChoice(answer));
    if (how == u"title bar")
        sub->close();
    else if (how == u"program")
        QCOMPARE(CloseAllForms(nullptr), answer != chCancel);
    else
        press(Qt::Key_Escape);
    // Runs the deferred deletes now, so a closed window is really gone before alive is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    if (answer >= 0)
        QCOMPARE(m_prompter->texts().value(0), QStringLiteral("Simpan perubahan data?"));
    else
        QVERIFY(m_prompter->texts().isEmpty());
    if (clearName)
        QCOMPARE(m_prompter->texts().value(1), QStringLiteral("Nama Supplier harus diisi"));
    QTEST(m_db.value(QStringLiteral("SELECT telp FROM supplier WHERE idsupplier = ") + id).toString(), "telp");
    QFETCH(bool, open);
    QCOMPARE(!alive.isNull() && alive->isVisible(), open);
    if (open) {
        // Nothing typed was lost: the edit is still pending, or was cancelled on purpose.
        QCOMPARE(list->qryDaftar->state(), how == u"Esc" ? TArDataset::dsBrowse : TArDataset::dsEdit);
        if (list->qryDaftar->state() == TArDataset::dsEdit)
            QCOMPARE(list->qryDaftar->asString(u"telp"), QStringLiteral("0274-9"));
        // Cancelling the still-pending edit lets the window be deleted without another question.
        list->qryDaftar->cancel();
    }
    // When the window was already deleted, alive is null and this delete does nothing.
    delete alive.data();
}

void TestMasterLists::keptRowsRefused_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("key");          // "new": a row made for the case
    QTest::addColumn<QString>("tempat");       // IdTempatTransaksi; "new": the new row
    QTest::addColumn<QString>("refusal");      // empty: deleted
    const QString gudang = QStringLiteral("Tempat penyimpanan ini adalah toko transaksi komputer ini "
                                          "(Pengaturan Kasir) dan tidak dapat dihapus");
    QTest::newRow("this workstation's warehouse") << "gudang" << "new" << "new" << gudang;
    // These rows show that warehouse 1 is kept when IdTempatTransaksi is empty or "null", as well
    // as when it names the warehouse.
    QTest::newRow("warehouse 1 when none is set") << "gudang" << "1" << "" << gudang;
    QTest::newRow("warehouse 1 when set to null") << "gudang" << "1" << "null" << gudang;
    QTest::newRow("another warehouse") << "gudang" << "new" << "1" << "";
    QTest::newRow("walk-in customer")
        << "pelanggan" << "1" << "" << "Pelanggan ini adalah pelanggan umum yang dipakai kasir dan tidak dapat dihapus";
    QTest::newRow("cash term") << "termin" << "1" << ""
                               << "Termin ini adalah termin tunai yang dipakai kasir dan tidak dapat dihapus";
    QTest::newRow("another term") << "termin" << "new" << "" << "";
}

void TestMasterLists::keptRowsRefused()
{
    QFETCH(QString, list);
    QFETCH(QString, key);
    QFETCH(QString, tempat);
    QFETCH(QString, refusal);
    m_form.reset(makeList(list));
    const TMasterDef &def = m_form->Def();
    // For "new", a fresh row is inserted and its key is taken as the table's largest key.
    if (key == u"new") {
        m_db.exec(list == u"gudang" ? QStringLiteral("INSERT INTO gudang (asalgudang) VALUES ('Rak Baru')")
                                    : QStringLiteral("INSERT INTO termin (termin) VALUES ('Tempo Baru')"));
        key = m_db.value(QStringLiteral("SELECT MAX(%1) FROM %2").arg(def.key, def.table)).toString();
    }
    const QString saved = IdTempatTransaksi;
    // For "this workstation's warehouse", the new key, say 5, becomes IdTempatTransaksi "5", and
    // deleting warehouse 5 is refused.
    IdTempatTransaksi = tempat == u"new" ? key : tempat;
    openOn(m_form.get(), key.toInt());

    m_prompter->answer(true);
    press(Qt::Key_Delete, Qt::ShiftModifier);
    // Restored right after the delete, before any check can return early.
    IdTempatTransaksi = saved;
    if (refusal.isEmpty()) {
        QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Yakin ingin menghapus data?")});
        QVERIFY(column(def, def.key, key).isEmpty());
    } else {
        QCOMPARE(m_prompter->lastText(), refusal);
        QCOMPARE(m_prompter->messages().last().kind, mkWarning);
        // A refused delete leaves the row in the table and the cursor on it.
        QCOMPARE(column(def, def.key, key), key);
        QCOMPARE(m_form->qryDaftar->value(def.key).toString(), key);
    }
}

void TestMasterLists::limitsFromColumns_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");   // what the table holds after the post
    const QString longText = QStringLiteral("Gudang Belakang Dekat Parkiran Timur Pasar");
    // The 42-character name is cut to its first 20 characters.
    QTest::newRow("warehouse name, varchar(20)") << "gudang" << "edtasalgudang" << longText << longText.left(20);
    QTest::newRow("unit code, varchar(5)") << "satuan" << "edtkode" << "KARTON" << "KARTO";
    QTest::newRow("supplier name, varchar(50)") << "supplier" << "edtnama" << longText + longText << (longText + longText).left(50);
    // 150 is stored as 15.0000: the third digit does not get into the field, and the column keeps
    // four decimals.
    QTest::newRow("customer discount, 0-100 %") << "pelanggan" << "edtdiskon_persen" << "150" << "15.0000";
    // Of the 11 nines typed, 9 reach the table.
    QTest::newRow("term days, int(11)") << "termin" << "edthari" << "99999999999" << "999999999";
    QTest::newRow("supplier credit limit, decimal(19,4)")
        << "supplier" << "edtmaxhutang" << "99999999999999999" << "999999999999999.0000";
}

void TestMasterLists::limitsFromColumns()
{
    QFETCH(QString, list);
    QFETCH(QString, control);
    QFETCH(QString, typed);
    m_form.reset(makeList(list));
    const TMasterDef &def = m_form->Def();
    // A row with every required field filled, then the field under test typed as a user does.
    const QMap<QString, QString> rows{
        {"gudang", "INSERT INTO gudang (asalgudang) VALUES ('Rak')"},
        {"satuan", "INSERT INTO satuan (kode, satuan) VALUES (CONCAT('L', (SELECT COUNT(*) FROM satuan s)), 'Lusin')"},
        {"supplier", "INSERT INTO supplier (nama, penanggungjawab, alamat, telp, hppenanggungjawab) "
                     "VALUES ('CV Batas', 'Pak Joko', 'Jl. Solo 9', '0274', '0813')"},
        {"pelanggan", "INSERT INTO pelanggan (noktp, nama) VALUES (CONCAT('B-', (SELECT COUNT(*) FROM pelanggan p)), 'Ani')"},
        {"termin", "INSERT INTO termin (termin) VALUES ('Tempo')"}};
    m_db.exec(rows.value(list));
    // The row just inserted has the largest key, so MAX finds it.
    const QString key = m_db.value(QStringLiteral("SELECT MAX(%1) FROM %2").arg(def.key, def.table)).toString();
    openOn(m_form.get(), key.toInt());
    press(Qt::Key_F2);
    QWidget *w = m_form->Control(control);
    QVERIFY(w);
    type(w, typed);
    m_prompter->clear();
    press(Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(m_prompter->messages().isEmpty(), qPrintable(m_prompter->lastText()));
    QCOMPARE(m_form->qryDaftar->state(), TArDataset::dsBrowse);
    // DBControlField gives the column the control is bound to, so the data rows name only
    // controls.
    const QString column = DBControlField(w);
    QTEST(this->column(def, column, key), "stored");
}

void TestMasterLists::duplicateNamesField()
{
    m_db.exec(QStringLiteral("INSERT INTO satuan (kode, satuan) VALUES ('DUP', 'Lusin')"));
    m_form.reset(new TfrmDataSatuan);
    openOn(m_form.get(), m_db.value(QStringLiteral("SELECT idsatuan FROM satuan WHERE kode = 'DUP'")));
    press(Qt::Key_Insert);
    type(m_form->Control(QStringLiteral("edtkode")), QStringLiteral("DUP"));
    type(m_form->Control(QStringLiteral("edtsatuan")), QStringLiteral("Lusin Lagi"));
    m_prompter->clear();
    press(Qt::Key_S, Qt::ControlModifier);
    // The message carries the server's duplicate-key text and the caption of the column that
    // caused it.
    QCOMPARE(m_prompter->texts(),
             QStringList{QStringLiteral("Terjadi duplikasi data\r\nPesan : Duplicate entry 'DUP' for key 'kode'"
                                        "\r\nKolom : Kode")});
    QCOMPARE(m_form->qryDaftar->state(), TArDataset::dsInsert);   // nothing typed is lost
    // The pending insert is cancelled so destroying the window in cleanup meets no unsaved row.
    m_form->qryDaftar->cancel();
}

// The birth date reads the same in the edit pane, its picker and after a
// save and F5; the stored date is untouched.
void TestMasterLists::birthDateShowsOneWay()
{
    m_db.exec(QStringLiteral("INSERT INTO karyawan (nik, nama, tgllahir) VALUES ('K-LHR', 'Rina', '1990-12-12')"));
    const QVariant key = m_db.value(QStringLiteral("SELECT idkaryawan FROM karyawan WHERE nik = 'K-LHR'"));
    m_form.reset(new TfrmDataKaryawan);
    TfrmDataMaster *list = m_form.get();
    openOn(list, key);
    auto *edit = qobject_cast<QLineEdit *>(list->Control(QStringLiteral("edtTglLahir")));
    QVERIFY(edit);
    // The display shows the day, a short month name and the year.
    const QString expected = QStringLiteral("12 Des 1990");
    QCOMPARE(edit->text(), expected);

    press(Qt::Key_F2);
    QCOMPARE(list->qryDaftar->state(), TArDataset::dsEdit);
    QDateTimeEdit *picker = nullptr;
    // The last visible date editor is taken as the picker shown during the edit.
    for (auto *p : list->findChildren<QDateTimeEdit *>())
        if (p->isVisible())
            picker = p;
    QVERIFY(picker);
    QCOMPARE(picker->text(), expected);
    press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(list->qryDaftar->state(), TArDataset::dsBrowse);
    // The stored value stays in the database's own date form, untouched by the display.
    QCOMPARE(column(list->Def(), QStringLiteral("tgllahir"), key), QStringLiteral("1990-12-12"));
    QCOMPARE(edit->text(), expected);

    list->dbgDaftar->setFocus();
    press(Qt::Key_F5);
    // After the F5 refresh the row is located again before the displayed date is compared.
    QVERIFY(list->qryDaftar->locate(list->Def().key, key));
    QCOMPARE(edit->text(), expected);
}

QTEST_MAIN(TestMasterLists)
#include "tst_masterlists.moc"
