/*
 * Widget tests of the detail and document list windows and of the period helper. Each test gets a
 * fresh RecordingPrompter and TestRights from init, builds its window through showForm, drives it
 * with real key presses, then checks the dataset, widgets, prompts and fake reports; cleanup
 * destroys windows before the services and prompter. periodSteps checks PeriodStep alone against a
 * fixed today, while the rest cover rights, the edit pane, date pickers, deletion, nota reprints
 * and report variables.
 */
#include "ArDBControls.h"
#include "ArDBGrid.h"
#include "DataDtlForm.h"
#include "DataDtlOptForm.h"
#include "DataTransForm.h"
#include "RecordingPrompter.h"
#include "TestForms.h"

#include "ArFunctions.h"
#include "ArGuard.h"

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

namespace {

// The menu number granted in TestRights and passed to SetHakAkses; the two must match or every
// rights check reads 0.
const int kMenu = 16;

// A detail list over rows kept in memory: id, nama and a date-and-time field.
class TfrmTestDtl : public TfrmDataDtl
{
    Q_OBJECT

public:
    explicit TfrmTestDtl(QWidget *parent = nullptr)
        : TfrmDataDtl(parent)
        , edtNama(new QLineEdit(pnlDtl))
        , edtTanggal(new QLineEdit(pnlDtl))
    {
        edtNama->setObjectName(QStringLiteral("edtNama"));
        edtTanggal->setObjectName(QStringLiteral("edtTanggal"));
        auto *form = new QFormLayout(pnlDtl);
        form->addRow(QStringLiteral("Nama"), edtNama);
        form->addRow(QStringLiteral("Tanggal"), edtTanggal);
        qryDaftar->createDataset({TArField(QStringLiteral("id"), fkInteger),
                                  TArField(QStringLiteral("nama"), fkString, 40),
                                  TArField(QStringLiteral("tanggal"), fkDateTime)});
        // The second row has an invalid date, stored as a null field below, so the list holds one
        // dated and one undated row.
        const QList<std::pair<QString, QDateTime>> rows = {
            {QStringLiteral("Kopi"), QDateTime(QDate(2024, 5, 6), QTime(10, 30))},
            {QStringLiteral("Teh"), QDateTime()},
        };
        int id = 0;
        for (const auto &[nama, tanggal] : rows) {
            qryDaftar->append();
            qryDaftar->setValue(u"id", ++id);
            qryDaftar->setValue(u"nama", nama);
            qryDaftar->setValue(u"tanggal", tanggal.isValid() ? QVariant(tanggal) : QVariant());
            qryDaftar->post();
        }
        // The first row (Kopi, 6 May 2024 10:30) is current, which the date picker tests rely on.
        qryDaftar->first();
        BindDBControl(edtNama, qryDaftar, QStringLiteral("nama"));
        BindDBControl(edtTanggal, qryDaftar, QStringLiteral("tanggal"));
        // While editing, edtTanggal is hidden and this picker is shown in its place; while
        // browsing it is the other way round.
        SetDatePickers({edtTanggal});
    }

    QLineEdit *edtNama;
    QLineEdit *edtTanggal;
};

// A document list that counts its reloads.
class TfrmTestDocs : public TfrmDataDtlOpt
{
    Q_OBJECT

public:
    explicit TfrmTestDocs(QWidget *parent = nullptr)
        : TfrmDataDtlOpt(parent)
    {
        // Replaces the reload handler so that ShowDocumentList's filtering can be counted.
        _Filter->setOnExecute([this] { ++filtered; });
    }
    int filtered = 0;
};

template <class T>
T *showForm(std::unique_ptr<T> &holder)
{
    // Any window held before is destroyed by this assignment.
    holder = std::make_unique<T>();
    holder->show();
    QApplication::setActiveWindow(holder.get());
    // Returns null when the window never becomes active, so the caller's QVERIFY stops the test
    // before key presses go astray.
    if (!QTest::qWaitForWindowActive(holder.get()))
        return nullptr;
    // Focus on the grid makes press() start from the list.
    holder->dbgDaftar->setFocus();
    return holder.get();
}

} // namespace

class TestDataDtl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void periodSteps_data();
    void periodSteps();
    void periodButtonsFilter();
    void editPaneFollowsState();
    void datePickers();
    void deleteAndPrint();
    void reprint();
    void reportVariables_data();
    void reportVariables();

