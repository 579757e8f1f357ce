/*
 * Helpers shared by the benchmarks: connecting to the test server or a cluster node, recreating a
 * database with the retail schema, timing and medians, and copying or fingerprinting table rows.
 * createSchema must succeed before buildShop runs its emptying script, and waitForNodes applies
 * readAfterCluster to each node's connection before that node's read. BacaBaris, InsertBaris and
 * TimpaBaris form one path: rows read from a table come back as one INSERT with a document number
 * swapped, turned into an upsert when TimpaBaris's text is passed as the tail. JejakBaris turns
 * query results into comparable text lines, masking a document number.
 */
#include "BenchSupport.h"

#include "ArConnection.h"
#include "ArDataset.h"
#include "ArSqlText.h"
#include "DatabaseScripts.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlScript.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>
#include <ctime>

void say(const QString &text)
{
    // Flushing after each line keeps progress visible when stdout goes to a pipe or a file, where
    // it would otherwise be buffered.
    std::fprintf(stdout, "%s\n", qPrintable(text));
    std::fflush(stdout);
}

void connectTo(TArConnection &con, const QString &database, int port)
{
    con.setHostName(ScratchDatabase::host());
    // A port of 0 or below falls back to the scratch server's port, so the default argument and a
    // port text that toInt could not read (it gives 0) both reach the test server.
    con.setPort(port > 0 ? port : ScratchDatabase::port());
    con.setUserName(ScratchDatabase::user());
    con.setPassword(ScratchDatabase::password());
    con.setDatabaseName(database);
    con.connect();
}

void readAfterCluster(TArConnection &con)
{
    // The session setting is issued only when the server reports wsrep_on as 1; otherwise nothing
    // is set.
    QSqlQuery q = con.query(TSqlText("SELECT @@wsrep_on"));
    if (q.next() && q.value(0).toInt() == 1)
        con.exec(TSqlText("SET SESSION wsrep_sync_wait=15"));
}

void waitForNodes(const QString &database, const QList<int> &nodes)
{
    // Each port gets its own connection with the cluster read setting applied before the query;
    // the count is drained and discarded, only the completed read matters.
    for (int port : nodes) {
        TArConnection c;
        connectTo(c, database, port);
        readAfterCluster(c);
        QSqlQuery q = c.query(TSqlText("SELECT COUNT(*) FROM gudang"));
        while (q.next()) {
        }
    }
}

QList<int> portList(const QString &text)
{
    QList<int> ports;
    // Empty pieces are skipped, so an empty text or the gap in "9470,,9471" adds no entry; spaces
    // around each piece are trimmed before toInt.
    for (const QString &p : text.split(u',', Qt::SkipEmptyParts))
        ports.append(p.trimmed().toInt());
    return ports;
}

QString createSchema(TArConnection &con, const QString &database)
{
    // The connection is made without a database because the database to drop may not exist yet.
    connectTo(con, QString());
    con.exec(SqlFormat("DROP DATABASE IF EXISTS %1", {SqlName(database)}));
    con.exec(SqlFormat("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci", {SqlName(database)}));
    // Reconnecting with the new name makes con.database() refer to the recreated database when the
    // schema is built.
    con.disconnect();
    connectTo(con, database);
    return BuildRetailSchema(con.database());
}

bool buildShop(TArConnection &con, const QString &database)
{
    const QString error = createSchema(con, database);
    if (!error.isEmpty()) {
        say(error);
        return false;
    }
    // The emptying script runs only after the schema was built without error; its outcome is not
    // checked here.
    RunSqlScript(con.database(), TDatabaseScripts::BuiltIn().kosongkan);
    return true;
}

double CpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    // Example: 2 s and 500,000,000 ns give 2000 + 500 = 2500 ms.
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double Ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    // For an even count the upper of the two middle values is taken: sorted {1,2,3,4} gives index
    // 2, the value 3.
    return values.at(values.size() / 2);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void step(TArConnection &con, const QString &what, const TSqlText &sql)
{
    QElapsedTimer timer;
    timer.start();
    const int rows = con.exec(sql);
    // elapsed() is whole milliseconds, printed as seconds with one decimal, so 1234 ms shows as
    // 1.2 s; rows is whatever con.exec reports for the statement.
    say(QStringLiteral("  %1: %2 rows, %3 s").arg(what).arg(rows).arg(timer.elapsed() / 1000.0, 0, 'f', 1));
}

QString searchTextOf(const TArDataset &ds, int storage)
{
    const TArRecord record(ds, storage);
    QString text;
    text.reserve(128);
    // Every field, empty ones included, adds its text and a '|', so fields "Kopi" and "12" become
    // "kopi|12|" after folding.
    for (int f = 0; f < ds.fieldCount(); ++f) {
        text += TArField::text(record.value(f));
        text += u'|';
    }
    return std::move(text).toCaseFolded();
}

int countContaining(const QList<QString> &texts, const QString &word)
{
    int hits = 0;
    for (const QString &t : texts)
        hits += t.contains(word) ? 1 : 0;
    return hits;
}

TBarisTabel BacaBaris(TArConnection &con, const QString &table, const TSqlText &where)
{
    TBarisTabel b;
    b.table = table;
    // where is appended as it is, so it must be a complete condition; only the table name is
    // quoted through SqlName.
    QSqlQuery q = con.query(SqlFormat("SELECT * FROM %1 WHERE ", {SqlName(table)}) + where);
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i)
        b.columns.append(record.fieldName(i));
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < record.count(); ++i)
            row.append(q.value(i));
        b.rows.append(row);
    }
    return b;
}

TSqlText InsertBaris(const TBarisTabel &b, const QString &dari, const QString &ke, const TSqlText &tail)
{
    QList<TSqlText> names;
    for (const QString &c : b.columns)
        names.append(SqlName(c));
    QList<TSqlText> rows;
    for (const QVariantList &row : b.rows) {
        QList<TSqlText> values;
        for (const QVariant &v : row)
            values.append(v.typeId() == QMetaType::QString && v.toString() == dari ? SqlStr(ke) : SqlValue(v));
        rows.append("(" + SqlJoin(values, ",") + ")");
    }
    // Yields INSERT INTO t (a,b) VALUES (...),(...) followed by tail, for example TimpaBaris's
    // upsert clause.
    return SqlFormat("INSERT INTO %1 (%2) VALUES ", {SqlName(b.table), SqlJoin(names, ",")}) + SqlJoin(rows, ",")
        + tail;
}

TSqlText TimpaBaris(const TBarisTabel &b)
{
    QList<TSqlText> sets;
    for (const QString &c : b.columns)
        sets.append(SqlFormat("%1=VALUES(%1)", {SqlName(c)}));
    return " ON DUPLICATE KEY UPDATE " + SqlJoin(sets, ",");
}

QStringList JejakBaris(TArConnection &con, const QList<TSqlText> &queries, const QString &nomor)
{
    QStringList rows;
    for (const TSqlText &sql : queries) {
        QSqlQuery q = con.query(sql);
        const int columns = q.record().count();
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < columns; ++i) {
                // Nulls are written as the text NULL so they still hold their position in the
                // joined line.
                const QString v = q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString();
                // Masking the document number lets lines from two documents with different numbers
                // compare equal.
                values.append(v == nomor ? QStringLiteral("#") : v);
            }
            rows.append(values.join(u'|'));
        }
        // The separator is appended even after a query with no rows, so the results of consecutive
        // queries cannot shift into one another.
        rows.append(QStringLiteral("--"));
    }
    return rows;
}

QString TanpaCommit(const QString &sql)
{
    static const QString akhir = QStringLiteral("COMMIT;\nEND");
    // Example: a text ending in "COMMIT;\nEND" loses "COMMIT;\n" and ends in "END"; a text not
    // ending exactly in akhir comes back unchanged.
    return sql.endsWith(akhir) ? sql.left(sql.size() - akhir.size()) + QStringLiteral("END") : sql;
}
