#include "data/list_layouts.h"

#include <QCoreApplication>

namespace data {

namespace {

// A caption in the user's language, translated in the context of the window that
// shows the list (where lupdate finds the text), so that a list exported by
// brimvale-db reads as on screen.
QString caption(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text);
}

} // namespace

ListLayout invoiceBrowserLayout()
{
    ListLayout layout;
    layout.columns = {
        {caption("MainWindow", "Invoice No."), "invoice_id", 96, false},
        {caption("MainWindow", "Issue Date"), "issue_date", 67},
        {caption("MainWindow", "Due Date"), "due_date", 70},
        {caption("MainWindow", "Customer ID"), "customer", 165},
        {caption("MainWindow", "Product ID"), "product", 134},
        {caption("MainWindow", "Price"), "item_price", 77},
        {caption("MainWindow", "Qty"), "item_qty", 45},
        {caption("MainWindow", "Extened"), "item_extended", 79},
        {caption("MainWindow", "Shipping"), "item_shipping", 67},
        {caption("MainWindow", "Vat amt"), "item_vatamt", 69},
        {caption("MainWindow", "Total Sale"), "item_total", 67},
    };
    layout.groupField = QStringLiteral("invoice_id");
    // The second sort key: the same for all lines of an invoice, so the lines
    // keep the query's order within their group.
    layout.sortField = QStringLiteral("customer");
    layout.sumFields = {"item_qty", "item_extended", "item_shipping", "item_vatamt", "item_total"};
    return layout;
}

ListLayout customerListLayout()
{
    ListLayout layout;
    layout.columns = {
        {caption("CustomerList", "Customer ID"), "customer_id", 123, true, true},
        {caption("CustomerList", "Customer name/Company "), "customer_name", 212},
        {caption("CustomerList", "Address"), "customer_address1", 244},
        {caption("CustomerList", "Contact Person"), "customer_person", 147},
        {caption("CustomerList", "Telephone"), "customer_phone", 121, true, true},
        {caption("CustomerList", "Fax"), "customer_fax", 106, true, true},
        {caption("CustomerList", "Payment Method"), "customer_payment", 108},
        {caption("CustomerList", "TAX ID"), "customer_tax_id", 92, true, true},
        {caption("CustomerList", "Branch"), "customer_branch_no", 56, true, true},
        {caption("CustomerList", "E-mail"), "customer_email", 103},
    };
    layout.sortField = QStringLiteral("customer_phone");
    layout.sortOrder = Qt::DescendingOrder;
    layout.countField = QStringLiteral("customer_id");
    return layout;
}

ListLayout productListLayout()
{
    ListLayout layout;
    layout.columns = {
        {caption("ProductList", "Product ID"), "product_id", 101, true, true},
        {caption("ProductList", "Name"), "product_name", 134},
        {caption("ProductList", "Description"), "product_desc", 253},
        {caption("ProductList", "Cost"), "product_cost", 79},
        {caption("ProductList", "Price"), "product_price", 81},
        {caption("ProductList", "UOM"), "product_uom", 60},
        {caption("ProductList", "Tax"), "product_taxable", 42},
    };
    layout.countField = QStringLiteral("product_id");
    layout.stretched = false;
    return layout;
}

} // namespace data
