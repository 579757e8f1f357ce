/*
 * Generates a synthetic year of shop documents directly in SQL. SkalaTahun turns a scale factor
 * into row counts, and generate recreates the database, inserts warehouses, units and items, then
 * the headers and lines of purchases, sales, adjustments and transfers, and finally derives the
 * stock card from those lines. hari spreads document dates across the year and barang picks each
 * line's item code; both are SQL fragments evaluated for every row of the seq_1_to_N joins they
 * are placed in.
 */
#include "TahunToko.h"

#include "ArConnection.h"
#include "ArErrors.h"
#include "ArSqlText.h"
#include "BenchSupport.h"

namespace {

// Day of document n (1-based) of `count` spread over the year.
TSqlText hari(const TSqlText &n, int count)
{
    // The day offset is FLOOR((n-1)*365/count): with 3650 documents n=1 falls on kAwal and n=11
    // one day later, and the largest n stays under 365 days, inside the year.
    return SqlFormat("(%1 + INTERVAL FLOOR((%2-1)*365/%3) DAY)", {SqlDate(kAwal), n, SqlInt(count)});
}

// Item of line k of document n: distinct within a document.
TSqlText barang(const TSqlText &n, int lines, int k, int items)
{
    // The line number reaches the SQL only through s.seq, the row of the joined line sequence, not
    // through k.
    Q_UNUSED(k);
    return SqlFormat("CONCAT('B',LPAD(MOD((%1*%2+s.seq)*104729,%3)+1,7,'0'))", {n, SqlInt(lines), SqlInt(items)});
}

} // namespace

TSkala SkalaTahun(double scale)
{
    // Scale is clamped to 0.001..1 and each count is rounded half up with a floor of one: at 0.001
    // purchases become int(3.65+0.5) = 4 and transfers int(0.5+0.5) = 1.
    const double s = qBound(0.001, scale, 1.0);
    const auto part = [s](int full) { return qMax(1, int(full * s + 0.5)); };
    return {part(20000), part(100000), part(3650), part(1000), part(500)};
}

