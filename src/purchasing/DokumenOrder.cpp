/*
 * Holds the database steps that order documents share. Each step is driven by a TJenisOrder, which
 * names the header and line tables, the party column, the line columns to keep and the refusal to
 * throw. A save runs CekOrderBolehDiubah for an existing order, then TulisKepalaOrder, then
 * GantiBarisOrder, all on one connection inside the caller's transaction, so the FOR UPDATE locks
 * they take hold until the writes end. PostingOrder and HapusOrder each run their own
 * RunTransaction. Arrived lines become purchases through SimpanBeliDariOrder and are stamped by
 * TandaiBarisOrder.
 */
#include "DokumenOrder.h"

#include "OrderSupplier.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArFunctions.h"
#include "ArSqlText.h"
#include "ArTransaction.h"
#include "StokBarang.h"

#include <QMap>
#include <QSet>
#include <QSqlQuery>

namespace {

// An empty key becomes the literal 0 instead of NULL, so "none" is stored as 0 for idbank and
// idjenisbayar. Loads turn it back into Null through NULLIF(...,0).
TSqlText kunciAtauNol(const QVariant &v)
{
    return KunciKosong(v) ? SqlInt(0) : SqlKey(v);
}

// If jenis.tolak ever returns, EArError with the same text is thrown, so the function still never
// returns.
[[noreturn]] void tolak(const TJenisOrder &jenis, const QString &pesan)
{
    jenis.tolak(pesan);
    throw EArError(pesan);
}

// The order's posting flag read under lock; refused when it does not exist.
bool postingTerkunci(const TJenisOrder &jenis, const QString &nomor, TArConnection *c)
{
    // FOR UPDATE locks the header row for the rest of the transaction, so the flag cannot change
    // between this check and the write after it. A NULL flag counts as unposted; only 1 counts as
    // posted.
    QSqlQuery q = c->query(SqlFormat("SELECT COALESCE(posting,0) FROM %1 WHERE nomor=%2 FOR UPDATE",
                                     {SqlName(jenis.tabel), SqlStr(nomor)}));
    // TolakOrderTidakAda never returns, so the value below is read only from an existing row.
    if (!q.next())
        TolakOrderTidakAda(jenis, nomor);
    return q.value(0).toInt() == 1;
}

} // namespace

void TolakOrderTidakAda(const TJenisOrder &jenis, const QString &nomor)
{
    tolak(jenis, QStringLiteral("Order %1 tidak ditemukan, mungkin sudah dihapus di komputer lain.").arg(nomor));
}

void CekOrderBolehDiubah(const TJenisOrder &jenis, const QString &nomor, TArConnection *c)
{
    // TulisKepalaOrder writes posting=1 on every save, so a saved order stays posted. It must be
    // unposted from the list before another save passes this check.
    if (postingTerkunci(jenis, nomor, c))
        tolak(jenis, QStringLiteral("Order %1 sudah diposting di komputer lain.\r\n"
                                    "Lakukan unposting di daftar order dulu sebelum mengubahnya.")
                         .arg(nomor));
}

void TulisKepalaOrder(const TJenisOrder &jenis, const QString &nomor, const TKepalaOrder &o,
                      const QVariant &idpihak, const TAngkaKepalaOrder &angka, TArConnection *c)
{
    const TSqlText pihak = SqlName(jenis.kolomPihak);
    // One upsert serves both new and changed orders. On a duplicate key, every field is
    // overwritten and posting and posting_ak go back to 1 and 0. Placeholders 22 to 26 add the
    // table, the party column and, only when statusBarang is set, brgsiap and brgdijual as 0. A
    // cash order stores an empty card number and bank 0 whatever the form holds, while
    // idjenisbayar is written either way.
    c->exec(SqlFormat(
        "INSERT INTO %22 (nomor, tanggal, perkiraantglsiap, idkaryawan, %23, subtotal, "
        "diskpersen, disknominal, disknilai, diskabc, diskabcnominal, pajakpersen, pajaknominal, bayar, "
        "kembalian, jenisbayar, nokartu, idbank, idjenisbayar, memo, posting, posting_ak, iduser%24) VALUES "
        "(%1,%2,%3,%4,%5,%6,%7,%8,%9,%10,%11,%12,%13,%14,%15,%16,%17,%18,%19,%20,1,0,%21%25) "
        "ON DUPLICATE KEY UPDATE tanggal=VALUES(tanggal), perkiraantglsiap=VALUES(perkiraantglsiap), "
        "idkaryawan=VALUES(idkaryawan), %23=VALUES(%23), subtotal=VALUES(subtotal), "
        "diskpersen=VALUES(diskpersen), disknominal=VALUES(disknominal), disknilai=VALUES(disknilai), "
        "diskabc=VALUES(diskabc), diskabcnominal=VALUES(diskabcnominal), pajakpersen=VALUES(pajakpersen), "
        "pajaknominal=VALUES(pajaknominal), bayar=VALUES(bayar), kembalian=VALUES(kembalian), "
        "jenisbayar=VALUES(jenisbayar), nokartu=VALUES(nokartu), idbank=VALUES(idbank), "
        "idjenisbayar=VALUES(idjenisbayar), memo=VALUES(memo), posting=1, posting_ak=0, iduser=VALUES(iduser)%26",
        {SqlStr(nomor), SqlDateTime(o.tanggal), SqlDateTime(o.perkiraantglsiap), SqlKey(o.idkaryawan),
         SqlKey(idpihak), SqlDec(angka.subtotal), SqlDec(o.diskpersen), SqlDec(angka.disknominal),
         SqlDec(o.disknilai), SqlStr(o.diskabc.trimmed()), SqlDec(o.diskabcnominal), SqlDec(o.pajakpersen),
         SqlDec(angka.pajaknominal), SqlDec(o.bayar), SqlDec(angka.kembalian),
         SqlStr(o.nonCash ? QStringLiteral("non cash") : QStringLiteral("cash")),
         SqlStr(o.nonCash ? o.nokartu : QString()), o.nonCash ? kunciAtauNol(o.idbank) : SqlInt(0),
         kunciAtauNol(o.idjenisbayar), SqlStr(o.memo), SqlKey(o.iduser), SqlName(jenis.tabel), pihak,
         jenis.statusBarang ? TSqlText(", brgsiap, brgdijual") : TSqlText(),
         jenis.statusBarang ? TSqlText(",0,0") : TSqlText(),
         jenis.statusBarang ? TSqlText(", brgsiap=0, brgdijual=0") : TSqlText()}));
}

