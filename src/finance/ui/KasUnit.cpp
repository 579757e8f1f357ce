/*
 * Keeps the cash-flow entries of a date range, each one money in or out of the cash box or a bank
 * and tied to a transaction item. The list query is built from kSQL plus the date range and an
 * optional storage filter. It is skipped when unchanged, and posting an entry forces a fresh read.
 * One dataset feeds both the list and the entry panel. A kind combo decides which of the two
 * amount fields is shown, checked and saved. Saving and deleting go through SimpanArusKas and
 * HapusArusKas, and the next entry starts once the list is read again.
 */
#include "KasUnit.h"

#include "ArFieldCaptions.h"

#include "ArAction.h"
#include "ArAmountEdit.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBControls.h"
#include "ArDBGrid.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "ArQuery.h"
#include "ArSqlText.h"
#include "ArusKas.h"
#include "HakAkses.h"
#include "ItemTransaksiUnit.h"
#include "TypeUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used both for the form's access right and for the check in ShowKas.
constexpr int kMenuKas = 43;

// Storage id 0 stands for the cash box, which the query names itself instead of joining a bank.
// The trailing "where true" lets FilterExecute simply append "and" conditions.
const char kSQL[] =
    "select ks.*, if(ks.idbank=0,'Cash/Brangkas',b.namabank) as penyimpan, it.nama as itemtransaksi "
    "from aruskas ks left join bank b on b.idbank=ks.idbank "
    "left join itemtransaksi it on it.iditemtransaksi=ks.iditemtransaksi where true";

QString quoted(const QDate &d)
{
    // The date is written as a quoted 'yyyy-MM-dd' literal and placed directly into the SQL.
    return QLatin1Char('\'') + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

} // namespace

