/*
 * Runs the purchase entry form in two modes: ordinary, and `khusus`, which hides prices,
 * discounts, the amounts panel, shipping cost and note printing, and labels the storage field
 * "Gudang". `m_dok` holds the header picked through the search buttons and the lines typed into
 * the grid, while widgets hold the other header values, and record() merges both into the document
 * that totals, checks and saving use. Each grid edit goes through cellChanged into a line of
 * `m_dok`, is recomputed by HitungBarisBeli, and ends in tampilkan(), which redraws the whole grid
 * from `m_dok` and refreshes the totals. Saving commits the open cell edit, checks with CheckBeli,
 * saves with SimpanBeli and then clears the form.
 */
#include "BeliBarangUnit.h"

#include "ArAction.h"
#include "ArAmountEdit.h"
#include "ArGridTyping.h"
#include "BeliControls.h"
#include "ArConnection.h"
#include "ArDateEdit.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "ArSqlText.h"
#include "CariBarangUnit.h"
#include "DiskonABCUnit.h"
#include "GudangUnit.h"
#include "KaryawanUnit.h"
#include "PrintNota.h"
#include "SupplierUnit.h"
#include "TerminUnit.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Every amount the form shows is formatted with two decimals.
QString angka(const TDecimal &d)
{
    return TAmountEdit::format(d, 2);
}

// Parses a typed amount and yields nullopt when TAmountEdit::parse rejects the text. This lets
// cellChanged tell an invalid entry apart from a valid zero.
std::optional<TDecimal> bacaAngka(const QString &text)
{
    TDecimal d;
    return TAmountEdit::parse(text, &d) ? std::optional<TDecimal>(d) : std::nullopt;
}

} // namespace

