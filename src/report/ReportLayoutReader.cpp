// Reading of layout files into ReportModel (TReportLayout::load and parse).

#include "ReportLayout.h"

#include "ArErrors.h"
#include "ReportBarcode.h"
#include "ReportModel.h"
#include "ReportValue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <functional>

using namespace ReportModel;

namespace {

// TReportLayout::parse looks up the style file under this name in the layout's folder. The same
// name is given to the Reader that reads it, so its error messages name the style file instead of
// the layout.
const QString StyleFileName = QStringLiteral("style.xml");

// A named paper with its portrait width and height in millimetres. readPage copies the pair into
// page.size, and orientation="landscape" swaps them afterwards.
struct PaperSize
{
    const char *name;
    double width, height;
};

// Names are matched case-insensitively. F4 and Folio share the same size, so either name gives 215
// x 330.
constexpr PaperSize Papers[] = {
    {"A3", 297, 420}, {"A4", 210, 297}, {"A5", 148, 210}, {"A6", 105, 148}, {"B5", 176, 250},
    {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6}, {"F4", 215, 330}, {"Folio", 215, 330},
};

// The attributes that readLook turns into a Look. They are allowed on <report> for the defaults,
// on <style> together with name, and on <text> objects.
const QStringList LookAttributes{
    QStringLiteral("font"), QStringLiteral("font-size"), QStringLiteral("bold"), QStringLiteral("italic"),
    QStringLiteral("underline"), QStringLiteral("color"), QStringLiteral("background"), QStringLiteral("align"),
    QStringLiteral("valign"), QStringLiteral("border"), QStringLiteral("border-width"),
    QStringLiteral("border-color"), QStringLiteral("padding"), QStringLiteral("format"),
};
// Position, size and print condition are allowed on every object kind. readObject appends the
// kind-specific names to a copy of this list.
const QStringList BoxAttributes{QStringLiteral("left"), QStringLiteral("top"), QStringLiteral("width"),
                                QStringLiteral("height"), QStringLiteral("print-if")};

// A pull parser that builds the report model in one pass over one XML text. State is shared across
// calls: the two style tables, the report-wide default look, and the TotalPages flags. readBand
// switches m_inPageFooter on and off so that expressions know whether they sit in the page footer.
class Reader
{
public:
    Reader(const QByteArray &xml, QString fileName) : m_xml(xml), m_fileName(std::move(fileName)) {}

    // Styles: the layout's own, then those of the style file on top.
    void readStyleFile(const QByteArray &xml)
    {
        // A separate Reader parses the style file, so its errors carry that file's name and line
        // numbers. Only its style table is kept.
        Reader styles(xml, StyleFileName);
        styles.readStyleSheet();
        // The table is kept apart from m_styles so that resolveLook can apply it after the
        // layout's own styles. It must be filled before readReport, because resolveLooks at the
        // end of readReport reads it.
        m_fileStyles = styles.m_styles;
    }