TfrmKas::TfrmKas(QWidget *parent)
    : TfrmDataDtlOpt(parent)
{
    setObjectName(QStringLiteral("frmKas"));
    setWindowTitle(QStringLiteral("Data Arus Kas"));
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_ArusKas")));
    SetHakAkses(kMenuKas);
    SetBaseSQL(QString::fromLatin1(kSQL));
    SetReport(QStringLiteral("DataKas.fr3"), QStringLiteral("Kas"));
    SetDetailVisible(false);

    // ---- storage filter and unposting in the option panel ----
    auto *buttons = static_cast<QVBoxLayout *>(pnlOptButton->layout());
    chkSemua = new QCheckBox(QStringLiteral("Semua"), pnlOptButton);
    chkSemua->setObjectName(QStringLiteral("chkSemua"));
    chkSemua->setChecked(true);
    cbPenyimpanFilter = new QComboBox(pnlOptButton);
    cbPenyimpanFilter->setObjectName(QStringLiteral("cbPenyimpanFilter"));
    auto *storage = new QLabel(QStringLiteral("Penyimpan Uang"), pnlOptButton);
    storage->setBuddy(cbPenyimpanFilter);
    buttons->insertWidget(0, storage);
    buttons->insertWidget(1, chkSemua);
    buttons->insertWidget(2, cbPenyimpanFilter);
    // Unchecking Semua does nothing by itself; the filter only narrows once a storage is picked.
    // Checking it clears the storage, the keyword and the base filter, then reads again.
    connect(chkSemua, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            return;
        // The blocker keeps the combo from signalling while its selection is cleared.
        const QSignalBlocker block(cbPenyimpanFilter);
        cbPenyimpanFilter->setCurrentIndex(-1);
        edtKeyword->clear();
        SetFilter(QString());
        RunGuarded(this, [this] { FilterExecute(); });
    });
    connect(cbPenyimpanFilter, &QComboBox::activated, this, [this] {
        // Blocking chkSemua stops its toggled handler from running while it is unchecked here.
        const QSignalBlocker block(chkSemua);
        chkSemua->setChecked(false);
        RunGuarded(this, [this] { FilterExecute(); });
    });

    _Unposting = new TArAction(QStringLiteral("_Unposting"), QStringLiteral("&Unposting"), this);
    addFormAction(_Unposting);
    _Unposting->setOnExecute([this] { unposting(); });
    btnUnposting = new QPushButton(pnlOptButton);
    btnUnposting->setObjectName(QStringLiteral("btnUnposting"));
    btnUnposting->setFocusPolicy(Qt::NoFocus);
    BindActionButton(btnUnposting, _Unposting);
    // The Unposting button goes right after the delete button.
    buttons->insertWidget(buttons->indexOf(btnOptHapus) + 1, btnUnposting);

    // ---- the list ----
    dbgDaftar->setColumns({QStringLiteral("nomor"), QStringLiteral("tanggal"), QStringLiteral("nobukti"),
                           QStringLiteral("itemtransaksi"), QStringLiteral("penyimpan"), QStringLiteral("masuk"),
                           QStringLiteral("keluar"), QStringLiteral("keterangan")});
    connect(qryDaftar, &TArDataset::resetDone, this, [this] {
        SetFieldLabels(qryDaftar, {{"nomor", "Nomor"}, {"tanggal", "Tanggal"}, {"nobukti", "No Bukti"},
                                   {"itemtransaksi", "Transaksi"}, {"penyimpan", "Penyimpan Uang"},
                                   {"masuk", "Masuk"}, {"keluar", "Keluar"}, {"keterangan", "Keterangan"}});
        SetFieldDisplayFormats(qryDaftar, {{"masuk", ",0.##"}, {"keluar", ",0.##"}});
    });
    // The number, item and storage whole; the remark gives up width first.
    dbgDaftar->setKeyColumns({QStringLiteral("nomor"), QStringLiteral("nobukti"), QStringLiteral("itemtransaksi"),
                              QStringLiteral("penyimpan")});
    dbgDaftar->setFooterVisible(true);
    dbgDaftar->setFooterValue(QStringLiteral("penyimpan"), TArDBGrid::fvText, QStringLiteral("Total"), Qt::AlignRight);
    dbgDaftar->setFooterValue(QStringLiteral("masuk"), TArDBGrid::fvSum);
    dbgDaftar->setFooterValue(QStringLiteral("keluar"), TArDBGrid::fvSum);

    // ---- the entry ----
    auto *form = new QFormLayout(pnlDtl);
    form->setContentsMargins(0, 0, 0, 0);
    const auto edit = [this](const char *name, const char *field) {
        auto *e = new QLineEdit(pnlDtl);
        e->setObjectName(QLatin1String(name));
        BindDBControl(e, qryDaftar, QLatin1String(field));
        return e;
    };
    edtNoBukti = edit("edtNoBukti", "nobukti");
    // Date and time come from the same tanggal field, and each control shows its own part.
    edtTanggal = edit("edtTanggal", "tanggal");
    edtWaktu = edit("edtWaktu", "tanggal");
    cbJenis = new QComboBox(pnlDtl);
    cbJenis->setObjectName(QStringLiteral("cbJenis"));
    cbJenis->addItems({QStringLiteral("Masuk"), QStringLiteral("Keluar")});
    lblNominal = new QLabel(QStringLiteral("Masuk"), pnlDtl);
    edtMasuk = new TAmountEdit(pnlDtl);
    edtMasuk->setObjectName(QStringLiteral("edtMasuk"));
    BindDBControl(edtMasuk, qryDaftar, QStringLiteral("masuk"));
    edtKeluar = new TAmountEdit(pnlDtl);
    edtKeluar->setObjectName(QStringLiteral("edtKeluar"));
    BindDBControl(edtKeluar, qryDaftar, QStringLiteral("keluar"));
    edtKeterangan = edit("edtKeterangan", "keterangan");
    cbPenyimpan = new QComboBox(pnlDtl);
    cbPenyimpan->setObjectName(QStringLiteral("cbPenyimpan"));
    cbItem = new QComboBox(pnlDtl);
    cbItem->setObjectName(QStringLiteral("cbItem"));
    btnCariItem = new QToolButton(pnlDtl);
    btnCariItem->setObjectName(QStringLiteral("btnCariItem"));
    btnCariItem->setText(QStringLiteral("..."));
    btnCariItem->setToolTip(QStringLiteral("Cari item transaksi"));
    btnCariItem->setFocusPolicy(Qt::NoFocus);
    loadItems();
    loadPenyimpan();

    auto *amount = new QHBoxLayout;
    amount->addWidget(edtMasuk);
    amount->addWidget(edtKeluar);
    auto *item = new QHBoxLayout;
    item->addWidget(cbItem, 1);
    item->addWidget(btnCariItem);
    form->addRow(QStringLiteral("Nomor Bukti"), edtNoBukti);
    form->addRow(QStringLiteral("Tanggal"), edtTanggal);
    form->addRow(QStringLiteral("Waktu"), edtWaktu);
    form->addRow(QStringLiteral("Jenis Kas "), cbJenis);
    // Only one of the two amount fields is visible at a time, and showKind updates the label to
    // match.
    form->addRow(lblNominal, amount);
    form->addRow(QStringLiteral("Keterangan"), edtKeterangan);
    form->addRow(QStringLiteral("Penyimpan Uang"), cbPenyimpan);
    form->addRow(QStringLiteral("Transaksi"), item);
    SetDatePickers({edtTanggal});
    SetTimePickers({edtWaktu});
    for (QWidget *w : {static_cast<QWidget *>(edtMasuk), static_cast<QWidget *>(edtKeluar),
                       static_cast<QWidget *>(edtKeterangan), static_cast<QWidget *>(cbItem)})
        MarkRequired(w);
    FFocusControl = edtNoBukti;

    connect(cbJenis, &QComboBox::currentIndexChanged, this, [this] { showKind(); });
    connect(qryDaftar, &TArDataset::currentChanged, this, [this] {
        // During an edit the user's choice of kind is left alone. Otherwise the kind is read from
        // the amounts: masuk 0 and keluar 50000 gives Keluar (index 1), while both at 0 gives
        // Masuk.
        if (!Editing()) {
            const QSignalBlocker block(cbJenis);
            cbJenis->setCurrentIndex(qryDaftar->asDecimal(u"masuk") >= qryDaftar->asDecimal(u"keluar") ? 0 : 1);
            showKind();
        }
    });
    connect(qryDaftar, &TArDataset::stateChanged, this, [this] {
        // The kind and the time field can only be touched while editing. Outside an edit the time
        // row is hidden together with its label.
        cbJenis->setEnabled(Editing());
        edtWaktu->setVisible(Editing());
        if (QWidget *label = static_cast<QFormLayout *>(pnlDtl->layout())->labelForField(edtWaktu))
            label->setVisible(Editing());
    });
    ConnectGuarded(btnCariItem, &QToolButton::clicked, this, [this] { cariItem(); });

    qryDaftar->setOnNewRecord([this](TArDataset &ds) {
        // Banks and items added elsewhere since are offered too.
        QMetaObject::invokeMethod(this, [this] {
            RunGuarded(this, [this] {
                loadItems();
                loadPenyimpan();
            });
        }, Qt::QueuedConnection);
        // A new entry starts now, with zero amounts, in the cash box (idbank 0), and unposted.
        ds.setValue(u"tanggal", QDateTime(QDate::currentDate(), QTime::currentTime()));
        ds.setValue(u"masuk", 0);
        ds.setValue(u"keluar", 0);
        ds.setValue(u"idbank", 0);
        ds.setValue(u"posted", 0);
        ds.setValue(u"penyimpan", QStringLiteral("Cash/Brangkas"));
    });
    qryDaftar->setBeforePost([this](TArDataset &) { checks(); });
    // Saving does not go through the dataset's own write. The handler builds a TArusKas from the
    // row and the kind combo.
    qryDaftar->setPostHandler([this](TArDataset &ds, TArDataset::NUpdateKind kind) {
        if (kind == TArDataset::ukDelete) {
            HapusArusKas(ds.asString(u"nomor"));
            return;
        }
        TArusKas e;
        // An insert sends an empty number, and SimpanArusKas returns the number that is written
        // back into the row.
        e.nomor = kind == TArDataset::ukInsert ? QString() : ds.asString(u"nomor");
        e.tanggal = ds.value(u"tanggal").toDateTime();
        e.masuk = cbJenis->currentIndex() == 0;
        // Only the amount of the chosen kind is saved.
        e.nominal = ds.asDecimal(e.masuk ? u"masuk" : u"keluar");
        e.nobukti = ds.asString(u"nobukti");
        e.keterangan = ds.asString(u"keterangan");
        e.iditemtransaksi = ds.value(u"iditemtransaksi");
        e.idbank = ds.value(u"idbank").toInt();
        const QString nomor = SimpanArusKas(e, CurrentUser.iduser);
        ds.setValue(u"nomor", nomor);
        // The other amount is zeroed in the row, so the list shows what was saved.
        ds.setValue(e.masuk ? u"keluar" : u"masuk", 0);
        ds.setValue(u"iduser", CurrentUser.iduser);
    });
    qryDaftar->setAfterPost([this](TArDataset &) {
        // The list is read again and a fresh entry starts.
        QMetaObject::invokeMethod(this, [this] {
            RunGuarded(this, [this] {
                m_lastSQL.clear();
                FilterExecute();
                _Insert->execute();
            });
        }, Qt::QueuedConnection);
    });
    _OnDelete->setOnExecute([this] {
        const QString nomor = qryDaftar->asString(u"nomor");
        // An empty list or a row without a number deletes nothing.
        if (nomor.isEmpty())
            return;
        HapusArusKas(nomor);
        // The list is always reread after a delete.
        m_lastSQL.clear();
        FilterExecute();
    });
    _Filter->setOnExecute([this] { FilterExecute(); });
    showKind();
}

