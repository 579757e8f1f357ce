#pragma once

#include "BaseForm.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>

class QFrame;
class QPushButton;
class QTableWidget;
class TArAction;
class TArConnection;

// What follows a successful save's commit: closing (the result OK) and then
// _OnAfterSaved, or _OnClearForm for the next document. asDefault closes
// when _OnAfterSaved has a handler and clears otherwise. asStay leaves the
// window as it is (the caller reloads what it shows).
enum NAfterSave { asDefault, asClose, asClear, asStay };

struct TSaveSteps
{
    // Prints the receipt after the commit; a failure is only a warning.
    std::function<void()> Print;
    NAfterSave After = asDefault;
    // The connection of the transaction; none: the retail connection.
    TArConnection *Connection = nullptr;
    // The information after the commit; empty: "Data telah disimpan.".
    QString Message;
};

// Modal entry window for one document or record, with Simpan and Batal.
//
// Hooks: _OnClearForm and _OnLoad are bound by the window and run by the
// opener before showing it (FKey Null: clear, else load); _OnValidasiInput is
// bound by the window and runs first in Save(); _OnAfterSaved is bound by the
// opener and runs after a save has closed the window. _DoSave (Ctrl+S) clicks
// btnSimpan when it is enabled and visible; btnSimpan itself has no base
// handler: each window binds its save, which as a rule calls Save().
class TfrmTransaksi : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmTransaksi(QWidget *parent = nullptr);

    QFrame *pnlTrans;
    QFrame *pnlButton;
    QPushButton *btnSimpan;
    QPushButton *btnBatal;

    TArAction *_OnClearForm;
    TArAction *_OnAfterSaved;
    TArAction *_OnLoad;
    TArAction *_DoSave;
    TArAction *_OnValidasiInput;

    // The document to load; Null for a new one.
    const QVariant &Key() const { return FKey; }
    void SetKey(const QVariant &key) { FKey = key; }
    bool ViewOnly() const { return FViewOnly; }
    void SetViewOnly(bool viewOnly) { FViewOnly = viewOnly; }
    // The focus has been in pnlTrans since the window opened.
    bool Entered() const { return FEntered; }

    // Closing by Esc, the title bar or the program asks "Simpan perubahan
    // data?" while the window holds changes: Yes saves and closes only when
    // the save committed, No closes without saving, Cancel (the default)
    // stays. Batal closes without saving. Off unless the window turns it on.
    void SetAskOnClose(bool ask) { FAskOnClose = ask; }
    // The data of pnlTrans (fields, checks, dates, grid cells) differs from
    // what it was when the window was last cleared, loaded or saved.
    virtual bool IsChanged() const;
    // What the window holds now counts as unchanged; clearing (_OnClearForm)
    // and loading (_OnLoad, ExecTransaksiForm) do this themselves.
    void MarkUnchanged();
    // A control that holds a choice of the window rather than data (Cetak
    // Nota): changing it is no change to ask about.
    static void IgnoreChanges(QWidget *control);

    // The save skeleton: _OnValidasiInput; hourglass and btnSimpan disabled;
    // the statements in one transaction and the commit; then steps.Message
    // ("Data telah disimpan."), the receipt, and closing or clearing. Any error before the
    // end of the commit rolls back, keeps the window open and is shown by
    // ShowDBError once the transaction is gone. True when committed. A failed
    // validation aborts silently, as it does in the caller.
    bool Save(const std::function<void()> &statements, const TSaveSteps &steps = {});

    QAbstractButton *cancelButton() const override;

protected:
    // Base handler of btnBatal: closes (Cancel) when viewing only or before
    // the user entered pnlTrans; otherwise, when the window asks on close,
    // closes without saving (pressed by Esc: after the close question); else
    // the subclass decides.
    virtual void btnBatalClick();
    void pressEscape() override;
    bool canClose() override;
    // Yes to the close question: the window's own save (btnSimpan); true
    // when it committed.
    virtual bool saveBeforeClose();
    QWidget *dataArea() const override;
    void showEvent(QShowEvent *event) override;

    // An open cell editor of the grid commits when it loses the focus: its
    // change is taken before the save reads the record.
    void CommitGridEdit(QWidget *grid);
    // A document's line grid (TGridTyping): the user types into the `typed`
    // columns of cells that are editable. A typed cell is handed to
    // `changed` after the grid is done with its item (the handler may
    // rebuild the rows), through the guard; while *filling is true the window
    // fills the grid itself: no change. Enter takes an open editor's text,
    // then runs `next` (without one: the next typed cell) unless the change
    // failed or placed the cursor itself (a found item puts it on the line's
    // quantity). On the grid F3 picks and
    // Delete removes the row; an open cell editor keeps its own keys. Its
    // titles get two rows for "Group|Title" captions (TArHeaderView).
    struct TGridKeys
    {
        std::function<void()> next;
        std::function<void(int row, int column)> pick;
        std::function<void(int row)> remove;
        // Ctrl+Enter, after an open editor's text was taken as for Enter.
        std::function<void()> nextLine = {};
    };
    void SetLineGrid(QTableWidget *grid, const QList<int> &typed, const bool *filling,
                     std::function<void(int row, int column)> changed, const TGridKeys &keys);
    // Puts a new item with `text` into a cell of a line grid: read-only
    // unless `editable`, right-aligned for amounts.
    static void SetGridCell(QTableWidget *grid, int row, int column, const QString &text, bool editable,
                            bool alignRight);

private:
    using TDataState = QMap<const QWidget *, QString>;
    TDataState dataState() const;

    QVariant FKey;
    bool FEntered = false;
    bool FViewOnly = false;
    bool FAskOnClose = false;
    bool FByEscape = false;   // btnBatal pressed by Esc
    bool FHasBaseline = false;
    TDataState FBaseline;
    int FSaves = 0;   // committed saves
};

// Runs an entry window modally: `afterSaved` (the opener's reload) after
// each save, cleared for a Null key, else `load` after clearing; centred on
// the main window.
void ExecTransaksiForm(TfrmTransaksi &form, const QVariant &key, const std::function<void()> &afterSaved,
                       const std::function<void()> &load);
