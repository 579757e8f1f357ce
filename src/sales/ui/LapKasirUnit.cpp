/*
 * A cashier shift report window. It shows the balances before the shift (cash, non-cash and
 * receivables), the shift's transaction balances and the counted cash, and names the user they are
 * handed to. Baru starts a new report from LapKasirBaru, and Muat loads a stored one through
 * MuatLapKasir. tampilkan copies the record m_lap into the editors. btnSimpanClick reads part of
 * it back, saves it with SimpanLapKasir, can print it, and then closes. ShowLapKasir checks access
 * before it runs the window.
 */
#include "LapKasirUnit.h"

#include "ArAmountEdit.h"
#include "ArDB.h"
#include "ArAction.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "HakAkses.h"
#include "PrintNota.h"
#include "TypeUnit.h"
#include "UserUnit.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The seven balance editors are built in the initializer list so the layout below can place them;
// the two made with false are the only ones btnSimpanClick reads back.
TfrmLapKasir::TfrmLapKasir(QWidget *parent)
    : TfrmTransaksi(parent)
    , edtSaldoSebelumCash(SignedAmountEdit(pnlTrans, "edtSaldoSebelumCash", false))
    , edtSaldoSebelumNonCash(SignedAmountEdit(pnlTrans, "edtSaldoSebelumNonCash", true))
    , edtSaldoSebelumTempo(SignedAmountEdit(pnlTrans, "edtSaldoSebelumTempo", true))
    , edtSaldoCash(SignedAmountEdit(pnlTrans, "edtSaldoCash", true))
    , edtSaldoNonCash(SignedAmountEdit(pnlTrans, "edtSaldoNonCash", true))
    , edtSaldoTempo(SignedAmountEdit(pnlTrans, "edtSaldoTempo", true))
    , edtSaldoSebenarnya(SignedAmountEdit(pnlTrans, "edtSaldoSebenarnya", false))
{
    setObjectName(QStringLiteral("frmLapKasir"));
    setWindowTitle(QStringLiteral("Laporan Shift Kasir"));
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_PenjualanPOS")));
    resize(560, 520);

    dtpTanggal = new QDateTimeEdit(pnlTrans);
    dtpTanggal->setObjectName(QStringLiteral("dtpTanggal"));
    dtpTanggal->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    dtpTanggal->setCalendarPopup(true);
    // Uses the server clock when a database object exists and the local clock otherwise; Baru
    // later takes this shown time as the new report's date.
    dtpTanggal->setDateTime(ArDB ? ArDB->GetServerTime() : QDateTime::currentDateTime());

    edtDiberikan = new QLineEdit(pnlTrans);
    edtDiberikan->setObjectName(QStringLiteral("edtDiberikan"));
    edtDiberikan->setReadOnly(true);
    btnDiberikan = new QPushButton(QStringLiteral("..."), pnlTrans);
    btnDiberikan->setObjectName(QStringLiteral("btnDiberikan"));
    btnDiberikan->setMaximumWidth(36);
    chkCetak = new QCheckBox(QStringLiteral("Cetak"), pnlButton);
    chkCetak->setObjectName(QStringLiteral("chkCetak"));
    chkCetak->setChecked(true);
    IgnoreChanges(chkCetak);
    // The checkbox joins the button row only when that panel's layout is a QHBoxLayout; otherwise
    // it is left unplaced on pnlButton.
    if (auto *tombol = qobject_cast<QHBoxLayout *>(pnlButton->layout()))
        tombol->insertWidget(0, chkCetak);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Tanggal"), dtpTanggal);
    auto *sebelum = new QGroupBox(QStringLiteral("Saldo Sebelum"), pnlTrans);
    auto *fs = new QFormLayout(sebelum);
    fs->addRow(QStringLiteral("Cash"), edtSaldoSebelumCash);
    fs->addRow(QStringLiteral("Non Cash"), edtSaldoSebelumNonCash);
    fs->addRow(QStringLiteral("Tempo (Piutang)"), edtSaldoSebelumTempo);
    auto *transaksi = new QGroupBox(QStringLiteral("Saldo Transaksi"), pnlTrans);
    auto *ft = new QFormLayout(transaksi);
    ft->addRow(QStringLiteral("Saldo Transaksi Cash"), edtSaldoCash);
    ft->addRow(QStringLiteral("Saldo Transaksi Non Cash"), edtSaldoNonCash);
    ft->addRow(QStringLiteral("Tempo (Piutang)"), edtSaldoTempo);
    auto *akhir = new QFormLayout;
    QFont bold = edtSaldoSebenarnya->font();
    bold.setBold(true);
    edtSaldoSebenarnya->setFont(bold);
    akhir->addRow(QStringLiteral("Saldo (Cash) Asli"), edtSaldoSebenarnya);
    auto *penerima = new QHBoxLayout;
    penerima->addWidget(edtDiberikan, 1);
    penerima->addWidget(btnDiberikan);
    akhir->addRow(QStringLiteral("Diserahkan kepada"), penerima);

    auto *layout = new QVBoxLayout(pnlTrans);
    layout->addLayout(form);
    layout->addWidget(sebelum);
    layout->addWidget(transaksi);
    layout->addLayout(akhir);
    layout->addStretch();

    _OnClearForm->setOnExecute([this] { Baru(); });
    ConnectGuarded(btnDiberikan, &QPushButton::clicked, this, [this] { PilihPenerima(); });
    ConnectGuarded(btnSimpan, &QPushButton::clicked, this, [this] { btnSimpanClick(); });
    // The receiver from the keyboard: F3 anywhere in the window.
    TArAction *cari = makeAction("_CariPenerima", QStringLiteral("Diserahkan kepada"), {},
                                 {QKeySequence(Qt::Key_F3)}, -1);
    cari->setOnExecute([this] { PilihPenerima(); });
    addFormAction(cari);
}

