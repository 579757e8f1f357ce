/*
 * Checks the Indonesian texts installed into Qt. This covers message-box buttons and answers from
 * TGuiPrompter, the labels and tool tips of a non-native file dialog, the GetSaveFileName helper,
 * and Qt's own menu and button texts. Modal dialogs block the test, so whenShown starts a timer
 * that polls for the dialog and drives it with keys or clicks. Any problems go into a failures
 * list, which the test checks once the dialog has closed.
 */
#include "ArGuiPrompter.h"
#include "ArIndonesian.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <functional>

namespace {

// Waits for the next modal dialog of type T to have the focus and hands it
// to act.
template<typename T>
void whenShown(std::function<void(T *)> act, QStringList *failures)
{
    // poll is shared by its own lambda and by each pending timer, so it stays alive after
    // whenShown returns.
    auto poll = std::make_shared<std::function<void(int)>>();
    *poll = [act, failures, poll](int left) {
        // The dialog must be visible and hold the focus, so that keys sent by act reach it.
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget()); dialog && dialog->isVisible()
            && dialog->isAncestorOf(QApplication::focusWidget())) {
            act(dialog);
            return;
        }
        // 250 tries at 20 ms apart is about five seconds before "no dialog shown" is recorded.
        if (left == 0) {
            failures->append(QStringLiteral("no dialog shown"));
            return;
        }
        QTimer::singleShot(20, [poll, left] { (*poll)(left - 1); });
    };
    // The zero-delay timer first fires when an event loop runs, which is inside the modal dialog's
    // own loop.
    QTimer::singleShot(0, [poll] { (*poll)(250); });
}

QStringList buttonTexts(const QMessageBox *box)
{
    QStringList texts;
    for (const QAbstractButton *b : box->buttons())
        texts.append(b->text());
    // Sorting makes the comparison independent of the order of buttons in the box, e.g. "&Batal",
    // "&Tidak", "&Ya".
    texts.sort();
    return texts;
}

QString withoutShortcut(QString text)
{
    // Menu texts may carry the shortcut after a tab; only the part before it is kept.
    return text.section(u'\t', 0, 0);
}

} // namespace

class TestIndonesian : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void promptButtons_data();
    void promptButtons();
    void fileDialogIsIndonesian();
    void savingThroughTheHelper();
    void qtOwnTexts();
};

void TestIndonesian::initTestCase()
{
    InstallIndonesianQt();
    // A second call must leave the texts working.
    InstallIndonesianQt();   // twice does no harm
}

void TestIndonesian::promptButtons_data()
{
    QTest::addColumn<int>("kind");   // NMsgKind, or -1 for the three-way question
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("press");   // a button's text, or "Esc"
    QTest::addColumn<int>("result");

    // The expected lists are already sorted, as buttonTexts returns them.
    const QStringList twoWay{QStringLiteral("&Tidak"), QStringLiteral("&Ya")};
    const QStringList threeWay{QStringLiteral("&Batal"), QStringLiteral("&Tidak"), QStringLiteral("&Ya")};
    const QStringList ok{QStringLiteral("OK")};
    QTest::newRow("confirm: Ya") << int(mkConfirm) << twoWay << "&Ya" << 1;
    QTest::newRow("confirm: Tidak") << int(mkConfirm) << twoWay << "&Tidak" << 0;
    QTest::newRow("confirm: Esc is Tidak") << int(mkConfirm) << twoWay << "Esc" << 0;
    QTest::newRow("info") << int(mkInfo) << ok << "OK" << 0;
    QTest::newRow("warning") << int(mkWarning) << ok << "OK" << 0;
    QTest::newRow("error") << int(mkError) << ok << "OK" << 0;
    QTest::newRow("choose: Ya") << -1 << threeWay << "&Ya" << int(chYes);
    QTest::newRow("choose: Tidak") << -1 << threeWay << "&Tidak" << int(chNo);
    QTest::newRow("choose: Batal") << -1 << threeWay << "&Batal" << int(chCancel);
    QTest::newRow("choose: Esc is Batal") << -1 << threeWay << "Esc" << int(chCancel);
}

void TestIndonesian::promptButtons()
{
    QFETCH(int, kind);
    QFETCH(QStringList, buttons);
    QFETCH(QString, press);
    QFETCH(int, result);

    QStringList failures;
    QStringList shown;
    whenShown<QMessageBox>(
        [&](QMessageBox *box) {
            shown = buttonTexts(box);
            // Wide enough for its caption beside the title bar's buttons.
            if (box->width() < box->fontMetrics().horizontalAdvance(box->windowTitle()) + 150)
                failures.append(QStringLiteral("caption cut at width %1").arg(box->width()));
            if (press == QLatin1String("Esc")) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton *b : box->buttons())
                if (b->text() == press)
                    return QTest::mouseClick(b, Qt::LeftButton);
            failures.append(QStringLiteral("no button ") + press);
            // reject closes the box so the prompter call returns and the failure can be reported.
            box->reject();
        },
        &failures);

    TGuiPrompter prompter;
    // kind < 0 asks the three-way question; both answers are turned into int so they can be
    // compared with the data column.
    const int answer = kind < 0 ? int(prompter.choose(QStringLiteral("Konfirmasi"), QStringLiteral("Simpan?")))
                                : int(prompter.message(NMsgKind(kind), QStringLiteral("Peringatan"), QStringLiteral("Teks")));
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    QCOMPARE(shown, buttons);
    QCOMPARE(answer, result);
}

