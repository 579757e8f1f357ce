/*
 * Provides the A+B+C discount entry: three percentages on a base, with the price left after each
 * and a total amount. TIsianDiskonABC owns the edits and recomputes through HitungDiskonABC
 * whenever a percentage changes or the base or cascade is set, then emits changed. TfrmDiskonABC
 * places that entry in a modal dialog whose Save accepts. The two Show functions parse the base
 * text, choose whether to prefill, run the dialog and always fill the result, from the fields on
 * OK or from the given values on Cancel.
 */
#include "DiskonABCUnit.h"

#include "ArAmountEdit.h"
#include "ArErrors.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArGuard.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

TDecimal bacaDasar(const QString &text)
{
    bool ok = false;
    // Trims before parsing, so surrounding spaces are accepted; the error message quotes the text
    // as it was given.
    const TDecimal d = TDecimal::fromString(text.trimmed(), &ok);
    if (!ok)
        throw EArError(QStringLiteral("'%1' bukan angka yang sah").arg(text));
    return d;
}

// Shows the dialog on the base and fills the result by the rules of both
// entries; `prefill` tells whether the given text is the starting point.
void jalankan(const QString &dasarText, const QString &caption, const QString &diskabc, bool prefill,
              const TDecimal &nominalLama, THasilDiskonABC &hasil)
{
    const TDecimal dasar = bacaDasar(dasarText);
    TfrmDiskonABC form;
    // Zeroes the three percentages first, so the recompute inside setDasar starts from an empty
    // cascade.
    form.ClearForm();
    form.isian->setDasar(dasar);
    form.lblDasar->setText(caption);
    form.lblHargaJualPokok->setText(dasarText);
    form.edta->setFocus();

    // The Cancel result without a prefill: the caller's amount and text, unchanged.
    THasilDiskonABC diberikan{nominalLama, diskabc};
    if (prefill) {
        TDiskonABC d;
        UraiDiskonABC(diskabc, d);
        form.isian->setDiskon(d);
        // With a prefill, Cancel returns the amount recomputed on this base and the text rebuilt
        // from the parsed cascade, not the raw input.
        diberikan = {HitungDiskonABC(dasar, d).nominal, TeksDiskonABC(d)};
    }
    CenterOnMainWindow(&form);
    // OK reads the cascade back from the fields and takes the nominal of the latest recompute.
    if (ExecModal(&form) == QDialog::Accepted)
        hasil = {form.isian->nominal(), TeksDiskonABC(form.isian->diskon())};
    else
        hasil = diberikan;
}

} // namespace

TIsianDiskonABC::TIsianDiskonABC(QWidget *parent, QFormLayout *form, bool tahap)
    : QObject(parent)
    , edta(SignedAmountEdit(parent, "edta", false))
    , edtb(SignedAmountEdit(parent, "edtb", false))
    , edtC(SignedAmountEdit(parent, "edtC", false))
    , edtNominalA(SignedAmountEdit(parent, "edtNominalA", true))
    , edtNominalB(SignedAmountEdit(parent, "edtNominalB", true))
    , edtNominalC(SignedAmountEdit(parent, "edtNominalC", true))
    , edtJumlah(SignedAmountEdit(parent, "edtJumlah", true))
{
    // Pairs each percentage edit with the edit that shows the price after its step; rows are added
    // in A, B, C order.
    const std::pair<TAmountEdit *, TAmountEdit *> baris[] = {
        {edta, edtNominalA}, {edtb, edtNominalB}, {edtC, edtNominalC}};
    const char *huruf[] = {"A (%)", "B (%)", "C (%)"};
    for (int i = 0; i < 3; ++i) {
        auto *row = new QHBoxLayout;
        row->addWidget(baris[i].first, 1);
        if (tahap) {
            row->addWidget(new QLabel(QStringLiteral("Harga diskon"), parent));
            row->addWidget(baris[i].second, 2);
        } else {
            // The nominal edits still exist without tahap and hitung still writes them; they are
            // only hidden.
            baris[i].second->hide();
        }
        form->addRow(QLatin1String(huruf[i]), row);
        // Any percentage change recomputes every stage and the total.
        connect(baris[i].first, &TAmountEdit::valueChanged, this, [this] { hitung(); });
    }
    form->addRow(QStringLiteral("Total Diskon ABC"), edtJumlah);
}

