// CSV and XLSX exports: the band rows of the report laid on a grid of
// columns taken from where their texts stand.

#include "ReportExport.h"

#include "ArDecimal.h"
#include "ReportFileWriter.h"
#include "ReportPages.h"
#include "ReportValue.h"
#include "ReportXml.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QCoreApplication>
#include <QFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <filesystem>

namespace {

// Distance in millimetres under which two tops count as one line and two edges as one column;
// every grouping and matching step below uses it.
constexpr double Tolerance = 1.0;   // mm

using Line = QList<const TReportCell *>;

// The export grid: each row holds one pointer per column, null where nothing stands. Rows added
// before a wider row stay shorter than columnCount, so readers check a row's size before indexing
// it.
struct Grid
{
    int columnCount = 0;
    QList<Line> rows;
};

// A column as a span in millimetres: left is the edge of its first cell after sorting, right the
// widest right edge merged into it.
struct Column
{
    double left, right;
};

// Page footers are left out on every page and page headers on every page after the first, so
// neither repeats in the export; a band whose cells all have empty text is skipped too.
bool exported(const TReportRow &row, int page)
{
    if (row.kind == TReportRowKind::PageFooter || (row.kind == TReportRowKind::PageHeader && page > 0))
        return false;
    return std::any_of(row.cells.cbegin(), row.cells.cend(), [](const TReportCell &c) { return !c.text.isEmpty(); });
}

bool isData(const TReportRow &row)
{
    return row.kind == TReportRowKind::MasterData || row.kind == TReportRowKind::DetailData;
}

// A band's texts as lines, top to bottom, each line left to right.
QList<Line> linesOf(const TReportRow &row)
{
    Line cells;
    for (const TReportCell &c : row.cells)
        cells.append(&c);
    // Cells whose tops differ by at most Tolerance sort left to right; otherwise the higher cell
    // comes first. stable_sort keeps band order for cells at the same place.
    std::stable_sort(cells.begin(), cells.end(), [](const TReportCell *a, const TReportCell *b) {
        return a->top < b->top - Tolerance || (qAbs(a->top - b->top) <= Tolerance && a->left < b->left);
    });
    QList<Line> lines;
    for (const TReportCell *c : cells) {
        // A new line starts when a cell lies more than Tolerance below the first cell of the
        // current line: tops 5.0, 5.6 and 7.0 give the lines {5.0, 5.6} and {7.0}.
        if (lines.isEmpty() || c->top > lines.last().first()->top + Tolerance)
            lines.append(Line());
        lines.last().append(c);
    }
    return lines;
}

// Columns where the data rows put their texts (all rows when there are none).
QList<Column> columnsOf(const TRenderedReport &report)
{
    // When the report has any master or detail data band, only those bands shape the columns, so
    // titles and summaries add no columns of their own; otherwise every exported band does.
    bool anyData = false;
    for (const TRenderedPage &page : report.pages)
        anyData = anyData || std::any_of(page.rows.cbegin(), page.rows.cend(), isData);
    QList<Column> cells;
    for (int p = 0; p < report.pageCount(); ++p) {
        for (const TReportRow &row : report.pages[p].rows) {
            if (exported(row, p) && (!anyData || isData(row))) {
                for (const TReportCell &c : row.cells)
                    cells.append({c.left, c.left + c.width});
            }
        }
    }
    std::sort(cells.begin(), cells.end(), [](const Column &a, const Column &b) { return a.left < b.left; });
    QList<Column> columns;
    for (const Column &c : cells) {
        // A cell joins the last column while its left edge stays within Tolerance of that column's
        // first left edge, which never moves: lefts 10, 10.8 and 11.6 give columns at 10 and 11.6.
        if (columns.isEmpty() || c.left - columns.last().left > Tolerance)
            columns.append(c);
        else
            columns.last().right = qMax(columns.last().right, c.right);
    }
    return columns;
}

// Picks a cell's column. It takes the first column with the same left edge, then, for
// right-aligned text, one with the same right edge. Otherwise it takes the last column starting at
// or left of the cell, which is column 0 for a cell left of every column or when there are no
// columns.
qsizetype columnFor(const QList<Column> &columns, const TReportCell &c)
{
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (qAbs(columns[i].left - c.left) <= Tolerance)
            return i;
    }
    if (c.align & Qt::AlignRight) {
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (qAbs(columns[i].right - (c.left + c.width)) <= Tolerance)
                return i;
        }
    }
    qsizetype col = 0;
    while (col + 1 < columns.size() && columns[col + 1].left <= c.left)
        ++col;
    return col;
}

