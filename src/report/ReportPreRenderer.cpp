/*
 * Lays out a parsed report model against its datasets as pages of positioned items and rows of
 * cells, without drawing anything. RenderReport creates a Renderer, which walks the title, page
 * header, each data band with its groups, label columns and linked detail bands, then the summary
 * and the page footers. It moves a vertical pen m_y down the page and starts a new page when a
 * band does not fit. Expressions in the layout call back into the Renderer through
 * TReportEvalContext for fields at each dataset's current row, for named values and for aggregates
 * over the current Scope. When the total page count is used, page footers are either held back
 * until every page exists, or the report is run twice.
 */
#include "ReportPreRenderer.h"

#include "ArDecimal.h"
#include "ArErrors.h"
#include "ReportBarcode.h"
#include "ReportData.h"
#include "ReportLayout.h"
#include "ReportMetrics.h"
#include "ReportModel.h"
#include "ReportValue.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QVarLengthArray>
#include <algorithm>
#include <limits>

using namespace ReportModel;

namespace {

// Tolerance in layout units for position checks, so that a band ending exactly at the bottom, or a
// pen exactly at the body top, is not misjudged because of rounding.
constexpr double Epsilon = 1e-6;

// Used both to place a band's items on the page and to push down the objects that sit below a
// grown text.
void translate(TReportItem &item, double dx, double dy)
{
    std::visit(Overloaded{
                   [&](TReportTextItem &t) { t.rect.translate(dx, dy); },
                   [&](TReportLineItem &l) { l.from += QPointF(dx, dy); l.to += QPointF(dx, dy); },
                   [&](TReportRectItem &r) { r.rect.translate(dx, dy); },
                   [&](TReportImageItem &i) { i.rect.translate(dx, dy); },
               },
               item);
}

// Each look field is dereferenced, so every one must hold a value by the time a report is
// rendered.
TReportFont fontOf(const Look &l)
{
    return {*l.font, *l.fontSize, *l.bold, *l.italic, *l.underline};
}

// A plain cast, so it only works if TReportRowKind lists its values in the same order and with the
// same numbers as BandKind.
TReportRowKind rowKind(BandKind kind)
{
    return static_cast<TReportRowKind>(static_cast<int>(kind));
}

// Rows of one dataset that aggregates of a band add up.
struct Scope
{
    QString alias;          // lower case
    // Row numbers in print order: one row for a data row, a run of rows for a group band, every
    // row for a data band's header or footer.
    QList<int> rows;
    // When set, alias and rows are not read; the rows come from m_pageRows instead.
    bool page = false;      // the rows printed on the current page
};

// The row each dataset is at, by lower-case alias. Each alias gets a slot
// once; hot paths keep the slot number instead of the name.
class Cursors
{
public:
    // On first use an alias gets the next free number. Slots are never removed, so a number kept
    // in a SiteRef stays valid for the whole run. Row storage is grown only later, by at().
    int slot(const QString &alias)
    {
        const auto it = m_slots.constFind(alias);
        if (it != m_slots.cend())
            return *it;
        const int s = int(m_slots.size());
        m_slots.insert(alias, s);
        return s;
    }
    // A look-up that never creates a slot; returns `none` for an alias that has not been seen.
    int value(const QString &alias, int none) const
    {
        const auto it = m_slots.constFind(alias);
        return it == m_slots.cend() ? none : row(*it);
    }
    // Creates the slot and its row storage as needed, so assigning through the returned reference
    // always works.
    int &operator[](const QString &alias) { return at(slot(alias)); }
    // Grows the row vector with zeros, so a new slot starts at row 0.
    int &at(int slot)
    {
        if (std::size_t(slot) >= m_rows.size())
            m_rows.resize(slot + 1, 0);
        return m_rows[slot];
    }
    // A slot without storage yet reads as 0, the same value at() would create for it.
    int row(int slot) const { return std::size_t(slot) < m_rows.size() ? m_rows[slot] : 0; }
    // The rows alone, kept and put back while the slots stay.
    const std::vector<int> &rows() const { return m_rows; }
    // The vector may be shorter than the slot count; row() and at() both cope with that.
    void setRows(std::vector<int> rows) { m_rows = std::move(rows); }

private:
    QHash<QString, int> m_slots;
    std::vector<int> m_rows;
};

// A band built at its x offset but with its top at 0. put() adds m_y to its items and to its row's
// top; height already includes any growth.
struct BandOut
{
    double height = 0;
    QList<TReportItem> items;
    TReportRow row;
};

// Serves one run only: run() moves the output out of the object.
class Renderer final : public TReportEvalContext
{
public:
    // With `footersLast` the page footers are built once every page is laid
    // out, with the number of pages known.
    Renderer(const Report &report, const TReportData &data, int totalPages, bool footersLast = false)
        : m_r(report), m_d(data), m_totalPages(totalPages), m_footersLast(footersLast)
    {
    }

