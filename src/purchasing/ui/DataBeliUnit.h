#pragma once

#include "DataDtlOptForm.h"
#include "ArDecimal.h"

#include <QDate>
#include <QMap>
#include <QVariant>

class TArAction;
class TArReport;
class TArDBGrid;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
struct TFilterBeli;

// The purchase the invoice picker returns; empty nofaktur when nothing was
// chosen. The payment mode adds what was paid and what is left.
struct TDataBeli
{
    QString nofaktur;
    QString nonota;
    QDate tanggal;
    QVariant idsupplier;
    QVariant idgudang;
    QString asalgudang;
    QString namasupplier;
    QString alamat;
    TDecimal total;
    TDecimal totalygdibayarkan;
    TDecimal sisaHutang;
};

// The purchases of a date range with the lines of the current one: new,
// change, delete, the posting toggle and the receipt. A user without access
// on menu 22 sees no amounts.
class TfrmDataBeli : public TfrmDataDtlOpt
{
    Q_OBJECT

public:
    explicit TfrmDataBeli(QWidget *parent = nullptr);

    TArDataset *qryDtl;
    TArDBGrid *dbgDetail;
    TArAction *_Posting;
    TArAction *_Retur;
    QPushButton *btnPosting;
    QPushButton *btnRetur;
    TArDataset *qryLaporan;     // the list report's rows: one per line
    TArDataset *qryCetakDetail; // the detail report's rows
    TArAction *_CetakDetail;
    TArAction *_LayoutCetakDetail;
    QPushButton *btnCetakDetail;
    TArAction *_LayoutMilih;    // opens the layout chosen in cbxLayout
    QComboBox *cbxLayout;
    QPushButton *btnLayout;
    QToolButton *btnSortir;
    QFrame *pnlSort;
    QCheckBox *chkGudang, *chkKategori, *chkMerk, *chkTipe, *chkSupplier, *chkBarang;
    QLineEdit *edtGudang, *edtKategori, *edtMerk, *edtTipe, *edtSupplier, *edtBarang;
    QPushButton *btnFilterLap;

    bool Penuh() const { return m_penuh; }
    void FilterExecute();
    // The range with the sort panel's ticked criteria.
    void btnFilterLapClick();
    TFilterBeli filter() const;
    // Sets a criterion as its picker would: key and shown name.
    void SetKriteria(QCheckBox *box, const QVariant &key, const QString &name);
    // The posting toggle of the current row.
    void PostingExecute();
    void HapusExecute();
    // A return of the current purchase; refused for one with a trade-in line.
    void ReturExecute();
    // The detail report of the range, previewed (or opened in the designer).
    void CetakDetailExecute(bool design);
    // Its report, for a test; none before the first print.
    TArReport *CetakDetail() const { return m_cetakDetail; }
    void UpdateActions() override;
    // Picker mode: all purchases (no date range) without trade-in lines, or
    // the caller's statement in the payment mode.
    void SetPicker(const QString &sql, const QString &mode);

protected:
    // The accounting connection is checked when the list is first shown.
    void showEvent(QShowEvent *event) override;

private:
    void bukaEntry(const QVariant &key);
    void muatDetail();
    void applyLabels();
    void hideAmounts();
    void reload(const QString &sql);

    void prepareReport();
    void checkClicked(QCheckBox *box);

    QMap<QCheckBox *, QVariant> m_kunci;
    TArReport *m_cetakDetail = nullptr;
    bool m_penuh;
    bool m_akunDiperiksa = false;
    QString m_detailOf;
};

// Opens (or brings up) the purchase list: access on menu 22 or 23 needed.
void ShowDataBeli();

// The invoice picker. `sql` and the mode "PembayaranHutang" replace the
// list by the caller's statement, which must also return totalygdibayarkan
// and sisaHutang. True when a purchase was chosen.
bool CariBeli(const QString &keyword, const QString &sql, const QString &mode, TDataBeli &result);
