#include "OrderPelangganUnit.h"

#include "ArAction.h"
#include "ArAmountEdit.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "ArForms.h"
#include "ArGuard.h"
#include "ArSqlText.h"
#include "PelangganUnit.h"
#include "PrintNota.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

bool adaKunci(const QVariant &v)
{
    return !v.isNull() && v.isValid() && !v.toString().isEmpty();
}

} // namespace

TfrmOrderPelanggan::TfrmOrderPelanggan(QWidget *parent)
    : TfrmOrderSupplier(parent, QStringLiteral("Order Pelanggan"), QStringLiteral("_DataPOJual"),
                        QStringLiteral("Pelanggan"))
    , edtPelanggan(edtSupplier)
    , btnCariPelanggan(btnCariSupplier)
{
    setObjectName(QStringLiteral("frmOrderPelanggan"));
    edtPelanggan->setObjectName(QStringLiteral("edtPelanggan"));
    btnCariPelanggan->setObjectName(QStringLiteral("btnCariPelanggan"));
    dbgTemp->horizontalHeaderItem(colHargaBeli)->setText(QStringLiteral("Harga Jual"));
    dbgTemp->horizontalHeaderItem(colSubtotal)->setText(QStringLiteral("Jumlah"));
    // Enter on the quantity adds the item; the price is the customer's.
    edtQty->setProperty("arWantsEnter", true);
    edtQty->installEventFilter(this);
    lblPetunjuk->setText(QStringLiteral("* F1: cari barang; Panah bawah pada Kode: daftar barang; Enter pada Jumlah: "
                                        "Tambah;\n  pada tabel F3 di kolom Satuan: pilih satuan, Del: hapus baris"));
}

bool TfrmOrderPelanggan::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtQty && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunGuarded(this, [this] { btnTambahClick(); });
            return true;
        }
    }
    return TfrmOrderSupplier::eventFilter(watched, event);
}

// The customer sets the price level of the item searches and "Disk %".
bool TfrmOrderPelanggan::ambilPartner()
{
    const TDataPelanggan p = CariPelanggan(edtPelanggan->text());
    if (!adaKunci(p.idpelanggan))
        return false;
    m_dok.idsupplier = p.idpelanggan;
    m_dok.namasupplier = p.nama;
    m_dok.alamat = p.alamat;
    m_idharga = adaKunci(p.idharga) ? p.idharga : QVariant(1);
    m_supplier.clear();
    edtDiskPersen->setValue(p.diskon_persen);
    return true;
}

TBarisBeli TfrmOrderPelanggan::barisBarang(const QString &kodebarang)
{
    const TBarisJual j = BarisBarangJual(kodebarang, m_dok.idsupplier, RetailConnection());
    TBarisBeli b;
    b.kodebarang = j.kodebarang;
    b.kode = j.kode;
    b.namabarang = j.namabarang;
    b.qty = j.qty;
    b.idsatuan = j.idsatuan;
    b.satuan = j.satuan;
    b.faktor = j.faktor;
    b.hargabeli = j.hargajual;
    b.hargabelitemp = j.hargajualtemp;
    HitungBarisBeli(b);
    return b;
}

QString TfrmOrderPelanggan::daftarBarangSQL(const QString &teks)
{
    return DaftarBarangOrderSQL(teks, m_idharga);
}

TSqlText TfrmOrderPelanggan::syaratCariBarang()
{
    return SqlFormat(" and bonus=0 and idharga=%1 ", {adaKunci(m_idharga) ? SqlKey(m_idharga) : SqlInt(1)});
}

void TfrmOrderPelanggan::barisDitambah(const TBarisBeli &baris)
{
    m_supplier.insert(baris.kodebarang, SupplierBarangOrder(baris.kodebarang, RetailConnection()));
}

