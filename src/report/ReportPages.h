#pragma once

// A rendered report: pages of device-independent items in millimetres, plus
// the band rows with their cells for the tabular exports.

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <variant>

class QFont;

struct TReportFont
{
    QString family;
    double size = 9;        // points
    bool bold = false, italic = false, underline = false;

    // The font at `pointScale` times its size (for devices drawing at another resolution).
    QFont toQFont(double pointScale = 1.0) const;
    friend bool operator==(const TReportFont &, const TReportFont &) = default;
};

// Lines of text, already broken; line i is drawn at rect.top() + i * lineHeight,
// aligned horizontally in rect.
struct TReportTextItem
{
    QRectF rect;
    QStringList lines;
    double lineHeight = 0;
    TReportFont font;
    Qt::Alignment align = Qt::AlignLeft;
    QColor color = Qt::black;
};

struct TReportLineItem
{
    QPointF from, to;
    double width = 0.2;
    QColor color = Qt::black;
    Qt::PenStyle style = Qt::SolidLine;
};

// A rectangle with an optional border (width 0: none) and fill (invalid: none).
struct TReportRectItem
{
    QRectF rect;
    double lineWidth = 0;
    QColor lineColor = Qt::black;
    QColor fill;
};

struct TReportImageItem
{
    QRectF rect;
    QImage image;
};

using TReportItem = std::variant<TReportTextItem, TReportLineItem, TReportRectItem, TReportImageItem>;

// Visits a TReportItem with one lambda per kind.
template<class... F>
struct Overloaded : F... { using F::operator()...; };

enum class TReportRowKind { Title, PageHeader, Header, GroupHeader, MasterData, DetailData, GroupFooter, Footer,
                            Summary, PageFooter };

// One text object of a printed band, placed relative to the band (and to
// its column). `value` is the typed value when the object shows a single
// expression, else the text.
struct TReportCell
{
    double left = 0, top = 0, width = 0;
    Qt::Alignment align = Qt::AlignLeft;
    QString text;
    QVariant value;
    QString format;
};

struct TReportRow
{
    TReportRowKind kind = TReportRowKind::MasterData;
    double top = 0;
    QList<TReportCell> cells;
};

struct TRenderedPage
{
    QSizeF size;            // mm
    QList<TReportItem> items;
    QList<TReportRow> rows;
};

struct TRenderedReport
{
    QString name;           // layout file name without folder and extension
    QList<TRenderedPage> pages;
    // The main dataset had no rows: exports write nothing.
    bool mainEmpty = false;
    // For a dot-matrix printer: the character grid of a page (0: a drawn report).
    int charsPerLine = 0, linesPerPage = 0;

    int pageCount() const { return int(pages.size()); }
};
