// Saves spread over the nodes of a loopback 3-node Galera cluster (started
// here with scripts/cluster-up): nothing reaches a user but what survived
// every attempt, nothing is lost, no number is given twice, and the nodes
// end with equal tables that keep the stock invariants.
//
// The cluster's first port is KALVONTE_TEST_CLUSTER_PORT (9420); its nodes
// use that port and the next two, the cluster's own traffic port+10..+18.

#include "ArConnection.h"
#include "ArDBError.h"
#include "ArSqlText.h"
#include "BenchSupport.h"
#include "Pembelian.h"
#include "StockInvariants.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <atomic>
#include <csignal>
#include <memory>

namespace {

const QString kDatabase = QStringLiteral("kalvonte_cluster");
constexpr int kItems = 1000;
constexpr int kHot = 200;

// What one register process reported.
struct TRegister
{
    int node = 0;       // 0..2
    int saves = 0;
    int retries = 0;
    int errors = 0;
    QString firstError;
    QStringList numbers;
    QStringList shown;    // what its cashier was shown, a repeat once
    double slowest = 0;   // ms of its slowest sale
};

// A purchase of 8 lines of the shared items for the shop's warehouse.
TPembelian purchase(int shop, int n, TArConnection &con)
{
    TPembelian d;
    d.tanggal = QDate::currentDate();
    d.jatuhtempo = d.tanggal;
    d.idsupplier = 1;
    d.idkaryawan = 1;
    d.idgudang = shop + 1;
    d.idtermin = 1;
    d.iduser = 1;
    for (int line = 0; line < 8; ++line) {
        TBarisBeli b = BarisBarangBeli(
            QStringLiteral("B%1").arg(1 + (n * 37 + line * 23 + shop * 7) % kHot, 7, 10, QChar(u'0')), &con);
        b.qty = 40;
        b.hargabeli = 900;
        b.hargabelitemp = 900;
        d.baris.append(b);
    }
    return d;
}

} // namespace

class TestCluster : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void stockDocumentsOnSharedItems();
    void shopDocumentsAtFullSpeed();
    void registersSpreadOverNodes();
    void chainOfShops();
    void nodeCutOffMidSave();
    void nodeStoppedAndRejoining();
    void nodeKilledAndRejoining();
    void nodeRejoiningRightAfterAnother();

private:
    int port(int node) const { return m_port + node; }
    QString nodeList() const { return QStringLiteral("%1,%2,%3").arg(port(0)).arg(port(1)).arg(port(2)); }
    // Runs a script or bench program to its end; its output goes to the log.
    int run(const QString &program, const QStringList &args, int timeoutSeconds, QString *errors = nullptr,
            QString *output = nullptr) const;
    // Registers as processes, register i on node nodes[i] and warehouse
    // warehouses[i], saving for `seconds` or until `stopFile` exists;
    // `during` runs meanwhile.
    QList<TRegister> registers(const QList<int> &nodes, const QList<int> &warehouses, double seconds,
                               const std::function<void()> &during = {}, int pause = 0,
                               const QString &stopFile = {});
    // Every reported sale is there, posted with its lines, and no number
    // was reported twice.
    void verifySales(const QList<TRegister> &regs);
    // Invariants hold on every node and its tables are equal.
    void verifyNodesEqual();
    // A value of the node's SHOW STATUS.
    static QString status(TArConnection &node, const char *name);

    QString m_dir;
    int m_port = 0;
    int m_registers = 0;   // started so far: each draws its own sales
    double m_calmSlowest = 0;   // ms: the slowest sale of registersSpreadOverNodes
    bool m_up = false;
};

int TestCluster::run(const QString &program, const QStringList &args, int timeoutSeconds, QString *errors,
                     QString *output) const
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutSeconds * 1000)) {
        p.kill();
        p.waitForFinished();
        qWarning("%s did not end within %d s", qPrintable(program), timeoutSeconds);
        return -1;
    }
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    for (const QString &line : out.split(u'\n', Qt::SkipEmptyParts))
        qInfo().noquote() << line;
    if (!err.trimmed().isEmpty())
        qInfo().noquote() << err.trimmed();
    if (errors)
        *errors = err;
    if (output)
        *output = out;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

