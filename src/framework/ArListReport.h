#pragma once

#include <QString>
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
    virtual void setVariable(const QString &name, const QVariant &value) = 0;
    // Adds a dataset under an alias; the report does not own it.
    virtual void addDataset(const QString &alias, TArDataset *dataset) = 0;
    // Prepares (running OnPrepare first) and previews inside the window.
    virtual void preview() = 0;
    virtual bool previewOpen() const = 0;
    virtual void closePreview() = 0;
    virtual void design() = 0;

    // Run before each preparation; the list window binds its _OnPrepareReport here.
    std::function<void()> OnPrepare;
};
