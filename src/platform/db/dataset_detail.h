#pragma once

// What the dataset classes share among their source files: not part of the
// dataset's interface.

#include "platform/db/connection.h"
#include "platform/db/field.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

class QSqlField;

namespace db {

class Connection;

namespace dataset_detail {

// An identifier in double quotes, inner quotes doubled: safe for any table or column name.
QString quoted(const QString& identifier);

// Said when a command meets a dataset that cannot take it, in the user's language.
inline QString emptyDataSetText()
{
    return QCoreApplication::translate("db::DataSet", "Cannot perform this operation on an empty dataset");
}
inline QString closedDataSetText()
{
    return QCoreApplication::translate("db::DataSet", "Cannot perform this operation on a closed dataset");
}
inline QString notEditingText()
{
    return QCoreApplication::translate("db::DataSet", "Dataset not in edit or insert mode");
}

// Runs a statement with bound parameters through the connection's kept statements
// (prepared once per connection: on a server a statement prepared anew costs
// three round trips, a kept one one); a failure throws with the engine's text.
// What it read ends when the statement is given back.
Statement runStatement(Connection* connection, const QString& sql, const QVariantList& params);

// The kind of field a result column holds, as the driver reports its values.
FieldType typeOfResultColumn(const QSqlField& field);

// The text of a value as asString gives it; locate compares key texts in this
// same form, so a key read from one row finds that row again whatever its type.
QString textOf(const FieldDef& f, const QVariant& v);

} // namespace dataset_detail
} // namespace db
