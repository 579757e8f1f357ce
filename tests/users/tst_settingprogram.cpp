/*
 * Qt Test cases that drive the program settings dialog with real clicks and keystrokes against a
 * scratch retail database. They check what reaches the `setting` table, the in-memory
 * SettingCompany and SettingPengaturan, the prefixes in `tempnomor` and the workstation's
 * warehouse in the ini file. initTestCase opens and empties the database once. init then clears
 * the setting rows, resets the prefixes, clears memory and removes the ini file, so each test
 * starts from nothing. File choosing and warehouse lookup go through services that a test swaps in
 * with SetSettingProgramServices and that init and cleanup reset to empty. Helpers make the window
 * active, bring up the tab that holds a field and type into it.
 */
#include "ArAmountEdit.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArIniFile.h"
#include "ArDBGrid.h"
#include "ArDataset.h"
#include "ArErrors.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArLookupEdit.h"
#include "DatabaseScripts.h"
#include "RecordingPrompter.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SettingProgramData.h"
#include "SettingProgramUnit.h"
#include "SqlRows.h"
#include "TypeUnit.h"
#include "WindowTyping.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// The program settings dialog: every field to the `setting` rows and back,
// the logo, the prefixes and the workstation's warehouse in setting.ini.
class TestSettingProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls initTestCase once, init and cleanup around every test, and runs each test with
    // a `_data` slot once per row that slot adds.
    void initTestCase();
    void init();
    void cleanup();
    void newDatabaseShowsNothingAndAsksForTheBranch();
    void requiredFieldsInOrder_data();
    void requiredFieldsInOrder();
    void everyFieldRoundTrips();
    void unselectedOptionKeepsItsText();
    void logoIsScaled_data();
    void logoIsScaled();
    void unreadableLogoKeepsTheOldOne();
    void failedSaveKeepsTheWindowAndTheSettings();
    void checkAndSaveWithoutTheWindow();
    void prefixIsSavedWhenTheRowIsLeft();
    void duplicateOrEmptyPrefixIsRefused_data();
    void duplicateOrEmptyPrefixIsRefused();
    void warehouseReachesTheIniFileAndARestart();
    void noWarehouseWritesEmpty();
    void accountingProgramPathInModeZero();
    void showRoutineChecksTheRight();

private:
    // The three required fields typed, so that OK saves.
    static void fillRequired(TfrmSettingProgram &form)
    {
        // QVERIFY only returns from this helper, so when one of these fails, the calling test
        // still goes on and reports its own later checks.
        QVERIFY(showActive(form));
        QVERIFY(type(form, form.edtKodeCabang, QStringLiteral("PST")));
        QVERIFY(type(form, form.edtNamaKantor, QStringLiteral("Toko")));
        QVERIFY(type(form, form.mmoAlamatKantor, QStringLiteral("Jl. A")));
    }
    // Shown and given the keyboard.
    static bool showActive(TfrmSettingProgram &form)
    {
        // Without an active window the keystrokes sent later would not reach the dialog;
        // qWaitForWindowActive returns false if activation never comes within its timeout.
        form.show();
        QApplication::setActiveWindow(&form);
        return QTest::qWaitForWindowActive(&form);
    }
    // The field's page brought up by its tab, then the text typed over the
    // field, its lines parted by Enter.
    static bool type(TfrmSettingProgram &form, QWidget *field, const QString &text);
    // A click on the button's mark (a radio button or a check box).
    static void tick(QAbstractButton *button)
    {
        // The click lands 8 pixels from the left edge at half height, for example at (8, 10) on a
        // 20-pixel-high button, rather than at the button's centre.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    // Returns false when the field lies on no page of pcSetting, and type() then fails as well.
    static bool toPage(TfrmSettingProgram &form, QWidget *field);
    // Counts direct children only, in child order; an index past the end gives nullptr.
    static QRadioButton *radio(QGroupBox *box, int index);
    // Returns -1 when no option is checked, which is how a stored value that matches no option
    // shows.
    static int selected(QGroupBox *box);
    QString writeImage(int width, int height);

    // One database shared by every test; init clears the rows the tests touch.
    ScratchDatabase m_db;
    // Owns the database object, whose settings folder init points at m_dir.
    std::unique_ptr<TArDB> m_arDB;
    // Holds the settings ini file and the logo images; it is removed with the test object.
    QTemporaryDir m_dir;
};

namespace {

const QChar Del(0x7f);

// The warehouses the fake picker and reader know.
const QMap<int, QString> kGudang{{1, QStringLiteral("Etalase")}, {2, QStringLiteral("Gudang Stok")}};

// Company settings the dialog accepts as they stand.
void setCompany(const QString &nama)
{
    // Fills exactly the branch code, name and address that the required check looks at, so a
    // dialog opened on these settings saves on OK without any typing.
    SettingCompany[cpNama] = nama;
    SettingCompany[cpAlamat] = QStringLiteral("Jl. A");
    SettingCompany[cpKodeCabang] = QStringLiteral("PST");
}

// Stands in for the warehouse picker and the id lookup, both answered from kGudang. It must be
// installed after init, which clears the services.
struct FakeGudang
{
    // The last keyword handed to the picker, so a test can see what the dialog searched with.
    QString keywordSeen;
    int choose = 0;   // 0: the picker is cancelled

