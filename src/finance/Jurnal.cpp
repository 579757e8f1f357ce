/*
 * Turns retail documents (purchases, sales, debt payments, receipts, returns, cash-book entries)
 * into journals in a separate accounting database, and takes them out again when a document is
 * unposted. BuatJurnal only reads: it sums a document's amounts on the retail connection and lets
 * TPenyusunJurnal place them on the accounts that settingakun gives each role. PostingDokumen
 * locks the document and keeps a journal number on it in one retail transaction; in a second it
 * writes the journal inside an accounting transaction and sets the posted flag.
 * UnpostingDenganJurnal runs the caller's change under the same lock and commits the journal
 * removal only after the retail commit, using document digests to judge a commit whose answer was
 * lost. Where the two sides still part, cabutJurnalYatim removes the journal on fresh sessions.
 * Smaller helpers read the pending-journal list, check the account settings and add accounts to
 * ak_coa.
 */
#include "Jurnal.h"

#include "ArCheck.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDataset.h"
#include "ArField.h"
#include "ArDBError.h"
#include "ArFunctions.h"
#include "ArSqlText.h"
#include "ArStoredProc.h"
#include "ArTransaction.h"
#include "DokumenStok.h"
#include "TypeUnit.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// The document table of a source, its key, its posted flag and the flag of
// the document's own posting (none for the cash book).
struct TTabelSumber
{
    const char *tabel;
    const char *kunci;
    const char *flag;
    // nullptr for the cash book: kunciDokumen then reads its own posting as 1, so it is never
    // refused as unposted.
    const char *posting = nullptr;
};

// sjPenyesuaianStok has a name for the pending list but no table here, so posting or unposting it
// stops in requireTabel.
std::optional<TTabelSumber> tabelSumber(int sumber)
{
    switch (sumber) {
    case sjPembelian: return TTabelSumber{"beli", "nofaktur", "posting_ak", "posting"};
    case sjPenjualan: return TTabelSumber{"jual", "nonota", "posting_ak", "posting"};
    case sjPembayaranHutang: return TTabelSumber{"pembayaran", "idpembayaran", "posting_ak", "posting"};
    case sjPenerimaanPiutang: return TTabelSumber{"penerimaan", "idpenerimaan", "posting_ak", "posting"};
    case sjReturBeli: return TTabelSumber{"returbeli", "noreturbeli", "posting_ak", "posting"};
    case sjReturJual: return TTabelSumber{"returjual", "noreturjual", "posting_ak", "posting"};
    case sjArusKas: return TTabelSumber{"aruskas", "nomor", "posted"};
    default: return std::nullopt;
    }
}

TTabelSumber requireTabel(int sumber)
{
    const auto t = tabelSumber(sumber);
    if (!t)
        throw EArError(QStringLiteral("Belum tersedia"));
    return *t;
}

TSqlText nama(const char *n)
{
    return SqlName(QString::fromLatin1(n));
}

// An accounting connection that the server closed (idle time-out, restart)
// is opened again before anyone is told it is gone; one never opened or
// closed on purpose stays as it is.
void sambungLagi(TArConnection *a)
{
    // A null connection, one not open, or one inside a transaction is left alone, since a
    // reconnect in a transaction would drop its work. A failed ping counts as a lost connection.
    if (!a || !a->database().isOpen() || a->inTransaction())
        return;
    if (!a->isConnected() || !a->ping())
        a->reconnect();
}

TArConnection *requireAkuntansi(TArConnection *akuntansi)
{
    // Falls back to the shared accounting connection. Having tried a reconnect does not make it
    // connected, which PostingDokumen checks itself.
    TArConnection *a = akuntansi ? akuntansi : AccountingConnection();
    if (!a)
        throw EArError(PesanAkuntansiTerputus);
    sambungLagi(a);
    return a;
}

TDecimal dec(const QSqlQuery &q, int i)
{
    return TDecimal::fromVariant(q.value(i));
}

// The document row locked: its posted flag, journal number and own
// posting (1 for the cash book); nullopt when it does not exist.
struct TFlagDokumen
{
    int flag = 0;
    QString nojurnal;
    int posting = 1;
};

std::optional<TFlagDokumen> kunciDokumen(const TTabelSumber &t, const QString &kunci, TArConnection *r)
{
    // For the cash book the third column is the literal 1; %5 is last in the list but fills that
    // column. FOR UPDATE holds the row until the caller's retail transaction ends, so every caller
    // runs this inside RunTransaction.
    const TSqlText posting = t.posting ? SqlFormat("COALESCE(%1,0)", {nama(t.posting)}) : TSqlText("1");
    QSqlQuery q = r->query(SqlFormat("SELECT COALESCE(%1,0), COALESCE(nojurnal,''), %5 FROM %2 WHERE %3=%4 FOR UPDATE",
                                     {nama(t.flag), nama(t.tabel), nama(t.kunci), SqlStr(kunci), posting}));
    if (!q.next())
        return std::nullopt;
    return TFlagDokumen{q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt()};
}

// A journal by its number; with `notrans` only when it is that document's
// (a number kept on an unposted document may since have gone to another
// journal in a new accounting database).
void hapusJurnalAkuntansi(const QString &nojurnal, TArConnection *a, const QString &notrans = {})
{
    // Without notrans the journal goes by number alone, its lines before its header. With it, the
    // lines are deleted through a join on the header, so they go only when the header's notrans
    // matches; the header must therefore still be there and is deleted after them.
    if (notrans.isEmpty()) {
        a->exec(SqlFormat("DELETE FROM `ak_jurnal_detail` WHERE `nojurnal`=%1", {SqlStr(nojurnal)}));
        a->exec(SqlFormat("DELETE FROM `ak_jurnal` WHERE `nojurnal`=%1", {SqlStr(nojurnal)}));
        return;
    }
    a->exec(SqlFormat("DELETE d FROM `ak_jurnal_detail` d JOIN `ak_jurnal` h ON h.`nojurnal`=d.`nojurnal` "
                      "WHERE h.`nojurnal`=%1 AND h.`notrans`=%2",
                      {SqlStr(nojurnal), SqlStr(notrans)}));
    a->exec(SqlFormat("DELETE FROM `ak_jurnal` WHERE `nojurnal`=%1 AND `notrans`=%2", {SqlStr(nojurnal), SqlStr(notrans)}));
}

// Where the journal settings miss an account: the page and the row.
QString belumDiberiAkun(const QString &halaman, const QString &nama)
{
    return QStringLiteral("Jurnal Setting, halaman %1: \"%2\" belum diberi akun.").arg(halaman, nama);
}

// Collects the lines of a journal: zero amounts left out, one line per
// account in the order the accounts first appear.
class TPenyusunJurnal
{
public:
    TPenyusunJurnal(TJurnal &jurnal, TArConnection *r) : m_jurnal(jurnal), m_r(r) {}

