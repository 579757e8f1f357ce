/*
 * Runs the supplier order entry form: a header with dates, employee and supplier, an item entry
 * panel with a type-ahead list, an editable line grid, and a summary of discounts, tax and
 * payment, then saves the order. The document lives in m_dok; tampilkanHeader and tampilkan show
 * it, and record() merges the widget values back into a copy that the totals, the checks and the
 * save all work from. Items arrive either through the entry panel, where AmbilBarang fills m_entri
 * and btnTambahClick appends or merges it, or directly into a grid row through the item picker. In
 * both cases the line amounts are recalculated with HitungBarisBeli before the grid is redrawn. A
 * supplier has to be chosen first, because the entry panel is enabled only while the document has
 * a supplier key.
 */
#include "OrderSupplierUnit.h"

#include "ArAction.h"
#include "ArAmountEdit.h"
#include "ArFunctions.h"
#include "BeliControls.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArGuard.h"
#include "ArSqlText.h"
#include "CariBarangUnit.h"
#include "DiskonABCUnit.h"
#include "JenisBayarUnit.h"
#include "KaryawanUnit.h"
#include "PrintNota.h"
#include "SupplierUnit.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Every amount shown in the read-only fields and grid cells goes through here, with two decimal
// places.
QString angka(const TDecimal &d)
{
    return TAmountEdit::format(d, 2);
}

// Amount editors are right-aligned and named so they can be found by object name.
TAmountEdit *jumlah(QWidget *parent, const char *name)
{
    auto *e = new TAmountEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

// A list of keys and names into a combo box; the first entry is "none".
void isiCombo(QComboBox *box, const QString &sql)
{
    // The previous key is kept so that a refill, for example after adding a payment type, leaves
    // the user's choice selected; a key the query no longer returns falls back to the empty first
    // entry. Query column 0 is the key and column 1 is the shown name.
    const QVariant lama = box->currentData();
    box->clear();
    box->addItem(QString(), QVariant());
    QSqlQuery q = RetailConnection()->query(sql);
    while (q.next())
        box->addItem(q.value(1).toString(), q.value(0));
    const int i = box->findData(lama);
    box->setCurrentIndex(i < 0 ? 0 : i);
}

} // namespace

// The plain form delegates with the order caption, icon and "Supplier" as the partner label.
TfrmOrderSupplier::TfrmOrderSupplier(QWidget *parent)
    : TfrmOrderSupplier(parent, QStringLiteral("Order Supplier"), QStringLiteral("_DataPOBeli"),
                        QStringLiteral("Supplier"))
{
    setObjectName(QStringLiteral("frmOrderSupplier"));
}

