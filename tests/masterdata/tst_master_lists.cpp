// The customer and product lists on a real database: what they show, and their
// commands driven as the user does, with the entry dialog answered in place.
#include "data/app_settings.h"
#include "data/data_module.h"
#include "masterdata/customer_dialog.h"
#include "masterdata/customer_list.h"
#include "masterdata/product_dialog.h"
#include "masterdata/product_list.h"
#include "platform/grid/data_grid.h"
#include "platform/grid/filter_dialog.h"
#include "platform/grid/footer_bar.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/grid_tree_view.h"
#include "test_support.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <QTest>
#include <QToolButton>

using testing::retype;
using testing::rowsOf;
using testing::typeText;

namespace {

// Three customers whose telephone order differs from their number order, and two
// products stored out of number order; an invoice line carries the teak chair.
const QStringList kFixture = {
    "INSERT INTO tcustomer (customer_id, customer_name, customer_phone, customer_payment) VALUES "
    "('CUS-0000001', 'บริษัท สยามเทรดดิ้ง จำกัด', '02-111-1111', 'CASH'), "
    "('CUS-0000002', 'Beta Ltd', '08-999-9999', 'CREDIT 30'), "
    "('CUS-0000003', 'Gamma Shop', '05-555-5555', 'CASH')",
    "INSERT INTO tproduct VALUES ('PRD-0000002', 'Rattan stool', 'เก้าอี้หวาย', 300, 450, 'piece', 0, 0)",
    "INSERT INTO tproduct VALUES ('PRD-0000001', 'Teak chair', 'Solid teak', 900, 1250, 'piece', 1, 0)",
    "INSERT INTO tinvoice_master (invoice_id, issue_date, due_date, customer_id) VALUES "
    "('INV-0000001', '2024-01-05', '2024-01-05', 'CUS-0000002')",
    "INSERT INTO tinvoice_detail (invoice_id, item_id, item_name, item_qty, item_price, item_uom, item_vat, "
    "item_total) VALUES ('INV-0000001', 'PRD-0000001', 'Teak chair', 2, 1250, 'piece', 1, 2675)",
};

bool isCustomer(const QString& kind)
{
    return kind == "customer";
}

// Casts both data sets to their common base so the two branches of the conditional share one type.
// Tests read this data set to see what the window did to it: its state before and after a dialog,
// and its current row.
db::DataSet* dataSetOf(const QString& kind)
{
    return isCustomer(kind) ? static_cast<db::DataSet*>(testData().customers)
                            : static_cast<db::DataSet*>(testData().products);
}

// 800 x 600, the lists' size; on a screen no wider than that, narrowed by the window's
// frame so that no edge stands beyond the screen.
QSize listSize(const QWidget& window)
{
    // The frame is the two side borders together: the outer frame width minus the client width.
    // For example, with a 1024-pixel available screen and a 16-pixel frame, the room is 1008 and
    // the width stays 800. With a 780-pixel screen the room is 764, so the list opens 764 wide.
    const int frame = window.frameGeometry().width() - window.width();
    const int room = window.screen()->availableGeometry().width() - frame;
    return QSize(qMin(800, room), 600);
}

// Builds the window without showing it. openList shows it and waits for it to be exposed.
std::unique_ptr<MasterListWindow> makeList(const QString& kind)
{
    if (isCustomer(kind))
        return std::make_unique<CustomerList>(testData());
    return std::make_unique<ProductList>(testData());
}

// The ids of the listed rows, top to bottom.
QStringList shownIds(const MasterListWindow& window)
{
    // Column 0 is the id field in both lists (customer_id, product_id), as the captions test
    // checks. The ids come out in the view's order, after any sorting or filtering.
    const grid::GridModel& model = *window.grid()->model();
    QStringList ids;
    for (int r = 0; r < model.rowCount(); ++r)
        ids << model.index(r, 0).data().toString();
    return ids;
}

QString countText(const MasterListWindow& window)
{
    return window.grid()->model()->footerText(0);
}

// Finds the row by its id in column 0 and returns the cell in the requested column. When the id is
// not listed, it returns an invalid index whose data is empty, so a comparison against a name then
// fails rather than crashing.
QModelIndex rowOfId(const MasterListWindow& window, const QString& id, int column = 0)
{
    const grid::GridModel& model = *window.grid()->model();
    for (int r = 0; r < model.rowCount(); ++r)
        if (model.index(r, 0).data().toString() == id)
            return model.index(r, column);
    return {};
}

// Selects a row as a click on it does.
void clickRow(MasterListWindow& window, const QString& id)
{
    // Clicks the centre of the row's second cell in the viewport, so selection goes through the
    // view's own mouse handling.
    grid::GridTreeView* view = window.grid()->view();
    const QModelIndex row = rowOfId(window, id, 1);
    // QVERIFY2 returns only from this helper. The calling test carries on with whatever row was
    // current, with the failure already recorded.
    QVERIFY2(row.isValid(), qPrintable(id));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(row).center());
}

QToolButton* button(const MasterListWindow& window, const char* name)
{
    // Looks the button up by object name. Callers dereference the result directly, so each of the
    // six names must exist on both lists.
    return window.findChild<QToolButton*>(name);
}

QString nameEditorOf(const QString& kind)
{
    // These are the object names of the dialog's name editor, which the edit tests retype.
    return isCustomer(kind) ? "customerName" : "productName";
}

QString idEditorOf(const QString& kind)
{
    // The id editor is read, not typed into. Its text is the number the dialog was opened with.
    return isCustomer(kind) ? "customerId" : "productId";
}

