#include "ArSession.h"

QStringList SessionSetupStatements()
{
    return {
        QStringLiteral("SET NAMES utf8mb4 COLLATE utf8mb4_general_ci"),
        QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"),
        QStringLiteral("SET SESSION sql_mode = 'STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION'"),
        // As large as the server allows: a list of open cost layers is never cut.
        QStringLiteral("SET SESSION group_concat_max_len = 4294967295"),
    };
}

QString ConnectOptions()
{
    // Found rows, not changed rows: an UPDATE that matches its row counts
    // even when the values were already the same.
    return QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10;CLIENT_FOUND_ROWS");
}