private:
    std::unique_ptr<RecordingPrompter> m_prompter;
    std::unique_ptr<TestRights> m_rights;
    std::unique_ptr<TfrmTestDtl> m_dtl;
    std::unique_ptr<TfrmDataDtlOpt> m_opt;
    std::unique_ptr<TfrmDataTrans> m_trans;
};

void TestDataDtl::init()
{
    m_prompter = std::make_unique<RecordingPrompter>();
    m_rights = std::make_unique<TestRights>();
}

void TestDataDtl::cleanup()
{
    // Windows go first, while the services and prompter they were built with still exist.
    m_dtl.reset();
    m_opt.reset();
    m_trans.reset();
    m_rights.reset();
    m_prompter.reset();
}

void TestDataDtl::periodSteps_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QDate>("wantFrom");
    QTest::addColumn<QDate>("wantTo");
    const auto d = [](int y, int m, int day) { return QDate(y, m, day); };
    QTest::newRow("previous month, common year") << int(psPrevMonth) << d(2023, 3, 15) << d(2023, 3, 20)
                                                 << d(2023, 2, 1) << d(2023, 2, 28);
    QTest::newRow("previous month, leap year") << int(psPrevMonth) << d(2024, 3, 15) << d(2024, 3, 20)
                                               << d(2024, 2, 1) << d(2024, 2, 29);
    // Month steps give the whole target month rather than a shifted day: forward from 31 January
    // 2023 gives 1 to 28 February, never a spill into March.
    QTest::newRow("next month from the 31st") << int(psNextMonth) << d(2023, 1, 31) << d(2023, 1, 31)
                                              << d(2023, 2, 1) << d(2023, 2, 28);
    QTest::newRow("next month from the 31st, leap") << int(psNextMonth) << d(2024, 1, 31) << d(2024, 2, 10)
                                                    << d(2024, 2, 1) << d(2024, 2, 29);
    QTest::newRow("previous month over the year") << int(psPrevMonth) << d(2024, 1, 1) << d(2024, 1, 31)
                                                  << d(2023, 12, 1) << d(2023, 12, 31);
    QTest::newRow("next month over the year") << int(psNextMonth) << d(2023, 12, 5) << d(2024, 1, 2)
                                              << d(2024, 1, 1) << d(2024, 1, 31);
    // Day steps collapse the range to one day moved from the start: 1 March plus one gives 2 March
    // for both ends.
    QTest::newRow("next day makes one day") << int(psNextDay) << d(2024, 3, 1) << d(2024, 3, 31)
                                            << d(2024, 3, 2) << d(2024, 3, 2);
    QTest::newRow("previous day into 29 February") << int(psPrevDay) << d(2024, 3, 1) << d(2024, 3, 31)
                                                   << d(2024, 2, 29) << d(2024, 2, 29);
    QTest::newRow("next day over the year") << int(psNextDay) << d(2023, 12, 31) << d(2023, 12, 31)
                                            << d(2024, 1, 1) << d(2024, 1, 1);
    // "Today" is 10 February 2024 in the next two.
    QTest::newRow("this month") << int(psThisMonth) << d(2023, 7, 3) << d(2023, 7, 9) << d(2024, 2, 1)
                                << d(2024, 2, 29);
    QTest::newRow("today") << int(psToday) << d(2023, 7, 3) << d(2023, 7, 9) << d(2024, 2, 10) << d(2024, 2, 10);
}

void TestDataDtl::periodSteps()
{
    QFETCH(int, step);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QDate, wantFrom);
    QFETCH(QDate, wantTo);
    // Today is fixed at 10 February 2024, so the this-month and today rows do not depend on the
    // clock.
    const TPeriod got = PeriodStep(NPeriodStep(step), {from, to}, QDate(2024, 2, 10));
    QCOMPARE(got.from, wantFrom);
    QCOMPARE(got.to, wantTo);
}

