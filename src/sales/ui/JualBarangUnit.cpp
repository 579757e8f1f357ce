#include "JualBarangUnit.h"

#include "ArAction.h"
#include "ArAmountEdit.h"
#include "ArConnection.h"
#include "ArDateEdit.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArGridTyping.h"
#include "ArGuard.h"
#include "ArSqlText.h"
#include "BeliControls.h"
#include "CariBarangUnit.h"
#include "GudangUnit.h"
#include "KaryawanUnit.h"
#include "PelangganUnit.h"
#include "Pembelian.h"
#include "TerminUnit.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString angka(const TDecimal &d)
{
    return TAmountEdit::format(d, 2);
}

bool adaKunci(const QVariant &v)
{
    return !v.isNull() && v.isValid();
}

} // namespace

TfrmJualBarang::TfrmJualBarang(QWidget *parent, bool khusus)
    : TfrmTransaksi(parent)
    , chkFaktur(new QCheckBox(QStringLiteral("No. Faktur"), pnlTrans))
    , edtNoFaktur(new QLineEdit(pnlTrans))
    , dtpTanggal(new TDateEdit(pnlTrans))
    , edtPelanggan(ReadOnlyField(new QLineEdit(pnlTrans), "edtPelanggan"))
    , btnCariPelanggan(PickerButton(pnlTrans, "btnCariPelanggan"))
    , edtKaryawan(ReadOnlyField(new QLineEdit(pnlTrans), "edtKaryawan"))
    , btnCariKaryawan(PickerButton(pnlTrans, "btnCariKaryawan"))
    , edtGudang(ReadOnlyField(new QLineEdit(pnlTrans), "edtGudang"))
    , btnCariGudang(PickerButton(pnlTrans, "btnCariGudang"))
    , edtTermin(ReadOnlyField(new QLineEdit(pnlTrans), "edtTermin"))
    , btnCariTermin(PickerButton(pnlTrans, "btnCariTermin"))
    , dtpJatuhTempo(new TDateEdit(pnlTrans))
    , dbgTemp(new QTableWidget(0, colCount, pnlTrans))
    , Memo(new QPlainTextEdit(pnlTrans))
    , pnlJumlah(new QFrame(pnlTrans))
    , edtSubTotal(ReadOnlyField(new QLineEdit(pnlJumlah), "edtSubTotal"))
    , edtDiskPersen(new TAmountEdit(pnlJumlah))
    , edtDiskNominal(ReadOnlyField(new QLineEdit(pnlJumlah), "edtDiskNominal"))
    , edtDiskNilai(new TAmountEdit(pnlJumlah))
    , edtPersenPajak(new TAmountEdit(pnlJumlah))
    , edtPajakNominal(ReadOnlyField(new QLineEdit(pnlJumlah), "edtPajakNominal"))
    , edtTotal(ReadOnlyField(new QLineEdit(pnlTitle), "edtTotal"))
    , m_khusus(khusus)
{
    setObjectName(khusus ? QStringLiteral("frmJualKhusus") : QStringLiteral("frmJualBarang"));
    setWindowTitle(QStringLiteral("Penjualan"));
    resize(1180, 680);
    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_PenjualanBarang")));
    AddTitleTotal(pnlTitle, edtTotal);

    chkFaktur->setObjectName(QStringLiteral("chkFaktur"));
    edtNoFaktur->setObjectName(QStringLiteral("edtNoFaktur"));
    edtNoFaktur->setMaxLength(30);
    for (TDateEdit *d : {dtpTanggal, dtpJatuhTempo}) {
        d->setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia));
        d->setDisplayFormat(QStringLiteral("dd MMMM yyyy"));
        d->setCalendarPopup(true);
    }
    dtpTanggal->setObjectName(QStringLiteral("dtpTanggal"));
    dtpJatuhTempo->setObjectName(QStringLiteral("dtpJatuhTempo"));

    auto *header = new QGridLayout;
    header->setHorizontalSpacing(8);
    header->addWidget(chkFaktur, 0, 0);
    header->addWidget(edtNoFaktur, 0, 1);
    header->addWidget(new QLabel(QStringLiteral("Tanggal"), pnlTrans), 1, 0);
    header->addWidget(dtpTanggal, 1, 1);
    header->addWidget(new QLabel(QStringLiteral("Karyawan"), pnlTrans), 2, 0);
    header->addWidget(FieldWithButton(edtKaryawan, btnCariKaryawan), 2, 1);
    header->addWidget(new QLabel(QStringLiteral("Pelanggan"), pnlTrans), 0, 2);
    header->addWidget(FieldWithButton(edtPelanggan, btnCariPelanggan), 0, 3);
    header->addWidget(new QLabel(QStringLiteral("Gudang"), pnlTrans), 1, 2);
    header->addWidget(FieldWithButton(edtGudang, btnCariGudang), 1, 3);
    header->addWidget(new QLabel(QStringLiteral("Termin"), pnlTrans), 0, 4);
    header->addWidget(FieldWithButton(edtTermin, btnCariTermin), 0, 5);
    header->addWidget(new QLabel(QStringLiteral("Jatuh Tempo"), pnlTrans), 1, 4);
    header->addWidget(dtpJatuhTempo, 1, 5);
    header->setColumnStretch(1, 2);
    header->setColumnStretch(3, 3);
    header->setColumnStretch(5, 2);

    dbgTemp->setObjectName(QStringLiteral("dbgTemp"));
    dbgTemp->setHorizontalHeaderLabels(
        {QStringLiteral("Kode"), QStringLiteral("Nama Barang"), QStringLiteral("Qty"), QStringLiteral("Satuan"),
         QStringLiteral("Harga Jual"), QStringLiteral("Diskon|%"), QStringLiteral("Diskon|Nominal"),
         QStringLiteral("Diskon|Nilai"), QStringLiteral("Diskon\nTotal"), QStringLiteral("Subtotal"),
         QStringLiteral("Memo"), QStringLiteral("Status")});
    if (khusus) {
        for (int c : {colHargaJual, colDiskPersen, colDiskNominal, colDiskNilai, colDiskTotal, colSubtotal})
            dbgTemp->setColumnHidden(c, true);
    }
    dbgTemp->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgTemp->horizontalHeader()->setSectionResizeMode(colNama, QHeaderView::Stretch);
    static const std::pair<int, int> lebar[] = {
        {colKode, 80}, {colQty, 60}, {colSatuan, 55}, {colHargaJual, 90}, {colDiskPersen, 55}, {colDiskNominal, 75},
        {colDiskNilai, 70}, {colDiskTotal, 75}, {colSubtotal, 95}, {colMemo, 110}, {colStatus, 55}};
    for (const auto &[c, w] : lebar)
        dbgTemp->setColumnWidth(c, w);
    dbgTemp->verticalHeader()->setDefaultSectionSize(22);
    dbgTemp->installEventFilter(this);

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Memo"), pnlTrans));
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setMaximumHeight(64);
    Memo->setTabChangesFocus(true);
    left->addWidget(Memo);
    auto *hint = new QLabel(QStringLiteral("* CTRL + ENTER untuk pindah ke baris bawahnya \n"
                                           "* F3 pada kolom Kode: cari barang; Spasi pada kolom Status: "
                                           "Bonus / Tukar Tambah (TT); Del: hapus baris"),
                            pnlTrans);
    hint->setObjectName(QStringLiteral("lblHint"));
    left->addWidget(hint);

    pnlJumlah->setObjectName(QStringLiteral("pnlJumlah"));
    auto *amounts = new QGridLayout(pnlJumlah);
    amounts->setContentsMargins(0, 0, 0, 0);
    edtDiskPersen->setObjectName(QStringLiteral("edtDiskPersen"));
    edtDiskNilai->setObjectName(QStringLiteral("edtDiskNilai"));
    edtPersenPajak->setObjectName(QStringLiteral("edtPersenPajak"));
    for (QLineEdit *e : {edtSubTotal, edtDiskNominal, edtPajakNominal, static_cast<QLineEdit *>(edtDiskPersen),
                         static_cast<QLineEdit *>(edtDiskNilai), static_cast<QLineEdit *>(edtPersenPajak)})
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtDiskPersen->setMaximumWidth(70);
    edtPersenPajak->setMaximumWidth(70);
    edtDiskPersen->setFieldName(QStringLiteral("Diskon (%)"));
    edtPersenPajak->setFieldName(QStringLiteral("Pajak (%)"));
    for (TAmountEdit *e : {edtDiskPersen, edtPersenPajak}) {
        e->setDecimals(2);
        e->setRange(TDecimal(), TDecimal(100));
    }
    edtDiskNilai->setFieldName(QStringLiteral("Diskon (Nilai)"));
    amounts->addWidget(new QLabel(QStringLiteral("Sub Total"), pnlJumlah), 0, 0);
    amounts->addWidget(edtSubTotal, 0, 2);
    amounts->addWidget(new QLabel(QStringLiteral("Diskon (%)"), pnlJumlah), 1, 0);
    amounts->addWidget(edtDiskPersen, 1, 1);
    amounts->addWidget(edtDiskNominal, 1, 2);
    amounts->addWidget(new QLabel(QStringLiteral("Diskon (Nilai)"), pnlJumlah), 2, 0);
    amounts->addWidget(edtDiskNilai, 2, 2);
    amounts->addWidget(new QLabel(QStringLiteral("Pajak (%)"), pnlJumlah), 3, 0);
    amounts->addWidget(edtPersenPajak, 3, 1);
    amounts->addWidget(edtPajakNominal, 3, 2);

    auto *summary = new QHBoxLayout;
    summary->addLayout(left, 3);
    summary->addSpacing(24);
    summary->addWidget(pnlJumlah, 2);

    auto *layout = new QVBoxLayout(pnlTrans);
    layout->addLayout(header);
    layout->addWidget(dbgTemp, 1);
    layout->addLayout(summary);
    if (khusus)
        pnlJumlah->hide();

    _OnClearForm->setOnExecute([this] { OnClearFormExecute(); });
    SetAskOnClose(true);
    ConnectGuarded(btnSimpan, &QPushButton::clicked, this, [this] { btnSimpanClick(); });
    ConnectGuarded(btnCariPelanggan, &QPushButton::clicked, this, [this] {
        const TDataPelanggan p = CariPelanggan(edtPelanggan->text());
        if (!adaKunci(p.idpelanggan))
            return;
        m_dok.idpelanggan = p.idpelanggan;
        edtPelanggan->setText(p.nama);
    });
    ConnectGuarded(btnCariKaryawan, &QPushButton::clicked, this, [this] {
        const TDataKaryawan k = CariKaryawan(edtKaryawan->text());
        if (!adaKunci(k.idkaryawan))
            return;
        m_dok.idkaryawan = k.idkaryawan;
        edtKaryawan->setText(k.nama);
    });
    ConnectGuarded(btnCariGudang, &QPushButton::clicked, this, [this] {
        const TDataGudang g = CariGudang(edtGudang->text());
        if (!adaKunci(g.idgudang))
            return;
        m_dok.idgudang = g.idgudang;
        edtGudang->setText(g.asalgudang);
    });
    ConnectGuarded(btnCariTermin, &QPushButton::clicked, this, [this] {
        const TDataTermin t = CariTermin(edtTermin->text());
        if (!adaKunci(t.idtermin))
            return;
        m_dok.idtermin = t.idtermin;
        edtTermin->setText(t.termin);
        dtpJatuhTempo->setDate(JatuhTempoBeli(dtpTanggal->date(), t.hari.toInt(), t.bulan.toInt(), t.tahun.toInt()));
    });
    ConnectGuarded(chkFaktur, &QCheckBox::clicked, this, [this] {
        edtNoFaktur->clear();
        edtNoFaktur->setEnabled(chkFaktur->isChecked());
    });
    for (TAmountEdit *e : {edtDiskPersen, edtDiskNilai, edtPersenPajak})
        connect(e, &TAmountEdit::valueChanged, this, [this] { RunGuarded(this, [this] { hitungTotal(); }); });
    const auto pilih = [this](int r, int c) {
        if (c == colKode)
            PilihBarang(r);
    };
    SetLineGrid(dbgTemp, {colKode, colQty, colHargaJual, colDiskPersen, colDiskNilai, colMemo}, &m_mengisi,
                [this](int row, int column) { cellChanged(row, column); },
                {[this] { nextCell(); }, pilih, [this](int r) { hapusBaris(r); }});
}

