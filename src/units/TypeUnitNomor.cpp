// Document kinds and document numbering of TypeUnit.

#include "TypeUnit.h"

#include "ArSqlText.h"
#include "ArTransaction.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArErrors.h"
#include "ArFunctions.h"

#include <QDate>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

const std::array<TJenisNomor, JenisNomorCount> &jenisNomor()
{
    static const std::array<TJenisNomor, JenisNomorCount> kinds{{
        {1, QStringLiteral("Jual"), QStringLiteral("JL"), QStringLiteral("NotaPenjualan.fr3")},
        {2, QStringLiteral("Beli"), QStringLiteral("BL"), QStringLiteral("NotaPembelian.fr3")},
        {3, QStringLiteral("Penyesuaian"), QStringLiteral("ST"), QStringLiteral("NotaPenyesuaianStok.fr3")},
        {4, QStringLiteral("Mutasi"), QStringLiteral("MT"), QStringLiteral("NotaMutasiStok.fr3")},
        {5, QStringLiteral("ReturJual"), QStringLiteral("RJ"), QStringLiteral("NotaReturJual.fr3")},
        {6, QStringLiteral("ReturBeli"), QStringLiteral("RB"), QStringLiteral("NotaReturBeli.fr3")},
        {7, QStringLiteral("PenjualanPOS"), QStringLiteral("JP"), QStringLiteral("NotaPenjualanPOS.fr3")},
        {8, QStringLiteral("SuratJalan"), QStringLiteral("SJ"), QStringLiteral("SuratJalan.fr3")},
        {9, QStringLiteral("PembayaranHutang"), QStringLiteral("PH"), QStringLiteral("NotaPembayaranHutang.fr3")},
        {10, QStringLiteral("PenerimaanPiutang"), QStringLiteral("PP"), QStringLiteral("NotaPenerimaanPiutang.fr3")},
        {11, QStringLiteral("Barang"), QStringLiteral("B"), QString()},
        {12, QStringLiteral("TukarPelanggan"), QStringLiteral("PPL"), QStringLiteral("NotaPenukaranPelanggan.fr3")},
        {13, QStringLiteral("TukarSupplier"), QStringLiteral("PPS"), QStringLiteral("NotaPenukaranSupplier.fr3")},
        {14, QStringLiteral("CardMember"), QString(), QStringLiteral("CardMember.fr3")},
        {15, QStringLiteral("LapKasir"), QString(), QStringLiteral("LapKasir.fr3")},
        {16, QStringLiteral("Rating"), QString(), QStringLiteral("LapRatingBarang.fr3")},
        {17, QString(), QString(), QStringLiteral("NotaBarcode.fr3")},
        {18, QStringLiteral("Reward"), QStringLiteral("RW"), QString()},
        {19, QStringLiteral("Arus Kas"), QStringLiteral("KAS"), QString()},
        {20, QStringLiteral("Barang"), QString(), QStringLiteral("NotaLabelBarang.fr3")},
        {21, QStringLiteral("Order Supplier"), QStringLiteral("POs"), QStringLiteral("NotaOrderSupplier.fr3")},
        {22, QStringLiteral("Order Pelanggan"), QStringLiteral("POp"), QStringLiteral("NotaOrderPelanggan.fr3")},
    }};
    return kinds;
}

// Table and column names come from code; anything else is a programming error.
TSqlText identifier(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw EArError(QStringLiteral("Nama tabel atau kolom tidak valid: \"%1\"").arg(name));
    return SqlName(name);
}

struct TPeriod
{
    QDate from;        // first day of the period
    QDate to;          // first day after it
    QString datePart;
    int digits;        // of the counter
    QString name;      // "hari", "bulan", "tahun"
    QString caption;   // the period in words
};

