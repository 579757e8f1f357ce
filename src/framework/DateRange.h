#pragma once

#include "ArForms.h"
#include "ShowReport.h"

#include <QDate>
#include <QPushButton>
#include <QString>

#include <functional>

class QBoxLayout;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QScrollArea;
class QToolButton;
class TArAction;
class TListReport;
class TfrmData;

// The period buttons of document lists.
enum NPeriodStep { psThisMonth, psPrevMonth, psNextMonth, psToday, psPrevDay, psNextDay };

struct TPeriod
{
    QDate from;
    QDate to;
    bool operator==(const TPeriod &) const = default;
};

// The range a period button makes of the current one. A month step goes to
// the whole month before or after the month of `from`; a day step moves
// `from` one day and makes the range that one day; "this month" and "today"
// take today's month or day.
TPeriod PeriodStep(NPeriodStep step, const TPeriod &range, const QDate &today);

// The option panel of the document lists with a date range: a roll-out panel
// on the left with the range, the period buttons and buttons for the list
// actions. The period buttons set the range and run _Filter, to which each
// list binds its reload for the range dtp1 to dtp2.
//
// Receipts: _Reprint ("Cetak Nota") refuses a user without the print right;
// with SetNota it then prints the current row's receipt through the
// program's receipt printer, and _LayoutNota opens it in the designer. A
// list may bind either action itself instead.
class TDateRangeParts
{
public:
    QFrame *pnlOption = nullptr;
    QToolButton *btnOption = nullptr;   // opens and closes the panel
    QScrollArea *scrbOption = nullptr;  // none in the journal list
    QFrame *pnlOptTanggal = nullptr;
    QLabel *lblDari = nullptr;
    QLabel *lblSampai = nullptr;
    QDateTimeEdit *dtp1 = nullptr;
    QDateTimeEdit *dtp2 = nullptr;
    QPushButton *btnFilter = nullptr;
    QPushButton *btnPrevMonth = nullptr;
    QPushButton *btnThisMonth = nullptr;
    QPushButton *btnNextMonth = nullptr;
    QPushButton *btnPrevDay = nullptr;
    QPushButton *btnToday = nullptr;
    QPushButton *btnNextDay = nullptr;
    QFrame *pnlOptButton = nullptr;
    QPushButton *btnOptTambah = nullptr;
    QPushButton *btnOptLihat = nullptr;
    QPushButton *btnOptUbah = nullptr;
    QPushButton *btnOptHapus = nullptr;
    QPushButton *btnOptReprint = nullptr;
    QPushButton *btnOptCetak = nullptr;

    TArAction *_ThisMonth = nullptr;
    TArAction *_PrevMonth = nullptr;
    TArAction *_NextMonth = nullptr;
    TArAction *_Today = nullptr;
    TArAction *_PrevDay = nullptr;
    TArAction *_NextDay = nullptr;
    TArAction *_Filter = nullptr;
    TArAction *_Reprint = nullptr;
    TArAction *_LayoutNota = nullptr;

    // The receipt kind (JenisNomor) and the field holding the document number.
    int FJenisNota = 0;
    QString FNotaField;
    void SetNota(int kind, const QString &numberField);

    TPeriod Period() const;
    // Sets the range without filtering.
    void SetPeriod(const TPeriod &period);
    void SetOptionOpen(bool open);
    bool OptionOpen() const;
    // Sets the range by a period button and runs _Filter.
    void StepPeriod(NPeriodStep step);

protected:
    struct TBuild
    {
        TfrmData *form;
        QBoxLayout *body;                           // the window's body, where the panel goes left of pnlData
        std::function<void(TArAction *)> addAction; // the window's own action list
        int openWidth;
        bool scrollBox;
        int reprintImage;
    };
    void BuildDateRange(const TBuild &build);
    // _Reprint follows the print right and the list.
    void UpdateReprint(const TfrmData *form);
    // The list report's variables with the range; "cabang" (the company
    // telephone) only when asked.
    void SetRangeVariables(TListReport *report, const TfrmData *form, bool withCabang) const;

private:
    void printNota(TfrmData *form, NShowReport mode);

    int m_openWidth = 0;
};

// The show-routine pattern of document lists: an open list is brought to the
// front; a new one opens its option panel and is filtered (on the server's
// month) before it shows.
template <class T>
T *ShowDocumentList()
{
    if (auto *open = qobject_cast<T *>(FindForm(QLatin1String(T::staticMetaObject.className())))) {
        ActivateForm(open);
        return open;
    }
    auto *form = new T();
    form->SetOptionOpen(true);
    form->btnFilter->click();
    HostForm(form);
    form->SetWindowStateMDI(Qt::WindowMaximized);
    form->show();
    ActivateForm(form);
    return form;
}
