/*
 * Provides the cash register's payment dialog and the flow that pays and stores a POS sale.
 * TPembayaranPOS m_bayar does all the arithmetic. Each editable amount calls one setter on it, and
 * tampilkan then rewrites every derived box; m_mengisi stops those writes from calling the setters
 * again. setSubTotal must run before the dialog is shown, because it resets m_bayar and the
 * inputs. ShowPembayaranKasir runs the dialog modally and returns hasil(). BayarPenjualanPOS uses
 * such a callback for a whole sale: it checks for an earlier save that may have gone through,
 * reads the basket, takes payment, saves, prints, and starts the next sale through
 * mulaiPenjualanBaru. After a lost connection it restores or rebuilds the basket.
 */
#include "PembayaranKasirUnit.h"

#include "ArAction.h"
#include "ArAmountEdit.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "ArSqlText.h"
#include "HakAkses.h"
#include "JenisBayarUnit.h"
#include "KaryawanUnit.h"
#include "KeranjangPOS.h"
#include "PrintNota.h"
#include "TypeUnit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Read-only boxes get ClickFocus, so Tab passes over them; handleEnter still reaches some of them
// on purpose. Money uses 0 decimals unless a caller asks for more.
TAmountEdit *amount(QWidget *parent, const char *name, bool readOnly, int decimals = 0)
{
    auto *e = new TAmountEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDecimals(decimals);
    e->setReadOnly(readOnly);
    e->setAlignment(Qt::AlignRight);
    if (readOnly)
        e->setFocusPolicy(Qt::ClickFocus);
    return e;
}

// Sets a bold font at the given point size.
void besar(QWidget *w, int size)
{
    QFont f = w->font();
    f.setPointSize(size);
    f.setBold(true);
    w->setFont(f);
}

} // namespace

