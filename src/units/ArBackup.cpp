#include "ArBackup.h"
#include "ArSqlText.h"

#include "ArBackupArchive.h"
#include "ArErrors.h"
#include "ArFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

const QStringList DumpTools{QStringLiteral("mariadb-dump"), QStringLiteral("mysqldump")};
const QStringList ClientTools{QStringLiteral("mariadb"), QStringLiteral("mysql")};

[[noreturn]] void fail(const QString &message)
{
    throw EArError(message);
}

// "localhost" would mean the local socket to the client tools.
QString tcpHost(const QString &server)
{
    return server.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 ? QStringLiteral("127.0.0.1")
                                                                                 : server;
}

QString tool(const QStringList &names)
{
    const QString path = FindDatabaseTool(names);
    if (path.isEmpty())
        fail(QStringLiteral("Program %1 tidak ditemukan").arg(names.first()));
    return path;
}

QStringList connectionArguments(const QString &server, int port, const QString &user)
{
    return {QStringLiteral("--host=") + tcpHost(server), QStringLiteral("--port=") + QString::number(port),
            QStringLiteral("--user=") + user, QStringLiteral("--protocol=TCP")};
}

// Runs a tool with the password in its environment; throws with the tool's
// own error text when it fails.
void runTool(const QString &program, const QStringList &arguments, const QString &password,
             const QString &inputFile = QString())
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MYSQL_PWD"), password);
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    if (!inputFile.isEmpty())
        process.setStandardInputFile(inputFile);
    const int code = RunProcess(process, program, arguments);
    if (code != 0) {
        const QString detail = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        fail(QStringLiteral("%1 gagal (kode %2)%3").arg(QFileInfo(program).fileName()).arg(code)
                 .arg(detail.isEmpty() ? QString() : QStringLiteral(":\n") + detail));
    }
}

// Copies the script, leaving out the DEFINER clauses of routines, triggers
// and views. Data lines are copied untouched.
void copyWithoutDefiners(const QString &from, const QString &to)
{
    static const QRegularExpression definer(
        QStringLiteral(R"((/\*!50020 |/\*!50017 |/\*!50013 )?DEFINER=(`[^`]*`|'[^']*'|[^\s@]+)@(`[^`]*`|'[^']*'|[^\s*]+)( SQL SECURITY DEFINER)?\s*(\*/)?\s?)"));
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Tidak dapat membaca %1: %2").arg(from, in.errorString()));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("Tidak dapat menulis %1: %2").arg(to, out.errorString()));
    while (!in.atEnd()) {
        QByteArray line = in.readLine();
        if ((line.startsWith("/*!50003 CREATE") || line.startsWith("/*!50013 DEFINER") || line.startsWith("/*!50001 CREATE")
             || line.startsWith("CREATE DEFINER")) && line.contains("DEFINER=")) {
            line = QString::fromUtf8(line).remove(definer).toUtf8();
        }
        if (out.write(line) != line.size())
            fail(QStringLiteral("Tidak dapat menulis %1: %2").arg(to, out.errorString()));
    }
}

} // namespace

QString FindDatabaseTool(const QStringList &names)
{
    const QString here = QCoreApplication::applicationDirPath();
    for (const QString &name : names) {
        const QString path = QStandardPaths::findExecutable(name, {here});
        if (!path.isEmpty())
            return path;
    }
    for (const QString &name : names) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

QString BackupFileName(const QString &folder, const QString &server, int port, const QString &database,
                       const QDateTime &when)
{
    return QDir(folder).filePath(QStringLiteral("%1_%2_%3_%4.sql")
                                     .arg(server).arg(port).arg(database,
                                          FormatTimestamp(QStringLiteral("yyyymmdd_HHnn"), when)));
}

void BackupDatabase(const QString &target, const QString &server, bool pack, int port, const QString &database,
                    const QString &password, const QString &user)
{
    QTemporaryDir work;
    if (!work.isValid())
        fail(QStringLiteral("Folder sementara tidak dapat dibuat"));
    const QString dump = pack ? work.filePath(QStringLiteral("backupdatabase.sql")) : target + QStringLiteral(".part");
    QStringList arguments = connectionArguments(server, port, user);
    arguments << QStringLiteral("--routines") << QStringLiteral("--quick") << QStringLiteral("--single-transaction")
              << QStringLiteral("--skip-comments") << QStringLiteral("--result-file=") + dump
              // The name after "--": one that begins with a dash is no option.
              << QStringLiteral("--") << database;
    try {
        runTool(tool(DumpTools), arguments, password);
        if (pack) {
            PackFiles({dump}, target + QStringLiteral(".qxb"));
        } else {
            QFile::remove(target);
            if (!QFile::rename(dump, target))
                fail(QStringLiteral("Tidak dapat menulis %1").arg(target));
        }
    } catch (...) {
        if (!pack)
            QFile::remove(dump);
        throw;
    }
}

bool RestoreDatabase(const QString &file, const QString &server, int port, const QString &database,
                     const QString &password, const QString &user)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix != QStringLiteral("sql") && suffix != QStringLiteral("qxb"))
        return false;
    QTemporaryDir work;
    if (!work.isValid())
        fail(QStringLiteral("Folder sementara tidak dapat dibuat"));

    // Read and check the script before anything is dropped.
    QString source = file;
    if (suffix == QStringLiteral("qxb")) {
        const QStringList unpacked = UnpackFiles(file, work.path());
        source = work.filePath(QStringLiteral("backupdatabase.sql"));
        if (!unpacked.contains(source))
            fail(QStringLiteral("File backup tidak berisi backupdatabase.sql"));
    }
    const QString script = work.filePath(QStringLiteral("restore.sql"));
    copyWithoutDefiners(source, script);
    if (QFileInfo(script).size() == 0)
        fail(QStringLiteral("File backup kosong: %1").arg(file));

    const QString client = tool(ClientTools);
    const QStringList common = connectionArguments(server, port, user);
    runTool(client, common + QStringList{QStringLiteral("-e"),
                                         QStringLiteral("DROP DATABASE IF EXISTS ") + SqlName(database).text()},
            password);
    runTool(client, common + QStringList{QStringLiteral("-e"),
                                         QStringLiteral("CREATE DATABASE IF NOT EXISTS ") + SqlName(database).text()},
            password);
    runTool(client, common + QStringList{QStringLiteral("--"), database}, password, script);
    return true;
}
