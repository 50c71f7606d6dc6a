#pragma once

#include "platform/grid/row_filter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <Qt>
#include <functional>

class QModelIndex;

namespace grid {

class DataGrid;
class GridModel;

// A data grid as it is shown, as plain values: the shown columns in their order
// on screen with their captions, widths and alignment, and the rows as filtered,
// sorted and grouped, each group as expanded on screen (a collapsed group gives
// its group row and footer only), with the group footers and the grid footer.
// Every cell holds its text as shown (display format applied) and, for lines,
// the stored value behind it. The printer lays it out onto pages; an export
// writes it to a file. Taking it reads the grid once; it keeps no tie to it.
struct GridSnapshot
{
    struct Column
    {
        QString caption;
        QString fieldName;
        double width = 0; // as shown on screen (the starting width of a grid never shown)
        Qt::Alignment alignment = Qt::AlignLeft; // the horizontal alignment of its cells
    };
    enum class RowKind
    {
        Line,        // a line of the grid's rows
        Group,       // a group row: its caption stands in the first cell
        GroupFooter, // the summaries of a group
        Footer       // the summaries of all shown lines
    };
    struct Row
    {
        RowKind kind = RowKind::Line;
        QStringList texts;        // one per column as shown; a group row has its caption only
        QVariantList values;      // lines: one stored value per column (null where none)
        QVector<int> checkStates; // one per column: -1, or the Qt::CheckState of a yes/no cell
    };

    QList<Column> columns;
    QList<Row> rows;
    // How the rows were arranged.
    QString groupField;
    QString sortField;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    FilterCriteria filter;
    QString filterText; // the filter as the grid's filter bar words it; empty without one
};

// The grid as shown now (grid_snapshot_view.cpp, with the grid's widgets).
GridSnapshot takeSnapshot(const DataGrid& grid);

// A grid model without a view (a program without windows): its columns in the
// model's order at their starting widths, every group expanded.
GridSnapshot takeSnapshot(const GridModel& model);

// The model's rows under the given columns (modelColumns: the model column of
// each), a group's lines only where isExpanded says so.
GridSnapshot takeSnapshot(const GridModel& model, const QList<GridSnapshot::Column>& columns,
                          const QVector<int>& modelColumns,
                          const std::function<bool(const QModelIndex&)>& isExpanded);

} // namespace grid
