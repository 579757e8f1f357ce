/*
 * Turns a TMasterDef into a working list-and-detail window. The constructor sets the title,
 * rights, query and report, names the grid columns, builds one bound control per detail entry in a
 * form layout, marks required controls and adds date pickers. Before each post, beforePost checks
 * required controls, before or after the detail form's own checks. Before each delete,
 * refuseDelete consults the def's kept callback and looks for references in every other table.
 * NameListDef builds a def for one-column name tables, RunPicker opens a form as a picker, and
 * ReadFirstRow opens a query on its first row.
 */
#include "MasterForm.h"

#include "ArAmountEdit.h"
#include "ArAction.h"
#include "ArDB.h"
#include "ArDBControls.h"
#include "ArDBGrid.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArQuery.h"
#include "ImportForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

const QString kStillUsed = QStringLiteral("Data tidak dapat dihapus karena sudah digunakan dalam proses");

// Gives the text used by the required check. A combo with no current item gives empty text, and so
// does any widget type not handled here.
QString controlText(const QWidget *w)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(w))
        return edit->text();
    if (const auto *memo = qobject_cast<const QPlainTextEdit *>(w))
        return memo->toPlainText();
    if (const auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->currentIndex() < 0 ? QString() : combo->currentText();
    return {};
}

} // namespace

TfrmDataMaster::TfrmDataMaster(const TMasterDef &def, QWidget *parent)
    : TfrmDataDtl(parent)
    , m_def(def)
    , m_form(new QFormLayout(pnlDtl))
{
    setWindowTitle(def.caption);
    SetTitle(pnlTitle, def.caption, FormActionIcon(def.action));
    SetHakAkses(def.menu);
    SetBaseSQL(def.sql);
    if (!def.report.isEmpty())
        SetReport(def.report, def.alias);
    if (def.minimumSize.isValid())
        setMinimumSize(def.minimumSize);

    QStringList fields;
    for (const auto &[title, field] : def.columns)
        fields.append(field);
    dbgDaftar->setColumns(fields);
    // Fields are looked up by name when the dataset resets, so titles and the default sort are
    // applied then rather than here.
    connect(qryDaftar, &TArDataset::resetDone, this, [this] { applyColumns(); });

    m_form->setContentsMargins(0, 0, 0, 0);
    // Controls are added in def order, which becomes their row order in the form. Required, date
    // and focus entries are then looked up by control name, so they must match one.
    for (const TDtlControl &control : def.controls)
        addControl(control);
    for (const auto &[name, caption] : def.required)
        MarkRequired(Control(name));
    QList<QWidget *> dates;
    for (const TDtlControl &control : def.controls) {
        if (control.kind == dkDate)
            dates.append(Control(control.name));
    }
    if (!dates.isEmpty())
        SetDatePickers(dates);
    // An empty focus name gives null.
    FFocusControl = Control(def.focus);

    qryDaftar->setBeforePost([this](TArDataset &) { beforePost(); });
    // The tables a spreadsheet import fills offer Import; the list shows
    // what was imported.
    static const QHash<QString, NJenisImpor> impor = {
        {QStringLiteral("karyawan"), jiKaryawan}, {QStringLiteral("pelanggan"), jiPelanggan},
        {QStringLiteral("supplier"), jiSuplier},  {QStringLiteral("kategori"), jiKategori},
        {QStringLiteral("satuan"), jiSatuan},     {QStringLiteral("merk"), jiMerk},
        {QStringLiteral("tipe"), jiTipe}};
    // Only the tables in the map get the Import action. After a saved import the list refreshes.
    if (const auto it = impor.constFind(def.table); it != impor.cend()) {
        _import->setVisible(true);
        _import->setEnabled(true);
        _import->setOnExecute([this, jenis = *it] { ShowImport(jenis, {}, [this] { _Refresh->execute(); }); });
    }
    // The delete check is hooked only when there is something to check.
    if (!def.usedAs.isEmpty() || def.kept)
        qryDaftar->setBeforeDelete([this](TArDataset &) { refuseDelete(); });
}

QWidget *TfrmDataMaster::Control(const QString &name) const
{
    return name.isEmpty() ? nullptr : pnlDtl->findChild<QWidget *>(name);
}

void TfrmDataMaster::addControl(const TDtlControl &control)
{
    QWidget *w = nullptr;
    switch (control.kind) {
    case dkEdit:
    case dkDate:
        w = new QLineEdit(pnlDtl);
        // A date is a plain line edit; SetDatePickers in the constructor adds the date picking.
        BindDBControl(w, qryDaftar, control.field);
        break;
    case dkMemo: {
        auto *memo = new QPlainTextEdit(pnlDtl);
        memo->setTabChangesFocus(true);
        memo->setFixedHeight(60);
        BindDBControl(memo, qryDaftar, control.field);
        w = memo;
        break;
    }
    case dkAmount: {
        auto *amount = new TAmountEdit(pnlDtl);
        // The first item, if present, sets the decimals; for example, items {"2"} gives 2
        // decimals.
        if (!control.items.isEmpty())
            amount->setDecimals(control.items.first().toInt());
        BindDBControl(amount, qryDaftar, control.field);
        w = amount;
        break;
    }
    case dkCombo: {
        auto *combo = new QComboBox(pnlDtl);
        combo->addItems(control.items);
        BindDBCombo(combo, qryDaftar, control.field, control.values);
        w = combo;
        break;
    }
    case dkCheck: {
        auto *check = new QCheckBox(control.items.value(0), pnlDtl);
        // Without values, checked stores 1 and unchecked stores 0.
        BindDBCheck(check, qryDaftar, control.field, control.values.value(0, 1), control.values.value(1, 0));
        w = check;
        break;
    }
    }
    w->setObjectName(control.name);
    m_form->addRow(control.label, w);
}

