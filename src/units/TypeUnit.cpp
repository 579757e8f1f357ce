/*
 * Holds the logged-in user and the program settings as globals and moves both between memory and
 * the database. Rights are one byte per menu entry, indexed by menu number minus one and built
 * from user_hakakses rows, with HakActions giving the right columns in order. Settings are three
 * text rows of the setting table, each made of lines of a name, a DEL character and a value, plus
 * a binary logo row. LoadSetting fills the global arrays through ParseSetting, and SaveSetting
 * writes the same arrays back.
 */
#include "TypeUnit.h"

#include "ArSqlText.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArFunctions.h"
#include "ArSQL.h"

#include <cmath>

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

// These globals are shared by the whole program. SetUser and LoadSetting fill them, and
// ClearSetting empties the settings.
TUser CurrentUser;
std::array<QString, CompanyCount> SettingCompany;
std::array<QString, PengaturanCount> SettingPengaturan;
std::array<double, NumericCount> SettingNumeric{};
QByteArray SettingLogo;

namespace {

const std::array<QString, MenuCount> &menuNames()
{
    // Menu number n names element n−1, so this order is the numbering of the menus and of the
    // rights stored per menu. The array is sized MenuCount, and fewer names would leave the last
    // entries empty.
    static const std::array<QString, MenuCount> names{
        QStringLiteral("Pengguna"),
        QStringLiteral("Level Pengguna"),
        QStringLiteral("Pengaturan Program"),
        QStringLiteral("Jabatan"),
        QStringLiteral("Karyawan"),
        QStringLiteral("Pelanggan"),
        QStringLiteral("Supplier"),
        QStringLiteral("Gudang"),
        QStringLiteral("Termin"),
        QStringLiteral("Satuan"),
        QStringLiteral("Merk"),
        QStringLiteral("Tipe"),
        QStringLiteral("Bank"),
        QStringLiteral("Kategori"),
        QStringLiteral("Barang"),
        QStringLiteral("Penyesuaian Stok"),
        QStringLiteral("Mutasi Stok"),
        QStringLiteral("Aktifitas Barang"),
        QStringLiteral("Kartu Stok"),
        QStringLiteral("Penjualan POS"),
        QStringLiteral("Kasir POS Khusus"),
        QStringLiteral("Pembelian Umum"),
        QStringLiteral("Pembelian Khusus"),
        QStringLiteral("Penjualan Barang"),
        QStringLiteral("Penjualan Khusus"),
        QStringLiteral("Retur Jual"),
        QStringLiteral("Retur Beli"),
        QStringLiteral("Penukaran Barang Pembeli"),
        QStringLiteral("Penukaran Barang Penjual"),
        QStringLiteral("Pembayaran Hutang"),
        QStringLiteral("Penerimaan Piutang"),
        QStringLiteral("Reminder"),
        QStringLiteral("Laporan Stok"),
        QStringLiteral("Laporan Transaksi"),
        QStringLiteral("Cetak Barcode"),
        QStringLiteral("Data Jurnal"),
        QStringLiteral("Jurnal Setting"),
        QStringLiteral("Laporan Forecast"),
        QStringLiteral("Reward"),
        QStringLiteral("Daftar Barang"),
        QStringLiteral("Laporan Kasir"),
        QStringLiteral("Barter"),
        QStringLiteral("Arus Kas"),
        QStringLiteral("Order Supplier"),
        QStringLiteral("Order Pelanggan"),
        QStringLiteral("(Utility) Penyesuaian Harga Pokok"),
        QStringLiteral("(Utility) Penyesuaian Stok Minus"),
        QStringLiteral("(Utility) Api Monitoring"),
    };
    return names;
}

bool validMenu(int menu)
{
    // Menus count from 1. Every lookup below subtracts one only after this check, so 0 and
    // MenuCount+1 never index the arrays.
    return menu >= 1 && menu <= MenuCount;
}

const std::array<QString, CompanyCount> &companyNames()
{
    // These names are the keys of the lines in the "company" row. SettingName indexes this array
    // by the NCompany value, so their order follows that enum.
    static const std::array<QString, CompanyCount> names{
        QStringLiteral("Nama"), QStringLiteral("Alamat"), QStringLiteral("Telp"), QStringLiteral("Fax"),
        QStringLiteral("Pimpinan"), QStringLiteral("Email"), QStringLiteral("KodeCabang"),
    };
    return names;
}

const std::array<QString, PengaturanCount> &pengaturanNames()
{
    static const std::array<QString, PengaturanCount> names{
        QStringLiteral("UkuranNota"), QStringLiteral("HPP"), QStringLiteral("Background"),
        QStringLiteral("AppAkuntansi"), QStringLiteral("ResetNomor"), QStringLiteral("NominalBatasPoin"),
        QStringLiteral("Pengali"), QStringLiteral("ImgKasir"), QStringLiteral("StokLimit"),
        QStringLiteral("JualStokNol"), QStringLiteral("JualRugi"), QStringLiteral("LewatiQty"),
    };
    return names;
}

const std::array<QString, NumericCount> &numericNames()
{
    static const std::array<QString, NumericCount> names{QStringLiteral("NoNota")};
    return names;
}

// A line's name ends at its first DEL character. Everything after that, including any later DEL,
// is the value.
constexpr QChar Separator(0x7f);
// Writing always uses CR LF. Reading accepts CR LF, LF or CR.
const QString LineEnd = QStringLiteral("\r\n");

template <std::size_t N>
int indexOf(const std::array<QString, N> &names, const QString &name)
{
    // The match ignores case and the first one wins. An unknown name gives −1, which parseLines
    // ignores.
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

template <std::size_t N>
QString rowText(const std::array<QString, N> &names, const std::array<QString, N> &values)
{
    QString text;
    // Each member gives one "name<DEL>value" line. A value that holds line breaks is written as it
    // is, and parseLines joins its lines again.
    for (std::size_t i = 0; i < N; ++i)
        text += names[i] + Separator + values[i] + LineEnd;
    return text;
}

// Reads "name<DEL>value" lines into the members they name. A line ends at
// CR LF, LF or CR. A line without the separator belongs to the value above
// it (a multi-line address), joined by the break that ended that line, so a
// value comes back exactly as it was written.
template <std::size_t N>
void parseLines(const QString &text, const std::array<QString, N> &names, std::array<QString, N> &values)
{
    // Stays −1 until a known name is seen. Lines without a separator that come before any name, or
    // after an unknown name, are dropped.
    int current = -1;
    QString previousBreak;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        QString lineBreak;
        if (end < text.size()) {
            // A CR directly followed by LF is one break of two characters. A lone CR, even at the
            // end of the text, is a break of one.
            const bool crlf = text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n';
            lineBreak = text.mid(end, crlf ? 2 : 1);
        }
        const QStringView line = QStringView(text).mid(start, end - start);
        const qsizetype separator = line.indexOf(Separator);
        if (separator >= 0) {
            current = indexOf(names, line.left(separator).toString());
            if (current >= 0)
                values[current] = line.mid(separator + 1).toString();
        } else if (current >= 0) {
            // "Alamat<DEL>line one\r\nline two\n" gives Alamat = "line one\r\nline two". The break
            // after the last line is never added.
            values[current] += previousBreak + line.toString();
        }
        previousBreak = lineBreak;
        // At the end of the text lineBreak is empty, so start reaches text.size() and the loop
        // stops.
        start = end + lineBreak.size();
    }
}

// "0,5" as "0.5": a decimal written with the workstation's comma. Grouped
// numbers ("1,250,000") are left as they are.
QString decimalWithPoint(const QString &value)
{
    // Accepts one comma followed by digits, with an optional sign and spaces. "0,5", ",5" and
    // "-1,25" match; "1,250,000" and "1.5" are returned unchanged.
    static const QRegularExpression commaDecimal(QStringLiteral(R"(^\s*[+-]?\d*,\d+\s*$)"));
    if (!commaDecimal.match(value).hasMatch())
        return value;
    QString text = value;
    text.replace(u',', u'.');
    return text;
}

// A number written with "," or "." as its separator; 0 when it is none.
double readNumber(const QString &text)
{
    bool ok = false;
    const double value = decimalWithPoint(text).trimmed().toDouble(&ok);
    // Text that does not parse, or that is not finite, reads as 0. For example, "abc" gives 0.
    return ok && std::isfinite(value) ? value : 0.0;
}

} // namespace

