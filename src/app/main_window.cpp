#include "app/main_window.h"
#include "app/program_start.h"

#include "app/sales_tax_report_flow.h"

#include "app/about_window.h"
#include "app/database_location.h"
#include "data/app_settings.h"
#include "data/data_module.h"
#include "data/desk_coordination.h"
#include "data/schema_migration.h"
#include "data/server_database.h"
#include "invoice/invoice_email.h"
#include "invoice/invoice_store.h"
#include "invoice/invoice_window.h"
#include "invoice/tax_document_commands.h"
#include "masterdata/customer_list.h"
#include "masterdata/product_list.h"
#include "platform/db/errors.h"
#include "platform/grid/data_grid.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/grid_tree_view.h"
#include "platform/report/grid_report_link.h"
#include "platform/ui/message_service.h"
#include "platform/ui/window_placement.h"
#include "printing/invoice_print_flow.h"
#include "settings/first_run_settings.h"
#include "settings/settings_dialog.h"
#include "ui_main_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QShortcut>
#include <QStyle>
#include <QTimer>

namespace {

// The five sums of the browser, in the order in which their masks are given.
enum SummaryIndex
{
    SumQty,
    SumExtended,
    SumShipping,
    SumVat,
    SumTotal
};

QList<grid::SummaryItem> invoiceSummaries()
{
    return {
        {"item_qty", grid::SummaryKind::Sum},      {"item_extended", grid::SummaryKind::Sum},
        {"item_shipping", grid::SummaryKind::Sum}, {"item_vatamt", grid::SummaryKind::Sum},
        {"item_total", grid::SummaryKind::Sum},
    };
}

// The printed invoice summary: the grid as shown, with its group and grand sums.
report::GridPrintDefinition invoiceSummaryPrintDefinition()
{
    report::GridPrintDefinition definition;
    definition.paper = QPageSize(QPageSize::Letter);
    definition.orientation = QPageLayout::Landscape;
    definition.titleFont = QFont(QStringLiteral("Tahoma"), 14, QFont::Bold);
    definition.cellFont = QFont(QStringLiteral("Tahoma"), 8);
    definition.pageFooterLeft = {QCoreApplication::translate("MainWindow", "Date&Time printed:"),
                                 report::kDateTimePrintedField};
    definition.dateMask = g_settings.format_date;
    definition.pageFooterRight = {QCoreApplication::translate("MainWindow", "Page:"),
                                  report::kPageOfPagesField};
    definition.printFooters = true;
    definition.drawingStyle = report::GridDrawingStyle::Flat;
    return definition;
}

QIcon themeIcon(const char* name, QStyle::StandardPixmap fallback, const QStyle* style)
{
    return QIcon::fromTheme(QString::fromLatin1(name), style->standardIcon(fallback));
}

} // namespace

MainWindow::MainWindow(DataModule& data, QWidget* parent)
    : QMainWindow(parent), m_data(data), ui(new Ui::MainWindow)
{
    useIconTheme(); // before any icon is looked up: misses are remembered
    ui->setupUi(this);
    ui::centreOnFirstShow(this);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setUpInvoiceGrid();
    setUpPrinting();
    setUpSplashTimer();
    setUpPopupMenu();
    setUpMenuIcons();
    connectCommands();
    setUpWindow();
}

MainWindow::~MainWindow()
{
    delete ui;
}

grid::DataGrid* MainWindow::invoiceGrid() const
{
    return ui->invoiceGrid;
}

// --- the invoice grid -----------------------------------------------------------

