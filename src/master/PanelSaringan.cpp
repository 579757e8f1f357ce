/*
 * Builds and reads the filter boxes of report option panels, and adapts the master-list pickers to
 * the TPilihan pair those boxes take. BuatPanelSaringan creates the widgets, starts them in the
 * "all" state and wires the check box and the button through lambdas that hold a copy of the
 * widget pointers. saringan() reads the resulting state when a report query is built.
 */
#include "PanelSaringan.h"

#include "ArControls.h"
#include "ArGuard.h"
#include "CariBarangUnit.h"
#include "GudangUnit.h"
#include "KategoriBarangUnit.h"
#include "MerkUnit.h"
#include "TipeUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

TSaringan TPanelSaringan::saringan() const
{
    // With "all" checked the key is reported as an invalid QVariant, even if the edit still holds
    // an older choice.
    return {semua->isChecked(), semua->isChecked() ? QVariant() : GetLookupKey(edit)};
}

void TPanelSaringan::setSemua(bool on)
{
    semua->setChecked(on);
    edit->setEnabled(!on);
    cari->setEnabled(!on);
    // Clearing only on check means that unchecking keeps whatever choice the edit held before.
    if (on)
        ClearLookupKey(edit);
}

TPilihan PilihGudang(const QString &keyword)
{
    const TDataGudang g = CariGudang(keyword);
    return {g.idgudang, g.asalgudang};
}

TPilihan PilihKategori(const QString &keyword)
{
    const TDataKategoriBarang k = CariKategoriBarang(keyword);
    return {k.idkategori, k.kategori};
}

TPilihan PilihMerk(const QString &keyword)
{
    const TDataMerk m = CariMerk(keyword);
    return {m.idmerk, m.merk};
}

TPilihan PilihTipe(const QString &keyword)
{
    const TDataTipe t = CariTipe(keyword);
    return {t.idTipe, t.Tipe};
}

TPilihan PilihBarang(const QString &keyword)
{
    const TDataBarang b = CariBarang(keyword);
    // Items are keyed by a code string, so an empty code stands for a cancelled pick; returning {}
    // then gives a Null key, as the other pickers do.
    if (b.kodebarang.isEmpty())
        return {};
    return {b.kodebarang, b.kode + QStringLiteral(" - ") + b.nama};
}

TPanelSaringan BuatPanelSaringan(QWidget *parent, const TNamaPanel &names, const TPemilih &pick,
                                 const std::function<void()> &chosen, const std::function<void(bool)> &changed,
                                 bool batalMengosongkan)
{
    TPanelSaringan p;
    p.panel = new QGroupBox(names.caption, parent);
    p.panel->setObjectName(QLatin1String(names.panel));
    p.semua = new QCheckBox(names.semuaCaption, p.panel);
    p.semua->setObjectName(QLatin1String(names.semua));
    p.edit = new QLineEdit(p.panel);
    p.edit->setObjectName(QLatin1String(names.edit));
    p.edit->setReadOnly(true);
    p.cari = new QPushButton(QStringLiteral("..."), p.panel);
    p.cari->setObjectName(QLatin1String(names.cari));
    p.cari->setFixedWidth(28);
    p.cari->setAutoDefault(false);
    auto *grid = new QGridLayout(p.panel);
    grid->setContentsMargins(4, 2, 4, 4);
    grid->addWidget(p.semua, 0, 0, 1, 2);
    grid->addWidget(p.edit, 1, 0);
    grid->addWidget(p.cari, 1, 1);
    // A fresh panel starts as "all": nothing is filtered and its edit and button are disabled.
    p.setSemua(true);
    // The lambdas capture this copy of the four pointers rather than the local `p`, which is
    // returned by value; the connections are owned by the panel widget that the pointers belong
    // to.
    const TPanelSaringan copy = p;
    QObject::connect(p.semua, &QCheckBox::clicked, p.panel, [copy, changed](bool on) {
        RunGuarded(copy.panel, [&] {
            copy.edit->setEnabled(!on);
            copy.cari->setEnabled(!on);
            if (on)
                ClearLookupKey(copy.edit);
            changed(on);
        });
    });
    QObject::connect(p.cari, &QPushButton::clicked, p.panel, [copy, pick, chosen, batalMengosongkan] {
        RunGuarded(copy.panel, [&] {
            const TPilihan pilihan = pick(copy.edit->text());
            // A pick counts as made only when the key is both non-null and valid.
            if (!pilihan.kunci.isNull() && pilihan.kunci.isValid())
                SetLookupKey(copy.edit, pilihan.kunci, pilihan.teks);
            else if (batalMengosongkan)
                ClearLookupKey(copy.edit);
            else
                return;
            // This is reached only when the choice was set or cleared; a cancelled pick that keeps
            // the old choice returns above without running `chosen`.
            chosen();
        });
    });
    return p;
}
