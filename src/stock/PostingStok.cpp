#include "PostingStok.h"

#include "ArSqlText.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArFunctions.h"
#include "ArTransaction.h"
#include "StokBarang.h"

#include "ArDBError.h"

#include <QHash>
#include <QSqlQuery>

namespace {

QString rutinKartuStok(NDokumenStok jenis)
{
    switch (jenis) {
    case dsPenjualan:
        return QStringLiteral("sp_kartu_stok_jual");
    case dsPembelian:
        return QStringLiteral("sp_kartu_stok_beli");
    case dsPenyesuaian:
        return QStringLiteral("sp_kartu_stok_taking");
    case dsMutasi:
        return QStringLiteral("sp_kartu_stok_mutasi");
    case dsReturBeli:
        return QStringLiteral("sp_kartu_stok_returbeli");
    case dsReturJual:
        return QStringLiteral("sp_kartu_stok_returjual");
    }
    return {};
}

// Documents whose stock-card routine writes layers.
bool masuk(NDokumenStok jenis)
{
    return jenis == dsPembelian || jenis == dsPenyesuaian || jenis == dsReturJual;
}

// Documents with lines that take from the layers.
bool keluar(NDokumenStok jenis)
{
    return jenis != dsPembelian && jenis != dsReturJual;
}

TArConnection *dalamTransaksi(TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    if (!c->inTransaction())
        throw EArError(QStringLiteral("Posting stok hanya boleh berjalan di dalam transaksi"));
    return c;
}

int jenisKartu(NDokumenStok jenis, const TOpsiPosting &opsi)
{
    return opsi.jenisTransaksi ? opsi.jenisTransaksi : JenisTransaksiDokumen(jenis);
}

} // namespace

int JenisTransaksiDokumen(NDokumenStok jenis)
{
    switch (jenis) {
    case dsPenjualan:
        return jtPenjualan;
    case dsPembelian:
        return jtPembelian;
    case dsPenyesuaian:
        return jtPenyesuaian;
    case dsMutasi:
        return jtMutasiBarang;
    case dsReturBeli:
        return jtReturBeli;
    case dsReturJual:
        return jtReturJual;
    }
    return 0;
}

void PostDokumenStok(NDokumenStok jenis, const QString &nomor, const TOpsiPosting &opsi, TArConnection *connection)
{
    TArConnection *c = dalamTransaksi(connection);
    // The header first: a save of the same document holds it until its lines
    // are written, so the lines read after it are the ones to post.
    UbahPostingDokumen(jenis, nomor, true, c);
    TDokumenStok dokumen = BacaBarisDokumenStok(jenis, nomor, c);
    // Also the item lock, before any layer is read.
    PostStokAkhir(dokumen, c);

    c->exec(SqlFormat("CALL %1(%2)", {SqlName(rutinKartuStok(jenis)), SqlStr(nomor)}));
    if (masuk(jenis))
        PostPenyesuaianMinus(nomor, opsi.tanggalSesuai.isValid() ? opsi.tanggalSesuai : dokumen.tanggal, c);
    if (keluar(jenis)) {
        // An adjustment's routine makes each line's price the item's cost,
        // which its shortfalls carry.
        if (jenis == dsPenyesuaian)
            dokumen = BacaBarisDokumenStok(jenis, nomor, c);
        PostPakaiHargaPokok(dokumen, TOpsiPakai(jenisKartu(jenis, opsi), opsi.tulisHargaPokok, opsi.metode, opsi.tanggal),
                            c);
    }
}

