// CSV and XLSX exports: the band rows of the report laid on a grid of
// columns taken from where their texts stand.

#include "ReportExport.h"

#include "ArDecimal.h"
#include "ReportFileWriter.h"
#include "ReportPages.h"
#include "ReportValue.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QCoreApplication>
#include <QFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <filesystem>

namespace {

constexpr double ColumnTolerance = 1.0;   // mm

struct Grid
{
    int columnCount = 0;
    QList<QList<const TReportCell *>> rows;
};

bool exported(const TReportRow &row, int page)
{
    if (row.kind == TReportRowKind::PageFooter || (row.kind == TReportRowKind::PageHeader && page > 0))
        return false;
    return std::any_of(row.cells.cbegin(), row.cells.cend(), [](const TReportCell &c) { return !c.text.isEmpty(); });
}

Grid gridOf(const TRenderedReport &report)
{
    QList<double> lefts;
    for (int p = 0; p < report.pageCount(); ++p) {
        for (const TReportRow &row : report.pages[p].rows) {
            if (exported(row, p)) {
                for (const TReportCell &c : row.cells)
                    lefts.append(c.left);
            }
        }
    }
    std::sort(lefts.begin(), lefts.end());
    QList<double> columns;
    for (double l : lefts) {
        if (columns.isEmpty() || l - columns.last() > ColumnTolerance)
            columns.append(l);
    }

    Grid grid;
    grid.columnCount = int(columns.size());
    for (int p = 0; p < report.pageCount(); ++p) {
        for (const TReportRow &row : report.pages[p].rows) {
            if (!exported(row, p))
                continue;
            QList<const TReportCell *> cells(grid.columnCount, nullptr);
            QList<const TReportCell *> sorted;
            for (const TReportCell &c : row.cells)
                sorted.append(&c);
            std::stable_sort(sorted.begin(), sorted.end(),
                             [](const TReportCell *a, const TReportCell *b) { return a->left < b->left; });
            for (const TReportCell *c : sorted) {
                qsizetype col = 0;
                while (col + 1 < columns.size() && columns[col + 1] <= c->left + ColumnTolerance)
                    ++col;
                while (col < cells.size() && cells[col])
                    ++col;
                if (col == cells.size()) {
                    cells.append(nullptr);
                    grid.columnCount = qMax(grid.columnCount, int(cells.size()));
                }
                cells[col] = c;
            }
            grid.rows.append(cells);
        }
    }
    return grid;
}

QString csvField(const QString &text)
{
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
    if (ReportValue::isNumberFormat(cell.format, &decimals, &grouped)) {
        QString f = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
        if (decimals > 0)
            f += u'.' + QString(decimals, u'0');
        return f;
    }
    const int type = cell.value.typeId();
    if (type == QMetaType::QDate || type == QMetaType::QDateTime || type == QMetaType::QTime) {
        if (!cell.format.isEmpty())
            return cell.format.toLower().replace(u'n', u'm');
        if (type == QMetaType::QDate)
            return QStringLiteral("dd/mm/yyyy");
        return type == QMetaType::QTime ? QStringLiteral("hh:mm:ss") : QStringLiteral("dd/mm/yyyy hh:mm:ss");
    }
    return {};
}

class Workbook
{
public:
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
        const QString format = excelFormat(cell);
        lxw_format *f = format.isEmpty() ? nullptr : formatFor(format);
        TDecimal d;
        if (ReportValue::isNumberType(cell.value) && ReportValue::toNumber(cell.value, &d)) {
            worksheet_write_number(m_sheet, row, col, d.toDouble(), f);
        } else if (ReportValue::isDateType(cell.value)) {
            QDateTime dt = cell.value.typeId() == QMetaType::QDate ? QDateTime(cell.value.toDate(), QTime(0, 0))
                                                                   : cell.value.toDateTime();
            if (cell.value.typeId() == QMetaType::QTime)
                dt = QDateTime(QDate(1899, 12, 31), cell.value.toTime());
            lxw_datetime x{dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(),
                           dt.time().minute(), dt.time().second() + dt.time().msec() / 1000.0};
            if (cell.value.typeId() == QMetaType::QTime)
                x.year = x.month = x.day = 0;
            worksheet_write_datetime(m_sheet, row, col, &x, f);
        } else {
            worksheet_write_string(m_sheet, row, col, cell.text.toUtf8().constData(), nullptr);
        }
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

bool toCsv(const TRenderedReport &report, const QString &path)
{
    if (report.mainEmpty)
        return false;
    const Grid grid = gridOf(report);
    QString out(QChar(0xFEFF));   // lets spreadsheets read it as UTF-8
    for (const QList<const TReportCell *> &row : grid.rows) {
        for (int c = 0; c < grid.columnCount; ++c) {
            if (c > 0)
                out += u';';
            if (c < row.size() && row[c])
                out += csvField(row[c]->text);
        }
        out += QStringLiteral("\r\n");
    }
    ReportFileWriter::write(path, out.toUtf8());
    return true;
}

bool toXlsx(const TRenderedReport &report, const QString &path)
{
    if (report.mainEmpty)
        return false;
    const Grid grid = gridOf(report);
    // Written beside the target under another name, then moved over it.
    const QString temp = path + QStringLiteral(".%1.tmp").arg(QCoreApplication::applicationPid());
    struct Cleanup
    {
        QString file;
        ~Cleanup() { if (!file.isEmpty()) QFile::remove(file); }
    } cleanup{temp};
    Workbook book(temp);
    if (!book.isValid())
        ReportFileWriter::fail(path, QStringLiteral("file Excel tidak bisa dibuat"));
    for (qsizetype r = 0; r < grid.rows.size(); ++r) {
        const QList<const TReportCell *> &row = grid.rows[r];
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (row[c])
                book.write(int(r), int(c), *row[c]);
        }
    }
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
