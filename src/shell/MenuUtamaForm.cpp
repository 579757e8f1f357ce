/*
 * Builds the main window from the entry and ribbon tables. Each menu entry becomes one TArAction,
 * and the ribbon's tab pages of framed toolbar groups hold buttons that mirror those actions
 * through their changed signal. Actions in ownActions run routines of the window, bound in
 * bindOwnActions; every other action opens whatever ModuleFor returns at the moment it runs.
 * StartUp retries the database connection, loads settings and triggers the login. SetMenuAkses
 * then enables actions by their gate, applyMode hides pages and toolbars by AppMode, and
 * refreshShortcuts hands out keys by what is visible. A one-second timer refreshes the status
 * panels.
 */
#include "MenuUtamaForm.h"

#include "AboutForm.h"
#include "ArAction.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "ArModules.h"
#include "BaseForm.h"
#include "DatabaseUpgrade.h"
#include "GantiPasswordForm.h"
#include "LoginForm.h"
#include "MenuEntries.h"
#include "SettingDBForm.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QPainter>
#include <QScreen>
#include <QSqlDatabase>
#include <QSet>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Set by the constructor and cleared by the destructor only while it still points at that window.
TfrmMenuUtama *frmMenuUtama = nullptr;
// Looked up with ModuleFor in the last after-login step; nothing runs when no routine is
// registered under it.
const QString kReminderAtLogin = QStringLiteral("_ReminderLogin");

namespace {

// Fills the MDI area when there is no picture, and is the window palette's background.
const QColor kBackColor(198, 217, 239);
const QColor kRibbonTextColor(41, 71, 95);

// The actions the main window carries out itself; the others open a module.
const QSet<QString> &ownActions()
{
    // Built once, on the first call. createActions gives these names no module routine, so
    // bindOwnActions must supply their handlers.
    static const QSet<QString> names{
        QStringLiteral("_Login"), QStringLiteral("_Logout"), QStringLiteral("_GantiPassword"),
        QStringLiteral("_SettingDB"), QStringLiteral("_Keluar"), QStringLiteral("_About"),
        QStringLiteral("_Akuntansi"),
    };
    return names;
}

bool available(const QString &action)
{
    // Used by the mgMenu and mgFree gates, so an entry with neither an own handler nor a module
    // routine stays disabled whatever the rights.
    return ownActions().contains(action) || bool(ModuleFor(action));
}

QString toolbarKey(const QString &page, const QString &toolbar)
{
    // For example, page "Transaksi" and toolbar "Reminder" give "Transaksi/Reminder". createRibbon
    // registers groups under this key, and applyMode and IsToolbarShown look them up with it, so
    // the captions must match exactly.
    return page + u'/' + toolbar;
}

// The MDI area with the background picture stretched over it.
class TMdiBackground final : public QMdiArea
{
public:
    using QMdiArea::QMdiArea;

    // The painting happens on the viewport, so that widget, not the area, is scheduled for a
    // repaint.
    void setPicture(const QPixmap &picture)
    {
        m_picture = picture;
        viewport()->update();
    }
    const QPixmap &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(viewport());
        // The picture is stretched to the viewport's rectangle without keeping its aspect ratio.
        if (m_picture.isNull())
            painter.fillRect(viewport()->rect(), kBackColor);
        else
            painter.drawPixmap(viewport()->rect(), m_picture);
    }

private:
    QPixmap m_picture;
};