    void install()
    {
        TSettingProgramServices s;
        // The lambda holds `this`, so this object must outlive every dialog that may call the
        // picker. cleanup clears the services after each test.
        s.CariGudang = [this](const QString &keyword) {
            keywordSeen = keyword;
            return choose ? TTokoTransaksi{choose, kGudang.value(choose)} : TTokoTransaksi{};
        };
        s.GetGudangById = [](const QVariant &id) {
            // A null or non-numeric id gives 0, which is not in kGudang, so the lookup returns an
            // empty TTokoTransaksi.
            const int key = id.toInt();
            return kGudang.contains(key) ? TTokoTransaksi{key, kGudang.value(key)} : TTokoTransaksi{};
        };
        SetSettingProgramServices(s);
    }
};

} // namespace

void TestSettingProgram::initTestCase()
{
    SCRATCH_OPEN(m_db);
    // OpenRetailDatabase reports failure as text and returns an empty string on success. QVERIFY2
    // shows that text as the failure reason.
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    // Runs once for the whole case; the state each test needs is reset in init.
    RunSqlScript(m_db.db(), TDatabaseScripts::BuiltIn().kosongkan);
    QVERIFY(m_dir.isValid());
}

void TestSettingProgram::init()
{
    m_db.exec(QStringLiteral("DELETE FROM setting"));
    // Every prefix becomes X followed by its idnomor, so idnomor 1 holds X1 and idnomor 2 holds
    // X2. The prefix tests rely on X1 as the starting value and on X2 being another kind's prefix.
    m_db.exec(QStringLiteral("UPDATE tempnomor SET prefix = CONCAT('X', idnomor)"));
    // Clears the in-memory copies, so a dialog can only show what the table holds.
    ClearSetting();
    AppMode = 0;
    IdTempatTransaksi.clear();
    m_arDB->SetSettingsFolder(m_dir.path());
    // With the file removed, a test can tell whether a save wrote the ini file at all.
    QFile::remove(m_arDB->SettingsFile());
    SetSettingProgramServices({});
}

void TestSettingProgram::cleanup()
{
    // Service lambdas may capture test locals, such as the FakeGudang or a QFile by reference, so
    // they are dropped before those locals could be reached again.
    SetSettingProgramServices({});
    CurrentUser = TUser();
}

bool TestSettingProgram::toPage(TfrmSettingProgram &form, QWidget *field)
{
    // Finds the page that contains the field. No click is sent when that page is already current.
    for (int i = 0; i < form.pcSetting->count(); ++i) {
        if (form.pcSetting->widget(i)->isAncestorOf(field))
            return form.pcSetting->currentIndex() == i || ClickTab(form.pcSetting, form.pcSetting->widget(i));
    }
    return false;
}

bool TestSettingProgram::type(TfrmSettingProgram &form, QWidget *field, const QString &text)
{
    // Splits "Jl. Mawar 1\nYogyakarta" into two lines. The first is typed over the field, then
    // Enter is pressed and "Yogyakarta" is typed.
    const QStringList lines = text.split(u'\n');
    if (!toPage(form, field) || !TypeInto(field, lines.first()))
        return false;
    for (const QString &line : lines.mid(1)) {
        // Focus must still be on the field after Enter, which proves Enter broke the line rather
        // than moving on or pressing a button.
        if (!PressEnter() || QApplication::focusWidget() != field || !TypeKeys(line))
            return false;
    }
    return true;
}

QRadioButton *TestSettingProgram::radio(QGroupBox *box, int index)
{
    return box->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly).value(index);
}

int TestSettingProgram::selected(QGroupBox *box)
{
    const auto items = box->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly);
    for (int i = 0; i < items.size(); ++i) {
        if (items[i]->isChecked())
            return i;
    }
    return -1;
}

QString TestSettingProgram::writeImage(int width, int height)
{
    // A solid image is enough because only the stored size is checked. The result of save is not
    // checked here.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // The size in the name keeps the data rows apart, for example logo-900x600.jpg.
    const QString file = m_dir.filePath(QStringLiteral("logo-%1x%2.jpg").arg(width).arg(height));
    image.save(file, "JPEG");
    return file;
}

