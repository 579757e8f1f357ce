/*
 * Keeps a layout's XML as a tree that reproduces the source text exactly, so an editor can change
 * a few attributes or texts and write the file back with everything else untouched. parse cuts the
 * source at each token's character offset into raw start tags, raw end tags and merged runs of
 * other text. collect then lists the bands in document order; the band and object indices of the
 * other methods index that list and each band's object children. write rebuilds only elements
 * marked dirty from their attributes and emits everything else from its stored raw text.
 */
#include "ReportLayoutDocument.h"

#include "ArErrors.h"
#include "ReportXml.h"

#include <QFileInfo>
#include <QXmlStreamReader>
#include <functional>

// One node type serves the document root (a non-element holding everything at top level),
// elements, and runs of other text. Children are owned through unique_ptr, so pointers to nodes
// and to their strings stay valid while sibling vectors grow.
struct TReportLayoutDocument::TNode
{
    bool element = false;
    QString raw;             // everything that is not an element, as written
    QString name;
    TAttributes attributes;
    // These hold the tag text exactly as read. rawEnd is empty for an element written as <x/> and
    // for elements added later.
    QString rawStart, rawEnd;
    bool selfClosed = false;
    bool dirty = false;      // the start tag is written from `attributes`
    int line = 0;
    TNode *parent = nullptr;
    std::vector<std::unique_ptr<TNode>> children;

    TNode *add(std::unique_ptr<TNode> node, size_t at)
    {
        node->parent = this;
        TNode *n = node.get();
        children.insert(children.begin() + qint64(at), std::move(node));
        return n;
    }

    // Text is appended to a previous text sibling, so consecutive characters, comments and similar
    // tokens form one node. It returns where the text went, or null when there is nothing to add
    // and no sibling to extend.
    QString *addRaw(const QString &text)
    {
        if (!children.empty() && !children.back()->element) {
            children.back()->raw += text;
            return &children.back()->raw;
        }
        if (text.isEmpty())
            return nullptr;
        auto n = std::make_unique<TNode>();
        n->raw = text;
        return &add(std::move(n), children.size())->raw;
    }
};

namespace {

using TNode = TReportLayoutDocument::TNode;

const QStringList BandTags{QStringLiteral("title"), QStringLiteral("pageheader"), QStringLiteral("masterdata"),
                           QStringLiteral("detaildata"), QStringLiteral("header"), QStringLiteral("footer"),
                           QStringLiteral("summary"), QStringLiteral("pagefooter")};
const QStringList ObjectTags{QStringLiteral("text"), QStringLiteral("line"), QStringLiteral("frame"),
                             QStringLiteral("picture"), QStringLiteral("barcode"), QStringLiteral("checkbox")};

// With attribute set, double quotes, line breaks and tabs are also encoded, since an XML reader
// would otherwise end the value or turn them into spaces. "\r" is always encoded so it survives
// end-of-line normalization.
QString escaped(const QString &text, bool attribute)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : XmlChars(text)) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += attribute ? QLatin1String("&quot;") : QLatin1String("\""); break;
        case '\n': out += attribute ? QLatin1String("&#10;") : QLatin1String("\n"); break;
        case '\r': out += QLatin1String("&#13;"); break;
        case '\t': out += attribute ? QLatin1String("&#9;") : QLatin1String("\t"); break;
        default: out += c;
        }
    }
    return out;
}

void write(const TNode &node, QString &out)
{
    if (!node.element) {
        out += node.raw;
        for (const auto &child : node.children)   // the document itself
            write(*child, out);
        return;
    }
    if (!node.dirty) {
        out += node.rawStart;
        for (const auto &child : node.children)
            write(*child, out);
        out += node.rawEnd;
        return;
    }
    // A dirty element rebuilds its start tag from its attributes in stored order and is written as
    // "<name .../>" when it has no children. Otherwise, an element that was self-closed has no
    // rawEnd and gets a constructed end tag.
    out += u'<' + node.name;
    for (const auto &[name, value] : node.attributes)
        out += u' ' + name + QLatin1String("=\"") + escaped(value, true) + u'"';
    if (node.children.empty()) {
        out += QLatin1String("/>");
        return;
    }
    out += u'>';
    for (const auto &child : node.children)
        write(*child, out);
    out += node.rawEnd.isEmpty() ? QStringLiteral("</%1>").arg(node.name) : node.rawEnd;
}

bool isWhitespace(const TNode &node)
{
    return !node.element && node.raw.trimmed().isEmpty();
}

