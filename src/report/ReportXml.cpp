/*
 * Copies text one UTF-16 unit at a time, keeping only what XML 1.0 accepts.
 */
#include "ReportXml.h"

QString XmlChars(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        // A high surrogate is kept only together with a low surrogate right after it, and the two
        // are copied as a pair; an unpaired one is dropped.
        if (QChar::isHighSurrogate(u)) {
            if (i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
                out += text.at(i);
                out += text.at(++i);
            }
            continue;
        }
        if (QChar::isLowSurrogate(u) || u == 0xFFFE || u == 0xFFFF)
            continue;
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
            continue;
        out += QChar(u);
    }
    return out;
}

QString XmlEscaped(const QString &text)
{
    return XmlChars(text).toHtmlEscaped();
}