TPeriod periodOf(const QDate &date)
{
    const QString reset = SettingPengaturan[pgResetNomor];
    if (reset == QLatin1String("hari"))
        return {date, date.addDays(1), FormatDate(QStringLiteral("yyyymmdd"), date), 4, QStringLiteral("hari"),
                QStringLiteral("tanggal ") + FormatDate(QStringLiteral("dd-mm-yyyy"), date)};
    if (reset == QLatin1String("bulan")) {
        const QDate first(date.year(), date.month(), 1);
        return {first, first.addMonths(1), FormatDate(QStringLiteral("yyyymm"), date), 6, QStringLiteral("bulan"),
                QStringLiteral("bulan ") + FormatDate(QStringLiteral("mm-yyyy"), date)};
    }
    const QDate first(date.year(), 1, 1);
    return {first, first.addYears(1), FormatDate(QStringLiteral("yyyy"), date), 8, QStringLiteral("tahun"),
            QStringLiteral("tahun ") + FormatDate(QStringLiteral("yyyy"), date)};
}

// The single value of a query; null without a row or for NULL.
QVariant scalar(TArConnection *connection, const TSqlText &statement)
{
    const QString &sql = statement.text();
    QSqlQuery q = connection->query(sql);
    QVariant value = q.next() ? q.value(0) : QVariant();
    connection->finish(q, sql);
    return value;
}

// The prefix each kind had when it was last numbered in this process (at
// first the kind's own): the number is read with it in the locking statement.
// A prefix changed since costs one more statement.
QMutex prefixesMutex;
QHash<int, QString> prefixes;

QString lastPrefix(int kind)
{
    const QMutexLocker lock(&prefixesMutex);
    const auto it = prefixes.constFind(kind);
    if (it != prefixes.cend())
        return *it;
    const QString own = JenisNomor(kind).prefix;
    return own.isEmpty() ? QString() : own;
}

void rememberPrefix(int kind, const QString &prefix)
{
    const QMutexLocker lock(&prefixesMutex);
    prefixes.insert(kind, prefix);
}

} // namespace

const TJenisNomor &JenisNomor(int kind)
{
    static const TJenisNomor none{0, QString(), QString(), QString()};
    if (kind < 1 || kind > JenisNomorCount)
        return none;
    return jenisNomor()[std::size_t(kind - 1)];
}

void InitTempNomor(TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    QList<TSqlText> rows;
    for (const TJenisNomor &kind : jenisNomor()) {
        if (!kind.prefix.isEmpty())
            rows.append(SqlFormat("(%1,0,%2,%3)", {SqlInt(kind.kind), SqlStr(kind.prefix), SqlStr(kind.tabel)}));
    }
    // A clash on the unique prefix (another kind was given this prefix)
    // changes neither row: the label is rewritten only on the kind's own row.
    c->exec("INSERT INTO tempnomor (idnomor, noakhir, prefix, tabel) VALUES " + SqlJoin(rows, ",")
            + " ON DUPLICATE KEY UPDATE tabel = IF(idnomor = VALUES(idnomor), VALUES(tabel), tabel)");
}

