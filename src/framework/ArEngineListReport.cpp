/*
 * Adapts the engine's TArReport to the TListReport interface. The constructor copies the layout
 * file, alias, dataset and preview host into a TArReport it owns, and most methods pass straight
 * through to it. Variables are mirrored in m_names and m_values so that one of them can be changed
 * and the whole set handed over again. ListColumnsOfGrid derives the fallback list's columns from
 * a grid, and CreateEngineListReport with InstallEngineListReports plug this factory into the form
 * services.
 */
#include "ArEngineListReport.h"

#include "ArDBGrid.h"
#include "ArDataset.h"
#include "ArFormServices.h"
#include "ArReports.h"
#include "TypeUnit.h"

#include <QDir>
#include <QHeaderView>
#include <QWidget>

TArEngineListReport::TArEngineListReport(const QString &layoutFile, const QString &alias, TArDataset *dataset,
                                         QWidget *previewHost)
    : m_report(std::make_unique<TArReport>())
{
    m_report->FileName = layoutFile;
    m_report->Alias = alias;
    m_report->Dataset = dataset;
    m_report->PreviewIn = previewHost;
    // With the fallback on, the report gets its columns from ListColumns. The lambdas read Columns
    // and OnPrepare only when the report calls them, so both may be set after construction;
    // m_report is owned by this object and cannot outlive it.
    m_report->ListFallback = true;
    m_report->ListColumns = [this] { return Columns ? Columns() : QList<TListColumn>(); };
    m_report->OnPrepare = [this](TArReport &) {
        if (OnPrepare)
            OnPrepare();
    };
}

TArEngineListReport::~TArEngineListReport() = default;

TArDataset *TArEngineListReport::dataset() const
{
    return m_report->Dataset;
}

void TArEngineListReport::setVariables(const QStringList &names, const QVariantList &values)
{
    // Empty or mismatched lists are ignored, and the previous variables stay.
    if (names.isEmpty() || names.size() != values.size())
        return;
    m_names = names;
    m_values = values;
    m_report->SetVariables(m_names, m_values);
}

void TArEngineListReport::setVariable(const QString &name, const QVariant &value)
{
    // Example: with names {"Periode"}, setVariable("periode", x) replaces the value at 0 and keeps
    // the stored spelling; an unknown name is appended. Either way the full set is passed on
    // again.
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0) {
            m_values[i] = value;
            m_report->SetVariables(m_names, m_values);
            return;
        }
    }
    m_names.append(name);
    m_values.append(value);
    m_report->SetVariables(m_names, m_values);
}

void TArEngineListReport::addDataset(const QString &alias, TArDataset *dataset)
{
    m_report->AddDataset(dataset, alias);
}

void TArEngineListReport::addCompanyDataset()
{
    m_report->AddCompanyDataset();
}

void TArEngineListReport::preview()
{
    m_report->Preview();
}

bool TArEngineListReport::previewOpen() const
{
    return m_report->IsPreviewOpen();
}

void TArEngineListReport::closePreview()
{
    m_report->ClosePreview();
}

void TArEngineListReport::resizePreview()
{
    m_report->ResizePreview();
}

void TArEngineListReport::scrollPreview(int step, bool sideways, bool zoom)
{
    m_report->ScrollPreview(step, sideways, zoom);
}

void TArEngineListReport::design()
{
    m_report->Design();
}

QList<TListColumn> ListColumnsOfGrid(const TArDBGrid &grid)
{
    QList<TListColumn> columns;
    const QHeaderView *titles = grid.horizontalHeader();
    // Walks in visual order so that moved columns print where the user sees them; hidden and
    // zero-width columns are skipped.
    for (int visual = 0; visual < titles->count(); ++visual) {
        const int c = titles->logicalIndex(visual);
        if (c < 0 || grid.isColumnHidden(c) || grid.columnWidth(c) <= 0)
            continue;
        const QString field = grid.fieldOfColumn(c);
        // A field hidden since the grid last took its columns stays out too.
        const int index = grid.dataset() ? grid.dataset()->fieldIndex(field) : -1;
        // A grid without a dataset gives index -1, so all its columns are skipped and the list is
        // empty.
        if (index < 0 || !grid.dataset()->field(index).Visible)
            continue;
        // A grouped title ("Bayar|Tempo") prints on one line as "Bayar Tempo".
        const QString caption = grid.model()->headerData(c, Qt::Horizontal).toString().replace(u'|', u' ');
        columns.append({field, caption, grid.columnWidth(c)});
    }
    return columns;
}

std::unique_ptr<TListReport> CreateEngineListReport(const QString &layoutFile, const QString &alias,
                                                   TArDataset *dataset, QWidget *previewHost)
{
    // Lists name their layout bare ("DataGudang.fr3"): it lives in the report folder.
    const QString file = layoutFile.isEmpty() || !QDir::isRelativePath(layoutFile) || ReportPath.isEmpty()
        ? layoutFile
        : ReportPath + layoutFile;
    return std::make_unique<TArEngineListReport>(file, alias, dataset, previewHost);
}

void InstallEngineListReports()
{
    // Copies the installed set, replaces one entry and installs it again, so the other services
    // stay.
    TFormServices services = FormServices();
    services.CreateListReport = CreateEngineListReport;
    SetFormServices(std::move(services));
}
