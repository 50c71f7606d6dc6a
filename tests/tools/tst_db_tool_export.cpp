// brimvale-db export and sales-tax-report, run as the user runs them on a file
// (and, in the _on_server run, on the test server named by --server): the files
// read back (the .xlsx through Python's openpyxl) and compared with what the
// program's windows write for the same data through their own Export... and
// Export PDF...; bad commands refused with the reason and no file.
#include "app/main_window.h"
#include "app/sales_tax_report_flow.h"
#include "data/server_database.h"
#include "masterdata/customer_list.h"
#include "masterdata/product_list.h"
#include "platform/db/connection.h"
#include "platform/grid/data_grid.h"
#include "platform/report/print_preview_window.h"
#include "program_start.h"
#include "test_support.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// The seller's settings (Buddhist-era dates); customers with Thai names, a comma
// and one a spreadsheet would take for a formula; in January 2026 an issued
// invoice with a VAT line, an exempt line and shipping, a cancelled invoice, a
// draft (on no report), a credit and a debit note; an invoice of February.
const QStringList kFixture = {
    "INSERT INTO tconfig (company_name, tax_id, branch_no, vat_rate, format_price, format_qty, format_date, "
    "invoice_prefix, customer_prefix, product_prefix, startinvoice_no, startcustomer_no, startproduct_no) "
    "VALUES ('บริษัท ผู้ขาย จำกัด', '0105556000099', '00000', 7, '#,##0.00', '#,##0', 'dd/mm/bbbb', 'INV-', "
    "'CUS-', 'PRD-', '0000001', '0000001', '0000001')",
    "INSERT INTO tcustomer (customer_id, customer_name, customer_tax_id, customer_branch_no, customer_phone, "
    "customer_payment) VALUES "
    "('CUS-0000001', 'บริษัท ลูกค้าดี จำกัด', '0105556000011', '00000', '02-111', 'CASH'), "
    "('CUS-0000002', 'Smith, \"Jr\" & Co', '', '', '02-222', 'CASH'), "
    "('CUS-0000003', '=1+2', '0103556000022', '00012', '02-333', 'CASH')",
    "INSERT INTO tproduct (product_id, product_name, product_price, product_cost, product_uom, "
    "product_taxable) VALUES ('PRD-0000001', 'ปากกา', 10, 6, 'ด้าม', TRUE), "
    "('PRD-0000002', 'Paper, A4', 120.5, 99, 'ream', FALSE)",
    "INSERT INTO tinvoice_master (invoice_id, issue_date, due_date, customer_id, total_invoice, total_tax, "
    "total_shipping, doc_type, doc_state) VALUES "
    "('INV-0000001', '2026-01-05', '2026-02-04', 'CUS-0000001', 1370, 70, 50, 'INV', 'issued'), "
    "('INV-0000002', '2026-01-10', '2026-01-10', 'CUS-0000002', 535, 35, 0, 'INV', 'cancelled'), "
    "('INV-0000003', '2026-01-31', '2026-01-31', 'CUS-0000001', 107, 7, 0, 'INV', 'draft'), "
    "('INV-0000004', '2026-02-01', '2026-02-01', 'CUS-0000003', 107, 7, 0, 'INV', 'issued')",
    "INSERT INTO tinvoice_detail (invoice_id, item_id, item_name, item_qty, item_price, item_vat, "
    "item_extended, item_shipping, item_vatamt, item_total) VALUES "
    "('INV-0000001', 'PRD-0000001', 'ปากกา', 100, 10, TRUE, 1000, 50, 70, 1120), "
    "('INV-0000001', 'PRD-0000002', 'Paper, A4', 2, 125, FALSE, 250, 0, 0, 250), "
    "('INV-0000002', 'PRD-0000001', 'ปากกา', 50, 10, TRUE, 500, 0, 35, 535), "
    "('INV-0000003', 'PRD-0000001', 'ปากกา', 10, 10, TRUE, 100, 0, 7, 107), "
    "('INV-0000004', 'PRD-0000001', 'ปากกา', 10, 10, TRUE, 100, 0, 7, 107)",
    "INSERT INTO tinvoice_master (invoice_id, issue_date, customer_id, total_invoice, total_tax, doc_type, "
    "doc_state, ref_invoice_id, ref_invoice_date, ref_original_value, ref_correct_value, note_reason) VALUES "
    "('CN-0000001', '2026-01-20', 'CUS-0000001', 107, 7, 'CN', 'issued', 'INV-0000001', '2026-01-05', 1300, "
    "1200, 'returned goods'), "
    "('DN-0000001', '2026-01-25', 'CUS-0000003', 53.5, 3.5, 'DN', 'issued', 'INV-0000001', '2026-01-05', "
    "1300, 1350, 'price raised')",
};

