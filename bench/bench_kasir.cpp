// The cash register at shop size (100,000 items): a scanned barcode with
// [Skip] on, from the code field to the basket line. Prints each figure beside
// its floor, the same statements sent alone on the same connection:
//   line in the model   lookup and insert of the screen, no painting
//   statements          sent to the server per scan (counted by the server)
//   line painted        the same with the screen shown and its grid repainted
//   type-ahead list     the list's query and rows after a second of typing
//
//   KALVONTE_TEST_DB_PORT=<port> QT_QPA_PLATFORM=offscreen build/bench/bench_kasir [items] [scans]

#include "ArFunctions.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArFormServices.h"
#include "CariBarangUnit.h"
#include "BenchSupport.h"
#include "KatalogBarang.h"
#include "KeranjangPOS.h"
#include "PenjualanPOSUnit.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

bool ok = true;

void line(const char *name, double value, double floor, double limit)
{
    const double ratio = floor > 0 ? value / floor : 0;
    const bool within = value <= limit;
    ok = ok && within;
    std::printf("%-34s %10.2f %10.2f %7.2f  <= %g %s\n", name, value, floor, ratio, limit, within ? "ok" : "OVER");
}

qint64 questions(TArConnection *c)
{
    QSqlQuery q = c->query(TSqlText("SHOW SESSION STATUS LIKE 'Questions'"));
    return q.next() ? q.value(1).toLongLong() : 0;
}

QString barcode(int id)
{
    return QStringLiteral("899%1").arg(id, 9, 10, QChar(u'0'));
}

} // namespace

int main(int argc, char *argv[])
{
    ReadLocalTimeZoneOnce(); // as the program does
    QApplication app(argc, argv);
    const int items = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const int scans = argc > 2 ? QByteArray(argv[2]).toInt() : 1000;

    ScratchDatabase db(QStringLiteral("kt_bench_kasir"));
    std::unique_ptr<TArDB> arDB;
    if (const QString e = BukaDatabaseBench(db, arDB); !e.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(e));
        return 1;
    }
    IdTempatTransaksi = QStringLiteral("1");
    SettingPengaturan[pgJualStokNol] = QStringLiteral("1");
    SettingPengaturan[pgLewatiQty] = QStringLiteral("1");

    QElapsedTimer t;
    t.start();
    BuatKatalogBarang(db, items);
    std::printf("%d items generated in %.1f s; %d scans each\n\n", items, Ms(t) / 1000, scans);
    std::printf("%-34s %10s %10s %7s  %s\n", "figure (median)", "ms", "floor ms", "ratio", "limit");

    TArConnection *c = arDB->FDBCon;
    TfrmPenjualanPOS form;
    form.Reset();
    const qint64 showCost = questions(c) - questions(c);   // what one SHOW adds, negated

    for (const bool painted : {false, true}) {
        if (painted) {
            form.resize(1366, 768);
            form.show();
            if (!QTest::qWaitForWindowExposed(&form))
                return 1;
        }
        std::vector<double> screen, floor, statements;
        QRandomGenerator rng(11);
        for (int i = 0; i < scans; ++i) {
            if (i % 50 == 0) {
                KosongkanKeranjangPOS(c);
                form.RefreshKeranjang();
                QCoreApplication::processEvents();
            }
            const int id = 1 + int(rng.bounded(items));
            const QString text = barcode(id);

            // Floor: the lookup and the insert sent alone, then undone.
            t.restart();
            {
                QSqlQuery q = c->query(GetBarangByKodeSQL(text, 1, 1));
                const int columns = q.record().count();
                while (q.next())
                    for (int f = 0; f < columns; ++f)
                        q.value(f);
            }
            TBarisBaru b;
            b.kodebarang = QStringLiteral("B%1").arg(id, 7, 10, QChar(u'0'));
            b.namabarang = QStringLiteral("x");
            b.qty = 1;
            b.satuan = QStringLiteral("Pcs");
            TambahBarisKeranjang(b, c);
            floor.push_back(Ms(t));
            HapusBarisKeranjang(b.kodebarang, c);

            const qint64 before = questions(c);
            form.edtKode->setText(text);
            t.restart();
            form.CariKode(text);
            if (painted)
                form.dbgTemp->viewport()->repaint();
            screen.push_back(Ms(t));
            statements.push_back(double(questions(c) + showCost - before));
            if (form.Keranjang().isEmpty()) {
                std::fprintf(stderr, "%s: no line\n", qPrintable(text));
                return 1;
            }
        }
        if (!painted) {
            line("scan to the line in the model", median(screen), median(floor), 2);
            line("statements per scan", *std::max_element(statements.begin(), statements.end()), 2, 2);
        } else {
            line("scan to the line painted", median(screen), median(floor), 50);
        }
    }

    // The type-ahead list once a second of typing: a prefix of every barcode
    // and a text that matches nothing (the whole catalogue read).
    KosongkanKeranjangPOS(c);
    form.Reset();
    QApplication::setActiveWindow(&form);
    form.edtKode->setFocus();
    for (const char *typed : {"899", "zzz"}) {
        std::vector<double> list, floor;
        for (int i = 0; i < 20; ++i) {
            t.restart();
            {
                QSqlQuery q = c->query(DaftarBarangKasirSQL(1, 1, false, QLatin1String(typed), 50));
                while (q.next())
                    q.value(0);
            }
            floor.push_back(Ms(t));
            form.edtKode->setText(QLatin1String(typed));
            form.tmr1->stop();
            t.restart();
            form.tmr1Timer();
            list.push_back(Ms(t));
        }
        line(typed[0] == '8' ? "type-ahead list, \"899\"" : "type-ahead list, no match", median(list), median(floor),
             300);
    }
    form.close();
    return ok ? 0 : 2;
}
