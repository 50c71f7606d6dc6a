/*
 * Qt Test suite that drives a DataGrid over a temporary database seeded with invoice, customer and
 * product rows. It checks grouping, summaries, filtering, sorting, focus, column layout, snapshots
 * and in-place editing. Before every test slot, init loads default settings, creates the database,
 * inserts the fixture and opens the data module on it; cleanup releases the module, the message
 * sink and the database in that order. Each test builds its grid, attaches a data source obtained
 * from testData(), opens the matching dataset and then reads back the model, the view or the
 * database. Helpers in the anonymous namespaces shape the invoice and payment grids and collect
 * shown texts or counts.
 */
#include "data/app_settings.h"
#include "data/data_module.h"
#include "platform/db/display_format.h"
#include "platform/grid/data_grid.h"
#include "platform/grid/filter_dialog.h"
#include "platform/grid/footer_bar.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/grid_snapshot.h"
#include "platform/grid/grid_tree_view.h"
#include "test_support.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QtTest>

using grid::DataGrid;
using grid::FilterCondition;
using grid::FilterCriteria;
using grid::FilterOperator;
using grid::GridModel;
using grid::SummaryItem;
using grid::SummaryKind;
using grid::SummaryPlace;

namespace {

// Four invoices' lines, deliberately stored out of invoice order, plus a line
// whose invoice row is missing (INV-9).
const QStringList kInvoiceFixture = {
    "INSERT INTO tcustomer (customer_id, customer_name, customer_phone) VALUES "
    "('C1', 'Alpha Co', '0800'), ('C2', 'Beta Ltd', '0900'), ('C3', 'Gamma', '0100')",
    "INSERT INTO tinvoice_master (invoice_id, issue_date, due_date, customer_id) VALUES "
    "('INV-2', '2024-02-01', '2024-03-01', 'C1'), ('INV-1', '2024-01-05', '2024-01-05', 'C2'), "
    "('INV-3', '2024-03-01', '2024-03-31', 'C1')",
    "INSERT INTO tinvoice_detail (invoice_id, item_id, item_name, item_qty, item_price, item_extended, "
    "item_shipping, item_vatamt, item_total) VALUES "
    "('INV-2', 'P1', 'Pen', 1000, 1.5, 1500, 10, 105.7, 1615.7), "
    "('INV-1', 'P2', 'Ink', 2, 100, 200, 0, 14, 214), "
    "('INV-2', 'P3', 'Pad', 3, 25.25, 75.75, 5, 5.3, 86.05), "
    "('INV-1', 'P1', 'Pen', 4, 1.5, 6, 0, 0.42, 6.42), "
    "('INV-3', 'P2', 'Ink', 1, 100, 100, 0, 7, 107), "
    "('INV-9', 'P1', 'Pen', 5, 1.5, 7.5, 0, 0, 7.5)",
};

// Three sums placed under the quantity, extended and total columns; their positions 0, 1 and 2 are
// the item numbers passed to summaryValue and summaryText. The same list feeds the group footers
// and the grand footer, so item n means the same column in both places, which
// groupFootersAndGrandFooterAgree relies on.
QList<SummaryItem> lineSums()
{
    return {
        {"item_qty", SummaryKind::Sum, "#,##0"},
        {"item_extended", SummaryKind::Sum, "#,##0.00"},
        {"item_total", SummaryKind::Sum, "#,##0.00"},
    };
}

// A grid shaped like the invoice browser: grouped by invoice, sums per group and
// over everything.
void setUpInvoiceGrid(DataGrid& grid)
{
    // The invoice column carries false as its fourth value and, as the tests show, is not a shown
    // column (columnOfField gives -1). So shown column 0 is Issue Date, 1 Customer ID, 3 Qty and 4
    // Extened.
    grid.setColumns({
        {"Invoice No.", "invoice_id", 96, false},
        {"Issue Date", "issue_date", 67},
        {"Customer ID", "customer", 165},
        {"Product ID", "product", 134},
        {"Qty", "item_qty", 45},
        {"Extened", "item_extended", 79},
        {"Total Sale", "item_total", 67},
    });
    grid.setColumnsStretched(true);
    // Grouping, sorting and both summary lists are set before the data source is attached.
    grid.setGroupColumn("invoice_id");
    grid.setSortColumn("customer", Qt::AscendingOrder);
    grid.setSummaries(SummaryPlace::Footer, lineSums());
    grid.setSummaries(SummaryPlace::GroupFooter, lineSums());
    // The dataset is not opened here; each test opens testData().lineSummary itself, and only then
    // do rows appear.
    grid.setDataSource(testData().lineSummarySource);
}

// Collects the product ids of one group's lines, which are children of the group index. section("
// - ", 0, 0) keeps the text before the first " - ", so "P1 - Pen" gives "P1", and a text without
// the separator is kept whole.
QStringList productIdsOfGroup(const GridModel& model, int group)
{
    QStringList ids;
    const QModelIndex parent = model.groupIndex(group);
    const int column = model.columnOfField("product");
    for (int r = 0; r < model.rowCount(parent); ++r)
        ids.append(model.index(r, column, parent).data().toString().section(" - ", 0, 0));
    return ids;
}

// Reads only top-level rows. On an ungrouped grid that is one text per shown row in display order,
// including an editable grid's new-item row at row 0; on a grouped grid it would return group and
// footer rows.
QStringList shownTexts(const GridModel& model, const QString& field)
{
    QStringList out;
    const int column = model.columnOfField(field);
    for (int r = 0; r < model.rowCount(); ++r)
        out.append(model.index(r, column).data().toString());
    return out;
}

// Runs the query on the data module's connection; the db argument is only marked unused. A failing
// or empty query calls qFatal, which stops the whole test run. Otherwise returns the first column
// of the first row as an int.
int dbCount(const testing::TempDatabase& db, const QString& sql)
{
    QSqlQuery q(testData().connection->database());
    if (!q.exec(sql) || !q.next())
        qFatal("count failed: %s", qPrintable(sql));
    Q_UNUSED(db);
    return q.value(0).toInt();
}

// Types into the cell editor the grid opened, as a user would.
void typeIntoOpenEditor(DataGrid& grid, const QString& text)
{
    // openEditor yields the editor widget. If it is not a QLineEdit, the cast gives null and
    // QVERIFY fails the test but returns from this helper only, so the calling test carries on
    // after the failure is recorded.
    auto* editor = qobject_cast<QLineEdit*>(grid.view()->openEditor());
    QVERIFY(editor);
    editor->setText(text);
}

} // namespace

