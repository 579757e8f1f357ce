/*
 * Drives TArReport on screen in three ways: a ListWindow hosts an embedded preview in its panel, a
 * report with no PreviewIn opens a modal preview, and Design() opens a modal designer. Each test
 * builds a TArDataset with items() and points the report at the layout that initTestCase writes
 * once. Modal dialogs block inside Preview() or Design(). Those tests therefore queue a zero-delay
 * timer beforehand, which inspects and closes the dialog from inside its event loop. The asserts
 * after the call then see the state once it has returned.
 */
#include "ArDataset.h"
#include "ArErrors.h"
#include "ArReports.h"
#include "RecordingPrompter.h"
#include "ReportDesigner.h"
#include "ReportPreview.h"
#include "ReportPreviewDialog.h"
#include "ReportWidgetView.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The report wrapper on the screen: a preview embedded in a window's panel,
// the modal preview and the designer.
class TestArReportUi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void embeddedPreviewFollowsItsHost();
    void closingTheWindowClosesThePreviewFirst();
    void separatePreviewWithoutHost();
    void hostThatIsNoPanel();
    void designerOpensWithoutRows();

private:
    // Shared by every test and removed when the test object is destroyed.
    QTemporaryDir m_dir;
    // The .fr3 path in the temporary folder; initTestCase writes the layout beside it under the
    // same base name with .xml, and every test passes this path as FileName.
    QString m_layout;
};

