/*
 * Builds a customer's point rewards in the register's reward work table and, when opened from the
 * redemption list, saves them as a redemption. Each change is written to that table first: a
 * reward added with F2, a piece count typed, a row deleted, or the reward type switched. Then
 * tampilkan rebuilds the grid from the table, showing only rows of the checked type.
 * SetPelangganJual has to run before the clear or load action, since kosongkan, muat,
 * PilihPelanggan, btnSimpanClick and btnBatalClick all branch on m_jual. The points set by
 * tampilkanPelanggan bound the piece counts in qtyChanged.
 */
#include "TransTukarPoinUnit.h"

#include "ArAction.h"
#include "ArAmountEdit.h"
#include "ArConnection.h"
#include "ArControls.h"
#include "ArDB.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArGridTyping.h"
#include "ArGuard.h"
#include "CariItemPoinUnit.h"
#include "HakAkses.h"
#include "KeranjangPOS.h"
#include "PelangganUnit.h"
#include "PenjualanPOS.h"
#include "PoinReward.h"
#include "RewardUnit.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmTransTukarPoin::TfrmTransTukarPoin(QWidget *parent)
    : TfrmTransaksi(parent)
    , edtPelanggan(new QLineEdit(pnlTrans))
    , btnCariPelanggan(new QPushButton(QStringLiteral("..."), pnlTrans))
    , edtTotalPoin(new QLineEdit(pnlTrans))
    , rbGratis(new QRadioButton(QStringLiteral("&Gratis (Alt+G)"), pnlTrans))
    , rbDiskonNominal(new QRadioButton(QStringLiteral("&Diskon Nominal (Alt+D)"), pnlTrans))
    , dbgReward(new QTableWidget(0, colCount, pnlTrans))
{
    setObjectName(QStringLiteral("frmTransTukarPoin"));
    setWindowTitle(QStringLiteral("Penukaran Poin"));
    resize(760, 480);
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_DataPenukaranPoin")));

    edtPelanggan->setObjectName(QStringLiteral("edtPelanggan"));
    // Read-only: the customer only comes from the search behind F1 or the "..." button, which also
    // sets m_pelanggan and the points.
    edtPelanggan->setReadOnly(true);
    edtPelanggan->setMinimumWidth(260);
    btnCariPelanggan->setObjectName(QStringLiteral("btnCariPelanggan"));
    // No focus, so Tab moves between the field and the grid without stopping on the button.
    btnCariPelanggan->setFocusPolicy(Qt::NoFocus);
    btnCariPelanggan->setAutoDefault(false);
    btnCariPelanggan->setFixedWidth(28);
    edtTotalPoin->setObjectName(QStringLiteral("edtTotalPoin"));
    edtTotalPoin->setReadOnly(true);
    edtTotalPoin->setFocusPolicy(Qt::NoFocus);
    edtTotalPoin->setAlignment(Qt::AlignRight);
    edtTotalPoin->setMaximumWidth(120);

    auto *kepala = new QGridLayout;
    kepala->addWidget(new QLabel(QStringLiteral("Pelanggan [F1]"), pnlTrans), 0, 0);
    auto *pelanggan = new QHBoxLayout;
    pelanggan->addWidget(edtPelanggan, 1);
    pelanggan->addWidget(btnCariPelanggan);
    kepala->addLayout(pelanggan, 0, 1);
    kepala->addWidget(new QLabel(QStringLiteral("Total Poin"), pnlTrans), 1, 0);
    kepala->addWidget(edtTotalPoin, 1, 1, Qt::AlignLeft);
    kepala->setColumnStretch(2, 1);

    QGroupBox *grup = JenisRewardGroup(rbGratis, rbDiskonNominal, pnlTrans);

    dbgReward->setObjectName(QStringLiteral("dbgReward"));
    // The labels follow the column enum from colPoin to colQty, and colCount gives the five
    // columns the grid was created with.
    dbgReward->setHorizontalHeaderLabels({QStringLiteral("Jumlah Poin [F2]"), QStringLiteral("Diskon (Rp)"),
                                          QStringLiteral("Kode Barang"), QStringLiteral("Nama Barang"),
                                          QStringLiteral("Qty")});
    dbgReward->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgReward->verticalHeader()->setDefaultSectionSize(22);
    dbgReward->setColumnWidth(colPoin, 130);
    dbgReward->setColumnWidth(colDiskon, 130);
    dbgReward->setColumnWidth(colKode, 130);
    dbgReward->setColumnWidth(colNama, 260);
    dbgReward->horizontalHeader()->setStretchLastSection(true);

    auto *layout = new QVBoxLayout(pnlTrans);
    layout->addLayout(kepala);
    layout->addWidget(grup);
    layout->addWidget(dbgReward, 1);
    layout->addWidget(new QLabel(QStringLiteral("- tekan F2 untuk menambah reward\n- tekan Delete untuk menghapus"),
                                 pnlTrans));

    const auto kunciPintas = [this](const QKeySequence &keys, std::function<void()> action) {
        auto *s = new QShortcut(keys, this);
        s->setContext(Qt::WindowShortcut);
        ConnectGuarded(s, &QShortcut::activated, this, std::move(action));
    };
    kunciPintas(QKeySequence(Qt::Key_F1), [this] { PilihPelanggan(); });
    kunciPintas(QKeySequence(Qt::Key_F2), [this] { TambahReward(); });
    ConnectGuarded(btnCariPelanggan, &QPushButton::clicked, this, [this] { PilihPelanggan(); });
    // toggled fires for the button going off and for the one going on; the isChecked test lets
    // only the newly checked one rebuild, so one switch refills the grid once.
    for (QRadioButton *rb : {rbGratis, rbDiskonNominal})
        ConnectGuarded(rb, &QRadioButton::toggled, this, [this, rb] {
            if (!rb->isChecked())
                return;
            // A grid edit still open is committed before the rows are rebuilt for the other type.
            CommitGridEdit(dbgReward);
            tampilkan();
        });

    _OnClearForm->setOnExecute([this] { kosongkan(); });
    _OnLoad->setOnExecute([this] { muat(); });
    ConnectGuarded(btnSimpan, &QPushButton::clicked, this, [this] { btnSimpanClick(); });
    // Only the Qty column takes typing; the flag tampilkan raises while filling is handed along
    // with the change handler, and the third handler, the delete the hint label names, removes the
    // current row.
    SetLineGrid(dbgReward, {colQty}, &m_mengisi, [this](int row, int) { qtyChanged(row); },
                {{}, {}, [this](int) { HapusBaris(); }});
}