// The style's icon at the ribbon's 32 pixels: a style that has only smaller
// pictures gets them scaled up, so that every button has the same height.
QIcon ribbonIcon(const QIcon &icon)
{
    // If the style only has a 16x16 picture, pixmap(want) returns it at 16x16; it is scaled to
    // 32x32 and stored for the normal and disabled modes. A null pixmap, or one already 32x32,
    // returns the icon unchanged.
    const QSize want(32, 32);
    QPixmap pixmap = icon.pixmap(want);
    if (pixmap.isNull() || pixmap.size() == want)
        return icon;
    QIcon scaled;
    scaled.addPixmap(pixmap.scaled(want, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    QPixmap disabled = icon.pixmap(want, QIcon::Disabled);
    // The disabled pixmap is added too, so a greyed-out button keeps the same size as an enabled
    // one.
    scaled.addPixmap(disabled.scaled(want, Qt::KeepAspectRatio, Qt::SmoothTransformation), QIcon::Disabled);
    return scaled;
}

} // namespace

// One panel of the status bar: its image, then its text in bold.
class TStatusPanel final : public QWidget
{
public:
    // A width of 0 means the panel never resizes to its text; createStatusBar hides such a panel.
    TStatusPanel(int width, const QColor &color, const QIcon &icon, QWidget *parent)
        : QWidget(parent), m_width(width), m_color(color), m_icon(icon)
    {
        setFixedWidth(width);
        setMinimumHeight(20);
        QFont f = font();
        f.setBold(true);
        setFont(f);
    }

    void setText(const QString &text)
    {
        // The timer sets the same texts every second, so an unchanged text skips both the resize
        // and the repaint.
        if (text == m_text)
            return;
        // With width 85, a 16-pixel icon and text 90 pixels wide, the panel grows to max(85,
        // 16+8+90) = 114.
        m_text = text;
        // The panel's width, or more when the text needs it.
        if (m_width > 0)
            setFixedWidth(qMax(m_width, kIconSize + 8 + fontMetrics().horizontalAdvance(m_text)));
        update();
    }
    const QString &text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        // With an icon the text starts at x = 2+16+2 = 20; without one it starts at 2.
        int x = 2;
        if (!m_icon.isNull()) {
            // The icon is centred vertically: at the minimum height of 20 it is drawn at y = 2.
            m_icon.paint(&painter, QRect(x, (height() - kIconSize) / 2, kIconSize, kIconSize));
            x += kIconSize + 2;
        }
        painter.setPen(m_color);
        painter.drawText(rect().adjusted(x, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, m_text);
    }

private:
    static constexpr int kIconSize = 16;
    int m_width;
    QColor m_color;
    QIcon m_icon;
    QString m_text;
};

TfrmMenuUtama::TfrmMenuUtama(QWidget *parent)
    : QMainWindow(parent)
    , pagerMenu(new QTabWidget(this))
    , mdiMain(new TMdiBackground(this))
    , tmrMain(new QTimer(this))
{
    // The global points at the window constructed last.
    frmMenuUtama = this;
    setObjectName(QStringLiteral("frmMenuUtama"));
    setMinimumSize(980, 680);
    SetNamaHariBulan();
    setWindowTitle(kAppTitle + QStringLiteral(" v") + kAppVersion + u'.' + kAppBuild + QStringLiteral(" - Main Menu"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackColor);
    setPalette(pal);

    // These defaults wrap the free dialog functions; the start-up and the login, logout and
    // database actions call only these members.
    FShowSettingDB = [] { return ShowSettingDB(); };
    FShowLogin = [] { return ShowLogin(); };

    // The order matters. createRibbon and bindOwnActions look actions up by name and dereference
    // them, so the actions must exist first, and every ribbon button must name an entry of
    // MenuEntries.
    createActions();
    createRibbon();
    createStatusBar();
    bindOwnActions();

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pagerMenu);
    layout->addWidget(mdiMain, 1);
    setCentralWidget(central);
    mdiMain->setObjectName(QStringLiteral("mdiMain"));
    // Registers the area for module windows; the destructor unregisters it only if it is still the
    // registered area.
    SetMdiArea(mdiMain);

    tmrMain->setInterval(1000);
    // The timer is only configured here; StartUp starts it. Each tick runs through RunGuarded.
    connect(tmrMain, &QTimer::timeout, this, [this] { RunGuarded(this, [this] { tmrMainTimer(); }); });
    // The shortcuts a focused form claims change with the focus, so the key assignment is
    // recomputed on every focus change.
    connect(qApp, &QApplication::focusChanged, this, [this] { refreshShortcuts(); });

    // Starts logged out. This already needs the ribbon and the status panels, because applyMode
    // and setStatus use them.
    SetMenuAkses(false);
}

TfrmMenuUtama::~TfrmMenuUtama()
{
    // The children give up the focus while QWidget's destructor runs, after
    // this object's members are gone: stop listening before that.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    SettingLogo.clear();
    if (MdiArea() == mdiMain)
        SetMdiArea(nullptr);
    if (frmMenuUtama == this)
        frmMenuUtama = nullptr;
}

// ---- building -------------------------------------------------------------------

void TfrmMenuUtama::createActions()
{
    // Each action is added to the window with the window shortcut context. Its key is only kept in
    // the "arShortcut" property; refreshShortcuts decides when it is actually assigned.
    for (const TMenuEntry &e : MenuEntries()) {
        auto *action = new TArAction(e.name, e.caption, this);
        action->setIcon(ribbonIcon(style()->standardIcon(e.icon)));
        action->setProperty("category", e.category);
        if (!e.shortcut.isEmpty())
            action->setProperty("arShortcut", QKeySequence(e.shortcut, QKeySequence::PortableText));
        action->setShortcutContext(Qt::WindowShortcut);
        // The module routine is looked up each time the action runs, not now. A null routine makes
        // the action do nothing.
        if (!ownActions().contains(e.name)) {
            const QString name = e.name;
            action->setOnExecute([name] {
                if (const TShowRoutine show = ModuleFor(name))
                    show();
            });
        }
        addAction(action);
        m_actions.append(action);
        m_byName.insert(e.name, action);
    }
    // Still a preview: the routine runs after the notice.
    Action(QStringLiteral("_Monitoring"))->setOnExecute([] {
        ShowInfo(QStringLiteral("Fitur sedang dalam pengembangan"));
        if (const TShowRoutine show = ModuleFor(QStringLiteral("_Monitoring")))
            show();
    });
}

void TfrmMenuUtama::createRibbon()
{
    pagerMenu->setObjectName(QStringLiteral("pagerMenu"));
    pagerMenu->setDocumentMode(true);
    // Applies the ribbon's text colour to the tab captions through a style sheet.
    pagerMenu->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { color: rgb(%1, %2, %3); }")
                                           .arg(kRibbonTextColor.red())
                                           .arg(kRibbonTextColor.green())
                                           .arg(kRibbonTextColor.blue()));
    pagerMenu->setFocusPolicy(Qt::NoFocus);
    pagerMenu->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Each page becomes one tab. Each toolbar becomes a framed group holding a row of buttons
    // above its caption label, and a stretch keeps the groups left-aligned.
    for (const TRibbonPage &page : RibbonPages()) {
        auto *pageWidget = new QWidget(pagerMenu);
        pageWidget->setObjectName(page.caption);
        auto *row = new QHBoxLayout(pageWidget);
        row->setContentsMargins(4, 2, 4, 2);
        row->setSpacing(2);
        for (const TRibbonToolbar &tb : page.toolbars) {
            auto *group = new QFrame(pageWidget);
            group->setObjectName(toolbarKey(page.caption, tb.caption));
            group->setFrameShape(QFrame::StyledPanel);
            auto *column = new QVBoxLayout(group);
            column->setContentsMargins(2, 2, 2, 0);
            column->setSpacing(0);
            auto *buttons = new QHBoxLayout;
            buttons->setSpacing(0);
            buttons->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            for (const TRibbonButton &rb : tb.buttons) {
                // Returns null for a name that has no entry; the lines below dereference it.
                TArAction *action = Action(rb.action);
                auto *button = new QToolButton(group);
                button->setObjectName(QStringLiteral("btn") + rb.action);
                button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
                button->setIconSize(QSize(32, 32));
                button->setAutoRaise(true);
                button->setFocusPolicy(Qt::NoFocus);
                button->setMinimumWidth(64);
                // A button's own caption overrides the action text only on the button; the tooltip
                // always uses the action text.
                const QString caption = rb.caption.isEmpty() ? action->text() : rb.caption;
                // Copies the action's state onto the button. The tooltip reads, for example,
                // "Caption (Ctrl+P)", or just the text when refreshShortcuts has removed the key.
                const auto sync = [button, action, caption] {
                    button->setText(caption);
                    button->setIcon(action->icon());
                    button->setToolTip(action->text() + (action->shortcut().isEmpty()
                                                             ? QString()
                                                             : QStringLiteral(" (%1)").arg(
                                                                   action->shortcut().toString(QKeySequence::NativeText))));
                    button->setEnabled(action->isEnabled());
                    // The button follows the action's visibility, and IsEntryShown relies on this
                    // through isHidden.
                    button->setVisible(action->isVisible());
                };
                sync();
                connect(action, &QAction::changed, button, sync);
                connect(button, &QToolButton::clicked, action, &QAction::trigger);
                buttons->addWidget(button);
                // One action may have buttons on several pages. Each button records its page and
                // toolbar so IsEntryShown can check where it sits.
                m_buttons[rb.action].append(button);
                button->setProperty("page", page.caption);
                button->setProperty("toolbar", tb.caption);
            }
            column->addLayout(buttons);
            auto *caption = new QLabel(tb.caption, group);
            caption->setAlignment(Qt::AlignCenter);
            QPalette p = caption->palette();
            p.setColor(QPalette::WindowText, kRibbonTextColor);
            caption->setPalette(p);
            column->addWidget(caption);
            row->addWidget(group);
            // QHash::insert replaces an earlier group with the same page and toolbar captions;
            // likewise a repeated page caption replaces the earlier entry in m_pages.
            m_toolbars.insert(toolbarKey(page.caption, tb.caption), group);
        }
        row->addStretch(1);
        pagerMenu->addTab(pageWidget, page.caption);
        m_pages.insert(page.caption, pageWidget);
    }
}

