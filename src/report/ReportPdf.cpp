/*
 * Writes a rendered report straight to a PDF file. Each page item becomes content-stream
 * operators, fonts are embedded as subsets of their TrueType files, and pictures become compressed
 * RGB streams with an optional soft mask. Writer::write emits the catalog, info and one page at a
 * time, recording each object's file offset for the cross-reference table. The fonts and the
 * single resources dictionary shared by every page come last, once all pages have marked the
 * glyphs they used. Text is placed where the painter would draw it, from the font's own advances
 * or, when its GSUB tables may substitute glyphs, from a Qt text layout. Anything that cannot be
 * matched exactly throws Unsupported, and WriteReportPdf then returns false.
 */
#include "ReportPdf.h"

#include "ReportMetrics.h"
#include "ReportPages.h"
#include "ReportPainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QIODevice>
#include <QImage>
#include <QPageLayout>
#include <QRawFont>
#include <QString>
#include <QTextLayout>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// 72 points to the inch over 25.4 mm to the inch: 10 mm is 28.346 points.
constexpr double PointsPerMm = 72 / 25.4;
// The painter draws a PDF at this resolution: fonts are measured at it.
using ReportMetrics::Dpi;

// A report the writer leaves to the painter.
struct Unsupported {};

// Font tables are big-endian. A read that would run past either end gives 0, so a malformed offset
// or count reads as zero instead of reaching outside the table.
quint16 u16(const QByteArray &t, int at)
{
    return at >= 0 && at + 2 <= t.size() ? quint16(quint8(t[at]) << 8 | quint8(t[at + 1])) : 0;
}

// Built from two 16-bit halves; 0 unless all four bytes lie inside the table.
quint32 u32(const QByteArray &t, int at)
{
    return at + 4 <= t.size() ? quint32(u16(t, at)) << 16 | u16(t, at + 2) : 0;
}

// No bounds check: every caller passes an offset inside a buffer it has already sized (the new
// loca, the copied head and post, the font file header).
void put16(QByteArray &t, int at, quint16 v)
{
    t[at] = char(v >> 8);
    t[at + 1] = char(v);
}

void put32(QByteArray &t, int at, quint32 v)
{
    put16(t, at, quint16(v >> 16));
    put16(t, at + 2, quint16(v));
}

// Numbers in content streams: at most three decimals, no exponent.
void number(std::string &s, double v)
{
    // The value is scaled to thousandths and rounded half away from zero, so every digit comes
    // from integer arithmetic. Example: -1.2345 gives n = -1235, a '-' sign, whole part 1 and
    // fraction 235, written "-1.235 ".
    long long n = std::llround(v * 1000);
    if (n < 0) {
        s += '-';
        n = -n;
    }
    // Room for every digit of a long long; the whole part is written backwards from the end of the
    // buffer.
    char digits[24];
    char *end = digits + sizeof digits, *p = end;
    long long whole = n / 1000;
    do {
        *--p = char('0' + whole % 10);
        whole /= 10;
    } while (whole);
    s.append(p, size_t(end - p));
    // Leading zeros of the fraction are kept and trailing ones dropped: 2.05 gives fraction 50,
    // written ".05", and 0.5 gives ".5". A whole number gets no point at all.
    int fraction = int(n % 1000);
    if (fraction) {
        s += '.';
        // Each pass writes the digit at the current place value and keeps the remainder; the loop
        // stops as soon as nothing is left.
        for (int unit = 100; fraction; unit /= 10) {
            s += char('0' + fraction / unit);
            fraction %= unit;
        }
    }
    // Every number ends with a space, so callers append operators or further numbers directly.
    s += ' ';
}

// Exactly four capital hex digits of the low 16 bits: 0xE9 gives "00E9". Glyph numbers and UTF-16
// units both go through this.
void hex4(std::string &s, unsigned v)
{
    static const char digits[] = "0123456789ABCDEF";
    const char h[4] = {digits[v >> 12 & 15], digits[v >> 8 & 15], digits[v >> 4 & 15], digits[v & 15]};
    s.append(h, 4);
}

// Writes the three components in the range 0 to 1, followed by the operator ("rg" for fill, "RG"
// for stroke).
void color(std::string &s, const QColor &c, const char *op)
{
    number(s, c.redF());
    number(s, c.greenF());
    number(s, c.blueF());
    s += op;
    s += '\n';
}

// A text string of the document information: UTF-16 with its mark, in hex.
std::string infoText(const QString &text)
{
    // A hex string opened with the UTF-16 byte-order mark. The text is taken as UTF-16 code units,
    // so a character outside the Basic Multilingual Plane is written as its two surrogates.
    std::string s = "<FEFF";
    for (const QChar c : text)
        hex4(s, c.unicode());
    s += '>';
    return s;
}

// When the font system substitutes glyphs unasked (a ligature, a
// contextual form, a composed character), after the font's GSUB table: at
// some glyphs always, at others only with a second glyph in the text (the
// next letter of a ligature, the context of a rule). A text without either
// is drawn glyph for glyph as the font maps its characters. A table not
// understood makes every glyph substituted.
struct Substitutions
{
    // Indexed by glyph number, all sized to the face's glyph count. A glyph with `always` set is
    // substituted whatever follows it; the two masks give conditions that need a pair of glyphs.
    std::vector<bool> always;
    std::vector<quint64> first, second;   // bit k: the glyphs of condition k

    // True when any glyph is always substituted, or when some condition bit is set by one glyph in
    // `first` and one in `second`. Order and adjacency are not checked, so "tif" with an "fi"
    // ligature condition also counts. Every glyph must be below the glyph count.
    bool in(const std::vector<quint16> &glyphs) const
    {
        quint64 f = 0, s = 0;
        for (quint16 g : glyphs) {
            if (always[g])
                return true;
            f |= first[g];
            s |= second[g];
        }
        return (f & s) != 0;
    }

    static Substitutions of(const QByteArray &gsub, int glyphCount);
};

