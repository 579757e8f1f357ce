#pragma once

#include "ArCheck.h"
#include "ArDecimal.h"
#include "ArSqlText.h"
#include "PenukaranStok.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class TArConnection;

// One line of either list of an exchange, in the item's base unit.
struct TBarisPenukaran
{
    QString kodebarang;
    QString kode;
    QString namabarang;
    int idsatuan = 0;
    QString satuan;
    TDecimal qty;
    TDecimal qtymaks;      // the sale's or purchase's line quantity; 0: no limit
    TDecimal harga;        // per unit; stored rounded to a whole number
    QString memo;
};

// An exchange of damaged goods with a customer or a supplier: the returned
// ("BS") lines and, with `penukaran`, the replacement lines.
struct TPenukaranBarang
{
    NPihakPenukaran pihak = ppPelanggan;
    QString nomor;           // empty until the first save
    bool pakaiNota = true;   // "No Nota Jual" / "No Faktur" ticked
    QString noreferensi;     // nopenjualan / nopembelian
    QString notaTampil;      // what the window shows of it (a purchase's supplier invoice)
    QVariant idpihak;        // idpelanggan / idsupplier
    QString namapihak;
    QVariant idkaryawan;
    QString namakaryawan;
    QVariant iduser;
    QVariant idgudangbs;
    QString gudangbs;
    QVariant idgudangstandart;
    QString gudangstandart;
    QDate tglpengembalian;
    bool penukaran = false;  // the replacement is recorded
    QDate tglpenukaran;
    QString catatan;
    bool posting = false;
    QList<TBarisPenukaran> bs;
    QList<TBarisPenukaran> standart;
};

// How the entry window was opened: new, "Ubah" or "Penukaran".
enum NModePenukaran { mpPenerimaan, mpUbah, mpPenukaran };

// "Pelanggan" / "Supplier", "No Nota Jual" / "No Faktur".
QString CaptionPihak(NPihakPenukaran pihak);
QString CaptionNota(NPihakPenukaran pihak);

// The first refusal, in the window's order: the party, "Karyawan", "Gudang
// BS", the sale or purchase (while ticked), "Gudang Standard" (with the
// replacement), no returned line, no replacement line.
TCheckResult CheckPenukaran(const TPenukaranBarang &dokumen);

// Saves the exchange in one transaction (run again after a deadlock) and
// returns its number. New: numbered (kind 12 / 13) by the return date, so
// that received-only exchanges of one period never share a number. Changed:
// the header is re-read under lock (refused when gone), its card rows taken
// back, header and lines replaced. The card rows of the saved phases are
// written whole, so mode "Penukaran" on an exchange an unposting left bare
// writes the return's rows too. `posting` becomes 1. Throws EArError for a
// refusal; nothing is written then.
QString SimpanPenukaran(const TPenukaranBarang &dokumen, NModePenukaran mode, TArConnection *connection = nullptr);

// A stored exchange with the names of party, employee and warehouses and
// its lines (limits 0). Throws "Data tidak ditemukan".
TPenukaranBarang MuatPenukaran(NPihakPenukaran pihak, const QString &nomor, TArConnection *connection = nullptr);

// The list's posting toggle, in one transaction (run again after a
// deadlock): the flags are read again under lock and `posting` must still be
// what the list showed (`postingTampil`), else it is refused with a message
// and nothing changes, so that no phase is applied twice, also from two
// workstations. Posted: every card row of the exchange is taken back;
// otherwise the rows of its recorded phases are written. Returns the new flag.
bool TogglePostingPenukaran(NPihakPenukaran pihak, const QString &nomor, bool postingTampil,
                            TArConnection *connection = nullptr);

// Deletes an exchange with its lines and its card rows, in one transaction.
void HapusPenukaran(NPihakPenukaran pihak, const QString &nomor, TArConnection *connection = nullptr);

// The list's category filter; Null or empty: not filtered by it. Brand,
// type and item select exchanges by their replacement lines.
struct TSaringPenukaran
{
    QVariant idgudangstandart;
    QVariant idmerk;
    QVariant idtipe;
    QVariant idpihak;
    QString kodebarang;
};

// The list of a party's exchanges returned between the dates, newest first:
// the header with the party's name as `nama` and the warehouses' names as
// `gudangbs` and `gudangstandard`.
TSqlText DataPenukaranSQL(NPihakPenukaran pihak, const QDate &dari, const QDate &sampai,
                          const TSaringPenukaran &saring = {});
// The returned (`bs`) or replacement lines of an exchange, in their order,
// with the item's `kode` and `nama` and the unit's `satuan`.
TSqlText DetailPenukaranSQL(NPihakPenukaran pihak, const QString &nomor, bool bs);
// The list print: one row per pair of a returned and a replacement line of
// each exchange returned between the dates (either side empty when the
// exchange has none), restricted as the options say (item, brand and type
// of the returned line), by standard warehouse and party. The header's
// columns, the party's name as `namapihak` and `nama<party>`, the
// warehouses' names, the returned line's columns with `kode`, `nama`,
// `satuan`, `total` and the replacement's as `...tukar`.
TSqlText LaporanPenukaranSQL(NPihakPenukaran pihak, const QDate &dari, const QDate &sampai,
                             const TSaringPenukaran &saring = {});
