/*
 * Edits the point-reward catalogue in a modal window that works on the editing table reward_temp
 * over RetailConnection. Clearing the form rebuilds reward_temp through BuatRewardTemp, checks the
 * nominal-discount kind and fills the grid. Every change (a typed number, an added row, a picked
 * item, a deleted row) is written at once to reward_temp with SQL, and then tampilkan re-reads the
 * rows of the checked kind into dbgReward. Each grid row carries its reward_temp id in the
 * UserRole data of its first cell, and idBaris reads that id to target updates and deletes. The
 * save hands the table to SimpanRewardPoin, and the window stays open.
 */
#include "RewardUnit.h"

#include "ArAction.h"
#include "ArAmountEdit.h"
#include "ArConnection.h"
#include "ArControls.h"
#include "ArDB.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArGridTyping.h"
#include "ArGuard.h"
#include "CariBarangUnit.h"
#include "PoinReward.h"
#include "UtilitasForm.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

// The radio buttons and the grid are built in the initializer list, parented to pnlTrans, so the
// constructor body can lay them out and wire them. The grid starts with no rows and colCount
// columns.
TfrmReward::TfrmReward(QWidget *parent)
    : TfrmTransaksi(parent)
    , rbGratis(new QRadioButton(QStringLiteral("Gratis"), pnlTrans))
    , rbDiskonNominal(new QRadioButton(QStringLiteral("Diskon Nominal"), pnlTrans))
    , dbgReward(new QTableWidget(0, colCount, pnlTrans))
{
    setObjectName(QStringLiteral("frmReward"));
    setWindowTitle(QStringLiteral("Reward Poin"));
    resize(760, 520);
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_Poin")));

    // Both radios go into one QButtonGroup. A QButtonGroup is exclusive by default, so only one
    // kind can be checked at a time.
    QGroupBox *grup = JenisRewardGroup(rbGratis, rbDiskonNominal, pnlTrans);

    dbgReward->setObjectName(QStringLiteral("dbgReward"));
    dbgReward->setHorizontalHeaderLabels({QStringLiteral("Jumlah Poin"), QStringLiteral("Nilai Penukaran"),
                                          QStringLiteral("Diskon (Rp)"), QStringLiteral("Kode Barang [F1]"),
                                          QStringLiteral("Nama Barang")});
    dbgReward->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgReward->verticalHeader()->setDefaultSectionSize(22);
    // Fixed widths for the first four columns. colNama gets the remaining space through
    // setStretchLastSection.
    for (int c : {colPoin, colNilai, colDiskon, colKode})
        dbgReward->setColumnWidth(c, 130);
    dbgReward->horizontalHeader()->setStretchLastSection(true);
    // The filter lets eventFilter catch Down on the last row and turn it into a new row.
    dbgReward->installEventFilter(this);

    auto *layout = new QVBoxLayout(pnlTrans);
    layout->addWidget(grup);
    layout->addWidget(dbgReward, 1);
    layout->addWidget(new QLabel(QStringLiteral("- tekan panah bawah untuk menambah \n- tekan Delete untuk menghapus data"),
                                 pnlTrans));

    // Qt::WindowShortcut makes F1 fire wherever the focus is inside this window, not only inside
    // the grid.
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setContext(Qt::WindowShortcut);
    ConnectGuarded(f1, &QShortcut::activated, this, [this] { PilihBarang(); });
    // Switching kinds emits toggled on both buttons, one unchecking and one checking, so the grid
    // is reloaded twice. CommitGridEdit runs first so a cell still being edited is settled before
    // the rows are rebuilt.
    for (QRadioButton *rb : {rbGratis, rbDiskonNominal})
        ConnectGuarded(rb, &QRadioButton::toggled, this, [this] {
            CommitGridEdit(dbgReward);
            tampilkan();
        });

    // setChecked(true) emits toggled only when the state actually changes. tampilkan is therefore
    // called explicitly, for the case where the nominal kind was already checked.
    _OnClearForm->setOnExecute([this] {
        BuatRewardTemp(RetailConnection());
        rbDiskonNominal->setChecked(true);
        tampilkan();
        dbgReward->setFocus();
    });
    ConnectGuarded(btnSimpan, &QPushButton::clicked, this, [this] { btnSimpanClick(); });
    // Only the three number columns are registered as typed columns. The m_mengisi flag is handed
    // over with the cell-change callback, and the third action callback deletes the current row.
    SetLineGrid(dbgReward, {colPoin, colNilai, colDiskon}, &m_mengisi,
                [this](int row, int column) { cellChanged(row, column); },
                {[this] { TGridTyping::of(dbgReward)->nextTypedCell(); }, {}, [this](int) { HapusBaris(); }});
}