// An entry dialog as the user meets it: shown, one line per "editor=text" typed,
// then Save or Cancel clicked. What the dialog showed on opening is kept.
struct DialogScript
{
    // Each entry has the form "objectName=text". The name is what comes before the first '='. The
    // text is everything after it, so the text itself may contain '='.
    QStringList typed;
    // Chooses whether the script ends by clicking saveButton or cancelButton.
    bool save = true;
    // Counts the dialogs answered. Tests expect 0 to prove that a command was refused before any
    // dialog appeared.
    int opened = 0;
    QString dialogClass;
    QString shownId;
    // Inactive is left in place when no dialog ever opened. Otherwise it holds the data set's
    // state at the moment the dialog was handed over.
    db::DataSetState stateOnOpening = db::DataSetState::Inactive;

    // Returns a handler for messages.onModal that captures this script by pointer. The script must
    // therefore outlive every call the handler can receive. Each test keeps its script as a local
    // and installs the handler just before the click that opens the dialog.
    std::function<int(QDialog*)> answer(const QString& kind)
    {
        return [this, kind](QDialog* dialog) {
            ++opened;
            dialogClass = dialog->metaObject()->className();
            // The state is read before the dialog is shown. It records what the list did to the
            // data set before opening the dialog: Insert for a new row, Edit for an existing one.
            stateOnOpening = dataSetOf(kind)->state();
            dialog->show();
            // If the dialog never becomes active, nothing is typed or clicked, and Rejected is
            // reported to the caller.
            if (!QTest::qWaitForWindowActive(dialog))
                return int(QDialog::Rejected);
            // When the dialog has no id editor, shownId stays empty.
            if (auto* id = dialog->findChild<QLineEdit*>(idEditorOf(kind)))
                shownId = id->text();
            for (const QString& entry : typed)
                retype(dialog->findChild<QWidget*>(entry.section('=', 0, 0)), entry.section('=', 1));
            // Clicking the button ends the dialog. The dialog's own result is then returned as the
            // modal outcome the list window receives.
            QTest::mouseClick(dialog->findChild<QPushButton*>(save ? "saveButton" : "cancelButton"),
                              Qt::LeftButton);
            return dialog->result();
        };
    }
};

} // namespace

// Every test function and data row starts from a fresh fixture database filled from kFixture. Rows
// added, renamed or deleted by one test never reach the next.
class TestMasterLists : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void windowShowsCaptionsAndColumns_data();
    void windowShowsCaptionsAndColumns();
    void listOpensInItsOrder_data();
    void listOpensInItsOrder();
    void newRowIsNumberedAndTakesItsPlace_data();
    void newRowIsNumberedAndTakesItsPlace();
    void editSavesOrCancelsTheClickedRow_data();
    void editSavesOrCancelsTheClickedRow();
    void editOnEmptyListStartsANumberedNewRow_data();
    void editOnEmptyListStartsANumberedNewRow();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void refreshAndFilterMakeTheCountFollow_data();
    void refreshAndFilterMakeTheCountFollow();
    void productListShowsMoneyTaxAndFixedWidths();
    void productDeletedKeepsInvoiceLines();
    void aNewNumberTooLongForItsColumnIsRefusedWithTheLimit_data();
    void aNewNumberTooLongForItsColumnIsRefusedWithTheLimit();
    void aFilterNeverLeavesAHiddenRowCurrent_data();
    void aFilterNeverLeavesAHiddenRowCurrent();
    void idsAndNumbersShowWholeAtTheFirstSize_data();
    void idsAndNumbersShowWholeAtTheFirstSize();

private:
    std::unique_ptr<MasterListWindow> openList(const QString& kind);

    // Holds the test database (db.exec) and the captured message boxes (messages: onModal handler,
    // confirmAnswers, shown, texts by kind). It is rebuilt by init and destroyed by cleanup.
    std::unique_ptr<testing::DataModuleFixture> m_fixture;
};

void TestMasterLists::init()
{
    // The fixture is built first and the kFixture statements run on it. Every test can therefore
    // count on three customers, two products and one invoice line.
    m_fixture = std::make_unique<testing::DataModuleFixture>();
    m_fixture->db.exec(kFixture);
}

void TestMasterLists::cleanup()
{
    // Destroying the fixture also drops the onModal handler, which may still point at a
    // DialogScript local to the finished test.
    m_fixture.reset();
}

std::unique_ptr<MasterListWindow> TestMasterLists::openList(const QString& kind)
{
    auto window = makeList(kind);
    window->show();
    // A window that is never exposed only gives a warning. The test goes on and its own checks
    // decide the outcome.
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("the list window was not shown");
    return window;
}

void TestMasterLists::windowShowsCaptionsAndColumns_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>(
        "buttons"); // addButton, editButton, deleteButton, refreshButton, searchButton, printButton
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<bool>("stretched");

    // For customers the columns are stretched: the section sizes must add up to the viewport
    // width. For products the widths are fixed and no total is checked.
    QTest::newRow("customers")
        << "customer"
        << "Customer"
        << "Customers" << QStringList{"New Customer", "Edit Customer", "Delete Customer",
                                      "Refresh Data", "Search Data",   "Print Customer"}
        << QStringList{"Customer ID", "Customer name/Company ", "Address", "Contact Person", "Telephone",
                       "Fax",         "Payment Method",         "TAX ID",  "Branch",         "E-mail"}
        << QStringList{"customer_id",        "customer_name", "customer_address1", "customer_person",
                       "customer_phone",     "customer_fax",  "customer_payment",  "customer_tax_id",
                       "customer_branch_no", "customer_email"}
        << QList<int>{123, 212, 244, 147, 121, 106, 108, 92, 56, 103} << true;
    QTest::newRow("products") << "product"
                              << "Product"
                              << "Products" << QStringList{"New Product",  "Edit Product", "Delete Product",
                                                           "Refresh Data", "Search Data",  "Print Product"}
                              << QStringList{"Product ID", "Name", "Description", "Cost",
                                             "Price",      "UOM",  "Tax"}
                              << QStringList{"product_id",     "product_name",  "product_desc",
                                             "product_cost",   "product_price", "product_uom",
                                             "product_taxable"}
                              << QList<int>{101, 134, 253, 79, 81, 60, 42} << false;
}

