/*
 * A list window of access levels with a detail grid of the current level's rights per menu. Each
 * change of the current level in qryDaftar reloads qryDtl through RefreshHakAkses and, outside
 * editing, ends the rights edit mode. Rights change only while m_editHak is on, and the
 * _SettingHak action switches it. A single click flips one cell, a double click flips the rest of
 * its row and a title click rewrites a whole column in the database. Ctrl+Space and
 * Ctrl+Shift+Space do the row and the column from the keyboard. Editing, deleting and saving a
 * level pass the UserRules refusals first.
 */
#include "UserLevelUnit.h"

#include "ArAction.h"
#include "ArDBControls.h"
#include "ArDBGrid.h"
#include "ArDataset.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "ArQuery.h"
#include "UserForms.h"
#include "TypeUnit.h"
#include "UserRules.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int MenuUserLevel = 2;

// The titles follow HakActions, so a title's position indexes both HakActions and FTitleToggle.
// The list is rebuilt on each call.
QStringList hakTitles()
{
    QStringList titles;
    for (NHakAction action : HakActions)
        titles.append(HakAksesTitle(action));
    return titles;
}

// The position of a right by its grid field, -1 for other fields.
int hakIndex(const QString &field)
{
    // The match ignores case. For example, a field equal to the second title gives 1, and
    // "menuname" gives -1.
    return int(hakTitles().indexOf(field, Qt::CaseInsensitive));
}

} // namespace

