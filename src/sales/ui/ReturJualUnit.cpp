/*
 * Runs the modal sales-return entry. A sale is chosen, items from that sale are typed or picked
 * into the grid, and the document is saved. m_dok holds the header and lines of the document, and
 * most grid edits update m_dok first and then let tampilkan redraw the grid from it. Code cells go
 * through IsiBarang, quantity cells are capped by BatasiQtyRetur, and lookups reach PilihBarang or
 * PilihSatuan. The sale and item pickers are registered from outside and stored in function-local
 * statics. record() adds the date, memo and user from the widgets when saving.
 */
#include "ReturJualUnit.h"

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
#include "BeliControls.h"
#include "DokumenStok.h"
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

// A function-local static holds the registered sale picker, so SetPilihJualRetur can replace it at
// any time. Until something is assigned it stays an empty std::function, which the lookup button
// checks for.
TPilihJualRetur &pilihJual()
{
    static TPilihJualRetur pilih;
    return pilih;
}

TPilihBarangRetur &pilihBarang()
{
    static TPilihBarangRetur pilih;
    return pilih;
}

// Quantities are shown with two decimals. tampilkan uses this for both the return and the sold
// column.
QString qty(const TDecimal &d)
{
    return TAmountEdit::format(d, 2);
}

// An invalid date, such as the empty sale date of a fresh record, shows as an empty field instead
// of a formatted string.
QString tanggal(const QDate &d)
{
    return d.isValid() ? QLocale(QLocale::Indonesian, QLocale::Indonesia).toString(d, QStringLiteral("dd MMMM yyyy"))
                       : QString();
}

} // namespace

void SetPilihJualRetur(TPilihJualRetur pilih)
{
    pilihJual() = std::move(pilih);
}

void SetPilihBarangRetur(TPilihBarangRetur pilih)
{
    pilihBarang() = std::move(pilih);
}

