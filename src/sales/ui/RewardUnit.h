#pragma once

#include "TransaksiForm.h"

#include <QVariant>

#include <functional>

class QGroupBox;
class QRadioButton;
class QTableWidget;

// Modal reward catalogue editor over the editing copy `reward_temp`
// (BuatRewardTemp): the grid shows the rewards of the chosen kind; Down on
// the last row adds one, F1 puts an item on a free-item reward, Delete
// removes; the save replaces the catalogue (SimpanRewardPoin) and the
// window stays open.
class TfrmReward : public TfrmTransaksi
{
    Q_OBJECT

public:
    enum { colPoin, colNilai, colDiskon, colKode, colNama, colCount };

    explicit TfrmReward(QWidget *parent = nullptr);

    QRadioButton *rbGratis;
    QRadioButton *rbDiskonNominal;
    QTableWidget *dbgReward;

    QString jenis() const;
    void TambahBaris();
    void PilihBarang();   // F1
    void HapusBaris();
    void btnSimpanClick();

protected:
    void btnBatalClick() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tampilkan();
    void cellChanged(int row, int column);
    QVariant idBaris(int row) const;

    bool m_mengisi = false;
};

// The kind chosen in the reward windows: "Gratis" or "Diskon Nominal",
// one at a time, in a group box of that caption.
QGroupBox *JenisRewardGroup(QRadioButton *gratis, QRadioButton *diskonNominal, QWidget *parent);
// The grids of the reward windows: the row's key (kept on its first cell)
// and the columns of the chosen kind (the discount, or the free item).
QVariant KunciBarisReward(const QTableWidget *grid, int row);
void KolomJenisReward(QTableWidget *grid, bool gratis, int colDiskon, int colKode, int colNama);

// Opens the editor modally; refused without the right on menu entry 39
// (haTambah with a Null key, else haUbah).
void ShowReward(const QVariant &key = {}, const std::function<void()> &afterSaved = {});