TfrmDataUserLevel::TfrmDataUserLevel(QWidget *parent)
    : TfrmDataDtl(parent)
    , edtNama(new QLineEdit(pnlDtl))
    , btnSetting(new QPushButton(pnlDetail))
    , grpHakAkses(new QGroupBox(
          QStringLiteral("Hak Klik pada header data untuk mencentang / menghilangkan semua centang  "), pnlDetail))
    , dbgDtl(new TArDBGrid(grpHakAkses))
    , qryDtl(new TArDataset(this))
    , _SettingHak(new TArAction(QStringLiteral("_SettingHak"), QStringLiteral("Setting Hak Akses"), this))
{
    setObjectName(QStringLiteral("frmDataUserLevel"));
    setWindowTitle(QStringLiteral("Data Level Akses"));
    setMinimumSize(766, 560);
    const std::pair<QObject *, const char *> names[] = {
        {edtNama, "edtNama"}, {btnSetting, "btnSetting"}, {grpHakAkses, "grpHakAkses"},
        {dbgDtl, "dbgDtl"},   {qryDtl, "qryDtl"},
    };
    for (const auto &[object, name] : names)
        object->setObjectName(QLatin1String(name));

    {
        auto *form = new QFormLayout(pnlDtl);
        form->addRow(QStringLiteral("Nama"), edtNama);
        MarkRequired(edtNama);
        auto *grp = new QVBoxLayout(grpHakAkses);
        grp->addWidget(dbgDtl);
        // The detail layout is taken to be a QVBoxLayout. The group gets stretch 100, so it takes
        // the vertical space.
        auto *detail = static_cast<QVBoxLayout *>(pnlDetail->layout());
        detail->insertWidget(1, btnSetting);
        detail->insertWidget(2, grpHakAkses, 100);
    }
    // This must follow the layout setup above, because it reads the margins of grpHakAkses's
    // layout, which exists only from then on.
    fitDetailPane();
    FFocusControl = edtNama;

    _SettingHak->setIcon(ilBtn(24));
    addFormAction(_SettingHak);
    BindActionButton(btnSetting, _SettingHak);
    btnSetting->setAutoDefault(false);

    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_UserLevel")));
    SetHakAkses(MenuUserLevel);
    SetBaseSQL(QStringLiteral("select * from user_level"));
    RefreshDataset(qryDaftar, rmFirst);
    // The label is set only when the list query opened.
    if (qryDaftar->isActive())
        qryDaftar->fieldByName(u"namalevel").DisplayLabel = QStringLiteral("Nama");
    dbgDaftar->setColumns({QStringLiteral("namalevel")});
    BindDBControl(edtNama, qryDaftar, QStringLiteral("namalevel"));

    qryDtl->setUpdateTable(QStringLiteral("user_hakakses"), {QStringLiteral("idlevel"), QStringLiteral("idmenu")});
    dbgDtl->setDataset(qryDtl);
    dbgDtl->setSortOnTitleClick(false);
    dbgDtl->setCheckBoxFields(hakTitles());
    // The viewport's filter receives the mouse gestures, and the grid's own filter receives the
    // keys.
    dbgDtl->viewport()->installEventFilter(this);
    dbgDtl->installEventFilter(this);
    grpHakAkses->setToolTip(QStringLiteral("Spasi: satu hak; Ctrl+Spasi: satu baris; Ctrl+Shift+Spasi: satu kolom"));

    qryDaftar->setBeforePost([this](TArDataset &ds) {
        CheckRequired(edtNama, QStringLiteral("Nama Level"), ds.asString(u"namalevel").trimmed().isEmpty());
        // The required name is checked before DetailBeforePost runs.
        DetailBeforePost();
    });
    qryDaftar->setBeforeDelete([](TArDataset &ds) {
        const QString refusal = LevelDeleteRefusal(ds.value(u"idlevel").toInt());
        if (!refusal.isEmpty())
            ShowWarning(refusal, true);
    });
    // The previous handler is captured when this is wired, so it still runs after the refusal
    // check.
    _Edit->setOnExecute([this, base = _Edit->onExecute()] {
        if (HasRows() && FCanEdit) {
            const QString refusal = LevelEditRefusal(CurrentLevel());
            if (!refusal.isEmpty())
                ShowWarning(refusal, true);
        }
        base();
    });
    _Delete->setOnExecute([this, base = _Delete->onExecute()] {
        if (HasRows()) {
            const QString refusal = LevelDeleteAdminRefusal(CurrentLevel());
            // Unlike editing, a refused delete returns without running the base handler.
            if (!refusal.isEmpty()) {
                ShowWarning(refusal);
                return;
            }
        }
        base();
    });
    _SettingHak->setOnExecute([this] {
        const int level = CurrentLevel();
        // Level 0 means no current row.
        if (level == 0)
            return;
        // A locked level gets the administrator defaults and a reload but never enters edit mode.
        // Otherwise the defaults for the level are applied, the grid is reloaded and edit mode
        // flips.
        if (LevelRightsLocked(level, CurrentUser)) {
            SetDefaultHakAkses(AdminLevelId);
            RefreshHakAkses();
            return;
        }
        SetDefaultHakAkses(level);
        RefreshHakAkses();
        SetEditHakAkses(!m_editHak);
    });

    connect(dbgDtl, &TArDBGrid::checkBoxClicked, this,
            [this](int row, const QString &field) { RunGuarded(this, [&] { checkClicked(row, field); }); });
    connect(dbgDtl, &TArDBGrid::titleClicked, this,
            [this](int column) { RunGuarded(this, [&] { TitleClick(column); }); });
    connect(qryDaftar, &TArDataset::stateChanged, this, [this] {
        // Starting to edit the level itself ends rights editing.
        if (Editing())
            SetEditHakAkses(false);
        UpdateActions();
    });
    connect(qryDaftar, &TArDataset::currentChanged, this, [this] { RunGuarded(this, [this] { levelChanged(); }); });
    SetEditHakAkses(false);
    // The grid matches the first level as soon as the window opens.
    RunGuarded(this, [this] { levelChanged(); });
}

TfrmDataUserLevel::~TfrmDataUserLevel() = default;

int TfrmDataUserLevel::CurrentLevel() const
{
    // Callers take 0 as "no level current".
    if (!qryDaftar->isActive() || qryDaftar->recNo() < 0)
        return 0;
    return qryDaftar->value(u"idlevel").toInt();
}

