/*
 * Adds to the data list window an edit pane beside the grid, where the current row of qryDaftar is
 * inserted, changed and saved in place. The dataset's state drives everything: each state change
 * calls applyState, which shows the pane while editing or when FDetailVisible is set, enables its
 * controls and buttons, and swaps each registered date or time edit for a QDateTimeEdit picker
 * laid over it. While editing, pickers write the chosen value back into the field, are set from
 * the field on each row change by syncPickers, and fill still-empty fields before a post. Insert,
 * Edit and Delete run the handlers they already had, then act on the dataset.
 */
#include "DataDtlForm.h"

#include "ArAction.h"
#include "ArControls.h"
#include "ArDBControls.h"
#include "ArDBGrid.h"
#include "ArDateEdit.h"
#include "ArFunctions.h"
#include "ArGuard.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

bool isTimeField(const TArField &f)
{
    return f.Kind == fkTime;
}

} // namespace

TfrmDataDtl::TfrmDataDtl(QWidget *parent)
    : TfrmData(parent)
    , pnlDetail(new QFrame(pnlData))
    , pnlDtl(new QFrame(pnlDetail))
    , pnlPostCancel(new QFrame(pnlDetail))
    , btnPost(new QPushButton(QStringLiteral("Simpan"), pnlPostCancel))
    , btnCancel(new QPushButton(QStringLiteral("Batal"), pnlPostCancel))
    , _Save(new TArAction(QStringLiteral("_Save"), QStringLiteral("_Save"), this))
{
    pnlDetail->setObjectName(QStringLiteral("pnlDetail"));
    pnlDtl->setObjectName(QStringLiteral("pnlDtl"));
    pnlPostCancel->setObjectName(QStringLiteral("pnlPostCancel"));
    btnPost->setObjectName(QStringLiteral("btnPost"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    // The pane goes right of the grid.
    auto *data = static_cast<QVBoxLayout *>(pnlData->layout());
    // pnlGrid is taken out of pnlData's vertical layout and put back at its old index inside a row
    // with the pane, so widgets above and below it keep their order.
    const int at = data->indexOf(pnlGrid);
    data->removeWidget(pnlGrid);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(pnlGrid, 1);
    row->addWidget(pnlDetail);
    data->insertLayout(at, row, 1);

    // Fixed at 344 pixels wide; eventFilter sizes pnlButton from this width on each resize.
    pnlDetail->setFixedWidth(344);
    pnlDetail->setFrameShape(QFrame::StyledPanel);
    auto *detail = new QVBoxLayout(pnlDetail);
    detail->setContentsMargins(4, 4, 4, 4);
    detail->addWidget(pnlDtl);
    // The stretch keeps the fields at the top and the save and cancel buttons at the bottom.
    detail->addStretch(1);
    detail->addWidget(pnlPostCancel);
    auto *postCancel = new QHBoxLayout(pnlPostCancel);
    postCancel->setContentsMargins(0, 0, 0, 0);
    postCancel->addStretch(1);
    for (QPushButton *b : {btnPost, btnCancel}) {
        b->setAutoDefault(false);
        // NoFocus keeps Tab and Enter moving through the fields only; the buttons are reached by
        // mouse, or Ctrl+S for save.
        b->setFocusPolicy(Qt::NoFocus);
        postCancel->addWidget(b);
    }
    btnPost->setToolTip(QStringLiteral("Simpan"));
    btnCancel->setToolTip(QStringLiteral("Batal"));
    SetGlyph(btnPost, 8);
    SetGlyph(btnCancel, 9);
    // Watches the pane for resizes so eventFilter can size pnlButton.
    pnlDetail->installEventFilter(this);

    _Save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // Ctrl+S goes through btnPost's click, so it gets the same editing check and the move of focus
    // to the grid.
    _Save->setOnExecute([this] { btnPost->click(); });
    addFormAction(_Save);

    ConnectGuarded(btnPost, &QPushButton::clicked, this, [this] {
        // Outside edit or insert state a click does nothing.
        if (!Editing())
            return;
        qryDaftar->post();
        dbgDaftar->setFocus();
    });
    ConnectGuarded(btnCancel, &QPushButton::clicked, this, [this] { qryDaftar->cancel(); });

    // The handler the action held when this constructor ran is captured and run first; then the
    // dataset enters insert state and the focus goes to the pane.
    _Insert->setOnExecute([this, base = _Insert->onExecute()] {
        base();
        qryDaftar->insert();
        FocusDetail();
    });
    _Edit->setOnExecute([this, base = _Edit->onExecute()] {
        base();
        qryDaftar->edit();
        FocusDetail();
    });
    _Delete->setOnExecute([this, base = _Delete->onExecute()] {
        base();
        if (!_OnDelete->execute())
            qryDaftar->deleteRecord();
    });

    qryDaftar->setBeforePost([this](TArDataset &) { DetailBeforePost(); });
    // Every state change, such as entering edit or returning to browse after a post or cancel,
    // reruns applyState; every row change resyncs the pickers.
    connect(qryDaftar, &TArDataset::stateChanged, this, [this] { applyState(); });
    connect(qryDaftar, &TArDataset::rowChanged, this, [this] { syncPickers(); });
    // Applied once now so the pane starts shown or hidden to match the initial state and
    // FDetailVisible.
    applyState();
}

TfrmDataDtl::~TfrmDataDtl()
{
    // The pickers go before the edits they follow.
    qDeleteAll(FDatePickers);
    qDeleteAll(FTimePickers);
}

void TfrmDataDtl::SetDetailVisible(bool visible)
{
    FDetailVisible = visible;
    applyState();
}

bool TfrmDataDtl::Editing() const
{
    return qryDaftar->state() == TArDataset::dsEdit || qryDaftar->state() == TArDataset::dsInsert;
}

void TfrmDataDtl::FocusDetail()
{
    // FFocusControl, when set, names the field to land on; otherwise the first control of pnlDtl
    // in focus-chain order that would be visible in this window, is enabled and is reached by Tab.
    QWidget *target = FFocusControl;
    if (!target) {
        for (QWidget *w = pnlDtl->nextInFocusChain(); w && w != pnlDtl; w = w->nextInFocusChain()) {
            if (!pnlDtl->isAncestorOf(w))
                continue;
            // isVisibleTo(this) judges visibility relative to this window, so it does not depend
            // on whether the window itself is on screen.
            if (w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
                target = w;
                break;
            }
        }
    }
    // An edit covered by its picker hands the focus on.
    if (const int i = int(FDateEdits.indexOf(target)); i >= 0 && Editing())
        target = FDatePickers.value(i);
    else if (const int j = int(FTimeEdits.indexOf(target)); j >= 0 && Editing())
        target = FTimePickers.value(j);
    // target stays null when the pane has no focusable control; nothing happens then.
    if (target)
        target->setFocus();
}

void TfrmDataDtl::UpdateActions()
{
    TfrmData::UpdateActions();
    // Printing is offered on any non-empty list; the right is tested when it runs.
    _Cetak->setEnabled(_Cetak->isVisible() && HasRows());
    // With the denied flag cleared, filterKey never answers this action's key with RefuseAccess; a
    // disabled print action just lets the key pass.
    _Cetak->setDeniedByRight(false);
}

void TfrmDataDtl::afterPost()
{
    // The keyword is cleared, then _Refresh reloads the list.
    clearKeywordAfterPost();
    _Refresh->execute();
}

void TfrmDataDtl::showEvent(QShowEvent *event)
{
    TfrmData::showEvent(event);
    // The pane, pickers and actions are brought to the dataset's state again each time the window
    // is shown.
    applyState();
}

bool TfrmDataDtl::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        // Pickers keep the place of their edits.
        if (const int i = int(FDateEdits.indexOf(watched)); i >= 0)
            FDatePickers[i]->setGeometry(FDateEdits[i]->geometry());
        if (const int i = int(FTimeEdits.indexOf(watched)); i >= 0)
            FTimePickers[i]->setGeometry(FTimeEdits[i]->geometry());
        // pnlButton follows the pane: FButtonWidth when positive, else the pane's width but at
        // least 414 pixels when _import is visible and 330 otherwise. The 344-pixel pane gives 344
        // without import and 414 with it.
        if (watched == pnlDetail && event->type() == QEvent::Resize) {
            pnlButton->setFixedWidth(FButtonWidth > 0 ? FButtonWidth
                                                      : std::max(pnlDetail->width(), _import->isVisible() ? 414 : 330));
        }
    }
    // Passing the event on lets TfrmData's own filtering still see it.
    return TfrmData::eventFilter(watched, event);
}

