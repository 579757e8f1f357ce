#pragma once

#include "ArDecimal.h"

#include <QString>
#include <QStringList>

#include <initializer_list>

class EDatabaseError;
class TArConnection;
class TArDataset;

// What a column takes: the characters of a text, the range and decimals of
// a number. Edits bound to the column take no more, so that a value never
// reaches the server only to be refused there.
struct TColumnLimits
{
    int maxChars = 0;        // text; 0: no limit known
    bool numeric = false;    // minimum and maximum hold
    bool integer = false;
    int scale = 0;           // decimals of a DECIMAL
    TDecimal minimum;
    TDecimal maximum;
};

// The limits of a column by its name and its COLUMN_TYPE as the server
// describes it ("varchar(20)", "decimal(19,4) unsigned", "int(11)"). A name
// with "persen" is a percentage: 0 to 100 besides its type's range.
TColumnLimits LimitsOfColumn(const QString &name, const QString &columnType);

// The limits of a dataset field: by the column of its table, read from the
// server once per table and connection; by the field itself when the field
// has no table (an expression) or the server cannot say.
TColumnLimits FieldLimits(const TArDataset &dataset, const QString &field);
// The limits of a table's column, read from the server once per table and
// connection (none given: the retail connection); none known when there is
// no connection or the server cannot say.
TColumnLimits ColumnLimits(const QString &table, const QString &column, TArConnection *connection = nullptr);
// A value on its way into a column, with the field's name for the user.
struct TNilaiKolom
{
    QString label;
    TDecimal value;
    QString table;
    QString column;
};
// Empty when every value fits its column (or its limits are unknown), else
// for the first that does not "<label> <value> melebihi batas yang bisa
// disimpan (<max>)" or "... kurang dari batas yang bisa disimpan (<min>)",
// numbers the Indonesian way.
QString CekBatasKolom(std::initializer_list<TNilaiKolom> nilai, TArConnection *connection = nullptr);
// Forgets the columns read so far (after the schema changed).
void ClearColumnLimits();

// The columns of the key a duplicate-key error (1062) names, in key order;
// empty when the statement's table or the key cannot be told.
QStringList DuplicateKeyColumns(const EDatabaseError &error);
