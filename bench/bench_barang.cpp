// The item catalogue at shop size: 100,000 items, each kept in 3 places and
// priced on 4 levels. Prints each figure beside its floor:
//   GetBarangByKode   the reader's own statement run alone on the same connection
//   list open         (absolute limit) window made, filtered, shown, beside its
//                     four statements run one after another on one connection;
//                     median of five rounds, each with its keystrokes
//   keystrokes        (absolute limit) the search box's first and later keys,
//                     beside the plain loop that joins the rows' texts (first
//                     key) and the plain scan of them (every key)
//   picker refresh    after a pause in typing, beside its statement run alone
//   picker read whole (F5), beside the picker's statement run alone
//   labels            (absolute limit) 1,000 barcode labels rendered to PDF,
//                     beside the same rows filled and read and their texts
//                     painted by a plain loop on as many PDF pages, no bars
//
//   KALVONTE_TEST_DB_PORT=<port> QT_QPA_PLATFORM=offscreen build/bench/bench_barang [items] [lookups]

#include "ArFunctions.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDataset.h"
#include "ArAction.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArQuery.h"
#include "ArReports.h"
#include "BarangUnit.h"
#include "CariBarangUnit.h"
#include "BenchSupport.h"
#include "KatalogBarang.h"
#include "DataForm.h"
#include "ReportExport.h"
#include "ReportPages.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

bool ok = true;

// The floor of a reader: the statement alone, every value of every row read.
void readAll(TArConnection *c, const TSqlText &sql)
{
    QSqlQuery q = c->query(sql);
    const int columns = q.record().count();
    while (q.next())
        for (int f = 0; f < columns; ++f)
            q.value(f);
}

// The floor of the labels: the rows' texts painted by a plain loop on
// `pages` PDF pages, as many labels a page as the report puts; no bars.
void paintLabelTexts(TArConnection *c, int pages, const QString &path)
{
    QSqlQuery q = c->query(TSqlText("select barcode, kode, nama, supplier, harga from kolombarcode "));
    QStringList texts;
    while (q.next())
        texts.append(QStringLiteral("%1\n%2  %3\n%4\nRp %5")
                         .arg(q.value(2).toString(), q.value(1).toString(), q.value(3).toString(),
                              q.value(0).toString(), QLocale().toString(q.value(4).toDouble(), 'f', 0)));
    QPdfWriter writer(path);
    writer.setResolution(1200);
    QPainter painter(&writer);
    const int perPage = (int(texts.size()) + pages - 1) / qMax(1, pages);
    const int rows = (perPage + 2) / 3;
    const QRect page = painter.viewport();
    const int w = page.width() / 3, h = page.height() / qMax(1, rows);
    for (int i = 0; i < texts.size(); ++i) {
        if (i > 0 && i % perPage == 0)
            writer.newPage();
        const int n = i % perPage;
        painter.drawText(QRect((n % 3) * w, (n / 3) * h, w, h), Qt::AlignCenter, texts.at(i));
    }
}

void line(const char *name, double value, double floor, double limitMs, double limitRatio = 0,
          const QString &note = {})
{
    const double ratio = floor > 0 ? value / floor : 0;
    bool within = true;
    QString limit;
    if (limitRatio > 0) {
        limit += QStringLiteral("ratio <= %1 ").arg(limitRatio);
        within = ratio <= limitRatio;
    }
    if (limitMs > 0) {
        limit += QStringLiteral("<= %1 ms").arg(limitMs);
        within = within && value <= limitMs;
    }
    limit += within ? QStringLiteral("  ok") : QStringLiteral("  OVER");
    ok = ok && within;
    if (!note.isEmpty())
        limit += QStringLiteral("  (floor: %1)").arg(note);
    std::printf("%-34s %10.2f %10.2f %7.2f  %s\n", name, value, floor, ratio, qPrintable(limit));
}

} // namespace

