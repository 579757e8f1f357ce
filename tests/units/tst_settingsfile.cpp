/*
 * Checks how TArDB reads and writes the connection sections of setting.ini through TArIniFile.
 * LoadConnection fills a TArConnection from one section and reports whether it found usable
 * settings; SaveConnection writes the connection back, rewriting only lines whose value changed
 * and adding missing keys after a section's last key and missing sections at the end. Each test
 * starts from a fresh TArDB pointed at a temporary folder with no setting.ini, and results are
 * compared byte for byte.
 */
#include "ArConnection.h"
#include "ArDB.h"
#include "ArFunctions.h"
#include "ArIniFile.h"
#include "BundledServer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// setting.ini: connection settings read and written byte for byte.
class TestSettingsFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void loadsHandWrittenFile();
    void savingUnchangedKeepsBytes();
    void savingChangesOnlyChangedLines();
    void newSectionGoesAtTheEnd();
    void byteOrderMarkIsKept();
    void missingFileOrKeys();
    void valueRoundTrip_data();
    void valueRoundTrip();

private:
    QByteArray readFile() const;
    void writeFile(const QByteArray &bytes) const;

    // Temporary folder created once for the case; init deletes setting.ini in it before each test.
    QTemporaryDir m_dir;
    // Recreated by init for each test so no connection state carries over.
    std::unique_ptr<TArDB> m_db;
};

namespace {

// "rahasia" and an e-acute, stored byte for byte inverted as written by
// hand: the ASCII letters go above 127, the e-acute (0xE9) below.
const QByteArray kPassword = QByteArray("rahasia") + char(0xE9);

// A file in the style of one written by hand: a comment, CR LF endings, blank lines, a key with
// blanks around "=", a section missing keys, and sections that hold no connection.
QByteArray handWritten()
{
    return QByteArray("; setting toko\r\n"
                      "[database]\r\n"
                      "server=192.168.1.10\r\n"
                      "databasename=toko_maju\r\n"
                      "username=kasir\r\n"
                      "password=") + InvertChars(kPassword) + QByteArray("\r\n"
                      "port=3307\r\n"
                      "\r\n"
                      "[backup]\r\n"
                      "directory=D:\\Backup Toko\r\n"
                      "\r\n"
                      "[databaseakuntansi]\r\n"
                      "Server = akunting.lan\r\n"
                      "databasename=akuntansi\r\n"
                      "\r\n"
                      "[tempattransaksi]\r\n"
                      "idtoko=null\r\n");
}

} // namespace

void TestSettingsFile::init()
{
    QVERIFY(m_dir.isValid());
    QFile::remove(m_dir.filePath(QStringLiteral("setting.ini")));
    // The old instance is destroyed before the new one is built, so two never exist at once.
    m_db.reset();
    m_db = std::make_unique<TArDB>();
    // Every settings file of this TArDB goes into the temporary folder.
    m_db->SetSettingsFolder(m_dir.path());
}

