/*
 * Builds the stock adjustment entry window and its consignment stock-in variant, one class
 * switched by the konsinyasi flag. Typing and pickers write into the document held in m_dok.
 * tampilkan then redraws the whole grid from m_dok, with m_mengisi raised while it fills the
 * cells. record() copies m_dok and adds the header controls, and the save checks that copy before
 * storing it through SimpanPenyesuaian. The item picker is kept once for all stock windows, and
 * the module's Show functions refuse a document that can no longer be edited before they open the
 * window modally.
 */
#include "PenyesuaianStokUnit.h"

#include "ArAction.h"
#include "ArAmountEdit.h"
#include "BarisDokumen.h"
#include "ArGridTyping.h"
#include "ArConnection.h"
#include "ArDateEdit.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "CariBarangUnit.h"
#include "GudangUnit.h"
#include "KaryawanUnit.h"
#include "PrintNota.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

TPilihBarang &pilihBarang()
{
    // A function-local static, so one SetPilihBarangStok call serves every stock window and the
    // filter panel. It starts as an empty std::function, which callers test before calling it.
    static TPilihBarang pilih;
    return pilih;
}

// An amount or quantity the Indonesian way, with the decimals it has.
QString angka(const TDecimal &d)
{
    // Finds the fewest decimals that leave the value unchanged, capped at TDecimal::Places. For
    // 1.25, rounding to 0 places gives 1 and to 1 place gives 1.3, both different, while 2 places
    // gives 1.25, so two decimals are shown. For 7, zero decimals are shown.
    int decimals = 0;
    while (decimals < TDecimal::Places && d.roundHalfUp(decimals) != d)
        ++decimals;
    return TAmountEdit::format(d, decimals);
}

// A quantity or price as typed ("1.250,5"); empty is 0.
std::optional<TDecimal> bacaAngka(const QString &text)
{
    TDecimal d;
    // Text that TAmountEdit::parse refuses gives nullopt, which cellChanged reports as not a
    // number.
    return TAmountEdit::parse(text, &d) ? std::optional<TDecimal>(d) : std::nullopt;
}

} // namespace

void SetPilihBarangStok(TPilihBarang pilih)
{
    pilihBarang() = std::move(pilih);
}

const TPilihBarang &PilihBarangStok()
{
    return pilihBarang();
}

