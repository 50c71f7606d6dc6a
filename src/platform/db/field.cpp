/*
 * Turns a column's declared SQL type into a field type by ordered, case-insensitive checks on its
 * name, and reads the length in parentheses of a text type.
 */
#include "platform/db/field.h"

#include <QRegularExpression>

namespace db {

FieldType fieldTypeFromDeclaredType(const QString& declaredType)
{
    const QString t = declaredType.trimmed().toUpper();
    if (t.startsWith("BOOL") || t == "YESNO")
        return FieldType::Boolean;
    if (t.startsWith("DATE"))
        return FieldType::Date;
    if (t.contains("INT"))
        return FieldType::Integer;
    if (t.contains("REAL") || t.contains("DOUB") || t.contains("FLOA") || t.contains("NUMERIC"))
        return FieldType::Double;
    return FieldType::Text;
}

int declaredTextSize(const QString& declaredType)
{
    static const QRegularExpression sized(QStringLiteral(R"(^\s*\w+(\s+\w+)*\s*\(\s*(\d+)\s*\)\s*$)"));
    const QRegularExpressionMatch m = sized.match(declaredType);
    // A size counts only for text: "INTEGER(11)" matches the pattern but maps to Integer, so it
    // gives 0, and "NUMERIC(10,2)" does not match at all.
    if (!m.hasMatch() || fieldTypeFromDeclaredType(declaredType) != FieldType::Text)
        return 0;
    bool ok = false;
    const int size = m.captured(2).toInt(&ok);
    return ok ? size : 0;
}

} // namespace db
