#pragma once

#include "ImporData.h"
#include "TransaksiForm.h"

#include <QVariant>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class TImportSheetModel;
struct TXlsSheet;

// The window of every spreadsheet import: choose the .xls file and the
// sheet, Load it into the grid, Simpan imports it, "Download Format Import"
// copies the template out. The imports differ only by their TDefImpor.
class TfrmImport : public TfrmTransaksi
{
    Q_OBJECT

public:
    explicit TfrmImport(NJenisImpor jenis, QWidget *parent = nullptr);
    ~TfrmImport() override;

    const TDefImpor &Def() const { return m_def; }
    // The loaded sheet; null before Load and after a complete master import.
    const TXlsSheet *Sheet() const { return m_sheet.get(); }

    QFrame *pnlFile;
    QLineEdit *edtFileExcel;
    QPushButton *btnCariFileExcel;
    QLineEdit *edtSheet;
    QPushButton *btnLoad;
    QLabel *lblTruncate;
    QPushButton *btnAmbilContoh;
    QTableView *dbgData;
    QProgressBar *prg;

protected:
    void btnBatalClick() override;

private:
    void btnCariFileExcelClick();
    void btnLoadClick();
    void btnAmbilContohClick();
    void btnSimpanClick();
    void setSheet(std::unique_ptr<TXlsSheet> sheet);

    TDefImpor m_def;
    std::unique_ptr<TXlsSheet> m_sheet;
    TImportSheetModel *m_model;
};

// Copies the import's template from doc/ beside the program to the chosen
// file, ".xls" added when the name lacks it, an existing file replaced.
// Throws EArError when the template is missing or the copy fails.
void SalinContohImpor(const TDefImpor &def, QString target);

// Shows an import: the right to add (Null key) or change on the import's
// menu entry, then the window modally; `afterSaved` runs after an import.
void ShowImport(NJenisImpor jenis, const QVariant &key = {}, const std::function<void()> &afterSaved = {});
