/*
 * Builds and runs the goods sales entry window. It comes in a full form and a restricted one
 * (khusus); the restricted form hides prices, discounts and the amounts panel and drops the staff
 * when a sale is loaded. The whole sale lives in m_dok: pickers and grid edits write into it, and
 * tampilkan redraws the line grid and totals from it. record() copies the header widgets over
 * m_dok to give the document that totals, checks and saving use. Grid row 0 is always the entry
 * row for a new line, with the lines below it newest first, and indexOfRow and rowOfIndex
 * translate between grid rows and list indexes. Saving validates with CheckJual, stores with
 * SimpanJual and prints only after the commit.
 */
#include "JualBarangUnit.h"

#include "ArAction.h"
#include "ArColumnLimits.h"
#include "ArAmountEdit.h"
#include "ArConnection.h"
#include "ArDateEdit.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArGridTyping.h"
#include "ArGuard.h"
#include "ArSqlText.h"
#include "BeliControls.h"
#include "CariBarangUnit.h"
#include "CariHargaPelangganUnit.h"
#include "DiskonABCUnit.h"
#include "GudangUnit.h"
#include "JenisBayarUnit.h"
#include "KaryawanUnit.h"
#include "PelangganUnit.h"
#include "Pembelian.h"
#include "PrintNota.h"
#include "TerminUnit.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Every amount in the grid and in the totals is shown with two decimals, using the amount edit's
// formatter.
QString angka(const TDecimal &d)
{
    return TAmountEdit::format(d, 2);
}

// A function-local static, so one point-redemption handler is shared by every sale window and
// replaced through SetTukarPoinJual. While it is empty, tukarPoin returns at once.
TTukarPoinJual &tukarPoinJual()
{
    static TTukarPoinJual tukar;
    return tukar;
}

// tukarPoin and hapusPoin find reward lines by this name prefix alone.
const QString kReward = QStringLiteral("(Reward)");

} // namespace

