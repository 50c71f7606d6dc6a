/*
 * Builds the product list window: a grid of the product fields fed by the shared product dataset,
 * plus a printed form of that grid. The constructor sets up the grid and its report link, hands
 * the dataset, its table, the field `product_name` and the link to `MasterListWindow` through
 * `setRecords`, and opens the dataset through `setUpWindow` before the grid gets its data source.
 * `showRecordDialog` opens a `ProductDialog` on the same `DataModule`.
 */
#include "masterdata/product_list.h"

#include "data/app_settings.h"
#include "data/data_module.h"
#include "masterdata/product_dialog.h"
#include "platform/db/errors.h"
#include "platform/grid/data_grid.h"
#include "platform/grid/grid_tree_view.h"
#include "platform/report/grid_report_link.h"
#include "platform/ui/message_service.h"

namespace {

// The printed product list: the grid as shown, portrait, without the count under it.
report::GridPrintDefinition productListPrintDefinition()
{
    report::GridPrintDefinition definition;
    definition.paper = QPageSize(QPageSize::Letter);
    definition.orientation = QPageLayout::Portrait;
    definition.reportTitle = QStringLiteral("Product Report");
    definition.pageFooterLeft = {QStringLiteral("Date&Time Printed:"), report::kDateTimePrintedField};
    definition.dateMask = g_settings.format_date;
    definition.pageFooterRight = {QStringLiteral("Page:"), report::kPageOfPagesField};
    definition.printFooters = false;
    return definition;
}

} // namespace

ProductList::ProductList(DataModule& data, QWidget* parent)
    : MasterListWindow({QStringLiteral("Product"), QStringLiteral("Products"), QStringLiteral("New Product"),
                        QStringLiteral("Edit Product"), QStringLiteral("Delete Product"),
                        QStringLiteral("Print Product"),
                        QIcon::fromTheme(QStringLiteral("package-x-generic"))},
                       parent),
      m_data(data)
{
    grid::DataGrid* g = grid();
    g->setObjectName(QStringLiteral("productGrid"));
    g->view()->setObjectName(QStringLiteral("productGridView"));
    // Each entry names the column's caption, the dataset field it shows and its width; only the
    // Product ID entry carries the two extra flags.
    g->setColumns({
        {QStringLiteral("Product ID"), QStringLiteral("product_id"), 101, true, true},
        {QStringLiteral("Name"), QStringLiteral("product_name"), 134},
        {QStringLiteral("Description"), QStringLiteral("product_desc"), 253},
        {QStringLiteral("Cost"), QStringLiteral("product_cost"), 79},
        {QStringLiteral("Price"), QStringLiteral("product_price"), 81},
        {QStringLiteral("UOM"), QStringLiteral("product_uom"), 60},
        {QStringLiteral("Tax"), QStringLiteral("product_taxable"), 42},
    });
    g->setColumnsStretched(false);
    // The count appears under the Product ID column.
    showCountUnder(QStringLiteral("product_id"));
    // Parented to the window, so it lives as long as the list does; it prints the grid `g` with
    // the definition above.
    m_reportLink = new report::GridReportLink(g, productListPrintDefinition(), this);
    m_reportLink->setObjectName(QStringLiteral("printedList"));

    setRecords(m_data.products, QStringLiteral("product"), QStringLiteral("product_name"), m_reportLink);
    // The dataset is opened before the grid gets its data source on the next line, so the grid's
    // first look at the source finds the dataset already opened.
    ui::runCommand([this] { setUpWindow(); });
    g->setDataSource(m_data.productSource);
}

void ProductList::setUpWindow()
{
    // Reopening applies the money format of the settings in force.
    if (m_data.products->isOpen())
        m_data.products->close();
    m_data.products->open();
}

void ProductList::showRecordDialog()
{
    // The dialog lives on the stack and is destroyed as soon as `execModal` returns.
    ProductDialog dialog(m_data, this);
    ui::messages().execModal(&dialog);
}
