/*
 * Lists what is still owed on credit purchases (Hutang) or credit sales (Piutang), with the lines
 * of the current invoice in a detail grid. The NPelunasan given to the constructor picks the field
 * names, captions, rights and report, and two subclasses fix that choice. Option controls are read
 * into a TFilterHutang, which SqlDataHutang turns into the list's SQL. Every option change goes
 * through the _Filter action. The Insert action opens the payment or receipt entry and filters
 * again once that entry is saved.
 */
#include "DataHutangPiutangUnit.h"

#include "ArAction.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBGrid.h"
#include "ArFieldCaptions.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "ArQuery.h"
#include "BeliControls.h"
#include "KoneksiAkuntansi.h"
#include "PelangganUnit.h"
#include "PelunasanDetailUnit.h"
#include "SupplierUnit.h"
#include "TypeUnit.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

// Every caption, field name, right number and report below is chosen from h, which is true for
// Hutang.
TfrmDataHutangPiutang::TfrmDataHutangPiutang(NPelunasan jenis, QWidget *parent)
    : TfrmDataDtlOpt(parent)
    , rbAbaikanTanggal(new QRadioButton(QStringLiteral("Abaikan Tanggal"), pnlOptButton))
    , rbGunakanTanggal(new QRadioButton(QStringLiteral("Gunakan Tanggal"), pnlOptButton))
    , chkNilaiNol(new QCheckBox(QStringLiteral("Tampilkan Hutang / Piutang Sudah Lunas"), pnlOptButton))
    , chkOptSemuaPihak(new QCheckBox(pnlOptButton))
    , edtPihak(new QLineEdit(pnlOptButton))
    , btnOptCariPihak(new QPushButton(QStringLiteral("..."), pnlOptButton))
    , dbgDtl(new TArDBGrid(pnlGrid))
    , qryDtl(new TArDataset(this))
    , btnOptHutangPiutang(new QPushButton(pnlOptButton))
    , m_jenis(jenis)
{
    const bool h = jenis == NPelunasan::Hutang;
    setObjectName(h ? QStringLiteral("frmDataHutang") : QStringLiteral("frmDataPiutang"));
    setWindowTitle(h ? QStringLiteral("Data Hutang Pembelian") : QStringLiteral("Data Piutang Penjualan"));
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(h ? QStringLiteral("_DataHutang") : QStringLiteral("_DataPiutang")));
    SetDetailVisible(false);
    // Of the list actions, Insert stays visible under a new caption. Edit, Delete, Lihat and
    // Reprint are hidden.
    _Insert->setText(h ? QStringLiteral("PEMBAYARAN") : QStringLiteral("PENERIMAAN"));
    for (TArAction *a : {_Edit, _Delete, _Lihat, _Reprint})
        a->setVisible(false);
    btnOptHutangPiutang->setText(h ? QStringLiteral("HUTANG") : QStringLiteral("PIUTANG"));
    SisipTombolOpsi(pnlOptButton, btnOptTambah, {{btnOptHutangPiutang, h ? "btnOptHutang" : "btnOptPiutang", nullptr}});
    btnOptHutangPiutang->setEnabled(false);

    // The options above the list buttons.
    rbAbaikanTanggal->setObjectName(QStringLiteral("rbAbaikanTanggal"));
    rbGunakanTanggal->setObjectName(QStringLiteral("rbGunakanTanggal"));
    // By default the date range is used and every supplier or customer is shown, so the party
    // field and its search stay disabled until "Semua" is unchecked.
    rbGunakanTanggal->setChecked(true);
    chkNilaiNol->setObjectName(QStringLiteral("chkNilaiNol"));
    chkOptSemuaPihak->setObjectName(h ? QStringLiteral("chkOptSemuaSupplier") : QStringLiteral("chkOptSemuaPelanggan"));
    chkOptSemuaPihak->setText(h ? QStringLiteral("Semua Supplier") : QStringLiteral("Semua Pelanggan"));
    chkOptSemuaPihak->setChecked(true);
    edtPihak->setObjectName(h ? QStringLiteral("edtSupplier") : QStringLiteral("edtPelanggan"));
    edtPihak->setReadOnly(true);
    edtPihak->setEnabled(false);
    btnOptCariPihak->setObjectName(h ? QStringLiteral("btnOptCariSupplier") : QStringLiteral("btnOptCariPelanggan"));
    btnOptCariPihak->setFixedWidth(28);
    btnOptCariPihak->setEnabled(false);
    chkNilaiNol->setToolTip(chkNilaiNol->text());
    // The options go at the top of the button column in the order listed, and the party row
    // follows at index 4. If the layout is not a QVBoxLayout, the widgets keep their parent but
    // are not laid out.
    if (auto *buttons = qobject_cast<QVBoxLayout *>(pnlOptButton->layout())) {
        auto *pihak = new QHBoxLayout;
        pihak->addWidget(edtPihak);
        pihak->addWidget(btnOptCariPihak);
        int at = 0;
        for (QWidget *w : std::initializer_list<QWidget *>{rbAbaikanTanggal, rbGunakanTanggal, chkNilaiNol,
                                                           chkOptSemuaPihak})
            buttons->insertWidget(at++, w);
        buttons->insertLayout(at, pihak);
    }

    qryDaftar->setConnection(RetailConnection());
    qryDtl->setConnection(RetailConnection());
    // The two kinds differ in key and balance names, down to the case: nofaktur and sisaHutang
    // against nonota and sisapiutang. Columns, footers and muatDetail must use the same names.
    const QString kunci = h ? QStringLiteral("nofaktur") : QStringLiteral("nonota");
    const QString sisa = h ? QStringLiteral("sisaHutang") : QStringLiteral("sisapiutang");
    dbgDaftar->setColumns({kunci, h ? QStringLiteral("supplier") : QStringLiteral("pelanggan"), QStringLiteral("tanggal"),
                           QStringLiteral("jatuhtempo"), QStringLiteral("bataswaktulengkap"), QStringLiteral("total"),
                           QStringLiteral("terbayar"), sisa});
    dbgDaftar->setFooterVisible(true);
    // The footer counts invoices under the key column and sums total, paid and remaining.
    dbgDaftar->setFooterValue(kunci, TArDBGrid::fvCount);
    for (const QString &f : {QStringLiteral("total"), QStringLiteral("terbayar"), sisa})
        dbgDaftar->setFooterValue(f, TArDBGrid::fvSum);
    // Labels and formats are applied again after each reset of the dataset. The map holds the
    // field names of both kinds at once.
    connect(qryDaftar, &TArDataset::resetDone, this, [this, h] {
        SetFieldLabels(qryDaftar, {{"nofaktur", "No Faktur Pembelian"}, {"nonota", "No Nota Penjualan"},
                           {"supplier", "Supplier"}, {"pelanggan", "Pelanggan"},
                           {"tanggal", h ? "Tanggal|Pembelian" : "Tanggal|Penjualan"},
                           {"jatuhtempo", "Tanggal|Jatuh Tempo"}, {"bataswaktulengkap", "Batas Waktu"},
                           {"total", h ? "Total Hutang" : "Total Piutang"}, {"terbayar", "Terbayar"},
                           {"sisaHutang", "Sisa Hutang"}, {"sisapiutang", "Sisa Piutang"}});
        SetFieldDisplayFormats(qryDaftar, {{"tanggal", "dd MMM yyyy"}, {"jatuhtempo", "dd MMM yyyy"}, {"total", ",0.##"},
                            {"terbayar", ",0.##"}, {"sisaHutang", ",0.##"}, {"sisapiutang", ",0.##"}});
    });

    // muatDetail is given to SetLinesGrid as the detail loader.
    SetLinesGrid(dbgDtl, qryDtl, [this] { muatDetail(); });
    // Purchase lines show hargabeli, and sales lines show roundhargajual.
    const QString harga = h ? QStringLiteral("hargabeli") : QStringLiteral("roundhargajual");
    dbgDtl->setColumns({QStringLiteral("nomorbaris"), QStringLiteral("kode"), QStringLiteral("namabarang"),
                        QStringLiteral("qty"), QStringLiteral("satuan"), harga, QStringLiteral("diskpersen"),
                        QStringLiteral("disknilai"), QStringLiteral("diskabc"), QStringLiteral("subtotalDetail"),
                        QStringLiteral("memo")});
    dbgDtl->setFooterValue(QStringLiteral("kode"), TArDBGrid::fvCount);
    dbgDtl->setFooterValue(harga, TArDBGrid::fvSum);
    dbgDtl->setFooterValue(QStringLiteral("subtotalDetail"), TArDBGrid::fvSum);
    connect(qryDtl, &TArDataset::resetDone, this, [this] {
        SetFieldLabels(qryDtl, {{"nomorbaris", "No."}, {"kode", "Kode"}, {"namabarang", "Barang"}, {"qty", "Qty"}, {"satuan", "Satuan"},
                        {"hargabeli", "Harga Beli"}, {"roundhargajual", "Harga Jual"}, {"diskpersen", "Diskon|%"},
                        {"disknilai", "Diskon|Nilai"}, {"diskabc", "Diskon|(a+b+c)"}, {"subtotalDetail", "Subtotal"},
                        {"memo", "Memo"}});
        SetFieldDisplayFormats(qryDtl, {{"qty", ",0.##"}, {"hargabeli", ",0.##"}, {"roundhargajual", ",0.##"},
                         {"disknilai", ",0.##"}, {"subtotalDetail", ",0.##"}});
    });

    // 30 and 31 are the same menu rights that ShowDataHutang and ShowDataPiutang check.
    SetHakAkses(h ? 30 : 31);
    SetReport(ReportPath + (h ? QStringLiteral("LapHutangPembelianNonGroup.fr3")
                              : QStringLiteral("LapPiutangPenjualanNonGroup.fr3")),
              h ? QStringLiteral("LapHutang") : QStringLiteral("LapPiutang"));

    // Options refilter through the action, not through FilterExecute directly, so whatever the
    // action does around its handler runs as well.
    const auto filterNow = [this] { _Filter->execute(); };
    _Filter->setOnExecute([this] { FilterExecute(); });
    // A null key means a new payment or receipt. filterNow runs after it is saved, so the balances
    // shown are brought up to date.
    _Insert->setOnExecute([this, filterNow] { ShowPelunasanDetail(m_jenis, QVariant(), filterNow); });
    _OnPrepareReport->setOnExecute([this] {
        if (Report())
            SetRangeVariables(Report(), this, true);
    });
    // Choosing "Abaikan Tanggal" disables the date panel, and filter then sends gunakanTanggal
    // false.
    const auto tanggal = [this, filterNow] {
        pnlOptTanggal->setEnabled(!rbAbaikanTanggal->isChecked());
        filterNow();
    };
    ConnectGuarded(rbAbaikanTanggal, &QRadioButton::clicked, this, tanggal);
    ConnectGuarded(rbGunakanTanggal, &QRadioButton::clicked, this, tanggal);
    ConnectGuarded(chkNilaiNol, &QCheckBox::clicked, this, filterNow);
    ConnectGuarded(chkOptSemuaPihak, &QCheckBox::clicked, this, [this, filterNow] {
        const bool semua = chkOptSemuaPihak->isChecked();
        edtPihak->setEnabled(!semua);
        btnOptCariPihak->setEnabled(!semua);
        // Checking "Semua" again forgets the chosen party, so a stale id is not sent with the next
        // filter.
        if (semua) {
            m_idpihak = QVariant();
            edtPihak->clear();
        }
        filterNow();
    });
    // The search starts from the text already in the field, and whatever it returns goes to
    // SetPihak.
    ConnectGuarded(btnOptCariPihak, &QPushButton::clicked, this, [this] {
        if (m_jenis == NPelunasan::Hutang) {
            const TDataSupplier s = CariSupplier(edtPihak->text());
            SetPihak(s.idsupplier, s.nama);
        } else {
            const TDataPelanggan p = CariPelanggan(edtPihak->text());
            SetPihak(p.idpelanggan, p.nama);
        }
    });
    UpdateActions();
}

