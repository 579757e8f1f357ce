/*
 * Holds the parts shared by the order goods-status windows. The constructor creates the date
 * range, the status combo, the "Tampilkan" button and a grid with the column count a subclass
 * gives. The subclass then calls barisFilter, aturGrid, buatKaryawan/buatPenyimpanan and
 * susunPanel to finish the panel. Picker choices are kept in m_idkaryawan, m_idgudang and their
 * names for the subclass's save. btnFilterClick runs the subclass's muat without marking an
 * unchanged window changed, and simpanStatus wraps a save so the list reloads after a commit.
 */
#include "StatusBarangOrderUnit.h"

#include "ArAction.h"
#include "ArCheck.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "ArHeaderView.h"
#include "BeliControls.h"
#include "GudangUnit.h"
#include "KaryawanUnit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

} // namespace

// The filter widgets and the grid are created here, parented to pnlTrans. The receiver widgets
// stay null until buatKaryawan and buatPenyimpanan run.
TfrmStatusBarangOrder::TfrmStatusBarangOrder(QWidget *parent, int columns)
    : TfrmTransaksi(parent)
    , dtpDari(new QDateEdit(pnlTrans))
    , dtpSampai(new QDateEdit(pnlTrans))
    , cbxFilter(new QComboBox(pnlTrans))
    , btnFilter(new QPushButton(QStringLiteral("Tampilkan"), pnlTrans))
    , dbgItemBarangOrder(new QTableWidget(0, columns, pnlTrans))
{
    for (QDateEdit *d : {dtpDari, dtpSampai}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    dtpDari->setObjectName(QStringLiteral("dtpDari"));
    dtpSampai->setObjectName(QStringLiteral("dtpSampai"));
    cbxFilter->setObjectName(QStringLiteral("cbxFilter"));
    // Only the lines still to do are offered.
    cbxFilter->setEnabled(false);
    btnFilter->setObjectName(QStringLiteral("btnFilter"));
    dbgItemBarangOrder->setObjectName(QStringLiteral("dbgItemBarangOrder"));

    SetAskOnClose(true);
    // Picking dates or a status is not counted as a change to the transaction, so it never
    // triggers the save-on-close question.
    for (QWidget *w : std::initializer_list<QWidget *>{dtpDari, dtpSampai, cbxFilter})
        IgnoreChanges(w);
    // Another range replaces the lines: changes not saved are asked about
    // first, as on closing.
    const auto tampilkan = [this] {
        // When the user declines the close question, the range stays shown and the unsaved ticks
        // are kept.
        if (canClose())
            btnFilterClick();
    };
    ConnectGuarded(btnFilter, &QPushButton::clicked, this, tampilkan);
    // activated fires only on a user's choice, so OnClearFormExecute's setCurrentIndex does not
    // reach here and reloads by itself.
    connect(cbxFilter, &QComboBox::activated, this, [this, tampilkan] { RunGuarded(this, tampilkan); });
}

// Batal (and Esc) closes a window without changes; with changes it asks
// "Anda yakin ingin membatalkan transaksi?" and clears it. Closing the
// window itself with changes asks to save them.
void TfrmStatusBarangOrder::btnBatalClick()
{
    // A window with nothing entered or nothing changed just closes. Otherwise a confirmed cancel
    // clears it through the form's clear action, which stays open.
    if (!Entered() || !IsChanged()) {
        reject();
        return;
    }
    if (ShowConfirm(QStringLiteral("Anda yakin ingin membatalkan transaksi?")))
        _OnClearForm->execute();
}

QHBoxLayout *TfrmStatusBarangOrder::barisFilter()
{
    // The row is created without a parent. It is owned once susunPanel adds it to the panel
    // layout.
    auto *filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("Dari"), pnlTrans));
    filter->addWidget(dtpDari);
    filter->addWidget(new QLabel(QStringLiteral("Sampai"), pnlTrans));
    filter->addWidget(dtpSampai);
    filter->addWidget(new QLabel(QStringLiteral("Status datang"), pnlTrans));
    filter->addWidget(cbxFilter);
    filter->addWidget(btnFilter);
    filter->addStretch();
    return filter;
}

void TfrmStatusBarangOrder::aturGrid(const QStringList &titles, std::initializer_list<std::pair<int, int>> lebar,
                                     int stretch)
{
    dbgItemBarangOrder->setHorizontalHeaderLabels(titles);
    dbgItemBarangOrder->setSelectionMode(QAbstractItemView::SingleSelection);
    // The stretch column takes the width left after the fixed widths set below.
    dbgItemBarangOrder->horizontalHeader()->setSectionResizeMode(stretch, QHeaderView::Stretch);
    for (const auto &[c, w] : lebar)
        dbgItemBarangOrder->setColumnWidth(c, w);
    dbgItemBarangOrder->verticalHeader()->setDefaultSectionSize(22);
    TArHeaderView::install(dbgItemBarangOrder);
}

