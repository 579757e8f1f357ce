/*
 * A detail window for settling a party's credit invoices, either payables to a supplier or
 * receivables from a customer, as fixed by the NPelunasan given to the constructor. The document
 * lives in m_dok: each edit in the invoice grid or the means grid is written into m_dok, and
 * tampilkan then redraws every cell and footer from it. Choosing a party loads its open invoices
 * through FakturTerbuka and seeds the means grid. F3 on the invoice or bank column opens a picker.
 * Saving commits open cell editors, checks the record with CheckPelunasan, runs SimpanPelunasan
 * through Save and can print a nota; ShowPelunasanDetail builds the right subclass and runs it
 * through ExecTransaksiForm.
 */
#include "PelunasanDetailUnit.h"

#include "ArAction.h"
#include "ArAmountEdit.h"
#include "ArConnection.h"
#include "ArDateEdit.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArErrors.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArGridTyping.h"
#include "ArGuard.h"
#include "ArPickListDelegate.h"
#include "ArPrompter.h"
#include "ArSqlText.h"
#include "BankUnit.h"
#include "DataBeliUnit.h"
#include "DataJual.h"
#include "DataJualUnit.h"
#include "PelangganUnit.h"
#include "Pembelian.h"
#include "SupplierUnit.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The pick-list delegate shows these in this order and metode searches them in this order; "Cash"
// is also compared literally when clearing and requiring a bank, so its spelling must match those
// comparisons.
const QStringList kMetode{QStringLiteral("B/G"), QStringLiteral("Cash"), QStringLiteral("Cek"),
                          QStringLiteral("Transfer")};

// Every amount cell and footer in this window goes through this, so all money shows with two
// decimals.
QString uang(const TDecimal &d)
{
    return TAmountEdit::format(d, 2);
}

// A typed method: the first of the four that starts with the text.
QString metode(const QString &text)
{
    // The match is by prefix, ignoring case, in kMetode order: "c" gives "Cash" before "Cek" is
    // tried, "ce" gives "Cek", "t" gives "Transfer"; blank text or text matching none gives an
    // empty string, which terbayarChanged refuses.
    const QString t = text.trimmed();
    for (const QString &m : kMetode)
        if (!t.isEmpty() && m.startsWith(t, Qt::CaseInsensitive))
            return m;
    return {};
}

bool hutang(NPelunasan j)
{
    return j == NPelunasan::Hutang;
}

// The picker's statement: the party's credit invoices with something open,
// with what was paid on them and what is left (without the document being
// changed, `kecuali`).
QString sqlPilihFaktur(NPelunasan j, const QVariant &idpihak, const QString &kecuali)
{
    // Both expressions are built on the alias "f", so the beli or jual join below must keep that
    // alias.
    const TSqlText terbayar = SqlTerbayarFaktur(j, QStringLiteral("f"), kecuali);
    const TSqlText sisa = SqlSisaFaktur(j, QStringLiteral("f"), kecuali);
    // Payables: every purchase from DataBeliSemuaSQL, joined back to beli for its term and
    // supplier; rows with idtermin 1 are left out, and HAVING drops invoices with nothing left to
    // pay.
    if (hutang(j)) {
        return SqlFormat("SELECT x.*, %1 AS totalygdibayarkan, %2 AS sisaHutang FROM (%3) x "
                         "JOIN beli f ON f.nofaktur=x.nofaktur WHERE f.idtermin<>1 AND f.idsupplier=%4 "
                         "HAVING sisaHutang>0",
                         {terbayar, sisa, TSqlText::Raw(DataBeliSemuaSQL()), SqlKey(idpihak)})
            .text();
    }
    // Receivables: the sale list is built over the widest date range so that no invoice is dropped
    // for its date.
    TFilterJual semua;
    semua.dari = QDate(1900, 1, 1);
    semua.sampai = QDate(9999, 12, 31);
    return SqlFormat("SELECT x.*, %1 AS totalygdibayarkan, %2 AS sisapiutang FROM (%3) x "
                     "JOIN jual f ON f.nonota=x.nonota WHERE f.idtermin<>1 AND f.idpelanggan=%4 HAVING sisapiutang>0",
                     {terbayar, sisa, SqlDaftarJual(semua), SqlKey(idpihak)})
        .text();
}

