/*
 * Runs the report window. A roll-out option panel holds the report picker, a date range with
 * period buttons, and the preview and layout buttons; it sits to the left of pnlData, where the
 * preview shows. A report sets its main query with SetSQL, which opens it at once, its title with
 * SetJudul, its file and alias, and its detail datasets with AddDataset, which keeps them in
 * FDetails. _Cetak and _Layout first run _PrepareDataset, which sets the report variables and the
 * company dataset, and then preview the report or open the designer. The range starts on the
 * current month of the local clock.
 */
#include "LapForm.h"

#include "ArAction.h"
#include "ArDataset.h"
#include "ArDateEdit.h"
#include "ArFormServices.h"
#include "ArFunctions.h"
#include "ArReports.h"
#include "ArStoredProc.h"

#include <QApplication>
#include <QDate>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Serves as both the caption and the tooltip of the toggle while the panel is open.
const QString kOptionCaption = QStringLiteral("Klik untuk menyembunyikan/menampilkan pilihan >>>");
// Widths in pixels of the open panel and of the closed strip.
constexpr int kOptionOpenWidth = 265;
constexpr int kOptionClosedWidth = 22;

// Splits a ';' list, trims each name and drops blank ones: "a; b;;" gives ["a", "b"].
QStringList fieldList(const QString &names)
{
    QStringList out;
    for (const QString &name : names.split(u';', Qt::SkipEmptyParts)) {
        if (!name.trimmed().isEmpty())
            out.append(name.trimmed());
    }
    return out;
}

// A menu caption as a title shows it: "&&" is an ampersand, a single "&"
// only marks the access key.
QString withoutAccessKey(const QString &caption)
{
    QString out;
    out.reserve(caption.size());
    // A '&' is skipped and the character after it is copied as written: "&Penjualan" gives
    // "Penjualan", "A&&B" gives "A&B", and a '&' at the end is dropped.
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && ++i == caption.size())
            break;
        out += caption[i];
    }
    return out;
}

} // namespace

