/*
 * Drives the report preview widget, the modal preview dialog, the print functions and the layout
 * designer through key clicks, mouse drags, wheel events and drag and drop. It then checks widget
 * state, the files written and the prompts raised. Prompts are read back from a RecordingPrompter,
 * whose answer() sets the reply to the next question. All files live in m_dir, one temporary
 * directory shared by every test, and each test uses its own file names. Widgets inside the
 * designer and preview are reached with findChild by object name, and layout objects are addressed
 * as (band, object) pairs in file order.
 */
#include "ArErrors.h"
#include "RecordingPrompter.h"
#include "ReportData.h"
#include "ReportDesignCanvas.h"
#include "ReportDesigner.h"
#include "ReportLayoutDocument.h"
#include "WindowTyping.h"
#include "ReportPreview.h"
#include "ReportPreviewDialog.h"
#include "ReportPrint.h"
#include "ReportTestSupport.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QMimeData>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QUndoStack>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Preview, printing and designer, driven by keys and the mouse wheel.
class TestUi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void previewKeysAndWheel();
    void previewExports();
    void modalPreviewClosesOnEscape();
    void printing();
    void designerPreviewsEditsAndSaves();
    void designerStartsNewLayoutFromData();
    void visualDesignerEditsTheReceipt();
    void damagedLayoutIsShownNotOverwritten();
    void canvasKeysAndDrop();

private:
    // Created with the test object and removed with it, so files written by one test are still
    // present in the next.
    QTemporaryDir m_dir;
};

