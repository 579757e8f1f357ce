/*
 * Provides the import window for one kind of sheet. The user picks an .xls file and a sheet name,
 * and Load reads it into a TXlsSheet. The sheet is then shown through TImportSheetModel under the
 * kind's fixed columns and checked at once. Simpan hands the sheet to ImporStokAwal or ImporMaster
 * while a progress bar runs and the grid does not repaint. A failure is shown afterwards, and rows
 * already written still trigger the after-saved event. SalinContohImpor copies the kind's template
 * out of the program folder, and ShowImport checks rights before opening the window modally.
 */
#include "ImportForm.h"

#include "ArAction.h"
#include "ArControls.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArForms.h"
#include "ArFormServices.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "ArIndonesian.h"
#include "TypeUnit.h"
#include "XlsSheet.h"

#include <QAbstractTableModel>
#include <QDir>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Shared by the open dialog and the template's save dialog.
const QString kFilter = QStringLiteral("Excel Files (*.xls)");

// Keeps the grid from repainting while the rows are written.
class TTanpaGambar
{
public:
    // Repainting is turned back on in the destructor, so it returns when the scope ends on any
    // path.
    explicit TTanpaGambar(QWidget *w) : m_w(w) { m_w->setUpdatesEnabled(false); }
    ~TTanpaGambar() { m_w->setUpdatesEnabled(true); }
    TTanpaGambar(const TTanpaGambar &) = delete;
    TTanpaGambar &operator=(const TTanpaGambar &) = delete;

private:
    QWidget *m_w;
};

} // namespace

// The loaded sheet under the import's fixed columns, read-only.
class TImportSheetModel : public QAbstractTableModel
{
public:
    // Only a reference to the definition is kept, so the definition must outlive the model.
    TImportSheetModel(const TDefImpor &def, QObject *parent) : QAbstractTableModel(parent), m_def(def) {}

    // The model does not own the sheet. Each defined column is mapped to the sheet's column with
    // the same heading.
    void setSheet(const TXlsSheet *sheet)
    {
        beginResetModel();
        m_sheet = sheet;
        m_columns.clear();
        for (const TKolomImpor &k : m_def.kolom)
            m_columns.append(sheet ? sheet->column(k.judul) : -1);
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !m_sheet ? 0 : static_cast<int>(m_sheet->rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_def.kolom.size());
    }
    // Number columns are right-aligned. A cell is formatted only when its kind matches the
    // column's display. Anything else, such as text typed in a number column, is shown as its
    // text, so the user sees what the import will try to convert.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!m_sheet || !index.isValid())
            return {};
        const TKolomImpor &k = m_def.kolom.at(index.column());
        if (role == Qt::TextAlignmentRole)
            return k.tampil == tkAngka ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
        if (role != Qt::DisplayRole)
            return {};
        const TXlsCell &cell = m_sheet->cell(index.row(), m_columns.at(index.column()));
        if (k.tampil == tkAngka && cell.kind == TXlsCell::ckNumber)
            return FormatNumber(QStringLiteral(",0.##"), cell.number);
        // The date comes from the first ten characters of the cell's text read as an ISO date, so
        // date cells must carry text starting yyyy-MM-dd.
        if (k.tampil == tkTanggal && (cell.kind == TXlsCell::ckDate || cell.kind == TXlsCell::ckDateTime))
            return FormatDate(QStringLiteral("dd MM yyyy"), QDate::fromString(cell.text.left(10), Qt::ISODate));
        return cell.asText();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Vertical)
            return m_sheet ? QVariant(m_sheet->rowNumbers.at(section)) : QVariant();
        return m_def.kolom.at(section).caption;
    }

private:
    const TDefImpor &m_def;
    const TXlsSheet *m_sheet = nullptr;
    QList<int> m_columns;
};

