/*
 * Qt Test cases for the amount, date and lookup edits and for the prompter's focus helper. Each
 * data-driven test has a _data method that fills a table of rows, and a matching method that
 * fetches the row's columns and checks them. The amount cases cover parsing text with "." as the
 * thousands grouping and "," as the decimal mark, filtering keys while typing, and reading typed
 * text when the edit is left or Enter is pressed. The date cases check that a whole typed date is
 * read on Enter or focus loss. The lookup cases check that typed letters become pick requests and
 * never edit the text.
 */
#include "ArAmountEdit.h"
#include "ArDateEdit.h"
#include "ArFunctions.h"
#include "ArGuiPrompter.h"
#include "ArLookupEdit.h"
#include "RecordingPrompter.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

class TestEdits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void typing_data();
    void typing();
    void typedPointsReadWhenLeft_data();
    void typedPointsReadWhenLeft();
    void setValueRounds();
    void dateTypedWhole_data();
    void dateTypedWhole();
    void dateSectionTyping();
    void lookupEdit();
    void lookupKeepsEveryTypedLetter();
    void focusControlShowsHiddenPage();
};

// Each row gives the text, whether parsing succeeds, and the resulting value as toSql text; every
// refused row expects "0".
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
    // "." only between groups of three digits.
    QTest::newRow("one group") << "1.250" << true << "1250";
    QTest::newRow("plain digits") << "1250,75" << true << "1250.75";
    QTest::newRow("comma alone before decimals") << ",5" << true << "0.5";
    // A lone "." before fewer than three digits is not a thousands group, so "2.5" is refused
    // rather than read as two and a half.
    QTest::newRow("point as decimal mark") << "2.5" << false << "0";
    QTest::newRow("points out of groups") << "12.34.5" << false << "0";
    QTest::newRow("group of four") << "1.2500" << false << "0";
    // The last group has only two digits, so the whole text is refused.
    QTest::newRow("group of two at the end") << "1.250.00" << false << "0";
    QTest::newRow("point before the first digit") << ".250" << false << "0";
    QTest::newRow("point after the comma") << "1,250.5" << false << "0";
    QTest::newRow("two commas") << "1,2,3" << false << "0";
    // A group of thousands never starts with 0; "0" alone before "," does.
    QTest::newRow("zero group before a group") << "0.500" << false << "0";
    QTest::newRow("zeros before a group") << "00.250" << false << "0";
    QTest::newRow("negative zero group") << "-0.001" << false << "0";
    QTest::newRow("leading zero in a group of three") << "012.500" << false << "0";
    QTest::newRow("zero before the comma") << "0,5" << true << "0.5";
    QTest::newRow("negative zero before the comma") << "-0,25" << true << "-0.25";
    // Amounts are stored with four decimals: more digits are refused, not
    // rounded to 0.
    QTest::newRow("digits beyond four places") << "0,0000000001" << false << "0";
    // The trailing zeros add no fifth significant place, so "0,000100" is taken as 0.0001.
    QTest::newRow("four places and trailing zeros") << "0,000100" << true << "0.0001";
}

void TestEdits::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    TDecimal v;
    QCOMPARE(TAmountEdit::parse(text, &v), ok);
    // The value is compared even on refusal, so a failed parse must leave v at its default zero.
    QTEST(v.toSql(), "value");
}

