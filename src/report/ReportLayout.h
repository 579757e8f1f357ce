#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <memory>

namespace ReportModel { struct Report; }

// Callers name layouts "X.fr3" and the style file "style.fs3"; both are kept
// as XML beside them: "X.xml", "style.xml". Other names are returned unchanged.
QString ReportLayoutFile(const QString &path);

// A banded report layout (format: docs/report-format.md). Immutable once
// read; copies share it.
class TReportLayout
{
public:
    TReportLayout();

    // Reads the layout file (through ReportLayoutFile) and applies "style.xml"
    // from its folder when present. Throws EArError (in Indonesian, with the
    // line) when a file is missing or wrong.
    static TReportLayout load(const QString &fileName);
    // Reads layout text; `folder` is where "style.xml" and relative picture
    // files are looked for. `fileName` only names the layout in messages.
    static TReportLayout parse(const QByteArray &xml, const QString &folder, const QString &fileName = QString());

    bool isNull() const { return !m_report; }
    QString fileName() const;
    QSizeF pageSize() const;      // mm; for roll paper the height is 0
    bool isRoll() const;

    const ReportModel::Report &model() const { return *m_report; }

private:
    std::shared_ptr<const ReportModel::Report> m_report;
};