void TestCluster::initTestCase()
{
    m_port = qEnvironmentVariableIntValue("KALVONTE_TEST_CLUSTER_PORT");
    if (m_port <= 0)
        m_port = 9420;
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() && QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                             ? QStringLiteral("/dev/shm") : QDir::tempPath();
    m_dir = QStringLiteral("%1/kalvonte-cluster-%2").arg(base).arg(m_port);
    run(QStringLiteral(KALVONTE_SOURCE_DIR "/scripts/cluster-down"),
        {QStringLiteral("--port"), QString::number(m_port), QStringLiteral("--dir"), m_dir}, 120);
    QDir(m_dir).removeRecursively();
    QString errors;
    const int status = run(QStringLiteral(KALVONTE_SOURCE_DIR "/scripts/cluster-up"),
                           {QStringLiteral("--fast"), QStringLiteral("--port"), QString::number(m_port),
                            QStringLiteral("--dir"), m_dir, QStringLiteral("--password"),
                            qEnvironmentVariable("KALVONTE_TEST_DB_PASSWORD", QStringLiteral("kalvonte-test"))},
                           600, &errors);
    m_up = true;
    // cluster-up's 3: galera-4 or rsync is not installed on this machine.
    if (status == 3)
        QSKIP(qPrintable(QStringLiteral("Cluster tests skipped: ") + errors.trimmed()));
    QVERIFY2(status == 0, qPrintable(QStringLiteral("cluster-up failed: ") + errors));
    qputenv("KALVONTE_TEST_DB_PORT", QByteArray::number(port(0)));
    QCOMPARE(run(QStringLiteral(KALVONTE_BENCH_STOCK),
                 {QStringLiteral("generate"), QStringLiteral("--database"), kDatabase, QStringLiteral("--items"),
                  QString::number(kItems)}, 300), 0);

    // The registers' cashier, customer and numbering (one register alone
    // on the first node for a second), and the purchases' supplier.
    QCOMPARE(run(QStringLiteral(KALVONTE_BENCH_PENJUALANPOS),
                 {QStringLiteral("load"), QStringLiteral("--database"), kDatabase, QStringLiteral("--registers"),
                  QStringLiteral("1"), QStringLiteral("--seconds"), QStringLiteral("1")}, 300), 0);
    TArConnection con;
    connectTo(con, kDatabase, port(0));
    con.exec(TSqlText("INSERT INTO supplier (idsupplier, nama, maxhutang) VALUES (1,'Toko Maju',0)"));
}

void TestCluster::cleanupTestCase()
{
    if (!m_up)
        return;
    run(QStringLiteral(KALVONTE_SOURCE_DIR "/scripts/cluster-down"),
        {QStringLiteral("--port"), QString::number(m_port), QStringLiteral("--dir"), m_dir}, 180);
    if (qEnvironmentVariable("KALVONTE_TEST_KEEP_DB") != u"1")
        QDir(m_dir).removeRecursively();
}

QList<TRegister> TestCluster::registers(const QList<int> &nodes, const QList<int> &warehouses, double seconds,
                                        const std::function<void()> &during, int pause, const QString &stopFile)
{
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int i = 0; i < nodes.size(); ++i) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KALVONTE_TEST_DB_PORT"), QString::number(port(nodes.at(i))));
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(KALVONTE_BENCH_PENJUALANPOS),
                 {QStringLiteral("worker"), QStringLiteral("--database"), kDatabase, QStringLiteral("--seconds"),
                  QString::number(seconds), QStringLiteral("--hot"), QString::number(kHot), QStringLiteral("--id"),
                  QString::number(++m_registers), QStringLiteral("--gudang"),
                  QString::number(warehouses.at(i)), QStringLiteral("--pause"), QString::number(pause),
                  QStringLiteral("--stop-file"), stopFile});
        procs.push_back(std::move(p));
    }
    if (during)
        during();
    QList<TRegister> regs;
    for (int i = 0; i < nodes.size(); ++i) {
        QProcess &p = *procs[std::size_t(i)];
        TRegister r;
        r.node = nodes.at(i);
        if (!p.waitForFinished(int(seconds * 1000) + 180000)) {
            p.kill();
            p.waitForFinished();
        }
        const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
        const QStringList head = out.value(0).split(u' ');
        if (head.size() < 3) {
            r.errors = 1;
            r.firstError = QStringLiteral("register ended without its figures: ")
                           + QString::fromUtf8(p.readAllStandardError()).left(300);
        } else {
            r.saves = head.at(0).toInt();
            r.retries = head.at(1).toInt();
            r.errors = head.at(2).toInt();
            r.firstError = head.mid(3).join(u' ');
            r.numbers = out.value(2).split(u',', Qt::SkipEmptyParts);
            r.shown = out.value(3).split(QStringLiteral(" | "), Qt::SkipEmptyParts);
            for (const QString &ms : out.value(1).split(u',', Qt::SkipEmptyParts))
                r.slowest = qMax(r.slowest, ms.toDouble());
        }
        qInfo("register %d on node %d: %d sales, %d retries, slowest %.0f ms, %d errors%s", i, r.node + 1, r.saves,
              r.retries, r.slowest, r.errors, qPrintable(r.firstError.isEmpty() ? QString() : QStringLiteral(" (") + r.firstError + u')'));
        regs.append(r);
    }
    return regs;
}

