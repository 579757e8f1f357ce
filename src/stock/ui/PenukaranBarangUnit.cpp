/*
 * Handles entry of goods exchanges with a customer or a supplier, which come in two lists. The BS
 * list holds returned goods taken into a BS warehouse, optionally tied to a sales or purchase
 * document. The standard list holds replacement goods taken from a standard warehouse. The party
 * is fixed when the window is built and is kept across clears. Every edit updates the record
 * m_dok, and tampilkan then redraws both grids, the header and the three totals from it. In
 * mpPenukaran mode the return side is read-only, and only the replacement side and its date are
 * edited. Saving validates the record with CheckPenukaran and passes it, with the mode, to
 * SimpanPenukaran.
 */
#include "PenukaranBarangUnit.h"

#include "ArAction.h"
#include "ArAmountEdit.h"
#include "BarisDokumen.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDateEdit.h"
#include "ArErrors.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArGridTyping.h"
#include "ArGuard.h"
#include "CariBarangTransaksiUnit.h"
#include "CariBarangUnit.h"
#include "GudangUnit.h"
#include "KaryawanUnit.h"
#include "PelangganUnit.h"
#include "SupplierUnit.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// There are two picker slots: customers use slot 0 and every other party uses slot 1.
TPilihReferensiPenukaran &pilihReferensi(NPihakPenukaran pihak)
{
    static TPilihReferensiPenukaran pilih[2];
    return pilih[pihak == ppPelanggan ? 0 : 1];
}

// Amounts are shown with two decimals.
QString angka(const TDecimal &d)
{
    return TAmountEdit::format(d, 2);
}

// A picker's field is reached through its button only.
QHBoxLayout *denganTombol(QLineEdit *edit, QPushButton *button, const char *editName, const char *buttonName)
{
    // Taking focus away means Tab and clicks cannot reach the text field, so the value changes
    // only through the picker button.
    edit->setFocusPolicy(Qt::NoFocus);
    return FieldAndButton(edit, button, editName, buttonName);
}

void aturTanggal(TDateEdit *edit, const char *name)
{
    edit->setObjectName(QLatin1String(name));
    edit->setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia));
    edit->setDisplayFormat(QStringLiteral("dd MMMM yyyy"));
    edit->setCalendarPopup(true);
}

QLineEdit *total(QWidget *parent, const char *name)
{
    // These read-only, unfocusable fields only display totals computed in tampilkan.
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setAlignment(Qt::AlignRight);
    edit->setMaximumWidth(160);
    return edit;
}

TDecimal jumlah(const QList<TBarisPenukaran> &baris)
{
    TDecimal t;
    for (const TBarisPenukaran &b : baris)
        t = t + b.qty * b.harga;
    return t;
}

// The item keys of the other lines, which a picker leaves out.
QStringList kunciLain(const QList<TBarisPenukaran> &baris, int row)
{
    QStringList out;
    // Lines without a key are left out, and so is the row being picked for, so its own item can be
    // chosen again.
    for (int i = 0; i < baris.size(); ++i) {
        if (i != row && !baris.at(i).kodebarang.isEmpty())
            out.append(baris.at(i).kodebarang);
    }
    return out;
}

TSqlText tanpaKunci(const QStringList &kunci)
{
    // With no keys the clause is empty, because an empty NOT IN list would be invalid SQL.
    if (kunci.isEmpty())
        return {};
    QList<TSqlText> keys;
    // Each key is quoted through SqlStr, and the keys are joined with commas into one exclusion
    // clause.
    for (const QString &k : kunci)
        keys.append(SqlStr(k));
    return " AND b.kodebarang NOT IN (" + SqlJoin(keys, ",") + ")";
}

} // namespace

void SetPilihReferensiPenukaran(NPihakPenukaran pihak, TPilihReferensiPenukaran pilih)
{
    // Setting a picker replaces the one for that party in every later window.
    pilihReferensi(pihak) = std::move(pilih);
}

