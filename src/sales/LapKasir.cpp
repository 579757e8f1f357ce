/*
 * Computes and stores cashier shift readings in lapkasir. HitungSaldoShift sums one user's sales
 * of a day since their previous reading into cash, non-cash and credit. LapKasirBaru pairs those
 * sums with the day's latest earlier reading as opening balances. MuatLapKasir reads back the
 * user's latest reading of today with the name of the user it was handed to. SimpanLapKasir
 * recomputes the sums inside a transaction, inserts or updates the row, and writes the stored
 * figures back into the reading it was given.
 */
#include "LapKasir.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArErrors.h"
#include "ArTransaction.h"

#include <QSqlQuery>

namespace {

TDecimal dec(const QVariant &v)
{
    return TDecimal::fromVariant(v);
}

// SQL that leaves out the reading with this id, so a reading saved again does not count itself as
// the previous close; empty for a null id.
TSqlText bukanIni(const QVariant &kecuali)
{
    return kecuali.isNull() ? TSqlText("") : SqlFormat(" AND id<>%1", {SqlInt(kecuali.toLongLong())});
}

} // namespace

TSaldoShift HitungSaldoShift(int iduser, const QDateTime &tanggal, const QVariant &kecuali, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    const TSqlText akhir = SqlDateTime(tanggal);
    const TSqlText hari = SqlDate(tanggal.date());
    // Start: after the cashier's own latest close of the day before this
    // one, or the whole day.
    const TSqlText mulai = SqlFormat(
        "(SELECT MAX(tanggal) FROM lapkasir WHERE iduser=%1 AND DATE(tanggal)=%2 AND tanggal<%3%4)",
        {SqlInt(iduser), hari, akhir, bukanIni(kecuali)});
    // Cash and non-cash count what was paid minus change; credit counts the full total of sales on
    // terms other than 1 (subtotal less the three discounts, plus tax and rounding). With no
    // earlier close the subquery is NULL and the whole day up to tanggal counts.
    QSqlQuery q = c->query(SqlFormat(
        "SELECT IFNULL(SUM(IF(jenisbayar='cash', bayar-kembalian, 0)),0), "
        "IFNULL(SUM(IF(jenisbayar='non cash', bayar-kembalian, 0)),0), "
        "IFNULL(SUM(IF(idtermin<>1, subtotal-disknominal-disknilai+pajaknominal-diskabcnominal+pembulatan, 0)),0) "
        "FROM jual WHERE iduser=%1 AND DATE(tanggal)=%2 AND tanggal<=%3 "
        "AND (tanggal > %4 OR %4 IS NULL)",
        {SqlInt(iduser), hari, akhir, mulai}));
    TSaldoShift s;
    // With no row the three sums keep TDecimal's default value.
    if (q.next()) {
        s.cash = dec(q.value(0));
        s.noncash = dec(q.value(1));
        s.piutang = dec(q.value(2));
    }
    return s;
}

TLapKasir LapKasirBaru(int iduser, const QDateTime &tanggal, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    TLapKasir lap;
    lap.iduser = iduser;
    lap.tanggal = tanggal;
    const TSaldoShift s = HitungSaldoShift(iduser, tanggal, {}, c);
    lap.saldocash = s.cash;
    lap.saldononcash = s.noncash;
    lap.saldopiutang = s.piutang;
    // The opening balances come from the day's latest reading before this time, of any user, with
    // the newest id winning a tie; when there is none they keep their defaults.
    QSqlQuery q = c->query(SqlFormat(
        "SELECT saldosebenarnya, saldononcash, saldopiutang FROM lapkasir WHERE DATE(tanggal)=%1 AND tanggal<%2 "
        " ORDER BY tanggal DESC, id DESC LIMIT 1 ",
        {SqlDate(tanggal.date()), SqlDateTime(tanggal)}));
    if (q.next()) {
        lap.saldosebelumcash = dec(q.value(0));
        lap.saldosebelumnoncash = dec(q.value(1));
        lap.saldosebelumpiutang = dec(q.value(2));
    }
    // The expected cash in hand: opening cash plus this shift's cash takings.
    lap.saldosebenarnya = lap.saldosebelumcash + lap.saldocash;
    return lap;
}