    TRenderedReport run()
    {
        const Page &p = m_r.page;
        m_left = p.margins.left();
        m_width = p.size.width() - p.margins.left() - p.margins.right();
        // The page header is printed after the title, so a title starts the first page above it.
        startPage();
        if (m_r.title) {
            // An empty scope matches no alias, so aggregates in the title and the summary cover
            // every row of their dataset.
            Scope all;
            emitBand(*m_r.title, all);
        }
        printPageHeader();
        for (const DataBand &d : m_r.data) {
            // Kept current so that a missing dataset reported by runData or allRows names this
            // band's line.
            m_objectLine = d.row.line;
            runData(d, allRows(aliasOf(d)));
        }
        if (m_r.summary) {
            Scope all;
            emitBand(*m_r.summary, all);
        }
        endPage();
        // Must come after endPage, which stores the last page's footer state when footers are
        // printed last.
        printFootersLast();
        return std::move(m_out);
    }

    // TReportEvalContext
    QVariant field(const void *site, const QString &alias, const QString &field) const override
    {
        // Resolved once per place in the layout: a row costs no name look-ups.
        auto it = m_sites.constFind(site);
        // The first call for a site looks up the dataset and field index and fixes the alias's
        // cursor slot; later calls only read the row. The cache is keyed by site alone, so the
        // alias and field passed on later calls are not checked again.
        if (it == m_sites.cend()) {
            const TReportDataSource *src = source(alias);
            const int index = src->fieldIndex(field);
            if (index < 0)
                fail(QStringLiteral("field %1 tidak ada di dataset %2").arg(field, alias));
            it = m_sites.insert(site, SiteRef{src, m_cursor.slot(alias.toLower()), index});
        }
        // A cursor at or past the row count, for instance row 0 of an empty dataset, gives an
        // empty value rather than a read out of range.
        const int row = m_cursor.row(it->slot);
        return row < it->source->rowCount() ? it->source->value(row, it->index) : QVariant();
    }

    QVariant name(const QString &name) const override
    {
        // Names match in any case.
        const QString n = name.toLower();
        if (n == QLatin1String("page"))
            return m_page > 0 ? m_page : int(m_out.pages.size());
        if (n == QLatin1String("totalpages"))
            return m_totalPages;
        if (n == QLatin1String("line"))
            return m_line;
        if (n == QLatin1String("date"))
            return QDate::currentDate();
        if (n == QLatin1String("time"))
            return QTime::currentTime();
        QVariant value;
        m_d.variable(name, &value);   // an unknown variable is empty
        return value;
    }

    // Moves the alias's cursor to each row in rowsOf, evaluates arg there, then puts the cursor
    // back so the band being built still sees its own row. Null values are skipped by every
    // function. For example, values 2, null and 4 give COUNT 2, SUM 6 and AVG 3. An empty arg
    // counts rows. A function name other than COUNT, SUM, AVG, MIN or MAX returns the first
    // non-null value.
    QVariant aggregate(const QString &function, const QString &alias, const TReportExpression &arg) const override
    {
        const QString key = alias.toLower();
        // Called only for its check: an unknown dataset fails before any row is read.
        source(alias);
        const QList<int> rows = rowsOf(key);
        const int saved = m_cursor.value(key, 0);
        TDecimal sum;
        int count = 0;
        QVariant best;
        for (int r : rows) {
            m_cursor[key] = r;
            const QVariant v = arg.isEmpty() ? QVariant(1) : arg.evaluate(*this);
            if (v.isNull())
                continue;
            ++count;
            TDecimal d;
            // A value that is not a number still counts and can be MIN or MAX, but adds nothing to
            // SUM.
            if (ReportValue::toNumber(v, &d))
                sum += d;
            if (best.isNull() || (function == QLatin1String("MIN") && ReportValue::compare(v, best) < 0)
                || (function == QLatin1String("MAX") && ReportValue::compare(v, best) > 0)) {
                best = v;
            }
        }
        m_cursor[key] = saved;
        if (function == QLatin1String("COUNT"))
            return count;
        if (function == QLatin1String("SUM"))
            return QVariant::fromValue(sum);
        if (function == QLatin1String("AVG"))
            return count ? QVariant::fromValue(sum / TDecimal(count)) : QVariant();
        return best;
    }

private:
    // Throws EArError naming the layout file, or a placeholder for a layout that has no file yet,
    // and m_objectLine. Callers keep m_objectLine set to the object or band being worked on. Being
    // const, it can be called from the const context methods.
    [[noreturn]] void fail(const QString &reason) const
    {
        const QString file = QFileInfo(m_r.fileName).fileName();
        throw EArError(QStringLiteral("Layout laporan %1 (baris %2): %3")
                           .arg(file.isEmpty() ? QStringLiteral("(baru)") : file)
                           .arg(m_objectLine)
                           .arg(reason));
    }

    // Never returns null: an unknown alias throws.
    const TReportDataSource *source(const QString &alias) const
    {
        const TReportDataSource *src = m_d.dataset(alias);
        if (!src)
            fail(QStringLiteral("dataset %1 tidak ada").arg(alias));
        return src;
    }

    // A band without an alias uses the main dataset. Lower case matches the keys used by Cursors,
    // m_pageRows and m_linkIndex.
    QString aliasOf(const DataBand &d) const
    {
        return (d.alias.isEmpty() ? m_d.mainAlias() : d.alias).toLower();
    }