void MainWindow::setUpInvoiceGrid()
{
    grid::DataGrid* grid = ui->invoiceGrid;
    grid->view()->setObjectName(QStringLiteral("invoiceGridView"));
    grid->setColumns({
        {QCoreApplication::translate("MainWindow", "Invoice No."), "invoice_id", 96, false},
        {QCoreApplication::translate("MainWindow", "Issue Date"), "issue_date", 67},
        {QCoreApplication::translate("MainWindow", "Due Date"), "due_date", 70},
        {QCoreApplication::translate("MainWindow", "Customer ID"), "customer", 165},
        {QCoreApplication::translate("MainWindow", "Product ID"), "product", 134},
        {QCoreApplication::translate("MainWindow", "Price"), "item_price", 77},
        {QCoreApplication::translate("MainWindow", "Qty"), "item_qty", 45},
        {QCoreApplication::translate("MainWindow", "Extened"), "item_extended", 79},
        {QCoreApplication::translate("MainWindow", "Shipping"), "item_shipping", 67},
        {QCoreApplication::translate("MainWindow", "Vat amt"), "item_vatamt", 69},
        {QCoreApplication::translate("MainWindow", "Total Sale"), "item_total", 67},
    });
    grid->setColumnsStretched(true);
    grid->setRowHeight(20);
    grid->setGroupColumn(QStringLiteral("invoice_id"));
    // The second sort key: the same for all lines of an invoice, so the lines
    // keep the query's order within their group.
    grid->setSortColumn(QStringLiteral("customer"), Qt::AscendingOrder);
    // The masks come in fillOnFirstShow, once the settings are loaded.
    grid->setSummaries(grid::SummaryPlace::Footer, invoiceSummaries());
    grid->setSummaries(grid::SummaryPlace::GroupFooter, invoiceSummaries());
    // The grid reads what it shows: the invoices with their sums at once, an
    // invoice's lines when they come into view. lineSummary holds the focused
    // invoice's lines with the focused line current, for the commands.
    grid->setGroupedSource(m_data.summaryGroups);
    connect(grid, &grid::DataGrid::focusedRowChanged, this,
            [this] { ui::runCommand([this] { followFocusedLine(); }); });
}

void MainWindow::followFocusedLine()
{
    grid::DataGrid* grid = ui->invoiceGrid;
    const int row = grid->focusedRow();
    if (row < 0) {
        m_data.openSummaryOfInvoice(std::nullopt);
        return;
    }
    // A group row stands for its first line.
    const grid::GridModel* model = grid->model();
    m_data.openSummaryOfInvoice(model->lineValue(row, QStringLiteral("invoice_id")).toString(),
                                qMax(0, model->lineStatementPosition(row)));
}

void MainWindow::applySummaryFormats()
{
    const QString masks[] = {g_settings.format_qty, g_settings.format_price, g_settings.format_price,
                             g_settings.format_price, g_settings.format_price};
    for (int item = SumQty; item <= SumTotal; ++item) {
        ui->invoiceGrid->setSummaryDisplayFormat(grid::SummaryPlace::Footer, item, masks[item]);
        ui->invoiceGrid->setSummaryDisplayFormat(grid::SummaryPlace::GroupFooter, item, masks[item]);
    }
}

void MainWindow::refreshInvoiceGrid()
{
    // Read anew; the grid keeps its focused invoice and line, and lineSummary follows them.
    db::GroupedSource* summary = m_data.summaryGroups;
    if (summary->isOpen())
        summary->refresh();
    else
        summary->open();
}

void MainWindow::setUpPrinting()
{
    m_reportLink = new report::GridReportLink(ui->invoiceGrid, invoiceSummaryPrintDefinition(), this);
    m_reportLink->setObjectName(QStringLiteral("printedList"));
}

void MainWindow::setUpSplashTimer()
{
    // It runs from the splash on until its fourth tick.
    m_splashTimer = new QTimer(this);
    m_splashTimer->setObjectName(QStringLiteral("m_splashTimer"));
    m_splashTimer->setInterval(1000);
    connect(m_splashTimer, &QTimer::timeout, this, [this] { advanceSplash(); });
}

void MainWindow::setUpPopupMenu()
{
    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("PopupMenuInvoice"));
    m_popupMenu->addAction(ui->expandAllAction);
    m_popupMenu->addAction(ui->collapseAllAction);
    m_popupMenu->addSeparator();
    m_popupMenu->addAction(ui->newInvoicePopupAction);
    m_popupMenu->addAction(ui->editInvoicePopupAction);
    m_popupMenu->addAction(ui->deleteInvoicePopupAction);
    m_popupMenu->addSeparator();
    m_popupMenu->addAction(ui->cancelInvoicePopupAction);
    m_popupMenu->addAction(ui->cancelAndReplacePopupAction);
    m_popupMenu->addAction(ui->newCreditNotePopupAction);
    m_popupMenu->addAction(ui->newDebitNotePopupAction);
    m_popupMenu->addSeparator();
    m_popupMenu->addAction(ui->printInvoicePopupAction);
    m_popupMenu->addAction(ui->emailInvoicePopupAction);
    auto* printReport = new QMenu(m_popupMenu);
    printReport->setObjectName(QStringLiteral("PrintReportMenu"));
    printReport->addAction(ui->printWithDetailsAction);
    printReport->addAction(ui->printWithoutDetailsAction);
    ui->printReportMenu->setMenu(printReport);
    m_popupMenu->addAction(ui->printReportMenu);
    ui->invoiceGrid->setPopupMenu(m_popupMenu);
}

