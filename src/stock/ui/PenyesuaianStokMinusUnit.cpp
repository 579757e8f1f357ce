/*
 * Provides an entry window that lists items whose stock is below zero, lets the user enter each
 * one's real stock and buying price, and saves the adjustment. Clearing the form resets the record
 * to the logged-in user's employee and reloads the rows through _LoadData. The grid is always
 * redrawn from m_dok by tampilkan, and edits flow back into m_dok through cellChanged. Two bulk
 * buttons set every real stock to zero or to the absolute value of the current stock. Validation
 * uses CheckStokMinus, and the save uses SimpanStokMinus with the server's date; m_mengisi marks
 * redraws.
 */
#include "PenyesuaianStokMinusUnit.h"

#include "ArAction.h"
#include "ArAmountEdit.h"
#include "ArControls.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArGridTyping.h"
#include "ArGuard.h"
#include "UtilitasForm.h"
#include "KaryawanUnit.h"
#include "TypeUnit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Formats a decimal through FormatNumber with the pattern ",0.##", passing the decimal's SQL text
// as the value.
QString angka(const TDecimal &d)
{
    return FormatNumber(QStringLiteral(",0.##"), QVariant(d.toSql()));
}

} // namespace

TfrmPenyesuaianStokMinus::TfrmPenyesuaianStokMinus(QWidget *parent)
    : TfrmTransaksi(parent)
    , edtKaryawan(new QLineEdit(pnlTrans))
    , btnCariKaryawan(new QPushButton(QStringLiteral("..."), pnlTrans))
    , btnSetZeroToAll(new QPushButton(QStringLiteral("Set 0 Semua"), pnlTrans))
    , btnAbsSemuaData(new QPushButton(QStringLiteral("Nilai Absolut Semua"), pnlTrans))
    , dbgData(new QTableWidget(0, colCount, pnlTrans))
    , _LoadData(new TArAction(QStringLiteral("_LoadData"), QStringLiteral("Load Data"), this))
{
    setObjectName(QStringLiteral("frmPenyesuaianStokMinus"));
    setWindowTitle(QStringLiteral("Penyesuaian Stok Minus"));
    resize(860, 560);
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_PenyesuaianStokMinus")));

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Karyawan"), pnlTrans));
    edtKaryawan->setObjectName(QStringLiteral("edtKaryawan"));
    // The field cannot be typed into; the employee is set only by the search button or by clearing
    // the form.
    edtKaryawan->setReadOnly(true);
    edtKaryawan->setMinimumWidth(220);
    btnCariKaryawan->setObjectName(QStringLiteral("btnCariKaryawan"));
    btnCariKaryawan->setFixedWidth(28);
    top->addWidget(edtKaryawan);
    top->addWidget(btnCariKaryawan);
    top->addStretch();
    btnSetZeroToAll->setObjectName(QStringLiteral("btnSetZeroToAll"));
    btnAbsSemuaData->setObjectName(QStringLiteral("btnAbsSemuaData"));
    top->addWidget(btnSetZeroToAll);
    top->addWidget(btnAbsSemuaData);

    dbgData->setObjectName(QStringLiteral("dbgData"));
    dbgData->setHorizontalHeaderLabels({QStringLiteral("Tempat/Wadah"), QStringLiteral("Nama Barang"),
                                        QStringLiteral("Stok\nSekarang"), QStringLiteral("Stok\nSebenarnya"),
                                        QStringLiteral("Harga Beli")});
    dbgData->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgData->horizontalHeader()->setSectionResizeMode(colNama, QHeaderView::Stretch);
    dbgData->setColumnWidth(colGudang, 140);
    for (int c : {colStok, colStokAsli, colHarga})
        dbgData->setColumnWidth(c, 110);
    dbgData->verticalHeader()->setDefaultSectionSize(22);

    auto *layout = new QVBoxLayout(pnlTrans);
    layout->addLayout(top);
    layout->addWidget(dbgData, 1);

    _OnClearForm->setOnExecute([this] { OnClearFormExecute(); });
    // Loading replaces every row and discards any unsaved edits, then puts the cursor on the first
    // row's real-stock cell when there is a row.
    _LoadData->setOnExecute([this] {
        m_dok.baris = BacaStokMinus(RetailConnection());
        tampilkan();
        if (dbgData->rowCount() > 0)
            dbgData->setCurrentCell(0, colStokAsli);
    });
    _OnValidasiInput->setOnExecute([this] {
        // Problems that CheckStokMinus reports under "idkaryawan" or "baris" are tied to the
        // employee search button and the grid respectively.
        ShowCheck(CheckStokMinus(record(), RetailConnection()),
                  {{QStringLiteral("idkaryawan"), btnCariKaryawan}, {QStringLiteral("baris"), dbgData}});
    });
    ConnectGuarded(btnSimpan, &QPushButton::clicked, this, [this] { btnSimpanClick(); });
    ConnectGuarded(btnSetZeroToAll, &QPushButton::clicked, this, [this] { btnSetZeroToAllClick(); });
    ConnectGuarded(btnAbsSemuaData, &QPushButton::clicked, this, [this] { btnAbsSemuaDataClick(); });
    ConnectGuarded(btnCariKaryawan, &QPushButton::clicked, this, [this] {
        const TDataKaryawan k = CariKaryawan(edtKaryawan->text());
        // A Null id means nothing was chosen, so the record and the field keep their previous
        // employee.
        if (k.idkaryawan.isNull())
            return;
        m_dok.idkaryawan = k.idkaryawan;
        m_namaKaryawan = k.nama;
        edtKaryawan->setText(k.nama);
    });
    // Only the real-stock and price columns take typing. The redraw flag is passed by address, so
    // the helper sees each change tampilkan makes to it.
    SetLineGrid(dbgData, {colStokAsli, colHarga}, &m_mengisi, [this](int row, int column) { cellChanged(row, column); },
                {[this] { TGridTyping::of(dbgData)->nextTypedCell(); }, {}, {}});
}

