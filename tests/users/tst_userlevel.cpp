/*
 * Drives the user-level window (TfrmDataUserLevel) with real mouse and keyboard input on a scratch
 * retail database, and checks that the user_hakakses table, the detail dataset qryDtl and the
 * rights a login reads all stay in step. init empties the database, adds levels 3 and 4 and user
 * 5, gives every level its default rights and logs in as user 5 on level 4. Level 3 gets a mixed
 * pattern so that any flip shows. Each test opens the window with openOn, which moves qryDaftar to
 * a level, and compares rights snapshots taken before and after a gesture. cell and clickTitle
 * turn a menu id and a field name into viewport points, so they follow the grid's current sort and
 * scroll.
 */
#include "ArAction.h"
#include "ArDB.h"
#include "ArDBGrid.h"
#include "ArDataset.h"
#include "ArErrors.h"
#include "ArGuard.h"
#include "DatabaseScripts.h"
#include "RecordingPrompter.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "TypeUnit.h"
#include "UserLevelUnit.h"
#include "UserTestSupport.h"
#include "WindowTyping.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QTest>

// The level window: its rights grid and its guards.
class TestUserLevel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void gridChangesExactlyItsCells_data();
    void gridChangesExactlyItsCells();
    void outsideEditModeTheGridOnlySorts();
    void titleTwiceSetsThenClears();
    void protectedLevelsAreOnlyReGranted_data();
    void protectedLevelsAreOnlyReGranted();
    void editModeEndsWithAnotherLevelOrAnEdit();
    void newLevelGetsItsRows();
    void guardsOfTheWindow();
    void pickerReturnsTheChosenLevel();
    void rightsGridShowsWhole();

private:
    // Every right of a level: "menu:Right" → 0/1.
    QMap<QString, int> rights(int level) const;
    // Shows the window, waits for it to become active, and moves qryDaftar to the given level;
    // returns null if either step fails, so callers QVERIFY the result.
    std::unique_ptr<TfrmDataUserLevel> openOn(int level);
    // Returns the on-screen centre of one rights cell, found by idmenu rather than by row number.
    QPoint cell(TfrmDataUserLevel &form, int menu, const QString &field) const;
    void clickTitle(TfrmDataUserLevel &form, const QString &field) const;

    // Opened once in initTestCase and emptied again by each init, so tests share the connection
    // but not each other's rows.
    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    // Created in init and reset in cleanup, so each test runs under a fresh login.
    std::unique_ptr<UserSession> m_session;
};

namespace {

// The order must match the column order of the SELECT in rights and the order of HakActions,
// because both are read by the same index i.
const QStringList kRights{QStringLiteral("Status"), QStringLiteral("Tambah"), QStringLiteral("Ubah"),
                          QStringLiteral("Hapus"), QStringLiteral("Cetak")};

} // namespace

void TestUserLevel::initTestCase()
{
    SCRATCH_OPEN(m_db);
    // Returns an error text that is empty on success; QVERIFY2 prints it when the open fails.
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
}

void TestUserLevel::init()
{
    // Emptying before every test keeps writes from one test, such as a whole-column title click,
    // from leaking into the next.
    RunSqlScript(m_db.db(), TDatabaseScripts::BuiltIn().kosongkan);
    m_db.exec(QStringLiteral("INSERT INTO user_level (idlevel, namalevel) VALUES (3, 'Gudang'), (4, 'Supervisor')"));
    // User 5 is the one logged in below, and it keeps level 4 in use, which the delete check in
    // guardsOfTheWindow relies on.
    m_db.exec(QStringLiteral("INSERT INTO `user` (iduser, uname, nama, pwd, idlevel, aktif) VALUES "
                             "(5, 'spv', 'Supervisor', MD5(''), 4, 1)"));
    // Defaults are written before the two updates below, because those updates only change rows
    // that already exist.
    for (int level : {1, 2, 3, 4})
        SetDefaultHakAkses(level);
    // The supervisor manages levels.
    m_db.exec(QStringLiteral("UPDATE user_hakakses SET status = 1, tambah = 1, ubah = 1, hapus = 1 "
                             "WHERE idlevel = 4 AND idmenu IN (1, 2)"));
    // Level 3 holds a pattern, so that a change shows against it.
    m_db.exec(QStringLiteral("UPDATE user_hakakses SET status = idmenu % 2, ubah = 1 - idmenu % 3 "
                             "WHERE idlevel = 3"));
    m_session = std::make_unique<UserSession>();
    // Level 4 becomes the logged-in user's own level, which protectedLevelsAreOnlyReGranted treats
    // as protected.
    UserSession::login(5, 4, QStringLiteral("Supervisor"));
}

