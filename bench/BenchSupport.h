#pragma once

#include <QString>

class TArConnection;
class TSqlText;

// Prints a line at once.
void say(const QString &text);
// Connects to a database of the test server (KALVONTE_TEST_DB_*); an empty
// name connects to none.
void connectTo(TArConnection &con, const QString &database);
// Runs a statement and prints what it did and how long it took.
void step(TArConnection &con, const QString &what, const TSqlText &sql);