    std::shared_ptr<Report> readReport()
    {
        auto report = std::make_shared<Report>();
        // An empty document, or one whose root is anything else, fails here.
        if (!m_xml.readNextStartElement() || m_xml.name() != QLatin1String("report"))
            fail(QStringLiteral("elemen pertama harus <report>"));
        // <report> takes only look attributes. They are merged over the built-in defaults and
        // become the base look of every text object.
        checkAttributes(LookAttributes);
        m_defaults = defaultLook().mergedWith(readLook());
        // readTopElement consumes each child fully, including its nested elements, before the next
        // one is fetched, so the loop stops at </report>.
        while (m_xml.readNextStartElement())
            readTopElement(*report);
        // readNextStartElement also returns false on an XML error, so the end of the loop does not
        // mean the file was well-formed.
        checkXml();
        // Looks are resolved only after the whole file has been read, so a <style> written after
        // the objects that use it still applies to them.
        resolveLooks(*report);
        // Both flags were set by noteTotalPages while expressions and text templates were read.
        report->usesTotalPages = m_usesTotalPages;
        report->usesTotalPagesOutsidePageFooter = m_totalPagesOutsidePageFooter;
        return report;
    }

private:
    // The style file must have <styles> as its root, with no attributes and only <style> children.
    // Anything else stops reading.
    void readStyleSheet()
    {
        if (!m_xml.readNextStartElement() || m_xml.name() != QLatin1String("styles"))
            fail(QStringLiteral("elemen pertama harus <styles>"));
        checkAttributes({});
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("style"))
                unknownElement();
            readStyle();
        }
        checkXml();
    }

    // Every field gets a value here, so anything that no style or object sets still resolves. An
    // invalid QColor for background is the same value that color() returns for an empty attribute
    // or "none".
    static Look defaultLook()
    {
        Look l;
        l.font = QStringLiteral("DejaVu Sans");
        l.fontSize = 9;
        l.bold = l.italic = l.underline = false;
        l.color = QColor(Qt::black);
        l.background = QColor();
        l.borderColor = QColor(Qt::black);
        l.align = Qt::AlignLeft;
        l.valign = Qt::AlignTop;
        l.borders = NoBorder;
        l.borderWidth = 0.2;
        l.padding = 0.5;
        l.format = QString();
        return l;
    }

    // Styles may be defined after the objects that use them: looks are
    // resolved once the whole file is read.
    void resolveLooks(Band &band) const
    {
        // Only text objects are resolved. The result replaces o.look, but the object's own
        // attributes are merged last, so they still win.
        for (Object &o : band.objects) {
            if (o.kind == ObjectKind::Text)
                o.look = resolveLook(o.style, o.look);
        }
    }

    // Optional bands that the file never declared are skipped.
    void resolveLooks(std::optional<Band> &band) const
    {
        if (band)
            resolveLooks(*band);
    }

    // Visits the row band, its header and footer, each group's header and footer, and then
    // recurses into the detail bands, which may nest further.
    void resolveLooks(DataBand &data) const
    {
        resolveLooks(data.row);
        resolveLooks(data.header);
        resolveLooks(data.footer);
        for (Group &g : data.groups) {
            resolveLooks(g.header);
            resolveLooks(g.footer);
        }
        for (DataBand &d : data.details)
            resolveLooks(d);
    }

    void resolveLooks(Report &report) const
    {
        resolveLooks(report.title);
        resolveLooks(report.pageHeader);
        resolveLooks(report.pageFooter);
        resolveLooks(report.summary);
        for (DataBand &d : report.data)
            resolveLooks(d);
    }

    // Precedence from lowest to highest is: report defaults, the layout's <style>, the style
    // file's style of the same name, then the object's own attributes. Both tables are keyed in
    // lower case, so the names match case-insensitively. Example: defaults give font-size 9, the
    // layout's style "Judul" gives 12, the style file's "judul" gives 14, and the object sets no
    // size, so the result is 14. An unknown style name leaves the defaults in place.
    Look resolveLook(const QString &style, const Look &explicitLook) const
    {
        Look l = m_defaults;
        const QString key = style.toLower();
        if (m_styles.contains(key))
            l = l.mergedWith(m_styles.value(key));
        if (m_fileStyles.contains(key))
            l = l.mergedWith(m_fileStyles.value(key));
        return l.mergedWith(explicitLook);
    }

    void checkXml()
    {
        if (m_xml.hasError())
            fail(m_xml.errorString());
    }

    // Every reading error ends here. The message carries the file's base name, or a placeholder
    // when there is no file name, and the reader's current line, which is the element being read.
    [[noreturn]] void fail(const QString &reason) const
    {
        throw EArError(QStringLiteral("Layout laporan %1 salah (baris %2): %3")
                           .arg(m_fileName.isEmpty() ? QStringLiteral("(baru)") : QFileInfo(m_fileName).fileName())
                           .arg(m_xml.lineNumber())
                           .arg(reason));
    }

    [[noreturn]] void unknownElement() const
    {
        fail(QStringLiteral("elemen <%1> tidak dikenal di sini").arg(m_xml.name()));
    }

    // Any attribute that is not in the list stops reading, so a misspelt name is reported instead
    // of being ignored. An empty list allows no attributes.
    void checkAttributes(const QStringList &allowed)
    {
        for (const QXmlStreamAttribute &a : m_xml.attributes()) {
            if (!allowed.contains(a.name().toString()))
                fail(QStringLiteral("atribut %1 tidak dikenal pada <%2>").arg(a.name(), m_xml.name()));
        }
    }

    // Both helpers read the current start element's attributes. text() returns an empty string for
    // an absent one.
    bool has(const char *name) const { return m_xml.attributes().hasAttribute(QLatin1String(name)); }
    QString text(const char *name) const { return m_xml.attributes().value(QLatin1String(name)).toString(); }

    // Surrounding spaces are trimmed and a comma is taken as the decimal point, so " 12,5 " reads
    // as 12.5. A value that is not a number, or is negative, fails. An absent attribute returns
    // the fallback without any check.
    double number(const char *name, double fallback) const
    {
        if (!has(name))
            return fallback;
        bool ok = false;
        const double v = text(name).trimmed().replace(u',', u'.').toDouble(&ok);
        if (!ok || v < 0)
            fail(QStringLiteral("atribut %1 harus berupa angka (mm), bukan \"%2\"").arg(QLatin1String(name), text(name)));
        return v;
    }

    // Presence is tested first so that a missing value gets its own message. The fallback 0 passed
    // to number is never used.
    double required(const char *name) const
    {
        if (!has(name))
            fail(QStringLiteral("atribut %1 pada <%2> wajib diisi").arg(QLatin1String(name), m_xml.name()));
        return number(name, 0);
    }

    // After trimming and lower-casing, only the three spellings on each side are accepted.
    // Anything else fails, and an absent attribute gives the fallback.
    bool flag(const char *name, bool fallback) const
    {
        if (!has(name))
            return fallback;
        const QString v = text(name).trimmed().toLower();
        if (v == QLatin1String("true") || v == QLatin1String("ya") || v == QLatin1String("1"))
            return true;
        if (v == QLatin1String("false") || v == QLatin1String("tidak") || v == QLatin1String("0"))
            return false;
        fail(QStringLiteral("atribut %1 harus true atau false, bukan \"%2\"").arg(QLatin1String(name), text(name)));
    }

    // An empty value or "none" gives an invalid QColor. Any other text must be accepted by
    // QColor::fromString, for example "#ff0000" or a named colour.
    QColor color(const char *name) const
    {
        const QString v = text(name).trimmed();
        if (v.isEmpty() || v.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
            return QColor();
        const QColor c = QColor::fromString(v);
        if (!c.isValid())
            fail(QStringLiteral("warna \"%1\" tidak dikenal").arg(v));
        return c;
    }

    // Both flags only ever turn on. The second records a use while m_inPageFooter is off, that is,
    // in any band other than the page footer and in page-level attributes.
    void noteTotalPages(bool used)
    {
        m_usesTotalPages = m_usesTotalPages || used;
        m_totalPagesOutsidePageFooter = m_totalPagesOutsidePageFooter || (used && !m_inPageFooter);
    }

    // An absent attribute is parsed from the empty string. The picture and barcode code tests
    // isEmpty on the result to demand one. Parse errors are rethrown through fail, so they carry
    // the file name and line.
    TReportExpression expression(const char *name)
    {
        try {
            const TReportExpression e = TReportExpression::parse(text(name));
            noteTotalPages(e.usesName(QStringLiteral("TotalPages")));
            return e;
        } catch (const EArError &e) {
            fail(QStringLiteral("ekspresi %1=\"%2\" salah: %3").arg(QLatin1String(name), text(name), e.message()));
        }
    }

    // Options are compared case-insensitively in the order given, and the first match wins.
    // `names` is complete only when nothing matched, which is the only case in which it is used.
    template<typename T>
    T choice(const char *name, std::initializer_list<std::pair<const char *, T>> options, T fallback) const
    {
        if (!has(name))
            return fallback;
        const QString v = text(name).trimmed();
        QStringList names;
        for (const auto &[n, value] : options) {
            if (v.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
                return value;
            names.append(QLatin1String(n));
        }
        fail(QStringLiteral("atribut %1 harus salah satu dari %2, bukan \"%3\"")
                 .arg(QLatin1String(name), names.join(QStringLiteral(", ")), v));
    }

    // Only attributes that are present set a field. The rest stay unset, so mergedWith keeps the
    // inherited value for them. The fallbacks passed inside are never used, because each read is
    // guarded by has().
    Look readLook()
    {
        Look l;
        if (has("font"))
            l.font = text("font");
        if (has("font-size")) {
            l.fontSize = number("font-size", 9);
            // number already rejects negative values; this check also excludes a font-size of 0.
            if (*l.fontSize <= 0)
                fail(QStringLiteral("font-size harus lebih dari 0"));
        }
        if (has("bold"))
            l.bold = flag("bold", false);
        if (has("italic"))
            l.italic = flag("italic", false);
        if (has("underline"))
            l.underline = flag("underline", false);
        if (has("color"))
            l.color = color("color");
        if (has("background"))
            l.background = color("background");
        if (has("border-color"))
            l.borderColor = color("border-color");
        if (has("align")) {
            l.align = choice<Qt::Alignment>("align", {{"left", Qt::AlignLeft}, {"center", Qt::AlignHCenter},
                                                      {"right", Qt::AlignRight}}, Qt::AlignLeft);
        }
        if (has("valign")) {
            l.valign = choice<Qt::Alignment>("valign", {{"top", Qt::AlignTop}, {"middle", Qt::AlignVCenter},
                                                        {"bottom", Qt::AlignBottom}}, Qt::AlignTop);
        }
        // Space-separated words are OR'ed together, so "top bottom" gives BorderTop|BorderBottom.
        // "none" adds nothing, so "none" sets an explicit NoBorder that overrides an inherited
        // border.
        if (has("border")) {
            int b = NoBorder;
            for (const QString &part : text("border").toLower().split(u' ', Qt::SkipEmptyParts)) {
                if (part == QLatin1String("all")) b |= BorderAll;
                else if (part == QLatin1String("left")) b |= BorderLeft;
                else if (part == QLatin1String("top")) b |= BorderTop;
                else if (part == QLatin1String("right")) b |= BorderRight;
                else if (part == QLatin1String("bottom")) b |= BorderBottom;
                else if (part != QLatin1String("none"))
                    fail(QStringLiteral("border \"%1\" tidak dikenal (all, left, top, right, bottom, none)").arg(part));
            }
            l.borders = b;
        }
        if (has("border-width"))
            l.borderWidth = number("border-width", 0.2);
        if (has("padding"))
            l.padding = number("padding", 0.5);
        if (has("format")) {
            if (!ReportValue::isValidFormat(text("format")))
                fail(QStringLiteral("format \"%1\" tidak dikenal").arg(text("format")));
            l.format = text("format");
        }
        return l;
    }

    // Defining the same name twice, case-insensitively, merges the definitions, and later
    // attributes override earlier ones. Child elements of <style> are skipped unread.
    void readStyle()
    {
        QStringList allowed = LookAttributes;
        allowed.append(QStringLiteral("name"));
        checkAttributes(allowed);
        const QString name = text("name").trimmed();
        if (name.isEmpty())
            fail(QStringLiteral("style tanpa name"));
        const Look l = readLook();
        m_styles.insert(name.toLower(), m_styles.value(name.toLower()).mergedWith(l));
        m_xml.skipCurrentElement();
    }

    void readPage(Page &page)
    {
        checkAttributes({QStringLiteral("size"), QStringLiteral("orientation"), QStringLiteral("width"),
                         QStringLiteral("height"), QStringLiteral("roll"), QStringLiteral("margin"),
                         QStringLiteral("margin-left"), QStringLiteral("margin-top"), QStringLiteral("margin-right"),
                         QStringLiteral("margin-bottom"), QStringLiteral("dot-matrix"),
                         QStringLiteral("chars-per-line"), QStringLiteral("lines-per-page")});
        // Order matters: first the named size, then the landscape swap, then explicit width and
        // height. For example, size="A4" with orientation="landscape" gives 297 x 210, and adding
        // width="100" then gives 100 x 210.
        if (has("size")) {
            const QString size = text("size").trimmed();
            bool found = false;
            for (const PaperSize &p : Papers) {
                if (size.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) {
                    page.size = QSizeF(p.width, p.height);
                    found = true;
                }
            }
            if (!found)
                fail(QStringLiteral("ukuran kertas \"%1\" tidak dikenal").arg(size));
        }
        if (choice<bool>("orientation", {{"portrait", false}, {"landscape", true}}, false))
            page.size.transpose();
        page.size.setWidth(number("width", page.size.width()));
        page.size.setHeight(number("height", page.size.height()));
        page.roll = flag("roll", false);
        // A roll has height 0 and a default margin of 2 instead of 10. An explicit height on a
        // roll is discarded.
        if (page.roll)
            page.size.setHeight(0);
        const double m = number("margin", page.roll ? 2 : 10);
        page.margins = QMarginsF(number("margin-left", m), number("margin-top", m), number("margin-right", m),
                                 number("margin-bottom", m));
        // The defaults follow from the paper. A4 gives 210 / 2.54 = 82.7, rounded to 83
        // characters, and 297 / 4.233 = 70.2, rounded to 70 lines. An explicit value is truncated
        // to int, and the minimums are checked afterwards.
        if (flag("dot-matrix", false)) {
            if (page.roll)
                fail(QStringLiteral("kertas dot-matrix tidak bisa roll; tinggi halaman ditentukan lines-per-page"));
            // 10 characters an inch, 6 lines an inch: the printers' own pitch.
            page.charsPerLine = int(number("chars-per-line", qRound(page.size.width() / 2.54)));
            page.linesPerPage = int(number("lines-per-page", qRound(page.size.height() / (25.4 / 6))));
            if (page.charsPerLine < 10 || page.linesPerPage < 5)
                fail(QStringLiteral("chars-per-line paling sedikit 10 dan lines-per-page paling sedikit 5"));
        } else if (has("chars-per-line") || has("lines-per-page")) {
            fail(QStringLiteral("chars-per-line dan lines-per-page hanya untuk dot-matrix=\"true\""));
        }
        // The margins must leave a positive printable width. Height is checked only on pages that
        // are not rolls, since a roll's height is 0.
        if (page.size.width() - page.margins.left() - page.margins.right() <= 0)
            fail(QStringLiteral("lebar kertas habis oleh margin"));
        if (!page.roll && page.size.height() - page.margins.top() - page.margins.bottom() <= 0)
            fail(QStringLiteral("tinggi kertas habis oleh margin"));
        m_xml.skipCurrentElement();
    }

    // <page> and <style> may appear more than once. title, pageheader, pagefooter and summary may
    // appear once each. masterdata may repeat and is appended in file order.
    void readTopElement(Report &report)
    {
        const auto name = m_xml.name();
        auto single = [&](std::optional<Band> &band, BandKind kind) {
            if (band)
                fail(QStringLiteral("<%1> hanya boleh ada satu").arg(name));
            band = readBand(kind, {});
        };
        if (name == QLatin1String("page")) readPage(report.page);
        else if (name == QLatin1String("style")) readStyle();
        else if (name == QLatin1String("title")) single(report.title, BandKind::Title);
        else if (name == QLatin1String("pageheader")) single(report.pageHeader, BandKind::PageHeader);
        else if (name == QLatin1String("pagefooter")) single(report.pageFooter, BandKind::PageFooter);
        else if (name == QLatin1String("summary")) single(report.summary, BandKind::Summary);
        else if (name == QLatin1String("masterdata")) report.data.push_back(readData(BandKind::MasterData));
        else unknownElement();
    }

    // A band's own attributes and objects; returns at its end tag. `children`
    // handles the sub-bands of data bands.
    Band readBand(BandKind kind, const std::function<bool()> &children, QStringList extra = {})
    {
        Band band;
        band.kind = kind;
        band.line = int(m_xml.lineNumber());
        // Only top-level page footers set this. Nested bands reset it to false when they end, and
        // page footers have no sub-bands, so the flag is never left on.
        m_inPageFooter = kind == BandKind::PageFooter;
        // `extra` carries the caller's own attribute names. height and print-if are accepted on
        // every band, and new-page only on group headers, so flag("new-page") is false for all
        // other bands.
        extra << QStringLiteral("height") << QStringLiteral("print-if");
        if (kind == BandKind::GroupHeader)
            extra << QStringLiteral("new-page");
        checkAttributes(extra);
        // All band attributes are read before the loop. Once readNextStartElement moves on, the
        // reader's attributes belong to the child element.
        band.height = required("height");
        band.printIf = expression("print-if");
        band.newPage = flag("new-page", false);
        // `children` gets the first look at each child element. When it is empty or returns false,
        // the child is read as an object, and an unknown tag fails there.
        while (m_xml.readNextStartElement()) {
            if (children && children())
                continue;
            readObject(band);
        }
        m_inPageFooter = false;
        return band;
    }

    DataBand readData(BandKind kind)
    {
        // dataset, columns and column-gap are read while the reader is still on the data element,
        // before readBand checks them as allowed extras. columns is truncated to int, so "2.7"
        // gives 2 and "0.5" gives 0, which fails.
        DataBand data;
        data.alias = text("dataset").trimmed();
        data.columns = int(number("columns", 1));
        data.columnGap = number("column-gap", 0);
        if (data.columns < 1)
            fail(QStringLiteral("columns harus 1 atau lebih"));
        // header and footer are allowed once each, while groups and detail bands may repeat.
        // detaildata recurses, so detail bands can nest. Any other tag returns false and is read
        // as an object of the row band.
        auto children = [&]() {
            const auto n = m_xml.name();
            if (n == QLatin1String("header")) {
                if (data.header)
                    fail(QStringLiteral("<header> hanya boleh ada satu"));
                data.header = readBand(BandKind::Header, {});
            } else if (n == QLatin1String("footer")) {
                if (data.footer)
                    fail(QStringLiteral("<footer> hanya boleh ada satu"));
                data.footer = readBand(BandKind::Footer, {});
            } else if (n == QLatin1String("group")) {
                data.groups.append(readGroup());
            } else if (n == QLatin1String("detaildata")) {
                data.details.push_back(readData(BandKind::DetailData));
            } else {
                return false;
            }
            return true;
        };
        data.row = readBand(kind, children,
                            {QStringLiteral("dataset"), QStringLiteral("columns"), QStringLiteral("column-gap")});
        return data;
    }

    Group readGroup()
    {
        // A group takes only `by`, which is required. It may hold one header and one footer in any
        // order; a second one, or any object, fails as an unknown element.
        checkAttributes({QStringLiteral("by")});
        Group g;
        if (!has("by"))
            fail(QStringLiteral("atribut by pada <group> wajib diisi"));
        g.by = expression("by");
        while (m_xml.readNextStartElement()) {
            const auto n = m_xml.name();
            if (n == QLatin1String("header") && !g.header)
                g.header = readBand(BandKind::GroupHeader, {});
            else if (n == QLatin1String("footer") && !g.footer)
                g.footer = readBand(BandKind::GroupFooter, {});
            else
                unknownElement();
        }
        return g;
    }

    void readObject(Band &band)
    {
        const auto name = m_xml.name();
        Object o;
        o.line = int(m_xml.lineNumber());
        QStringList allowed = BoxAttributes;
        if (name == QLatin1String("text")) {
            o.kind = ObjectKind::Text;
            allowed << LookAttributes << QStringLiteral("style") << QStringLiteral("hide-zero")
                    << QStringLiteral("grow") << QStringLiteral("wrap");
        } else if (name == QLatin1String("line")) {
            o.kind = ObjectKind::Line;
            allowed << QStringLiteral("line-width") << QStringLiteral("color") << QStringLiteral("pattern");
        } else if (name == QLatin1String("frame")) {
            o.kind = ObjectKind::Frame;
            allowed << QStringLiteral("line-width") << QStringLiteral("color") << QStringLiteral("fill");
        } else if (name == QLatin1String("picture")) {
            o.kind = ObjectKind::Picture;
            allowed << QStringLiteral("source") << QStringLiteral("file") << QStringLiteral("fit");
        } else if (name == QLatin1String("barcode")) {
            o.kind = ObjectKind::Barcode;
            allowed << QStringLiteral("type") << QStringLiteral("value") << QStringLiteral("text");
        } else if (name == QLatin1String("checkbox")) {
            o.kind = ObjectKind::CheckBox;
            allowed << QStringLiteral("value") << QStringLiteral("mark") << QStringLiteral("line-width")
                    << QStringLiteral("color");
        } else {
            unknownElement();
        }
        checkAttributes(allowed);
        // Lines may leave width or height out, so width="50" alone gives a 50 x 0 rect. Every
        // other kind needs both.
        const bool isLine = o.kind == ObjectKind::Line;
        o.rect = QRectF(number("left", 0), number("top", 0), isLine ? number("width", 0) : required("width"),
                        isLine ? number("height", 0) : required("height"));
        o.printIf = expression("print-if");
        // These fields are read for every kind. Where the kind's allowed list lacks the attribute,
        // checkAttributes has already rejected it, so the fallback 0.2 and an invalid fill apply.
        // o.color changes only when the attribute is given.
        o.lineWidth = number("line-width", 0.2);
        if (has("color"))
            o.color = color("color");
        o.fill = color("fill");

        switch (o.kind) {
        case ObjectKind::Text:
            // The look is stored unresolved. resolveLooks later merges it over the style and the
            // defaults.
            o.look = readLook();   // explicit; resolved against styles later
            o.style = text("style").trimmed();
            o.hideZero = flag("hide-zero", false);
            o.grow = flag("grow", false);
            // wrap is the only flag here that defaults to true.
            o.wrap = flag("wrap", true);
            break;
        case ObjectKind::Line:
            o.pattern = choice<Qt::PenStyle>("pattern", {{"solid", Qt::SolidLine}, {"dash", Qt::DashLine},
                                                         {"dot", Qt::DotLine}}, Qt::SolidLine);
            break;
        case ObjectKind::Picture:
            o.source = expression("source");
            o.file = text("file").trimmed();
            o.fit = choice<Fit>("fit", {{"keep", Fit::Keep}, {"stretch", Fit::Stretch}, {"center", Fit::Center}},
                                Fit::Keep);
            if (o.source.isEmpty() && o.file.isEmpty())
                fail(QStringLiteral("<picture> memerlukan atribut source atau file"));
            break;
        case ObjectKind::Barcode:
            // A missing type falls back to code128. A symbology of 0 means the name was not
            // recognised, and the message lists the names that are.
            o.symbology = ReportBarcodeSymbology(text("type").isEmpty() ? QStringLiteral("code128") : text("type"));
            if (o.symbology == 0)
                fail(QStringLiteral("jenis barcode \"%1\" tidak dikenal (%2)")
                         .arg(text("type"), ReportBarcodeTypes().join(QStringLiteral(", "))));
            o.value = expression("value");
            o.showText = flag("text", true);
            if (o.value.isEmpty())
                fail(QStringLiteral("<barcode> memerlukan atribut value"));
            break;
        case ObjectKind::CheckBox:
            o.value = expression("value");
            o.cross = choice<bool>("mark", {{"check", false}, {"cross", true}}, false);
            break;
        case ObjectKind::Frame:
            break;
        }

        if (o.kind == ObjectKind::Text) {
            // ErrorOnUnexpectedElement turns a child element inside <text> into a reader error,
            // which checkXml reports before the content is parsed as a template.
            const QString content = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            checkXml();
            try {
                o.text = TReportTemplate::parse(content);
            } catch (const EArError &e) {
                fail(QStringLiteral("teks \"%1\" salah: %2").arg(content, e.message()));
            }
            noteTotalPages(o.text.usesName(QStringLiteral("TotalPages")));
        } else {
            // The contents of non-text objects are skipped without checking.
            m_xml.skipCurrentElement();
        }
        band.objects.append(o);
    }

    QXmlStreamReader m_xml;
    QString m_fileName;
    Look m_defaults;
    // Both tables are keyed by lower-cased style name. m_fileStyles is copied from the style-file
    // reader and is never added to here.
    QHash<QString, Look> m_styles, m_fileStyles;
    bool m_usesTotalPages = false;
    bool m_totalPagesOutsidePageFooter = false;
    bool m_inPageFooter = false;
};

} // namespace

