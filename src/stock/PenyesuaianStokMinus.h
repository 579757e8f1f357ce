#pragma once

#include "ArCheck.h"
#include "ArDecimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class TArConnection;

// A negative stock row and the real stock the user books for it, in the
// item's base unit.
struct TBarisStokMinus
{
    QString kodebarang;
    int idgudang = 0;
    QString asalgudang;
    QString namabarang;
    TDecimal stok;      // on hand when the list was read ("Sekarang")
    TDecimal stokasli;  // the real stock to book ("Sebenarnya")
    TDecimal hargabeli; // unit cost of the adjustment line
};

struct TStokMinus
{
    QVariant idkaryawan;
    QVariant iduser;
    QList<TBarisStokMinus> baris;
};

// Every negative stock row, with a real stock of 0 and the item's cost, by
// warehouse and item name.
QList<TBarisStokMinus> BacaStokMinus(TArConnection *connection = nullptr);

// "Karyawan harus diisi" (field "idkaryawan") without an employee; a
// negative unit cost, a real stock, cost, line quantity or total beyond its
// column (field "baris"; read through the connection, none: the retail
// connection).
TCheckResult CheckStokMinus(const TStokMinus &dokumen, TArConnection *connection = nullptr);

// Books one posted stock adjustment (memo "Penyesuaian stok minus") dated
// `tanggal` that brings every row's stock to its real stock: each line is
// the real stock less the stock on hand as read under the item's lock, so a
// sale saved since the list was read is counted too. Stock card, stock on
// hand, settlements (dated `tanggal`) and what the lines take from the
// layers go through PostDokumenStok. One transaction (run again after a
// deadlock); returns the document's number. Throws EArError for a refused
// check, EDatabaseError for the database; nothing is written then.
QString SimpanStokMinus(const TStokMinus &dokumen, const QDate &tanggal, TArConnection *connection = nullptr);
