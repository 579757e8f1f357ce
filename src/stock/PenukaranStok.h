#pragma once

#include <QString>

class TArConnection;

// The two exchanges of damaged goods: with customers (penukaran_pelanggan)
// and with suppliers (penukaran_supplier). Each has a return phase (its
// "_bs" lines, in the header's BS warehouse) and a replacement phase (its
// "_standart" lines, in the standard warehouse). They write only stock-card
// rows, through sp_kartu_stok_penukaran_pelanggan / _supplier: no stock on
// hand, layers or cost.
enum NPihakPenukaran { ppPelanggan, ppSupplier };

// The tables and names of a party's exchange.
struct TTabelPenukaran
{
    const char *header;     // lines: header + "_bs", header + "_standart"
    const char *kunci;      // the document number
    const char *referensi;  // the sale's or purchase's number
    const char *pihak;      // idpelanggan / idsupplier
    const char *tabelPihak; // pelanggan / supplier
    const char *rutin;      // the stock-card routine
    int jenisNomor;         // kind of GetNomorTransaksi
};
TTabelPenukaran TabelPenukaran(NPihakPenukaran pihak);

// Phases, as flags: fpSemua is both.
enum NFasePenukaran { fpPengembalian = 1, fpPenukaran = 2, fpSemua = 3 };

// The movement kind of a phase's card rows: customer return 9, replacement
// 10; supplier return 7, replacement 8.
int JenisKartuPenukaran(NPihakPenukaran pihak, NFasePenukaran fase);

// Writes the card rows of the phases `fase` of a stored exchange. The stock
// rows of its lines' items and warehouses are locked first, in key order,
// as every writer of the card does. A phase whose rows are on the card
// already is refused (EArError), so that no phase is applied twice. Only
// inside the caller's transaction; shows and commits nothing.
void TulisKartuPenukaran(NPihakPenukaran pihak, const QString &nomor, int fase,
                         TArConnection *connection = nullptr);

// Takes the card rows of the phases `fase` back (with the kept balances
// that counted them), after the same locks. Inside the caller's transaction.
void HapusKartuPenukaran(NPihakPenukaran pihak, const QString &nomor, int fase,
                         TArConnection *connection = nullptr);