void TfrmTransTukarPoin::SetPelangganJual(const QVariant &idpelanggan)
{
    // A Null id means list mode, where the customer is searched and the redemption saved here; any
    // other id is the sale's customer.
    m_jual = !idpelanggan.isNull();
    m_pelanggan = idpelanggan;
    // For a sale the rows go with the sale's save: "OK" only closes.
    btnSimpan->setVisible(!m_jual);
    btnBatal->setText(m_jual ? QStringLiteral("OK") : QStringLiteral("Batal"));
    btnCariPelanggan->setEnabled(!m_jual);
    // Rows of a redemption of its own are lost on closing without Simpan.
    SetAskOnClose(!m_jual);
}

QString TfrmTransTukarPoin::jenis() const
{
    // The same text is stored in jenisreward, filters the rows in tampilkan and goes to
    // SyaratItemPoin when items are searched.
    return rbGratis->isChecked() ? QStringLiteral("Gratis") : QStringLiteral("Diskon Nominal");
}

void TfrmTransTukarPoin::tampilkanPelanggan(const QVariant &id, const QString &nama, qint64 totalpoin)
{
    m_pelanggan = id;
    m_totalpoin = totalpoin;
    edtPelanggan->setText(nama);
    // With no customer the total is left blank rather than showing 0.
    edtTotalPoin->setText(id.isNull() ? QString() : FormatNumber(QStringLiteral(",0"), totalpoin));
}

void TfrmTransTukarPoin::kosongkan()
{
    // A new redemption starts from an empty reward table, so no rows left in it carry over.
    TArConnection *c = RetailConnection();
    SiapkanRewardPOS(c);
    c->exec(TSqlText("DELETE FROM ") + SqlTabelRewardPOS());
    if (m_jual) {
        // In sale mode the customer is read again by id for the current name and points.
        const TDataPelanggan p = GetPelangganById(m_pelanggan);
        tampilkanPelanggan(m_pelanggan, p.nama, p.totalpoin);
    } else {
        tampilkanPelanggan(QVariant(), QString(), 0);
    }
    // When Diskon Nominal is already checked no toggled signal comes, so the explicit tampilkan
    // below is still needed.
    rbDiskonNominal->setChecked(true);
    tampilkan();
    dbgReward->setFocus();
}

