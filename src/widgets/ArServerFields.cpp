/*
 * Fills a settings window's server fields from a connection and locks them to the bundled server's
 * account when its box is ticked. load sets the fields and the box; applyDefault then reads the
 * box, so it has to run after load and after each change of the box.
 */
#include "ArServerFields.h"

#include "ArConnection.h"
#include "BundledServer.h"

#include <QCheckBox>
#include <QLineEdit>

void TServerFields::load(const TArConnection *connection, const QString &defaultDatabase) const
{
    const QString host = connection ? connection->hostName() : QString();
    const QString name = connection ? connection->databaseName() : QString();
    const int portNumber = connection ? connection->port() : 0;
    const QString user = connection ? connection->userName() : QString();
    const QString secret = connection ? connection->password() : QString();
    // A null connection or an empty host shows localhost; a null connection's port 0 shows as 0.
    server->setText(host.isEmpty() ? QStringLiteral("localhost") : host);
    database->setText(name.isEmpty() ? defaultDatabase : name);
    port->setText(QString::number(portNumber));
    username->setText(user);
    password->setText(secret);
    // The bundled server's account, which our private server really has.
    serverDefault->setChecked((user.isEmpty() || user == BundledServer::User)
                              && (portNumber == 0 || portNumber == BundledServer::Port)
                              && (secret.isEmpty() || secret == BundledServer::Password));
}

void TServerFields::applyDefault() const
{
    const bool useDefault = serverDefault->isChecked();
    if (useDefault) {
        port->setText(QString::number(BundledServer::Port));
        username->setText(BundledServer::User);
        password->setText(BundledServer::Password);
    }
    // Server and database stay editable either way; only these three follow the box.
    for (QLineEdit *e : {port, username, password})
        e->setEnabled(!useDefault);
}
