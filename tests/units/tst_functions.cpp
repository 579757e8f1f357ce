/*
 * Tests the shared helper functions: user messages and required-field checks routed through a
 * RecordingPrompter. It also covers SQL quoting of strings, dates and floats, date formats with
 * Indonesian names, month bounds, and date arithmetic with null substitution. The rest covers byte
 * inversion, MD5, URL parameter building, picture rescaling to JPEG, and running external
 * programs. cleanup resets the default locale after each test, because floatToSqlIgnoresLocale
 * changes it and later tests expect the C locale. Many slots are data-driven: the _data method
 * fills named columns, and the paired method fetches them with QFETCH or compares with QTEST.
 */
#include "ArErrors.h"
#include "ArFunctions.h"
#include "RecordingPrompter.h"

#include <QBuffer>
#include <QImage>
#include <QLocale>
#include <QTest>

class TestFunctions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void messages();
    void checkRequired();
    void quoteSql_data();
    void quoteSql();
    void dateFormats_data();
    void dateFormats();
    void floatToSql_data();
    void floatToSql();
    void floatToSqlIgnoresLocale();
    void monthBounds_data();
    void monthBounds();
    void addYearsAndSeconds();
    void invertChars();
    void md5();
    void buildUrlParams_data();
    void buildUrlParams();
    void scalePicture_data();
    void scalePicture();
    void execFile();
};

void TestFunctions::initTestCase()
{
    // Runs once, before any test function; the dateFormats rows expect Indonesian day and month
    // names such as "Jumat" and "Juli".
    SetNamaHariBulan();
}

void TestFunctions::cleanup()
{
    // Runs after every test function, so a locale set by one test cannot leak into the next.
    QLocale::setDefault(QLocale::c());
}

void TestFunctions::messages()
{
    RecordingPrompter prompter;
    // Queues one answer; the first confirm consumes it, and later confirms get no answer.
    prompter.answer(true);
    QVERIFY(ShowConfirm(QStringLiteral("Yakin ingin menghapus data?")));
    QVERIFY(!ShowConfirm(QStringLiteral("Lagi?")));   // no answer queued: No
    ShowInfo(QStringLiteral("Data telah disimpan."));
    ShowWarning(QStringLiteral("awas"));
    // With the second argument true, the warning is recorded and then SilentAbort is thrown.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, ShowWarning(QStringLiteral("berhenti"), true));
    // ShowError throws SilentAbort by default; passing false (next line) records the error and
    // returns.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, ShowError(QStringLiteral("Anda tidak diperkenankan mengakses menu ini")));
    ShowError(QStringLiteral("lanjut"), false);
    QVERIFY_THROWS_EXCEPTION(EArError, RaiseError(QStringLiteral("gagal")));

    // Eight calls were made above but only seven messages are expected, so RaiseError throws
    // EArError without going through the prompter.
    const QList<NMsgKind> kinds{mkConfirm, mkConfirm, mkInfo, mkWarning, mkWarning, mkError, mkError};
    const QStringList captions{QStringLiteral("Konfirmasi"), QStringLiteral("Konfirmasi"), QStringLiteral("Informasi"),
                               QStringLiteral("Peringatan"), QStringLiteral("Peringatan"), QStringLiteral("Kesalahan"),
                               QStringLiteral("Kesalahan")};
    QCOMPARE(prompter.messages().size(), kinds.size());
    for (int i = 0; i < kinds.size(); ++i) {
        QCOMPARE(prompter.messages()[i].kind, kinds[i]);
        QCOMPARE(prompter.messages()[i].caption, captions[i]);
    }
    try {
        RaiseError(QStringLiteral("Stok tidak cukup"));
    } catch (const EArError &e) {
        QCOMPARE(e.message(), QStringLiteral("Stok tidak cukup"));
    }
}

void TestFunctions::checkRequired()
{
    RecordingPrompter prompter;
    QObject edit;
    // With false, the check returns true and neither prompts nor moves focus.
    QVERIFY(CheckRequired(&edit, QStringLiteral("Supplier"), false));
    QVERIFY(prompter.messages().isEmpty());
    QVERIFY(!prompter.focused());

    // With true, the check shows a warning built from the caption, focuses the given object, and
    // then throws SilentAbort.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, CheckRequired(&edit, QStringLiteral("Supplier"), true));
    QCOMPARE(prompter.lastText(), QStringLiteral("Supplier harus diisi"));
    QCOMPARE(prompter.messages().last().kind, mkWarning);
    QCOMPARE(prompter.focused(), &edit);
}

