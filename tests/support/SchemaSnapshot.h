#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class QSqlDatabase;

// The structure of a database in one normal form, so that what the server
// reports and what a text fixture states compare directly: types in lower
// case, utf8mb3 as utf8, defaults as "-" (none), NULL, CURRENT_TIMESTAMP,
// a quoted text or a number, extras in lower case.
struct SchemaColumn
{
    QString name;
    int position = 0;
    QString type;
    bool nullable = true;
    QString defaultValue;
    QString extra;
    QString comment;
    QString collation; // only when it differs from the table's
};

struct SchemaIndex
{
    QString name;
    bool unique = false;
    QStringList columns;
};

struct SchemaForeignKey
{
    QString name;
    QStringList columns;
    QString referencedTable;
    QStringList referencedColumns;
    QString onDelete;
    QString onUpdate;
};

struct SchemaTable
{
    QString name;
    QString engine;
    QString charset;
    QString collation;
    QString options;
    QList<SchemaColumn> columns;
    QList<SchemaIndex> indexes;
    QList<SchemaForeignKey> foreignKeys;
};

struct SchemaRoutine
{
    QString name;           // lower case
    QString type;           // "procedure" or "function"
    QStringList parameters; // in order, "IN nofaktur_in varchar(20)"
    QString sqlMode;        // as the server keeps it; fixtures leave it empty
    QString body;           // the routine's text; fixtures leave it empty
};

class SchemaSnapshot
{
public:
    // Reads every base table and routine of the database from information_schema.
    // On failure the snapshot is empty and error says why.
    static SchemaSnapshot read(const QSqlDatabase &db, const QString &database,
                               QString *error = nullptr);

    // Adds the tables of a fixture text. Format, one item a line:
    //   # comment
    //   table <name> <engine> <charset> <collation> [<option> ...]
    //   | column | TYPE | yes/no | default or - | extra | comment |   (in column order)
    //   primary (col,...)
    //   unique `name` (col,...)
    //   index `name` (col,...)
    //   foreign `name` (col,...) references <table> (col,...) on delete <RULE> on update <RULE>
    //   routine <name> <type> (<MODE> <name> <type>, ...)           (no table line needed)
    // Returns false with error naming the line when the text is malformed.
    bool parse(const QString &text, QString *error = nullptr);

    // Reads and parses the fixture files (Qt resource or disk paths).
    static SchemaSnapshot fromFiles(const QStringList &paths, QString *error = nullptr);

    QMap<QString, SchemaTable> tables;     // by lower-case name
    QMap<QString, SchemaRoutine> routines; // by lower-case name
};

// The differences of actual from expected, one line each, naming the table
// and the column, index or foreign key: "jual: column kembalian: missing".
QStringList DiffSchemas(const SchemaSnapshot &expected, const SchemaSnapshot &actual);

// The same for the routines: "routine sp_kode: parameters are ..., expected ...".
// Bodies and SQL modes are compared where expected has them.
QStringList DiffRoutines(const SchemaSnapshot &expected, const SchemaSnapshot &actual);