void TestUserLevel::cleanup()
{
    m_session.reset();
}

QMap<QString, int> TestUserLevel::rights(int level) const
{
    QMap<QString, int> out;
    // SqlRows yields each row as text joined by '|'. v[0] is idmenu and v[1..5] are the five
    // rights in kRights order. For example, the row "7|1|0|0|1|1" becomes 7:Status=1, 7:Tambah=0,
    // 7:Ubah=0, 7:Hapus=1, 7:Cetak=1.
    const QStringList rows = SqlRows(m_db.db(), QStringLiteral("SELECT idmenu, status, tambah, ubah, hapus, cetak "
                                                               "FROM user_hakakses WHERE idlevel = %1")
                                                    .arg(level));
    for (const QString &row : rows) {
        const QStringList v = row.split(u'|');
        for (int i = 0; i < kRights.size(); ++i)
            out.insert(v[0] + u':' + kRights[i], v[i + 1].toInt());
    }
    return out;
}

std::unique_ptr<TfrmDataUserLevel> TestUserLevel::openOn(int level)
{
    auto form = std::make_unique<TfrmDataUserLevel>();
    // A fixed size keeps every rights column inside the viewport, so the points from cell land on
    // real cells.
    form->resize(1000, 700);
    form->show();
    // The window must be active before PressKey is used, or the key events would go elsewhere.
    QApplication::setActiveWindow(form.get());
    if (!QTest::qWaitForWindowActive(form.get()) || !form->qryDaftar->locate(QStringLiteral("idlevel"), level))
        return nullptr;
    return form;
}

// A click on the column's title.
void TestUserLevel::clickTitle(TfrmDataUserLevel &form, const QString &field) const
{
    QHeaderView *titles = form.dbgDtl->horizontalHeader();
    const int column = form.dbgDtl->columnOfField(field);
    // The click lands 5 px inside the section's left edge, at half the header height.
    // sectionViewportPosition already accounts for horizontal scrolling.
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(column) + 5, titles->height() / 2));
}

QPoint TestUserLevel::cell(TfrmDataUserLevel &form, int menu, const QString &field) const
{
    TArDBGrid *grid = form.dbgDtl;
    // This assumes that grid row numbers equal qryDtl row numbers, including after any sort.
    const int row = form.qryDtl->findRow({QStringLiteral("idmenu")}, {menu});
    const QModelIndex index = grid->model()->index(row, grid->columnOfField(field));
    // Scrolling first matters because visualRect of an off-screen row lies outside the viewport,
    // and the click would then miss.
    grid->scrollTo(index);
    return grid->visualRect(index).center();
}

void TestUserLevel::gridChangesExactlyItsCells_data()
{
    // Any gesture text that is not "click" or "double" and does not contain "space" is treated as
    // a title click.
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("menu");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("changed");   // "menu:Right" cells that flip

    QTest::newRow("click on a right") << "click" << 5 << "Tambah" << QStringList{"5:Tambah"};
    QTest::newRow("click on a set right") << "click" << 7 << "Status" << QStringList{"7:Status"};
    QTest::newRow("space on a right") << "space" << 12 << "Cetak" << QStringList{"12:Cetak"};
    // A single click on the menu name must change nothing. A double click on the name, two rows
    // below, flips all five rights of that menu.
    QTest::newRow("click on the menu name") << "click" << 5 << "menuname" << QStringList{};
    QTest::newRow("double click on a right")
        << "double" << 7 << "Ubah" << QStringList{"7:Status", "7:Tambah", "7:Ubah", "7:Hapus", "7:Cetak"};
    QTest::newRow("double click on the menu name")
        << "double" << 48 << "menuname" << QStringList{"48:Status", "48:Tambah", "48:Ubah", "48:Hapus", "48:Cetak"};
    QTest::newRow("ctrl+space on a right")
        << "ctrl+space" << 9 << "Hapus" << QStringList{"9:Status", "9:Tambah", "9:Ubah", "9:Hapus", "9:Cetak"};
    QStringList cetak;
    // Builds the list of every menu's Cetak cell: ctrl+shift+space acts on the whole column, not
    // just on menu 30.
    for (int menu = 1; menu <= MenuCount; ++menu)
        cetak << QStringLiteral("%1:Cetak").arg(menu);
    QTest::newRow("ctrl+shift+space on a right") << "ctrl+shift+space" << 30 << "Cetak" << cetak;
    QStringList hapus;
    for (int menu = 1; menu <= MenuCount; ++menu)
        hapus << QStringLiteral("%1:Hapus").arg(menu);
    QTest::newRow("title of a right") << "title" << 1 << "Hapus" << hapus;
}

