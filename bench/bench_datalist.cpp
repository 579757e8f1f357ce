// Opens a list window over 100,000 rows on the test server, types a keyword
// into its search box one key at a time and sorts by a title click. Each
// figure is printed beside its floor, timed in the same round so that the
// machine's noise hits both:
//   open            the client's own QSqlQuery fetch of the same rows
//   first key       a plain loop that builds the rows' search texts and scans them
//   later keys      a plain scan of those texts for the same keyword
//   sort            std::stable_sort of the same values, extracted
//   refresh         the client's fetch again
// The search timer's refresh is reported apart from the keystrokes.
//
//   KALVONTE_TEST_DB_PORT=<port> QT_QPA_PLATFORM=offscreen build/bench/bench_datalist [rows] [rounds]

#include "ArFunctions.h"
#include "ArAction.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBGrid.h"
#include "ArFormServices.h"
#include "BenchSupport.h"
#include "DataForm.h"
#include "ScratchConnection.h"
#include "ScratchDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

const QString kSql = QStringLiteral("SELECT idbarang, kode, nama, hargajual, stok, tanggal, keterangan "
                                    "FROM barang ORDER BY kode");
const QString kKeyword = QStringLiteral("kopi instan 12");

// A figure and its floor, one pair per round.
struct Figure
{
    std::vector<double> value;
    std::vector<double> floor;
    double limitRatio = 0;    // 0: no ratio limit
    double limitMs = 0;       // 0: no absolute limit
};

// The client's own fetch: every value of every row, nothing else.
int clientFetch()
{
    QSqlQuery q = ResolveConnection(nullptr)->query(kSql);
    int rows = 0;
    const int columns = q.record().count();
    while (q.next()) {
        for (int i = 0; i < columns; ++i)
            q.value(i);
        ++rows;
    }
    return rows;
}

std::unique_ptr<TfrmData> openList(double &millis)
{
    QElapsedTimer timer;
    timer.start();
    auto list = std::make_unique<TfrmData>();
    list->SetBaseSQL(kSql);
    list->SetHakAkses(1);
    list->resize(1200, 800);
    list->show();
    if (!QTest::qWaitForWindowExposed(list.get()))
        return nullptr;
    millis = Ms(timer);
    return list;
}

void clickTitle(TfrmData &list, int column)
{
    QHeaderView *titles = list.dbgDaftar->horizontalHeader();
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(column) + 5, titles->height() / 2));
    QCoreApplication::processEvents();   // the grid repaints
}

} // namespace

