/*
 * Tests the report template language from parsing through evaluation and formatting. Templates mix
 * literal text with bracketed expressions. Each template is parsed, evaluated against a fixed
 * Context and checked as text. Malformed templates must throw EArError at parse time with a
 * message giving the cause. Value formatting is also checked on its own, and hand-grouped numbers
 * are compared with the Indonesian locale's output at every decimal place count. initTestCase
 * calls SetNamaHariBulan once before any data row runs, and the long date row relies on the day
 * and month names that follow.
 */
#include "ArDecimal.h"
#include "ArErrors.h"
#include "ArFunctions.h"
#include "ReportExpression.h"
#include "ReportTestSupport.h"
#include "ReportValue.h"

#include <QDateTime>
#include <QLocale>
#include <QTest>

namespace {

// Fields of one row of "Nota" and two variables.
class Context final : public TReportEvalContext
{
public:
    // Only the alias nota is accepted, in any case. Field names are lowered before matching. An
    // unknown alias or field throws EArError, so a wrong lookup fails the row instead of quietly
    // printing nothing.
    QVariant field(const void *, const QString &alias, const QString &field) const override
    {
        if (alias.compare(QLatin1String("nota"), Qt::CaseInsensitive) != 0)
            throw EArError(QStringLiteral("dataset %1 tidak ada").arg(alias));
        const QString f = field.toLower();
        if (f == QLatin1String("qty")) return dec("3");
        if (f == QLatin1String("harga")) return dec("12500.5");
        if (f == QLatin1String("nama")) return QStringLiteral("Roti");
        // Text with leading zeros, used to show that numeric text compares as a number (00123 =
        // 123).
        if (f == QLatin1String("kode")) return QStringLiteral("00123");
        // An invalid QVariant, the null that the "null counts as zero" row adds as 0.
        if (f == QLatin1String("kosong")) return QVariant();
        throw EArError(QStringLiteral("field %1 tidak ada").arg(field));
    }
    // Only Judul resolves, in any case. Every other variable name yields an invalid QVariant.
    QVariant name(const QString &name) const override
    {
        return name.compare(QLatin1String("Judul"), Qt::CaseInsensitive) == 0 ? QVariant(QStringLiteral("Laporan"))
                                                                               : QVariant();
    }
    // Echoes its inputs instead of computing, so a row can check what the parser passed.
    // SUM(Nota.qty * 2) gives SUM(Nota:Nota.qty * 2). count(Nota) gives COUNT(Nota:), which shows
    // that the function name arrives upper-cased and that the argument text is empty.
    QVariant aggregate(const QString &function, const QString &alias, const TReportExpression &arg) const override
    {
        return QStringLiteral("%1(%2:%3)").arg(function, alias, arg.text());
    }
};

} // namespace

class TestExpression : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { SetNamaHariBulan(); }
    void evaluate_data();
    void evaluate();
    void formats_data();
    void formats();
    void groupedNumbersAsTheLocaleWritesThem();
    void syntaxErrors_data();
    void syntaxErrors();
};

