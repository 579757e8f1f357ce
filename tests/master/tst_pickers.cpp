/*
 * Drives the master-data pickers and windows of the retail program against a scratch database. The
 * modal runner is replaced so that each dialog a picker opens runs the next queued script instead
 * of blocking. A test queues a lambda with script(), calls a picker function such as CariGudang,
 * and compares the returned record with what the lambda saw and with m_shown, the count of dialogs
 * opened. initTestCase opens the database once and seeds three storage places that the
 * storage-place tests list and count, and init gives each test a fresh prompter and fresh rights.
 * The employee and customer tests post rows through their list windows and check the stored
 * columns directly in SQL.
 */
#include "ArDB.h"
#include "ArDBGrid.h"
#include "ArForms.h"
#include "GudangUnit.h"
#include "JabatanUnit.h"
#include "ArDBError.h"
#include "KaryawanData.h"
#include "KaryawanUnit.h"
#include "KategoriBarangUnit.h"
#include "MasterForms.h"
#include "PelangganUnit.h"
#include "RecordingPrompter.h"
#include "RetailSchema.h"
#include "SatuanUnit.h"
#include "ScratchDatabase.h"
#include "TerminUnit.h"
#include "TestForms.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// The master of the picker tests: three storage places.
const QStringList kGudang{"Gudang Utama", "Rak Depan", "Rak Belakang"};

} // namespace

// The database and its wrapper live for the whole run, while the prompter, the rights and the
// queued scripts are rebuilt for each test function.
class TestPickers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void keywordAndChoice_data();
    void keywordAndChoice();
    void newData_data();
    void newData();
    void extraSQL();
    void readersFindNothing_data();
    void readersFindNothing();
    void readersFill();
    void employeeNullIdentityCard();
    void employeePosition();
    void employeeRecordIsSaved();
    void customerMemberNumber_data();
    void customerMemberNumber();
    void customerCard();
    void customerColumnsAdded();

private:
    // Runs the modal windows of a picker through the script.
    void script(std::function<void(TfrmDataMaster *)> steps);
    // Looks up a storage place's key by its name, which is pasted into the SQL text; it is used
    // only with the seeded names and with names the tests build themselves.
    QVariant gudangId(const QString &name) const
    {
        return m_db.value(QStringLiteral("SELECT idgudang FROM gudang WHERE asalgudang = '%1'").arg(name));
    }

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    // Collects the messages raised during a test; tests read them through messages(), texts() and
    // lastText() to assert that none or a given text appeared.
    std::unique_ptr<RecordingPrompter> m_prompter;
    std::unique_ptr<TestRights> m_rights;
    // Queued dialog scripts, consumed first in, first out: the runner takes one for each dialog it
    // shows, so a test that opens two pickers queues two scripts in the order the dialogs open.
    QList<std::function<void(TfrmDataMaster *)>> m_scripts;
    // Counts the modal dialogs shown in the current test; init resets it to zero.
    int m_shown = 0;
};

void TestPickers::initTestCase()
{
    SCRATCH_OPEN(m_db);
    // An empty text means the database opened; otherwise the text is the reason, and the verify
    // below stops the whole run.
    const QString error = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Seeded once for the whole run, so a test that adds a storage place deletes it again to keep
    // these three-row lists exact.
    for (const QString &name : kGudang)
        m_db.exec(QStringLiteral("INSERT INTO gudang (asalgudang) VALUES ('%1')").arg(name));
    // From here on every modal dialog goes through this runner. It shows the dialog and waits
    // until the dialog is active so that key presses reach it. It then runs the next queued
    // script, if any, and returns the dialog's result code as the exec result.
    SetModalRunner([this](QDialog *dialog) {
        ++m_shown;
        dialog->show();
        QApplication::setActiveWindow(dialog);
        // If the window never becomes active or no script is queued, nothing is typed and the
        // dialog is rejected below.
        if (QTest::qWaitForWindowActive(dialog) && !m_scripts.isEmpty())
            m_scripts.takeFirst()(qobject_cast<TfrmDataMaster *>(dialog));
        if (dialog->isVisible())
            dialog->reject();   // a script that fails never leaves a window open
        return dialog->result();
    });
}

void TestPickers::init()
{
    m_prompter = std::make_unique<RecordingPrompter>();
    m_rights = std::make_unique<TestRights>();
    // Every test starts from the same grant, the value 31 on menus 1 through 48; newData then
    // overrides a single menu.
    for (int menu = 1; menu <= 48; ++menu)
        m_rights->grant(menu, 31);
    // Drops scripts left over from a failed test so they cannot run against the next test's
    // dialog.
    m_scripts.clear();
    m_shown = 0;
}

