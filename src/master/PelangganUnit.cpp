/*
 * Customer master list: its definition, a schema step that adds columns missing from older
 * databases, a member-number label and member-card printing on the edit pane, and the picker and
 * by-id reader that both fill a TDataPelanggan through one fill routine. The constructor runs
 * ensureColumns before the base class builds the list from pelangganDef, so the list query already
 * finds the added columns. The card label is refreshed from the list dataset's current row
 * whenever the row moves, changes or the dataset resets.
 */
#include "PelangganUnit.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "ArQuery.h"
#include "MasterForms.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

TMasterDef pelangganDef()
{
    TMasterDef d;
    d.caption = QStringLiteral("Data Pelanggan");
    d.menu = 6;
    d.action = QStringLiteral("_Pelanggan");
    d.table = QStringLiteral("pelanggan");
    d.key = QStringLiteral("idpelanggan");
    d.sql = QStringLiteral("select * from pelanggan\n");
    d.report = QStringLiteral("DataPelanggan.fr3");
    d.alias = QStringLiteral("Pelanggan");
    d.columns = {{QStringLiteral("Id"), QStringLiteral("idpelanggan")},
                 {QStringLiteral("Nama"), QStringLiteral("nama")},
                 {QStringLiteral("Telp"), QStringLiteral("telp")},
                 {QStringLiteral("Total Poin"), QStringLiteral("totalpoin")}};
    QStringList levels;
    QVariantList levelValues;
    // The price-level combo shows "1" to "16" and writes the matching integer; choosing the item
    // "3" stores 3 in idharga.
    for (int level = 1; level <= 16; ++level) {
        levels.append(QString::number(level));
        levelValues.append(level);
    }
    // Controls are placed on the pane in this order. The two check boxes write 1 when checked and
    // 0 when not, and the discount shows two decimals.
    d.controls = {
        {QStringLiteral("edtnoktp"), QStringLiteral("noktp"), QStringLiteral("Nomor KTP")},
        {QStringLiteral("edtnama"), QStringLiteral("nama"), QStringLiteral("Nama")},
        {QStringLiteral("edtalamat"), QStringLiteral("alamat"), QStringLiteral("Alamat"), dkMemo},
        {QStringLiteral("edttelp"), QStringLiteral("telp"), QStringLiteral("Telp")},
        {QStringLiteral("cbjeniskelamin"), QStringLiteral("jeniskelamin"), QStringLiteral("Jenis Kelamin"), dkCombo,
         {QStringLiteral("Laki-laki"), QStringLiteral("Perempuan")}},
        {QStringLiteral("edtpekerjaan"), QStringLiteral("pekerjaan"), QStringLiteral("Pekerjaan")},
        {QStringLiteral("dbcbbidharga"), QStringLiteral("idharga"), QStringLiteral("Harga Jual   #"), dkCombo, levels,
         levelValues},
        {QStringLiteral("edtmaxpiutang"), QStringLiteral("maxpiutang"), QStringLiteral("Max Piutang"), dkAmount},
        {QStringLiteral("edtdiskon_persen"), QStringLiteral("diskon_persen"), QStringLiteral("Diskon (%)"), dkAmount,
         {QStringLiteral("2")}},
        {QStringLiteral("dbchkmember"), QStringLiteral("member"), QString(), dkCheck, {QStringLiteral("MEMBER")}, {1, 0}},
        {QStringLiteral("dbchkhitungpoin"), QStringLiteral("hitungpoin"), QString(), dkCheck, {QStringLiteral("Poin")},
         {1, 0}},
    };
    // The checks run in this order and, with checksFirst, before the detail list's own step: an
    // empty KTP number is reported before an empty name.
    d.required = {{QStringLiteral("edtnoktp"), QStringLiteral("Nomor KTP")},
                  {QStringLiteral("edtnama"), QStringLiteral("Nama Pelanggan")}};
    d.checksFirst = true;
    d.focus = QStringLiteral("edtnoktp");
    // A customer still referred to by a column whose name starts with idpelanggan in another table
    // is not deleted.
    d.usedAs = QStringLiteral("idpelanggan");
    // The walk-in customer of the seed, with which the cash register opens.
    d.kept = [](const QVariant &key) {
        // The key is compared in its text form against "1"; any other key returns an empty string,
        // which lets the delete go ahead.
        return TArField::text(key) == u"1"
            ? QStringLiteral("Pelanggan ini adalah pelanggan umum yang dipakai kasir dan tidak dapat dihapus")
            : QString();
    };
    d.minimumSize = QSize(893, 500);
    return d;
}

// Older databases lack the member and discount columns: they are added
// before the list first opens.
void ensureColumns()
{
    // Without a resolved connection the database name is unknown, so nothing is checked and the
    // list opens on the table as it is.
    TArConnection *connection = ResolveConnection(nullptr);
    if (!connection)
        return;
    // Each pair is the column looked for and the statement that adds it; the default of 0 gives
    // rows already present a value for the new not-null column.
    const std::pair<const char *, const char *> columns[] = {
        {"member", "alter table pelanggan add column member int(1) not null default 0 "},
        {"diskon_persen", "alter table pelanggan add column diskon_persen decimal(19,4) not null default 0 "},
    };
    for (const auto &[column, alter] : columns) {
        // The lookup is limited to this connection's database, so a pelanggan table in another
        // schema on the same server does not count as having the column.
        const QVariant found = ArDB->GetValue(
            SqlFormat("SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE table_name = 'pelanggan' "
                      "AND table_schema = %1 AND column_name = %2",
                      {SqlStr(connection->databaseName()), SqlStr(QLatin1String(column))}),
            gvString);
        // When no row matches, the value's text is empty and the column is added; on later
        // openings the column is found and its alter is skipped.
        if (found.toString().isEmpty())
            ExecDirect(QLatin1String(alter));
    }
}

