#pragma once

#include "ReportPages.h"

class TReportData;
class TReportLayout;

// Lays the layout's bands out over the data, page by page. Throws EArError
// (naming the layout line) for an unknown dataset or field.
TRenderedReport RenderReport(const TReportLayout &layout, const TReportData &data);
