/*
 * Qt Test cases for a sample list form and the form helpers around it. They cover which actions
 * the user's rights and the row count enable, refusal and delete-confirmation messages caught by a
 * recording prompter, and keyword filtering, including with a pending edit. They also cover picker
 * mode, Enter in the grid, the grid popup, footer texts, MDI window reuse and closing, and
 * required-field labels. init builds a fresh prompter and rights object before each test function,
 * and cleanup destroys the list, then the rights, then the prompter. Most tests start from
 * showList, which grants rights, fills the dataset and shows the form with the grid focused.
 */
#include "ArDBError.h"
#include "ArDBGrid.h"
#include "ArDataset.h"
#include "ArErrors.h"
#include "ArForms.h"
#include "DialogForm.h"
#include "RecordingPrompter.h"
#include "TestForms.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Menu number under which showList grants rights and to which SetHakAkses binds the list.
const int kMenu = 12;

// Four rows of name and location; the all-caps fourth name lets a lowercase search prove case is
// ignored, and its location is a null string.
const QList<std::pair<QString, QString>> kItems = {
    {QStringLiteral("Kopi Bubuk"), QStringLiteral("rak depan")},
    {QStringLiteral("Teh Celup"), QStringLiteral("gudang belakang")},
    {QStringLiteral("Gula Pasir"), QStringLiteral("rak depan")},
    {QStringLiteral("KOPI SUSU"), QString()},
};

} // namespace

// Each private slot is a test function; Qt Test calls init before and cleanup after each one, and
// runs a slot with a _data partner once per data row.
class TestDataForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void actionsFollowRightsAndList_data();
    void actionsFollowRightsAndList();
    void refusalComesBeforeAnyQuestion();
    void deleteAsksAndStopsOnNo();
    void keywordSearch_data();
    void keywordSearch();
    void keywordWhileAnEditDoesNotPost_data();
    void keywordWhileAnEditDoesNotPost();
    void searchWaitsBeforeChoosing();
    void picker_data();
    void picker();
    void enterMovesAlongTheGrid();
    void popupMovesTheFocusOn();
    void footerTexts();
    void requiredLabelsAreMarked();
    void listWindowIsReused();
    void closingWindows();

private:
    // Returns nullptr when the window never becomes active, so every caller checks the result with
    // QVERIFY before using it.
    TfrmTestList *showList(int rights, const QList<std::pair<QString, QString>> &rows = kItems);

    // Recreated by init for each test function; tests queue answers on it and read back the
    // messages the forms showed.
    std::unique_ptr<RecordingPrompter> m_prompter;
    std::unique_ptr<TestRights> m_rights;
    // Owns the list made by showList, so a second showList in one test would destroy the previous
    // list.
    std::unique_ptr<TfrmTestList> m_list;
};

void TestDataForm::init()
{
    m_prompter = std::make_unique<RecordingPrompter>();
    m_rights = std::make_unique<TestRights>();
}

void TestDataForm::cleanup()
{
    m_list.reset();
    m_rights.reset();
    m_prompter.reset();
}

TfrmTestList *TestDataForm::showList(int rights, const QList<std::pair<QString, QString>> &rows)
{
    m_rights->grant(kMenu, rights);
    m_list = std::make_unique<TfrmTestList>();
    // The dataset is filled before the form is bound and shown, so the form opens on these rows
    // with record 0 current.
    FillRows(m_list->qryDaftar, rows);
    m_list->SetHakAkses(kMenu);
    m_list->SetReport(QStringLiteral("DaftarUji.fr3"), QStringLiteral("Daftar"));
    m_list->show();
    QApplication::setActiveWindow(m_list.get());
    if (!QTest::qWaitForWindowActive(m_list.get()))
        return nullptr;
    // Key tests begin in the grid; tests that type into the keyword box move the focus there
    // first.
    m_list->dbgDaftar->setFocus();
    return m_list.get();
}

