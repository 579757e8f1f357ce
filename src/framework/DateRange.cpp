/*
 * Builds and runs the date-range option panel used by the document lists. PeriodStep works out a
 * new range from a period button, and StepPeriod writes it to dtp1 and dtp2 and then runs _Filter.
 * BuildDateRange leaves _Filter's handler empty, so each list binds its own reload. BuildDateRange
 * has to run once, while the window's body still holds pnlData. It creates the actions and the
 * panel, binds some buttons to the list's own actions, moves pnlData to the right of the panel and
 * sets the range to the server's current month. UpdateReprint, SetRangeVariables and printNota
 * serve the receipt reprint and the list report.
 */
#include "DateRange.h"

#include "ArAction.h"
#include "ArDB.h"
#include "ArDateEdit.h"
#include "ArErrors.h"
#include "ArFormServices.h"
#include "ArFunctions.h"
#include "ArListReport.h"
#include "BaseForm.h"
#include "DataForm.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

TPeriod PeriodStep(NPeriodStep step, const TPeriod &range, const QDate &today)
{
    // Turns any day into the whole month that holds it, from its first day to its last.
    const auto month = [](const QDate &day) { return TPeriod{GetFirstDayOfMonth(day), GetLastDayOfMonth(day)}; };
    switch (step) {
    case psThisMonth: return month(today);
    // Month steps count from `from`, not `to`: a range that starts in mid-March steps back to all
    // of February.
    case psPrevMonth: return month(range.from.addMonths(-1));
    case psNextMonth: return month(range.from.addMonths(1));
    case psToday: return {today, today};
    // Day steps also start from `from` and shrink the range to a single day; a whole-month range
    // steps back to the last day of the month before.
    case psPrevDay: return {range.from.addDays(-1), range.from.addDays(-1)};
    case psNextDay: return {range.from.addDays(1), range.from.addDays(1)};
    }
    // A value outside the enum leaves the range unchanged.
    return range;
}

void TDateRangeParts::SetNota(int kind, const QString &numberField)
{
    FJenisNota = kind;
    FNotaField = numberField;
}

TPeriod TDateRangeParts::Period() const
{
    return {dtp1->date(), dtp2->date()};
}

void TDateRangeParts::SetPeriod(const TPeriod &period)
{
    dtp1->setDate(period.from);
    dtp2->setDate(period.to);
}

void TDateRangeParts::SetOptionOpen(bool open)
{
    // Shows or hides the panel's direct children, apart from the toggle. With a scroll box that
    // child is scrbOption; without one it is the date and button panels.
    for (QWidget *w : pnlOption->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w != btnOption)
            w->setVisible(open);
    }
    // Once closed, the panel shrinks to a 22-pixel strip that holds only the toggle arrow.
    pnlOption->setFixedWidth(open ? m_openWidth : 22);
    btnOption->setArrowType(open ? Qt::LeftArrow : Qt::RightArrow);
    // Keeps the checked state in step with the panel, because OptionOpen reads its answer from it.
    btnOption->setChecked(open);
}

bool TDateRangeParts::OptionOpen() const
{
    return btnOption->isChecked();
}

void TDateRangeParts::StepPeriod(NPeriodStep step)
{
    // Today's date comes from the local clock here, while BuildDateRange takes the server's date.
    SetPeriod(PeriodStep(step, Period(), QDate::currentDate()));
    _Filter->execute();
}