void TIsianDiskonABC::setDasar(const TDecimal &dasar)
{
    // Stored before recomputing, since hitung reads m_dasar.
    m_dasar = dasar;
    hitung();
}

TDiskonABC TIsianDiskonABC::diskon() const
{
    return {edta->value(), edtb->value(), edtC->value()};
}

void TIsianDiskonABC::setDiskon(const TDiskonABC &d)
{
    edta->setValue(d.a);
    edtb->setValue(d.b);
    edtC->setValue(d.c);
    // One recompute after all three values are set, so the stages reflect the whole cascade.
    hitung();
}

void TIsianDiskonABC::hitung()
{
    m_tahap = HitungDiskonABC(m_dasar, diskon());
    edtNominalA->setValue(m_tahap.setelahA);
    edtNominalB->setValue(m_tahap.setelahB);
    edtNominalC->setValue(m_tahap.setelahC);
    edtJumlah->setValue(m_tahap.nominal);
    // Emitted after every field is written, so a listener reading nominal() sees the new total.
    Q_EMIT changed();
}

TfrmDiskonABC::TfrmDiskonABC(QWidget *parent)
    : TfrmTransaksi(parent)
    , lblDasar(new QLabel(QStringLiteral("Harga Jual Pokok"), pnlTrans))
    , lblHargaJualPokok(new QLabel(pnlTrans))
{
    setObjectName(QStringLiteral("frmDiskonABC"));
    setWindowTitle(QStringLiteral("Diskon A+B+C"));
    SetTitle(pnlTitle, windowTitle());
    setMinimumSize(420, 300);
    resize(460, 300);
    lblDasar->setObjectName(QStringLiteral("lblDasar"));
    lblHargaJualPokok->setObjectName(QStringLiteral("lblHargaJualPokok"));
    QFont bold = lblHargaJualPokok->font();
    bold.setBold(true);
    lblHargaJualPokok->setFont(bold);

    auto *form = new QFormLayout;
    form->addRow(lblDasar, lblHargaJualPokok);
    // tahap is true here, so the dialog shows the price after each step; the aliases below point
    // at isian's own edits.
    isian = new TIsianDiskonABC(pnlTrans, form, true);
    edta = isian->edta;
    edtb = isian->edtb;
    edtC = isian->edtC;
    edtJumlah = isian->edtJumlah;
    auto *layout = new QVBoxLayout(pnlTrans);
    layout->addLayout(form);
    layout->addStretch();

    // Save only accepts; jalankan reads the fields after ExecModal returns.
    ConnectGuarded(btnSimpan, &QPushButton::clicked, this, [this] { accept(); });
}

void TfrmDiskonABC::ClearForm()
{
    isian->setDiskon({});
}

void ShowDiskonABCHarga(const QString &harga, const QString &diskabc, const QString &mode, THasilDiskonABC &hasil,
                        const TDecimal &nominal)
{
    const QString caption = mode == QLatin1String("beli") ? QStringLiteral("Harga Beli")
                                                          : QStringLiteral("Harga Jual Pokok");
    // Prefills only when nominal is above 0. Example: nominal 0 with text "10" opens with empty
    // fields, and Cancel returns {0, "10"}.
    jalankan(harga, caption, diskabc, nominal > TDecimal(0), nominal, hasil);
}

void ShowDiskonABCSubTotal(const QString &subtotal, const QString &diskabc, THasilDiskonABC &hasil)
{
    // Example: "0" or "" opens with empty fields, and Cancel gives {0, the text as given}.
    const bool prefill = !diskabc.isEmpty() && diskabc != QLatin1String("0");
    jalankan(subtotal, QStringLiteral("Sub Total"), diskabc, prefill, TDecimal(), hasil);
}
