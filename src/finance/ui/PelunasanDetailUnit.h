#pragma once

#include "Pelunasan.h"
#include "TransaksiForm.h"

#include <QVariant>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TDateEdit;

// Modal entry of a payment of payables or a receipt of receivables: the
// party's open invoices, each paid in full or not at all, and how the money
// moved. The save is SimpanPelunasan; afterwards the window clears for the
// next document.
class TfrmPelunasanDetail : public TfrmTransaksi
{
    Q_OBJECT

public:
    enum { colPilih, colFaktur, colBayar, colTotal, colSisa, colCount };
    enum { colMetode, colNomor, colTgl, colBank, colJumlah, colTerbayarCount };

    explicit TfrmPelunasanDetail(NPelunasan jenis, QWidget *parent = nullptr);

    TDateEdit *dtpTanggal;
    QLineEdit *edtNamaPihak;
    QPushButton *btnCariPihak;
    QLineEdit *edtNoReferensi;
    QPlainTextEdit *mmoMemo;
    QCheckBox *chkCetakNota;
    QTableWidget *dbgPenyelesaian;
    QTableWidget *dbgTerbayar;
    QLabel *lblTotalPenyelesaian;
    QLabel *lblFooterTotal; // sums of "Total Hutang" and "Sisa Hutang" (Piutang)
    QLabel *lblFooterSisa;
    QLabel *lblTotalTerbayar;

    NPelunasan jenis() const { return m_dok.jenis; }
    TPelunasan record() const;
    void LoadPelunasan(const QString &nomor);
    // The party chosen: its open invoices, each paid in full, and one cash
    // line of their total dated today.
    void SetPihak(const QVariant &id, const QString &nama);
    const QString &savedNumber() const { return m_saved; }

    void btnSimpanClick();
    // F3 on the invoice column: the picker of the party's open invoices.
    void PilihFaktur(int row);
    // F3 on the bank column.
    void PilihBank(int row);

private:
    void OnClearFormExecute();
    void tampilkan();
    void penyelesaianChanged(int row, int column);
    void terbayarChanged(int row, int column);
    void terbayarEnter();
    void requirePihak();

    TPelunasan m_dok;
    QString m_saved;
    bool m_mengisi = false;
};

class TfrmPembayaranHutangDetail : public TfrmPelunasanDetail
{
    Q_OBJECT

public:
    explicit TfrmPembayaranHutangDetail(QWidget *parent = nullptr)
        : TfrmPelunasanDetail(NPelunasan::Hutang, parent) {}
};

class TfrmPenerimaanPiutangDetail : public TfrmPelunasanDetail
{
    Q_OBJECT

public:
    explicit TfrmPenerimaanPiutangDetail(QWidget *parent = nullptr)
        : TfrmPelunasanDetail(NPelunasan::Piutang, parent) {}
};

// Opens the entry modally for a document number (Null: a new one);
// `afterSaved` runs after each save. A missing document is refused with
// "Data tidak ditemukan" before the window shows.
void ShowPelunasanDetail(NPelunasan jenis, const QVariant &key, const std::function<void()> &afterSaved = {});
