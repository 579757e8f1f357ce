#include "PenjualanPOS.h"

#include "DokumenStok.h"
#include "PenyesuaianStok.h"
#include "PostingStok.h"
#include "StokBarang.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArErrors.h"
#include "ArSqlText.h"
#include "ArTransaction.h"
#include "DiskonABC.h"
#include "TypeUnit.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <optional>

// ---------------------------------------------------------------------------
// Payment

TDecimal PembulatanSeratus(const TDecimal &hasil)
{
    return hasil.roundHalfEven(-2) - hasil;
}

TPembayaranPOS::TPembayaranPOS(const TDecimal &subtotal)
    : m_subtotal(subtotal)
{
    m_total = -1;   // differs from any first total, which the paid amount then takes
    hitung();
}

void TPembayaranPOS::setDiskonPersen(const TDecimal &persen)
{
    m_persen = persen;
    m_persenNominal = PersenDari(m_subtotal, persen);
    hitung();
}

void TPembayaranPOS::setDiskonPersenNominal(const TDecimal &nominal)
{
    m_persenNominal = nominal;
    hitung();
}

void TPembayaranPOS::setDiskonNilai(const TDecimal &nilai)
{
    m_nilai = nilai;
    hitung();
}

void TPembayaranPOS::setDiskonABC(const TDecimal &a, const TDecimal &b, const TDecimal &c)
{
    m_abc = {a, b, c};
    m_abcNominal = HitungDiskonABC(m_subtotal, m_abc).nominal;
    hitung();
}

void TPembayaranPOS::setPajakPersen(const TDecimal &persen)
{
    m_pajakPersen = persen;
    m_pajakNominal = PersenDari(m_subtotal - (m_persenNominal + m_nilai + m_abcNominal), persen);
    hitung();
}

void TPembayaranPOS::setPajakNominal(const TDecimal &nominal)
{
    m_pajakNominal = nominal;
    hitung();
}

void TPembayaranPOS::setBayar(const TDecimal &bayar)
{
    m_bayar = bayar;
    m_kembali = m_bayar - m_total;
}

void TPembayaranPOS::hitung()
{
    m_totalDiskon = m_nilai + m_persenNominal + m_abcNominal;
    m_hasil = m_subtotal - m_totalDiskon + m_pajakNominal;
    m_pembulatan = PembulatanSeratus(m_hasil);
    const TDecimal total = m_hasil + m_pembulatan;
    if (total != m_total) {
        m_total = total;
        m_bayar = total;
    }
    m_kembali = m_bayar - m_total;
}

QString TPembayaranPOS::abcText() const
{
    return TeksDiskonABC(m_abc);
}

THasilPembayaranPOS TPembayaranPOS::hasilBayar() const
{
    THasilPembayaranPOS h;
    h.abcNominal = m_abcNominal;
    h.nilai = m_nilai;
    h.persen = m_persen;
    h.persenNominal = m_persenNominal;
    h.pajakPersen = m_pajakPersen;
    h.pajakNominal = m_pajakNominal;
    h.pembulatan = m_pembulatan;
    h.bayar = m_bayar;
    h.totalDiskon = m_totalDiskon;
    h.kembali = m_kembali;
    h.abc = abcText();
    return h;
}

// ---------------------------------------------------------------------------
// Points

int PoinPenjualan(bool hitungPoin, const TDecimal &amount, const TDecimal &batas, qint64 pengali)
{
    if (!hitungPoin || batas.isNegative() || batas.isZero() || pengali == 0)
        return 0;
    const qint64 langkah = TDecimal::mulDiv(amount, 1, batas, TDecimal::Rounding::Floor).floor(0).toInt64();
    return int(langkah * pengali);
}

// ---------------------------------------------------------------------------
// The sale record and the temporary tables

TDecimal TPenjualanPOS::subtotal() const
{
    TDecimal total;
    for (const TBarisKeranjang &b : baris)
        total += b.subtotal;
    return total;
}

qint64 TPenjualanPOS::poinDitukar() const
{
    qint64 poin = 0;
    for (const TRewardPOS &r : reward)
        poin += r.poin();
    return poin;
}

