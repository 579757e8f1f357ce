/*
 * Lists the chart's leaf accounts (those no account names as parent) with their currency, read
 * through the accounting connection. It also lets an authorised user add an account in a panel
 * under the grid. The standard insert, edit, delete, print and import actions are hidden. Insert
 * is shown again only with the add right and is rewired to TambahAkun. TambahAkun clears and shows
 * the panel; SimpanAkun checks and saves the account on the list's connection, hides the panel,
 * refreshes and moves to the new row. CariAkun runs the form as a list picker and copies the
 * chosen row's four columns.
 */
#include "AkunUnit.h"

#include "ArAction.h"
#include "ArConnection.h"
#include "ArDBGrid.h"
#include "ArFieldCaptions.h"
#include "ArFormServices.h"
#include "ArQuery.h"
#include "ArFunctions.h"
#include "HakAkses.h"
#include "Jurnal.h"
#include "KoneksiAkuntansi.h"
#include "ArGuard.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

TfrmAkunUnit::TfrmAkunUnit(QWidget *parent)
    : TfrmData(parent)
    , pnlBaru(new QGroupBox(QStringLiteral("Akun Baru"), pnlGrid))
    , edtKodeAkun(new QLineEdit(pnlBaru))
    , edtNamaAkun(new QLineEdit(pnlBaru))
    , btnSimpanAkun(new QPushButton(QStringLiteral("Simpan"), pnlBaru))
    , btnBatalAkun(new QPushButton(QStringLiteral("Batal"), pnlBaru))
{
    setObjectName(QStringLiteral("frmAkunUnit"));
    setWindowTitle(QStringLiteral("Data Akun"));
    CekKoneksiAkuntansi();
    // The chart belongs to the accounting program: it is only read here.
    for (TArAction *a : {_Insert, _Edit, _Delete, _Cetak, _import})
        a->setVisible(false);
    // The list query runs on the accounting connection, so SimpanAkun's saves through
    // qryDaftar->connection() go there too.
    qryDaftar->setConnection(AccountingConnection());
    // The LEFT JOIN keeps accounts without a currency, with NULL kodeuang and matauang.
    SetBaseSQL(QStringLiteral(
        "SELECT c.kode, c.namaakun, m.kodeuang, m.matauang, c.kategori, c.jeniscoa FROM ak_coa c "
        "LEFT JOIN ak_matauang m ON m.idmatauang=c.idmatauang "
        "WHERE NOT EXISTS (SELECT 1 FROM ak_coa p WHERE p.parent=c.kode) ORDER BY c.kode"));
    dbgDaftar->setColumns({QStringLiteral("kode"), QStringLiteral("namaakun"), QStringLiteral("kodeuang")});
    dbgDaftar->setKeyColumns({QStringLiteral("kode"), QStringLiteral("namaakun")});
    connect(qryDaftar, &TArDataset::resetDone, this, [this] {
        SetFieldLabels(qryDaftar, {{"kode", "Kode Akun"}, {"namaakun", "Nama Akun"}, {"kodeuang", "Uang"}});
    });
    SetHakAkses(37);

    pnlBaru->setObjectName(QStringLiteral("pnlBaru"));
    edtKodeAkun->setObjectName(QStringLiteral("edtKodeAkun"));
    edtKodeAkun->setMaxLength(20);
    edtNamaAkun->setObjectName(QStringLiteral("edtNamaAkun"));
    edtNamaAkun->setMaxLength(100);
    // Enter on the name saves.
    edtNamaAkun->setProperty("arWantsEnter", true);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Kode Akun"), edtKodeAkun);
    form->addRow(QStringLiteral("Nama Akun"), edtNamaAkun);
    auto *tombol = new QHBoxLayout;
    tombol->addStretch(1);
    for (QPushButton *b : {btnSimpanAkun, btnBatalAkun}) {
        // The buttons are not auto-default, so Enter in a field does not click one; Enter on the
        // name is wired to SimpanAkun below.
        b->setAutoDefault(false);
        tombol->addWidget(b);
    }
    auto *baru = new QVBoxLayout(pnlBaru);
    baru->addLayout(form);
    baru->addLayout(tombol);
    // The panel joins the grid area only when that layout is a box layout.
    if (auto *grid = qobject_cast<QBoxLayout *>(pnlGrid->layout()))
        grid->addWidget(pnlBaru);
    pnlBaru->hide();
    ConnectGuarded(btnSimpanAkun, &QPushButton::clicked, this, [this] { SimpanAkun(); });
    ConnectGuarded(edtNamaAkun, &QLineEdit::returnPressed, this, [this] { SimpanAkun(); });
    ConnectGuarded(btnBatalAkun, &QPushButton::clicked, this, [this] {
        pnlBaru->hide();
        dbgDaftar->setFocus();
    });
    // This re-shows the insert action the loop above hid, so the two steps must stay in this
    // order.
    _Insert->setVisible(FormHakAkses(37, haTambah));
    _Insert->setOnExecute([this] { TambahAkun(); });
}

void TfrmAkunUnit::TambahAkun()
{
    // The right is checked here too because CariAkun's new-data callback calls TambahAkun
    // directly.
    if (!FormHakAkses(37, haTambah))
        RefuseAccess();
    edtKodeAkun->clear();
    edtNamaAkun->clear();
    pnlBaru->show();
    edtKodeAkun->setFocus();
}

void TfrmAkunUnit::SimpanAkun()
{
    const TAkunBaru akun{edtKodeAkun->text(), edtNamaAkun->text()};
    ShowCheck(CheckAkunBaru(akun, qryDaftar->connection()),
              {{QStringLiteral("kode"), edtKodeAkun}, {QStringLiteral("namaakun"), edtNamaAkun}});
    SimpanAkunBaru(akun, qryDaftar->connection());
    pnlBaru->hide();
    // After the refresh, the new row is found by its trimmed code.
    RefreshDataset(qryDaftar, rmFirst);
    qryDaftar->locate(QStringLiteral("kode"), akun.kode.trimmed());
    dbgDaftar->setFocus();
}

TDataAkun CariAkun(const QString &keyword)
{
    TDataAkun data;
    TArConnection *a = AccountingConnection();
    // Without a live accounting connection it returns an empty TDataAkun, with kode empty.
    if (!a || !a->isConnected()) {
        ShowWarning(PesanAkuntansiTerputus);
        return data;
    }
    TfrmAkunUnit form;
    if (RunListPickerForm(&form, 37, keyword, [&form] { form.TambahAkun(); })) {
        data.kode = form.qryDaftar->asString(u"kode");
        data.namaakun = form.qryDaftar->asString(u"namaakun");
        data.kategori = form.qryDaftar->asString(u"kategori");
        data.jeniscoa = form.qryDaftar->asString(u"jeniscoa");
    }
    return data;
}