int TfrmJualBarang::indexOfRow(int row) const
{
    return row <= 0 ? -1 : int(m_dok.baris.size()) - row;
}

int TfrmJualBarang::rowOfIndex(int index) const
{
    return int(m_dok.baris.size()) - index;
}

void TfrmJualBarang::OnClearFormExecute()
{
    TPenjualanBarang d;
    d.tanggal = HariIniServer();
    d.jatuhtempo = d.tanggal;
    if (CurrentUser.idkaryawan)
        d.idkaryawan = CurrentUser.idkaryawan;
    setRecord(d);
    dbgTemp->setCurrentCell(0, colKode);
}

void TfrmJualBarang::setRecord(const TPenjualanBarang &dokumen)
{
    m_dok = dokumen;
    chkFaktur->setChecked(m_dok.adaFaktur);
    edtNoFaktur->setText(m_dok.nofaktur);
    edtNoFaktur->setEnabled(m_dok.adaFaktur);
    dtpTanggal->setDate(m_dok.tanggal);
    dtpJatuhTempo->setDate(m_dok.jatuhtempo);
    Memo->setPlainText(m_dok.memo);
    edtDiskPersen->setValue(m_dok.diskpersen);
    edtDiskNilai->setValue(m_dok.disknilai);
    edtPersenPajak->setValue(m_dok.pajakpersen);
    edtPelanggan->setText(adaKunci(m_dok.idpelanggan) ? GetPelangganById(m_dok.idpelanggan).nama : QString());
    edtKaryawan->setText(adaKunci(m_dok.idkaryawan) ? GetKaryawanById(m_dok.idkaryawan.toInt()).nama : QString());
    edtGudang->setText(adaKunci(m_dok.idgudang) ? GetGudangById(m_dok.idgudang).asalgudang : QString());
    edtTermin->setText(adaKunci(m_dok.idtermin) ? GetTerminById(m_dok.idtermin.toString()).termin : QString());
    tampilkan();
}