// Builds the form's widgets and layout and wires its actions; `khusus` decides the object name,
// the storage label, the hidden columns, the hint text and the hidden summary widgets.
TfrmBeliBarang::TfrmBeliBarang(QWidget *parent, bool khusus)
    : TfrmTransaksi(parent)
    , chkKosong(new QCheckBox(QStringLiteral("No. Faktur"), pnlTrans))
    , edtNoNota(new QLineEdit(pnlTrans))
    , dtpTglBeli(new TDateEdit(pnlTrans))
    , edtKaryawan(ReadOnlyField(new QLineEdit(pnlTrans), "edtKaryawan"))
    , btnCariKaryawan(PickerButton(pnlTrans, "btnCariKaryawan"))
    , lblPenyimpanan(new QLabel(khusus ? QStringLiteral("Gudang") : QStringLiteral("Tempat / Wadah"), pnlTrans))
    , edtPenyimpanan(ReadOnlyField(new QLineEdit(pnlTrans), "edtPenyimpanan"))
    , btnCariPenyimpanan(PickerButton(pnlTrans, "btnCariPenyimpanan"))
    , edtSupplier(ReadOnlyField(new QLineEdit(pnlTrans), "edtSupplier"))
    , btnCariSupplier(PickerButton(pnlTrans, "btnCariSupplier"))
    , edtAlamat(ReadOnlyField(new QLineEdit(pnlTrans), "edtAlamat"))
    , edtTelp(ReadOnlyField(new QLineEdit(pnlTrans), "edtTelp"))
    , edtTermin(ReadOnlyField(new QLineEdit(pnlTrans), "edtTermin"))
    , btnCariTermin(PickerButton(pnlTrans, "btnCariTermin"))
    , dtpTglJatuhTempo(new TDateEdit(pnlTrans))
    , dbgTemp(new QTableWidget(0, colCount, pnlTrans))
    , Memo(new QPlainTextEdit(pnlTrans))
    , pnlJumlah(new QFrame(pnlTrans))
    , edtSubTotal(ReadOnlyField(new QLineEdit(pnlJumlah), "edtSubTotal"))
    , edtDiskPersen(new TAmountEdit(pnlJumlah))
    , edtDiskNominal(ReadOnlyField(new QLineEdit(pnlJumlah), "edtDiskNominal"))
    , edtDiskNilai(new TAmountEdit(pnlJumlah))
    , edtDiskonABC(ReadOnlyField(new QLineEdit(pnlJumlah), "edtDiskonABC"))
    , btnDiskonABC(PickerButton(pnlJumlah, "btnDiskonABC"))
    , edtDiskonABCNominal(ReadOnlyField(new QLineEdit(pnlJumlah), "edtDiskonABCNominal"))
    , edtPersenPajak(new TAmountEdit(pnlJumlah))
    , edtPajakNominal(ReadOnlyField(new QLineEdit(pnlJumlah), "edtPajakNominal"))
    , lblBiayaAngkut(new QLabel(QStringLiteral("Biaya Angkut / Pengiriman"), pnlTrans))
    , edtBiayaAngkut(new TAmountEdit(pnlTrans))
    , edtTotal(ReadOnlyField(new QLineEdit(pnlTitle), "edtTotal"))
    , chkCetakNota(new QCheckBox(QStringLiteral("Cetak Nota"), pnlButton))
    , m_khusus(khusus)
{
    // Separate object names keep the ordinary and `khusus` forms apart, so closing one kind does
    // not close the other.
    setObjectName(khusus ? QStringLiteral("frmBeliKhusus") : QStringLiteral("frmBeliBarang"));
    setWindowTitle(QStringLiteral("Pembelian"));
    resize(1180, 680);
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_PembelianBarang")));

    AddTitleTotal(pnlTitle, edtTotal);

    chkKosong->setObjectName(QStringLiteral("chkKosong"));
    edtNoNota->setObjectName(QStringLiteral("edtNoNota"));
    edtNoNota->setMaxLength(30);
    // Both date editors show the date in Indonesian, such as "05 Maret 2024", and open a calendar
    // popup.
    for (TDateEdit *d : {dtpTglBeli, dtpTglJatuhTempo}) {
        d->setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia));
        d->setDisplayFormat(QStringLiteral("dd MMMM yyyy"));
        d->setCalendarPopup(true);
    }
    dtpTglBeli->setObjectName(QStringLiteral("dtpTglBeli"));
    dtpTglJatuhTempo->setObjectName(QStringLiteral("dtpTglJatuhTempo"));

    auto *header = new QGridLayout;
    header->setHorizontalSpacing(8);
    header->addWidget(chkKosong, 0, 0);
    header->addWidget(edtNoNota, 0, 1);
    header->addWidget(new QLabel(QStringLiteral("Tanggal Beli"), pnlTrans), 1, 0);
    header->addWidget(dtpTglBeli, 1, 1);
    header->addWidget(new QLabel(QStringLiteral("Karyawan"), pnlTrans), 2, 0);
    header->addWidget(FieldWithButton(edtKaryawan, btnCariKaryawan), 2, 1);
    header->addWidget(lblPenyimpanan, 3, 0);
    header->addWidget(FieldWithButton(edtPenyimpanan, btnCariPenyimpanan), 3, 1);
    header->addWidget(new QLabel(QStringLiteral("Supplier"), pnlTrans), 0, 2);
    header->addWidget(FieldWithButton(edtSupplier, btnCariSupplier), 0, 3);
    header->addWidget(new QLabel(QStringLiteral("Alamat"), pnlTrans), 1, 2);
    header->addWidget(edtAlamat, 1, 3);
    header->addWidget(new QLabel(QStringLiteral("Telp"), pnlTrans), 2, 2);
    header->addWidget(edtTelp, 2, 3);
    header->addWidget(new QLabel(QStringLiteral("Termin"), pnlTrans), 0, 4);
    header->addWidget(FieldWithButton(edtTermin, btnCariTermin), 0, 5);
    header->addWidget(new QLabel(QStringLiteral("Jatuh Tempo"), pnlTrans), 1, 4);
    header->addWidget(dtpTglJatuhTempo, 1, 5);
    header->setColumnStretch(1, 2);
    header->setColumnStretch(3, 3);
    header->setColumnStretch(5, 2);

    dbgTemp->setObjectName(QStringLiteral("dbgTemp"));
    dbgTemp->setHorizontalHeaderLabels(
        {QStringLiteral("Kode"), QStringLiteral("Nama Barang"), QStringLiteral("Qty"), QStringLiteral("idsatuan"),
         QStringLiteral("Satuan"), QStringLiteral("Harga Beli"), QStringLiteral("Diskon|%"), QStringLiteral("Diskon|Nominal"),
         QStringLiteral("Diskon|Nilai"), QStringLiteral("Diskon|(a+b+c)"), QStringLiteral("(a+b+c)\nNominal"),
         QStringLiteral("Diskon\nTotal"), QStringLiteral("Subtotal"), QStringLiteral("Harga Jual"), QStringLiteral("Memo"),
         QStringLiteral("Status"), QStringLiteral("Tgl Kadaluarsa")});
    // The `idsatuan` column is never shown; it only holds the line's unit id next to the unit's
    // name.
    dbgTemp->setColumnHidden(colIdSatuan, true);
    // A `khusus` purchase records quantities only, so every price, discount, subtotal and
    // selling-price column is hidden, and nextCell skips them as well.
    if (khusus) {
        for (int c : {colHargaBeli, colDiskPersen, colDiskNominal, colDiskNilai, colDiskABC, colDiskABCNominal,
                      colDiskTotal, colSubtotal, colHargaJual})
            dbgTemp->setColumnHidden(c, true);
    }
    dbgTemp->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgTemp->horizontalHeader()->setSectionResizeMode(colNama, QHeaderView::Stretch);
    // Column widths in pixels; Nama Barang is not listed because it stretches to fill the
    // remaining width.
    static const std::pair<int, int> lebar[] = {
        {colKode, 80}, {colQty, 60}, {colSatuan, 55}, {colHargaBeli, 80}, {colDiskPersen, 50}, {colDiskNominal, 70},
        {colDiskNilai, 65}, {colDiskABC, 65}, {colDiskABCNominal, 70}, {colDiskTotal, 70}, {colSubtotal, 88},
        {colHargaJual, 80}, {colMemo, 90}, {colStatus, 50}, {colKadaluarsa, 95}};
    for (const auto &[c, w] : lebar)
        dbgTemp->setColumnWidth(c, w);
    dbgTemp->verticalHeader()->setDefaultSectionSize(22);
    // The form filters the grid's key presses so that Space on the Status column can toggle the
    // line's status in eventFilter.
    dbgTemp->installEventFilter(this);

    // The summary: memo and hint on the left, the amounts on the right.
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Memo"), pnlTrans));
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setMaximumHeight(64);
    Memo->setTabChangesFocus(true);
    left->addWidget(Memo);
    // The hint mentions F3 on Diskon (a+b+c) only in the ordinary mode, because that column is
    // hidden in `khusus` mode.
    auto *hint = new QLabel(QStringLiteral("* CTRL + ENTER untuk pindah ke baris bawahnya \n"
                                           "* F3 pada kolom Kode: cari barang; pada kolom Satuan: pilih satuan; ")
                                + (khusus ? QString() : QStringLiteral("pada kolom Diskon (a+b+c): diskon bertingkat; "))
                                + QStringLiteral("Del: hapus baris"),
                            pnlTrans);
    hint->setObjectName(QStringLiteral("lblHint"));
    hint->setWordWrap(true);
    left->addWidget(hint);

    pnlJumlah->setObjectName(QStringLiteral("pnlJumlah"));
    auto *amounts = new QGridLayout(pnlJumlah);
    amounts->setContentsMargins(0, 0, 0, 0);
    edtDiskPersen->setObjectName(QStringLiteral("edtDiskPersen"));
    edtDiskNilai->setObjectName(QStringLiteral("edtDiskNilai"));
    edtPersenPajak->setObjectName(QStringLiteral("edtPersenPajak"));
    edtBiayaAngkut->setObjectName(QStringLiteral("edtBiayaAngkut"));
    // The casts put the TAmountEdit fields into the same initializer list as the plain QLineEdit
    // fields, so all eight are right-aligned in one loop.
    for (QLineEdit *e : {static_cast<QLineEdit *>(edtSubTotal), edtDiskNominal, edtDiskonABCNominal, edtPajakNominal,
                         static_cast<QLineEdit *>(edtDiskPersen), static_cast<QLineEdit *>(edtDiskNilai),
                         static_cast<QLineEdit *>(edtPersenPajak), static_cast<QLineEdit *>(edtBiayaAngkut)})
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtDiskPersen->setMaximumWidth(70);
    edtPersenPajak->setMaximumWidth(70);
    // Percentages: two decimals, 0 to 100.
    edtDiskPersen->setFieldName(QStringLiteral("Diskon (%)"));
    edtPersenPajak->setFieldName(QStringLiteral("Pajak (%)"));
    // The discount and tax percentages take two decimals and are held between 0 and 100.
    for (TAmountEdit *e : {edtDiskPersen, edtPersenPajak}) {
        e->setDecimals(2);
        e->setRange(TDecimal(), TDecimal(100));
    }
    edtDiskNilai->setFieldName(QStringLiteral("Diskon (Nilai)"));
    edtBiayaAngkut->setFieldName(QStringLiteral("Biaya Angkut"));
    edtDiskonABC->setMaximumWidth(100);
    amounts->addWidget(new QLabel(QStringLiteral("Sub Total"), pnlJumlah), 0, 0);
    amounts->addWidget(edtSubTotal, 0, 2);
    amounts->addWidget(new QLabel(QStringLiteral("Diskon (%)"), pnlJumlah), 1, 0);
    amounts->addWidget(edtDiskPersen, 1, 1);
    amounts->addWidget(edtDiskNominal, 1, 2);
    amounts->addWidget(new QLabel(QStringLiteral("Diskon (Nilai)"), pnlJumlah), 2, 0);
    amounts->addWidget(edtDiskNilai, 2, 2);
    amounts->addWidget(new QLabel(QStringLiteral("Diskon (a+b+c)"), pnlJumlah), 3, 0);
    auto *abc = new QHBoxLayout;
    abc->setSpacing(2);
    abc->addWidget(edtDiskonABC);
    abc->addWidget(btnDiskonABC);
    amounts->addLayout(abc, 3, 1);
    amounts->addWidget(edtDiskonABCNominal, 3, 2);
    amounts->addWidget(new QLabel(QStringLiteral("Pajak (%)"), pnlJumlah), 4, 0);
    amounts->addWidget(edtPersenPajak, 4, 1);
    amounts->addWidget(edtPajakNominal, 4, 2);
    auto *right = new QGridLayout;
    right->addWidget(pnlJumlah, 0, 0, 1, 2);
    lblBiayaAngkut->setObjectName(QStringLiteral("lblBiayaAngkut"));
    right->addWidget(lblBiayaAngkut, 1, 0);
    right->addWidget(edtBiayaAngkut, 1, 1);
    right->setColumnMinimumWidth(1, 180);

    auto *summary = new QHBoxLayout;
    summary->addLayout(left, 3);
    summary->addSpacing(24);
    summary->addLayout(right, 2);

    auto *layout = new QVBoxLayout(pnlTrans);
    layout->addLayout(header);
    layout->addWidget(dbgTemp, 1);
    layout->addLayout(summary);

    chkCetakNota->setObjectName(QStringLiteral("chkCetakNota"));
    // The Cetak Nota box goes first in the button bar, but only when the bar's layout is a box
    // layout.
    if (auto *buttons = qobject_cast<QBoxLayout *>(pnlButton->layout()))
        buttons->insertWidget(0, chkCetakNota);
    // The `khusus` mode hides the totals, the shipping cost and printing; record() and setRecord
    // also force shipping cost to 0 in this mode.
    if (khusus) {
        pnlJumlah->hide();
        lblBiayaAngkut->hide();
        edtBiayaAngkut->hide();
        chkCetakNota->hide();
    }

    // Clearing the form resets it to a new purchase; steps.After = asClear in btnSimpanClick
    // relies on this after each save.
    _OnClearForm->setOnExecute([this] { OnClearFormExecute(); });
    SetAskOnClose(true);
    ConnectGuarded(btnSimpan, &QPushButton::clicked, this, [this] { btnSimpanClick(); });
    // A picker that returns an empty key is treated as cancelled, so the record keeps the supplier
    // it already had. The same rule applies to the employee and storage pickers below.
    ConnectGuarded(btnCariSupplier, &QPushButton::clicked, this, [this] {
        const TDataSupplier s = CariSupplier(edtSupplier->text());
        if (KunciKosong(s.idsupplier))
            return;
        m_dok.idsupplier = s.idsupplier;
        m_dok.namasupplier = s.nama;
        m_dok.alamat = s.alamat;
        m_dok.telp = s.telp;
        tampilkanHeader();
    });
    ConnectGuarded(btnCariKaryawan, &QPushButton::clicked, this, [this] {
        const TDataKaryawan k = CariKaryawan(edtKaryawan->text());
        if (KunciKosong(k.idkaryawan))
            return;
        m_dok.idkaryawan = k.idkaryawan;
        m_dok.namakaryawan = k.nama;
        tampilkanHeader();
    });
    ConnectGuarded(btnCariPenyimpanan, &QPushButton::clicked, this, [this] {
        const TDataGudang g = CariGudang(edtPenyimpanan->text());
        if (KunciKosong(g.idgudang))
            return;
        m_dok.idgudang = g.idgudang;
        m_dok.asalgudang = g.asalgudang;
        tampilkanHeader();
    });
    ConnectGuarded(btnCariTermin, &QPushButton::clicked, this, [this] { pilihTermin(); });
    ConnectGuarded(btnDiskonABC, &QPushButton::clicked, this, [this] { btnDiskonABCClick(); });
    // Ticking or unticking the No. Faktur box clears the number, and the field stays editable only
    // while the box is ticked; record() then saves an empty `nonota`.
    ConnectGuarded(chkKosong, &QCheckBox::clicked, this, [this] {
        edtNoNota->clear();
        edtNoNota->setEnabled(chkKosong->isChecked());
    });
    // Any change to a header percentage, the discount amount or the shipping cost recomputes the
    // totals at once.
    for (TAmountEdit *e : {edtDiskPersen, edtDiskNilai, edtPersenPajak, edtBiayaAngkut})
        connect(e, &TAmountEdit::valueChanged, this, [this] { RunGuarded(this, [this] { hitungTotal(); }); });
    // The grid's pick action chooses by column: Satuan opens the unit choice, Diskon (a+b+c) opens
    // the line's cascade, Status does nothing, and every other column opens the item picker with
    // the supplier check.
    const auto pilih = [this](int r, int c) {
        if (c == colSatuan)
            PilihSatuan(r);
        else if (c == colDiskABC)
            DiskonABCBaris(r);
        else if (c != colStatus)
            PilihBarang(r, true);
    };
    // These columns accept typing. SetLineGrid receives `m_mengisi`, which tampilkan raises while
    // it refills the grid, and the handlers for Enter, pick and delete.
    SetLineGrid(dbgTemp,
                {colKode, colQty, colHargaBeli, colDiskPersen, colDiskNilai, colHargaJual, colMemo, colKadaluarsa},
                &m_mengisi, [this](int row, int column) { cellChanged(row, column); },
                {[this] { nextCell(); }, pilih, [this](int r) { hapusBaris(r); }});
}

