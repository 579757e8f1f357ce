#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTimer;
class TReportData;
class TReportPreview;

// The layout's source beside a live preview over the caller's data, and a
// list of the fields and variables to insert. A missing layout starts from
// a simple list of the main dataset. Keys: Ctrl+S save, F5 refresh,
// F6 between source and field list, Esc close (asking to save changes).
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

    // A starting layout listing the main dataset's fields.
    static QString skeleton(const TReportData &data);

public Q_SLOTS:
    void refreshPreview();
    bool save();

protected:
    void reject() override;

private:
    void fillFieldList();

    const TReportData &m_data;
    QString m_fileName;
    QString m_problem;
    QPlainTextEdit *m_source = nullptr;
    QListWidget *m_fields = nullptr;
    TReportPreview *m_preview = nullptr;
    QLabel *m_status = nullptr;
    QTimer *m_timer = nullptr;
};