TfrmJualBarang::TfrmJualBarang(QWidget *parent, bool khusus)
    : TfrmTransaksi(parent)
    , chkFaktur(new QCheckBox(QStringLiteral("No Faktur"), pnlTrans))
    , edtNoFaktur(new QLineEdit(pnlTrans))
    , dtpTanggal(new TDateEdit(pnlTrans))
    , edtPelanggan(ReadOnlyField(new QLineEdit(pnlTrans), "edtPelanggan"))
    , btnCariPelanggan(PickerButton(pnlTrans, "btnCariPelanggan"))
    , edtAlamat(ReadOnlyField(new QLineEdit(pnlTrans), "edtAlamat"))
    , edtKaryawan(ReadOnlyField(new QLineEdit(pnlTrans), "edtKaryawan"))
    , btnCariKaryawan(PickerButton(pnlTrans, "btnCariKaryawan"))
    , edtGudang(ReadOnlyField(new QLineEdit(pnlTrans), "edtGudang"))
    , btnCariGudang(PickerButton(pnlTrans, "btnCariGudang"))
    , edtTermin(ReadOnlyField(new QLineEdit(pnlTrans), "edtTermin"))
    , btnCariTermin(PickerButton(pnlTrans, "btnCariTermin"))
    , dtpJatuhTempo(new TDateEdit(pnlTrans))
    , rbHargaJual(new QRadioButton(QStringLiteral("Per Harga Jual"), pnlTrans))
    , rbHargaPelanggan(new QRadioButton(QStringLiteral("Per Harga Pelanggan"), pnlTrans))
    , edtTotalPoin(ReadOnlyField(new QLineEdit(pnlTrans), "edtTotalPoin"))
    , dbgTemp(new QTableWidget(0, colCount, pnlTrans))
    , Memo(new QPlainTextEdit(pnlTrans))
    , rbCash(new QRadioButton(QStringLiteral("Cash"), pnlTrans))
    , rbNonCash(new QRadioButton(QStringLiteral("Non Cash"), pnlTrans))
    , edtNoKartu(new QLineEdit(pnlTrans))
    , cbxBank(new QComboBox(pnlTrans))
    , cbxJenisBayar(new QComboBox(pnlTrans))
    , btnTambahJenisBayar(new QPushButton(QStringLiteral("+"), pnlTrans))
    , dbgStaff(new QTableWidget(0, 2, pnlTrans))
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
    , edtTotal(ReadOnlyField(new QLineEdit(pnlTitle), "edtTotal"))
    , chkCetakNota(new QCheckBox(QStringLiteral("Cetak Nota"), pnlButton))
    , chkCetakSuratJalan(new QCheckBox(QStringLiteral("Cetak Surat Jalan"), pnlButton))
    , _TukarPoin(new TArAction(QStringLiteral("_TukarPoin"), QStringLiteral("Penukaran Poin"), this))
    , _HapusPoin(new TArAction(QStringLiteral("_HapusPoin"), QStringLiteral("Menghapus Penukaran Poin"), this))
    , _CariKaryawan(new TArAction(QStringLiteral("_CariKaryawan"), QStringLiteral("Karyawan"), this))
    , m_khusus(khusus)
{
    setObjectName(khusus ? QStringLiteral("frmJualKhusus") : QStringLiteral("frmJualBarang"));
    setWindowTitle(QStringLiteral("Penjualan"));
    resize(1180, 680);
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_PenjualanBarang")));
    AddTitleTotal(pnlTitle, edtTotal);

    chkFaktur->setObjectName(QStringLiteral("chkFaktur"));
    edtNoFaktur->setObjectName(QStringLiteral("edtNoFaktur"));
    // No more than the column holds.
    const int panjangFaktur = ColumnLimits(QStringLiteral("jual"), QStringLiteral("nofaktur")).maxChars;
    // Falls back to 20 characters when the column's limit is not known (0 or less).
    edtNoFaktur->setMaxLength(panjangFaktur > 0 ? panjangFaktur : 20);
    for (TDateEdit *d : {dtpTanggal, dtpJatuhTempo}) {
        d->setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia));
        d->setDisplayFormat(QStringLiteral("dd MMMM yyyy"));
        d->setCalendarPopup(true);
    }
    dtpTanggal->setObjectName(QStringLiteral("dtpTanggal"));
    dtpJatuhTempo->setObjectName(QStringLiteral("dtpJatuhTempo"));
    rbHargaJual->setObjectName(QStringLiteral("rbHargaJual"));
    rbHargaPelanggan->setObjectName(QStringLiteral("rbHargaPelanggan"));
    auto *harga = new QButtonGroup(this);
    harga->addButton(rbHargaJual);
    harga->addButton(rbHargaPelanggan);
    auto *perHarga = new QHBoxLayout;
    perHarga->setContentsMargins(0, 0, 0, 0);
    perHarga->addWidget(rbHargaJual);
    perHarga->addWidget(rbHargaPelanggan);
    perHarga->addStretch(1);

    auto *header = new QGridLayout;
    header->setHorizontalSpacing(8);
    header->setVerticalSpacing(3);
    header->addWidget(chkFaktur, 0, 0);
    header->addWidget(edtNoFaktur, 0, 1);
    header->addWidget(new QLabel(QStringLiteral("Tanggal Jual"), pnlTrans), 1, 0);
    header->addWidget(dtpTanggal, 1, 1);
    header->addWidget(new QLabel(QStringLiteral("Karyawan"), pnlTrans), 2, 0);
    header->addWidget(FieldWithButton(edtKaryawan, btnCariKaryawan), 2, 1);
    header->addWidget(new QLabel(QStringLiteral("Gudang"), pnlTrans), 3, 0);
    header->addWidget(FieldWithButton(edtGudang, btnCariGudang), 3, 1);
    header->addWidget(new QLabel(QStringLiteral("Pelanggan"), pnlTrans), 0, 2);
    header->addWidget(FieldWithButton(edtPelanggan, btnCariPelanggan), 0, 3);
    header->addWidget(new QLabel(QStringLiteral("Alamat"), pnlTrans), 1, 2);
    header->addWidget(edtAlamat, 1, 3);
    header->addWidget(new QLabel(QStringLiteral("Per Harga"), pnlTrans), 2, 2);
    header->addLayout(perHarga, 2, 3);
    auto *hintPoin = new QLabel(QStringLiteral("Alt+P = Penukaran Poin     Alt+H = Menghapus Penukaran Poin"), pnlTrans);
    hintPoin->setObjectName(QStringLiteral("lblPoin"));
    header->addWidget(hintPoin, 3, 3);
    header->addWidget(new QLabel(QStringLiteral("Termin"), pnlTrans), 0, 4);
    header->addWidget(FieldWithButton(edtTermin, btnCariTermin), 0, 5);
    header->addWidget(new QLabel(QStringLiteral("Jatuh Tempo"), pnlTrans), 1, 4);
    header->addWidget(dtpJatuhTempo, 1, 5);
    header->addWidget(new QLabel(QStringLiteral("Total Poin"), pnlTrans), 2, 4);
    header->addWidget(edtTotalPoin, 2, 5);
    edtTotalPoin->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    header->setColumnStretch(1, 2);
    header->setColumnStretch(3, 3);
    header->setColumnStretch(5, 2);

    dbgTemp->setObjectName(QStringLiteral("dbgTemp"));
    dbgTemp->setHorizontalHeaderLabels(
        {QStringLiteral("Kode"), QStringLiteral("Nama Barang"), QStringLiteral("Tersedia"), QStringLiteral("Qty"),
         QStringLiteral("Satuan"), QStringLiteral("Harga Jual"), QStringLiteral("Diskon|%"),
         QStringLiteral("Diskon|Nominal"), QStringLiteral("Diskon|Nilai"), QStringLiteral("Diskon|(a+b+c)"),
         QStringLiteral("Diskon|Nominal (a+b+c)"), QStringLiteral("Diskon|Total"), QStringLiteral("Subtotal"),
         QStringLiteral("Memo"), QStringLiteral("Grup"), QStringLiteral("Status")});
    // The restricted entry shows no prices or discounts, so their columns are hidden; the lines
    // still carry the values.
    if (khusus) {
        for (int c : {colHargaJual, colDiskPersen, colDiskNominal, colDiskNilai, colDiskABC, colDiskABCNominal,
                      colDiskTotal, colSubtotal})
            dbgTemp->setColumnHidden(c, true);
    }
    dbgTemp->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgTemp->horizontalHeader()->setSectionResizeMode(colNama, QHeaderView::Stretch);
    // Column widths in pixels. The name column has no width here because it stretches to fill the
    // remaining space.
    static const std::pair<int, int> lebar[] = {
        {colKode, 80}, {colTersedia, 60}, {colQty, 55}, {colSatuan, 55}, {colHargaJual, 85}, {colDiskPersen, 45},
        {colDiskNominal, 70}, {colDiskNilai, 65}, {colDiskABC, 65}, {colDiskABCNominal, 90}, {colDiskTotal, 70},
        {colSubtotal, 90}, {colMemo, 100}, {colGrup, 60}, {colStatus, 50}};
    for (const auto &[c, w] : lebar)
        dbgTemp->setColumnWidth(c, w);
    dbgTemp->verticalHeader()->setDefaultSectionSize(22);
    // The filter handles typing that goes to the new line's code, the Status toggle on Space and
    // the staff grid's Delete; see eventFilter.
    dbgTemp->installEventFilter(this);

    // Memo, hints and payment on the left, staff in the middle, amounts right.
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Memo"), pnlTrans));
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setMaximumHeight(48);
    Memo->setTabChangesFocus(true);
    left->addWidget(Memo);
    auto *bayar = new QGroupBox(QStringLiteral("Pembayaran"), pnlTrans);
    bayar->setObjectName(QStringLiteral("rgJenisBayar"));
    rbCash->setObjectName(QStringLiteral("rbCash"));
    rbNonCash->setObjectName(QStringLiteral("rbNonCash"));
    edtNoKartu->setObjectName(QStringLiteral("edtNoKartu"));
    edtNoKartu->setMaxLength(50);
    cbxBank->setObjectName(QStringLiteral("cbxBank"));
    cbxJenisBayar->setObjectName(QStringLiteral("cbxJenisBayar"));
    btnTambahJenisBayar->setObjectName(QStringLiteral("btnTambahJenisBayar"));
    btnTambahJenisBayar->setToolTip(QStringLiteral("Jenis bayar baru"));
    btnTambahJenisBayar->setMaximumWidth(28);
    auto *jenis = new QButtonGroup(this);
    jenis->addButton(rbCash);
    jenis->addButton(rbNonCash);
    auto *bayarGrid = new QGridLayout(bayar);
    bayarGrid->setContentsMargins(6, 2, 6, 4);
    bayarGrid->setVerticalSpacing(2);
    bayarGrid->addWidget(rbCash, 0, 0);
    bayarGrid->addWidget(rbNonCash, 0, 1);
    bayarGrid->addWidget(new QLabel(QStringLiteral("Nomor"), bayar), 0, 2);
    bayarGrid->addWidget(edtNoKartu, 0, 3, 1, 2);
    bayarGrid->addWidget(new QLabel(QStringLiteral("Bank"), bayar), 1, 0);
    bayarGrid->addWidget(cbxBank, 1, 1);
    bayarGrid->addWidget(new QLabel(QStringLiteral("Jenis Bayar"), bayar), 1, 2);
    bayarGrid->addWidget(cbxJenisBayar, 1, 3);
    bayarGrid->addWidget(btnTambahJenisBayar, 1, 4);
    bayarGrid->setColumnStretch(1, 1);
    bayarGrid->setColumnStretch(3, 1);
    left->addWidget(bayar);
    auto *hint = new QLabel(khusus ? QStringLiteral("* F3 pada kolom Kode: cari barang, pada Satuan: pilih satuan; "
                                                    "Spasi pada Status: Bonus / TT; Del: hapus baris; Ctrl+Enter: "
                                                    "baris bawahnya, dari baris terakhir ke baris baru")
                                   : QStringLiteral("* F3 pada kolom Kode: cari barang, pada Satuan: pilih satuan, pada "
                                                    "(a+b+c): diskon bertingkat; Spasi pada Status: Bonus / TT; Del: "
                                                    "hapus baris; Ctrl+Enter: baris bawahnya, dari baris terakhir ke "
                                                    "baris baru"),
                            pnlTrans);
    hint->setObjectName(QStringLiteral("lblHint"));
    hint->setWordWrap(true);
    left->addWidget(hint);

    dbgStaff->setObjectName(QStringLiteral("dbgStaff"));
    dbgStaff->setHorizontalHeaderLabels({QStringLiteral("Karyawan [F2]"), QStringLiteral("Jabatan")});
    dbgStaff->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgStaff->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgStaff->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgStaff->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    dbgStaff->setColumnWidth(1, 100);
    dbgStaff->verticalHeader()->hide();
    dbgStaff->verticalHeader()->setDefaultSectionSize(20);
    dbgStaff->setMaximumHeight(130);
    dbgStaff->installEventFilter(this);
    auto *staff = new QVBoxLayout;
    staff->setSpacing(2);
    staff->addWidget(new QLabel(QStringLiteral("Staff"), pnlTrans));
    staff->addWidget(dbgStaff, 1);

    pnlJumlah->setObjectName(QStringLiteral("pnlJumlah"));
    auto *amounts = new QGridLayout(pnlJumlah);
    amounts->setContentsMargins(0, 0, 0, 0);
    amounts->setVerticalSpacing(3);
    edtDiskPersen->setObjectName(QStringLiteral("edtDiskPersen"));
    edtDiskNilai->setObjectName(QStringLiteral("edtDiskNilai"));
    edtPersenPajak->setObjectName(QStringLiteral("edtPersenPajak"));
    for (QLineEdit *e : {edtSubTotal, edtDiskNominal, edtDiskonABCNominal, edtPajakNominal,
                         static_cast<QLineEdit *>(edtDiskPersen), static_cast<QLineEdit *>(edtDiskNilai),
                         static_cast<QLineEdit *>(edtPersenPajak)})
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtDiskPersen->setMaximumWidth(70);
    edtPersenPajak->setMaximumWidth(70);
    edtDiskPersen->setFieldName(QStringLiteral("Disk %"));
    edtPersenPajak->setFieldName(QStringLiteral("Pajak"));
    for (TAmountEdit *e : {edtDiskPersen, edtPersenPajak}) {
        e->setDecimals(2);
        e->setRange(TDecimal(), TDecimal(100));
    }
    edtDiskNilai->setFieldName(QStringLiteral("Disk Nilai"));
    auto *abc = new QHBoxLayout;
    abc->setContentsMargins(0, 0, 0, 0);
    abc->setSpacing(2);
    edtDiskonABC->setMaximumWidth(70);
    abc->addWidget(edtDiskonABC);
    abc->addWidget(btnDiskonABC);
    amounts->addWidget(new QLabel(QStringLiteral("Subtotal"), pnlJumlah), 0, 0);
    amounts->addWidget(edtSubTotal, 0, 2);
    amounts->addWidget(new QLabel(QStringLiteral("Disk %"), pnlJumlah), 1, 0);
    amounts->addWidget(edtDiskPersen, 1, 1);
    amounts->addWidget(edtDiskNominal, 1, 2);
    amounts->addWidget(new QLabel(QStringLiteral("Disk Nilai"), pnlJumlah), 2, 0);
    amounts->addWidget(edtDiskNilai, 2, 2);
    amounts->addWidget(new QLabel(QStringLiteral("Disk A+B+C"), pnlJumlah), 3, 0);
    amounts->addLayout(abc, 3, 1);
    amounts->addWidget(edtDiskonABCNominal, 3, 2);
    amounts->addWidget(new QLabel(QStringLiteral("Pajak"), pnlJumlah), 4, 0);
    amounts->addWidget(edtPersenPajak, 4, 1);
    amounts->addWidget(edtPajakNominal, 4, 2);

    auto *summary = new QHBoxLayout;
    summary->addLayout(left, 4);
    summary->addSpacing(12);
    summary->addLayout(staff, 2);
    summary->addSpacing(12);
    summary->addWidget(pnlJumlah, 3);

    auto *layout = new QVBoxLayout(pnlTrans);
    layout->addLayout(header);
    layout->addWidget(dbgTemp, 1);
    layout->addLayout(summary);
    if (khusus)
        pnlJumlah->hide();

    chkCetakNota->setObjectName(QStringLiteral("chkCetakNota"));
    chkCetakSuratJalan->setObjectName(QStringLiteral("chkCetakSuratJalan"));
    // Both print options are inserted at position 0, so Cetak Nota ends up first, followed by
    // Cetak Surat Jalan and then the base buttons.
    if (auto *buttons = qobject_cast<QBoxLayout *>(pnlButton->layout())) {
        buttons->insertWidget(0, chkCetakSuratJalan);
        buttons->insertWidget(0, chkCetakNota);
    }
    IgnoreChanges(chkCetakNota);
    IgnoreChanges(chkCetakSuratJalan);

    _TukarPoin->setShortcut(QKeySequence(Qt::ALT | Qt::Key_P));
    _HapusPoin->setShortcut(QKeySequence(Qt::ALT | Qt::Key_H));
    _CariKaryawan->setShortcut(QKeySequence(Qt::Key_F2));
    _TukarPoin->setOnExecute([this] { tukarPoin(); });
    _HapusPoin->setOnExecute([this] { hapusPoin(); });
    // F2 adds a staff member at most once. Picking an employee already in the list changes
    // nothing; a new one is appended and becomes the current row.
    _CariKaryawan->setOnExecute([this] {
        const TDataKaryawan k = CariKaryawan(QString());
        if (KunciKosong(k.idkaryawan))
            return;
        for (const TStaffPOS &s : m_dok.staff) {
            if (s.idkaryawan == k.idkaryawan.toInt())
                return;
        }
        m_dok.staff.append({k.idkaryawan.toInt(), k.idjabatan.toInt(), k.jabatan, k.nama});
        tampilkanStaff();
        dbgStaff->setCurrentCell(int(m_dok.staff.size()) - 1, 0);
    });
    // Window-wide context, so the shortcuts also fire while a grid or edit inside the window has
    // the focus.
    for (TArAction *a : {_TukarPoin, _HapusPoin, _CariKaryawan}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }

    // Each bank shows as "namabank - norekening" with its idbank as data, after a blank first
    // entry whose data is 0.
    QSqlQuery bank = RetailConnection()->query(TSqlText("SELECT idbank, namabank, norekening FROM bank ORDER BY namabank"));
    cbxBank->addItem(QString(), 0);
    while (bank.next())
        cbxBank->addItem(bank.value(1).toString() + QStringLiteral(" - ") + bank.value(2).toString(), bank.value(0));
    muatJenisBayar();
    rbCash->setChecked(true);
    rbHargaJual->setChecked(true);

    _OnClearForm->setOnExecute([this] { OnClearFormExecute(); });
    SetAskOnClose(true);
    ConnectGuarded(btnSimpan, &QPushButton::clicked, this, [this] { btnSimpanClick(); });
    ConnectGuarded(btnCariPelanggan, &QPushButton::clicked, this, [this] { pilihPelanggan(); });
    // An empty key from the picker means it was cancelled, and the current employee stays; the
    // warehouse and term pickers below follow the same rule.
    ConnectGuarded(btnCariKaryawan, &QPushButton::clicked, this, [this] {
        const TDataKaryawan k = CariKaryawan(edtKaryawan->text());
        if (KunciKosong(k.idkaryawan))
            return;
        m_dok.idkaryawan = k.idkaryawan;
        edtKaryawan->setText(k.nama);
    });
    ConnectGuarded(btnCariGudang, &QPushButton::clicked, this, [this] {
        const TDataGudang g = CariGudang(edtGudang->text());
        if (KunciKosong(g.idgudang))
            return;
        m_dok.idgudang = g.idgudang;
        edtGudang->setText(g.asalgudang);
    });
    ConnectGuarded(btnCariTermin, &QPushButton::clicked, this, [this] {
        // Every term: the current one is no keyword to narrow the list to.
        const TDataTermin t = CariTermin(QString());
        if (KunciKosong(t.idtermin))
            return;
        m_dok.idtermin = t.idtermin;
        edtTermin->setText(t.termin);
        // The due date is worked out once from the sale date and the term's days, months and
        // years, so a later change of the sale date does not move it.
        dtpJatuhTempo->setDate(JatuhTempoBeli(dtpTanggal->date(), t.hari.toInt(), t.bulan.toInt(), t.tahun.toInt()));
    });
    // Unchecking clears the number and disables the field; record() also stores no number while
    // the box is unchecked.
    ConnectGuarded(chkFaktur, &QCheckBox::clicked, this, [this] {
        edtNoFaktur->clear();
        edtNoFaktur->setEnabled(chkFaktur->isChecked());
    });
    ConnectGuarded(btnDiskonABC, &QPushButton::clicked, this, [this] { btnDiskonABCClick(); });
    connect(rbCash, &QRadioButton::toggled, this, [this] { aturJenisBayar(); });
    ConnectGuarded(btnTambahJenisBayar, &QPushButton::clicked, this, [this] {
        const TDataJenisBayar j = CariJenisBayar(QStringLiteral("NewData"));
        if (!KunciKosong(j.idjenisbayar))
            muatJenisBayar(j.idjenisbayar);
    });
    // Changes to the header percentage, nominal discount and tax recompute the totals.
    for (TAmountEdit *e : {edtDiskPersen, edtDiskNilai, edtPersenPajak})
        connect(e, &TAmountEdit::valueChanged, this, [this] { RunGuarded(this, [this] { hitungTotal(); }); });
    // F3 per column: the unit list on Satuan, the line cascade on (a+b+c), and the item search
    // with the header checks on Kode.
    const auto pilih = [this](int r, int c) {
        if (c == colSatuan)
            pilihSatuan(r);
        else if (c == colDiskABC)
            diskonABCBaris(r);
        else if (c == colKode)
            PilihBarang(r, true);
    };
    // Only these columns accept typing. Edits go to cellChanged, and m_mengisi is passed so that
    // fills made by tampilkan can be told apart from the user's edits.
    SetLineGrid(dbgTemp, {colKode, colQty, colHargaJual, colDiskPersen, colDiskNilai, colMemo}, &m_mengisi,
                [this](int row, int column) { cellChanged(row, column); },
                {[this] { nextCell(); }, pilih, [this](int r) { hapusBaris(r); }, [this] { barisBawah(); }});
    aturJenisBayar();
}