// Lays out every exported band, line by line, as grid rows; the column count starts at the number
// of columns found, and is at least one.
Grid gridOf(const TRenderedReport &report)
{
    const QList<Column> columns = columnsOf(report);
    Grid grid;
    grid.columnCount = int(qMax<qsizetype>(1, columns.size()));
    for (int p = 0; p < report.pageCount(); ++p) {
        for (const TReportRow &row : report.pages[p].rows) {
            if (!exported(row, p))
                continue;
            for (const Line &line : linesOf(row)) {
                Line cells(grid.columnCount, nullptr);
                for (const TReportCell *c : line) {
                    qsizetype col = columnFor(columns, *c);
                    // When two cells map to one column, the later one moves to the next free
                    // column, and past the end a column is appended: a line with two cells at
                    // column 2 of 3 yields 4 columns, and columnCount grows to match.
                    while (col < cells.size() && cells[col])
                        ++col;
                    if (col == cells.size())
                        cells.append(nullptr);
                    cells[col] = c;
                }
                grid.columnCount = qMax(grid.columnCount, int(cells.size()));
                grid.rows.append(cells);
            }
        }
    }
    return grid;
}

// A text that a spreadsheet would take for a formula when it opens the file
// ("=HYPERLINK(...)", "+62 812...", "@SUM") gets the apostrophe that marks
// typed text; numbers, amounts shown as text ("-1.500", "-2,5%") and dates
// keep their sign.
QString csvField(const TReportCell &cell)
{
    QString text = cell.text;
    static const QString formulaStart = QStringLiteral("=+-@\t\r");
    static const QRegularExpression amount(QStringLiteral("^[-+]?[0-9][0-9.,]*%?$"));
    // Values typed as numbers or dates never get the apostrophe, whatever their text, so the text
    // "-abc" is marked but a negative number shown as "-7" is not.
    if (!text.isEmpty() && formulaStart.contains(text.front()) && !ReportValue::isNumberType(cell.value)
        && !ReportValue::isDateType(cell.value) && !amount.match(text).hasMatch()) {
        text.prepend(u'\'');
    }
    // Text stays bare only when it has no separator, quote, line break or surrounding space;
    // otherwise it is quoted with inner quotes doubled, so a"b becomes "a""b".
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r')
        && text.trimmed() == text) {
        return text;
    }
    return u'"' + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

// Excel's number format for one of ours.
QString excelFormat(const TReportCell &cell)
{
    int decimals = 0;
    bool grouped = false;
    // Our "n<d>" and "f<d>" become spreadsheet number codes: "n2" gives "#,##0.00", "f0" gives
    // "0".
    if (ReportValue::isNumberFormat(cell.format, &decimals, &grouped)) {
        QString f = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
        if (decimals > 0)
            f += u'.' + QString(decimals, u'0');
        return f;
    }
    const int type = cell.value.typeId();
    // A date pattern is lowered and its minute letter n turned into m, so "dd/mm/yyyy hh:nn"
    // becomes "dd/mm/yyyy hh:mm"; without a pattern the default for the value's type is used.
    if (type == QMetaType::QDate || type == QMetaType::QDateTime || type == QMetaType::QTime) {
        if (!cell.format.isEmpty())
            return cell.format.toLower().replace(u'n', u'm');
        if (type == QMetaType::QDate)
            return QStringLiteral("dd/mm/yyyy");
        return type == QMetaType::QTime ? QStringLiteral("hh:mm:ss") : QStringLiteral("dd/mm/yyyy hh:mm:ss");
    }
    // Any other value gets no number format, which write() turns into a null format pointer.
    return {};
}

// Owns one libxlsxwriter workbook with one worksheet. Cells go in through write(); close() sets
// column widths from the texts seen and writes the file, after which the workbook pointer is null.
class Workbook
{
public:
    // If workbook_new fails, m_book stays null and no sheet is added; isValid() checks both.
    explicit Workbook(const QString &file) : m_book(workbook_new(QFile::encodeName(file).constData()))
    {
        if (m_book)
            m_sheet = workbook_add_worksheet(m_book, "Laporan");
    }
    ~Workbook()
    {
        if (m_book)
            workbook_close(m_book);   // only after a failure: close() took it otherwise
    }

    bool isValid() const { return m_book && m_sheet; }