void GetNomorTransaksi(int kind, const QString &table, const QString &numberColumn, QString &number,
                       const QDate &date, const QString &dateColumn, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    const TSqlText tableName = identifier(table);
    const TSqlText column = identifier(numberColumn);
    const TSqlText dateField = identifier(dateColumn);
    if (!date.isValid())
        throw EArError(QStringLiteral("Tanggal transaksi tidak valid"));

    const QString branch = SettingCompany[cpKodeCabang].trimmed().isEmpty()
                               ? QStringLiteral("PST") : SettingCompany[cpKodeCabang].trimmed();
    const TPeriod period = periodOf(date);
    // The last number with a beginning, plus one. The greatest is the last of
    // the key's range, read alone: MAX over a LIKE range would read every
    // number of the period while the kind's row is locked.
    const auto nextAfterLast = [&](const QString &prefix) {
        return SqlFormat("SELECT CAST(RIGHT(n.%1, %2) AS UNSIGNED) + 1 FROM %3 n "
                         "WHERE n.%1 LIKE %4 ORDER BY n.%1 DESC LIMIT 1",
                         {column, SqlInt(period.digits), tableName,
                          SqlLikePrefix(branch + u'.' + prefix + period.datePart)});
    };

    // The kind's row stays locked until the saving transaction ends: a second
    // workstation numbering this kind waits here and then sees our document.
    // The same statement reads the last number under the prefix the kind had
    // when it was last numbered here. The kind's row, read by its key, is
    // locked before the subquery runs, and the subquery reads locking, so
    // that it sees the newest committed number whatever the snapshot.
    const QString guess = lastPrefix(kind);
    const TSqlText sql = "SELECT prefix, "
                         + (guess.isNull() ? TSqlText("NULL") : "(" + nextAfterLast(guess) + " FOR UPDATE)")
                         + " FROM tempnomor WHERE idnomor=" + SqlInt(kind) + " FOR UPDATE";
    // A save's held writes go with it: they were to be sent before it anyway.
    QSqlQuery q = c->queryAfterHeld(sql.text());
    const bool found = q.next();
    const QVariant prefixValue = found ? q.value(0) : QVariant();
    QVariant next = found ? q.value(1) : QVariant();
    c->finish(q, sql.text());
    if (prefixValue.isNull()) {
        const QString label = JenisNomor(kind).tabel.isEmpty() ? QString::number(kind) : JenisNomor(kind).tabel;
        throw EArError(QStringLiteral("Prefix nomor transaksi %1 belum diatur.\r\n"
                                      "Isi prefix nomor di Pengaturan Program.").arg(label));
    }
    const QString prefix = prefixValue.toString();
    const QString beginning = branch + u'.' + prefix + period.datePart;
    qint64 span = 1;   // counters run from 0 to span - 1
    for (int i = 0; i < period.digits; ++i)
        span *= 10;

    // Another prefix than the one read with the lock: its last number, read
    // after the lock.
    if (guess.isNull() || prefix != guess) {
        next = scalar(c, nextAfterLast(prefix) + " FOR UPDATE");
        rememberPrefix(kind, prefix);
    }
    // One above the greatest number of the period among all prefixes and
    // branches, unless numbers with this beginning exist: then one above the
    // greatest of those.
    qint64 counter = 0;
    if (!next.isNull()) {
        counter = next.toLongLong();
    } else {
        const QVariant first = scalar(
            c, SqlFormat("SELECT CAST(RIGHT(IFNULL(MAX(j.%1), 0), %2) AS UNSIGNED) + 1 FROM %3 j "
                         "WHERE j.%4 >= %5 AND j.%4 < %6",
                         {column, SqlInt(period.digits), tableName, dateField, SqlDate(period.from),
                          SqlDate(period.to)}));
        // No number of this beginning exists yet, so any counter is free.
        counter = first.toLongLong() % span;
    }
    if (counter >= span) {
        QString message = QStringLiteral("Nomor transaksi %1 untuk %2 sudah habis: paling banyak %3 dokumen per %4.")
                              .arg(prefix, period.caption, QString::number(span - 1), period.name);
        if (period.name != QLatin1String("tahun"))
            message += QStringLiteral("\r\nUbah \"Reset Penomoran Tiap\" di Pengaturan Program ke periode yang lebih panjang.");
        throw EArError(message);
    }
    number = beginning + QStringLiteral("%1").arg(counter, period.digits, 10, QLatin1Char('0'));
    // The lock above holds on this node only: another node of a cluster may
    // commit the same number first. Its duplicate key runs the save again.
    NoteDrawnNumber(c, number);
}

QString GetNomorTransaksi(int kind, const QString &table, const QString &numberColumn, const QDate &date,
                          const QString &dateColumn, TArConnection *connection)
{
    QString number;
    GetNomorTransaksi(kind, table, numberColumn, number, date, dateColumn, connection);
    return number;
}