void TestExpression::evaluate_data()
{
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    auto row = [](const char *name, const char *text, const char *format, const char *expected) {
        QTest::newRow(name) << QString::fromUtf8(text) << QString::fromLatin1(format) << QString::fromUtf8(expected);
    };
    row("literal only", "Total:", "", "Total:");
    row("field in text", "Nota [Nota.nama]!", "", "Nota Roti!");
    row("field name any case", "[NOTA.Nama]", "", "Roti");
    row("escaped bracket", "[[x] [Nota.qty]", "", "[x] 3");
    // Multiplication and division bind tighter: 2*3 = 6 and 4/8 = 0,5, so 1+6-0,5 = 6,5, printed
    // with a comma decimal separator.
    row("precedence", "[1 + 2 * 3 - 4 / 8]", "", "6,5");
    // Passes only if decimal arithmetic is exact. True prints as Ya.
    row("exact decimals", "[0.1 + 0.2 = 0.3]", "", "Ya");
    // 3 * 12500,5 = 37501,5, which n2 writes as 37.501,50.
    row("product of fields", "[Nota.qty * Nota.harga]", "n2", "37.501,50");
    // The format applies to each bracket separately, and under n0, 12500,5 rounds up to 12.501.
    row("format on every number", "[Nota.qty] x [Nota.harga]", "n0", "3 x 12.501");
    // Division by zero gives empty text, not an error, so only the literal | remains.
    row("division by zero is empty", "[Nota.qty / 0]|", "", "|");
    // A bracket inside an expression groups instead of opening a new field: -(3+1) = -4.
    row("negation and brackets", "[-([Nota.qty] + 1)]", "", "-4");
    row("text joins", "[Nota.nama + ' ' + Nota.qty]", "", "Roti 3");
    row("null counts as zero", "[Nota.kosong + 1]", "", "1");
    row("numeric text compares as number", "[Nota.kode = 123]", "", "Ya");
    row("comparison and logic", "[Nota.qty > 2 and not (Nota.nama = 'Keju')]", "", "Ya");
    row("or", "[Nota.qty < 1 or Nota.qty >= 4]", "", "Tidak");
    row("quoted quote", "['it''s']", "", "it's");
    row("variable any case", "[JUDUL]", "", "Laporan");
    // The argument reaches aggregate as source text, not as a value.
    row("aggregate", "[SUM(Nota.qty * 2)]", "", "SUM(Nota:Nota.qty * 2)");
    row("count of a dataset", "[count(Nota)]", "", "COUNT(Nota:)");
}

void TestExpression::evaluate()
{
    QFETCH(QString, templateText);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(TReportTemplate::parse(templateText).evaluate(Context(), format, false), expected);
}

void TestExpression::formats_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("hideZero");
    QTest::addColumn<QString>("expected");
    // The long date row expects this day to print as Jumat.
    const QDate day(2019, 7, 19);
    QTest::newRow("grouped") << dec("25000") << "n0" << false << "25.000";
    QTest::newRow("grouped decimals") << dec("1234.5") << "n2" << false << "1.234,50";
    // Rounding goes half away from zero, so -1234,5 becomes -1.235, not -1.234.
    QTest::newRow("half away from zero") << dec("-1234.5") << "n0" << false << "-1.235";
    QTest::newRow("ungrouped") << dec("1234.5") << "f2" << false << "1234,50";
    // With no format, trailing zeros are dropped: 2.50 prints as 2,5.
    QTest::newRow("plain decimal") << dec("2.50") << "" << false << "2,5";
    QTest::newRow("integer kept") << QVariant(12345) << "" << false << "12345";
    QTest::newRow("double") << QVariant(0.1) << "n1" << false << "0,1";
    // Numeric text is formatted as a number, while 00123 in the next row is left as written.
    QTest::newRow("decimal text") << QVariant(QStringLiteral("25000.0000")) << "n0" << false << "25.000";
    QTest::newRow("code stays text") << QVariant(QStringLiteral("00123")) << "" << false << "00123";
    QTest::newRow("zero hidden") << dec("0") << "n0" << true << "";
    // hideZero also blanks numeric text equal to zero, not only decimals.
    QTest::newRow("zero text hidden") << QVariant(QStringLiteral("0.0000")) << "" << true << "";
    QTest::newRow("zero shown") << dec("0") << "n0" << false << "0";
    QTest::newRow("null") << QVariant() << "n0" << false << "";
    QTest::newRow("date") << QVariant(day) << "" << false << "19/07/2019";
    // In dates mm is the month, while the time row uses nn for minutes.
    QTest::newRow("date long") << QVariant(day) << "dddd, d mmmm yyyy" << false << "Jumat, 19 Juli 2019";
    QTest::newRow("date and time") << QVariant(QDateTime(day, QTime(8, 5, 0))) << "" << false
                                   << "19/07/2019 08:05:00";
    QTest::newRow("time format") << QVariant(QDateTime(day, QTime(8, 5, 0))) << "hh:nn" << false << "08:05";
    // Text in year-month-day form is read as a date before the format applies.
    QTest::newRow("date text") << QVariant(QStringLiteral("2019-07-19")) << "dd-mm-yy" << false << "19-07-19";
    QTest::newRow("yes") << QVariant(true) << "" << false << "Ya";
    // A byte array gives empty text.
    QTest::newRow("picture bytes") << QVariant(QByteArray("\x89PNG")) << "" << false << "";
}

