#include "platform/grid/data_grid.h"
#include "platform/grid/grid_export.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/grid_tree_view.h"

#include <QHeaderView>

#include <algorithm>

// The export of a grid as shown on screen, apart from the model's (grid_export.cpp),
// so that brimvale-db exports through the model without linking the widgets.
namespace grid {

ExportTable exportTableOf(const DataGrid& grid)
{
    const GridModel* model = grid.model();
    const QHeaderView* header = grid.view()->header();
    const bool shown = grid.view()->isVisible();
    QVector<int> modelColumns;
    QList<double> widths;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || logical >= model->columnCount() || header->isSectionHidden(logical))
            continue;
        modelColumns.append(logical);
        widths.append(
            std::max(0, shown ? header->sectionSize(logical) : model->visibleColumn(logical).width));
    }
    return exportTableOfColumns(*model, modelColumns, widths);
}

} // namespace grid
