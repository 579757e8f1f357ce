/*
 * Tests an entry window, a list window and a report window against a scratch database.
 * initTestCase opens that database, creates the TArDB, connects it and creates the barang and
 * setting tables, and init empties both before each test, so every row count starts at zero.
 * WatchingPrompter takes the place of the prompter while it lives and records each message
 * together with the connection's transaction state and the committed barang count. This lets a
 * test tell whether a message came before or after the commit. PreviewRecorder, installed through
 * SetReportViewFactory, collects each shown report in g_previews.
 */
#include "ArConnection.h"
#include "ArDB.h"
#include "ArTransaction.h"
#include "ArErrors.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "ArQuery.h"
#include "ArReportView.h"
#include "ArReports.h"
#include "LapForm.h"
#include "RecordingPrompter.h"
#include "ReportPages.h"
#include "ReportTestSupport.h"
#include "ScratchConnection.h"
#include "ScratchDatabase.h"
#include "TestForms.h"
#include "TransaksiForm.h"

#include "ArDBGrid.h"

#include <QLineEdit>
#include <QToolButton>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Records each message with what the database looked like at that moment.
class WatchingPrompter final : public TPrompter
{
public:
    // One snapshot per message, taken when the message is shown and not when the test reads it.
    struct Seen
    {
        NMsgKind kind;
        QString text;
        bool inTransaction;
        int committedRows;   // rows of barang that another session sees
    };

    // Keeps what SetPrompter returns and hands it back in the destructor, so this prompter is in
    // place only for the object's lifetime, and nested instances restore in reverse order.
    explicit WatchingPrompter(const ScratchDatabase &db)
        : m_db(db)
        , m_previous(SetPrompter(this))
    {
    }
    ~WatchingPrompter() override { SetPrompter(m_previous); }

    // The count is read through m_db and not through ArDB->FDBCon, so rows that the form has
    // written but not yet committed are not counted.
    bool message(NMsgKind kind, const QString &, const QString &text) override
    {
        seen.append({kind, text, ArDB->FDBCon->inTransaction(),
                     m_db.value(QStringLiteral("SELECT COUNT(*) FROM barang")).toInt()});
        return false;
    }

    QList<Seen> seen;

private:
    // Held by reference, so the ScratchDatabase must outlive the prompter.
    const ScratchDatabase &m_db;
    TPrompter *m_previous;
};

// Global because the factory makes a new view for each report and the test cannot reach that view
// later; tests clear it before use.
QList<TRenderedReport> g_previews;

// Only showPreview records anything; the other overrides do nothing, and isPreviewOpen always
// reports a closed preview.
class PreviewRecorder final : public TArReportView
{
public:
    void showPreview(const TRenderedReport &report, QObject *, const std::function<void()> &) override
    {
        g_previews.append(report);
    }
    void print(const TRenderedReport &) override {}
    void design(const QString &, const TReportData &, const QString &) override {}
    bool isPreviewOpen() const override { return false; }
    void closePreview() override {}
    void resizePreview() override {}
    void scrollPreview(int, bool, bool) override {}
};

// Because nama is UNIQUE, running this twice in one save makes the second insert fail as a
// duplicate.
const QString kInsertKopi = QStringLiteral("INSERT INTO barang (nama) VALUES ('Kopi')");

} // namespace

class TestFormsDB : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void failingSaveWritesNothing();
    void saveCommitsBeforeSaying_data();
    void saveCommitsBeforeSaying();
    void failedValidationStartsNothing();
    void listRefreshesAfterTyping();
    void searchTextsAreBuiltAsRowsArrive();
    void listReport();
    void reportWindowOnTheServer();

private:
    // Counted through the test's own connection, so it sees committed rows only.
    int rows() const { return m_db.value(QStringLiteral("SELECT COUNT(*) FROM barang")).toInt(); }

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
};

