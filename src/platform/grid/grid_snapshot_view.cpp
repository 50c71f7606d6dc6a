#include "platform/grid/data_grid.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/grid_snapshot.h"
#include "platform/grid/grid_tree_view.h"

#include <QHeaderView>
#include <algorithm>

// The snapshot of a grid on screen, apart from the model's (grid_snapshot.cpp),
// so that a program without widgets prints and exports through the model alone.
namespace grid {

GridSnapshot takeSnapshot(const DataGrid& grid)
{
    const GridModel* model = grid.model();
    const GridTreeView* view = grid.view();
    const QHeaderView* header = view->header();
    // The widths as shown; a grid that was never shown has its starting widths.
    const bool shown = view->isVisible();
    QList<GridSnapshot::Column> columns;
    QVector<int> modelColumns;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || logical >= model->columnCount() || header->isSectionHidden(logical))
            continue;
        GridSnapshot::Column column;
        column.caption = model->headerData(logical, Qt::Horizontal).toString();
        column.fieldName = model->visibleColumn(logical).fieldName;
        column.width =
            std::max(0, shown ? header->sectionSize(logical) : model->visibleColumn(logical).width);
        columns.append(column);
        modelColumns.append(logical);
    }
    return takeSnapshot(*model, columns, modelColumns,
                        [view](const QModelIndex& group) { return view->isExpanded(group); });
}

} // namespace grid
