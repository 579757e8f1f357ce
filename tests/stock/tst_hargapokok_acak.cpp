/*
 * Posts random stock documents on items A, B and C across warehouses 1 to 3 and runs
 * CheckStockInvariants after every step. Each data row seeds QRandomGenerator, so a sequence
 * replays exactly. lines() and quantity() draw from that same generator, so any change in the
 * order of draws changes every later document. An opening adjustment's state is kept, and for rows
 * in date order every document still posted is unposted in reverse, after which the dump minus the
 * sale cost lines must equal it.
 */
#include "ArConnection.h"
#include "HargaPokok.h"
#include "ScratchDatabase.h"
#include "StockDocs.h"
#include "StockInvariants.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

using L = StockDocs::Line;

const QStringList kItems{"A", "B", "C"};

} // namespace

// Random sequences of stock documents on a few items and warehouses: the
// invariants hold after every step, and unposting everything in reverse
// order gives back the tables as they were.
class TestHargaPokokAcak : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void randomSequence_data();
    void randomSequence();

private:
    QString quantity();
    QList<L> lines(bool negative, bool perLineWarehouse, bool repeatItems = false);

    ScratchDatabase m_db;
    TArConnection m_con;
    StockDocs m_docs{&m_con};
    QRandomGenerator m_random;
};

void TestHargaPokokAcak::initTestCase()
{
    STOCK_OPEN(m_db, &m_con, m_docs);
    for (const QString &item : kItems)
        m_docs.addItem(item, QStringLiteral("7"));
}

QString TestHargaPokokAcak::quantity()
{
    // Tenths, so that pieces such as 0.1 and 0.2 meet takes such as 0.3.
    return TDecimal::fromScaled(qint64(m_random.bounded(1, 120)) * 1000).toSql();
}

QList<L> TestHargaPokokAcak::lines(bool negative, bool perLineWarehouse, bool repeatItems)
{
    QList<L> result;
    QStringList used;
    // One to three lines. Skipped duplicates can make it fewer, but the first draw is always kept,
    // so a document is never empty.
    const int count = m_random.bounded(1, 4);
    for (int i = 0; i < count; ++i) {
        L line;
        line.item = kItems.at(m_random.bounded(kItems.size()));
        line.gudang = perLineWarehouse ? m_random.bounded(1, 4) : 1;
        // Lines keyed by document and item (and warehouse) hold an item once;
        // a sale's lines are numbered.
        const QString key = line.item + QString::number(line.gudang);
        if (used.contains(key) && !repeatItems)
            continue;
        used.append(key);
        line.qty = quantity();
        if (m_random.bounded(8) == 0)
            line.satuan = 2;
        // A box line's price is twelve times a whole price of 1 to 49.
        line.harga = QString::number(m_random.bounded(1, 50) * (line.satuan == 2 ? 12 : 1));
        // Negative adjustments make every line negative; other per-line-warehouse adjustments make
        // about one line in three negative.
        if (negative || (perLineWarehouse && m_random.bounded(3) == 0))
            line.qty.prepend(u'-');
        result.append(line);
    }
    return result;
}

void TestHargaPokokAcak::randomSequence_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("steps");
    QTest::addColumn<bool>("backdated");
    QTest::newRow("seed 1") << 1u << 150 << false;
    QTest::newRow("seed 2024") << 2024u << 150 << false;
    QTest::newRow("seed 77") << 77u << 150 << false;
    // Documents dated before earlier ones take layers out of posting order.
    QTest::newRow("backdated, seed 5") << 5u << 150 << true;
}