// Registers FilterCriteria with the meta-type system, so filterConditions_data can declare it as a
// test column and filterConditions can QFETCH it.
Q_DECLARE_METATYPE(grid::FilterCriteria)

class TestDataGrid : public QObject
{
    Q_OBJECT

private slots:
    // init and cleanup run around every test slot, so each test starts from a fresh database that
    // holds only the fixture.
    void init();
    void cleanup();

    void groupsAreOrderedByValueAndStartCollapsed();
    void groupFootersAndGrandFooterAgree();
    void summaryMasksAreAppliedWhenGiven();
    void modelPassesTesterThroughOpenRefreshExpandAndCollapse();
    void alwaysExpandedSurvivesRefreshAndCollapseAllEndsIt();
    void focusedRowAndCurrentRowFollowEachOther();
    void doubleClickOnALineNamesItsRow();
    void headerClickSortsTheViewOnly();
    void filterConditions_data();
    void filterConditions();
    void filterDialogFiltersAndCountFollows();
    void footerCellsStandUnderTheirColumns();
    void snapshotHoldsTheGridAsShown();
    void stretchedColumnsFillTheWidth();
    void cellEditWritesThroughTheDataset();
    void badCellValueShowsErrorAndChangesNothing();
    void navigatorInsertsPostsAndDeletesWithoutAsking();
    void editableModelPassesTesterThroughInsertAndDelete();

private:
    // Each is created in init and released in cleanup, once per test.
    std::unique_ptr<testing::TempDatabase> m_db;
    std::unique_ptr<DataModule> m_module;
    std::unique_ptr<testing::ScriptedMessages> m_messages;
};

// The fixture is written before the data module opens on the database path, so the module's
// datasets see those rows. The scripted message sink exists before the module does.
void TestDataGrid::init()
{
    loadDefaultSettings();
    m_db = std::make_unique<testing::TempDatabase>();
    m_db->exec(kInvoiceFixture);
    m_messages = std::make_unique<testing::ScriptedMessages>();
    m_module = testing::openDataModule(m_db->path());
}

// Released in reverse order of creation, so the module goes before the database it was opened on.
void TestDataGrid::cleanup()
{
    m_module.reset();
    m_messages.reset();
    m_db.reset();
}

void TestDataGrid::groupsAreOrderedByValueAndStartCollapsed()
{
    DataGrid grid;
    setUpInvoiceGrid(grid);
    testData().lineSummary->open();
    const GridModel& model = *grid.model();

    // Six lines give four groups. INV-2's and INV-1's lines are interleaved in storage yet come
    // out as INV-1, INV-2, INV-3, INV-9, and INV-9 forms a group even without its invoice row.
    QCOMPARE(grid.groupCount(), 4);
    QStringList captions;
    for (int g = 0; g < grid.groupCount(); ++g) {
        captions.append(model.groupCaption(g));
        QVERIFY(!grid.isGroupExpanded(g));
    }
    QCOMPARE(captions, QStringList({"Invoice No. : INV-1", "Invoice No. : INV-2", "Invoice No. : INV-3",
                                    "Invoice No. : INV-9"}));
    // One group row and one footer row per invoice, the footer visible while collapsed.
    QCOMPARE(model.rowCount(), 8);
    // Row 1 is group 0's footer, directly after its collapsed group row; top-level rows alternate
    // between group row and footer.
    QCOMPARE(model.rowKind(model.index(1, 0)), GridModel::RowKind::GroupFooter);
    // Within an invoice the lines keep the query's order.
    QCOMPARE(productIdsOfGroup(model, 0), QStringList({"P2", "P1"}));
    QCOMPARE(productIdsOfGroup(model, 1), QStringList({"P1", "P3"}));
    // The hidden grouping column is not among the shown ones.
    QCOMPARE(model.columnOfField("invoice_id"), -1);
}