int TfrmJualBarang::indexOfRow(int row) const
{
    // Row 0 is the entry row and gives -1. With 3 lines, row 1 is index 2 (the newest) and row 3
    // is index 0.
    return row <= 0 ? -1 : int(m_dok.baris.size()) - row;
}

int TfrmJualBarang::rowOfIndex(int index) const
{
    // The inverse of indexOfRow, e.g. index 0 of 3 lines is row 3 and index 2 is row 1.
    return int(m_dok.baris.size()) - index;
}

// The picker lists goods without stock, and a typed code takes them.
bool TfrmJualBarang::tanpaStok() const
{
    // The restricted entry always lists goods with no stock; otherwise any setting other than "0"
    // allows them.
    return m_khusus || SettingPengaturan[pgJualStokNol] != QLatin1String("0");
}

TAturanJual TfrmJualBarang::aturan() const
{
    // Read at each use: the settings may change while the window is open.
    // The restricted entry always keeps quantities within the stock.
    TAturanJual a;
    // With the setting at "1", the full entry may sell beyond stock while the restricted one may
    // not, even though the restricted entry lists goods with no stock.
    a.jualStokNol = !m_khusus && SettingPengaturan[pgJualStokNol] != QLatin1String("0");
    a.jualRugi = SettingPengaturan[pgJualRugi] == QLatin1String("1");
    return a;
}