void TfrmKas::loadItems()
{
    // Refilled without writing: the binding made again shows the entry's item.
    QVariantList ids;
    {
        const QSignalBlocker block(cbItem);
        cbItem->clear();
        QSqlQuery q =
            RetailConnection()->query(TSqlText("SELECT iditemtransaksi, nama FROM itemtransaksi ORDER BY nama"));
        while (q.next()) {
            cbItem->addItem(q.value(1).toString());
            ids.append(q.value(0));
        }
    }
    // The binding is made again after every refill so that the combo shows the current entry's
    // item.
    BindDBCombo(cbItem, qryDaftar, QStringLiteral("iditemtransaksi"), ids);
}

// The cash box, then every bank with its account number: the entry's
// storage and the list's filter.
void TfrmKas::loadPenyimpan()
{
    // Row 0 is always the cash box with id 0 and account "-", shown as "Cash/Brangkas (-)",
    // followed by the banks by name.
    QStringList nama{QStringLiteral("Cash/Brangkas")};
    QStringList rekening{QStringLiteral("-")};
    QVariantList ids{0};
    QSqlQuery q =
        RetailConnection()->query(TSqlText("SELECT idbank, namabank, norekening FROM bank ORDER BY namabank"));
    while (q.next()) {
        ids.append(q.value(0));
        nama.append(q.value(1).toString());
        rekening.append(q.value(2).toString());
    }
    {
        const QSignalBlocker block(cbPenyimpan);
        cbPenyimpan->clear();
        for (int i = 0; i < ids.size(); ++i)
            cbPenyimpan->addItem(QStringLiteral("%1 (%2)").arg(nama.at(i), rekening.at(i)));
    }
    BindDBCombo(cbPenyimpan, qryDaftar, QStringLiteral("idbank"), ids);
    const QSignalBlocker block(cbPenyimpanFilter);
    // The filter's choice is kept by id across the refill. If that bank no longer exists, findData
    // gives -1 and nothing is selected.
    const QVariant dipilih = cbPenyimpanFilter->currentIndex() >= 0 ? cbPenyimpanFilter->currentData() : QVariant();
    cbPenyimpanFilter->clear();
    // The filter shows the same texts as the entry combo and carries the ids as item data, which
    // FilterExecute reads.
    for (int i = 0; i < ids.size(); ++i)
        cbPenyimpanFilter->addItem(cbPenyimpan->itemText(i), ids.at(i));
    cbPenyimpanFilter->setCurrentIndex(dipilih.isValid() ? cbPenyimpanFilter->findData(dipilih) : -1);
}