TfrmPenyesuaianStok::TfrmPenyesuaianStok(QWidget *parent, bool konsinyasi)
    : TfrmTransaksi(parent)
    , dtpTglPenyesuaian(new TDateEdit(pnlTrans))
    , edtKaryawan(new QLineEdit(pnlTrans))
    , btnCariKaryawan(new QPushButton(QStringLiteral("..."), pnlTrans))
    , edtTipe(new QComboBox(pnlTrans))
    , edtMemo(new QLineEdit(pnlTrans))
    , cbxGudang(new QComboBox(pnlTrans))
    , dbgTemp(new QTableWidget(0, colCount, pnlTrans))
    , edtSubTotal(new QLineEdit(pnlTrans))
    , chkCetakNota(new QCheckBox(QStringLiteral("Cetak Nota"), pnlTrans))
    , m_konsinyasi(konsinyasi)
{
    // The konsinyasi flag picks the object name, title and icon, so both windows share this one
    // class.
    setObjectName(konsinyasi ? QStringLiteral("frmBarangKonsinyasi") : QStringLiteral("frmPenyesuaianStok"));
    setWindowTitle(konsinyasi ? QStringLiteral("Barang Konsinyasi") : QStringLiteral("Penyesuaian Stok"));
    resize(980, 600);
    SetTitle(pnlTitle, windowTitle(),
             FormActionIcon(konsinyasi ? QStringLiteral("_BarangKonsinyasi") : QStringLiteral("_PenyesuaianStok")));

    auto *group = new QGroupBox(QStringLiteral("Data Penyesuaian"), pnlTrans);
    auto *form = new QFormLayout;
    dtpTglPenyesuaian->setObjectName(QStringLiteral("dtpTglPenyesuaian"));
    dtpTglPenyesuaian->setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia));
    dtpTglPenyesuaian->setDisplayFormat(QStringLiteral("dd MMMM yyyy"));
    dtpTglPenyesuaian->setCalendarPopup(true);
    form->addRow(QStringLiteral("Tanggal"), dtpTglPenyesuaian);
    auto *karyawan = new QHBoxLayout;
    edtKaryawan->setObjectName(QStringLiteral("edtKaryawan"));
    edtKaryawan->setReadOnly(true);
    btnCariKaryawan->setObjectName(QStringLiteral("btnCariKaryawan"));
    btnCariKaryawan->setFixedWidth(28);
    karyawan->addWidget(edtKaryawan);
    karyawan->addWidget(btnCariKaryawan);
    form->addRow(QStringLiteral("Karyawan"), karyawan);
    edtTipe->setObjectName(QStringLiteral("edtTipe"));
    form->addRow(QStringLiteral("Tipe"), edtTipe);
    // The type row is hidden for consignment because record() then fixes idtipe to
    // kTipeKonsinyasi.
    form->setRowVisible(edtTipe, !konsinyasi);
    edtMemo->setObjectName(QStringLiteral("edtMemo"));
    edtMemo->setMaxLength(100);
    form->addRow(QStringLiteral("Memo"), edtMemo);
    cbxGudang->setObjectName(QStringLiteral("cbxGudang"));
    form->addRow(QStringLiteral("Penyimpanan baris baru"), cbxGudang);
    group->setLayout(form);

    dbgTemp->setObjectName(QStringLiteral("dbgTemp"));
    dbgTemp->setHorizontalHeaderLabels({QStringLiteral("Kode"), QStringLiteral("Nama Barang"),
                                        QStringLiteral("Penyimpanan"), QStringLiteral("Qty\nSekarang"),
                                        QStringLiteral("Qty\nSebelum"), QStringLiteral("Qty\nAdjust"),
                                        QStringLiteral("Satuan"), QStringLiteral("Harga Pokok"),
                                        QStringLiteral("Memo"), QStringLiteral("Tgl Kadaluarsa")});
    // The Qty Adjust column is built but hidden; tampilkan still fills it.
    dbgTemp->setColumnHidden(colQtyAdj, true);
    dbgTemp->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgTemp->horizontalHeader()->setSectionResizeMode(colNama, QHeaderView::Stretch);
    // Code and place columns get 110 pixels, the other fixed columns 90; the name column
    // stretches.
    for (int c : {colKode, colGudang, colQty, colQtyAda, colSatuan, colHarga, colKadaluarsa})
        dbgTemp->setColumnWidth(c, c == colKode || c == colGudang ? 110 : 90);
    dbgTemp->verticalHeader()->setDefaultSectionSize(22);

    auto *total = new QHBoxLayout;
    chkCetakNota->setObjectName(QStringLiteral("chkCetakNota"));
    edtSubTotal->setObjectName(QStringLiteral("edtSubTotal"));
    edtSubTotal->setReadOnly(true);
    edtSubTotal->setAlignment(Qt::AlignRight);
    edtSubTotal->setMaximumWidth(180);
    total->addWidget(chkCetakNota);
    total->addStretch();
    total->addWidget(new QLabel(QStringLiteral("Total"), pnlTrans));
    total->addWidget(edtSubTotal);

    auto *layout = new QVBoxLayout(pnlTrans);
    layout->addWidget(group);
    layout->addWidget(dbgTemp, 1);
    layout->addLayout(total);

    if (!konsinyasi) {
        // Type 8 is left out of the list, since the header ties type 8 to consignment stock-in,
        // which has its own window.
        QSqlQuery tipe = RetailConnection()->query(TSqlText("SELECT id, tipe FROM stoktaking_tipe WHERE id<>8 ORDER BY id"));
        while (tipe.next())
            edtTipe->addItem(tipe.value(1).toString(), tipe.value(0));
    }
    // Each entry's data is the place's idgudang. New lines take the current entry, and a place
    // typed into the grid is matched against these texts.
    QSqlQuery gudang = RetailConnection()->query(TSqlText("SELECT idgudang, asalgudang FROM gudang ORDER BY idgudang"));
    while (gudang.next())
        cbxGudang->addItem(gudang.value(1).toString(), gudang.value(0));

    _OnClearForm->setOnExecute([this] { OnClearFormExecute(); });
    SetAskOnClose(true);
    IgnoreChanges(chkCetakNota);
    ConnectGuarded(btnSimpan, &QPushButton::clicked, this, [this] { btnSimpanClick(); });
    // A Null idkaryawan means the search was cancelled, so the chosen employee stays.
    ConnectGuarded(btnCariKaryawan, &QPushButton::clicked, this, [this] {
        const TDataKaryawan k = CariKaryawan(edtKaryawan->text());
        if (k.idkaryawan.isNull())
            return;
        m_dok.idkaryawan = k.idkaryawan;
        m_dok.namakaryawan = k.nama;
        edtKaryawan->setText(k.nama);
    });
    // Only the listed columns take input. The m_mengisi pointer is handed over, and tampilkan
    // raises that flag while it fills cells. F3 on the place column opens the place picker and
    // anywhere else the item picker; the last callback deletes a row.
    SetLineGrid(dbgTemp, {colKode, colGudang, colQty, colHarga, colMemo, colKadaluarsa}, &m_mengisi,
                [this](int row, int column) { cellChanged(row, column); },
                {[this] { nextCell(); },
                 [this](int row, int col) { col == colGudang ? PilihGudang(row) : PilihBarang(row); },
                 [this](int row) { hapusBaris(row); }});
    // The filter records the date at focus-in, and editingFinished then decides whether the lines
    // must be dropped.
    dtpTglPenyesuaian->installEventFilter(this);
    connect(dtpTglPenyesuaian, &QDateTimeEdit::editingFinished, this,
            [this] { RunGuarded(this, [this] { tanggalBerubah(); }); });
}