void TestFunctions::quoteSql_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("apostrophe") << "O'Brien" << "'O''Brien'";
    QTest::newRow("empty") << "" << "''";
    // Backslashes are doubled, so a backslash at the end of the input cannot escape the closing
    // quote.
    QTest::newRow("backslash") << "C:\\data" << "'C:\\\\data'";
    QTest::newRow("trailing backslash") << "abc\\" << "'abc\\\\'";
    // The backslash is doubled and the apostrophe is doubled separately, so the quote stays inside
    // the literal.
    QTest::newRow("escaped quote attempt") << "\\' OR 1=1 -- " << "'\\\\'' OR 1=1 -- '";
    QTest::newRow("line breaks") << "a\r\nb" << "'a\\r\\nb'";
    // An explicit length is needed because the embedded NUL would end a C string. NUL becomes \0
    // and the 0x1A control character becomes \Z.
    QTest::newRow("nul and ctrl-z") << QString::fromUtf16(u"a\u0000b\u001Ac", 5) << "'a\\0b\\Zc'";
    // Non-ASCII characters pass through unescaped.
    QTest::newRow("indonesian text kept") << QString::fromUtf8("Kopi Susu — Rp 5.000") << QString::fromUtf8("'Kopi Susu — Rp 5.000'");
}

void TestFunctions::quoteSql()
{
    QFETCH(QString, in);
    QTEST(QuoteSQL(in), "out");
}

void TestFunctions::dateFormats_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("out");

    const QDateTime lateJuly(QDate(2019, 7, 19), QTime(23, 59, 0));
    const QDateTime afternoon(QDate(2019, 7, 19), QTime(14, 5, 9));
    QTest::newRow("sql date drops time") << "yyyy-mm-dd" << lateJuly << "2019-07-19";
    QTest::newRow("sql timestamp") << "yyyy-mm-dd hh:nn:ss" << afternoon << "2019-07-19 14:05:09";
    QTest::newRow("status bar") << "dd mmmm yyyy" << afternoon << "19 Juli 2019";
    QTest::newRow("day name") << "dddd, d mmmm yyyy" << afternoon << "Jumat, 19 Juli 2019";
    QTest::newRow("sunday first") << "dddd" << QDateTime(QDate(2026, 12, 13), QTime()) << "Ahad";
    QTest::newRow("december") << "mmmm" << QDateTime(QDate(2026, 12, 1), QTime()) << "Desember";
    QTest::newRow("upper-case tokens") << "HH:nn" << afternoon << "14:05";
    // An m or mm that follows an hour token means minutes, not month.
    QTest::newRow("m after h is minutes") << "hh:mm" << afternoon << "14:05";
    QTest::newRow("short forms") << "d/m/yy h:n:s" << QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)) << "3/2/01 4:5:6";
    QTest::newRow("quoted literal") << "'Tgl' dd" << afternoon << "Tgl 19";
    // The am/pm token switches the hour to the 12-hour clock: 14 becomes 2 pm.
    QTest::newRow("twelve hour") << "h:nn am/pm" << afternoon << "2:05 pm";
    QTest::newRow("leap day") << "yyyymmdd" << QDateTime(QDate(2020, 2, 29), QTime()) << "20200229";
}

void TestFunctions::dateFormats()
{
    QFETCH(QString, format);
    QFETCH(QDateTime, value);
    QFETCH(QString, out);
    // Only the date-only format goes through FormatDate and QuoteDate; every other row goes
    // through FormatTimestamp. The quote variants must equal QuoteSQL applied to the formatted
    // text.
    if (format == QStringLiteral("yyyy-mm-dd")) {
        QCOMPARE(FormatDate(format, value), out);
        QCOMPARE(QuoteDate(format, value), QuoteSQL(out));
    } else {
        QCOMPARE(FormatTimestamp(format, value), out);
    }
    if (format == QStringLiteral("yyyy-mm-dd hh:nn:ss"))
        QCOMPARE(QuoteDateTime(value), QuoteSQL(out));
}