TfrmImport::TfrmImport(NJenisImpor jenis, QWidget *parent)
    : TfrmTransaksi(parent)
    , m_def(DefImpor(jenis))
{
    setObjectName(m_def.className);
    setWindowTitle(m_def.caption);
    SetTitle(pnlTitle, m_def.caption, FormActionIcon(m_def.action));
    setMinimumSize(900, 560);

    pnlFile = new QFrame(pnlTrans);
    pnlFile->setObjectName(QStringLiteral("pnlFile"));
    edtFileExcel = new QLineEdit(pnlFile);
    edtFileExcel->setObjectName(QStringLiteral("edtFileExcel"));
    // The path is filled only through the file dialog.
    edtFileExcel->setEnabled(false);
    btnCariFileExcel = new QPushButton(QStringLiteral("&File Excel"), pnlFile);
    btnCariFileExcel->setObjectName(QStringLiteral("btnCariFileExcel"));
    SetGlyph(btnCariFileExcel, 11);
    edtSheet = new QLineEdit(pnlFile);
    edtSheet->setObjectName(QStringLiteral("edtSheet"));
    edtSheet->setMaximumWidth(160);
    btnLoad = new QPushButton(QStringLiteral("&Load"), pnlFile);
    btnLoad->setObjectName(QStringLiteral("btnLoad"));
    SetGlyph(btnLoad, 16);
    btnAmbilContoh = new QPushButton(QStringLiteral("&Download Format Import"), pnlFile);
    btnAmbilContoh->setObjectName(QStringLiteral("btnAmbilContoh"));
    SetGlyph(btnAmbilContoh, 7);
    auto *file = new QHBoxLayout(pnlFile);
    file->setContentsMargins(0, 0, 0, 0);
    file->addWidget(edtFileExcel, 1);
    file->addWidget(btnCariFileExcel);
    auto *sheetLabel = new QLabel(QStringLiteral("&Sheet"), pnlFile);
    sheetLabel->setBuddy(edtSheet);
    file->addSpacing(12);
    file->addWidget(sheetLabel);
    file->addWidget(edtSheet);
    file->addWidget(btnLoad);
    file->addSpacing(12);
    file->addWidget(btnAmbilContoh);

    lblTruncate = new QLabel(pnlTrans);
    lblTruncate->setObjectName(QStringLiteral("lblTruncate"));
    lblTruncate->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    lblTruncate->setText(QStringLiteral("PERINGATAN !! \n- Import data mengacu pada %1\n"
                                        "- Hati hati menggunakan import jika sudah pernah melakukan transaksi")
                             .arg(m_def.kunci));

    dbgData = new QTableView(pnlTrans);
    dbgData->setObjectName(QStringLiteral("dbgData"));
    dbgData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgData->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgData->setAlternatingRowColors(true);
    dbgData->verticalHeader()->setDefaultSectionSize(22);
    dbgData->horizontalHeader()->setDefaultSectionSize(120);
    dbgData->horizontalHeader()->setStretchLastSection(true);
    m_model = new TImportSheetModel(m_def, this);
    dbgData->setModel(m_model);
    // Starts with an empty grid that already shows the kind's column captions.
    m_model->setSheet(nullptr);
    // The sheet's row number ("NO" of the employee sheet) is not imported.
    for (int i = 0; i < m_def.kolom.size(); ++i)
        if (m_def.kolom.at(i).judul == QLatin1String("NO"))
            dbgData->setColumnHidden(i, true);

    prg = new QProgressBar(pnlTrans);
    prg->setObjectName(QStringLiteral("prg"));
    prg->hide();

    auto *body = new QVBoxLayout(pnlTrans);
    body->addWidget(pnlFile);
    body->addWidget(lblTruncate);
    body->addWidget(dbgData, 1);
    body->addWidget(prg);

    ClearControls(pnlFile);
    edtSheet->setText(QStringLiteral("Sheet1"));
    btnCariFileExcel->setFocus();

    ConnectGuarded(btnCariFileExcel, &QPushButton::clicked, this, [this] { btnCariFileExcelClick(); });
    ConnectGuarded(btnLoad, &QPushButton::clicked, this, [this] { btnLoadClick(); });
    ConnectGuarded(btnAmbilContoh, &QPushButton::clicked, this, [this] { btnAmbilContohClick(); });
    // btnSimpan comes from the base window; all four buttons are connected through ConnectGuarded.
    ConnectGuarded(btnSimpan, &QPushButton::clicked, this, [this] { btnSimpanClick(); });
}

