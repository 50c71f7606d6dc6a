#pragma once

#include "platform/grid/table_export.h"

#include <QList>
#include <QVector>

namespace grid {

class DataGrid;
class GridModel;

// A grid as a table to export: the shown columns in their order on screen with
// their captions, the lines as filtered and sorted, grouped as on screen with
// the group footers and the grid footer. Every group comes with all its lines,
// collapsed or not (over a grouped source they are read group after group as the
// export goes, through the source's bounded cache). Numbers and dates keep their
// stored values and the grid's display formats.
//
// The table reads the grid while it is written: the grid must stay as it is
// meanwhile (the export runs to its end, or is cancelled, before anything else).
ExportTable exportTableOf(const DataGrid& grid); // grid_export_view.cpp, with the grid's widgets

// The same for a grid model without a view (a tool without windows): its
// columns in the model's order, at their starting widths.
ExportTable exportTableOf(const GridModel& model);

// The model's columns given (in this order, at these widths; a width left out is
// the column's starting width).
ExportTable exportTableOfColumns(const GridModel& model, const QVector<int>& modelColumns,
                                 const QList<double>& widths);

} // namespace grid
