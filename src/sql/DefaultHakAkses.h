#pragma once

class QSqlDatabase;

// Writes the default rights rows of a user level into user_hakakses, on the
// connection's current database. Level 1 (Administrator) gets every right on
// each of the 48 menu entries; any other level gets the rows it misses with
// no rights, and keeps the rights of the rows it has. Throws ESqlScriptError
// when the server refuses.
void SetDefaultHakAkses(const QSqlDatabase &db, int idlevel);
