#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace db {
class Connection;
}

namespace data {

// Runs sql with its positional parameters bound, forward only. A failure throws
// db::DbError with the connection's own text for it, which also notes a failure
// inside a transaction, so nothing more is sent in a transaction the engine ended.
QSqlQuery runBoundQuery(const db::Connection& connection, const QString& sql,
                        const QVariantList& params = {});

} // namespace data
