/*
 * Builds the framework's base window and routes its keyboard. One application-wide event filter,
 * installed by the first window made while the application exists, sees each key press and
 * shortcut override aimed at the focused widget and hands it to the innermost TfrmBase holding
 * that widget. filterKey lets a visible framework action claim its shortcut and refuses one denied
 * by a right. It turns Enter and Shift+Enter into moves along the focus chain unless the control
 * wants Enter, and turns Esc into a click of cancelButton. The constructor lays the title panel
 * over a body layout that subclasses fill; showEvent sends the first focus to firstField when
 * nothing usable holds it.
 */
#include "BaseForm.h"

#include "ArAction.h"
#include "ArFormServices.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "ArLookupEdit.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QStyle>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// Title panel background and text colours, applied through the panel's palette in the constructor.
const QColor kTitleColor(126, 206, 253);
const QColor kTitleTextColor(41, 71, 95);

// The innermost framework window holding the widget, without crossing into
// another window (a popup, a message box).
TfrmBase *formOf(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *form = qobject_cast<TfrmBase *>(w))
            return form;
        // A widget that is itself a window but not a TfrmBase ends the search with no form.
        if (w->isWindow())
            return nullptr;
    }
    return nullptr;
}

// Sees every key before the focused control, as the framework windows need.
class TFormKeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Both types are needed: ShortcutOverride decides whether a shortcut may beat the focused
        // control, KeyPress carries the key itself.
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        // Only the first delivery: an ignored key travels on to the parents.
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget != QApplication::focusWidget())
            return false;
        TfrmBase *form = formOf(widget);
        // Returning true eats the event; keys outside any framework window go on as usual.
        return form && form->filterKey(widget, static_cast<QKeyEvent *>(event));
    }
};

// A control that takes Enter itself; a plain Enter also belongs to a grid
// that handles its own (TGridTyping) and to the grid's cell editor.
bool wantsEnter(QWidget *focus, bool plain)
{
    // arWantsEnter on the focused control claims every Enter, plain or with Shift; arGridEnter on
    // the control or any ancestor up to its window claims only a plain Enter.
    if (focus->property("arWantsEnter").toBool())
        return true;
    for (QWidget *w = focus; plain && w && !w->isWindow(); w = w->parentWidget()) {
        if (w->property("arGridEnter").toBool())
            return true;
    }
    return false;
}

// Reached by Tab: shown, enabled and not standing in for another control.
bool takesTabFocus(const QWidget *w)
{
    // TabFocus and StrongFocus policies both include the TabFocus bit, so either passes the test.
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

// A control that takes what is typed into it: not a button or a tab bar, nor
// a read-only text (a lookup takes typed keys as its search).
bool takesTyping(const QWidget *w)
{
    // Buttons and tab bars never take typing, whatever else holds for them.
    if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QTabBar *>(w))
        return false;
    // A lookup is accepted before the read-only checks below, so none of them can exclude it.
    if (qobject_cast<const TLookupEdit *>(w))
        return true;
    if (auto *edit = qobject_cast<const QLineEdit *>(w))
        return !edit->isReadOnly();
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(w))
        return !spin->isReadOnly();
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(w))
        return !memo->isReadOnly();
    if (auto *text = qobject_cast<const QTextEdit *>(w))
        return !text->isReadOnly();
    // Any other widget type, such as a combo box or a grid, counts as taking typing.
    return true;
}

void installKeyFilter()
{
    // The QPointer lets a filter destroyed with its application be made again for a later one;
    // while one lives, later windows install nothing.
    static QPointer<TFormKeyFilter> filter;
    if (filter || !qApp)
        return;
    filter = new TFormKeyFilter(qApp);
    qApp->installEventFilter(filter);
}

// Finds the named label among the panel's direct children or makes one at the front of the panel's
// horizontal layout, the text label with stretch 1 so it takes the spare width. SetTitle asks for
// the text before the image, so a newly made image lands left of the text; for pnlTitle both
// already exist.
QLabel *titleLabel(QFrame *panel, const char *name)
{
    auto *label = panel->findChild<QLabel *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    if (label)
        return label;
    label = new QLabel(panel);
    label->setObjectName(QLatin1String(name));
    auto *layout = qobject_cast<QHBoxLayout *>(panel->layout());
    if (!layout)
        layout = new QHBoxLayout(panel);
    layout->insertWidget(0, label, QLatin1String(name) == QLatin1String("titleText") ? 1 : 0);
    return label;
}

} // namespace