// Row 0 is the new-line row, and the lines follow newest first. With 3 lines, row 1 is index 2,
// row 3 is index 0, and row 0 gives -1.
int TfrmBeliBarang::indexOfRow(int row) const
{
    return row <= 0 ? -1 : int(m_dok.baris.size()) - row;
}

// This is the inverse of indexOfRow for an existing line: with 3 lines, index 2 is row 1.
int TfrmBeliBarang::rowOfIndex(int index) const
{
    return int(m_dok.baris.size()) - index;
}

// A new purchase is dated by the server's date, with its due date on the same day. Its employee
// defaults to the current user's employee when the user has one.
void TfrmBeliBarang::OnClearFormExecute()
{
    m_dok = TPembelian();
    m_dok.tanggal = HariIniServer();
    m_dok.jatuhtempo = m_dok.tanggal;
    if (CurrentUser.idkaryawan) {
        const TDataKaryawan k = GetKaryawanById(CurrentUser.idkaryawan);
        m_dok.idkaryawan = k.idkaryawan;
        m_dok.namakaryawan = k.nama;
    }
    // A new purchase starts with the No. Faktur box ticked and the number field empty and
    // editable.
    chkKosong->setChecked(true);
    edtNoNota->clear();
    edtNoNota->setEnabled(true);
    dtpTglBeli->setDate(m_dok.tanggal);
    dtpTglJatuhTempo->setDate(m_dok.jatuhtempo);
    Memo->clear();
    for (TAmountEdit *e : {edtDiskPersen, edtDiskNilai, edtPersenPajak, edtBiayaAngkut})
        e->setValue(TDecimal());
    tampilkanHeader();
    tampilkan();
    // The cursor starts on the new-line row's Kode cell, ready for a code or a scan.
    dbgTemp->setCurrentCell(0, colKode);
}

