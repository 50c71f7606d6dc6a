/*
 * Prepares sql on the connection's database, binds each parameter in order and runs it; a failed
 * prepare skips exec, and either failure throws db::DbError with the connection's text.
 */
#include "data/bound_query.h"

#include "platform/db/connection.h"
#include "platform/db/errors.h"

#include <QSqlError>

namespace data {

QSqlQuery runBoundQuery(const db::Connection& connection, const QString& sql, const QVariantList& params)
{
    QSqlQuery q(connection.database());
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    for (const QVariant& p : params)
        q.addBindValue(p);
    ok = ok && q.exec();
    if (!ok)
        throw db::DbError(connection.errorText(q.lastError()));
    return q;
}

} // namespace data
