/*
 * Drives the user window TfrmDataUser and the functions CheckUser, SaveUser, DeleteUser and
 * CariUser against a scratch retail database, using real key presses and mouse clicks. init
 * refills the database before every test with supervisor user 5 (level 3) and level-2 user 6, then
 * logs user 5 in. cleanup drops that session and any employee picker a test installed. A
 * RecordingPrompter captures the message boxes, so each test checks the exact texts shown and the
 * dataset state after each step. Stored passwords are read back through pwd and compared as MD5
 * hashes.
 */
#include "ArAction.h"
#include "ArDB.h"
#include "ArDataset.h"
#include "ArErrors.h"
#include "ArFunctions.h"
#include "ArLookupEdit.h"
#include "DatabaseScripts.h"
#include "RecordingPrompter.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "TypeUnit.h"
#include "UserModules.h"
#include "UserTestSupport.h"
#include "UserData.h"
#include "UserUnit.h"
#include "WindowTyping.h"
#include "ArDBError.h"

#include "ArModules.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// The user window: entering users and passwords, and its guards.
class TestUser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Opens the scratch database once for the whole run. It fails the run with the returned error
    // text if the retail database cannot be opened.
    void initTestCase();
    // Rebuilds the fixture before each test so no test sees another's rows, rights or login.
    void init();
    // Undoes the per-test state that outlives the database reset: the logged-in session and the
    // employee-picker override.
    void cleanup();
    void checkUser_data();
    void checkUser();
    void saveUser();
    void newUserWithPassword();
    // Each row leaves out one required field. Only the first missing one, in the order username,
    // display name, level, must be reported.
    void requiredFieldsInOrder_data();
    void requiredFieldsInOrder();
    void passwordChangesOnlyWhenAsked();
    void userDeletedElsewhereIsNotSaved();
    // User 5 is refused on its own record, while user 1 may edit its own name but not its own
    // level or active flag.
    void ownRecord();
    void lastAdministratorStays_data();
    void lastAdministratorStays();
    // Some delete refusals come before the confirmation question and some come after it.
    void deleteGuards();
    void employeeIsLinked();
    void ownEmployeeFromTheLookupButton();
    void pickerAndShowRoutine();

private:
    // Returns nullptr when the window never becomes active or the user id is not in its list.
    // Callers check this with QVERIFY.
    std::unique_ptr<TfrmDataUser> openOn(int iduser);
    // Reads the stored password hash of one user as text, so tests can compare it before and after
    // a save.
    QString pwd(int iduser) const
    {
        // The id is an int, so the %1 substitution only inserts digits into the SQL.
        return SqlValue(m_db.db(), QStringLiteral("SELECT pwd FROM `user` WHERE iduser = %1").arg(iduser));
    }

    // Scratch database shared by every test. init empties and refills it.
    ScratchDatabase m_db;
    // Set by OpenRetailDatabase in initTestCase and kept for the whole run.
    std::unique_ptr<TArDB> m_arDB;
    // Recreated in init and reset in cleanup. UserSession::login calls in the tests change the
    // logged-in user within one test.
    std::unique_ptr<UserSession> m_session;
};

void TestUser::initTestCase()
{
    // SCRATCH_OPEN must run first: OpenRetailDatabase opens the retail schema on the scratch
    // connection it prepares.
    SCRATCH_OPEN(m_db);
    // An empty return means success. Any other text is the error, and QVERIFY2 prints it.
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
}

void TestUser::init()
{
    // Runs the built-in kosongkan script first, so the inserts below start from the script's rows
    // and ids 5 and 6 are free.
    RunSqlScript(m_db.db(), TDatabaseScripts::BuiltIn().kosongkan);
    m_db.exec(QStringLiteral("INSERT INTO user_level (idlevel, namalevel) VALUES (3, 'Supervisor')"));
    // Passwords go in through MySQL MD5(), matching the hashes that GetMD5 and pwd compare against
    // later.
    m_db.exec(QStringLiteral("INSERT INTO `user` (iduser, uname, nama, pwd, idlevel, aktif) VALUES "
                             "(5, 'spv', 'Supervisor', MD5('lama'), 3, 1), (6, 'wati', 'Wati', MD5('w'), 2, 1)"));
    // Gives levels 1 to 3 their default rights. The next statement then raises only level 3 on
    // menus 1 and 2.
    for (int level : {1, 2, 3})
        SetDefaultHakAkses(level);
    // Grants level 3 status, add, change and delete on menus 1 and 2. The refusal tests depend on
    // level 2 not getting these.
    m_db.exec(QStringLiteral("UPDATE user_hakakses SET status = 1, tambah = 1, ubah = 1, hapus = 1 "
                             "WHERE idlevel = 3 AND idmenu IN (1, 2)"));
    // The session is created after the rights are written, and each test starts logged in as user
    // 5 at level 3.
    m_session = std::make_unique<UserSession>();
    UserSession::login(5, 3, QStringLiteral("Supervisor"));
}

