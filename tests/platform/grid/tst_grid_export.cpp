// Grids exported to CSV and to spreadsheets, read back: the CSV byte for byte,
// the .xlsx through Python's openpyxl (another program's reader, not our writer).
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/grouped_source.h"
#include "platform/grid/data_grid.h"
#include "platform/grid/grid_export.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/grid_tree_view.h"
#include "test_support.h"

#include <QDir>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using grid::DataGrid;
using grid::ExportOutcome;
using grid::SummaryItem;
using grid::SummaryKind;
using grid::SummaryPlace;

namespace {

// Three invoices stored out of order: Thai names, a name with a comma and quotes,
// and one a spreadsheet would take for a formula.
const QStringList kFixture = {
    "INSERT INTO tcustomer (customer_id, customer_name) VALUES "
    "('C1', 'บริษัท ไทยเจริญ จำกัด'), ('C2', 'Smith, \"Jr\" & Co'), ('C3', '=1+2')",
    "INSERT INTO tinvoice_master (invoice_id, issue_date, customer_id) VALUES "
    "('INV-2', '2026-01-31', 'C1'), ('INV-1', '2026-02-15', 'C2'), ('INV-3', '2026-03-01', 'C3')",
    "INSERT INTO tinvoice_detail (invoice_id, item_id, item_name, item_qty, item_price, item_total) VALUES "
    "('INV-2', 'P1', 'สมุด', 3, 25.25, 81.0675), "
    "('INV-1', 'P2', 'Ink', 2, 100, 214), "
    "('INV-2', 'P3', 'ปากกาน้ำเงิน', 1000, 1.5, 1605), "
    "('INV-3', 'P4', 'Pad', 1, 0.5, 0.535)",
};

const QString kLines =
    "SELECT d.invoice_id, m.issue_date, c.customer_name AS customer, d.item_name AS product, d.item_qty, "
    "d.item_price, d.item_total FROM tinvoice_detail d LEFT JOIN tinvoice_master m ON m.invoice_id = "
    "d.invoice_id LEFT JOIN tcustomer c ON c.customer_id = m.customer_id";

db::FieldDefs lineFields()
{
    using db::FieldType;
    return {{"invoice_id", FieldType::Text},
            {"issue_date", FieldType::Date, 0, true, "dd/mm/bbbb"},
            {"customer", FieldType::Text},
            {"product", FieldType::Text},
            {"item_qty", FieldType::Integer, 0, true, "#,##0"},
            {"item_price", FieldType::Double, 0, true, "#,##0.00"},
            {"item_total", FieldType::Double, 0, true, "#,##0.00"}};
}

QList<SummaryItem> sums()
{
    return {{"item_qty", SummaryKind::Sum, "#,##0"}, {"item_total", SummaryKind::Sum, "#,##0.00"}};
}

// Like the invoice browser: grouped by invoice (the hidden first column), sorted by product.
void setUpGrid(DataGrid& grid)
{
    grid.setColumns({{"Invoice No.", "invoice_id", 96, false},
                     {"Issue Date", "issue_date", 67},
                     {"Customer", "customer", 165},
                     {"Product", "product", 134},
                     {"Qty", "item_qty", 45},
                     {"Price", "item_price", 77},
                     {"Total Sale", "item_total", 67}});
    grid.setGroupColumn("invoice_id");
    grid.setSortColumn("product", Qt::AscendingOrder);
    grid.setSummaries(SummaryPlace::Footer, sums());
    grid.setSummaries(SummaryPlace::GroupFooter, sums());
}

// The expected CSV of the fixture's grid, all groups with their lines (collapsed
// on screen or not), prices and totals rounded as the grid shows them, no
// thousands separator (a spreadsheet would read "1,000" as a text), dates in ISO
// form (the one form every spreadsheet reads as a date, whatever its era).
const QStringList kExpectedCsv = {
    "Issue Date,Customer,Product,Qty,Price,Total Sale",
    "Invoice No. : INV-1,,,,,",
    "2026-02-15,\"Smith, \"\"Jr\"\" & Co\",Ink,2,100.00,214.00",
    ",,,2,,214.00",
    "Invoice No. : INV-2,,,,,",
    "2026-01-31,บริษัท ไทยเจริญ จำกัด,ปากกาน้ำเงิน,1000,1.50,1605.00",
    "2026-01-31,บริษัท ไทยเจริญ จำกัด,สมุด,3,25.25,81.07",
    ",,,1003,,1686.07",
    "Invoice No. : INV-3,,,,,",
    "2026-03-01,'=1+2,Pad,1,0.50,0.54",
    ",,,1,,0.54",
    ",,,1006,,1900.60",
};

QByteArray csvBytes(const QStringList& lines)
{
    return "\xEF\xBB\xBF" + lines.join("\r\n").toUtf8() + "\r\n";
}

// Reads a spreadsheet with openpyxl: every cell of the first sheet as
// [type, value, number format], dates as ISO text; and the outline level of each row.
QJsonObject readWorkbook(const QString& path)
{
    const QString script = R"(
import json, sys, datetime, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
out = {"sheets": book.sheetnames, "rows": [], "levels": []}
sheet = book.worksheets[0]
for row in sheet.iter_rows():
    cells = []
    for cell in row:
        value = cell.value
        if isinstance(value, datetime.datetime):
            value = value.date().isoformat()
        cells.append([cell.data_type, value, cell.number_format])
    out["rows"].append(cells)
    out["levels"].append(sheet.row_dimensions[row[0].row].outline_level)
print(json.dumps(out))
)";
    QProcess python;
    // Debian's Python, which has python3-openpyxl (not one a user put earlier in PATH).
    python.start("/usr/bin/python3", {"-c", script, path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        qFatal("openpyxl could not read %s: %s", qPrintable(path), python.readAllStandardError().constData());
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestGridExport : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<testing::TempDatabase> m_db;
    std::unique_ptr<db::Connection> m_conn;
    std::unique_ptr<db::QueryDataSet> m_lines;
    std::unique_ptr<QTemporaryDir> m_out;

    std::unique_ptr<DataGrid> datasetGrid()
    {
        auto grid = std::make_unique<DataGrid>();
        setUpGrid(*grid);
        grid->setDataSet(m_lines.get());
        return grid;
    }

private slots:
    void init()
    {
        m_db = std::make_unique<testing::TempDatabase>();
        m_db->exec(kFixture);
        m_conn = std::make_unique<db::Connection>();
        m_conn->setConnectionString("Data Source=" + m_db->path());
        m_conn->open();
        m_lines = std::make_unique<db::QueryDataSet>(m_conn.get());
        m_lines->setSql(kLines);
        m_lines->setFieldDefs(lineFields());
        m_lines->open();
        m_out = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        m_lines.reset();
        m_conn.reset();
        m_db.reset();
        m_out.reset();
    }

    // Collapsed groups on screen still export every line: the file is the data,
    // not a picture of the screen.
    void csvHoldsEveryLineOfEveryGroupAsShown()
    {
        auto grid = datasetGrid();
        grid->setGroupExpanded(1, true);
        const QString path = m_out->filePath("lines.csv");
        QCOMPARE(grid::writeTable(grid::exportTableOf(*grid), path), ExportOutcome::Written);
        QCOMPARE(testing::fileBytes(path), csvBytes(kExpectedCsv));
        QCOMPARE(filesIn(m_out->path()), QStringList{"lines.csv"});
    }

    // The filter and the order of the columns on screen go into the file.
    void csvFollowsTheFilterAndColumnOrder()
    {
        auto grid = datasetGrid();
        grid->setFilter({{{"customer", grid::FilterOperator::Contains, "ไทย"}}});
        grid->view()->header()->moveSection(2, 0); // "Product" before "Issue Date"
        const QString path = m_out->filePath("filtered.csv");
        grid::writeTable(grid::exportTableOf(*grid), path);
        QCOMPARE(testing::fileBytes(path), csvBytes({
                                               "Product,Issue Date,Customer,Qty,Price,Total Sale",
                                               "Invoice No. : INV-2,,,,,",
                                               "ปากกาน้ำเงิน,2026-01-31,บริษัท ไทยเจริญ จำกัด,1000,1.50,1605.00",
                                               "สมุด,2026-01-31,บริษัท ไทยเจริญ จำกัด,3,25.25,81.07",
                                               ",,,1003,,1686.07",
                                               ",,,1003,,1686.07",
                                           }));
    }

    void spreadsheetHoldsNumbersDatesAndThaiTextExactly()
    {
        auto grid = datasetGrid();
        const QString path = m_out->filePath("lines.xlsx");
        QCOMPARE(grid::writeTable(grid::exportTableOf(*grid), path), ExportOutcome::Written);
        const QJsonObject book = readWorkbook(path);
        const QJsonArray rows = book["rows"].toArray();
        QCOMPARE(rows.size(), 12);
        const auto cell = [&](int row, int column) { return rows[row].toArray()[column].toArray(); };
        const auto expectText = [&](int row, int column, const QString& text) {
            QCOMPARE(cell(row, column)[0].toString(), QString("s"));
            QCOMPARE(cell(row, column)[1].toString(), text);
        };
        const auto expectNumber = [&](int row, int column, double value, const QString& format) {
            QCOMPARE(cell(row, column)[0].toString(), QString("n"));
            QCOMPARE(cell(row, column)[1].toDouble(), value); // the stored value, not the rounded one
            QCOMPARE(cell(row, column)[2].toString(), format);
        };
        expectText(0, 0, "Issue Date");
        expectText(0, 5, "Total Sale");
        expectText(1, 0, "Invoice No. : INV-1");
        expectText(2, 1, "Smith, \"Jr\" & Co");
        // A date cell with the grid's Buddhist-era mask, which spreadsheets know as "bbbb".
        QCOMPARE(cell(2, 0)[0].toString(), QString("d"));
        QCOMPARE(cell(2, 0)[1].toString(), QString("2026-02-15"));
        QCOMPARE(cell(2, 0)[2].toString(), QString("dd/mm/bbbb"));
        expectNumber(2, 3, 2, "#,##0");
        expectNumber(2, 4, 100, "#,##0.00");
        expectText(5, 1, "บริษัท ไทยเจริญ จำกัด");
        expectText(5, 2, "ปากกาน้ำเงิน");
        expectNumber(6, 5, 81.0675, "#,##0.00");
        expectNumber(7, 3, 1003, "#,##0"); // the group footer's sum
        expectNumber(7, 5, 1686.0675, "#,##0.00");
        // A text that looks like a formula stays a text: nothing runs when the file opens.
        expectText(9, 1, "=1+2");
        expectNumber(11, 3, 1006, "#,##0"); // the grid footer
        expectNumber(11, 5, 1900.6025, "#,##0.00");
        // The lines are one outline level below their group's row.
        const QJsonArray levels = book["levels"].toArray();
        QCOMPARE(levels[1].toInt(), 0);
        QCOMPARE(levels[2].toInt(), 1);
        QCOMPARE(levels[3].toInt(), 0);
    }

    // The lazy browser's lines are read group after group as the export goes,
    // though none was shown, and its cache stays within its limit.
    void groupedSourceExportsLinesNotYetRead()
    {
        db::GroupedSource source(m_conn.get());
        source.setGroupStatement("SELECT invoice_id, COUNT(*), SUM(item_qty), SUM(item_total) FROM "
                                 "tinvoice_detail GROUP BY invoice_id",
                                 {"item_qty", "item_total"});
        source.setRowStatement(kLines, "d.invoice_id", "d.rowid");
        source.setFieldDefs(lineFields());
        source.setGroupField("invoice_id");
        source.setCacheLimit(1);
        DataGrid grid;
        setUpGrid(grid);
        grid.setGroupedSource(&source);
        source.open();
        QCOMPARE(source.cachedRowCount(), 0);
        const QString path = m_out->filePath("lazy.csv");
        grid::writeTable(grid::exportTableOf(grid), path);
        QCOMPARE(testing::fileBytes(path), csvBytes(kExpectedCsv));
    }

    void cancelLeavesNoFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("existedBefore");
        QTest::newRow("csv, new") << "out.csv" << false;        // nothing where there was nothing
        QTest::newRow("xlsx, new") << "out.xlsx" << false;      // the same for a spreadsheet
        QTest::newRow("csv, replacing") << "out.csv" << true;   // an earlier export stays whole
        QTest::newRow("xlsx, replacing") << "out.xlsx" << true; // the same for a spreadsheet
    }
    void cancelLeavesNoFile()
    {
        QFETCH(QString, name);
        QFETCH(bool, existedBefore);
        const QString path = m_out->filePath(name);
        if (existedBefore) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an earlier export");
        }
        auto grid = datasetGrid();
        int calls = 0;
        const auto cancelAfterStart = [&](qint64, qint64) { return ++calls < 2; };
        QCOMPARE(grid::writeTable(grid::exportTableOf(*grid), path, cancelAfterStart),
                 ExportOutcome::Cancelled);
        QCOMPARE(filesIn(m_out->path()), existedBefore ? QStringList{name} : QStringList{});
        if (existedBefore)
            QCOMPARE(testing::fileBytes(path), QByteArray("an earlier export"));
    }

