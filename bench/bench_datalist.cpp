// Opens a list window over 100,000 rows on the test server and types a
// keyword into its search box one key at a time, timing each step.
//
//   KALVONTE_TEST_DB_PORT=<port> QT_QPA_PLATFORM=offscreen build/bench/bench_datalist [rows]

#include "ArAction.h"
#include "ArDB.h"
#include "ArDBGrid.h"
#include "ArFormServices.h"
#include "DataForm.h"
#include "ScratchConnection.h"
#include "ScratchDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

double ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void line(const char *what, double millis, int rows)
{
    std::printf("%-40s %9.1f ms  %7d rows\n", what, millis, rows);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;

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

    QElapsedTimer timer;
    timer.start();
    TfrmData list;
    list.SetBaseSQL(QStringLiteral("SELECT idbarang, kode, nama, hargajual, stok, tanggal, keterangan "
                                   "FROM barang ORDER BY kode"));
    list.SetHakAkses(1);
    list.resize(1200, 800);
    list.show();
    if (!QTest::qWaitForWindowExposed(&list))
        return 1;
    list.qryDaftar->field(6).Visible = false;
    line("open and show", ms(timer), list.qryDaftar->recordCount());

    list.edtKeyword->setFocus();
    const QString keyword = QStringLiteral("kopi instan 12");
    QList<double> keys;
    for (const QChar c : keyword) {
        timer.restart();
        QTest::keyClick(list.edtKeyword, c.toLatin1());
        QCoreApplication::processEvents();   // the grid repaints
        keys.append(ms(timer));
        line(qPrintable(QStringLiteral("key '%1'").arg(c)), keys.last(), list.qryDaftar->recordCount());
    }
    std::sort(keys.begin(), keys.end());
    line("keystroke, median", keys[keys.size() / 2], -1);
    line("keystroke, slowest", keys.last(), -1);

    // What the search timer does 300 ms after the last key.
    list.tmrCari->stop();
    timer.restart();
    list._Refresh->execute();
    line("read again from the server, filtered", ms(timer), list.qryDaftar->recordCount());

    timer.restart();
    list.edtKeyword->clear();
    QCoreApplication::processEvents();
    line("clear the keyword", ms(timer), list.qryDaftar->recordCount());

    timer.restart();
    QHeaderView *titles = list.dbgDaftar->horizontalHeader();
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(2) + 5, titles->height() / 2));
    QCoreApplication::processEvents();
    line("sort by nama (title click)", ms(timer), list.qryDaftar->recordCount());

    timer.restart();
    list._Refresh->execute();
    line("F5, read again from the server", ms(timer), list.qryDaftar->recordCount());
    return 0;
}
