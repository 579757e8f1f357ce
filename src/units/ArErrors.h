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

private:
    QString m_message;
    QByteArray m_utf8;
};