std::optional<TLapKasir> MuatLapKasir(int iduser, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    QSqlQuery q = c->query(SqlFormat(
        " SELECT l.id, l.iduser, l.tanggal, l.saldosebelumcash, l.saldosebelumnoncash, l.saldosebelumpiutang, "
        "l.saldocash, l.saldononcash, l.saldopiutang, l.saldosebenarnya, l.userdiberi, u.nama namauser "
        "FROM `lapkasir` l  LEFT JOIN user u ON u.iduser=l.userdiberi  WHERE l.`iduser` = %1"
        " AND date(l.tanggal)=CURDATE() AND (SELECT COUNT(id) FROM lapkasir WHERE iduser<>u.`iduser` AND "
        "tanggal<NOW()) > 1  ORDER BY tanggal DESC LIMIT 1 ",
        {SqlInt(iduser)}));
    // Returns none when the user has no reading today that passes the filter.
    if (!q.next())
        return std::nullopt;
    TLapKasir lap;
    lap.id = q.value(0).toInt();
    lap.iduser = q.value(1).toInt();
    lap.tanggal = q.value(2).toDateTime();
    lap.saldosebelumcash = dec(q.value(3));
    lap.saldosebelumnoncash = dec(q.value(4));
    lap.saldosebelumpiutang = dec(q.value(5));
    lap.saldocash = dec(q.value(6));
    lap.saldononcash = dec(q.value(7));
    lap.saldopiutang = dec(q.value(8));
    lap.saldosebenarnya = dec(q.value(9));
    // A reading handed to nobody keeps a null userdiberi rather than 0.
    lap.userdiberi = q.value(10).isNull() ? QVariant() : QVariant(q.value(10).toInt());
    lap.namauserdiberi = q.value(11).toString();
    return lap;
}

int SimpanLapKasir(TLapKasir &lap, TArConnection *connection)
{
    // A reading must name the user it is handed to; this is checked before any query runs.
    if (lap.userdiberi.isNull() || lap.userdiberi.toInt() == 0)
        throw EArError(PesanDiberikanKosong);
    TArConnection *c = RequireConnection(connection);
    int id = 0;
    TSaldoShift s;
    TDecimal sebenarnya;
    RunTransaction(
        [&] {
            if (!lap.id.isNull()) {
                id = lap.id.toInt();
            } else {
                // A new reading takes the next id, which two workstations can pick at once; the
                // catch below handles that case.
                QSqlQuery q = c->query(TSqlText("SELECT IFNULL(MAX(id),0)+1 FROM lapkasir"));
                id = q.next() ? q.value(0).toInt() : 1;
            }
            // The sums are read again inside the transaction, leaving this reading's own row out,
            // so sales made since the reading was built count. For example, shown cash 100, typed
            // cash 150 and takings now 120 store 150 + (120 - 100) = 170.
            s = HitungSaldoShift(lap.iduser, lap.tanggal, lap.id, c);
            // The cash handed over follows the takings of this reading; what
            // the cashier typed over the shown figure stays.
            sebenarnya = lap.saldosebenarnya + (s.cash - lap.saldocash);
            const TSqlText sql = SqlFormat(
                "INSERT INTO lapkasir (id, iduser, tanggal, saldosebelumcash, saldosebelumnoncash, "
                "saldosebelumpiutang, saldocash, saldononcash, saldopiutang, saldosebenarnya, userdiberi) VALUES "
                "(%1,%2,%3,%4,%5,%6,%7,%8,%9,%10,%11)",
                {SqlInt(id), SqlInt(lap.iduser), SqlDateTime(lap.tanggal), SqlDec(lap.saldosebelumcash),
                 SqlDec(lap.saldosebelumnoncash), SqlDec(lap.saldosebelumpiutang), SqlDec(s.cash),
                 SqlDec(s.noncash), SqlDec(s.piutang), SqlDec(sebenarnya), SqlInt(lap.userdiberi.toInt())});
            try {
                if (lap.id.isNull()) {
                    c->exec(sql);
                } else {
                    // A reading that already has an id overwrites its row in place through ON
                    // DUPLICATE KEY UPDATE.
                    c->exec(sql + TSqlText(
                        " ON DUPLICATE KEY UPDATE iduser=VALUES(iduser), tanggal=VALUES(tanggal), "
                        "saldosebelumcash=VALUES(saldosebelumcash), saldosebelumnoncash=VALUES(saldosebelumnoncash), "
                        "saldosebelumpiutang=VALUES(saldosebelumpiutang), saldocash=VALUES(saldocash), "
                        "saldononcash=VALUES(saldononcash), saldopiutang=VALUES(saldopiutang), "
                        "saldosebenarnya=VALUES(saldosebenarnya), userdiberi=VALUES(userdiberi)"));
                }
            } catch (EDatabaseError &e) {
                // A new id another workstation took first.
                if (e.code() == 1062 && lap.id.isNull())
                    e.setRunAgain(true);
                // The error is rethrown in every case; only a duplicate key on a new id is marked
                // to run again.
                throw;
            }
        },
        c);
    // The stored figures are copied back only after the transaction succeeds, so a failed save
    // leaves lap as it was.
    lap.id = id;
    lap.saldocash = s.cash;
    lap.saldononcash = s.noncash;
    lap.saldopiutang = s.piutang;
    lap.saldosebenarnya = sebenarnya;
    return id;
}