void TestCluster::verifySales(const QList<TRegister> &regs)
{
    QStringList all;
    for (const TRegister &r : regs) {
        QCOMPARE(r.numbers.size(), r.saves);
        all += r.numbers;
    }
    QVERIFY(!all.isEmpty());
    QCOMPARE(QSet<QString>(all.cbegin(), all.cend()).size(), all.size());
    QList<TSqlText> quoted;
    for (const QString &n : all)
        quoted.append(SqlStr(n));
    TArConnection con;
    connectTo(con, kDatabase, port(0));
    readAfterCluster(con);
    QSqlQuery q = con.query("SELECT COUNT(*) FROM jual j WHERE j.posting=1 AND j.nonota IN (" + SqlJoin(quoted, ",")
                            + ") AND (SELECT COUNT(*) FROM jualdetail d WHERE d.nonota=j.nonota)=5");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), all.size());
}

void TestCluster::verifyNodesEqual()
{
    QStringList checksums;
    for (int node = 0; node < 3; ++node) {
        TArConnection con;
        connectTo(con, kDatabase, port(node));
        readAfterCluster(con);
        const QStringList faults = CheckStockInvariants(con.database());
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("node %1: ").arg(node + 1) + faults.value(0)));
        QSqlQuery tables = con.query(TSqlText(
            "SELECT GROUP_CONCAT(CONCAT('`',table_name,'`') ORDER BY table_name) FROM information_schema.tables "
            "WHERE table_schema=DATABASE() AND table_type='BASE TABLE'"));
        QVERIFY(tables.next());
        QSqlQuery sums = con.query(TSqlText::Raw(QStringLiteral("CHECKSUM TABLE ") + tables.value(0).toString()));
        QString text;
        while (sums.next())
            text += sums.value(0).toString() + u'=' + sums.value(1).toString() + u'\n';
        QVERIFY(text.count(u'\n') > 50);
        checksums.append(text);
    }
    QCOMPARE(checksums.at(1), checksums.at(0));
    QCOMPARE(checksums.at(2), checksums.at(0));
}

QString TestCluster::status(TArConnection &node, const char *name)
{
    QSqlQuery q = node.query(QStringLiteral("SHOW STATUS LIKE '%1'").arg(QLatin1String(name)));
    return q.next() ? q.value(1).toString() : QString();
}

void TestCluster::stockDocumentsOnSharedItems()
{
    // 8 connections over the nodes 3/3/2 on the first 200 items; the bench
    // fails on any save that reached its caller or on broken invariants.
    QCOMPARE(run(QStringLiteral(KALVONTE_BENCH_STOCK),
                 {QStringLiteral("concurrency"), QStringLiteral("--database"), kDatabase, QStringLiteral("--nodes"),
                  nodeList(), QStringLiteral("--connections"), QStringLiteral("8"), QStringLiteral("--items-kind"),
                  QStringLiteral("shared"), QStringLiteral("--seconds"), QStringLiteral("6"), QStringLiteral("--hot"),
                  QString::number(kHot)}, 600), 0);
    verifyNodesEqual();
}

