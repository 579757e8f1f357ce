/*
 * Builds a document list with the date-range panel on its left. The list report is filled with the
 * range variables and the company dataset, and the reprint button's state is added to the base
 * enabling.
 */
#include "DataTransForm.h"

#include "ArAction.h"
#include "ArFormServices.h"
#include "ArListReport.h"

#include <QMenu>
#include <QVBoxLayout>

TfrmDataTrans::TfrmDataTrans(QWidget *parent)
    : TfrmData(parent)
{
    // The panel opens 265 pixels wide, has no scroll box and uses image 6 for the reprint action.
    BuildDateRange({this, bodyLayout(), [this](TArAction *a) { addFormAction(a); }, 265, false, 6});
    pmDaftar->addAction(_Lihat);
    _OnPrepareReport->setOnExecute([this] {
        if (!FReport)
            return;
        SetRangeVariables(FReport.get(), this, false);
        AddCompanyDataset(FormServices().Company ? FormServices().Company() : TCompanyInfo());
    });
    UpdateActions();
}

void TfrmDataTrans::UpdateActions()
{
    TfrmData::UpdateActions();
    // Only once the reprint action exists does the update check it against the print right and the
    // rows.
    if (_Reprint)
        UpdateReprint(this);
}
