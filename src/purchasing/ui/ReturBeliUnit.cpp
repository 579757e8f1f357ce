/*
 * Builds and runs the modal purchase-return window: the purchase's details on the left, the
 * return's on the right, the line grid below and a Cetak Nota tick box. The controls are views of
 * m_dok; tampilkan redraws them all from it, and m_mengisi keeps the grid's change handler out of
 * that redraw. Choosing a purchase (SetFaktur) loads m_faktur, its lines with their limits. Lines
 * can be taken only from m_faktur (IsiBarang), and each typed quantity is capped by the purchased
 * quantity. The save goes through record(), CheckReturBeli, ShowCheck and SimpanDokumenBaris.
 */
#include "ReturBeliUnit.h"

#include "ArAction.h"
#include "ArAmountEdit.h"
#include "BarisDokumen.h"
#include "ArConnection.h"
#include "ArDateEdit.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "BeliControls.h"
#include "ArSqlText.h"
#include "CariBarangUnit.h"
#include "DataBeliUnit.h"
#include "GudangUnit.h"
#include "KaryawanUnit.h"
#include "StokBarang.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Quantities in the grid are shown with two decimals.
QString qty(const TDecimal &d)
{
    return TAmountEdit::format(d, 2);
}

// Returns the same edit, so it can be passed straight into addRow; NoFocus keeps Tab away from
// these display-only fields.
QLineEdit *bacaSaja(QLineEdit *edit, const char *name)
{
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

} // namespace

