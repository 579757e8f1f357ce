#pragma once

#include "ArCheck.h"
#include "ArDecimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QObject;
class TArConnection;
class TArField;

// Where a journal comes from; the number is what the pending-journal list
// keeps as its source.
enum NSumberJurnal : quint8 {
    sjPenyesuaianStok = 3, // listed, never posted
    sjPembelian = 4,
    sjPenjualan = 5,
    sjPembayaranHutang = 6,
    sjPenerimaanPiutang = 7,
    sjReturBeli = 8,
    sjReturJual = 9,
    sjArusKas = 10,
};

// The name `datajurnalpending` takes for a source; empty for none.
QString NamaSumberJurnal(int sumber);

// What the pending-journal list shows: documents of a source, unposted or
// posted, of a date range or of any date.
struct TFilterJurnalPending
{
    int sumber = 0;
    int posted = 0;
    bool perTanggal = true;
    QDate dari;
    QDate sampai;
};
// The rows of `datajurnalpending` (id, tanggal, nomor, posted, nojurnal,
// keterangan, nominal), one per document: a payment or receipt paid in
// several ways comes once with the sum of its rows.
void BacaJurnalPending(const TFilterJurnalPending &filter, QList<TArField> &fields, QList<QVariantList> &rows,
                       TArConnection *retail = nullptr);

// The twelve account roles of `settingakun` (idsetting 1..12).
enum NSettingAkun : int {
    saKas = 1,
    saPersediaan = 2,
    saModal = 3,
    saPiutang = 4,
    saPendapatan = 5,
    saHpp = 6,
    saHutang = 7,
    saPotJual = 8,
    saPotBeli = 9,
    saReturBeli = 10,
    saReturJual = 11,
    saBiayaAngkut = 12,
};
constexpr int JumlahSettingAkun = 12;
// The role's name as written into `settingakun`.`nama`.
QString NamaSettingAkun(int role);

// The role's account code on the retail connection; a missing role row is
// created (without account) on the way. Empty while not set.
QString GetAkunSetting(int role, TArConnection *retail = nullptr);
// Brings the twelve role rows up to date: missing rows appear without
// account, existing ones get the current name and keep their account.
void InitSettingAkun(TArConnection *retail = nullptr);
// The readiness of a source: false when any role it needs (for the cash book
// also any bank or cash item) has no account. Shows nothing.
bool SettingAkunLengkap(NSumberJurnal sumber, TArConnection *retail = nullptr);
// What a source misses of the account settings, as a line naming the page of
// the journal settings and the role, bank or cash item; empty when ready.
QString SettingAkunKurang(NSumberJurnal sumber, TArConnection *retail = nullptr);
// "Setting akun belum diisi", followed by that line when there is one.
QString PesanSettingAkun(const QString &kurang);
// As SettingAkunLengkap; when not ready warns "Setting akun belum diisi"
// with what misses its account, and throws SilentAbort.
void CekSettingAkun(NSumberJurnal sumber, TArConnection *retail = nullptr);

// A new journal number from the accounting database's `sp_kode`.
QString GetNoJurnal(TArConnection *akuntansi = nullptr);

// One line of a journal. Amounts of one account are summed into one line,
// so a line may carry both sides; nominal = debit - kredit.
struct TBarisJurnal
{
    QString kodeakun;
    TDecimal debit;
    TDecimal kredit;
    TDecimal nominal;
};

// A document's journal as the posting writes it.
struct TJurnal
{
    QString nojurnal;          // the document's kept number; empty before the first posting
    QString tanggal;           // "yyyy-MM-dd hh:mm:ss"
    QString namaTransaksi;
    QString notrans;
    QString nobukti;
    TDecimal nominal;          // the amount tested above 0 (sources 4..9)
    QString pesanNol;          // warning when that amount is not above 0
    QList<TBarisJurnal> baris; // in the source's order, zero lines left out, one line per account
};

// Reads a document and builds its journal (retail connection, no writes).
// Throws EArError with the refusal's message: "Data tidak ditemukan",
// "detail data penjualan tidak ada", "Periode tidak valid", "Transaksi sudah
// diposting", "Item transaksi masih kosong", "Belum tersedia".
TJurnal BuatJurnal(NSumberJurnal sumber, const QString &kunci, TArConnection *retail = nullptr);

enum NHasilPosting {
    hpDiposting,   // journal written, document flagged
    hpNominalNol,  // amount not above 0: nothing written, the warning is the journal's pesanNol
};

// Posts one document: the document row locked and its flag re-read, the
// journal number kept on the document before anything is written to the
// accounting database, the journal written and committed there, then the
// flag committed on the retail connection. A failure before the accounting
// commit leaves both as they were; a failure after it leaves a journal
// whose document still reads unposted, which its next posting overwrites.
// A document whose own posting is 0 is refused with PesanBelumDiposting.
// Throws EArError (the refusals of BuatJurnal) or EDatabaseError. Shows
// nothing. With `pesan` given, the zero warning is stored there.
NHasilPosting PostingDokumen(NSumberJurnal sumber, const QString &kunci, TArConnection *retail = nullptr,
                             TArConnection *akuntansi = nullptr, QString *pesan = nullptr);