void TestFormsDB::initTestCase()
{
    SCRATCH_OPEN(m_db);
    m_arDB = std::make_unique<TArDB>();
    // An empty string means success; any text is shown as the failure reason.
    const QString error = ConnectToScratch(m_db);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // InnoDB is needed because it supports transactions, and the rollback checks below depend on
    // it.
    m_db.exec(QStringLiteral("CREATE TABLE barang (id INT AUTO_INCREMENT PRIMARY KEY, "
                             "nama VARCHAR(30) NOT NULL UNIQUE) ENGINE=InnoDB"));
    m_db.exec(QStringLiteral("CREATE TABLE setting (nama VARCHAR(30) PRIMARY KEY, nilai LONGBLOB)"));
}

void TestFormsDB::init()
{
    // Runs before every test function, so the counts asserted in each test start from an empty
    // table.
    m_db.exec(QStringLiteral("DELETE FROM barang"));
    m_db.exec(QStringLiteral("DELETE FROM setting"));
}

// The duplicate insert must roll back the whole save: no rows, exactly one warning shown after the
// transaction ended, result reset, the save button enabled again, no override cursor left and
// autocommit back on.
void TestFormsDB::failingSaveWritesNothing()
{
    WatchingPrompter prompter(m_db);
    TfrmTransaksi entry;
    // Set beforehand so the later check shows that the failed Save resets the result to 0.
    entry.setResult(QDialog::Accepted);
    const bool saved = entry.Save([] {
        ExecSQL(kInsertKopi);
        ExecSQL(kInsertKopi);   // duplicate
    });
    QVERIFY(!saved);
    QCOMPARE(rows(), 0);
    QCOMPARE(prompter.seen.size(), 1);
    QCOMPARE(prompter.seen[0].kind, mkWarning);
    QVERIFY2(prompter.seen[0].text.startsWith(QStringLiteral("Terjadi duplikasi data")), qPrintable(prompter.seen[0].text));
    QVERIFY(!prompter.seen[0].inTransaction);
    QCOMPARE(entry.result(), 0);
    QVERIFY(entry.btnSimpan->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(ArDB->FDBCon->autoCommit());

    // The connection is usable for the next try.
    QVERIFY(entry.Save([] { ExecSQL(kInsertKopi); }));
    QCOMPARE(rows(), 1);

    // Inside a transaction of someone else's the save would say "saved"
    // before any commit: it is refused and nothing is written.
    {
        // An outer transaction on the same connection; the refused Save leaves rows() at 1 after
        // this scope, so the DELETE never ran.
        TArTransaction outer(ArDB->FDBCon);
        prompter.seen.clear();
        QVERIFY(!entry.Save([] { ExecSQL(QStringLiteral("DELETE FROM barang")); }));
        QCOMPARE(prompter.seen.size(), 1);
        QVERIFY(!prompter.seen[0].text.contains(QStringLiteral("Data telah disimpan")));
    }
    QCOMPARE(rows(), 1);
}

void TestFormsDB::saveCommitsBeforeSaying_data()
{
    // Chooses whether _OnAfterSaved has a handler, which decides between the two endings checked
    // at the end.
    QTest::addColumn<bool>("afterSavedBound");
    QTest::newRow("closes, then the opener's handler") << true;
    QTest::newRow("clears for the next document") << false;
}

void TestFormsDB::saveCommitsBeforeSaying()
{
    QFETCH(bool, afterSavedBound);
    WatchingPrompter prompter(m_db);
    TfrmTransaksi entry;
    entry.show();
    QStringList steps;
    if (afterSavedBound) {
        // Records whether the window is still visible when the handler runs; the expected step
        // says it is already closed.
        entry._OnAfterSaved->setOnExecute([&] {
            steps << QStringLiteral("after saved, %1").arg(entry.isVisible() ? "open" : "closed");
        });
    }
    entry._OnClearForm->setOnExecute([&] { steps << QStringLiteral("cleared"); });
    TSaveSteps how;
    // The print step fails after recording itself. The expected warning carries the raised text
    // after the fixed prefix, while Save still returns true and the row stays committed.
    how.Print = [&] {
        steps << QStringLiteral("print");
        RaiseError(QStringLiteral("Printer mati"));
    };
    QVERIFY(entry.Save([] { ExecSQL(kInsertKopi); }, how));

    QCOMPARE(rows(), 1);
    QCOMPARE(prompter.seen.size(), 2);
    QCOMPARE(prompter.seen[0].kind, mkInfo);
    QCOMPARE(prompter.seen[0].text, QStringLiteral("Data telah disimpan."));
    QCOMPARE(prompter.seen[0].committedRows, 1);   // committed before the message
    QVERIFY(!prompter.seen[0].inTransaction);
    QCOMPARE(prompter.seen[1].kind, mkWarning);
    QCOMPARE(prompter.seen[1].text, QStringLiteral("Tidak bisa mencetak nota\r\nPesan kesalahan : Printer mati"));
    QCOMPARE(prompter.seen[1].committedRows, 1);   // a failed receipt keeps the save
    // With a handler bound, the window closes as Accepted before the handler runs; without one,
    // _OnClearForm runs and the window stays open for the next document.
    if (afterSavedBound) {
        QCOMPARE(steps, (QStringList{"print", "after saved, closed"}));
        QCOMPARE(entry.result(), int(QDialog::Accepted));
    } else {
        QCOMPARE(steps, (QStringList{"print", "cleared"}));
        QVERIFY(entry.isVisible());
    }
}

// CheckRequired on the empty supplier field fails inside the guarded click. The save body never
// runs, and the single message comes through the guard outside any transaction.
void TestFormsDB::failedValidationStartsNothing()
{
    WatchingPrompter prompter(m_db);
    TfrmTransaksi entry;
    auto *supplier = new QLineEdit(entry.pnlTrans);
    entry._OnValidasiInput->setOnExecute([&] { CheckRequired(supplier, QStringLiteral("Supplier"), true); });
    bool ran = false;
    ConnectGuarded(entry.btnSimpan, &QPushButton::clicked, &entry, [&] {
        entry.Save([&] {
            ran = true;
            ExecSQL(kInsertKopi);
        });
    });
    entry.btnSimpan->click();
    QVERIFY(!ran);
    QCOMPARE(rows(), 0);
    QCOMPARE(prompter.seen.size(), 1);
    QCOMPARE(prompter.seen[0].text, QStringLiteral("Supplier harus diisi"));
    QVERIFY(!prompter.seen[0].inTransaction);
}

// Typing first filters the rows already loaded: of the two, only 'Kopi Bubuk' matches "kopi", so
// the count is 1. The reread then adds 'Kopi Susu', giving 2.
void TestFormsDB::listRefreshesAfterTyping()
{
    TestRights rights;
    TfrmTestList list;
    list.SetBaseSQL(QStringLiteral("SELECT id, nama FROM barang ORDER BY id"));
    m_db.exec(QStringLiteral("INSERT INTO barang (nama) VALUES ('Kopi Bubuk'), ('Teh Celup')"));
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.qryDaftar->recordCount(), 2);   // opened when shown
    QCOMPARE(list.dbgDaftar->footerSimpleText(), QStringLiteral("2 data"));

    // Another workstation adds a row; the search reads the list again.
    m_db.exec(QStringLiteral("INSERT INTO barang (nama) VALUES ('Kopi Susu')"));
    QTest::keyClicks(list.edtKeyword, QStringLiteral("kopi"));
    QCOMPARE(list.qryDaftar->recordCount(), 1);
    // Waits up to 2000 ms for the reread that picks up the row inserted after the list opened.
    QTRY_COMPARE_WITH_TIMEOUT(list.qryDaftar->recordCount(), 2, 2000);
    QCOMPARE(list.dbgDaftar->footerSimpleText(), QStringLiteral("2 data"));
}

