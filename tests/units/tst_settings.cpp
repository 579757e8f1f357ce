/*
 * Checks the process-wide settings arrays SettingCompany, SettingPengaturan, SettingNumeric and
 * SettingLogo against the text stored in the `setting` table. ParseSetting fills the arrays from
 * one row's name and text, SaveSetting writes every group to the table, LoadSetting reads the rows
 * back into the arrays, and ClearSetting empties them. All tests share these globals and one
 * scratch retail database opened in initTestCase, so init clears the arrays before each test. The
 * two tests that change the default locale or the logo column type set it back afterwards.
 */
#include "ArConnection.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "TypeUnit.h"

#include <QRandomGenerator>
#include <QTest>

// The settings rows of the `setting` table: their text, reading rows written
// before, and the round trip through the table.
class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void parseSetting_data();
    void parseSetting();
    void numbers_data();
    void numbers();
    void roundTrip();
    void storedText();
    void logo();
    void logoTooLargeForTheColumn();
    void missingRowsKeepTheirValues();

private:
    void fillEverything();

    // Scratch database opened once for the whole case; every test reads and writes its `setting`
    // table through it.
    ScratchDatabase m_db;
    // Filled by OpenRetailDatabase in initTestCase and held for the whole case.
    std::unique_ptr<TArDB> m_arDB;
};

namespace {

// Separator between a member's name and its value in the stored text; only the first one on a line
// splits it, as the quotes row shows.
const QChar Del(0x7f);

// Builds one stored line, e.g. line("Telp", "1") gives "Telp", DEL, "1", CR, LF.
QString line(const QString &name, const QString &value)
{
    return name + Del + value + QStringLiteral("\r\n");
}

} // namespace

void TestSettings::initTestCase()
{
    SCRATCH_OPEN(m_db);
    // Returns an error text that is empty on success, so the message is shown when opening fails.
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
}

void TestSettings::init()
{
    // The settings are process-wide globals; clearing them before each test keeps one test's
    // values from reaching the next.
    ClearSetting();
}

void TestSettings::parseSetting_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("company");      // all seven after parsing
    QTest::addColumn<QStringList>("pengaturan");   // the first three after parsing

    // Seed values the parse must overwrite or keep: a company row replaces all seven members, and
    // an empty row clears them.
    const QStringList before{"lama", "lama", "lama", "lama", "lama", "lama", "lama"};
    const QStringList optionsBefore{"5", "FIFO", "lama.jpg"};
    const QStringList noOptions{"", "", ""};

    // Row and member names match ignoring case, and members the text leaves out become empty
    // instead of keeping "lama". The members are ordered Nama, Alamat, Telp, Fax, Pimpinan, Email,
    // KodeCabang, so "telp" lands in slot 2 and "KODECABANG" in slot 6.
    QTest::newRow("company lines in any order and letter case")
        << "COMPANY" << line("telp", "0274-1") + line("Nama", "Toko Maju") + line("KODECABANG", "JOG")
        << QStringList{"Toko Maju", "", "0274-1", "", "", "", "JOG"} << optionsBefore;
    // Rows saved before: the second address line was written without a
    // separator and is part of the address.
    QTest::newRow("address of two lines")
        << "company" << line("Nama", "Toko") + "Alamat" + QString(Del) + "Jl. Malioboro 1\r\nYogyakarta\r\n" + line("Telp", "1")
        << QStringList{"Toko", "Jl. Malioboro 1\r\nYogyakarta", "1", "", "", "", ""} << optionsBefore;
    // An empty line goes into the value too, while the CR LF ending the value's last line is not
    // part of it.
    QTest::newRow("blank line inside the address")
        << "company" << QStringLiteral("Alamat") + Del + "Jl. A\r\n\r\nBlok C\r\n" + line("Email", "a@b.id")
        << QStringList{"", "Jl. A\r\n\r\nBlok C", "", "", "", "a@b.id", ""} << optionsBefore;
    // Only CR LF ends a line; a lone LF or CR stays inside the value.
    QTest::newRow("line breaks of other kinds")
        << "company" << QStringLiteral("Alamat") + Del + "Jl. A\nBlok B\rNo. 3\r\n" + line("Fax", "2")
        << QStringList{"", "Jl. A\nBlok B\rNo. 3", "", "2", "", "", ""} << optionsBefore;
    // "Kota" names no member, so its value and the continuation line after it are dropped until
    // the next known name.
    QTest::newRow("a line naming no member and what follows it")
        << "company" << line("Nama", "Toko") + line("Kota", "X") + "lanjutan\r\n" + line("Pimpinan", "Budi")
        << QStringList{"Toko", "", "", "", "Budi", "", ""} << optionsBefore;
    // A line with no separator before any member has nothing to continue and is dropped.
    QTest::newRow("text before the first member")
        << "company" << "tanpa pemisah\r\n" + line("Email", "x@y.id")
        << QStringList{"", "", "", "", "", "x@y.id", ""} << optionsBefore;
    // Only the first DEL splits, so a second one stays in the value; quotes and backslashes are
    // taken as they are.
    QTest::newRow("quotes, backslashes and the separator in a value")
        << "company" << line("Nama", "Toko \"Bu Tini's\" \\ A") + line("Telp", "1" + QString(Del) + "2")
        << QStringList{"Toko \"Bu Tini's\" \\ A", "", "1" + QString(Del) + "2", "", "", "", ""} << optionsBefore;
    // Text holding only blanks still counts as a company row and empties all seven members.
    QTest::newRow("empty company row clears it")
        << "company" << "  " << QStringList{"", "", "", "", "", "", ""} << optionsBefore;
    // The options row sets the members it names and empties the others, so HPP goes from "FIFO" to
    // "" while the company members keep "lama".
    QTest::newRow("options")
        << "pengaturan" << line("Background", "C:\\data\\bg.jpg") + line("UkuranNota", "80")
        << before << QStringList{"80", "", "C:\\data\\bg.jpg"};
    // An empty row whose name is in mixed case still empties the options.
    QTest::newRow("empty options row clears them") << "Pengaturan" << "" << before << noOptions;
    // A row name the parse does not know leaves every array as it was.
    QTest::newRow("another row changes nothing") << "lain" << line("Nama", "X") << before << optionsBefore;
}