TfrmReturBeli::TfrmReturBeli(QWidget *parent)
    : TfrmTransaksi(parent)
    , edtNoFaktur(new QLineEdit(pnlTrans))
    , btnCariFaktur(new QPushButton(QStringLiteral("..."), pnlTrans))
    , dtpTglRetur(new TDateEdit(pnlTrans))
    , edtTglBeli(new QLineEdit(pnlTrans))
    , edtSupplier(new QLineEdit(pnlTrans))
    , edtAlamat(new QLineEdit(pnlTrans))
    , edtKaryawan(new QLineEdit(pnlTrans))
    , btnCariKaryawan(new QPushButton(QStringLiteral("..."), pnlTrans))
    , edtGudang(new QLineEdit(pnlTrans))
    , btnCariGudang(new QPushButton(QStringLiteral("..."), pnlTrans))
    , edtMemo(new QLineEdit(pnlTrans))
    , dbgTemp(new QTableWidget(0, colCount, pnlTrans))
    , chkCetakNota(new QCheckBox(QStringLiteral("Cetak Nota"), pnlTrans))
{
    setObjectName(QStringLiteral("frmReturBeli"));
    setWindowTitle(QStringLiteral("Retur Beli"));
    resize(960, 600);
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_ReturBeli")));

    // The invoice's side left, the return's right.
    auto *faktur = new QGroupBox(QStringLiteral("Data Pembelian"), pnlTrans);
    auto *kiri = new QFormLayout;
    kiri->addRow(QStringLiteral("No. Faktur Beli"),
                 FieldAndButton(edtNoFaktur, btnCariFaktur, "edtNoFaktur", "btnCariFaktur"));
    kiri->addRow(QStringLiteral("Tanggal Beli"), bacaSaja(edtTglBeli, "edtTglBeli"));
    kiri->addRow(QStringLiteral("Supplier"), bacaSaja(edtSupplier, "edtSupplier"));
    kiri->addRow(QStringLiteral("Alamat"), bacaSaja(edtAlamat, "edtAlamat"));
    faktur->setLayout(kiri);
    auto *retur = new QGroupBox(QStringLiteral("Data Retur"), pnlTrans);
    auto *kanan = new QFormLayout;
    dtpTglRetur->setObjectName(QStringLiteral("dtpTglRetur"));
    // The Indonesian locale and "dd MMMM yyyy" match the purchase date that tampilkan writes into
    // edtTglBeli.
    dtpTglRetur->setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia));
    dtpTglRetur->setDisplayFormat(QStringLiteral("dd MMMM yyyy"));
    dtpTglRetur->setCalendarPopup(true);
    kanan->addRow(QStringLiteral("Tanggal Retur"), dtpTglRetur);
    kanan->addRow(QStringLiteral("Karyawan"),
                  FieldAndButton(edtKaryawan, btnCariKaryawan, "edtKaryawan", "btnCariKaryawan"));
    kanan->addRow(QStringLiteral("Gudang"), FieldAndButton(edtGudang, btnCariGudang, "edtGudang", "btnCariGudang"));
    edtMemo->setObjectName(QStringLiteral("edtMemo"));
    edtMemo->setMaxLength(100);
    kanan->addRow(QStringLiteral("Memo"), edtMemo);
    retur->setLayout(kanan);
    auto *atas = new QHBoxLayout;
    atas->addWidget(faktur, 1);
    atas->addWidget(retur, 1);

    dbgTemp->setObjectName(QStringLiteral("dbgTemp"));
    dbgTemp->setHorizontalHeaderLabels({QStringLiteral("Kode"), QStringLiteral("Nama Barang"),
                                        QStringLiteral("Qty Retur"), QStringLiteral("Qty Beli"),
                                        QStringLiteral("Satuan"), QStringLiteral("Memo")});
    dbgTemp->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgTemp->horizontalHeader()->setSectionResizeMode(colNama, QHeaderView::Stretch);
    dbgTemp->setColumnWidth(colKode, 120);
    for (int c : {colQty, colQtyBeli, colSatuan})
        dbgTemp->setColumnWidth(c, 90);
    dbgTemp->setColumnWidth(colMemo, 180);
    dbgTemp->verticalHeader()->setDefaultSectionSize(22);
    dbgTemp->setToolTip(QStringLiteral("F3 pada kolom Kode: cari barang faktur; pada kolom Satuan: pilih satuan; "
                                       "Delete: hapus baris"));
    chkCetakNota->setObjectName(QStringLiteral("chkCetakNota"));

    auto *layout = new QVBoxLayout(pnlTrans);
    layout->addLayout(atas);
    layout->addWidget(dbgTemp, 1);
    layout->addWidget(chkCetakNota);

    _OnClearForm->setOnExecute([this] { OnClearFormExecute(); });
    SetAskOnClose(true);
    // Ticking Cetak Nota is kept out of the changes that SetAskOnClose asks about before closing.
    IgnoreChanges(chkCetakNota);
    ConnectGuarded(btnSimpan, &QPushButton::clicked, this, [this] { btnSimpanClick(); });
    // The typed text is the picker's keyword; SetFaktur runs only when CariBeli returns true, so
    // cancelling leaves the purchase as it was.
    ConnectGuarded(btnCariFaktur, &QPushButton::clicked, this, [this] {
        TDataBeli beli;
        if (CariBeli(edtNoFaktur->text(), {}, {}, beli))
            SetFaktur(beli.nofaktur);
    });
    ConnectGuarded(btnCariKaryawan, &QPushButton::clicked, this, [this] {
        const TDataKaryawan k = CariKaryawan(edtKaryawan->text());
        // A Null idkaryawan means nothing was chosen, and the record keeps its employee.
        if (k.idkaryawan.isNull())
            return;
        m_dok.idkaryawan = k.idkaryawan;
        m_dok.namakaryawan = k.nama;
        edtKaryawan->setText(k.nama);
    });
    ConnectGuarded(btnCariGudang, &QPushButton::clicked, this, [this] {
        const TDataGudang g = CariGudang(edtGudang->text());
        // A cancelled picker gives a Null id, which SetGudang ignores.
        SetGudang(g.idgudang, g.asalgudang);
    });
    // Kode, Qty and Memo are the editable columns. F3 on Satuan picks a unit and F3 on any other
    // column picks an item; Delete removes the row.
    SetLineGrid(dbgTemp, {colKode, colQty, colMemo}, &m_mengisi,
                [this](int row, int column) { cellChanged(row, column); },
                {[this] { nextCell(); },
                 [this](int row, int column) {
                     if (column == colSatuan)
                         PilihSatuan(row);
                     else
                         PilihBarang(row);
                 },
                 [this](int row) { hapusBaris(row); }});
}