    // Row numbers 0 to n-1, in dataset order.
    QList<int> allRows(const QString &alias) const
    {
        QList<int> rows;
        const int n = source(alias)->rowCount();
        rows.reserve(n);
        for (int i = 0; i < n; ++i)
            rows.append(i);
        return rows;
    }

    // The key of a row's link fields; empty when one of them is null.
    QString linkKey(const QString &alias, int row, const QStringList &fields) const
    {
        const TReportDataSource *src = source(alias);
        QString key;
        for (const QString &f : fields) {
            const int index = src->fieldIndex(f);
            if (index < 0)
                fail(QStringLiteral("field %1 tidak ada di dataset %2").arg(f, alias));
            // A null field makes the whole key empty, and that key is never matched.
            const QVariant v = src->value(row, index);
            if (v.isNull())
                return {};
            TDecimal d;
            // Numbers are keyed by TDecimal's SQL text, and other values by the default format
            // rather than the object's display format.
            key += (ReportValue::isNumberType(v) && ReportValue::toNumber(v, &d)) ? d.toSql() : ReportValue::format(v);
            // The separator ends each field so that ("a","bc") and ("ab","c") give different keys.
            // It also means a key with at least one field is never empty, so an empty key can mean
            // null.
            key += u'\x1f';
        }
        return key;
    }

    // Rows of a dataset seen at its master's current row; all rows when unlinked.
    QList<int> detailRows(const QString &alias) const
    {
        const TReportData::Link *link = m_d.linkOf(alias);
        // A dataset without a link shows all its rows under any master row.
        if (!link)
            return allRows(alias);
        // On the first call for an alias, every one of its rows is indexed by link key. Later
        // calls are a single hash look-up. Rows with a null link field are left out of the index.
        auto index = m_linkIndex.find(alias);
        if (index == m_linkIndex.end()) {
            index = m_linkIndex.insert(alias, {});
            for (int r = 0, n = source(alias)->rowCount(); r < n; ++r) {
                const QString key = linkKey(alias, r, link->detailFields);
                if (!key.isEmpty())
                    (*index)[key].append(r);
            }
        }
        const QString master = link->master.toLower();
        const int masterRow = m_cursor.value(master, 0);
        // A master cursor past its last row, as with an empty master, yields no detail rows.
        if (masterRow >= source(master)->rowCount())
            return {};
        // A key absent from the index gives an empty list.
        return index->value(linkKey(master, masterRow, link->masterFields));
    }

    std::optional<QList<int>> scopedRows(const QString &alias, int depth = 0) const
    {
        // Returns nullopt when the scope says nothing about this dataset. Depth above 8 ends a
        // long or looping chain of links the same way.
        if (!m_scope || depth > 8)
            return std::nullopt;
        // Page scope: the rows printed on this page. A row or group scope: its own rows, for its
        // own dataset only.
        if (m_scope->page) {
            auto it = m_pageRows.constFind(alias);
            if (it != m_pageRows.cend())
                return *it;
        } else if (m_scope->alias == alias) {
            return m_scope->rows;
        }
        // For a linked detail, the master's scoped rows are found first and details are gathered
        // at each of them. For example, master rows 3 and 7, with details 0 and 1 under row 3 and
        // 5 under row 7, give [0, 1, 5].
        const TReportData::Link *link = m_d.linkOf(alias);
        if (!link)
            return std::nullopt;
        const QString master = link->master.toLower();
        const std::optional<QList<int>> masters = scopedRows(master, depth + 1);
        if (!masters)
            return std::nullopt;
        QList<int> rows;
        // The master cursor is restored, because the band being built depends on it.
        const int saved = m_cursor.value(master, 0);
        for (int m : *masters) {
            m_cursor[master] = m;
            rows += detailRows(alias);
        }
        m_cursor[master] = saved;
        return rows;
    }

    QList<int> rowsOf(const QString &alias) const
    {
        if (std::optional<QList<int>> rows = scopedRows(alias))
            return *rows;
        // In a page scope, a dataset with nothing printed on the page gets no rows rather than all
        // of them.
        if (m_scope && m_scope->page)
            return {};
        // With no scope, or a scope unrelated to this dataset, an aggregate covers the whole
        // dataset.
        return allRows(alias);
    }

    // ----- pages -----

    void startPage()
    {
        const Page &p = m_r.page;
        // A page holds about as much as the one before: its items are not
        // moved again and again while it fills. Room for a footer still to
        // come (footers built last): text, background and four borders each.
        const qsizetype footer = m_footersLast && m_r.pageFooter ? m_r.pageFooter->objects.size() * 6 : 0;
        // For example, 40 items on the last page and a footer of 3 objects reserve 40 + 18 items.
        const qsizetype items = m_out.pages.isEmpty() ? 0 : m_out.pages.last().items.size() + footer;
        const qsizetype rows = m_out.pages.isEmpty() ? 0 : m_out.pages.last().rows.size() + (footer ? 1 : 0);
        // Each page keeps its own size, so a roll page can set its own height in endPage.
        m_out.pages.append(TRenderedPage{p.size, {}, {}});
        m_out.pages.last().items.reserve(items);
        m_out.pages.last().rows.reserve(rows);
        // Cleared so that page footer aggregates count only this page's rows.
        m_pageRows.clear();
        m_y = p.margins.top();
        m_bodyTop = m_y;
        // A roll page never breaks, because no band can pass the largest double. A cut page stops
        // above the space the page footer needs.
        m_bottom = p.roll ? std::numeric_limits<double>::max()
                          : p.size.height() - p.margins.bottom() - (m_r.pageFooter ? m_r.pageFooter->height : 0);
    }

