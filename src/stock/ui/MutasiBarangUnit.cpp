/*
 * Handles entry of a stock transfer between two warehouses. A header holds the date, employee,
 * source, target and memo, and a grid holds item lines with their available quantity. Every edit
 * updates the in-memory record m_dok first, and tampilkan then redraws all controls from it, so
 * the record is the single source of truth. Item lines depend on the source warehouse, so choosing
 * a different source empties them. Saving copies the controls into a record, validates it with
 * CheckMutasi, shows any failure next to the matching control, and hands the record to
 * SimpanMutasi.
 */
#include "MutasiBarangUnit.h"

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

// A single picker for the whole program, stored in a function-local static so it is created on
// first use. While it is empty, PilihBarang does nothing.
TPilihBarangMutasi &pilihBarang()
{
    static TPilihBarangMutasi pilih;
    return pilih;
}

// Quantities as the grid shows them (",0.00").
QString qty(const TDecimal &d)
{
    // Quantities are shown with two decimals.
    return TAmountEdit::format(d, 2);
}

} // namespace

void SetPilihBarangMutasi(TPilihBarangMutasi pilih)
{
    // Setting the picker replaces any previous one for all later transfer windows.
    pilihBarang() = std::move(pilih);
}

TfrmMutasiBarang::TfrmMutasiBarang(QWidget *parent)
    : TfrmTransaksi(parent)
    , dtpTglMutasi(new TDateEdit(pnlTrans))
    , edtKaryawan(new QLineEdit(pnlTrans))
    , btnCariKaryawan(new QPushButton(QStringLiteral("..."), pnlTrans))
    , edtGudangAsal(new QLineEdit(pnlTrans))
    , btnCariGudangAsal(new QPushButton(QStringLiteral("..."), pnlTrans))
    , edtGudangTujuan(new QLineEdit(pnlTrans))
    , btnCariGudangTujuan(new QPushButton(QStringLiteral("..."), pnlTrans))
    , edtMemo(new QLineEdit(pnlTrans))
    , dbgTemp(new QTableWidget(0, colCount, pnlTrans))
    , chkCetakNota(new QCheckBox(QStringLiteral("Cetak Nota"), pnlTrans))
{
    setObjectName(QStringLiteral("frmMutasiBarang"));
    setWindowTitle(QStringLiteral("Mutasi Barang"));
    resize(900, 580);
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_MutasiStok")));

    // Header fields sit in a form layout inside a group box, and the grid below stretches to fill
    // the remaining height.
    auto *group = new QGroupBox(QStringLiteral("Data Mutasi"), pnlTrans);
    auto *form = new QFormLayout;
    dtpTglMutasi->setObjectName(QStringLiteral("dtpTglMutasi"));
    dtpTglMutasi->setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia));
    dtpTglMutasi->setDisplayFormat(QStringLiteral("dd MMMM yyyy"));
    dtpTglMutasi->setCalendarPopup(true);
    form->addRow(QStringLiteral("Tanggal Mutasi"), dtpTglMutasi);
    form->addRow(QStringLiteral("Karyawan"), FieldAndButton(edtKaryawan, btnCariKaryawan, "edtKaryawan", "btnCariKaryawan"));
    form->addRow(QStringLiteral("Asal Gudang"),
                 FieldAndButton(edtGudangAsal, btnCariGudangAsal, "edtGudangAsal", "btnCariGudangAsal"));
    form->addRow(QStringLiteral("Tujuan Gudang"),
                 FieldAndButton(edtGudangTujuan, btnCariGudangTujuan, "edtGudangTujuan", "btnCariGudangTujuan"));
    edtMemo->setObjectName(QStringLiteral("edtMemo"));
    edtMemo->setMaxLength(100);
    form->addRow(QStringLiteral("Memo"), edtMemo);
    group->setLayout(form);

    dbgTemp->setObjectName(QStringLiteral("dbgTemp"));
    dbgTemp->setHorizontalHeaderLabels({QStringLiteral("Kode Barang"), QStringLiteral("Nama Barang"),
                                        QStringLiteral("Qty Mutasi"), QStringLiteral("Qty Tersedia"),
                                        QStringLiteral("Satuan")});
    dbgTemp->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgTemp->horizontalHeader()->setSectionResizeMode(colNama, QHeaderView::Stretch);
    dbgTemp->setColumnWidth(colKode, 130);
    for (int c : {colQty, colQtyAda, colSatuan})
        dbgTemp->setColumnWidth(c, 100);
    dbgTemp->verticalHeader()->setDefaultSectionSize(22);
    dbgTemp->setToolTip(QStringLiteral("F3: cari barang, Delete: hapus baris"));
    chkCetakNota->setObjectName(QStringLiteral("chkCetakNota"));

    auto *layout = new QVBoxLayout(pnlTrans);
    layout->addWidget(group);
    layout->addWidget(dbgTemp, 1);
    layout->addWidget(chkCetakNota);

    // Clearing the form is routed to OnClearFormExecute, which resets the record and redraws.
    _OnClearForm->setOnExecute([this] { OnClearFormExecute(); });
    SetAskOnClose(true);
    // Toggling the print option does not count as an unsaved change when the window closes.
    IgnoreChanges(chkCetakNota);
    ConnectGuarded(btnSimpan, &QPushButton::clicked, this, [this] { btnSimpanClick(); });
    // A lookup that returns no employee leaves the current one untouched.
    ConnectGuarded(btnCariKaryawan, &QPushButton::clicked, this, [this] {
        const TDataKaryawan k = CariKaryawan(edtKaryawan->text());
        if (k.idkaryawan.isNull())
            return;
        m_dok.idkaryawan = k.idkaryawan;
        m_dok.namakaryawan = k.nama;
        edtKaryawan->setText(k.nama);
    });
    ConnectGuarded(btnCariGudangAsal, &QPushButton::clicked, this, [this] {
        // The warning is shown before the picker opens, so the user knows the lines are at risk
        // before choosing.
        if (!m_dok.baris.isEmpty())
            ShowWarning(QStringLiteral("Data akan dihapus jika Gudang Asal berbeda."));
        const TDataGudang g = CariGudang(edtGudangAsal->text());
        SetGudangAsal(g.idgudang, g.asalgudang);
    });
    ConnectGuarded(btnCariGudangTujuan, &QPushButton::clicked, this, [this] {
        const TDataGudang g = CariGudang(edtGudangTujuan->text());
        SetGudangTujuan(g.idgudang, g.asalgudang);
    });
    // Only the code and quantity columns accept typing. The flag that tampilkan raises while it
    // fills cells is passed in alongside the edit handler and the Enter, search and delete
    // callbacks.
    SetLineGrid(dbgTemp, {colKode, colQty}, &m_mengisi, [this](int row, int column) { cellChanged(row, column); },
                {[this] { nextCell(); }, [this](int row, int) { PilihBarang(row); },
                 [this](int row) { hapusBaris(row); }});
}

