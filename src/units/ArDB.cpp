/*
 * Holds the application's database state. TArDB creates the retail connection FDBCon and a second
 * connection FAkCon, plus a dataset and a stored procedure bound to FDBCon. The constructor puts
 * the instance in the global ArDB, which ResolveConnection falls back to when a caller passes no
 * connection. Connection settings are read from and written to an INI file in the executable's
 * folder. A server clock is kept as a base time plus an elapsed timer, read from the server after
 * each open of FDBCon and again every ten minutes. GetValue runs a query and converts the columns
 * of its first row to a gv* type code.
 */
#include "ArDB.h"

#include "ArBackup.h"
#include "ArConnection.h"
#include "ArDBError.h"
#include "ArDataset.h"
#include "ArDecimal.h"
#include "ArField.h"
#include "ArIniFile.h"
#include "ArStoredProc.h"
#include "BundledServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

// Set by the TArDB constructor and cleared by the destructor of that same instance.
TArDB *ArDB = nullptr;

namespace {

const QString kSettingsFile = QStringLiteral("setting.ini");
const QString kServer = QStringLiteral("server");
const QString kDatabaseName = QStringLiteral("databasename");
const QString kUserName = QStringLiteral("username");
const QString kPassword = QStringLiteral("password");
const QString kPort = QStringLiteral("port");
// Ten minutes, in milliseconds.
constexpr int kResyncMs = 10 * 60 * 1000;

QVariant defaultOf(int code)
{
    // The value a NULL, or a query with no row, yields for each code; an unknown code gives an
    // invalid QVariant.
    switch (code) {
    case gvString: return QStringLiteral("");
    case gvSmallInt: case gvInteger: case gvWord: return 0;
    case gvLargeInt: return qlonglong(0);
    case gvBoolean: return false;
    case gvFloat: case gvCurrency: return 0.0;
    case gvDate: return QDate();
    case gvTime: return QTime();
    case gvDateTime: return QDateTime();
    default: return {};
    }
}

qint64 wholeNumber(const QVariant &value)
{
    switch (value.typeId()) {
    // Integer and bool values convert directly; anything else is parsed as a decimal.
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::Bool:
        return value.toLongLong();
    default:
        break;
    }
    bool ok = false;
    const TDecimal d = TDecimal::fromVariant(value, &ok);
    if (!ok)
        throw EArError(QStringLiteral("\"%1\" bukan bilangan bulat").arg(TArField::text(value)));
    // Rounds half to even: "2.5" gives 2 and "3.5" gives 4.
    return d.roundHalfEven(0).toInt64();
}

QVariant convertByCode(const QVariant &value, int code)
{
    if (value.isNull())
        return defaultOf(code);
    switch (code) {
    case gvString:
        return TArField::text(value);
    case gvSmallInt: case gvInteger: case gvWord:
        return int(wholeNumber(value));
    case gvLargeInt:
        return qlonglong(wholeNumber(value));
    case gvBoolean:
        if (value.typeId() == QMetaType::QString) {
            const QString t = value.toString().trimmed().toLower();
            bool ok = false;
            const TDecimal d = TDecimal::fromString(t, &ok);
            // A numeric string is true when not zero ("0" false, "2" true). Otherwise only true,
            // t, y and ya, in any case after lower-casing, count as true.
            return ok ? !d.isZero() : (t == u"true" || t == u"t" || t == u"y" || t == u"ya");
        }
        return value.toBool();
    case gvFloat: case gvCurrency: {
        bool ok = false;
        const double d = value.typeId() == QMetaType::QString ? value.toString().toDouble(&ok) : value.toDouble(&ok);
        // A non-numeric value fails instead of silently becoming 0.
        if (!ok)
            throw EArError(QStringLiteral("\"%1\" bukan angka").arg(TArField::text(value)));
        return d;
    }
    case gvDate:
        // Dates and times go through TArField's own conversion, so they parse the same way as
        // field values.
        return TArField(QString(), fkDate).convert(value);
    case gvTime:
        return TArField(QString(), fkTime).convert(value);
    case gvDateTime:
        return TArField(QString(), fkDateTime).convert(value);
    default:
        return value;
    }
}

} // namespace

