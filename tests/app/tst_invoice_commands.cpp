// The main window's New Invoice and Edit Invoice: a whole invoice written from
// the browser, through the editor and the line dialog, and back in the browser.
#include "app/database_location.h"
#include "app/main_window.h"
#include "data/data_module.h"
#include "invoice/invoice_window.h"
#include "platform/grid/data_grid.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/grid_tree_view.h"
#include "program_start.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QtTest>

using grid::SummaryPlace;
using testing::retype;
using testing::rowsOf;

namespace {

const QStringList kFixture = {
    "INSERT INTO tconfig (company_name, vat_rate, format_price, format_qty, format_date, invoice_prefix, "
    "customer_prefix, product_prefix, startinvoice_no, startcustomer_no, startproduct_no) "
    "VALUES ('Test Co', 7, '#,##0.00', '#,##0', 'dd/mm/yyyy', 'INV-', 'CUS-', 'PRD-', '0000001', '0000001', "
    "'0000001')",
    "INSERT INTO tproduct VALUES ('PRD-0000001', 'Teak chair', '', 600, 1000, 'piece', 1, 0), "
    "('PRD-0000002', 'Rice 5 kg', '', 150, 200, 'bag', 0, 0)",
};

void click(QWidget* parent, const char* name)
{
    auto* button = parent->findChild<QAbstractButton*>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    if (button->focusPolicy() != Qt::NoFocus)
        button->setFocus(Qt::MouseFocusReason);
    button->click();
}

void tab()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

bool showAndActivate(QDialog* dialog)
{
    dialog->show();
    dialog->activateWindow();
    return QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; });
}

} // namespace

class TestInvoiceCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init();
    void cleanup();

    void typicalInvoiceFromTheBrowser();
    void editInvoiceOpensTheFocusedInvoice_data();
    void editInvoiceOpensTheFocusedInvoice();
    void editInvoiceWithoutAnInvoiceRowOpensNothing();
    void newInvoiceClosedWithNoLeavesNoTrace();
    void aNewInvoiceIsStoredAtOnceAndItsNumberComesBackWhenAbandoned();
    void anInvoiceStoredAtAnotherDeskIsEditedAndDeletedFromTheBrowser();

private:
    void openWindow(const QStringList& extra = {});
    // Every modal window of the program comes here, named by its class.
    QHash<QString, std::function<void(QDialog*)>> m_scripts;
    QStringList m_opened;

    std::unique_ptr<testing::TempDatabase> m_db;
    std::unique_ptr<testing::ScriptedMessages> m_messages;
    std::unique_ptr<DataModule> m_module;
    std::unique_ptr<MainWindow> m_window;
};

void TestInvoiceCommands::init()
{
    m_db = std::make_unique<testing::TempDatabase>();
    m_messages = std::make_unique<testing::ScriptedMessages>();
    m_scripts.clear();
    m_opened.clear();
    m_messages->onModal = [this](QDialog* dialog) {
        m_opened << dialog->objectName();
        const auto script = m_scripts.value(dialog->objectName());
        if (!script || !showAndActivate(dialog)) {
            dialog->reject();
            return dialog->result();
        }
        script(dialog);
        if (dialog->isVisible())
            dialog->close();
        return dialog->result();
    };
}

void TestInvoiceCommands::cleanup()
{
    m_window.reset();
    m_module.reset();
    m_messages.reset();
    m_db.reset();
}

