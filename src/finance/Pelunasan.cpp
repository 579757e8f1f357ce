/*
 * Keeps payment documents that settle suppliers' purchase invoices and receipt documents that
 * settle customers' sale invoices, with one code path for both. sisi() picks a TSisi of table and
 * column names by NPelunasan, and every statement is built from it. An invoice's open amount is an
 * SQL fragment, its total less the saldo of every settlement row naming it, and the open-invoice
 * list, loading and saving all share it. Saving normalises the rows and checks the totals. Then,
 * inside UnpostingDenganJurnal, it locks the header and each invoice, rewrites the header and both
 * line tables, and re-derives each touched invoice's flag. Toggling and deleting first lock the
 * header through bacaPosting, and the functions at the end only return SQL for lists and reports.
 */
#include "Pelunasan.h"
#include "Jurnal.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArFunctions.h"
#include "ArTransaction.h"
#include "TypeUnit.h"

#include <QSet>
#include <QSqlQuery>

namespace {

// The names of one side.
struct TSisi
{
    // Header table name; with a suffix it also names the two line tables (see tabel).
    QString dok;         // pembayaran / penerimaan
    QString kunci;       // idpembayaran / idpenerimaan
    QString pihak;       // idsupplier / idpelanggan
    QString faktur;      // beli / jual
    QString fakturKunci; // nofaktur / nonota
    QString fakturLain;  // nonota / nofaktur
    QString flag;        // pembayaran / penerimaan
    QString caption;     // Supplier / Pelanggan
    // Transaction kind passed to GetNomorTransaksi when a new document number is drawn.
    int kind;
    // Journal source handed to UnpostingDenganJurnal together with the document number.
    NSumberJurnal sumber;
};

// Returns one of two static records, so the reference stays valid for the program's life; any
// value other than Hutang gets the receivable side.
const TSisi &sisi(NPelunasan j)
{
    static const TSisi hutang{"pembayaran", "idpembayaran", "idsupplier", "beli", "nofaktur", "nonota",
                              "pembayaran", "Supplier", 9, sjPembayaranHutang};
    static const TSisi piutang{"penerimaan", "idpenerimaan", "idpelanggan", "jual", "nonota", "nofaktur",
                               "penerimaan", "Pelanggan", 10, sjPenerimaanPiutang};
    return j == NPelunasan::Hutang ? hutang : piutang;
}

// Builds a line-table name from the header name: dok "pembayaran" with "_terbayar" gives
// pembayaran_terbayar.
TSqlText tabel(const TSisi &s, const char *akhiran)
{
    return SqlName(s.dok + QLatin1String(akhiran));
}

// Throws the not-found error; callers rely on it never returning.
void tidakAda()
{
    throw EArError(QStringLiteral("Data tidak ditemukan"));
}

// The header's posting under lock; -1 when the document is gone.
int bacaPosting(const TSisi &s, const QString &nomor, TArConnection *c)
{
    // FOR UPDATE holds the row lock until the caller's transaction ends, so this must run inside
    // one; a NULL posting counts as 0, unposted.
    QSqlQuery q = c->query(SqlFormat("SELECT COALESCE(posting,0) FROM %1 WHERE %2=%3 FOR UPDATE",
                                     {SqlName(s.dok), SqlName(s.kunci), SqlStr(nomor)}));
    return q.next() ? q.value(0).toInt() : -1;
}

// Reads the invoice keys named by the document's settlement rows in nourut order, duplicates kept.
// It runs before the rows are deleted, so those invoices' flags can be reset afterwards.
QStringList fakturDokumen(const TSisi &s, const QString &nomor, TArConnection *c)
{
    QStringList out;
    QSqlQuery q = c->query(SqlFormat("SELECT %1 FROM %2 WHERE %3=%4 ORDER BY nourut",
                                     {SqlName(s.fakturKunci), tabel(s, "_penyelesaian"), SqlName(s.kunci),
                                      SqlStr(nomor)}));
    while (q.next())
        out.append(q.value(0).toString());
    return out;
}

// Each invoice's flag: 1 while a settlement row names it.
void setelFlag(const TSisi &s, const QStringList &faktur, TArConnection *c)
{
    // A QSet drops duplicates, so there is one UPDATE per distinct invoice; an empty list runs
    // nothing, and a key with no invoice row updates nothing.
    for (const QString &f : QSet<QString>(faktur.begin(), faktur.end())) {
        // The EXISTS runs after the caller has written or deleted its rows, so it sees the final
        // state: an invoice still named by another document stays 1.
        c->exec(SqlFormat("UPDATE %1 SET %2=IF(EXISTS(SELECT 1 FROM %3 WHERE %4=%5),1,0) WHERE %4=%5",
                          {SqlName(s.faktur), SqlName(s.flag), tabel(s, "_penyelesaian"), SqlName(s.fakturKunci),
                           SqlStr(f)}));
    }
}

// Removes both line tables of the document but leaves the header, which save updates and delete
// removes itself.
void hapusBaris(const TSisi &s, const QString &nomor, TArConnection *c)
{
    c->exec(SqlFormat("DELETE FROM %1 WHERE %2=%3", {tabel(s, "_penyelesaian"), SqlName(s.kunci), SqlStr(nomor)}));
    c->exec(SqlFormat("DELETE FROM %1 WHERE %2=%3", {tabel(s, "_terbayar"), SqlName(s.kunci), SqlStr(nomor)}));
}

} // namespace

