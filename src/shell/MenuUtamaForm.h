#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPixmap>

#include <functional>

class QMdiArea;
class QTabWidget;
class QTimer;
class QToolButton;
class TArAction;
class TStatusPanel;

// The main window: the ribbon of actions, the MDI area that hosts list and
// report windows, the status bar, the start-up sequence and the login state.
class TfrmMenuUtama : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmMenuUtama(QWidget *parent = nullptr);
    ~TfrmMenuUtama() override;

    // The start-up sequence: connect (through the set-up dialog while that
    // fails), settings, background, upgrade, transaction warehouse, login.
    // False when the program is to end because no connection was made.
    bool StartUp();

    // Enables the actions by the rights of CurrentUser and shows them by the
    // application mode; after a login runs the after-login steps, after a
    // logout closes every module window and clears CurrentUser.
    void SetMenuAkses(bool loggedIn);

    TArAction *Action(const QString &name) const;
    QList<TArAction *> Actions() const { return m_actions; }
    // The action can be seen on the ribbon: it is visible and one of its
    // buttons sits in a shown toolbar on a shown page.
    bool IsEntryShown(const QString &name) const;
    bool IsToolbarShown(const QString &page, const QString &toolbar) const;
    bool IsPageShown(const QString &page) const;
    QString StatusText(int panel) const;
    // The background picture; null when there is none.
    QPixmap Background() const;
    // Reads images/bg.jpg again (after the program settings were saved).
    void ReloadBackground() { loadBackground(); }
    // The ribbon image of an action, for the titles of module windows.
    QIcon ActionIcon(const QString &name) const;

    void tmrMainTimer();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    friend class TestMenu;
    friend class TestStartup;

    void createActions();
    void createRibbon();
    void createStatusBar();
    void bindOwnActions();
    void applyMode();
    void refreshShortcuts();
    void runAfterLoginStep(const std::function<void()> &step);
    void loadBackground();
    void startAkuntansi();
    void setStatus(int panel, const QString &text);

    QTabWidget *pagerMenu;
    QMdiArea *mdiMain;
    QTimer *tmrMain;
    // The dialogs the start-up and the actions open; replaceable in tests.
    std::function<bool()> FShowSettingDB;
    std::function<bool()> FShowLogin;

    QList<TArAction *> m_actions;
    QHash<QString, TArAction *> m_byName;
    QHash<QString, QList<QToolButton *>> m_buttons;   // by action
    QHash<QString, QWidget *> m_toolbars;             // by "page/toolbar"
    QHash<QString, QWidget *> m_pages;                // by page caption
    QList<TStatusPanel *> m_panels;
    bool m_loggedIn = false;
    bool m_terminating = false;
};

extern TfrmMenuUtama *frmMenuUtama;

// Name under which the payables and receivables reminder registers its
// start-up call (empty caller text: closes itself when nothing is due).
extern const QString kReminderAtLogin;