// Each field of `over` that tests true replaces the same field of this look. Fields that readLook
// left unset keep this look's value. A Look is therefore built up by merging base first and
// overrides last.
Look Look::mergedWith(const Look &over) const
{
    Look l = *this;
    auto take = [](auto &mine, const auto &theirs) {
        if (theirs)
            mine = theirs;
    };
    take(l.font, over.font);
    take(l.fontSize, over.fontSize);
    take(l.bold, over.bold);
    take(l.italic, over.italic);
    take(l.underline, over.underline);
    take(l.color, over.color);
    take(l.background, over.background);
    take(l.borderColor, over.borderColor);
    take(l.align, over.align);
    take(l.valign, over.valign);
    take(l.borders, over.borders);
    take(l.borderWidth, over.borderWidth);
    take(l.padding, over.padding);
    take(l.format, over.format);
    return l;
}

// Paths ending in .fr3 or .fs3, in any case, are mapped to the same name with .xml, so
// "Laporan.FR3" becomes "Laporan.xml". Any other path is returned unchanged.
QString ReportLayoutFile(const QString &path)
{
    for (const QLatin1String ext : {QLatin1String(".fr3"), QLatin1String(".fs3")}) {
        if (path.endsWith(ext, Qt::CaseInsensitive))
            return path.left(path.size() - ext.size()) + QStringLiteral(".xml");
    }
    return path;
}