void TestMasterLists::windowShowsCaptionsAndColumns()
{
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QString, title);
    QFETCH(QStringList, buttons);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, fields);
    QFETCH(QList<int>, widths);
    QFETCH(bool, stretched);

    auto window = openList(kind);
    QCOMPARE(window->windowTitle(), caption);
    // The window opens at 800 x 600, or narrower on a small screen, and its whole frame must lie
    // inside the available screen area.
    QCOMPARE(window->size(), listSize(*window));
    QVERIFY(window->screen()->availableGeometry().contains(window->frameGeometry()));
    QCOMPARE(window->findChild<QLabel*>("titleLabel")->text(), title);
    QVERIFY(!window->findChild<QLabel*>("headerImage")->pixmap().isNull());
    const char* names[] = {"addButton",     "editButton",   "deleteButton",
                           "refreshButton", "searchButton", "printButton"};
    // The loop runs over exactly six names, so each data row's buttons list must hold six
    // captions.
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(button(*window, names[i])->text(), buttons[i]);
        QVERIFY(button(*window, names[i])->isEnabled());
    }

    grid::DataGrid* grid = window->grid();
    QCOMPARE(grid->objectName(), isCustomer(kind) ? "customerGrid" : "productGrid");
    const grid::GridModel& model = *grid->model();
    QCOMPARE(model.columnCount(), columns.size());
    QHeaderView* header = grid->view()->header();
    int total = 0;
    for (int c = 0; c < columns.size(); ++c) {
        QCOMPARE(model.headerData(c, Qt::Horizontal).toString(), columns[c]);
        // visibleColumn(c) maps a displayed column to its field and its set width. The header
        // captions, fields and widths are checked side by side.
        QCOMPARE(model.visibleColumn(c).fieldName, fields[c]);
        QCOMPARE(model.visibleColumn(c).width, widths[c]);
        // Sums the widths the header actually gave. These can differ from the set widths when
        // columns are stretched.
        total += header->sectionSize(c);
    }
    if (stretched)
        QCOMPARE(total, grid->view()->viewport()->width());

    // Read-only, whole rows, a row indicator with resizable rows, the count in the footer.
    QVERIFY(!grid->isEditable());
    QCOMPARE(grid->view()->selectionBehavior(), QAbstractItemView::SelectRows);
    QVERIFY(grid->isRowIndicatorVisible());
    QVERIFY(grid->rowsResizable());
    QVERIFY(grid->footer()->isVisible());
    // The footer's first cell holds the row count: 3 customers and 2 products from kFixture.
    QCOMPARE(countText(*window), isCustomer(kind) ? "Count = 3" : "Count = 2");
    // The count is written whole, running on over the empty footer cells where its column is narrow.
    QFont bold = grid->footer()->font();
    // The count is measured in the footer's font made bold. After 8 pixels of margin are taken
    // off, its text rect must still fit a four-digit count.
    bold.setBold(true);
    QVERIFY(grid->footer()->textRect(0).width() - 8 >= QFontMetrics(bold).horizontalAdvance("Count = 9999"));
}

void TestMasterLists::listOpensInItsOrder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<int>("sortSection");

    // Telephones 08, 05, 02: newest first.
    QTest::newRow("customers by telephone, descending")
        << "customer" << QStringList{"CUS-0000002", "CUS-0000003", "CUS-0000001"} << 4;
    // Products have no sort indicator (section -1) and keep their insertion order: PRD-0000002 was
    // inserted before PRD-0000001.
    QTest::newRow("products as stored") << "product" << QStringList{"PRD-0000002", "PRD-0000001"} << -1;
}

void TestMasterLists::listOpensInItsOrder()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, ids);
    QFETCH(int, sortSection);

    auto window = openList(kind);
    QCOMPARE(shownIds(*window), ids);
    QHeaderView* header = window->grid()->view()->header();
    QCOMPARE(header->sortIndicatorSection(), sortSection);
    // The sort order is only checked when a column is sorted. Section 4 is the Telephone column in
    // the customer captions.
    if (sortSection >= 0)
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

