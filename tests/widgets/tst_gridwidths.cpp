/*
 * Checks the grid's column widths after the dataset is refreshed with new rows. The loader reads
 * Window::rows through a pointer, so a test can replace the rows and call refresh as a save would.
 * whole tells whether a text fits in its column and inside the viewport, and usedWidth sums the
 * visible columns. The cases cover wide, narrow and too-narrow windows, a dragged column width
 * that must survive a refresh and a resize, and a footer sum wider than any value.
 */
#include "ArDBGrid.h"
#include "ArDataset.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

// Column widths of the data grid: they follow the rows whenever the rows are
// replaced, stay within the grid's width, cut long texts before the key
// columns, and keep what the user dragged.
class TestGridWidths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keyColumnsFollowReplacedRows_data();
    void keyColumnsFollowReplacedRows();
    void draggedWidthStays();
    void sumWiderThanValuesWidensItsColumn();

private:
    // rows is what the loader hands out on every open or refresh. ds and grid play the same roles
    // as in the titles test.
    struct Window
    {
        QWidget widget;
        TArDataset ds;
        TArDBGrid *grid = nullptr;
        QList<QVariantList> rows;
    };
    std::unique_ptr<Window> show(int width, int height);
};

namespace {

// A purchase: number, supplier (a key column), address (a long text), total, posted.
QVariantList purchase(const QString &supplier, const QString &total, const QString &address = QStringLiteral("Jl. A"))
{
    // Five values in field order: nofaktur, namasupplier, alamat, total, posting.
    return {QStringLiteral("PB2603-0001"), supplier, address, total, 1};
}

const QString LongSupplier = QStringLiteral("PT Sumber Rejeki Makmur Sentosa Abadi");

// The cell's text is drawn whole: its column is as wide as the text and
// inside the grid's width unless the grid scrolls sideways.
bool whole(const TArDBGrid &grid, int column, const QString &text, bool scrolls)
{
    // Uses the same text margin as the titles test: twice the focus-frame margin plus one.
    const int margin = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
    const bool wide = grid.columnWidth(column) >= grid.fontMetrics().horizontalAdvance(text) + margin;
    // When the grid is allowed to scroll, the right-edge check is skipped; otherwise the column
    // must end inside the viewport.
    const bool inside = scrolls
        || grid.columnViewportPosition(column) + grid.columnWidth(column) <= grid.viewport()->width();
    return wide && inside;
}

// Only visible columns count. The tests compare this sum with the viewport width to see that the
// columns fill the grid exactly.
int usedWidth(const TArDBGrid &grid)
{
    int used = 0;
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        used += grid.isColumnHidden(c) ? 0 : grid.columnWidth(c);
    return used;
}

} // namespace

std::unique_ptr<TestGridWidths::Window> TestGridWidths::show(int width, int height)
{
    auto w = std::make_unique<Window>();
    w->rows = {purchase(QStringLiteral("CV A"), QStringLiteral("4"))};
    // The loader captures a pointer to rows rather than a copy, so later changes to w->rows are
    // picked up by the next refresh while the Window lives.
    w->ds.setLoader([rows = &w->rows](TArConnection *, QList<TArField> &fields, QList<QVariantList> &out) {
        fields = {TArField(QStringLiteral("nofaktur"), fkString, 20), TArField(QStringLiteral("namasupplier"), fkString, 50),
                  TArField(QStringLiteral("alamat"), fkString, 200), TArField(QStringLiteral("total"), fkDecimal, 19, 4),
                  TArField(QStringLiteral("posting"), fkSmallInt)};
        for (int i = 0; i < fields.size(); ++i)
            fields[i].Index = i;
        // fields[3] is "total".
        fields[3].DisplayFormat = QStringLiteral(",0.00");
        out = *rows;
    });
    w->ds.open();
    auto *layout = new QVBoxLayout(&w->widget);
    w->grid = new TArDBGrid;
    w->grid->setDataset(&w->ds);
    w->grid->setCheckBoxFields({QStringLiteral("posting")});
    // Only nofaktur and namasupplier are key columns, so alamat is the column that gets cut when
    // room runs short.
    w->grid->setKeyColumns({QStringLiteral("nofaktur"), QStringLiteral("namasupplier")});
    layout->addWidget(w->grid);
    layout->addWidget(w->grid->footer());
    w->grid->setFooterVisible(true);
    w->widget.resize(width, height);
    w->widget.show();
    if (!QTest::qWaitForWindowExposed(&w->widget))
        return nullptr;
    return w;
}

void TestGridWidths::keyColumnsFollowReplacedRows_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("addressWhole");
    QTest::addColumn<bool>("scrolls");
    const QString longAddress = QStringLiteral("Jl. Raya Pasar Baru Nomor 1234, Kelurahan Sukamaju, Kecamatan Sukajadi, "
                                               "Kota Bandung, Jawa Barat 40123, Indonesia, di seberang Toko Emas Sinar Jaya, "
                                               "samping gang masuk ke Perumahan Griya Asri");
    // Each row gives the window width, the row count, the address, whether the address must be
    // drawn whole, and whether the grid should scroll.
    QTest::newRow("1366, room for all") << 1366 << 3 << QStringLiteral("Jl. Pasar Baru 12") << true << false;
    // Enough rows for a vertical scroll bar: the columns make room for it.
    QTest::newRow("1366, many rows") << 1366 << 400 << QStringLiteral("Jl. Pasar Baru 12") << true << false;
    QTest::newRow("1366, a very long address") << 1366 << 3 << longAddress << false << false;
    QTest::newRow("narrow: the address gives way") << 680 << 3 << QStringLiteral("Jl. Pasar Baru 12 Blok C No. 7")
                                                   << false << false;
    // At 300 pixels even the key columns cannot fit, so the grid scrolls sideways instead of
    // cutting them.
    QTest::newRow("too narrow: the grid scrolls") << 300 << 3 << longAddress << false << true;
}

