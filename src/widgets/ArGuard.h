#pragma once

#include <QObject>

#include <functional>

// Runs the body of a slot so that no exception reaches the event loop: a
// silent abort shows nothing, a database error goes to ShowDBError, any other
// error is shown as an error box. Returns whether the body ran to its end.
bool RunGuarded(QObject *sender, const std::function<void()> &body);

// Connects a signal to a slot body that runs guarded, with `context` as the
// receiver (the connection ends with it) and as the sender of errors.
template <typename Sender, typename Signal, typename Body>
QMetaObject::Connection ConnectGuarded(Sender *sender, Signal signal, QObject *context, Body body)
{
    return QObject::connect(sender, signal, context, [context, body = std::move(body)] {
        RunGuarded(context, body);
    });
}