// ---------------------------------------------------------------------------
// User and rights

quint8 TUser::hak(int menu) const
{
    // An invalid menu gives 0, meaning no rights at all.
    return validMenu(menu) ? hakakses[std::size_t(menu - 1)] : 0;
}

QString HakActionColumn(NHakAction action)
{
    switch (action) {
    case haStatus: return QStringLiteral("status");
    case haTambah: return QStringLiteral("tambah");
    case haUbah: return QStringLiteral("ubah");
    case haHapus: return QStringLiteral("hapus");
    case haCetak: return QStringLiteral("cetak");
    }
    // Reached only for a value that is none of the five rights, which gives an empty name.
    return {};
}

QString DaftarMenu(int menu)
{
    return validMenu(menu) ? menuNames()[std::size_t(menu - 1)] : QString();
}

bool CheckHakAkses(const TUser &user, int menu, THakRights rights)
{
    if (!validMenu(menu))
        return false;
    // Any non-empty request also needs haStatus: asking for haUbah checks 4|1. A byte of 5 passes
    // and a byte of 4 fails. An empty request returns true for every valid menu.
    if (rights)
        rights |= haStatus;
    return (THakRights::fromInt(user.hak(menu)) & rights) == rights;
}

bool CheckHakAkses(int menu, THakRights rights)
{
    return CheckHakAkses(CurrentUser, menu, rights);
}