void TestDataForm::actionsFollowRightsAndList_data()
{
    QTest::addColumn<int>("rights");
    QTest::addColumn<bool>("rows");
    QTest::addColumn<QString>("enabled");
    // The rows imply these bits: 1 view, 2 add, 16 print, 4 and 8 together change and delete, and
    // 31 all five. On an empty list only adding remains.
    QTest::newRow("every right, rows") << 31 << true << "Insert Lihat Edit Delete Cetak";
    QTest::newRow("every right, empty") << 31 << false << "Insert";
    QTest::newRow("view only") << 1 << true << "Lihat";
    QTest::newRow("view and add") << 3 << true << "Insert Lihat";
    QTest::newRow("change and delete") << 13 << true << "Lihat Edit Delete";
    QTest::newRow("change and delete, empty") << 13 << false << "";
    QTest::newRow("print only") << 17 << true << "Lihat Cetak";
    QTest::newRow("print, empty") << 17 << false << "";
    QTest::newRow("nothing") << 0 << true << "";
}

void TestDataForm::actionsFollowRightsAndList()
{
    QFETCH(int, rights);
    QFETCH(bool, rows);
    QFETCH(QString, enabled);
    TfrmTestList *list = showList(rights, rows ? kItems : QList<std::pair<QString, QString>>());
    QVERIFY(list);
    QStringList on;
    // Action object names start with an underscore, dropped by mid(1), so "_Lihat" becomes
    // "Lihat"; this fixed order matches the expected strings.
    for (TArAction *a : {list->_Insert, list->_Lihat, list->_Edit, list->_Delete, list->_Cetak}) {
        if (a->isEnabled())
            on.append(a->objectName().mid(1));
    }
    QCOMPARE(on.join(u' '), enabled);
    // The delete button follows the Delete action's enabled state.
    QCOMPARE(list->btnHapus->isEnabled(), enabled.contains(u"Delete"));

    // A list being edited cannot be chosen from.
    list->SetPilihMode(true);
    QVERIFY(list->_Pilih->isEnabled());   // on an empty list it goes back to the keyword
    if (rows) {
        // An open edit disables choosing, and cancelling the edit enables it again.
        list->qryDaftar->edit();
        QVERIFY(!list->_Pilih->isEnabled());
        list->qryDaftar->cancel();
        QVERIFY(list->_Pilih->isEnabled());
    }
}

