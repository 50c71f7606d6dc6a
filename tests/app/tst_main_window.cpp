/*
 * Drives the program's main window against a temporary database filled from kFixture and checks
 * what the invoice browser shows, its sums and masks, its menus, and how Delete Invoice and Exit
 * behave. Each test gets a fresh TempDatabase and ScriptedMessages from init. Most tests then call
 * openWindow to load the rows and start the program, and cleanup destroys the window before the
 * module, the messages and the database. The helpers count, masterRows and lineRows read the
 * database through testData()'s connection, so they only work once a data module is in place.
 * groupOf, cell and focusInvoice find groups in the grid model by key and move the focus, while
 * confirmAnswers scripts the reply to the next confirmation.
 */
#include "app/database_location.h"
#include "app/main_window.h"
#include "data/data_module.h"
#include "platform/grid/data_grid.h"
#include "platform/grid/footer_bar.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/grid_tree_view.h"
#include "program_start.h"
#include "test_support.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSqlQuery>
#include <QtTest>

using grid::SummaryPlace;

namespace {

// Invoice rows in a table order that puts INV-10 before INV-1 (the record-finding
// rule matches by prefix), an invoice whose number holds a quote, an invoice
// without lines, a line whose invoice row is missing (INV-9) and an invoice whose
// customer no longer exists (INV-3).
const QStringList kFixture = {
    "INSERT INTO tconfig (company_name, tax_id, format_price, format_qty, format_date, invoice_prefix, "
    "startinvoice_no) "
    "VALUES ('Test Co', '0105559876543', '#,###.##', '#0', 'dd/mm/yyyy', 'INV-', '0000001')",
    "INSERT INTO tcustomer (customer_id, customer_name) VALUES ('C1', 'Alpha Co'), ('C2', 'Beta Ltd')",
    "INSERT INTO tinvoice_master (invoice_id, issue_date, due_date, customer_id) VALUES "
    "('INV-10', '2024-04-01', '2024-04-30', 'C1'), ('INV-1', '2024-01-05', '2024-02-04', 'C2'), "
    "('INV-2', '2024-02-01', '2024-03-01', 'C1'), ('INV-3', '2024-03-01', '2024-03-31', 'C9'), "
    "('INV-''7', '2024-05-01', '2024-05-01', 'C1'), ('INV-EMPTY', '2024-06-01', '2024-06-01', 'C2')",
    "INSERT INTO tinvoice_detail (invoice_id, item_id, item_name, item_qty, item_price, item_extended, "
    "item_shipping, item_vatamt, item_total) VALUES "
    "('INV-10', 'P1', 'Pen', 10, 1.5, 15, 0, 1.05, 16.05), "
    "('INV-1', 'P2', 'Ink', 2, 100, 200, 10, 14, 224), "
    "('INV-1', 'P1', 'Pen', 1000, 1.5, 1500, 0, 105, 1605), "
    "('INV-2', 'P1', 'Pen', 3, 1.5, 4.5, 0, 0.32, 4.82), "
    "('INV-2', 'P3', 'Pad', 1, 25.25, 25.25, 5, 1.77, 32.02), "
    "('INV-3', 'P2', 'Ink', 1, 100, 100, 0, 7, 107), "
    "('INV-''7', 'P1', 'Pen', 4, 1.5, 6, 0, 0.42, 6.42), "
    "('INV-''7', 'P2', 'Ink', 1, 100, 100, 0, 7, 107), "
    "('INV-9', 'P1', 'Pen', 5, 1.5, 7.5, 0, 0, 7.5)",
};

// Runs a one-value statement such as a COUNT(*) and returns the first column of its first row as
// an int. A failed statement or an empty result ends the whole run through qFatal rather than
// giving the caller a number.
int count(const QString& sql, const QString& param = {})
{
    // The query runs on the program's own connection, so testData() must already point at a module
    // with an open connection, as openWindow or a test's own setup arranges.
    QSqlQuery q(testData().connection->database());
    q.prepare(sql);
    // Binds param only when the statement has a placeholder, so a plain COUNT over a whole table
    // is passed without one.
    if (sql.contains(u'?'))
        q.addBindValue(param);
    if (!q.exec() || !q.next())
        qFatal("count failed: %s", qPrintable(sql));
    return q.value(0).toInt();
}

// Counts the invoice rows for id: 1 while the invoice exists, 0 after a delete or for an invoice
// like INV-9 that never had a row.
int masterRows(const QString& id)
{
    return count("SELECT COUNT(*) FROM tinvoice_master WHERE invoice_id = ?", id);
}

// Counts the lines stored under id. In kFixture INV-1, INV-2 and INV-'7 have 2, INV-3 and INV-9
// have 1, and INV-EMPTY has none.
int lineRows(const QString& id)
{
    return count("SELECT COUNT(*) FROM tinvoice_detail WHERE invoice_id = ?", id);
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void browserShowsLinesGroupedByInvoice();
    void missingInvoiceRowOrCustomerLeavesCellsEmpty();
    void groupAndGrandSumsAgreeInTheSettingsMasks();
    void expandAllSurvivesRefreshAndCollapseAllCollapses();
    void gridModelPassesTesterThroughRefreshExpandAndCollapse();
    // Every slot with a _data partner runs once per row its _data slot adds, with the row's values
    // read by QFETCH.
    void menusHoldEveryItem_data();
    void menusHoldEveryItem();
    void popupMenuOrder();
    void deleteInvoice_data();
    void deleteInvoice();
    void deleteInvoiceWithoutInvoiceRowDeletesItsLines();
    void anIssuedInvoiceIsKept_data();
    void anIssuedInvoiceIsKept();
    void deleteFailureBetweenTheTwoDeletionsLosesNothing();
    void deleteOnAnEmptyBrowserAsksNothing();
    void deletingEveryInvoiceDownToTheLast();
    void exitAsksFirst_data();
    void exitAsksFirst();
    void numbersAndDatesAreNeverCutShort_data();
    void numbersAndDatesAreNeverCutShort();

private:
    void openWindow(const QStringList& extraFixture = {});
    int groupOf(const QString& invoiceId) const;
    QString cell(int group, int line, const QString& field) const;
    void focusInvoice(const QString& invoiceId);
    void trigger(const char* actionName);

    // The database is made first and destroyed last, since the module and the window read from it.
    std::unique_ptr<testing::TempDatabase> m_db;
    std::unique_ptr<testing::ScriptedMessages> m_messages;
    // Passed to testing::startProgram by openWindow, or made directly by a test; testData() is set
    // from it during the test.
    std::unique_ptr<DataModule> m_module;
    std::unique_ptr<MainWindow> m_window;
};

void TestMainWindow::initTestCase()
{
    // Closing the main window, as a yes to Exit does, must not quit the application before the
    // remaining tests have run.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestMainWindow::init()
{
    m_db = std::make_unique<testing::TempDatabase>();
    m_messages = std::make_unique<testing::ScriptedMessages>();
}

void TestMainWindow::cleanup()
{
    // Teardown follows dependence: the window goes before the module it shows, and the database
    // goes last.
    m_window.reset();
    m_module.reset();
    m_messages.reset();
    m_db.reset();
}

void TestMainWindow::openWindow(const QStringList& extraFixture)
{
    // The extra statements run after kFixture, so they can add rows or triggers, or delete rows,
    // before the program reads anything.
    m_db->exec(kFixture + extraFixture);
    m_window = testing::startProgram(m_db->folder(), m_module);
    QVERIFY(m_window->startupSucceeded());
    m_window->show();
    // Once shown, the browser's summary query must be open; every later look at the grid relies on
    // this.
    QVERIFY(testData().lineSummary->isOpen());
}

// Does a linear search over the group keys. The -1 result lets tests check that an invoice is no
// longer listed.
int TestMainWindow::groupOf(const QString& invoiceId) const
{
    const grid::GridModel* model = m_window->invoiceGrid()->model();
    for (int g = 0; g < model->groupCount(); ++g)
        if (model->groupKey(g) == invoiceId)
            return g;
    return -1;
}

QString TestMainWindow::cell(int group, int line, const QString& field) const
{
    const grid::GridModel* model = m_window->invoiceGrid()->model();
    // Lines are children of their group row, so the index takes the group's index as parent and
    // the column found from the field name. The text is what the grid displays, already in the
    // settings' masks.
    return model->index(line, model->columnOfField(field), model->groupIndex(group)).data().toString();
}

void TestMainWindow::focusInvoice(const QString& invoiceId)
{
    const int group = groupOf(invoiceId);
    QVERIFY(group >= 0);
    grid::DataGrid* grid = m_window->invoiceGrid();
    // Focusing the group row must move the data module's lineSummary to that invoice, and the
    // check below confirms this before any command is triggered.
    grid->view()->setCurrentIndex(grid->model()->groupIndex(group));
    QCOMPARE(testData().lineSummary->asString("invoice_id"), invoiceId);
}

void TestMainWindow::trigger(const char* actionName)
{
    // Actions are found by object name anywhere under the window. A missing name fails the test
    // with that name as the message.
    auto* action = m_window->findChild<QAction*>(QString::fromLatin1(actionName));
    QVERIFY2(action, actionName);
    action->trigger();
}

void TestMainWindow::browserShowsLinesGroupedByInvoice()
{
    openWindow();
    const grid::GridModel* model = m_window->invoiceGrid()->model();
    QStringList keys;
    for (int g = 0; g < model->groupCount(); ++g)
        keys.append(model->groupKey(g));
    // Ordered by number as text; the invoice without lines is not there.
    QCOMPARE(keys, QStringList({"INV-'7", "INV-1", "INV-10", "INV-2", "INV-3", "INV-9"}));
    // Group 1 is INV-1 because keys sort as text: the quote sorts before any digit, and "INV-1"
    // comes before "INV-10", which comes before "INV-2".
    QCOMPARE(model->groupCaption(1), QString("Invoice No. : INV-1"));
    // Every group starts collapsed when the window opens.
    for (int g = 0; g < model->groupCount(); ++g)
        QVERIFY(!m_window->invoiceGrid()->isGroupExpanded(g));
    // These object names are part of what the window exposes, so renaming either the grid or its
    // view breaks these checks.
    QCOMPARE(m_window->invoiceGrid()->view()->objectName(), QString("invoiceGridView"));
    QCOMPARE(m_window->invoiceGrid()->objectName(), QString("invoiceGrid"));

    // Captions, left to right; the grouping column is hidden.
    QStringList captions;
    // columnCount must be ten here, so adding or removing a browser column changes the expected
    // list below.
    for (int c = 0; c < model->columnCount(); ++c)
        captions.append(model->headerData(c, Qt::Horizontal).toString());
    QCOMPARE(captions, QStringList({"Issue Date", "Due Date", "Customer ID", "Product ID", "Price", "Qty",
                                    "Extened", "Shipping", "Vat amt", "Total Sale"}));
    // A line reads in the masks of the settings.
    const int inv1 = groupOf("INV-1");
    // The dd/mm/yyyy mask from tconfig reorders the stored year-month-day issue date.
    QCOMPARE(cell(inv1, 0, "issue_date"), QString("05/01/2024"));
    // Customer and product cells join an id and a name with " - ". The name comes from tcustomer
    // and from the line's own item_name.
    QCOMPARE(cell(inv1, 0, "customer"), QString("C2 - Beta Ltd"));
    QCOMPARE(cell(inv1, 0, "product"), QString("P2 - Ink"));
    // Quantity uses the "#0" mask, so 1000 shows with no group separator.
    QCOMPARE(cell(inv1, 1, "item_qty"), QString("1000"));
    QCOMPARE(cell(inv1, 1, "item_price"), QString("1.5"));
    // Money uses "#,###.##": 1500 becomes "1,500" and 1.5 stays "1.5", because this mask prints no
    // trailing zeros.
    QCOMPARE(cell(inv1, 1, "item_extended"), QString("1,500"));
}

void TestMainWindow::missingInvoiceRowOrCustomerLeavesCellsEmpty()
{
    openWindow();
    const int orphan = groupOf("INV-9");
    // INV-9 has lines but no tinvoice_master row, so every column taken from the invoice row is
    // empty, while the line's own product still shows.
    QCOMPARE(cell(orphan, 0, "issue_date"), QString());
    QCOMPARE(cell(orphan, 0, "due_date"), QString());
    QCOMPARE(cell(orphan, 0, "customer"), QString());
    QCOMPARE(cell(orphan, 0, "product"), QString("P1 - Pen"));
    // INV-3's customer C9 is not in tcustomer, so only its customer cell is empty; its dates still
    // come from its invoice row.
    const int noCustomer = groupOf("INV-3");
    QCOMPARE(cell(noCustomer, 0, "customer"), QString());
    QCOMPARE(cell(noCustomer, 0, "issue_date"), QString("01/03/2024"));
}

void TestMainWindow::groupAndGrandSumsAgreeInTheSettingsMasks()
{
    openWindow();
    const grid::DataGrid* grid = m_window->invoiceGrid();
    // Each of the five summary items must add up: the sum of its group footers over all groups
    // must match its grand footer within rounding.
    for (int item = 0; item < 5; ++item) {
        double groups = 0;
        for (int g = 0; g < grid->groupCount(); ++g)
            groups += grid->summaryValue(SummaryPlace::GroupFooter, item, g);
        QVERIFY(qAbs(groups - grid->summaryValue(SummaryPlace::Footer, item)) < 1e-9);
    }
    // Quantity in format_qty ("#0"), money in format_price ("#,###.##").
    const grid::GridModel* model = grid->model();
    // From kFixture, the quantities 10+2+1000+3+1+1+4+1+5 give 1027, shown without separators
    // under "#0".
    QCOMPARE(model->footerText(model->columnOfField("item_qty")), QString("1027"));
    // Extended amounts add to 15+200+1500+4.5+25.25+100+6+100+7.5 = 1958.25. Shipping is 10+5 =
    // 15, VAT 136.56 and totals 2109.81, all in "#,###.##".
    QCOMPARE(model->footerText(model->columnOfField("item_extended")), QString("1,958.25"));
    QCOMPARE(model->footerText(model->columnOfField("item_shipping")), QString("15"));
    QCOMPARE(model->footerText(model->columnOfField("item_vatamt")), QString("136.56"));
    QCOMPARE(model->footerText(model->columnOfField("item_total")), QString("2,109.81"));
    const int inv1 = groupOf("INV-1");
    // INV-1 holds two lines: quantities 2+1000 = 1002, and totals 224+1605 = 1829, which the money
    // mask prints as "1,829" with no decimals.
    QCOMPARE(model->groupFooterText(inv1, model->columnOfField("item_qty")), QString("1002"));
    QCOMPARE(model->groupFooterText(inv1, model->columnOfField("item_total")), QString("1,829"));
    // The group footer row of a collapsed group shows the same.
    const QModelIndex footerRow =
        model->index(model->groupIndex(inv1).row() + 1, model->columnOfField("item_total"));
    // A collapsed group's footer row sits in the top level directly after the group row, so row+1
    // is that footer row.
    QCOMPARE(model->rowKind(footerRow), grid::GridModel::RowKind::GroupFooter);
    QCOMPARE(footerRow.data().toString(), QString("1,829"));
}

void TestMainWindow::expandAllSurvivesRefreshAndCollapseAllCollapses()
{
    openWindow();
    grid::DataGrid* grid = m_window->invoiceGrid();
    // Expand All switches the grid to always expanded, which is what makes groups that appear
    // after a refresh open too.
    trigger("expandAllAction");
    QVERIFY(grid->isAlwaysExpanded());
    // The new line gives INV-EMPTY its first line, so after the refresh it appears as a seventh
    // group and must come up expanded.
    m_db->exec({"INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty) VALUES ('INV-EMPTY', 'P1', 1)"});
    m_window->refreshInvoiceGrid();
    QCOMPARE(grid->groupCount(), 7);
    for (int g = 0; g < grid->groupCount(); ++g)
        QVERIFY(grid->isGroupExpanded(g));

    // Opening one group by hand first checks that Collapse All also closes a group expanded on its
    // own.
    grid->setGroupExpanded(0, true);
    trigger("collapseAllAction");
    // Collapse All clears the always-expanded flag, so the refresh below must leave every group
    // collapsed.
    QVERIFY(!grid->isAlwaysExpanded());
    for (int g = 0; g < grid->groupCount(); ++g)
        QVERIFY(!grid->isGroupExpanded(g));
    m_window->refreshInvoiceGrid();
    for (int g = 0; g < grid->groupCount(); ++g)
        QVERIFY(!grid->isGroupExpanded(g));
}

void TestMainWindow::gridModelPassesTesterThroughRefreshExpandAndCollapse()
{
    // Builds the window by hand instead of through openWindow. This way the model tester is
    // attached before show opens the query and fills the model, and it checks every change from
    // then on.
    m_db->exec(kFixture);
    setProgramFolderForTesting(m_db->folder());
    m_module = std::make_unique<DataModule>();
    setTestData(m_module.get());
    m_window = std::make_unique<MainWindow>(testData());
    // With QtTest reporting, each broken model rule records a failure in the current test, and the
    // check at the end turns that into the verdict.
    QAbstractItemModelTester tester(m_window->invoiceGrid()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_window->show(); // opens the query
    m_window->refreshInvoiceGrid();
    trigger("expandAllAction");
    m_window->refreshInvoiceGrid();
    trigger("collapseAllAction");
    m_window->invoiceGrid()->setGroupExpanded(1, true);
    // The delete below asks one question, and the scripted yes lets it go ahead.
    m_messages->confirmAnswers = {true};
    focusInvoice("INV-2");
    trigger("deleteInvoiceAction");
    // Six groups, less the deleted INV-2, leaves five.
    QCOMPARE(m_window->invoiceGrid()->groupCount(), 5);
    QVERIFY(!QTest::currentTestFailed());
}

void TestMainWindow::menusHoldEveryItem_data()
{
    // Each row names an action by object name together with the text it must show. The rows cover
    // the menu and pop-up copies of the invoice commands and the Print Report submenu's two items.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // clang-format off
    QTest::newRow("exitAction") << "exitAction" << "Exit";
    QTest::newRow("customersAction") << "customersAction" << "Customers...";
    QTest::newRow("productsAction") << "productsAction" << "Products...";
    QTest::newRow("newInvoiceAction") << "newInvoiceAction" << "New Invoice...";
    QTest::newRow("editInvoiceAction") << "editInvoiceAction" << "Edit Invoice...";
    QTest::newRow("deleteInvoiceAction") << "deleteInvoiceAction" << "Delete Invoice";
    QTest::newRow("cancelInvoiceAction") << "cancelInvoiceAction" << "Cancel Invoice...";
    QTest::newRow("cancelAndReplaceAction") << "cancelAndReplaceAction" << "Cancel and Replace...";
    QTest::newRow("newCreditNoteAction") << "newCreditNoteAction" << "New Credit Note...";
    QTest::newRow("newDebitNoteAction") << "newDebitNoteAction" << "New Debit Note...";
    QTest::newRow("printInvoiceAction") << "printInvoiceAction" << "Print Invoice...";
    QTest::newRow("settingsAction") << "settingsAction" << "Settings...";
    QTest::newRow("aboutAction") << "aboutAction" << "About...";
    QTest::newRow("expandAllAction") << "expandAllAction" << "Expand All...";
    QTest::newRow("collapseAllAction") << "collapseAllAction" << "Collapse All....";
    QTest::newRow("newInvoicePopupAction") << "newInvoicePopupAction" << "New Invoice...";
    QTest::newRow("editInvoicePopupAction") << "editInvoicePopupAction" << "Edit Invoice...";
    QTest::newRow("deleteInvoicePopupAction") << "deleteInvoicePopupAction" << "Delete Invoice";
    QTest::newRow("cancelInvoicePopupAction") << "cancelInvoicePopupAction" << "Cancel Invoice...";
    QTest::newRow("cancelAndReplacePopupAction") << "cancelAndReplacePopupAction" << "Cancel and Replace...";
    QTest::newRow("newCreditNotePopupAction") << "newCreditNotePopupAction" << "New Credit Note...";
    QTest::newRow("newDebitNotePopupAction") << "newDebitNotePopupAction" << "New Debit Note...";
    QTest::newRow("printInvoicePopupAction") << "printInvoicePopupAction" << "Print Invoice...";
    QTest::newRow("printReportMenu") << "printReportMenu" << "Print Report";
    QTest::newRow("printWithDetailsAction") << "printWithDetailsAction" << "Show Details....";
    QTest::newRow("printWithoutDetailsAction") << "printWithoutDetailsAction" << "Not Show Details...";
    // clang-format on
}

void TestMainWindow::menusHoldEveryItem()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    openWindow();
    auto* action = m_window->findChild<QAction*>(name);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    // Every item must also carry an icon.
    QVERIFY(!action->icon().isNull());
    // Every item runs without a message (its windows answered by the stand-in). The commands
    // on issued documents refuse the drafts of the fixture with a message: their own tests
    // drive them.
    const QStringList askFirst = {"exitAction",
                                  "deleteInvoiceAction",
                                  "deleteInvoicePopupAction",
                                  "cancelInvoiceAction",
                                  "cancelInvoicePopupAction",
                                  "cancelAndReplaceAction",
                                  "cancelAndReplacePopupAction",
                                  "newCreditNoteAction",
                                  "newCreditNotePopupAction",
                                  "newDebitNoteAction",
                                  "newDebitNotePopupAction"};
    // Actions in askFirst are not triggered, since each would ask a question or show a refusal.
    // Every other item runs, and must leave no message behind and stay enabled.
    if (!askFirst.contains(name))
        action->trigger();
    QVERIFY(m_messages->shown.isEmpty());
    QVERIFY(action->isEnabled());
}

void TestMainWindow::popupMenuOrder()
{
    openWindow();
    auto* popup = m_window->findChild<QMenu*>("PopupMenuInvoice");
    QVERIFY(popup);
    QStringList items;
    // Separators are recorded as "-", so the expected list shows where the groups of items break.
    for (QAction* a : popup->actions())
        items.append(a->isSeparator() ? QString("-") : a->objectName());
    QCOMPARE(items, QStringList({"expandAllAction", "collapseAllAction", "-", "newInvoicePopupAction",
                                 "editInvoicePopupAction", "deleteInvoicePopupAction", "-",
                                 "cancelInvoicePopupAction", "cancelAndReplacePopupAction",
                                 "newCreditNotePopupAction", "newDebitNotePopupAction", "-",
                                 "printInvoicePopupAction", "emailInvoicePopupAction", "printReportMenu", "-",
                                 "exportAction"}));
    // Print Report is an action with a submenu, and the submenu holds exactly the two print
    // actions, with details first.
    QMenu* printReport = m_window->findChild<QAction*>("printReportMenu")->menu();
    QVERIFY(printReport);
    QCOMPARE(printReport->actions().size(), 2);
    QCOMPARE(printReport->actions().at(0)->objectName(), QString("printWithDetailsAction"));
    QCOMPARE(printReport->actions().at(1)->objectName(), QString("printWithoutDetailsAction"));
    QStringList top;
    for (QAction* a : m_window->menuBar()->actions())
        top.append(a->text());
    // Each menu opens with Alt and its first letter.
    QCOMPARE(top, QStringList({"&Menu", "&Base Data", "&Invoices", "&Reports", "&Settings", "&Help"}));
}

void TestMainWindow::deleteInvoice_data()
{
    // Each row gives the invoice to delete, which delete action to use, the answer to the
    // confirmation, and how many lines the invoice has beforehand.
    QTest::addColumn<QString>("invoice");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("linesBefore");

    QTest::newRow("yes") << "INV-2"
                         << "deleteInvoiceAction" << true << 2;
    QTest::newRow("no") << "INV-2"
                        << "deleteInvoiceAction" << false << 2;
    QTest::newRow("pop-up item, yes") << "INV-3"
                                      << "deleteInvoicePopupAction" << true << 1;
    // The quote is doubled inside the statement's quotes.
    QTest::newRow("quote in the number") << "INV-'7"
                                         << "deleteInvoiceAction" << true << 2;
    // INV-10 comes first in the table and begins with INV-1: INV-1 itself goes.
    QTest::newRow("number that begins another") << "INV-1"
                                                << "deleteInvoiceAction" << true << 2;
}

void TestMainWindow::deleteInvoice()
{
    QFETCH(QString, invoice);
    QFETCH(QString, action);
    QFETCH(bool, answer);
    QFETCH(int, linesBefore);
    openWindow();
    // The totals are taken beforehand so the checks below can show that only the focused invoice's
    // rows went and nothing else.
    const int mastersBefore = count("SELECT COUNT(*) FROM tinvoice_master");
    const int allLinesBefore = count("SELECT COUNT(*) FROM tinvoice_detail");
    QCOMPARE(lineRows(invoice), linesBefore);
    // The invoice rows as an editor opened before left them read.
    testData().invoices->open();
    focusInvoice(invoice);
    m_messages->confirmAnswers = {answer};

    // qPrintable's buffer lives until the end of the full expression, which covers the trigger
    // call.
    trigger(qPrintable(action));

    // Exactly one message appears, the confirmation, whether the answer is yes or no.
    QCOMPARE(m_messages->texts(),
             QStringList({QString("This invoice will be permanent delete,Do you want to delete invoice : %1?")
                              .arg(invoice)}));
    // gone is 1 for a yes and 0 for a no. For example, deleting INV-2 removes one of six invoice
    // rows and 2 of the 9 lines, leaving 5 and 7.
    const int gone = answer ? 1 : 0;
    QCOMPARE(masterRows(invoice), 1 - gone);
    QCOMPARE(lineRows(invoice), answer ? 0 : linesBefore);
    QCOMPARE(count("SELECT COUNT(*) FROM tinvoice_master"), mastersBefore - gone);
    QCOMPARE(count("SELECT COUNT(*) FROM tinvoice_detail"), allLinesBefore - (answer ? linesBefore : 0));
    // The browser drops the group only when the delete went ahead.
    QCOMPARE(groupOf(invoice) >= 0, !answer);
    // The invoices table that was opened before the delete must show the new count without being
    // reopened here.
    QCOMPARE(testData().invoices->recordCount(), mastersBefore - gone);
}

// A tax invoice once issued is kept: Delete Invoice refuses it before asking, and
// nothing of it goes.
void TestMainWindow::anIssuedInvoiceIsKept_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("action");
    QTest::newRow("issued, menu") << "issued"
                                  << "deleteInvoiceAction";
    QTest::newRow("issued, pop-up") << "issued"
                                    << "deleteInvoicePopupAction";
    QTest::newRow("cancelled: kept with its number") << "cancelled"
                                                     << "deleteInvoiceAction";
}

void TestMainWindow::anIssuedInvoiceIsKept()
{
    QFETCH(QString, state);
    QFETCH(QString, action);
    openWindow();
    QSqlQuery q(testData().connection->database());
    // Marks INV-2 with the row's state, an issue stamp and an issued total copied from its own
    // total column, so Delete Invoice meets an issued or cancelled document.
    QVERIFY(q.exec(QString("UPDATE tinvoice_master SET doc_state = '%1', issued_at = '2026-01-02T03:04:05Z', "
                           "issued_total = total_invoice WHERE invoice_id = 'INV-2'")
                       .arg(state)));
    const int mastersBefore = count("SELECT COUNT(*) FROM tinvoice_master");
    focusInvoice("INV-2");
    m_messages->confirmAnswers = {true};

    trigger(qPrintable(action));

    // The refusal is the only message: no confirmation is asked, even though a yes was scripted.
    QCOMPARE(m_messages->texts(),
             QStringList{"An issued document is kept and cannot be deleted. Cancel it instead."});
    QCOMPARE(m_messages->texts("error").size(), 1);
    QCOMPARE(masterRows("INV-2"), 1);
    QCOMPARE(lineRows("INV-2"), 2);
    QCOMPARE(count("SELECT COUNT(*) FROM tinvoice_master"), mastersBefore);
    // The state itself is left unchanged; here the string goes through count's placeholder.
    QCOMPARE(
        count("SELECT COUNT(*) FROM tinvoice_master WHERE invoice_id = 'INV-2' AND doc_state = ?", state), 1);
    QVERIFY(groupOf("INV-2") >= 0);
}

void TestMainWindow::deleteInvoiceWithoutInvoiceRowDeletesItsLines()
{
    openWindow();
    // INV-9 has lines but no invoice row, and deleting it must still remove its lines.
    focusInvoice("INV-9");
    m_messages->confirmAnswers = {true};
    trigger("deleteInvoiceAction");
    QCOMPARE(m_messages->texts(),
             QStringList({"This invoice will be permanent delete,Do you want to delete invoice : INV-9?"}));
    QCOMPARE(lineRows("INV-9"), 0);
    // Six invoice rows before and six after: with no row for INV-9, nothing else may match and be
    // removed.
    QCOMPARE(count("SELECT COUNT(*) FROM tinvoice_master"), 6); // no other invoice was taken instead
    QCOMPARE(groupOf("INV-9"), -1);
}

void TestMainWindow::deleteFailureBetweenTheTwoDeletionsLosesNothing()
{
    // The trigger aborts any delete on tinvoice_detail with the text 'boom', so the lines can
    // never be removed.
    openWindow({"CREATE TRIGGER refuse_line_delete BEFORE DELETE ON tinvoice_detail "
                "BEGIN SELECT RAISE(ABORT, 'boom'); END"});
    // The invoice rows as an editor opened before left them read.
    testData().invoices->open();
    focusInvoice("INV-2");
    m_messages->confirmAnswers = {true};
    trigger("deleteInvoiceAction");

    // The database's error text reaches the user as an error message.
    QCOMPARE(m_messages->texts("error"), QStringList({"boom"}));
    // The invoice row survives alongside its lines, so the two deletions stand or fall together,
    // and a transaction depth of 0 shows none was left open.
    QCOMPARE(masterRows("INV-2"), 1);
    QCOMPARE(lineRows("INV-2"), 2);
    QCOMPARE(testData().connection->transactionDepth(), 0);
    // The invoice table shows the truth again, and the browser still lists the invoice.
    QCOMPARE(testData().invoices->recordCount(), 6);
    QVERIFY(testData().invoices->locate("invoice_id", "INV-2"));
    QVERIFY(groupOf("INV-2") >= 0);
}

void TestMainWindow::deleteOnAnEmptyBrowserAsksNothing()
{
    // Removing every line leaves the invoice rows in place but no groups, so the browser has
    // nothing to focus.
    openWindow({"DELETE FROM tinvoice_detail"});
    QCOMPARE(m_window->invoiceGrid()->groupCount(), 0);
    m_messages->confirmAnswers = {true};
    trigger("deleteInvoiceAction");
    // No question about whichever invoice row is current: it says there is nothing to delete.
    QCOMPARE(m_messages->texts(),
             QStringList{"No invoice is chosen in the list, so there is nothing to delete."});
    QCOMPARE(m_messages->texts("confirm"), QStringList{});
    QCOMPARE(count("SELECT COUNT(*) FROM tinvoice_master"), 6);
}

void TestMainWindow::deletingEveryInvoiceDownToTheLast()
{
    // The browser empties one invoice at a time; after the last one goes a further
    // Delete asks nothing (it says there is nothing to delete), and the only invoices
    // left are those without lines.
    openWindow();
    // The counter guards the loop: kFixture starts with six groups, so reaching 20 rounds would
    // mean deletes that never empty the browser.
    int deleted = 0;
    while (m_window->invoiceGrid()->groupCount() > 0) {
        // Always takes the first group, which the previous delete has just moved into place.
        focusInvoice(m_window->invoiceGrid()->model()->groupKey(0));
        m_messages->confirmAnswers = {true};
        trigger("deleteInvoiceAction");
        QCOMPARE(m_messages->texts("error"), QStringList{});
        QVERIFY(++deleted < 20);
    }
    // Every line is gone, both line queries are empty, and INV-EMPTY, which has no lines, keeps
    // its invoice row.
    QCOMPARE(count("SELECT COUNT(*) FROM tinvoice_detail"), 0);
    QCOMPARE(testData().lineSummary->recordCount(), 0);
    QCOMPARE(testData().invoiceLines->recordCount(), 0);
    const int asked = m_messages->texts("confirm").size();
    // The pop-up copy of the command must behave the same way on an empty browser.
    trigger("deleteInvoicePopupAction");
    QCOMPARE(m_messages->texts("confirm").size(), asked);
    QCOMPARE(m_messages->texts("error"),
             QStringList{"No invoice is chosen in the list, so there is nothing to delete."});
    trigger("expandAllAction");
    trigger("collapseAllAction");
    // Expanding and collapsing an empty grid adds no error, so the single error is the one from
    // the pop-up delete.
    QCOMPARE(m_messages->texts("error").size(), 1);
}

void TestMainWindow::exitAsksFirst_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes closes") << true;
    QTest::newRow("no keeps running") << false;
}

