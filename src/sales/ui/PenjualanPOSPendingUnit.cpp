/*
 * Runs the cash register's hold dialog, which has three choices: view the user's holds, park the
 * basket under a name, or delete all holds. Enter, a click on a choice and a double click on a
 * hold all go through handleEnter. Viewing fills the hold list for the current user; each move of
 * the current row reloads the detail grid for the hold number in column 0. Parking, recalling and
 * deleting call the hold functions and close the dialog with accept. A recall leaves the hold's
 * customer in PelangganKembali, and the known empty-basket and empty-hold messages become warnings
 * while other errors go on to RunGuarded.
 */
#include "PenjualanPOSPendingUnit.h"

#include "ArControls.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "HakAkses.h"
#include "PendingPOS.h"
#include "TypeUnit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Builds a read-only table that selects one whole row at a time, with no row header and the last
// column stretched; the column count is the number of titles given.
QTableWidget *grid(QWidget *parent, const char *name, const QStringList &titles)
{
    auto *g = new QTableWidget(0, titles.size(), parent);
    g->setObjectName(QLatin1String(name));
    g->setHorizontalHeaderLabels(titles);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Puts one text cell at row and column, right-aligned when angka is set; callers insert the row
// first, so the row must already exist.
void sel(QTableWidget *g, int row, int column, const QString &text, bool angka = false)
{
    auto *item = new QTableWidgetItem(text);
    if (angka)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->setItem(row, column, item);
}

// Formats a quantity or amount from the query with the ",0.##" pattern used for every number
// column of the detail grid.
QString jumlah(const QVariant &v)
{
    return FormatNumber(QStringLiteral(",0.##"), v);
}

} // namespace

TfrmPenjualanPOSPending::TfrmPenjualanPOSPending(QWidget *parent)
    : TfrmTransaksi(parent)
{
    setObjectName(QStringLiteral("frmPenjualanPOSPending"));
    setWindowTitle(QStringLiteral("Penjualan POS - Pending"));
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_PenjualanPOS")));
    resize(900, 560);

    // The three choices sit in one row above the customer name; which one acts is decided in
    // handleEnter, not by the check state alone.
    rbLihat = new QRadioButton(QStringLiteral("LIHAT PENDING"), pnlTrans);
    rbLihat->setObjectName(QStringLiteral("rbLihat"));
    rbBaru = new QRadioButton(QStringLiteral("ENTRY PENDING BARU"), pnlTrans);
    rbBaru->setObjectName(QStringLiteral("rbBaru"));
    rbHapus = new QRadioButton(QStringLiteral("HAPUS SEMUA PENDING"), pnlTrans);
    rbHapus->setObjectName(QStringLiteral("rbHapus"));
    auto *pilihan = new QHBoxLayout;
    for (QRadioButton *r : {rbLihat, rbBaru, rbHapus})
        pilihan->addWidget(r);
    pilihan->addStretch();

    edtatasnama = new QLineEdit(pnlTrans);
    edtatasnama->setObjectName(QStringLiteral("edtatasnama"));
    edtatasnama->setMaxLength(30);
    auto *nama = new QFormLayout;
    nama->addRow(QStringLiteral("Pelanggan"), edtatasnama);

    // Column 0 holds the hold number as text; tampilkanDetail and Ambil read it back with toInt,
    // so it must stay the first column.
    dbgListAcc = grid(pnlTrans, "dbgListAcc", {QStringLiteral("No.Pending"), QStringLiteral("Tanggal"),
                                               QStringLiteral("Pelanggan")});
    dbgListAcc->setColumnWidth(0, 80);
    dbgListAcc->setColumnWidth(1, 140);
    dbgDetailAcc = grid(pnlTrans, "dbgDetailAcc",
                        {QStringLiteral("Kode Barang"), QStringLiteral("Nama Barang"), QStringLiteral("Qty"),
                         QStringLiteral("Satuan"), QStringLiteral("Harga"), QStringLiteral("Diskon")});
    // The detail grid never takes focus, so focus and with it handleEnter's routing stay on the
    // choices, the name box and the hold list.
    dbgDetailAcc->setFocusPolicy(Qt::NoFocus);
    dbgDetailAcc->setColumnWidth(0, 90);
    dbgDetailAcc->setColumnWidth(1, 150);
    dbgDetailAcc->setColumnWidth(2, 50);
    dbgDetailAcc->setColumnWidth(3, 50);
    dbgDetailAcc->setColumnWidth(4, 75);
    // Prices only for a user who may see them.
    if (!FormHakAkses(20, haStatus)) {
        dbgDetailAcc->setColumnHidden(4, true);
        dbgDetailAcc->setColumnHidden(5, true);
    }
    auto *petunjuk = new QLabel(QStringLiteral("(ENTER Ambil Pending)"), pnlTrans);

    auto *layout = new QVBoxLayout(pnlTrans);
    layout->addLayout(pilihan);
    layout->addLayout(nama);
    auto *daftar = new QHBoxLayout;
    auto *kiri = new QVBoxLayout;
    kiri->addWidget(dbgListAcc, 1);
    kiri->addWidget(petunjuk);
    daftar->addLayout(kiri, 4);
    daftar->addWidget(dbgDetailAcc, 5);
    layout->addLayout(daftar, 1);

    // Every action here stores its result and closes the dialog itself, so the form's own save
    // button is hidden.
    btnSimpan->hide();
    // Each change of the current hold reloads its lines; RunGuarded reports a query error instead
    // of letting it escape the signal.
    connect(dbgListAcc, &QTableWidget::currentCellChanged, this,
            [this](int, int, int, int) { RunGuarded(this, [this] { tampilkanDetail(); }); });
    // A click on a choice or a double click on a hold does what Enter does.
    for (QRadioButton *r : {rbLihat, rbBaru, rbHapus})
        r->installEventFilter(this);
    // A double click on a hold recalls it, the same as Enter on the list.
    connect(dbgListAcc, &QTableWidget::cellDoubleClicked, this,
            [this](int, int) { RunGuarded(this, [this] { Ambil(); }); });
    // The dialog opens on the view choice, but nothing is listed until Enter or a click on it runs
    // Lihat.
    rbLihat->setChecked(true);
    rbLihat->setFocus();
}

