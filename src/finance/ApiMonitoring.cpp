/*
 * Sends rows of the retail database as JSON to HTTP endpoints whose URLs are stored in
 * api_monitoring, and keeps the work table used to edit those URLs. Each Posting function passes
 * kirimBaris a statement, a builder that turns a row into members and an optional marking
 * statement. kirimBaris writes each row with TulisJson and posts it through KirimApi. KirimApi
 * opens one socket per request and runs a local event loop until TJawabanHttp reports a complete
 * reply, the time-out fires, the stop callback answers true or the socket fails. Every request
 * reads the one file-wide time-out, and the three setting functions work on a temporary table of
 * the connection they are given.
 */
#include "ApiMonitoring.h"

#include "ArDataset.h"
#include "ArErrors.h"
#include "ArFunctions.h"
#include "ArQuery.h"
#include "ArSqlText.h"
#include "ArTransaction.h"

#include <QEventLoop>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

// The endpoints' account: every request authenticates as it.
constexpr char kUserApi[] = "admin";
constexpr char kSandiApi[] = "4821";

// The time-out in milliseconds, shared by every request. SetBatasWaktuApi stores any value
// unchecked, and the time-out message divides it by 1000, so 30000 is reported as 30.
int g_batasWaktu = 30000;

// Quotes a text as a JSON string. Characters from 0x20 up other than the quote, the backslash and
// "=" are copied as they are, non-ASCII included.
QString jsonText(const QString &text)
{
    QString out;
    // Room for the text and its two quotes; escapes grow the string past this.
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"': out += QLatin1String("\\\""); break;
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\b': out += QLatin1String("\\b"); break;
        case u'\f': out += QLatin1String("\\f"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        case u'=': out += QLatin1String("\\u003d"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += u'"';
    return out;
}

QString angkaSql(const TArDataset &ds, QStringView field)
{
    // A null number is sent as "0" rather than as an empty text, so numeric members always carry a
    // number.
    return ds.isNull(field) ? QStringLiteral("0") : FloatToSQL(ds.asFloat(field));
}

QString teks(const TArDataset &ds, QStringView field)
{
    // A null field becomes the empty text, which TulisJson writes as "".
    return ds.isNull(field) ? QString() : ds.asString(field);
}

// Each row of the statement to the URL; `tandai` (when given) marks a row
// as sent after a request that raised no error.
THasilApi kirimBaris(const TSqlText &sql, const QString &url, const std::function<TJsonMembers(const TArDataset &)> &isi,
                     const std::function<TSqlText(const TArDataset &)> &tandai, const TTampilJson &tampil,
                     const TProgresApi &progres, const TBerhentiApi &berhenti, TArConnection *connection)
{
    THasilApi hasil;
    // Without a dataset the result keeps all counts at 0 and dihentikan false.
    const std::unique_ptr<TArDataset> ds = OpenROQuery(sql, connection);
    if (!ds)
        return hasil;
    // The total for progres is taken once, before the loop; rows skipped after a stop are still
    // part of it.
    const int jumlah = ds->recordCount();
    int selesai = 0;
    for (ds->first(); !ds->eof(); ds->next()) {
        // Asked before the row is built, so a stop between rows ends the run before any request is
        // made.
        if (berhenti && berhenti()) {
            hasil.dihentikan = true;
            break;
        }
        const QString json = TulisJson(isi(*ds));
        if (tampil)
            tampil(json);
        try {
            // The reply text is not used: any status below 300 counts as sent. A stop during the
            // wait also arrives here as an exception and is counted in gagal.
            KirimApi(QStringLiteral("POST"), url, {json}, QStringLiteral("application/json"), berhenti);
            // The marking runs only after the request returned. If the marking itself throws, the
            // catch counts the row as failed and it stays unmarked.
            if (tandai)
                ExecSQL(tandai(*ds), connection);
            ++hasil.terkirim;
        } catch (const std::exception &) {
            // The row stays unsent and comes back at the next run.
            ++hasil.gagal;
            // A stop that ended KirimApi is still true here, so the run ends at once, and the row
            // that was cut off gets no progres call.
            if (berhenti && berhenti()) {
                hasil.dihentikan = true;
                break;
            }
        }
        // Called for each row that was tried, sent or failed; the third of ten rows gives (3, 10).
        if (progres)
            progres(++selesai, jumlah);
    }
    return hasil;
}

// The position in this list plus one becomes the id in settingtemp: Barang 1 up to Penyesuaian 6.
const QStringList kMenuApi{MenuApi::Barang, MenuApi::Penjualan, MenuApi::Pembelian,
                           MenuApi::Stok,   MenuApi::Karyawan,  MenuApi::Penyesuaian};

} // namespace