// partner becomes the label before the supplier field and is used as the field name in the
// missing-supplier check; caption and icon go to the title panel.
TfrmOrderSupplier::TfrmOrderSupplier(QWidget *parent, const QString &caption, const QString &icon,
                                     const QString &partner)
    : TfrmTransaksi(parent)
    , dtpTanggal(new QDateTimeEdit(pnlTrans))
    , dtpTglSiap(new QDateTimeEdit(pnlTrans))
    , edtKaryawan(ReadOnlyField(new QLineEdit(pnlTrans), "edtKaryawan"))
    , btnCariKaryawan(PickerButton(pnlTrans, "btnCariKaryawan"))
    , lblSupplier(new QLabel(partner, pnlTrans))
    , edtSupplier(ReadOnlyField(new QLineEdit(pnlTrans), "edtSupplier"))
    , btnCariSupplier(PickerButton(pnlTrans, "btnCariSupplier"))
    , edtAlamat(ReadOnlyField(new QLineEdit(pnlTrans), "edtAlamat"))
    , pnlTop(new QFrame(pnlTrans))
    , edtKode(new QLineEdit(pnlTop))
    , edtNama(ReadOnlyField(new QLineEdit(pnlTop), "edtNama"))
    , edtTersedia(ReadOnlyField(new QLineEdit(pnlTop), "edtTersedia"))
    , dbg1(new QTableWidget(0, 3, pnlTrans))
    , tmr1(new QTimer(this))
    , edtQty(jumlah(pnlTop, "edtQty"))
    , cbbSatuan(new QComboBox(pnlTop))
    , edtHarga(jumlah(pnlTop, "edtHarga"))
    , btnTambah(new QPushButton(QStringLiteral("Tambah"), pnlTop))
    , dbgTemp(new QTableWidget(0, colCount, pnlTrans))
    , Memo(new QPlainTextEdit(pnlTrans))
    , edtSubTotal(ReadOnlyField(new QLineEdit(pnlTrans), "edtSubTotal"))
    , edtDiskPersen(jumlah(pnlTrans, "edtDiskPersen"))
    , edtDiskNominal(ReadOnlyField(new QLineEdit(pnlTrans), "edtDiskNominal"))
    , edtDiskNilai(jumlah(pnlTrans, "edtDiskNilai"))
    , edtDiskonABC(ReadOnlyField(new QLineEdit(pnlTrans), "edtDiskonABC"))
    , btnDiskonABC(PickerButton(pnlTrans, "btnDiskonABC"))
    , edtDiskonABCNominal(ReadOnlyField(new QLineEdit(pnlTrans), "edtDiskonABCNominal"))
    , edtPersenPajak(jumlah(pnlTrans, "edtPersenPajak"))
    , edtPajakNominal(ReadOnlyField(new QLineEdit(pnlTrans), "edtPajakNominal"))
    , rgJenisBayar(new QComboBox(pnlTrans))
    , edtNoKartu(new QLineEdit(pnlTrans))
    , cbxBank(new QComboBox(pnlTrans))
    , cbxJenisBayar(new QComboBox(pnlTrans))
    , btnTambahJenisBayar(new QPushButton(QStringLiteral("+"), pnlTrans))
    , edtBayar(jumlah(pnlTrans, "edtBayar"))
    , edtKembalian(ReadOnlyField(new QLineEdit(pnlTrans), "edtKembalian"))
    , edtKurangBayar(ReadOnlyField(new QLineEdit(pnlTrans), "edtKurangBayar"))
    , edtTotal(ReadOnlyField(new QLineEdit(pnlTitle), "edtTotal"))
    , chkCetakNota(new QCheckBox(QStringLiteral("Cetak Nota"), pnlButton))
    , _CariBarang(new TArAction(QStringLiteral("_CariBarang"), QStringLiteral("Cari Barang"), this))
{
    setWindowTitle(caption);
    resize(1180, 700);
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(icon));
    AddTitleTotal(pnlTitle, edtTotal);

    for (QDateTimeEdit *d : {dtpTanggal, dtpTglSiap}) {
        d->setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
        d->setCalendarPopup(true);
    }
    dtpTanggal->setObjectName(QStringLiteral("dtpTanggal"));
    dtpTglSiap->setObjectName(QStringLiteral("dtpTglSiap"));

    auto *header = new QGridLayout;
    header->setHorizontalSpacing(8);
    header->addWidget(new QLabel(QStringLiteral("Tanggal Order"), pnlTrans), 0, 0);
    header->addWidget(dtpTanggal, 0, 1);
    header->addWidget(new QLabel(QStringLiteral("Tanggal Brg Siap"), pnlTrans), 1, 0);
    header->addWidget(dtpTglSiap, 1, 1);
    header->addWidget(new QLabel(QStringLiteral("Karyawan"), pnlTrans), 2, 0);
    header->addWidget(FieldWithButton(edtKaryawan, btnCariKaryawan), 2, 1);
    header->addWidget(lblSupplier, 0, 2);
    header->addWidget(FieldWithButton(edtSupplier, btnCariSupplier), 0, 3);
    header->addWidget(new QLabel(QStringLiteral("Alamat"), pnlTrans), 1, 2);
    header->addWidget(edtAlamat, 1, 3);
    header->setColumnStretch(1, 2);
    header->setColumnStretch(3, 3);

    // The item-entry panel.
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setFrameShape(QFrame::StyledPanel);
    edtKode->setObjectName(QStringLiteral("edtKode"));
    // edtKode, edtHarga and dbg1 carry arWantsEnter, and their Enter key is handled in
    // eventFilter.
    edtKode->setProperty("arWantsEnter", true);
    edtKode->setPlaceholderText(QStringLiteral("Kode / barcode, F1: cari"));
    edtHarga->setProperty("arWantsEnter", true);
    cbbSatuan->setObjectName(QStringLiteral("cbbSatuan"));
    btnTambah->setObjectName(QStringLiteral("btnTambah"));
    auto *entry = new QGridLayout(pnlTop);
    entry->setContentsMargins(6, 4, 6, 4);
    const QStringList captions{QStringLiteral("Kode Barang"), QStringLiteral("Nama Barang"), QStringLiteral("Tersedia"),
                               QStringLiteral("Jumlah Barang"), QStringLiteral("Satuan"), QStringLiteral("Harga Barang")};
    const QList<QWidget *> fields{edtKode, edtNama, edtTersedia, edtQty, cbbSatuan, edtHarga};
    for (int i = 0; i < fields.size(); ++i) {
        entry->addWidget(new QLabel(captions.at(i), pnlTop), 0, i);
        entry->addWidget(fields.at(i), 1, i);
    }
    entry->addWidget(btnTambah, 1, int(fields.size()));
    entry->setColumnStretch(1, 3);
    entry->setColumnStretch(0, 1);

    // The quick list under the entry panel.
    dbg1->setObjectName(QStringLiteral("dbg1"));
    dbg1->setHorizontalHeaderLabels({QStringLiteral("Kode"), QStringLiteral("Barcode"), QStringLiteral("Nama")});
    dbg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbg1->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbg1->setSelectionMode(QAbstractItemView::SingleSelection);
    dbg1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    dbg1->setColumnWidth(0, 110);
    dbg1->setColumnWidth(1, 140);
    dbg1->verticalHeader()->hide();
    dbg1->verticalHeader()->setDefaultSectionSize(20);
    dbg1->setMaximumHeight(140);
    dbg1->setProperty("arWantsEnter", true);
    dbg1->hide();
    // Each edit in the code field restarts this single-shot timer, so the item list is queried
    // only after typing has paused for one second.
    tmr1->setSingleShot(true);
    tmr1->setInterval(1000);

    dbgTemp->setObjectName(QStringLiteral("dbgTemp"));
    dbgTemp->setHorizontalHeaderLabels(
        {QStringLiteral("Kode"), QStringLiteral("Nama Barang"), QStringLiteral("Tersedia"), QStringLiteral("Qty"),
         QStringLiteral("idsatuan"), QStringLiteral("Satuan"), QStringLiteral("Harga Beli"), QStringLiteral("Diskon|%"),
         QStringLiteral("Diskon|Nominal"), QStringLiteral("Diskon|Nilai"), QStringLiteral("Diskon|(a+b+c)"),
         QStringLiteral("Diskon|Nominal (a+b+c)"), QStringLiteral("Diskon|Total"), QStringLiteral("Subtotal"),
         QStringLiteral("Memo")});
    // The unit key column stays in the grid but is never shown.
    dbgTemp->setColumnHidden(colIdSatuan, true);
    dbgTemp->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgTemp->horizontalHeader()->setSectionResizeMode(colNama, QHeaderView::Stretch);
    static const std::pair<int, int> lebar[] = {
        {colKode, 80}, {colTersedia, 65}, {colQty, 60}, {colSatuan, 55}, {colHargaBeli, 85}, {colDiskPersen, 50},
        {colDiskNominal, 70}, {colDiskNilai, 65}, {colDiskABC, 65}, {colDiskABCNominal, 120}, {colDiskTotal, 70},
        {colSubtotal, 95}, {colMemo, 90}};
    for (const auto &[c, w] : lebar)
        dbgTemp->setColumnWidth(c, w);
    dbgTemp->verticalHeader()->setDefaultSectionSize(22);

    // Memo and payment on the left, the amounts on the right.
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setMaximumHeight(48);
    Memo->setTabChangesFocus(true);
    rgJenisBayar->setObjectName(QStringLiteral("rgJenisBayar"));
    rgJenisBayar->addItems({QStringLiteral("Cash"), QStringLiteral("Non Cash")});
    edtNoKartu->setObjectName(QStringLiteral("edtNoKartu"));
    edtNoKartu->setMaxLength(30);
    cbxBank->setObjectName(QStringLiteral("cbxBank"));
    cbxJenisBayar->setObjectName(QStringLiteral("cbxJenisBayar"));
    btnTambahJenisBayar->setObjectName(QStringLiteral("btnTambahJenisBayar"));
    btnTambahJenisBayar->setFixedWidth(28);
    auto *left = new QGridLayout;
    left->addWidget(new QLabel(QStringLiteral("Memo"), pnlTrans), 0, 0);
    left->addWidget(Memo, 0, 1, 1, 3);
    left->addWidget(new QLabel(QStringLiteral("Pembayaran"), pnlTrans), 1, 0);
    left->addWidget(rgJenisBayar, 1, 1);
    left->addWidget(new QLabel(QStringLiteral("No. Kartu"), pnlTrans), 1, 2);
    left->addWidget(edtNoKartu, 1, 3);
    left->addWidget(new QLabel(QStringLiteral("Bank"), pnlTrans), 2, 0);
    left->addWidget(cbxBank, 2, 1);
    left->addWidget(new QLabel(QStringLiteral("Jenis Bayar"), pnlTrans), 2, 2);
    left->addWidget(FieldWithButton(cbxJenisBayar, btnTambahJenisBayar), 2, 3);
    lblPetunjuk = new QLabel(QStringLiteral("* F1: cari barang; Panah bawah pada Kode: daftar barang; Enter pada Harga: Tambah;\n"
                                            "  pada tabel F3 di kolom Kode: cari barang, di kolom Satuan: pilih satuan, Del: hapus baris"),
                             pnlTrans);
    left->addWidget(lblPetunjuk, 3, 0, 1, 4);
    left->setColumnStretch(3, 1);

    edtDiskPersen->setMaximumWidth(70);
    edtPersenPajak->setMaximumWidth(70);
    edtDiskonABC->setMaximumWidth(100);
    auto *amounts = new QGridLayout;
    amounts->addWidget(new QLabel(QStringLiteral("Subtotal"), pnlTrans), 0, 0);
    amounts->addWidget(edtSubTotal, 0, 2);
    amounts->addWidget(new QLabel(QStringLiteral("Disk %"), pnlTrans), 1, 0);
    amounts->addWidget(edtDiskPersen, 1, 1);
    amounts->addWidget(edtDiskNominal, 1, 2);
    amounts->addWidget(new QLabel(QStringLiteral("Disk Nilai"), pnlTrans), 2, 0);
    amounts->addWidget(edtDiskNilai, 2, 2);
    amounts->addWidget(new QLabel(QStringLiteral("Disk A+B+C"), pnlTrans), 3, 0);
    amounts->addWidget(FieldWithButton(edtDiskonABC, btnDiskonABC), 3, 1);
    amounts->addWidget(edtDiskonABCNominal, 3, 2);
    amounts->addWidget(new QLabel(QStringLiteral("Pajak %"), pnlTrans), 4, 0);
    amounts->addWidget(edtPersenPajak, 4, 1);
    amounts->addWidget(edtPajakNominal, 4, 2);
    amounts->addWidget(new QLabel(QStringLiteral("Bayar"), pnlTrans), 0, 3);
    amounts->addWidget(edtBayar, 0, 4);
    amounts->addWidget(new QLabel(QStringLiteral("Kembalian"), pnlTrans), 1, 3);
    amounts->addWidget(edtKembalian, 1, 4);
    amounts->addWidget(new QLabel(QStringLiteral("Kurang Bayar"), pnlTrans), 2, 3);
    amounts->addWidget(edtKurangBayar, 2, 4);
    for (QLineEdit *e : {edtSubTotal, edtDiskNominal, edtDiskonABCNominal, edtPajakNominal, edtKembalian,
                         edtKurangBayar})
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *summary = new QHBoxLayout;
    summary->addLayout(left, 3);
    summary->addLayout(amounts, 3);
    auto *layout = new QVBoxLayout(pnlTrans);
    layout->addLayout(header);
    layout->addWidget(pnlTop);
    layout->addWidget(dbg1);
    layout->addWidget(dbgTemp, 1);
    layout->addLayout(summary);

    chkCetakNota->setObjectName(QStringLiteral("chkCetakNota"));
    IgnoreChanges(chkCetakNota);
    // The print-nota box goes first in the button row, and only when that row is a box layout.
    if (auto *buttons = qobject_cast<QBoxLayout *>(pnlButton->layout()))
        buttons->insertWidget(0, chkCetakNota);

    // Tab order of the header, entry panel, grid and summary.
    setTabOrder(dtpTanggal, dtpTglSiap);
    setTabOrder(dtpTglSiap, btnCariKaryawan);
    setTabOrder(btnCariKaryawan, btnCariSupplier);
    setTabOrder(btnCariSupplier, edtKode);
    setTabOrder(edtKode, edtQty);
    setTabOrder(edtQty, cbbSatuan);
    setTabOrder(cbbSatuan, edtHarga);
    setTabOrder(edtHarga, btnTambah);
    setTabOrder(btnTambah, dbgTemp);

    // F1 opens the full item search from anywhere on the form.
    _CariBarang->setShortcut(QKeySequence(Qt::Key_F1));
    _CariBarang->setOnExecute([this] { CariBarangExecute(); });
    addFormAction(_CariBarang);
    edtKode->installEventFilter(this);
    dbg1->installEventFilter(this);
    connect(edtKode, &QLineEdit::textEdited, tmr1, qOverload<>(&QTimer::start));
    connect(tmr1, &QTimer::timeout, this, [this] { RunGuarded(this, [this] { tampilkanDaftarBarang(); }); });
    connect(dbg1, &QTableWidget::cellDoubleClicked, this, [this] { RunGuarded(this, [this] { ambilDariDaftar(); }); });
    // Leaving the code field hides the list unless the list took the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (old == edtKode && now != dbg1)
            dbg1->hide();
    });
    edtHarga->installEventFilter(this);
    _OnClearForm->setOnExecute([this] { OnClearFormExecute(); });
    SetAskOnClose(true);
    ConnectGuarded(btnSimpan, &QPushButton::clicked, this, [this] { btnSimpanClick(); });
    ConnectGuarded(btnCariSupplier, &QPushButton::clicked, this, [this] { pilihSupplier(); });
    // A cancelled employee search returns an empty key and leaves the current employee unchanged.
    ConnectGuarded(btnCariKaryawan, &QPushButton::clicked, this, [this] {
        const TDataKaryawan k = CariKaryawan(edtKaryawan->text());
        if (KunciKosong(k.idkaryawan))
            return;
        m_dok.idkaryawan = k.idkaryawan;
        m_dok.namakaryawan = k.nama;
        tampilkanHeader();
    });
    ConnectGuarded(btnTambah, &QPushButton::clicked, this, [this] { btnTambahClick(); });
    // The A+B+C discount dialog starts from the current subtotal, passed as SQL text, and the
    // stored discount string. The header is refreshed before the totals so the new nominal appears
    // in both.
    ConnectGuarded(btnDiskonABC, &QPushButton::clicked, this, [this] {
        THasilDiskonABC hasil;
        ShowDiskonABCSubTotal(HitungTotalOrder(record()).subtotal.toSql(), m_dok.diskabc, hasil);
        m_dok.diskabc = hasil.diskabc;
        m_dok.diskabcnominal = hasil.nominal;
        tampilkanHeader();
        hitungTotal();
    });
    // After a new payment type is created both lists are refilled, which keeps their selections,
    // and the new type is selected when it has a key.
    ConnectGuarded(btnTambahJenisBayar, &QPushButton::clicked, this, [this] {
        const TDataJenisBayar j = CariJenisBayar(QStringLiteral("NewData"));
        isiDaftar();
        if (!KunciKosong(j.idjenisbayar))
            cbxJenisBayar->setCurrentIndex(qMax(0, cbxJenisBayar->findData(j.idjenisbayar)));
    });
    connect(rgJenisBayar, &QComboBox::currentIndexChanged, this, [this] { pembayaranBerubah(); });
    // Only a user's pick changes the entry line's unit, factor and price, and only when an item is
    // loaded and the index is within the unit list built by AmbilBarang.
    connect(cbbSatuan, &QComboBox::activated, this, [this](int i) {
        if (i < 0 || i >= m_satuanHarga.size() || m_entri.kodebarang.isEmpty())
            return;
        const TSatuanHargaOrder &s = m_satuanHarga.at(i);
        m_entri.idsatuan = s.idsatuan;
        m_entri.satuan = s.satuan;
        m_entri.faktor = s.faktor;
        m_entri.hargabeli = s.harga;
        edtHarga->setValue(m_entri.hargabeli);
    });
    // Any change to the document discounts, tax or payment recalculates the totals at once.
    for (TAmountEdit *e : {edtDiskPersen, edtDiskNilai, edtPersenPajak, edtBayar})
        connect(e, &TAmountEdit::valueChanged, this, [this] { RunGuarded(this, [this] { hitungTotal(); }); });
    // Quantity, price, percent discount, value discount and memo are the editable columns. The
    // callbacks move to the next cell, run a lookup (the unit chooser in the Satuan column, the
    // item picker in the Kode column or with no row) and delete a row, matching the keys in the
    // hint label.
    SetLineGrid(dbgTemp, {colQty, colHargaBeli, colDiskPersen, colDiskNilai, colMemo}, &m_mengisi,
                [this](int row, int column) { cellChanged(row, column); },
                {[this] { nextCell(); },
                 [this](int r, int c) {
                     if (c == colSatuan)
                         PilihSatuanBaris(r);
                     else if (c == colKode || r < 0)
                         PilihBarangBaris(r);
                 },
                 [this](int r) { hapusBaris(r); }});
    isiDaftar();
}

