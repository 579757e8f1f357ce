#include "WindowTyping.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QTableWidget>
#include <QTest>

void TypeCell(QTableWidget *grid, int row, int column, const QString &text)
{
    grid->setCurrentCell(row, column);
    grid->item(row, column)->setText(text);
    QCoreApplication::processEvents();
}

void TypeCode(QTableWidget *grid, int row, int column, const QString &text)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    for (const QChar c : text) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : grid, c.toLatin1());
    }
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : grid, Qt::Key_Tab);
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
