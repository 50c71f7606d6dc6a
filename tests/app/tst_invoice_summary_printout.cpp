// The printed invoice summary: "Show Details...." and "Not Show Details..." on
// the main window, the pages they lay out and the grid state they leave behind.

#include "app/database_location.h"
#include "app/main_window.h"
#include "data/data_module.h"
#include "platform/db/display_format.h"
#include "platform/grid/data_grid.h"
#include "platform/grid/grid_tree_view.h"
#include "platform/report/grid_printer.h"
#include "platform/report/print_preview_window.h"
#include "test_support.h"

#include <QAction>
#include <QHeaderView>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using report::GridPrintDocument;
using report::PrintedRow;

namespace {

// Must match the 30 and 3 written into the recursive SQL below; the expected rows are built from
// these constants.
constexpr int kInvoices = 30;
constexpr int kLinesPerInvoice = 3;

// Thirty invoices of three lines each: invoice i sells i, 2i and 3i pieces, so
// its quantity sums to 6i and all of them to 6 * 465 = 2790.
const QStringList kFixture = {
    "INSERT INTO tconfig (company_name, format_price, format_qty, format_date) "
    "VALUES ('Test Co', '#,##0.00', '#,##0', 'dd/mm/yyyy')",
    "INSERT INTO tcustomer (customer_id, customer_name) VALUES ('C1', 'Alpha Co'), ('C2', 'Beta Ltd')",
    "INSERT INTO tproduct (product_id, product_name) VALUES ('P1', 'Pen'), ('P2', 'Ink'), ('P3', 'Pad')",
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30) "
    "INSERT INTO tinvoice_master (invoice_id, issue_date, due_date, customer_id) "
    "SELECT printf('INV-%07d', i), '2024-01-01', '2024-01-31', 'C' || (i % 2 + 1) FROM n",
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30), "
    "k(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM k WHERE j < 3) "
    "INSERT INTO tinvoice_detail (invoice_id, item_id, item_name, item_qty, item_price, item_extended, "
    "item_shipping, item_vatamt, item_total) "
    "SELECT printf('INV-%07d', i), 'P' || j, 'Item', i * j, 10, i * j * 10, 0, i * j * 0.7, i * j * 10.7 "
    "FROM n, k",
};

// What a preview showed, taken while it was open.
struct Preview
{
    // One entry per page in pages and footers, index-aligned; printable is the page area inside
    // the margins, in the same units as the row heights.
    QString windowTitle;
    QPageLayout layout;
    int pageCount = 0;
    QRectF printable;
    QVector<double> widths;
    QList<QVector<PrintedRow>> pages;
    QList<QStringList> footers;
    QDateTime printedAt;
};

// A row as one short text: its kind and the cell that tells it apart.
QString describe(const PrintedRow& row, int qtyColumn)
{
    // Group rows are told apart by their first cell, the invoice caption; lines and both kinds of
    // sums by their Qty cell.
    switch (row.kind) {
    case PrintedRow::Kind::Headings:
        return "H";
    case PrintedRow::Kind::Group:
        return "G " + row.cells.value(0);
    case PrintedRow::Kind::Line:
        return "L " + row.cells.value(qtyColumn);
    case PrintedRow::Kind::GroupFooter:
        return "F " + row.cells.value(qtyColumn);
    case PrintedRow::Kind::Footer:
        return "T " + row.cells.value(qtyColumn);
    }
    // Reached only for a kind outside the switch, and then gives an empty text.
    return {};
}

} // namespace

// Each test builds a fresh database of 30 invoices and a main window over it; print() triggers a
// print action and records the preview window while it is open, then rejects it.
class TestInvoiceSummaryPrintout : public QObject
{
    Q_OBJECT

    std::unique_ptr<testing::TempDatabase> m_db;
    std::unique_ptr<testing::ScriptedMessages> m_messages;
    std::unique_ptr<DataModule> m_module;
    std::unique_ptr<MainWindow> m_window;

    // The invoice browser that the print actions lay out.
    grid::DataGrid* grid() const { return m_window->invoiceGrid(); }