namespace {

// Sends one synchronous QWheelEvent at the centre of the target, with a vertical angle delta and
// no pixel delta. A delta of 120 is one notch of a standard wheel, and a positive value means up.
void wheel(QWidget *target, int delta, Qt::KeyboardModifiers modifiers)
{
    const QPointF pos(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// Writes the bytes as they are, replacing any earlier content of the file.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Returns an empty array when the file cannot be opened, so a missing file compares like an empty
// one.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

void TestUi::previewKeysAndWheel()
{
    ListFixture fixture(120);
    const TRenderedReport report = renderXml(ListFixture::layout(), fixture.data);
    QWidget panel;
    panel.resize(800, 600);
    TReportPreview preview(&panel);
    preview.resize(800, 600);
    preview.setReport(report);
    panel.show();
    // Key clicks need the window to be shown and exposed first.
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // Records every currentPageChanged emission, and the first argument of the last one is the new
    // page index.
    QSignalSpy pages(&preview, &TReportPreview::currentPageChanged);
    auto *view = preview.findChild<QAbstractScrollArea *>(QStringLiteral("pageView"));
    // Keys go to the scroll area named pageView, which must hold focus.
    view->setFocus();

    QCOMPARE(preview.pageCount(), report.pageCount());
    // PageDown and PageUp step one page, and Ctrl+End and Ctrl+Home jump to the last and first
    // page. Page indices start at 0.
    QTest::keyClick(view, Qt::Key_PageDown);
    QCOMPARE(preview.currentPage(), 1);
    QCOMPARE(pages.last().first().toInt(), 1);
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(preview.currentPage(), report.pageCount() - 1);
    QTest::keyClick(view, Qt::Key_PageUp);
    QCOMPARE(preview.currentPage(), report.pageCount() - 2);
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(preview.currentPage(), 0);

    // Ctrl+wheel zooms, the plain wheel scrolls; the host's forwarded steps do the same.
    const double zoom = preview.zoom();
    const int top = view->verticalScrollBar()->value();
    // One notch up with Ctrl held multiplies the zoom by 1.25, compared with a 1e-9 tolerance.
    wheel(view->viewport(), 120, Qt::ControlModifier);
    QVERIFY(qAbs(preview.zoom() - zoom * 1.25) < 1e-9);
    // One notch down without modifiers scrolls instead: the scrollbar value grows and the zoom
    // stays as it was.
    wheel(view->viewport(), -120, Qt::NoModifier);
    QVERIFY(view->verticalScrollBar()->value() > top);
    QVERIFY(qAbs(preview.zoom() - zoom * 1.25) < 1e-9);
    // wheelStep takes steps forwarded by a host. With the last flag true, a notch down divides the
    // zoom by 1.25, back to the start. With the flag false, -240 (two notches) scrolls further
    // down.
    preview.wheelStep(-120, false, true);
    QVERIFY(qAbs(preview.zoom() - zoom) < 1e-9);
    const int scrolled = view->verticalScrollBar()->value();
    preview.wheelStep(-240, false, false);
    QVERIFY(view->verticalScrollBar()->value() > scrolled);
    // Ctrl+Minus zooms out below the starting zoom.
    QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
    QVERIFY(preview.zoom() < zoom);

    QSignalSpy close(&preview, &TReportPreview::closeRequested);
    // Escape emits closeRequested, exactly once.
    QTest::keyClick(view, Qt::Key_Escape);
    QCOMPARE(close.count(), 1);
}

void TestUi::previewExports()
{
    RecordingPrompter prompter;
    ReceiptFixture fixture;
    TReportPreview preview;
    preview.setReport(renderXml(ReceiptFixture::layout(80), fixture.data));
    // exportTo chooses the output from the file extension. A .pdf file is written, and pdfText
    // finds the shop name in it.
    QVERIFY(preview.exportTo(m_dir.filePath(QStringLiteral("nota.pdf"))));
    QVERIFY(pdfText(m_dir.filePath(QStringLiteral("nota.pdf"))).contains(QStringLiteral("Toko Sinar Jaya")));
    // A .doc file is refused with false, and the reason goes to the prompter.
    QVERIFY(!preview.exportTo(m_dir.filePath(QStringLiteral("nota.doc"))));
    QCOMPARE(prompter.lastText(), QStringLiteral("Jenis file .doc tidak bisa dibuat dari laporan."));
}

void TestUi::modalPreviewClosesOnEscape()
{
    ReceiptFixture fixture;
    TReportPreviewDialog dialog(renderXml(ReceiptFixture::layout(58), fixture.data));
    // exec() blocks in its own event loop, so the Escape key is queued with a zero timer and sent
    // once that loop runs.
    QTimer::singleShot(0, &dialog, [&] {
        QTest::keyClick(dialog.preview()->findChild<QAbstractScrollArea *>(QStringLiteral("pageView")),
                        Qt::Key_Escape);
    });
    // Escape in the dialog's preview rejects the dialog.
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    // A roll receipt is not blown up to the window's width.
    QVERIFY(dialog.preview()->zoom() <= 1.5);
}

void TestUi::printing()
{
    ListFixture fixture(120);
    const TRenderedReport report = renderXml(ListFixture::layout(), fixture.data);

    // Pages 2 and 3 on a printer set up by the caller (here one that writes PDF).
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = m_dir.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(pdf);
    // Pages 2 to 3, counted from 1: the PDF gets two pages, and its first page carries "Halaman 2
    // dari".
    QVERIFY(ReportPrint::print(report, printer, 2, 3));
    // runTool runs pdfinfo, whose output pads each label with spaces up to a fixed column.
    QVERIFY(runTool(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("Pages:           2\n")));
    QVERIFY(pdfText(pdf, 1).contains(QStringLiteral("Halaman 2 dari")));

    // A roll receipt keeps its own paper size on the printer.
    ReceiptFixture receipt;
    const TRenderedReport nota = renderXml(ReceiptFixture::layout(80), receipt.data);
    QPrinter roll(QPrinter::HighResolution);
    roll.setOutputFormat(QPrinter::PdfFormat);
    roll.setOutputFileName(m_dir.filePath(QStringLiteral("roll.pdf")));
    QVERIFY(ReportPrint::print(nota, roll));
    const QString info = runTool(QStringLiteral("pdfinfo"), {m_dir.filePath(QStringLiteral("roll.pdf"))});
    // At 72 points per inch, 80 / 25.4 * 72 = 226.8 and 59 / 25.4 * 72 = 167.2, which round to 227
    // x 167.
    QVERIFY2(info.contains(QStringLiteral("Page size:       227 x 167 pts")), qPrintable(info));   // 80 x 59 mm

    ListFixture empty(0);
    // A report rendered from zero rows still has one page, yet print returns false for it.
    QVERIFY(!ReportPrint::print(renderXml(ListFixture::layout(), empty.data), printer));

    // QSKIP ends the test here, so printDirect is tried only where no default printer is set.
    if (!QPrinterInfo::defaultPrinter().isNull())
        QSKIP("this machine has a default printer; direct printing is not tried");
    try {
        // Without a default printer, printDirect throws EArError with this message instead of
        // returning.
        ReportPrint::printDirect(report);
        QFAIL("printed without a printer");
    } catch (const EArError &e) {
        QCOMPARE(e.message(), QStringLiteral("Printer default belum diatur di komputer ini."));
    }
}

void TestUi::designerPreviewsEditsAndSaves()
{
    RecordingPrompter prompter;
    ReceiptFixture fixture;
    const QString file = m_dir.filePath(QStringLiteral("NotaPenjualanPOS80.xml"));
    const QByteArray original = ReceiptFixture::layout(80);
    writeFile(file, original);

    // Given a .fr3 path, the designer works on the .xml file of the same name beside it. It loads
    // that file unchanged and does not mark it as modified.
    TReportDesigner designer(m_dir.filePath(QStringLiteral("NotaPenjualanPOS80.fr3")), fixture.data);
    designer.show();
    QCOMPARE(designer.fileName(), file);
    QCOMPARE(designer.source().toUtf8(), original);
    QVERIFY(!designer.isModified());
    // The preview is rendered on opening, before any edit.
    QVERIFY(pageText(designer.preview()->report().pages[0]).contains(QStringLiteral("Toko Sinar Jaya")));

    // Typing refreshes the preview after a short pause.
    auto *editor = designer.findChild<QPlainTextEdit *>(QStringLiteral("edtSource"));
    // Waiting for an active window makes QApplication::focusWidget meaningful for the key clicks
    // below.
    QVERIFY(QTest::qWaitForWindowActive(&designer));
    // F8 moves focus to the source editor.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    QCOMPARE(QApplication::focusWidget(), editor);
    editor->moveCursor(QTextCursor::Start);
    // find selects the match, so the typed word replaces Total instead of going in before it.
    QVERIFY(editor->find(QStringLiteral("Total"), QTextDocument::FindCaseSensitively));
    QTest::keyClicks(editor, QStringLiteral("Jumlah"));
    // QTRY_VERIFY polls for up to five seconds by default, because the preview refreshes after a
    // pause and not on each key.
    QTRY_VERIFY(pageText(designer.preview()->report().pages[0]).contains(QStringLiteral("Jumlah")));
    QVERIFY(designer.isModified());
    // The drawing follows the typed text (F7), and F8 goes back to it.
    designer.canvas()->grab();
    // F7 moves focus to the canvas, where band 2 must have a rect drawn from the edited text.
    QTest::keyClick(editor, Qt::Key_F7);
    QCOMPARE(QApplication::focusWidget(), designer.canvas());
    QVERIFY(!designer.canvas()->bandRect(2).isEmpty());
    designer.canvas()->grab();
    QTest::keyClick(designer.canvas(), Qt::Key_F8);
    QCOMPARE(QApplication::focusWidget(), editor);

    // A broken layout is explained and the last good preview stays.
    designer.setSource(QStringLiteral("<report>\n<title height=\"5\">\n<text width=\"5\">x</text>"));
    designer.refreshPreview();
    QVERIFY2(designer.problem().contains(QStringLiteral("(baris 3): atribut height pada <text> wajib diisi")),
             qPrintable(designer.problem()));
    QCOMPARE(designer.findChild<QLabel *>(QStringLiteral("lblStatus"))->text(), designer.problem());
    QVERIFY(pageText(designer.preview()->report().pages[0]).contains(QStringLiteral("Jumlah")));

    // It is never written over the file: No keeps everything as it was, Yes
    // keeps it as a draft beside the file.
    prompter.answer(false);
    QVERIFY(!designer.save());
    QCOMPARE(readFile(file), original);
    QVERIFY2(prompter.lastText().endsWith(QStringLiteral("NotaPenjualanPOS80.xml tidak diubah. Simpan sebagai NotaPenjualanPOS80-draf.xml?")),
             qPrintable(prompter.lastText()));
    const QString draft = m_dir.filePath(QStringLiteral("NotaPenjualanPOS80-draf.xml"));
    QVERIFY(!QFile::exists(draft));
    // On Yes, save writes the current text to the -draf file beside the original, returns true and
    // clears the modified flag. The original file stays as it was.
    prompter.answer(true);
    QVERIFY(designer.save());
    QCOMPARE(readFile(file), original);
    QCOMPARE(QString::fromUtf8(readFile(draft)), designer.source());
    QVERIFY(!designer.isModified());

    // Ctrl+S writes a good layout; the field list inserts at the cursor.
    designer.setSource(QStringLiteral("<report><title height=\"5\"><text width=\"50\" height=\"5\"></text></title></report>"));
    editor->setFocus();
    QTextCursor cursor = editor->textCursor();
    // The cursor goes just before </text>, so the inserted field lands inside the empty text
    // element.
    cursor.setPosition(editor->toPlainText().indexOf(QStringLiteral("</text>")));
    editor->setTextCursor(cursor);
    auto *fields = designer.findChild<QListWidget *>(QStringLiteral("lstFields"));
    const QList<QListWidgetItem *> company = fields->findItems(QStringLiteral("[Company.NamaPerusahaan]"), Qt::MatchExactly);
    QCOMPARE(company.size(), 1);
    fields->setCurrentItem(company.first());
    // Return on a field in the list inserts its text at the editor's cursor.
    QTest::keyClick(fields, Qt::Key_Return);
    // Ctrl+S in the editor saves a valid layout straight to the file, without a prompt.
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(QString::fromUtf8(readFile(file)),
             QStringLiteral("<report><title height=\"5\"><text width=\"50\" height=\"5\">[Company.NamaPerusahaan]</text></title></report>"));
    QVERIFY(!designer.isModified());
    QVERIFY(designer.problem().isEmpty());

    // Closing with changes asks; No closes without writing.
    designer.setSource(QStringLiteral("<report/>"));
    prompter.clear();
    prompter.answer(false);
    // Escape closes the designer. With unsaved changes it asks once, and on No it closes without
    // writing, so the file keeps the content saved by Ctrl+S.
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!designer.isVisible());
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Layout telah diubah. Simpan perubahan?")});
    QVERIFY(readFile(file).contains("Company.NamaPerusahaan"));
}

void TestUi::designerStartsNewLayoutFromData()
{
    // No DaftarBarang.xml exists in m_dir, so the designer builds a layout from the fields of the
    // data.
    ListFixture fixture(30);
    TReportDesigner designer(m_dir.filePath(QStringLiteral("DaftarBarang.fr3")), fixture.data);
    QVERIFY(designer.fileName().endsWith(QStringLiteral("DaftarBarang.xml")));
    // A generated layout counts as modified and is not written to disk until it is saved.
    QVERIFY(designer.isModified());
    QVERIFY2(designer.problem().isEmpty(), qPrintable(designer.problem()));
    const QString first = pageText(designer.preview()->report().pages[0]);
    // The preview shows the field names, the first row's values and the company name.
    for (const QString &s : {QStringLiteral("kode"), QStringLiteral("harga"), QStringLiteral("B0001"),
                             QStringLiteral("Barang nomor 1"), QStringLiteral("Toko Sinar Jaya")}) {
        QVERIFY2(first.contains(s), qPrintable(s));
    }
    QVERIFY(!QFile::exists(designer.fileName()));
}

void TestUi::visualDesignerEditsTheReceipt()
{
    RecordingPrompter prompter;
    ReceiptFixture fixture;
    const QString file = m_dir.filePath(QStringLiteral("NotaVisual.xml"));
    const QByteArray original = ReceiptFixture::layout(80);
    writeFile(file, original);

    TReportDesigner designer(file, fixture.data);
    designer.resize(1366, 740);
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    designer.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&designer));
    TReportDesignCanvas *canvas = designer.canvas();
    // A valid layout opens on the visual view, tab 0, with the canvas focused.
    QCOMPARE(QApplication::focusWidget(), canvas);
    QCOMPARE(designer.findChild<QTabWidget *>(QStringLiteral("tabView"))->currentIndex(), 0);

