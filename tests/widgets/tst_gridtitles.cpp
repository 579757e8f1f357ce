/*
 * Checks how the grid's header lays out its titles. A loader fills the dataset from a column
 * table, and the grid is shown beside a fixed-width panel. The header's painted lines, group
 * titles and group rectangles are then compared with the captions. A "Group|Title" caption must
 * show its group once over all its members with the title below it, while the model still returns
 * the whole caption. The tests also check that a click on the group cell does not sort but a click
 * on the title does, and that installing the header on a plain table widget keeps that widget's
 * column settings.
 */
#include "ArDBGrid.h"
#include "ArDataset.h"
#include "ArHeaderView.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

// Grid titles on two rows: "Group|Title" captions under one group cell, long
// titles wrapped rather than cut, at the widths of a 1366 wide screen.
class TestGridTitles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void titlesAndValuesWhole_data();
    void titlesAndValuesWhole();
    void groupCellClickDoesNotSort();
    void lineGridKeepsItsColumns();
};

namespace {

// One grid column as the loader builds it: the field name, a caption that may carry a "Group|"
// prefix, the field kind, and the value for the single row.
struct Column
{
    const char *field;
    const char *caption;
    NFieldKind kind;
    QVariant value;
};

// The purchase list's columns with a realistic row.
const QList<Column> PurchaseList = {
    {"nofaktur", "No.Pembelian", fkString, QStringLiteral("PST.BL202600000001")},
    {"nonota", "No.Faktur Pembelian", fkString, QStringLiteral("INV-2612-0012")},
    {"tanggal", "Tanggal", fkDate, QDate(2026, 12, 12)},
    {"namasupplier", "Supplier", fkString, QStringLiteral("CV Sumber Rejeki")},
    {"disktotal", "Diskon Total", fkDecimal, QStringLiteral("2500")},
    {"tempo", "Bayar|Tempo", fkDecimal, QStringLiteral("0")},
    {"tunai", "Bayar|Tunai", fkDecimal, QStringLiteral("1250000")},
    {"biayaangkut", "Biaya Angkut", fkDecimal, QStringLiteral("15000")},
    {"pajaknominal", "Pajak", fkDecimal, QStringLiteral("0")},
    {"total", "Total", fkDecimal, QStringLiteral("1262500")},
    {"posting", "Posting", fkSmallInt, 1},
    {"pembayaran", "Pembayaran", fkSmallInt, 1},
    {"retur", "Retur", fkSmallInt, 0},
    {"tt", "TT", fkSmallInt, 0},
};

const QList<Column> ShortTitles = {
    {"kode", "Kode", fkString, QStringLiteral("BRG-0001")},
    {"namabarang", "Nama Barang", fkString, QStringLiteral("Kopi Bubuk Kapal Api 165 g")},
    {"qty", "Qty", fkDecimal, QStringLiteral("12")},
    {"harga", "Harga Jual", fkDecimal, QStringLiteral("15500")},
};

// Holds the top-level widget and the dataset. The grid is parented into widget through the layouts
// and is kept here only as a pointer.
struct Window
{
    QWidget widget;
    TArDataset ds;
    TArDBGrid *grid = nullptr;
};

// The list beside a filter panel 280 wide, as the list windows have it.
std::unique_ptr<Window> showList(const QList<Column> &columns, int width)
{
    auto w = std::make_unique<Window>();
    // The lambda captures columns by value, so the loader stays usable after showList returns. It
    // builds one field and one row value per column, in the same order.
    w->ds.setLoader([columns](TArConnection *, QList<TArField> &fields, QList<QVariantList> &rows) {
        QVariantList row;
        for (const Column &c : columns) {
            // Strings get 50 as the third argument and other kinds get 19. Decimals get 4 as the
            // fourth argument and other kinds get 0.
            TArField field(QString::fromLatin1(c.field), c.kind, c.kind == fkString ? 50 : 19, c.kind == fkDecimal ? 4 : 0);
            // Index is the field's position in fields, so it matches the position of its value in
            // row.
            field.Index = int(fields.size());
            field.DisplayLabel = QString::fromLatin1(c.caption);
            if (c.kind == fkDecimal)
                field.DisplayFormat = QStringLiteral(",0.00");
            fields.append(field);
            row.append(c.value);
        }
        rows = {row};
    });
    // open runs the loader, so the fields and the row exist before the grid is given the dataset.
    w->ds.open();
    auto *layout = new QHBoxLayout(&w->widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *filter = new QWidget;
    filter->setFixedWidth(280);
    layout->addWidget(filter);
    auto *right = new QVBoxLayout;
    w->grid = new TArDBGrid;
    w->grid->setDataset(&w->ds);
    // The same checkbox and key lists serve both column tables; names like "namabarang" only
    // matter for ShortTitles.
    w->grid->setCheckBoxFields({QStringLiteral("posting"), QStringLiteral("pembayaran"), QStringLiteral("retur"),
                                QStringLiteral("tt")});
    w->grid->setKeyColumns({QStringLiteral("nofaktur"), QStringLiteral("nonota"), QStringLiteral("namasupplier"),
                            QStringLiteral("namabarang")});
    right->addWidget(w->grid);
    // The footer is a separate widget, so it has to be added to the layout under the grid.
    right->addWidget(w->grid->footer());
    w->grid->setFooterVisible(true);
    layout->addLayout(right);
    w->widget.resize(width, 700);
    w->widget.show();
    // Returning nullptr makes the caller's QVERIFY fail instead of measuring a window that was
    // never exposed.
    if (!QTest::qWaitForWindowExposed(&w->widget))
        return nullptr;
    // Lets pending resize and layout events run, so the header has its final widths before it is
    // measured.
    QCoreApplication::processEvents();
    return w;
}

TArHeaderView *headerOf(QTableView *grid)
{
    // qobject_cast yields null when the header is not a TArHeaderView; the callers check this with
    // QVERIFY.
    return qobject_cast<TArHeaderView *>(grid->horizontalHeader());
}

} // namespace

void TestGridTitles::titlesAndValuesWhole_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("twoRows");
    QTest::newRow("purchase list at 1366") << "purchase" << 1366 << true;
    QTest::newRow("short titles stay on one row") << "short" << 1366 << false;
    // No group, but one row would cut them: they wrap.
    QTest::newRow("ungrouped long titles at 1366") << "ungrouped" << 1366 << true;
}