TfrmLap::TfrmLap(QWidget *parent)
    : TfrmBase(parent)
    , pnlData(new QFrame(this))
    , pnlOption(new QFrame(this))
    , btnOption(new QToolButton(pnlOption))
    , btnPilihan(new QToolButton(pnlOption))
    , pnlOptTanggal(new QFrame(pnlOption))
    , lblDari(new QLabel(QStringLiteral("Dari"), pnlOptTanggal))
    , lblSampai(new QLabel(QStringLiteral("Sampai"), pnlOptTanggal))
    , dtp1(new TDateEdit(pnlOptTanggal))
    , dtp2(new TDateEdit(pnlOptTanggal))
    , btnPrevMonth(new QToolButton(pnlOptTanggal))
    , btnThisMonth(new QToolButton(pnlOptTanggal))
    , btnNextMonth(new QToolButton(pnlOptTanggal))
    , btnPrevDay(new QToolButton(pnlOptTanggal))
    , btnToday(new QToolButton(pnlOptTanggal))
    , btnNextDay(new QToolButton(pnlOptTanggal))
    , pnlOptButton(new QFrame(pnlOption))
    , btnOptCetak(new QPushButton(pnlOptButton))
    , btnOptLayout(new QPushButton(pnlOptButton))
    , pmLaporan(new QMenu(this))
    , FReport(std::make_unique<TArReport>())
    , FQuery(new TArDataset(this))
    , FProc(new TArStoredProc(this))
{
    setMinimumSize(700, 500);
    // Object names set in one pass from this table.
    const std::pair<QObject *, const char *> names[] = {
        {pnlData, "pnlData"},           {pnlOption, "pnlOption"},       {btnOption, "btnOption"},
        {btnPilihan, "btnPilihan"},     {pnlOptTanggal, "pnlOptTanggal"}, {lblDari, "lblDari"},
        {lblSampai, "lblSampai"},       {dtp1, "dtp1"},                 {dtp2, "dtp2"},
        {btnPrevMonth, "btnPrevMonth"}, {btnThisMonth, "btnThisMonth"}, {btnNextMonth, "btnNextMonth"},
        {btnPrevDay, "btnPrevDay"},     {btnToday, "btnToday"},         {btnNextDay, "btnNextDay"},
        {pnlOptButton, "pnlOptButton"}, {btnOptCetak, "btnOptCetak"},   {btnOptLayout, "btnOptLayout"},
        {pmLaporan, "pmLaporan"},       {FQuery, "FQuery"},             {FProc, "FProc"},
    };
    for (const auto &[object, name] : names)
        object->setObjectName(QLatin1String(name));

    // ---- layout -------------------------------------------------------------
    pnlData->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Watched so that the preview can follow resizes of pnlData (see eventFilter).
    pnlData->installEventFilter(this);

    btnOption->setText(kOptionCaption);
    btnOption->setToolTip(kOptionCaption);
    // The caption fits the open panel whole: a smaller letter rather than a cut.
    QFont optionFont = btnOption->font();
    // Shrinks the font in steps of 0.5 points until the caption fits in 249 pixels (the open width
    // less 16), but not below 6 points.
    while (optionFont.pointSizeF() > 6
           && QFontMetrics(optionFont).horizontalAdvance(kOptionCaption) > kOptionOpenWidth - 16)
        optionFont.setPointSizeF(optionFont.pointSizeF() - 0.5);
    btnOption->setFont(optionFont);
    btnOption->setAutoRaise(true);
    btnOption->setFocusPolicy(Qt::NoFocus);
    // The width policy is Ignored, so the long caption cannot widen the fixed-width panel.
    btnOption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The button is not checkable, so a click flips the state that OptionOpen reads.
    connect(btnOption, &QToolButton::clicked, this, [this] { SetOptionOpen(!OptionOpen()); });

    btnPilihan->setText(QStringLiteral("Pilih Laporan"));
    btnPilihan->setAutoRaise(true);
    btnPilihan->setMenu(pmLaporan);
    // One click opens pmLaporan straight away; this file adds no entries to it.
    btnPilihan->setPopupMode(QToolButton::InstantPopup);
    btnPilihan->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnPilihan->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    btnPilihan->setFocusPolicy(Qt::StrongFocus);

    const QLocale indonesian(QLocale::Indonesian, QLocale::Indonesia);
    for (TDateEdit *date : {dtp1, dtp2}) {
        date->setLocale(indonesian);
        date->setDisplayFormat(QStringLiteral("dd MMMM yyyy"));
    }
    auto *tanggal = new QGridLayout(pnlOptTanggal);
    tanggal->setContentsMargins(4, 4, 4, 4);
    tanggal->addWidget(lblDari, 0, 0);
    tanggal->addWidget(dtp1, 0, 1, 1, 3);
    tanggal->addWidget(lblSampai, 1, 0);
    tanggal->addWidget(dtp2, 1, 1, 1, 3);
    tanggal->addWidget(btnPrevMonth, 2, 1);
    tanggal->addWidget(btnThisMonth, 2, 2);
    tanggal->addWidget(btnNextMonth, 2, 3);
    tanggal->addWidget(btnPrevDay, 3, 1);
    tanggal->addWidget(btnToday, 3, 2);
    tanggal->addWidget(btnNextDay, 3, 3);
    // Column 2 takes the spare width, so "this month" and "today" are the wide buttons.
    tanggal->setColumnStretch(2, 1);
    for (QToolButton *b : {btnPrevMonth, btnThisMonth, btnNextMonth, btnPrevDay, btnToday, btnNextDay}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    btnThisMonth->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    btnToday->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *optButtons = new QHBoxLayout(pnlOptButton);
    optButtons->setContentsMargins(4, 4, 4, 4);
    for (QPushButton *b : {btnOptCetak, btnOptLayout}) {
        b->setAutoDefault(false);
        optButtons->addWidget(b);
    }

    auto *option = new QVBoxLayout(pnlOption);
    option->setContentsMargins(0, 0, 0, 0);
    option->setSpacing(2);
    option->addWidget(btnOption);
    option->addWidget(btnPilihan);
    option->addWidget(pnlOptTanggal);
    option->addWidget(pnlOptButton);
    option->addStretch(1);
    pnlOption->setFixedWidth(kOptionOpenWidth);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(pnlOption);
    row->addWidget(pnlData, 1);
    // The panel and pnlData go into the body as one row, with pnlData taking the spare width.
    bodyLayout()->addLayout(row, 1);
    setTabOrder(btnPilihan, dtp1);
    setTabOrder(dtp1, dtp2);
    setTabOrder(dtp2, btnOptCetak);
    setTabOrder(btnOptCetak, btnOptLayout);

    // ---- behaviour ------------------------------------------------------------
    FQuery->setReadOnly(true);
    // The preview shows inside pnlData rather than in a window of its own.
    FReport->PreviewIn = pnlData;
    createActions();
    // Sets the range to the current month before the window shows.
    _ThisMonth->execute();
}

TfrmLap::~TfrmLap()
{
    // Closes the preview first, then frees the report before FDetails, so the report never points
    // at detail datasets that are already freed.
    if (FReport->IsPreviewOpen())
        FReport->ClosePreview();
    FReport.reset();
    FDetails.clear();
}

void TfrmLap::createActions()
{
    _Cetak = makeAction("_Cetak", QStringLiteral("Pratinjau"), QStringLiteral("Pratinjau Laporan"),
                        {QKeySequence(Qt::CTRL | Qt::Key_P)}, 10);
    _Layout = makeAction("_Layout", QStringLiteral("Layout"), QStringLiteral("Atur Layout Laporan"),
                         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12)}, 12);
    _PrepareDataset = makeAction("_PrepareDataset", QStringLiteral("Prepare"), {}, {}, -1);
    _ThisMonth = makeAction("_ThisMonth", QStringLiteral("Bulan Ini"), {}, {}, 13);
    _PrevMonth = makeAction("_PrevMonth", QString(), QStringLiteral("Bulan sebelumnya"), {}, 14);
    _NextMonth = makeAction("_NextMonth", QString(), QStringLiteral("Bulan berikutnya"), {}, 15);
    _Today = makeAction("_Today", QStringLiteral("Hari Ini"), {}, {}, 13);
    _PrevDay = makeAction("_PrevDay", QString(), QStringLiteral("Hari sebelumnya"), {}, 14);
    _NextDay = makeAction("_NextDay", QString(), QStringLiteral("Hari berikutnya"), {}, 15);
    // _PrepareDataset is left off the window's action list; runReport is what runs it.
    for (TArAction *a : {_Cetak, _Layout, _ThisMonth, _PrevMonth, _NextMonth, _Today, _PrevDay, _NextDay})
        addFormAction(a);

    BindActionButton(btnOptCetak, _Cetak);
    BindActionButton(btnOptLayout, _Layout);
    BindActionButton(btnThisMonth, _ThisMonth);
    BindActionButton(btnPrevMonth, _PrevMonth);
    BindActionButton(btnNextMonth, _NextMonth);
    BindActionButton(btnToday, _Today);
    BindActionButton(btnPrevDay, _PrevDay);
    BindActionButton(btnNextDay, _NextDay);

    _Cetak->setOnExecute([this] { runReport(_Cetak, false); });
    _Layout->setOnExecute([this] { runReport(_Layout, true); });
    _PrepareDataset->setOnExecute([this] {
        const TFormServices &services = FormServices();
        const TCompanyInfo company = services.Company ? services.Company() : TCompanyInfo();
        const QString user = services.UserName ? services.UserName() : QString();
        const QDate from = dtp1->date();
        const QDate to = dtp2->date();
        // cabang gets the company telephone, and the Tgl and Tanggal names carry the same dates.
        FReport->SetVariables({QStringLiteral("NamaPerusahaan"), QStringLiteral("AlamatPerusahaan"),
                               QStringLiteral("TelpPerusahaan"), QStringLiteral("Judul"), QStringLiteral("Tgl1"),
                               QStringLiteral("Tgl2"), QStringLiteral("Tanggal1"), QStringLiteral("Tanggal2"),
                               QStringLiteral("NamaUser"), QStringLiteral("cabang")},
                              {company.Nama, company.Alamat, company.Telp, windowTitle(), from, to, from, to, user,
                               company.Telp});
        // Also frees the datasets that AddDataset kept, so details added before a run do not
        // survive this base preparation.
        FReport->ClearDatasets();
        FDetails.clear();
        // Built by the report at each preparation: no text of it becomes SQL,
        // and a new date range or report name shows at once.
        FReport->AddCompanyDataset({{QStringLiteral("Judul"), windowTitle()},
                                    {QStringLiteral("NamaLaporan"), FNamaLaporan},
                                    {QStringLiteral("Tgl1"), from},
                                    {QStringLiteral("Tgl2"), to},
                                    {QStringLiteral("NamaUser"), user}});
    });

    // Month steps start from the first day of dtp1's month: with dtp1 in mid-March, -1 gives 1
    // February up to February's last day.
    const auto month = [this](int step) {
        const QDate first = GetFirstDayOfMonth(dtp1->date()).addMonths(step);
        setRange(first, GetLastDayOfMonth(first));
    };
    const auto day = [this](int step) {
        const QDate date = dtp1->date().addDays(step);
        setRange(date, date);
    };
    // "This month" and "today" use the local clock; none of these steps runs a report.
    _ThisMonth->setOnExecute([this] {
        const QDate today = QDate::currentDate();
        setRange(GetFirstDayOfMonth(today), GetLastDayOfMonth(today));
    });
    _PrevMonth->setOnExecute([month] { month(-1); });
    _NextMonth->setOnExecute([month] { month(1); });
    _Today->setOnExecute([this] { setRange(QDate::currentDate(), QDate::currentDate()); });
    _PrevDay->setOnExecute([day] { day(-1); });
    _NextDay->setOnExecute([day] { day(1); });
}