// Rows start at zero because tampilkan sets the row count on each redraw; the column count follows
// the titles, so the header enums must keep the titles' order.
QTableWidget *grid(QWidget *parent, const char *name, const QStringList &titles)
{
    auto *g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(QLatin1String(name));
    g->setHorizontalHeaderLabels(titles);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setDefaultSectionSize(22);
    return g;
}

} // namespace

TfrmPelunasanDetail::TfrmPelunasanDetail(NPelunasan jenis, QWidget *parent)
    : TfrmTransaksi(parent)
    , dtpTanggal(new TDateEdit(pnlTrans))
    , edtNamaPihak(new QLineEdit(pnlTrans))
    , btnCariPihak(new QPushButton(QStringLiteral("..."), pnlTrans))
    , edtNoReferensi(new QLineEdit(pnlTrans))
    , mmoMemo(new QPlainTextEdit(pnlTrans))
    , chkCetakNota(new QCheckBox(QStringLiteral("Cetak Nota"), pnlTrans))
    , lblTotalPenyelesaian(new QLabel(pnlTrans))
    , lblFooterTotal(new QLabel(pnlTrans))
    , lblFooterSisa(new QLabel(pnlTrans))
    , lblTotalTerbayar(new QLabel(pnlTrans))
{
    // Set before anything else: every label and object name below, and every later handler,
    // branches on m_dok.jenis.
    m_dok.jenis = jenis;
    const bool h = hutang(jenis);
    setObjectName(h ? QStringLiteral("frmPembayaranHutangDetail") : QStringLiteral("frmPenerimaanPiutangDetail"));
    setWindowTitle(h ? QStringLiteral("Detail Pembayaran Hutang") : QStringLiteral("Detail Penerimaan Piutang"));
    resize(900, 640);
    SetTitle(pnlTitle, windowTitle(),
             FormActionIcon(h ? QStringLiteral("_PembayaranHutang") : QStringLiteral("_PenerimaanPiutang")));

    dtpTanggal->setObjectName(QStringLiteral("dtpTglPembayaran"));
    // The Indonesian locale makes the "dd MMMM yyyy" format show Indonesian month names.
    dtpTanggal->setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia));
    dtpTanggal->setDisplayFormat(QStringLiteral("dd MMMM yyyy"));
    dtpTanggal->setCalendarPopup(true);
    edtNamaPihak->setObjectName(h ? QStringLiteral("edtNamaSupplier") : QStringLiteral("edtNamaPelanggan"));
    // Read-only so that the party changes only through btnCariPihak and SetPihak, which also
    // reloads the invoices for it.
    edtNamaPihak->setReadOnly(true);
    btnCariPihak->setObjectName(h ? QStringLiteral("btnCariNamaSupplier") : QStringLiteral("btnCariNamaPelanggan"));
    btnCariPihak->setFixedWidth(28);
    btnCariPihak->setToolTip(h ? QStringLiteral("Cari supplier") : QStringLiteral("Cari pelanggan"));
    auto *pihak = new QHBoxLayout;
    pihak->addWidget(edtNamaPihak);
    pihak->addWidget(btnCariPihak);
    edtNoReferensi->setObjectName(QStringLiteral("edtNoReferensi"));
    edtNoReferensi->setMaxLength(50);
    mmoMemo->setObjectName(QStringLiteral("mmoMemo"));
    mmoMemo->setTabChangesFocus(true);
    mmoMemo->setFixedHeight(48);
    chkCetakNota->setObjectName(QStringLiteral("chkCetakNota"));
    auto *form = new QFormLayout;
    form->addRow(h ? QStringLiteral("Tanggal Pembayaran") : QStringLiteral("Tanggal Penerimaan"), dtpTanggal);
    form->addRow(h ? QStringLiteral("Supplier") : QStringLiteral("Pelanggan"), pihak);
    form->addRow(QStringLiteral("No Referensi"), edtNoReferensi);
    form->addRow(QStringLiteral("Memo"), mmoMemo);
    form->addRow(QString(), chkCetakNota);

    const QString jumlah = h ? QStringLiteral("Jumlah Dibayar") : QStringLiteral("Jumlah Diterima");
    dbgPenyelesaian = grid(pnlTrans, "dbgPembayaranPenyelesaian",
                           {QStringLiteral("Pilih"), h ? QStringLiteral("No.Faktur") : QStringLiteral("No.Nota"), jumlah,
                            h ? QStringLiteral("Total Hutang") : QStringLiteral("Total Piutang"),
                            h ? QStringLiteral("Sisa Hutang") : QStringLiteral("Sisa Piutang")});
    dbgPenyelesaian->setColumnWidth(colPilih, 50);
    dbgPenyelesaian->horizontalHeader()->setSectionResizeMode(colFaktur, QHeaderView::Stretch);
    for (int c : {colBayar, colTotal, colSisa})
        dbgPenyelesaian->setColumnWidth(c, 150);
    dbgPenyelesaian->setToolTip(QStringLiteral("Spasi pada kolom Pilih: pilih/lepas faktur; F3 pada kolom faktur: "
                                               "cari faktur; Delete: hapus baris"));
    // The titles follow colMetode to colJumlah; for a receipt the last title is the same "Jumlah
    // Diterima" as the invoice grid's amount column.
    dbgTerbayar = grid(pnlTrans, "dbgPembayaranTerbayar",
                       {QStringLiteral("Metode Bayar"), QStringLiteral("Nomor Dokumen"), QStringLiteral("Tgl Dokumen"),
                        QStringLiteral("Nama Bank"), h ? QStringLiteral("Jumlah Bayar") : jumlah});
    dbgTerbayar->horizontalHeader()->setSectionResizeMode(colBank, QHeaderView::Stretch);
    dbgTerbayar->setColumnWidth(colMetode, 110);
    dbgTerbayar->setColumnWidth(colNomor, 160);
    dbgTerbayar->setColumnWidth(colTgl, 110);
    dbgTerbayar->setColumnWidth(colJumlah, 150);
    dbgTerbayar->setToolTip(QStringLiteral("Metode: pilih B/G, Cash, Cek atau Transfer (ketik huruf awalnya); "
                                           "Enter atau F3 pada kolom Nama Bank: cari bank; Delete: hapus baris"));
    for (QLabel *l : {lblTotalPenyelesaian, lblFooterTotal, lblFooterSisa, lblTotalTerbayar})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotalPenyelesaian->setObjectName(QStringLiteral("edtTotalHutang"));
    lblFooterTotal->setObjectName(QStringLiteral("lblFooterTotal"));
    lblFooterSisa->setObjectName(QStringLiteral("lblFooterSisa"));
    lblTotalTerbayar->setObjectName(QStringLiteral("edtTotalTransfer"));

    auto *faktur = new QGroupBox(h ? QStringLiteral("Faktur Pembelian") : QStringLiteral("Faktur Penjualan"), pnlTrans);
    auto *fl = new QVBoxLayout(faktur);
    fl->addWidget(dbgPenyelesaian);
    auto *footer = new QHBoxLayout;
    footer->addStretch();
    // The footer is right-aligned after a stretch: the total to pay, then the sum of open totals,
    // then the sum of what is left, with 24-pixel gaps.
    for (QLabel *l : {lblTotalPenyelesaian, lblFooterTotal, lblFooterSisa}) {
        footer->addSpacing(24);
        footer->addWidget(l);
    }
    fl->addLayout(footer);
    auto *rincian = new QGroupBox(QStringLiteral("Rincian Pembayaran"), pnlTrans);
    auto *rl = new QVBoxLayout(rincian);
    rl->addWidget(dbgTerbayar);
    rl->addWidget(lblTotalTerbayar);
    auto *layout = new QVBoxLayout(pnlTrans);
    layout->addLayout(form);
    layout->addWidget(faktur, 3);
    layout->addWidget(rincian, 2);

    _OnClearForm->setOnExecute([this] { OnClearFormExecute(); });
    SetAskOnClose(true);
    IgnoreChanges(chkCetakNota);
    ConnectGuarded(btnSimpan, &QPushButton::clicked, this, [this] { btnSimpanClick(); });
    // The search starts from the name shown; a search that returns a null id leaves the party and
    // both grids as they are.
    ConnectGuarded(btnCariPihak, &QPushButton::clicked, this, [this] {
        if (hutang(m_dok.jenis)) {
            const TDataSupplier s = CariSupplier(edtNamaPihak->text());
            if (!s.idsupplier.isNull())
                SetPihak(s.idsupplier, s.nama);
        } else {
            const TDataPelanggan p = CariPelanggan(edtNamaPihak->text());
            if (!p.idpelanggan.isNull())
                SetPihak(p.idpelanggan, p.nama);
        }
    });
    // Only colBayar is typed in this grid. The three handlers are Enter (next typed cell), F3 (the
    // invoice picker, on the invoice column only) and Delete (remove a line).
    SetLineGrid(dbgPenyelesaian, {colBayar}, &m_mengisi,
                [this](int row, int column) { penyelesaianChanged(row, column); },
                {[this] { TGridTyping::install(dbgPenyelesaian)->nextTypedCell(); },
                 [this](int row, int column) {
                     if (column == colFaktur)
                         PilihFaktur(row);
                 },
                 [this](int row) {
                     // Delete on the blank last row, or with no current row, does nothing.
                     if (row < 0 || row >= m_dok.penyelesaian.size())
                         return;
                     m_dok.penyelesaian.removeAt(row);
                     tampilkan();
                     // The cursor keeps its index: with 3 lines, deleting row 2 leaves 2 lines,
                     // and qMin(2, 2) puts the cursor on the new blank row.
                     dbgPenyelesaian->setCurrentCell(qMin(row, int(m_dok.penyelesaian.size())), colPilih);
                 }});
    // The pick list only offers values; terbayarChanged still runs the text through metode.
    dbgTerbayar->setItemDelegateForColumn(colMetode, new TPickListDelegate(kMetode, dbgTerbayar));
    // colBank is not among the typed columns, so a bank is set only through PilihBank; Enter goes
    // to terbayarEnter for the bank step.
    SetLineGrid(dbgTerbayar, {colMetode, colNomor, colTgl, colJumlah}, &m_mengisi,
                [this](int row, int column) { terbayarChanged(row, column); },
                {[this] { terbayarEnter(); },
                 [this](int row, int column) {
                     if (column == colBank)
                         PilihBank(row);
                 },
                 [this](int row) {
                     if (row < 0 || row >= m_dok.terbayar.size())
                         return;
                     m_dok.terbayar.removeAt(row);
                     tampilkan();
                     dbgTerbayar->setCurrentCell(qMin(row, int(m_dok.terbayar.size())), colMetode);
                 }});
}

