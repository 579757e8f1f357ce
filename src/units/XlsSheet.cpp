#include "XlsSheet.h"

#include "ArErrors.h"
#include "XlsBiff8.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cmath>
#include <functional>
#include <freexl.h>

namespace {

// Closes the workbook however the reading ends.
class TXlsHandle
{
public:
    ~TXlsHandle()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    const void **out() { return &m_handle; }
    const void *get() const { return m_handle; }

private:
    const void *m_handle = nullptr;
};

QString numberText(double v)
{
    // Whole numbers (codes, identity-card and telephone numbers) with all
    // their digits; others as the shortest text that reads back the same.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.2e18)
        return QString::number(static_cast<qint64>(v));
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}

const TXlsCell kEmpty;

TXlsCell cellOf(const FreeXL_CellValue &value)
{
    TXlsCell cell;
    switch (value.type) {
    case FREEXL_CELL_INT:
        cell.kind = TXlsCell::ckNumber;
        cell.number = value.value.int_value;
        return cell;
    case FREEXL_CELL_DOUBLE:
        cell.kind = TXlsCell::ckNumber;
        cell.number = value.value.double_value;
        return cell;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        cell.kind = TXlsCell::ckText;
        break;
    case FREEXL_CELL_DATE:
        cell.kind = TXlsCell::ckDate;
        break;
    case FREEXL_CELL_DATETIME:
        cell.kind = TXlsCell::ckDateTime;
        break;
    case FREEXL_CELL_TIME:
        cell.kind = TXlsCell::ckTime;
        break;
    default:
        return cell;
    }
    cell.text = QString::fromUtf8(value.value.text_value);
    return cell;
}

} // namespace

QString TXlsCell::asText() const
{
    switch (kind) {
    case ckEmpty:
        return {};
    case ckNumber:
        return numberText(number);
    default:
        return text;
    }
}

