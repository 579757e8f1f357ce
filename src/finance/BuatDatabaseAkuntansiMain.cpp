// Creates the accounting database on a server when it is missing, with the
// tables the journal posting uses and a small chart of accounts:
//   kalvonte-akuntansi-db HOST PORT USER PASSWORD DATABASE
#include "ArConnection.h"
#include "ArErrors.h"
#include "ArSqlText.h"
#include "DatabaseAkuntansi.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 6) {
        err << "usage: kalvonte-akuntansi-db HOST PORT USER PASSWORD DATABASE\n";
        return 2;
    }
    try {
        TArConnection c;
        c.setHostName(args[1]);
        c.setPort(args[2].toInt());
        c.setUserName(args[3]);
        c.setPassword(args[4]);
        c.connect();
        c.exec(SqlFormat("CREATE DATABASE IF NOT EXISTS %1", {SqlName(args[5])}));
        c.disconnect();
        c.setDatabaseName(args[5]);
        c.connect();
        BuatDatabaseAkuntansi(c.database(), true);
    } catch (const EArError &e) {
        err << e.message() << "\n";
        return 1;
    }
    return 0;
}
