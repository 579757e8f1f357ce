/*
 * Builds the expected retail schema from four resource schema files; problems are reported through
 * error, which callers require to be empty.
 */
#pragma once

#include "SchemaSnapshot.h"

// The expected tables and routines of a retail database (schema.qrc).
inline SchemaSnapshot ExpectedRetailSchema(QString *error)
{
    return SchemaSnapshot::fromFiles({QStringLiteral(":/fixture/schema/core.schema"),
                                      QStringLiteral(":/fixture/schema/documents.schema"),
                                      QStringLiteral(":/fixture/schema/payments.schema"),
                                      QStringLiteral(":/fixture/schema/routines.schema")},
                                     error);
}
