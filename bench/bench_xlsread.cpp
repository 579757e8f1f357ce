// Reading a large workbook (60,000 rows of 48 cells, about 55 MB): the
// program's reader beside the same sheet built through libfreexl (the
// floor), time and peak memory of each, best of a few rounds.
//
//   bench_xlsread [--rows N] [--columns N] [--rounds N] [--file FILE]
//
// The sheet is written by scripts/make-workbooks --bench-wide unless a file
// is given. Needs no database.

#include "BenchSupport.h"
#include "PeakMemory.h"
#include "XlsSheet.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <freexl.h>
#include <malloc.h>

#include <algorithm>
#include <functional>

namespace {

// The sheet as the program built it through the library: every cell of
// the sheet's dimensions fetched, blank rows left out.
TXlsSheet libraryRead(const QString &file)
{
    TXlsSheet sheet;
    const void *xls = nullptr;
    if (freexl_open(QFile::encodeName(file).constData(), &xls) != FREEXL_OK || !xls)
        return sheet;
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(xls, 0) == FREEXL_OK
        && freexl_worksheet_dimensions(xls, &rows, &columns) == FREEXL_OK) {
        for (unsigned int r = 0; r < rows; ++r) {
            TXlsRow row;
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(xls, r, c, &value) != FREEXL_OK || value.type == FREEXL_CELL_NULL)
                    continue;
                TXlsCell &cell = row.at(c);
                if (value.type == FREEXL_CELL_INT || value.type == FREEXL_CELL_DOUBLE) {
                    cell.kind = TXlsCell::ckNumber;
                    cell.number = value.type == FREEXL_CELL_INT ? value.value.int_value : value.value.double_value;
                } else {
                    cell.kind = TXlsCell::ckText;
                    cell.text = QString::fromUtf8(value.value.text_value);
                }
            }
            if (r == 0) {
                for (const TXlsCell &cell : std::as_const(row.cells))
                    sheet.headings.append(cell.asText().trimmed());
            } else if (!std::all_of(row.cells.cbegin(), row.cells.cend(), [](const TXlsCell &c) { return c.isEmpty(); })) {
                sheet.rows.append(std::move(row));
                sheet.rowNumbers.append(int(r) + 1);
            }
        }
    }
    freexl_close(xls);
    return sheet;
}

struct TRun
{
    double seconds = 1e9;
    double peakMb = 0;
    qsizetype rows = 0;
};

// Time and growth of the peak resident memory while `read` runs and its
// sheet is alive; the best time and the largest growth of the rounds.
void measure(TRun *run, const std::function<TXlsSheet()> &read)
{
    malloc_trim(0);
    TPeakMemory memory;
    memory.start();
    QElapsedTimer t;
    t.start();
    {
        const TXlsSheet sheet = read();
        run->seconds = qMin(run->seconds, t.nsecsElapsed() / 1e9);
        run->rows = sheet.rows.size();
        run->peakMb = qMax(run->peakMb, memory.grownKb() / 1024.0);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("rows"), QStringLiteral("Rows below the headings."), QStringLiteral("n"),
                      QStringLiteral("60000")});
    parser.addOption({QStringLiteral("columns"), QStringLiteral("Columns."), QStringLiteral("n"), QStringLiteral("48")});
    parser.addOption({QStringLiteral("rounds"), QStringLiteral("Rounds of each read."), QStringLiteral("n"),
                      QStringLiteral("3")});
    parser.addOption({QStringLiteral("file"), QStringLiteral("A workbook to read instead."), QStringLiteral("file")});
    parser.process(app);

    QTemporaryDir dir;
    QString file = parser.value(QStringLiteral("file"));
    if (file.isEmpty()) {
        file = dir.filePath(QStringLiteral("lebar.xls"));
        const int made = QProcess::execute(QStringLiteral(KALVONTE_SOURCE_DIR "/scripts/make-workbooks"),
                                           {QStringLiteral("--bench-wide"), file, parser.value(QStringLiteral("rows")),
                                            parser.value(QStringLiteral("columns"))});
        if (made != 0) {
            say(QStringLiteral("scripts/make-workbooks --bench-wide failed"));
            return 1;
        }
    }
    TRun own, library;
    for (int i = 0; i < parser.value(QStringLiteral("rounds")).toInt(); ++i) {
        measure(&library, [&] { return libraryRead(file); });
        measure(&own, [&] { return ReadXlsSheet(file, QStringLiteral("Sheet1")); });
    }
    if (own.rows != library.rows || own.rows == 0) {
        say(QStringLiteral("The readers disagree: %1 and %2 rows").arg(own.rows).arg(library.rows));
        return 1;
    }
    say(QStringLiteral("Reading %1 (%2 MB, %3 rows): %4 s and %5 MB at peak; through libfreexl (floor): %6 s and "
                       "%7 MB; ratio %8 (time), %9 (memory), limit 1.5")
            .arg(QFileInfo(file).fileName())
            .arg(QFileInfo(file).size() / 1048576.0, 0, 'f', 1)
            .arg(own.rows)
            .arg(own.seconds, 0, 'f', 2)
            .arg(own.peakMb, 0, 'f', 0)
            .arg(library.seconds, 0, 'f', 2)
            .arg(library.peakMb, 0, 'f', 0)
            .arg(own.seconds / library.seconds, 0, 'f', 2)
            .arg(own.peakMb / library.peakMb, 0, 'f', 2));
    return 0;
}