TOrderPelanggan TfrmOrderPelanggan::recordPelanggan() const
{
    const TOrderSupplier o = record();
    TOrderPelanggan p;
    p.nomor = o.nomor;
    p.tanggal = o.tanggal;
    p.perkiraantglsiap = o.perkiraantglsiap;
    p.idpelanggan = o.idsupplier;
    p.namapelanggan = o.namasupplier;
    p.alamat = o.alamat;
    p.idharga = m_idharga;
    p.idkaryawan = o.idkaryawan;
    p.namakaryawan = o.namakaryawan;
    p.diskpersen = o.diskpersen;
    p.disknilai = o.disknilai;
    p.diskabc = o.diskabc.isEmpty() ? QStringLiteral("0") : o.diskabc;
    p.diskabcnominal = o.diskabcnominal;
    p.pajakpersen = o.pajakpersen;
    p.bayar = o.bayar;
    p.nonCash = o.nonCash;
    p.nokartu = o.nokartu;
    p.idbank = o.idbank;
    p.idjenisbayar = o.idjenisbayar;
    p.memo = o.memo;
    p.iduser = o.iduser;
    for (const TBarisBeli &b : o.baris) {
        TBarisOrderJual j;
        j.kodebarang = b.kodebarang;
        j.kode = b.kode;
        j.namabarang = b.namabarang;
        j.qty = b.qty;
        j.idsatuan = b.idsatuan;
        j.satuan = b.satuan;
        j.faktor = b.faktor;
        j.hargajual = b.hargabeli;
        j.hargajualtemp = b.hargabelitemp;
        j.diskpersen = b.diskpersen;
        j.disknilai = b.disknilai;
        j.diskabc = b.diskabc;
        j.diskabcnominal = b.diskabcnominal;
        j.memo = b.memo;
        const auto supplier = m_supplier.value(b.kodebarang);
        j.idsupplier = supplier.first;
        j.supplier = supplier.second;
        HitungBarisJual(j);
        p.baris.append(j);
    }
    return p;
}

void TfrmOrderPelanggan::LoadOrderPelanggan(const QString &nomor)
{
    const TOrderPelanggan p = MuatOrderPelanggan(nomor, RetailConnection());
    TOrderSupplier o;
    o.nomor = p.nomor;
    o.tanggal = p.tanggal;
    o.perkiraantglsiap = p.perkiraantglsiap;
    o.idsupplier = p.idpelanggan;
    o.namasupplier = p.namapelanggan;
    o.alamat = p.alamat;
    o.idkaryawan = p.idkaryawan;
    o.namakaryawan = p.namakaryawan;
    o.diskpersen = p.diskpersen;
    o.disknilai = p.disknilai;
    o.diskabc = p.diskabc;
    o.diskabcnominal = p.diskabcnominal;
    o.pajakpersen = p.pajakpersen;
    o.bayar = p.bayar;
    o.nonCash = p.nonCash;
    o.nokartu = p.nokartu;
    o.idbank = p.idbank;
    o.idjenisbayar = p.idjenisbayar;
    o.memo = p.memo;
    o.iduser = p.iduser;
    m_idharga = adaKunci(p.idharga) ? p.idharga : QVariant(1);
    m_supplier.clear();
    for (const TBarisOrderJual &j : p.baris) {
        TBarisBeli b;
        b.kodebarang = j.kodebarang;
        b.kode = j.kode;
        b.namabarang = j.namabarang;
        b.qty = j.qty;
        b.idsatuan = j.idsatuan;
        b.satuan = j.satuan;
        b.faktor = j.faktor;
        b.hargabeli = j.hargajual;
        b.hargabelitemp = j.hargajualtemp;
        b.diskpersen = j.diskpersen;
        b.disknilai = j.disknilai;
        b.diskabc = j.diskabc;
        b.diskabcnominal = j.diskabcnominal;
        b.memo = j.memo;
        HitungBarisBeli(b);
        o.baris.append(b);
        m_supplier.insert(j.kodebarang, {j.idsupplier, j.supplier});
    }
    setRecord(o);
}

void TfrmOrderPelanggan::btnSimpanClick()
{
    CommitGridEdit(dbgTemp);
    const TOrderPelanggan o = recordPelanggan();
    const TCheckJual check = CheckOrderPelanggan(o);
    if (!check.ok() && check.baris >= 0)
        dbgTemp->setCurrentCell(check.baris, colQty);
    ShowCheck(check, {{QStringLiteral("idpelanggan"), btnCariPelanggan},
                      {QStringLiteral("idkaryawan"), btnCariKaryawan},
                      {QStringLiteral("baris"), dbgTemp},
                      {QStringLiteral("diskpersen"), edtDiskPersen}});
    QString nomor;
    TSaveSteps steps;
    steps.Connection = RetailConnection();
    steps.Message = QStringLiteral("Data berhasil disimpan");
    if (chkCetakNota->isChecked())
        steps.Print = [&nomor] { PrintNota(22, nomor, srPreview); };
    if (!Save([&] { nomor = SimpanOrderPelanggan(o, RetailConnection()); }, steps))
        return;
    m_saved = nomor;
}

void ShowOrderPelanggan(const QVariant &key, const std::function<void()> &afterSaved)
{
    CloseForms(QStringLiteral("TfrmOrderPelanggan"), qApp, false);
    TfrmOrderPelanggan form(QApplication::activeWindow());
    // An order that no longer exists opens nothing.
    try {
        ExecTransaksiForm(form, key, afterSaved, [&] { form.LoadOrderPelanggan(key.toString()); });
    } catch (const EArError &) {
    }
}