void TfrmJualBarang::OnClearFormExecute()
{
    // A new sale is dated and due on the server's current day. It takes the user's employee and
    // the workplace's warehouse when these are known, and the payment type currently chosen in the
    // combo.
    TPenjualanBarang d;
    d.tanggal = HariIniServer();
    d.jatuhtempo = d.tanggal;
    if (CurrentUser.idkaryawan)
        d.idkaryawan = CurrentUser.idkaryawan;
    if (!IdTempatTransaksi.trimmed().isEmpty())
        d.idgudang = IdTempatTransaksi.trimmed();
    d.idjenisbayar = cbxJenisBayar->currentData().toInt();
    setRecord(d);
    rbHargaJual->setChecked(true);
    edtTotalPoin->clear();
    dbgTemp->setCurrentCell(0, colKode);
}

void TfrmJualBarang::LoadJual(const QString &nonota)
{
    TPenjualanBarang d = MuatJual(nonota, RetailConnection());
    // The restricted entry loads without staff, so the record it saves carries an empty staff
    // list.
    if (m_khusus)
        d.staff.clear();
    setRecord(d);
}

void TfrmJualBarang::setRecord(const TPenjualanBarang &dokumen)
{
    // m_dok is replaced first; the widgets are then filled from it, and tampilkan redraws the
    // lines and the totals.
    m_dok = dokumen;
    chkFaktur->setChecked(m_dok.adaFaktur);
    edtNoFaktur->setText(m_dok.nofaktur);
    edtNoFaktur->setEnabled(m_dok.adaFaktur);
    dtpTanggal->setDate(m_dok.tanggal);
    dtpJatuhTempo->setDate(m_dok.jatuhtempo);
    Memo->setPlainText(m_dok.memo);
    edtDiskPersen->setValue(m_dok.diskpersen);
    edtDiskNilai->setValue(m_dok.disknilai);
    edtPersenPajak->setValue(m_dok.pajakpersen);
    edtDiskonABC->setText(m_dok.diskabc);
    // Empty keys show blank names without any lookup.
    const TDataPelanggan p = !KunciKosong(m_dok.idpelanggan) ? GetPelangganById(m_dok.idpelanggan) : TDataPelanggan();
    edtPelanggan->setText(p.nama);
    edtAlamat->setText(p.alamat);
    edtKaryawan->setText(!KunciKosong(m_dok.idkaryawan) ? GetKaryawanById(m_dok.idkaryawan.toInt()).nama : QString());
    edtGudang->setText(!KunciKosong(m_dok.idgudang) ? GetGudangById(m_dok.idgudang).asalgudang : QString());
    edtTermin->setText(!KunciKosong(m_dok.idtermin) ? GetTerminById(m_dok.idtermin.toString()).termin : QString());
    (m_dok.nonCash ? rbNonCash : rbCash)->setChecked(true);
    aturJenisBayar();
    edtNoKartu->setText(m_dok.nokartu);
    // A stored id that is not in the combo falls back to the blank first entry.
    cbxBank->setCurrentIndex(qMax(0, cbxBank->findData(m_dok.idbank)));
    cbxJenisBayar->setCurrentIndex(qMax(0, cbxJenisBayar->findData(m_dok.idjenisbayar)));
    tampilkan();
    tampilkanStaff();
}

