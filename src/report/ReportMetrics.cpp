#include "ReportMetrics.h"

#include "ReportPages.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

#include <deque>

namespace {

using ReportMetrics::Dpi;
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

// Advances of the Latin characters of a font, for a quick check of a text
// that surely fits (see fitsSurely).
struct Advances
{
    QList<double> latin;   // U+0000..U+024F, -1 not measured yet
};

// A report uses a handful of fonts: a short list compared field by field
// is cheaper than building a key for every measured text.
struct Measured
{
    const QFontMetricsF &metrics;
    Advances &advances;
};

Measured measured(const TReportFont &font)
{
    struct Entry
    {
        TReportFont font;
        QFontMetricsF metrics;
        mutable Advances advances;
    };
    static std::deque<Entry> cache;
    static const Entry *last = nullptr;
    if (last && last->font == font)
        return {last->metrics, last->advances};
    for (const Entry &e : cache) {
        if (e.font == font) {
            last = &e;
            return {e.metrics, e.advances};
        }
    }
    last = &cache.emplace_back(Entry{font, QFontMetricsF(font.toQFont(), &device()), {}});
    return {last->metrics, last->advances};
}

const QFontMetricsF &metrics(const TReportFont &font)
{
    return measured(font).metrics;
}

// Without kerning and hinting a Latin text is as wide as its characters'
// advances together, or narrower (a ligature): a text whose sum stays a
// little below the limit fits without shaping it. Other texts are not
// decided here.
bool fitsSurely(const Measured &m, const QString &text, double limit)
{
    QList<double> &latin = m.advances.latin;
    if (latin.isEmpty())
        latin.fill(-1, 0x250);
    double sum = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u >= 0x250 || (u >= 0x7f && u < 0xa0))
            return false;
        double &a = latin[u];
        if (a < 0)
            a = m.metrics.horizontalAdvance(c);
        sum += a;
        if (sum > limit * 0.99)
            return false;
    }
    return true;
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
    const Measured m = measured(font);
    const QFontMetricsF &fm = m.metrics;
    const double limit = width / MmPerPixel;
    const QStringList paragraphs = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    for (const QString &p : paragraphs) {
        if (fitsSurely(m, p, limit) || fm.horizontalAdvance(p) <= limit) {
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

const QPaintDevice *measuringDevice()
{
    return &device();
}

} // namespace ReportMetrics
