// The invoice browser reads lazily (the invoices and their sums from one
// aggregate, an invoice's lines when shown): what it shows must be exactly what
// a grid over the fully read summary query shows, line for line and sum for sum.

#include "app/database_location.h"
#include "app/main_window.h"
#include "data/app_settings.h"
#include "data/data_module.h"
#include "data/server_database.h"
#include "platform/db/sql_dialect.h"
#include "platform/grid/data_grid.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/grid_tree_view.h"
#include "program_start.h"
#include "test_support.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QHeaderView>
#include <QtTest>

using grid::SummaryPlace;

namespace {

// INV-10 stands before INV-1 in the tables; an invoice number holds a quote; INV-9
// has lines but no invoice row; INV-3's customer is gone; one line has no invoice
// number at all and one an empty one (one group, as the grid groups them); lines
// of one invoice are not stored together.
const QStringList kFixture = {
    "INSERT INTO tconfig (company_name, format_price, format_qty, format_date, invoice_prefix, "
    "startinvoice_no) VALUES ('Test Co', '#,##0.00', '#0', 'dd/mm/yyyy', 'INV-', '0000001')",
    "INSERT INTO tcustomer (customer_id, customer_name) VALUES ('C1', 'Alpha Co'), ('C2', 'Beta Ltd')",
    "INSERT INTO tinvoice_master (invoice_id, issue_date, due_date, customer_id) VALUES "
    "('INV-10', '2024-04-01', '2024-04-30', 'C1'), ('INV-1', '2024-01-05', '2024-02-04', 'C2'), "
    "('INV-2', '2024-02-01', '2024-03-01', 'C1'), ('INV-3', '2024-03-01', '2024-03-31', 'C9'), "
    "('INV-''7', '2024-05-01', '2024-05-01', 'C1'), ('INV-EMPTY', '2024-06-01', '2024-06-01', 'C2')",
    "INSERT INTO tinvoice_detail (invoice_id, item_id, item_name, item_qty, item_price, item_extended, "
    "item_shipping, item_vatamt, item_total) VALUES "
    "('INV-10', 'P1', 'Pen', 10, 1.5, 15, 0, 1.05, 16.05), "
    "('INV-1', 'P2', 'Ink', 2, 100, 200, 10, 14, 224), "
    "('INV-2', 'P3', 'Pad', 1, 25.25, 25.25, 5, 1.77, 32.02), "
    "('INV-1', 'P1', 'Pen', 1000, 1.5, 1500, 0, 105, 1605), "
    "('INV-2', 'P1', 'Pen', 3, 1.5, 4.5, 0, 0.32, 4.82), "
    "('INV-3', 'P2', 'Ink', 1, 100, 100, 0, 7, 107), "
    "('INV-''7', 'P1', 'Pen', 4, 1.5, 6, 0, 0.42, 6.42), "
    "('INV-2', 'P4', 'Tape', 7, 0.1, 0.7, 0.1, 0.05, 0.85), "
    "('INV-''7', 'P2', 'Ink', 1, 100, 100, 0, 7, 107), "
    "('INV-9', 'P1', 'Pen', 5, 1.5, 7.5, 0, 0, 7.5), "
    "(NULL, 'P5', 'Glue', 2, 3, 6, 0, 0.42, 6.42), "
    "('', 'P6', 'Clip', 1, 0.3, 0.3, 0, 0.02, 0.32)",
};

// Everything a grid shows, top to bottom, with every group expanded: group rows
// (caption), their lines (every cell) and footers, then the grand footer.
QStringList shownRows(grid::DataGrid& grid)
{
    const grid::GridModel* model = grid.model();
    QStringList rows;
    auto cells = [&](const QModelIndex& parent, int row) {
        QStringList texts;
        for (int c = 0; c < model->columnCount(); ++c)
            texts.append(model->index(row, c, parent).data().toString());
        return texts.join(u'|');
    };
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex top = model->index(r, 0);
        if (model->rowKind(top) == grid::GridModel::RowKind::GroupFooter) {
            rows.append(QStringLiteral("  footer ") + cells({}, r));
            continue;
        }
        rows.append(top.data().toString());
        for (int line = 0; line < model->rowCount(top); ++line)
            rows.append(QStringLiteral("  ") + cells(top, line));
    }
    QStringList footer;
    for (int c = 0; c < model->columnCount(); ++c)
        footer.append(model->footerText(c));
    rows.append(QStringLiteral("grand ") + footer.join(u'|'));
    return rows;
}

