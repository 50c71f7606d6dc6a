// brimvale-db export and sales-tax-report, run as the user runs them, on a
// file and on the test server; the files read back.
#include "test_support.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

int runTool(const QStringList& args, QString* output = nullptr)
{
    QProcess process;
    process.start(QStringLiteral(BRIMVALE_DB_PROGRAM), args);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return process.exitCode();
}

const QStringList kFixture = {
    "INSERT INTO tconfig (company_name, tax_id, branch_no, vat_rate, format_price, format_qty, format_date, "
    "invoice_prefix, customer_prefix, product_prefix, startinvoice_no, startcustomer_no, startproduct_no) "
    "VALUES ('Brimvale Co', '0105556000099', '00000', 7, '#,##0.00', '#,##0', 'dd/mm/yyyy', 'INV-', 'CUS-', "
    "'PRD-', '0000001', '0000001', '0000001')",
    "INSERT INTO tcustomer (customer_id, customer_name, customer_tax_id, customer_branch_no, customer_phone) "
    "VALUES ('CUS-0000001', 'บริษัท ลูกค้าดี จำกัด', '0105556000011', '00000', '02')",
    "INSERT INTO tproduct (product_id, product_name, product_price, product_taxable) VALUES "
    "('PRD-0000001', 'ปากกา', 10, TRUE)",
    "INSERT INTO tinvoice_master (invoice_id, issue_date, due_date, customer_id, total_invoice, total_tax, "
    "doc_type, doc_state) VALUES ('INV-0000001', '2026-01-05', '2026-01-05', 'CUS-0000001', 107, 7, 'INV', "
    "'issued')",
    "INSERT INTO tinvoice_detail (invoice_id, item_id, item_name, item_qty, item_price, item_vat, "
    "item_extended, item_shipping, item_vatamt, item_total) VALUES ('INV-0000001', 'PRD-0000001', 'ปากกา', "
    "10, "
    "10, TRUE, 100, 0, 7, 107)",
};

QStringList csvLines(const QString& path)
{
    QStringList lines = QString::fromUtf8(testing::fileBytes(path)).split("\r\n");
    if (!lines.isEmpty())
        lines.first().remove(QChar(0xFEFF));
    return lines;
}

} // namespace

class TestDbToolExport : public QObject
{
    Q_OBJECT

private slots:
    void exportsTheListsAsTheWindowsShowThem_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("invoices") << "invoices"
                                  << QStringList{
                                         "Issue Date,Due Date,Customer ID,Product ID,Price,Qty,Extened,"
                                         "Shipping,Vat amt,Total Sale",
                                         "Invoice No. : INV-0000001,,,,,,,,,",
                                         "2026-01-05,2026-01-05,CUS-0000001 - บริษัท ลูกค้าดี จำกัด,"
                                         "PRD-0000001 - ปากกา,10.00,10,100.00,0.00,7.00,107.00",
                                         ",,,,,10,100.00,0.00,7.00,107.00",
                                         ",,,,,10,100.00,0.00,7.00,107.00",
                                         ""};
        QTest::newRow("products") << "products"
                                  << QStringList{"Product ID,Name,Description,Cost,Price,UOM,Tax",
                                                 "PRD-0000001,ปากกา,,,10.00,,TRUE", "Count = 1,,,,,,", ""};
    }
    void exportsTheListsAsTheWindowsShowThem()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, expected);
        testing::TempDatabase db;
        db.exec(kFixture);
        QTemporaryDir out;
        QString output;
        QCOMPARE(runTool({"export", db.path(), list, out.filePath("list.csv")}, &output), 0);
        QCOMPARE(csvLines(out.filePath("list.csv")), expected);
    }

    void salesTaxReportOfAMonth_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<int>("rows");
        QTest::newRow("a month with an invoice") << "2026-01" << 1;
        QTest::newRow("an empty month: heading, no rows") << "2026-02" << 0;
    }
    void salesTaxReportOfAMonth()
    {
        QFETCH(QString, month);
        QFETCH(int, rows);
        testing::TempDatabase db;
        db.exec(kFixture);
        QTemporaryDir out;
        QString output;
        QCOMPARE(runTool({"sales-tax-report", db.path(), month, out.filePath("report.csv")}, &output), 0);
        const QStringList lines = csvLines(out.filePath("report.csv"));
        QCOMPARE(lines.first(), QString("รายงานภาษีขาย"));
        QCOMPARE(lines.size(), 5 + 1 + rows + 1 + 1); // heading, captions, rows, totals, the last line break
        QCOMPARE(runTool({"sales-tax-report", db.path(), month, out.filePath("report.pdf")}, &output), 0);
        QProcess text;
        text.start("pdftotext", {out.filePath("report.pdf"), "-"});
        QVERIFY(text.waitForFinished());
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(printed.contains("รายงานภาษีขาย"), qPrintable(printed));
        QCOMPARE(printed.contains("INV-0000001"), rows == 1);
    }

    // Bad input is refused with the reason, and nothing is written.
    void badArgumentsWriteNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown list") << QStringList{"export", "@DB", "orders", "@OUT/x.csv"} << "is no list";
        QTest::newRow("export to pdf")
            << QStringList{"export", "@DB", "invoices", "@OUT/x.pdf"} << "must end in";
        QTest::newRow("month as a day")
            << QStringList{"sales-tax-report", "@DB", "2026-01-05", "@OUT/x.csv"} << "is no tax month";
        QTest::newRow("month 13") << QStringList{"sales-tax-report", "@DB", "2026-13", "@OUT/x.csv"}
                                  << "is no tax month";
        QTest::newRow("report to txt")
            << QStringList{"sales-tax-report", "@DB", "2026-01", "@OUT/x.txt"} << "must end in";
    }
    void badArgumentsWriteNothing()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, reason);
        testing::TempDatabase db;
        db.exec(kFixture);
        QTemporaryDir out;
        for (QString& a : args)
            a.replace("@DB", db.path()).replace("@OUT", out.path());
        QString output;
        QCOMPARE(runTool(args, &output), 1);
        QVERIFY2(output.contains(reason), qPrintable(output));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    }

    // The same on a server, named by --server as check, backup and migrate name it.
    void serverIsNamedByTheOption()
    {
        BRIMVALE_REQUIRE_SERVER();
        testing::TempServerDatabase server;
        server.exec(kFixture);
        QTemporaryDir out;
        QString output;
        QCOMPARE(
            runTool({"sales-tax-report", "--server", server.serverText(), "2026-01", out.filePath("r.csv")},
                    &output),
            0);
        QVERIFY2(csvLines(out.filePath("r.csv")).join('\n').contains("INV-0000001"), qPrintable(output));
        QCOMPARE(
            runTool({"export", "--server", server.serverText(), "customers", out.filePath("c.csv")}, &output),
            0);
        QCOMPARE(csvLines(out.filePath("c.csv"))[1],
                 QString("CUS-0000001,บริษัท ลูกค้าดี จำกัด,,,02,,,0105556000011,00000,"));
    }
};

QTEST_MAIN(TestDbToolExport)
#include "tst_db_tool_export.moc"