// Takes a snapshot of the options. idpihak can be null while all parties are shown, or before any
// party has been picked.
TFilterHutang TfrmDataHutangPiutang::filter() const
{
    TFilterHutang f;
    f.jenis = m_jenis;
    f.gunakanTanggal = !rbAbaikanTanggal->isChecked();
    f.dari = dtp1->date();
    f.sampai = dtp2->date();
    f.semuaPihak = chkOptSemuaPihak->isChecked();
    f.idpihak = m_idpihak;
    f.tampilkanLunas = chkNilaiNol->isChecked();
    return f;
}

// A null or invalid id leaves the previous party and its text as they were, but the list is
// filtered again either way.
void TfrmDataHutangPiutang::SetPihak(const QVariant &id, const QString &nama)
{
    if (!id.isNull() && id.isValid()) {
        m_idpihak = id;
        edtPihak->setText(nama);
    }
    _Filter->execute();
}

// The dataset is closed before its SQL is replaced and reloaded with rmNone.
void TfrmDataHutangPiutang::FilterExecute()
{
    qryDaftar->close();
    qryDaftar->setSQL(SqlDataHutang(filter()).text());
    RefreshDataset(qryDaftar, rmNone);
}

// The check runs only on the first show. Later shows, for example after restoring the window, skip
// it.
void TfrmDataHutangPiutang::showEvent(QShowEvent *event)
{
    TfrmDataDtlOpt::showEvent(event);
    if (m_akunDiperiksa)
        return;
    m_akunDiperiksa = true;
    // Declining leaves the list without the accounting connection.
    RunGuarded(this, [] { CekKoneksiAkuntansi(); });
}