void MainWindow::useIconTheme()
{
    // A desktop without an icon theme of its own still gets one coherent set where
    // the system has it; the style's icons stand in for what is missing.
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}

void MainWindow::setUpMenuIcons()
{
    const QStyle* s = style();
    ui->exitAction->setIcon(themeIcon("application-exit", QStyle::SP_DialogCloseButton, s));
    ui->customersAction->setIcon(themeIcon("system-users", QStyle::SP_DirHomeIcon, s));
    ui->productsAction->setIcon(themeIcon("emblem-package", QStyle::SP_DriveFDIcon, s));
    ui->settingsAction->setIcon(themeIcon("preferences-system", QStyle::SP_ComputerIcon, s));
    ui->aboutAction->setIcon(themeIcon("help-about", QStyle::SP_MessageBoxInformation, s));
    // A command of the browser shows the same icon in the menu and in the pop-up.
    const struct
    {
        const char* themeName;
        QStyle::StandardPixmap fallback;
        QAction* menuAction;
        QAction* popupAction;
    } invoiceCommands[] = {
        {"document-new", QStyle::SP_FileIcon, ui->newInvoiceAction, ui->newInvoicePopupAction},
        {"document-properties", QStyle::SP_FileDialogDetailedView, ui->editInvoiceAction,
         ui->editInvoicePopupAction},
        {"edit-delete", QStyle::SP_TrashIcon, ui->deleteInvoiceAction, ui->deleteInvoicePopupAction},
        {"document-print", QStyle::SP_DialogSaveButton, ui->printInvoiceAction, ui->printInvoicePopupAction},
        {"edit-clear", QStyle::SP_DialogCancelButton, ui->cancelInvoiceAction, ui->cancelInvoicePopupAction},
        {"edit-redo", QStyle::SP_BrowserReload, ui->cancelAndReplaceAction, ui->cancelAndReplacePopupAction},
        {"list-remove", QStyle::SP_ArrowDown, ui->newCreditNoteAction, ui->newCreditNotePopupAction},
        {"list-add", QStyle::SP_ArrowUp, ui->newDebitNoteAction, ui->newDebitNotePopupAction},
    };
    for (const auto& command : invoiceCommands) {
        const QIcon icon = themeIcon(command.themeName, command.fallback, s);
        command.menuAction->setIcon(icon);
        command.popupAction->setIcon(icon);
    }
    ui->expandAllAction->setIcon(themeIcon("go-down", QStyle::SP_ArrowDown, s));
    ui->collapseAllAction->setIcon(themeIcon("go-up", QStyle::SP_ArrowUp, s));
    ui->printReportMenu->setIcon(themeIcon("document-print-preview", QStyle::SP_FileDialogContentsView, s));
    ui->printWithDetailsAction->setIcon(
        themeIcon("format-justify-fill", QStyle::SP_FileDialogDetailedView, s));
    ui->printWithoutDetailsAction->setIcon(
        themeIcon("format-justify-left", QStyle::SP_FileDialogListView, s));
}