void TestUserLevel::gridChangesExactlyItsCells()
{
    QFETCH(QString, gesture);
    QFETCH(int, menu);
    QFETCH(QString, field);
    QFETCH(QStringList, changed);

    RecordingPrompter prompter;
    auto form = openOn(3);
    QVERIFY(form);
    // Pressing btnSetting enters edit mode. The button text then changes, and the check against it
    // confirms the switch.
    QTest::mouseClick(form->btnSetting, Qt::LeftButton);
    QVERIFY(form->EditHakAkses());
    QCOMPARE(form->btnSetting->text(), QStringLiteral("Selesai Setting"));
    const QMap<QString, int> before = rights(3);

    QWidget *viewport = form->dbgDtl->viewport();
    if (gesture == u"click") {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cell(*form, menu, field));
    } else if (gesture.contains(u"space")) {
        // A click on the menu's name, then the arrows to the right.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cell(*form, menu, QStringLiteral("menuname")));
        QCOMPARE(QApplication::focusWidget(), form->dbgDtl);
        const int column = form->dbgDtl->columnOfField(field);
        // The 10-step cap stops the loop if Right ever stops moving the index; the QCOMPARE below
        // then reports the miss.
        for (int step = 0; step < 10 && form->dbgDtl->currentIndex().column() < column; ++step)
            QVERIFY(PressKey(Qt::Key_Right));
        QCOMPARE(form->dbgDtl->currentIndex().column(), column);
        Qt::KeyboardModifiers modifiers;
        if (gesture.contains(u"ctrl"))
            modifiers |= Qt::ControlModifier;
        if (gesture.contains(u"shift"))
            modifiers |= Qt::ShiftModifier;
        QVERIFY(PressKey(Qt::Key_Space, modifiers));
    } else if (gesture == u"double") {
        doubleClick(viewport, cell(*form, menu, field));
    } else {
        clickTitle(*form, field);
    }
    // No prompt may appear for any gesture; on failure the recorded texts are printed.
    QVERIFY2(prompter.messages().isEmpty(), qPrintable(prompter.texts().join(u'\n')));

    const QMap<QString, int> after = rights(3);
    QStringList flipped;
    // Every key in before is checked in after. value() returns 0 for a key that has vanished, so a
    // deleted row also counts as a flip.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (after.value(it.key()) != it.value())
            flipped << it.key();
    }
    // Both lists are sorted, because the order of QMap keys differs from the order in the data
    // rows.
    flipped.sort();
    changed.sort();
    QCOMPARE(flipped, changed);
    // Whole-column gestures must leave every changed cell at 1 rather than simply toggling each
    // cell, starting from level 3's state.
    if (gesture == u"title" || gesture.contains(u"shift")) {
        for (const QString &key : changed)
            QCOMPARE(after.value(key), 1);
    }
    // The grid shows what the table holds.
    const int row = form->qryDtl->findRow({QStringLiteral("idmenu")}, {menu});
    for (const QString &right : kRights)
        QCOMPARE(form->qryDtl->value(row, form->qryDtl->fieldIndex(right)).toInt(),
                 after.value(QStringLiteral("%1:%2").arg(menu).arg(right)));

    // A new login of the level reads them.
    const THakAkses read = LoadHakAkses(3);
    for (int m = 1; m <= MenuCount; ++m) {
        for (int i = 0; i < kRights.size(); ++i) {
            const bool held = read[std::size_t(m - 1)] & HakActions[std::size_t(i)];
            QCOMPARE(held, after.value(QStringLiteral("%1:%2").arg(m).arg(kRights[i])) == 1);
        }
    }
}