void SetUser(int iduser, int idlevel, int idkaryawan, TUser &user, const THakAkses &hakakses,
             const QString &nama, const QString &password, const QString &uname)
{
    // A user id of 0 leaves the user unchanged.
    if (iduser == 0)
        return;
    user.iduser = iduser;
    user.idlevel = idlevel;
    user.idkaryawan = idkaryawan;
    user.uname = uname;
    user.password = password;
    user.nama = nama;
    user.hakakses = hakakses;
}

void ClearHakAkses(THakAkses &hakakses)
{
    hakakses.fill(0);
}

void AddHakAkses(THakAkses &hakakses, const QVariant &idmenu, const QVariantList &rights)
{
    bool ok = false;
    const int menu = idmenu.toInt(&ok);
    // A null, non-numeric or out-of-range menu is ignored. Bits are ORed, so two rows for one menu
    // combine their rights.
    if (idmenu.isNull() || !ok || !validMenu(menu))
        return;
    quint8 &bits = hakakses[std::size_t(menu - 1)];
    for (qsizetype i = 0; i < rights.size() && i < qsizetype(HakActions.size()); ++i) {
        // Only a value of exactly 1 grants the right. Null, 0 or 2 do not.
        if (!rights[i].isNull() && rights[i].toInt() == 1)
            bits |= HakActions[std::size_t(i)];
    }
}

THakAkses LoadHakAkses(int level, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    QList<TSqlText> columns;
    // Columns follow HakActions, so result column i+1 is the i-th right that AddHakAkses expects.
    for (NHakAction action : HakActions)
        columns.append(SqlName(HakActionColumn(action)));
    const QString sql = SqlFormat("select idmenu, %1 from user_hakakses where idlevel = %2",
                                  {SqlJoin(columns, ", "), SqlInt(level)}).text();
    QSqlQuery q = c->query(sql);
    // Menus without a row stay 0.
    THakAkses hakakses{};
    while (q.next()) {
        QVariantList rights;
        for (int i = 1; i <= int(HakActions.size()); ++i)
            rights.append(q.value(i));
        AddHakAkses(hakakses, q.value(0), rights);
    }
    // An error met while stepping through the rows is checked after the loop, and the rights read
    // so far are discarded.
    if (q.lastError().isValid())
        throw EDatabaseError::fromSqlError(q.lastError(), sql, c);
    return hakakses;
}

