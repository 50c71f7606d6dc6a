#include "app/main_window.h"

#include "app/about_window.h"
#include "app/database_location.h"
#include "data/app_settings.h"
#include "data/data_module.h"
#include "data/desk_coordination.h"
#include "data/schema_migration.h"
#include "data/server_database.h"
#include "invoice/invoice_window.h"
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

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QShortcut>
#include <QStyle>
#include <QTimer>

TFMain* FMain = nullptr;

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

// An invoice number as an SQL string literal: in single quotes, every single
// quote inside doubled.
QString sqlStringLiteral(const QString& text)
{
    QString doubled = text;
    doubled.replace(u'\'', QStringLiteral("''"));
    return u'\'' + doubled + u'\'';
}

// The printed invoice summary: the grid as shown, with its group and grand sums.
report::GridPrintDefinition invoiceSummaryPrintDefinition()
{
    report::GridPrintDefinition definition;
    definition.paper = QPageSize(QPageSize::Letter);
    definition.orientation = QPageLayout::Landscape;
    definition.titleFont = QFont(QStringLiteral("Tahoma"), 14, QFont::Bold);
    definition.cellFont = QFont(QStringLiteral("Tahoma"), 8);
    definition.pageFooterLeft = {QStringLiteral("Date&Time printed:"), report::kDateTimePrintedField};
    definition.dateMask = AppSettings.format_date;
    definition.pageFooterRight = {QStringLiteral("Page:"), report::kPageOfPagesField};
    definition.printFooters = true;
    definition.drawingStyle = report::GridDrawingStyle::Flat;
    return definition;
}

QIcon themeIcon(const char* name, QStyle::StandardPixmap fallback, const QStyle* style)
{
    return QIcon::fromTheme(QString::fromLatin1(name), style->standardIcon(fallback));
}

} // namespace

TFMain::TFMain(QWidget* parent) : QMainWindow(parent), ui(new Ui::TFMain)
{
    UseIconTheme(); // before any icon is looked up: misses are remembered
    ui->setupUi(this);
    ui::centreOnFirstShow(this);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    SetUpInvoiceGrid();
    SetUpPrinting();
    SetUpSplashTimer();
    SetUpPopupMenu();
    SetUpMenuIcons();
    ConnectCommands();
    FormCreate();
}

TFMain::~TFMain()
{
    if (FMain == this)
        FMain = nullptr;
    delete ui;
}

grid::DataGrid* TFMain::invoiceGrid() const
{
    return ui->GrInvoice;
}

// --- the invoice grid -----------------------------------------------------------

void TFMain::SetUpInvoiceGrid()
{
    grid::DataGrid* grid = ui->GrInvoice;
    grid->view()->setObjectName(QStringLiteral("GrInvoiceDBTableView1"));
    grid->setColumns({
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
    });
    grid->setColumnsStretched(true);
    grid->setRowHeight(20);
    grid->setGroupColumn(QStringLiteral("invoice_id"));
    // The second sort key: the same for all lines of an invoice, so the lines
    // keep the query's order within their group.
    grid->setSortColumn(QStringLiteral("customer"), Qt::AscendingOrder);
    // The masks come in FormShow, once the settings are loaded.
    grid->setSummaries(grid::SummaryPlace::Footer, invoiceSummaries());
    grid->setSummaries(grid::SummaryPlace::GroupFooter, invoiceSummaries());
    // The grid reads what it shows: the invoices with their sums at once, an
    // invoice's lines when they come into view. ADOQrsum holds the focused
    // invoice's lines with the focused line current, for the commands.
    grid->setGroupedSource(Dtmd->ADOQrsumGroups);
    connect(grid, &grid::DataGrid::focusedRowChanged, this,
            [this] { ui::runCommand([this] { FollowFocusedLine(); }); });
}

