// The printed customer and product lists: "Print Customer" and "Print Product"
// open a modal preview of the list as it is shown, filter and sort included,
// without the count that the grid shows under it.

#include "data/data_module.h"
#include "masterdata/customer_list.h"
#include "masterdata/product_list.h"
#include "platform/grid/data_grid.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/grid_tree_view.h"
#include "platform/report/grid_printer.h"
#include "platform/report/print_preview_window.h"
#include "test_support.h"

#include <QHeaderView>
#include <QTest>
#include <QToolButton>

using report::GridPrintDocument;
using report::PrintedRow;

namespace {

// Seeds four customers with distinct phone numbers. The two products are inserted with PRD-0000002
// first, so table order differs from ID order. The stool is untaxed (0) and the chair is taxed
// (1).
const QStringList kFixture = {
    "INSERT INTO tcustomer (customer_id, customer_name, customer_address1, customer_phone) VALUES "
    "('CUS-0000001', 'บริษัท สยามเทรดดิ้ง จำกัด', '1 Silom Road, Bang Rak, Bangkok 10500', '02-111-1111'), "
    "('CUS-0000002', 'Beta Ltd', 'Chiang Mai', '08-999-9999'), "
    "('CUS-0000003', 'Gamma Shop', 'Khon Kaen', '05-555-5555'), "
    "('CUS-0000004', 'Delta Trading', 'Phuket', '07-777-7777')",
    "INSERT INTO tproduct VALUES ('PRD-0000002', 'Rattan stool', 'เก้าอี้หวาย', 300, 450, 'piece', 0, 0)",
    "INSERT INTO tproduct VALUES ('PRD-0000001', 'Teak chair', 'Solid teak', 900, 1250, 'piece', 1, 0)",
};

// What the test saw in the preview: whether one opened, its title, its page layout, the printed
// rows of each page, and the footer lines of the first page.
struct Preview
{
    bool opened = false;
    QString windowTitle;
    QPageLayout layout;
    QList<QVector<PrintedRow>> pages;
    QStringList footer;
};

// Clicks the list's print button and records the preview it opens.
Preview clickPrint(testing::ScriptedMessages& messages, MasterListWindow& window)
{
    Preview seen;
    // Records the preview only when the modal dialog is a PrintPreviewWindow; any other dialog is
    // rejected. Returning Rejected closes the preview without printing.
    messages.onModal = [&](QDialog* dialog) {
        auto* preview = qobject_cast<report::PrintPreviewWindow*>(dialog);
        if (!preview)
            return int(QDialog::Rejected);
        // A reference dynamic_cast throws std::bad_cast if the preview holds a different document
        // type.
        auto& document = dynamic_cast<GridPrintDocument&>(preview->document());
        seen.opened = true;
        seen.windowTitle = preview->windowTitle();
        seen.layout = document.pageLayout();
        for (int page = 0; page < document.pageCount(); ++page)
            seen.pages << document.rowsOnPage(page);
        seen.footer = document.pageFooterLines(0);
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(window.findChild<QToolButton*>("printButton"), Qt::LeftButton);
    // Clears the hook so a later modal dialog does not write into this function's local Preview,
    // which the lambda captured by reference.
    messages.onModal = {};
    return seen;
}

// The first cell of every printed row after the headings, and the kinds of rows seen.
QStringList firstCells(const Preview& preview, QSet<PrintedRow::Kind>* kinds = nullptr)
{
    QStringList cells;
    for (const auto& page : preview.pages)
        for (int r = 1; r < page.size(); ++r) {
            cells << page[r].cells.value(0);
            if (kinds)
                kinds->insert(page[r].kind);
        }
    return cells;
}

} // namespace

// Qt Test object for the printed lists. init seeds the tables through a fresh fixture, and cleanup
// drops it after each test.
class TestMasterListPrintouts : public QObject
{
    Q_OBJECT

    std::unique_ptr<testing::DataModuleFixture> m_fixture;

private slots:
    void init()
    {
        m_fixture = std::make_unique<testing::DataModuleFixture>();
        m_fixture->db.exec(kFixture);
    }
    void cleanup() { m_fixture.reset(); }

    void eachListPrintsWithItsOwnDefinition_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QStringList>("ids");
        // Each list prints with its own title, orientation, headings and row order.
        QTest::newRow("customers") << "customer"
                                   << "Customer Report" << int(QPageLayout::Landscape)
                                   << QStringList{"Customer ID",    "Customer name/Company ",
                                                  "Address",        "Contact Person",
                                                  "Telephone",      "Fax",
                                                  "Payment Method", "TAX ID",
                                                  "Branch",         "E-mail"}
                                   // newest telephone first, as the list opens
                                   << QStringList{"CUS-0000002", "CUS-0000004", "CUS-0000003", "CUS-0000001"};
        QTest::newRow("products") << "product"
                                  << "Product Report" << int(QPageLayout::Portrait)
                                  << QStringList{"Product ID", "Name", "Description", "Cost",
                                                 "Price",      "UOM",  "Tax"}
                                  << QStringList{"PRD-0000002", "PRD-0000001"};
    }
    void eachListPrintsWithItsOwnDefinition()
    {
        QFETCH(QString, kind);
        QFETCH(QString, title);
        QFETCH(int, orientation);
        QFETCH(QStringList, headings);
        QFETCH(QStringList, ids);
        std::unique_ptr<MasterListWindow> window;
        if (kind == "customer")
            window = std::make_unique<CustomerList>(testData());
        else
            window = std::make_unique<ProductList>(testData());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The grid on screen shows a count under the rows, which the printout must leave out.
        QVERIFY(window->grid()->model()->footerText(0).startsWith("Count = "));

        const Preview preview = clickPrint(m_fixture->messages, *window);
        QVERIFY(preview.opened);
        QCOMPARE(preview.windowTitle, title);
        // Letter paper with 12.7 mm (half-inch) margins on all four sides.
        QCOMPARE(preview.layout.pageSize().id(), QPageSize::Letter);
        QCOMPARE(int(preview.layout.orientation()), orientation);
        QCOMPARE(preview.layout.margins(QPageLayout::Millimeter), QMarginsF(12.7, 12.7, 12.7, 12.7));
        QCOMPARE(preview.pages.size(), 1);
        QCOMPARE(preview.pages[0][0].cells, headings);
        // The rows and nothing else: the count under the grid is not printed.
        QSet<PrintedRow::Kind> kinds;
        QCOMPARE(firstCells(preview, &kinds), ids);
        // Apart from the headings, only Line rows are printed, with no count or total row.
        QCOMPARE(kinds, QSet<PrintedRow::Kind>{PrintedRow::Kind::Line});
        // Footer lines are checked by index: 0 holds the printed-time label, 2 holds "Page:" and 3
        // holds the page count below it. Index 1 is not checked.
        QCOMPARE(preview.footer.value(0), QString("Date&Time Printed:"));
        QCOMPARE(preview.footer.value(2), QString("Page:"));
        QCOMPARE(preview.footer.value(3), QString("1 of 1")); // below "Page:", not "Page 1 of 1"
        QVERIFY(m_fixture->messages.texts().isEmpty());
    }

