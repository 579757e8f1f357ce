/*
 * Simulates a person at the keyboard and mouse for window tests. Each helper sends real QTest
 * events to the focused widget or the clicked spot, then drains the event queue so the window's
 * handlers have run on return. Modal pickers and input dialogs block inside their own event loop,
 * so PickInPicker swaps in a modal runner and ChooseInInputDialog polls with a timer to act from
 * within that loop. The Escape and close helpers queue an answer on a RecordingPrompter before the
 * key, then return what it showed. SaveShot writes pictures only when the environment asks for
 * them.
 */
#include "WindowTyping.h"

#include "ArForms.h"
#include "ArLookupEdit.h"
#include "DataForm.h"
#include "RecordingPrompter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDateTimeEdit>
#include <QDir>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

void ClickCell(QAbstractItemView *grid, int row, int column)
{
    const QModelIndex index = grid->model()->index(row, column);
    // Scrolled first, since visualRect of a row outside the viewport gives a point the click would
    // miss.
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    QCoreApplication::processEvents();
}

bool TypeKeys(const QString &text)
{
    for (const QChar c : text) {
        // Focus is read again for every character, because a key such as the first one in a grid
        // cell can move it to a newly opened editor.
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            return false;
        // toLatin1 turns a character outside Latin-1 into 0, so the text must be Latin-1.
        QTest::keyClick(focus, c.toLatin1());
    }
    QCoreApplication::processEvents();
    return true;
}

bool PressKey(int key, Qt::KeyboardModifiers modifiers)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return false;
    QTest::keyClick(focus, Qt::Key(key), modifiers);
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
    // && stops at the first failure, so Enter is not sent when a key found no focus.
    return TypeKeys(text) && PressEnter();
}

void TypeCode(QTableWidget *grid, int row, int column, const QString &text)
{
    ClickCell(grid, row, column);
    // Both results are ignored; the caller checks the grid afterwards.
    TypeKeys(text);
    PressKey(Qt::Key_Tab);
}

bool ClickTab(QTabWidget *tabs, QWidget *page)
{
    const int index = tabs->indexOf(page);
    // A page not in the tabs gives index -1 and an invalid rect, and the return value then reports
    // false.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
    QCoreApplication::processEvents();
    return tabs->currentIndex() == index;
}

bool TypeDate(QDateTimeEdit *edit, const QDate &date)
{
    // The edit's own date is checked last, so text the edit rejected also gives false.
    return TypeInto(edit, date.toString(QStringLiteral("dd/MM/yyyy"))) && PressEnter() && edit->date() == date;
}

bool ChooseInCombo(QComboBox *combo, const QString &text)
{
    QTest::mouseClick(combo, Qt::LeftButton);
    // Without an open popup, the keys would go to the combo itself rather than its list.
    if (!QApplication::activePopupWidget())
        return false;
    QTest::keyClicks(combo->view(), text);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    QCoreApplication::processEvents();
    // The window manager gives the keyboard back once the list closes.
    if (QApplication::activeWindow() != combo->window())
        QApplication::setActiveWindow(combo->window());
    // Both the shown text and the regained focus must hold, so a later TypeKeys reaches the combo.
    return combo->currentText() == text && QApplication::focusWidget() == combo;
}

