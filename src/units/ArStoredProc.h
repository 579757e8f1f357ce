#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

class QSqlQuery;
class TArConnection;
class TArDataset;

// A call of a stored procedure of the database: values are given by
// position in the order of the procedure's parameters; after execProc() the
// OUT and INOUT parameters hold what the procedure set, and result() holds
// the rows of the first result set the procedure sent, if any.
class TArStoredProc : public QObject
{
    Q_OBJECT

public:
    enum NParamMode { pmIn, pmOut, pmInOut };
    struct TParam
    {
        QString name;
        NParamMode mode = pmIn;
        QVariant value;
    };

    explicit TArStoredProc(QObject *parent = nullptr);
    ~TArStoredProc() override;

    // The connection of the call; none means the retail connection.
    void setConnection(TArConnection *connection) { m_connection = connection; }
    TArConnection *connection() const { return m_connection; }
    void setProcedureName(const QString &name);
    const QString &procedureName() const { return m_name; }

    // Values for the parameters by position; parameters without one are NULL.
    void setParams(const QVariantList &values) { m_values = values; }
    void setParam(int index, const QVariant &value);

    // Runs the call. Throws EDatabaseError, or EArError for more values
    // than parameters.
    void execProc();
    // Forgets values, parameters and results.
    void close();

    const QList<TParam> &params() const { return m_params; }
    int paramCount() const { return int(m_params.size()); }
    // The value of a parameter after the call (the given value for IN ones).
    QVariant param(int index) const;
    QVariant param(QStringView name) const;
    // Rows of the first result set of the last call (inactive when none).
    TArDataset *result() const { return m_result; }

private:
    void loadParams(TArConnection *connection);

    TArConnection *m_connection = nullptr;
    QString m_name;
    QString m_paramsOf;          // procedure whose parameter list m_params holds
    QVariantList m_values;
    QList<TParam> m_params;
    TArDataset *m_result;
};
