#pragma once

#include "DataPostingOptForm.h"
#include "PenukaranBarang.h"
#include "PenukaranStok.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class TSortirBarangPanel;

// "Data Penukaran Barang Pembeli" / "Data Penukaran Barang Supplier": the
// exchanges of a range of return dates with their returned and replacement
// lines; a new exchange, the replacement of a received one, change and
// delete of unposted ones, the posting toggle and the receipt.
class TfrmDataPenukaranBarang : public TfrmDataPostingOpt
{
    Q_OBJECT

public:
    TfrmDataPenukaranBarang(NPihakPenukaran pihak, QWidget *parent = nullptr);

    TArDBGrid *dbgDtl;
    TArDBGrid *dbgDtlPenukaran;
    TArDataset *qryDtl;
    TArDataset *qryDtlPenukaran;
    TArDataset *qryLaporan; // one row per line of the range, for the layout
    TArAction *_Tukar;
    QPushButton *btnOptTukar;
    // "Sortir >>": per standard warehouse, brand, type, party and item.
    TSortirBarangPanel *Sortir;
    QCheckBox *chkPihak;
    QLineEdit *edtPihak;
    QPushButton *btnSortirPerPihak;

    NPihakPenukaran pihak() const { return m_pihak; }
    // The list read again with the ticked options of "Sortir".
    void btnFilterLapClick();
    // The ticked options of "Sortir": the list's filter and the list print's.
    TSaringPenukaran Saring() const;
    void UpdateActions() override;

protected:
    QString DaftarSQL() const override;
    void HapusDokumen(const QString &nomor) override;
    void UbahPosting(const QString &nomor, bool posting) override;

private:
    bool flag(const char *field) const;
    void muatDetail();
    void prepareReport();

    NPihakPenukaran m_pihak;
    QVariant m_idpihak;
};

// The list of each party, one window class each.
class TfrmDataPenukaranBarangPembeli : public TfrmDataPenukaranBarang
{
    Q_OBJECT
public:
    explicit TfrmDataPenukaranBarangPembeli(QWidget *parent = nullptr)
        : TfrmDataPenukaranBarang(ppPelanggan, parent)
    {
    }
};

class TfrmDataPenukaranBarangSupplier : public TfrmDataPenukaranBarang
{
    Q_OBJECT
public:
    explicit TfrmDataPenukaranBarangSupplier(QWidget *parent = nullptr)
        : TfrmDataPenukaranBarang(ppSupplier, parent)
    {
    }
};

// Opens (or brings up) a party's exchange list: the right of menu 28
// (customers) or 29 (suppliers) needed.
void ShowDataPenukaranBarang(NPihakPenukaran pihak);