bool TypeInto(QWidget *field, const QString &text)
{
    QTest::mouseClick(field, Qt::LeftButton);
    if (QApplication::focusWidget() != field)
        return false;
    // Ctrl+A with the text a keyboard gives it (QTest would send "a").
    QTest::sendKeyEvent(QTest::Click, field, Qt::Key_A, QString(QChar(1)), Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    QCoreApplication::processEvents();
    return true;
}

bool PickInPicker(const std::function<void()> &open, QWidget *window, const QString &keyword, bool typeKeyword)
{
    const TModalRunner before = CurrentModalRunner();
    bool ran = false;
    bool picked = false;
    // The runner's lambda refers to these locals by reference, which is why the previous runner is
    // restored before they go out of scope.
    SetModalRunner([&](QDialog *dialog) {
        ran = true;
        dialog->show();
        QApplication::setActiveWindow(dialog);
        auto *picker = qobject_cast<TfrmData *>(dialog);
        const bool shown = QTest::qWaitForWindowActive(dialog) && picker
            && QApplication::focusWidget() == picker->edtKeyword;
        if (shown && typeKeyword) {
            QTest::keyClick(picker->edtKeyword, Qt::Key_End);
            QTest::keyClick(picker->edtKeyword, Qt::Key_Home, Qt::ShiftModifier);
            QTest::keyClicks(picker->edtKeyword, keyword);
        }
        if (shown && picker->edtKeyword->text() == keyword) {
            // The search timer must have fired before Ctrl+Enter, or the list would still show the
            // rows from before the keyword; the wait gives up after 3 s.
            QTest::qWaitFor([picker] { return !picker->tmrCari->isActive(); }, 3000);
            QTest::keyClick(picker->edtKeyword, Qt::Key_Return, Qt::ControlModifier);
            picked = dialog->result() == QDialog::Accepted;
        }
        // Closed here in every case, so open() returns even when nothing was picked.
        if (dialog->isVisible())
            dialog->reject();
        // The window manager gives the keyboard back to the window below.
        QApplication::setActiveWindow(window);
        return dialog->result();
    });
    open();
    // If the runner never ran within 3 s, picked stays false.
    QTest::qWaitFor([&] { return ran; }, 3000);
    SetModalRunner(before);
    return picked;
}

bool PickInLookup(QLineEdit *lookup, const QString &keyword)
{
    const bool picked = PickInPicker(
        [&] {
            QTest::mouseClick(lookup, Qt::LeftButton);
            // Typing into the lookup is what opens the picker with the keyword already in its
            // search, which is why typeKeyword is false.
            if (QApplication::focusWidget() == lookup)
                QTest::keyClicks(lookup, keyword);
        },
        lookup->window(), keyword, false);
    const auto *edit = qobject_cast<TLookupEdit *>(lookup);
    // A picked row only counts when the lookup is a TLookupEdit that now holds a valid key.
    return picked && edit && edit->key().isValid();
}

bool PickWithButton(QWidget *button, const QString &keyword)
{
    return PickInPicker([button] { QTest::mouseClick(button, Qt::LeftButton); }, button->window(), keyword, true);
}

QStringList PressEscape(RecordingPrompter &prompter, int answer)
{
    prompter.clear();
    if (answer >= 0)
        prompter.answerChoice(NChoice(answer));
    PressKey(Qt::Key_Escape);
    return prompter.texts();
}

QStringList PressEscapeConfirm(RecordingPrompter &prompter, int answer)
{
    prompter.clear();
    if (answer >= 0)
        prompter.answer(answer == int(chYes));
    PressKey(Qt::Key_Escape);
    return prompter.texts();
}

QStringList CloseWindow(QWidget *window, RecordingPrompter &prompter, int answer)
{
    prompter.clear();
    if (answer >= 0)
        prompter.answerChoice(NChoice(answer));
    window->close();
    return prompter.texts();
}

bool SaveShot(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("KALVONTE_SHOTS");
    // An unset variable counts as success, so tests may call this unconditionally.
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

QString ChooseInInputDialog(const std::function<void()> &open, const QString &keys)
{
    QString chosen;
    QTimer poll;
    poll.setInterval(20);
    // The timer fires inside the dialog's nested event loop while open() is still blocked in it;
    // it polls every 20 ms.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        // Keys go to the focused widget: wait until the list has it.
        if (!dialog || !dialog->isVisible() || QApplication::activeWindow() != dialog
            || !dialog->isAncestorOf(QApplication::focusWidget()))
            return;
        poll.stop();
        TypeKeys(keys);
        // Read before Enter, while the dialog still holds the choice the keys made.
        chosen = dialog->textValue();
        PressEnter();
        if (dialog->isVisible())
            dialog->reject();
    });
    poll.start();
    open();
    // Empty when no input dialog got the keyboard before open() returned.
    return chosen;
}
