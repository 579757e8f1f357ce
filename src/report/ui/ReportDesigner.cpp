/*
 * Edits a report layout's text in two views, a source editor and a canvas that draws a document
 * parsed from that text, next to a field list, a property table and a live preview. Each visual
 * change goes through apply, which parses the current text afresh, lets the canvas's change edit
 * that copy and pushes the text before and after onto the undo stack; undo and redo put a text
 * back through setDesignedSource, which parses it again and refills the properties. Typing in the
 * source clears the undo stack and drops the parsed document, which is rebuilt when the design tab
 * is shown or a change is applied. A single-shot timer renders the preview once editing pauses,
 * and saving writes the text, or a draft beside the file when the layout does not render.
 */
#include "ReportDesigner.h"

#include "ArErrors.h"
#include "ArFunctions.h"
#include "ReportData.h"
#include "ReportDesignCanvas.h"
#include "ReportLayoutDocument.h"
#include "ReportLayout.h"
#include "ReportPreRenderer.h"
#include "ReportPreview.h"
#include "ReportXml.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QMimeData>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QUndoStack>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Each textChanged restarts the timer, so keys at 0, 200 and 500 ms give one refresh at 900 ms.
constexpr int RefreshDelay = 400;   // ms after the last keystroke
// Tab indices in the order of addTab in the constructor: the scroll area holding the canvas is 0,
// the source editor 1.
enum { DesignTab, SourceTab };

// Fields dragged out of the list arrive as their text.
class TFieldList : public QListWidget
{
public:
    using QListWidget::QListWidget;

protected:
    // Only the first dragged item's text is set, on top of the base class's formats; the canvas's
    // drop turns that text into a text object.
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override
    {
        QMimeData *data = QListWidget::mimeData(items);
        if (data && !items.isEmpty())
            data->setText(items.first()->text());
        return data;
    }
};

// One change of the visual view: the text before and after it.
class TTextChange : public QUndoCommand
{
public:
    // Holds whole texts, not edits. QUndoStack::push calls redo at once, and that call is what
    // first puts apply's result into the editor.
    TTextChange(TReportDesigner *designer, const QString &label, QString before, QString after)
        : QUndoCommand(label), m_designer(designer), m_before(std::move(before)), m_after(std::move(after))
    {
    }
    // Both directions go through setDesignedSource, so the parsed document, the canvas and the
    // property table follow the restored text.
    void undo() override { m_designer->setDesignedSource(m_before); }
    void redo() override { m_designer->setDesignedSource(m_after); }

private:
    // The stack that owns this command has the designer as its parent, so the command does not
    // outlive it.
    TReportDesigner *m_designer;
    QString m_before, m_after;
};

// Name of a pseudo row for a text object's content rather than an attribute: fillProperties puts
// it first, and propertyEdited sends it to setObjectText.
const QString ContentRow = QStringLiteral("isi");

} // namespace

