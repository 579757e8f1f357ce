#include "TypeUnit.h"

#include "ArIniFile.h"

#include <QDir>
#include <QFileInfo>

QString AppPath;
QString ReportPath;
QString ImagesPath;
quint8 AppMode = 0;
QString IdTempatTransaksi;

void SetAppPaths(const QString &appFolder)
{
    AppPath = QDir::cleanPath(QDir(QDir::fromNativeSeparators(appFolder)).absolutePath());
    if (!AppPath.endsWith(u'/'))
        AppPath += u'/';
    ReportPath = AppPath + QStringLiteral("report/");
    ImagesPath = AppPath + QStringLiteral("images/");
}

QString ReadTempatTransaksi(const QString &settingsFile)
{
    if (!QFileInfo::exists(settingsFile))
        return {};
    const TArIniFile ini(settingsFile);
    const QString id = ini.readString(QStringLiteral("tempattransaksi"), QStringLiteral("idtoko")).trimmed();
    if (id.compare(QStringLiteral("null"), Qt::CaseInsensitive) == 0)
        return {};
    return id;
}