void PostBarisPenyelesaian(TBarisPenyelesaian &baris)
{
    // With total 500: unticked gives bayar 0 and sisa 500; ticked with bayar 0 or below, or with
    // 700, gives 500 and sisa 0; ticked with 200 gives sisa 300.
    if (!baris.pilih)
        baris.bayar = TDecimal();
    else if (baris.bayar <= TDecimal() || baris.bayar > baris.total)
        baris.bayar = baris.total;
    baris.sisa = baris.total - baris.bayar;
}

TDecimal TotalPenyelesaian(const TPelunasan &dokumen)
{
    TDecimal t;
    // Unticked rows are skipped whatever their bayar holds.
    for (const TBarisPenyelesaian &b : dokumen.penyelesaian)
        if (b.pilih)
            t = t + b.bayar;
    return t;
}

TDecimal TotalTerbayar(const TPelunasan &dokumen)
{
    TDecimal t;
    for (const TBarisTerbayar &b : dokumen.terbayar)
        t = t + b.jumlah;
    return t;
}

QString PesanMelebihi(NPelunasan jenis)
{
    return jenis == NPelunasan::Hutang ? QStringLiteral("Jumlah bayar anda melebihi total hutang anda")
                                       : QStringLiteral("Jumlah diterima anda melebihi total piutang anda");
}

QString PesanTidakSama(NPelunasan jenis)
{
    return jenis == NPelunasan::Hutang
               ? QStringLiteral("Maaf, total hutang yang akan dibayarkan dan Nominal pembayaran tidak sama, "
                                "Silakan Isi data kembali dengan benar")
               : QStringLiteral("Maaf, total piutang yang akan dibayarkan dan nominal diterima tidak sama, "
                                "Silakan Isi data kembali dengan benar");
}

TSqlText SqlTotalFaktur(NPelunasan jenis, const QString &alias)
{
    const TSqlText a = SqlName(alias);
    // Only the payable side adds freight. For Hutang and alias f, 1000-50-0-0+95+20 gives 1065,
    // and any NULL column makes the whole sum NULL and thus 0.
    const TSqlText angkut = jenis == NPelunasan::Hutang ? SqlFormat("+%1.biayaangkut", {a}) : TSqlText();
    return SqlFormat("COALESCE(%1.subtotal-%1.disknominal-%1.disknilai-%1.diskabcnominal+%1.pajaknominal", {a})
           + angkut + TSqlText(",0)");
}

TSqlText SqlTerbayarFaktur(NPelunasan jenis, const QString &alias, const QString &kecuali)
{
    const TSisi &s = sisi(jenis);
    // The exclusion goes inside the subquery's WHERE, so the rows of document kecuali are not
    // summed.
    const TSqlText lain = kecuali.isEmpty() ? TSqlText()
                                            : SqlFormat(" AND pp.%1<>%2", {SqlName(s.kunci), SqlStr(kecuali)});
    // A settlement row's saldo holds what it pays, because save writes bayar into both saldo and
    // bayar; a NULL SUM, when no row names the invoice, becomes 0.
    return SqlFormat("COALESCE((SELECT SUM(pp.saldo) FROM %1 pp WHERE pp.%2=%3.%2%4),0)",
                     {tabel(s, "_penyelesaian"), SqlName(s.fakturKunci), SqlName(alias), lain});
}

