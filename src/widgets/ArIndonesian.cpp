/*
 * Translates the texts Qt's own widgets show into Indonesian from one fixed table, built on first
 * use and shared by a translator object and a direct lookup function. The translator, once
 * installed on the application, answers only requests whose context starts with 'Q'. The file
 * dialog helpers install it, force Qt's own dialog and set its labels, and the open and save
 * wrappers run such a dialog modally. InstallIndonesianQt needs a QCoreApplication to exist first;
 * without one it does nothing.
 */
#include "ArIndonesian.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QHash>
#include <QTranslator>

namespace {

// Source texts of Qt 6's own widgets, whatever their class: the standard
// buttons, the edit and spin box menus, the file dialog and its model, the
// scroll bar menu and the message box's details button.
const QHash<QString, QString> &texts()
{
    // A function-local static, so the table is built once, on the first call from any of the
    // functions below.
    static const QHash<QString, QString> table = [] {
        // Each row is an English source text followed by its Indonesian text, as UTF-16 literals
        // converted below.
        static const char16_t *const pairs[][2] = {
            // standard buttons (message boxes, button boxes, input dialogs)
            {u"OK", u"OK"},
            {u"Save", u"Simpan"},
            {u"Save All", u"Simpan Semua"},
            {u"Open", u"Buka"},
            {u"&Yes", u"&Ya"},
            {u"Yes to &All", u"Ya untuk &Semua"},
            {u"&No", u"&Tidak"},
            {u"N&o to All", u"T&idak untuk Semua"},
            {u"Abort", u"Hentikan"},
            {u"Retry", u"Coba Lagi"},
            {u"Ignore", u"Abaikan"},
            {u"Close", u"Tutup"},
            {u"Cancel", u"Batal"},
            {u"Discard", u"Buang"},
            {u"Help", u"Bantuan"},
            {u"Apply", u"Terapkan"},
            {u"Reset", u"Atur Ulang"},
            {u"Restore Defaults", u"Kembalikan Bawaan"},
            {u"Show Details...", u"Tampilkan Rincian..."},
            {u"Hide Details...", u"Sembunyikan Rincian..."},
            // context menus of line edits, text edits and spin boxes
            {u"&Undo", u"&Batalkan"},
            {u"&Redo", u"&Ulangi"},
            {u"Cu&t", u"Po&tong"},
            {u"&Copy", u"&Salin"},
            {u"Copy &Link Location", u"Salin &Alamat Tautan"},
            {u"&Paste", u"T&empel"},
            {u"Delete", u"Hapus"},
            {u"Select All", u"Pilih Semua"},
            {u"&Select All", u"&Pilih Semua"},
            {u"&Step up", u"&Naikkan"},
            {u"Step &down", u"T&urunkan"},
            // scroll bar menu
            {u"Scroll here", u"Gulir ke sini"},
            {u"Left edge", u"Tepi kiri"},
            {u"Top", u"Atas"},
            {u"Right edge", u"Tepi kanan"},
            {u"Bottom", u"Bawah"},
            {u"Page left", u"Halaman kiri"},
            {u"Page up", u"Halaman atas"},
            {u"Page right", u"Halaman kanan"},
            {u"Page down", u"Halaman bawah"},
            {u"Scroll left", u"Gulir ke kiri"},
            {u"Scroll up", u"Gulir ke atas"},
            {u"Scroll right", u"Gulir ke kanan"},
            {u"Scroll down", u"Gulir ke bawah"},
            // file dialog, its model and icon provider
            {u"Look in:", u"Cari di:"},
            {u"File &name:", u"&Nama file:"},
            {u"Files of type:", u"Jenis file:"},
            {u"Directory:", u"Folder:"},
            {u"Back", u"Kembali"},
            {u"Forward", u"Maju"},
            {u"Parent Directory", u"Folder Induk"},
            {u"Create New Folder", u"Buat Folder Baru"},
            {u"List View", u"Tampilan Daftar"},
            {u"Detail View", u"Tampilan Rinci"},
            {u"&Rename", u"&Ganti Nama"},
            {u"&Delete", u"&Hapus"},
            {u"Show &hidden files", u"Tampilkan file &tersembunyi"},
            {u"&New Folder", u"Folder &Baru"},
            {u"New Folder", u"Folder Baru"},
            {u"&Open", u"&Buka"},
            {u"&Save", u"&Simpan"},
            {u"&Choose", u"&Pilih"},
            {u"Save As", u"Simpan Sebagai"},
            {u"Find Directory", u"Cari Folder"},
            {u"All Files (*)", u"Semua File (*)"},
            {u"Recent Places", u"Tempat Terakhir"},
            {u"%1 already exists.\nDo you want to replace it?", u"%1 sudah ada.\nTimpa file itu?"},
            {u"Are you sure you want to delete '%1'?", u"Yakin menghapus '%1'?"},
            {u"'%1' is write protected.\nDo you want to delete it anyway?",
             u"'%1' dilindungi dari penulisan.\nTetap hapus?"},
            {u"Could not delete directory.", u"Folder tidak dapat dihapus."},
            {u"%1\nFile not found.\nPlease verify the correct file name was given.",
             u"%1\nFile tidak ditemukan.\nPeriksa kembali nama file yang diberikan."},
            {u"%1\nDirectory not found.\nPlease verify the correct directory name was given.",
             u"%1\nFolder tidak ditemukan.\nPeriksa kembali nama folder yang diberikan."},
            {u"Name", u"Nama"},
            {u"Size", u"Ukuran"},
            {u"Type", u"Jenis"},
            {u"Date Modified", u"Tanggal Diubah"},
            {u"Computer", u"Komputer"},
            {u"My Computer", u"Komputer"},
            {u"Drive", u"Drive"},
            {u"Folder", u"Folder"},
            {u"File Folder", u"Folder"},
            {u"%1 File", u"File %1"},
            {u"File", u"File"},
        };
        QHash<QString, QString> t;
        // insert replaces an earlier value for the same key, so a source text listed twice keeps
        // its later translation.
        for (const auto &[source, text] : pairs)
            t.insert(QString::fromUtf16(source), QString::fromUtf16(text));
        return t;
    }();
    return table;
}

class TIndonesianTranslator final : public QTranslator
{
public:
    using QTranslator::QTranslator;

