#pragma once

#include "PenjualanBarang.h"

#include <QDateTime>

// Customer orders: goods a customer asked for, collected or delivered
// later. An order has no stock effect; its lines are priced like a sale's.
struct TBarisOrderJual : TBarisJual
{
    QVariant idsupplier;     // Null: the item was never bought
    QString supplier;
};

struct TOrderPelanggan
{
    QString nomor;           // empty until the first save
    QDateTime tanggal;
    QDateTime perkiraantglsiap;
    QVariant idpelanggan;
    QString namapelanggan;
    QString alamat;
    QVariant idkaryawan;
    QString namakaryawan;
    TDecimal diskpersen;
    TDecimal disknilai;
    QString diskabc = QStringLiteral("0");
    TDecimal diskabcnominal;
    TDecimal pajakpersen;
    TDecimal bayar;
    bool nonCash = false;
    QString nokartu;
    QVariant idbank;         // Null: none
    QVariant idjenisbayar;   // Null: none
    QString memo;
    QVariant iduser;
    QList<TBarisOrderJual> baris;
};

struct TTotalOrderPelanggan
{
    TDecimal subtotal;
    TDecimal disknominal;
    TDecimal pajaknominal;
    TDecimal total;
    TDecimal kembalian;      // what "Bayar" exceeds the total by
};

TTotalOrderPelanggan HitungTotalOrderPelanggan(const TOrderPelanggan &order);

// "Pelanggan", "Karyawan", then the lines' refusals of a sale (field
// "baris" with `baris`).
TCheckJual CheckOrderPelanggan(const TOrderPelanggan &order);

// The supplier of the item's latest purchase; Null when never bought.
std::pair<QVariant, QString> SupplierBarangOrder(const QString &kodebarang, TArConnection *connection = nullptr);

// Saves the order in one transaction and returns its number (kind 22): the
// credit limit of a sale under the customer's lock, the header with posting
// 1, the lines with the items' current cost and status "Belum Siap". A
// changed order is read again under lock and refused when gone or posted;
// its lines keep, per item, the status, dates, supplier and document
// numbers they had. Throws EJualDitolak for refusals, EArError or
// EDatabaseError; nothing is written then.
QString SimpanOrderPelanggan(const TOrderPelanggan &order, TArConnection *connection = nullptr);

// The list's posting toggle, read under lock; refused when gone or already so.
void PostingOrderPelanggan(const QString &nomor, bool posting, TArConnection *connection = nullptr);

// Deletes an unposted order's lines and header; documents made stay.
void HapusOrderPelanggan(const QString &nomor, TArConnection *connection = nullptr);
