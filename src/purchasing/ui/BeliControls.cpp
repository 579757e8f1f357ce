/*
 * Shared helpers for the purchasing windows: builders for picker fields, picker buttons and the
 * title total, a name chooser and a unit chooser built on it, the text of a refused delete, the
 * captions and keys of a document list's actions, placement of option buttons, reloading of a
 * list's detail lines, key handling for an invoice's line grid, and the current month as a date
 * range. The functions keep no state of their own. MuatDetailDokumen depends on the caller keeping
 * `detailOf` between calls, so that an unchanged current row does not reopen its lines.
 */
#include "BeliControls.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "Pembelian.h"
#include "ArAction.h"
#include "ArDataset.h"
#include "ArFunctions.h"
#include "DataDtlOptForm.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QKeySequence>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>

QLineEdit *ReadOnlyField(QLineEdit *edit, const char *name)
{
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    // ClickFocus takes the field out of the Tab chain. Tab skips over it, and a click still
    // focuses it.
    edit->setFocusPolicy(Qt::ClickFocus);
    return edit;
}

QPushButton *PickerButton(QWidget *parent, const char *name)
{
    auto *b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedWidth(28);
    return b;
}

QWidget *FieldWithButton(QWidget *edit, QPushButton *button)
{
    // The row widget takes the edit's current parent. addWidget then reparents the edit and the
    // button into the row.
    auto *w = new QWidget(edit->parentWidget());
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    l->addWidget(edit);
    l->addWidget(button);
    return w;
}

void AddTitleTotal(QFrame *pnlTitle, QLineEdit *edtTotal)
{
    // Only a horizontal title layout gets the total. With any other layout, or none, the function
    // does nothing.
    auto *title = qobject_cast<QHBoxLayout *>(pnlTitle->layout());
    if (!title)
        return;
    auto *label = new QLabel(QStringLiteral("Total :"), pnlTitle);
    QFont big = edtTotal->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    label->setFont(big);
    edtTotal->setFont(big);
    edtTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtTotal->setFixedWidth(260);
    edtTotal->setFrame(false);
    // Each insert goes before the layout's last item. With items a, b, c, the order becomes a, b,
    // stretch, label, total, c, so the total always sits just ahead of the row's last widget.
    title->insertStretch(title->count() - 1);
    title->insertWidget(title->count() - 1, label);
    title->insertWidget(title->count() - 1, edtTotal);
}

int PilihNama(QWidget *parent, const QString &judul, const QStringList &names, int current)
{
    // With zero or one name there is nothing to choose, so no dialog opens and -1 comes back.
    if (names.size() < 2)
        return -1;
    bool ok = false;
    const QString chosen = QInputDialog::getItem(parent, judul, judul, names, current, false, &ok);
    // The chosen text is mapped back to an index, so with duplicate names the first match's index
    // is returned.
    return ok ? int(names.indexOf(chosen)) : -1;
}

bool PilihSatuanBaris(QWidget *parent, TBarisBeli &b)
{
    // An item with a single unit gets -1 from PilihSatuanDari without a dialog, and the line is
    // left untouched.
    const QList<TSatuanBeli> satuan = SatuanBarangBeli(b.kodebarang, RetailConnection());
    const int i = PilihSatuanDari(parent, satuan, b.idsatuan);
    if (i < 0)
        return false;
    const TSatuanBeli &s = satuan.at(i);
    GantiSatuanBeli(b, s.idsatuan, s.satuan, s.faktor);
    return true;
}

QString PesanHapusGagal(const EDatabaseError &e)
{
    // Code 1451 gets the fixed in-use message. Any other code shows the server's message and then
    // the code, on separate lines.
    return e.code() == 1451 ? PesanBeli::Dipakai
                            : QStringLiteral("Terjadi kesalahan\r\n") + e.message() + QStringLiteral("\r\nError Code : ")
                                  + QString::number(e.code());
}

void AksiDaftarDokumen(TfrmDataDtlOpt *list, const QString &baru, TArAction *posting)
{
    list->_Insert->setText(baru);
    list->_Insert->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F1), QKeySequence(Qt::Key_Insert)});
    list->_Edit->setText(QStringLiteral("&Ubah"));
    list->_Edit->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F2), QKeySequence(Qt::Key_F2)});
    list->_Delete->setText(QStringLiteral("&Hapus"));
    list->_Delete->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F3), QKeySequence(Qt::CTRL | Qt::Key_Delete)});
    posting->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F5));
}

void SisipTombolOpsi(QWidget *panel, QWidget *after, std::initializer_list<TTombolOpsi> tombol)
{
    auto *buttons = qobject_cast<QBoxLayout *>(panel->layout());
    // When `after` is not in the layout, indexOf gives -1 and insertion starts at 0. Without a box
    // layout the buttons are named and bound but not placed.
    int at = buttons ? buttons->indexOf(after) + 1 : 0;
    for (const TTombolOpsi &t : tombol) {
        t.button->setObjectName(QLatin1String(t.name));
        t.button->setFocusPolicy(Qt::NoFocus);
        if (t.action)
            BindActionButton(t.button, t.action);
        if (buttons)
            buttons->insertWidget(at++, t.button);
    }
}

bool MuatDetailDokumen(TArDataset *daftar, bool rows, const QString &field, TArDataset *detail, QString &detailOf,
                       const std::function<QString(const QString &nomor)> &sql)
{
    // With no rows the number is empty, so an empty list still opens its lines once, with the SQL
    // built for an empty number.
    const QString nomor = rows ? daftar->asString(field) : QString();
    // The lines reopen only when the number changed or the dataset is closed. Clearing `detailOf`
    // forces a reload of the same purchase.
    if (nomor == detailOf && detail->isActive())
        return false;
    // `detailOf` is set before opening. If open throws, the next call for the same number retries
    // only while the dataset is still inactive.
    detailOf = nomor;
    detail->close();
    detail->setSQL(sql(nomor));
    detail->open();
    return true;
}

bool TombolBarisFaktur(QTableWidget *grid, const QKeyEvent *key, int colStatus, int line,
                       const std::function<void(int line)> &gantiStatus, const std::function<void()> &tampilkan)
{
    const int row = grid->currentRow();
    const int col = grid->currentColumn();
    // Ctrl+Enter moves down and stops at the last row. Plain Enter is not taken and falls to the
    // grid.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::ControlModifier)) {
        grid->setCurrentCell(qMin(row + 1, grid->rowCount() - 1), col);
        return true;
    }
    // Space is taken only on the status column of an existing line. Anywhere else it goes on to
    // the grid.
    if (key->key() == Qt::Key_Space && col == colStatus && line >= 0) {
        gantiStatus(line);
        tampilkan();
        // `tampilkan` may refill the grid, so the cursor is put back on the same cell.
        grid->setCurrentCell(row, col);
        return true;
    }
    return false;
}

QDateTime BulanServer(QDateEdit *dari, QDateEdit *sampai)
{
    // With no database, or an invalid server time, the local clock is used.
    const QDateTime server = ArDB ? ArDB->GetServerTime() : QDateTime();
    const QDateTime now = server.isValid() ? server : QDateTime::currentDateTime();
    const QDate today = now.date();
    // The range runs from the 1st to the month's last day, for example the 1st to the 30th in a
    // 30-day month.
    dari->setDate(QDate(today.year(), today.month(), 1));
    sampai->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
    return now;
}