// The detail is reloaded only when the current invoice differs from m_detailOf or the detail
// dataset is closed. With no rows, faktur is an empty string, and that empty key is what goes to
// SqlDetailHutang.
void TfrmDataHutangPiutang::muatDetail()
{
    const QString kunci = m_jenis == NPelunasan::Hutang ? QStringLiteral("nofaktur") : QStringLiteral("nonota");
    const QString faktur = HasRows() ? qryDaftar->asString(kunci) : QString();
    if (faktur == m_detailOf && qryDtl->isActive())
        return;
    m_detailOf = faktur;
    qryDtl->close();
    qryDtl->setSQL(SqlDetailHutang(m_jenis, faktur).text());
    RefreshDataset(qryDtl, rmFirst);
}

// After the base rules, Insert is forced on and not marked as denied by a right, whatever row is
// current. Until qryDtl exists only the base rules apply.
void TfrmDataHutangPiutang::UpdateActions()
{
    TfrmDataDtlOpt::UpdateActions();
    if (!qryDtl)
        return;
    _Insert->setEnabled(true);
    _Insert->setDeniedByRight(false);
}

void ShowDataHutang()
{
    // The haStatus right on menu 30 is checked before the list is opened.
    if (!FormHakAkses(30, haStatus))
        RefuseAccess();
    ShowDocumentList<TfrmDataHutang>();
}

void ShowDataPiutang()
{
    // Same as ShowDataHutang, with menu 31 and the receivables list.
    if (!FormHakAkses(31, haStatus))
        RefuseAccess();
    ShowDocumentList<TfrmDataPiutang>();
}
