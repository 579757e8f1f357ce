#pragma once

#include <QByteArray>
#include <QString>

// A minimal ZIP archive of stored (uncompressed) entries, enough for
// OpenDocument files, whose first entry must be stored.
class TReportZip
{
public:
    void add(const QString &name, const QByteArray &data);
    QByteArray finish();

private:
    QByteArray m_data;
    QByteArray m_directory;
    int m_count = 0;
};
