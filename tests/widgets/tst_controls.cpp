/*
 * Tests field and number formatting with Indonesian separators (dots for thousands, a comma for
 * decimals, Indonesian month names), the lookup-key helpers on plain and lookup edits, unbound and
 * bound, and ClearControls on a mixed panel. Each slot builds its own dataset or widgets, so no
 * state passes between tests. Formats come from SetFieldFormats, either by field kind or by name.
 */
#include "ArAmountEdit.h"
#include "ArControls.h"
#include "ArDataset.h"
#include "ArDateEdit.h"
#include "ArDecimal.h"
#include "ArErrors.h"
#include "ArFunctions.h"
#include "ArLookupEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

class TestControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fieldFormats_data();
    void fieldFormats();
    void unformattedFractions();
    void namedFormats();
    void numberFormats_data();
    void numberFormats();
    void lookupKeys_data();
    void lookupKeys();
    void boundLookupKeys();
    void clearControls();
};

void TestControls::fieldFormats_data()
{
    // The kind is carried as an int and cast back to NFieldKind when the field is created.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    // Default formats group fkInteger, fkLargeInt and fkWord with dots but leave fkSmallInt
    // ungrouped: 1250 stays "1250".
    QTest::newRow("integer grouped") << int(fkInteger) << QVariant(1250000) << "1.250.000";
    QTest::newRow("negative integer") << int(fkInteger) << QVariant(-4500) << "-4.500";
    QTest::newRow("large integer") << int(fkLargeInt) << QVariant(qlonglong(12345678901)) << "12.345.678.901";
    QTest::newRow("unsigned word") << int(fkWord) << QVariant(65000) << "65.000";
    QTest::newRow("small integer as is") << int(fkSmallInt) << QVariant(1250) << "1250";
    // Floats show as whole numbers rounded half away from zero: 1234.5 becomes "1.235".
    QTest::newRow("float whole, half away") << int(fkFloat) << QVariant(1234.5) << "1.235";
    // Decimals drop trailing zeros. "1250000.5000" becomes "1.250.000,5", and "3.0000" becomes "3"
    // with no comma.
    QTest::newRow("decimal exact") << int(fkDecimal) << QVariant(QStringLiteral("1250000.5000")) << "1.250.000,5";
    QTest::newRow("decimal whole") << int(fkDecimal) << QVariant(QStringLiteral("3.0000")) << "3";
    QTest::newRow("decimal quantity") << int(fkDecimal) << QVariant(QStringLiteral("0.2500")) << "0,25";
    QTest::newRow("date") << int(fkDate) << QVariant(QDate(2019, 7, 19)) << "19 Jul 2019";
    QTest::newRow("date, Indonesian month") << int(fkDate) << QVariant(QDate(2026, 12, 12)) << "12 Des 2026";
    // Times show hours and minutes only; the 9 seconds are dropped.
    QTest::newRow("time") << int(fkTime) << QVariant(QTime(14, 5, 9)) << "14:05";
    QTest::newRow("date and time") << int(fkDateTime) << QVariant(QDateTime(QDate(2019, 7, 19), QTime(14, 5, 9)))
                                   << "19 Jul 2019 14:05";
    QTest::newRow("null") << int(fkInteger) << QVariant() << "";
    QTest::newRow("text") << int(fkString) << QVariant(QStringLiteral("1000")) << "1000";
}

void TestControls::fieldFormats()
{
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    TArDataset ds;
    // Only decimals get a scale (4, matching the four-place value strings); every field has size
    // 20.
    ds.createDataset({TArField(QStringLiteral("f"), NFieldKind(kind), 20, kind == fkDecimal ? 4 : 0)});
    SetFieldFormats(&ds);
    QTEST(FormatFieldText(ds.field(0), value), "shown");
    // Dates read the same before a list has given its formats.
    if (kind == fkDate || kind == fkDateTime)
        QTEST(FormatFieldText(TArField(QStringLiteral("f"), NFieldKind(kind)), value), "shown");
}

void TestControls::unformattedFractions()
{
    // A field without a display format still shows the Indonesian comma.
    for (NFieldKind kind : {fkFloat, fkDecimal}) {
        // Scale 1 with no display format still gives a comma: 7.6 becomes "7,6" for both kinds.
        const TArField f(QStringLiteral("ukuran"), kind, 20, 1);
        QCOMPARE(FormatFieldText(f, kind == fkFloat ? QVariant(7.6) : QVariant(QStringLiteral("7.6"))),
                 QStringLiteral("7,6"));
    }
}