    // No file is ever loaded, so the base class would report this translator as empty.
    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        // The plural count and disambiguation are ignored: a source text always maps to the same
        // single translation.
        Q_UNUSED(disambiguation)
        Q_UNUSED(n)
        // Only Qt's own classes ask: the program writes its texts directly.
        if (!context || context[0] != 'Q' || !sourceText)
            return {};
        // The lookup uses the source text alone, so the same English text gets the same
        // translation in every Qt class.
        return texts().value(QString::fromUtf8(sourceText));
    }
};

} // namespace

QString IndonesianQtText(const char *sourceText)
{
    const QString source = QString::fromUtf8(sourceText);
    // Unlike the translator, this falls back to the source itself, e.g. "Foo" with no row returns
    // "Foo".
    return texts().value(source, source);
}

void InstallIndonesianQt()
{
    auto *app = QCoreApplication::instance();
    // An existing translator of this type as a direct child of the application means it is already
    // installed, which makes repeated calls no-ops.
    if (!app || app->findChild<TIndonesianTranslator *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    // The application is the translator's parent, so it is deleted with the application.
    QCoreApplication::installTranslator(new TIndonesianTranslator(app));
}

void LabelFileDialog(QFileDialog &dialog)
{
    // The labels set below cover only five texts; the translator supplies the dialog's other ones,
    // such as the view and folder buttons.
    InstallIndonesianQt();
    // The desktop's dialog would follow the system language.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Cari di:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("&Nama file:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Jenis file:"));
    // The accept label follows the current accept mode, so the mode must be set before this call,
    // as runFileDialog does.
    dialog.setLabelText(QFileDialog::Accept, dialog.acceptMode() == QFileDialog::AcceptSave
                                                 ? QStringLiteral("&Simpan")
                                                 : QStringLiteral("&Buka"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Batal"));
}

namespace {

QString runFileDialog(QWidget *parent, QFileDialog::AcceptMode mode, const QString &caption, const QString &dir,
                      const QString &filter, QString *selectedFilter)
{
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setAcceptMode(mode);
    // Saving accepts a name that does not exist yet; opening requires an existing file.
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A filter chosen earlier is selected again when the caller passes it back in.
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    // Labels go on after the accept mode is set, so the accept button reads "Simpan" when saving.
    LabelFileDialog(dialog);
    // Cancelling, or accepting with nothing selected, returns an empty string and leaves
    // *selectedFilter untouched.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    // Both file modes used here allow a single selection, so the first entry is the chosen file.
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString GetOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    // Opening never reports the chosen filter, so nullptr is passed.
    return runFileDialog(parent, QFileDialog::AcceptOpen, caption, dir, filter, nullptr);
}

QString GetSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                        QString *selectedFilter)
{
    return runFileDialog(parent, QFileDialog::AcceptSave, caption, dir, filter, selectedFilter);
}