void TfrmReturBeli::OnClearFormExecute()
{
    // A fresh record dated by the server's today; the employee is filled only when the current
    // user has one.
    m_dok = TReturBeli();
    m_faktur.clear();
    m_dok.tanggal = HariIniServer();
    if (CurrentUser.idkaryawan) {
        const TDataKaryawan k = GetKaryawanById(CurrentUser.idkaryawan);
        m_dok.idkaryawan = k.idkaryawan;
        m_dok.namakaryawan = k.nama;
    }
    // Shown again because LoadReturBeli hides it.
    btnCariFaktur->setVisible(true);
    edtMemo->clear();
    dtpTglRetur->setDate(m_dok.tanggal);
    tampilkan();
    // The purchase passed to ShowReturBeli is cleared before SetFaktur runs. A later clear, such
    // as the one after a save, then starts blank, and it is not retried if SetFaktur throws.
    if (!m_fakturAwal.isEmpty()) {
        const QString nofaktur = m_fakturAwal;
        m_fakturAwal.clear();
        SetFaktur(nofaktur);
    }
    dbgTemp->setCurrentCell(0, colKode);
}

void TfrmReturBeli::LoadReturBeli(const QString &nomor)
{
    m_dok = MuatReturBeli(nomor, RetailConnection());
    // The invoice lines are read with this return's number, the same call SetFaktur makes.
    m_faktur = BarisFakturReturBeli(m_dok.nofaktur, m_dok.noreturbeli, RetailConnection());
    // The invoice of a stored return stays.
    btnCariFaktur->setVisible(false);
    edtMemo->setText(m_dok.memo);
    dtpTglRetur->setDate(m_dok.tanggal);
    tampilkan();
}

TReturBeli TfrmReturBeli::record() const
{
    TReturBeli d = m_dok;
    d.tanggal = dtpTglRetur->date();
    d.memo = edtMemo->text();
    // A zero user id is stored as Null.
    d.iduser = CurrentUser.iduser ? QVariant(CurrentUser.iduser) : QVariant();
    return d;
}

void TfrmReturBeli::SetFaktur(const QString &nofaktur)
{
    const TFakturReturBeli f = BacaFakturReturBeli(nofaktur, RetailConnection());
    // An empty invoice number in the result means no purchase was found.
    if (f.nofaktur.isEmpty())
        throw EArError(QStringLiteral("Pembelian %1 tidak ditemukan").arg(nofaktur));
    if (f.tt) {
        // Focus goes back to the purchase button before the warning about a trade-in purchase.
        Prompter()->focusControl(btnCariFaktur);
        ShowWarning(PesanReturBeli::TT, true);
    }
    // Lines are dropped only when the purchase changes. Picking the same purchase again keeps the
    // lines already entered.
    if (KodeBanding(f.nofaktur) != KodeBanding(m_dok.nofaktur))
        m_dok.baris.clear();
    m_dok.nofaktur = f.nofaktur;
    m_dok.tanggalbeli = f.tanggal;
    m_dok.namasupplier = f.namasupplier;
    m_dok.alamat = f.alamat;
    // The warehouse defaults to the purchase's; SetGudang can change it afterwards.
    m_dok.idgudang = f.idgudang;
    m_dok.asalgudang = f.asalgudang;
    m_faktur = BarisFakturReturBeli(f.nofaktur, m_dok.noreturbeli, RetailConnection());
    tampilkan();
}

void TfrmReturBeli::SetGudang(const QVariant &id, const QString &nama)
{
    // A Null or invalid id is a cancelled pick, and the current warehouse stays.
    if (id.isNull() || !id.isValid())
        return;
    m_dok.idgudang = id;
    m_dok.asalgudang = nama;
    edtGudang->setText(nama);
}

// The record into the controls; the grid ends with an empty row for the
// next line.
void TfrmReturBeli::tampilkan()
{
    // Set so that the cell writes below are not handled as edits by SetLineGrid.
    m_mengisi = true;
    edtNoFaktur->setText(m_dok.nofaktur);
    edtTglBeli->setText(m_dok.tanggalbeli.isValid()
                            ? QLocale(QLocale::Indonesian, QLocale::Indonesia).toString(m_dok.tanggalbeli,
                                                                                        QStringLiteral("dd MMMM yyyy"))
                            : QString());
    edtSupplier->setText(m_dok.namasupplier);
    edtAlamat->setText(m_dok.alamat);
    edtKaryawan->setText(m_dok.namakaryawan);
    edtGudang->setText(m_dok.asalgudang);
    // One more row than lines: with 3 lines the grid has 4 rows, and row 3 is the blank entry row.
    dbgTemp->setRowCount(int(m_dok.baris.size()) + 1);
    const auto set = [&](int row, int col, const QString &text, bool editable) {
        SetGridCell(dbgTemp, row, col, text, editable, col == colQty || col == colQtyBeli);
    };
    for (int r = 0; r <= m_dok.baris.size(); ++r) {
        // On the blank row only Kode is editable; Qty and Memo become editable once the row holds
        // a line.
        const bool ada = r < m_dok.baris.size();
        const TBarisReturBeli b = ada ? m_dok.baris.at(r) : TBarisReturBeli();
        set(r, colKode, b.kode, true);
        set(r, colNama, b.namabarang, false);
        set(r, colQty, ada ? qty(b.qty) : QString(), ada);
        set(r, colQtyBeli, ada ? qty(b.qtybeli()) : QString(), false);
        set(r, colSatuan, b.satuan, false);
        set(r, colMemo, b.memo, ada);
    }
    m_mengisi = false;
}

