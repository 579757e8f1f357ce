/*
 * Lists every negative stock row for the user to correct, checks an edited list against its column
 * limits, and books it as one posted stock adjustment. SimpanStokMinus runs the check on the stock
 * read with the list, then opens a transaction. In it, it locks the items, re-reads their stock,
 * takes a number, and writes the header and lines. It hands the rest to PostDokumenStok. Each
 * line's quantity comes from the stock re-read under the lock, not from the list's `stok`.
 */
#include "PenyesuaianStokMinus.h"

#include "DokumenStok.h"
#include "PostingStok.h"
#include "StokBarang.h"

#include "ArColumnLimits.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "ArSqlText.h"
#include "ArTransaction.h"
#include "TypeUnit.h"

#include <QHash>
#include <QSqlQuery>

namespace {

// The code as KodeBanding gives it, a 0x1F separator, then the warehouse. stokTerkunci stores by
// this key and SimpanStokMinus looks up by it, so codes the database compares as equal meet.
QString kunciBaris(const QString &kode, int gudang)
{
    return KodeBanding(kode) + u'\x1f' + QString::number(gudang);
}

// The stock on hand of the rows, read after their items are locked.
QHash<QString, TDecimal> stokTerkunci(const QList<TBarisStokMinus> &baris, TArConnection *c)
{
    // An adjustment holding only lock keys, so that KunciBarang takes the items the way other
    // stock documents do.
    TDokumenStok dokumen;
    dokumen.jenis = dsPenyesuaian;
    QList<TSqlText> where;
    for (const TBarisStokMinus &b : baris) {
        dokumen.baris.append(BarisKunci(b.kodebarang, b.idgudang));
        where.append(SqlFormat("(kodebarang=%1 AND idgudang=%2)", {SqlStr(b.kodebarang), SqlInt(b.idgudang)}));
    }
    QHash<QString, TDecimal> stok;
    // Without rows, nothing is locked and no query is built from an empty WHERE.
    if (baris.isEmpty())
        return stok;
    KunciBarang(dokumen, c);
    // Read only after KunciBarang. A row with no stokakhir row is left out of the hash.
    QSqlQuery q = c->query("SELECT kodebarang, idgudang, stok FROM stokakhir WHERE " + SqlJoin(where, " OR "));
    while (q.next())
        stok.insert(kunciBaris(q.value(0).toString(), q.value(1).toInt()), TDecimal::fromVariant(q.value(2)));
    return stok;
}

} // namespace

QList<TBarisStokMinus> BacaStokMinus(TArConnection *connection)
{
    QList<TBarisStokMinus> rows;
    // The LEFT JOINs keep rows without a warehouse or item; their name and cost then read as empty
    // or null. `stokasli` keeps its default.
    QSqlQuery q = RequireConnection(connection)->query(TSqlText(
        "SELECT sa.kodebarang, sa.idgudang, g.asalgudang, b.nama, sa.stok, b.hargapokok FROM stokakhir sa "
        "LEFT JOIN gudang g ON g.idgudang=sa.idgudang LEFT JOIN barang b ON b.kodebarang=sa.kodebarang "
        "WHERE sa.stok < 0 ORDER BY g.asalgudang, b.nama, sa.kodebarang, sa.idgudang"));
    while (q.next()) {
        TBarisStokMinus b;
        b.kodebarang = q.value(0).toString();
        b.idgudang = q.value(1).toInt();
        b.asalgudang = q.value(2).toString();
        b.namabarang = q.value(3).toString();
        b.stok = TDecimal::fromVariant(q.value(4));
        b.hargabeli = TDecimal::fromVariant(q.value(5));
        rows.append(b);
    }
    return rows;
}

namespace {

// The real stock becomes the stock on hand, the cost the line's price; the
// line's quantity and the total follow from the stock on hand `stok`.
QString batasStokMinus(const TBarisStokMinus &b, const TDecimal &stok, TArConnection *c)
{
    return CekBatasKolom(
        {{QStringLiteral("Stok sebenarnya ") + b.namabarang, b.stokasli, QStringLiteral("stokakhir"),
          QStringLiteral("stok")},
         {QStringLiteral("Harga beli ") + b.namabarang, b.hargabeli, QStringLiteral("stoktaking_detail"),
          QStringLiteral("harga")},
         {QStringLiteral("Qty ") + b.namabarang, b.stokasli - stok, QStringLiteral("stoktaking_detail"),
          QStringLiteral("qty")}},
        c);
}

QString batasTotalStokMinus(const TDecimal &total, TArConnection *c)
{
    return CekBatasKolom({{QStringLiteral("Total"), total, QStringLiteral("stoktaking"), QStringLiteral("total")}}, c);
}

} // namespace