    void printPageHeader()
    {
        // Nothing is printed on the page yet: aggregates here count all rows.
        const Scope all;
        // Printed at the current pen, which is the top margin, or below the title on the first
        // page.
        if (m_r.pageHeader && printable(*m_r.pageHeader, all))
            put(build(*m_r.pageHeader, all, m_left));
        // Set after the header, so atPageTop() holds just below it. A band that does not fit there
        // is placed anyway instead of starting new pages without end.
        m_bodyTop = m_y;
    }

    void endPage()
    {
        // Open label columns are closed first, so the pen is below the tallest of them before a
        // footer or a roll height is worked out.
        flushColumns();
        const Page &p = m_r.page;
        if (m_footersLast && m_r.pageFooter) {
            // Instead of printing, keeps the cursor rows, the rows printed on the page and the
            // line number. m_pageRows is cleared after the move so the next page starts empty.
            m_footers.append(FooterState{m_cursor.rows(), std::move(m_pageRows), m_line});
            m_pageRows.clear();
        } else {
            printPageFooter();
        }
        // A roll page is cut to its content plus the bottom margin.
        if (p.roll)
            m_out.pages.last().size.setHeight(m_y + p.margins.bottom());
    }

    void printPageFooter()
    {
        const Page &p = m_r.page;
        // Page scope: aggregates in the footer see only the rows printed on this page.
        Scope page;
        page.page = true;
        if (m_r.pageFooter && printable(*m_r.pageFooter, page)) {
            BandOut out = build(*m_r.pageFooter, page, m_left);
            // A cut page puts its footer at a fixed place above the bottom margin; a roll page
            // puts it right below the content.
            if (!p.roll)
                m_y = p.size.height() - p.margins.bottom() - m_r.pageFooter->height;
            // When printed last, the target is page m_page (counted from 1); otherwise it is the
            // last page.
            put(std::move(out), 0, m_page > 0 ? m_page - 1 : m_out.pages.size() - 1);
        }
    }

    // Each page's footer as endPage would have printed it, with the pages counted.
    void printFootersLast()
    {
        // The page count is known only now, and name("totalpages") returns it.
        m_totalPages = int(m_out.pages.size());
        for (qsizetype i = 0; i < m_footers.size(); ++i) {
            FooterState &f = m_footers[i];
            // Each dataset goes back to the row it was on when that page ended, so the footer's
            // fields show that page's last rows.
            m_cursor.setRows(std::move(f.cursor));
            m_pageRows = std::move(f.pageRows);
            m_line = f.line;
            m_page = int(i) + 1;
            printPageFooter();
        }
        m_footers.clear();
        // Reset so that "page" again means the number of pages so far.
        m_page = 0;
    }

    void newPage()
    {
        endPage();
        startPage();
        printPageHeader();
    }

    // True when nothing is below the page header yet.
    bool atPageTop() const { return m_y <= m_bodyTop + Epsilon; }

    // pageIndex -1 means the last page. build() has already applied the band's x, so callers pass
    // 0 for x. The pen then moves down by the band's height.
    void put(BandOut out, double x = 0, qsizetype pageIndex = -1)
    {
        TRenderedPage &page = pageIndex >= 0 ? m_out.pages[pageIndex] : m_out.pages.last();
        for (TReportItem &item : out.items) {
            translate(item, x, m_y);
            page.items.append(std::move(item));
        }
        out.row.top = m_y;
        page.rows.append(std::move(out.row));
        m_y += out.height;
    }

    // Evaluated with the band's scope set, so aggregates in the condition see the band's rows. An
    // empty condition always prints.
    bool printable(const Band &band, const Scope &scope)
    {
        if (band.printIf.isEmpty())
            return true;
        const Scope *saved = m_scope;
        m_scope = &scope;
        m_objectLine = band.line;
        const bool yes = ReportValue::isTrue(band.printIf.evaluate(*this));
        m_scope = saved;
        return yes;
    }

    // Places a band below the last one, on a new page when it does not fit.
    // `reserve` keeps a header together with the band after it.
    void emitBand(const Band &band, const Scope &scope, double reserve = 0)
    {
        // A band that follows label columns starts below them.
        flushColumns();
        if (!printable(band, scope))
            return;
        BandOut out = build(band, scope, m_left);
        // `reserve` example: a header of height 10 with reserve 8 at m_y 270, with bottom 285,
        // gives 288 > 285, so it moves to a new page. At the top of a page the band is placed even
        // if it overflows.
        if (m_y + out.height + reserve > m_bottom + Epsilon && !atPageTop()) {
            newPage();
            // Rebuilt so that page-dependent values, such as the page number and page aggregates,
            // are worked out for the new page.
            out = build(band, scope, m_left);
        }
        put(std::move(out));
    }