// For each summary item, checks that the group footer values add up to the grand footer, then
// checks the formatted texts. Over all lines, qty is 1000+2+3+4+1+5 = 1015 and total is
// 1615.7+214+86.05+6.42+107+7.5 = 2036.67.
void TestDataGrid::groupFootersAndGrandFooterAgree()
{
    DataGrid grid;
    setUpInvoiceGrid(grid);
    testData().lineSummary->open();

    for (int item = 0; item < lineSums().size(); ++item) {
        double sumOfGroups = 0;
        for (int g = 0; g < grid.groupCount(); ++g)
            sumOfGroups += grid.summaryValue(SummaryPlace::GroupFooter, item, g);
        // QCOMPARE on doubles compares fuzzily, so floating rounding in the added group sums does
        // not fail the check.
        QCOMPARE(sumOfGroups, grid.summaryValue(SummaryPlace::Footer, item));
    }
    // INV-2: 1000 + 3 pieces, 1500 + 75.75 extended.
    QCOMPARE(grid.summaryText(SummaryPlace::GroupFooter, 0, 1), QString("1,003"));
    QCOMPARE(grid.summaryText(SummaryPlace::GroupFooter, 1, 1), QString("1,575.75"));
    QCOMPARE(grid.summaryText(SummaryPlace::Footer, 0), QString("1,015"));
    QCOMPARE(grid.summaryText(SummaryPlace::Footer, 2), QString("2,036.67"));
    // The group footer row shows the same texts under the summed columns.
    const GridModel& model = *grid.model();
    // With group 1 collapsed, its footer row sits directly below the group row, hence
    // groupIndex(1).row() + 1.
    const QModelIndex footer = model.index(model.groupIndex(1).row() + 1, model.columnOfField("item_qty"));
    QCOMPARE(footer.data().toString(), QString("1,003"));
    // Extended over all lines is 1500+200+75.75+6+100+7.5 = 1889.25. The customer column has no
    // summary, so its footer text is empty.
    QCOMPARE(model.footerText(model.columnOfField("item_extended")), QString("1,889.25"));
    QCOMPARE(model.footerText(model.columnOfField("customer")), QString());
}

void TestDataGrid::summaryMasksAreAppliedWhenGiven()
{
    DataGrid grid;
    setUpInvoiceGrid(grid);
    testData().lineSummary->open();
    // Item 1 is the extended sum. The footer mask "#0" turns 1889.25 into "1889", and the group
    // mask turns INV-1's 200 + 6 into "206.000".
    grid.setSummaryDisplayFormat(SummaryPlace::Footer, 1, "#0");
    grid.setSummaryDisplayFormat(SummaryPlace::GroupFooter, 1, "#,#00.000");
    QCOMPARE(grid.summaryText(SummaryPlace::Footer, 1), QString("1889"));
    QCOMPARE(grid.summaryText(SummaryPlace::GroupFooter, 1, 0), QString("206.000"));
    // A text handler dresses the formatted value.
    SummaryItem count{"invoice_id", SummaryKind::Count};
    count.columnField = "customer";
    count.textHandler = [](const QString& text) { return "Count = " + text; };
    // Replaces the footer summaries with this single item, so the earlier footer sums no longer
    // apply.
    grid.setSummaries(SummaryPlace::Footer, {count});
    QCOMPARE(grid.model()->footerText(grid.model()->columnOfField("customer")), QString("Count = 6"));
}

void TestDataGrid::modelPassesTesterThroughOpenRefreshExpandAndCollapse()
{
    DataGrid grid;
    // The tester is attached before the grid is set up, so it checks every signal the model emits
    // from the first configuration on. With QtTest reporting, a broken model contract fails the
    // current test.
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    setUpInvoiceGrid(grid);
    // Shown with a real size so that the view lays out and queries the model while the model
    // changes.
    grid.resize(800, 400);
    grid.show();
    testData().lineSummary->open();
    // The sequence covers open, refresh, close and reopen, expansion changes, filtering,
    // re-sorting, dropping the grouping and clearing the filter. Each of these reshapes the rows
    // under the tester.
    testData().lineSummary->refresh();
    grid.setAlwaysExpanded(true);
    testData().lineSummary->close();
    testData().lineSummary->open();
    grid.collapseAll();
    grid.setGroupExpanded(2, true);
    grid.setFilter({{{"customer", FilterOperator::Contains, "alpha"}}});
    grid.setSortColumn("item_total", Qt::DescendingOrder);
    grid.setGroupColumn(QString());
    grid.clearFilter();
    QVERIFY(!QTest::currentTestFailed());
}

// Checks that expansion follows the group's key across refreshes and how the always-expanded mode
// starts and ends.
void TestDataGrid::alwaysExpandedSurvivesRefreshAndCollapseAllEndsIt()
{
    DataGrid grid;
    setUpInvoiceGrid(grid);
    testData().lineSummary->open();
    grid.setGroupExpanded(0, true); // kept over a refresh, by its invoice number
    // This line has the smallest invoice_id, INV-0, so after the refresh INV-1 moves from group 0
    // to group 1 and takes its expanded state along. The new group 0 starts collapsed.
    m_db->exec({"INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty) VALUES ('INV-0', 'P1', 1)"});
    testData().lineSummary->refresh();
    QCOMPARE(grid.model()->groupKey(1), QString("INV-1"));
    QVERIFY(grid.isGroupExpanded(1));
    QVERIFY(!grid.isGroupExpanded(0));

    // In always-expanded mode, a close and reopen expands every group, and a request to collapse a
    // single group is ignored.
    grid.setAlwaysExpanded(true);
    testData().lineSummary->close();
    testData().lineSummary->open();
    for (int g = 0; g < grid.groupCount(); ++g)
        QVERIFY(grid.isGroupExpanded(g));
    grid.setGroupExpanded(2, false); // the mode does not let a group close
    QVERIFY(grid.isGroupExpanded(2));

    // Leaving the mode without collapsing keeps every group open, over a refresh too.
    grid.setAlwaysExpanded(false);
    testData().lineSummary->refresh();
    for (int g = 0; g < grid.groupCount(); ++g)
        QVERIFY(grid.isGroupExpanded(g));
    grid.setAlwaysExpanded(true);

    // collapseAll both ends the always-expanded mode and closes every group, and the closed state
    // persists over the later refresh.
    grid.collapseAll();
    QVERIFY(!grid.isAlwaysExpanded());
    for (int g = 0; g < grid.groupCount(); ++g)
        QVERIFY(!grid.isGroupExpanded(g));
    testData().lineSummary->refresh();
    for (int g = 0; g < grid.groupCount(); ++g)
        QVERIFY(!grid.isGroupExpanded(g));
}