void TestMasterLists::newRowIsNumberedAndTakesItsPlace_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("newId");
    QTest::addColumn<QStringList>("ids");
    // Stored rows are compared in the form rowsOf returns them: the selected columns joined by
    // '|'.
    QTest::addColumn<QString>("stored"); // the stored row of the new id; empty when none

    // Telephone 06 stands between 08 and 05.
    QTest::newRow("customer saved") << "customer"
                                    << QStringList{"customerName=ร้านใหม่", "customerPhone=06-000-0000"} << true
                                    << "CUS-0000004"
                                    << QStringList{"CUS-0000002", "CUS-0000004", "CUS-0000003", "CUS-0000001"}
                                    << "CUS-0000004|ร้านใหม่|06-000-0000";
    // Even a cancelled dialog shows the next number, CUS-0000004 after three customers. The number
    // is simply not stored.
    QTest::newRow("customer cancelled")
        << "customer" << QStringList{"customerName=Never"} << false << "CUS-0000004"
        << QStringList{"CUS-0000002", "CUS-0000003", "CUS-0000001"} << "";
    // Unsorted, a new product comes last.
    QTest::newRow("product saved") << "product" << QStringList{"productName=Bamboo mat", "productPrice=99"}
                                   << true << "PRD-0000003"
                                   << QStringList{"PRD-0000002", "PRD-0000001", "PRD-0000003"}
                                   << "PRD-0000003|Bamboo mat|99";
    QTest::newRow("product cancelled") << "product" << QStringList{"productName=Never"} << false
                                       << "PRD-0000003" << QStringList{"PRD-0000002", "PRD-0000001"} << "";
}

void TestMasterLists::newRowIsNumberedAndTakesItsPlace()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, typed);
    QFETCH(bool, save);
    QFETCH(QString, newId);
    QFETCH(QStringList, ids);
    QFETCH(QString, stored);

    auto window = openList(kind);
    // The count before the click, used to expect one more row only when the dialog is saved.
    const int before = shownIds(*window).size();
    DialogScript dialog{typed, save};
    // The handler is installed before the click because the whole dialog runs inside the click.
    // Every check below follows the click directly.
    m_fixture->messages.onModal = dialog.answer(kind);
    button(*window, "addButton")->click();

    QCOMPARE(dialog.opened, 1);
    QCOMPARE(dialog.dialogClass, isCustomer(kind) ? "CustomerDialog" : "ProductDialog");
    // The data set is in Insert while the dialog is open. It is back in Browse afterwards, whether
    // Save or Cancel was clicked.
    QCOMPARE(dialog.stateOnOpening, db::DataSetState::Insert);
    QCOMPARE(dialog.shownId, newId);
    QCOMPARE(dataSetOf(kind)->state(), db::DataSetState::Browse);
    QCOMPARE(shownIds(*window), ids);
    QCOMPARE(countText(*window), QString("Count = %1").arg(before + (save ? 1 : 0)));
    const QString sql = isCustomer(kind) ? "SELECT customer_id, customer_name, customer_phone FROM tcustomer "
                                           "WHERE customer_id = '%1'"
                                         : "SELECT product_id, product_name, product_price FROM tproduct "
                                           "WHERE product_id = '%1'";
    // A saved row is read back from the table. A cancelled one leaves no row with the new id.
    QCOMPARE(rowsOf(sql.arg(newId)), stored.isEmpty() ? QStringList{} : QStringList{stored});
    if (save) // the new row is the focused one
        QCOMPARE(window->grid()->view()->currentIndex().siblingAtColumn(0).data().toString(), newId);
    // Neither saving nor cancelling may show any message box.
    QVERIFY(m_fixture->messages.shown.isEmpty());
}

void TestMasterLists::editSavesOrCancelsTheClickedRow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("oldName");

    // The Edit rows and the double-click rows pick different ids, so both ways of opening the
    // dialog are shown to follow the clicked row.
    QTest::newRow("customer, Edit, saved") << "customer" << false << true << "CUS-0000003"
                                           << "Gamma Shop";
    QTest::newRow("customer, Edit, cancelled") << "customer" << false << false << "CUS-0000003"
                                               << "Gamma Shop";
    QTest::newRow("customer, double click, saved") << "customer" << true << true << "CUS-0000001"
                                                   << "บริษัท สยามเทรดดิ้ง จำกัด";
    QTest::newRow("product, Edit, saved") << "product" << false << true << "PRD-0000001"
                                          << "Teak chair";
    QTest::newRow("product, Edit, cancelled") << "product" << false << false << "PRD-0000001"
                                              << "Teak chair";
    QTest::newRow("product, double click, saved") << "product" << true << true << "PRD-0000002"
                                                  << "Rattan stool";
}

void TestMasterLists::editSavesOrCancelsTheClickedRow()
{
    QFETCH(QString, kind);
    QFETCH(bool, doubleClick);
    QFETCH(bool, save);
    QFETCH(QString, id);
    QFETCH(QString, oldName);

    auto window = openList(kind);
    // The order before editing. A rename must not move the row, because customers sort by
    // telephone and products are unsorted.
    const QStringList order = shownIds(*window);
    clickRow(*window, id);
    // The new name mixes Latin and Thai text so that both scripts survive the round trip through
    // the dialog and the table.
    DialogScript dialog{{nameEditorOf(kind) + "=Renamed แล้ว"}, save};
    m_fixture->messages.onModal = dialog.answer(kind);
    if (doubleClick) {
        grid::GridTreeView* view = window->grid()->view();
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                           view->visualRect(rowOfId(*window, id, 1)).center());
    } else {
        button(*window, "editButton")->click();
    }

    QCOMPARE(dialog.opened, 1);
    // Edit opens the dialog with the data set already in Edit, on the clicked row rather than on
    // the first one.
    QCOMPARE(dialog.stateOnOpening, db::DataSetState::Edit);
    QCOMPARE(dialog.shownId, id); // the dialog edits the row the user clicked
    QCOMPARE(dataSetOf(kind)->state(), db::DataSetState::Browse);
    const QString name = save ? "Renamed แล้ว" : oldName;
    const QString sql = isCustomer(kind) ? "SELECT customer_name FROM tcustomer WHERE customer_id = '%1'"
                                         : "SELECT product_name FROM tproduct WHERE product_id = '%1'";
    // The name is checked both in the table and in the grid. Cancelling must leave the old name in
    // both places.
    QCOMPARE(rowsOf(sql.arg(id)), QStringList{name});
    QCOMPARE(rowOfId(*window, id, 1).data().toString(), name);
    QCOMPARE(shownIds(*window), order);
    QCOMPARE(countText(*window), QString("Count = %1").arg(order.size()));
}