namespace {

// Each record gets the code "B" plus its number padded to four digits (3 gives B0003) and the name
// "Barang 3". The cursor goes back to the first record so a report starts reading at row one. Zero
// rows gives an empty dataset that is still created.
std::unique_ptr<TArDataset> items(int rows)
{
    auto ds = std::make_unique<TArDataset>();
    ds->createDataset({TArField(QStringLiteral("kode"), fkString, 20), TArField(QStringLiteral("nama"), fkString, 50)});
    for (int i = 1; i <= rows; ++i) {
        ds->append();
        ds->setValue(0, QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0')));
        ds->setValue(1, QStringLiteral("Barang %1").arg(i));
        ds->post();
    }
    ds->first();
    return ds;
}

// A list window in small: a panel hosting the preview and a close button
// that closes an open preview before the window.
class ListWindow : public QWidget
{
public:
    explicit ListWindow(TArDataset *dataset, const QString &layout)
    {
        // The panel starts 40 pixels down and the window is 440 high, so the panel fills the
        // window below a 40-pixel strip.
        panel = new QWidget(this);
        panel->setGeometry(0, 40, 600, 400);
        report = new TArReport(this);
        report->FileName = layout;
        report->Dataset = dataset;
        report->Alias = QStringLiteral("Barang");
        // With PreviewIn set, the tests expect Preview() to return at once with the preview inside
        // this panel; without it, as in separatePreviewWithoutHost, Preview() blocks in a modal
        // dialog.
        report->PreviewIn = panel;
        resize(600, 440);
    }

    // The first press only closes an open preview; the window closes only when no preview is open.
    void closeButton()
    {
        if (report->IsPreviewOpen())
            report->ClosePreview();
        else
            close();
    }

    // Null once the preview has left the panel; the tests poll this to see a closed preview go
    // away.
    TReportPreview *preview() const { return panel->findChild<TReportPreview *>(); }

    QWidget *panel;
    TArReport *report;
};

} // namespace

void TestArReportUi::initTestCase()
{
    QVERIFY(m_dir.isValid());
    InstallReportWidgetView();
    m_layout = m_dir.filePath(QStringLiteral("DataBarang.fr3"));
    QFile f(m_dir.filePath(QStringLiteral("DataBarang.xml")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A5 with 10 mm margins leaves 128 mm, exactly the 30 mm code column plus the 98 mm name
    // column, and the footer's width. At 6 mm a row, 150 rows need more than one page.
    f.write(R"(<report><page size="A5" margin="10"/>
      <masterdata height="6"><text width="30" height="6">[Barang.kode]</text><text left="30" width="98" height="6">[Barang.nama]</text></masterdata>
      <pagefooter height="5"><text width="128" height="5" align="right">Halaman [Page]</text></pagefooter>
    </report>)");
}

void TestArReportUi::embeddedPreviewFollowsItsHost()
{
    auto ds = items(150);
    ListWindow window(ds.get(), m_layout);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Counted to check that a single Preview() call fires OnPreview exactly once.
    int previews = 0;
    window.report->OnPreview = [&](TArReport &) { ++previews; };
    window.report->Preview();

    // It returns at once, inside the panel and filling it.
    TReportPreview *preview = window.preview();
    QVERIFY(preview);
    QCOMPARE(previews, 1);
    QVERIFY(preview->isVisible());
    // The preview must fill the panel's contentsRect, and after the panel is resized ResizePreview
    // must be called for the geometry to match again.
    QCOMPARE(preview->geometry(), window.panel->contentsRect());
    QVERIFY(preview->pageCount() > 1);
    QVERIFY(window.report->IsPreviewOpen());
    QVERIFY(!window.report->IsBusy());

    window.panel->resize(500, 300);
    window.report->ResizePreview();
    QCOMPARE(preview->geometry(), window.panel->contentsRect());

    // Wheel steps over the window scroll it, or zoom it with Ctrl.
    auto *view = preview->findChild<QAbstractScrollArea *>(QStringLiteral("pageView"));
    const int top = view->verticalScrollBar()->value();
    // A delta of -120 is one wheel notch toward the user and must move the scroll bar down; +120
    // with the third argument true must zoom in instead.
    window.report->ScrollPreview(-120, false, false);
    QVERIFY(view->verticalScrollBar()->value() > top);
    const double zoom = preview->zoom();
    window.report->ScrollPreview(120, false, true);
    QVERIFY(preview->zoom() > zoom);

    // A second preview replaces the first.
    window.report->Preview();
    // QTRY_ lets events run until the panel holds exactly one preview, and that preview must be a
    // new object.
    QTRY_COMPARE(window.panel->findChildren<TReportPreview *>().size(), 1);
    QVERIFY(window.preview() != preview);

    // Freeing the report takes its preview along.
    delete window.report;
    window.report = nullptr;
    QTRY_VERIFY(!window.preview());
}

void TestArReportUi::closingTheWindowClosesThePreviewFirst()
{
    auto ds = items(5);
    ListWindow window(ds.get(), m_layout);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.report->Preview();
    QVERIFY(window.preview());

    // First press: the preview closes and the window stays visible. Second press: no preview is
    // open, so the window itself closes.
    window.closeButton();
    QVERIFY(window.isVisible());
    QVERIFY(!window.report->IsPreviewOpen());
    QTRY_VERIFY(!window.preview());
    window.closeButton();
    QVERIFY(!window.isVisible());

    // Esc inside the embedded preview closes the preview only.
    window.show();
    // The window must be active again before a key is sent, unlike the first wait, which only
    // needs it exposed.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.report->Preview();
    auto *view = window.preview()->findChild<QAbstractScrollArea *>(QStringLiteral("pageView"));
    QTest::keyClick(view, Qt::Key_Escape);
    QVERIFY(!window.report->IsPreviewOpen());
    QTRY_VERIFY(!window.preview());
    QVERIFY(window.isVisible());
}

void TestArReportUi::separatePreviewWithoutHost()
{
    auto ds = items(5);
    TArReport report;
    report.FileName = m_layout;
    report.Dataset = ds.get();
    report.Alias = QStringLiteral("Barang");
    bool wasOpen = false, busy = false;
    QString title;
    // Preview() blocks here in a modal dialog, so the checks run from a zero-delay timer queued in
    // OnPreview. It fires inside the dialog's loop, records the open and busy state and the modal
    // title, then closes the preview so Preview() can return.
    report.OnPreview = [&](TArReport &r) {
        QTimer::singleShot(0, &r, [&] {
            wasOpen = r.IsPreviewOpen();
            busy = r.IsBusy();
            if (QWidget *modal = QApplication::activeModalWidget())
                title = modal->windowTitle();
            r.ClosePreview();
        });
    };
    report.Preview();
    QVERIFY(wasOpen);
    QVERIFY(busy);
    // The title is followed by the layout's base name, without its extension.
    QCOMPARE(title, QStringLiteral("Pratinjau - DataBarang"));
    QVERIFY(!report.IsPreviewOpen());
    QVERIFY(!report.IsBusy());
}

void TestArReportUi::hostThatIsNoPanel()
{
    auto ds = items(5);
    QObject notAPanel;
    TArReport report;
    report.FileName = m_layout;
    report.Dataset = ds.get();
    report.Alias = QStringLiteral("Barang");
    // A QObject that is no widget cannot host the preview: Preview() must throw EArError and leave
    // the report neither open nor busy.
    report.PreviewIn = &notAPanel;
    QVERIFY_THROWS_EXCEPTION(EArError, report.Preview());
    QVERIFY(!report.IsPreviewOpen());
    QVERIFY(!report.IsBusy());
}

void TestArReportUi::designerOpensWithoutRows()
{
    RecordingPrompter prompter;
    auto ds = items(0);
    TArReport report;
    report.FileName = m_layout;
    report.Dataset = ds.get();
    report.Alias = QStringLiteral("Barang");
    report.DesignWithoutRows = true;   // as receipts are designed
    QString source;
    // Queued before Design() blocks; it reads the designer's source through the active modal
    // widget and closes it, so Design() returns with zero rows in the dataset.
    QTimer::singleShot(0, &report, [&] {
        if (auto *designer = qobject_cast<TReportDesigner *>(QApplication::activeModalWidget())) {
            source = designer->source();
            designer->close();
        }
    });
    report.Design();
    QVERIFY2(source.contains(QStringLiteral("[Barang.kode]")), qPrintable(source));
    // The source must still hold the layout's field reference, and the prompter must have recorded
    // no message while the designer opened.
    QVERIFY(prompter.messages().isEmpty());
}

QTEST_MAIN(TestArReportUi)
#include "tst_arreport_ui.moc"
