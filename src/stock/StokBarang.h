#pragma once

#include "ArSqlText.h"
#include "DokumenStok.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

class EDatabaseError;
class QSqlQuery;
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

// An item code as the database compares it: without case and trailing
// blanks ("ABC " and "abc" are one item).
QString KodeBanding(const QString &kode);

// Which of the items (as KodeBanding gives them) and warehouses are on
// file, read in one statement; empty codes and keys of 0 or below are not
// asked for.
struct TAdaDiFile
{
    QSet<QString> barang;
    QSet<int> gudang;
};
TAdaDiFile AdaDiFile(const QStringList &kodebarang, const QList<int> &idgudang, TArConnection *connection = nullptr);

// Adds a signed quantity in base units to the stock on hand of an item in a
// warehouse, creating the row: one additive upsert, never read and written
// back, so that saves on several workstations each add their own.
void UbahStokAkhir(const QString &kodebarang, int idgudang, const TDecimal &qty,
                   TArConnection *connection = nullptr);

// Applies the lines of a stock document to the stock on hand in the
// document's direction (a transfer: out of the source, into the target);
// UnpostStokAkhir applies the opposite. Only items of group "Barang" have
// stock. The one statement also locks the document's stock rows (see
// KunciBarang), creating those missing, so that it stands where the lock
// belongs: before any layer of the items is read.
void PostStokAkhir(const TDokumenStok &dokumen, TArConnection *connection = nullptr);
void UnpostStokAkhir(const TDokumenStok &dokumen, TArConnection *connection = nullptr);
// PostStokAkhir whose one statement also returns, for each item and
// warehouse, the columns `kolom` over its stock row (named stokakhir), each
// read once that row's lock is held; every row is written, also those
// locked already. `sesudah`, statements that only read, come next in the
// same round trip: their rows follow (nextResult), and `teks` gets the text
// sent; `hargapokok` the costs of the items it locked, by KodeBanding.
QSqlQuery PostStokAkhirBaca(const TDokumenStok &dokumen, const TSqlText &kolom,
                            TArConnection *connection = nullptr, const QList<TSqlText> &sesudah = {},
                            QString *teks = nullptr, QHash<QString, QVariant> *hargapokok = nullptr);
// Its statement, for a caller that sends it behind another one (empty when
// there are no stock rows; not for kinds that write barang); once it ran,
// CatatPostStokAkhir notes the stock rows' locks. KunciBarangSQL is the
// statement that locks the items' barang rows not held yet, to be sent
// ahead of it (empty when all are held), and `items` the codes it locks;
// once it ran, CatatKunciBarang notes them.
TSqlText PostStokAkhirBacaSQL(const TDokumenStok &dokumen, const TSqlText &kolom);
void CatatPostStokAkhir(const TDokumenStok &dokumen, TArConnection *connection);
TSqlText KunciBarangSQL(const TDokumenStok &dokumen, QStringList &items, TArConnection *connection);
void CatatKunciBarang(const TDokumenStok &dokumen, const QStringList &items, TArConnection *connection);
// The stock rows a document posts, each (item, warehouse), in lock order.
QList<std::pair<QString, int>> KunciStokDokumen(const TDokumenStok &dokumen);
// Stock rows posted for the lines `dikira` brought to what the lines of
// `dokumen` (the same items and warehouses) post, with the held writes.
void KoreksiStokAkhir(const TDokumenStok &dikira, const TDokumenStok &dokumen, TArConnection *connection);

// Deletes a document's stock-card rows; jenis 0 deletes every kind. The
// kept balances those rows were part of are deleted with them.
void HapusKartuStok(const QString &kodetransaksi, int jenis = 0, TArConnection *connection = nullptr);

// Brings the kept stock-card balances (kartu_stok_saldo) of items in
// warehouses, each (item, warehouse), up to their cards' last rows: each
// adds the card rows after it; a missing one sums the whole card. The
// caller holds the stock rows' locks, which every writer of the card holds.
void PerbaruiSaldoKartuStok(const QList<std::pair<QString, int>> &rows, TArConnection *connection = nullptr);

// Item locks: held until the transaction ends and taken in key order, so
// that saves that take from the same cost layers run one after the other
// and never hold each other's rows. Every stock document takes its locks in
// one order: its items' barang rows (for update when its posting writes
// them, see UbahBarang and TDokumenStok::barangBersama, else shared, as its
// lines' foreign keys hold them),
// then the stock rows (stokakhir) of its items and warehouses, then its
// number; so that no two documents wait on each other. A lock the
// transaction holds already is not asked for again. A lock wait timeout or
// deadlock is thrown as EDatabaseError with a message that says the save
// was cancelled.
//
// The stock rows of the items in every warehouse that has one.
void KunciBarang(const QStringList &kodebarang, TArConnection *connection = nullptr);
// The stock rows of a document's lines (a transfer's targets too), created
// when missing; a document that writes barang itself (a purchase or an
// adjustment writes the item's cost) locks those rows first. A caller that
// writes such a document calls it before writing the lines, whose foreign
// keys would otherwise hold the barang rows shared; the posting then does
// not lock again. The lines need only item and warehouses.
void KunciBarang(const TDokumenStok &dokumen, TArConnection *connection = nullptr);
// Whether a document kind's posting writes the barang rows of its items.
bool UbahBarang(NDokumenStok jenis);

// The stock rows not yet locked by the transaction, in key order: each is
// (item, warehouse). Locks them (creating those missing), their items'
// barang rows shared before them, and returns whether any lock was asked
// for.
bool KunciStokAkhir(const QList<std::pair<QString, int>> &rows, TArConnection *connection = nullptr);

// A database whose upgrade has not made kartu_stok_saldo yet (an older
// backup just restored): its card routines sum the whole card. True only
// for that table missing, not for any other.
bool TanpaSaldoKartu(const EDatabaseError &error);

// The rows of items in warehouses, each (item, warehouse), as one condition
// the server reads as ranges of a key that starts with both columns
// (`prefix` names the table, e.g. "k.").
TSqlText KunciBarangGudangIn(const QList<std::pair<QString, int>> &keys, const TSqlText &prefix = {});

// Throws a lock conflict again with the message of a cancelled save.
[[noreturn]] void RethrowLockConflict(const EDatabaseError &error);