void TfrmLapKasir::tampilkan()
{
    dtpTanggal->setDateTime(m_lap.tanggal);
    edtSaldoSebelumCash->setValue(m_lap.saldosebelumcash);
    edtSaldoSebelumNonCash->setValue(m_lap.saldosebelumnoncash);
    edtSaldoSebelumTempo->setValue(m_lap.saldosebelumpiutang);
    edtSaldoCash->setValue(m_lap.saldocash);
    edtSaldoNonCash->setValue(m_lap.saldononcash);
    edtSaldoTempo->setValue(m_lap.saldopiutang);
    edtSaldoSebenarnya->setValue(m_lap.saldosebenarnya);
    edtDiberikan->setText(m_lap.namauserdiberi);
}

void TfrmLapKasir::Baru()
{
    SetKey({});
    // Takes the date currently in the editor, so clearing the form keeps the shown time instead of
    // reading the clock again.
    m_lap = LapKasirBaru(CurrentUser.iduser, dtpTanggal->dateTime());
    tampilkan();
    chkCetak->setChecked(true);
    MarkUnchanged();
    edtSaldoSebelumCash->setFocus();
}

void TfrmLapKasir::Muat(int iduser)
{
    const std::optional<TLapKasir> lap = MuatLapKasir(iduser);
    // With no stored report for this user the window starts a new one with an empty key, so
    // btnBatalClick will reset it rather than close it.
    if (!lap) {
        Baru();
        return;
    }
    m_lap = *lap;
    SetKey(m_lap.id);
    tampilkan();
    MarkUnchanged();
    edtSaldoSebelumCash->setFocus();
}

void TfrmLapKasir::PilihPenerima()
{
    const TDataUser u = CariUser(edtDiberikan->text());
    // A null id means the search ended without a choice, and the current receiver stays.
    if (u.iduser.isNull())
        return;
    m_lap.userdiberi = u.iduser;
    m_lap.namauserdiberi = u.nama;
    edtDiberikan->setText(u.nama);
    edtSaldoSebenarnya->setFocus();
}

void TfrmLapKasir::btnSimpanClick()
{
    // A receiver is required before saving; the window refuses and focuses the picker button.
    if (m_lap.userdiberi.isNull()) {
        ShowWarning(PesanDiberikanKosong);
        btnDiberikan->setFocus();
        return;
    }
    // Works on a copy so m_lap takes the new values only when Save succeeds. Only the date, the
    // previous cash and the counted cash come from the editors; the other balances keep what
    // LapKasirBaru or MuatLapKasir gave.
    TLapKasir lap = m_lap;
    lap.iduser = CurrentUser.iduser;
    lap.tanggal = dtpTanggal->dateTime();
    lap.saldosebelumcash = edtSaldoSebelumCash->value();
    lap.saldosebenarnya = edtSaldoSebenarnya->value();
    TSaveSteps steps;
    steps.After = asClose;
    steps.Message = QStringLiteral("Pelunasan berhasil disimpan");
    if (chkCetak->isChecked())
        steps.Print = [&lap] { PrintNota(15, lap.id, srPreview); };
    if (Save([&] { SimpanLapKasir(lap); }, steps))
        m_lap = lap;
}

void TfrmLapKasir::btnBatalClick()
{
    // With nothing changed, cancelling closes the window without asking.
    if (!IsChanged()) {
        reject();
        return;
    }
    if (!ShowConfirm(QStringLiteral("Anda yakin ingin membatalkan transaksi?")))
        return;
    // A stored report closes on cancel, while a new one is reset for another entry.
    if (!Key().isNull())
        reject();
    else
        Baru();
}

void ShowLapKasir(const QVariant &key, const std::function<void()> &afterSaved)
{
    // Form 20 needs the add right for a new report (Null key) and the edit right for an existing
    // one.
    if (!FormHakAkses(20, key.isNull() ? haTambah : haUbah))
        RefuseAccess();
    CloseForms(QStringLiteral("TfrmLapKasir"));
    TfrmLapKasir form;
    // The key is passed to Muat as a user id, and a Null key converts to 0.
    ExecTransaksiForm(form, key, afterSaved, [&] { form.Muat(key.toInt()); });
}