namespace {

TSqlText desimal(const TDecimal &value)
{
    return SqlFormat("CAST(%1 AS DECIMAL(19,4))", {SqlDec(value)});
}

// The sale's card rows as sp_kartu_stok_jual writes them, from the values
// its header and lines are written with, in one read: per line its base
// quantity and price per base unit (with the routine's roundings: its
// variables are DECIMAL(19,4), the factor DECIMAL(38,8)), the kept balance
// of its item and warehouse and the card rows after it (a range of the
// card's key: the kept balance is a constant of the statement), and whether
// its barang_stok row exists. Each line's balance is the item's card before
// the sale. Then the kept balances are brought past the sale's rows and
// missing barang_stok rows added. The lines' item costs are read again, so
// that they are the ones under the stock rows' locks. Returns false on a
// database without kept balances, whose routine sums the whole card.
bool hitungKartuJual(TDokumenStok &dokumen, const TKartuJual &kartu, TPostingJual &posting, TArConnection *c)
{
    const TSqlText diskonNota = SqlFormat("(1 - (%1 / 100 + %2 / NULLIF(%3, 0)))",
                                          {desimal(kartu.diskpersen), desimal(kartu.disknilai),
                                           desimal(kartu.subtotal)});
    QList<TSqlText> parts;
    for (qsizetype i = 0; i < dokumen.baris.size(); ++i) {
        const TBarisStok &b = dokumen.baris[i];
        const TKartuJual::TBaris l = kartu.baris.value(b.nourut);
        const TSqlText kode = SqlStr(b.kodebarang);
        const TSqlText gudang = SqlInt(b.idgudang);
        const TSqlText satuan = l.idsatuan.isNull() ? SqlNull() : SqlStr(l.idsatuan.toString());
        const TSqlText harga = desimal(l.hargajual);
        const TSqlText ekor = SqlFormat("FROM kartu_stok c WHERE c.kodebarang=%1 AND c.idgudang=%2 "
                                        "AND c.nourut > COALESCE(s.nourut, 0)", {kode, gudang});
        parts.append(SqlFormat(
            "(SELECT %1, CAST(%2 * f.f AS DECIMAL(19,4)), "
            "CAST(CAST((%3 - %4 / 100 * %3 - %5) * %6 AS DECIMAL(19,4)) / f.f AS DECIMAL(19,4)), "
            "COALESCE(s.nourut, 0), COALESCE(s.saldo, 0), (SELECT MAX(c.nourut) %7), "
            "(SELECT COALESCE(SUM(c.stok_in - c.stok_out), 0) %7), t.idgudang IS NOT NULL, f.h "
            "FROM (SELECT CAST(%8 AS DECIMAL(38,8)) f, IFNULL(g.hargapokok, 0) h FROM (SELECT 1) d "
            "LEFT JOIN barang g ON g.kodebarang=%9 "
            "LEFT JOIN barang_satuan bs ON bs.kodebarang=%9 AND bs.idsatuan_konv=%10) f "
            "LEFT JOIN kartu_stok_saldo s ON s.kodebarang=%9 AND s.idgudang=%11 "
            "LEFT JOIN barang_stok t ON t.kodebarang=%9 AND t.idgudang=%11 LIMIT 1)",
            {SqlInt(i), desimal(b.qty), harga, desimal(l.diskpersen), desimal(l.disknilai), diskonNota, ekor,
             FaktorSatuanSQL(satuan, "g.idsatuan", "bs"), kode, satuan, gudang}));
    }
    if (parts.isEmpty())
        return true;
    struct TBacaan
    {
        TDecimal qty;
        std::optional<TDecimal> harga;
        int nourut = 0;
        TDecimal saldo;
        bool adaStok = true;
    };
    QList<TBacaan> bacaan(dokumen.baris.size());
    try {
        QSqlQuery q = c->query(SqlJoin(parts, " UNION ALL "));
        while (q.next()) {
            TBacaan &r = bacaan[q.value(0).toInt()];
            r.qty = TDecimal::fromVariant(q.value(1));
            if (!q.isNull(2))
                r.harga = TDecimal::fromVariant(q.value(2));
            r.nourut = q.isNull(5) ? q.value(3).toInt() : q.value(5).toInt();
            r.saldo = TDecimal::fromVariant(q.value(4)) + TDecimal::fromVariant(q.value(6));
            r.adaStok = q.value(7).toInt() != 0;
            dokumen.baris[q.value(0).toInt()].hargapokok = TDecimal::fromVariant(q.value(8));
        }
    } catch (const EDatabaseError &e) {
        if (e.code() == 1146)
            return false;
        throw;
    }

    // Each line the next number of its item's card; every line's balance is
    // the card before the sale.
    struct TSaldo
    {
        QString kode;
        int gudang = 0;
        int nourut = 0;
        TDecimal saldo;
    };
    QList<TSaldo> akhir;
    QHash<QString, qsizetype> index;
    QList<TSqlText> stokBaru;
    for (qsizetype i = 0; i < dokumen.baris.size(); ++i) {
        const TBarisStok &b = dokumen.baris[i];
        const TBacaan &r = bacaan[i];
        const QString key = KodeBanding(b.kodebarang) + u'\x1f' + QString::number(b.idgudang);
        auto it = index.constFind(key);
        if (it == index.cend()) {
            it = index.insert(key, akhir.size());
            akhir.append({b.kodebarang, b.idgudang, r.nourut, r.saldo});
            if (!r.adaStok)
                stokBaru.append(SqlFormat("(%1,%2)", {SqlStr(b.kodebarang), SqlInt(b.idgudang)}));
        }
        TSaldo &s = akhir[*it];
        TPostingJual::TBarisKartu k;
        k.kodebarang = b.kodebarang;
        k.idgudang = b.idgudang;
        k.nourut = ++s.nourut;
        k.qty = r.qty;
        k.harga = r.harga;
        if (r.harga)
            k.hargaSaldo = (r.saldo - r.qty) * *r.harga;
        s.saldo -= r.qty;
        posting.kartu.append(k);
    }
    QList<TSqlText> saldo;
    for (const TSaldo &s : akhir)
        saldo.append(SqlFormat("(%1,%2,%3,%4)", {SqlStr(s.kode), SqlInt(s.gudang), SqlInt(s.nourut), SqlDec(s.saldo)}));
    c->exec("INSERT INTO kartu_stok_saldo (kodebarang, idgudang, nourut, saldo) VALUES " + SqlJoin(saldo, ",")
            + " ON DUPLICATE KEY UPDATE nourut=VALUES(nourut), saldo=VALUES(saldo)");
    if (!stokBaru.isEmpty())
        c->exec("INSERT INTO barang_stok (kodebarang, idgudang) VALUES " + SqlJoin(stokBaru, ",")
                + " ON DUPLICATE KEY UPDATE idgudang=idgudang");
    return true;
}

// The items' costs read again under the stock rows' locks.
void bacaHargaPokok(TDokumenStok &dokumen, TArConnection *c)
{
    QList<TSqlText> kode;
    for (const TBarisStok &b : dokumen.baris)
        kode.append(SqlStr(b.kodebarang));
    if (kode.isEmpty())
        return;
    QHash<QString, TDecimal> harga;
    QSqlQuery q = c->query(SqlFormat("SELECT kodebarang, IFNULL(hargapokok, 0) FROM barang WHERE kodebarang IN (%1)",
                                     {SqlJoin(kode, ",")}));
    while (q.next())
        harga.insert(KodeBanding(q.value(0).toString()), TDecimal::fromVariant(q.value(1)));
    for (TBarisStok &b : dokumen.baris)
        b.hargapokok = harga.value(KodeBanding(b.kodebarang));
}

TPostingJual siapkanJual(TDokumenStok dokumen, const TKartuJual *kartu, const TOpsiPosting &opsi,
                         TArConnection *connection)
{
    TArConnection *c = dalamTransaksi(connection);
    if (dokumen.jenis != dsPenjualan)
        throw EArError(QStringLiteral("Posting sebelum nomor hanya untuk penjualan"));
    TPostingJual posting;
    PostStokAkhir(dokumen, c);
    if (kartu) {
        posting.tanggal = kartu->tanggal;
        posting.iduser = kartu->iduser;
        posting.kartuSiap = hitungKartuJual(dokumen, *kartu, posting, c);
        if (!posting.kartuSiap)
            bacaHargaPokok(dokumen, c);
    }
    if (!posting.kartuSiap) {
        QList<std::pair<QString, int>> items;
        for (const TBarisStok &b : dokumen.baris)
            items.append({b.kodebarang, b.idgudang});
        PerbaruiSaldoKartuStok(items, c);
    }
    posting.pakai = AmbilLayerHargaPokok(
        dokumen, TOpsiPakai(jenisKartu(dsPenjualan, opsi), opsi.tulisHargaPokok, opsi.metode, opsi.tanggal), c);
    return posting;
}

} // namespace