    // The receipt's bands in file order: title, the lines, the summary.
    constexpr int Summary = 2, Total = 2;
    // Band 2 is the summary and object 2 in it is the total text, which parsing the original
    // layout confirms.
    const TReportLayoutDocument doc = TReportLayoutDocument::parse(QString::fromUtf8(original));
    QCOMPARE(doc.objectText(Summary, Total), QStringLiteral("[Nota.total]"));

    // Pick the total with the mouse and drag it 4 mm to the left: it snaps to the grid.
    const QRectF total = canvas->objectRect(Summary, Total);
    const QPoint from = total.center().toPoint();
    // scale() converts millimetres to canvas pixels, so the drag covers 4.2 mm to the left.
    const QPoint to = from - QPoint(qRound(4.2 * canvas->scale()), 0);
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    // A press, a move halfway, a final move and a release make a drag rather than a click.
    QTest::mouseMove(canvas, (from + to) / 2);
    QTest::mouseMove(canvas, to);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    QCOMPARE(canvas->selection(), (QList<TReportDesignCanvas::TRef>{{Summary, Total}}));
    // The left edge of the total was 38, and 38 - 4.2 = 33.8 lands on 34 after snapping.
    QVERIFY2(designer.source().contains(QStringLiteral("<text left=\"34\" top=\"1\" width=\"38\"")), qPrintable(designer.source()));
    // The arrow keys move it by one grid step; this step is undone right away.
    QTest::keyClick(canvas, Qt::Key_Up);
    // The stack holds two commands: the drag and the Up move.
    QCOMPARE(designer.undoStack()->count(), 2);
    // Ctrl+Z undoes only the Up move, and focus stays on the canvas. The undone command remains in
    // the count until the next push discards it.
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), canvas);

    // A field from the list (Enter) becomes a text object in the total's band.
    QTest::keyClick(canvas, Qt::Key_F6);
    auto *fields = designer.findChild<QListWidget *>(QStringLiteral("lstFields"));
    QCOMPARE(QApplication::focusWidget(), fields);
    fields->setCurrentItem(fields->findItems(QStringLiteral("[Nota.nonota]"), Qt::MatchExactly).value(0));
    QTest::keyClick(fields, Qt::Key_Return);
    // The new text becomes object 7, added after the summary's existing objects, and is selected.
    QCOMPARE(designer.canvas()->selection(), (QList<TReportDesignCanvas::TRef>{{Summary, 7}}));

    // A barcode (Ctrl+B), its value typed into the property panel.
    QTest::keyClick(fields, Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(designer.canvas()->selection(), (QList<TReportDesignCanvas::TRef>{{Summary, 8}}));
    // F6 from the field list moves focus to the property table.
    QTest::keyClick(fields, Qt::Key_F6);
    auto *props = designer.findChild<QTableWidget *>(QStringLiteral("tblProperti"));
    QCOMPARE(QApplication::focusWidget(), props);
    int valueRow = -1;
    // Looks for the row whose first column reads value. Its second column holds the editable
    // value.
    for (int r = 0; r < props->rowCount(); ++r) {
        if (props->item(r, 0)->text() == QLatin1String("value"))
            valueRow = r;
    }
    QVERIFY(valueRow >= 0);
    props->setCurrentCell(valueRow, 1);
    // F2 opens the cell editor, Ctrl+A selects the old text in it, and Return commits the typed
    // expression.
    QTest::keyClick(props, Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Nota.nonota"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(designer.source().contains(QStringLiteral("value=\"Nota.nonota\"")));
    // Pushing the field command discarded the undone Up move, so the count is the drag, the field,
    // the barcode and the value edit: 4.
    QCOMPARE(designer.undoStack()->count(), 4);

    // Undo once takes the value back, redo puts it again.
    props->setFocus();
    QTest::keyClick(props, Qt::Key_Z, Qt::ControlModifier);
    // Undo brings back the barcode's first value, the quoted literal '123456'.
    QVERIFY(designer.source().contains(QStringLiteral("value=\"'123456'\"")));
    QTest::keyClick(props, Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(designer.source().contains(QStringLiteral("value=\"Nota.nonota\"")));
    designer.refreshPreview();
    QVERIFY2(designer.problem().isEmpty(), qPrintable(designer.problem()));
    SaveShot(&designer, QStringLiteral("designer-receipt.png"));

    // Ctrl+S also works while the property table has focus.
    QTest::keyClick(props, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!designer.isModified());
    // The saved file differs from the original only by the three changes.
    const QString saved = QString::fromUtf8(readFile(file));
    QString expected = QString::fromUtf8(original);
    expected.replace(QStringLiteral("<text left=\"38\" top=\"1\" width=\"38\" height=\"4\" align=\"right\" format=\"n0\">[Nota.total]"),
                     QStringLiteral("<text left=\"34\" top=\"1\" width=\"38\" height=\"4\" align=\"right\" format=\"n0\">[Nota.total]"));
    // The full summary band grew for the field and then for the barcode, each
    // placed below what stood there.
    expected.replace(QStringLiteral("<summary height=\"14\">"), QStringLiteral("<summary height=\"27\">"));
    expected.replace(QStringLiteral("[Nota.kembali]</text>\n  </summary>"),
                     QStringLiteral("[Nota.kembali]</text>\n"
                                    "    <text top=\"13\" width=\"30\" height=\"4\">[Nota.nonota]</text>\n"
                                    "    <barcode top=\"17\" width=\"40\" height=\"10\" value=\"Nota.nonota\"/>\n  </summary>"));
    QCOMPARE(saved, expected);
    const TRenderedReport report = renderXml(saved.toUtf8(), fixture.data);
    QVERIFY(pageText(report.pages[0]).contains(QStringLiteral("Kembali")));
    // None of the steps above raised a prompt.
    QCOMPARE(prompter.texts(), QStringList());

    // The title is full too: a field goes below its line, the band growing;
    // the next text stands beside it.
    canvas->selectBand(0);
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_F6);
    fields->setCurrentItem(fields->findItems(QStringLiteral("[Nota.bayar]"), Qt::MatchExactly).value(0));
    QTest::keyClick(fields, Qt::Key_Return);
    QTest::keyClick(fields, Qt::Key_T, Qt::ControlModifier);
    const TReportLayoutDocument placed = TReportLayoutDocument::parse(designer.source());
    QCOMPARE(placed.objectCount(0), 7);
    // Object -1 reads an attribute of the band itself, and the title has grown to 20.
    QCOMPARE(placed.attribute(0, -1, QStringLiteral("height")), QStringLiteral("20"));
    // Object 5, the field, has no left attribute and sits at top 16. Object 6, the text added by
    // Ctrl+T, stands beside it at left 30, matching the field's 30 mm width.
    QCOMPARE(placed.attribute(0, 5, QStringLiteral("left")) + u'|' + placed.attribute(0, 5, QStringLiteral("top")),
             QStringLiteral("|16"));
    QCOMPARE(placed.attribute(0, 6, QStringLiteral("left")) + u'|' + placed.attribute(0, 6, QStringLiteral("top")),
             QStringLiteral("30|16"));
}

