#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class TfrmBase;

// The roll-out sort panel of the stock lists ("Sortir >>"): per place,
// category, brand, item type and item, each a check box with its field and
// picker, one list-specific row with a drop-down (`cbxJenis`) and the button
// "Filter Berdasarkan Kategori". Ticking a box enables its field; unticking
// empties it and filters; a picker's choice filters. The list gives its
// filtered reload and what its own row does when ticked.
class TSortirBarangPanel : public QObject
{
    Q_OBJECT

public:
    struct TOpsi
    {
        QString jenisCaption;              // the list's own row
        const char *chkJenisName;
        const char *cbxJenisName;
        std::function<void()> filter;      // the filtered reload
        std::function<void(bool on)> jenisClicked;
    };

    // The panel goes into the window's body, under its title.
    TSortirBarangPanel(TfrmBase *form, QVBoxLayout *body, TOpsi opsi);

    QToolButton *btnSortir;
    QFrame *pnlSort;
    QCheckBox *chkGudang, *chkKategori, *chkMerk, *chkTipe, *chkJenis, *chkBarang;
    QLineEdit *edtGudang, *edtMerk, *edtTipe, *edtBarang;
    QComboBox *edtKategori, *cbxJenis;
    QPushButton *btnSortirPerGudang, *btnSortirKategori, *btnSortirPerMerk, *btnSortirPertipe, *btnSortirPerBarang;
    QPushButton *btnFilterLap;

    // The chosen keys, each only while its box is ticked and its field shows
    // a value (else Null or empty).
    QVariant idgudang() const;
    QVariant idkategori() const;
    QVariant idmerk() const;
    QVariant idtipe() const;
    QString kodebarang() const;
    // Takes an item code (or key) into the item filter; empty clears it. An
    // unknown code keeps the filter, warns "Barang dengan kode .. tidak
    // ditemukan" and aborts silently (the caller does not filter again).
    void SetBarang(const QString &kode);

private:
    void checkClicked(QCheckBox *box);

    TfrmBase *m_form;
    TOpsi m_opsi;
    QVariant m_idgudang, m_idmerk, m_idtipe;
    QString m_kodebarang, m_namabarang;
};
