#pragma once

#include "BaseForm.h"

#include <memory>
#include <vector>

class QDate;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QWheelEvent;
class TArAction;
class TArDataset;
class TArReport;
class TArStoredProc;
class TDateEdit;

// Report window: a date range with period steps, a menu of reports and the
// preview inside the window.
//
// A subclass puts its reports into pmLaporan (each entry records the choice
// and calls SetJudul) and extends _PrepareDataset: it runs the base handler
// first (keep onExecute()), then sets the alias, the layout file, the main
// SQL and its detail datasets. The base handler sets the variables
// NamaPerusahaan, AlamatPerusahaan, TelpPerusahaan, Judul, Tgl1, Tgl2,
// Tanggal1, Tanggal2, NamaUser and cabang (the company telephone), and the
// "Company" dataset with the columns Judul, NamaLaporan, Tgl1, Tgl2 and
// NamaUser besides the company's own, all as they stand at that moment.
class TfrmLap : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmLap(QWidget *parent = nullptr);
    ~TfrmLap() override;

    QFrame *pnlData;            // hosts the preview
    QFrame *pnlOption;          // roll-out panel on the left
    QToolButton *btnOption;     // its caption: rolls it in and out
    QToolButton *btnPilihan;    // opens pmLaporan
    QFrame *pnlOptTanggal;
    QLabel *lblDari;
    QLabel *lblSampai;
    TDateEdit *dtp1;
    TDateEdit *dtp2;
    QToolButton *btnPrevMonth;
    QToolButton *btnThisMonth;
    QToolButton *btnNextMonth;
    QToolButton *btnPrevDay;
    QToolButton *btnToday;
    QToolButton *btnNextDay;
    QFrame *pnlOptButton;
    QPushButton *btnOptCetak;
    QPushButton *btnOptLayout;
    QMenu *pmLaporan;

    TArAction *_Cetak;
    TArAction *_Layout;
    TArAction *_PrepareDataset;
    TArAction *_ThisMonth;
    TArAction *_PrevMonth;
    TArAction *_NextMonth;
    TArAction *_Today;
    TArAction *_PrevDay;
    TArAction *_NextDay;

    // Opens FQuery on the SQL and makes it the report's main dataset.
    // Throws EDatabaseError.
    void SetSQL(const QString &sql);
    // Records the chosen report and shows it in the title: FTitleBase, " :: "
    // and the name without its access-key ampersand.
    void SetJudul(const QString &name);
    const QString &NamaLaporan() const { return FNamaLaporan; }
    void SetAlias(const QString &alias);
    void SetFileName(const QString &fileName);
    // A further read-only query on the retail connection under the alias,
    // opened by the report. With both field lists (names separated by ";")
    // it is a detail of FQuery: each main row sees the rows whose linked
    // fields equal its master fields.
    TArDataset *AddDataset(const QString &alias, const QString &masterFields, const QString &sql,
                           const QString &linkedFields);

    // Rolls pnlOption out (265 pixels) or in (22 pixels).
    void SetOptionOpen(bool open);
    bool OptionOpen() const;

protected:
    // The window's report, previewing in pnlData.
    std::unique_ptr<TArReport> FReport;
    // The main read-only query on the retail connection.
    TArDataset *FQuery;
    // A stored-procedure call on the retail connection, for subclasses.
    TArStoredProc *FProc;

    // Closes an open preview, else the window.
    void btnCloseClick() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // A wheel turn that no control took scrolls the preview (zooms with Ctrl).
    void wheelEvent(QWheelEvent *event) override;

private:
    friend class TestFormsDB;

    QString FNamaLaporan;
    QString FTitleBase;
    // The detail queries of AddDataset, freed at each preparation.
    std::vector<std::unique_ptr<TArDataset>> FDetails;

    void createActions();
    // _Cetak and _Layout: prepare, open the main dataset, then preview or design.
    void runReport(TArAction *action, bool design);
    void setRange(const QDate &from, const QDate &to);

    bool m_shown = false;
};
