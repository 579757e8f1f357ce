/*
 * Reads the opening-stock sheet in two passes and writes it as one stock adjustment. The first
 * pass converts and looks up every row: item codes are matched only among goods, and storage
 * places are matched by their origin name. Both lookups are cached by the sheet's text. Rows with
 * problems are gathered, and any of them refuses the whole sheet. Good rows are merged by item and
 * place. The second pass locks the items, then inside one transaction takes a number, inserts the
 * header and all lines, and posts the document.
 */
#include "ImporData.h"
#include "ImporData_p.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArSqlText.h"
#include "ArTransaction.h"
#include "DokumenStok.h"
#include "PostingStok.h"
#include "StokBarang.h"
#include "TypeUnit.h"
#include "XlsSheet.h"

#include <QHash>
#include <QSqlQuery>

namespace {

// The item's own code, name and unit, copied into the detail line; the unit stays a QVariant so a
// Null unit is passed on as it was read.
struct TBarang
{
    QString kodebarang;
    QString nama;
    QVariant idsatuan;
};

// One checked line of the adjustment, built only from a row that had no problems.
struct TBaris
{
    TBarang barang;
    int idgudang = 0;
    TDecimal qty;
    TDecimal harga;
    QString memo;
};

// At most this many rows are named in the refusal.
constexpr int kDaftarMaks = 20;

} // namespace

