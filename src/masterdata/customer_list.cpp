#include "masterdata/customer_list.h"

#include <QCoreApplication>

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
    report::GridPrintDefinition definition;
    definition.paper = QPageSize(QPageSize::Letter);
    definition.orientation = QPageLayout::Landscape;
    definition.reportTitle = QCoreApplication::translate("CustomerList", "Customer Report");
    definition.titleFont = QFont(QStringLiteral("Tahoma"), 14, QFont::Bold);
    definition.pageFooterLeft = {QCoreApplication::translate("CustomerList", "Date&Time Printed:"),
                                 report::kDateTimePrintedField};
    definition.dateMask = g_settings.format_date;
    definition.pageFooterRight = {QCoreApplication::translate("CustomerList", "Page:"),
                                  report::kPageOfPagesField};
    definition.printFooters = false;
    return definition;
}

} // namespace

CustomerList::CustomerList(DataModule& data, QWidget* parent)
    : MasterListWindow({QCoreApplication::translate("CustomerList", "Customer"),
                        QCoreApplication::translate("CustomerList", "Customers"),
                        QCoreApplication::translate("CustomerList", "New Customer"),
                        QCoreApplication::translate("CustomerList", "Edit Customer"),
                        QCoreApplication::translate("CustomerList", "Delete Customer"),
                        QCoreApplication::translate("CustomerList", "Print Customer"),
                        QIcon::fromTheme(QStringLiteral("system-users"))},
                       parent),
      m_data(data)
{
    grid::DataGrid* g = grid();
    g->setObjectName(QStringLiteral("customerGrid"));
    g->view()->setObjectName(QStringLiteral("customerGridView"));
    g->setColumns({
        {QCoreApplication::translate("CustomerList", "Customer ID"), QStringLiteral("customer_id"), 123, true,
         true},
        {QCoreApplication::translate("CustomerList", "Customer name/Company "),
         QStringLiteral("customer_name"), 212},
        {QCoreApplication::translate("CustomerList", "Address"), QStringLiteral("customer_address1"), 244},
        {QCoreApplication::translate("CustomerList", "Contact Person"), QStringLiteral("customer_person"),
         147},
        {QCoreApplication::translate("CustomerList", "Telephone"), QStringLiteral("customer_phone"), 121,
         true, true},
        {QCoreApplication::translate("CustomerList", "Fax"), QStringLiteral("customer_fax"), 106, true, true},
        {QCoreApplication::translate("CustomerList", "Payment Method"), QStringLiteral("customer_payment"),
         108},
        {QCoreApplication::translate("CustomerList", "TAX ID"), QStringLiteral("customer_tax_id"), 92, true,
         true},
        {QCoreApplication::translate("CustomerList", "Branch"), QStringLiteral("customer_branch_no"), 56,
         true, true},
        {QCoreApplication::translate("CustomerList", "E-mail"), QStringLiteral("customer_email"), 103},
    });
    // Ids, telephone and tax numbers are shown whole; names and addresses give way.
    g->setColumnsStretched(true);
    g->setSortColumn(QStringLiteral("customer_phone"), Qt::DescendingOrder);
    showCountUnder(QStringLiteral("customer_id"));
    m_reportLink = new report::GridReportLink(g, customerListPrintDefinition(), this);
    m_reportLink->setObjectName(QStringLiteral("printedList"));

    setRecords(
        m_data.customers, QStringLiteral("customer_name"), m_reportLink,
        {QCoreApplication::translate("CustomerList", "No customer is listed, so there is nothing to edit."),
         QCoreApplication::translate("CustomerList", "No customer is listed, so there is nothing to delete."),
         QCoreApplication::translate("CustomerList", "Do you want to delete customer : %1?")});
    ui::runCommand([this] { setUpWindow(); });
    g->setDataSource(m_data.customerSource);
}

void CustomerList::setUpWindow()
{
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
    CustomerDialog dialog(m_data, this);
    ui::messages().execModal(&dialog);
}

void CustomerList::refuseDeletion(const QString& name)
{
    // A customer on issued invoices is refused before the question.
    refuseDeletingUsedCustomer(*m_data.connection, m_data.customers->asString(QStringLiteral("customer_id")),
                               name);
}
