/*
 * Saves, loads, posts, deletes and lists exchanges of returned goods with a customer or a
 * supplier, with one code path for both parties because every table and column name comes from
 * TabelPenukaran through nama. Each write runs inside RunTransaction and locks rows with FOR
 * UPDATE before it reads flags or quantities: the header in kunciHeader, the sale or purchase in
 * cekQtyDijual. Two workstations acting on the same document therefore wait on each other. A save
 * locks stock rows with KunciStokAkhir before it takes a new number, rewrites the header and the
 * "_bs" and "_standart" line tables, then writes card rows through TulisKartuPenukaran; the
 * posting toggle and the delete take card rows back with HapusKartuPenukaran. The SQL builders at
 * the end return query text only.
 */
#include "PenukaranBarang.h"

#include "StokBarang.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "ArSqlText.h"
#include "ArTransaction.h"
#include "TypeUnit.h"

#include <QSqlQuery>

namespace {

// The names for one party: header is the header table and also the prefix of the "_bs" and
// "_standart" line tables, kunci is its number column, referensi is the column holding the sale or
// purchase number, pihak is the party id column, and tabelPihak is the party table joined for its
// nama.
struct TNama
{
    QString header, kunci, referensi, pihak, tabelPihak;
};

TNama nama(NPihakPenukaran pihak)
{
    const TTabelPenukaran t = TabelPenukaran(pihak);
    return {QString::fromLatin1(t.header), QString::fromLatin1(t.kunci), QString::fromLatin1(t.referensi),
            QString::fromLatin1(t.pihak), QString::fromLatin1(t.tabelPihak)};
}

// Unset means null or empty as text, so an id of 0 counts as set because its text is "0".
bool kosong(const QVariant &v)
{
    return v.isNull() || v.toString().isEmpty();
}

// Lines without kodebarang are skipped here just as tulisBaris skips them, so a list holding only
// such lines counts as empty.
bool adaBarang(const QList<TBarisPenukaran> &baris)
{
    for (const TBarisPenukaran &b : baris) {
        if (!b.kodebarang.isEmpty())
            return true;
    }
    return false;
}

// An invalid date becomes SQL NULL; as a BETWEEN bound it matches no row, so the list is then
// empty.
TSqlText tanggal(const QDate &d)
{
    return d.isValid() ? SqlStr(d.toString(QStringLiteral("yyyy-MM-dd"))) : TSqlText("NULL");
}

// Unset values are stored as NULL; anything else goes through toInt, so text that is not a number
// is written as 0.
TSqlText nilai(const QVariant &v)
{
    return kosong(v) ? TSqlText("NULL") : SqlInt(v.toInt());
}

// Writes one INSERT with a row per line that has an item. nourut counts only written lines: items,
// blank, items gives 1, 2. The price is rounded half up to a whole number, so 1250.5 is stored as
// 1251. When no line has an item nothing is sent, because "VALUES " followed by an empty list is
// not valid SQL.
void tulisBaris(const QList<TBarisPenukaran> &baris, const TNama &n, const QString &akhiran, const QString &nomor,
                TArConnection *c)
{
    QList<TSqlText> values;
    int nourut = 0;
    for (const TBarisPenukaran &b : baris) {
        if (b.kodebarang.isEmpty())
            continue;
        values.append(SqlFormat("(%1,%2,%3,%4,%5,%6,%7)",
                                {SqlStr(nomor), SqlStr(b.kodebarang), SqlInt(++nourut), SqlInt(b.idsatuan),
                                 SqlDec(b.qty), SqlDec(b.harga.roundHalfUp(0)), SqlStr(b.memo)}));
    }
    if (values.isEmpty())
        return;
    c->exec(SqlFormat("INSERT INTO %1 (%2, kodebarang, nourut, idsatuan, qty, harga, memo) VALUES ",
                      {SqlName(n.header + akhiran), SqlName(n.kunci)})
            + SqlJoin(values, ","));
}

// Reads the lines in nourut order. The LEFT JOINs keep a line whose item or unit row no longer
// exists, with kode, nama or satuan empty. qtymaks keeps its default, so loaded lines carry no
// limit.
QList<TBarisPenukaran> bacaBaris(const TNama &n, const QString &akhiran, const QString &nomor, TArConnection *c)
{
    QList<TBarisPenukaran> out;
    QSqlQuery q = c->query(SqlFormat("SELECT d.kodebarang, b.kode, b.nama, d.idsatuan, s.satuan, d.qty, d.harga, "
                                     "d.memo FROM %1 d LEFT JOIN barang b ON b.kodebarang=d.kodebarang "
                                     "LEFT JOIN satuan s ON s.idsatuan=d.idsatuan WHERE d.%2=%3 ORDER BY d.nourut",
                                     {SqlName(n.header + akhiran), SqlName(n.kunci), SqlStr(nomor)}));
    while (q.next()) {
        TBarisPenukaran b;
        b.kodebarang = q.value(0).toString();
        b.kode = q.value(1).toString();
        b.namabarang = q.value(2).toString();
        b.idsatuan = q.value(3).toInt();
        b.satuan = q.value(4).toString();
        b.qty = TDecimal::fromVariant(q.value(5));
        b.harga = TDecimal::fromVariant(q.value(6));
        b.memo = q.value(7).toString();
        out.append(b);
    }
    return out;
}

// The header under lock: posting and penukaran, or "Data tidak ditemukan".
std::pair<bool, bool> kunciHeader(const TNama &n, const QString &nomor, TArConnection *c)
{
    // FOR UPDATE holds the row until the transaction ends, so a concurrent save, toggle or delete
    // of the same exchange waits here and then reads what the other one committed.
    QSqlQuery q = c->query(SqlFormat("SELECT IFNULL(posting,0), IFNULL(penukaran,0) FROM %1 WHERE %2=%3 FOR UPDATE",
                                     {SqlName(n.header), SqlName(n.kunci), SqlStr(nomor)}));
    if (!q.next())
        throw EArError(QStringLiteral("Data tidak ditemukan"));
    return {q.value(0).toInt() != 0, q.value(1).toInt() != 0};
}

// The returned lines taken from the sale (or purchase), those with a limit,
// within what it holds of the item less what its other exchanges returned,
// read under the document's lock: of two workstations returning its last
// pieces the second is refused with the window's message. Whole numbers, as
// the window compares them.
void cekQtyDijual(const TPenukaranBarang &d, const TNama &n, TArConnection *c)
{
    // An exchange that is not tied to a sale or purchase has no limit to check.
    if (!d.pakaiNota || d.noreferensi.isEmpty())
        return;
    // Only lines that have an item and a nonzero qtymaks are limited; a qtymaks of 0 means no
    // limit.
    QList<TBarisPenukaran> dibatasi;
    for (const TBarisPenukaran &b : d.bs) {
        if (!b.kodebarang.isEmpty() && !b.qtymaks.isZero())
            dibatasi.append(b);
    }
    if (dibatasi.isEmpty())
        return;
    const bool jual = d.pihak == ppPelanggan;
    const TSqlText nota = SqlStr(d.noreferensi);
    // Locking the sale or purchase row before the sums are taken makes two exchanges against the
    // same note check one after the other, so the second one counts what the first returned.
    QSqlQuery kunci = c->query(jual ? SqlFormat("SELECT nonota FROM jual WHERE nonota=%1 FOR UPDATE", {nota})
                                    : SqlFormat("SELECT nofaktur FROM beli WHERE nofaktur=%1 FOR UPDATE", {nota}));
    if (!kunci.next())
        throw EArError(QStringLiteral("%1 %2 tidak ditemukan").arg(CaptionNota(d.pihak), d.noreferensi));
    for (const TBarisPenukaran &b : dibatasi) {
        // The remainder is the note's quantity of the item, each line rounded, less the returned
        // quantity of this party's other exchanges that reference the note. Excluding d.nomor
        // leaves out this exchange's own lines, which are about to be replaced. Example: 10 sold
        // and 3 returned elsewhere leaves 7, so 7.4 (rounded to 7) passes and 7.5 (rounded to 8)
        // is refused.
        QSqlQuery q = c->query(SqlFormat(
            "SELECT COALESCE((SELECT SUM(ROUND(qty)) FROM %1 WHERE %2=%3 AND kodebarang=%4),0) - "
            "COALESCE((SELECT SUM(l.qty) FROM %5 l JOIN %6 h ON h.%7=l.%7 WHERE h.%8=%3 AND l.kodebarang=%4 "
            "AND h.%7<>%9),0)",
            {SqlName(jual ? QStringLiteral("jualdetail") : QStringLiteral("belidetail")),
             SqlName(jual ? QStringLiteral("nonota") : QStringLiteral("nofaktur")), nota, SqlStr(b.kodebarang),
             SqlName(n.header + QStringLiteral("_bs")), SqlName(n.header), SqlName(n.kunci), SqlName(n.referensi),
             SqlStr(d.nomor)}));
        const TDecimal sisa = q.next() ? TDecimal::fromVariant(q.value(0)) : TDecimal();
        if (b.qty.roundHalfUp(0) > sisa.roundHalfUp(0))
            throw EArError(QStringLiteral("Qty melebihi qty yg dijual (%1)").arg(b.kode.isEmpty() ? b.kodebarang : b.kode));
    }
}

} // namespace