void TestDataForm::refusalComesBeforeAnyQuestion()
{
    TfrmTestList *list = showList(1);
    QVERIFY(list);
    // A yes is queued, so a confirmation would have deleted; the single error message shows that
    // no question was asked and all four rows remain.
    m_prompter->answer(true);
    press(Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(m_prompter->messages().size(), 1);
    QCOMPARE(m_prompter->messages().first().kind, mkError);
    QCOMPARE(m_prompter->lastText(), kRefusalText);
    QCOMPARE(list->qryDaftar->recordCount(), 4);

    // The same refusal for adding and changing; printing is silent on an empty list.
    press(Qt::Key_Insert);
    // Insert and F2 add two more refusals to the one from delete, three in all, and neither the
    // add nor the change handler runs.
    press(Qt::Key_F2);
    QCOMPARE(m_prompter->texts(), QStringList(3, kRefusalText));
    QCOMPARE(list->runs.value(QStringLiteral("_Insert")) + list->runs.value(QStringLiteral("_Edit")), 0);

    m_prompter->clear();
    // "tidak ada" matches no row and empties the list; on it delete and print give no message at
    // all, not even a refusal.
    list->edtKeyword->setText(QStringLiteral("tidak ada"));
    QCOMPARE(list->qryDaftar->recordCount(), 0);
    press(Qt::Key_Delete, Qt::ShiftModifier);
    press(Qt::Key_P, Qt::ControlModifier);
    QVERIFY(m_prompter->messages().isEmpty());
}

void TestDataForm::deleteAsksAndStopsOnNo()
{
    TfrmTestList *list = showList(31);
    QVERIFY(list);
    // A no is queued, so the confirmation stops the delete.
    m_prompter->answer(false);
    press(Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(m_prompter->messages().size(), 1);
    QCOMPARE(m_prompter->messages().first().kind, mkConfirm);
    QCOMPARE(m_prompter->lastText(), QStringLiteral("Yakin ingin menghapus data?"));
    QCOMPARE(list->runs.value(QStringLiteral("_Delete")), 0);   // the list's own delete never ran

    // With yes queued, the same key runs the list's delete handler once.
    m_prompter->answer(true);
    press(Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(list->runs.value(QStringLiteral("_Delete")), 1);
}

void TestDataForm::keywordSearch_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("names");
    // Matching ignores case and finds text inside words. It also searches unshown columns:
    // BELAKANG is only in the location "gudang belakang". Spaces alone count as no keyword, and 3
    // matches only the third item, through a number column as the row name says.
    QTest::newRow("any letter case") << "kopi" << QStringList{"Kopi Bubuk", "KOPI SUSU"};
    QTest::newRow("hidden column") << "BELAKANG" << QStringList{"Teh Celup"};
    QTest::newRow("number column") << "3" << QStringList{"Gula Pasir"};
    QTest::newRow("inside a word") << "ula pa" << QStringList{"Gula Pasir"};
    QTest::newRow("nothing matches") << "sabun" << QStringList{};
    QTest::newRow("blank shows all") << "  " << QStringList{"Kopi Bubuk", "Teh Celup", "Gula Pasir", "KOPI SUSU"};
}

void TestDataForm::keywordSearch()
{
    QFETCH(QString, keyword);
    TfrmTestList *list = showList(31);
    QVERIFY(list);
    list->edtKeyword->setFocus();
    // keyClicks types one character at a time as a user would; the checks look only at the state
    // after the last one.
    QTest::keyClicks(list->edtKeyword, keyword);
    QStringList names;
    // Names come from column 1 of the filtered dataset in its order. The grid's row count and the
    // footer "N data" must agree, e.g. "kopi" leaves 2 rows and "2 data".
    for (int row = 0; row < list->qryDaftar->recordCount(); ++row)
        names.append(list->qryDaftar->value(row, 1).toString());
    QTEST(names, "names");
    QCOMPARE(list->dbgDaftar->model()->rowCount(), names.size());
    QCOMPARE(list->dbgDaftar->footerSimpleText(), QStringLiteral("%1 data").arg(names.size()));

    // Clearing the box shows every row again.
    list->edtKeyword->clear();
    QCOMPARE(list->qryDaftar->recordCount(), kItems.size());
}

void TestDataForm::keywordWhileAnEditDoesNotPost_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("shown");
    // A database error is shown as a fixed heading line, CR LF and "Pesan : " before the driver
    // message; a plain error shows its own text; a silent abort shows nothing.
    QTest::newRow("database refusal") << "database" << "Terjadi duplikasi data\r\nPesan : Duplicate entry 'Teh'";
    QTest::newRow("plain error") << "error" << "Tidak dapat disimpan";
    QTest::newRow("silent abort") << "silent" << "";
}

void TestDataForm::keywordWhileAnEditDoesNotPost()
{
    QFETCH(QString, failure);
    QFETCH(QString, shown);
    TfrmTestList *list = showList(31);
    QVERIFY(list);
    // Every post attempt throws, so the edit can never be saved here.
    list->qryDaftar->setPostHandler([&](TArDataset &, TArDataset::NUpdateKind) {
        if (failure == u"database")
            throw EDatabaseError(1062, QStringLiteral("Duplicate entry 'Teh'"));
        if (failure == u"error")
            throw EArError(QStringLiteral("Tidak dapat disimpan"));
        throw SilentAbort();
    });
    list->qryDaftar->edit();
    list->qryDaftar->setValue(u"nama", QStringLiteral("Teh"));

    // The search posts the edit first: its failure is shown, the edit and
    // the unfiltered list stay.
    list->edtKeyword->setFocus();
    QTest::keyClicks(list->edtKeyword, QStringLiteral("k"));
    QCOMPARE(m_prompter->texts(), shown.isEmpty() ? QStringList{} : QStringList{shown});
    QCOMPARE(list->qryDaftar->state(), TArDataset::dsEdit);
    QCOMPARE(list->qryDaftar->asString(u"nama"), QStringLiteral("Teh"));
    QCOMPARE(list->qryDaftar->recordCount(), kItems.size());
    // The edit is cancelled before cleanup destroys the list.
    list->qryDaftar->cancel();
}

void TestDataForm::searchWaitsBeforeChoosing()
{
    TfrmTestList *list = showList(31);
    QVERIFY(list);
    // Picker mode is on, so Ctrl+Enter chooses the current row once choosing is enabled.
    list->SetPilihMode(true);
    list->edtKeyword->setFocus();
    QTest::keyClicks(list->edtKeyword, QStringLiteral("teh"));
    QCOMPARE(list->qryDaftar->recordCount(), 1);   // filtered at once
    QVERIFY(!list->_Pilih->isEnabled());
    // The search timer still runs after the last keystroke, and until it stops choosing stays
    // disabled even though the list is already filtered.
    QVERIFY(list->tmrCari->isActive());
    press(Qt::Key_Return, Qt::ControlModifier);       // too early: nothing chosen
    QVERIFY(list->isVisible());
    // Waits up to 1000 ms for the timer to fire and enable choosing.
    QTRY_VERIFY_WITH_TIMEOUT(list->_Pilih->isEnabled(), 1000);
    press(Qt::Key_Down);                              // from the box to the grid
    QCOMPARE(QApplication::focusWidget(), list->dbgDaftar);
}

void TestDataForm::picker_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("chosen");
    // Each way of choosing picks row 1, "Teh Celup", after one Down; Esc rejects and leaves no
    // name to compare.
    QTest::newRow("Enter") << "enter" << int(QDialog::Accepted) << "Teh Celup";
    QTest::newRow("double click") << "double" << int(QDialog::Accepted) << "Teh Celup";
    QTest::newRow("Ctrl+Enter from the box") << "ctrl" << int(QDialog::Accepted) << "Teh Celup";
    QTest::newRow("Esc") << "esc" << int(QDialog::Rejected) << "";
}