    // A data row in one of several columns (labels): columns fill left to right.
    void emitColumn(const DataBand &d, const Scope &scope)
    {
        if (!printable(d.row, scope))
            return;
        // For example, width 180, gap 5 and 3 columns give (180 - 10) / 3 ≈ 56.67 per column;
        // column 2 starts at m_left + 2 × 61.67.
        const double width = (m_width - d.columnGap * (d.columns - 1)) / d.columns;
        const double x = m_left + m_column * (width + d.columnGap);
        BandOut out = build(d.row, scope, x);
        // Only the first column of a line checks for a page break. Later columns share its top.
        if (m_column == 0) {
            if (m_y + out.height > m_bottom + Epsilon && !atPageTop()) {
                newPage();
                out = build(d.row, scope, x);
            }
            m_columnTop = m_y;
            m_columnHeight = 0;
        }
        // put() moves the pen down, so it is reset to the line's top and every column starts
        // level. The tallest height is kept for flushColumns.
        m_y = m_columnTop;
        const double height = out.height;
        put(std::move(out));
        m_columnHeight = qMax(m_columnHeight, height);
        m_y = m_columnTop;
        // A full line is closed at once. A partly filled one stays open until the next row, the
        // next emitBand or endPage.
        if (++m_column == d.columns)
            flushColumns();
        else
            m_columnsOpen = true;
    }

    void flushColumns()
    {
        if (!m_columnsOpen)
            return;
        // The pen moves below the tallest label of the line.
        m_y = m_columnTop + m_columnHeight;
        m_column = 0;
        m_columnsOpen = false;
    }

    // ----- data bands -----

    void runData(const DataBand &d, const QList<int> &rows)
    {
        // With no rows, the header and footer are not printed either.
        if (rows.isEmpty())
            return;
        const QString alias = aliasOf(d);
        m_objectLine = d.row.line;
        source(alias);
        // A detail band numbers its own rows from 1, and the master's line number is restored
        // afterwards.
        const int savedLine = m_line;
        Scope scope{alias, rows, false};
        // The header sees the first row and the footer sees the last row.
        m_cursor[alias] = rows.first();
        if (d.header)
            emitBand(*d.header, scope, d.row.height);
        int line = 0;
        runRows(d, alias, rows, 0, line);
        m_cursor[alias] = rows.last();
        if (d.footer)
            emitBand(*d.footer, scope);
        m_line = savedLine;
    }

    // Each group level splits the rows into runs of equal consecutive keys, and rows are never
    // sorted. Keys A, A, B, A therefore make three groups: A with 2 rows, B, and A with 1 row.
    void runRows(const DataBand &d, const QString &alias, const QList<int> &rows, int level, int &line)
    {
        if (level < d.groups.size()) {
            const Group &g = d.groups[level];
            qsizetype i = 0;
            while (i < rows.size()) {
                m_cursor[alias] = rows[i];
                m_objectLine = d.row.line;
                // The key is evaluated with the cursor on the run's first row, and each following
                // row is compared against it.
                const QVariant key = evaluateGroupKey(g);
                qsizetype j = i + 1;
                for (; j < rows.size(); ++j) {
                    m_cursor[alias] = rows[j];
                    if (ReportValue::compare(evaluateGroupKey(g), key) != 0)
                        break;
                }
                const Scope scope{alias, rows.mid(i, j - i), false};
                m_cursor[alias] = scope.rows.first();
                if (g.header) {
                    // A new page is started only when something is already below the page header,
                    // so no empty page is produced.
                    if (g.header->newPage && !atPageTop())
                        newPage();
                    emitBand(*g.header, scope, d.row.height);
                }
                runRows(d, alias, scope.rows, level + 1, line);
                m_cursor[alias] = scope.rows.last();
                if (g.footer)
                    emitBand(*g.footer, scope);
                i = j;
            }
            return;
        }
        // The slot is looked up once, so the row loop sets the cursor without a hash look-up.
        const int slot = m_cursor.slot(alias);
        for (int r : rows) {
            m_cursor.at(slot) = r;
            // Numbers run from 1 across all groups of this band.
            m_line = ++line;
            const Scope scope{alias, {r}, false};
            if (d.columns > 1)
                emitColumn(d, scope);
            else
                emitBand(d.row, scope);
            // Recorded after the row is placed, on the page it landed on, for page scopes.
            m_pageRows[alias].append(r);
            for (const DataBand &detail : d.details) {
                // Details run with this band's cursor on the current row, so their link keys come
                // from it.
                runData(detail, detailRows(aliasOf(detail)));
                m_line = line;
            }
        }
    }

    QVariant evaluateGroupKey(const Group &g)
    {
        return g.by.evaluate(*this);
    }

    // ----- objects -----

