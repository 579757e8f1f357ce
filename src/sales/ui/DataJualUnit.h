#pragma once

#include "DataDtlOptForm.h"
#include "ArDecimal.h"
#include "DataJual.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>

#include <functional>

class TArAction;
class TArReport;
class TArDBGrid;
class TSortirBarangPanel;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The sale the sale picker returns; empty nonota when nothing was chosen.
// The receivables mode adds what was paid and what is left.
struct TDataJual
{
    QDateTime tanggal;
    QVariant idpelanggan;
    QVariant idgudang;
    QString nonota;
    QString namapelanggan;
    QString alamat;
    QString nofaktur;
    QString asalgudang;
    TDecimal total;
    TDecimal totalygdibayarkan;
    TDecimal sisapiutang;
};

// The sales of a date range with the lines of the current one: new, change,
// delete, the posting toggle, the return, reprints and the reports. A user
// without access on menu 24 sees no price or discount amounts.
class TfrmDataJual : public TfrmDataDtlOpt
{
    Q_OBJECT

public:
    explicit TfrmDataJual(QWidget *parent = nullptr);

    TArDataset *qryDtl;
    TArDBGrid *dbgDetail;
    TArAction *_Posting;
    TArAction *_Retur;
    TArAction *_CetakSuratJalan;
    TArAction *_LayoutSuratJalan;
    TArAction *_LayoutNotaKasir;
    TArAction *_CetakDetail;
    TArAction *_LayoutCetakDetail;
    TArAction *_CetakMarginKotor;
    TArAction *_LayoutMarginKotor;
    TArAction *_CetakMarginKotorPerGrup;
    TArAction *_LayoutMarginKotorPerGrup;
    TArAction *_CetakMKTanpaTT;
    TArAction *_LayoutMKTanpaTT;
    TArAction *_CetakRating;
    TArAction *_LayoutCetakRating;
    TArAction *_LayoutMilih;
    QPushButton *btnPosting;
    QPushButton *btnRetur;
    QPushButton *btnCetakDetail;
    QPushButton *btnSuratJalan;
    QPushButton *btnCetakMarginKotor;
    QPushButton *btnRating;
    QPushButton *btnLayout;
    QMenu *pmMarginKotor;
    TSortirBarangPanel *Sortir;
    QCheckBox *chkPelanggan;
    QLineEdit *edtPelanggan;
    QPushButton *btnSortirPerPelanggan;
    QComboBox *cbxKaryawan;
    QComboBox *cbxLayout;
    QRadioButton *rbAsc;
    QRadioButton *rbDesc;
    QSpinBox *spnLimit;
    TArDataset *qryLaporan;   // the list report's rows: one per line
    TArDataset *qryCetak;     // the detail and margin reports' rows

    bool Penuh() const { return m_penuh; }
    void FilterExecute();
    // The range with the sort panel's ticked criteria.
    void btnFilterLapClick();
    TFilterJual filter() const;
    // Sets the customer criterion as its picker would.
    void SetPelanggan(const QVariant &idpelanggan, const QString &nama);
    void PostingExecute();
    void HapusExecute();
    // The detailed report and the three margin reports, previewed or in the designer.
    void CetakLaporan(NLaporanJual jenis, bool design);
    TArReport *LaporanCetak() const { return m_cetak; }
    void CetakSuratJalan(bool design);
    void CetakRating(bool design);
    void UpdateActions() override;
    // Picker mode: the caller's statement in the mode "PenerimaanPiutang".
    void SetPicker(const QString &sql, const QString &mode);

private:
    void bukaEntry(const QVariant &key);
    void muatDetail();
    void applyLabels();
    void hideAmounts();
    void reload(const QString &sql);
    void prepareReport();
    void cetakNota(int kind, const QString &layout, bool design, const QString &gagal);

    TArReport *m_cetak = nullptr;
    bool m_penuh;
    bool m_bolehMargin = false;
    bool m_piutang = false;
    QVariant m_idpelanggan;
    QString m_detailOf;
};

// Opens (or brings up) the sales list: access on menu 24 or 25 needed.
void ShowDataJual();

// The sale picker. `sql` and the mode "PenerimaanPiutang" replace the list
// by the caller's statement, which must also return totalygdibayarkan and
// sisapiutang. True when a sale was chosen.
bool CariJual(const QString &keyword, const QString &sql, const QString &mode, TDataJual &result);

// The entry windows the list opens, installed by their modules: the invoice
// entry (key Null for a new sale, the routine to run after a save; `penuh`
// for the full entry of menu 24) and the sales return (the sale's number).
// While one is missing its actions are hidden.
using TShowJualEntry = std::function<void(const QVariant &key, bool penuh, const std::function<void()> &afterSave)>;
void SetShowJualEntry(TShowJualEntry show);
using TShowReturJual = std::function<void(const QString &nonota, const std::function<void()> &afterSave)>;
void SetShowReturJual(TShowReturJual show);
