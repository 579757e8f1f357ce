/*
 * Scans the program's own sources for SQL text built with QString::arg. statements() cuts a file
 * into statements and keeps the code apart from the text of its string literals. findings() flags
 * a statement whose code calls .arg( and whose literals match isSqlText(), and reports it as
 * file:line with the start of its text. scannerFindsChains tries the scanner on small snippets,
 * and noArgOnSqlText runs it over every .cpp and .h file under src.
 */
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

// No statement of the program builds SQL text with QString::arg: a chained
// arg() reads the markers again in what an earlier arg() put in, so a "%1"
// from data becomes syntax. Statements use SqlFormat and the Sql* values.
class TestSqlSource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scannerFindsChains_data();
    void scannerFindsChains();
    void noArgOnSqlText();
};

namespace {

// In code, each literal is replaced by "" or '', so a .arg( written inside a string is never taken
// for a call.
struct Statement
{
    int line = 0;
    QString code;      // the statement without its string literals
    QString literals;  // the contents of its string literals, joined
};

// Splits C++ source into statements at ";" outside literals and comments.
QList<Statement> statements(const QString &source)
{
    QList<Statement> out;
    Statement current;
    int line = 1;
    current.line = 1;
    qsizetype i = 0;
    const qsizetype n = source.size();
    // While only whitespace has been gathered, this moves the statement's line forward, so the
    // report names the line the statement starts on and not the line where the previous statement
    // ended.
    auto blankStart = [&] {
        if (current.code.trimmed().isEmpty() && current.literals.isEmpty())
            current.line = line;
    };
    while (i < n) {
        const QChar c = source.at(i);
        if (c == u'\n')
            ++line;
        // A line comment is skipped up to its newline but not past it, so the next pass still
        // counts that newline at the check above.
        if (c == u'/' && i + 1 < n && source.at(i + 1) == u'/') {
            while (i < n && source.at(i) != u'\n')
                ++i;
            continue;
        }
        // A block comment counts its own newlines, because the skipped characters never reach the
        // count at the top.
        if (c == u'/' && i + 1 < n && source.at(i + 1) == u'*') {
            i += 2;
            while (i + 1 < n && !(source.at(i) == u'*' && source.at(i + 1) == u'/')) {
                if (source.at(i) == u'\n')
                    ++line;
                ++i;
            }
            i += 2;
            continue;
        }
        // For R"x(a;b)x" the delimiter is "x", close is )x" and the body is a;b, so the ';' inside
        // does not split the statement.
        if (c == u'R' && i + 2 < n && source.at(i + 1) == u'"') {
            const qsizetype open = source.indexOf(u'(', i + 2);
            const QString close = u')' + source.mid(i + 2, open - i - 2) + u'"';
            const qsizetype end = source.indexOf(close, open);
            blankStart();
            const QString body = source.mid(open + 1, end - open - 1);
            // A space follows each raw body. Ordinary literals are joined with nothing between
            // them, so "UPDATE t SET a=%1 " "WHERE k=%2" reads as one SQL text.
            current.literals += body + u' ';
            line += int(body.count(u'\n'));
            current.code += QStringLiteral("\"\"");
            i = end + close.size();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            blankStart();
            qsizetype j = i + 1;
            QString body;
            while (j < n && source.at(j) != c) {
                // The escaped character is kept and the backslash dropped, so \" does not end the
                // literal.
                if (source.at(j) == u'\\' && j + 1 < n) {
                    body += source.at(j + 1);
                    j += 2;
                    continue;
                }
                body += source.at(j);
                ++j;
            }
            // Only double-quoted text is kept for matching. A char literal such as '"' still gets
            // its placeholder, so its quote cannot open a string.
            if (c == u'"')
                current.literals += body;
            current.code += QString(2, c);
            i = j + 1;
            continue;
        }
        // Braces end a statement as well, so a function or lambda body is scanned apart from the
        // call around it.
        if (c == u';' || c == u'{' || c == u'}') {
            out.append(current);
            current = Statement();
            current.line = line;
            ++i;
            continue;
        }
        if (!c.isSpace())
            blankStart();
        current.code += c;
        ++i;
    }
    out.append(current);
    return out;
}

bool isSqlText(const QString &literals)
{
    // The match ignores case and '.' crosses newlines. "SELECT a FROM t WHERE k=%1" matches
    // select…from, while "Field %1 tidak ditemukan" matches nothing.
    static const QRegularExpression sql(
        QStringLiteral("\\b(select\\s.+\\sfrom|select\\s+[@`'(\\w]|insert\\s+(ignore\\s+)?into|update\\s+\\S+\\s+set"
                       "|delete\\s+from|replace\\s+into|call\\s+\\S+\\s*\\(|(create|drop|alter)\\s+(temporary\\s+)?"
                       "(table|database|procedure|function|view|index|user)|show\\s+(columns|tables|create)"
                       "|\\swhere\\s|\\sorder\\s+by\\s|\\sgroup\\s+by\\s|(set|use)\\s+[@`\\w]+\\s*(=|$)|grant\\s)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return sql.match(literals).hasMatch();
}

QStringList findings(const QString &source, const QString &file)
{
    static const QRegularExpression arg(QStringLiteral("\\.arg\\s*\\("));
    QStringList out;
    for (const Statement &s : statements(source))
        if (s.code.contains(arg) && isSqlText(s.literals))
            out.append(file + u':' + QString::number(s.line) + QStringLiteral(": ") + s.literals.simplified().left(90));
    return out;
}

} // namespace

void TestSqlSource::scannerFindsChains_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("found");
    QTest::newRow("select with arg") << "q = QStringLiteral(\"SELECT a FROM t WHERE k=%1\").arg(QuoteSQL(k));" << 1;
    QTest::newRow("split over lines")
        << "q = QStringLiteral(\"UPDATE t SET a=%1 \"\n  \"WHERE k=%2\")\n  .arg(a)\n  .arg(QuoteSQL(k));" << 1;
    QTest::newRow("message with arg") << "throw EArError(QStringLiteral(\"Field %1 tidak ditemukan\").arg(n));" << 0;
    QTest::newRow("sql without arg") << "q = SqlFormat(\"SELECT a FROM t WHERE k=%1\", {SqlStr(k)});" << 0;
    QTest::newRow("arg in comment") << "// QStringLiteral(\"SELECT a FROM t\").arg(x);\nint a = 1;" << 0;
    QTest::newRow("quote char") << "char q = '\"'; x = QStringLiteral(\"DELETE FROM t WHERE a=%1\").arg(v);" << 1;
}

void TestSqlSource::scannerFindsChains()
{
    QFETCH(QString, source);
    QTEST(int(findings(source, QStringLiteral("x.cpp")).size()), "found");
}

void TestSqlSource::noArgOnSqlText()
{
    QStringList all;
    int files = 0;
    QDirIterator it(QStringLiteral(KALVONTE_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        // sizeof on a string literal counts its terminating NUL, so mid() also drops the
        // separator: with the directory "/a/b" (size 5), "/a/b/src/x.cpp" becomes "src/x.cpp".
        all += findings(QString::fromUtf8(file.readAll()), path.mid(qsizetype(sizeof(KALVONTE_SOURCE_DIR))));
        ++files;
    }
    // A wrong directory would find no files and pass with nothing checked.
    QVERIFY(files > 50);
    // Every finding is printed before the count is compared, so a failure lists them all.
    for (const QString &f : std::as_const(all))
        qWarning("SQL text built with arg(): %s", qPrintable(f));
    QCOMPARE(all.size(), 0);
}

QTEST_GUILESS_MAIN(TestSqlSource)
#include "tst_sqlsource.moc"