void TFMain::FollowFocusedLine()
{
    grid::DataGrid* grid = ui->GrInvoice;
    const int row = grid->focusedRow();
    if (row < 0) {
        Dtmd->OpenSummaryOfInvoice(std::nullopt);
        return;
    }
    // A group row stands for its first line.
    const grid::GridModel* model = grid->model();
    Dtmd->OpenSummaryOfInvoice(model->lineValue(row, QStringLiteral("invoice_id")).toString(),
                               qMax(0, model->lineStatementPosition(row)));
}

void TFMain::ApplySummaryFormats()
{
    const QString masks[] = {AppSettings.format_qty, AppSettings.format_price, AppSettings.format_price,
                             AppSettings.format_price, AppSettings.format_price};
    for (int item = SumQty; item <= SumTotal; ++item) {
        ui->GrInvoice->setSummaryDisplayFormat(grid::SummaryPlace::Footer, item, masks[item]);
        ui->GrInvoice->setSummaryDisplayFormat(grid::SummaryPlace::GroupFooter, item, masks[item]);
    }
}

void TFMain::RefreshInvoiceGrid()
{
    // Read anew; the grid keeps its focused invoice and line, and ADOQrsum follows them.
    db::GroupedSource* summary = Dtmd->ADOQrsumGroups;
    if (summary->isOpen())
        summary->refresh();
    else
        summary->open();
}

void TFMain::SetUpPrinting()
{
    dxComponentPrinter1Link1 =
        new report::GridReportLink(ui->GrInvoice, invoiceSummaryPrintDefinition(), this);
    dxComponentPrinter1Link1->setObjectName(QStringLiteral("dxComponentPrinter1Link1"));
}

void TFMain::SetUpSplashTimer()
{
    // It runs from the splash on until its fourth tick.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

void TFMain::SetUpPopupMenu()
{
    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("PopupMenuInvoice"));
    m_popupMenu->addAction(ui->ExpandAllInvoice1);
    m_popupMenu->addAction(ui->HideAll1);
    m_popupMenu->addSeparator();
    m_popupMenu->addAction(ui->NewInvoice1);
    m_popupMenu->addAction(ui->EditInvoice1);
    m_popupMenu->addAction(ui->DeleteInvoice2);
    m_popupMenu->addSeparator();
    m_popupMenu->addAction(ui->PrintInvoice1);
    auto* printReport = new QMenu(m_popupMenu);
    printReport->setObjectName(QStringLiteral("PrintReportMenu"));
    printReport->addAction(ui->ShowDetails1);
    printReport->addAction(ui->NotShowdetails1);
    ui->PrintReport1->setMenu(printReport);
    m_popupMenu->addAction(ui->PrintReport1);
    ui->GrInvoice->setPopupMenu(m_popupMenu);
}

void TFMain::UseIconTheme()
{
    // A desktop without an icon theme of its own still gets one coherent set where
    // the system has it; the style's icons stand in for what is missing.
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}

void TFMain::SetUpMenuIcons()
{
    const QStyle* s = style();
    ui->N9->setIcon(themeIcon("application-exit", QStyle::SP_DialogCloseButton, s));
    ui->N11->setIcon(themeIcon("system-users", QStyle::SP_DirHomeIcon, s));
    ui->N12->setIcon(themeIcon("emblem-package", QStyle::SP_DriveFDIcon, s));
    ui->N2->setIcon(themeIcon("preferences-system", QStyle::SP_ComputerIcon, s));
    ui->otalSalesGroupbyCustomer1->setIcon(themeIcon("help-about", QStyle::SP_MessageBoxInformation, s));
    const QIcon newInvoice = themeIcon("document-new", QStyle::SP_FileIcon, s);
    const QIcon editInvoice = themeIcon("document-properties", QStyle::SP_FileDialogDetailedView, s);
    const QIcon deleteInvoice = themeIcon("edit-delete", QStyle::SP_TrashIcon, s);
    const QIcon printInvoice = themeIcon("document-print", QStyle::SP_DialogSaveButton, s);
    for (QAction* a : {ui->mnu_newInvoice, ui->NewInvoice1})
        a->setIcon(newInvoice);
    for (QAction* a : {ui->mnu_editInvoice, ui->EditInvoice1})
        a->setIcon(editInvoice);
    for (QAction* a : {ui->mnu_deleteInvoice, ui->DeleteInvoice2})
        a->setIcon(deleteInvoice);
    for (QAction* a : {ui->mnu_printInvoice, ui->PrintInvoice1})
        a->setIcon(printInvoice);
    ui->ExpandAllInvoice1->setIcon(themeIcon("go-down", QStyle::SP_ArrowDown, s));
    ui->HideAll1->setIcon(themeIcon("go-up", QStyle::SP_ArrowUp, s));
    ui->PrintReport1->setIcon(themeIcon("document-print-preview", QStyle::SP_FileDialogContentsView, s));
    ui->ShowDetails1->setIcon(themeIcon("format-justify-fill", QStyle::SP_FileDialogDetailedView, s));
    ui->NotShowdetails1->setIcon(themeIcon("format-justify-left", QStyle::SP_FileDialogListView, s));
}

