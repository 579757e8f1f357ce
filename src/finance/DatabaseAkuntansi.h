#pragma once

class QSqlDatabase;

// Creates what the journal posting needs in the connection's database (the
// accounting tables and `sp_kode`); with `contoh` also a small chart of
// accounts. Runs again without harm. Throws ESqlScriptError.
void BuatDatabaseAkuntansi(const QSqlDatabase &db, bool contoh = false);