// The bank and payment-type lists.
void TfrmOrderSupplier::isiDaftar()
{
    isiCombo(cbxBank, QStringLiteral("SELECT idbank, namabank FROM bank ORDER BY namabank"));
    isiCombo(cbxJenisBayar, QStringLiteral("SELECT idjenisbayar, jenisbayar FROM jenisbayar ORDER BY jenisbayar"));
}

void TfrmOrderSupplier::pembayaranBerubah()
{
    // Index 1 is "Non Cash". Card number, bank and the add-payment-type button are used only then;
    // switching to cash clears the card number and resets the bank to the empty entry.
    const bool nonCash = rgJenisBayar->currentIndex() == 1;
    edtNoKartu->setEnabled(nonCash);
    cbxBank->setEnabled(nonCash);
    btnTambahJenisBayar->setEnabled(nonCash);
    if (!nonCash) {
        edtNoKartu->clear();
        cbxBank->setCurrentIndex(0);
    }
}

void TfrmOrderSupplier::OnClearFormExecute()
{
    m_dok = TOrderSupplier();
    // The server clock is used when a database object exists, otherwise the local clock.
    const QDateTime now = ArDB ? ArDB->GetServerTime() : QDateTime::currentDateTime();
    dtpTanggal->setDateTime(now);
    dtpTglSiap->setDateTime(now);
    Memo->clear();
    for (TAmountEdit *e : {edtDiskPersen, edtDiskNilai, edtPersenPajak, edtBayar})
        e->setValue(TDecimal());
    rgJenisBayar->setCurrentIndex(0);
    // Called explicitly because the combo may already be at index 0, in which case no change
    // signal fires and the non-cash fields would keep their old state.
    pembayaranBerubah();
    cbxJenisBayar->setCurrentIndex(0);
    bersihkanEntri();
    tampilkanHeader();
    tampilkan();
}

