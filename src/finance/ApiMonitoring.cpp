#include "ApiMonitoring.h"

#include "ArDataset.h"
#include "ArErrors.h"
#include "ArFunctions.h"
#include "ArQuery.h"
#include "ArSqlText.h"
#include "ArTransaction.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

// The endpoints' account: every request authenticates as it.
constexpr char kUserApi[] = "admin";
constexpr char kSandiApi[] = "4821";

int g_batasWaktu = 30000;

QString jsonText(const QString &text)
{
    QString out;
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

QNetworkAccessManager &network()
{
    thread_local std::unique_ptr<QNetworkAccessManager> manager;
    if (!manager)
        manager = std::make_unique<QNetworkAccessManager>();
    return *manager;
}

QString angkaSql(const TArDataset &ds, QStringView field)
{
    return ds.isNull(field) ? QStringLiteral("0") : FloatToSQL(ds.asFloat(field));
}

QString teks(const TArDataset &ds, QStringView field)
{
    return ds.isNull(field) ? QString() : ds.asString(field);
}

// Each row of the statement to the URL; `tandai` (when given) marks a row
// as sent after a request that raised no error.
THasilApi kirimBaris(const TSqlText &sql, const QString &url, const std::function<TJsonMembers(const TArDataset &)> &isi,
                     const std::function<TSqlText(const TArDataset &)> &tandai, const TTampilJson &tampil,
                     const TProgresApi &progres, TArConnection *connection)
{
    THasilApi hasil;
    const std::unique_ptr<TArDataset> ds = OpenROQuery(sql, connection);
    if (!ds)
        return hasil;
    const int jumlah = ds->recordCount();
    int selesai = 0;
    for (ds->first(); !ds->eof(); ds->next()) {
        const QString json = TulisJson(isi(*ds));
        if (tampil)
            tampil(json);
        try {
            KirimApi(QStringLiteral("POST"), url, {json}, QStringLiteral("application/json"));
            if (tandai)
                ExecSQL(tandai(*ds), connection);
            ++hasil.terkirim;
        } catch (const std::exception &) {
            // The row stays unsent and comes back at the next run.
            ++hasil.gagal;
        }
        if (progres)
            progres(++selesai, jumlah);
    }
    return hasil;
}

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

QString KirimApi(const QString &method, const QString &url, const QStringList &lines, const QString &contentType)
{
    const QUrl target(url.trimmed(), QUrl::StrictMode);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || target.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        throw EArError(QStringLiteral("URL tidak valid: \"%1\"").arg(url));

    QNetworkRequest request(target);
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Content-Type", (contentType + QStringLiteral("; charset=utf-8")).toUtf8());
    request.setRawHeader("Authorization",
                         "Basic " + (QByteArray(kUserApi) + ':' + QByteArray(kSandiApi)).toBase64());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    const QByteArray body = BuildUrlParams(lines).toUtf8();
    const QByteArray verb = method.toUpper().toLatin1();
    QNetworkReply *reply = nullptr;
    if (verb == "GET")
        reply = network().get(request);
    else if (verb == "POST")
        reply = network().post(request, body);
    else if (verb == "PUT")
        reply = network().put(request, body);
    else if (verb == "DELETE")
        reply = network().sendCustomRequest(request, verb, body);
    else
        return {};
    const std::unique_ptr<QNetworkReply> owner(reply);

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
        loop.quit();
    });
    if (!reply->isFinished()) {
        timer.start(g_batasWaktu);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (timedOut)
        throw EArError(QStringLiteral("Server %1 tidak menjawab dalam %2 detik").arg(target.host()).arg(g_batasWaktu / 1000.0));

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300)
        throw EArError(QStringLiteral("Server menjawab HTTP %1 %2")
                           .arg(status)
                           .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()));
    if (reply->error() != QNetworkReply::NoError || status == 0)
        throw EArError(QStringLiteral("Tidak dapat terhubung ke %1: %2").arg(url, reply->errorString()));
    const QByteArray answer = reply->readAll();
    return status == 200 ? QString::fromUtf8(answer) : QString();
}

TSqlText SqlBarangApi()
{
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
    return ds && ds->recordCount() > 0 ? teks(*ds, u"url").trimmed() : QString();
}

void BuatSettingApi(TArConnection *connection)
{
    ExecSQL(TSqlText("DROP TEMPORARY TABLE IF EXISTS settingtemp"), connection);
    ExecSQL(TSqlText("CREATE TEMPORARY TABLE settingtemp (`id` INT(11) NOT NULL, `menu` VARCHAR(50), "
                     "`url` VARCHAR(150), PRIMARY KEY (`id`)) ENGINE=InnoDB DEFAULT CHARSET=utf8"),
            connection);
}

void IsiSettingApi(TArConnection *connection)
{
    QList<TSqlText> rows;
    for (qsizetype i = 0; i < kMenuApi.size(); ++i)
        rows.append(SqlFormat("(%1,%2)", {SqlInt(i + 1), SqlStr(kMenuApi[i])}));
    ExecSQL(TSqlText(" INSERT IGNORE INTO settingtemp (`id`,`menu`) VALUES ") + SqlJoin(rows, ","), connection);
    ExecSQL(TSqlText("INSERT INTO settingtemp (`id`,`menu`,`url`) SELECT `id`,`menu`,`url` FROM api_monitoring "
                     "ON DUPLICATE KEY UPDATE `url`=VALUES(`url`)"),
            connection);
}

void SimpanSettingApi(TArConnection *connection)
{
    RunTransaction(
        [connection] {
            ExecSQL(TSqlText("INSERT INTO api_monitoring (`id`,`menu`,`url`) SELECT `id`,`menu`,`url` FROM settingtemp "
                             "ON DUPLICATE KEY UPDATE `url`=VALUES(`url`)"),
                    connection);
        },
        connection);
}

THasilApi PostingBarangApi(const QString &url, const TTampilJson &tampil, const TProgresApi &progres,
                           TArConnection *connection)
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
            return SqlFormat(" UPDATE barang SET send_monitoring=1 WHERE kodebarang=%1", {SqlStr(ds.asString(u"kodebarang"))});
        },
        tampil, progres, connection);
}

THasilApi PostingKaryawanApi(const QString &url, const TProgresApi &progres, TArConnection *connection)
{
    return kirimBaris(
        SqlKaryawanApi(), url,
        [](const TArDataset &ds) {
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
        {}, progres, connection);
}

THasilApi PostingStokApi(const QString &url, const TProgresApi &progres, TArConnection *connection)
{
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
        {}, {}, progres, connection);
}
