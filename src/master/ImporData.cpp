/*
 * Imports master data from a spreadsheet sheet, one kind per call, and commits each row in its own
 * transaction. DefImpor gives each kind's headings, column kinds and captions. CheckSheetImpor
 * requires every read heading and at least one data row, and imporBaris picks the row writer.
 * ImporMaster walks the rows through TBarisImpor, whose readers parse and check cells and throw
 * EArError on bad input. It stops at the first failing row by throwing EImporBaris with the count
 * already saved; a TCari shared by all rows caches name-to-key lookups.
 */
#include "ImporData.h"
#include "ImporData_p.h"

#include "ArColumnLimits.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArSqlText.h"
#include "ArTransaction.h"
#include "BarangData.h"
#include "XlsSheet.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>

#include <cmath>
#include <utility>

namespace {

using TKolomNilai = QList<std::pair<TSqlText, TSqlText>>;

// Entries follow NJenisImpor order, because DefImpor indexes the list by the enum value. t makes a
// text column and a makes a number column. info makes a column that is shown but not read (its
// last field is false), so CheckSheetImpor does not require it. The caption defaults to the
// heading.
QList<TDefImpor> buatDef()
{
    auto t = [](const char *judul, const char *caption = nullptr) {
        return TKolomImpor{QString::fromUtf8(judul), QString::fromUtf8(caption ? caption : judul)};
    };
    auto a = [](const char *judul, const char *caption = nullptr) {
        return TKolomImpor{QString::fromUtf8(judul), QString::fromUtf8(caption ? caption : judul), tkAngka};
    };
    auto info = [](const char *judul, const char *caption, NTampilKolom tampil = tkTeks) {
        return TKolomImpor{QString::fromUtf8(judul), QString::fromUtf8(caption), tampil, false};
    };
    return {
        {jiKaryawan, QStringLiteral("Import Data Staff dan Karyawan"), QStringLiteral("TfrmImportKaryawan"), 5,
         QStringLiteral("_Karyawan"), QStringLiteral("DataKaryawan.xls"), QStringLiteral("NIK"),
         // The sheet's "NO" is only the row's number: employees are matched on NIK.
         {info("NO", "NO"), t("NIK"), t("NoKTP"), t("Nama"), t("Jenis Kelamin"), t("Alamat"), t("Tempat Lahir"),
          {QStringLiteral("Tanggal Lahir"), QStringLiteral("Tanggal Lahir"), tkTanggal}, t("Telp"), t("GolDarah"),
          info("Kategori", "Kategori"), info("TglMasuk", "Tgl Masuk", tkTanggal), info("Aktif", "Aktif")}},
        {jiPelanggan, QStringLiteral("Import Data Pelanggan dan Member"), QStringLiteral("TfrmImportPelanggan"), 6,
         QStringLiteral("_Pelanggan"), QStringLiteral("DataPelanggan.xls"), QStringLiteral("no KTP"),
         {t("NoKTP"), t("Nama Pelanggan"), t("Jenis Kelamin"), t("Alamat"), t("Telp"), t("Pekerjaan"),
          a("Max Piutang"), a("Member"), a("Diskon(%)")}},
        {jiSuplier, QStringLiteral("Import Suplier"), QStringLiteral("TfrmImportSuplier"), 7,
         QStringLiteral("_Supplier"), QStringLiteral("DataSuplier.xls"), QStringLiteral("nama suplier"),
         {t("nama", "Nama Suplier"), t("alamat", "Alamat"), t("penanggungjawab", "Penanggung Jawab"),
          t("hppenanggungjawab", "HP Penanggung Jawab"), t("telp", "Telp"), t("fax", "Fax"),
          a("maxhutang", "Max Hutang")}},
        {jiKategori, QStringLiteral("Import Data Kategori"), QStringLiteral("TfrmImportKategori"), 14,
         QStringLiteral("_Kategori"), QStringLiteral("DataKategori.xls"), QStringLiteral("kode kategori"),
         {t("Kode Kategori"), t("Kategori"), t("Jenis Transaksi")}},
        {jiSatuan, QStringLiteral("Import Data Satuan"), QStringLiteral("TfrmImportSatuan"), 10,
         QStringLiteral("_Satuan"), QStringLiteral("DataSatuan.xls"), QStringLiteral("kode satuan"),
         {t("Kode"), t("Satuan")}},
        {jiMerk, QStringLiteral("Import Merk"), QStringLiteral("TfrmImportMerk"), 11, QStringLiteral("_Merk"),
         QStringLiteral("DataMerk.xls"), QStringLiteral("merk"), {t("Merk")}},
        {jiTipe, QStringLiteral("Import Tipe"), QStringLiteral("TfrmImportTipe"), 12, QStringLiteral("_Tipe"),
         QStringLiteral("DataTipe.xls"), QStringLiteral("tipe"), {t("Tipe")}},
        {jiBarang, QStringLiteral("Import Data Barang"), QStringLiteral("TfrmImportBarang"), 15,
         QStringLiteral("_Barang"), QStringLiteral("DataBarang.xls"), QStringLiteral("kode barang"),
         {t("Kode Barang"), t("Barcode"), t("Nama Barang"), t("Memo"), t("Jenis Transaksi"), a("Harga Pokok"),
          a("Harga Jual"), a("Berpajak"), a("Multi Satuan"), a("Konsinyasi"), a("Tutup"), t("Kode Kategori"),
          t("Tipe"), t("Merk"), t("Kode Satuan")}},
        {jiStokAwal, QStringLiteral("Import Stok Awal"), QStringLiteral("TfrmStokAwal"), 15, QStringLiteral("_Barang"),
         QStringLiteral("DataStokAwal.xls"), QStringLiteral("kode barang"),
         {t("Kode Barang"), t("TempatWadah", "Tempat/Wadah"), a("Jumlah Ada"), a("Harga Pokok"), t("Memo")}},
    };
}

TSqlText nullAtau(const QString &text)
{
    // Whitespace-only gives NULL; any other text is written untrimmed.
    return text.trimmed().isEmpty() ? SqlNull() : SqlStr(text);
}

// "(a,b) VALUES (1,2)" of the columns.
TSqlText kolomDanNilai(const TKolomNilai &kolom)
{
    // Names and values are joined in the same order, so each value lines up with its column.
    QList<TSqlText> names, values;
    for (const auto &k : kolom) {
        names.append(k.first);
        values.append(k.second);
    }
    return SqlFormat("(%1) VALUES (%2)", {SqlJoin(names, TSqlText(",")), SqlJoin(values, TSqlText(","))});
}

// INSERT ... ON DUPLICATE KEY UPDATE of every column but the key; the key
// column is named only when the row exists already.
void upsert(TArConnection *c, const TSqlText &table, const TSqlText &key, const QVariant &id, TKolomNilai kolom)
{
    // The UPDATE list is built before the key is prepended, so an existing row's key is never
    // rewritten. Example: id 7 and one column nama gives "INSERT INTO t (key,nama) VALUES (7,…) ON
    // DUPLICATE KEY UPDATE nama=VALUES(nama)".
    QList<TSqlText> update;
    for (const auto &k : std::as_const(kolom))
        update.append(k.first + TSqlText("=VALUES(") + k.first + TSqlText(")"));
    if (!id.isNull())
        kolom.prepend({key, SqlValue(id)});
    c->exec(SqlFormat("INSERT INTO %1 %2 ON DUPLICATE KEY UPDATE %3",
                      {table, kolomDanNilai(kolom), SqlJoin(update, TSqlText(","))}));
}

QVariant satuNilai(TArConnection *c, const TSqlText &sql)
{
    QSqlQuery q = c->query(sql);
    // Returns the first column of the first row, or a null QVariant when there are no rows;
    // callers read a null as not found.
    return q.next() ? q.value(0) : QVariant();
}

// Lookups of one import, each value asked once: the import does not change
// the tables they read.
class TCari
{
public:
    explicit TCari(TArConnection *c) : m_c(c) {}