TArConnection *ResolveConnection(TArConnection *connection)
{
    if (connection)
        return connection;
    // Falls back to FDBCon of the global instance; nullptr when no TArDB exists.
    return ArDB ? ArDB->FDBCon : nullptr;
}

TArConnection *RequireConnection(TArConnection *connection)
{
    TArConnection *c = ResolveConnection(connection);
    // With no connection at all the caller gets the same 2006 a closed connection gives.
    if (!c)
        throw EDatabaseError(2006, QStringLiteral("Tidak terhubung ke database"));
    return c;
}

TArDB::TArDB(QObject *parent)
    : QObject(parent)
    , FDBCon(new TArConnection(this))
    , FAkCon(new TArConnection(this))
    , FQuery(new TArDataset(this))
    , FProc(new TArStoredProc(this))
    , m_settingsFolder(QCoreApplication::applicationDirPath())
    , m_resync(new QTimer(this))
{
    FDBCon->setObjectName(QStringLiteral("FDBCon"));
    FDBCon->setHostName(QStringLiteral("localhost"));
    FDBCon->setPort(BundledServer::Port);
    FDBCon->setDatabaseName(BundledServer::Database);
    FDBCon->setUserName(BundledServer::User);
    FDBCon->setPassword(BundledServer::Password);
    // Each open of FDBCon reads the server clock; an exception there fails the open.
    FDBCon->setAfterConnect([this](TArConnection &connection) { GetServerTime(&connection); });

    FAkCon->setObjectName(QStringLiteral("FAkCon"));
    FAkCon->setHostName(QStringLiteral("localhost"));
    FAkCon->setPort(9350);
    FAkCon->setDatabaseName(QStringLiteral("qx_akuntansiss"));
    FAkCon->setUserName(QStringLiteral("root"));
    FAkCon->setPassword(QStringLiteral("zorpk27"));

    FQuery->setConnection(FDBCon);
    FProc->setConnection(FDBCon);

    // The local clock stands in until the first server read.
    SetServerTime(QDateTime::currentDateTime());
    m_resync->setInterval(kResyncMs);
    connect(m_resync, &QTimer::timeout, this, &TArDB::resyncClock);
    m_resync->start();

    ArDB = this;
}

TArDB::~TArDB()
{
    // Cleared only when it is this instance, so a newer instance stays registered.
    if (ArDB == this)
        ArDB = nullptr;
    FDBCon->disconnect();
}

QDateTime TArDB::ServerTime() const
{
    // The base plus the time since it was set: a server time of 10:00:00 read 90 s ago gives
    // 10:01:30.
    return m_serverBase.addMSecs(m_sinceBase.elapsed());
}

void TArDB::SetServerTime(const QDateTime &time)
{
    m_serverBase = time;
    m_sinceBase.start();
}

bool TArDB::Connected() const
{
    return FDBCon->isConnected();
}

void TArDB::resyncClock()
{
    if (!FDBCon->isConnected())
        return;
    // A failed read keeps the running clock; the lost connection shows elsewhere.
    try {
        GetServerTime(FDBCon);
    } catch (const EArError &) {
    }
}

QString TArDB::SettingsFile() const
{
    return QDir(m_settingsFolder).filePath(kSettingsFile);
}