void TfrmOrderSupplier::LoadOrderSupplier(const QString &nomor)
{
    setRecord(MuatOrderSupplier(nomor, RetailConnection()));
}

void TfrmOrderSupplier::setRecord(const TOrderSupplier &order)
{
    m_dok = order;
    // The stock shown beside a saved line counts the line's own quantity.
    m_tersedia.clear();
    // For example, with 10 in stock over all warehouses and a saved line of 4, the line shows 14.
    for (const TBarisBeli &b : m_dok.baris)
        m_tersedia.insert(b.kodebarang, StokSemuaGudang(b.kodebarang, RetailConnection()) + b.qty);
    dtpTanggal->setDateTime(m_dok.tanggal);
    dtpTglSiap->setDateTime(m_dok.perkiraantglsiap);
    Memo->setPlainText(m_dok.memo);
    edtDiskPersen->setValue(m_dok.diskpersen);
    edtDiskNilai->setValue(m_dok.disknilai);
    edtPersenPajak->setValue(m_dok.pajakpersen);
    edtBayar->setValue(m_dok.bayar);
    rgJenisBayar->setCurrentIndex(m_dok.nonCash ? 1 : 0);
    // Called for the same reason as in OnClearFormExecute, before the card and bank values are
    // restored, since cash clears them.
    pembayaranBerubah();
    edtNoKartu->setText(m_dok.nokartu);
    // A key missing from the list gives findData -1, which qMax turns into the empty entry.
    cbxBank->setCurrentIndex(qMax(0, cbxBank->findData(m_dok.idbank)));
    cbxJenisBayar->setCurrentIndex(qMax(0, cbxJenisBayar->findData(m_dok.idjenisbayar)));
    bersihkanEntri();
    tampilkanHeader();
    tampilkan();
}