    // The key of a name; NULL for an empty cell when `kosongNull`. A name
    // that matches nothing refuses the row.
    TSqlText id(const TSqlText &select, const QString &judul, const QString &nilai, bool kosongNull)
    {
        const QVariant v = kunci(select, judul, nilai, kosongNull);
        return v.isNull() ? SqlNull() : SqlValue(v);
    }
    // The same key as a value; null for an empty cell when `kosongNull`.
    QVariant kunci(const TSqlText &select, const QString &judul, const QString &nilai, bool kosongNull)
    {
        // The empty test trims, but the cache key is the cell as given, so "Pcs" and " Pcs" are
        // two separate lookups.
        if (nilai.trimmed().isEmpty()) {
            if (kosongNull)
                return {};
            throw EArError(QStringLiteral("Kolom \"%1\" harus diisi.").arg(judul));
        }
        QHash<QString, QVariant> &cache = m_cache[select.text()];
        auto it = cache.find(nilai);
        if (it == cache.end())
            it = cache.insert(nilai, satuNilai(m_c, SqlFormat(select, {SqlStr(nilai)})));
        if (it->isNull())
            throw EArError(QStringLiteral("%1 \"%2\" tidak ditemukan.").arg(judul, nilai));
        return *it;
    }

private:
    TArConnection *m_c;
    // Select text, then cell value, then the key found or null.
    QHash<QString, QHash<QString, QVariant>> m_cache;
};

struct TImporBaris
{
    QString pesan;      // the kind's message, followed by the row's key
    QString kunci;      // heading of the key cell named in the message
    // Writes one row inside that row's transaction, and throws to refuse the row.
    std::function<void(const TBarisImpor &, TArConnection *, TCari &)> tulis;
    QString cocok = {}; // heading of the cell a row is matched on, which must be filled
};

void tulisKaryawan(const TBarisImpor &b, TArConnection *c, TCari &)
{
    // Matched on NIK alone: an UPDATE by the employee found, or an INSERT,
    // so that neither the sheet's row number nor an identity-card number
    // rewrites another employee.
    const QString nik = b.teks(QStringLiteral("NIK"));
    const TKolomNilai kolom = {
        {"nik", SqlStr(nik)},
        {"noktp", nullAtau(b.teks(QStringLiteral("NoKTP")))},
        {"nama", SqlStr(b.teks(QStringLiteral("Nama")))},
        {"jnskelamin", nullAtau(b.teks(QStringLiteral("Jenis Kelamin")))},
        {"alamat", SqlStr(b.teks(QStringLiteral("Alamat")))},
        {"tptlahir", SqlStr(b.teks(QStringLiteral("Tempat Lahir")))},
        {"tgllahir", SqlDate(b.tanggal(QStringLiteral("Tanggal Lahir")))},
        {"notelp", SqlStr(b.teks(QStringLiteral("Telp")))},
        {"goldarah", SqlStr(b.teks(QStringLiteral("GolDarah")))},
    };
    // FOR UPDATE locks the found row until this row's transaction commits, so the UPDATE writes
    // the row that was read.
    const QVariant id = satuNilai(c, SqlFormat("SELECT idkaryawan FROM karyawan WHERE nik=%1 FOR UPDATE",
                                               {SqlStr(nik)}));
    QList<TSqlText> set;
    // The UPDATE sets every listed column, nik included, as col=value pairs.
    for (const auto &k : kolom)
        set.append(k.first + TSqlText("=") + k.second);
    if (id.isNull())
        c->exec(SqlFormat("INSERT INTO karyawan %1", {kolomDanNilai(kolom)}));
    else
        c->exec(SqlFormat("UPDATE karyawan SET %1 WHERE idkaryawan=%2", {SqlJoin(set, TSqlText(",")), SqlValue(id)}));
}

// The master tables matched on one column: the existing key when the value
// is there, a new row otherwise.
TImporBaris berkunci(const char *pesan, const char *kunciPesan, const TSqlText &table, const TSqlText &key,
                     const TSqlText &cari, const QString &judulKunci,
                     std::function<TKolomNilai(const TBarisImpor &)> kolom)
{
    // Captures by value, because the returned writer is called after this function's arguments are
    // gone.
    return {QString::fromUtf8(pesan), QString::fromUtf8(kunciPesan),
            [=](const TBarisImpor &b, TArConnection *c, TCari &) {
                // Looks up the cell as given, untrimmed; ImporMaster has already refused a blank
                // key cell.
                const QVariant id = satuNilai(c, SqlFormat(cari, {SqlStr(b.teks(judulKunci))}));
                upsert(c, table, key, id, kolom(b));
            },
            judulKunci};
}

// The accepted values of Jenis Transaksi, spelled as they are written to the table.
const QStringList kJenisTransaksi{QStringLiteral("Barang"), QStringLiteral("Jasa")};

void tulisBarang(const TBarisImpor &b, TArConnection *c, TCari &cari)
{
    // The item entry's checks first, in the sheet's terms: what the entry's
    // fields and choices would not take is refused before the server sees it.
    const QString tabel = QStringLiteral("barang");
    // Each text cell is checked against the length of the column it fills before anything is
    // written.
    const QString kode = b.teks(QStringLiteral("Kode Barang"), tabel, QStringLiteral("kode"), c);
    TBarangRecord barang;
    barang.kode = kode;
    barang.barcode = b.teks(QStringLiteral("Barcode"), tabel, QStringLiteral("Barcode"), c);
    barang.nama = b.teks(QStringLiteral("Nama Barang"), tabel, QStringLiteral("nama"), c);
    barang.memo = b.teks(QStringLiteral("Memo"), tabel, QStringLiteral("memo"), c);
    barang.grup = b.pilihan(QStringLiteral("Jenis Transaksi"), kJenisTransaksi);
    // Unit and category must be filled and must be found: with kosongNull false, an empty cell or
    // an unknown code refuses the row.
    barang.idsatuan = cari.kunci(TSqlText("SELECT idsatuan FROM `satuan` WHERE `kode`=%1"), QStringLiteral("Kode Satuan"),
                                 b.teks(QStringLiteral("Kode Satuan")), false);
    barang.idkategori = cari.kunci(TSqlText("SELECT idkategori FROM `kategori` WHERE `KodeKategori`=%1"),
                                   QStringLiteral("Kode Kategori"), b.teks(QStringLiteral("Kode Kategori")), false);
    const TSqlText idsatuan = SqlValue(barang.idsatuan);
    // Building this list reads and checks every remaining cell, so a bad number, flag, type or
    // brand throws before the existence query below.
    const TKolomNilai kolom = {
        {"`kode`", SqlStr(kode)},
        {"`Barcode`", SqlStr(barang.barcode)},
        {"`nama`", SqlStr(barang.nama)},
        {"`memo`", SqlStr(barang.memo)},
        {"`grup`", SqlStr(barang.grup)},
        {"`hargapokok`", SqlDec(b.harga(QStringLiteral("Harga Pokok"), tabel, QStringLiteral("hargapokok"), c))},
        {"`berpajak`", SqlInt(b.bendera(QStringLiteral("Berpajak")))},
        {"`multisatuan`", SqlInt(b.bendera(QStringLiteral("Multi Satuan")))},
        {"`konsinyasi`", SqlInt(b.bendera(QStringLiteral("Konsinyasi")))},
        {"`tutup`", SqlInt(b.bendera(QStringLiteral("Tutup")))},
        {"`idkategori`", SqlValue(barang.idkategori)},
        // An item may have no type or brand: an empty cell is NULL.
        {"`idtipe`", cari.id(TSqlText("SELECT idtipe FROM `tipe` WHERE `tipe`=%1"), QStringLiteral("Tipe"),
                             b.teks(QStringLiteral("Tipe")), true)},
        {"`idmerk`", cari.id(TSqlText("SELECT idmerk FROM `merk` WHERE `merk`=%1"), QStringLiteral("Merk"),
                             b.teks(QStringLiteral("Merk")), true)},
        {"`idsatuan`", idsatuan},
    };
    // Checked against barang_harga.hargajual, the column it is written to.
    const TSqlText hargajual = SqlDec(b.harga(QStringLiteral("Harga Jual"), QStringLiteral("barang_harga"),
                                              QStringLiteral("hargajual"), c));
    // Locks an existing item's row for the rest of this row's transaction.
    const QVariant ada = satuNilai(c, SqlFormat("SELECT kodebarang FROM barang WHERE kode=%1 FOR UPDATE",
                                                {SqlStr(kode)}));
    // The item entry's checks: the row is refused with the entry's message.
    barang.kodebarang = ada;
    if (const TCheckResult check = CheckImporBarang(barang, c); !check.ok())
        throw EArError(check.message);
    // A new item takes its key from KodeBarangBaru; an existing item keeps its kodebarang, so
    // upsert updates it in place.
    const QString kodebarang = ada.isNull() ? KodeBarangBaru(c) : ada.toString();
    upsert(c, TSqlText("barang"), TSqlText("kodebarang"), kodebarang, kolom);
    // Writes idharga 1 in the item's base unit; when the insert collides with an existing row,
    // that row's group, price and unit are overwritten.
    c->exec(SqlFormat("INSERT INTO `barang_harga` (`kodebarang`, `idharga`, `hargajual`, `idsatuan`) "
                      "VALUES (%1,1,%2,%3) ON DUPLICATE KEY UPDATE `idharga`=VALUES(`idharga`), "
                      "`hargajual`=VALUES(`hargajual`), `idsatuan`=VALUES(`idsatuan`)",
                      {SqlStr(kodebarang), hargajual, idsatuan}));
}

TImporBaris imporBaris(NJenisImpor jenis)
{
    // Reads a cell as an SQL string.
    auto s = [](const TBarisImpor &b, const char *judul) { return SqlStr(b.teks(QString::fromUtf8(judul))); };
    switch (jenis) {
    case jiKaryawan:
        return {QStringLiteral("Menemukan kesalahan pada data karyawan nik = "), QStringLiteral("NIK"), tulisKaryawan,
                QStringLiteral("NIK")};
    case jiPelanggan:
        return berkunci("Menemukan kesalahan pada data pelanggan noktp = ", "NoKTP", TSqlText("pelanggan"),
                        TSqlText("idpelanggan"), TSqlText("SELECT idpelanggan FROM pelanggan WHERE noktp=%1"),
                        QStringLiteral("NoKTP"), [s](const TBarisImpor &b) {
                            return TKolomNilai{
                                {"noktp", s(b, "NoKTP")},
                                {"nama", s(b, "Nama Pelanggan")},
                                {"jeniskelamin", nullAtau(b.teks(QStringLiteral("Jenis Kelamin")))},
                                {"alamat", s(b, "Alamat")},
                                {"telp", s(b, "Telp")},
                                {"pekerjaan", s(b, "Pekerjaan")},
                                {"maxpiutang", SqlDec(b.angka(QStringLiteral("Max Piutang")))},
                                {"member", SqlInt(b.bulat(QStringLiteral("Member")))},
                                {"diskon_persen", SqlDec(b.angka(QStringLiteral("Diskon(%)")))},
                            };
                        });
    case jiSuplier:
        return berkunci("Menemukan kesalahan pada data suplier = ", "nama", TSqlText("supplier"),
                        TSqlText("idsupplier"), TSqlText("SELECT idsupplier FROM supplier WHERE nama=%1"),
                        QStringLiteral("nama"), [s](const TBarisImpor &b) {
                            return TKolomNilai{
                                {"nama", s(b, "nama")},
                                {"alamat", s(b, "alamat")},
                                {"penanggungjawab", s(b, "penanggungjawab")},
                                {"hppenanggungjawab", s(b, "hppenanggungjawab")},
                                {"telp", s(b, "telp")},
                                {"fax", s(b, "fax")},
                                {"maxhutang", SqlDec(b.angka(QStringLiteral("maxhutang")))},
                            };
                        });
    case jiKategori:
        // Rows are matched on Kode Kategori, but the error message quotes the Kategori cell.
        return berkunci("Menemukan kesalahan pada data kategori = ", "Kategori", TSqlText("kategori"),
                        TSqlText("idkategori"), TSqlText("SELECT idkategori FROM kategori WHERE KodeKategori=%1"),
                        QStringLiteral("Kode Kategori"), [s](const TBarisImpor &b) {
                            return TKolomNilai{{"KodeKategori", s(b, "Kode Kategori")},
                                               {"kategori", s(b, "Kategori")},
                                               {"tipe", SqlStr(b.pilihan(QStringLiteral("Jenis Transaksi"),
                                                                         kJenisTransaksi))}};
                        });
    case jiSatuan:
        return berkunci("Menemukan kesalahan pada data satuan = ", "Satuan", TSqlText("satuan"),
                        TSqlText("idsatuan"), TSqlText("SELECT idsatuan FROM satuan WHERE kode=%1"),
                        QStringLiteral("Kode"), [s](const TBarisImpor &b) {
                            return TKolomNilai{{"kode", s(b, "Kode")}, {"satuan", s(b, "Satuan")}};
                        });
    case jiMerk:
        return berkunci("Menemukan kesalahan pada data merk = ", "Merk", TSqlText("merk"), TSqlText("idmerk"),
                        TSqlText("SELECT idmerk FROM merk WHERE merk=%1"), QStringLiteral("Merk"),
                        [s](const TBarisImpor &b) { return TKolomNilai{{"merk", s(b, "Merk")}}; });
    case jiTipe:
        return berkunci("Menemukan kesalahan pada data tipe = ", "Tipe", TSqlText("tipe"), TSqlText("idtipe"),
                        TSqlText("SELECT idtipe FROM tipe WHERE tipe=%1"), QStringLiteral("Tipe"),
                        [s](const TBarisImpor &b) { return TKolomNilai{{"tipe", s(b, "Tipe")}}; });
    case jiBarang:
        return {QStringLiteral("Menemukan kesalahan pada data barang = "), QStringLiteral("Nama Barang"), tulisBarang,
                QStringLiteral("Kode Barang")};
    case jiStokAwal:
        // Initial stock has no row writer: it falls through to the throw below, so ImporMaster
        // refuses this kind before checking the sheet.
        break;
    }
    throw EArError(QStringLiteral("Import stok awal tidak ditulis baris per baris."));
}

// A refusal of the server in the program's words, naming the column.
QString teksDatabase(const EDatabaseError &e)
{
    // Takes the column name from either a quoted 'col' or a `db`.`table`.`col` form; e.g. "... for
    // column 'nama' at row 1" gives nama. Without a match the name is empty.
    static const QRegularExpression kolom(QStringLiteral("column (?:`[^`]*`\\.`[^`]*`\\.)?[`']([^`']+)[`']"));
    const QString nama = kolom.match(e.message()).captured(1);
    const QString kode = QStringLiteral(" (kode %1)").arg(e.code());
    // Listed codes get a message of their own, and any other code shows the server's text; the
    // code is appended in every case, e.g. " (kode 1048)".
    switch (e.code()) {
    case 1406:
        return QStringLiteral("Isian %1 terlalu panjang untuk disimpan.").arg(nama) + kode;
    case 1264:
    case 1265:
    case 1292:
    case 1366:
        return QStringLiteral("Isian %1 tidak dapat disimpan: nilainya tidak sesuai dengan kolomnya.").arg(nama) + kode;
    case 1048:
        return QStringLiteral("Isian %1 harus diisi.").arg(nama) + kode;
    case 1062:
        return QStringLiteral("Data yang sama sudah ada (terjadi duplikasi data).") + kode;
    case 1452:
        return QStringLiteral("Data rujukan tidak ditemukan.") + kode;
    default:
        return QStringLiteral("Database menolak baris ini: ") + e.message() + kode;
    }
}

QString alasan(std::exception_ptr error, bool *putus)
{
    try {
        // Rethrows the captured exception so it can be sorted by type. putus is set only for
        // database errors and is left as it was otherwise.
        std::rethrow_exception(error);
    } catch (const EDatabaseError &e) {
        *putus = e.isLostConnection();
        // A commit lost on its way may have reached the server.
        if (e.commitUncertain())
            return QStringLiteral("Koneksi database terputus saat menyimpan; periksa apakah baris ini sudah "
                                  "tersimpan sebelum mengulang.");
        return teksDatabase(e);
    } catch (const EArError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

} // namespace

const TDefImpor &DefImpor(NJenisImpor jenis)
{
    // Built on first use; indexed by position, which buatDef keeps equal to the enum value.
    static const QList<TDefImpor> defs = buatDef();
    return defs.at(jenis);
}

void CheckSheetImpor(const TDefImpor &def, const TXlsSheet &sheet)
{
    QStringList hilang;
    // Collects every missing read heading, so that one message names them all.
    for (const TKolomImpor &k : def.kolom) {
        if (k.dibaca && sheet.column(k.judul) < 0)
            hilang.append(u'"' + k.judul + u'"');
    }
    if (!hilang.isEmpty())
        throw EArError(QStringLiteral("Kolom %1 tidak ada di baris judul sheet \"%2\".\r\n"
                                      "Gunakan judul kolom seperti pada format import (Download Format Import).")
                           .arg(hilang.join(QStringLiteral(", ")), sheet.sheetName));
    // A sheet that has headings but no data rows is refused too.
    if (sheet.rows.isEmpty())
        throw EArError(QStringLiteral("Sheet \"%1\" tidak berisi data di bawah baris judul.").arg(sheet.sheetName));
}

int ImporMaster(NJenisImpor jenis, const TXlsSheet &sheet, const TProgresImpor &progres, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    // The row writer is chosen before the sheet is checked, so an unsupported kind is refused
    // first.
    const TImporBaris impor = imporBaris(jenis);
    CheckSheetImpor(DefImpor(jenis), sheet);
    // Refused inside another transaction, because each row runs its own transaction through
    // RunTransaction.
    if (c->inTransaction())
        throw EArError(QStringLiteral("Import tidak dapat berjalan di dalam transaksi lain."));
    // One lookup cache for every row: a unit or brand looked up on one row is not queried again.
    TCari cari(c);
    int tersimpan = 0;
    for (int i = 0; i < sheet.rows.size(); ++i) {
        const TBarisImpor baris(sheet, i);
        // Each row is committed on its own: a failing row writes none of its
        // statements and the rows before it stay.
        try {
            // Rows with an empty key cell would all match one row and
            // overwrite each other.
            if (!impor.cocok.isEmpty() && baris.teks(impor.cocok).trimmed().isEmpty())
                throw EArError(QStringLiteral("Kolom \"%1\" harus diisi.").arg(impor.cocok));
            RunTransaction([&] { impor.tulis(baris, c, cari); }, c);
        } catch (...) {
            // Starts false, so errors that are not from the database report no lost connection.
            bool putus = false;
            const QString pesan = alasan(std::current_exception(), &putus);
            // Example: the third data row (i = 2) fails after two commits. The message gives its
            // number from nomor() and says 2 rows were saved, and 2 goes into the exception as
            // well.
            throw EImporBaris(impor.pesan + sheet.cell(i, sheet.column(impor.kunci)).asText()
                                  + QStringLiteral("\r\nBaris ke-%1 pada sheet \"%2\"\r\nPesan : %3\r\n"
                                                   "%4 baris sebelumnya sudah tersimpan.")
                                        .arg(baris.nomor())
                                        .arg(sheet.sheetName, pesan)
                                        .arg(tersimpan),
                              baris.nomor(), tersimpan, putus);
        }
        // Counted only after the commit returns, so progres receives 1, 2, 3… for rows that were
        // actually saved.
        ++tersimpan;
        if (progres)
            progres(tersimpan);
    }
    return tersimpan;
}

// ---- TBarisImpor ------------------------------------------------------------

const TXlsCell &TBarisImpor::sel(const QString &judul) const
{
    // Looked up by heading on every call, so the order of columns in the sheet does not matter.
    const int column = m_sheet.column(judul);
    if (column < 0)
        throw EArError(QStringLiteral("Kolom \"%1\" tidak ada di sheet.").arg(judul));
    return m_sheet.cell(m_row, column);
}

QString TBarisImpor::teks(const QString &judul) const
{
    return sel(judul).asText();
}

void TBarisImpor::tolak(const QString &judul, const QString &bukan) const
{
    // Always throws, quoting the cell as text and naming the expected kind.
    throw EArError(QStringLiteral("Kolom \"%1\" berisi \"%2\", bukan %3.").arg(judul, sel(judul).asText(), bukan));
}

TDecimal TBarisImpor::angka(const QString &judul) const
{
    const TXlsCell &c = sel(judul);
    // An empty cell reads as the default TDecimal, not as a refusal.
    if (c.isEmpty())
        return {};
    if (c.kind == TXlsCell::ckText) {
        // Typed as text: "12500", "2.5" or "2,5". "12.500" or "1,250" may
        // be thousands or a fraction, and "1.250,5" mixes both ways: such a
        // text is refused rather than read 1,000 times off.
        QString text = c.text.trimmed();
        // Matches a separator followed by exactly three digits, at the end or before a non-digit:
        // "12.500" and "1,250" match, while "2,5" and "1.2345" do not.
        static const QRegularExpression ribuan(QStringLiteral("[.,]\\d{3}(?!\\d)"));
        if ((text.contains(u'.') && text.contains(u',')) || ribuan.match(text).hasMatch())
            throw EArError(QStringLiteral("Kolom \"%1\" berisi teks \"%2\" yang tidak jelas: titik atau koma bisa "
                                          "pemisah ribuan atau desimal. Tulis angka tanpa pemisah ribuan "
                                          "(misalnya 12500 atau 2,5) atau simpan sel sebagai angka.")
                               .arg(judul, text));
        // After the check, the only separator left is a decimal one: "2,5" becomes "2.5".
        text.replace(u',', u'.');
        bool ok = false;
        const TDecimal value = TDecimal::fromString(text, &ok);
        if (!ok)
            tolak(judul, QStringLiteral("angka"));
        return value;
    }
    // Date, time and non-finite cells are refused; a number cell is parsed from its text form
    // rather than from the double.
    if (c.kind != TXlsCell::ckNumber || !std::isfinite(c.number))
        tolak(judul, QStringLiteral("angka"));
    bool ok = false;
    const TDecimal value = TDecimal::fromString(c.asText(), &ok);
    if (!ok)
        tolak(judul, QStringLiteral("angka"));
    return value;
}

TDecimal TBarisImpor::angka(const QString &judul, const QString &table, const QString &column,
                            TArConnection *c) const
{
    const TDecimal value = angka(judul);
    // CekBatasKolom returns an empty text when the value fits the column, and otherwise a message
    // naming the cell.
    const QString batas = CekBatasKolom({{QStringLiteral("Kolom \"%1\"").arg(judul), value, table, column}}, c);
    if (!batas.isEmpty())
        throw EArError(batas);
    return value;
}

qint64 TBarisImpor::bulat(const QString &judul) const
{
    const TDecimal value = angka(judul);
    // A whole value equals its zero-decimal text: 3.00 passes as 3, and 2.5 is refused.
    if (value != TDecimal::fromString(value.toString(0)))
        tolak(judul, QStringLiteral("bilangan bulat"));
    return value.toString(0).toLongLong();
}

QDate TBarisImpor::tanggal(const QString &judul) const
{
    const TXlsCell &c = sel(judul);
    switch (c.kind) {
    case TXlsCell::ckEmpty:
        return {};
    case TXlsCell::ckDate:
    case TXlsCell::ckDateTime:
        // Date cells carry ISO text; the first ten characters are the date, and any time part is
        // dropped.
        if (const QDate d = QDate::fromString(c.text.left(10), Qt::ISODate); d.isValid())
            return d;
        break;
    case TXlsCell::ckNumber:
        // A date the sheet keeps as its serial number of days.
        if (c.number >= 1 && c.number < 2958466)
            return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(c.number)));
        break;
    case TXlsCell::ckText: {
        const QString text = c.text.trimmed();
        if (text.isEmpty())
            return {};
        // Tried in order, and slashed or dashed texts are read day first: "03/04/" followed by a
        // year is day 3, month 4.
        for (const char *format : {"yyyy-MM-dd", "dd/MM/yyyy", "d/M/yyyy", "dd-MM-yyyy", "d-M-yyyy", "dd MM yyyy",
                                   "d M yyyy"}) {
            const QDate d = QDate::fromString(text, QLatin1String(format));
            if (d.isValid())
                return d;
        }
        break;
    }
    case TXlsCell::ckTime:
        break;
    }
    // Reached for any unreadable kind, time-only cells included; tolak throws, so no value is
    // returned.
    tolak(judul, QStringLiteral("tanggal"));
}