QString CaptionPihak(NPihakPenukaran pihak)
{
    return pihak == ppPelanggan ? QStringLiteral("Pelanggan") : QStringLiteral("Supplier");
}

QString CaptionNota(NPihakPenukaran pihak)
{
    return pihak == ppPelanggan ? QStringLiteral("No Nota Jual") : QStringLiteral("No Faktur");
}

// The checks stop at the first failure, so correcting one field can show the next one. The sale or
// purchase is required only while pakaiNota is set, and the standard warehouse and replacement
// lines only while penukaran is set.
TCheckResult CheckPenukaran(const TPenukaranBarang &d)
{
    if (kosong(d.idpihak))
        return RequiredCheck(QStringLiteral("idpihak"), CaptionPihak(d.pihak));
    if (kosong(d.idkaryawan))
        return RequiredCheck(QStringLiteral("idkaryawan"), QStringLiteral("Karyawan"));
    if (kosong(d.idgudangbs))
        return RequiredCheck(QStringLiteral("idgudangbs"), QStringLiteral("Gudang BS"));
    // A purchase without a supplier invoice number shows nothing: as unchosen.
    if (d.pakaiNota && (d.noreferensi.isEmpty() || (d.pihak == ppSupplier && d.notaTampil.isEmpty())))
        return RequiredCheck(QStringLiteral("noreferensi"), CaptionNota(d.pihak));
    if (d.penukaran && kosong(d.idgudangstandart))
        return RequiredCheck(QStringLiteral("idgudangstandart"), QStringLiteral("Gudang Standard"));
    if (!adaBarang(d.bs))
        return {QStringLiteral("Maaf, data barang yang ingin ditukar masih kosong.silakan inputkan data terlebih dahulu"),
                QStringLiteral("bs")};
    if (d.penukaran && !adaBarang(d.standart))
        return {QStringLiteral("Maaf, data barang pengganti kosong.silakan inputkan data terlebih dahulu"),
                QStringLiteral("standart")};
    return {};
}