TfrmPenukaranBarang::TfrmPenukaranBarang(NPihakPenukaran pihak, QWidget *parent)
    : TfrmTransaksi(parent)
    , chkNoFaktur(new QCheckBox(CaptionNota(pihak), pnlTrans))
    , edtNoFaktur(new QLineEdit(pnlTrans))
    , btnCariNota(new QPushButton(QStringLiteral("..."), pnlTrans))
    , edtPihak(new QLineEdit(pnlTrans))
    , btnCariPihak(new QPushButton(QStringLiteral("..."), pnlTrans))
    , edtKaryawan(new QLineEdit(pnlTrans))
    , btnCariKaryawan(new QPushButton(QStringLiteral("..."), pnlTrans))
    , dtpTglPengembalian(new TDateEdit(pnlTrans))
    , edtGudangBS(new QLineEdit(pnlTrans))
    , btnCariGudangBS(new QPushButton(QStringLiteral("..."), pnlTrans))
    , edtCatatan(new QLineEdit(pnlTrans))
    , chkTglPenukaran(new QCheckBox(QStringLiteral("Tanggal Penukaran"), pnlTrans))
    , dtpTglPenukaran(new TDateEdit(pnlTrans))
    , edtGudangStandard(new QLineEdit(pnlTrans))
    , btnCariGudangStandard(new QPushButton(QStringLiteral("..."), pnlTrans))
    , lblNoPenukaran(new QLabel(pnlTrans))
    , dbgTemp(new QTableWidget(0, colCount, pnlTrans))
    , pnlGudangStandard(new QGroupBox(QStringLiteral("Barang Pengganti (Gudang Standard)"), pnlTrans))
    , dbgGudangStandard(new QTableWidget(0, colCount, pnlGudangStandard))
    , edtTotalBS(total(pnlTrans, "edtTotalBS"))
    , edtTotalStandard(total(pnlTrans, "edtTotalStandard"))
    , edtSelisih(total(pnlTrans, "edtSelisih"))
{
    // The party is set first, because the clear and load steps read it from the record.
    m_dok.pihak = pihak;
    const bool pelanggan = pihak == ppPelanggan;
    setObjectName(pelanggan ? QStringLiteral("frmPenukaranBarangPembeli") : QStringLiteral("frmPenukaranBarangSupplier"));
    setWindowTitle(pelanggan ? QStringLiteral("Penukaran Barang Pembeli") : QStringLiteral("Penukaran Barang Supplier"));
    resize(1100, 640);
    SetTitle(pnlTitle, windowTitle(),
             FormActionIcon(pelanggan ? QStringLiteral("_PenukaranBarangPembeli")
                                      : QStringLiteral("_PenukaranBarangSupplier")));

    auto *kembali = new QGroupBox(QStringLiteral("Pengembalian"), pnlTrans);
    auto *kiri = new QFormLayout;
    chkNoFaktur->setObjectName(QStringLiteral("chkNoFaktur"));
    kiri->addRow(chkNoFaktur, denganTombol(edtNoFaktur, btnCariNota, "edtNoFaktur", "btnCariNota"));
    kiri->addRow(CaptionPihak(pihak), denganTombol(edtPihak, btnCariPihak, "edtPihak", "btnCariPihak"));
    kiri->addRow(QStringLiteral("Karyawan"),
                 denganTombol(edtKaryawan, btnCariKaryawan, "edtKaryawan", "btnCariKaryawan"));
    aturTanggal(dtpTglPengembalian, "dtpTglPengembalian");
    kiri->addRow(QStringLiteral("Tanggal Pengembalian"), dtpTglPengembalian);
    kembali->setLayout(kiri);
    auto *tukar = new QGroupBox(QStringLiteral("Penukaran"), pnlTrans);
    auto *kanan = new QFormLayout;
    kanan->addRow(QStringLiteral("Gudang BS"),
                  denganTombol(edtGudangBS, btnCariGudangBS, "edtGudangBS", "btnCariGudangBS"));
    chkTglPenukaran->setObjectName(QStringLiteral("chkTglPenukaran"));
    aturTanggal(dtpTglPenukaran, "dtpTglPenukaran");
    kanan->addRow(chkTglPenukaran, dtpTglPenukaran);
    kanan->addRow(QStringLiteral("Gudang Standard"), denganTombol(edtGudangStandard, btnCariGudangStandard,
                                                                  "edtGudangStandard", "btnCariGudangStandard"));
    edtCatatan->setObjectName(QStringLiteral("edtCatatan"));
    kanan->addRow(QStringLiteral("Catatan"), edtCatatan);
    tukar->setLayout(kanan);
    auto *header = new QHBoxLayout;
    header->addWidget(kembali, 1);
    header->addWidget(tukar, 1);

    lblNoPenukaran->setObjectName(QStringLiteral("lblNoPenukaran"));
    QFont tebal = lblNoPenukaran->font();
    tebal.setBold(true);
    lblNoPenukaran->setFont(tebal);

    // Both grids share the same columns and sizes, so one set of column constants serves both.
    for (QTableWidget *g : {dbgTemp, dbgGudangStandard}) {
        g->setHorizontalHeaderLabels({QStringLiteral("Kode Barang"), QStringLiteral("Nama Barang"),
                                      QStringLiteral("Satuan"), QStringLiteral("Qty"), QStringLiteral("Harga"),
                                      QStringLiteral("Total"), QStringLiteral("Memo")});
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->horizontalHeader()->setSectionResizeMode(colNama, QHeaderView::Stretch);
        g->setColumnWidth(colKode, 100);
        g->setColumnWidth(colSatuan, 60);
        for (int c : {colQty, colHarga, colTotal})
            g->setColumnWidth(c, 85);
        g->setColumnWidth(colMemo, 100);
        g->verticalHeader()->setDefaultSectionSize(22);
        g->setToolTip(QStringLiteral("F3: cari barang, Delete: hapus baris"));
    }
    dbgTemp->setObjectName(QStringLiteral("dbgTemp"));
    dbgGudangStandard->setObjectName(QStringLiteral("dbgGudangStandard"));
    pnlGudangStandard->setObjectName(QStringLiteral("pnlGudangStandard"));
    (new QVBoxLayout(pnlGudangStandard))->addWidget(dbgGudangStandard);
    auto *pnlBS = new QGroupBox(QStringLiteral("Barang Dikembalikan (Gudang BS)"), pnlTrans);
    (new QVBoxLayout(pnlBS))->addWidget(dbgTemp);
    auto *grids = new QHBoxLayout;
    grids->addWidget(pnlBS, 1);
    grids->addWidget(pnlGudangStandard, 1);

    auto *ringkas = new QHBoxLayout;
    auto *petunjuk = new QVBoxLayout;
    auto *hint = new QLabel(QStringLiteral("* CTRL + ENTER untuk pindah ke baris bawahnya "), pnlTrans);
    hint->setObjectName(QStringLiteral("lblPetunjuk"));
    petunjuk->addWidget(hint);
    petunjuk->addWidget(
        new QLabel(QStringLiteral("* ENTER: kolom berikutnya, F3: cari barang, DELETE: hapus baris"), pnlTrans));
    ringkas->addLayout(petunjuk);
    ringkas->addStretch(1);
    for (const auto &[caption, edit] : {std::pair{QStringLiteral("Total BS"), edtTotalBS},
                                        {QStringLiteral("Total Standard"), edtTotalStandard},
                                        {QStringLiteral("Selisih"), edtSelisih}}) {
        ringkas->addWidget(new QLabel(caption, pnlTrans));
        ringkas->addWidget(edit);
    }

    auto *layout = new QVBoxLayout(pnlTrans);
    layout->addLayout(header);
    layout->addWidget(lblNoPenukaran);
    layout->addLayout(grids, 1);
    layout->addLayout(ringkas);
    // Tab moves through the picker buttons rather than their unfocusable fields, then through the
    // date and memo controls, and ends on the two grids.
    const QList<QWidget *> urutan{chkNoFaktur,     btnCariNota,     btnCariPihak,          btnCariKaryawan,
                                  dtpTglPengembalian, btnCariGudangBS, chkTglPenukaran,   dtpTglPenukaran,
                                  btnCariGudangStandard, edtCatatan,   dbgTemp,               dbgGudangStandard};
    for (int i = 1; i < urutan.size(); ++i)
        setTabOrder(urutan.at(i - 1), urutan.at(i));

    _OnClearForm->setOnExecute([this] { OnClearFormExecute(); });
    SetAskOnClose(true);
    ConnectGuarded(btnSimpan, &QPushButton::clicked, this, [this] { btnSimpanClick(); });
    // Turning on the document option changes nothing else. Turning it off clears the document and
    // its party.
    ConnectGuarded(chkNoFaktur, &QCheckBox::clicked, this, [this] {
        m_dok.pakaiNota = chkNoFaktur->isChecked();
        if (!m_dok.pakaiNota) {
            // Without the document, its party goes too; the lines stay.
            m_dok.noreferensi.clear();
            m_dok.notaTampil.clear();
            m_dok.idpihak = QVariant();
            m_dok.namapihak.clear();
        }
        tampilkan();
    });
    ConnectGuarded(btnCariNota, &QPushButton::clicked, this, [this] {
        // Without a registered picker for this party the button still runs, and both lists are
        // emptied all the same.
        if (const TPilihReferensiPenukaran &pilih = pilihReferensi(m_dok.pihak))
            pilih(edtNoFaktur->text(), m_dok);
        // Another document (or none chosen): both lists start again.
        m_dok.bs.clear();
        m_dok.standart.clear();
        tampilkan();
    });
    ConnectGuarded(btnCariPihak, &QPushButton::clicked, this, [this] {
        // The search is for a customer or a supplier depending on the party. A cancelled search
        // leaves the current party unchanged.
        if (m_dok.pihak == ppPelanggan) {
            const TDataPelanggan p = CariPelanggan(edtPihak->text());
            if (p.idpelanggan.isNull())
                return;
            m_dok.idpihak = p.idpelanggan;
            m_dok.namapihak = p.nama;
        } else {
            const TDataSupplier s = CariSupplier(edtPihak->text());
            if (s.idsupplier.isNull())
                return;
            m_dok.idpihak = s.idsupplier;
            m_dok.namapihak = s.nama;
        }
        tampilkan();
    });
    ConnectGuarded(btnCariKaryawan, &QPushButton::clicked, this, [this] {
        const TDataKaryawan k = CariKaryawan(edtKaryawan->text());
        if (k.idkaryawan.isNull())
            return;
        m_dok.idkaryawan = k.idkaryawan;
        m_dok.namakaryawan = k.nama;
        tampilkan();
    });
    // A warehouse chosen again (or not) empties its list.
    ConnectGuarded(btnCariGudangBS, &QPushButton::clicked, this, [this] {
        const TDataGudang g = CariGudang(edtGudangBS->text());
        if (!g.idgudang.isNull()) {
            m_dok.idgudangbs = g.idgudang;
            m_dok.gudangbs = g.asalgudang;
        }
        m_dok.bs.clear();
        tampilkan();
    });
    ConnectGuarded(btnCariGudangStandard, &QPushButton::clicked, this, [this] {
        const TDataGudang g = CariGudang(edtGudangStandard->text());
        if (!g.idgudang.isNull()) {
            m_dok.idgudangstandart = g.idgudang;
            m_dok.gudangstandart = g.asalgudang;
        }
        m_dok.standart.clear();
        tampilkan();
    });
    // The checkbox decides whether the standard warehouse and its grid appear, through tampilkan.
    ConnectGuarded(chkTglPenukaran, &QCheckBox::clicked, this, [this] {
        m_dok.penukaran = chkTglPenukaran->isChecked();
        tampilkan();
    });
    // Each grid gets the same handlers, bound to its own list. Code, quantity, price and memo
    // accept typing.
    for (bool bs : {true, false}) {
        SetLineGrid(grid(bs), {colKode, colQty, colHarga, colMemo}, &m_mengisi,
                    [this, bs](int row, int column) { cellChanged(bs, row, column); },
                    {[this, bs] { nextCell(bs); },
                     [this, bs](int row, int) { PilihBarang(bs, row, QString()); },
                     [this, bs](int row) { hapusBaris(bs, row); },
                     [this, bs] {
                         // The row below, on its code.
                         QTableWidget *g = grid(bs);
                         // The move is clamped to the last row. For example, on row 3 of a 4-row
                         // grid the cursor stays on row 3.
                         g->setCurrentCell(qMin(g->currentRow() + 1, g->rowCount() - 1), colKode);
                     }});
    }
}

