/*
 * Validates, saves, posts and deletes customer exchanges. Each exchange has a header in
 * penukaran_pelanggan, a list of returned goods in penukaran_pelanggan_bs and, when the
 * replacement is recorded, a replacement list in penukaran_pelanggan_standart. Saving checks the
 * document before opening a transaction. Inside it, the save either numbers a new exchange or
 * locks the existing header and removes its card rows and lines, then writes the header, the lines
 * and the card rows. The posting toggle and the delete also lock the header row before touching
 * card rows, and every card call here uses the ppPelanggan kind.
 */
#include "PenukaranPelanggan.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "ArSqlText.h"
#include "ArTransaction.h"
#include "PenukaranStok.h"
#include "TypeUnit.h"

#include <QSqlQuery>

namespace {

// A key counts as empty when it is null or its text is empty, so an unset QVariant and an empty
// string are both refused by the check and stored as NULL by nilai.
bool kosong(const QVariant &v)
{
    return v.isNull() || v.toString().isEmpty();
}

// Lines with a blank item code do not count, which matches tulisBaris skipping them when writing.
bool adaBarang(const QList<TBarisPenukaran> &baris)
{
    for (const TBarisPenukaran &b : baris) {
        if (!b.kodebarang.isEmpty())
            return true;
    }
    return false;
}

// An invalid date, such as a default-constructed QDate, is stored as NULL; otherwise it becomes a
// yyyy-MM-dd string literal.
TSqlText tanggal(const QDate &d)
{
    return d.isValid() ? SqlStr(d.toString(QStringLiteral("yyyy-MM-dd"))) : TSqlText("NULL");
}

// Empty keys become NULL; any other value is written through toInt.
TSqlText nilai(const QVariant &v)
{
    return kosong(v) ? TSqlText("NULL") : SqlInt(v.toInt());
}

// Writes the non-blank lines of one list into the named table as a single multi-row INSERT,
// numbering them in list order without gaps. For example, lines [A, blank, B] get nourut 1 and 2.
// Each price is rounded half up to a whole number first, so 1250.5 is stored as 1251. When every
// line is blank, no statement runs.
void tulisBaris(const QList<TBarisPenukaran> &baris, const QString &tabel, const QString &nomor, TArConnection *c)
{
    QList<TSqlText> values;
    int nourut = 0;
    for (const TBarisPenukaran &b : baris) {
        if (b.kodebarang.isEmpty())
            continue;
        values.append(SqlFormat("(%1,%2,%3,%4,%5,%6,%7)",
                                {SqlStr(nomor), SqlStr(b.kodebarang), SqlInt(++nourut), SqlInt(b.idsatuan),
                                 SqlDec(b.qty), SqlDec(b.harga.roundHalfUp(0)), SqlStr(b.memo)}));
    }
    if (values.isEmpty())
        return;
    c->exec(SqlFormat("INSERT INTO %1 (nopenukaranpelanggan, kodebarang, nourut, idsatuan, qty, harga, memo) VALUES ",
                      {SqlName(tabel)})
            + SqlJoin(values, ","));
}

} // namespace

// Returns at the first failing rule, so only one refusal is reported at a time. The sale number is
// demanded only while pakaiNota is set, and the standard warehouse and the replacement lines only
// with penukaran. The refusals for the two lists carry "bs" or "standart" next to their message.
TCheckResult CheckPenukaranPelanggan(const TPenukaranPelanggan &d)
{
    if (kosong(d.idpelanggan))
        return RequiredCheck(QStringLiteral("idpelanggan"), QStringLiteral("Pelanggan"));
    if (kosong(d.idkaryawan))
        return RequiredCheck(QStringLiteral("idkaryawan"), QStringLiteral("Karyawan"));
    if (kosong(d.idgudangbs))
        return RequiredCheck(QStringLiteral("idgudangbs"), QStringLiteral("Gudang BS"));
    if (d.pakaiNota && d.nopenjualan.isEmpty())
        return RequiredCheck(QStringLiteral("nopenjualan"), QStringLiteral("No Nota Jual"));
    if (d.penukaran && kosong(d.idgudangstandart))
        return RequiredCheck(QStringLiteral("idgudangstandart"), QStringLiteral("Gudang Standard"));
    if (!adaBarang(d.bs))
        return {QStringLiteral("Maaf, data barang yang ingin ditukar masih kosong.silakan inputkan data terlebih dahulu"),
                QStringLiteral("bs")};
    if (d.penukaran && !adaBarang(d.standart))
        return {QStringLiteral("Maaf, data barang pengganti kosong.silakan inputkan data terlebih dahulu"),
                QStringLiteral("standart")};
    return {};
}

