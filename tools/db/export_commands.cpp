// brimvale-db export and sales-tax-report: the lists and the monthly sales tax
// report written to files without a window, through the grid model, snapshot,
// writers and printout the program's windows use, so that both write the same files.
#include "data/app_settings.h"
#include "data/data_module.h"
#include "data/list_layouts.h"
#include "data/sales_tax_report.h"
#include "database_target.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/grouped_source.h"
#include "platform/grid/grid_export.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/grid_snapshot.h"
#include "platform/report/document_output.h"
#include "platform/report/grid_printer.h"
#include "printing/invoice_report.h"
#include "printing/sales_tax_printout.h"
#include "tool_commands.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>

namespace tools {

namespace {

// A list's columns, order and summaries on a grid model, as its window lays out its grid.
void layOut(grid::GridModel& model, const data::ListLayout& layout)
{
    QList<grid::GridColumn> columns;
    for (const data::ListColumn& c : layout.columns)
        columns.append({c.caption, c.fieldName, c.width, c.visible, c.keepWhole});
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
        count.textHandler = [](const QString& text) {
            return QCoreApplication::translate("MasterListWindow", "Count = ") + text;
        };
        sums.append(count);
    }
    model.setSummaries(grid::SummaryPlace::Footer, sums);
    if (!layout.groupField.isEmpty())
        model.setSummaries(grid::SummaryPlace::GroupFooter, sums);
}

// The ending of OUT says what to write; any other is refused before the database is opened.
QString requireEnding(const QString& path, const QStringList& endings)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (!endings.contains(suffix))
        throw db::DbError(
            QCoreApplication::translate("brimvale-db", "'%1' must end in .%2; nothing was written.")
                .arg(path, endings.join(QStringLiteral(" or ."))));
    return suffix;
}

void writeFile(const grid::ExportTable& table, const QString& path)
{
    try {
        grid::writeTable(table, path);
    } catch (const grid::ExportError& e) {
        throw db::DbError(e.text());
    }
}

// The data module on the target with the settings read (the datasets take the
// settings' masks when they open). False when the settings were never entered.
bool openModule(DataModule& module, const DatabaseTarget& target)
{
    openTarget(*module.connection, target);
    loadDefaultSettings();
    return loadSettings(module);
}

// A tax month written YYYY-MM. A year far ahead is a Buddhist-era year typed
// where the command reads the Christian era: it would give an empty report
// that looks like a month without sales, so it is refused.
data::TaxMonth taxMonthOf(const QString& text)
{
    const std::optional<data::TaxMonth> month = data::parseTaxMonth(text);
    if (!month)
        throw db::DbError(
            QCoreApplication::translate(
                "brimvale-db", "'%1' is no tax month: write it YYYY-MM, as 2026-01; nothing was written.")
                .arg(text));
    if (month->year > QDate::currentDate().year() + 100)
        throw db::DbError(QCoreApplication::translate(
                              "brimvale-db",
                              "'%1' lies in the year %2: write the year in the Christian era (%3 for %2 of "
                              "the Buddhist era); nothing was written.")
                              .arg(text)
                              .arg(month->year)
                              .arg(month->year - 543));
    return *month;
}

} // namespace

int runExport(const QStringList& arguments, QTextStream& out)
{
    const QString usage = QCoreApplication::translate(
        "brimvale-db", "export takes a file (or --server SERVER), invoices, customers or products, "
                       "and the file to write (.xlsx or .csv)");
    QStringList args = arguments;
    const DatabaseTarget target = takeTarget(args, usage);
    if (args.size() != 2)
        throw db::DbError(usage);
    const QString& list = args[0];
    const QString& path = args[1];
    if (list != QLatin1String("invoices") && list != QLatin1String("customers") &&
        list != QLatin1String("products"))
        throw db::DbError(QCoreApplication::translate(
                              "brimvale-db",
                              "'%1' is no list: export invoices, customers or products; nothing was written.")
                              .arg(list));
    requireEnding(path, {QStringLiteral("xlsx"), QStringLiteral("csv")});

    DataModule module;
    openModule(module, target);
    grid::GridModel model;
    if (list == QLatin1String("invoices")) {
        // The browser: every line of every invoice, grouped by invoice, read
        // group after group as the file is written.
        layOut(model, data::invoiceBrowserLayout());
        model.setGroupedSource(module.summaryGroups);
        module.summaryGroups->open();
    } else {
        const bool customers = list == QLatin1String("customers");
        db::DataSet* set = customers ? static_cast<db::DataSet*>(module.customers)
                                     : static_cast<db::DataSet*>(module.products);
        layOut(model, customers ? data::customerListLayout() : data::productListLayout());
        set->open();
        model.setDataSet(set);
    }
    writeFile(grid::exportTableOf(model), path);
    out << "wrote " << path << "\n";
    return 0;
}

int runSalesTaxReport(const QStringList& arguments, QTextStream& out)
{
    const QString usage = QCoreApplication::translate(
        "brimvale-db", "sales-tax-report takes a file (or --server SERVER), the tax month (YYYY-MM) "
                       "and the file to write (.pdf, .xlsx or .csv)");
    QStringList args = arguments;
    const DatabaseTarget target = takeTarget(args, usage);
    if (args.size() != 2)
        throw db::DbError(usage);
    const data::TaxMonth month = taxMonthOf(args[0]);
    const QString& path = args[1];
    const QString ending =
        requireEnding(path, {QStringLiteral("pdf"), QStringLiteral("xlsx"), QStringLiteral("csv")});

    DataModule module;
    if (!openModule(module, target))
        throw db::DbError(QCoreApplication::translate(
            "brimvale-db", "The database holds no settings (company, tax ID); start the program once to "
                           "enter them. Nothing was written."));
    // The report names its seller, as a tax invoice does.
    printing::checkSellerSettings(g_settings);
    db::QueryDataSet rows(module.connection);
    data::openSalesTaxReport(rows, month, g_settings.format_price, g_settings.format_date);
    const QStringList heading = data::salesTaxReportHeading(
        month, {g_settings.company_name, g_settings.tax_id, g_settings.branch_no}, g_settings.format_date);

    // The report's grid as the window lays it out, on a model alone.
    grid::GridModel model;
    model.setColumns(printing::salesTaxGridColumns());
    model.setSummaries(grid::SummaryPlace::Footer, printing::salesTaxTotals(g_settings.format_price));
    model.setDataSet(&rows);
    if (ending == QLatin1String("pdf")) {
        report::GridPrintDocument document(
            [&model] { return grid::takeSnapshot(model); },
            printing::salesTaxPrintDefinition(heading, g_settings.format_date));
        report::exportPdf(document, path);
    } else {
        grid::ExportTable table = grid::exportTableOf(model);
        table.heading = heading;
        writeFile(table, path);
    }
    const int documents = rows.recordCount();
    out << "wrote " << path << " (" << documents << (documents == 1 ? " document" : " documents") << ")\n";
    return 0;
}

} // namespace tools
