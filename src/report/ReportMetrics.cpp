#include "ReportMetrics.h"

#include "ReportPages.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

#include <deque>

namespace {

constexpr double Dpi = 1200;
constexpr double MmPerPixel = 25.4 / Dpi;

// A paint device of the measuring resolution.
const QImage &device()
{
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_Mono);
        const int dpm = qRound(Dpi / 0.0254);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return image;
}

// A report uses a handful of fonts: a short list compared field by field
// is cheaper than building a key for every measured text.
const QFontMetricsF &metrics(const TReportFont &font)
{
    struct Entry
    {
        TReportFont font;
        QFontMetricsF metrics;
    };
    static std::deque<Entry> cache;
    static const Entry *last = nullptr;
    if (last && last->font == font)
        return last->metrics;
    for (const Entry &e : cache) {
        if (e.font == font) {
            last = &e;
            return e.metrics;
        }
    }
    last = &cache.emplace_back(Entry{font, QFontMetricsF(font.toQFont(), &device())});
    return last->metrics;
}

} // namespace

QFont TReportFont::toQFont(double pointScale) const
{
    QFont f(family);
    f.setPointSizeF(size * pointScale);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

namespace ReportMetrics {

double lineHeight(const TReportFont &font)
{
    return metrics(font).lineSpacing() * MmPerPixel;
}

double textWidth(const TReportFont &font, const QString &text)
{
    return metrics(font).horizontalAdvance(text) * MmPerPixel;
}

QStringList wrap(const TReportFont &font, const QString &text, double width)
{
    QStringList out;
    const QFontMetricsF &fm = metrics(font);
    const double limit = width / MmPerPixel;
    const QStringList paragraphs = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    for (const QString &p : paragraphs) {
        if (fm.horizontalAdvance(p) <= limit) {
            out.append(p);
            continue;
        }
        QTextLayout layout(p, font.toQFont(), &device());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(qMax(1.0, limit));
            QString s = p.mid(line.textStart(), line.textLength());
            while (s.endsWith(u' '))
                s.chop(1);
            out.append(s);
        }
        layout.endLayout();
    }
    return out;
}

} // namespace ReportMetrics
