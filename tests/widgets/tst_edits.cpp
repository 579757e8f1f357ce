#include "ArAmountEdit.h"
#include "ArFunctions.h"
#include "ArGuiPrompter.h"
#include "ArLookupEdit.h"

#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

class TestEdits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void typing_data();
    void typing();
    void setValueRounds();
    void lookupEdit();
    void focusControlShowsHiddenPage();
};

void TestEdits::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("value");
    QTest::newRow("grouped") << "1.250.000" << true << "1250000";
    QTest::newRow("decimals") << "1.234,56" << true << "1234.56";
    QTest::newRow("negative") << "-25.000,5" << true << "-25000.5";
    QTest::newRow("blank") << "" << true << "0";
    QTest::newRow("letters") << "12a" << false << "0";
}

void TestEdits::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    TDecimal v;
    QCOMPARE(TAmountEdit::parse(text, &v), ok);
    QTEST(v.toSql(), "value");
}

void TestEdits::typing_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("value");
    QTest::newRow("groups while typing") << 0 << "1250000" << "1.250.000" << "1250000";
    QTest::newRow("letters ignored") << 0 << "12x3" << "123" << "123";
    QTest::newRow("comma starts decimals") << 2 << "1234,5" << "1.234,5" << "1234.5";
    QTest::newRow("point at end is comma") << 2 << "99.25" << "99,25" << "99.25";
    QTest::newRow("decimals cut to places") << 2 << "1,999" << "1,99" << "1.99";
    QTest::newRow("no decimals allowed") << 0 << "5,5" << "55" << "55";
    QTest::newRow("leading zeros dropped") << 0 << "007" << "7" << "7";
    QTest::newRow("minus refused") << 0 << "-5" << "5" << "5";
}

void TestEdits::typing()
{
    QFETCH(int, decimals);
    QFETCH(QString, keys);
    TAmountEdit edit;
    edit.setDecimals(decimals);
    edit.clear();
    edit.show();
    edit.setFocus();
    QTest::keyClicks(&edit, keys);
    QTEST(edit.text(), "shown");
    QTEST(edit.value().toSql(), "value");
}

void TestEdits::setValueRounds()
{
    TAmountEdit edit;
    QSignalSpy spy(&edit, &TAmountEdit::valueChanged);
    edit.setDecimals(2);
    edit.setValue(TDecimal::fromString(u"1234567.895"));
    QCOMPARE(edit.text(), QStringLiteral("1.234.567,90"));
    QCOMPARE(edit.value().toSql(), QStringLiteral("1234567.9"));
    QCOMPARE(spy.count(), 1);
    edit.setValue(TDecimal(-5));   // negatives not allowed: 0
    QCOMPARE(edit.value(), TDecimal());

    // Backspace over a group separator removes the digit before it.
    edit.setDecimals(0);
    edit.setValue(TDecimal(1000));
    edit.show();
    edit.setFocus();
    edit.end(false);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QStringLiteral("100"));
    QCOMPARE(edit.value(), TDecimal(100));
}

void TestEdits::lookupEdit()
{
    TLookupEdit edit;
    QSignalSpy picks(&edit, &TLookupEdit::pickRequested);
    QSignalSpy keys(&edit, &TLookupEdit::keyChanged);
    edit.setLookup(7, QStringLiteral("Gudang Utama"));
    QCOMPARE(edit.key(), QVariant(7));
    QCOMPARE(edit.text(), QStringLiteral("Gudang Utama"));

    edit.show();
    edit.setFocus();
    QTest::keyClicks(&edit, QStringLiteral("k"));
    QTest::keyClick(&edit, Qt::Key_F3);
    QTest::keyClick(&edit, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(picks.count(), 3);
    QCOMPARE(picks.at(0).at(0).toString(), QStringLiteral("k"));
    QCOMPARE(edit.text(), QStringLiteral("Gudang Utama"));   // typing never edits the text

    QTest::keyClick(&edit, Qt::Key_Delete);
    QVERIFY(edit.key().isNull());
    QVERIFY(edit.text().isEmpty());
    QCOMPARE(keys.count(), 2);
}

void TestEdits::focusControlShowsHiddenPage()
{
    QWidget window;
    auto *tabs = new QTabWidget(&window);
    auto *first = new QWidget;
    auto *second = new QWidget;
    auto *edit = new QLineEdit(second);
    tabs->addTab(first, QStringLiteral("Umum"));
    tabs->addTab(second, QStringLiteral("Supplier"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(tabs->currentIndex(), 0);

    TGuiPrompter prompter;
    prompter.focusControl(edit);
    QCOMPARE(tabs->currentWidget(), second);
    QTRY_COMPARE(QApplication::focusWidget(), edit);
}

QTEST_MAIN(TestEdits)
#include "tst_edits.moc"