TSqlText SqlSisaFaktur(NPelunasan jenis, const QString &alias, const QString &kecuali)
{
    // A total of 1065 with rows of 500 and 300 gives 265; leaving out the document holding the 300
    // gives 565.
    return SqlFormat("(%1-%2)", {SqlTotalFaktur(jenis, alias), SqlTerbayarFaktur(jenis, alias, kecuali)});
}

QList<TBarisPenyelesaian> FakturTerbuka(NPelunasan jenis, const QVariant &idpihak, TArConnection *connection,
                                        const QString &kecuali)
{
    TArConnection *c = RequireConnection(connection);
    const TSisi &s = sisi(jenis);
    const TSqlText sisa = SqlSisaFaktur(jenis, QStringLiteral("f"), kecuali);
    // Invoices with idtermin 1 are left out. HAVING lets the filter use the computed alias sisa,
    // and rows with a negative open amount are kept.
    QSqlQuery q = c->query(SqlFormat("SELECT f.%1, f.%2, %3 AS sisa FROM %4 f WHERE f.idtermin<>1 AND f.%5=%6 "
                                     "HAVING sisa<>0 ORDER BY f.jatuhtempo, f.%1",
                                     {SqlName(s.fakturKunci), SqlName(s.fakturLain), sisa, SqlName(s.faktur),
                                      SqlName(s.pihak), SqlKey(idpihak)}));
    QList<TBarisPenyelesaian> out;
    while (q.next()) {
        TBarisPenyelesaian b;
        b.faktur = q.value(0).toString();
        b.nomorLain = q.value(1).toString();
        // The open amount becomes the row's total while bayar is still 0, so PostBarisPenyelesaian
        // turns it into a ticked row paying everything, with sisa 0.
        b.total = TDecimal::fromVariant(q.value(2));
        PostBarisPenyelesaian(b);
        out.append(b);
    }
    return out;
}

void IkutiTotalPenyelesaian(TPelunasan &dokumen)
{
    // With no means line or with several, the lines are left as they are.
    if (dokumen.terbayar.size() == 1)
        dokumen.terbayar[0].jumlah = TotalPenyelesaian(dokumen);
}

TCheckResult CheckPelunasan(const TPelunasan &dokumen)
{
    const TSisi &s = sisi(dokumen.jenis);
    // Checks run in order (party, negative means, totals), and the first failure returns with the
    // field name to focus.
    if (dokumen.idpihak.isNull() || !dokumen.idpihak.isValid())
        return RequiredCheck(QStringLiteral("pihak"), s.caption);
    // A means line below 0 would balance an overpayment on another line and
    // print as money going the other way.
    for (const TBarisTerbayar &t : dokumen.terbayar) {
        if (t.jumlah.isNegative())
            return {PesanBayarMinus, QStringLiteral("terbayar")};
    }
    // Ticked rows paying 500 and 265 need means lines totalling exactly 765, such as 700 and 65.
    if (TotalPenyelesaian(dokumen) != TotalTerbayar(dokumen))
        return {PesanTidakSama(dokumen.jenis), QStringLiteral("terbayar")};
    return {};
}