TOrderSupplier TfrmOrderSupplier::record() const
{
    // Starts from m_dok for the supplier, employee, A+B+C discount and lines, then takes every
    // editable header value from its widget, so totals and saving see typed values without an
    // explicit commit.
    TOrderSupplier o = m_dok;
    o.tanggal = dtpTanggal->dateTime();
    o.perkiraantglsiap = dtpTglSiap->dateTime();
    o.memo = Memo->toPlainText();
    o.diskpersen = edtDiskPersen->value();
    o.disknilai = edtDiskNilai->value();
    o.pajakpersen = edtPersenPajak->value();
    o.bayar = edtBayar->value();
    o.nonCash = rgJenisBayar->currentIndex() == 1;
    o.nokartu = edtNoKartu->text();
    o.idbank = cbxBank->currentData();
    o.idjenisbayar = cbxJenisBayar->currentData();
    // A user id of 0 is stored as null.
    o.iduser = CurrentUser.iduser ? QVariant(CurrentUser.iduser) : QVariant();
    return o;
}

void TfrmOrderSupplier::tampilkanHeader()
{
    edtSupplier->setText(m_dok.namasupplier);
    edtAlamat->setText(m_dok.alamat);
    edtKaryawan->setText(m_dok.namakaryawan);
    edtDiskonABC->setText(m_dok.diskabc);
    // The item entry panel is usable only once the document has a supplier key.
    pnlTop->setEnabled(!KunciKosong(m_dok.idsupplier));
}

// The lines in entry order.
void TfrmOrderSupplier::tampilkan()
{
    // While this is set, SetLineGrid (which holds its address) can tell the form's own cell writes
    // from the user's edits.
    m_mengisi = true;
    dbgTemp->setRowCount(int(m_dok.baris.size()));
    for (int r = 0; r < m_dok.baris.size(); ++r) {
        const TBarisBeli &b = m_dok.baris.at(r);
        const auto set = [&](int col, const QString &text, bool editable) {
            // The last flag is true for the amount columns from Tersedia to Subtotal, leaving out
            // the text columns Satuan and Diskon (a+b+c).
            SetGridCell(dbgTemp, r, col, text, editable,
                        col >= colTersedia && col <= colSubtotal && col != colSatuan && col != colDiskABC);
        };
        set(colKode, b.kode, false);
        set(colNama, b.namabarang, false);
        set(colTersedia, angka(m_tersedia.value(b.kodebarang)), false);
        set(colQty, angka(b.qty), true);
        set(colIdSatuan, QString::number(b.idsatuan), false);
        set(colSatuan, b.satuan, false);
        set(colHargaBeli, angka(b.hargabeli), true);
        set(colDiskPersen, angka(b.diskpersen), true);
        set(colDiskNominal, angka(b.disknominal), false);
        set(colDiskNilai, angka(b.disknilai), true);
        set(colDiskABC, b.diskabc, false);
        set(colDiskABCNominal, angka(b.diskabcnominal), false);
        set(colDiskTotal, angka(b.disktotal()), false);
        set(colSubtotal, angka(b.subtotal()), false);
        set(colMemo, b.memo, true);
    }
    m_mengisi = false;
    // The grid redraw always ends with a fresh total, because the line subtotals feed it.
    hitungTotal();
}

void TfrmOrderSupplier::hitungTotal()
{
    const TOrderSupplier o = record();
    const TTotalOrder t = HitungTotalOrder(o);
    edtSubTotal->setText(angka(t.subtotal));
    edtDiskNominal->setText(angka(t.disknominal));
    // The A+B+C nominal is the stored result of the discount dialog, not a figure from
    // HitungTotalOrder.
    edtDiskonABCNominal->setText(angka(o.diskabcnominal));
    edtPajakNominal->setText(angka(t.pajaknominal));
    edtTotal->setText(angka(t.total));
    edtKembalian->setText(angka(t.kembalian));
    edtKurangBayar->setText(angka(t.kurangBayar));
}

bool TfrmOrderSupplier::ambilPartner()
{
    // The search starts from the supplier name shown. On cancel it returns false and leaves the
    // document's supplier unchanged.
    const TDataSupplier s = CariSupplier(edtSupplier->text());
    if (KunciKosong(s.idsupplier))
        return false;
    m_dok.idsupplier = s.idsupplier;
    m_dok.namasupplier = s.nama;
    m_dok.alamat = s.alamat;
    return true;
}