TPenjualanBarang TfrmJualBarang::record() const
{
    // Starts from m_dok, so the lines, staff, rewards, ids and the header cascade carry over; only
    // the fields held in widgets are read here.
    TPenjualanBarang d = m_dok;
    d.adaFaktur = chkFaktur->isChecked();
    d.nofaktur = d.adaFaktur ? edtNoFaktur->text() : QString();
    d.tanggal = dtpTanggal->date();
    d.jatuhtempo = dtpJatuhTempo->date();
    d.memo = Memo->toPlainText();
    d.diskpersen = edtDiskPersen->value();
    d.disknilai = edtDiskNilai->value();
    d.pajakpersen = edtPersenPajak->value();
    d.nonCash = rbNonCash->isChecked();
    // Cash sales always store no card number and bank 0, whatever the fields hold.
    d.nokartu = d.nonCash ? edtNoKartu->text().trimmed() : QString();
    d.idbank = d.nonCash ? cbxBank->currentData().toInt() : 0;
    d.idjenisbayar = cbxJenisBayar->currentData().toInt();
    // A user id of 0 is stored as a null value.
    d.iduser = CurrentUser.iduser ? QVariant(CurrentUser.iduser) : QVariant();
    return d;
}

// The new-line row on top, then the lines newest first.
void TfrmJualBarang::tampilkan()
{
    // Marks the grid as being filled, so the cell writes below are not taken as user edits.
    m_mengisi = true;
    const int n = int(m_dok.baris.size());
    dbgTemp->setRowCount(n + 1);
    const auto set = [&](int row, int col, const QString &text, bool editable) {
        SetGridCell(dbgTemp, row, col, text, editable,
                    col == colTersedia || col == colQty || (col >= colHargaJual && col <= colSubtotal && col != colDiskABC));
    };
    // Row labels are "*" for the entry row, then line numbers counting down, e.g. 3, 2, 1 for
    // three lines.
    QStringList nomor{QStringLiteral("*")};
    for (int r = 1; r <= n; ++r)
        nomor.append(QString::number(indexOfRow(r) + 1));
    dbgTemp->setVerticalHeaderLabels(nomor);
    for (int r = 0; r <= n; ++r) {
        const int i = indexOfRow(r);
        // In the entry row only Kode is editable, and its number columns are blank instead of
        // showing 0.
        const bool ada = i >= 0;
        const TBarisJual b = ada ? m_dok.baris.at(i) : TBarisJual();
        const auto num = [&](const TDecimal &d) { return ada ? angka(d) : QString(); };
        set(r, colKode, b.kode, true);
        set(r, colNama, b.namabarang, false);
        set(r, colTersedia, num(b.qtyada), false);
        set(r, colQty, num(b.qty), ada);
        set(r, colSatuan, b.satuan, false);
        set(r, colHargaJual, num(b.hargajual), ada);
        set(r, colDiskPersen, num(b.diskpersen), ada);
        set(r, colDiskNominal, num(b.disknominal), false);
        set(r, colDiskNilai, num(b.disknilai), ada);
        set(r, colDiskABC, ada ? b.diskabc : QString(), false);
        set(r, colDiskABCNominal, num(b.diskabcnominal), false);
        set(r, colDiskTotal, num(b.disktotal()), false);
        set(r, colSubtotal, num(b.subtotal()), false);
        set(r, colMemo, b.memo, ada);
        set(r, colGrup, b.grup, false);
        set(r, colStatus, ada ? b.status : QString(), false);
    }
    m_mengisi = false;
    // The totals are recomputed after every redraw, so any change to a line updates them.
    hitungTotal();
}

void TfrmJualBarang::tampilkanStaff()
{
    dbgStaff->setRowCount(int(m_dok.staff.size()));
    for (int r = 0; r < m_dok.staff.size(); ++r) {
        dbgStaff->setItem(r, 0, new QTableWidgetItem(m_dok.staff.at(r).karyawan));
        dbgStaff->setItem(r, 1, new QTableWidgetItem(m_dok.staff.at(r).jabatan));
    }
}

// The totals come from record(), so the header fields as they are being edited count too. The
// cascade amount is the one btnDiskonABCClick stored, not a new calculation.
void TfrmJualBarang::hitungTotal()
{
    const TPenjualanBarang d = record();
    const TTotalJual t = HitungTotalJual(d);
    edtSubTotal->setText(angka(t.subtotal));
    edtDiskNominal->setText(angka(t.disknominal));
    edtDiskonABCNominal->setText(angka(d.diskabcnominal));
    edtPajakNominal->setText(angka(t.pajaknominal));
    edtTotal->setText(angka(t.total));
}

void TfrmJualBarang::pilihPelanggan()
{
    const TDataPelanggan p = CariPelanggan(edtPelanggan->text());
    if (KunciKosong(p.idpelanggan))
        return;
    m_dok.idpelanggan = p.idpelanggan;
    edtPelanggan->setText(p.nama);
    edtAlamat->setText(p.alamat);
    edtTotalPoin->setText(QString::number(p.totalpoin));
    // The customer's own percentage; lines keep their prices.
    edtDiskPersen->setValue(p.diskon_persen);
    hitungTotal();
}

// The header's cascade on the current subtotal; its amount stays when the
// lines change later.
void TfrmJualBarang::btnDiskonABCClick()
{
    // The current subtotal goes to the dialog as SQL text. The cascade text and its amount
    // returned by the dialog replace the stored ones.
    THasilDiskonABC hasil;
    ShowDiskonABCSubTotal(HitungTotalJual(record()).subtotal.toSql(), m_dok.diskabc, hasil);
    m_dok.diskabc = hasil.diskabc;
    m_dok.diskabcnominal = hasil.nominal;
    edtDiskonABC->setText(m_dok.diskabc);
    hitungTotal();
}

