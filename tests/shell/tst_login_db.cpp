/*
 * Tests logging in and changing passwords against a scratch retail database that holds a few user
 * levels, rights rows and users. initTestCase seeds the database once, and init and cleanup give
 * each test a fresh RecordingPrompter and an empty CurrentUser, so recorded messages and the
 * logged-in user never carry over between rows. The login rows go through the login dialog and the
 * Enter key, rights_of_the_level calls LoginUser directly, and the password rows click OK in the
 * change-password dialog and then read back the stored digest.
 */
#include "ArApplication.h"
#include "ArDB.h"
#include "ArFunctions.h"
#include "GantiPasswordForm.h"
#include "LoginForm.h"
#include "RecordingPrompter.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "TypeUnit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// A password with letters outside ASCII, used both for seeding Sari's digest and for logging in,
// so both sides must hash the same text the same way.
const QString kSandi = QStringLiteral("kata sandi ñé€✓");

} // namespace

class TestLogin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void login_data();
    void login();
    void rights_of_the_level();
    void change_password_data();
    void change_password();

private:
    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestLogin::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    // Level 4 gets no user_hakakses rows at all, which rights_of_the_level relies on.
    m_db.exec(QStringLiteral("INSERT INTO user_level (idlevel, namalevel) VALUES (1,'Administrator'), (3,'Gudang'), "
                             "(4,'Tanpa Hak')"));
    // Level 3: view and change on menu 5, everything but change on 15, all on 48.
    m_db.exec(QStringLiteral("INSERT INTO user_hakakses (idlevel, idmenu, status, tambah, ubah, hapus, cetak) VALUES "
                             "(3, 5, 1, 0, 1, 0, 0), (3, 15, 1, 1, 0, 1, 1), (3, 48, 1, 1, 1, 1, 1), "
                             "(3, 1, 0, 0, 0, 0, 0)"));
    // Sari's digest is the program's own, for a password beyond ASCII.
    m_db.exec(QStringLiteral("INSERT INTO `user` (iduser, uname, nama, idkaryawan, pwd, idlevel, aktif) VALUES "
                             "(1, 'admin', 'Administrator', NULL, md5(''), 1, 1), "
                             "(3, 'budi', 'Budi Santoso', 7, md5('rahasia'), 3, 1), "
                             "(4, 'lama', 'Pegawai Lama', NULL, md5('rahasia'), 3, 0), "
                             "(5, 'sari', 'Sari', NULL, %1, 4, 1)")
                  .arg(QuoteSQL(GetMD5(kSandi))));
}

// A prompter made per test records only that test's messages, so texts() can be compared against
// an exact list.
void TestLogin::init()
{
    m_prompter = std::make_unique<RecordingPrompter>();
    CurrentUser = TUser();
}

void TestLogin::cleanup()
{
    m_prompter.reset();
    CurrentUser = TUser();
}

void TestLogin::login_data()
{
    QTest::addColumn<QString>("uname");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("iduser");   // 0: refused

    // The rows show the rules kept: the user name matches in any letter case, the password only as
    // typed, an inactive user is refused, and admin's stored digest is md5('') so an empty
    // password logs in.
    QTest::newRow("right password") << "budi" << "rahasia" << 3;
    QTest::newRow("user name in capitals") << "BUDI" << "rahasia" << 3;
    QTest::newRow("password in other letter case") << "budi" << "Rahasia" << 0;
    QTest::newRow("wrong password") << "budi" << "rahasia1" << 0;
    QTest::newRow("inactive user") << "lama" << "rahasia" << 0;
    QTest::newRow("unknown user") << "siapa" << "rahasia" << 0;
    QTest::newRow("password beyond ASCII") << "sari" << kSandi << 5;
    // A password carrying a quote and an always-true condition must be refused like any wrong
    // password.
    QTest::newRow("quote in the password") << "budi" << "x') or ('1'='1" << 0;
    QTest::newRow("empty password") << "admin" << "" << 1;
}

