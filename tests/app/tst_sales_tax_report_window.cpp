// "Sales Tax Report...": the month asked as a user answers it (keys), the
// report in the preview as printed, and its export read back.

#include "app/sales_tax_report_flow.h"
#include "platform/db/connection.h"
#include "platform/report/grid_printer.h"
#include "platform/report/print_preview_window.h"
#include "test_support.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

namespace {

// Three January documents of one customer: issued, cancelled and draft. Only the first two have
// lines. The report must list the cancelled one with zero amounts and leave the draft out.
const QStringList kFixture = {
    "INSERT INTO tcustomer (customer_id, customer_name, customer_tax_id, customer_branch_no) VALUES "
    "('C1', 'บริษัท ลูกค้าดี จำกัด', '0105556000011', '00000')",
    "INSERT INTO tinvoice_master (invoice_id, issue_date, customer_id, total_invoice, total_tax, doc_type, "
    "doc_state) VALUES ('INV-0000001', '2026-01-05', 'C1', 1070, 70, 'INV', 'issued'), "
    "('INV-0000002', '2026-01-06', 'C1', 535, 35, 'INV', 'cancelled'), "
    "('INV-0000003', '2026-01-07', 'C1', 214, 14, 'INV', 'draft')",
    "INSERT INTO tinvoice_detail (invoice_id, item_id, item_vat, item_extended, item_vatamt) VALUES "
    "('INV-0000001', 'P1', TRUE, 1000, 70), ('INV-0000002', 'P1', TRUE, 500, 35)",
};

// Seller name, tax id and branch, then the price format and a date format whose bbbb year prints
// 2026 as 2569, as the preview rows show.
const SalesTaxReportSettings kSettings{{"Brimvale Co", "0105556000099", "00000"}, "#,##0.00", "dd/mm/bbbb"};

// Answers the month question with the keys: January (Home in the month list),
// the year typed over, Return.
std::function<int(QDialog*)> answerMonth(const QString& year, int* asked)
{
    // The handler counts each question through asked, which the caller owns and must keep alive
    // while the handler is in use.
    return [=](QDialog* dialog) {
        ++*asked;
        dialog->show(); // as exec() would: Return presses the default button of a shown dialog
        auto* month = dialog->findChild<QComboBox*>("taxMonth");
        month->setFocus();
        // Home picks the first entry in the month list, which the title checks read as January.
        QTest::keyClick(month, Qt::Key_Home);
        auto* yearBox = dialog->findChild<QSpinBox*>("taxYear");
        yearBox->setFocus();
        // Ctrl+A selects the year already in the spin box, so the typed digits replace it instead
        // of being appended.
        QTest::keyClick(yearBox, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(yearBox, year);
        QTest::keyClick(yearBox, Qt::Key_Return);
        // The result is whatever Return or Escape left on the dialog, so the flow sees Accepted or
        // Rejected as a user's keys make it.
        return dialog->result();
    };
}

} // namespace

// Each test opens its own temporary database and connection and calls ShowSalesTaxReport. The flow
// asks the month through onModal, shows the preview through onShowAndWait and takes the export
// file name from fileNames.
class TestSalesTaxReportWindow : public QObject
{
    Q_OBJECT

private slots:
    void previewShowsTheMonthAndExportWritesIt()
    {
        testing::TempDatabase file;
        file.exec(kFixture);
        db::Connection connection;
        connection.setConnectionString("Data Source=" + file.path());
        connection.open();
        QTemporaryDir out;
        testing::ScriptedMessages messages;
        int asked = 0;
        // January 2569 selects the fixture's month. The suggested export name later reads 2026-01:
        // 2569 - 543 = 2026.
        messages.onModal = answerMonth("2569", &asked);
        // This is the answer to the save question: the export goes into the temporary folder under
        // this name, whatever name the program suggests.
        messages.fileNames = {out.filePath("january.csv")};
        QStringList printed;
        // Checks the title and reads the first page while the preview is open, then presses Space
        // on the export button, so the export runs from within the preview.
        messages.onShowAndWait = [&](QWidget* window) {
            auto* preview = qobject_cast<report::PrintPreviewWindow*>(window);
            QVERIFY(preview);
            auto& document = static_cast<report::GridPrintDocument&>(preview->document());
            QVERIFY(document.title().startsWith("รายงานภาษีขาย\nเดือนภาษี มกราคม 2569\n"));
            for (const report::PrintedRow& row : document.rowsOnPage(0))
                printed << row.cells.join(u'|');
            QPushButton* exportButton = preview->findChild<QPushButton*>("exportButton");
            exportButton->setFocus();
            QTest::keyClick(exportButton, Qt::Key_Space);
        };
        ShowSalesTaxReport(connection, kSettings, nullptr);
        QCOMPARE(asked, 1);
        QCOMPARE(messages.texts("error"), QStringList{});
        QCOMPARE(printed.size(), 4); // headings, two documents (no draft), totals
        // The issued invoice's line fills the value and taxable columns with 1,000.00 and the tax
        // column with 70.00. The exempt column stays 0.00.
        QCOMPARE(printed[1], QString("1|05/01/2569|INV-0000001|บริษัท ลูกค้าดี จำกัด|0105556000011|สำนักงานใหญ่|"
                                     "1,000.00|1,000.00|0.00|70.00|"));
        // The cancelled invoice keeps its number and place but shows zero in every amount, with a
        // remark in the last column. Its 500 and 35 never reach the totals.
        QCOMPARE(printed[2], QString("2|06/01/2569|INV-0000002|บริษัท ลูกค้าดี จำกัด|0105556000011|สำนักงานใหญ่|"
                                     "0.00|0.00|0.00|0.00|ยกเลิก"));
        // The totals count only the issued invoice: 1,000.00 + 0.00 = 1,000.00 and 70.00 + 0.00 =
        // 70.00.
        QCOMPARE(printed[3], QString("||||||1,000.00|1,000.00|0.00|70.00|"));
        // The suggested name carries the 2026 year and an xlsx ending, yet the file written at the
        // answered name is read back below as CSV text.
        QCOMPARE(messages.suggestedNames, QStringList{"sales-tax-2026-01.xlsx"});
        const QByteArray csv = testing::fileBytes(out.filePath("january.csv"));
        // Lines are split on CRLF, and the empty last item shows the file ends with a line break.
        // Dates here are ISO and amounts have no thousands separator, unlike the preview.
        QCOMPARE(
            QString::fromUtf8(csv).split("\r\n"),
            QStringList({"\xEF\xBB\xBF"
                         "รายงานภาษีขาย",
                         "เดือนภาษี มกราคม 2569", "ชื่อผู้ประกอบการ Brimvale Co", "ชื่อสถานประกอบการ Brimvale Co",
                         "เลขประจำตัวผู้เสียภาษีอากร 0105556000099   สำนักงานใหญ่ / Head Office",
                         "ลำดับ,วันที่,เลขที่ใบกำกับภาษี,ชื่อผู้ซื้อ,เลขประจำตัวผู้เสียภาษีของผู้ซื้อ,สถานประกอบการ,"
                         "มูลค่าสินค้าหรือบริการ,มูลค่าที่ต้องเสียภาษี,มูลค่าที่ได้รับยกเว้น,จำนวนเงินภาษีมูลค่าเพิ่ม,หมายเหตุ",
                         "1,2026-01-05,INV-0000001,บริษัท ลูกค้าดี จำกัด,0105556000011,สำนักงานใหญ่,1000.00,1000.00,"
                         "0.00,70.00,",
                         "2,2026-01-06,INV-0000002,บริษัท ลูกค้าดี จำกัด,0105556000011,สำนักงานใหญ่,0.00,0.00,0.00,"
                         "0.00,ยกเลิก",
                         ",,,,,,1000.00,1000.00,0.00,70.00,", ""}));
    }

