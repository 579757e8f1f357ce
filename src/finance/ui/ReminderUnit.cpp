/*
 * Shows, for a chosen number of days ahead, the purchase invoices and sales notes falling due, a
 * stock-limit list and a list of goods near expiry, each in its own grid over its own dataset on
 * the retail connection. Cari sets the deadline from edtLama, fills the two total edits from
 * single-value queries, then reloads the due lists and the stock-limit list. MuatKadaluarsa loads
 * the expiry list on its own. ShowReminderHutangPiutang checks the right, reuses an open window or
 * makes one, sets the caller before Cari, and loads expiry and shows the window only when Cari did
 * not close it.
 */
#include "ReminderUnit.h"

#include "ArAmountEdit.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBGrid.h"
#include "ArFieldCaptions.h"
#include "ArDataset.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArGuard.h"
#include "ArQuery.h"
#include "HutangPiutang.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// Wraps a grid in a titled group box, with the grid's footer below it in the same box when it has
// one, so the sum footers of the due lists sit under their grids.
QGroupBox *kotak(QWidget *parent, const QString &title, TArDBGrid *grid)
{
    auto *box = new QGroupBox(title, parent);
    auto *l = new QVBoxLayout(box);
    l->addWidget(grid);
    if (grid->footer())
        l->addWidget(grid->footer());
    return box;
}

// Reads the first column of the first row; a query with no row gives a default TDecimal.
TDecimal total(const TSqlText &sql)
{
    QSqlQuery q = RetailConnection()->query(sql);
    return q.next() ? TDecimal::fromVariant(q.value(0)) : TDecimal();
}

} // namespace

TfrmReminderHutangPiutang::TfrmReminderHutangPiutang(QWidget *parent)
    : TfrmBase(parent)
    , edtLama(new QSpinBox(this))
    , btnCari(new QPushButton(QStringLiteral("Cari"), this))
    , edtHutang(new QLineEdit(this))
    , edtPiutang(new QLineEdit(this))
    , dbgHutang(new TArDBGrid(this))
    , dbgPiutang(new TArDBGrid(this))
    , dbgStokLimit(new TArDBGrid(this))
    , dbgExp(new TArDBGrid(this))
    , qryHutang(new TArDataset(this))
    , qryPiutang(new TArDataset(this))
    , qryStokLimit(new TArDataset(this))
    , qryExp(new TArDataset(this))
{
    setObjectName(QStringLiteral("frmReminderHutangPiutang"));
    setWindowTitle(QStringLiteral("Reminder"));
    resize(1300, 680);
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_Reminder")));

    edtLama->setObjectName(QStringLiteral("edtLama"));
    // Range 0 to 3650 days; with the default of 3, Cari takes today plus three days as the
    // deadline.
    edtLama->setRange(0, 3650);
    edtLama->setValue(3);
    edtLama->setSuffix(QStringLiteral(" hari"));
    btnCari->setObjectName(QStringLiteral("btnCari"));
    SetGlyph(btnCari, 11);
    for (QLineEdit *e : {edtHutang, edtPiutang}) {
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setFocusPolicy(Qt::NoFocus);
        e->setMaximumWidth(180);
    }
    edtHutang->setObjectName(QStringLiteral("edtHutang"));
    edtPiutang->setObjectName(QStringLiteral("edtPiutang"));
    auto *atas = new QHBoxLayout;
    atas->addWidget(new QLabel(QStringLiteral("Lama JT"), this));
    atas->addWidget(edtLama);
    atas->addWidget(btnCari);
    atas->addSpacing(24);
    atas->addWidget(new QLabel(QStringLiteral("Total Hutang"), this));
    atas->addWidget(edtHutang);
    atas->addWidget(new QLabel(QStringLiteral("Total Piutang"), this));
    atas->addWidget(edtPiutang);
    atas->addStretch(1);

    // One table gives each grid its dataset, object name and columns, so all four grids are wired
    // by the same loop.
    const struct
    {
        TArDBGrid *grid;
        TArDataset *data;
        const char *name;
        QStringList columns;
    } grids[] = {
        {dbgHutang, qryHutang, "dbgHutang",
         {"nofaktur", "namasupplier", "tanggal", "jatuhtempo", "total", "sisaHutang", "bataswaktu"}},
        {dbgPiutang, qryPiutang, "dbgPiutang",
         {"nonota", "namapelanggan", "tanggal", "jatuhtempo", "total", "sisaHutang", "bataswaktu"}},
        {dbgStokLimit, qryStokLimit, "dbgStokLimit", {"kode", "nama", "totalstok"}},
        {dbgExp, qryExp, "dbgExp", {"kode", "nama", "tanggal", "kadaluarsa", "harisebelumexp"}},
    };
    for (const auto &g : grids) {
        g.grid->setObjectName(QLatin1String(g.name));
        g.data->setConnection(RetailConnection());
        g.grid->setDataset(g.data);
        g.grid->setColumns(g.columns);
        TArDataset *data = g.data;
        // Only the receivables grid labels its total and remaining columns with sales wording; the
        // others get purchase wording.
        const bool penjualan = g.grid == dbgPiutang;
        // Labels and formats go on after each reset, so they reach the fields that every fresh
        // query brings.
        connect(data, &TArDataset::resetDone, this, [data, penjualan] {
            SetFieldLabels(data, {{"nofaktur", "No.Pembelian"}, {"nonota", "No.Penjualan"}, {"namasupplier", "Supplier"},
                          {"namapelanggan", "Pelanggan"}, {"jatuhtempo", "Jatuh Tempo"},
                          {"total", penjualan ? "Total Penjualan" : "Total Pembelian"},
                          {"sisaHutang", penjualan ? "Sisa Piutang" : "Sisa Hutang"},
                          {"bataswaktu", "Batas Waktu (hari)"}, {"kode", "Kode Barang"}, {"nama", "Nama Barang"},
                          {"totalstok", "Stok"}, {"kadaluarsa", "Kadaluarsa|Tanggal"},
                          {"harisebelumexp", "Kadaluarsa|Sisa Hari"}});
            // A dataset with a kadaluarsa field, as the expiry list has, labels tanggal as
            // adjustment or purchase date; the others label it as the transaction date.
            SetFieldLabels(data, {{"tanggal", data->fieldIndex(u"kadaluarsa") >= 0 ? "Tgl Penyesuaian / Beli"
                                                                             : "Tgl Transaksi"}});
            SetFieldDisplayFormats(data, {{"tanggal", "dd/MM/yyyy"}, {"jatuhtempo", "dd/MM/yyyy"}, {"kadaluarsa", "dd/MM/yyyy"},
                           {"total", ",0.00"}, {"sisaHutang", ",0.00"}, {"totalstok", ",0.##"}});
        });
    }
    // Only the payables and receivables grids get a footer, and it sums the remaining amount.
    for (TArDBGrid *g : {dbgHutang, dbgPiutang}) {
        g->setFooterVisible(true);
        g->setFooterValue(QStringLiteral("sisaHutang"), TArDBGrid::fvSum);
    }
    auto *isi = new QGridLayout;
    isi->addWidget(kotak(this, QStringLiteral(">> Hutang"), dbgHutang), 0, 0);
    isi->addWidget(kotak(this, QStringLiteral(">> Piutang"), dbgPiutang), 0, 1);
    isi->addWidget(kotak(this, QStringLiteral("Stok Limit"), dbgStokLimit), 1, 0);
    isi->addWidget(kotak(this, QStringLiteral("Barang Kadaluarsa"), dbgExp), 1, 1);
    bodyLayout()->addLayout(atas);
    bodyLayout()->addLayout(isi, 1);

    ConnectGuarded(btnCari, &QPushButton::clicked, this, [this] { Cari(); });
}

