#pragma once

#include "ArPrompter.h"

// Message boxes as modal dialogs, centred, with the fixed captions and
// Indonesian buttons; questions have "&Ya" and "&Tidak" and Esc answers Tidak.
class TGuiPrompter final : public TPrompter
{
public:
    bool message(NMsgKind kind, const QString &caption, const QString &text) override;
    // "&Ya", "&Tidak" and "&Batal"; Enter, Esc and the title bar answer Batal.
    NChoice choose(const QString &caption, const QString &text) override;
    // Makes every tab page on the way to the control current, then focuses it.
    void focusControl(QObject *control) override;
};
