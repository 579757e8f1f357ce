#pragma once

#include "DataDtlOptForm.h"
#include "HutangPiutang.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// What is still owed on credit purchases (or credit sales): one row per
// invoice with its lines below; the payment (receipt) entry and the report.
class TfrmDataHutangPiutang : public TfrmDataDtlOpt
{
    Q_OBJECT

public:
    explicit TfrmDataHutangPiutang(NPelunasan jenis, QWidget *parent = nullptr);

    QRadioButton *rbAbaikanTanggal;
    QRadioButton *rbGunakanTanggal;
    QCheckBox *chkNilaiNol;
    QCheckBox *chkOptSemuaPihak;
    QLineEdit *edtPihak;
    QPushButton *btnOptCariPihak;
    TArDBGrid *dbgDtl;
    TArDataset *qryDtl;
    // "HUTANG" ("PIUTANG"): an action of its own without a handler, shown
    // disabled.
    QPushButton *btnOptHutangPiutang;

    TFilterHutang filter() const;
    void FilterExecute();
    void SetPihak(const QVariant &id, const QString &nama);
    void UpdateActions() override;

protected:
    // The accounting connection is checked when the list is first shown.
    void showEvent(QShowEvent *event) override;

private:
    void muatDetail();

    NPelunasan m_jenis;
    QVariant m_idpihak;
    QString m_detailOf;
    bool m_akunDiperiksa = false;
};

class TfrmDataHutang : public TfrmDataHutangPiutang
{
    Q_OBJECT

public:
    explicit TfrmDataHutang(QWidget *parent = nullptr) : TfrmDataHutangPiutang(NPelunasan::Hutang, parent) {}
};

class TfrmDataPiutang : public TfrmDataHutangPiutang
{
    Q_OBJECT

public:
    explicit TfrmDataPiutang(QWidget *parent = nullptr) : TfrmDataHutangPiutang(NPelunasan::Piutang, parent) {}
};

// Open (or bring up) the outstanding payables (right of menu 30) or
// receivables (menu 31).
void ShowDataHutang();
void ShowDataPiutang();