// A line's cascade on its price, an amount per unit.
void TfrmJualBarang::diskonABCBaris(int row)
{
    const int i = indexOfRow(row);
    if (i < 0)
        return;
    // Runs the same customer and invoice-number checks as the item search before the cascade
    // dialog opens.
    if (KunciKosong(m_dok.idpelanggan))
        ShowCheck(RequiredCheck(QStringLiteral("idpelanggan"), QStringLiteral("Pelanggan")), btnCariPelanggan);
    if (chkFaktur->isChecked() && edtNoFaktur->text().trimmed().isEmpty())
        ShowCheck(RequiredCheck(QStringLiteral("nofaktur"), QStringLiteral("nofaktur")), edtNoFaktur);
    TBarisJual &b = m_dok.baris[i];
    THasilDiskonABC hasil;
    ShowDiskonABCHarga(b.hargajual.toSql(), b.diskabc, QStringLiteral("jual"), hasil, b.diskabcnominal);
    // The new cascade is applied and the line recomputed on a copy, so the stored line keeps its
    // old values until the total discount has been compared with the price.
    TBarisJual baru = b;
    baru.diskabc = hasil.diskabc;
    baru.diskabcnominal = hasil.nominal;
    HitungBarisJual(baru);
    if (baru.disktotal() > baru.hargajual)
        ShowWarning(QStringLiteral("Diskon barang %1 melebihi harga jualnya").arg(b.kode), true);
    b = baru;
    tampilkan();
    dbgTemp->setCurrentCell(row, colDiskABC);
}

void TfrmJualBarang::pilihSatuan(int row)
{
    const int i = indexOfRow(row);
    if (i < 0)
        return;
    TBarisJual &b = m_dok.baris[i];
    const QList<TSatuanBeli> satuan = SatuanBarangBeli(b.kodebarang, RetailConnection());
    // A negative choice means the unit list was cancelled, and the line stays as it was.
    const int pilihan = PilihSatuanDari(this, satuan, b.idsatuan);
    if (pilihan < 0)
        return;
    const TSatuanBeli &s = satuan.at(pilihan);
    // GantiSatuanJual changes the stored line. A copy is kept so pesanUbah can report the price
    // after the redraw.
    const THasilUbah hasil = GantiSatuanJual(b, s.idsatuan, s.satuan, s.faktor, aturan());
    const TBarisJual baris = b;
    tampilkan();
    dbgTemp->setCurrentCell(row, colSatuan);
    pesanUbah(hasil, baris);
}

bool TfrmJualBarang::IsiBarang(int row, const QString &kodebarang)
{
    // Uses the customer's own prices when "Per Harga Pelanggan" is chosen. An empty kodebarang
    // means no line could be built, and the grid is left untouched.
    const TBarisJual b = BarisBarangJual(kodebarang, m_dok.idpelanggan, m_dok.idgudang, rbHargaPelanggan->isChecked(),
                                         RetailConnection());
    if (b.kodebarang.isEmpty())
        return false;
    const int i = indexOfRow(row);
    // The entry row appends a new line. An existing row is replaced but keeps its Status (bonus or
    // trade-in).
    if (i < 0) {
        m_dok.baris.append(b);
    } else {
        const QString status = m_dok.baris.at(i).status;
        m_dok.baris[i] = b;
        m_dok.baris[i].status = status;
    }
    tampilkan();
    // The cursor goes to Qty: row 1 for an appended line, since the newest line is on top, or the
    // same row for a replaced one.
    dbgTemp->setCurrentCell(rowOfIndex(i < 0 ? int(m_dok.baris.size()) - 1 : i), colQty);
    return true;
}

// Items are looked up in the sale's warehouse: none chosen refuses, with
// the focus on its button.
void TfrmJualBarang::perluGudang()
{
    if (KunciKosong(m_dok.idgudang))
        ShowCheck(RequiredCheck(QStringLiteral("idgudang"), QStringLiteral("Gudang")), btnCariGudang);
}

// The item list: goods of the sale's warehouse that are not bonus items,
// with stock unless selling without stock is allowed (the restricted entry
// lists them whatever their stock), and every service. "Per Harga Jual":
// the goods priced at the customer's level; "Per Harga Pelanggan": those
// with a price of the customer's own.
void TfrmJualBarang::PilihBarang(int row, bool periksa)
{
    if (periksa) {
        if (KunciKosong(m_dok.idpelanggan))
            ShowCheck(RequiredCheck(QStringLiteral("idpelanggan"), QStringLiteral("Pelanggan")), btnCariPelanggan);
        if (chkFaktur->isChecked() && edtNoFaktur->text().trimmed().isEmpty())
            ShowCheck(RequiredCheck(QStringLiteral("nofaktur"), QStringLiteral("nofaktur")), edtNoFaktur);
        perluGudang();
    }
    const int i = indexOfRow(row);
    // The search starts from the row's current code; from the entry row it starts empty.
    const QString kata = i >= 0 ? m_dok.baris.at(i).kode : QString();
    TDataBarang b;
    if (rbHargaPelanggan->isChecked())
        CariBarangHargaPelanggan(kata, HargaPelangganJualSQL(m_dok.idpelanggan, m_dok.idgudang), b);
    else
        b = CariBarang(kata, SyaratBarangJual(m_dok.idgudang, tanpaStok(), m_dok.idpelanggan.toInt()) +
                                 TSqlText(" group by kodebarang"));
    // A cancelled search redraws the grid, which puts back whatever was in the edited cell.
    if (b.kodebarang.isEmpty()) {
        tampilkan();
        return;
    }
    IsiBarang(row, b.kodebarang);
}

void TfrmJualBarang::cellChanged(int row, int column)
{
    const QString text = dbgTemp->item(row, column) ? dbgTemp->item(row, column)->text().trimmed() : QString();
    const int i = indexOfRow(row);
    if (column == colKode) {
        // Clearing a code does not remove the line; the redraw restores the old code.
        if (text.isEmpty()) {
            tampilkan();
            return;
        }
        if (KunciKosong(m_dok.idgudang)) {
            tampilkan();
            dbgTemp->setCurrentCell(row, colKode);
            perluGudang();
        }
        const TDataBarang found = GetBarangByKode(text, {}, 1, RetailConnection());
        // A typed code takes what the picker lists; a trade-in comes from the customer.
        const QString tolak = found.kodebarang.isEmpty()
                                  ? QStringLiteral("Barang dengan kode %1 tidak ditemukan").arg(text)
                              : i >= 0 && m_dok.baris.at(i).tt()
                                  ? QString()
                                  : TolakBarangJual(found.kodebarang, m_dok.idgudang, tanpaStok(), m_dok.idpelanggan,
                                                    rbHargaPelanggan->isChecked(), RetailConnection());
        // A refused code is redrawn away and the cell gets the focus back before the warning is
        // shown.
        if (!tolak.isEmpty()) {
            tampilkan();
            dbgTemp->setCurrentCell(row, colKode);
            ShowWarning(tolak, true);
        }
        IsiBarang(row, found.kodebarang);
        return;
    }
    if (i < 0)
        return;
    TBarisJual &b = m_dok.baris[i];
    THasilUbah hasil;
    if (column == colMemo) {
        // The memo is cut to 50 characters.
        b.memo = text.left(50);
    } else {
        TDecimal d;
        // Text that is not a number, or is negative, is refused, and the redraw puts back the old
        // value.
        if (!TAmountEdit::parse(text, &d) || d.isNegative()) {
            tampilkan();
            dbgTemp->setCurrentCell(row, column);
            ShowWarning(TAmountEdit::notANumber(GridColumnTitle(dbgTemp, column), text), true);
        }
        TBarisJual baru = b;
        switch (column) {
        case colQty: baru.qty = d; break;
        case colHargaJual: baru.hargajual = d; break;
        case colDiskPersen: baru.diskpersen = d; break;
        case colDiskNilai: baru.disknilai = d; break;
        default: break;
        }
        // Under the current rules, PeriksaBarisJual may raise the price up to cost or cut the
        // quantity to stock; hasil records which of these happened, for pesanUbah.
        hasil = PeriksaBarisJual(baru, aturan());
        if (baru.disktotal() > baru.hargajual) {
            tampilkan();
            dbgTemp->setCurrentCell(row, column);
            ShowWarning(QStringLiteral("Diskon barang %1 melebihi harga jualnya").arg(b.kode), true);
        }
        // The edited line replaces the stored one only after the number check and the
        // discount-versus-price check.
        b = baru;
    }
    tampilkan();
    dbgTemp->setCurrentCell(row, column);
    pesanUbah(hasil, b);
}