void TfrmDataUserLevel::SetEditHakAkses(bool on)
{
    m_editHak = on;
    _SettingHak->setText(on ? QStringLiteral("Selesai Setting") : QStringLiteral("Setting Hak Akses"));
    // This clears the remembered click, so a stale single click is not subtracted from a later
    // double click.
    m_clickRow = -1;
}

void TfrmDataUserLevel::UpdateActions()
{
    TfrmDataDtl::UpdateActions();
    if (_SettingHak)
        _SettingHak->setEnabled(!Editing() && CurrentLevel() != 0);
}

void TfrmDataUserLevel::levelChanged()
{
    // Another level, or none: the grid shows its rights, the edit mode ends.
    if (!Editing())
        SetEditHakAkses(false);
    const int level = CurrentLevel();
    // The name panel stays disabled for the level the current user belongs to.
    pnlDtl->setEnabled(level == 0 || level != CurrentUser.idlevel);
    UpdateActions();
    RefreshHakAkses();
}

void TfrmDataUserLevel::fitDetailPane()
{
    const QFontMetrics cells(dbgDtl->font());
    const QFontMetrics titles(dbgDtl->horizontalHeader()->font());
    // For example, with a focus margin of 2 the padding is 2*2+12 = 16 pixels per column.
    const int pad = 2 * dbgDtl->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, dbgDtl) + 12;
    int names = titles.horizontalAdvance(QStringLiteral("Nama Menu"));
    // The menu column is as wide as its title or the widest of menu names 1 to 48, whichever is
    // larger.
    for (int menu = 1; menu <= 48; ++menu)
        names = qMax(names, cells.horizontalAdvance(DaftarMenu(menu)));
    int grid = names + pad + 2 * dbgDtl->frameWidth() + dbgDtl->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (const QString &right : hakTitles())
        grid += qMax(titles.horizontalAdvance(right), 16) + pad;
    const QMargins group = grpHakAkses->layout()->contentsMargins();
    const int hint = grpHakAkses->fontMetrics().horizontalAdvance(grpHakAkses->title()) + 24;
    const QMargins pane = pnlDetail->layout()->contentsMargins();
    // The group's title width, plus 24, can also set the width when it is wider than the grid.
    const int width = qMax(grid + group.left() + group.right() + 8, hint) + pane.left() + pane.right() + 4;
    // The pane is never narrower than 460 pixels.
    pnlDetail->setFixedWidth(qMax(460, width));
}

void TfrmDataUserLevel::RefreshHakAkses()
{
    const int level = CurrentLevel();
    if (level == 0) {
        qryDtl->close();
        return;
    }
    const QString sql = HakAksesSQL(level);
    // Reloading the same query keeps the current row through a bookmark, so a toggle does not jump
    // back to the first row.
    const bool same = qryDtl->isActive() && qryDtl->sql() == sql;
    qryDtl->setSQL(sql);
    RefreshDataset(qryDtl, same ? rmBookmark : rmFirst);
    if (!qryDtl->isActive())
        return;
    qryDtl->fieldByName(u"menuname").DisplayLabel = QStringLiteral("Nama Menu");
    QStringList columns{QStringLiteral("menuname")};
    columns += hakTitles();
    // idlevel and idmenu stay out of the grid. The query starts with menuname
    // too, so the column count tells whether the grid took these columns yet.
    if (dbgDtl->model() && dbgDtl->model()->columnCount() != columns.size())
        dbgDtl->setColumns(columns);
}

void TfrmDataUserLevel::ToggleHak(int row, const QStringList &fields)
{
    // A row that cannot be reached changes nothing.
    if (!qryDtl->isActive() || !qryDtl->setRecNo(row))
        return;
    qryDtl->edit();
    try {
        for (const QString &field : fields)
            qryDtl->setValue(field, 1 - qryDtl->value(field).toInt());
        qryDtl->post();
    } catch (...) {
        // The dataset is not left in edit state on failure, and the error still reaches the
        // caller.
        qryDtl->cancel();
        throw;
    }
}

