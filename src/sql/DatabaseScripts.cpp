#include "DatabaseScripts.h"

#include "ArSqlText.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

namespace {

const QString kScripts = QStringLiteral(":/sql/");

QString readScript(const QString &path)
{
    // The whole file is read as UTF-8. A path that cannot be opened throws, naming the path.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EArError(QStringLiteral("Skrip basis data tidak ditemukan: %1").arg(path));
    return QString::fromUtf8(file.readAll());
}

const QString kRoutinesMarker = QStringLiteral("-- @routines");

// The name of the routine a statement creates, or the empty text.
QString createdRoutine(const QString &sql)
{
    // Only statements that begin with CREATE PROCEDURE or CREATE FUNCTION count. For example,
    // "CREATE PROCEDURE `x`(...)" gives x, while a statement with a DEFINER clause before
    // PROCEDURE gives the empty text.
    static const QRegularExpression re(QStringLiteral("^CREATE\\s+(?:PROCEDURE|FUNCTION)\\s+`?(\\w+)`?"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Every routine in its latest text, by name: the creation's, replaced by
// those of the steps in date order.
QMap<QString, QString> latestRoutineTexts(const QString &createProcedure, const QList<TUpgradeStep> &earlierSteps)
{
    // Later inserts replace earlier ones under the same key, so a routine redefined by a step
    // keeps its last text. The keys are case-sensitive and sorted by name.
    QMap<QString, QString> latest;
    const auto collect = [&latest](const QList<TSqlStatement> &statements) {
        for (const TSqlStatement &statement : statements) {
            const QString name = createdRoutine(statement.sql);
            if (!name.isEmpty())
                latest.insert(name, statement.sql);
        }
    };
    // The creation script separates its routines with "$$". The steps' statements are split at
    // ";", with their DELIMITER lines honoured.
    collect(SplitSqlScript(createProcedure, QStringLiteral("$$")));
    for (const TUpgradeStep &step : earlierSteps)
        collect(step.statements());
    return latest;
}

// The same, written as a script with "$$" between statements.
QString latestRoutines(const QString &createProcedure, const QList<TUpgradeStep> &earlierSteps)
{
    const QMap<QString, QString> latest = latestRoutineTexts(createProcedure, earlierSteps);
    // With "$$" as the delimiter, each routine body, semicolons included, splits out as one
    // statement once this text is placed in a step and split again.
    QString script = QStringLiteral("DELIMITER $$\n");
    for (auto it = latest.cbegin(); it != latest.cend(); ++it)
        script += SqlFormat("DROP PROCEDURE IF EXISTS %1$$\n%2$$\n", {SqlName(it.key()), TSqlText::Raw(it.value())}).text();
    // Switching back makes the rest of the step split at ";" again.
    return script + QStringLiteral("DELIMITER ;\n");
}

QList<TUpgradeStep> loadUpgradeSteps()
{
    const QDir dir(kScripts + QStringLiteral("upgrade"));
    QList<TUpgradeStep> steps;
    // yyyy-mm-dd names sort in date order.
    for (const QString &name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        // chopped(4) removes ".sql", so "2021-03-15.sql" gives 2021-03-15. Any other name throws
        // instead of running out of date order.
        const QDate date = QDate::fromString(name.chopped(4), Qt::ISODate);
        if (!date.isValid())
            throw EArError(QStringLiteral("Nama langkah upgrade tidak sah: %1").arg(name));
        QString script = readScript(dir.filePath(name));
        // A step may renew every routine: the marker line stands for their latest texts.
        if (script.contains(kRoutinesMarker))
            script.replace(kRoutinesMarker,
                           latestRoutines(readScript(kScripts + QStringLiteral("CreateProcedure.sql")), steps));
        steps.append({date, script});
    }
    return steps;
}

} // namespace

QString CreateDatabaseScript()
{
    return readScript(kScripts + QStringLiteral("CreateDatabase.sql"));
}

TDatabaseScripts TDatabaseScripts::BuiltIn()
{
    // The order follows the fields of TDatabaseScripts: tables, routines, emptying, master data,
    // transactions.
    return {CreateDatabaseScript(),
            readScript(kScripts + QStringLiteral("CreateProcedure.sql")),
            readScript(kScripts + QStringLiteral("Kosongkan.sql")),
            readScript(kScripts + QStringLiteral("IsiMaster.sql")),
            readScript(kScripts + QStringLiteral("IsiProses.sql"))};
}

QMap<QString, QString> ProgramRoutines()
{
    // All steps are passed, so each routine has its final text.
    return latestRoutineTexts(readScript(kScripts + QStringLiteral("CreateProcedure.sql")), UpgradeSteps());
}

const QList<TUpgradeStep> &UpgradeSteps()
{
    // The steps are loaded on the first call only. If that load throws, the static is not
    // initialised, and the next call tries again.
    static const QList<TUpgradeStep> steps = loadUpgradeSteps();
    return steps;
}
