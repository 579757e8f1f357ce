/*
 * Runs a TArReport. Execute builds fresh report data from the main dataset, added datasets, a
 * company row made on the spot and the variables, then opens the main dataset and loads a layout.
 * It renders the layout and hands the result to a view, created on first use, for preview,
 * printing or the designer. When the layout file is missing and list fallback is on,
 * DefaultListLayout fills a template with one column per printable field, sizes the columns to the
 * paper and turns a portrait page to landscape when it is too narrow. m_data is reset before the
 * dataset sources change so it never refers to a replaced source.
 */
#include "ArReports.h"

#include "ArDataset.h"
#include "ArDatasetSource.h"
#include "ArErrors.h"
#include "ArReportView.h"
#include "ReportData.h"
#include "ReportDotMatrix.h"
#include "ReportLayout.h"
#include "ReportModel.h"
#include "ReportPages.h"
#include "ReportPreRenderer.h"
#include "ReportXml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

namespace {

std::function<TReportCompany()> &companySource()
{
    static std::function<TReportCompany()> source;
    return source;
}

// Width of a list column in characters, before it is spread over the page.
int columnWeight(const TArField &f)
{
    // Each kind has a fixed width; integers take their size clamped to 4..8 and the remaining
    // kinds 4..30. A caption of up to 20 characters can widen it, so a size-3 integer captioned
    // "Jumlah" weighs 6.
    int w;
    switch (f.Kind) {
    case fkDate: w = 10; break;
    case fkDateTime: w = 16; break;
    case fkTime: w = 8; break;
    case fkBoolean: w = 5; break;
    case fkDecimal:
    case fkFloat: w = 14; break;
    case fkSmallInt:
    case fkWord:
    case fkInteger:
    case fkLargeInt: w = qBound(4, f.Size, 8); break;
    default: w = qBound(4, f.Size, 30); break;
    }
    return qMax(w, int(qMin<qsizetype>(f.caption().size(), 20)));
}

QString columnFormat(const TArField &f)
{
    switch (f.Kind) {
    case fkDecimal:
    case fkFloat: {
        // The grid's own format, else two decimals; always the Indonesian comma.
        const QString format = f.DisplayFormat;
        const qsizetype point = format.indexOf(u'.');
        // Counts the zeros after the point: "#,##0.00" gives n2 and "#,##0" gives n0, while an
        // empty format or more than four zeros gives n2.
        if (!format.isEmpty() && (point < 0 || format.mid(point + 1).count(u'0') <= 4))
            return QStringLiteral("n%1").arg(point < 0 ? 0 : format.mid(point + 1).count(u'0'));
        return QStringLiteral("n2");
    }
    case fkDate: return QStringLiteral("dd/mm/yyyy");
    case fkDateTime: return QStringLiteral("dd/mm/yyyy hh:nn");
    default: return {};
    }
}

constexpr double ColumnGap = 1.5;   // mm between neighbouring columns
constexpr double CharWidth = 1.6;   // mm of an average character at the list's 8 pt
constexpr double DigitWidth = 1.9;  // digits are wider, and numbers never wrap
constexpr double CaptionCharWidth = 1.9;   // the same in bold, with the cell's padding

QString mm(double v)
{
    return QString::number(v, 'f', 1);
}

struct TPrintColumn
{
    int index;          // field of the dataset
    QString caption;
    double weight;      // share of the paper
    double need;        // mm the values need to stay readable
};

} // namespace

void SetReportCompanySource(std::function<TReportCompany()> source)
{
    companySource() = std::move(source);
}

TReportCompany ReportCompany()
{
    // Without an installed source the company row gets default-constructed values.
    return companySource() ? companySource()() : TReportCompany();
}