    void write(int row, int col, const TReportCell &cell)
    {
        // Each distinct code string is turned into a format object only once, through formatFor.
        const QString format = excelFormat(cell);
        lxw_format *f = format.isEmpty() ? nullptr : formatFor(format);
        TDecimal d;
        // A cell is written as a number only when its value is typed as one and converts; numeric
        // text is written as a string.
        if (ReportValue::isNumberType(cell.value) && ReportValue::toNumber(cell.value, &d)) {
            worksheet_write_number(m_sheet, row, col, d.toDouble(), f);
        } else if (ReportValue::isDateType(cell.value)) {
            // A QDate becomes midnight of that day. A time gets a date only to fill the QDateTime,
            // and its date fields are cleared afterwards.
            QDateTime dt = cell.value.typeId() == QMetaType::QDate ? QDateTime(cell.value.toDate(), QTime(0, 0))
                                                                   : cell.value.toDateTime();
            if (cell.value.typeId() == QMetaType::QTime)
                dt = QDateTime(QDate(1899, 12, 31), cell.value.toTime());
            // Milliseconds go into the fractional seconds.
            lxw_datetime x{dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(),
                           dt.time().minute(), dt.time().second() + dt.time().msec() / 1000.0};
            if (cell.value.typeId() == QMetaType::QTime)
                x.year = x.month = x.day = 0;
            worksheet_write_datetime(m_sheet, row, col, &x, f);
        } else {
            // Strings pass through XmlChars because the sheet is stored as XML; they get no number
            // format.
            worksheet_write_string(m_sheet, row, col, XmlChars(cell.text).toUtf8().constData(), nullptr);
        }
        // Each column's width is the length of its longest displayed text in characters, whatever
        // the value type.
        m_width[col] = qMax(m_width.value(col), cell.text.size());
    }

    bool close()
    {
        for (auto it = m_width.cbegin(); it != m_width.cend(); ++it)
            worksheet_set_column(m_sheet, it.key(), it.key(), qBound(8, int(it.value()) + 2, 60), nullptr);
        const lxw_error error = workbook_close(m_book);
        m_book = nullptr;
        return error == LXW_NO_ERROR;
    }

private:
    // One lxw_format per distinct code string, created in the workbook on first use and reused for
    // later cells.
    lxw_format *formatFor(const QString &format)
    {
        auto it = m_formats.find(format);
        if (it == m_formats.end()) {
            lxw_format *f = workbook_add_format(m_book);
            format_set_num_format(f, format.toUtf8().constData());
            it = m_formats.insert(format, f);
        }
        return *it;
    }

    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    QHash<QString, lxw_format *> m_formats;
    QHash<int, qsizetype> m_width;
};

} // namespace

namespace ReportExport {

// Returns false without writing when report.mainEmpty is set. Fields are joined by semicolons and
// rows end with CRLF; every row gets columnCount fields, left empty for null cells or past the
// row's end.
bool toCsv(const TRenderedReport &report, const QString &path)
{
    if (report.mainEmpty)
        return false;
    const Grid grid = gridOf(report);
    QString out(QChar(0xFEFF));   // lets spreadsheets read it as UTF-8
    for (const Line &row : grid.rows) {
        for (int c = 0; c < grid.columnCount; ++c) {
            if (c > 0)
                out += u';';
            if (c < row.size() && row[c])
                out += csvField(*row[c]);
        }
        out += QStringLiteral("\r\n");
    }
    ReportFileWriter::write(path, out.toUtf8());
    return true;
}

// Returns false when report.mainEmpty is set; otherwise builds the grid and writes each non-null
// cell at its row and column index.
bool toXlsx(const TRenderedReport &report, const QString &path)
{
    if (report.mainEmpty)
        return false;
    const Grid grid = gridOf(report);
    // Written beside the target under another name, then moved over it.
    const QString temp = path + QStringLiteral(".%1.tmp").arg(QCoreApplication::applicationPid());
    // Removes the temporary file whenever the function leaves with file still set; file is cleared
    // only after the rename succeeds.
    struct Cleanup
    {
        QString file;
        ~Cleanup() { if (!file.isEmpty()) QFile::remove(file); }
    } cleanup{temp};
    Workbook book(temp);
    if (!book.isValid())
        ReportFileWriter::fail(path, QStringLiteral("file Excel tidak bisa dibuat"));
    for (qsizetype r = 0; r < grid.rows.size(); ++r) {
        const Line &row = grid.rows[r];
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (row[c])
                book.write(int(r), int(c), *row[c]);
        }
    }
    // close() also sets the column widths, so it must come after every write.
    if (!book.close())
        ReportFileWriter::fail(path, QStringLiteral("file Excel tidak bisa ditulis"));
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData(), error);
    if (error)
        ReportFileWriter::fail(path, QString::fromStdString(error.message()));
    cleanup.file.clear();
    return true;
}

} // namespace ReportExport