void TestUser::cleanup()
{
    m_session.reset();
    // Clears the picker a test may have installed, so a later test does not reach a lambda that
    // captured locals which no longer exist.
    SetUserCariKaryawan({});
}

std::unique_ptr<TfrmDataUser> TestUser::openOn(int iduser)
{
    auto form = std::make_unique<TfrmDataUser>();
    // A fixed size gives every widget a laid-out geometry before the clicks below, which aim at
    // computed points.
    form->resize(1000, 600);
    form->show();
    // Keyboard focus only lands in the active window. The tests compare
    // QApplication::focusWidget() and send keys, so they wait for activation first.
    QApplication::setActiveWindow(form.get());
    // locate moves the list to the user with this id. A false result means the row is missing and
    // the test cannot go on.
    if (!QTest::qWaitForWindowActive(form.get()) || !form->qryDaftar->locate(QStringLiteral("iduser"), iduser))
        return nullptr;
    return form;
}

namespace {

// The window's keys.
bool Insert() { return PressKey(Qt::Key_Insert); }
// F2 starts an edit of the current row. Insert starts a new one.
bool Edit() { return PressKey(Qt::Key_F2); }
// Ctrl+S saves. The tests then read the dataset state to tell a refused save (still in insert or
// edit) from a stored one (browse).
bool Save() { return PressKey(Qt::Key_S, Qt::ControlModifier); }
// Shift+Delete deletes the current row. A plain Delete inside edtKaryawan only clears the employee
// link (see employeeIsLinked).
bool Delete() { return PressKey(Qt::Key_Delete, Qt::ShiftModifier); }

// A click on the box's square.
void Tick(QCheckBox *box)
{
    // The click lands at x = 8, vertically centred, for example at (8, 10) on a 20-pixel-high box.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// A click at the end of the field's text and the text typed on.
bool TypeOn(QLineEdit *field, const QString &text)
{
    QTest::mouseClick(field, Qt::LeftButton);
    // Fails unless the click gave the field focus. End moves the cursor past the existing text, so
    // "Wati" plus " Lestari" becomes "Wati Lestari".
    return QApplication::focusWidget() == field && PressKey(Qt::Key_End) && TypeKeys(text);
}

} // namespace

// The field column names what the refusal blames. It is empty for the administrator rules and for
// a record that passes.
void TestUser::checkUser_data()
{
    QTest::addColumn<QString>("uname");
    QTest::addColumn<QString>("nama");
    QTest::addColumn<QVariant>("idlevel");
    QTest::addColumn<int>("aktif");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");
    // A username of a single space must count as missing, so the check trims before testing.
    QTest::newRow("no username") << " " << "" << QVariant() << 1 << "Username harus diisi" << "uname";
    QTest::newRow("no display name") << "bos" << "  " << QVariant(1) << 1 << "Nama Pengguna harus diisi" << "nama";
    QTest::newRow("no level") << "bos" << "Bos" << QVariant() << 1 << "Nama Level harus diisi" << "idlevel";
    // aktif 0 on an unchanged level-1 record: the last administrator may not be deactivated.
    QTest::newRow("deactivate the last administrator")
        << "bos" << "Bos" << QVariant(1) << 0 << "User Administrator terakhir tidak bisa dinonaktifkan" << "";
    // Level 2 instead of 1, with aktif still 1: the last administrator may not be moved to another
    // level.
    QTest::newRow("move the last administrator")
        << "bos" << "Bos" << QVariant(2) << 1 << "User Administrator terakhir tidak bisa dipindah ke level lain" << "";
    QTest::newRow("saved") << "bos" << "Bos" << QVariant(1) << 1 << "" << "";
}

void TestUser::checkUser()
{
    QFETCH(QVariant, idlevel);
    QFETCH(int, aktif);
    // User 7 is the only active administrator.
    m_db.exec(QStringLiteral("UPDATE `user` SET idlevel = 2 WHERE iduser = 1"));
    // The old record is a level-1, active user named "bos". Each data row changes one thing in a
    // copy of it.
    const TUserRecord old{7, QStringLiteral("bos"), QStringLiteral("Bos"), {}, {}, 1, 1, {}};
    TUserRecord user = old;
    QFETCH(QString, uname);
    QFETCH(QString, nama);
    user.uname = uname;
    user.nama = nama;
    user.idlevel = idlevel;
    user.aktif = aktif;
    // Passing the old record lets CheckUser see what changed, so it can tell a deactivation or
    // level move from an untouched administrator.
    const TCheckResult check = CheckUser(user, &old);
    QTEST(check.message, "message");
    QTEST(check.field, "field");
    // A new user is never the last administrator.
    if (check.field.isEmpty())
        QVERIFY(CheckUser(user, nullptr).ok());
}

void TestUser::saveUser()
{
    // The apostrophe and the literal %1 in the name must reach the row unchanged. The 0 passed
    // before the hash must be stored as NULL, as the next checks show.
    TUserRecord user{{}, QStringLiteral("Budi"), QStringLiteral("Budi O'Neil %1"), 0, GetMD5(QStringLiteral("x")), 2, 1, {}};
    // An empty id means insert. SaveUser writes the new id back into user.iduser.
    SaveUser(user, {});
    // Users up to 6 exist after init, so a fresh id must be above 6.
    QVERIFY(user.iduser.toInt() > 6);
    QVERIFY(user.idkaryawan.isNull());
    const QString row = QStringLiteral("SELECT CONCAT_WS('|', uname, nama, IFNULL(idkaryawan, 'NULL'), idlevel, aktif) "
                                       "FROM `user` WHERE iduser = ")
        + user.iduser.toString();
    // CONCAT_WS and IFNULL turn a NULL employee into the text NULL, so the whole row compares as
    // one string.
    QCOMPARE(m_db.value(row).toString(), QStringLiteral("Budi|Budi O'Neil %1|NULL|2|1"));

    user.nama = QStringLiteral("Budi");
    // Passing the record's own id updates it in place. The row keeps its id, and only the name
    // changes.
    SaveUser(user, user.iduser);
    QCOMPARE(m_db.value(row).toString(), QStringLiteral("Budi|Budi|NULL|2|1"));

    // A second user of the same name is refused; nothing is written.
    TUserRecord twin = user;
    twin.iduser = QVariant();
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, SaveUser(twin, {}));
    // The query uses lower-case 'budi' but finds the stored 'Budi', so this count covers every
    // case variant of the name.
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM `user` WHERE uname = 'budi'")), QStringLiteral("1"));