void TfrmPenukaranBarang::OnClearFormExecute()
{
    // The party is saved before the reset and restored after it, so a cleared window keeps its
    // customer or supplier role. Mode returns to mpPenerimaan.
    const NPihakPenukaran pihak = m_dok.pihak;
    m_dok = TPenukaranBarang();
    m_dok.pihak = pihak;
    m_mode = mpPenerimaan;
    m_dok.tglpengembalian = HariIniServer();
    m_dok.tglpenukaran = m_dok.tglpengembalian;
    // Both dates start as the server's today. The employee defaults to the logged-in user's
    // employee when one is set.
    if (CurrentUser.idkaryawan) {
        const TDataKaryawan k = GetKaryawanById(CurrentUser.idkaryawan);
        m_dok.idkaryawan = k.idkaryawan;
        m_dok.namakaryawan = k.nama;
    }
    edtCatatan->clear();
    dtpTglPengembalian->setDate(m_dok.tglpengembalian);
    dtpTglPenukaran->setDate(m_dok.tglpenukaran);
    aturMode();
    tampilkan();
}

void TfrmPenukaranBarang::LoadPenukaran(const QString &nomor, NModePenukaran mode)
{
    m_dok = MuatPenukaran(m_dok.pihak, nomor, RetailConnection());
    m_mode = mode;
    // Opening in exchange mode turns the exchange on, and a record without an exchange date gets
    // today's date.
    if (mode == mpPenukaran)
        m_dok.penukaran = true;
    if (!m_dok.tglpenukaran.isValid())
        m_dok.tglpenukaran = HariIniServer();
    edtCatatan->setText(m_dok.catatan);
    dtpTglPengembalian->setDate(m_dok.tglpengembalian);
    dtpTglPenukaran->setDate(m_dok.tglpenukaran);
    // Mode controls are set before the redraw, because tampilkan reads m_mode for editability.
    aturMode();
    tampilkan();
}