void TfrmKas::showKind()
{
    // Index 0 is Masuk. The save handler and checks use the same test, so the field shown is the
    // field saved.
    const bool masuk = cbJenis->currentIndex() == 0;
    lblNominal->setText(masuk ? QStringLiteral("Masuk") : QStringLiteral("Keluar"));
    edtMasuk->setVisible(masuk);
    edtKeluar->setVisible(!masuk);
}

void TfrmKas::checks()
{
    // DetailBeforePost runs first, then the three required checks.
    DetailBeforePost();
    const bool masuk = cbJenis->currentIndex() == 0;
    TAmountEdit *amount = masuk ? edtMasuk : edtKeluar;
    // The amount must be nonzero in whichever field the kind selects. The other field is not
    // checked.
    CheckRequired(amount, QStringLiteral("Nominal"), qryDaftar->asDecimal(masuk ? u"masuk" : u"keluar") == TDecimal(0));
    // A remark made only of spaces counts as missing.
    CheckRequired(edtKeterangan, QStringLiteral("Keterangan"), qryDaftar->asString(u"keterangan").trimmed().isEmpty());
    CheckRequired(cbItem, QStringLiteral("ItemTransaksi"), qryDaftar->isNull(u"iditemtransaksi"));
}

void TfrmKas::cariItem()
{
    // The item search is opened for the selected kind's text.
    const TDataItemTransaksi item = CariItemTransaksi(QString(), {}, cbJenis->currentText());
    // The items are reloaded before the id is set, so an item added in the search is already
    // offered.
    loadItems();
    // The item is only set while editing. Outside an edit a chosen item changes nothing in the
    // row.
    if (!item.iditemtransaksi.isNull() && Editing())
        qryDaftar->setValue(u"iditemtransaksi", item.iditemtransaksi);
}