// The columns are the decimal places, the keys typed, the text shown right after typing, the value
// read while still in the edit, and an optional range.
void TestEdits::typing_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("minimum");   // a range when not empty
    QTest::addColumn<QString>("maximum");
    QTest::newRow("groups while typing") << 0 << "1250000" << "1.250.000" << "1250000" << "" << "";
    QTest::newRow("letters ignored") << 0 << "12x3" << "123" << "123" << "" << "";
    QTest::newRow("comma starts decimals") << 2 << "1234,5" << "1.234,5" << "1234.5" << "" << "";
    // The shown text keeps "99.25", but the value reads only the digits before the point, 99.
    QTest::newRow("typed point kept until left") << 2 << "99.25" << "99.25" << "99" << "" << "";
    // Kept as typed, read (and refused) when the edit is left.
    QTest::newRow("decimals beyond places kept") << 2 << "1,999" << "1,999" << "1.99" << "" << "";
    QTest::newRow("no decimals: comma kept until left") << 0 << "5,5" << "5,5" << "5" << "" << "";
    QTest::newRow("leading zeros dropped") << 0 << "007" << "7" << "7" << "" << "";
    QTest::newRow("minus refused") << 0 << "-5" << "5" << "5" << "" << "";
    // A percentage column: 0 to 100.
    QTest::newRow("percent over 100 refused") << 2 << "150" << "15" << "15" << "0" << "100";
    QTest::newRow("percent 100 taken") << 2 << "100" << "100" << "100" << "0" << "100";
    // The "," is accepted, but "5" would make 100.5, which is past the maximum, so the text stops
    // at "100,".
    QTest::newRow("percent decimals past 100 refused") << 2 << "100,5" << "100," << "100" << "0" << "100";
    // DECIMAL(5,2): at most 999,99.
    QTest::newRow("column range") << 2 << "12345" << "123" << "123" << "-999.99" << "999.99";
    QTest::newRow("column range decimals") << 2 << "999,99" << "999,99" << "999.99" << "-999.99" << "999.99";
}

void TestEdits::typing()
{
    QFETCH(int, decimals);
    QFETCH(QString, keys);
    QFETCH(QString, minimum);
    QFETCH(QString, maximum);
    TAmountEdit edit;
    edit.setDecimals(decimals);
    // Only the maximum is tested, because each row fills either both bounds or neither.
    if (!maximum.isEmpty())
        edit.setRange(TDecimal::fromString(minimum), TDecimal::fromString(maximum));
    // The edit is cleared so that typing starts from an empty text, not from a formatted zero.
    edit.clear();
    edit.show();
    edit.setFocus();
    QTest::keyClicks(&edit, keys);
    QTEST(edit.text(), "shown");
    QTEST(edit.value().toSql(), "value");
}

// The value is read after Tab. When the text is refused, the value is the 7 set beforehand, and
// focus stays in the edit.
void TestEdits::typedPointsReadWhenLeft_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("percent");   // 0 to 100
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("value");    // after Tab; the old 7 when refused
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("refusal");  // empty: taken, the focus moves on
    // This is the format refusal, with %1 replaced by the text exactly as typed.
    const QString bukan = QStringLiteral("Jumlah \"%1\" bukan angka yang benar");
    QTest::newRow("thousands typed") << 0 << false << "1.250.000" << "1250000" << "1.250.000" << "";
    QTest::newRow("thousands and decimals") << 2 << false << "1.250,5" << "1250.5" << "1.250,50" << "";
    QTest::newRow("comma is the decimal mark") << 2 << true << "2,5" << "2.5" << "2,50" << "";
    QTest::newRow("point as decimal mark") << 0 << false << "2.5" << "7" << "7" << bukan.arg("2.5");
    QTest::newRow("points out of groups") << 0 << false << "12.34.5" << "7" << "7" << bukan.arg("12.34.5");
    // The restored 7 shows as "7,00" because the edit has two decimal places.
    QTest::newRow("point as decimal mark in a percent") << 2 << true << "2.5" << "7" << "7,00" << bukan.arg("2.5");
    QTest::newRow("more decimals than the field") << 0 << false << "1.000,5" << "7" << "7" << bukan.arg("1.000,5");
    // "1.000" parses as 1000, so the refusal here is the range message, not the format message.
    QTest::newRow("grouped percent over 100")
        << 2 << true << "1.000" << "7" << "7,00" << QStringLiteral("Jumlah harus antara 0,00 dan 100,00");
    QTest::newRow("zero group typed") << 2 << false << "0.500" << "7" << "7,00" << bukan.arg("0.500");
    QTest::newRow("decimals beyond the field") << 2 << false << "1,999" << "7" << "7,00" << bukan.arg("1,999");
    QTest::newRow("digits beyond the column's four places")
        << 4 << false << "0,0000000001" << "7" << "7,0000" << bukan.arg("0,0000000001");
    QTest::newRow("the column's four places") << 4 << false << "0,0001" << "0.0001" << "0,0001" << "";
    QTest::newRow("trailing zeros beyond the field") << 2 << false << "1,500" << "1.5" << "1,50" << "";
    // The typing loop sends "\b" as a real Backspace, so "12." loses its point and then "3" gives
    // "123".
    QTest::newRow("point taken back") << 0 << false << "12.\b3" << "123" << "123" << "";
}

