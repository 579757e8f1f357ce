#include "WindowTyping.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QTableWidget>

void TypeCell(QTableWidget *grid, int row, int column, const QString &text)
{
    grid->setCurrentCell(row, column);
    grid->item(row, column)->setText(text);
    QCoreApplication::processEvents();
}

bool SaveShot(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("KALVONTE_SHOTS");
    if (dir.isEmpty())
        return true;
    QDir().mkpath(dir);
    return widget->grab().save(QDir(dir).filePath(name));
}
