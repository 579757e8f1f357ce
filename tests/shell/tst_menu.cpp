/*
 * Tests the main menu window: which actions are enabled and shown for each login state, rights and
 * AppMode, the Ctrl shortcuts, the modules run after login and their order, logout and exit
 * confirmations, and how errors and mouse wheel turns are handled. initTestCase registers every
 * menu module except two as a lambda that appends its name to g_calls, so a test checks which
 * modules ran instead of opening real windows. The globals g_calls, g_failSetting, AppMode,
 * CurrentUser and the company name are shared by all tests and reset in init. main runs the tests
 * under TArApplication so its guard around events is in force.
 */
#include "ArAction.h"
#include "ArApplication.h"
#include "ArDBGrid.h"
#include "ArDataset.h"
#include "ArErrors.h"
#include "ArForms.h"
#include "ArGuard.h"
#include "ArModules.h"
#include "BaseForm.h"
#include "MenuEntries.h"
#include "MenuUtamaForm.h"
#include "RecordingPrompter.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Module calls in the order they happened.
QStringList g_calls;
// When set, the _Setting module throws instead of recording its call; init clears it for every
// test.
bool g_failSetting = false;

// "15:1,21:3": the rights bits per menu entry.
THakAkses rightsFrom(const QString &entries)
{
    // Each entry is "menu:bits", with the menu counted from 1 and the bits defaulting to 1 when
    // left out; "15:1,21:3" gives hak[14] = 1 and hak[20] = 3, and an empty list leaves every menu
    // at zero.
    THakAkses hak{};
    for (const QString &item : entries.split(u',', Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(u':');
        hak[parts[0].toInt() - 1] = quint8(parts.value(1, QStringLiteral("1")).toInt());
    }
    return hak;
}

void logIn(const QString &rights, int level = 3)
{
    // The user is cleared first so that rights from an earlier login never mix in; SetUser gives
    // iduser 9 and the name Rina, both checked by later tests.
    CurrentUser = TUser();
    SetUser(9, level, 0, CurrentUser, rightsFrom(rights), QStringLiteral("Rina"), QString(), QStringLiteral("rina"));
}

// A framework window with its own Ctrl+P, as every list window has.
class TfrmPrintable : public TfrmBase
{
public:
    // Its Ctrl+P clashes with the menu's Ctrl+P for the cash register, which
    // framework_window_keeps_its_shortcut uses to see which one wins.
    TfrmPrintable()
    {
        edit = new QLineEdit(this);
        bodyLayout()->addWidget(edit);
        auto *print = new TArAction(QStringLiteral("_Cetak"), QStringLiteral("Cetak"), this);
        print->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
        print->setOnExecute([this] { ++prints; });
        addFormAction(print);
    }
    QLineEdit *edit;
    int prints = 0;
};

// Throws from its event handler, as a slot without a guard would.
class TThrowing : public QObject
{
public:
    bool event(QEvent *event) override
    {
        // Only QEvent::User throws; every other event goes to QObject::event as usual.
        if (event->type() == QEvent::User)
            throw EArError(QStringLiteral("Stok tidak cukup"));
        return QObject::event(event);
    }
};

} // namespace

class TestMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void gating_data();
    void gating();
    void shortcuts_data();
    void shortcuts();
    void framework_window_keeps_its_shortcut();
    void after_login_order_data();
    void after_login_order();
    void logout_closes_module_windows();
    void exit_asks_first();
    void missing_accounting_program();
    void no_exception_leaves_the_event_loop();
    void wheel_over_grids_data();
    void wheel_over_grids();

private:
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestMenu::initTestCase()
{
    InstallShellServices();
    // Every module but two, which stay without a window.
    for (const TMenuEntry &e : MenuEntries()) {
        // These two entries get no module, so their actions have no window to open and stay
        // disabled.
        if (e.name == u"_Forecast" || e.name == u"_LaporanKasir")
            continue;
        const QString name = e.name;
        RegisterModule(name, [name] {
            // Reads g_failSetting when the module runs, not when it is registered, so each data
            // row can switch it.
            if (name == u"_Setting" && g_failSetting)
                throw EArError(QStringLiteral("Pengaturan rusak"));
            g_calls << name;
        });
    }
    // The reminder shown at login is registered apart from the menu entries, and after_login_order
    // checks for it by the same name.
    RegisterModule(kReminderAtLogin, [] { g_calls << kReminderAtLogin; });
}

