#pragma once

#include "TransaksiForm.h"

#include <QVariant>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TAmountEdit;
class TArDBGrid;
class TArDataset;
class TLookupEdit;
struct TBarangRecord;

// Item entry: the item row, its price levels, conversions, storage places,
// customer prices and, for a new item, its opening stock. The grids edit the
// connection's working tables; the save moves the whole item (BarangData).
class TfrmTambahBarang : public TfrmTransaksi
{
    Q_OBJECT

public:
    explicit TfrmTambahBarang(QWidget *parent = nullptr);

    QTabWidget *pgcBarang;
    QWidget *tsUmum, *tsHarga, *tsSatuan, *tsPenyimpanan, *tsStokAwal;
    QLineEdit *edtkodebarang, *edtbarcode, *edtnama, *edttotalstok, *edtsatuan1, *edtPelanggan;
    QComboBox *cbxgrup;
    TLookupEdit *edtKategori, *edtMerk, *edtTipe, *edtWarna, *edtUkuran, *edtSatuan;
    QPlainTextEdit *mmomemo;
    TAmountEdit *edtLimitStok, *edtHargaPokok;
    QCheckBox *chkberpajak, *chkmultisatuan, *chkkonsinyasi, *chktutup, *chkBonus;
    QGroupBox *grpPelanggan;
    QPushButton *btnCariPelanggan, *btnTambahPelanggan, *btnListAllPelanggan;
    TArDBGrid *dbgridHarga, *dbgridSatuan, *dbgridPenyimpanan, *dbgStokAwal, *dbgDetail;
    TArDataset *qryHarga, *qrySatuan, *qryPenyimpanan, *qryStokAwal, *qryHargaPelanggan;

    // The item as the controls hold it.
    TBarangRecord record() const;
    // The code of the last saved item.
    const QString &savedCode() const { return m_saved; }

    void btnSimpanClick();
    // The grid pickers (the ellipsis of a unit or place cell); `baru`: into
    // a new row of the conversions or places.
    void pickGridValue(TArDBGrid *grid, bool baru = false);
    void TambahHargaPelangganExecute();
    void btnCariPelangganClick(const QString &keyword);
    void HapusHargaPelangganExecute();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OnClearFormExecute();
    void OnLoadExecute();
    void fill(const TBarangRecord &barang);
    void tabShown(int index);
    void hargaPokokExit();
    void gridDelete(TArDBGrid *grid);
    // Commits an open cell editor and posts every grid's pending row.
    void postGrids();
    void reopen(TArDataset *dataset);

    QString m_saved;
    bool m_pilihSatuan = false;
};

// Opens the item entry modally for an item's kodebarang, or Null for a new
// item (rights: menu 15, add or change). `afterSaved` runs after a save has
// closed the window (the opener refreshes its list).
void ShowTambahBarang(const QVariant &key, const std::function<void()> &afterSaved = {});