    // Runs a print command and records the preview it opens.
    Preview print(const char* command)
    {
        // seen is captured by reference in the hook, so it is filled while the action's modal
        // preview runs.
        Preview seen;
        m_messages->onModal = [&](QDialog* dialog) {
            auto* preview = qobject_cast<report::PrintPreviewWindow*>(dialog);
            // Any other modal dialog is rejected without being recorded.
            if (!preview)
                return int(QDialog::Rejected);
            // A reference dynamic_cast throws std::bad_cast if the preview holds another kind of
            // document.
            auto& document = dynamic_cast<GridPrintDocument&>(preview->document());
            seen.windowTitle = preview->windowTitle();
            seen.layout = document.pageLayout();
            seen.pageCount = preview->pageCount();
            seen.printable = document.printableRect();
            seen.widths = document.columnWidths();
            seen.printedAt = document.printedAt();
            for (int page = 0; page < document.pageCount(); ++page) {
                seen.pages << document.rowsOnPage(page);
                seen.footers << document.pageFooterLines(page);
            }
            return int(QDialog::Rejected);
        };
        m_window->findChild<QAction*>(command)->trigger();
        // The hook refers to a local that dies on return, so it is cleared before later dialogs
        // could reach it.
        m_messages->onModal = {};
        return seen;
    }

    int qtyColumn(const Preview& preview) const
    {
        // Row 0 of page 0 holds the headings; without a "Qty" heading this is -1, and value(-1)
        // then gives empty cells.
        return preview.pages.value(0).value(0).cells.indexOf("Qty");
    }

    // Every row after the headings, page after page.
    QStringList printedRows(const Preview& preview) const
    {
        // Row 0 of every page is the repeated headings, so each page is read from row 1.
        QStringList rows;
        for (const auto& page : preview.pages)
            for (int r = 1; r < page.size(); ++r)
                rows << describe(page[r], qtyColumn(preview));
        return rows;
    }

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    // Builds the data module and window directly on the fixture's folder instead of through
    // program start, then waits for the browser to show all 30 invoices.
    void init()
    {
        m_db = std::make_unique<testing::TempDatabase>();
        m_db->exec(kFixture);
        m_messages = std::make_unique<testing::ScriptedMessages>();
        setProgramFolderForTesting(m_db->folder());
        m_module = std::make_unique<DataModule>();
        setTestData(m_module.get());
        m_window = std::make_unique<MainWindow>(testData());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // One group per invoice.
        QCOMPARE(grid()->groupCount(), kInvoices);
    }

    void cleanup()
    {
        m_window.reset();
        m_module.reset();
        m_messages.reset();
        m_db.reset();
    }

    void detailsPrintEveryLineUnderItsInvoice()
    {
        const Preview preview = print("printWithDetailsAction");
        QCOMPARE(preview.windowTitle, QString("Invoice Summary Details Report"));
        // Printing with details switches the browser to always expanded and leaves it that way.
        QVERIFY(grid()->isAlwaysExpanded()); // and so it stays after the preview

        QStringList expected;
        for (int i = 1; i <= kInvoices; ++i) {
            // Pads to seven digits like the fixture's printf('INV-%07d'), so invoice 3 is
            // INV-0000003.
            expected << QString("G Invoice No. : INV-%1").arg(i, 7, 10, QChar('0'));
            for (int j = 1; j <= kLinesPerInvoice; ++j)
                expected << QString("L %1").arg(i * j);
            // Invoice i's sum is i + 2i + 3i = 6i.
            expected << QString("F %1").arg(6 * i);
        }
        // 6 x (1 + ... + 30) = 6 x 465 = 2790, in the '#,##0' quantity format.
        expected << "T 2,790";
        QCOMPARE(printedRows(preview), expected);
        // 30 x 5 rows, the total and the headings need at least three pages; the count is printed
        // on failure.
        QVERIFY2(preview.pageCount >= 3, qPrintable(QString::number(preview.pageCount)));
        QCOMPARE(preview.pages.size(), preview.pageCount);

        for (int page = 0; page < preview.pageCount; ++page) {
            const auto& rows = preview.pages[page];
            QCOMPARE(rows.first().kind, PrintedRow::Kind::Headings);
            QVERIFY(rows.size() > 1);
            // No invoice ends a page with its group row, and no page opens with sums.
            QVERIFY(rows.last().kind != PrintedRow::Kind::Group);
            QVERIFY(rows[1].kind != PrintedRow::Kind::GroupFooter &&
                    rows[1].kind != PrintedRow::Kind::Footer);
            double height = 0;
            for (const PrintedRow& row : rows)
                height += row.height;
            // The rows of each page fit the printable height, with 1e-6 of slack for float sums.
            QVERIFY(height <= preview.printable.height() + 1e-6);
        }
    }

