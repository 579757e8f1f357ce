/*
 * Runs the cash register's line-discount dialog for one price: a percentage, a nominal value and
 * an a+b+c cascade. The combined discount is recomputed after every change. Each edit calls
 * hitung, which gets the result from hasil (HitungDiskonBaris on the current fields) and shows the
 * percentage's amount, the total discount and the hidden price after discount. Both entry
 * functions build the dialog on the stack, set the price first, optionally preload existing
 * values, and run the dialog modally through jalankan. jalankan returns a result only when the
 * dialog is accepted.
 */
#include "DiskonPOSUnit.h"

#include "ArAmountEdit.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArGuard.h"
#include "DiskonABCUnit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Builds one right-aligned amount field. Read-only fields only show results and refuse negatives;
// editable fields accept negatives.
TAmountEdit *amount(QWidget *parent, const char *name, bool readOnly, int decimals = 2)
{
    auto *e = new TAmountEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDecimals(decimals);
    e->setReadOnly(readOnly);
    e->setAllowNegative(!readOnly);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// Centres the dialog and runs it modally. hasil is read after the dialog closes, so the result
// matches the fields as they stood when the user accepted.
std::optional<TDiskonBaris> jalankan(TfrmDiskonPOS &form)
{
    CenterOnMainWindow(&form);
    if (ExecModal(&form) != QDialog::Accepted)
        return std::nullopt;
    return form.hasil();
}

} // namespace

TfrmDiskonPOS::TfrmDiskonPOS(QWidget *parent)
    : TfrmTransaksi(parent)
    , edtHargaJual(amount(pnlTrans, "edtHargaJual", true))
    , edtDiskonPersen(amount(pnlTrans, "edtDiskonPersen", false))
    , edtPersenNominal(amount(pnlTrans, "edtPersenNominal", true))
    , edtDiskonNilai(amount(pnlTrans, "edtDiskonNilai", false))
    , edtDiskonKeseluruhan(amount(pnlTrans, "edtDiskonKeseluruhan", true))
    , edtTotalKeseluruhan(amount(pnlTrans, "edtTotalKeseluruhan", true))
{
    setObjectName(QStringLiteral("frmDiskonPOS"));
    setWindowTitle(QStringLiteral("Diskon Item"));
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_PenjualanPOS")));
    setMinimumSize(420, 380);
    resize(440, 400);
    edtTotalKeseluruhan->hide();

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Harga Jual"), edtHargaJual);
    auto *persen = new QHBoxLayout;
    persen->addWidget(edtDiskonPersen, 1);
    persen->addWidget(edtPersenNominal, 2);
    form->addRow(QStringLiteral("Diskon (%)"), persen);
    form->addRow(QStringLiteral("Diskon Nilai"), edtDiskonNilai);
    auto *abc = new QGroupBox(QStringLiteral("Diskon A + B + C"), pnlTrans);
    auto *abcForm = new QFormLayout(abc);
    // The cascade widgets belong to TIsianDiskonABC. The public edta, edtb, edtC and edtJumlah
    // pointers alias them, which lets handleEnter compare the focus against edtC.
    isian = new TIsianDiskonABC(abc, abcForm, false);
    edta = isian->edta;
    edtb = isian->edtb;
    edtC = isian->edtC;
    edtJumlah = isian->edtJumlah;
    auto *total = new QFormLayout;
    total->addRow(QStringLiteral("Total Diskon"), edtDiskonKeseluruhan);
    QFont bold = edtDiskonKeseluruhan->font();
    bold.setBold(true);
    edtDiskonKeseluruhan->setFont(bold);

    auto *layout = new QVBoxLayout(pnlTrans);
    layout->addLayout(form);
    layout->addWidget(abc);
    layout->addLayout(total);
    layout->addStretch();

    // Every input change recomputes, so the shown amounts always match what hasil would return.
    connect(edtDiskonPersen, &TAmountEdit::valueChanged, this, [this] { hitung(); });
    connect(edtDiskonNilai, &TAmountEdit::valueChanged, this, [this] { hitung(); });
    connect(isian, &TIsianDiskonABC::changed, this, [this] { hitung(); });
    ConnectGuarded(btnSimpan, &QPushButton::clicked, this, [this] { accept(); });
    edtDiskonPersen->setFocus();
}

void TfrmDiskonPOS::setHarga(const TDecimal &harga)
{
    edtHargaJual->setValue(harga);
    // The cascade's base must be in place before hitung runs, because hasil takes the base from
    // isian and not from edtHargaJual.
    isian->setDasar(harga);
    hitung();
}

TDiskonBaris TfrmDiskonPOS::hasil() const
{
    // Computed from the current field values on each call; nothing is cached.
    return HitungDiskonBaris(isian->dasar(), edtDiskonPersen->value(), edtDiskonNilai->value(), isian->diskon());
}

void TfrmDiskonPOS::hitung()
{
    const TDiskonBaris d = hasil();
    edtPersenNominal->setValue(d.persenNominal);
    edtDiskonKeseluruhan->setValue(d.total());
    // The price after discount is the base minus the total discount, e.g. 10000 with a total
    // discount of 1500 shows 8500.
    edtTotalKeseluruhan->setValue(isian->dasar() - d.total());
}

// Going forward, Enter on the percentage moves to its nominal amount, and Enter on C jumps
// straight to the total. Backward moves and all other fields take the base class's order.
bool TfrmDiskonPOS::handleEnter(QWidget *focus, bool backward)
{
    if (!backward && focus == edtDiskonPersen) {
        edtPersenNominal->setFocus();
        return true;
    }
    if (!backward && focus == edtC) {
        edtDiskonKeseluruhan->setFocus();
        return true;
    }
    return TfrmTransaksi::handleEnter(focus, backward);
}

std::optional<TDiskonBaris> ShowDiskonPOS(const TDecimal &harga)
{
    TfrmDiskonPOS form;
    form.setHarga(harga);
    return jalankan(form);
}

std::optional<TDiskonBaris> ShowDiskonPOSDetail(const QString &diskabc, const TDecimal &nominal,
                                                const TDecimal &persen, const TDecimal &harga)
{
    TfrmDiskonPOS form;
    // The price is set before the preset values, so the cascade already has its base when they are
    // shown.
    form.setHarga(harga);
    form.edtDiskonPersen->setValue(persen);
    form.edtDiskonNilai->setValue(nominal);
    TDiskonABC d;
    // When UraiDiskonABC yields fewer than 3 parts, the text is not a full a+b+c, and the cascade
    // starts from zero instead of keeping a partial parse.
    if (UraiDiskonABC(diskabc, d) < 3)
        d = TDiskonABC();
    form.isian->setDiskon(d);
    return jalankan(form);
}