void MainWindow::connectCommands()
{
    auto bind = [this](QAction* action, void (MainWindow::*handler)()) {
        connect(action, &QAction::triggered, this,
                [this, handler] { ui::runCommand([this, handler] { (this->*handler)(); }); });
    };
    bind(ui->exitAction, &MainWindow::exitProgram);
    bind(ui->customersAction, &MainWindow::showCustomers);
    bind(ui->productsAction, &MainWindow::showProducts);
    bind(ui->newInvoiceAction, &MainWindow::newInvoice);
    bind(ui->newInvoicePopupAction, &MainWindow::newInvoice);
    bind(ui->editInvoiceAction, &MainWindow::editInvoice);
    bind(ui->editInvoicePopupAction, &MainWindow::editInvoice);
    bind(ui->deleteInvoiceAction, &MainWindow::deleteInvoice);
    bind(ui->deleteInvoicePopupAction, &MainWindow::deleteInvoice);
    bind(ui->cancelInvoiceAction, &MainWindow::cancelInvoice);
    bind(ui->cancelInvoicePopupAction, &MainWindow::cancelInvoice);
    bind(ui->cancelAndReplaceAction, &MainWindow::cancelAndReplaceInvoice);
    bind(ui->cancelAndReplacePopupAction, &MainWindow::cancelAndReplaceInvoice);
    bind(ui->newCreditNoteAction, &MainWindow::newCreditNote);
    bind(ui->newCreditNotePopupAction, &MainWindow::newCreditNote);
    bind(ui->newDebitNoteAction, &MainWindow::newDebitNote);
    bind(ui->newDebitNotePopupAction, &MainWindow::newDebitNote);
    bind(ui->printInvoiceAction, &MainWindow::printInvoice);
    bind(ui->printInvoicePopupAction, &MainWindow::printInvoice);
    bind(ui->emailInvoiceAction, &MainWindow::emailInvoice);
    bind(ui->emailInvoicePopupAction, &MainWindow::emailInvoice);
    bind(ui->salesTaxReportAction, &MainWindow::showSalesTaxReport);
    bind(ui->settingsAction, &MainWindow::showSettings);
    bind(ui->aboutAction, &MainWindow::showAbout);
    bind(ui->expandAllAction, &MainWindow::expandAllInvoices);
    bind(ui->collapseAllAction, &MainWindow::collapseAllInvoices);
    bind(ui->printWithDetailsAction, &MainWindow::printReportWithDetails);
    bind(ui->printWithoutDetailsAction, &MainWindow::printReportWithoutDetails);
    // "Print Report" only opens its sub-menu.
    connect(ui->invoiceGrid, &grid::DataGrid::rowDoubleClicked, this,
            [this] { ui::runCommand([this] { editInvoice(); }); });
    // Return on a line opens its invoice, as a double click does.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* open = new QShortcut(QKeySequence(key), ui->invoiceGrid->view());
        open->setContext(Qt::WidgetShortcut);
        connect(open, &QShortcut::activated, this, [this] { ui::runCommand([this] { editInvoice(); }); });
    }
}

// --- start-up ---------------------------------------------------------------------

void MainWindow::setUpWindow()
{
    setWindowTitle(QCoreApplication::translate("MainWindow", "Brimvale"));
    showSplash();
    openDatabase();
    m_maximizeOnce = true;
}

void MainWindow::showSplash()
{
    // The about window serves as the splash. It is modal, so the database is
    // opened (and any warning or first-run dialog shown) only once it has gone,
    // by the timer's fourth tick or a click.
    m_splashTimer->start();
    m_timerTicks = 0;
    openAboutWindow();
}

void MainWindow::openAboutWindow()
{
    AboutWindow about(this);
    m_openAbout = &about;
    ui::messages().execModal(&about);
    m_openAbout = nullptr;
}

void MainWindow::advanceSplash()
{
    if (m_timerTicks < 3) {
        ++m_timerTicks;
        return;
    }
    // The fourth tick: the timer has done its work for the run. It closes the
    // about window only; any other dialog open now stays.
    m_splashTimer->stop();
    if (m_openAbout)
        m_openAbout->reject();
}

void MainWindow::openDatabase()
{
    m_startupSucceeded = openProgramDatabase(m_data);
    if (m_startupSucceeded)
        connect(m_data.connection, &db::Connection::integrityCheckFailed, this,
                &MainWindow::databaseFoundDamaged, Qt::UniqueConnection);
}

void MainWindow::databaseFoundDamaged()
{
    // The check of the file's structure ran beside the first reads and failed.
    // Nothing was written to the file (every write waits for the check); the
    // program ends as it does for a file it cannot open at start-up.
    ui::messages().warning(
        QCoreApplication::translate("MainWindow", "Cannot load database '%1', Please restore program.")
            .arg(databaseOfThisProgram().path));
    hide();
    QCoreApplication::exit(1);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        ui::runCommand([this] { fillOnFirstShow(); });
    }
}