void TfrmMenuUtama::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("statMain"));
    bar->setSizeGripEnabled(false);
    struct Panel
    {
        int width;
        QColor color;
        QStyle::StandardPixmap icon;
    };
    const QColor time(47, 136, 167);
    // setStatus and StatusText use these positions: 0 connection, 1 date, 2 time, 3 hidden (width
    // 0), 4 login name. SP_CustomBase marks a panel without an icon.
    const Panel panels[] = {
        {85, QColor(0, 0, 128), QStyle::SP_DriveNetIcon},
        {135, time, QStyle::SP_FileDialogInfoView},
        {65, time, QStyle::SP_BrowserReload},
        {0, time, QStyle::SP_CustomBase},
        {160, kRibbonTextColor, QStyle::SP_DirHomeIcon},
    };
    for (const Panel &s : panels) {
        const QIcon icon = s.icon == QStyle::SP_CustomBase ? QIcon() : style()->standardIcon(s.icon);
        auto *panel = new TStatusPanel(s.width, s.color, icon, bar);
        if (s.width == 0)
            panel->hide();
        bar->addWidget(panel);
        m_panels.append(panel);
    }
}

void TfrmMenuUtama::bindOwnActions()
{
    // A missing FShowLogin, or one that returns false, leaves the menu in the logged-out state.
    Action(QStringLiteral("_Login"))->setOnExecute([this] {
        const bool ok = FShowLogin && FShowLogin();
        SetMenuAkses(ok);
    });
    Action(QStringLiteral("_Logout"))->setOnExecute([this] {
        // A window whose user keeps a pending edit stops the logout.
        if (ShowConfirm(QStringLiteral("Anda yakin untuk logout?")) && CloseAllForms(nullptr))
            SetMenuAkses(false);
    });
    Action(QStringLiteral("_GantiPassword"))->setOnExecute([] { ShowGantiPassword(); });
    Action(QStringLiteral("_SettingDB"))->setOnExecute([this] {
        if (FShowSettingDB)
            FShowSettingDB();
    });
    // The close goes through closeEvent, which asks for confirmation.
    Action(QStringLiteral("_Keluar"))->setOnExecute([this] { close(); });
    Action(QStringLiteral("_About"))->setOnExecute([] { ShowAbout(); });
    Action(QStringLiteral("_Akuntansi"))->setOnExecute([this] { startAkuntansi(); });
}

