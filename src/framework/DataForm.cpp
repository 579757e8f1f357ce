/*
 * Implements the list window: a keyword bar and button row over a grid bound to `qryDaftar`, with
 * a footer counter and a right-click menu. Each command action first checks the rights read by
 * `SetHakAkses`, and `UpdateActions` enables actions by those rights and by whether the list has
 * rows. Typing filters the loaded rows at once through per-row, case-folded search texts, cached
 * by storage row and kept in step with the dataset's row signals. After a 300 ms pause the list is
 * read again. In picker mode Enter and double-click choose the current row and accept the dialog.
 * After a post the keyword is cleared and the list may be read again.
 */
#include "DataForm.h"

#include "ArAction.h"
#include "ArControls.h"
#include "ArDBGrid.h"
#include "ArEngineListReport.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "ArListReport.h"
#include "ArQuery.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

TfrmData::TfrmData(QWidget *parent)
    : TfrmBase(parent)
    , pnlData(new QFrame(this))
    , pnlBottom(new QFrame(pnlData))
    , pnlCari(new QFrame(pnlBottom))
    , lblKeyword(new QLabel(QStringLiteral("Pencarian"), pnlCari))
    , edtKeyword(new QLineEdit(pnlCari))
    , btnRefresh(new QPushButton(QStringLiteral("Refresh"), pnlCari))
    , btnPilih(new QPushButton(pnlCari))
    , pnlButton(new QFrame(pnlBottom))
    , btnTambah(new QPushButton(pnlButton))
    , btnUbah(new QPushButton(pnlButton))
    , btnHapus(new QPushButton(pnlButton))
    , btnCetak(new QPushButton(pnlButton))
    , btnImport(new QPushButton(pnlButton))
    , pnlGrid(new QFrame(pnlData))
    , dbgDaftar(new TArDBGrid(pnlGrid))
    , ftrDaftar(dbgDaftar->footer())
    , qryDaftar(new TArDataset(this))
    , pmDaftar(new QMenu(this))
    , tmrCari(new QTimer(this))
{
    setMinimumSize(800, 500);
    // Each child's object name is its member name, so it can be found by that name.
    const std::pair<QObject *, const char *> names[] = {
        {pnlData, "pnlData"},     {pnlBottom, "pnlBottom"}, {pnlCari, "pnlCari"},     {lblKeyword, "lblKeyword"},
        {edtKeyword, "edtKeyword"}, {btnRefresh, "btnRefresh"}, {btnPilih, "btnPilih"}, {pnlButton, "pnlButton"},
        {btnTambah, "btnTambah"}, {btnUbah, "btnUbah"},     {btnHapus, "btnHapus"},   {btnCetak, "btnCetak"},
        {btnImport, "btnImport"}, {pnlGrid, "pnlGrid"},     {dbgDaftar, "dbgDaftar"}, {ftrDaftar, "ftrDaftar"},
        {qryDaftar, "qryDaftar"}, {pmDaftar, "pmDaftar"},   {tmrCari, "tmrCari"},
    };
    for (const auto &[object, name] : names)
        object->setObjectName(QLatin1String(name));

    // ---- layout -----------------------------------------------------------
    QFont keywordFont(QStringLiteral("Arial"));
    keywordFont.setPixelSize(15);
    edtKeyword->setFont(keywordFont);
    edtKeyword->setClearButtonEnabled(true);
    // Both filters are served by `eventFilter`: Down in the keyword edit moves to the grid, and a
    // resize of `pnlData` resizes an open report preview.
    edtKeyword->installEventFilter(this);
    pnlData->installEventFilter(this);
    auto *cari = new QHBoxLayout(pnlCari);
    cari->setContentsMargins(6, 0, 6, 0);
    cari->addWidget(lblKeyword);
    cari->addWidget(edtKeyword, 1);
    cari->addWidget(btnRefresh);
    cari->addWidget(btnPilih);

    pnlButton->setMinimumWidth(330);
    pnlButton->setMaximumWidth(414);
    auto *buttons = new QHBoxLayout(pnlButton);
    buttons->setContentsMargins(0, 0, 6, 0);
    // With no focus and no auto-default, these buttons never take the focus from the grid or an
    // edit, and Enter in the window is not turned into a click on them.
    for (QPushButton *b : {btnTambah, btnUbah, btnHapus, btnCetak, btnImport}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    btnRefresh->setFocusPolicy(Qt::NoFocus);
    btnRefresh->setAutoDefault(false);
    // `btnPilih` takes no focus until `SetPilihMode(true)` gives it `StrongFocus`; until then the
    // tab order below skips it.
    btnPilih->setAutoDefault(false);
    btnPilih->setFocusPolicy(Qt::NoFocus);
    SetGlyph(btnRefresh, 4);

    pnlBottom->setFixedHeight(45);
    auto *bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(pnlCari, 1);
    bottom->addWidget(pnlButton);

    QFont footerFont = ftrDaftar->font();
    footerFont.setBold(true);
    ftrDaftar->setFont(footerFont);
    QPalette footerPalette = ftrDaftar->palette();
    footerPalette.setColor(QPalette::WindowText, QColor(128, 0, 0));
    ftrDaftar->setPalette(footerPalette);
    dbgDaftar->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *grid = new QVBoxLayout(pnlGrid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(dbgDaftar, 1);
    grid->addWidget(ftrDaftar);
    ftrDaftar->show();

    auto *data = new QVBoxLayout(pnlData);
    data->setContentsMargins(0, 0, 0, 0);
    data->setSpacing(0);
    data->addWidget(pnlBottom);
    data->addWidget(pnlGrid, 1);
    bodyLayout()->addWidget(pnlData, 1);
    setTabOrder(edtKeyword, btnPilih);
    setTabOrder(btnPilih, dbgDaftar);

    // ---- behaviour --------------------------------------------------------
    createActions();
    dbgDaftar->setDataset(qryDaftar);
    // Single shot: each keystroke restarts the pause. Keys typed 100 ms apart read the list once,
    // 300 ms after the last key.
    tmrCari->setSingleShot(true);
    tmrCari->setInterval(300);
    connect(tmrCari, &QTimer::timeout, this, [this] { RunGuarded(this, [this] { searchTimeout(); }); });
    // `textChanged` also fires when code sets the text, so any change filters at once.
    // `textEdited` fires only for the user's own typing, and only that marks a search as pending
    // and starts the reread timer.
    connect(edtKeyword, &QLineEdit::textChanged, this, [this] { keywordChanged(); });
    connect(edtKeyword, &QLineEdit::textEdited, this, [this] {
        m_searchPending = true;
        UpdateActions();
        tmrCari->start();
    });
    ConnectGuarded(btnRefresh, &QPushButton::clicked, this, [this] { _Refresh->execute(); });
    ConnectGuarded(dbgDaftar, &QAbstractItemView::doubleClicked, this, [this] { gridDoubleClicked(); });
    // Opening the popup moves the focus on from the grid.
    connect(dbgDaftar, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        focusNextControl(dbgDaftar, false);
        pmDaftar->exec(dbgDaftar->viewport()->mapToGlobal(pos));
    });

    // The search texts follow the stored rows: all of them are built as rows
    // arrive, a changed row's text again when the search next reads it.
    connect(qryDaftar, &TArDataset::rowsReplaced, this, &TfrmData::buildSearchTexts);
    // `origin` gives, for each merged row, its old storage index. Texts move to their new places,
    // and any other index leaves a null text to be built later. For example, origin {2, -1, 0}
    // gives [old 2, null, old 0].
    connect(qryDaftar, &TArDataset::rowsMerged, this, [this](const QList<int> &origin) {
        QList<QString> texts;
        texts.reserve(origin.size());
        for (const int o : origin)
            texts.append(o >= 0 && o < m_searchText.size() ? std::move(m_searchText[o]) : QString());
        m_searchText = std::move(texts);
    });
    // A null text is rebuilt by `searchText` the next time the filter reads that row.
    connect(qryDaftar, &TArDataset::rowChanged, this, [this](int row) {
        if (row >= 0 && row < qryDaftar->recordCount()) {
            const int storage = qryDaftar->storageRowAt(row);
            if (storage < m_searchText.size())
                m_searchText[storage] = QString();
        }
    });
    // The entry is removed, not cleared, so every later text moves down one index.
    connect(qryDaftar, &TArDataset::rowAboutToBeRemoved, this, [this](int row) {
        const int storage = qryDaftar->storageRowAt(row);
        if (storage < m_searchText.size())
            m_searchText.removeAt(storage);
    });
    connect(qryDaftar, &TArDataset::resetDone, this, &TfrmData::listChanged);
    connect(qryDaftar, &TArDataset::rowInserted, this, &TfrmData::listChanged);
    connect(qryDaftar, &TArDataset::rowRemoved, this, &TfrmData::listChanged);
    connect(qryDaftar, &TArDataset::stateChanged, this, [this] {
        // Each time the list opens its fields get their display formats.
        if (qryDaftar->isActive() && !m_listOpen)
            RunGuarded(this, [this] { SetFieldFormats(qryDaftar); });
        m_listOpen = qryDaftar->isActive();
        dbgDaftar->viewport()->update();
        // The counter leaves out a row being inserted until it is saved.
        if (m_listOpen)
            RunGuarded(this, [this] { _OnGetTotal->execute(); });
        UpdateActions();
    });
    // `afterPost` is virtual, so a derived window's override runs after each post of the list.
    qryDaftar->setAfterPost([this](TArDataset &) { afterPost(); });
    // Inside this constructor the virtual call reaches only `TfrmData::UpdateActions`; derived
    // windows call it again in their own constructors.
    UpdateActions();
}

TfrmData::~TfrmData()
{
    // Through `FreeReport`, an open preview is closed before the report is destroyed.
    FreeReport();
}

void TfrmData::createActions()
{
    _Refresh = makeAction("_Refresh", QStringLiteral("Refresh"), {}, {QKeySequence(Qt::Key_F5)}, 4);
    _Insert = makeAction("_Insert", QStringLiteral("&Tambah"), {}, {QKeySequence(Qt::Key_Insert)}, 1);
    _Edit = makeAction("_Edit", QStringLiteral("&Ubah"), QStringLiteral("Ubah"), {QKeySequence(Qt::Key_F2)}, 2);
    _Delete = makeAction("_Delete", QStringLiteral("&Hapus"), QStringLiteral("Hapus"),
                         {QKeySequence(Qt::SHIFT | Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_Delete)}, 3);
    _Cetak = makeAction("_Cetak", QStringLiteral("Cetak"), QStringLiteral("Cetak Laporan"),
                        {QKeySequence(Qt::CTRL | Qt::Key_P)}, 6);
    _Lihat = makeAction("_Lihat", QStringLiteral("Lihat Detail"), QStringLiteral("Lihat Detail"), {}, 5);
    _Layout = makeAction("_Layout", QStringLiteral("Layout"), QStringLiteral("Atur Layout Laporan"),
                         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12)}, 12);
    _Pilih = makeAction("_Pilih", QStringLiteral("&Pilih"), {},
                        {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}, 8);
    // These three are hooks, not commands: they get no button, menu entry or form registration. A
    // window may give them its own handler, as `TfrmDataDtlOpt` does for `_OnPrepareReport`.
    _OnGetTotal = makeAction("_OnGetTotal", QStringLiteral("On Get Total"), {}, {}, -1);
    _OnDelete = makeAction("_OnDelete", QStringLiteral("On Delete"), {}, {}, -1);
    _OnPrepareReport = makeAction("_OnPrepareReport", QStringLiteral("_OnPrepareReport"), {}, {}, -1);
    _import = makeAction("_import", QStringLiteral("&Import"), {}, {}, 16);
    for (TArAction *a : {_Refresh, _Insert, _Edit, _Delete, _Cetak, _Lihat, _Layout, _Pilih, _import})
        addFormAction(a);
    // Hidden actions stay disabled, because `UpdateActions` enables only visible ones. `SetReport`
    // shows Print and `SetPilihMode` shows Pilih.
    _Cetak->setVisible(false);
    _Pilih->setVisible(false);
    _import->setVisible(false);
    _import->setEnabled(false);

    BindActionButton(btnTambah, _Insert);
    BindActionButton(btnUbah, _Edit);
    BindActionButton(btnHapus, _Delete);
    BindActionButton(btnCetak, _Cetak);
    BindActionButton(btnImport, _import);
    BindActionButton(btnPilih, _Pilih);

    pmDaftar->addAction(_Refresh);
    pmDaftar->addSeparator();
    pmDaftar->addAction(_Insert);
    pmDaftar->addAction(_Edit);
    pmDaftar->addAction(_Delete);
    pmDaftar->addSeparator();
    pmDaftar->addAction(_Cetak);

    // Stopping the timer and clearing the pending flag keep a keyword still waiting from reading
    // the list a second time. A list with no SQL is not read.
    _Refresh->setOnExecute([this] {
        tmrCari->stop();
        m_searchPending = false;
        if (!qryDaftar->sql().isEmpty())
            RefreshDataset(qryDaftar, rmBookmark);
        UpdateActions();
    });
    _Insert->setOnExecute([this] {
        if (!FCanAdd)
            RefuseAccess();
    });
    // The order matters: an empty list is left silently before the rights are checked, and only a
    // user who may delete is asked to confirm.
    _Edit->setOnExecute([this] {
        if (!HasRows())
            AbortSilently();
        if (!FCanEdit)
            RefuseAccess();
    });
    _Delete->setOnExecute([this] {
        if (!HasRows())
            AbortSilently();
        if (!FCanDelete)
            RefuseAccess();
        if (!ShowConfirm(QStringLiteral("Yakin ingin menghapus data?")))
            AbortSilently();
    });
    // With a report, the list is read again first. When the report prints `qryDaftar`, an empty
    // list ends Print silently. A report with its own query is checked afterwards, and only if
    // that query was opened and came back empty.
    _Cetak->setOnExecute([this] {
        TArDataset *data = FReport ? FReport->dataset() : nullptr;
        if (data) {
            _Refresh->execute();
            // A report's own query is read when the report is prepared: until
            // then the list says whether there is anything to print.
            if (data == qryDaftar ? data->isEmpty() : !HasRows())
                return;
        }
        if (!FCanPrint)
            RefuseAccess();
        if (!FReport)
            return;
        FReport->preview();
        if (data && data != qryDaftar && data->isActive() && data->isEmpty())
            ShowWarning(QStringLiteral("Data tidak ditemukan"));
    });
    _Layout->setOnExecute([this] {
        if (FReport)
            FReport->design();
    });
    // An empty list cannot be chosen, so the focus goes back to the keyword to search again.
    _Pilih->setOnExecute([this] {
        if (!HasRows()) {
            edtKeyword->setFocus();
            return;
        }
        accept();
    });
    _OnGetTotal->setOnExecute([this] {
        if (!qryDaftar->isActive())
            return;
        // A row being inserted is not data until it is saved.
        const int rows = qryDaftar->recordCount() - (qryDaftar->state() == TArDataset::dsInsert ? 1 : 0);
        // Example: 10 records while a new row is being inserted give "9 data".
        SetFooter({QString()}, {QString::number(rows) + QStringLiteral(" data")},
                  {Qt::AlignLeft | Qt::AlignVCenter}, true);
    });
    _OnPrepareReport->setOnExecute([this] {
        if (!FReport)
            return;
        // A missing company or user-name service leaves those variables empty rather than failing.
        const TCompanyInfo company = FormServices().Company ? FormServices().Company() : TCompanyInfo();
        PrepareListReport(FReport.get(),
                          {QStringLiteral("NamaPerusahaan"), QStringLiteral("AlamatPerusahaan"),
                           QStringLiteral("TelpPerusahaan"), QStringLiteral("Judul"), QStringLiteral("NamaUser")},
                          {company.Nama, company.Alamat, company.Telp, windowTitle(),
                           FormServices().UserName ? FormServices().UserName() : QString()});
    });
}