void TfrmBeliBarang::LoadBeli(const QString &nofaktur)
{
    setRecord(MuatBeli(nofaktur, RetailConnection()));
}

// Puts a stored purchase into the widgets; `m_dok` keeps the fields that have no widget, such as
// the ids and the lines.
void TfrmBeliBarang::setRecord(const TPembelian &dokumen)
{
    m_dok = dokumen;
    chkKosong->setChecked(m_dok.adaNoNota);
    edtNoNota->setText(m_dok.nonota);
    edtNoNota->setEnabled(m_dok.adaNoNota);
    dtpTglBeli->setDate(m_dok.tanggal);
    dtpTglJatuhTempo->setDate(m_dok.jatuhtempo);
    Memo->setPlainText(m_dok.memo);
    edtDiskPersen->setValue(m_dok.diskpersen);
    edtDiskNilai->setValue(m_dok.disknilai);
    edtPersenPajak->setValue(m_dok.pajakpersen);
    // The `khusus` mode never shows or keeps a shipping cost.
    edtBiayaAngkut->setValue(m_khusus ? TDecimal() : m_dok.biayaangkut);
    tampilkanHeader();
    tampilkan();
}

// The document as saved, `m_dok` overlaid with the widgets' values. When the No. Faktur box is
// unticked, `nonota` is empty whatever the field holds. A user id of 0 becomes a null `iduser`.
TPembelian TfrmBeliBarang::record() const
{
    TPembelian d = m_dok;
    d.adaNoNota = chkKosong->isChecked();
    d.nonota = d.adaNoNota ? edtNoNota->text() : QString();
    d.tanggal = dtpTglBeli->date();
    d.jatuhtempo = dtpTglJatuhTempo->date();
    d.memo = Memo->toPlainText();
    d.diskpersen = edtDiskPersen->value();
    d.disknilai = edtDiskNilai->value();
    d.pajakpersen = edtPersenPajak->value();
    d.biayaangkut = m_khusus ? TDecimal() : edtBiayaAngkut->value();
    d.iduser = CurrentUser.iduser ? QVariant(CurrentUser.iduser) : QVariant();
    return d;
}

