/*
 * Sets up barter items in a modal window with two tabs: the barter item list from
 * barangbarter_temp, and the per-sold-item setting from barangbarterdefault_temp. F2, F3, F4 and
 * Ctrl+Del write straight to those tables, and tampilkan then reloads both read-only grids. Every
 * cell of a row carries the row's kodebarang in its UserRole data, which kunci reads back as the
 * key for updates and deletes. Clearing the form rebuilds the tables with BuatBarterTemp, and the
 * save runs SimpanBarter and closes the window.
 */
#include "TransBarterUnit.h"

#include "ArAction.h"
#include "ArConnection.h"
#include "ArFunctions.h"
#include "ArDB.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArGuard.h"
#include "ArHeaderView.h"
#include "CariBarangUnit.h"
#include "PoinReward.h"
#include "UtilitasForm.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Builds a grid that cannot be edited, selects a single whole row at a time, uses TArHeaderView,
// and stretches its last column.
QTableWidget *grid(QWidget *parent, const QString &name, const QStringList &titles)
{
    auto *g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(titles);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setDefaultSectionSize(22);
    TArHeaderView::install(g)->setStretchLastSection(true);
    return g;
}

// The query's column 0 is the row key and columns 1 onward fill the cells, so the query needs one
// more column than the grid. For example, dbgSetting has 4 columns and its query selects 5. The
// current row is kept and clamped to the new row count.
void isi(QTableWidget *g, QSqlQuery q)
{
    const int row = g->currentRow();
    g->setRowCount(0);
    while (q.next()) {
        const int r = g->rowCount();
        g->insertRow(r);
        for (int c = 0; c < g->columnCount(); ++c) {
            auto *item = new QTableWidgetItem(q.value(c + 1).toString());
            item->setData(Qt::UserRole, q.value(0));
            g->setItem(r, c, item);
        }
    }
    if (g->rowCount() > 0)
        g->setCurrentCell(qBound(0, row, g->rowCount() - 1), 0);
}

// Returns an empty string when no row is current.
QString kunci(QTableWidget *g)
{
    const int r = g->currentRow();
    return r >= 0 && g->item(r, 0) ? g->item(r, 0)->data(Qt::UserRole).toString() : QString();
}

} // namespace

// The grids are created with pgcBarter as parent. addTab in the body places them in their pages.
TfrmTransBarter::TfrmTransBarter(QWidget *parent)
    : TfrmTransaksi(parent)
    , pgcBarter(new QTabWidget(pnlTrans))
    , dbgBarter(grid(pgcBarter, QStringLiteral("dbgBarter"), {QStringLiteral("Barang|Kode [F2]"), QStringLiteral("Barang|Nama Barang")}))
    , dbgSetting(grid(pgcBarter, QStringLiteral("dbgSetting"),
                      {QStringLiteral("Barang Jual|Kode [F3]"), QStringLiteral("Barang Jual|Nama Barang"),
                       QStringLiteral("Barang Barter|Kode [F4]"), QStringLiteral("Barang Barter|Nama Barang")}))
{
    setObjectName(QStringLiteral("frmTransBarter"));
    setWindowTitle(QStringLiteral("Pengaturan Barter"));
    resize(760, 520);
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_Barter")));

    pgcBarter->setObjectName(QStringLiteral("pgcBarter"));
    pgcBarter->addTab(dbgBarter, QStringLiteral("Barang Barter"));
    pgcBarter->addTab(dbgSetting, QStringLiteral("Setting Barter"));
    dbgBarter->setColumnWidth(colBarterKode, 160);
    // The sold-item name gets 220 pixels and the two code columns 140. The last column stretches.
    for (int c : {colJualKode, colJualNama, colTukarKode})
        dbgSetting->setColumnWidth(c, c == colJualNama ? 220 : 140);

    auto *layout = new QVBoxLayout(pnlTrans);
    layout->addWidget(pgcBarter, 1);
    layout->addWidget(new QLabel(QStringLiteral("*) ctrl + del untuk menghapus"), pnlTrans));

    // Each shortcut works across the whole window, and its action runs through ConnectGuarded.
    const auto kunciPintas = [this](const QKeySequence &keys, std::function<void()> action) {
        auto *s = new QShortcut(keys, this);
        s->setContext(Qt::WindowShortcut);
        ConnectGuarded(s, &QShortcut::activated, this, std::move(action));
    };
    kunciPintas(QKeySequence(Qt::Key_F2), [this] { TambahBarter(); });
    kunciPintas(QKeySequence(Qt::Key_F3), [this] { PilihBarangJual(); });
    kunciPintas(QKeySequence(Qt::Key_F4), [this] { PilihBarangBarter(); });
    kunciPintas(QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { HapusBaris(); });

    _OnClearForm->setOnExecute([this] {
        BuatBarterTemp(RetailConnection());
        tampilkan();
        dbgBarter->setFocus();
    });
    ConnectGuarded(btnSimpan, &QPushButton::clicked, this, [this] { btnSimpanClick(); });
}

// Both grids are always reloaded together, each ordered by its visible code.
void TfrmTransBarter::tampilkan()
{
    TArConnection *c = RetailConnection();
    isi(dbgBarter, c->query(TSqlText("SELECT kodebarang, kode, namabarang FROM barangbarter_temp ORDER BY kode")));
    isi(dbgSetting, c->query(TSqlText("SELECT kodebarang, kode, namabarang, kodebarter, namabarangbarter "
                                      "FROM barangbarterdefault_temp ORDER BY kode")));
}