void TestFunctions::floatToSql_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("out");
    QTest::newRow("fraction") << 1234.5 << "1234.5";
    QTest::newRow("negative") << -0.25 << "-0.25";
    QTest::newRow("whole") << 2.0 << "2";
    QTest::newRow("zero") << 0.0 << "0";
    // The binary noise of 0.1 + 0.2 does not reach the SQL text.
    QTest::newRow("float noise dropped") << (0.1 + 0.2) << "0.3";
    QTest::newRow("tiny, no exponent") << 0.000001 << "0.000001";
    // Large values are written out in full, never in exponent form.
    QTest::newRow("large, no exponent") << 1e20 << "100000000000000000000";
    QTest::newRow("fifteen digits") << 123456789012.345 << "123456789012.345";
    QTest::newRow("percent") << 36.2 << "36.2";
}

void TestFunctions::floatToSql()
{
    QFETCH(double, value);
    QFETCH(QString, out);
    QCOMPARE(FloatToSQL(value), out);
    QCOMPARE(QuoteFloat(value), QuoteSQL(out));
}

void TestFunctions::floatToSqlIgnoresLocale()
{
    // Only the default locale changes; cleanup restores C afterwards.
    QLocale::setDefault(QLocale(QLocale::Indonesian, QLocale::Indonesia));
    QCOMPARE(FloatToSQL(1234.5), QStringLiteral("1234.5"));
    // FloatToText follows the default locale's ',' decimal mark, while FloatToSQL keeps '.'.
    QCOMPARE(FloatToText(1234.5), QStringLiteral("1234,5"));
    // NaN has no SQL text, so it raises EArError.
    QVERIFY_THROWS_EXCEPTION(EArError, FloatToSQL(qQNaN()));
}

void TestFunctions::monthBounds_data()
{
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QDateTime>("first");
    QTest::addColumn<QDateTime>("last");
    const QTime t(10, 30);
    // Both bounds keep the time of day of the input.
    QTest::newRow("march keeps time") << QDateTime(QDate(2019, 3, 15), t) << QDateTime(QDate(2019, 3, 1), t)
                                      << QDateTime(QDate(2019, 3, 31), t);
    QTest::newRow("leap february") << QDateTime(QDate(2020, 2, 10), t) << QDateTime(QDate(2020, 2, 1), t)
                                   << QDateTime(QDate(2020, 2, 29), t);
    QTest::newRow("common february") << QDateTime(QDate(2019, 2, 28), t) << QDateTime(QDate(2019, 2, 1), t)
                                     << QDateTime(QDate(2019, 2, 28), t);
    QTest::newRow("year end") << QDateTime(QDate(2026, 12, 31), t) << QDateTime(QDate(2026, 12, 1), t)
                              << QDateTime(QDate(2026, 12, 31), t);
    QTest::newRow("thirty days") << QDateTime(QDate(2026, 4, 1), t) << QDateTime(QDate(2026, 4, 1), t)
                                 << QDateTime(QDate(2026, 4, 30), t);
}

void TestFunctions::monthBounds()
{
    QFETCH(QDateTime, value);
    QTEST(GetFirstDayOfMonth(value), "first");
    QTEST(GetLastDayOfMonth(value), "last");
}

void TestFunctions::addYearsAndSeconds()
{
    QCOMPARE(AddYears(1, QDate(2019, 7, 19)), QDate(2020, 7, 19));
    // A leap day plus one year falls back to the last day of February; plus four years lands on a
    // leap day again.
    QCOMPARE(AddYears(1, QDate(2020, 2, 29)), QDate(2021, 2, 28));
    QCOMPARE(AddYears(4, QDate(2020, 2, 29)), QDate(2024, 2, 29));
    // One second past the last moment of a year rolls into the next year.
    QCOMPARE(AddSeconds(1, QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))),
             QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0)));
    QCOMPARE(IfNull(QVariant(), 5), QVariant(5));
    // A typed but null QVariant also counts as null, while an actual 0 is kept.
    QCOMPARE(IfNull(QVariant(QMetaType::fromType<QString>()), QStringLiteral("x")), QVariant(QStringLiteral("x")));
    QCOMPARE(IfNull(QVariant(0), 5), QVariant(0));
}