void TfrmBeliBarang::tampilkanHeader()
{
    edtSupplier->setText(m_dok.namasupplier);
    edtAlamat->setText(m_dok.alamat);
    edtTelp->setText(m_dok.telp);
    edtKaryawan->setText(m_dok.namakaryawan);
    edtPenyimpanan->setText(m_dok.asalgudang);
    edtTermin->setText(m_dok.termin);
    edtDiskonABC->setText(m_dok.diskabc);
}

// The record's lines into the grid: the new-line row on top, then the
// lines newest first.
void TfrmBeliBarang::tampilkan()
{
    m_mengisi = true;
    const int n = int(m_dok.baris.size());
    dbgTemp->setRowCount(n + 1);
    // Every cell goes through SetGridCell; its last argument is true for Qty and for the columns
    // from Harga Beli to Harga Jual except the (a+b+c) text.
    const auto set = [&](int row, int col, const QString &text, bool editable) {
        SetGridCell(dbgTemp, row, col, text, editable,
                    col == colQty || (col >= colHargaBeli && col <= colHargaJual && col != colDiskABC));
    };
    // The new-line row is marked *, the lines numbered in entry order.
    QStringList nomor{QStringLiteral("*")};
    // Row r is labelled with its index plus one. With 3 lines, row 1 shows "3" and row 3 shows
    // "1", so the oldest line is 1.
    for (int r = 1; r <= n; ++r)
        nomor.append(QString::number(indexOfRow(r) + 1));
    dbgTemp->setVerticalHeaderLabels(nomor);
    for (int r = 0; r <= n; ++r) {
        const int i = indexOfRow(r);
        const bool ada = i >= 0;
        // The new-line row is drawn from an empty line, with blank numbers and only its Kode cell
        // editable.
        const TBarisBeli b = ada ? m_dok.baris.at(i) : TBarisBeli();
        const auto num = [&](const TDecimal &d) { return ada ? angka(d) : QString(); };
        set(r, colKode, b.kode, true);
        set(r, colNama, b.namabarang, false);
        set(r, colQty, num(b.qty), ada);
        set(r, colIdSatuan, ada ? QString::number(b.idsatuan) : QString(), false);
        set(r, colSatuan, b.satuan, false);
        set(r, colHargaBeli, num(b.hargabeli), ada);
        set(r, colDiskPersen, num(b.diskpersen), ada);
        set(r, colDiskNominal, num(b.disknominal), false);
        set(r, colDiskNilai, num(b.disknilai), ada);
        set(r, colDiskABC, ada ? b.diskabc : QString(), false);
        set(r, colDiskABCNominal, num(b.diskabcnominal), false);
        set(r, colDiskTotal, num(b.disktotal()), false);
        set(r, colSubtotal, num(b.subtotal()), false);
        set(r, colHargaJual, num(b.hargajual), ada);
        set(r, colMemo, b.memo, ada);
        set(r, colStatus, ada ? b.status : QString(), false);
        set(r, colKadaluarsa, b.kadaluarsa.isValid() ? b.kadaluarsa.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
            ada);
    }
    // The totals are recomputed after every redraw, so any edit that ends in tampilkan also
    // updates the amounts panel.
    m_mengisi = false;
    hitungTotal();
}

