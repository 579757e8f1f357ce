#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "ShowReport.h"

class TArDataset;
class TArDatasetSource;
class TArReportView;
class TReportData;
class TReportLayout;
struct TRenderedReport;

// The company's texts and logo as receipts and lists print them.
struct TReportCompany
{
    QString Nama, Alamat, Telp, Email;
    QByteArray Logo;   // the picture's bytes; empty when the shop has none
};

// Where reports take the company data from (the program's settings). It is
// asked at every preparation, so a changed setting prints at once.
void SetReportCompanySource(std::function<TReportCompany()> source);
TReportCompany ReportCompany();

// The default list layout, read from the report folder when a list's own
// layout is missing (TArReport::ListFallback).
inline constexpr char ListLayoutName[] = "DaftarData.xml";

// A column of a printed list as its grid shows it: the field, the caption
// and the width on screen (any unit: the columns share the paper in that
// proportion; 0 takes a width from the field).
struct TListColumn
{
    QString field;
    QString caption;
    int width = 0;
};

// Fills the markers of the default list layout with `columns` of `dataset`
// (read under `alias`; none: its visible fields under their captions):
// <!--judul-kolom--> gets the captions, <!--kolom--> the values and
// <!--jumlah--> the row count; {lebar} in an attribute becomes the printable
// width in mm and {lebar-N} that width less N. A portrait page turns to
// landscape when the columns need more than its width.
QByteArray DefaultListLayout(const QByteArray &layout, const TArDataset &dataset, const QString &alias,
                             const QList<TListColumn> &columns = {});

// A report: a layout file fed with a main dataset, further datasets and
// variables, previewed (in a window or embedded in a panel), printed at once
// or opened in the designer.
class TArReport : public QObject
{
    Q_OBJECT

public:
    using TNotify = std::function<void(TArReport &)>;

    explicit TArReport(QObject *owner = nullptr);
    ~TArReport() override;

    // Reading rows never moves the dataset's cursor, so grids need no freezing;
    // kept for callers.
    bool ControlEnable = false;
    NShowReport ShowFor = srPreview;
    // Full path of the layout; "X.fr3" is read from "X.xml" (ReportLayoutFile).
    QString FileName;
    // The main data (not owned), seen by the layout under Alias.
    TArDataset *Dataset = nullptr;
    QString Alias;
    // Dot-matrix printing: the pages as plain text on a character grid, sent
    // raw to the printer (ReportDotMatrix.h). A layout's page may select it too.
    bool DotMatrix = false;
    // Host of an embedded preview: a window panel (the screen view throws EArError
    // for anything else). None gives a separate modal preview.
    QObject *PreviewIn = nullptr;
    // A missing layout prints the main dataset with the default list layout.
    bool ListFallback = false;
    // The designer opens also on an empty main dataset (a receipt layout is
    // designed before any document exists); otherwise only with rows.
    bool DesignWithoutRows = false;
    // The columns that default list layout prints, asked at each preparation;
    // unset: the dataset's visible fields.
    std::function<QList<TListColumn>()> ListColumns;
    TNotify OnPrepare;     // at every preparation, before the data is bound
    TNotify OnAfterShow;   // after every Execute that got to the showing
    TNotify OnPreview;     // when a preview has been created

    void Preview();   // ShowFor := srPreview, then Execute
    void Design();    // ShowFor := srDesign, then Execute
    // Prepares the report and previews, prints or designs it as ShowFor
    // says. An empty main dataset shows and prints nothing, without a
    // message; the designer too unless DesignWithoutRows. A missing layout is an EArError
    // (the designer starts a new one). Does nothing while the report is busy.
    void Execute();

    // Replaces the variables when both lists have the same, non-zero length;
    // otherwise nothing changes.
    void SetVariables(const QStringList &names, const QVariantList &values);
    // The first variable of that name, letter case ignored.
    bool GetVariable(const QString &name, QVariant *value) const;

    // A further dataset (not owned) under the alias; an alias already added
    // is replaced. With field lists it is a detail of the main dataset: each
    // main row sees the rows whose detailFields equal its masterFields.
    void AddDataset(TArDataset *dataset, const QString &alias, const QStringList &masterFields = {},
                    const QStringList &detailFields = {});
    // The "Company" dataset: one row of the company's data as it stands at
    // each preparation (NamaPerusahaan, AlamatPerusahaan, TelpPerusahaan,
    // EmailPerusahaan), the extra columns and Logo.
    void AddCompanyDataset(const QList<QPair<QString, QVariant>> &extra = {});
    void ClearDatasets();
    QStringList DatasetAliases() const;

    bool IsPreviewOpen() const;
    void ClosePreview();
    // Fits an embedded preview to PreviewIn again (the host calls it on resizing).
    void ResizePreview();
    // A mouse-wheel step over the host window: scrolls the embedded preview, or zooms it.
    void ScrollPreview(int step, bool sideways, bool zoom);

    // Set while the report is being built or shown modally.
    bool IsBusy() const { return m_busy; }

    // Prepares and lays the report out without showing it.
    TRenderedReport Render();
    // What the layout saw at the last preparation.
    const TReportData &Data() const { return *m_data; }

private:
    struct TFurther;

    void Prepare();
    void PutDataset(std::unique_ptr<TFurther> dataset);
    void OpenMain();
    bool MainHasRows() const;
    // The layout to print; for a missing file with ListFallback, `listSource`
    // gets the generated list layout (when a template exists).
    TReportLayout LoadLayout(QString *listSource = nullptr) const;
    TArReportView &View();

    std::unique_ptr<TReportData> m_data;
    std::unique_ptr<TArDatasetSource> m_main;
    std::vector<std::unique_ptr<TFurther>> m_datasets;
    QStringList m_varNames;
    QVariantList m_varValues;
    std::unique_ptr<TArReportView> m_view;
    bool m_busy = false;
};