// A "." the user types is read when the edit is left: a thousands group is
// taken, anything else refused with the field's name and the old value back.
void TestEdits::typedPointsReadWhenLeft()
{
    QFETCH(int, decimals);
    QFETCH(bool, percent);
    QFETCH(QString, keys);
    QFETCH(QString, refusal);
    RecordingPrompter prompter;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // The label is the edit's buddy. Every expected refusal text starts with "Jumlah", the label
    // text without "&" and " :".
    auto *label = new QLabel(QStringLiteral("&Jumlah :"), &window);
    auto *edit = new TAmountEdit(&window);
    // A second field gives Tab somewhere to go, so the focus moving there shows that the text was
    // taken.
    auto *next = new QLineEdit(&window);
    label->setBuddy(edit);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(next);
    edit->setDecimals(decimals);
    if (percent)
        edit->setRange(TDecimal(), TDecimal(100));
    // This 7 is the value expected back after any refusal.
    edit->setValue(TDecimal(7));
    window.show();
    QApplication::setActiveWindow(&window);
    // Making the window active before typing lets focus changes and Tab behave as in a real
    // window.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    // Ctrl+A selects the shown "7" so the typed keys replace it.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // Keys are sent one at a time so "\b" can be turned into a Backspace key click.
    for (const QChar c : keys) {
        if (c == u'\b')
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, QString(c));
    }
    QTest::keyClick(edit, Qt::Key_Tab);
    QTEST(edit->value().toSql(), "value");
    QTEST(edit->text(), "shown");
    QCOMPARE(prompter.texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    // A refusal keeps the focus in the edit, and an accepted text lets Tab move on.
    QCOMPARE(QApplication::focusWidget(), refusal.isEmpty() ? static_cast<QWidget *>(next) : edit);

    // Enter reads it too.
    prompter.clear();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // "3.5" is refused by every row's settings, so the same message is expected after Enter.
    QTest::keyClicks(edit, QStringLiteral("3.5"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(prompter.lastText(), QStringLiteral("Jumlah \"3.5\" bukan angka yang benar"));
}

// Amount edit on its own: rounding, sign and Backspace behaviour.
void TestEdits::setValueRounds()
{
    TAmountEdit edit;
    QSignalSpy spy(&edit, &TAmountEdit::valueChanged);
    edit.setDecimals(2);
    // With two places, 1234567.895 rounds up to 1234567.90. It is shown grouped, while toSql drops
    // the trailing zero.
    edit.setValue(TDecimal::fromString(u"1234567.895"));
    QCOMPARE(edit.text(), QStringLiteral("1.234.567,90"));
    QCOMPARE(edit.value().toSql(), QStringLiteral("1234567.9"));
    // One setValue call raises valueChanged exactly once.
    QCOMPARE(spy.count(), 1);
    edit.setValue(TDecimal(-5));   // negatives not allowed: 0
    QCOMPARE(edit.value(), TDecimal());

    // Backspace over a group separator removes the digit before it.
    edit.setDecimals(0);
    edit.setValue(TDecimal(1000));
    edit.show();
    edit.setFocus();
    // end(false) puts the cursor after the last character of "1.000" without selecting, so
    // Backspace acts from the end of the grouped text.
    edit.end(false);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QStringLiteral("100"));
    QCOMPARE(edit.value(), TDecimal(100));
}

// Each row gives a display format, the typed text, and the date expected. An invalid date means
// the text is refused, the earlier date is kept, and one message is shown.
void TestEdits::dateTypedWhole_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");   // invalid: the date stays as it was
    const QString longFormat = QStringLiteral("dd MMMM yyyy");
    const QString shortFormat = QStringLiteral("dd/MM/yyyy");
    QTest::newRow("shown format") << longFormat << "15 Maret 1990" << QDate(1990, 3, 15);
    QTest::newRow("small letters, one digit day") << longFormat << "5 agustus 2024" << QDate(2024, 8, 5);
    QTest::newRow("short month") << longFormat << "1 Des 1999" << QDate(1999, 12, 1);
    QTest::newRow("numbers in a long format") << longFormat << "15/3/1990" << QDate(1990, 3, 15);
    QTest::newRow("numbers") << shortFormat << "15/03/1990" << QDate(1990, 3, 15);
    // The two-digit year "90" is expected to mean 1990, while "05" in the next row means 2005.
    QTest::newRow("dashes, two-digit year") << shortFormat << "15-3-90" << QDate(1990, 3, 15);
    QTest::newRow("points, recent year") << shortFormat << "1.2.05" << QDate(2005, 2, 1);
    // February 2024 has 29 days, so the 31st is refused.
    QTest::newRow("no such day") << longFormat << "31 Februari 2024" << QDate();
    QTest::newRow("no date") << shortFormat << "kemarin" << QDate();
}