void TestCluster::shopDocumentsAtFullSpeed()
{
    // Purchases, transfers and adjustments of a shop per node, 8 writers
    // saving without pause, their first saves together as a chain's shops
    // open in the morning: the bench fails on any save that gave up, a
    // number given twice or one reported and not found.
    QString out;
    const int status =
        run(QStringLiteral(KALVONTE_BENCH_STOCK),
            {QStringLiteral("documents"), QStringLiteral("--database"), kDatabase, QStringLiteral("--nodes"),
             nodeList(), QStringLiteral("--connections"), QStringLiteral("8"), QStringLiteral("--seconds"),
             QStringLiteral("15"), QStringLiteral("--hot"), QString::number(kHot)}, 600, nullptr, &out);
    // Every document posts its stock before it takes its number: it meets
    // other nodes' saves of its kind about as rarely as a sale does.
    for (const char *kind : {"purchases", "transfers", "adjustments"}) {
        const QRegularExpressionMatch m =
            QRegularExpression(QLatin1String(kind) + QStringLiteral(" *:.*at most (\\d+) attempts")).match(out);
        QVERIFY2(m.hasMatch(), qPrintable(out));
        QVERIFY2(m.captured(1).toInt() <= 10, qPrintable(m.captured(0)));
    }
    QCOMPARE(status, 0);
    verifyNodesEqual();
}

void TestCluster::registersSpreadOverNodes()
{
    // Registers pause about 50 ms between sales: at full speed all eight
    // draw from one number series and a slower node's save can lose its
    // number on every attempt.
    const QList<TRegister> regs = registers({0, 1, 2, 0, 1, 2, 0, 1}, QList<int>(8, 1), 8, {}, 50);
    for (const TRegister &r : regs) {
        QVERIFY2(r.errors == 0, qPrintable(r.firstError));
        m_calmSlowest = qMax(m_calmSlowest, r.slowest);
    }
    verifySales(regs);
    verifyNodesEqual();
}

void TestCluster::chainOfShops()
{
    // Shop i on node i with warehouse i+1: four registers each, and a
    // purchase now and then on the items all shops sell. A register sells
    // about every 100 ms: every shop draws from the same number series (the
    // branch code is the database's).
    QList<int> nodes, warehouses;
    for (int shop = 0; shop < 3; ++shop) {
        for (int r = 0; r < 4; ++r) {
            nodes.append(shop);
            warehouses.append(shop + 1);
        }
    }
    QStringList purchases[3];
    QString purchaseErrors[3];
    std::atomic_bool stop{false};
    std::vector<std::unique_ptr<QThread>> buyers;
    for (int shop = 0; shop < 3; ++shop) {
        buyers.emplace_back(QThread::create([&, shop] {
            try {
                TArConnection con;
                connectTo(con, kDatabase, port(shop));
                for (int n = 0; !stop && n < 6; ++n) {
                    purchases[shop].append(SimpanBeli(purchase(shop, n, con), {}, &con));
                    QThread::msleep(800);
                }
            } catch (const std::exception &e) {
                purchaseErrors[shop] = QString::fromUtf8(e.what());
            }
        }));
        buyers.back()->start();
    }
    const QList<TRegister> regs = registers(nodes, warehouses, 10, [&] {
        QThread::msleep(10000);
        stop = true;
        for (auto &b : buyers)
            b->wait();
    }, 100);
    for (const TRegister &r : regs)
        QVERIFY2(r.errors == 0, qPrintable(r.firstError));
    QStringList allPurchases;
    for (int shop = 0; shop < 3; ++shop) {
        QVERIFY2(purchaseErrors[shop].isEmpty(), qPrintable(purchaseErrors[shop]));
        QVERIFY(!purchases[shop].isEmpty());
        allPurchases += purchases[shop];
    }
    QCOMPARE(QSet<QString>(allPurchases.cbegin(), allPurchases.cend()).size(), allPurchases.size());
    verifySales(regs);
    TArConnection con;
    connectTo(con, kDatabase, port(2));
    readAfterCluster(con);
    QList<TSqlText> quoted;
    for (const QString &n : allPurchases)
        quoted.append(SqlStr(n));
    QSqlQuery q = con.query("SELECT COUNT(*) FROM beli b WHERE b.nofaktur IN (" + SqlJoin(quoted, ",")
                            + ") AND (SELECT COUNT(*) FROM belidetail d WHERE d.nofaktur=b.nofaktur)=8");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), allPurchases.size());
    verifyNodesEqual();
}

