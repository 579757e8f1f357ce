/*
 * Checks how SplitSqlScript cuts a script into statements and how RunSqlScript sends them to the
 * database server. The data-driven split test pairs each script and delimiter with the exact
 * statement texts expected, covering quotes, escapes, comments, DELIMITER lines and line endings.
 * statementLines checks the line number given to each statement. The two run tests first open m_db
 * through SCRATCH_OPEN. They then check the error raised at a refused statement, and that routine
 * bodies holding the delimiter inside quotes reach the server whole.
 */
#include "SqlScript.h"
#include "ScratchDatabase.h"

#include <QSqlQuery>
#include <QTest>

class TestSqlScript : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void split_data();
    void split();
    void statementLines();
    void runStopsAtRefusedStatement();
    void runSendsRoutineBodiesWhole();

private:
    ScratchDatabase m_db;
};

// Each row shows a rule of the splitter: statements are trimmed and empty ones dropped, and a
// delimiter inside '...', "..." or `...` does not split. Comments between statements are dropped,
// while one inside a statement stays with it.
void TestSqlScript::split_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QStringList>("statements");

    const QString semi = QStringLiteral(";");
    const QString dollars = QStringLiteral("$$");

    QTest::newRow("plain") << "SELECT 1;\nSELECT 2;" << semi << QStringList{"SELECT 1", "SELECT 2"};
    QTest::newRow("last without delimiter") << "SELECT 1; SELECT 2" << semi << QStringList{"SELECT 1", "SELECT 2"};
    QTest::newRow("empty statements") << ";; \n ;SELECT 1;;\n" << semi << QStringList{"SELECT 1"};
    QTest::newRow("delimiter in single quotes") << "INSERT INTO t VALUES ('a;b');SELECT 2"
                                                << semi << QStringList{"INSERT INTO t VALUES ('a;b')", "SELECT 2"};
    QTest::newRow("escaped quote") << "SELECT 'it\\'s; ok';SELECT 2" << semi
                                   << QStringList{"SELECT 'it\\'s; ok'", "SELECT 2"};
    QTest::newRow("doubled quote") << "SELECT 'it''s;';SELECT 2" << semi << QStringList{"SELECT 'it''s;'", "SELECT 2"};
    // In SQL text this is 'a\\': the doubled backslash is one escaped backslash, so the quote
    // after it closes the string and the ';' splits.
    QTest::newRow("escaped backslash ends quote") << "SELECT 'a\\\\';SELECT 2" << semi
                                                  << QStringList{"SELECT 'a\\\\'", "SELECT 2"};
    QTest::newRow("double quotes") << "SELECT \"x;\\\"y\";SELECT 2" << semi
                                   << QStringList{"SELECT \"x;\\\"y\"", "SELECT 2"};
    // Backticks take no backslash escapes, so the backslash before the closing backtick does not
    // hide it.
    QTest::newRow("backtick, no escapes") << "SELECT `a;b\\`;SELECT 2" << semi
                                          << QStringList{"SELECT `a;b\\`", "SELECT 2"};
    QTest::newRow("dash comment") << "SELECT 1; -- not; this\nSELECT 2;" << semi << QStringList{"SELECT 1", "SELECT 2"};
    // "--" followed directly by a digit is not a comment, so "1--1" stays one statement, unlike
    // "-- not" above.
    QTest::newRow("double dash as minus") << "SELECT 1--1;SELECT 2" << semi << QStringList{"SELECT 1--1", "SELECT 2"};
    QTest::newRow("hash comment") << "# a;b\nSELECT 1;" << semi << QStringList{"SELECT 1"};
    QTest::newRow("block comments") << "/* a;\nb */ SELECT 1 /* c; */;" << semi << QStringList{"SELECT 1 /* c; */"};
    QTest::newRow("comments only") << "/* master */\n-- x\n" << semi << QStringList{};
    QTest::newRow("executable comment") << "/*!40101 SET NAMES utf8 */;SELECT 1" << semi
                                        << QStringList{"/*!40101 SET NAMES utf8 */", "SELECT 1"};
    QTest::newRow("routine with $$")
        << "DROP PROCEDURE IF EXISTS p$$\nCREATE PROCEDURE p() BEGIN SELECT 1; SELECT ';$'; END$$\n" << dollars
        << QStringList{"DROP PROCEDURE IF EXISTS p", "CREATE PROCEDURE p() BEGIN SELECT 1; SELECT ';$'; END"};
    QTest::newRow("$$ in quotes and comments") << "SELECT '$$' -- $$\n$$SELECT \"$$\"$$" << dollars
                                               << QStringList{"SELECT '$$' -- $$", "SELECT \"$$\""};
    // A DELIMITER line, in either case, changes the delimiter for what follows and yields no
    // statement; the delimiter argument only sets the starting one.
    QTest::newRow("DELIMITER lines")
        << "CREATE TABLE t (a INT);\ndelimiter $$\nCREATE PROCEDURE p() BEGIN SELECT 1; END$$\nDELIMITER ;\nSELECT 2;"
        << semi << QStringList{"CREATE TABLE t (a INT)", "CREATE PROCEDURE p() BEGIN SELECT 1; END", "SELECT 2"};
    // An unterminated quote runs to the end of the script and is still returned as the last
    // statement.
    QTest::newRow("unterminated quote") << "SELECT 1; SELECT 'abc;" << semi << QStringList{"SELECT 1", "SELECT 'abc;"};
    QTest::newRow("crlf") << "SELECT 1;\r\nSELECT 2;\r\n" << semi << QStringList{"SELECT 1", "SELECT 2"};
}

