#pragma once

#include "ArReports.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class TArDataset;

// The list report of a list window, as the report engine offers it: a layout
// over the list's dataset, variables, extra datasets, an embedded preview and
// the designer.
class TListReport
{
public:
    virtual ~TListReport() = default;

    // The dataset the report prints (the list query unless another was given).
    virtual TArDataset *dataset() const = 0;
    // Replaces every variable when both lists have the same, non-zero length;
    // otherwise nothing changes.
    virtual void setVariables(const QStringList &names, const QVariantList &values) = 0;
    // Sets one variable, keeping the others.
    virtual void setVariable(const QString &name, const QVariant &value) = 0;
    // Adds a dataset under an alias (an alias added before is replaced); the
    // report does not own it.
    virtual void addDataset(const QString &alias, TArDataset *dataset) = 0;
    // The "Company" dataset: one row of the company's data as it stands at
    // each preparation.
    virtual void addCompanyDataset() = 0;
    // Prepares (running OnPrepare first) and previews inside the window.
    virtual void preview() = 0;
    virtual bool previewOpen() const = 0;
    virtual void closePreview() = 0;
    // Fits the embedded preview to its panel again.
    virtual void resizePreview() = 0;
    // A mouse-wheel step over the window: scrolls the preview, or zooms it.
    virtual void scrollPreview(int step, bool sideways, bool zoom) = 0;
    virtual void design() = 0;

    // Run before each preparation; the list window binds its _OnPrepareReport here.
    std::function<void()> OnPrepare;
    // The columns a list without a layout of its own prints, asked at each
    // preparation; unset: the dataset's visible fields.
    std::function<QList<TListColumn>()> Columns;
};