    void noDetailsPrintOneGroupRowAndSumsPerInvoice()
    {
        // Groups opened one by one are printed collapsed all the same.
        grid()->setGroupExpanded(0, true);
        grid()->setGroupExpanded(7, true);
        // The detailed page count for comparison; this print also turns on always expanded, which
        // the collapsed print must undo.
        const int detailedPages = print("printWithDetailsAction").pageCount;

        const Preview preview = print("printWithoutDetailsAction");
        QCOMPARE(preview.windowTitle, QString("Invoice Summary Report"));
        QStringList expected;
        for (int i = 1; i <= kInvoices; ++i)
            expected << QString("G Invoice No. : INV-%1").arg(i, 7, 10, QChar('0'))
                     << QString("F %1").arg(6 * i);
        expected << "T 2,790";
        QCOMPARE(printedRows(preview), expected);
        // Dropping the three lines per invoice gives fewer pages.
        QVERIFY(preview.pageCount < detailedPages);
        // After the collapsed print, always expanded is off and every group is closed, including
        // the two opened above.
        QVERIFY(!grid()->isAlwaysExpanded());
        for (int g = 0; g < grid()->groupCount(); ++g)
            QVERIFY(!grid()->isGroupExpanded(g));
    }

    void pagesAreLetterLandscapeWithColumnsFillingTheWidth()
    {
        const Preview preview = print("printWithoutDetailsAction");
        QCOMPARE(preview.layout.pageSize().id(), QPageSize::Letter);
        QCOMPARE(preview.layout.orientation(), QPageLayout::Landscape);
        // 12.7 mm is half an inch on every side.
        QCOMPARE(preview.layout.margins(QPageLayout::Millimeter), QMarginsF(12.7, 12.7, 12.7, 12.7));
        // Letter landscape is 11 inches wide; half an inch of margin on each side.
        QCOMPARE(preview.printable.left(), 48.0);
        QCOMPARE(preview.printable.width(), 11 * 96.0 - 96.0);

        QStringList captions;
        for (const QString& caption : preview.pages[0][0].cells)
            captions << caption;
        QCOMPARE(captions, (QStringList{"Issue Date", "Due Date", "Customer ID", "Product ID", "Price", "Qty",
                                        "Extened", "Shipping", "Vat amt", "Total Sale"}));
        // Numbers stand right as on screen, texts left.
        QCOMPARE(preview.pages[0][0].align.value(5), Qt::AlignRight);
        QCOMPARE(preview.pages[0][0].align.value(2), Qt::AlignLeft);
        double sum = 0;
        for (double width : preview.widths)
            sum += width;
        // The column widths together fill the printable width exactly.
        QVERIFY(qAbs(sum - preview.printable.width()) < 1e-9);
        // The widths on screen, scaled: the proportions stay.
        const QHeaderView* header = grid()->view()->header();
        // Customer ID to Qty on screen must give the same ratio on paper, since the widths are
        // scaled together.
        const double screenRatio = double(header->sectionSize(2)) / header->sectionSize(5);
        QVERIFY(qAbs(preview.widths[2] / preview.widths[5] - screenRatio) < 1e-9);
    }

    void columnsMovedOnScreenPrintInTheirNewOrder()
    {
        QHeaderView* header = grid()->view()->header();
        // Moves the section that shows logical column 5 to visual position 0; the printout follows
        // the visual order.
        header->moveSection(header->visualIndex(5), 0); // "Qty" to the front
        const Preview preview = print("printWithoutDetailsAction");
        QCOMPARE(preview.pages[0][0].cells.value(0), QString("Qty"));
        QCOMPARE(preview.pages[0][0].cells.value(1), QString("Issue Date"));
    }

