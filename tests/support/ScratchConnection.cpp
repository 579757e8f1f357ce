/*
 * Copies the test server settings and the scratch database's name onto a connection and opens it,
 * returning a thrown EArError as its message text.
 */
#include "ScratchConnection.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "ScratchDatabase.h"

QString ConnectToScratch(const ScratchDatabase &scratch, TArConnection *connection)
{
    TArConnection *c = ResolveConnection(connection);
    if (!c)
        return QStringLiteral("no connection: create a TArDB first");
    c->setHostName(ScratchDatabase::host());
    c->setPort(ScratchDatabase::port());
    c->setUserName(ScratchDatabase::user());
    c->setPassword(ScratchDatabase::password());
    c->setDatabaseName(scratch.name());
    try {
        c->connect();
    } catch (const EArError &e) {
        return e.message();
    }
    return {};
}
