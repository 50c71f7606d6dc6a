#pragma once

#include <QMainWindow>
#include <QPointer>

class QDialog;
class QMenu;
class QTimer;

class DataModule;
namespace Ui {
class MainWindow;
}

namespace grid {
class DataGrid;
}

namespace report {
class GridReportLink;
}

// The main window: the invoice browser and the hub from which every other
// window is opened. It opens the database and loads the settings while it is
// created; when the database cannot be used it says so and the program ends.
//
// The browser is the grid invoiceGrid over the summary query (one line per invoice
// line), grouped by invoice with sums per invoice and over everything.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(DataModule& data, QWidget* parent = nullptr);
    ~MainWindow() override;

    // False when start-up found no usable database: the program ends unshown.
    bool startupSucceeded() const { return m_startupSucceeded; }

    void setUpWindow();
    void openDatabase();
    void fillOnFirstShow();
    void fitToScreen();

    // Re-reads the summary query, so the grid shows the invoices as stored; for
    // the windows that change invoices.
    void refreshInvoiceGrid();
    grid::DataGrid* invoiceGrid() const;

    // Commands of the main menu and of the grid's pop-up menu. The items of both
    // menus that share a caption run the same command.
    void exitProgram();               // Exit
    void showCustomers();             // Customers...
    void showProducts();              // Products...
    void newInvoice();                // New Invoice...
    void editInvoice();               // Edit Invoice... (also a double click on a line)
    void deleteInvoice();             // Delete Invoice
    void cancelInvoice();             // Cancel Invoice...
    void cancelAndReplaceInvoice();   // Cancel and Replace...
    void newCreditNote();             // New Credit Note...
    void newDebitNote();              // New Debit Note...
    void printInvoice();              // Print Invoice...
    void emailInvoice();              // E-mail Invoice...
    void showSalesTaxReport();        // Sales Tax Report...
    void showSettings();              // Settings...
    void showAbout();                 // About...
    void expandAllInvoices();         // Expand All...
    void collapseAllInvoices();       // Collapse All....
    void printReportWithDetails();    // Print Report > Show Details....
    void printReportWithoutDetails(); // Print Report > Not Show Details...

    // The splash timer's tick: it closes the about window at the fourth tick.
    void advanceSplash();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    DataModule& m_data;
    void showSplash();
    void openAboutWindow();
    void setUpPrinting();
    void setUpSplashTimer();
    void databaseFoundDamaged();
    void setUpInvoiceGrid();
    void followFocusedLine();
    void setUpPopupMenu();
    static void useIconTheme();
    void setUpMenuIcons();
    void connectCommands();
    void applySummaryFormats();
    void refreshAfterEditor();
    // The number of the invoice of the focused line; refuses, naming the command, when none is.
    QString focusedInvoice(const QString& command) const;
    // Opens the editor on a document just made by a command (a replacement, a note).
    void editNewDocument(const QString& number);

    Ui::MainWindow* ui;
    QMenu* m_popupMenu = nullptr;
    report::GridReportLink* m_reportLink = nullptr; // the printed invoice summary
    QTimer* m_splashTimer = nullptr;                // the splash timer
    int m_timerTicks = 0;
    QPointer<QDialog> m_openAbout; // the about window on the screen, if any
    bool m_maximizeOnce = false;
    bool m_shown = false;
    bool m_startupSucceeded = false;
};