    // The band's objects at their places. A text that grows pushes down the
    // objects standing below it (and overlapping it sideways).
    BandOut build(const Band &band, const Scope &scope, double x)
    {
        // Every object writes into the band's lists; an object keeps where
        // its items and cell begin so that a grown text can push it down.
        struct Placed
        {
            QRectF rect;
            double growth = 0, shift = 0;
            qsizetype items = 0, cells = 0;    // first item and cell of the object
        };
        // Objects are built with the band's scope set. Their y positions are relative to the band
        // top, and each is moved right by x.
        const Scope *saved = m_scope;
        m_scope = &scope;
        BandOut out;
        out.items.reserve(band.objects.size() * 2);
        out.row.cells.reserve(band.objects.size());
        QVarLengthArray<Placed, 32> placed;
        bool grown = false;
        for (const Object &o : band.objects) {
            m_objectLine = o.line;
            // An object that is skipped adds no Placed entry and no items, so it pushes nothing
            // down.
            if (!o.printIf.isEmpty() && !ReportValue::isTrue(o.printIf.evaluate(*this)))
                continue;
            Placed p;
            p.rect = o.rect.translated(x, 0);
            p.items = out.items.size();
            p.cells = out.row.cells.size();
            double bottom = p.rect.bottom();
            switch (o.kind) {
            case ObjectKind::Text:
                // Passing x - m_left makes cell.left equal the object's own left within the band,
                // whatever column it is in.
                bottom = buildText(o, p.rect, x - m_left, out);
                break;
            case ObjectKind::Line:
                out.items.append(TReportLineItem{p.rect.topLeft(), p.rect.bottomRight(), o.lineWidth, o.color,
                                                 o.pattern});
                break;
            case ObjectKind::Frame:
                out.items.append(TReportRectItem{p.rect, o.lineWidth, o.color, o.fill});
                break;
            case ObjectKind::Picture:
                buildPicture(o, p.rect, out);
                break;
            case ObjectKind::Barcode:
                ReportBarcodeItems(o.symbology, ReportValue::format(o.value.evaluate(*this)), p.rect, o.showText,
                                   &out.items);
                break;
            case ObjectKind::CheckBox:
                buildCheckBox(o, p.rect, out);
                break;
            }
            // Only text can grow: every other object returns its own bottom.
            p.growth = qMax(0.0, bottom - p.rect.bottom());
            grown |= p.growth > 0;
            placed.append(p);
        }
        m_scope = saved;

        // Objects are sorted by top, with the shorter first at equal tops. Each object is then
        // pushed down by the largest shift plus growth of any earlier object that ends above it
        // and overlaps it sideways. For example, a text at 0 to 10 that grows by 6 pushes a frame
        // at 12 by 6, and a line at 20 under that frame by 6 too. An object beside the text stays
        // put.
        if (grown) {
            QVarLengthArray<qsizetype, 32> order;
            for (qsizetype i = 0; i < placed.size(); ++i)
                order.append(i);
            std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
                const QRectF &p = placed[a].rect, &q = placed[b].rect;
                return p.top() < q.top() || (p.top() == q.top() && p.height() < q.height());
            });
            for (qsizetype n = 0; n < order.size(); ++n) {
                Placed &p = placed[order[n]];
                for (qsizetype m = 0; m < n; ++m) {
                    const Placed &above = placed[order[m]];
                    // Unshifted rects decide what lies below what; shifts are carried down the
                    // chain through above.shift.
                    const bool below = above.rect.bottom() <= p.rect.top() + Epsilon;
                    const bool overlaps = above.rect.left() < p.rect.right() && p.rect.left() < above.rect.right();
                    if (below && overlaps)
                        p.shift = qMax(p.shift, above.shift + above.growth);
                }
            }
        }