void TestEdits::dateTypedWhole()
{
    QFETCH(QString, format);
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    RecordingPrompter prompter;
    TDateEdit edit;
    // The Indonesian locale supplies month names such as "Maret", "agustus" and "Des" that the
    // rows type.
    edit.setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia));
    edit.setDisplayFormat(format);
    // This is the date a refused text must leave in place.
    const QDate before(2024, 6, 12);
    edit.setDate(before);
    edit.show();
    edit.setFocus();
    QLineEdit *line = edit.findChild<QLineEdit *>();
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    // The whole text is selected, so typing replaces every section at once rather than a single
    // section.
    QCOMPARE(line->selectedText(), line->text());
    QTest::keyClicks(&edit, typed);
    QCOMPARE(line->text(), typed);   // kept as typed until it is read
    QTest::keyClick(&edit, Qt::Key_Return);
    const QDate expected = date.isValid() ? date : before;
    QCOMPARE(edit.date(), expected);
    // After reading, the text is redrawn in the display format from the resulting date.
    QCOMPARE(line->text(), edit.locale().toString(expected, format));
    QCOMPARE(prompter.messages().size(), date.isValid() ? 0 : 1);

    // Leaving the edit reads the text too.
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    // "2/1/2023" is read day first, giving 2 January 2023.
    QTest::keyClicks(&edit, QStringLiteral("2/1/2023"));
    QLineEdit other;
    other.show();
    other.setFocus();
    // QTRY waits while the focus change is processed before the date is compared.
    QTRY_COMPARE(edit.date(), QDate(2023, 1, 2));
}

void TestEdits::dateSectionTyping()
{
    // Typing over the day alone still changes the day alone.
    TDateEdit edit;
    edit.setDate(QDate(2024, 6, 12));
    edit.show();
    edit.setFocus();
    // Only the day section is selected, so "25" turns 12 June into 25 June and leaves the month
    // and year alone.
    edit.setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(&edit, QStringLiteral("25"));
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(edit.date(), QDate(2024, 6, 25));
}

void TestEdits::lookupEdit()
{
    TLookupEdit edit;
    QSignalSpy picks(&edit, &TLookupEdit::pickRequested);
    // Both spies start before setLookup, so its keyChanged counts toward the final total of 2
    // together with the one from Delete.
    QSignalSpy keys(&edit, &TLookupEdit::keyChanged);
    edit.setLookup(7, QStringLiteral("Gudang Utama"));
    QCOMPARE(edit.key(), QVariant(7));
    QCOMPARE(edit.text(), QStringLiteral("Gudang Utama"));

    edit.show();
    edit.setFocus();
    QTest::keyClicks(&edit, QStringLiteral("k"));
    // QTRY is used because the pick from a typed letter may arrive after further event processing.
    QTRY_COMPARE(picks.count(), 1);
    QTest::keyClick(&edit, Qt::Key_F3);
    QTest::keyClick(&edit, Qt::Key_Down, Qt::AltModifier);
    // F3 and Alt+Down each add one more pick request.
    QCOMPARE(picks.count(), 3);
    QCOMPARE(picks.at(0).at(0).toString(), QStringLiteral("k"));
    // The F3 request carries an empty keyword, unlike the typed "k".
    QCOMPARE(picks.at(1).at(0).toString(), QString());
    QCOMPARE(edit.text(), QStringLiteral("Gudang Utama"));   // typing never edits the text

    QTest::keyClick(&edit, Qt::Key_Delete);
    QVERIFY(edit.key().isNull());
    QVERIFY(edit.text().isEmpty());
    // This keyChanged count includes the one from setLookup above and the one from Delete.
    QCOMPARE(keys.count(), 2);
}