void TestSettings::parseSetting()
{
    QFETCH(QString, row);
    QFETCH(QString, text);
    QFETCH(QStringList, company);
    QFETCH(QStringList, pengaturan);

    // Known values in every slot make it visible which members the parse overwrote and which it
    // left.
    SettingCompany.fill(QStringLiteral("lama"));
    SettingPengaturan[pgUkuranNota] = QStringLiteral("5");
    SettingPengaturan[pgHPP] = QStringLiteral("FIFO");
    SettingPengaturan[pgBackground] = QStringLiteral("lama.jpg");
    ParseSetting(row, text);
    QCOMPARE(QStringList(SettingCompany.begin(), SettingCompany.end()), company);
    // Only the first three options (UkuranNota, HPP, Background) are seeded, so only they are
    // compared.
    QCOMPARE(QStringList(SettingPengaturan.begin(), SettingPengaturan.begin() + 3), pengaturan);
}

void TestSettings::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("noNota");

    QTest::newRow("point") << line("NoNota", "12.5") << 12.5;
    // A comma decimal separator reads as a point, so "12,5" gives 12.5 just like "12.5".
    QTest::newRow("comma of an Indonesian workstation") << line("NoNota", "12,5") << 12.5;
    // A value that does not parse, NaN included, becomes 0 rather than keeping the old number.
    QTest::newRow("no number") << line("NoNota", "abc") << 0.0;
    QTest::newRow("not a finite number") << line("NoNota", "nan") << 0.0;
    QTest::newRow("empty value") << line("NoNota", "") << 0.0;
    QTest::newRow("name in lower case") << line("nonota", "3") << 3.0;
}

void TestSettings::numbers()
{
    QFETCH(QString, text);
    QFETCH(double, noNota);

    // 99 matches no expected result, so each row shows that the parse replaced it.
    SettingNumeric[snNoNota] = 99;
    ParseSetting(QStringLiteral("numeric"), text);
    QCOMPARE(SettingNumeric[snNoNota], noNota);
}

