#pragma once

#include <QString>
#include <functional>
#include <memory>

class QObject;
class TArReport;
class TReportData;
struct TRenderedReport;

// What a report needs of the screen and the printer: previews, direct
// printing and the designer. The program installs the window version
// (InstallReportWidgetView); each TArReport gets its own view.
class TArReportView
{
public:
    virtual ~TArReportView();

    // Shows the pages embedded in `host`, filling it (returns at once), or,
    // without a host, in a modal window. `created` runs once the preview exists.
    // The host is the window panel of the screen version (a QWidget there).
    virtual void showPreview(const TRenderedReport &report, QObject *host, const std::function<void()> &created) = 0;
    // On the workstation's default printer, without a dialog; without one
    // the screen version shows the pages in its modal preview instead.
    virtual void print(const TRenderedReport &report) = 0;
    // The modal designer on the layout file; `source` replaces a missing file's starting text.
    virtual void design(const QString &fileName, const TReportData &data, const QString &source) = 0;

    virtual bool isPreviewOpen() const = 0;
    virtual void closePreview() = 0;
    virtual void resizePreview() = 0;
    virtual void scrollPreview(int delta, bool sideways, bool zoom) = 0;
};

using TArReportViewFactory = std::function<std::unique_ptr<TArReportView>(TArReport &)>;

// Installs the factory of report views (an empty one removes it) and returns the previous one.
TArReportViewFactory SetReportViewFactory(TArReportViewFactory factory);
// A new view for the report. Throws EArError when no factory is installed.
std::unique_ptr<TArReportView> CreateReportView(TArReport &report);