int main(int argc, char *argv[])
{
    ReadLocalTimeZoneOnce(); // as the program does
    QApplication app(argc, argv);
    const int items = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const int lookups = argc > 2 ? QByteArray(argv[2]).toInt() : 2000;

    ScratchDatabase db(QStringLiteral("kt_bench_barang"));
    std::unique_ptr<TArDB> arDB;
    if (const QString e = BukaDatabaseBench(db, arDB); !e.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(e));
        return 1;
    }

    QElapsedTimer t;
    t.start();
    BuatKatalogBarang(db, items);
    std::printf("%d items x 3 places x 4 levels generated in %.1f s; %d lookups each\n\n", items, Ms(t) / 1000,
                lookups);
    std::printf("%-34s %10s %10s %7s  %s\n", "figure (median)", "ms", "floor ms", "ratio", "limit");

    // ---- the reader, beside its statement alone
    TArConnection *c = arDB->FDBCon;
    for (const bool byBarcode : {false, true}) {
        std::vector<double> reader, floor;
        QRandomGenerator rng(7);
        for (int i = 0; i < lookups; ++i) {
            const int id = 1 + int(rng.bounded(items));
            const QString text = byBarcode ? QStringLiteral("899%1").arg(id, 9, 10, QChar(u'0'))
                                           : QStringLiteral("B%1").arg(id, 7, 10, QChar(u'0'));
            t.restart();
            readAll(c, GetBarangByKodeSQL(text, 1, 2));
            floor.push_back(Ms(t));
            t.restart();
            const TDataBarang d = GetBarangByKode(text, 1, 2, c);
            reader.push_back(Ms(t));
            if (d.kodebarang.isEmpty() || d.hargajual != 1900) {
                std::fprintf(stderr, "%s: not found or a wrong price\n", qPrintable(text));
                return 1;
            }
        }
        line(byBarcode ? "GetBarangByKode by barcode" : "GetBarangByKode by code", median(reader), median(floor), 2);
    }

    // ---- the list window, beside its statements fetched alone; five rounds
    {
        const TDaftarBarangSQL sql = DaftarBarangSQL(TFilterBarang());
        std::vector<double> fetch, open, first, later, firstFloor, laterFloor;
        for (int round = 0; round < 5; ++round) {
            t.restart();
            for (const TSqlText &text : {sql.barang, sql.urutan, sql.harga, sql.stok})
                readAll(c, text);
            fetch.push_back(Ms(t));
            t.restart();
            TfrmDataBarang list;
            list.resize(1366, 700);
            list.btnFilterClick();
            list.show();
            (void)QTest::qWaitForWindowExposed(&list);
            // Until the footer's total is shown too.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            open.push_back(Ms(t));
            if (list.qryDaftar->recordCount() != items) {
                std::fprintf(stderr, "the list has %d rows\n", list.qryDaftar->recordCount());
                return 1;
            }
            if (const QByteArray shots = qgetenv("KALVONTE_SCREENSHOT_DIR"); round == 0 && !shots.isEmpty())
                list.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/item-list-100k.png"));
            list.edtKeyword->setFocus();
            const QString keyword = QStringLiteral("kopi instan 12");
            const TArDataset &ds = *list.qryDaftar;
            QList<QString> texts;
            for (int i = 0; i < keyword.size(); ++i) {
                const QString folded = keyword.left(i + 1).toCaseFolded();
                t.restart();
                if (i == 0) {
                    texts.clear();
                    texts.reserve(ds.storedRowCount());
                    for (int s = 0; s < ds.storedRowCount(); ++s)
                        texts.append(searchTextOf(ds, s));
                }
                const int hits = countContaining(texts, folded);
                (i == 0 ? firstFloor : laterFloor).push_back(Ms(t));
                t.restart();
                QTest::keyClick(list.edtKeyword, keyword.at(i).toLatin1());
                QCoreApplication::processEvents();
                (i == 0 ? first : later).push_back(Ms(t));
                if (ds.recordCount() != hits) {
                    std::fprintf(stderr, "key %d: %d rows shown, the plain scan finds %d\n", i + 1,
                                 ds.recordCount(), hits);
                    return 1;
                }
            }
            list.tmrCari->stop();
        }
        line("item list open and shown", median(open), median(fetch), 1000);
        line("first keystroke", median(first), median(firstFloor), 100);
        line("later keystrokes", median(later), median(laterFloor), 100);
    }

    // ---- the picker as the cash register opens it: one place, level 1
    {
        const TSqlText extra(" and bs.idgudang=1 and bh.idharga=1");
        const QString keyword = QStringLiteral("kopi instan 12");
        double refresh = 0, whole = 0, floor = 0, wholeFloor = 0;
        int shownRows = 0;
        SetModalRunner([&](QDialog *dialog) {
            auto *form = qobject_cast<TfrmData *>(dialog);
            dialog->show();
            QTest::keyClicks(form->edtKeyword, keyword);
            // The pause ends now.
            form->tmrCari->setInterval(0);
            form->tmrCari->start();
            t.restart();
            QCoreApplication::processEvents();
            refresh = Ms(t);
            shownRows = form->qryDaftar->recordCount();
            QSet<QString> shown;
            for (int r = 0; r < form->qryDaftar->recordCount(); ++r)
                shown.insert(form->qryDaftar->value(r, 0).toString());
            t.restart();
            readAll(c, CariBarangKeywordSQL(keyword, shown, extra));
            floor = Ms(t);
            t.restart();
            form->_Refresh->execute();
            whole = Ms(t);
            t.restart();
            readAll(c, CariBarangSQL() + extra);
            wholeFloor = Ms(t);
            return int(QDialog::Rejected);
        });
        CariBarang(QString(), extra);
        if (shownRows < 1) {
            std::fprintf(stderr, "the picker shows no row for \"%s\"\n", qPrintable(keyword));
            return 1;
        }
        line("picker refresh after a pause", refresh, floor, 0);
        line("picker read whole (F5)", whole, wholeFloor, 0);
    }

    // ---- 1,000 labels to PDF
    {
        QTemporaryDir dir;
        t.restart();
        IsiKolomBarcode(QStringLiteral("B0000001"), 1000, c);
        auto rows = OpenQuery(TSqlText("select * from kolombarcode "), c);
        TArReport report;
        report.FileName = QStringLiteral(KALVONTE_SOURCE_REPORT_DIR "/NotaBarcode3kolom.fr3");
        report.Dataset = rows.get();
        report.Alias = QStringLiteral("Nota");
        const TRenderedReport rendered = report.Render();
        if (rows->recordCount() != 1000 || !ReportExport::toPdf(rendered, dir.filePath(QStringLiteral("l.pdf")))) {
            std::fprintf(stderr, "the labels did not render\n");
            return 1;
        }
        const double labels = Ms(t);
        t.restart();
        IsiKolomBarcode(QStringLiteral("B0000001"), 1000, c);
        paintLabelTexts(c, rendered.pageCount(), dir.filePath(QStringLiteral("floor.pdf")));
        line("1,000 labels to PDF", labels, Ms(t), 5000, 0,
             QStringLiteral("the same rows filled and read, their texts painted by a plain loop on the same %1 "
                            "PDF pages, no bars").arg(rendered.pageCount()));
    }
    return ok ? 0 : 2;
}