QByteArray DefaultListLayout(const QByteArray &layout, const TArDataset &dataset, const QString &alias,
                             const QList<TListColumn> &columns)
{
    // A column is written as [alias.name], so only names matching this pattern can be listed.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // Matches a width marker with an optional number, which is subtracted from the printable width
    // below.
    static const QRegularExpression widthMarker(QStringLiteral("\\{lebar(?:-(\\d+(?:\\.\\d+)?))?\\}"));
    const QStringList names = TArDatasetSource::fieldNames(dataset);
    // Pictures and names an expression cannot spell stay out of a plain list.
    const auto printable = [&](int i) {
        return i >= 0 && dataset.field(i).Kind != fkBlob && identifier.match(names[i]).hasMatch();
    };
    QList<TPrintColumn> list;
    // Without explicit columns, every visible printable field is listed in dataset order. Given
    // columns keep their order and skip unknown fields (negative index) and unprintable ones, and
    // a zero width or empty caption falls back to the field's own.
    if (columns.isEmpty()) {
        for (int i = 0; i < dataset.fieldCount(); ++i) {
            if (dataset.field(i).Visible && printable(i))
                list.append({i, dataset.field(i).caption(), double(columnWeight(dataset.field(i))), 0});
        }
    } else {
        for (const TListColumn &c : columns) {
            const int i = dataset.fieldIndex(c.field);
            if (!printable(i))
                continue;
            const TArField &f = dataset.field(i);
            list.append({i, c.caption.isEmpty() ? f.caption() : c.caption,
                         double(c.width > 0 ? c.width : columnWeight(f)), 0});
        }
    }
    double weights = 0, need = 0;
    for (TPrintColumn &c : list) {
        const TArField &f = dataset.field(c.index);
        // Texts wrap, so they need less than their longest value.
        const double values = f.Kind == fkString ? qMin(columnWeight(f), 12) * CharWidth : columnWeight(f) * DigitWidth;
        // Captions print bold and keep whole words where the paper allows.
        c.need = qMax(values, c.caption.size() * CaptionCharWidth) + ColumnGap;
        weights += c.weight;
        need += c.need;
    }

    QString text = QString::fromUtf8(layout);
    // The page as the template has it, read with the width markers at rest.
    QString probe = text;
    // Markers become 0 only so the template parses; the real width is filled in once the page size
    // is known.
    probe.replace(widthMarker, QStringLiteral("0"));
    const ReportModel::Page page = TReportLayout::parse(probe.toUtf8(), QString()).model().page;
    const double sides = page.margins.left() + page.margins.right();
    double width = page.size.width() - sides;
    static const QRegularExpression pageTag(QStringLiteral("<page\\b"));
    // Only a portrait page that is not a roll and whose template names no orientation is turned.
    // The usable width then becomes the page height minus the side margins.
    if (need > width && !page.roll && page.size.height() > page.size.width()
        && !probe.contains(QStringLiteral("orientation="))) {
        text.replace(pageTag, QStringLiteral("<page orientation=\"landscape\""));
        width = page.size.height() - sides;
    }
    // Columns that get less than they need take it from the wider ones.
    if (need <= width) {
        double spare = 0, room = 0;
        for (const TPrintColumn &c : list) {
            const double share = width * c.weight / weights;
            if (share < c.need)
                spare += c.need - share;
            else
                room += share - c.need;
        }
        for (TPrintColumn &c : list) {
            const double share = width * c.weight / weights;
            c.weight = share < c.need ? c.need : share - (room > 0 ? (share - c.need) * spare / room : 0);
        }
        // After redistribution the weights already are millimetres summing to the width, so the
        // span below is just the weight.
        weights = width;
    }

    QString heads, cells;
    double left = 0;
    for (const TPrintColumn &c : list) {
        const TArField &f = dataset.field(c.index);
        const double span = width * c.weight / weights;
        // The span includes the gap: the text box is ColumnGap narrower, while left advances by
        // the whole span.
        const double w = span - ColumnGap;
        const bool number = f.isNumeric();
        const QString align = number ? QStringLiteral(" align=\"right\"") : QString();
        const QString format = columnFormat(f);
        // Texts wrap onto more lines; numbers and dates stay on one.
        const QString wrap = f.Kind == fkString ? QStringLiteral(" grow=\"true\"") : QStringLiteral(" wrap=\"false\"");
        heads += QStringLiteral("    <text left=\"%1\" width=\"%2\" height=\"5\" style=\"JudulKolom\" grow=\"true\"%3>%4</text>\n")
                     .arg(mm(left), mm(w), align, XmlEscaped(c.caption).replace(u'[', QStringLiteral("[[")));
        cells += QStringLiteral("    <text left=\"%1\" width=\"%2\" height=\"5\"%3%4%5>[%6.%7]</text>\n")
                     .arg(mm(left), mm(w), wrap, align,
                          format.isEmpty() ? QString() : QStringLiteral(" format=\"%1\"").arg(format), XmlEscaped(alias),
                          names[c.index]);
        left += span;
    }
    // The record count line spans the whole printable width.
    const QString count = QStringLiteral("    <text top=\"1.5\" width=\"%1\" height=\"5\">[COUNT(%2)] data</text>\n")
                              .arg(mm(width), XmlEscaped(alias));
    QString filled;
    qsizetype from = 0;
    // Each marker is filled with the final width (after any turn to landscape) minus its number,
    // never below 0.
    for (auto m = widthMarker.globalMatch(text); m.hasNext();) {
        const auto match = m.next();
        filled += text.mid(from, match.capturedStart() - from);
        filled += mm(qMax(0.0, width - match.captured(1).toDouble()));
        from = match.capturedEnd();
    }
    filled += text.mid(from);
    // The three placeholder comments receive the headers, the cells and the count; a template
    // without them gets no columns.
    filled.replace(QStringLiteral("<!--judul-kolom-->"), heads.trimmed());
    filled.replace(QStringLiteral("<!--kolom-->"), cells.trimmed());
    filled.replace(QStringLiteral("<!--jumlah-->"), count.trimmed());
    return filled.toUtf8();
}

