/*
 * Describes filter criteria to the user and tests dataset rows against them. describeFilter names
 * each condition by its column's caption. RowFilter prepares each condition once: the field's
 * index, the trimmed lower-cased text, and the value converted to the field's type where that
 * works. accepts then combines the conditions for a row, and holds checks one. Text comparisons
 * ignore case.
 */
#include "platform/grid/row_filter.h"

#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/grid/value_compare.h"

#include <QCoreApplication>

namespace grid {

// Translated in the grid::RowFilter context, like describeFilter's joining words; an operator
// outside the switch gives an empty text.
QString operatorText(FilterOperator op)
{
    switch (op) {
    case FilterOperator::Equals:
        return QCoreApplication::translate("grid::RowFilter", "equals");
    case FilterOperator::Contains:
        return QCoreApplication::translate("grid::RowFilter", "contains");
    case FilterOperator::BeginsWith:
        return QCoreApplication::translate("grid::RowFilter", "begins with");
    case FilterOperator::GreaterThan:
        return QCoreApplication::translate("grid::RowFilter", "is greater than");
    case FilterOperator::LessThan:
        return QCoreApplication::translate("grid::RowFilter", "is less than");
    case FilterOperator::IsEmpty:
        return QCoreApplication::translate("grid::RowFilter", "is empty");
    }
    return {};
}

// The six operators that operatorText names, in this order.
QList<FilterOperator> allOperators()
{
    return {FilterOperator::Equals,      FilterOperator::Contains, FilterOperator::BeginsWith,
            FilterOperator::GreaterThan, FilterOperator::LessThan, FilterOperator::IsEmpty};
}

// Example: a GreaterThan condition on field "amount" with value 10, where the column caption is "
// Amount ", gives "Amount is greater than '10'". With matchAll, two conditions are joined by " and
// ". A field with no column, matched case-insensitively, keeps its field name.
QString describeFilter(const FilterCriteria& criteria, const QList<GridColumn>& columns)
{
    QStringList parts;
    for (const FilterCondition& c : criteria.conditions) {
        QString name = c.fieldName;
        for (const GridColumn& column : columns)
            if (column.fieldName.compare(c.fieldName, Qt::CaseInsensitive) == 0) {
                name = column.caption.trimmed();
                break;
            }
        QString part = name + u' ' + operatorText(c.op);
        if (c.op != FilterOperator::IsEmpty)
            part += QStringLiteral(" '%1'").arg(c.value);
        parts.append(part);
    }
    return parts.join(criteria.matchAll ? QCoreApplication::translate("grid::RowFilter", " and ")
                                        : QCoreApplication::translate("grid::RowFilter", " or "));
}

RowFilter::RowFilter(const db::DataSet& dataSet, const FilterCriteria& criteria)
    : m_dataSet(dataSet), m_matchAll(criteria.matchAll)
{
    for (const FilterCondition& c : criteria.conditions) {
        Prepared p;
        // -1 when the dataset has no such field; holds then fails this condition for every row.
        p.field = dataSet.fieldIndex(c.fieldName);
        p.op = c.op;
        p.text = c.value.trimmed().toLower();
        // Converted only for a known field and a non-blank value; otherwise typed stays invalid
        // and the condition compares texts.
        if (p.field >= 0 && !p.text.isEmpty()) {
            try {
                p.typed = db::DataSet::convertText(dataSet.fields()[p.field], c.value);
            } catch (const db::ConversionError&) {
                // Not a value of the field's type: the condition then compares texts.
            }
        }
        m_conditions.append(p);
    }
}

// With no conditions every row passes. With matchAll the first failing condition rejects the row;
// without it the first holding one accepts it. When the loop ends, either all held (matchAll,
// true) or none held (false).
bool RowFilter::accepts(int row) const
{
    if (m_conditions.isEmpty())
        return true;
    for (const Prepared& c : m_conditions) {
        const bool ok = holds(c, row);
        if (ok && !m_matchAll)
            return true;
        if (!ok && m_matchAll)
            return false;
    }
    return m_matchAll;
}

bool RowFilter::holds(const Prepared& c, int row) const
{
    if (c.field < 0)
        return false;
    const QVariant stored = m_dataSet.storedValue(row, c.field);
    // Empty means null, or a string holding only whitespace; a non-null value of any other type is
    // never empty.
    const bool empty =
        stored.isNull() || (stored.typeId() == QMetaType::QString && stored.toString().trimmed().isEmpty());
    switch (c.op) {
    case FilterOperator::IsEmpty:
        return empty;
    case FilterOperator::Contains:
        // Contains and BeginsWith test the text as displayed, not the stored value.
        return m_dataSet.displayText(row, c.field).toLower().contains(c.text);
    case FilterOperator::BeginsWith:
        return m_dataSet.displayText(row, c.field).toLower().startsWith(c.text);
    case FilterOperator::Equals:
        // Equals with a blank value asks for an empty field, as IsEmpty does.
        if (c.text.isEmpty())
            return empty;
        if (empty)
            return false;
        // Typed comparison only when the field holds a non-string value. Stored strings match when
        // their trimmed, lower-cased stored or displayed text equals the condition's text, e.g.
        // "ABC " equals "abc".
        if (c.typed.isValid() && stored.typeId() != QMetaType::QString)
            return compareValues(stored, c.typed) == 0;
        return stored.toString().trimmed().toLower() == c.text ||
               m_dataSet.displayText(row, c.field).trimmed().toLower() == c.text;
    case FilterOperator::GreaterThan:
    case FilterOperator::LessThan: {
        if (empty)
            return false;
        // Without a typed value the order is the lexical one of the lower-cased stored text, so
        // "10" counts as less than "9".
        const int order = c.typed.isValid() && stored.typeId() != QMetaType::QString
                              ? compareValues(stored, c.typed)
                              : QString::compare(stored.toString().toLower(), c.text);
        return c.op == FilterOperator::GreaterThan ? order > 0 : order < 0;
    }
    }
    // Reached only for an operator outside the switch.
    return false;
}

} // namespace grid