QString SimpanPenukaran(const TPenukaranBarang &d, NModePenukaran mode, TArConnection *connection)
{
    // The check runs before the transaction, so a refusal opens none and writes nothing.
    TArConnection *c = RequireConnection(connection);
    const TCheckResult check = CheckPenukaran(d);
    if (!check.ok())
        throw EArError(check.message);
    const TNama n = nama(d.pihak);
    QString hasil;
    // Everything the body uses is derived inside it, so a rerun of the body starts from d again; a
    // new exchange then takes a number again, and hasil is set only on the last statement.
    RunTransaction([&] {
        const bool baru = d.nomor.isEmpty();
        QString nomor = d.nomor;
        cekQtyDijual(d, n, c);
        // The items and their stock rows before the number, as every stock
        // document takes them.
        QList<std::pair<QString, int>> stok;
        // Returned lines are locked in the BS warehouse and replacement lines in the standard
        // warehouse, and the replacement side only when it is recorded.
        for (const TBarisPenukaran &b : d.bs) {
            if (!b.kodebarang.trimmed().isEmpty())
                stok.append({b.kodebarang, d.idgudangbs.toInt()});
        }
        if (d.penukaran) {
            for (const TBarisPenukaran &b : d.standart) {
                if (!b.kodebarang.trimmed().isEmpty())
                    stok.append({b.kodebarang, d.idgudangstandart.toInt()});
            }
        }
        KunciStokAkhir(stok, c);
        if (baru) {
            // By the return date, which every exchange has.
            nomor = GetNomorTransaksi(TabelPenukaran(d.pihak).jenisNomor, n.header, n.kunci, d.tglpengembalian,
                                      QStringLiteral("tglpengembalian"), c);
        } else {
            // The header lock refuses an exchange that was deleted meanwhile. Its flags are not
            // used because the save removes every card row and rewrites all of them whatever the
            // posting state was.
            kunciHeader(n, nomor, c);
            // The card rows go first and both line tables are emptied, so the writes that follow
            // rebuild the exchange from the document alone.
            HapusKartuPenukaran(d.pihak, nomor, fpSemua, c);
            for (const char *akhiran : {"_bs", "_standart"})
                c->exec(SqlFormat("DELETE FROM %1 WHERE %2=%3", {SqlName(n.header + QLatin1String(akhiran)),
                                                                 SqlName(n.kunci), SqlStr(nomor)}));
        }
        // pengembalian and posting are always stored as 1. The reference is stored empty when
        // pakaiNota is off, and tglpenukaran and idgudangstandart are stored as NULL without a
        // replacement; replacement lines are then not written either.
        TSqlText header = SqlFormat(
            "INSERT INTO %1 (%2, %3, %4, pengembalian, tglpengembalian, penukaran, tglpenukaran, idgudangstandart, "
            "idgudangbs, catatan, idkaryawan, iduser, posting) VALUES (%5,%6,%7,1,%8,%9,%10,%11,%12,%13,%14,%15,1)",
            {SqlName(n.header), SqlName(n.kunci), SqlName(n.referensi), SqlName(n.pihak), SqlStr(nomor),
             SqlStr(d.pakaiNota ? d.noreferensi : QString()), nilai(d.idpihak), tanggal(d.tglpengembalian),
             SqlInt(d.penukaran ? 1 : 0), d.penukaran ? tanggal(d.tglpenukaran) : TSqlText("NULL"),
             d.penukaran ? nilai(d.idgudangstandart) : TSqlText("NULL"), nilai(d.idgudangbs), SqlStr(d.catatan),
             nilai(d.idkaryawan), nilai(d.iduser)});
        // A changed header keeps its row; a new number that is taken meanwhile
        // fails on the key and the save runs again with the next one.
        if (!baru)
            header += SqlFormat(" ON DUPLICATE KEY UPDATE %1=VALUES(%1), %2=VALUES(%2), pengembalian=1, "
                                "tglpengembalian=VALUES(tglpengembalian), penukaran=VALUES(penukaran), "
                                "tglpenukaran=VALUES(tglpenukaran), idgudangstandart=VALUES(idgudangstandart), "
                                "idgudangbs=VALUES(idgudangbs), catatan=VALUES(catatan), "
                                "idkaryawan=VALUES(idkaryawan), iduser=VALUES(iduser), posting=1",
                                {SqlName(n.referensi), SqlName(n.pihak)});
        c->exec(header);
        tulisBaris(d.bs, n, QStringLiteral("_bs"), nomor, c);
        if (d.penukaran)
            tulisBaris(d.standart, n, QStringLiteral("_standart"), nomor, c);
        // Every card row was taken back above: the saved phases are written
        // whole, also in mode "Penukaran" on an exchange an unposting left
        // without its return rows.
        (void)mode;
        // With a replacement the rows of both phases are written (fpSemua); without one, only the
        // return's rows are written.
        TulisKartuPenukaran(d.pihak, nomor, d.penukaran ? fpSemua : fpPengembalian, c);
        hasil = nomor;
    }, c);
    return hasil;
}

