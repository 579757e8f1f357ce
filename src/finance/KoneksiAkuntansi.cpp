#include "KoneksiAkuntansi.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArFunctions.h"
#include "TypeUnit.h"

namespace {

std::function<bool()> &dialogKoneksi()
{
    static std::function<bool()> dialog;
    return dialog;
}

} // namespace

QString PertanyaanKoneksiAkuntansi()
{
    // The start-up asks the same for the retail database: this one says which.
    return QStringLiteral("Database akuntansi belum terhubung.\r\n"
                          "Ganti setting database kemudian mencoba terkoneksi dengan database lagi?");
}

void SetDialogKoneksiAkuntansi(std::function<bool()> dialog)
{
    dialogKoneksi() = std::move(dialog);
}

bool CekKoneksiAkuntansi()
{
    if (AppMode != 1 || !ArDB)
        return false;
    TArConnection *a = ArDB->FAkCon;
    for (;;) {
        if (ArDB->LoadConnection(QStringLiteral("databaseakuntansi"), a)) {
            // A failed attempt is not shown: the question below follows.
            try {
                ArDB->Connect(a);
            } catch (...) {
            }
        }
        if (a->isConnected())
            return true;
        if (!ShowConfirm(PertanyaanKoneksiAkuntansi()))
            return false;
        if (!dialogKoneksi() || !dialogKoneksi()())
            return false;
    }
}