// ---- start-up ---------------------------------------------------------------------

bool TfrmMenuUtama::StartUp()
{
    // Runs the timer routine once at once, so the panels are filled before the first tick.
    SetMenuAkses(false);
    setStatus(0, QStringLiteral("Terputus"));
    tmrMainTimer();
    setStatus(4, QStringLiteral("Login : "));
    tmrMain->start();
    // Without a window manager nothing maximizes: take the screen ourselves.
    if (QScreen *s = screen())
        setGeometry(s->availableGeometry());
    showMaximized();
    repaint();

    // Each round loads the "database" connection and tries to connect. The loop ends when
    // connected, when the user declines, or when the settings dialog is missing or returns false.
    // For example, a failed first try, a yes and a saved dialog lead to a second try.
    for (;;) {
        if (ArDB->LoadConnection(QStringLiteral("database"))) {
            // A failed attempt is not shown: the question below follows.
            try {
                ArDB->Connect();
            } catch (...) {
            }
        }
        if (ArDB->Connected())
            break;
        if (!ShowConfirm(QStringLiteral("Ganti setting database kemudian mencoba terkoneksi dengan database lagi?")))
            break;
        if (!FShowSettingDB || !FShowSettingDB())
            break;
    }
    if (!ArDB->Connected()) {
        // Lets closeEvent skip its question when the program ends for lack of a connection.
        m_terminating = true;
        return false;
    }

    LoadSetting();
    loadBackground();
    // Needs the open connection, so it runs only after the loop succeeded.
    UpgradeDatabase(ArDB->FDBCon->database());
    IdTempatTransaksi = ReadTempatTransaksi(ArDB->SettingsFile());
    tmrMainTimer();
    // When CurrentUser.iduser is 0 after start-up, the login action is triggered.
    if (CurrentUser.iduser == 0)
        Action(QStringLiteral("_Login"))->execute();
    return true;
}

