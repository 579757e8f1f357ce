/*
 * Tests the user and level guards of UserRules, which take row data and return a refusal text that
 * is empty when the step is allowed. It also tests OtherActiveAdmins and the way LoadHakAkses and
 * AddHakAkses build a level's rights from user_hakakses. guards is table-driven: each data row
 * names a step, and only the columns that step reads matter. init empties the database before each
 * test, so the database tests start from what the emptying script leaves.
 */
#include "ArDB.h"
#include "DatabaseScripts.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "TypeUnit.h"
#include "UserRules.h"

#include <QTest>

// The guards on users and levels, and the rights a login reads.
class TestUserRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void guards_data();
    void guards();
    void otherActiveAdmins();
    void loginReadsTheLevelsRights();
    void rightsRowsOutsideTheMenusAreSkipped();

private:
    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
};

void TestUserRules::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
}

void TestUserRules::init()
{
    RunSqlScript(m_db.db(), TDatabaseScripts::BuiltIn().kosongkan);
}

void TestUserRules::guards_data()
{
    // step picks which function guards calls. Columns that a step does not read keep the values
    // true and zero.
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("iduser");      // the row (a level id for the level steps)
    QTest::addColumn<int>("idlevel");
    QTest::addColumn<bool>("aktif");
    QTest::addColumn<int>("newLevel");    // saving: the changed row
    QTest::addColumn<bool>("newAktif");
    QTest::addColumn<int>("otherAdmins"); // other active users of level 1
    QTest::addColumn<QString>("refusal");

    // The logged-in user is user 7 of level 3.
    QTest::newRow("edit own record") << "edit" << 7 << 3 << true << 0 << true << 0
                                     << "User sedang aktif jadi tidak bisa diedit";
    QTest::newRow("edit another user") << "edit" << 8 << 3 << true << 0 << true << 0 << "";
    // Editing user 1 is allowed here, because only the own record is refused for edit.
    QTest::newRow("edit user 1") << "edit" << 1 << 1 << true << 0 << true << 0 << "";

    QTest::newRow("delete own record") << "delete" << 7 << 3 << true << 0 << true << 1
                                       << "User sedang aktif jadi tidak bisa dihapus";
    QTest::newRow("delete user 1") << "delete" << 1 << 1 << true << 0 << true << 1
                                   << "User Administrator tidak bisa dihapus";
    QTest::newRow("delete user 2") << "delete" << 2 << 2 << true << 0 << true << 0 << "User Kasir tidak bisa dihapus";
    QTest::newRow("delete a cashier") << "delete" << 9 << 2 << true << 0 << true << 0 << "";
    // The "delete admin" check refuses only when the row is on level 1 and otherAdmins is 0. A
    // level-3 row passes even with no other admins.
    QTest::newRow("delete the last administrator") << "delete admin" << 9 << 1 << true << 0 << true << 0
                                                   << "Administrator tidak dapat dihapus";
    QTest::newRow("delete an administrator, another left") << "delete admin" << 9 << 1 << true << 0 << true << 1
                                                           << "";
    QTest::newRow("delete a non-administrator") << "delete admin" << 9 << 3 << true << 0 << true << 0 << "";

    // A post is refused only for an active level-1 row with no other active admins whose change
    // either deactivates it or moves it off level 1. Renaming (same level, still active) and
    // moving an already inactive admin both pass.
    QTest::newRow("deactivate the last administrator") << "post" << 9 << 1 << true << 1 << false << 0
                                                       << "User Administrator terakhir tidak bisa dinonaktifkan";
    QTest::newRow("move the last administrator") << "post" << 9 << 1 << true << 3 << true << 0
                                                 << "User Administrator terakhir tidak bisa dipindah ke level lain";
    QTest::newRow("deactivate an administrator, another left") << "post" << 9 << 1 << true << 1 << false << 1 << "";
    QTest::newRow("move an administrator, another left") << "post" << 9 << 1 << true << 3 << true << 1 << "";
    QTest::newRow("rename the last administrator") << "post" << 9 << 1 << true << 1 << true << 0 << "";
    QTest::newRow("an inactive administrator moves") << "post" << 9 << 1 << false << 3 << false << 0 << "";
    QTest::newRow("deactivate a cashier") << "post" << 9 << 2 << true << 2 << false << 0 << "";

    QTest::newRow("edit level 1") << "edit level" << 1 << 0 << true << 0 << true << 0
                                  << "User Level Administrator tidak bisa diedit";
    QTest::newRow("edit level 2") << "edit level" << 2 << 0 << true << 0 << true << 0
                                  << "User Level Kasir tidak bisa diedit";
    QTest::newRow("edit level 3") << "edit level" << 3 << 0 << true << 0 << true << 0 << "";
    // The first check refuses only level 1. The later "delete level" check refuses both 1 and 2,
    // each with its own text.
    QTest::newRow("delete level 1, first check") << "delete level admin" << 1 << 0 << true << 0 << true << 0
                                                 << "Administrator tidak dapat dihapus";
    QTest::newRow("delete level 2, first check") << "delete level admin" << 2 << 0 << true << 0 << true << 0 << "";
    QTest::newRow("delete level 1") << "delete level" << 1 << 0 << true << 0 << true << 0
                                    << "User Level Administrator tidak bisa dihapus";
    QTest::newRow("delete level 2") << "delete level" << 2 << 0 << true << 0 << true << 0
                                    << "User Level Kasir tidak bisa dihapus";
    QTest::newRow("delete level 3") << "delete level" << 3 << 0 << true << 0 << true << 0 << "";
}

