#pragma once

#include <functional>

#include "ArDataset.h"
#include "BaseForm.h"

#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class TArAction;
class TArDBGrid;
class TListReport;
struct TCompanyInfo;

// List window over one query, gated by the user's rights on one menu entry,
// with a keyword search, add, change, delete, print and a picker mode.
//
// The keyword filters the rows in memory at every keystroke (any column,
// hidden ones too, letter case ignored); 300 ms after the last keystroke the
// list is read again from the server. _Pilih stays disabled in between.
//
// The base handlers of _Insert, _Edit and _Delete only guard (the right, the
// delete question); a list binds its own handler that runs the base one first
// (keep onExecute()) and then opens its entry window or deletes.
class TfrmData : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmData(QWidget *parent = nullptr);
    ~TfrmData() override;

    QFrame *pnlData;
    QFrame *pnlBottom;
    QFrame *pnlCari;
    QLabel *lblKeyword;
    QLineEdit *edtKeyword;
    QPushButton *btnRefresh;
    QPushButton *btnPilih;
    QFrame *pnlButton;
    QPushButton *btnTambah;
    QPushButton *btnUbah;
    QPushButton *btnHapus;
    QPushButton *btnCetak;
    QPushButton *btnImport;
    QFrame *pnlGrid;
    TArDBGrid *dbgDaftar;
    QWidget *ftrDaftar;
    TArDataset *qryDaftar;
    QMenu *pmDaftar;
    QTimer *tmrCari;

    TArAction *_Refresh;
    TArAction *_Insert;
    TArAction *_Edit;
    TArAction *_Delete;
    TArAction *_Cetak;
    TArAction *_Lihat;
    TArAction *_Layout;
    TArAction *_Pilih;
    TArAction *_OnGetTotal;
    TArAction *_OnDelete;
    TArAction *_OnPrepareReport;
    TArAction *_import;

    // The list query as designed: kept in FBaseSQL and set on qryDaftar.
    void SetBaseSQL(const QString &sql);
    const QString &BaseSQL() const { return FBaseSQL; }
    // Caches the five rights of the menu entry; returns FCanPrint.
    bool SetHakAkses(int menuIndex);
    bool CanPrint() const { return FCanPrint; }
    // Makes _Cetak visible and, once, creates the list report over the
    // dataset (none: the list query).
    void SetReport(const QString &layoutFile, const QString &alias, TArDataset *dataset = nullptr);
    void FreeReport();
    // The list report; null until SetReport made it.
    TListReport *Report() const { return FReport.get(); }
    // The base preparation of a list report: the variables, replacing those
    // set before, then the "Company" dataset. _OnPrepareReport runs it with
    // NamaPerusahaan, AlamatPerusahaan, TelpPerusahaan, Judul and NamaUser.
    static void PrepareListReport(TListReport *report, const QStringList &names, const QVariantList &values);
    void SetPilihMode(bool on);
    bool PilihMode() const;
    // A filter of the list besides the keyword; the text names it.
    void SetFilter(const QString &filterText, TArDataset::Filter filter = {});
    // With `simple`: the first text alone across the footer. Otherwise each
    // text under the first column of that field. Nothing unless the three
    // lists have the same, non-zero length.
    void SetFooter(const QStringList &fieldNames, const QStringList &texts, const QList<Qt::Alignment> &alignments,
                   bool simple);

    // The list is open and has rows.
    bool HasRows() const;
    // How many row texts the keyword search has built so far.
    int SearchTextsBuilt() const { return m_searchTextsBuilt; }
    // Enables the actions by the rights and the list's state.
    virtual void UpdateActions();

protected:
    std::unique_ptr<TListReport> FReport;
    // The rights cached by SetHakAkses.
    bool FCanView = false;
    bool FCanAdd = false;
    bool FCanEdit = false;
    bool FCanDelete = false;
    bool FCanPrint = false;

    // After a record of the list is posted: a keyword is cleared with its
    // filter, and a list with an update table is read again.
    virtual void afterPost();
    void clearKeywordAfterPost();
    bool handleEnter(QWidget *focus, bool backward) override;
    // The list read again after a pause in typing a non-blank keyword:
    // true when the list read only what the keyword asks for, false to read
    // it whole.
    virtual bool refreshForKeyword(const QString &keyword);
    // Cancels a pending edit of the list, else closes the report preview,
    // else closes the window.
    void btnCloseClick() override;
    // A pending edit of the list asks "Simpan perubahan data?": Yes posts
    // it (a failed post keeps the window open), No cancels it, Cancel keeps
    // the window open.
    bool canClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // A wheel turn that no control took scrolls an open preview (zooms with Ctrl).
    void wheelEvent(QWheelEvent *event) override;

private:
    void createActions();
    void applyFilter();
    const QString &searchText(const TArRecord &record);
    QString joinedText(const TArRecord &record);
    void buildSearchTexts();
    void keywordChanged();
    void searchTimeout();
    void listChanged();
    void gridDoubleClicked();

    int FMenuIndex = 0;
    QString FFilterText;
    QString FBaseSQL;
    QString FWhereSQL;
    TArDataset::Filter m_filter;
    // Each stored row's fields as one case-folded text, by stored row: built
    // when rows arrive; a null text is built when the search reads it.
    QList<QString> m_searchText;
    int m_searchTextsBuilt = 0;
    bool m_searchPending = false;
    bool m_pilihMode = false;
    bool m_listOpen = false;
    bool m_shown = false;
};

// Runs a list window as a picker: no owner, the button panel only with the
// access right of the menu, picker mode on. "NewData" opens on a new row
// through `newRow` when the add right is held; any other keyword fills the
// search. Centred on the main window and run modally; true when a row was chosen.
bool RunListPickerForm(TfrmData *form, int menu, const QString &keyword, const std::function<void()> &newRow);