void TestPickers::cleanup()
{
    m_rights.reset();
    m_prompter.reset();
}

// Appends rather than replaces, so scripts run in the order their dialogs open.
void TestPickers::script(std::function<void(TfrmDataMaster *)> steps)
{
    m_scripts.append(std::move(steps));
}

void TestPickers::keywordAndChoice_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("keys");     // typed in the list: d = Down, e = Enter, c = Ctrl+Enter, x = Esc
    QTest::addColumn<QString>("chosen");   // empty: nothing
    // Keyword 'rak' lists the two Rak rows in table order; 'd' moves from Rak Depan to Rak
    // Belakang and 'e' takes it.
    QTest::newRow("keyword filters, Enter chooses") << "rak" << QStringList{"Rak Depan", "Rak Belakang"} << "de"
                                                    << "Rak Belakang";
    // Ctrl+Enter without a move takes the current row, here Gudang Utama, the first listed.
    QTest::newRow("empty keyword lists all") << "" << kGudang << "c" << "Gudang Utama";
    // Two Downs and then Esc: the moves choose nothing, so the key comes back null.
    QTest::newRow("Esc after moving") << "" << kGudang << "ddx" << "";
    // With an empty list, Ctrl+Enter chooses nothing.
    QTest::newRow("nothing matches, Ctrl+Enter") << "sabun" << QStringList{} << "c" << "";
}

void TestPickers::keywordAndChoice()
{
    QFETCH(QString, keyword);
    QFETCH(QStringList, listed);
    QFETCH(QString, keys);
    QFETCH(QString, chosen);
    // QCOMPARE and QVERIFY inside the lambda only return from the lambda, so what matters is
    // copied out here and checked after the picker returns.
    QStringList seen;
    bool keywordFocused = false;
    script([&](TfrmDataMaster *form) {
        // The picker opens with the caller's keyword already in its search box.
        QCOMPARE(form->edtKeyword->text(), keyword);
        keywordFocused = QApplication::focusWidget() == form->edtKeyword;
        // Reads the listing straight from the dataset, in its row order, to compare with the
        // expected names.
        for (int row = 0; row < form->qryDaftar->recordCount(); ++row)
            seen.append(form->qryDaftar->value(row, form->qryDaftar->fieldIndex(u"asalgudang")).toString());
        QVERIFY(form->_Pilih->isVisible());
        // 'd' and 'e' focus the grid first, because Down and Enter act on the list rows; 'c' and
        // Esc are pressed wherever the focus happens to be.
        for (const QChar k : keys) {
            if (k == u'd') {
                form->dbgDaftar->setFocus();
                press(Qt::Key_Down);
            } else if (k == u'e') {
                form->dbgDaftar->setFocus();
                press(Qt::Key_Return);
            } else if (k == u'c') {
                press(Qt::Key_Return, Qt::ControlModifier);
            } else {
                press(Qt::Key_Escape);
            }
        }
    });
    // Blocks inside the modal runner; by the time it returns, the script has run and the dialog is
    // closed.
    const TDataGudang data = CariGudang(keyword);
    // Exactly one dialog opens, even when nothing matches the keyword.
    QCOMPARE(m_shown, 1);
    QVERIFY(keywordFocused);
    QCOMPARE(seen, listed);
    // An empty 'chosen' means the returned record's key must be null.
    if (chosen.isEmpty()) {
        QVERIFY(data.idgudang.isNull());
    } else {
        QCOMPARE(data.asalgudang, chosen);
        // The key must be the one the table holds for that name, so a wrong row with a copied name
        // would fail.
        QCOMPARE(data.idgudang.toInt(), gudangId(chosen).toInt());
    }
}

void TestPickers::newData_data()
{
    QTest::addColumn<int>("rights");
    QTest::addColumn<bool>("buttons");
    QTest::addColumn<bool>("newRow");
    // The rights value for the menu granted in newData. With 3, the buttons show and a new row
    // starts. With 1, the buttons show but the list is only browsed. With 0, the buttons are
    // hidden as well.
    QTest::newRow("may add") << 3 << true << true;
    QTest::newRow("may only open") << 1 << true << false;
    QTest::newRow("no right at all") << 0 << false << false;
}

