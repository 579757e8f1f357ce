#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// A layout file as editable text: its bands and their objects with their
// attributes, written back so that every element that was not changed keeps
// its exact text (comments, spacing, quoting and character references).
// Bands are numbered in file order; objects in file order within a band.
class TReportLayoutDocument
{
public:
    using TAttributes = QList<QPair<QString, QString>>;

    TReportLayoutDocument();
    ~TReportLayoutDocument();
    TReportLayoutDocument(TReportLayoutDocument &&) noexcept;
    TReportLayoutDocument &operator=(TReportLayoutDocument &&) noexcept;

    // Throws EArError ("Layout laporan X salah (baris N): ...") when the text
    // is not well-formed XML or its first element is not <report>.
    static TReportLayoutDocument parse(const QString &text, const QString &fileName = QString());
    QString text() const;

    // The elements that hold objects: title, pageheader, masterdata, header, ...
    static bool isBandTag(const QString &tag);
    static bool isObjectTag(const QString &tag);
    // The attributes the format knows for a band or object element, in a useful order.
    static QStringList knownAttributes(const QString &tag);

    int bandCount() const;
    QString bandTag(int band) const;
    int bandLine(int band) const;
    // Nesting below <report>: 0 for top-level bands, more for sub-bands.
    int bandDepth(int band) const;

    int objectCount(int band) const;
    QString objectTag(int band, int object) const;
    int objectLine(int band, int object) const;
    // The decoded text of a <text> object.
    QString objectText(int band, int object) const;
    void setObjectText(int band, int object, const QString &text);

    // Attributes of the report (band -1, object -1), a band (object -1) or an object.
    TAttributes attributes(int band, int object) const;
    QString attribute(int band, int object, const QString &name) const;
    bool hasAttribute(int band, int object, const QString &name) const;
    // An empty value removes the attribute; a new one goes last.
    void setAttribute(int band, int object, const QString &name, const QString &value);
    QString pageAttribute(const QString &name) const;

    // Appends an object as the band's last, indented like its siblings; returns its index.
    int addObject(int band, const QString &tag, const TAttributes &attributes, const QString &text = QString());
    void removeObject(int band, int object);

    struct TNode;

private:
    TNode *element(int band, int object) const;
    void collect();

    std::unique_ptr<TNode> m_root;   // the document: the prolog, <report> and what follows it
    TNode *m_report = nullptr;
    std::vector<TNode *> m_bands;
};

// Millimetres as the layout files write them: at most two decimals, no trailing zeros.
QString ReportMillimetres(double mm);