TReportLayout::TReportLayout() = default;

TReportLayout TReportLayout::load(const QString &fileName)
{
    const QString path = ReportLayoutFile(fileName);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw EArError(QStringLiteral("File layout laporan %1 tidak ditemukan atau tidak bisa dibuka.")
                           .arg(QDir::toNativeSeparators(path)));
    }
    // The style file is searched for in the directory of the mapped path, and that path is what
    // the report records as its file name.
    return parse(file.readAll(), QFileInfo(path).absolutePath(), path);
}

TReportLayout TReportLayout::parse(const QByteArray &xml, const QString &folder, const QString &fileName)
{
    Reader reader(xml, fileName);
    QFile styleFile(QDir(folder).filePath(StyleFileName));
    // With no folder, no style file is used. A missing style file is ignored, but one that exists
    // and cannot be opened is an error. It is read before the layout so that its styles are in
    // place when looks are resolved.
    if (!folder.isEmpty() && styleFile.exists()) {
        if (!styleFile.open(QIODevice::ReadOnly))
            throw EArError(QStringLiteral("File %1 tidak bisa dibuka.").arg(QDir::toNativeSeparators(styleFile.fileName())));
        reader.readStyleFile(styleFile.readAll());
    }
    std::shared_ptr<Report> report = reader.readReport();
    report->fileName = fileName;
    report->folder = folder;
    TReportLayout layout;
    layout.m_report = std::move(report);
    return layout;
}

QString TReportLayout::fileName() const
{
    // A default-constructed layout has no report, so these accessors return an empty name, an
    // empty size and false.
    return m_report ? m_report->fileName : QString();
}

QSizeF TReportLayout::pageSize() const
{
    return m_report ? m_report->page.size : QSizeF();
}

bool TReportLayout::isRoll() const
{
    return m_report && m_report->page.roll;
}
