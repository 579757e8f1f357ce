#pragma once

#include "ArSqlText.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class QElapsedTimer;
class TArDataset;
class TArConnection;

// Prints a line at once.
void say(const QString &text);
// Connects to a database of the test server (KALVONTE_TEST_DB_*), or of
// the server on `port` of the same host; an empty name connects to none.
void connectTo(TArConnection &con, const QString &database, int port = 0);
// On a cluster node: this connection's reads wait until the node applied
// what the other nodes committed before them. Nothing on a single server.
void readAfterCluster(TArConnection &con);
// Returns once every node of `nodes` has applied what the cluster had
// committed when it was called.
void waitForNodes(const QString &database, const QList<int> &nodes);
// Ports given as "9470,9471,9472" (none for an empty text).
QList<int> portList(const QString &text);
// Drops and creates `database` on the test server, connects `con` to it and
// builds the schema. Returns what failed, or nothing.
QString createSchema(TArConnection &con, const QString &database);
// createSchema, then the built-in emptying script: the empty shop. Prints
// what failed and returns false.
bool buildShop(TArConnection &con, const QString &database);
// Milliseconds of CPU this process has used so far, the kernel's work for
// it included.
double CpuMs();
// Milliseconds on the timer.
double Ms(const QElapsedTimer &timer);
// The middle of the values (of none: 0).
double median(QList<double> values);
double median(std::vector<double> values);
// Runs a statement and prints what it did and how long it took.
void step(TArConnection &con, const QString &what, const TSqlText &sql);
// The floor of a list's keyword search: a stored row's fields, each
// followed by "|", case-folded; and how many of such texts hold `word`.
QString searchTextOf(const TArDataset &ds, int storage);
int countContaining(const QList<QString> &texts, const QString &word);

// Rows of a table as they are, to be written again under another document
// number.
struct TBarisTabel
{
    QString table;
    QStringList columns;
    QList<QVariantList> rows;
};
// The rows of `table` that `where` finds, every column.
TBarisTabel BacaBaris(TArConnection &con, const QString &table, const TSqlText &where);
// One INSERT of all rows, every text value equal to `dari` written as `ke`,
// then `tail`.
TSqlText InsertBaris(const TBarisTabel &b, const QString &dari, const QString &ke, const TSqlText &tail = {});
// " ON DUPLICATE KEY UPDATE c=VALUES(c), ..." over every column of `b`: an
// INSERT that writes rows which may be there already as they are in `b`.
TSqlText TimpaBaris(const TBarisTabel &b);
// What the queries find, a row per text ("|" between values, "--" after
// each query), every value equal to `nomor` written as "#": for comparing
// what two documents left.
QStringList JejakBaris(TArConnection &con, const QList<TSqlText> &queries, const QString &nomor);

// A statement a save sent, to be sent again without ending its transaction:
// held writes sent with their COMMIT lose the COMMIT.
QString TanpaCommit(const QString &sql);