// ---- operations -----------------------------------------------------------------

void TfrmData::SetBaseSQL(const QString &sql)
{
    FBaseSQL = sql;
    qryDaftar->setSQL(sql);
}

// Each right is read once per call and cached. Actions are updated at once, and the print right is
// returned to the caller.
bool TfrmData::SetHakAkses(int menuIndex)
{
    FMenuIndex = menuIndex;
    FCanView = FormHakAkses(menuIndex, haStatus);
    FCanAdd = FormHakAkses(menuIndex, haTambah);
    FCanEdit = FormHakAkses(menuIndex, haUbah);
    FCanDelete = FormHakAkses(menuIndex, haHapus);
    FCanPrint = FormHakAkses(menuIndex, haCetak);
    UpdateActions();
    return FCanPrint;
}

void TfrmData::SetReport(const QString &layoutFile, const QString &alias, TArDataset *dataset)
{
    // Without a layout file, Print stays hidden. Once a report exists, later calls only show Print
    // again, and the first call's layout and dataset are kept.
    if (layoutFile.isEmpty())
        return;
    _Cetak->setVisible(true);
    if (!FReport && FormServices().CreateListReport) {
        // With no dataset given, the report prints the list itself, and its preview opens inside
        // `pnlData`.
        FReport = FormServices().CreateListReport(layoutFile, alias, dataset ? dataset : qryDaftar, pnlData);
        if (FReport) {
            FReport->OnPrepare = [this] { _OnPrepareReport->execute(); };
            // A list without its own layout prints what its grid shows.
            FReport->Columns = [this] {
                return FReport && FReport->dataset() == dbgDaftar->dataset() ? ListColumnsOfGrid(*dbgDaftar)
                                                                              : QList<TListColumn>();
            };
        }
    }
    UpdateActions();
}

