/*
 * Builds and drives the user list window: a user list with a detail pane bound to the dataset, a
 * level drop-down filled from user_level, an employee lookup that goes through an installable
 * picker, and a password field shown only while editing. The dataset's hooks send saving through
 * post (SaveUser or DeleteUser), check the fields in beforePost and check a delete with the rules
 * from UserRules. The Edit and Delete actions are wrapped so their refusals are checked before the
 * base handler runs. stateChanged and updateControls keep the password and level controls in step
 * with the dataset state and the current row, and afterPost copies changes to the logged-in user's
 * own record into CurrentUser.
 */
#include "UserUnit.h"

#include "ArAction.h"
#include "ArDB.h"
#include "ArDBControls.h"
#include "ArDBGrid.h"
#include "ArDataset.h"
#include "ArErrors.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "ArLookupEdit.h"
#include "ArQuery.h"
#include "TypeUnit.h"
#include "UserLevelUnit.h"
#include "UserForms.h"
#include "UserRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

// Menu number of the user window, used for its rights, the gated list and the picker.
constexpr int MenuUser = 1;

// A function-local static, so the picker exists before any window does. It stays empty until
// SetUserCariKaryawan installs one, and btnCariKaryawanClick does nothing while it is empty.
TCariKaryawan &cariKaryawan()
{
    static TCariKaryawan picker;
    return picker;
}

// old picks the values from before the edit. aktif counts as true only when it reads as 1, so null
// or 2 give false.
TUserRow rowOf(const TArDataset &ds, bool old)
{
    const auto value = [&](QStringView name) { return old ? ds.oldValue(name) : ds.value(name); };
    return {value(u"iduser").toInt(), value(u"idlevel").toInt(), value(u"aktif").toInt() == 1};
}

} // namespace

void SetUserCariKaryawan(TCariKaryawan picker)
{
    // Replaces the picker for every user window, open ones included, since each call goes through
    // cariKaryawan().
    cariKaryawan() = std::move(picker);
}