void TestCluster::nodeCutOffMidSave()
{
    // Node 3 is cut off from the others (as by a broken cable) in the middle
    // of a purchase on it: its next statement and its ROLLBACK are refused
    // (1047). Nothing of it may reach any node, also
    // not once the node is back and the same register saves again.
    TArConnection admin, con, other;
    connectTo(admin, kDatabase, port(2));
    connectTo(con, kDatabase, port(2));
    connectTo(other, kDatabase, port(0));
    const auto purchases = [&] {
        readAfterCluster(other);
        QSqlQuery q = other.query(QStringLiteral("SELECT COUNT(*) FROM beli"));
        return q.next() ? q.value(0).toInt() : -1;
    };
    const int before = purchases();
    const auto isolate = [&](bool on) {
        admin.exec(QStringLiteral("SET GLOBAL wsrep_provider_options='gmcast.isolate=%1'").arg(on ? 1 : 0));
    };
    const auto waitFor = [&](const char *name, const QString &value) {
        QElapsedTimer clock;
        clock.start();
        while (status(admin, name) != value && clock.elapsed() < 60000)
            QThread::msleep(50);
        return status(admin, name) == value;
    };
    // Its stock on hand is posted; its number, header, lines and stock card
    // are next.
    bool cut = false, out = false;
    con.setBeforeStatement([&](const QString &sql) {
        if (!cut && sql.contains(QStringLiteral("FROM tempnomor WHERE idnomor=2"))) {
            cut = true;
            isolate(true);
            out = waitFor("wsrep_cluster_status", QStringLiteral("non-Primary"));
        }
    });
    int refused = 0;
    try {
        SimpanBeli(purchase(2, 1, con), {}, &con);
    } catch (const EDatabaseError &e) {
        refused = e.code();
    }
    QVERIFY(cut && out);
    QCOMPARE(refused, 1047);
    // Cut off, the register's next save is refused as well.
    refused = 0;
    try {
        SimpanBeli(purchase(2, 2, con), {}, &con);
    } catch (const EDatabaseError &e) {
        refused = e.code();
    }
    QCOMPARE(refused, 1047);
    // The others go on meanwhile, on rows the cut-off save did not write
    // (an applied change it had written would abort its transaction); node
    // 3 takes their change when it is back.
    other.exec(QStringLiteral("INSERT INTO supplier (idsupplier, nama, maxhutang) VALUES (2,'Toko Baru',0)"));
    isolate(false);
    QVERIFY(waitFor("wsrep_cluster_status", QStringLiteral("Primary")));
    QVERIFY(waitFor("wsrep_local_state_comment", QStringLiteral("Synced")));
    // Back: the same register's next save goes through and commits only itself.
    QVERIFY(!SimpanBeli(purchase(2, 4, con), {}, &con).isEmpty());
    verifyNodesEqual();
    QCOMPARE(purchases(), before + 1);
}

void TestCluster::nodeStoppedAndRejoining()
{
    // Node 3 stops while 8 registers save; it comes back afterwards.
    const QList<int> nodes{0, 1, 2, 0, 1, 2, 0, 1};
    const QString scripts = QStringLiteral(KALVONTE_SOURCE_DIR "/scripts/");
    const QStringList where{QStringLiteral("--port"), QString::number(m_port), QStringLiteral("--dir"), m_dir,
                            QStringLiteral("--node"), QStringLiteral("3")};
    int stopped = -1;
    const QList<TRegister> regs = registers(nodes, QList<int>(8, 1), 12, [&] {
        QThread::msleep(4000);
        stopped = run(scripts + QStringLiteral("cluster-down"), where, 120);
    }, 50);
    QCOMPARE(stopped, 0);
    for (const TRegister &r : regs) {
        if (r.node == 2) {
            // Told that its sales failed from the moment the node went, and
            // why: once told the node is out, that is what every later
            // failure says while it stays out.
            QVERIFY(r.errors > 0);
            qInfo("the cashier on node 3 saw: %s", qPrintable(r.shown.join(QStringLiteral(" | "))));
            const QString out = QStringLiteral("Server database sedang tidak tergabung dengan server lain.");
            const qsizetype told = r.shown.indexOf(out + QStringLiteral("/Data belum tersimpan, silakan ulangi."));
            QVERIFY(told >= 0);
            for (const QString &text : r.shown.mid(told))
                QVERIFY2(text.startsWith(out), qPrintable(r.shown.join(QStringLiteral(" | "))));
        } else {
            QVERIFY2(r.errors == 0, qPrintable(r.firstError));
            QVERIFY(r.saves > 0);
        }
    }
    verifySales(regs);
    QCOMPARE(run(scripts + QStringLiteral("cluster-up"),
                 where + QStringList{QStringLiteral("--fast"), QStringLiteral("--password"),
                                     qEnvironmentVariable("KALVONTE_TEST_DB_PASSWORD",
                                                          QStringLiteral("kalvonte-test"))}, 300), 0);
    verifyNodesEqual();
}

