#pragma once

#include "ArListReport.h"

#include <memory>

class QWidget;
class TArDBGrid;
class TArReport;

// The list report printed by the report engine. A list whose layout file is
// missing prints on the default list layout with its visible columns.
class TArEngineListReport final : public TListReport
{
public:
    TArEngineListReport(const QString &layoutFile, const QString &alias, TArDataset *dataset, QWidget *previewHost);
    ~TArEngineListReport() override;

    TArDataset *dataset() const override;
    void setVariables(const QStringList &names, const QVariantList &values) override;
    void setVariable(const QString &name, const QVariant &value) override;
    void addDataset(const QString &alias, TArDataset *dataset) override;
    void addCompanyDataset() override;
    void preview() override;
    bool previewOpen() const override;
    void closePreview() override;
    void resizePreview() override;
    void scrollPreview(int step, bool sideways, bool zoom) override;
    void design() override;

    TArReport &report() const { return *m_report; }

private:
    std::unique_ptr<TArReport> m_report;
    QStringList m_names;
    QVariantList m_values;
};

// The columns the grid shows, in their order on screen, with their captions
// and widths.
QList<TListColumn> ListColumnsOfGrid(const TArDBGrid &grid);

// The list-report factory of the form services.
std::unique_ptr<TListReport> CreateEngineListReport(const QString &layoutFile, const QString &alias,
                                                   TArDataset *dataset, QWidget *previewHost);
// Puts that factory into the installed form services, keeping the others.
void InstallEngineListReports();
