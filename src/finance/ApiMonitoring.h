#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class TArConnection;
class TSqlText;

// Master and stock data sent as JSON to the web endpoints named in
// `api_monitoring`.

// The names of the endpoints (api_monitoring.menu).
namespace MenuApi {
inline const QString Barang = QStringLiteral("Daftar Barang");
inline const QString Penjualan = QStringLiteral("Penjualan");
inline const QString Pembelian = QStringLiteral("Pembelian");
inline const QString Stok = QStringLiteral("Stok Akhir");
inline const QString Karyawan = QStringLiteral("Karyawan");
inline const QString Penyesuaian = QStringLiteral("Penyesuaian");
} // namespace MenuApi

// One JSON object of string members in the given order: "{", a member per
// line indented by two blanks, "}"; lines end with CR LF, no blank after
// ":". An "=" in a text is written as \u003d, so that the body's encoding
// (BuildUrlParams) leaves the object as it is.
using TJsonMembers = QList<std::pair<QString, QString>>;
QString TulisJson(const TJsonMembers &members);

// Asked between rows and, every 50 ms, while a request waits: true stops.
using TBerhentiApi = std::function<bool()>;

// One HTTP request on a connection of its own, written once: a connection
// closed before the whole reply came is a failure and is never retried.
// The body is BuildUrlParams of the lines in UTF-8, with Accept
// "application/json", the content type with charset utf-8 and the system's
// basic authentication. "GET" sends no body; "POST", "PUT" and "DELETE"
// send it; any other method sends nothing. Returns the reply's text for
// status 200, else the empty text. An invalid URL, a failed connection, an
// incomplete reply, an HTTP error status, no answer within the time-out or
// a stop throw EArError. With `berhenti` the wait handles user input (the
// caller keeps its window from other use), else it holds it back.
QString KirimApi(const QString &method, const QString &url, const QStringList &lines,
                 const QString &contentType, const TBerhentiApi &berhenti = {});
// The time-out of a request, 30 seconds unless changed.
int BatasWaktuApi();
void SetBatasWaktuApi(int milliseconds);

// The statements of the pages.
TSqlText SqlBarangApi();      // items not sent yet, with their brand
TSqlText SqlKaryawanApi();    // employees not sent yet, with their position
TSqlText SqlStokApi();        // every stock row with item, brand, cost and top price

// The URL of an endpoint; empty without its row.
QString UrlApi(const QString &menu, TArConnection *connection = nullptr);

// The settings' work table `settingtemp` (temporary, of the connection):
// made empty, filled with the six endpoints and the URLs of api_monitoring,
// and copied back into api_monitoring in one transaction.
void BuatSettingApi(TArConnection *connection = nullptr);
void IsiSettingApi(TArConnection *connection = nullptr);
void SimpanSettingApi(TArConnection *connection = nullptr);

struct THasilApi
{
    int terkirim = 0;
    int gagal = 0;
    bool dihentikan = false;   // stopped: the rows after it were not tried
};
// Called before each row (its JSON text) and after it (rows done, of all).
using TTampilJson = std::function<void(const QString &json)>;
using TProgresApi = std::function<void(int selesai, int jumlah)>;

// Posts each row of the page to its URL, once. Items and employees are
// marked as sent after a request that raised no error; a failed row stays
// unsent and the run goes on. A stop (asked before each row and while a
// request waits) ends the run: the row in flight and those after it stay
// unsent. Stock rows are never marked.
THasilApi PostingBarangApi(const QString &url, const TTampilJson &tampil, const TProgresApi &progres,
                           const TBerhentiApi &berhenti = {}, TArConnection *connection = nullptr);
THasilApi PostingKaryawanApi(const QString &url, const TProgresApi &progres, const TBerhentiApi &berhenti = {},
                             TArConnection *connection = nullptr);
THasilApi PostingStokApi(const QString &url, const TProgresApi &progres, const TBerhentiApi &berhenti = {},
                         TArConnection *connection = nullptr);