bool TPenjualanPOS::adaBarter() const
{
    for (const TBarisKeranjang &b : baris) {
        if (!b.barter().isEmpty())
            return true;
    }
    return false;
}

namespace {

TSqlText teksAtauNull(const QString &teks)
{
    return teks.isEmpty() ? SqlNull() : SqlStr(teks);
}

const TSqlText KolomReward("idx, jumlahpoin, jenisreward, nilaipenukaran, diskonnominal, diskonpersen, kodebarang, "
                           "kode, namabarang, jmlbarang, hargapokok, hargajual");

TSqlText nilaiReward(const TRewardPOS &r)
{
    return SqlFormat("%1,%2,%3,%4,%5,%6,%7,%8,%9,%10,%11,%12",
                     {SqlInt(r.idx), SqlInt(r.jumlahpoin), SqlStr(r.jenisreward), SqlDec(r.nilaipenukaran),
                      SqlDec(r.diskonnominal), SqlDec(r.diskonpersen), SqlStr(r.kodebarang), SqlStr(r.kode),
                      SqlStr(r.namabarang), SqlInt(r.jmlbarang), SqlDec(r.hargapokok), SqlDec(r.hargajual)});
}

} // namespace

void BacaKeranjangPOS(TPenjualanPOS &penjualan, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    penjualan.baris.clear();
    for (const TBarisKeranjang &b : BacaKeranjang(c)) {
        if (!b.kodebarang.isEmpty())
            penjualan.baris.append(b);
    }
    penjualan.reward = BacaRewardDari(SqlName(TabelRewardPOS) + TSqlText(" ORDER BY idx"), c);
    penjualan.staff = BacaStaffPOS(c);
}

QList<TStaffPOS> BacaStaffPOS(TArConnection *connection)
{
    QList<TStaffPOS> staff;
    try {
        QSqlQuery s = RequireConnection(connection)->query(
            "SELECT idkaryawan, idjabatan, jabatan, karyawan FROM " + SqlName(TabelStaffPOS) + " ORDER BY idkaryawan");
        while (s.next())
            staff.append({s.value(0).toInt(), s.value(1).toInt(), s.value(2).toString(), s.value(3).toString()});
    } catch (const EDatabaseError &e) {
        if (e.code() != 1146)   // no staff table: no payment dialog yet
            throw;
    }
    return staff;
}

void BuatStaffPOS(TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    c->exec("DROP TEMPORARY TABLE IF EXISTS " + SqlName(TabelStaffPOS));
    c->exec("CREATE TEMPORARY TABLE IF NOT EXISTS " + SqlName(TabelStaffPOS)
            + " (`idkaryawan` INT(11) NOT NULL, `idjabatan` INT(11) NOT NULL, `jabatan` VARCHAR(50), "
              "`karyawan` VARCHAR(50), PRIMARY KEY (`idkaryawan`)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4");
}

void TambahStaffPOS(const TStaffPOS &staff, TArConnection *connection)
{
    RequireConnection(connection)->exec(
        "INSERT IGNORE INTO " + SqlName(TabelStaffPOS) + " (idkaryawan,idjabatan,jabatan,karyawan) VALUES "
        + SqlFormat("(%1,%2,%3,%4)", {SqlInt(staff.idkaryawan), SqlInt(staff.idjabatan), SqlStr(staff.jabatan),
                                      SqlStr(staff.karyawan)}));
}