    // A month without documents is a report with its heading and no rows; a
    // cancelled question shows nothing.
    void emptyMonthAndCancelledQuestion()
    {
        testing::TempDatabase file;
        file.exec(kFixture);
        db::Connection connection;
        connection.setConnectionString("Data Source=" + file.path());
        connection.open();
        testing::ScriptedMessages messages;
        int asked = 0;
        // January 2570 is a year after the fixture's month, 2570 - 543 = 2027, so no document
        // falls in it.
        messages.onModal = answerMonth("2570", &asked);
        int previews = 0;
        QStringList printed;
        messages.onShowAndWait = [&](QWidget* window) {
            ++previews;
            auto& document = static_cast<report::GridPrintDocument&>(
                qobject_cast<report::PrintPreviewWindow*>(window)->document());
            QVERIFY(document.title().contains("มกราคม 2570"));
            for (const report::PrintedRow& row : document.rowsOnPage(0))
                printed << row.cells.join(u'|');
        };
        ShowSalesTaxReport(connection, kSettings, nullptr);
        QCOMPARE(previews, 1);
        // An empty month still reaches the preview, holding only the headings and the totals row.
        QCOMPARE(printed.size(), 2); // headings and totals
        QCOMPARE(printed[1], QString("||||||0.00|0.00|0.00|0.00|"));

        // Escape rejects the month dialog, so the flow must stop before any preview. The count
        // stays at 1 from the first call.
        messages.onModal = [](QDialog* dialog) {
            dialog->show();
            QTest::keyClick(dialog, Qt::Key_Escape);
            return dialog->result();
        };
        ShowSalesTaxReport(connection, kSettings, nullptr);
        QCOMPARE(previews, 1);
        // A cancelled question is not reported as an error either.
        QCOMPARE(messages.texts("error"), QStringList{});
    }
};

QTEST_MAIN(TestSalesTaxReportWindow)
#include "tst_sales_tax_report_window.moc"