// One added data source. It is either a dataset with its source and optional master-detail fields,
// or the company row, whose source Prepare builds anew on each run from the extra fields.
struct TArReport::TFurther
{
    QString alias;
    TArDataset *dataset = nullptr;   // none for the company row
    std::unique_ptr<TReportDataSource> source;
    // Linked to the main alias whenever either list is non-empty.
    QStringList masterFields, detailFields;
    bool company = false;
    QList<QPair<QString, QVariant>> extra;
};

TArReport::TArReport(QObject *owner) : QObject(owner), m_data(std::make_unique<TReportData>())
{
}

TArReport::~TArReport() = default;

void TArReport::Preview()
{
    ShowFor = srPreview;
    Execute();
}

void TArReport::Design()
{
    ShowFor = srDesign;
    Execute();
}

void TArReport::Execute()
{
    // A second run from inside a modal preview or designer would pull the
    // window out from under its own event loop.
    if (m_busy)
        return;
    // An open preview of this report is closed before the new run.
    if (IsPreviewOpen())
        ClosePreview();
    m_busy = true;
    // The guard also runs when an exception leaves, so a failing layout still clears m_busy and
    // rewinds the dataset.
    const auto done = qScopeGuard([this] {
        m_busy = false;
        // Back on the first row, as after every report; an edit is left alone.
        if (Dataset && Dataset->isActive() && Dataset->state() == TArDataset::dsBrowse)
            Dataset->first();
    });
    Prepare();
    OpenMain();
    // The designer opens only when the main dataset has rows, unless DesignWithoutRows is set.
    // Preview and print need rows, and with none nothing is shown, yet OnAfterShow still runs.
    if (ShowFor == srDesign && (DesignWithoutRows || MainHasRows())) {
        QString source;
        // A generated list layout becomes the designer's starting text only when the file is
        // missing; if building it fails, the designer gets an empty source.
        if (!QFileInfo::exists(ReportLayoutFile(FileName)) && ListFallback && Dataset) {
            try {
                LoadLayout(&source);
            } catch (const EArError &) {
                source.clear();
            }
        }
        View().design(FileName, *m_data, source);
    } else if (ShowFor != srDesign && MainHasRows()) {
        TRenderedReport report = RenderReport(LoadLayout(), *m_data);
        if (DotMatrix)
            SetDotMatrixGrid(report);
        if (ShowFor == srPrint)
            View().print(report);
        else
            View().showPreview(report, PreviewIn, [this] {
                if (OnPreview)
                    OnPreview(*this);
            });
    }
    if (OnAfterShow)
        OnAfterShow(*this);
}

