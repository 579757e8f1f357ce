/*
 * Checks the user-rights rules. It tests whether a user's byte of rights for a menu grants the
 * rights asked for, and that menu numbers outside 1 to 48 are refused. It also covers what SetUser
 * and ClearHakAkses do to a TUser, and which default rights SetDefaultHakAkses writes for a level.
 * Only defaultRightsOfALevel opens the scratch database and the retail schema; the other tests
 * work on TUser values alone.
 */
#include "ArConnection.h"
#include "ArDB.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "TypeUnit.h"

#include <QTest>

// The logged-in user's rights and the default rights of a level.
class TestRights : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checkHakAkses_data();
    void checkHakAkses();
    void menuNumbersOutsideTheListAreRefused();
    void setUserKeepsTheRecordForNobody();
    void defaultRightsOfALevel();

private:
    ScratchDatabase m_db;
    // Filled by OpenRetailDatabase in defaultRightsOfALevel.
    std::unique_ptr<TArDB> m_arDB;
};

void TestRights::checkHakAkses_data()
{
    QTest::addColumn<THakRights>("held");
    QTest::addColumn<THakRights>("asked");
    QTest::addColumn<bool>("granted");

    // Default-constructed, so it holds no flags; asking for it is asking for nothing.
    const THakRights none;
    const THakRights all = haStatus | haTambah | haUbah | haHapus | haCetak;
    QTest::newRow("nothing asked, nothing held") << none << none << true;
    QTest::newRow("open, nothing held") << none << THakRights(haStatus) << false;
    QTest::newRow("open, held") << THakRights(haStatus) << THakRights(haStatus) << true;
    QTest::newRow("add, only open held") << THakRights(haStatus) << THakRights(haTambah) << false;
    // haStatus acts as the gate: any other right held without it is refused. Asking for nothing is
    // granted whatever is held, as in the first and last rows.
    QTest::newRow("add held without open") << THakRights(haTambah) << THakRights(haTambah) << false;
    QTest::newRow("add, open and add held") << (haStatus | haTambah) << THakRights(haTambah) << true;
    // Every asked flag must be held; one missing flag refuses the whole request.
    QTest::newRow("add and change, change missing") << (haStatus | haTambah) << (haTambah | haUbah) << false;
    QTest::newRow("delete, all but delete") << (all & ~haHapus) << THakRights(haHapus) << false;
    QTest::newRow("print, open and print") << (haStatus | haCetak) << THakRights(haCetak) << true;
    QTest::newRow("everything, all held") << all << all << true;
    QTest::newRow("nothing asked, all held") << all << none << true;
}

void TestRights::checkHakAkses()
{
    QFETCH(THakRights, held);
    QFETCH(THakRights, asked);
    QFETCH(bool, granted);

    // Rights on menu 20 only, so a wrong index shows as a refusal.
    TUser user;
    // Menu numbers start at 1, so menu 20's byte is hakakses[19]. The checks on menus 19 and 21
    // fail if that index is shifted by one.
    user.hakakses[19] = quint8(held.toInt());
    QCOMPARE(CheckHakAkses(user, 20, asked), granted);
    // Only when something is asked, since an empty request on menus 19 and 21 is granted even
    // though they hold nothing.
    if (asked) {
        QVERIFY(!CheckHakAkses(user, 19, asked));
        QVERIFY(!CheckHakAkses(user, 21, asked));
    }

    // The two-argument overload reads the global CurrentUser. It is reset afterwards so later
    // tests start without a user.
    CurrentUser = user;
    QCOMPARE(CheckHakAkses(20, asked), granted);
    CurrentUser = TUser();
}