void TestMasterLists::editOnEmptyListStartsANumberedNewRow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("newId");
    QTest::newRow("customer") << "customer"
                              << "CUS-0000001";
    QTest::newRow("product") << "product"
                             << "PRD-0000001";
}

void TestMasterLists::editOnEmptyListStartsANumberedNewRow()
{
    QFETCH(QString, kind);
    QFETCH(QString, newId);
    // Both tables are emptied whatever the kind, so the opened list has no rows at all.
    m_fixture->db.exec({"DELETE FROM tcustomer", "DELETE FROM tproduct"});

    auto window = openList(kind);
    QCOMPARE(countText(*window), QString("Count = 0"));
    DialogScript dialog{{nameEditorOf(kind) + "=First"}, true};
    m_fixture->messages.onModal = dialog.answer(kind);
    // On an empty list, Edit starts a new row instead. The first number ends in 0000001 and the
    // row is listed once it is saved.
    button(*window, "editButton")->click();

    QCOMPARE(dialog.stateOnOpening, db::DataSetState::Insert);
    QCOMPARE(dialog.shownId, newId);
    QCOMPARE(shownIds(*window), QStringList{newId});
    QCOMPARE(countText(*window), QString("Count = 1"));
    QVERIFY(m_fixture->messages.shown.isEmpty());
}

void TestMasterLists::deleteAsksFirst_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("emptyList");
    QTest::addColumn<QString>("id"); // the row clicked first
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QStringList>("ids"); // listed afterwards

    // The error text expected when deletion is confirmed on an empty list.
    const QString empty = "Cannot perform this operation on an empty dataset";
    QTest::newRow("customer, yes") << "customer" << false << "CUS-0000001" << true
                                   << "Do you want to delete customer : บริษัท สยามเทรดดิ้ง จำกัด?"
                                   << QStringList{} << QStringList{"CUS-0000002", "CUS-0000003"};
    // Answering no keeps every row and shows no error.
    QTest::newRow("customer, no") << "customer" << false << "CUS-0000003" << false
                                  << "Do you want to delete customer : Gamma Shop?" << QStringList{}
                                  << QStringList{"CUS-0000002", "CUS-0000003", "CUS-0000001"};
    QTest::newRow("product, yes") << "product" << false << "PRD-0000002" << true
                                  << "Do you want to delete product : Rattan stool?" << QStringList{}
                                  << QStringList{"PRD-0000001"};
    QTest::newRow("product, no") << "product" << false << "PRD-0000002" << false
                                 << "Do you want to delete product : Rattan stool?" << QStringList{}
                                 << QStringList{"PRD-0000002", "PRD-0000001"};
    // INV-0000001 is made out to Beta Ltd: its tax invoice keeps its buyer, and
    // no question is asked about a deletion that cannot be made.
    QTest::newRow("customer with an invoice, yes")
        << "customer" << false << "CUS-0000002" << true << ""
        << QStringList{"Customer CUS-0000002 (Beta Ltd) cannot be deleted: 1 invoice(s) are made out to it, "
                       "and they must keep their buyer."}
        << QStringList{"CUS-0000002", "CUS-0000003", "CUS-0000001"};
    // With no row current, the question names nobody ("customer : ?"). Answering yes then brings
    // the empty-dataset error, while answering no shows nothing more.
    QTest::newRow("customer, empty list, yes")
        << "customer" << true << "" << true << "Do you want to delete customer : ?" << QStringList{empty}
        << QStringList{};
    QTest::newRow("customer, empty list, no")
        << "customer" << true << "" << false << "Do you want to delete customer : ?" << QStringList{}
        << QStringList{};
    QTest::newRow("product, empty list, yes")
        << "product" << true << "" << true << "Do you want to delete product : ?" << QStringList{empty}
        << QStringList{};
}

void TestMasterLists::deleteAsksFirst()
{
    QFETCH(QString, kind);
    QFETCH(bool, emptyList);
    QFETCH(QString, id);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    QFETCH(QStringList, errors);
    QFETCH(QStringList, ids);
    if (emptyList)
        m_fixture->db.exec({"DELETE FROM tcustomer", "DELETE FROM tproduct"});

    auto window = openList(kind);
    if (!id.isEmpty())
        clickRow(*window, id);
    // The one answer given to the delete confirmation.
    m_fixture->messages.confirmAnswers = {yes};
    button(*window, "deleteButton")->click();

    // Exactly the expected question is asked, or none at all when the row is refused before
    // asking.
    QCOMPARE(m_fixture->messages.texts("confirm"),
             question.isEmpty() ? QStringList{} : QStringList{question});
    QCOMPARE(m_fixture->messages.texts("error"), errors);
    QCOMPARE(shownIds(*window), ids);
    // Every invoice still names its customer.
    QCOMPARE(rowsOf("SELECT invoice_id, customer_id FROM tinvoice_master"),
             QStringList{"INV-0000001|CUS-0000002"});
    QCOMPARE(countText(*window), QString("Count = %1").arg(ids.size()));
    // The deletion is stored at once.
    const QString sql = isCustomer(kind) ? "SELECT customer_id FROM tcustomer ORDER BY customer_id"
                                         : "SELECT product_id FROM tproduct ORDER BY product_id";
    // The table is read in id order while the grid keeps its own order, so the expected ids are
    // sorted before comparing.
    QStringList sorted = ids;
    sorted.sort();
    QCOMPARE(rowsOf(sql), sorted);
    // After a delete, whether made, declined or refused, the data set is left in Browse.
    QCOMPARE(dataSetOf(kind)->state(), db::DataSetState::Browse);
}

