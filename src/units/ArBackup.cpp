#include "ArBackup.h"
#include "ArSqlText.h"

#include "ArBackupArchive.h"
#include "ArConnection.h"
#include "ArDBError.h"
#include "ArErrors.h"
#include "ArFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

#ifdef Q_OS_LINUX
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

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

// The tool's last line of error output, cut short: a failing statement can be
// a million characters long.
QString lastErrorLine(const QByteArray &output)
{
    const QList<QByteArray> lines = output.split('\n');
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = QString::fromLocal8Bit(*it).trimmed();
        if (!line.isEmpty())
            return line.size() > 300 ? line.left(300) + QStringLiteral("...") : line;
    }
    return {};
}

// Runs a tool with the password in its environment; throws with the tool's
// last error line when it fails. Standard output goes to the end of
// `outputFile` when one is given.
void runTool(const QString &program, const QStringList &arguments, const QString &password,
             const QString &inputFile = QString(), const QString &outputFile = QString())
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MYSQL_PWD"), password);
    process.setProcessEnvironment(env);
    if (outputFile.isEmpty())
        process.setStandardOutputFile(QProcess::nullDevice());
    else
        process.setStandardOutputFile(outputFile, QIODevice::Append);
    if (!inputFile.isEmpty())
        process.setStandardInputFile(inputFile);
#ifdef Q_OS_LINUX
    // The tool dies with the program and holds none of its descriptors: an
    // orphan holding the restore's connection would keep its lock on the server.
    const pid_t parent = getpid();
    process.setChildProcessModifier([parent] {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
            rlimit limit{};
            const int last = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                                 ? int(std::min<rlim_t>(limit.rlim_cur, 1 << 20)) : 1 << 16;
            for (int fd = 3; fd < last; ++fd)
                fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    });
#endif
    const int code = RunProcess(process, program, arguments);
    if (code != 0) {
        const QString detail = lastErrorLine(process.readAllStandardError());
        fail(QStringLiteral("%1 gagal (kode %2)%3").arg(QFileInfo(program).fileName()).arg(code)
                 .arg(detail.isEmpty() ? QString() : QStringLiteral(":\n") + detail));
    }
}

QString shortMessage(const QString &text)
{
    QString out = text.trimmed();
    return out.size() > 400 ? out.left(400) + QStringLiteral("...") : out;
}

// Statements at the start of a line that would work on another database than
// the one the script is loaded into, and commands of the client itself
// (another connection or database, a shell, another file).
bool namesAnotherDatabase(const QByteArray &line)
{
    static const QRegularExpression other(
        QStringLiteral(R"(^\s*((/\*!\d*\s*)?(USE\s|CREATE\s+(DATABASE|SCHEMA)\b|DROP\s+(DATABASE|SCHEMA)\b))"
                       R"(|\\[A-Za-z.!]|(CONNECT|SYSTEM|SOURCE)\b))"),
        QRegularExpression::CaseInsensitiveOption);
    return other.match(QString::fromLatin1(line.left(64))).hasMatch();
}

// The dump switches the collation of the database it names around routines
// created under another one: the switch goes to the loading database instead.
QByteArray withoutDatabaseName(const QByteArray &line)
{
    static const QRegularExpression alter(
        QStringLiteral(R"(^(\s*(?:/\*!\d*\s*)?ALTER\s+(?:DATABASE|SCHEMA))\s+(?:`(?:[^`]|``)*`|\w+)(\s+(?:DEFAULT\s+)?(?:CHARACTER|CHARSET|COLLATE)))"),
        QRegularExpression::CaseInsensitiveOption);
    if (!line.trimmed().startsWith("ALTER") && !line.contains("ALTER DATABASE"))
        return line;
    QString text = QString::fromUtf8(line);
    text.replace(alter, QStringLiteral("\\1\\2"));
    return text.toUtf8();
}

// Copies the script, leaving out the DEFINER clauses of routines, triggers
// and views. Data lines are copied untouched. A script that works on a
// database by name is refused: it would not go into the staging copy.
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
        if (!line.startsWith("INSERT ")) {
            if (namesAnotherDatabase(line))
                fail(QStringLiteral("File backup berisi perintah untuk database tertentu (%1); file ini tidak dapat "
                                    "di-restore.").arg(QString::fromUtf8(line.left(60)).trimmed()));
            if ((line.startsWith("/*!50003 CREATE") || line.startsWith("/*!50013 DEFINER")
                 || line.startsWith("/*!50001 CREATE") || line.startsWith("CREATE DEFINER"))
                && line.contains("DEFINER=")) {
                line = QString::fromUtf8(line).remove(definer).toUtf8();
            }
            line = withoutDatabaseName(line);
        }
        if (out.write(line) != line.size())
            fail(QStringLiteral("Tidak dapat menulis %1: %2").arg(to, out.errorString()));
    }
}

