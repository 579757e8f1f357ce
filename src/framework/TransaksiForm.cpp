/*
 * Implements the modal entry window: the save skeleton, the close question about unsaved changes,
 * and line grids that users type into. Change tracking keeps a snapshot of every data control in
 * pnlTrans, keyed by widget, taken by MarkUnchanged after a clear, load or commit; IsChanged
 * compares a fresh snapshot with it. Save runs validation, the statements in one transaction, then
 * the message, the receipt and the close-or-clear step. It counts commits in FSaves, which is how
 * saveBeforeClose learns whether clicking btnSimpan committed. SetLineGrid queues each typed
 * cell's handler and lets Enter flush it first, so Enter can tell whether the handler failed or
 * moved the cursor.
 */
#include "TransaksiForm.h"

#include "ArAction.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArForms.h"
#include "ArErrors.h"
#include "ArFunctions.h"
#include "ArGridTyping.h"
#include "ArGuard.h"
#include "ArHeaderView.h"
#include "ArTransaction.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>

#include <QScopeGuard>

#include <memory>

namespace {

// Hourglass and a disabled save button for the length of a save.
class TSaving
{
public:
    // The button stays disabled and the wait cursor stays set until the object leaves scope, even
    // when an exception passes through; Save ends that scope before showing any message box.
    explicit TSaving(QPushButton *button)
        : m_button(button)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_button->setEnabled(false);
    }
    ~TSaving()
    {
        m_button->setEnabled(true);
        QApplication::restoreOverrideCursor();
    }
    // A copy would run the destructor twice and restore the override cursor twice.
    TSaving(const TSaving &) = delete;
    TSaving &operator=(const TSaving &) = delete;

private:
    QPushButton *m_button;
};

// Rethrows the stored exception to read its text by type. EArError gives its own message, a
// standard exception gives what() decoded as local 8-bit, and anything else gives a fixed generic
// text.
QString messageOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const EArError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Terjadi kesalahan yang tidak dikenal");
    }
}

// A part of another control: a cell editor or a view's own parts, the
// line edit of a combo box or spin box.
bool partOfControl(const QWidget *w, const QWidget *top)
{
    // The line edit inside a combo or spin box is skipped because dataState already records the
    // owner's text.
    const QWidget *parent = w->parentWidget();
    if (qobject_cast<const QComboBox *>(parent) || qobject_cast<const QAbstractSpinBox *>(parent))
        return true;
    // Any item-view ancestor below `top` makes this a cell editor or a view's own part; its data
    // is taken through viewState instead.
    for (; parent && parent != top; parent = parent->parentWidget()) {
        if (qobject_cast<const QAbstractItemView *>(parent))
            return true;
    }
    return false;
}

// The cells of a view as shown, and what an open cell editor holds when it
// differs from its cell.
QString viewState(const QAbstractItemView *view)
{
    const QAbstractItemModel *model = view->model();
    if (!model)
        return {};
    const int rows = model->rowCount();
    const int columns = model->columnCount();
    // The size comes first, so adding an empty row changes the state even when every shown text
    // stays empty ("2x3" becomes "3x3").
    QStringList state{QStringLiteral("%1x%2").arg(rows).arg(columns)};
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QModelIndex index = model->index(r, c);
            state << index.data(Qt::DisplayRole).toString();
            if (const QVariant check = index.data(Qt::CheckStateRole); check.isValid())
                state << check.toString();
        }
    }
    // The cell does not change until its editor commits, so text typed into an open editor is
    // recorded separately; otherwise IsChanged would miss it.
    QWidget *focus = QApplication::focusWidget();
    if (focus && view->viewport()->isAncestorOf(focus)) {
        QString typed;
        if (auto *edit = qobject_cast<QLineEdit *>(focus))
            typed = edit->text();
        else if (auto *spin = qobject_cast<QAbstractSpinBox *>(focus))
            typed = spin->text();
        const QModelIndex current = view->currentIndex();
        // The editor counts only when its text differs from both the shown and the edit value, so
        // opening an editor on a cell without typing changes nothing.
        if (!typed.isEmpty() && typed != current.data(Qt::DisplayRole).toString()
            && typed != current.data(Qt::EditRole).toString())
            state << QStringLiteral("editor") << typed;
    }
    // The values are joined with a separator so that cells "ab","c" and "a","bc" give different
    // states.
    return state.join(QChar(0x1F));
}