void TestSettingProgram::newDatabaseShowsNothingAndAsksForTheBranch()
{
    RecordingPrompter prompter;
    TfrmSettingProgram form;
    // Checks the first tab, no option selected, every check box off, zero amounts, an empty branch
    // and no logo.
    QVERIFY(showActive(form));
    QCOMPARE(form.pcSetting->currentIndex(), 0);
    for (QGroupBox *box : {form.rgResetNomor, form.rgPenentuanHPP, form.rgUkuranNota})
        QCOMPARE(selected(box), -1);
    for (QCheckBox *box : {form.chkJualStokNol, form.chkJualRugi, form.chkLewatiQty})
        QVERIFY(!box->isChecked());
    for (TAmountEdit *edit : {form.edtKonversiPoin, form.edtPengali, form.edtStokLimit})
        QVERIFY(edit->value().isZero());
    QVERIFY(form.edtKodeCabang->text().isEmpty());
    QVERIFY(form.logo().isEmpty());

    QVERIFY(type(form, form.edtNamaKantor, QStringLiteral("Toko Maju")));
    QVERIFY(type(form, form.mmoAlamatKantor, QStringLiteral("Jl. Mawar 1")));
    // With only the branch missing, OK shows exactly its message, focuses the branch field, keeps
    // the window open and writes no row.
    QTest::mouseClick(form.btnOK, Qt::LeftButton);
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Kode cabang harus diisi")});
    QCOMPARE(prompter.focused(), form.edtKodeCabang);
    QVERIFY(form.isVisible());
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM setting")), QStringLiteral("0"));

    // A fourth character does not go in.
    QVERIFY(type(form, form.edtKodeCabang, QStringLiteral("ABCD")));
    // The branch code takes at most three characters, so typing ABCD leaves ABC.
    QCOMPARE(form.edtKodeCabang->text(), QStringLiteral("ABC"));
}

void TestSettingProgram::requiredFieldsInOrder_data()
{
    QTest::addColumn<QString>("kode");
    QTest::addColumn<QString>("nama");
    QTest::addColumn<QString>("alamat");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("control");

    // The checks run in the order branch, then name, then address, and only the first failure is
    // shown. Blank text such as "   " or " \n " counts as empty.
    QTest::newRow("all empty: branch first") << "" << "" << "" << "Kode cabang harus diisi" << "edtKodeCabang";
    QTest::newRow("blank name") << "PST" << "   " << "Jl. A" << "Nama perusahaan harus diisi" << "edtNamaKantor";
    QTest::newRow("blank address") << "PST" << "Toko" << " \n " << "Alamat Kantor harus diisi" << "mmoAlamatKantor";
}

void TestSettingProgram::requiredFieldsInOrder()
{
    QFETCH(QString, kode);
    QFETCH(QString, nama);
    QFETCH(QString, alamat);
    QFETCH(QString, message);
    QFETCH(QString, control);

    RecordingPrompter prompter;
    TfrmSettingProgram form;
    QVERIFY(showActive(form));
    QVERIFY(type(form, form.edtKodeCabang, kode));
    QVERIFY(type(form, form.edtNamaKantor, nama));
    QVERIFY(type(form, form.mmoAlamatKantor, alamat));
    QTest::mouseClick(form.btnOK, Qt::LeftButton);
    QCOMPARE(prompter.texts(), QStringList{message});
    QVERIFY(prompter.focused());
    QCOMPARE(prompter.focused()->objectName(), control);
    // A result of 0 means OK did not accept the dialog.
    QCOMPARE(form.result(), 0);
}