void TestDataGrid::focusedRowAndCurrentRowFollowEachOther()
{
    DataGrid grid;
    setUpInvoiceGrid(grid);
    grid.show();
    db::DataSet* sum = testData().lineSummary;
    sum->open();
    const GridModel& model = *grid.model();
    // Spies on focus changes to check both how often they are emitted and the dataset row carried
    // by the last one.
    QSignalSpy focused(&grid, &DataGrid::focusedRowChanged);

    // The dataset moves to a line of a collapsed group: the group row takes the focus.
    sum->setCurrentRow(2); // INV-2 / P3
    // Dataset row 2 belongs to INV-2, which is group 1. While that group is collapsed the line has
    // no visible row, so the group row becomes current instead.
    QCOMPARE(grid.view()->currentIndex(), model.groupIndex(1));
    QCOMPARE(sum->currentRow(), 2); // the focus on the group does not move the dataset

    // Expanded, the line itself is focused.
    grid.setGroupExpanded(1, true);
    sum->setCurrentRow(0);
    // siblingAtColumn(0) is used because the current index may sit on another column of the same
    // line, while indexOfDataSetRow with one argument names column 0.
    QCOMPARE(grid.view()->currentIndex().siblingAtColumn(0), model.indexOfDataSetRow(0));
    QCOMPARE(grid.focusedRow(), 0);

    // Focusing a line moves the dataset; focusing a group row makes its first line current.
    grid.view()->setCurrentIndex(model.indexOfDataSetRow(2));
    QCOMPARE(sum->currentRow(), 2);
    grid.view()->setCurrentIndex(model.groupIndex(0));
    QCOMPARE(sum->currentRow(), 1); // INV-1's first line in the query is the second line
    QVERIFY(focused.count() >= 3);
    // The last emission carries dataset row 1, the row that focusing the group row made current.
    QCOMPARE(focused.last().at(0).toInt(), 1);

    // Group footers cannot take the focus.
    QVERIFY(!(model.flags(model.index(1, 0)) & Qt::ItemIsEnabled));
}

void TestDataGrid::doubleClickOnALineNamesItsRow()
{
    DataGrid grid;
    setUpInvoiceGrid(grid);
    grid.resize(800, 400);
    grid.show();
    // Waiting for exposure makes visualRect meaningful before the mouse events are placed.
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    testData().lineSummary->open();
    grid.setAlwaysExpanded(true);
    QSignalSpy doubleClicked(&grid, &DataGrid::rowDoubleClicked);
    // Dataset row 2, column 1, inside INV-2 once every group is expanded; scrollTo keeps it on
    // screen for the clicks.
    const QModelIndex line = grid.model()->indexOfDataSetRow(2, 1);
    grid.view()->scrollTo(line);
    const QPoint at = grid.view()->visualRect(line).center();
    // A single click comes before the double click, the order in which a user's clicks arrive. The
    // signal must fire once and carry dataset row 2, not the view row.
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid.view()->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(doubleClicked.count(), 1);
    QCOMPARE(doubleClicked.first().at(0).toInt(), 2);
}

void TestDataGrid::headerClickSortsTheViewOnly()
{
    DataGrid grid;
    grid.setColumns({{"Customer ID", "customer_id", 123}, {"Telephone", "customer_phone", 121}});
    // Phones are C1 0800, C2 0900 and C3 0100, so descending by phone shows C2, C1, C3.
    grid.setSortColumn("customer_phone", Qt::DescendingOrder);
    grid.setDataSource(testData().customerSource);
    grid.resize(400, 300);
    grid.show();
    testData().customers->open();
    const GridModel& model = *grid.model();
    QCOMPARE(shownTexts(model, "customer_id"), QStringList({"C2", "C1", "C3"}));
    // Section 1 is the phone column, so the header's indicator reflects the sort set in code.
    QCOMPARE(grid.view()->header()->sortIndicatorSection(), 1);

    // Clicks ten pixels into section 0, the customer id header; the first click sorts ascending,
    // the second descending.
    QTest::mouseClick(grid.view()->header()->viewport(), Qt::LeftButton, {},
                      QPoint(grid.view()->header()->sectionViewportPosition(0) + 10, 5));
    QCOMPARE(shownTexts(model, "customer_id"), QStringList({"C1", "C2", "C3"}));
    QTest::mouseClick(grid.view()->header()->viewport(), Qt::LeftButton, {},
                      QPoint(grid.view()->header()->sectionViewportPosition(0) + 10, 5));
    QCOMPARE(shownTexts(model, "customer_id"), QStringList({"C3", "C2", "C1"}));
    // The dataset keeps its own order; the focus still names its current row.
    QCOMPARE(testData().customers->asString("customer_id"), QString("C1"));
    // C1 is last in the descending view, so the focused view row is 2 while the dataset still
    // points at C1.
    QCOMPARE(grid.view()->currentIndex().row(), 2);
}

