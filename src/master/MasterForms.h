#pragma once

#include "MasterForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The master lists. Each is its own class, so that an open list is found and
// reused by class; all but employees, customers and suppliers are their
// table alone.

class TfrmDataJabatan : public TfrmDataMaster
{
    Q_OBJECT
public:
    explicit TfrmDataJabatan(QWidget *parent = nullptr);
};

// Employees: a list over employees and their positions, written to
// `karyawan` alone; the position is chosen with the position picker.
class TfrmDataKaryawan : public TfrmDataMaster
{
    Q_OBJECT
public:
    explicit TfrmDataKaryawan(QWidget *parent = nullptr);

private:
    friend class TestPickers;

    QLineEdit *edtJabatan;
    QToolButton *btnCariJabatan;
};

// Customers: member number, member card and the discount and member columns
// that older databases lack, added when the window is made.
class TfrmDataPelanggan : public TfrmDataMaster
{
    Q_OBJECT
public:
    explicit TfrmDataPelanggan(QWidget *parent = nullptr);

    // "No : " and the id padded with zeros to five digits (never cut).
    static QString NomorMember(const QVariant &idpelanggan);

private:
    friend class TestPickers;

    QLabel *lblnomormember;
    QPushButton *btnCetakIDCard;
    QPushButton *btn1;   // the member card in the designer

    void showNomorMember();
    void printCard(NShowReport mode);
};

class TfrmDataSupplier : public TfrmDataMaster
{
    Q_OBJECT
public:
    explicit TfrmDataSupplier(QWidget *parent = nullptr);
};

class TfrmDataGudang : public TfrmDataMaster
{
    Q_OBJECT
public:
    explicit TfrmDataGudang(QWidget *parent = nullptr);
};

class TfrmDataTermin : public TfrmDataMaster
{
    Q_OBJECT
public:
    explicit TfrmDataTermin(QWidget *parent = nullptr);
};

class TfrmDataSatuan : public TfrmDataMaster
{
    Q_OBJECT
public:
    explicit TfrmDataSatuan(QWidget *parent = nullptr);
};

class TfrmDataMerk : public TfrmDataMaster
{
    Q_OBJECT
public:
    explicit TfrmDataMerk(QWidget *parent = nullptr);
};

class TfrmDataTipe : public TfrmDataMaster
{
    Q_OBJECT
public:
    explicit TfrmDataTipe(QWidget *parent = nullptr);
};

class TfrmDataKategoriBarang : public TfrmDataMaster
{
    Q_OBJECT
public:
    explicit TfrmDataKategoriBarang(QWidget *parent = nullptr);
};

class TfrmDataWarna : public TfrmDataMaster
{
    Q_OBJECT
public:
    explicit TfrmDataWarna(QWidget *parent = nullptr);
};

class TfrmDataUkuran : public TfrmDataMaster
{
    Q_OBJECT
public:
    explicit TfrmDataUkuran(QWidget *parent = nullptr);
};