TfrmBase::TfrmBase(QWidget *parent)
    : QDialog(parent)
    , pnlTitle(new QFrame(this))
    , pnlClose(new QWidget(pnlTitle))
    , btnClose(new QToolButton(pnlClose))
    , m_titleImage(nullptr)
    , m_titleText(nullptr)
    , m_body(new QVBoxLayout)
    , m_owner(qApp)
{
    // Every window calls this, but the filter is installed only once per application.
    installKeyFilter();
    // Replaces the dialog's default frame with a normal window frame with maximize and close
    // buttons.
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    resize(700, 503);

    pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    pnlTitle->setAutoFillBackground(true);
    QPalette palette = pnlTitle->palette();
    palette.setColor(QPalette::Window, kTitleColor);
    palette.setColor(QPalette::WindowText, kTitleTextColor);
    pnlTitle->setPalette(palette);
    // 30 pixels is the height without an image; SetTitle raises it to 36 when it shows one.
    pnlTitle->setFixedHeight(30);
    auto *titleLayout = new QHBoxLayout(pnlTitle);
    titleLayout->setContentsMargins(2, 0, 0, 0);
    titleLayout->setSpacing(6);
    m_titleImage = new QLabel(pnlTitle);
    m_titleImage->setObjectName(QStringLiteral("titleImage"));
    m_titleImage->setFixedSize(32, 32);
    // Hidden until SetTitle is given an icon.
    m_titleImage->hide();
    m_titleText = new QLabel(pnlTitle);
    m_titleText->setObjectName(QStringLiteral("titleText"));
    m_titleText->setTextFormat(Qt::PlainText);
    QFont titleFont(QStringLiteral("Tahoma"));
    titleFont.setPixelSize(13);
    titleFont.setBold(true);
    m_titleText->setFont(titleFont);
    titleLayout->addWidget(m_titleImage);
    titleLayout->addWidget(m_titleText, 1);
    titleLayout->addWidget(pnlClose);

    pnlClose->setObjectName(QStringLiteral("pnlClose"));
    pnlClose->setFixedWidth(22);
    auto *closeLayout = new QHBoxLayout(pnlClose);
    closeLayout->setContentsMargins(0, 0, 0, 0);
    closeLayout->addWidget(btnClose);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoRaise(true);
    // NoFocus keeps Tab from ever stopping on the close button.
    btnClose->setFocusPolicy(Qt::NoFocus);
    btnClose->setToolTip(QStringLiteral("Tutup"));
    // Image 0 of ilBtn is the close image.
    SetGlyph(btnClose, 0);
    // The click goes through the virtual btnCloseClick so subclasses can change what the button
    // does.
    ConnectGuarded(btnClose, &QToolButton::clicked, this, [this] { btnCloseClick(); });

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(pnlTitle);
    // Stretch 1 gives the body all the height below the fixed-height title panel.
    outer->addLayout(m_body, 1);
}

TfrmBase::~TfrmBase()
{
    // A window that dies during a long operation must not leave the hourglass.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

QObject *TfrmBase::Owner() const
{
    // m_owner is a QPointer, so an owner destroyed before the window reads back as null.
    return m_owner.data();
}

void TfrmBase::SetOwner(QObject *owner)
{
    m_owner = owner;
}

// ---- title -----------------------------------------------------------------

void TfrmBase::SetTitle(QFrame *panel, const QString &text, const QIcon &image)
{
    if (!panel)
        return;
    QLabel *textLabel = titleLabel(panel, "titleText");
    QLabel *imageLabel = titleLabel(panel, "titleImage");
    textLabel->setText(text);   // plain text: an "&" shows as written
    // The panel's height follows the image: 30 pixels without one, 36 with one, matching the
    // constructor's default of 30.
    if (image.isNull()) {
        imageLabel->hide();
        panel->setFixedHeight(30);
    } else {
        imageLabel->setFixedSize(32, 32);
        imageLabel->setPixmap(image.pixmap(32, 32));
        imageLabel->show();
        panel->setFixedHeight(36);
    }
}

void TfrmBase::SetTitleAction(QAction *action)
{
    // Uses the window caption, not the current title text, so this also undoes any text set by
    // SetTitleText.
    SetTitle(pnlTitle, windowTitle(), action ? action->icon() : QIcon());
}

QString TfrmBase::titleText() const
{
    return m_titleText->text();
}

void TfrmBase::SetTitleText(const QString &text)
{
    m_titleText->setText(text);
}

QIcon TfrmBase::ilBtn(int index)
{
    const QStyle *style = QApplication::style();
    // Masking maps for example 128 to 0 (close) and 136 to 8; -1 becomes 127, and any masked value
    // without a case (18 to 23, 25 to 127) gives a null icon, which SetGlyph sets as no icon.
    switch (index & 0x7F) {
    case 0: return style->standardIcon(QStyle::SP_TitleBarCloseButton);
    case 1: return style->standardIcon(QStyle::SP_FileDialogNewFolder);
    case 2: return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    case 3: return style->standardIcon(QStyle::SP_TrashIcon);
    case 4: return style->standardIcon(QStyle::SP_BrowserReload);
    case 5: return style->standardIcon(QStyle::SP_FileDialogContentsView);
    case 6: return style->standardIcon(QStyle::SP_DialogSaveButton);
    case 7: return style->standardIcon(QStyle::SP_DialogSaveButton);
    case 8: return style->standardIcon(QStyle::SP_DialogApplyButton);
    case 9: return style->standardIcon(QStyle::SP_DialogCancelButton);
    case 10: return style->standardIcon(QStyle::SP_FileDialogInfoView);
    case 11: return style->standardIcon(QStyle::SP_FileDialogContentsView);
    case 12: return style->standardIcon(QStyle::SP_FileDialogListView);
    case 13: return style->standardIcon(QStyle::SP_ArrowDown);
    case 14: return style->standardIcon(QStyle::SP_ArrowLeft);
    case 15: return style->standardIcon(QStyle::SP_ArrowRight);
    case 16: return style->standardIcon(QStyle::SP_DialogOpenButton);
    case 17: return style->standardIcon(QStyle::SP_FileDialogListView);
    case 24: return style->standardIcon(QStyle::SP_VistaShield);
    default: return {};
    }
}

void TfrmBase::SetGlyph(QAbstractButton *control, int imageIndex)
{
    // A null control is skipped.
    if (control)
        control->setIcon(ilBtn(imageIndex));
}

void TfrmBase::SetWindowStateMDI(Qt::WindowState state)
{
    // The parent is a QMdiSubWindow only when the form is hosted in the MDI area.
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!sub) {
        // Set only when the flag is missing, so repeating a call changes nothing.
        if (!(windowState() & state))
            setWindowState(state);
        return;
    }
    if (sub->windowState() & state)
        return;
    if (QMdiArea *area = sub->mdiArea()) {
        // If any sub-window is maximized, nothing changes; for example, asking for
        // Qt::WindowNoState while this sub-window is maximized passes the flag test (it yields 0)
        // and then stops here on finding this very sub-window.
        for (QMdiSubWindow *other : area->subWindowList()) {
            if (other->isMaximized())
                return;
        }
    }
    sub->setWindowState(state);
}

