#pragma once

#include "ArCheck.h"
#include "ArDecimal.h"
#include "ArErrors.h"
#include "ArSqlText.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class TArConnection;

// A payment of payables (`pembayaran`, a supplier's credit purchases) or a
// receipt of receivables (`penerimaan`, a customer's credit sales).
enum class NPelunasan { Hutang, Piutang };

// One invoice of the document: `total` what it had open when the row was
// made, `bayar` what this document pays on it, `sisa` = total - bayar.
struct TBarisPenyelesaian
{
    QString faktur;          // beli.nofaktur or jual.nonota
    QString nomorLain;       // beli.nonota or jual.nofaktur, shown only
    TDecimal total;
    TDecimal bayar;
    TDecimal sisa;
    bool pilih = true;
};

// One way the money moved.
struct TBarisTerbayar
{
    TDecimal jumlah;
    QString metodebayar = QStringLiteral("Cash"); // "B/G", "Cash", "Cek", "Transfer"
    QString nomordokumen;
    QDate tgldokumen;
    QVariant idbank;
    QString namabank;
};

struct TPelunasan
{
    NPelunasan jenis = NPelunasan::Hutang;
    QString nomor;           // empty until the first save
    QDate tanggal;
    QVariant idpihak;        // idsupplier or idpelanggan
    QString namapihak;
    QString noreferensi;
    QString memo;
    QList<TBarisPenyelesaian> penyelesaian;
    QList<TBarisTerbayar> terbayar;
};

// A ticked row pays what was put in it, at most its open amount (nothing put
// in: all of it); an unticked one pays nothing.
void PostBarisPenyelesaian(TBarisPenyelesaian &baris);
// What the ticked rows pay, and what the means total.
TDecimal TotalPenyelesaian(const TPelunasan &dokumen);
TDecimal TotalTerbayar(const TPelunasan &dokumen);

// The over-amount message of an amount column, the equality warning.
QString PesanMelebihi(NPelunasan jenis);
QString PesanTidakSama(NPelunasan jenis);

// An invoice's open amount: its total (a purchase with freight, a sale
// without) less what every settlement row names of it, 0 for a NULL total.
// `alias` is the invoice table's alias in the statement; the rows of the
// document `kecuali` (one being changed) are left out.
TSqlText SqlSisaFaktur(NPelunasan jenis, const QString &alias, const QString &kecuali = {});
// Its two parts: the total, and what every settlement row pays on it.
TSqlText SqlTotalFaktur(NPelunasan jenis, const QString &alias);
TSqlText SqlTerbayarFaktur(NPelunasan jenis, const QString &alias, const QString &kecuali = {});

// The party's credit invoices with an open amount other than 0, by due date,
// each as a ticked row paying it in full; for a changed document `kecuali`,
// the amounts open without it.
QList<TBarisPenyelesaian> FakturTerbuka(NPelunasan jenis, const QVariant &idpihak,
                                        TArConnection *connection = nullptr, const QString &kecuali = {});

// With one means line, that line takes what the ticked rows pay.
void IkutiTotalPenyelesaian(TPelunasan &dokumen);

inline const QString PesanBayarMinus = QStringLiteral("Jumlah bayar tidak boleh minus");

// "Supplier"/"Pelanggan" required, no means line below 0 (the settlement
// rows may be), then the two totals equal.
TCheckResult CheckPelunasan(const TPelunasan &dokumen);

// A refusal of a save, toggle or delete.
class EPelunasanDitolak : public EArError
{
public:
    explicit EPelunasanDitolak(const QString &message) : EArError(message) {}
};

// Saves the document in one transaction (run again after a deadlock) and
// returns its number (kind 9 or 10 drawn inside). The settled invoices are
// read under lock and their open amount worked out again without this
// document: an invoice that another document settled meanwhile refuses the
// save. A changed document is read under lock and refused when it is gone
// or posted; its lines are replaced, and a journal it still has is removed
// (UnpostingDenganJurnal). The settlement flag of every invoice the
// document touched follows whether any settlement row names it.
QString SimpanPelunasan(const TPelunasan &dokumen, TArConnection *connection = nullptr);

// A stored document with its lines. `total` of a line is what its invoice
// has open now without this document (so that it saves again unchanged
// after later documents settled more of it), `sisa` = total - bayar.
// Throws EArError "Data tidak ditemukan" when it does not exist.
TPelunasan MuatPelunasan(NPelunasan jenis, const QString &nomor, TArConnection *connection = nullptr);

// The list's posting toggle with the row's flags read under lock: posted
// becomes unposted (its journal removed from the accounting database by
// UnpostingDenganJurnal when it has one), unposted becomes posted. Returns
// the new `posting`.
int TogglePostingPelunasan(NPelunasan jenis, const QString &nomor, TArConnection *connection = nullptr);

// Deletes an unposted document in one transaction, its invoices' flags
// following what settles them still; a journal it still has goes through
// UnpostingDenganJurnal.
void HapusPelunasan(NPelunasan jenis, const QString &nomor, TArConnection *connection = nullptr);

namespace PesanPelunasan {
inline const QString Diposting = QStringLiteral(
    "Data yang sudah diposting tidak dapat diubah atau dihapus, lakukan unposting terlebih dahulu");
}

// The list of the documents dated in the range, one row each with the
// party's `nama`, `memo1` and `total` (the sum of its settlement lines).
TSqlText SqlDaftarPelunasan(NPelunasan jenis, const QDate &dari, const QDate &sampai);
// The documents dated in the range with the party's `nama`, for the list
// report ("PembayaranHutang", "PenerimaanPiutang").
TSqlText SqlLaporanPelunasan(NPelunasan jenis, const QDate &dari, const QDate &sampai);
// The settlement lines of the listed documents with their invoice's
// `tanggal` and other number, linked by the document's key.
TSqlText SqlDetailPelunasan(NPelunasan jenis);
// The payment means with the header and `namabank`, ordered by `nourut`.
TSqlText SqlTerbayarPelunasan(NPelunasan jenis);
