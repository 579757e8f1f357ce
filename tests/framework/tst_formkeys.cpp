/*
 * Qt Test cases for keyboard handling shared by the forms. They cover Enter and Shift+Enter moving
 * between controls, Esc cancelling or closing, and the close question Esc can raise. They also
 * cover Batal versus Esc on an entry holding typed work, shortcuts reaching only the focused
 * window, Ctrl+S clicking only a usable save button, and where the focus lands when a window
 * opens. init shows a main window with an MDI area registered through SetMdiArea, plus a fresh
 * recording prompter and rights object; cleanup unregisters the area before the main window and
 * area are destroyed.
 */
#include "ArForms.h"
#include "DialogForm.h"
#include "RecordingPrompter.h"
#include "TestForms.h"
#include "TransaksiForm.h"
#include "ArDBGrid.h"
#include "ArGuiPrompter.h"
#include "ArLookupEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMessageBox>
#include <QScopeGuard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Menu number for the rights given to the lists in the shortcut test.
const int kMenu = 7;

// An entry that asks on close, shown with "113000" typed into its field.
QLineEdit *showTyped(TfrmTransaksi &entry)
{
    // Asking on close is turned on, so Esc on typed work raises the close question.
    entry.SetAskOnClose(true);
    // Typing into this field on the entry panel gives the entry the work that
    // batalDiscardsEscapeAsks relies on.
    auto *edit = new QLineEdit(entry.pnlTrans);
    entry.show();
    QApplication::setActiveWindow(&entry);
    // Returns nullptr if the window never becomes active or the field never gets the focus;
    // callers check the result with QVERIFY.
    if (!QTest::qWaitForWindowActive(&entry))
        return nullptr;
    edit->setFocus();
    if (!QTest::qWaitFor([edit] { return edit->hasFocus(); }))
        return nullptr;
    QTest::keyClicks(edit, QStringLiteral("113000"));
    return edit;
}

} // namespace

class TestFormKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void enterMovesThroughControls();
    void escapePressesCancel_data();
    void escapePressesCancel();
    void escapeCancelsListEditFirst();
    void batalDiscardsEscapeAsks_data();
    void batalDiscardsEscapeAsks();
    void enterOnCloseQuestionStays();
    void shortcutsStayInTheirWindow_data();
    void shortcutsStayInTheirWindow();
    void saveShortcutClicksOnlyUsableSaveButton();
    void opensOnFirstField_data();
    void opensOnFirstField();

private:
    // Owns the main window; m_area is its central widget, so it is destroyed along with it.
    std::unique_ptr<QMainWindow> m_main;
    QMdiArea *m_area = nullptr;
    std::unique_ptr<TestRights> m_rights;
    // Recreated for each test function; tests queue choices on it and compare the texts shown.
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestFormKeys::init()
{
    m_prompter = std::make_unique<RecordingPrompter>();
    m_rights = std::make_unique<TestRights>();
    m_main = std::make_unique<QMainWindow>();
    m_area = new QMdiArea;
    m_main->setCentralWidget(m_area);
    m_main->resize(1400, 900);
    SetMdiArea(m_area);
    m_main->show();
    QApplication::setActiveWindow(m_main.get());
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
}

void TestFormKeys::cleanup()
{
    // Unregistered first, so nothing refers to the area while the main window destroys it.
    SetMdiArea(nullptr);
    m_main.reset();
    m_rights.reset();
    m_prompter.reset();
}

