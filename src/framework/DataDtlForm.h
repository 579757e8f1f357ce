#pragma once

#include "DataForm.h"

#include <QList>

#include <functional>

class QDateTimeEdit;
class QPushButton;

// List window with an edit pane beside the grid, in which the current row
// is edited in place through data-aware controls (ArDBControls.h) put in
// pnlDtl.
//
// Ins and F2 put the list into insert or edit state after the rights check;
// Ctrl+S (_Save) posts, Esc cancels. While the row is being edited the pane
// is shown, its controls are coloured and editable and date and time fields
// are entered through pickers laid over their edits; otherwise the controls
// are read-only and the pane is shown only when FDetailVisible says so.
// Delete runs _OnDelete when it has a handler, else deletes the row. After a
// post the list is read again.
//
// The list's before-post hook runs DetailBeforePost(); a window that checks
// its input replaces the hook and calls DetailBeforePost() before or after
// its checks.
class TfrmDataDtl : public TfrmData
{
    Q_OBJECT

public:
    explicit TfrmDataDtl(QWidget *parent = nullptr);
    ~TfrmDataDtl() override;

    QFrame *pnlDetail;
    QFrame *pnlDtl;
    QFrame *pnlPostCancel;
    QPushButton *btnPost;
    QPushButton *btnCancel;
    TArAction *_Save;

    void SetDetailVisible(bool visible);
    // Lays a date (time) picker over each data-aware edit of a date (time)
    // field; a picked value goes into the field, keeping the field's time of
    // day (date). Replaces the earlier pickers.
    void SetDatePickers(const QList<QWidget *> &edits);
    void SetTimePickers(const QList<QWidget *> &edits);
    const QList<QDateTimeEdit *> &DatePickers() const { return FDatePickers; }
    // Empty date and time fields take their pickers' values.
    void DetailBeforePost();
    // The list is being edited or inserted.
    bool Editing() const;
    // Moves the focus to FFocusControl or the first control of the pane.
    void FocusDetail();

    void UpdateActions() override;

protected:
    // Width of pnlButton; 0: the pane's width, at least 414 with the
    // import button and 330 without.
    int FButtonWidth = 0;
    // Gets the focus after add and change; none: the first control of pnlDtl.
    QWidget *FFocusControl = nullptr;

    void afterPost() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether the pane shows while the list is only browsed.
    bool FDetailVisible = true;
    QList<QWidget *> FDateEdits;
    QList<QDateTimeEdit *> FDatePickers;
    QList<QWidget *> FTimeEdits;
    QList<QDateTimeEdit *> FTimePickers;

    QList<QDateTimeEdit *> makePickers(const QList<QWidget *> &edits, bool time);
    void applyState();
    void syncPickers();
    void matchViewFormat(QWidget *edit, QDateTimeEdit *picker) const;
    void forEachPicker(const std::function<void(QWidget *edit, QDateTimeEdit *picker, bool time)> &visit) const;
    void pickerChanged(QWidget *edit, QDateTimeEdit *picker, bool time);
    QVariant pickedValue(QWidget *edit, QDateTimeEdit *picker, bool time) const;

    bool m_syncing = false;
};
