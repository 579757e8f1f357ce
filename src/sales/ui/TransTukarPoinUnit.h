#pragma once

#include "TransaksiForm.h"

#include <QVariant>

#include <functional>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

// "Penukaran Poin": the rewards a customer takes for points, in the reward
// table of the cash register (rewardpoin_penukaran_temp). From the list the
// customer is picked (F1), rewards added (F2), their pieces typed and the
// redemption saved (SimpanPenukaranPoin); for a sale the customer is given,
// there is no save and "OK" closes: the sale's save records the rows.
class TfrmTransTukarPoin : public TfrmTransaksi
{
    Q_OBJECT

public:
    enum { colPoin, colDiskon, colKode, colNama, colQty, colCount };

    explicit TfrmTransTukarPoin(QWidget *parent = nullptr);

    QLineEdit *edtPelanggan;
    QPushButton *btnCariPelanggan;
    QLineEdit *edtTotalPoin;
    QRadioButton *rbGratis;
    QRadioButton *rbDiskonNominal;
    QTableWidget *dbgReward;

    // For a sale: the customer whose points are spent; none from the list.
    void SetPelangganJual(const QVariant &idpelanggan);
    bool ModeJual() const { return m_jual; }
    QVariant Pelanggan() const { return m_pelanggan; }
    qint64 TotalPoin() const { return m_totalpoin; }

    QString jenis() const;
    void PilihPelanggan(); // F1
    void TambahReward();   // F2
    void HapusBaris();
    void btnSimpanClick();

protected:
    void btnBatalClick() override;

private:
    void kosongkan();
    void muat();
    void tampilkanPelanggan(const QVariant &id, const QString &nama, qint64 totalpoin);
    void tampilkan();
    void qtyChanged(int row);
    QVariant idxBaris(int row) const;

    bool m_jual = false;
    bool m_mengisi = false;
    QVariant m_pelanggan;
    qint64 m_totalpoin = 0;
};

// The dialog from the redemption list: a new redemption (Null key, add right
// of menu 39) or the one numbered `key` (change right).
void ShowTransTukarPoin(const QVariant &key = {}, const std::function<void()> &afterSaved = {});
// The dialog for a sale of the customer: the sale's redemption when it has
// one, else an empty reward table; same rights.
void ShowTransTukarPoinJual(const QString &nonota, const QVariant &idpelanggan,
                            const std::function<void()> &afterSaved = {});