void TfrmPelunasanDetail::OnClearFormExecute()
{
    // Only the kind survives the reset; the party, the lines and the document number all return to
    // TPelunasan defaults.
    const NPelunasan j = m_dok.jenis;
    m_dok = TPelunasan();
    m_dok.jenis = j;
    // A payment starts on the server's day, a receipt on the workstation's.
    m_dok.tanggal = hutang(j) ? HariIniServer() : QDate::currentDate();
    dtpTanggal->setDate(m_dok.tanggal);
    edtNoReferensi->clear();
    mmoMemo->clear();
    tampilkan();
}

void TfrmPelunasanDetail::LoadPelunasan(const QString &nomor)
{
    // The kind passed is the current m_dok.jenis, so a loaded document keeps the kind of the
    // window's subclass.
    m_dok = MuatPelunasan(m_dok.jenis, nomor, RetailConnection());
    dtpTanggal->setDate(m_dok.tanggal);
    edtNoReferensi->setText(m_dok.noreferensi);
    mmoMemo->setPlainText(m_dok.memo);
    tampilkan();
}

TPelunasan TfrmPelunasanDetail::record() const
{
    // The date, reference and memo are read from their controls here because their edits are never
    // written into m_dok; the grid lines are already in m_dok.
    TPelunasan d = m_dok;
    d.tanggal = dtpTanggal->date();
    d.noreferensi = edtNoReferensi->text();
    d.memo = mmoMemo->toPlainText();
    return d;
}