void TestDataDtl::periodButtonsFilter()
{
    TfrmDataDtlOpt *list = showForm(m_opt);
    QVERIFY(list);
    // Opens on the current month (the server's, the workstation's without one).
    const QDate today = QDate::currentDate();
    QCOMPARE(list->Period(), (TPeriod{GetFirstDayOfMonth(today), GetLastDayOfMonth(today)}));
    QVERIFY(!list->pnlButton->isVisibleTo(list));
    QList<TPeriod> filtered;
    // Installed before SetPeriod, yet only the two clicks are recorded, so SetPeriod itself does
    // not run the filter.
    list->_Filter->setOnExecute([&] { filtered.append(list->Period()); });

    list->SetPeriod({QDate(2024, 3, 1), QDate(2024, 3, 31)});
    list->btnNextDay->click();
    list->btnPrevMonth->click();
    // Next day from 1 March gives 2 March alone; previous month from there gives all of February
    // 2024, a leap year.
    QCOMPARE(filtered, (QList<TPeriod>{{QDate(2024, 3, 2), QDate(2024, 3, 2)}, {QDate(2024, 2, 1), QDate(2024, 2, 29)}}));

    list->SetOptionOpen(false);
    // Closed, the option pane shrinks to 22 pixels and hides the date panel; the toggle button
    // reopens both.
    QCOMPARE(list->pnlOption->width(), 22);
    QVERIFY(!list->pnlOptTanggal->isVisibleTo(list));
    list->btnOption->click();
    QVERIFY(list->OptionOpen());
    QVERIFY(list->pnlOptTanggal->isVisibleTo(list));

    // A show routine opens a list already filtered, and reuses an open one.
    QPointer<TfrmTestDocs> docs = ShowDocumentList<TfrmTestDocs>();
    // The first call filters once and opens the option pane; the second returns the same window
    // without filtering again.
    QCOMPARE(docs->filtered, 1);
    QVERIFY(docs->OptionOpen());
    QCOMPARE(ShowDocumentList<TfrmTestDocs>(), docs.data());
    QCOMPARE(docs->filtered, 1);
    docs->close();
    // The window is deleted after closing, which the QPointer shows by turning null; QTRY polls
    // until that happens.
    QTRY_VERIFY(!docs);
}

void TestDataDtl::editPaneFollowsState()
{
    // 31 is 1|2|4|8|16, every bit up to 16.
    m_rights->grant(kMenu, 31);
    TfrmTestDtl *list = showForm(m_dtl);
    QVERIFY(list);
    list->SetHakAkses(kMenu);
    list->SetDetailVisible(false);
    QVERIFY(!list->pnlDetail->isVisible());
    QVERIFY(list->edtNama->isReadOnly());

    // Insert shows the pane, moves focus to the first field, makes it writable in kEditingColor
    // and disables _Pilih.
    press(Qt::Key_Insert);
    QVERIFY(list->pnlDetail->isVisible());
    QCOMPARE(QApplication::focusWidget(), list->edtNama);
    QVERIFY(!list->edtNama->isReadOnly());
    QCOMPARE(list->edtNama->palette().color(QPalette::Base), kEditingColor);
    QVERIFY(!list->_Pilih->isEnabled());
    QTest::keyClicks(list->edtNama, QStringLiteral("Sabun"));
    press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(list->qryDaftar->state(), TArDataset::dsBrowse);
    // Two rows from the constructor plus the posted one, which stays current; after posting the
    // pane hides, goes read-only and focus returns to the grid.
    QCOMPARE(list->qryDaftar->recordCount(), 3);
    QCOMPARE(list->qryDaftar->asString(u"nama"), QStringLiteral("Sabun"));
    QVERIFY(!list->pnlDetail->isVisible());
    QVERIFY(list->edtNama->isReadOnly());
    QCOMPARE(QApplication::focusWidget(), list->dbgDaftar);

    // Ctrl+S while only browsing posts nothing; Esc while editing cancels
    // and leaves the window open, the pane hidden again.
    press(Qt::Key_S, Qt::ControlModifier);
    press(Qt::Key_F2);
    QVERIFY(list->pnlDetail->isVisible());
    QTest::keyClicks(list->edtNama, QStringLiteral(" Mandi"));
    // The first Esc cancels the edit and restores the posted text; only the second, pressed while
    // browsing, closes the window.
    press(Qt::Key_Escape);
    QVERIFY(list->isVisible());
    QVERIFY(!list->pnlDetail->isVisible());
    QCOMPARE(list->qryDaftar->asString(u"nama"), QStringLiteral("Sabun"));
    QCOMPARE(list->edtNama->text(), QStringLiteral("Sabun"));
    QVERIFY(!list->edtTanggal->isHidden());
    QVERIFY(list->DatePickers().first()->isHidden());
    press(Qt::Key_Escape);
    QVERIFY(!list->isVisible());
}