void TestDataForm::picker()
{
    QFETCH(QString, how);
    // The view right alone (1) is enough for picking.
    TfrmTestList *list = showList(1);
    QVERIFY(list);
    list->SetPilihMode(true);
    // In picker mode the refresh button is hidden and the choose button shown; isVisibleTo checks
    // them relative to the form itself.
    QVERIFY(!list->btnRefresh->isVisibleTo(list));
    QVERIFY(list->btnPilih->isVisibleTo(list));
    press(Qt::Key_Down);
    // recNo counts from 0, so one Down from the first row gives 1, the second item.
    QCOMPARE(list->qryDaftar->recNo(), 1);
    if (how == u"enter") {
        press(Qt::Key_Return);
    } else if (how == u"double") {
        QWidget *cells = list->dbgDaftar->viewport();
        // Row 1, column 1 is the second item's name cell; a plain click comes first, then the
        // double click on the same point.
        const QRect cell = list->dbgDaftar->visualRect(list->dbgDaftar->model()->index(1, 1));
        QTest::mouseClick(cells, Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(cells, Qt::LeftButton, {}, cell.center());
    } else if (how == u"ctrl") {
        list->edtKeyword->setFocus();
        press(Qt::Key_Return, Qt::ControlModifier);
    } else {
        press(Qt::Key_Escape);
    }
    // Choosing or cancelling hides the form; the dialog result tells which, and the name is read
    // from the current record only when accepted.
    QVERIFY(!list->isVisible());
    QTEST(list->result(), "result");
    if (list->result() == QDialog::Accepted)
        QTEST(list->qryDaftar->asString(u"nama"), "chosen");
}

// Outside picker mode Enter in the grid is Tab: along the shown columns,
// then to the next row's first; it runs nothing and keeps the focus.
void TestDataForm::enterMovesAlongTheGrid()
{
    TfrmTestList *list = showList(31);
    QVERIFY(list);
    TArDBGrid *grid = list->dbgDaftar;
    // last is the final column's index; it must be at least 2 so that a column remains after the
    // hidden column 1.
    const int last = grid->model()->columnCount() - 1;
    QVERIFY(last >= 2);
    grid->setColumnHidden(1, true);
    QCOMPARE(grid->currentIndex().column(), 0);
    const auto cell = [&] { return std::pair{list->qryDaftar->recNo(), grid->currentIndex().column()}; };
    // With column 1 hidden, the first Enter goes from column 0 straight to 2.
    for (int column = 2; column <= last; ++column) {   // the hidden column is passed over
        press(Qt::Key_Return);
        QCOMPARE(cell(), std::pair(0, column));
    }
    // Keypad Enter on the last column wraps to row 1, column 0, which holds "Teh Celup".
    press(Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(cell(), std::pair(1, 0));
    QCOMPARE(list->qryDaftar->asString(u"nama"), QStringLiteral("Teh Celup"));
    // Ctrl+End goes to the last row, 3. The loop then presses last times, one more than stepping
    // from column 0 to the last column needs, so the final press hits the last cell.
    press(Qt::Key_End, Qt::ControlModifier);
    for (int column = 2; column <= last + 1; ++column)
        press(Qt::Key_Return);
    QCOMPARE(cell(), std::pair(3, last));   // the last cell stays
    QCOMPARE(QApplication::focusWidget(), grid);
    // runs records the actions that were triggered; it must be empty, and on failure the names are
    // printed.
    QVERIFY2(list->runs.isEmpty(), qPrintable(list->runs.keys().join(u' ')));
    QVERIFY(list->isVisible());
}

// A right click on the grid opens its popup and moves the focus on.
void TestDataForm::popupMovesTheFocusOn()
{
    TfrmTestList *list = showList(31);
    QVERIFY(list);
    QStringList offered;
    // The zero-delay timer is queued before the click and runs once events are processed with the
    // popup up. It records the popup's non-separator texts and closes it so the test can go on.
    QTimer::singleShot(0, this, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *a : menu->actions())
                if (!a->isSeparator())
                    offered << a->text();
            menu->close();
        }
    });
    QWidget *cells = list->dbgDaftar->viewport();
    const QRect cell = list->dbgDaftar->visualRect(list->dbgDaftar->model()->index(1, 0));
    // Through the window, as the platform delivers it: the click opens the popup.
    QTest::mouseClick(list->windowHandle(), Qt::RightButton, {}, cells->mapTo(list, cell.center()));
    // The texts keep the menu's order and ampersands; there is no Lihat entry.
    QCOMPARE(offered, (QStringList{"Refresh", "&Tambah", "&Ubah", "&Hapus", "Cetak"}));
    QCOMPARE(list->focusWidget(), list->edtKeyword);
}

