#pragma once

#include "DataDtlOptForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TAmountEdit;
class TArAction;

// The cash book: entries of money in and out over a date range, edited in
// the pane beside the list; saves, deletes and unpostings go through
// ArusKas.h. A new entry starts in the cash box; the storage may be any bank.
class TfrmKas : public TfrmDataDtlOpt
{
    Q_OBJECT

public:
    explicit TfrmKas(QWidget *parent = nullptr);

    QCheckBox *chkSemua;
    QComboBox *cbPenyimpanFilter;
    QLineEdit *edtNoBukti;
    QLineEdit *edtTanggal;
    QLineEdit *edtWaktu;
    QComboBox *cbJenis;
    QLabel *lblNominal;
    TAmountEdit *edtMasuk;
    TAmountEdit *edtKeluar;
    QLineEdit *edtKeterangan;
    QComboBox *cbPenyimpan;
    QComboBox *cbItem;
    QToolButton *btnCariItem;
    QPushButton *btnUnposting;
    TArAction *_Unposting;

    // The list for the range and storage, keeping its row.
    void FilterExecute();

private:
    void loadItems();
    void loadPenyimpan();
    void showKind();
    void checks();
    void cariItem();
    void unposting();
    QString m_lastSQL;
};

void ShowKas();