// What a change did to the line besides what was typed.
void TfrmJualBarang::pesanUbah(const THasilUbah &hasil, const TBarisJual &baris)
{
    // Reports the raised price using the line after the change, e.g. "dinaikkan menjadi
    // 12,500.00".
    if (hasil.hargaDinaikkan)
        ShowInfo(QStringLiteral("Harga jual barang %1 di bawah harga pokok, dinaikkan menjadi %2")
                     .arg(baris.kode, angka(baris.hargajual)));
    if (hasil.qtyDipotong)
        ShowInfo(QStringLiteral("Qty melebihi stok persediaan"));
}

// Enter: "Kode" (filled) and "Nama Barang" to "Tersedia", then "Qty",
// "Satuan", "Harga Jual"; from the price and its discounts to "Kode" of the
// next line; from a later column to "Kode" of the same line. An empty code
// opens the item search.
void TfrmJualBarang::nextCell()
{
    const int row = dbgTemp->currentRow();
    const int col = dbgTemp->currentColumn();
    if (row < 0)
        return;
    // From the entry row Enter only acts on Kode, where it opens the item search; it never moves
    // along an empty line.
    if (indexOfRow(row) < 0) {
        if (col == colKode)
            PilihBarang(row, false);
        return;
    }
    // The line below, or the new line after the last.
    const int bawah = row + 1 < dbgTemp->rowCount() ? row + 1 : 0;
    switch (col) {
    case colKode:
    case colNama: dbgTemp->setCurrentCell(row, colTersedia); break;
    case colTersedia: dbgTemp->setCurrentCell(row, colQty); break;
    case colQty: dbgTemp->setCurrentCell(row, colSatuan); break;
    // The restricted entry has no price columns, so Enter on Satuan goes to the Kode of the next
    // line.
    case colSatuan: dbgTemp->setCurrentCell(m_khusus ? bawah : row, m_khusus ? colKode : colHargaJual); break;
    case colHargaJual:
    case colDiskPersen:
    case colDiskNominal:
    case colDiskNilai: dbgTemp->setCurrentCell(bawah, colKode); break;
    default: dbgTemp->setCurrentCell(row, colKode); break;
    }
}

// Ctrl+Enter: the line below in the same column; from the last line the
// new line's "Kode".
void TfrmJualBarang::barisBawah()
{
    const int row = dbgTemp->currentRow();
    if (row < 0)
        return;
    // The row below in a newest-first grid holds an older line. The last row wraps to the entry
    // row's code, not to the same column.
    if (row + 1 < dbgTemp->rowCount())
        dbgTemp->setCurrentCell(row + 1, dbgTemp->currentColumn());
    else
        dbgTemp->setCurrentCell(0, colKode);
}

void TfrmJualBarang::hapusBaris(int row)
{
    const int i = indexOfRow(row);
    // The entry row has no line to delete.
    if (i < 0)
        return;
    m_dok.baris.removeAt(i);
    tampilkan();
    // After a delete the cursor returns to the entry row's code, because the row numbers of later
    // lines have shifted.
    dbgTemp->setCurrentCell(0, colKode);
}

void TfrmJualBarang::muatJenisBayar(const QVariant &pilih)
{
    // Keeps the chosen type across a reload, or selects the type just added; an id that is no
    // longer in the table selects the blank entry.
    const QVariant tadi = pilih.isValid() ? pilih : cbxJenisBayar->currentData();
    cbxJenisBayar->clear();
    cbxJenisBayar->addItem(QString(), 0);
    QSqlQuery q = RetailConnection()->query(TSqlText("SELECT idjenisbayar, jenisbayar FROM jenisbayar ORDER BY jenisbayar"));
    while (q.next())
        cbxJenisBayar->addItem(q.value(1).toString(), q.value(0));
    cbxJenisBayar->setCurrentIndex(qMax(0, cbxJenisBayar->findData(tadi)));
}

// Cash empties the card number and the bank; the payment type stays.
void TfrmJualBarang::aturJenisBayar()
{
    const bool kartu = rbNonCash->isChecked();
    edtNoKartu->setEnabled(kartu);
    cbxBank->setEnabled(kartu);
    // New payment types can be added only while Non Cash is chosen.
    btnTambahJenisBayar->setEnabled(kartu);
    if (!kartu) {
        edtNoKartu->clear();
        cbxBank->setCurrentIndex(0);
    }
}

// The customer's redemptions; the first free item among them becomes a
// bonus line "(Reward) ..." at its price, given away in full.
void TfrmJualBarang::tukarPoin()
{
    // Needs a customer and a handler, and then the customer's hitungpoin flag must be 1; otherwise
    // nothing happens and nothing is shown.
    if (KunciKosong(m_dok.idpelanggan) || !tukarPoinJual())
        return;
    QSqlQuery q = RetailConnection()->query(SqlFormat(
        "SELECT COALESCE(hitungpoin,0) FROM pelanggan WHERE idpelanggan=%1", {SqlKey(m_dok.idpelanggan)}));
    if (!q.next() || q.value(0).toInt() != 1)
        return;
    // The handler edits a copy, so m_dok.reward changes only when it returns true.
    QList<TRewardPOS> reward = m_dok.reward;
    if (!tukarPoinJual()(m_dok.nonota, m_dok.idpelanggan, reward))
        return;
    m_dok.reward = reward;
    // Earlier reward lines are dropped before the new one is added, so redeeming again does not
    // duplicate them.
    m_dok.baris.removeIf([](const TBarisJual &b) { return b.namabarang.startsWith(kReward); });
    for (const TRewardPOS &r : m_dok.reward) {
        if (r.jenisreward != QLatin1String("Gratis"))
            continue;
        TBarisJual b = BarisBarangJual(r.kodebarang, m_dok.idpelanggan, m_dok.idgudang, false, RetailConnection());
        // Only the first free reward is taken. If its item cannot be made into a line, no bonus
        // line is added at all.
        if (b.kodebarang.isEmpty())
            break;
        // The name is kept to 50 characters, prefix included.
        b.namabarang = (kReward + QLatin1Char(' ') + r.namabarang).left(50);
        b.grup = QStringLiteral("Barang");
        b.qty = r.jmlbarang;
        b.hargajual = b.hargajualtemp = b.hargaasli = r.hargajual;
        b.diskpersen = TDecimal();
        // The nominal discount equals the price, which gives the item away in full, and the
        // cascade is set to zero.
        b.disknilai = r.hargajual;
        b.diskabc = QStringLiteral("0+0+0");
        b.diskabcnominal = TDecimal();
        b.status = QStringLiteral("Bonus");
        HitungBarisJual(b);
        m_dok.baris.append(b);
        break;
    }
    tampilkan();
}