QString SimpanPenukaranPelanggan(const TPenukaranPelanggan &d, NModePenukaran mode, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    // The check runs before the transaction, so a refused document writes nothing at all.
    const TCheckResult check = CheckPenukaranPelanggan(d);
    if (!check.ok())
        throw EArError(check.message);
    QString hasil;
    RunTransaction([&] {
        // An empty number marks an exchange that was never saved.
        const bool baru = d.nomor.isEmpty();
        QString nomor = d.nomor;
        if (baru) {
            // By the return date, which every exchange has.
            nomor = GetNomorTransaksi(12, QStringLiteral("penukaran_pelanggan"), QStringLiteral("nopenukaranpelanggan"),
                                      d.tglpengembalian, QStringLiteral("tglpengembalian"), c);
        } else {
            // FOR UPDATE holds the header row, so a concurrent save, toggle or delete of the same
            // number waits. A number that no longer exists is refused instead of being created
            // again.
            QSqlQuery q = c->query(SqlFormat("SELECT posting FROM penukaran_pelanggan WHERE nopenukaranpelanggan=%1 "
                                             "FOR UPDATE", {SqlStr(nomor)}));
            if (!q.next())
                throw EArError(QStringLiteral("Data tidak ditemukan"));
            // All card rows are taken back and both line tables emptied first, so the save is a
            // full replace and the card write below starts from nothing.
            HapusKartuPenukaran(ppPelanggan, nomor, fpSemua, c);
            c->exec(SqlFormat("DELETE FROM penukaran_pelanggan_bs WHERE nopenukaranpelanggan=%1", {SqlStr(nomor)}));
            c->exec(SqlFormat("DELETE FROM penukaran_pelanggan_standart WHERE nopenukaranpelanggan=%1",
                              {SqlStr(nomor)}));
        }
        // pengembalian and posting are written as a literal 1. The replacement date and the
        // standard warehouse are NULL unless penukaran is set, and nopenjualan is an empty string
        // when pakaiNota is off.
        TSqlText header = SqlFormat(
            "INSERT INTO penukaran_pelanggan (nopenukaranpelanggan, nopenjualan, idpelanggan, pengembalian, "
            "tglpengembalian, penukaran, tglpenukaran, idgudangstandart, idgudangbs, catatan, idkaryawan, iduser, "
            "posting) VALUES (%1,%2,%3,1,%4,%5,%6,%7,%8,%9,%10,%11,1)",
            {SqlStr(nomor), SqlStr(d.pakaiNota ? d.nopenjualan : QString()), nilai(d.idpelanggan),
             tanggal(d.tglpengembalian), SqlInt(d.penukaran ? 1 : 0),
             d.penukaran ? tanggal(d.tglpenukaran) : TSqlText("NULL"),
             d.penukaran ? nilai(d.idgudangstandart) : TSqlText("NULL"), nilai(d.idgudangbs), SqlStr(d.catatan),
             nilai(d.idkaryawan), nilai(d.iduser)});
        // A changed header keeps its row; a new number that is taken meanwhile
        // fails on the key and the save runs again with the next one.
        if (!baru)
            header += " ON DUPLICATE KEY UPDATE nopenjualan=VALUES(nopenjualan), idpelanggan=VALUES(idpelanggan), "
                      "pengembalian=1, tglpengembalian=VALUES(tglpengembalian), penukaran=VALUES(penukaran), "
                      "tglpenukaran=VALUES(tglpenukaran), idgudangstandart=VALUES(idgudangstandart), "
                      "idgudangbs=VALUES(idgudangbs), catatan=VALUES(catatan), idkaryawan=VALUES(idkaryawan), "
                      "iduser=VALUES(iduser), posting=1";
        c->exec(header);
        tulisBaris(d.bs, QStringLiteral("penukaran_pelanggan_bs"), nomor, c);
        // Replacement lines are written only with penukaran, so a filled replacement list is
        // dropped when the flag is off.
        if (d.penukaran)
            tulisBaris(d.standart, QStringLiteral("penukaran_pelanggan_standart"), nomor, c);
        // Every card row was taken back above: the saved phases are written
        // whole, also in mode "Penukaran" on an exchange an unposting left
        // without its return rows.
        (void)mode;
        // The phases follow the penukaran flag just saved, so an exchange without a replacement
        // gets only its return card rows.
        TulisKartuPenukaran(ppPelanggan, nomor, d.penukaran ? fpSemua : fpPengembalian, c);
        // The number leaves the lambda only after the whole body has run.
        hasil = nomor;
    }, c);
    return hasil;
}

