/*
 * Turns expression text into a shared, immutable tree with a recursive-descent Parser and
 * evaluates that tree recursively, asking TReportEvalContext for every field, name and aggregate.
 * An aggregate keeps its operand as a separately parsed TReportExpression, so the context can
 * evaluate it once per row of the dataset it runs over. TReportTemplate splits text into literal
 * parts and bracketed expression parts, parses each expression once, and joins the formatted
 * results on every evaluation. Every syntax problem is thrown as EArError through syntaxError.
 */
#include "ReportExpression.h"

#include "ArDecimal.h"
#include "ArErrors.h"
#include "ReportValue.h"

namespace {

// These are the only function names the parser accepts; parseName uppercases the name before the
// lookup, so "sum(...)" is accepted too.
const QStringList &aggregateNames()
{
    static const QStringList names{QStringLiteral("SUM"), QStringLiteral("AVG"), QStringLiteral("MIN"),
                                   QStringLiteral("MAX"), QStringLiteral("COUNT")};
    return names;
}

[[noreturn]] void syntaxError(const QString &reason)
{
    throw EArError(reason);
}

} // namespace

TReportEvalContext::~TReportEvalContext() = default;

// Nodes are const and shared once parsed, so copies of a TReportExpression share one tree.
struct TReportExpression::Node
{
    enum Kind { Literal, Field, Name, Negate, Not, Binary, Aggregate };
    Kind kind = Literal;
    QVariant value;
    QString alias;     // Field: dataset; Aggregate: the dataset counted over
    QString name;      // Field: field; Name: name; Binary: operator; Aggregate: function
    std::shared_ptr<const Node> left, right;
    TReportExpression argument;
};

namespace {

using Node = TReportExpression::Node;
using NodePtr = std::shared_ptr<const Node>;

struct Token
{
    enum Kind { End, Number, String, Ident, Op } kind = End;
    QString text;
    int pos = 0;
};

// One function per precedence level, lowest first: or, and, not, comparison, + and -, * and /,
// unary minus, then literals, names and brackets. m_tok always holds the next unconsumed token,
// which the constructor reads ahead. Example: "not A = 1 and B" parses as (not (A = 1)) and B.
class Parser
{
public:
    explicit Parser(const QString &text) : m_text(text) { next(); }