// Follows the table from the scripts the writer draws to their features, from those features to
// lookups, and from lookups to subtables, recording for each subtable which glyphs can start a
// substitution and which second glyph it needs.
Substitutions Substitutions::of(const QByteArray &gsub, int glyphCount)
{
    Substitutions out;
    out.always.assign(size_t(glyphCount), false);
    out.first.assign(size_t(glyphCount), 0);
    out.second.assign(size_t(glyphCount), 0);
    if (gsub.isEmpty())
        return out;
    // Only GSUB major version 1 is read. From minor version 1 on, a nonzero offset at byte 10 is a
    // feature-variations table, which is not read, so the table counts as not understood.
    bool known = gsub.size() >= 10 && u16(gsub, 0) == 1;
    // Other substitutions for variable fonts.
    if (known && u16(gsub, 2) >= 1 && u32(gsub, 10) != 0)
        known = false;
    int conditions = 0;
    // Work allowed on the tables: a malformed font gives up (every glyph
    // may then be substituted) instead of running long.
    qint64 steps = 10'000'000;
    // Charges work against the budget. Once the budget is spent, or anything else has cleared
    // `known`, it returns false, which ends every loop that calls it.
    const auto step = [&](qint64 n = 1) {
        steps -= n;
        if (steps < 0)
            known = false;
        return known;
    };
    // Glyphs of a coverage table (in its order) or a class.
    std::vector<quint16> firsts, seconds;
    bool anySecond = false;
    // Appends the glyphs of the coverage table at `table + offset`. Format 1 lists glyphs; format
    // 2 lists ranges of six bytes (first, last, start index). A zero offset, a table past the end,
    // an unknown format or a descending range makes the table not understood.
    const auto coverage = [&](int table, int offset, std::vector<quint16> &glyphs) {
        const int at = table + offset;
        if (!offset || at + 4 > gsub.size()) {
            known = false;
            return;
        }
        const int format = u16(gsub, at), count = u16(gsub, at + 2);
        // The lowest glyph the next range may start at; a range starting below it marks the table
        // not understood.
        int next = 0;   // ranges ascend and do not overlap
        for (int i = 0; i < count && step(); ++i) {
            if (format == 1) {
                glyphs.push_back(u16(gsub, at + 4 + 2 * i));
            } else if (format == 2) {
                const int from = u16(gsub, at + 4 + 6 * i), last = u16(gsub, at + 6 + 6 * i);
                if (from < next || !step(last - from + 1)) {
                    known = false;
                    return;
                }
                next = last + 1;
                for (int g = from; g <= last; ++g)
                    glyphs.push_back(quint16(g));
            } else {
                known = false;
            }
        }
    };
    // Appends to `seconds` the glyphs of class `cls` in the class definition at `table + offset`.
    // Class 0 means every glyph not listed, which cannot be enumerated, so it is treated as any
    // second glyph.
    const auto ofClass = [&](int table, int offset, int cls) {
        const int at = table + offset;
        if (cls == 0 || !offset) {   // every glyph outside the other classes
            anySecond = true;
            return;
        }
        const int format = u16(gsub, at);
        if (format == 1) {
            // Format 1: a start glyph, a count and one class value per glyph from the start.
            for (int i = 0, start = u16(gsub, at + 2), n = u16(gsub, at + 4); i < n && step(); ++i) {
                if (u16(gsub, at + 6 + 2 * i) == cls)
                    seconds.push_back(quint16(start + i));
            }
        } else if (format == 2) {
            int next = 0;   // ranges ascend and do not overlap
            // Format 2: ranges of six bytes (first, last, class), with the range size charged to
            // the budget before its glyphs are added.
            for (int i = 0, n = u16(gsub, at + 2); i < n && step(); ++i) {
                const int r = at + 4 + 6 * i;
                const int from = u16(gsub, r), last = u16(gsub, r + 2);
                if (from < next) {
                    known = false;
                    return;
                }
                next = last + 1;
                if (u16(gsub, r + 4) == cls && step(last - from + 1)) {
                    for (int g = from; g <= last; ++g)
                        seconds.push_back(quint16(g));
                }
            }
        } else {
            known = false;
        }
    };
    // Each rule of a subtable of the given sets (offsets at `sets`): the
    // glyph or class its second glyph must be, or none.
    const auto rules = [&](int table, int sets, int count, const auto &second) {
        // Each set belongs to one first glyph or class; a zero offset means that set has no rules.
        // Rule offsets are relative to their set, the set's offset to the subtable.
        for (int i = 0; i < count && step(); ++i) {
            const int offset = u16(gsub, sets + 2 * i);
            if (!offset)
                continue;
            const int set = table + offset;
            // A set holds a rule count, then that many 16-bit rule offsets.
            for (int k = 0, n = u16(gsub, set); k < n && step(); ++k)
                second(set + u16(gsub, set + 2 + 2 * k));
        }
    };
    // A glyph, then one from a rule of the second glyphs, in the rule's
    // positions (the rest of its input, what follows, what goes before).
    const auto chainRule = [&](int rule, const auto &second) {
        // Chained rule layout: the backtrack count and glyphs, then the input count and all input
        // glyphs but the first, then the lookahead count and glyphs. `ahead` is the offset of the
        // lookahead count.
        const int back = u16(gsub, rule), input = u16(gsub, rule + 2 + 2 * back);
        const int ahead = rule + 4 + 2 * back + 2 * qMax(0, input - 1);
        // The second glyph is picked in this order: the second input glyph, else the first
        // lookahead glyph, else the first backtrack glyph. The first argument tells a class-based
        // caller which class definition it refers to (0 backtrack, 1 input, 2 lookahead). A rule
        // with none of them needs no particular second glyph.
        if (input > 1)
            second(1, u16(gsub, rule + 4 + 2 * back));
        else if (u16(gsub, ahead) > 0)
            second(2, u16(gsub, ahead + 2));
        else if (back > 0)
            second(0, u16(gsub, rule + 2));
        else
            anySecond = true;
    };
    // A std::function because an extension subtable calls this again for the subtable it points
    // to.
    const std::function<void(int, int)> subtable = [&](int type, int at) {
        const int format = u16(gsub, at);
        // Each subtable starts its own condition from scratch, so these collections are cleared on
        // every call, including the inner call of an extension.
        firsts.clear();
        seconds.clear();
        anySecond = false;
        if (type == 7) {   // extension: the subtable elsewhere
            // Computed in 64 bits, so a large 32-bit offset is compared against the table size
            // instead of wrapping in an int.
            const qint64 to = qint64(at) + u32(gsub, at + 4);
            if (format == 1 && u16(gsub, at + 2) != 7 && to < gsub.size())
                subtable(u16(gsub, at + 2), int(to));
            else
                known = false;
            return;
        }
        const auto glyph = [&](int, int g) { seconds.push_back(quint16(g)); };
        // Ligature sets (type 4) and glyph-based context rules (type 5, format 1) share this
        // layout. A ligature of one component, or a rule of one glyph, needs no second glyph.
        if ((type == 4 || type == 5) && format == 1) {
            // A ligature: its letters but the first at 4, counted with it at
            // 2; a rule: its glyphs but the first at 4, counted with it at 0.
            coverage(at, u16(gsub, at + 2), firsts);
            rules(at, at + 6, u16(gsub, at + 4), [&](int rule) {
                if (u16(gsub, rule + (type == 4 ? 2 : 0)) > 1)
                    seconds.push_back(u16(gsub, rule + 4));
                else
                    anySecond = true;
            });
        } else if (type == 5 && format == 2) {
            coverage(at, u16(gsub, at + 2), firsts);
            // Class-based context: the rule's second input value is a class in the input class
            // definition at offset 4.
            rules(at, at + 8, u16(gsub, at + 6), [&](int rule) {
                if (u16(gsub, rule) > 1)
                    ofClass(at, u16(gsub, at + 4), u16(gsub, rule + 4));
                else
                    anySecond = true;
            });
        } else if (type == 5 && format == 3) {
            // Coverage-based context: one coverage per input glyph from offset 6; the second
            // coverage lists the possible second glyphs.
            const int count = u16(gsub, at + 2);
            coverage(at, u16(gsub, at + 6), firsts);
            if (count > 1)
                coverage(at, u16(gsub, at + 8), seconds);
            else
                anySecond = true;
        } else if (type == 6 && format == 1) {
            coverage(at, u16(gsub, at + 2), firsts);
            rules(at, at + 6, u16(gsub, at + 4), [&](int rule) { chainRule(rule, glyph); });
        } else if (type == 6 && format == 2) {
            coverage(at, u16(gsub, at + 2), firsts);
            rules(at, at + 12, u16(gsub, at + 10), [&](int rule) {
                // Class definitions of what goes before, the input, what follows.
                chainRule(rule, [&](int where, int cls) { ofClass(at, u16(gsub, at + 4 + 2 * where), cls); });
            });
        } else if (type == 6 && format == 3) {
            // Chained coverage-based context: the first input coverage sits after the backtrack
            // coverages, and the lookahead count after all input coverages. The second glyph is
            // looked for in the same order as in chainRule.
            const int back = u16(gsub, at + 2), input = u16(gsub, at + 4 + 2 * back);
            const int ahead = at + 6 + 2 * back + 2 * input;
            coverage(at, u16(gsub, at + 6 + 2 * back), firsts);
            if (input > 1)
                coverage(at, u16(gsub, at + 8 + 2 * back), seconds);
            else if (u16(gsub, ahead) > 0)
                coverage(at, u16(gsub, ahead + 2), seconds);
            else if (back > 0)
                coverage(at, u16(gsub, at + 4), seconds);
            else
                anySecond = true;
        } else if (type == 5 || type == 6) {
            // Other formats of the context types are not read, so the whole table counts as not
            // understood.
            known = false;
        } else {
            // Single, multiple, alternate and other substitutions replace their covered glyphs on
            // their own, so those glyphs are always substituted.
            coverage(at, u16(gsub, at + 2), firsts);
            anySecond = true;
        }
        // Each subtable gets the next of 64 condition bits. One that needs no particular second
        // glyph, or any after the 64th, gets bit 0: its first glyphs become always substituted and
        // its second glyphs add nothing.
        const quint64 bit = anySecond || conditions == 64 ? 0 : quint64(1) << conditions++;
        // Glyph numbers beyond the face's glyph count are skipped, so the vectors are only indexed
        // inside their size.
        for (quint16 g : firsts) {
            if (g >= glyphCount)
                continue;
            if (bit)
                out.first[g] |= bit;
            else
                out.always[g] = true;
        }
        for (quint16 g : seconds) {
            if (g < glyphCount)
                out.second[g] |= bit;
        }
    };

    // The features applied to every text, in the scripts the writer draws
    // (and the font's default one), for any language.
    static const std::array<QByteArrayView, 11> unasked{"calt", "ccmp", "clig", "liga", "locl", "ltra",
                                                        "ltrm", "rand", "rclt", "rlig", "rvrn"};
    static const std::array<QByteArrayView, 5> scripts{"DFLT", "dflt", "latn", "grek", "cyrl"};
    // Offsets of the three lists in the GSUB header. A missing table reads as 0 everywhere,
    // leaving no scripts and no lookups.
    const int scriptList = u16(gsub, 4), featureList = u16(gsub, 6), lookupList = u16(gsub, 8);
    const int featureCount = u16(gsub, featureList);
    // One flag per lookup, set when a feature applied without being asked for uses it.
    std::vector<bool> lookups(u16(gsub, lookupList), false);
    const auto feature = [&](int index, bool required) {
        // Feature records are six bytes: a four-byte tag and an offset from the feature list.
        const int record = featureList + 2 + 6 * index;
        if (index >= featureCount || record + 6 > gsub.size()) {
            known = false;
            return;
        }
        const QByteArrayView tag(gsub.constData() + record, 4);
        // A language's required feature is applied whatever its tag; other features only when
        // their tag is in `unasked`.
        if (!required && std::find(unasked.cbegin(), unasked.cend(), tag) == unasked.cend())
            return;
        const int table = featureList + u16(gsub, record + 4);
        // The feature table holds a parameters offset, then a lookup count at 2 and lookup indices
        // from 4. Indices past the lookup list are ignored.
        for (int k = 0, n = u16(gsub, table + 2); k < n; ++k) {
            const int lookup = u16(gsub, table + 4 + 2 * k);
            if (size_t(lookup) < lookups.size())
                lookups[size_t(lookup)] = true;
        }
    };
    const auto languages = [&](int langSys) {
        // 0xffff is the value for a language with no required feature.
        if (const int required = u16(gsub, langSys + 2); required != 0xffff)
            feature(required, true);
        for (int k = 0, n = u16(gsub, langSys + 4); k < n && known; ++k)
            feature(u16(gsub, langSys + 6 + 2 * k), false);
    };
    // Script records are six bytes: a tag and an offset. Only the scripts listed above are
    // followed.
    for (int i = 0, n = u16(gsub, scriptList); i < n && known; ++i) {
        const int record = scriptList + 2 + 6 * i;
        if (record + 6 > gsub.size()) {
            known = false;
            break;
        }
        if (std::find(scripts.cbegin(), scripts.cend(), QByteArrayView(gsub.constData() + record, 4)) == scripts.cend())
            continue;
        const int script = scriptList + u16(gsub, record + 4);
        // The default language system, when the offset is nonzero, and then every language record,
        // whose offset lies four bytes into each six-byte record.
        if (const int def = u16(gsub, script))
            languages(script + def);
        for (int k = 0, m = u16(gsub, script + 2); k < m; ++k)
            languages(script + u16(gsub, script + 4 + 6 * k + 4));
    }
    // Every subtable of every flagged lookup is read; a lookup's type is at 0, its subtable count
    // at 4 and their offsets from 6.
    for (size_t l = 0; l < lookups.size() && known; ++l) {
        if (!lookups[l])
            continue;
        const int lookup = lookupList + u16(gsub, lookupList + 2 + 2 * int(l));
        const int type = u16(gsub, lookup);
        for (int k = 0, n = u16(gsub, lookup + 4); k < n && known; ++k)
            subtable(type, lookup + u16(gsub, lookup + 6 + 2 * k));
    }
    // Anything not understood, an exhausted budget included, marks every glyph as always
    // substituted, so each line goes through the font system's layout.
    if (!known)
        out.always.assign(size_t(glyphCount), true);
    return out;
}

