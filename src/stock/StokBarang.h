#pragma once

#include "DokumenStok.h"

#include <QString>
#include <QStringList>

class EDatabaseError;
class TArConnection;

// Movement kinds of kartu_stok.jenistransaksi (and of barang_hpp_pakai).
enum NJenisTransaksi {
    jtPenjualan = 1,
    jtPembelian = 2,
    jtMutasiBarang = 3,
    jtPenyesuaian = 4,
    jtReturBeli = 5,
    jtReturJual = 6,
    jtPengembalianKeSupplier = 7,
    jtPenukaranDariSupplier = 8,
    jtPengembalianDariPelanggan = 9,
    jtPenukaranKePelanggan = 10,
};

// Adds a signed quantity in base units to the stock on hand of an item in a
// warehouse, creating the row: one additive upsert, never read and written
// back, so that saves on several workstations each add their own.
void UbahStokAkhir(const QString &kodebarang, int idgudang, const TDecimal &qty,
                   TArConnection *connection = nullptr);

// Applies the lines of a stock document to the stock on hand in the
// document's direction (a transfer: out of the source, into the target);
// UnpostStokAkhir applies the opposite. Only items of group "Barang" have
// stock.
void PostStokAkhir(const TDokumenStok &dokumen, TArConnection *connection = nullptr);
void UnpostStokAkhir(const TDokumenStok &dokumen, TArConnection *connection = nullptr);

// Deletes a document's stock-card rows; jenis 0 deletes every kind.
void HapusKartuStok(const QString &kodetransaksi, int jenis = 0, TArConnection *connection = nullptr);

// Locks the items (their barang rows) until the transaction ends, in key
// order, so that saves that take from the same cost layers run one after the
// other. Call it first in the transaction, before the document's rows are
// written. A lock wait timeout or deadlock is thrown as EDatabaseError with
// a message that says the save was cancelled.
void KunciBarang(const QStringList &kodebarang, TArConnection *connection = nullptr);
// The items of the lines of a stored document.
void KunciBarang(const TDokumenStok &dokumen, TArConnection *connection = nullptr);

// Whether an error is a lock wait timeout (1205) or a deadlock (1213).
bool IsLockConflict(const EDatabaseError &error);
// Throws a lock conflict again with the message of a cancelled save.
[[noreturn]] void RethrowLockConflict(const EDatabaseError &error);