    NodePtr parseAll()
    {
        NodePtr n = parseOr();
        if (m_tok.kind != Token::End)
            unexpected();
        return n;
    }

private:
    // Scans one token starting at m_pos; at the end of the text it yields End, with pos at the
    // text length.
    void next()
    {
        const QString &s = m_text;
        int i = m_pos;
        while (i < s.size() && s[i].isSpace())
            ++i;
        m_tok = Token{};
        m_tok.pos = i;
        if (i >= s.size()) {
            m_pos = i;
            return;
        }
        const QChar c = s[i];
        // A number is a run of digits and dots that starts with a digit, or with a dot before a
        // digit. So ".5" is a number while a lone "." is the field operator; TDecimal::fromString
        // later decides whether the run is valid.
        if (c.isDigit() || (c == u'.' && i + 1 < s.size() && s[i + 1].isDigit())) {
            int j = i;
            while (j < s.size() && (s[j].isDigit() || s[j] == u'.'))
                ++j;
            m_tok = {Token::Number, s.mid(i, j - i), i};
            m_pos = j;
            return;
        }
        // Takes single or double quotes; a doubled quote inside stands for one, so 'it''s' yields
        // it's. m_pos then moves past the closing quote.
        if (c == u'\'' || c == u'"') {
            QString out;
            int j = i + 1;
            for (;;) {
                if (j >= s.size())
                    syntaxError(QStringLiteral("tanda kutip %1 tidak ditutup").arg(c));
                if (s[j] == c) {
                    if (j + 1 < s.size() && s[j + 1] == c) {
                        out += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                out += s[j++];
            }
            m_tok = {Token::String, out, i};
            m_pos = j + 1;
            return;
        }
        if (c.isLetter() || c == u'_') {
            int j = i;
            while (j < s.size() && (s[j].isLetterOrNumber() || s[j] == u'_'))
                ++j;
            m_tok = {Token::Ident, s.mid(i, j - i), i};
            m_pos = j;
            return;
        }
        // Two-character operators are tried before single characters, so "<=" is not read as "<"
        // followed by "=".
        static const QStringList twoChar{QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
        const QString two = s.mid(i, 2);
        if (twoChar.contains(two)) {
            m_tok = {Token::Op, two, i};
            m_pos = i + 2;
            return;
        }
        if (QStringLiteral("+-*/=<>(),.[]").contains(c)) {
            m_tok = {Token::Op, QString(c), i};
            m_pos = i + 1;
            return;
        }
        syntaxError(QStringLiteral("karakter '%1' tidak dikenal").arg(c));
    }

    // Error positions are 1-based: a token at index 4 is reported at position 5.
    [[noreturn]] void unexpected()
    {
        if (m_tok.kind == Token::End)
            syntaxError(QStringLiteral("ekspresi tidak lengkap"));
        syntaxError(QStringLiteral("'%1' tidak diharapkan di posisi %2").arg(m_tok.text).arg(m_tok.pos + 1));
    }

    bool isOp(const char *op) const { return m_tok.kind == Token::Op && m_tok.text == QLatin1String(op); }
    bool isWord(const char *word) const
    {
        return m_tok.kind == Token::Ident && m_tok.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    void expect(const char *op)
    {
        if (!isOp(op))
            unexpected();
        next();
    }

    static NodePtr binary(const QString &op, NodePtr l, NodePtr r)
    {
        auto n = std::make_shared<Node>();
        n->kind = Node::Binary;
        n->name = op;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }

    NodePtr parseOr()
    {
        NodePtr n = parseAnd();
        while (isWord("or")) {
            next();
            n = binary(QStringLiteral("or"), n, parseAnd());
        }
        return n;
    }

    NodePtr parseAnd()
    {
        NodePtr n = parseNot();
        while (isWord("and")) {
            next();
            n = binary(QStringLiteral("and"), n, parseNot());
        }
        return n;
    }

    NodePtr parseNot()
    {
        if (isWord("not")) {
            next();
            auto n = std::make_shared<Node>();
            n->kind = Node::Not;
            n->left = parseNot();
            return n;
        }
        return parseCompare();
    }

    NodePtr parseCompare()
    {
        NodePtr n = parseAdd();
        // Only one comparison is taken, so in "a < b < c" the second "<" is left unconsumed and
        // parseAll reports it as unexpected.
        for (const char *op : {"=", "<>", "<", ">", "<=", ">="}) {
            if (isOp(op)) {
                const QString o = m_tok.text;
                next();
                return binary(o, n, parseAdd());
            }
        }
        return n;
    }

    NodePtr parseAdd()
    {
        NodePtr n = parseMul();
        while (isOp("+") || isOp("-")) {
            const QString o = m_tok.text;
            next();
            n = binary(o, n, parseMul());
        }
        return n;
    }

    NodePtr parseMul()
    {
        NodePtr n = parseUnary();
        while (isOp("*") || isOp("/")) {
            const QString o = m_tok.text;
            next();
            n = binary(o, n, parseUnary());
        }
        return n;
    }

    // Unary minus binds tighter than * and / and can repeat: "--x" is Negate(Negate(x)).
    NodePtr parseUnary()
    {
        if (isOp("-")) {
            next();
            auto n = std::make_shared<Node>();
            n->kind = Node::Negate;
            n->left = parseUnary();
            return n;
        }
        return parsePrimary();
    }

    NodePtr parsePrimary()
    {
        auto n = std::make_shared<Node>();
        switch (m_tok.kind) {
        case Token::Number: {
            bool ok = false;
            const TDecimal d = TDecimal::fromString(m_tok.text, &ok);
            if (!ok)
                syntaxError(QStringLiteral("angka %1 salah").arg(m_tok.text));
            n->value = QVariant::fromValue(d);
            next();
            return n;
        }
        case Token::String:
            n->value = m_tok.text;
            next();
            return n;
        case Token::Ident:
            return parseName();
        case Token::Op:
            // Square brackets group like parentheses, which lets a field be written [Nota.total].
            // The closing mark must match the opening one.
            if (isOp("(") || isOp("[")) {
                const bool bracket = isOp("[");
                next();
                NodePtr inner = parseOr();
                expect(bracket ? "]" : ")");
                return inner;
            }
            break;
        case Token::End:
            break;
        }
        unexpected();
    }

    NodePtr parseName()
    {
        const QString first = m_tok.text;
        next();
        auto n = std::make_shared<Node>();
        if (isOp(".")) {
            next();
            // After "Alias." the field name may be an identifier token or a number token.
            if (m_tok.kind != Token::Ident && m_tok.kind != Token::Number)
                unexpected();
            n->kind = Node::Field;
            n->alias = first;
            n->name = m_tok.text;
            next();
            return n;
        }
        if (!isOp("(")) {
            n->kind = Node::Name;
            n->name = first;
            return n;
        }
        const QString function = first.toUpper();
        if (!aggregateNames().contains(function))
            syntaxError(QStringLiteral("fungsi %1 tidak dikenal").arg(first));
        next();
        n->kind = Node::Aggregate;
        n->name = function;
        // start and end are the source offsets of the argument's first token and of the closing
        // ")". The argument text, e.g. "Nota.total * 2" from SUM(Nota.total * 2), is parsed again
        // into a standalone expression that the context can evaluate per row.
        const int start = m_tok.pos;
        NodePtr arg = parseOr();
        const int end = m_tok.pos;
        expect(")");
        // COUNT with a bare name counts the rows of the dataset of that name and leaves argument
        // empty.
        if (arg->kind == Node::Name && function == QLatin1String("COUNT")) {
            n->alias = arg->name;   // COUNT(Alias): rows of the dataset
            return n;
        }
        // Other aggregates run over the dataset of the first field found in the argument, left
        // operand before right. Fields inside a nested aggregate are not looked at, so
        // SUM(COUNT(Nota)) finds no alias and is rejected.
        n->alias = firstAlias(arg);
        if (n->alias.isEmpty())
            syntaxError(QStringLiteral("fungsi %1 memerlukan field dataset, misalnya %1(Nota.total)").arg(function));
        n->argument = TReportExpression::parse(m_text.mid(start, end - start));
        return n;
    }

    static QString firstAlias(const NodePtr &n)
    {
        if (!n)
            return {};
        if (n->kind == Node::Field)
            return n->alias;
        if (n->kind == Node::Aggregate)
            return {};
        const QString l = firstAlias(n->left);
        return l.isEmpty() ? firstAlias(n->right) : l;
    }

    // This is a reference, so the parser must not outlive the string it scans; parse() passes the
    // expression's own m_text.
    const QString &m_text;
    int m_pos = 0;
    Token m_tok;
};

QVariant number(const TDecimal &d)
{
    return QVariant::fromValue(d);
}

QVariant evalNode(const Node &n, const TReportEvalContext &ctx);

// "and" and "or" evaluate the right side only when the left side does not decide the result,
// because C++ && and || short-circuit.
QVariant evalBinary(const Node &n, const TReportEvalContext &ctx)
{
    const QString &op = n.name;
    if (op == QLatin1String("and"))
        return ReportValue::isTrue(evalNode(*n.left, ctx)) && ReportValue::isTrue(evalNode(*n.right, ctx));
    if (op == QLatin1String("or"))
        return ReportValue::isTrue(evalNode(*n.left, ctx)) || ReportValue::isTrue(evalNode(*n.right, ctx));

    const QVariant a = evalNode(*n.left, ctx);
    const QVariant b = evalNode(*n.right, ctx);
    if (op == QLatin1String("="))
        return ReportValue::compare(a, b) == 0;
    if (op == QLatin1String("<>"))
        return ReportValue::compare(a, b) != 0;
    if (op == QLatin1String("<"))
        return ReportValue::compare(a, b) < 0;
    if (op == QLatin1String(">"))
        return ReportValue::compare(a, b) > 0;
    if (op == QLatin1String("<="))
        return ReportValue::compare(a, b) <= 0;
    if (op == QLatin1String(">="))
        return ReportValue::compare(a, b) >= 0;

    // The string type alone decides text: '1' + 2 is joined, not added. An operand that does not
    // convert to a number also makes + join, while -, * and / then return null.
    const bool text = a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString;
    TDecimal x, y;
    const bool numbers = ReportValue::toNumber(a, &x) && ReportValue::toNumber(b, &y);
    if (op == QLatin1String("+") && (text || !numbers))
        return ReportValue::format(a) + ReportValue::format(b);
    if (!numbers)
        return {};
    if (op == QLatin1String("+"))
        return number(x + y);
    if (op == QLatin1String("-"))
        return number(x - y);
    if (op == QLatin1String("*"))
        return number(x * y);
    if (y.isZero())
        return {};
    return number(x / y);
}

QVariant evalNode(const Node &n, const TReportEvalContext &ctx)
{
    switch (n.kind) {
    case Node::Literal:
        return n.value;
    case Node::Field:
        return ctx.field(&n, n.alias, n.name);
    case Node::Name:
        return ctx.name(n.name);
    // Negating a value that does not convert to a number gives null.
    case Node::Negate: {
        TDecimal d;
        return ReportValue::toNumber(evalNode(*n.left, ctx), &d) ? number(-d) : QVariant();
    }
    case Node::Not:
        return !ReportValue::isTrue(evalNode(*n.left, ctx));
    case Node::Binary:
        return evalBinary(n, ctx);
    case Node::Aggregate:
        return ctx.aggregate(n.name, n.alias, n.argument);
    }
    return {};
}

// Names match case-insensitively. The search also looks into aggregate arguments, which are
// separate trees that left and right do not reach.
bool nodeUsesName(const NodePtr &n, const QString &name)
{
    if (!n)
        return false;
    if (n->kind == Node::Name && n->name.compare(name, Qt::CaseInsensitive) == 0)
        return true;
    if (n->kind == Node::Aggregate && n->argument.usesName(name))
        return true;
    return nodeUsesName(n->left, name) || nodeUsesName(n->right, name);
}

} // namespace

// The text is trimmed first. Blank text yields an expression without a root, so isEmpty is true
// and no parse error is raised.
TReportExpression TReportExpression::parse(const QString &text)
{
    TReportExpression e;
    e.m_text = text.trimmed();
    if (e.m_text.isEmpty())
        return e;
    Parser parser(e.m_text);
    e.m_root = parser.parseAll();
    return e;
}

QVariant TReportExpression::evaluate(const TReportEvalContext &context) const
{
    return m_root ? evalNode(*m_root, context) : QVariant();
}

bool TReportExpression::usesName(const QString &name) const
{
    return nodeUsesName(m_root, name);
}

TReportTemplate TReportTemplate::parse(const QString &text)
{
    TReportTemplate t;
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != u'[') {
            literal += c;
            ++i;
            continue;
        }
        // Only "[[" is an escape: "[[x]" gives the literal text "[x]", and a lone "]" in literal
        // text is kept as written.
        if (i + 1 < text.size() && text[i + 1] == u'[') {
            literal += u'[';
            i += 2;
            continue;
        }
        // Find the matching ']', skipping quoted text and nested brackets.
        int depth = 0;
        // depth counts from the opening "[" itself, which makes it 1 at j = i. Brackets inside
        // quotes are ignored, so "[Nota.nama + ']']" closes at its last bracket.
        QChar quote;
        qsizetype j = i;
        for (; j < text.size(); ++j) {
            const QChar d = text[j];
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
            } else if (d == u'\'' || d == u'"') {
                quote = d;
            } else if (d == u'[') {
                ++depth;
            } else if (d == u']' && --depth == 0) {
                break;
            }
        }
        if (j >= text.size() && !quote.isNull())
            syntaxError(QStringLiteral("tanda kutip %1 tidak ditutup").arg(quote));
        if (j >= text.size())
            syntaxError(QStringLiteral("tanda ] untuk [ di posisi %1 tidak ditemukan").arg(i + 1));
        const QString inner = text.mid(i + 1, j - i - 1);
        if (inner.trimmed().isEmpty())
            syntaxError(QStringLiteral("[] kosong di posisi %1").arg(i + 1));
        // Literal text is flushed only when it is non-empty, so two adjacent expressions give two
        // expression parts with no empty literal between them.
        if (!literal.isEmpty())
            t.m_parts.append({literal, {}});
        literal.clear();
        t.m_parts.append({QString(), TReportExpression::parse(inner)});
        i = j + 1;
    }
    if (!literal.isEmpty())
        t.m_parts.append({literal, {}});
    return t;
}

// Blank brackets are rejected by parse, so expression parts are never empty. This is therefore
// true exactly for text made of one bracketed expression, such as "[Nota.total]".
bool TReportTemplate::isSingleExpression() const
{
    return m_parts.size() == 1 && !m_parts.first().expression.isEmpty();
}

// format and hideZero apply to every expression part; literal parts are copied unchanged.
QString TReportTemplate::evaluate(const TReportEvalContext &context, const QString &format, bool hideZero) const
{
    QString out;
    for (const Part &p : m_parts) {
        if (p.expression.isEmpty())
            out += p.literal;
        else
            out += ReportValue::format(p.expression.evaluate(context), format, hideZero);
    }
    return out;
}

// A single-expression template keeps the expression's own type, so a TDecimal stays a number.
// Anything else becomes the joined text, with no format applied.
QVariant TReportTemplate::value(const TReportEvalContext &context) const
{
    if (isSingleExpression())
        return m_parts.first().expression.evaluate(context);
    return evaluate(context, QString(), false);
}

bool TReportTemplate::usesName(const QString &name) const
{
    for (const Part &p : m_parts) {
        if (p.expression.usesName(name))
            return true;
    }
    return false;
}