void TfrmDataUserLevel::checkClicked(int row, const QString &field)
{
    // Clicks outside edit mode or on a non-right column, such as the menu name, are ignored.
    if (!m_editHak || hakIndex(field) < 0)
        return;
    ToggleHak(row, {field});
    // This is remembered for a double click that may follow on the same row.
    m_clickRow = row;
    m_clickField = field;
}

void TfrmDataUserLevel::rowDoubleClicked(int row)
{
    if (!m_editHak || row < 0)
        return;
    // The first click of the double click flipped its cell already.
    QStringList fields = hakTitles();
    // For example, with rights A, B and C, the first click flipped B on row 3. The double click on
    // row 3 then flips only A and C, so each ends flipped once.
    if (row == m_clickRow)
        fields.removeAll(m_clickField);
    m_clickRow = -1;
    ToggleHak(row, fields);
}

void TfrmDataUserLevel::TitleClick(int column)
{
    const QString field = dbgDtl->fieldOfColumn(column);
    const int index = hakIndex(field);
    if (m_editHak && index >= 0) {
        const int level = CurrentLevel();
        if (level == 0)
            return;
        // Each column's flag alternates on every click. The whole column is written for the level
        // through SQL, and the grid is reloaded.
        FTitleToggle[std::size_t(index)] = !FTitleToggle[std::size_t(index)];
        ExecSQL(HakAksesColumnSQL(level, HakActions[std::size_t(index)], FTitleToggle[std::size_t(index)]));
        RefreshHakAkses();
        return;
    }
    // Outside edit mode, or on the menu name column, a title click sorts instead.
    if (!field.isEmpty() && qryDtl->isActive())
        SortDataset(qryDtl, field);
}

bool TfrmDataUserLevel::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress && watched == dbgDtl && m_editHak) {
        // The keyboard's way to the row and title gestures.
        const auto *key = static_cast<QKeyEvent *>(event);
        const QModelIndex current = dbgDtl->currentIndex();
        if (key->key() == Qt::Key_Space && current.isValid()) {
            // The modifiers must match exactly, so Shift+Space or plain Space fall through to the
            // grid.
            if (key->modifiers() == Qt::ControlModifier) {
                RunGuarded(this, [&] { ToggleHak(current.row(), hakTitles()); });
                return true;
            }
            if (key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) {
                RunGuarded(this, [&] { TitleClick(current.column()); });
                return true;
            }
        }
    }
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick
                       || type == QEvent::MouseButtonRelease;
    // Only mouse events reach the grid: others come while the window is built.
    if (mouse && watched == dbgDtl->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            // A new gesture: only its own first click counts for a double click.
            m_clickRow = -1;
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton && m_editHak) {
                const int row = dbgDtl->indexAt(mouse->position().toPoint()).row();
                RunGuarded(this, [&] { rowDoubleClicked(row); });
                // The release that ends the double click is no click of its own.
                m_swallowRelease = true;
                // The double click is consumed, so the grid does not act on it too.
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease && m_swallowRelease) {
            m_swallowRelease = false;
            // This release ends the double click and does not count as a click of its own.
            return true;
        }
    }
    return TfrmDataDtl::eventFilter(watched, event);
}

void TfrmDataUserLevel::afterPost()
{
    clearKeywordAfterPost();
    // The saved level gets its default rights before the list is refreshed.
    SetDefaultHakAkses(CurrentLevel());
    _Refresh->execute();
}

void ShowDataUserLevel()
{
    ShowGatedList<TfrmDataUserLevel>(MenuUserLevel);
}

TDataUserLevel CariUserLevel(const QString &keyword)
{
    // The window lives only on the stack, for the duration of this one pick.
    TfrmDataUserLevel form;
    const auto [idlevel, namalevel] = RunListPicker(&form, MenuUserLevel, keyword, form.edtNama,
                                                    QStringLiteral("idlevel"), QStringLiteral("namalevel"));
    return {idlevel, namalevel};
}