void TfrmPelunasanDetail::SetPihak(const QVariant &id, const QString &nama)
{
    // The invoices are fetched before m_dok is touched, so if FakturTerbuka throws, the previous
    // party and lines remain.
    const QList<TBarisPenyelesaian> faktur = FakturTerbuka(m_dok.jenis, id, RetailConnection(), m_dok.nomor);
    m_dok.idpihak = id;
    m_dok.namapihak = nama;
    m_dok.penyelesaian = faktur;
    // Any earlier means lines are dropped. The single new line is dated the server's day and
    // carries TotalPenyelesaian of the loaded invoices, the same figure as the "Total
    // Dibayar/Diterima" footer.
    TBarisTerbayar cash;
    cash.tgldokumen = HariIniServer();
    cash.jumlah = TotalPenyelesaian(m_dok);
    m_dok.terbayar = {cash};
    tampilkan();
    // Row 0 always exists, even with no open invoices, because tampilkan adds a blank row.
    dbgPenyelesaian->setCurrentCell(0, colPilih);
}

void TfrmPelunasanDetail::requirePihak()
{
    // A null id and an invalid QVariant both count as no party; the pickers call this before using
    // m_dok.idpihak.
    if (m_dok.idpihak.isNull() || !m_dok.idpihak.isValid())
        ShowCheck(RequiredCheck(QStringLiteral("pihak"), hutang(m_dok.jenis) ? QStringLiteral("Supplier")
                                                                              : QStringLiteral("Pelanggan")),
                  btnCariPihak);
}

