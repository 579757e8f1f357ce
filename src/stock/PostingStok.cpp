#include "PostingStok.h"

#include "ArSqlText.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArFunctions.h"
#include "ArTransaction.h"
#include "StokBarang.h"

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

TPostingJual SiapkanPostingJual(const TDokumenStok &dokumen, const TOpsiPosting &opsi, TArConnection *connection)
{
    TArConnection *c = dalamTransaksi(connection);
    if (dokumen.jenis != dsPenjualan)
        throw EArError(QStringLiteral("Posting sebelum nomor hanya untuk penjualan"));
    TPostingJual posting;
    PostStokAkhir(dokumen, c);
    QList<std::pair<QString, int>> items;
    for (const TBarisStok &b : dokumen.baris)
        items.append({b.kodebarang, b.idgudang});
    PerbaruiSaldoKartuStok(items, c);
    posting.pakai = AmbilLayerHargaPokok(
        dokumen, TOpsiPakai(jenisKartu(dsPenjualan, opsi), opsi.tulisHargaPokok, opsi.metode, opsi.tanggal), c);
    return posting;
}

void SelesaikanPostingJual(const TPostingJual &posting, const QString &nomor, TArConnection *connection)
{
    TArConnection *c = dalamTransaksi(connection);
    c->exec(SqlFormat("CALL %1(%2)", {SqlName(rutinKartuStok(dsPenjualan)), SqlStr(nomor)}));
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