void TestCluster::nodeKilledAndRejoining()
{
    // A node is killed (a power cut, the OOM killer) while 8 registers save
    // and started again while they go on, three times (nodes 3, 2, 3): it
    // recovers the position of its data and takes only the changes it
    // missed. The other nodes stay the primary component throughout, also
    // while it joins again, and their registers see at most a short wait.
    const QList<int> nodes{0, 1, 2, 0, 1, 2, 0, 1};
    const QString scripts = QStringLiteral(KALVONTE_SOURCE_DIR "/scripts/");
    const QString stop = m_dir + QStringLiteral("/stop-registers");
    // A wait above 3 s is the others waiting for the dead node. The bound
    // grows only where this machine is so slow that calm saves come near it.
    const double limit = qMax(3000.0, 1.5 * m_calmSlowest);
    for (const int killed : {2, 1, 2}) {
        const QStringList where{QStringLiteral("--port"), QString::number(m_port), QStringLiteral("--dir"), m_dir,
                                QStringLiteral("--node"), QString::number(killed + 1)};
        QFile::remove(stop);
        QFile pidFile(m_dir + QStringLiteral("/node-%1/mysqld.pid").arg(killed + 1));
        QVERIFY(pidFile.open(QIODevice::ReadOnly));
        const pid_t pid = pid_t(pidFile.readAll().trimmed().toLongLong());
        QVERIFY(pid > 0);
        // The others' view of the cluster, read every 100 ms.
        std::atomic_bool watching{true};
        QStringList notPrimary;
        std::unique_ptr<QThread> watch(QThread::create([&] {
            try {
                QList<std::shared_ptr<TArConnection>> others;
                for (int node = 0; node < 3; ++node) {
                    if (node == killed)
                        continue;
                    others.append(std::make_shared<TArConnection>());
                    connectTo(*others.back(), kDatabase, port(node));
                }
                while (watching) {
                    for (const auto &c : std::as_const(others)) {
                        const QString state = status(*c, "wsrep_cluster_status");
                        if (state != u"Primary")
                            notPrimary.append(QStringLiteral("node on %1: %2").arg(c->port()).arg(state));
                    }
                    QThread::msleep(100);
                }
            } catch (const std::exception &e) {
                notPrimary.append(QString::fromUtf8(e.what()));
            }
        }));
        watch->start();
        int started = -1;
        QString said;
        QElapsedTimer clock;
        qint64 killedAt = 0, backAt = 0;
        const QList<TRegister> regs = registers(nodes, QList<int>(8, 1), 300, [&] {
            clock.start();
            QThread::msleep(2000);
            ::kill(pid, SIGKILL);
            killedAt = clock.elapsed();
            QThread::msleep(2000);
            started = run(scripts + QStringLiteral("cluster-up"),
                          where + QStringList{QStringLiteral("--fast"), QStringLiteral("--password"),
                                              qEnvironmentVariable("KALVONTE_TEST_DB_PASSWORD",
                                                                   QStringLiteral("kalvonte-test"))}, 300, &said);
            backAt = clock.elapsed();
            QThread::msleep(2000);
            QFile(stop).open(QIODevice::WriteOnly);
        }, 50, stop);
        watching = false;
        watch->wait();
        QFile::remove(stop);
        QCOMPARE(started, 0);
        qInfo("node %d killed at %.1f s, synced again at %.1f s", killed + 1, killedAt / 1000.0, backAt / 1000.0);
        QVERIFY2(notPrimary.isEmpty(), qPrintable(notPrimary.mid(0, 5).join(QStringLiteral("; "))));
        // It took the changes it missed, not a copy of the database.
        QVERIFY2(said.contains(QStringLiteral("recovered position")), qPrintable(said));
        QFile log(m_dir + QStringLiteral("/node-%1/error.log").arg(killed + 1));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        const QByteArray rejoin = text.mid(qMax(qsizetype(0), text.lastIndexOf("WSREP: Start replication")));
        QVERIFY2(rejoin.contains("IST received"), "the node did not catch up from the others' recent changes");
        for (const TRegister &r : regs) {
            if (r.node == killed)
                continue;
            QVERIFY2(r.errors == 0, qPrintable(r.firstError));
            QVERIFY(r.saves > 0);
            QVERIFY2(r.slowest <= limit, qPrintable(QStringLiteral("a sale on node %1 took %2 ms (limit %3 ms)")
                                                        .arg(r.node + 1).arg(r.slowest).arg(limit)));
        }
        verifySales(regs);
        verifyNodesEqual();
    }
}