void TestIndonesian::fileDialogIsIndonesian()
{
    QTemporaryDir dir;
    QFileDialog dialog(nullptr, QStringLiteral("Export Laporan"), dir.path(), QStringLiteral("PDF (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    LabelFileDialog(dialog);
    // LabelFileDialog must turn off the native dialog, because only Qt's own dialog has these
    // labels and child widgets.
    QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(dialog.labelText(QFileDialog::LookIn), QStringLiteral("Cari di:"));
    QCOMPARE(dialog.labelText(QFileDialog::FileName), QStringLiteral("&Nama file:"));
    QCOMPARE(dialog.labelText(QFileDialog::FileType), QStringLiteral("Jenis file:"));
    QCOMPARE(dialog.labelText(QFileDialog::Accept), QStringLiteral("&Simpan"));
    QCOMPARE(dialog.labelText(QFileDialog::Reject), QStringLiteral("Batal"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // What Qt labels itself: the tool buttons and the detail view's columns.
    const auto tip = [&](const char *name) {
        const auto *b = dialog.findChild<QToolButton *>(QLatin1String(name));
        return b ? b->toolTip() : QStringLiteral("(none)");
    };
    QCOMPARE(tip("backButton"), QStringLiteral("Kembali"));
    QCOMPARE(tip("toParentButton"), QStringLiteral("Folder Induk"));
    QCOMPARE(tip("newFolderButton"), QStringLiteral("Buat Folder Baru"));
    QCOMPARE(tip("detailModeButton"), QStringLiteral("Tampilan Rinci"));
    const auto *tree = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    QVERIFY(tree);
    QStringList columns;
    for (int c = 0; c < tree->model()->columnCount(); ++c)
        columns.append(tree->model()->headerData(c, Qt::Horizontal).toString());
    QCOMPARE(columns, (QStringList{QStringLiteral("Nama"), QStringLiteral("Ukuran"), QStringLiteral("Jenis"),
                                   QStringLiteral("Tanggal Diubah")}));
    // When this environment variable names a directory, a picture of the dialog is saved there.
    if (const QString shots = qEnvironmentVariable("KALVONTE_SHOTS"); !shots.isEmpty())
        dialog.grab().save(QDir(shots).filePath(QStringLiteral("dialog-simpan-file.png")));

    QDialog open;
    // A file dialog opens files by default, so its Accept label must be "&Buka".
    QFileDialog opening(&open);
    LabelFileDialog(opening);
    QCOMPARE(opening.labelText(QFileDialog::Accept), QStringLiteral("&Buka"));
}

void TestIndonesian::savingThroughTheHelper()
{
    QTemporaryDir dir;
    QStringList failures;
    QString focusedClass;
    whenShown<QFileDialog>(
        [&](QFileDialog *dialog) {
            QWidget *focus = QApplication::focusWidget();
            focusedClass = focus ? QString::fromLatin1(focus->metaObject()->className()) : QString();
            // The focused widget must lie inside the dialog, or the typed name would go elsewhere.
            if (!focus || !dialog->isAncestorOf(focus)) {
                failures.append(QStringLiteral("focus not in the dialog"));
                dialog->reject();
                return;
            }
            QTest::keyClicks(focus, QStringLiteral("laporan.pdf"));
            // Return accepts the typed name and closes the dialog.
            QTest::keyClick(focus, Qt::Key_Return);
        },
        &failures);
    // The filter is passed by pointer, and the helper writes the chosen filter back through it.
    QString filter = QStringLiteral("PDF (*.pdf)");
    const QString path = GetSaveFileName(nullptr, QStringLiteral("Export Laporan"), dir.path(),
                                         QStringLiteral("CSV (*.csv);;PDF (*.pdf)"), &filter);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    QCOMPARE(focusedClass, QStringLiteral("QLineEdit"));   // the file name, ready for typing
    // The returned path is the start directory joined with the typed name.
    QCOMPARE(path, QDir(dir.path()).filePath(QStringLiteral("laporan.pdf")));
    QCOMPARE(filter, QStringLiteral("PDF (*.pdf)"));
}

void TestIndonesian::qtOwnTexts()
{
    QLineEdit edit(QStringLiteral("kopi"));
    // The caller owns the menu that createStandardContextMenu returns, so unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList items;
    for (const QAction *a : menu->actions())
        if (!a->isSeparator())
            items.append(withoutShortcut(a->text()));
    QCOMPARE(items, (QStringList{QStringLiteral("&Batalkan"), QStringLiteral("&Ulangi"), QStringLiteral("Po&tong"),
                                 QStringLiteral("&Salin"), QStringLiteral("T&empel"), QStringLiteral("Hapus"),
                                 QStringLiteral("Pilih Semua")}));

    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Batal"));

    QMessageBox question(QMessageBox::Question, QStringLiteral("Confirm"), QStringLiteral("?"),
                         QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(buttonTexts(&question), (QStringList{QStringLiteral("&Tidak"), QStringLiteral("&Ya")}));
    // IndonesianQtText maps Qt's English source text to Indonesian and returns a text it does not
    // know unchanged.
    QCOMPARE(IndonesianQtText("%1 already exists.\nDo you want to replace it?"),
             QStringLiteral("%1 sudah ada.\nTimpa file itu?"));
    QCOMPARE(IndonesianQtText("Not a Qt text"), QStringLiteral("Not a Qt text"));
}

QTEST_MAIN(TestIndonesian)
#include "tst_indonesian.moc"
