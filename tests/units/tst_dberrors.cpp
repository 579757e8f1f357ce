#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArDataset.h"
#include "ArDatasetModel.h"
#include "ArFunctions.h"
#include "ArQuery.h"
#include "ArTransaction.h"
#include "RecordingPrompter.h"
#include "ScratchConnection.h"
#include "ScratchDatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <thread>

// Database errors against the real server: the fixed messages by code and
// the reconnect after a lost connection.
class TestDbErrors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fixedMessages_data();
    void fixedMessages();
    void nodeOutOfCluster_data();
    void nodeOutOfCluster();
    void noServer();
    void otherExceptions();
    void lostConnectionDuringSave();
    void lostConnectionWhileRefreshing();
    void failedPostKeepsTheEdit();
    void lostConnectionTakesEntryLines();
    void interruptedStatementDuringSave();

private:
    void killRetailConnection();

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
};

namespace {

const QString kLost = QStringLiteral("Database terputus, sedang mencoba koneksi ulang");

// Interrupts the running statement of a connection from another one after
// a pause, the way an administrator's KILL QUERY does.
std::thread killQueryLater(qlonglong id, int delayMs)
{
    return std::thread([id, delayMs] {
        ScratchDatabase::withOtherConnection(QString(), [id, delayMs](QSqlDatabase &db) {
            QThread::msleep(delayMs);
            QSqlQuery(db).exec(QStringLiteral("KILL QUERY ") + QString::number(id));
        });
    });
}

} // namespace

void TestDbErrors::initTestCase()
{
    SCRATCH_OPEN(m_db);
    m_arDB = std::make_unique<TArDB>();
    const QString error = ConnectToScratch(m_db);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    m_db.exec(QStringLiteral("CREATE TABLE barang (kode VARCHAR(10) PRIMARY KEY, nama VARCHAR(30) NOT NULL) ENGINE=InnoDB"));
    m_db.exec(QStringLiteral("CREATE TABLE jualdetail (id INT PRIMARY KEY, kode VARCHAR(10), "
                             "FOREIGN KEY (kode) REFERENCES barang (kode)) ENGINE=InnoDB"));
    m_db.exec(QStringLiteral("INSERT INTO barang VALUES ('B1', 'kopi'), ('B2', 'teh'), ('B3', 'gula')"));
    m_db.exec(QStringLiteral("INSERT INTO jualdetail VALUES (1, 'B1')"));
    m_db.exec(QStringLiteral("CREATE TABLE catatan (isi VARCHAR(20)) ENGINE=InnoDB CHARACTER SET utf8"));
}


void TestDbErrors::killRetailConnection()
{
    const qlonglong id = ArDB->GetValue(QStringLiteral("SELECT CONNECTION_ID()"), gvLargeInt).toLongLong();
    m_db.exec(QStringLiteral("KILL %1").arg(id));
}

