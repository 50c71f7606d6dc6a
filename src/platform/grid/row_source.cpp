/*
 * Implements the two RowSource kinds through which a grid lays out, reads and sums its lines.
 * DataSetRows filters, groups and sorts a dataset's rows in memory through buildRowLayout and
 * computeSummaries. There a line is the dataset's row, mapped to and from display positions
 * through the layout's order and positionOfRow tables. GroupedRows lays out groups from a grouped
 * source's counts alone, so a line is its display position, and it reads a line's row only in
 * lineAt. Both give empty results once their source is gone.
 */
#include "platform/grid/row_source.h"

#include "platform/db/dataset.h"
#include "platform/db/grouped_source.h"
#include "platform/grid/value_compare.h"

namespace grid {

namespace {

// Returned by reference while there is no source, so fields() always has an object to refer to.
const db::FieldDefs kNoFields;

} // namespace

// --- the rows of a dataset -----------------------------------------------------------

const db::FieldDefs& DataSetRows::fields() const
{
    return m_dataSet ? m_dataSet->fields() : kNoFields;
}

int DataSetRows::fieldIndex(const QString& name) const
{
    return m_dataSet ? m_dataSet->fieldIndex(name) : -1;
}

RowLayout DataSetRows::layOut(const FilterCriteria& filter, const QString& groupField,
                              const QString& sortField, Qt::SortOrder order)
{
    if (!m_dataSet)
        return {};
    const RowFilter rowFilter(*m_dataSet, filter);
    SortKey sort;
    // An empty name means no sorting and passes -1; so does an unknown name, through fieldIndex.
    sort.field = sortField.isEmpty() ? -1 : m_dataSet->fieldIndex(sortField);
    sort.order = order;
    return buildRowLayout(*m_dataSet, rowFilter,
                          groupField.isEmpty() ? -1 : m_dataSet->fieldIndex(groupField), sort);
}

SummaryValues DataSetRows::summarize(const RowLayout& layout, const QList<SummaryItem>& footerItems,
                                     const QList<SummaryItem>& groupItems) const
{
    if (!m_dataSet)
        return {};
    return computeSummaries(*m_dataSet, layout, footerItems, groupItems);
}

int DataSetRows::lineAtPosition(const RowLayout& layout, int position) const
{
    // value() gives -1 for a position outside the layout instead of reading past it.
    return layout.order.value(position, -1);
}

int DataSetRows::positionOfLine(const RowLayout& layout, int line) const
{
    return layout.positionOfRow.value(line, -1);
}

RowSource::LineRef DataSetRows::lineAt(const RowLayout&, int line) const
{
    if (!m_dataSet || line < 0 || line >= m_dataSet->recordCount())
        return {};
    // The line is the dataset's own row; a dataset has no statement position.
    return {m_dataSet, line, -1};
}

std::optional<QString> DataSetRows::groupText(const RowLayout& layout, int group,
                                              const QString& groupField) const
{
    const int field = fieldIndex(groupField);
    if (group < 0 || group >= layout.groupCount() || layout.groupSize(group) == 0 || field < 0)
        return std::nullopt;
    // The group's first row in display order names the group. Example: with groupBegin {0, 3, 5},
    // group 1 is named by order[3].
    const int row = layout.order[layout.groupBegin[group]];
    if (row < 0 || row >= m_dataSet->recordCount())
        return std::nullopt;
    return m_dataSet->displayText(row, field);
}

// --- lines of a grouped source -------------------------------------------------------

GroupedRows::GroupedRows(db::GroupedSource* source) : m_source(source)
{
    // The source orders groups and lines as a grid orders a dataset's rows.
    if (source)
        source->setOrdering(compareTexts, compareValues);
}

const db::FieldDefs& GroupedRows::fields() const
{
    return m_source ? m_source->fields() : kNoFields;
}

int GroupedRows::fieldIndex(const QString& name) const
{
    return m_source ? m_source->fieldIndex(name) : -1;
}

RowLayout GroupedRows::layOut(const FilterCriteria&, const QString& groupField, const QString& sortField,
                              Qt::SortOrder order)
{
    if (!m_source)
        return {};
    // Skipped when the sort is unchanged, so laying out again does not reorder the source's
    // blocks.
    if (!m_rowOrderSet || sortField != m_sortField || order != m_sortOrder) {
        m_source->setRowOrder(sortField, order);
        m_rowOrderSet = true;
        m_sortField = sortField;
        m_sortOrder = order;
    }
    // Groups with their sizes only: no line is read to lay them out.
    RowLayout layout;
    // A closed source or no group field gives an ungrouped layout, which shows no lines here; the
    // filter is never applied.
    if (!m_source->isOpen() || groupField.isEmpty())
        return layout;
    layout.grouped = true;
    const int groups = m_source->groupCount();
    layout.groupKeys.reserve(groups);
    layout.groupBegin.reserve(groups + 1);
    int offset = 0;
    for (int g = 0; g < groups; ++g) {
        layout.groupKeys.append(m_source->groupKey(g));
        // Example: group sizes 3 and 2 give groupBegin {0, 3, 5}; the last entry is the total line
        // count.
        layout.groupBegin.append(offset);
        offset += m_source->groupSize(g);
    }
    layout.groupBegin.append(offset);
    return layout;
}

SummaryValues GroupedRows::summarize(const RowLayout& layout, const QList<SummaryItem>& footerItems,
                                     const QList<SummaryItem>& groupItems) const
{
    SummaryValues values;
    if (!m_source)
        return values;
    // The groups' sums come from the source's aggregate; the grand sums add
    // them up in group order, as over a dataset, so the footers agree.
    const int groups = layout.groupCount();
    values.footer.fill(0.0, footerItems.size());
    for (int i = 0; i < footerItems.size(); ++i) {
        const SummaryItem& item = footerItems[i];
        if (item.kind == SummaryKind::Count) {
            // A Count footer is the number of lines shown.
            values.footer[i] = shownLineCount(layout);
            continue;
        }
        const int summed = m_source->summedFieldIndex(item.fieldName);
        double total = 0.0;
        for (int g = 0; g < groups; ++g) {
            // Example: weights 1 and 1 with sums 10 and 5 give 15. A group of weight zero adds
            // nothing, and its sum is not read.
            const double weight = m_source->groupWeight(g);
            if (weight != 0.0)
                total += weight * m_source->groupSumAt(g, summed);
        }
        values.footer[i] = total;
    }
    const int items = int(groupItems.size());
    QVector<int> summed(items);
    for (int i = 0; i < items; ++i)
        summed[i] = m_source->summedFieldIndex(groupItems[i].fieldName);
    // Laid out group by group: item i of group g sits at g * items + i, so with 2 items, group 1's
    // second item is at 3.
    values.groups.fill(0.0, groups * items);
    for (int g = 0; g < groups; ++g)
        for (int i = 0; i < items; ++i)
            values.groups[g * items + i] = groupItems[i].kind == SummaryKind::Count
                                               ? double(m_source->groupSize(g))
                                               : m_source->groupSumAt(g, summed[i]);
    return values;
}

int GroupedRows::shownLineCount(const RowLayout& layout) const
{
    // A grouped layout always ends groupBegin with the total, even with no groups ({0}), so last()
    // has an entry to read.
    return layout.grouped ? layout.groupBegin.last() : 0;
}

int GroupedRows::lineAtPosition(const RowLayout& layout, int position) const
{
    // Lines are display positions, so within range the mapping is the identity.
    return position >= 0 && position < shownLineCount(layout) ? position : -1;
}

int GroupedRows::positionOfLine(const RowLayout& layout, int line) const
{
    return lineAtPosition(layout, line);
}

RowSource::LineRef GroupedRows::lineAt(const RowLayout& layout, int line) const
{
    if (!m_source || lineAtPosition(layout, line) < 0)
        return {};
    const int group = layout.groupOfPosition(line);
    const db::GroupedSource::RowRef ref = m_source->rowAt(group, line - layout.groupBegin[group]);
    return {ref.dataSet, ref.row, ref.statementPosition};
}

std::optional<QString> GroupedRows::groupText(const RowLayout& layout, int group, const QString&) const
{
    const QString key = layout.groupKeys.value(group);
    const QString label =
        m_source && group >= 0 && group < m_source->groupCount() ? m_source->groupLabel(group) : QString();
    // Example: key "North" with label "12" gives "North  (12)"; with no label the key alone.
    // Always returns a text, empty for an unknown group.
    return label.isEmpty() ? key : key + QStringLiteral("  (") + label + u')';
}

} // namespace grid
