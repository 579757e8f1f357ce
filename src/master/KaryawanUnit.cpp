/*
 * Builds the employee list on the shared master form from a query that joins each employee to
 * their position's name. The joined row cannot be written back as it is, so postKaryawan sends
 * inserts, updates and deletes through SaveKaryawan and DeleteKaryawan. It then copies a new key
 * and a cleared KTP number back into the row. The position is chosen with a search button that
 * sets both idjabatan and the shown name. The picker and the by-id reader copy a row into
 * TDataKaryawan through fill.
 */
#include "KaryawanUnit.h"

#include "ArDB.h"
#include "ArDBControls.h"
#include "ArGuard.h"
#include "JabatanUnit.h"
#include "KaryawanData.h"
#include "MasterForms.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace {

// The alias k lets appended clauses name k.idkaryawan without ambiguity, as GetKaryawanById does.
// jabatan is the joined name column.
const QString kListSQL = QStringLiteral("select k.*, j.nama jabatan\nfrom karyawan k\nleft join jabatan j on j.id=k.idjabatan");
TMasterDef karyawanDef()
{
    TMasterDef d;
    d.caption = QStringLiteral("Data Karyawan");
    d.menu = 5;
    d.action = QStringLiteral("_Karyawan");
    d.table = QStringLiteral("karyawan");
    d.key = QStringLiteral("idkaryawan");
    d.sql = kListSQL;
    d.report = QStringLiteral("DataKaryawan.fr3");
    d.alias = QStringLiteral("Karyawan");
    d.columns = {{QStringLiteral("NIK"), QStringLiteral("nik")}, {QStringLiteral("Nama"), QStringLiteral("nama")}};
    d.controls = {
        {QStringLiteral("edtKode"), QStringLiteral("nik"), QStringLiteral("NIK")},
        {QStringLiteral("edtNama"), QStringLiteral("nama"), QStringLiteral("Nama")},
        {QStringLiteral("edtAlamat"), QStringLiteral("alamat"), QStringLiteral("Alamat"), dkMemo},
        {QStringLiteral("edtTptLahir"), QStringLiteral("tptlahir"), QStringLiteral("Tempat Lahir")},
        {QStringLiteral("edtTglLahir"), QStringLiteral("tgllahir"), QStringLiteral("Tgl Lahir"), dkDate},
        {QStringLiteral("cbJnsKelamin"), QStringLiteral("jnskelamin"), QStringLiteral("Jenis Kelamin"), dkCombo,
         {QStringLiteral("Laki-laki"), QStringLiteral("Perempuan")}},
        {QStringLiteral("cbGolDarah"), QStringLiteral("goldarah"), QStringLiteral("Gol Darah"), dkCombo,
         {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("AB"), QStringLiteral("O")}},
        {QStringLiteral("edtNoTelp"), QStringLiteral("notelp"), QStringLiteral("No Telpon")},
        {QStringLiteral("edtNoKTP"), QStringLiteral("noktp"), QStringLiteral("No KTP")},
    };
    d.required = {{QStringLiteral("edtKode"), QStringLiteral("Kode karyawan")},
                  {QStringLiteral("edtNama"), QStringLiteral("Nama karyawan")}};
    d.focus = QStringLiteral("edtKode");
    d.usedAs = QStringLiteral("idkaryawan");
    d.minimumSize = QSize(800, 500);
    return d;
}