void TestHargaPokokAcak::randomSequence()
{
    QFETCH(quint32, seed);
    QFETCH(int, steps);
    QFETCH(bool, backdated);
    // Reseeding and clearing per row make each row independent of earlier rows.
    m_random.seed(seed);
    m_docs.clear();

    const QDate first(2026, 1, 1);
    QDate date = first;
    // Opening stock, kept to the end.
    m_docs.adjustment(date, {L{"A", "5", "10"}, L{"B", "3", "20", 1, 2}, L{"C", "2.5", "8", 1, 3}});
    const QStringList start = m_docs.state();

    QStringList posted;
    int refused = 0;
    int unposted = 0;
    for (int step = 0; step < steps; ++step) {
        // Backdated rows pick any day in the range, so a document can predate ones already posted;
        // other rows move one day forward.
        date = backdated ? first.addDays(m_random.bounded(1, steps)) : date.addDays(1);
        const int gudang = m_random.bounded(1, 4);
        // 0–1 purchase, 2 positive adjustment, 3–4 sale, 5 return, 6 negative adjustment, 7
        // transfer, 8–9 unposting.
        const int kind = m_random.bounded(10);
        QString what;
        try {
            switch (kind) {
            case 0:
            case 1:
                posted.append(m_docs.purchase(date, gudang, lines(false, false)));
                break;
            case 2:
                posted.append(m_docs.adjustment(date, lines(false, true)));
                break;
            case 3:
            case 4:
                posted.append(m_docs.sale(date, gudang, lines(false, false, true)));
                break;
            case 5: {
                // A return gives back goods of one purchase.
                const QList<L> returned = lines(false, false);
                // The return is posted only when purchaseHolding finds a purchase for its lines;
                // otherwise the step posts nothing.
                if (!m_docs.purchaseHolding(returned).isEmpty())
                    posted.append(m_docs.purchaseReturn(date, gudang, returned));
                break;
            }
            case 6:
                posted.append(m_docs.adjustment(date, lines(true, true)));
                break;
            case 7:
                // gudang % 3 + 1 maps 1→2, 2→3 and 3→1, so a transfer never targets its own source
                // warehouse.
                posted.append(m_docs.transfer(date, gudang, gudang % 3 + 1, lines(false, false)));
                break;
            default: {
                if (posted.isEmpty())
                    break;
                const QString nomor = posted.at(m_random.bounded(posted.size()));
                what = QStringLiteral("unpost ") + nomor;
                const QStringList before = m_docs.state();
                try {
                    m_docs.unpost(nomor);
                    posted.removeOne(nomor);
                    ++unposted;
                } catch (const EUnpostingDitolak &) {
                    ++refused;
                    // A refused unposting must leave the dump exactly as it was, and the document
                    // stays in posted.
                    QCOMPARE(m_docs.state(), before);
                }
            }
            }
        } catch (const std::exception &e) {
            // what is empty for steps that post, so the message then names only the step number.
            QFAIL(qPrintable(QStringLiteral("step %1 (%2): %3").arg(step).arg(what, QString::fromUtf8(e.what()))));
        }
        const QStringList faults = CheckStockInvariants(m_db.db());
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("step %1 %2\n").arg(step).arg(what) + faults.join(u'\n')));
    }
    qInfo("%lld documents left posted, %d unposted, %d unpostings refused", qlonglong(posted.size()), unposted, refused);
    // The full reverse unposting and the final comparison run only for sequences in date order.
    if (backdated)
        return;

    for (qsizetype i = posted.size() - 1; i >= 0; --i) {
        try {
            m_docs.unpost(posted.at(i));
        } catch (const std::exception &e) {
            QFAIL(qPrintable(posted.at(i) + QStringLiteral(": ") + QString::fromUtf8(e.what())));
        }
        const QStringList faults = CheckStockInvariants(m_db.db());
        QVERIFY2(faults.isEmpty(), qPrintable(posted.at(i) + u'\n' + faults.join(u'\n')));
    }
    // The sale lines keep their costs; the cost tables and the stock are back.
    auto withoutSaleCosts = [](QStringList state) {
        // Sale lines keep their cost after unposting, so lines starting with C are dropped before
        // comparing.
        state.removeIf([](const QString &line) { return line.startsWith(u'C'); });
        return state;
    };
    QCOMPARE(withoutSaleCosts(m_docs.state()), start);
}

QTEST_GUILESS_MAIN(TestHargaPokokAcak)
#include "tst_hargapokok_acak.moc"