void generate(TArConnection &con, const QString &database, const TSkala &s)
{
    const QString error = createSchema(con, database);
    // A schema error aborts before anything is inserted.
    if (!error.isEmpty())
        throw EArError(error);
    say(QStringLiteral("Generating a year: %1 items, %2 sales, %3 purchases, %4 adjustments, %5 transfers")
            .arg(s.items).arg(s.sales).arg(s.purchases).arg(s.adjustments).arg(s.transfers));
    // Key and uniqueness checks stay off from here until every step below, the stock card
    // included, has run.
    con.exec(TSqlText("SET SESSION foreign_key_checks=0, unique_checks=0"));
    con.exec(TSqlText("INSERT INTO gudang (idgudang, asalgudang) VALUES (1,'Etalase'),(2,'Gudang Stok'),(3,'Cabang')"));
    con.exec(TSqlText("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1,'PCS','Pcs'),(2,'BOX','Box')"));
    step(con, QStringLiteral("items"), SqlFormat(
        "INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok) "
        "SELECT CONCAT('B',LPAD(seq,7,'0')), CONCAT('K',LPAD(seq,7,'0')), CONCAT('Barang ',seq), 'Barang', 1, "
        "1000+MOD(seq,500) FROM seq_1_to_%1", {SqlInt(s.items)}));
    step(con, QStringLiteral("items in warehouses"), TSqlText(
        "INSERT INTO barang_stok (kodebarang, idgudang) SELECT b.kodebarang, g.idgudang FROM barang b, gudang g"));

    const TSqlText n = "n.seq";
    // Every fourth purchase is booked in warehouse 2, the others in warehouse 1; each has 20 lines
    // of quantity 40 to 69.
    step(con, QStringLiteral("purchases"), SqlFormat(
        "INSERT INTO beli (nofaktur, tanggal, idsupplier, idgudang, posting) "
        "SELECT CONCAT('BL',LPAD(seq,7,'0')), %1, 1, IF(MOD(seq,4)=0,2,1), 1 FROM seq_1_to_%2 n",
        {hari(n, s.purchases), SqlInt(s.purchases)}));
    step(con, QStringLiteral("purchase lines"), SqlFormat(
        "INSERT INTO belidetail (nofaktur, nourut, kodebarang, qty, idsatuan, hargabeli) "
        "SELECT CONCAT('BL',LPAD(n.seq,7,'0')), s.seq, %1, 40+MOD(n.seq+s.seq,30), 1, 900+MOD(n.seq*s.seq,400) "
        "FROM seq_1_to_%2 n JOIN seq_1_to_20 s", {barang(n, 20, 0, s.items), SqlInt(s.purchases)}));
    // Sale times are 480 to 1079 minutes after midnight, 08:00 to 17:59, and every tenth sale is
    // booked in warehouse 3.
    step(con, QStringLiteral("sales"), SqlFormat(
        "INSERT INTO jual (nonota, tanggal, idgudang, posting) "
        "SELECT CONCAT('JL',LPAD(seq,7,'0')), %1 + INTERVAL 480+MOD(seq,600) MINUTE, IF(MOD(seq,10)=0,3,1), 1 "
        "FROM seq_1_to_%2 n", {hari(n, s.sales), SqlInt(s.sales)}));
    step(con, QStringLiteral("sale lines"), SqlFormat(
        "INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual) "
        "SELECT CONCAT('JL',LPAD(n.seq,7,'0')), s.seq, %1, 1+MOD(n.seq+s.seq,3), 1, 1500 "
        "FROM seq_1_to_%2 n JOIN seq_1_to_5 s", {barang(n, 5, 0, s.items), SqlInt(s.sales)}));
    step(con, QStringLiteral("adjustments"), SqlFormat(
        "INSERT INTO stoktaking (nostoktaking, tanggal, idtipe, posting) "
        "SELECT CONCAT('ST',LPAD(seq,7,'0')), %1, 2, 1 FROM seq_1_to_%2 n", {hari(n, s.adjustments), SqlInt(s.adjustments)}));
    step(con, QStringLiteral("adjustment lines"), SqlFormat(
        "INSERT INTO stoktaking_detail (nostoktaking, nourut, kodebarang, idgudang, qty, idsatuan, harga) "
        "SELECT CONCAT('ST',LPAD(n.seq,7,'0')), s.seq, %1, 1+MOD(n.seq,3), IF(MOD(s.seq,2)=0,-1-CAST(s.seq AS SIGNED),10+s.seq), 1, "
        "1000 FROM seq_1_to_%2 n JOIN seq_1_to_5 s", {barang(n, 5, 0, s.items), SqlInt(s.adjustments)}));
    // Even-numbered transfers move from warehouse 2 to 1, odd ones from 1 to 3.
    step(con, QStringLiteral("transfers"), SqlFormat(
        "INSERT INTO mutasistok (nomutasistok, tanggal, idgudang_asal, idgudang_tujuan, posting) "
        "SELECT CONCAT('MT',LPAD(seq,7,'0')), %1, IF(MOD(seq,2)=0,2,1), IF(MOD(seq,2)=0,1,3), 1 FROM seq_1_to_%2 n",
        {hari(n, s.transfers), SqlInt(s.transfers)}));
    step(con, QStringLiteral("transfer lines"), SqlFormat(
        "INSERT INTO mutasistok_detail (nomutasistok, kodebarang, qty, idsatuan) "
        "SELECT CONCAT('MT',LPAD(n.seq,7,'0')), %1, 5, 1 FROM seq_1_to_%2 n JOIN seq_1_to_5 s",
        {barang(n, 5, 0, s.items), SqlInt(s.transfers)}));
    // The stock card the documents' routines write: numbered per item and
    // warehouse in date order.
    step(con, QStringLiteral("stock card"), TSqlText(
        "INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in, stok_out, "
        "harga_out, jenistransaksi, harga_saldo, iduser) "
        "SELECT kodebarang, idgudang, ROW_NUMBER() OVER (PARTITION BY kodebarang, idgudang ORDER BY tanggal, nomor), "
        "nomor, tanggal, masuk, 0, keluar, 0, jenis, 0, 1 FROM ("
        "SELECT d.kodebarang, h.idgudang, h.nofaktur nomor, h.tanggal, d.qty masuk, 0 keluar, 2 jenis "
        "FROM belidetail d JOIN beli h ON h.nofaktur=d.nofaktur "
        "UNION ALL SELECT d.kodebarang, h.idgudang, h.nonota, h.tanggal, 0, d.qty, 1 "
        "FROM jualdetail d JOIN jual h ON h.nonota=d.nonota "
        "UNION ALL SELECT d.kodebarang, d.idgudang, h.nostoktaking, h.tanggal, GREATEST(d.qty,0), GREATEST(-d.qty,0), 4 "
        "FROM stoktaking_detail d JOIN stoktaking h ON h.nostoktaking=d.nostoktaking "
        "UNION ALL SELECT d.kodebarang, h.idgudang_asal, h.nomutasistok, h.tanggal, 0, d.qty, 3 "
        "FROM mutasistok_detail d JOIN mutasistok h ON h.nomutasistok=d.nomutasistok "
        "UNION ALL SELECT d.kodebarang, h.idgudang_tujuan, h.nomutasistok, h.tanggal, d.qty, 0, 3 "
        "FROM mutasistok_detail d JOIN mutasistok h ON h.nomutasistok=d.nomutasistok) x"));
    // The checks come back on only after the stock card has been derived from all document lines.
    con.exec(TSqlText("SET SESSION foreign_key_checks=1, unique_checks=1"));
    // ANALYZE refreshes statistics for the filled document and item tables; kartu_stok is not in
    // the list.
    con.exec(TSqlText("ANALYZE TABLE barang, beli, belidetail, jual, jualdetail, stoktaking, stoktaking_detail, "
                      "mutasistok, mutasistok_detail"));
}