void TestDbErrors::fixedMessages_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");

    QTest::newRow("duplicate key")
        << "INSERT INTO barang VALUES ('B1', 'dobel')"
        << "Terjadi duplikasi data\r\nPesan : Duplicate entry 'B1' for key 'PRIMARY'";
    QTest::newRow("row still referenced")
        << "DELETE FROM barang WHERE kode = 'B1'"
        << "Data tidak dapat dihapus karena sudah digunakan dalam proses";
    QTest::newRow("required column empty")
        << "INSERT INTO barang (kode, nama) VALUES ('B9', NULL)"
        << "Data masih kosong\r\nPesan : Column 'nama' cannot be null";
    QTest::newRow("any other error")
        << "SELECT * FROM tidakada"
        << "Terjadi kesalahan \r\nPesan : Table '" + m_db.name() + ".tidakada' doesn't exist\r\nKode : 1146";
    QTest::newRow("text longer than its column")
        << "INSERT INTO barang VALUES ('B7', REPEAT('x', 31))"
        << "Isian nama terlalu panjang untuk disimpan; perpendek isiannya lalu simpan lagi.";
    QTest::newRow("4-byte character in a utf8 column")
        << QString::fromUtf8("INSERT INTO catatan VALUES ('Bu Rina \xf0\x9f\x8c\xb8')")
        << "Isian isi berisi karakter yang tidak dapat disimpan (misalnya emoji); hapus karakter itu lalu simpan lagi.";
    // A node that left the primary component during a COMMIT did not commit.
    QTest::newRow("node out of the cluster at its COMMIT")
        << "SIGNAL SQLSTATE 'HY000' SET MYSQL_ERRNO=1180, MESSAGE_TEXT='Error while appending streaming replication "
           "fragment(provider status: Not connected to Primary Component)'"
        << "Server database sedang tidak tergabung dengan server lain.\r\nData belum tersimpan, silakan ulangi.";
    QTest::newRow("other failed COMMIT")
        << "SIGNAL SQLSTATE 'HY000' SET MYSQL_ERRNO=1180, MESSAGE_TEXT='Got error 4 during COMMIT'"
        << "Terjadi kesalahan \r\nPesan : Got error 4 during COMMIT\r\nKode : 1180";
    // The error of a later statement in one text is not lost.
    QTest::newRow("second of two statements")
        << "INSERT INTO barang VALUES ('B8', 'susu'); INSERT INTO barang VALUES ('B2', 'dobel')"
        << "Terjadi duplikasi data\r\nPesan : Duplicate entry 'B2' for key 'PRIMARY'";
}

void TestDbErrors::fixedMessages()
{
    QFETCH(QString, sql);
    QFETCH(QString, message);
    RecordingPrompter prompter;
    QObject window;
    try {
        ExecSQL(sql);
        QFAIL("the statement did not fail");
    } catch (const std::exception &e) {
        ShowDBError(&window, e);
    }
    QCOMPARE(prompter.texts(), QStringList{message});
    QCOMPARE(prompter.messages().first().kind, mkWarning);
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM barang WHERE kode = 'B1'")).toInt(), 1);
}

void TestDbErrors::nodeOutOfCluster_data()
{
    QTest::addColumn<QString>("refuse");
    QTest::newRow("statement refused") << QStringLiteral(
        "SIGNAL SQLSTATE '08S01' SET MYSQL_ERRNO=1047, MESSAGE_TEXT='WSREP has not yet prepared node for application use'");
    QTest::newRow("COMMIT failed") << QStringLiteral(
        "SIGNAL SQLSTATE 'HY000' SET MYSQL_ERRNO=1180, MESSAGE_TEXT='Error while appending streaming replication "
        "fragment(provider status: Not connected to Primary Component)'");
}

void TestDbErrors::nodeOutOfCluster()
{
    // A cluster node that left the others refuses statements with 1047 (or
    // its COMMIT with 1180), then, as it stops, loses the connection: every
    // save meanwhile is told the cause, until the node runs a statement again.
    QFETCH(QString, refuse);
    const QString out = QStringLiteral("Server database sedang tidak tergabung dengan server lain.\r\n"
                                       "Data belum tersimpan, silakan ulangi.");
    // Its session ends as the node stops; read here, not through it.
    auto save = [&] {
        m_db.exec(QStringLiteral("KILL %1").arg(m_db.value(QStringLiteral(
            "SELECT MAX(id) FROM information_schema.processlist WHERE db=DATABASE() AND id<>CONNECTION_ID()")).toLongLong()));
        try {
            TArTransaction transaction;
            ExecInsert(QStringLiteral("barang"), {QStringLiteral("kode"), QStringLiteral("nama")},
                       {QStringLiteral("C1"), QStringLiteral("cluster")}, true);
            transaction.commit();
            QFAIL("the save went through");
        } catch (const std::exception &e) {
            ShowDBError(nullptr, e);
        }
    };
    RecordingPrompter prompter;
    try {
        ExecSQL(refuse);
        QFAIL("the node did not refuse");
    } catch (const std::exception &e) {
        ShowDBError(nullptr, e);
    }
    save();
    save();
    QCOMPARE(prompter.texts(), QStringList({out, out, out}));

    // Answered again: a lost connection is told as one.
    QVERIFY(ExecSQL(QStringLiteral("SELECT 1")));
    save();
    QCOMPARE(prompter.texts().value(3), kLost + QStringLiteral("\r\nKoneksi sudah tersambung kembali.\r\n"
                                                               "Data belum tersimpan, silakan ulangi."));
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM barang WHERE kode = 'C1'")).toInt(), 0);
}