void TfrmPenyesuaianStok::OnClearFormExecute()
{
    // A fresh document with the server's date and, when the user has an employee, that employee as
    // default.
    m_dok = TPenyesuaianStok();
    m_dok.konsinyasi = m_konsinyasi;
    m_dok.tanggal = HariIniServer();
    if (CurrentUser.idkaryawan) {
        const TDataKaryawan k = GetKaryawanById(CurrentUser.idkaryawan);
        m_dok.idkaryawan = k.idkaryawan;
        m_dok.namakaryawan = k.nama;
    }
    edtMemo->clear();
    // No type is selected, so record() gives a Null idtipe until one is picked.
    edtTipe->setCurrentIndex(-1);
    dtpTglPenyesuaian->setDate(m_dok.tanggal);
    // Keeps the baseline that tanggalBerubah compares against, so setting the date here asks
    // nothing.
    m_tanggalLama = m_dok.tanggal;
    tampilkan();
    // On a new document row 0 is the empty trailing row, ready for a code.
    dbgTemp->setCurrentCell(0, colKode);
}

void TfrmPenyesuaianStok::LoadPenyesuaian(const QString &nomor)
{
    m_dok = MuatPenyesuaian(nomor, RetailConnection());
    edtMemo->setText(m_dok.memo);
    // A type missing from the combo gives index -1 and so no selection.
    edtTipe->setCurrentIndex(edtTipe->findData(m_dok.idtipe));
    dtpTglPenyesuaian->setDate(m_dok.tanggal);
    m_tanggalLama = m_dok.tanggal;
    tampilkan();
}

TPenyesuaianStok TfrmPenyesuaianStok::record() const
{
    // The lines already hold every grid edit; only header fields are read from the controls here.
    TPenyesuaianStok d = m_dok;
    d.tanggal = dtpTglPenyesuaian->date();
    d.konsinyasi = m_konsinyasi;
    if (m_konsinyasi) {
        d.idtipe = kTipeKonsinyasi;
    } else {
        d.idtipe = edtTipe->currentIndex() >= 0 ? edtTipe->currentData() : QVariant();
        d.tipe = edtTipe->currentText();
    }
    d.memo = edtMemo->text();
    // A zero user id becomes Null.
    d.iduser = CurrentUser.iduser ? QVariant(CurrentUser.iduser) : QVariant();
    return d;
}