TRenderedReport TArReport::Render()
{
    // The same preparation and rendering as Execute, with no view, no busy check and no rewind of
    // the dataset.
    Prepare();
    OpenMain();
    return RenderReport(LoadLayout(), *m_data);
}

void TArReport::Prepare()
{
    // OnPrepare runs before anything is read, so changes it makes to Dataset, the added datasets
    // or the variables take effect in this run.
    if (OnPrepare)
        OnPrepare(*this);
    // The sources are rebuilt below; nothing may point at the old ones if this fails half-way.
    m_data = std::make_unique<TReportData>();
    auto data = std::make_unique<TReportData>();
    if (Dataset) {
        // The main source is kept while Dataset stays the same object, so its name and decimal
        // caches carry over between runs.
        if (!m_main || &m_main->dataset() != Dataset)
            m_main = std::make_unique<TArDatasetSource>(*Dataset);
        data->setMain(Alias, m_main.get());
    } else {
        m_main.reset();
    }
    for (const auto &d : m_datasets) {
        if (d->company) {
            // The company row has four fixed columns, then the extra fields in order, then Logo,
            // which is null when the logo is empty.
            const TReportCompany c = ReportCompany();
            QStringList names{QStringLiteral("NamaPerusahaan"), QStringLiteral("AlamatPerusahaan"),
                              QStringLiteral("TelpPerusahaan"), QStringLiteral("EmailPerusahaan")};
            QVariantList row{c.Nama, c.Alamat, c.Telp, c.Email};
            for (const auto &e : d->extra) {
                names.append(e.first);
                row.append(e.second);
            }
            names.append(QStringLiteral("Logo"));
            row.append(c.Logo.isEmpty() ? QVariant() : QVariant(c.Logo));
            d->source = std::make_unique<TMemoryDataSource>(names, QList<QVariantList>{row});
        } else if (!d->dataset->isActive()) {
            d->dataset->open();
        }
        data->addDataset(d->alias, d->source.get());
        if (!d->masterFields.isEmpty() || !d->detailFields.isEmpty())
            data->link(d->alias, Alias, d->masterFields, d->detailFields);
    }
    for (qsizetype i = 0; i < m_varNames.size(); ++i) {
        // The first of equal names wins, as the lookup has it.
        if (!data->variable(m_varNames[i], nullptr))
            data->setVariable(m_varNames[i], m_varValues[i]);
    }
    // Only a fully built TReportData is installed; after an exception m_data stays the empty one
    // set above.
    m_data = std::move(data);
}

void TArReport::OpenMain()
{
    if (Dataset && !Dataset->isActive())
        Dataset->open();
}

bool TArReport::MainHasRows() const
{
    return Dataset && Dataset->isActive() && !Dataset->isEmpty();
}