const SalesTaxReportSettings kWindowSettings{
    {"บริษัท ผู้ขาย จำกัด", "0105556000099", "00000"}, "#,##0.00", "dd/mm/bbbb"};

// How the tool is run: the command, then the database (the file, or
// "--server SERVER" in a run on the server) where @DB stands, with the rest.
struct ToolRun
{
    int exitCode = -1;
    QString output; // standard output
    QString errors; // standard error
};

// Runs the tool in English, as the windows of the tests speak, with a file-size
// limit when one is given (a disk that fills up, made for real).
ToolRun runTool(const QStringList& args, qint64 fileSizeLimit = 0)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8");
    env.insert("LANGUAGE", "en");
    process.setProcessEnvironment(env);
    if (fileSizeLimit > 0)
        process.setChildProcessModifier([fileSizeLimit] {
            std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending the tool
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = rlim_t(fileSizeLimit);
            setrlimit(RLIMIT_FSIZE, &limit);
        });
    process.start(QStringLiteral(BRIMVALE_DB_PROGRAM), args);
    ToolRun run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.errors = QString::fromUtf8(process.readAllStandardError());
    run.exitCode = process.exitCode();
    return run;
}

// In a run on the server the file names the server, the program works there,
// and the tool is given the server by --server.
QStringList databaseArguments(const QString& path)
{
    const QString server = testing::connectionStringFor(path, QString());
    if (server.isEmpty())
        return {path};
    const QString text = server.mid(data::serverConnectionString(QString()).size());
    data::writeServerLink(path, text);
    return {"--server", text};
}

QStringList withDatabase(QStringList args, const QStringList& database)
{
    const qsizetype at = args.indexOf("@DB");
    if (at >= 0) {
        args.remove(at);
        for (qsizetype i = database.size() - 1; i >= 0; --i)
            args.insert(at, database[i]);
    }
    return args;
}

