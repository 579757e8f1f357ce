/*
 * Checks the cash register's line-discount dialog by typing into it as a user would. initTestCase
 * sets a modal runner that shows each dialog, waits until it is active, runs the current m_script
 * on it and rejects it if still visible. worked feeds each table row to ShowDiskonPOS for the
 * entry row or ShowDiskonPOSDetail for an existing line, records the five fields as opened and
 * compares the returned TDiskonBaris with the expected amounts. cancelChangesNothing checks that
 * Escape gives no result, and screenshots saves both discount dialogs when a folder is named.
 */
#include "ArAmountEdit.h"
#include "ArForms.h"
#include "DiskonABCUnit.h"
#include "DiskonPOSUnit.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

TDecimal dec(const QString &text)
{
    return TDecimal::fromString(text);
}

// A click on the field, Ctrl+A over what it held, then the text.
void type(TAmountEdit *edit, const QString &text)
{
    // The click must give the field focus first; Ctrl+A, sent with the control character it
    // produces, selects the old value so the typed text replaces it instead of being appended.
    QTest::mouseClick(edit, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), edit);
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_A, QString(QChar(1)), Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

} // namespace

// The line discount of the cash register: percent, nominal and cascade add up.
class TestDiskonPOS : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void worked_data();
    void worked();
    void cancelChangesNothing();
    void screenshots();

private:
    // Set by each test before opening a dialog and cleared after; while empty the runner only
    // shows the dialog and rejects it.
    std::function<void(TfrmDiskonPOS *)> m_script;
};

void TestDiskonPOS::initTestCase()
{
    SetModalRunner([this](QDialog *dialog) {
        dialog->show();
        QApplication::setActiveWindow(dialog);
        // The script runs only once the dialog is active; otherwise it is rejected untouched.
        if (QTest::qWaitForWindowActive(dialog) && m_script)
            m_script(qobject_cast<TfrmDiskonPOS *>(dialog));
        // A script that closed the dialog keeps its result; any other dialog ends as rejected.
        if (dialog->isVisible())
            dialog->reject();
        return dialog->result();
    });
}

void TestDiskonPOS::worked_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("line");     // the line's text, nominal and percent; empty: the entry row
    QTest::addColumn<QString>("opened");   // percent nominal a b c as the dialog opened
    QTest::addColumn<QString>("typed");    // percent nominal a b c typed; "-" keeps a field
    QTest::addColumn<QString>("result");   // percent amount, nominal, a+b+c amount, total, text

    // Cascade on 1000: 10% is 100, then 10% of the remaining 900 is 90, so 190.
    QTest::newRow("cascade 10+10") << "1000" << "" << "0 0 0 0 0" << "- - 10 10 -" << "0 0 190 190 10+10+0";
    QTest::newRow("percent and nominal") << "1000" << "" << "0 0 0 0 0" << "5 100 - - -" << "50 100 0 150 0+0+0";
    // 10% of 20000 is 2000 plus 500 nominal; the cascade starts again from the price: 10% is 2000,
    // 5% of the remaining 18000 is 900, so 2900, and 2000 + 500 + 2900 = 5400.
    QTest::newRow("all three parts") << "20000" << "" << "0 0 0 0 0" << "10 500 10 5 0"
                                     << "2000 500 2900 5400 10+5+0";
    // Typed with a decimal comma: 2.5% of 3333 is 83.325 and 7.5% is 249.975, totalling 333.3.
    QTest::newRow("fractions") << "3333" << "" << "0 0 0 0 0" << "2,5 - 7,5 - -" << "83.325 0 249.975 333.3 7.5+0+0";
    // The line is text|nominal|percent, so the dialog opens at percent 5 and nominal 100; 5% of
    // 1000 is 50, the cascade gives 100 + 45 = 145, total 295.
    QTest::newRow("line opens at its values") << "1000" << "10+5+0|100|5" << "5 100 10 5 0" << "- - - - -"
                                              << "50 100 145 295 10+5+0";
    QTest::newRow("line with 0+0+0") << "1000" << "0+0+0|0|0" << "0 0 0 0 0" << "- 25 - - -" << "0 25 0 25 0+0+0";
    // A text that is not three numbers opens at zeros and comes back as 0+0+0.
    QTest::newRow("line text not three numbers") << "1000" << "10+x|0|0" << "0 0 0 0 0" << "- - - - -"
                                                 << "0 0 0 0 0+0+0";
}