// The record into the controls; the grid ends with an empty row for the
// next line.
void TfrmPenyesuaianStok::tampilkan()
{
    m_mengisi = true;
    edtKaryawan->setText(m_dok.namakaryawan);
    // One row more than there are lines: the trailing empty row where a new code is typed.
    dbgTemp->setRowCount(int(m_dok.baris.size()) + 1);
    const auto set = [&](int row, int col, const QString &text, bool editable) {
        // The extra flag is set only for the quantity columns and Harga Pokok.
        SetGridCell(dbgTemp, row, col, text, editable, (col >= colQty && col <= colQtyAdj) || col == colHarga);
    };
    for (int r = 0; r <= m_dok.baris.size(); ++r) {
        const bool ada = r < m_dok.baris.size();
        // The trailing row uses a default line, and only its code cell is editable, so new lines
        // enter through the code column.
        const TBarisPenyesuaian b = ada ? m_dok.baris.at(r) : TBarisPenyesuaian();
        set(r, colKode, b.kode, true);
        set(r, colNama, b.namabarang, false);
        set(r, colGudang, b.asalgudang, ada);
        set(r, colQty, ada ? angka(b.qty) : QString(), ada);
        set(r, colQtyAda, ada ? angka(b.qtyada) : QString(), false);
        set(r, colQtyAdj, ada ? angka(b.qtyadj()) : QString(), false);
        set(r, colSatuan, b.satuan, false);
        set(r, colHarga, ada ? angka(b.harga) : QString(), ada);
        set(r, colMemo, b.memo, ada);
        set(r, colKadaluarsa, b.kadaluarsa.isValid() ? b.kadaluarsa.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
            ada);
    }
    m_mengisi = false;
    // The total is recomputed from m_dok after every redraw, so it follows each edit.
    hitungTotal();
}

void TfrmPenyesuaianStok::hitungTotal()
{
    edtSubTotal->setText(angka(TotalPenyesuaian(m_dok)));
}

bool TfrmPenyesuaianStok::IsiBarang(int row, const QString &kode, int idgudang)
{
    const bool baru = row >= m_dok.baris.size();
    // idgudang 0 means the combo's place for the trailing row, or the row's own place for an
    // existing line.
    if (idgudang <= 0)
        idgudang = baru ? cbxGudang->currentData().toInt() : m_dok.baris.at(row).idgudang;
    std::optional<TBarisPenyesuaian> b = bacaBarang(kode, idgudang);
    // An unknown item leaves m_dok untouched.
    if (!b)
        return false;
    // A freshly taken line counts nothing yet: its adjustment is minus the
    // stock on hand until the count is typed.
    if (baru)
        m_dok.baris.append(*b);
    else
        m_dok.baris[row] = *b;
    // After the redraw the cursor goes to Qty Sekarang so the count can be typed.
    tampilkan();
    dbgTemp->setCurrentCell(row, colQty);
    return true;
}

void TfrmPenyesuaianStok::PilihBarang(int row)
{
    // With no picker set, F3 does nothing.
    if (!pilihBarang())
        return;
    // The current line's code seeds the search; the trailing row searches with an empty keyword.
    const QString keyword = row < m_dok.baris.size() ? m_dok.baris.at(row).kode : QString();
    // The picker lists an item once per place with that place's stock: the
    // line takes the chosen row's place.
    const TDataBarang pilihan = pilihBarang()(keyword, m_konsinyasi ? SaringBarangKonsinyasi() : TSqlText());
    // An empty kodebarang means nothing was chosen. A Null place becomes 0, so IsiBarang falls
    // back to the default place.
    if (!pilihan.kodebarang.isEmpty())
        IsiBarang(row, pilihan.kodebarang, pilihan.idgudang.isNull() ? 0 : pilihan.idgudang.toInt());
}

void TfrmPenyesuaianStok::PilihGudang(int row)
{
    // The trailing row has no item, so it has no place to change.
    if (row >= m_dok.baris.size())
        return;
    const TDataGudang g = CariGudang(m_dok.baris.at(row).asalgudang);
    if (g.idgudang.isNull())
        return;
    TBarisPenyesuaian &b = m_dok.baris[row];
    // Picking the same place keeps the line as it is. A different place re-reads the stock on hand
    // there through bacaBarang.
    if (g.idgudang.toInt() != b.idgudang) {
        // Stock on hand belongs to the place.
        const std::optional<TBarisPenyesuaian> ada = bacaBarang(b.kodebarang, g.idgudang.toInt());
        b.idgudang = g.idgudang.toInt();
        b.asalgudang = g.asalgudang;
        if (ada)
            b.qtyada = ada->qtyada;
    }
    tampilkan();
    dbgTemp->setCurrentCell(row, colQty);
}