void TFMain::ConnectCommands()
{
    auto bind = [this](QAction* action, void (TFMain::*handler)()) {
        connect(action, &QAction::triggered, this,
                [this, handler] { ui::runCommand([this, handler] { (this->*handler)(); }); });
    };
    bind(ui->N9, &TFMain::N9Click);
    bind(ui->N11, &TFMain::N11Click);
    bind(ui->N12, &TFMain::N12Click);
    bind(ui->mnu_newInvoice, &TFMain::mnu_newInvoiceClick);
    bind(ui->NewInvoice1, &TFMain::mnu_newInvoiceClick);
    bind(ui->mnu_editInvoice, &TFMain::mnu_editInvoiceClick);
    bind(ui->EditInvoice1, &TFMain::mnu_editInvoiceClick);
    bind(ui->mnu_deleteInvoice, &TFMain::mnu_deleteInvoiceClick);
    bind(ui->DeleteInvoice2, &TFMain::mnu_deleteInvoiceClick);
    bind(ui->mnu_printInvoice, &TFMain::mnu_printInvoiceClick);
    bind(ui->PrintInvoice1, &TFMain::mnu_printInvoiceClick);
    bind(ui->N2, &TFMain::N2Click);
    bind(ui->otalSalesGroupbyCustomer1, &TFMain::otalSalesGroupbyCustomer1Click);
    bind(ui->ExpandAllInvoice1, &TFMain::ExpandAllInvoice1Click);
    bind(ui->HideAll1, &TFMain::HideAll1Click);
    bind(ui->ShowDetails1, &TFMain::ShowDetails1Click);
    bind(ui->NotShowdetails1, &TFMain::NotShowdetails1Click);
    // "Print Report" only opens its sub-menu.
    connect(ui->GrInvoice, &grid::DataGrid::rowDoubleClicked, this,
            [this] { ui::runCommand([this] { mnu_editInvoiceClick(); }); });
    // Return on a line opens its invoice, as a double click does.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* open = new QShortcut(QKeySequence(key), ui->GrInvoice->view());
        open->setContext(Qt::WidgetShortcut);
        connect(open, &QShortcut::activated, this,
                [this] { ui::runCommand([this] { mnu_editInvoiceClick(); }); });
    }
}

// --- start-up ---------------------------------------------------------------------

void TFMain::FormCreate()
{
    setWindowTitle(QStringLiteral("Brimvale"));
    ShowSplash();
    OpenDatabase();
    m_maximizeOnce = true;
}

void TFMain::ShowSplash()
{
    // The about window serves as the splash. It is modal, so the database is
    // opened (and any warning or first-run dialog shown) only once it has gone,
    // by the timer's fourth tick or a click.
    Timer1->start();
    m_timerTicks = 0;
    ShowAbout();
}

void TFMain::ShowAbout()
{
    TFAbout about(this);
    m_openAbout = &about;
    ui::messages().execModal(&about);
    m_openAbout = nullptr;
}