void TestLogin::login()
{
    QFETCH(QString, uname);
    QFETCH(QString, password);
    QFETCH(int, iduser);

    TfrmLogin dialog;
    dialog.show();
    dialog.edtUsername->setText(uname);
    dialog.edtPassword->setText(password);
    // The login starts from Enter in the password field, not from a button, so this row covers the
    // keyboard path.
    QTest::keyClick(dialog.edtPassword, Qt::Key_Return);   // Enter in the password logs in

    QCOMPARE(CurrentUser.iduser, iduser);
    if (iduser == 0) {
        // Every refusal says the same, whatever the reason.
        QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Username atau password login salah")});
        // Only the first message is checked for its kind, since texts() has already shown there is
        // exactly one.
        QCOMPARE(m_prompter->messages().first().kind, mkError);
        QVERIFY(dialog.isVisible());
        // A refused login leaves the dialog open with focus back on the user name for the next
        // try.
        QCOMPARE(dialog.focusWidget(), dialog.edtUsername);
    } else {
        QVERIFY(m_prompter->messages().isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(CurrentUser.uname.toLower(), uname.toLower());
        // CurrentUser keeps the plain typed password, not its digest; the change-password test
        // compares against it.
        QCOMPARE(CurrentUser.password, password);   // as typed
    }
}

void TestLogin::rights_of_the_level()
{
    QVERIFY(LoginUser(QStringLiteral("budi"), QStringLiteral("rahasia"), CurrentUser));
    QCOMPARE(CurrentUser.idlevel, 3);
    QCOMPARE(CurrentUser.idkaryawan, 7);
    QCOMPARE(CurrentUser.nama, QStringLiteral("Budi Santoso"));
    // hak() returns the rights of one menu as bit flags; menu 5's row has status and ubah set, so
    // only those two flags come back.
    QCOMPARE(CurrentUser.hak(5), quint8(haStatus | haUbah));
    QCOMPARE(CurrentUser.hak(15), quint8(haStatus | haTambah | haHapus | haCetak));
    // All five flags of menu 48 together make 31.
    QCOMPARE(CurrentUser.hak(48), quint8(31));
    // Menu 1 has a row with status 0 and menu 16 has no row; both give no rights.
    QCOMPARE(CurrentUser.hak(1), quint8(0));
    QCOMPARE(CurrentUser.hak(16), quint8(0));

    // A level without rights rows logs in with none.
    TUser sari;
    QVERIFY(LoginUser(QStringLiteral("sari"), kSandi, sari));
    for (int menu = 1; menu <= MenuCount; ++menu)
        QCOMPARE(sari.hak(menu), quint8(0));
}

void TestLogin::change_password_data()
{
    QTest::addColumn<QString>("lama");
    QTest::addColumn<QString>("baru");
    QTest::addColumn<QString>("ulang");
    QTest::addColumn<QString>("message");
    // The focus column holds the objectName of the field that must have focus after a refusal.
    QTest::addColumn<QString>("focus");   // empty: the dialog closed

    QTest::newRow("wrong old password") << "salah" << "baru" << "baru" << "Password lama salah" << "edtPwdLama";
    // The old password is compared in its letter case, so capitals are refused.
    QTest::newRow("old password in other case") << "RAHASIA" << "baru" << "baru" << "Password lama salah"
                                                << "edtPwdLama";
    QTest::newRow("repeat differs") << "rahasia" << "baru1" << "baru2" << "Password baru tidak sama" << "edtPwdBaru";
    QTest::newRow("changed") << "rahasia" << "baru ñ" << "baru ñ" << "Password berhasil diganti" << "";
    QTest::newRow("empty new password") << "rahasia" << "" << "" << "Password berhasil diganti" << "";
    // These rows check that percent placeholders, quotes, backslashes and comment marks reach the
    // stored digest exactly as typed, since the stored value must equal GetMD5 of the typed text.
    QTest::newRow("placeholder in the new password") << "rahasia" << "a%2" << "a%2" << "Password berhasil diganti" << "";
    QTest::newRow("placeholders in the new password") << "rahasia" << "a%2b%1" << "a%2b%1"
                                                      << "Password berhasil diganti" << "";
    QTest::newRow("quote, backslash and comment in the new password")
        << "rahasia" << "x\\' OR 1=1 -- " << "x\\' OR 1=1 -- " << "Password berhasil diganti" << "";
}

void TestLogin::change_password()
{
    QFETCH(QString, lama);
    QFETCH(QString, baru);
    QFETCH(QString, ulang);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    // The password is reset for every row because the successful rows change it, and the next row
    // must start from 'rahasia'.
    m_db.exec(QStringLiteral("UPDATE `user` SET pwd = md5('rahasia') WHERE iduser = 3"));
    // Logging in first fills CurrentUser, whose password the dialog's outcome is checked against.
    QVERIFY(LoginUser(QStringLiteral("budi"), QStringLiteral("rahasia"), CurrentUser));

    TfrmGantiPassword dialog;
    dialog.show();
    dialog.edtPwdLama->setText(lama);
    dialog.edtPwdBaru->setText(baru);
    dialog.edtRePwd->setText(ulang);
    dialog.btnOK->click();

    // Every row, success or refusal, yields exactly one message.
    QCOMPARE(m_prompter->texts(), QStringList{message});
    const QString stored = m_db.value(QStringLiteral("SELECT pwd FROM `user` WHERE iduser = 3")).toString();
    if (focus.isEmpty()) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(stored, GetMD5(baru));
        QCOMPARE(CurrentUser.password, baru);
        TUser again;
        // The new password must also work for a fresh login, not only be stored.
        QVERIFY(LoginUser(QStringLiteral("budi"), baru, again));
    } else {
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.focusWidget()->objectName(), focus);
        // On refusal neither the stored digest nor CurrentUser's password changes.
        QCOMPARE(stored, GetMD5(QStringLiteral("rahasia")));
        QCOMPARE(CurrentUser.password, QStringLiteral("rahasia"));
    }
}

QTEST_MAIN(TestLogin)
#include "tst_login_db.moc"
