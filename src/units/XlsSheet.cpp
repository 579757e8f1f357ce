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

QString numberText(double v)
{
    // Whole numbers (codes, identity-card and telephone numbers) with all
    // their digits; others as the shortest text that reads back the same.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.2e18)
        return QString::number(static_cast<qint64>(v));
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}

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
    QString name;
    if (column >= 26)
        name += QChar(u'A' + column / 26 - 1);
    return name + QChar(u'A' + column % 26);
}

// The sheet from its rows: headings from the first, blank rows left out.
TXlsSheet sheetOf(const QString &fileName, const QString &sheetName, QList<QList<TXlsCell>> &&rows)
{
    TXlsSheet sheet;
    sheet.fileName = fileName;
    sheet.sheetName = sheetName;
    if (!rows.isEmpty()) {
        for (const TXlsCell &cell : std::as_const(rows.first()))
            sheet.headings.append(cell.asText().trimmed());
        while (!sheet.headings.isEmpty() && sheet.headings.last().isEmpty())
            sheet.headings.removeLast();
    }
    for (qsizetype r = 1; r < rows.size(); ++r) {
        QList<TXlsCell> &row = rows[r];
        if (std::all_of(row.cbegin(), row.cend(), [](const TXlsCell &c) { return c.isEmpty(); }))
            continue;
        sheet.rows.append(std::move(row));
        sheet.rowNumbers.append(int(r) + 1);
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

TXlsSheet readBytes(QByteArray bytes, const QString &fileName, const QString &sheetName)
{
    const QString shown = QFileInfo(fileName).fileName();
    QByteArray workbook;
    bool dual = false;
    {
        TCompoundFile compound;
        // A file of the Excel 5.0/95 format alone has no "Workbook" stream.
        if (!compound.load(bytes) || !compound.hasStream(QStringLiteral("Workbook")))
            throw EArError(cannotRead(shown));
        dual = compound.hasStream(QStringLiteral("Book"));
        workbook = compound.stream(QStringLiteral("Workbook"));
    }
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
    const QString name = book.sheetNames().at(index);
    QList<QList<TXlsCell>> rows;
    TXlsFault fault;
    if (!book.readSheet(index, &rows, &fault)) {
        switch (fault.kind) {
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
        if (f.size() > MaxFileBytes)
            throw EArError(QStringLiteral("File \"%1\" terlalu besar untuk dibaca (lebih dari %2 MB).")
                               .arg(shown)
                               .arg(MaxFileBytes >> 20));
        try {
            bytes = f.readAll();
        } catch (const std::bad_alloc &) {
            throw EArError(outOfMemory(fileName));
        }
        if (f.error() != QFileDevice::NoError)
            throw EArError(QStringLiteral("File \"%1\" tidak bisa dibuka: %2").arg(shown, f.errorString()));
    }
    return ReadXlsBytes(std::move(bytes), fileName, sheetName);
}