void TestUi::damagedLayoutIsShownNotOverwritten()
{
    RecordingPrompter prompter;
    ReceiptFixture fixture;
    const QString file = m_dir.filePath(QStringLiteral("Rusak.xml"));
    const QByteArray damaged = "<report>\n  <title height=\"5\">\n    <text width=\"5\" height=\"4\">x</text>\n</report>\n";
    writeFile(file, damaged);

    TReportDesigner designer(file, fixture.data);
    designer.show();
    QVERIFY(QTest::qWaitForWindowActive(&designer));
    // It opens on its text, saying what is wrong and where.
    QCOMPARE(designer.findChild<QTabWidget *>(QStringLiteral("tabView"))->currentIndex(), 1);
    QVERIFY2(designer.problem().startsWith(QStringLiteral("Layout laporan Rusak.xml salah (baris 4)")), qPrintable(designer.problem()));
    QCOMPARE(designer.findChild<QLabel *>(QStringLiteral("lblStatus"))->text(), designer.problem());
    // The visual view has nothing to change, saving writes nothing, closing asks nothing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier);
    QVERIFY(designer.canvas()->selection().isEmpty());
    // Ctrl+S writes nothing and Escape closes without asking, so the prompter stays empty and the
    // bytes on disk are unchanged.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!designer.isVisible());
    QCOMPARE(prompter.texts(), QStringList());
    QCOMPARE(readFile(file), damaged);
}

