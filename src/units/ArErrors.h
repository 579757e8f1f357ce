#pragma once

#include <QString>
#include <exception>

// Ends the current operation without any message. The slot guard swallows it.
class SilentAbort : public std::exception
{
public:
    const char *what() const noexcept override { return "silent abort"; }
};

// An ordinary error carrying a message for the user.
class EArError : public std::exception
{
public:
    explicit EArError(QString message)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }
    // Tells one more thing the failure did, on a line of its own after the
    // message.
    void addNote(const QString &note)
    {
        m_message += QStringLiteral("\r\n") + note;
        m_utf8 = m_message.toUtf8();
    }

private:
    QString m_message;
    QByteArray m_utf8;
};
