#pragma once

#include <QString>

#include <functional>

// The reconnect loop of every window that works with the accounting
// database, run when it is created or shown. Only in application mode 1
// (where the main window offers "Database Akuntansi"); elsewhere it does
// nothing and returns false. Loads the section `databaseakuntansi` into the
// accounting connection and connects (errors ignored); while not connected
// asks PertanyaanKoneksiAkuntansi() and on Yes shows the connection dialog,
// trying again when it saved. Returns whether the accounting connection is
// connected.
bool CekKoneksiAkuntansi();
// "Ganti setting database kemudian mencoba terkoneksi dengan database lagi?"
// after a line naming the accounting database.
QString PertanyaanKoneksiAkuntansi();

// The connection dialog the loop shows (ShowSettingDBAkuntansi); the
// finance windows install it. Returns true when the dialog saved.
void SetDialogKoneksiAkuntansi(std::function<bool()> dialog);