void TfrmDataMaster::applyColumns()
{
    for (const auto &[title, field] : m_def.columns) {
        if (const int i = qryDaftar->fieldIndex(field); i >= 0)
            qryDaftar->field(i).DisplayLabel = title;
    }
    // The default sort applies only when no sort is set yet and the field exists, so a sort the
    // user chose stays after a refresh.
    if (!m_def.sortField.isEmpty() && qryDaftar->sortFields().isEmpty() && qryDaftar->fieldIndex(m_def.sortField) >= 0)
        qryDaftar->sort({m_def.sortField});
}

void TfrmDataMaster::beforePost()
{
    // checksFirst decides whether the required checks run before or after DetailBeforePost.
    if (!m_def.checksFirst)
        DetailBeforePost();
    for (const auto &[name, caption] : m_def.required) {
        QWidget *w = Control(name);
        // Text made only of whitespace counts as empty.
        CheckRequired(w, caption, controlText(w).trimmed().isEmpty());
    }
    if (m_def.checksFirst)
        DetailBeforePost();
}

void TfrmDataMaster::refuseDelete()
{
    if (m_def.kept) {
        const QString refusal = m_def.kept(qryDaftar->value(m_def.key));
        if (!refusal.isEmpty())
            ShowWarning(refusal, true);
    }
    // When both are set, both checks run, with kept first.
    if (!m_def.usedAs.isEmpty())
        refuseWhileUsed();
}

void TfrmDataMaster::refuseWhileUsed()
{
    // Foreign keys guard some references, not all: every column named for
    // this table's key is asked.
    const TSqlText key = SqlStr(qryDaftar->asString(m_def.key));
    // Finds the columns of other base tables whose names begin with usedAs; for example, idjabatan
    // matches idjabatan and also idjabatan2. Views are excluded.
    const auto columns = OpenROQuery(SqlFormat(
        "SELECT c.TABLE_NAME, c.COLUMN_NAME FROM information_schema.COLUMNS c "
        "JOIN information_schema.TABLES t ON t.TABLE_SCHEMA = c.TABLE_SCHEMA "
        "AND t.TABLE_NAME = c.TABLE_NAME "
        "WHERE c.TABLE_SCHEMA = DATABASE() AND t.TABLE_TYPE = 'BASE TABLE' "
        "AND c.TABLE_NAME <> %1 AND c.COLUMN_NAME LIKE %2",
        {SqlStr(m_def.table), SqlLikePrefix(m_def.usedAs)}));
    // If the query does not open, or no column matches, nothing is refused.
    if (!columns)
        return;
    QList<TSqlText> uses;
    for (columns->first(); !columns->eof(); columns->next()) {
        uses.append(SqlFormat("EXISTS (SELECT 1 FROM %1 WHERE %2 = %3)",
                              {SqlName(columns->value(0).toString()), SqlName(columns->value(1).toString()), key}));
    }
    if (uses.isEmpty())
        return;
    // Every reference is tested in one SELECT of ORed EXISTS clauses, which gives 1 when any
    // column holds the key.
    if (ArDB->GetValue("SELECT " + SqlJoin(uses, " OR "), gvInteger).toInt() != 0)
        ShowWarning(kStillUsed, true);
}

TMasterDef NameListDef(const TNameList &list)
{
    TMasterDef d;
    d.caption = list.caption;
    d.menu = list.menu;
    d.action = list.action;
    d.table = list.table;
    // The key is "id" plus the table name, so table merk gives idmerk. The same name also serves
    // as the usedAs prefix.
    d.key = QStringLiteral("id") + list.table;
    d.sql = QStringLiteral("select * from ") + list.table;
    if (list.sorted)
        d.sortField = d.key;
    // A list with keterangan gets that second column and control, but no report.
    if (!list.keterangan) {
        d.report = QStringLiteral("Data") + list.title + QStringLiteral(".fr3");
        d.alias = list.title;
    }
    d.columns = {{list.title, list.table}};
    d.controls = {{list.control, list.table, list.title}};
    if (list.keterangan) {
        d.columns.append({QStringLiteral("Keterangan"), QStringLiteral("keterangan")});
        d.controls.append({QStringLiteral("edtketerangan"), QStringLiteral("keterangan"), QStringLiteral("Keterangan")});
    }
    d.required = {{list.control, list.required}};
    d.focus = list.control;
    d.usedAs = d.key;
    return d;
}

// ---- picker and readers -----------------------------------------------------------

bool RunPicker(TfrmDataMaster &form, const QString &keyword, const TSqlText &extraSQL)
{
    if (!extraSQL.isEmpty()) {
        form.qryDaftar->close();
        // The extra SQL is appended to BaseSQL, not to the current SQL, so filters from earlier
        // picks do not accumulate.
        form.qryDaftar->setSQL(TSqlText::Raw(form.BaseSQL()) + extraSQL);
    }
    // The callback is the new-row path: it inserts a row and moves focus to the detail.
    return RunListPickerForm(&form, form.Def().menu, keyword, [&form] {
        form.qryDaftar->insert();
        form.FocusDetail();
    });
}

std::unique_ptr<TArDataset> ReadFirstRow(const TSqlText &sql)
{
    std::unique_ptr<TArDataset> row = OpenROQuery(sql);
    // Returns null when the query does not open or has no rows, so callers test a single pointer.
    if (!row || row->isEmpty())
        return nullptr;
    row->first();
    return row;
}