void TestDataGrid::filterConditions_data()
{
    // Each row is checked against four products that filterConditions inserts: A1 Pen 15 taxed, A2
    // Ink 1000 taxed, A3 Pencil 25 untaxed, and A4 Pad with price and taxed flag both NULL.
    QTest::addColumn<FilterCriteria>("criteria");
    QTest::addColumn<QStringList>("shown");

    // Builds criteria with one condition. The trailing true joins conditions with AND, as the
    // "and" and "or" rows show by passing true and false.
    auto one = [](const char* field, FilterOperator op, const char* value) {
        return FilterCriteria{{{field, op, value}}, true};
    };
    // Texts compare without regard to case; "contains" and "begins with" look at what is shown.
    QTest::newRow("text equals, any case")
        << one("product_name", FilterOperator::Equals, "PEN") << QStringList{"A1"};
    // "en" matches Pen and Pencil but not Ink or Pad.
    QTest::newRow("text contains") << one("product_name", FilterOperator::Contains, "en")
                                   << QStringList{"A1", "A3"};
    QTest::newRow("begins with") << one("product_name", FilterOperator::BeginsWith, "p")
                                 << QStringList{"A1", "A3", "A4"};
    // Numbers compare by value, not as text ("900" > "1000" as text).
    QTest::newRow("greater than, numeric")
        << one("product_price", FilterOperator::GreaterThan, "900") << QStringList{"A2"};
    // A4's NULL price is neither greater nor less than 900, so it drops out of both rows.
    QTest::newRow("less than, numeric")
        << one("product_price", FilterOperator::LessThan, "900") << QStringList{"A1", "A3"};
    QTest::newRow("equals number") << one("product_price", FilterOperator::Equals, "15") << QStringList{"A1"};
    // Only A2's price, shown with a thousands separator, contains "1,0".
    QTest::newRow("contains on the shown number")
        << one("product_price", FilterOperator::Contains, "1,0") << QStringList{"A2"};
    // IsEmpty ignores the value and matches A4's NULL price.
    QTest::newRow("is empty") << one("product_price", FilterOperator::IsEmpty, "") << QStringList{"A4"};
    QTest::newRow("yes/no equals") << one("product_taxable", FilterOperator::Equals, "true")
                                   << QStringList{"A1", "A2"};
    // A box left empty (A4) is a no.
    QTest::newRow("yes/no equals no")
        << one("product_taxable", FilterOperator::Equals, "No") << QStringList{"A3", "A4"};
    // Pen and Pencil contain "en", and of those only Pencil's 25 exceeds 20.
    QTest::newRow("and") << FilterCriteria{{{"product_name", FilterOperator::Contains, "en"},
                                            {"product_price", FilterOperator::GreaterThan, "20"}},
                                           true}
                         << QStringList{"A3"};
    // With false, either condition is enough: Pen matches by name and Ink by price.
    QTest::newRow("or") << FilterCriteria{{{"product_name", FilterOperator::Equals, "pen"},
                                           {"product_price", FilterOperator::GreaterThan, "900"}},
                                          false}
                        << QStringList{"A1", "A2"};
    // Empty criteria hide nothing.
    QTest::newRow("none: all rows") << FilterCriteria{} << QStringList{"A1", "A2", "A3", "A4"};
}

void TestDataGrid::filterConditions()
{
    QFETCH(FilterCriteria, criteria);
    QFETCH(QStringList, shown);
    // Inserted once per data row, into the fresh database init created, so every row of the table
    // filters the same four products.
    m_db->exec(
        {"INSERT INTO tproduct (product_id, product_name, product_price, product_taxable) VALUES "
         "('A1', 'Pen', 15, 1), ('A2', 'Ink', 1000, 1), ('A3', 'Pencil', 25, 0), ('A4', 'Pad', NULL, NULL)"});
    testData().products->open();
    DataGrid grid;
    // Only id and name are columns. The conditions on product_price and product_taxable show that
    // a filter may name dataset fields the grid does not display.
    grid.setColumns({{"Product ID", "product_id", 100}, {"Name", "product_name", 100}});
    grid.setDataSource(testData().productSource);
    grid.setFilter(criteria);
    QCOMPARE(shownTexts(*grid.model(), "product_id"), shown);
}