void TestCluster::nodeRejoiningRightAfterAnother()
{
    // Node 3 is killed and comes back; right after, node 1 is cut off for
    // 8 s while a shop on node 2 goes on buying. The cluster prefers node 3,
    // which holds the fewest recent changes, to give node 1 what it missed.
    // Node 1 comes back on its own, or, where no node could give it that
    // while it ran, by cluster-up --node 1, which asks a node that holds it
    // or gives it a whole copy. Both end synced in a cluster of three.
    const QString scripts = QStringLiteral(KALVONTE_SOURCE_DIR "/scripts/");
    const auto where = [&](int node) {
        return QStringList{QStringLiteral("--port"), QString::number(m_port), QStringLiteral("--dir"), m_dir,
                           QStringLiteral("--node"), QString::number(node), QStringLiteral("--fast"),
                           QStringLiteral("--password"),
                           qEnvironmentVariable("KALVONTE_TEST_DB_PASSWORD", QStringLiteral("kalvonte-test"))};
    };
    std::atomic_bool stop{false};
    QStringList bought;
    QString buyError;
    std::unique_ptr<QThread> buyer(QThread::create([&] {
        try {
            TArConnection con;
            connectTo(con, kDatabase, port(1));
            for (int n = 100; !stop; ++n) {
                bought.append(SimpanBeli(purchase(1, n, con), {}, &con));
                QThread::msleep(100);
            }
        } catch (const std::exception &e) {
            buyError = QString::fromUtf8(e.what());
        }
    }));
    buyer->start();
    QFile pidFile(m_dir + QStringLiteral("/node-3/mysqld.pid"));
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    ::kill(pid_t(pidFile.readAll().trimmed().toLongLong()), SIGKILL);
    // Started again before the killed server has quite ended: it still
    // takes only the changes it missed.
    QThread::msleep(1000);
    QString said;
    QCOMPARE(run(scripts + QStringLiteral("cluster-up"), where(3), 300, &said), 0);
    QVERIFY2(said.contains(QStringLiteral("recovered position")), qPrintable(said));

    TArConnection first;
    connectTo(first, kDatabase, port(0));
    const auto isolate = [&](bool on) {
        first.exec(QStringLiteral("SET GLOBAL wsrep_provider_options='gmcast.isolate=%1'").arg(on ? 1 : 0));
    };
    isolate(true);
    QThread::msleep(8000);
    isolate(false);
    QElapsedTimer clock;
    clock.start();
    bool back = false;
    try {
        while (!back && clock.elapsed() < 60000) {
            back = status(first, "wsrep_local_state_comment") == u"Synced" && status(first, "wsrep_cluster_size") == u"3";
            QThread::msleep(100);
        }
    } catch (const EDatabaseError &e) {
        qInfo("node 1 left: %s", qPrintable(e.message()));
    }
    if (back) {
        qInfo("node 1 synced again %.1f s after the cut ended", clock.elapsed() / 1000.0);
    } else {
        QThread::msleep(2000);
        QCOMPARE(run(scripts + QStringLiteral("cluster-up"), where(1), 300), 0);
        qInfo("node 1 came back by cluster-up --node 1, %.1f s after the cut ended", clock.elapsed() / 1000.0);
    }
    stop = true;
    buyer->wait();
    QVERIFY2(buyError.isEmpty(), qPrintable(buyError));
    QVERIFY(!bought.isEmpty());
    for (int node = 0; node < 3; ++node) {
        TArConnection con;
        connectTo(con, kDatabase, port(node));
        QCOMPARE(status(con, "wsrep_local_state_comment"), QStringLiteral("Synced"));
        QCOMPARE(status(con, "wsrep_cluster_size"), QStringLiteral("3"));
    }
    verifyNodesEqual();
    TArConnection con;
    connectTo(con, kDatabase, port(0));
    readAfterCluster(con);
    QList<TSqlText> quoted;
    for (const QString &n : std::as_const(bought))
        quoted.append(SqlStr(n));
    QSqlQuery q = con.query("SELECT COUNT(*) FROM beli WHERE nofaktur IN (" + SqlJoin(quoted, ",") + ")");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), bought.size());
}

QTEST_GUILESS_MAIN(TestCluster)
#include "tst_cluster.moc"
