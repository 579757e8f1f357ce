/*
 * Builds the retail schema in a scratch database and can open a data module on it; the
 * ScratchDatabase overload forwards to the QSqlDatabase one.
 */
#include "RetailSchema.h"

#include "ArDB.h"
#include "DatabaseScripts.h"
#include "ScratchConnection.h"
#include "ScratchDatabase.h"

#include <QSqlQuery>

QString BuildRetailSchema(const ScratchDatabase &scratch)
{
    return BuildRetailSchema(scratch.db());
}

QString BuildRetailSchema(const QSqlDatabase &db)
{
    try {
        RunSqlScript(db, CreateDatabaseScript());
    } catch (const ESqlScriptError &e) {
        // Only a failing creation-script statement is reported, as "line N: message".
        return QStringLiteral("line %1: %2").arg(e.statement().line).arg(e.message());
    }
    QSqlQuery q(db);
    for (const TUpgradeStep &step : UpgradeSteps()) {
        for (const TSqlStatement &statement : step.statements())
            q.exec(statement.sql);
    }
    return {};
}

QString OpenRetailDatabase(const ScratchDatabase &scratch, std::unique_ptr<TArDB> &dataModule)
{
    const QString built = BuildRetailSchema(scratch);
    if (!built.isEmpty())
        return built;
    if (!dataModule)
        dataModule = std::make_unique<TArDB>();
    return ConnectToScratch(scratch);
}
