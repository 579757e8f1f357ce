/*
 * Loads and saves the journal's account settings on the retail connection: the twelve account
 * roles, the banks and the transaction items, each as rows of id, name and account code. Loading
 * reads the three tables in id order and adds any role missing from settingakun, with its name and
 * no account. Saving writes all three lists back in one transaction, one INSERT per list.
 */
#include "JurnalSetting.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArSqlText.h"
#include "ArTransaction.h"
#include "Jurnal.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

QList<TAkunSetting> baca(TArConnection *r, const TSqlText &sql)
{
    QList<TAkunSetting> out;
    QSqlQuery q = r->query(sql);
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

// One INSERT of all rows; only the account changes on an existing row.
void tulis(TArConnection *r, const QList<TAkunSetting> &rows, const TSqlText &into)
{
    if (rows.isEmpty())
        return;
    QList<TSqlText> values;
    for (const TAkunSetting &s : rows)
        values.append(SqlFormat("(%1,%2,%3)", {SqlInt(s.id), SqlStr(s.nama), SqlStr(s.kodeakun.trimmed())}));
    r->exec(into + SqlFormat(" VALUES %1 ON DUPLICATE KEY UPDATE kodeakun=VALUES(kodeakun)",
                             {SqlJoin(values, ",")}));
}

} // namespace

TJurnalSetting MuatJurnalSetting(TArConnection *retail)
{
    TArConnection *r = RequireConnection(retail);
    TJurnalSetting s;
    s.peran = baca(r, "SELECT idsetting, nama, kodeakun FROM settingakun ORDER BY idsetting");
    // Every role is shown from the first opening, an older database's
    // missing ones without an account until they are saved.
    for (int role = 1; role <= JumlahSettingAkun; ++role) {
        // The list is in idsetting order, so the first row with an id at or above the role is
        // where it belongs. With rows 1, 2, 5, role 3 stops at 5 and is inserted before it, which
        // keeps the order.
        auto at = std::find_if(s.peran.begin(), s.peran.end(), [role](const TAkunSetting &a) { return a.id >= role; });
        if (at == s.peran.end() || at->id != role)
            s.peran.insert(at, {role, NamaSettingAkun(role), QString()});
    }
    s.bank = baca(r, "SELECT idbank, namabank, kodeakun FROM bank ORDER BY idbank");
    s.item = baca(r, "SELECT iditemtransaksi, nama, kodeakun FROM itemtransaksi ORDER BY iditemtransaksi");
    return s;
}

void SimpanJurnalSetting(const TJurnalSetting &setting, TArConnection *retail)
{
    TArConnection *r = RequireConnection(retail);
    // All three writes share one transaction, so a failure in any of them leaves every table as it
    // was.
    RunTransaction([&] {
        tulis(r, setting.peran, "INSERT INTO settingakun (idsetting,nama,kodeakun)");
        tulis(r, setting.bank, "INSERT INTO bank (idbank,namabank,kodeakun)");
        tulis(r, setting.item, "INSERT INTO itemtransaksi (iditemtransaksi,nama,kodeakun)");
    }, r);
}
