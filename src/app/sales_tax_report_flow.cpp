/*
 * Runs the sales tax report command. AskTaxMonth shows a modal dialog for the month and the year
 * and returns the chosen month, or none on cancel. ShowSalesTaxReport reads that month's rows into
 * a query dataset and binds them to a grid that is never shown. A print preview prints that grid
 * and carries an "Export..." button that exports it. The dataset, the grid and the preview all
 * live inside one runCommand call that waits until the preview closes.
 */
#include "app/sales_tax_report_flow.h"

#include "platform/db/dataset.h"
#include "platform/db/display_format.h"
#include "platform/grid/data_grid.h"
#include "platform/report/grid_printer.h"
#include "platform/report/grid_report_link.h"
#include "platform/report/print_preview_window.h"
#include "platform/ui/message_service.h"
#include "printing/sales_tax_printout.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

std::optional<data::TaxMonth> AskTaxMonth(const QString& dateMask, const QDate& today, QWidget* parent)
{
    const bool buddhistEra = db::dateMaskIsBuddhistEra(dateMask);
    // The year box shows years in the era of the date mask, and the offset is subtracted again on
    // return, so the TaxMonth always holds a year of the common era.
    const int eraOffset = buddhistEra ? db::kBuddhistEraOffset : 0;
    // The month usually filed is the one before: its return is due by the 15th.
    const QDate previous = today.addMonths(-1);

    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("taxMonthDialog"));
    dialog.setWindowTitle(QCoreApplication::translate("SalesTaxReport", "Sales Tax Report"));
    auto* month = new QComboBox(&dialog);
    month->setObjectName(QStringLiteral("taxMonth"));
    for (int m = 1; m <= 12; ++m)
        month->addItem(data::taxMonthCaption({2000, m}, QString()).section(u' ', 0, 0), m);
    // Preselects the month before today's: on 10 January 2024 this is index 11 (December), and the
    // year box below shows 2023 plus the offset.
    month->setCurrentIndex(previous.month() - 1);
    auto* year = new QSpinBox(&dialog);
    year->setObjectName(QStringLiteral("taxYear"));
    // The year range moves with the offset as well, so every year from 1900 to 2999 of the common
    // era can be entered in either era.
    year->setRange(1900 + eraOffset, 2999 + eraOffset);
    year->setValue(previous.year() + eraOffset);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->setObjectName(QStringLiteral("buttons"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* form = new QFormLayout(&dialog);
    form->addRow(QCoreApplication::translate("SalesTaxReport", "Tax &month:"), month);
    form->addRow(buddhistEra ? QCoreApplication::translate("SalesTaxReport", "&Year (Buddhist era):")
                             : QCoreApplication::translate("SalesTaxReport", "&Year:"),
                 year);
    form->addRow(buttons);
    // Wide enough for its title: a window manager cuts a title longer than the window.
    dialog.setMinimumWidth(dialog.fontMetrics().horizontalAdvance(dialog.windowTitle()) + 160);

    if (ui::messages().execModal(&dialog) != QDialog::Accepted)
        return std::nullopt;
    // A Buddhist-era entry comes back in the common era: the offset is taken off the year box's
    // value, and the month number is read from the chosen item's data.
    return data::TaxMonth{year->value() - eraOffset, month->currentData().toInt()};
}

void ShowSalesTaxReport(db::Connection& connection, const SalesTaxReportSettings& settings, QWidget* parent)
{
    ui::runCommand([&] {
        const std::optional<data::TaxMonth> month =
            AskTaxMonth(settings.dateMask, QDate::currentDate(), parent);
        if (!month)
            return;
        // The dataset, the grid and the preview are locals of this lambda and refer to one
        // another. showAndWait blocks until the preview closes, and they are destroyed in reverse
        // order: first the preview, then the grid, then the rows.
        db::QueryDataSet rows(&connection);
        data::openSalesTaxReport(rows, *month, settings.priceMask, settings.dateMask);
        const QStringList heading = data::salesTaxReportHeading(*month, settings.seller, settings.dateMask);

        // The grid is never shown: the preview prints it, and it exports the rows.
        grid::DataGrid grid;
        grid.setColumns(printing::salesTaxGridColumns());
        grid.setColumnsStretched(true);
        grid.setSummaries(grid::SummaryPlace::Footer, printing::salesTaxTotals(settings.priceMask));
        grid.setDataSet(&rows);
        grid.setExportName(printing::salesTaxExportName(*month));
        grid.setExportHeading(heading);

        auto preview = std::make_unique<report::PrintPreviewWindow>(
            report::gridPrintDocument(&grid, printing::salesTaxPrintDefinition(heading, settings.dateMask)),
            parent);
        preview->setObjectName(QStringLiteral("salesTaxPreview"));
        auto* exportButton =
            new QPushButton(QCoreApplication::translate("SalesTaxReport", "Export..."), preview.get());
        exportButton->setObjectName(QStringLiteral("exportButton"));
        // The lambda keeps a reference to the grid. This holds because the button belongs to the
        // preview, which is destroyed before the grid.
        QObject::connect(exportButton, &QPushButton::clicked, &grid, [&grid] { grid.exportToFile(); });
        preview->addToolBarChoice(QString(), exportButton);
        ui::messages().showAndWait(preview.get());
    });
}