TfrmDataUser::TfrmDataUser(QWidget *parent)
    : TfrmDataDtl(parent)
    , edtUsername(new QLineEdit(pnlDtl))
    , chkAktif(new QCheckBox(QStringLiteral("Aktif"), pnlDtl))
    , edtNama(new QLineEdit(pnlDtl))
    , edtKaryawan(new TLookupEdit(pnlDtl))
    , btnCariKaryawan(new QToolButton(pnlDtl))
    , cbxLevelAkses(new QComboBox(pnlDtl))
    , btnCariUserLevel(new QToolButton(pnlDtl))
    , lblPassword(new QLabel(QStringLiteral("Password"), pnlDtl))
    , edtPassword(new QLineEdit(pnlDtl))
    , chkGantiPassword(new QCheckBox(QStringLiteral("Ganti Password"), pnlDtl))
    , qryLevel(new TArDataset(this))
{
    setObjectName(QStringLiteral("frmDataUser"));
    setWindowTitle(QStringLiteral("Data User"));
    setMinimumWidth(766);
    // Object names let the controls be found by name.
    const std::pair<QObject *, const char *> names[] = {
        {edtUsername, "edtUsername"},         {chkAktif, "chkAktif"},
        {edtNama, "edtNama"},                 {edtKaryawan, "edtKaryawan"},
        {btnCariKaryawan, "btnCariKaryawan"}, {cbxLevelAkses, "cbxLevelAkses"},
        {btnCariUserLevel, "btnCariUserLevel"}, {lblPassword, "lblPassword"},
        {edtPassword, "edtPassword"},         {chkGantiPassword, "chkGantiPassword"},
        {qryLevel, "qryLevel"},
    };
    for (const auto &[object, name] : names)
        object->setObjectName(QLatin1String(name));

    edtPassword->setEchoMode(QLineEdit::Password);
    SetGlyph(btnCariKaryawan, 11);
    SetGlyph(btnCariUserLevel, 11);
    // The search buttons take no focus, so Tab moves from field to field.
    for (QToolButton *b : {btnCariKaryawan, btnCariUserLevel})
        b->setFocusPolicy(Qt::NoFocus);
    {
        auto *form = new QFormLayout(pnlDtl);
        auto *nameRow = new QWidget(pnlDtl);
        auto *nameLayout = new QHBoxLayout(nameRow);
        nameLayout->setContentsMargins(0, 0, 0, 0);
        nameLayout->addWidget(edtUsername, 1);
        nameLayout->addWidget(chkAktif);
        form->addRow(QStringLiteral("Username"), nameRow);
        form->addRow(QStringLiteral("Nama"), edtNama);
        form->addRow(QStringLiteral("Karyawan"), WithButton(edtKaryawan, btnCariKaryawan, pnlDtl));
        form->addRow(QStringLiteral("Level Akses"), WithButton(cbxLevelAkses, btnCariUserLevel, pnlDtl));
        form->addRow(lblPassword, edtPassword);
        form->addRow(QString(), chkGantiPassword);
        // Marked as required on screen. ShowCheck maps the check's field names uname, nama and
        // idlevel back to these same controls.
        for (QWidget *required : {static_cast<QWidget *>(edtUsername), static_cast<QWidget *>(edtNama),
                                  static_cast<QWidget *>(cbxLevelAkses)})
            MarkRequired(required);
    }
    FFocusControl = edtUsername;

    SetTitle(pnlTitle, windowTitle(), FormActionIcon(QStringLiteral("_User")));
    SetHakAkses(MenuUser);
    SetBaseSQL(QStringLiteral("select u.*, k.nama namakaryawan\n"
                              "from user u\n"
                              "left join karyawan k on k.idkaryawan=u.idkaryawan"));
    qryDaftar->setUpdateTable(QStringLiteral("user"), {QStringLiteral("iduser")});
    // Every insert, update and delete goes through post, which calls SaveUser or DeleteUser
    // instead of writing the table directly.
    qryDaftar->setPostHandler([this](TArDataset &ds, TArDataset::NUpdateKind kind) { post(ds, kind); });
    // A new user starts active.
    qryDaftar->setOnNewRecord([](TArDataset &ds) { ds.setValue(u"aktif", 1); });
    qryDaftar->setBeforePost([this](TArDataset &) { beforePost(); });
    // The delete is checked once more in the dataset hook, against the logged-in user and users 1
    // and 2.
    qryDaftar->setBeforeDelete([](TArDataset &ds) {
        const QString refusal = UserDeleteRefusal(rowOf(ds, false), CurrentUser);
        if (!refusal.isEmpty())
            ShowWarning(refusal, true);
    });
    RefreshDataset(qryDaftar, rmFirst);
    // Labels are set only when the query opened, since a failed refresh leaves no fields to label.
    if (qryDaftar->isActive()) {
        qryDaftar->fieldByName(u"uname").DisplayLabel = QStringLiteral("Username");
        qryDaftar->fieldByName(u"nama").DisplayLabel = QStringLiteral("Nama");
    }
    dbgDaftar->setColumns({QStringLiteral("uname"), QStringLiteral("nama")});

    BindDBControl(edtUsername, qryDaftar, QStringLiteral("uname"));
    BindDBCheck(chkAktif, qryDaftar, QStringLiteral("aktif"));
    BindDBControl(edtNama, qryDaftar, QStringLiteral("nama"));
    // The lookup shows the joined name. The id lives in idkaryawan, which btnCariKaryawanClick
    // sets and the Delete and Backspace keys clear.
    edtKaryawan->setDataBinding(qryDaftar, QStringLiteral("namakaryawan"));
    // Must come after qryDaftar is bound, because the drop-down's binding maps item indexes to the
    // idlevel values read here.
    LoadLevels();

    // The base handler is captured before it is replaced, so the edit still starts after the
    // check. The check runs only when there is a row and the right to edit.
    _Edit->setOnExecute([this, base = _Edit->onExecute()] {
        if (HasRows() && FCanEdit) {
            const QString refusal = UserEditRefusal(rowOf(*qryDaftar, false), CurrentUser);
            if (!refusal.isEmpty())
                ShowWarning(refusal, true);
        }
        base();
    });
    // The administrator count is queried only for level-1 rows. Other rows go straight to the base
    // handler, and the dataset's before-delete check still applies to them.
    _Delete->setOnExecute([this, base = _Delete->onExecute()] {
        if (HasRows()) {
            const TUserRow row = rowOf(*qryDaftar, false);
            if (row.idlevel == AdminLevelId) {
                const QString refusal = UserDeleteAdminRefusal(row, OtherActiveAdmins(row.iduser));
                if (!refusal.isEmpty())
                    ShowWarning(refusal, true);
            }
        }
        base();
    });

    // A pick asked from the lookup itself passes its typed keyword, and it runs under the slot
    // guard like the button clicks.
    connect(edtKaryawan, &TLookupEdit::pickRequested, this,
            [this](const QString &keyword) { RunGuarded(this, [&] { btnCariKaryawanClick(keyword); }); });
    // Watched for the Delete and Backspace keys that clear the employee; see eventFilter.
    edtKaryawan->installEventFilter(this);
    ConnectGuarded(btnCariKaryawan, &QToolButton::clicked, this, [this] { btnCariKaryawanClick(); });
    ConnectGuarded(btnCariUserLevel, &QToolButton::clicked, this, [this] { btnCariUserLevelClick(); });
    connect(chkGantiPassword, &QCheckBox::toggled, this, [this] { updateControls(); });
    connect(qryDaftar, &TArDataset::stateChanged, this, [this] { stateChanged(); });
    connect(qryDaftar, &TArDataset::currentChanged, this, [this] { updateControls(); });
    // Sets the first control state for the opened dataset, since no state change has arrived yet.
    stateChanged();
}