// SearchTextsBuilt counts the per-row search texts built so far; three rows loaded on show give 3.
void TestFormsDB::searchTextsAreBuiltAsRowsArrive()
{
    TestRights rights;
    TfrmTestList list;
    list.SetBaseSQL(QStringLiteral("SELECT id, nama FROM barang ORDER BY id"));
    m_db.exec(QStringLiteral("INSERT INTO barang (nama) VALUES ('Kopi Bubuk'), ('Teh Celup'), ('KOPI SUSU')"));
    list.tmrCari->setInterval(60000);   // no reading again in between
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.SearchTextsBuilt(), 3);

    const auto shown = [&] {
        QStringList names;
        for (int row = 0; row < list.qryDaftar->recordCount(); ++row)
            names.append(list.qryDaftar->value(row, 1).toString());
        return names;
    };
    // Clears the keyword first so each case starts from the full list, then types the keyword or
    // sets it directly when it contains '|'.
    const auto search = [&](const QString &keyword) {
        list.edtKeyword->clear();
        if (keyword.contains(u'|'))
            list.edtKeyword->setText(keyword);   // no key for it offscreen
        else
            QTest::keyClicks(list.edtKeyword, keyword);
        return shown();
    };
    // Each field followed by "|", letter case ignored.
    const QList<std::pair<QString, QStringList>> cases = {
        {QStringLiteral("kopi"), {QStringLiteral("Kopi Bubuk"), QStringLiteral("KOPI SUSU")}},
        {QStringLiteral("SUSU|"), {QStringLiteral("KOPI SUSU")}},
        {QStringLiteral("|teh c"), {QStringLiteral("Teh Celup")}},
        {QStringLiteral("pi su"), {QStringLiteral("KOPI SUSU")}},
    };
    // Because each field ends in '|', "SUSU|" matches only where SUSU ends a field, "|teh c" only
    // where a field begins with it, and "pi su" matches inside 'KOPI SUSU'.
    for (const auto &[keyword, names] : cases) {
        const QStringList got = search(keyword);
        QVERIFY2(got == names, qPrintable(keyword + QStringLiteral(": ") + got.join(u',')));
    }
    // The descending sort reorders the results without rebuilding any text, so the count stays 3.
    list.qryDaftar->sort({QStringLiteral("nama")}, Qt::DescendingOrder);
    QCOMPARE(search(QStringLiteral("kopi")), (QStringList{QStringLiteral("KOPI SUSU"), QStringLiteral("Kopi Bubuk")}));
    QCOMPARE(list.SearchTextsBuilt(), 3);   // not again per key or sort

    // A posted change builds that row's text alone, and the search finds it.
    list.edtKeyword->clear();
    // Renames 'Teh Celup' and posts it; only that row's text is rebuilt, so the count goes from 3
    // to 4.
    QVERIFY(list.qryDaftar->locate(QStringLiteral("nama"), QStringLiteral("Teh Celup")));
    list.qryDaftar->setValue(u"nama", QStringLiteral("Kopi Tubruk"));
    list.qryDaftar->post();
    QCOMPARE(search(QStringLiteral("tubruk")), QStringList{QStringLiteral("Kopi Tubruk")});
    QCOMPARE(search(QStringLiteral("teh")), QStringList{});
    QCOMPARE(list.SearchTextsBuilt(), 4);

    // Rows read again are built again, once.
    list._Refresh->execute();
    QCOMPARE(list.SearchTextsBuilt(), 7);
    QCOMPARE(search(QStringLiteral("kopi")),
             (QStringList{QStringLiteral("Kopi Tubruk"), QStringLiteral("KOPI SUSU"), QStringLiteral("Kopi Bubuk")}));
}