bool TogglePostingPenukaranPelanggan(const QString &nomor, bool postingTampil, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    // Starts as the state the list showed and is replaced only when the transaction body
    // completes.
    bool hasil = postingTampil;
    RunTransaction([&] {
        // IFNULL reads a missing flag as 0, so a NULL posting counts as unposted.
        QSqlQuery q = c->query(SqlFormat("SELECT IFNULL(posting,0), IFNULL(penukaran,0) FROM penukaran_pelanggan "
                                         "WHERE nopenukaranpelanggan=%1 FOR UPDATE", {SqlStr(nomor)}));
        if (!q.next())
            throw EArError(QStringLiteral("Data tidak ditemukan"));
        const bool posting = q.value(0).toInt() != 0;
        const bool penukaran = q.value(1).toInt() != 0;
        // When another workstation has toggled since the list was shown, the stored flag differs
        // from postingTampil. The call then refuses instead of flipping the flag back.
        if (posting != postingTampil)
            throw EArError(QStringLiteral("Penukaran %1 sudah di%2 di komputer lain. Tampilkan ulang daftarnya.")
                               .arg(nomor, posting ? QStringLiteral("posting") : QStringLiteral("unposting")));
        // A posted exchange loses all its card rows. An unposted one gets the phases its penukaran
        // flag records, the same choice SimpanPenukaranPelanggan makes.
        if (posting)
            HapusKartuPenukaran(ppPelanggan, nomor, fpSemua, c);
        else
            TulisKartuPenukaran(ppPelanggan, nomor, penukaran ? fpSemua : fpPengembalian, c);
        // The flag changes after the card step in the same transaction, so a failing card step
        // leaves it as it was.
        c->exec(SqlFormat("UPDATE penukaran_pelanggan SET posting=%2 WHERE nopenukaranpelanggan=%1",
                          {SqlStr(nomor), SqlInt(posting ? 0 : 1)}));
        hasil = !posting;
    }, c);
    return hasil;
}

void HapusPenukaranPelanggan(const QString &nomor, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    RunTransaction([&] {
        QSqlQuery q = c->query(SqlFormat("SELECT 1 FROM penukaran_pelanggan WHERE nopenukaranpelanggan=%1 FOR UPDATE",
                                         {SqlStr(nomor)}));
        if (!q.next())
            throw EArError(QStringLiteral("Data tidak ditemukan"));
        // Card rows are removed before the header, and the delete goes ahead whether or not the
        // exchange is posted.
        HapusKartuPenukaran(ppPelanggan, nomor, fpSemua, c);
        // The lines go with the header (ON DELETE CASCADE).
        c->exec(SqlFormat("DELETE FROM penukaran_pelanggan WHERE nopenukaranpelanggan=%1", {SqlStr(nomor)}));
    }, c);
}