// ---- pickers ----------------------------------------------------------------------

void TfrmDataDtl::SetDatePickers(const QList<QWidget *> &edits)
{
    // Calling again replaces all date pickers; the list given is the whole set, not an addition.
    qDeleteAll(FDatePickers);
    FDatePickers = makePickers(edits, false);
    // FDateEdits[i] pairs with FDatePickers[i] by index; eventFilter and forEachPicker rely on
    // both lists having the same length.
    FDateEdits = edits;
    applyState();
}

void TfrmDataDtl::SetTimePickers(const QList<QWidget *> &edits)
{
    qDeleteAll(FTimePickers);
    FTimePickers = makePickers(edits, true);
    FTimeEdits = edits;
    applyState();
}

QList<QDateTimeEdit *> TfrmDataDtl::makePickers(const QList<QWidget *> &edits, bool time)
{
    QList<QDateTimeEdit *> pickers;
    for (QWidget *edit : edits) {
        // The picker is made a sibling of its edit, so both use the same parent coordinates and
        // setGeometry can lay one exactly over the other.
        QDateTimeEdit *picker = time ? static_cast<QDateTimeEdit *>(new TTimeEdit(edit->parentWidget()))
                                     : new TDateEdit(edit->parentWidget());
        // An edit named edDate gets a picker named edDatePicker.
        picker->setObjectName(edit->objectName() + QStringLiteral("Picker"));
        picker->setGeometry(edit->geometry());
        // Hidden until applyState shows it while editing.
        picker->hide();
        // The edit keeps its place in the layout while the picker covers it.
        QSizePolicy policy = edit->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        edit->setSizePolicy(policy);
        // The filter on the edit lets eventFilter move the picker whenever the edit moves or
        // resizes.
        edit->installEventFilter(this);
        // Tab from the covered edit goes next to the picker, keeping its place in the tab order.
        QWidget::setTabOrder(edit, picker);
        // Every change of the picker's value is sent to pickerChanged, wrapped in RunGuarded.
        connect(picker, &QDateTimeEdit::dateTimeChanged, this,
                [this, edit, picker, time] { RunGuarded(this, [&] { pickerChanged(edit, picker, time); }); });
        pickers.append(picker);
    }
    return pickers;
}