TfrmReturJual::TfrmReturJual(QWidget *parent)
    : TfrmTransaksi(parent)
    , edtNoNota(new QLineEdit(pnlTrans))
    , btnCariJual(new QPushButton(QStringLiteral("..."), pnlTrans))
    , edtTglJual(new QLineEdit(pnlTrans))
    , dtpTglRetur(new TDateEdit(pnlTrans))
    , edtPelanggan(new QLineEdit(pnlTrans))
    , edtAlamat(new QLineEdit(pnlTrans))
    , edtKaryawan(new QLineEdit(pnlTrans))
    , btnCariKaryawan(new QPushButton(QStringLiteral("..."), pnlTrans))
    , edtGudang(new QLineEdit(pnlTrans))
    , btnCariGudang(new QPushButton(QStringLiteral("..."), pnlTrans))
    , edtMemo(new QLineEdit(pnlTrans))
    , dbgTemp(new QTableWidget(0, colCount, pnlTrans))
    , chkCetakNota(new QCheckBox(QStringLiteral("Cetak Nota"), pnlTrans))
{
    setObjectName(QStringLiteral("frmReturJual"));
    setWindowTitle(QStringLiteral("Retur Jual"));
    resize(900, 600);
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_ReturJual")));

    auto *jual = new QGroupBox(QStringLiteral("Data Penjualan"), pnlTrans);
    auto *kiri = new QFormLayout;
    kiri->addRow(QStringLiteral("No. Nota Jual"), FieldAndButton(edtNoNota, btnCariJual, "edtNoNota", "btnCariJual"));
    kiri->addRow(QStringLiteral("Tanggal Jual"), FieldAndButton(edtTglJual, nullptr, "edtTglJual", ""));
    kiri->addRow(QStringLiteral("Pelanggan"), FieldAndButton(edtPelanggan, nullptr, "edtPelanggan", ""));
    kiri->addRow(QStringLiteral("Alamat"), FieldAndButton(edtAlamat, nullptr, "edtAlamat", ""));
    jual->setLayout(kiri);
    auto *retur = new QGroupBox(QStringLiteral("Data Retur"), pnlTrans);
    auto *kanan = new QFormLayout;
    dtpTglRetur->setObjectName(QStringLiteral("dtpTglRetur"));
    dtpTglRetur->setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia));
    dtpTglRetur->setDisplayFormat(QStringLiteral("dd MMMM yyyy"));
    dtpTglRetur->setCalendarPopup(true);
    kanan->addRow(QStringLiteral("Tanggal Retur"), dtpTglRetur);
    kanan->addRow(QStringLiteral("Karyawan"),
                  FieldAndButton(edtKaryawan, btnCariKaryawan, "edtKaryawan", "btnCariKaryawan"));
    kanan->addRow(QStringLiteral("Gudang Retur"), FieldAndButton(edtGudang, btnCariGudang, "edtGudang", "btnCariGudang"));
    edtMemo->setObjectName(QStringLiteral("edtMemo"));
    kanan->addRow(QStringLiteral("Memo"), edtMemo);
    retur->setLayout(kanan);
    auto *header = new QHBoxLayout;
    header->addWidget(jual, 1);
    header->addWidget(retur, 1);

    dbgTemp->setObjectName(QStringLiteral("dbgTemp"));
    dbgTemp->setHorizontalHeaderLabels({QStringLiteral("Kode"), QStringLiteral("Nama Barang"),
                                        QStringLiteral("Qty Retur"), QStringLiteral("Qty Jual"),
                                        QStringLiteral("Satuan"), QStringLiteral("Memo")});
    dbgTemp->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgTemp->horizontalHeader()->setSectionResizeMode(colNama, QHeaderView::Stretch);
    dbgTemp->setColumnWidth(colKode, 120);
    for (int c : {colQty, colQtyJual, colSatuan})
        dbgTemp->setColumnWidth(c, 95);
    dbgTemp->setColumnWidth(colMemo, 160);
    dbgTemp->verticalHeader()->setDefaultSectionSize(22);
    dbgTemp->setToolTip(QStringLiteral("F3: cari barang, pada Satuan: pilih satuan; Delete: hapus baris"));
    chkCetakNota->setObjectName(QStringLiteral("chkCetakNota"));

    auto *layout = new QVBoxLayout(pnlTrans);
    layout->addLayout(header);
    layout->addWidget(dbgTemp, 1);
    layout->addWidget(chkCetakNota);

    _OnClearForm->setOnExecute([this] { OnClearFormExecute(); });
    SetAskOnClose(true);
    IgnoreChanges(chkCetakNota);
    ConnectGuarded(btnSimpan, &QPushButton::clicked, this, [this] { btnSimpanClick(); });
    ConnectGuarded(btnCariJual, &QPushButton::clicked, this, [this] {
        if (!pilihJual())
            return;
        const QString nonota = pilihJual()(edtNoNota->text());
        if (!nonota.isEmpty())
            SetJual(nonota, false);
    });
    ConnectGuarded(btnCariKaryawan, &QPushButton::clicked, this, [this] {
        const TDataKaryawan k = CariKaryawan(edtKaryawan->text());
        if (k.idkaryawan.isNull())
            return;
        m_dok.idkaryawan = k.idkaryawan;
        m_dok.namakaryawan = k.nama;
        edtKaryawan->setText(k.nama);
    });
    ConnectGuarded(btnCariGudang, &QPushButton::clicked, this, [this] {
        const TDataGudang g = CariGudang(edtGudang->text());
        if (g.idgudang.isNull())
            return;
        m_dok.idgudangretur = g.idgudang;
        m_dok.asalgudang = g.asalgudang;
        edtGudang->setText(g.asalgudang);
    });
    // Only Kode, Qty and Memo are listed as editable. m_mengisi is handed over by address because
    // tampilkan raises it while it rewrites cells. The lookup key opens the unit list on the
    // Satuan column and the item picker on every other column.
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