TfrmDataUser::~TfrmDataUser() = default;

int TfrmDataUser::currentId() const
{
    // 0 when the query is closed or has no current record.
    return qryDaftar->isActive() && qryDaftar->recNo() >= 0 ? qryDaftar->value(u"iduser").toInt() : 0;
}

bool TfrmDataUser::currentIsLoggedIn() const
{
    // An id of 0 never matches, so a closed or empty list never counts as the logged-in user.
    const int id = currentId();
    return id != 0 && id == CurrentUser.iduser;
}

void TfrmDataUser::LoadLevels()
{
    // Ordered by name, so the drop-down lists levels alphabetically and item i matches qryLevel
    // row i.
    qryLevel->setSQL(QStringLiteral("select * from user_level order by namalevel"));
    RefreshDataset(qryLevel, rmFirst);
    QVariantList values;
    {
        // Signals are blocked while the items are rebuilt, so clearing and refilling do not reach
        // the bound field as level changes.
        const QSignalBlocker quiet(cbxLevelAkses);
        cbxLevelAkses->clear();
        if (qryLevel->isActive()) {
            for (int row = 0; row < qryLevel->recordCount(); ++row) {
                cbxLevelAkses->addItem(qryLevel->value(row, qryLevel->fieldIndex(u"namalevel")).toString());
                values.append(qryLevel->value(row, qryLevel->fieldIndex(u"idlevel")));
            }
        }
    }
    // values holds each item's idlevel in item order, so index i stands for values[i].
    BindDBCombo(cbxLevelAkses, qryDaftar, QStringLiteral("idlevel"), values);
}

