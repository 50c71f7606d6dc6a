// "Print Invoice..." in the main menu and in the grid's pop-up menu previews the
// invoice of the focused line; with no line in the browser it says there is nothing to print.

#include "app/database_location.h"
#include "app/main_window.h"
#include "data/data_module.h"
#include "platform/grid/data_grid.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/grid_tree_view.h"
#include "platform/report/print_preview_window.h"
#include "printing/invoice_report.h"
#include "test_support.h"

#include <QAction>
#include <QtTest>

class TestPrintInvoiceMenu : public QObject
{
    Q_OBJECT

private slots:
    // Keeps the application running when a test resets its window, so the tests that follow in the
    // same process still have an event loop.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void cleanup()
    {
        // The window is released first and the temporary database last, the reverse of
        // openWindow's order, so each object goes before those made ahead of it.
        m_window.reset();
        m_module.reset();
        m_messages.reset();
        m_db.reset();
    }

    // Runs printsTheFocusedInvoice once per action object name, so the main-menu entry and the
    // pop-up entry are held to the same result.
    void printsTheFocusedInvoice_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("main menu") << "printInvoiceAction";
        QTest::newRow("pop-up menu") << "printInvoicePopupAction";
    }

    void printsTheFocusedInvoice()
    {
        QFETCH(QString, action);
        // The two invoice ids share a prefix. A lookup by prefix or by first match would pick
        // INV-10 and print Alpha Co instead of Beta Ltd.
        openWindow(
            {"INSERT INTO tcustomer (customer_id, customer_name) VALUES ('C1', 'Alpha Co'), ('C2', 'Beta "
             "Ltd')",
             "INSERT INTO tinvoice_master (invoice_id, customer_id, total_invoice) VALUES "
             "('INV-10', 'C1', 16.05), ('INV-1', 'C2', 224)",
             "INSERT INTO tinvoice_detail (invoice_id, item_id, item_name, item_qty, item_total) VALUES "
             "('INV-10', 'P1', 'Pen', 10, 16.05), ('INV-1', 'P2', 'Ink', 2, 224)"});
        // INV-1 stands after INV-10, which its number is a prefix of.
        grid::DataGrid* grid = m_window->invoiceGrid();
        int group = -1;
        // Keeps the group whose text has INV-1 but not INV-10. With both invoices in the grid only
        // one row passes, and group stays -1 if none does.
        for (int g = 0; g < grid->model()->rowCount(); ++g)
            if (grid->model()->groupIndex(g).data().toString().contains("INV-1") &&
                !grid->model()->groupIndex(g).data().toString().contains("INV-10"))
                group = g;
        QVERIFY(group >= 0);
        // Setting the current index is what moves the line summary to the chosen invoice. The next
        // check proves the focus reached the data before anything is printed.
        grid->view()->setCurrentIndex(grid->model()->groupIndex(group));
        QCOMPARE(testData().lineSummary->asString("invoice_id"), QStringLiteral("INV-1"));

        QStringList printed;
        // The preview reaches the test through this hook. It reads the first page of the banded
        // report and keeps only the invoice id and customer name texts, in the order the items
        // stand on the page.
        m_messages->onShowAndWait = [&](QWidget* window) {
            auto* preview = qobject_cast<report::PrintPreviewWindow*>(window);
            QVERIFY(preview);
            auto& form = static_cast<InvoiceDocument&>(preview->document());
            for (const report::PlacedItem& item : form.bandedReport.pages().first().items)
                if (item.element == "invoice_id" || item.element == "customer_name")
                    printed << item.text;
        };
        m_window->findChild<QAction*>(action)->trigger();
        // No message at all means the action went straight to the preview, without a warning.
        QVERIFY2(m_messages->texts().isEmpty(), qPrintable(m_messages->texts().join('\n')));
        // The expected order follows the item order on the first page, not the order of the fields
        // in the table.
        QCOMPARE(printed, QStringList({"Beta Ltd", "INV-1"}));
    }

    void anEmptyBrowserPrintsNothing()
    {
        // Only the settings row is stored, so the browser has no line to focus.
        openWindow({});
        bool previewed = false;
        m_messages->onShowAndWait = [&](QWidget*) { previewed = true; };
        m_window->findChild<QAction*>("printInvoiceAction")->trigger();
        // The action must stop at its message and never open a preview.
        QVERIFY(!previewed);
        QCOMPARE(m_messages->texts(),
                 QStringList{"No invoice is chosen in the list, so there is nothing to print."});
    }

private:
    // Every test starts from a settings row with the invoice prefix and formats, then adds its own
    // rows. The program folder is set before the module and window are made, and they then start
    // on it.
    void openWindow(const QStringList& fixture)
    {
        m_db = std::make_unique<testing::TempDatabase>();
        m_messages = std::make_unique<testing::ScriptedMessages>();
        m_db->exec(
            QStringList{"INSERT INTO tconfig (company_name, tax_id, format_price, format_qty, format_date, "
                        "invoice_prefix, startinvoice_no) VALUES ('Test Co', '0105559876543', "
                        "'#,##0.00', '#0', 'dd/mm/yyyy', 'INV-', '0000001')"} +
            fixture);
        setProgramFolderForTesting(m_db->folder());
        m_module = std::make_unique<DataModule>();
        setTestData(m_module.get());
        m_window = std::make_unique<MainWindow>(testData());
        // A failed start-up is recorded as a failure before the window is shown.
        QVERIFY(m_window->startupSucceeded());
        m_window->show();
    }

    // The members are declared database first and window last, so destruction runs window first
    // even if cleanup did not.
    std::unique_ptr<testing::TempDatabase> m_db;
    std::unique_ptr<testing::ScriptedMessages> m_messages;
    std::unique_ptr<DataModule> m_module;
    std::unique_ptr<MainWindow> m_window;
};

QTEST_MAIN(TestPrintInvoiceMenu)
#include "tst_print_invoice_menu.moc"
