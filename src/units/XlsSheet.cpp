/*
 * Reads one sheet of an Excel 97-2003 workbook into a TXlsSheet. The file's bytes go to
 * TCompoundFile for the "Workbook" stream, and TBiff8Book parses that stream and returns the rows
 * of the chosen sheet. sheetOf then turns the first row into headings and keeps only the non-blank
 * rows below it. Every failure, running out of memory included, leaves as an EArError whose
 * message names the file. TXlsRow keeps its columns ascending, with one cell per column at the
 * same index, and the binary searches of find and at depend on that.
 */
#include "XlsSheet.h"

#include "ArErrors.h"
#include "XlsBiff8.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// The range check keeps the cast inside qint64, whose largest value is about 9.22e18; a whole
// 6281234567890.0 becomes "6281234567890" rather than an exponent form.
QString numberText(double v)
{
    // Whole numbers (codes, identity-card and telephone numbers) with all
    // their digits; others as the shortest text that reads back the same.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.2e18)
        return QString::number(static_cast<qint64>(v));
    // Fixed notation never uses an exponent, so 0.0000001 stays "0.0000001".
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}

// Returned by reference from TXlsSheet::cell where a row has no cell; its static lifetime keeps
// that reference valid.
const TXlsCell kEmpty;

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
    // Both sides are trimmed; with repeated headings the leftmost wins, and an empty heading
    // matches the first gap left by sheetOf.
    const QString wanted = heading.trimmed();
    for (int i = 0; i < headings.size(); ++i) {
        if (headings.at(i).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const TXlsCell *TXlsRow::find(int column) const
{
    // lower_bound needs columns ascending; the position found in columns is also the cell's index
    // in cells.
    const auto it = std::lower_bound(columns.cbegin(), columns.cend(), column);
    return it != columns.cend() && *it == column ? &cells.at(it - columns.cbegin()) : nullptr;
}

TXlsCell &TXlsRow::at(int column)
{
    // Cells mostly come by rising column: appended.
    if (columns.isEmpty() || columns.last() < column) {
        columns.append(quint16(column));
        return cells.emplace_back();
    }
    // Here last() is at least column, so lower_bound never returns the end and *it can be read.
    // Example: with columns [0, 3], at(2) finds position 1 and inserts 2 there with an empty cell
    // beside it, giving [0, 2, 3]; a second at(2) returns that cell unchanged.
    const auto it = std::lower_bound(columns.cbegin(), columns.cend(), column);
    const qsizetype i = it - columns.cbegin();
    if (*it != column) {
        columns.insert(i, quint16(column));
        cells.insert(i, TXlsCell());
    }
    return cells[i];
}

const TXlsCell &TXlsSheet::cell(int row, int column) const
{
    const TXlsCell *found = rows.at(row).find(column);
    return found ? *found : kEmpty;
}

void TXlsSheet::setCell(int row, int column, const TXlsCell &cell)
{
    // The row must already exist; at adds the column when the row lacks it, so the cell is either
    // replaced or inserted.
    rows[row].at(column) = cell;
}

namespace {

// Larger than any workbook of the format's 65,536 rows a shop keeps.
constexpr qint64 MaxFileBytes = qint64(512) << 20;

QString cannotRead(const QString &shown)
{
    return QStringLiteral("File \"%1\" bukan file Excel 97-2003 (.xls) yang bisa dibaca.\r\n"
                          "Simpan file dengan format \"Excel 97-2003 Workbook (*.xls)\" lalu ulangi.")
        .arg(shown);
}

// A column as the spreadsheet names it: A to IV.
QString columnName(int column)
{
    // Gives one or two letters only: 27 gives 'A' then 'B' for "AB", and 255, the last column,
    // gives 'I' then 'V' for "IV".
    QString name;
    if (column >= 26)
        name += QChar(u'A' + column / 26 - 1);
    return name + QChar(u'A' + column % 26);
}

// The sheet from its rows: headings from the first, blank rows left out.
TXlsSheet sheetOf(const QString &fileName, const QString &sheetName, QList<TXlsRow> &&rows)
{
    TXlsSheet sheet;
    sheet.fileName = fileName;
    sheet.sheetName = sheetName;
    // Each non-blank text of the first row lands at its own column index, with gaps padded by
    // empty strings: texts in columns 0 and 3 give four headings, the middle two empty.
    if (!rows.isEmpty()) {
        const TXlsRow &first = rows.first();
        for (qsizetype i = 0; i < first.cells.size(); ++i) {
            const QString text = first.cells.at(i).asText().trimmed();
            if (text.isEmpty())
                continue;
            while (sheet.headings.size() < first.columns.at(i))
                sheet.headings.append(QString());
            sheet.headings.append(text);
        }
    }
    // The rows kept moved to the front of the list in place.
    qsizetype kept = 0;
    // Starting at 1 leaves the heading row out, and kept always stays below r, so a row is never
    // moved onto itself. rowNumbers gets r + 1 because index 0 is sheet row 1: the row at index 4
    // is kept as row 5.
    for (qsizetype r = 1; r < rows.size(); ++r) {
        TXlsRow &row = rows[r];
        if (std::all_of(row.cells.cbegin(), row.cells.cend(), [](const TXlsCell &c) { return c.isEmpty(); }))
            continue;
        rows[kept++] = std::move(row);
        sheet.rowNumbers.append(int(r) + 1);
    }
    // Drops the moved-from tail; the heading row at index 0 has been overwritten or is cut here.
    rows.resize(kept);
    sheet.rows = std::move(rows);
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

TXlsSheet readBytes(QByteArray bytes, const QString &fileName, const QString &sheetName)
{
    const QString shown = QFileInfo(fileName).fileName();
    QByteArray workbook;
    bool dual = false;
    {
        // The inner scope ends the TCompoundFile once the stream has been taken out, before the
        // book is parsed.
        TCompoundFile compound;
        // A file of the Excel 5.0/95 format alone has no "Workbook" stream.
        if (!compound.load(bytes) || !compound.hasStream(QStringLiteral("Workbook")))
            throw EArError(cannotRead(shown));
        // A "Book" stream beside "Workbook" marks the dual 97 and 5.0/95 format; it only chooses
        // the message when the BIFF8 records cannot be read.
        dual = compound.hasStream(QStringLiteral("Book"));
        workbook = compound.stream(QStringLiteral("Workbook"));
    }
    // The local copies are released as soon as they are no longer read.
    bytes.clear();
    TBiff8Book book;
    if (!book.load(workbook)) {
        if (dual)
            throw EArError(QStringLiteral("File \"%1\" berformat \"Excel 97/2000/XP & 5.0/95\" dan tidak bisa dibaca.\r\n"
                                          "Simpan file dengan format \"Excel 97-2003 Workbook (*.xls)\" lalu ulangi.")
                               .arg(shown));
        throw EArError(cannotRead(shown));
    }
    workbook.clear();
    const int index = sheetIndex(book.sheetNames(), sheetName, shown);
    // The workbook's own spelling of the sheet name goes into messages and the sheet, not the
    // spelling that was asked for.
    const QString name = book.sheetNames().at(index);
    QList<TXlsRow> rows;
    TXlsFault fault;
    if (!book.readSheet(index, &rows, &fault)) {
        switch (fault.kind) {
        // A column past the format's limit has no letter name, so it is given as a number; the row
        // and column become 1-based for the user.
        case TXlsFault::xfColumn:
            throw EArError(QStringLiteral("File \"%1\" rusak: sheet \"%2\" berisi sel di kolom ke-%3 (baris ke-%4), "
                                          "padahal file Excel 97-2003 paling banyak %5 kolom.")
                               .arg(shown, name)
                               .arg(fault.column + 1)
                               .arg(fault.row + 1)
                               .arg(TBiff8Book::MaxColumns));
        case TXlsFault::xfDate:
            throw EArError(QStringLiteral("Baris ke-%1 kolom %2 sheet \"%3\" di file \"%4\" berisi tanggal setelah "
                                          "tahun 9999.\r\nPerbaiki isi sel itu lalu ulangi.")
                               .arg(fault.row + 1)
                               .arg(columnName(fault.column), name, shown));
        default:
            throw EArError(QStringLiteral("Sheet \"%1\" di file \"%2\" tidak bisa dibaca.").arg(sheetName, shown));
        }
    }
    return sheetOf(fileName, name, std::move(rows));
}

QString outOfMemory(const QString &fileName)
{
    return QStringLiteral("File \"%1\" tidak bisa dibaca: memori komputer tidak cukup.").arg(QFileInfo(fileName).fileName());
}

} // namespace

TXlsSheet ReadXlsBytes(QByteArray bytes, const QString &fileName, const QString &sheetName)
{
    // bad_alloc from any step of parsing becomes an EArError, so callers see only that exception
    // type.
    try {
        return readBytes(std::move(bytes), fileName, sheetName);
    } catch (const std::bad_alloc &) {
        throw EArError(outOfMemory(fileName));
    }
}

TXlsSheet ReadXlsSheet(const QString &fileName, const QString &sheetName)
{
    const QString shown = QFileInfo(fileName).fileName();
    if (!QFileInfo(fileName).isFile())
        throw EArError(QStringLiteral("File \"%1\" tidak ditemukan.").arg(fileName));
    QByteArray bytes;
    {
        QFile f(fileName);
        if (!f.open(QIODevice::ReadOnly))
            throw EArError(QStringLiteral("File \"%1\" tidak bisa dibuka: %2").arg(shown, f.errorString()));
        // The size is checked before readAll, so a file over 512 MB is refused without being read.
        if (f.size() > MaxFileBytes)
            throw EArError(QStringLiteral("File \"%1\" terlalu besar untuk dibaca (lebih dari %2 MB).")
                               .arg(shown)
                               .arg(MaxFileBytes >> 20));
        try {
            bytes = f.readAll();
        } catch (const std::bad_alloc &) {
            throw EArError(outOfMemory(fileName));
        }
        // readAll returns what it got when reading fails, so the device's error is checked
        // afterwards.
        if (f.error() != QFileDevice::NoError)
            throw EArError(QStringLiteral("File \"%1\" tidak bisa dibuka: %2").arg(shown, f.errorString()));
    }
    return ReadXlsBytes(std::move(bytes), fileName, sheetName);
}
