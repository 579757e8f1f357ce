#pragma once

#include "ArFunctions.h"
#include "ArPrompter.h"

#include <QString>

#include <initializer_list>
#include <utility>

// The outcome of checking input before a save: the message for the user
// and the field to focus (empty when none). An empty message accepts.
struct TCheckResult
{
    QString message;
    QString field;

    bool ok() const { return message.isEmpty(); }
};

// "<caption> harus diisi" on the field.
inline TCheckResult RequiredCheck(const QString &field, const QString &caption)
{
    return {caption + QStringLiteral(" harus diisi"), field};
}

// A refused check: focuses the control (when there is one), warns and aborts
// silently. An accepted check does nothing.
inline void ShowCheck(const TCheckResult &check, QObject *control)
{
    if (check.ok())
        return;
    if (control)
        Prompter()->focusControl(control);
    ShowWarning(check.message, true);
}

// ShowCheck on the control of the refused field, by field name.
inline void ShowCheck(const TCheckResult &check, std::initializer_list<std::pair<QString, QObject *>> controls)
{
    QObject *focus = nullptr;
    for (const auto &[field, control] : controls) {
        if (!check.field.isEmpty() && field == check.field)
            focus = control;
    }
    ShowCheck(check, focus);
}