void PulihkanKeranjangPOS(const TPenjualanPOS &penjualan, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    BuatKeranjangPOS(c);
    BuatStaffPOS(c);
    QList<TSqlText> baris;
    for (const TBarisKeranjang &b : penjualan.baris) {
        baris.append(SqlFormat(
            "(%1,%2,%3,%4,%5,%6,%7,%8,%9,%10,%11,%12,%13,%14,%15,%16,%17,%18,%19,%20)",
            {SqlStr(b.kodebarang), SqlInt(b.nourut), SqlStr(b.namabarang), SqlDec(b.qty), SqlDec(b.qtyada),
             SqlValue(b.idsatuan), SqlStr(b.satuan), SqlDec(b.hargajual), SqlDec(b.diskon.persen),
             SqlDec(b.diskon.persenNominal), SqlDec(b.diskon.nilai), SqlStr(b.diskon.abc), SqlDec(b.diskon.abcNominal),
             SqlDec(b.disktotal), SqlDec(b.subtotal), SqlStr(b.status), teksAtauNull(b.barter()),
             b.namabarangbarter.isNull() ? SqlNull() : SqlStr(b.namabarangbarter), SqlDec(b.hargajualtemp),
             teksAtauNull(b.grup)}));
    }
    if (!baris.isEmpty())
        c->exec("INSERT INTO " + SqlName(TabelKeranjangPOS)
                + " (kodebarang, nourut, namabarang, qty, qtyada, idsatuan, satuan, hargajual, diskpersen, disknominal, "
                  "disknilai, diskabc, diskabcnominal, disktotal, subtotal, status, kodebarangbarter, namabarangbarter, "
                  "hargajualtemp, grup) VALUES "
                + SqlJoin(baris, ","));
    QList<TSqlText> reward;
    for (const TRewardPOS &r : penjualan.reward)
        reward.append("(" + nilaiReward(r) + ")");
    if (!reward.isEmpty())
        c->exec("INSERT INTO " + SqlName(TabelRewardPOS) + " (" + KolomReward + ") VALUES " + SqlJoin(reward, ","));
    for (const TStaffPOS &s : penjualan.staff)
        TambahStaffPOS(s, c);
}

// ---------------------------------------------------------------------------
// The save

TOpsiSimpanPOS OpsiSimpanPOSDariSetting()
{
    TOpsiSimpanPOS o;
    o.metode = MetodeHPP(SettingPengaturan[pgHPP]);
    o.batasPoin = SettingDecimal(pgNominalBatasPoin);
    o.pengali = SettingDecimal(pgPengali).truncate(0).toInt64();
    o.batasStok = SettingPengaturan[pgJualStokNol] == QLatin1String("0");
    return o;
}

QString PesanPenjualanMungkinTersimpan(const QString &nonota)
{
    return QStringLiteral("Koneksi ke database terputus saat menyimpan penjualan. Penjualan mungkin sudah tersimpan "
                          "dengan nomor %1.\r\nTekan F11 lagi: nomor itu diperiksa dulu sehingga penjualan tidak "
                          "tersimpan dua kali.")
        .arg(nonota);
}

QString PesanPenjualanSudahTersimpan(const QString &nonota)
{
    return QStringLiteral("Penjualan ini sudah tersimpan dengan nomor %1 dan tidak disimpan lagi.\r\n"
                          "Cetak ulang notanya dengan F9 bila perlu.")
        .arg(nonota);
}

EPenjualanMungkinTersimpan::EPenjualanMungkinTersimpan(const EDatabaseError &error, const TSimpanRagu &ragu)
    : EDatabaseError(error)
    , ragu(ragu)
{
}

EPenjualanSudahTersimpan::EPenjualanSudahTersimpan(const QString &nonota)
    : EArError(PesanPenjualanSudahTersimpan(nonota))
    , nonota(nonota)
{
}

EPoinKurang::EPoinKurang(qint64 saldo, qint64 didapat, qint64 ditukar)
    : EArError(QStringLiteral("Poin pelanggan tidak mencukupi.\r\nSaldo poin : %1, poin dari penjualan ini : %2, "
                              "poin yang ditukar : %3.\r\nUbah penukaran poin, lalu simpan lagi.")
                   .arg(saldo)
                   .arg(didapat)
                   .arg(ditukar))
{
}

