/*
 * Qt Test cases for the data-aware grid. Each test builds a window with a grid bound to a
 * three-row in-memory dataset, with the grid's footer placed below it. The tests check title-click
 * sorting, the current row kept in step between grid and dataset, footer sums and counts following
 * dataset changes, and check-box cells for a flag column. The grid and the tests work on the same
 * dataset, so sorting reorders its rows and grid keys move its record number.
 */
#include "ArControls.h"
#include "ArDBGrid.h"
#include "ArDataset.h"
#include "ArDatasetModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QVBoxLayout>

namespace {

// barang: nama, jumlah (a quantity), aktif (a flag, null for one row).
void fill(TArDataset &ds)
{
    // The decimal field has 19 digits with 4 places. The quantities are given as strings.
    ds.createDataset({TArField(QStringLiteral("nama"), fkString, 20), TArField(QStringLiteral("jumlah"), fkDecimal, 19, 4),
                      TArField(QStringLiteral("aktif"), fkSmallInt)});
    const QList<QVariantList> rows = {
        {QStringLiteral("Teh"), QStringLiteral("1250.5"), 1},
        {QStringLiteral("Kopi"), QStringLiteral("2"), 0},
        {QStringLiteral("Gula"), QStringLiteral("0.25"), QVariant()},
    };
    // Each row is appended, its fields are set by index and it is posted. first() then leaves Teh
    // as the current record.
    for (const QVariantList &row : rows) {
        ds.append();
        for (int f = 0; f < row.size(); ++f)
            ds.setValue(f, row[f]);
        ds.post();
    }
    ds.first();
}

// Reads "nama" by row index, so the list shows the dataset's current row order after a sort.
QStringList names(const TArDataset &ds)
{
    QStringList out;
    for (int row = 0; row < ds.recordCount(); ++row)
        out.append(ds.value(row, 0).toString());
    return out;
}

} // namespace

class TestGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void titleClickSorts();
    void currentRowFollowsDataset();
    void footerSumsAndCount();
    void checkBoxCells();

private:
    struct Window
    {
        QWidget widget;
        TArDataset ds;
        TArDBGrid *grid = nullptr;
    };
    std::unique_ptr<Window> show();
};

// Returns nullptr when the window is never exposed, so each test fails at QVERIFY(w) instead of
// using a grid that is not shown.
std::unique_ptr<TestGrid::Window> TestGrid::show()
{
    auto w = std::make_unique<Window>();
    fill(w->ds);
    auto *layout = new QVBoxLayout(&w->widget);
    w->grid = new TArDBGrid;
    w->grid->setDataset(&w->ds);
    layout->addWidget(w->grid);
    // The footer is a separate widget that the caller must add to a layout.
    layout->addWidget(w->grid->footer());
    w->grid->setFooterVisible(true);
    w->widget.resize(600, 300);
    w->widget.show();
    if (!QTest::qWaitForWindowExposed(&w->widget))
        return nullptr;
    return w;
}

void TestGrid::titleClickSorts()
{
    auto w = show();
    QVERIFY(w);
    QHeaderView *titles = w->grid->horizontalHeader();
    // Clicks 5 pixels into the column's title, at half the header's height.
    const auto clickTitle = [&](int column) {
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(column) + 5, titles->height() / 2));
    };
    clickTitle(0);
    QCOMPARE(names(w->ds), (QStringList{"Gula", "Kopi", "Teh"}));
    QCOMPARE(titles->sortIndicatorOrder(), Qt::AscendingOrder);
    // A second click on the same title reverses the order.
    clickTitle(0);
    QCOMPARE(names(w->ds), (QStringList{"Teh", "Kopi", "Gula"}));
    QCOMPARE(titles->sortIndicatorOrder(), Qt::DescendingOrder);
    // Quantities sort by value, not as text.
    clickTitle(1);
    // By value, 0.25 < 2 < 1250.5. Compared as text, "1250.5" would come before "2".
    QCOMPARE(names(w->ds), (QStringList{"Gula", "Kopi", "Teh"}));
    QCOMPARE(titles->sortIndicatorSection(), 1);
}