// "Penukaran" records the replacement only: the return stays as it is.
void TfrmPenukaranBarang::aturMode()
{
    const bool tukar = m_mode == mpPenukaran;
    // In exchange mode the document option, employee, return date and exchange toggle are
    // disabled. The number label shows which exchange is being completed.
    for (QWidget *w : {static_cast<QWidget *>(chkNoFaktur), static_cast<QWidget *>(btnCariKaryawan),
                       static_cast<QWidget *>(dtpTglPengembalian), static_cast<QWidget *>(chkTglPenukaran)})
        w->setEnabled(!tukar);
    lblNoPenukaran->setVisible(tukar);
    lblNoPenukaran->setText(QStringLiteral("No Penukaran : ") + m_dok.nomor);
}

void TfrmPenukaranBarang::tampilkan()
{
    m_mengisi = true;
    const bool tukar = m_mode == mpPenukaran;
    chkNoFaktur->setChecked(m_dok.pakaiNota);
    edtNoFaktur->setText(m_dok.notaTampil);
    // The document search is available only when a document is used, and never in exchange mode.
    btnCariNota->setEnabled(m_dok.pakaiNota && !tukar);
    // A chosen document fixes the party.
    btnCariPihak->setEnabled(m_dok.notaTampil.isEmpty());
    edtPihak->setText(m_dok.namapihak);
    edtKaryawan->setText(m_dok.namakaryawan);
    edtGudangBS->setText(m_dok.gudangbs);
    edtGudangStandard->setText(m_dok.gudangstandart);
    chkTglPenukaran->setChecked(m_dok.penukaran);
    dtpTglPenukaran->setEnabled(m_dok.penukaran);
    for (QWidget *w : {static_cast<QWidget *>(edtGudangStandard), static_cast<QWidget *>(btnCariGudangStandard),
                       pnlGudangStandard})
        w->setVisible(m_dok.penukaran);
    // The BS list becomes read-only in exchange mode, with no entry row, while every other list
    // gets an editable blank row at its end. For example, three BS lines in exchange mode show
    // three rows, and two standard lines show three rows.
    for (bool bs : {true, false}) {
        QTableWidget *g = grid(bs);
        const QList<TBarisPenukaran> &list = baris(bs);
        const bool ubah = !(bs && tukar);
        g->setRowCount(int(list.size()) + (ubah ? 1 : 0));
        for (int r = 0; r < g->rowCount(); ++r) {
            const bool ada = r < list.size();
            const TBarisPenukaran b = ada ? list.at(r) : TBarisPenukaran();
            SetGridCell(g, r, colKode, b.kode, ubah, false);
            SetGridCell(g, r, colNama, b.namabarang, false, false);
            SetGridCell(g, r, colSatuan, b.satuan, false, false);
            // Quantity, price and memo are editable only on real lines. The entry row accepts only
            // a code.
            SetGridCell(g, r, colQty, ada ? angka(b.qty) : QString(), ada && ubah, true);
            SetGridCell(g, r, colHarga, ada ? angka(b.harga) : QString(), ada && ubah, true);
            SetGridCell(g, r, colTotal, ada ? angka(b.qty * b.harga) : QString(), false, true);
            SetGridCell(g, r, colMemo, b.memo, ada && ubah, false);
        }
    }
    const TDecimal totalBS = jumlah(m_dok.bs);
    const TDecimal totalStandard = jumlah(m_dok.standart);
    edtTotalBS->setText(angka(totalBS));
    edtTotalStandard->setText(angka(totalStandard));
    // Selisih is the returned value minus the replacement value. For example, 4,500 − 3,000 shows
    // 1,500.
    edtSelisih->setText(angka(totalBS - totalStandard));
    m_mengisi = false;
}

