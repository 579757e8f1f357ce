/*
 * Captures a MySQL-style schema as plain data, either read from information_schema for one
 * database or parsed from a line-based text format, and words the differences between two
 * snapshots. Both sources pass values through the same normal* helpers, so spellings the server
 * varies compare equal: utf8mb3 as utf8, CURRENT_TIMESTAMP(0) or now(), NO ACTION as RESTRICT,
 * upper-case types. read fills the tables first, then attaches columns, indexes and foreign keys
 * to tables already found, then reads routines and their parameters. DiffSchemas and DiffRoutines
 * pair items by name and give one line per mismatch.
 */
#include "SchemaSnapshot.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {

// Lower case outside quoted enum values; single blanks.
QString normalType(const QString &type)
{
    QString out;
    bool quoted = false;
    // simplified() first collapses runs of blanks. Each quote then toggles the state, so
    // ENUM('Ya','Tidak') becomes enum('Ya','Tidak') and INT(11) becomes int(11).
    for (const QChar c : type.simplified()) {
        if (c == u'\'')
            quoted = !quoted;
        out += quoted ? c : c.toLower();
    }
    return out;
}

QString normalDefault(const QString &text)
{
    const QString t = text.trimmed();
    // Matches only the whole text: CURRENT_TIMESTAMP, CURRENT_TIMESTAMP(3) or now(), in any case,
    // all mapped to one spelling.
    static const QRegularExpression now(QStringLiteral("^(current_timestamp(\\(\\d*\\))?|now\\(\\))$"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (now.match(t).hasMatch())
        return QStringLiteral("CURRENT_TIMESTAMP");
    if (t.compare(QStringLiteral("NULL"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("NULL");
    return t;
}

QString normalExtra(const QString &text)
{
    QString t = text.toLower();
    // For example, "DEFAULT_GENERATED on update CURRENT_TIMESTAMP(0)" lowers, loses the precision
    // and the marker, and is simplified to "on update current_timestamp".
    t.replace(QRegularExpression(QStringLiteral("current_timestamp\\(\\d*\\)")), QStringLiteral("current_timestamp"));
    t.remove(QStringLiteral("default_generated"));
    return t.simplified();
}

QString normalCharset(const QString &charset)
{
    const QString c = charset.toLower();
    return c == QStringLiteral("utf8mb3") ? QStringLiteral("utf8") : c;
}

QString normalCollation(const QString &collation)
{
    QString c = collation.toLower();
    // Replaces the first 7 characters and keeps the underscore, e.g. utf8mb3_general_ci becomes
    // utf8_general_ci.
    if (c.startsWith(QStringLiteral("utf8mb3_")))
        c.replace(0, 7, QStringLiteral("utf8"));
    return c;
}

QString normalOptions(const QString &options)
{
    QStringList list = options.toLower().split(u' ', Qt::SkipEmptyParts);
    // Sorting makes option order irrelevant, so "ROW_FORMAT=DYNAMIC stats_persistent=0" and its
    // reverse give the same text.
    list.sort();
    return list.join(u' ');
}

// InnoDB checks NO ACTION as RESTRICT, and the server reports a key that
// was set aside and put back (the utf8mb4 conversion) with either.
QString normalRule(const QString &rule)
{
    const QString r = rule.simplified().toUpper();
    return r == QStringLiteral("NO ACTION") ? QStringLiteral("RESTRICT") : r;
}

QStringList columnList(const QString &text)
{
    QStringList out;
    for (const QString &c : text.split(u',', Qt::SkipEmptyParts))
        out.append(c.trimmed());
    return out;
}

QString routineParameter(const QString &mode, const QString &name, const QString &type)
{
    // The mode is upper-cased, the name kept as given and the type normalized, e.g. ("in", "p",
    // "INT(11)") becomes "IN p int(11)".
    return mode.toUpper() + u' ' + name + u' ' + normalType(type);
}

// Splits "a, b(1,2), c" at the commas outside parentheses.
QStringList splitOutsideParentheses(const QString &text)
{
    QStringList parts;
    QString current;
    int depth = 0;
    // For "IN a int, IN b decimal(10,2)" the comma inside decimal(10,2) is at depth 1 and stays.
    // The result is "IN a int" and "IN b decimal(10,2)".
    for (const QChar c : text) {
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        if (c == u',' && depth == 0) {
            parts.append(current.trimmed());
            current.clear();
        } else {
            current += c;
        }
    }
    // A blank tail is dropped, so an empty parameter list gives no parts.
    if (!current.trimmed().isEmpty())
        parts.append(current.trimmed());
    return parts;
}

bool fail(QString *error, const QString &message)
{
    // The error pointer may be null when the caller only needs false.
    if (error)
        *error = message;
    return false;
}

// ---- reading from the server ------------------------------------------------

bool runQuery(QSqlQuery &q, const QString &sql, const QString &database, QString *error)
{
    // Every information_schema query here has a single placeholder, bound to the database name.
    q.prepare(sql);
    q.addBindValue(database);
    if (q.exec())
        return true;
    return fail(error, sql + QStringLiteral(": ") + q.lastError().text());
}

} // namespace

SchemaSnapshot SchemaSnapshot::read(const QSqlDatabase &db, const QString &database, QString *error)
{
    SchemaSnapshot snap;
    QSqlQuery q(db);
    // Each result set is walked once from the start, so forward-only suffices.
    q.setForwardOnly(true);

    if (!runQuery(q, QStringLiteral(
            "SELECT TABLE_NAME, ENGINE, TABLE_COLLATION, CREATE_OPTIONS FROM information_schema.TABLES "
            "WHERE TABLE_SCHEMA = ? AND TABLE_TYPE = 'BASE TABLE'"), database, error))
        return {};
    while (q.next()) {
        SchemaTable t;
        // Table names are lower-cased as map keys, and every later lookup lower-cases too, so the
        // case the server reports does not matter.
        t.name = q.value(0).toString().toLower();
        t.engine = q.value(1).toString();
        t.collation = normalCollation(q.value(2).toString());
        // The charset is the collation's first part after normalizing, e.g. utf8mb3_bin becomes
        // utf8_bin and gives utf8.
        t.charset = t.collation.section(u'_', 0, 0);
        t.options = normalOptions(q.value(3).toString());
        snap.tables.insert(t.name, t);
    }

    if (!runQuery(q, QStringLiteral(
            "SELECT TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION, COLUMN_TYPE, IS_NULLABLE, COLUMN_DEFAULT, "
            "EXTRA, COLUMN_COMMENT, COLLATION_NAME FROM information_schema.COLUMNS "
            "WHERE TABLE_SCHEMA = ? ORDER BY TABLE_NAME, ORDINAL_POSITION"), database, error))
        return {};
    while (q.next()) {
        const auto t = snap.tables.find(q.value(0).toString().toLower());
        // COLUMNS also lists columns of views, which are missing from the base-table map.
        if (t == snap.tables.end())
            continue; // a view
        SchemaColumn c;
        c.name = q.value(1).toString();
        c.position = q.value(2).toInt();
        c.type = normalType(q.value(3).toString());
        c.nullable = q.value(4).toString() == QStringLiteral("YES");
        // SQL NULL here means no default at all; the text NULL a NULL default.
        c.defaultValue = q.value(5).isNull() ? QStringLiteral("-") : normalDefault(q.value(5).toString());
        c.extra = normalExtra(q.value(6).toString());
        c.comment = q.value(7).toString();
        const QString collation = normalCollation(q.value(8).toString());
        // A column keeps a collation only when it differs from its table's. The text format has no
        // collation cell, so parsed columns always leave it empty.
        if (!collation.isEmpty() && collation != t->collation)
            c.collation = collation;
        t->columns.append(c);
    }

    if (!runQuery(q, QStringLiteral(
            "SELECT TABLE_NAME, INDEX_NAME, NON_UNIQUE, COLUMN_NAME, SUB_PART FROM information_schema.STATISTICS "
            "WHERE TABLE_SCHEMA = ? ORDER BY TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX"), database, error))
        return {};
    while (q.next()) {
        const auto t = snap.tables.find(q.value(0).toString().toLower());
        if (t == snap.tables.end())
            continue;
        const QString name = q.value(1).toString();
        QString column = q.value(3).toString();
        // A prefix index keeps its length, e.g. column kode with SUB_PART 20 becomes kode(20).
        if (!q.value(4).isNull())
            column += QStringLiteral("(%1)").arg(q.value(4).toInt());
        // Rows come grouped by index and ordered by SEQ_IN_INDEX, so a new index begins when the
        // name changes. NON_UNIQUE 0 means unique.
        if (t->indexes.isEmpty() || t->indexes.last().name != name)
            t->indexes.append({name, q.value(2).toInt() == 0, {}});
        t->indexes.last().columns.append(column);
    }

    // The join yields one row per referencing column of each constraint, ordered by its position
    // in the key.
    if (!runQuery(q, QStringLiteral(
            "SELECT rc.TABLE_NAME, rc.CONSTRAINT_NAME, rc.REFERENCED_TABLE_NAME, rc.DELETE_RULE, rc.UPDATE_RULE, "
            "k.COLUMN_NAME, k.REFERENCED_COLUMN_NAME "
            "FROM information_schema.REFERENTIAL_CONSTRAINTS rc "
            "JOIN information_schema.KEY_COLUMN_USAGE k ON k.CONSTRAINT_SCHEMA = rc.CONSTRAINT_SCHEMA "
            "AND k.TABLE_NAME = rc.TABLE_NAME AND k.CONSTRAINT_NAME = rc.CONSTRAINT_NAME "
            "AND k.REFERENCED_TABLE_NAME IS NOT NULL "
            "WHERE rc.CONSTRAINT_SCHEMA = ? ORDER BY rc.TABLE_NAME, rc.CONSTRAINT_NAME, k.ORDINAL_POSITION"),
            database, error))
        return {};
    while (q.next()) {
        const auto t = snap.tables.find(q.value(0).toString().toLower());
        if (t == snap.tables.end())
            continue;
        const QString name = q.value(1).toString();
        // This groups rows the same way as the indexes: a changed constraint name starts a new
        // key, and the rules come from that key's first row.
        if (t->foreignKeys.isEmpty() || t->foreignKeys.last().name != name) {
            SchemaForeignKey fk;
            fk.name = name;
            fk.referencedTable = q.value(2).toString().toLower();
            fk.onDelete = normalRule(q.value(3).toString());
            fk.onUpdate = normalRule(q.value(4).toString());
            t->foreignKeys.append(fk);
        }
        // The column lists stay aligned by position, so entry i references referencedColumns entry
        // i.
        t->foreignKeys.last().columns.append(q.value(5).toString());
        t->foreignKeys.last().referencedColumns.append(q.value(6).toString());
    }

    if (!runQuery(q, QStringLiteral(
            "SELECT ROUTINE_NAME, ROUTINE_TYPE, SQL_MODE, ROUTINE_DEFINITION FROM information_schema.ROUTINES "
            "WHERE ROUTINE_SCHEMA = ?"), database, error))
        return {};
    while (q.next()) {
        SchemaRoutine r;
        r.name = q.value(0).toString().toLower();
        r.type = q.value(1).toString().toLower();
        // Only the server side fills the SQL mode and body; parse leaves them empty.
        r.sqlMode = q.value(2).toString();
        r.body = q.value(3).toString();
        snap.routines.insert(r.name, r);
    }
    // A function's return value is listed at position 0, so the filter keeps only real parameters.
    if (!runQuery(q, QStringLiteral(
            "SELECT SPECIFIC_NAME, PARAMETER_MODE, PARAMETER_NAME, DTD_IDENTIFIER FROM information_schema.PARAMETERS "
            "WHERE SPECIFIC_SCHEMA = ? AND ORDINAL_POSITION > 0 ORDER BY SPECIFIC_NAME, ORDINAL_POSITION"),
            database, error))
        return {};
    while (q.next()) {
        const auto r = snap.routines.find(q.value(0).toString().toLower());
        // Parameters of routines not found in ROUTINES are dropped.
        if (r != snap.routines.end())
            r->parameters.append(routineParameter(q.value(1).toString(), q.value(2).toString(), q.value(3).toString()));
    }
    return snap;
}

// Adds to this snapshot's maps rather than replacing them, so repeated calls merge files and a
// name given again in any file fails. Parsing stops at the first bad line, and entries added
// before it stay.
bool SchemaSnapshot::parse(const QString &text, QString *error)
{
    // Keywords must be lower case. Examples are "unique `kode` (kode)", "index `ix` (a, b)" and
    // "primary (id)".
    static const QRegularExpression keyLine(
        QStringLiteral("^(unique|index)\\s+`([^`]+)`\\s*\\(([^)]*)\\)$"));
    static const QRegularExpression primaryLine(QStringLiteral("^primary\\s*\\(([^)]*)\\)$"));
    // Matches lines like "foreign `fk_a` (idsatuan) references satuan (idsatuan) on delete
    // restrict on update cascade". The lazy delete rule stops at the first " on update".
    static const QRegularExpression foreignLine(QStringLiteral(
        "^foreign\\s+`([^`]+)`\\s*\\(([^)]*)\\)\\s+references\\s+(\\S+)\\s*\\(([^)]*)\\)"
        "\\s+on delete\\s+(.+?)\\s+on update\\s+(.+)$"));

    static const QRegularExpression routineLine(
        QStringLiteral("^routine\\s+(\\S+)\\s+(procedure|function)\\s*\\((.*)\\)$"));

    // Column, key and foreign-key lines belong to the most recent table line.
    SchemaTable *table = nullptr;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        // Line numbers in errors start at 1.
        const QString where = QStringLiteral("line %1: ").arg(i + 1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // A routine line may sit between table lines without changing the current table.
        if (const auto m = routineLine.match(line); m.hasMatch()) {
            SchemaRoutine r;
            r.name = m.captured(1).toLower();
            r.type = m.captured(2).toLower();
            for (const QString &parameter : splitOutsideParentheses(m.captured(3))) {
                const QStringList words = parameter.split(u' ', Qt::SkipEmptyParts);
                if (words.size() < 3)
                    return fail(error, where + QStringLiteral("a parameter needs <MODE> <name> <type>"));
                // Words after the name are joined back, so "OUT t decimal(10, 2)" keeps
                // "decimal(10, 2)" as its type.
                r.parameters.append(routineParameter(words.at(0), words.at(1), words.mid(2).join(u' ')));
            }
            if (routines.contains(r.name))
                return fail(error, where + QStringLiteral("routine %1 given twice").arg(r.name));
            routines.insert(r.name, r);
            continue;
        }
        // A table line looks like "table t InnoDB utf8mb3 utf8mb3_general_ci ROW_FORMAT=DYNAMIC".
        // That gives charset utf8, collation utf8_general_ci and options "row_format=dynamic".
        if (line.startsWith(QStringLiteral("table "))) {
            const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
            if (words.size() < 5)
                return fail(error, where + QStringLiteral("table <name> <engine> <charset> <collation> [options]"));
            const QString name = words.at(1).toLower();
            if (tables.contains(name))
                return fail(error, where + QStringLiteral("table %1 given twice").arg(name));
            SchemaTable t;
            t.name = name;
            t.engine = words.at(2);
            t.charset = normalCharset(words.at(3));
            t.collation = normalCollation(words.at(4));
            t.options = normalOptions(words.mid(5).join(u' '));
            table = &*tables.insert(name, t);
            continue;
        }
        if (!table)
            return fail(error, where + QStringLiteral("no table line before this one"));
        if (line.startsWith(u'|')) {
            // "| id | int(11) | no | - | auto_increment | |" splits into 8 cells, with empty text
            // before the first bar and after the last. Any text after the last bar fails.
            const QStringList cells = line.split(u'|');
            if (cells.size() != 8 || !cells.last().trimmed().isEmpty())
                return fail(error, where + QStringLiteral("a column needs | name | type | null | default | extra | comment |"));
            SchemaColumn c;
            c.name = cells.at(1).trimmed();
            // The position is 1-based in line order within the table, matching ORDINAL_POSITION
            // from the server.
            c.position = int(table->columns.size()) + 1;
            c.type = normalType(cells.at(2));
            const QString null = cells.at(3).trimmed();
            if (null != QStringLiteral("yes") && null != QStringLiteral("no"))
                return fail(error, where + QStringLiteral("null must be yes or no"));
            c.nullable = null == QStringLiteral("yes");
            // A "-" default stays "-", the same marker read uses for no default, while NULL means
            // a NULL default.
            c.defaultValue = normalDefault(cells.at(4));
            c.extra = normalExtra(cells.at(5));
            c.comment = cells.at(6).trimmed();
            table->columns.append(c);
            continue;
        }
        if (const auto m = primaryLine.match(line); m.hasMatch()) {
            // Named PRIMARY, as the server names it, so it pairs with the read side by name.
            table->indexes.append({QStringLiteral("PRIMARY"), true, columnList(m.captured(1))});
            continue;
        }
        if (const auto m = keyLine.match(line); m.hasMatch()) {
            // An "index" line gives a non-unique key.
            table->indexes.append({m.captured(2), m.captured(1) == QStringLiteral("unique"), columnList(m.captured(3))});
            continue;
        }
        if (const auto m = foreignLine.match(line); m.hasMatch()) {
            SchemaForeignKey fk;
            fk.name = m.captured(1);
            fk.columns = columnList(m.captured(2));
            fk.referencedTable = m.captured(3).toLower();
            fk.referencedColumns = columnList(m.captured(4));
            fk.onDelete = normalRule(m.captured(5));
            fk.onUpdate = normalRule(m.captured(6));
            table->foreignKeys.append(fk);
            continue;
        }
        return fail(error, where + QStringLiteral("not understood: ") + line);
    }
    return true;
}

SchemaSnapshot SchemaSnapshot::fromFiles(const QStringList &paths, QString *error)
{
    SchemaSnapshot snap;
    // All files merge into one snapshot. Any unreadable or malformed file returns an empty
    // snapshot, with the path put before the message.
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            fail(error, path + QStringLiteral(": cannot be read"));
            return {};
        }
        QString message;
        if (!snap.parse(QString::fromUtf8(file.readAll()), &message)) {
            fail(error, path + QStringLiteral(", ") + message);
            return {};
        }
    }
    return snap;
}

// ---- comparing --------------------------------------------------------------

namespace {

QString shown(const QString &value) { return u'"' + value + u'"'; }
QString shown(const QStringList &list) { return u'(' + list.join(u',') + u')'; }
// The check template picks one of these by the field's type: strings quoted, lists as (a,b), flags
// as yes or no.
QString shown(bool value) { return value ? QStringLiteral("yes") : QStringLiteral("no"); }

class TableDiff
{
public:
    // Holds references to both tables and the output, so it must not outlive them; DiffSchemas
    // uses it as a temporary.
    TableDiff(const SchemaTable &expected, const SchemaTable &actual, QStringList &out)
        : e(expected), a(actual), m_out(out) {}

    void run()
    {
        // An empty item gives table-level lines such as: barang: engine is "MyISAM", expected
        // "InnoDB".
        check(QString(), QStringLiteral("engine"), e.engine, a.engine);
        check(QString(), QStringLiteral("character set"), e.charset, a.charset);
        check(QString(), QStringLiteral("collation"), e.collation, a.collation);
        check(QString(), QStringLiteral("options"), e.options, a.options);
        columns();
        indexes();
        foreignKeys();
    }

private:
    template<typename T>
    void check(const QString &item, const QString &what, const T &expected, const T &actual)
    {
        // A column mismatch reads: t: column c: type is "varchar(40)", expected "varchar(50)".
        if (expected != actual)
            add(item, QStringLiteral("%1 is %2, expected %3").arg(what, shown(actual), shown(expected)));
    }

    void add(const QString &item, const QString &text)
    {
        m_out.append(e.name + QStringLiteral(": ") + (item.isEmpty() ? QString() : item + QStringLiteral(": ")) + text);
    }

    void columns()
    {
        byName(e.columns, a.columns, QStringLiteral("column"),
               [this](const QString &item, const SchemaColumn &x, const SchemaColumn &y) {
                   check(item, QStringLiteral("type"), x.type, y.type);
                   check(item, QStringLiteral("nullable"), x.nullable, y.nullable);
                   check(item, QStringLiteral("default"), x.defaultValue, y.defaultValue);
                   check(item, QStringLiteral("extra"), x.extra, y.extra);
                   check(item, QStringLiteral("comment"), x.comment, y.comment);
                   check(item, QStringLiteral("collation"), x.collation, y.collation);
               });
        // Order among the columns both sides have, so that one missing
        // column gives one line and not one per column behind it.
        const auto common = [](const QList<SchemaColumn> &from, const QList<SchemaColumn> &other) {
            QSet<QString> names;
            for (const SchemaColumn &c : other)
                names.insert(c.name);
            QStringList order;
            for (const SchemaColumn &c : from)
                if (names.contains(c.name))
                    order.append(c.name);
            return order;
        };
        // A column missing on one side is left out of both orders, so its neighbours see no shift.
        const QStringList expectedOrder = common(e.columns, a.columns);
        const QStringList actualOrder = common(a.columns, e.columns);
        const auto before = [](const QStringList &order, const QString &name) {
            const qsizetype at = order.indexOf(name);
            // Position 0, or a name not in the list, gives "(first)".
            return at > 0 ? order.at(at - 1) : QStringLiteral("(first)");
        };
        // With expected a,b,c and actual a,c,b there are two lines: c follows a where b was
        // expected, and b follows c where a was expected.
        for (const QString &name : actualOrder) {
            const QString was = before(actualOrder, name);
            const QString want = before(expectedOrder, name);
            if (was != want)
                add(QStringLiteral("column ") + name, QStringLiteral("follows %1, expected %2").arg(was, want));
        }
    }

    // Pairs the items of both sides by name; compare() checks a pair.
    template<typename T, typename Compare>
    void byName(const QList<T> &expected, const QList<T> &actual, const QString &kind, Compare compare)
    {
        // Should an actual name repeat, the later entry is kept in found.
        QMap<QString, const T *> found;
        for (const T &x : actual)
            found.insert(x.name, &x);
        QSet<QString> seen;
        for (const T &x : expected) {
            seen.insert(x.name);
            const QString item = kind + u' ' + x.name;
            // Expected items are checked in expected order, and items only on the actual side are
            // reported after them.
            if (const T *y = found.value(x.name))
                compare(item, x, *y);
            else
                add(item, QStringLiteral("missing"));
        }
        for (const T &x : actual)
            if (!seen.contains(x.name))
                add(kind + u' ' + x.name, QStringLiteral("unexpected"));
    }

    void indexes()
    {
        byName(e.indexes, a.indexes, QStringLiteral("index"),
               [this](const QString &item, const SchemaIndex &x, const SchemaIndex &y) {
                   check(item, QStringLiteral("unique"), x.unique, y.unique);
                   check(item, QStringLiteral("columns"), x.columns, y.columns);
               });
    }

    void foreignKeys()
    {
        byName(e.foreignKeys, a.foreignKeys, QStringLiteral("foreign key"),
               [this](const QString &item, const SchemaForeignKey &x, const SchemaForeignKey &y) {
                   check(item, QStringLiteral("columns"), x.columns, y.columns);
                   check(item, QStringLiteral("referenced table"), x.referencedTable, y.referencedTable);
                   check(item, QStringLiteral("referenced columns"), x.referencedColumns, y.referencedColumns);
                   check(item, QStringLiteral("on delete"), x.onDelete, y.onDelete);
                   check(item, QStringLiteral("on update"), x.onUpdate, y.onUpdate);
               });
    }

    const SchemaTable &e;
    const SchemaTable &a;
    QStringList &m_out;
};

// Calls pair(name, expected item or null, actual item or null) for every
// name of either map, in name order.
template<typename T, typename Pair>
void pairByName(const QMap<QString, T> &expected, const QMap<QString, T> &actual, Pair pair)
{
    // Names from both maps are merged, sorted, and then duplicates removed, so each name is
    // visited once in name order.
    QStringList names = expected.keys() + actual.keys();
    names.sort();
    names.removeDuplicates();
    for (const QString &name : std::as_const(names)) {
        const auto e = expected.constFind(name);
        const auto a = actual.constFind(name);
        // A side without the name gets null, which the callers read as missing or unexpected.
        pair(name, e == expected.constEnd() ? nullptr : &*e, a == actual.constEnd() ? nullptr : &*a);
    }
}

} // namespace

QStringList DiffSchemas(const SchemaSnapshot &expected, const SchemaSnapshot &actual)
{
    QStringList out;
    pairByName(expected.tables, actual.tables, [&out](const QString &name, const SchemaTable *e, const SchemaTable *a) {
        // Lines come out in table name order, each table's own lines grouped after its name.
        if (!a)
            out.append(name + QStringLiteral(": table missing"));
        else if (!e)
            out.append(name + QStringLiteral(": table unexpected"));
        else
            TableDiff(*e, *a, out).run();
    });
    return out;
}

QStringList DiffRoutines(const SchemaSnapshot &expected, const SchemaSnapshot &actual)
{
    QStringList out;
    pairByName(expected.routines, actual.routines,
               [&out](const QString &name, const SchemaRoutine *e, const SchemaRoutine *a) {
        const QString item = QStringLiteral("routine ") + name + QStringLiteral(": ");
        if (!a) {
            out.append(item + QStringLiteral("missing"));
            return;
        }
        if (!e) {
            out.append(item + QStringLiteral("unexpected"));
            return;
        }
        if (e->type != a->type)
            out.append(item + QStringLiteral("type is %1, expected %2").arg(shown(a->type), shown(e->type)));
        // Parameter lists compare whole and in order, so one swapped pair reports the full lists.
        if (e->parameters != a->parameters)
            out.append(item + QStringLiteral("parameters are %1, expected %2")
                                  .arg(shown(a->parameters), shown(e->parameters)));
        // The mode and body are checked only when the expected side has them. Parsed files never
        // set them, so file-based expectations skip both.
        if (!e->sqlMode.isEmpty() && e->sqlMode != a->sqlMode)
            out.append(item + QStringLiteral("SQL mode is %1, expected %2").arg(shown(a->sqlMode), shown(e->sqlMode)));
        // A body mismatch is reported without showing either text.
        if (!e->body.isEmpty() && e->body != a->body)
            out.append(item + QStringLiteral("text differs"));
    });
    return out;
}