// The picker opens once, with every letter typed before it showed, also
// keys still queued; letters typed while it opens go on into its search.
void TestEdits::lookupKeepsEveryTypedLetter()
{
    QWidget window;
    auto *edit = new TLookupEdit(&window);
    // A second field in the window gives Tab a target.
    new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QStringList keywords;
    QString searched;
    QString late;
    // The handler records each keyword and runs a modal picker seeded with it. A zero-delay timer,
    // which fires inside the picker's event loop, sends the late letters to the edit, saves the
    // search text and closes the picker.
    QObject::connect(edit, &TLookupEdit::pickRequested, &window, [&](const QString &keyword) {
        keywords.append(keyword);
        // A modal picker with its search field, as the list pickers have.
        QDialog picker(&window);
        auto *search = new QLineEdit(keyword, &picker);
        search->setFocus();
        QTimer::singleShot(0, &picker, [&] {
            // Typed on while the picker shows: sent where the focus was.
            for (const char c : late.toLatin1())
                QTest::keyClick(edit, c);
            QCoreApplication::processEvents();
            searched = search->text();
            picker.reject();
        });
        picker.exec();
    });

    // Typed at once.
    QTest::keyClicks(edit, QStringLiteral("Mak"));
    QTRY_COMPARE(keywords, QStringList{"Mak"});
    QCOMPARE(searched, QStringLiteral("Mak"));

    // Queued before the picker shows, and more typed while it opens.
    keywords.clear();
    late = QStringLiteral("ka");
    // The events are posted rather than sent, so all four letters are queued before the edit
    // handles any of them. Each key code is the upper-case letter, matching Qt's letter key
    // values.
    for (const char c : QByteArrayLiteral("Andi")) {
        if (c)
            QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyPress, QChar(c).toUpper().unicode(),
                                                             Qt::NoModifier, QString(QChar(c))));
    }
    QTRY_COMPARE(keywords, QStringList{"Andi"});
    // "Andi" reaches the pick request, and the late "ka" typed at the edit ends up in the picker's
    // search, giving "Andika".
    QCOMPARE(searched, QStringLiteral("Andika"));

    // Backspace before the picker opens takes back a letter.
    keywords.clear();
    late.clear();
    // Backspace removes the "x", so the letters typed before the pick request form "Sari".
    QTest::keyClicks(edit, QStringLiteral("Sx"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QStringLiteral("ari"));
    QTRY_COMPARE(keywords, QStringList{"Sari"});

    // Tab and the button before the pause: the picker at once with the
    // letters, and Tab moves on only after it.
    for (const bool tab : {true, false}) {
        keywords.clear();
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("Bu"));
        if (tab)
            QTest::keyClick(edit, Qt::Key_Tab);
        else
            edit->findChild<QToolButton *>()->click();
        // This check runs right after Tab or the click, with no waiting, so the pick request must
        // be immediate.
        QCOMPARE(keywords, QStringList{"Bu"});
        if (tab)
            QVERIFY(!edit->hasFocus());
        // After the 400 ms wait, there is still one keyword: the typed letters do not bring a
        // second, delayed pick.
        QTest::qWait(400);
        QCOMPARE(keywords, QStringList{"Bu"});
    }
}

void TestEdits::focusControlShowsHiddenPage()
{
    QWidget window;
    auto *tabs = new QTabWidget(&window);
    auto *first = new QWidget;
    auto *second = new QWidget;
    // The edit sits on the second page, which is hidden while the first tab is current.
    auto *edit = new QLineEdit(second);
    tabs->addTab(first, QStringLiteral("Umum"));
    tabs->addTab(second, QStringLiteral("Supplier"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(tabs->currentIndex(), 0);

    TGuiPrompter prompter;
    // focusControl is expected to switch to the page holding the edit and then give the edit the
    // focus. QTRY allows the focus to arrive later.
    prompter.focusControl(edit);
    QCOMPARE(tabs->currentWidget(), second);
    QTRY_COMPARE(QApplication::focusWidget(), edit);
}

QTEST_MAIN(TestEdits)
#include "tst_edits.moc"
