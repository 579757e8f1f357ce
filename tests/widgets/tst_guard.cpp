/*
 * Checks that RunGuarded catches each kind of thrown value, returns false and reports it through
 * the prompter, which RecordingPrompter records. It also checks that TArAction chains its
 * handlers, passes errors on from execute, and reports them when triggered.
 */
#include "ArAction.h"
#include "ArDBError.h"
#include "ArErrors.h"
#include "ArGuard.h"
#include "RecordingPrompter.h"

#include <QTest>

#include <stdexcept>

class TestGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void errorsStopAtTheGuard_data();
    void errorsStopAtTheGuard();
    void actionRunsItsHandler();
};

void TestGuard::errorsStopAtTheGuard_data()
{
    // error picks what the callable throws, and kind is the expected message kind, or -1 for no
    // message.
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("silent abort: nothing") << 0 << -1 << "";
    // A database error is shown as a fixed text, then CRLF, then "Pesan : " with its own message.
    QTest::newRow("database error: its fixed text") << 1 << int(mkWarning) << "Terjadi duplikasi data\r\nPesan : dup";
    QTest::newRow("error with a message") << 2 << int(mkError) << "Stok tidak cukup";
    QTest::newRow("standard exception") << 3 << int(mkError) << "rusak";
    // A thrown int stands for any type that is not an error class, which gets a generic text.
    QTest::newRow("anything else") << 4 << int(mkError) << "Terjadi kesalahan yang tidak dikenal";
}

void TestGuard::errorsStopAtTheGuard()
{
    QFETCH(int, error);
    RecordingPrompter prompter;
    const bool ended = RunGuarded(nullptr, [error] {
        switch (error) {
        case 0: throw SilentAbort();
        case 1: throw EDatabaseError(1062, QStringLiteral("dup"));
        case 2: throw EArError(QStringLiteral("Stok tidak cukup"));
        case 3: throw std::runtime_error("rusak");
        default: throw 42;
        }
    });
    // ended is false in every case, because the callable always throws.
    QVERIFY(!ended);
    QFETCH(int, kind);
    if (kind < 0) {
        QVERIFY(prompter.messages().isEmpty());
        return;
    }
    QCOMPARE(prompter.messages().size(), 1);
    QCOMPARE(int(prompter.messages().first().kind), kind);
    QTEST(prompter.lastText(), "text");
}

void TestGuard::actionRunsItsHandler()
{
    RecordingPrompter prompter;
    QObject owner;
    TArAction action(QStringLiteral("_Simpan"), QStringLiteral("Simpan"), &owner);
    // With no handler set, execute returns false.
    QVERIFY(!action.execute());
    QStringList steps;
    action.setOnExecute([&] { steps << "base"; });
    // A list extends the base handler and stops the chain with an error.
    action.setOnExecute([&, base = action.onExecute()] {
        base();
        steps << "own";
        throw EArError(QStringLiteral("gagal"));
    });
    QVERIFY_THROWS_EXCEPTION(EArError, action.execute());   // a direct run passes errors on
    action.trigger();                                          // a trigger shows them
    // Each run adds "base" then "own", so two runs give four steps. Only the trigger leaves a
    // message behind.
    QCOMPARE(steps, (QStringList{"base", "own", "base", "own"}));
    QCOMPARE(prompter.texts(), QStringList{"gagal"});
}

QTEST_MAIN(TestGuard)
#include "tst_guard.moc"