void TestSettingProgram::everyFieldRoundTrips()
{
    AppMode = 1;
    RecordingPrompter prompter;
    {
        TfrmSettingProgram form;
        TSettingProgramServices s;
        // Only the "Aplikasi Akuntansi" caption gets a path; any other caption gets empty text, as
        // a cancelled chooser would return.
        s.ChooseFile = [](QWidget *, const QString &caption, const QString &) {
            return caption == u"Aplikasi Akuntansi" ? QStringLiteral("/opt/akuntansi/akun") : QString();
        };
        SetSettingProgramServices(s);
        QVERIFY(showActive(form));
        QVERIFY(type(form, form.edtNamaKantor, QStringLiteral("Toko O'Brien")));
        QVERIFY(type(form, form.mmoAlamatKantor, QStringLiteral("Jl. Mawar 1\nYogyakarta")));
        // After a multi-line address, Tab must move focus out of the address rather than typing a
        // tab into it.
        QVERIFY(PressKey(Qt::Key_Tab));   // Tab leaves the address
        QVERIFY(QApplication::focusWidget() != form.mmoAlamatKantor);
        QVERIFY(type(form, form.edtTelpKantor, QStringLiteral("0274-555")));
        QVERIFY(type(form, form.edtFaxKantor, QStringLiteral("0274-556")));
        QVERIFY(type(form, form.edtemail, QStringLiteral("toko@contoh.id")));
        QVERIFY(type(form, form.edtKodeCabang, QStringLiteral("YK1")));
        QVERIFY(type(form, form.edtBackground, QStringLiteral("C:\\data\\bg.jpg")));
        QVERIFY(toPage(form, form.btnAppAkuntansi));
        QTest::mouseClick(form.btnAppAkuntansi, Qt::LeftButton);
        QCOMPARE(form.edtAppAkuntansi->text(), QStringLiteral("/opt/akuntansi/akun"));
        for (auto [box, index] : {std::pair{form.rgResetNomor, 1}, std::pair{form.rgPenentuanHPP, 1}}) {
            QVERIFY(toPage(form, box));
            tick(radio(box, index));
            QCOMPARE(selected(box), index);
        }
        QVERIFY(type(form, form.edtKonversiPoin, QStringLiteral("25000")));
        QVERIFY(type(form, form.edtPengali, QStringLiteral("1,5")));
        QVERIFY(type(form, form.edtImgKasir, QStringLiteral("D:\\gambar\\kasir.jpg")));
        QVERIFY(type(form, form.edtStokLimit, QStringLiteral("5")));
        // The casts give the initializer list a single element type. Option 2 of rgUkuranNota is
        // stored as "76".
        for (QAbstractButton *box : {static_cast<QAbstractButton *>(form.chkJualStokNol),
                                     static_cast<QAbstractButton *>(radio(form.rgUkuranNota, 2)),
                                     static_cast<QAbstractButton *>(form.chkLewatiQty)}) {
            QVERIFY(toPage(form, box));
            tick(box);
            QVERIFY(box->isChecked());
        }
        QVERIFY(!form.chkJualRugi->isChecked());
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
        // On failure, the report lists every message that was shown.
        QVERIFY2(prompter.messages().isEmpty(), qPrintable(prompter.texts().join(u'\n')));
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }

    // What the table holds, read back by another reader.
    ClearSetting();
    // Because memory was cleared first, the values read here can only come from the table.
    LoadSetting();
    QCOMPARE(SettingCompany[cpNama], QStringLiteral("Toko O'Brien"));
    QCOMPARE(SettingPengaturan[pgUkuranNota], QStringLiteral("76"));
    QCOMPARE(SettingPengaturan[pgResetNomor], QStringLiteral("bulan"));
    QCOMPARE(SettingPengaturan[pgHPP], QStringLiteral("HPPTerakhir"));
    QCOMPARE(SettingPengaturan[pgBackground], QStringLiteral("C:\\data\\bg.jpg"));
    QCOMPARE(SettingPengaturan[pgJualStokNol], QStringLiteral("1"));
    QCOMPARE(SettingPengaturan[pgJualRugi], QStringLiteral("0"));
    QCOMPARE(SettingDecimal(pgPengali), TDecimal::fromString(u"1.5"));

    // A fresh dialog shows every field as it was typed.
    ClearSetting();
    // The dialog opens on cleared memory, so every field it shows was loaded from the table.
    TfrmSettingProgram form;
    QVERIFY(showActive(form));
    QCOMPARE(form.edtNamaKantor->text(), QStringLiteral("Toko O'Brien"));
    QCOMPARE(form.mmoAlamatKantor->toPlainText(), QStringLiteral("Jl. Mawar 1\nYogyakarta"));
    QCOMPARE(form.edtTelpKantor->text(), QStringLiteral("0274-555"));
    QCOMPARE(form.edtFaxKantor->text(), QStringLiteral("0274-556"));
    QCOMPARE(form.edtemail->text(), QStringLiteral("toko@contoh.id"));
    QCOMPARE(form.edtKodeCabang->text(), QStringLiteral("YK1"));
    QCOMPARE(form.edtBackground->text(), QStringLiteral("C:\\data\\bg.jpg"));
    QCOMPARE(form.edtAppAkuntansi->text(), QStringLiteral("/opt/akuntansi/akun"));
    QVERIFY(!form.lblAppAkuntansi->isHidden());
    QCOMPARE(selected(form.rgResetNomor), 1);
    QCOMPARE(selected(form.rgPenentuanHPP), 1);
    QCOMPARE(form.edtKonversiPoin->value(), TDecimal(25000));
    QCOMPARE(form.edtPengali->value(), TDecimal::fromString(u"1.5"));
    QCOMPARE(form.edtImgKasir->text(), QStringLiteral("D:\\gambar\\kasir.jpg"));
    QCOMPARE(form.edtStokLimit->value(), TDecimal(5));
    QVERIFY(form.chkJualStokNol->isChecked());
    QCOMPARE(selected(form.rgUkuranNota), 2);
    QVERIFY(!form.chkJualRugi->isChecked());
    QVERIFY(form.chkLewatiQty->isChecked());
}

void TestSettingProgram::unselectedOptionKeepsItsText()
{
    setCompany(QStringLiteral("Toko"));
    SettingPengaturan[pgHPP] = QStringLiteral("Rata2");
    SettingPengaturan[pgUkuranNota] = QStringLiteral("80");
    SaveSetting();

    RecordingPrompter prompter;
    TfrmSettingProgram form;
    QVERIFY(showActive(form));
    QCOMPARE(selected(form.rgPenentuanHPP), -1);
    QCOMPARE(selected(form.rgUkuranNota), 3);
    QTest::mouseClick(form.btnOK, Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    ClearSetting();
    LoadSetting();
    // The text of an unselected option is kept as it was stored, and the reset option, never set,
    // stays empty instead of taking any option's text.
    QCOMPARE(SettingPengaturan[pgHPP], QStringLiteral("Rata2"));
    QCOMPARE(SettingPengaturan[pgResetNomor], QString());
}

void TestSettingProgram::logoIsScaled_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("stored");
    // The longer side becomes 450 with the aspect kept: 900x600 is scaled by 0.5 to 450x300, and
    // 300x600 by 0.75 to 225x450.
    QTest::newRow("wide") << QSize(900, 600) << QSize(450, 300);
    QTest::newRow("tall") << QSize(300, 600) << QSize(225, 450);
}

