/*
 * Holds the one process-wide factory that CreateReportView calls to build a view for each report;
 * SetReportViewFactory swaps it and returns the previous one.
 */
#include "ArReportView.h"

#include "ArErrors.h"

TArReportView::~TArReportView() = default;

namespace {

TArReportViewFactory &factory()
{
    static TArReportViewFactory f;
    return f;
}

} // namespace

TArReportViewFactory SetReportViewFactory(TArReportViewFactory next)
{
    return std::exchange(factory(), std::move(next));
}

std::unique_ptr<TArReportView> CreateReportView(TArReport &report)
{
    if (!factory())
        throw EArError(QStringLiteral("Tampilan laporan belum tersedia di program ini."));
    return factory()(report);
}
