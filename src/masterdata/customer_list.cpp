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
    report::GridPrintDefinition definition;
    definition.paper = QPageSize(QPageSize::Letter);
    definition.orientation = QPageLayout::Landscape;
    definition.reportTitle = QStringLiteral("Customer Report");
    definition.titleFont = QFont(QStringLiteral("Tahoma"), 14, QFont::Bold);
    definition.pageFooterLeft = {QStringLiteral("Date&Time Printed:"), report::kDateTimePrintedField};
    definition.dateMask = AppSettings.format_date;
    definition.pageFooterRight = {QStringLiteral("Page:"), report::kPageOfPagesField};
    definition.printFooters = false;
    return definition;
}

} // namespace

TFCustomer::TFCustomer(QWidget* parent)
    : MasterListWindow({QStringLiteral("Customer"), QStringLiteral("Customers"),
                        QStringLiteral("New Customer"), QStringLiteral("Edit Customer"),
                        QStringLiteral("Delete Customer"), QStringLiteral("Print Customer"),
                        QIcon::fromTheme(QStringLiteral("system-users"))},
                       parent)
{
    grid::DataGrid* g = grid();
    g->setObjectName(QStringLiteral("GrCustomer"));
    g->view()->setObjectName(QStringLiteral("GrCustomerDBTableView1"));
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
    g->setSortColumn(QStringLiteral("customer_phone"), Qt::DescendingOrder);
    showCountUnder(QStringLiteral("customer_id"));
    dxComponentPrinter1Link1 = new report::GridReportLink(g, customerListPrintDefinition(), this);
    dxComponentPrinter1Link1->setObjectName(QStringLiteral("dxComponentPrinter1Link1"));

    connectCommands([this] { btnAddClick(); }, [this] { btnEditClick(); }, [this] { btnDeleteClick(); },
                    [this] { btnRefreshClick(); }, [this] { btnSearchClick(); },
                    [this] { Btn_printInvoiceClick(); }, [this] { GrCustomerDBTableView1CellDblClick(); });
    ui::runCommand([this] { FormCreate(); });
    g->setDataSource(Dtmd->DtsCustomer);
}

void TFCustomer::FormCreate()
{
    for (db::DataSet* set :
         {static_cast<db::DataSet*>(Dtmd->ADOTbCustomer), static_cast<db::DataSet*>(Dtmd->ADOTbContact),
          static_cast<db::DataSet*>(Dtmd->ADOTbPayment)}) {
        if (set->isOpen())
            set->close();
        set->open();
    }
}

void TFCustomer::ShowCustomerDialog()
{
    TFNewCustomer dialog(this);
    ui::messages().execModal(&dialog);
}

void TFCustomer::btnAddClick()
{
    Dtmd->ADOTbCustomer->insert();
    ShowCustomerDialog();
}

void TFCustomer::btnEditClick()
{
    // A filter that lists no customer leaves nothing to edit: the user is told so
    // rather than handed a new customer unasked. An empty table starts a new one.
    if (grid()->showCurrentRowOrFirst())
        Dtmd->ADOTbCustomer->edit();
    else if (!Dtmd->ADOTbCustomer->isEmpty())
        throw db::DbError(QStringLiteral("No customer is listed, so there is nothing to edit."));
    else
        Dtmd->ADOTbCustomer->insert();
    ShowCustomerDialog();
}

void TFCustomer::GrCustomerDBTableView1CellDblClick()
{
    btnEditClick();
}

void TFCustomer::btnDeleteClick()
{
    if (!grid()->showCurrentRowOrFirst() && !Dtmd->ADOTbCustomer->isEmpty())
        throw db::DbError(QStringLiteral("No customer is listed, so there is nothing to delete."));
    const QString name = Dtmd->ADOTbCustomer->asString(QStringLiteral("customer_name"));
    // A customer on issued invoices is refused before the question; the deletion
    // itself counts again, in its own transaction.
    if (!Dtmd->ADOTbCustomer->isEmpty())
        RefuseDeletingUsedCustomer(*Dtmd->ADOConn,
                                   Dtmd->ADOTbCustomer->asString(QStringLiteral("customer_id")), name);
    if (ui::messages().confirm(QStringLiteral("Do you want to delete customer : %1?").arg(name)))
        Dtmd->ADOTbCustomer->deleteRecord();
}

void TFCustomer::btnRefreshClick()
{
    Dtmd->ADOTbCustomer->refresh();
}

void TFCustomer::btnSearchClick()
{
    grid()->showFilterDialog();
}

void TFCustomer::Btn_printInvoiceClick()
{
    dxComponentPrinter1Link1->preview(this);
}