// Printing on an empty list says nothing. With a row but rights without print, one refusal is
// shown. After printing is granted, each print prepares the report again, so companyAdds rises
// with previews.
void TestFormsDB::listReport()
{
    RecordingPrompter prompter;
    TestRights rights;
    rights.grant(3, 1);   // no print right
    TfrmTestList list;
    list.SetBaseSQL(QStringLiteral("SELECT id, nama FROM barang ORDER BY id"));
    list.SetHakAkses(3);
    list.SetReport(QStringLiteral("DaftarBarang.fr3"), QStringLiteral("Barang"));
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QVERIFY(list._Cetak->isVisible());
    const auto print = [&] { RunGuarded(&list, [&] { list._Cetak->execute(); }); };
    print();   // nothing to print: no refusal either
    QCOMPARE(list.report()->previews, 0);
    QVERIFY(prompter.messages().isEmpty());

    m_db.exec(QStringLiteral("INSERT INTO barang (nama) VALUES ('Kopi')"));
    print();   // read again first: now there is a row, and no right
    QCOMPARE(prompter.texts(), QStringList{kRefusalText});
    QCOMPARE(list.report()->previews, 0);

    // SetHakAkses is called again so the list reads the newly granted rights; grant(3, 1) above
    // left printing off.
    rights.grant(3, 17);
    list.SetHakAkses(3);
    QVERIFY(list._Cetak->isEnabled());
    list._Cetak->trigger();
    FakeReport *report = list.report();
    QCOMPARE(report->previews, 1);
    QCOMPARE(report->variables.value(QStringLiteral("NamaPerusahaan")).toString(), QStringLiteral("Toko O'Brien"));
    QCOMPARE(report->variables.value(QStringLiteral("Judul")).toString(), QStringLiteral("Daftar Uji"));
    QCOMPARE(report->variables.value(QStringLiteral("NamaUser")).toString(), QStringLiteral("Kasir Satu"));
    QCOMPARE(report->companyAdds, 1);

    list.btnClose->click();                // closes the preview first
    QVERIFY(list.isVisible());
    list._Cetak->trigger();
    QCOMPARE(report->previews, 2);
    QCOMPARE(report->companyAdds, 2);      // current company data at each preparation
    // The refusal from the earlier attempt is still the only message.
    QVERIFY(prompter.texts() == QStringList{kRefusalText});
}

