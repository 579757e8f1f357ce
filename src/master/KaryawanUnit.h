#pragma once

#include <QString>
#include <QVariant>

// An employee with the name of their position. The key is Null when nothing
// was chosen or found; `idjabatan` is Null for an employee without a position.
struct TDataKaryawan
{
    QVariant idkaryawan;
    QVariant idjabatan;
    QString nik;
    QString nama;
    QString alamat;
    QString tptlahir;
    QString jabatan;
    QString noktp;
};

void ShowDataKaryawan();
TDataKaryawan CariKaryawan(const QString &keyword);
TDataKaryawan GetKaryawanById(int id);