void TfrmJualBarang::hapusPoin()
{
    // Removes the reward lines together with every redemption, so the next save carries none.
    m_dok.baris.removeIf([](const TBarisJual &b) { return b.namabarang.startsWith(kReward); });
    m_dok.reward.clear();
    tampilkan();
}

bool TfrmJualBarang::eventFilter(QObject *watched, QEvent *event)
{
    // Delete on the staff grid removes the current staff member. The key is consumed even when
    // there is no current row.
    if (watched == dbgStaff && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        const int r = dbgStaff->currentRow();
        if (r >= 0 && r < m_dok.staff.size()) {
            m_dok.staff.removeAt(r);
            tampilkanStaff();
        }
        return true;
    }
    // Text typed on a cell that takes none starts a new line's "Kode" with it.
    if (watched == dbgTemp && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QTableWidgetItem *item = dbgTemp->currentItem();
        // A printable character without Ctrl, Alt or Meta counts as typing; Shift is allowed.
        const bool ketik = !key->text().trimmed().isEmpty() && key->text().at(0).isPrint()
                           && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        // Redirects unless the current column accepts typing and the cell is editable. The key is
        // sent again as a copy to the entry row's Kode, so the first character is not lost.
        if (ketik && item && !(TGridTyping::of(dbgTemp)->typed(item->column()) && (item->flags() & Qt::ItemIsEditable))) {
            dbgTemp->setCurrentCell(0, colKode);
            QKeyEvent ulang(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
            QCoreApplication::sendEvent(dbgTemp, &ulang);
            return true;
        }
    }
    // Space on Status: ordinary, bonus, trade-in, ordinary again.
    if (watched == dbgTemp && event->type() == QEvent::KeyPress
        && TombolBarisFaktur(
            dbgTemp, static_cast<QKeyEvent *>(event), colStatus, indexOfRow(dbgTemp->currentRow()),
            [this](int i) {
                TBarisJual &b = m_dok.baris[i];
                // The cycle is "-", then Bonus, then TT, then "-"; any other stored value goes to
                // "-".
                b.status = b.status == QLatin1String("-")       ? QStringLiteral("Bonus")
                           : b.status == QLatin1String("Bonus") ? QStringLiteral("TT")
                                                                : QStringLiteral("-");
            },
            [this] { tampilkan(); }))
        return true;
    return TfrmTransaksi::eventFilter(watched, event);
}

void TfrmJualBarang::btnSimpanClick()
{
    // An open cell editor is committed first, so its value reaches m_dok through cellChanged
    // before record() reads it.
    CommitGridEdit(dbgTemp);
    const TPenjualanBarang d = record();
    const TCheckJual check = CheckJual(d, RetailConnection());
    // When the check fails on a line, the cursor moves to that line's Qty before the message is
    // shown.
    if (!check.ok() && check.baris >= 0)
        dbgTemp->setCurrentCell(rowOfIndex(check.baris), colQty);
    // Each failed field name maps to the widget that gets the focus for the message.
    ShowCheck(check, {{QStringLiteral("nofaktur"), edtNoFaktur},
                      {QStringLiteral("diskpersen"), edtDiskPersen},
                      {QStringLiteral("disknilai"), edtDiskNilai},
                      {QStringLiteral("pajakpersen"), edtPersenPajak},
                      {QStringLiteral("idpelanggan"), btnCariPelanggan},
                      {QStringLiteral("idkaryawan"), btnCariKaryawan},
                      {QStringLiteral("idtermin"), btnCariTermin},
                      {QStringLiteral("idgudang"), btnCariGudang},
                      {QStringLiteral("baris"), dbgTemp}});
    THasilSimpanJual hasil;
    TSaveSteps steps;
    steps.Connection = RetailConnection();
    steps.After = asClear;
    steps.Message = QStringLiteral("Your data has been saved successfully.");
    // Both previews after the commit: nothing of the sale stays locked while
    // they are open, and a failed save shows none.
    const bool nota = chkCetakNota->isChecked();
    const bool suratJalan = chkCetakSuratJalan->isChecked();
    if (nota || suratJalan) {
        // hasil is captured by reference, so it already holds the new nota number when Print runs
        // after the save.
        steps.Print = [&hasil, nota, suratJalan] {
            const auto cetak = [&hasil](int kind, const QString &gagal) {
                // A print failure only warns, and SilentAbort passes without a message; either way
                // the sale is already saved.
                try {
                    PrintNota(kind, hasil.nonota, srPreview);
                } catch (const SilentAbort &) {
                } catch (const std::exception &e) {
                    ShowWarning(gagal + QStringLiteral("\r\nPesan kesalahan : ") + QString::fromUtf8(e.what()));
                }
            };
            if (nota)
                cetak(1, QStringLiteral("Tidak bisa mencetak nota"));
            if (suratJalan)
                cetak(8, QStringLiteral("Tidak bisa mencetak Surat Jalan "));
        };
    }
    TOpsiSimpanJual opsi = OpsiSimpanJualDariSetting();
    // Saving limits quantities to stock exactly when the line rules do not allow selling beyond
    // stock.
    opsi.batasStok = !aturan().jualStokNol;
    if (!Save([&] { hasil = SimpanJual(d, opsi, RetailConnection()); }, steps))
        return;
    // The saved number is kept in m_saved. The after-saved action runs only when one was set.
    m_saved = hasil.nonota;
    if (_OnAfterSaved->onExecute())
        RunGuarded(this, [this] { _OnAfterSaved->execute(); });
}

// penuh chooses the full form; otherwise TfrmJualKhusus opens. Both run modally on the stack.
void ShowJualBarang(const QVariant &key, bool penuh, const std::function<void()> &afterSaved)
{
    const auto buka = [&](TfrmJualBarang &form) {
        // A sale that is gone opens nothing.
        try {
            // A key loads that sale through LoadJual. An EArError raised while opening, e.g. for a
            // sale that no longer exists, is shown as information and opens nothing.
            ExecTransaksiForm(form, key, afterSaved, [&] { form.LoadJual(key.toString()); });
        } catch (const EArError &e) {
            ShowInfo(e.message());
        }
    };
    if (penuh) {
        // CloseForms is called for the same window class before the new one opens.
        CloseForms(QLatin1String(TfrmJualBarang::staticMetaObject.className()), qApp, false);
        TfrmJualBarang form(QApplication::activeWindow());
        buka(form);
    } else {
        CloseForms(QLatin1String(TfrmJualKhusus::staticMetaObject.className()), qApp, false);
        TfrmJualKhusus form(QApplication::activeWindow());
        buka(form);
    }
}

void SetTukarPoinJual(TTukarPoinJual tukar)
{
    // Replaces the handler that every sale window's tukarPoin uses from then on.
    tukarPoinJual() = std::move(tukar);
}