void TestMenu::init()
{
    m_prompter = std::make_unique<RecordingPrompter>();
    g_calls.clear();
    g_failSetting = false;
    // Tests that change AppMode or the company name rely on this reset so that the next test
    // starts in mode 0 with a named company.
    AppMode = 0;
    SettingCompany[cpNama] = QStringLiteral("Toko Maju");
    CurrentUser = TUser();
}

void TestMenu::cleanup()
{
    AppMode = 0;
    CurrentUser = TUser();
    m_prompter.reset();
}

void TestMenu::gating_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("shown");

    QTest::newRow("out: login") << 0 << false << "" << "_Login" << true << true;
    QTest::newRow("out: logout") << 0 << false << "" << "_Logout" << false << true;
    QTest::newRow("out: password") << 0 << false << "" << "_GantiPassword" << false << true;
    QTest::newRow("out: database set-up") << 0 << false << "" << "_SettingDB" << true << true;
    QTest::newRow("out: exit") << 0 << false << "" << "_Keluar" << true << true;
    // While logged out, even full rights on menu 15 leave the entry disabled; only the logged-out
    // entries open.
    QTest::newRow("out: gated entry") << 0 << false << "15:31" << "_Barang" << false << true;
    QTest::newRow("out: free entry") << 0 << false << "" << "_About" << true << true;
    QTest::newRow("out: price list") << 0 << false << "40:1" << "_DaftarBarang" << false << true;
    QTest::newRow("out: labels") << 0 << false << "35:1" << "_CetakBarcode" << false << true;
    QTest::newRow("out: free entry without window") << 0 << false << "" << "_LaporanKasir" << false << true;
    QTest::newRow("in: login") << 0 << true << "" << "_Login" << false << true;
    QTest::newRow("in: logout") << 0 << true << "" << "_Logout" << true << true;
    QTest::newRow("in: password") << 0 << true << "" << "_GantiPassword" << true << true;
    QTest::newRow("in: right held") << 0 << true << "15:1" << "_Barang" << true << true;
    QTest::newRow("in: no right") << 0 << true << "16:1" << "_Barang" << false << true;
    // The add flag alone does not open an entry; the view flag, bit 1, is needed.
    QTest::newRow("in: add without view") << 0 << true << "15:2" << "_Barang" << false << true;
    // The cash register and the sales and purchase windows each open by a second menu number as
    // well.
    QTest::newRow("in: second gate of POS") << 0 << true << "21:1" << "_PenjualanPOS" << true << true;
    QTest::newRow("in: second gate of sales") << 0 << true << "25:1" << "_PenjualanBarang" << true << true;
    QTest::newRow("in: second gate of purchases") << 0 << true << "23:1" << "_PembelianBarang" << true << true;
    QTest::newRow("in: right but no window yet") << 0 << true << "38:1" << "_Forecast" << false << true;
    QTest::newRow("in: free entry") << 0 << true << "" << "_About" << true << true;
    QTest::newRow("in: labels") << 0 << true << "35:1" << "_CetakBarcode" << true << true;
    QTest::newRow("in: labels without right") << 0 << true << "40:1" << "_CetakBarcode" << false << true;
    QTest::newRow("in: price list") << 0 << true << "40:1" << "_DaftarBarang" << true << true;
    QTest::newRow("in: price list without right") << 0 << true << "35:1" << "_DaftarBarang" << false << true;
    QTest::newRow("mode 0: journal on hidden page") << 0 << true << "36:1" << "_DataJurnal" << true << false;
    QTest::newRow("mode 1: journal") << 1 << true << "36:1" << "_DataJurnal" << true << true;
    QTest::newRow("mode 2: journal") << 2 << true << "36:1" << "_DataJurnal" << true << false;
    // A hidden action is also disabled: nothing triggers it.
    QTest::newRow("mode 0: accounting database") << 0 << true << "" << "_SettingDBAkuntansi" << false << false;
    QTest::newRow("mode 1: accounting database") << 1 << true << "" << "_SettingDBAkuntansi" << true << true;
    QTest::newRow("mode 2: accounting database") << 2 << false << "" << "_SettingDBAkuntansi" << false << false;
    QTest::newRow("mode 0: customer orders") << 0 << true << "45:1" << "_DataPOJual" << true << false;
    QTest::newRow("mode 1: customer orders") << 1 << true << "45:1" << "_DataPOJual" << true << true;
    QTest::newRow("mode 1: supplier") << 1 << true << "7:1" << "_Supplier" << true << true;
    QTest::newRow("mode 2: supplier") << 2 << true << "7:1" << "_Supplier" << false << false;
    QTest::newRow("mode 2: stock card") << 2 << true << "19:1" << "_KartuStok" << false << false;
    QTest::newRow("mode 2: purchases") << 2 << true << "22:1" << "_PembelianBarang" << false << false;
    QTest::newRow("mode 0: payables") << 0 << true << "30:1" << "_PembayaranHutang" << true << true;
    QTest::newRow("mode 2: payables") << 2 << true << "30:1" << "_PembayaranHutang" << true << false;
    QTest::newRow("mode 2: returns") << 2 << true << "26:1" << "_ReturJual" << true << false;
    QTest::newRow("mode 2: exchanges") << 2 << true << "28:1" << "_PenukaranBarangPembeli" << true << false;
    QTest::newRow("mode 2: reminder") << 2 << true << "32:1" << "_Reminder" << true << false;
    QTest::newRow("mode 2: report page") << 2 << true << "33:1" << "_LaporanStok" << true << false;
    QTest::newRow("mode 2: items stay") << 2 << true << "15:1" << "_Barang" << true << true;
    QTest::newRow("mode 2: sales stay") << 2 << true << "24:1" << "_PenjualanBarang" << true << true;
}