    DeleteUser(user.iduser);
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM `user` WHERE uname = 'budi'")), QStringLiteral("0"));
    // Saving under the id of a row that was just deleted throws EDatabaseError instead of
    // inserting the row again.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, SaveUser(user, user.iduser));

    // Two administrators; each of two workstations deactivates one. The
    // check passed on both before either saved: the second save is refused.
    m_db.exec(QStringLiteral("INSERT INTO `user` (iduser, uname, nama, pwd, idlevel, aktif) VALUES "
                             "(7, 'bos', 'Bos', MD5(''), 1, 1)"));
    TUserRecord bos{7, QStringLiteral("bos"), QStringLiteral("Bos"), 0, GetMD5(QString()), 1, 1, {}};
    TUserRecord changed = bos;
    changed.aktif = 0;
    // The check runs while user 1 is still an active administrator, so deactivating 7 passes here.
    QVERIFY(CheckUser(changed, &bos).message.isEmpty());
    // Deactivating every other level-1 user stands in for the second workstation's save, which
    // lands between the check and this save.
    m_db.exec(QStringLiteral("UPDATE `user` SET aktif = 0 WHERE idlevel = 1 AND iduser <> 7"));
    // SaveUser repeats the administrator rule at write time and throws EArError. The unchanged
    // aktif of 1 below shows nothing was written.
    QVERIFY_THROWS_EXCEPTION(EArError, SaveUser(changed, bos.iduser));
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT aktif FROM `user` WHERE iduser = 7")), QStringLiteral("1"));
}