void TestUserLevel::outsideEditModeTheGridOnlySorts()
{
    RecordingPrompter prompter;
    auto form = openOn(3);
    QVERIFY(form);
    // Without pressing btnSetting the window is not in edit mode. Clicks, double clicks and
    // right-title clicks must then leave the table alone.
    QVERIFY(!form->EditHakAkses());
    QCOMPARE(form->btnSetting->text(), QStringLiteral("Setting Hak Akses"));
    const QMap<QString, int> before = rights(3);
    QTest::mouseClick(form->dbgDtl->viewport(), Qt::LeftButton, {}, cell(*form, 5, QStringLiteral("Tambah")));
    doubleClick(form->dbgDtl->viewport(), cell(*form, 6, QStringLiteral("Ubah")));
    clickTitle(*form, QStringLiteral("Hapus"));
    QCOMPARE(rights(3), before);
    clickTitle(*form, QStringLiteral("menuname"));
    // sortFields must hold exactly menuname, so the earlier click on the Hapus title left no sort
    // field behind.
    QCOMPARE(form->qryDtl->sortFields(), QStringList{QStringLiteral("menuname")});
    QVERIFY(prompter.messages().isEmpty());
}

void TestUserLevel::titleTwiceSetsThenClears()
{
    auto form = openOn(3);
    QVERIFY(form);
    QTest::mouseClick(form->btnSetting, Qt::LeftButton);
    clickTitle(*form, QStringLiteral("Hapus"));
    // With 48 rows for level 3, a sum of 48 means the first title click set every Hapus cell.
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT SUM(hapus) FROM user_hakakses WHERE idlevel = 3")),
             QStringLiteral("48"));
    clickTitle(*form, QStringLiteral("Hapus"));
    // A second click on the same title clears the column. The level-1 check below shows that the
    // write is limited to the shown level.
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT SUM(hapus) FROM user_hakakses WHERE idlevel = 3")),
             QStringLiteral("0"));
    // Other levels are untouched.
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT SUM(hapus) FROM user_hakakses WHERE idlevel = 1")),
             QStringLiteral("48"));
}

void TestUserLevel::protectedLevelsAreOnlyReGranted_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("Administrator") << 1;
    // Level 4 is protected here only because init logged in on it.
    QTest::newRow("the logged-in user's level") << 4;
}

void TestUserLevel::protectedLevelsAreOnlyReGranted()
{
    QFETCH(int, level);
    // Clearing level 1's Cetak first makes the re-grant visible: pressing btnSetting must bring
    // the sum back to 48 instead of entering edit mode.
    m_db.exec(QStringLiteral("UPDATE user_hakakses SET cetak = 0 WHERE idlevel = 1"));
    const QMap<QString, int> own = rights(4);
    auto form = openOn(level);
    QVERIFY(form);
    QTest::mouseClick(form->btnSetting, Qt::LeftButton);
    QVERIFY(!form->EditHakAkses());
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT SUM(cetak) FROM user_hakakses WHERE idlevel = 1")),
             QStringLiteral("48"));
    // The logged-in level's rights must come out of the button press exactly as they went in.
    QCOMPARE(rights(4), own);
    // The name of the own level cannot be touched either.
    QCOMPARE(form->pnlDtl->isEnabled(), level != 4);
}

void TestUserLevel::editModeEndsWithAnotherLevelOrAnEdit()
{
    RecordingPrompter prompter;
    auto form = openOn(3);
    QVERIFY(form);
    QTest::mouseClick(form->btnSetting, Qt::LeftButton);
    QVERIFY(form->EditHakAkses());
    // Moving to another level ends edit mode, and the detail dataset follows to level 2.
    QVERIFY(form->qryDaftar->locate(QStringLiteral("idlevel"), 2));
    QVERIFY(!form->EditHakAkses());
    QCOMPARE(form->qryDtl->value(u"idlevel").toInt(), 2);

    QVERIFY(form->qryDaftar->locate(QStringLiteral("idlevel"), 3));
    QTest::mouseClick(form->btnSetting, Qt::LeftButton);
    QVERIFY(form->EditHakAkses());
    // F2 starts editing the level itself, which ends rights editing and disables _SettingHak until
    // Cancel returns qryDaftar to browse.
    QVERIFY(PressKey(Qt::Key_F2));
    QCOMPARE(form->qryDaftar->state(), TArDataset::dsEdit);
    QVERIFY(!form->EditHakAkses());
    QVERIFY(!form->_SettingHak->isEnabled());
    QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    QCOMPARE(form->qryDaftar->state(), TArDataset::dsBrowse);
    QVERIFY(form->_SettingHak->isEnabled());
}