// One face of a font (regular, bold, ...) as found by the font system, with
// the glyphs the report used.
struct Face
{
    QRawFont raw;          // at one pixel per font unit
    QByteArray head, key;
    int unitsPerEm = 1000;
    int glyphCount = 0;
    std::array<quint16, 0x250> latin;   // glyph of a character, 0xffff not looked up yet
    // Cache for characters beyond `latin`.
    QHash<char32_t, quint16> others;
    std::vector<float> advances;        // font units, < 0 not read yet
    // Set by use(); decides which glyphs the subset keeps and which get widths and ToUnicode
    // entries.
    std::vector<bool> used;
    // Built from the GSUB table in face(); shaped() asks it whether a line can be drawn glyph for
    // glyph.
    Substitutions substitutions;
    // The text each glyph stands for in the file's ToUnicode map: its
    // character, or the letters of a ligature. Empty when it has none.
    std::vector<QString> text;

    // The glyph the face maps a character to.
    quint16 glyph(char32_t c)
    {
        // Characters below the size of `latin` are cached in the array, with 0xffff as "not looked
        // up"; the rest go to the hash. Only successful lookups are stored.
        quint16 *slot = c < latin.size() ? &latin[c] : nullptr;
        if (slot && *slot != 0xffff)
            return *slot;
        if (!slot) {
            const auto it = others.constFind(c);
            if (it != others.cend())
                return *it;
        }
        // Marks and scripts that are shaped, characters laid out unseen (a
        // soft hyphen) and characters the face lacks are drawn by the
        // painter (which falls back to other fonts).
        if (QChar::isMark(c) || QChar::category(c) == QChar::Other_Format || QChar::script(c) > QChar::Script_Cyrillic)
            throw Unsupported();
        // A character is looked up alone. It must map to exactly one glyph that is not glyph 0
        // (the missing glyph) and is inside the glyph count, or the line goes to the painter.
        const char32_t one[1] = {c};
        const QList<quint32> glyphs = raw.glyphIndexesForString(QString::fromUcs4(one, 1));
        if (glyphs.size() != 1 || glyphs[0] == 0 || glyphs[0] >= quint32(glyphCount))
            throw Unsupported();
        const quint16 g = quint16(glyphs[0]);
        if (slot)
            *slot = g;
        else
            others.insert(c, g);
        return g;
    }

    // Puts a glyph in the file. True when its ToUnicode entry reads `letters`
    // (set here when it has none yet).
    bool use(quint16 g, QStringView letters)
    {
        // The first nonempty text a glyph is used for becomes its ToUnicode entry. Later uses with
        // different letters return false and draw() falls back to an ActualText span. Passing an
        // empty view only marks the glyph used.
        used[g] = true;
        advance(g);
        QString &t = text[g];
        if (t.isEmpty())
            t = letters.toString();
        return t == letters;
    }

    double advance(quint16 g)
    {
        // Read once per glyph, in font units (the raw font is at one pixel per unit), with design
        // metrics so they match the widths written in the file.
        float &a = advances[g];
        if (a < 0) {
            const QList<QPointF> list = raw.advancesForGlyphIndexes(QList<quint32>{g}, QRawFont::UseDesignMetrics);
            a = list.isEmpty() ? 0 : float(list[0].x());
        }
        return a;
    }
};

// A report font: its face, size and the metrics the painter places it by.
struct Font
{
    // Compared with each report font in font() to find an earlier entry.
    TReportFont font;
    QFont qfont;
    // Index into m_faces; it also names the font resource, /F followed by this number.
    int face = 0;
    // The font system's font at the painter's resolution (a whole number of
    // dots per em) and the advances of its glyphs, in dots (< 0 not read yet).
    QRawFont raw;
    std::vector<float> advances;
    double size = 0;            // points
    double ascent = 0;          // points
    double underline = 0, thickness = 0;   // below the baseline, points

    // Unlike the face's advance, read at the painter's pixel size with the font system's default
    // metrics, in dots; it places glyphs on the glyph-for-glyph path.
    double advance(quint16 g)
    {
        float &a = advances[g];
        if (a < 0) {
            const QList<QPointF> list = raw.advancesForGlyphIndexes(QList<quint32>{g});
            a = list.isEmpty() ? 0 : float(list[0].x());
        }
        return a;
    }
};

class Writer
{
public:
    // Object 0 is the free head of the cross-reference table, so real objects are numbered from 1.
    // The zlib stream is set up once and reset for every stream object.
    explicit Writer(QIODevice &device) : m_device(device)
    {
        m_objects.push_back(0);
        std::memset(&m_zip, 0, sizeof m_zip);
        deflateInit(&m_zip, 1);
    }
    ~Writer() { deflateEnd(&m_zip); }