bool TfrmReturBeli::IsiBarang(int row, const QString &kode)
{
    QString refusal;
    const TBarisReturBeli *found = nullptr;
    if (m_dok.nofaktur.isEmpty()) {
        refusal = PesanReturBeli::NotaKosong;
    } else {
        // An item matches by kodebarang or by kode. There is no break, so the last matching
        // invoice line wins.
        for (const TBarisReturBeli &b : m_faktur) {
            if (KodeBanding(b.kodebarang) == KodeBanding(kode) || KodeBanding(b.kode) == KodeBanding(kode))
                found = &b;
        }
        if (!found)
            refusal = QStringLiteral("Barang %1 tidak ada di faktur pembelian %2").arg(kode.trimmed(), m_dok.nofaktur);
    }
    // Runs only when there is no refusal yet, so found is set here. The row itself is skipped, so
    // retyping a line's own code on that line is accepted.
    for (int i = 0; refusal.isEmpty() && i < m_dok.baris.size(); ++i) {
        if (i != row && KodeBanding(m_dok.baris.at(i).kodebarang) == KodeBanding(found->kodebarang))
            refusal = QStringLiteral("Barang %1 sudah ada di baris lain").arg(found->kode);
    }
    if (!refusal.isEmpty()) {
        // The redraw puts back the cell's previous text before the warning.
        tampilkan();
        if (m_dok.nofaktur.isEmpty())
            Prompter()->focusControl(btnCariFaktur);
        else
            dbgTemp->setCurrentCell(row, colKode);
        ShowWarning(refusal);
        return false;
    }
    // A row at or past the end of the lines appends a new line. Otherwise the whole line, quantity
    // included, is replaced by the invoice's line.
    if (row >= m_dok.baris.size())
        m_dok.baris.append(*found);
    else
        m_dok.baris[row] = *found;
    tampilkan();
    dbgTemp->setCurrentCell(row, colQty);
    return true;
}

void TfrmReturBeli::PilihBarang(int row)
{
    if (m_dok.nofaktur.isEmpty()) {
        Prompter()->focusControl(btnCariFaktur);
        ShowWarning(PesanReturBeli::NotaKosong, true);
    }
    // An existing line's code seeds the search; the blank row starts with none.
    const QString keyword = row < m_dok.baris.size() ? m_dok.baris.at(row).kode : QString();
    // Only the invoice's lines are offered.
    const TDataBarang b = CariBarang(keyword, PilihBarangReturBeliSQL(m_dok.nofaktur, m_dok.noreturbeli));
    // An empty code means the picker was cancelled; the redraw restores the cell.
    if (b.kodebarang.isEmpty()) {
        tampilkan();
        return;
    }
    IsiBarang(row, b.kodebarang);
}

void TfrmReturBeli::PilihSatuan(int row)
{
    // The blank row, or any row outside the lines, has no unit to pick.
    if (row < 0 || row >= m_dok.baris.size())
        return;
    const QList<TSatuanReturBeli> satuan = SatuanReturBeli(m_dok.baris.at(row), RetailConnection());
    const int i = PilihSatuanDari(this, satuan, m_dok.baris.at(row).idsatuan);
    // A negative index means the unit picker was cancelled.
    if (i < 0)
        return;
    GantiSatuanReturBeli(m_dok.baris[row], satuan.at(i));
    tampilkan();
    dbgTemp->setCurrentCell(row, colSatuan);
}