void TestGrid::currentRowFollowsDataset()
{
    auto w = show();
    QVERIFY(w);
    w->ds.setRecNo(2);
    QCOMPARE(w->grid->currentIndex().row(), 2);
    w->grid->setFocus();
    // Up from the grid moves the dataset from record 2 to record 1, Kopi.
    QTest::keyClick(w->grid, Qt::Key_Up);
    QCOMPARE(w->ds.recNo(), 1);
    QCOMPARE(w->ds.asString(u"nama"), QStringLiteral("Kopi"));
    // The amount shows grouped, the Indonesian way.
    QCOMPARE(w->grid->model()->index(0, 1).data().toString(), QStringLiteral("1.250,5"));
}

void TestGrid::footerSumsAndCount()
{
    auto w = show();
    QVERIFY(w);
    w->grid->setFooterValue(QStringLiteral("jumlah"), TArDBGrid::fvSum);
    w->grid->setFooterValue(QStringLiteral("nama"), TArDBGrid::fvCount);
    // 1250.5 + 2 + 0.25 = 1252.75, shown grouped as "1.252,75".
    QCOMPARE(w->grid->footerText(1), QStringLiteral("1.252,75"));
    QCOMPARE(w->grid->footerText(0), QStringLiteral("3"));

    // Sums follow edits, filters and deletes.
    w->ds.setRecNo(1);
    w->ds.setValue(u"jumlah", QStringLiteral("3"));
    w->ds.post();
    // Changing Kopi from 2 to 3 raises the sum by 1, to 1253.75.
    QTRY_COMPARE(w->grid->footerText(1), QStringLiteral("1.253,75"));
    w->ds.setKeywordFilter(QStringLiteral("t"));   // Teh only
    QTRY_COMPARE(w->grid->footerText(1), QStringLiteral("1.250,5"));
    QCOMPARE(w->grid->footerText(0), QStringLiteral("1"));
    w->ds.deleteRecord();
    // Teh is the only row the filter leaves, so deleting it brings the sum to 0.
    QTRY_COMPARE(w->grid->footerText(1), QStringLiteral("0"));

    w->grid->setFooterSimpleText(QStringLiteral("0 data"));
    QCOMPARE(w->grid->footerSimpleText(), QStringLiteral("0 data"));
}

void TestGrid::checkBoxCells()
{
    auto w = show();
    QVERIFY(w);
    // The field is named in upper case here but checked in lower case below, so field names are
    // matched without regard to case.
    w->grid->setCheckBoxFields({QStringLiteral("AKTIF")});
    QVERIFY(w->grid->checkFlag(0, QStringLiteral("aktif")));
    QVERIFY(!w->grid->checkFlag(1, QStringLiteral("aktif")));
    // Gula's null flag reads as unchecked.
    QVERIFY(!w->grid->checkFlag(2, QStringLiteral("aktif")));

    // Space toggles an editable cell and says so.
    QSignalSpy clicked(w->grid, &TArDBGrid::checkBoxClicked);
    w->grid->datasetModel()->setEditable(true);
    w->grid->setFocus();
    // Row 1 is Kopi, whose flag is 0. Space turns it to 1.
    w->grid->setCurrentIndex(w->grid->model()->index(1, 2));
    QTest::keyClick(w->grid, Qt::Key_Space);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().at(1).toString(), QStringLiteral("aktif"));
    QCOMPARE(w->ds.value(1, 2), QVariant(1));

    // Checked, unchecked and null cells look different; other columns get no box.
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 20, 20);
    option.state = QStyle::State_Enabled;
    const auto draw = [&](bool flag, bool isNull, const QString &field) {
        QImage image(20, 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // The call returns whether a box was drawn. The images are compared pixel by pixel.
        const bool drawn = DrawCheckBoxCell(&painter, option, w->grid, {QStringLiteral("aktif")}, {flag}, field, isNull);
        return std::make_pair(drawn, image);
    };
    const auto on = draw(true, false, QStringLiteral("aktif"));
    const auto off = draw(false, false, QStringLiteral("Aktif"));
    const auto grey = draw(false, true, QStringLiteral("aktif"));
    QVERIFY(on.first && off.first && grey.first);
    QVERIFY(on.second != off.second);
    QVERIFY(grey.second != off.second);
    QVERIFY(!draw(true, false, QStringLiteral("nama")).first);
    QPainter none;
    // With a painter not begun on any device and an empty flag list, the call draws nothing.
    QVERIFY(!DrawCheckBoxCell(&none, option, w->grid, {QStringLiteral("aktif")}, {}, QStringLiteral("aktif"), false));
}

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