// The totals are computed from record(), so they include percentages typed but not yet saved into
// `m_dok`. Only the ordinary mode counts prices (`!m_khusus`).
void TfrmBeliBarang::hitungTotal()
{
    const TPembelian d = record();
    const TTotalBeli t = HitungTotalBeli(d, !m_khusus);
    edtSubTotal->setText(angka(t.subtotal));
    edtDiskNominal->setText(angka(t.disknominal));
    // The (a+b+c) amount shown is the stored amount from the last cascade, not one taken from the
    // computed totals.
    edtDiskonABCNominal->setText(angka(d.diskabcnominal));
    edtPajakNominal->setText(angka(t.pajaknominal));
    edtTotal->setText(angka(t.total));
}

// The header's cascade on the current subtotal; its amount stays when the
// subtotal changes later.
void TfrmBeliBarang::btnDiskonABCClick()
{
    THasilDiskonABC hasil;
    // The cascade dialog receives the current subtotal and the stored cascade, and the returned
    // text and amount replace both in the header.
    ShowDiskonABCSubTotal(HitungTotalBeli(record(), !m_khusus).subtotal.toSql(), m_dok.diskabc, hasil);
    m_dok.diskabc = hasil.diskabc;
    m_dok.diskabcnominal = hasil.nominal;
    tampilkanHeader();
    hitungTotal();
}

// A line's cascade on its price, an amount per unit.
void TfrmBeliBarang::DiskonABCBaris(int row)
{
    // The new-line row has no line, so it has no cascade.
    const int i = indexOfRow(row);
    if (i < 0)
        return;
    TBarisBeli &b = m_dok.baris[i];
    THasilDiskonABC hasil;
    ShowDiskonABCHarga(b.hargabeli.toSql(), b.diskabc, QStringLiteral("beli"), hasil, b.diskabcnominal);
    b.diskabc = hasil.diskabc;
    b.diskabcnominal = hasil.nominal;
    // The line's derived amounts are recomputed after its cascade amount changes.
    HitungBarisBeli(b);
    tampilkan();
    // The cursor stays on the cascade cell after the redraw.
    dbgTemp->setCurrentCell(row, colDiskABC);
}

void TfrmBeliBarang::pilihTermin()
{
    // A cancelled term picker leaves the term and the due date unchanged.
    const TDataTermin t = CariTermin(edtTermin->text());
    if (KunciKosong(t.idtermin))
        return;
    m_dok.idtermin = t.idtermin;
    m_dok.termin = t.termin;
    // The due date is the purchase date plus the term's days, months and years. A count that is
    // not a number is taken as 0.
    dtpTglJatuhTempo->setDate(JatuhTempoBeli(dtpTglBeli->date(), t.hari.toInt(), t.bulan.toInt(), t.tahun.toInt()));
    tampilkanHeader();
}

// Fills a grid row with an item's line as BarisBarangBeli builds it. On the new-line row the line
// is appended; on an existing row it replaces that line entirely, along with its quantity and
// prices. An unknown code returns false and changes nothing.
bool TfrmBeliBarang::IsiBarang(int row, const QString &kodebarang)
{
    TBarisBeli b = BarisBarangBeli(kodebarang, RetailConnection());
    if (b.kodebarang.isEmpty())
        return false;
    const int i = indexOfRow(row);
    if (i < 0) {
        m_dok.baris.append(b);
    } else {
        m_dok.baris[i] = b;
    }
    tampilkan();
    // An appended line becomes the newest one and is drawn at row 1; with 4 lines, index 3 gives
    // row 1. The cursor moves to its Qty cell.
    dbgTemp->setCurrentCell(rowOfIndex(i < 0 ? int(m_dok.baris.size()) - 1 : i), colQty);
    return true;
}

