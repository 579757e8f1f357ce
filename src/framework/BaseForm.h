#pragma once

#include <QDialog>
#include <QIcon>
#include <QPointer>

class QAbstractButton;
class QAction;
class QCloseEvent;
class QFrame;
class QKeyEvent;
class QKeySequence;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWheelEvent;
class TArAction;

// Base of every window but the main window: the title panel with its close
// button and the keyboard. Enter moves to the next control (Shift+Enter to
// the previous) and presses a focused button; Esc presses the window's cancel
// button (btnClose unless a subclass names another). The framework actions of
// a window (addFormAction) answer their shortcuts only while the focus is
// inside it, and win over the focused control's own use of those keys.
//
// A window hosted in the main window's MDI area closes with its sub-window
// and is destroyed when closed; a modal one is destroyed by its opener.
class TfrmBase : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmBase(QWidget *parent = nullptr);
    ~TfrmBase() override;

    // The window's owner for IsFormOpen and CloseForms: the application
    // unless set.
    QObject *Owner() const;
    void SetOwner(QObject *owner);

    // Shows the text (with an image when given) on a title panel.
    void SetTitle(QFrame *panel, const QString &text, const QIcon &image = {});
    // SetTitle on pnlTitle with the window caption and the action's icon.
    void SetTitleAction(QAction *action);
    QString titleText() const;
    // Changes the text of pnlTitle, keeping its image.
    void SetTitleText(const QString &text);
    // The framework's button images by role: 0 close, 1 add, 2 change,
    // 3 delete, 4 refresh, 5 detail, 6 print, 7 save, 8 choose/OK, 9 cancel,
    // 10 preview, 11 search, 12 layout, 13 today, 14 previous, 15 next,
    // 16 import, 17 filter, 24 rights. Only the low 7 bits count.
    static QIcon ilBtn(int index);
    void SetGlyph(QAbstractButton *control, int imageIndex);
    // Sets the MDI sub-window's state unless it has it already or some
    // sub-window is maximized; the window's own state when not hosted.
    void SetWindowStateMDI(Qt::WindowState state);
    static QString EscapeAmpersand(const QString &text);

    // The button Esc presses.
    virtual QAbstractButton *cancelButton() const;
    // The framework action whose shortcut is the key, if any (visible or not).
    TArAction *actionForKey(const QKeyEvent *event) const;
    // Moves the focus to the next (previous) control of this window that
    // takes the focus by Tab; false when there is none.
    bool focusNextControl(QWidget *from, bool backward);
    // The control that has the keys when the window opens: the first one of
    // dataArea() in tab order that takes the focus by Tab and takes typing
    // (not a button, not a read-only text), else the first that takes the
    // focus by Tab; none without a data area.
    QWidget *firstField() const;

    // Used by the application key filter.
    bool filterKey(QWidget *focus, QKeyEvent *event);

protected:
    friend class TestFormsDB;
    friend class TestReportForms;

    QFrame *pnlTitle;
    QWidget *pnlClose;
    QToolButton *btnClose;

    // Adds an action to the window with its shortcuts scoped to the window.
    void addFormAction(TArAction *action);
    // A new action of the window: the hint and the image (by ilBtn index) only
    // when given (not empty, not negative). Not added: see addFormAction.
    TArAction *makeAction(const char *name, const QString &caption, const QString &hint,
                          const QList<QKeySequence> &keys, int image);
    // The body below the title panel.
    QVBoxLayout *bodyLayout() const { return m_body; }
    // A mouse-wheel turn as a report preview takes it: the step, sideways
    // (a sideways turn or Shift held) and zoom (Ctrl held).
    struct TWheelStep
    {
        int step;
        bool sideways;
        bool zoom;
    };
    static TWheelStep WheelStep(const QWheelEvent *event);
    // Puts a client panel in the body over a 41-pixel row with two buttons on the right.
    void layoutClientAndButtons(QFrame *client, QFrame *buttonPanel, QPushButton *first, QPushButton *second);

    // The panel of the window's data (entry windows and dialogs). Shown
    // with nothing given the focus on purpose, the window gives it to
    // firstField(), not to the first button it holds.
    virtual QWidget *dataArea() const;
    void showEvent(QShowEvent *event) override;

    // Enter on the focused control; true when it was used.
    virtual bool handleEnter(QWidget *focus, bool backward);
    // Esc: presses cancelButton() when it is enabled.
    virtual void pressEscape();
    // Base handler of btnClose: closes the window.
    virtual void btnCloseClick();
    // Asked before the window closes by its title bar, by the program
    // (logout, exit) or by close(): false keeps it open. A window with
    // pending work asks what to do with it; the base has none.
    virtual bool canClose();

    void closeEvent(QCloseEvent *event) override;

    void done(int result) override;

private:
    QLabel *m_titleImage;
    QLabel *m_titleText;
    QVBoxLayout *m_body;
    QPointer<QObject> m_owner;
};
