#include "ArDBError.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArDataset.h"
#include "ArFunctions.h"

#include <QRegularExpression>
#include <QSqlError>

namespace {

const QString kLost = QStringLiteral("Database terputus, sedang mencoba koneksi ulang");
const QString kBackAgain = QStringLiteral("Koneksi sudah tersambung kembali.");
const QString kStillDown = QStringLiteral("Koneksi belum dapat tersambung kembali.");
const QString kNotSaved = QStringLiteral("Data belum tersimpan, silakan ulangi.");
const QString kMaybeSaved = QStringLiteral("Data mungkin belum tersimpan; periksa data sebelum mengulang.");
const QString kStopped = QStringLiteral("Perintah database dihentikan sebelum selesai.");
const QString kConflict = QStringLiteral("Data tidak tersimpan: data yang sama sedang disimpan dari komputer lain.\r\n"
                                         "Tidak ada yang berubah; silakan ulangi penyimpanan.");
const QString kLinesLost = QStringLiteral("Baris transaksi yang belum disimpan hilang, silakan isi ulang.");
const QString kOutOfCluster = QStringLiteral("Server database sedang tidak tergabung dengan server lain.");

// The connection's node said it left the cluster and has not answered
// since: its lost and refused connections are that node being out.
bool outOfCluster(const EDatabaseError &error)
{
    const TArConnection *c = error.connection() ? error.connection() : ResolveConnection(nullptr);
    return c && c->outOfCluster();
}

// The column a refused value names: "... for column 'x' at row 1" or
// "... for column `db`.`table`.`x` at row 1"; empty when none.
QString refusedColumn(const QString &message)
{
    static const QRegularExpression column(QStringLiteral("for column (?:`[^`]*`\\.`[^`]*`\\.)?[`']([^`']+)[`']"));
    return column.match(message).captured(1);
}

// A connection that still answers (an interrupted query) keeps its session,
// and with it the temporary tables.
bool reopen(TArConnection *connection, QStringList *lostTables)
{
    if (!connection)
        return false;
    const bool ok = connection->ping() || connection->reconnect();
    *lostTables = connection->takeLostTemporaryTables();
    return ok;
}

void handleLostConnection(QObject *sender, const EDatabaseError &error)
{
    QStringList lostTables;
    // Read before reopening: the new session's set-up answers.
    const bool out = outOfCluster(error);
    if (auto *dataset = qobject_cast<TArDataset *>(sender)) {
        bool ok = reopen(ResolveConnection(dataset->connection()), &lostTables);
        if (ok) {
            try {
                dataset->close();
                dataset->open();
            } catch (const std::exception &) {
                ok = false;
            }
        }
        if (ok && lostTables.isEmpty())
            return;
        QString text = out ? kOutOfCluster : kLost;
        if (ok)
            text += QStringLiteral("\r\n") + kBackAgain;
        if (!lostTables.isEmpty())
            text += QStringLiteral("\r\n") + kLinesLost;
        ShowWarning(text);
        return;
    }
    // Work that was under way (a save) is never taken as done.
    TArConnection *connection = error.connection() ? error.connection() : ResolveConnection(nullptr);
    const bool ok = reopen(connection, &lostTables);
    const QString outcome = error.commitUncertain() ? kMaybeSaved : kNotSaved;
    QString text = out
        ? kOutOfCluster + QStringLiteral("\r\n") + outcome
        : kLost + QStringLiteral("\r\n") + (ok ? kBackAgain : kStillDown) + QStringLiteral("\r\n") + outcome;
    if (!lostTables.isEmpty() || error.linesLost())
        text += QStringLiteral("\r\n") + kLinesLost;
    ShowWarning(text);
}

} // namespace

EDatabaseError::EDatabaseError(int code, const QString &message, const QString &sql, TArConnection *connection)
    : EArError(message)
    , m_code(code)
    , m_sql(sql)
    , m_connection(connection)
{
}

EDatabaseError EDatabaseError::fromSqlError(const QSqlError &error, const QString &sql, TArConnection *connection)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    QString message = error.databaseText();
    if (message.isEmpty())
        message = error.driverText();
    return EDatabaseError(ok ? code : 0, message, sql, connection);
}

TArConnection *EDatabaseError::connection() const
{
    return qobject_cast<TArConnection *>(m_connection.data());
}

bool EDatabaseError::IsLostConnectionCode(int code)
{
    // 1927: the server killed the connection; 2055: lost at a system call.
    return code == 1317 || code == 1927 || code == 2006 || code == 2013 || code == 2055;
}

bool EDatabaseError::IsNoServerCode(int code)
{
    // This client library reports a refused or unreachable server as 2002
    // and an unknown host as 2005, besides the classic 2003.
    return code == 2002 || code == 2003 || code == 2005;
}

