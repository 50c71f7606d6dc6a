/*
 * Builds a GridSnapshot from a GridModel. The public overloads choose the columns and the model
 * column behind each, then the three-argument takeSnapshot copies the model's grouping, sort and
 * filter and takes each column's alignment from one sample row. It then walks the top-level rows
 * by kind: a line gives texts, check states and stored values, and a group gives its caption row
 * plus its lines only when isExpanded allows. Group footers and the grid footer become text-only
 * rows.
 */
#include "platform/grid/grid_snapshot.h"

#include "platform/grid/grid_model.h"

#include <algorithm>
#include <functional>

namespace grid {

namespace {

using RowKind = GridModel::RowKind;

Qt::Alignment horizontalPart(Qt::Alignment align)
{
    const Qt::Alignment horizontal = align & Qt::AlignHorizontal_Mask;
    // Vertical bits are dropped; AlignVCenter alone, having no horizontal bit, yields AlignLeft.
    return horizontal ? horizontal : Qt::AlignLeft;
}

// The alignment of every column, as the cells on screen have it: taken from the
// first row that is not a group row (a line or a group footer).
void takeAlignments(const GridModel& model, const QVector<int>& modelColumns, GridSnapshot& snapshot)
{
    QModelIndex sample;
    // The scan stops at the first valid sample: a non-group row itself, or the first child of a
    // group. Empty groups are passed over.
    for (int r = 0; r < model.rowCount() && !sample.isValid(); ++r) {
        const QModelIndex top = model.index(r, 0);
        if (model.rowKind(top) != RowKind::Group)
            sample = top;
        else if (model.rowCount(top) > 0)
            sample = model.index(0, 0, top);
    }
    for (int c = 0; c < modelColumns.size(); ++c) {
        // With no sample (no rows, or only empty groups) the invalid QVariant gives 0, which
        // horizontalPart turns into AlignLeft.
        const QVariant align = sample.isValid()
                                   ? sample.siblingAtColumn(modelColumns[c]).data(Qt::TextAlignmentRole)
                                   : QVariant();
        // snapshot.columns must already have one entry per modelColumns entry; takeSnapshot
        // assigns it before this call.
        snapshot.columns[c].alignment = horizontalPart(Qt::Alignment(align.toInt()));
    }
}

GridSnapshot::Row cellRow(GridSnapshot::RowKind kind, const QVector<int>& modelColumns,
                          const std::function<QString(int)>& textOf)
{
    GridSnapshot::Row row;
    row.kind = kind;
    for (int column : modelColumns) {
        row.texts.append(textOf(column));
        // Footer-style rows have no check boxes and leave values empty.
        row.checkStates.append(-1);
    }
    return row;
}

GridSnapshot::Row lineRow(const GridModel& model, const QModelIndex& first, const QVector<int>& modelColumns)
{
    GridSnapshot::Row row;
    // The stored value is read through the dataset row and the column's field name, apart from the
    // shown text.
    const int line = model.dataSetRow(first);
    for (int column : modelColumns) {
        const QModelIndex cell = first.siblingAtColumn(column);
        const QVariant state = cell.data(Qt::CheckStateRole);
        row.checkStates.append(state.isValid() ? state.toInt() : -1);
        // A check-box cell keeps its state and gets empty text.
        row.texts.append(state.isValid() ? QString() : cell.data(Qt::DisplayRole).toString());
        row.values.append(model.lineValue(line, model.visibleColumn(column).fieldName));
    }
    return row;
}

} // namespace

GridSnapshot takeSnapshot(const GridModel& model, const QList<GridSnapshot::Column>& columns,
                          const QVector<int>& modelColumns,
                          const std::function<bool(const QModelIndex&)>& isExpanded)
{
    GridSnapshot snapshot;
    snapshot.groupField = model.groupField();
    snapshot.sortField = model.sortField();
    snapshot.sortOrder = model.sortOrder();
    snapshot.filter = model.filter();
    if (!model.filter().isEmpty())
        snapshot.filterText = describeFilter(model.filter(), model.columns());

    snapshot.columns = columns;
    takeAlignments(model, modelColumns, snapshot);
    for (int r = 0; r < model.rowCount(); ++r) {
        const QModelIndex index = model.index(r, 0);
        switch (model.rowKind(index)) {
        case RowKind::Data:
            snapshot.rows.append(lineRow(model, index, modelColumns));
            break;
        case RowKind::Group: {
            GridSnapshot::Row group;
            group.kind = GridSnapshot::RowKind::Group;
            group.texts = {index.data(Qt::DisplayRole).toString()};
            snapshot.rows.append(std::move(group));
            // A collapsed group adds only its caption row; its footer is a top-level row of its
            // own and is still added.
            if (isExpanded(index))
                for (int line = 0; line < model.rowCount(index); ++line)
                    snapshot.rows.append(lineRow(model, model.index(line, 0, index), modelColumns));
            break;
        }
        case RowKind::GroupFooter:
            snapshot.rows.append(cellRow(GridSnapshot::RowKind::GroupFooter, modelColumns, [&](int c) {
                return index.siblingAtColumn(c).data(Qt::DisplayRole).toString();
            }));
            break;
        case RowKind::NewItem:
            break; // an aid for typing in new rows, not a row of the list
        }
    }
    // The grid footer comes last, and only when the model has footer summaries.
    if (!model.summaries(SummaryPlace::Footer).isEmpty())
        snapshot.rows.append(
            cellRow(GridSnapshot::RowKind::Footer, modelColumns, [&](int c) { return model.footerText(c); }));
    return snapshot;
}

GridSnapshot takeSnapshot(const GridModel& model)
{
    QList<GridSnapshot::Column> columns;
    QVector<int> modelColumns;
    for (int c = 0; c < model.columnCount(); ++c) {
        GridSnapshot::Column column;
        column.caption = model.headerData(c, Qt::Horizontal).toString();
        column.fieldName = model.visibleColumn(c).fieldName;
        // Negative widths are clamped to 0.
        column.width = std::max(0, model.visibleColumn(c).width);
        columns.append(column);
        modelColumns.append(c);
    }
    return takeSnapshot(model, columns, modelColumns, [](const QModelIndex&) { return true; });
}

} // namespace grid