void MainWindow::fillOnFirstShow()
{
    // The browser shows the sums the database keeps per invoice: the invoice,
    // line, customer and product tables are read by the windows that need them
    // (the editor, its pick lists, the master lists) when they open.
    // The formats first: set on a grid of a hundred thousand groups, each would
    // repaint every footer.
    applySummaryFormats();
    m_data.summaryGroups->close();
    m_data.summaryGroups->open();
    if (!m_data.lineSummary->isOpen())
        followFocusedLine();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    fitToScreen();
}

void MainWindow::fitToScreen()
{
    if (m_maximizeOnce && !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
        m_maximizeOnce = false;
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

// --- commands of the browser ------------------------------------------------------

namespace {

// What the browser's commands say when no invoice line is focused (the browser is empty).
QString nothingFocused(const QString& command)
{
    return QCoreApplication::translate("MainWindow",
                                       "No invoice is chosen in the list, so there is nothing to %1.")
        .arg(command);
}

} // namespace

void MainWindow::exitProgram()
{
    if (ui::messages().confirm(QCoreApplication::translate("MainWindow", "Do you sure to exit program?")))
        close();
}

void MainWindow::deleteInvoice()
{
    db::DataSet* lines = m_data.lineSummary;
    // With no focused line there is no invoice to name; the command says so rather
    // than offer whichever invoice row happens to be current.
    if (!lines->isOpen() || lines->currentRow() < 0)
        throw db::DbError(nothingFocused(QCoreApplication::translate("MainWindow", "delete")));
    const QString number = lines->asString("invoice_id");
    // Only a draft never issued goes; an invoice open in another desk's editor is
    // not deleted under it. The invoice row and its lines go in one transaction.
    const bool deleted = invoice::deleteDraftInvoice(m_data, number, [&] {
        return ui::messages().confirm(
            QCoreApplication::translate(
                "MainWindow", "This invoice will be permanent delete,Do you want to delete invoice : %1?")
                .arg(number));
    });
    if (deleted)
        refreshInvoiceGrid();
}

QString MainWindow::focusedInvoice(const QString& command) const
{
    db::DataSet* lines = m_data.lineSummary;
    if (!lines->isOpen() || lines->currentRow() < 0)
        throw db::DbError(nothingFocused(command));
    return lines->asString("invoice_id");
}

void MainWindow::cancelInvoice()
{
    const QString number = focusedInvoice(QCoreApplication::translate("MainWindow", "cancel"));
    if (invoice::cancelIssuedDocument(m_data, number, this))
        refreshInvoiceGrid();
}

void MainWindow::cancelAndReplaceInvoice()
{
    const QString number = focusedInvoice(QCoreApplication::translate("MainWindow", "cancel"));
    const QString replacement = invoice::cancelAndReplaceInvoice(m_data, number, this);
    if (replacement.isEmpty())
        return;
    refreshInvoiceGrid();
    editNewDocument(replacement);
}

void MainWindow::newCreditNote()
{
    const QString number = focusedInvoice(QCoreApplication::translate("MainWindow", "write a note against"));
    const QString note = invoice::newNoteAgainst(m_data, data::DocumentType::CreditNote, number, this);
    if (!note.isEmpty())
        editNewDocument(note);
}

void MainWindow::newDebitNote()
{
    const QString number = focusedInvoice(QCoreApplication::translate("MainWindow", "write a note against"));
    const QString note = invoice::newNoteAgainst(m_data, data::DocumentType::DebitNote, number, this);
    if (!note.isEmpty())
        editNewDocument(note);
}

void MainWindow::editNewDocument(const QString& number)
{
    InvoiceWindow editor(m_data, this);
    if (!m_data.locateInvoice(number)) {
        ui::messages().warning(
            QCoreApplication::translate("MainWindow", "Cannot find invoice : %1.").arg(number));
        return;
    }
    ui::messages().execModal(&editor);
    invoice::dropNoteWithoutLines(m_data, number);
    refreshAfterEditor();
    if (const QString next = editor.documentToOpenNext(); !next.isEmpty())
        editNewDocument(next);
}

void MainWindow::expandAllInvoices()
{
    ui->invoiceGrid->setAlwaysExpanded(true);
}

void MainWindow::collapseAllInvoices()
{
    // Collapsing every group also ends the always-expanded mode.
    ui->invoiceGrid->collapseAll();
}

// --- commands whose windows come later ---------------------------------------------

void MainWindow::showCustomers()
{
    CustomerList list(m_data, this);
    ui::messages().execModal(&list);
}

void MainWindow::showProducts()
{
    ProductList list(m_data, this);
    ui::messages().execModal(&list);
}

void MainWindow::newInvoice()
{
    InvoiceWindow editor(m_data, this);
    // The invoice rows and the lines of the current one are read when an editor first needs them.
    for (db::DataSet* set :
         {static_cast<db::DataSet*>(m_data.invoices), static_cast<db::DataSet*>(m_data.invoiceLines)})
        if (!set->isOpen())
            set->open();
    m_data.invoices->insert();
    ui::messages().execModal(&editor);
    refreshAfterEditor();
}

void MainWindow::editInvoice()
{
    db::DataSet* lines = m_data.lineSummary;
    // With no focused line there is no invoice to open: the editor never opens on
    // whichever invoice row happens to be current.
    if (!lines->isOpen() || lines->currentRow() < 0)
        throw db::DbError(nothingFocused(QCoreApplication::translate("MainWindow", "edit")));
    const QString number = lines->asString("invoice_id");
    InvoiceWindow editor(m_data, this);
    if (!m_data.locateInvoice(number)) {
        ui::messages().warning(
            QCoreApplication::translate("MainWindow", "Cannot find invoice : %1.").arg(number));
        return;
    }
    ui::messages().execModal(&editor);
    refreshAfterEditor();
    // A replacement or a note made in the editor opens next.
    if (const QString next = editor.documentToOpenNext(); !next.isEmpty())
        editNewDocument(next);
}

void MainWindow::refreshAfterEditor()
{
    // The browser shows the invoice as stored and keeps it focused where it can.
    const QString number = m_data.invoices->isOpen() ? m_data.invoices->asString("invoice_id") : QString();
    refreshInvoiceGrid();
    if (!number.isEmpty())
        ui->invoiceGrid->focusGroup(number);
}

void MainWindow::printInvoice()
{
    // With no focused line there is no invoice to name: the command says so, and
    // nothing prints rather than whichever invoice row happens to be current.
    db::DataSet* lines = m_data.lineSummary;
    if (!lines->isOpen() || lines->currentRow() < 0)
        throw db::DbError(nothingFocused(QCoreApplication::translate("MainWindow", "print")));
    printing::printInvoice(m_data, lines->asString("invoice_id"), this);
}

void MainWindow::emailInvoice()
{
    // As printing: the focused line names the invoice.
    db::DataSet* lines = m_data.lineSummary;
    if (!lines->isOpen() || lines->currentRow() < 0)
        throw db::DbError(nothingFocused(QCoreApplication::translate("MainWindow", "send")));
    invoice::EmailInvoice(m_data, lines->asString("invoice_id"), this);
}

void MainWindow::showSalesTaxReport()
{
    ShowSalesTaxReport(*m_data.connection,
                       {{g_settings.company_name, g_settings.tax_id, g_settings.branch_no},
                        g_settings.format_price,
                        g_settings.format_date},
                       this);
}

void MainWindow::showSettings()
{
    SettingsDialog dialog(m_data, this);
    ui::messages().execModal(&dialog);
}

void MainWindow::showAbout()
{
    openAboutWindow();
}

// --- the printed invoice summary ----------------------------------------------------

void MainWindow::printReportWithDetails()
{
    // The grid prints as it is shown, so every invoice is opened first; it stays
    // so after the preview.
    expandAllInvoices();
    m_reportLink->setReportTitle(QCoreApplication::translate("MainWindow", "Invoice Summary Details Report"));
    m_reportLink->setDateMask(g_settings.format_date);
    m_reportLink->preview(this);
}

void MainWindow::printReportWithoutDetails()
{
    // Collapsed, each invoice prints as its group row and its sums.
    collapseAllInvoices();
    m_reportLink->setReportTitle(QCoreApplication::translate("MainWindow", "Invoice Summary Report"));
    m_reportLink->setDateMask(g_settings.format_date);
    m_reportLink->preview(this);
}