void TestFormKeys::enterMovesThroughControls()
{
    TfrmDialog dialog;
    // Controls go on the dialog's data panel in focus order: two edits, a memo, a disabled edit
    // and a button.
    auto *layout = new QVBoxLayout(dialog.pnlData);
    auto *kode = new QLineEdit;
    auto *nama = new QLineEdit;
    auto *catatan = new QPlainTextEdit;
    auto *disabled = new QLineEdit;
    disabled->setEnabled(false);
    auto *cari = new QPushButton(QStringLiteral("Cari"));
    for (QWidget *w : std::initializer_list<QWidget *>{kode, nama, catatan, disabled, cari})
        layout->addWidget(w);
    // Counts clicks on the button to show that Enter never presses it.
    QSignalSpy clicked(cari, &QPushButton::clicked);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    kode->setFocus();
    QTRY_VERIFY(kode->hasFocus());

    press(Qt::Key_Return);
    QVERIFY(nama->hasFocus());
    press(Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(catatan->hasFocus());   // a memo too takes Enter as "next"
    // The memo stays empty, so Enter moved on instead of inserting a line break.
    QVERIFY(catatan->toPlainText().isEmpty());
    press(Qt::Key_Return);
    QVERIFY(cari->hasFocus());      // the disabled edit is skipped
    // Shift+Enter steps back through the same order.
    press(Qt::Key_Return, Qt::ShiftModifier);
    QVERIFY(catatan->hasFocus());
    press(Qt::Key_Return, Qt::ShiftModifier);
    QVERIFY(nama->hasFocus());

    // On a focused button Enter moves on (Shift+Enter back) and presses nothing.
    cari->setFocus();
    press(Qt::Key_Return);
    QVERIFY(!cari->hasFocus());
    cari->setFocus();
    press(Qt::Key_Return, Qt::ShiftModifier);
    QVERIFY(catatan->hasFocus());
    QCOMPARE(clicked.count(), 0);
    QVERIFY(dialog.isVisible());

    // A control that handles Enter itself (a scanner field) keeps it.
    kode->setProperty("arWantsEnter", true);
    QSignalSpy returned(kode, &QLineEdit::returnPressed);
    kode->setFocus();
    press(Qt::Key_Return);
    QCOMPARE(returned.count(), 1);
    QVERIFY(kode->hasFocus());
}

void TestFormKeys::escapePressesCancel_data()
{
    QTest::addColumn<QString>("window");
    // Each row names a window kind; in each, one Esc closes it with the Rejected result.
    QTest::newRow("dialog: Cancel") << "dialog";
    QTest::newRow("entry never entered: Batal closes") << "entry";
    QTest::newRow("entry for viewing: Batal closes") << "view";
    QTest::newRow("list: close") << "list";
}

void TestFormKeys::escapePressesCancel()
{
    QFETCH(QString, window);
    std::unique_ptr<TfrmBase> form;
    if (window == u"dialog") {
        form = std::make_unique<TfrmDialog>();
    } else if (window == u"list") {
        form = std::make_unique<TfrmTestList>();
    } else {
        // An entry with one field, made view-only for the "view" row.
        auto entry = std::make_unique<TfrmTransaksi>();
        new QLineEdit(entry->pnlTrans);
        entry->SetViewOnly(window == u"view");
        form = std::move(entry);
    }
    // For editable entries the save button gets the focus before showing, so Entered reports false
    // and Esc closes without the close question.
    if (auto *entry = qobject_cast<TfrmTransaksi *>(form.get()); entry && !entry->ViewOnly())
        entry->btnSimpan->setFocus();   // the focus never went into the entry panel
    form->show();
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    if (auto *entry = qobject_cast<TfrmTransaksi *>(form.get()); entry && !entry->ViewOnly())
        QVERIFY(!entry->Entered());
    press(Qt::Key_Escape);
    QVERIFY(!form->isVisible());
    QCOMPARE(form->result(), int(QDialog::Rejected));
}

void TestFormKeys::escapeCancelsListEditFirst()
{
    TfrmTestList list;
    FillRows(list.qryDaftar, {{QStringLiteral("Kopi"), QString()}});
    list.show();
    QApplication::setActiveWindow(&list);
    QVERIFY(QTest::qWaitForWindowActive(&list));
    list.dbgDaftar->setFocus();
    // The dataset is put in edit with a changed name while the grid has the focus.
    list.qryDaftar->edit();
    list.qryDaftar->setValue(u"nama", QStringLiteral("Teh"));

    // The first Esc cancels the edit and restores "Kopi" while the window stays; only the second
    // Esc closes it.
    press(Qt::Key_Escape);
    QVERIFY(list.isVisible());
    QCOMPARE(list.qryDaftar->state(), TArDataset::dsBrowse);
    QCOMPARE(list.qryDaftar->asString(u"nama"), QStringLiteral("Kopi"));
    press(Qt::Key_Escape);
    QVERIFY(!list.isVisible());
}

void TestFormKeys::batalDiscardsEscapeAsks_data()
{
    QTest::addColumn<bool>("escape");   // else a click on Batal
    QTest::addColumn<int>("answer");    // to the close question
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("stays");
    QTest::addColumn<int>("saves");     // clicks on Simpan

    // The close question the prompter records when Esc meets typed work.
    const QStringList ask{QStringLiteral("Simpan perubahan data?")};
    // An answer of -1 queues no choice; it goes with the Batal click, which asks nothing.
    QTest::newRow("Batal: closes, no question, no save") << false << -1 << QStringList{} << false << 0;
    QTest::newRow("Esc, Batal answered: stays") << true << int(chCancel) << ask << true << 0;
    QTest::newRow("Esc, Tidak: closes unsaved") << true << int(chNo) << ask << false << 0;
    // Ya clicks the window's own Simpan button once, and the window stays open.
    QTest::newRow("Esc, Ya: the window's save") << true << int(chYes) << ask << true << 1;
}

// An entry window holding typed work: Batal discards it at once; Esc asks
// what to do with it.
void TestFormKeys::batalDiscardsEscapeAsks()
{
    QFETCH(bool, escape);
    QFETCH(int, answer);
    QFETCH(QStringList, shown);
    QFETCH(bool, stays);
    QFETCH(int, saves);
    TfrmTransaksi entry;
    QLineEdit *edit = showTyped(entry);
    QVERIFY(edit);
    QSignalSpy saved(entry.btnSimpan, &QPushButton::clicked);

    m_prompter->clear();
    if (answer >= 0)
        m_prompter->answerChoice(NChoice(answer));
    if (escape)
        press(Qt::Key_Escape);
    else
        QTest::mouseClick(entry.btnBatal, Qt::LeftButton);
    QCOMPARE(m_prompter->texts(), shown);
    QCOMPARE(entry.isVisible(), stays);
    QCOMPARE(saved.count(), saves);
    if (!stays)
        QCOMPARE(entry.result(), int(QDialog::Rejected));
}

// The close question as shown: Enter on it answers neither Ya nor Tidak.
void TestFormKeys::enterOnCloseQuestionStays()
{
    // The recording prompter is dropped and the GUI prompter installed, so a real message box
    // appears. The scope guard puts the previous prompter back on every exit, including a failed
    // check.
    m_prompter.reset();
    TGuiPrompter gui;
    TPrompter *previous = SetPrompter(&gui);
    const auto restore = qScopeGuard([previous] { SetPrompter(previous); });
    TfrmTransaksi entry;
    QLineEdit *edit = showTyped(entry);
    QVERIFY(edit);
    QSignalSpy saved(entry.btnSimpan, &QPushButton::clicked);

    QString asked;
    // The zero-delay timer runs inside the modal box's event loop. It records the question and
    // presses Return on it, first saving a picture of the box when an environment variable names a
    // directory.
    QTimer::singleShot(0, [&asked] {
        QWidget *box = QApplication::activeModalWidget();
        if (auto *message = qobject_cast<QMessageBox *>(box)) {
            asked = message->text();
            if (const QString shots = qEnvironmentVariable("KALVONTE_SHOTS"); !shots.isEmpty())
                message->grab().save(shots + QStringLiteral("/tanya-simpan.png"));
            QTest::keyClick(message, Qt::Key_Return);
        }
    });
    press(Qt::Key_Escape);
    QCOMPARE(asked, QStringLiteral("Simpan perubahan data?"));
    // The entry stays open, nothing is saved and "113000" is still in the field.
    QVERIFY(entry.isVisible());
    QCOMPARE(saved.count(), 0);
    QCOMPARE(edit->text(), QStringLiteral("113000"));
}

void TestFormKeys::shortcutsStayInTheirWindow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("action");
    // Each key combination maps to the action whose run count must rise.
    QTest::newRow("F5") << int(Qt::Key_F5) << int(Qt::NoModifier) << "_Refresh";
    QTest::newRow("Ins") << int(Qt::Key_Insert) << int(Qt::NoModifier) << "_Insert";
    QTest::newRow("F2") << int(Qt::Key_F2) << int(Qt::NoModifier) << "_Edit";
    QTest::newRow("Shift+Del") << int(Qt::Key_Delete) << int(Qt::ShiftModifier) << "_Delete";
    QTest::newRow("Ctrl+P") << int(Qt::Key_P) << int(Qt::ControlModifier) << "_Cetak";
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << "_Pilih";
    QTest::newRow("Ctrl+Shift+F12") << int(Qt::Key_F12) << int(Qt::ControlModifier | Qt::ShiftModifier) << "_Layout";
}