TfrmImport::~TfrmImport() = default;

// The model lets go of the old sheet before the unique_ptr frees it, so the view never holds a
// deleted sheet during the swap.
void TfrmImport::setSheet(std::unique_ptr<TXlsSheet> sheet)
{
    m_model->setSheet(nullptr);
    m_sheet = std::move(sheet);
    m_model->setSheet(m_sheet.get());
}

void TfrmImport::btnBatalClick()
{
    // Closes without asking in view-only mode or when nothing was entered; otherwise the user must
    // confirm.
    if (ViewOnly() || !Entered() || ShowConfirm(QStringLiteral("Anda yakin ingin membatalkan transaksi?")))
        reject();
}

void TfrmImport::btnCariFileExcelClick()
{
    // The dialog opens in the folder of the file already chosen, if there is one.
    const QString dir = edtFileExcel->text().isEmpty() ? QString() : QFileInfo(edtFileExcel->text()).absolutePath();
    const QString name = GetOpenFileName(this, QStringLiteral("Pilih File Excel"), dir, kFilter);
    if (!name.isEmpty())
        edtFileExcel->setText(QDir::toNativeSeparators(name));
}

void TfrmImport::btnLoadClick()
{
    if (edtFileExcel->text().trimmed().isEmpty())
        return;
    // Cleared first, so a failed load leaves an empty grid rather than the previous file's rows.
    setSheet(nullptr);
    std::unique_ptr<TXlsSheet> sheet;
    try {
        sheet = std::make_unique<TXlsSheet>(ReadXlsSheet(QDir::fromNativeSeparators(edtFileExcel->text().trimmed()),
                                                         edtSheet->text().trimmed()));
    } catch (const EArError &e) {
        ShowWarning(QStringLiteral("Terjadi kesalahan saat load data, silakan tutup jendela ini dan buka kembali\r\n")
                    + e.message());
        return;
    }
    setSheet(std::move(sheet));
    dbgData->resizeColumnsToContents();
    for (int i = 0; i < m_def.kolom.size(); ++i)
        dbgData->setColumnWidth(i, qBound(70, dbgData->columnWidth(i), 260));
    // Told now rather than at Simpan: the grid shows an empty column.
    try {
        // Only warns: the sheet stays loaded, and the import checks it again on Simpan.
        CheckSheetImpor(m_def, *m_sheet);
    } catch (const EArError &e) {
        ShowWarning(e.message());
    }
}

// Each failure throws EArError with the path. A target without the .xls extension gets it
// appended.
void SalinContohImpor(const TDefImpor &def, QString target)
{
    const QString source = AppPath + QStringLiteral("doc/") + def.contoh;
    if (!QFileInfo(source).isFile())
        throw EArError(QStringLiteral("Format import \"doc/%1\" tidak ada di folder program.").arg(def.contoh));
    if (!target.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        target += QStringLiteral(".xls");
    // Saving onto the template itself would remove the source before copying, so that case does
    // nothing.
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(source).absoluteFilePath())
        return;
    // QFile::copy does not overwrite, so an existing target is removed first.
    if (QFile::exists(target) && !QFile::remove(target))
        throw EArError(QStringLiteral("File \"%1\" tidak bisa ditimpa; mungkin sedang dibuka program lain.").arg(target));
    if (!QFile::copy(source, target))
        throw EArError(QStringLiteral("Format import tidak bisa disimpan ke \"%1\".").arg(target));
    // The copy of a read-only installed file stays writable for the user.
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
}

