#include "masterdata/product_list.h"

#include <QCoreApplication>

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
    definition.reportTitle = QCoreApplication::translate("ProductList", "Product Report");
    definition.pageFooterLeft = {QCoreApplication::translate("ProductList", "Date&Time Printed:"),
                                 report::kDateTimePrintedField};
    definition.dateMask = g_settings.format_date;
    definition.pageFooterRight = {QCoreApplication::translate("ProductList", "Page:"),
                                  report::kPageOfPagesField};
    definition.printFooters = false;
    return definition;
}

} // namespace

ProductList::ProductList(DataModule& data, QWidget* parent)
    : MasterListWindow({QCoreApplication::translate("ProductList", "Product"),
                        QCoreApplication::translate("ProductList", "Products"),
                        QCoreApplication::translate("ProductList", "New Product"),
                        QCoreApplication::translate("ProductList", "Edit Product"),
                        QCoreApplication::translate("ProductList", "Delete Product"),
                        QCoreApplication::translate("ProductList", "Print Product"),
                        QIcon::fromTheme(QStringLiteral("package-x-generic"))},
                       parent),
      m_data(data)
{
    grid::DataGrid* g = grid();
    g->setObjectName(QStringLiteral("productGrid"));
    g->view()->setObjectName(QStringLiteral("productGridView"));
    g->setColumns({
        {QCoreApplication::translate("ProductList", "Product ID"), QStringLiteral("product_id"), 101, true,
         true},
        {QCoreApplication::translate("ProductList", "Name"), QStringLiteral("product_name"), 134},
        {QCoreApplication::translate("ProductList", "Description"), QStringLiteral("product_desc"), 253},
        {QCoreApplication::translate("ProductList", "Cost"), QStringLiteral("product_cost"), 79},
        {QCoreApplication::translate("ProductList", "Price"), QStringLiteral("product_price"), 81},
        {QCoreApplication::translate("ProductList", "UOM"), QStringLiteral("product_uom"), 60},
        {QCoreApplication::translate("ProductList", "Tax"), QStringLiteral("product_taxable"), 42},
    });
    g->setColumnsStretched(false);
    showCountUnder(QStringLiteral("product_id"));
    m_reportLink = new report::GridReportLink(g, productListPrintDefinition(), this);
    m_reportLink->setObjectName(QStringLiteral("printedList"));

    setRecords(
        m_data.products, QStringLiteral("product_name"), m_reportLink,
        {QCoreApplication::translate("ProductList", "No product is listed, so there is nothing to edit."),
         QCoreApplication::translate("ProductList", "No product is listed, so there is nothing to delete."),
         QCoreApplication::translate("ProductList", "Do you want to delete product : %1?")});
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
    ProductDialog dialog(m_data, this);
    ui::messages().execModal(&dialog);
}
