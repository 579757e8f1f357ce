#pragma once

#include <QString>

#include <memory>

class QSqlDatabase;
class ScratchDatabase;
class TArDB;

// Builds the retail tables in the scratch database: the creation script,
// then every upgrade step's statements in order, a refused one skipped as
// the upgrade skips it. Returns the empty text on success, else what went
// wrong.
QString BuildRetailSchema(const ScratchDatabase &scratch);
QString BuildRetailSchema(const QSqlDatabase &db);

// BuildRetailSchema, then a data module (made when `dataModule` is empty)
// whose retail connection is open on the scratch database.
QString OpenRetailDatabase(const ScratchDatabase &scratch, std::unique_ptr<TArDB> &dataModule);
