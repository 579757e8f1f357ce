#pragma once

#include "ReportData.h"
#include "ReportPages.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>

// Reads layout text (folder: where style.xml and pictures are looked for) and renders it.
TRenderedReport renderXml(const QByteArray &xml, const TReportData &data, const QString &folder = QString());

// The text lines of a page, in drawing order.
QStringList pageLines(const TRenderedPage &page);
QString pageText(const TRenderedPage &page);   // lines joined by "\n"
// The first text item whose lines contain `text`; null when there is none.
const TReportTextItem *findText(const TRenderedPage &page, const QString &text);

// Every pair of texts on the pages whose printed letters cover each other
// (each line measured and placed by its alignment, also past its box), as
// "page N: \"a\" over \"b\""; empty when nothing overlaps.
QStringList overlappingTexts(const TRenderedReport &report);

// Runs a tool and returns its standard output; fails the test when it cannot run.
QString runTool(const QString &program, const QStringList &arguments, int *exitCode = nullptr);
QString pdfText(const QString &pdf, int page = 0);   // page from 1; 0 for all
// The first page as a picture at `dpi`, written to `png` + ".png".
QImage pdfPicture(const QString &pdf, int dpi, const QString &png);
// What a reader finds wrong in a PDF: pdfinfo's complaints and every
// cross-reference entry that does not point at its object. Empty when none.
QString pdfProblems(const QString &pdf);
// How a PDF differs from another of the same pages: problems, page count and
// papers, text (as words; the character of a ligature as its letters), where
// each word starts (a hundredth of a millimetre) and the first page at 80 dpi
// (pictures beside `pdf`). Empty when they agree.
QString pdfDifferences(const QString &pdf, const QString &reference);

// One entry of a ZIP archive (stored or deflated); empty when missing.
QByteArray zipEntry(const QString &archive, const QString &name);
QStringList zipNames(const QString &archive);

// A cash-register receipt on roll paper: three lines, one with a long name.
class ReceiptFixture
{
public:
    ReceiptFixture();
    ReceiptFixture(const ReceiptFixture &) = delete;
    ReceiptFixture &operator=(const ReceiptFixture &) = delete;

    static QByteArray layout(double paperWidth);
    static QStringList itemNames();

    TReportData data;

private:
    std::unique_ptr<TMemoryDataSource> m_nota, m_company;
};

// A list of `rows` items on A5 with page header and footer, numbered pages
// and a summary with the count and the sum (1000 times the row number).
class ListFixture
{
public:
    explicit ListFixture(int rows);
    ListFixture(const ListFixture &) = delete;
    ListFixture &operator=(const ListFixture &) = delete;

    static QByteArray layout();

    TReportData data;

private:
    std::unique_ptr<TMemoryDataSource> m_items;
};

QVariant dec(const char *text);   // a TDecimal value
// A small dark-blue picture file (40 x 20) in the format ("PNG", "JPG"), as a logo.
QByteArray pictureBytes(const char *format);
