#pragma once

#include "DialogForm.h"
#include "JurnalSetting.h"

#include <functional>

class QPushButton;
class QTableWidget;
class QTabWidget;
struct TDataAkun;

// "Jurnal Setting": the accounts of the twelve roles, of the banks and of
// the cash items, each page a grid of the name and the account code. The
// code is typed or chosen from the chart (the "..." button or F4).
class TfrmJurnalSetting : public TfrmDialog
{
    Q_OBJECT

public:
    explicit TfrmJurnalSetting(QWidget *parent = nullptr);

    // The picker; CariAkun unless replaced.
    std::function<TDataAkun(const QString &keyword)> PilihAkun;

    // The grids' contents as they would be saved.
    TJurnalSetting Setting() const;
    void btnAkunClick();
    void btnOKClick();

    QTabWidget *pgSetting;
    QTableWidget *grdPeran;
    QTableWidget *grdBank;
    QTableWidget *grdItem;
    QPushButton *btnAkun;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TestFinanceWindows;
    QTableWidget *gridAktif() const;
};

void ShowJurnalSetting();
