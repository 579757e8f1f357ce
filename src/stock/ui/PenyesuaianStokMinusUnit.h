#pragma once

#include "PenyesuaianStokMinus.h"
#include "TransaksiForm.h"

#include <QVariant>

#include <functional>

class QLineEdit;
class QTableWidget;

// Modal utility window of the negative-stock repair: every negative stock
// row with the real stock and unit cost to book, which the save turns into
// one posted stock adjustment (SimpanStokMinus). The rows live in the
// window's record; after a save the list is read again.
class TfrmPenyesuaianStokMinus : public TfrmTransaksi
{
    Q_OBJECT

public:
    // Grid columns.
    enum { colGudang, colNama, colStok, colStokAsli, colHarga, colCount };

    explicit TfrmPenyesuaianStokMinus(QWidget *parent = nullptr);

    QLineEdit *edtKaryawan;
    QPushButton *btnCariKaryawan;
    QPushButton *btnSetZeroToAll;
    QPushButton *btnAbsSemuaData;
    QTableWidget *dbgData;
    TArAction *_LoadData;

    TStokMinus record() const;
    void btnSimpanClick();
    void btnSetZeroToAllClick();
    void btnAbsSemuaDataClick();

protected:
    void btnBatalClick() override;

private:
    void OnClearFormExecute();
    void tampilkan();
    void cellChanged(int row, int column);

    TStokMinus m_dok;
    QString m_namaKaryawan;
    bool m_mengisi = false;
};

// Opens the window modally; refused without the right on menu entry 47
// (haTambah with a Null key, else haUbah).
void ShowPenyesuaianStokMinus(const QVariant &key = {}, const std::function<void()> &afterSaved = {});