bool TfrmReminderHutangPiutang::handleEnter(QWidget *focus, bool backward)
{
    // Enter in the days box, or in the line edit inside it whose parent is the box, runs the
    // search instead of moving on; backward moves go to the base handling.
    if (!backward && (focus == edtLama || focus->parentWidget() == edtLama)) {
        RunGuarded(this, [this] { Cari(); });
        return true;
    }
    return TfrmBase::handleEnter(focus, backward);
}

bool TfrmReminderHutangPiutang::Cari()
{
    // Example: with the box at 3, the deadline is three days after today's local date.
    const QDate batas = QDate::currentDate().addDays(edtLama->value());
    // Totals come first because the close decision at the end depends on them.
    const TDecimal hutang = total(SqlTotalReminder(NPelunasan::Hutang, batas));
    const TDecimal piutang = total(SqlTotalReminder(NPelunasan::Piutang, batas));
    edtHutang->setText(TAmountEdit::format(hutang, 2));
    edtPiutang->setText(TAmountEdit::format(piutang, 2));
    const struct
    {
        TArDataset *data;
        TSqlText sql;
    } lists[] = {{qryHutang, SqlReminderHutang(NPelunasan::Hutang, batas)},
                 {qryPiutang, SqlReminderHutang(NPelunasan::Piutang, batas)},
                 {qryStokLimit, SqlStokLimit(SettingDecimal(pgStokLimit))}};
    // Each dataset is closed before its SQL changes, then refreshed with the new text.
    for (const auto &l : lists) {
        l.data->close();
        l.data->setSQL(l.sql.text());
        RefreshDataset(l.data, rmFirst);
    }
    // With no caller set and both totals zero, the window closes itself and returns false, so the
    // expiry list is not loaded and nothing is shown; the stock-limit list plays no part in this
    // decision.
    if (m_caller.isEmpty() && hutang.isZero() && piutang.isZero()) {
        close();
        return false;
    }
    return true;
}

// Cari does not reload the expiry list, so it loads only when ShowReminderHutangPiutang opens the
// window, not on each search.
void TfrmReminderHutangPiutang::MuatKadaluarsa()
{
    qryExp->close();
    qryExp->setSQL(SqlBarangKadaluarsa().text());
    RefreshDataset(qryExp, rmFirst);
}

void ShowReminderHutangPiutang(const QString &caller)
{
    // Menu entry 32 needs the status right; without it RefuseAccess ends the call here.
    if (!FormHakAkses(32, haStatus))
        RefuseAccess();
    const bool menu = caller == QLatin1String("MenuUtama");
    // An open reminder is reused, so at most one is made by this function.
    auto *form = qobject_cast<TfrmReminderHutangPiutang *>(FindForm(QStringLiteral("TfrmReminderHutangPiutang")));
    const bool baru = !form;
    // A new window opened from the main menu goes into the MDI area, whose hosting also sets
    // delete-on-close. From elsewhere it stays a plain window that is deleted when closed.
    if (baru) {
        form = new TfrmReminderHutangPiutang();
        if (menu)
            HostForm(form);
        else
            form->setAttribute(Qt::WA_DeleteOnClose);
    }
    // The caller must be set before Cari, which reads it to decide whether to close.
    form->SetCaller(caller);
    if (!form->Cari())
        return;
    form->MuatKadaluarsa();
    // Placement applies only to a new window: maximized in the MDI area from the menu, else
    // centred. A reused window keeps its place.
    if (menu && baru)
        form->SetWindowStateMDI(Qt::WindowMaximized);
    else if (baru)
        CenterOnMainWindow(form);
    form->show();
    ActivateForm(form);
    form->edtLama->setFocus();
}