void TfrmMenuUtama::loadBackground()
{
    // An empty setting falls back to bg.jpg in ImagesPath.
    QString file = SettingPengaturan[pgBackground].trimmed();
    if (file.isEmpty())
        file = ImagesPath + QStringLiteral("bg.jpg");
    // A file that is missing or unreadable leaves the picture shown.
    QPixmap picture;
    if (QFileInfo(file).isFile() && picture.load(file))
        static_cast<TMdiBackground *>(mdiMain)->setPicture(picture);
}

QIcon TfrmMenuUtama::ActionIcon(const QString &name) const
{
    const TArAction *action = Action(name);
    return action ? action->icon() : QIcon();
}

QPixmap TfrmMenuUtama::Background() const
{
    // Valid because mdiMain is always constructed as a TMdiBackground.
    return static_cast<TMdiBackground *>(mdiMain)->picture();
}

// ---- rights and mode ----------------------------------------------------------------

void TfrmMenuUtama::SetMenuAkses(bool loggedIn)
{
    // On logout the module windows are closed first; the result of CloseAllForms is not checked
    // here.
    if (!loggedIn)
        CloseAllForms(nullptr);
    m_loggedIn = loggedIn;
    for (const TMenuEntry &e : MenuEntries()) {
        TArAction *action = Action(e.name);
        bool enabled = false;
        // Example: an mgMenu entry with menu 5 and menu2 0 is enabled only if it is available,
        // someone is logged in and the right on 5 holds. A menu2 of 0 skips the second check.
        switch (e.gate) {
        case mgMenu:
            enabled = available(e.name) && loggedIn
                && (CheckHakAkses(e.menu, haStatus) || (e.menu2 != 0 && CheckHakAkses(e.menu2, haStatus)));
            break;
        case mgLoggedOut: enabled = !loggedIn; break;
        case mgLoggedIn: enabled = loggedIn; break;
        case mgAlways: enabled = true; break;
        case mgFree: enabled = available(e.name); break;
        }
        action->setEnabled(enabled);
    }
    // Visibility is set after enabling, and shortcuts after both, because refreshShortcuts depends
    // on what is shown.
    applyMode();
    refreshShortcuts();

    if (!loggedIn) {
        CurrentUser = TUser();
        setStatus(4, QStringLiteral("Login : "));
        return;
    }
    setStatus(4, QStringLiteral("Login : ") + CurrentUser.nama);
    // Each step opens its window modally and runs when the one before closed;
    // a step that fails does not keep the next one from running.
    if (CheckHakAkses(3, haStatus) && SettingCompany[cpNama].trimmed().isEmpty())
        runAfterLoginStep([this] { Action(QStringLiteral("_Setting"))->execute(); });
    if (CheckHakAkses(20, haStatus) && CurrentUser.idlevel == 2)
        runAfterLoginStep([this] { Action(QStringLiteral("_PenjualanPOS"))->execute(); });
    // AppMode 2 or higher hides the Reminder toolbar, so this step is skipped in those modes.
    if (CheckHakAkses(32, haStatus) && IsToolbarShown(QStringLiteral("Transaksi"), QStringLiteral("Reminder"))) {
        runAfterLoginStep([] {
            if (const TShowRoutine show = ModuleFor(kReminderAtLogin))
                show();
        });
    }
}

