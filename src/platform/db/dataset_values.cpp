/*
 * Converts a field's value between three forms: what the driver hands back (toFieldValue), what is
 * written back (toStoredValue) and text a user types (convertText). A number or boolean that
 * arrives as text is passed to convertText, so it goes through the same checks and raises the same
 * ConversionError as typed input. Dates are written as ISO text and booleans as 1 or 0, and
 * toFieldValue reads both of those forms back.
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

// Conversions between the values a field holds, the values stored in the
// database and the text a user types.
namespace db {

using namespace dataset_detail;

QVariant DataSet::toFieldValue(const FieldDef& field, const QVariant& stored)
{
    // An empty yes/no is a no: a box nobody ticked, however another program left it.
    if (stored.isNull())
        return field.type == FieldType::Boolean ? QVariant(false) : QVariant();
    // Each numeric and boolean kind hands driver text to convertText, for instance a number kept
    // in a text column.
    switch (field.type) {
    case FieldType::Text:
        return stored.toString();
    case FieldType::Integer: {
        if (stored.typeId() == QMetaType::QString)
            return convertText(field, stored.toString());
        // A value beyond a 32-bit whole number would wrap round into another number.
        const double asDouble = stored.toDouble();
        // The range is checked on the double before toLongLong: 2147483647 passes, while
        // 2147483648 or an infinity throws.
        if (!std::isfinite(asDouble) || asDouble < std::numeric_limits<int>::min() ||
            asDouble > std::numeric_limits<int>::max())
            throw ConversionError(
                QCoreApplication::translate("db::DataSet", "'%1' is not a valid integer value")
                    .arg(stored.toString()));
        return int(stored.toLongLong());
    }
    case FieldType::Double:
        if (stored.typeId() == QMetaType::QString)
            return convertText(field, stored.toString());
        return stored.toDouble();
    case FieldType::Boolean:
        if (stored.typeId() == QMetaType::QString)
            return convertText(field, stored.toString());
        // Any nonzero number reads as true, so 1, -1 and 2 all become true.
        return stored.toLongLong() != 0;
    case FieldType::Date:
        if (stored.typeId() == QMetaType::QDate)
            return stored.toDate();
        if (stored.typeId() == QMetaType::QDateTime)
            return stored.toDateTime().date();
        // Any other value is read as text whose first ten characters are an ISO date, so
        // "2027-01-20 00:00:00" gives 20 January 2027; text not in that form gives an invalid
        // date, not an error.
        return QDate::fromString(stored.toString().left(10), Qt::ISODate);
    case FieldType::Any:
        return stored;
    }
    return stored;
}

QVariant DataSet::toStoredValue(const FieldDef& field, const QVariant& value)
{
    // Null stays null in every kind, so an empty Boolean is written as null although toFieldValue
    // reads it back as false.
    if (value.isNull())
        return {};
    switch (field.type) {
    case FieldType::Date:
        return value.toDate().toString(Qt::ISODate);
    case FieldType::Boolean:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

QVariant DataSet::convertText(const FieldDef& field, const QString& text)
{
    // Blank input is null for every kind, Text included; Text and Any still keep the untrimmed
    // original, surrounding spaces and all.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // The C locale fixes "." as the decimal point whatever the desktop locale, so "3.5" parses the
    // same everywhere.
    const QLocale c = QLocale::c();
    bool ok = false;
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Any:
        return text;
    case FieldType::Integer: {
        const int v = c.toInt(t, &ok);
        if (!ok)
            throw ConversionError(
                QCoreApplication::translate("db::DataSet", "'%1' is not a valid integer value").arg(t));
        return v;
    }
    case FieldType::Double: {
        const double v = c.toDouble(t, &ok);
        // Text that parses to infinity or NaN is refused as well.
        if (!ok || !std::isfinite(v))
            throw ConversionError(
                QCoreApplication::translate("db::DataSet", "'%1' is not a valid floating point value")
                    .arg(t));
        return v;
    }
    case FieldType::Boolean: {
        const QString l = t.toLower();
        // Comparison is on lower case, so "TRUE", "Yes" and "1" are true; anything outside the six
        // words throws.
        if (l == "1" || l == "true" || l == "yes")
            return true;
        if (l == "0" || l == "false" || l == "no")
            return false;
        throw ConversionError(
            QCoreApplication::translate("db::DataSet", "'%1' is not a valid boolean value").arg(t));
    }
    case FieldType::Date: {
        // The ISO form is tried first, so "2027-01-20" is accepted under any display mask.
        QDate d = QDate::fromString(t, Qt::ISODate);
        if (d.isValid())
            return d;
        // Otherwise as the field shows its dates (a filter value typed as the browser
        // shows it, the Buddhist era included).
        QString reason;
        // parseDate gives its own reason for an era mismatch or malformed text; the general
        // message covers a refusal that comes without one.
        d = parseDate(t, field.displayFormat, &reason);
        if (!d.isValid())
            throw ConversionError(
                reason.isEmpty()
                    ? QCoreApplication::translate("db::DataSet", "'%1' is not a valid date").arg(t)
                    : reason);
        return d;
    }
    }
    return text;
}

} // namespace db
