// brimvale-db export and sales-tax-report: the lists and the monthly sales tax
// report written to files without a window, as the program's grids export them.
#include "data/app_settings.h"
#include "data/data_module.h"
#include "data/list_layouts.h"
#include "data/sales_tax_report.h"
#include "database_target.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/grouped_source.h"
#include "platform/grid/data_grid.h"
#include "platform/grid/grid_export.h"
#include "platform/grid/grid_model.h"
#include "platform/report/document_output.h"
#include "platform/report/grid_printer.h"
#include "printing/invoice_report.h"
#include "printing/sales_tax_printout.h"
#include "tool_commands.h"

#include <QFileInfo>

namespace tools {

namespace {

grid::GridColumn gridColumn(const data::ListColumn& c)
{
    return {c.caption, c.fieldName, c.width, c.visible, c.keepWhole};
}

// A list's columns, order and summaries on a grid model, as its window has them.
void layOut(grid::GridModel& model, const data::ListLayout& layout)
{
    QList<grid::GridColumn> columns;
    for (const data::ListColumn& c : layout.columns)
        columns.append(gridColumn(c));
    model.setColumns(columns);
    model.setGroupField(layout.groupField);
    model.setSortField(layout.sortField, layout.sortOrder);
    QList<grid::SummaryItem> sums;
    for (const QString& field : layout.sumFields)
        sums.append({field, grid::SummaryKind::Sum,
                     field == QLatin1String("item_qty") ? g_settings.format_qty : g_settings.format_price});
    if (!layout.countField.isEmpty()) {
        grid::SummaryItem count;
        count.fieldName = layout.countField;
        count.kind = grid::SummaryKind::Count;
        count.textHandler = [](const QString& text) { return QStringLiteral("Count = ") + text; };
        sums.append(count);
    }
    model.setSummaries(grid::SummaryPlace::Footer, sums);
    if (!layout.groupField.isEmpty())
        model.setSummaries(grid::SummaryPlace::GroupFooter, sums);
}

void requireExportName(const QString& path, const QStringList& endings)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (!endings.contains(suffix))
        throw db::DbError(QStringLiteral("'%1' must end in .%2; nothing was written.")
                              .arg(path, endings.join(QStringLiteral(" or ."))));
}

void writeFile(const grid::ExportTable& table, const QString& path)
{
    try {
        grid::writeTable(table, path);
    } catch (const grid::ExportError& e) {
        throw db::DbError(e.text());
    }
}

// The data module on the target, with the settings (masks, seller) read.
bool openModule(DataModule& module, const DatabaseTarget& target)
{
    openTarget(*module.connection, target);
    loadDefaultSettings();
    return loadSettings(module);
}

} // namespace

int runExport(const QStringList& arguments, QTextStream& out)
{
    static const QString usage =
        QStringLiteral("export takes a file (or --server SERVER), invoices, customers or products, and the "
                       "file to write (.xlsx or .csv)");
    QStringList args = arguments;
    const DatabaseTarget target = takeTarget(args, usage);
    if (args.size() != 2)
        throw db::DbError(usage);
    const QString& list = args[0];
    const QString& path = args[1];
    if (list != QLatin1String("invoices") && list != QLatin1String("customers") &&
        list != QLatin1String("products"))
        throw db::DbError(
            QStringLiteral("'%1' is no list: export invoices, customers or products; nothing was written.")
                .arg(list));
    requireExportName(path, {QStringLiteral("xlsx"), QStringLiteral("csv")});

    DataModule module;
    openModule(module, target);
    grid::GridModel model;
    if (list == QLatin1String("invoices")) {
        layOut(model, data::invoiceBrowserLayout());
        model.setGroupedSource(module.summaryGroups);
        module.summaryGroups->open();
    } else {
        db::DataSet* set = list == QLatin1String("customers") ? static_cast<db::DataSet*>(module.customers)
                                                              : static_cast<db::DataSet*>(module.products);
        layOut(model,
               list == QLatin1String("customers") ? data::customerListLayout() : data::productListLayout());
        set->open();
        model.setDataSet(set);
    }
    writeFile(grid::exportTableOf(model), path);
    out << "wrote " << path << "\n";
    return 0;
}

int runSalesTaxReport(const QStringList& arguments, QTextStream& out)
{
    static const QString usage = QStringLiteral(
        "sales-tax-report takes a file (or --server SERVER), the tax month (YYYY-MM) and the file to "
        "write (.pdf, .xlsx or .csv)");
    QStringList args = arguments;
    const DatabaseTarget target = takeTarget(args, usage);
    if (args.size() != 2)
        throw db::DbError(usage);
    const std::optional<data::TaxMonth> month = data::parseTaxMonth(args[0]);
    if (!month)
        throw db::DbError(
            QStringLiteral("'%1' is no tax month: write it YYYY-MM, as 2026-01; nothing was written.")
                .arg(args[0]));
    const QString& path = args[1];
    requireExportName(path, {QStringLiteral("pdf"), QStringLiteral("xlsx"), QStringLiteral("csv")});

    DataModule module;
    if (!openModule(module, target))
        throw db::DbError(
            QStringLiteral("The database holds no settings (company, tax ID); start the program "
                           "once to enter them. Nothing was written."));
    // The report names its seller, as a tax invoice does.
    printing::checkSellerSettings(g_settings);
    db::QueryDataSet rows(module.connection);
    data::openSalesTaxReport(rows, *month, g_settings.format_price, g_settings.format_date);
    const QStringList heading = data::salesTaxReportHeading(
        *month, {g_settings.company_name, g_settings.tax_id, g_settings.branch_no}, g_settings.format_date);

    grid::DataGrid grid;
    QList<grid::GridColumn> columns;
    QList<grid::SummaryItem> totals;
    for (const data::SalesTaxColumn& column : data::salesTaxReportColumns()) {
        columns.append({column.caption, column.fieldName, column.width});
        if (column.summed)
            totals.append({column.fieldName, grid::SummaryKind::Sum, g_settings.format_price});
    }
    grid.setColumns(columns);
    grid.setColumnsStretched(true);
    grid.setSummaries(grid::SummaryPlace::Footer, totals);
    grid.setDataSet(&rows);
    if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
        report::GridPrintDocument document(
            &grid, printing::salesTaxPrintDefinition(heading, g_settings.format_date));
        report::exportPdf(document, path);
    } else {
        grid::ExportTable table = grid::exportTableOf(*grid.model());
        table.heading = heading;
        writeFile(table, path);
    }
    out << "wrote " << path << " (" << rows.recordCount() << " documents)\n";
    return 0;
}

} // namespace tools