void TestUser::newUserWithPassword()
{
    RecordingPrompter prompter;
    auto form = openOn(1);
    QVERIFY(form);
    // In browse mode the password field is hidden. Insert shows it and enables it, and the
    // change-password box stays hidden for a new user.
    QVERIFY(!form->edtPassword->isVisibleTo(form.get()));
    QVERIFY(Insert());
    QCOMPARE(QApplication::focusWidget(), form->edtUsername);
    QVERIFY(form->edtPassword->isVisibleTo(form.get()));
    QVERIFY(form->edtPassword->isEnabled());
    QVERIFY(!form->chkGantiPassword->isVisibleTo(form.get()));
    QVERIFY(form->chkAktif->isChecked());
    QVERIFY(TypeKeys(QStringLiteral("Budi")));
    // Enter moves focus forward: from username to the active box, then on to the display name.
    QVERIFY(PressEnter());
    QCOMPARE(QApplication::focusWidget(), form->chkAktif);
    QVERIFY(PressEnter());
    QCOMPARE(QApplication::focusWidget(), form->edtNama);
    QVERIFY(TypeKeys(QStringLiteral("Budi Santoso")));
    // "Kasir" is stored as idlevel 2, as the row check below shows.
    QVERIFY(ChooseInCombo(form->cbxLevelAkses, QStringLiteral("Kasir")));
    QVERIFY(TypeInto(form->edtPassword, QStringLiteral("sandi ")));
    // Sends é as a key event, so the stored hash must match MySQL's MD5 of "sandi é". The trailing
    // space typed before it must be kept too.
    QTest::sendKeyEvent(QTest::Click, form->edtPassword, Qt::Key_Eacute, QStringLiteral("é"), Qt::NoModifier);
    QVERIFY(Save());
    QVERIFY2(prompter.messages().isEmpty(), qPrintable(prompter.texts().join(u'\n')));
    QCOMPARE(form->qryDaftar->state(), TArDataset::dsBrowse);

    const QStringList row = SqlRows(m_db.db(), QStringLiteral("SELECT uname, nama, idlevel, aktif, idkaryawan, "
                                                              "pwd = MD5('sandi é') FROM `user` WHERE uname = 'budi'"));
    // The last column is the result of comparing the stored hash with MD5('sandi é'). A 1 means
    // the password was stored exactly as typed.
    QCOMPARE(row, QStringList{QStringLiteral("Budi|Budi Santoso|2|1|NULL|1")});
    QCOMPARE(form->qryDaftar->asString(u"uname"), QStringLiteral("Budi"));
    QVERIFY(!form->qryDaftar->isNull(u"iduser"));

    // A duplicate name is refused and stays in the pane.
    QVERIFY(Insert());
    QCOMPARE(QApplication::focusWidget(), form->edtUsername);
    // Upper-case BUDI still collides with the stored Budi.
    QVERIFY(TypeKeys(QStringLiteral("BUDI")));
    QVERIFY(TypeInto(form->edtNama, QStringLiteral("Budi Lain")));
    // A pause as a person makes: the list's type-ahead starts anew.
    QTest::qWait(QApplication::keyboardInputInterval());
    QVERIFY(ChooseInCombo(form->cbxLevelAkses, QStringLiteral("Kasir")));
    QVERIFY(Save());
    QVERIFY2(prompter.lastText().startsWith(QStringLiteral("Terjadi duplikasi data")), qPrintable(prompter.lastText()));
    // After the duplicate refusal the window stays in insert mode with the detail pane open, so
    // the typed values are not lost.
    QCOMPARE(form->qryDaftar->state(), TArDataset::dsInsert);
    QVERIFY(form->pnlDetail->isVisible());
}

void TestUser::requiredFieldsInOrder_data()
{
    QTest::addColumn<QString>("uname");
    QTest::addColumn<QString>("nama");
    QTest::addColumn<bool>("level");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing") << "" << "" << false << "Username harus diisi";
    QTest::newRow("no display name") << "budi" << "  " << true << "Nama Pengguna harus diisi";
    QTest::newRow("no level") << "budi" << "Budi" << false << "Nama Level harus diisi";
}

