/*
 * Builds the document list with an edit pane and the date-range option panel. The constructor adds
 * the range parts to the window's body layout and registers their actions with the window. It then
 * sets `_OnPrepareReport` to pass the chosen range into the list report's variables, along with
 * the company dataset. `SetLinesGrid` puts a lines grid and its footer under the list and reloads
 * the lines as the list's current row moves.
 */
#include "DataDtlOptForm.h"

#include "ArAction.h"
#include "ArDBGrid.h"
#include "ArFormServices.h"
#include "ArListReport.h"

#include <QVBoxLayout>

TfrmDataDtlOpt::TfrmDataDtlOpt(QWidget *parent)
    : TfrmDataDtl(parent)
{
    BuildDateRange({this, bodyLayout(), [this](TArAction *a) { addFormAction(a); }, 281, true, 7});
    _OnPrepareReport->setOnExecute([this] {
        if (!FReport)
            return;
        SetRangeVariables(FReport.get(), this, true);
        FReport->addCompanyDataset();
    });
    // Virtual calls in the base constructors reached only the base `UpdateActions`, so it runs
    // here again to set the reprint action's state too.
    UpdateActions();
}

void TfrmDataDtlOpt::UpdateActions()
{
    TfrmDataDtl::UpdateActions();
    if (_Reprint)
        UpdateReprint(this);
}

void TfrmDataDtlOpt::SetLinesGrid(TArDBGrid *grid, TArDataset *lines, const std::function<void()> &reload)
{
    grid->setObjectName(QStringLiteral("dbgDtl"));
    grid->setDataset(lines);
    grid->setFooterVisible(true);
    grid->setMaximumHeight(200);
    if (auto *layout = qobject_cast<QVBoxLayout *>(pnlGrid->layout())) {
        layout->addWidget(grid);
        layout->addWidget(grid->footer());
    }
    // A reset is always followed by currentChanged.
    connect(qryDaftar, &TArDataset::currentChanged, this, reload);
}