TPenjualanBarang TfrmJualBarang::record() const
{
    TPenjualanBarang d = m_dok;
    d.adaFaktur = chkFaktur->isChecked();
    d.nofaktur = d.adaFaktur ? edtNoFaktur->text() : QString();
    d.tanggal = dtpTanggal->date();
    d.jatuhtempo = dtpJatuhTempo->date();
    d.memo = Memo->toPlainText();
    d.diskpersen = edtDiskPersen->value();
    d.disknilai = edtDiskNilai->value();
    d.pajakpersen = edtPersenPajak->value();
    d.iduser = CurrentUser.iduser ? QVariant(CurrentUser.iduser) : QVariant();
    return d;
}

// The new-line row on top, then the lines newest first.
void TfrmJualBarang::tampilkan()
{
    m_mengisi = true;
    const int n = int(m_dok.baris.size());
    dbgTemp->setRowCount(n + 1);
    const auto set = [&](int row, int col, const QString &text, bool editable) {
        SetGridCell(dbgTemp, row, col, text, editable, col == colQty || (col >= colHargaJual && col <= colSubtotal));
    };
    QStringList nomor{QStringLiteral("*")};
    for (int r = 1; r <= n; ++r)
        nomor.append(QString::number(indexOfRow(r) + 1));
    dbgTemp->setVerticalHeaderLabels(nomor);
    for (int r = 0; r <= n; ++r) {
        const int i = indexOfRow(r);
        const bool ada = i >= 0;
        const TBarisJual b = ada ? m_dok.baris.at(i) : TBarisJual();
        const auto num = [&](const TDecimal &d) { return ada ? angka(d) : QString(); };
        set(r, colKode, b.kode, true);
        set(r, colNama, b.namabarang, false);
        set(r, colQty, num(b.qty), ada);
        set(r, colSatuan, b.satuan, false);
        set(r, colHargaJual, num(b.hargajual), ada);
        set(r, colDiskPersen, num(b.diskpersen), ada);
        set(r, colDiskNominal, num(b.disknominal), false);
        set(r, colDiskNilai, num(b.disknilai), ada);
        set(r, colDiskTotal, num(b.disktotal()), false);
        set(r, colSubtotal, num(b.subtotal()), false);
        set(r, colMemo, b.memo, ada);
        set(r, colStatus, ada ? b.status : QString(), false);
    }
    m_mengisi = false;
    hitungTotal();
}