void TfrmMutasiBarang::OnClearFormExecute()
{
    // A fresh record takes today's date from the server. The employee defaults to the logged-in
    // user's employee when one is set.
    m_dok = TMutasiStok();
    m_dok.tanggal = HariIniServer();
    if (CurrentUser.idkaryawan) {
        const TDataKaryawan k = GetKaryawanById(CurrentUser.idkaryawan);
        m_dok.idkaryawan = k.idkaryawan;
        m_dok.namakaryawan = k.nama;
    }
    edtMemo->clear();
    dtpTglMutasi->setDate(m_dok.tanggal);
    tampilkan();
    // After the redraw the grid has exactly one row, the empty entry row, so the cursor starts on
    // its code cell.
    dbgTemp->setCurrentCell(0, colKode);
}

void TfrmMutasiBarang::LoadMutasi(const QString &nomor)
{
    // The loaded record replaces the window's record entirely, and then the controls are refreshed
    // from it.
    m_dok = MuatMutasi(nomor, RetailConnection());
    edtMemo->setText(m_dok.memo);
    dtpTglMutasi->setDate(m_dok.tanggal);
    tampilkan();
}

TMutasiStok TfrmMutasiBarang::record() const
{
    // The date and memo are read from their controls because edits there are not copied into m_dok
    // as they happen. A user id of 0 is stored as a null value.
    TMutasiStok d = m_dok;
    d.tanggal = dtpTglMutasi->date();
    d.memo = edtMemo->text();
    d.iduser = CurrentUser.iduser ? QVariant(CurrentUser.iduser) : QVariant();
    return d;
}

void TfrmMutasiBarang::SetGudangAsal(const QVariant &id, const QString &nama)
{
    // A cancelled pick gives a null id, so the current source and its lines stay.
    if (id.isNull() || !id.isValid())
        return;
    // Stock available belongs to the source: another one empties the lines.
    if (id.toInt() != m_dok.idgudangAsal)
        m_dok.baris.clear();
    m_dok.idgudangAsal = id.toInt();
    m_dok.gudangAsal = nama;
    tampilkan();
}