void TfrmReturBeli::cellChanged(int row, int column)
{
    // A cell without an item reads as empty text.
    const QString text = dbgTemp->item(row, column) ? dbgTemp->item(row, column)->text() : QString();
    if (column == colKode) {
        // Clearing Kode does not remove the line; the redraw puts its code back. Lines are removed
        // with Delete.
        if (text.trimmed().isEmpty()) {
            tampilkan();
            return;
        }
        // Refused: the Enter that typed it goes no further than the refusal.
        if (!IsiBarang(row, text.trimmed()))
            AbortSilently();
        return;
    }
    // On the blank row only Kode is handled, since the other columns have no line to write to.
    if (row >= m_dok.baris.size())
        return;
    TBarisReturBeli &b = m_dok.baris[row];
    if (column == colMemo) {
        // The memo is cut to 50 characters.
        b.memo = text.left(50);
        return;
    }
    if (column != colQty)
        return;
    TDecimal typed;
    // Text that is not a number is replaced by the line's quantity, and focus returns to the cell
    // before the warning.
    if (!TAmountEdit::parse(text, &typed)) {
        tampilkan();
        dbgTemp->setCurrentCell(row, colQty);
        ShowWarning(QStringLiteral("%1 bukan angka yang benar").arg(text.trimmed()), true);
    }
    // The typed quantity is capped by the purchased one, as computed by BatasiQtyReturBeli. Its
    // message, if any, is shown after the redraw so the grid already shows the value that was
    // kept.
    const TQtyReturBeli taken = BatasiQtyReturBeli(typed, b.qtybeli());
    b.qty = taken.qty;
    tampilkan();
    dbgTemp->setCurrentCell(row, colQty);
    if (!taken.message.isEmpty())
        ShowInfo(taken.message);
}

// Enter moves from the code to the quantity, then to the next row's code.
void TfrmReturBeli::nextCell()
{
    // Passes the line count, the Kode-then-Qty path and PilihBarang as the row callback.
    LanjutSelBaris(dbgTemp, int(m_dok.baris.size()), {colKode, colQty}, [this](int row) { PilihBarang(row); });
}

void TfrmReturBeli::hapusBaris(int row)
{
    // Removes the line from m_dok.baris and redraws.
    HapusBarisDokumen(dbgTemp, m_dok.baris, row, colKode, [this] { tampilkan(); });
}

void TfrmReturBeli::btnSimpanClick()
{
    // A cell still open in the editor is committed into m_dok before record() reads it.
    CommitGridEdit(dbgTemp);
    const TReturBeli d = record();
    const TCheckReturBeli check = CheckReturBeli(d);
    // When a line fails the check, the cursor moves to its quantity before ShowCheck reports.
    if (!check.ok() && check.baris >= 0)
        dbgTemp->setCurrentCell(check.baris, colQty);
    // Maps each checked field to the control that receives focus when that field fails.
    ShowCheck(check, {{QStringLiteral("nofaktur"), btnCariFaktur},
                      {QStringLiteral("idkaryawan"), btnCariKaryawan},
                      {QStringLiteral("idgudang"), btnCariGudang},
                      {QStringLiteral("tanggal"), dtpTglRetur},
                      {QStringLiteral("baris"), dbgTemp}});
    // The saved number goes into m_saved; the tick box decides whether the receipt is printed
    // after the save.
    SimpanDokumenBaris(this, PesanReturBeli::Tersimpan, chkCetakNota, 6,
                       [&] { return SimpanReturBeli(d, RetailConnection()); }, m_saved);
}

void ShowReturBeli(const QVariant &key, const QString &nofaktur, const std::function<void()> &afterSaved)
{
    // An existing return opens only when BolehUbahReturBeli allows it; otherwise the message is
    // thrown.
    if (!key.isNull() && !BolehUbahReturBeli(key.toString(), RetailConnection()))
        throw EArError(QStringLiteral("Retur beli %1 sudah diposting atau tidak ada lagi; hanya retur yang belum "
                                      "diposting yang bisa diubah.").arg(key.toString()));
    // Any other open purchase-return window is closed first.
    CloseForms(QStringLiteral("TfrmReturBeli"), qApp, false);
    TfrmReturBeli form(QApplication::activeWindow());
    if (key.isNull())
        form.SetFakturAwal(nofaktur);
    // The loader runs for an existing key; a Null key keeps the cleared form.
    ExecTransaksiForm(form, key, afterSaved, [&] { form.LoadReturBeli(key.toString()); });
}