        out.height = band.height;
        out.row.kind = rowKind(band.kind);
        for (qsizetype i = 0; i < placed.size(); ++i) {
            const Placed &p = placed[i];
            if (p.shift != 0) {
                // Objects append in order, so an object's items and cells run up to the next
                // placed object's start.
                const qsizetype itemsEnd = i + 1 < placed.size() ? placed[i + 1].items : out.items.size();
                const qsizetype cellsEnd = i + 1 < placed.size() ? placed[i + 1].cells : out.row.cells.size();
                for (qsizetype k = p.items; k < itemsEnd; ++k)
                    translate(out.items[k], 0, p.shift);
                for (qsizetype k = p.cells; k < cellsEnd; ++k)
                    out.row.cells[k].top += p.shift;
            }
            // The band grows to cover its lowest shifted object and never becomes shorter than its
            // set height.
            out.height = qMax(out.height, p.rect.bottom() + p.shift + p.growth);
        }
        return out;
    }

    // Returns the bottom of the text's box, which is below the rect only when the text grows.
    double buildText(const Object &o, const QRectF &rect, double columnOffset, BandOut &out)
    {
        const Look &look = o.look;
        // A single expression is evaluated once for the text and the cell.
        const bool single = o.text.isSingleExpression();
        // A single expression's value is read once and also gives the cell its typed value.
        const QVariant singleValue = single ? o.text.value(*this) : QVariant();
        const QString text = single ? ReportValue::format(singleValue, *look.format, o.hideZero)
                                    : o.text.evaluate(*this, *look.format, o.hideZero);
        const TReportFont font = fontOf(look);
        const double pad = *look.padding;
        const double innerWidth = qMax(0.0, rect.width() - 2 * pad);
        const double lineHeight = ReportMetrics::lineHeight(font);
        QStringList lines;
        if (!text.isEmpty()) {
            if (o.wrap)
                lines = ReportMetrics::wrap(font, text, innerWidth);
            else if (text.contains(u'\n'))
                lines = text.split(u'\n');
            else
                lines = QStringList{text};
        }
        double height = rect.height();
        // A growing text becomes tall enough for all its lines. Otherwise extra lines are dropped,
        // keeping at least one: height 10 and line height 4.5 keep int(10 / 4.5) = 2 lines.
        if (o.grow)
            height = qMax(height, lines.size() * lineHeight);
        else if (lines.size() > 1)
            lines = lines.mid(0, qMax(1, int((height + Epsilon) / lineHeight)));
        const QRectF box(rect.left(), rect.top(), rect.width(), height);

        // The background is added before the text, so it lies underneath.
        if (look.background->isValid())
            out.items.append(TReportRectItem{box, 0, Qt::black, *look.background});
        if (!lines.isEmpty()) {
            const double content = lines.size() * lineHeight;
            double top = box.top();
            // Centring and bottom alignment use the box height and never move text above the box
            // top.
            if (*look.valign & Qt::AlignVCenter)
                top += qMax(0.0, (height - content) / 2);
            else if (*look.valign & Qt::AlignBottom)
                top += qMax(0.0, height - content);
            TReportTextItem t;
            t.rect = QRectF(box.left() + pad, top, innerWidth, content);
            t.lines = std::move(lines);
            t.lineHeight = lineHeight;
            t.font = font;
            t.align = *look.align;
            t.color = *look.color;
            out.items.append(std::move(t));
        }
        // Borders follow the box, so a grown text is framed at its full height.
        const int borders = *look.borders;
        auto border = [&](int side, QPointF a, QPointF b) {
            if (borders & side)
                out.items.append(TReportLineItem{a, b, *look.borderWidth, *look.borderColor, Qt::SolidLine});
        };
        border(BorderTop, box.topLeft(), box.topRight());
        border(BorderBottom, box.bottomLeft(), box.bottomRight());
        border(BorderLeft, box.topLeft(), box.bottomLeft());
        border(BorderRight, box.topRight(), box.bottomRight());

        TReportCell cell;
        cell.left = rect.left() - m_left - columnOffset;
        cell.top = rect.top();
        cell.width = rect.width();
        cell.align = *look.align;
        cell.text = text;
        cell.format = *look.format;
        // By default the cell holds the text. A single expression of number or date type keeps its
        // value instead, unless it is a zero hidden by hideZero.
        cell.value = text;
        if (single) {
            const QVariant &v = singleValue;
            TDecimal d;
            const bool hiddenZero = o.hideZero && ReportValue::toNumber(v, &d) && d.isZero();
            if (!hiddenZero && (ReportValue::isNumberType(v) || ReportValue::isDateType(v)))
                cell.value = v;
        }
        out.row.cells.append(cell);
        return box.bottom();
    }

    void buildPicture(const Object &o, const QRectF &rect, BandOut &out)
    {
        QImage image;
        QString path = o.file;
        if (!o.source.isEmpty()) {
            const QVariant v = o.source.evaluate(*this);
            // A byte array is decoded once per distinct content. One that fails to decode leaves
            // the image null, so the object's own file is tried next.
            if (v.typeId() == QMetaType::QByteArray) {
                // Decoded once, so that a logo on every page is one picture.
                const QByteArray bytes = v.toByteArray();
                auto it = m_decoded.find(bytes);
                if (it == m_decoded.end())
                    it = m_decoded.insert(bytes, QImage::fromData(bytes));
                image = *it;
            }
            else
                path = v.toString().trimmed();
        }
        if (image.isNull() && !path.isEmpty()) {
            // Relative paths resolve against the layout's folder. Each file is read once per run,
            // and a failed read is kept as a null image.
            const QString full = QFileInfo(path).isAbsolute() ? path : QDir(m_r.folder).filePath(path);
            auto it = m_pictures.find(full);
            if (it == m_pictures.end())
                it = m_pictures.insert(full, QImage(full));
            image = *it;
        }
        // With no image, the object draws nothing and raises no error.
        if (image.isNull())
            return;
        QSizeF size = rect.size();
        if (o.fit == Fit::Keep) {
            size = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
        } else if (o.fit == Fit::Center) {
            // The natural size is pixels divided by dots per metre, times 1000. With the 96 dpi
            // fallback, 378 pixels come to about 100 units. The image is shrunk only if it is
            // larger than the rect.
            const double dpm = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : 96 / 0.0254;
            size = QSizeF(image.size()) * (1000.0 / dpm);
            if (size.width() > rect.width() || size.height() > rect.height())
                size = size.scaled(rect.size(), Qt::KeepAspectRatio);
        }
        // Any fit other than Keep or Center stretches the image to the rect; the result is centred
        // in the rect.
        const QRectF target(rect.left() + (rect.width() - size.width()) / 2,
                            rect.top() + (rect.height() - size.height()) / 2, size.width(), size.height());
        out.items.append(TReportImageItem{target, image});
    }

    void buildCheckBox(const Object &o, const QRectF &rect, BandOut &out)
    {
        // The box is a square of the shorter side, placed at the top-left.
        const double side = qMin(rect.width(), rect.height());
        const QRectF box(rect.left(), rect.top(), side, side);
        out.items.append(TReportRectItem{box, o.lineWidth, o.color, QColor()});
        if (!ReportValue::isTrue(o.value.evaluate(*this)))
            return;
        // For example, side 10 and line width 0.2 give an inner 6 × 6 square and a stroke of
        // max(0.3, 0.8) = 0.8.
        const QRectF in = box.adjusted(side * 0.2, side * 0.2, -side * 0.2, -side * 0.2);
        const double w = qMax(o.lineWidth * 1.5, side * 0.08);
        if (o.cross) {
            out.items.append(TReportLineItem{in.topLeft(), in.bottomRight(), w, o.color, Qt::SolidLine});
            out.items.append(TReportLineItem{in.bottomLeft(), in.topRight(), w, o.color, Qt::SolidLine});
        } else {
            // The tick runs from the middle of the left edge down to a knee at 40% of the width on
            // the bottom, then up to the top right.
            const QPointF knee(in.left() + in.width() * 0.4, in.bottom());
            out.items.append(TReportLineItem{QPointF(in.left(), in.center().y()), knee, w, o.color, Qt::SolidLine});
            out.items.append(TReportLineItem{knee, in.topRight(), w, o.color, Qt::SolidLine});
        }
    }

    const Report &m_r;
    const TReportData &m_d;
    // 0 on a counting run. In a footers-last run it is set once all pages exist.
    int m_totalPages;
    const bool m_footersLast;
    TRenderedReport m_out;
    // What a page footer sees, kept for printFootersLast.
    struct FooterState
    {
        std::vector<int> cursor;
        QHash<QString, QList<int>> pageRows;
        int line = 0;
    };
    // One entry per page, in order, filled only when footers are printed last.
    QList<FooterState> m_footers;
    int m_page = 0;     // the page whose footer is printed last

    // m_y is the pen; m_bodyTop is the first line below the page header; m_bottom is the lowest
    // line a band may reach.
    double m_left = 0, m_width = 0, m_y = 0, m_bodyTop = 0, m_bottom = 0;
    // Label column state: the next column, whether a line is open, and that line's top and tallest
    // height.
    int m_column = 0;
    bool m_columnsOpen = false;
    double m_columnTop = 0, m_columnHeight = 0;

    // Mutable because the const evaluation methods move cursors while they work out aggregates and
    // scoped rows.
    mutable Cursors m_cursor;
    struct SiteRef
    {
        const TReportDataSource *source = nullptr;
        int slot = -1;      // of the alias in m_cursor
        int index = -1;
    };
    mutable QHash<const void *, SiteRef> m_sites;     // a field's place in a parsed expression
    // For each alias: link key to detail rows, built once per run by detailRows.
    mutable QHash<QString, QHash<QString, QList<int>>> m_linkIndex;
    // The rows printed on the current page, for each alias, in print order.
    QHash<QString, QList<int>> m_pageRows;
    QHash<QString, QImage> m_pictures;
    QHash<QByteArray, QImage> m_decoded;
    // Points at a Scope owned by the caller. It is set only inside build and printable, and
    // restored afterwards.
    const Scope *m_scope = nullptr;
    int m_line = 0;
    // The layout line named by fail().
    int m_objectLine = 0;
};

} // namespace

TRenderedReport RenderReport(const TReportLayout &layout, const TReportData &data)
{
    // Rendering needs a layout that has been read.
    if (layout.isNull())
        throw EArError(QStringLiteral("Layout laporan belum dibaca."));
    const Report &report = layout.model();
    // Total pages only in the page footer of cut pages: one pass, footers last.
    const bool footersLast = report.usesTotalPages && !report.usesTotalPagesOutsidePageFooter && !report.page.roll;
    TRenderedReport out = Renderer(report, data, 0, footersLast).run();
    // When the total is used outside the footer, or on a roll, the first run only counts the pages
    // and the second run prints with that count.
    if (report.usesTotalPages && !footersLast) {
        // The first run only counts the pages: freed before the second.
        const int pages = out.pageCount();
        out = {};
        out = Renderer(report, data, pages).run();
    }
    out.name = QFileInfo(report.fileName).completeBaseName();
    const TReportDataSource *main = data.dataset(data.mainAlias());
    // False when there is no main dataset; true only when it exists and has no rows.
    out.mainEmpty = main && main->rowCount() == 0;
    out.charsPerLine = report.page.charsPerLine;
    out.linesPerPage = report.page.linesPerPage;
    return out;
}