void TestExpression::formats()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(bool, hideZero);
    QFETCH(QString, expected);
    QCOMPARE(ReportValue::format(value, format, hideZero), expected);
}

// Grouped numbers are written by hand for speed: each must read exactly as
// the locale's own text of the same rounded value.
void TestExpression::groupedNumbersAsTheLocaleWritesThem()
{
    // Fixed language and country, so the reference text does not depend on the machine's locale.
    const QLocale indonesian(QLocale::Indonesian, QLocale::Indonesia);
    // Includes values whose rounding carries into a new thousands group, such as 999.995 at two
    // places or fewer, values far beyond ordinary amounts, and negatives that round toward zero.
    const QStringList values{
        QStringLiteral("0"), QStringLiteral("-0.001"), QStringLiteral("-0.005"), QStringLiteral("0.00005"),
        QStringLiteral("7"), QStringLiteral("999"), QStringLiteral("1000"), QStringLiteral("-1000"),
        QStringLiteral("999.995"), QStringLiteral("-999.995"), QStringLiteral("123456.7891"),
        QStringLiteral("1000000"), QStringLiteral("-12345678.9"), QStringLiteral("922337203685476.5807"),
        QStringLiteral("-922337203685477.5808"), QStringLiteral("99999999999999999999.9999"),
        QStringLiteral("-100000000000000000000")};
    for (const QString &text : values) {
        bool ok = false;
        const TDecimal d = TDecimal::fromString(text, &ok);
        // A failed parse names the text that failed.
        QVERIFY2(ok, qPrintable(text));
        // Every place count from 0 through TDecimal::Places is compared, so each rounding position
        // is checked for each value.
        for (int places = 0; places <= TDecimal::Places; ++places) {
            QCOMPARE(ReportValue::format(QVariant::fromValue(d), QStringLiteral("n%1").arg(places)),
                     d.toLocaleString(indonesian, places));
        }
    }
}

void TestExpression::syntaxErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    // Positions count from 1: the [ here is the 7th character of the template.
    QTest::newRow("unclosed") << "Total [Nota.total" << "tanda ] untuk [ di posisi 7 tidak ditemukan";
    QTest::newRow("empty") << "[ ]" << "[] kosong";
    QTest::newRow("incomplete") << "[1 +]" << "ekspresi tidak lengkap";
    QTest::newRow("unknown function") << "[Terbilang(Nota.total)]" << "fungsi Terbilang tidak dikenal";
    // Aggregates need a dataset field in their argument, so a constant is rejected at parse time.
    QTest::newRow("aggregate without field") << "[SUM(1)]" << "fungsi SUM memerlukan field dataset";
    QTest::newRow("open quote") << "['abc]" << "tanda kutip ' tidak ditutup";
    QTest::newRow("stray character") << "[Nota.qty # 2]" << "karakter '#' tidak dikenal";
    // Here the position is counted within the expression between the brackets, where the second
    // Nota is the 10th character.
    QTest::newRow("two operands") << "[Nota.qty Nota.harga]" << "'Nota' tidak diharapkan di posisi 10";
}

void TestExpression::syntaxErrors()
{
    QFETCH(QString, text);
    QFETCH(QString, reason);
    try {
        // The error must come from parsing alone. Nothing is evaluated.
        TReportTemplate::parse(text);
        QFAIL("no error");
    } catch (const EArError &e) {
        // Only a substring is required, so the message may add wording around the reason.
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
    }
}

QTEST_MAIN(TestExpression)
#include "tst_expression.moc"