void TestMasterLists::refreshAndFilterMakeTheCountFollow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("addedElsewhere");
    QTest::addColumn<QString>("column"); // the filter: a column's caption, "contains", a text
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("filtered");

    // "st" matches only "Zeta Store", through its capital "St", and "TEAK" matches "Solid teak"
    // and "teak desk". The contains filter therefore ignores case.
    QTest::newRow("customers")
        << "customer"
        << "INSERT INTO tcustomer (customer_id, customer_name) VALUES ('CUS-0000009', 'Zeta Store')"
        << "Customer name/Company"
        << "st" << QStringList{"CUS-0000009"};
    QTest::newRow("products") << "product"
                              << "INSERT INTO tproduct (product_id, product_name, product_desc) VALUES "
                                 "('PRD-0000009', 'Desk', 'teak desk')"
                              << "Description"
                              << "TEAK" << QStringList{"PRD-0000001", "PRD-0000009"};
}

void TestMasterLists::refreshAndFilterMakeTheCountFollow()
{
    QFETCH(QString, kind);
    QFETCH(QString, addedElsewhere);
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QStringList, filtered);

    auto window = openList(kind);
    const int before = shownIds(*window).size();
    // The row is inserted straight into the table, bypassing the list window.
    m_fixture->db.exec({addedElsewhere});
    QCOMPARE(shownIds(*window).size(), before); // not seen until the list is read again
    // Refresh reads the table again, so the new row and the count both appear.
    button(*window, "refreshButton")->click();
    QCOMPARE(shownIds(*window).size(), before + 1);
    QCOMPARE(countText(*window), QString("Count = %1").arg(before + 1));

    // "Search Data" opens the grid's filter builder; the count follows its filter.
    int filterDialogs = 0;
    // Only the grid's filter dialog is answered. Any other modal dialog is rejected without being
    // touched.
    m_fixture->messages.onModal = [&](QDialog* dialog) {
        auto* filter = qobject_cast<grid::FilterDialog*>(dialog);
        if (!filter)
            return int(QDialog::Rejected);
        ++filterDialogs;
        // The editors of the first condition line carry the suffix 0. The condition is set as:
        // column by its caption, operator "contains", then the text.
        auto* columnBox = filter->findChild<QComboBox*>("cbColumn0");
        columnBox->setCurrentIndex(columnBox->findText(column));
        auto* op = filter->findChild<QComboBox*>("cbOperator0");
        op->setCurrentIndex(op->findText("contains"));
        filter->findChild<QLineEdit*>("edValue0")->setText(text);
        filter->findChild<QPushButton*>("okButton")->click();
        return filter->result();
    };
    button(*window, "searchButton")->click();
    QCOMPARE(filterDialogs, 1);
    QStringList shown = shownIds(*window);
    // The filtered rows keep the list's own order, so they are sorted before comparing against the
    // sorted expectation.
    shown.sort();
    QCOMPARE(shown, filtered);
    QCOMPARE(countText(*window), QString("Count = %1").arg(filtered.size()));

    // Clearing the filter brings the count back to every row read at the refresh.
    window->grid()->clearFilter();
    QCOMPARE(countText(*window), QString("Count = %1").arg(before + 1));
    QVERIFY(m_fixture->messages.shown.isEmpty());
}

void TestMasterLists::productListShowsMoneyTaxAndFixedWidths()
{
    // The sofa has a zero cost, a price in the millions and a NULL tax flag.
    m_fixture->db.exec(
        {"INSERT INTO tproduct VALUES ('PRD-0000003', 'Sofa', '', 0, 1234567, 'set', NULL, 0)"});
    auto window = openList("product");
    const grid::GridModel& model = *window->grid()->model();
    const int cost = model.columnOfField("product_cost");
    const int price = model.columnOfField("product_price");
    const int tax = model.columnOfField("product_taxable");

    const QList<std::tuple<QString, QString, QString, Qt::CheckState>> rows = {
        {"PRD-0000001", "900.00", "1,250.00", Qt::Checked},
        {"PRD-0000002", "300.00", "450.00", Qt::Unchecked},
        // The default mask "#,#00.00" writes two whole digits; an empty flag reads as no.
        {"PRD-0000003", "00.00", "1,234,567.00", Qt::Unchecked},
    };
    for (const auto& [id, costText, priceText, taxState] : rows) {
        QCOMPARE(rowOfId(*window, id, cost).data().toString(), costText);
        QCOMPARE(rowOfId(*window, id, price).data().toString(), priceText);
        // "Tax" is a check box: no text, a check state.
        QCOMPARE(rowOfId(*window, id, tax).data().toString(), QString());
        QCOMPARE(rowOfId(*window, id, tax).data(Qt::CheckStateRole).toInt(), int(taxState));
    }

    // The columns keep their widths when the window grows; they are not stretched.
    // A column of ids or numbers is wider where a value needs more (the sofa's price).
    const QList<int> widths = {101, 134, 253, 79, 81, 60, 42};
    QHeaderView* header = window->grid()->view()->header();
    QList<int> before;
    for (int c = 0; c < widths.size(); ++c) {
        before << header->sectionSize(c);
        // Every column is at least its set width, and only the price column may be wider, to fit
        // the sofa's price.
        QVERIFY(before[c] >= widths[c]);
        if (c != price)
            QCOMPARE(before[c], widths[c]);
    }
    // The window is made wider and given a short wait to lay out. No column may change width,
    // because product columns are not stretched.
    window->resize(1100, 600);
    QTest::qWait(20);
    for (int c = 0; c < widths.size(); ++c)
        QCOMPARE(header->sectionSize(c), before[c]);
}