void TestDbErrors::noServer()
{
    RecordingPrompter prompter;
    TArConnection other;
    other.setHostName(QStringLiteral("127.0.0.1"));
    other.setPort(1);
    other.setUserName(QStringLiteral("root"));
    try {
        other.connect();
        QFAIL("connected to nothing");
    } catch (const EDatabaseError &e) {
        QVERIFY(e.isNoServer());
        ShowDBError(nullptr, e);
    }
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Tidak dapat terkonesi dengan database")});
    QVERIFY(!other.isConnected());
    QVERIFY(ArDB->Connected());
}

void TestDbErrors::otherExceptions()
{
    RecordingPrompter prompter;
    QVERIFY(!HandleDBError(nullptr, EArError(QStringLiteral("Gagal"))));
    QVERIFY(prompter.messages().isEmpty());
    ShowDBError(nullptr, EArError(QStringLiteral("Gagal")));
    ShowDBError(nullptr, SilentAbort());
    ShowDBError(nullptr, std::make_exception_ptr(std::runtime_error("rusak")));
    QCOMPARE(prompter.texts(), (QStringList{QStringLiteral("Gagal"), QStringLiteral("rusak")}));
}

// The connection is killed in the middle of a save: the save is reported as
// not done, the server rolled it back, and the next statement works.
void TestDbErrors::lostConnectionDuringSave()
{
    RecordingPrompter prompter;
    QObject window;
    try {
        TArTransaction transaction;
        ExecInsert(QStringLiteral("barang"), {QStringLiteral("kode"), QStringLiteral("nama")},
                   {QStringLiteral("S1"), QStringLiteral("simpan")}, true);
        killRetailConnection();
        ExecInsert(QStringLiteral("barang"), {QStringLiteral("kode"), QStringLiteral("nama")},
                   {QStringLiteral("S2"), QStringLiteral("simpan")}, true);
        transaction.commit();
        QFAIL("the save went through a killed connection");
    } catch (const std::exception &e) {
        ShowDBError(&window, e);
    }
    QCOMPARE(prompter.texts(), QStringList{kLost + QStringLiteral("\r\nKoneksi sudah tersambung kembali.\r\n"
                                                                  "Data belum tersimpan, silakan ulangi.")});
    QVERIFY(ArDB->Connected());
    QVERIFY(ExecSQL(QStringLiteral("SELECT 1")));
    QCOMPARE(ArDB->GetValue(QStringLiteral("SELECT @@autocommit"), gvInteger).toInt(), 1);
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM barang WHERE kode IN ('S1', 'S2')")).toInt(), 0);
}