    // A role without an account is an error only when it gets a nonzero amount, because akun()
    // returns on zero before it looks at the code.
    void peran(int role, const TDecimal &amount)
    {
        akun(GetAkunSetting(role, m_r), amount,
             belumDiberiAkun(QStringLiteral("Akun Aplikasi"), NamaSettingAkun(role)));
    }
    // Positive amounts debit, negative ones credit. An account met twice keeps one line that
    // gathers both sides and their net: +100 then -30 on one code gives debit 100, kredit 30,
    // nominal 70. The pointer into baris stays valid because nothing is appended until the search
    // ends.
    void akun(const QString &kode, const TDecimal &amount, const QString &kurang = {})
    {
        if (amount.isZero())
            return;
        if (kode.isEmpty())
            throw EArError(PesanSettingAkun(kurang));
        TBarisJurnal *b = nullptr;
        for (TBarisJurnal &x : m_jurnal.baris) {
            if (x.kodeakun == kode)
                b = &x;
        }
        if (!b) {
            m_jurnal.baris.append(TBarisJurnal{kode, {}, {}, {}});
            b = &m_jurnal.baris.last();
        }
        if (amount.isNegative())
            b->kredit += -amount;
        else
            b->debit += amount;
        b->nominal += amount;
    }

private:
    TJurnal &m_jurnal;
    TArConnection *m_r;
};

// A DATETIME keeps its time, a bare date gets midnight, and NULL or an invalid value gives "",
// which periksa in BuatJurnal refuses as an invalid period.
QString tanggalJurnal(const QVariant &v)
{
    const QDateTime dt = v.toDateTime();
    if (!v.isNull() && dt.isValid())
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QDate d = v.toDate();
    if (!v.isNull() && d.isValid())
        return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    return {};
}

// The header columns every source query starts with: date, flag, journal
// number, notrans, nobukti.
void kepala(TJurnal &j, const QSqlQuery &q, int &flag)
{
    // Every BuatJurnal query keeps this column order (0 date, 1 posted flag, 2 journal number, 3
    // notrans, 4 nobukti); its amounts start at column 5.
    j.tanggal = tanggalJurnal(q.value(0));
    flag = q.value(1).toInt();
    j.nojurnal = q.value(2).toString();
    j.notrans = q.value(3).toString();
    j.nobukti = q.value(4).toString();
}

// Per-unit line discounts times the quantity: 500 off per unit on qty 3 gives 1500.
const TSqlText kDiskonBaris = "(COALESCE(d.disknominal,0)+COALESCE(d.disknilai,0)+COALESCE(d.diskabcnominal,0))*d.qty";
const TSqlText kDiskonKepala = "COALESCE(h.disknominal,0)+COALESCE(h.disknilai,0)+COALESCE(h.diskabcnominal,0)";
// The header's net: subtotal plus tax less the header discounts. BuatJurnal uses it only to decide
// whether a purchase or sale is zero, never for the lines.
const TSqlText kNominalKepala =
    "COALESCE(h.subtotal,0)+COALESCE(h.pajaknominal,0)-COALESCE(h.disknominal,0)-COALESCE(h.disknilai,0)"
    "-COALESCE(h.diskabcnominal,0)";

} // namespace

// Raised when the retail side is committed but the journal of a document that still exists stays
// behind; %1 is the journal number, %2 the database error.
const QString PesanJurnalTertinggal = QStringLiteral(
    "Perubahan dokumen sudah tersimpan, tetapi jurnal %1 belum terhapus dari database akuntansi.\r\n"
    "Jurnal itu akan ditimpa saat dokumen diposting lagi.\r\nPesan kesalahan : %2");
// The same for a deleted document, whose journal no later posting will overwrite.
const QString PesanJurnalYatim = QStringLiteral(
    "Dokumen sudah dihapus, tetapi jurnal %1 belum terhapus dari database akuntansi.\r\n"
    "Hapus jurnal itu di program akuntansi.\r\nPesan kesalahan : %2");
const QString PesanBelumDiposting = QStringLiteral(
    "Transaksi belum diposting, jurnalnya tidak dapat dibuat.\r\nPosting dulu transaksi itu di daftarnya.");

const QString PesanAkuntansiTerputus = QStringLiteral(
    "Database akuntansi tidak terhubung, jurnalnya tidak dapat diubah.\r\n"
    "Hubungkan database akuntansi lalu ulangi.");

// The source name passed to the datajurnalpending procedure; unknown sources give "".
QString NamaSumberJurnal(int sumber)
{
    switch (sumber) {
    case sjPembelian: return QStringLiteral("pembelian");
    case sjPenjualan: return QStringLiteral("penjualan");
    case sjPembayaranHutang: return QStringLiteral("pembayaranhutang");
    case sjPenerimaanPiutang: return QStringLiteral("penerimaanpiutang");
    case sjReturBeli: return QStringLiteral("returbeli");
    case sjReturJual: return QStringLiteral("returjual");
    case sjPenyesuaianStok: return QStringLiteral("penyesuaianstok");
    case sjArusKas: return QStringLiteral("aruskas");
    default: return {};
    }
}

// These labels name the rows seeded into settingakun and the settings a message reports as
// missing; unknown roles give "".
QString NamaSettingAkun(int role)
{
    switch (role) {
    case saKas: return QStringLiteral("Akun kas");
    case saPersediaan: return QStringLiteral("Persediaan barang dagang (akun persediaan)");
    case saModal: return QStringLiteral("Modal (akun modal)");
    case saPiutang: return QStringLiteral("Piutang dagang (akun piutang)");
    case saPendapatan: return QStringLiteral("Pendapatan penjualan barang dagang (akun pendapatan)");
    case saHpp: return QStringLiteral("Biaya HPP (Akun biaya hpp)");
    case saHutang: return QStringLiteral("Hutang Dagang (Akun Hutang)");
    case saPotJual: return QStringLiteral("Potongan Penjualan Barang Dagang (akun pot. penjualan)");
    case saPotBeli: return QStringLiteral("Potongan Pembelian (akun pot. pembelian)");
    case saReturBeli: return QStringLiteral("Retur Pembelian (Akun retur beli)");
    case saReturJual: return QStringLiteral("Retur Penjualan (AKun retur jual)");
    case saBiayaAngkut: return QStringLiteral("Biaya Angkut Pembelian (akun biaya)");
    default: return {};
    }
}