void TfrmTransTukarPoin::muat()
{
    // The redemption is read by its number, the key as text.
    const TPenukaranPoin p = MuatPenukaranPoin(Key().toString(), RetailConnection());
    // In sale mode the sale's customer and current points are shown instead of those stored with
    // the redemption.
    if (m_jual) {
        const TDataPelanggan pl = GetPelangganById(m_pelanggan);
        tampilkanPelanggan(m_pelanggan, pl.nama, pl.totalpoin);
    } else {
        tampilkanPelanggan(p.idpelanggan, p.pelanggan, p.totalpoin);
    }
    rbGratis->setChecked(true);
    tampilkan();
    dbgReward->setFocus();
}

QVariant TfrmTransTukarPoin::idxBaris(int row) const
{
    return KunciBarisReward(dbgReward, row);
}

void TfrmTransTukarPoin::tampilkan()
{
    m_mengisi = true;
    const bool gratis = rbGratis->isChecked();
    KolomJenisReward(dbgReward, gratis, colDiskon, colKode, colNama);
    const int row = dbgReward->currentRow();
    QSqlQuery q = RetailConnection()->query(
        SqlFormat("SELECT idx, jumlahpoin, diskonnominal, kode, namabarang, jmlbarang FROM %1 WHERE jenisreward=%2 "
                  "ORDER BY idx",
                  {SqlTabelRewardPOS(), SqlStr(jenis())}));
    dbgReward->setRowCount(0);
    while (q.next()) {
        const int r = dbgReward->rowCount();
        dbgReward->insertRow(r);
        SetGridCell(dbgReward, r, colPoin, FormatNumber(QStringLiteral(",0"), q.value(1)), false, true);
        // The row's idx rides on the Poin cell as user data; updates and deletes find their row
        // through idxBaris.
        dbgReward->item(r, colPoin)->setData(Qt::UserRole, q.value(0));
        SetGridCell(dbgReward, r, colDiskon, FormatNumber(QStringLiteral(",0"), q.value(2)), false, true);
        SetGridCell(dbgReward, r, colKode, q.value(3).toString(), false, false);
        SetGridCell(dbgReward, r, colNama, q.value(4).toString(), false, false);
        // A discount is given once: its points are not taken per piece.
        SetGridCell(dbgReward, r, colQty, FormatNumber(QStringLiteral(",0"), q.value(5)), gratis, true);
    }
    if (dbgReward->rowCount() > 0)
        dbgReward->setCurrentCell(qBound(0, row, dbgReward->rowCount() - 1), gratis ? colQty : colPoin);
    m_mengisi = false;
}

void TfrmTransTukarPoin::PilihPelanggan()
{
    if (m_jual)
        return;
    // Only customers with hitungpoin=1 are offered, starting from the text already in the field.
    const TDataPelanggan p = CariPelanggan(edtPelanggan->text(), TSqlText(" WHERE hitungpoin=1 "));
    // A cancelled search gives a Null id and leaves the current customer as it was.
    if (p.idpelanggan.isNull())
        return;
    tampilkanPelanggan(p.idpelanggan, p.nama, p.totalpoin);
    dbgReward->setFocus();
}

void TfrmTransTukarPoin::TambahReward()
{
    // A pending Qty edit is committed first, so its write to the table comes before the new row.
    CommitGridEdit(dbgReward);
    if (m_pelanggan.isNull())
        CheckRequired(edtPelanggan, QStringLiteral("Pelanggan"), true);
    // The item search is bounded by the reward type and the points the customer holds; picking
    // nothing ends here without change.
    const TDataItemPoin item = CariItemPoin(QString(), SyaratItemPoin(jenis(), m_totalpoin));
    if (item.id.isNull())
        return;
    TambahRewardPOS(item, SettingPengaturan[pgHPP], RetailConnection());
    tampilkan();
    dbgReward->setCurrentCell(dbgReward->rowCount() - 1, rbGratis->isChecked() ? colQty : colPoin);
    dbgReward->setFocus();
}