// Reads the header with names from the party, employee and both warehouse tables, then both line
// lists. Any missing joined row leaves its name empty.
TPenukaranBarang MuatPenukaran(NPihakPenukaran pihak, const QString &nomor, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    const TNama n = nama(pihak);
    // A purchase is shown by its supplier invoice number.
    const TSqlText nota = pihak == ppSupplier
                              ? SqlFormat("(SELECT nonota FROM beli WHERE nofaktur=h.%1)", {SqlName(n.referensi)})
                              : SqlFormat("h.%1", {SqlName(n.referensi)});
    QSqlQuery q = c->query(SqlFormat(
        "SELECT h.%1, %2, h.%3, p.nama, h.idkaryawan, k.nama, h.iduser, h.idgudangbs, gb.asalgudang, "
        "h.idgudangstandart, gs.asalgudang, h.tglpengembalian, IFNULL(h.penukaran,0), h.tglpenukaran, h.catatan, "
        "IFNULL(h.posting,0) FROM %4 h LEFT JOIN %5 p ON p.%3=h.%3 LEFT JOIN karyawan k ON k.idkaryawan=h.idkaryawan "
        "LEFT JOIN gudang gb ON gb.idgudang=h.idgudangbs LEFT JOIN gudang gs ON gs.idgudang=h.idgudangstandart "
        "WHERE h.%6=%7",
        {SqlName(n.referensi), nota, SqlName(n.pihak), SqlName(n.header), SqlName(n.tabelPihak), SqlName(n.kunci),
         SqlStr(nomor)}));
    if (!q.next())
        throw EArError(QStringLiteral("Data tidak ditemukan"));
    TPenukaranBarang d;
    d.pihak = pihak;
    d.nomor = nomor;
    // pakaiNota follows from a non-empty stored reference, which matches the save storing an empty
    // reference when the box is unticked.
    d.noreferensi = q.value(0).toString();
    d.pakaiNota = !d.noreferensi.isEmpty();
    // For a customer this is the reference itself; for a supplier it is the nonota of the beli row
    // whose nofaktur is the reference, and it is empty when that row is gone.
    d.notaTampil = q.value(1).toString();
    d.idpihak = q.value(2);
    d.namapihak = q.value(3).toString();
    d.idkaryawan = q.value(4);
    d.namakaryawan = q.value(5).toString();
    d.iduser = q.value(6);
    d.idgudangbs = q.value(7);
    d.gudangbs = q.value(8).toString();
    d.idgudangstandart = q.value(9);
    d.gudangstandart = q.value(10).toString();
    d.tglpengembalian = q.value(11).toDate();
    // IFNULL in the query makes a NULL flag read as false.
    d.penukaran = q.value(12).toInt() != 0;
    d.tglpenukaran = q.value(13).toDate();
    d.catatan = q.value(14).toString();
    d.posting = q.value(15).toInt() != 0;
    d.bs = bacaBaris(n, QStringLiteral("_bs"), nomor, c);
    d.standart = bacaBaris(n, QStringLiteral("_standart"), nomor, c);
    return d;
}