void TestUser::requiredFieldsInOrder()
{
    QFETCH(QString, uname);
    QFETCH(QString, nama);
    QFETCH(bool, level);
    QFETCH(QString, message);

    RecordingPrompter prompter;
    auto form = openOn(1);
    QVERIFY(form);
    QVERIFY(Insert());
    QCOMPARE(QApplication::focusWidget(), form->edtUsername);
    QVERIFY(TypeKeys(uname));
    QVERIFY(TypeInto(form->edtNama, nama));
    // A new record starts with no level chosen. Rows with level false save without one.
    QCOMPARE(form->cbxLevelAkses->currentText(), QString());
    if (level)
        QVERIFY(ChooseInCombo(form->cbxLevelAkses, QStringLiteral("Kasir")));
    QVERIFY(Save());
    // Exactly one message is shown, so a record missing several fields only reports the first one
    // in order.
    QCOMPARE(prompter.texts(), QStringList{message});
    QCOMPARE(form->qryDaftar->state(), TArDataset::dsInsert);
}

void TestUser::passwordChangesOnlyWhenAsked()
{
    RecordingPrompter prompter;
    auto form = openOn(6);
    QVERIFY(form);
    const QString before = pwd(6);
    QVERIFY(Edit());
    QCOMPARE(QApplication::focusWidget(), form->edtUsername);
    QVERIFY(form->chkGantiPassword->isVisibleTo(form.get()));
    // In an edit the change-password box starts unticked and the password field is disabled.
    // Saving then leaves the stored hash untouched.
    QVERIFY(!form->chkGantiPassword->isChecked());
    QVERIFY(!form->edtPassword->isEnabled());
    QVERIFY(TypeOn(form->edtNama, QStringLiteral(" Lestari")));
    QVERIFY(Save());
    QCOMPARE(pwd(6), before);
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT nama FROM `user` WHERE iduser = 6")),
             QStringLiteral("Wati Lestari"));

    QVERIFY(Edit());
    // The field starts empty, so the stored hash is never shown or saved back as a password.
    QVERIFY(form->edtPassword->text().isEmpty());
    Tick(form->chkGantiPassword);
    QVERIFY(form->chkGantiPassword->isChecked());
    QVERIFY(form->edtPassword->isEnabled());
    QVERIFY(TypeInto(form->edtPassword, QStringLiteral("baru")));
    QVERIFY(Save());
    // Only after ticking the box is the typed text hashed and stored.
    QCOMPARE(pwd(6), GetMD5(QStringLiteral("baru")));
    QVERIFY(prompter.messages().isEmpty());
}

void TestUser::userDeletedElsewhereIsNotSaved()
{
    RecordingPrompter prompter;
    auto form = openOn(6);
    QVERIFY(form);
    QVERIFY(Edit());
    m_db.exec(QStringLiteral("DELETE FROM `user` WHERE iduser = 6"));   // another workstation
    QVERIFY(TypeOn(form->edtNama, QStringLiteral(" Lestari")));
    QVERIFY(Save());
    // The save reports that the row is gone. The count of 0 below shows it did not insert the row
    // again.
    QVERIFY2(prompter.lastText().contains(QStringLiteral("tidak ditemukan lagi")), qPrintable(prompter.lastText()));
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM `user` WHERE iduser = 6")), QStringLiteral("0"));
}

void TestUser::ownRecord()
{
    RecordingPrompter prompter;
    {
        // The supervisor cannot edit the own record, nor pick the own level.
        auto form = openOn(5);
        QVERIFY(form);
        QVERIFY(Edit());
        // Editing the record of the logged-in user is refused while logged in as that user, and
        // the list stays in browse.
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("User sedang aktif jadi tidak bisa diedit")});
        QCOMPARE(form->qryDaftar->state(), TArDataset::dsBrowse);
    }

    // User 1 edits the own record: name yes, level and active flag no.
    UserSession::login(1, 1, QStringLiteral("Administrator"));
    auto form = openOn(1);
    QVERIFY(form);
    QVERIFY(Edit());
    QCOMPARE(form->qryDaftar->state(), TArDataset::dsEdit);
    QCOMPARE(QApplication::focusWidget(), form->edtUsername);
    // For the logged-in user's own record, the level combo, its search button and the active box
    // are disabled, while the name stays editable.
    QVERIFY(!form->cbxLevelAkses->isEnabled());
    QVERIFY(!form->btnCariUserLevel->isEnabled());
    QVERIFY(!form->chkAktif->isEnabled());
    QVERIFY(form->edtNama->isEnabled() && !form->edtNama->isReadOnly());
    QVERIFY(TypeInto(form->edtNama, QStringLiteral("Admin Toko")));
    QVERIFY(Save());
    // Saving its own record copies the new name into CurrentUser. The session password and the
    // stored hash stay as they were.
    QCOMPARE(CurrentUser.nama, QStringLiteral("Admin Toko"));
    QCOMPARE(CurrentUser.password, QStringLiteral("rahasia"));
    QCOMPARE(pwd(1), GetMD5(QString()));

    // Another user's level can be changed by user 1.
    QVERIFY(form->qryDaftar->locate(QStringLiteral("iduser"), 6));
    QVERIFY(Edit());
    // On another user's record, the same logged-in user gets the level and active controls enabled
    // again.
    QVERIFY(form->cbxLevelAkses->isEnabled());
    QVERIFY(form->chkAktif->isEnabled());
    // Cancel drops the edit and returns to browse without saving.
    QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    QCOMPARE(form->qryDaftar->state(), TArDataset::dsBrowse);
}