QVariant TfrmDataDtl::pickedValue(QWidget *edit, QDateTimeEdit *picker, bool time) const
{
    // An edit whose field is not in the dataset gives a null QVariant.
    const int f = qryDaftar->fieldIndex(DBControlField(edit));
    if (f < 0)
        return {};
    const TArField &field = qryDaftar->field(f);
    const QVariant old = qryDaftar->value(f);
    // A time picker on a time field gives a QTime; on a date-time field the picked time is joined
    // to the field's current day, or today when the field is null.
    if (time) {
        if (isTimeField(field))
            return picker->time();
        const QDate day = old.isNull() ? QDate::currentDate() : old.toDateTime().date();
        return QDateTime(day, picker->time());
    }
    // A date picker keeps the time part of a date-time field, midnight when null: a field at 10:30
    // and a picked day give that day at 10:30. Any other field gets a plain QDate.
    if (field.Kind == fkDateTime) {
        const QTime at = old.isNull() ? QTime(0, 0) : old.toDateTime().time();
        return QDateTime(picker->date(), at);
    }
    return picker->date();
}

void TfrmDataDtl::pickerChanged(QWidget *edit, QDateTimeEdit *picker, bool time)
{
    // m_syncing is set while applyState and syncPickers write the pickers themselves, so those
    // writes are not echoed back into the field; outside editing nothing is written.
    if (m_syncing || !Editing() || qryDaftar->fieldIndex(DBControlField(edit)) < 0)
        return;
    qryDaftar->setValue(DBControlField(edit), pickedValue(edit, picker, time));
}

void TfrmDataDtl::forEachPicker(const std::function<void(QWidget *, QDateTimeEdit *, bool)> &visit) const
{
    // Date pairs are visited before time pairs; SetDatePickers and SetTimePickers keep each picker
    // list as long as its edit list.
    for (int i = 0; i < FDateEdits.size(); ++i)
        visit(FDateEdits[i], FDatePickers[i], false);
    for (int i = 0; i < FTimeEdits.size(); ++i)
        visit(FTimeEdits[i], FTimePickers[i], true);
}