QString TulisJson(const TJsonMembers &members)
{
    QString out = QStringLiteral("{");
    for (qsizetype i = 0; i < members.size(); ++i) {
        out += i == 0 ? QLatin1String("\r\n  ") : QLatin1String(",\r\n  ");
        out += jsonText(members[i].first) + u':' + jsonText(members[i].second);
    }
    out += QLatin1String("\r\n}");
    return out;
}

int BatasWaktuApi()
{
    return g_batasWaktu;
}

void SetBatasWaktuApi(int milliseconds)
{
    g_batasWaktu = milliseconds;
}

namespace {

// A reply as far as it came.
struct TJawabanHttp
{
    // Every byte received so far. Interim 1xx header blocks are cut from its front.
    QByteArray data;
    int status = 0;            // 0 until the status line of a final reply came
    QByteArray reason;
    // The offset in data just past the blank line that ends the final headers; -1 while that line
    // has not arrived.
    qsizetype bodyStart = -1;
    qint64 length = -1;        // Content-Length; -1: up to the close
    bool chunked = false;
    // The decoded body, set only when lengkap returns true.
    QByteArray body;

    // Reads what came; true once the reply is complete.
    bool lengkap(bool closed)
    {
        // This is a loop so that each interim 1xx block is dropped and the next block is parsed in
        // the same call.
        while (bodyStart < 0) {
            const qsizetype end = data.indexOf("\r\n\r\n");
            if (end < 0)
                return false;
            // Lines are split on LF only; the trimmed() calls below remove the CR.
            const QList<QByteArray> lines = data.left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            // A status line needs at least a version and a code. A failure here reaches baca as
            // EArError and ends the request.
            if (first.size() < 2 || !first[0].startsWith("HTTP/"))
                throw EArError(QStringLiteral("Jawaban server tidak dikenal"));
            const int code = first[1].toInt();
            if (code >= 100 && code < 200) {   // an interim reply: the final one follows
                data.remove(0, end + 4);
                continue;
            }
            status = code;
            // The words after the code, joined with single blanks: "HTTP/1.1 404 Not Found" gives
            // "Not Found".
            reason = lines.value(0).trimmed().split(' ').mid(2).join(' ');
            for (const QByteArray &line : lines.mid(1)) {
                // Header names are lowercased before the comparison, so Content-Length matches
                // whatever its case.
                const QByteArray name = line.left(line.indexOf(':')).trimmed().toLower();
                const QByteArray value = line.mid(line.indexOf(':') + 1).trimmed();
                if (name == "content-length")
                    length = value.toLongLong();
                else if (name == "transfer-encoding" && value.toLower().contains("chunked"))
                    chunked = true;
            }
            bodyStart = end + 4;
        }
        // The body is parsed again from its start on each call, so chunks are decoded afresh each
        // time data grows.
        const QByteArray rest = data.mid(bodyStart);
        if (chunked) {
            QByteArray out;
            qsizetype at = 0;
            for (;;) {
                const qsizetype eol = rest.indexOf("\r\n", at);
                if (eol < 0)
                    return false;
                bool ok = false;
                // The chunk size is hex, and extensions after ";" are ignored: "1a;x=y" gives 26.
                const qint64 size = rest.mid(at, eol - at).split(';').value(0).trimmed().toLongLong(&ok, 16);
                if (!ok)
                    throw EArError(QStringLiteral("Jawaban server tidak dikenal"));
                // The zero-size chunk ends the body; trailer lines after it are not waited for.
                if (size == 0) {
                    body = out;
                    return true;
                }
                // A chunk is taken only when its data and its CR LF are all there. Size 5 with its
                // line ending at 3 needs 3+2+5+2 = 12 bytes.
                if (rest.size() < eol + 2 + size + 2)
                    return false;
                out += rest.mid(eol + 2, size);
                at = eol + 2 + size + 2;
            }
        }
        // With Content-Length the reply is complete once that many bytes arrived; bytes past it
        // are dropped.
        if (length >= 0 && rest.size() >= length) {
            body = rest.left(length);
            return true;
        }
        // Without a length the body runs to the close. 204 and 304 carry no body and so are
        // complete at once.
        if (length < 0 && (closed || status == 204 || status == 304)) {
            body = rest;
            return true;
        }
        return false;
    }
};

} // namespace

