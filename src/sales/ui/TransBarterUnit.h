#pragma once

#include "TransaksiForm.h"

#include <QVariant>

#include <functional>

class QTabWidget;
class QTableWidget;

// Modal barter settings: the items a customer may hand in (F2 adds) and the
// barter item proposed for each sold item (F3 the sold item, F4 its barter
// item); Ctrl+Del removes the current row. Both grids show editing copies
// (BuatBarterTemp) that the save puts back (SimpanBarter).
class TfrmTransBarter : public TfrmTransaksi
{
    Q_OBJECT

public:
    enum { colBarterKode, colBarterNama };
    enum { colJualKode, colJualNama, colTukarKode, colTukarNama };

    explicit TfrmTransBarter(QWidget *parent = nullptr);

    QTabWidget *pgcBarter;
    QTableWidget *dbgBarter;
    QTableWidget *dbgSetting;

    void TambahBarter();      // F2
    void PilihBarangJual();   // F3
    void PilihBarangBarter(); // F4
    void HapusBaris();        // Ctrl+Del
    void btnSimpanClick();

protected:
    void btnBatalClick() override;

private:
    void tampilkan();
};

// Opens the window modally; refused without the right on menu entry 42
// (haTambah with a Null key, else haUbah).
void ShowTransBarter(const QVariant &key = {}, const std::function<void()> &afterSaved = {});
