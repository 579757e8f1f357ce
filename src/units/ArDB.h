#pragma once

#include "ArSqlText.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

class QTimer;
class TArConnection;
class TArDataset;
class TArStoredProc;

// Field-type codes of TArDB::GetValue.
enum NGetValueType {
    gvRaw = 0,          // any code not listed: the value as read
    gvString = 1,
    gvSmallInt = 2,
    gvInteger = 3,
    gvWord = 4,
    gvBoolean = 5,
    gvFloat = 6,
    gvCurrency = 7,
    gvDecimal = 8,      // as read: a DECIMAL column comes as its exact text
    gvDate = 9,
    gvTime = 10,
    gvDateTime = 11,
    gvLargeInt = 25,
};

// The data module: the retail connection FDBCon and the accounting
// connection FAkCon, shared datasets, the server clock and the connection
// settings in setting.ini. One instance, ArDB, made by the program body.
class TArDB : public QObject
{
    Q_OBJECT

public:
    explicit TArDB(QObject *parent = nullptr);
    ~TArDB() override;

    TArConnection *const FDBCon;   // retail database
    TArConnection *const FAkCon;   // accounting database
    TArDataset *const FQuery;      // shared editable query on FDBCon
    TArStoredProc *const FProc;    // shared stored-procedure call on FDBCon

    // The server's clock: the time last read from the server plus the time
    // elapsed since on a monotonic timer. Read again after every connect of
    // FDBCon and every ten minutes.
    QDateTime ServerTime() const;
    void SetServerTime(const QDateTime &time);
    bool Connected() const;

    // The folder of setting.ini: the executable's folder unless changed.
    QString SettingsFolder() const { return m_settingsFolder; }
    void SetSettingsFolder(const QString &folder) { m_settingsFolder = folder; }
    QString SettingsFile() const;

    // Reads server, username, password, databasename and port of a section
    // into the connection (the bundled server's port when missing). True when a database
    // name is then set; false without the file.
    bool LoadConnection(const QString &section, TArConnection *connection = nullptr);
    // Writes them, the password bit-inverted; an empty file name means
    // setting.ini. Throws EArError when the file cannot be written.
    void SaveConnection(const QString &fileName, const QString &section, TArConnection *connection = nullptr);

    // Throw EDatabaseError when the connection fails.
    bool Connect(TArConnection *connection = nullptr);
    bool ConnectTo(const QString &host, int port, const QString &user, const QString &password,
                   const QString &database, TArConnection *connection = nullptr);

    // The first row of a query converted by the code (NGetValueType): one
    // column gives its value, several a QVariantList. No row gives the
    // code's default: "" (1), 0 (integers, floats), false (5), a null date or
    // time (9-11), a null variant (others); so does a NULL column.
    // Throws EDatabaseError. Without a connection the value is left alone.
    void GetValue(const QString &sql, int fieldType, QVariant &value, TArConnection *connection = nullptr);
    QVariant GetValue(const QString &sql, int fieldType, TArConnection *connection = nullptr);
    QVariant GetValue(const TSqlText &sql, int fieldType, TArConnection *connection = nullptr)
    {
        return GetValue(sql.text(), fieldType, connection);
    }

    // Reads the server's current time into ServerTime and returns it.
    QDateTime GetServerTime(TArConnection *connection = nullptr);

    // Backup and restore through the server's tools (ArBackup.h).
    bool BackupDatabase(const QString &target, const QString &server, bool pack, int port, const QString &database,
                        const QString &password, const QString &user);
    bool RestoreDatabase(const QString &file, const QString &server, int port, const QString &database,
                         const QString &password, const QString &user,
                         const std::function<void(const QString &staging)> &prepare = {});

private:
    void resyncClock();

    QString m_settingsFolder;
    QDateTime m_serverBase;
    QElapsedTimer m_sinceBase;
    QTimer *m_resync;
};

extern TArDB *ArDB;

// The given connection, else the retail connection; null when neither exists.
TArConnection *ResolveConnection(TArConnection *connection);
// As ResolveConnection; throws EDatabaseError 2006 when neither exists.
TArConnection *RequireConnection(TArConnection *connection);
// The data module's retail connection.
TArConnection *RetailConnection();