QGroupBox *JenisRewardGroup(QRadioButton *gratis, QRadioButton *diskonNominal, QWidget *parent)
{
    auto *grup = new QGroupBox(QStringLiteral("Jenis Reward"), parent);
    auto *layout = new QHBoxLayout(grup);
    gratis->setObjectName(QStringLiteral("rbGratis"));
    diskonNominal->setObjectName(QStringLiteral("rbDiskonNominal"));
    layout->addWidget(gratis);
    layout->addWidget(diskonNominal);
    layout->addStretch();
    auto *pilihan = new QButtonGroup(grup);
    pilihan->addButton(gratis);
    pilihan->addButton(diskonNominal);
    return grup;
}

QString TfrmReward::jenis() const
{
    // These exact strings are stored in reward_temp.jenisreward. The grid filter, the inserts and
    // the updates all match on them.
    return rbGratis->isChecked() ? QStringLiteral("Gratis") : QStringLiteral("Diskon Nominal");
}

QVariant KunciBarisReward(const QTableWidget *grid, int row)
{
    // Returns a null QVariant when the row is out of range or has no first cell. Column 0 is
    // colPoin, the cell where tampilkan stores the id.
    return row >= 0 && row < grid->rowCount() && grid->item(row, 0) ? grid->item(row, 0)->data(Qt::UserRole)
                                                                     : QVariant();
}

void KolomJenisReward(QTableWidget *grid, bool gratis, int colDiskon, int colKode, int colNama)
{
    // For example, gratis=true hides the discount column and shows the item code and name.
    // gratis=false does the reverse.
    grid->setColumnHidden(colDiskon, gratis);
    grid->setColumnHidden(colKode, !gratis);
    grid->setColumnHidden(colNama, !gratis);
}

QVariant TfrmReward::idBaris(int row) const
{
    return KunciBarisReward(dbgReward, row);
}

// Keeps the current cell across the rebuild. Example: the cursor is on row 5, a delete leaves 4
// rows, so qBound places it on row 3. With no current column it lands on colPoin.
void TfrmReward::tampilkan()
{
    // The flag stays raised for the whole rebuild, covering every cell set by SetGridCell, and is
    // lowered only at the end.
    m_mengisi = true;
    const bool gratis = rbGratis->isChecked();
    KolomJenisReward(dbgReward, gratis, colDiskon, colKode, colNama);
    const int row = dbgReward->currentRow();
    const int column = dbgReward->currentColumn();
    QSqlQuery q = RetailConnection()->query(
        TSqlText("SELECT id, jumlahpoin, nilaipenukaran, diskonnominal, kode, namabarang FROM reward_temp "
                 "WHERE jenisreward=") + SqlStr(jenis()) + TSqlText(" ORDER BY id"));
    dbgReward->setRowCount(0);
    while (q.next()) {
        const int r = dbgReward->rowCount();
        dbgReward->insertRow(r);
        // The number cells are editable and right-aligned. The code and name cells are read-only
        // and can only be set through the F1 picker.
        SetGridCell(dbgReward, r, colPoin, FormatNumber(QStringLiteral(",0"), q.value(1)), true, true);
        dbgReward->item(r, colPoin)->setData(Qt::UserRole, q.value(0));
        SetGridCell(dbgReward, r, colNilai, FormatNumber(QStringLiteral(",0"), q.value(2)), true, true);
        SetGridCell(dbgReward, r, colDiskon, FormatNumber(QStringLiteral(",0"), q.value(3)), true, true);
        SetGridCell(dbgReward, r, colKode, q.value(4).toString(), false, false);
        SetGridCell(dbgReward, r, colNama, q.value(5).toString(), false, false);
    }
    if (dbgReward->rowCount() > 0)
        dbgReward->setCurrentCell(qBound(0, row, dbgReward->rowCount() - 1), column < 0 ? colPoin : column);
    m_mengisi = false;
}