// The indentation before `node` in its parent: the text after the last line break.
QString indentOf(const TNode &node)
{
    const TNode *parent = node.parent;
    if (!parent)
        return QString();
    for (size_t i = 0; i < parent->children.size(); ++i) {
        if (parent->children[i].get() == &node && i > 0 && isWhitespace(*parent->children[i - 1])) {
            const QString &raw = parent->children[i - 1]->raw;
            // For a preceding "\n    " this returns four spaces; a node without whitespace just
            // before it gets no indentation.
            const qsizetype nl = raw.lastIndexOf(u'\n');
            return nl < 0 ? QString() : raw.mid(nl + 1);
        }
    }
    return QString();
}

} // namespace

TReportLayoutDocument::TReportLayoutDocument() = default;
TReportLayoutDocument::~TReportLayoutDocument() = default;
TReportLayoutDocument::TReportLayoutDocument(TReportLayoutDocument &&) noexcept = default;
TReportLayoutDocument &TReportLayoutDocument::operator=(TReportLayoutDocument &&) noexcept = default;

TReportLayoutDocument TReportLayoutDocument::parse(const QString &text, const QString &fileName)
{
    TReportLayoutDocument doc;
    doc.m_root = std::make_unique<TNode>();
    QXmlStreamReader reader(text);
    auto fail = [&](const QString &reason) {
        throw EArError(QStringLiteral("Layout laporan %1 salah (baris %2): %3")
                           .arg(fileName.isEmpty() ? QStringLiteral("(baru)") : QFileInfo(fileName).fileName())
                           .arg(reader.lineNumber())
                           .arg(reason));
    };
    // open is the stack of unclosed elements, starting with the root. done is the offset up to
    // which source text has been handed to nodes, so joining all the slices rebuilds the whole
    // text.
    std::vector<TNode *> open{doc.m_root.get()};
    qint64 done = 0;
    QString *last = nullptr;   // where the previous token's text went
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // An Invalid token stops the loop, and the reader's message and line are then raised as
        // the error.
        if (token == QXmlStreamReader::Invalid)
            break;
        const qint64 at = reader.characterOffset();
        QString slice = text.mid(done, at - done);
        done = at;
        // Text is ended by reading the next markup's '<': give it back to that markup.
        if (last && last->endsWith(u'<') && !slice.startsWith(u'<')) {
            last->chop(1);
            slice.prepend(u'<');
        }
        if (token == QXmlStreamReader::StartElement) {
            // With only the root open, the element must be <report>, and there may be only one
            // top-level element.
            if (open.size() == 1 && (doc.m_report || reader.name() != QLatin1String("report")))
                fail(QStringLiteral("elemen pertama harus <report>"));
            auto node = std::make_unique<TNode>();
            node->element = true;
            node->name = reader.name().toString();
            for (const QXmlStreamAttribute &a : reader.attributes())
                node->attributes.append({a.qualifiedName().toString(), a.value().toString()});
            node->rawStart = slice;
            last = &node->rawStart;
            node->line = int(reader.lineNumber());
            TNode *n = open.back()->add(std::move(node), open.back()->children.size());
            if (open.size() == 1)
                doc.m_report = n;
            open.push_back(n);
        } else if (token == QXmlStreamReader::EndElement) {
            open.back()->rawEnd = slice;
            last = &open.back()->rawEnd;
            // An end token that consumes no characters closes an element written as <x/>.
            open.back()->selfClosed = slice.isEmpty();
            open.pop_back();
        } else {
            // Text, comments and other tokens go into the innermost open element, or into the root
            // outside report, as raw text.
            last = open.back()->addRaw(slice);
        }
    }
    if (reader.hasError())
        fail(reader.errorString());
    if (!doc.m_report)
        fail(QStringLiteral("elemen pertama harus <report>"));
    // Whatever follows the last token, such as a trailing line break, is kept on the root so
    // text() returns the whole source.
    doc.m_root->addRaw(text.mid(done));
    doc.collect();
    return doc;
}

// Walks from report in document order. Each band element is listed and then searched for nested
// bands; group elements are searched but not listed; other elements are skipped with their
// contents. So band indices follow source order and include bands inside groups or inside other
// bands.
void TReportLayoutDocument::collect()
{
    m_bands.clear();
    std::function<void(TNode *)> walk = [&](TNode *node) {
        for (const auto &child : node->children) {
            if (!child->element)
                continue;
            if (isBandTag(child->name))
                m_bands.push_back(child.get());
            if (isBandTag(child->name) || child->name == QLatin1String("group"))
                walk(child.get());
        }
    };
    walk(m_report);
}

QString TReportLayoutDocument::text() const
{
    QString out;
    if (m_root)
        write(*m_root, out);
    return out;
}

bool TReportLayoutDocument::isBandTag(const QString &tag)
{
    return BandTags.contains(tag);
}

bool TReportLayoutDocument::isObjectTag(const QString &tag)
{
    return ObjectTags.contains(tag);
}