void TestPickers::newData()
{
    QFETCH(int, rights);
    QFETCH(bool, buttons);
    QFETCH(bool, newRow);
    // Overrides init's grant on menu 8 for this row only.
    m_rights->grant(8, rights);
    // A distinct name per row, such as 'Gudang 3', so the lookup by name below finds only this
    // row.
    const QString name = QStringLiteral("Gudang %1").arg(rights);
    script([&](TfrmDataMaster *form) {
        QCOMPARE(form->pnlButton->isVisible(), buttons);
        QVERIFY(form->edtKeyword->text().isEmpty());
        // Without a new row the picker just browses the three seeded places; the script returns
        // and the runner rejects the dialog.
        if (!newRow) {
            QCOMPARE(form->qryDaftar->state(), TArDataset::dsBrowse);
            QCOMPARE(form->qryDaftar->recordCount(), 3);
            return;
        }
        // The keyword 'NewData' is not put in the search box; it opens the picker in insert state
        // with the focus on the name field, so typing goes straight into the new row.
        QCOMPARE(form->qryDaftar->state(), TArDataset::dsInsert);
        QCOMPARE(QApplication::focusWidget(), form->Control(QStringLiteral("edtasalgudang")));
        QTest::keyClicks(QApplication::focusWidget(), name);
        press(Qt::Key_Return, Qt::ControlModifier);   // not while the row is new
        QVERIFY(form->isVisible());
        // Ctrl+S posts the new row; only then does Ctrl+Enter choose it and close the picker.
        press(Qt::Key_S, Qt::ControlModifier);
        press(Qt::Key_Return, Qt::ControlModifier);
    });
    const TDataGudang data = CariGudang(QStringLiteral("NewData"));
    if (newRow) {
        QCOMPARE(data.asalgudang, name);
        QCOMPARE(data.idgudang.toInt(), gudangId(name).toInt());
        // Removed again so later tests still see exactly the three seeded places.
        m_db.exec(QStringLiteral("DELETE FROM gudang WHERE asalgudang = '%1'").arg(name));
    } else {
        QVERIFY(data.idgudang.isNull());
    }
}

void TestPickers::extraSQL()
{
    // Only Ani has hitungpoin set, so the extra clause must narrow the customer list to her.
    m_db.exec(QStringLiteral("INSERT INTO pelanggan (noktp, nama, hitungpoin) VALUES ('A1', 'Ani', 1), ('B1', 'Bayu', 0)"));
    m_db.exec(QStringLiteral("INSERT INTO kategori (tipe, KodeKategori, kategori) VALUES "
                             "('Barang', 'MKN', 'Makanan'), ('Jasa', 'SRV', 'Servis')"));
    QStringList customers;
    QStringList categories;
    // Builds a script that records one named column of every listed row and then chooses with
    // Ctrl+Enter; the lists are captured by reference and read after the pickers return.
    const auto collect = [](QStringList &into, const char *field) {
        return [&into, field](TfrmDataMaster *form) {
            for (int row = 0; row < form->qryDaftar->recordCount(); ++row)
                into.append(form->qryDaftar->value(row, form->qryDaftar->fieldIndex(QString::fromLatin1(field))).toString());
            press(Qt::Key_Return, Qt::ControlModifier);
        };
    };
    // Queued in call order: the first dialog is the customer picker, the second the category
    // picker.
    script(collect(customers, "nama"));
    script(collect(categories, "kategori"));
    // The customer picker is handed a full WHERE clause and the category picker a clause beginning
    // with 'and'; each result must come from the narrowed list.
    const TDataPelanggan pelanggan = CariPelanggan(QString(), " WHERE hitungpoin=" + SqlInt(1));
    const TDataKategoriBarang kategori = CariKategoriBarang(QString(), " and tipe = " + SqlStr(QStringLiteral("Jasa")));
    // Bayu and Makanan never reach the lists.
    QCOMPARE(customers, QStringList{"Ani"});
    QCOMPARE(pelanggan.nama, QStringLiteral("Ani"));
    QCOMPARE(pelanggan.noktp, QStringLiteral("A1"));
    QCOMPARE(categories, QStringList{"Servis"});
    QCOMPARE(kategori.kodekategori, QStringLiteral("SRV"));
    QCOMPARE(kategori.tipe, QStringLiteral("Jasa"));
}