TReportLayout TArReport::LoadLayout(QString *listSource) const
{
    const QString file = ReportLayoutFile(FileName);
    // The fallback needs a non-empty FileName. The template named ListLayoutName is looked for in
    // the folder where the layout file would be, and if it cannot be opened the named file is
    // loaded as usual.
    if (ListFallback && Dataset && !FileName.isEmpty() && !QFileInfo::exists(file)) {
        const QString folder = QFileInfo(file).absolutePath();
        QFile templ(QDir(folder).filePath(QString::fromLatin1(ListLayoutName)));
        if (templ.open(QIODevice::ReadOnly)) {
            const QByteArray xml
                = DefaultListLayout(templ.readAll(), *Dataset, Alias, ListColumns ? ListColumns() : QList<TListColumn>());
            if (listSource)
                *listSource = QString::fromUtf8(xml);
            return TReportLayout::parse(xml, folder, file);
        }
    }
    return TReportLayout::load(FileName);
}

TArReportView &TArReport::View()
{
    // Created on first need, so a report that is never shown needs no installed factory; creation
    // throws when none is installed.
    if (!m_view)
        m_view = CreateReportView(*this);
    return *m_view;
}

void TArReport::SetVariables(const QStringList &names, const QVariantList &values)
{
    // Empty or mismatched lists are ignored and the previous variables stay.
    if (names.isEmpty() || names.size() != values.size())
        return;
    m_varNames = names;
    m_varValues = values;
}

bool TArReport::GetVariable(const QString &name, QVariant *value) const
{
    for (qsizetype i = 0; i < m_varNames.size(); ++i) {
        // The name lookup ignores case, and the first match wins.
        if (m_varNames[i].compare(name, Qt::CaseInsensitive) == 0) {
            if (value)
                *value = m_varValues[i];
            return true;
        }
    }
    return false;
}

void TArReport::AddDataset(TArDataset *dataset, const QString &alias, const QStringList &masterFields,
                           const QStringList &detailFields)
{
    if (!dataset)
        return;
    auto d = std::make_unique<TFurther>();
    d->alias = alias;
    d->dataset = dataset;
    // The source is made now, while the dataset may still be closed; Prepare opens it if inactive.
    d->source = std::make_unique<TArDatasetSource>(*dataset);
    d->masterFields = masterFields;
    d->detailFields = detailFields;
    PutDataset(std::move(d));
}

void TArReport::AddCompanyDataset(const QList<QPair<QString, QVariant>> &extra)
{
    auto d = std::make_unique<TFurther>();
    // The company row always takes this alias, so adding it again replaces the earlier one with
    // the new extra fields.
    d->alias = QStringLiteral("Company");
    d->company = true;
    d->extra = extra;
    PutDataset(std::move(d));
}

void TArReport::PutDataset(std::unique_ptr<TFurther> dataset)
{
    // The prepared data may point at the source being replaced.
    m_data = std::make_unique<TReportData>();
    // Windows add their datasets at every preparation: the same alias replaces the earlier one.
    for (auto &existing : m_datasets) {
        // Aliases compare without regard to case, and a replacement keeps the earlier entry's
        // position.
        if (existing->alias.compare(dataset->alias, Qt::CaseInsensitive) == 0) {
            existing = std::move(dataset);
            return;
        }
    }
    m_datasets.push_back(std::move(dataset));
}

void TArReport::ClearDatasets()
{
    // m_data is reset before the sources it may point at are destroyed.
    m_data = std::make_unique<TReportData>();
    m_datasets.clear();
}

QStringList TArReport::DatasetAliases() const
{
    QStringList out;
    for (const auto &d : m_datasets)
        out.append(d->alias);
    return out;
}

bool TArReport::IsPreviewOpen() const
{
    // Before the first run there is no view, so nothing counts as open.
    return m_view && m_view->isPreviewOpen();
}

void TArReport::ClosePreview()
{
    if (m_view)
        m_view->closePreview();
}

void TArReport::ResizePreview()
{
    if (m_view)
        m_view->resizePreview();
}

void TArReport::ScrollPreview(int step, bool sideways, bool zoom)
{
    if (m_view)
        m_view->scrollPreview(step, sideways, zoom);
}
