#include "WindowTyping.h"

#include "RecordingPrompter.h"

#include <QApplication>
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

void TypeKeys(const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QCoreApplication::processEvents();
}

void PressKey(int key)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCoreApplication::processEvents();
}

void ClickCell(QAbstractItemView *view, int row, int column)
{
    const QRect cell = view->visualRect(view->model()->index(row, column));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QCoreApplication::processEvents();
}

QStringList PressEscape(RecordingPrompter &prompter, int answer)
{
    prompter.clear();
    if (answer >= 0)
        prompter.answerChoice(NChoice(answer));
    PressKey(Qt::Key_Escape);
    return prompter.texts();
}

void TypeCode(QTableWidget *grid, int row, int column, const QString &text)
{
    ClickCell(grid, row, column);
    TypeKeys(text);
    PressKey(Qt::Key_Tab);
}

bool SaveShot(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("KALVONTE_SHOTS");
    if (dir.isEmpty())
        return true;
    QDir().mkpath(dir);
    return widget->grab().save(QDir(dir).filePath(name));
}
