#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

class EDatabaseError;
class QDateEdit;
class QDateTime;
class QFrame;
class QLineEdit;
class QPushButton;
class QAction;
class QKeyEvent;
class QTableWidget;
class QWidget;
class TArAction;
class TArDataset;
class TfrmDataDtlOpt;
struct TBarisBeli;

// Small pieces shared by the purchasing windows.

// A field filled by a picker: read-only, reached by click only.
QLineEdit *ReadOnlyField(QLineEdit *edit, const char *name);
// The "..." button beside such a field.
QPushButton *PickerButton(QWidget *parent, const char *name);
// The field and its button in one row.
QWidget *FieldWithButton(QWidget *edit, QPushButton *button);
// The document's total, large and right-aligned in the title panel.
void AddTitleTotal(QFrame *pnlTitle, QLineEdit *edtTotal);
// Asks for one of the names, the current one chosen at first: its index, or
// -1 when there are fewer than two or nothing was chosen.
int PilihNama(QWidget *parent, const QString &judul, const QStringList &names, int current);
// The same over units (`idsatuan`, `satuan`), the line's unit first chosen.
template <class T>
int PilihSatuanDari(QWidget *parent, const QList<T> &satuan, int idsatuan)
{
    QStringList names;
    int current = 0;
    for (const T &s : satuan) {
        if (s.idsatuan == idsatuan)
            current = int(names.size());
        names.append(s.satuan);
    }
    return PilihNama(parent, QStringLiteral("Satuan"), names, current);
}
// Asks for another of the line item's units and prices the line in it
// (GantiSatuanBeli); false when the item has one unit or nothing was chosen.
bool PilihSatuanBaris(QWidget *parent, TBarisBeli &baris);
// The text of a refused delete: "Data sudah digunakan..." for a row still
// referred to, else the error with its code.
QString PesanHapusGagal(const EDatabaseError &error);
// The captions and keys of a document list's own actions: new as `baru`
// (Ctrl+F1, Insert), "&Ubah" (Ctrl+F2, F2), "&Hapus" (Ctrl+F3, Ctrl+Delete)
// and the posting toggle (Ctrl+F5).
void AksiDaftarDokumen(TfrmDataDtlOpt *list, const QString &baru, TArAction *posting);
// A button of a list's option panel: named, out of the tab chain and bound
// to its action (none: a plain button).
struct TTombolOpsi
{
    QPushButton *button;
    const char *name;
    QAction *action;
};
// The buttons put into the option panel's column after `after`, in order.
void SisipTombolOpsi(QWidget *panel, QWidget *after, std::initializer_list<TTombolOpsi> tombol);
// The lines of a document list's current row (its number in `field`, none
// without rows) opened with `sql` unless they are open already for it; true
// when they were opened again.
bool MuatDetailDokumen(TArDataset *daftar, bool rows, const QString &field, TArDataset *detail, QString &detailOf,
                       const std::function<QString(const QString &nomor)> &sql);
// Keys of an invoice's line grid: Ctrl+Enter moves one row down in the same
// column; Space on the status column of a line (`line` >= 0) runs
// `gantiStatus(line)` and `tampilkan`, the cursor staying. True when taken.
bool TombolBarisFaktur(QTableWidget *grid, const QKeyEvent *key, int colStatus, int line,
                       const std::function<void(int line)> &gantiStatus, const std::function<void()> &tampilkan);
// The server's month into a range's two dates; returns the server's time.
QDateTime BulanServer(QDateEdit *dari, QDateEdit *sampai);