    // Numbers are reserved before anything refers to them, so the catalog and the pages can point
    // at objects written later. Pages come next and the pages tree after them, once its kids are
    // known. The resources go last, because only then is it known which glyphs every page used.
    void write(const TRenderedReport &report, const QString &title)
    {
        // The second line is a comment of bytes above 127, a usual PDF mark that the file holds
        // binary data.
        put("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
        const int catalog = reserve(), pages = reserve();
        m_resources = reserve();
        const int info = reserve();
        begin(catalog);
        put("<< /Type /Catalog /Pages " + ref(pages) + " >>\nendobj\n");
        begin(info);
        put("<< /Title " + infoText(title) + " /Creator " + infoText(QStringLiteral("Kalvonte")) + " /Producer "
            + infoText(QStringLiteral("Kalvonte")) + " >>\nendobj\n");

        std::vector<int> kids;
        kids.reserve(size_t(report.pageCount()));
        for (const TRenderedPage &page : report.pages)
            kids.push_back(writePage(page, pages));

        begin(pages);
        std::string s = "<< /Type /Pages /Count " + std::to_string(kids.size()) + " /Kids [";
        for (size_t i = 0; i < kids.size(); ++i)
            s += (i % 10 ? " " : "\n") + ref(kids[i]);
        put(s + "\n] >>\nendobj\n");
        writeResources();
        writeTrailer(catalog, info);
    }

private:
    // --- objects ---------------------------------------------------------
    int reserve()
    {
        // -1 marks a number whose object has not been written yet; begin() replaces it with the
        // object's offset.
        m_objects.push_back(-1);
        return int(m_objects.size() - 1);
    }
    static std::string ref(int n) { return std::to_string(n) + " 0 R"; }
    void put(const char *data, size_t size)
    {
        // m_at counts every byte written, so begin() knows each object's offset for the
        // cross-reference table.
        m_device.write(data, qint64(size));
        m_at += qint64(size);
    }
    void put(const std::string &s) { put(s.data(), s.size()); }
    void begin(int n)
    {
        // Records where the object starts, for the cross-reference table.
        m_objects[size_t(n)] = m_at;
        put(std::to_string(n) + " 0 obj\n");
    }
    // A stream object, compressed at `level` (the dictionary's other
    // entries in `dict`).
    void stream(int n, const std::string &dict, const char *data, size_t size, int level)
    {
        // The stream is compressed in a single deflate call. The buffer is sized by deflateBound,
        // so Z_FINISH completes within it. /Length is the compressed size.
        deflateReset(&m_zip);
        deflateParams(&m_zip, level, Z_DEFAULT_STRATEGY);
        m_zipped.resize(deflateBound(&m_zip, uLong(size)));
        m_zip.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        m_zip.avail_in = uInt(size);
        m_zip.next_out = reinterpret_cast<Bytef *>(m_zipped.data());
        m_zip.avail_out = uInt(m_zipped.size());
        deflate(&m_zip, Z_FINISH);
        const size_t zipped = m_zipped.size() - m_zip.avail_out;
        begin(n);
        put("<< " + dict + " /Filter /FlateDecode /Length " + std::to_string(zipped) + " >>\nstream\n");
        put(m_zipped.data(), zipped);
        put("\nendstream\nendobj\n");
    }
    void stream(int n, const std::string &dict, const QByteArray &data, int level = 6)
    {
        stream(n, dict, data.constData(), size_t(data.size()), level);
    }

    // --- pages -----------------------------------------------------------
    int writePage(const TRenderedPage &page, int pages)
    {
        // The paper in whole points; its height turns millimetres from the top into points from
        // the bottom.
        const QRect box = ReportPageLayout(page).fullRectPoints();
        m_height = box.height();
        m_content.clear();
        // Each page's content stream starts from the default graphics state, so nothing set on an
        // earlier page can be assumed.
        m_state = State();
        for (const TReportItem &item : page.items) {
            std::visit(Overloaded{[&](const TReportTextItem &t) { text(t); },
                                  [&](const TReportLineItem &l) { line(l); },
                                  [&](const TReportRectItem &r) { rect(r); },
                                  [&](const TReportImageItem &i) { image(i); }},
                       item);
        }
        // The content stream and the page are reserved after the items, since images met on the
        // page take numbers of their own while it is drawn.
        const int content = reserve(), object = reserve();
        // Content streams are compressed at level 1; everything else uses the default level 6.
        stream(content, std::string(), m_content.data(), m_content.size(), 1);
        begin(object);
        put("<< /Type /Page /Parent " + ref(pages) + " /MediaBox [0 0 " + std::to_string(box.width()) + ' '
            + std::to_string(box.height()) + "] /Resources " + ref(m_resources) + " /Contents " + ref(content)
            + " >>\nendobj\n");
        return object;
    }

    double x(double mm) const { return mm * PointsPerMm; }
    // Flips the axis: on a page 842 points high, 10 mm from the top is 842 - 28.346 = 813.654
    // points from the bottom.
    double y(double mm) const { return m_height - mm * PointsPerMm; }
    void point(double xmm, double ymm)
    {
        number(m_content, x(xmm));
        number(m_content, y(ymm));
    }
    void box(const QRectF &r)
    {
        // PDF rectangles start at their lower-left corner: the item's bottom edge, in millimetres
        // from the top, is the lowest point on the page.
        point(r.left(), r.bottom());
        number(m_content, r.width() * PointsPerMm);
        number(m_content, r.height() * PointsPerMm);
        m_content += "re ";
    }

    // What the content stream has set, so that only changes are written.
    struct State
    {
        QRgb fill = 0, stroke = 0;
        bool fillSet = false, strokeSet = false;
        // -1 never equals a real width or style, so the first stroke on a page always writes its
        // width and dash pattern.
        double width = -1;
        int dash = -1;          // pen style of the dash pattern
        int font = -1;
    };
    // Translucent colours are left to the painter.
    void fill(const QColor &c)
    {
        // Colours are written only when they differ from the state, so a run of items in one
        // colour writes it once.
        if (c.alpha() != 255)
            throw Unsupported();
        if (!m_state.fillSet || m_state.fill != c.rgb()) {
            color(m_content, c, "rg");
            m_state.fill = c.rgb();
            m_state.fillSet = true;
        }
    }
    void stroke(const QColor &c, double width, Qt::PenStyle style)
    {
        if (c.alpha() != 255)
            throw Unsupported();
        if (!m_state.strokeSet || m_state.stroke != c.rgb()) {
            color(m_content, c, "RG");
            m_state.stroke = c.rgb();
            m_state.strokeSet = true;
        }
        if (m_state.width != width) {
            number(m_content, width);
            m_content += "w\n";
            m_state.width = width;
            // Dash lengths are multiples of the pen width, so a new width forces the pattern to be
            // written again.
            m_state.dash = -1;   // the pattern is in pen widths
        }
        if (m_state.dash != style) {
            // The painter's patterns, in pen widths.
            static const std::map<int, std::vector<double>> patterns{
                {Qt::DashLine, {4, 2}}, {Qt::DotLine, {1, 2}}, {Qt::DashDotLine, {4, 2, 1, 2}},
                {Qt::DashDotDotLine, {4, 2, 1, 2, 1, 2}}};
            const auto it = patterns.find(style);
            // Example: a dashed line of width 0.5 writes "[2 1 ] 0 d"; solid and other styles give
            // the empty array "[] 0 d".
            m_content += '[';
            if (it != patterns.end()) {
                for (double d : it->second)
                    number(m_content, d * width);
            }
            m_content += "] 0 d\n";
            m_state.dash = style;
        }
    }

    // Pens are at least one dot of the painter's resolution wide.
    static double penWidth(double mm) { return qMax(mm, 25.4 / Dpi) * PointsPerMm; }

    void line(const TReportLineItem &l)
    {
        // Nothing is drawn for no pen or a fully transparent colour; other translucent colours
        // throw in stroke().
        if (l.style == Qt::NoPen || l.color.alpha() == 0)
            return;
        // penWidth makes every line at least one dot of the painter's resolution wide, so a
        // zero-width line still shows.
        stroke(l.color, penWidth(l.width), l.style);
        point(l.from.x(), l.from.y());
        m_content += "m ";
        point(l.to.x(), l.to.y());
        m_content += "l S\n";
    }

    void rect(const TReportRectItem &r)
    {
        // Filled and outlined as two separate paths, the fill first so the outline lies on top.
        if (r.fill.isValid() && r.fill.alpha() > 0) {
            fill(r.fill);
            box(r.rect);
            m_content += "f\n";
        }
        if (r.lineWidth > 0 && r.lineColor.alpha() > 0) {
            stroke(r.lineColor, penWidth(r.lineWidth), Qt::SolidLine);
            box(r.rect);
            m_content += "S\n";
        }
    }

    // A line as the font system lays it out: the glyphs the painter draws
    // for it (ligatures too), at the places it draws them.
    struct Shaped
    {
        std::string show;        // text-showing operators
        double width = 0;        // dots
        double end = 0;          // dots, where the spaces at its end start
    };
    struct Letter
    {
        char32_t c;
        quint16 glyph;           // the face's own for it
        qsizetype at;            // in the line
    };

    const Shaped &shaped(int f, const QString &line)
    {
        // The returned reference points into m_line or m_shaped. m_line is overwritten on each
        // call, so the result must be used before the next call.
        Font &font = m_fonts[size_t(f)];
        Face &face = m_faces[size_t(font.face)];
        std::vector<Letter> &letters = m_letters;
        // Glyphs and where they go, in dots.
        std::vector<quint16> &glyphs = m_glyphs;
        std::vector<double> &places = m_places;
        letters.clear();
        glyphs.clear();
        places.clear();
        // Set once a fraction slash is seen; such a line always goes through the layout path.
        bool fraction = false;
        for (qsizetype at = 0; at < line.size(); ++at) {
            const qsizetype from = at;
            char32_t c = line[at].unicode();
            // A surrogate pair is joined into one character; `from` keeps the index of its first
            // unit, so a letter's text spans both units.
            if (QChar::isHighSurrogate(c) && at + 1 < line.size() && line[at + 1].isLowSurrogate())
                c = QChar::surrogateToUcs4(char16_t(c), line[++at].unicode());
            // Tabs and breaks are laid out by the painter.
            if (c < 0x20 || (c >= 0x7f && c < 0xa0) || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
                throw Unsupported();
            // Throws for characters the face cannot draw on its own, so a line is either drawn
            // whole or left to the painter.
            const quint16 g = face.glyph(c);
            // A fraction slash makes figures around it fractions.
            fraction = fraction || c == 0x2044;
            letters.push_back(Letter{c, g, from});
            glyphs.push_back(g);
        }
        // A letter's position in the line, or the line's length for the index one past the last
        // letter.
        const auto textAt = [&](size_t i) { return i < letters.size() ? letters[i].at : line.size(); };

        Shaped *s = &m_line;
        // With no substitution possible, the glyphs are the characters' own and are placed at the
        // running sum of their advances at the painter's size.
        if (!fraction && !face.substitutions.in(glyphs)) {
            // The font's glyphs of the characters, one after the other.
            double x = 0;
            for (quint16 g : glyphs) {
                places.push_back(x);
                x += font.advance(g);
            }
        } else {
            // The layout's glyphs replace those looked up for the letters; the letters are kept to
            // match them up below.
            glyphs.clear();
            // Cached by font index and text. On a hit the whole shaping is skipped, but the
            // letters have already been checked above.
            const auto key = std::pair(f, line);
            if (const auto it = m_shaped.constFind(key); it != m_shaped.cend())
                return *it;
            // Laid out as one line without wrapping, on the same measuring device the painter's
            // metrics come from, so the glyphs and positions are the ones it would draw.
            QTextLayout layout(line, font.qfont, ReportMetrics::measuringDevice());
            QTextOption option;
            option.setWrapMode(QTextOption::NoWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            const QList<QGlyphRun> runs = layout.glyphRuns();
            // Drawn in several runs, right to left or from another font:
            // left to the painter.
            if (runs.size() != 1 || runs[0].isRightToLeft())
                throw Unsupported();
            // A raw font that differs from the one found in font() is still taken when it has the
            // same pixel size and head table, that is the same file at the same size.
            const QRawFont raw = runs[0].rawFont();
            if (raw != font.raw && (raw.pixelSize() != font.raw.pixelSize() || raw.fontTable("head") != face.head))
                throw Unsupported();
            const QList<quint32> indexes = runs[0].glyphIndexes();
            const QList<QPointF> positions = runs[0].positions();
            if (indexes.isEmpty() || positions.size() != indexes.size())
                throw Unsupported();
            for (qsizetype k = 0; k < indexes.size(); ++k) {
                // Every glyph must belong to the face and sit on one baseline; a shift up or down
                // cannot be expressed in one TJ array here.
                if (indexes[k] >= quint32(face.glyphCount) || positions[k].y() != positions[0].y())
                    throw Unsupported();
                glyphs.push_back(quint16(indexes[k]));
                places.push_back(positions[k].x());
            }
            // Reports repeat their texts; a long one with ever other
            // figures is not kept whole.
            if (m_shaped.size() >= 20000)
                m_shaped.clear();
            // A new empty entry is inserted and filled below; `s` points at it.
            s = &*m_shaped.insert(key, Shaped());
        }

        std::string &out = s->show;
        out.clear();
        // 72 points per inch over the painter's dots per inch.
        constexpr double scale = 72 / Dpi;   // points per dot
        // `at` follows where the PDF viewer puts the next glyph, from the widths written in the
        // font; the layout's wanted place is compared with it.
        double at = 0;                       // points, where the next glyph goes unless moved
        bool array = false, string = false;
        // The viewer advances by the file's width, written with three decimals per thousand units
        // of the em; `at` is advanced by the same rounded value. Example: 1229 units of 2048 is
        // 600.098 thousandths, which at 10 points adds 6.00098 points.
        const auto glyph = [&](size_t k) {
            const quint16 g = glyphs[k];
            const double want = places[k] * scale;
            if (!array) {
                out += '[';
                array = true;
            }
            // Drifts up to 0.005 points are left alone. A larger one ends the hex string and
            // inserts a TJ adjustment in thousandths of the font size, where positive moves left:
            // at = 5.0, want = 5.2 and size 10 give -20.
            if (std::abs(want - at) > 0.005) {
                if (string)
                    out += '>';
                string = false;
                number(out, (at - want) * 1000 / font.size);
                at = want;
            }
            if (!string)
                out += '<';
            string = true;
            // Each glyph is a two-byte code, which the Identity encoding and CID map turn into the
            // same glyph number.
            hex4(out, g);
            // The width the file gives it.
            at += std::round(face.advance(g) * 1000 / face.unitsPerEm * 1000) / 1000 * font.size / 1000;
        };
        // Ends an open string and array. Called before marked content starts or ends and at the
        // end of the line.
        const auto close = [&] {
            if (string)
                out += '>';
            if (array)
                out += "] TJ ";
            array = string = false;
        };
        // Glyphs [from, to) drawing the letters [first, last). One glyph
        // reads as its letters through the font's map; others, or one the
        // map gives other letters, through a span of the letters.
        const auto draw = [&](size_t from, size_t to, size_t first, size_t last) {
            // The letters drawn, taken from the line itself, so surrogate pairs and combined
            // letters come out as they were typed.
            const QStringView text = QStringView(line).mid(textAt(first), textAt(last) - textAt(first));
            // A single glyph can carry its text in the font's ToUnicode map. Several glyphs, or
            // one already mapped to different letters, are wrapped in a span whose ActualText
            // gives the letters.
            if (to - from == 1 && face.use(glyphs[from], text)) {
                glyph(from);
                return;
            }
            close();
            out += "/Span << /ActualText " + infoText(text.toString()) + " >> BDC ";
            for (size_t k = from; k < to; ++k) {
                // Glyphs inside a span get no ToUnicode text of their own, so copying or searching
                // them reads only the ActualText.
                face.use(glyphs[k], QStringView());
                glyph(k);
            }
            close();
            out += "EMC ";
        };
        // A glyph that is a letter's own draws that letter. Others (a
        // ligature) draw the letters up to the next space, but for those at
        // the end drawn by their own glyphs.
        size_t i = 0, j = 0;
        // Example with an "ffi" ligature in "office": letters o f f i c e, glyphs o [ffi] c e. The
        // o matches; at the ligature, letters run to the end (6) and glyphs to the end (4);
        // trimming the matching e and c leaves letters 1 to 4 for glyph 1, drawn as "ffi". The c
        // and e then match one to one.
        while (i < letters.size() || j < glyphs.size()) {
            if (i < letters.size() && j < glyphs.size() && glyphs[j] == letters[i].glyph) {
                draw(j, j + 1, i, i + 1);
                ++i;
                ++j;
                continue;
            }
            // A group of letters without their own glyphs runs to the next space; the glyphs for
            // it run to the face's space glyph.
            size_t last = i;
            while (last < letters.size() && letters[last].c != U' ')
                ++last;
            size_t to = j;
            if (last < letters.size()) {
                const quint16 space = face.glyph(U' ');
                while (to < glyphs.size() && glyphs[to] != space)
                    ++to;
                // The letters have a space but the glyphs do not, so the group cannot be closed.
                if (to == glyphs.size())
                    throw Unsupported();
            } else {
                to = glyphs.size();
            }
            // Letters at the end of the group whose own glyphs end the glyph run are taken off it,
            // so they are drawn singly on the next rounds.
            while (last > i && to > j && glyphs[to - 1] == letters[last - 1].glyph) {
                --last;
                --to;
            }
            // Either side left empty means the glyphs cannot be matched to the letters.
            if (last == i || to == j)
                throw Unsupported();   // letters without glyphs or glyphs without letters
            draw(j, to, i, last);
            i = last;
            j = to;
        }
        close();

        // Width in dots from the start of the first glyph to the end of the last. The line is
        // never empty here, since text() skips empty lines.
        s->width = places.back() + font.advance(glyphs.back());
        // Example: "Total  " ends at the place of its first trailing space; alignment uses this
        // end and the underline uses the full width.
        s->end = s->width;
        // A paragraph's width leaves out its spaces at the end.
        for (size_t k = glyphs.size(), n = letters.size();
             k > 0 && n > 0 && QChar::isSpace(letters[n - 1].c) && glyphs[k - 1] == letters[n - 1].glyph; --k, --n)
            s->end = places[k - 1];
        return *s;
    }

    void text(const TReportTextItem &t)
    {
        // Nothing is drawn for a fully transparent colour; other translucent colours throw in
        // fill().
        if (t.color.alpha() == 0)
            return;
        const int f = font(t.font);
        const Font &font = m_fonts[size_t(f)];
        constexpr double scale = 72 / Dpi;   // points per dot
        const Qt::Alignment h = t.align & Qt::AlignHorizontal_Mask;
        for (qsizetype i = 0; i < t.lines.size(); ++i) {
            const QString &line = t.lines[i];
            if (line.isEmpty())
                continue;
            const Shaped &shape = shaped(f, line);
            // Example: a 50 mm box is 141.732 points wide; a line ending at 100 points leaves
            // 41.732, added whole for right alignment or 20.866 for centring.
            const double free = t.rect.width() * PointsPerMm - shape.end * scale;
            double left = x(t.rect.left());
            if (h == Qt::AlignRight)
                left += free;
            else if (h == Qt::AlignHCenter)
                left += free / 2;
            // Each line's top is lineHeight further down; the baseline lies the font's ascent
            // below it. Example: a top of 20 mm on an 842-point page with an ascent of 9 points
            // gives 842 - 56.693 - 9 = 776.307.
            const double baseline = y(t.rect.top() + i * t.lineHeight) - font.ascent;

            fill(t.color);
            // The font is set only when it changes. The state holds the report font's index, so
            // two sizes of one face count as different fonts.
            if (m_state.font != f) {
                m_content += "/F";
                m_content += std::to_string(font.face);
                m_content += ' ';
                number(m_content, font.size);
                m_content += "Tf\n";
                m_state.font = f;
            }
            // Each line is its own text object, so Td moves from the origin straight to the line's
            // start.
            m_content += "BT ";
            number(m_content, left);
            number(m_content, baseline);
            m_content += "Td ";
            m_content += shape.show;
            m_content += "ET\n";
            if (t.font.underline) {
                number(m_content, left);
                // A filled rectangle of the underline's thickness, centred on its position below
                // the baseline and as wide as the whole line, trailing spaces included.
                number(m_content, baseline - font.underline - font.thickness / 2);
                number(m_content, shape.width * scale);
                number(m_content, font.thickness);
                m_content += "re f\n";
            }
        }
    }

    void image(const TReportImageItem &i)
    {
        // A null picture or an empty rectangle draws nothing.
        if (i.image.isNull() || i.rect.isEmpty())
            return;
        // One image object per picture cache key, so a picture repeated on several pages is stored
        // once.
        const qint64 key = i.image.cacheKey();
        auto it = m_imageIndex.constFind(key);
        if (it == m_imageIndex.cend())
            it = m_imageIndex.insert(key, writeImage(i.image));
        // The matrix scales the unit square the image fills to the rectangle's size and puts its
        // lower-left corner at the rectangle's bottom-left; q and Q keep the change to this image.
        m_content += "q ";
        number(m_content, i.rect.width() * PointsPerMm);
        m_content += "0 0 ";
        number(m_content, i.rect.height() * PointsPerMm);
        point(i.rect.left(), i.rect.bottom());
        m_content += "cm /I";
        m_content += std::to_string(*it);
        m_content += " Do Q\n";
    }

    // A picture as RGB with its transparency as a soft mask.
    int writeImage(const QImage &source)
    {
        // Straight, not premultiplied, ARGB, so the colour channels are written unchanged and the
        // alpha goes to the mask.
        const QImage img = source.convertToFormat(QImage::Format_ARGB32);
        QByteArray rgb(qsizetype(img.width()) * img.height() * 3, Qt::Uninitialized);
        QByteArray alpha(qsizetype(img.width()) * img.height(), Qt::Uninitialized);
        char *c = rgb.data(), *a = alpha.data();
        // The mask is written only when some pixel is not fully opaque.
        bool opaque = true;
        for (int r = 0; r < img.height(); ++r) {
            const QRgb *row = reinterpret_cast<const QRgb *>(img.constScanLine(r));
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = row[x];
                *c++ = char(qRed(p));
                *c++ = char(qGreen(p));
                *c++ = char(qBlue(p));
                *a++ = char(qAlpha(p));
                opaque = opaque && qAlpha(p) == 255;
            }
        }
        const std::string size = "/Type /XObject /Subtype /Image /Width " + std::to_string(img.width())
                                 + " /Height " + std::to_string(img.height()) + " /BitsPerComponent 8";
        std::string dict = size + " /ColorSpace /DeviceRGB /Interpolate true";
        int mask = 0;
        // The mask number is reserved first so the image dictionary can refer to it. Object
        // numbers start at 1, so zero means no mask.
        if (!opaque) {
            mask = reserve();
            dict += " /SMask " + ref(mask);
        }
        const int n = reserve();
        stream(n, dict, rgb);
        if (mask)
            stream(mask, size + " /ColorSpace /DeviceGray", alpha);
        m_images.push_back(n);
        return int(m_images.size() - 1);
    }

    // --- fonts -----------------------------------------------------------
    int font(const TReportFont &f)
    {
        // Consecutive text items usually share a font, so the last one found is checked before the
        // list.
        if (m_lastFont >= 0 && m_fonts[size_t(m_lastFont)].font == f)
            return m_lastFont;
        for (size_t i = 0; i < m_fonts.size(); ++i) {
            if (m_fonts[i].font == f)
                return m_lastFont = int(i);
        }
        // Finding the face can throw, and so can the checks below, before anything is stored; a
        // font the writer cannot embed ends the whole file.
        const QFont qfont = f.toQFont();
        Font font;
        font.font = f;
        font.qfont = qfont;
        font.face = face(qfont);
        const double pt = 72 / Dpi;   // points per dot
        // The painter draws the font at the size the font system chose for
        // its resolution (a whole number of dots), and places glyphs by it.
        QTextLayout layout(QStringLiteral("0"), qfont, ReportMetrics::measuringDevice());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        // The glyph run of a one-character layout gives the raw font the painter draws with, at
        // the whole pixel size chosen for its resolution.
        const QList<QGlyphRun> runs = layout.glyphRuns();
        font.raw = runs.isEmpty() ? QRawFont() : runs.first().rawFont();
        const Face &inFile = m_faces[size_t(font.face)];
        // A head table other than the face's means the font system took the glyph from another
        // font file.
        if (!font.raw.isValid() || font.raw.fontTable("head") != inFile.head)
            throw Unsupported();   // drawn from another font
        font.advances.assign(size_t(m_faces[size_t(font.face)].glyphCount), -1.f);
        // The painter's pixel size turned into points: 40 dots give 40 × 72 / Dpi points.
        font.size = font.raw.pixelSize() * pt;
        const QFontMetricsF metrics(qfont, ReportMetrics::measuringDevice());
        font.ascent = metrics.ascent() * pt;
        // The painter's underline: half a dot below the dot under its position.
        double under = metrics.underlinePos();
        // Example: an underline position of 2.3 dots becomes 3.5 when the descent is at least 3.5;
        // otherwise the metric is kept.
        if (std::ceil(under) + 0.5 <= metrics.descent())
            under = std::ceil(under) + 0.5;
        font.underline = under * pt;
        // At least one dot thick.
        font.thickness = qMax(1.0, metrics.lineWidth()) * pt;
        m_fonts.push_back(font);
        return m_lastFont = int(m_fonts.size() - 1);
    }

    int face(const QFont &qfont)
    {
        // The face the font system resolves for this QFont, with its tables.
        QRawFont raw = QRawFont::fromFont(qfont);
        if (!raw.isValid())
            throw Unsupported();
        const QByteArray head = raw.fontTable("head");
        // Family and style name with the head table, so two files sharing the names but differing
        // in their head table are separate faces.
        const QByteArray key = raw.familyName().toUtf8() + '\n' + raw.styleName().toUtf8() + '\n' + head;
        for (size_t i = 0; i < m_faces.size(); ++i) {
            if (m_faces[i].key == key)
                return int(i);
        }
        const QByteArray os2 = raw.fontTable("OS/2");
        const quint16 fsType = u16(os2, 8);
        const quint16 macStyle = u16(head, 44);
        // Bold from the head table's style bits or a weight class of at least 600; italic from the
        // head bits or the OS/2 italic and oblique selection bits. A QFont that asks for more than
        // the face has would be emboldened or slanted by the font system.
        const bool bold = (macStyle & 1) || u16(os2, 4) >= 600;
        const bool italic = (macStyle & 2) || (u16(os2, 62) & 0x201);
        // Outlines other than TrueType's, fonts that may not be embedded and
        // styles the font system makes up are left to the painter.
        if (head.size() < 54 || raw.fontTable("glyf").isEmpty() || raw.fontTable("loca").isEmpty()
            || (fsType & 0x0202) || (qfont.bold() && !bold) || (qfont.italic() && !italic))
            throw Unsupported();
        Face face;
        face.head = head;
        face.key = key;
        // unitsPerEm is at offset 18 of the head table, taken as at least 16.
        face.unitsPerEm = qMax(16, int(u16(head, 18)));
        // numGlyphs from the maxp table; every per-glyph vector is this long.
        face.glyphCount = u16(raw.fontTable("maxp"), 4);
        // At one pixel per font unit, advances from this raw font are in font units.
        raw.setPixelSize(face.unitsPerEm);
        face.raw = raw;
        face.latin.fill(0xffff);
        face.advances.assign(size_t(face.glyphCount), -1.f);
        face.used.assign(size_t(face.glyphCount), false);
        // Read here with its checks; Substitutions::of treats an empty table as substituting
        // nothing.
        const QByteArray gsub = raw.fontTable("GSUB");
        // Without GSUB the shaper takes a font's own substitution tables,
        // which are not read here.
        if (gsub.isEmpty() && (!raw.fontTable("morx").isEmpty() || !raw.fontTable("mort").isEmpty()))
            throw Unsupported();
        face.substitutions = Substitutions::of(gsub, face.glyphCount);
        face.text.assign(size_t(face.glyphCount), QString());
        m_faces.push_back(std::move(face));
        return int(m_faces.size() - 1);
    }

    // The face's font file with the glyphs used (the others empty, so that
    // glyph numbers stay).
    static QByteArray fontFile(const Face &face)
    {
        const QRawFont &raw = face.raw;
        const QByteArray loca = raw.fontTable("loca"), glyf = raw.fontTable("glyf");
        // The head table's loca format: 1 means 32-bit offsets, otherwise 16-bit offsets stored
        // halved.
        const bool longOffsets = u16(face.head, 50) == 1;
        auto offset = [&](int g) {
            return longOffsets ? qint64(u32(loca, 4 * g)) : qint64(u16(loca, 2 * g)) * 2;
        };
        // Glyphs to keep: glyph 0, the missing glyph, always; every used glyph; and the parts they
        // are built of.
        std::vector<bool> keep(size_t(face.glyphCount), false);
        std::vector<int> todo{0};
        for (int g = 0; g < face.glyphCount; ++g) {
            if (face.used[size_t(g)])
                todo.push_back(g);
        }
        // Parts of composite glyphs are kept with them.
        while (!todo.empty()) {
            const int g = todo.back();
            todo.pop_back();
            if (g >= face.glyphCount || keep[size_t(g)])
                continue;
            keep[size_t(g)] = true;
            const qint64 start = offset(g), end = offset(g + 1);
            // Only glyphs with a negative contour count, which are composites, have parts. Glyphs
            // under ten bytes or past the table are kept but not searched.
            if (end - start < 10 || end > glyf.size() || qint16(u16(glyf, int(start))) >= 0)
                continue;
            int at = int(start) + 10;
            for (;;) {
                const quint16 flags = u16(glyf, at);
                // Each component lists its flags and glyph number. Flag bit 0 makes its two
                // arguments words instead of bytes, bits 0x8, 0x40 and 0x80 add one, two or four
                // scale values, and bit 0x20 says another component follows.
                todo.push_back(u16(glyf, at + 2));
                at += 4 + ((flags & 1) ? 4 : 2);
                if (flags & 8)
                    at += 2;
                else if (flags & 0x40)
                    at += 4;
                else if (flags & 0x80)
                    at += 8;
                if (!(flags & 0x20) || at >= end)
                    break;
            }
        }
        // A new loca of 32-bit offsets, one per glyph and one past the last. Dropped glyphs get
        // zero length, so every kept glyph keeps its number.
        QByteArray newGlyf, newLoca(4 * (face.glyphCount + 1), '\0');
        for (int g = 0; g < face.glyphCount; ++g) {
            put32(newLoca, 4 * g, quint32(newGlyf.size()));
            const qint64 start = offset(g), end = offset(g + 1);
            // Each kept glyph is copied and padded to four bytes.
            if (keep[size_t(g)] && end > start && end <= glyf.size()) {
                newGlyf.append(glyf.constData() + start, end - start);
                while (newGlyf.size() % 4)
                    newGlyf.append('\0');
            }
        }
        put32(newLoca, 4 * face.glyphCount, quint32(newGlyf.size()));
        QByteArray head = face.head;
        // Zeroed first: the table checksums and the file checksum are computed with it zero, then
        // it is set at the end.
        put32(head, 8, 0);         // checkSumAdjustment, set below
        put16(head, 50, 1);        // long offsets in loca
        // Only the 32-byte post header is kept, set to version 3, which carries no glyph names.
        QByteArray post = raw.fontTable("post").left(32);
        if (post.size() == 32)
            put32(post, 0, 0x00030000);   // no glyph names

        std::vector<std::pair<QByteArray, QByteArray>> tables;
        // Tables the font needs to be drawn and hinted are copied as they are; the rebuilt glyf,
        // head, loca and post are added after them.
        for (const char *tag : {"OS/2", "cvt ", "fpgm", "hhea", "hmtx", "maxp", "prep"}) {
            const QByteArray data = raw.fontTable(tag);
            if (!data.isEmpty())
                tables.emplace_back(QByteArray(tag), data);
        }
        tables.emplace_back(QByteArray("glyf"), newGlyf);
        tables.emplace_back(QByteArray("head"), head);
        tables.emplace_back(QByteArray("loca"), newLoca);
        if (!post.isEmpty())
            tables.emplace_back(QByteArray("post"), post);
        // Table directory entries must be in ascending tag order; bytewise comparison puts "OS/2"
        // before the lowercase tags.
        std::sort(tables.begin(), tables.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

        const int count = int(tables.size());
        // The largest power of two not above the table count, and its log. Example: 10 tables give
        // 8 and 3, so searchRange is 128 and rangeShift 160 - 128 = 32.
        int power = 1, log = 0;
        while (power * 2 <= count) {
            power *= 2;
            ++log;
        }
        QByteArray file(12 + 16 * count, '\0');
        put32(file, 0, 0x00010000);
        put16(file, 4, quint16(count));
        put16(file, 6, quint16(16 * power));
        put16(file, 8, quint16(log));
        put16(file, 10, quint16(16 * count - 16 * power));
        // Sum of big-endian 32-bit words, wrapping modulo 2^32.
        auto checksum = [](const QByteArray &data, int from, int size) {
            quint32 sum = 0;
            for (int i = 0; i < size; i += 4)
                sum += u32(data, from + i);
            return sum;
        };
        int headAt = 0;
        for (int i = 0; i < count; ++i) {
            QByteArray data = tables[size_t(i)].second;
            const int size = int(data.size());
            while (data.size() % 4)
                data.append('\0');
            const int entry = 12 + 16 * i;
            file.replace(entry, 4, tables[size_t(i)].first);
            // Each table's checksum is over its padded data; the directory records the unpadded
            // length.
            put32(file, entry + 4, checksum(data, 0, int(data.size())));
            // Tables are appended in order, so each one's offset is the file's size at that
            // moment.
            put32(file, entry + 8, quint32(file.size()));
            put32(file, entry + 12, quint32(size));
            if (tables[size_t(i)].first == "head")
                headAt = int(file.size());
            file.append(data);
        }
        // The head's checkSumAdjustment: the TrueType constant minus the sum of the whole file.
        put32(file, headAt + 8, 0xB1B0AFBA - checksum(file, 0, int(file.size())));
        return file;
    }

    void writeFont(const Face &face, int index, int type0)
    {
        const QRawFont &raw = face.raw;
        // Family and style joined by a hyphen, keeping letters, digits and hyphens only, so the
        // name is a valid PDF name.
        QByteArray name = (raw.familyName() + u'-' + raw.styleName()).toLatin1();
        name.removeIf([](char c) { return !std::isalnum(uchar(c)) && c != '-'; });
        // A subset's name: six capitals of its own, then the font's.
        std::string base = "KALVO";
        // The sixth capital comes from the face index modulo 26.
        base += char('A' + index % 26);
        base += '+';
        base += name.toStdString();
        // Converts font units to thousandths of the em, written with three decimals like every
        // other number.
        const double k = 1000.0 / face.unitsPerEm;
        auto units = [&](double v) {
            std::string s;
            number(s, v * k);
            return s;
        };

        // The subset is built from the glyphs marked used by every page, so fonts are written only
        // after all pages.
        const QByteArray file = fontFile(face);
        const int fileObj = reserve(), descriptor = reserve(), cid = reserve(), toUnicode = reserve();
        // /Length1 is the uncompressed size of the font file.
        stream(fileObj, "/Length1 " + std::to_string(file.size()), file);

        const QByteArray hhea = raw.fontTable("hhea"), os2 = raw.fontTable("OS/2"), post = raw.fontTable("post");
        // Ascent and descent are signed values from the hhea table; cap height comes from OS/2
        // version 2 or later when long enough, otherwise the ascent stands in.
        const int ascent = qint16(u16(hhea, 4)), descent = qint16(u16(hhea, 6));
        const int capHeight = u16(os2, 0) >= 2 && os2.size() >= 90 ? qint16(u16(os2, 88)) : ascent;
        // The italic angle in the post table is a 16.16 fixed-point number.
        const double italicAngle = qint32(u32(post, 4)) / 65536.0;
        begin(descriptor);
        // Flag 32 marks a nonsymbolic font; a nonzero italic angle adds 64, the italic flag. The
        // bounding box is the head table's xMin, yMin, xMax and yMax.
        put("<< /Type /FontDescriptor /FontName /" + base + " /Flags " + std::to_string(italicAngle ? 32 + 64 : 32)
            + " /FontBBox [" + units(qint16(u16(face.head, 36))) + units(qint16(u16(face.head, 38)))
            + units(qint16(u16(face.head, 40))) + units(qint16(u16(face.head, 42))) + "] /ItalicAngle "
            + std::to_string(qRound(italicAngle)) + " /Ascent " + units(ascent) + "/Descent " + units(descent) + "/CapHeight "
            + units(capHeight) + "/StemV 80 /FontFile2 " + ref(fileObj) + " >>\nendobj\n");

        std::string widths = "[";
        std::string map;
        int mapped = 0;
        std::string cmap;
        for (int g = 0; g < face.glyphCount; ++g) {
            if (!face.used[size_t(g)])
                continue;
            // One width per used glyph, indexed by glyph number, since CIDs equal glyph numbers
            // here.
            widths += "\n" + std::to_string(g) + " [" + units(face.advances[size_t(g)]) + "]";
            const QString &letters = face.text[size_t(g)];
            // Glyphs drawn only inside ActualText spans have no text and get no ToUnicode entry.
            if (letters.isEmpty())
                continue;
            map += '<';
            hex4(map, unsigned(g));
            map += "> <";
            for (const QChar c : letters)
                hex4(map, c.unicode());
            map += ">\n";
            // Mappings are written in blocks of at most 100, the largest a bfchar block may hold.
            if (++mapped == 100) {
                cmap += "100 beginbfchar\n" + map + "endbfchar\n";
                map.clear();
                mapped = 0;
            }
        }
        if (mapped)
            cmap += std::to_string(mapped) + " beginbfchar\n" + map + "endbfchar\n";
        widths += "]";
        begin(cid);
        // With an identity CID-to-glyph map, the two-byte codes in the content streams are glyph
        // numbers.
        put("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + base
            + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor "
            + ref(descriptor) + " /CIDToGIDMap /Identity /DW 1000 /W " + widths + " >>\nendobj\n");

        // Two-byte codes covering the whole 16-bit range, then the collected glyph-to-text
        // mappings.
        const std::string unicodeMap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                                       "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                                       "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                                       "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
                                       + cmap + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
        stream(toUnicode, std::string(), unicodeMap.data(), unicodeMap.size(), 6);

        // The Type0 font the content streams name; Identity-H passes each two-byte code through as
        // the CID.
        begin(type0);
        put("<< /Type /Font /Subtype /Type0 /BaseFont /" + base + " /Encoding /Identity-H /DescendantFonts ["
            + ref(cid) + "] /ToUnicode " + ref(toUnicode) + " >>\nendobj\n");
    }

    void writeResources()
    {
        // Every font's number is reserved before any font is written.
        std::vector<int> fonts;
        for (size_t i = 0; i < m_faces.size(); ++i)
            fonts.push_back(reserve());
        for (size_t i = 0; i < m_faces.size(); ++i)
            writeFont(m_faces[i], int(i), fonts[i]);
        // Font names /F<face index> match those text() writes, and image names /I<index> those
        // image() writes; one dictionary serves every page.
        std::string s = "<< /ProcSet [/PDF /Text /ImageC] /Font <<";
        for (size_t i = 0; i < fonts.size(); ++i)
            s += " /F" + std::to_string(i) + ' ' + ref(fonts[i]);
        s += " >> /XObject <<";
        for (size_t i = 0; i < m_images.size(); ++i)
            s += " /I" + std::to_string(i) + ' ' + ref(m_images[i]);
        begin(m_resources);
        put(s + " >> >>\nendobj\n");
    }

    void writeTrailer(int catalog, int info)
    {
        const qint64 xref = m_at;
        // The free entry for object 0 comes first, then one 20-byte entry per object.
        std::string s = "xref\n0 " + std::to_string(m_objects.size()) + "\n0000000000 65535 f \n";
        char entry[32];
        for (size_t n = 1; n < m_objects.size(); ++n) {
            // Each offset padded to ten digits, generation zero, in use.
            std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(m_objects[n]));
            s += entry;
        }
        s += "trailer\n<< /Size " + std::to_string(m_objects.size()) + " /Root " + ref(catalog) + " /Info "
             + ref(info) + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        put(s);
    }

    QIODevice &m_device;
    qint64 m_at = 0;
    std::vector<qint64> m_objects;   // file offset of each object
    int m_resources = 0;
    z_stream m_zip;
    std::vector<char> m_zipped;

    double m_height = 0;             // of the page, points
    std::string m_content;
    State m_state;
    // Lines the font system laid out, and one drawn glyph for glyph.
    QHash<std::pair<int, QString>, Shaped> m_shaped;
    Shaped m_line;
    std::vector<Letter> m_letters;
    std::vector<quint16> m_glyphs;
    std::vector<double> m_places;

    std::vector<Face> m_faces;
    std::vector<Font> m_fonts;
    int m_lastFont = -1;
    QHash<qint64, int> m_imageIndex;
    std::vector<int> m_images;
};

} // namespace

// Returns false when anything in the report cannot be drawn exactly by the writer; part of the
// file may already be on the device by then.
bool WriteReportPdf(const TRenderedReport &report, QIODevice &device, const QString &title)
{
    try {
        // The Writer's destructor frees the zlib state, whether write() returns or throws.
        Writer(device).write(report, title);
        return true;
    } catch (const Unsupported &) {
        return false;
    }
}
