#pragma once

#include "TransaksiForm.h"

#include <QVariant>

#include <functional>
#include <utility>

struct TCheckResult;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The base of the goods-status windows of the orders: the order lines of a
// date range in a grid, changed by the user, and who received them where.
// After a save the window shows the range again, so a line changes once.
// Batal with changes asks to cancel them and clears the window; closing the
// window with changes not saved asks to save them. Showing another range in
// an unchanged window is no change.
class TfrmStatusBarangOrder : public TfrmTransaksi
{
    Q_OBJECT

public:
    QDateEdit *dtpDari;
    QDateEdit *dtpSampai;
    QComboBox *cbxFilter;      // the statuses; fixed on the one still to do
    QPushButton *btnFilter;    // "Tampilkan"
    QTableWidget *dbgItemBarangOrder;
    QLineEdit *edtKaryawan = nullptr;
    QPushButton *btnCariKaryawan = nullptr;
    QLineEdit *edtPenyimpanan = nullptr;
    QPushButton *btnCariPenyimpanan = nullptr;

    void btnFilterClick();

protected:
    TfrmStatusBarangOrder(QWidget *parent, int columns);

    void btnBatalClick() override;

    // Dates, status and "Tampilkan" in a row.
    QHBoxLayout *barisFilter();
    // The grid's titles, column widths and the column that takes the rest.
    void aturGrid(const QStringList &titles, std::initializer_list<std::pair<int, int>> lebar, int stretch);
    // The receiving employee, and the place, each with its picker, in `group`.
    void buatKaryawan(QWidget *group);
    void buatPenyimpanan(QWidget *group);
    // The panel: the filter row, the grid, the hint under it and the
    // receiver's group; the tab order from the dates through the grid on
    // into `penerima`.
    void susunPanel(QHBoxLayout *filter, const QString &hint, QWidget *group,
                    std::initializer_list<QWidget *> penerima);
    // A refusal of the receiver shown with the focus on its picker.
    void tampilkanCekPenerima(const TCheckResult &check);
    // Clears the key and the receiver; the server's month into the range.
    // Returns the server's time.
    QDateTime kosongkan();
    // The save through Save(): `simpan` runs in the transaction and returns
    // the lines another save had changed first. True when committed.
    bool simpanStatus(const std::function<int()> &simpan);

    // Loads the range's lines and shows them.
    virtual void muat() = 0;

    QVariant m_idkaryawan;
    QString m_namakaryawan;
    QVariant m_idgudang;
    QString m_asalgudang;
};