void TestUserLevel::newLevelGetsItsRows()
{
    RecordingPrompter prompter;
    auto form = openOn(3);
    QVERIFY(form);
    // Insert starts a new level and puts focus on the name edit.
    QVERIFY(PressKey(Qt::Key_Insert));
    QCOMPARE(QApplication::focusWidget(), form->edtNama);
    // Saving with an empty name gives one prompt and keeps the row in insert state.
    QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Nama Level harus diisi")});
    QCOMPARE(form->qryDaftar->state(), TArDataset::dsInsert);

    QVERIFY(TypeInto(form->edtNama, QStringLiteral("Kasir Malam")));
    QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
    QCOMPARE(form->qryDaftar->state(), TArDataset::dsBrowse);
    const QString id = SqlValue(m_db.db(), QStringLiteral("SELECT idlevel FROM user_level WHERE namalevel = 'Kasir Malam'"));
    QVERIFY(!id.isEmpty());
    // The saved level gets 48 rights rows, all at zero.
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM user_hakakses WHERE idlevel = %1").arg(id)),
             QStringLiteral("48"));
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT SUM(status + tambah + ubah + hapus + cetak) "
                                                "FROM user_hakakses WHERE idlevel = %1")
                                     .arg(id)),
             QStringLiteral("0"));
    // The grid shows the new level's rows.
    QCOMPARE(form->qryDaftar->value(u"idlevel").toString(), id);
    // After the save, qryDaftar sits on the new level and the grid holds its 48 rows.
    QCOMPARE(form->qryDtl->recordCount(), 48);
}

void TestUserLevel::guardsOfTheWindow()
{
    RecordingPrompter prompter;
    auto form = openOn(1);
    QVERIFY(form);
    QVERIFY(PressKey(Qt::Key_F2));
    QCOMPARE(prompter.lastText(), QStringLiteral("User Level Administrator tidak bisa diedit"));
    QCOMPARE(form->qryDaftar->state(), TArDataset::dsBrowse);

    prompter.clear();
    // For level 1 the refusal is the only text shown: no confirmation is asked first.
    QVERIFY(PressKey(Qt::Key_Delete, Qt::ShiftModifier));
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Administrator tidak dapat dihapus")});

    // Level 2: asked first, then refused.
    QVERIFY(form->qryDaftar->locate(QStringLiteral("idlevel"), 2));
    prompter.clear();
    // answer(true) sets the reply to the confirmation question before the key press that triggers
    // it.
    prompter.answer(true);
    QVERIFY(PressKey(Qt::Key_Delete, Qt::ShiftModifier));
    QCOMPARE(prompter.texts(), (QStringList{QStringLiteral("Yakin ingin menghapus data?"),
                                            QStringLiteral("User Level Kasir tidak bisa dihapus")}));

    // A level still in use stays; the database says why.
    QVERIFY(form->qryDaftar->locate(QStringLiteral("idlevel"), 4));
    prompter.clear();
    prompter.answer(true);
    QVERIFY(PressKey(Qt::Key_Delete, Qt::ShiftModifier));
    // Level 4 is still used by user 5, so the database refuses the delete. The window shows this
    // message and the row stays.
    QCOMPARE(prompter.lastText(), QStringLiteral("Data tidak dapat dihapus karena sudah digunakan dalam proses"));
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM user_level WHERE idlevel = 4")),
             QStringLiteral("1"));

    // A level nobody uses goes with its rights rows.
    QVERIFY(form->qryDaftar->locate(QStringLiteral("idlevel"), 3));
    prompter.clear();
    prompter.answer(true);
    QVERIFY(PressKey(Qt::Key_Delete, Qt::ShiftModifier));
    // Level 3 has no user, so its rights rows are removed with it.
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM user_hakakses WHERE idlevel = 3")),
             QStringLiteral("0"));
}