void TestMasterLists::aNewNumberTooLongForItsColumnIsRefusedWithTheLimit_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    // The prefix and the seven-digit number make 24 characters for customers (17 + 7) and 23 for
    // products (16 + 7). The id field holds 20.
    QTest::newRow("customer")
        << "customer"
        << "The new number 'CUSTOMER-BRANCH1-0000001' has 24 characters, but field "
           "'customer_id' holds at most 20. Choose a shorter prefix or start number in the "
           "settings.";
    QTest::newRow("product")
        << "product"
        << "The new number 'PRODUCT-BRANCH1-0000001' has 23 characters, but field "
           "'product_id' holds at most 20. Choose a shorter prefix or start number in the "
           "settings.";
}

void TestMasterLists::aNewNumberTooLongForItsColumnIsRefusedWithTheLimit()
{
    // A number cut to its column would repeat: CUSTOMER-BRANCH1-000 for every new customer.
    QFETCH(QString, kind);
    QFETCH(QString, message);
    // Long prefixes make the next number too long for its field. The changed g_settings values
    // stay in force for the rest of this test.
    g_settings.customer_prefix = "CUSTOMER-BRANCH1-";
    g_settings.product_prefix = "PRODUCT-BRANCH1-";
    auto window = openList(kind);
    const QStringList before = shownIds(*window);
    DialogScript dialog{{}, true};
    m_fixture->messages.onModal = dialog.answer(kind);
    button(*window, "addButton")->click();
    // The number is refused before any dialog opens: no dialog, one error naming the limit, the
    // data set back in Browse, and no row added.
    QCOMPARE(dialog.opened, 0);
    QCOMPARE(m_fixture->messages.texts("error"), QStringList{message});
    QCOMPARE(dataSetOf(kind)->state(), db::DataSetState::Browse);
    QCOMPARE(shownIds(*window), before);
    QCOMPARE(rowsOf(isCustomer(kind) ? "SELECT COUNT(*) FROM tcustomer" : "SELECT COUNT(*) FROM tproduct"),
             QStringList{QString::number(before.size())});
}

void TestMasterLists::productDeletedKeepsInvoiceLines()
{
    // Whole rows of both invoice tables are compared, so the line still names PRD-0000001 with its
    // own name and price after the product is gone.
    const QString lines = "SELECT * FROM tinvoice_detail";
    const QString invoices = "SELECT * FROM tinvoice_master";
    const QStringList linesBefore = rowsOf(lines);
    const QStringList invoicesBefore = rowsOf(invoices);
    QCOMPARE(linesBefore.size(), 1);

    auto window = openList("product");
    clickRow(*window, "PRD-0000001");
    m_fixture->messages.confirmAnswers = {true};
    button(*window, "deleteButton")->click();

    // The product row itself is deleted.
    QCOMPARE(rowsOf("SELECT COUNT(*) FROM tproduct WHERE product_id = 'PRD-0000001'"), QStringList{"0"});
    QCOMPARE(rowsOf(lines), linesBefore);
    QCOMPARE(rowsOf(invoices), invoicesBefore);
    QVERIFY(m_fixture->messages.texts("error").isEmpty());
}

// QTEST_MAIN supplies main, and the included moc file gives the Q_OBJECT class defined in this
// .cpp its meta-object. The slots defined below it are still members of the class.
QTEST_MAIN(TestMasterLists)
#include "tst_master_lists.moc"

void TestMasterLists::aFilterNeverLeavesAHiddenRowCurrent_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("field"); // the filter: this field contains this text
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("current"); // the current row afterwards; empty when none is listed

    // The filter "name contains a" keeps Beta Ltd and Gamma Shop but not the Thai name. The first
    // customer then listed in telephone order, CUS-0000002, becomes current.
    QTest::newRow("customer hidden: the first listed becomes current") << "customer"
                                                                       << "CUS-0000001"
                                                                       << "customer_name"
                                                                       << "a"
                                                                       << "CUS-0000002";
    QTest::newRow("customer still listed: it stays current") << "customer"
                                                             << "CUS-0000003"
                                                             << "customer_name"
                                                             << "a"
                                                             << "CUS-0000003";
    // Tax equal to "0" keeps only PRD-0000002, so the clicked teak chair is hidden.
    QTest::newRow("product hidden") << "product"
                                    << "PRD-0000001"
                                    << "product_taxable"
                                    << "0"
                                    << "PRD-0000002";
    // "zzz" matches no row, so nothing is current, and Edit and Delete must both refuse with a
    // message.
    QTest::newRow("no customer listed") << "customer"
                                        << "CUS-0000002"
                                        << "customer_name"
                                        << "zzz"
                                        << "";
    QTest::newRow("no product listed") << "product"
                                       << "PRD-0000002"
                                       << "product_name"
                                       << "zzz"
                                       << "";
}