QString SimpanPelunasan(const TPelunasan &dokumen, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    // A copy is normalised, so the stored bayar and sisa follow PostBarisPenyelesaian whatever the
    // caller left in the rows, and the check sees the same values.
    TPelunasan d = dokumen;
    for (TBarisPenyelesaian &b : d.penyelesaian)
        PostBarisPenyelesaian(b);
    const TCheckResult check = CheckPelunasan(d);
    // A failing check throws before any transaction or journal step starts.
    if (!check.ok())
        throw EArError(check.message);
    const TSisi &s = sisi(d.jenis);
    QString hasil;
    // A changed document loses a journal it still has.
    UnpostingDenganJurnal(s.sumber, d.nomor, [&] {
        // All state lives inside the lambda, so a rerun of the transaction starts again from an
        // empty list of touched invoices.
        const bool baru = d.nomor.isEmpty();
        QStringList disentuh;
        QString nomor = d.nomor;
        if (baru) {
            nomor = GetNomorTransaksi(s.kind, s.dok, s.kunci, d.tanggal, QStringLiteral("tanggal"), c);
        } else {
            const int posting = bacaPosting(s, nomor, c);
            if (posting < 0)
                tidakAda();
            // Save stores posting 1, so a saved document must be unposted through
            // TogglePostingPelunasan before it can change again.
            if (posting == 1)
                throw EPelunasanDitolak(PesanPelunasan::Diposting);
            // The old lines' invoices are remembered and the lines deleted before the invoices are
            // read. The open amounts below therefore already leave out this document's old
            // payments without passing kecuali.
            disentuh = fakturDokumen(s, nomor, c);
            hapusBaris(s, nomor, c);
        }
        // The invoices under lock, their open amount without this document.
        for (const TBarisPenyelesaian &b : d.penyelesaian) {
            if (!b.pilih)
                continue;
            // Each ticked invoice is locked and must still belong to the party and not have
            // idtermin 1, so two saves settling the same invoice take its lock in turn.
            QSqlQuery q = c->query(SqlFormat("SELECT %1 FROM %2 f WHERE f.%3=%4 AND f.%5=%6 AND f.idtermin<>1 "
                                             "FOR UPDATE",
                                             {SqlSisaFaktur(d.jenis, QStringLiteral("f")), SqlName(s.faktur),
                                              SqlName(s.fakturKunci), SqlStr(b.faktur), SqlName(s.pihak),
                                              SqlKey(d.idpihak)}));
            if (!q.next())
                throw EPelunasanDitolak(QStringLiteral("Faktur %1 tidak ditemukan").arg(b.faktur));
            const TDecimal sisa = TDecimal::fromVariant(q.value(0));
            // The total must match exactly: a line loaded at 565, on an invoice another document
            // has since paid 100 on, now reads 465, and the save is refused.
            if (b.total != sisa)
                throw EPelunasanDitolak(
                    QStringLiteral("Faktur %1 sudah dilunasi atau sisanya berubah di komputer lain.\r\n"
                                   "Pilih supplier atau pelanggan lagi untuk membaca sisanya.")
                        .arg(b.faktur));
            // Invoices of the new rows join the old ones, so each gets its flag re-derived.
            disentuh.append(b.faktur);
        }
        const TSqlText pihak = SqlKey(d.idpihak);
        if (baru) {
            // Both branches store posting 1, so a saved document is posted at once.
            c->exec(SqlFormat("INSERT INTO %1 (%2,tanggal,%3,noreferensi,memo,posting) VALUES (%4,%5,%6,%7,%8,1)",
                              {SqlName(s.dok), SqlName(s.kunci), SqlName(s.pihak), SqlStr(nomor),
                               SqlDate(d.tanggal), pihak, SqlStr(d.noreferensi.trimmed()),
                               SqlStr(d.memo.trimmed())}));
        } else {
            c->exec(SqlFormat("UPDATE %1 SET tanggal=%2,%3=%4,noreferensi=%5,memo=%6,posting=1 WHERE %7=%8",
                              {SqlName(s.dok), SqlDate(d.tanggal), SqlName(s.pihak), pihak,
                               SqlStr(d.noreferensi.trimmed()), SqlStr(d.memo.trimmed()), SqlName(s.kunci),
                               SqlStr(nomor)}));
        }
        // nourut counts only ticked rows, starting at 1.
        int urut = 0;
        for (const TBarisPenyelesaian &b : d.penyelesaian) {
            if (!b.pilih)
                continue;
            // saldo and bayar both get b.bayar, which is what SqlTerbayarFaktur sums;
            // tipetransaksi is always 'Invoice'.
            c->exec(SqlFormat("INSERT INTO %1 (%2,nourut,tipetransaksi,%3,saldo,bayar,sisa) "
                              "VALUES (%4,%5,'Invoice',%6,%7,%7,%8)",
                              {tabel(s, "_penyelesaian"), SqlName(s.kunci), SqlName(s.fakturKunci), SqlStr(nomor),
                               SqlInt(++urut), SqlStr(b.faktur), SqlDec(b.bayar), SqlDec(b.sisa)}));
        }
        urut = 0;
        for (const TBarisTerbayar &t : d.terbayar) {
            // Numbering restarts at 1 for the means lines, which are all stored in list order; an
            // empty payment method is stored as NULL.
            c->exec(SqlFormat("INSERT INTO %1 (%2,nourut,saldo,metodebayar,nomordokumen,tgldokumen,idbank) "
                              "VALUES (%3,%4,%5,%6,%7,%8,%9)",
                              {tabel(s, "_terbayar"), SqlName(s.kunci), SqlStr(nomor), SqlInt(++urut),
                               SqlDec(t.jumlah), t.metodebayar.isEmpty() ? SqlNull() : SqlStr(t.metodebayar),
                               SqlStr(t.nomordokumen), SqlDate(t.tgldokumen), SqlKey(t.idbank)}));
        }
        // Runs last, so each flag reflects the rows just written.
        setelFlag(s, disentuh, c);
        // Copied out at the end of the run; a rerun overwrites it with its own number.
        hasil = nomor;
    }, c);
    return hasil;
}