// Text objects get the box and look attributes plus their own. Data bands get dataset, height,
// columns, column-gap and print-if; any other band gets height and print-if; an unknown tag gets
// none.
QStringList TReportLayoutDocument::knownAttributes(const QString &tag)
{
    const QStringList box{QStringLiteral("left"), QStringLiteral("top"), QStringLiteral("width"),
                          QStringLiteral("height")};
    const QStringList look{QStringLiteral("style"), QStringLiteral("font"), QStringLiteral("font-size"),
                           QStringLiteral("bold"), QStringLiteral("italic"), QStringLiteral("underline"),
                           QStringLiteral("color"), QStringLiteral("background"), QStringLiteral("align"),
                           QStringLiteral("valign"), QStringLiteral("border"), QStringLiteral("border-width"),
                           QStringLiteral("border-color"), QStringLiteral("padding"), QStringLiteral("format")};
    const QString printIf = QStringLiteral("print-if");
    if (tag == QLatin1String("text"))
        return box + look + QStringList{QStringLiteral("wrap"), QStringLiteral("grow"), QStringLiteral("hide-zero"), printIf};
    if (tag == QLatin1String("line"))
        return box + QStringList{QStringLiteral("line-width"), QStringLiteral("color"), QStringLiteral("pattern"), printIf};
    if (tag == QLatin1String("frame"))
        return box + QStringList{QStringLiteral("line-width"), QStringLiteral("color"), QStringLiteral("fill"), printIf};
    if (tag == QLatin1String("picture"))
        return box + QStringList{QStringLiteral("source"), QStringLiteral("file"), QStringLiteral("fit"), printIf};
    if (tag == QLatin1String("barcode"))
        return box + QStringList{QStringLiteral("type"), QStringLiteral("value"), QStringLiteral("text"), printIf};
    if (tag == QLatin1String("checkbox"))
        return box + QStringList{QStringLiteral("value"), QStringLiteral("mark"), QStringLiteral("line-width"),
                                 QStringLiteral("color"), printIf};
    if (tag == QLatin1String("masterdata") || tag == QLatin1String("detaildata"))
        return {QStringLiteral("dataset"), QStringLiteral("height"), QStringLiteral("columns"),
                QStringLiteral("column-gap"), printIf};
    if (isBandTag(tag))
        return {QStringLiteral("height"), printIf};
    return {};
}

int TReportLayoutDocument::bandCount() const
{
    return int(m_bands.size());
}

QString TReportLayoutDocument::bandTag(int band) const
{
    return m_bands.at(size_t(band))->name;
}

int TReportLayoutDocument::bandLine(int band) const
{
    return m_bands.at(size_t(band))->line;
}

// Counts the elements between the band and report: a band directly under report has depth 0, and
// one inside a group has depth 1.
int TReportLayoutDocument::bandDepth(int band) const
{
    int depth = 0;
    for (const TNode *n = m_bands.at(size_t(band))->parent; n && n != m_report; n = n->parent)
        ++depth;
    return depth;
}

namespace {

// A band's objects are its direct element children with an object tag, in source order; nested
// bands are not counted.
std::vector<TNode *> objectsOf(const TNode &band)
{
    std::vector<TNode *> objects;
    for (const auto &child : band.children) {
        if (child->element && TReportLayoutDocument::isObjectTag(child->name))
            objects.push_back(child.get());
    }
    return objects;
}

} // namespace

// band < 0 selects report itself, and object < 0 selects the band element. An out-of-range index
// makes at() throw std::out_of_range.
TNode *TReportLayoutDocument::element(int band, int object) const
{
    if (band < 0)
        return m_report;
    TNode *b = m_bands.at(size_t(band));
    return object < 0 ? b : objectsOf(*b).at(size_t(object));
}

int TReportLayoutDocument::objectCount(int band) const
{
    return int(objectsOf(*m_bands.at(size_t(band))).size());
}

QString TReportLayoutDocument::objectTag(int band, int object) const
{
    return element(band, object)->name;
}

int TReportLayoutDocument::objectLine(int band, int object) const
{
    return element(band, object)->line;
}

// Joins only the element's raw text children, skipping nested elements, and wraps them in <t> so
// entities are decoded as the layout reader decodes them: "a &amp; b" comes back as "a & b".
QString TReportLayoutDocument::objectText(int band, int object) const
{
    QString raw;
    for (const auto &child : element(band, object)->children)
        raw += child->element ? QString() : child->raw;
    // Decode through the reader, as the layout reader sees it.
    QXmlStreamReader r(QStringLiteral("<t>%1</t>").arg(raw));
    r.readNextStartElement();
    return r.readElementText();
}

void TReportLayoutDocument::setObjectText(int band, int object, const QString &text)
{
    TNode *n = element(band, object);
    // Replaces all content with the escaped text. A self-closed element's rawStart already ends
    // the element, so it is marked dirty and rewritten with an end tag around the new text.
    n->children.clear();
    n->addRaw(escaped(text, false));
    if (n->selfClosed)
        n->dirty = true;
}