void TestInvoiceCommands::openWindow(const QStringList& extra)
{
    m_db->exec(kFixture + extra);
    m_window = testing::startProgram(m_db->folder(), m_module);
    QVERIFY(m_window->startupSucceeded());
    QCOMPARE(m_opened, QStringList{"AboutWindow"}); // the splash of every start
    m_opened.clear();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// Drives the whole New Invoice command through scripted dialogs, then checks the stored rows, the
// editor's shown total and the refreshed browser.
void TestInvoiceCommands::typicalInvoiceFromTheBrowser()
{
    // A customer made on the spot, three lines: a discount in percent, one per
    // unit, one with shipping and without VAT. Then the browser shows it all.
    openWindow();
    // One scripted line for the line dialog; an empty field is left as the dialog fills it, and
    // only set fields are retyped.
    struct Line
    {
        QString product, qty, perUnit, percent, shipping;
    };
    QList<Line> lines = {{"Teak", "2", "", "10", ""}, {"Rice", "5", "20", "", "35"}};
    // Index of the next Line to use; it is captured by reference, so each opening of the line
    // dialog takes the following entry, and lines.value() gives an empty Line past the end.
    int nextLine = 0;
    // Creates the invoice's customer from inside the editor; the fixture's customer prefix and
    // start number make its id CUS-0000001.
    m_scripts["CustomerDialog"] = [](QDialog* dialog) {
        retype(dialog->findChild<QWidget*>("customerName"), QStringLiteral("บริษัท ทองไทย จำกัด"));
        retype(dialog->findChild<QWidget*>("customerContact"), QStringLiteral("คุณสมศรี"));
        retype(dialog->findChild<QWidget*>("customerPayment"), "CREDIT 3");
        click(dialog, "saveButton");
    };
    // The Tab after the product lookup moves focus out of the lookup before quantity and prices
    // are typed over.
    m_scripts["InvoiceLineDialog"] = [&](QDialog* dialog) {
        const Line l = lines.value(nextLine++);
        retype(dialog->findChild<QWidget*>("productLookup"), l.product);
        tab();
        retype(dialog->findChild<QWidget*>("productQty"), l.qty);
        if (!l.perUnit.isEmpty())
            retype(dialog->findChild<QWidget*>("productDiscount"), l.perUnit);
        if (!l.percent.isEmpty())
            retype(dialog->findChild<QWidget*>("ruleEdit"), l.percent);
        if (!l.shipping.isEmpty())
            retype(dialog->findChild<QWidget*>("productShipping"), l.shipping);
        click(dialog, "saveButton");
    };
    QString shownTotal;
    // The editor script sets the customer first and then adds two lines, and reads the total
    // before closing, because the dialog is gone once the action returns.
    m_scripts["InvoiceWindow"] = [&](QDialog* editor) {
        click(editor, "newCustomerButton");
        click(editor, "newLineButton");
        click(editor, "newLineButton");
        shownTotal = editor->findChild<QLineEdit*>("totalInvoice")->text();
        editor->close();
    };
    // The action runs its modal editor, and every dialog inside it, before trigger() returns, so
    // everything checked below is the final state.
    m_window->findChild<QAction*>("newInvoiceAction")->trigger();

    // Exactly the dialogs scripted above, in the order they opened; a dialog with no script would
    // also be listed here, because onModal records it before rejecting it.
    QCOMPARE(m_opened,
             (QStringList{"InvoiceWindow", "CustomerDialog", "InvoiceLineDialog", "InvoiceLineDialog"}));
    // No message box of any kind was shown; on failure their texts are printed.
    QVERIFY2(m_messages->shown.isEmpty(), qPrintable(m_messages->texts().join('\n')));
    QCOMPARE(rowsOf("SELECT invoice_id, customer_id, contact_name, method_payment, "
                    "julianday(due_date) - julianday(issue_date) FROM tinvoice_master"),
             QStringList{"INV-0000001|CUS-0000001|คุณสมศรี|CREDIT 30|30"});
    // Teak: 2 x 900 = 1800, VAT 126. Rice: 5 x 180 = 900, no VAT, shipping 35.
    QCOMPARE(rowsOf("SELECT item_id, item_extended, round(item_vatamt, 6), item_total, item_shipping "
                    "FROM tinvoice_detail ORDER BY rowid"),
             (QStringList{"PRD-0000001|1800|126|1926|0", "PRD-0000002|900|0|900|35"}));
    // Worked through: Teak 2 x 1000 = 2000 less 10 % = 1800, VAT 7 % = 126; Rice 5 x 200 = 1000
    // less 20 per unit = 900. Before discount 3000, discount 200 + 100 = 300, after 2700, and the
    // invoice 2700 + 126 VAT + 35 shipping = 2861; round() keeps float noise out of the text
    // compare.
    QCOMPARE(rowsOf("SELECT total_before_discount, total_discount, total_after_discount, total_shipping, "
                    "round(total_tax, 6), round(total_invoice, 6) FROM tinvoice_master"),
             QStringList{"3000|300|2700|35|126|2861"});
    // The editor shows the same 2861 through the fixture's price format '#,##0.00'.
    QCOMPARE(shownTotal, QStringLiteral("2,861.00"));

    // The browser was read again: the invoice is there, focused, with its sums.
    grid::DataGrid* browser = m_window->invoiceGrid();
    // One group per invoice, and the new one is the focused entry that lineSummary reads.
    QCOMPARE(browser->groupCount(), 1);
    QCOMPARE(testData().lineSummary->asString("invoice_id"), QStringLiteral("INV-0000001"));
    // 2,826.00 is the two item totals 1926 + 900 with the shipping left out; 35.00 is the shipping
    // alone.
    QCOMPARE(browser->summaryText(SummaryPlace::GroupFooter, 4, 0), QStringLiteral("2,826.00"));
    QCOMPARE(browser->summaryText(SummaryPlace::GroupFooter, 2, 0), QStringLiteral("35.00"));
    // 7 matches the two quantities 2 + 5, written with the '#,##0' quantity format.
    QCOMPARE(browser->summaryText(SummaryPlace::Footer, 0), QStringLiteral("7"));
}

// Each row pairs an invoice number with one way of opening it; INV-1 and INV-10 are both covered,
// so a match on the shorter key as a prefix would show up.
void TestInvoiceCommands::editInvoiceOpensTheFocusedInvoice_data()
{
    QTest::addColumn<QString>("invoice");
    QTest::addColumn<QString>("how");
    QTest::newRow("INV-1 by the menu") << "INV-1"
                                       << "menu";
    QTest::newRow("INV-10 by a double click") << "INV-10"
                                              << "double click";
    QTest::newRow("INV-1 by a double click") << "INV-1"
                                             << "double click";
    // The keyboard's way: Return on the focused line, as the grid's Enter key opens an entry.
    QTest::newRow("INV-10 by Return") << "INV-10"
                                      << "Return";
    QTest::newRow("INV-1 by Enter") << "INV-1"
                                    << "Enter";
}

void TestInvoiceCommands::editInvoiceOpensTheFocusedInvoice()
{
    // INV-10 stands before INV-1 in the table: a prefix match alone would open INV-10 for INV-1.
    QFETCH(QString, invoice);
    QFETCH(QString, how);
    // Two invoices of one line each, with INV-10 inserted first; any other line count in the
    // editor would mean lines of the other invoice were loaded.
    openWindow(
        {"INSERT INTO tinvoice_master (invoice_id, issue_date, due_date) VALUES "
         "('INV-10', '2024-04-01', '2024-04-01'), ('INV-1', '2024-01-05', '2024-01-05')",
         "INSERT INTO tinvoice_detail (invoice_id, item_id, item_name, item_qty, item_price, item_total) "
         "VALUES ('INV-10', 'PRD-0000001', 'Teak chair', 1, 1000, 1000), "
         "('INV-1', 'PRD-0000002', 'Rice 5 kg', 1, 200, 200)"});
    QString shownNumber;
    // Starts at -1 so a run in which the editor never opens cannot pass as a row count.
    int shownLines = -1;
    m_scripts["InvoiceWindow"] = [&](QDialog* dialog) {
        auto* editor = static_cast<InvoiceWindow*>(dialog);
        shownNumber = editor->findChild<QLineEdit*>("invoiceNo")->text();
        shownLines = editor->lineGrid()->model()->rowCount();
        retype(editor->findChild<QWidget*>("invoiceOrderno"), "PO-1");
        // Answers yes to the save question that closing the edited editor asks, so PO-1 is written
        // to the opened invoice.
        m_messages->confirmAnswers = {true};
        editor->close();
    };
    grid::DataGrid* browser = m_window->invoiceGrid();
    // Keeps every group open so the invoice's first line has a visible rect to click.
    browser->setAlwaysExpanded(true);
    // A click on the invoice's line focuses it; the commands read it from lineSummary.
    int group = -1;
    // Exact comparison of group keys; if no key matches, group stays -1 and the check below fails.
    for (int g = 0; g < browser->groupCount(); ++g)
        if (browser->model()->groupKey(g) == invoice)
            group = g;
    QVERIFY(group >= 0);
    grid::GridTreeView* view = browser->view();
    // Row 0, column 1 under the group index is the invoice's first detail line.
    const QModelIndex line = browser->model()->index(0, 1, browser->model()->groupIndex(group));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(line).center());
    QCOMPARE(testData().lineSummary->asString("invoice_id"), invoice);
    if (how == "double click") {
        // Waiting past the double-click interval keeps the focusing click above from being paired
        // with the first press of the double click.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(line).center());
    } else if (how == "Return" || how == "Enter") {
        // The key must reach the view itself, so the test waits until the earlier click has given
        // it focus.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view));
        QTest::keyClick(view, how == "Return" ? Qt::Key_Return : Qt::Key_Enter);
    } else {
        m_window->findChild<QAction*>("editInvoiceAction")->trigger();
    }
    QCOMPARE(m_opened, QStringList{"InvoiceWindow"});
    QCOMPARE(shownNumber, invoice);
    QCOMPARE(shownLines, 1);
    // The order number landed on the opened invoice alone, which rules out the editor writing to
    // the other one.
    QCOMPARE(rowsOf("SELECT invoice_id FROM tinvoice_master WHERE customer_order_no = 'PO-1'"),
             QStringList{invoice});
    // Read again, the browser keeps the edited invoice focused.
    QCOMPARE(testData().lineSummary->asString("invoice_id"), invoice);
}

