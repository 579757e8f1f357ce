#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class TReportExpression;

// Resolves the names an expression uses. Implemented by the pre-renderer.
class TReportEvalContext
{
public:
    virtual ~TReportEvalContext();
    // A field of the current row. `site` stands for its place in a parsed
    // expression as long as the expression lives, so a context may resolve
    // the names once per site.
    virtual QVariant field(const void *site, const QString &alias, const QString &field) const = 0;
    // Built-in names (Page, TotalPages, Line, Date, Time) and variables.
    virtual QVariant name(const QString &name) const = 0;
    // SUM, AVG, MIN, MAX or COUNT of `arg` over the rows of `alias` in scope;
    // an empty `arg` counts rows.
    virtual QVariant aggregate(const QString &function, const QString &alias,
                               const TReportExpression &arg) const = 0;
};

// An expression of a layout: fields (Alias.field or [Alias.field]), names,
// numbers, 'text', + - * /, = <> < > <= >=, and, or, not, parentheses and the
// aggregates SUM AVG MIN MAX COUNT. Parsed once when the layout is read.
class TReportExpression
{
public:
    struct Node;

    TReportExpression() = default;
    // Throws EArError with the reason in Indonesian.
    static TReportExpression parse(const QString &text);

    bool isEmpty() const { return !m_root; }
    QString text() const { return m_text; }
    // Empty expressions evaluate to null. Arithmetic is exact (TDecimal);
    // + joins text when an operand is text; a division by zero gives null.
    QVariant evaluate(const TReportEvalContext &context) const;
    bool usesName(const QString &name) const;

private:
    std::shared_ptr<const Node> m_root;
    QString m_text;
};

// Text with embedded expressions: "Total: [SUM(Nota.subtotal)]". "[[" is a
// literal "[".
class TReportTemplate
{
public:
    TReportTemplate() = default;
    static TReportTemplate parse(const QString &text);   // throws EArError

    bool isEmpty() const { return m_parts.isEmpty(); }
    // The template is one expression and nothing else.
    bool isSingleExpression() const;
    QString evaluate(const TReportEvalContext &context, const QString &format, bool hideZero) const;
    // The value of a single-expression template; the text otherwise.
    QVariant value(const TReportEvalContext &context) const;
    bool usesName(const QString &name) const;

private:
    struct Part
    {
        QString literal;
        TReportExpression expression;
    };
    QList<Part> m_parts;
};
