#pragma once

#include "RetailSchema.h"
#include "ScratchDatabase.h"

#include "HargaPokok.h"
#include "PostingStok.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>

class QSqlDatabase;
class TArConnection;
class TArTransaction;

// Builds the schema in the opened scratch database and connects the
// connection to it. Returns the empty text, or what went wrong.
QString PrepareStockDatabase(const ScratchDatabase &scratch, TArConnection *connection);

// A test's stock database: the scratch database opened (skipped or failed as
// SCRATCH_OPEN does), prepared and connected, and the documents' master rows
// seeded.
#define STOCK_OPEN(scratch, connection, docs)                                      \
    do {                                                                           \
        SCRATCH_OPEN(scratch);                                                     \
        const QString stockError_ = PrepareStockDatabase((scratch), (connection)); \
        QVERIFY2(stockError_.isEmpty(), qPrintable(stockError_));                  \
        (docs).seed();                                                             \
    } while (false)

// What a second workstation met while another transaction held its locks.
struct TBlocked
{
    bool waited = false; // still running when the holder committed
    QString error;       // what it threw (or failed to connect with), else empty
};

// Runs `work` on a connection of its own to the scratch database in another
// thread, waits `waitMs`, commits `held` and joins the thread.
TBlocked RunWhileHeld(const ScratchDatabase &scratch, TArTransaction &held, int waitMs,
                      const std::function<void(TArConnection *)> &work);

// Stock documents saved and unposted as the stock windows do it, each in one
// transaction: the document's rows written (posting 0), purchases and
// adjustments after locking their items, then the stock posting of src/stock.
class StockDocs
{
public:
    struct Line
    {
        QString item;
        QString qty;               // in the line's unit; signed for adjustments
        QString harga = {};        // per line unit; empty: the item's cost
        int satuan = 1;            // 1 PCS (every item's base unit), 2 BOX of 12
        int gudang = 1;            // adjustments only
    };

    // The tag goes into every document number, so that several instances
    // can post into one database.
    explicit StockDocs(TArConnection *connection, const QString &tag = QString());

    // Warehouses 1 to 3 and the units.
    void seed();
    // An item with base unit PCS, a BOX of 12 and its last cost.
    void addItem(const QString &kode, const QString &hargapokok, const QString &grup = QStringLiteral("Barang"));
    // Empties the documents, the stock card, the cost tables and stokakhir
    // and gives the items their first cost again; numbering starts again.
    void clear();

    // Each saves and posts a document and returns its number. The settlement
    // date of shortfalls is the document's date. A purchase return refers to
    // the newest purchase that holds all its items.
    QString adjustment(const QDate &date, const QList<Line> &lines);
    QString purchase(const QDate &date, int gudang, const QList<Line> &lines);
    QString sale(const QDate &date, int gudang, const QList<Line> &lines, NMetodeHPP metode = mhFIFO);
    // The same sale as the cash register saves it: posted before its rows
    // are written under its number, which is taken late.
    QString saleNumberedLate(const QDate &date, int gudang, const QList<Line> &lines, NMetodeHPP metode = mhFIFO);
    QString transfer(const QDate &date, int from, int to, const QList<Line> &lines);
    QString purchaseReturn(const QDate &date, int gudang, const QList<Line> &lines);
    // Goods of a sale taken back into a warehouse.
    QString salesReturn(const QDate &date, int gudang, const QString &nonota, const QList<Line> &lines);
    // The newest purchase with all the lines' items, or the empty text.
    QString purchaseHolding(const QList<Line> &lines) const;
    // Reverses a posted document; throws what the engine throws, after the
    // transaction was rolled back.
    void unpost(const QString &nomor);

    // The cost tables, the non-zero stock on hand and the sale-line costs, one
    // sorted line each:
    //   L <layer doc> <item>@<wh> <qtybrg> -<taken> -<settled> hpp <hpp> [habis <date>]
    //   S <doc>#<nourut> <item>@<wh> <qty> <- <layer doc> k<kind>
    //   M <doc> <item>@<wh> <date> <qty>/<settled> hpp <hpp> [lunas <date>]
    //   K <item>@<wh> <stok>
    //   C <sale>#<nourut> <cost>
    QStringList state() const;

    TArConnection *connection() const { return m_c; }

private:
    QString next(const QString &prefix);
    QString price(const Line &line) const;
    QString post(NDokumenStok jenis, const QString &nomor, int gudang, const QList<Line> &lines,
                 const std::function<void()> &write, const TOpsiPosting &opsi = {});

    TArConnection *m_c;
    QString m_tag;
    int m_counter = 0;
    QMap<QString, NDokumenStok> m_kinds;
    QMap<QString, QString> m_costs; // each item's first cost
};