void TFMain::Timer1Timer()
{
    if (m_timerTicks < 3) {
        ++m_timerTicks;
        return;
    }
    // The fourth tick: the timer has done its work for the run. It closes the
    // about window only; any other dialog open now stays.
    Timer1->stop();
    if (m_openAbout)
        m_openAbout->reject();
}

void TFMain::OpenDatabase()
{
    const ProgramDatabase database = DatabaseOfThisProgram();
    const QString& path = database.path;
    const QString warning = QStringLiteral("Cannot load database '%1', Please restore program.").arg(path);
    if (database.madeAtFirstStart && !QFileInfo::exists(path)) {
        // An installed program's first start: the user's own database, which the
        // first-run settings below fill as for any new file.
        try {
            MakeDatabaseAtFirstStart(path);
        } catch (const db::DbError& e) {
            ui::messages().warning(warning + u'\n' + e.text());
            return;
        }
    }
    if (!QFileInfo::exists(path)) {
        // A first installation has no database yet: the warning says how to make one.
        ui::messages().warning(
            warning +
            QStringLiteral("\n\nTo start with a new, empty database, make it "
                           "with the companion tool and start again:\n%1 init \"%2\"")
                .arg(QDir::toNativeSeparators(QDir(ProgramFolder()).filePath(QStringLiteral("brimvale-db"))),
                     QDir::toNativeSeparators(path)));
        return;
    }
    if (Dtmd->ADOConn->isOpen())
        Dtmd->ADOConn->close();
    // A file that names a server is only the pointer to it: the program works on
    // the server alone (the file is neither migrated nor read further), and ends
    // when the server cannot be reached.
    const QString server = data::ServerLinkOfFile(path);
    if (server.isEmpty() && !BringDatabaseUpToDate(path))
        return;
    Dtmd->ADOConn->setConnectionString(server.isEmpty() ? BuildConnectionString(path)
                                                        : data::ServerConnectionString(server));
    // A file of a million invoice lines takes the better part of a second to
    // check: the window shows meanwhile, and every write waits for the verdict.
    // (The companion tool checks before it goes on.)
    Dtmd->ADOConn->setIntegrityCheckedInBackground(true);
    try {
        Dtmd->ADOConn->open();
    } catch (const db::DbError& e) {
        // A file that is not our database is never written to; the program ends
        // as it does for a missing file, since it could show no data. A server is
        // named without its password, with the reason it could not be used.
        ui::messages().warning(server.isEmpty()
                                   ? warning
                                   : QStringLiteral("Cannot load database '%1', Please restore program.\n%2")
                                         .arg(Dtmd->ADOConn->databasePath(), e.text().trimmed()));
        return;
    }
    m_startupSucceeded = true;
    connect(Dtmd->ADOConn, &db::Connection::integrityCheckFailed, this, &TFMain::DatabaseFoundDamaged,
            Qt::UniqueConnection);
    // A file this user cannot write still shows its data; say once, now, that
    // nothing can be saved, rather than at the first refused save.
    const bool readOnly = Dtmd->ADOConn->isReadOnly();
    if (readOnly)
        ui::messages().warning(Dtmd->ADOConn->readOnlyText());
    LoadDefaultSettings();
    // The first-run settings could not be stored in a read-only file: the
    // defaults stay in force.
    if (!LoadSettings() && !readOnly)
        FirstRunSettings();
}

void TFMain::DatabaseFoundDamaged()
{
    // The check of the file's structure ran beside the first reads and failed.
    // Nothing was written to the file (every write waits for the check); the
    // program ends as it does for a file it cannot open at start-up.
    ui::messages().warning(QStringLiteral("Cannot load database '%1', Please restore program.")
                               .arg(DatabaseOfThisProgram().path));
    hide();
    QCoreApplication::exit(1);
}

bool TFMain::BringDatabaseUpToDate(const QString& path)
{
    // A file of an older schema is migrated (after a backup copy beside it); one
    // that cannot be, or that a newer program wrote, is refused with the reason.
    try {
        data::MigrateDatabaseFile(path);
    } catch (const db::DbError& e) {
        ui::messages().warning(e.text());
        return false;
    }
    return true;
}