void TfrmData::FreeReport()
{
    if (!FReport)
        return;
    if (FReport->previewOpen())
        FReport->closePreview();
    FReport.reset();
}

void TfrmData::PrepareListReport(TListReport *report, const QStringList &names, const QVariantList &values)
{
    if (!report)
        return;
    report->setVariables(names, values);
    // Built by the report from the company data at each preparation: no
    // company text becomes SQL, and a changed setting prints at once.
    report->addCompanyDataset();
}

void TfrmData::SetPilihMode(bool on)
{
    m_pilihMode = on;
    _Pilih->setVisible(on);
    btnPilih->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    btnRefresh->setVisible(!on);
    UpdateActions();
}

bool TfrmData::PilihMode() const
{
    return m_pilihMode;
}

void TfrmData::SetFilter(const QString &filterText, TArDataset::Filter filter)
{
    FFilterText = filterText;
    // An empty filter text drops the extra predicate, whatever `filter` was passed, so only the
    // keyword is left.
    m_filter = filterText.isEmpty() ? TArDataset::Filter() : std::move(filter);
    applyFilter();
    _OnGetTotal->execute();
}

void TfrmData::SetFooter(const QStringList &fieldNames, const QStringList &texts,
                         const QList<Qt::Alignment> &alignments, bool simple)
{
    // Lists of unequal length, or empty lists, are ignored. In simple mode only the first text is
    // used, as the footer's single line.
    if (fieldNames.isEmpty() || fieldNames.size() != texts.size() || texts.size() != alignments.size())
        return;
    if (simple) {
        dbgDaftar->setFooterSimpleText(texts.first());
        return;
    }
    dbgDaftar->setFooterSimpleText(QString());
    for (qsizetype i = 0; i < fieldNames.size(); ++i)
        dbgDaftar->setFooterText(dbgDaftar->columnOfField(fieldNames[i]), texts[i], alignments[i]);
}