TfrmPembayaranKasir::TfrmPembayaranKasir(QWidget *parent)
    : TfrmTransaksi(parent)
    , edtSubTotal(amount(pnlTrans, "edtSubTotal", true))
    , edtDiskonPersen(amount(pnlTrans, "edtDiskonPersen", false, 2))
    , edtDiskonPersenNominal(amount(pnlTrans, "edtDiskonPersenNominal", false))
    , edtDiskonNilai(amount(pnlTrans, "edtDiskonNilai", false))
    , edta(amount(pnlTrans, "edta", false, 2))
    , edtb(amount(pnlTrans, "edtb", false, 2))
    , edtc(amount(pnlTrans, "edtc", false, 2))
    , edtDiskonABC(amount(pnlTrans, "edtDiskonABC", true))
    , edtPajakPersen(amount(pnlTrans, "edtPajakPersen", false, 2))
    , edtPajakNominal(amount(pnlTrans, "edtPajakNominal", false))
    , edtHasil(amount(pnlTrans, "edtHasil", true))
    , edtPembulatan(amount(pnlTrans, "edtPembulatan", true))
    , edtTotalDiskon(amount(pnlTrans, "edtTotalDiskon", true))
    , edtTotal(amount(pnlTrans, "edtTotal", true))
    , edtBayar(amount(pnlTrans, "edtBayar", false))
    , edtKembali(amount(pnlTrans, "edtKembali", true))
    , _Simpan(new TArAction(QStringLiteral("_Simpan"), QStringLiteral("[Ctrl+S]\nSimpan"), this))
    , _SimpanCetak(new TArAction(QStringLiteral("_SimpanCetak"), QStringLiteral("[F11]\nSimpan && Cetak"), this))
    , _Diskon(new TArAction(QStringLiteral("_Diskon"), QStringLiteral("Diskon"), this))
    , _CariKaryawan(new TArAction(QStringLiteral("_CariKaryawan"), QStringLiteral("Karyawan"), this))
{
    setObjectName(QStringLiteral("frmPembayaranKasir"));
    setWindowTitle(QStringLiteral("Pembayaran Kasir"));
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_PenjualanPOS")));
    resize(900, 660);
    // These values are derived and can go below zero. Kembali is negative when the payment is
    // short, Total can be negative when discounts exceed the subtotal, and the rounding can be
    // negative.
    for (TAmountEdit *e : {edtPembulatan, edtKembali, edtHasil, edtTotal, edtDiskonABC, edtTotalDiskon})
        e->setAllowNegative(true);
    // All percentage inputs are limited to 0 through 100.
    for (TAmountEdit *e : {edtDiskonPersen, edta, edtb, edtc, edtPajakPersen})
        e->setRange(0, 100);
    besar(edtTotal, 20);
    besar(edtBayar, 20);
    besar(edtKembali, 20);

    // Amounts.
    auto *angka = new QGridLayout;
    int row = 0;
    // Lays out one row. A single widget spans columns 1 to 4. Two widgets put the first in column
    // 1 and stretch the second over columns 2 to 4. Four widgets take one column each. Each
    // label's buddy is its first widget, which the rights check later uses to find and hide the
    // label.
    auto baris = [&](const QString &caption, QWidget *a, QWidget *b = nullptr, QWidget *c = nullptr,
                     QWidget *d = nullptr) {
        auto *label = new QLabel(caption, pnlTrans);
        label->setBuddy(a);
        angka->addWidget(label, row, 0);
        if (!b) {
            angka->addWidget(a, row, 1, 1, 4);
        } else if (!c) {
            angka->addWidget(a, row, 1);
            angka->addWidget(b, row, 2, 1, 3);
        } else {
            angka->addWidget(a, row, 1);
            angka->addWidget(b, row, 2);
            angka->addWidget(c, row, 3);
            angka->addWidget(d, row, 4);
        }
        ++row;
    };
    baris(QStringLiteral("Sub Total"), edtSubTotal);
    baris(QStringLiteral("Diskon (%)"), edtDiskonPersen, edtDiskonPersenNominal);
    baris(QStringLiteral("Diskon Nilai"), edtDiskonNilai);
    baris(QStringLiteral("a+b+c"), edta, edtb, edtc, edtDiskonABC);
    baris(QStringLiteral("Pajak (%)"), edtPajakPersen, edtPajakNominal);
    baris(QStringLiteral("Hasil"), edtHasil);
    baris(QStringLiteral("Pembulatan"), edtPembulatan);
    baris(QStringLiteral("Total Diskon"), edtTotalDiskon);
    baris(QStringLiteral("Total"), edtTotal);
    baris(QStringLiteral("Bayar"), edtBayar);
    baris(QStringLiteral("Kembali"), edtKembali);
    angka->setColumnStretch(1, 1);
    angka->setColumnStretch(2, 1);
    angka->setColumnStretch(3, 1);
    angka->setColumnStretch(4, 2);

    // Payment kind and staff.
    auto *pembayaran = new QGroupBox(QStringLiteral("Pembayaran"), pnlTrans);
    rbCash = new QRadioButton(QStringLiteral("Cash"), pembayaran);
    rbNonCash = new QRadioButton(QStringLiteral("Non Cash"), pembayaran);
    // Cash is the default, so the card fields start disabled through aturJenisBayar.
    rbCash->setChecked(true);
    cbxJenisBayar = new QComboBox(pembayaran);
    cbxJenisBayar->setObjectName(QStringLiteral("cbxJenisBayar"));
    btnJenisBayarBaru = new QToolButton(pembayaran);
    btnJenisBayarBaru->setText(QStringLiteral("+"));
    btnJenisBayarBaru->setToolTip(QStringLiteral("Jenis bayar baru"));
    cbxBank = new QComboBox(pembayaran);
    cbxBank->setObjectName(QStringLiteral("cbxBank"));
    edtNomor = new QLineEdit(pembayaran);
    edtNomor->setObjectName(QStringLiteral("edtNomor"));
    edtNomor->setMaxLength(30);
    auto *bayarGrid = new QGridLayout(pembayaran);
    auto *jenis = new QHBoxLayout;
    jenis->addWidget(rbCash);
    jenis->addWidget(rbNonCash);
    jenis->addStretch();
    bayarGrid->addLayout(jenis, 0, 0, 1, 3);
    bayarGrid->addWidget(new QLabel(QStringLiteral("Jenis Bayar"), pembayaran), 1, 0);
    bayarGrid->addWidget(cbxJenisBayar, 1, 1);
    bayarGrid->addWidget(btnJenisBayarBaru, 1, 2);
    bayarGrid->addWidget(new QLabel(QStringLiteral("Bank"), pembayaran), 2, 0);
    bayarGrid->addWidget(cbxBank, 2, 1, 1, 2);
    bayarGrid->addWidget(new QLabel(QStringLiteral("Nomor"), pembayaran), 3, 0);
    bayarGrid->addWidget(edtNomor, 3, 1, 1, 2);
    bayarGrid->setColumnStretch(1, 1);

    auto *staff = new QGroupBox(QStringLiteral("Staff Pelaksana >>>"), pnlTrans);
    grdStaff = new QTableWidget(0, 2, staff);
    grdStaff->setObjectName(QStringLiteral("grdStaff"));
    grdStaff->setHorizontalHeaderLabels({QStringLiteral("Karyawan [F2]"), QStringLiteral("Jabatan")});
    grdStaff->horizontalHeader()->setStretchLastSection(true);
    grdStaff->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grdStaff->verticalHeader()->hide();
    grdStaff->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdStaff->setSelectionBehavior(QAbstractItemView::SelectRows);
    btnCariKaryawan = new QPushButton(QStringLiteral("Karyawan [F2]"), staff);
    auto *staffLayout = new QVBoxLayout(staff);
    staffLayout->addWidget(grdStaff);
    staffLayout->addWidget(btnCariKaryawan, 0, Qt::AlignRight);

    auto *kanan = new QVBoxLayout;
    kanan->addWidget(pembayaran);
    kanan->addWidget(staff, 1);
    auto *layout = new QHBoxLayout(pnlTrans);
    layout->addLayout(angka, 3);
    layout->addLayout(kanan, 2);

    // Buttons: Ctrl+S saves, F11 saves and prints.
    lblKunci = new QLabel(QStringLiteral("F11 = Simpan & Cetak\nAlt + D = Diskon"), pnlButton);
    btnSimpan->setText(QStringLiteral("[Ctrl+S]\nSimpan"));
    btnSimpanCetak = new QPushButton(QStringLiteral("[F11]\nSimpan && Cetak"), pnlButton);
    btnSimpanCetak->setObjectName(QStringLiteral("btnSimpanCetak"));
    // The shortcut hint goes first and Simpan & Cetak goes right after Simpan. If the button
    // panel's layout is not a QHBoxLayout, neither is added.
    if (auto *buttons = qobject_cast<QHBoxLayout *>(pnlButton->layout())) {
        buttons->insertWidget(0, lblKunci);
        buttons->insertWidget(buttons->indexOf(btnSimpan) + 1, btnSimpanCetak);
    }
    pnlButton->setFixedHeight(56);
    // Without auto-default, focus on this button alone does not make it the dialog's Enter target.
    btnSimpanCetak->setAutoDefault(false);
    for (QPushButton *b : {btnSimpan, btnSimpanCetak, btnBatal})
        b->setMinimumHeight(44);

    _SimpanCetak->setShortcut(QKeySequence(Qt::Key_F11));
    _Diskon->setShortcut(QKeySequence(Qt::ALT | Qt::Key_D));
    _CariKaryawan->setShortcut(QKeySequence(Qt::Key_F2));
    // The flag becomes m_cetak and then hasil().cetak. BayarPenjualanPOS prints only on "Y".
    _Simpan->setOnExecute([this] { simpan(QStringLiteral("N")); });
    _SimpanCetak->setOnExecute([this] { simpan(QStringLiteral("Y")); });
    _Diskon->setOnExecute([this] { edtDiskonPersen->setFocus(); edtDiskonPersen->selectAll(); });
    _CariKaryawan->setOnExecute([this] {
        // A cancelled search gives a null id and adds nothing. Otherwise the staff row is stored
        // through TambahStaffPOS and the grid is reloaded from it.
        const TDataKaryawan k = CariKaryawan(QString());
        if (k.idkaryawan.isNull())
            return;
        TambahStaffPOS({k.idkaryawan.toInt(), k.idjabatan.toInt(), k.jabatan, k.nama});
        muatStaff();
    });
    for (TArAction *a : {_Simpan, _SimpanCetak, _Diskon, _CariKaryawan}) {
        // Window context lets F11, Alt+D and F2 work from any child widget while the dialog is
        // active.
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    // Ctrl+S of the entry window runs the save without printing.
    _DoSave->setOnExecute([this] { _Simpan->execute(); });
    // Buttons and shortcuts go through the same actions, so both paths share one save check.
    ConnectGuarded(btnSimpan, &QPushButton::clicked, this, [this] { _Simpan->execute(); });
    ConnectGuarded(btnSimpanCetak, &QPushButton::clicked, this, [this] { _SimpanCetak->execute(); });
    ConnectGuarded(btnCariKaryawan, &QPushButton::clicked, this, [this] { _CariKaryawan->execute(); });
    // After a new payment kind is created, the list is reloaded with that kind selected.
    ConnectGuarded(btnJenisBayarBaru, &QToolButton::clicked, this, [this] {
        const TDataJenisBayar j = CariJenisBayar(QStringLiteral("NewData"));
        if (!j.idjenisbayar.isNull())
            muatJenisBayar(j.idjenisbayar);
    });
    // toggled fires on rbCash for both changes, because the two radios are exclusive, so one
    // connection covers switching either way.
    connect(rbCash, &QRadioButton::toggled, this, [this] { aturJenisBayar(); });

    // The arithmetic, field by field.
    auto ubah = [this](TAmountEdit *e, const std::function<void()> &f) {
        // m_mengisi is set while the form writes values itself. Without it, tampilkan's setValue
        // would fire this handler and feed derived values such as edtDiskonPersenNominal back in
        // as inputs.
        connect(e, &TAmountEdit::valueChanged, this, [this, f] {
            if (m_mengisi)
                return;
            f();
            tampilkan();
        });
    };
    ubah(edtDiskonPersen, [this] { m_bayar.setDiskonPersen(edtDiskonPersen->value()); });
    ubah(edtDiskonPersenNominal, [this] { m_bayar.setDiskonPersenNominal(edtDiskonPersenNominal->value()); });
    ubah(edtDiskonNilai, [this] { m_bayar.setDiskonNilai(edtDiskonNilai->value()); });
    // A change to any of a, b or c sends all three together.
    for (TAmountEdit *e : {edta, edtb, edtc})
        ubah(e, [this] { m_bayar.setDiskonABC(edta->value(), edtb->value(), edtc->value()); });
    ubah(edtPajakPersen, [this] { m_bayar.setPajakPersen(edtPajakPersen->value()); });
    ubah(edtPajakNominal, [this] { m_bayar.setPajakNominal(edtPajakNominal->value()); });
    ubah(edtBayar, [this] { m_bayar.setBayar(edtBayar->value()); });

    // Lookups and the staff table (emptied for every sale).
    muatJenisBayar();
    // The first entry is empty with id 0, which stands for no bank. Other entries show "name -
    // account number".
    QSqlQuery bank = ArDB->FDBCon->query(TSqlText("SELECT idbank, namabank, norekening FROM `bank` ORDER BY namabank"));
    cbxBank->addItem(QString(), 0);
    while (bank.next())
        cbxBank->addItem(bank.value(1).toString() + QStringLiteral(" - ") + bank.value(2).toString(), bank.value(0));
    // The staff table is created and then shown before any employee is added.
    BuatStaffPOS();
    muatStaff();
    aturJenisBayar();

    // Without the cash register's own right the amounts stay hidden.
    if (!CheckHakAkses(20, haStatus)) {
        // Each amount box is hidden along with the label whose buddy it is. The discount shortcut
        // is disabled too, so it cannot focus a hidden box.
        for (QWidget *w : {static_cast<QWidget *>(edtSubTotal), static_cast<QWidget *>(edtDiskonPersen),
                           static_cast<QWidget *>(edtDiskonPersenNominal), static_cast<QWidget *>(edtDiskonNilai),
                           static_cast<QWidget *>(edta), static_cast<QWidget *>(edtb), static_cast<QWidget *>(edtc),
                           static_cast<QWidget *>(edtDiskonABC), static_cast<QWidget *>(edtPajakPersen),
                           static_cast<QWidget *>(edtPajakNominal), static_cast<QWidget *>(edtHasil),
                           static_cast<QWidget *>(edtPembulatan), static_cast<QWidget *>(edtTotalDiskon),
                           static_cast<QWidget *>(edtTotal), static_cast<QWidget *>(edtBayar),
                           static_cast<QWidget *>(edtKembali)}) {
            w->hide();
            for (int i = 0; i < angka->count(); ++i) {
                if (auto *label = qobject_cast<QLabel *>(angka->itemAt(i)->widget()); label && label->buddy() == w)
                    label->hide();
            }
        }
        _Diskon->setEnabled(false);
    }
}

void TfrmPembayaranKasir::setSubTotal(const TDecimal &subtotal)
{
    // Starts a fresh calculation. The sum of redeemed "Diskon Nominal" rewards becomes the value
    // discount, and IFNULL makes it 0 when there are none.
    m_bayar = TPembayaranPOS(subtotal);
    // Redeemed rewards of kind "Diskon Nominal" come off the sale.
    QSqlQuery q = ArDB->FDBCon->query("SELECT IFNULL(SUM(`diskonnominal`),0) FROM " + SqlName(TabelRewardPOS)
                                      + " WHERE `jenisreward`='Diskon Nominal'");
    if (q.next())
        m_bayar.setDiskonNilai(TDecimal::fromVariant(q.value(0)));
    // The percentage and a/b/c inputs are zeroed without calling the setters, so m_bayar keeps the
    // reward discount. tampilkan then shows the state.
    m_mengisi = true;
    for (TAmountEdit *e : {edtDiskonPersen, edta, edtb, edtc, edtPajakPersen})
        e->setValue(0);
    m_mengisi = false;
    tampilkan();
}

void TfrmPembayaranKasir::tampilkan()
{
    // Every box is written from m_bayar under m_mengisi, so none of these writes calls a setter
    // back.
    m_mengisi = true;
    edtSubTotal->setValue(m_bayar.subtotal());
    edtDiskonPersenNominal->setValue(m_bayar.diskonPersenNominal());
    edtDiskonNilai->setValue(m_bayar.diskonNilai());
    edtDiskonABC->setValue(m_bayar.abcNominal());
    edtPajakNominal->setValue(m_bayar.pajakNominal());
    edtHasil->setValue(m_bayar.hasil());
    edtPembulatan->setValue(m_bayar.pembulatan());
    edtTotalDiskon->setValue(m_bayar.totalDiskon());
    edtTotal->setValue(m_bayar.total());
    // Bayar is written only when it differs, so the box stays untouched while it already holds the
    // amount, for example while the cashier is typing in it.
    if (edtBayar->value() != m_bayar.bayar())
        edtBayar->setValue(m_bayar.bayar());
    edtKembali->setValue(m_bayar.kembali());
    // Red when the payment is short, green otherwise.
    edtKembali->setStyleSheet(m_bayar.kurang() ? QStringLiteral("color: white; background: #c62828;")
                                               : QStringLiteral("color: #1b5e20; background: #e8f5e9;"));
    m_mengisi = false;
}

THasilPembayaranPOS TfrmPembayaranKasir::hasil() const
{
    // The amounts come from m_bayar and the rest from the form. An empty bank or kind gives id 0.
    // diterima is true only when the dialog was accepted through simpan, so Cancel or closing
    // gives false.
    THasilPembayaranPOS h = m_bayar.hasilBayar();
    h.nomorKartu = edtNomor->text();
    h.jenisBayar = rbNonCash->isChecked() ? QStringLiteral("Non Cash") : QStringLiteral("Cash");
    h.cetak = m_cetak;
    h.idbank = cbxBank->currentData().toInt();
    h.idjenisbayar = cbxJenisBayar->currentData().toInt();
    h.diterima = result() == QDialog::Accepted;
    return h;
}

void TfrmPembayaranKasir::showEvent(QShowEvent *event)
{
    TfrmTransaksi::showEvent(event);
    // With right 25 and without right 24, focus starts on Simpan; otherwise it starts on Bayar
    // with its text selected for overtyping.
    if (CheckHakAkses(25, haStatus) && !CheckHakAkses(24, haStatus)) {
        btnSimpan->setFocus();
    } else {
        edtBayar->setFocus();
        edtBayar->selectAll();
    }
}

// A negative total is checked before a short payment, and each check focuses the box to correct.
// Only a sale that passes both stores the print flag and closes the dialog as accepted.
void TfrmPembayaranKasir::simpan(const QString &cetak)
{
    if (m_bayar.total().isNegative()) {
        edtDiskonNilai->setFocus();
        ShowWarning(PesanTotalMinus);
        return;
    }
    if (m_bayar.kurang()) {
        edtBayar->setFocus();
        ShowWarning(PesanBayarKurang);
        return;
    }
    m_cetak = cetak;
    accept();
}

// Enter while going backward is left to the base class. Enter on Bayar while the payment is short
// only warns and keeps focus there.
bool TfrmPembayaranKasir::handleEnter(QWidget *focus, bool backward)
{
    if (backward)
        return TfrmTransaksi::handleEnter(focus, backward);
    if (focus == edtBayar && m_bayar.kurang()) {
        ShowWarning(PesanBayarKurang);
        return true;
    }
    // The boxes that are only read are stops of their own on the way: the
    // result after the tax, the total after the rounding, the change after
    // the paid amount, and from the change on to saving.
    QWidget *ke = nullptr;
    if (focus == edtDiskonPersen)
        ke = edtDiskonPersenNominal;
    else if (focus == edtc)
        ke = edtDiskonABC;
    else if (focus == edtPajakPersen)
        ke = edtHasil;
    else if (focus == edtPembulatan)
        ke = edtTotal;
    else if (focus == edtBayar)
        ke = edtKembali;
    else if (focus == edtKembali)
        ke = btnSimpanCetak;
    // A target hidden by the rights check falls through to the base handling.
    if (ke && ke->isVisible()) {
        ke->setFocus(Qt::TabFocusReason);
        return true;
    }
    return TfrmTransaksi::handleEnter(focus, backward);
}

void TfrmPembayaranKasir::muatJenisBayar(const QVariant &pilih)
{
    // The list is rebuilt from scratch with an empty first entry of id 0. If pilih is not found,
    // findData gives -1, and qMax selects that empty entry.
    cbxJenisBayar->clear();
    cbxJenisBayar->addItem(QString(), 0);
    QSqlQuery q = ArDB->FDBCon->query(TSqlText("SELECT idjenisbayar, jenisbayar FROM jenisbayar ORDER BY jenisbayar"));
    while (q.next())
        cbxJenisBayar->addItem(q.value(1).toString(), q.value(0));
    if (pilih.isValid())
        cbxJenisBayar->setCurrentIndex(qMax(0, cbxJenisBayar->findData(pilih)));
}

void TfrmPembayaranKasir::aturJenisBayar()
{
    // Switching to cash clears the card number and resets the bank to its empty entry, so no card
    // data carries over.
    const bool kartu = rbNonCash->isChecked();
    edtNomor->setEnabled(kartu);
    cbxBank->setEnabled(kartu);
    btnJenisBayarBaru->setEnabled(kartu);
    if (!kartu) {
        edtNomor->clear();
        cbxBank->setCurrentIndex(0);
    }
}

void TfrmPembayaranKasir::muatStaff()
{
    // The selected row survives a reload, limited to the new size. For example, row 3 with 2 rows
    // left becomes row 1, and no selection (-1) becomes row 0.
    const int current = grdStaff->currentRow();
    grdStaff->setRowCount(0);
    QSqlQuery q = ArDB->FDBCon->query("SELECT karyawan, jabatan FROM " + SqlName(TabelStaffPOS) + " ORDER BY karyawan");
    while (q.next()) {
        const int r = grdStaff->rowCount();
        grdStaff->insertRow(r);
        grdStaff->setItem(r, 0, new QTableWidgetItem(q.value(0).toString()));
        grdStaff->setItem(r, 1, new QTableWidgetItem(q.value(1).toString()));
    }
    if (grdStaff->rowCount() > 0)
        grdStaff->setCurrentCell(qBound(0, current, grdStaff->rowCount() - 1), 0);
}

THasilPembayaranPOS ShowPembayaranKasir(const TDecimal &subtotal)
{
    // The dialog lives on the stack until the function ends, so hasil() reads its widgets after
    // ExecModal returns.
    TfrmPembayaranKasir form;
    form.setSubTotal(subtotal);
    CenterOnMainWindow(&form);
    ExecModal(&form);
    return form.hasil();
}

namespace {

// The sale is stored: the next one starts on an emptied basket. A COMMIT
// whose answer was lost reopened the connection, so did a connection lost
// from here on: the next sale starts on new tables.
void mulaiPenjualanBaru(const std::function<void()> &reset, TArConnection *c)
{
    // If the basket table no longer exists, it is recreated before being emptied. A lost
    // connection is reconnected and the basket rebuilt; any other error, or a failed reconnect, is
    // rethrown. reset runs only once the basket is ready.
    try {
        if (!AdaKeranjangPOS(c)) {
            BuatKeranjangPOS(c);
            c->takeLostTemporaryTables();
        }
        KosongkanKeranjangPOS(c);
    } catch (const EDatabaseError &e) {
        if (!e.isLostConnection() || !c->reconnect())
            throw;
        BuatKeranjangPOS(c);
        c->takeLostTemporaryTables();
    }
    reset();
}

} // namespace

bool BayarPenjualanPOS(const TKasirPOS &kasir, const std::function<THasilPembayaranPOS(const TDecimal &)> &bayar,
                       const std::function<void()> &reset, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    TPenjualanPOS penjualan;
    penjualan.idgudang = kasir.idgudang;
    penjualan.idpelanggan = kasir.idpelanggan;
    penjualan.idtermin = kasir.idtermin;
    penjualan.jatuhtempo = kasir.jatuhtempo;
    penjualan.idkaryawan = kasir.idkaryawan;
    penjualan.iduser = kasir.iduser;
    // An earlier uncertain save is passed in so CekPenjualanRagu can find out whether it was
    // stored.
    if (kasir.ragu)
        penjualan.ragu = *kasir.ragu;
    // A basket an earlier save may have stored is not paid twice.
    const auto sudahTersimpan = [&](const EPenjualanSudahTersimpan &e) {
        if (kasir.ragu)
            *kasir.ragu = TSimpanRagu();
        ShowWarning(e.message());
        mulaiPenjualanBaru(reset, c);
        return true;
    };
    try {
        CekPenjualanRagu(penjualan, c);
    } catch (const EPenjualanSudahTersimpan &e) {
        return sudahTersimpan(e);
    }
    // The basket is read only after the check. An empty basket stops here with false, before the
    // payment dialog opens.
    BacaKeranjangPOS(penjualan, c);
    if (penjualan.baris.isEmpty()) {
        ShowWarning(QStringLiteral("Detail barang yang dijual harus diisi"));
        return false;
    }
    // If payment is not accepted, the result is false and the basket is kept for another try.
    penjualan.bayar = bayar(penjualan.subtotal());
    if (!penjualan.bayar.diterima)
        return false;
    // The staff chosen in the dialog.
    penjualan.staff = BacaStaffPOS(c);

    THasilSimpanPOS hasil;
    try {
        // SimpanPenjualanPOS throws EPenjualanSudahTersimpan, which is caught before the general
        // database error, so an already stored sale takes the sudahTersimpan path.
        hasil = SimpanPenjualanPOS(penjualan, OpsiSimpanPOSDariSetting(), c);
    } catch (const EPenjualanSudahTersimpan &e) {
        return sudahTersimpan(e);
    } catch (EDatabaseError &e) {
        // The basket went with a lost session: put it back for another try.
        if (e.isLostConnection() && (c->isConnected() || c->reconnect()) && !AdaKeranjangPOS(c)) {
            PulihkanKeranjangPOS(penjualan, c);
            c->takeLostTemporaryTables();
            e.setLinesLost(false);
        }
        // For a save that may have gone through, its details are kept in kasir.ragu for the next
        // check. If the database is reachable, the note number is shown and SilentAbort ends the
        // flow without a further error message. Otherwise the error is rethrown.
        if (const auto *ragu = dynamic_cast<const EPenjualanMungkinTersimpan *>(&e)) {
            if (kasir.ragu)
                *kasir.ragu = ragu->ragu;
            // Back on the database: the number is what the cashier needs.
            if (c->isConnected()) {
                ShowWarning(PesanPenjualanMungkinTersimpan(ragu->ragu.nonota));
                throw SilentAbort();
            }
        }
        throw;
    }
    // A confirmed save clears any uncertain-save record.
    if (kasir.ragu)
        *kasir.ragu = TSimpanRagu();
    // Committed: say so, print, then start the next sale.
    ShowInfo(QStringLiteral("Your data has been saved successfully."));
    // Printing happens only on "Y". A print failure only warns, because the sale is already
    // stored, and the basket is still reset afterwards.
    if (penjualan.bayar.cetak == u"Y") {
        try {
            PrintNota(7, hasil.nonota, srPrint, GetNotaPOSFile(SettingPengaturan[pgUkuranNota]));
        } catch (const std::exception &e) {
            ShowWarning(QStringLiteral("Tidak bisa mencetak nota\r\nPesan kesalahan : ") + QString::fromUtf8(e.what()));
        }
    }
    mulaiPenjualanBaru(reset, c);
    return true;
}