void TestUi::canvasKeysAndDrop()
{
    RecordingPrompter prompter;
    ReceiptFixture fixture;
    const QString file = m_dir.filePath(QStringLiteral("NotaKunci.xml"));
    writeFile(file, ReceiptFixture::layout(80));
    TReportDesigner designer(file, fixture.data);
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    designer.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&designer));
    TReportDesignCanvas *canvas = designer.canvas();
    using Refs = QList<TReportDesignCanvas::TRef>;
    // Reparses the current source on every call, so it always reads the latest edit.
    auto attr = [&](int band, int object, const char *name) {
        return TReportLayoutDocument::parse(designer.source()).attribute(band, object, QLatin1String(name));
    };

    // Tab walks the objects; PgDn chooses the next band and Tab its first object.
    QTest::keyClick(canvas, Qt::Key_Tab);
    QTest::keyClick(canvas, Qt::Key_Tab);
    QCOMPARE(canvas->selection(), (Refs{{0, 1}}));
    QTest::keyClick(canvas, Qt::Key_Backtab);
    QCOMPARE(canvas->selection(), (Refs{{0, 0}}));
    // PageDown moves to the next band and clears the selection, and Tab then picks that band's
    // first object.
    QTest::keyClick(canvas, Qt::Key_PageDown);
    QCOMPARE(canvas->currentBand(), 1);
    QVERIFY(canvas->selection().isEmpty());
    QTest::keyClick(canvas, Qt::Key_Tab);
    QCOMPARE(canvas->selection(), (Refs{{1, 0}}));

    // Shift+arrows resize, Ctrl+arrows move by 0.1 mm.
    QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(attr(1, 0, "height"), QStringLiteral("5"));
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(attr(1, 0, "left"), QStringLiteral("0.1"));

    // The corner handle resizes with the mouse, snapped to whole millimetres.
    const QRectF box = canvas->objectRect(1, 2);
    canvas->select({{1, 2}});
    // The press lands 2 px inside the bottom-right corner, where the resize handle is.
    const QPoint corner = (box.bottomRight() - QPointF(2, 2)).toPoint();
    // Pulls the corner 3.3 mm to the left, and the resulting width is snapped to 35.
    const QPoint wider = corner + QPoint(qRound(-3.3 * canvas->scale()), 0);
    QTest::mousePress(canvas, Qt::LeftButton, {}, corner);
    QTest::mouseMove(canvas, wider);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, wider);
    QCOMPARE(attr(1, 2, "width"), QStringLiteral("35"));

    // Shift+click chooses a second object; Alt+Left lines its left edge up with the first.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->objectRect(1, 0).center().toPoint());
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::ShiftModifier, canvas->objectRect(1, 2).center().toPoint());
    QCOMPARE(canvas->selection(), (Refs{{1, 0}, {1, 2}}));
    // Alt+Left moves the left edge of the second selected object to that of the first, 0.1.
    QTest::keyClick(canvas, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(attr(1, 2, "left"), QStringLiteral("0.1"));

    // A field dropped on the title becomes a text where it was dropped.
    const QRectF title = canvas->bandRect(0);
    // A point 10.2 mm across and 8.9 mm down inside the title band, converted to pixels with
    // scale().
    const QPointF at = title.topLeft() + QPointF(10.2, 8.9) * canvas->scale();
    QMimeData mime;
    mime.setText(QStringLiteral("[Nota.bayar]"));
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(canvas, &enter);
    // The canvas must accept the drag-enter before the drop is delivered.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(canvas, &drop);
    QCOMPARE(canvas->selection(), (Refs{{0, 5}}));
    const TReportLayoutDocument doc = TReportLayoutDocument::parse(designer.source());
    QCOMPARE(doc.objectText(0, 5), QStringLiteral("[Nota.bayar]"));
    // The drop point of 10.2 and 8.9 mm is stored as 10 and 9.
    QCOMPARE(doc.attribute(0, 5, QStringLiteral("left")), QStringLiteral("10"));
    QCOMPARE(doc.attribute(0, 5, QStringLiteral("top")), QStringLiteral("9"));

    // Del removes it; every step so far can be undone back to the file's text.
    QTest::keyClick(canvas, Qt::Key_Delete);
    // Deleting the dropped object leaves band 0 with its five objects again.
    QCOMPARE(TReportLayoutDocument::parse(designer.source()).objectCount(0), 5);
    // Undoing every command, the deletion included, brings the source back, byte for byte, to the
    // layout the file held.
    while (designer.undoStack()->canUndo())
        QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(designer.source().toUtf8(), ReceiptFixture::layout(80));
}

// QTEST_MAIN supplies main() with a QApplication, which these widget tests need. The .moc include
// is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestUi)
#include "tst_ui.moc"