// The procedure may give one document several rows. They are merged by the id column: the first
// row's other columns are kept, and nominal is summed in decimal and passed through the field's
// convert. Rows id A 100, B 50, A 25 give A 125, then B 50. Without an id or nominal column the
// rows pass unmerged.
void BacaJurnalPending(const TFilterJurnalPending &f, QList<TArField> &fields, QList<QVariantList> &rows,
                       TArConnection *retail)
{
    TArConnection *r = RequireConnection(retail);
    const TSqlText sql = SqlFormat("CALL datajurnalpending(%1,%2,%3,%4,%5)",
                                   {SqlStr(NamaSumberJurnal(f.sumber)), SqlInt(f.posted), SqlBool(f.perTanggal),
                                    SqlDate(f.dari), SqlDate(f.sampai)});
    QList<QVariantList> semua;
    FetchRows(r, sql.text(), fields, semua);
    // Finds a column by name, ignoring case; a missing one returns fields.size(), which every use
    // compares against.
    const auto kolom = [&fields](const char *name) {
        for (int i = 0; i < fields.size(); ++i) {
            if (fields[i].Name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return i;
        }
        return int(fields.size());
    };
    const int id = kolom("id");
    const int nominal = kolom("nominal");
    const int nomor = kolom("nomor");
    // The document's own number where it has no other (a cash-register sale
    // has no invoice number, a purchase made from an arrival no supplier's
    // number): the list's "Nomor Nota" is never empty.
    if ((f.sumber == sjPenjualan || f.sumber == sjPembelian) && id < fields.size() && nomor < fields.size()) {
        for (QVariantList &row : semua) {
            if (row.value(nomor).toString().trimmed().isEmpty())
                row[nomor] = row.value(id);
        }
    }
    rows.clear();
    if (id >= fields.size() || nominal >= fields.size()) {
        rows = std::move(semua);
        return;
    }
    QHash<QString, int> baris;
    for (QVariantList &row : semua) {
        const QString kunci = row.value(id).toString();
        const auto ada = baris.constFind(kunci);
        if (ada == baris.cend()) {
            baris.insert(kunci, int(rows.size()));
            rows.append(std::move(row));
            continue;
        }
        // The sum replaces the kept value in place, so a third row adds onto the first two.
        QVariant &jumlah = rows[*ada][nominal];
        jumlah = fields[nominal].convert(
            (TDecimal::fromVariant(jumlah) + TDecimal::fromVariant(row.value(nominal))).toSql());
    }
}

TArConnection *AccountingConnection()
{
    // Null while ArDB is not set up.
    return ArDB ? ArDB->FAkCon : nullptr;
}

// An empty result does not tell a missing row from one without an account. The row is therefore
// added with INSERT IGNORE, which keeps an existing row, and read again; a row without an account
// still gives "", which callers treat as missing.
QString GetAkunSetting(int role, TArConnection *retail)
{
    TArConnection *r = RequireConnection(retail);
    const TSqlText baca = SqlFormat("SELECT kodeakun FROM settingakun WHERE idsetting=%1", {SqlInt(role)});
    QString kode = ArDB->GetValue(baca, gvString, r).toString();
    if (kode.isEmpty()) {
        r->exec(SqlFormat("INSERT IGNORE INTO settingakun (idsetting,nama) VALUES (%1,%2)",
                          {SqlInt(role), SqlStr(NamaSettingAkun(role))}));
        kode = ArDB->GetValue(baca, gvString, r).toString();
    }
    return kode;
}

// One multi-row insert for roles 1 to JumlahSettingAkun; an existing row keeps its account and
// only has its label refreshed.
void InitSettingAkun(TArConnection *retail)
{
    TArConnection *r = RequireConnection(retail);
    QList<TSqlText> baris;
    for (int role = 1; role <= JumlahSettingAkun; ++role)
        baris.append(SqlFormat("(%1,NULL,%2)", {SqlInt(role), SqlStr(NamaSettingAkun(role))}));
    r->exec(SqlFormat("INSERT INTO settingakun (idsetting,kodeakun,nama) VALUES %1 "
                      "ON DUPLICATE KEY UPDATE nama=VALUES(nama)",
                      {SqlJoin(baris, ",")}));
}

bool SettingAkunLengkap(NSumberJurnal sumber, TArConnection *retail)
{
    return SettingAkunKurang(sumber, retail).isEmpty();
}

// Returns the first gap it finds, or "" when there is none. The checks run in order: an empty
// table, then the lowest role whose account is NULL, then each role this source posts to, then,
// for the cash book, a bank or item without an account. With no NULL row the MIN is NULL, hence
// the >0 test.
QString SettingAkunKurang(NSumberJurnal sumber, TArConnection *retail)
{
    TArConnection *r = RequireConnection(retail);
    const QString aplikasi = QStringLiteral("Akun Aplikasi");
    if (ArDB->GetValue(TSqlText("SELECT COUNT(idsetting) FROM settingakun"), gvInteger, r).toInt() <= 0)
        return QStringLiteral("Jurnal Setting, halaman Akun Aplikasi: belum ada akun.");
    const int kosong =
        ArDB->GetValue(TSqlText("SELECT MIN(idsetting) FROM settingakun WHERE kodeakun IS NULL"), gvInteger, r).toInt();
    if (kosong > 0)
        return belumDiberiAkun(aplikasi, NamaSettingAkun(kosong));
    QList<int> roles;
    switch (sumber) {
    case sjPembelian: roles = {saKas, saPersediaan, saHutang, saPotBeli, saBiayaAngkut}; break;
    case sjPenjualan: roles = {saKas, saPiutang, saPendapatan, saHpp, saPersediaan, saPotJual}; break;
    case sjPembayaranHutang: roles = {saHutang, saKas}; break;
    case sjPenerimaanPiutang: roles = {saKas, saPiutang}; break;
    case sjReturBeli: roles = {saKas, saPersediaan}; break;
    case sjReturJual: roles = {saKas, saReturJual, saPersediaan, saHpp}; break;
    case sjArusKas: roles = {saKas}; break;
    default: return QStringLiteral("Sumber transaksi ini tidak diposting ke jurnal.");
    }
    // GetAkunSetting may add a missing role's row here, which the first two tests cannot see.
    for (int role : roles) {
        if (GetAkunSetting(role, r).isEmpty())
            return belumDiberiAkun(aplikasi, NamaSettingAkun(role));
    }
    if (sumber == sjArusKas) {
        // Every bank and cash item, used by the entry or not; "-" marks a row found.
        const std::pair<QString, TSqlText> halaman[] = {
            {QStringLiteral("Akun Bank"), TSqlText("SELECT CONCAT('-', namabank) FROM bank "
                                                   "WHERE COALESCE(kodeakun,'')='' ORDER BY namabank LIMIT 1")},
            {QStringLiteral("Transaksi Arus Kas"), TSqlText("SELECT CONCAT('-', nama) FROM itemtransaksi "
                                                            "WHERE COALESCE(kodeakun,'')='' ORDER BY nama LIMIT 1")}};
        // GetValue gives "" both for no row and for a row named "", so the "-" prefix tells them
        // apart and mid(1) drops it.
        for (const auto &[nama, sql] : halaman) {
            const QString tanpa = ArDB->GetValue(sql, gvString, r).toString();
            if (!tanpa.isEmpty())
                return belumDiberiAkun(nama, tanpa.mid(1));
        }
    }
    return {};
}

QString PesanSettingAkun(const QString &kurang)
{
    const QString pesan = QStringLiteral("Setting akun belum diisi");
    return kurang.isEmpty() ? pesan : pesan + QStringLiteral("\r\n") + kurang;
}

// Warns only when something is missing; PostingJurnal runs it before its first document.
void CekSettingAkun(NSumberJurnal sumber, TArConnection *retail)
{
    const QString kurang = SettingAkunKurang(sumber, retail);
    if (!kurang.isEmpty())
        ShowWarning(PesanSettingAkun(kurang), true);
}

// The number comes from the accounting database's sp_kode, read from its second parameter. An
// empty answer throws, so no journal is ever written under "".
QString GetNoJurnal(TArConnection *akuntansi)
{
    TArConnection *a = requireAkuntansi(akuntansi);
    TArStoredProc proc;
    proc.setConnection(a);
    proc.setProcedureName(QStringLiteral("sp_kode"));
    proc.setParams({QStringLiteral("Jurnal Umum")});
    proc.execProc();
    const QString nomor = proc.param(1).toString();
    if (nomor.isEmpty())
        throw EArError(QStringLiteral("Database akuntansi tidak memberi nomor jurnal"));
    return nomor;
}

// Reads only; it neither locks nor writes. Each source's query gives the header in kepala's order
// and the amounts after it. periksa refuses a missing date or a document already posted (flag 1),
// so a second posting fails here. Amounts at or below 0 return the journal without lines, which
// PostingDokumen reads as a zero-amount document; the cash book is never cut short.
TJurnal BuatJurnal(NSumberJurnal sumber, const QString &kunci, TArConnection *retail)
{
    TArConnection *r = RequireConnection(retail);
    requireTabel(sumber);
    TJurnal j;
    TPenyusunJurnal tulis(j, r);
    const TSqlText k = SqlStr(kunci);
    int flag = 0;
    auto periksa = [&] {
        if (j.tanggal.isEmpty())
            throw EArError(QStringLiteral("Periode tidak valid"));
        if (flag == 1)
            throw EArError(QStringLiteral("Transaksi sudah diposting"));
    };
    auto tidakAda = [] { throw EArError(QStringLiteral("Data tidak ditemukan")); };

    switch (sumber) {
    // Columns 6 freight, 7 header net, 8 header discounts, 9 gross, 10 line discounts. Gross 1000,
    // line discounts 50, header discounts 20, freight 30: persediaan debit 1000, potongan
    // pembelian credit 70, freight debit 30, and hutang (kas for idtermin 1) credit 960, so both
    // sides come to 1030.
    case sjPembelian: {
        // The header's percent discount counts with its other discounts.
        QSqlQuery q = r->query(SqlFormat(
            "SELECT h.tanggal, h.posting_ak, h.nojurnal, h.nofaktur, h.nonota, h.idtermin, "
            "COALESCE(h.biayaangkut,0), %2, %3, "
            "(SELECT COALESCE(SUM(d.qty*d.hargabeli),0) FROM belidetail d WHERE d.nofaktur=h.nofaktur), "
            "(SELECT COALESCE(SUM(%4),0) FROM belidetail d WHERE d.nofaktur=h.nofaktur) "
            "FROM beli h WHERE h.nofaktur=%1",
            {k, kNominalKepala, kDiskonKepala, kDiskonBaris}));
        if (!q.next())
            tidakAda();
        kepala(j, q, flag);
        periksa();
        j.namaTransaksi = QStringLiteral("Pembelian barang dagang");
        j.nominal = dec(q, 7);
        j.pesanNol = QStringLiteral("Nominal pembelian bernilai 0");
        if (j.nominal <= TDecimal(0))
            return j;
        const TDecimal angkut = dec(q, 6), bruto = dec(q, 9), potongan = dec(q, 10) + dec(q, 8);
        tulis.peran(saPersediaan, bruto);
        tulis.peran(saPotBeli, -potongan);
        tulis.peran(saBiayaAngkut, angkut);
        tulis.peran(q.value(5).toInt() == 1 ? saKas : saHutang, -(bruto + angkut - potongan));
        return j;
    }
    // Columns 6 header net, 7 header discounts, 8 gross, 9 line discounts, 10 cost at hargapokok,
    // 11 whether any line exists; a sale without lines is refused before the posted check. Gross
    // 1000, discounts 100, cost 600 give: pendapatan credit 1000, potongan debit 100, kas or
    // piutang debit 900, persediaan credit 600, hpp debit 600.
    case sjPenjualan: {
        QSqlQuery q = r->query(SqlFormat(
            "SELECT h.tanggal, h.posting_ak, h.nojurnal, h.nonota, h.nofaktur, h.idtermin, %2, %3, "
            "(SELECT COALESCE(SUM(d.qty*d.hargajual),0) FROM jualdetail d WHERE d.nonota=h.nonota), "
            "(SELECT COALESCE(SUM(%4),0) FROM jualdetail d WHERE d.nonota=h.nonota), "
            "(SELECT COALESCE(SUM(d.qty*COALESCE(d.hargapokok,0)),0) FROM jualdetail d WHERE d.nonota=h.nonota), "
            "EXISTS(SELECT 1 FROM jualdetail d WHERE d.nonota=h.nonota) "
            "FROM jual h WHERE h.nonota=%1",
            {k, kNominalKepala, kDiskonKepala, kDiskonBaris}));
        if (!q.next())
            tidakAda();
        if (!q.value(11).toBool())
            throw EArError(QStringLiteral("detail data penjualan tidak ada"));
        kepala(j, q, flag);
        periksa();
        j.namaTransaksi = QStringLiteral("Penjualan barang dagang");
        j.nominal = dec(q, 6);
        j.pesanNol = QStringLiteral("Nominal penjualan bernilai 0");
        if (j.nominal <= TDecimal(0))
            return j;
        const TDecimal bruto = dec(q, 8), potongan = dec(q, 9) + dec(q, 7), pokok = dec(q, 10);
        tulis.peran(saPendapatan, -bruto);
        tulis.peran(saPotJual, potongan);
        tulis.peran(q.value(5).toInt() == 1 ? saKas : saPiutang, bruto - potongan);
        tulis.peran(saPersediaan, -pokok);
        tulis.peran(saHpp, pokok);
        return j;
    }
    // The JOIN keeps only rows with a nonzero saldo, so a document without one reads as not found
    // rather than as zero. A payment credits kas and debits hutang; a receipt debits kas and
    // credits piutang, each for the sum.
    case sjPembayaranHutang:
    case sjPenerimaanPiutang: {
        // A document paid in several ways is journaled once, for its rows' sum.
        const bool bayar = sumber == sjPembayaranHutang;
        QSqlQuery q = r->query(SqlFormat(
            "SELECT h.tanggal, h.posting_ak, h.nojurnal, h.%2, h.noreferensi, SUM(t.saldo) "
            "FROM %3 h JOIN %4 t ON t.%2=h.%2 WHERE h.%2=%1 AND t.saldo<>0 GROUP BY h.%2",
            {k, bayar ? TSqlText("idpembayaran") : TSqlText("idpenerimaan"),
             bayar ? TSqlText("pembayaran") : TSqlText("penerimaan"),
             bayar ? TSqlText("pembayaran_terbayar") : TSqlText("penerimaan_terbayar")}));
        if (!q.next())
            tidakAda();
        kepala(j, q, flag);
        periksa();
        j.nominal = dec(q, 5);
        if (bayar) {
            j.namaTransaksi = QStringLiteral("Pembayaran hutang dagang");
            j.pesanNol = QStringLiteral("Pembayaran hutang bernilai 0");
        } else {
            j.namaTransaksi = QStringLiteral("Penerimaan piutang");
            j.pesanNol = QStringLiteral("Penerimaan piutang bernilai 0");
        }
        if (j.nominal <= TDecimal(0))
            return j;
        if (bayar) {
            tulis.peran(saKas, -j.nominal);
            tulis.peran(saHutang, j.nominal);
        } else {
            tulis.peran(saKas, j.nominal);
            tulis.peran(saPiutang, -j.nominal);
        }
        return j;
    }
    // notrans and nobukti are both the return number. The sum, rounded to four places, is credited
    // to persediaan and debited to kas.
    case sjReturBeli: {
        // Each returned line at the price per base unit of the item's
        // invoice line times the base units returned, as the pending-journal
        // list counts it.
        QSqlQuery q = r->query(SqlFormat(
            "SELECT h.tanggal, h.posting_ak, h.nojurnal, h.noreturbeli, h.noreturbeli, "
            "(SELECT COALESCE(ROUND(SUM(d.qty*%2*b.hargabeli/%3),4),0) FROM returbeli_detail d "
            "   JOIN belidetail b ON b.nofaktur=h.nofaktur AND b.kodebarang=d.kodebarang "
            "   LEFT JOIN barang g ON g.kodebarang=d.kodebarang "
            "   LEFT JOIN barang_satuan rs ON rs.kodebarang=d.kodebarang AND rs.idsatuan_konv=d.idsatuan "
            "   LEFT JOIN barang_satuan bs ON bs.kodebarang=b.kodebarang AND bs.idsatuan_konv=b.idsatuan "
            "  WHERE d.noreturbeli=h.noreturbeli) "
            "FROM returbeli h WHERE h.noreturbeli=%1",
            {k, FaktorSatuanSQL("d.idsatuan", "g.idsatuan", "rs"), FaktorSatuanSQL("b.idsatuan", "g.idsatuan", "bs")}));
        if (!q.next())
            tidakAda();
        kepala(j, q, flag);
        periksa();
        j.namaTransaksi = QStringLiteral("Retur beli nomor ") + j.notrans;
        j.nominal = dec(q, 5);
        j.pesanNol = QStringLiteral("Retur beli no ") + j.notrans + QStringLiteral(" bernilai 0");
        if (j.nominal <= TDecimal(0))
            return j;
        tulis.peran(saPersediaan, -j.nominal);
        tulis.peran(saKas, j.nominal);
        return j;
    }
    // The cost sum is the only amount: it debits retur jual and persediaan and credits kas and hpp
    // alike, so a cost of 400 gives four lines of 400.
    case sjReturJual: {
        // One sold line per returned item, the first of the item on the sale,
        // as the pending-journal list counts it.
        QSqlQuery q = r->query(SqlFormat(
            "SELECT h.tanggal, h.posting_ak, h.nojurnal, h.noreturjual, h.noreturjual, "
            "(SELECT COALESCE(SUM(d.qty*COALESCE(s.hargapokok,0)),0) FROM returjual_detail d "
            "   JOIN jualdetail s ON s.nonota=h.nonota AND s.kodebarang=d.kodebarang "
            "    AND s.nourut=(SELECT MIN(x.nourut) FROM jualdetail x "
            "                   WHERE x.nonota=h.nonota AND x.kodebarang=d.kodebarang) "
            "  WHERE d.noreturjual=h.noreturjual) "
            "FROM returjual h WHERE h.noreturjual=%1",
            {k}));
        if (!q.next())
            tidakAda();
        kepala(j, q, flag);
        periksa();
        j.namaTransaksi = QStringLiteral("Retur jual nomor ") + j.notrans;
        j.nominal = dec(q, 5);
        j.pesanNol = QStringLiteral("Nominal retur penjualan bernilai 0");
        if (j.nominal <= TDecimal(0))
            return j;
        tulis.peran(saReturJual, j.nominal);
        tulis.peran(saKas, -j.nominal);
        tulis.peran(saPersediaan, j.nominal);
        tulis.peran(saHpp, -j.nominal);
        return j;
    }
    // The query drops zero entries, so they read as not found. The bank's account takes the net
    // amount, or the kas role when the entry has no bank or its bank has no account; the item's
    // account takes it on the other side. Masuk 500, keluar 0 gives bank debit 500 and item credit
    // 500.
    case sjArusKas: {
        QSqlQuery q = r->query(SqlFormat(
            "SELECT a.tanggal, a.posted, a.nojurnal, a.nomor, a.nobukti, a.keterangan, "
            "COALESCE(a.masuk,0)-COALESCE(a.keluar,0), COALESCE(b.kodeakun,''), COALESCE(i.kodeakun,'') "
            "FROM aruskas a LEFT JOIN bank b ON b.idbank=a.idbank "
            "LEFT JOIN itemtransaksi i ON i.iditemtransaksi=a.iditemtransaksi "
            "WHERE a.nomor=%1 AND COALESCE(a.masuk,0)-COALESCE(a.keluar,0)<>0",
            {k}));
        if (!q.next())
            tidakAda();
        kepala(j, q, flag);
        periksa();
        const QString akunItem = q.value(8).toString();
        if (akunItem.isEmpty())
            throw EArError(QStringLiteral("Item transaksi masih kosong"));
        j.namaTransaksi = q.value(5).toString();
        j.nominal = dec(q, 6);
        const QString akunBank = q.value(7).toString();
        // A negative amount is journaled with the sides turned.
        tulis.akun(akunBank.isEmpty() ? GetAkunSetting(saKas, r) : akunBank, j.nominal);
        tulis.akun(akunItem, -j.nominal);
        return j;
    }
    default:
        throw EArError(QStringLiteral("Belum tersedia"));
    }
}

namespace {

// The cash book is never zero here: its query already drops zero entries, and a negative net is a
// valid journal.
bool nominalNol(NSumberJurnal sumber, const TJurnal &j)
{
    return sumber != sjArusKas && j.nominal <= TDecimal(0);
}

// The header is upserted, so a number kept on the document, or a journal a failed removal left, is
// overwritten. The old lines are deleted before the new ones go in, so a repeated posting does not
// add onto them. Amounts go as decimal text from toSql; kurs and idmatauang are fixed at 1.
void tulisJurnal(const TJurnal &j, TArConnection *a)
{
    const TSqlText nomor = SqlStr(j.nojurnal);
    a->exec(SqlFormat(
        "INSERT INTO `ak_jurnal` (`nojurnal`,`jenis`,`iduser`,`tanggal`,`nama_transaksi`,`notrans`,`nobukti`) "
        "VALUES (%1,0,%2,%3,%4,%5,%6) ON DUPLICATE KEY UPDATE `jenis`=VALUES(`jenis`), `iduser`=VALUES(`iduser`), "
        "`tanggal`=VALUES(`tanggal`), `nama_transaksi`=VALUES(`nama_transaksi`), `notrans`=VALUES(`notrans`), "
        "`nobukti`=VALUES(`nobukti`)",
        {nomor, SqlInt(CurrentUser.iduser), SqlStr(j.tanggal), SqlStr(j.namaTransaksi), SqlStr(j.notrans),
         SqlStr(j.nobukti)}));
    a->exec(SqlFormat("DELETE FROM `ak_jurnal_detail` WHERE `nojurnal`=%1", {nomor}));
    if (j.baris.isEmpty())
        return;
    QList<TSqlText> baris;
    for (const TBarisJurnal &b : j.baris) {
        baris.append(SqlFormat("(%1,%2,%3,%4,%5,'1',1)",
                               {nomor, SqlStr(b.kodeakun), SqlStr(b.debit.toSql()), SqlStr(b.kredit.toSql()),
                                SqlStr(b.nominal.toSql())}));
    }
    a->exec(SqlFormat(
        "INSERT INTO `ak_jurnal_detail` (`nojurnal`,`kodeakun`,`jumlah_debit`,`jumlah_kredit`,`nominal`,`kurs`,"
        "`idmatauang`) VALUES %1 ON DUPLICATE KEY UPDATE `jumlah_debit`=`jumlah_debit`+VALUES(`jumlah_debit`), "
        "`jumlah_kredit`=`jumlah_kredit`+VALUES(`jumlah_kredit`), `nominal`=`nominal`+VALUES(`nominal`)",
        {SqlJoin(baris, ",")}));
}

// After the retail and the accounting side parted: under the document's
// lock, a document that is gone or reads unposted loses the journal again.
// False when that could not be done; what stays of a document that still
// exists is overwritten by its next posting.
bool cabutJurnalYatim(const TTabelSumber &t, const QString &kunci, const QString &nojurnal, TArConnection *r,
                      TArConnection *a)
{
    // Each side is reconnected if needed, and an accounting transaction still open is rolled back.
    // A document that now reads posted keeps its journal. Otherwise the journal is removed only if
    // its notrans is this document's, so a number that has gone to another document's journal
    // survives. Any exception gives false.
    try {
        if (!r->isConnected() && !r->reconnect())
            return false;
        if (!a->isConnected() && !a->reconnect())
            return false;
        if (a->inTransaction())
            a->rollback();
        RunTransaction([&] {
            const auto f = kunciDokumen(t, kunci, r);
            if (f && f->flag != 0)
                return;
            TArTransaction akun(a);
            hapusJurnalAkuntansi(nojurnal, a, kunci);
            akun.commit();
        }, r);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// A journal that goes with a change: its document, the number, whether the
// document was posted to the accounting database (or only keeps a journal a
// failed removal left), whether the document is still there, and its rows
// before and after the change (jejakDokumen).
struct TJurnalDibuang
{
    TTabelSumber t;
    QString kunci;
    QString nomor;
    bool diposting = false;
    bool masihAda = false;
    QByteArray sebelum;
    QByteArray sesudah;
};

// The line tables of a document table, keyed by the same column.
QList<const char *> tabelBaris(const TTabelSumber &t)
{
    // The cash book has no line tables, so only its row is digested.
    const QByteArray tabel(t.tabel);
    if (tabel == "beli")
        return {"belidetail"};
    if (tabel == "jual")
        return {"jualdetail"};
    if (tabel == "pembayaran")
        return {"pembayaran_terbayar", "pembayaran_penyelesaian"};
    if (tabel == "penerimaan")
        return {"penerimaan_terbayar", "penerimaan_penyelesaian"};
    if (tabel == "returbeli")
        return {"returbeli_detail"};
    if (tabel == "returjual")
        return {"returjual_detail"};
    return {};
}

// A digest of a document as stored: its row and its lines, whatever their
// order; empty when the document is gone.
QByteArray jejakDokumen(const TTabelSumber &t, const QString &kunci, TArConnection *r)
{
    // NULL is written as \x1e so it differs from an empty string, and fields are joined by \x1f.
    // Rows are sorted so their order on the server does not matter, and each table's name precedes
    // its rows. A missing document row returns an empty digest whatever its lines hold.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const auto baca = [&](const char *tabel) {
        QSqlQuery q = r->query(SqlFormat("SELECT * FROM %1 WHERE %2=%3",
                                         {nama(tabel), nama(t.kunci), SqlStr(kunci)}));
        QStringList rows;
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < q.record().count(); ++i)
                v.append(q.isNull(i) ? QStringLiteral("\x1e") : q.value(i).toString());
            rows.append(v.join(u'\x1f'));
        }
        rows.sort();
        hash.addData(QByteArray(tabel) + '\n' + rows.join(u'\n').toUtf8() + '\n');
        return int(rows.size());
    };
    if (baca(t.tabel) == 0)
        return {};
    for (const char *tabel : tabelBaris(t))
        baca(tabel);
    return hash.result();
}

// After the retail COMMIT's answer was lost: whether the server holds the
// change, read on a new session. A change has landed when every document
// reads as the change left it (gone, or its row and lines as written) and
// the change made a difference there; an unposted document that keeps a
// journal read 0 before the change as after it. False also when that
// cannot be told.
bool perubahanTersimpan(const QList<TJurnalDibuang> &buang, TArConnection *r)
{
    // Reading goes on a new session because the old one's state is unknown. A document the change
    // left as it was (sebelum equal to sesudah) cannot show whether the commit landed, so it makes
    // the answer false. A posted document that was deleted has a digest before and an empty one
    // after; one still there has its flag now 0, so its digests differ.
    try {
        if (!r->reconnect())
            return false;
        for (const TJurnalDibuang &b : buang) {
            if (b.sesudah == b.sebelum || jejakDokumen(b.t, b.kunci, r) != b.sesudah)
                return false;
        }
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

// The first transaction locks the document and keeps a journal number on it. The second reads it
// again under the lock, writes the journal in an accounting transaction, sets the posted flag, and
// commits the accounting side inside the retail transaction, before that one commits. If anything
// fails once dikirim is set, the journal may stand without a posted document, so cabutJurnalYatim
// tries to remove it; the exception is always passed on.
NHasilPosting PostingDokumen(NSumberJurnal sumber, const QString &kunci, TArConnection *retail,
                             TArConnection *akuntansi, QString *pesan)
{
    TArConnection *r = RequireConnection(retail);
    const TTabelSumber t = requireTabel(sumber);
    TArConnection *a = requireAkuntansi(akuntansi);
    if (!a->isConnected())
        throw EArError(PesanAkuntansiTerputus);

    NHasilPosting hasil = hpDiposting;
    // The document locked and its journal built from what it holds now;
    // nothing for a zero amount.
    auto bacaTerkunci = [&]() -> std::optional<TJurnal> {
        hasil = hpDiposting;
        const auto f = kunciDokumen(t, kunci, r);
        if (!f)
            throw EArError(QStringLiteral("Data tidak ditemukan"));
        // A journal is made of a document as its own posting left it.
        if (f->flag == 0 && f->posting != 1)
            throw EArError(PesanBelumDiposting);
        TJurnal j = BuatJurnal(sumber, kunci, r);
        if (!nominalNol(sumber, j))
            return j;
        hasil = hpNominalNol;
        if (pesan)
            *pesan = j.pesanNol;
        return std::nullopt;
    };
    QString nomor;
    // The number is kept on the document before a journal carries it, so a
    // journal never exists under a number its document does not name.
    RunTransaction([&] {
        const auto j = bacaTerkunci();
        if (!j)
            return;
        nomor = j->nojurnal;
        // A number already on the document, from an earlier posting or a failed removal, is
        // reused, so tulisJurnal overwrites that journal instead of adding another.
        if (nomor.isEmpty()) {
            nomor = GetNoJurnal(a);
            r->exec(SqlFormat("UPDATE %1 SET nojurnal=%2 WHERE %3=%4",
                              {nama(t.tabel), SqlStr(nomor), nama(t.kunci), SqlStr(kunci)}));
        }
    }, r);
    // A zero amount ends here with nothing written and its message in *pesan.
    if (hasil == hpNominalNol)
        return hasil;

    bool dikirim = false;
    try {
        RunTransaction([&] {
            // Read again under the lock: another workstation may have posted
            // it since, or changed it.
            auto baca = bacaTerkunci();
            if (!baca)
                return;
            TJurnal &j = *baca;
            // nomor then follows what the document names, so cabutJurnalYatim targets the number
            // actually written.
            if (j.nojurnal.isEmpty())
                j.nojurnal = nomor;
            nomor = j.nojurnal;
            TArTransaction akun(a);
            tulisJurnal(j, a);
            r->exec(SqlFormat("UPDATE %1 SET nojurnal=%2, %3=1 WHERE %4=%5",
                              {nama(t.tabel), SqlStr(nomor), nama(t.flag), nama(t.kunci), SqlStr(kunci)}));
            // Set just before the accounting commit: once the journal may have gone out, a later
            // failure must try to take it back.
            dikirim = true;
            akun.commit();
        }, r);
    } catch (...) {
        if (dikirim)
            cabutJurnalYatim(t, kunci, nomor, r, a);
        throw;
    }
    return hasil;
}

// Posts each key on the default connections. A zero-amount document is warned about and counts as
// a success, but not in *diposting. SilentAbort always passes through; with inOuter any other
// error stops the loop, otherwise it is shown and the next key follows. The result and onSuccess
// follow the last key only, so a failure followed by a success returns true.
bool PostingJurnal(QObject *caller, NSumberJurnal sumber, const QVariantList &kunci,
                   const std::function<void(QObject *)> &onSuccess, bool inOuter, int *diposting)
{
    CekSettingAkun(sumber);
    bool hasil = false;
    if (diposting)
        *diposting = 0;
    for (const QVariant &k : kunci) {
        try {
            QString pesan;
            if (PostingDokumen(sumber, k.toString(), nullptr, nullptr, &pesan) == hpNominalNol) {
                ShowWarning(pesan);
            } else if (diposting) {
                ++*diposting;
            }
            hasil = true;
        } catch (const SilentAbort &) {
            throw;
        } catch (const std::exception &) {
            hasil = false;
            if (inOuter)
                throw;
            ShowDBError(caller, std::current_exception());
        }
    }
    if (hasil && onSuccess)
        onSuccess(caller);
    return hasil;
}

THasilPostingSemua PostingSemua(NSumberJurnal sumber, const QStringList &kunci,
                                const std::function<void(int)> &langkah, TArConnection *retail,
                                TArConnection *akuntansi)
{
    THasilPostingSemua hasil;
    PostingSemua(sumber, kunci, hasil, langkah, retail, akuntansi);
    return hasil;
}

// langkah gets the 1-based position of every entry, duplicates included, so progress reaches
// kunci.size(). The first error propagates and ends the run; hasil, passed by reference, still
// holds what was posted before it.
void PostingSemua(NSumberJurnal sumber, const QStringList &kunci, THasilPostingSemua &hasil,
                  const std::function<void(int)> &langkah, TArConnection *retail, TArConnection *akuntansi)
{
    QStringList sudah;
    for (int i = 0; i < kunci.size(); ++i) {
        if (langkah)
            langkah(i + 1);
        // Rows of one document come once.
        if (sudah.contains(kunci[i]))
            continue;
        sudah.append(kunci[i]);
        QString pesan;
        if (PostingDokumen(sumber, kunci[i], retail, akuntansi, &pesan) == hpNominalNol)
            hasil.nol.append(pesan);
        else
            ++hasil.diposting;
    }
}

void UnpostingDenganJurnal(NSumberJurnal sumber, const QString &kunci, const std::function<void()> &unpost,
                           TArConnection *retail, TArConnection *akuntansi)
{
    UnpostingDenganJurnal(sumber, kunci, unpost, {}, retail, akuntansi);
}

// Runs the caller's change (unpost) in one retail transaction together with the removal of the
// journals of the document and its followers, then commits the accounting side. Without the
// accounting database, only unposted documents' leftover journals are let go; a posted one refuses
// the whole change.
void UnpostingDenganJurnal(NSumberJurnal sumber, const QString &kunci, const std::function<void()> &unpost,
                           const std::function<QList<TDokumenJurnal>()> &pengikut, TArConnection *retail,
                           TArConnection *akuntansi)
{
    TArConnection *r = RequireConnection(retail);
    const TTabelSumber t = requireTabel(sumber);
    // With an empty key the change runs alone and no journal is touched.
    if (kunci.isEmpty()) {
        RunTransaction(unpost, r);
        return;
    }
    TArConnection *a = akuntansi ? akuntansi : AccountingConnection();
    sambungLagi(a);
    std::optional<TArTransaction> akun;
    QList<TJurnalDibuang> buang;
    try {
        RunTransaction([&] {
            // Cleared at each run of the body, so nothing carries over from an earlier attempt.
            akun.reset();
            buang.clear();
            const bool terhubung = a && a->isConnected();
            // Each document as it was journaled, locked before the change
            // (which may delete it).
            const auto baca = [&](const TTabelSumber &tabel, const QString &k) {
                const auto f = kunciDokumen(tabel, k, r);
                if (!f)
                    return;
                const bool diposting = f->flag != 0;
                // An unposted document's journal is one a failed removal
                // left: swept while the accounting database is there.
                if (diposting || (!f->nojurnal.isEmpty() && terhubung))
                    buang.append({tabel, k, f->nojurnal, diposting, false, jejakDokumen(tabel, k, r), {}});
            };
            baca(t, kunci);
            if (pengikut) {
                for (const TDokumenJurnal &d : pengikut())
                    baca(requireTabel(d.sumber), d.kunci);
            }
            // The change's own refusals come first; then a journal that must
            // go refuses it all without the accounting database.
            unpost();
            if (!terhubung && std::any_of(buang.cbegin(), buang.cend(), [](const TJurnalDibuang &b) { return b.diposting; }))
                throw EArError(PesanAkuntansiTerputus);
            if (buang.isEmpty())
                return;
            // The accounting transaction opens only now, after unpost() has succeeded, and stays
            // open past the retail commit.
            akun.emplace(a);
            for (TJurnalDibuang &b : buang) {
                // A posted document's journal goes by number alone; a leftover one goes only if
                // its notrans is still this document's.
                if (!b.nomor.isEmpty())
                    hapusJurnalAkuntansi(b.nomor, a, b.diposting ? QString() : b.kunci);
                // Read after unpost(), which may have deleted the document; only a document still
                // there has its posted flag cleared.
                b.masihAda = kunciDokumen(b.t, b.kunci, r).has_value();
                if (b.diposting && b.masihAda)
                    r->exec(SqlFormat("UPDATE %1 SET %2=0 WHERE %3=%4",
                                      {nama(b.t.tabel), nama(b.t.flag), nama(b.t.kunci), SqlStr(b.kunci)}));
            }
            // What the change leaves, to tell whether it landed should the
            // COMMIT's answer be lost.
            for (TJurnalDibuang &b : buang)
                b.sesudah = jejakDokumen(b.t, b.kunci, r);
        }, r);
    } catch (const EDatabaseError &e) {
        // The retail COMMIT went out and its answer was lost: the journals
        // go when the server holds the change, and stay otherwise.
        if (!akun || !e.commitUncertain() || !perubahanTersimpan(buang, r)) {
            // Otherwise the accounting deletions are dropped with their transaction and the error
            // passes on.
            akun.reset();
            throw;
        }
    } catch (...) {
        akun.reset();
        throw;
    }
    // No accounting transaction was opened, so there is nothing to commit.
    if (!akun)
        return;
    // The retail side is committed: the accounting side follows, and once
    // more on a new session when its COMMIT fails.
    try {
        akun->commit();
    } catch (const EDatabaseError &e) {
        akun.reset();
        // Each journal is removed again on fresh sessions. The first that cannot be removed raises
        // PesanJurnalTertinggal when its document still exists and PesanJurnalYatim when it was
        // deleted; when all succeed no error is raised.
        for (const TJurnalDibuang &b : std::as_const(buang)) {
            if (!b.nomor.isEmpty() && !cabutJurnalYatim(b.t, b.kunci, b.nomor, r, a))
                throw EArError((b.masihAda ? PesanJurnalTertinggal : PesanJurnalYatim).arg(b.nomor, e.message()));
        }
    }
}

// The checks run in order and the first failure is returned with its field name. The code is
// required and at most 20 characters after trimming, the name is required and at most 100, and the
// code must not already be in ak_coa. An empty TCheckResult means the account passed.
TCheckResult CheckAkunBaru(const TAkunBaru &akun, TArConnection *akuntansi)
{
    const QString kode = akun.kode.trimmed();
    if (kode.isEmpty())
        return RequiredCheck(QStringLiteral("kode"), QStringLiteral("Kode Akun"));
    if (kode.size() > 20)
        return {QStringLiteral("Kode Akun paling panjang 20 karakter"), QStringLiteral("kode")};
    if (akun.namaakun.trimmed().isEmpty())
        return RequiredCheck(QStringLiteral("namaakun"), QStringLiteral("Nama Akun"));
    if (akun.namaakun.trimmed().size() > 100)
        return {QStringLiteral("Nama Akun paling panjang 100 karakter"), QStringLiteral("namaakun")};
    TArConnection *a = akuntansi ? akuntansi : AccountingConnection();
    QSqlQuery q = a->query(
        SqlFormat("SELECT COUNT(*) FROM ak_coa WHERE kode=%1", {SqlStr(kode)}));
    if (q.next() && q.value(0).toInt() > 0)
        return {QStringLiteral("Kode Akun %1 sudah ada").arg(kode), QStringLiteral("kode")};
    return {};
}

// The check and the insert run in one accounting transaction. The account is top level (level 1,
// no parent) in the lowest currency id, or 1 when ak_matauang is empty.
void SimpanAkunBaru(const TAkunBaru &akun, TArConnection *akuntansi)
{
    TArConnection *a = akuntansi ? akuntansi : AccountingConnection();
    RunTransaction([&] {
        const TCheckResult check = CheckAkunBaru(akun, a);
        if (!check.ok())
            throw EArError(check.message);
        // 1062 is MySQL's duplicate-key error, turned into the check's own message; other database
        // errors pass unchanged.
        try {
            a->exec(SqlFormat("INSERT INTO ak_coa (kode, namaakun, idmatauang, level, parent) VALUES (%1,%2,"
                              "COALESCE((SELECT MIN(idmatauang) FROM ak_matauang),1),1,NULL)",
                              {SqlStr(akun.kode.trimmed()), SqlStr(akun.namaakun.trimmed())}));
        } catch (const EDatabaseError &e) {
            // Another workstation took the code in between.
            if (e.code() == 1062)
                throw EArError(QStringLiteral("Kode Akun %1 sudah ada").arg(akun.kode.trimmed()));
            throw;
        }
    }, a);
}