TPostingJual SiapkanPostingJual(const TDokumenStok &dokumen, const TOpsiPosting &opsi, TArConnection *connection)
{
    return siapkanJual(dokumen, nullptr, opsi, connection);
}

TPostingJual SiapkanPostingJual(const TDokumenStok &dokumen, const TKartuJual &kartu, const TOpsiPosting &opsi,
                                TArConnection *connection)
{
    return siapkanJual(dokumen, &kartu, opsi, connection);
}

void SelesaikanPostingJual(const TPostingJual &posting, const QString &nomor, TArConnection *connection)
{
    TArConnection *c = dalamTransaksi(connection);
    if (!posting.kartuSiap) {
        c->exec(SqlFormat("CALL %1(%2)", {SqlName(rutinKartuStok(dsPenjualan)), SqlStr(nomor)}));
    } else if (!posting.kartu.isEmpty()) {
        const TSqlText no = SqlStr(nomor);
        const TSqlText tanggal = SqlDateTime(posting.tanggal);
        const TSqlText user = SqlValue(posting.iduser);
        QList<TSqlText> rows;
        for (const TPostingJual::TBarisKartu &k : posting.kartu)
            rows.append(SqlFormat("(%1,%2,%3,%4,%5,0,0,%6,%7,1,%8,%9)",
                                  {SqlStr(k.kodebarang), SqlInt(k.idgudang), SqlInt(k.nourut), no, tanggal,
                                   SqlDec(k.qty), k.harga ? SqlDec(*k.harga) : SqlNull(),
                                   k.hargaSaldo ? SqlDec(*k.hargaSaldo) : SqlNull(), user}));
        c->exec("INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in, "
                "stok_out, harga_out, jenistransaksi, harga_saldo, iduser) VALUES " + SqlJoin(rows, ","));
    }
    TulisPakaiHargaPokok(posting.pakai, nomor, c);
}