QString TfrmBase::EscapeAmpersand(const QString &text)
{
    QString out = text;
    // Doubling each ampersand makes a label show it literally instead of as a mnemonic, e.g. "A&B"
    // becomes "A&&B".
    return out.replace(u'&', QStringLiteral("&&"));
}

void TfrmBase::layoutClientAndButtons(QFrame *client, QFrame *buttonPanel, QPushButton *first, QPushButton *second)
{
    // The layout is made on buttonPanel here, so the panel must not already have one.
    buttonPanel->setFixedHeight(41);
    auto *row = new QHBoxLayout(buttonPanel);
    // The stretch pushes the buttons to the right, in the order given.
    row->addStretch(1);
    for (QPushButton *button : {first, second}) {
        // Enter moves on or presses the focused button, never a default one.
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    // The client takes all spare height; the button panel keeps its fixed 41 pixels.
    m_body->addWidget(client, 1);
    m_body->addWidget(buttonPanel);
}

TfrmBase::TWheelStep TfrmBase::WheelStep(const QWheelEvent *event)
{
    // A vertical turn gives its y delta; a purely sideways one gives its x delta and also sets
    // sideways. For example angleDelta (0, -120) with Shift held gives step -120, sideways true,
    // zoom false.
    const QPoint turn = event->angleDelta();
    const Qt::KeyboardModifiers mods = event->modifiers();
    return {turn.y() != 0 ? turn.y() : turn.x(), turn.y() == 0 || mods.testFlag(Qt::ShiftModifier),
            mods.testFlag(Qt::ControlModifier)};
}

// ---- closing -----------------------------------------------------------------

void TfrmBase::btnCloseClick()
{
    // close() sends a close event, so canClose can still keep the window open.
    close();
}

bool TfrmBase::canClose()
{
    return true;
}

void TfrmBase::closeEvent(QCloseEvent *event)
{
    // Only a visible window is asked; a hidden one closes without the question.
    if (isVisible() && !canClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmBase::done(int result)
{
    // A closed window that is about to be destroyed is no longer "open".
    if (testAttribute(Qt::WA_DeleteOnClose))
        setProperty("arClosed", true);
    QDialog::done(result);
}

// ---- keys ----------------------------------------------------------------------

QAbstractButton *TfrmBase::cancelButton() const
{
    return btnClose;
}

void TfrmBase::addFormAction(TArAction *action)
{
    // Scoping the shortcut to this window and its children lets the same key belong to an action
    // in each open window.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
}

TArAction *TfrmBase::makeAction(const char *name, const QString &caption, const QString &hint,
                                const QList<QKeySequence> &keys, int image)
{
    // Parented to this window, so the action is destroyed with it; actionForKey cannot find it
    // until addFormAction puts it in actions().
    auto *action = new TArAction(QLatin1String(name), caption, this);
    if (!hint.isEmpty())
        action->setToolTip(hint);
    action->setShortcuts(keys);
    if (image >= 0)
        action->setIcon(ilBtn(image));
    return action;
}

TArAction *TfrmBase::actionForKey(const QKeyEvent *event) const
{
    // The keypad flag is dropped so a key pressed on the number pad matches a shortcut written
    // without that flag.
    const QKeySequence key(QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key())));
    // Only TArAction entries are searched, in the order added; the first whose shortcut list holds
    // the key wins, whatever its enabled or visible state.
    for (QAction *a : actions()) {
        auto *action = qobject_cast<TArAction *>(a);
        if (action && action->shortcuts().contains(key))
            return action;
    }
    return nullptr;
}

bool TfrmBase::focusNextControl(QWidget *from, bool backward)
{
    QWidget *w = from;
    // The focus chain is a ring through every widget of the top window.
    for (int guard = 0; guard < 10000; ++guard) {
        w = backward ? w->previousInFocusChain() : w->nextInFocusChain();
        // Returning to the start, or a broken chain, means no other control qualifies.
        if (!w || w == from)
            return false;
        // isAncestorOf drops widgets of the main window or of other hosted forms, which share the
        // chain when this form sits in an MDI area.
        if (isAncestorOf(w) && takesTabFocus(w)) {
            w->setFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

QWidget *TfrmBase::firstField() const
{
    // The base has no data area, so without a subclass override firstField returns nothing.
    QWidget *area = dataArea();
    if (!area)
        return nullptr;
    QWidget *any = nullptr;
    QWidget *w = area;
    for (int guard = 0; guard < 10000; ++guard) {
        w = w->nextInFocusChain();
        if (!w || w == area)
            break;
        // Widgets outside the area are passed over rather than ending the walk; it stops only on
        // returning to the area itself, a null link or the cap.
        if (!area->isAncestorOf(w) || !takesTabFocus(w))
            continue;
        // The first typing control wins at once: with a check box followed by a line edit, the
        // line edit gets the focus, and the check box only when no typing control follows it.
        if (takesTyping(w))
            return w;
        if (!any)
            any = w;
    }
    return any;
}

QWidget *TfrmBase::dataArea() const
{
    return nullptr;
}

void TfrmBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show coming from the window system, such as a restore from minimized, leaves the focus
    // where it was.
    if (event->spontaneous())
        return;
    // The toolkit would give the keys to the first control of the window,
    // the buttons below the data (they are made first).
    if (QWidget *focus = focusWidget(); focus && focus->isVisible() && focus->isEnabled())
        return;
    if (QWidget *first = firstField())
        first->setFocus(Qt::OtherFocusReason);
}

bool TfrmBase::handleEnter(QWidget *focus, bool backward)
{
    // Also on a push button: Enter moves on, Space presses it.
    focusNextControl(focus, backward);
    // Enter counts as used even when no other control takes the focus, so it never reaches the
    // control or a default button.
    return true;
}

bool TfrmBase::filterKey(QWidget *focus, QKeyEvent *event)
{
    // The action is looked up once and serves both event types.
    TArAction *action = actionForKey(event);
    if (event->type() == QEvent::ShortcutOverride) {
        // A hidden action leaves the key to the control.
        if (!action || !action->isVisible())
            return false;
        if (action->isEnabled())
            return true;   // keeps the control from claiming it: the shortcut fires
        // A disabled action only claims the key when the right check disabled it; disabled for any
        // other reason, the key goes to the control.
        if (action->deniedByRight()) {
            event->accept();   // arrives as a key press, answered below
            return true;
        }
        return false;
    }
    // The key press of an action denied by a right shows the refusal through RefuseAccess, run
    // inside RunGuarded, instead of doing nothing.
    if (action && action->isVisible() && !action->isEnabled() && action->deniedByRight()) {
        RunGuarded(this, [] { RefuseAccess(); });
        return true;
    }
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    // Only plain Enter or Shift+Enter is handled, from the main Return key or keypad Enter alike;
    // Ctrl+Enter and the rest go to the control.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
        // Only a plain Enter is left to a grid that handles its own; Shift+Enter there still moves
        // back.
        if (wantsEnter(focus, mods == Qt::NoModifier))
            return false;
        return handleEnter(focus, mods == Qt::ShiftModifier);
    }
    // A plain Esc is always eaten, even when the cancel button is disabled and nothing happens.
    if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
        pressEscape();
        return true;
    }
    return false;
}

void TfrmBase::pressEscape()
{
    QAbstractButton *cancel = cancelButton();
    if (cancel && cancel->isEnabled())
        cancel->click();
}
