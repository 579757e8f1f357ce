#pragma once

#include <QString>
#include <QVariant>

class TArConnection;

// A row of `karyawan` as the employee list writes it; a null value is
// stored as none.
struct TKaryawanRecord
{
    QVariant idkaryawan;   // null for a new employee
    QString nik;
    QVariant noktp;        // unique: a blank number is stored as none
    QString nama;
    QVariant jnskelamin;
    QVariant alamat;
    QVariant notelp;
    QVariant idjabatan;    // null without a position
    QVariant tptlahir;
    QVariant tgllahir;
    QVariant goldarah;
};

// Writes the employee in one transaction: a new one when `oldId` is null
// (its key is then set), otherwise the row of `oldId`. Throws
// EDatabaseError, also when the changed row is gone.
void SaveKaryawan(TKaryawanRecord &karyawan, const QVariant &oldId, TArConnection *connection = nullptr);

// Removes the employee. Throws EDatabaseError.
void DeleteKaryawan(const QVariant &idkaryawan, TArConnection *connection = nullptr);