    void theCustomerListPrintsAsFilteredAndSorted()
    {
        CustomerList window(testData());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Sorted by a click on the "Customer ID" heading, then filtered.
        grid::GridTreeView* view = window.grid()->view();
        QHeaderView* header = view->header();
        // Clicks 10 pixels into the first header section, at half the header's height, which sorts
        // by that column.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
        QCOMPARE(window.grid()->model()->sortField(), QString("customer_id"));
        // Only "Beta Ltd" and "Delta Trading" contain a "t". Sorted by ID, that leaves CUS-0000002
        // then CUS-0000004.
        window.grid()->setFilter({{{"customer_name", grid::FilterOperator::Contains, "t"}}});
        QCOMPARE(firstCells(clickPrint(m_fixture->messages, window)),
                 (QStringList{"CUS-0000002", "CUS-0000004"}));
        // The window is as it was: the preview changed nothing of the list.
        QCOMPARE(window.grid()->model()->rowCount(), 2);
    }

    void aLongCellIsBrokenOntoMoreLinesButIdsStayWhole()
    {
        // Gives CUS-0000003 an address too long for one line, plus a tax ID, a fax number and an
        // e-mail that must not wrap.
        m_fixture->db.exec({"UPDATE tcustomer SET customer_address1 = "
                            "'99/123 Moo 4, Soi Sukhumvit 101/1, Sukhumvit Road, Bang Chak, Phra Khanong, "
                            "Bangkok 10260, Thailand', customer_tax_id = '0105547012345', "
                            "customer_fax = '053-451-2851', customer_email = 'purchasing@kruakhunyai.com' "
                            "WHERE customer_id = 'CUS-0000003'"});
        CustomerList window(testData());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const Preview preview = clickPrint(m_fixture->messages, window);
        // Finds the address column by its heading, so the check does not depend on column order.
        const int address = preview.pages[0][0].cells.indexOf("Address");
        for (const PrintedRow& row : preview.pages[0]) {
            if (row.cells.value(0) != "CUS-0000003")
                continue;
            const QStringList lines = row.cellLines.value(address);
            QVERIFY2(lines.size() > 1, qPrintable(lines.join('|')));
            // The broken lines joined again give the cell's text, ignoring differences in spacing.
            QCOMPARE(lines.join(' ').simplified(), row.cells.value(address).simplified());
            // The wrapped row must be taller than the one-line heading row.
            QVERIFY(row.height > preview.pages[0][0].height);
            // A tax id, a fax number or an e-mail split over two lines would read wrongly;
            // their columns are widened instead, and the columns still fill the page.
            for (const char* column : {"TAX ID", "Fax", "E-mail"}) {
                const int c = preview.pages[0][0].cells.indexOf(column);
                QCOMPARE(row.cellLines.value(c), QStringList{row.cells.value(c)});
            }
            return;
        }
        // Reached only if no printed row starts with CUS-0000003.
        QFAIL("the customer was not printed");
    }

    void anEmptyListPrintsItsTitleAndHeadingsOnOnePage()
    {
        m_fixture->db.exec({"DELETE FROM tproduct"});
        ProductList window(testData());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const Preview preview = clickPrint(m_fixture->messages, window);
        QCOMPARE(preview.pages.size(), 1);
        // An empty list still gives one page, holding only the heading row.
        QCOMPARE(preview.pages[0].size(), 1);
        QCOMPARE(preview.pages[0][0].kind, PrintedRow::Kind::Headings);
        QCOMPARE(preview.footer.value(3), QString("1 of 1")); // below "Page:", not "Page 1 of 1"
    }

    void theTaxColumnPrintsItsCheckBoxes()
    {
        ProductList window(testData());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const Preview preview = clickPrint(m_fixture->messages, window);
        const int tax = preview.pages[0][0].cells.indexOf("Tax");
        // Rows 1 and 2 are the stool (flag 0) and then the chair (flag 1), so the Tax column
        // prints one unchecked box and one checked box.
        QCOMPARE(preview.pages[0][1].checkState.value(tax), int(Qt::Unchecked)); // the stool
        QCOMPARE(preview.pages[0][2].checkState.value(tax), int(Qt::Checked));   // the chair
    }
};

QTEST_MAIN(TestMasterListPrintouts)
#include "tst_master_list_printouts.moc"