// Ordered at the item's selling price (level 1, per base unit).
TBarisBeli TfrmOrderSupplier::barisBarang(const QString &kodebarang)
{
    TBarisBeli b = BarisBarangBeli(kodebarang, RetailConnection());
    // hargabelitemp is the per-base-unit reference that unit changes price from; both start at the
    // selling price.
    b.hargabeli = b.hargabelitemp = b.hargajual;
    HitungBarisBeli(b);
    return b;
}

QString TfrmOrderSupplier::daftarBarangSQL(const QString &teks)
{
    return DaftarBarangOrderSQL(teks);
}

TSqlText TfrmOrderSupplier::syaratCariBarang()
{
    // Bonus items are kept out of the F1 search, with one result per item.
    return TSqlText(" and bonus=0 group by kodebarang");
}

TSqlText TfrmOrderSupplier::syaratBarisBarang()
{
    // The row picker offers only price level 1 and non-bonus items.
    return TSqlText(" AND bh.idharga=1 AND IFNULL(b.bonus,0)=0");
}

QList<TSatuanHargaOrder> TfrmOrderSupplier::satuanEntri(const TBarisBeli &b)
{
    // Unit prices are rounded half-even to whole numbers, e.g. 2500.5 becomes 2500 and 2501.5
    // becomes 2502.
    QList<TSatuanHargaOrder> list = SatuanHargaOrder(b.kodebarang, b.hargajual, RetailConnection());
    for (TSatuanHargaOrder &s : list)
        s.harga = s.harga.roundHalfEven(0);
    return list;
}

QList<TSatuanHargaOrder> TfrmOrderSupplier::satuanKaliFaktor(const TBarisBeli &b) const
{
    // Each unit of m_satuan is priced as its factor times the line's base reference, e.g. factor
    // 12 at 2500 gives 30000.
    QList<TSatuanHargaOrder> list;
    for (const TSatuanBeli &s : m_satuan)
        list.append({s.idsatuan, s.satuan, s.faktor, s.faktor * b.hargabelitemp});
    return list;
}

void TfrmOrderSupplier::PilihBarangBaris(int row)
{
    // With no supplier chosen, a required-field check on idsupplier is reported against the
    // supplier picker.
    if (!pnlTop->isEnabled())
        ShowCheck(RequiredCheck(QStringLiteral("idsupplier"), lblSupplier->text()), btnCariSupplier);
    // A row outside the lines means a new line is appended rather than replaced.
    const bool ada = row >= 0 && row < m_dok.baris.size();
    // An item of another line is not offered again.
    QList<TSqlText> lain;
    // The row being replaced is skipped, so its own item can be picked again.
    for (int i = 0; i < m_dok.baris.size(); ++i)
        if (i != row)
            lain.append(SqlStr(m_dok.baris.at(i).kodebarang));
    TSqlText syarat = syaratBarisBarang();
    if (!lain.isEmpty())
        syarat += " AND b.kodebarang NOT IN (" + SqlJoin(lain, ",") + ")";
    const TDataBarang found = CariBarang(QString(), syarat + TSqlText(" group by kodebarang"));
    // A cancelled search redraws the grid to put back whatever was typed into the cell.
    if (found.kodebarang.isEmpty()) {
        tampilkan();
        return;
    }
    const TBarisBeli b = barisBarang(found.kodebarang);
    if (b.kodebarang.isEmpty())
        return;
    // Stock is read fresh here, without adding a saved quantity, because the line is new.
    m_tersedia.insert(b.kodebarang, StokSemuaGudang(b.kodebarang, RetailConnection()));
    if (ada) {
        // The replaced line is swapped whole, so its quantity, discounts and memo start over.
        m_dok.baris[row] = b;
    } else {
        m_dok.baris.append(b);
        row = int(m_dok.baris.size()) - 1;
    }
    barisDitambah(b);
    tampilkan();
    // The cursor lands on the quantity of the line just filled, ready for typing.
    dbgTemp->setCurrentCell(row, colQty);
    dbgTemp->setFocus();
}

// A new partner (or a cancelled picker) drops the lines.
void TfrmOrderSupplier::pilihSupplier()
{
    // The picker's result is ignored: the lines are dropped either way, and a cancel keeps the old
    // supplier.
    ambilPartner();
    m_dok.baris.clear();
    m_tersedia.clear();
    bersihkanEntri();
    tampilkanHeader();
    tampilkan();
    if (pnlTop->isEnabled())
        edtKode->setFocus();
}

void TfrmOrderSupplier::bersihkanEntri()
{
    // Clears the entry line together with its unit lists, so a stale unit can no longer be chosen
    // from the combo.
    m_entri = TBarisBeli();
    m_satuan.clear();
    m_satuanHarga.clear();
    edtKode->clear();
    edtNama->clear();
    edtTersedia->clear();
    edtQty->setValue(TDecimal());
    cbbSatuan->clear();
    edtHarga->setValue(TDecimal());
}

void TfrmOrderSupplier::tampilkanDaftarBarang()
{
    const QString teks = edtKode->text().trimmed();
    // The timer can fire after focus has left the code field, so the list is hidden in that case
    // as well as for empty text.
    if (teks.isEmpty() || !edtKode->hasFocus()) {
        dbg1->hide();
        return;
    }
    QSqlQuery q = RetailConnection()->query(daftarBarangSQL(teks));
    dbg1->setRowCount(0);
    while (q.next()) {
        const int r = dbg1->rowCount();
        dbg1->insertRow(r);
        for (int c = 0; c < 3; ++c) {
            auto *item = new QTableWidgetItem(q.value(c + 1).toString());
            // Query column 0, the item key, is stored on each cell, and columns 1 to 3 are shown.
            item->setData(Qt::UserRole, q.value(0));
            dbg1->setItem(r, c, item);
        }
    }
    // The first row is made current so Enter takes it without further navigation.
    if (dbg1->rowCount() > 0)
        dbg1->setCurrentCell(0, 0);
    dbg1->setVisible(dbg1->rowCount() > 0);
}