void TfrmTransTukarPoin::qtyChanged(int row)
{
    const QVariant idx = idxBaris(row);
    const QString text = dbgReward->item(row, colQty)->text().trimmed();
    TDecimal value;
    // Text that is not a number gets the stored value put back by a refill before the warning.
    if (!text.isEmpty() && !TAmountEdit::parse(text, &value)) {
        tampilkan();
        ShowWarning(TAmountEdit::notANumber(QStringLiteral("Qty"), text), true);
    }
    // At least one piece: a free item of none would take its points and
    // give none back when the redemption is deleted.
    if (value < TDecimal(1) || value != TDecimal(value.toInt64())) {
        tampilkan();
        ShowWarning(QStringLiteral("Qty harus bilangan bulat, minimal 1"), true);
    }
    TArConnection *c = RetailConnection();
    // The rewards may not take more points than the customer holds.
    QSqlQuery q = c->query(SqlFormat("SELECT (SELECT %1 FROM %2 WHERE idx<>%3), jumlahpoin FROM %2 WHERE idx=%3",
                                     {SqlPoinDitukar, SqlTabelRewardPOS(), SqlKey(idx)}));
    // The first column sums the points of every other row through SqlPoinDitukar, the second is
    // this row's points per piece.
    if (q.next()) {
        const qint64 qty = value.toInt64();
        // Other rows plus this row times its pieces, a count of zero or less taken as one.
        // Example: 300 elsewhere and 50 per piece for 4 pieces need 500, more than a total of 450.
        const qint64 perlu = q.value(0).toLongLong() + q.value(1).toLongLong() * (qty <= 0 ? 1 : qty);
        if (perlu > m_totalpoin) {
            tampilkan();
            ShowWarning(EPoinKurang(m_totalpoin, 0, perlu).message(), true);
        }
    }
    // The update also stamps the checked reward type on the row.
    c->exec(SqlFormat("UPDATE %1 SET jmlbarang=%2, jenisreward=%3 WHERE idx=%4",
                      {SqlTabelRewardPOS(), SqlInt(value.toInt64()), SqlStr(jenis()), SqlKey(idx)}));
    tampilkan();
}

void TfrmTransTukarPoin::HapusBaris()
{
    const QVariant idx = idxBaris(dbgReward->currentRow());
    // No current row, or an empty grid, gives a Null key and nothing is deleted.
    if (idx.isNull())
        return;
    RetailConnection()->exec(SqlFormat("DELETE FROM %1 WHERE idx=%2", {SqlTabelRewardPOS(), SqlKey(idx)}));
    tampilkan();
}

void TfrmTransTukarPoin::btnSimpanClick()
{
    // In sale mode the rows are recorded with the sale, so nothing is saved here.
    if (m_jual)
        return;
    CommitGridEdit(dbgReward);
    CheckRequired(edtPelanggan, QStringLiteral("Pelanggan"), m_pelanggan.isNull());
    TSaveSteps steps;
    steps.Connection = RetailConnection();
    steps.After = asStay;
    steps.Message = QStringLiteral("Data berhasil disimpan");
    QString nomor;
    // SimpanPenukaranPoin gets the current key as text, empty for a new redemption, plus the
    // customer and the user, and returns the number the redemption is stored under.
    if (Save([&] { nomor = SimpanPenukaranPoin(Key().toString(), m_pelanggan, CurrentUser.iduser, RetailConnection()); },
             steps))
        // Saving again replaces this redemption.
        SetKey(nomor);
}

void TfrmTransTukarPoin::btnBatalClick()
{
    // The base handling runs first; then OK in sale mode accepts the dialog, while Batal rejects
    // it.
    TfrmTransaksi::btnBatalClick();
    if (m_jual)
        accept();
    else
        reject();
}

namespace {

void bukaTukarPoin(const QVariant &key, const QVariant &idpelanggan, const std::function<void()> &afterSaved)
{
    // Menu 39's add right is needed for a new redemption with a Null key, its change right for an
    // existing one.
    if (!FormHakAkses(39, key.isNull() ? haTambah : haUbah))
        RefuseAccess();
    CloseForms(QLatin1String(TfrmTransTukarPoin::staticMetaObject.className()), qApp, false);
    TfrmTransTukarPoin form(QApplication::activeWindow());
    // Sale mode is set before the form runs, so the load or clear action already sees it.
    form.SetPelangganJual(idpelanggan);
    ExecTransaksiForm(form, key, afterSaved, [&] { form._OnLoad->execute(); });
}

} // namespace

void ShowTransTukarPoin(const QVariant &key, const std::function<void()> &afterSaved)
{
    bukaTukarPoin(key, QVariant(), afterSaved);
}

void ShowTransTukarPoinJual(const QString &nonota, const QVariant &idpelanggan, const std::function<void()> &afterSaved)
{
    QVariant key;
    // An empty nota or a sale without a redemption leaves the key Null, which opens an empty
    // reward table under the add right.
    if (!nonota.isEmpty()) {
        QSqlQuery q = RetailConnection()->query(
            SqlFormat("SELECT `nomor` FROM `rewardpoin_penukaran` WHERE nonota=%1", {SqlStr(nonota)}));
        if (q.next())
            key = q.value(0);
    }
    bukaTukarPoin(key, idpelanggan, afterSaved);
}
