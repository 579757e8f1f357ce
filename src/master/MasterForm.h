#pragma once

#include "ArForms.h"
#include "ArFormServices.h"
#include "DataDtlForm.h"

#include "ArSqlText.h"

#include <QSize>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>

class QFormLayout;

// Kinds of control in the edit pane of a master list.
enum NDtlKind {
    dkEdit,     // line edit; number fields take digits only
    dkMemo,
    dkCombo,    // drop-down of `items` standing for `values`
    dkCheck,    // check box captioned items[0], writing values[0] / values[1]
    dkAmount,   // exact decimal; items[0] holds the decimals shown, if any
    dkDate,     // a date field entered through a picker
};

struct TDtlControl
{
    QString name;    // object name, "edtasalgudang"
    QString field;
    QString label;   // the caption beside it
    NDtlKind kind = dkEdit;
    QStringList items = {};
    QVariantList values = {};
};

// Everything that makes one master list: its table, query, grid, edit pane,
// checks and rights.
struct TMasterDef
{
    QString caption;
    int menu = 0;                   // rights of this menu entry gate the list
    QString action;                 // main-window action whose image the title shows
    QString table;
    QString key;
    QString sql;                    // the list query as designed
    QString sortField;              // kept sorted by this field, if any
    QString report;                 // list report layout and dataset alias; none: no report
    QString alias;
    QList<std::pair<QString, QString>> columns;   // grid: title, field
    QList<TDtlControl> controls;
    // Checked in this order before a post: control name, caption of the warning.
    QList<std::pair<QString, QString>> required;
    bool checksFirst = false;       // the checks run before the detail list's own step
    QString focus;                  // control focused on add, change and a new row of a picker
    // Columns of other tables that refer to a row start with this name; a
    // row still referred to is not deleted.
    QString usedAs;
    // A row the program or the settings rely on: its key gives the refusal
    // shown instead of deleting it, empty for any other row.
    std::function<QString(const QVariant &key)> kept;
    QSize minimumSize;
};

// The lists of one name (brands, types, colours, sizes): the table and its
// name column share a name, the key is "id" and the table.
struct TNameList
{
    QString caption;
    int menu;
    QString action;
    QString table;
    QString title;          // the name column's title and the pane's label
    QString control;        // the name edit
    QString required;       // caption of its warning
    bool sorted;            // kept in key order
    bool keterangan = false; // with a "Keterangan" column, and no list report
};
TMasterDef NameListDef(const TNameList &list);

// A master list: the list with its edit pane built from a TMasterDef.
class TfrmDataMaster : public TfrmDataDtl
{
    Q_OBJECT

public:
    TfrmDataMaster(const TMasterDef &def, QWidget *parent = nullptr);

    const TMasterDef &Def() const { return m_def; }
    // A control of the edit pane by its object name.
    QWidget *Control(const QString &name) const;
    QFormLayout *DetailLayout() const { return m_form; }

protected:
    // The required checks and the detail list's own step, in the def's order.
    virtual void beforePost();

private:
    void addControl(const TDtlControl &control);
    void applyColumns();
    void refuseDelete();
    void refuseWhileUsed();

    TMasterDef m_def;
    QFormLayout *m_form;
};

// The picker protocol on a master list made for it: buttons only with the
// access right, picker mode, the caller's SQL after the list's, then either
// the keyword in the search box or, for "NewData", a new row when the user
// may add; shown modally in the centre of the main window. True when a row
// was chosen: it is then the list's current row.
bool RunPicker(TfrmDataMaster &form, const QString &keyword, const TSqlText &extraSQL = {});

// The first row of a reader's query; null when there is none.
std::unique_ptr<TArDataset> ReadFirstRow(const TSqlText &sql);

// A picker: the record filled from the chosen row, its key Null otherwise.
template <class Form, class Data>
Data PickRecord(void (*fill)(Data &, const TArDataset &), const QString &keyword, const TSqlText &extraSQL = {})
{
    Data data;
    Form form;
    if (RunPicker(form, keyword, extraSQL))
        fill(data, *form.qryDaftar);
    return data;
}

// A reader: the record filled from the query's first row, its key Null without one.
template <class Data>
Data ReadRecord(void (*fill)(Data &, const TArDataset &), const TSqlText &sql)
{
    Data data;
    if (const auto row = ReadFirstRow(sql))
        fill(data, *row);
    return data;
}

// The show routine of a master list: the access right, then the list as a
// maximized child of the main window, an open one brought forward.
template <class T>
void ShowMasterList(int menu)
{
    if (!FormHakAkses(menu, haStatus))
        RefuseAccess();
    ShowListForm<T>();
}