// Every cell of every sheet as [type, value, number format] (dates as ISO
// text), each row's outline level, the sheets' names: what a spreadsheet shows.
QJsonObject readWorkbook(const QString& path)
{
    const QString script = R"(
import json, sys, datetime, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
out = {"sheets": book.sheetnames, "rows": [], "levels": []}
for sheet in book.worksheets:
    for row in sheet.iter_rows():
        cells = []
        for cell in row:
            value = cell.value
            if isinstance(value, datetime.datetime):
                value = value.date().isoformat()
            cells.append([cell.data_type, value, cell.number_format])
        out["rows"].append(cells)
        out["levels"].append(sheet.row_dimensions[row[0].row].outline_level)
print(json.dumps(out, ensure_ascii=False))
)";
    QProcess python;
    python.start("/usr/bin/python3", {"-c", script, path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        qFatal("openpyxl could not read %s: %s", qPrintable(path), python.readAllStandardError().constData());
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// What a file says: a CSV file's bytes, a workbook's cells, a PDF's text with
// the moment of printing left out (the two were printed a little apart).
QString contentOf(const QString& path)
{
    if (path.endsWith(".xlsx"))
        return QString::fromUtf8(QJsonDocument(readWorkbook(path)).toJson(QJsonDocument::Indented));
    if (path.endsWith(".pdf")) {
        QProcess text;
        text.start("pdftotext", {"-layout", path, "-"});
        if (!text.waitForFinished(60000) || text.exitCode() != 0)
            qFatal("pdftotext could not read %s", qPrintable(path));
        QString printed = QString::fromUtf8(text.readAllStandardOutput());
        printed.replace(QRegularExpression("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d"), "[printed]");
        return printed;
    }
    return QString::fromUtf8(testing::fileBytes(path));
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Answers the month question as a user does: January (Home), the Buddhist-era
// year typed over, Return.
std::function<int(QDialog*)> answerMonth(const QString& year)
{
    return [=](QDialog* dialog) {
        dialog->show();
        auto* month = dialog->findChild<QComboBox*>("taxMonth");
        month->setFocus();
        QTest::keyClick(month, Qt::Key_Home);
        auto* yearBox = dialog->findChild<QSpinBox*>("taxYear");
        yearBox->setFocus();
        QTest::keyClick(yearBox, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(yearBox, year);
        QTest::keyClick(yearBox, Qt::Key_Return);
        return dialog->result();
    };
}

} // namespace

class TestDbToolExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    // Each list from the tool and from its window's "Export...", for the same data.
    void listsAreWhatTheWindowsExport_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("ending");
        // The browser: every line of every invoice (drafts and notes too), grouped by invoice.
        QTest::newRow("invoices, csv") << "invoices"
                                       << "csv";
        QTest::newRow("invoices, xlsx") << "invoices"
                                        << "xlsx"; // numbers, dates, masks and outline levels
        QTest::newRow("customers, csv") << "customers"
                                        << "csv"; // sorted by telephone, descending; a formula kept a text
        QTest::newRow("customers, xlsx") << "customers"
                                         << "xlsx";
        QTest::newRow("products, csv") << "products"
                                       << "csv"; // yes/no, and the count under the ids
        QTest::newRow("products, xlsx") << "products"
                                        << "xlsx";
    }
    void listsAreWhatTheWindowsExport()
    {
        QFETCH(QString, list);
        QFETCH(QString, ending);
        testing::TempDatabase db;
        db.exec(kFixture);
        const QStringList database = databaseArguments(db.path());
        QTemporaryDir out;
        const QString fromTool = out.filePath("tool." + ending);
        const ToolRun run = runTool(withDatabase({"export", "@DB", list, fromTool}, database));
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        QCOMPARE(run.output, "wrote " + fromTool + "\n");

        const QString fromWindow = out.filePath("window." + ending);
        testing::ScriptedMessages messages;
        messages.fileNames = {fromWindow};
        std::unique_ptr<DataModule> module;
        std::unique_ptr<MainWindow> main = testing::startProgram(db.folder(), module);
        QVERIFY(main->startupSucceeded());
        main->show();
        std::unique_ptr<MasterListWindow> listWindow;
        grid::DataGrid* grid = main->invoiceGrid();
        if (list == "customers")
            listWindow = std::make_unique<CustomerList>(*module, main.get());
        else if (list == "products")
            listWindow = std::make_unique<ProductList>(*module, main.get());
        if (listWindow) {
            listWindow->show();
            grid = listWindow->grid();
        }
        grid->exportAction()->trigger(); // "Export..." in the grid's pop-up menu
        QCOMPARE(messages.texts("error"), QStringList{});
        QVERIFY(QFileInfo::exists(fromWindow));
        QCOMPARE(contentOf(fromTool), contentOf(fromWindow));
        if (ending == "csv" && list == "invoices") {
            // A look at what both wrote: the group row, a line, the group's and the grand footer.
            const QStringList lines = contentOf(fromTool).split("\r\n");
            QCOMPARE(lines[0],
                     QString("\xEF\xBB\xBF"
                             "Issue Date,Due Date,Customer ID,Product ID,Price,Qty,Extened,Shipping,"
                             "Vat amt,Total Sale"));
            // An issued invoice's group row names its type and state, as the browser shows it.
            QVERIFY2(lines.contains("\"Invoice No. : INV-0000001  (Tax invoice, issued)\",,,,,,,,,"),
                     qPrintable(lines.join('\n')));
            QVERIFY2(lines.contains("2026-01-05,2026-02-04,CUS-0000001 - บริษัท ลูกค้าดี จำกัด,"
                                    "PRD-0000001 - ปากกา,10.00,100,1000.00,50.00,70.00,1120.00"),
                     qPrintable(lines.join('\n')));
            QVERIFY2(lines.contains(",,,,,102,1250.00,50.00,70.00,1370.00"), qPrintable(lines.join('\n')));
            // The grand footer counts sales: the cancelled INV-0000002 (50 pens, 535.00) is left out.
            QCOMPARE(lines[lines.size() - 2], QString(",,,,,122,1450.00,50.00,84.00,1584.00"));
        }
    }

    // The month's report from the tool and from Reports > "Sales Tax Report...":
    // the preview's "Export..." (workbook, CSV) and "Export PDF...".
    void salesTaxReportIsWhatTheWindowWrites_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("yearTyped"); // in the month question, Buddhist era
        QTest::addColumn<QString>("month");     // on the tool's command line
        QTest::addColumn<int>("documents");
        QTest::newRow("csv") << "csv"
                             << "2569"
                             << "2026-01" << 4; // the draft is no tax document
        QTest::newRow("xlsx") << "xlsx"
                              << "2569"
                              << "2026-01" << 4;
        QTest::newRow("pdf") << "pdf"
                             << "2569"
                             << "2026-01" << 4;
        QTest::newRow("empty month, csv") << "csv"
                                          << "2570"
                                          << "2027-01" << 0; // the heading and empty totals, no error
        QTest::newRow("empty month, pdf") << "pdf"
                                          << "2570"
                                          << "2027-01" << 0;
    }
    void salesTaxReportIsWhatTheWindowWrites()
    {
        QFETCH(QString, ending);
        QFETCH(QString, yearTyped);
        QFETCH(QString, month);
        QFETCH(int, documents);
        testing::TempDatabase db;
        db.exec(kFixture);
        const QStringList database = databaseArguments(db.path());
        QTemporaryDir out;
        const QString fromTool = out.filePath("tool." + ending);
        const ToolRun run = runTool(withDatabase({"sales-tax-report", "@DB", month, fromTool}, database));
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        QCOMPARE(run.output, QString("wrote %1 (%2 %3)\n")
                                 .arg(fromTool)
                                 .arg(documents)
                                 .arg(documents == 1 ? "document" : "documents"));

        const QString fromWindow = out.filePath("window." + ending);
        db::Connection connection;
        connection.setConnectionString(testing::connectionStringFor(db.path(), "Data Source=" + db.path()));
        connection.open();
        testing::ScriptedMessages messages;
        messages.onModal = answerMonth(yearTyped);
        messages.fileNames = {fromWindow};
        messages.onShowAndWait = [&](QWidget* window) {
            auto* preview = qobject_cast<report::PrintPreviewWindow*>(window);
            QVERIFY(preview);
            if (ending == "pdf") {
                preview->findChild<QAction*>("actExportPdf")->trigger();
            } else {
                QPushButton* exportButton = preview->findChild<QPushButton*>("exportButton");
                exportButton->setFocus();
                QTest::keyClick(exportButton, Qt::Key_Space);
            }
        };
        ShowSalesTaxReport(connection, kWindowSettings, nullptr);
        QCOMPARE(messages.texts("error"), QStringList{});
        QVERIFY(QFileInfo::exists(fromWindow));
        const QString content = contentOf(fromTool);
        QCOMPARE(content, contentOf(fromWindow));
        // The heading names the month in the Buddhist era, as the settings write dates.
        QVERIFY2(content.contains("รายงานภาษีขาย"), qPrintable(content));
        QVERIFY2(content.contains("มกราคม " + yearTyped), qPrintable(content));
        QCOMPARE(content.contains("CN-0000001"), documents > 0);
        QVERIFY(!content.contains("INV-0000003")); // the draft
    }

    // A bad command says why and writes nothing; an OUT that was there stays as it was.
    void badCommandsWriteNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no such list") << QStringList{"export", "@DB", "orders", "@OUT/x.csv"} << 1
                                      << "'orders' is no list: export invoices, customers or products";
        QTest::newRow("a list to a PDF")
            << QStringList{"export", "@DB", "invoices", "@OUT/x.pdf"} << 1 << "must end in .xlsx or .csv";
        QTest::newRow("month 13") << QStringList{"sales-tax-report", "@DB", "2026-13", "@OUT/x.csv"} << 1
                                  << "'2026-13' is no tax month: write it YYYY-MM";
        QTest::newRow("two-digit year") << QStringList{"sales-tax-report", "@DB", "26-01", "@OUT/x.csv"} << 1
                                        << "'26-01' is no tax month";
        QTest::newRow("a day, not a month")
            << QStringList{"sales-tax-report", "@DB", "2026-01-05", "@OUT/x.csv"} << 1 << "is no tax month";
        // It would read as a month 543 years ahead: an empty report that looks like no sales.
        QTest::newRow("a Buddhist-era year")
            << QStringList{"sales-tax-report", "@DB", "2569-01", "@OUT/x.csv"} << 1
            << "write the year in the Christian era (2026 for 2569 of the Buddhist era)";
        QTest::newRow("report to a text file")
            << QStringList{"sales-tax-report", "@DB", "2026-01", "@OUT/x.txt"} << 1
            << "must end in .pdf or .xlsx or .csv";
        QTest::newRow("OUT in a folder that is not there")
            << QStringList{"export", "@DB", "customers", "@OUT/none/x.csv"} << 1 << "Cannot write";
        QTest::newRow("PDF in a folder that is not there")
            << QStringList{"sales-tax-report", "@DB", "2026-01", "@OUT/none/x.pdf"} << 1 << "Cannot write";
        // FILE may be left out: a file given then stands where the month belongs, and
        // "--server SERVER" leaves one word too many; either way the month is asked for.
        QTest::newRow("the month left out")
            << QStringList{"sales-tax-report", "@DB", "@OUT/x.csv"} << 1 << "YYYY-MM";
        QTest::newRow("an option it does not take")
            << QStringList{"export", "--copies", "both", "@DB", "invoices", "@OUT/x.csv"} << 2
            << "unknown option '--copies' for export";
    }
    void badCommandsWriteNothing()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, reason);
        testing::TempDatabase db;
        db.exec(kFixture);
        QTemporaryDir out;
        for (QString& a : args)
            a.replace("@OUT", out.path());
        const ToolRun run = runTool(withDatabase(args, databaseArguments(db.path())));
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.errors.contains(reason), qPrintable(run.errors));
        QCOMPARE(filesIn(out.path()), QStringList{});
    }

    // Settings never entered: the report has no seller to name.
    void reportWithoutSettingsIsRefused()
    {
        testing::TempDatabase db;
        db.exec(kFixture.mid(1));
        QTemporaryDir out;
        const ToolRun run = runTool(withDatabase(
            {"sales-tax-report", "@DB", "2026-01", out.filePath("r.pdf")}, databaseArguments(db.path())));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errors.contains("holds no settings"), qPrintable(run.errors));
        QCOMPARE(filesIn(out.path()), QStringList{});
    }

    // The disk fills up while the file is written (a file-size limit): the
    // command fails saying so, the OUT that was there stays as it was, and no
    // temporary file is left beside it.
    void failedWriteKeepsTheFileThatWasThere_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("export to csv") << QStringList{"export", "@DB", "invoices", "@OUT"};
        QTest::newRow("export to xlsx") << QStringList{"export", "@DB", "invoices", "@OUT"};
        QTest::newRow("report to pdf") << QStringList{"sales-tax-report", "@DB", "2026-01", "@OUT"};
    }
    void failedWriteKeepsTheFileThatWasThere()
    {
        QFETCH(QStringList, args);
        testing::TempDatabase db;
        db.exec(kFixture);
        // Enough lines that the files outgrow the limit.
        db.exec(
            {"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1999) "
             "INSERT INTO tinvoice_detail (invoice_id, item_id, item_name, item_qty, item_price, item_vat, "
             "item_extended, item_vatamt, item_total) SELECT 'INV-0000001', 'X' || i, "
             "'สินค้าทดสอบชิ้นที่ ' || i, i, 1, TRUE, i, 0, i FROM n"});
        QTemporaryDir out;
        const QString ending = QString(QTest::currentDataTag()).section(' ', -1);
        const QString path = out.filePath("report." + ending);
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("the file that was there");
        }
        args.replace(args.indexOf("@OUT"), path);
        const ToolRun run = runTool(withDatabase(args, databaseArguments(db.path())), 16 * 1024);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errors.contains("Cannot write '"), qPrintable(run.errors));
        QCOMPARE(testing::fileBytes(path), QByteArray("the file that was there"));
        QCOMPARE(filesIn(out.path()), QStringList{"report." + ending});
    }
};

QTEST_MAIN(TestDbToolExport)
#include "tst_db_tool_export.moc"