void TestDataGrid::filterDialogFiltersAndCountFollows()
{
    DataGrid grid;
    // The caption ends with a space, while the dialog's column entry and the filter label both
    // read "Customer name/Company" without it.
    grid.setColumns({{"Customer ID", "customer_id", 123}, {"Customer name/Company ", "customer_name", 212}});
    SummaryItem count{"customer_id", SummaryKind::Count};
    count.textHandler = [](const QString& text) { return "Count = " + text; };
    grid.setSummaries(SummaryPlace::Footer, {count});
    grid.setDataSource(testData().customerSource);
    testData().customers->open();
    QCOMPARE(grid.model()->footerText(0), QString("Count = 3"));

    // The hook receives modal dialogs from the message sink. Any dialog other than the filter
    // dialog is answered Rejected; the filter dialog is filled in, accepted with OK and its result
    // returned.
    m_messages->onModal = [](QDialog* dialog) {
        auto* filter = qobject_cast<grid::FilterDialog*>(dialog);
        if (!filter)
            return int(QDialog::Rejected);
        // The dialog opens with one empty condition; fill it and add a second one.
        auto* column = filter->findChild<QComboBox*>("cbColumn0");
        column->setCurrentIndex(column->findText("Customer name/Company"));
        auto* op = filter->findChild<QComboBox*>("cbOperator0");
        op->setCurrentIndex(op->findText("contains"));
        filter->findChild<QLineEdit*>("edValue0")->setText("a");
        // The second condition's column is left as it opens, and the filter label shows it as
        // Customer ID.
        filter->findChild<QPushButton*>("addConditionButton")->click();
        filter->findChild<QComboBox*>("cbOperator1")
            ->setCurrentIndex(filter->findChild<QComboBox*>("cbOperator1")->findText("begins with"));
        // "begins with" ignores case, so "c1" matches C1.
        filter->findChild<QLineEdit*>("edValue1")->setText("c1");
        filter->findChild<QPushButton*>("okButton")->click();
        return filter->result();
    };
    grid.showFilterDialog();
    // "Alpha Co", "Beta Ltd" and "Gamma" contain an a; only C1 begins with c1.
    QCOMPARE(shownTexts(*grid.model(), "customer_id"), QStringList({"C1"}));
    QCOMPARE(grid.model()->footerText(0), QString("Count = 1"));
    QCOMPARE(grid.findChild<QLabel*>("lbFilter")->text(),
             QString("Filter: Customer name/Company contains 'a' and Customer ID begins with 'c1'"));

    // The count follows the filter when it is dropped, and a new customer counts at once.
    grid.findChild<QToolButton*>("removeFilterButton")->click();
    QCOMPARE(grid.model()->footerText(0), QString("Count = 3"));
    // Inserting and posting C4 raises the count to 4 without a refresh of the grid.
    testData().customers->insert();
    testData().customers->setValue("customer_id", "C4");
    testData().customers->post();
    QCOMPARE(grid.model()->footerText(0), QString("Count = 4"));
}

void TestDataGrid::footerCellsStandUnderTheirColumns()
{
    DataGrid grid;
    setUpInvoiceGrid(grid);
    grid.resize(900, 400);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    testData().lineSummary->open();
    QHeaderView* header = grid.view()->header();
    const grid::FooterBar* footer = grid.footer();
    QVERIFY(footer->isVisible());

    // Maps the header section's left edge through global coordinates into the footer's own
    // coordinates. The comparison then holds whatever offsets the header and footer have inside
    // the window.
    auto headerLeft = [&](int column) {
        return footer
            ->mapFromGlobal(
                header->viewport()->mapToGlobal(QPoint(header->sectionViewportPosition(column), 0)))
            .x();
    };
    const int qty = grid.model()->columnOfField("item_qty");
    QCOMPARE(footer->cellRect(qty).left(), headerLeft(qty));
    QCOMPARE(footer->cellRect(qty).width(), header->sectionSize(qty));
    // Widening an earlier column moves the sums with their columns.
    header->resizeSection(1, header->sectionSize(1) + 40);
    QCOMPARE(footer->cellRect(qty).left(), headerLeft(qty));
    QCOMPARE(footer->cellRect(qty).width(), header->sectionSize(qty));
    // Group footer rows use the same section positions.
    grid.setAlwaysExpanded(true);
    QCOMPARE(grid.view()->columnViewportPosition(qty), header->sectionViewportPosition(qty));
}