TPelunasan MuatPelunasan(NPelunasan jenis, const QString &nomor, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    const TSisi &s = sisi(jenis);
    const bool hutang = jenis == NPelunasan::Hutang;
    // The LEFT JOIN keeps the header when its party row is gone, with an empty name.
    QSqlQuery h = c->query(SqlFormat("SELECT d.tanggal, d.%1, p.nama, d.noreferensi, d.memo FROM %2 d "
                                     "LEFT JOIN %3 p ON p.%1=d.%1 WHERE d.%4=%5",
                                     {SqlName(s.pihak), SqlName(s.dok),
                                      SqlName(hutang ? QStringLiteral("supplier") : QStringLiteral("pelanggan")),
                                      SqlName(s.kunci), SqlStr(nomor)}));
    if (!h.next())
        tidakAda();
    TPelunasan d;
    d.jenis = jenis;
    d.nomor = nomor;
    d.tanggal = h.value(0).toDate();
    d.idpihak = h.value(1);
    d.namapihak = h.value(2).toString();
    d.noreferensi = h.value(3).toString();
    d.memo = h.value(4).toString();
    // Each invoice's open amount as it stands now without this document (an
    // invoice gone keeps what was stored; the save refuses it).
    QSqlQuery p = c->query(SqlFormat("SELECT pp.%1, f.%2, COALESCE(pp.saldo,0), "
                                     "IF(f.%1 IS NULL, COALESCE(pp.saldo,0)+COALESCE(pp.sisa,0), %7) FROM %3 pp "
                                     "LEFT JOIN %4 f ON f.%1=pp.%1 WHERE pp.%5=%6 ORDER BY pp.nourut",
                                     {SqlName(s.fakturKunci), SqlName(s.fakturLain), tabel(s, "_penyelesaian"),
                                      SqlName(s.faktur), SqlName(s.kunci), SqlStr(nomor),
                                      SqlSisaFaktur(jenis, QStringLiteral("f"), nomor)}));
    while (p.next()) {
        TBarisPenyelesaian b;
        b.faktur = p.value(0).toString();
        b.nomorLain = p.value(1).toString();
        b.bayar = TDecimal::fromVariant(p.value(2));
        // A line with saldo 300, on an invoice whose open amount without this document is 565,
        // loads as bayar 300, total 565, sisa 265.
        b.total = TDecimal::fromVariant(p.value(3));
        b.sisa = b.total - b.bayar;
        d.penyelesaian.append(b);
    }
    // Means lines come back in stored order; a missing bank leaves namabank empty, and a NULL
    // saldo reads as 0.
    QSqlQuery t = c->query(SqlFormat("SELECT COALESCE(t.saldo,0), t.metodebayar, t.nomordokumen, t.tgldokumen, "
                                     "t.idbank, b.namabank FROM %1 t LEFT JOIN bank b ON b.idbank=t.idbank "
                                     "WHERE t.%2=%3 ORDER BY t.nourut",
                                     {tabel(s, "_terbayar"), SqlName(s.kunci), SqlStr(nomor)}));
    while (t.next()) {
        TBarisTerbayar b;
        b.jumlah = TDecimal::fromVariant(t.value(0));
        b.metodebayar = t.value(1).toString();
        b.nomordokumen = t.value(2).toString();
        b.tgldokumen = t.value(3).toDate();
        b.idbank = t.value(4);
        b.namabank = t.value(5).toString();
        d.terbayar.append(b);
    }
    return d;
}

int TogglePostingPelunasan(NPelunasan jenis, const QString &nomor, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    const TSisi &s = sisi(jenis);
    int hasil = 0;
    bool unpost = false;
    // The first transaction only locks and reads the header, and posts it when it is not posted.
    RunTransaction([&] {
        const int posting = bacaPosting(s, nomor, c);
        if (posting < 0)
            tidakAda();
        // Any value other than 1 counts as unposted and becomes 1.
        unpost = posting == 1;
        if (!unpost) {
            // Posted again; `posting_ak` and its journal stay as they are,
            // so the flag and the journal keep agreeing.
            c->exec(SqlFormat("UPDATE %1 SET posting=1 WHERE %2=%3",
                              {SqlName(s.dok), SqlName(s.kunci), SqlStr(nomor)}));
            hasil = 1;
        }
    }, c);
    // Only a posted document goes on to the second step, run through UnpostingDenganJurnal after
    // the first transaction has ended.
    if (!unpost)
        return hasil;
    UnpostingDenganJurnal(s.sumber, nomor, [&] {
        // The header is locked again because it may have been deleted between the two steps; its
        // posting value is not rechecked.
        const int posting = bacaPosting(s, nomor, c);
        if (posting < 0)
            tidakAda();
        c->exec(SqlFormat("UPDATE %1 SET posting=0 WHERE %2=%3", {SqlName(s.dok), SqlName(s.kunci), SqlStr(nomor)}));
    }, c);
    return 0;
}

