#pragma once

#include "LaporanStok.h"

#include <QString>
#include <QVariant>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

// A filter of a report's option panel: a captioned box with an "all" check
// box, a read-only edit holding the chosen record (its key beside it, see
// SetLookupKey) and a picker button. Checked, the edit and the button are
// disabled and the choice is cleared.
struct TPanelSaringan
{
    QGroupBox *panel = nullptr;
    QCheckBox *semua = nullptr;
    QLineEdit *edit = nullptr;
    QPushButton *cari = nullptr;

    // The filter as the report queries take it.
    TSaringan saringan() const;
    // Checks or unchecks the box as a click would, without signals.
    void setSemua(bool on);
};

// A picked record: its key (Null when the pick was cancelled) and its text.
struct TPilihan
{
    QVariant kunci;
    QString teks;
};
using TPemilih = std::function<TPilihan(const QString &keyword)>;

// The pickers of the master lists, as the panels use them.
TPilihan PilihGudang(const QString &keyword);
TPilihan PilihKategori(const QString &keyword);
TPilihan PilihMerk(const QString &keyword);
TPilihan PilihTipe(const QString &keyword);
TPilihan PilihBarang(const QString &keyword);   // text: code - name

// The names of a panel's parts and its captions.
struct TNamaPanel
{
    QString caption, semuaCaption;
    const char *panel, *semua, *edit, *cari;
};

// Builds the panel under `parent`. The button runs `pick` with the edit's
// text; a chosen record goes into the edit, a cancelled pick changes
// nothing unless `batalMengosongkan`, which empties the choice. `chosen`
// runs after each pick that changed the choice, `changed(checked)` after a
// click on the box.
TPanelSaringan BuatPanelSaringan(QWidget *parent, const TNamaPanel &names, const TPemilih &pick,
                                 const std::function<void()> &chosen, const std::function<void(bool)> &changed,
                                 bool batalMengosongkan = false);
