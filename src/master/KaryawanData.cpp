/*
 * Writes and deletes employee rows directly in the karyawan table, outside any dataset. Values go
 * in kColumns order, and the first entry of kColumns is the key used both by the save and by the
 * delete.
 */
#include "KaryawanData.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArQuery.h"
#include "ArSQL.h"
#include "ArTransaction.h"

namespace {

const QString kTable = QStringLiteral("karyawan");
// This order must match the values list in SaveKaryawan position for position.
const QStringList kColumns = {QStringLiteral("idkaryawan"), QStringLiteral("nik"),      QStringLiteral("noktp"),
                              QStringLiteral("nama"),       QStringLiteral("jnskelamin"), QStringLiteral("alamat"),
                              QStringLiteral("notelp"),     QStringLiteral("idjabatan"), QStringLiteral("tptlahir"),
                              QStringLiteral("tgllahir"),   QStringLiteral("goldarah")};

} // namespace

void SaveKaryawan(TKaryawanRecord &karyawan, const QVariant &oldId, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    // A KTP number of only spaces becomes Null, so several employees without one do not collide on
    // the unique column.
    if (!karyawan.noktp.isNull() && karyawan.noktp.toString().trimmed().isEmpty())
        karyawan.noktp = QVariant();
    const QVariantList values{karyawan.idkaryawan, karyawan.nik,       karyawan.noktp,    karyawan.nama,
                              karyawan.jnskelamin, karyawan.alamat,    karyawan.notelp,   karyawan.idjabatan,
                              karyawan.tptlahir,   karyawan.tgllahir,  karyawan.goldarah};
    qint64 id = 0;
    RunTransaction([&] { id = ExecSaveRow(kTable, kColumns, values, kColumns.first(), oldId, c); }, c);
    // The key is written back only for a new employee, and only when the save returned a positive
    // id.
    if (karyawan.idkaryawan.isNull() && id > 0)
        karyawan.idkaryawan = id;
}

void DeleteKaryawan(const QVariant &idkaryawan, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    TArSQL sql;
    c->exec(sql.BuildDelete(kTable, {kColumns.first()}, {idkaryawan}, {}, true));
}
