/*
 * Builds the in-place editable grid for one settings list inside a given container widget. The
 * grid gets its columns, editing, a row for new entries, a row indicator and a navigator with
 * optional button hints. It is then bound to the data source and appended to the container's
 * layout, so the container must outlive nothing but its own children.
 */
#include "settings/settings_lists.h"

#include "platform/grid/data_grid.h"
#include "platform/grid/grid_tree_view.h"

#include <QLayout>
#include <QVBoxLayout>

namespace settings {

grid::DataGrid* addListGrid(QWidget* container, db::DataSource* source,
                            const QList<grid::GridColumn>& columns, const QStringList& navigatorHints)
{
    auto* list = new grid::DataGrid(container);
    // The grid's object name comes from the container's, e.g. "shippingGridFrame" becomes
    // "shippingGrid"; a name without "GridFrame" is used unchanged.
    list->setObjectName(
        QString(container->objectName()).replace(QStringLiteral("GridFrame"), QStringLiteral("Grid")));
    list->setColumns(columns);
    list->setColumnsStretched(true);
    list->setEditable(true);
    list->setNewItemRowVisible(true);
    list->setNavigatorVisible(true);
    list->setRowIndicatorVisible(true);
    const grid::NavigatorBar::Button buttons[] = {grid::NavigatorBar::Insert, grid::NavigatorBar::Delete,
                                                  grid::NavigatorBar::Edit,   grid::NavigatorBar::Post,
                                                  grid::NavigatorBar::Cancel, grid::NavigatorBar::Refresh};
    // Hints are matched to buttons by position, and at most six are used because the buttons array
    // has six entries; missing hints leave the later buttons without one, and extra hints are
    // ignored.
    for (int i = 0; i < navigatorHints.size() && i < 6; ++i)
        list->navigator()->setHint(buttons[i], navigatorHints[i]);
    list->setDataSource(source);
    // An existing layout on the container is reused; otherwise the new QVBoxLayout installs itself
    // on the container.
    QLayout* layout = container->layout();
    if (!layout)
        layout = new QVBoxLayout(container);
    layout->addWidget(list);
    return list;
}

} // namespace settings