void TestDataForm::footerTexts()
{
    TfrmTestList *list = showList(31);
    QVERIFY(list);
    // The footer counts the four rows; deleting one gives "3 data".
    QCOMPARE(list->dbgDaftar->footerSimpleText(), QStringLiteral("4 data"));
    list->qryDaftar->deleteRecord();
    QCOMPARE(list->dbgDaftar->footerSimpleText(), QStringLiteral("3 data"));
    // A blank row being inserted is counted once it is saved, not before.
    list->qryDaftar->append();
    QCOMPARE(list->dbgDaftar->footerSimpleText(), QStringLiteral("3 data"));
    list->qryDaftar->cancel();
    QCOMPARE(list->dbgDaftar->footerSimpleText(), QStringLiteral("3 data"));
    list->qryDaftar->append();
    list->qryDaftar->setValue(u"nama", QStringLiteral("Gula Aren"));
    // Only after post does the new row count, bringing the total back to four.
    list->qryDaftar->post();
    QCOMPARE(list->dbgDaftar->footerSimpleText(), QStringLiteral("4 data"));

    // Texts under named columns; lists of different lengths change nothing.
    list->SetFooter({QStringLiteral("NAMA")}, {QStringLiteral("Total")}, {Qt::AlignRight}, false);
    QVERIFY(list->dbgDaftar->footerSimpleText().isEmpty());
    QCOMPARE(list->dbgDaftar->footerText(1), QStringLiteral("Total"));
    // Two texts for one column name do not pair up, so nothing is applied: column 0 stays blank
    // and so does the simple text.
    list->SetFooter({QStringLiteral("id")}, {QStringLiteral("x"), QStringLiteral("y")}, {Qt::AlignLeft}, true);
    QVERIFY(list->dbgDaftar->footerSimpleText().isEmpty());
    QCOMPARE(list->dbgDaftar->footerText(0), QString());
}

