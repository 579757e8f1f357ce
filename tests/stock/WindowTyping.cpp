#include "WindowTyping.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTest>

void ClickCell(QAbstractItemView *grid, int row, int column)
{
    const QModelIndex index = grid->model()->index(row, column);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

bool TypeKeys(const QString &text)
{
    for (const QChar c : text) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            return false;
        QTest::keyClick(focus, c.toLatin1());
    }
    return true;
}

bool PressEnter()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return false;
    QTest::keyClick(focus, Qt::Key_Return);
    QCoreApplication::processEvents();
    return true;
}

bool TypeCell(QAbstractItemView *grid, int row, int column, const QString &text)
{
    ClickCell(grid, row, column);
    return TypeKeys(text) && PressEnter();
}

bool SaveShot(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("KALVONTE_SHOTS");
    if (dir.isEmpty())
        return true;
    QDir().mkpath(dir);
    return widget->grab().save(QDir(dir).filePath(name));
}