QString DefaultHakAksesSQL(int level)
{
    QList<TSqlText> columns;
    for (NHakAction action : HakActions)
        columns.append(TSqlText::Raw(HakActionColumn(action)));

    QList<TSqlText> rows;
    if (level == 1) {
        // Level 1 gets every right. With five rights, menu 7 becomes "(1,7, 1, 1, 1, 1, 1)".
        const TSqlText all = TSqlText::Raw(QStringLiteral(", 1").repeated(int(HakActions.size())));
        for (int menu = 1; menu <= MenuCount; ++menu)
            rows.append("(1," + SqlInt(menu) + all + ")");
        QList<TSqlText> updates;
        // The piece is placed twice, giving "status=values(status)". Existing rows of level 1 are
        // overwritten, so rights that were removed come back.
        for (const TSqlText &column : columns)
            updates.append(SqlFormat("%1=values(%1)", {column}));
        return SqlFormat(" insert into user_hakakses (idlevel, idmenu, %1) values %2 on duplicate key update %3",
                         {SqlJoin(columns, ", "), SqlJoin(rows, ","), SqlJoin(updates, ",")}).text();
    }
    // Other levels get one row per menu without right columns. INSERT IGNORE leaves existing rows
    // as they are, so running it again only adds menus that have no row yet.
    for (int menu = 1; menu <= MenuCount; ++menu)
        rows.append(SqlFormat("(%1,%2)", {SqlInt(level), SqlInt(menu)}));
    return ("insert ignore into user_hakakses (idlevel, idmenu) values " + SqlJoin(rows, ",")).text();
}

void SetDefaultHakAkses(int level, TArConnection *connection)
{
    RequireConnection(connection)->exec(DefaultHakAksesSQL(level));
}

// ---------------------------------------------------------------------------
// Settings

QString SettingName(NCompany member)
{
    // The member must lie within the enum's range, because the array is indexed without a check.
    return companyNames()[std::size_t(member)];
}

QString SettingName(NPengaturan member)
{
    return pengaturanNames()[std::size_t(member)];
}

QString SettingName(NNumeric member)
{
    return numericNames()[std::size_t(member)];
}

int GetCompanyIndex(const QString &name)
{
    return indexOf(companyNames(), name);
}

int GetPengaturanIndex(const QString &name)
{
    return indexOf(pengaturanNames(), name);
}

int GetNumericIndex(const QString &name)
{
    return indexOf(numericNames(), name);
}

void ClearSetting()
{
    SettingCompany.fill(QString());
    SettingPengaturan.fill(QString());
    SettingNumeric.fill(0.0);
    SettingLogo.clear();
}

QString CompanyText()
{
    return rowText(companyNames(), SettingCompany);
}

QString PengaturanText()
{
    return rowText(pengaturanNames(), SettingPengaturan);
}

QString NumericText()
{
    std::array<QString, NumericCount> values;
    for (int i = 0; i < NumericCount; ++i)
        values[std::size_t(i)] = FloatToSQL(SettingNumeric[std::size_t(i)]);
    return rowText(numericNames(), values);
}