// The posting of the pending-journal list: CekSettingAkun, then each key
// through PostingDokumen. A refusal or database error is shown with
// ShowDBError (inOuter: thrown again as EArError with its message, for the
// caller); a zero amount shows its warning and counts as done, though
// nothing was written. The result is the last key's outcome; `onSuccess`
// runs once when it is true. `diposting`, when given, gets the number of
// documents journaled.
bool PostingJurnal(QObject *caller, NSumberJurnal sumber, const QVariantList &kunci,
                   const std::function<void(QObject *)> &onSuccess = {}, bool inOuter = false,
                   int *diposting = nullptr);

// "Posting SEMUA data": each key through PostingDokumen, in order, a key
// met again skipped; `langkah` gets the position (from 1) of every row. A
// zero amount is collected and the run goes on; a refusal or database error
// ends it (thrown). Every document is committed on its own, so an
// interrupted run leaves the ones before posted with their journals and the
// rest unposted without.
struct THasilPostingSemua
{
    int diposting = 0;
    QStringList nol;   // the zero warnings, in order
};
THasilPostingSemua PostingSemua(NSumberJurnal sumber, const QStringList &kunci,
                                const std::function<void(int)> &langkah = {}, TArConnection *retail = nullptr,
                                TArConnection *akuntansi = nullptr);
// The same, counting into `hasil` as it goes: after a failure it holds what
// was posted before it.
void PostingSemua(NSumberJurnal sumber, const QStringList &kunci, THasilPostingSemua &hasil,
                  const std::function<void(int)> &langkah = {}, TArConnection *retail = nullptr,
                  TArConnection *akuntansi = nullptr);

// The one removal of a document's journal, for its unposting, its change
// and its deletion: `unpost` is the retail side (its checks, its stock
// effects, the new or deleted rows), run by RunTransaction on `retail`
// after the document row was locked and read. When the document was posted
// to the accounting database (posting_ak, for the cash book `posted`, not
// 0) its journal is deleted by `nojurnal` in an accounting transaction, the
// flag set to 0 on a document that still exists and `nojurnal` kept; an
// unposted document's journal that a failed removal left behind is deleted
// too while the accounting database is connected. The accounting
// transaction commits after the retail one. A failure before leaves both as
// they were. A lost answer to the retail COMMIT is settled by reading the
// document again on a new session: as the change left it (gone, or its row
// and lines as written) and not as it was before, the journal goes;
// otherwise or unknown, it stays and the error (commitUncertain: "Data
// mungkin belum tersimpan…") is thrown. A failed accounting COMMIT is
// followed by the removal once more on a new session; when that fails too
// the journal stays (a document that still exists has it overwritten by its
// next posting) and EArError PesanJurnalTertinggal or PesanJurnalYatim
// tells it. Throws EArError with "Database akuntansi tidak terhubung..."
// (after the body's own refusals, with nothing changed) when a posted
// journal is to be deleted and the accounting connection is down. An empty
// key (a new document) is the plain RunTransaction of `unpost`.
void UnpostingDenganJurnal(NSumberJurnal sumber, const QString &kunci, const std::function<void()> &unpost,
                           TArConnection *retail = nullptr, TArConnection *akuntansi = nullptr);
// The same for a document and the documents that follow it (a sale's
// trade-in purchases): `pengikut`, read in the transaction once the
// document is locked, names them; their journals go with it.
struct TDokumenJurnal
{
    NSumberJurnal sumber;
    QString kunci;
};
void UnpostingDenganJurnal(NSumberJurnal sumber, const QString &kunci, const std::function<void()> &unpost,
                           const std::function<QList<TDokumenJurnal>()> &pengikut, TArConnection *retail = nullptr,
                           TArConnection *akuntansi = nullptr);

// A new account of the chart, made from the account picker: a top-level
// account (level 1, no parent) in the first currency.
struct TAkunBaru
{
    QString kode;
    QString namaakun;
};
// "Kode Akun harus diisi", "Nama Akun harus diisi", a code or name too long
// for its column, a code the chart already has ("Kode Akun <kode> sudah
// ada"); an empty message accepts. Fields: "kode", "namaakun".
TCheckResult CheckAkunBaru(const TAkunBaru &akun, TArConnection *akuntansi);
// Checks again and inserts the account into `ak_coa`, in one transaction;
// throws EArError with the check's message.
void SimpanAkunBaru(const TAkunBaru &akun, TArConnection *akuntansi);

// The refusal when a journal is to be changed without the accounting database.
extern const QString PesanAkuntansiTerputus;
// The journal of a changed or deleted document that the accounting database
// kept (%1 its number, %2 the error).
extern const QString PesanJurnalTertinggal;
extern const QString PesanJurnalYatim;
// PostingDokumen's refusal of a document whose own posting is 0.
extern const QString PesanBelumDiposting;

// The accounting connection of the data module.
TArConnection *AccountingConnection();
