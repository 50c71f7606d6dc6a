/*
 * Builds print documents that take a fresh snapshot of a grid each time they are generated, and a
 * link object that holds a grid with its print definition and opens a modal preview of it. Only a
 * guarded pointer to the grid is kept, so a grid destroyed in the meantime yields an empty
 * snapshot rather than a read of freed memory.
 */
#include "platform/report/grid_report_link.h"

#include "platform/grid/data_grid.h"
#include "platform/report/grid_printer.h"
#include "platform/report/print_preview_window.h"
#include "platform/ui/message_service.h"

#include <QPointer>

namespace report {

std::unique_ptr<GridPrintDocument> gridPrintDocument(const grid::DataGrid* grid,
                                                     GridPrintDefinition definition)
{
    if (!definition.cellFont && grid)
        definition.cellFont = grid->font();
    // The lambda runs at every generate, possibly long after this call, so it captures the guarded
    // pointer, never the raw one.
    QPointer<const grid::DataGrid> shown(grid);
    return std::make_unique<GridPrintDocument>(
        [shown] { return shown ? grid::takeSnapshot(*shown) : grid::GridSnapshot(); }, std::move(definition));
}

GridReportLink::GridReportLink(grid::DataGrid* grid, GridPrintDefinition definition, QObject* parent)
    : QObject(parent), m_grid(grid), m_definition(std::move(definition))
{
}

std::unique_ptr<GridPrintDocument> GridReportLink::createDocument() const
{
    return gridPrintDocument(m_grid.data(), m_definition);
}

void GridReportLink::preview(QWidget* parent) const
{
    PrintPreviewWindow window(createDocument(), parent);
    ui::messages().execModal(&window);
}

} // namespace report