// A list refreshed after its connection was lost opens again without a word.
void TestDbErrors::lostConnectionWhileRefreshing()
{
    auto list = OpenQuery(QStringLiteral("SELECT * FROM barang ORDER BY kode"));
    QVERIFY(list->locate(QStringLiteral("kode"), QStringLiteral("B2")));
    RecordingPrompter prompter;
    killRetailConnection();
    RefreshDataset(list.get(), rmBookmark);
    QVERIFY(prompter.messages().isEmpty());
    QCOMPARE(list->asString(u"kode"), QStringLiteral("B2"));

    // The error reaching the handler with the list as sender does the same.
    killRetailConnection();
    try {
        list->refresh();
        QFAIL("refreshed through a killed connection");
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.code(), 2013);
        QVERIFY(HandleDBError(list.get(), e));
    }
    QVERIFY(prompter.messages().isEmpty());
    QVERIFY(list->isActive());
    QCOMPARE(list->recordCount(), int(m_db.value(QStringLiteral("SELECT COUNT(*) FROM barang")).toInt()));
    QVERIFY(ArDB->Connected());
}

// A refresh posts a pending edit first, a grid cell posts what was typed.
// When that post fails the edit is kept and the user is told, also when the
// connection was lost on the way.
void TestDbErrors::failedPostKeepsTheEdit()
{
    auto list = OpenQuery(QStringLiteral("SELECT * FROM barang ORDER BY kode"));
    list->setBeforePost([](TArDataset &ds) {
        if (ds.asString(u"nama").isEmpty())
            RaiseError(QStringLiteral("Nama barang kosong"));
    });
    QVERIFY(list->locate(QStringLiteral("kode"), QStringLiteral("B2")));
    RecordingPrompter prompter;

    list->setValue(u"nama", QString());
    RefreshDataset(list.get(), rmBookmark);
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Nama barang kosong")});
    QCOMPARE(list->state(), TArDataset::dsEdit);
    prompter.clear();

    list->setValue(u"nama", QStringLiteral("teh manis"));
    killRetailConnection();
    RefreshDataset(list.get(), rmBookmark);
    QCOMPARE(prompter.texts(), QStringList{kLost + QStringLiteral("\r\nKoneksi sudah tersambung kembali.\r\n"
                                                                  "Data belum tersimpan, silakan ulangi.")});
    QCOMPARE(list->state(), TArDataset::dsEdit);
    QCOMPARE(list->asString(u"nama"), QStringLiteral("teh manis"));
    QVERIFY(ArDB->Connected());
    // Posting again on the new connection saves it.
    list->post();
    QCOMPARE(m_db.value(QStringLiteral("SELECT nama FROM barang WHERE kode = 'B2'")).toString(), QStringLiteral("teh manis"));
    ExecSQL(QStringLiteral("UPDATE barang SET nama = 'teh' WHERE kode = 'B2'"));

    // The same for a value typed into a grid cell, which posts at once.
    TArDatasetModel model(list.get());
    QVERIFY(list->locate(QStringLiteral("kode"), QStringLiteral("B2")));
    prompter.clear();
    killRetailConnection();
    QVERIFY(!model.setData(model.index(list->recNo(), model.columnOfField(u"nama")), QStringLiteral("teh tarik")));
    QCOMPARE(prompter.texts(), QStringList{kLost + QStringLiteral("\r\nKoneksi sudah tersambung kembali.\r\n"
                                                                  "Data belum tersimpan, silakan ulangi.")});
    QCOMPARE(list->state(), TArDataset::dsEdit);
    QCOMPARE(list->asString(u"nama"), QStringLiteral("teh tarik"));
    list->post();
    QCOMPARE(m_db.value(QStringLiteral("SELECT nama FROM barang WHERE kode = 'B2'")).toString(), QStringLiteral("teh tarik"));
    ExecSQL(QStringLiteral("UPDATE barang SET nama = 'teh' WHERE kode = 'B2'"));
}