void TestControls::namedFormats()
{
    TArDataset ds;
    ds.createDataset({TArField(QStringLiteral("harga"), fkInteger), TArField(QStringLiteral("tanggal"), fkDate),
                      TArField(QStringLiteral("nama"), fkString, 20)});
    // Names are matched case-insensitively: "HARGA" finds the field harga.
    SetFieldFormats(&ds, {QStringLiteral("HARGA"), QStringLiteral("tanggal"), QStringLiteral("nama")},
                    {QStringLiteral("#,##0.00"), QStringLiteral("dd/mm/yyyy"), QStringLiteral(",0")});
    // "#,##0.00" groups and forces two decimals: 1250000 becomes "1.250.000,00".
    QCOMPARE(FormatFieldText(ds.field(0), 1250000), QStringLiteral("1.250.000,00"));
    QCOMPARE(FormatFieldText(ds.field(1), QDate(2019, 7, 19)), QStringLiteral("19/07/2019"));
    QVERIFY(ds.field(2).DisplayFormat.isEmpty());   // text keeps no number format
    // The integer field's EditFormat becomes "0" alongside its display format.
    QCOMPARE(ds.field(0).EditFormat, QStringLiteral("0"));
    // A name with no matching field throws EArError rather than being skipped.
    QVERIFY_THROWS_EXCEPTION(EArError, SetFieldFormats(&ds, {QStringLiteral("tidakada")}, {QStringLiteral(",0")}));
}

void TestControls::numberFormats_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    // ",0" groups thousands, and text around the pattern is kept: 1500 becomes "Rp 1.500".
    QTest::newRow("text around") << "Rp ,0" << QVariant(1500) << "Rp 1.500";
    QTest::newRow("optional decimals") << "0.##" << QVariant(2.5) << "2,5";
    QTest::newRow("optional, whole") << "0.##" << QVariant(2) << "2";
    QTest::newRow("required decimals") << "0.00" << QVariant(2) << "2,00";
    // The value is given as a string so that -1234.565 is exact; half away from zero then gives
    // "-1.234,57".
    QTest::newRow("rounded half away") << ",0.00" << QVariant(QStringLiteral("-1234.565")) << "-1.234,57";
    // Without a leading comma there is no grouping, and the optional places drop the trailing
    // zero: "1234,125".
    QTest::newRow("edit format") << "0.####" << QVariant(QStringLiteral("1234.1250")) << "1234,125";
}

void TestControls::numberFormats()
{
    QFETCH(QString, format);
    QFETCH(QVariant, value);
    QTEST(FormatNumber(format, value), "shown");
}

void TestControls::lookupKeys_data()
{
    QTest::addColumn<bool>("lookupEdit");
    QTest::addColumn<QVariant>("key");
    QTest::addColumn<QString>("sql");
    // Each case runs on both a QLineEdit and a TLookupEdit, so the helpers must treat both the
    // same way.
    for (const bool lookup : {false, true}) {
        const char *kind = lookup ? "lookup edit" : "line edit";
        QTest::addRow("%s, id", kind) << lookup << QVariant(7) << "7";
        // Text keys go through QuoteSQL, so a key containing a quote comes out quoted the same way
        // as a plain code.
        QTest::addRow("%s, code", kind) << lookup << QVariant(QStringLiteral("A-01")) << QuoteSQL(QStringLiteral("A-01"));
        QTest::addRow("%s, code with quote", kind) << lookup << QVariant(QStringLiteral("x' OR 1=1 -- "))
                                                   << QuoteSQL(QStringLiteral("x' OR 1=1 -- "));
        QTest::addRow("%s, none", kind) << lookup << QVariant() << "null";
    }
}

void TestControls::lookupKeys()
{
    QFETCH(bool, lookupEdit);
    QFETCH(QVariant, key);
    std::unique_ptr<QLineEdit> edit(lookupEdit ? new TLookupEdit : new QLineEdit);
    // A fresh edit with no key gives "null".
    QCOMPARE(GetLookupKeySQL(edit.get()), QStringLiteral("null"));
    SetLookupKey(edit.get(), key, QStringLiteral("Gudang Utama"));
    QTEST(GetLookupKeySQL(edit.get()), "sql");
    QCOMPARE(GetLookupKey(edit.get()).isNull(), key.isNull());
    // The caption is shown only when the key is not null.
    if (!key.isNull())
        QCOMPARE(edit->text(), QStringLiteral("Gudang Utama"));
    // Clearing must empty both the key and the text.
    ClearLookupKey(edit.get());
    QVERIFY(GetLookupKey(edit.get()).isNull());
    QVERIFY(edit->text().isEmpty());
}