void TfrmMenuUtama::runAfterLoginStep(const std::function<void()> &step)
{
    RunGuarded(this, step);
}

void TfrmMenuUtama::applyMode()
{
    // AppMode 1 shows the accounting parts and the full set; 0 shows the full set without
    // accounting; 2 or more hides both.
    const bool accounting = AppMode == 1;
    const bool full = AppMode < 2;
    const auto showPage = [this](const QString &page, bool shown) {
        pagerMenu->setTabVisible(pagerMenu->indexOf(m_pages.value(page)), shown);
    };
    const auto showToolbar = [this](const QString &toolbar, bool shown) {
        // value() gives null for an unknown key, so every toolbar named here must exist on the
        // "Transaksi" page.
        m_toolbars.value(toolbarKey(QStringLiteral("Transaksi"), toolbar))->setVisible(shown);
    };
    Action(QStringLiteral("_SettingDBAkuntansi"))->setVisible(accounting);
    showPage(QStringLiteral("Akuntansi"), accounting);
    showToolbar(QStringLiteral("Order"), accounting);
    for (const char *name : {"_Supplier", "_KartuStok", "_PembelianBarang"})
        Action(QLatin1String(name))->setVisible(full);
    for (const char *toolbar : {"Retur", "Penukaran", "Pembayaran / Penerimaan", "Reminder"})
        showToolbar(QLatin1String(toolbar), full);
    showPage(QStringLiteral("Laporan"), full);
}

// A shortcut works only for an entry that can be seen, and never takes a key
// from the framework window that has the focus (Ctrl+P prints there).
void TfrmMenuUtama::refreshShortcuts()
{
    // Walks from the focus widget up to this window, collecting the shortcuts of the visible
    // TArActions of every TfrmBase on the way.
    QList<QKeySequence> claimed;
    for (QWidget *w = QApplication::focusWidget(); w && w != this; w = w->parentWidget()) {
        if (auto *form = qobject_cast<TfrmBase *>(w)) {
            for (QAction *a : form->actions()) {
                if (qobject_cast<TArAction *>(a) && a->isVisible())
                    claimed += a->shortcuts();
            }
        }
    }
    for (TArAction *action : std::as_const(m_actions)) {
        const QKeySequence key = action->property("arShortcut").value<QKeySequence>();
        if (key.isEmpty())
            continue;
        // Example: if a focused form has a visible action on Ctrl+P, the main window's Ctrl+P
        // entry loses its key until the focus leaves that form.
        const bool active = IsEntryShown(action->objectName()) && !claimed.contains(key);
        const QKeySequence wanted = active ? key : QKeySequence();
        // Compares first, because setShortcut emits changed and would re-sync the buttons on every
        // focus move.
        if (action->shortcut() != wanted)
            action->setShortcut(wanted);
    }
}