void TestRights::menuNumbersOutsideTheListAreRefused()
{
    TUser user;
    user.hakakses.fill(0xff);
    // Valid menus are 1 to 48. Outside them even an empty request is refused, although every byte
    // is 0xff, and hak(49) reads as 0.
    for (int menu : {-1, 0, 49, 1000})
        QVERIFY2(!CheckHakAkses(user, menu, {}) && !CheckHakAkses(user, menu, haStatus),
                 qPrintable(QString::number(menu)));
    QCOMPARE(user.hak(49), quint8(0));
    QVERIFY(CheckHakAkses(user, 1, haStatus));
    QVERIFY(CheckHakAkses(user, 48, haCetak));

    // DaftarMenu gives a menu's name, and an empty string for numbers outside 1 to 48.
    QCOMPARE(DaftarMenu(0), QString());
    QCOMPARE(DaftarMenu(49), QString());
    QCOMPARE(DaftarMenu(1), QStringLiteral("Pengguna"));
    QCOMPARE(DaftarMenu(20), QStringLiteral("Penjualan POS"));
    QCOMPARE(DaftarMenu(48), QStringLiteral("(Utility) Api Monitoring"));
}

void TestRights::setUserKeepsTheRecordForNobody()
{
    THakAkses rights{};
    rights[2] = haStatus | haUbah;
    TUser user;
    // An iduser of 0 leaves the record as it was: no id, no name and no rights are copied, so menu
    // 3 (rights[2]) stays refused.
    SetUser(0, 1, 2, user, rights, QStringLiteral("Ani"), QStringLiteral("rahasia"), QStringLiteral("ani"));
    QCOMPARE(user.iduser, 0);
    QVERIFY(user.nama.isEmpty());
    QVERIFY(!CheckHakAkses(user, 3, haUbah));

    // With a nonzero id every argument is copied; rights[2] then grants change on menu 3.
    SetUser(7, 2, 9, user, rights, QStringLiteral("Ani"), QStringLiteral("rahasia"), QStringLiteral("ani"));
    QCOMPARE(user.iduser, 7);
    QCOMPARE(user.idlevel, 2);
    QCOMPARE(user.idkaryawan, 9);
    QCOMPARE(user.uname, QStringLiteral("ani"));
    QCOMPARE(user.password, QStringLiteral("rahasia"));
    QCOMPARE(user.nama, QStringLiteral("Ani"));
    QVERIFY(CheckHakAkses(user, 3, haUbah));

    ClearHakAkses(user.hakakses);
    QVERIFY(!CheckHakAkses(user, 3, haStatus));
}

void TestRights::defaultRightsOfALevel()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));

    m_db.exec(QStringLiteral("INSERT INTO user_level (idlevel, namalevel) VALUES (1, 'Administrator'), (2, 'Kasir')"));
    // Rights given before: level 1 lost some, level 2 holds some on menu 5.
    m_db.exec(QStringLiteral("INSERT INTO user_hakakses (idlevel, idmenu, status, tambah, ubah, hapus, cetak) "
                             "VALUES (1, 3, 0, 0, 0, 0, 0), (2, 5, 1, 1, 0, 0, 1)"));

    // Level 1 ends with all five rights on all 48 menus, overwriting the zeros stored for its menu
    // 3. Level 2 gets one row per menu with no rights, except its existing menu 5 row, which keeps
    // 11001 (open, add, print).
    for (int round = 0; round < 2; ++round) {   // a second run changes nothing
        SetDefaultHakAkses(1);
        SetDefaultHakAkses(2);
        QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM user_hakakses WHERE idlevel=1 "
                                           "AND status=1 AND tambah=1 AND ubah=1 AND hapus=1 AND cetak=1 "
                                           "AND idmenu BETWEEN 1 AND 48")).toInt(), 48);
        QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM user_hakakses WHERE idlevel=2")).toInt(), 48);
        QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM user_hakakses WHERE idlevel=2 "
                                           "AND status+tambah+ubah+hapus+cetak > 0")).toInt(), 1);
        QCOMPARE(m_db.value(QStringLiteral("SELECT CONCAT(status, tambah, ubah, hapus, cetak) FROM user_hakakses "
                                           "WHERE idlevel=2 AND idmenu=5")).toString(), QStringLiteral("11001"));
    }
}

QTEST_GUILESS_MAIN(TestRights)
#include "tst_rights.moc"