bool TfrmData::HasRows() const
{
    return qryDaftar->isActive() && !qryDaftar->isEmpty();
}

void TfrmData::UpdateActions()
{
    const bool rows = HasRows();
    // A visible action is marked denied only when the rows would allow it but the rights do not.
    // For example, with no edit right and 5 rows, Edit is disabled and denied; on an empty list it
    // is only disabled.
    const auto set = [](TArAction *action, bool right, bool otherwise) {
        action->setEnabled(action->isVisible() && right && otherwise);
        action->setDeniedByRight(action->isVisible() && !right && otherwise);
    };
    set(_Insert, FCanAdd, true);
    set(_Lihat, FCanView, rows);
    set(_Edit, FCanEdit, rows);
    set(_Delete, FCanDelete, rows);
    set(_Cetak, FCanPrint, FReport != nullptr && rows);
    const bool editing = qryDaftar->state() == TArDataset::dsEdit || qryDaftar->state() == TArDataset::dsInsert;
    // Choosing is blocked while a row is being edited, or while a typed keyword still waits for
    // the list to be read again.
    _Pilih->setEnabled(_Pilih->isVisible() && !editing && !m_searchPending);
}

// ---- keyword search -----------------------------------------------------------------

void TfrmData::applyFilter()
{
    // The word is case-folded but not trimmed, so a leading or trailing space is part of what must
    // match.
    const QString word = edtKeyword->text().toCaseFolded();
    const bool blank = word.trimmed().isEmpty();
    TArDataset::Filter extra = m_filter;
    // A blank keyword with no extra predicate removes the filter entirely instead of installing
    // one that passes every row.
    if (blank && !extra) {
        qryDaftar->clearFilter();
        return;
    }
    // The predicate captures the word and extra predicate by value, so a later keyword takes
    // effect only through another `applyFilter`.
    qryDaftar->setFilter([this, word, blank, extra](const TArRecord &record) {
        if (extra && !extra(record))
            return false;
        return blank || searchText(record).contains(word);
    });
}