void TestDataForm::listWindowIsReused()
{
    QMainWindow main;
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    // main and its MDI area live on this test's stack; SetMdiArea points ShowListForm at that
    // area.
    SetMdiArea(area);
    main.show();
    // The second call returns the open instance instead of a new one, leaving a single maximized
    // sub-window.
    auto *first = ShowListForm<TfrmTestList>();
    auto *second = ShowListForm<TfrmTestList>();
    QCOMPARE(second, first);
    QCOMPARE(area->subWindowList().size(), 1);
    QVERIFY(area->subWindowList().first()->isMaximized());
    QVERIFY(IsFormOpen(QStringLiteral("TfrmTestList")));
    QVERIFY(!IsFormOpen(QStringLiteral("tfrmtestlist")));   // the class name is exact
    // Under main the form is found only when the third argument is false; it sits inside the MDI
    // area's sub-window, not directly under main.
    QVERIFY(!IsFormOpen(QStringLiteral("TfrmTestList"), &main));
    QVERIFY(IsFormOpen(QStringLiteral("TfrmTestList"), &main, false));

    // Closed, the window and its sub-window go; the next show makes a new one.
    QPointer<TfrmTestList> closed = first;
    // IsFormOpen turns false at once, while the object and its sub-window go away later, so QTRY
    // polls for both.
    first->close();
    QVERIFY(!IsFormOpen(QStringLiteral("TfrmTestList")));
    QTRY_VERIFY(!closed);
    QTRY_COMPARE(area->subWindowList().size(), 0);
    auto *third = ShowListForm<TfrmTestList>();
    QCOMPARE(area->subWindowList().size(), 1);
    QVERIFY(third);
    // Unregistered before main and its area are destroyed at the end of the scope.
    SetMdiArea(nullptr);
}

void TestDataForm::closingWindows()
{
    QMainWindow main;
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    SetMdiArea(area);
    main.show();
    // These QPointers become null when their forms are deleted, which the checks below rely on.
    QPointer<TfrmTestList> list = ShowListForm<TfrmTestList>();
    QPointer<TfrmBase> dialog = new TfrmBase;
    dialog->show();
    QPointer<TfrmBase> keep = new TfrmDialog;
    keep->show();

    // Closing by the exact class name "TfrmBase" from qApp hides the plain TfrmBase while the list
    // stays visible.
    CloseForms(QStringLiteral("TfrmBase"), qApp, true);
    QVERIFY(!dialog->isVisible());
    QVERIFY(list->isVisible());

    // Closing all forms but keep deletes the list; keep and the main window stay visible.
    CloseAllForms(keep);
    QTRY_VERIFY(!list);
    QVERIFY(keep && keep->isVisible());
    QVERIFY(main.isVisible());
    // keep and dialog were created without a parent argument, so the test deletes them; deleting
    // through a null QPointer does nothing.
    delete keep.data();
    delete dialog.data();
    SetMdiArea(nullptr);
}

void TestDataForm::requiredLabelsAreMarked()
{
    QWidget pane;
    auto *form = new QFormLayout(&pane);
    auto *kode = new QLineEdit(&pane);
    auto *row = new QWidget(&pane);
    auto *level = new QLineEdit(row);
    (new QHBoxLayout(row))->addWidget(level);
    auto *telp = new QLineEdit(&pane);
    // The ampersand in this caption checks how the marked label escapes it.
    form->addRow(QStringLiteral("Kode & Nama"), kode);
    form->addRow(QStringLiteral("Level"), row);   // a field in a row with its search button
    form->addRow(QStringLiteral("Telp"), telp);

    QLabel *kodeLabel = MarkRequired(kode);
    QVERIFY(kodeLabel);
    QCOMPARE(kodeLabel, form->labelForField(kode));
    // level sits inside a row widget; MarkRequired still returns the label the layout keeps for
    // that row.
    QLabel *levelLabel = MarkRequired(level);
    QCOMPARE(levelLabel, form->labelForField(row));
    // A second call on the same field adds no second star.
    MarkRequired(kode);   // once is enough
    QCOMPARE(kodeLabel->text().count(u'*'), 1);
    // The caption stays in front with its ampersand written as "&amp;", as rich text needs.
    QVERIFY(kodeLabel->text().startsWith(QStringLiteral("Kode &amp; Nama")));
    QVERIFY(levelLabel->text().contains(u'*'));
    QCOMPARE(static_cast<QLabel *>(form->labelForField(telp))->text(), QStringLiteral("Telp"));
    // Marked fields carry "wajib" set to true; the unmarked field has none and its label keeps its
    // plain text.
    QVERIFY(kode->property("wajib").toBool() && level->property("wajib").toBool());
    QVERIFY(!telp->property("wajib").toBool());
}

QTEST_MAIN(TestDataForm)
#include "tst_dataform.moc"
