/*
 * Adds posting to the date-range document list. The constructor creates the _Posting action and
 * its button and binds _Filter, _Delete and _Posting to this class's reload, delete and toggle.
 * Each handler reads the current row through nomor() and posted(). The delete and the toggle read
 * the list again after they finish, and on most failures too, so the list shows what the database
 * now holds. UpdateActions replaces the base enabling of new, change and delete with rules that
 * follow the row's posting flag.
 */
#include "DataPostingOptForm.h"

#include "ArAction.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArErrors.h"
#include "ArFormServices.h"
#include "ArFunctions.h"
#include "ArQuery.h"

#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

TfrmDataPostingOpt::TfrmDataPostingOpt(QWidget *parent)
    : TfrmDataDtlOpt(parent)
    , _Posting(new TArAction(QStringLiteral("_Posting"), QStringLiteral("&Posting"), this))
    , btnOptPosting(new QPushButton(pnlOptButton))
{
    addFormAction(_Posting);
    btnOptPosting->setObjectName(QStringLiteral("btnOptPosting"));
    btnOptPosting->setFocusPolicy(Qt::NoFocus);
    btnOptPosting->setAutoDefault(false);
    BindActionButton(btnOptPosting, _Posting);
    // Puts the button just after Hapus. If Hapus is not in the layout, indexOf gives -1 and the
    // button goes first; if the layout is not a QVBoxLayout, the button is left out of any layout.
    if (auto *buttons = qobject_cast<QVBoxLayout *>(pnlOptButton->layout()))
        buttons->insertWidget(buttons->indexOf(btnOptHapus) + 1, btnOptPosting);

    _Filter->setOnExecute([this] { FilterExecute(); });
    _Delete->setOnExecute([this] { HapusExecute(); });
    _Posting->setOnExecute([this] { PostingExecute(); });
}

QString TfrmDataPostingOpt::nomor() const
{
    // Empty when no number field was set, when the list has no rows, or when the query lacks that
    // field.
    if (m_nomorField.isEmpty() || !HasRows() || qryDaftar->fieldIndex(m_nomorField) < 0)
        return {};
    return qryDaftar->value(m_nomorField).toString();
}

bool TfrmDataPostingOpt::posted() const
{
    // A posting value of 1 marks a posted row; any other value counts as unposted.
    return HasRows() && qryDaftar->value(QStringLiteral("posting")).toInt() == 1;
}

void TfrmDataPostingOpt::FilterExecute()
{
    // The statement from DaftarSQL is set while the dataset is closed, then the list is read
    // again.
    qryDaftar->close();
    qryDaftar->setSQL(DaftarSQL());
    RefreshDataset(qryDaftar, rmNone);
}

// The list's own actions ask no right beyond the menu's.
void TfrmDataPostingOpt::UpdateActions()
{
    TfrmDataDtlOpt::UpdateActions();
    // Calls made before _Posting exists keep the base state.
    if (!_Posting)
        return;
    const bool row = !nomor().isEmpty();
    // For example, an unposted row gives row = true and open = true; a posted row gives row = true
    // and open = false, so only _Posting stays enabled.
    const bool open = row && !posted();
    _Insert->setEnabled(true);
    // Clears any denial the base set from the menu rights, because these actions follow the row
    // alone.
    _Insert->setDeniedByRight(false);
    for (TArAction *a : {_Edit, _Delete}) {
        a->setEnabled(open);
        a->setDeniedByRight(false);
    }
    _Posting->setEnabled(row);
    _Posting->setText(row && posted() ? QStringLiteral("&Unposting") : QStringLiteral("&Posting"));
}

void TfrmDataPostingOpt::HapusExecute()
{
    const QString no = nomor();
    // Without a row, or on a posted row, nothing is deleted and nothing is asked.
    if (no.isEmpty() || posted())
        return;
    if (!ShowConfirm(QStringLiteral("Yakin ingin menghapus data?")))
        return;
    try {
        HapusDokumen(no);
    } catch (const EDatabaseError &e) {
        // With a message set, a lost connection is rethrown at once without reading the list
        // again.
        if (m_pesanHapusGagal && e.isLostConnection())
            throw;
        // Reads the list again first, so a row that another user changed shows before the error is
        // rethrown or the warning appears.
        _Filter->execute();
        if (!m_pesanHapusGagal)
            throw;
        ShowWarning(m_pesanHapusGagal(e.code(), e.message()), true);
    } catch (const EArError &e) {
        _Filter->execute();
        if (!m_pesanHapusGagal)
            throw;
        ShowWarning(e.message(), true);
    } catch (...) {
        // With a message set, an error of any other kind is rethrown without reading the list
        // again.
        if (!m_pesanHapusGagal)
            _Filter->execute();
        throw;
    }
    // After a successful delete the list is read again and moved to its first row.
    qryDaftar->close();
    qryDaftar->setSQL(DaftarSQL());
    RefreshDataset(qryDaftar, rmFirst);
}

void TfrmDataPostingOpt::PostingExecute()
{
    const QString no = nomor();
    if (no.isEmpty())
        return;
    try {
        // Flips the current flag: a posted row is unposted, an unposted row is posted.
        UbahPosting(no, !posted());
    } catch (const SilentAbort &) {
        // The list has already shown the refusal, so it is left as it is.
        throw;
    } catch (...) {
        // What another workstation did shows with the message.
        _Filter->execute();
        throw;
    }
    // Reads the list again so the flag and the Posting/Unposting caption follow the new state.
    _Filter->execute();
}