void TfrmReturJual::OnClearFormExecute()
{
    // Each clear starts from an empty record dated on the server's day. The employee is filled in
    // only when the logged-in user has an employee id.
    m_dok = TReturJual();
    m_dok.tanggal = HariIniServer();
    if (CurrentUser.idkaryawan) {
        const TDataKaryawan k = GetKaryawanById(CurrentUser.idkaryawan);
        m_dok.idkaryawan = k.idkaryawan;
        m_dok.namakaryawan = k.nama;
    }
    btnCariJual->setVisible(true);
    edtMemo->clear();
    dtpTglRetur->setDate(m_dok.tanggal);
    tampilkan();
    // std::exchange empties m_jualAwal while passing it on, so only the first clear after
    // SetJualAwal preselects that sale. Its warehouse is taken too, and later clears after a save
    // start blank.
    if (!m_jualAwal.isEmpty())
        SetJual(std::exchange(m_jualAwal, QString()), true);
    dbgTemp->setCurrentCell(0, colKode);
}

void TfrmReturJual::LoadRetur(const QString &nomor)
{
    // A loaded return keeps its sale. Hiding the search button stops a different sale from being
    // chosen for it.
    m_dok = MuatReturJual(nomor, RetailConnection());
    // The sale of a return stays.
    btnCariJual->setVisible(false);
    edtMemo->setText(m_dok.memo);
    dtpTglRetur->setDate(m_dok.tanggal);
    tampilkan();
}

void TfrmReturJual::SetJual(const QString &nonota, bool gudang)
{
    const TJualRetur j = BacaJualRetur(nonota, RetailConnection());
    // The lines belong to one sale, so picking a different sale drops them. Choosing the same sale
    // again keeps the lines already typed.
    if (j.nonota != m_dok.nonota)
        m_dok.baris.clear();
    m_dok.nonota = j.nonota;
    m_dok.tanggaljual = j.tanggal;
    m_dok.pelanggan = j.pelanggan;
    m_dok.alamat = j.alamat;
    if (gudang) {
        m_dok.idgudangretur = j.idgudang;
        m_dok.asalgudang = j.asalgudang;
    }
    tampilkan();
}

TReturJual TfrmReturJual::record() const
{
    TReturJual d = m_dok;
    d.tanggal = dtpTglRetur->date();
    d.memo = edtMemo->text();
    // A user id of zero is saved as Null rather than as 0.
    d.iduser = CurrentUser.iduser ? QVariant(CurrentUser.iduser) : QVariant();
    return d;
}

void TfrmReturJual::tampilkan()
{
    m_mengisi = true;
    edtNoNota->setText(m_dok.nonota);
    edtTglJual->setText(tanggal(m_dok.tanggaljual));
    edtPelanggan->setText(m_dok.pelanggan);
    edtAlamat->setText(m_dok.alamat);
    edtKaryawan->setText(m_dok.namakaryawan);
    edtGudang->setText(m_dok.asalgudang);
    // One row more than there are lines. The last row is the blank entry row, where only Kode can
    // be edited. For example, 2 lines give 3 rows, and row 2 accepts a new code.
    dbgTemp->setRowCount(int(m_dok.baris.size()) + 1);
    const auto set = [&](int row, int col, const QString &text, bool editable) {
        SetGridCell(dbgTemp, row, col, text, editable, col == colQty || col == colQtyJual);
    };
    for (int r = 0; r <= m_dok.baris.size(); ++r) {
        const bool ada = r < m_dok.baris.size();
        const TBarisReturJual b = ada ? m_dok.baris.at(r) : TBarisReturJual();
        set(r, colKode, b.kode, true);
        set(r, colNama, b.namabarang, false);
        set(r, colQty, ada ? qty(b.qty) : QString(), ada);
        set(r, colQtyJual, ada ? qty(b.qtyjual) : QString(), false);
        set(r, colSatuan, b.satuan, false);
        set(r, colMemo, b.memo, ada);
    }
    m_mengisi = false;
}

