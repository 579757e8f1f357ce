#pragma once

// The parsed layout. Internal to the engine: callers use TReportLayout.

#include "ReportExpression.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

namespace ReportModel {

enum Border { NoBorder = 0, BorderLeft = 1, BorderTop = 2, BorderRight = 4, BorderBottom = 8, BorderAll = 15 };

// Look of a text object; unset members fall back to the style, then to the report.
struct Look
{
    std::optional<QString> font;
    std::optional<double> fontSize;
    std::optional<bool> bold, italic, underline;
    std::optional<QColor> color, background, borderColor;
    std::optional<Qt::Alignment> align, valign;
    std::optional<int> borders;
    std::optional<double> borderWidth, padding;
    std::optional<QString> format;

    // Members set in `over` win.
    Look mergedWith(const Look &over) const;
};

enum class ObjectKind { Text, Line, Frame, Picture, Barcode, CheckBox };
enum class Fit { Keep, Stretch, Center };

struct Object
{
    ObjectKind kind = ObjectKind::Text;
    QRectF rect;          // mm, relative to the band
    int line = 0;         // where it stands in the layout file
    TReportExpression printIf;

    // text
    TReportTemplate text;
    QString style;
    Look look;            // resolved: every member set
    bool hideZero = false;
    bool grow = false;
    bool wrap = true;

    // line, frame, check box
    double lineWidth = 0.2;
    QColor color = Qt::black;
    QColor fill;
    Qt::PenStyle pattern = Qt::SolidLine;

    // picture: a field or variable holding the bytes or a path, or a file
    TReportExpression source;
    QString file;
    Fit fit = Fit::Keep;

    // barcode, check box
    TReportExpression value;
    int symbology = 0;
    bool showText = true;
    bool cross = false;   // check box mark
};

enum class BandKind { Title, PageHeader, Header, GroupHeader, MasterData, DetailData, GroupFooter, Footer,
                      Summary, PageFooter };

struct Band
{
    BandKind kind = BandKind::Title;
    double height = 0;
    TReportExpression printIf;
    bool newPage = false;
    int line = 0;
    QList<Object> objects;
};

struct Group
{
    TReportExpression by;
    std::optional<Band> header, footer;
};

struct DataBand
{
    QString alias;        // empty: the main dataset
    Band row;
    std::optional<Band> header, footer;
    QList<Group> groups;  // outermost first
    std::vector<DataBand> details;
    int columns = 1;
    double columnGap = 0;
};

struct Page
{
    QSizeF size{210, 297};   // mm; for roll paper the height is the content's
    QMarginsF margins{10, 10, 10, 10};
    bool roll = false;
    // Continuous paper on a dot-matrix printer: the texts on a grid of
    // characters, sent as plain text (0: not dot-matrix).
    int charsPerLine = 0, linesPerPage = 0;
};

struct Report
{
    QString fileName;
    QString folder;          // for picture files with a relative path
    Page page;
    std::optional<Band> title, pageHeader, pageFooter, summary;
    std::vector<DataBand> data;
    bool usesTotalPages = false;
    // TotalPages is printed somewhere else than in the page footer.
    bool usesTotalPagesOutsidePageFooter = false;
};

} // namespace ReportModel