// Writes the list's row through the employee record, as the join cannot be written itself.
void postKaryawan(TArDataset &ds, TArDataset::NUpdateKind kind)
{
    if (kind == TArDataset::ukDelete) {
        DeleteKaryawan(ds.value(u"idkaryawan"));
        return;
    }
    // Fields follow TKaryawanRecord's order. The joined jabatan name is left out because it is not
    // a column of karyawan.
    TKaryawanRecord karyawan{ds.value(u"idkaryawan"), ds.asString(u"nik"),    ds.value(u"noktp"),
                             ds.asString(u"nama"),    ds.value(u"jnskelamin"), ds.value(u"alamat"),
                             ds.value(u"notelp"),     ds.value(u"idjabatan"),  ds.value(u"tptlahir"),
                             ds.value(u"tgllahir"),   ds.value(u"goldarah")};
    // An insert passes a Null old key so that SaveKaryawan adds a row. An update passes the key as
    // loaded, so a changed key still finds its row.
    SaveKaryawan(karyawan, kind == TArDataset::ukInsert ? QVariant() : ds.oldValue(u"idkaryawan"));
    // Only a row that has no key of its own takes the key SaveKaryawan set.
    if (ds.isNull(u"idkaryawan") && !karyawan.idkaryawan.isNull())
        ds.setValue(u"idkaryawan", karyawan.idkaryawan);
    // Mirrors SaveKaryawan turning a blank KTP number into Null, so the row matches what was
    // stored.
    if (karyawan.noktp.isNull() && !ds.isNull(u"noktp"))
        ds.setValue(u"noktp", QVariant());
}

void fill(TDataKaryawan &data, const TArDataset &row)
{
    data.idkaryawan = row.value(u"idkaryawan");
    data.idjabatan = row.value(u"idjabatan");
    data.nik = row.asString(u"nik");
    data.nama = row.asString(u"nama");
    data.alamat = row.asString(u"alamat");
    data.tptlahir = row.asString(u"tptlahir");
    data.jabatan = row.asString(u"jabatan");
    data.noktp = row.asString(u"noktp");
}

} // namespace

TfrmDataKaryawan::TfrmDataKaryawan(QWidget *parent)
    : TfrmDataMaster(karyawanDef(), parent)
    , edtJabatan(new QLineEdit(pnlDtl))
    , btnCariJabatan(new QToolButton(pnlDtl))
{
    edtJabatan->setObjectName(QStringLiteral("edtJabatan"));
    // Disabled, so the name changes only through the search button, which keeps idjabatan and the
    // name together.
    edtJabatan->setEnabled(false);
    BindDBControl(edtJabatan, qryDaftar, QStringLiteral("jabatan"));
    btnCariJabatan->setObjectName(QStringLiteral("btnCariJabatan"));
    btnCariJabatan->setToolTip(QStringLiteral("Pencarian"));
    SetGlyph(btnCariJabatan, 11);
    auto *row = new QHBoxLayout;
    row->addWidget(edtJabatan, 1);
    row->addWidget(btnCariJabatan);
    DetailLayout()->addRow(QStringLiteral("Jabatan"), row);
    ConnectGuarded(btnCariJabatan, &QToolButton::clicked, this, [this] {
        // Outside edit mode the button does nothing. A cancelled search returns a Null id and
        // leaves the row unchanged.
        if (!Editing())
            return;
        const TDataJabatan jabatan = CariJabatan(edtJabatan->text());
        if (jabatan.id.isNull())
            return;
        qryDaftar->setValue(u"idjabatan", jabatan.id);
        qryDaftar->setValue(u"jabatan", jabatan.nama);
    });
    // Names karyawan and its key as the row's table; postKaryawan does the writing.
    qryDaftar->setUpdateTable(QStringLiteral("karyawan"), {QStringLiteral("idkaryawan")});
    qryDaftar->setPostHandler(postKaryawan);
    // Sets the detail controls, including the added position ones, to the current edit state.
    SetDBControlsState(pnlDtl, Editing());
}

void ShowDataKaryawan()
{
    ShowMasterList<TfrmDataKaryawan>(5);
}

TDataKaryawan CariKaryawan(const QString &keyword)
{
    return PickRecord<TfrmDataKaryawan>(fill, keyword);
}

TDataKaryawan GetKaryawanById(int id)
{
    // The id goes through SqlInt into the where clause on the aliased key. The header says a
    // missing row gives a Null key.
    return ReadRecord(fill, TSqlText::Raw(kListSQL) + " where k.idkaryawan=" + SqlInt(id));
}