// Key presses on one widget, to a function; true from it consumes the key.
class TKeyFilter : public QObject
{
public:
    TKeyFilter(QObject *parent, std::function<bool(QKeyEvent *)> keys)
        : QObject(parent)
        , m_keys(std::move(keys))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only key presses sent to the grid itself reach `m_keys`; an open cell editor is a
        // separate widget, so its keys pass by.
        if (event->type() == QEvent::KeyPress && watched == parent())
            return m_keys(static_cast<QKeyEvent *>(event));
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(QKeyEvent *)> m_keys;
};

} // namespace

TfrmTransaksi::TfrmTransaksi(QWidget *parent)
    : TfrmBase(parent)
    , pnlTrans(new QFrame(this))
    , pnlButton(new QFrame(this))
    , btnSimpan(new QPushButton(QStringLiteral("Simpan"), pnlButton))
    , btnBatal(new QPushButton(QStringLiteral("Batal"), pnlButton))
    , _OnClearForm(new TArAction(QStringLiteral("_OnClearForm"), QStringLiteral("On Clear Form"), this))
    , _OnAfterSaved(new TArAction(QStringLiteral("_OnAfterSaved"), QStringLiteral("On After Saved"), this))
    , _OnLoad(new TArAction(QStringLiteral("_OnLoad"), QStringLiteral("On Load"), this))
    , _DoSave(new TArAction(QStringLiteral("_DoSave"), QStringLiteral("Simpan"), this))
    , _OnValidasiInput(new TArAction(QStringLiteral("_OnValidasiInput"), QStringLiteral("On Validasi Input"), this))
{
    setModal(true);
    setMinimumSize(700, 450);
    pnlTrans->setObjectName(QStringLiteral("pnlTrans"));
    pnlButton->setObjectName(QStringLiteral("pnlButton"));
    btnSimpan->setObjectName(QStringLiteral("btnSimpan"));
    btnBatal->setObjectName(QStringLiteral("btnBatal"));
    layoutClientAndButtons(pnlTrans, pnlButton, btnSimpan, btnBatal);
    SetGlyph(btnSimpan, 7);
    SetGlyph(btnBatal, 9);

    _DoSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // Clicks only when the button is enabled and visible, so Ctrl+S does nothing during a save,
    // while TSaving has disabled it.
    _DoSave->setOnExecute([this] {
        if (btnSimpan->isEnabled() && btnSimpan->isVisible())
            btnSimpan->click();
    });
    addFormAction(_DoSave);

    ConnectGuarded(btnBatal, &QPushButton::clicked, this, [this] { btnBatalClick(); });
    // After clearing or loading, what the window shows becomes the baseline for IsChanged.
    connect(_OnClearForm, &TArAction::executed, this, &TfrmTransaksi::MarkUnchanged);
    connect(_OnLoad, &TArAction::executed, this, &TfrmTransaksi::MarkUnchanged);
    // FEntered is set the first time the focus lands inside pnlTrans and is never reset here.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && pnlTrans->isAncestorOf(now))
            FEntered = true;
    });
}

QAbstractButton *TfrmTransaksi::cancelButton() const
{
    return btnBatal;
}

void TfrmTransaksi::btnBatalClick()
{
    // If the user never entered pnlTrans or the window is view-only, there is nothing to lose, so
    // it closes at once.
    if (FViewOnly || !FEntered)
        reject();
    else if (FAskOnClose && (!FByEscape || (canClose() && isVisible())))
        reject();
}

void TfrmTransaksi::pressEscape()
{
    FByEscape = true;
    // The guard resets the flag even if the base handler throws, so a later mouse click is not
    // taken for Esc.
    const auto reset = qScopeGuard([this] { FByEscape = false; });
    TfrmBase::pressEscape();
}

// ---- unsaved changes ---------------------------------------------------------