// One routine serves the picked list row and the first row of a by-id query, so both queries have
// to return every column read here.
void fill(TDataPelanggan &data, const TArDataset &row)
{
    data.idpelanggan = row.asInteger(u"idpelanggan");
    data.idharga = row.asInteger(u"idharga");
    data.noktp = row.asString(u"noktp");
    data.nama = row.asString(u"nama");
    data.jeniskelamin = row.asString(u"jeniskelamin");
    data.alamat = row.asString(u"alamat");
    data.telp = row.asString(u"telp");
    data.pekerjaan = row.asString(u"pekerjaan");
    data.maxpiutang = row.asDecimal(u"maxpiutang");
    data.diskon_persen = row.asDecimal(u"diskon_persen");
    data.member = row.asInteger(u"member");
    data.totalpoin = row.asInteger(u"totalpoin");
}

} // namespace

// The comma expression runs ensureColumns and then pelangganDef while the base class's argument is
// evaluated, that is, before the base constructor builds anything.
TfrmDataPelanggan::TfrmDataPelanggan(QWidget *parent)
    : TfrmDataMaster((ensureColumns(), pelangganDef()), parent)
    , lblnomormember(new QLabel(pnlDtl))
    , btnCetakIDCard(new QPushButton(QStringLiteral("ID Card"), pnlDtl))
    , btn1(new QPushButton(QStringLiteral("ID Card DESIGN"), pnlDtl))
{
    lblnomormember->setObjectName(QStringLiteral("lblnomormember"));
    btnCetakIDCard->setObjectName(QStringLiteral("btnCetakIDCard"));
    btn1->setObjectName(QStringLiteral("btn1"));
    // The card row is added after the controls the base class placed from the definition, so it
    // sits below them on the pane.
    auto *card = new QHBoxLayout;
    card->addWidget(lblnomormember, 1);
    card->addWidget(btnCetakIDCard);
    card->addWidget(btn1);
    for (QPushButton *b : {btnCetakIDCard, btn1})
        b->setAutoDefault(false);
    DetailLayout()->addRow(card);
    // The same handler serves both buttons; the mode decides whether the card is previewed or
    // opened in the report designer.
    ConnectGuarded(btnCetakIDCard, &QPushButton::clicked, this, [this] { printCard(srPreview); });
    ConnectGuarded(btn1, &QPushButton::clicked, this, [this] { printCard(srDesign); });
    const auto show = [this] { showNomorMember(); };
    // Moving to another row, editing the current one and reopening the list each refresh the
    // label, so it follows the row it describes.
    connect(qryDaftar, &TArDataset::currentChanged, this, show);
    connect(qryDaftar, &TArDataset::rowChanged, this, show);
    connect(qryDaftar, &TArDataset::resetDone, this, show);
}

QString TfrmDataPelanggan::NomorMember(const QVariant &idpelanggan)
{
    // toLongLong of a Null or non-numeric id is 0, which gives "No : 00000"; 42 gives "No :
    // 00042", and 123456 stays "No : 123456".
    return QStringLiteral("No : ") + QString::number(idpelanggan.toLongLong()).rightJustified(5, u'0');
}

void TfrmDataPelanggan::showNomorMember()
{
    // fieldIndex guards against a list query without the member column, and short-circuiting keeps
    // asInteger from reading it; a non-member or a row without a key leaves the label empty.
    const bool member = HasRows() && qryDaftar->fieldIndex(u"member") >= 0 && qryDaftar->asInteger(u"member") == 1
        && !qryDaftar->isNull(u"idpelanggan");
    lblnomormember->setText(member ? NomorMember(qryDaftar->value(u"idpelanggan")) : QString());
}

void TfrmDataPelanggan::printCard(NShowReport mode)
{
    // A pending edit is posted first, so the card is printed from the saved row rather than from
    // the stored values that preceded the typing.
    if (Editing())
        qryDaftar->post();
    if (!HasRows() || qryDaftar->isNull(u"idpelanggan"))
        return;
    // The customer's key is passed as text, together with the layout number and the preview or
    // design mode.
    FormPrintNota(14, qryDaftar->asString(u"idpelanggan"), mode);
}

void ShowDataPelanggan()
{
    ShowMasterList<TfrmDataPelanggan>(6);
}

TDataPelanggan CariPelanggan(const QString &keyword, const TSqlText &extraSQL)
{
    // extraSQL is appended after the list's query, narrowing the rows the picker offers.
    return PickRecord<TfrmDataPelanggan>(fill, keyword, extraSQL);
}

TDataPelanggan GetPelangganById(const QVariant &id)
{
    // A Null id is sent as 0; when no row comes back, the record keeps its Null key.
    return ReadRecord(fill, "select * from pelanggan where idpelanggan=" + SqlInt(id.toLongLong()));
}