bool TfrmPenjualanPOSPending::eventFilter(QObject *watched, QEvent *event)
{
    // A released left click inside a choice acts as Enter on it. The call is queued so it runs
    // after the button has finished handling the click, and the event is still passed on to the
    // base filter.
    auto *pilihan = qobject_cast<QRadioButton *>(watched);
    if (pilihan && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && pilihan->rect().contains(mouse->position().toPoint()))
            QMetaObject::invokeMethod(this, [this, pilihan] {
                pilihan->setFocus();
                handleEnter(pilihan, false);
            }, Qt::QueuedConnection);
    }
    return TfrmTransaksi::eventFilter(watched, event);
}

void TfrmPenjualanPOSPending::Lihat()
{
    // Rebuilds the hold list from scratch: one row per hold of the current user, with number, date
    // and time, and the name it was parked under.
    dbgListAcc->setRowCount(0);
    QSqlQuery q = ArDB->FDBCon->query(DaftarPendingSQL(CurrentUser.iduser));
    int row = 0;
    while (q.next()) {
        dbgListAcc->insertRow(row);
        sel(dbgListAcc, row, 0, q.value(QStringLiteral("pendingke")).toString());
        sel(dbgListAcc, row, 1,
            q.value(QStringLiteral("tanggal")).toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
        sel(dbgListAcc, row, 2, q.value(QStringLiteral("atasnama")).toString());
        ++row;
    }
    // Selecting the first row fires currentCellChanged, which loads its lines; the explicit call
    // below also covers an empty list, where it only clears the detail grid.
    if (row > 0)
        dbgListAcc->setCurrentCell(0, 0);
    tampilkanDetail();
    dbgListAcc->setFocus();
}

// Shows the lines of the current hold; with no current row or no item in column 0 the grid is
// simply left empty.
void TfrmPenjualanPOSPending::tampilkanDetail()
{
    dbgDetailAcc->setRowCount(0);
    const int row = dbgListAcc->currentRow();
    if (row < 0 || !dbgListAcc->item(row, 0))
        return;
    // A hold number that doesn't parse becomes 0 through toInt.
    QSqlQuery q = ArDB->FDBCon->query(DetailPendingSQL(dbgListAcc->item(row, 0)->text().toInt()));
    int r = 0;
    while (q.next()) {
        dbgDetailAcc->insertRow(r);
        sel(dbgDetailAcc, r, 0, q.value(0).toString());
        sel(dbgDetailAcc, r, 1, q.value(1).toString());
        sel(dbgDetailAcc, r, 2, jumlah(q.value(2)), true);
        sel(dbgDetailAcc, r, 3, q.value(3).toString());
        sel(dbgDetailAcc, r, 4, jumlah(q.value(4)), true);
        sel(dbgDetailAcc, r, 5, jumlah(q.value(5)), true);
        ++r;
    }
}

void TfrmPenjualanPOSPending::Tahan()
{
    try {
        // Parks the basket for the current user with the screen's customer, or customer 1 when
        // none was given, and the typed name.
        SimpanPending(CurrentUser.iduser, Pelanggan.isNull() ? 1 : Pelanggan.toInt(), edtatasnama->text());
    } catch (const EArError &e) {
        // Only the empty-basket message is handled here: it is warned, and focus goes back to the
        // view choice with the dialog still open. Every other error is rethrown for RunGuarded.
        if (e.message() != PesanPendingKosongKeranjang)
            throw;
        ShowWarning(e.message());
        rbLihat->setChecked(true);
        rbLihat->setFocus();
        return;
    }
    edtatasnama->clear();
    accept();
}

void TfrmPenjualanPOSPending::Ambil()
{
    const int row = dbgListAcc->currentRow();
    if (row < 0 || !dbgListAcc->item(row, 0))
        return;
    try {
        // The recalled hold's customer is what ShowPenjualanPOSPending passes to selesai; it stays
        // Null when no recall succeeded.
        PelangganKembali = AmbilPending(dbgListAcc->item(row, 0)->text().toInt());
    } catch (const EArError &e) {
        // An empty hold is warned and the dialog stays open; other errors go on to the guard.
        if (e.message() != PesanPendingKosong)
            throw;
        ShowWarning(e.message());
        return;
    }
    accept();
}

// Deletes every hold of the current user without asking and closes the dialog.
void TfrmPenjualanPOSPending::HapusSemua()
{
    HapusSemuaPending(CurrentUser.iduser);
    accept();
}

// Forward Enter acts by focused widget. View lists the holds, new moves to the name box, delete
// removes all holds, Enter in the name box parks the basket and Enter in the list recalls a hold.
// Backward moves and other widgets use the base form's handling.
bool TfrmPenjualanPOSPending::handleEnter(QWidget *focus, bool backward)
{
    if (backward)
        return TfrmTransaksi::handleEnter(focus, backward);
    if (focus == rbLihat) {
        rbLihat->setChecked(true);
        RunGuarded(this, [this] { Lihat(); });
    } else if (focus == rbBaru) {
        rbBaru->setChecked(true);
        edtatasnama->setFocus();
    } else if (focus == rbHapus) {
        rbHapus->setChecked(true);
        RunGuarded(this, [this] { HapusSemua(); });
    } else if (focus == edtatasnama) {
        RunGuarded(this, [this] { Tahan(); });
    } else if (focus == dbgListAcc) {
        RunGuarded(this, [this] { Ambil(); });
    } else {
        return TfrmTransaksi::handleEnter(focus, backward);
    }
    return true;
}

void ShowPenjualanPOSPending(const QVariant &idpelanggan, const std::function<void(const QVariant &)> &selesai)
{
    // Access needs the delete right on menu 20 or on menu 21.
    if (!FormHakAkses(20, haHapus) && !FormHakAkses(21, haHapus))
        RefuseAccess();
    // Any open copy of this dialog is closed first, so only one runs at a time.
    CloseForms(QStringLiteral("TfrmPenjualanPOSPending"));
    TfrmPenjualanPOSPending form;
    form.Pelanggan = idpelanggan;
    CenterOnMainWindow(&form);
    // selesai is called after the modal run however it ended, with PelangganKembali, which is Null
    // unless a recall succeeded.
    ExecModal(&form);
    if (selesai)
        selesai(form.PelangganKembali);
}