TPenukaranBarang TfrmPenukaranBarang::record() const
{
    // The checkboxes, dates and note are read from their controls, so the saved values match what
    // is on screen. A user id of 0 is stored as null.
    TPenukaranBarang d = m_dok;
    d.pakaiNota = chkNoFaktur->isChecked();
    d.penukaran = chkTglPenukaran->isChecked();
    d.tglpengembalian = dtpTglPengembalian->date();
    d.tglpenukaran = dtpTglPenukaran->date();
    d.catatan = edtCatatan->text();
    d.iduser = CurrentUser.iduser ? QVariant(CurrentUser.iduser) : QVariant();
    return d;
}

void TfrmPenukaranBarang::PilihBarang(bool bs, int row, const QString &keyword)
{
    // Returned lines cannot be changed in exchange mode.
    if (bs && m_mode == mpPenukaran)
        return;
    const TPenukaranBarang d = record();
    // perlu redraws and reports the named field as required, pointing at its control. It is called
    // for each prerequisite before any search.
    const auto perlu = [this](bool kosong, const QString &caption, QWidget *control) {
        if (kosong) {
            tampilkan();
            ShowCheck(RequiredCheck(QString(), caption), control);
        }
    };
    // A value counts as missing when it is null or reads as empty text.
    const auto tidakAda = [](const QVariant &v) { return v.isNull() || v.toString().isEmpty(); };
    QList<TBarisPenukaran> &list = baris(bs);
    const QStringList lain = kunciLain(list, row);
    TBarisPenukaran b;
    if (bs) {
        perlu(tidakAda(d.idgudangbs), QStringLiteral("Gudang BS"), btnCariGudangBS);
        perlu(tidakAda(d.idpihak), CaptionPihak(d.pihak), btnCariPihak);
        perlu(tidakAda(d.idkaryawan), QStringLiteral("Karyawan"), btnCariKaryawan);
        perlu(d.pakaiNota && d.noreferensi.isEmpty(), CaptionNota(d.pihak), btnCariNota);
        // The search text is the typed keyword, or, when none is given, the row's existing code.
        const QString kata = keyword.isEmpty() && row < list.size() ? list.at(row).kode : keyword;
        // With a document chosen, the search is limited to that sale or purchase, by party, and
        // excludes items already on other rows. The document's quantity becomes the cap, and the
        // starting quantity is that amount, or 1 when it is 0.
        if (!d.noreferensi.isEmpty() && !d.notaTampil.isEmpty()) {
            const TBarangTransaksi t = CariBarangTransaksi(
                kata, d.pihak == ppPelanggan ? QStringLiteral("jual") : QStringLiteral("beli"), d.noreferensi, lain);
            // A cancelled document search only redraws, so the row keeps its previous line.
            if (t.kodebarang.isEmpty()) {
                tampilkan();
                return;
            }
            b = {t.kodebarang, t.kode, t.nama, t.idsatuan.toInt(), t.satuan, TDecimal(t.qty == 0 ? 1 : t.qty),
                 TDecimal(t.qty), t.harganota, QString()};
        } else {
            TSqlText syarat = " AND b.grup='barang'" + tanpaKunci(lain);
            if (d.pihak == ppPelanggan) {
                ShowInfo(QStringLiteral("Pengembalian barang dilakukan tanpa mengambil no faktur"));
                // Customer returns are priced from the customer's price level, or from idharga 1
                // when the customer has none, with one result per item.
                syarat += SqlFormat(" AND bh.idharga=IFNULL((SELECT idharga FROM pelanggan WHERE idpelanggan=%1),1) "
                                    "GROUP BY b.kodebarang",
                                    {SqlInt(d.idpihak.toInt())});
            } else {
                ShowInfo(QStringLiteral("Pegembelian barang dilakukan tanpa mengambil no faktur"));
                // One row per price row of the item.
                syarat += SqlFormat(" AND bs.idgudang=%1 HAVING totalstok>0", {SqlInt(d.idgudangbs.toInt())});
            }
            const TDataBarang t = CariBarang(kata, syarat);
            if (t.kodebarang.isEmpty()) {
                batalPilih();
                return;
            }
            // Without a document, the line starts at quantity 1 with a zero cap, which turns the
            // quantity limit off. The price is the selling price for customers and the cost price
            // for suppliers.
            b = {t.kodebarang, t.kode, t.nama, t.idsatuan.toInt(), t.satuan, TDecimal(1), TDecimal(),
                 d.pihak == ppPelanggan ? t.hargajual : t.hargapokok, QString()};
        }
    } else {
        perlu(tidakAda(d.idgudangstandart), QStringLiteral("Gudang Standard"), btnCariGudangStandard);
        perlu(tidakAda(d.idkaryawan), QStringLiteral("Karyawan"), btnCariKaryawan);
        // The returned item is offered first.
        QString kata = keyword;
        if (kata.isEmpty() && row < list.size())
            kata = list.at(row).kode;
        // If neither the keyword nor the row gives a code, the search opens on the code of the
        // return line currently selected in dbgTemp.
        if (kata.isEmpty() && dbgTemp->currentRow() >= 0 && dbgTemp->currentRow() < m_dok.bs.size())
            kata = m_dok.bs.at(dbgTemp->currentRow()).kode;
        // One row per price row of the item.
        const TDataBarang t = CariBarang(
            kata, " AND b.grup='barang'" + tanpaKunci(lain)
                      + SqlFormat(" AND bs.idgudang=%1 HAVING totalstok>0", {SqlInt(d.idgudangstandart.toInt())}));
        if (t.kodebarang.isEmpty()) {
            batalPilih();
            return;
        }
        // Replacements start at quantity 1 and are priced at the selling price, with a zero cap.
        b = {t.kodebarang, t.kode, t.nama, t.idsatuan.toInt(), t.satuan, TDecimal(1), TDecimal(), t.hargajual,
             QString()};
    }
    isiBaris(bs, row, b);
}