void TestUser::lastAdministratorStays_data()
{
    QTest::addColumn<bool>("otherAdmin");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("refusal");
    // Each row changes either aktif or the level of user 7. A refusal is expected only when no
    // other administrator is active.
    QTest::newRow("deactivate the last one") << false << "aktif" << "User Administrator terakhir tidak bisa dinonaktifkan";
    QTest::newRow("move the last one") << false << "level" << "User Administrator terakhir tidak bisa dipindah ke level lain";
    QTest::newRow("deactivate while another is active") << true << "aktif" << "";
    QTest::newRow("move while another is active") << true << "level" << "";
}

void TestUser::lastAdministratorStays()
{
    QFETCH(bool, otherAdmin);
    QFETCH(QString, change);
    QFETCH(QString, refusal);

    // User 7 is an administrator; user 1 is one too only when asked.
    m_db.exec(QStringLiteral("INSERT INTO `user` (iduser, uname, nama, pwd, idlevel, aktif) VALUES "
                             "(7, 'bos', 'Bos', MD5(''), 1, 1)"));
    // Moving user 1 to level 2 leaves user 7 as the only level-1 user among the rows set up here.
    if (!otherAdmin)
        m_db.exec(QStringLiteral("UPDATE `user` SET idlevel = 2 WHERE iduser = 1"));

    RecordingPrompter prompter;
    auto form = openOn(7);
    QVERIFY(form);
    QVERIFY(Edit());
    if (change == u"aktif") {
        Tick(form->chkAktif);
        // The click must untick the box. The save then deactivates instead of leaving aktif at 1.
        QVERIFY(!form->chkAktif->isChecked());
    } else {
        QVERIFY(ChooseInCombo(form->cbxLevelAkses, QStringLiteral("Kasir")));
    }
    QVERIFY(Save());
    if (refusal.isEmpty()) {
        QVERIFY(prompter.messages().isEmpty());
        QCOMPARE(form->qryDaftar->state(), TArDataset::dsBrowse);
    } else {
        QCOMPARE(prompter.texts(), QStringList{refusal});
        QCOMPARE(form->qryDaftar->state(), TArDataset::dsEdit);
        // After a refusal, row 7 still reads idlevel 1 and aktif 1, which concatenate to "11".
        QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT CONCAT(idlevel, aktif) FROM `user` WHERE iduser = 7")),
                 QStringLiteral("11"));
    }
}

void TestUser::deleteGuards()
{
    RecordingPrompter prompter;
    auto form = openOn(1);
    QVERIFY(form);
    // User 1 is the only administrator: refused before any question.
    QVERIFY(Delete());
    // This refusal shows without the "Yakin ingin menghapus data?" question, because no answer was
    // queued.
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Administrator tidak dapat dihapus")});

    // Picks a row, queues a yes to the confirmation, and checks that the question comes before the
    // refusal and that the row survives.
    const auto refusedAfterAsking = [&](int iduser, const QString &text) {
        QVERIFY(form->qryDaftar->locate(QStringLiteral("iduser"), iduser));
        prompter.clear();
        prompter.answer(true);
        QVERIFY(Delete());
        QCOMPARE(prompter.texts(), (QStringList{QStringLiteral("Yakin ingin menghapus data?"), text}));
        QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM `user` WHERE iduser = %1").arg(iduser)),
                 QStringLiteral("1"));
    };
    refusedAfterAsking(2, QStringLiteral("User Kasir tidak bisa dihapus"));
    // User 5 is the logged-in user, so it cannot be deleted.
    refusedAfterAsking(5, QStringLiteral("User sedang aktif jadi tidak bisa dihapus"));
    m_db.exec(QStringLiteral("INSERT INTO `user` (iduser, uname, nama, pwd, idlevel, aktif) VALUES "
                             "(7, 'bos', 'Bos', MD5(''), 1, 1)"));
    // F5 reloads the list so the window sees administrator 7. User 1 then fails a later check,
    // with different text, instead of the first-administrator guard.
    QVERIFY(PressKey(Qt::Key_F5));
    refusedAfterAsking(1, QStringLiteral("User Administrator tidak bisa dihapus"));

    QVERIFY(form->qryDaftar->locate(QStringLiteral("iduser"), 6));
    prompter.clear();
    prompter.answer(true);
    QVERIFY(Delete());
    // With a yes to the question, an ordinary level-2 user is deleted.
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM `user` WHERE iduser = 6")), QStringLiteral("0"));
}