void TfrmImport::btnAmbilContohClick()
{
    const QString target = GetSaveFileName(this, QStringLiteral("Simpan Format Import"), m_def.contoh, kFilter);
    if (target.isEmpty())
        return;
    SalinContohImpor(m_def, target);
}

void TfrmImport::btnSimpanClick()
{
    if (!m_sheet) {
        ShowWarning(QStringLiteral("Belum ada data yang di-load. Pilih file Excel lalu tekan Load."));
        return;
    }
    // One step per sheet row, matching the count ImporMaster reports.
    prg->setRange(0, static_cast<int>(m_sheet->rows.size()));
    prg->setValue(0);
    prg->show();
    // The failure is held and rethrown only after the block, so the cursor, the button and
    // repainting are restored before any message box appears.
    std::exception_ptr failure;
    int tersimpan = 0;
    {
        TTanpaGambar tanpaGambar(dbgData);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        btnSimpan->setEnabled(false);
        try {
            if (m_def.jenis == jiStokAwal) {
                TOpsiStokAwal opsi;
                // Falls back to the local date when there is no database object.
                opsi.tanggal = ArDB ? ArDB->GetServerTime().date() : QDate::currentDate();
                // Ids of 0 or below are passed as Null.
                opsi.idkaryawan = CurrentUser.idkaryawan > 0 ? QVariant(CurrentUser.idkaryawan) : QVariant();
                opsi.iduser = CurrentUser.iduser > 0 ? QVariant(CurrentUser.iduser) : QVariant();
                ImporStokAwal(*m_sheet, opsi);
                // Opening stock reports no per-row progress, so the bar jumps to full.
                prg->setValue(prg->maximum());
            } else {
                int langkah = 0;
                tersimpan = ImporMaster(m_def.jenis, *m_sheet, [&](int done) {
                    prg->setValue(done);
                    // The bar moves while the rows are written.
                    if (++langkah % 50 == 0)
                        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                });
            }
        } catch (const EImporBaris &e) {
            // Rows written before the failing row, used below to decide whether to refresh.
            tersimpan = e.tersimpan();
            failure = std::current_exception();
        } catch (...) {
            failure = std::current_exception();
        }
        btnSimpan->setEnabled(true);
        QApplication::restoreOverrideCursor();
    }
    prg->hide();
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const EImporBaris &e) {
            ShowError(e.message(), false);
            if (e.koneksiPutus())
                Reconnect(ResolveConnection(nullptr));
        } catch (const std::exception &e) {
            // Any other std::exception, including an opening-stock refusal, goes here.
            ShowDBError(this, e);
        }
        // Rows written before the failing one are in the tables: the list shows them.
        if (tersimpan > 0)
            _OnAfterSaved->execute();
        return;
    }
    if (m_def.jenis == jiStokAwal) {
        ShowInfo(QStringLiteral("Data telah disimpan."));
    } else {
        ShowInfo(QStringLiteral("Data berhasil disimpan"));
        // A master import clears the grid after success; an opening-stock sheet stays loaded.
        setSheet(nullptr);
    }
    _OnAfterSaved->execute();
}

void ShowImport(NJenisImpor jenis, const QVariant &key, const std::function<void()> &afterSaved)
{
    const TDefImpor &def = DefImpor(jenis);
    // A null key asks for the add right, any other key for the edit right.
    if (!FormHakAkses(def.menu, key.isNull() ? haTambah : haUbah))
        RefuseAccess();
    // Windows already open for this kind are closed before the new one opens.
    CloseForms(def.className, qApp, false);
    // The window lives on the stack and is gone once ExecModal returns.
    TfrmImport form(jenis, QApplication::activeWindow());
    if (afterSaved)
        form._OnAfterSaved->setOnExecute(afterSaved);
    form.SetKey(key);
    CenterOnMainWindow(&form);
    ExecModal(&form);
}
