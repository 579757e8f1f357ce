/*
 * Adds a collapsible filter panel to a list window. The panel filters by place, category, brand,
 * type, one option-defined kind, and a single item. Each checkbox enables its value field and
 * picker, unticking clears the value and refilters, and every pick or Enter calls the filter
 * callback from TOpsi. The getters give a Null value or empty code unless the box is ticked and a
 * value is present, so the list builds its query only from active filters.
 */
#include "SortirBarangPanel.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "ArSqlText.h"
#include "BaseForm.h"
#include "GudangUnit.h"
#include "KategoriBarangUnit.h"
#include "MerkUnit.h"
#include "PenyesuaianStokUnit.h"
#include "TipeUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

// The panel is a QObject child of the form, so it is deleted with the form.
TSortirBarangPanel::TSortirBarangPanel(TfrmBase *form, QVBoxLayout *body, TOpsi opsi)
    : QObject(form)
    , btnSortir(new QToolButton(form))
    , pnlSort(new QFrame(form))
    , m_form(form)
    , m_opsi(std::move(opsi))
{
    btnSortir->setObjectName(QStringLiteral("btnSortir"));
    btnSortir->setText(QStringLiteral("Sortir >>"));
    btnSortir->setCheckable(true);
    pnlSort->setObjectName(QStringLiteral("pnlSort"));
    pnlSort->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(pnlSort);
    grid->setContentsMargins(6, 4, 6, 4);
    // One row of the panel: a checkbox, a value widget that stays disabled until the box is
    // ticked, and an optional "..." picker at col+2. Every checkbox click goes to checkClicked.
    const auto baris = [&](int row, int col, QCheckBox *&box, const char *name, const QString &caption, QWidget *value,
                           QPushButton **button, const char *buttonName) {
        box = new QCheckBox(caption, pnlSort);
        box->setObjectName(QLatin1String(name));
        value->setEnabled(false);
        grid->addWidget(box, row, col);
        grid->addWidget(value, row, col + 1);
        if (button) {
            *button = new QPushButton(QStringLiteral("..."), pnlSort);
            (*button)->setObjectName(QLatin1String(buttonName));
            (*button)->setFixedWidth(28);
            (*button)->setEnabled(false);
            grid->addWidget(*button, row, col + 2);
        }
        connect(box, &QCheckBox::clicked, this, [this, box] { RunGuarded(m_form, [&] { checkClicked(box); }); });
    };
    // These fields are read-only, so their values come only from the pickers.
    const auto edit = [this](const char *name) {
        auto *e = new QLineEdit(pnlSort);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        return e;
    };
    edtGudang = edit("edtGudang");
    edtMerk = edit("edtMerk");
    edtTipe = edit("edtTipe");
    edtBarang = new QLineEdit(pnlSort);
    edtBarang->setObjectName(QStringLiteral("edtBarang"));
    edtBarang->setPlaceholderText(QStringLiteral("kode barang, F3: cari"));
    // Enter takes the typed code and filters; the window must not move on.
    edtBarang->setProperty("arWantsEnter", true);
    edtKategori = new QComboBox(pnlSort);
    edtKategori->setObjectName(QStringLiteral("edtKategori"));
    cbxJenis = new QComboBox(pnlSort);
    cbxJenis->setObjectName(QLatin1String(m_opsi.cbxJenisName));
    baris(0, 0, chkGudang, "chkGudang", QStringLiteral("Per Tempat / Wadah"), edtGudang, &btnSortirPerGudang,
          "btnSortirPerGudang");
    baris(1, 0, chkKategori, "chkKategori", QStringLiteral("Per Kategori"), edtKategori, &btnSortirKategori,
          "btnSortirKategori");
    baris(2, 0, chkMerk, "chkMerk", QStringLiteral("Per Merk"), edtMerk, &btnSortirPerMerk, "btnSortirPerMerk");
    baris(0, 3, chkTipe, "chkTipe", QStringLiteral("Per Tipe"), edtTipe, &btnSortirPertipe, "btnSortirPertipe");
    // The kind row has no picker button; its names and caption come from the options.
    baris(1, 3, chkJenis, m_opsi.chkJenisName, m_opsi.jenisCaption, cbxJenis, nullptr, nullptr);
    baris(2, 3, chkBarang, "chkBarang", QStringLiteral("Per Item Barang"), edtBarang, &btnSortirPerBarang,
          "btnSortirPerBarang");
    btnFilterLap = new QPushButton(QStringLiteral("Filter Berdasarkan Kategori"), pnlSort);
    btnFilterLap->setObjectName(QStringLiteral("btnFilterLap"));
    btnFilterLap->setIcon(TfrmBase::ilBtn(17));
    // The filter button spans all three rows at column 6.
    grid->addWidget(btnFilterLap, 0, 6, 3, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    auto *sortBar = new QHBoxLayout;
    sortBar->addWidget(btnSortir);
    sortBar->addStretch();
    // The panel goes in at positions 1 and 2 of the window body, under its first item.
    body->insertLayout(1, sortBar);
    body->insertWidget(2, pnlSort);
    // Hidden until the Sortir button is toggled on.
    pnlSort->setVisible(false);
    connect(btnSortir, &QToolButton::toggled, this, [this](bool on) {
        pnlSort->setVisible(on);
        btnSortir->setText(on ? QStringLiteral("Sortir <<") : QStringLiteral("Sortir >>"));
    });

    // Starting at index -1 means no category is selected until one is chosen.
    QSqlQuery kategori = ArDB->FDBCon->query(TSqlText("SELECT idkategori, kategori FROM kategori ORDER BY kategori"));
    while (kategori.next())
        edtKategori->addItem(kategori.value(1).toString(), kategori.value(0));
    edtKategori->setCurrentIndex(-1);

    const auto filter = [this] { m_opsi.filter(); };
    // Every picker runs the filter after picking, even when the pick was cancelled.
    const auto picker = [this, filter](QPushButton *button, const std::function<void()> &pick) {
        ConnectGuarded(button, &QPushButton::clicked, m_form, [pick, filter] {
            pick();
            filter();
        });
    };
    picker(btnSortirPerGudang, [this] {
        const TDataGudang g = CariGudang(edtGudang->text());
        // An empty key means cancelled, so the previous place stays.
        if (!KunciKosong(g.idgudang)) {
            m_idgudang = g.idgudang;
            edtGudang->setText(g.asalgudang);
        }
    });
    picker(btnSortirKategori, [this] {
        const TDataKategoriBarang k = CariKategoriBarang(edtKategori->currentText());
        if (!KunciKosong(k.idkategori))
            edtKategori->setCurrentIndex(edtKategori->findData(k.idkategori));
    });
    picker(btnSortirPerMerk, [this] {
        const TDataMerk m = CariMerk(edtMerk->text());
        if (!KunciKosong(m.idmerk)) {
            m_idmerk = m.idmerk;
            edtMerk->setText(m.merk);
        }
    });
    picker(btnSortirPertipe, [this] {
        const TDataTipe t = CariTipe(edtTipe->text());
        if (!KunciKosong(t.idTipe)) {
            m_idtipe = t.idTipe;
            edtTipe->setText(t.Tipe);
        }
    });
    // Cancelling the item picker removes the item filter.
    picker(btnSortirPerBarang, [this] {
        if (PilihBarangStok())
            SetBarang(PilihBarangStok()(edtBarang->text(), TSqlText()).kodebarang);
    });
    // Enter takes the typed code as the item filter.
    ConnectGuarded(edtBarang, &QLineEdit::returnPressed, m_form, [this, filter] {
        SetBarang(edtBarang->text().trimmed());
        filter();
    });
    for (QComboBox *combo : {edtKategori, cbxJenis})
        connect(combo, &QComboBox::activated, this, [this, filter] { RunGuarded(m_form, filter); });
    ConnectGuarded(btnFilterLap, &QPushButton::clicked, m_form, filter);
}

QVariant TSortirBarangPanel::idgudang() const
{
    // Null unless the box is ticked and a place is shown.
    return chkGudang->isChecked() && !edtGudang->text().isEmpty() ? m_idgudang : QVariant();
}

QVariant TSortirBarangPanel::idkategori() const
{
    // Null unless the box is ticked and a category is selected.
    return chkKategori->isChecked() && edtKategori->currentIndex() >= 0 ? edtKategori->currentData() : QVariant();
}

QVariant TSortirBarangPanel::idmerk() const
{
    return chkMerk->isChecked() && !edtMerk->text().isEmpty() ? m_idmerk : QVariant();
}

QVariant TSortirBarangPanel::idtipe() const
{
    return chkTipe->isChecked() && !edtTipe->text().isEmpty() ? m_idtipe : QVariant();
}

QString TSortirBarangPanel::kodebarang() const
{
    // Empty when unticked, even if an item was picked before.
    return chkBarang->isChecked() ? m_kodebarang : QString();
}

void TSortirBarangPanel::SetBarang(const QString &kode)
{
    // An empty code clears the item filter.
    if (kode.isEmpty()) {
        m_kodebarang.clear();
        m_namabarang.clear();
        edtBarang->clear();
        return;
    }
    // The code is matched against both kode and kodebarang. ORDER BY kode=%1 DESC ranks a match on
    // kode first, and LIMIT 1 keeps only that row.
    QSqlQuery q = ArDB->FDBCon->query(SqlFormat(
        "SELECT kodebarang, nama FROM barang WHERE kode=%1 OR kodebarang=%1 ORDER BY kode=%1 DESC LIMIT 1",
        {SqlStr(kode)}));
    if (!q.next()) {
        // An unknown code leaves the filter as it was.
        edtBarang->setText(m_namabarang);
        edtBarang->selectAll();
        ShowWarning(QStringLiteral("Barang dengan kode %1 tidak ditemukan").arg(kode.trimmed()), true);
    }
    // The filter keeps the item's key, while the field shows its name.
    m_kodebarang = q.value(0).toString();
    m_namabarang = q.value(1).toString();
    edtBarang->setText(m_namabarang);
}

void TSortirBarangPanel::checkClicked(QCheckBox *box)
{
    const bool on = box->isChecked();
    // The kind row is left to the options' callback, with no enabling here.
    if (box == chkJenis) {
        m_opsi.jenisClicked(on);
        return;
    }
    const auto pasang = [&](QWidget *value, QPushButton *button) {
        value->setEnabled(on);
        button->setEnabled(on);
    };
    if (box == chkGudang)
        pasang(edtGudang, btnSortirPerGudang);
    else if (box == chkKategori)
        pasang(edtKategori, btnSortirKategori);
    else if (box == chkMerk)
        pasang(edtMerk, btnSortirPerMerk);
    else if (box == chkTipe)
        pasang(edtTipe, btnSortirPertipe);
    else if (box == chkBarang)
        pasang(edtBarang, btnSortirPerBarang);
    // Ticking only enables the value; the filter runs once a value is picked.
    if (on)
        return;
    // Unticking clears both the shown value and the stored key.
    if (box == chkGudang)
        edtGudang->clear(), m_idgudang = QVariant();
    else if (box == chkKategori)
        edtKategori->setCurrentIndex(-1);
    else if (box == chkMerk)
        edtMerk->clear(), m_idmerk = QVariant();
    else if (box == chkTipe)
        edtTipe->clear(), m_idtipe = QVariant();
    else if (box == chkBarang)
        edtBarang->clear(), m_kodebarang.clear(), m_namabarang.clear();
    // Refilter so the list drops the removed condition.
    m_opsi.filter();
}