void TfrmTransBarter::TambahBarter()
{
    pgcBarter->setCurrentWidget(dbgBarter);
    const TDataBarang b = CariBarang(QString(), TSqlText(" group by kodebarang "));
    if (b.kodebarang.isEmpty())
        return;
    // With MySQL's INSERT IGNORE, an item already in the list is skipped without an error. The
    // cursor then moves to that item either way.
    RetailConnection()->exec(TSqlText("INSERT IGNORE INTO barangbarter_temp (kodebarang, kode, namabarang) VALUES (")
                             + SqlStr(b.kodebarang) + TSqlText(", ") + SqlStr(b.kode) + TSqlText(", ")
                             + SqlStr(b.nama) + TSqlText(")"));
    tampilkan();
    for (int r = 0; r < dbgBarter->rowCount(); ++r)
        if (dbgBarter->item(r, 0)->data(Qt::UserRole).toString() == b.kodebarang)
            dbgBarter->setCurrentCell(r, 0);
    dbgBarter->setFocus();
}

// lama is the sold item of the current setting row. With no current row, a new row is inserted, or
// if that item already has a row, only its kode is refreshed. Picking the same item as lama writes
// nothing.
void TfrmTransBarter::PilihBarangJual()
{
    pgcBarter->setCurrentWidget(dbgSetting);
    const QString lama = kunci(dbgSetting);
    const TDataBarang b = CariBarang(QString(), TSqlText(" group by kodebarang "));
    if (b.kodebarang.isEmpty())
        return;
    TArConnection *c = RetailConnection();
    if (lama.isEmpty())
        c->exec(TSqlText("INSERT INTO barangbarterdefault_temp (kodebarang, kode, namabarang) VALUES (")
                + SqlStr(b.kodebarang) + TSqlText(", ") + SqlStr(b.kode) + TSqlText(", ") + SqlStr(b.nama)
                + TSqlText(") ON DUPLICATE KEY UPDATE kode=VALUES(kode)"));
    else if (lama != b.kodebarang) {
        // The item is the key: a sold item set twice keeps one row.
        c->exec(TSqlText("DELETE FROM barangbarterdefault_temp WHERE kodebarang=") + SqlStr(b.kodebarang));
        // The current row is re-keyed to the new item and keeps its barter item.
        c->exec(TSqlText("UPDATE barangbarterdefault_temp SET kodebarang=") + SqlStr(b.kodebarang)
                + TSqlText(", kode=") + SqlStr(b.kode) + TSqlText(", namabarang=") + SqlStr(b.nama)
                + TSqlText(" WHERE kodebarang=") + SqlStr(lama));
    }
    tampilkan();
    for (int r = 0; r < dbgSetting->rowCount(); ++r)
        if (dbgSetting->item(r, 0)->data(Qt::UserRole).toString() == b.kodebarang)
            dbgSetting->setCurrentCell(r, colJualKode);
    dbgSetting->setFocus();
}

void TfrmTransBarter::PilihBarangBarter()
{
    pgcBarter->setCurrentWidget(dbgSetting);
    // A barter item can only be set on an existing sold-item row, and the picker offers only items
    // already in barangbarter_temp.
    const QString jual = kunci(dbgSetting);
    if (jual.isEmpty()) {
        ShowWarning(QStringLiteral("kodebarangjual harus diisi"), true);
        return;
    }
    const TDataBarang b = CariBarang(QString(), TSqlText(" AND b.kodebarang IN (SELECT kodebarang FROM "
                                                         "barangbarter_temp)  GROUP BY `kodebarang` "));
    if (b.kodebarang.isEmpty())
        return;
    RetailConnection()->exec(TSqlText("UPDATE barangbarterdefault_temp SET kodebarangbarter=") + SqlStr(b.kodebarang)
                             + TSqlText(", kodebarter=") + SqlStr(b.kode) + TSqlText(", namabarangbarter=")
                             + SqlStr(b.nama) + TSqlText(" WHERE kodebarang=") + SqlStr(jual));
    tampilkan();
    // isi kept the current row through the reload, so the cursor returns to the same row on the
    // barter code column.
    dbgSetting->setCurrentCell(dbgSetting->currentRow(), colTukarKode);
    dbgSetting->setFocus();
}

void TfrmTransBarter::HapusBaris()
{
    // Deletes from whichever tab is in view. Nothing happens when that grid has no current row.
    const bool barter = pgcBarter->currentWidget() == dbgBarter;
    const QString k = kunci(barter ? dbgBarter : dbgSetting);
    if (k.isEmpty())
        return;
    RetailConnection()->exec((barter ? TSqlText("DELETE FROM barangbarter_temp WHERE kodebarang=")
                                     : TSqlText("DELETE FROM barangbarterdefault_temp WHERE kodebarang="))
                             + SqlStr(k));
    tampilkan();
}

void TfrmTransBarter::btnSimpanClick()
{
    TSaveSteps steps;
    steps.Connection = RetailConnection();
    // The grids cannot be edited, so nothing needs committing. asClose closes the window after a
    // successful save.
    steps.After = asClose;
    steps.Message = QStringLiteral("Data berhasil disimpan");
    Save([] { SimpanBarter(RetailConnection()); }, steps);
}

void TfrmTransBarter::btnBatalClick()
{
    // After the base cancel handling, reject closes the modal window.
    TfrmTransaksi::btnBatalClick();
    reject();
}

void ShowTransBarter(const QVariant &key, const std::function<void()> &afterSaved)
{
    ShowUtilitas<TfrmTransBarter>(42, key, afterSaved);
}