void TestDiskonPOS::worked()
{
    QFETCH(QString, price);
    QFETCH(QString, line);
    QFETCH(QString, opened);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    QString seen;
    m_script = [&](TfrmDiskonPOS *form) {
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Diskon Item"));
        QVERIFY(form->edtTotalKeseluruhan->isHidden());
        // Same order as the five columns of opened and typed.
        TAmountEdit *edits[] = {form->edtDiskonPersen, form->edtDiskonNilai, form->edta, form->edtb, form->edtC};
        QStringList start;
        for (TAmountEdit *e : edits)
            start.append(e->value().toSql());
        seen = start.join(u' ');
        const QStringList t = typed.split(u' ');
        for (int i = 0; i < 5; ++i) {
            if (t[i] != QLatin1String("-"))
                type(edits[i], t[i]);
        }
        // Enter in the percent goes to its amount, in c to the total.
        QTest::mouseClick(form->edtDiskonPersen, Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form->edtPersenNominal);
        QTest::mouseClick(form->edtC, Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form->edtDiskonKeseluruhan);
        // Ctrl+S takes the discount.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!form->isVisible());
        QCOMPARE(form->result(), int(QDialog::Accepted));
    };
    std::optional<TDiskonBaris> d;
    if (line.isEmpty()) {
        d = ShowDiskonPOS(dec(price));
    } else {
        const QStringList l = line.split(u'|');
        d = ShowDiskonPOSDetail(l[0], dec(l[1]), dec(l[2]), dec(price));
    }
    m_script = {};
    QCOMPARE(seen, opened);
    QVERIFY(d);
    QCOMPARE(QStringList({d->persenNominal.toSql(), d->nilai.toSql(), d->abcNominal.toSql(), d->total().toSql(),
                          d->abc})
                 .join(u' '),
             result);
}

void TestDiskonPOS::cancelChangesNothing()
{
    m_script = [](TfrmDiskonPOS *form) {
        type(form->edtDiskonNilai, QStringLiteral("300"));
        QTest::keyClick(form->edtDiskonNilai, Qt::Key_Escape);
    };
    // The existing line has nominal 5 and percent 0; 300 typed then Escape returns no discount.
    QVERIFY(!ShowDiskonPOSDetail(QStringLiteral("10+0+0"), 5, 0, 1000));
    m_script = {};
}

// With KALVONTE_SHOT_DIR set: both discount dialogs with worked amounts.
void TestDiskonPOS::screenshots()
{
    // Without a folder there is nowhere to save, so the test is skipped.
    const QString dir = qEnvironmentVariable("KALVONTE_SHOT_DIR");
    if (dir.isEmpty())
        QSKIP("KALVONTE_SHOT_DIR not set");
    TfrmDiskonPOS pos;
    pos.setHarga(20000);
    pos.show();
    QApplication::setActiveWindow(&pos);
    QVERIFY(QTest::qWaitForWindowActive(&pos));
    type(pos.edtDiskonPersen, QStringLiteral("10"));
    type(pos.edtDiskonNilai, QStringLiteral("500"));
    type(pos.edta, QStringLiteral("10"));
    type(pos.edtb, QStringLiteral("5"));
    QVERIFY(pos.grab().save(dir + QStringLiteral("/diskonpos.png")));
    TfrmDiskonABC abc;
    // The base is set on the entry part, while the label only shows the same figure.
    abc.isian->setDasar(100000);
    abc.lblHargaJualPokok->setText(QStringLiteral("100000"));
    abc.show();
    QApplication::setActiveWindow(&abc);
    QVERIFY(QTest::qWaitForWindowActive(&abc));
    type(abc.edta, QStringLiteral("10"));
    type(abc.edtb, QStringLiteral("5"));
    QVERIFY(abc.grab().save(dir + QStringLiteral("/diskonabc.png")));
}

QTEST_MAIN(TestDiskonPOS)
#include "tst_diskonpos.moc"