void TestPickers::readersFindNothing_data()
{
    QTest::addColumn<int>("reader");
    QTest::addColumn<QVariant>("id");
    // Each of the five readers gets an id that no row has, and a null id.
    for (int reader = 0; reader < 5; ++reader) {
        QTest::addRow("reader %d, unknown id", reader) << reader << QVariant(987654);
        QTest::addRow("reader %d, null", reader) << reader << QVariant();
    }
    QTest::newRow("term, empty text") << 3 << QVariant(QString());
    // The quotes and the OR in this key must not widen the lookup; the storage-place reader still
    // returns a null key.
    QTest::newRow("storage place, quote") << 2 << QVariant(QStringLiteral("x' OR '1'='1"));
}

void TestPickers::readersFindNothing()
{
    QFETCH(int, reader);
    QFETCH(QVariant, id);
    // Starts non-null so that a reader number with no case still fails the null check.
    QVariant key = QStringLiteral("unset");
    switch (reader) {
    // Each reader takes its key in its own type: an int, a QVariant or a string.
    case 0: key = GetKaryawanById(id.toInt()).idkaryawan; break;
    case 1: key = GetPelangganById(id).idpelanggan; break;
    case 2: key = GetGudangById(id).idgudang; break;
    case 3: key = GetTerminById(id.toString()).idtermin; break;
    case 4: key = GetSatuanById(id).idsatuan; break;
    }
    QVERIFY(key.isNull());
    // Not finding a row is no error: no message may be raised.
    QVERIFY(m_prompter->messages().isEmpty());
}

void TestPickers::readersFill()
{
    m_db.exec(QStringLiteral("INSERT INTO jabatan (nama) VALUES ('Kasir')"));
    // The employee holds only the position's key, so the reader must look it up to fill in the
    // name 'Kasir'.
    m_db.exec(QStringLiteral("INSERT INTO karyawan (nik, nama, noktp, idjabatan) "
                             "SELECT 'K-9', 'Sari', '3404', id FROM jabatan WHERE nama = 'Kasir'"));
    m_db.exec(QStringLiteral("INSERT INTO termin (termin, hari) VALUES ('Tempo 14', 14)"));
    const int idKaryawan = m_db.value(QStringLiteral("SELECT idkaryawan FROM karyawan WHERE nik = 'K-9'")).toInt();
    const TDataKaryawan karyawan = GetKaryawanById(idKaryawan);
    QCOMPARE(karyawan.idkaryawan.toInt(), idKaryawan);
    QCOMPARE(karyawan.nama, QStringLiteral("Sari"));
    QCOMPARE(karyawan.jabatan, QStringLiteral("Kasir"));
    QVERIFY(!karyawan.idjabatan.isNull());

    const QVariant idTermin = m_db.value(QStringLiteral("SELECT idtermin FROM termin WHERE termin = 'Tempo 14'"));
    // The term reader takes its key as text.
    const TDataTermin termin = GetTerminById(idTermin.toString());
    QCOMPARE(termin.idtermin.toInt(), idTermin.toInt());
    QCOMPARE(termin.hari.toInt(), 14);
    QCOMPARE(termin.termin, QStringLiteral("Tempo 14"));

    const TDataGudang gudang = GetGudangById(gudangId(QStringLiteral("Rak Depan")));
    QCOMPARE(gudang.asalgudang, QStringLiteral("Rak Depan"));
}

void TestPickers::employeeNullIdentityCard()
{
    // Two employees without an identity-card number: the column is unique,
    // so an empty number is stored as none.
    TfrmDataKaryawan list;
    list.show();
    QApplication::setActiveWindow(&list);
    QVERIFY(QTest::qWaitForWindowActive(&list));
    // Each round inserts a row; the number of two spaces must be stored as NULL, or the second
    // post would clash with the first on the unique column.
    for (const QString &nik : {QStringLiteral("E-1"), QStringLiteral("E-2")}) {
        press(Qt::Key_Insert);
        QTest::keyClicks(list.Control(QStringLiteral("edtKode")), nik);
        QTest::keyClicks(list.Control(QStringLiteral("edtNama")), QStringLiteral("Tanpa KTP"));
        QTest::keyClicks(list.Control(QStringLiteral("edtNoKTP")), QStringLiteral("  "));
        QTest::mouseClick(list.btnPost, Qt::LeftButton);
        // A refused post leaves a message, and its text becomes the failure note.
        QVERIFY2(m_prompter->messages().isEmpty(), qPrintable(m_prompter->lastText()));
    }
    // Both rows are stored with a NULL number.
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM karyawan WHERE nama = 'Tanpa KTP' AND noktp IS NULL")).toInt(), 2);
}