int TXlsSheet::column(const QString &heading) const
{
    const QString wanted = heading.trimmed();
    for (int i = 0; i < headings.size(); ++i) {
        if (headings.at(i).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const TXlsCell &TXlsSheet::cell(int row, int column) const
{
    const QList<TXlsCell> &r = rows.at(row);
    return column >= 0 && column < r.size() ? r.at(column) : kEmpty;
}

namespace {

QString cannotRead(const QString &shown)
{
    return QStringLiteral("File \"%1\" bukan file Excel 97-2003 (.xls) yang bisa dibaca.\r\n"
                          "Simpan file dengan format \"Excel 97-2003 Workbook (*.xls)\" lalu ulangi.")
        .arg(shown);
}

// The sheet from a cell reader: headings from the first row, blank rows left out.
TXlsSheet sheetOf(const QString &fileName, const QString &sheetName, unsigned int rowCount,
                  unsigned int columnCount, const std::function<TXlsCell(unsigned int, unsigned int)> &cellAt)
{
    TXlsSheet sheet;
    sheet.fileName = fileName;
    sheet.sheetName = sheetName;
    for (unsigned int r = 0; r < rowCount; ++r) {
        QList<TXlsCell> row;
        row.reserve(columnCount);
        bool blank = true;
        for (unsigned int c = 0; c < columnCount; ++c) {
            const TXlsCell cell = cellAt(r, c);
            blank = blank && cell.isEmpty();
            row.append(cell);
        }
        if (r == 0) {
            for (const TXlsCell &cell : std::as_const(row))
                sheet.headings.append(cell.asText().trimmed());
            while (!sheet.headings.isEmpty() && sheet.headings.last().isEmpty())
                sheet.headings.removeLast();
            continue;
        }
        if (blank)
            continue;
        sheet.rows.append(row);
        sheet.rowNumbers.append(static_cast<int>(r) + 1);
    }
    return sheet;
}

int sheetIndex(const QStringList &names, const QString &sheetName, const QString &shown)
{
    // A workbook always has a sheet: none read is a file not read.
    if (names.isEmpty())
        throw EArError(cannotRead(shown));
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).trimmed().compare(sheetName.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    throw EArError(QStringLiteral("Sheet \"%1\" tidak ada di file \"%2\".\r\nSheet yang ada: %3")
                       .arg(sheetName, shown, names.join(QStringLiteral(", "))));
}

// The workbook's Excel 97-2003 stream read by its records: for files the
// library opens without a workbook (a text cell holding "", as several
// spreadsheet programs write it), and for files that hold an Excel 5.0/95
// copy besides, which the library would read in its 8-bit code page.
TXlsSheet readOwn(const TCompoundFile &file, bool dual, const QString &fileName, const QString &sheetName)
{
    const QString shown = QFileInfo(fileName).fileName();
    TBiff8Book book;
    if (!book.load(file.stream(QStringLiteral("Workbook")))) {
        if (dual)
            throw EArError(QStringLiteral("File \"%1\" berformat \"Excel 97/2000/XP & 5.0/95\" dan tidak bisa dibaca.\r\n"
                                          "Simpan file dengan format \"Excel 97-2003 Workbook (*.xls)\" lalu ulangi.")
                               .arg(shown));
        throw EArError(cannotRead(shown));
    }
    const int index = sheetIndex(book.sheetNames(), sheetName, shown);
    QHash<quint64, TXlsCell> cells;
    int rows = 0, columns = 0;
    if (!book.readSheet(index, &cells, &rows, &columns))
        throw EArError(QStringLiteral("Sheet \"%1\" di file \"%2\" tidak bisa dibaca.").arg(sheetName, shown));
    return sheetOf(fileName, book.sheetNames().at(index), unsigned(rows), unsigned(columns),
                   [&](unsigned int r, unsigned int c) { return cells.value(TBiff8Book::key(int(r), int(c))); });
}

} // namespace

TXlsSheet ReadXlsSheet(const QString &fileName, const QString &sheetName)
{
    const QString shown = QFileInfo(fileName).fileName();
    if (!QFileInfo(fileName).isFile())
        throw EArError(QStringLiteral("File \"%1\" tidak ditemukan.").arg(fileName));
    TCompoundFile compound;
    {
        QFile f(fileName);
        if (!f.open(QIODevice::ReadOnly))
            throw EArError(QStringLiteral("File \"%1\" tidak bisa dibuka: %2").arg(shown, f.errorString()));
        compound.load(f.readAll());
    }
    const bool biff8 = compound.hasStream(QStringLiteral("Workbook"));
    const bool dual = biff8 && compound.hasStream(QStringLiteral("Book"));
    if (dual)
        return readOwn(compound, dual, fileName, sheetName);
    TXlsHandle xls;
    // The library may say OK and still give no workbook.
    if (freexl_open(QFile::encodeName(fileName).constData(), xls.out()) != FREEXL_OK || !xls.get()) {
        if (biff8)
            return readOwn(compound, dual, fileName, sheetName);
        throw EArError(cannotRead(shown));
    }
    unsigned int count = 0;
    if (freexl_get_info(xls.get(), FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        count = 0;
    QStringList names;
    QList<unsigned short> numbers;
    for (unsigned int i = 0; i < count; ++i) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(xls.get(), static_cast<unsigned short>(i), &name) != FREEXL_OK || !name)
            continue;
        names.append(QString::fromUtf8(name));
        numbers.append(static_cast<unsigned short>(i));
    }
    const int index = sheetIndex(names, sheetName, shown);
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (freexl_select_active_worksheet(xls.get(), numbers.at(index)) != FREEXL_OK
        || freexl_worksheet_dimensions(xls.get(), &rowCount, &columnCount) != FREEXL_OK)
        throw EArError(QStringLiteral("Sheet \"%1\" di file \"%2\" tidak bisa dibaca.").arg(sheetName, shown));
    return sheetOf(fileName, names.at(index), rowCount, columnCount, [&](unsigned int r, unsigned int c) {
        FreeXL_CellValue value;
        return freexl_get_cell_value(xls.get(), r, static_cast<unsigned short>(c), &value) == FREEXL_OK ? cellOf(value)
                                                                                                      : TXlsCell();
    });
}