// The item picker closed without a choice: the row's change is dropped.
void TfrmPenukaranBarang::batalPilih()
{
    // Redrawing from the record discards the code typed into the cell.
    ShowInfo(QStringLiteral("kodebarang null"));
    tampilkan();
}

void TfrmPenukaranBarang::isiBaris(bool bs, int row, const TBarisPenukaran &b)
{
    QList<TBarisPenukaran> &list = baris(bs);
    // A row past the list is the entry row, so the line is appended. Otherwise it replaces the
    // existing line, and the cursor moves to quantity for the next entry.
    if (row >= list.size())
        list.append(b);
    else
        list[row] = b;
    tampilkan();
    grid(bs)->setCurrentCell(row, colQty);
}

void TfrmPenukaranBarang::cellChanged(bool bs, int row, int column)
{
    QTableWidget *g = grid(bs);
    const QString text = g->item(row, column) ? g->item(row, column)->text() : QString();
    QList<TBarisPenukaran> &list = baris(bs);
    if (column == colKode) {
        // An empty code, or one unchanged from the line, only redraws, so the line is neither
        // removed nor searched again.
        if (text.trimmed().isEmpty() || (row < list.size() && text == list.at(row).kode)) {
            tampilkan();
            return;
        }
        // A typed code searches the line's picker.
        PilihBarang(bs, row, text.trimmed());
        return;
    }
    // Values typed on the entry row have no line to go into, and they are ignored.
    if (row >= list.size())
        return;
    TBarisPenukaran &b = list[row];
    if (column == colMemo) {
        // Memos are cut to 100 characters.
        b.memo = text.left(100);
        return;
    }
    TDecimal typed;
    // Negative amounts are refused in the same way as text that is not a number.
    if (!TAmountEdit::parse(text, &typed) || typed.isNegative()) {
        tampilkan();
        g->setCurrentCell(row, column);
        ShowWarning(TAmountEdit::notANumber(GridColumnTitle(g, column), text.trimmed()), true);
    }
    QString pesan;
    if (column == colHarga) {
        b.harga = typed;
    } else {
        b.qty = typed;
        // A line of the document: no more than it holds (whole numbers).
        if (bs && !b.qtymaks.isZero()
            && std::lround(b.qty.toDouble()) > std::lround(b.qtymaks.toDouble())) {
            b.qty = b.qtymaks;
            pesan = QStringLiteral("Qty melebihi qty yg dijual");
        }
    }
    tampilkan();
    g->setCurrentCell(row, column);
    if (!pesan.isEmpty())
        ShowWarning(pesan);
}