void TestDataGrid::snapshotHoldsTheGridAsShown()
{
    using Kind = grid::GridSnapshot::RowKind;
    DataGrid grid;
    setUpInvoiceGrid(grid);
    testData().lineSummary->open();
    // Lines of more than two pieces: INV-1 P1 (4), INV-2 P1 (1000) and P3 (3), INV-9 P1 (5).
    grid.setFilter({{{"item_qty", FilterOperator::GreaterThan, "2"}}});
    grid.setGroupExpanded(1, true); // INV-2; the others stay collapsed
    // The Qty column dragged in front of Customer ID.
    QHeaderView* header = grid.view()->header();
    // moveSection changes only the visual order. The snapshot lists columns in that visual order,
    // which puts Qty second.
    header->moveSection(header->visualIndex(grid.model()->columnOfField("item_qty")),
                        header->visualIndex(grid.model()->columnOfField("customer")));

    const grid::GridSnapshot snapshot = grid::takeSnapshot(grid);

    QStringList captions;
    for (const grid::GridSnapshot::Column& column : snapshot.columns)
        captions << column.caption;
    // The hidden grouping column is not shown, so not taken either.
    QCOMPARE(captions,
             QStringList({"Issue Date", "Qty", "Customer ID", "Product ID", "Extened", "Total Sale"}));
    // After the move, index 1 is Qty, right-aligned, and index 2 is Customer ID, left-aligned.
    QCOMPARE(snapshot.columns[1].alignment, Qt::AlignRight);
    QCOMPARE(snapshot.columns[2].alignment, Qt::AlignLeft);
    QCOMPARE(snapshot.groupField, QString("invoice_id"));
    QCOMPARE(snapshot.sortField, QString("customer"));
    QCOMPARE(snapshot.filterText, QString("Qty is greater than '2'"));

    QList<Kind> kinds;
    QStringList firstTexts;
    for (const grid::GridSnapshot::Row& row : snapshot.rows) {
        kinds << row.kind;
        // Group rows carry their caption in text 0. Every other row is read at text 1, which is
        // the Qty column after the move.
        firstTexts << (row.kind == Kind::Group ? row.texts.value(0) : row.texts.value(1));
    }
    // A collapsed group gives its group row and footer; an expanded one its lines between them.
    QCOMPARE(kinds, QList<Kind>({Kind::Group, Kind::GroupFooter, Kind::Group, Kind::Line, Kind::Line,
                                 Kind::GroupFooter, Kind::Group, Kind::GroupFooter, Kind::Footer}));
    // Lines through the settings' quantity mask (#,#00), footers through the summaries' (#,##0).
    QCOMPARE(firstTexts, QStringList({"Invoice No. : INV-1", "4", "Invoice No. : INV-2", "1,000", "03",
                                      "1,003", "Invoice No. : INV-9", "5", "1,012"}));
    // A line holds the stored values behind its texts, one per column.
    const grid::GridSnapshot::Row& pens = snapshot.rows[3];
    QCOMPARE(pens.values.size(), snapshot.columns.size());
    QCOMPARE(pens.values[1].toDouble(), 1000.0);
    QCOMPARE(pens.values[4].toDouble(), 1500.0);
    QCOMPARE(pens.values[0].toString(), QString("2024-02-01"));
    QVERIFY(pens.texts[3].startsWith("P1"));
    QCOMPARE(snapshot.rows.last().texts.value(4), QString("1,589.25")); // 6 + 1500 + 75.75 + 7.5
}

void TestDataGrid::stretchedColumnsFillTheWidth()
{
    DataGrid grid;
    setUpInvoiceGrid(grid);
    grid.resize(1000, 400);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    testData().lineSummary->open();
    QHeaderView* header = grid.view()->header();
    auto total = [&] {
        int sum = 0;
        for (int c = 0; c < header->count(); ++c)
            sum += header->sectionSize(c);
        return sum;
    };
    // With stretching on, the section widths add up to exactly the viewport width.
    QCOMPARE(total(), grid.view()->viewport()->width());
    // Proportions: "Customer ID" (165) is about twice "Extened" (79) wide.
    const double ratio = double(header->sectionSize(1)) / header->sectionSize(4);
    QVERIFY2(ratio > 1.9 && ratio < 2.3, qPrintable(QString::number(ratio)));
    // Shrinking the window rescales the sections to the new viewport width.
    grid.resize(700, 400);
    QCOMPARE(total(), grid.view()->viewport()->width());
}

namespace {

// The settings dialog's payment list: an editable grid with a navigator.
void setUpPaymentGrid(DataGrid& grid)
{
    grid.setColumns({{"Payment Name", "payment_name", 150}, {"Day", "payment_day", 60}});
    // Editing, the new-item row at view row 0 and the navigator bar are all enabled before the
    // data source is set and the dataset opened.
    grid.setEditable(true);
    grid.setNewItemRowVisible(true);
    grid.setNavigatorVisible(true);
    grid.setDataSource(testData().paymentTermSource);
    testData().paymentTerms->open();
}

} // namespace

void TestDataGrid::cellEditWritesThroughTheDataset()
{
    DataGrid grid;
    setUpPaymentGrid(grid);
    const GridModel& model = *grid.model();
    // Row 0 is the new-item row; the stored rows follow.
    QCOMPARE(model.rowKind(model.index(0, 0)), GridModel::RowKind::NewItem);
    // With the new-item row first, dataset row 1 is view row 2; column 1 is the day.
    const QModelIndex day = model.indexOfDataSetRow(1, 1); // CREDIT 30
    QVERIFY(model.flags(day) & Qt::ItemIsEditable);
    QCOMPARE(day.data(Qt::EditRole).toString(), QString("30"));

    // setData on a stored row writes and posts at once: the dataset is back in Browse, the
    // database holds 45 and the current row stays on CREDIT 30.
    QVERIFY(grid.model()->setData(day, "45"));
    QCOMPARE(testData().paymentTerms->state(), db::DataSetState::Browse);
    QCOMPARE(dbCount(*m_db, "SELECT payment_day FROM tpayment WHERE payment_name = 'CREDIT 30'"), 45);
    QCOMPARE(day.data().toString(), QString("45"));
    QCOMPARE(testData().paymentTerms->currentRow(), 1);
}

void TestDataGrid::badCellValueShowsErrorAndChangesNothing()
{
    DataGrid grid;
    setUpPaymentGrid(grid);
    // Dataset row 2, column 1 is CREDIT 60's day.
    const QModelIndex day = grid.model()->indexOfDataSetRow(2, 1);
    // A non-integer text is rejected: setData returns false, one error text is shown, and the
    // dataset is left in Browse with nothing written.
    QVERIFY(!grid.model()->setData(day, "sixty"));
    QCOMPARE(m_messages->texts("error"), QStringList({"'sixty' is not a valid integer value"}));
    QCOMPARE(testData().paymentTerms->state(), db::DataSetState::Browse);
    QCOMPARE(dbCount(*m_db, "SELECT payment_day FROM tpayment WHERE payment_name = 'CREDIT 60'"), 60);
}