// In a run on the server the file names the server, and the program works there.
void linkToServerInServerRuns(const QString& path)
{
    const QString server = testing::connectionStringFor(path, QString());
    if (!server.isEmpty())
        data::writeServerLink(path, server.mid(data::serverConnectionString(QString()).size()));
}

} // namespace

class TestLazyBrowser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init();
    void cleanup();

    void showsWhatAFullyReadGridShows_data();
    void showsWhatAFullyReadGridShows();
    void refreshKeepsTheFocusedLineAndTheCommandsReadIt();
    void expandAllReadsNoLineAndTheModelStaysSound();

private:
    void openWindow(const QStringList& extra = {});
    // A grid like the browser's over the summary query read in full (a module of its own).
    std::unique_ptr<grid::DataGrid> fullyReadGrid();
    grid::DataGrid* browser() const { return m_window->invoiceGrid(); }

    std::unique_ptr<testing::TempDatabase> m_db;
    std::unique_ptr<testing::ScriptedMessages> m_messages;
    std::unique_ptr<DataModule> m_module;
    std::unique_ptr<DataModule> m_fullModule;
    std::unique_ptr<MainWindow> m_window;
};

void TestLazyBrowser::init()
{
    m_db = std::make_unique<testing::TempDatabase>();
    m_messages = std::make_unique<testing::ScriptedMessages>();
}

void TestLazyBrowser::cleanup()
{
    m_window.reset();
    m_fullModule.reset();
    m_module.reset();
    m_messages.reset();
    m_db.reset();
}

void TestLazyBrowser::openWindow(const QStringList& extra)
{
    m_db->exec(kFixture + extra);
    linkToServerInServerRuns(m_db->path());
    m_window = testing::startProgram(m_db->folder(), m_module);
    QVERIFY(m_window->startupSucceeded());
    m_window->show();
}

std::unique_ptr<grid::DataGrid> TestLazyBrowser::fullyReadGrid()
{
    m_fullModule = std::make_unique<DataModule>(); // &testData() stays the program's
    // The same database as the program's: the file, or the server standing in for it.
    m_fullModule->connection->setConnectionString(
        testing::connectionStringFor(m_db->path(), buildConnectionString(databasePath(m_db->folder()))));
    m_fullModule->connection->open();
    auto full = std::make_unique<grid::DataGrid>();
    full->setColumns(browser()->columns());
    full->setGroupColumn(QStringLiteral("invoice_id"));
    full->setSortColumn(browser()->model()->sortField(), browser()->model()->sortOrder());
    full->setSummaries(SummaryPlace::Footer, browser()->summaries(SummaryPlace::Footer));
    full->setSummaries(SummaryPlace::GroupFooter, browser()->summaries(SummaryPlace::GroupFooter));
    full->setDataSource(m_fullModule->lineSummarySource);
    // Every line in the order it is stored, which the file gives by itself and a
    // server only when asked.
    m_fullModule->lineSummary->setSql(DataModule::summaryStatement().join(u'\n') +
                                      QStringLiteral("\nORDER BY a.") +
                                      m_fullModule->connection->dialect().rowIdColumn());
    m_fullModule->lineSummary->open();
    full->setAlwaysExpanded(true);
    return full;
}

void TestLazyBrowser::showsWhatAFullyReadGridShows_data()
{
    QTest::addColumn<QString>("sortField");
    QTest::addColumn<int>("cacheLimit");
    // The browser's own order, then a header click (twice: descending), and a
    // cache so small that lines are dropped and read again while walking the rows.
    QTest::newRow("as opened") << QString() << 20000;
    QTest::newRow("sorted by price") << "item_price" << 20000;
    QTest::newRow("sorted by quantity, tiny cache") << "item_qty" << 2;
}

void TestLazyBrowser::showsWhatAFullyReadGridShows()
{
    QFETCH(QString, sortField);
    QFETCH(int, cacheLimit);
    openWindow();
    testData().summaryGroups->setCacheLimit(cacheLimit);
    grid::DataGrid* lazy = browser();
    m_window->expandAllInvoices();
    if (!sortField.isEmpty()) {
        QHeaderView* header = lazy->view()->header();
        const int column = lazy->model()->columnOfField(sortField);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
        QCOMPARE(lazy->model()->sortField(), sortField);
    }
    auto full = fullyReadGrid();
    QCOMPARE(full->groupCount(), 7);
    QCOMPARE(lazy->groupCount(), full->groupCount());
    const QStringList expected = shownRows(*full);
    QCOMPARE(shownRows(*lazy), expected);
    // The empty group holds both the line without a number and the one with an empty number.
    QCOMPARE(lazy->model()->rowCount(lazy->model()->groupIndex(0)), 2);
    QCOMPARE(lazy->model()->groupCaption(0), QString("Invoice No. : "));
    for (int item = 0; item < 5; ++item)
        QCOMPARE(lazy->summaryText(SummaryPlace::Footer, item),
                 full->summaryText(SummaryPlace::Footer, item));
}

