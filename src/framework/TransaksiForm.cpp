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
#include "ArTransaction.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>

#include <memory>

namespace {

// Hourglass and a disabled save button for the length of a save.
class TSaving
{
public:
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
    TSaving(const TSaving &) = delete;
    TSaving &operator=(const TSaving &) = delete;

private:
    QPushButton *m_button;
};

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
    _DoSave->setOnExecute([this] {
        if (btnSimpan->isEnabled() && btnSimpan->isVisible())
            btnSimpan->click();
    });
    addFormAction(_DoSave);

    ConnectGuarded(btnBatal, &QPushButton::clicked, this, [this] { btnBatalClick(); });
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
    if (FViewOnly || !FEntered)
        reject();
}

void TfrmTransaksi::CommitGridEdit(QWidget *grid)
{
    if (QWidget *focus = QApplication::focusWidget(); focus && focus != grid && grid->isAncestorOf(focus))
        btnSimpan->setFocus();
    for (int i = 0; i < 2; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

void TfrmTransaksi::SetLineGrid(QTableWidget *grid, const QList<int> &typed, const bool *filling,
                                std::function<void(int row, int column)> changed, const TGridKeys &keys)
{
    // What the last typed cell's handler did, for the Enter that typed it.
    struct TCellRun
    {
        bool ran = false;
        bool ok = true;
    };
    auto run = std::make_shared<TCellRun>();
    connect(grid, &QTableWidget::cellChanged, this, [this, filling, changed, run](int row, int column) {
        if (*filling)
            return;
        QMetaObject::invokeMethod(this, [this, changed, run, row, column] {
            run->ran = true;
            run->ok = RunGuarded(this, [&] { changed(row, column); });
        }, Qt::QueuedConnection);
    });

    TGridTyping *typing = TGridTyping::install(grid);
    typing->setTypedColumns(typed);
    typing->setOnEnter([this, grid, keys, run](bool committed) {
        if (committed) {
            const QModelIndex typedAt = grid->currentIndex();
            *run = TCellRun();
            QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
            if (run->ran && (!run->ok || grid->currentIndex() != typedAt))
                return;
        }
        RunGuarded(this, keys.next);
    });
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
    auto *item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (alignRight)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->setItem(row, column, item);
}

bool TfrmTransaksi::Save(const std::function<void()> &statements, const TSaveSteps &steps)
{
    _OnValidasiInput->execute();

    std::exception_ptr failure;
    {
        TSaving saving(btnSimpan);
        try {
            // Joined to a transaction someone else commits, "saved" and the
            // receipt would come before the commit.
            if (RequireConnection(steps.Connection)->inTransaction())
                throw EArError(QStringLiteral("Penyimpanan tidak dapat berjalan di dalam transaksi lain."));
            RunTransaction(statements, steps.Connection);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // The transaction is gone (rolled back on failure): messages may show now.
    if (failure) {
        setResult(0);
        ShowDBError(this, failure);
        return false;
    }

    ShowInfo(QStringLiteral("Data telah disimpan."));
    if (steps.Print) {
        try {
            steps.Print();
        } catch (const SilentAbort &) {
        } catch (...) {
            ShowWarning(QStringLiteral("Tidak bisa mencetak nota\r\nPesan kesalahan : ")
                        + messageOf(std::current_exception()));
        }
    }
    const bool close = steps.After == asClose || (steps.After == asDefault && _OnAfterSaved->onExecute());
    if (close) {
        accept();
        RunGuarded(this, [this] { _OnAfterSaved->execute(); });
    } else {
        RunGuarded(this, [this] { _OnClearForm->execute(); });
    }
    return true;
}

void ExecTransaksiForm(TfrmTransaksi &form, const QVariant &key, const std::function<void()> &afterSaved,
                       const std::function<void()> &load)
{
    if (afterSaved)
        form._OnAfterSaved->setOnExecute(afterSaved);
    form.SetKey(key);
    form._OnClearForm->execute();
    if (!key.isNull())
        load();
    CenterOnMainWindow(&form);
    ExecModal(&form);
}