void TestGridTitles::titlesAndValuesWhole()
{
    QFETCH(QString, list);
    QFETCH(int, width);
    // "ungrouped" copies PurchaseList and only strips the "Bayar|" prefix from columns 5 and 6.
    // The titles stay as long, but no group remains.
    QList<Column> columns = list == QLatin1String("short") ? ShortTitles : PurchaseList;
    if (list == QLatin1String("ungrouped")) {
        columns[5].caption = "Tempo";
        columns[6].caption = "Tunai";
    }
    QFETCH(bool, twoRows);
    auto w = showList(columns, width);
    QVERIFY(w);
    TArDBGrid &grid = *w->grid;
    TArHeaderView *header = headerOf(&grid);
    QVERIFY(header);
    QCOMPARE(header->twoRows(), twoRows);
    // A plain header with the same font and model gives the one-row height. A two-row header must
    // exceed 1.5 times it; for example, a hint of 24 requires more than 36.
    QHeaderView plain(Qt::Horizontal);
    plain.setFont(header->font());
    plain.setModel(grid.model());
    QCOMPARE(header->height() > plain.sizeHint().height() * 3 / 2, twoRows);
    // A maximum of 0 means every column fits in the viewport without scrolling sideways.
    QCOMPARE(grid.horizontalScrollBar()->maximum(), 0);

    // The margin is twice the focus-frame margin plus one; a margin of 2 gives 6 pixels around the
    // value.
    const int margin = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
    for (int c = 0; c < columns.size(); ++c) {
        const QString caption = QString::fromLatin1(columns[c].caption);
        // Captions read by code stay as they are.
        QCOMPARE(grid.model()->headerData(c, Qt::Horizontal).toString(), caption);
        const QStringList lines = header->paintedLines(c);
        const QString group = header->paintedGroupTitle(c);
        // The expected text is the caption after "|", e.g. "Bayar|Tunai" gives "Tunai". Joining
        // the painted lines must rebuild it, so wrapping may not drop any word.
        const QString expected = caption.contains(u'|') ? caption.section(u'|', 1) : caption;
        QVERIFY2(lines.join(u' ') == expected, qPrintable(caption + QStringLiteral(" -> ") + lines.join(u'/') + QStringLiteral(" %1 %2 %3").arg(grid.columnWidth(c)).arg(header->titleWidth(c, true)).arg(grid.viewport()->width())));
        // A title under a group has only the lower row, so it gets one line. An ungrouped title in
        // a two-row header may wrap onto two lines.
        QVERIFY(lines.size() <= (twoRows && group.isEmpty() ? 2 : 1));
        QCOMPARE(group, caption.contains(u'|') ? caption.section(u'|', 0, 0) : QString());
        const QString value = grid.model()->index(0, c).data().toString();
        // Every column must be wide enough to draw its row value whole, margin included.
        QVERIFY2(grid.columnWidth(c) >= grid.fontMetrics().horizontalAdvance(value) + margin, qPrintable(value));
    }

    // The group cell spans exactly its members.
    const int tempo = grid.columnOfField(QStringLiteral("tempo")), tunai = tempo + 1;
    if (list == QLatin1String("purchase")) {
        // Both members report the same group rectangle. It runs from tempo's left edge to tunai's
        // last pixel (position + size − 1), and the neighbouring columns have none.
        const QRect top = header->groupRect(tempo);
        QCOMPARE(header->groupRect(tunai), top);
        QCOMPARE(top.left(), header->sectionViewportPosition(tempo));
        QCOMPARE(top.right(), header->sectionViewportPosition(tunai) + header->sectionSize(tunai) - 1);
        QVERIFY(header->groupRect(tempo - 1).isEmpty());
        QVERIFY(header->groupRect(tunai + 1).isEmpty());
    }
}

