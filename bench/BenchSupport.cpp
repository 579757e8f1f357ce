#include "BenchSupport.h"

#include "ArConnection.h"
#include "ArSqlText.h"
#include "ScratchDatabase.h"

#include <QElapsedTimer>

#include <cstdio>

void say(const QString &text)
{
    std::fprintf(stdout, "%s\n", qPrintable(text));
    std::fflush(stdout);
}

void connectTo(TArConnection &con, const QString &database)
{
    con.setHostName(ScratchDatabase::host());
    con.setPort(ScratchDatabase::port());
    con.setUserName(ScratchDatabase::user());
    con.setPassword(ScratchDatabase::password());
    con.setDatabaseName(database);
    con.connect();
}

void step(TArConnection &con, const QString &what, const TSqlText &sql)
{
    QElapsedTimer timer;
    timer.start();
    const int rows = con.exec(sql);
    say(QStringLiteral("  %1: %2 rows, %3 s").arg(what).arg(rows).arg(timer.elapsed() / 1000.0, 0, 'f', 1));
}