namespace {

QVariant nilaiPertama(TArConnection *c, const TSqlText &sql)
{
    QSqlQuery q = c->query(sql);
    return q.next() ? q.value(0) : QVariant();
}

// An INSERT of a numbered document: a duplicate number was taken by another
// workstation since we read the highest one, so the save runs again.
void sisipDokumen(TArConnection *c, const TSqlText &sql)
{
    try {
        c->exec(sql);
    } catch (EDatabaseError &e) {
        if (e.code() == 1062)
            e.setRunAgain(true);
        throw;
    }
}

// What the save reads first, in one statement: the server's time, the
// customer's points setting and balance, and the lines' items (by code as
// compared) with their conversions to the lines' units.
struct TAwal
{
    QDateTime tanggal;
    QHash<QString, int> konsinyasi;
    bool adaPelanggan = false;
    bool hitungPoin = false;
    qint64 saldo = 0;
    TStokDiMuka diMuka;
};

// The first read; without barter the lines' units, costs and places come
// with it into `dokumen` (a barter sale reads them under its stock locks),
// as BarisDokumenStokBaru gives them, and the stock rows are posted behind
// it (TStokDiMuka).
TAwal bacaAwal(const TPenjualanPOS &p, TDokumenStok *dokumen, TArConnection *c)
{
    QList<TBarisStokBaru> lines;
    for (const TBarisKeranjang &b : p.baris)
        lines.append({b.nourut, b.kodebarang, p.idgudang, b.qty, b.idsatuan});
    TBarisBaruBlok blok(lines);
    const TSqlText select = SqlFormat("SELECT NOW(), p.idpelanggan, p.hitungpoin, p.totalpoin, b.konsinyasi, %2 "
                                      "FROM (SELECT 1) d LEFT JOIN pelanggan p ON p.idpelanggan=%1 %3",
                                      {SqlInt(p.idpelanggan), blok.kolom(), blok.gabung()});
    TAwal a;
    const auto baca = [&](QSqlQuery &q) {
        for (bool first = true; q.next(); first = false) {
            // The same on every row.
            if (first) {
                a.tanggal = q.value(0).toDateTime();
                a.adaPelanggan = !q.isNull(1);
                a.hitungPoin = q.value(2).toInt() == 1;
                a.saldo = q.value(3).toLongLong();
            }
            if (blok.baca(q, 5))
                a.konsinyasi.insert(KodeBanding(q.value(5).toString()), q.value(4).toInt());
        }
    };
    if (dokumen) {
        // The stock rows are posted in the same round trip.
        a.diMuka = PostStokBersamaBacaan(select, lines, baca, c);
        *dokumen = blok.dokumen(dsPenjualan, a.tanggal.date());
    } else {
        QSqlQuery q = c->query(select);
        baca(q);
    }
    return a;
}

// One adjustment line per barter item: the sold line's quantity and unit;
// an item handed in on several lines once, in its base unit. Each line is
// priced at the item's cost for its unit: the adjustment writes its price as
// the item's cost, and a handed-in item is no gift that makes later sales
// cost 0.
QList<TBarisPenyesuaian> barisBarter(const TPenjualanPOS &p, TArConnection *c)
{
    QList<TBarisPenyesuaian> baris;
    QHash<QString, int> posisi;
    QHash<QString, int> jumlah;
    QHash<QString, TDecimal> hargapokok;
    for (const TBarisKeranjang &b : p.baris) {
        if (!b.barter().isEmpty())
            ++jumlah[KodeBanding(b.barter())];
    }
    // Read under the stock rows' locks the save holds.
    for (auto it = jumlah.cbegin(); it != jumlah.cend(); ++it)
        hargapokok.insert(it.key(), HargaPokokBarang(it.key(), c));
    for (const TBarisKeranjang &b : p.baris) {
        const QString kode = b.barter();
        if (kode.isEmpty())
            continue;
        const QString k = KodeBanding(kode);
        if (jumlah.value(k) == 1) {
            TBarisPenyesuaian s;
            s.kodebarang = kode;
            s.kode = kode;
            s.namabarang = b.namabarangbarter;
            s.idgudang = p.idgudang;
            s.qty = b.qty;
            s.idsatuan = b.idsatuan.toInt();
            s.harga = hargapokok.value(k) * FaktorSatuan(kode, b.idsatuan, c);
            baris.append(s);
            continue;
        }
        const TDecimal dasar = b.qty * FaktorSatuan(kode, b.idsatuan, c);
        if (posisi.contains(k)) {
            baris[posisi.value(k)].qty += dasar;
            continue;
        }
        TBarisPenyesuaian s;
        s.kodebarang = kode;
        s.kode = kode;
        s.namabarang = b.namabarangbarter;
        s.idgudang = p.idgudang;
        s.qty = dasar;
        s.idsatuan = nilaiPertama(c, "SELECT idsatuan FROM barang WHERE kodebarang=" + SqlStr(kode)).toInt();
        s.harga = hargapokok.value(k);
        posisi.insert(k, int(baris.size()));
        baris.append(s);
    }
    return baris;
}

// A sale's staff rows added, when it has any.
void tambahStaffJual(const QString &nonota, const QList<TStaffPOS> &staff, TArConnection *c)
{
    QList<TSqlText> rows;
    for (const TStaffPOS &s : staff)
        rows.append(SqlFormat("(%1,%2,%3)", {SqlStr(nonota), SqlInt(s.idkaryawan), SqlInt(s.idjabatan)}));
    if (!rows.isEmpty())
        c->execLater("INSERT INTO `jualstaff` (`nonota`,`idkaryawan`,`idjabatan`) VALUES " + SqlJoin(rows, ","));
}

// The goods of the sale within the stock on hand of the register's
// warehouse, as the first read's statement left the stock rows it locked,
// or read under those locks (taken here when not held); what that read
// posted in advance counts as still on hand. Of two registers selling the
// last pieces, the second is refused.
void cekStokKasir(const TPenjualanPOS &p, const TDokumenStok &dokumen, const TStokDiMuka &diMuka,
                  TArConnection *c)
{
    QHash<QString, TDecimal> perlu;
    QList<TSqlText> kode;
    for (const TBarisStok &b : dokumen.baris) {
        if (!b.berstok || !(b.keluar(dsPenjualan) > TDecimal()))
            continue;
        const QString k = KodeBanding(b.kodebarang);
        if (!perlu.contains(k))
            kode.append(SqlStr(b.kodebarang));
        perlu[k] += b.keluar(dsPenjualan);
    }
    if (perlu.isEmpty())
        return;
    QHash<QString, TDecimal> ada;
    if (diMuka.terkirim) {
        for (const TBarisStok &s : diMuka.dikira.baris)
            ada[KodeBanding(s.kodebarang)] -= s.perubahanStok(dsPenjualan);
    }
    const bool terbaca = diMuka.terkirim && std::all_of(perlu.keyBegin(), perlu.keyEnd(), [&](const QString &k) {
        return diMuka.kartu.stok.contains({k, p.idgudang});
    });
    if (terbaca) {
        for (auto it = perlu.cbegin(); it != perlu.cend(); ++it)
            ada[it.key()] += diMuka.kartu.stok.value({it.key(), p.idgudang});
    } else {
        QSqlQuery q = c->query(SqlFormat("SELECT kodebarang, stok FROM stokakhir WHERE idgudang=%1 AND kodebarang IN "
                                         "(%2) ORDER BY kodebarang FOR UPDATE",
                                         {SqlInt(p.idgudang), SqlJoin(kode, ",")}));
        while (q.next())
            ada[KodeBanding(q.value(0).toString())] += TDecimal::fromVariant(q.value(1));
    }
    for (const TBarisKeranjang &b : p.baris) {
        const QString k = KodeBanding(b.kodebarang);
        if (perlu.contains(k) && perlu.value(k) > ada.value(k))
            throw EArError(PesanMelebihiStokKasir + QStringLiteral(" (%1)").arg(b.namabarang));
    }
}

void simpan(const TPenjualanPOS &p, const TOpsiSimpanPOS &opsi, int attempt, THasilSimpanPOS &h, TArConnection *c)
{
    h = THasilSimpanPOS();
    TDokumenStok dokumen;
    const TAwal awal = bacaAwal(p, p.adaBarter() ? nullptr : &dokumen, c);
    // An item gone from the file is told in words, not by the lines' key.
    for (const TBarisKeranjang &b : p.baris) {
        if (!awal.konsinyasi.contains(KodeBanding(b.kodebarang)))
            throw EArError(QStringLiteral("Barang dengan kode %1 tidak ditemukan").arg(b.kodebarang));
    }
    h.tanggal = awal.tanggal;
    const QDate hari = h.tanggal.date();
    const QHash<QString, int> &konsinyasi = awal.konsinyasi;

    // Every cash-register save holds the number's row from taking it to its
    // COMMIT, so all that needs no number comes first: the waits on other
    // workstations (the stock rows of the items sold and handed in, in key
    // order, then the customer), the stock on hand, the layers taken and
    // each line's cost, the points.
    // The lines' costs hold under the stock rows' locks: a purchase posted
    // meanwhile changes an item's cost while holding its row. A sale without
    // barter reads them with its lines and has them checked under those
    // locks with its writes (a cost changed meanwhile runs the save again);
    // a barter sale reads its lines under the locks.
    if (p.adaBarter()) {
        // The barter's adjustment writes its items' cost: the items' rows
        // are held for update, all in one statement, before the stock rows.
        TDokumenStok kunci;
        kunci.jenis = dsPenyesuaian;
        for (const TBarisKeranjang &b : p.baris) {
            kunci.baris.append(BarisKunci(b.kodebarang, p.idgudang));
            if (!b.barter().isEmpty())
                kunci.baris.append(BarisKunci(b.barter(), p.idgudang));
        }
        KunciBarang(kunci, c);
    }
    if (p.adaBarter()) {
        QList<TBarisStokBaru> barisStok;
        for (const TBarisKeranjang &b : p.baris)
            barisStok.append({b.nourut, b.kodebarang, p.idgudang, b.qty, b.idsatuan});
        dokumen = BarisDokumenStokBaru(dsPenjualan, hari, barisStok, c);
    }
    if (opsi.batasStok)
        cekStokKasir(p, dokumen, awal.diMuka, c);
    TKartuJual kartu;
    kartu.tanggal = h.tanggal;
    kartu.iduser = p.iduser;
    kartu.diskpersen = p.bayar.persen;
    kartu.disknilai = p.bayar.nilai;
    kartu.subtotal = p.subtotal();
    for (const TBarisKeranjang &b : p.baris)
        kartu.baris.insert(b.nourut, {b.hargajual, b.diskon.persen, b.diskon.nilai});
    TOpsiPosting opsiPosting;
    opsiPosting.tulisHargaPokok = true;
    opsiPosting.metode = opsi.metode;
    opsiPosting.tanggal = hari;
    const TPostingJual posting =
        SiapkanPostingJual(dokumen, kartu, opsiPosting, c, &awal.diMuka);

    const qint64 ditukar = p.poinDitukar();
    bool hitungPoin = awal.adaPelanggan && awal.hitungPoin;
    qint64 saldo = awal.adaPelanggan ? awal.saldo : 0;
    if (!p.reward.isEmpty()) {
        // The balance that redeemed points come off is read under lock.
        QSqlQuery pel = c->query("SELECT hitungpoin, totalpoin FROM pelanggan WHERE idpelanggan="
                                 + SqlInt(p.idpelanggan) + TSqlText(" FOR UPDATE"));
        const bool adaPelanggan = pel.next();
        hitungPoin = adaPelanggan && pel.value(0).toInt() == 1;
        saldo = adaPelanggan ? pel.value(1).toLongLong() : 0;
    }
    h.poin = PoinPenjualan(hitungPoin, p.subtotal(), opsi.batasPoin, opsi.pengali);
    if (!p.reward.isEmpty() && saldo + h.poin - ditukar < 0)
        throw EPoinKurang(saldo, h.poin, ditukar);
    if (h.poin != 0 || ditukar != 0)
        c->execLater(SqlFormat("UPDATE pelanggan SET totalpoin=totalpoin+%1 WHERE idpelanggan=%2",
                          {SqlInt(h.poin - ditukar), SqlInt(p.idpelanggan)}));

    h.nonota = GetNomorTransaksi(7, QStringLiteral("jual"), QStringLiteral("nonota"), hari, QStringLiteral("tanggal"), c);
    if (opsi.setelahNomor)
        opsi.setelahNomor(attempt, h.nonota);
    const TSqlText nonota = SqlStr(h.nonota);
    const THasilPembayaranPOS &bayar = p.bayar;
    // Posted as it is written: its stock moves are made in this save. The
    // header, lines, card, slices and staff go in one round trip before the
    // COMMIT; a duplicate number among them runs the save again.
    c->execLater(SqlFormat(
        "INSERT INTO jual (nonota, tanggal, idkaryawan, idpelanggan, idtermin, jatuhtempo, subtotal, diskpersen, "
        "disknominal, disknilai, diskabc, diskabcnominal, pajakpersen, pajaknominal, pembulatan, iduser, idgudang, "
        "posting, bayar, jenisbayar, nokartu, idbank, poin, kembalian, idjenisbayar, dari) VALUES "
        "(%1,%2,%3,%4,%5,%6,%7,%8,%9,%10,%11,%12,%13,%14,%15,%16,%17,1,%18,%19,%20,%21,%22,%23,%24,1)",
        {nonota, SqlDateTime(h.tanggal), SqlInt(p.idkaryawan), SqlInt(p.idpelanggan), SqlInt(p.idtermin),
         SqlDate(p.jatuhtempo), SqlDec(p.subtotal()), SqlDec(bayar.persen), SqlDec(bayar.persenNominal),
         SqlDec(bayar.nilai), SqlStr(bayar.abc), SqlDec(bayar.abcNominal), SqlDec(bayar.pajakPersen),
         SqlDec(bayar.pajakNominal), SqlDec(bayar.pembulatan), SqlInt(p.iduser), SqlInt(p.idgudang),
         SqlDec(p.idtermin == 1 ? bayar.bayar : TDecimal()), SqlStr(bayar.jenisBayar.toLower()),
         SqlStr(bayar.nomorKartu), SqlInt(bayar.idbank), SqlInt(h.poin), SqlDec(bayar.kembali),
         SqlInt(bayar.idjenisbayar)}));

    QList<TSqlText> baris;
    for (const TBarisKeranjang &b : p.baris) {
        baris.append(SqlFormat("(%1,%2,%3,%4,%5,%6,%7,%8,%9,%10,%11,%12,NULL,%13,%14,%15)",
                               {nonota, SqlInt(b.nourut), SqlStr(b.kodebarang), SqlStr(b.namabarang), SqlDec(b.qty),
                                SqlValue(b.idsatuan), SqlDec(b.hargajual), SqlDec(b.diskon.persen),
                                SqlDec(b.diskon.persenNominal), SqlDec(b.diskon.nilai), SqlStr(b.diskon.abc),
                                SqlDec(b.diskon.abcNominal), SqlDec(posting.pakai.hargapokok.value(b.nourut)),
                                SqlStr(b.status), SqlInt(konsinyasi.value(KodeBanding(b.kodebarang)))}));
    }
    c->execLater("INSERT INTO jualdetail (nonota, nourut, kodebarang, namabarang, qty, idsatuan, hargajual, "
                 "diskpersen, disknominal, disknilai, diskabc, diskabcnominal, memo, hargapokok, status, konsinyasi) "
                 "VALUES " + SqlJoin(baris, ","));

    // The stock card and the slices and shortfalls under the number.
    SelesaikanPostingJual(posting, h.nonota, c);

    if (!p.reward.isEmpty()) {
        h.nomorReward = GetNomorTransaksi(18, QStringLiteral("rewardpoin_penukaran"), QStringLiteral("nomor"), hari,
                                          QStringLiteral("tanggal"), c);
        QList<TSqlText> reward;
        for (const TRewardPOS &r : p.reward)
            reward.append(SqlFormat("(%1,%2,%3,%4,%5,%6)", {SqlStr(h.nomorReward), nilaiReward(r), nonota,
                                                            SqlDateTime(h.tanggal), SqlInt(p.iduser),
                                                            SqlInt(p.idpelanggan)}));
        sisipDokumen(c, "INSERT INTO rewardpoin_penukaran (nomor, " + KolomReward
                            + ", nonota, tanggal, iduser, idpelanggan) VALUES " + SqlJoin(reward, ","));
    }

    if (p.adaBarter()) {
        TPenyesuaianStok barter;
        barter.tanggal = hari;
        barter.idtipe = 2;
        barter.idkaryawan = p.idkaryawan;
        barter.iduser = p.iduser;
        barter.memo = QStringLiteral("penyesuaian karena penjualan barter");
        barter.baris = barisBarter(p, c);
        h.nomorPenyesuaian = SimpanPenyesuaian(barter, hari, c);
    }

    // The number is new and no staff rows wait under it: deleting or
    // emptying sales takes their staff too.
    tambahStaffJual(h.nonota, p.staff, c);
}

// After a COMMIT that lost the connection: the sale as the save wrote it,
// looked up on a new session. Without a subtotal, whatever the basket holds
// now: the number, the time and the register's user and place say it is
// this sale.
bool tersimpan(const QString &nonota, const QDateTime &tanggal, const TPenjualanPOS &p, TArConnection *c,
               const std::optional<TDecimal> &subtotal = std::nullopt)
{
    return nilaiPertama(c, SqlFormat("SELECT COUNT(*) FROM jual WHERE nonota=%1 AND tanggal=%2 AND iduser=%3 "
                                     "AND idgudang=%4 AND dari=1%5",
                                     {SqlStr(nonota), SqlDateTime(tanggal), SqlInt(p.iduser), SqlInt(p.idgudang),
                                      subtotal ? TSqlText(" AND subtotal=") + SqlDec(*subtotal) : TSqlText()}))
               .toInt() == 1;
}

} // namespace