void TestFormKeys::shortcutsStayInTheirWindow()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, action);
    // 31 grants every right, so each shortcut's action is allowed.
    m_rights->grant(kMenu, 31);
    TfrmTestList *lists[2];
    for (TfrmTestList *&list : lists) {
        list = new TfrmTestList;
        list->callBase = false;
        FillRows(list->qryDaftar, {{QStringLiteral("Kopi"), QString()}, {QStringLiteral("Teh"), QString()}});
        list->SetHakAkses(kMenu);
        list->SetReport(QStringLiteral("DaftarUji.fr3"), QStringLiteral("Daftar"));
        // Picker mode gives Ctrl+Enter a choose action to run.
        list->SetPilihMode(true);
        HostForm(list);
        list->show();
    }
    // Each window in turn, from its grid and from its keyword box (which
    // would otherwise take Shift+Del as "cut").
    for (int turn = 0; turn < 4; ++turn) {
        // Turns alternate between the two lists; turns 0 and 1 focus the grids, turns 2 and 3 the
        // keyword boxes.
        TfrmTestList *target = lists[turn % 2];
        QWidget *focus = turn < 2 ? static_cast<QWidget *>(target->dbgDaftar) : target->edtKeyword;
        focus->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), focus);
        press(key, Qt::KeyboardModifiers(modifiers));
        // Only the focused list counts a run: after turns 0 to 3 the counts are (1,0), (1,1),
        // (2,1), (2,2), which turn/2+1 and (turn+1)/2 give.
        QCOMPARE(lists[0]->runs.value(action), turn / 2 + 1);
        QCOMPARE(lists[1]->runs.value(action), (turn + 1) / 2);
    }
}