void TestDataDtl::datePickers()
{
    m_rights->grant(kMenu, 31);
    TfrmTestDtl *list = showForm(m_dtl);
    QVERIFY(list);
    list->SetHakAkses(kMenu);
    QDateTimeEdit *picker = list->DatePickers().first();

    // Picking a date keeps the field's time of day.
    const QString shown = list->edtTanggal->text();
    press(Qt::Key_F2);
    QVERIFY(picker->isVisible());
    QVERIFY(list->edtTanggal->isHidden());
    QCOMPARE(picker->date(), QDate(2024, 5, 6));
    // The date reads the same while it is edited as while it is viewed.
    QVERIFY2(shown.startsWith(picker->text() + u' '), qPrintable(shown + QStringLiteral(" / ") + picker->text()));

    // A date typed over the whole picker is taken as typed, also by Ctrl+S.
    picker->setFocus();
    // Ctrl+A selects every section so the typed text replaces the whole date.
    QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(picker, QStringLiteral("15/3/1990"));
    press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(list->qryDaftar->state(), TArDataset::dsBrowse);
    // Only the date changes; 10:30 comes from the stored value.
    QCOMPARE(list->qryDaftar->asDateTime(u"tanggal"), QDateTime(QDate(1990, 3, 15), QTime(10, 30)));
    press(Qt::Key_F2);
    // Set without any keystroke, and still saved by Ctrl+S.
    picker->setDate(QDate(2024, 6, 1));
    press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(list->qryDaftar->asDateTime(u"tanggal"), QDateTime(QDate(2024, 6, 1), QTime(10, 30)));
    QVERIFY(picker->isHidden());
    QVERIFY(list->edtTanggal->text().contains(u"2024"));

    // A field changed while editing moves its picker.
    press(Qt::Key_F2);
    // A value written straight to the field while editing is pushed to the picker.
    list->qryDaftar->setValue(u"tanggal", QDateTime(QDate(2023, 1, 2), QTime(8, 0)));
    QCOMPARE(picker->date(), QDate(2023, 1, 2));
    // Drops the edit so the Insert below starts from browse state.
    list->qryDaftar->cancel();

    // A new row whose date was never touched gets the date its picker shows.
    press(Qt::Key_Insert);
    // An untouched new row shows today, and posting stores that date although the field was never
    // set.
    QCOMPARE(picker->date(), QDate::currentDate());
    QTest::keyClicks(list->edtNama, QStringLiteral("Gula"));
    press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(list->qryDaftar->asString(u"nama"), QStringLiteral("Gula"));
    QCOMPARE(list->qryDaftar->asDateTime(u"tanggal").date(), QDate::currentDate());
}