// Every invoice command, from the menu and from the popup, meets an empty browser, and then a line
// whose invoice row does not exist.
void TestInvoiceCommands::editInvoiceWithoutAnInvoiceRowOpensNothing()
{
    openWindow();
    // An empty browser: each command says there is nothing to do, and does nothing.
    m_messages->confirmAnswers = {true};
    for (const char* command : {"editInvoiceAction", "editInvoicePopupAction", "deleteInvoiceAction",
                                "deleteInvoicePopupAction", "printInvoiceAction", "printInvoicePopupAction"})
        m_window->findChild<QAction*>(command)->trigger();
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(m_messages->texts("error"),
             QStringList({"No invoice is chosen in the list, so there is nothing to edit.",
                          "No invoice is chosen in the list, so there is nothing to edit.",
                          "No invoice is chosen in the list, so there is nothing to delete.",
                          "No invoice is chosen in the list, so there is nothing to delete.",
                          "No invoice is chosen in the list, so there is nothing to print.",
                          "No invoice is chosen in the list, so there is nothing to print."}));
    QCOMPARE(m_messages->texts().size(), 6); // no question asked
    // Nothing was created on the way, not even by the commands that would open an editor.
    QCOMPARE(rowsOf("SELECT COUNT(*) FROM tinvoice_master"), QStringList{"0"});
    // Cleared so the warning check below sees only the second half's messages.
    m_messages->shown.clear();

    // A line whose invoice row is missing: said so, and no other invoice opened.
    m_db->exec({"INSERT INTO tinvoice_master (invoice_id) VALUES ('INV-1')",
                "INSERT INTO tinvoice_detail (invoice_id, item_id) VALUES ('INV-9', 'PRD-0000001')"});
    // The invoices data set is opened only when an editor first needs it; it is re-read only if it
    // is already open, so it sees the INV-9 gap.
    if (testData().invoices->isOpen()) // read when an editor first needs them
        testData().invoices->refresh();
    // The browser is re-read, so its only line is INV-9's and that line becomes the focused one.
    m_window->refreshInvoiceGrid();
    m_window->findChild<QAction*>("editInvoiceAction")->trigger();
    QVERIFY(m_opened.isEmpty());
    // Only this warning is shown; INV-1, the one invoice that does exist, is not opened in its
    // place.
    QCOMPARE(m_messages->texts("warning"), QStringList{"Cannot find invoice : INV-9."});
}