// Text that is not a number reloads the grid before the warning, so the cell shows the stored
// value again. A negative number gets the same treatment. An empty cell leaves value
// default-constructed.
void TfrmReward::cellChanged(int row, int column)
{
    const QVariant id = idBaris(row);
    const QString text = dbgReward->item(row, column)->text().trimmed();
    TDecimal value;
    if (!text.isEmpty() && !TAmountEdit::parse(text, &value)) {
        tampilkan();
        ShowWarning(TAmountEdit::notANumber(GridColumnTitle(dbgReward, column), text), true);
    }
    if (value.isNegative()) {
        tampilkan();
        ShowWarning(QStringLiteral("%1 tidak boleh minus").arg(GridColumnTitle(dbgReward, column)), true);
    }
    // colPoin maps to jumlahpoin and colNilai to nilaipenukaran. Any other column maps to
    // diskonnominal, the only other typed column.
    const TSqlText kolom = column == colPoin ? TSqlText("jumlahpoin")
                           : column == colNilai ? TSqlText("nilaipenukaran")
                                                : TSqlText("diskonnominal");
    // The update also stamps the current kind on the row.
    RetailConnection()->exec(TSqlText("UPDATE reward_temp SET ") + kolom + TSqlText("=")
                             + SqlDec(value)
                             + TSqlText(", jenisreward=") + SqlStr(jenis()) + TSqlText(" WHERE id=") + SqlKey(id));
    tampilkan();
}

// The new row carries only its kind. After the reload the cursor goes to the last row of the
// id-ordered grid, on the points column.
void TfrmReward::TambahBaris()
{
    RetailConnection()->exec(TSqlText("INSERT INTO reward_temp (jenisreward) VALUES (") + SqlStr(jenis())
                             + TSqlText(")"));
    tampilkan();
    dbgReward->setCurrentCell(dbgReward->rowCount() - 1, colPoin);
}

// Does nothing unless the free-item kind is checked, and nothing when the picker returns an empty
// kodebarang. With no current row, TambahBaris first adds a row and makes it current, so the
// update reads currentRow again instead of the saved row.
void TfrmReward::PilihBarang()
{
    if (!rbGratis->isChecked())
        return;
    const int row = dbgReward->currentRow();
    const TDataBarang b = CariBarang(QString());
    if (b.kodebarang.isEmpty())
        return;
    if (row < 0)
        TambahBaris();
    RetailConnection()->exec(TSqlText("UPDATE reward_temp SET kodebarang=") + SqlStr(b.kodebarang)
                             + TSqlText(", kode=") + SqlStr(b.kode) + TSqlText(", namabarang=") + SqlStr(b.nama)
                             + TSqlText(" WHERE id=") + SqlKey(idBaris(dbgReward->currentRow())));
    tampilkan();
    dbgReward->setFocus();
}

// A free-item row that has an item removes every reward_temp row sharing its kodebarang. The
// subquery wraps the lookup in the derived table t because MySQL does not let a DELETE's subquery
// read the table being deleted from directly.
void TfrmReward::HapusBaris()
{
    const int row = dbgReward->currentRow();
    if (row < 0)
        return;
    const QString kode = dbgReward->item(row, colKode)->text();
    // Rewards of the item go together; one without an item goes by itself.
    if (rbGratis->isChecked() && !kode.isEmpty())
        RetailConnection()->exec(TSqlText("DELETE FROM reward_temp WHERE kodebarang=(SELECT kodebarang FROM "
                                          "(SELECT kodebarang FROM reward_temp WHERE id=")
                                 + SqlKey(idBaris(row)) + TSqlText(") t)"));
    else
        RetailConnection()->exec(TSqlText("DELETE FROM reward_temp WHERE id=") + SqlKey(idBaris(row)));
    tampilkan();
}

// On an empty grid, currentRow is -1 and rowCount minus 1 is also -1, so Down adds the first row.
// Returning true consumes the key so the grid does not move.
bool TfrmReward::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dbgReward && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down
        && dbgReward->currentRow() == dbgReward->rowCount() - 1) {
        RunGuarded(this, [this] { TambahBaris(); });
        return true;
    }
    return TfrmTransaksi::eventFilter(watched, event);
}

// The open edit is committed first, so the last typed value reaches reward_temp before
// SimpanRewardPoin reads it. asStay keeps the window open after the save.
void TfrmReward::btnSimpanClick()
{
    CommitGridEdit(dbgReward);
    TSaveSteps steps;
    steps.Connection = RetailConnection();
    steps.After = asStay;
    steps.Message = QStringLiteral("Data berhasil disimpan");
    Save([] { SimpanRewardPoin(RetailConnection()); }, steps);
}

void TfrmReward::btnBatalClick()
{
    // After the base cancel handling, reject closes the modal window.
    TfrmTransaksi::btnBatalClick();
    reject();
}

void ShowReward(const QVariant &key, const std::function<void()> &afterSaved)
{
    ShowUtilitas<TfrmReward>(39, key, afterSaved);
}