// The locked flag must equal postingTampil. Example: the list shows posted (true), another
// workstation has unposted it meanwhile, the locked read gives false, and the call is refused with
// "sudah diunposting". A posted exchange loses all its card rows and the flag is set to 0; an
// unposted one gets the rows of its recorded phases and the flag is set to 1.
bool TogglePostingPenukaran(NPihakPenukaran pihak, const QString &nomor, bool postingTampil,
                            TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    const TNama n = nama(pihak);
    bool hasil = postingTampil;
    RunTransaction([&] {
        const auto [posting, penukaran] = kunciHeader(n, nomor, c);
        if (posting != postingTampil)
            throw EArError(QStringLiteral("Penukaran %1 sudah di%2 di komputer lain. Tampilkan ulang daftarnya.")
                               .arg(nomor, posting ? QStringLiteral("posting") : QStringLiteral("unposting")));
        if (posting)
            HapusKartuPenukaran(pihak, nomor, fpSemua, c);
        else
            TulisKartuPenukaran(pihak, nomor, penukaran ? fpSemua : fpPengembalian, c);
        c->exec(SqlFormat("UPDATE %1 SET posting=%2 WHERE %3=%4",
                          {SqlName(n.header), SqlInt(posting ? 0 : 1), SqlName(n.kunci), SqlStr(nomor)}));
        hasil = !posting;
    }, c);
    return hasil;
}

