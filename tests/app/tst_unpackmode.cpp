/*
 * Runs the built program as a child process without any display variables and checks its
 * unpack-from-the-command-line behaviour. A valid archive, made here with PackFiles from a
 * one-line SQL file, must unpack beside itself and exit with code 0. A damaged archive must exit
 * with 1 and leave no output.
 */
#include "ArBackupArchive.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// `kalvonte <archive>.QXB` unpacks beside the archive and exits without a window.
class TestUnpackMode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unpacksWithoutDisplay();
    void damagedArchiveFails();
};

// With no display variables, a run that tries to open a window cannot succeed.
static QProcessEnvironment noDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return env;
}

void TestUnpackMode::unpacksWithoutDisplay()
{
    QTemporaryDir tmp;
    const QString sql = tmp.filePath(QStringLiteral("backupdatabase.sql"));
    {
        QFile f(sql);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("SELECT 1;\n");
    }
    PackFiles({sql}, tmp.filePath(QStringLiteral("toko.QXB")));
    // The source is removed so the later read can only find a file that came out of the archive.
    QFile::remove(sql);

    QProcess p;
    p.setProcessEnvironment(noDisplay());
    p.start(QStringLiteral(KALVONTE_EXE), {tmp.filePath(QStringLiteral("toko.QXB"))});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    // The unpacked file takes the archive's name without its extension, so toko.QXB unpacks to
    // toko.
    QFile script(tmp.filePath(QStringLiteral("toko")));
    QVERIFY(script.open(QIODevice::ReadOnly));
    QCOMPARE(script.readAll(), QByteArray("SELECT 1;\n"));
}

void TestUnpackMode::damagedArchiveFails()
{
    QTemporaryDir tmp;
    QFile f(tmp.filePath(QStringLiteral("rusak.qxb")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("\x01\x00\x00\x00garbage");
    f.close();
    QProcess p;
    p.setProcessEnvironment(noDisplay());
    p.start(QStringLiteral(KALVONTE_EXE), {f.fileName()});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 1);
    // A failed unpack must leave no partial file named after the archive.
    QVERIFY(!QFile::exists(tmp.filePath(QStringLiteral("rusak"))));
}

QTEST_GUILESS_MAIN(TestUnpackMode)
#include "tst_unpackmode.moc"
