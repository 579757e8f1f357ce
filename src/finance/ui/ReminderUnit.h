#pragma once

#include "BaseForm.h"

class QLineEdit;
class QPushButton;
class QSpinBox;
class TArDataset;
class TArDBGrid;

// What is due: payables and receivables due within "Lama JT" days, items
// under their stock limit and goods near expiry. Opened after a login it
// goes away when nothing is due.
class TfrmReminderHutangPiutang : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmReminderHutangPiutang(QWidget *parent = nullptr);

    QSpinBox *edtLama;
    QPushButton *btnCari;
    QLineEdit *edtHutang;
    QLineEdit *edtPiutang;
    TArDBGrid *dbgHutang;
    TArDBGrid *dbgPiutang;
    TArDBGrid *dbgStokLimit;
    TArDBGrid *dbgExp;
    TArDataset *qryHutang;
    TArDataset *qryPiutang;
    TArDataset *qryStokLimit;
    TArDataset *qryExp;

    void SetCaller(const QString &caller) { m_caller = caller; }
    // Reloads the due invoices, their totals and the stock limit; false when
    // the window closed itself (opened after a login, nothing due).
    bool Cari();
    void MuatKadaluarsa();

protected:
    bool handleEnter(QWidget *focus, bool backward) override;

private:
    QString m_caller;
};

// Opens (or brings up) the reminder: right of menu 32 needed. The caller
// "MenuUtama" hosts it in the main window; any other opening (after a
// login) shows it on its own and only when something is due.
void ShowReminderHutangPiutang(const QString &caller);