void TfrmJualBarang::hitungTotal()
{
    const TTotalJual t = HitungTotalJual(record());
    edtSubTotal->setText(angka(t.subtotal));
    edtDiskNominal->setText(angka(t.disknominal));
    edtPajakNominal->setText(angka(t.pajaknominal));
    edtTotal->setText(angka(t.total));
}

bool TfrmJualBarang::IsiBarang(int row, const QString &kodebarang)
{
    const TBarisJual b = BarisBarangJual(kodebarang, m_dok.idpelanggan, RetailConnection());
    if (b.kodebarang.isEmpty())
        return false;
    const int i = indexOfRow(row);
    if (i < 0)
        m_dok.baris.append(b);
    else
        m_dok.baris[i] = b;
    tampilkan();
    dbgTemp->setCurrentCell(rowOfIndex(i < 0 ? int(m_dok.baris.size()) - 1 : i), colQty);
    return true;
}

void TfrmJualBarang::PilihBarang(int row)
{
    const int i = indexOfRow(row);
    const TDataBarang b = CariBarang(i >= 0 ? m_dok.baris.at(i).kode : QString(), TSqlText("group by kodebarang"));
    if (b.kodebarang.isEmpty()) {
        tampilkan();
        return;
    }
    IsiBarang(row, b.kodebarang);
}

