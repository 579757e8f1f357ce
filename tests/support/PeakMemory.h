#pragma once

#include <QtGlobal>

// The resident memory of this process (Linux): starts its peak again at
// what the process holds now, and reads the peak's growth since then.
class TPeakMemory
{
public:
    // False where the peak cannot be started again.
    bool start();
    // Kilobytes the peak grew since start().
    qint64 grownKb() const;

private:
    qint64 m_before = 0;
};