const QString &TfrmData::searchText(const TArRecord &record)
{
    // Texts are indexed by storage row, not by visible position, so filtering and sorting do not
    // move them. The list grows on demand, and a null entry means not yet built.
    const int row = record.storageRow();
    if (m_searchText.size() <= row)
        m_searchText.resize(row + 1);
    QString &text = m_searchText[row];
    if (text.isNull())
        text = joinedText(record);
    return text;
}

namespace {

// Every field, shown or not, each followed by "|", case-folded. Text values
// are appended without a copy; letters are folded in place while they are
// plain ASCII, which is what most rows hold. Reads the row only, so rows can
// be joined on several threads.
QString searchTextOf(const TArRecord &record, int fields, qsizetype reserve)
{
    QString joined;
    joined.reserve(reserve);
    for (int f = 0; f < fields; ++f) {
        const QVariant &v = record.at(f);
        if (v.typeId() == QMetaType::QString)
            joined += *static_cast<const QString *>(v.constData());
        else if (v.typeId() == QMetaType::Int)
            joined += QString::number(*static_cast<const int *>(v.constData()));
        else
            joined += TArField::text(v);
        joined += u'|';
    }
    // A first non-ASCII character hands the whole string to `toCaseFolded`. Letters lowered before
    // it are unaffected, since folding leaves lowercase ASCII as it is. For example, "Budi|12|"
    // becomes "budi|12|".
    for (QChar &c : joined) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return std::move(joined).toCaseFolded();
        if (u >= u'A' && u <= u'Z')
            c = QChar(u + 32);
    }
    return joined;
}

} // namespace

