/*
 * Measures how far this process's resident-memory peak rises after a starting point, by resetting
 * the kernel's high-water mark and reading /proc/self/status.
 */
#include "PeakMemory.h"

#include <QFile>

namespace {

qint64 statusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

} // namespace

bool TPeakMemory::start()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 to clear_refs resets VmHWM to the current RSS. The reset counts only if the file
    // opened and exactly one byte was written.
    const bool reset = refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
    refs.close();
    m_before = statusKb("VmRSS:");
    return reset && m_before >= 0;
}

qint64 TPeakMemory::grownKb() const
{
    return statusKb("VmHWM:") - m_before;
}