void TfrmStatusBarangOrder::buatKaryawan(QWidget *group)
{
    edtKaryawan = ReadOnlyField(new QLineEdit(group), "edtKaryawan");
    btnCariKaryawan = PickerButton(group, "btnCariKaryawan");
    // The search starts from the shown name. An empty key, as from a cancelled search, leaves the
    // previous employee in place.
    ConnectGuarded(btnCariKaryawan, &QPushButton::clicked, this, [this] {
        const TDataKaryawan k = CariKaryawan(edtKaryawan->text());
        if (KunciKosong(k.idkaryawan))
            return;
        m_idkaryawan = k.idkaryawan;
        m_namakaryawan = k.nama;
        edtKaryawan->setText(k.nama);
    });
}

void TfrmStatusBarangOrder::buatPenyimpanan(QWidget *group)
{
    edtPenyimpanan = ReadOnlyField(new QLineEdit(group), "edtPenyimpanan");
    btnCariPenyimpanan = PickerButton(group, "btnCariPenyimpanan");
    // As with the employee, a search with an empty key keeps the previous place. Only the id and
    // name stored here reach the save.
    ConnectGuarded(btnCariPenyimpanan, &QPushButton::clicked, this, [this] {
        const TDataGudang g = CariGudang(edtPenyimpanan->text());
        if (KunciKosong(g.idgudang))
            return;
        m_idgudang = g.idgudang;
        m_asalgudang = g.asalgudang;
        edtPenyimpanan->setText(g.asalgudang);
    });
}

void TfrmStatusBarangOrder::susunPanel(QHBoxLayout *filter, const QString &hint, QWidget *group,
                                       std::initializer_list<QWidget *> penerima)
{
    auto *label = new QLabel(hint, pnlTrans);
    auto *layout = new QVBoxLayout(pnlTrans);
    layout->addLayout(filter);
    // The stretch factor 1 gives the grid all spare height, so the hint and receipt group keep
    // their size.
    layout->addWidget(dbgItemBarangOrder, 1);
    layout->addWidget(label);
    layout->addWidget(group);

    // cbxFilter is left out of the tab chain: it is disabled. The chain then continues into the
    // given receiver widgets in their order.
    QWidget *last = dtpDari;
    for (QWidget *next : {static_cast<QWidget *>(dtpSampai), static_cast<QWidget *>(btnFilter),
                          static_cast<QWidget *>(dbgItemBarangOrder)}) {
        setTabOrder(last, next);
        last = next;
    }
    for (QWidget *next : penerima) {
        setTabOrder(last, next);
        last = next;
    }
}

void TfrmStatusBarangOrder::tampilkanCekPenerima(const TCheckResult &check)
{
    // Check failures on idkaryawan or idgudang put the focus on the matching picker button.
    ShowCheck(check, {{QStringLiteral("idkaryawan"), btnCariKaryawan}, {QStringLiteral("idgudang"), btnCariPenyimpanan}});
}

QDateTime TfrmStatusBarangOrder::kosongkan()
{
    SetKey(QVariant());
    m_idkaryawan = m_idgudang = QVariant();
    m_namakaryawan.clear();
    m_asalgudang.clear();
    edtKaryawan->clear();
    edtPenyimpanan->clear();
    // BulanServer fills both dates with the server's month and returns the server time, which
    // kosongkan passes on.
    return BulanServer(dtpDari, dtpSampai);
}

void TfrmStatusBarangOrder::btnFilterClick()
{
    // The changed state is read before muat because filling the grid could mark the window
    // changed. An unchanged window is marked unchanged again, while a changed one stays changed.
    const bool changed = IsChanged();
    muat();
    if (!changed)
        MarkUnchanged();
}

bool TfrmStatusBarangOrder::simpanStatus(const std::function<int()> &simpan)
{
    TSaveSteps steps;
    steps.Connection = RetailConnection();
    steps.Message = QStringLiteral("Berhasil disimpan");
    // asStay keeps the window open after the message, so the reload below shows what is left to
    // do.
    steps.After = asStay;
    int dilewati = 0;
    // dilewati is set inside Save's callback through the reference capture. When Save fails, there
    // is no reload and the user's ticks stay in the grid.
    if (!Save([&] { dilewati = simpan(); }, steps))
        return false;
    // The saved lines leave the list: a second Simpan has nothing to do.
    btnFilterClick();
    if (dilewati > 0)
        ShowWarning(QStringLiteral("%1 baris sudah diubah di komputer lain dan tidak disimpan lagi.").arg(dilewati));
    return true;
}