void GantiBarisOrder(const TJenisOrder &jenis, const QString &nomor, const TSqlText &insert,
                     const QStringList &kodebarang, TArConnection *c)
{
    // Flags are read through COALESCE so a NULL is kept as 0. The select list follows the order of
    // kolom.
    QList<TSqlText> baca;
    for (const QString &k : jenis.flagStatus)
        baca.append(SqlFormat("COALESCE(%1,0)", {SqlName(k)}));
    for (const QString &k : jenis.kolomStatus)
        baca.append(SqlName(k));
    const QStringList kolom = jenis.flagStatus + jenis.kolomStatus;
    const TSqlText detail = SqlName(jenis.tabelDetail());
    // Per item (compared as the server compares codes) its last line's values.
    QMap<QString, QList<TSqlText>> status;
    // This must run before the DELETE below, which removes these rows. FOR UPDATE locks them in
    // the meantime.
    QSqlQuery lama = c->query(SqlFormat("SELECT kodebarang, %1 FROM %2 WHERE nomor=%3 ORDER BY nourut FOR UPDATE",
                                        {SqlJoin(baca, TSqlText(", ")), detail, SqlStr(nomor)}));
    while (lama.next()) {
        // value(1) is the first status column. When statusAwal is set, a line still holding it
        // adds nothing, and an earlier kept line of the same item keeps its entry.
        if (!jenis.statusAwal.isEmpty() && lama.value(1).toString() == jenis.statusAwal)
            continue;
        QList<TSqlText> nilai;
        for (int i = 0; i < kolom.size(); ++i)
            nilai.append(SqlValue(lama.value(i + 1)));
        // Rows come in nourut order and insert replaces an existing key, so the last kept line of
        // an item wins.
        status.insert(KodeBanding(lama.value(0).toString()), nilai);
    }
    c->exec(SqlFormat("DELETE FROM %1 WHERE nomor=%2", {detail, SqlStr(nomor)}));
    // An empty insert leaves the order without lines.
    if (!insert.isEmpty())
        c->exec(insert);
    // One statement for every new line whose item had lines: a CASE by item per column.
    QList<TSqlText> kode;
    QList<QList<TSqlText>> kasus(kolom.size());
    QSet<QString> sudah;
    // Each compared code is handled once, using the spelling of its first new line. The CASE and
    // IN compare on the server, so every new line of that item gets the values. Example: old lines
    // A (datang 1) and B, and new lines A and C, give SET datang=CASE kodebarang WHEN 'A' THEN 1
    // ELSE datang END ... IN ('A'). Line C keeps the insert's values.
    for (const QString &k : kodebarang) {
        const QString banding = KodeBanding(k);
        const auto it = status.constFind(banding);
        if (it == status.constEnd() || sudah.contains(banding))
            continue;
        sudah.insert(banding);
        kode.append(SqlStr(k));
        for (int i = 0; i < kolom.size(); ++i)
            kasus[i].append(SqlFormat("WHEN %1 THEN %2", {kode.last(), it.value().at(i)}));
    }
    // No new line belongs to an item that had lines, so there is nothing to restore.
    if (kode.isEmpty())
        return;
    QList<TSqlText> set;
    for (int i = 0; i < kolom.size(); ++i)
        set.append(SqlFormat("%1=CASE kodebarang %2 ELSE %1 END", {SqlName(kolom.at(i)), SqlJoin(kasus[i], " ")}));
    c->exec(SqlFormat("UPDATE %1 SET %2 WHERE nomor=%3 AND kodebarang IN (%4)",
                      {detail, SqlJoin(set, ", "), SqlStr(nomor), SqlJoin(kode, ",")}));
}