bool TArDB::LoadConnection(const QString &section, TArConnection *connection)
{
    TArConnection *c = ResolveConnection(connection);
    if (!c)
        return false;
    // Set before the file is read, so a missing file, or a missing port key, leaves the bundled
    // server's port.
    c->setPort(BundledServer::Port);
    if (!QFileInfo::exists(SettingsFile()))
        return false;
    const TArIniFile ini(SettingsFile());
    c->setHostName(ini.readString(section, kServer));
    c->setUserName(ini.readString(section, kUserName));
    c->setPassword(ini.readString(section, kPassword, {}, TArIniFile::ivInverted));
    c->setDatabaseName(ini.readString(section, kDatabaseName));
    c->setPort(ini.readInteger(section, kPort, BundledServer::Port));
    // Succeeds only when the section names a database.
    return !c->databaseName().isEmpty();
}

void TArDB::SaveConnection(const QString &fileName, const QString &section, TArConnection *connection)
{
    TArConnection *c = ResolveConnection(connection);
    if (!c)
        return;
    // An empty fileName writes to the settings file in the executable's folder.
    TArIniFile ini(fileName.isEmpty() ? SettingsFile() : fileName);
    ini.writeString(section, kServer, c->hostName());
    ini.writeString(section, kUserName, c->userName());
    ini.writeString(section, kPassword, c->password(), TArIniFile::ivInverted);
    ini.writeString(section, kDatabaseName, c->databaseName());
    ini.writeInteger(section, kPort, c->port());
    ini.save();
}

bool TArDB::Connect(TArConnection *connection)
{
    TArConnection *c = ResolveConnection(connection);
    // False only without any connection; a failed open throws from connect().
    return c && c->connect();
}

bool TArDB::ConnectTo(const QString &host, int port, const QString &user, const QString &password,
                      const QString &database, TArConnection *connection)
{
    TArConnection *c = ResolveConnection(connection);
    if (!c)
        return false;
    c->disconnect();
    c->setHostName(host);
    c->setPort(port);
    c->setUserName(user);
    c->setPassword(password);
    c->setDatabaseName(database);
    return c->connect();
}

void TArDB::GetValue(const QString &sql, int fieldType, QVariant &value, TArConnection *connection)
{
    TArConnection *c = ResolveConnection(connection);
    if (!c)
        return;
    // Preset, so a query with no row leaves the type's default.
    value = defaultOf(fieldType);
    QSqlQuery q = c->query(sql);
    if (q.next()) {
        const QSqlRecord record = q.record();
        const int n = int(record.count());
        QVariantList values;
        // Each column is turned from its SQL form into a field value, then converted to the
        // requested code.
        for (int i = 0; i < n; ++i)
            values.append(convertByCode(TArField::fromSqlField(record.field(i)).fromSql(q.value(i)), fieldType));
        // One column yields a scalar. Several yield a QVariantList of the converted values, one
        // per column.
        if (n == 1)
            value = values.first();
        else if (n > 1)
            value = values;
    }
    // Reads past any further results and throws their errors.
    c->finish(q, sql);
}

QVariant TArDB::GetValue(const QString &sql, int fieldType, TArConnection *connection)
{
    QVariant value;
    GetValue(sql, fieldType, value, connection);
    return value;
}

QDateTime TArDB::GetServerTime(TArConnection *connection)
{
    TArConnection *c = ResolveConnection(connection);
    if (!c)
        return ServerTime();
    QVariant now;
    GetValue(QStringLiteral("select current_timestamp"), gvDateTime, now, c);
    // An invalid or NULL timestamp keeps the running clock.
    if (now.toDateTime().isValid())
        SetServerTime(now.toDateTime());
    return ServerTime();
}

bool TArDB::BackupDatabase(const QString &target, const QString &server, bool pack, int port,
                           const QString &database, const QString &password, const QString &user)
{
    ::BackupDatabase(target, server, pack, port, database, password, user);
    // Returns true whenever ::BackupDatabase returns.
    return true;
}

bool TArDB::RestoreDatabase(const QString &file, const QString &server, int port, const QString &database,
                            const QString &password, const QString &user,
                            const std::function<void(const QString &staging)> &prepare)
{
    return ::RestoreDatabase(file, server, port, database, password, user, prepare);
}

TArConnection *RetailConnection()
{
    return ArDB->FDBCon;
}