void TestPickers::employeePosition()
{
    // The only position whose name contains 'gudang', so the picker's search narrows its list to
    // this one row.
    m_db.exec(QStringLiteral("INSERT INTO jabatan (nama) VALUES ('Gudang')"));
    TfrmDataKaryawan list;
    list.show();
    QApplication::setActiveWindow(&list);
    QVERIFY(QTest::qWaitForWindowActive(&list));
    QVERIFY(!list.btnCariJabatan->isEnabled());   // only while editing
    press(Qt::Key_Insert);
    QVERIFY(list.btnCariJabatan->isEnabled());
    QTest::keyClicks(list.Control(QStringLiteral("edtKode")), QStringLiteral("E-3"));
    QTest::keyClicks(list.Control(QStringLiteral("edtNama")), QStringLiteral("Dewi"));
    // Runs when btnCariJabatan opens the position picker, which must be a TfrmDataJabatan with the
    // focus in its search box.
    script([](TfrmDataMaster *form) {
        QVERIFY(qobject_cast<TfrmDataJabatan *>(form));
        QCOMPARE(QApplication::focusWidget(), form->edtKeyword);
        // Ctrl+A selects whatever the search box opened with, so the typed word replaces it.
        QTest::keyClick(form->edtKeyword, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(form->edtKeyword, QStringLiteral("gudang"));
        // The list follows the search once its timer runs out.
        QTest::qWaitFor([form] { return !form->tmrCari->isActive(); }, 3000);
        press(Qt::Key_Return, Qt::ControlModifier);
    });
    QTest::mouseClick(list.btnCariJabatan, Qt::LeftButton);
    QCOMPARE(list.edtJabatan->text(), QStringLiteral("Gudang"));
    // The picker had taken the focus; the list window must be active again for Ctrl+S to reach it.
    QApplication::setActiveWindow(&list);
    QVERIFY(QTest::qWaitForWindowActive(&list));
    press(Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(m_prompter->messages().isEmpty(), qPrintable(m_prompter->lastText()));
    QCOMPARE(m_db.value(QStringLiteral("SELECT j.nama FROM karyawan k JOIN jabatan j ON j.id = k.idjabatan "
                                       "WHERE k.nik = 'E-3'"))
                 .toString(),
             QStringLiteral("Gudang"));
    // The list's own dataset must show the joined position name after the post, not only the
    // table.
    QCOMPARE(list.qryDaftar->asString(u"jabatan"), QStringLiteral("Gudang"));
}

void TestPickers::employeeRecordIsSaved()
{
    // Insert: the new key comes back; a blank identity-card number is none.
    TKaryawanRecord karyawan{{}, QStringLiteral("R-1"), QStringLiteral(" "), QStringLiteral("Rina O'Neil"),
                             QStringLiteral("Perempuan"), QStringLiteral("Jl. 50%1"), {}, {}, {}, QDate(1990, 2, 3)};
    // An empty key saves a new row and writes the new key back into the record.
    SaveKaryawan(karyawan, {});
    QVERIFY(!karyawan.idkaryawan.isNull());
    // The single-space number becomes null in the record too, not only in the table.
    QVERIFY(karyawan.noktp.isNull());
    // CONCAT_WS with '|' and IFNULL turn each row into one comparable string; the apostrophe and
    // the '%1' in the name and address check that both are stored literally.
    const QString row = QStringLiteral("SELECT CONCAT_WS('|', nik, IFNULL(noktp, 'NULL'), nama, alamat, tgllahir) "
                                       "FROM karyawan WHERE idkaryawan = ")
        + karyawan.idkaryawan.toString();
    QCOMPARE(m_db.value(row).toString(), QStringLiteral("R-1|NULL|Rina O'Neil|Jl. 50%1|1990-02-03"));

    // Change by the old key.
    karyawan.nama = QStringLiteral("Rina");
    karyawan.noktp = QStringLiteral("3404-77");
    // Passing the old key updates that row in place, so the same query still finds it.
    SaveKaryawan(karyawan, karyawan.idkaryawan);
    QCOMPARE(m_db.value(row).toString(), QStringLiteral("R-1|3404-77|Rina|Jl. 50%1|1990-02-03"));

    // A row deleted on another workstation is not reported as saved.
    DeleteKaryawan(karyawan.idkaryawan);
    // With the row gone, the query yields an invalid QVariant.
    QCOMPARE(m_db.value(row), QVariant());
    // Saving with a key that no longer matches any row must raise an EDatabaseError whose message
    // contains 'tidak ditemukan lagi', rather than succeed quietly.
    try {
        SaveKaryawan(karyawan, karyawan.idkaryawan);
        QFAIL("saved a row that is gone");
    } catch (const EDatabaseError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("tidak ditemukan lagi")), qPrintable(e.message()));
    }
}