TCheckResult CheckStokMinus(const TStokMinus &dokumen, TArConnection *connection)
{
    TCheckResult r;
    // Both a null and an invalid QVariant are refused.
    if (dokumen.idkaryawan.isNull() || !dokumen.idkaryawan.isValid()) {
        r.message = QStringLiteral("Karyawan harus diisi");
        r.field = QStringLiteral("idkaryawan");
        return r;
    }
    TDecimal total;
    for (const TBarisStokMinus &b : dokumen.baris) {
        // Set before the checks, so any message from a line points at "baris".
        r.field = QStringLiteral("baris");
        if (b.hargabeli.isNegative()) {
            r.message = QStringLiteral("Harga beli ") + b.namabarang + QStringLiteral(" tidak boleh minus");
            return r;
        }
        // This uses the stock from when the list was read; SimpanStokMinus repeats the check with
        // the locked stock.
        r.message = batasStokMinus(b, b.stok, connection);
        if (!r.message.isEmpty())
            return r;
        // For example, stok -5, stokasli 0 and hargabeli 2000 give a quantity of 5, which adds
        // 10000.
        total += (b.stokasli - b.stok) * b.hargabeli;
    }
    r.message = batasTotalStokMinus(total, connection);
    // The field is cleared only when nothing was refused; a total over its limit keeps "baris".
    if (r.message.isEmpty())
        r.field.clear();
    return r;
}

QString SimpanStokMinus(const TStokMinus &dokumen, const QDate &tanggal, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    const TCheckResult check = CheckStokMinus(dokumen, c);
    if (!check.ok())
        throw EArError(check.message);
    TOpsiPosting opsi;
    opsi.tanggalSesuai = tanggal;
    QString hasil;
    RunTransaction([&] {
        // The items and their stock rows before the number, as every stock
        // document takes them.
        const QHash<QString, TDecimal> stok = stokTerkunci(dokumen.baris, c);
        const QString nomor = GetNomorTransaksi(3, QStringLiteral("stoktaking"), QStringLiteral("nostoktaking"), tanggal,
                                                QStringLiteral("tanggal"), c);
        QList<TSqlText> rows;
        TDecimal total;
        int nourut = 0;
        for (const TBarisStokMinus &b : dokumen.baris) {
            // Checked again with the stock on hand as it is now.
            const TDecimal sekarang = stok.value(kunciBaris(b.kodebarang, b.idgudang));
            if (const QString batas = batasStokMinus(b, sekarang, c); !batas.isEmpty())
                throw EArError(batas);
            // If the list read -5 but a sale since brought the stock to -7, the line books 7.
            const TDecimal qty = b.stokasli - sekarang;
            total += qty * b.hargabeli;
            // Lines are numbered from 1 in list order. idsatuan and kadaluarsa are NULL, memo '-'.
            rows.append(SqlFormat("(%1,%2,%3,%4,%5,%6,NULL,%7,'-',NULL)",
                                  {SqlStr(nomor), SqlInt(++nourut), SqlStr(b.kodebarang), SqlInt(b.idgudang),
                                   SqlStr(b.namabarang), SqlDec(qty), SqlDec(b.hargabeli)}));
        }
        if (const QString batas = batasTotalStokMinus(total, c); !batas.isEmpty())
            throw EArError(batas);
        // The header is written unposted (posting 0); PostDokumenStok then marks it posted.
        c->exec(SqlFormat("INSERT INTO stoktaking (nostoktaking, tanggal, idtipe, memo, total, idkaryawan, iduser, "
                          "posting) VALUES (%1,%2,2,'Penyesuaian stok minus',%3,%4,%5,0)",
                          {SqlStr(nomor), SqlDate(tanggal), SqlDec(total), SqlKey(dokumen.idkaryawan),
                           SqlKey(dokumen.iduser)}));
        // With no rows, only the header is written.
        if (!rows.isEmpty())
            c->exec("INSERT INTO stoktaking_detail (nostoktaking, nourut, kodebarang, idgudang, namabarang, qty, "
                    "idsatuan, harga, memo, kadaluarsa) VALUES " + SqlJoin(rows, ","));
        // opsi.tanggalSesuai makes `tanggal` the date of the settlements.
        PostDokumenStok(dsPenyesuaian, nomor, opsi, c);
        // Assigned last, so a run of the transaction that throws leaves the result unset.
        hasil = nomor;
    }, c);
    return hasil;
}