void TestMasterLists::aFilterNeverLeavesAHiddenRowCurrent()
{
    QFETCH(QString, kind);
    QFETCH(QString, clicked);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, current);
    // The tax flag is matched with Equals; every name is matched with Contains.
    const grid::FilterOperator op =
        field == "product_taxable" ? grid::FilterOperator::Equals : grid::FilterOperator::Contains;
    const QString idField = isCustomer(kind) ? "customer_id" : "product_id";
    const QString table = isCustomer(kind) ? "tcustomer" : "tproduct";
    // All rows are taken in rowid order so the final check proves that neither Edit nor Delete
    // changed anything.
    const QStringList stored = rowsOf(QString("SELECT * FROM %1 ORDER BY rowid").arg(table));

    auto window = openList(kind);
    clickRow(*window, clicked);
    window->grid()->setFilter({{{field, op, text}}});
    // The list is empty exactly when no current row is expected.
    QCOMPARE(shownIds(*window).isEmpty(), current.isEmpty());
    if (!current.isEmpty())
        QCOMPARE(dataSetOf(kind)->asString(idField), current);

    // Edit opens the current row; when none is listed it says there is nothing to edit,
    // rather than starting a new row unasked.
    DialogScript edit{{}, false};
    m_fixture->messages.onModal = edit.answer(kind);
    button(*window, "editButton")->click();
    if (current.isEmpty()) {
        QCOMPARE(edit.opened, 0);
        QCOMPARE(m_fixture->messages.texts("error"),
                 QStringList{QString("No %1 is listed, so there is nothing to edit.").arg(kind)});
        QCOMPARE(dataSetOf(kind)->state(), db::DataSetState::Browse);
        // The edit error is cleared so that the delete check below sees only its own messages.
        m_fixture->messages.shown.clear();
    } else {
        QCOMPARE(edit.opened, 1);
        QCOMPARE(edit.stateOnOpening, db::DataSetState::Edit);
        QCOMPARE(edit.shownId, current);
    }

    // Delete asks about the current row, or says there is nothing to delete; a
    // customer with invoices (Beta Ltd) is refused at once, named.
    m_fixture->messages.confirmAnswers = {false};
    button(*window, "deleteButton")->click();
    // Only customers can have invoices. In the listed rows this holds for CUS-0000002, which has
    // INV-0000001.
    const bool hasInvoices =
        isCustomer(kind) &&
        rowsOf(QString("SELECT count(*) FROM tinvoice_master WHERE customer_id = '%1'").arg(current)) !=
            QStringList{"0"};
    if (current.isEmpty()) {
        QCOMPARE(m_fixture->messages.texts("confirm"), QStringList{});
        QCOMPARE(m_fixture->messages.texts("error"),
                 QStringList{QString("No %1 is listed, so there is nothing to delete.").arg(kind)});
    } else if (hasInvoices) {
        QCOMPARE(m_fixture->messages.texts("confirm"), QStringList{});
        QCOMPARE(m_fixture->messages.texts("error"),
                 QStringList{QString("Customer %1 (Beta Ltd) cannot be deleted: 1 invoice(s) are made out to "
                                     "it, and they must keep their buyer.")
                                 .arg(current)});
    } else {
        QCOMPARE(m_fixture->messages.texts("confirm").size(), 1);
        const QString name = dataSetOf(kind)->asString(isCustomer(kind) ? "customer_name" : "product_name");
        // The question ends with the current row's name as the data set gives it.
        QVERIFY(m_fixture->messages.texts("confirm").first().endsWith(" : " + name + "?"));
    }
    QCOMPARE(rowsOf(QString("SELECT * FROM %1 ORDER BY rowid").arg(table)), stored);
}

void TestMasterLists::idsAndNumbersShowWholeAtTheFirstSize_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("wholeFields");
    QTest::newRow("customers") << "customer" << QStringList{"customer_id"};
    // Products must show whole their id and both money columns. Customers need only their id
    // whole.
    QTest::newRow("products") << "product" << QStringList{"product_id", "product_cost", "product_price"};
}

void TestMasterLists::idsAndNumbersShowWholeAtTheFirstSize()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, wholeFields);
    // Long values: ids of the full column width, a price in the millions.
    m_fixture->db.exec({"INSERT INTO tcustomer (customer_id, customer_name, customer_address1) VALUES "
                        "('CUS-WWWWWWWWWWWWWWW1', 'A customer with a rather long name indeed', "
                        "'A long address that needs much more room than the column gives it')",
                        "INSERT INTO tproduct VALUES ('PRD-WWWWWWWWWWWWWWW1', 'A product with a long name', "
                        "'A long description that needs much more room than the column gives it', "
                        "88888888, 99999999, 'piece', 1, 0)"});
    auto window = openList(kind);
    QCOMPARE(window->size(), listSize(*window));
    grid::GridTreeView* view = window->grid()->view();
    const grid::GridModel& model = *window->grid()->model();
    const QFontMetrics metrics(view->font());
    // Room left on both sides of a cell: the focus frame margin plus one pixel, taken twice.
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    for (const QString& field : wholeFields) {
        const int column = model.columnOfField(field);
        QVERIFY(column >= 0);
        for (int r = 0; r < model.rowCount(); ++r) {
            const QString shown = model.index(r, column).data().toString();
            // Every listed value in the column must fit its width at the window's first size, with
            // no resize by the user.
            QVERIFY2(view->columnWidth(column) >= metrics.horizontalAdvance(shown) + margins,
                     qPrintable(
                         QString("%1: '%2' in %3 pixels").arg(field, shown).arg(view->columnWidth(column))));
        }
    }
}
