#include "WindowTyping.h"

#include "RecordingPrompter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

void ClickCell(QAbstractItemView *grid, int row, int column)
{
    const QModelIndex index = grid->model()->index(row, column);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    QCoreApplication::processEvents();
}

bool TypeKeys(const QString &text)
{
    for (const QChar c : text) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            return false;
        QTest::keyClick(focus, c.toLatin1());
    }
    QCoreApplication::processEvents();
    return true;
}

bool PressKey(int key)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return false;
    QTest::keyClick(focus, Qt::Key(key));
    QCoreApplication::processEvents();
    return true;
}

bool PressEnter()
{
    return PressKey(Qt::Key_Return);
}

bool TypeCell(QAbstractItemView *grid, int row, int column, const QString &text)
{
    ClickCell(grid, row, column);
    return TypeKeys(text) && PressEnter();
}

void TypeCode(QTableWidget *grid, int row, int column, const QString &text)
{
    ClickCell(grid, row, column);
    TypeKeys(text);
    PressKey(Qt::Key_Tab);
}

QStringList PressEscape(RecordingPrompter &prompter, int answer)
{
    prompter.clear();
    if (answer >= 0)
        prompter.answerChoice(NChoice(answer));
    PressKey(Qt::Key_Escape);
    return prompter.texts();
}

bool SaveShot(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("KALVONTE_SHOTS");
    if (dir.isEmpty())
        return true;
    QDir().mkpath(dir);
    const QString file = QDir(dir).filePath(name);
    // On a real X server the screen as a person sees it: the window with its
    // frame and whatever overlaps it.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QTest::qWait(150);
        if (QScreen *screen = widget->screen())
            return screen->grabWindow(0).save(file);
    }
    return widget->grab().save(file);
}