TReportDesigner::TReportDesigner(const QString &fileName, const TReportData &data, QWidget *parent)
    : QDialog(parent), m_data(data), m_fileName(ReportLayoutFile(fileName))
{
    setWindowTitle(QStringLiteral("Desain Layout - %1").arg(QFileInfo(m_fileName).fileName()));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    m_undo = new QUndoStack(this);

    m_source = new QPlainTextEdit(this);
    m_source->setObjectName(QStringLiteral("edtSource"));
    m_source->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_source->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab types a tab character in the source; F6 moves focus instead.
    m_source->setTabChangesFocus(false);

    // No parent here; setWidget below gives the scroll area ownership.
    m_canvas = new TReportDesignCanvas;
    m_canvas->setObjectName(QStringLiteral("canvas"));
    // Every canvas edit reaches the text only through apply, which makes it one undo step.
    m_canvas->onChange = [this](const QString &label, const TReportDesignCanvas::TChange &change) {
        apply(label, change);
    };
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(m_canvas);
    // Focus goes to the canvas itself, which handles the arrow, Tab and Del keys.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setBackgroundRole(QPalette::Dark);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabView"));
    m_tabs->addTab(scroll, QStringLiteral("Desain (F7)"));
    m_tabs->addTab(m_source, QStringLiteral("Sumber (F8)"));
    m_tabs->setFocusPolicy(Qt::NoFocus);

    m_fields = new TFieldList(this);
    m_fields->setObjectName(QStringLiteral("lstFields"));
    m_fields->setToolTip(QStringLiteral("Enter, klik dua kali atau seret: sisipkan ke layout"));
    m_fields->setDragEnabled(true);
    m_fields->setDragDropMode(QAbstractItemView::DragOnly);
    fillFieldList();
    // In the design view the field becomes a text object in the canvas's current band. The
    // document is parsed first if typing dropped it; if the text still does not parse, nothing is
    // inserted. In the source view it is typed at the cursor.
    connect(m_fields, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        if (m_tabs->currentIndex() == DesignTab) {
            if (!m_doc)
                reloadDocument();
            if (m_doc)
                m_canvas->addObject(QStringLiteral("text"), item->text());
            return;
        }
        m_source->insertPlainText(item->text());
        m_source->setFocus();
    });

    m_props = new QTableWidget(0, 2, this);
    m_props->setObjectName(QStringLiteral("tblProperti"));
    m_props->setHorizontalHeaderLabels({QStringLiteral("Properti"), QStringLiteral("Nilai")});
    m_props->horizontalHeader()->setStretchLastSection(true);
    m_props->verticalHeader()->hide();
    m_props->verticalHeader()->setDefaultSectionSize(m_props->fontMetrics().height() + 6);
    m_props->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // fillProperties also fires itemChanged while it builds rows; m_filling stops those from being
    // taken as edits.
    connect(m_props, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_filling && item->column() == 1) {
            const int row = item->row();
            // Later: the table is filled again after the change.
            QMetaObject::invokeMethod(this, [this, row] { propertyEdited(row); }, Qt::QueuedConnection);
        }
    });
    // Every selection change refills the table from the parsed document.
    connect(m_canvas, &TReportDesignCanvas::selectionChanged, this, &TReportDesigner::fillProperties);

    m_preview = new TReportPreview(this);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *left = new QSplitter(Qt::Vertical, this);
    left->addWidget(m_fields);
    left->addWidget(m_props);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(m_tabs);
    split->addWidget(m_preview);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 3);
    split->setStretchFactor(2, 2);
    // Starting widths in pixels for the field and property column, the two views and the preview.
    split->setSizes({230, 620, 420});

    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("tbDesain"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QList<QAction *> designOnly;
    // Each action gets a window-wide shortcut and a tooltip naming the key, and joins designOnly
    // so it is hidden on the source tab.
    auto tool = [&](const QString &text, const QKeySequence &key, auto slot) {
        auto *a = tools->addAction(text);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        a->setToolTip(QStringLiteral("%1 (%2)").arg(text, key.toString(QKeySequence::NativeText)));
        connect(a, &QAction::triggered, this, slot);
        designOnly.append(a);
        return a;
    };
    tool(QStringLiteral("Teks"), QKeySequence(Qt::CTRL | Qt::Key_T), [this] { m_canvas->addObject(QStringLiteral("text"), QStringLiteral("Teks")); });
    tool(QStringLiteral("Garis"), QKeySequence(Qt::CTRL | Qt::Key_L), [this] { m_canvas->addObject(QStringLiteral("line")); });
    tool(QStringLiteral("Bingkai"), QKeySequence(Qt::CTRL | Qt::Key_K), [this] { m_canvas->addObject(QStringLiteral("frame")); });
    tool(QStringLiteral("Gambar"), QKeySequence(Qt::CTRL | Qt::Key_G), [this] { m_canvas->addObject(QStringLiteral("picture")); });
    tool(QStringLiteral("Barcode"), QKeySequence(Qt::CTRL | Qt::Key_B), [this] { m_canvas->addObject(QStringLiteral("barcode")); });
    tool(QStringLiteral("Kotak centang"), QKeySequence(Qt::CTRL | Qt::Key_M), [this] { m_canvas->addObject(QStringLiteral("checkbox")); });
    tools->addSeparator();
    // Undo and redo are in designOnly too: while the source is shown they are hidden, and the
    // editor's own Ctrl+Z works on its typed history.
    QAction *undo = tool(QStringLiteral("Urungkan"), QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { m_undo->undo(); });
    QAction *redo = tool(QStringLiteral("Ulangi"), QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { m_undo->redo(); });
    // Redo answers to both Ctrl+Y and Ctrl+Shift+Z.
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // Enabled state follows the stack, which starts empty, hence the false below.
    connect(m_undo, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(m_undo, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    undo->setEnabled(false);
    redo->setEnabled(false);
    tools->addSeparator();
    tool(QStringLiteral("Rata kiri"), QKeySequence(Qt::ALT | Qt::Key_Left), [this] { m_canvas->alignSelection(Qt::LeftEdge); });
    tool(QStringLiteral("Rata kanan"), QKeySequence(Qt::ALT | Qt::Key_Right), [this] { m_canvas->alignSelection(Qt::RightEdge); });
    tool(QStringLiteral("Rata atas"), QKeySequence(Qt::ALT | Qt::Key_Up), [this] { m_canvas->alignSelection(Qt::TopEdge); });
    tool(QStringLiteral("Rata bawah"), QKeySequence(Qt::ALT | Qt::Key_Down), [this] { m_canvas->alignSelection(Qt::BottomEdge); });
    // Del of the canvas itself: in the lists it would remove an object unseen.
    designOnly.append(tools->addAction(QStringLiteral("Hapus"), this, [this] { m_canvas->removeSelection(); }));
    // The visual view's tools sleep while the source is shown (its own keys win there).
    connect(m_tabs, &QTabWidget::currentChanged, this, [this, designOnly](int tab) {
        // Hidden actions' shortcuts stop firing, so the source editor gets those keys.
        for (QAction *a : designOnly)
            a->setVisible(tab == DesignTab);
        // Showing the design view parses again, so text typed in the meantime is drawn.
        if (tab == DesignTab)
            reloadDocument();
    });

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *saveButton = buttons->addButton(QStringLiteral("&Simpan"), QDialogButtonBox::AcceptRole);
    QPushButton *closeButton = buttons->addButton(QStringLiteral("&Tutup"), QDialogButtonBox::RejectRole);
    // Without auto-default, Enter stays with the field list and the editors instead of pressing
    // Save or Close.
    saveButton->setAutoDefault(false);
    closeButton->setAutoDefault(false);
    // Save does not close the dialog; Close goes through the overridden reject, which asks about
    // unsaved changes.
    connect(saveButton, &QPushButton::clicked, this, &TReportDesigner::save);
    connect(closeButton, &QPushButton::clicked, this, &TReportDesigner::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(split, 1);
    layout->addWidget(m_status);
    layout->addWidget(buttons);

    // These actions belong to the dialog, not the toolbar, so they are never hidden and work in
    // both views.
    auto shortcut = [this](const QKeySequence &key, auto slot) {
        auto *a = new QAction(this);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { save(); });
    // Renders at once instead of waiting for the timer, then moves focus to the preview.
    shortcut(QKeySequence(Qt::Key_F5), [this] {
        refreshPreview();
        m_preview->setFocus();
    });
    shortcut(QKeySequence(Qt::Key_F7), [this] { showView(DesignTab); });
    shortcut(QKeySequence(Qt::Key_F8), [this] { showView(SourceTab); });
    // F6 cycles focus: view, then field list, then property table on the design tab only, then
    // back to the view.
    shortcut(QKeySequence(Qt::Key_F6), [this] {
        QWidget *view = m_tabs->currentIndex() == DesignTab ? static_cast<QWidget *>(m_canvas) : m_source;
        if (view->hasFocus())
            m_fields->setFocus();
        else if (m_fields->hasFocus() && m_tabs->currentIndex() == DesignTab)
            m_props->setFocus();
        else
            view->setFocus();
    });
    // The embedded preview's Esc closes the designer, not only the preview.
    connect(m_preview, &TReportPreview::closeRequested, this, &TReportDesigner::reject);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(RefreshDelay);
    connect(m_timer, &QTimer::timeout, this, &TReportDesigner::refreshPreview);

    // A file that cannot be opened, for example one not yet made, starts from the skeleton. It is
    // marked modified so that Save writes it and Close asks even when nothing was typed.
    QFile file(m_fileName);
    if (file.open(QIODevice::ReadOnly)) {
        m_source->setPlainText(QString::fromUtf8(file.readAll()));
        m_source->document()->setModified(false);
    } else {
        m_source->setPlainText(skeleton(data));
        m_source->document()->setModified(true);
    }
    // m_applying is set only by setDesignedSource, so changes made in the visual view keep their
    // undo history.
    connect(m_source, &QPlainTextEdit::textChanged, this, [this] {
        // Typed text: the visual view's steps no longer fit it.
        if (!m_applying) {
            // The stack holds whole texts, so undoing past typed text would silently throw it
            // away.
            m_undo->clear();
            // Drawn again from the new text when the drawing is shown or changed.
            m_canvas->setDocument(nullptr, nullptr, QString());
            m_doc.reset();
            m_layout.reset();
        }
        m_timer->start();
    });

    // The dialog takes 90% of the primary screen's available size.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableSize() * 0.9);
    // The preview sets the status line first. The source view is chosen when the text cannot be
    // parsed as a document, and the canvas then shows the reason.
    refreshPreview();
    reloadDocument();
    // A layout the visual view cannot show opens in its source, with the reason below.
    showView(m_doc ? DesignTab : SourceTab);
}

// The view that is shown also takes focus, so its keys work at once.
void TReportDesigner::showView(int tab)
{
    m_tabs->setCurrentIndex(tab);
    if (tab == DesignTab)
        m_canvas->setFocus();
    else
        m_source->setFocus();
}

// Parses the text twice: as an editable document for the canvas and the property table, and as a
// layout whose model gives the looks. Only a failure of the first keeps the canvas from drawing.
void TReportDesigner::reloadDocument()
{
    QString problem;
    // Reset first so a failed layout parse leaves no stale model behind.
    m_layout.reset();
    try {
        m_doc = std::make_unique<TReportLayoutDocument>(TReportLayoutDocument::parse(source(), m_fileName));
    } catch (const EArError &e) {
        m_doc.reset();
        problem = QStringLiteral("%1\n\nLayout ini tidak bisa digambar. Perbaiki teksnya di tab Sumber (F8); "
                                 "file tidak diubah sebelum disimpan.").arg(e.message());
    }
    if (m_doc) {
        try {
            m_layout = std::make_unique<TReportLayout>(
                TReportLayout::parse(source().toUtf8(), QFileInfo(m_fileName).absolutePath(), m_fileName));
        } catch (const EArError &) {
            // Drawn with the default look; the status line says what is wrong.
        }
    }
    // The canvas keeps raw pointers into m_doc and m_layout, so it is handed the new ones here at
    // the end; textChanged clears them before it resets both.
    m_canvas->setDocument(m_doc.get(), m_layout ? &m_layout->model() : nullptr, problem);
}

// Edits a fresh copy parsed from the current text, not m_doc, so what the canvas draws only
// changes once the pushed command's redo sets the new text and reloads.
void TReportDesigner::apply(const QString &label, const std::function<void(TReportLayoutDocument &)> &change)
{
    // m_doc is null after typing, so one parse is tried; a text that still does not parse leaves
    // the change undone with no message.
    if (!m_doc)
        reloadDocument();
    if (!m_doc)
        return;
    const QString before = source();
    TReportLayoutDocument doc = TReportLayoutDocument::parse(before, m_fileName);
    change(doc);
    const QString after = doc.text();
    // A change that leaves the text as it was, such as a move by zero, pushes no empty undo step.
    if (after != before)
        m_undo->push(new TTextChange(this, label, before, after));
}

// Entry point for undo and redo. m_applying keeps textChanged from clearing the stack or dropping
// the document, but the preview timer still restarts.
void TReportDesigner::setDesignedSource(const QString &text)
{
    m_applying = true;
    m_source->setPlainText(text);
    // Marked modified so Save and Close see the change, also after undoing back to the loaded
    // text.
    m_source->document()->setModified(true);
    m_applying = false;
    // Properties are refilled after the reload, so they show values from the new document.
    reloadDocument();
    fillProperties();
}

// Shows one selected object's attributes, or the current band's own when nothing is selected.
// Several selected objects, or no band, leave the table empty.
void TReportDesigner::fillProperties()
{
    m_filling = true;
    // The scope guard clears m_filling on the early returns too.
    const auto done = qScopeGuard([this] { m_filling = false; });
    // The row with the cursor is kept across refills: after editing row 3 the cursor goes back to
    // row 3 if the table still has at least four rows.
    const int keepRow = m_props->currentRow();
    m_props->setRowCount(0);
    if (!m_doc)
        return;
    const QList<TReportDesignCanvas::TRef> selection = m_canvas->selection();
    int band = m_canvas->currentBand(), object = -1;
    if (selection.size() == 1)
        object = selection.first().second;
    else if (!selection.isEmpty() || band < 0)
        return;
    const QString tag = object >= 0 ? m_doc->objectTag(band, object) : m_doc->bandTag(band);
    // The tag's known attributes come first, then any others the element carries, each name once.
    QStringList names = TReportLayoutDocument::knownAttributes(tag);
    for (const auto &a : m_doc->attributes(band, object)) {
        if (!names.contains(a.first))
            names.append(a.first);
    }
    if (tag == QLatin1String("text") && object >= 0)
        names.prepend(ContentRow);
    m_props->setRowCount(int(names.size()));
    for (int r = 0; r < names.size(); ++r) {
        auto *name = new QTableWidgetItem(names[r]);
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_props->setItem(r, 0, name);
        m_props->setItem(r, 1, new QTableWidgetItem(names[r] == ContentRow ? m_doc->objectText(band, object)
                                                                            : m_doc->attribute(band, object, names[r])));
    }
    if (keepRow >= 0 && keepRow < m_props->rowCount())
        m_props->setCurrentCell(keepRow, 1);
}

// Runs queued, after the table has been filled again from the edited cell; the row is checked
// because the table may have been refilled or shrunk by then.
void TReportDesigner::propertyEdited(int row)
{
    if (!m_doc || row < 0 || row >= m_props->rowCount())
        return;
    const QList<TReportDesignCanvas::TRef> selection = m_canvas->selection();
    const int band = m_canvas->currentBand();
    // With no single selection the edit goes to the band itself (object -1), matching what
    // fillProperties showed.
    const int object = selection.size() == 1 ? selection.first().second : -1;
    if (band < 0)
        return;
    const QString name = m_props->item(row, 0)->text();
    const QString value = m_props->item(row, 1)->text();
    // The content is kept as typed, while attribute values are trimmed, so " 12 " is stored as
    // "12".
    apply(QStringLiteral("Ubah %1").arg(name), [=](TReportLayoutDocument &doc) {
        if (name == ContentRow)
            doc.setObjectText(band, object, value);
        else
            doc.setAttribute(band, object, name, value.trimmed());
    });
    // When the value made no change, apply pushes nothing; this refill shows the stored value
    // again, for example "5" after "5 " was typed.
    fillProperties();
}

TReportDesigner::~TReportDesigner() = default;

QString TReportDesigner::source() const
{
    return m_source->toPlainText();
}

// Unlike setDesignedSource, this runs through textChanged as typing does, so the undo stack is
// cleared before the reload.
void TReportDesigner::setSource(const QString &text)
{
    m_source->setPlainText(text);
    m_source->document()->setModified(true);
    reloadDocument();
}

bool TReportDesigner::isModified() const
{
    return m_source->document()->isModified();
}

// Lists [alias.field] for each field of each dataset that exists, then [variable] for each
// variable, then the fixed names.
void TReportDesigner::fillFieldList()
{
    for (const QString &alias : m_data.aliases()) {
        if (const TReportDataSource *src = m_data.dataset(alias)) {
            for (int f = 0; f < src->fieldCount(); ++f)
                m_fields->addItem(QStringLiteral("[%1.%2]").arg(alias, src->fieldName(f)));
        }
    }
    for (const auto &v : m_data.variables())
        m_fields->addItem(QStringLiteral("[%1]").arg(v.first));
    for (const char *name : {"Page", "TotalPages", "Line", "Date", "Time"})
        m_fields->addItem(QStringLiteral("[%1]").arg(QLatin1String(name)));
}

// Stopping the timer keeps a pending refresh from rendering the same text again. m_problem stays
// empty only while the last render succeeded; save relies on that.
void TReportDesigner::refreshPreview()
{
    m_timer->stop();
    try {
        const TReportLayout layout = TReportLayout::parse(source().toUtf8(), QFileInfo(m_fileName).absolutePath(),
                                                          m_fileName);
        m_preview->setReport(RenderReport(layout, m_data));
        m_problem.clear();
        m_status->setStyleSheet(QString());
        m_status->setText(QStringLiteral("Layout benar: %1 halaman.").arg(m_preview->pageCount()));
    } catch (const EArError &e) {
        m_problem = e.message();
        m_status->setStyleSheet(QStringLiteral("color: #b00020;"));
        m_status->setText(m_problem);
    }
}

// Returns true when nothing needed saving or the write succeeded, and false when declined or
// failed; reject uses this to stay open.
bool TReportDesigner::save()
{
    // Nothing changed: the file stays as it is, also when it is wrong.
    if (!isModified())
        return true;
    // Renders now so m_problem matches the current text, not one up to 400 ms old.
    refreshPreview();
    QString target = m_fileName;
    if (!m_problem.isEmpty()) {
        // A wrong layout never replaces the file that reports print with:
        // it may only be kept as a draft beside it.
        const QFileInfo info(m_fileName);
        QString draft;
        // The first free name wins: for report.xml that is report-draf.xml, or report-draf2.xml
        // when that exists, and so on.
        for (int n = 1; draft.isEmpty() || QFileInfo::exists(draft); ++n)
            draft = info.absoluteDir().filePath(info.completeBaseName()
                                                + (n == 1 ? QStringLiteral("-draf") : QStringLiteral("-draf%1").arg(n))
                                                + QStringLiteral(".") + info.suffix());
        if (!ShowConfirm(QStringLiteral("Layout masih salah:\n%1\n\n%2 tidak diubah. Simpan sebagai %3?")
                             .arg(m_problem, info.fileName(), QFileInfo(draft).fileName())))
            return false;
        target = draft;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves the old file whole.
    QSaveFile file(target);
    const QByteArray bytes = source().toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        ShowError(QStringLiteral("Layout tidak bisa disimpan ke %1: %2").arg(target, file.errorString()), false);
        return false;
    }
    m_source->document()->setModified(false);
    return true;
}

// Also reached by Esc and by the preview's close request. Declining the question closes without
// saving; agreeing and then failing or refusing the draft keeps the dialog open.
void TReportDesigner::reject()
{
    if (isModified() && ShowConfirm(QStringLiteral("Layout telah diubah. Simpan perubahan?")) && !save())
        return;
    QDialog::reject();
}

// Builds a starting layout from the main dataset: up to six of its fields share the 190 mm width,
// the 210 mm of A4 less two 10 mm margins. With four fields each column is 47.5 mm wide, at 0.0,
// 47.5, 95.0 and 142.5.
QString TReportDesigner::skeleton(const TReportData &data)
{
    constexpr double Width = 190;
    const QString alias = data.mainAlias();
    const TReportDataSource *src = data.dataset(alias);
    const int fields = src ? qMin(src->fieldCount(), 6) : 0;
    // With no fields the width is not divided by zero; it is unused then.
    const double column = fields ? Width / fields : Width;
    QString heads, cells;
    for (int f = 0; f < fields; ++f) {
        const QString left = QString::number(f * column, 'f', 1);
        const QString width = QString::number(column, 'f', 1);
        // Header captions are escaped for XML; the field references in the cells are written as
        // they stand.
        heads += QStringLiteral("    <text left=\"%1\" width=\"%2\" height=\"5\" bold=\"true\">%3</text>\n")
                     .arg(left, width, XmlEscaped(src->fieldName(f)));
        cells += QStringLiteral("    <text left=\"%1\" width=\"%2\" height=\"5\">[%3.%4]</text>\n")
                     .arg(left, width, alias, src->fieldName(f));
    }
    // %1 puts the headers into the page header, %2 the dataset attribute (left out when there is
    // no main alias), %3 the cells into the master data band.
    return QStringLiteral(R"(<report font="DejaVu Sans" font-size="9">
  <page size="A4" margin="10"/>
  <title height="10">
    <text width="190" height="7" font-size="12" bold="true">[NamaPerusahaan]</text>
  </title>
  <pageheader height="7">
%1    <line top="6" width="190"/>
  </pageheader>
  <masterdata%2 height="5">
%3  </masterdata>
  <pagefooter height="6">
    <text width="190" height="5" align="right">Halaman [Page] dari [TotalPages]</text>
  </pagefooter>
</report>
)")
        .arg(heads, alias.isEmpty() ? QString() : QStringLiteral(" dataset=\"%1\"").arg(alias), cells);
}