void ParseSetting(const QString &name, const QString &value)
{
    // Each group is replaced as a whole. A member missing from the text becomes empty or 0 instead
    // of keeping its old value, and a blank text clears the group. Unknown group names change
    // nothing.
    const bool blank = value.trimmed().isEmpty();
    if (name.compare(QStringLiteral("company"), Qt::CaseInsensitive) == 0) {
        SettingCompany.fill(QString());
        if (!blank)
            parseLines(value, companyNames(), SettingCompany);
    } else if (name.compare(QStringLiteral("numeric"), Qt::CaseInsensitive) == 0) {
        SettingNumeric.fill(0.0);
        if (!blank) {
            std::array<QString, NumericCount> texts;
            parseLines(value, numericNames(), texts);
            for (int i = 0; i < NumericCount; ++i)
                SettingNumeric[std::size_t(i)] = readNumber(texts[std::size_t(i)]);
        }
    } else if (name.compare(QStringLiteral("pengaturan"), Qt::CaseInsensitive) == 0) {
        SettingPengaturan.fill(QString());
        if (!blank)
            parseLines(value, pengaturanNames(), SettingPengaturan);
    }
}

void LoadSetting(TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    const QString sql = QStringLiteral("select nama, nilai from `setting` ");
    QSqlQuery q = c->query(sql);
    while (q.next()) {
        const QString name = q.value(0).toString();
        const QByteArray value = q.value(1).toByteArray();
        // The logo is kept as raw bytes. The other rows are decoded as UTF-8.
        if (name.compare(QStringLiteral("logo"), Qt::CaseInsensitive) == 0)
            SettingLogo = value;   // an emptied logo row means there is no logo
        else
            ParseSetting(name, QString::fromUtf8(value));
    }
    if (q.lastError().isValid())
        throw EDatabaseError::fromSqlError(q.lastError(), sql, c);
}

void SaveSetting(TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);

    // Refuse a logo the column cannot hold before anything is written.
    if (!SettingLogo.isEmpty()) {
        const QString capacitySql = QStringLiteral(
            "SELECT CHARACTER_OCTET_LENGTH FROM information_schema.COLUMNS "
            "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'setting' AND COLUMN_NAME = 'nilai'");
        QSqlQuery q = c->query(capacitySql);
        // The capacity is in bytes. No row, NULL or 0 skips the check. With a capacity of 65535, a
        // logo of 70000 bytes is refused as 69 KB over 63 KB.
        const qint64 capacity = q.next() ? q.value(0).toLongLong() : 0;
        if (capacity > 0 && SettingLogo.size() > capacity)
            throw EArError(QStringLiteral("Ukuran logo %1 KB melebihi batas %2 KB yang dapat disimpan. "
                                          "Pilih gambar logo yang lebih kecil.")
                               .arg((SettingLogo.size() + 1023) / 1024)
                               .arg(capacity / 1024));
    }

    // These three values are rewritten with a point in the global array itself, so memory matches
    // what is stored and SettingDecimal reads the same text.
    for (NPengaturan member : {pgNominalBatasPoin, pgPengali, pgStokLimit})
        SettingPengaturan[member] = decimalWithPoint(SettingPengaturan[member]);

    // The three text rows go in one statement keyed by nama. The logo follows as a bound value,
    // not as text inside the statement.
    TArSQL sql;
    sql.TableName = QStringLiteral("`setting`");
    sql.Mode = smUpsert;
    sql.Quoted = true;
    sql.SetColumns({QStringLiteral("nama"), QStringLiteral("nilai")});
    sql.SetNoUpdateColumns({QStringLiteral("nama")});
    sql.AddRow({QStringLiteral("company"), CompanyText()});
    sql.AddRow({QStringLiteral("numeric"), NumericText()});
    sql.AddRow({QStringLiteral("pengaturan"), PengaturanText()});
    c->exec(sql.GetInsertSQL());

    // A non-null empty value: "no logo" is stored as '', not NULL.
    const QByteArray logo = SettingLogo.isEmpty() ? QByteArray("") : SettingLogo;
    c->execBound(QStringLiteral("INSERT INTO `setting` (nama, nilai) VALUES ('logo', ?) "
                                "ON DUPLICATE KEY UPDATE nilai = VALUES(nilai)"),
                 {QVariant(logo)});
}

TDecimal SettingDecimal(NPengaturan member)
{
    // Tolerates a comma as the decimal separator, like readNumber, but reads through TDecimal.
    return TDecimal::fromString(decimalWithPoint(SettingPengaturan[member]));
}