// Lines typed into an entry window live in a temporary table of the
// session; when the session is lost with them, the user is told. The window
// makes its table again when the connection is back.
void TestDbErrors::lostConnectionTakesEntryLines()
{
    const QString create = QStringLiteral("CREATE TEMPORARY TABLE jualtemp (kode VARCHAR(10), qty INT)");
    ExecDirect(create);
    ExecDirect(QStringLiteral("INSERT INTO jualtemp VALUES ('B1', 2)"));
    auto lines = OpenQuery(QStringLiteral("SELECT * FROM jualtemp"));
    const auto remake = connect(ArDB->FDBCon, &TArConnection::reconnected, this, [&] { ExecDirect(create); });
    RecordingPrompter prompter;
    killRetailConnection();
    RefreshDataset(lines.get(), rmBookmark);
    disconnect(remake);
    QCOMPARE(prompter.texts(), QStringList{kLost + QStringLiteral("\r\nKoneksi sudah tersambung kembali.\r\n"
                                                                  "Baris transaksi yang belum disimpan hilang, silakan isi ulang.")});
    QVERIFY(lines->isActive());
    QVERIFY(lines->isEmpty());
    prompter.clear();
    ExecDirect(QStringLiteral("DROP TEMPORARY TABLE jualtemp"));

    // The same during a save of the entry window.
    ExecDirect(QStringLiteral("CREATE TEMPORARY TABLE jualtemp (kode VARCHAR(10), qty INT)"));
    killRetailConnection();
    QObject window;
    try {
        TArTransaction transaction;
        ExecSQL(QStringLiteral("INSERT INTO barang (kode, nama) SELECT kode, 'x' FROM jualtemp"));
        transaction.commit();
        QFAIL("saved through a killed connection");
    } catch (const std::exception &e) {
        ShowDBError(&window, e);
    }
    QCOMPARE(prompter.texts(), QStringList{kLost + QStringLiteral("\r\nKoneksi sudah tersambung kembali.\r\n"
                                                                  "Data belum tersimpan, silakan ulangi.\r\n"
                                                                  "Baris transaksi yang belum disimpan hilang, silakan isi ulang.")});
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, ExecSQL(QStringLiteral("SELECT * FROM jualtemp")));
    QVERIFY(ExecSQL(QStringLiteral("SELECT 1")));
}

// An interrupted statement ends the save but not the session: what the save
// wrote is rolled back, auto-commit is on again, and a later save does not
// commit the remains of the failed one.
void TestDbErrors::interruptedStatementDuringSave()
{
    RecordingPrompter prompter;
    QObject window;
    const qlonglong id = ArDB->GetValue(QStringLiteral("SELECT CONNECTION_ID()"), gvLargeInt).toLongLong();
    std::thread killer;
    try {
        TArTransaction transaction;
        ExecInsert(QStringLiteral("barang"), {QStringLiteral("kode"), QStringLiteral("nama")},
                   {QStringLiteral("K1"), QStringLiteral("setengah")}, true);
        killer = killQueryLater(id, 300);
        ExecSQL(QStringLiteral("SELECT SLEEP(10)"));
        transaction.commit();
        QFAIL("the save went on after its statement was interrupted");
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.code(), 1317);
        ShowDBError(&window, e);
    }
    killer.join();
    // The connection still answers: the statement was stopped, nothing was lost.
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Perintah database dihentikan sebelum selesai.\r\n"
                                                          "Data belum tersimpan, silakan ulangi.")});
    QVERIFY(ArDB->Connected());
    QCOMPARE(ArDB->GetValue(QStringLiteral("SELECT @@autocommit"), gvInteger).toInt(), 1);
    {
        TArTransaction transaction;
        ExecInsert(QStringLiteral("barang"), {QStringLiteral("kode"), QStringLiteral("nama")},
                   {QStringLiteral("K2"), QStringLiteral("utuh")}, true);
        transaction.commit();
    }
    QCOMPARE(m_db.value(QStringLiteral("SELECT GROUP_CONCAT(kode) FROM barang WHERE kode IN ('K1', 'K2')")).toString(),
             QStringLiteral("K2"));
    ExecSQL(QStringLiteral("DELETE FROM barang WHERE kode = 'K2'"));
}

QTEST_GUILESS_MAIN(TestDbErrors)
#include "tst_dberrors.moc"