QList<TRewardPOS> BacaRewardDari(const TSqlText &dari, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    QList<TRewardPOS> reward;
    QSqlQuery r = c->query("SELECT " + KolomReward + " FROM " + dari);
    while (r.next()) {
        TRewardPOS w;
        w.idx = r.value(0).toInt();
        w.jumlahpoin = r.value(1).toInt();
        w.jenisreward = r.value(2).toString();
        w.nilaipenukaran = TDecimal::fromVariant(r.value(3));
        w.diskonnominal = TDecimal::fromVariant(r.value(4));
        w.diskonpersen = TDecimal::fromVariant(r.value(5));
        w.kodebarang = r.value(6).toString();
        w.kode = r.value(7).toString();
        w.namabarang = r.value(8).toString();
        w.jmlbarang = r.value(9).toInt();
        w.hargapokok = TDecimal::fromVariant(r.value(10));
        w.hargajual = TDecimal::fromVariant(r.value(11));
        reward.append(w);
    }
    return reward;
}

TSqlText KolomRewardSQL()
{
    return KolomReward;
}

TSqlText NilaiRewardSQL(const TRewardPOS &reward)
{
    return nilaiReward(reward);
}

void SimpanStaffJual(const QString &nonota, const QList<TStaffPOS> &staff, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    c->execLater("DELETE FROM `jualstaff` WHERE `nonota`=" + SqlStr(nonota));
    tambahStaffJual(nonota, staff, c);
}