void TfrmJualBarang::cellChanged(int row, int column)
{
    const QString text = dbgTemp->item(row, column) ? dbgTemp->item(row, column)->text().trimmed() : QString();
    const int i = indexOfRow(row);
    if (column == colKode) {
        if (text.isEmpty()) {
            tampilkan();
            return;
        }
        const TDataBarang found = GetBarangByKode(text, {}, 1, RetailConnection());
        if (found.kodebarang.isEmpty()) {
            tampilkan();
            dbgTemp->setCurrentCell(row, colKode);
            ShowWarning(QStringLiteral("Barang dengan kode %1 tidak ditemukan").arg(text), true);
        }
        IsiBarang(row, found.kodebarang);
        return;
    }
    if (i < 0)
        return;
    TBarisJual &b = m_dok.baris[i];
    if (column == colMemo) {
        b.memo = text.left(50);
    } else {
        TDecimal d;
        if (!TAmountEdit::parse(text, &d) || d.isNegative()) {
            tampilkan();
            dbgTemp->setCurrentCell(row, column);
            ShowWarning(TAmountEdit::notANumber(GridColumnTitle(dbgTemp, column), text), true);
        }
        switch (column) {
        case colQty: b.qty = d; break;
        case colHargaJual: b.hargajual = d; break;
        case colDiskPersen: b.diskpersen = d; break;
        case colDiskNilai: b.disknilai = d; break;
        default: break;
        }
        HitungBarisJual(b);
    }
    tampilkan();
    dbgTemp->setCurrentCell(row, column);
}

