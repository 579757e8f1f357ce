/*
 * Upgrades an existing database by sending the statements of every step dated after applog row 1,
 * then moves that row as far as the run got, and recreates missing routines. RunUpgrade fills a
 * TUpgradeQueue in this order: applog's table when it is missing, a version row when the row has
 * no date, then the later steps' statements. It sends them one at a time under SessionSqlMode and
 * passes over the refusals isHarmless accepts. It collects the other refusals and dates the
 * version row just before the first step that failed. UpgradeDatabase adds the restore leftovers,
 * CreateMissingRoutines and the warnings.
 */
#include "DatabaseUpgrade.h"

#include "ArSqlText.h"

#include "ArBackup.h"

#include "ArFunctions.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// These two texts are written into the version row's aname and aver and into its h hash.
const QString kAppName = QStringLiteral("Vozazevovi2.6.0");
const QString kAppVersion = QStringLiteral("3.0.0");

// The mode old databases were upgraded under: no strict conversion, so that a
// column made NOT NULL over NULL rows takes its implicit default.
const QString kLaxSqlMode = QStringLiteral("NO_ENGINE_SUBSTITUTION");

// Refusals that only say the step's work is done already or cannot apply.
bool isHarmless(int code)
{
    // A failed step is queued whole again on the next run, so its statements that succeeded before
    // come back with these "exists" or "does not exist" refusals. Treating them as done lets such
    // a step pass.
    switch (code) {
    case 1050: // table exists
    case 1060: // duplicate column
    case 1061: // duplicate key name
    case 1068: // primary key exists
    case 1304: // routine exists
    case 1826: // duplicate foreign key name
    case 1054: // unknown column
    case 1072: // key column does not exist
    case 1091: // cannot drop: column or key does not exist
    case 1146: // table does not exist
    case 1305: // routine does not exist
        return true;
    default:
        return false;
    }
}