bool TfrmReturJual::IsiBarang(int row, const QString &kode)
{
    // Without a sale no item can be checked. Redrawing first throws away the code just typed in
    // the cell.
    if (m_dok.nonota.isEmpty()) {
        tampilkan();
        Prompter()->focusControl(btnCariJual);
        ShowWarning(QStringLiteral("No.Nota Penjualan harus diisi"));
        return false;
    }
    // An empty kodebarang in the result means the code was not found among the sale's items.
    const TBarisReturJual b = BarisReturJual(m_dok.nonota, kode, m_dok.noreturjual, RetailConnection());
    QString refusal;
    if (b.kodebarang.isEmpty())
        refusal = QStringLiteral("Barang %1 tidak ada di penjualan %2").arg(kode.trimmed(), m_dok.nonota);
    // The duplicate check ignores case and skips the row being filled. Retyping the same item on
    // its own row is accepted, but the same item on a second row is refused.
    for (int i = 0; refusal.isEmpty() && i < m_dok.baris.size(); ++i) {
        if (i != row && m_dok.baris.at(i).kodebarang.compare(b.kodebarang, Qt::CaseInsensitive) == 0)
            refusal = QStringLiteral("Barang %1 sudah ada di baris lain").arg(b.kode);
    }
    if (!refusal.isEmpty()) {
        tampilkan();
        dbgTemp->setCurrentCell(row, colKode);
        ShowWarning(refusal);
        return false;
    }
    // A row at or past the line count is the blank entry row, so the item is appended as a new
    // line. Otherwise it replaces the line on that row.
    if (row >= m_dok.baris.size())
        m_dok.baris.append(b);
    else
        m_dok.baris[row] = b;
    tampilkan();
    dbgTemp->setCurrentCell(row, colQty);
    return true;
}

void TfrmReturJual::PilihBarang(int row)
{
    if (m_dok.nonota.isEmpty()) {
        Prompter()->focusControl(btnCariJual);
        ShowWarning(QStringLiteral("No.Nota Penjualan harus diisi"), true);
    }
    if (!pilihBarang())
        return;
    // The item picker gets the current line's code as its search text, or empty text on the blank
    // entry row.
    const QString keyword = row < m_dok.baris.size() ? m_dok.baris.at(row).kode : QString();
    const QString kode = pilihBarang()(keyword, m_dok.nonota);
    if (!kode.isEmpty())
        IsiBarang(row, kode);
}

// The unit sold or the base unit; the cap follows the unit.
void TfrmReturJual::PilihSatuan(int row)
{
    // The blank entry row has no item yet, so it has no units to choose from.
    if (row >= m_dok.baris.size())
        return;
    TBarisReturJual &b = m_dok.baris[row];
    const QList<TSatuanRetur> satuan = SatuanReturJual(b, RetailConnection());
    const int pilihan = PilihSatuanDari(this, satuan, b.idsatuan);
    // A negative index means the unit list was closed without a choice.
    if (pilihan < 0)
        return;
    // GantiSatuanRetur changes the line in place. Its message, when there is one, is shown after
    // the grid is redrawn so the new quantity is already visible.
    const TQtyRetur r = GantiSatuanRetur(b, satuan.at(pilihan));
    tampilkan();
    dbgTemp->setCurrentCell(row, colSatuan);
    if (!r.message.isEmpty())
        ShowInfo(r.message);
}