void TestDataGrid::navigatorInsertsPostsAndDeletesWithoutAsking()
{
    DataGrid grid;
    setUpPaymentGrid(grid);
    grid.show();
    grid.navigator()->setHint(grid::NavigatorBar::Insert, "New");
    QCOMPARE(grid.navigator()->button(grid::NavigatorBar::Insert)->toolTip(), QString("New"));
    const GridModel& model = *grid.model();
    db::DataSet* payment = testData().paymentTerms;

    grid.navigator()->button(grid::NavigatorBar::Insert)->click();
    QCOMPARE(payment->state(), db::DataSetState::Insert);
    QCOMPARE(grid.view()->currentIndex().row(), 0); // the new-item row shows the insert buffer
    // The day (column 1) is set through the model, while the name in column 0 goes through the
    // editor that Insert opened on the first cell.
    QVERIFY(grid.model()->setData(model.newItemIndex(1), "90"));
    typeIntoOpenEditor(grid, "CREDIT 90"); // the editor opened on the first cell; Save commits it
    QCOMPARE(payment->state(), db::DataSetState::Insert); // still open for more cells
    QCOMPARE(model.newItemIndex(1).data().toString(), QString("90"));
    // Post commits the open editor's text before posting, so both name and day reach the database.
    grid.navigator()->button(grid::NavigatorBar::Post)->click();
    QCOMPARE(payment->state(), db::DataSetState::Browse);
    QCOMPARE(
        dbCount(*m_db, "SELECT COUNT(*) FROM tpayment WHERE payment_name = 'CREDIT 90' AND payment_day = 90"),
        1);
    // The new-item row plus CASH, CREDIT 30, CREDIT 60 and CREDIT 90 make five rows, and the new
    // line is dataset row 3.
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(grid.focusedRow(), 3);

    // Delete takes the focused row at once, without a question.
    grid.view()->setCurrentIndex(model.indexOfDataSetRow(0));
    grid.navigator()->button(grid::NavigatorBar::Delete)->click();
    // No message of any kind was shown, so no confirmation was asked before the delete.
    QVERIFY(m_messages->shown.isEmpty());
    QCOMPARE(dbCount(*m_db, "SELECT COUNT(*) FROM tpayment WHERE payment_name = 'CASH'"), 0);
    QCOMPARE(shownTexts(model, "payment_name"), QStringList({"", "CREDIT 30", "CREDIT 60", "CREDIT 90"}));

    // Typing into the new-item row starts an insert by itself; moving to another row stores it.
    QVERIFY(grid.model()->setData(model.newItemIndex(0), "COD"));
    QCOMPARE(payment->state(), db::DataSetState::Insert);
    grid.view()->setCurrentIndex(model.indexOfDataSetRow(0));
    QCOMPARE(payment->state(), db::DataSetState::Browse);
    QCOMPARE(dbCount(*m_db, "SELECT COUNT(*) FROM tpayment WHERE payment_name = 'COD'"), 1);

    // A failing save (a name already there) shows the error and keeps the row being inserted.
    grid.navigator()->button(grid::NavigatorBar::Insert)->click();
    typeIntoOpenEditor(grid, "COD");
    // COD is already stored, so the post fails: one error is shown and the dataset stays in Insert
    // with the typed row.
    grid.navigator()->button(grid::NavigatorBar::Post)->click();
    QCOMPARE(m_messages->texts("error").size(), 1);
    QCOMPARE(payment->state(), db::DataSetState::Insert);
    // Cancel drops the insert buffer, leaving CREDIT 30, CREDIT 60, CREDIT 90 and COD in the
    // table.
    grid.navigator()->button(grid::NavigatorBar::Cancel)->click();
    QCOMPARE(payment->state(), db::DataSetState::Browse);
    QCOMPARE(dbCount(*m_db, "SELECT COUNT(*) FROM tpayment"), 4);
}

void TestDataGrid::editableModelPassesTesterThroughInsertAndDelete()
{
    DataGrid grid;
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    setUpPaymentGrid(grid);
    grid.show();
    // With the tester watching, drives the editable model through insert, post, delete, a direct
    // cell edit and a navigator refresh.
    grid.navigator()->button(grid::NavigatorBar::Insert)->click();
    typeIntoOpenEditor(grid, "X");
    grid.navigator()->button(grid::NavigatorBar::Post)->click();
    grid.view()->setCurrentIndex(grid.model()->indexOfDataSetRow(1));
    grid.navigator()->button(grid::NavigatorBar::Delete)->click();
    grid.model()->setData(grid.model()->indexOfDataSetRow(0, 1), "3");
    grid.navigator()->button(grid::NavigatorBar::Refresh)->click();
    QVERIFY(!QTest::currentTestFailed());
    // The three starting rows plus X, minus the deleted row, leave three stored rows; with the
    // new-item row that makes four.
    QCOMPARE(grid.model()->rowCount(), 4);
}

// Generates a main() that creates the application object and runs every private slot of
// TestDataGrid. The .moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestDataGrid)
#include "tst_data_grid.moc"