QString KirimApi(const QString &method, const QString &url, const QStringList &lines, const QString &contentType,
                 const TBerhentiApi &berhenti)
{
    // Only an http or https URL with a host passes; the check happens before any socket exists.
    const QUrl target(url.trimmed(), QUrl::StrictMode);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || target.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        throw EArError(QStringLiteral("URL tidak valid: \"%1\"").arg(url));
    const QByteArray verb = method.toUpper().toLatin1();
    // Any other method returns the empty text without connecting.
    if (verb != "GET" && verb != "POST" && verb != "PUT" && verb != "DELETE")
        return {};
    const bool https = scheme == u"https";
    if (https && !QSslSocket::supportsSsl())
        throw EArError(QStringLiteral("HTTPS tidak tersedia di komputer ini"));

    // One connection per request, and the request written once: a server
    // that closes without a reply may have stored the row, so the request
    // is never sent again on its own (as an HTTP client library would).
    const QByteArray body = verb == "GET" ? QByteArray() : BuildUrlParams(lines).toUtf8();
    const int port = target.port(https ? 443 : 80);
    QByteArray host = target.host(QUrl::FullyEncoded).toLatin1();
    // An IPv6 literal is bracketed for the Host header.
    if (host.contains(':'))
        host = '[' + host + ']';
    if (target.port() > 0)
        host += ':' + QByteArray::number(port);
    // The request target is the path and query; the fragment is never sent.
    QByteArray request = verb + ' ' + target.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (target.path().isEmpty())
        request.insert(verb.size() + 1, '/');
    // Basic authentication is the base64 of the two constants joined by ":". Connection: close
    // makes the server end the connection, which is what ends a body without a length.
    request += " HTTP/1.1\r\nHost: " + host + "\r\nAccept: application/json\r\nContent-Type: " + contentType.toUtf8()
        + "; charset=utf-8\r\nAuthorization: Basic " + (QByteArray(kUserApi) + ':' + QByteArray(kSandiApi)).toBase64()
        + "\r\nConnection: close\r\n";
    // Any method other than GET sends Content-Length, even 0 for an empty body.
    if (verb != "GET")
        request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    request += "\r\n" + body;

    // ssl and owner point to the same socket for HTTPS; owner deletes it in either case.
    QSslSocket *ssl = https ? new QSslSocket : nullptr;
    const std::unique_ptr<QTcpSocket> owner(https ? ssl : new QTcpSocket);
    QTcpSocket &socket = *owner;
    TJawabanHttp jawaban;
    QEventLoop loop;
    bool closed = false, selesai = false, berhentiDiminta = false;
    QString gagal;
    // Appends whatever can be read and parses the whole buffer again. A parse error ends the wait
    // with that message in gagal.
    auto baca = [&] {
        jawaban.data += socket.readAll();
        try {
            if (jawaban.lengkap(closed)) {
                selesai = true;
                loop.quit();
            }
        } catch (const EArError &e) {
            gagal = e.message();
            loop.quit();
        }
    };
    QObject::connect(&socket, &QIODevice::readyRead, &loop, baca);
    // closed is set before parsing, so a body without a length is complete at the close.
    QObject::connect(&socket, &QAbstractSocket::disconnected, &loop, [&] {
        closed = true;
        baca();
        loop.quit();
    });
    QObject::connect(&socket, &QAbstractSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError e) {
        // A close by the server is treated like disconnected, so a reply already buffered can
        // still complete. Any other error keeps only the first message.
        if (e == QAbstractSocket::RemoteHostClosedError) {
            closed = true;
            baca();
        } else if (gagal.isEmpty()) {
            gagal = socket.errorString();
        }
        loop.quit();
    });
    // For HTTPS the request waits for the encrypted signal, so it is written only after the
    // handshake.
    QObject::connect(&socket, &QAbstractSocket::connected, &loop, [&] {
        if (!https)
            socket.write(request);
    });
    if (ssl)
        QObject::connect(ssl, &QSslSocket::encrypted, &loop, [&] { socket.write(request); });
    QTimer batas;
    batas.setSingleShot(true);
    bool timedOut = false;
    // The time-out covers the whole exchange: connect, handshake and reply.
    QObject::connect(&batas, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    // A stop asked for while the request waits ends it at once.
    QTimer tanya;
    if (berhenti) {
        // Polled every 50 ms, so a stop takes effect within about that time.
        QObject::connect(&tanya, &QTimer::timeout, &loop, [&] {
            if (berhenti()) {
                berhentiDiminta = true;
                loop.quit();
            }
        });
        tanya.start(50);
    }
    // The timer starts before connecting, so a host that never answers also times out.
    batas.start(g_batasWaktu);
    if (ssl)
        ssl->connectToHostEncrypted(target.host(), quint16(port));
    else
        socket.connectToHost(target.host(), quint16(port));
    // exec is entered again after each quit until one of the end conditions holds. With berhenti,
    // user input is processed during the wait.
    while (!selesai && !closed && !timedOut && !berhentiDiminta && gagal.isEmpty())
        loop.exec(berhenti ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    // Dropped at once in every outcome; the socket is never reused.
    socket.abort();

    // The order of the checks picks the message: stop first, then time-out. A connection failure
    // is reported only when nothing was received and no close came; anything else is an incomplete
    // reply.
    if (!selesai) {
        if (berhentiDiminta)
            throw EArError(QStringLiteral("Pengiriman dihentikan"));
        if (timedOut)
            throw EArError(
                QStringLiteral("Server %1 tidak menjawab dalam %2 detik").arg(target.host()).arg(g_batasWaktu / 1000.0));
        if (!gagal.isEmpty() && jawaban.data.isEmpty() && !closed)
            throw EArError(QStringLiteral("Tidak dapat terhubung ke %1: %2").arg(url, gagal));
        throw EArError(QStringLiteral("Server %1 menutup koneksi tanpa jawaban lengkap").arg(target.host()));
    }
    // Any status from 300 up throws with its code and reason. A 2xx status other than 200 returns
    // the empty text.
    if (jawaban.status >= 300)
        throw EArError(QStringLiteral("Server menjawab HTTP %1 %2").arg(jawaban.status).arg(QString::fromUtf8(jawaban.reason)));
    return jawaban.status == 200 ? QString::fromUtf8(jawaban.body) : QString();
}

TSqlText SqlBarangApi()
{
    // A row with send_monitoring null or 0 counts as not sent.
    return "SELECT b.kodebarang, b.kode, b.Barcode, b.nama, b.grup, b.hargapokok, m.merk "
           "FROM barang b LEFT JOIN merk m ON m.idmerk = b.idmerk "
           "WHERE IFNULL(b.send_monitoring, 0) = 0 ORDER BY b.kode";
}

TSqlText SqlKaryawanApi()
{
    return "SELECT k.idkaryawan, k.nik, k.nama, k.jnskelamin, k.alamat, k.notelp, j.nama AS jabatan, k.tgllahir "
           "FROM karyawan k LEFT JOIN jabatan j ON j.id = k.idjabatan "
           "WHERE IFNULL(k.send_monitoring, 0) = 0 ORDER BY k.nama, k.idkaryawan";
}

TSqlText SqlStokApi()
{
    // hargajual is the highest price in barang_harga, or 0 when there is none. A stock row needs
    // its item, but its brand may be missing.
    return "SELECT s.kodebarang, b.kode, b.nama, m.merk, b.hargapokok, "
           "IFNULL((SELECT MAX(h.hargajual) FROM barang_harga h WHERE h.kodebarang = s.kodebarang), 0) AS hargajual, "
           "s.stok, s.idgudang "
           "FROM stokakhir s JOIN barang b ON b.kodebarang = s.kodebarang "
           "LEFT JOIN merk m ON m.idmerk = b.idmerk ORDER BY b.kode, s.idgudang";
}

QString UrlApi(const QString &menu, TArConnection *connection)
{
    const std::unique_ptr<TArDataset> ds =
        OpenROQuery(SqlFormat("SELECT url FROM `api_monitoring` WHERE menu=%1", {SqlStr(menu)}), connection);
    // The first matching row's URL, trimmed. No dataset or no row gives the empty text.
    return ds && ds->recordCount() > 0 ? teks(*ds, u"url").trimmed() : QString();
}

void BuatSettingApi(TArConnection *connection)
{
    // Dropped first so that a second call starts again from an empty table.
    ExecSQL(TSqlText("DROP TEMPORARY TABLE IF EXISTS settingtemp"), connection);
    ExecSQL(TSqlText("CREATE TEMPORARY TABLE settingtemp (`id` INT(11) NOT NULL, `menu` VARCHAR(50), "
                     "`url` VARCHAR(150), PRIMARY KEY (`id`)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"),
            connection);
}

void IsiSettingApi(TArConnection *connection)
{
    QList<TSqlText> rows;
    for (qsizetype i = 0; i < kMenuApi.size(); ++i)
        rows.append(SqlFormat("(%1,%2)", {SqlInt(i + 1), SqlStr(kMenuApi[i])}));
    // IGNORE keeps rows that already exist, so calling this twice adds no duplicates.
    ExecSQL(TSqlText(" INSERT IGNORE INTO settingtemp (`id`,`menu`) VALUES ") + SqlJoin(rows, ","), connection);
    // URLs are copied by id, and api_monitoring rows with ids outside 1 to 6 are added as well.
    ExecSQL(TSqlText("INSERT INTO settingtemp (`id`,`menu`,`url`) SELECT `id`,`menu`,`url` FROM api_monitoring "
                     "ON DUPLICATE KEY UPDATE `url`=VALUES(`url`)"),
            connection);
}

void SimpanSettingApi(TArConnection *connection)
{
    RunTransaction(
        [connection] {
            // An upsert by id: a row missing from settingtemp is left in api_monitoring as it is.
            ExecSQL(TSqlText("INSERT INTO api_monitoring (`id`,`menu`,`url`) SELECT `id`,`menu`,`url` FROM settingtemp "
                             "ON DUPLICATE KEY UPDATE `url`=VALUES(`url`)"),
                    connection);
        },
        connection);
}

THasilApi PostingBarangApi(const QString &url, const TTampilJson &tampil, const TProgresApi &progres,
                           const TBerhentiApi &berhenti, TArConnection *connection)
{
    return kirimBaris(
        SqlBarangApi(), url,
        [](const TArDataset &ds) {
            return TJsonMembers{{QStringLiteral("kodebarang"), teks(ds, u"kodebarang")},
                                {QStringLiteral("kode"), teks(ds, u"kode")},
                                {QStringLiteral("Barcode"), teks(ds, u"Barcode")},
                                {QStringLiteral("nama"), teks(ds, u"nama")},
                                {QStringLiteral("grup"), teks(ds, u"grup")},
                                {QStringLiteral("hargapokok"), angkaSql(ds, u"hargapokok")},
                                {QStringLiteral("merk"), teks(ds, u"merk")}};
        },
        [](const TArDataset &ds) {
            // Marks only the row just posted, by its kodebarang.
            return SqlFormat(" UPDATE barang SET send_monitoring=1 WHERE kodebarang=%1", {SqlStr(ds.asString(u"kodebarang"))});
        },
        tampil, progres, berhenti, connection);
}

THasilApi PostingKaryawanApi(const QString &url, const TProgresApi &progres, const TBerhentiApi &berhenti,
                             TArConnection *connection)
{
    return kirimBaris(
        SqlKaryawanApi(), url,
        [](const TArDataset &ds) {
            // An invalid or missing date is sent as the empty text.
            const QDate lahir = ds.asDate(u"tgllahir");
            return TJsonMembers{{QStringLiteral("idkaryawan"), teks(ds, u"idkaryawan")},
                                {QStringLiteral("nama"), teks(ds, u"nama")},
                                {QStringLiteral("nik"), teks(ds, u"nik")},
                                {QStringLiteral("jnskelamin"), teks(ds, u"jnskelamin")},
                                {QStringLiteral("alamat"), teks(ds, u"alamat")},
                                {QStringLiteral("notelp"), teks(ds, u"notelp")},
                                {QStringLiteral("jabatan"), teks(ds, u"jabatan")},
                                {QStringLiteral("tgllahir"),
                                 lahir.isValid() ? lahir.toString(QStringLiteral("yyyy-MM-dd")) : QString()}};
        },
        [](const TArDataset &ds) {
            return SqlFormat(" UPDATE karyawan SET send_monitoring=1 WHERE idkaryawan=%1", {SqlStr(ds.asString(u"idkaryawan"))});
        },
        {}, progres, berhenti, connection);
}

THasilApi PostingStokApi(const QString &url, const TProgresApi &progres, const TBerhentiApi &berhenti,
                         TArConnection *connection)
{
    // Stock has neither a JSON display nor a marking, so every run posts every stock row again.
    return kirimBaris(
        SqlStokApi(), url,
        [](const TArDataset &ds) {
            return TJsonMembers{{QStringLiteral("kodebarang"), teks(ds, u"kodebarang")},
                                {QStringLiteral("kode"), teks(ds, u"kode")},
                                {QStringLiteral("nm_barang"), teks(ds, u"nama")},
                                {QStringLiteral("merk"), teks(ds, u"merk")},
                                {QStringLiteral("harga_pokok"), angkaSql(ds, u"hargapokok")},
                                {QStringLiteral("harga_jual"), angkaSql(ds, u"hargajual")},
                                {QStringLiteral("stok"), angkaSql(ds, u"stok")},
                                {QStringLiteral("idgudang"), teks(ds, u"idgudang")}};
        },
        {}, {}, progres, berhenti, connection);
}
