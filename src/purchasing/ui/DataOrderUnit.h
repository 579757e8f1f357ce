#pragma once

#include "ArFieldCaptions.h"
#include "DataDtlOptForm.h"

#include <QDate>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

class QPushButton;
class TArAction;
class TArDBGrid;

// What sets one order list apart from the other: rights, captions, the
// statements, the operations and the windows it opens.
struct TJenisDataOrder
{
    int menu = 0;
    QString objectName;
    QString title;
    QString icon;                 // the main window's action of the list
    QString report;               // layout file in the report folder
    QString reportAlias;
    int nota = 0;                 // receipt kind
    QString partner;              // field of the partner's name
    QStringList detailColumns;
    QStringList detailCheckBoxes;
    QStringList hiddenColumns;    // list columns in the grid, hidden (flags show as check boxes)
    QStringList hiddenCheckBoxes;
    std::vector<TFieldText> labels; // field, caption of the partner's and the lines' own fields
    std::function<QString(const QDate &, const QDate &)> daftarSQL;
    std::function<QString(const QString &)> detailSQL;
    std::function<QString(const QDate &, const QDate &)> laporanSQL;
    std::function<void(const QString &, bool)> posting;
    std::function<void(const QString &)> hapus;
    // Opens the entry for a number or Null; the callback reloads the list.
    std::function<void(const QVariant &, const std::function<void()> &)> bukaEntry;
    std::function<void(const std::function<void()> &)> statusBarang;
};

// The orders of a date range with the lines of the current one: new
// ("&Order"), change and delete of unposted orders, the posting toggle, the
// receipt and the goods-status window ("Status Barang").
class TfrmDataOrder : public TfrmDataDtlOpt
{
    Q_OBJECT

public:
    TfrmDataOrder(const TJenisDataOrder &jenis, QWidget *parent = nullptr);

    TArDataset *qryDtl;
    TArDBGrid *dbgDetail;
    TArDataset *qryLaporan;    // the list report's rows: one per line
    TArAction *_Posting;
    TArAction *_StatusBarang;
    QPushButton *btnPosting;
    QPushButton *btnStatusBarang;

    void FilterExecute();
    void PostingExecute();
    void HapusExecute();
    void UpdateActions() override;

private:
    void bukaEntry(const QVariant &key);
    void muatDetail();
    void applyLabels();
    void prepareReport();

    TJenisDataOrder m_jenis;
    QString m_detailOf;
};