QByteArray TestSettingsFile::readFile() const
{
    QFile f(m_db->SettingsFile());
    // An unreadable file gives a marker instead of an empty array, so a comparison against the
    // expected bytes fails visibly.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void TestSettingsFile::writeFile(const QByteArray &bytes) const
{
    QFile f(m_db->SettingsFile());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void TestSettingsFile::loadsHandWrittenFile()
{
    writeFile(handWritten());
    TArConnection *c = m_db->FDBCon;
    QVERIFY(m_db->LoadConnection(QStringLiteral("database"), c));
    QCOMPARE(c->hostName(), QStringLiteral("192.168.1.10"));
    QCOMPARE(c->databaseName(), QStringLiteral("toko_maju"));
    QCOMPARE(c->userName(), QStringLiteral("kasir"));
    // The stored bytes are inverted back, and byte 0xE9 reads as e-acute.
    QCOMPARE(c->password(), QStringLiteral("rahasia\u00E9"));
    QCOMPARE(c->port(), 3307);

    // Keys match ignoring case and blanks; a missing port is the bundled server's, whatever the connection had.
    TArConnection *ak = m_db->FAkCon;
    // The section name in mixed case still finds [databaseakuntansi].
    QVERIFY(m_db->LoadConnection(QStringLiteral("DatabaseAkuntansi"), ak));
    QCOMPARE(ak->hostName(), QStringLiteral("akunting.lan"));
    QCOMPARE(ak->port(), BundledServer::Port);
    QCOMPARE(ak->password(), QString());
}

void TestSettingsFile::savingUnchangedKeepsBytes()
{
    writeFile(handWritten());
    QVERIFY(m_db->LoadConnection(QStringLiteral("database"), m_db->FDBCon));
    // An empty file name means this TArDB's own settings file.
    m_db->SaveConnection({}, QStringLiteral("database"), m_db->FDBCon);
    // Nothing changed, so the comment, blank lines and line endings come back identical.
    QCOMPARE(readFile(), handWritten());

    // The accounting section has only two of the five keys: the three missing
    // ones are added after its last key, nothing else moves.
    QVERIFY(m_db->LoadConnection(QStringLiteral("databaseakuntansi"), m_db->FAkCon));
    m_db->SaveConnection({}, QStringLiteral("databaseakuntansi"), m_db->FAkCon);
    QByteArray expected = handWritten();
    // The added keys take the section's CR LF endings, and port=9393 is the bundled port
    // LoadConnection filled in; "Server = akunting.lan" keeps its blanks because its value did not
    // change.
    expected.replace("databasename=akuntansi\r\n",
                     "databasename=akuntansi\r\nusername=\r\npassword=\r\nport=9393\r\n");
    QCOMPARE(readFile(), expected);
}

void TestSettingsFile::savingChangesOnlyChangedLines()
{
    writeFile(handWritten());
    TArConnection *c = m_db->FDBCon;
    QVERIFY(m_db->LoadConnection(QStringLiteral("database"), c));
    c->setPassword(QStringLiteral("baru\u00FC"));
    c->setPort(3308);
    m_db->SaveConnection({}, QStringLiteral("database"), c);

    QByteArray expected = handWritten();
    // The new password is stored inverted like the old one, with u-umlaut as the single byte 0xFC.
    expected.replace(QByteArray("password=") + InvertChars(kPassword),
                     QByteArray("password=") + InvertChars(QByteArray("baru") + char(0xFC)));
    // Only the password and port lines differ; every other byte stays.
    expected.replace("port=3307", "port=3308");
    QCOMPARE(readFile(), expected);

    // Another file, named by the caller.
    const QString other = m_dir.filePath(QStringLiteral("lain.ini"));
    // Writes the connection to the named file instead; readString with ivInverted undoes the
    // inversion.
    m_db->SaveConnection(other, QStringLiteral("database"), c);
    TArIniFile ini(other);
    QCOMPARE(ini.readString(QStringLiteral("database"), QStringLiteral("password"), {}, TArIniFile::ivInverted),
             QStringLiteral("baru\u00FC"));
}

void TestSettingsFile::newSectionGoesAtTheEnd()
{
    writeFile("[backup]\ndirectory=C:\\kas");   // LF endings, no final line break
    TArConnection *c = m_db->FDBCon;
    c->setHostName(QStringLiteral("localhost"));
    c->setUserName(QStringLiteral("root"));
    c->setPassword(QStringLiteral("ab"));
    c->setDatabaseName(QStringLiteral("toko"));
    c->setPort(9393);
    // The file's LF ending is used for the new section, after a break is added to the unterminated
    // last line; keys come in the order server, username, password, databasename, port.
    m_db->SaveConnection({}, QStringLiteral("database"), c);
    QCOMPARE(readFile(), QByteArray("[backup]\ndirectory=C:\\kas\n[database]\nserver=localhost\nusername=root\npassword=")
                             + InvertChars("ab") + QByteArray("\ndatabasename=toko\nport=9393\n"));
}

// Windows editors put a UTF-8 mark before the first section.
void TestSettingsFile::byteOrderMarkIsKept()
{
    const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray body = handWritten().mid(handWritten().indexOf('['));   // the mark right before [database]
    writeFile(bom + body);
    TArConnection *c = m_db->FDBCon;
    QVERIFY(m_db->LoadConnection(QStringLiteral("database"), c));
    QCOMPARE(c->hostName(), QStringLiteral("192.168.1.10"));
    QCOMPARE(c->port(), 3307);
    // Saving unchanged keeps the mark at the start of the file.
    m_db->SaveConnection({}, QStringLiteral("database"), c);
    QCOMPARE(readFile(), bom + body);

    c->setPort(3308);
    m_db->SaveConnection({}, QStringLiteral("database"), c);
    // A change rewrites only the port line and leaves the mark in place.
    QCOMPARE(readFile(), bom + QByteArray(body).replace("port=3307", "port=3308"));
}

void TestSettingsFile::missingFileOrKeys()
{
    TArConnection *c = m_db->FDBCon;
    c->setPort(1234);
    // With no file, LoadConnection fails and sets the bundled port over the 1234 set before.
    QVERIFY(!m_db->LoadConnection(QStringLiteral("database"), c));
    QCOMPARE(c->port(), BundledServer::Port);
    QCOMPARE(c->databaseName(), QString(BundledServer::Database));   // left as it was
    QCOMPARE(c->hostName(), QStringLiteral("localhost"));

    writeFile("[database]\r\nserver=srv\r\nport=abc\r\n");
    QVERIFY(!m_db->LoadConnection(QStringLiteral("database"), c));   // no database name
    // Keys that are present are still applied; the missing database name becomes empty and a port
    // that is not a number falls back to the bundled one.
    QCOMPARE(c->hostName(), QStringLiteral("srv"));
    QCOMPARE(c->databaseName(), QString());
    QCOMPARE(c->port(), BundledServer::Port);
}

// What is written reads back the same, also where blanks, quotes and
// inverted line breaks would get in the way.
void TestSettingsFile::valueRoundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<QByteArray>("stored");

    QTest::newRow("ascii") << "kasir" << false << QByteArray("kasir");
    // Characters Windows-1252 has are stored as its single bytes: e-acute as 0xE9, the euro sign
    // as 0x80.
    QTest::newRow("windows-1252") << "Caf\u00E9 \u20AC" << false << QByteArray("Caf\xE9 \x80");
    // A CJK character Windows-1252 lacks is stored as its three UTF-8 bytes.
    QTest::newRow("beyond windows-1252") << "toko \u5E97" << false << QByteArray("toko \xE5\xBA\x97");
    // In Windows-1252 these two characters would be C3 A9, which reads as UTF-8 e-acute, so the
    // value is stored as UTF-8 instead and reads back unchanged.
    QTest::newRow("looks like utf-8 in windows-1252") << "\u00C3\u00A9" << false << QByteArray("\xC3\x83\xC2\xA9");
    // Leading or trailing blanks are kept by enclosing the value in double quotes.
    QTest::newRow("blanks at the ends") << " a b " << false << QByteArray("\" a b \"");
    // A value with quotes at both ends is enclosed as well, so reading strips only the outer pair.
    QTest::newRow("enclosed in quotes") << "'x'" << false << QByteArray("\"'x'\"");
    QTest::newRow("empty") << "" << false << QByteArray("");
    // Inverted values are stored as InvertChars of their Windows-1252 bytes.
    QTest::newRow("inverted ascii") << "qwelt5816" << true << InvertChars("qwelt5816");
    // o-grave inverts to CR in Windows-1252: stored as inverted UTF-8 instead.
    QTest::newRow("inverted line break") << "x\u00F2" << true << InvertChars("x\xC3\xB2");
    // sharp s inverts to a blank.
    QTest::newRow("inverted blank at the end") << "a\u00DF" << true << QByteArray("\"") + InvertChars("a\xDF") + "\"";
}

void TestSettingsFile::valueRoundTrip()
{
    QFETCH(QString, value);
    QFETCH(bool, inverted);
    QFETCH(QByteArray, stored);
    const auto kind = inverted ? TArIniFile::ivInverted : TArIniFile::ivText;
    TArIniFile ini;
    // Starts from an existing key, so writeString must replace its value in place.
    ini.setContent("[s]\r\nk=old\r\n");
    ini.writeString(QStringLiteral("s"), QStringLiteral("k"), value, kind);
    QCOMPARE(ini.content(), QByteArray("[s]\r\nk=") + stored + "\r\n");
    TArIniFile again;
    again.setContent(ini.content());
    // The default "?" differs from every expected value, so a key that failed to read would show.
    QCOMPARE(again.readString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("?"), kind), value);
}

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