// The record into the controls; each grid ends with an empty row for a new
// line.
void TfrmPelunasanDetail::tampilkan()
{
    // Held true for the whole redraw and lowered only at the end. It is the flag given to both
    // SetLineGrid calls, so it marks these writes as the window's own.
    m_mengisi = true;
    edtNamaPihak->setText(m_dok.namapihak);
    // One row more than the lines: 3 invoices give 4 rows, r runs 0 to 3, and row 3 is the blank
    // row.
    dbgPenyelesaian->setRowCount(int(m_dok.penyelesaian.size()) + 1);
    for (int r = 0; r <= m_dok.penyelesaian.size(); ++r) {
        const bool ada = r < m_dok.penyelesaian.size();
        const TBarisPenyelesaian b = ada ? m_dok.penyelesaian.at(r) : TBarisPenyelesaian();
        auto *pilih = new QTableWidgetItem;
        // Only real lines get a checkable Pilih cell; the blank row's cell has no check state.
        pilih->setFlags(ada ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
                            : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (ada)
            pilih->setCheckState(b.pilih ? Qt::Checked : Qt::Unchecked);
        dbgPenyelesaian->setItem(r, colPilih, pilih);
        SetGridCell(dbgPenyelesaian, r, colFaktur, b.faktur, false, false);
        SetGridCell(dbgPenyelesaian, r, colBayar, ada ? uang(b.bayar) : QString(), ada, true);
        SetGridCell(dbgPenyelesaian, r, colTotal, ada ? uang(b.total) : QString(), false, true);
        SetGridCell(dbgPenyelesaian, r, colSisa, ada ? uang(b.sisa) : QString(), false, true);
    }
    dbgTerbayar->setRowCount(int(m_dok.terbayar.size()) + 1);
    for (int r = 0; r <= m_dok.terbayar.size(); ++r) {
        const bool ada = r < m_dok.terbayar.size();
        const TBarisTerbayar t = ada ? m_dok.terbayar.at(r) : TBarisTerbayar();
        // On the blank row the method and amount are empty rather than defaults. The date shows
        // only when valid, in dd/MM/yyyy, the text that terbayarChanged parses back with
        // parseTyped.
        SetGridCell(dbgTerbayar, r, colMetode, ada ? t.metodebayar : QString(), true, false);
        SetGridCell(dbgTerbayar, r, colNomor, t.nomordokumen, true, false);
        SetGridCell(dbgTerbayar, r, colTgl, t.tgldokumen.isValid() ? t.tgldokumen.toString(u"dd/MM/yyyy") : QString(),
                    true, false);
        SetGridCell(dbgTerbayar, r, colBank, t.namabank, false, false);
        SetGridCell(dbgTerbayar, r, colJumlah, ada ? uang(t.jumlah) : QString(), true, true);
    }
    const bool h = hutang(m_dok.jenis);
    lblTotalPenyelesaian->setText((h ? QStringLiteral("Total Dibayar : ") : QStringLiteral("Total Diterima : "))
                                  + uang(TotalPenyelesaian(m_dok)));
    // The open and the left amounts of every row, chosen or not.
    TDecimal total, sisa;
    for (const TBarisPenyelesaian &b : std::as_const(m_dok.penyelesaian)) {
        total = total + b.total;
        sisa = sisa + b.sisa;
    }
    lblFooterTotal->setText((h ? QStringLiteral("Total Hutang : ") : QStringLiteral("Total Piutang : ")) + uang(total));
    lblFooterSisa->setText((h ? QStringLiteral("Sisa Hutang : ") : QStringLiteral("Sisa Piutang : ")) + uang(sisa));
    // The means total comes from TotalTerbayar, apart from the invoice totals shown above.
    lblTotalTerbayar->setText(QStringLiteral("Total Rincian : ") + uang(TotalTerbayar(m_dok)));
    m_mengisi = false;
}

void TfrmPelunasanDetail::penyelesaianChanged(int row, int column)
{
    // Edits on the blank last row are ignored; a new invoice line is added only through
    // PilihFaktur.
    if (row < 0 || row >= m_dok.penyelesaian.size())
        return;
    TBarisPenyelesaian &b = m_dok.penyelesaian[row];
    QString pesan;
    if (column == colPilih) {
        // Ticked: the whole open amount, which the user may lower after.
        b.pilih = dbgPenyelesaian->item(row, colPilih)->checkState() == Qt::Checked;
        // Unticking clears the amount: an invoice of 500 ticked gets bayar 500, and unticked gets
        // a default TDecimal.
        b.bayar = b.pilih ? b.total : TDecimal();
    } else if (column == colBayar) {
        TDecimal typed;
        const QString text = dbgPenyelesaian->item(row, colBayar)->text();
        // On bad text the redraw restores the cell from m_dok before the warning, so the bad text
        // does not stay in the grid.
        if (!TAmountEdit::parse(text, &typed)) {
            tampilkan();
            dbgPenyelesaian->setCurrentCell(row, colBayar);
            ShowWarning(QStringLiteral("%1 bukan angka yang benar").arg(text.trimmed()), true);
        }
        // Part of the open amount settles part of the invoice; 0 leaves it
        // out; more than it is refused and the whole amount taken.
        if (typed > b.total && b.total > TDecimal())
            pesan = PesanMelebihi(m_dok.jenis);
        // Any nonzero amount ticks the line: 200 on an invoice of 500 gives pilih true and bayar
        // 200, while 700 also sets pesan. A line whose total is not above zero never gets that
        // message.
        b.pilih = typed != TDecimal();
        b.bayar = typed;
    }
    PostBarisPenyelesaian(b);
    // A typed amount carries to a single means line; a tick changes only
    // the total to pay.
    if (column == colBayar)
        IkutiTotalPenyelesaian(m_dok);
    // tampilkan rebuilds every item, so the cursor is put back on the edited cell afterwards.
    tampilkan();
    dbgPenyelesaian->setCurrentCell(row, column);
    // Shown from the event loop once the grid is done with its editor (not
    // among the window's own queued calls, which Enter runs at once), so the
    // cell takes the next edit.
    if (!pesan.isEmpty()) {
        // The QPointer turns null if the window is destroyed before the queued call runs, and the
        // call then does nothing; pesan is captured by value because this function has returned by
        // then.
        QMetaObject::invokeMethod(
            qApp,
            [window = QPointer<TfrmPelunasanDetail>(this), pesan] {
                if (window)
                    RunGuarded(window, [&] { ShowWarning(pesan); });
            },
            Qt::QueuedConnection);
    }
}

void TfrmPelunasanDetail::terbayarChanged(int row, int column)
{
    // A cell with no item reads as empty text.
    const QString text = dbgTerbayar->item(row, column) ? dbgTerbayar->item(row, column)->text().trimmed() : QString();
    // Typing on the blank row (row equal to the line count) adds a line only when the text is not
    // empty. With 2 lines, an edit on row 2 appends a line dated the server's day, and row becomes
    // 2.
    if (row >= m_dok.terbayar.size()) {
        if (text.isEmpty())
            return;
        TBarisTerbayar baru;
        baru.tgldokumen = HariIniServer();
        m_dok.terbayar.append(baru);
        row = int(m_dok.terbayar.size()) - 1;
    }
    TBarisTerbayar &t = m_dok.terbayar[row];
    // tolak redraws from m_dok, dropping the rejected text, then warns with the cursor on that
    // cell.
    const auto tolak = [&](const QString &message) {
        tampilkan();
        dbgTerbayar->setCurrentCell(row, column);
        ShowWarning(message, true);
    };
    switch (column) {
    case colMetode: {
        const QString m = metode(text);
        if (m.isEmpty())
            tolak(QStringLiteral("Metode bayar harus B/G, Cash, Cek atau Transfer"));
        t.metodebayar = m;
        // Switching a line to Cash clears its bank, so a Cash line never carries one.
        if (m == QLatin1String("Cash")) {
            t.idbank = QVariant();
            t.namabank.clear();
        }
        break;
    }
    case colNomor:
        // The document number is cut to 30 characters.
        t.nomordokumen = text.left(30);
        break;
    case colTgl: {
        // The text is parsed by the header date edit's rules. An empty cell gives an invalid date,
        // meaning no document date, and no warning.
        const QDate d = dtpTanggal->parseTyped(text);
        if (!text.isEmpty() && !d.isValid())
            tolak(QStringLiteral("%1 bukan tanggal yang benar").arg(text));
        t.tgldokumen = d;
        break;
    }
    case colJumlah: {
        TDecimal typed;
        // A zero amount passes both tests; only unparsable text or a negative amount is refused.
        if (!TAmountEdit::parse(text, &typed))
            tolak(QStringLiteral("%1 bukan angka yang benar").arg(text));
        if (typed.isNegative())
            tolak(PesanBayarMinus);
        t.jumlah = typed;
        break;
    }
    default:
        break;
    }
    tampilkan();
    dbgTerbayar->setCurrentCell(row, column);
}

void TfrmPelunasanDetail::PilihFaktur(int row)
{
    requirePihak();
    // On a real line the search starts from its current invoice number; on the blank row it starts
    // from nothing.
    const QString keyword = row >= 0 && row < m_dok.penyelesaian.size() ? m_dok.penyelesaian.at(row).faktur : QString();
    const QString sql = sqlPilihFaktur(m_dok.jenis, m_dok.idpihak, m_dok.nomor);
    TBarisPenyelesaian b;
    if (hutang(m_dok.jenis)) {
        TDataBeli beli;
        if (!CariBeli(keyword, sql, QStringLiteral("PembayaranHutang"), beli))
            return;
        b.faktur = beli.nofaktur;
        b.nomorLain = beli.nonota;
        // The line's total takes the invoice's remaining amount from the picker's statement
        // (sisaHutang or sisapiutang).
        b.total = beli.sisaHutang;
    } else {
        TDataJual jual;
        if (!CariJual(keyword, sql, QStringLiteral("PenerimaanPiutang"), jual))
            return;
        b.faktur = jual.nonota;
        b.nomorLain = jual.nofaktur;
        b.total = jual.sisapiutang;
    }
    // Every other line is checked for the same invoice, skipping the row being replaced.
    for (int i = 0; i < m_dok.penyelesaian.size(); ++i) {
        if (i != row && m_dok.penyelesaian.at(i).faktur == b.faktur) {
            dbgPenyelesaian->setCurrentCell(i, colFaktur);
            ShowWarning(QStringLiteral("Faktur %1 sudah ada di baris lain").arg(b.faktur), true);
        }
    }
    PostBarisPenyelesaian(b);
    // F3 on a real line replaces it; on the blank row the picked invoice is appended.
    if (row >= 0 && row < m_dok.penyelesaian.size())
        m_dok.penyelesaian[row] = b;
    else
        m_dok.penyelesaian.append(b);
    tampilkan();
    // The clamp keeps the cursor on a line: with 2 lines, F3 on blank row 2 appends one, and
    // qMin(2, 2) selects it; qMax guards against a row of -1.
    dbgPenyelesaian->setCurrentCell(qMax(0, qMin(row, int(m_dok.penyelesaian.size()) - 1)), colBayar);
}

// Enter on a means line: a method that needs a bank stops on "Nama Bank",
// where Enter picks the bank when none is chosen yet.
void TfrmPelunasanDetail::terbayarEnter()
{
    const int row = dbgTerbayar->currentRow();
    const int column = dbgTerbayar->currentColumn();
    // A bank is needed for a real line whose method is set and is not Cash.
    const bool perluBank = row >= 0 && row < m_dok.terbayar.size() && !m_dok.terbayar.at(row).metodebayar.isEmpty()
        && m_dok.terbayar.at(row).metodebayar != QLatin1String("Cash");
    // colBank is not a typed column, so nextTypedCell would skip it; Enter on the date stops on
    // the bank first.
    if (column == colTgl && perluBank) {
        dbgTerbayar->setCurrentCell(row, colBank);
        return;
    }
    if (column == colBank && perluBank) {
        // The picker opens only when no bank is chosen; the cursor moves to the amount even if the
        // picker was cancelled.
        if (m_dok.terbayar.at(row).idbank.isNull())
            PilihBank(row);
        dbgTerbayar->setCurrentCell(row, colJumlah);
        return;
    }
    TGridTyping::install(dbgTerbayar)->nextTypedCell();
}

void TfrmPelunasanDetail::PilihBank(int row)
{
    requirePihak();
    // The blank row has no line yet, so the user is asked to enter an amount first.
    if (row < 0 || row >= m_dok.terbayar.size()) {
        ShowInfo(hutang(m_dok.jenis) ? QStringLiteral("Silakan isi jumlah jumlahbayar terlebih dahulu")
                                     : QStringLiteral("Silakan isi jumlah jumlah diterima terlebih dahulu"));
        return;
    }
    TBarisTerbayar &t = m_dok.terbayar[row];
    if (t.metodebayar.isEmpty() || t.metodebayar == QLatin1String("Cash")) {
        ShowInfo(QStringLiteral("Metode bayar ini tidak memerlukan bank"));
        return;
    }
    // The search starts from the bank name only when a bank is already chosen.
    const TDataBank bank = CariBank(t.idbank.isNull() ? QString() : t.namabank);
    // A cancelled picker leaves the line unchanged.
    if (bank.idbank.isNull())
        return;
    t.idbank = bank.idbank;
    t.namabank = bank.namabank;
    tampilkan();
    dbgTerbayar->setCurrentCell(row, colJumlah);
}

void TfrmPelunasanDetail::btnSimpanClick()
{
    // Open cell editors are committed first so that text still being typed reaches m_dok through
    // the change handlers before record() copies it.
    CommitGridEdit(dbgPenyelesaian);
    CommitGridEdit(dbgTerbayar);
    const TPelunasan d = record();
    // A failed check keyed "pihak" points at the party button, and one keyed "terbayar" at the
    // means grid.
    ShowCheck(CheckPelunasan(d), {{QStringLiteral("pihak"), btnCariPihak}, {QStringLiteral("terbayar"), dbgTerbayar}});
    QString nomor;
    TSaveSteps steps;
    steps.Connection = RetailConnection();
    steps.After = asClear;
    steps.Message = QStringLiteral("Your data has been saved successfully.");
    const int kind = hutang(d.jenis) ? 9 : 10;
    if (chkCetakNota->isChecked())
        steps.Print = [&nomor, kind] { FormPrintNota(kind, nomor, srPreview); };
    if (!Save([&] { nomor = SimpanPelunasan(d, RetailConnection()); }, steps))
        return;
    // m_saved is set only after a successful Save and is what savedNumber returns.
    m_saved = nomor;
    // The after-saved action runs only when a handler is set on it.
    if (_OnAfterSaved->onExecute())
        RunGuarded(this, [this] { _OnAfterSaved->execute(); });
}

void ShowPelunasanDetail(NPelunasan jenis, const QVariant &key, const std::function<void()> &afterSaved)
{
    const bool h = hutang(jenis);
    // Windows are matched by the subclass names, so any open entry of the same kind goes through
    // CloseForms before the new one is built.
    CloseForms(h ? QStringLiteral("TfrmPembayaranHutangDetail") : QStringLiteral("TfrmPenerimaanPiutangDetail"), qApp,
               false);
    // Held in a unique_ptr so the window is deleted when this function returns, also when an
    // exception leaves it.
    std::unique_ptr<TfrmPelunasanDetail> form;
    if (h)
        form = std::make_unique<TfrmPembayaranHutangDetail>(QApplication::activeWindow());
    else
        form = std::make_unique<TfrmPenerimaanPiutangDetail>(QApplication::activeWindow());
    // A document that no longer exists opens nothing and says nothing; a
    // database error is still reported.
    try {
        ExecTransaksiForm(*form, key, afterSaved, [&] { form->LoadPelunasan(key.toString()); });
    } catch (const EDatabaseError &) {
        throw;
    } catch (const EArError &) {
    }
}