void TestUser::employeeIsLinked()
{
    m_db.exec(QStringLiteral("INSERT INTO karyawan (idkaryawan, nik, nama) VALUES (9, 'K-9', 'Wati Karyawan')"));
    QString asked;
    // Replaces the employee picker. The lambda records the keyword it was asked with and always
    // picks employee 9.
    SetUserCariKaryawan([&](const QString &keyword) {
        asked = keyword;
        return TKaryawanPilihan{9, QStringLiteral("Wati Karyawan")};
    });
    RecordingPrompter prompter;
    auto form = openOn(6);
    QVERIFY(form);
    // Outside an edit the button is off; in one a click asks.
    QVERIFY(!form->btnCariKaryawan->isEnabled());
    // The marker "-" is set first, so an empty keyword afterwards proves the button click called
    // the picker with no keyword.
    asked = QStringLiteral("-");
    QVERIFY(Edit());
    QTest::mouseClick(form->btnCariKaryawan, Qt::LeftButton);
    QVERIFY(asked.isEmpty());
    QCOMPARE(form->edtKaryawan->text(), QStringLiteral("Wati Karyawan"));
    QVERIFY(Save());
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT idkaryawan FROM `user` WHERE iduser = 6")), QStringLiteral("9"));
    // Cleared so the wait below can only pass on a new call with the typed keyword.
    asked = QString();

    QVERIFY(Edit());
    QTest::mouseClick(form->edtKaryawan, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), form->edtKaryawan);
    QVERIFY(TypeKeys(QStringLiteral("Wati")));
    // Typing in the field asks the picker with the text typed so far. QTRY_COMPARE waits in case
    // the call comes later than the key presses.
    QTRY_COMPARE(asked, QStringLiteral("Wati"));
    QCOMPARE(form->edtKaryawan->text(), QStringLiteral("Wati Karyawan"));
    QVERIFY(Save());
    QVERIFY2(prompter.messages().isEmpty(), qPrintable(prompter.texts().join(u'\n')));
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT idkaryawan FROM `user` WHERE iduser = 6")), QStringLiteral("9"));
    // After the save the list row carries the employee's name, read through the namakaryawan
    // column.
    QCOMPARE(form->qryDaftar->asString(u"namakaryawan"), QStringLiteral("Wati Karyawan"));

    // Delete clears the link.
    QVERIFY(Edit());
    QTest::mouseClick(form->edtKaryawan, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), form->edtKaryawan);
    QVERIFY(PressKey(Qt::Key_Delete));
    QVERIFY(Save());
    // The NULL text comes from SqlValue, so plain Delete in the field leaves idkaryawan NULL
    // instead of 0.
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT idkaryawan FROM `user` WHERE iduser = 6")), QStringLiteral("NULL"));
}