void TfrmDataUser::stateChanged()
{
    const bool editing = Editing();
    // True only on the change from browsing into edit or insert. Going from browse to edit clears
    // the password, while a later state signal during the edit keeps the typed text.
    const bool appearing = editing && m_lastState != TArDataset::dsEdit && m_lastState != TArDataset::dsInsert;
    m_lastState = qryDaftar->state();
    lblPassword->setVisible(editing);
    edtPassword->setVisible(editing);
    if (appearing)
        edtPassword->clear();
    // The change-password box shows only for an existing user. It is checked on insert, because a
    // new user always gets a password, and unchecked otherwise.
    chkGantiPassword->setVisible(qryDaftar->state() == TArDataset::dsEdit);
    chkGantiPassword->setChecked(qryDaftar->state() == TArDataset::dsInsert);
    updateControls();
}

void TfrmDataUser::updateControls()
{
    const bool editing = Editing();
    // User 1 stays an active administrator; nobody changes the own level.
    const bool protectedAdmin = qryDaftar->state() == TArDataset::dsEdit && currentId() == AdminUserId;
    // Example: editing user 1 locks both the level and the active flag. A logged-in user 3 editing
    // user 3 gets the level locked but the active flag free. Inserting locks neither.
    const bool level = editing && !currentIsLoggedIn() && !protectedAdmin;
    cbxLevelAkses->setEnabled(level);
    btnCariUserLevel->setEnabled(level);
    chkAktif->setEnabled(editing && !protectedAdmin);
    const bool password = editing && chkGantiPassword->isChecked();
    edtPassword->setEnabled(password);
    // A disabled password field takes the button colour as its background so it reads as
    // unavailable; when enabled it copies the username field's base colour.
    QPalette p = edtPassword->palette();
    p.setColor(QPalette::Base, password ? edtUsername->palette().color(QPalette::Base)
                                        : palette().color(QPalette::Button));
    edtPassword->setPalette(p);
}

TUserRecord TfrmDataUser::record(bool old) const
{
    const TArDataset &ds = *qryDaftar;
    const auto value = [&](QStringView name) { return old ? ds.oldValue(name) : ds.value(name); };
    // The values must follow TUserRecord's member order, since the braces fill the members in
    // order.
    return {value(u"iduser"), value(u"uname").toString(), value(u"nama").toString(), value(u"idkaryawan"),
            value(u"pwd"),    value(u"idlevel"),          value(u"aktif"),           value(u"tgledit")};
}

void TfrmDataUser::beforePost()
{
    TArDataset &ds = *qryDaftar;
    TUserRecord user = record(false);
    // A level the drop-down does not show is no level.
    if (cbxLevelAkses->currentText().trimmed().isEmpty())
        user.idlevel = QVariant();
    // Only an edit has an old record. An insert passes nullptr, so CheckUser has nothing to
    // compare with.
    const bool changing = ds.state() == TArDataset::dsEdit;
    const TUserRecord old = changing ? record(true) : TUserRecord();
    // The pairs tell ShowCheck which control belongs to each field a check names.
    ShowCheck(CheckUser(user, changing ? &old : nullptr), {{QStringLiteral("uname"), edtUsername},
                                                           {QStringLiteral("nama"), edtNama},
                                                           {QStringLiteral("idlevel"), cbxLevelAkses}});
    // A new password is stored only as its MD5 hash, and without the box the pwd field keeps its
    // value. For the logged-in user the field gets the session password back, so afterPost copies
    // it into CurrentUser unchanged.
    if (chkGantiPassword->isChecked())
        ds.setValue(u"pwd", GetMD5(edtPassword->text()));
    else if (currentIsLoggedIn())
        edtPassword->setText(CurrentUser.password);
    DetailBeforePost();
}

void TfrmDataUser::post(TArDataset &ds, int kind)
{
    // A delete sends only the row's id to DeleteUser, and nothing more is done.
    if (kind == TArDataset::ukDelete) {
        DeleteUser(ds.value(u"iduser"));
        return;
    }
    TUserRecord user = record(false);
    // An insert passes a null old id; an edit passes the id as it was before the edit.
    SaveUser(user, kind == TArDataset::ukInsert ? QVariant() : ds.oldValue(u"iduser"));
    // When SaveUser leaves an id in user.iduser and the row has none, the id is copied back so the
    // dataset row has its key.
    if (ds.isNull(u"iduser") && !user.iduser.isNull())
        ds.setValue(u"iduser", user.iduser);
    // When the saved record has no employee, the row's idkaryawan is cleared to match.
    if (user.idkaryawan.isNull() && !ds.isNull(u"idkaryawan"))
        ds.setValue(u"idkaryawan", QVariant());
}

