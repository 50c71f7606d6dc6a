/*
 * Datasets that read a statement. QueryDataSet keeps SQL text given in code, together with its
 * parameters, and runs it on the connection. StoredProcDataSet asks the connection for the text of
 * a named stored query and passes its parameters as text. Both hand the base DataSet a Statement
 * of SQL and parameters through selectStatement.
 */
#include "platform/db/dataset.h"
#include "platform/db/dataset_detail.h"

#include "platform/db/connection.h"
#include "platform/db/display_format.h"
#include "platform/db/errors.h"
#include "platform/db/result_reader.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/user_warnings.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <limits>

// The datasets on a statement: a query written in the code and a stored query.
namespace db {

using namespace dataset_detail;

QueryDataSet::QueryDataSet(Connection* connection, QObject* parent) : DataSet(connection, parent)
{
}

void QueryDataSet::setSql(const QString& text)
{
    // Kept as lines and joined with newlines wherever it is used, so the text passes through
    // unchanged.
    m_sql = text.split(u'\n');
}

DataSet::Statement QueryDataSet::selectStatement() const
{
    return Statement{m_sql.join(u'\n'), m_params};
}

void QueryDataSet::execSql()
{
    if (!m_connection || !m_connection->isOpen())
        throw DbError(m_connection
                          ? m_connection->notOpenText()
                          : QCoreApplication::translate(
                                "db::DataSet", "No database is open, so nothing can be read or saved."));
    // The statement runs only after awaitIntegrityCheck returns.
    m_connection->awaitIntegrityCheck();
    runStatement(m_connection, m_sql.join(u'\n'), m_params);
}

// --- StoredProcDataSet ----------------------------------------------------------

StoredProcDataSet::StoredProcDataSet(Connection* connection, const QString& procedure, QObject* parent)
    : DataSet(connection, parent), m_procedure(procedure)
{
}

DataSet::Statement StoredProcDataSet::selectStatement() const
{
    const QString sql = m_connection->storedQueryStatement(m_procedure);
    // An empty text from the connection is treated as an unknown name and thrown as DbError,
    // rather than running an empty statement.
    if (sql.isEmpty())
        throw DbError(
            QCoreApplication::translate("db::DataSet", "Cannot find the table or stored query '%1'.")
                .arg(m_procedure));
    QVariantList params;
    // Each parameter is taken as text and bound as a string variant.
    for (const QString& p : m_params)
        params.append(p);
    return Statement{sql, params};
}

} // namespace db