TArAction *TfrmMenuUtama::Action(const QString &name) const
{
    // Null for an unknown name.
    return m_byName.value(name);
}

bool TfrmMenuUtama::IsPageShown(const QString &page) const
{
    // An unknown page gives index -1, which reads as not shown.
    const int index = pagerMenu->indexOf(m_pages.value(page));
    return index >= 0 && pagerMenu->isTabVisible(index);
}

bool TfrmMenuUtama::IsToolbarShown(const QString &page, const QString &toolbar) const
{
    const QWidget *group = m_toolbars.value(toolbarKey(page, toolbar));
    // isHidden checks the widget's own flag, so the answer does not depend on which tab is current
    // or whether the window is on screen.
    return group && !group->isHidden();
}

bool TfrmMenuUtama::IsEntryShown(const QString &name) const
{
    const TArAction *action = Action(name);
    if (!action || !action->isVisible())
        return false;
    // A single button in a shown toolbar on a shown page is enough.
    for (const QToolButton *button : m_buttons.value(name)) {
        const QString page = button->property("page").toString();
        if (!button->isHidden() && IsPageShown(page)
            && IsToolbarShown(page, button->property("toolbar").toString()))
            return true;
    }
    return false;
}

// ---- status bar ----------------------------------------------------------------------

void TfrmMenuUtama::setStatus(int panel, const QString &text)
{
    // An index outside 0 to 4 is ignored.
    if (panel >= 0 && panel < m_panels.size())
        m_panels[panel]->setText(text);
}

QString TfrmMenuUtama::StatusText(int panel) const
{
    return panel >= 0 && panel < m_panels.size() ? m_panels[panel]->text() : QString();
}

void TfrmMenuUtama::tmrMainTimer()
{
    // Does nothing before ArDB exists.
    if (!ArDB)
        return;
    // The date and time panels show the server's clock, not the local one.
    const QDateTime now = ArDB->ServerTime();
    setStatus(1, FormatTimestamp(QStringLiteral("dd mmmm yyyy"), now));
    setStatus(2, FormatTimestamp(QStringLiteral("HH:nn"), now));
    setStatus(0, ArDB->Connected() ? QStringLiteral("Terhubung") : QStringLiteral("Terputus"));
}

// ---- accounting program, exit -----------------------------------------------------------

void TfrmMenuUtama::startAkuntansi()
{
    // An empty setting falls back to a program in ../Akunting relative to the current directory,
    // with the platform's file name.
    QString program = SettingPengaturan[pgAppAkuntansi].trimmed();
    if (program.isEmpty())
#ifdef Q_OS_WIN
        program = QDir::current().absoluteFilePath(QStringLiteral("../Akunting/Akuntansi.exe"));
#else
        program = QDir::current().absoluteFilePath(QStringLiteral("../Akunting/akuntansi"));
#endif
    try {
        // An EArError from ExecFile becomes a warning, and the main window stays as it is.
        ExecFile(program, {}, false);
    } catch (const EArError &) {
        ShowWarning(QStringLiteral("Aplikasi akuntansi tidak ada"), true);
    }
}

void TfrmMenuUtama::closeEvent(QCloseEvent *event)
{
    // The question is skipped when StartUp set m_terminating.
    if (!m_terminating && !ShowConfirm(QStringLiteral("Anda yakin ingin keluar dari aplikasi?"))) {
        event->ignore();
        return;
    }
    // A window that refuses to close keeps the program running.
    if (!CloseAllForms(nullptr)) {
        event->ignore();
        return;
    }
    // Stops the ticks before the window goes away.
    tmrMain->stop();
    event->accept();
}