void TfrmPenyesuaianStokMinus::OnClearFormExecute()
{
    m_dok = TStokMinus();
    m_namaKaryawan.clear();
    // The logged-in user's employee, as the other stock entries offer it.
    if (CurrentUser.idkaryawan) {
        const TDataKaryawan k = GetKaryawanById(CurrentUser.idkaryawan);
        m_dok.idkaryawan = k.idkaryawan;
        m_namaKaryawan = k.nama;
    }
    edtKaryawan->setText(m_namaKaryawan);
    // Each clear also reloads the rows, so a fresh form always shows the current negative stock.
    _LoadData->execute();
}

TStokMinus TfrmPenyesuaianStokMinus::record() const
{
    TStokMinus d = m_dok;
    // The user id is Null when the logged-in user has none.
    d.iduser = CurrentUser.iduser ? QVariant(CurrentUser.iduser) : QVariant();
    return d;
}

void TfrmPenyesuaianStokMinus::tampilkan()
{
    // The flag stays set for the whole redraw, so cells written here are told apart from the
    // user's typing.
    m_mengisi = true;
    const int current = dbgData->currentRow();
    const int column = dbgData->currentColumn();
    dbgData->setRowCount(int(m_dok.baris.size()));
    const auto set = [&](int row, int col, const QString &text, bool editable) {
        SetGridCell(dbgData, row, col, text, editable, col >= colStok);
    };
    for (int r = 0; r < m_dok.baris.size(); ++r) {
        const TBarisStokMinus &b = m_dok.baris.at(r);
        set(r, colGudang, b.asalgudang, false);
        set(r, colNama, b.namabarang, false);
        set(r, colStok, angka(b.stok), false);
        set(r, colStokAsli, angka(b.stokasli), true);
        set(r, colHarga, angka(b.hargabeli), true);
    }
    // The cursor goes back to its row only if that row still exists after the row count changed.
    if (current >= 0 && current < dbgData->rowCount())
        dbgData->setCurrentCell(current, column);
    m_mengisi = false;
}

void TfrmPenyesuaianStokMinus::cellChanged(int row, int column)
{
    // Ignores rows outside the record and any column other than the two editable ones.
    if (row < 0 || row >= m_dok.baris.size() || (column != colStokAsli && column != colHarga))
        return;
    TDecimal value;
    const QString text = dbgData->item(row, column)->text().trimmed();
    // An empty cell counts as valid and stores a default-constructed TDecimal; text that does not
    // parse leaves the record unchanged.
    const bool ok = text.isEmpty() || TAmountEdit::parse(text, &value);
    TBarisStokMinus &b = m_dok.baris[row];
    if (ok && column == colHarga && value.isNegative()) {
        tampilkan();
        ShowWarning(QStringLiteral("Harga beli tidak boleh minus"), true);
    }
    if (ok)
        (column == colStokAsli ? b.stokasli : b.hargabeli) = value;
    // The redraw replaces the typed text with the stored value as angka formats it, or restores
    // the old value when the input was refused.
    tampilkan();
    // Refused: the cursor stays on the cell, the Enter goes no further.
    if (!ok)
        ShowWarning(TAmountEdit::notANumber(GridColumnTitle(dbgData, column), text), true);
}

void TfrmPenyesuaianStokMinus::btnSetZeroToAllClick()
{
    // Declining still redraws the grid, which drops any edit left uncommitted in the cells.
    if (ShowConfirm(QStringLiteral("Yakin akan menjadikan semua stok minus menjadi 0?"))) {
        for (TBarisStokMinus &b : m_dok.baris)
            b.stokasli = TDecimal();
    }
    tampilkan();
}

void TfrmPenyesuaianStokMinus::btnAbsSemuaDataClick()
{
    if (ShowConfirm(QStringLiteral("Yakin akan menjadikan semua stok minus menjadi positif?"))) {
        for (TBarisStokMinus &b : m_dok.baris)
            b.stokasli = b.stok.isNegative() ? -b.stok : b.stok;
    }
    tampilkan();
}

void TfrmPenyesuaianStokMinus::btnSimpanClick()
{
    // Commits any open cell editor first, so the value still being typed reaches m_dok before the
    // record is taken.
    CommitGridEdit(dbgData);
    const TStokMinus d = record();
    // The adjustment is dated with the server's today, not the client's clock.
    const QDate tanggal = HariIniServer();
    TSaveSteps steps;
    steps.Connection = RetailConnection();
    Save([&] { SimpanStokMinus(d, tanggal, RetailConnection()); }, steps);
}

void TfrmPenyesuaianStokMinus::btnBatalClick()
{
    // Batal does the base handling and then closes the window as rejected.
    TfrmTransaksi::btnBatalClick();
    reject();
}

void ShowPenyesuaianStokMinus(const QVariant &key, const std::function<void()> &afterSaved)
{
    ShowUtilitas<TfrmPenyesuaianStokMinus>(47, key, afterSaved);
}
