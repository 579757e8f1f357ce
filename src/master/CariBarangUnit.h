#pragma once

#include "ArDecimal.h"
#include "ArSqlText.h"
#include "DataForm.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <utility>

class TArConnection;
class TArDataset;

// An item as the pickers and readers return it, read from one row of the
// item, one of its storage places and one of its price levels. The key is
// empty when nothing was chosen or found.
struct TDataBarang
{
    QString kodebarang;
    QString kode;
    QString barcode;
    QString nama;
    QString memo;
    QString grup;
    QString satuan;       // base unit name
    QString asalgudang;
    QString merk;
    QString tipe;
    QVariant idkategori;
    QVariant idgudang;    // Null when the item is not kept in the row's place
    QVariant idsatuan;    // base unit
    QVariant berpajak;
    QVariant idmerk;      // as text
    QVariant idtipe;      // as text
    QVariant multisatuan;
    QVariant konsinyasi;
    QVariant tutup;
    QVariant idharga;     // the row's price level; Null without a price row
    TDecimal hargapokok;    // last cost per base unit
    TDecimal hargajual;     // the level's price per base unit
    TDecimal totalstok;     // stock on hand in the row's place; 0 for a service
    bool kodecocok = false; // GetBarangByKode: found by kodebarang or kode, not by barcode (a scan)
};

// The picker's list: one row per item, storage place and price level. It
// ends in "WHERE TRUE" and a line break, so that a caller's extra SQL
// continues the WHERE clause or adds GROUP BY, HAVING or a UNION with the
// same 29 columns.
TSqlText CariBarangSQL();

// The picker's statement after a pause in typing the keyword: the rows of
// the items on view (`shown`, the item keys) and of the items whose own code,
// barcode or name holds the keyword, then the caller's extra SQL.
TSqlText CariBarangKeywordSQL(const QString &keyword, const QSet<QString> &shown, const TSqlText &extraSQL);

// Fills the record from a row of the picker's list (or of a caller's union).
void IsiDataBarang(TDataBarang &data, const TArDataset &row);

// The item picker: the keyword in its search, the extra SQL after the
// list's "WHERE TRUE". The chosen row, or an empty kodebarang.
TDataBarang CariBarang(const QString &keyword, const TSqlText &extraSQL = {});

// The picker's columns as title and field: code, name, place, price, stock,
// unit, brand, type, category, colour and size.
QList<std::pair<QString, QString>> KolomCariBarang();

// The item search over a list query with the picker's columns and the
// caller's SQL after it: the
// columns shown by title and field (the price only for users of the sales
// invoices), a typed "(" goes into the grid, "&Tambah" adds an item when
// `tambah`. With `keywordSQL`, a pause in typing reads only the rows it
// gives for the keyword; without, the whole list. The chosen row, or an
// empty kodebarang.
using TKeywordSQL = TSqlText (*)(const QString &keyword, const QSet<QString> &shown, const TSqlText &extraSQL);
TDataBarang RunCariBarang(const TSqlText &sql, const TSqlText &extraSQL,
                          const QList<std::pair<QString, QString>> &kolom, const QString &keyword, bool tambah,
                          TKeywordSQL keywordSQL = nullptr);

// The item whose key (kodebarang), shown code (kode) or barcode is the text,
// compared as the server compares (case and trailing blanks ignored), with
// its price of the level and its stock and place row in the warehouse (none
// given: the transaction warehouse of this workstation). The key wins over
// another item's code, a code over another item's barcode. Blank text finds
// nothing; empty kodebarang when nothing matches.
TDataBarang GetBarangByKode(const QString &text, const QVariant &idgudang = {}, int idharga = 1,
                            TArConnection *connection = nullptr);
// Its statement, for a benchmark beside the bare select.
TSqlText GetBarangByKodeSQL(const QString &text, const QVariant &idgudang, int idharga);

// The window of the item pickers: the framework's button panel hidden, and a
// "(" typed in the search moves into the grid.
class TfrmPilihBarang : public TfrmData
{
public:
    explicit TfrmPilihBarang(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
