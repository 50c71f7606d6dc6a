/*
 * Helpers the dataset sources share: quoting an identifier for SQL, handing a statement with its
 * parameters to the connection, mapping a driver column's metatype to a field kind, and writing a
 * value as the text that key lookups compare.
 */
#include "platform/db/dataset_detail.h"

#include "platform/db/connection.h"
#include "platform/db/display_format.h"
#include "platform/db/errors.h"

#include <QDate>
#include <QSqlError>
#include <QSqlField>

namespace db::dataset_detail {

QString quoted(const QString& identifier)
{
    QString q = identifier;
    // Each inner quote is doubled so the name stays one identifier: a"b becomes "a""b".
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

Statement runStatement(Connection* connection, const QString& sql, const QVariantList& params)
{
    return connection->query(sql, params);
}

FieldType typeOfResultColumn(const QSqlField& field)
{
    // Only whole numbers, doubles and booleans get a kind of their own; text, dates and every
    // other metatype fall to Any.
    switch (field.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return FieldType::Integer;
    case QMetaType::Double:
        return FieldType::Double;
    case QMetaType::Bool:
        return FieldType::Boolean;
    default:
        return FieldType::Any;
    }
}

QString textOf(const FieldDef& f, const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (f.type) {
    case FieldType::Double:
        return shortestDecimalText(v.toDouble());
    case FieldType::Date:
        return v.toDate().toString(Qt::ISODate);
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        if (v.typeId() == QMetaType::Double)
            return shortestDecimalText(v.toDouble());
        return v.toString();
    }
}

} // namespace db::dataset_detail