void TestMenu::gating()
{
    QFETCH(int, mode);
    QFETCH(bool, loggedIn);
    QFETCH(QString, rights);
    QFETCH(QString, action);
    QFETCH(bool, enabled);
    QFETCH(bool, shown);

    // AppMode is set before the menu is built.
    AppMode = quint8(mode);
    TfrmMenuUtama menu;
    logIn(rights);
    // With false, the menu clears the user that logIn just set, as the check on iduser shows.
    menu.SetMenuAkses(loggedIn);
    QVERIFY(menu.Action(action));
    QCOMPARE(menu.Action(action)->isEnabled(), enabled);
    QCOMPARE(menu.IsEntryShown(action), shown);
    // Field 4 of the status bar shows the logged-in name, and it is empty after logging out.
    QCOMPARE(menu.StatusText(4), loggedIn ? QStringLiteral("Login : Rina") : QStringLiteral("Login : "));
    if (!loggedIn)
        QCOMPARE(CurrentUser.iduser, 0);
}

void TestMenu::shortcuts_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("opened");

    QTest::newRow("Ctrl+B opens purchases") << 0 << "22:1" << int(Qt::Key_B) << "_PembelianBarang";
    // In mode 2 the purchase entry is hidden, so its shortcut must not open it either.
    QTest::newRow("Ctrl+B hidden in mode 2") << 2 << "22:1" << int(Qt::Key_B) << "";
    QTest::newRow("Ctrl+R opens the reminder") << 0 << "32:1" << int(Qt::Key_R) << "_Reminder";
    QTest::newRow("Ctrl+R hidden in mode 2") << 2 << "32:1" << int(Qt::Key_R) << "";
    QTest::newRow("Ctrl+P without the right") << 0 << "24:1" << int(Qt::Key_P) << "";
    // Ctrl+P opens the register through menu 21 as well; menu 24 alone does not open it.
    QTest::newRow("Ctrl+P by the second right") << 0 << "21:1" << int(Qt::Key_P) << "_PenjualanPOS";
    QTest::newRow("Ctrl+J in mode 2") << 2 << "24:1" << int(Qt::Key_J) << "_PenjualanBarang";
}

