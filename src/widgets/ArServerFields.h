#pragma once

#include <QString>

class QCheckBox;
class QLineEdit;
class TArConnection;

// The server fields of a database setting window.
struct TServerFields
{
    QLineEdit *server;
    QLineEdit *database;
    QLineEdit *port;
    QLineEdit *username;
    QLineEdit *password;
    QCheckBox *serverDefault;   // the bundled server's account

    // The connection's settings ("localhost" and `defaultDatabase` where it
    // has none); the box ticked when its account may be the bundled server's.
    void load(const TArConnection *connection, const QString &defaultDatabase) const;
    // With the box ticked the bundled server's port and account, not
    // editable; otherwise the fields editable as they are.
    void applyDefault() const;
};