// Writes a layout with a Barang master and a Harga detail, renders it twice through
// PreviewRecorder, and checks the detail rows under each master row.
void TestFormsDB::reportWindowOnTheServer()
{
    QTemporaryDir dir;
    QFile layout(dir.filePath(QStringLiteral("LapHarga.xml")));
    QVERIFY(layout.open(QIODevice::WriteOnly));
    layout.write(R"(<report><page size="A5" margin="10"/>
      <masterdata height="5"><text width="60" height="5">[Barang.nama]</text>
        <detaildata dataset="Harga" height="5">
          <text left="10" width="40" height="5" format="n0">[Harga.harga]</text>
        </detaildata>
      </masterdata></report>)");
    layout.close();
    // Created here rather than in initTestCase because only this test uses it; the DELETE clears
    // rows left from an earlier run.
    m_db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS harga (barang INT, harga DECIMAL(19,4))"));
    m_db.exec(QStringLiteral("DELETE FROM harga"));
    m_db.exec(QStringLiteral("INSERT INTO barang (id, nama) VALUES (1, 'Kopi'), (2, 'Teh')"));
    // Inserted out of order; the detail SQL orders by harga, so Kopi shows 5000 before 6000.
    m_db.exec(QStringLiteral("INSERT INTO harga VALUES (2, 3000), (1, 6000), (1, 5000)"));
    SetReportViewFactory([](TArReport &) { return std::make_unique<PreviewRecorder>(); });
    g_previews.clear();

    // A report of items with their prices as a detail linked by field names.
    TfrmLap window;
    // Keeps the window's own prepare step and runs it first, then adds the alias, layout, master
    // SQL and a detail linked from the master's id to the detail's barang.
    window._PrepareDataset->setOnExecute([&window, &dir, base = window._PrepareDataset->onExecute()] {
        base();
        window.SetAlias(QStringLiteral("Barang"));
        window.SetFileName(dir.filePath(QStringLiteral("LapHarga.fr3")));
        window.SetSQL(QStringLiteral("SELECT id, nama FROM barang ORDER BY id"));
        window.AddDataset(QStringLiteral("Harga"), QStringLiteral("id"),
                          QStringLiteral("SELECT barang, harga FROM harga ORDER BY harga"), QStringLiteral("barang"));
    });
    for (int run = 0; run < 2; ++run) {
        QVERIFY(RunGuarded(&window, [&] { window._Cetak->execute(); }));
        QCOMPARE(g_previews.size(), run + 1);
        QCOMPARE(pageLines(g_previews.last().pages.first()),
                 (QStringList{"Kopi", "5.000", "6.000", "Teh", "3.000"}));
        // A second preparation must not pile up another detail on top of the first.
        QCOMPARE(window.FDetails.size(), size_t(1));   // each preparation starts afresh
    }
    // Clears the factory so later tests do not get the recorder.
    SetReportViewFactory({});
}

QTEST_MAIN(TestFormsDB)
#include "tst_forms_db.moc"