void TDateRangeParts::BuildDateRange(const TBuild &build)
{
    TfrmData *form = build.form;
    // Kept so that SetOptionOpen can restore the open width.
    m_openWidth = build.openWidth;

    // ---- actions ------------------------------------------------------------
    const auto make = [&](TArAction *&action, const char *name, const QString &caption, const QString &hint,
                          int image, std::function<void()> handler) {
        action = new TArAction(QLatin1String(name), caption, form);
        if (!hint.isEmpty())
            action->setToolTip(hint);
        if (image >= 0)
            action->setIcon(TfrmBase::ilBtn(image));
        action->setOnExecute(std::move(handler));
        build.addAction(action);
    };
    // Without a scroll box, "Bulan ini" also gets a tooltip.
    const bool journal = !build.scrollBox;
    make(_ThisMonth, "_ThisMonth", QStringLiteral("Bulan ini"), journal ? QStringLiteral("Bulan ini") : QString(), 13,
         [this] { StepPeriod(psThisMonth); });
    make(_PrevMonth, "_PrevMonth", QString(), QStringLiteral("Bulan sebelumnya"), 14, [this] { StepPeriod(psPrevMonth); });
    make(_NextMonth, "_NextMonth", QString(), QStringLiteral("Bulan berikutnya"), 15, [this] { StepPeriod(psNextMonth); });
    make(_Today, "_Today", QStringLiteral("Hari ini"), QStringLiteral("Hari ini"), 13, [this] { StepPeriod(psToday); });
    make(_PrevDay, "_PrevDay", QString(), QStringLiteral("Hari sebelumnya"), 14, [this] { StepPeriod(psPrevDay); });
    make(_NextDay, "_NextDay", QString(), QStringLiteral("Hari berikutnya"), 15, [this] { StepPeriod(psNextDay); });
    // Does nothing until the list binds its reload here.
    make(_Filter, "_Filter", QStringLiteral("Filter"), QStringLiteral("Filter data"), 17, [] {});
    make(_Reprint, "_Reprint", QStringLiteral("Cetak Nota"), QString(), build.reprintImage, [this, form] {
        // RefuseAccess is called for a user without the print right. A receipt is printed only
        // when SetNota has set a receipt kind above zero.
        if (!form->CanPrint())
            RefuseAccess();
        if (FJenisNota > 0)
            printNota(form, srPreview);
    });
    // The layout action checks no right; it also needs a receipt kind.
    make(_LayoutNota, "_LayoutNota", QStringLiteral("Layout"), QStringLiteral("Atur Layout Laporan"), 12, [this, form] {
        if (FJenisNota > 0)
            printNota(form, srDesign);
    });
    _LayoutNota->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F11));
    // Stays hidden until a list shows it; UpdateReprint enables it only while it is visible.
    _Reprint->setVisible(false);

    // ---- panel --------------------------------------------------------------
    pnlOption = new QFrame(form);
    pnlOption->setObjectName(QStringLiteral("pnlOption"));
    pnlOption->setFrameShape(QFrame::StyledPanel);
    auto *option = new QVBoxLayout(pnlOption);
    option->setContentsMargins(0, 0, 0, 0);
    option->setSpacing(2);
    btnOption = new QToolButton(pnlOption);
    btnOption->setObjectName(QStringLiteral("btnOption"));
    btnOption->setCheckable(true);
    btnOption->setAutoRaise(true);
    btnOption->setFocusPolicy(Qt::NoFocus);
    btnOption->setToolTip(QStringLiteral("Klik untuk menyembunyikan/menampilkan pilihan >>>"));
    // clicked passes the button's new checked state, which becomes the panel's state.
    QObject::connect(btnOption, &QToolButton::clicked, pnlOption, [this](bool open) { SetOptionOpen(open); });
    option->addWidget(btnOption, 0, Qt::AlignLeft);

    QWidget *content = pnlOption;
    QVBoxLayout *contentLayout = option;
    // With a scroll box, the date and button panels sit in a resizable scroll area that takes the
    // panel's spare height.
    if (build.scrollBox) {
        scrbOption = new QScrollArea(pnlOption);
        scrbOption->setObjectName(QStringLiteral("scrbOption"));
        scrbOption->setWidgetResizable(true);
        scrbOption->setFrameShape(QFrame::NoFrame);
        content = new QWidget;
        contentLayout = new QVBoxLayout(content);
        contentLayout->setContentsMargins(0, 0, 0, 0);
        scrbOption->setWidget(content);
        option->addWidget(scrbOption, 1);
    }

    pnlOptTanggal = new QFrame(content);
    pnlOptTanggal->setObjectName(QStringLiteral("pnlOptTanggal"));
    lblDari = new QLabel(QStringLiteral("Dari"), pnlOptTanggal);
    lblSampai = new QLabel(QStringLiteral("Sampai"), pnlOptTanggal);
    dtp1 = new TDateEdit(pnlOptTanggal);
    dtp2 = new TDateEdit(pnlOptTanggal);
    // Indonesian locale, so the "MMMM" part of the format shows Indonesian month names.
    const QLocale indonesian(QLocale::Indonesian, QLocale::Indonesia);
    for (QDateTimeEdit *d : {dtp1, dtp2}) {
        d->setLocale(indonesian);
        d->setDisplayFormat(QStringLiteral("dd MMMM yyyy"));
    }
    dtp1->setObjectName(QStringLiteral("dtp1"));
    dtp2->setObjectName(QStringLiteral("dtp2"));
    // Not auto-default, so Enter in a field does not press these buttons; each button takes its
    // state from its action.
    const auto button = [](QWidget *parent, const char *name, TArAction *action) {
        auto *b = new QPushButton(parent);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        BindActionButton(b, action);
        return b;
    };
    btnFilter = button(pnlOptTanggal, "btnFilter", _Filter);
    btnPrevMonth = button(pnlOptTanggal, "btnPrevMonth", _PrevMonth);
    btnThisMonth = button(pnlOptTanggal, "btnThisMonth", _ThisMonth);
    btnNextMonth = button(pnlOptTanggal, "btnNextMonth", _NextMonth);
    btnPrevDay = button(pnlOptTanggal, "btnPrevDay", _PrevDay);
    btnToday = button(pnlOptTanggal, "btnToday", _Today);
    btnNextDay = button(pnlOptTanggal, "btnNextDay", _NextDay);
    auto *tanggal = new QGridLayout(pnlOptTanggal);
    tanggal->setContentsMargins(4, 4, 4, 4);
    tanggal->addWidget(lblDari, 0, 0);
    tanggal->addWidget(dtp1, 0, 1, 1, 2);
    tanggal->addWidget(lblSampai, 1, 0);
    tanggal->addWidget(dtp2, 1, 1, 1, 2);
    tanggal->addWidget(btnFilter, 2, 0, 1, 3);
    tanggal->addWidget(btnPrevMonth, 3, 0);
    tanggal->addWidget(btnThisMonth, 3, 1);
    tanggal->addWidget(btnNextMonth, 3, 2);
    tanggal->addWidget(btnPrevDay, 4, 0);
    tanggal->addWidget(btnToday, 4, 1);
    tanggal->addWidget(btnNextDay, 4, 2);
    contentLayout->addWidget(pnlOptTanggal);

    pnlOptButton = new QFrame(content);
    pnlOptButton->setObjectName(QStringLiteral("pnlOptButton"));
    // Bound to the list's own actions, so their rights and handlers stay those of TfrmData.
    btnOptTambah = button(pnlOptButton, "btnOptTambah", form->_Insert);
    btnOptLihat = button(pnlOptButton, "btnOptLihat", form->_Lihat);
    btnOptUbah = button(pnlOptButton, "btnOptUbah", form->_Edit);
    btnOptHapus = button(pnlOptButton, "btnOptHapus", form->_Delete);
    btnOptReprint = button(pnlOptButton, "btnOptReprint", _Reprint);
    btnOptCetak = button(pnlOptButton, "btnOptCetak", form->_Cetak);
    auto *buttons = new QVBoxLayout(pnlOptButton);
    buttons->setContentsMargins(4, 4, 4, 4);
    // No focus, so clicking a button leaves the keyboard focus where it was.
    for (QPushButton *b : {btnOptTambah, btnOptLihat, btnOptUbah, btnOptHapus, btnOptReprint, btnOptCetak}) {
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    }
    contentLayout->addWidget(pnlOptButton);
    contentLayout->addStretch(1);

    // The panel goes left of the list.
    const int at = build.body->indexOf(form->pnlData);
    // pnlData is swapped for a row at the same index: the panel on the left and pnlData stretched
    // to its right. If pnlData is not in the body, indexOf gives -1 and the row is added at the
    // end.
    build.body->removeWidget(form->pnlData);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(pnlOption);
    row->addWidget(form->pnlData, 1);
    build.body->insertLayout(at, row, 1);
    // The list's own button panel is hidden, and the option panel's buttons take its place.
    form->pnlButton->hide();
    SetOptionOpen(true);

    // The month of the server's clock.
    const QDate today = ArDB ? ArDB->ServerTime().date() : QDate::currentDate();
    // psThisMonth ignores the range, so an empty one is enough. An invalid server date falls back
    // to the local date.
    SetPeriod(PeriodStep(psThisMonth, {}, today.isValid() ? today : QDate::currentDate()));
}