void TfrmBeliBarang::PilihBarang(int row, bool cekSupplier)
{
    // Picking an item with no supplier yet is reported against the supplier button.
    if (cekSupplier && KunciKosong(m_dok.idsupplier))
        ShowCheck(RequiredCheck(QStringLiteral("idsupplier"), QStringLiteral("Supplier")), btnCariSupplier);
    const int i = indexOfRow(row);
    // An existing line's code is the picker's starting keyword; the new-line row starts the search
    // empty.
    const QString keyword = i >= 0 ? m_dok.baris.at(i).kode : QString();
    // Consignment items are excluded from the picker, and each item appears once.
    const TDataBarang b = CariBarang(keyword, TSqlText("AND b.konsinyasi=0 group by kodebarang"));
    // A cancelled search redraws the grid, which drops any text typed into the Kode cell.
    if (b.kodebarang.isEmpty()) {
        tampilkan();
        return;
    }
    IsiBarang(row, b.kodebarang);
}

void TfrmBeliBarang::PilihSatuan(int row)
{
    const int i = indexOfRow(row);
    if (i < 0)
        return;
    // PilihSatuanBaris changes the line in place. A refusal or cancel leaves the grid as it is.
    if (!PilihSatuanBaris(this, m_dok.baris[i]))
        return;
    tampilkan();
    dbgTemp->setCurrentCell(row, colSatuan);
}

// Applies one edited cell to its line. Kode on any row looks the item up, and the other columns
// change existing lines only. Every path ends in a redraw that shows the stored value.
void TfrmBeliBarang::cellChanged(int row, int column)
{
    const QString text = dbgTemp->item(row, column) ? dbgTemp->item(row, column)->text().trimmed() : QString();
    const int i = indexOfRow(row);
    if (column == colKode) {
        // Clearing a Kode cell just redraws the grid, so the line keeps its item.
        if (text.isEmpty()) {
            tampilkan();
            return;
        }
        // A typed or scanned code: the item by its code or barcode.
        const TDataBarang found = GetBarangByKode(text, {}, 1, RetailConnection());
        // An unknown code or a consignment item redraws the grid, puts the cursor back on Kode and
        // shows a warning.
        if (found.kodebarang.isEmpty() || found.konsinyasi.toInt() == 1) {
            tampilkan();
            dbgTemp->setCurrentCell(row, colKode);
            ShowWarning(found.kodebarang.isEmpty()
                            ? QStringLiteral("Barang dengan kode %1 tidak ditemukan").arg(text)
                            : QStringLiteral("Barang %1 barang konsinyasi, tidak bisa dibeli").arg(text),
                        true);
        }
        IsiBarang(row, found.kodebarang);
        return;
    }
    if (i < 0)
        return;
    TBarisBeli &b = m_dok.baris[i];
    if (column == colMemo) {
        // A line's memo is kept to its first 50 characters.
        b.memo = text.left(50);
    } else if (column == colKadaluarsa) {
        // A date is read as day/month/year with optional leading zeros, for example "7/3/2025". An
        // empty cell gives an invalid date, which clears the expiry.
        const QDate d = QDate::fromString(text, QStringLiteral("d/M/yyyy"));
        if (!text.isEmpty() && !d.isValid()) {
            tampilkan();
            ShowWarning(QStringLiteral("%1 bukan tanggal yang benar (hh/bb/tttt)").arg(text), true);
        }
        b.kadaluarsa = d;
    } else {
        const std::optional<TDecimal> d = bacaAngka(text);
        // Text that does not parse, or a value below 0, is redrawn away and warned about with the
        // column's title.
        if (!d || d->isNegative()) {
            tampilkan();
            dbgTemp->setCurrentCell(row, column);
            ShowWarning(TAmountEdit::notANumber(GridColumnTitle(dbgTemp, column), text.trimmed()), true);
        }
        switch (column) {
        case colQty: b.qty = *d; break;
        case colHargaBeli: b.hargabeli = *d; break;
        case colDiskPersen: b.diskpersen = *d; break;
        case colDiskNilai: b.disknilai = *d; break;
        case colHargaJual: b.hargajual = *d; break;
        default: break;
        }
        // Any change to a quantity, price or discount recomputes the line's discount amounts and
        // subtotal.
        HitungBarisBeli(b);
    }
    tampilkan();
    dbgTemp->setCurrentCell(row, column);
}

