#pragma once

#include "DataPostingOptForm.h"
#include "Pelunasan.h"

// The payments (or receipts) of a date range with the invoices the current
// one settles: new, change and delete of unposted documents, the posting
// toggle, the receipt and the list report.
class TfrmDataPelunasan : public TfrmDataPostingOpt
{
    Q_OBJECT

public:
    explicit TfrmDataPelunasan(NPelunasan jenis, QWidget *parent = nullptr);

    TArDBGrid *dbgDtl;
    TArDataset *qryDtl;
    TArDataset *qryTerbayar; // the current document's means ("DetailTerbayar")
    TArDataset *qryLaporan;  // the range's documents ("PembayaranHutang", "PenerimaanPiutang")

    NPelunasan jenis() const { return m_jenis; }

protected:
    void showEvent(QShowEvent *event) override;
    QString DaftarSQL() const override;
    void HapusDokumen(const QString &nomor) override;
    void UbahPosting(const QString &nomor, bool posting) override;

private:
    void muatDetail();
    void prepareReport();

    NPelunasan m_jenis;
    QString m_kunci;
    bool m_akunDiperiksa = false;
};

class TfrmDataPembayaranHutang : public TfrmDataPelunasan
{
    Q_OBJECT

public:
    explicit TfrmDataPembayaranHutang(QWidget *parent = nullptr) : TfrmDataPelunasan(NPelunasan::Hutang, parent) {}
};

class TfrmDataPenerimaanPiutang : public TfrmDataPelunasan
{
    Q_OBJECT

public:
    explicit TfrmDataPenerimaanPiutang(QWidget *parent = nullptr) : TfrmDataPelunasan(NPelunasan::Piutang, parent) {}
};

// Open (or bring up) the payment list (right of menu 30) or the receipt
// list (menu 31).
void ShowDataPembayaranHutang();
void ShowDataPenerimaanPiutang();
