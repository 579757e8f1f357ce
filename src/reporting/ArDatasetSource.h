#pragma once

#include "ReportData.h"

#include <QStringList>

#include <vector>

class TArDataset;

// A dataset as report data: its visible rows in their order, DECIMAL fields
// as TDecimal. The dataset must outlive the source.
//
// A query may return one column name twice (a header's and a line's
// "subtotal"): the first keeps the name, the later ones are "subtotal_1",
// "subtotal_2", ... so that a layout reaches each of them.
class TArDatasetSource final : public TReportDataSource
{
public:
    explicit TArDatasetSource(const TArDataset &dataset) : m_dataset(dataset) {}

    const TArDataset &dataset() const { return m_dataset; }

    int rowCount() const override;
    int fieldCount() const override;
    QString fieldName(int field) const override;
    QVariant value(int row, int field) const override;
    int fieldIndex(const QString &name) const override;

    // The names a layout uses for the dataset's fields, in field order.
    static QStringList fieldNames(const TArDataset &dataset);

private:
    const QStringList &names() const;

    const TArDataset &m_dataset;
    mutable QStringList m_names;   // for the fields below
    mutable QStringList m_namesOf;
    struct Converted
    {
        QString text;
        QVariant number;
    };
    mutable std::vector<Converted> m_decimals;   // by field
};
