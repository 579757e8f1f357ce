/*
 * Holds the process-wide folder paths, application mode and transaction warehouse, and fills them
 * from the executable's folder or a settings file read with TArIniFile.
 */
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
    // Separators become "/" and "." or ".." parts go, so "C:\app\bin\.." ends as "C:/app/" once
    // the slash below is added.
    AppPath = QDir::cleanPath(QDir(QDir::fromNativeSeparators(appFolder)).absolutePath());
    if (!AppPath.endsWith(u'/'))
        AppPath += u'/';
    ReportPath = AppPath + QStringLiteral("report/");
    ImagesPath = AppPath + QStringLiteral("images/");
}

quint8 ReadAppMode(const QString &settingsFile)
{
    if (!QFileInfo::exists(settingsFile))
        return 0;
    const TArIniFile ini(settingsFile);
    bool ok = false;
    const int mode = ini.readString(QStringLiteral("aplikasi"), QStringLiteral("mode")).trimmed().toInt(&ok);
    // " 2 " reads 2, while "3", "-1" or "abc" all give 0.
    return ok && mode >= 0 && mode <= 2 ? quint8(mode) : 0;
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
