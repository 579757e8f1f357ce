#include "ApiMonitoring.h"
#include "ApiMonitoringUnit.h"

#include "ArAction.h"
#include "ArDB.h"
#include "ArDBGrid.h"
#include "ArDataset.h"
#include "ArErrors.h"
#include "RecordingPrompter.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "TypeUnit.h"
#include "WindowTyping.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

namespace {

// A small HTTP server on 127.0.0.1: keeps every request's bytes and answers
// each with the next status of its queue (200 when empty); -1 never
// answers; -2 reads the request and closes without a reply.
class TServerUji : public QObject
{
public:
    // Listening on port 0 lets the system pick a free port, which url() then reports. If listen
    // fails, QVERIFY records the failure and returns from the constructor before the connection
    // handler is connected.
    TServerUji()
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
        // One newConnection signal can stand for several queued sockets, so the loop drains them
        // all. readyRead may fire more than once per request, so baca collects the bytes per
        // socket. Each socket deletes itself when it disconnects.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { baca(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    // Complete requests, headers and body, in the order they were completed.
    QList<QByteArray> requests;
    // baca takes one status from the front for each complete request.
    QList<int> statuses;
    // Only a 200 reply carries this body; every other status gets an empty body.
    QByteArray answer = "{\"ok\":1}";

private:
    // Waits for the blank line that ends the headers, then for the whole body declared by
    // Content-Length, before it counts a request. For example, if the blank line starts at 100 and
    // the length is 20, the request is complete at 124 bytes. An incomplete buffer just returns,
    // and the next readyRead adds to it.
    void baca(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // With no Content-Length header the length stays 0, so the request is complete at the
        // blank line. The 15 skipped characters are "content-length:", which is matched without
        // regard to case.
        qsizetype length = 0;
        for (const QByteArray &line : buffer.left(end).split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        if (buffer.size() < end + 4 + length)
            return;
        requests.append(buffer.left(end + 4 + length));
        // Clearing the buffer lets a later request on the same socket start from scratch.
        buffer.clear();
        const int status = statuses.isEmpty() ? 200 : statuses.takeFirst();
        // -2 closes the socket without any reply. -1 leaves it open and silent, so the client
        // waits until its own time-out.
        if (status == -2)
            socket->disconnectFromHost();
        if (status < 0)
            return;
        // A 201 therefore comes back with an empty body, which kirimApiAnswers expects as an empty
        // string.
        const QByteArray body = status == 200 ? answer : QByteArray();
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/json\r\n"
                      "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->flush();
        // The reply says Connection: close, and the server closes its side after flushing.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

// A port where nothing listens.
quint16 portKosong()
{
    // Binds a free port and releases it, so a connection to that port is refused instead of
    // waiting.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

QByteArray body(const QByteArray &request)
{
    return request.mid(request.indexOf("\r\n\r\n") + 4);
}

// The name is matched without regard to case. Trimming the value also removes the "\r" left over
// from splitting on "\n". Returns an empty array when the header is absent.
QByteArray header(const QByteArray &request, const QByteArray &name)
{
    for (const QByteArray &line : request.left(request.indexOf("\r\n\r\n")).split('\n'))
        if (line.toLower().startsWith(name.toLower() + ':'))
            return line.mid(name.size() + 1).trimmed();
    return {};
}

} // namespace

// Items, employees and stock sent to a local HTTP server: the bytes of the
// requests, which rows count as sent, and the window at the keyboard.
class TestApiMonitoring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void jsonText_data();
    void jsonText();
    void requestBytes();
    void itemsMarkedBySendResult_data();
    void itemsMarkedBySendResult();
    void employeesAndStock();
    void kirimApiAnswers();
    void postingStops();
    void settingsAndPostingAtTheKeyboard();
    void rightsAreRequired();

private:
    // Reads one value through SqlValue as text; the tests compare it with strings such as "0" and
    // "1".
    QString value(const QString &sql) const { return SqlValue(m_db.db(), sql); }

    ScratchDatabase m_db;
    // Its FDBCon is the connection every posting call receives.
    std::unique_ptr<TArDB> m_arDB;
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestApiMonitoring::initTestCase()
{
    SCRATCH_OPEN(m_db);
    // OpenRetailDatabase returns an empty string on success, otherwise the error text that
    // QVERIFY2 prints.
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
}

void TestApiMonitoring::init()
{
    // Foreign key checks are off so the tables can be emptied in any order, then back on before
    // the inserts.
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
    for (const char *t : {"stokakhir", "barang_harga", "barang", "merk", "karyawan", "jabatan", "api_monitoring"})
        m_db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));
    m_db.exec(QStringLiteral("INSERT INTO merk (idmerk, merk) VALUES (1,'Gulaku')"));
    // B1 has a brand, a barcode and two price rows. B2 has no brand, an empty barcode, and a quote
    // and "=" in its name to exercise escaping.
    m_db.exec(QStringLiteral(
        "INSERT INTO barang (kodebarang, kode, Barcode, nama, grup, idmerk, hargapokok) VALUES "
        "('B1','GULA','899100','Gula Pasir 1 kg','Barang',1,14000),"
        "('B2','TEH','','Teh \"Celup\" isi=25','Barang',NULL,3500)"));
    m_db.exec(QStringLiteral("INSERT INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES "
                             "('B1',1,15500,1),('B1',2,16000.5,1)"));
    // B1 holds 12.5 in warehouse 1 and B2 holds 3 in warehouse 2; these are the stock bodies'
    // values.
    m_db.exec(QStringLiteral("INSERT INTO stokakhir (kodebarang, idgudang, stok) VALUES ('B1',1,12.5),('B2',2,3)"));
    m_db.exec(QStringLiteral("INSERT INTO jabatan (id, nama) VALUES (1,'Kasir')"));
    m_db.exec(QStringLiteral("INSERT INTO karyawan (idkaryawan, nik, nama, jnskelamin, alamat, notelp, idjabatan, tgllahir) "
                             "VALUES (7,'K7','Sari Dewi','Perempuan','Jl. Mawar 3','0812',1,'1990-04-05')"));
    // A 30 s time-out is the default; the tests that expect waits or failures lower it.
    SetBatasWaktuApi(30000);
    m_prompter = std::make_unique<RecordingPrompter>();
}

void TestApiMonitoring::cleanup()
{
    m_prompter.reset();
    // The default TUser is the user that rightsAreRequired expects to be refused.
    CurrentUser = TUser();
}

void TestApiMonitoring::jsonText_data()
{
    QTest::addColumn<TJsonMembers>("members");
    QTest::addColumn<QString>("text");
    // The layout is "{", then CRLF with a two-space indent before each member and commas between
    // members. Every value is written as a quoted string. No members give "{\r\n}".
    QTest::newRow("two members") << TJsonMembers{{"a", "1"}, {"b", "x y"}}
                                 << QStringLiteral("{\r\n  \"a\":\"1\",\r\n  \"b\":\"x y\"\r\n}");
    // "=" as \u003d: the body's encoding would otherwise percent-encode
    // everything after it.
    QTest::newRow("quote, backslash, equals, new line")
        << TJsonMembers{{"nama", "a\"b\\c=d\ne"}}
        << QStringLiteral("{\r\n  \"nama\":\"a\\\"b\\\\c\\u003dd\\ne\"\r\n}");
    QTest::newRow("none") << TJsonMembers{} << QStringLiteral("{\r\n}");
}

void TestApiMonitoring::jsonText()
{
    QFETCH(TJsonMembers, members);
    QFETCH(QString, text);
    QCOMPARE(TulisJson(members), text);
}

void TestApiMonitoring::requestBytes()
{
    TServerUji server;
    // With the default arguments every unsent item is posted. terkirim counts the rows that were
    // accepted.
    const THasilApi hasil = PostingBarangApi(server.url("/barang"), {}, {}, {}, m_arDB->FDBCon);
    QCOMPARE(hasil.terkirim, 2);
    QCOMPARE(server.requests.size(), 2);
    const QByteArray gula = server.requests[0];
    QVERIFY2(gula.startsWith("POST /barang HTTP/1.1\r\n"), gula.constData());
    QCOMPARE(header(gula, "Accept"), QByteArray("application/json"));
    QCOMPARE(header(gula, "Content-Type"), QByteArray("application/json; charset=utf-8"));
    QCOMPARE(header(gula, "Authorization"), "Basic " + QByteArray("admin:4821").toBase64());
    // Numbers go out as strings, and the brand is sent by its name, not its id.
    QCOMPARE(body(gula), QByteArray("{\r\n  \"kodebarang\":\"B1\",\r\n  \"kode\":\"GULA\",\r\n  \"Barcode\":\"899100\",\r\n"
                                    "  \"nama\":\"Gula Pasir 1 kg\",\r\n  \"grup\":\"Barang\",\r\n"
                                    "  \"hargapokok\":\"14000\",\r\n  \"merk\":\"Gulaku\"\r\n}"));
    QCOMPARE(body(server.requests[1]),
             QByteArray("{\r\n  \"kodebarang\":\"B2\",\r\n  \"kode\":\"TEH\",\r\n  \"Barcode\":\"\",\r\n"
                        "  \"nama\":\"Teh \\\"Celup\\\" isi\\u003d25\",\r\n  \"grup\":\"Barang\",\r\n"
                        "  \"hargapokok\":\"3500\",\r\n  \"merk\":\"\"\r\n}"));
}

void TestApiMonitoring::itemsMarkedBySendResult_data()
{
    QTest::addColumn<int>("status");   // 0: nothing listens; -1: no answer; -2: closed without a reply
    QTest::addColumn<bool>("sent");
    QTest::newRow("200") << 200 << true;
    QTest::newRow("201") << 201 << true;
    QTest::newRow("500") << 500 << false;
    QTest::newRow("404") << 404 << false;
    QTest::newRow("connection refused") << 0 << false;
    QTest::newRow("time-out") << -1 << false;
    QTest::newRow("closed without a reply") << -2 << false;
}

// The first item gets the status, the second 200: a failed row stays
// unsent and the run goes on; each row reaches the server once.
void TestApiMonitoring::itemsMarkedBySendResult()
{
    QFETCH(int, status);
    QFETCH(bool, sent);
    TServerUji server;
    // A 500 ms time-out keeps the silent (-1) case short.
    SetBatasWaktuApi(500);
    THasilApi hasil;
    // With nothing listening both rows fail and neither is marked; the server is not involved.
    if (status == 0) {
        const QString url = QStringLiteral("http://127.0.0.1:%1/barang").arg(portKosong());
        hasil = PostingBarangApi(url, {}, {}, {}, m_arDB->FDBCon);
        QCOMPARE(hasil.gagal, 2);
        QCOMPARE(value("SELECT SUM(send_monitoring) FROM barang"), QStringLiteral("0"));
        return;
    }
    // B1 gets the status under test and B2 gets 200.
    server.statuses = {status, 200};
    QList<int> progres;
    // Each call is encoded as done*10+of: 12 after row 1 of 2, 22 after row 2. Progress is
    // reported even when a row fails.
    hasil = PostingBarangApi(server.url("/barang"), {}, [&](int done, int of) { progres.append(done * 10 + of); },
                             {}, m_arDB->FDBCon);
    QCOMPARE(progres, (QList<int>{12, 22}));
    QCOMPARE(server.requests.size(), 2);
    QVERIFY(body(server.requests[0]).contains("\"B1\""));
    QCOMPARE(hasil.terkirim, sent ? 2 : 1);
    QCOMPARE(value("SELECT send_monitoring FROM barang WHERE kodebarang='B1'"), sent ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(value("SELECT send_monitoring FROM barang WHERE kodebarang='B2'"), QStringLiteral("1"));
    // A second run sends only what is still unsent.
    server.requests.clear();
    // B1 is sent again only if it failed the first time.
    PostingBarangApi(server.url("/barang"), {}, {}, {}, m_arDB->FDBCon);
    QCOMPARE(server.requests.size(), sent ? 0 : 1);
}

void TestApiMonitoring::employeesAndStock()
{
    TServerUji server;
    server.statuses = {200};
    // The employee body carries the position's name, found from jabatan through idjabatan, and the
    // birth date as yyyy-MM-dd.
    QCOMPARE(PostingKaryawanApi(server.url("/karyawan"), {}, {}, m_arDB->FDBCon).terkirim, 1);
    QCOMPARE(body(server.requests[0]),
             QByteArray("{\r\n  \"idkaryawan\":\"7\",\r\n  \"nama\":\"Sari Dewi\",\r\n  \"nik\":\"K7\",\r\n"
                        "  \"jnskelamin\":\"Perempuan\",\r\n  \"alamat\":\"Jl. Mawar 3\",\r\n  \"notelp\":\"0812\",\r\n"
                        "  \"jabatan\":\"Kasir\",\r\n  \"tgllahir\":\"1990-04-05\"\r\n}"));
    QCOMPARE(value("SELECT send_monitoring FROM karyawan WHERE idkaryawan=7"), QStringLiteral("1"));

    server.requests.clear();
    QCOMPARE(PostingStokApi(server.url("/stok"), {}, {}, m_arDB->FDBCon).terkirim, 2);
    // B1 has price rows of 15500 and 16000.5; its body carries 16000.5.
    QCOMPARE(body(server.requests[0]),
             QByteArray("{\r\n  \"kodebarang\":\"B1\",\r\n  \"kode\":\"GULA\",\r\n  \"nm_barang\":\"Gula Pasir 1 kg\",\r\n"
                        "  \"merk\":\"Gulaku\",\r\n  \"harga_pokok\":\"14000\",\r\n  \"harga_jual\":\"16000.5\",\r\n"
                        "  \"stok\":\"12.5\",\r\n  \"idgudang\":\"1\"\r\n}"));
    // B2 has no price row, so its selling price goes out as "0".
    QVERIFY(body(server.requests[1]).contains("\"harga_jual\":\"0\""));
    // Stock is never marked: the next run sends it all again.
    server.requests.clear();
    PostingStokApi(server.url("/stok"), {}, {}, m_arDB->FDBCon);
    QCOMPARE(server.requests.size(), 2);
}

void TestApiMonitoring::kirimApiAnswers()
{
    TServerUji server;
    // A GET that gets 200 returns the server's body as text.
    QCOMPARE(KirimApi("GET", server.url("/x"), {}, "application/json"), QStringLiteral("{\"ok\":1}"));
    QVERIFY(server.requests.last().startsWith("GET /x HTTP/1.1"));
    server.statuses = {201};
    // The PUT body is percent-encoded, so "a=b c" arrives as "a=b%20c". A 201 has an empty body,
    // so the result is an empty string.
    QCOMPARE(KirimApi("PUT", server.url("/x"), {"a=b c"}, "application/json"), QString());
    QCOMPARE(body(server.requests.last()), QByteArray("a=b%20c"));
    const qsizetype sent = server.requests.size();
    QCOMPARE(KirimApi("PATCH", server.url("/x"), {"{}"}, "application/json"), QString());
    // The wait gives any request a chance to arrive before the count is compared; a PATCH reaches
    // the server as no request at all.
    QTest::qWait(50);
    QCOMPARE(server.requests.size(), sent);
    // An empty URL, a URL without a scheme and an ftp URL each throw EArError.
    for (const QString &url : {QString(), QStringLiteral("barang"), QStringLiteral("ftp://127.0.0.1/x")})
        QVERIFY_THROWS_EXCEPTION(EArError, KirimApi("POST", url, {"{}"}, "application/json"));
    server.statuses = {500};
    // A 500 answer throws rather than returning an empty string.
    QVERIFY_THROWS_EXCEPTION(EArError, KirimApi("DELETE", server.url("/x"), {"{}"}, "application/json"));
}

// An endpoint that never answers: the window shows the run and Esc stops it
// while the first row waits; nothing is marked and the second row is not
// tried. The run then holds no more than the window's own time.
void TestApiMonitoring::postingStops()
{
    TServerUji server;
    server.statuses = {-1, -1};
    SetBatasWaktuApi(20000);
    // The form reads this endpoint from api_monitoring. Employee 8 makes two rows to post, so the
    // run can stop before the second one.
    m_db.exec(QStringLiteral("INSERT INTO api_monitoring (id, menu, url) VALUES (5,'Karyawan','%1')")
                  .arg(server.url("/karyawan")));
    m_db.exec(QStringLiteral("INSERT INTO karyawan (idkaryawan, nik, nama, idjabatan) VALUES (8,'K8','Budi',1)"));
    TfrmApiMonitoring form;
    // Running _OnClearForm loads the stored URLs and the lists, as the settings test shows.
    form._OnClearForm->execute();
    form.resize(1000, 600);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QVERIFY(ClickTab(form.pcApi, form.pcApi->widget(TfrmApiMonitoring::hlKaryawan)));
    QCOMPARE(form.dbgKaryawan->dataset()->recordCount(), 2);

    bool shown = false, closedToInput = false;
    // mouseClick returns only when the run ends, so this timer fires during the posting. The
    // checks are kept in flags, and Esc goes to the focused widget, which must be the stop button.
    QTimer::singleShot(300, &form, [&] {
        shown = form.pbPosting->isVisible() && form.btnBerhenti->isVisible() && form.pbPosting->value() == 0;
        closedToInput = !form.pcApi->isEnabled() && !form.btnBatal->isEnabled() && form.btnBerhenti->hasFocus();
        SaveShot(&form, QStringLiteral("api_monitoring_posting_berjalan.png"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(form.btnPostingKaryawan, Qt::LeftButton);
    // The run stops well under the 20 s time-out, which shows that Esc ended the wait for the
    // first row.
    QVERIFY(clock.elapsed() < 5000);
    QVERIFY(shown);
    QVERIFY(closedToInput);
    QCOMPARE(server.requests.size(), 1);
    QCOMPARE(value("SELECT SUM(send_monitoring) FROM karyawan"), QStringLiteral("0"));
    QCOMPARE(form.dbgKaryawan->dataset()->recordCount(), 2);
    QVERIFY(form.pbPosting->isHidden() && form.btnBerhenti->isHidden());
    QVERIFY(form.pcApi->isEnabled() && form.btnBatal->isEnabled());
    QVERIFY(form.isVisible());

    // Without a stop each row waits its time-out, then the run goes on.
    SetBatasWaktuApi(300);
    server.requests.clear();
    server.statuses = {-1, 200};
    // The first row waits its 300 ms and fails, and the second is still sent, so both requests
    // reach the server.
    QCOMPARE(PostingKaryawanApi(server.url("/karyawan"), {}, {}, m_arDB->FDBCon).terkirim, 1);
    QCOMPARE(server.requests.size(), 2);
}

void TestApiMonitoring::settingsAndPostingAtTheKeyboard()
{
    TServerUji server;
    // "Stok Akhir" is row 3 of the settings grid; a stored URL for it should show after loading.
    m_db.exec(QStringLiteral("INSERT INTO api_monitoring (id, menu, url) VALUES (4,'Stok Akhir','http://lama/stok')"));
    TfrmApiMonitoring form;
    form._OnClearForm->execute();
    QVERIFY(form.btnSimpan->isHidden());
    QCOMPARE(form.btnBatal->text(), QStringLiteral("Keluar"));
    QCOMPARE(form.urlStok, QStringLiteral("http://lama/stok"));
    QVERIFY(form.urlBarang.isEmpty());
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));

    // The six endpoints, with the stored URL; the URL of items typed.
    TArDataset *setting = form.dbgSetting->dataset();
    QCOMPARE(setting->recordCount(), 6);
    QCOMPARE(form.dbgSetting->model()->index(3, 1).data().toString(), QStringLiteral("http://lama/stok"));
    // Types the "Daftar Barang" URL into row 0, column 1.
    QVERIFY(TypeCell(form.dbgSetting, 0, 1, server.url("/barang")));
    SaveShot(&form, QStringLiteral("api_monitoring_setting.png"));
    QTest::mouseClick(form.btnSimpanSetting, Qt::LeftButton);
    QCOMPARE(m_prompter->lastText(), QStringLiteral("Setting berhasil disimpan"));
    QCOMPARE(value("SELECT url FROM api_monitoring WHERE menu='Daftar Barang'"), server.url("/barang"));
    // Saving writes a row for each of the six endpoints where only one existed before.
    QCOMPARE(value("SELECT COUNT(*) FROM api_monitoring"), QStringLiteral("6"));
    QCOMPARE(form.urlBarang, server.url("/barang"));

    // An unsaved edit gives way to the stored URL when the page shows again.
    QVERIFY(TypeCell(form.dbgSetting, 3, 1, QStringLiteral("http://baru/stok")));
    // Leaving and reopening the settings page reloads the grid from the table, so the unsaved edit
    // is dropped.
    QVERIFY(ClickTab(form.pcApi, form.pcApi->widget(TfrmApiMonitoring::hlBarang)));
    QVERIFY(ClickTab(form.pcApi, form.pcApi->widget(TfrmApiMonitoring::hlSetting)));
    QCOMPARE(form.dbgSetting->model()->index(3, 1).data().toString(), QStringLiteral("http://lama/stok"));

    // Items: the failing one stays listed, the sent one leaves the list.
    QVERIFY(ClickTab(form.pcApi, form.pcApi->widget(TfrmApiMonitoring::hlBarang)));
    QCOMPARE(form.dbgBarang->dataset()->recordCount(), 2);
    SaveShot(&form, QStringLiteral("api_monitoring_barang.png"));
    // B1 is answered with 200 and B2 with 500. The prompter gets two messages, and the first holds
    // GULA's body.
    server.statuses = {200, 500};
    m_prompter->clear();
    QTest::mouseClick(form.btnPostingBarang, Qt::LeftButton);
    QCOMPARE(m_prompter->messages().size(), 2);
    QVERIFY(m_prompter->messages()[0].text.contains(QStringLiteral("\"kode\":\"GULA\"")));
    // Only the failed item, TEH, remains in the list after the run.
    QCOMPARE(form.dbgBarang->dataset()->recordCount(), 1);
    QCOMPARE(form.dbgBarang->dataset()->asString(u"kode"), QStringLiteral("TEH"));
    QVERIFY(form.pbPosting->isHidden());

    // Sales and purchases have nothing behind them.
    QVERIFY(ClickTab(form.pcApi, form.pcApi->widget(TfrmApiMonitoring::hlPenjualan)));
    const qsizetype requests = server.requests.size();
    // The sales button sends no request.
    QTest::mouseClick(form.btnPostingPenjualan, Qt::LeftButton);
    QCOMPARE(server.requests.size(), requests);
    QTest::mouseClick(form.btnBatal, Qt::LeftButton);
    QVERIFY(!form.isVisible());
}

void TestApiMonitoring::rightsAreRequired()
{
    // The refusal is shown through the prompter before the call throws.
    QVERIFY_THROWS_EXCEPTION(std::exception, ShowApiMonitoring());
    QCOMPARE(m_prompter->texts(), QStringList{"Anda tidak diperkenankan mengakses menu ini"});
}

QTEST_MAIN(TestApiMonitoring)
#include "tst_apimonitoring.moc"
