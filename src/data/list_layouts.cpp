#include "data/list_layouts.h"

namespace data {

ListLayout invoiceBrowserLayout()
{
    ListLayout layout;
    layout.columns = {
        {"Invoice No.", "invoice_id", 96, false},
        {"Issue Date", "issue_date", 67},
        {"Due Date", "due_date", 70},
        {"Customer ID", "customer", 165},
        {"Product ID", "product", 134},
        {"Price", "item_price", 77},
        {"Qty", "item_qty", 45},
        {"Extened", "item_extended", 79},
        {"Shipping", "item_shipping", 67},
        {"Vat amt", "item_vatamt", 69},
        {"Total Sale", "item_total", 67},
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
        {"Customer ID", "customer_id", 123, true, true},
        {"Customer name/Company ", "customer_name", 212},
        {"Address", "customer_address1", 244},
        {"Contact Person", "customer_person", 147},
        {"Telephone", "customer_phone", 121, true, true},
        {"Fax", "customer_fax", 106, true, true},
        {"Payment Method", "customer_payment", 108},
        {"TAX ID", "customer_tax_id", 92, true, true},
        {"Branch", "customer_branch_no", 56, true, true},
        {"E-mail", "customer_email", 103},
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
        {"Product ID", "product_id", 101, true, true},
        {"Name", "product_name", 134},
        {"Description", "product_desc", 253},
        {"Cost", "product_cost", 79},
        {"Price", "product_price", 81},
        {"UOM", "product_uom", 60},
        {"Tax", "product_taxable", 42},
    };
    layout.countField = QStringLiteral("product_id");
    layout.stretched = false;
    return layout;
}

} // namespace data