bool createsRoutine(const QString &sql)
{
    // An optional DEFINER clause is accepted, so such routines also run under the connection's own
    // mode.
    static const QRegularExpression re(
        QStringLiteral("^CREATE\\s+(DEFINER\\s*=\\s*\\S+\\s+)?(PROCEDURE|FUNCTION)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

// Inserts the version row, or sets aupdate and h of the existing one.
QString versionRowSql(const QDate &date)
{
    // An insert makes row 1. On an existing row only aupdate and h change, so aname, aver and
    // adate keep their first values. For example, date 2021-03-15 stores aupdate '2021-03-15'.
    return SqlFormat("INSERT INTO applog (aid, aname, aver, adate, aupdate, h) VALUES (1, %1, %2, NOW(), %3, "
                     "MD5(CONCAT(%1, '|', %2, '|', TIME_TO_SEC(CURTIME())))) "
                     "ON DUPLICATE KEY UPDATE aupdate = VALUES(aupdate), h = VALUES(h)",
                     {SqlStr(kAppName), SqlStr(kAppVersion), SqlStr(date.toString(Qt::ISODate))})
        .text();
}

// The CREATE TABLE of applog as the creation script has it.
QString applogTableSql()
{
    static const QRegularExpression re(QStringLiteral("^CREATE\\s+TABLE\\s+`?applog`?\\s*\\("),
                                       QRegularExpression::CaseInsensitiveOption);
    // applog is taken from the creation script, so a missing table gets the layout a new database
    // starts with. If that script has no such statement, EArError is thrown instead of
    // ESqlScriptError.
    for (const TSqlStatement &statement : SplitSqlScript(CreateDatabaseScript()))
        if (re.match(statement.sql).hasMatch())
            return statement.sql;
    throw EArError(QStringLiteral("Skrip basis data tidak memuat tabel applog"));
}

// Switches the session between the lax mode of table changes and the mode it
// came with; leaves it in the latter.
class SessionSqlMode
{
public:
    explicit SessionSqlMode(const QSqlDatabase &db)
        : m_query(db)
    {
        // m_known becomes true only when the query ran. Without a known own mode, setLax never
        // sends anything, so the session mode stays untouched.
        if (m_query.exec(QStringLiteral("SELECT @@SESSION.sql_mode")) && m_query.next())
            m_own = m_query.value(0).toString();
        m_known = m_query.isActive();
        // finish() releases the result so that the same query can send the SET statements.
        m_query.finish();
    }
    // The destructor restores the own mode even when a lost connection throws out of the loop.
    ~SessionSqlMode() { setLax(false); }
    SessionSqlMode(const SessionSqlMode &) = delete;
    SessionSqlMode &operator=(const SessionSqlMode &) = delete;

    void setLax(bool lax)
    {
        // Only changes of mode are sent, so a run of consecutive table statements costs a single
        // SET.
        if (!m_known || lax == m_lax)
            return;
        // A failed SET is not detected; m_lax follows the request either way.
        m_query.exec(("SET SESSION sql_mode = " + SqlStr(lax ? kLaxSqlMode : m_own)).text());
        m_query.finish();
        m_lax = lax;
    }

private:
    QSqlQuery m_query;
    QString m_own;
    bool m_known = false;
    bool m_lax = false;
};

} // namespace

void TUpgradeQueue::AddUpgradeSQL(const QString &sql, const QDate &step, int line)
{
    // Statements added without a step keep an invalid date, which marks them as applog work.
    m_entries.append({step, {sql, line}});
}

TUpgradeResult RunUpgrade(const QSqlDatabase &db, const TStatusFunc &status, const QList<TUpgradeStep> &steps,
                          const TStatementTick &tick)
{
    TUpgradeResult result;
    TUpgradeQueue queue;
    QSqlQuery q(db);

    if (q.exec(QStringLiteral("select aupdate, aver from applog where aid=1"))) {
        // A row whose aupdate is NULL or unreadable leaves lastUpdate invalid. The row is then set
        // to the fixed date first, and every step runs.
        if (q.next())
            result.lastUpdate = q.value(0).toDateTime();
        if (!result.lastUpdate.isValid())
            queue.AddUpgradeSQL(versionRowSql(QDate(2018, 1, 1)));
    } else if (q.lastError().nativeErrorCode().toInt() == 1146) {
        queue.AddUpgradeSQL(applogTableSql());
    }
    q.finish();

    QList<QDate> due;
    for (const TUpgradeStep &step : steps) {
        // The step date is taken at midnight. With lastUpdate 2021-03-15 00:00, the step of
        // 2021-03-15 is skipped; with lastUpdate 2021-03-14 10:00, it runs.
        if (result.lastUpdate.isValid() && QDateTime(step.date, QTime(0, 0)) <= result.lastUpdate)
            continue;
        due.append(step.date);
        for (const TSqlStatement &statement : step.statements())
            queue.AddUpgradeSQL(statement.sql, step.date, statement.line);
    }
    // The count includes the applog statements, not just the steps'.
    result.queued = int(queue.entries().size());
    // Returning here leaves the session mode and the version row untouched.
    if (due.isEmpty() && queue.entries().isEmpty())
        return result;

    QDate firstFailedStep;
    bool versionRowFailed = false;
    {
        // The block ends before the version row is written, so that write runs under the
        // connection's own mode again.
        SessionSqlMode mode(db);
        for (const TUpgradeQueue::TEntry &entry : queue.entries()) {
            // The tick comes before each statement, skipped ones included, unlike RunSqlScript,
            // which ticks after.
            if (tick)
                tick();
            // Every statement is lax except routine creation.
            mode.setLax(!createsRoutine(entry.statement.sql));
            if (q.exec(entry.statement.sql)) {
                q.finish();
                continue;
            }
            const ESqlScriptError error = ESqlScriptError::fromQuery(q, entry.statement);
            // A lost connection stops at once, before the version row moves.
            if (error.isLostConnection())
                throw error;
            // Harmless refusals are not recorded and do not hold the version row back.
            if (isHarmless(error.errorCode()))
                continue;
            const TUpgradeFailure failure{entry.step, entry.statement, error.errorCode(), error.serverMessage()};
            result.failures.append(failure);
            StatusLine(status, error.message());
            // A failed applog statement stops the version row from being written at all. Otherwise
            // the first failing step in queue order, which is the oldest because steps come oldest
            // first, is kept. Later steps still run.
            if (!entry.step.isValid())
                versionRowFailed = true;
            else if (!firstFailedStep.isValid())
                firstFailedStep = entry.step;
        }
    }

    // The version row moves to the last step before the first that failed.
    QDate version;
    // With due steps 03-01, 03-15 and 04-02: a failure in 03-15 gives 03-01, no failure gives
    // 04-02, and a failure in 03-01 leaves version invalid, so the row keeps its date.
    for (const QDate &date : std::as_const(due)) {
        if (firstFailedStep.isValid() && date >= firstFailedStep)
            break;
        version = date;
    }
    if (version.isValid() && !versionRowFailed) {
        const TSqlStatement statement{versionRowSql(version), 0};
        // This write is the only refusal RunUpgrade throws itself.
        if (!q.exec(statement.sql))
            throw ESqlScriptError::fromQuery(q, statement);
        result.version = version;
    }
    return result;
}

QStringList CreateMissingRoutines(const QSqlDatabase &db, QStringList *refused)
{
    QSqlQuery q(db);
    QStringList present;
    // Only routines of the current database are read. A refused query is thrown with its own text
    // as the statement.
    if (!q.exec(QStringLiteral("SELECT ROUTINE_NAME FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = DATABASE()")))
        throw ESqlScriptError::fromQuery(q, {q.lastQuery(), 0});
    while (q.next())
        present << q.value(0).toString();
    q.finish();
    QStringList made;
    const QMap<QString, QString> routines = ProgramRoutines();
    for (auto it = routines.cbegin(); it != routines.cend(); ++it) {
        // Names are compared case-insensitively, while ProgramRoutines' keys are not.
        if (present.contains(it.key(), Qt::CaseInsensitive))
            continue;
        // Each routine's whole text is sent as one statement, unsplit, so the semicolons of its
        // body stay inside it.
        const TSqlStatement statement{it.value(), 0};
        if (q.exec(statement.sql)) {
            made << it.key();
            continue;
        }
        const ESqlScriptError error = ESqlScriptError::fromQuery(q, statement);
        if (error.isLostConnection())
            throw error;
        // Refusals are collected only when the caller passed a list; otherwise they are dropped
        // and the loop goes on.
        if (refused)
            *refused << QStringLiteral("%1: %2").arg(it.key(), error.serverMessage());
    }
    return made;
}

TUpgradeResult UpgradeDatabase(const QSqlDatabase &db, const TStatusFunc &status)
{
    // What restores cut off left, read before anything makes routines again.
    QSqlQuery q(db);
    // An empty name is passed when the query fails or no database is selected.
    const QString database = q.exec(QStringLiteral("SELECT DATABASE()")) && q.next() ? q.value(0).toString() : QString();
    q.finish();
    const QStringList restore = RestoreLeftoverNotes(db, database);
    // Refused steps also go to status as they happen.
    const TUpgradeResult result = RunUpgrade(db, status);
    QStringList notes = restore;
    QStringList refused;
    const QStringList made = CreateMissingRoutines(db, &refused);
    if (!made.isEmpty())
        notes << QStringLiteral("Prosedur database berikut tidak ditemukan dan sudah dibuat lagi: %1.")
                     .arg(made.join(QStringLiteral(", ")));
    if (!refused.isEmpty())
        notes << QStringLiteral("Prosedur database berikut tidak ditemukan dan tidak dapat dibuat lagi:\n%1")
                     .arg(refused.join(u'\n'));
    // Restore leftovers, recreated routines and refused ones share one warning, in paragraphs.
    if (!notes.isEmpty())
        ShowWarning(notes.join(QStringLiteral("\n\n")));
    if (!result.failures.isEmpty()) {
        QString text = QStringLiteral("Pembaruan struktur database belum selesai; perintah yang gagal "
                                      "akan dicoba lagi saat program dibuka berikutnya.");
        for (const TUpgradeFailure &failure : result.failures)
            text += QStringLiteral("\n\nLangkah %1: %2")
                        .arg(failure.step.isValid() ? failure.step.toString(Qt::ISODate) : QStringLiteral("applog"),
                             failure.message);
        ShowWarning(text);
    }
    return result;
}
