/*
 * Builds the customer list on top of the shared list frame. It sets up the grid columns, an
 * initial sort by telephone in descending order, a count footer under the id column, and a
 * printed-list definition. It then hands the frame the shared customer dataset together with the
 * noun and name field used in its messages. The customer, contact and payment-term tables are
 * reopened before the grid gets its data source. New and Edit open a CustomerDialog on the
 * dataset's current row, which the frame has already put into insert or edit. Delete first asks
 * whether the customer is used on issued invoices.
 */
#include "masterdata/customer_list.h"

#include "data/app_settings.h"
#include "data/data_module.h"
#include "data/list_rules.h"
#include "masterdata/customer_dialog.h"
#include "platform/db/errors.h"
#include "platform/grid/data_grid.h"
#include "platform/grid/grid_tree_view.h"
#include "platform/report/grid_report_link.h"
#include "platform/ui/message_service.h"

namespace {

// The printed customer list: the grid as shown, landscape, without the count under it.
report::GridPrintDefinition customerListPrintDefinition()
{
    // Letter paper in landscape, so that the ten columns fit across the page.
    report::GridPrintDefinition definition;
    definition.paper = QPageSize(QPageSize::Letter);
    definition.orientation = QPageLayout::Landscape;
    definition.reportTitle = QStringLiteral("Customer Report");
    definition.titleFont = QFont(QStringLiteral("Tahoma"), 14, QFont::Bold);
    // The left of the footer shows the print date and time, and the right shows the page number
    // out of the total.
    definition.pageFooterLeft = {QStringLiteral("Date&Time Printed:"), report::kDateTimePrintedField};
    // Printed dates use the date format from the settings, the same one the screen uses.
    definition.dateMask = g_settings.format_date;
    definition.pageFooterRight = {QStringLiteral("Page:"), report::kPageOfPagesField};
    definition.printFooters = false;
    return definition;
}

} // namespace

CustomerList::CustomerList(DataModule& data, QWidget* parent)
    : MasterListWindow({QStringLiteral("Customer"), QStringLiteral("Customers"),
                        QStringLiteral("New Customer"), QStringLiteral("Edit Customer"),
                        QStringLiteral("Delete Customer"), QStringLiteral("Print Customer"),
                        QIcon::fromTheme(QStringLiteral("system-users"))},
                       parent),
      m_data(data)
{
    grid::DataGrid* g = grid();
    g->setObjectName(QStringLiteral("customerGrid"));
    g->view()->setObjectName(QStringLiteral("customerGridView"));
    // Each entry gives the caption, the field, and a width in pixels. Some entries also carry two
    // flags.
    g->setColumns({
        {QStringLiteral("Customer ID"), QStringLiteral("customer_id"), 123, true, true},
        {QStringLiteral("Customer name/Company "), QStringLiteral("customer_name"), 212},
        {QStringLiteral("Address"), QStringLiteral("customer_address1"), 244},
        {QStringLiteral("Contact Person"), QStringLiteral("customer_person"), 147},
        {QStringLiteral("Telephone"), QStringLiteral("customer_phone"), 121, true, true},
        {QStringLiteral("Fax"), QStringLiteral("customer_fax"), 106, true, true},
        {QStringLiteral("Payment Method"), QStringLiteral("customer_payment"), 108},
        {QStringLiteral("TAX ID"), QStringLiteral("customer_tax_id"), 92, true, true},
        {QStringLiteral("Branch"), QStringLiteral("customer_branch_no"), 56, true, true},
        {QStringLiteral("E-mail"), QStringLiteral("customer_email"), 103},
    });
    // Ids, telephone and tax numbers are shown whole; names and addresses give way.
    g->setColumnsStretched(true);
    // This is only the initial order. The user can sort the grid differently.
    g->setSortColumn(QStringLiteral("customer_phone"), Qt::DescendingOrder);
    showCountUnder(QStringLiteral("customer_id"));
    // The report link prints from this grid, so the printed list follows its columns, sort and
    // filter. The window owns the link as its parent.
    m_reportLink = new report::GridReportLink(g, customerListPrintDefinition(), this);
    m_reportLink->setObjectName(QStringLiteral("printedList"));

    // The noun and the name field appear in the frame's messages, for example "Do you want to
    // delete customer : <name>?".
    setRecords(m_data.customers, QStringLiteral("customer"), QStringLiteral("customer_name"), m_reportLink);
    ui::runCommand([this] { setUpWindow(); });
    // The data source is attached after the tables have been reopened, so the grid starts from
    // freshly read rows.
    g->setDataSource(m_data.customerSource);
}

void CustomerList::setUpWindow()
{
    // Each table is closed if open and then opened again, so payment terms or contacts changed
    // since they were last read are picked up.
    for (db::DataSet* set :
         {static_cast<db::DataSet*>(m_data.customers), static_cast<db::DataSet*>(m_data.contacts),
          static_cast<db::DataSet*>(m_data.paymentTerms)}) {
        if (set->isOpen())
            set->close();
        set->open();
    }
}

void CustomerList::showRecordDialog()
{
    // The dialog is created on the stack and shown modally. It works on the customers row that
    // addRecord or editRecord has just put into insert or edit.
    CustomerDialog dialog(m_data, this);
    ui::messages().execModal(&dialog);
}

void CustomerList::refuseDeletion(const QString& name)
{
    // A customer on issued invoices is refused before the question.
    refuseDeletingUsedCustomer(*m_data.connection, m_data.customers->asString(QStringLiteral("customer_id")),
                               name);
}