void TfrmPenyesuaianStok::cellChanged(int row, int column)
{
    // A cell with no item reads as empty text.
    const QString text = dbgTemp->item(row, column) ? dbgTemp->item(row, column)->text() : QString();
    const bool baru = row >= m_dok.baris.size();
    if (column == colKode) {
        // A blank code redraws from m_dok, which puts back the line's previous code.
        if (text.trimmed().isEmpty()) {
            tampilkan();
            return;
        }
        // Typed code, key or scanned barcode: the item's key.
        const int idgudang = baru ? cbxGudang->currentData().toInt() : m_dok.baris.at(row).idgudang;
        // A typed code, key or barcode is resolved at the row's place. When nothing matches, the
        // raw text is tried as the key.
        const QString kodebarang = GetBarangByKode(text, idgudang, 1, RetailConnection()).kodebarang;
        if (!IsiBarang(row, kodebarang.isEmpty() ? text : kodebarang)) {
            tampilkan();
            dbgTemp->setCurrentCell(row, colKode);
            ShowWarning((m_konsinyasi ? QStringLiteral("Barang konsinyasi dengan kode %1 tidak ditemukan")
                                      : QStringLiteral("Barang dengan kode %1 tidak ditemukan"))
                            .arg(text.trimmed()),
                        true);
        }
        return;
    }
    // Apart from the code, cells of the trailing row have no line behind them.
    if (baru)
        return;
    TBarisPenyesuaian &b = m_dok.baris[row];
    if (column == colGudang) {
        // Qt::MatchFixedString compares the whole name without regard to case, so typing "gudang
        // utama" finds "Gudang Utama".
        const int i = cbxGudang->findText(text.trimmed(), Qt::MatchFixedString);
        if (i < 0) {
            tampilkan();
            ShowWarning(QStringLiteral("Penyimpanan %1 tidak ditemukan").arg(text.trimmed()), true);
        }
        const std::optional<TBarisPenyesuaian> ada = bacaBarang(b.kodebarang, cbxGudang->itemData(i).toInt());
        b.idgudang = cbxGudang->itemData(i).toInt();
        b.asalgudang = cbxGudang->itemText(i);
        if (ada)
            b.qtyada = ada->qtyada;
    } else if (column == colQty || column == colHarga) {
        const std::optional<TDecimal> d = bacaAngka(text);
        // Unparsable or negative input is warned about; the redraw first restores the stored
        // value.
        if (!d || d->isNegative()) {
            tampilkan();
            dbgTemp->setCurrentCell(row, column);
            ShowWarning(!d ? TAmountEdit::notANumber(GridColumnTitle(dbgTemp, column), text.trimmed())
                           : column == colQty ? QStringLiteral("Qty Sekarang barang %1 tidak boleh minus").arg(b.kode)
                                              : QStringLiteral("Harga pokok barang %1 tidak boleh minus").arg(b.kode),
                        true);
        }
        (column == colQty ? b.qty : b.harga) = *d;
    } else if (column == colMemo) {
        // The memo is cut to 50 characters.
        b.memo = text.left(50);
    } else if (column == colKadaluarsa) {
        // The d/M/yyyy format accepts one- or two-digit day and month. Empty text gives an invalid
        // QDate, which clears the expiry date.
        const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("d/M/yyyy"));
        if (!text.trimmed().isEmpty() && !d.isValid()) {
            tampilkan();
            dbgTemp->setCurrentCell(row, column);
            ShowWarning(QStringLiteral("%1 bukan tanggal yang benar (hh/bb/tttt)").arg(text.trimmed()), true);
        }
        b.kadaluarsa = d;
    }
    // Redrawing after each edit updates Qty Adjust and the total.
    tampilkan();
}

// Enter moves on through the cells that take input, then to the next row.
void TfrmPenyesuaianStok::nextCell()
{
    // Enter walks the editable columns of the line rows. The callback opens the item picker when
    // the cursor is on the code column.
    LanjutSelBaris(dbgTemp, int(m_dok.baris.size()), {colKode, colGudang, colQty, colHarga, colMemo, colKadaluarsa},
                   [this](int row) {
                       if (dbgTemp->currentColumn() == colKode)
                           PilihBarang(row);
                   });
}

void TfrmPenyesuaianStok::hapusBaris(int row)
{
    // The shared helper removes the line from m_dok.baris and then redraws.
    HapusBarisDokumen(dbgTemp, m_dok.baris, row, colKode, [this] { tampilkan(); });
}