void TDateRangeParts::UpdateReprint(const TfrmData *form)
{
    // Enabled only while visible, with rows and with the print right. Marked as denied by the
    // right only when it is visible and has rows but the right is missing. With no rows it is
    // neither.
    _Reprint->setEnabled(_Reprint->isVisible() && form->CanPrint() && form->HasRows());
    _Reprint->setDeniedByRight(_Reprint->isVisible() && !form->CanPrint() && form->HasRows());
}

void TDateRangeParts::SetRangeVariables(TListReport *report, const TfrmData *form, bool withCabang) const
{
    const TCompanyInfo company = FormServices().Company ? FormServices().Company() : TCompanyInfo();
    const QDate from = dtp1->date();
    const QDate to = dtp2->date();
    report->setVariable(QStringLiteral("NamaPerusahaan"), company.Nama);
    report->setVariable(QStringLiteral("AlamatPerusahaan"), company.Alamat);
    report->setVariable(QStringLiteral("TelpPerusahaan"), company.Telp);
    report->setVariable(QStringLiteral("Judul"), form->windowTitle());
    // The Tgl and Tanggal variables get the same dates, so a layout can use either name.
    report->setVariable(QStringLiteral("Tgl1"), from);
    report->setVariable(QStringLiteral("Tgl2"), to);
    report->setVariable(QStringLiteral("Tanggal1"), from);
    report->setVariable(QStringLiteral("Tanggal2"), to);
    report->setVariable(QStringLiteral("NamaUser"), FormServices().UserName ? FormServices().UserName() : QString());
    if (withCabang)
        report->setVariable(QStringLiteral("cabang"), company.Telp);
}

void TDateRangeParts::printNota(TfrmData *form, NShowReport mode)
{
    // Nothing prints without rows, without the number field in the query, or when the current
    // row's number is null.
    if (!form->HasRows() || form->qryDaftar->fieldIndex(FNotaField) < 0 || form->qryDaftar->isNull(FNotaField))
        return;
    const QVariant number = form->qryDaftar->value(FNotaField);
    try {
        FormPrintNota(FJenisNota, number, mode);
    } catch (const SilentAbort &) {
        throw;
    } catch (const EArError &e) {
        ShowWarning(QStringLiteral("Tidak bisa mencetak nota\r\nPesan kesalahan : ") + e.message());
    } catch (const std::exception &e) {
        ShowWarning(QStringLiteral("Tidak bisa mencetak nota\r\nPesan kesalahan : ") + QString::fromLocal8Bit(e.what()));
    }
}