QString ImporStokAwal(const TXlsSheet &sheet, const TOpsiStokAwal &opsi, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    // Run before any query, so a sheet missing a heading or without rows is refused without
    // touching the database.
    CheckSheetImpor(DefImpor(jiStokAwal), sheet);

    // Every row is read and looked up before anything is written.
    QHash<QString, std::optional<TBarang>> barang;
    // A Null value marks a place that was looked up and not found.
    QHash<QString, QVariant> gudang;
    // One entry per refused row, in sheet order.
    QStringList salah;
    QList<TBaris> baris;
    // Maps the lowercased item code and place to the line's index in baris.
    QHash<QPair<QString, int>, int> posisi;
    // Services are not found, as in the stock adjustment.
    for (int i = 0; i < sheet.rows.size(); ++i) {
        const TBarisImpor b(sheet, i);
        const QString kode = b.teks(QStringLiteral("Kode Barang"));
        const QString tempat = b.teks(QStringLiteral("TempatWadah"));
        QStringList masalah;
        // A miss is stored as nullopt, so each distinct code is queried once and still reported on
        // every row that uses it.
        if (!barang.contains(kode)) {
            QSqlQuery q = c->query(SqlFormat("SELECT kodebarang, nama, idsatuan FROM barang WHERE kode=%1 AND grup='Barang'",
                                             {SqlStr(kode)}));
            barang.insert(kode, q.next() ? std::optional<TBarang>(TBarang{q.value(0).toString(), q.value(1).toString(),
                                                                           q.value(2)})
                                         : std::nullopt);
        }
        if (!barang.value(kode))
            masalah.append(QStringLiteral("kode barang \"%1\" tidak ditemukan").arg(kode));
        if (!gudang.contains(tempat)) {
            QSqlQuery q = c->query(SqlFormat("SELECT idgudang FROM gudang WHERE asalgudang=%1", {SqlStr(tempat)}));
            gudang.insert(tempat, q.next() ? q.value(0) : QVariant());
        }
        // A place whose idgudang is Null is reported as not found too.
        if (gudang.value(tempat).isNull())
            masalah.append(QStringLiteral("tempat \"%1\" tidak ditemukan").arg(tempat));
        TBaris baru;
        // The count becomes the stock on hand and the price the item's cost.
        for (const auto &[judul, nilai, table, column] :
             {std::tuple{"Jumlah Ada", &baru.qty, "stokakhir", "stok"},
              std::tuple{"Harga Pokok", &baru.harga, "barang", "hargapokok"}}) {
            // Each cell is caught on its own, so a row shows every reason at once, for example "-
            // Baris 5: kode barang "X" tidak ditemukan; <reason>".
            try {
                *nilai = b.angka(QString::fromUtf8(judul), QString::fromUtf8(table), QString::fromUtf8(column), c);
            } catch (const EArError &e) {
                masalah.append(e.message());
            }
        }
        if (!masalah.isEmpty()) {
            salah.append(QStringLiteral("- Baris %1: %2").arg(b.nomor()).arg(masalah.join(QStringLiteral("; "))));
            // The bad row is skipped but the loop goes on, so the refusal can list every bad row.
            continue;
        }
        // Reached only when both lookups found something, so the optional holds a value.
        baru.barang = *barang.value(kode);
        baru.idgudang = gudang.value(tempat).toInt();
        baru.memo = b.teks(QStringLiteral("Memo"));
        // The same item and place again: one line, of the later row's values.
        const QPair<QString, int> k{baru.barang.kodebarang.toLower(), baru.idgudang};
        if (const auto it = posisi.constFind(k); it != posisi.cend())
            baris[*it] = baru;
        else {
            posisi.insert(k, baris.size());
            baris.append(baru);
        }
    }
    if (!salah.isEmpty()) {
        // With 25 bad rows, the first 20 are listed, followed by "- dan 5 baris lain".
        const qsizetype lain = salah.size() - kDaftarMaks;
        if (lain > 0) {
            salah = salah.mid(0, kDaftarMaks);
            salah.append(QStringLiteral("- dan %1 baris lain").arg(lain));
        }
        throw EArError(QStringLiteral("Stok awal tidak disimpan: ada baris yang harus diperbaiki dulu.\r\n")
                       + salah.join(QStringLiteral("\r\n")));
    }

    // The header total is the sum of qty times price over the merged lines.
    TDecimal total;
    // Carries only item code and place per line, which is what KunciBarang is given here.
    TDokumenStok kunciDok;
    kunciDok.jenis = dsPenyesuaian;
    for (const TBaris &b : std::as_const(baris)) {
        total += b.qty * b.harga;
        TBarisStok s;
        s.kodebarang = b.barang.kodebarang;
        s.idgudang = b.idgudang;
        kunciDok.baris.append(s);
    }
    QString hasil;
    RunTransaction([&] {
        // The items and their stock rows before the number, as every stock
        // document takes them.
        KunciBarang(kunciDok, c);
        // The number is taken after the locks, for the document's date.
        const QString nomor = GetNomorTransaksi(3, QStringLiteral("stoktaking"), QStringLiteral("nostoktaking"),
                                                opsi.tanggal, QStringLiteral("tanggal"), c);
        c->exec(SqlFormat("INSERT INTO stoktaking (nostoktaking, tanggal, idtipe, memo, total, idkaryawan, iduser, "
                          "posting) VALUES (%1,%2,1,'Penyesuaian stok awal',%3,%4,%5,0)",
                          {SqlStr(nomor), SqlDate(opsi.tanggal), SqlDec(total), SqlKey(opsi.idkaryawan),
                           SqlKey(opsi.iduser)}));
        QList<TSqlText> rows;
        // Lines are numbered from 1 by the pre-increment.
        int nourut = 0;
        for (const TBaris &b : std::as_const(baris))
            rows.append(SqlFormat("(%1,%2,%3,%4,%5,%6,%7,%8,%9)",
                                  {SqlStr(nomor), SqlInt(++nourut), SqlStr(b.barang.kodebarang), SqlInt(b.idgudang),
                                   SqlStr(b.barang.nama), SqlDec(b.qty), SqlKey(b.barang.idsatuan), SqlDec(b.harga),
                                   SqlStr(b.memo)}));
        // All lines go in one multi-row INSERT. The list is not empty: CheckSheetImpor refuses a
        // sheet without rows, and any bad row throws above.
        c->exec(TSqlText("INSERT INTO stoktaking_detail (nostoktaking, nourut, kodebarang, idgudang, namabarang, "
                         "qty, idsatuan, harga, memo) VALUES ")
                + SqlJoin(rows, TSqlText(",")));
        // Posted only after header and lines exist, under the same number.
        PostDokumenStok(dsPenyesuaian, nomor, {}, c);
        // Set last, so hasil holds a number only when every statement in the lambda ran.
        hasil = nomor;
    }, c);
    return hasil;
}