bool EDatabaseError::isOutOfCluster() const
{
    return m_code == 1047 || (m_code == 1180 && message().contains(QLatin1String("Primary Component")));
}

QString LinesLostText()
{
    return kLinesLost;
}

bool Reconnect(TArConnection *connection)
{
    QStringList lostTables;
    const bool ok = reopen(connection, &lostTables);
    if (!lostTables.isEmpty())
        ShowWarning(kLost + QStringLiteral("\r\n") + (ok ? kBackAgain : kStillDown) + QStringLiteral("\r\n") + kLinesLost);
    return ok;
}

namespace {

TDuplicateCaption &duplicateCaption()
{
    static TDuplicateCaption caption;
    return caption;
}

} // namespace

void SetDuplicateCaption(TDuplicateCaption caption)
{
    duplicateCaption() = std::move(caption);
}

bool HandleDBError(QObject *sender, const std::exception &error)
{
    const auto *db = dynamic_cast<const EDatabaseError *>(&error);
    if (!db)
        return false;
    const int code = db->code();
    QString text;
    if (db->runAgain() && !db->isLostConnection()) {
        // The runner gave up: another workstation's save kept winning.
        ShowWarning(db->linesLost() ? kConflict + QStringLiteral("\r\n") + kLinesLost : kConflict);
        return true;
    }
    switch (code) {
    case 18: case 2002: case 2003: case 2005:
        text = outOfCluster(*db) ? kOutOfCluster + QStringLiteral("\r\n") + kNotSaved
                                 : QStringLiteral("Tidak dapat terkonesi dengan database");
        break;
    case 1048:
        text = QStringLiteral("Data masih kosong\r\nPesan : ") + db->message();
        break;
    case 1062:
        text = QStringLiteral("Terjadi duplikasi data\r\nPesan : ") + db->message();
        if (duplicateCaption()) {
            if (const QString caption = duplicateCaption()(sender, *db); !caption.isEmpty())
                text += QStringLiteral("\r\nKolom : ") + caption;
        }
        break;
    case 1451:
        text = QStringLiteral("Data tidak dapat dihapus karena sudah digunakan dalam proses");
        break;
    case 1406:
        text = QStringLiteral("Isian %1 terlalu panjang untuk disimpan; perpendek isiannya lalu simpan lagi.")
                   .arg(refusedColumn(db->message()));
        break;
    case 1366:
        text = QStringLiteral("Isian %1 berisi karakter yang tidak dapat disimpan (misalnya emoji); hapus karakter "
                              "itu lalu simpan lagi.").arg(refusedColumn(db->message()));
        break;
    case 1317:
        // KILL QUERY stops the statement only: the session and its temporary
        // tables stay. A connection that no longer answers is a lost one.
        if (TArConnection *c = db->connection() ? db->connection() : ResolveConnection(nullptr); c && c->ping()) {
            text = kStopped;
            if (!qobject_cast<TArDataset *>(sender))
                text += QStringLiteral("\r\n") + kNotSaved;
            break;
        }
        handleLostConnection(sender, *db);
        return true;
    case 1047:
    case 1180:
        // A cluster node that left the others (stopped, cut off) refuses
        // every statement until it has joined them again; one that left
        // during a COMMIT did not commit. Any other failed COMMIT is told
        // by its message.
        if (db->isOutOfCluster()) {
            text = kOutOfCluster + QStringLiteral("\r\n") + kNotSaved;
            break;
        }
        [[fallthrough]];
    default:
        if (db->isLostConnection()) {
            handleLostConnection(sender, *db);
            return true;
        }
        text = QStringLiteral("Terjadi kesalahan \r\nPesan : ") + db->message() + QStringLiteral("\r\nKode : ")
            + QString::number(code);
    }
    if (db->linesLost())
        text += QStringLiteral("\r\n") + kLinesLost;
    ShowWarning(text);
    return true;
}

void ShowDBError(QObject *sender, const std::exception &error)
{
    if (dynamic_cast<const SilentAbort *>(&error))
        return;
    if (HandleDBError(sender, error))
        return;
    if (const auto *ar = dynamic_cast<const EArError *>(&error))
        ShowWarning(ar->message());
    else
        ShowWarning(QString::fromUtf8(error.what()));
}

void ShowDBError(QObject *sender, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        ShowDBError(sender, e);
    } catch (...) {
        ShowWarning(QStringLiteral("Terjadi kesalahan yang tidak dikenal"));
    }
}

EDatabaseError EDatabaseError::rowGone(const QString &sql, TArConnection *connection)
{
    return EDatabaseError(0,
                          QStringLiteral("Data yang diubah tidak ditemukan lagi di database; mungkin sudah diubah atau "
                                         "dihapus dari komputer lain. Muat ulang data lalu ulangi."),
                          sql, connection);
}