// The header lock refuses an exchange that is gone. The card rows are taken back before the header
// is deleted, whether the exchange is posted or not.
void HapusPenukaran(NPihakPenukaran pihak, const QString &nomor, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    const TNama n = nama(pihak);
    RunTransaction([&] {
        kunciHeader(n, nomor, c);
        HapusKartuPenukaran(pihak, nomor, fpSemua, c);
        // The lines go with the header (ON DELETE CASCADE).
        c->exec(SqlFormat("DELETE FROM %1 WHERE %2=%3", {SqlName(n.header), SqlName(n.kunci), SqlStr(nomor)}));
    }, c);
}

// Builds the filters as added AND terms. Brand, type and item filters share one EXISTS over the
// replacement lines, so a single line must match all of them together, and an exchange appears
// once however many of its lines match. Brand and type are compared as text, while warehouse and
// party are compared as integers.
TSqlText DataPenukaranSQL(NPihakPenukaran pihak, const QDate &dari, const QDate &sampai,
                          const TSaringPenukaran &saring)
{
    const TNama n = nama(pihak);
    TSqlText syarat;
    if (!kosong(saring.idgudangstandart))
        syarat += SqlFormat(" AND pp.idgudangstandart=%1", {SqlInt(saring.idgudangstandart.toInt())});
    if (!kosong(saring.idpihak))
        syarat += SqlFormat(" AND pp.%1=%2", {SqlName(n.pihak), SqlInt(saring.idpihak.toInt())});
    TSqlText baris;
    if (!kosong(saring.idmerk))
        baris += SqlFormat(" AND b.idmerk=%1", {SqlStr(saring.idmerk.toString())});
    if (!kosong(saring.idtipe))
        baris += SqlFormat(" AND b.idtipe=%1", {SqlStr(saring.idtipe.toString())});
    if (!saring.kodebarang.isEmpty())
        baris += SqlFormat(" AND pps.kodebarang=%1", {SqlStr(saring.kodebarang)});
    if (!baris.text().isEmpty())
        syarat += SqlFormat(" AND EXISTS (SELECT 1 FROM %1 pps JOIN barang b ON b.kodebarang=pps.kodebarang "
                            "WHERE pps.%2=pp.%2",
                            {SqlName(n.header + QStringLiteral("_standart")), SqlName(n.kunci)})
                  + baris + ")";
    return SqlFormat("SELECT pp.*, p.nama, gs.asalgudang gudangstandard, gb.asalgudang gudangbs FROM %1 pp "
                     "LEFT JOIN %2 p ON p.%3=pp.%3 LEFT JOIN gudang gs ON gs.idgudang=pp.idgudangstandart "
                     "LEFT JOIN gudang gb ON gb.idgudang=pp.idgudangbs "
                     "WHERE pp.tglpengembalian BETWEEN %4 AND %5%6 "
                     "ORDER BY pp.tglpengembalian DESC, pp.tglpenukaran DESC, pp.%7 DESC",
                     {SqlName(n.header), SqlName(n.tabelPihak), SqlName(n.pihak), tanggal(dari), tanggal(sampai),
                      syarat, SqlName(n.kunci)});
}

// bs chooses the returned-line table; otherwise the replacement-line table is used.
TSqlText DetailPenukaranSQL(NPihakPenukaran pihak, const QString &nomor, bool bs)
{
    const TNama n = nama(pihak);
    return SqlFormat("SELECT d.*, b.kode, b.nama, s.satuan FROM %1 d LEFT JOIN barang b ON b.kodebarang=d.kodebarang "
                     "LEFT JOIN satuan s ON s.idsatuan=d.idsatuan WHERE d.%2=%3 ORDER BY d.nourut",
                     {SqlName(n.header + (bs ? QStringLiteral("_bs") : QStringLiteral("_standart"))),
                      SqlName(n.kunci), SqlStr(nomor)});
}

