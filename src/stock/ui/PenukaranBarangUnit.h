#pragma once

#include "PenukaranBarang.h"
#include "TransaksiForm.h"

#include <QVariant>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;
class TDateEdit;

// The sale (customer) or purchase (supplier) picker of an exchange: the
// keyword in; on a choice, the document's number, what the window shows of
// it and its party set into the record, and true.
using TPilihReferensiPenukaran = std::function<bool(const QString &keyword, TPenukaranBarang &dokumen)>;
void SetPilihReferensiPenukaran(NPihakPenukaran pihak, TPilihReferensiPenukaran pilih);

// Modal entry of an exchange of damaged goods, "Penukaran Barang Pembeli" /
// "Penukaran Barang Supplier": the returned goods (BS warehouse) and, when
// ticked, the replacement goods (standard warehouse). The lines live in the
// window's record; the save is SimpanPenukaran. After a save the window
// clears for the next exchange.
class TfrmPenukaranBarang : public TfrmTransaksi
{
    Q_OBJECT

public:
    enum { colKode, colNama, colSatuan, colQty, colHarga, colTotal, colMemo, colCount };

    TfrmPenukaranBarang(NPihakPenukaran pihak, QWidget *parent = nullptr);

    QCheckBox *chkNoFaktur;
    QLineEdit *edtNoFaktur;
    QPushButton *btnCariNota;
    QLineEdit *edtPihak;
    QPushButton *btnCariPihak;
    QLineEdit *edtKaryawan;
    QPushButton *btnCariKaryawan;
    TDateEdit *dtpTglPengembalian;
    QLineEdit *edtGudangBS;
    QPushButton *btnCariGudangBS;
    QLineEdit *edtCatatan;
    QCheckBox *chkTglPenukaran;
    TDateEdit *dtpTglPenukaran;
    QLineEdit *edtGudangStandard;
    QPushButton *btnCariGudangStandard;
    QLabel *lblNoPenukaran;
    QTableWidget *dbgTemp;
    QWidget *pnlGudangStandard;
    QTableWidget *dbgGudangStandard;
    QLineEdit *edtTotalBS;
    QLineEdit *edtTotalStandard;
    QLineEdit *edtSelisih;

    NPihakPenukaran pihak() const { return m_dok.pihak; }
    TPenukaranBarang record() const;
    void LoadPenukaran(const QString &nomor, NModePenukaran mode);
    const QString &savedNumber() const { return m_saved; }

    void btnSimpanClick();
    // The item picker of a line of either grid; `keyword` searches it.
    void PilihBarang(bool bs, int row, const QString &keyword);

private:
    void OnClearFormExecute();
    void tampilkan();
    void aturMode();
    QTableWidget *grid(bool bs) const { return bs ? dbgTemp : dbgGudangStandard; }
    QList<TBarisPenukaran> &baris(bool bs) { return bs ? m_dok.bs : m_dok.standart; }
    void batalPilih();
    void isiBaris(bool bs, int row, const TBarisPenukaran &b);
    void cellChanged(bool bs, int row, int column);
    void nextCell(bool bs);
    void hapusBaris(bool bs, int row);

    TPenukaranBarang m_dok;
    NModePenukaran m_mode = mpPenerimaan;
    QString m_saved;
    bool m_mengisi = false;
};

// Opens the entry modally: Null for a new exchange, else its number with the
// mode "Ubah" or "Penukaran"; `afterSaved` (the list's reload) runs after
// each save.
void ShowPenukaranBarang(NPihakPenukaran pihak, const QVariant &key, NModePenukaran mode,
                         const std::function<void()> &afterSaved = {});
