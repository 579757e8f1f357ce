#pragma once

#include "ArPrompter.h"

// Message boxes as modal dialogs, centred, with the fixed captions; questions
// have "&Yes" and "&No" and Esc answers No.
class TGuiPrompter final : public TPrompter
{
public:
    bool message(NMsgKind kind, const QString &caption, const QString &text) override;
    // "&Yes", "&No" and "&Cancel"; Esc and the title bar answer Cancel.
    NChoice choose(const QString &caption, const QString &text) override;
    // Makes every tab page on the way to the control current, then focuses it.
    void focusControl(QObject *control) override;
};