void TfrmKas::unposting()
{
    // With no open list there is no number, and nothing happens.
    const QString nomor = qryDaftar->isActive() ? qryDaftar->asString(u"nomor") : QString();
    if (nomor.isEmpty())
        return;
    // The edit right is checked before the confirmation, so a user without it is refused without
    // being asked.
    if (!FCanEdit)
        RefuseAccess();
    if (!ShowConfirm(QStringLiteral("Unposting jurnal arus kas %1?").arg(nomor)))
        return;
    UnpostingArusKas(nomor);
    m_lastSQL.clear();
    FilterExecute();
    ShowInfo(QStringLiteral("Unposting berhasil"));
}

void TfrmKas::FilterExecute()
{
    QString sql = QString::fromLatin1(kSQL) + QStringLiteral(" and (date(ks.tanggal) between ") + quoted(dtp1->date())
        + QStringLiteral(" and ") + quoted(dtp2->date()) + QStringLiteral(" )");
    // The storage narrows the list only with Semua unchecked and a storage selected. The cash box
    // at id 0 adds " and ks.idbank=0".
    if (!chkSemua->isChecked() && cbPenyimpanFilter->currentIndex() >= 0)
        sql += QStringLiteral(" and ks.idbank=") + QString::number(cbPenyimpanFilter->currentData().toInt());
    // An unchanged query on an open dataset is not read again, which is why callers that need a
    // reread clear m_lastSQL first.
    if (sql == m_lastSQL && qryDaftar->isActive())
        return;
    m_lastSQL = sql;
    qryDaftar->close();
    qryDaftar->setSQL(sql);
    // rmBookmark keeps the current row where it was across the reread.
    RefreshDataset(qryDaftar, rmBookmark);
}

void ShowKas()
{
    // Without the right on kMenuKas, RefuseAccess is called before the window is shown.
    if (!FormHakAkses(kMenuKas, haStatus))
        RefuseAccess();
    ShowDocumentList<TfrmKas>();
}
