/*
 * Wraps QAction so a replaceable handler runs either directly through execute, which lets errors
 * reach the caller, or from a trigger, which runs it under RunGuarded with the action's parent.
 */
#include "ArAction.h"

#include "ArGuard.h"

#include <QAbstractButton>
#include <QPointer>

TArAction::TArAction(const QString &name, const QString &caption, QObject *parent)
    : QAction(caption, parent)
{
    setObjectName(name);
    connect(this, &QAction::triggered, this, [this] {
        RunGuarded(this->parent(), [this] { execute(); });
    });
}

bool TArAction::execute()
{
    if (!m_handler)
        return false;
    // A copy: the handler may replace itself while it runs.
    const Handler handler = m_handler;
    // The handler may delete the action; executed is emitted only if the action still exists.
    const QPointer<TArAction> self(this);
    handler();
    if (self)
        emit executed();
    return true;
}

void BindActionButton(QAbstractButton *button, QAction *action)
{
    const auto sync = [button, action] {
        button->setText(action->text());
        button->setIcon(action->icon());
        button->setToolTip(action->toolTip());
        button->setEnabled(action->isEnabled());
        button->setVisible(action->isVisible());
    };
    sync();
    QObject::connect(action, &QAction::changed, button, sync);
    QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
}
