#pragma once

#include <QString>

class QObject;

enum NMsgKind { mkConfirm, mkInfo, mkWarning, mkError };
// Answers of a question with a way back.
enum NChoice { chYes, chNo, chCancel };

// The one place message boxes go through. The program installs a dialog
// version; tests install a recorder that keeps the texts and answers questions.
class TPrompter
{
public:
    virtual ~TPrompter();

    // Shows a message; for mkConfirm returns true only when the user says Yes.
    virtual bool message(NMsgKind kind, const QString &caption, const QString &text) = 0;

    // A question answered Yes, No or Cancel; Cancel unless overridden.
    virtual NChoice choose(const QString &caption, const QString &text);

    // Brings a control into view (its tab page active) and gives it the focus.
    virtual void focusControl(QObject *control);
};

// The prompter in use. Never null: without an installed one, messages go to
// standard error and every question is answered No.
TPrompter *Prompter();

// Installs a prompter (nullptr restores the default) and returns the previous one.
// The caller keeps ownership.
TPrompter *SetPrompter(TPrompter *prompter);
