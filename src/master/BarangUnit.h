#pragma once

#include "ArSqlText.h"
#include "DataForm.h"

#include <QString>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QSpinBox;
class QToolButton;
class TArConnection;
class TLookupEdit;

// The filters of the item list. A Null key with its "all" box unchecked
// admits nothing, as a chosen key that no item has.
struct TFilterBarang
{
    bool semuaKategori = true;
    QVariant idkategori;
    bool semuaMerk = true;
    QVariant idmerk;
    bool semuaGudang = true;
    QVariant idgudang;
    bool semuaJenis = true;
    QString jenis;             // "Barang" or "Jasa"
    bool stokNol = true;       // every item whatever its stock
    int minStok = 0;           // otherwise only places and items above this
    bool konsinyasi = true;
    bool milikSendiri = true;
};

// The statements the item list is read with, each a scan that the client
// joins by kodebarang: the items, their keys in the list's order, their
// level-1 price per base unit, and their stock on hand summed over the
// places the filter admits.
struct TDaftarBarangSQL
{
    TSqlText barang;
    TSqlText urutan;
    TSqlText harga;
    TSqlText stok;
};
TDaftarBarangSQL DaftarBarangSQL(const TFilterBarang &filter);
// The list's rows: one per item, with `idharga` (1, or Null without a
// level-1 price), `hargajual` (0 without one) and `totalstok` (0 without
// stock rows); with the stock filter only the items whose stock is above it.
void BacaDaftarBarang(const TFilterBarang &filter, TArConnection *connection, QList<TArField> &fields,
                      QList<QVariantList> &rows);
// One row per item and storage place, closed items left out.
TSqlText LaporanBarangSQL(const TFilterBarang &filter);
// The item's storage places with their stock, the filter's place only when
// one is chosen.
TSqlText StokPerGudangSQL(const QString &kodebarang, const TFilterBarang &filter);
// The row is at low stock: below its own limit, else below the program
// setting when that is set.
bool StokRendah(double totalstok, double limitstok, const QString &settingLimit);
// The label rows of the connection's temporary table kolombarcode: `copies`
// equal rows of the item (none below 1), dropped and made afresh.
void IsiKolomBarcode(const QString &kodebarang, int copies, TArConnection *connection = nullptr);
// The layout of labels per sheet row; empty for a count without one.
QString LayoutBarcode(int kolom);

// The item list: filters, stock per place, add, change, delete, labels.
class TfrmDataBarang : public TfrmData
{
    Q_OBJECT

public:
    explicit TfrmDataBarang(QWidget *parent = nullptr);

    QToolButton *btnOpsi;
    QFrame *pnlFilter;
    QCheckBox *chkSemuaKategori;
    TLookupEdit *edtKategori;
    QCheckBox *chkSemuaMerk;
    TLookupEdit *edtMerk;
    QCheckBox *chkNilaiNol;
    QSpinBox *seMinStok;
    QCheckBox *chkBrgKonsinyasi;
    QCheckBox *chkBrgSendiri;
    QCheckBox *chkOptAllGudang;
    TLookupEdit *edtOptGudang;
    QCheckBox *chkOptAllJenisTransaksi;
    QComboBox *cbxJenisTransaksi;
    QPushButton *btnFilter;
    QPushButton *btnStokGudang;
    QPushButton *btnCetakBarcode;
    QPushButton *btnLabel;
    QPushButton *btnImportStok;
    QFrame *pnlStok;
    TArDBGrid *dbgStok;
    TArDataset *qryStok;
    TArDataset *qryLaporan;
    QFrame *pnlBarcode;
    QSpinBox *edtJumlahKolom;
    QSpinBox *edtJumlahCetakan;

    TFilterBarang Filter() const;
    // Builds both queries from the panel and opens them.
    void btnFilterClick();
    void ShowStokPanel(bool on);
    bool IsLowStockRow(int row) const;
    // Prints the labels of the current item; design instead of preview.
    void CetakBarcode(bool design);

private:
    void refreshStok();
    TFilterBarang m_filter;
};

void ShowDataBarang();