// ---- the staging copy and the swap ------------------------------------------

struct TCharset
{
    QString set;
    QString collation;
    TSqlText clause() const
    {
        return set.isEmpty() ? TSqlText()
                             : SqlFormat(" CHARACTER SET %1 COLLATE %2", {SqlName(set), SqlName(collation)});
    }
};

struct TRoutine
{
    QString type;   // PROCEDURE or FUNCTION
    QString name;
    QString sqlMode;
    QString collation;
    QString databaseCollation;   // of its database when it was made: text parameters follow it
    QString create;   // without definer
};

// A connection of the restore's own, to no database.
void openAdmin(TArConnection &c, const QString &server, int port, const QString &user, const QString &password)
{
    c.setHostName(tcpHost(server));
    c.setPort(port);
    c.setUserName(user);
    c.setPassword(password);
    c.setDatabaseName(QString());
    try {
        c.connect();
        // Another workstation in a transaction must not hold the swap forever.
        c.exec(QStringLiteral("SET SESSION lock_wait_timeout = 60"));
    } catch (const EArError &e) {
        fail(QStringLiteral("Tidak dapat terkoneksi dengan server database: %1").arg(shortMessage(e.message())));
    }
}

QStringList column(TArConnection &c, const TSqlText &sql)
{
    QSqlQuery q = c.query(sql);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Empty names when the database does not exist.
TCharset charsetOf(TArConnection &c, const QString &database)
{
    QSqlQuery q = c.query(SqlFormat("SELECT DEFAULT_CHARACTER_SET_NAME, DEFAULT_COLLATION_NAME "
                                    "FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = %1",
                                    {SqlStr(database)}));
    return q.next() ? TCharset{q.value(0).toString(), q.value(1).toString()} : TCharset{};
}

QStringList tablesOf(TArConnection &c, const QString &database)
{
    return column(c, SqlFormat("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = %1 "
                               "AND TABLE_TYPE IN ('BASE TABLE', 'SYSTEM VERSIONED') ORDER BY TABLE_NAME",
                               {SqlStr(database)}));
}

QList<TRoutine> routinesOf(TArConnection &c, const QString &database)
{
    static const QRegularExpression definer(
        QStringLiteral(R"(^CREATE\s+DEFINER=(`(?:[^`]|``)*`|'[^']*'|\S+?)@(`(?:[^`]|``)*`|'[^']*'|\S+)\s+)"));
    QList<TRoutine> out;
    QSqlQuery names = c.query(SqlFormat("SELECT ROUTINE_TYPE, ROUTINE_NAME FROM information_schema.ROUTINES "
                                        "WHERE ROUTINE_SCHEMA = %1 ORDER BY ROUTINE_TYPE, ROUTINE_NAME",
                                        {SqlStr(database)}));
    QList<std::pair<QString, QString>> list;
    while (names.next())
        list.append({names.value(0).toString(), names.value(1).toString()});
    for (const auto &[type, name] : list) {
        const bool procedure = type.compare(QStringLiteral("PROCEDURE"), Qt::CaseInsensitive) == 0;
        QSqlQuery q = c.query((procedure ? TSqlText("SHOW CREATE PROCEDURE ") : TSqlText("SHOW CREATE FUNCTION "))
                              + SqlQualifiedName(database, name));
        if (!q.next() || q.value(2).isNull())
            fail(QStringLiteral("Definisi prosedur %1 tidak dapat dibaca").arg(name));
        QString create = q.value(2).toString();
        create.replace(definer, QStringLiteral("CREATE "));
        out.append({procedure ? QStringLiteral("PROCEDURE") : QStringLiteral("FUNCTION"), name,
                    q.value(1).toString(), q.value(4).toString(), q.value(5).toString(), create});
    }
    return out;
}

TSqlText routineKind(const TRoutine &r)
{
    return r.type == u"PROCEDURE" ? TSqlText("PROCEDURE") : TSqlText("FUNCTION");
}

// The database's collation is switched to a routine's own around it, as the
// dump does, so that its text parameters keep their character set.
// With replace, each routine of that name is dropped just before it is made
// again, so that at most one is ever missing.
void createRoutines(TArConnection &c, const QString &database, const QList<TRoutine> &routines,
                    const TCharset &charset, bool replace = false, const TRestoreProgress &progress = {})
{
    if (routines.isEmpty())
        return;
    c.exec(TSqlText("USE ") + SqlName(database));
    for (const TRoutine &r : routines) {
        const bool switched = !r.databaseCollation.isEmpty() && r.databaseCollation != charset.collation;
        if (switched)
            c.exec(SqlFormat("ALTER DATABASE %1 COLLATE %2", {SqlName(database), SqlName(r.databaseCollation)}));
        c.exec(SqlFormat("SET SESSION sql_mode = %1, collation_connection = %2",
                         {SqlStr(r.sqlMode), SqlStr(r.collation)}));
        if (replace)
            c.exec(SqlFormat("DROP %1 IF EXISTS %2", {routineKind(r), SqlQualifiedName(database, r.name)}));
        if (progress)
            progress(NRestoreStage::RoutineMade);
        c.exec(TSqlText::Raw(r.create));
        if (switched)
            c.exec(TSqlText("ALTER DATABASE ") + SqlName(database) + charset.clause());
    }
}

void dropRoutines(TArConnection &c, const QString &database, const QList<TRoutine> &routines)
{
    for (const TRoutine &r : routines)
        c.exec(SqlFormat("DROP %1 IF EXISTS %2", {routineKind(r), SqlQualifiedName(database, r.name)}));
}

// The routines of `routines` that `others` has no routine of the same kind and name for.
QList<TRoutine> routinesNotIn(const QList<TRoutine> &routines, const QList<TRoutine> &others)
{
    QList<TRoutine> out;
    for (const TRoutine &r : routines) {
        if (std::none_of(others.cbegin(), others.cend(), [&](const TRoutine &o) {
                return o.type == r.type && o.name.compare(r.name, Qt::CaseInsensitive) == 0;
            }))
            out << r;
    }
    return out;
}

// One RENAME TABLE statement: all or nothing.
void renameTables(TArConnection &c, const QList<std::tuple<QString, QString, QStringList>> &moves)
{
    QList<TSqlText> pairs;
    for (const auto &[from, to, tables] : moves) {
        for (const QString &table : tables)
            pairs << SqlQualifiedName(from, table) + " TO " + SqlQualifiedName(to, table);
    }
    if (!pairs.isEmpty())
        c.exec(TSqlText("RENAME TABLE ") + SqlJoin(pairs, ", "));
}

// Marks the staging database, so that only a restore's own leftover is dropped.
const QString kStagingComment = QStringLiteral("kalvonte restore staging");

// A database name of at most 64 characters: the start of `base` and the suffix.
QString derivedName(const QString &base, const QString &suffix)
{
    return base.left(64 - suffix.size()) + suffix;
}

// The start of the name the old database is kept under while the tables
// change places; a timestamp follows.
QString keptName(const QString &target)
{
    return target.left(64 - 23) + QStringLiteral("_lama_");
}

// The kept names among `names`: the prefix and a timestamp, nothing else.
QStringList keptCopies(const QStringList &names, const QString &target)
{
    const QRegularExpression kept(u'^' + QRegularExpression::escape(keptName(target)) + QStringLiteral("\\d{17}$"));
    QStringList out;
    for (const QString &name : names) {
        if (kept.match(name).hasMatch())
            out << name;
    }
    return out;
}

void refuseViewsAndTriggers(TArConnection &c, const QString &staging, const QString &target)
{
    const QString count = column(c, SqlFormat(
        "SELECT (SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA IN (%1, %2) "
        "AND TABLE_TYPE NOT IN ('BASE TABLE', 'SYSTEM VERSIONED')) + (SELECT COUNT(*) FROM "
        "information_schema.TRIGGERS WHERE TRIGGER_SCHEMA IN (%1, %2))",
        {SqlStr(staging), SqlStr(target)})).value(0);
    if (count.toInt() != 0)
        fail(QStringLiteral("Database atau file backup berisi view atau trigger; restore ini hanya memindahkan "
                            "tabel dan prosedur."));
}

// Puts the tables and routines of `staging` in place of those of `target`.
// The routines go first, each dropped and made again in turn, then the
// tables change places in one statement. A failure before the tables moved
// puts the old routines back when the server still answers; when it cannot,
// the old routines (and the old tables, if they moved) stay under the name
// the error gives.
void swapIn(TArConnection &c, const QString &staging, const QString &target, const TRestoreProgress &progress)
{
    refuseViewsAndTriggers(c, staging, target);
    const QStringList newTables = tablesOf(c, staging);
    const TCharset newCharset = charsetOf(c, staging);
    const QList<TRoutine> newRoutines = routinesOf(c, staging);
    const TCharset oldCharset = charsetOf(c, target);

    if (oldCharset.set.isEmpty()) {
        // Nothing to keep: the database is new.
        c.exec(TSqlText("CREATE DATABASE ") + SqlName(target) + newCharset.clause());
        try {
            if (progress)
                progress(NRestoreStage::Routines);
            createRoutines(c, target, newRoutines, newCharset);
            if (progress)
                progress(NRestoreStage::Swap);
            renameTables(c, {{staging, target, newTables}});
        } catch (const EArError &e) {
            try {
                c.exec(TSqlText("DROP DATABASE IF EXISTS ") + SqlName(target));
            } catch (const std::exception &) {
                fail(QStringLiteral("Restore terhenti: database baru %1 mungkin belum lengkap; ulangi restore.\n%2")
                         .arg(target, shortMessage(e.message())));
            }
            throw;
        }
        return;
    }

    const QStringList oldTables = tablesOf(c, target);
    const QList<TRoutine> oldRoutines = routinesOf(c, target);
    const QString old = keptName(target) + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
    // The old database, whole, under another name: its routines now, its
    // tables in the same statement that brings the new ones in.
    c.exec(TSqlText("CREATE DATABASE ") + SqlName(old) + oldCharset.clause());
    try {
        createRoutines(c, old, oldRoutines, oldCharset);
        if (progress)
            progress(NRestoreStage::Routines);
        c.exec(TSqlText("ALTER DATABASE ") + SqlName(target) + newCharset.clause());
        createRoutines(c, target, newRoutines, newCharset, true, progress);
        if (progress)
            progress(NRestoreStage::Swap);
        renameTables(c, {{target, old, oldTables}, {staging, target, newTables}});
    } catch (const EArError &e) {
        // A connection lost during the rename does not tell whether the
        // server did it: where the old tables are does.
        bool renamed = false;
        try {
            if (!c.ping())
                c.reconnect();
            renamed = !oldTables.isEmpty() && !tablesOf(c, old).isEmpty();
        } catch (const std::exception &) {
            fail(QStringLiteral("Restore terhenti saat database %1 ditukar. Prosedur lama, dan data lama bila "
                                "tabelnya sudah berganti, tersimpan di database %2.\n%3")
                     .arg(target, old, shortMessage(e.message())));
        }
        if (!renamed) {
            try {
                c.exec(TSqlText("ALTER DATABASE ") + SqlName(target) + oldCharset.clause());
                createRoutines(c, target, oldRoutines, oldCharset, true);
                dropRoutines(c, target, routinesNotIn(newRoutines, oldRoutines));
            } catch (const std::exception &) {
                fail(QStringLiteral("Restore terhenti: tabel database %1 tidak berubah, tetapi prosedurnya mungkin "
                                    "belum lengkap; prosedur lama tersimpan di database %2.\n%3")
                         .arg(target, old, shortMessage(e.message())));
            }
            try {
                c.exec(TSqlText("DROP DATABASE IF EXISTS ") + SqlName(old));
            } catch (const EArError &) {
            }
            throw;
        }
    }

    // Routines the copy does not have go last: until the tables moved the
    // old ones may still call them.
    try {
        dropRoutines(c, target, routinesNotIn(oldRoutines, newRoutines));
        if (progress)
            progress(NRestoreStage::DropOld);
        c.exec(TSqlText("DROP DATABASE IF EXISTS ") + SqlName(old));
    } catch (const EArError &) {
        // The restore is done; the next start names the copy of the old data.
    }
}

} // namespace