// The "..." inside "Karyawan" on a row only looked at: the change starts and
// the picker opens. Linked to the logged-in user, the employee is the
// session's at once (the register asks for it).
void TestUser::ownEmployeeFromTheLookupButton()
{
    m_db.exec(QStringLiteral("INSERT INTO karyawan (idkaryawan, nik, nama) VALUES (9, 'K-9', 'Wati Karyawan')"));
    UserSession::login(1, 1, QStringLiteral("Administrator"));
    // Starts with no employee in the session, so the later 9 can only come from this save.
    QCOMPARE(CurrentUser.idkaryawan, 0);
    int asked = 0;
    SetUserCariKaryawan([&](const QString &) {
        ++asked;
        return TKaryawanPilihan{9, QStringLiteral("Wati Karyawan")};
    });
    RecordingPrompter prompter;
    auto form = openOn(1);
    QVERIFY(form);
    QVERIFY(!form->Editing());
    // The "..." button is the QToolButton child inside edtKaryawan.
    QToolButton *dots = form->edtKaryawan->findChild<QToolButton *>();
    QVERIFY(dots && dots->isVisible() && dots->isEnabled());
    QTest::mouseClick(dots, Qt::LeftButton);
    QCOMPARE(asked, 1);
    QVERIFY(form->Editing());
    QCOMPARE(form->edtKaryawan->text(), QStringLiteral("Wati Karyawan"));
    // Saves a screenshot of the window with the employee filled in.
    SaveShot(form.get(), QStringLiteral("data-user.png"));
    QVERIFY(Save());
    QVERIFY2(prompter.messages().isEmpty(), qPrintable(prompter.texts().join(u'\n')));
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT idkaryawan FROM `user` WHERE iduser = 1")), QStringLiteral("9"));
    // The saved record is the logged-in user's own, so its employee reaches CurrentUser without
    // logging in again.
    QCOMPARE(CurrentUser.idkaryawan, 9);

    // Without the right to change, the button refuses as F2 does.
    UserSession::login(6, 2, QStringLiteral("Wati"));
    auto other = openOn(5);
    QVERIFY(other);
    prompter.clear();
    QTest::mouseClick(other->edtKaryawan->findChild<QToolButton *>(), Qt::LeftButton);
    QCOMPARE(prompter.texts(), QStringList{"Anda tidak diperkenankan mengakses menu ini"});
    // The picker count stays at 1, so the refused click never reached the picker.
    QCOMPARE(asked, 1);
    QVERIFY(!other->Editing());
}

void TestUser::pickerAndShowRoutine()
{
    RecordingPrompter prompter;
    // RunModalWith runs the lambda on the dialog that CariUser opens below. Ctrl+Return picks the
    // current row.
    RunModalWith([](QDialog *dialog) {
        auto *form = qobject_cast<TfrmDataUser *>(dialog);
        QVERIFY(form);
        QVERIFY(form->PilihMode());
        QCOMPARE(form->edtKeyword->text(), QStringLiteral("wat"));
        // The keyword "wat" narrows the list to the single row of user 6, Wati.
        QCOMPARE(form->qryDaftar->recordCount(), 1);
        QApplication::setActiveWindow(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
        QVERIFY(PressKey(Qt::Key_Return, Qt::ControlModifier));
    });
    const TDataUser chosen = CariUser(QStringLiteral("wat"));
    QCOMPARE(chosen.iduser.toInt(), 6);
    QCOMPARE(chosen.nama, QStringLiteral("Wati"));

    // Without the add right "NewData" only lists.
    m_db.exec(QStringLiteral("UPDATE user_hakakses SET tambah = 0 WHERE idlevel = 3 AND idmenu = 1"));
    UserSession::login(5, 3);
    RunModalWith([](QDialog *dialog) {
        auto *form = qobject_cast<TfrmDataUser *>(dialog);
        QCOMPARE(form->qryDaftar->state(), TArDataset::dsBrowse);
    });
    // With no row chosen, the returned id is null.
    QVERIFY(CariUser(QStringLiteral("NewData")).iduser.isNull());

    // The ribbon's routines: refused without the right, one window reused.
    RegisterUserModules();
    UserSession::login(6, 2);
    // Each routine refuses with SilentAbort when the logged-in user lacks the right. The last
    // message shown is kRefusalText.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, ModuleFor(QStringLiteral("_User"))());
    QVERIFY_THROWS_EXCEPTION(SilentAbort, ModuleFor(QStringLiteral("_UserLevel"))());
    QVERIFY_THROWS_EXCEPTION(SilentAbort, ModuleFor(QStringLiteral("_Setting"))());
    QCOMPARE(prompter.messages().last().text, kRefusalText);
    UserSession::login(5, 3);
    ModuleFor(QStringLiteral("_User"))();
    // The second call reuses the window the first one opened, so only one visible TfrmDataUser
    // remains.
    ModuleFor(QStringLiteral("_User"))();
    QList<TfrmDataUser *> open;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *form = qobject_cast<TfrmDataUser *>(w); form && form->isVisible())
            open << form;
    }
    QCOMPARE(open.size(), 1);
    QVERIFY(open.first()->HasRows());
    // Closes the window the routine left open, so it is gone when the run ends.
    open.first()->close();
}

QTEST_MAIN(TestUser)
#include "tst_user.moc"
