#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTableWidget;
class QTabWidget;
class QTimer;
class QUndoStack;
class TReportData;
class TReportDesignCanvas;
class TReportLayout;
class TReportLayoutDocument;
class TReportPreview;

// The layout drawn at scale (the visual view) or as its source text, beside a
// live preview over the caller's data, with a list of the fields and
// variables to insert and the properties of the chosen object. Both views
// edit the same text; the visual view changes only the elements it touches.
// A missing layout starts from a simple list of the main dataset. Keys:
// F7 visual view, F8 source, F5 refresh the preview and go to it, F6 between
// the view, the field list and the properties, Ctrl+Z / Ctrl+Y undo and redo
// in the visual view, Ctrl+S save, Esc close (asking to save changes).
class TReportDesigner : public QDialog
{
    Q_OBJECT

public:
    // `data` must outlive the designer.
    TReportDesigner(const QString &fileName, const TReportData &data, QWidget *parent = nullptr);
    ~TReportDesigner() override;

    QString fileName() const { return m_fileName; }   // the XML file that save() writes
    QString source() const;
    void setSource(const QString &text);
    bool isModified() const;
    // Why the source cannot be shown; empty when the preview is up to date.
    QString problem() const { return m_problem; }
    TReportPreview *preview() const { return m_preview; }
    TReportDesignCanvas *canvas() const { return m_canvas; }
    QUndoStack *undoStack() const { return m_undo; }
    // The visual view's change of the layout text, undoable.
    void apply(const QString &label, const std::function<void(TReportLayoutDocument &)> &change);
    // The text as the visual view sets it (undo and redo go through here).
    void setDesignedSource(const QString &text);

    // A starting layout listing the main dataset's fields.
    static QString skeleton(const TReportData &data);

public Q_SLOTS:
    void refreshPreview();
    bool save();

protected:
    void reject() override;

private:
    void fillFieldList();
    void reloadDocument();
    void fillProperties();
    void propertyEdited(int row);
    void showView(int tab);

    const TReportData &m_data;
    QString m_fileName;
    QString m_problem;
    QPlainTextEdit *m_source = nullptr;
    QListWidget *m_fields = nullptr;
    TReportPreview *m_preview = nullptr;
    QLabel *m_status = nullptr;
    QTimer *m_timer = nullptr;
    QTabWidget *m_tabs = nullptr;
    TReportDesignCanvas *m_canvas = nullptr;
    QTableWidget *m_props = nullptr;
    QUndoStack *m_undo = nullptr;
    std::unique_ptr<TReportLayoutDocument> m_doc;
    std::unique_ptr<TReportLayout> m_layout;
    bool m_applying = false;   // the text is being set by the visual view
    bool m_filling = false;    // the property table is being filled
};