// Joining both line tables on the number gives every returned line with every replacement line, so
// 2 returned and 3 replacement lines make 6 rows. When one side has no lines, LEFT JOIN gives
// NULLs for it.
TSqlText LaporanPenukaranSQL(NPihakPenukaran pihak, const QDate &dari, const QDate &sampai,
                             const TSaringPenukaran &saring)
{
    const TNama n = nama(pihak);
    TSqlText syarat;
    if (!kosong(saring.idgudangstandart))
        syarat += SqlFormat(" AND pp.idgudangstandart=%1", {SqlInt(saring.idgudangstandart.toInt())});
    if (!kosong(saring.idpihak))
        syarat += SqlFormat(" AND pp.%1=%2", {SqlName(n.pihak), SqlInt(saring.idpihak.toInt())});
    // Item, brand and type: of the returned line.
    if (!saring.kodebarang.isEmpty())
        syarat += SqlFormat(" AND ppb.kodebarang=%1", {SqlStr(saring.kodebarang)});
    if (!kosong(saring.idmerk))
        syarat += SqlFormat(" AND b.idmerk=%1", {SqlStr(saring.idmerk.toString())});
    if (!kosong(saring.idtipe))
        syarat += SqlFormat(" AND b.idtipe=%1", {SqlStr(saring.idtipe.toString())});
    const TSqlText kunci = SqlName(n.kunci);
    const TSqlText kolom = SqlFormat(
        "pp.*, pp.%1 nomor, pp.%2 referensi, p.nama namapihak, p.nama %3, gb.asalgudang gudangbs, "
        "gs.asalgudang gudangstandard, ppb.kodebarang, ppb.nourut, ppb.idsatuan, ppb.qty, ppb.harga, ppb.memo, "
        "ppb.qty*ppb.harga total, b.kode, b.nama, s.satuan, ppb.kodebarang kodebarangkembali, "
        "b.nama namabarangkembali, s.satuan satuankembali, pps.kodebarang kodebarangstandard, "
        "bt.kode kodebarangtukar, bt.nama namabarangtukar, st.satuan satuantukar, pps.qty qtytukar, "
        "pps.harga hargatukar, pps.qty*pps.harga totaltukar",
        {kunci, SqlName(n.referensi), SqlName(QStringLiteral("nama") + n.tabelPihak)});
    const TSqlText baris = SqlFormat(
        "FROM %1 pp LEFT JOIN %2 ppb ON ppb.%3=pp.%3 LEFT JOIN %4 pps ON pps.%3=pp.%3 "
        "LEFT JOIN barang b ON b.kodebarang=ppb.kodebarang LEFT JOIN satuan s ON s.idsatuan=ppb.idsatuan "
        "LEFT JOIN barang bt ON bt.kodebarang=pps.kodebarang LEFT JOIN satuan st ON st.idsatuan=pps.idsatuan ",
        {SqlName(n.header), SqlName(n.header + QStringLiteral("_bs")), kunci,
         SqlName(n.header + QStringLiteral("_standart"))});
    // Rows are grouped by standard warehouse, then party, then exchange, with the lines in their
    // saved order inside each exchange.
    return SqlFormat("SELECT %1 %2LEFT JOIN %3 p ON p.%4=pp.%4 LEFT JOIN gudang gb ON gb.idgudang=pp.idgudangbs "
                     "LEFT JOIN gudang gs ON gs.idgudang=pp.idgudangstandart "
                     "WHERE pp.tglpengembalian BETWEEN %5 AND %6%7 "
                     "ORDER BY pp.idgudangstandart ASC, pp.%4 ASC, pp.%8, ppb.nourut, pps.nourut",
                     {kolom, baris, SqlName(n.tabelPihak), SqlName(n.pihak), tanggal(dari), tanggal(sampai), syarat,
                      kunci});
}
