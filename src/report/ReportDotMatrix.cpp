/*
 * Lays a rendered report onto a fixed character grid for dot-matrix printing. Text items are
 * placed by rounding their millimetre positions to cells. Horizontal lines become dashes, but only
 * where their row is still blank, and trailing blanks are trimmed. DotMatrixText joins the pages
 * with form feeds, DotMatrixBytes turns that into CR LF single-byte output, DotMatrixPreview draws
 * the same grid as one monospaced text item per page, and SetDotMatrixGrid fixes the grid from the
 * first page.
 */
#include "ReportDotMatrix.h"

#include "ReportPages.h"

#include <QStringList>
#include <cmath>

namespace {

constexpr double CharWidth = 2.54;         // mm: 10 characters an inch
constexpr double LineHeight = 25.4 / 6;    // mm: 6 lines an inch

struct TGrid
{
    int chars = 80, lines = 66;
    double colWidth = CharWidth, rowHeight = LineHeight;
};

TGrid gridOf(const TRenderedReport &report, const TRenderedPage &page)
{
    TGrid g;
    // Explicit counts win; otherwise the page size decides. Example: 210 by 297 mm gives 210 /
    // 2.54 = 82.7, rounded to 83 characters, and 297 / 4.233 = 70.2, rounded to 70 lines. The cell
    // size is then stretched so the grid fills the page exactly.
    g.chars = report.charsPerLine > 0 ? report.charsPerLine : qMax(10, int(std::lround(page.size.width() / CharWidth)));
    g.lines = report.linesPerPage > 0 ? report.linesPerPage : qMax(5, int(std::lround(page.size.height() / LineHeight)));
    g.colWidth = page.size.width() / g.chars;
    g.rowHeight = page.size.height() / g.lines;
    return g;
}

QStringList pageRows(const TRenderedReport &report, const TRenderedPage &page)
{
    const TGrid g = gridOf(report, page);
    // Rows start as full-width runs of spaces so put can write any cell by index.
    QStringList rows(g.lines, QString(g.chars, u' '));
    // Characters outside the grid are dropped, so clipped text never grows a row.
    auto put = [&](int row, int col, const QString &text) {
        if (row < 0 || row >= g.lines)
            return;
        for (int i = 0; i < text.size(); ++i) {
            if (col + i >= 0 && col + i < g.chars)
                rows[row][col + i] = text[i];
        }
    };
    for (const TReportItem &item : page.items) {
        if (const auto *t = std::get_if<TReportTextItem>(&item)) {
            const int width = qMax(1, int(std::lround(t->rect.width() / g.colWidth)));
            for (int i = 0; i < t->lines.size(); ++i) {
                QString text = t->lines[i];
                while (text.endsWith(u' '))
                    text.chop(1);
                // Right and centred texts are trimmed on both sides so padding does not shift
                // their placement.
                if (t->align & (Qt::AlignRight | Qt::AlignHCenter))
                    text = text.trimmed();
                text = text.left(width);
                const int row = int(std::lround((t->rect.top() + i * t->lineHeight) / g.rowHeight));
                int col = int(std::lround(t->rect.left() / g.colWidth));
                if (t->align & Qt::AlignRight)
                    col = int(std::lround(t->rect.right() / g.colWidth)) - int(text.size());
                else if (t->align & Qt::AlignHCenter)
                    col = int(std::lround(t->rect.center().x() / g.colWidth - text.size() / 2.0));
                // The start is held at column 0, and whatever runs past the right edge is dropped
                // by put.
                put(row, qMax(0, col), text);
            }
        }
    }
    // Lines after the texts, only where their row is free.
    for (const TReportItem &item : page.items) {
        const auto *l = std::get_if<TReportLineItem>(&item);
        // Only horizontal lines, within 0.01 mm, are printed. Vertical and slanted lines are
        // skipped.
        if (!l || std::abs(l->from.y() - l->to.y()) > 0.01)
            continue;
        const int row = int(std::floor(l->from.y() / g.rowHeight));
        const int from = qMax(0, int(std::lround(qMin(l->from.x(), l->to.x()) / g.colWidth)));
        const int to = qMin(g.chars, int(std::lround(qMax(l->from.x(), l->to.x()) / g.colWidth)));
        // A line is drawn only when its whole span is still blank, so it never overwrites text.
        if (row < 0 || row >= g.lines || to <= from || !rows[row].mid(from, to - from).trimmed().isEmpty())
            continue;
        put(row, from, QString(to - from, u'-'));
    }
    for (QString &r : rows) {
        while (r.endsWith(u' '))
            r.chop(1);
    }
    // Trailing empty rows go, because the form feed ends the page.
    while (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    return rows;
}

} // namespace

QString DotMatrixText(const TRenderedReport &report)
{
    QString out;
    for (const TRenderedPage &page : report.pages) {
        const QStringList rows = pageRows(report, page);
        for (const QString &r : rows)
            out += r + u'\n';
        // Each page, the last one included, ends with a form feed.
        out += u'\f';
    }
    return out;
}

QByteArray DotMatrixBytes(const QString &text)
{
    QByteArray out;
    // One byte per character plus one extra for each CR added before a newline.
    out.reserve(text.size() + text.count(u'\n'));
    for (const QChar c : text) {
        if (c == u'\n')
            out += "\r\n";
        else
            out += c.unicode() < 256 ? char(c.unicode()) : '?';
    }
    return out;
}

TRenderedReport DotMatrixPreview(const TRenderedReport &report)
{
    TRenderedReport preview = report;
    for (TRenderedPage &page : preview.pages) {
        // The grid comes from the original report, so the preview matches the printed cells.
        const TGrid g = gridOf(report, page);
        TReportTextItem text;
        text.lines = pageRows(report, page);
        text.lineHeight = g.rowHeight;
        text.rect = QRectF(0, 0, page.size.width(), g.lines * g.rowHeight);
        text.font.family = QStringLiteral("DejaVu Sans Mono");
        // A monospaced character is 0.6 of its size wide.
        text.font.size = qMin(g.colWidth / 0.6, g.rowHeight) / 25.4 * 72;
        page.items = {text};
    }
    return preview;
}

void SetDotMatrixGrid(TRenderedReport &report)
{
    // Only charsPerLine is checked, yet both counts are then set from the first page. That one
    // grid is used for every later page.
    if (report.charsPerLine > 0 || report.pages.isEmpty())
        return;
    const QSizeF size = report.pages.first().size;
    report.charsPerLine = qMax(10, int(std::lround(size.width() / CharWidth)));
    report.linesPerPage = qMax(5, int(std::lround(size.height() / LineHeight)));
}