void TestSqlScript::split()
{
    QFETCH(QString, script);
    QFETCH(QString, delimiter);
    QFETCH(QStringList, statements);

    QStringList got;
    // Only the statement texts are compared here; statementLines checks the line numbers.
    for (const TSqlStatement &s : SplitSqlScript(script, delimiter))
        got.append(s.sql);
    QCOMPARE(got, statements);
}

void TestSqlScript::statementLines()
{
    const QList<TSqlStatement> s = SplitSqlScript(QStringLiteral(
        "-- head\n\n/* two\nlines; */\nSELECT 'a\nb';\nSELECT\n 2;"));
    QCOMPARE(s.size(), 2);
    QCOMPARE(s.at(0).line, 5);
    QCOMPARE(s.at(1).line, 7);
}

void TestSqlScript::runStopsAtRefusedStatement()
{
    SCRATCH_OPEN(m_db);
    // The third statement names a table that does not exist; the fourth would add a second row to
    // a if running went on.
    const QString script = QStringLiteral(
        "CREATE TABLE a (x INT);\n"
        "INSERT INTO a VALUES (1);\n"
        "INSERT INTO nosuch VALUES (1);\n"
        "INSERT INTO a VALUES (2);\n");
    try {
        RunSqlScript(m_db.db(), script);
        QFAIL("the refused statement was not reported");
    } catch (const ESqlScriptError &e) {
        // The error carries the server's code, the refused statement with its 1-based line in the
        // script, and the server's text. message() joins a fixed prefix, that text and the
        // statement after a line break.
        QCOMPARE(e.errorCode(), 1146);
        QCOMPARE(e.statement().sql, QStringLiteral("INSERT INTO nosuch VALUES (1)"));
        QCOMPARE(e.statement().line, 3);
        QVERIFY2(e.serverMessage().contains(QStringLiteral("nosuch")), qPrintable(e.serverMessage()));
        QCOMPARE(e.message(), QStringLiteral("Pesan kesalahan : ") + e.serverMessage()
                                  + QStringLiteral("\nINSERT INTO nosuch VALUES (1)"));
    }
    // What ran before the refused statement stays; nothing after it ran.
    QSqlQuery q(m_db.db());
    // GROUP_CONCAT gives "1" for one row, and would give "1,2" had the fourth statement run.
    QVERIFY(q.exec(QStringLiteral("SELECT GROUP_CONCAT(x) FROM a")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("1"));
}

void TestSqlScript::runSendsRoutineBodiesWhole()
{
    SCRATCH_OPEN(m_db);
    // With "$$" as delimiter, neither the body's ';' nor the "$$" inside double quotes may split
    // it. In SQL the default reads 'x;y''z\\', which the server stores as x;y'z\; CONCAT then adds
    // $$, giving x;y'z\$$.
    const QString script = QStringLiteral(
        "DROP PROCEDURE IF EXISTS p$$\n"
        "CREATE PROCEDURE p(OUT r VARCHAR(40))\n"
        "BEGIN\n"
        "  DECLARE a VARCHAR(20) DEFAULT 'x;y''z\\\\';\n"
        "  SET r = CONCAT(a, \"$$\");\n"
        "END$$\n");
    // RunSqlScript returns the number of statements it sent: the DROP and the CREATE.
    QCOMPARE(RunSqlScript(m_db.db(), script, QStringLiteral("$$")), 2);
    QSqlQuery q(m_db.db());
    QVERIFY(q.exec(QStringLiteral("CALL p(@r)")));
    QVERIFY(q.exec(QStringLiteral("SELECT @r")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("x;y'z\\$$"));
}

QTEST_GUILESS_MAIN(TestSqlScript)
#include "tst_sqlscript.moc"