// ---- operations -----------------------------------------------------------------

void TfrmLap::SetSQL(const QString &sql)
{
    // The query is opened at once, so a bad statement fails here rather than when the report runs.
    FQuery->close();
    FQuery->setSQL(sql);
    FQuery->open();
    FReport->Dataset = FQuery;
}

void TfrmLap::SetJudul(const QString &name)
{
    // The title base is taken only once, so a second SetJudul replaces the name instead of adding
    // another " :: " part.
    if (FTitleBase.isEmpty())
        FTitleBase = titleText();
    FNamaLaporan = name;
    SetTitleText(FTitleBase + QStringLiteral(" :: ") + withoutAccessKey(name));
}

void TfrmLap::SetAlias(const QString &alias)
{
    FReport->Alias = alias;
}

void TfrmLap::SetFileName(const QString &fileName)
{
    FReport->FileName = fileName;
}

TArDataset *TfrmLap::AddDataset(const QString &alias, const QString &masterFields, const QString &sql,
                                const QString &linkedFields)
{
    auto query = std::make_unique<TArDataset>();
    // Read-only and not opened here; the report owns its use.
    query->setReadOnly(true);
    query->setSQL(sql);
    const QStringList master = fieldList(masterFields);
    const QStringList linked = fieldList(linkedFields);
    // Linked to the master only when both field lists have names; their lengths are not compared.
    // Otherwise the dataset is added without a link.
    if (!master.isEmpty() && !linked.isEmpty())
        FReport->AddDataset(query.get(), alias, master, linked);
    else
        FReport->AddDataset(query.get(), alias);
    // FDetails owns the dataset. The returned pointer lasts until the next preparation or until
    // the window is destroyed.
    FDetails.push_back(std::move(query));
    return FDetails.back().get();
}