void TestMenu::shortcuts()
{
    QFETCH(int, mode);
    QFETCH(QString, rights);
    QFETCH(int, key);
    QFETCH(QString, opened);

    AppMode = quint8(mode);
    TfrmMenuUtama menu;
    logIn(rights);
    menu.SetMenuAkses(true);
    // Cleared after SetMenuAkses and before any key, so only calls made by the shortcut are
    // compared.
    g_calls.clear();
    menu.show();
    // Shortcuts reach the menu only while its window is active.
    QApplication::setActiveWindow(&menu);
    QVERIFY(QTest::qWaitForWindowActive(&menu));
    QTest::keyClick(&menu, Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(g_calls, opened.isEmpty() ? QStringList() : QStringList{opened});
}

void TestMenu::framework_window_keeps_its_shortcut()
{
    TfrmMenuUtama menu;
    logIn(QStringLiteral("20:1"));
    menu.SetMenuAkses(true);
    g_calls.clear();
    menu.show();
    QApplication::setActiveWindow(&menu);
    QVERIFY(QTest::qWaitForWindowActive(&menu));

    auto *list = new TfrmPrintable;
    // HostForm puts the window inside the menu's MDI area, where the menu's own Ctrl+P would also
    // apply.
    HostForm(list);
    list->show();
    list->edit->setFocus();
    QTRY_VERIFY(list->edit->hasFocus());
    QTest::keyClick(list->edit, Qt::Key_P, Qt::ControlModifier);
    // The hosted window's Ctrl+P wins: it prints once and no module is called.
    QCOMPARE(list->prints, 1);
    QVERIFY(g_calls.isEmpty());

    // Outside the list the key opens the cash register again.
    list->close();
    // The hosted window has to be gone from the MDI area before Ctrl+P belongs to the menu alone
    // again.
    QTRY_VERIFY(menu.mdiMain->subWindowList().isEmpty());
    menu.setFocus();
    QTRY_VERIFY(menu.hasFocus());
    QTest::keyClick(&menu, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(g_calls, QStringList{QStringLiteral("_PenjualanPOS")});
}

void TestMenu::after_login_order_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("company");
    QTest::addColumn<bool>("failSetting");
    QTest::addColumn<QStringList>("calls");

    // The settings module runs first only with right 3 and a company name that is empty or blank;
    // a level 2 user holding right 20 gets the register next; the reminder comes last, needs right
    // 32 and is left out in mode 2.
    const QString reminder = kReminderAtLogin;
    QTest::newRow("settings first when the company has no name")
        << 0 << "3:1,20:1,32:1" << 1 << "" << false << QStringList{"_Setting", reminder};
    QTest::newRow("a name of blanks is no name")
        << 0 << "3:1" << 1 << "   " << false << QStringList{"_Setting"};
    QTest::newRow("named company: no settings")
        << 0 << "3:1,32:1" << 1 << "Toko Maju" << false << QStringList{reminder};
    QTest::newRow("no settings right") << 0 << "20:1,32:1" << 1 << "" << false << QStringList{reminder};
    QTest::newRow("cashier: register, then reminder")
        << 0 << "3:1,20:1,32:1" << 2 << "" << false << QStringList{"_Setting", "_PenjualanPOS", reminder};
    QTest::newRow("cashier level without the register right") << 0 << "21:1,32:1" << 2 << "Toko" << false
                                                              << QStringList{reminder};
    QTest::newRow("register right at another level") << 0 << "20:1" << 3 << "Toko" << false << QStringList{};
    QTest::newRow("mode 2 offers no reminder") << 2 << "20:1,32:1" << 2 << "Toko" << false
                                               << QStringList{"_PenjualanPOS"};
    QTest::newRow("a failing settings window does not stop the rest")
        << 0 << "3:1,20:1,32:1" << 2 << "" << true << QStringList{"_PenjualanPOS", reminder};
}

void TestMenu::after_login_order()
{
    QFETCH(int, mode);
    QFETCH(QString, rights);
    QFETCH(int, level);
    QFETCH(QString, company);
    QFETCH(bool, failSetting);
    QFETCH(QStringList, calls);

    AppMode = quint8(mode);
    SettingCompany[cpNama] = company;
    g_failSetting = failSetting;
    TfrmMenuUtama menu;
    // Replacing the login dialog with a lambda that logs in and returns true lets _Login run its
    // after-login steps without any window.
    menu.FShowLogin = [&] {
        logIn(rights, level);
        return true;
    };
    menu.Action(QStringLiteral("_Login"))->execute();
    QCOMPARE(g_calls, calls);
    // A failing settings window reports its error and the remaining modules still run.
    QCOMPARE(m_prompter->texts(), failSetting ? QStringList{"Pengaturan rusak"} : QStringList{});
}

void TestMenu::logout_closes_module_windows()
{
    TfrmMenuUtama menu;
    QCOMPARE(menu.windowTitle(), QStringLiteral("Kalvonte v3.0.0.6 - Main Menu"));
    logIn(QStringLiteral("15:1"));
    menu.SetMenuAkses(true);
    menu.show();
    // QPointer turns null once the window is deleted, which shows that logout deleted it and did
    // not just hide it.
    QPointer<TfrmBase> hosted = new TfrmPrintable;
    HostForm(hosted);
    hosted->show();
    // This window is not hosted in the MDI area; logout must close it too.
    QPointer<TfrmBase> plain = new TfrmPrintable;
    plain->show();

    m_prompter->answer(false);
    // Saying no still counts as a run action, but the windows and the user stay as they were.
    QVERIFY(menu.Action(QStringLiteral("_Logout"))->execute());
    QCOMPARE(m_prompter->lastText(), QStringLiteral("Anda yakin untuk logout?"));
    QVERIFY(hosted && plain);
    QCOMPARE(CurrentUser.iduser, 9);

    m_prompter->answer(true);
    menu.Action(QStringLiteral("_Logout"))->execute();
    // QTRY because the windows are deleted later from the event loop, not inside execute().
    QTRY_VERIFY(!hosted);
    QTRY_VERIFY(!plain);
    QCOMPARE(CurrentUser.iduser, 0);
    QVERIFY(CurrentUser.nama.isEmpty());
    QVERIFY(!menu.Action(QStringLiteral("_Barang"))->isEnabled());
    QVERIFY(menu.Action(QStringLiteral("_Login"))->isEnabled());
    QCOMPARE(menu.StatusText(4), QStringLiteral("Login : "));
}

void TestMenu::exit_asks_first()
{
    TfrmMenuUtama menu;
    menu.show();
    m_prompter->answer(false);
    menu.Action(QStringLiteral("_Keluar"))->execute();
    QCOMPARE(m_prompter->lastText(), QStringLiteral("Anda yakin ingin keluar dari aplikasi?"));
    QVERIFY(menu.isVisible());
    m_prompter->answer(true);
    menu.Action(QStringLiteral("_Keluar"))->execute();
    QVERIFY(!menu.isVisible());
}

void TestMenu::missing_accounting_program()
{
    TfrmMenuUtama menu;
    // The path is cleared again before the checks so that a failing comparison does not leave it
    // set for later tests.
    SettingPengaturan[pgAppAkuntansi] = QStringLiteral("/tidak/ada/Akuntansi");
    // RunGuarded returns false because the action failed, and the failure is shown as a warning
    // rather than an error.
    QVERIFY(!RunGuarded(&menu, [&] { menu.Action(QStringLiteral("_Akuntansi"))->execute(); }));
    SettingPengaturan[pgAppAkuntansi].clear();
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Aplikasi akuntansi tidak ada")});
    QCOMPARE(m_prompter->messages().first().kind, mkWarning);
}

void TestMenu::no_exception_leaves_the_event_loop()
{
    TThrowing receiver;
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    // The exception from the event handler is caught by the application's guard and shown as an
    // error message, so processEvents returns normally.
    QCoreApplication::processEvents();
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Stok tidak cukup")});
    QCOMPARE(m_prompter->messages().first().kind, mkError);
}

void TestMenu::wheel_over_grids_data()
{
    QTest::addColumn<bool>("standard");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("row");      // current row after the turn, from row 20
    QTest::addColumn<bool>("scrolled");
    // On a standard grid one notch of 120 moves the current row by one, up for a positive delta
    // and down for a negative one, and does not scroll; a list grid scrolls and keeps its row.
    QTest::newRow("standard grid, away: up one row") << true << 120 << 19 << false;
    QTest::newRow("standard grid, towards: down one row") << true << -120 << 21 << false;
    QTest::newRow("list grid scrolls") << false << -120 << 20 << true;
}

void TestMenu::wheel_over_grids()
{
    QFETCH(bool, standard);
    QFETCH(int, delta);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    TArDataset ds;
    ds.createDataset({TArField(QStringLiteral("nama"), fkString, 20)});
    // 200 rows are more than a 300 pixel high window can show, so the grid has room to scroll.
    for (int i = 0; i < 200; ++i) {
        ds.append();
        ds.setValue(0, QStringLiteral("Barang %1").arg(i));
        ds.post();
    }
    auto *grid = new TArDBGrid;
    grid->setDataset(&ds);
    if (standard)
        SetStandardDataGrid(grid);
    layout->addWidget(grid);
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(20, 0));
    // Centering row 20 leaves room to scroll both ways, and the scroll bar value is saved to tell
    // whether the wheel scrolled.
    grid->scrollTo(grid->currentIndex(), QAbstractItemView::PositionAtCenter);
    const int scroll = grid->verticalScrollBar()->value();

    const QPoint at = grid->viewport()->rect().center();
    // One notch is 120 in angleDelta; the event goes straight to the viewport, where the grid
    // receives wheel events.
    QWheelEvent wheel(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &wheel);
    QTEST(grid->currentIndex().row(), "row");
    QTEST(grid->verticalScrollBar()->value() != scroll, "scrolled");
}

// The program's own application object, with its guard around every event.
int main(int argc, char *argv[])
{
    // TArApplication replaces QTEST_MAIN's application so that no_exception_leaves_the_event_loop
    // runs under the program's guard.
    TArApplication app(argc, argv);
    // Pins font sizes to 96 DPI so that the grid's row heights do not depend on the screen.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestMenu test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_menu.moc"
