/*
 * Presents a TArDataset as report data. Rows are readable only while the dataset is active, field
 * names are made unique without regard to case, and DECIMAL text is converted to TDecimal. The
 * unique names are cached and rebuilt whenever the dataset's own field list changes, since one
 * source survives the dataset being reopened. A per-field cache keeps the last converted decimal
 * so repeated reads of one cell skip the parse.
 */
#include "ArDatasetSource.h"

#include "ArDataset.h"
#include "ArDecimal.h"

#include <QSet>

QStringList TArDatasetSource::fieldNames(const TArDataset &dataset)
{
    QStringList out;
    QSet<QString> taken;
    for (const TArField &f : dataset.fields())
        taken.insert(f.Name.toLower());
    QSet<QString> seen;
    for (const TArField &f : dataset.fields()) {
        QString name = f.Name;
        // For example, fields subtotal, Subtotal and subtotal_1 become subtotal, then Subtotal_2
        // (subtotal_1 is taken), then subtotal_1. The suffix keeps the field's own case.
        if (seen.contains(name.toLower())) {
            for (int n = 1;; ++n) {
                const QString candidate = QStringLiteral("%1_%2").arg(f.Name).arg(n);
                if (!taken.contains(candidate.toLower())) {
                    name = candidate;
                    // Reserving the candidate stops a third duplicate from getting the same
                    // suffix.
                    taken.insert(candidate.toLower());
                    break;
                }
            }
        }
        seen.insert(name.toLower());
        out.append(name);
    }
    return out;
}

const QStringList &TArDatasetSource::names() const
{
    // The fields change when the dataset is opened again.
    QStringList current = m_dataset.fieldNames();
    // Comparing the raw names rather than their count catches a reopen with the same number of
    // different fields.
    if (current != m_namesOf) {
        m_namesOf = std::move(current);
        m_names = fieldNames(m_dataset);
    }
    return m_names;
}

int TArDatasetSource::rowCount() const
{
    // An inactive dataset reads as empty, and value() then returns an invalid QVariant for every
    // row.
    return m_dataset.isActive() ? m_dataset.recordCount() : 0;
}

int TArDatasetSource::fieldCount() const
{
    return m_dataset.fieldCount();
}

QString TArDatasetSource::fieldName(int field) const
{
    return names().value(field);
}

QVariant TArDatasetSource::value(int row, int field) const
{
    // An out-of-range row or field gives an invalid QVariant.
    if (row < 0 || row >= rowCount() || field < 0 || field >= m_dataset.fieldCount())
        return {};
    const QVariant &v = m_dataset.at(row, field);
    // DECIMAL is held as its exact text; the report computes and formats it as a number.
    if (m_dataset.field(field).Kind == fkDecimal && !v.isNull()) {
        // A layout reads a row's amount several times: the text read last is
        // kept with its number (held, so its storage is not reused).
        if (m_decimals.size() <= std::size_t(field))
            m_decimals.resize(field + 1);
        Converted &last = m_decimals[field];
        if (v.typeId() == QMetaType::QString) {
            const QString &text = *static_cast<const QString *>(v.constData());
            // A hit needs the same shared buffer and length. This holds only while the cell still
            // holds the very string copied into last.text, and a null string never hits.
            if (last.text.constData() == text.constData() && last.text.size() == text.size() && !text.isNull())
                return last.number;
            last.text = text;
            last.number = QVariant::fromValue(TDecimal::fromVariant(v));
            return last.number;
        }
        // Non-string decimal values are converted on each read without caching.
        return QVariant::fromValue(TDecimal::fromVariant(v));
    }
    return v;
}

int TArDatasetSource::fieldIndex(const QString &name) const
{
    const QStringList &n = names();
    for (qsizetype i = 0; i < n.size(); ++i) {
        // Matching is against the unique names and ignores case, so "subtotal_1" reaches the
        // second duplicate; -1 when no name matches.
        if (n[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}