int main(int argc, char *argv[])
{
    ReadLocalTimeZoneOnce(); // as the program does
    QApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 3;

    ScratchDatabase db(QStringLiteral("kt_bench_datalist"));
    const QString error = db.open();
    if (!error.isEmpty()) {
        std::fprintf(stderr, "no test server: %s\n", qPrintable(error));
        return 1;
    }
    TArDB arDB;
    if (const QString e = ConnectToScratch(db); !e.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(e));
        return 1;
    }
    db.exec(QStringLiteral("CREATE TABLE barang (idbarang INT PRIMARY KEY, kode VARCHAR(20), nama VARCHAR(60), "
                           "hargajual DECIMAL(19,4), stok DECIMAL(19,4), tanggal DATE, keterangan VARCHAR(60))"));
    db.exec(QStringLiteral(
                "INSERT INTO barang SELECT seq, CONCAT('B', LPAD(seq, 6, '0')), "
                "CONCAT(ELT(1 + seq % 7, 'Kopi', 'Teh', 'Gula', 'Susu', 'Beras', 'Sabun', 'Mie'), ' ', "
                "ELT(1 + seq % 5, 'Bubuk', 'Celup', 'Pasir', 'Kental', 'Instan'), ' ', seq % 997), "
                "(seq % 500) * 250 + 0.5, seq % 83, DATE '2019-01-01' + INTERVAL (seq % 365) DAY, "
                "CONCAT('rak ', seq % 40) FROM seq_1_to_%1")
                .arg(count));

    TFormServices services;
    services.CheckHakAkses = [](int, int) { return true; };
    SetFormServices(services);

    std::map<std::string, Figure> figures;
    const auto figure = [&](const char *name, double limitRatio, double limitMs = 0) -> Figure & {
        Figure &f = figures[name];
        f.limitRatio = limitRatio;
        f.limitMs = limitMs;
        return f;
    };
    double pauseBeforeRefresh = 1e9;
    QElapsedTimer timer;

    for (int round = 0; round < rounds; ++round) {
        // ---- open, beside the client's fetch
        timer.start();
        const int fetched = clientFetch();
        figure("open and show", 2).floor.push_back(Ms(timer));
        double openMs = 0;
        std::unique_ptr<TfrmData> list = openList(openMs);
        if (!list || list->qryDaftar->recordCount() != fetched) {
            std::fprintf(stderr, "the list did not open with %d rows\n", fetched);
            return 1;
        }
        figure("open and show", 2).value.push_back(openMs);
        TArDataset &ds = *list->qryDaftar;
        ds.field(6).Visible = false;

        int replaced = 0;
        QObject::connect(&ds, &TArDataset::rowsReplaced, &ds, [&replaced] { ++replaced; });

        // ---- keystrokes, beside the plain loop and the plain scan
        list->edtKeyword->setFocus();
        QList<QString> texts;
        QString word;
        for (const QChar c : kKeyword) {
            word += c;
            const QString folded = word.toCaseFolded();
            int floorHits = 0;
            if (word.size() == 1) {
                timer.restart();
                texts.clear();
                texts.reserve(ds.storedRowCount());
                for (int s = 0; s < ds.storedRowCount(); ++s)
                    texts.append(searchTextOf(ds, s));
                floorHits = countContaining(texts, folded);
                figure("first keystroke", 3, 100).floor.push_back(Ms(timer));
            } else {
                timer.restart();
                floorHits = countContaining(texts, folded);
                figure("later keystroke (median of the round)", 3).floor.push_back(Ms(timer));
            }
            timer.restart();
            QTest::keyClick(list->edtKeyword, c.toLatin1());
            QCoreApplication::processEvents();   // the grid repaints
            const double key = Ms(timer);
            if (ds.recordCount() != floorHits) {
                std::fprintf(stderr, "key '%c': %d rows shown, the plain scan finds %d\n", c.toLatin1(),
                             ds.recordCount(), floorHits);
                return 1;
            }
            if (word.size() == 1)
                figure("first keystroke", 3, 100).value.push_back(key);
            else
                figure("later keystroke (median of the round)", 3).value.push_back(key);
        }
        // One value per round for the later keys: the round's median.
        for (Figure *f : {&figures["later keystroke (median of the round)"]}) {
            const size_t n = kKeyword.size() - 1;
            std::vector<double> v(f->value.end() - n, f->value.end());
            std::vector<double> fl(f->floor.end() - n, f->floor.end());
            f->value.resize(f->value.size() - n);
            f->floor.resize(f->floor.size() - n);
            f->value.push_back(median(v));
            f->floor.push_back(median(fl));
        }
        if (replaced != 0) {
            std::fprintf(stderr, "round %d: the list was read again inside a keystroke\n", round + 1);
            return 1;
        }

        // ---- the search timer: one refresh, after the pause
        QElapsedTimer sinceLastKey;
        sinceLastKey.start();
        const double refreshStart = list->tmrCari->isActive() ? list->tmrCari->remainingTime() : -1;
        double refreshEnd = -1;
        // Connected after the window's own: runs when the refresh is done.
        auto done = QObject::connect(list->tmrCari, &QTimer::timeout, list.get(), [&] { refreshEnd = Ms(sinceLastKey); });
        QTest::qWait(1500);
        QObject::disconnect(done);
        pauseBeforeRefresh = std::min(pauseBeforeRefresh, refreshStart);
        timer.restart();
        clientFetch();
        figure("search timer's refresh", 0).floor.push_back(Ms(timer));
        figure("search timer's refresh", 0).value.push_back(refreshEnd - refreshStart);
        if (replaced != 1) {
            std::fprintf(stderr, "round %d: %d refreshes for one keyword\n", round + 1, replaced);
            return 1;
        }

        list->edtKeyword->clear();
        QCoreApplication::processEvents();

        // ---- sort by nama, both ways, beside std::stable_sort of the values
        for (int turn = 0; turn < 2; ++turn) {
            timer.restart();
            QList<QString> names;
            names.reserve(ds.recordCount());
            for (int row = 0; row < ds.recordCount(); ++row)
                names.append(ds.value(row, 2).toString());
            const bool down = turn == 1;
            if (down)
                std::stable_sort(names.begin(), names.end(), std::greater<QString>());
            else
                std::stable_sort(names.begin(), names.end());
            figure("sort by nama (title click)", 3).floor.push_back(Ms(timer));
            timer.restart();
            clickTitle(*list, 2);
            figure("sort by nama (title click)", 3).value.push_back(Ms(timer));
            if (ds.value(0, 2).toString().compare(names.first(), Qt::CaseInsensitive) != 0 || ds.sortOrder() != (down ? Qt::DescendingOrder : Qt::AscendingOrder)) {
                std::fprintf(stderr, "the sort differs from std::stable_sort\n");
                return 1;
            }
        }

        // ---- F5, beside the client's fetch
        timer.restart();
        clientFetch();
        figure("F5, read again (sorted)", 0).floor.push_back(Ms(timer));
        timer.restart();
        list->_Refresh->execute();
        QCoreApplication::processEvents();
        figure("F5, read again (sorted)", 0).value.push_back(Ms(timer));
    }

    std::printf("%d rows, %d rounds, medians; the search timer was due at least %.0f ms after the last key, "
                "once per keyword\n\n", count, rounds, pauseBeforeRefresh);
    std::printf("%-40s %10s %10s %7s  %s\n", "figure", "ms", "floor ms", "ratio", "limit");
    bool ok = true;
    for (const char *name : {"open and show", "first keystroke", "later keystroke (median of the round)",
                             "sort by nama (title click)", "search timer's refresh", "F5, read again (sorted)"}) {
        const Figure &f = figures[name];
        const double v = median(f.value);
        const double fl = median(f.floor);
        const double ratio = fl > 0 ? v / fl : 0;
        QString limit;
        bool within = true;
        if (f.limitRatio > 0) {
            limit += QStringLiteral("ratio <= %1").arg(f.limitRatio);
            within = ratio <= f.limitRatio;
        }
        if (f.limitMs > 0) {
            limit += QStringLiteral(", <= %1 ms").arg(f.limitMs);
            within = within && v <= f.limitMs;
        }
        if (limit.isEmpty())
            limit = QStringLiteral("(reported)");
        else
            limit += within ? QStringLiteral("  ok") : QStringLiteral("  OVER");
        ok = ok && within;
        std::printf("%-40s %10.1f %10.1f %7.2f  %s\n", name, v, fl, ratio, qPrintable(limit));
    }
    return ok ? 0 : 2;
}