void TfrmDataDtl::DetailBeforePost()
{
    // Before a post, each bound field still null gets its picker's value, so an untouched picker
    // saves the current date or time applyState gave it.
    forEachPicker([this](QWidget *edit, QDateTimeEdit *picker, bool time) {
        const QString name = DBControlField(edit);
        if (qryDaftar->fieldIndex(name) >= 0 && qryDaftar->isNull(name))
            qryDaftar->setValue(name, pickedValue(edit, picker, time));
    });
}

void TfrmDataDtl::matchViewFormat(QWidget *edit, QDateTimeEdit *picker) const
{
    // The picker shows the date as the edit under it does: the field's
    // display format, with the formatter's Indonesian month names.
    const int f = qryDaftar->fieldIndex(DBControlField(edit));
    QString format = f < 0 ? QString() : qryDaftar->field(f).DisplayFormat;
    if (format.isEmpty())
        format = DateDisplayFormat();
    // Everything from the first hour letter on is cut: "dd/mm/yyyy hh:mm" becomes "dd/mm/yyyy",
    // and after the replace below "dd/MM/yyyy".
    if (const qsizetype hour = format.indexOf(QRegularExpression(QStringLiteral("[hH]"))); hour >= 0)
        format = format.left(hour).trimmed();
    // Lowercase m is taken as the month here but means minutes to QDateTimeEdit, so it becomes M.
    format.replace(u'm', u'M');
    const QLocale lang(QLocale::Indonesian, QLocale::Indonesia);
    // Set only on a change, so the call on every state change does not reset the picker's display
    // needlessly.
    if (picker->displayFormat() != format || picker->locale() != lang) {
        picker->setLocale(lang);
        picker->setDisplayFormat(format);
    }
}

void TfrmDataDtl::syncPickers()
{
    // Outside editing the pickers are hidden and left alone.
    if (!Editing())
        return;
    // Keeps pickerChanged from writing the values just read back into the fields.
    const QScopedValueRollback<bool> syncing(m_syncing, true);
    forEachPicker([this](QWidget *edit, QDateTimeEdit *picker, bool time) {
        const QString name = DBControlField(edit);
        // A null field leaves the picker at what applyState set, the current date and time.
        if (qryDaftar->fieldIndex(name) < 0 || qryDaftar->isNull(name))
            return;
        const QVariant v = qryDaftar->value(name);
        // The stored value may be a QTime or QDate or a QDateTime; each picker takes the part it
        // shows.
        if (time)
            picker->setTime(v.typeId() == QMetaType::QTime ? v.toTime() : v.toDateTime().time());
        else
            picker->setDate(v.typeId() == QMetaType::QDate ? v.toDate() : v.toDateTime().date());
    });
}

// ---- edit pane ----------------------------------------------------------------------

void TfrmDataDtl::applyState()
{
    const bool editing = Editing();
    // Read before the pane may be hidden, since hiding it takes the focus away.
    const bool focusInPane = pnlDetail->isAncestorOf(QApplication::focusWidget());
    pnlDetail->setVisible(editing || FDetailVisible);
    SetDBControlsState(pnlDtl, editing);
    btnPost->setEnabled(editing);
    btnCancel->setEnabled(editing);
    {
        // Held while the pickers are reset so the resets are not written into the fields.
        const QScopedValueRollback<bool> syncing(m_syncing, true);
        const QDateTime now = QDateTime::currentDateTime();
        forEachPicker([&](QWidget *edit, QDateTimeEdit *picker, bool time) {
            // Only date pickers take the field's display format; time pickers keep their own.
            if (!time)
                matchViewFormat(edit, picker);
            picker->setEnabled(edit->isEnabled());
            picker->setPalette(edit->palette());
            // Every picker starts at now; syncPickers below replaces that with the field's value
            // where the field is not null.
            picker->setDateTime(now);
            // While editing the picker covers the edit; otherwise the edit shows again.
            picker->setVisible(editing);
            edit->setVisible(!editing);
        });
    }
    syncPickers();
    // Focus left inside a pane that has just closed goes back to the grid.
    if (!editing && focusInPane)
        dbgDaftar->setFocus();
    // Actions are updated last, once the state is fully applied.
    UpdateActions();
}