void TfrmMutasiBarang::SetGudangTujuan(const QVariant &id, const QString &nama)
{
    if (id.isNull() || !id.isValid())
        return;
    // The target is refused before it is stored, so the record keeps its previous target.
    // SilentAbort stops the action without a further message.
    if (id.toInt() == m_dok.idgudangAsal) {
        ShowInfo(QStringLiteral("Gudang asal dan gudang tujuan tidak boleh sama."));
        edtGudangTujuan->setFocus();
        throw SilentAbort();
    }
    m_dok.idgudangTujuan = id.toInt();
    m_dok.gudangTujuan = nama;
    edtGudangTujuan->setText(nama);
}

// The record into the controls; the grid ends with an empty row for the
// next line.
void TfrmMutasiBarang::tampilkan()
{
    // The flag stays raised for the whole refill, so cell writes made here are not handled as user
    // edits.
    m_mengisi = true;
    edtKaryawan->setText(m_dok.namakaryawan);
    edtGudangAsal->setText(m_dok.gudangAsal);
    edtGudangTujuan->setText(m_dok.gudangTujuan);
    // For example, two lines give three grid rows. Row 2 is the entry row, where only the code is
    // editable and the other cells are blank.
    dbgTemp->setRowCount(int(m_dok.baris.size()) + 1);
    const auto set = [&](int row, int col, const QString &text, bool editable) {
        SetGridCell(dbgTemp, row, col, text, editable, col == colQty || col == colQtyAda);
    };
    for (int r = 0; r <= m_dok.baris.size(); ++r) {
        const bool ada = r < m_dok.baris.size();
        const TBarisMutasi b = ada ? m_dok.baris.at(r) : TBarisMutasi();
        set(r, colKode, b.kode, true);
        set(r, colNama, b.namabarang, false);
        set(r, colQty, ada ? qty(b.qty) : QString(), ada);
        set(r, colQtyAda, ada ? qty(b.qtyada) : QString(), false);
        set(r, colSatuan, b.satuan, false);
    }
    m_mengisi = false;
}

bool TfrmMutasiBarang::IsiBarang(int row, const QString &kode)
{
    // Item lines need a source warehouse because the available quantity is read for that
    // warehouse.
    if (m_dok.idgudangAsal <= 0) {
        tampilkan();
        Prompter()->focusControl(btnCariGudangAsal);
        ShowWarning(QStringLiteral("Gudang Asal harus diisi"));
        return false;
    }
    std::optional<TBarisMutasi> b = BacaBarangMutasi(kode, m_dok.idgudangAsal, RetailConnection());
    QString refusal;
    // The checks run in order: not found, then no stock, then the same item already on another
    // row. The loop stops at the first refusal. Comparing keys ignores case and skips the row
    // being edited, so re-entering an item on its own row is allowed.
    if (!b)
        refusal = QStringLiteral("Barang dengan kode %1 tidak ditemukan").arg(kode.trimmed());
    else if (b->qtyada <= TDecimal())
        refusal = QStringLiteral("Stok barang %1 di gudang %2 kosong").arg(b->kode, m_dok.gudangAsal);
    for (int i = 0; refusal.isEmpty() && i < m_dok.baris.size(); ++i) {
        if (i != row && m_dok.baris.at(i).kodebarang.compare(b->kodebarang, Qt::CaseInsensitive) == 0)
            refusal = QStringLiteral("Barang %1 sudah ada di baris lain").arg(b->kode);
    }
    // A refused entry is dropped by redrawing from the record, and the cursor returns to the code
    // cell for another try.
    if (!refusal.isEmpty()) {
        tampilkan();
        dbgTemp->setCurrentCell(row, colKode);
        ShowWarning(refusal);
        return false;
    }
    // A row at or past the end of the list is the entry row, so the item is appended. Otherwise it
    // replaces that row's line, and the old quantity is lost.
    if (row >= m_dok.baris.size())
        m_dok.baris.append(*b);
    else
        m_dok.baris[row] = *b;
    tampilkan();
    dbgTemp->setCurrentCell(row, colQty);
    return true;
}

void TfrmMutasiBarang::PilihBarang(int row)
{
    if (!pilihBarang())
        return;
    if (m_dok.idgudangAsal <= 0) {
        Prompter()->focusControl(btnCariGudangAsal);
        ShowWarning(QStringLiteral("Gudang Asal harus diisi"), true);
    }
    // The search opens with the row's current code, or with nothing on the entry row.
    const QString keyword = row < m_dok.baris.size() ? m_dok.baris.at(row).kode : QString();
    const QString kode = pilihBarang()(keyword, m_dok.idgudangAsal);
    // An empty result means the picker was closed without a choice, and the row stays as it was.
    if (!kode.isEmpty())
        IsiBarang(row, kode);
}

