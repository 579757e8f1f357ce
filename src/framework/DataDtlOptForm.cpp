#include "DataDtlOptForm.h"

#include "ArAction.h"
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
        AddCompanyDataset(FormServices().Company ? FormServices().Company() : TCompanyInfo());
    });
    UpdateActions();
}

void TfrmDataDtlOpt::UpdateActions()
{
    TfrmDataDtl::UpdateActions();
    if (_Reprint)
        UpdateReprint(this);
}