// Enter by column position: Kode, Qty, Satuan, Harga Beli, Diskon %, its
// amount, Diskon Nilai, the (a+b+c) amount, Diskon Total, then Kode of the
// line below (after the last, the new line); from any other column Kode of
// the same line. Hidden columns are passed over.
void TfrmBeliBarang::nextCell()
{
    const int row = dbgTemp->currentRow();
    int col = dbgTemp->currentColumn();
    if (row < 0)
        return;
    // On the new-line row, Enter on Kode opens the item picker without the supplier check, and
    // Enter on any other column does nothing.
    if (indexOfRow(row) < 0) {
        if (col == colKode)
            PilihBarang(row, false);
        return;
    }
    int target = row;
    // The loop steps again while the target column is hidden. In `khusus` mode, Enter on Qty
    // passes the hidden `idsatuan` column and lands on Satuan. From Satuan it passes every hidden
    // price column to Kode of the next row.
    do {
        switch (col) {
        case colKode:
        case colNama: col = colQty; break;
        case colQty:
        case colIdSatuan:
        case colSatuan:
        case colHargaBeli:
        case colDiskPersen:
        case colDiskNominal: ++col; break;
        case colDiskNilai: col = colDiskABCNominal; break;
        case colDiskABCNominal: col = colDiskTotal; break;
        case colDiskTotal:
            col = colKode;
            // Because lines are drawn newest first, the next row holds an older line. After the
            // bottom row, the cursor wraps to row 0, the new-line row.
            target = row + 1 < dbgTemp->rowCount() ? row + 1 : 0;
            break;
        default: col = colKode; break;
        }
    } while (dbgTemp->isColumnHidden(col));
    dbgTemp->setCurrentCell(target, col);
}

// Delete works on existing lines only, and the cursor then goes back to the new-line row.
void TfrmBeliBarang::hapusBaris(int row)
{
    const int i = indexOfRow(row);
    if (i < 0)
        return;
    m_dok.baris.removeAt(i);
    tampilkan();
    dbgTemp->setCurrentCell(0, colKode);
}

bool TfrmBeliBarang::eventFilter(QObject *watched, QEvent *event)
{
    // Space on Status: ordinary and bonus in turn; a trade-in line stays.
    if (watched == dbgTemp && event->type() == QEvent::KeyPress
        && TombolBarisFaktur(
            dbgTemp, static_cast<QKeyEvent *>(event), colStatus, indexOfRow(dbgTemp->currentRow()),
            [this](int i) {
                // The toggle works on `m_dok`; the callback given after it redraws the grid.
                TBarisBeli &b = m_dok.baris[i];
                if (b.status != QLatin1String("TT"))
                    b.status = b.status == QLatin1String("Bonus") ? QStringLiteral("-") : QStringLiteral("Bonus");
            },
            [this] { tampilkan(); }))
        return true;
    return TfrmTransaksi::eventFilter(watched, event);
}

void TfrmBeliBarang::btnSimpanClick()
{
    // Commits the cell being typed in first, so its value reaches `m_dok` before record() reads
    // it.
    CommitGridEdit(dbgTemp);
    const TPembelian d = record();
    const TCheckBeli check = CheckBeli(d);
    // A check that fails on a line moves the cursor to that line's Qty cell before the failure is
    // shown.
    if (!check.ok() && check.baris >= 0)
        dbgTemp->setCurrentCell(rowOfIndex(check.baris), colQty);
    // Maps each checked field to the widget the failure points at. The discount percentage has no
    // widget in `khusus` mode.
    ShowCheck(check, {{QStringLiteral("idsupplier"), btnCariSupplier},
                      {QStringLiteral("idkaryawan"), btnCariKaryawan},
                      {QStringLiteral("idtermin"), btnCariTermin},
                      {QStringLiteral("idgudang"), btnCariPenyimpanan},
                      {QStringLiteral("tanggal"), dtpTglBeli},
                      {QStringLiteral("baris"), dbgTemp},
                      {QStringLiteral("diskpersen"), m_khusus ? nullptr : edtDiskPersen}});
    QString nomor;
    TSaveSteps steps;
    steps.Connection = RetailConnection();
    steps.After = asClear;
    if (!m_khusus && chkCetakNota->isChecked())
        steps.Print = [&nomor] { PrintNota(2, nomor, srPreview); };
    // The save options: whether prices count (ordinary mode only), and the server's date.
    const TOpsiSimpanBeli opsi{!m_khusus, HariIniServer()};
    // When Save reports failure, nothing more happens. On success, steps.After clears the form.
    if (!Save([&] { nomor = SimpanBeli(d, opsi, RetailConnection()); }, steps))
        return;
    m_saved = nomor;
    // The after-saved action runs only when one is set, and under the form's error guard.
    if (_OnAfterSaved->onExecute())
        RunGuarded(this, [this] { _OnAfterSaved->execute(); });
}

namespace {

// Opens a form of type T for a new purchase or for the purchase with the given key, after first
// closing any open form of the same class.
template <class T>
void showBeli(const QVariant &key, const std::function<void()> &afterSaved)
{
    CloseForms(QLatin1String(T::staticMetaObject.className()), qApp, false);
    T form(QApplication::activeWindow());
    // A purchase that no longer exists opens nothing.
    try {
        ExecTransaksiForm(form, key, afterSaved, [&] { form.LoadBeli(key.toString()); });
    } catch (const EArError &) {
    }
}

} // namespace

// Opens the ordinary purchase form.
void ShowBeliBarang(const QVariant &key, const std::function<void()> &afterSaved)
{
    showBeli<TfrmBeliBarang>(key, afterSaved);
}

// Opens the purchase form in its `khusus` mode.
void ShowBeliKhusus(const QVariant &key, const std::function<void()> &afterSaved)
{
    showBeli<TfrmBeliKhusus>(key, afterSaved);
}