void TestFormKeys::saveShortcutClicksOnlyUsableSaveButton()
{
    TfrmTransaksi *entries[2];
    int saves[2] = {0, 0};
    QLineEdit *edits[2];
    for (int i = 0; i < 2; ++i) {
        entries[i] = new TfrmTransaksi;
        edits[i] = new QLineEdit(entries[i]->pnlTrans);
        // Clicks on each entry's save button are counted separately.
        QObject::connect(entries[i]->btnSimpan, &QPushButton::clicked, [&saves, i] { ++saves[i]; });
        HostForm(entries[i]);
        entries[i]->show();
    }
    edits[1]->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), edits[1]);
    // Ctrl+S clicks only the save button of the entry holding the focus.
    press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(saves[0], 0);
    QCOMPARE(saves[1], 1);

    // Neither the disabled nor the hidden save button is clicked, so entry 1's count stays at 1.
    entries[1]->btnSimpan->setEnabled(false);
    press(Qt::Key_S, Qt::ControlModifier);
    entries[1]->btnSimpan->setEnabled(true);
    entries[1]->btnSimpan->hide();
    press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(saves[1], 1);

    // With the focus in the first entry, Ctrl+S goes there instead.
    edits[0]->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), edits[0]);
    press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(saves[0], 1);
    QCOMPARE(saves[1], 1);
}

void TestFormKeys::opensOnFirstField_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("expected");
    // Each row chooses what the data panel holds and the object name expected to have the focus
    // after showing.
    QTest::newRow("entry: box, read-only text and button passed over") << "entry" << "kode";
    QTest::newRow("entry: a lookup takes typing") << "lookup" << "kategori";
    QTest::newRow("entry: a field focused on purpose keeps it") << "chosen" << "nama";
    QTest::newRow("entry: nothing takes typing: its first control") << "view" << "ada";
    QTest::newRow("dialog: the first field, not OK") << "dialog" << "kode";
}

// Shown with nothing focused on purpose, a window gives the keys to the first
// control of its data that takes typing: what is typed at once lands there.
void TestFormKeys::opensOnFirstField()
{
    QFETCH(QString, window);
    QFETCH(QString, expected);
    std::unique_ptr<TfrmBase> form;
    QWidget *data = nullptr;
    if (window == u"dialog") {
        auto dialog = std::make_unique<TfrmDialog>();
        data = dialog->pnlData;
        form = std::move(dialog);
    } else {
        auto entry = std::make_unique<TfrmTransaksi>();
        data = entry->pnlTrans;
        form = std::move(entry);
    }
    auto *layout = new QVBoxLayout(data);
    // Names each control, appends it to the panel's layout in order and returns it for further
    // setup.
    const auto add = [layout](QWidget *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        layout->addWidget(w);
        return w;
    };
    // A check box, a read-only edit and a button come first; they are passed over whenever a field
    // that takes typing follows.
    add(new QCheckBox(QStringLiteral("Ada Faktur")), "ada");
    auto *nomor = static_cast<QLineEdit *>(add(new QLineEdit, "nomor"));
    nomor->setReadOnly(true);
    add(new QPushButton(QStringLiteral("Pilih")), "pilih");
    // The lookup edit, added before "kode", is the first control that takes typing.
    if (window == u"lookup")
        add(new TLookupEdit, "kategori");
    if (window != u"view") {
        add(new QLineEdit, "kode");
        QWidget *nama = add(new QLineEdit, "nama");
        // Focusing "nama" before showing marks it as chosen, so it keeps the focus over "kode".
        if (window == u"chosen")
            nama->setFocus();
    }
    form->show();
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QCOMPARE(focus->objectName(), expected);
    // Typing is checked only when the focus is an editable QLineEdit.
    if (auto *edit = qobject_cast<QLineEdit *>(focus); edit && !edit->isReadOnly()) {
        QTest::keyClicks(focus, QStringLiteral("TEH01"));
        QCOMPARE(edit->text(), QStringLiteral("TEH01"));
    }
}

QTEST_MAIN(TestFormKeys)
#include "tst_formkeys.moc"