void TestFunctions::invertChars()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QByteArray inverted = InvertChars(all);
    QCOMPARE(inverted.size(), 256);
    for (int b = 0; b < 256; ++b)
        QCOMPARE(static_cast<unsigned char>(inverted[b]), static_cast<unsigned char>(255 - b));
    QCOMPARE(InvertChars(inverted), all);
    QCOMPARE(InvertChars(QByteArray()), QByteArray());
    QCOMPARE(InvertChars("qwelt5816"), QByteArray("\x8e\x88\x9a\x93\x8b\xca\xc7\xce\xc9"));
}

void TestFunctions::md5()
{
    // Digests are returned as 32 lowercase hex characters, and an empty string still has a digest.
    QCOMPARE(GetMD5(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    QCOMPARE(GetMD5(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    QCOMPARE(GetMD5(QStringLiteral("admin")), QStringLiteral("21232f297a57a5a743894a0e4a801fc3"));
}

void TestFunctions::buildUrlParams_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("out");
    QTest::newRow("empty") << QStringList() << "";
    // Only the text after the first '=' is percent-encoded, and even unreserved characters such as
    // '-' are escaped, as %2D.
    QTest::newRow("encoded values") << QStringList{"kode=A 1", "nama=Kopi-Susu"} << "kode=A%201&nama=Kopi%2DSusu";
    QTest::newRow("blank line skipped") << QStringList{"a=1", "", "b=2"} << "a=1&b=2";
    // A whitespace-only first line adds nothing, but the next pair still gets a leading '&'.
    QTest::newRow("first line blank") << QStringList{" ", "b=2"} << "&b=2";
    // Lines are trimmed; any '=' after the first belongs to the value and is encoded as %3D.
    QTest::newRow("trimmed, second = kept") << QStringList{"  q=x=y\t"} << "q=x%3Dy";
    QTest::newRow("no equals copied") << QStringList{"flag"} << "flag";
    // Values are encoded as UTF-8 bytes, so é becomes two escapes.
    QTest::newRow("utf-8 bytes") << QStringList{QString::fromUtf8("n=é")} << "n=%C3%A9";
}

void TestFunctions::buildUrlParams()
{
    QFETCH(QStringList, lines);
    QTEST(BuildUrlParams(lines), "out");
}

void TestFunctions::scalePicture_data()
{
    QTest::addColumn<QSize>("in");
    QTest::addColumn<int>("size");
    QTest::addColumn<QSize>("out");
    // The longer side is scaled to the given size and the aspect ratio is kept: 900x600 to 450
    // gives 450x300.
    QTest::newRow("landscape shrinks") << QSize(900, 600) << 450 << QSize(450, 300);
    QTest::newRow("portrait shrinks") << QSize(300, 900) << 450 << QSize(150, 450);
    // Small pictures are enlarged, not just left alone.
    QTest::newRow("small grows") << QSize(100, 50) << 450 << QSize(450, 225);
    // 333 * 100 / 1000 = 33.3, which becomes 33.
    QTest::newRow("odd rounding") << QSize(333, 1000) << 100 << QSize(33, 100);
}

void TestFunctions::scalePicture()
{
    QFETCH(QSize, in);
    QFETCH(int, size);
    // Builds a real PNG in memory so ScalePicture gets valid encoded input.
    QImage image(in, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(image.save(&buffer, "PNG"));

    QVERIFY(ScalePicture(png, size));
    // The buffer is replaced in place, and the new content starts with the JPEG start-of-image
    // marker.
    QVERIFY(png.startsWith("\xFF\xD8"));   // now a JPEG
    QImage scaled;
    QVERIFY(scaled.loadFromData(png));
    QTEST(scaled.size(), "out");

    QByteArray garbage("not a picture");
    // On undecodable input ScalePicture returns false and leaves the buffer untouched.
    QVERIFY(!ScalePicture(garbage, 450));
    QCOMPARE(garbage, QByteArray("not a picture"));
}

void TestFunctions::execFile()
{
    // With the third argument true, the call waits and returns the process exit code. These rows
    // need a POSIX /bin/sh.
    QCOMPARE(ExecFile(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")}, true), 3);
    // A process killed by a signal has no exit code and reports -1.
    QCOMPARE(ExecFile(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("kill -9 $$")}, true), -1);
    // A program that cannot be started raises EArError instead of returning a code.
    QVERIFY_THROWS_EXCEPTION(EArError, ExecFile(QStringLiteral("/nonexistent/tool"), {}, true));
}

QTEST_GUILESS_MAIN(TestFunctions)
#include "tst_functions.moc"
