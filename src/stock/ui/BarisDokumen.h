#pragma once

#include <QList>
#include <QString>
#include <QTableWidget>

#include <functional>
#include <initializer_list>

class QCheckBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class TfrmTransaksi;

// Pieces the entry windows of documents with item lines share (returns,
// transfers, exchanges, adjustments).

// A read-only field filled by its picker button beside it (none: the field
// alone), both named.
QHBoxLayout *FieldAndButton(QLineEdit *edit, QPushButton *button, const char *editName, const char *buttonName);

// Enter on a line grid: on the new-line row (at `lines`) `pick`; else the
// next column of `urutan` in the row, and after the last or from any other
// column the next row's first.
void LanjutSelBaris(QTableWidget *grid, int lines, std::initializer_list<int> urutan,
                    const std::function<void(int row)> &pick);

// Delete on a line grid: the line leaves, the grid is shown again and the
// cursor goes to the code of the row now in its place. False when the row
// holds no line.
template <class TBaris, class TTampilkan>
bool HapusBarisDokumen(QTableWidget *grid, QList<TBaris> &baris, int row, int colKode, TTampilkan tampilkan)
{
    if (row < 0 || row >= baris.size())
        return false;
    baris.removeAt(row);
    tampilkan();
    grid->setCurrentCell(qMin(row, int(baris.size())), colKode);
    return true;
}

// The save of such a document through form->Save(): `simpan` runs in the
// transaction and returns the number; after the commit `pesan` (empty: the
// default), the receipt of kind `nota` previewed when `cetak` is given and
// ticked, the window cleared for the next, and the opener's reload. The
// number goes into `saved`; false when nothing was committed.
bool SimpanDokumenBaris(TfrmTransaksi *form, const QString &pesan, QCheckBox *cetak, int nota,
                        const std::function<QString()> &simpan, QString &saved);