    // A write that fails (here a file-size limit the file outgrows) is named,
    // and leaves neither a half-written file nor the temporary one.
    void failedWriteLeavesNoFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("csv") << "big.csv";   // our own writes fail
        QTest::newRow("xlsx") << "big.xlsx"; // the library's writes fail
    }
    void failedWriteLeavesNoFile()
    {
        QFETCH(QString, name);
        // Enough lines that the file outgrows 16 KiB.
        m_db->exec({"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 599) "
                    "INSERT INTO tinvoice_detail (invoice_id, item_id, item_name, item_qty) "
                    "SELECT 'INV-1', 'X' || i, 'สินค้าทดสอบชิ้นที่ ' || i, i FROM n"});
        m_lines->close();
        m_lines->open();
        auto grid = datasetGrid();
        const QString path = m_out->filePath(name);

        std::signal(SIGXFSZ, SIG_IGN);
        rlimit before{};
        getrlimit(RLIMIT_FSIZE, &before);
        rlimit small = before;
        small.rlim_cur = 16 * 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        QString error;
        try {
            grid::writeTable(grid::exportTableOf(*grid), path);
        } catch (const grid::ExportError& e) {
            error = e.text();
        }
        setrlimit(RLIMIT_FSIZE, &before);
        QVERIFY2(error.startsWith("Cannot write '"), qPrintable(error));
        QCOMPARE(filesIn(m_out->path()), QStringList{});
    }

    void unknownEndingIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("text file") << "out.txt"; // neither format: say so, write nothing
        QTest::newRow("no ending") << "out";     // the same
    }
    void unknownEndingIsRefused()
    {
        QFETCH(QString, name);
        auto grid = datasetGrid();
        try {
            grid::writeTable(grid::exportTableOf(*grid), m_out->filePath(name));
            QFAIL("no error");
        } catch (const grid::ExportError& e) {
            QVERIFY2(e.text().contains("must end in .xlsx or .csv"), qPrintable(e.text()));
        }
        QCOMPARE(filesIn(m_out->path()), QStringList{});
    }

    // The user's way: right-click the grid, choose "Export..." with the keys,
    // name the file; the file holds the grid. A name the export cannot write is
    // refused with the reason, and nothing is written.
    void popupMenuExportsToTheChosenFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written"); // empty: refused
        QTest::addColumn<QString>("error");
        QTest::newRow("csv") << "lines.csv"
                             << "lines.csv"
                             << "";
        QTest::newRow("no ending: a workbook") << "lines"
                                               << "lines.xlsx"
                                               << "";
        QTest::newRow("other ending") << "lines.txt"
                                      << ""
                                      << "the file name must end in .xlsx or .csv.";
    }
    void popupMenuExportsToTheChosenFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, written);
        QFETCH(QString, error);
        testing::ScriptedMessages messages;
        messages.fileNames = {m_out->filePath(name)};
        auto grid = datasetGrid();
        grid->resize(600, 300);
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        QWidget* viewport = grid->view()->viewport();
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20),
                                viewport->mapToGlobal(QPoint(20, 20)));
        QCoreApplication::sendEvent(viewport, &click);
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->actions().last()->text(), QString("Export..."));
        // The menu holds "Export..." alone: Down selects it, Return runs it.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(messages.suggestedNames, QStringList{"export.xlsx"});
        if (written.isEmpty()) {
            QCOMPARE(messages.texts("error").size(), 1);
            QVERIFY2(messages.texts("error").first().endsWith(error),
                     qPrintable(messages.texts("error").first()));
            QCOMPARE(filesIn(m_out->path()), QStringList{});
            return;
        }
        QCOMPARE(messages.texts("error"), QStringList{});
        QCOMPARE(filesIn(m_out->path()), QStringList{written});
        if (written.endsWith(".csv"))
            QCOMPARE(testing::fileBytes(m_out->filePath(written)), csvBytes(kExpectedCsv));
        else
            QCOMPARE(readWorkbook(m_out->filePath(written))["rows"].toArray().size(), kExpectedCsv.size());
    }

    // A grid given a menu of its own gets "Export..." at its end, once.
    void exportStandsAtTheEndOfAGivenMenu()
    {
        auto grid = datasetGrid();
        QMenu menu;
        menu.addAction("Expand All...");
        grid->setPopupMenu(&menu);
        grid->setPopupMenu(&menu);
        QCOMPARE(menu.actions().size(), 3);
        QVERIFY(menu.actions()[1]->isSeparator());
        QCOMPARE(menu.actions()[2], grid->exportAction());
    }

    void spreadsheetFormats_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("format");
        QTest::newRow("grouped price") << "#,##0.00"
                                       << "#,##0.00"; // the same letters mean the same
        QTest::newRow("no zero digit") << "#,###.##"
                                       << "#,##0.##"; // ours shows 0 as "0", so must the sheet
        QTest::newRow("plain integer") << "0"
                                       << "0";
        QTest::newRow("comma anywhere") << "#,#00"
                                        << "#,#00"; // our "," anywhere groups by thousands
        QTest::newRow("text around") << "฿ #,##0.00"
                                     << "\"฿ \"#,##0.00"; // a literal stays literal
        QTest::newRow("empty mask") << ""
                                    << "General"; // the plain number
    }
    void spreadsheetFormats()
    {
        QFETCH(QString, mask);
        QFETCH(QString, format);
        QCOMPARE(grid::spreadsheetNumberFormat(mask), format);
    }
};

QTEST_MAIN(TestGridExport)
#include "tst_grid_export.moc"