void TestSettings::fillEverything()
{
    // Each member gets its own name and index, so a value that lands in the wrong slot after the
    // round trip shows up.
    for (int i = 0; i < CompanyCount; ++i)
        SettingCompany[std::size_t(i)] = SettingName(NCompany(i)) + QStringLiteral(" ke-%1").arg(i);
    for (int i = 0; i < PengaturanCount; ++i)
        SettingPengaturan[std::size_t(i)] = SettingName(NPengaturan(i)) + QStringLiteral(" ke-%1").arg(i);
    // Values that stress the format: quotes, a non-ASCII letter, CR LF and a backslash in the
    // address, and a literal backslash-n next to a lone LF in the phone.
    SettingCompany[cpNama] = QStringLiteral("Toko \"Sumber\" Rejeki's — Çilegon");
    // The trailing CR LF must come back after the round trip, even though the parse drops the
    // break that ends a value.
    SettingCompany[cpAlamat] = QStringLiteral("Jl. Ahmad Yani 12\r\nRT 01\\RW 02\r\nSurabaya\r\n");
    SettingCompany[cpTelp] = QStringLiteral("031\\n5\n7");
    SettingCompany[cpKodeCabang] = QStringLiteral("SBY");
    SettingPengaturan[pgBackground] = QStringLiteral("C:\\data\\bg.jpg");
    SettingPengaturan[pgAppAkuntansi] = QStringLiteral("..\\akuntansi\\'app'.exe");
    SettingPengaturan[pgNominalBatasPoin] = QStringLiteral("10000.5");
    SettingNumeric[snNoNota] = 1234.5;
}

void TestSettings::roundTrip()
{
    fillEverything();
    // Copies taken before ClearSetting, so the loaded values have something to compare with.
    const auto company = SettingCompany;
    const auto options = SettingPengaturan;
    SaveSetting();

    ClearSetting();
    LoadSetting();
    for (int i = 0; i < CompanyCount; ++i)
        QCOMPARE(SettingCompany[std::size_t(i)], company[std::size_t(i)]);
    for (int i = 0; i < PengaturanCount; ++i)
        QCOMPARE(SettingPengaturan[std::size_t(i)], options[std::size_t(i)]);
    QCOMPARE(SettingNumeric[snNoNota], 1234.5);
    QVERIFY(SettingLogo.isEmpty());
    // A save leaves exactly four rows in the table.
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM setting")).toInt(), 4);
}

void TestSettings::storedText()
{
    // Other workstations and rows written before read the stored text: one
    // "name<DEL>value" line per member, single backslashes, "." in numbers.
    QLocale::setDefault(QLocale(QLocale::Indonesian, QLocale::Indonesia));
    // The save runs under an Indonesian default locale, where the decimal separator is a comma.
    SettingPengaturan[pgBackground] = QStringLiteral("C:\\data\\bg.jpg");
    SettingPengaturan[pgPengali] = QStringLiteral("0,5");
    // "0,5" is expected back as "0.5", while this value is expected stored as typed.
    SettingPengaturan[pgStokLimit] = QStringLiteral("1,250,000");
    SettingNumeric[snNoNota] = 2.5;
    SaveSetting();
    // Restored right after the save so later tests run in the C locale.
    QLocale::setDefault(QLocale::c());

    const QString options = QString::fromUtf8(
        m_db.value(QStringLiteral("SELECT nilai FROM setting WHERE nama='pengaturan'")).toByteArray());
    // Every member is written in its order, empty ones included: UkuranNota, HPP and Background
    // first, LewatiQty last.
    QVERIFY2(options.startsWith(line("UkuranNota", "") + line("HPP", "") + line("Background", "C:\\data\\bg.jpg")),
             qPrintable(options));
    QVERIFY(options.contains(line("Pengali", "0.5")));
    QVERIFY(options.contains(line("StokLimit", "1,250,000")));
    QVERIFY(options.endsWith(line("LewatiQty", "")));
    // The numeric row holds just the NoNota line, with a point as decimal separator.
    QCOMPARE(QString::fromUtf8(m_db.value(QStringLiteral("SELECT nilai FROM setting WHERE nama='numeric'"))
                                   .toByteArray()),
             line("NoNota", "2.5"));
    QCOMPARE(SettingDecimal(pgPengali), TDecimal::fromString(u"0.5"));

    // A row an Indonesian workstation wrote before.
    SettingPengaturan[pgNominalBatasPoin] = QStringLiteral("2500,75");
    // A comma reads as the decimal separator, so "2500,75" gives 2500.75.
    QCOMPARE(SettingDecimal(pgNominalBatasPoin), TDecimal::fromString(u"2500.75"));
    SettingPengaturan[pgNominalBatasPoin].clear();
    // An empty option reads as a default TDecimal.
    QCOMPARE(SettingDecimal(pgNominalBatasPoin), TDecimal());
}