QString TBarisImpor::teks(const QString &judul, const QString &table, const QString &column, TArConnection *c) const
{
    const QString text = teks(judul);
    const TColumnLimits limits = ColumnLimits(table, column, c);
    // Counts code points, so a character outside the basic plane counts once; a limit of 0 or less
    // leaves the length unchecked.
    const qsizetype panjang = text.toUcs4().size();
    if (limits.maxChars > 0 && panjang > limits.maxChars)
        throw EArError(QStringLiteral("Kolom \"%1\" paling panjang %2 karakter; \"%3\" berisi %4 karakter.")
                           .arg(judul)
                           .arg(limits.maxChars)
                           .arg(text)
                           .arg(panjang));
    return text;
}

QString TBarisImpor::pilihan(const QString &judul, const QStringList &pilihan) const
{
    // Trimmed and compared without case, returning the list's spelling: "jasa " gives "Jasa".
    const QString text = teks(judul).trimmed();
    for (const QString &p : pilihan) {
        if (p.compare(text, Qt::CaseInsensitive) == 0)
            return p;
    }
    throw EArError(QStringLiteral("Kolom \"%1\" berisi \"%2\"; isinya harus %3.")
                       .arg(judul, text, pilihan.join(QStringLiteral(" atau "))));
}

bool TBarisImpor::bendera(const QString &judul) const
{
    // An empty cell reads as 0 and gives false; 2 or 0.5 is refused.
    const qint64 value = bulat(judul);
    if (value != 0 && value != 1)
        throw EArError(QStringLiteral("Kolom \"%1\" berisi \"%2\"; isinya harus 0 atau 1.").arg(judul, teks(judul)));
    return value == 1;
}

TDecimal TBarisImpor::harga(const QString &judul, const QString &table, const QString &column, TArConnection *c) const
{
    const TDecimal value = angka(judul, table, column, c);
    // Zero is allowed; only negative prices are refused.
    if (value < TDecimal())
        throw EArError(QStringLiteral("Kolom \"%1\" berisi %2; harga tidak boleh kurang dari 0.")
                           .arg(judul, teks(judul)));
    return value;
}

int TBarisImpor::nomor() const
{
    // The number kept for this row in the sheet's rowNumbers, used in messages instead of the
    // index among data rows.
    return m_sheet.rowNumbers.at(m_row);
}
