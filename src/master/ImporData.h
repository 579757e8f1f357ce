#pragma once

#include "ArErrors.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class TArConnection;
struct TXlsSheet;

// The nine spreadsheet imports. They differ only by their columns, their
// statements and their messages.
enum NJenisImpor { jiKaryawan, jiPelanggan, jiSuplier, jiKategori, jiSatuan, jiMerk, jiTipe, jiBarang, jiStokAwal };

// How a column's cells are shown in the import grid.
enum NTampilKolom { tkTeks, tkAngka, tkTanggal };

struct TKolomImpor
{
    QString judul;          // the sheet's heading
    QString caption;        // the grid's title
    NTampilKolom tampil = tkTeks;
    bool dibaca = true;     // read by the import: the sheet must have it
};

struct TDefImpor
{
    NJenisImpor jenis;
    QString caption;        // window caption
    QString className;      // the window's class name, for CloseForms
    int menu;               // rights of this menu entry
    QString action;         // main-window action whose image the title shows
    QString contoh;         // the template in doc/
    QString kunci;          // what rows are matched on, for the warning
    QList<TKolomImpor> kolom;
};
const TDefImpor &DefImpor(NJenisImpor jenis);

// Refuses a sheet before anything is written: a heading the import reads
// is missing (all of them named), or the sheet has no row below its
// headings. Throws EArError.
void CheckSheetImpor(const TDefImpor &def, const TXlsSheet &sheet);

// Told after each row written: the rows done so far.
using TProgresImpor = std::function<void(int done)>;

// A row the import could not write. The rows before it stay written.
class EImporBaris : public EArError
{
public:
    EImporBaris(const QString &message, int baris, int tersimpan, bool koneksiPutus = false)
        : EArError(message), m_baris(baris), m_tersimpan(tersimpan), m_koneksiPutus(koneksiPutus) {}
    int baris() const { return m_baris; }          // row number in the sheet
    int tersimpan() const { return m_tersimpan; }  // rows written before it
    // The connection was lost on this row: it must be opened again.
    bool koneksiPutus() const { return m_koneksiPutus; }

private:
    int m_baris;
    int m_tersimpan;
    bool m_koneksiPutus;
};

// Imports a master-data sheet (every kind but jiStokAwal) row by row, each
// row committed on its own, and returns the number of rows written. Rows
// are matched on the kind's key: a match is updated, any other row added.
// The first failing row (a cell that does not convert, a lookup that finds
// nothing, a value the database refuses) stops the import with EImporBaris:
// the kind's message with the row's key, its sheet row and the reason.
// CheckSheetImpor runs first.
int ImporMaster(NJenisImpor jenis, const TXlsSheet &sheet, const TProgresImpor &progres = {},
                TArConnection *connection = nullptr);

struct TOpsiStokAwal
{
    QDate tanggal;          // the document's date (the server's)
    QVariant idkaryawan;    // the logged-in user's employee, Null for none
    QVariant iduser;
};

// Writes the opening-stock sheet as one posted stock adjustment of kind 1
// through the stock posting, in one transaction, and returns its number.
// Every row is checked first: unknown item codes or storage places, or a
// cell that does not convert, refuse the whole sheet with EArError naming
// the rows, and nothing is written. The same item and place twice make one
// line of the later row's values.
QString ImporStokAwal(const TXlsSheet &sheet, const TOpsiStokAwal &opsi, TArConnection *connection = nullptr);