void TestMainWindow::exitAsksFirst()
{
    QFETCH(bool, answer);
    openWindow();
    m_messages->confirmAnswers = {answer};
    trigger("exitAction");
    QCOMPARE(m_messages->texts(), QStringList({"Do you sure to exit program?"}));
    // A yes hides the window. Because initTestCase stops the last closed window from quitting, the
    // test can still check that it is hidden.
    QCOMPARE(m_window->isVisible(), !answer);
}

// QTEST_MAIN supplies main. The slots defined after it are declared in the class above, so QtTest
// still finds them.
QTEST_MAIN(TestMainWindow)
void TestMainWindow::numbersAndDatesAreNeverCutShort_data()
{
    // Each row sets a window size and whether all groups are expanded when the widths are
    // measured.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("expanded");
    QTest::newRow("the first restored size, collapsed") << QSize(902, 620) << false;
    QTest::newRow("1024 x 768, collapsed") << QSize(1024, 768) << false;
    QTest::newRow("1024 x 768, expanded") << QSize(1024, 768) << true;
    QTest::newRow("800 x 600, expanded") << QSize(800, 600) << true;
}

void TestMainWindow::numbersAndDatesAreNeverCutShort()
{
    QFETCH(QSize, size);
    QFETCH(bool, expanded);
    // An invoice in the millions, with a long customer name and product.
    openWindow({"INSERT INTO tcustomer (customer_id, customer_name) VALUES ('CUS-0000099', "
                "'A customer whose name is much longer than its column')",
                "INSERT INTO tinvoice_master (invoice_id, issue_date, due_date, customer_id) VALUES "
                "('INV-0000099', '2026-12-14', '2027-01-13', 'CUS-0000099')",
                "INSERT INTO tinvoice_detail (invoice_id, item_id, item_name, item_qty, item_price, "
                "item_extended, item_shipping, item_vatamt, item_total) VALUES ('INV-0000099', "
                "'PRD-0000099', 'A product with a long name', 1000, 2469.5, 2469500, 12345.67, 172865, "
                "2654710.67)"});
    // A maximised window would not take the requested size, so it is returned to its normal state
    // before the resize.
    m_window->setWindowState(Qt::WindowNoState);
    m_window->resize(size);
    if (expanded)
        trigger("expandAllAction");
    // Gives layout and column sizing time to settle before any width is measured.
    QTest::qWait(20);

    grid::GridTreeView* view = m_window->invoiceGrid()->view();
    const grid::GridModel* model = m_window->invoiceGrid()->model();
    const QFontMetrics cells(view->font());
    // Footer texts are measured in the footer bar's font made bold.
    QFont bold = m_window->invoiceGrid()->footer()->font();
    bold.setBold(true);
    const QFontMetrics footer(bold);
    // A cell loses the style's focus frame margin plus one pixel on each side, and this is that
    // horizontal room.
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    // Fails when the text is wider than room less inset; the message names the text and the pixels
    // it had.
    auto fits = [&](const QString& text, const QFontMetrics& metrics, int inset, int room) {
        room -= inset;
        QVERIFY2(metrics.horizontalAdvance(text) <= room,
                 qPrintable(QString("'%1' in %2 pixels").arg(text).arg(room)));
    };
    // Only the dates and the numbers must fit whole; the id and name columns may be cut.
    const QStringList whole = {"issue_date",    "due_date",      "item_price",  "item_qty",
                               "item_extended", "item_shipping", "item_vatamt", "item_total"};
    for (const QString& field : whole) {
        const int c = model->columnOfField(field);
        QVERIFY(c >= 0);
        // Footers and group footers must fit the column width less 8 pixels of padding.
        fits(model->footerText(c), footer, 8, view->columnWidth(c));
        for (int g = 0; g < model->groupCount(); ++g) {
            const QModelIndex group = model->groupIndex(g);
            fits(model->groupFooterText(g, c), cells, 8, view->columnWidth(c));
            // A shown line's cell, less the indent of the lines under their group.
            for (int line = 0; view->isExpanded(group) && line < model->rowCount(group); ++line) {
                const QModelIndex cell = model->index(line, c, group);
                // visualRect's width already leaves out the indent of lines under their group, so
                // the check uses it instead of columnWidth.
                fits(cell.data().toString(), cells, margins, view->visualRect(cell).width());
            }
        }
    }
    // The columns fill the grid; the text columns gave way.
    int total = 0;
    // Hidden columns are left out, so the shown widths must add up exactly to the viewport width.
    for (int c = 0; c < model->columnCount(); ++c)
        total += view->isColumnHidden(c) ? 0 : view->columnWidth(c);
    QCOMPARE(total, view->viewport()->width());
}

#include "tst_main_window.moc"