void TestSettingProgram::logoIsScaled()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, stored);

    const QString file = writeImage(picture.width(), picture.height());
    TSettingProgramServices s;
    // The path is returned only when the filter offers *.jpg, so a chooser without that filter
    // gets nothing.
    s.ChooseFile = [file](QWidget *, const QString &, const QString &filter) {
        return filter.contains(QStringLiteral("*.jpg")) ? file : QString();
    };
    SetSettingProgramServices(s);

    RecordingPrompter prompter;
    TfrmSettingProgram form;
    QVERIFY(showActive(form));
    fillRequired(form);
    // Clicking the logo label opens the chooser.
    QTest::mouseClick(form.lblLogo, Qt::LeftButton);
    QCOMPARE(QImage::fromData(form.logo()).size(), stored);
    QVERIFY(!form.imgLogo->pixmap().isNull());
    QTest::mouseClick(form.btnOK, Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Accepted));

    const QByteArray saved = m_db.value(QStringLiteral("SELECT nilai FROM setting WHERE nama = 'logo'")).toByteArray();
    // The table holds the scaled image as JPEG, not the original file.
    QCOMPARE(QImage::fromData(saved, "JPEG").size(), stored);

    // "Hapus logo" stores no logo.
    TfrmSettingProgram again;
    QVERIFY(showActive(again));
    QCOMPARE(QImage::fromData(again.logo()).size(), stored);
    QTest::mouseClick(again.btnHapusFoto, Qt::LeftButton);
    QVERIFY(again.imgLogo->pixmap().isNull());
    QTest::mouseClick(again.btnOK, Qt::LeftButton);
    // After removing the logo, the logo row still exists but holds a zero-length value.
    QCOMPARE(m_db.value(QStringLiteral("SELECT LENGTH(nilai) FROM setting WHERE nama = 'logo'")).toInt(), 0);
}