// Enter walks the line's typed cells, then back to the new-line row.
void TfrmJualBarang::nextCell()
{
    const int row = dbgTemp->currentRow();
    const int col = dbgTemp->currentColumn();
    if (row < 0)
        return;
    if (indexOfRow(row) < 0) {
        if (col == colKode)
            PilihBarang(row);
        return;
    }
    static const QList<int> penuh{colKode, colQty, colHargaJual, colDiskPersen, colDiskNilai};
    static const QList<int> khusus{colKode, colQty};
    const QList<int> &urutan = m_khusus ? khusus : penuh;
    const int at = int(urutan.indexOf(col));
    if (at >= 0 && at + 1 < urutan.size())
        dbgTemp->setCurrentCell(row, urutan.at(at + 1));
    else
        dbgTemp->setCurrentCell(0, colKode);
}

void TfrmJualBarang::hapusBaris(int row)
{
    const int i = indexOfRow(row);
    if (i < 0)
        return;
    m_dok.baris.removeAt(i);
    tampilkan();
    dbgTemp->setCurrentCell(0, colKode);
}

bool TfrmJualBarang::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dbgTemp && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int row = dbgTemp->currentRow();
        const int col = dbgTemp->currentColumn();
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::ControlModifier)) {
            dbgTemp->setCurrentCell(qMin(row + 1, dbgTemp->rowCount() - 1), col);
            return true;
        }
        // Space on Status: ordinary, bonus, trade-in, ordinary again.
        if (key->key() == Qt::Key_Space && col == colStatus && indexOfRow(row) >= 0) {
            TBarisJual &b = m_dok.baris[indexOfRow(row)];
            b.status = b.status == QLatin1String("-")       ? QStringLiteral("Bonus")
                       : b.status == QLatin1String("Bonus") ? QStringLiteral("TT")
                                                            : QStringLiteral("-");
            tampilkan();
            dbgTemp->setCurrentCell(row, col);
            return true;
        }
    }
    return TfrmTransaksi::eventFilter(watched, event);
}

void TfrmJualBarang::btnSimpanClick()
{
    CommitGridEdit(dbgTemp);
    const TPenjualanBarang d = record();
    const TCheckJual check = CheckJual(d);
    if (!check.ok() && check.baris >= 0)
        dbgTemp->setCurrentCell(rowOfIndex(check.baris), colQty);
    ShowCheck(check, {{QStringLiteral("nofaktur"), edtNoFaktur},
                      {QStringLiteral("idpelanggan"), btnCariPelanggan},
                      {QStringLiteral("idkaryawan"), btnCariKaryawan},
                      {QStringLiteral("idtermin"), btnCariTermin},
                      {QStringLiteral("idgudang"), btnCariGudang},
                      {QStringLiteral("baris"), dbgTemp}});
    THasilSimpanJual hasil;
    TSaveSteps steps;
    steps.Connection = RetailConnection();
    steps.After = asClear;
    steps.Message = QStringLiteral("Your data has been saved successfully.");
    if (!Save([&] { hasil = SimpanJual(d, OpsiSimpanJualDariSetting(), RetailConnection()); }, steps))
        return;
    m_saved = hasil.nonota;
    if (_OnAfterSaved->onExecute())
        RunGuarded(this, [this] { _OnAfterSaved->execute(); });
}

void ShowJualBarang(const QVariant &key, bool penuh, const std::function<void()> &afterSaved)
{
    const auto buka = [&](TfrmJualBarang &form) {
        // A sale that is gone or cannot be edited here opens nothing.
        try {
            ExecTransaksiForm(form, key, afterSaved,
                              [&] { form.setRecord(MuatJual(key.toString(), RetailConnection())); });
        } catch (const EArError &e) {
            ShowInfo(e.message());
        }
    };
    if (penuh) {
        CloseForms(QLatin1String(TfrmJualBarang::staticMetaObject.className()), qApp, false);
        TfrmJualBarang form(QApplication::activeWindow());
        buka(form);
    } else {
        CloseForms(QLatin1String(TfrmJualKhusus::staticMetaObject.className()), qApp, false);
        TfrmJualKhusus form(QApplication::activeWindow());
        buka(form);
    }
}