void BacaKepalaOrder(const QSqlQuery &q, int kolom, TKepalaOrder &o)
{
    o.diskpersen = TDecimal::fromVariant(q.value(kolom));
    o.disknilai = TDecimal::fromVariant(q.value(kolom + 1));
    o.diskabc = q.value(kolom + 2).toString();
    o.diskabcnominal = TDecimal::fromVariant(q.value(kolom + 3));
    o.pajakpersen = TDecimal::fromVariant(q.value(kolom + 4));
    o.bayar = TDecimal::fromVariant(q.value(kolom + 5));
    // Any value other than "cash" in any letter case reads as non-cash, including an empty or NULL
    // one. So "Cash" gives false and "non cash" gives true.
    o.nonCash = q.value(kolom + 6).toString().toLower() != QLatin1String("cash");
    o.nokartu = q.value(kolom + 7).toString();
    o.idbank = q.value(kolom + 8);
    o.idjenisbayar = q.value(kolom + 9);
    o.memo = q.value(kolom + 10).toString();
    o.iduser = q.value(kolom + 11);
}

void PostingOrder(const TJenisOrder &jenis, const QString &nomor, bool posting, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    RunTransaction([&] {
        // The check and the update run in the same RunTransaction call. Asking for the state the
        // row already has is refused, for example posting a row whose flag is 1.
        if (postingTerkunci(jenis, nomor, c) == posting)
            tolak(jenis, posting ? QStringLiteral("Order %1 sudah diposting di komputer lain.").arg(nomor)
                                 : QStringLiteral("Order %1 sudah di unposting di komputer lain.").arg(nomor));
        c->exec(SqlFormat("UPDATE %1 SET posting=%2 WHERE nomor=%3",
                          {SqlName(jenis.tabel), SqlBool(posting), SqlStr(nomor)}));
    }, c);
}

void HapusOrder(const TJenisOrder &jenis, const QString &nomor, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    RunTransaction([&] {
        if (postingTerkunci(jenis, nomor, c))
            tolak(jenis, QStringLiteral(
                             "Order yang sudah diposting tidak dapat dihapus, lakukan unposting terlebih dahulu"));
        // Lines are deleted before the header, after the locking check above.
        c->exec(SqlFormat("DELETE FROM %1 WHERE nomor=%2", {SqlName(jenis.tabelDetail()), SqlStr(nomor)}));
        c->exec(SqlFormat("DELETE FROM %1 WHERE nomor=%2", {SqlName(jenis.tabel), SqlStr(nomor)}));
    }, c);
}

TSqlText SyaratKunciBaris(const QList<TKunciBaris> &kunci, const QString &alias)
{
    // No keys give empty text, not an empty IN list, so callers must skip the statement in that
    // case.
    if (kunci.isEmpty())
        return {};
    QList<QList<TSqlText>> daftar;
    for (const TKunciBaris &k : kunci)
        daftar.append({SqlStr(k.first), SqlInt(k.second)});
    const TSqlText tabel = SqlName(alias);
    return SqlKunciIn({tabel + ".nomor", tabel + ".nourut"}, daftar);
}

void TandaiBarisOrder(const TJenisOrder &jenis, const QString &kolom, const QString &nomorDokumen,
                      const QList<TKunciBaris> &kunci, TArConnection *c)
{
    if (kunci.isEmpty())
        return;
    c->exec(SqlFormat("UPDATE %1 t SET t.%2=%3 WHERE %4", {SqlName(jenis.tabelDetail()), SqlName(kolom),
                                                           SqlStr(nomorDokumen), SyaratKunciBaris(kunci, "t")}));
}

TCheckResult CheckPenerima(const QVariant &idkaryawan, const QVariant &idgudang)
{
    // The employee is checked before the warehouse, so only the first missing one is reported.
    if (KunciKosong(idkaryawan))
        return RequiredCheck(QStringLiteral("idkaryawan"), QStringLiteral("Karyawan penerima"));
    if (KunciKosong(idgudang))
        return RequiredCheck(QStringLiteral("idgudang"), QStringLiteral("Tempat/Wadah"));
    return {};
}

QString SimpanBeliDariOrder(const QVariant &idsupplier, const QList<TBarisBeli> &baris, const TTerimaOrder &terima,
                            const TOpsiSimpanBeli &opsi, TArConnection *c)
{
    // The purchase takes its date and time from the receipt, is due the same day and has term 1
    // (cash in the term unit) and no invoice number. SimpanBeli runs on the caller's connection c.
    TPembelian d;
    d.adaNoNota = false;
    d.tanggal = terima.tanggal.date();
    d.jam = terima.tanggal.time();
    d.jatuhtempo = d.tanggal;
    d.idsupplier = idsupplier;
    d.idkaryawan = terima.idkaryawan;
    d.idgudang = terima.idgudang;
    d.idtermin = 1;
    d.memo = MemoBeliDariOrder;
    d.iduser = terima.iduser;
    d.baris = baris;
    return SimpanBeli(d, opsi, c);
}