    void theFooterNamesThePageAndThePrintingTime()
    {
        const QDateTime before = QDateTime::currentDateTime();
        const Preview preview = print("printWithDetailsAction");
        const QDateTime after = QDateTime::currentDateTime();
        // Allows 1 ms before the start time for a timestamp taken at millisecond resolution.
        QVERIFY(preview.printedAt >= before.addMSecs(-1) && preview.printedAt <= after);
        const QString printed = preview.printedAt.toString("dd/MM/yyyy HH:mm");
        const QString count = QString::number(preview.pageCount);
        // Page footers are four fields, with the page as "n of count".
        QCOMPARE(preview.footers[0], (QStringList{"Date&Time printed:", printed, "Page:", "1 of " + count}));
        QCOMPARE(preview.footers[1], (QStringList{"Date&Time printed:", printed, "Page:", "2 of " + count}));
    }

    void buddhistEraDatesInTheBrowserAndOnPaper()
    {
        // The settings' date mask takes the Buddhist era: the browser and its printout follow.
        m_window.reset();
        m_module.reset();
        m_db->exec({"UPDATE tconfig SET format_date = 'DD/MM/BBBB'"});
        m_module = std::make_unique<DataModule>();
        setTestData(m_module.get());
        m_window = std::make_unique<MainWindow>(testData());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // 2024 + 543 = 2567: the Buddhist era year for the fixture's issue date.
        QCOMPARE(testData().lineSummary->displayText("issue_date"), QStringLiteral("01/01/2567"));
        const Preview preview = print("printWithDetailsAction");
        QStringList cells;
        for (const PrintedRow& row : preview.pages.value(0))
            cells += row.cells;
        QVERIFY(cells.contains("01/01/2567"));
        QVERIFY(cells.contains("31/01/2567"));
        QVERIFY(!cells.contains("01/01/2024"));
        // The footer's printing time uses the same Buddhist-era mask, followed by hours and
        // minutes.
        QCOMPARE(preview.footers.value(0).value(1), db::formatDate(preview.printedAt.date(), "dd/mm/bbbb") +
                                                        preview.printedAt.toString(" HH:mm"));
        // Day first and padded to two digits, as the dd mask gives.
        QVERIFY(preview.footers.value(0).value(1).startsWith(
            QString::number(preview.printedAt.date().day()).rightJustified(2, '0')));
        // The file keeps its ISO dates.
        QCOMPARE(testing::rowsOfFile(m_db->path(), "SELECT DISTINCT issue_date FROM tinvoice_master"),
                 QStringList{"2024-01-01"});
    }

    // Exports the collapsed summary to PDF from inside the preview, then reads its text back with
    // pdftotext where that tool is found.
    void theExportedPdfHoldsTheSamePages()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("summary.pdf");
        // Queued as the answer to the file dialog that the export asks for.
        m_messages->fileNames << path;
        int pages = 0;
        m_messages->onModal = [&](QDialog* dialog) {
            if (auto* preview = qobject_cast<report::PrintPreviewWindow*>(dialog)) {
                pages = preview->pageCount();
                // The export runs while the preview is still open, and the preview is then
                // rejected.
                preview->findChild<QAction*>("actExportPdf")->trigger();
            }
            return int(QDialog::Rejected);
        };
        m_window->findChild<QAction*>("printWithoutDetailsAction")->trigger();
        // The export showed no message; on failure their texts are printed.
        QVERIFY2(m_messages->texts().isEmpty(), qPrintable(m_messages->texts().join('\n')));
        QVERIFY(QFile::exists(path));
        // The file check above runs either way; only the text comparison needs the tool.
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext is not installed");
        QProcess pdftotext;
        pdftotext.start("pdftotext", {"-layout", path, "-"});
        QVERIFY(pdftotext.waitForFinished());
        const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
        // pdftotext ends each page with a form feed, so their count is the page count.
        QCOMPARE(text.count(QChar('\f')), pages);
        for (const QString& expected :
             {QString("Invoice Summary Report"), QString("Invoice No. : INV-0000001"),
              QString("Invoice No. : INV-0000030"), QString("Date&Time printed:"), QString("2,790"),
              QString("1 of %1").arg(pages), QString("%1 of %1").arg(pages)})
            QVERIFY2(text.contains(expected), qPrintable(expected));
        // "Page:" names the numbers below it; the page field does not say it again.
        QVERIFY2(!text.contains("Page 1 of"), qPrintable(text.left(2000)));
    }
};

// QTEST_MAIN builds the application object that the tests' windows and dialogs need before they
// run.
QTEST_MAIN(TestInvoiceSummaryPrintout)
#include "tst_invoice_summary_printout.moc"