void TfrmDataUser::afterPost()
{
    // Only an edit of the own record changes CurrentUser. Its password becomes the field text,
    // which beforePost set to the session password when no new one was typed.
    if (currentIsLoggedIn()) {
        CurrentUser.uname = qryDaftar->asString(u"uname");
        CurrentUser.nama = qryDaftar->asString(u"nama");
        CurrentUser.password = edtPassword->text();
        // The register looks for the logged-in user's employee.
        CurrentUser.idkaryawan = qryDaftar->value(u"idkaryawan").toInt();
    }
    TfrmDataDtl::afterPost();
}

void TfrmDataUser::btnCariKaryawanClick(const QString &keyword)
{
    // Nothing happens without an installed picker, or when the list is empty and no row is being
    // added.
    if (!cariKaryawan() || (!HasRows() && !Editing()))
        return;
    // From a row only looked at: its change starts (rights and refusals first).
    if (!Editing())
        _Edit->execute();
    // The edit may have been refused or may not have started; then nothing is picked.
    if (!Editing())
        return;
    // The lookup's keyword wins. A button click passes none, so the lookup's current text is
    // searched instead.
    const TKaryawanPilihan karyawan = cariKaryawan()(keyword.isEmpty() ? edtKaryawan->text() : keyword);
    // A null key means the picker closed without a choice, and the row stays as it was.
    if (karyawan.idkaryawan.isNull())
        return;
    qryDaftar->setValue(u"idkaryawan", karyawan.idkaryawan);
    // The name is written too, so the lookup shows the choice without a refresh.
    qryDaftar->setValue(u"namakaryawan", karyawan.nama);
}

void TfrmDataUser::btnCariUserLevelClick()
{
    // Works only while editing, because the choice is written into the row.
    if (!Editing())
        return;
    const TDataUserLevel level = CariUserLevel(cbxLevelAkses->currentText());
    if (level.idlevel.isNull())
        return;
    // The levels are read again so the list matches the table after the level window, where levels
    // can change.
    LoadLevels();
    // The index found by name is the fallback when no row has the chosen id.
    const int index = cbxLevelAkses->findText(level.namalevel);
    // Item i is row i of qryLevel, so matching by id picks the right item even when two levels
    // share a name.
    for (int i = 0; i < qryLevel->recordCount(); ++i) {
        if (qryLevel->value(i, qryLevel->fieldIndex(u"idlevel")) == level.idlevel) {
            cbxLevelAkses->setCurrentIndex(i);
            return;
        }
    }
    cbxLevelAkses->setCurrentIndex(index);
}

bool TfrmDataUser::eventFilter(QObject *watched, QEvent *event)
{
    // Key events only: others come while the window is built.
    if (event->type() == QEvent::KeyPress && watched == edtKaryawan && Editing()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Delete or Backspace clears the whole link, id and name together. The key is eaten, so
        // the lookup text is never edited by hand.
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            RunGuarded(this, [this] {
                qryDaftar->setValue(u"idkaryawan", QVariant());
                qryDaftar->setValue(u"namakaryawan", QVariant());
            });
            return true;
        }
    }
    return TfrmDataDtl::eventFilter(watched, event);
}

void ShowDataUser()
{
    ShowGatedList<TfrmDataUser>(MenuUser);
}

TDataUser CariUser(const QString &keyword)
{
    // The window lives on the stack only for the duration of the pick.
    TfrmDataUser form;
    const auto [iduser, nama] = RunListPicker(&form, MenuUser, keyword, form.edtUsername, QStringLiteral("iduser"),
                                              QStringLiteral("nama"));
    return {iduser, nama};
}
