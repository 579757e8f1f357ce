/*
 * Keeps report datasets, master-detail links and variables in small ordered lists of name and
 * value pairs. Each lookup is a linear search that ignores letter case, so the first entry with a
 * name wins and setting that name again replaces it in place. TMemoryDataSource serves rows held
 * in memory and returns a null QVariant for reads out of range.
 */
#include "ReportData.h"

#include "ArErrors.h"

namespace {

// A linear scan that ignores case and returns the first match's index, or -1 when there is none.
template<typename T>
qsizetype indexOfName(const QList<QPair<QString, T>> &list, const QString &name)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

TReportDataSource::~TReportDataSource() = default;

int TReportDataSource::fieldIndex(const QString &name) const
{
    // Goes through the virtual fieldCount and fieldName, so it works for any source that does not
    // override it.
    for (int i = 0, n = fieldCount(); i < n; ++i) {
        if (fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

TMemoryDataSource::TMemoryDataSource(QStringList fields, QList<QVariantList> rows)
    : m_fields(std::move(fields)), m_rows(std::move(rows))
{
}

void TMemoryDataSource::addRow(QVariantList row)
{
    m_rows.append(std::move(row));
}

QVariant TMemoryDataSource::value(int row, int field) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    // Rows may differ in length: a field past a row's end reads as a null QVariant through
    // QList::value.
    return m_rows[row].value(field);
}

void TReportData::setMain(const QString &alias, const TReportDataSource *source)
{
    m_mainAlias = alias;
    // The dataset is also registered under its alias. Calling setMain again with another alias
    // leaves the old alias's dataset in the list.
    addDataset(alias, source);
}

void TReportData::addDataset(const QString &alias, const TReportDataSource *source)
{
    const qsizetype i = indexOfName(m_datasets, alias);
    if (i >= 0)
        m_datasets[i].second = source;
    else
        m_datasets.append({alias, source});
}

void TReportData::clearDatasets()
{
    // The main source is looked up before the lists are cleared. When no dataset is stored under
    // the main alias, nothing is kept. Links are dropped as well.
    const TReportDataSource *main = dataset(m_mainAlias);
    m_datasets.clear();
    m_links.clear();
    if (main)
        m_datasets.append({m_mainAlias, main});
}

const TReportDataSource *TReportData::dataset(const QString &alias) const
{
    const qsizetype i = indexOfName(m_datasets, alias);
    return i >= 0 ? m_datasets[i].second : nullptr;
}

QStringList TReportData::aliases() const
{
    QStringList out;
    for (const auto &d : m_datasets)
        out.append(d.first);
    return out;
}

void TReportData::link(const QString &detail, const QString &master, const QStringList &masterFields,
                       const QStringList &detailFields)
{
    // The check comes before any change, so a rejected call leaves the links as they were.
    if (masterFields.isEmpty() || masterFields.size() != detailFields.size())
        throw EArError(QStringLiteral("Field penghubung dataset %1 dan %2 tidak sepasang.").arg(master, detail));
    const qsizetype i = indexOfName(m_links, detail);
    const Link l{master, masterFields, detailFields};
    if (i >= 0)
        m_links[i].second = l;
    else
        m_links.append({detail, l});
}

const TReportData::Link *TReportData::linkOf(const QString &detail) const
{
    const qsizetype i = indexOfName(m_links, detail);
    // The pointer refers into m_links and holds only until the next link or clearDatasets call
    // changes that list.
    return i >= 0 ? &m_links[i].second : nullptr;
}

void TReportData::setVariable(const QString &name, const QVariant &value)
{
    const qsizetype i = indexOfName(m_variables, name);
    if (i >= 0)
        m_variables[i].second = value;
    else
        m_variables.append({name, value});
}

bool TReportData::variable(const QString &name, QVariant *value) const
{
    const qsizetype i = indexOfName(m_variables, name);
    if (i < 0)
        return false;
    // value may be null, to test only whether the variable exists.
    if (value)
        *value = m_variables[i].second;
    return true;
}
