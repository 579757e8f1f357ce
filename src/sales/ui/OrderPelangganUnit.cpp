/*
 * Turns the supplier-order entry into a customer-order entry. The base form keeps its record as
 * TOrderSupplier with TBarisBeli lines. Here the customer goes into the supplier slots and the
 * selling price into the hargabeli fields. The two salin templates and the load and save paths
 * convert between the two shapes. m_idharga holds the customer's price level, which limits item
 * searches and line lookups. m_supplier keeps one supplier per item code: it is filled when a line
 * is added or an order is loaded, and read back in recordPelanggan. Saving commits the grid edit,
 * checks the order, points at the faulty field, and passes SimpanOrderPelanggan to the base save.
 */
#include "OrderPelangganUnit.h"

#include "ArAction.h"
#include "ArAmountEdit.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "ArForms.h"
#include "ArFunctions.h"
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

// The header fields both orders share, the partner's aside.
template <class Dari, class Ke>
void salinKepala(const Dari &d, Ke &k)
{
    k.nomor = d.nomor;
    k.tanggal = d.tanggal;
    k.perkiraantglsiap = d.perkiraantglsiap;
    k.alamat = d.alamat;
    k.idkaryawan = d.idkaryawan;
    k.namakaryawan = d.namakaryawan;
    k.diskpersen = d.diskpersen;
    k.disknilai = d.disknilai;
    k.diskabc = d.diskabc;
    k.diskabcnominal = d.diskabcnominal;
    k.pajakpersen = d.pajakpersen;
    k.bayar = d.bayar;
    k.nonCash = d.nonCash;
    k.nokartu = d.nokartu;
    k.idbank = d.idbank;
    k.idjenisbayar = d.idjenisbayar;
    k.memo = d.memo;
    k.iduser = d.iduser;
}

// The line fields both lines share, the price aside.
template <class Dari, class Ke>
void salinBaris(const Dari &d, Ke &k)
{
    k.kodebarang = d.kodebarang;
    k.kode = d.kode;
    k.namabarang = d.namabarang;
    k.qty = d.qty;
    k.idsatuan = d.idsatuan;
    k.satuan = d.satuan;
    k.faktor = d.faktor;
    k.diskpersen = d.diskpersen;
    k.disknilai = d.disknilai;
    k.diskabc = d.diskabc;
    k.diskabcnominal = d.diskabcnominal;
    k.memo = d.memo;
}

} // namespace

// The customer field and picker are the base form's supplier widgets under new names, so the
// base's partner logic works on them unchanged.
TfrmOrderPelanggan::TfrmOrderPelanggan(QWidget *parent)
    : TfrmOrderSupplier(parent, QStringLiteral("Order Pelanggan"), QStringLiteral("_DataPOJual"),
                        QStringLiteral("Pelanggan"))
    , edtPelanggan(edtSupplier)
    , btnCariPelanggan(btnCariSupplier)
{
    setObjectName(QStringLiteral("frmOrderPelanggan"));
    edtPelanggan->setObjectName(QStringLiteral("edtPelanggan"));
    btnCariPelanggan->setObjectName(QStringLiteral("btnCariPelanggan"));
    // The base price column now shows the selling price, which this class stores in hargabeli.
    dbgTemp->horizontalHeaderItem(colHargaBeli)->setText(QStringLiteral("Harga Jual"));
    dbgTemp->horizontalHeaderItem(colSubtotal)->setText(QStringLiteral("Jumlah"));
    // Enter on the quantity adds the item; the price is the customer's.
    edtQty->setProperty("arWantsEnter", true);
    // This filter catches Enter in the quantity box; see eventFilter.
    edtQty->installEventFilter(this);
    lblPetunjuk->setText(QStringLiteral("* F1: cari barang; Panah bawah pada Kode: daftar barang; Enter pada Jumlah: "
                                        "Tambah;\n  pada tabel F3 di kolom Kode: cari barang, di kolom Satuan: pilih satuan, Del: hapus baris"));
}

bool TfrmOrderPelanggan::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true after adding the item stops the key here, so neither the base filter nor the
    // usual Enter-moves-focus handling also acts on it. Every other event goes to the base filter.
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
    // If no customer is found, it returns false and leaves the document's partner as it was.
    const TDataPelanggan p = CariPelanggan(edtPelanggan->text());
    if (KunciKosong(p.idpelanggan))
        return false;
    m_dok.idsupplier = p.idpelanggan;
    m_dok.namasupplier = p.nama;
    m_dok.alamat = p.alamat;
    // A customer without a price level gets level 1. For example, an empty idharga gives m_idharga
    // = 1.
    m_idharga = KunciKosong(p.idharga) ? QVariant(1) : p.idharga;
    // Cleared so that no supplier looked up under the previous customer stays with the lines.
    m_supplier.clear();
    edtDiskPersen->setValue(p.diskon_persen);
    return true;
}