void TfrmPenyesuaianStok::tanggalBerubah()
{
    const QDate baru = dtpTglPenyesuaian->date();
    // An unchanged date changes nothing.
    if (baru == m_tanggalLama)
        return;
    // The lines' stock on hand was read for the old date (consignment reads the card up to the
    // date), so lines are dropped only after the user agrees.
    if (!m_dok.baris.isEmpty()) {
        if (!ShowConfirm(QStringLiteral("Data detail akan dikosongkan jika tanggal berubah. Lanjutkan?"))) {
            // A refusal puts the previous date back and returns focus to the date.
            dtpTglPenyesuaian->setDate(m_tanggalLama);
            dtpTglPenyesuaian->setFocus();
            return;
        }
        m_dok.baris.clear();
    }
    m_dok.tanggal = baru;
    m_tanggalLama = baru;
    tampilkan();
}

bool TfrmPenyesuaianStok::eventFilter(QObject *watched, QEvent *event)
{
    // Each focus-in resets the baseline to the document's date before the user edits it.
    if (watched == dtpTglPenyesuaian && event->type() == QEvent::FocusIn)
        m_tanggalLama = m_dok.tanggal;
    return TfrmTransaksi::eventFilter(watched, event);
}

void TfrmPenyesuaianStok::btnSimpanClick()
{
    // A cell still being edited is committed first, so record() includes it.
    CommitGridEdit(dbgTemp);
    const TPenyesuaianStok d = record();
    const TCheckPenyesuaian check = CheckPenyesuaian(d);
    // When the check points at a line, the cursor moves to that line's code.
    if (!check.ok() && check.baris >= 0)
        dbgTemp->setCurrentCell(check.baris, colKode);
    // Maps the check's field names to the controls it can point at.
    ShowCheck(check, {{QStringLiteral("idtipe"), edtTipe},
                      {QStringLiteral("idkaryawan"), btnCariKaryawan},
                      {QStringLiteral("tanggal"), dtpTglPenyesuaian},
                      {QStringLiteral("baris"), dbgTemp}});
    QString nomor;
    TSaveSteps steps;
    steps.Connection = RetailConnection();
    if (chkCetakNota->isChecked())
        steps.Print = [&nomor] { PrintNota(3, nomor, srPreview); };
    const QDate sesuai = HariIniServer();
    // The document number is kept only when Save reports success.
    if (Save([&] { nomor = SimpanPenyesuaian(d, sesuai, RetailConnection()); }, steps))
        m_saved = nomor;
}

// Stock on hand as the window's kind reads it: the current stock, or for
// consignment the card's balance up to the entry's date.
std::optional<TBarisPenyesuaian> TfrmPenyesuaianStok::bacaBarang(const QString &kode, int idgudang) const
{
    // Consignment reads stock at the entry's date, so a date change alters stock on hand.
    if (m_konsinyasi)
        return BacaBarangKonsinyasi(kode, idgudang, dtpTglPenyesuaian->date(), RetailConnection());
    return BacaBarangPenyesuaian(kode, idgudang, RetailConnection());
}

namespace {

template<class T>
void showEntry(const QVariant &key, const std::function<void()> &afterSaved)
{
    // Only an existing document is checked; a Null key opens a new one.
    if (!key.isNull() && !BolehUbahPenyesuaian(key.toString(), RetailConnection()))
        throw EArError(QStringLiteral("Dokumen %1 sudah diposting atau tidak ada lagi; hanya dokumen yang "
                                      "belum diposting yang bisa diubah.").arg(key.toString()));
    // Open windows with the same class name are closed before this one opens.
    CloseForms(QLatin1String(T::staticMetaObject.className()), qApp, false);
    // The form lives on the stack for the duration of the modal run.
    T form(QApplication::activeWindow());
    // The lambda loads the given document number into the form.
    ExecTransaksiForm(form, key, afterSaved, [&] { form.LoadPenyesuaian(key.toString()); });
}

} // namespace

void ShowPenyesuaianStok(const QVariant &key, const std::function<void()> &afterSaved)
{
    // Ordinary stock adjustment.
    showEntry<TfrmPenyesuaianStok>(key, afterSaved);
}

void ShowBarangKonsinyasi(const QVariant &key, const std::function<void()> &afterSaved)
{
    // Same flow for consignment stock-in.
    showEntry<TfrmBarangKonsinyasi>(key, afterSaved);
}
