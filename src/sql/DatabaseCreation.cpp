/*
 * Creates a new retail database by running fixed scripts in the order CreationSteps names, and
 * fills sample master data into the current database. CreateRetailDatabase runs the tables,
 * routines, dated upgrade, emptying script and administrator rights in turn. It reports each
 * step's index to progress and repeats that index after each statement. Both public functions hand
 * their work to runReported, which on any exception turns foreign-key checks back on and runs an
 * undo before rethrowing. For a creation, the undo drops the database only when it did not exist
 * before the call. Status output goes through StatusLine, so an empty status function is allowed.
 */
#include "DatabaseCreation.h"

#include "ArSqlText.h"

#include "ArFunctions.h"
#include "DefaultHakAkses.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>

namespace {

// The scripts delete and insert across tables that reference each other, so checks are off while
// they run. The closing SET only runs when every statement before it succeeded; otherwise
// runReported switches the checks back on.
QString withoutForeignKeyChecks(const QString &script)
{
    return QStringLiteral("SET FOREIGN_KEY_CHECKS=0;\n") + script + QStringLiteral("\nSET FOREIGN_KEY_CHECKS=1;");
}

bool databaseExists(const QSqlDatabase &db, const QString &name)
{
    QSqlQuery q(db);
    // The name is compared with a column value, so it goes in as a quoted literal through SqlStr,
    // not as an identifier through SqlName.
    const QString sql = ("SELECT 1 FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = " + SqlStr(name)).text();
    if (!q.exec(sql))
        throw ESqlScriptError::fromQuery(q, {sql, 0});
    return q.next();
}

QString computerName()
{
    // The environment's name wins; Qt's host name is used only when it is empty.
    const QString name = GetComputerNameEnv();
    return name.isEmpty() ? QSysInfo::machineHostName() : name;
}

// Runs work; when it throws, adds the script error's line, switches the
// foreign-key checks back on and calls undo before passing the error on.
template<typename Work, typename Undo>
void runReported(const QSqlDatabase &db, const TStatusFunc &status, Work work, Undo undo)
{
    try {
        work();
    } catch (const ESqlScriptError &e) {
        StatusLine(status, e.message());
        // The result is not checked, so a failure here cannot replace the error that is rethrown.
        QSqlQuery(db).exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));
        undo();
        throw;
    } catch (...) {
        QSqlQuery(db).exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));
        undo();
        throw;
    }
}

} // namespace

const QStringList &CreationSteps()
{
    static const QStringList steps{QStringLiteral("Membuat tabel"), QStringLiteral("Membuat prosedur"),
                                   QStringLiteral("Memperbarui struktur database"),
                                   QStringLiteral("Mengisi data awal"),
                                   QStringLiteral("Memberi hak akses Administrator")};
    return steps;
}

void CreateRetailDatabase(const QSqlDatabase &db, const QString &name, const TStatusFunc &status,
                          const TDatabaseScripts &scripts, const TProgressFunc &progress)
{
    if (name.trimmed().isEmpty())
        throw EArError(QStringLiteral("Nama Database harus diisi"));
    // The index is kept so that the closing "Database berhasil dibuat" is appended to this same
    // line.
    const int line = StatusLine(status, QStringLiteral("Mencoba membuat database..."));
    // This is read before anything runs, so undo knows whether the database is this call's to
    // drop.
    const bool existed = databaseExists(db, name);
    int step = 0;
    const auto begin = [&](int next) {
        step = next;
        if (progress)
            progress(step);
    };
    // A tick repeats the index of the step under way, so a progress window only repaints.
    const TStatementTick tick = [&] {
        if (progress)
            progress(step);
    };
    const auto work = [&] {
        begin(0);
        // The database is created and selected in the same script, so the creation script's tables
        // land in it. The USE also leaves the connection there for RunUpgrade and
        // SetDefaultHakAkses. IF NOT EXISTS lets an existing database be filled.
        RunSqlScript(db, SqlFormat("CREATE DATABASE IF NOT EXISTS %1 CHARACTER SET 'utf8mb4' "
                                   "COLLATE 'utf8mb4_general_ci'; USE %1 ;\n", {SqlName(name)}).text()
                             + scripts.createDatabase,
                     QStringLiteral(";"), tick);
        begin(1);
        RunSqlScript(db, scripts.createProcedure, QStringLiteral("$$"), tick);
        begin(2);
        // The upgrade gets no status function, so its refusals add no lines here. Only the first
        // failure is thrown, and the others are dropped.
        const TUpgradeResult upgrade = RunUpgrade(db, {}, UpgradeSteps(), tick);
        if (!upgrade.failures.isEmpty()) {
            const TUpgradeFailure &f = upgrade.failures.first();
            throw ESqlScriptError(f.message, f.errorCode, f.statement);
        }
        begin(3);
        RunSqlScript(db, withoutForeignKeyChecks(scripts.kosongkan), QStringLiteral(";"), tick);
        begin(4);
        SetDefaultHakAkses(db, 1);
        // Reporting CreationSteps().size(), which is 5, one past the last index, tells progress
        // that every step is done.
        begin(int(CreationSteps().size()));
    };
    const auto undo = [&] {
        if (existed)
            return;
        // The note appears only when the drop succeeded. A pre-existing database is never dropped,
        // even if this call filled it partly.
        if (QSqlQuery(db).exec(("DROP DATABASE IF EXISTS " + SqlName(name)).text()))
            StatusLine(status, QStringLiteral("Database yang belum selesai dibuat telah dihapus."));
    };
    // If work throws, the lines below never run, so neither the success line nor the information
    // box appears.
    runReported(db, status, work, undo);
    StatusLine(status, QStringLiteral("Database berhasil dibuat"), line);
    ShowInfo(QStringLiteral("Database berhasil dibuat.\nAgar komputer lain bisa terkoneksi dengan database ini,\n"
                            "setting Nama Server diisi dengan ")
             + computerName());
}

void FillSampleMasterData(const QSqlDatabase &db, const TStatusFunc &status, const TDatabaseScripts &scripts)
{
    int line = -1;
    const auto work = [&] {
        StatusLine(status, QStringLiteral("Mengosongkan data...."));
        RunSqlScript(db, withoutForeignKeyChecks(scripts.kosongkan));
        line = StatusLine(status, QStringLiteral("Mengisi contoh data master..."));
        RunSqlScript(db, withoutForeignKeyChecks(scripts.isiMaster));
    };
    // The undo is empty: rows already emptied or inserted stay as they are when a later statement
    // fails.
    runReported(db, status, work, [] {});
    // "Selesai" is appended to the "Mengisi contoh data master..." line.
    StatusLine(status, QStringLiteral("Selesai"), line);
    ShowInfo(QStringLiteral("Pengisian contoh data master selesai"));
}