void TestUserRules::guards()
{
    QFETCH(QString, step);
    QFETCH(int, iduser);
    QFETCH(int, idlevel);
    QFETCH(bool, aktif);
    QFETCH(int, newLevel);
    QFETCH(bool, newAktif);
    QFETCH(int, otherAdmins);
    QFETCH(QString, refusal);

    // The current user is fixed as user 7 on level 3, so only rows with iduser 7 count as the own
    // record.
    TUser current;
    current.iduser = 7;
    current.idlevel = 3;
    // The row is given to every user step. For level steps, iduser carries the level id instead.
    const TUserRow row{iduser, idlevel, aktif};
    QString got;
    if (step == u"edit")
        got = UserEditRefusal(row, current);
    else if (step == u"delete")
        got = UserDeleteRefusal(row, current);
    else if (step == u"delete admin")
        got = UserDeleteAdminRefusal(row, otherAdmins);
    else if (step == u"post")
        got = UserPostRefusal(row, TUserRow{iduser, newLevel, newAktif}, otherAdmins);
    else if (step == u"edit level")
        got = LevelEditRefusal(iduser);
    else if (step == u"delete level admin")
        got = LevelDeleteAdminRefusal(iduser);
    else if (step == u"delete level")
        got = LevelDeleteRefusal(iduser);
    else
        QFAIL("unknown step");
    QCOMPARE(got, refusal);
}

void TestUserRules::otherActiveAdmins()
{
    // After emptying, excluding user 1 leaves 0 and excluding user 2 leaves 1, so the single
    // active level-1 user is user 1.
    QCOMPARE(OtherActiveAdmins(1), 0);
    QCOMPARE(OtherActiveAdmins(2), 1);
    m_db.exec(QStringLiteral("INSERT INTO `user` (iduser, uname, nama, pwd, idlevel, aktif) VALUES "
                             "(3, 'boss', 'Boss', MD5(''), 1, 0), (4, 'wakil', 'Wakil', MD5(''), 1, 1)"));
    // Users 1 and 4 are active admins and user 3 is not. Excluding 1 leaves {4}, excluding 4
    // leaves {1}, and excluding 0 leaves both.
    QCOMPARE(OtherActiveAdmins(1), 1);   // user 3 is inactive
    QCOMPARE(OtherActiveAdmins(4), 1);
    QCOMPARE(OtherActiveAdmins(0), 2);
}

void TestUserRules::loginReadsTheLevelsRights()
{
    // A new level has no rows: nothing is granted.
    m_db.exec(QStringLiteral("INSERT INTO user_level (idlevel, namalevel) VALUES (3, 'Gudang')"));
    // {} zero-fills the array, so a level with no rows reads as nothing granted.
    THakAkses none{};
    QCOMPARE(LoadHakAkses(3), none);

    SetDefaultHakAkses(1);
    SetDefaultHakAkses(3);
    THakAkses all;
    all.fill(haStatus | haTambah | haUbah | haHapus | haCetak);
    // Default rights give level 1 all five bits on every menu, while level 3 keeps none.
    QCOMPARE(LoadHakAkses(1), all);
    QCOMPARE(LoadHakAkses(3), none);

    m_db.exec(QStringLiteral("UPDATE user_hakakses SET status = 1, cetak = 1 WHERE idlevel = 3 AND idmenu = 8"));
    m_db.exec(QStringLiteral("UPDATE user_hakakses SET tambah = 1 WHERE idlevel = 3 AND idmenu = 48"));
    THakAkses expected{};
    // Menu 8 is stored at slot 7 and menu 48 at slot 47: menus are 1-based, array slots 0-based.
    expected[7] = haStatus | haCetak;
    expected[47] = haTambah;
    QCOMPARE(LoadHakAkses(3), expected);
}

void TestUserRules::rightsRowsOutsideTheMenusAreSkipped()
{
    m_db.exec(QStringLiteral("INSERT INTO user_level (idlevel, namalevel) VALUES (3, 'Gudang')"));
    // Rows of menus outside 1..48 add nothing; a null right adds nothing.
    m_db.exec(QStringLiteral("INSERT INTO user_hakakses (idlevel, idmenu, status, tambah, ubah, hapus, cetak) VALUES "
                             "(3, 0, 1, 1, 1, 1, 1), (3, 2, 1, 0, 0, 0, 0), (3, 49, 1, 1, 1, 1, 1), "
                             "(3, 47, 1, 0, 1, 0, 0), (3, 60, 1, 1, 1, 1, 1), (3, 48, 1, 0, 0, 1, NULL)"));
    THakAkses expected{};
    // Only menus 2, 47 and 48 count. In menu 48 the NULL Cetak adds no bit, giving
    // haStatus|haHapus.
    expected[1] = haStatus;
    expected[46] = haStatus | haUbah;
    expected[47] = haStatus | haHapus;
    QCOMPARE(LoadHakAkses(3), expected);

    // Row by row, as a login reads its join: the rows after an unknown menu
    // still count.
    THakAkses read{};
    // A null menu and menu 49 are skipped without stopping the rows that follow.
    AddHakAkses(read, QVariant(), {1, 1, 1, 1, 1});
    AddHakAkses(read, 49, {1, 1, 1, 1, 1});
    // Only values equal to 1 grant a bit here: Tambah=2, the null Ubah and Cetak=0 add nothing,
    // leaving haStatus|haHapus at slot 4.
    AddHakAkses(read, 5, {1, 2, QVariant(), 1, 0});
    THakAkses five{};
    five[4] = haStatus | haHapus;
    QCOMPARE(read, five);
}

QTEST_MAIN(TestUserRules)
#include "tst_userrules.moc"
