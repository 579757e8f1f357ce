/*
 * Runs a stored procedure of the database by parameter position. loadParams reads the procedure's
 * parameter list from information_schema, once per name. execProc builds a CALL with IN values
 * written as literals and OUT and INOUT values passed through session variables, then reads those
 * variables back with a second SELECT. Values from setParam and setParams wait in m_values until
 * execProc copies them into m_params. close clears both, the cached procedure name and the owned
 * result dataset.
 */
#include "ArStoredProc.h"

#include "ArSqlText.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArDataset.h"
#include "ArFunctions.h"
#include "ArSQL.h"

#include <QSqlQuery>

TArStoredProc::TArStoredProc(QObject *parent)
    : QObject(parent)
    , m_result(new TArDataset(this))
{
}

TArStoredProc::~TArStoredProc() = default;

void TArStoredProc::setProcedureName(const QString &name)
{
    // Trimmed so that the cache check in loadParams and the split at the dot see the name without
    // surrounding spaces.
    m_name = name.trimmed();
}

void TArStoredProc::setParam(int index, const QVariant &value)
{
    if (index < 0)
        return;
    // Pads with null values, so setParam(3, x) on an empty list gives four entries: the first
    // three NULL and the last x. A negative index is ignored.
    while (m_values.size() <= index)
        m_values.append(QVariant());
    m_values[index] = value;
}

void TArStoredProc::close()
{
    m_values.clear();
    m_params.clear();
    // Clearing the cached name makes the next execProc read the parameter list again, even for the
    // same procedure.
    m_paramsOf.clear();
    m_result->close();
}

void TArStoredProc::loadParams(TArConnection *connection)
{
    // The list is reused while the name matches the last loaded one, ignoring case, so a changed
    // definition on the server is only seen after close() or a change of name.
    if (m_paramsOf.compare(m_name, Qt::CaseInsensitive) == 0)
        return;
    // "sales.hitung" gives schema 'sales' and routine hitung. Without a dot the schema is the
    // current database. Backticks are removed so that a quoted name matches the plain names in
    // information_schema.
    const qsizetype dot = m_name.indexOf(u'.');
    const TSqlText schema = dot < 0 ? TSqlText("DATABASE()") : SqlStr(m_name.left(dot).remove(u'`'));
    const QString routine = (dot < 0 ? m_name : m_name.mid(dot + 1)).remove(u'`');
    // Only numbered parameters, in declaration order, so element i of m_params is the procedure's
    // parameter i+1 and matches setParam index i.
    const QString sql = SqlFormat(
        "SELECT PARAMETER_MODE, PARAMETER_NAME FROM information_schema.PARAMETERS "
        "WHERE SPECIFIC_SCHEMA = %1 AND SPECIFIC_NAME = %2 AND ROUTINE_TYPE = 'PROCEDURE' "
        "AND ORDINAL_POSITION > 0 ORDER BY ORDINAL_POSITION", {schema, SqlStr(routine)}).text();
    QSqlQuery q = connection->query(sql);
    QList<TParam> params;
    while (q.next()) {
        TParam p;
        const QString mode = q.value(0).toString().toUpper();
        // Any mode other than OUT or INOUT, including an empty one, is treated as IN.
        p.mode = mode == u"OUT" ? pmOut : (mode == u"INOUT" ? pmInOut : pmIn);
        p.name = q.value(1).toString();
        params.append(p);
    }
    connection->finish(q, sql);
    // The list is built locally and stored only at the end, together with the name it belongs to.
    m_params = params;
    m_paramsOf = m_name;
}

void TArStoredProc::execProc()
{
    TArConnection *connection = RequireConnection(m_connection);
    if (m_name.isEmpty())
        throw EArError(QStringLiteral("Nama prosedur belum diisi"));
    loadParams(connection);
    // Fewer values than parameters is allowed. With three parameters and one value,
    // m_values.value(i) gives a null QVariant for the second and third.
    if (m_values.size() > m_params.size())
        throw EArError(QStringLiteral("Prosedur %1 menerima %2 parameter, diberi %3")
                           .arg(m_name).arg(m_params.size()).arg(m_values.size()));

    // OUT values come back through session variables.
    QStringList arguments;
    QStringList setup;
    QStringList outputs;
    for (int i = 0; i < m_params.size(); ++i) {
        TParam &p = m_params[i];
        p.value = m_values.value(i);
        const QString literal = TArSQL::SQLValue(p.value, true);
        if (p.mode == pmIn) {
            arguments.append(literal);
            continue;
        }
        // Variables are named by position: the third parameter uses @_kv_p2. An OUT variable
        // starts as NULL, so a value left from an earlier call in the same session is not read
        // back; an INOUT variable starts with the given value.
        const QString variable = QStringLiteral("@_kv_p%1").arg(i);
        setup.append(variable + QStringLiteral(" = ") + (p.mode == pmInOut ? literal : QStringLiteral("NULL")));
        arguments.append(variable);
        outputs.append(variable);
    }
    // All variables are set in one SET statement before the CALL. The SET is skipped when every
    // parameter is IN.
    if (!setup.isEmpty())
        connection->exec(QStringLiteral("SET ") + setup.join(QStringLiteral(", ")));

    const QString call = QStringLiteral("CALL ") + m_name + u'(' + arguments.join(QStringLiteral(", ")) + u')';
    QSqlQuery q = connection->query(call);
    // Only the first result set is kept. Otherwise the result is closed, so rows of a previous
    // call do not remain.
    if (q.isSelect())
        m_result->loadResult(q);
    else
        m_result->close();
    connection->finish(q, call);

    if (outputs.isEmpty())
        return;
    // Columns come in the order of outputs, which follows m_params just like the loop below, so
    // the running column counter matches. If no row comes back, OUT and INOUT parameters keep the
    // values given before the call.
    const QString read = QStringLiteral("SELECT ") + outputs.join(QStringLiteral(", "));
    QSqlQuery o = connection->query(read);
    if (o.next()) {
        int column = 0;
        for (TParam &p : m_params) {
            if (p.mode != pmIn)
                p.value = o.value(column++);
        }
    }
    connection->finish(o, read);
}

QVariant TArStoredProc::param(int index) const
{
    // Reads only m_params, so before the first execProc this returns null even for an index that
    // setParam filled.
    return index >= 0 && index < m_params.size() ? m_params[index].value : QVariant();
}

QVariant TArStoredProc::param(QStringView name) const
{
    // Returns the first parameter whose name matches, ignoring case. The result is null when none
    // matches.
    for (const TParam &p : m_params) {
        if (name.compare(p.name, Qt::CaseInsensitive) == 0)
            return p.value;
    }
    return {};
}