void TestLazyBrowser::refreshKeepsTheFocusedLineAndTheCommandsReadIt()
{
    openWindow();
    grid::DataGrid* grid = browser();
    // At start the first invoice's group row is focused, and lineSummary holds its first line.
    QCOMPARE(testData().lineSummary->recordCount(), 2);
    m_window->expandAllInvoices();
    QVERIFY(grid->focusGroup("INV-2", 2));
    QCOMPARE(grid->focusedValue("product").toString(), QString("P4 - Tape"));
    QCOMPARE(testData().lineSummary->asString("invoice_id"), QString("INV-2"));
    QCOMPARE(testData().lineSummary->asString("product"), QString("P4 - Tape"));

    // Another desk adds an invoice that comes first, and a line to INV-2; the
    // refresh keeps INV-2's third line focused.
    m_db->exec({"INSERT INTO tinvoice_detail (invoice_id, item_id, item_name, item_qty) VALUES "
                "('INV-0', 'P1', 'Pen', 1), ('INV-2', 'P9', 'Wax', 1)"});
    m_window->refreshInvoiceGrid();
    QCOMPARE(grid->groupCount(), 8);
    QCOMPARE(grid->focusedValue("invoice_id").toString(), QString("INV-2"));
    QCOMPARE(grid->focusedValue("product").toString(), QString("P4 - Tape"));
    QCOMPARE(grid->model()->groupCaption(grid->model()->groupOf(grid->view()->currentIndex())),
             QString("Invoice No. : INV-2"));
    QCOMPARE(testData().lineSummary->asString("product"), QString("P4 - Tape"));

    // Sorted by a header click, the focused line is still read right.
    grid->setSortColumn("item_qty", Qt::DescendingOrder);
    QVERIFY(grid->focusGroup("INV-2", 0));
    QCOMPARE(grid->focusedValue("product").toString(), QString("P4 - Tape")); // quantity 7, the largest
    QCOMPARE(testData().lineSummary->asString("product"), QString("P4 - Tape"));

    // Delete Invoice takes the focused invoice; the focus goes to the one in its place.
    m_messages->confirmAnswers = {true};
    m_window->findChild<QAction*>("deleteInvoiceAction")->trigger();
    QCOMPARE(m_messages->texts("confirm").value(0),
             QString("This invoice will be permanent delete,Do you want to delete invoice : INV-2?"));
    QCOMPARE(testing::rowsOf("SELECT COUNT(*) FROM tinvoice_detail WHERE invoice_id = 'INV-2'"),
             QStringList{"0"});
    QCOMPARE(grid->groupCount(), 7);
    QCOMPARE(grid->focusedValue("invoice_id").toString(), QString("INV-3"));
    QCOMPARE(testData().lineSummary->asString("invoice_id"), QString("INV-3"));

    // Collapse All: the group row is focused and stands for its first line.
    m_window->collapseAllInvoices();
    QCOMPARE(grid->model()->rowKind(grid->view()->currentIndex()), grid::GridModel::RowKind::Group);
    QCOMPARE(testData().lineSummary->asString("invoice_id"), QString("INV-3"));
}

void TestLazyBrowser::expandAllReadsNoLineAndTheModelStaysSound()
{
    m_db->exec(kFixture);
    linkToServerInServerRuns(m_db->path());
    setProgramFolderForTesting(m_db->folder());
    m_module = std::make_unique<DataModule>();
    setTestData(m_module.get());
    m_window = std::make_unique<MainWindow>(testData());
    QAbstractItemModelTester tester(browser()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_window->show();
    const int before = testData().summaryGroups->statementsRun();
    m_window->expandAllInvoices();
    // The group sizes come from the aggregate: expanding reads no line (painting does).
    QCOMPARE(testData().summaryGroups->statementsRun(), before);
    QCOMPARE(browser()->model()->rowCount(browser()->model()->groupIndex(browser()->groupCount() - 1)), 1);
    m_window->refreshInvoiceGrid();
    browser()->setSortColumn("item_total", Qt::AscendingOrder);
    m_window->collapseAllInvoices();
    browser()->setGroupExpanded(2, true);
    m_window->refreshInvoiceGrid();
    QVERIFY(browser()->isGroupExpanded(2));
    QVERIFY(!QTest::currentTestFailed());
}

QTEST_MAIN(TestLazyBrowser)
#include "tst_lazy_browser.moc"