void TfrmMutasiBarang::cellChanged(int row, int column)
{
    // A cell that has never held text has no item, and it is read as empty.
    const QString text = dbgTemp->item(row, column) ? dbgTemp->item(row, column)->text() : QString();
    if (column == colKode) {
        // Clearing a code does not delete the line. The redraw puts the old code back.
        if (text.trimmed().isEmpty()) {
            tampilkan();
            return;
        }
        // Typed code, key or scanned barcode: the item's key.
        const QString kodebarang = GetBarangByKode(text, m_dok.idgudangAsal, 1, RetailConnection()).kodebarang;
        // Refused: the Enter that typed it goes no further than the refusal.
        if (!IsiBarang(row, kodebarang.isEmpty() ? text : kodebarang))
            AbortSilently();
        return;
    }
    // Quantity typed on the entry row, or in any other column, is ignored because there is no line
    // to store it in.
    if (column != colQty || row >= m_dok.baris.size())
        return;
    TBarisMutasi &b = m_dok.baris[row];
    TDecimal typed;
    if (!TAmountEdit::parse(text, &typed)) {
        tampilkan();
        dbgTemp->setCurrentCell(row, colQty);
        ShowWarning(TAmountEdit::notANumber(GridColumnTitle(dbgTemp, colQty), text.trimmed()), true);
    }
    // The typed quantity goes through BatasiQtyMutasi against the available stock. Its result
    // replaces the line's quantity, and any message it returns is shown after the redraw.
    const TQtyMutasi taken = BatasiQtyMutasi(typed, b.qtyada);
    b.qty = taken.qty;
    tampilkan();
    dbgTemp->setCurrentCell(row, colQty);
    if (!taken.message.isEmpty())
        ShowInfo(taken.message);
}

// Enter moves from the code to the quantity, then to the next row's code.
void TfrmMutasiBarang::nextCell()
{
    // The callback opens the item search for the row being moved to.
    LanjutSelBaris(dbgTemp, int(m_dok.baris.size()), {colKode, colQty}, [this](int row) { PilihBarang(row); });
}

void TfrmMutasiBarang::hapusBaris(int row)
{
    // Deleting goes through the shared helper, which changes the line list and then redraws.
    HapusBarisDokumen(dbgTemp, m_dok.baris, row, colKode, [this] { tampilkan(); });
}

void TfrmMutasiBarang::btnSimpanClick()
{
    // A cell still being edited is committed first, so its value reaches m_dok before record()
    // copies it.
    CommitGridEdit(dbgTemp);
    const TMutasiStok d = record();
    const TCheckMutasi check = CheckMutasi(d, RetailConnection());
    // When a particular line fails the check, the cursor moves to that line's quantity before the
    // message appears.
    if (!check.ok() && check.baris >= 0)
        dbgTemp->setCurrentCell(check.baris, colQty);
    if (check.field == QLatin1String("idgudang_tujuan") && d.idgudangTujuan == d.idgudangAsal) {
        // Source and target the same: told as information, not as a warning.
        Prompter()->focusControl(btnCariGudangTujuan);
        ShowInfo(check.message);
        throw SilentAbort();
    }
    // The field name reported by the check selects which control receives focus alongside its
    // message.
    ShowCheck(check, {{QStringLiteral("idkaryawan"), btnCariKaryawan},
                      {QStringLiteral("idgudang_asal"), btnCariGudangAsal},
                      {QStringLiteral("idgudang_tujuan"), btnCariGudangTujuan},
                      {QStringLiteral("tanggal"), dtpTglMutasi},
                      {QStringLiteral("baris"), dbgTemp}});
    // m_saved receives the saved transfer's number.
    SimpanDokumenBaris(this, QStringLiteral("Your data has been saved successfully."), chkCetakNota, 4,
                       [&] { return SimpanMutasi(d, RetailConnection()); }, m_saved);
}

void ShowMutasiBarang(const QVariant &key, const std::function<void()> &afterSaved)
{
    // Only unposted transfers that still exist can be reopened. New transfers, given a null key,
    // skip this check.
    if (!key.isNull() && !BolehUbahMutasi(key.toString(), RetailConnection()))
        throw EArError(QStringLiteral("Mutasi %1 sudah diposting atau tidak ada lagi; hanya mutasi yang belum "
                                      "diposting yang bisa diubah.").arg(key.toString()));
    // Other open transfer windows are closed first, then one window is run modally on the stack.
    // The loader lambda fills it only when a key is given.
    CloseForms(QStringLiteral("TfrmMutasiBarang"), qApp, false);
    TfrmMutasiBarang form(QApplication::activeWindow());
    ExecTransaksiForm(form, key, afterSaved, [&] { form.LoadMutasi(key.toString()); });
}
