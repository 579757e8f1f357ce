#pragma once

#include "ArCheck.h"
#include "ArDecimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class TArConnection;

// One line of either list of a customer exchange, in the item's base unit.
struct TBarisPenukaran
{
    QString kodebarang;
    QString kode;
    QString namabarang;
    int idsatuan = 0;
    QString satuan;
    TDecimal qty;
    TDecimal qtymaks;      // the sale line's quantity; 0: no limit
    TDecimal harga;        // per unit; stored rounded to a whole number
    QString memo;
};

// A customer exchange: damaged goods returned into the BS warehouse and,
// with `penukaran`, replacements out of the standard warehouse.
struct TPenukaranPelanggan
{
    QString nomor;           // empty until the first save
    bool pakaiNota = true;   // "No Nota Jual" ticked
    QString nopenjualan;
    QVariant idpelanggan;
    QVariant idkaryawan;
    QVariant iduser;
    QVariant idgudangbs;
    QVariant idgudangstandart;
    QDate tglpengembalian;
    bool penukaran = false;  // the replacement is recorded
    QDate tglpenukaran;
    QString catatan;
    QList<TBarisPenukaran> bs;
    QList<TBarisPenukaran> standart;
};

// How the entry window was opened: new, "Ubah" or "Penukaran".
enum NModePenukaran { mpPenerimaan, mpUbah, mpPenukaran };

// The first refusal, in the window's order: "Pelanggan", "Karyawan",
// "Gudang BS", "No Nota Jual" (while ticked), "Gudang Standard" (with the
// replacement), no returned line, no replacement line.
TCheckResult CheckPenukaranPelanggan(const TPenukaranPelanggan &dokumen);

// Saves the exchange in one transaction (run again after a deadlock) and
// returns its number. New: numbered (kind 12) by the return date, so that
// received-only exchanges of one period never share a number. Changed: the
// header is re-read under lock (refused when gone), its card rows taken
// back, header and lines replaced. The card rows of the phases written: mode
// "Penukaran" adds the replacement's, and the return's too when an
// unposting took them back; else both or the return alone. `posting`
// becomes 1. Throws EArError for a refusal; nothing is written then.
QString SimpanPenukaranPelanggan(const TPenukaranPelanggan &dokumen, NModePenukaran mode,
                                 TArConnection *connection = nullptr);

// The list's posting toggle, in one transaction (run again after a
// deadlock): the flags are read again under lock and `posting` must still be
// what the list showed (`postingTampil`), else it is refused with a message
// and nothing changes, so that no phase is applied twice, also from two
// workstations. Posted: every card row of the exchange is taken back;
// otherwise the rows of its recorded phases are written. Returns the new flag.
bool TogglePostingPenukaranPelanggan(const QString &nomor, bool postingTampil, TArConnection *connection = nullptr);

// Deletes an exchange with its lines and its card rows, in one transaction.
void HapusPenukaranPelanggan(const QString &nomor, TArConnection *connection = nullptr);
