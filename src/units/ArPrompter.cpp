/*
 * Keeps one process-wide prompter pointer, which starts at a private prompter that prints the
 * caption and text to standard error.
 */
#include "ArPrompter.h"

#include <cstdio>

TPrompter::~TPrompter() = default;

void TPrompter::focusControl(QObject *) {}

NChoice TPrompter::choose(const QString &caption, const QString &text)
{
    message(mkInfo, caption, text);
    return chCancel;
}

namespace {

class StdErrPrompter final : public TPrompter
{
public:
    bool message(NMsgKind, const QString &caption, const QString &text) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
        // Returns false, so a confirmation through it never counts as Yes.
        return false;
    }
};

StdErrPrompter g_default;
TPrompter *g_current = &g_default;

} // namespace

TPrompter *Prompter()
{
    return g_current;
}

TPrompter *SetPrompter(TPrompter *prompter)
{
    // Reports the default as null, so passing the result back reinstalls the default.
    TPrompter *previous = g_current == &g_default ? nullptr : g_current;
    g_current = prompter ? prompter : &g_default;
    return previous;
}