void UnpostDokumenStok(NDokumenStok jenis, const QString &nomor, const TOpsiPosting &opsi, TArConnection *connection)
{
    TArConnection *c = dalamTransaksi(connection);
    UbahPostingDokumen(jenis, nomor, false, c);
    const TDokumenStok dokumen = BacaBarisDokumenStok(jenis, nomor, c);
    // Also the item lock, before any layer is read.
    UnpostStokAkhir(dokumen, c);

    if (jenis == dsMutasi) {
        // Refused when its target layers were taken from; gives back at the
        // source and deletes the target layers.
        UnpostPakaiHargaPokokMutasi(nomor, c);
    } else {
        if (masuk(jenis))
            CekUnposting(nomor, c);
        if (keluar(jenis))
            UnpostPakaiHargaPokok(dokumen, c);
        if (masuk(jenis)) {
            UnpostPenyesuaianMinus(nomor, c);
            HapusLayerHargaPokok(nomor, c);
        }
    }
    HapusKartuStok(nomor, jenisKartu(jenis, opsi), c);
}

void UbahPostingDokumenStok(NDokumenStok jenis, const QString &nomor, bool posting, const TOpsiPosting &opsi,
                            const QString &nama, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    RunTransaction([&] {
        if (PostingDokumenTerkunci(jenis, nomor, nama, c) == posting)
            throw EArError(posting ? QStringLiteral("%1 %2 sudah diposting di komputer lain.").arg(nama, nomor)
                                   : QStringLiteral("Posting %1 %2 sudah dibatalkan di komputer lain.")
                                         .arg(nama.toLower(), nomor));
        if (posting)
            PostDokumenStok(jenis, nomor, opsi, c);
        else
            UnpostDokumenStok(jenis, nomor, opsi, c);
    }, c);
}