void TfrmReturJual::cellChanged(int row, int column)
{
    const QString text = dbgTemp->item(row, column) ? dbgTemp->item(row, column)->text() : QString();
    if (column == colKode) {
        // Clearing the code of an existing line does not delete it. The redraw puts back the
        // stored code, and lines are removed only through hapusBaris.
        if (text.trimmed().isEmpty()) {
            tampilkan();
            return;
        }
        if (!IsiBarang(row, text))
            AbortSilently();
        return;
    }
    // Quantity and memo typed on the blank entry row are ignored, because no line exists there
    // yet.
    if (row >= m_dok.baris.size())
        return;
    TBarisReturJual &b = m_dok.baris[row];
    if (column == colMemo) {
        // The memo is cut to 50 characters.
        b.memo = text.left(50);
        return;
    }
    if (column != colQty)
        return;
    TDecimal typed;
    if (!TAmountEdit::parse(text, &typed) || typed.isNegative()) {
        tampilkan();
        dbgTemp->setCurrentCell(row, colQty);
        ShowWarning(TAmountEdit::notANumber(GridColumnTitle(dbgTemp, colQty), text.trimmed()), true);
    }
    // The typed quantity is limited against the sold quantity of the line. When it had to be
    // reduced, the message explains why after the redraw.
    const TQtyRetur taken = BatasiQtyRetur(typed, b.qtyjual);
    b.qty = taken.qty;
    tampilkan();
    dbgTemp->setCurrentCell(row, colQty);
    if (!taken.message.isEmpty())
        ShowInfo(taken.message);
}

// Enter: code, quantity, memo, then the next row's code.
void TfrmReturJual::nextCell()
{
    LanjutSelBaris(dbgTemp, int(m_dok.baris.size()), {colKode, colQty, colMemo},
                   [this](int row) { PilihBarang(row); });
}

void TfrmReturJual::hapusBaris(int row)
{
    // The line is removed from m_dok.baris, and the grid is then redrawn from the record.
    HapusBarisDokumen(dbgTemp, m_dok.baris, row, colKode, [this] { tampilkan(); });
}

void TfrmReturJual::btnSimpanClick()
{
    // An open cell editor is committed first so that its text reaches m_dok before record() copies
    // the document.
    CommitGridEdit(dbgTemp);
    const TReturJual d = record();
    // Each field name the check can report is paired with the widget that receives the focus for
    // it.
    ShowCheck(CheckReturJual(d), {{QStringLiteral("nonota"), btnCariJual},
                                   {QStringLiteral("idkaryawan"), btnCariKaryawan},
                                   {QStringLiteral("idgudangretur"), btnCariGudang},
                                   {QStringLiteral("tanggal"), dtpTglRetur},
                                   {QStringLiteral("baris"), dbgTemp}});
    // The server date is read once, before the save, and passed into SimpanReturJual.
    const QDate hariIni = HariIniServer();
    SimpanDokumenBaris(this, QStringLiteral("Your data has been saved successfully."), chkCetakNota, 5,
                       [&] { return SimpanReturJual(d, hariIni, RetailConnection()); }, m_saved);
}

void ShowReturJual(const QVariant &key, const QVariant &nonota, const std::function<void()> &afterSaved)
{
    // Only a return that DokumenBolehDiubah accepts can be opened for change. Any other key raises
    // EArError before a window is built.
    if (!key.isNull() && !DokumenBolehDiubah(dsReturJual, key.toString(), RetailConnection()))
        throw EArError(QStringLiteral("Retur jual %1 sudah diposting atau tidak ada lagi; hanya retur yang belum "
                                      "diposting yang bisa diubah.").arg(key.toString()));
    // Any TfrmReturJual already open is closed first, so only this modal entry remains.
    CloseForms(QStringLiteral("TfrmReturJual"), qApp, false);
    TfrmReturJual form(QApplication::activeWindow());
    // A starting sale applies only to a new return. When changing an existing return, nonota is
    // ignored.
    if (key.isNull() && !nonota.isNull())
        form.SetJualAwal(nonota.toString());
    ExecTransaksiForm(form, key, afterSaved, [&] { form.LoadRetur(key.toString()); });
}