void HapusPelunasan(NPelunasan jenis, const QString &nomor, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    const TSisi &s = sisi(jenis);
    UnpostingDenganJurnal(s.sumber, nomor, [&] {
        const int posting = bacaPosting(s, nomor, c);
        if (posting < 0)
            tidakAda();
        if (posting == 1)
            throw EPelunasanDitolak(PesanPelunasan::Diposting);
        // The invoice list is read before the lines go; then all three tables are cleared and
        // those invoices' flags re-derived from what remains.
        const QStringList faktur = fakturDokumen(s, nomor, c);
        hapusBaris(s, nomor, c);
        c->exec(SqlFormat("DELETE FROM %1 WHERE %2=%3", {SqlName(s.dok), SqlName(s.kunci), SqlStr(nomor)}));
        setelFlag(s, faktur, c);
    }, c);
}

TSqlText SqlDaftarPelunasan(NPelunasan jenis, const QDate &dari, const QDate &sampai)
{
    const TSisi &s = sisi(jenis);
    const bool hutang = jenis == NPelunasan::Hutang;
    // Grouped by the document key, so each document gives one row. A document without settlement
    // lines gets total 0 through COALESCE, and memo1 is the memo cast to CHAR(255).
    return SqlFormat("SELECT d.*, p.nama, CAST(d.memo AS CHAR(255)) memo1, COALESCE(SUM(pp.saldo),0) AS total "
                     "FROM %1 d LEFT JOIN %2 p ON p.%3=d.%3 LEFT JOIN %4 pp ON pp.%5=d.%5 "
                     "WHERE d.tanggal BETWEEN %6 AND %7 GROUP BY d.%5",
                     {SqlName(s.dok), SqlName(hutang ? QStringLiteral("supplier") : QStringLiteral("pelanggan")),
                      SqlName(s.pihak), tabel(s, "_penyelesaian"), SqlName(s.kunci), SqlDate(dari), SqlDate(sampai)});
}

TSqlText SqlLaporanPelunasan(NPelunasan jenis, const QDate &dari, const QDate &sampai)
{
    const TSisi &s = sisi(jenis);
    // Unlike the list statement it joins no lines and sums nothing.
    return SqlFormat("SELECT d.*, p.nama FROM %1 d LEFT JOIN %2 p ON p.%3=d.%3 "
                     "WHERE d.tanggal BETWEEN %4 AND %5 ORDER BY d.tanggal, d.%6",
                     {SqlName(s.dok),
                      SqlName(jenis == NPelunasan::Hutang ? QStringLiteral("supplier") : QStringLiteral("pelanggan")),
                      SqlName(s.pihak), SqlDate(dari), SqlDate(sampai), SqlName(s.kunci)});
}

TSqlText SqlDetailPelunasan(NPelunasan jenis)
{
    const TSisi &s = sisi(jenis);
    // With no WHERE, every settlement line of this side is returned; the LEFT JOIN keeps lines
    // whose invoice row is gone, with NULL tanggal and other number.
    return SqlFormat("SELECT pp.*, f.tanggal, f.%1 FROM %2 pp LEFT JOIN %3 f ON f.%4=pp.%4",
                     {SqlName(s.fakturLain), tabel(s, "_penyelesaian"), SqlName(s.faktur), SqlName(s.fakturKunci)});
}

TSqlText SqlTerbayarPelunasan(NPelunasan jenis)
{
    const TSisi &s = sisi(jenis);
    // Starts from the means lines, so a line whose header is gone still appears with NULL header
    // columns; the key column comes from both d and t.
    return SqlFormat("SELECT d.*, t.*, b.namabank FROM %1 t LEFT JOIN %2 d ON d.%3=t.%3 "
                     "LEFT JOIN bank b ON b.idbank=t.idbank",
                     {tabel(s, "_terbayar"), SqlName(s.dok), SqlName(s.kunci)});
}