QString TfrmData::joinedText(const TArRecord &record)
{
    ++m_searchTextsBuilt;
    return searchTextOf(record, qryDaftar->fieldCount(), 128);
}

void TfrmData::buildSearchTexts()
{
    // The list is sized to the stored rows, not the filtered ones, so each index is a storage row.
    const int rows = qryDaftar->storedRowCount();
    m_searchText = QList<QString>(rows);
    m_searchTextsBuilt += rows;
    const int fields = qryDaftar->fieldCount();
    // A long list is joined on a few threads: the rows only are read.
    QString *out = m_searchText.data();
    ForEachSlice(rows, [this, out, fields](int begin, int end) {
        for (int s = begin; s < end; ++s)
            out[s] = searchTextOf(TArRecord(*qryDaftar, s), fields, 128);
    });
}

void TfrmData::keywordChanged()
{
    // A list that cannot switch its filter (an edit that does not post)
    // keeps the filter it had; why it could not is shown.
    RunGuarded(this, [this] { applyFilter(); });
    // The pause before reading the list again counts from the filtered list.
    if (tmrCari->isActive())
        tmrCari->start();
}

// A list with no SQL is only filtered in memory. A blank keyword, a closed list, or an override
// that does not read the list itself leads to a full reread.
void TfrmData::searchTimeout()
{
    tmrCari->stop();
    m_searchPending = false;
    UpdateActions();
    if (qryDaftar->sql().isEmpty())
        return;
    const QString keyword = edtKeyword->text();
    if (keyword.trimmed().isEmpty() || !qryDaftar->isActive() || !refreshForKeyword(keyword))
        RefreshDataset(qryDaftar, rmBookmark);
}

