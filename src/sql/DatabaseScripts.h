#pragma once

#include "SqlScript.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

// The creation script of a new retail database: "SET FOREIGN_KEY_CHECKS=0;",
// its first tables, "SET FOREIGN_KEY_CHECKS=1;". The upgrade steps then bring
// those tables to their present layout and add the others.
QString CreateDatabaseScript();

// The scripts a new database is made from. The set-up dialog takes a copy
// when it opens.
struct TDatabaseScripts
{
    QString createDatabase;  // the tables (CreateDatabaseScript)
    QString createProcedure; // the ten routines, delimiter "$$"
    QString kosongkan;       // empties the master and document tables and seeds them
    QString isiMaster;       // sample master data
    QString isiProses;       // sample transactions

    static TDatabaseScripts BuiltIn();
};

// One dated upgrade step. Its statements run in order, each on its own.
struct TUpgradeStep
{
    QDate date;
    QString script; // delimiter ";"; a DELIMITER line may switch it

    QList<TSqlStatement> statements() const { return SplitSqlScript(script); }
};

// Every upgrade step, oldest first.
const QList<TUpgradeStep> &UpgradeSteps();

// The program's routines in their latest text (the creation's, renewed by the
// steps), by name.
QMap<QString, QString> ProgramRoutines();
