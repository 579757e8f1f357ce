#include "JurnalSettingUnit.h"

#include "AkunUnit.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "HakAkses.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Builds one page: a read-only name column carrying the row's id in UserRole, and an editable
// account-code column.
QTableWidget *grid(const QString &name, const QList<TAkunSetting> &rows, QWidget *parent)
{
    auto *g = new QTableWidget(int(rows.size()), 2, parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels({QStringLiteral("Nama"), QStringLiteral("Kode Akun")});
    g->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    g->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Interactive);
    g->setColumnWidth(1, 150);
    g->verticalHeader()->hide();
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                       | QAbstractItemView::EditKeyPressed);
    for (int r = 0; r < rows.size(); ++r) {
        auto *nama = new QTableWidgetItem(rows[r].nama);
        // Only the code cell can be edited. The id rides on the name cell so that isi can read it
        // back.
        nama->setFlags(nama->flags() & ~Qt::ItemIsEditable);
        nama->setData(Qt::UserRole, rows[r].id);
        g->setItem(r, 0, nama);
        g->setItem(r, 1, new QTableWidgetItem(rows[r].kodeakun));
    }
    // Starting on the code cell of the first row lets F4 or the button act at once. An empty page
    // has no current row, and btnAkunClick then returns.
    if (!rows.isEmpty())
        g->setCurrentCell(0, 1);
    return g;
}

// Reads rows back in grid order as id, name and code. Every row has both items because grid
// creates them.
QList<TAkunSetting> isi(const QTableWidget *g)
{
    QList<TAkunSetting> out;
    for (int r = 0; r < g->rowCount(); ++r)
        out.append({g->item(r, 0)->data(Qt::UserRole).toInt(), g->item(r, 0)->text(), g->item(r, 1)->text()});
    return out;
}

} // namespace

// Loads the saved setting once, gives each of its three lists a tab, and watches each grid for F4.
TfrmJurnalSetting::TfrmJurnalSetting(QWidget *parent)
    : TfrmDialog(parent)
    , PilihAkun(CariAkun)
    , pgSetting(new QTabWidget(pnlData))
    , btnAkun(new QPushButton(QStringLiteral("... Pilih Akun (F4)"), pnlData))
{
    setObjectName(QStringLiteral("frmJurnalSetting"));
    setWindowTitle(QStringLiteral("Jurnal Setting"));
    btnOK->setText(QStringLiteral("OK"));
    btnBatal->setText(QStringLiteral("Batal"));
    // The grids are filled from this one load. Nothing is read again while the dialog is open.
    const TJurnalSetting s = MuatJurnalSetting();
    grdPeran = grid(QStringLiteral("grdPeran"), s.peran, pgSetting);
    grdBank = grid(QStringLiteral("grdBank"), s.bank, pgSetting);
    grdItem = grid(QStringLiteral("grdItem"), s.item, pgSetting);
    pgSetting->setObjectName(QStringLiteral("pgSetting"));
    pgSetting->addTab(grdPeran, QStringLiteral("Akun Aplikasi"));
    pgSetting->addTab(grdBank, QStringLiteral("Akun Bank"));
    pgSetting->addTab(grdItem, QStringLiteral("Transaksi Arus Kas"));
    pgSetting->setCurrentIndex(0);
    btnAkun->setObjectName(QStringLiteral("btnAkun"));
    btnAkun->setAutoDefault(false);
    // The button takes no focus, so pressing it leaves the grid's current cell where it was for
    // btnAkunClick.
    btnAkun->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(pnlData);
    layout->addWidget(pgSetting, 1);
    layout->addWidget(btnAkun, 0, Qt::AlignLeft);
    for (QTableWidget *g : {grdPeran, grdBank, grdItem})
        g->installEventFilter(this);
    // Focus follows the tab so that F4 goes straight to the visible grid.
    connect(pgSetting, &QTabWidget::currentChanged, this, [this] { gridAktif()->setFocus(); });
    ConnectGuarded(btnAkun, &QPushButton::clicked, this, [this] { btnAkunClick(); });
    ConnectGuarded(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    resize(720, 520);
    grdPeran->setFocus();
}

QTableWidget *TfrmJurnalSetting::gridAktif() const
{
    // All three tabs hold QTableWidgets, which is what this cast relies on.
    return static_cast<QTableWidget *>(pgSetting->currentWidget());
}

TJurnalSetting TfrmJurnalSetting::Setting() const
{
    return {isi(grdPeran), isi(grdBank), isi(grdItem)};
}

bool TfrmJurnalSetting::eventFilter(QObject *watched, QEvent *event)
{
    // F4 counts only on the visible page's grid and is consumed there. Every other key goes on to
    // TfrmDialog.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F4
        && watched == gridAktif()) {
        RunGuarded(this, [this] { btnAkunClick(); });
        return true;
    }
    return TfrmDialog::eventFilter(watched, event);
}

void TfrmJurnalSetting::btnAkunClick()
{
    QTableWidget *g = gridAktif();
    const int row = g->currentRow();
    // A grid without a current row, for example an empty page, opens no picker.
    if (row < 0)
        return;
    // The picker starts from the code already in the cell.
    const TDataAkun akun = PilihAkun(g->item(row, 1)->text());
    g->setFocus();
    // Focus and the code cell are put back after the picker, so typing or F4 can continue on the
    // same row.
    g->setCurrentCell(row, 1);
    // When the picker returns no code, AbortSilently is reached before the cell is written.
    if (akun.kode.isEmpty())
        AbortSilently();
    g->item(row, 1)->setText(akun.kode);
}

void TfrmJurnalSetting::btnOKClick()
{
    // A code still being typed counts: leaving its cell commits it.
    for (QTableWidget *g : {grdPeran, grdBank, grdItem}) {
        const QModelIndex at = g->currentIndex();
        g->setCurrentIndex(QModelIndex());
        g->setCurrentIndex(at);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // When saving fails, the wait cursor is restored and the error is rethrown, which keeps the
    // override cursor balanced on both paths.
    try {
        SimpanJurnalSetting(Setting());
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    ShowInfo(QStringLiteral("Data berhasil disimpan"));
    accept();
}

void ShowJurnalSetting()
{
    if (!FormHakAkses(37, haStatus))
        RefuseAccess();
    // The dialog lives on the stack for the length of the modal run, and nothing is done with its
    // result.
    TfrmJurnalSetting dialog(QApplication::activeWindow());
    ExecModal(&dialog);
}
