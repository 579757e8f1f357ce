#pragma once

#include "TransaksiForm.h"

#include <QVariant>

#include <functional>

class QProgressBar;
class QTabWidget;
class TArDBGrid;
class TArDataset;

// Sends items, employees and stock to the web endpoints: a settings page
// over the endpoints' URLs and a page per kind of data with its Posting.
class TfrmApiMonitoring : public TfrmTransaksi
{
    Q_OBJECT

public:
    enum NHalaman { hlSetting, hlBarang, hlPenjualan, hlPembelian, hlStok, hlKaryawan };

    explicit TfrmApiMonitoring(QWidget *parent = nullptr);

    QTabWidget *pcApi;
    TArDBGrid *dbgSetting;
    QPushButton *btnSimpanSetting;
    TArDBGrid *dbgBarang;
    TArDBGrid *dbgPenjualan;
    TArDBGrid *dbgPembelian;
    TArDBGrid *dbgStok;
    TArDBGrid *dbgKaryawan;
    QPushButton *btnPostingBarang;
    QPushButton *btnPostingPenjualan;
    QPushButton *btnPostingPembelian;
    QPushButton *btnPostingStok;
    QPushButton *btnPostingKaryawan;
    QProgressBar *pbPosting;
    // Shown while a posting runs: stops it before the next row (Esc too).
    QPushButton *btnBerhenti;

    // The URLs read when the window was made and after the settings were saved.
    QString urlBarang, urlPenjualan, urlPembelian, urlStok, urlKaryawan;

    void btnSimpanSettingClick();
    void btnPostingBarangClick();
    void btnPostingKaryawanClick();
    void btnPostingStokClick();

protected:
    void btnBatalClick() override;
    QAbstractButton *cancelButton() const override;
    bool canClose() override;

private:
    void bacaUrl();
    void tampilkanHalaman(int index);
    void bukaDaftar(TArDataset *ds, TArDBGrid *grid, const QString &sql, const QList<std::pair<QString, QString>> &kolom);
    // Runs a posting with the bar and the stop button shown and the rest
    // of the window closed to input; then reopens the page.
    void jalankanPosting(int jumlah, int halamanSesudah,
                         const std::function<void(const std::function<void(int, int)> &, const std::function<bool()> &)> &kirim);

    bool m_posting = false;
    bool m_berhenti = false;

    TArDataset *qrySetting;
    TArDataset *qryBarang;
    TArDataset *qryStok;
    TArDataset *qryKaryawan;
    TArDataset *qryKosong;
};

// Opens the window modally; refused without the right on menu entry 48
// (haTambah with a Null key, else haUbah).
void ShowApiMonitoring(const QVariant &key = {}, const std::function<void()> &afterSaved = {});