// The base never reads the list itself. An override returns true once it has read the list for
// this keyword.
bool TfrmData::refreshForKeyword(const QString &)
{
    return false;
}

void TfrmData::listChanged()
{
    if (qryDaftar->isActive())
        RunGuarded(this, [this] { _OnGetTotal->execute(); });
    UpdateActions();
}

void TfrmData::clearKeywordAfterPost()
{
    // The edit's signals are blocked, so `keywordChanged` does not filter here. `SetFilter` then
    // clears the extra predicate and filters once with the empty keyword.
    if (!edtKeyword->text().trimmed().isEmpty()) {
        const QSignalBlocker block(edtKeyword);
        edtKeyword->clear();
        SetFilter(QString());
    }
}

void TfrmData::afterPost()
{
    // The keyword is cleared so the saved row is not hidden by the filter. The list is read again
    // only when it has an update table.
    clearKeywordAfterPost();
    if (!qryDaftar->updateTable().isEmpty())
        RefreshDataset(qryDaftar, rmBookmark);
}

// ---- grid and keys ---------------------------------------------------------------------

void TfrmData::gridDoubleClicked()
{
    // Choosing wins over editing; each runs only when it is both visible and enabled.
    if (_Pilih->isVisible() && _Pilih->isEnabled())
        _Pilih->execute();
    else if (_Edit->isVisible() && _Edit->isEnabled())
        _Edit->execute();
}

bool TfrmData::handleEnter(QWidget *focus, bool backward)
{
    // In the grid Enter is Tab: the next column. A picker chooses the row
    // instead, before the move could take it to the next one.
    if (!backward && (focus == dbgDaftar || dbgDaftar->isAncestorOf(focus))) {
        // Enter is consumed even when Pilih is disabled, so it neither moves the column nor
        // reaches the base handling.
        if (!_Pilih->isVisible())
            dbgDaftar->moveToNextColumn();
        else if (_Pilih->isEnabled())
            _Pilih->trigger();
        return true;
    }
    return TfrmBase::handleEnter(focus, backward);
}