// A new invoice whose editor is closed with No to the save question must leave no row, no pending
// insert and no browser entry.
void TestInvoiceCommands::newInvoiceClosedWithNoLeavesNoTrace()
{
    openWindow();
    m_scripts["InvoiceWindow"] = [&](QDialog* editor) {
        retype(editor->findChild<QWidget*>("invoiceOrderno"), "PO-NEVER");
        m_messages->confirmAnswers = {false};
        editor->close();
    };
    m_window->findChild<QAction*>("newInvoicePopupAction")->trigger();
    QCOMPARE(m_opened, QStringList{"InvoiceWindow"});
    // Closing asks one question and no other.
    QCOMPARE(m_messages->texts("confirm"), QStringList{"Do you want to save this invoice?"});
    QCOMPARE(rowsOf("SELECT COUNT(*) FROM tinvoice_master"), QStringList{"0"});
    // The invoices data set is back in Browse, so the new row was dropped and not left waiting to
    // be posted.
    QCOMPARE(testData().invoices->state(), db::DataSetState::Browse);
    QCOMPARE(m_window->invoiceGrid()->groupCount(), 0);
}

// A new invoice is written as soon as its editor opens and marked open for this process; answering
// No removes both, and the same number goes to the next new invoice.
void TestInvoiceCommands::aNewInvoiceIsStoredAtOnceAndItsNumberComesBackWhenAbandoned()
{
    // The existing INV-0000001 makes the new number INV-0000002.
    openWindow({"INSERT INTO tinvoice_master (invoice_id) VALUES ('INV-0000001')"});
    // The row is there with its number while the editor is open (no other desk
    // can take the number), and this desk has it marked open.
    QStringList whileOpen;
    m_scripts["InvoiceWindow"] = [&](QDialog* editor) {
        // Read from inside the editor: both master rows plus the open mark, as table name and this
        // process's pid.
        whileOpen = rowsOf("SELECT invoice_id FROM tinvoice_master ORDER BY invoice_id") +
                    rowsOf("SELECT record_table, process_id FROM topen_record");
        retype(editor->findChild<QWidget*>("invoiceOrderno"), "PO-GONE");
        m_messages->confirmAnswers = {false};
        editor->close();
    };
    m_window->findChild<QAction*>("newInvoicePopupAction")->trigger();
    QCOMPARE(whileOpen,
             QStringList({"INV-0000001", "INV-0000002",
                          QStringLiteral("tinvoice_master|%1").arg(QCoreApplication::applicationPid())}));
    // No: the row and the mark are gone, and the number is the next one's again.
    QCOMPARE(rowsOf("SELECT invoice_id FROM tinvoice_master"), QStringList{"INV-0000001"});
    // The open mark is removed along with the abandoned row.
    QCOMPARE(rowsOf("SELECT count(*) FROM topen_record"), QStringList{"0"});
    // Second round: the editor shows the same INV-0000002 again, and this time Yes keeps it with
    // its order number.
    m_scripts["InvoiceWindow"] = [&](QDialog* editor) {
        whileOpen = rowsOf("SELECT invoice_id FROM tinvoice_master ORDER BY invoice_id");
        retype(editor->findChild<QWidget*>("invoiceOrderno"), "PO-KEPT");
        m_messages->confirmAnswers = {true};
        editor->close();
    };
    m_window->findChild<QAction*>("newInvoicePopupAction")->trigger();
    QCOMPARE(whileOpen, QStringList({"INV-0000001", "INV-0000002"}));
    QCOMPARE(rowsOf("SELECT invoice_id, customer_order_no FROM tinvoice_master ORDER BY invoice_id"),
             QStringList({"INV-0000001|", "INV-0000002|PO-KEPT"}));
    // The mark also goes away when the invoice is saved.
    QCOMPARE(rowsOf("SELECT count(*) FROM topen_record"), QStringList{"0"});
}

