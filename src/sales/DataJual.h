#pragma once

#include "ArErrors.h"
#include "ArSqlText.h"
#include "Jurnal.h"

#include <QDate>
#include <QString>
#include <QVariant>

class TArConnection;

// The sales list's range and the criteria of its sort panel (unset: any).
// The item criteria keep a sale with at least one such line; `semua` off
// keeps a sale with at least one line of the group `grup` ("Barang" or
// "Jasa").
struct TFilterJual
{
    QDate dari;
    QDate sampai;
    QVariant idgudang;
    QVariant idmerk;
    QVariant idtipe;
    QVariant idpelanggan;
    QString kodebarang;
    QVariant idkategori;
    bool semua = true;
    QString grup = QStringLiteral("Barang");
};

// The list: one row per sale of the range with its customer, warehouse, the
// lines' subtotal (subtotal1), the discount on it, the total and how it was
// paid; every figure from the row's own columns.
TSqlText SqlDaftarJual(const TFilterJual &filter);
// The lines of one sale, by nourut.
TSqlText SqlDetailJual(const QString &nonota);

// The reports over the lines of the range (the six criteria select lines;
// the group choice does not apply).
enum NLaporanJual {
    ljDaftar,          // the list report, with the term
    ljDetail,          // the detailed report
    ljMarginKotor,     // by warehouse and date
    ljMarginPerGrup,   // by item group, warehouse and date
    ljMarginTanpaTT,   // the same without the trade-in item "TT Aki Bekas"
};
TSqlText SqlLaporanJual(const TFilterJual &filter, NLaporanJual jenis);
// The document text of the best-seller ranking (receipt kind 16): the range,
// the order ("ASC"/"DESC") and, above 0, the number of items.
QString TeksRatingBarang(const QDate &dari, const QDate &sampai, bool menurun, int batas);

// A refusal of the posting toggle or the delete.
class EJualDitolak : public EArError
{
public:
    explicit EJualDitolak(const QString &message) : EArError(message) {}
};

namespace PesanJual {
inline const QString Retur = QStringLiteral("Penjualan ini sudah diretur, tidak dapat di unposting");
inline const QString Penerimaan =
    QStringLiteral("Penjualan ini sudah ada penerimaan piutangnya, tidak dapat di unposting");
inline const QString Dipakai = QStringLiteral("Data sudah digunakan, jadi tidak bisa dihapus");
inline const QString HapusPosting = QStringLiteral(
    "Penjualan yang sudah diposting tidak dapat dihapus, lakukan unposting terlebih dahulu");
}

// The numbers (nofaktur) of the trade-in purchases the sale's saves made:
// the sale's number as nonota, no supplier, trade-in lines. Another
// purchase's nonota is its supplier's invoice number, and the number of a
// deleted sale may be drawn again: neither is the sale's.
TSqlText SqlBeliTukarTambah(const QString &nonota);
// Those purchases as documents whose journals go with the sale's
// (UnpostingDenganJurnal).
QList<TDokumenJurnal> JurnalTukarTambah(const QString &nonota, TArConnection *connection = nullptr);

// The posting toggle, each in one transaction with the sale's flags read
// under lock, the sale's trade-in purchases with it. Unposting is refused,
// changing nothing, for a sale with a return or a receivables receipt, or
// whose trade-in purchase had pieces taken from its layers; a sale posted
// to the accounting database loses its journal there and is refused while
// that database is not connected. Unposting gives the lines back to the
// layers and removes the card, slices and shortfalls, and unposts the
// trade-in purchases (their stock and layers withdrawn); posting applies
// them again, writing each line's cost, and posts the trade-in purchases.
// Both ways a journal the sale has is removed (UnpostingDenganJurnal,
// src/finance) and posting_ak becomes 0.
void UnpostJual(const QString &nonota, TArConnection *connection = nullptr);
void PostJual(const QString &nonota, TArConnection *connection = nullptr);

// Deletes an unposted sale without return or receivables receipt in one
// transaction: its redemptions (the points go back to the customer), its
// lines, its header and its stock-card rows, and its trade-in purchases
// (unposted first when still posted, refused like the unposting when their
// layers were taken from); a journal the sale still has goes through
// UnpostingDenganJurnal.
void HapusJual(const QString &nonota, TArConnection *connection = nullptr);
