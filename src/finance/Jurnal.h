#pragma once

#include "ArDecimal.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QObject;
class TArConnection;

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
// As SettingAkunLengkap; when not ready warns "Setting akun belum diisi" and
// throws SilentAbort.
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
// Throws EArError (the refusals of BuatJurnal) or EDatabaseError. Shows
// nothing. With `pesan` given, the zero warning is stored there.
NHasilPosting PostingDokumen(NSumberJurnal sumber, const QString &kunci, TArConnection *retail = nullptr,
                             TArConnection *akuntansi = nullptr, QString *pesan = nullptr);

// The posting of the pending-journal list: CekSettingAkun, then each key
// through PostingDokumen. A refusal or database error is shown with
// ShowDBError (inOuter: thrown again as EArError with its message, for the
// caller); a zero amount shows its warning and counts as not posted. The
// result is the last key's outcome; `onSuccess` runs once when it is true.
bool PostingJurnal(QObject *caller, NSumberJurnal sumber, const QVariantList &kunci,
                   const std::function<void(QObject *)> &onSuccess = {}, bool inOuter = false);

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

// Unposting with the journal removed. Every list's unposting calls this in
// place of its own RunTransaction: `unpost` is the retail side (its checks,
// its stock effects), run by RunTransaction on `retail` after the document
// row was locked; when the document is posted to the accounting database
// (posting_ak, for the cash book `posted`, not 0) its journal is deleted by
// `nojurnal` in an accounting transaction, the flag set to 0 and `nojurnal`
// kept. The accounting transaction commits after the retail one: a failure
// before leaves both as they were, one between leaves an unposted document
// with its journal still there, which its next posting overwrites (and the
// error is thrown). Throws EArError with "Database akuntansi tidak
// terhubung..." before changing anything when the journal is to be deleted
// and the accounting connection is down.
void UnpostingDenganJurnal(NSumberJurnal sumber, const QString &kunci, const std::function<void()> &unpost,
                           TArConnection *retail = nullptr, TArConnection *akuntansi = nullptr);

// The refusal when a journal is to be changed without the accounting database.
extern const QString PesanAkuntansiTerputus;

// The accounting connection of the data module.
TArConnection *AccountingConnection();