bool TfrmData::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pnlData && event->type() == QEvent::Resize && FReport)
        FReport->resizePreview();
    if (watched == edtKeyword && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only a plain Down moves to the grid; Down with a modifier goes on to the edit.
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier) {
            dbgDaftar->setFocus();
            return true;
        }
    }
    return TfrmBase::eventFilter(watched, event);
}

void TfrmData::btnCloseClick()
{
    // Each press undoes one level: first the edit or insert is cancelled, then an open preview is
    // closed, and only then the window.
    if (qryDaftar->state() == TArDataset::dsEdit || qryDaftar->state() == TArDataset::dsInsert) {
        qryDaftar->cancel();
        return;
    }
    if (FReport && FReport->previewOpen()) {
        FReport->closePreview();
        return;
    }
    close();
}

bool TfrmData::canClose()
{
    if (qryDaftar->state() != TArDataset::dsEdit && qryDaftar->state() != TArDataset::dsInsert)
        return true;
    // Yes closes only if the post succeeds; a failed post keeps the window open. No cancels and
    // closes; Cancel keeps editing.
    switch (ShowConfirmCancel(QStringLiteral("Simpan perubahan data?"))) {
    case chYes:
        return RunGuarded(this, [this] { qryDaftar->post(); });
    case chNo:
        qryDaftar->cancel();
        return true;
    case chCancel:
        break;
    }
    return false;
}

void TfrmData::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    // Runs once, at the first show that the program itself causes.
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    // The bottom bar hides when both its search part and its button part are hidden.
    pnlBottom->setVisible(!pnlButton->isHidden() || !pnlCari->isHidden());
    // A list with SQL that nobody opened yet is read now.
    if (!qryDaftar->isActive() && !qryDaftar->sql().isEmpty())
        RunGuarded(this, [this] { _Refresh->execute(); });
    // A picker may have put the focus elsewhere before showing the window.
    if (QWidget *focus = focusWidget(); !focus || focus == this)
        edtKeyword->setFocus();
    UpdateActions();
}

void TfrmData::wheelEvent(QWheelEvent *event)
{
    // While a preview is open, the wheel scrolls or zooms the preview instead of the window.
    if (!FReport || !FReport->previewOpen()) {
        TfrmBase::wheelEvent(event);
        return;
    }
    const TWheelStep wheel = WheelStep(event);
    FReport->scrollPreview(wheel.step, wheel.sideways, wheel.zoom);
    event->accept();
}

bool RunListPickerForm(TfrmData *form, int menu, const QString &keyword, const std::function<void()> &newRow)
{
    form->SetOwner(nullptr);
    // The list buttons show only to a user with view right on `menu`.
    form->pnlButton->setVisible(FormHakAkses(menu, haStatus));
    form->SetPilihMode(true);
    // The keyword "NewData" opens an empty search and, with add right and a `newRow` given, starts
    // a new row at once.
    const bool newData = keyword == QLatin1String("NewData");
    form->edtKeyword->setText(newData ? QString() : keyword);
    RefreshDataset(form->qryDaftar, rmFirst);
    if (!newData)
        form->edtKeyword->setFocus();
    else if (FormHakAkses(menu, haTambah) && newRow)
        newRow();
    form->adjustSize();
    // Wide enough for every column's title, within the main window.
    // Before it is laid out the grid is taken to span the window.
    const int chrome = form->dbgDaftar->testAttribute(Qt::WA_Resized) ? form->width() - form->dbgDaftar->width() : 0;
    // Example: a fit width of 900 with 30 of chrome wants 930. With a main area 1240 wide the room
    // is 1200, so an 800-wide form grows to 930.
    const int wanted = form->dbgDaftar->fitWidth() + qMax(0, chrome);
    const int room = MainWindowArea(form).width() - 40;
    if (wanted > form->width() && room > form->width())
        form->resize(qMin(wanted, room), form->height());
    CenterOnMainWindow(form);
    // True only when the user accepted and the list is not empty.
    return ExecModal(form) == QDialog::Accepted && form->HasRows();
}
