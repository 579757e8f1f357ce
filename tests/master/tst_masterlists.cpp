#include "ArDB.h"
#include "ArDBGrid.h"
#include "ArForms.h"
#include "ArGuard.h"
#include "ArModules.h"
#include "MasterForms.h"
#include "MasterModules.h"
#include "RecordingPrompter.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "TestForms.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

struct Field
{
    QString control;
    QString caption;   // of the warning when it is empty; none: not required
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
    QStringList use;
    QStringList unuse;
};

template <class T>
std::function<TfrmDataMaster *()> maker()
{
    return [] { return new T; };
}

QList<std::pair<const char *, MasterCase>> cases()
{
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
    };
}

// Types into a control of the edit pane as a user does, replacing its text.
void type(QWidget *control, const QString &text)
{
    control->setFocus();
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->selectAll();
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        memo->selectAll();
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

private:
    QString column(const TMasterDef &def, const QString &name, const QVariant &key) const;

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    std::unique_ptr<RecordingPrompter> m_prompter;
    std::unique_ptr<TestRights> m_rights;
    std::unique_ptr<TfrmDataMaster> m_form;
};

void TestMasterLists::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString error = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestMasterLists::init()
{
    m_prompter = std::make_unique<RecordingPrompter>();
    m_rights = std::make_unique<TestRights>();
    for (int menu = 1; menu <= 48; ++menu)
        m_rights->grant(menu, 31);
}

void TestMasterLists::cleanup()
{
    m_form.reset();
    m_rights.reset();
    m_prompter.reset();
}

QString TestMasterLists::column(const TMasterDef &def, const QString &name, const QVariant &key) const
{
    return m_db.value(QStringLiteral("SELECT `%1` FROM `%2` WHERE `%3` = %4")
                          .arg(name, def.table, def.key, key.toString()))
        .toString();
}

void TestMasterLists::insertChangeDelete_data()
{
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
    const int before = list->qryDaftar->recordCount();

    // Each required field in turn stops the post with its own warning.
    press(Qt::Key_Insert);
    QCOMPARE(list->qryDaftar->state(), TArDataset::dsInsert);
    QCOMPARE(QApplication::focusWidget(), list->Control(c.fields.first().control));
    for (const Field &f : c.fields) {
        QWidget *control = list->Control(f.control);
        QVERIFY2(control, qPrintable(f.control));
        QCOMPARE(control->property("wajib").toBool(), !f.caption.isEmpty());   // marked as required
        if (!f.caption.isEmpty()) {
            m_prompter->clear();
            list->btnPost->click();
            QCOMPARE(m_prompter->texts(), QStringList{f.caption + QStringLiteral(" harus diisi")});
            QCOMPARE(m_prompter->messages().first().kind, mkWarning);
            QCOMPARE(m_prompter->focused(), control);
            QCOMPARE(list->qryDaftar->state(), TArDataset::dsInsert);
        }
        type(control, f.text);
    }
    m_prompter->clear();
    list->btnPost->click();
    QVERIFY2(m_prompter->messages().isEmpty(), qPrintable(m_prompter->lastText()));
    QCOMPARE(list->qryDaftar->state(), TArDataset::dsBrowse);
    QCOMPARE(list->qryDaftar->recordCount(), before + 1);
    const QVariant key = list->qryDaftar->value(def.key);
    QVERIFY(!key.isNull());
    for (const Field &f : c.fields)
        QCOMPARE(column(def, f.column, key), f.text);

    // Change.
    const Field &first = c.fields.first();
    press(Qt::Key_F2);
    type(list->Control(first.control), first.text + QStringLiteral(" 2"));
    press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(list->qryDaftar->state(), TArDataset::dsBrowse);
    QCOMPARE(column(def, first.column, key), first.text + QStringLiteral(" 2"));
    QCOMPARE(list->qryDaftar->value(def.key), key);

    // Delete is refused while the row is used elsewhere, and goes through after.
    for (const QString &sql : c.use)
        m_db.exec(sql.arg(key.toString()));
    m_prompter->clear();
    m_prompter->answer(true);
    press(Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(m_prompter->lastText(), QStringLiteral("Data tidak dapat dihapus karena sudah digunakan dalam proses"));
    QCOMPARE(m_prompter->messages().last().kind, mkWarning);
    QCOMPARE(list->qryDaftar->recordCount(), before + 1);
    QVERIFY(!column(def, def.key, key).isEmpty());
    for (const QString &sql : c.unuse)
        m_db.exec(sql.arg(key.toString()));
    m_prompter->clear();
    m_prompter->answer(true);
    press(Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Yakin ingin menghapus data?")});
    QCOMPARE(list->qryDaftar->recordCount(), before);
    QVERIFY(column(def, def.key, key).isEmpty());
}

void TestMasterLists::showRoutines()
{
    RegisterMasterModules();
    const QStringList actions{"_Jabatan", "_Karyawan", "_Pelanggan", "_Supplier", "_Gudang",
                              "_Termin",  "_Kategori", "_Satuan",    "_Merk",     "_Tipe"};
    for (const QString &action : actions)
        QVERIFY2(ModuleFor(action), qPrintable(action));

    // Without the access right: the refusal, and no window.
    m_rights->grant(8, 30);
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
    RunGuarded(nullptr, ModuleFor(QStringLiteral("_Gudang")));
    QCOMPARE(FindForm(QStringLiteral("TfrmDataGudang")), open);
    open->close();
    QTRY_VERIFY(!IsFormOpen(QStringLiteral("TfrmDataGudang")));
}

QTEST_MAIN(TestMasterLists)
#include "tst_masterlists.moc"