void TfrmOrderSupplier::ambilDariDaftar()
{
    const int r = dbg1->currentRow();
    if (r < 0)
        return;
    // The key comes from the hidden data on column 0, not from the shown code.
    const QString kodebarang = dbg1->item(r, 0)->data(Qt::UserRole).toString();
    dbg1->hide();
    AmbilBarang(kodebarang);
}

bool TfrmOrderSupplier::AmbilBarang(const QString &kode)
{
    // An unknown code, or an item the line builder rejects, clears the panel and returns false so
    // callers can warn.
    const TDataBarang found = GetBarangByKode(kode.trimmed(), {}, 1, RetailConnection());
    TBarisBeli b = found.kodebarang.isEmpty() ? TBarisBeli() : barisBarang(found.kodebarang);
    if (b.kodebarang.isEmpty()) {
        bersihkanEntri();
        edtKode->setFocus();
        return false;
    }
    m_entri = b;
    m_satuan = SatuanBarangBeli(b.kodebarang, RetailConnection());
    m_satuanHarga = satuanEntri(b);
    edtKode->setText(b.kode);
    edtNama->setText(b.namabarang);
    edtTersedia->setText(angka(StokSemuaGudang(b.kodebarang, RetailConnection())));
    // The quantity starts at 1. The price shown is the starting line price, and the unit combo
    // only changes the entry line when the user activates it.
    edtQty->setValue(1);
    cbbSatuan->clear();
    for (const TSatuanHargaOrder &s : m_satuanHarga)
        cbbSatuan->addItem(s.satuan);
    cbbSatuan->setCurrentIndex(0);
    edtHarga->setValue(b.hargabeli);
    edtQty->setFocus();
    edtQty->selectAll();
    return true;
}

void TfrmOrderSupplier::btnTambahClick()
{
    // Each required value is checked against its own field: a loaded item, a positive quantity, a
    // chosen unit and a positive price.
    if (m_entri.kodebarang.isEmpty() || edtKode->text().trimmed().isEmpty())
        ShowCheck(RequiredCheck(QStringLiteral("kode"), QStringLiteral("Kode Barang")), edtKode);
    if (edtQty->value() <= TDecimal())
        ShowCheck(RequiredCheck(QStringLiteral("qty"), QStringLiteral("Jumlah Barang")), edtQty);
    if (cbbSatuan->currentIndex() < 0)
        ShowCheck(RequiredCheck(QStringLiteral("satuan"), QStringLiteral("Satuan")), cbbSatuan);
    if (edtHarga->value() <= TDecimal())
        ShowCheck(RequiredCheck(QStringLiteral("harga"), QStringLiteral("Harga Barang")), edtHarga);
    TBarisBeli b = m_entri;
    b.qty = edtQty->value();
    b.hargabeli = edtHarga->value();
    // The typed price is turned back into a base-unit reference, e.g. 30000 for a unit of factor
    // 12 gives 2500.
    b.hargabelitemp = b.hargabeli / b.faktor;
    m_tersedia.insert(b.kodebarang, StokSemuaGudang(b.kodebarang, RetailConnection()));
    // An item already ordered only grows by the quantity, its price and
    // discounts staying. A quantity in another unit is converted into the
    // line's unit when it goes exactly, else refused: an order arrives as a
    // purchase, which holds an item once.
    bool ada = false;
    // Only the first line with the same item is merged; the loop stops after it.
    for (TBarisBeli &l : m_dok.baris) {
        if (l.kodebarang != b.kodebarang)
            continue;
        TDecimal qty = b.qty;
        if (l.idsatuan != b.idsatuan) {
            // Factors come from the entry item's units, which is the same item as the line. An
            // unknown unit or a zero factor counts as 1.
            const auto faktor = [&](int idsatuan) {
                for (const TSatuanBeli &s : m_satuan)
                    if (s.idsatuan == idsatuan)
                        return s.faktor.isZero() ? TDecimal(1) : s.faktor;
                return TDecimal(1);
            };
            const TDecimal dasar = b.qty * faktor(b.idsatuan);
            const TDecimal faktorBaris = faktor(l.idsatuan);
            // For a line in a unit of factor 12, entering 24 of factor 1 gives 24 / 12 = 2 and
            // adds 2; entering 5 gives 0.42, which rounds to 0, and since 0 × 12 ≠ 5 the entry is
            // refused.
            qty = TDecimal::mulDiv(dasar, 1, faktorBaris, TDecimal::Rounding::HalfUp);
            if (qty * faktorBaris != dasar) {
                ShowWarning(QStringLiteral("Barang %1 sudah ada di order dengan satuan %2; %3 %4 tidak pas dalam "
                                           "satuan itu. Ubah jumlah di baris itu.")
                                .arg(b.kode, l.satuan, angka(b.qty), b.satuan));
                edtQty->setFocus();
                return;
            }
        }
        l.qty += qty;
        HitungBarisBeli(l);
        ada = true;
        break;
    }
    if (!ada) {
        // A new item becomes its own line, with its amounts calculated before it is appended.
        HitungBarisBeli(b);
        m_dok.baris.append(b);
        barisDitambah(b);
    }
    // The entry panel is emptied and focus returns to the code field for the next item.
    bersihkanEntri();
    tampilkan();
    edtKode->setFocus();
}

void TfrmOrderSupplier::PilihSatuanBaris(int row)
{
    if (row < 0 || row >= m_dok.baris.size())
        return;
    // The grid is redrawn only when the unit chooser reports a change to the line.
    if (!::PilihSatuanBaris(this, m_dok.baris[row]))
        return;
    tampilkan();
    dbgTemp->setCurrentCell(row, colSatuan);
}

