#include "ReportDesigner.h"

#include "ArErrors.h"
#include "ArFunctions.h"
#include "ReportData.h"
#include "ReportLayout.h"
#include "ReportPreRenderer.h"
#include "ReportPreview.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int RefreshDelay = 400;   // ms after the last keystroke

} // namespace

TReportDesigner::TReportDesigner(const QString &fileName, const TReportData &data, QWidget *parent)
    : QDialog(parent), m_data(data), m_fileName(ReportLayoutFile(fileName))
{
    setWindowTitle(QStringLiteral("Desain Layout - %1").arg(QFileInfo(m_fileName).fileName()));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    m_source = new QPlainTextEdit(this);
    m_source->setObjectName(QStringLiteral("edtSource"));
    m_source->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_source->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_source->setTabChangesFocus(false);

    m_fields = new QListWidget(this);
    m_fields->setObjectName(QStringLiteral("lstFields"));
    m_fields->setToolTip(QStringLiteral("Enter atau klik dua kali: sisipkan ke layout"));
    fillFieldList();
    connect(m_fields, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        m_source->insertPlainText(item->text());
        m_source->setFocus();
    });

    m_preview = new TReportPreview(this);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *left = new QSplitter(Qt::Vertical, this);
    left->addWidget(m_source);
    left->addWidget(m_fields);
    left->setStretchFactor(0, 4);
    left->setStretchFactor(1, 1);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(m_preview);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *saveButton = buttons->addButton(QStringLiteral("&Simpan"), QDialogButtonBox::AcceptRole);
    QPushButton *closeButton = buttons->addButton(QStringLiteral("&Tutup"), QDialogButtonBox::RejectRole);
    saveButton->setAutoDefault(false);
    closeButton->setAutoDefault(false);
    connect(saveButton, &QPushButton::clicked, this, &TReportDesigner::save);
    connect(closeButton, &QPushButton::clicked, this, &TReportDesigner::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addWidget(m_status);
    layout->addWidget(buttons);

    auto shortcut = [this](const QKeySequence &key, auto slot) {
        auto *a = new QAction(this);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { save(); });
    shortcut(QKeySequence(Qt::Key_F5), &TReportDesigner::refreshPreview);
    shortcut(QKeySequence(Qt::Key_F6), [this] {
        if (m_source->hasFocus())
            m_fields->setFocus();
        else
            m_source->setFocus();
    });
    // The embedded preview's Esc closes the designer, not only the preview.
    connect(m_preview, &TReportPreview::closeRequested, this, &TReportDesigner::reject);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(RefreshDelay);
    connect(m_timer, &QTimer::timeout, this, &TReportDesigner::refreshPreview);

    QFile file(m_fileName);
    if (file.open(QIODevice::ReadOnly)) {
        m_source->setPlainText(QString::fromUtf8(file.readAll()));
        m_source->document()->setModified(false);
    } else {
        m_source->setPlainText(skeleton(data));
        m_source->document()->setModified(true);
    }
    connect(m_source, &QPlainTextEdit::textChanged, m_timer, qOverload<>(&QTimer::start));

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableSize() * 0.9);
    refreshPreview();
    m_source->setFocus();
}

TReportDesigner::~TReportDesigner() = default;

QString TReportDesigner::source() const
{
    return m_source->toPlainText();
}

void TReportDesigner::setSource(const QString &text)
{
    m_source->setPlainText(text);
    m_source->document()->setModified(true);
}

bool TReportDesigner::isModified() const
{
    return m_source->document()->isModified();
}

void TReportDesigner::fillFieldList()
{
    for (const QString &alias : m_data.aliases()) {
        if (const TReportDataSource *src = m_data.dataset(alias)) {
            for (int f = 0; f < src->fieldCount(); ++f)
                m_fields->addItem(QStringLiteral("[%1.%2]").arg(alias, src->fieldName(f)));
        }
    }
    for (const auto &v : m_data.variables())
        m_fields->addItem(QStringLiteral("[%1]").arg(v.first));
    for (const char *name : {"Page", "TotalPages", "Line", "Date", "Time"})
        m_fields->addItem(QStringLiteral("[%1]").arg(QLatin1String(name)));
}

void TReportDesigner::refreshPreview()
{
    m_timer->stop();
    try {
        const TReportLayout layout = TReportLayout::parse(source().toUtf8(), QFileInfo(m_fileName).absolutePath(),
                                                          m_fileName);
        m_preview->setReport(RenderReport(layout, m_data));
        m_problem.clear();
        m_status->setStyleSheet(QString());
        m_status->setText(QStringLiteral("Layout benar: %1 halaman.").arg(m_preview->pageCount()));
    } catch (const EArError &e) {
        m_problem = e.message();
        m_status->setStyleSheet(QStringLiteral("color: #b00020;"));
        m_status->setText(m_problem);
    }
}

bool TReportDesigner::save()
{
    refreshPreview();
    if (!m_problem.isEmpty()
        && !ShowConfirm(QStringLiteral("Layout masih salah:\n%1\n\nTetap simpan?").arg(m_problem))) {
        return false;
    }
    QSaveFile file(m_fileName);
    const QByteArray bytes = source().toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        ShowError(QStringLiteral("Layout tidak bisa disimpan ke %1: %2").arg(m_fileName, file.errorString()), false);
        return false;
    }
    m_source->document()->setModified(false);
    return true;
}

void TReportDesigner::reject()
{
    if (isModified() && ShowConfirm(QStringLiteral("Layout telah diubah. Simpan perubahan?")) && !save())
        return;
    QDialog::reject();
}

QString TReportDesigner::skeleton(const TReportData &data)
{
    constexpr double Width = 190;
    const QString alias = data.mainAlias();
    const TReportDataSource *src = data.dataset(alias);
    const int fields = src ? qMin(src->fieldCount(), 6) : 0;
    const double column = fields ? Width / fields : Width;
    QString heads, cells;
    for (int f = 0; f < fields; ++f) {
        const QString left = QString::number(f * column, 'f', 1);
        const QString width = QString::number(column, 'f', 1);
        heads += QStringLiteral("    <text left=\"%1\" width=\"%2\" height=\"5\" bold=\"true\">%3</text>\n")
                     .arg(left, width, src->fieldName(f).toHtmlEscaped());
        cells += QStringLiteral("    <text left=\"%1\" width=\"%2\" height=\"5\">[%3.%4]</text>\n")
                     .arg(left, width, alias, src->fieldName(f));
    }
    return QStringLiteral(R"(<report font="DejaVu Sans" font-size="9">
  <page size="A4" margin="10"/>
  <title height="10">
    <text width="190" height="7" font-size="12" bold="true">[NamaPerusahaan]</text>
  </title>
  <pageheader height="7">
%1    <line top="6" width="190"/>
  </pageheader>
  <masterdata%2 height="5">
%3  </masterdata>
  <pagefooter height="6">
    <text width="190" height="5" align="right">Halaman [Page] dari [TotalPages]</text>
  </pagefooter>
</report>
)")
        .arg(heads, alias.isEmpty() ? QString() : QStringLiteral(" dataset=\"%1\"").arg(alias), cells);
}