void TFMain::FirstRunSettings()
{
    // No settings row yet: the settings dialog comes before the main window.
    ui::runCommand([] { RunFirstRunSettings(); });
}

void TFMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        ui::runCommand([this] { FormShow(); });
    }
}

void TFMain::FormShow()
{
    for (db::DataSet* set : std::initializer_list<db::DataSet*>{Dtmd->ADOTbInvoice, Dtmd->ADOTbInvoiceDetail,
                                                                Dtmd->ADOTbCustomer, Dtmd->ADOTbProduct}) {
        if (set->isOpen())
            set->close();
        set->open();
    }
    // The formats first: set on a grid of a hundred thousand groups, each would
    // repaint every footer.
    ApplySummaryFormats();
    Dtmd->ADOQrsumGroups->close();
    Dtmd->ADOQrsumGroups->open();
    if (!Dtmd->ADOQrsum->isOpen())
        FollowFocusedLine();
}

void TFMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TFMain::FormResize()
{
    if (m_maximizeOnce && !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
        m_maximizeOnce = false;
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

// --- commands of the browser ------------------------------------------------------

namespace {

// What the browser's commands say when no invoice line is focused (the browser is empty).
QString NothingFocused(const QString& command)
{
    return QStringLiteral("No invoice is chosen in the list, so there is nothing to %1.").arg(command);
}

} // namespace

void TFMain::N9Click()
{
    if (ui::messages().confirm(QStringLiteral("Do you sure to exit program?")))
        close();
}

void TFMain::mnu_deleteInvoiceClick()
{
    db::DataSet* lines = Dtmd->ADOQrsum;
    db::DataSet* invoices = Dtmd->ADOTbInvoice;
    // With no focused line there is no invoice to name; the command says so rather
    // than offer whichever invoice row happens to be current.
    if (!lines->isOpen() || lines->currentRow() < 0)
        throw db::DbError(NothingFocused(QStringLiteral("delete")));
    const QString number = lines->asString("invoice_id");
    // A line whose invoice row is missing still names its invoice: its lines go.
    const bool hasInvoiceRow = Dtmd->LocateInvoice(number);
    // An invoice open in another desk's editor is not deleted under it: this desk
    // holds it while deleting, and lets go when done.
    const QString claimKey =
        hasInvoiceRow && !Dtmd->ADOConn->isReadOnly() ? QString::number(invoices->currentRowId()) : QString();
    if (!claimKey.isEmpty()) {
        if (const auto holder = Dtmd->Desks().claimRecord(*Dtmd->ADOConn, "tinvoice_master", claimKey)) {
            ui::messages().warning(
                QStringLiteral("Invoice %1 is open at another desk (user %2 on %3); it cannot be deleted "
                               "until it is closed there.")
                    .arg(number, holder->user, holder->host));
            return;
        }
    }
    struct Release
    {
        QString key;
        ~Release()
        {
            if (key.isEmpty() || !Dtmd || !Dtmd->ADOConn->isOpen())
                return;
            try {
                Dtmd->Desks().releaseRecord(*Dtmd->ADOConn, "tinvoice_master", key);
            } catch (const db::DbError&) {
                // The mark names this process: another desk sees it as left behind once it ends.
            }
        }
    } release{claimKey};
    if (!ui::messages().confirm(
            QStringLiteral("This invoice will be permanent delete,Do you want to delete invoice : %1?")
                .arg(number)))
        return;

    // The invoice row and its lines go together or not at all.
    bool invoiceRowDropped = false;
    try {
        db::Transaction transaction(*Dtmd->ADOConn);
        if (hasInvoiceRow) {
            invoices->deleteRecord();
            invoiceRowDropped = true;
        }
        DeleteInvoiceLines(number);
        transaction.commit();
    } catch (...) {
        // The rollback brought the invoice row back in the file; the table
        // dataset had already dropped it from its rows, so it reads them again.
        if (invoiceRowDropped) {
            try {
                invoices->refresh();
            } catch (const db::DbError&) {
                // The first error is the one the user needs to read.
            }
        }
        throw;
    }
    RefreshInvoiceGrid();
}

void TFMain::DeleteInvoiceLines(const QString& invoiceNumber)
{
    db::QueryDataSet* query = Dtmd->ADOQr;
    if (query->isOpen())
        query->close();
    query->sql().clear();
    query->sql().append(QStringLiteral("DELETE FROM TINVOICE_DETAIL WHERE INVOICE_ID = ") +
                        sqlStringLiteral(invoiceNumber));
    query->execSql();
}

void TFMain::ExpandAllInvoice1Click()
{
    ui->GrInvoice->setAlwaysExpanded(true);
}

void TFMain::HideAll1Click()
{
    // Collapsing every group also ends the always-expanded mode.
    ui->GrInvoice->collapseAll();
}

// --- commands whose windows come later ---------------------------------------------

void TFMain::N11Click()
{
    TFCustomer list(this);
    ui::messages().execModal(&list);
}

void TFMain::N12Click()
{
    TFProduct list(this);
    ui::messages().execModal(&list);
}

void TFMain::mnu_newInvoiceClick()
{
    TFInvoice editor(this);
    Dtmd->ADOTbInvoice->insert();
    ui::messages().execModal(&editor);
    RefreshAfterEditor();
}

void TFMain::mnu_editInvoiceClick()
{
    db::DataSet* lines = Dtmd->ADOQrsum;
    // With no focused line there is no invoice to open: the editor never opens on
    // whichever invoice row happens to be current.
    if (!lines->isOpen() || lines->currentRow() < 0)
        throw db::DbError(NothingFocused(QStringLiteral("edit")));
    const QString number = lines->asString("invoice_id");
    TFInvoice editor(this);
    if (!Dtmd->LocateInvoice(number)) {
        ui::messages().warning(QStringLiteral("Cannot find invoice : %1.").arg(number));
        return;
    }
    ui::messages().execModal(&editor);
    RefreshAfterEditor();
}

void TFMain::RefreshAfterEditor()
{
    // The browser shows the invoice as stored and keeps it focused where it can.
    const QString number =
        Dtmd->ADOTbInvoice->isOpen() ? Dtmd->ADOTbInvoice->asString("invoice_id") : QString();
    RefreshInvoiceGrid();
    if (!number.isEmpty())
        ui->GrInvoice->focusGroup(number);
}

void TFMain::mnu_printInvoiceClick()
{
    // With no focused line there is no invoice to name: the command says so, and
    // nothing prints rather than whichever invoice row happens to be current.
    db::DataSet* lines = Dtmd->ADOQrsum;
    if (!lines->isOpen() || lines->currentRow() < 0)
        throw db::DbError(NothingFocused(QStringLiteral("print")));
    printing::PrintInvoice(lines->asString("invoice_id"), this);
}

void TFMain::N2Click()
{
    TFConfig dialog(this);
    ui::messages().execModal(&dialog);
}

void TFMain::otalSalesGroupbyCustomer1Click()
{
    ShowAbout();
}

// --- the printed invoice summary ----------------------------------------------------

void TFMain::ShowDetails1Click()
{
    // The grid prints as it is shown, so every invoice is opened first; it stays
    // so after the preview.
    ExpandAllInvoice1Click();
    dxComponentPrinter1Link1->setReportTitle(QStringLiteral("Invoice Summary Details Report"));
    dxComponentPrinter1Link1->setDateMask(AppSettings.format_date);
    dxComponentPrinter1Link1->preview(this);
}

void TFMain::NotShowdetails1Click()
{
    // Collapsed, each invoice prints as its group row and its sums.
    HideAll1Click();
    dxComponentPrinter1Link1->setReportTitle(QStringLiteral("Invoice Summary Report"));
    dxComponentPrinter1Link1->setDateMask(AppSettings.format_date);
    dxComponentPrinter1Link1->preview(this);
}