void TestUserLevel::pickerReturnsTheChosenLevel()
{
    RecordingPrompter prompter;
    QString keywordShown;
    // The callback runs on the dialog that CariUserLevel opens modally, so it must be registered
    // before that call.
    RunModalWith([&](QDialog *dialog) {
        auto *form = qobject_cast<TfrmDataUserLevel *>(dialog);
        QVERIFY(form);
        keywordShown = form->edtKeyword->text();
        // The keyword "gud" leaves a single record (level 3, 'Gudang'), and Ctrl+Return picks it.
        QCOMPARE(form->qryDaftar->recordCount(), 1);
        QApplication::setActiveWindow(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
        QVERIFY(PressKey(Qt::Key_Return, Qt::ControlModifier));
    });
    const TDataUserLevel chosen = CariUserLevel(QStringLiteral("gud"));
    QCOMPARE(keywordShown, QStringLiteral("gud"));
    QCOMPARE(chosen.idlevel.toInt(), 3);
    QCOMPARE(chosen.namalevel, QStringLiteral("Gudang"));

    // Esc gives nothing, even after the cursor moved.
    RunModalWith([](QDialog *dialog) {
        auto *form = qobject_cast<TfrmDataUserLevel *>(dialog);
        // Moving to the last row and then pressing Esc must still return a null idlevel.
        form->qryDaftar->last();
        QApplication::setActiveWindow(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
        QVERIFY(PressKey(Qt::Key_Escape));
    });
    QVERIFY(CariUserLevel(QString()).idlevel.isNull());

    // "NewData" opens on a new row for a user who may add levels.
    RunModalWith([](QDialog *dialog) {
        auto *form = qobject_cast<TfrmDataUserLevel *>(dialog);
        // The "NewData" keyword opens the dialog already in insert state for a supervisor, who can
        // add levels.
        QCOMPARE(form->qryDaftar->state(), TArDataset::dsInsert);
        QApplication::setActiveWindow(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
        QCOMPARE(QApplication::focusWidget(), form->edtNama);
        QVERIFY(TypeKeys(QStringLiteral("Gudang Baru")));
        QVERIFY(PressKey(Qt::Key_S, Qt::ControlModifier));
        QCOMPARE(form->qryDaftar->state(), TArDataset::dsBrowse);
        QVERIFY(PressKey(Qt::Key_Return, Qt::ControlModifier));
    });
    const TDataUserLevel added = CariUserLevel(QStringLiteral("NewData"));
    QCOMPARE(added.namalevel, QStringLiteral("Gudang Baru"));
    // Levels 1 to 4 exist after init, so a new id must be above 4.
    QVERIFY(added.idlevel.toInt() > 4);
}

void TestUserLevel::rightsGridShowsWhole()
{
    // Maximized in the main window on a 1366x768 screen, and at the least size.
    for (const QSize size : {QSize(1358, 606), QSize(766, 560)}) {
        auto form = openOn(3);
        QVERIFY(form);
        form->resize(size);
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QApplication::processEvents();
        TArDBGrid *grid = form->dbgDtl;
        QStringList shown;
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            if (grid->isColumnHidden(c))
                continue;
            shown.append(grid->model()->headerData(c, Qt::Horizontal).toString());
            // Each visible column must end inside the viewport width, which makes the horizontal
            // scrollbar check below a second, independent check.
            QVERIFY2(grid->columnViewportPosition(c) + grid->columnWidth(c) <= grid->viewport()->width(),
                     qPrintable(grid->model()->headerData(c, Qt::Horizontal).toString()));
        }
        // The shown titles are the menu name plus the five rights, in kRights order.
        QCOMPARE(shown, QStringList{QStringLiteral("Nama Menu")} + kRights);   // idlevel, idmenu hidden
        QVERIFY(!grid->horizontalScrollBar()->isVisible());
        // The group box's title must fit within its width at both sizes.
        QVERIFY(form->grpHakAkses->fontMetrics().horizontalAdvance(form->grpHakAkses->title())
                < form->grpHakAkses->width());
    }
}

// QTEST_MAIN creates the QApplication the widgets need. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestUserLevel)
#include "tst_userlevel.moc"