void TestControls::boundLookupKeys()
{
    TArDataset ds;
    ds.createDataset({TArField(QStringLiteral("idsupplier"), fkInteger),
                      TArField(QStringLiteral("namasupplier"), fkString, 40)});
    ds.append();
    TLookupEdit edit;
    // The edit is bound to the name field; the key goes to a separate field named in each call.
    edit.setDataBinding(&ds, QStringLiteral("namasupplier"));

    // The key is written to idsupplier and the caption to the bound namasupplier field.
    SetLookupKey(&edit, 7, QStringLiteral("PT Maju"), QStringLiteral("idsupplier"));
    QCOMPARE(ds.value(u"idsupplier"), QVariant(7));
    QCOMPARE(ds.asString(u"namasupplier"), QStringLiteral("PT Maju"));
    QCOMPARE(edit.text(), QStringLiteral("PT Maju"));
    QCOMPARE(GetLookupKeySQL(&edit, QStringLiteral("idsupplier")), QStringLiteral("7"));
    ds.post();

    // Clearing nulls the key field and empties the name, so GetLookupKeySQL gives "null" again.
    ClearLookupKey(&edit, QStringLiteral("idsupplier"));
    QVERIFY(ds.isNull(u"idsupplier"));
    QVERIFY(ds.asString(u"namasupplier").isEmpty());
    QCOMPARE(GetLookupKeySQL(&edit, QStringLiteral("idsupplier")), QStringLiteral("null"));
    // Naming a field that the dataset lacks throws EArError.
    QVERIFY_THROWS_EXCEPTION(EArError, SetLookupKey(&edit, 1, QString(), QStringLiteral("idgudang")));
}

void TestControls::clearControls()
{
    QWidget panel;
    auto *layout = new QVBoxLayout(&panel);
    auto *tabs = new QTabWidget;
    auto *page1 = new QWidget;
    auto *page2 = new QWidget;
    // kode sits on the first tab and nama on the second. Both must be cleared, so hidden tab pages
    // are reached too.
    auto *kode = new QLineEdit(QStringLiteral("B001"), page1);
    auto *nama = new QLineEdit(QStringLiteral("Kopi"), page2);
    tabs->addTab(page1, QStringLiteral("Umum"));
    tabs->addTab(page2, QStringLiteral("Lain"));
    auto *harga = new TAmountEdit;
    harga->setValue(TDecimal(15000));
    auto *aktif = new QCheckBox;
    aktif->setChecked(true);
    auto *satuan = new QComboBox;
    satuan->addItems({QStringLiteral("PCS"), QStringLiteral("BOX")});
    satuan->setCurrentIndex(1);
    auto *jenis = new QGroupBox;
    auto *jenis1 = new QRadioButton(QStringLiteral("Tunai"), jenis);
    auto *jenis2 = new QRadioButton(QStringLiteral("Kredit"), jenis);
    jenis2->setChecked(true);
    auto *supplier = new TLookupEdit;
    // A lookup edit set with key 3 checks that clearing removes the key as well as the caption.
    supplier->setLookup(3, QStringLiteral("PT Maju"));
    auto *catatan = new QPlainTextEdit(QStringLiteral("catatan"));
    auto *tanggal = new TDateEdit;
    tanggal->setDate(QDate(2001, 1, 1));
    auto *label = new QLabel(QStringLiteral("Kode"));
    // Left alone: a scroll area's contents and a data-aware edit.
    auto *scroll = new QScrollArea;
    auto *inScroll = new QLineEdit(QStringLiteral("tetap"));
    scroll->setWidget(inScroll);
    TArDataset ds;
    ds.createDataset({TArField(QStringLiteral("nama"), fkString, 20)});
    ds.append();
    ds.setValue(u"nama", QStringLiteral("Terikat"));
    auto *bound = new TLookupEdit;
    bound->setDataBinding(&ds, QStringLiteral("nama"));
    for (QWidget *w : std::initializer_list<QWidget *>{tabs, harga, aktif, satuan, jenis, supplier, catatan, tanggal,
                                                       label, scroll, bound})
        layout->addWidget(w);

    ClearControls(&panel);
    QVERIFY(kode->text().isEmpty());
    QVERIFY(nama->text().isEmpty());
    // The amount edit returns to a default TDecimal, and the combo to index -1 (no item).
    QCOMPARE(harga->value(), TDecimal());
    QVERIFY(!aktif->isChecked());
    QCOMPARE(satuan->currentIndex(), -1);
    // The radio group falls back to its first button, even though the second was checked.
    QVERIFY(jenis1->isChecked());
    QVERIFY(supplier->key().isNull());   // no stale key behind an empty text
    QVERIFY(supplier->text().isEmpty());
    QVERIFY(catatan->toPlainText().isEmpty());
    // A date edit is reset to today's date, not left empty.
    QCOMPARE(tanggal->date(), QDate::currentDate());
    QCOMPARE(label->text(), QStringLiteral("Kode"));
    QCOMPARE(inScroll->text(), QStringLiteral("tetap"));
    QCOMPARE(bound->text(), QStringLiteral("Terikat"));
}

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