void TfrmOrderSupplier::cellChanged(int row, int column)
{
    // The grid can report edits for rows that no longer exist, and those are ignored.
    if (row < 0 || row >= m_dok.baris.size())
        return;
    const QString text = dbgTemp->item(row, column) ? dbgTemp->item(row, column)->text().trimmed() : QString();
    TBarisBeli &b = m_dok.baris[row];
    if (column == colMemo) {
        // Memo text is cut to 50 characters.
        b.memo = text.left(50);
    } else {
        TDecimal d;
        // Numbers must parse and must not be negative; on failure the grid is redrawn to the
        // stored value before the warning.
        if (!TAmountEdit::parse(text, &d) || d.isNegative()) {
            tampilkan();
            dbgTemp->setCurrentCell(row, column);
            ShowWarning(QStringLiteral("%1 bukan angka yang benar").arg(text), true);
        }
        switch (column) {
        case colQty: b.qty = d; break;
        case colHargaBeli:
            b.hargabeli = d;
            // A typed price is the reference a unit change prices from.
            b.hargabelitemp = d / b.faktor;
            break;
        case colDiskPersen: b.diskpersen = d; break;
        case colDiskNilai: b.disknilai = d; break;
        default: break;
        }
        // Every numeric edit recalculates the line's discounts and subtotal.
        HitungBarisBeli(b);
    }
    // The redraw replaces the typed text with the formatted value, and the cursor is put back on
    // the edited cell.
    tampilkan();
    dbgTemp->setCurrentCell(row, column);
}

// Enter walks the line's inputs, then to the next line's quantity; after
// the last line back to the code field.
void TfrmOrderSupplier::nextCell()
{
    const int row = dbgTemp->currentRow();
    const int col = dbgTemp->currentColumn();
    if (row < 0)
        return;
    static const int urutan[] = {colQty, colSatuan, colHargaBeli, colDiskPersen, colDiskNilai, colMemo};
    // A column outside the sequence, or the last one (Memo), falls through to the next line; for
    // example Satuan moves to Harga Beli.
    for (int i = 0; i + 1 < int(std::size(urutan)); ++i) {
        if (urutan[i] == col) {
            dbgTemp->setCurrentCell(row, urutan[i + 1]);
            return;
        }
    }
    if (row + 1 < dbgTemp->rowCount()) {
        dbgTemp->setCurrentCell(row + 1, colQty);
        return;
    }
    edtKode->setFocus();
}

void TfrmOrderSupplier::hapusBaris(int row)
{
    if (row < 0 || row >= m_dok.baris.size())
        return;
    m_dok.baris.removeAt(row);
    tampilkan();
    if (dbgTemp->rowCount() > 0)
        dbgTemp->setCurrentCell(qMin(row, dbgTemp->rowCount() - 1), colQty);
}

bool TfrmOrderSupplier::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Down arrow moves into the type-ahead list only while it is showing.
        if (watched == edtKode && key->key() == Qt::Key_Down && dbg1->isVisible()) {
            dbg1->setFocus();
            return true;
        }
        if (watched == dbg1 && enter) {
            RunGuarded(this, [this] { ambilDariDaftar(); });
            return true;
        }
        if (watched == edtKode && enter) {
            RunGuarded(this, [this] {
                // The pending list query is stopped so it cannot reopen the list after the item is
                // taken. A visible list wins over an exact code lookup.
                tmr1->stop();
                if (edtKode->text().trimmed().isEmpty())
                    return;
                if (dbg1->isVisible()) {
                    ambilDariDaftar();
                    return;
                }
                if (!AmbilBarang(edtKode->text()))
                    ShowWarning(QStringLiteral("Data barang tidak ada!"), true);
            });
            return true;
        }
        // Enter on the price adds the entry, just like the Tambah button.
        if (watched == edtHarga && enter) {
            RunGuarded(this, [this] { btnTambahClick(); });
            return true;
        }
    }
    // All other events, including non-key events, go to the base form.
    return TfrmTransaksi::eventFilter(watched, event);
}

void TfrmOrderSupplier::CariBarangExecute()
{
    // F1 needs a supplier, like the row picker.
    if (!pnlTop->isEnabled())
        ShowCheck(RequiredCheck(QStringLiteral("idsupplier"), lblSupplier->text()), btnCariSupplier);
    const TDataBarang b = CariBarang(edtKode->text(), syaratCariBarang());
    // When cariTanpaHarga() is true, an item found by the search loads with its price cleared.
    if (!b.kodebarang.isEmpty() && AmbilBarang(b.kodebarang) && cariTanpaHarga())
        edtHarga->setValue(TDecimal());
}

void TfrmOrderSupplier::btnSimpanClick()
{
    // The cell being edited is committed first, so a value still being typed reaches m_dok before
    // record() is taken.
    CommitGridEdit(dbgTemp);
    const TOrderSupplier o = record();
    const TCheckBeli check = CheckOrder(o);
    // A failing check that names a line moves the cursor to that line's quantity before the
    // message is shown.
    if (!check.ok() && check.baris >= 0)
        dbgTemp->setCurrentCell(check.baris, colQty);
    // Each check key maps to the widget that gets focus for it.
    ShowCheck(check, {{QStringLiteral("idsupplier"), btnCariSupplier},
                      {QStringLiteral("idkaryawan"), btnCariKaryawan},
                      {QStringLiteral("baris"), dbgTemp},
                      {QStringLiteral("diskpersen"), edtDiskPersen}});
    simpanOrder(21, [&] { return SimpanOrderSupplier(o, RetailConnection()); });
}

void TfrmOrderSupplier::simpanOrder(int nota, const std::function<QString()> &simpan)
{
    QString nomor;
    TSaveSteps steps;
    steps.Connection = RetailConnection();
    steps.Message = QStringLiteral("Data berhasil disimpan");
    if (chkCetakNota->isChecked())
        steps.Print = [&nomor, nota] { PrintNota(nota, nomor, srPreview); };
    if (!Save([&] { nomor = simpan(); }, steps))
        return;
    // m_saved is set only when Save reports success.
    m_saved = nomor;
}

void ShowOrderSupplier(const QVariant &key, const std::function<void()> &afterSaved)
{
    // Any other open order form is closed first, and the new one is owned by this call and lives
    // only while it runs.
    CloseForms(QStringLiteral("TfrmOrderSupplier"), qApp, false);
    TfrmOrderSupplier form(QApplication::activeWindow());
    // An order that no longer exists opens nothing.
    try {
        ExecTransaksiForm(form, key, afterSaved, [&] { form.LoadOrderSupplier(key.toString()); });
    } catch (const EArError &) {
    }
}
