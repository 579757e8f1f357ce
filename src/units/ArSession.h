#pragma once

#include <QStringList>

// Statements run after every open of a connection: UTF-8 text, read-committed
// isolation, a pinned strict SQL mode (backslash escapes on, double quotes for
// strings) and a roomy GROUP_CONCAT.
QStringList SessionSetupStatements();

// Connection options for the QMYSQL driver that every connection uses.
QString ConnectOptions();
