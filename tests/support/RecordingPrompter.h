#pragma once

#include "ArPrompter.h"

#include <QList>
#include <QPointer>
#include <QString>

// Keeps every message and answers questions from a queue (No when empty).
// Installs itself for its lifetime.
class RecordingPrompter final : public TPrompter
{
public:
    struct Message
    {
        NMsgKind kind;
        QString caption;
        QString text;
    };

    RecordingPrompter();
    ~RecordingPrompter() override;

    bool message(NMsgKind kind, const QString &caption, const QString &text) override;
    void focusControl(QObject *control) override;
    // Recorded as a mkConfirm message; answered from its own queue, Cancel when empty.
    NChoice choose(const QString &caption, const QString &text) override;

    void answer(bool yes) { m_answers.append(yes); }
    void answerChoice(NChoice choice) { m_choices.append(choice); }
    void clear();

    const QList<Message> &messages() const { return m_messages; }
    QString lastText() const { return m_messages.isEmpty() ? QString() : m_messages.last().text; }
    QStringList texts() const;
    QObject *focused() const { return m_focused; }

private:
    QList<Message> m_messages;
    QList<bool> m_answers;
    QList<NChoice> m_choices;
    QPointer<QObject> m_focused;
    TPrompter *m_previous = nullptr;
};