void TestSettings::logo()
{
    // Every byte value, quotes, backslashes and NULs among them.
    QByteArray picture;
    // 7 and 256 share no factor, so i * 7 % 256 runs through all 256 byte values in every 256
    // bytes; 40 KiB repeats that 160 times.
    for (int i = 0; i < 40 * 1024; ++i)
        picture.append(char(i * 7 % 256));
    SettingLogo = picture;
    SaveSetting();
    SettingLogo.clear();
    LoadSetting();
    QCOMPARE(SettingLogo, picture);

    // Removed on one workstation: another loading the settings loses it too,
    // instead of saving it back.
    ClearSetting();
    SaveSetting();
    // After a save with no logo the row holds an empty value: not NULL and not a missing row.
    QCOMPARE(m_db.value(QStringLiteral("SELECT nilai IS NOT NULL AND LENGTH(nilai)=0 FROM setting WHERE nama='logo'"))
                 .toInt(), 1);
    SettingLogo = picture;
    // The empty stored logo overwrites the picture still held in memory.
    LoadSetting();
    QVERIFY(SettingLogo.isEmpty());
}

void TestSettings::logoTooLargeForTheColumn()
{
    QByteArray picture(300 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(7);
    // fillRange writes 307200 / 4 = 76800 words from seed 7, filling the array exactly and the
    // same on every run.
    generator.fillRange(reinterpret_cast<quint32 *>(picture.data()), picture.size() / 4);

    // The upgraded column holds a logo of a few hundred kilobytes byte for byte.
    SettingLogo = picture;
    SaveSetting();
    SettingLogo.clear();
    LoadSetting();
    QCOMPARE(SettingLogo.size(), picture.size());
    QVERIFY(SettingLogo == picture);
    // Empties the logo row before the column is narrowed, so the ALTER does not meet a 300 KiB
    // value.
    ClearSetting();
    SaveSetting();

    // A column that cannot hold it (a database not upgraded yet) refuses it
    // whole instead of storing a cut picture.
    m_db.exec(QStringLiteral("ALTER TABLE setting MODIFY nilai BLOB"));
    // Saved under the narrow column, so the refused save has a known value to compare with.
    SettingCompany[cpNama] = QStringLiteral("Sebelum");
    SaveSetting();
    SettingCompany[cpNama] = QStringLiteral("Sesudah");
    SettingLogo = picture;
    try {
        SaveSetting();
        QFAIL("a logo larger than the column was accepted");
    } catch (const EArError &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Ukuran logo 300 KB melebihi batas 63 KB")),
                 qPrintable(e.message()));
    }
    // The whole save was refused: the company row still holds "Sebelum", not "Sesudah".
    LoadSetting();
    QCOMPARE(SettingCompany[cpNama], QStringLiteral("Sebelum"));
    // Back to MEDIUMBLOB so later tests store logos at full size.
    m_db.exec(QStringLiteral("ALTER TABLE setting MODIFY nilai MEDIUMBLOB"));
}

void TestSettings::missingRowsKeepTheirValues()
{
    // Saves the cleared settings so every row exists before two of them are deleted.
    SaveSetting();
    m_db.exec(QStringLiteral("DELETE FROM setting WHERE nama IN ('pengaturan', 'logo')"));
    SettingPengaturan[pgHPP] = QStringLiteral("FIFO");
    SettingLogo = QByteArray("JPEG");
    SettingCompany[cpNama] = QStringLiteral("di memori");
    // Rows still present are loaded, so the company row replaces "di memori" with its saved empty
    // name, while the two deleted groups keep what memory held.
    LoadSetting();
    QCOMPARE(SettingPengaturan[pgHPP], QStringLiteral("FIFO"));
    QCOMPARE(SettingLogo, QByteArray("JPEG"));
    QCOMPARE(SettingCompany[cpNama], QString());
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