void TestPickers::customerMemberNumber_data()
{
    QTest::addColumn<QVariant>("id");
    QTest::addColumn<QString>("text");
    // Short ids are padded with zeros to five digits, so 7 becomes 00007; longer ids are shown
    // whole.
    QTest::newRow("short id") << QVariant(7) << "No : 00007";
    QTest::newRow("five digits") << QVariant(12345) << "No : 12345";
    QTest::newRow("six digits are not cut") << QVariant(123456) << "No : 123456";
}

void TestPickers::customerMemberNumber()
{
    QFETCH(QVariant, id);
    // QTEST fetches the row's 'text' column and compares it with the result.
    QTEST(TfrmDataPelanggan::NomorMember(id), "text");
}

void TestPickers::customerCard()
{
    // One PrintNota call as the test records it.
    struct Printed
    {
        int kind;
        QString number;
        int mode;
    };
    QList<Printed> printed;
    // Starts from the current services and replaces only PrintNota, so each print request lands in
    // 'printed'.
    TFormServices services = FormServices();
    services.PrintNota = [&](int kind, const QVariant &number, int mode, const QString &) {
        printed.append({kind, number.toString(), mode});
    };
    SetFormServices(services);
    // M1 is a member and M2 is not; the member-number label must follow the current row.
    m_db.exec(QStringLiteral("INSERT INTO pelanggan (noktp, nama, member) VALUES ('M1', 'Member', 1), ('M2', 'Biasa', 0)"));
    TfrmDataPelanggan list;
    list.show();
    QApplication::setActiveWindow(&list);
    QVERIFY(QTest::qWaitForWindowActive(&list));
    QVERIFY(list.qryDaftar->locate(QStringLiteral("noktp"), QStringLiteral("M2")));
    // A non-member row shows no number.
    QVERIFY(list.lblnomormember->text().isEmpty());
    QVERIFY(list.qryDaftar->locate(QStringLiteral("noktp"), QStringLiteral("M1")));
    const QString id = list.qryDaftar->asString(u"idpelanggan");
    QCOMPARE(list.lblnomormember->text(), TfrmDataPelanggan::NomorMember(id));

    // The card of a row being edited comes after its post; a failed post prints nothing.
    press(Qt::Key_F2);
    QLineEdit *nama = qobject_cast<QLineEdit *>(list.Control(QStringLiteral("edtnama")));
    nama->selectAll();
    QTest::keyClick(nama, Qt::Key_Backspace);
    // With the name emptied, the print first tries the post; the post is refused with its message,
    // and nothing is printed.
    QTest::mouseClick(list.btnCetakIDCard, Qt::LeftButton);
    QCOMPARE(m_prompter->texts(), QStringList{"Nama Pelanggan harus diisi"});
    QVERIFY(printed.isEmpty());
    QTest::keyClicks(nama, QStringLiteral("Member Baru"));
    // With a valid name the post succeeds and the print goes ahead; btn1 is clicked next.
    QTest::mouseClick(list.btnCetakIDCard, Qt::LeftButton);
    QTest::mouseClick(list.btn1, Qt::LeftButton);
    QCOMPARE(m_db.value(QStringLiteral("SELECT nama FROM pelanggan WHERE noktp = 'M1'")).toString(),
             QStringLiteral("Member Baru"));
    // Two print requests in all: the first is kind 14 for this customer's id with mode 0, and the
    // second has mode 2.
    QCOMPARE(printed.size(), 2);
    QCOMPARE(printed[0].kind, 14);
    QCOMPARE(printed[0].number, id);
    QCOMPARE(printed[0].mode, 0);
    QCOMPARE(printed[1].mode, 2);
}

void TestPickers::customerColumnsAdded()
{
    // Drops the two columns so that constructing the window has to add them back.
    m_db.exec(QStringLiteral("ALTER TABLE pelanggan DROP COLUMN member, DROP COLUMN diskon_persen"));
    TfrmDataPelanggan list;
    // Checked right after construction and before show: both columns exist again.
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                                       "DATABASE() AND TABLE_NAME = 'pelanggan' AND COLUMN_NAME IN "
                                       "('member', 'diskon_persen')"))
                 .toInt(),
             2);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // The list's query, opened once the window is shown, includes the restored column.
    QVERIFY(list.qryDaftar->fieldIndex(u"diskon_persen") >= 0);
}

QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