void CekPenjualanRagu(const TPenjualanPOS &penjualan, TArConnection *connection)
{
    if (penjualan.ragu.ada()
        && tersimpan(penjualan.ragu.nonota, penjualan.ragu.tanggal, penjualan, RequireConnection(connection)))
        throw EPenjualanSudahTersimpan(penjualan.ragu.nonota);
}

THasilSimpanPOS SimpanPenjualanPOS(const TPenjualanPOS &penjualan, const TOpsiSimpanPOS &opsi,
                                   TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    if (penjualan.baris.isEmpty())
        throw EArError(QStringLiteral("Detail barang yang dijual harus diisi"));
    // As the register takes a line: a quantity above 0.
    for (const TBarisKeranjang &b : penjualan.baris) {
        if (!(b.qty > TDecimal()))
            throw EArError(QStringLiteral("Jumlah Barang %1 harus diisi").arg(b.namabarang));
    }
    CekPenjualanRagu(penjualan, c);
    THasilSimpanPOS hasil;
    int attempt = 0;
    try {
        const int attempts = RunTransaction([&] { simpan(penjualan, opsi, ++attempt, hasil, c); }, c);
        hasil.ulang = attempts - 1;
    } catch (const EDatabaseError &e) {
        // The COMMIT went out and the answer was lost: the sale is saved
        // exactly when a new session finds it.
        if (!e.commitUncertain() || hasil.nonota.isEmpty())
            throw;
        // Not known either way: the cashier is given the number, which the
        // next save of the basket looks up first.
        const TSimpanRagu ragu{hasil.nonota, hasil.tanggal};
        if (!c->reconnect())
            throw EPenjualanMungkinTersimpan(e, ragu);
        bool ada = false;
        try {
            ada = tersimpan(hasil.nonota, hasil.tanggal, penjualan, c, penjualan.subtotal());
        } catch (const EDatabaseError &) {
            throw EPenjualanMungkinTersimpan(e, ragu);
        }
        if (!ada)
            throw;
        hasil.ulang = attempt - 1;
    }
    return hasil;
}
