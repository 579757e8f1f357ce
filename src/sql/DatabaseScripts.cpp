#include "DatabaseScripts.h"

#include <QDir>
#include <QFile>

namespace {

const QString kScripts = QStringLiteral(":/sql/");

QString readScript(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EArError(QStringLiteral("Skrip basis data tidak ditemukan: %1").arg(path));
    return QString::fromUtf8(file.readAll());
}

QList<TUpgradeStep> loadUpgradeSteps()
{
    const QDir dir(kScripts + QStringLiteral("upgrade"));
    QList<TUpgradeStep> steps;
    // yyyy-mm-dd names sort in date order.
    for (const QString &name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        const QDate date = QDate::fromString(name.chopped(4), Qt::ISODate);
        if (!date.isValid())
            throw EArError(QStringLiteral("Nama langkah upgrade tidak sah: %1").arg(name));
        steps.append({date, readScript(dir.filePath(name))});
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
    return {CreateDatabaseScript(),
            readScript(kScripts + QStringLiteral("CreateProcedure.sql")),
            readScript(kScripts + QStringLiteral("Kosongkan.sql")),
            readScript(kScripts + QStringLiteral("IsiMaster.sql")),
            readScript(kScripts + QStringLiteral("IsiProses.sql"))};
}

const QList<TUpgradeStep> &UpgradeSteps()
{
    static const QList<TUpgradeStep> steps = loadUpgradeSteps();
    return steps;
}