QStringList KeptRestoreCopies(const QSqlDatabase &db, const QString &database)
{
    QSqlQuery q(db);
    QStringList names;
    if (q.exec(SqlFormat("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME LIKE %1 "
                         "ORDER BY SCHEMA_NAME", {SqlLikePrefix(keptName(database))}).text())) {
        while (q.next())
            names << q.value(0).toString();
    }
    return keptCopies(names, database);
}

QStringList RestoreLeftoverNotes(const QSqlDatabase &db, const QString &database)
{
    QStringList notes;
    QSqlQuery q(db);
    const auto names = [&q](const TSqlText &sql) {
        QStringList out;
        if (q.exec(sql.text())) {
            while (q.next())
                out << q.value(0).toString();
        }
        return out;
    };
    // A routine as its text and parameters show it.
    const auto routine = [](const char *alias) {
        return SqlFormat("CONCAT_WS('|', %1.ROUTINE_DEFINITION, (SELECT GROUP_CONCAT(CONCAT_WS(' ', p.PARAMETER_MODE, "
                         "p.PARAMETER_NAME, p.DTD_IDENTIFIER, p.CHARACTER_SET_NAME) ORDER BY p.ORDINAL_POSITION) FROM "
                         "information_schema.PARAMETERS p WHERE p.SPECIFIC_SCHEMA=%1.ROUTINE_SCHEMA AND "
                         "p.SPECIFIC_NAME=%1.ROUTINE_NAME AND p.ROUTINE_TYPE=%1.ROUTINE_TYPE))",
                         {TSqlText::Raw(QLatin1String(alias))});
    };
    for (const QString &kept : KeptRestoreCopies(db, database)) {
        const bool tables = names(SqlFormat("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA=%1",
                                            {SqlStr(kept)})).value(0).toInt() > 0;
        if (tables) {
            notes << QStringLiteral("Restore database %1 pernah terhenti setelah tabelnya ditukar: restore itu sudah "
                                    "terjadi, isi database %1 dari file backup. Data lama sebelum restore itu tersimpan "
                                    "utuh di database %2. Hapus database %2 bila datanya tidak diperlukan lagi (lihat "
                                    "README).").arg(database, kept);
            continue;
        }
        // The tables never moved; the copy holds the old routines (all of
        // them once the routines of the database began to change).
        const QStringList replaced = names(SqlFormat(
            "SELECT k.ROUTINE_NAME FROM information_schema.ROUTINES k JOIN information_schema.ROUTINES t ON "
            "t.ROUTINE_SCHEMA=%2 AND t.ROUTINE_TYPE=k.ROUTINE_TYPE AND t.ROUTINE_NAME=k.ROUTINE_NAME WHERE "
            "k.ROUTINE_SCHEMA=%1 AND NOT (%3 <=> %4) ORDER BY k.ROUTINE_NAME",
            {SqlStr(kept), SqlStr(database), routine("k"), routine("t")}));
        const QStringList missing = names(SqlFormat(
            "SELECT k.ROUTINE_NAME FROM information_schema.ROUTINES k WHERE k.ROUTINE_SCHEMA=%1 AND NOT EXISTS "
            "(SELECT 1 FROM information_schema.ROUTINES t WHERE t.ROUTINE_SCHEMA=%2 AND t.ROUTINE_TYPE=k.ROUTINE_TYPE "
            "AND t.ROUTINE_NAME=k.ROUTINE_NAME) ORDER BY k.ROUTINE_NAME",
            {SqlStr(kept), SqlStr(database)}));
        QString text = QStringLiteral("Restore database %1 pernah terhenti sebelum selesai dan tidak terjadi: tabel dan "
                                      "data database %1 masih yang lama.").arg(database);
        if (replaced.isEmpty() && missing.isEmpty())
            text += QStringLiteral(" Prosedurnya juga masih yang lama.");
        if (!replaced.isEmpty())
            text += QStringLiteral(" Prosedur berikut sudah diganti dengan yang dari file backup: %1.")
                        .arg(replaced.join(QStringLiteral(", ")));
        if (!missing.isEmpty())
            text += QStringLiteral(" Prosedur berikut terhapus: %1.").arg(missing.join(QStringLiteral(", ")));
        notes << text + QStringLiteral(" Salinan prosedur lama tersimpan di database %1; hapus database %1 bila tidak "
                                       "diperlukan lagi (lihat README).").arg(kept);
    }
    const QString staging = derivedName(database, QStringLiteral("_kv_restore"));
    if (!names(SqlFormat("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME=%1 AND SCHEMA_COMMENT=%2",
                         {SqlStr(staging), SqlStr(kStagingComment)})).isEmpty())
        notes << QStringLiteral("Database %1 tersisa dari restore database %2 yang terhenti; isinya salinan file backup "
                                "yang belum dipakai. Restore berikutnya menghapusnya; boleh juga dihapus sekarang.")
                     .arg(staging, database);
    return notes;
}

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
              << QStringLiteral("--skip-comments")
              // The name after "--": one that begins with a dash is no option.
              << QStringLiteral("--") << database;
    try {
        // The script begins by giving the database it is loaded into the
        // character set of this one: routine parameters follow it.
        {
            TArConnection c;
            openAdmin(c, server, port, user, password);
            const TCharset charset = charsetOf(c, database);
            if (charset.set.isEmpty())
                fail(QStringLiteral("Database %1 tidak ditemukan").arg(database));
            QFile header(dump);
            const QByteArray line = (TSqlText("/*!40100 ALTER DATABASE") + charset.clause() + " */;\n").text().toUtf8();
            if (!header.open(QIODevice::WriteOnly | QIODevice::Truncate) || header.write(line) != line.size())
                fail(QStringLiteral("Tidak dapat menulis %1: %2").arg(dump, header.errorString()));
        }
        runTool(tool(DumpTools), arguments, password, {}, dump);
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
                     const QString &password, const QString &user, const TRestorePrepare &prepare,
                     const TRestoreProgress &progress)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix != QStringLiteral("sql") && suffix != QStringLiteral("qxb"))
        return false;
    QTemporaryDir work;
    if (!work.isValid())
        fail(QStringLiteral("Folder sementara tidak dapat dibuat"));

    // Read and check the script before the server is touched.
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

    // The script goes into a staging database beside the target; the target
    // is replaced only when all of it went through.
    TArConnection c;
    openAdmin(c, server, port, user, password);
    const QString staging = derivedName(database, QStringLiteral("_kv_restore"));
    const QString lock = QStringLiteral("kalvonte_restore:") + database.left(40);
    if (column(c, SqlFormat("SELECT GET_LOCK(%1, 0)", {SqlStr(lock)})).value(0) != u"1")
        fail(QStringLiteral("Restore database %1 sedang berjalan dari komputer lain.").arg(database));
    bool staged = false;
    try {
        // What a restore that was cut off left behind goes first; a database
        // of that name that no restore made is the shop's, and stays.
        if (staging.compare(database, Qt::CaseInsensitive) == 0)
            fail(QStringLiteral("Nama database %1 tidak dapat dipakai untuk restore.").arg(database));
        const QStringList existing = column(c, SqlFormat(
            "SELECT SCHEMA_COMMENT FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = %1", {SqlStr(staging)}));
        if (!existing.isEmpty() && existing.first() != kStagingComment)
            fail(QStringLiteral("Database %1 sudah ada dan bukan sisa restore; restore dibatalkan.").arg(staging));
        // Kept copies of the old database stay until the user drops them: the
        // start-up names them.
        c.exec(TSqlText("DROP DATABASE IF EXISTS ") + SqlName(staging));
        // The target's character set until the script's own first line says otherwise.
        c.exec(TSqlText("CREATE DATABASE ") + SqlName(staging) + charsetOf(c, database).clause() + " COMMENT "
               + SqlStr(kStagingComment));
        staged = true;
        if (progress)
            progress(NRestoreStage::LoadScript);
        // --sandbox: a client command in the file cannot reach the file system.
        runTool(client,
                connectionArguments(server, port, user)
                    + QStringList{QStringLiteral("--sandbox"), QStringLiteral("--"), staging},
                password, script);
        if (prepare) {
            if (progress)
                progress(NRestoreStage::Prepare);
            prepare(staging);
        }
        swapIn(c, staging, database, progress);
    } catch (const std::exception &e) {
        QString reason;
        if (const auto *ar = dynamic_cast<const EArError *>(&e))
            reason = ar->message();
        else
            reason = QString::fromLocal8Bit(e.what());
        try {
            if (staged)
                c.exec(TSqlText("DROP DATABASE IF EXISTS ") + SqlName(staging));
        } catch (const std::exception &) {
            // The server is gone; the next restore drops it.
        }
        if (reason.startsWith(QStringLiteral("Restore terhenti")))
            throw;
        fail(QStringLiteral("Restore gagal; database %1 tidak berubah.\n%2").arg(database, shortMessage(reason)));
    }
    try {
        c.exec(TSqlText("DROP DATABASE IF EXISTS ") + SqlName(staging));
        c.exec(SqlFormat("DO RELEASE_LOCK(%1)", {SqlStr(lock)}));
    } catch (const std::exception &) {
    }
    return true;
}
