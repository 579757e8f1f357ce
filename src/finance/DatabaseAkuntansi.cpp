/*
 * Runs the accounting SQL scripts from the program's resources on a database, with the sample
 * chart of accounts only when asked.
 */
#include "DatabaseAkuntansi.h"

#include "ArErrors.h"
#include "SqlScript.h"

#include <QFile>

namespace {

QString skrip(const QString &name)
{
    QFile f(QStringLiteral(":/sql/akuntansi/") + name);
    // A missing script throws with its name before any SQL runs.
    if (!f.open(QIODevice::ReadOnly))
        throw EArError(QStringLiteral("Skrip database akuntansi tidak ditemukan: ") + name);
    return QString::fromUtf8(f.readAll());
}

} // namespace

void BuatDatabaseAkuntansi(const QSqlDatabase &db, bool contoh)
{
    // Registers the compiled resources so that the :/sql/akuntansi/ paths can be opened.
    Q_INIT_RESOURCE(kalvonte_finance_scripts);
    RunSqlScript(db, skrip(QStringLiteral("Akuntansi.sql")));
    if (contoh)
        RunSqlScript(db, skrip(QStringLiteral("AkuntansiContoh.sql")));
}
