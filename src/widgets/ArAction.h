#pragma once

#include <QAction>

#include <functional>

class QAbstractButton;

// An action whose handler can be replaced and run directly.
//
// execute() runs the handler and lets its errors (a silent abort included)
// reach the caller, so one handler can run another as a step; a trigger from
// a shortcut, menu or button runs it through the slot guard. A subclass that
// extends a base handler keeps the old one (onExecute()) and calls it first.
class TArAction : public QAction
{
    Q_OBJECT

public:
    using Handler = std::function<void()>;

    TArAction(const QString &name, const QString &caption, QObject *parent);

    void setOnExecute(Handler handler) { m_handler = std::move(handler); }
    const Handler &onExecute() const { return m_handler; }
    // False when there is no handler.
    bool execute();

    // Set while the action is off only because the user lacks the right for
    // it: its shortcut then shows the refusal instead of doing nothing.
    void setDeniedByRight(bool denied) { m_denied = denied; }
    bool deniedByRight() const { return m_denied; }

signals:
    // The handler ran to its end without an error.
    void executed();

private:
    Handler m_handler;
    bool m_denied = false;
};

// Makes a button show the action (text, icon, hint, enabled, visible) and
// trigger it when clicked.
void BindActionButton(QAbstractButton *button, QAction *action);
