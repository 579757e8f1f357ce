#pragma once

#include <QString>

// Texts for the XML the program writes (exports, layouts). XML 1.0 holds
// no control characters but tab, line feed and carriage return, no lone
// surrogates and neither U+FFFE nor U+FFFF; a reader refuses the whole file
// for one of them, so they are dropped.
QString XmlChars(const QString &text);
// XmlChars with & < > " escaped, for element text and attribute values.
QString XmlEscaped(const QString &text);