TBarisBeli TfrmOrderPelanggan::barisBarang(const QString &kodebarang)
{
    // The base line arithmetic runs on the selling price copied into the purchase-price fields.
    // The unit, quantity and discount fields come across through salinBaris.
    const TBarisJual j = BarisBarangJual(kodebarang, m_dok.idsupplier, QVariant(), true, RetailConnection());
    TBarisBeli b;
    salinBaris(j, b);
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
    // Bonus items are excluded and the search is limited to the price level. Before any customer
    // is picked m_idharga is still empty, so level 1 is used.
    return SqlFormat(" and bonus=0 and idharga=%1 ", {!KunciKosong(m_idharga) ? SqlKey(m_idharga) : SqlInt(1)});
}

TSqlText TfrmOrderPelanggan::syaratBarisBarang()
{
    // The same rule for the line lookup. IFNULL treats an item without a bonus value as not a
    // bonus.
    return SqlFormat(" AND bh.idharga=%1 AND IFNULL(b.bonus,0)=0",
                     {!KunciKosong(m_idharga) ? SqlKey(m_idharga) : SqlInt(1)});
}

void TfrmOrderPelanggan::barisDitambah(const TBarisBeli &baris)
{
    // The map is keyed by item code, so a second line of the same item overwrites the entry and
    // both lines share the latest supplier.
    m_supplier.insert(baris.kodebarang, SupplierBarangOrder(baris.kodebarang, RetailConnection()));
}

TOrderPelanggan TfrmOrderPelanggan::recordPelanggan() const
{
    // The base record is converted back. Each line's total is recomputed with the sales
    // arithmetic. An item missing from m_supplier gets a default pair: an empty id and an empty
    // name.
    const TOrderSupplier o = record();
    TOrderPelanggan p;
    salinKepala(o, p);
    p.idpelanggan = o.idsupplier;
    p.namapelanggan = o.namasupplier;
    p.idharga = m_idharga;
    if (p.diskabc.isEmpty())
        p.diskabc = QStringLiteral("0");
    for (const TBarisBeli &b : o.baris) {
        TBarisOrderJual j;
        salinBaris(b, j);
        j.hargajual = b.hargabeli;
        j.hargajualtemp = b.hargabelitemp;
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
    // m_supplier is rebuilt from the stored lines, so a loaded order keeps its saved suppliers
    // instead of looking them up again. setRecord runs last, after m_idharga is set.
    const TOrderPelanggan p = MuatOrderPelanggan(nomor, RetailConnection());
    TOrderSupplier o;
    salinKepala(p, o);
    o.idsupplier = p.idpelanggan;
    o.namasupplier = p.namapelanggan;
    m_idharga = KunciKosong(p.idharga) ? QVariant(1) : p.idharga;
    m_supplier.clear();
    for (const TBarisOrderJual &j : p.baris) {
        TBarisBeli b;
        salinBaris(j, b);
        b.hargabeli = j.hargajual;
        b.hargabelitemp = j.hargajualtemp;
        HitungBarisBeli(b);
        o.baris.append(b);
        m_supplier.insert(j.kodebarang, {j.idsupplier, j.supplier});
    }
    setRecord(o);
}

void TfrmOrderPelanggan::btnSimpanClick()
{
    // Commits the cell being edited first, otherwise the last typed value would be missing from
    // the record. If the check names a row, that row's quantity cell is selected before ShowCheck
    // reports the problem.
    CommitGridEdit(dbgTemp);
    const TOrderPelanggan o = recordPelanggan();
    const TCheckJual check = CheckOrderPelanggan(o);
    if (!check.ok() && check.baris >= 0)
        dbgTemp->setCurrentCell(check.baris, colQty);
    // Maps each field name the check may report to the widget that gets focus.
    ShowCheck(check, {{QStringLiteral("idpelanggan"), btnCariPelanggan},
                      {QStringLiteral("idkaryawan"), btnCariKaryawan},
                      {QStringLiteral("baris"), dbgTemp},
                      {QStringLiteral("diskpersen"), edtDiskPersen},
                      {QStringLiteral("disknilai"), edtDiskNilai},
                      {QStringLiteral("pajakpersen"), edtPersenPajak}});
    simpanOrder(22, [&] { return SimpanOrderPelanggan(o, RetailConnection()); });
}

void ShowOrderPelanggan(const QVariant &key, const std::function<void()> &afterSaved)
{
    // Closes any open entry of this class before the new modal one opens on the stack.
    CloseForms(QStringLiteral("TfrmOrderPelanggan"), qApp, false);
    TfrmOrderPelanggan form(QApplication::activeWindow());
    // An order that no longer exists opens nothing.
    try {
        ExecTransaksiForm(form, key, afterSaved, [&] { form.LoadOrderPelanggan(key.toString()); });
    } catch (const EArError &) {
    }
}