void TestGridTitles::groupCellClickDoesNotSort()
{
    auto w = showList(PurchaseList, 1366);
    QVERIFY(w);
    TArDBGrid &grid = *w->grid;
    TArHeaderView *header = headerOf(&grid);
    const int tunai = grid.columnOfField(QStringLiteral("tunai"));
    const QRect top = header->groupRect(tunai);
    // The x coordinate is the middle of the tunai section. The first click uses the group cell's
    // vertical centre; the second goes a quarter of the header height below the group cell, into
    // the title row.
    const int middle = header->sectionViewportPosition(tunai) + header->sectionSize(tunai) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(middle, top.center().y()));
    QVERIFY(w->ds.sortFields().isEmpty());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(middle, top.bottom() + header->height() / 4));
    QCOMPARE(w->ds.sortFields(), QStringList{QStringLiteral("tunai")});
    QVERIFY(header->isSortIndicatorShown());
    QCOMPARE(header->sortIndicatorSection(), tunai);
}

void TestGridTitles::lineGridKeepsItsColumns()
{
    // A plain table whose hidden column, fixed width and stretch mode are set before install, so
    // the test can see whether install keeps them.
    QTableWidget grid(1, 5);
    grid.setHorizontalHeaderLabels({QStringLiteral("Kode"), QStringLiteral("id"), QStringLiteral("Diskon|%"),
                                    QStringLiteral("Diskon|Nilai"), QStringLiteral("Subtotal")});
    grid.setColumnHidden(1, true);
    grid.setColumnWidth(0, 80);
    grid.horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    TArHeaderView *header = TArHeaderView::install(&grid);
    QCOMPARE(header, grid.horizontalHeader());
    // A second install must return the header already in place rather than add another one.
    QCOMPARE(TArHeaderView::install(&grid), header);
    QVERIFY(grid.isColumnHidden(1));
    QCOMPARE(grid.columnWidth(0), 80);
    QCOMPARE(header->sectionResizeMode(4), QHeaderView::Stretch);
    grid.resize(600, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QVERIFY(header->twoRows());
    QCOMPARE(header->groupRect(2), header->groupRect(3));
    QCOMPARE(header->paintedGroupTitle(3), QStringLiteral("Diskon"));
    QCOMPARE(header->paintedLines(3), QStringList{QStringLiteral("Nilai")});
    // The item still holds the full caption; only the painting splits it.
    QCOMPARE(grid.horizontalHeaderItem(3)->text(), QStringLiteral("Diskon|Nilai"));
}

QTEST_MAIN(TestGridTitles)
#include "tst_gridtitles.moc"