TfrmTransaksi::TDataState TfrmTransaksi::dataState() const
{
    // By control: the order of a parent's children changes when a page is raised.
    TDataState state;
    const QList<QWidget *> widgets = pnlTrans->findChildren<QWidget *>();
    for (const QWidget *w : widgets) {
        // Parts of other controls, and controls marked by IgnoreChanges, are left out of the
        // snapshot.
        if (partOfControl(w, pnlTrans) || w->property("arNotData").toBool())
            continue;
        if (auto *view = qobject_cast<const QAbstractItemView *>(w))
            state.insert(w, viewState(view));
        else if (auto *combo = qobject_cast<const QComboBox *>(w))
            state.insert(w, combo->currentText());
        else if (auto *spin = qobject_cast<const QAbstractSpinBox *>(w))
            state.insert(w, spin->text());
        else if (auto *edit = qobject_cast<const QLineEdit *>(w))
            state.insert(w, edit->text());
        else if (auto *memo = qobject_cast<const QPlainTextEdit *>(w))
            state.insert(w, memo->toPlainText());
        else if (auto *text = qobject_cast<const QTextEdit *>(w))
            state.insert(w, text->toPlainText());
        else if (auto *button = qobject_cast<const QAbstractButton *>(w); button && button->isCheckable())
            state.insert(w, button->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return state;
}

bool TfrmTransaksi::IsChanged() const
{
    // Before any baseline exists, the window counts as changed.
    return !FHasBaseline || dataState() != FBaseline;
}

void TfrmTransaksi::MarkUnchanged()
{
    FBaseline = dataState();
    FHasBaseline = true;
}

void TfrmTransaksi::IgnoreChanges(QWidget *control)
{
    control->setProperty("arNotData", true);
}

QWidget *TfrmTransaksi::dataArea() const
{
    return pnlTrans;
}

void TfrmTransaksi::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    // Shown without being cleared or loaded: what it shows is its start.
    if (!FHasBaseline)
        MarkUnchanged();
}

bool TfrmTransaksi::canClose()
{
    // No question is asked when the feature is off, the window is view-only or nothing changed.
    if (!FAskOnClose || FViewOnly || !IsChanged())
        return true;
    switch (ShowConfirmCancel(QStringLiteral("Simpan perubahan data?"))) {
    case chYes:
        return saveBeforeClose();
    case chNo:
        return true;
    case chCancel:
        break;
    }
    return false;
}

bool TfrmTransaksi::saveBeforeClose()
{
    // With no reachable save, Yes keeps the window open.
    if (!btnSimpan->isVisible() || !btnSimpan->isEnabled())
        return false;
    // Clicking runs the window's own save handler. If that handler committed through Save, FSaves
    // moved: before 3, after 4 gives true. A failed validation or error leaves it at 3, giving
    // false.
    const int before = FSaves;
    btnSimpan->click();
    return FSaves != before;
}

void TfrmTransaksi::CommitGridEdit(QWidget *grid)
{
    // Moving the focus out of the grid makes an open editor commit its text.
    if (QWidget *focus = QApplication::focusWidget(); focus && focus != grid && grid->isAncestorOf(focus))
        btnSimpan->setFocus();
    // This delivers the queued calls the commit posted, such as SetLineGrid's cell handler, before
    // the caller reads the grid; the second pass takes calls posted during the first.
    for (int i = 0; i < 2; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

void TfrmTransaksi::SetLineGrid(QTableWidget *grid, const QList<int> &typed, const bool *filling,
                                std::function<void(int row, int column)> changed, const TGridKeys &keys)
{
    TArHeaderView::install(grid);
    // What the last typed cell's handler did, for the Enter that typed it.
    struct TCellRun
    {
        bool ran = false;
        bool ok = true;
    };
    // It is shared by the cellChanged handler and the Enter handlers, and lives as long as either
    // of them.
    auto run = std::make_shared<TCellRun>();
    connect(grid, &QTableWidget::cellChanged, this, [this, filling, changed, run](int row, int column) {
        if (*filling)
            return;
        // The handler is queued so it runs after the grid is done with the item, because it may
        // rebuild the rows; `ok` records whether it ran without error.
        QMetaObject::invokeMethod(this, [this, changed, run, row, column] {
            run->ran = true;
            run->ok = RunGuarded(this, [&] { changed(row, column); });
        }, Qt::QueuedConnection);
    });

    TGridTyping *typing = TGridTyping::install(grid);
    typing->setTypedColumns(typed);
    const auto onEnter = [this, grid, run](const std::function<void()> &then) {
        return [this, grid, run, then](bool committed) {
            if (committed) {
                // Clearing `run` and flushing the queued calls runs the just-committed cell's
                // handler now. For example, if it fails, or a found item moves the cursor to the
                // quantity column, Enter stops there.
                const QModelIndex typedAt = grid->currentIndex();
                *run = TCellRun();
                QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
                if (run->ran && (!run->ok || grid->currentIndex() != typedAt))
                    return;
            }
            // `then` is keys.next or keys.nextLine; without one, the cursor goes to the next typed
            // cell.
            if (then)
                RunGuarded(this, then);
            else
                TGridTyping::of(grid)->nextTypedCell();
        };
    };
    typing->setOnEnter(onEnter(keys.next));
    if (keys.nextLine)
        typing->setOnCtrlEnter(onEnter(keys.nextLine));
    // The filter is parented to the grid, so it is freed with it; returning false leaves other
    // keys to the grid.
    grid->installEventFilter(new TKeyFilter(grid, [this, grid, keys](QKeyEvent *key) {
        const int row = grid->currentRow();
        const int column = grid->currentColumn();
        if (key->key() == Qt::Key_F3 && keys.pick)
            RunGuarded(this, [&] { keys.pick(row, column); });
        else if (key->key() == Qt::Key_Delete && keys.remove)
            RunGuarded(this, [&] { keys.remove(row); });
        else
            return false;
        return true;
    }));
}

void TfrmTransaksi::SetGridCell(QTableWidget *grid, int row, int column, const QString &text, bool editable,
                                bool alignRight)
{
    // A new item replaces the cell's old one, which the table deletes.
    auto *item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (alignRight)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->setItem(row, column, item);
}

bool TfrmTransaksi::Save(const std::function<void()> &statements, const TSaveSteps &steps)
{
    // A throw from validation leaves Save before the hourglass or transaction starts.
    _OnValidasiInput->execute();

    std::exception_ptr failure;
    {
        TSaving saving(btnSimpan);
        try {
            // Joined to a transaction someone else commits, "saved" and the
            // receipt would come before the commit.
            if (RequireConnection(steps.Connection)->inTransaction())
                throw EArError(QStringLiteral("Penyimpanan tidak dapat berjalan di dalam transaksi lain."));
            // A null connection is handed through as it stands.
            RunTransaction(statements, steps.Connection);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // The transaction is gone (rolled back on failure): messages may show now.
    if (failure) {
        // The dialog result becomes 0, so a later close reports no save.
        setResult(0);
        ShowDBError(this, failure);
        return false;
    }

    ++FSaves;
    // Making the saved data the baseline stops a following close from asking again.
    MarkUnchanged();
    ShowInfo(steps.Message.isEmpty() ? QStringLiteral("Data telah disimpan.") : steps.Message);
    // The receipt runs after the commit. SilentAbort is swallowed and other errors only warn; the
    // save still returns true.
    if (steps.Print) {
        try {
            steps.Print();
        } catch (const SilentAbort &) {
        } catch (...) {
            ShowWarning(QStringLiteral("Tidak bisa mencetak nota\r\nPesan kesalahan : ")
                        + messageOf(std::current_exception()));
        }
    }
    // With asDefault, the window closes only when _OnAfterSaved has a handler.
    const bool close = steps.After == asClose || (steps.After == asDefault && _OnAfterSaved->onExecute());
    if (steps.After == asStay) {
    } else if (close) {
        // The window closes before the opener's handler runs; an error in that handler is shown by
        // the guard without undoing the save.
        accept();
        RunGuarded(this, [this] { _OnAfterSaved->execute(); });
    } else {
        // Clearing for the next document also resets the baseline through the _OnClearForm
        // connection.
        RunGuarded(this, [this] { _OnClearForm->execute(); });
    }
    return true;
}

void ExecTransaksiForm(TfrmTransaksi &form, const QVariant &key, const std::function<void()> &afterSaved,
                       const std::function<void()> &load)
{
    // Without `afterSaved`, any earlier binding stays, and it still decides what asDefault does.
    if (afterSaved)
        form._OnAfterSaved->setOnExecute(afterSaved);
    form.SetKey(key);
    // The form is always cleared first, so `load` fills a cleared form.
    form._OnClearForm->execute();
    if (!key.isNull()) {
        load();
        // `load` is a plain function rather than _OnLoad, so the baseline is set here.
        form.MarkUnchanged();
    }
    CenterOnMainWindow(&form);
    ExecModal(&form);
}