TReportLayoutDocument::TAttributes TReportLayoutDocument::attributes(int band, int object) const
{
    return element(band, object)->attributes;
}

QString TReportLayoutDocument::attribute(int band, int object, const QString &name) const
{
    for (const auto &[n, v] : element(band, object)->attributes) {
        if (n == name)
            return v;
    }
    return QString();
}

bool TReportLayoutDocument::hasAttribute(int band, int object, const QString &name) const
{
    for (const auto &a : element(band, object)->attributes) {
        if (a.first == name)
            return true;
    }
    return false;
}

// An empty value removes the attribute, and a new attribute is appended after the existing ones.
// Setting the value the attribute already has changes nothing, so the element keeps its original
// text.
void TReportLayoutDocument::setAttribute(int band, int object, const QString &name, const QString &value)
{
    TNode *n = element(band, object);
    for (qsizetype i = 0; i < n->attributes.size(); ++i) {
        if (n->attributes[i].first != name)
            continue;
        if (n->attributes[i].second == value)
            return;
        if (value.isEmpty())
            n->attributes.removeAt(i);
        else
            n->attributes[i].second = value;
        n->dirty = true;
        return;
    }
    if (value.isEmpty())
        return;
    n->attributes.append({name, value});
    n->dirty = true;
}

// Looks through every page child of report in order and returns the first value found; a missing
// attribute gives an empty string.
QString TReportLayoutDocument::pageAttribute(const QString &name) const
{
    for (const auto &child : m_report->children) {
        if (child->element && child->name == QLatin1String("page")) {
            for (const auto &[n, v] : child->attributes) {
                if (n == name)
                    return v;
            }
        }
    }
    return QString();
}

int TReportLayoutDocument::addObject(int band, const QString &tag, const TAttributes &attributes, const QString &text)
{
    TNode *b = m_bands.at(size_t(band));
    auto node = std::make_unique<TNode>();
    node->element = true;
    node->name = tag;
    node->attributes = attributes;
    node->dirty = true;
    if (!text.isEmpty())
        node->addRaw(escaped(text, false));

    // The object goes after the band's last element child and takes that child's indentation. A
    // band with no elements gives its own indentation plus two spaces, and the object goes before
    // a trailing whitespace node so the closing tag keeps its line: in "<masterdata>\n
    // </masterdata>" it is inserted before "\n  ".
    qint64 last = -1;
    QString indent;
    for (size_t i = 0; i < b->children.size(); ++i) {
        if (b->children[i]->element) {
            last = qint64(i);
            indent = indentOf(*b->children[i]);
        }
    }
    const QString bandIndent = indentOf(*b);
    if (last < 0)
        indent = bandIndent + QStringLiteral("  ");
    size_t at = last >= 0 ? size_t(last + 1)
                          : (!b->children.empty() && isWhitespace(*b->children.back()) ? b->children.size() - 1
                                                                                         : b->children.size());
    const bool wasEmpty = b->children.empty();
    auto space = std::make_unique<TNode>();
    space->raw = u'\n' + indent;
    b->add(std::move(space), at);
    b->add(std::move(node), at + 1);
    // An empty band gets a final line break with its own indentation before its end tag. A
    // self-closed "<summary/>" indented two spaces is marked dirty and comes out as "<summary>\n
    // <text .../>\n  </summary>".
    if (wasEmpty) {
        b->addRaw(u'\n' + bandIndent);
        if (b->selfClosed)
            b->dirty = true;
    }
    // The new object follows every element child, so it is the band's last object.
    return objectCount(band) - 1;
}

void TReportLayoutDocument::removeObject(int band, int object)
{
    TNode *b = m_bands.at(size_t(band));
    TNode *n = element(band, object);
    for (size_t i = 0; i < b->children.size(); ++i) {
        if (b->children[i].get() != n)
            continue;
        // The whitespace node just before the object is removed with it, so no blank line is left.
        // The object is erased first, so index i - 1 still points at that whitespace.
        const bool space = i > 0 && isWhitespace(*b->children[i - 1]);
        b->children.erase(b->children.begin() + qint64(i));
        if (space)
            b->children.erase(b->children.begin() + qint64(i - 1));
        return;
    }
}

// Rounds to hundredths of a millimetre and drops trailing zeros: 12.5 prints "12.50" and becomes
// "12.5"; 10 goes from "10.00" to "10." to "10". The 'f' format always has a dot, so stripping
// never reaches the integer digits.
QString ReportMillimetres(double mm)
{
    QString s = QString::number(qRound64(mm * 100) / 100.0, 'f', 2);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}
