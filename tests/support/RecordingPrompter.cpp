/*
 * Test prompter that installs itself process-wide, records every message, answers from queued
 * replies and puts back the prompter it displaced when destroyed.
 */
#include "RecordingPrompter.h"

#include <QStringList>

RecordingPrompter::RecordingPrompter()
    : m_previous(SetPrompter(this))
{
}

RecordingPrompter::~RecordingPrompter()
{
    SetPrompter(m_previous);
}

bool RecordingPrompter::message(NMsgKind kind, const QString &caption, const QString &text)
{
    m_messages.append({kind, caption, text});
    if (kind != mkConfirm)
        return false;
    // Only confirm messages take an answer. The oldest queued answer is consumed, so answers pair
    // with questions in the order they are asked.
    return m_answers.isEmpty() ? false : m_answers.takeFirst();
}

NChoice RecordingPrompter::choose(const QString &caption, const QString &text)
{
    m_messages.append({mkConfirm, caption, text});
    return m_choices.isEmpty() ? chCancel : m_choices.takeFirst();
}

void RecordingPrompter::focusControl(QObject *control)
{
    m_focused = control;
}

void RecordingPrompter::clear()
{
    m_messages.clear();
    m_answers.clear();
    m_choices.clear();
    m_focused = nullptr;
}

QStringList RecordingPrompter::texts() const
{
    QStringList out;
    for (const Message &m : m_messages)
        out << m.text;
    return out;
}