// Enter: code, quantity, price, memo, then the next row's code.
void TfrmPenukaranBarang::nextCell(bool bs)
{
    // The callback opens the item search for the row being moved to.
    LanjutSelBaris(grid(bs), int(baris(bs).size()), {colKode, colQty, colHarga, colMemo},
                   [this, bs](int row) { PilihBarang(bs, row, QString()); });
}

void TfrmPenukaranBarang::hapusBaris(bool bs, int row)
{
    // In exchange mode the returned lines cannot be deleted. Other deletions go through the shared
    // helper, which then redraws.
    if (!(bs && m_mode == mpPenukaran))
        HapusBarisDokumen(grid(bs), baris(bs), row, colKode, [this] { tampilkan(); });
}

void TfrmPenukaranBarang::btnSimpanClick()
{
    // Cells still being edited in both grids are committed before record() copies the lists.
    CommitGridEdit(dbgTemp);
    CommitGridEdit(dbgGudangStandard);
    const TPenukaranBarang d = record();
    // Each field name that the check may report is mapped to the control that should receive
    // focus.
    ShowCheck(CheckPenukaran(d), {{QStringLiteral("idpihak"), btnCariPihak},
                                  {QStringLiteral("idkaryawan"), btnCariKaryawan},
                                  {QStringLiteral("idgudangbs"), btnCariGudangBS},
                                  {QStringLiteral("noreferensi"), btnCariNota},
                                  {QStringLiteral("idgudangstandart"), btnCariGudangStandard},
                                  {QStringLiteral("bs"), dbgTemp},
                                  {QStringLiteral("standart"), dbgGudangStandard}});
    // The mode is copied so the save lambda uses the mode this window was opened with.
    const NModePenukaran mode = m_mode;
    SimpanDokumenBaris(this, QStringLiteral("Your data has been saved successfully."), nullptr, 0,
                       [&] { return SimpanPenukaran(d, mode, RetailConnection()); }, m_saved);
}

void ShowPenukaranBarang(NPihakPenukaran pihak, const QVariant &key, NModePenukaran mode,
                         const std::function<void()> &afterSaved)
{
    // Other exchange windows are closed first. The mode is used only by the loader, which runs
    // when a key is given.
    CloseForms(QStringLiteral("TfrmPenukaranBarang"), qApp, false);
    TfrmPenukaranBarang form(pihak, QApplication::activeWindow());
    ExecTransaksiForm(form, key, afterSaved, [&] { form.LoadPenukaran(key.toString(), mode); });
}