void TestGridWidths::keyColumnsFollowReplacedRows()
{
    QFETCH(int, width);
    QFETCH(int, rows);
    QFETCH(QString, address);
    QFETCH(bool, addressWhole);
    QFETCH(bool, scrolls);
    auto w = show(width, 768);
    QVERIFY(w);
    TArDBGrid &grid = *w->grid;

    // The rows a save brings: longer texts and a bigger total than the list opened with.
    w->rows.clear();
    for (int i = 0; i < rows; ++i)
        w->rows.append(purchase(i == rows - 1 ? LongSupplier : QStringLiteral("CV B"), QStringLiteral("40125000.5"),
                                address));
    w->ds.refresh();
    QCoreApplication::processEvents();

    const QString total = grid.model()->index(0, 3).data().toString();
    // "40125000.5" with ",0.00" is shown with dots between thousands and a comma before the two
    // decimals.
    QCOMPARE(total, QStringLiteral("40.125.000,50"));
    QVERIFY2(whole(grid, 1, LongSupplier, scrolls), qPrintable(QString::number(grid.columnWidth(1))));
    QVERIFY2(whole(grid, 3, total, scrolls), qPrintable(QString::number(grid.columnWidth(3))));
    QVERIFY(whole(grid, 0, QStringLiteral("PB2603-0001"), scrolls));
    // The address is checked with scrolls false, so it must also end inside the viewport to count
    // as whole.
    QCOMPARE(whole(grid, 2, address, false), addressWhole);
    QCOMPARE(grid.horizontalScrollBar()->maximum() > 0, scrolls);
    // Without sideways scrolling, the visible columns must add up to exactly the viewport width.
    if (!scrolls)
        QCOMPARE(usedWidth(grid), grid.viewport()->width());
}

void TestGridWidths::draggedWidthStays()
{
    auto w = show(900, 400);
    QVERIFY(w);
    TArDBGrid &grid = *w->grid;
    QHeaderView *titles = grid.horizontalHeader();
    // Drag the right edge of "alamat" 60 pixels to the left.
    const int edge = titles->sectionViewportPosition(2) + titles->sectionSize(2) - 1;
    const int before = grid.columnWidth(2);
    const QPoint from(edge, titles->height() / 2);
    QTest::mousePress(titles->viewport(), Qt::LeftButton, {}, from);
    // The mouse moves in two steps of 30 pixels before the release.
    QTest::mouseMove(titles->viewport(), from - QPoint(30, 0));
    QTest::mouseMove(titles->viewport(), from - QPoint(60, 0));
    QTest::mouseRelease(titles->viewport(), Qt::LeftButton, {}, from - QPoint(60, 0));
    const int dragged = grid.columnWidth(2);
    // Checks for more than 40 pixels less, leaving slack for where the drag actually lands.
    QVERIFY2(dragged < before - 40, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(dragged)));

    // New rows and a wider window: the dragged width stays, the others fill the room.
    w->rows = {purchase(LongSupplier, QStringLiteral("125000"), QStringLiteral("Jl. Pasar Baru 12, Bandung"))};
    w->ds.refresh();
    w->widget.resize(1200, 400);
    // QTRY_COMPARE waits, because the resize is applied through events after this call returns.
    QTRY_COMPARE(usedWidth(grid), grid.viewport()->width());
    QCOMPARE(grid.columnWidth(2), dragged);
    QVERIFY(whole(grid, 1, LongSupplier, false));
}

void TestGridWidths::sumWiderThanValuesWidensItsColumn()
{
    auto w = show(700, 400);
    QVERIFY(w);
    TArDBGrid &grid = *w->grid;
    w->rows.clear();
    for (int i = 0; i < 12; ++i)
        w->rows.append(purchase(QStringLiteral("CV B"), QStringLiteral("9000000")));
    w->ds.refresh();
    // The sum is set after the refresh: 12 × 9000000 = 108000000, shown as "108.000.000,00".
    grid.setFooterValue(QStringLiteral("total"), TArDBGrid::fvSum);
    QCOMPARE(grid.footerText(3), QStringLiteral("108.000.000,00"));
    // The column must fit the sum in the footer's own font plus 8 pixels. QTRY waits for the
    // widening, which may happen after the footer value is set.
    QTRY_VERIFY(grid.columnWidth(3) >= QFontMetrics(grid.footer()->font()).horizontalAdvance(grid.footerText(3)) + 8);
    QCOMPARE(usedWidth(grid), grid.viewport()->width());
}

QTEST_MAIN(TestGridWidths)
#include "tst_gridwidths.moc"