void TestDataDtl::deleteAndPrint()
{
    // Bits 1 and 8 only; printing needs some other bit, so the action stays enabled but is
    // refused.
    m_rights->grant(kMenu, 1 | 8);
    TfrmTestDtl *list = showForm(m_dtl);
    QVERIFY(list);
    list->SetHakAkses(kMenu);
    list->SetReport(QStringLiteral("DaftarUji.fr3"), QStringLiteral("Uji"));

    // Printing is offered without the print right and refused when asked.
    QVERIFY(list->_Cetak->isEnabled());
    press(Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(m_prompter->texts(), QStringList{kRefusalText});

    // A bound _OnDelete deletes instead of the list.
    int onDelete = 0;
    list->_OnDelete->setOnExecute([&] { ++onDelete; });
    // The prompter is set to answer yes to the delete confirmation.
    m_prompter->answer(true);
    press(Qt::Key_Delete, Qt::ShiftModifier);
    // With a handler bound, the handler runs and the list deletes nothing: still two rows.
    QCOMPARE(onDelete, 1);
    QCOMPARE(list->qryDaftar->recordCount(), 2);
    // An empty handler unbinds it, and the list then deletes the current row itself.
    list->_OnDelete->setOnExecute({});
    m_prompter->answer(true);
    press(Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(list->qryDaftar->recordCount(), 1);
}

void TestDataDtl::reprint()
{
    struct Printed
    {
        int kind;
        QVariant number;
        int mode;
    };
    QList<Printed> printed;
    bool fail = false;
    // Starts from the services TestRights installed, so rights and fake reports stay and only
    // PrintNota changes; TestRights' destructor resets them all.
    TFormServices services = FormServices();
    services.PrintNota = [&](int kind, const QVariant &number, int mode, const QString &) {
        // RaiseError leaves PrintNota before the append, so a failed print records nothing and
        // surfaces as the warning checked at the end.
        if (fail)
            RaiseError(QStringLiteral("Printer mati"));
        printed.append({kind, number, mode});
    };
    SetFormServices(services);
    m_rights->grant(kMenu, 1);
    TfrmDataDtlOpt *list = showForm(m_opt);
    QVERIFY(list);
    list->SetHakAkses(kMenu);
    // _Reprint is hidden by default and is shown here only to check its enabled state.
    QVERIFY(!list->_Reprint->isVisible());
    list->_Reprint->setVisible(true);
    // Nota kind 7, with its number read from the nama column, here J-0001.
    list->SetNota(7, QStringLiteral("nama"));
    FillRows(list->qryDaftar, {{QStringLiteral("J-0001"), QString()}});

    // Without the print right: refused, nothing printed.
    QVERIFY(!list->_Reprint->isEnabled());
    // Run under RunGuarded, the refusal ends up as a prompt rather than escaping the test.
    RunGuarded(list, [&] { list->_Reprint->execute(); });
    QCOMPARE(m_prompter->texts(), QStringList{kRefusalText});
    QVERIFY(printed.isEmpty());

    // 17 is 16 plus 1; adding bit 16 enables reprint.
    m_rights->grant(kMenu, 17);
    list->SetHakAkses(kMenu);
    QVERIFY(list->_Reprint->isEnabled());
    // The button prints with mode 0 and Ctrl+Shift+F11 with mode 2, one nota each.
    list->btnOptReprint->click();
    press(Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(printed.size(), 2);
    QCOMPARE(printed[0].kind, 7);
    QCOMPARE(printed[0].number.toString(), QStringLiteral("J-0001"));
    QCOMPARE(printed[0].mode, 0);
    QCOMPARE(printed[1].mode, 2);

    // A failed print is a warning with the printer's message.
    m_prompter->clear();
    fail = true;
    list->btnOptReprint->click();
    // CRLF separates the fixed text from the raised message.
    QCOMPARE(m_prompter->texts(), QStringList{"Tidak bisa mencetak nota\r\nPesan kesalahan : Printer mati"});
    QCOMPARE(m_prompter->messages().first().kind, mkWarning);
}

void TestDataDtl::reportVariables_data()
{
    QTest::addColumn<bool>("withPane");
    QTest::newRow("detail list") << true;
    QTest::newRow("journal list") << false;
}

void TestDataDtl::reportVariables()
{
    QFETCH(bool, withPane);
    m_rights->grant(kMenu, 17);
    // The same checks run on a detail list with its option pane and on a journal list without one.
    TfrmData *list = withPane ? static_cast<TfrmData *>(showForm(m_opt)) : showForm(m_trans);
    QVERIFY(list);
    // The period is set through the date-range base that both window kinds share.
    TDateRangeParts *range = withPane ? static_cast<TDateRangeParts *>(m_opt.get()) : m_trans.get();
    list->setWindowTitle(QStringLiteral("Data Penjualan"));
    list->SetHakAkses(kMenu);
    list->SetReport(QStringLiteral("DataJual.fr3"), QStringLiteral("Jual"));
    FillRows(list->qryDaftar, {{QStringLiteral("J-0001"), QString()}});
    range->SetPeriod({QDate(2024, 2, 1), QDate(2024, 2, 29)});
    // Runs the print action; the report comes from TestRights' factory, hence the cast below.
    list->_Cetak->trigger();
    auto *report = static_cast<FakeReport *>(list->Report());
    QCOMPARE(report->previews, 1);
    const QMap<QString, QVariant> &v = report->variables;
    QCOMPARE(v.value("Judul").toString(), QStringLiteral("Data Penjualan"));
    // Period ends come from SetPeriod, user and telephone from the fake services, the title from
    // the window title.
    QCOMPARE(v.value("Tgl1").toDate(), QDate(2024, 2, 1));
    QCOMPARE(v.value("Tanggal2").toDate(), QDate(2024, 2, 29));
    QCOMPARE(v.value("NamaUser").toString(), QStringLiteral("Kasir Satu"));
    QCOMPARE(v.value("TelpPerusahaan").toString(), QStringLiteral("0274-555"));
    // The option-pane list passes one variable more than the journal list: 10 against 9.
    QCOMPARE(v.size(), withPane ? 10 : 9);
    if (withPane)
        QCOMPARE(v.value("cabang").toString(), QStringLiteral("0274-555"));   // the telephone, as it always was
    // The company dataset is added exactly once for the single print.
    QCOMPARE(report->companyAdds, 1);
}

QTEST_MAIN(TestDataDtl)
#include "tst_datadtl.moc"
