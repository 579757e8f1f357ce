/*
 * Test helpers for the form framework. TestRights installs fake form services whose report factory
 * hands out FakeReport objects, so a window's printing can be inspected without a report engine.
 * FakeReport records variables, datasets and preview or design calls in public fields. FillRows
 * loads a three-column in-memory list, TfrmTestList wraps a list window's standard actions so each
 * run is counted, and press sends a key to whatever has focus. TestRights must exist before a
 * window asks for rights or a report, and destroying it clears the installed services.
 */
#pragma once

#include "ArAction.h"
#include "ArDataset.h"
#include "ArFormServices.h"
#include "ArListReport.h"
#include "DataForm.h"

#include <QApplication>
#include <QHash>
#include <QMap>
#include <QTest>

// A key typed into the control that has the focus.
inline void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *focus = QApplication::focusWidget();
    // QVERIFY returns from this void helper on failure, so a test with no focused widget fails
    // here instead of sending a key to nothing.
    QVERIFY(focus);
    QTest::keyClick(focus, Qt::Key(key), modifiers);
}

// A list report that records what the window does with it.
class FakeReport : public TListReport
{
public:
    explicit FakeReport(TArDataset *dataset) : m_dataset(dataset) {}
    TArDataset *dataset() const override { return m_dataset; }
    void setVariables(const QStringList &names, const QVariantList &values) override
    {
        // The map is rebuilt from scratch, and values are paired with names by index; a name past
        // the end of values gets an empty QVariant, e.g. names {A, B} with values {1} store A=1
        // and B=null.
        variables.clear();
        for (qsizetype i = 0; i < names.size(); ++i)
            variables[names[i]] = values.value(i);
    }
    void setVariable(const QString &name, const QVariant &value) override { variables[name] = value; }
    void addDataset(const QString &alias, TArDataset *dataset) override { datasets[alias] = dataset; }
    void addCompanyDataset() override { ++companyAdds; }
    void preview() override
    {
        // The prepare hook runs before the count and the open flag change, so it still sees the
        // previous previews value.
        if (OnPrepare)
            OnPrepare();
        ++previews;
        open = true;
    }
    bool previewOpen() const override { return open; }
    void closePreview() override { open = false; }
    void resizePreview() override {}
    void scrollPreview(int, bool, bool) override {}
    void design() override { ++designs; }

    QMap<QString, QVariant> variables;
    QMap<QString, TArDataset *> datasets;
    int previews = 0;
    int designs = 0;
    int companyAdds = 0;
    bool open = false;

private:
    TArDataset *m_dataset;
};

// The framework's services for a test: granted bits per menu entry, a user,
// a company and fake reports.
class TestRights
{
public:
    TestRights()
    {
        TFormServices services;
        // Every requested bit must be granted: with 17 granted, asking 16 passes (17 & 16 == 16)
        // and asking 8 fails; a menu never granted reads 0, so only a request of 0 passes.
        services.CheckHakAkses = [this](int menu, int rights) { return (m_rights.value(menu) & rights) == rights; };
        services.UserName = [] { return QStringLiteral("Kasir Satu"); };
        services.Company = [] { return TCompanyInfo{QStringLiteral("Toko O'Brien"), QStringLiteral("Jl. Merdeka 1"),
                                                    QStringLiteral("0274-555")}; };
        services.CreateListReport = [](const QString &, const QString &, TArDataset *dataset, QWidget *) {
            return std::unique_ptr<TListReport>(new FakeReport(dataset));
        };
        SetFormServices(services);
    }
    // The installed lambdas capture this, so the services are reset here, before m_rights is
    // destroyed, and no later call reaches a dead object.
    ~TestRights() { SetFormServices({}); }
    void grant(int menu, int rights) { m_rights[menu] = rights; }

private:
    QHash<int, int> m_rights;
};

// Fills a list with rows kept in memory: id, nama and a hidden catatan.
inline void FillRows(TArDataset *ds, const QList<std::pair<QString, QString>> &rows)
{
    ds->createDataset({TArField(QStringLiteral("id"), fkInteger), TArField(QStringLiteral("nama"), fkString, 40),
                       TArField(QStringLiteral("catatan"), fkString, 40)});
    // Column 2 is catatan; it stays in the data but is marked not visible.
    ds->field(2).Visible = false;
    int id = 0;
    for (const auto &[nama, catatan] : rows) {
        ds->append();
        // Ids count from 1 in insertion order.
        ds->setValue(u"id", ++id);
        ds->setValue(u"nama", nama);
        ds->setValue(u"catatan", catatan);
        ds->post();
    }
    // Leaves the cursor on the first row.
    ds->first();
}

// A list window whose actions count their runs after the base handler
// (or instead of it).
class TfrmTestList : public TfrmData
{
    Q_OBJECT

public:
    explicit TfrmTestList(QWidget *parent = nullptr)
        : TfrmData(parent)
    {
        setWindowTitle(QStringLiteral("Daftar Uji"));
        for (TArAction *a : {_Refresh, _Insert, _Edit, _Delete, _Cetak, _Pilih, _Layout}) {
            // base is the handler present at construction, so a handler set later replaces this
            // wrapper and is no longer counted; callBase false skips base but still counts, and
            // the count is kept per objectName even when the action had no handler.
            a->setOnExecute([a, base = a->onExecute(), this] {
                if (base && callBase)
                    base();
                ++runs[a->objectName()];
            });
        }
    }

    // The cast holds only while TestRights' factory is the one that created the report.
    FakeReport *report() const { return static_cast<FakeReport *>(FReport.get()); }

    QMap<QString, int> runs;
    bool callBase = true;
};