// Rows written by another desk after start-up appear once the browser is refreshed, and Edit and
// Delete act on them by their exact number.
void TestInvoiceCommands::anInvoiceStoredAtAnotherDeskIsEditedAndDeletedFromTheBrowser()
{
    openWindow({"INSERT INTO tinvoice_master (invoice_id) VALUES ('INV-0000001')",
                "INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty) VALUES ('INV-0000001', "
                "'PRD-0000001', 1)"});
    // Another desk stores two invoices after this one read its tables; the browser shows them.
    m_db->exec({"INSERT INTO tinvoice_master (invoice_id, customer_order_no) VALUES ('INV-0000002', 'PO-B'), "
                "('INV-0000003', 'PO-C')",
                "INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty) VALUES ('INV-0000002', "
                "'PRD-0000001', 2), "
                "('INV-0000003', 'PRD-0000002', 3)"});
    // Re-reads the browser so the two new invoices appear as groups.
    m_window->refreshInvoiceGrid();
    QString shownNumber;
    m_scripts["InvoiceWindow"] = [&](QDialog* dialog) {
        shownNumber = dialog->findChild<QLineEdit*>("invoiceNo")->text();
        dialog->close();
    };
    // The user focuses the invoice's first line in the browser.
    QVERIFY(m_window->invoiceGrid()->focusGroup("INV-0000002", 0));
    QCOMPARE(testData().lineSummary->asString("invoice_id"), QStringLiteral("INV-0000002"));
    m_window->findChild<QAction*>("editInvoiceAction")->trigger();
    // No "cannot find" warning: the editor finds the invoice even though it was stored after
    // start-up.
    QCOMPARE(m_messages->texts("warning"), QStringList());
    QCOMPARE(shownNumber, QStringLiteral("INV-0000002"));

    // Deleting it takes the invoice row as well as its lines.
    QVERIFY(m_window->invoiceGrid()->focusGroup("INV-0000003", 0));
    QCOMPARE(testData().lineSummary->asString("invoice_id"), QStringLiteral("INV-0000003"));
    // Yes to the delete question.
    m_messages->confirmAnswers = {true};
    m_window->findChild<QAction*>("deleteInvoiceAction")->trigger();
    // Master and detail rows of INV-0000003 are both gone, and the other two invoices keep theirs.
    QCOMPARE(rowsOf("SELECT invoice_id FROM tinvoice_master ORDER BY invoice_id"),
             QStringList({"INV-0000001", "INV-0000002"}));
    QCOMPARE(rowsOf("SELECT invoice_id, item_qty FROM tinvoice_detail ORDER BY invoice_id"),
             QStringList({"INV-0000001|1", "INV-0000002|2"}));
}

QTEST_MAIN(TestInvoiceCommands)
#include "tst_invoice_commands.moc"
