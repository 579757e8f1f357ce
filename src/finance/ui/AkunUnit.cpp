#include "AkunUnit.h"

#include "ArAction.h"
#include "ArConnection.h"
#include "ArDBGrid.h"
#include "ArFieldCaptions.h"
#include "ArFunctions.h"
#include "HakAkses.h"
#include "Jurnal.h"
#include "KoneksiAkuntansi.h"

TfrmAkunUnit::TfrmAkunUnit(QWidget *parent)
    : TfrmData(parent)
{
    setObjectName(QStringLiteral("frmAkunUnit"));
    setWindowTitle(QStringLiteral("Data Akun"));
    CekKoneksiAkuntansi();
    // The chart belongs to the accounting program: it is only read here.
    for (TArAction *a : {_Insert, _Edit, _Delete, _Cetak, _import})
        a->setVisible(false);
    qryDaftar->setConnection(AccountingConnection());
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
}

TDataAkun CariAkun(const QString &keyword)
{
    TDataAkun data;
    TArConnection *a = AccountingConnection();
    if (!a || !a->isConnected()) {
        ShowWarning(PesanAkuntansiTerputus);
        return data;
    }
    TfrmAkunUnit form;
    if (RunListPickerForm(&form, 37, keyword, {})) {
        data.kode = form.qryDaftar->asString(u"kode");
        data.namaakun = form.qryDaftar->asString(u"namaakun");
        data.kategori = form.qryDaftar->asString(u"kategori");
        data.jeniscoa = form.qryDaftar->asString(u"jeniscoa");
    }
    return data;
}