void TestSettingProgram::unreadableLogoKeepsTheOldOne()
{
    const QString good = writeImage(900, 600);
    QFile bad(m_dir.filePath(QStringLiteral("rusak.jpg")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    // Bytes that no image reader accepts.
    bad.write("bukan gambar");
    bad.close();

    RecordingPrompter prompter;
    TfrmSettingProgram form;
    QVERIFY(showActive(form));
    // The good logo is loaded directly, so the test has a value to compare against later.
    form.LoadLogo(good);
    const QByteArray before = form.logo();
    TSettingProgramServices s;
    // The lambda captures `bad` by reference, and the services are cleared in cleanup.
    s.ChooseFile = [&](QWidget *, const QString &, const QString &) { return bad.fileName(); };
    SetSettingProgramServices(s);
    QTest::mouseClick(form.imgLogo, Qt::LeftButton);
    QCOMPARE(prompter.messages().size(), 1);
    QCOMPARE(prompter.messages()[0].kind, mkError);
    // Exactly one error is shown, and it names the file; the logo bytes stay as they were.
    QVERIFY(prompter.lastText().contains(QStringLiteral("rusak.jpg")));
    QCOMPARE(form.logo(), before);

    // Cancelling the dialog changes nothing either.
    s.ChooseFile = [](QWidget *, const QString &, const QString &) { return QString(); };
    SetSettingProgramServices(s);
    // Calls the click handler directly with a chooser that returns an empty path.
    form.imgLogoClick();
    QCOMPARE(form.logo(), before);
}

void TestSettingProgram::failedSaveKeepsTheWindowAndTheSettings()
{
    setCompany(QStringLiteral("Toko Lama"));
    SaveSetting();
    // The logo row is refused after the company rows went in.
    m_db.exec(QStringLiteral("CREATE TRIGGER setting_tolak BEFORE INSERT ON setting FOR EACH ROW BEGIN "
                             "IF NEW.nama = 'logo' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'logo ditolak'; "
                             "END IF; END"));

    RecordingPrompter prompter;
    TfrmSettingProgram form;
    QVERIFY(showActive(form));
    QVERIFY(type(form, form.edtNamaKantor, QStringLiteral("Toko Baru")));
    QTest::mouseClick(form.btnOK, Qt::LeftButton);
    // Dropped before any check can fail and return early, so the trigger never outlives this test,
    // and the second OK below can go through.
    m_db.exec(QStringLiteral("DROP TRIGGER setting_tolak"));
    QCOMPARE(prompter.messages().size(), 1);
    QVERIFY2(prompter.lastText().contains(QStringLiteral("logo ditolak")), qPrintable(prompter.lastText()));
    QCOMPARE(form.result(), 0);
    // After the failure, OK is usable again and no override cursor is left behind.
    QVERIFY(form.btnOK->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
    // Nothing half-saved, in the table or in memory.
    QCOMPARE(SettingCompany[cpNama], QStringLiteral("Toko Lama"));
    ClearSetting();
    LoadSetting();
    QCOMPARE(SettingCompany[cpNama], QStringLiteral("Toko Lama"));
    QVERIFY(!QFile::exists(m_arDB->SettingsFile()));

    // The next try goes through.
    QTest::mouseClick(form.btnOK, Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    ClearSetting();
    LoadSetting();
    QCOMPARE(SettingCompany[cpNama], QStringLiteral("Toko Baru"));
}

void TestSettingProgram::checkAndSaveWithoutTheWindow()
{
    TSettingProgram setting;
    // An empty setting fails first on kodecabang, the same order the dialog uses.
    QCOMPARE(CheckSettingProgram(setting).field, QStringLiteral("kodecabang"));
    setting.company[cpKodeCabang] = QStringLiteral("PST");
    // The "%1" in the name is stored and read back literally.
    setting.company[cpNama] = QStringLiteral("Toko 100%1");
    QCOMPARE(CheckSettingProgram(setting).message, QStringLiteral("Alamat Kantor harus diisi"));
    setting.company[cpAlamat] = QStringLiteral("Jl. A");
    QVERIFY(CheckSettingProgram(setting).ok());

    // Stored and made the program's.
    setting.pengaturan[pgHPP] = QStringLiteral("FIFO");
    SaveSettingProgram(setting);
    QCOMPARE(SettingCompany[cpNama], QStringLiteral("Toko 100%1"));
    ClearSetting();
    LoadSetting();
    QCOMPARE(SettingCompany[cpNama], QStringLiteral("Toko 100%1"));
    QCOMPARE(SettingPengaturan[pgHPP], QStringLiteral("FIFO"));

    // A refused row leaves the program's settings as the database holds them.
    m_db.exec(QStringLiteral("CREATE TRIGGER setting_tolak BEFORE INSERT ON setting FOR EACH ROW BEGIN "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'ditolak'; END"));
    TSettingProgram changed;
    changed.company[cpNama] = QStringLiteral("Toko Baru");
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, SaveSettingProgram(changed));
    m_db.exec(QStringLiteral("DROP TRIGGER setting_tolak"));
    // On the failed save, memory keeps the last saved name.
    QCOMPARE(SettingCompany[cpNama], QStringLiteral("Toko 100%1"));

    // SaveTempatTransaksi writes the ini file and sets IdTempatTransaksi.
    SaveTempatTransaksi(m_arDB->SettingsFile(), QStringLiteral("2"));
    QCOMPARE(IdTempatTransaksi, QStringLiteral("2"));
    // Both "null" and empty text clear the warehouse. The key stays in the file with an empty
    // value: the default "x" would come back only if the key were missing.
    for (const QString &none : {QStringLiteral("null"), QString()}) {
        SaveTempatTransaksi(m_arDB->SettingsFile(), QStringLiteral("2"));
        SaveTempatTransaksi(m_arDB->SettingsFile(), none);
        QVERIFY(IdTempatTransaksi.isEmpty());
        const TArIniFile ini(m_arDB->SettingsFile());
        QVERIFY(ini.hasKey(QStringLiteral("tempattransaksi"), QStringLiteral("idtoko")));
        QCOMPARE(ini.readString(QStringLiteral("tempattransaksi"), QStringLiteral("idtoko"), QStringLiteral("x")), QString());
    }
}

void TestSettingProgram::prefixIsSavedWhenTheRowIsLeft()
{
    RecordingPrompter prompter;
    TfrmSettingProgram form;
    QVERIFY(showActive(form));
    QVERIFY(ClickTab(form.pcSetting, form.pcSetting->widget(1)));
    TArDBGrid *grid = form.dbgNota;
    // The prefix column is column 2, headed "Awalan Nota".
    QCOMPARE(grid->model()->columnCount(), 3);
    QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Awalan Nota"));
    // Every numbered kind has its row.
    QVERIFY(form.qryNota->recordCount() >= 13);

    // locate moves to idnomor 1, and recNo is used as that record's model row.
    QVERIFY(form.qryNota->locate(QStringLiteral("idnomor"), 1));
    const QModelIndex prefix = grid->model()->index(form.qryNota->recNo(), 2);
    // The first column of the row is not editable.
    QVERIFY(!(grid->model()->flags(grid->model()->index(prefix.row(), 0)) & Qt::ItemIsEditable));
    ClickCell(grid, prefix.row(), prefix.column());
    QCOMPARE(QApplication::focusWidget(), grid);
    // F2 opens the cell's line editor inside the viewport.
    QVERIFY(PressKey(Qt::Key_F2));
    auto *editor = grid->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    QCOMPARE(QApplication::focusWidget(), editor);
    QVERIFY(TypeInto(editor, QStringLiteral("JX")));
    // While the editor is open, nothing is posted yet; the table still holds X1.
    QCOMPARE(m_db.value(QStringLiteral("SELECT prefix FROM tempnomor WHERE idnomor = 1")).toString(),
             QStringLiteral("X1"));
    QVERIFY(PressKey(Qt::Key_Down));
    // Leaving the row with Down posts the edit. QTRY keeps polling until the table shows JX or the
    // timeout passes.
    QTRY_COMPARE(m_db.value(QStringLiteral("SELECT prefix FROM tempnomor WHERE idnomor = 1")).toString(),
                 QStringLiteral("JX"));
    QVERIFY(prompter.messages().isEmpty());

    // Batal leaves what the grid stored.
    QTest::mouseClick(form.btnBatal, Qt::LeftButton);
    QCOMPARE(m_db.value(QStringLiteral("SELECT prefix FROM tempnomor WHERE idnomor = 1")).toString(),
             QStringLiteral("JX"));
}

void TestSettingProgram::duplicateOrEmptyPrefixIsRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // X2 is idnomor 2's prefix after init, so it duplicates another kind; the blank row checks the
    // empty case.
    QTest::newRow("another kind's prefix") << "X2" << "Terjadi duplikasi data";
    QTest::newRow("empty") << "  " << "Awalan Nota harus diisi";
}

void TestSettingProgram::duplicateOrEmptyPrefixIsRefused()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);

    RecordingPrompter prompter;
    TfrmSettingProgram form;
    QVERIFY(showActive(form));
    QVERIFY(form.qryNota->locate(QStringLiteral("idnomor"), 1));
    const QModelIndex prefix = form.dbgNota->model()->index(form.qryNota->recNo(), 2);
    QVERIFY(ClickTab(form.pcSetting, form.pcSetting->widget(1)));
    ClickCell(form.dbgNota, prefix.row(), prefix.column());
    QVERIFY(PressKey(Qt::Key_F2));
    auto *editor = form.dbgNota->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    QVERIFY(TypeInto(editor, typed));
    QVERIFY(PressKey(Qt::Key_Down));
    // The committed cell is posted and refused; the row change of the same
    // key does not say it again.
    QCOMPARE(prompter.messages().size(), 1);
    QVERIFY2(prompter.lastText().startsWith(message), qPrintable(prompter.lastText()));
    QCOMPARE(form.qryNota->state(), TArDataset::dsEdit);
    QCOMPARE(m_db.value(QStringLiteral("SELECT prefix FROM tempnomor WHERE idnomor = 1")).toString(),
             QStringLiteral("X1"));
    // Batal cancels the pending edit, which brings the dataset back to browse.
    QTest::mouseClick(form.btnBatal, Qt::LeftButton);
    QCOMPARE(form.qryNota->state(), TArDataset::dsBrowse);
}

void TestSettingProgram::warehouseReachesTheIniFileAndARestart()
{
    FakeGudang gudang;
    gudang.install();
    QFile ini(m_arDB->SettingsFile());
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[database]\r\nserver=127.0.0.1\r\n");
    ini.close();

    RecordingPrompter prompter;
    {
        TfrmSettingProgram form;
        QVERIFY(showActive(form));
        QVERIFY(form.edtToko->key().isNull());
        QVERIFY(ClickTab(form.pcSetting, form.pcSetting->widget(3)));
        gudang.choose = 2;
        QTest::mouseClick(form.edtToko, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), form.edtToko);
        // Typing into the lookup sends the typed text to the picker as the keyword; QTRY waits
        // until the picker has seen it.
        QVERIFY(TypeKeys(QStringLiteral("Gud")));
        QTRY_COMPARE(gudang.keywordSeen, QStringLiteral("Gud"));
        QCOMPARE(form.edtToko->key(), QVariant(2));
        QCOMPARE(form.edtToko->text(), QStringLiteral("Gudang Stok"));

        // A cancelled picker keeps the choice.
        gudang.choose = 0;
        // The search button passes the current text as the keyword. The cancelled picker leaves
        // key 2 in place.
        QTest::mouseClick(form.btnCariToko, Qt::LeftButton);
        QCOMPARE(gudang.keywordSeen, QStringLiteral("Gudang Stok"));
        QCOMPARE(form.edtToko->key(), QVariant(2));

        fillRequired(form);
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }
    QCOMPARE(IdTempatTransaksi, QStringLiteral("2"));
    // The warehouse reaches both the global and the ini file, as a new [tempattransaksi] section
    // after the existing one.
    QCOMPARE(ReadTempatTransaksi(m_arDB->SettingsFile()), QStringLiteral("2"));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray content = ini.readAll();
    ini.close();
    QVERIFY2(content.startsWith("[database]\r\nserver=127.0.0.1\r\n"), content.constData());
    QVERIFY2(content.contains("[tempattransaksi]\r\nidtoko=2"), content.constData());

    // After a restart the dialog shows the stored warehouse.
    IdTempatTransaksi.clear();
    TfrmSettingProgram form;
    QVERIFY(showActive(form));
    QCOMPARE(form.edtToko->key(), QVariant(2));
    QCOMPARE(form.edtToko->text(), QStringLiteral("Gudang Stok"));
}

void TestSettingProgram::noWarehouseWritesEmpty()
{
    FakeGudang gudang;
    gudang.install();
    // Warehouse 1 is stored before the dialog opens, so it shows "Etalase".
    WriteTempatTransaksi(m_arDB->SettingsFile(), QStringLiteral("1"));

    RecordingPrompter prompter;
    TfrmSettingProgram form;
    QVERIFY(showActive(form));
    QCOMPARE(form.edtToko->text(), QStringLiteral("Etalase"));
    QVERIFY(toPage(form, form.edtToko));
    QTest::mouseClick(form.edtToko, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), form.edtToko);
    // Delete clears the lookup, so OK saves no warehouse.
    QVERIFY(PressKey(Qt::Key_Delete));
    fillRequired(form);
    QTest::mouseClick(form.btnOK, Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // An empty value rather than the default "x" shows that the key was written empty.
    QCOMPARE(TArIniFile(m_arDB->SettingsFile()).readString(QStringLiteral("tempattransaksi"), QStringLiteral("idtoko"), QStringLiteral("x")),
             QString());
    QVERIFY(ReadTempatTransaksi(m_arDB->SettingsFile()).isEmpty());
    QVERIFY(IdTempatTransaksi.isEmpty());

    TfrmSettingProgram again;
    // The dialog is never shown here, so the empty key and text come from construction alone.
    QVERIFY(again.edtToko->key().isNull());
    QVERIFY(again.edtToko->text().isEmpty());
}

void TestSettingProgram::accountingProgramPathInModeZero()
{
    setCompany(QStringLiteral("Toko"));
    SettingPengaturan[pgAppAkuntansi] = QStringLiteral("/opt/akun");
    SaveSetting();

    RecordingPrompter prompter;
    {
        TfrmSettingProgram form;
        QVERIFY(showActive(form));
        QVERIFY(ClickTab(form.pcSetting, form.pcSetting->widget(2)));
        // In mode 0, the path field and its label stay hidden on their page, yet the stored path
        // is loaded and saved back unchanged.
        QVERIFY(!form.edtAppAkuntansi->isVisible());
        QVERIFY(!form.lblAppAkuntansi->isVisible());
        QCOMPARE(form.edtAppAkuntansi->text(), QStringLiteral("/opt/akun"));
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
    }
    ClearSetting();
    LoadSetting();
    QCOMPARE(SettingPengaturan[pgAppAkuntansi], QStringLiteral("/opt/akun"));

    // An empty path becomes the default once the page has been shown.
    SettingPengaturan[pgAppAkuntansi].clear();
    SaveSetting();
    TfrmSettingProgram form;
    QVERIFY(showActive(form));
    // Before page 2 is shown, the path stays empty.
    QVERIFY(form.edtAppAkuntansi->text().isEmpty());
    QVERIFY(ClickTab(form.pcSetting, form.pcSetting->widget(2)));
    // Showing the page fills an empty path with DefaultAppAkuntansi.
    QCOMPARE(form.edtAppAkuntansi->text(), TfrmSettingProgram::DefaultAppAkuntansi);
    // Writes a screenshot of the page and checks that the write worked.
    QVERIFY(SaveShot(&form, QStringLiteral("setting-program-umum.png")));
}

void TestSettingProgram::showRoutineChecksTheRight()
{
    RecordingPrompter prompter;
    CurrentUser = TUser();
    CurrentUser.iduser = 5;
    // A user without the right gets the refusal text, and the routine throws SilentAbort without
    // opening any modal window.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, ShowSettingProgram());
    QCOMPARE(prompter.texts(), QStringList{kRefusalText});
    QVERIFY(!QApplication::activeModalWidget());

    // With haStatus in hakakses[2], the routine goes on to open the dialog.
    CurrentUser.hakakses[2] = haStatus;
    QString seenTitle;
    // Replaces the modal loop: the runner fills the required fields, presses OK and returns the
    // dialog's result. Any other dialog returns 0.
    SetModalRunner([&](QDialog *dialog) {
        auto *form = qobject_cast<TfrmSettingProgram *>(dialog);
        if (!form)
            return 0;
        seenTitle = form->windowTitle();
        fillRequired(*form);
        QTest::mouseClick(form->btnOK, Qt::LeftButton);
        return form->result();
    });
    QCOMPARE(ShowSettingProgram(), int(QDialog::Accepted));
    // The runner is reset before the comparisons, so it cannot outlast this test.
    SetModalRunner({});
    QCOMPARE(seenTitle, QStringLiteral("Setting Program"));
}

// QTEST_MAIN creates the QApplication and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSettingProgram)
#include "tst_settingprogram.moc"
