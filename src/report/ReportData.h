#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// What a report reads: rows of named fields with typed values. Values are
// QVariant holding null, integers, TDecimal (amounts and quantities), double,
// QString, QDate, QDateTime, QTime, bool or QByteArray (pictures).
class TReportDataSource
{
public:
    virtual ~TReportDataSource();

    virtual int rowCount() const = 0;
    virtual int fieldCount() const = 0;
    virtual QString fieldName(int field) const = 0;
    virtual QVariant value(int row, int field) const = 0;

    // Letter case ignored; -1 when the source has no such field.
    virtual int fieldIndex(const QString &name) const;
};

// Rows kept in memory; for tests and small fixed datasets.
class TMemoryDataSource final : public TReportDataSource
{
public:
    explicit TMemoryDataSource(QStringList fields, QList<QVariantList> rows = {});

    void addRow(QVariantList row);

    int rowCount() const override { return int(m_rows.size()); }
    int fieldCount() const override { return int(m_fields.size()); }
    QString fieldName(int field) const override { return m_fields.value(field); }
    QVariant value(int row, int field) const override;

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
};

// The datasets and variables one report run sees. Sources are not owned and
// must outlive every render that uses this object. Aliases, field names and
// variable names are matched ignoring letter case.
class TReportData
{
public:
    struct Link
    {
        QString master;
        QStringList masterFields;
        QStringList detailFields;
    };

    // The dataset that data bands without a dataset attribute print.
    void setMain(const QString &alias, const TReportDataSource *source);
    QString mainAlias() const { return m_mainAlias; }

    // Adds a dataset, or replaces the one under the same alias.
    void addDataset(const QString &alias, const TReportDataSource *source);
    void clearDatasets();   // keeps the main dataset
    const TReportDataSource *dataset(const QString &alias) const;
    QStringList aliases() const;

    // Makes `detail` a detail of `master`: for each master row only the detail
    // rows whose detailFields equal the master's masterFields are seen.
    // Throws EArError when the field lists differ in length or are empty.
    void link(const QString &detail, const QString &master, const QStringList &masterFields,
              const QStringList &detailFields);
    const Link *linkOf(const QString &detail) const;

    // Replaces the first variable of that name, or appends one.
    void setVariable(const QString &name, const QVariant &value);
    void clearVariables() { m_variables.clear(); }
    // The value of the first variable of that name; false when there is none.
    bool variable(const QString &name, QVariant *value) const;
    const QList<QPair<QString, QVariant>> &variables() const { return m_variables; }

private:
    QString m_mainAlias;
    QList<QPair<QString, const TReportDataSource *>> m_datasets;
    QList<QPair<QString, Link>> m_links;
    QList<QPair<QString, QVariant>> m_variables;
};