void TfrmLap::SetOptionOpen(bool open)
{
    // The toggle stays visible, and while closed it shows only ">>>".
    for (QWidget *w : {static_cast<QWidget *>(btnPilihan), static_cast<QWidget *>(pnlOptTanggal),
                       static_cast<QWidget *>(pnlOptButton)})
        w->setVisible(open);
    btnOption->setText(open ? kOptionCaption : QStringLiteral(">>>"));
    pnlOption->setFixedWidth(open ? kOptionOpenWidth : kOptionClosedWidth);
}

bool TfrmLap::OptionOpen() const
{
    // isHidden rather than isVisible, so the answer is right before the window is shown.
    return !pnlOptTanggal->isHidden();
}

// ---- running a report -------------------------------------------------------------

void TfrmLap::runReport(TArAction *action, bool design)
{
    // The wait cursor and a disabled action cover the run. The scope guard re-enables the action
    // and restores the cursor on every exit, exceptions included; the flag makes sure the cursor
    // is restored only once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    action->setEnabled(false);
    bool cursorSet = true;
    const auto restoreCursor = [&cursorSet] {
        if (cursorSet)
            QApplication::restoreOverrideCursor();
        cursorSet = false;
    };
    const auto done = qScopeGuard([&] {
        action->setEnabled(true);
        restoreCursor();
    });

    // The preparation runs before the main dataset is read.
    _PrepareDataset->execute();
    TArDataset *main = FReport->Dataset;
    if (main && !main->isActive())
        main->open();
    if (design) {
        restoreCursor();   // the designer is a window of its own
        FReport->Design();
        return;
    }
    if (main)
        main->first();
    // The cursor is restored before the "Data tidak ditemukan" warning appears.
    if (!main || main->isEmpty()) {
        restoreCursor();
        ShowWarning(QStringLiteral("Data tidak ditemukan"), true);
    }
    FReport->Preview();
}

void TfrmLap::setRange(const QDate &from, const QDate &to)
{
    // Sets the range only; the report reads it the next time it is prepared.
    dtp1->setDate(from);
    dtp2->setDate(to);
}

// ---- window ----------------------------------------------------------------------

void TfrmLap::btnCloseClick()
{
    // The Close button first closes an open preview and only then the window.
    if (FReport->IsPreviewOpen()) {
        FReport->ClosePreview();
        return;
    }
    close();
}

bool TfrmLap::eventFilter(QObject *watched, QEvent *event)
{
    // FReport is checked because the destructor frees it while pnlData may still get events.
    if (watched == pnlData && event->type() == QEvent::Resize && FReport)
        FReport->ResizePreview();
    return TfrmBase::eventFilter(watched, event);
}

void TfrmLap::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    // Runs only at the first show caused by the program: it takes the title base if SetJudul has
    // not, and puts the focus on the report picker.
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    if (FTitleBase.isEmpty())
        FTitleBase = titleText();
    btnPilihan->setFocus();
}

void TfrmLap::wheelEvent(QWheelEvent *event)
{
    // With no preview open the wheel goes to the base; with one open it scrolls the preview, or
    // zooms it with the modifier that WheelStep reports.
    if (!FReport->IsPreviewOpen()) {
        TfrmBase::wheelEvent(event);
        return;
    }
    const TWheelStep wheel = WheelStep(event);
    FReport->ScrollPreview(wheel.step, wheel.sideways, wheel.zoom);
    event->accept();
}
