// The monthly sales tax report on either engine: which documents it lists, in
// which order, with which figures, and its totals against plain SQL over the
// stored documents of the month.

#include "data/sales_tax_report.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "test_support.h"

#include <QSqlQuery>
#include <QTest>

namespace {

// Only the postgresql rows pass through BRIMVALE_REQUIRE_SERVER(); the sqlite rows run wherever
// the tests run. The macro is a bare if, so each use must be followed by its own semicolon.
#define REQUIRE_ENGINE(engine)                                                                               \
    if (engine == QLatin1String("postgresql"))                                                               \
    BRIMVALE_REQUIRE_SERVER()

// Each engine test takes these two rows, so its body runs once on SQLite and once on PostgreSQL
// against the same fixture.
void addEngines()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("postgresql") << "postgresql";
}

// January 2026 with every kind of row, and documents just outside it. Amounts
// are exact in binary, so sums agree to the last bit whatever their order.
const QStringList kFixture = {
    "INSERT INTO tcustomer (customer_id, customer_name, customer_tax_id, customer_branch_no) VALUES "
    "('C1', 'บริษัท ลูกค้าดี จำกัด', '0105556000011', '00000'), "
    "('C2', 'Foreign Buyer Ltd', '', ''), "
    "('C3', 'ห้างหุ้นส่วน สาขา', '0103556000022', '00012'), "
    "('C4', 'ร้านเก่า', '0103556000033', NULL)",
    // issued: VAT and exempt lines and shipping (no VAT on shipping)
    "INSERT INTO tinvoice_master (invoice_id, issue_date, customer_id, total_invoice, total_tax, "
    "total_shipping, doc_type, doc_state) VALUES ('INV-0000001', '2026-01-05', 'c1', 1370, 70, 50, 'INV', "
    "'issued')",
    "INSERT INTO tinvoice_detail (invoice_id, item_id, item_vat, item_extended, item_vatamt) VALUES "
    "('INV-0000001', 'P1', TRUE, 1000, 70), ('inv-0000001', 'P2', FALSE, 250, 0)",
    // cancelled: keeps its row, with nothing in its figures
    "INSERT INTO tinvoice_master (invoice_id, issue_date, customer_id, total_invoice, total_tax, doc_type, "
    "doc_state, cancelled_at, cancel_reason) VALUES ('INV-0000002', '2026-01-10', 'C2', 535, 35, 'INV', "
    "'cancelled', '2026-01-11T09:00:00', 'wrong buyer')",
    "INSERT INTO tinvoice_detail (invoice_id, item_id, item_vat, item_extended, item_vatamt) VALUES "
    "('INV-0000002', 'P1', TRUE, 500, 35)",
    // a draft and documents of other months: not on the report
    "INSERT INTO tinvoice_master (invoice_id, issue_date, customer_id, total_invoice, total_tax, doc_type, "
    "doc_state) VALUES ('INV-0000003', '2026-01-31', 'C1', 107, 7, 'INV', 'draft'), "
    "('INV-0000004', '2026-02-01', 'C1', 107, 7, 'INV', 'issued'), "
    "('INV-0000000', '2025-12-31', 'C1', 107, 7, 'INV', 'issued'), "
    // an exempt invoice of the last day
    "('INV-0000005', '2026-01-31', 'C4', 300.5, 0, 'INV', 'issued')",
    "INSERT INTO tinvoice_detail (invoice_id, item_id, item_vat, item_extended, item_vatamt) VALUES "
    "('INV-0000005', 'P9', FALSE, 300.5, 0)",
    // notes hold the positive difference and its VAT, and no lines
    "INSERT INTO tinvoice_master (invoice_id, issue_date, customer_id, total_invoice, total_tax, doc_type, "
    "doc_state, ref_invoice_id, ref_invoice_date, ref_original_value, ref_correct_value, note_reason) VALUES "
    "('CN-0000001', '2026-01-20', 'C1', 107, 7, 'CN', 'issued', 'INV-0000001', '2026-01-05', 1300, 1200, "
    "'returned goods'), "
    "('DN-0000001', '2026-01-25', 'C3', 53.5, 3.5, 'DN', 'issued', 'INV-0000001', '2026-01-05', 1300, 1350, "
    "'price raised')",
};

// Opens the engine's connection in the constructor, so the fixture can be run through exec and the
// report opened on it right away.
struct Database : testing::EngineDatabase
{
    explicit Database(const QString& engine) : testing::EngineDatabase(engine)
    {
        connection.setConnectionString(connectionString());
        connection.open();
    }
    // Returns the first column of the first row as a double. A failing query or an empty result
    // stops the whole test run through qFatal, not just the current case. A NULL sum would read as
    // 0, which is why the per-line and per-note sums wrap theirs in COALESCE.
    double sqlValue(const QString& sql) const
    {
        QSqlQuery q(connection.database());
        if (!q.exec(sql) || !q.next())
            qFatal("%s failed", qPrintable(sql));
        return q.value(0).toDouble();
    }
    db::Connection connection;
};

// Turns each record into its display texts joined by '|', so a row compares as one string such as
// "4|10/01/2569|INV-0000002|Foreign Buyer Ltd|||0.00|…". An empty cell leaves two bars side by
// side.
QStringList reportRows(const db::DataSet& rows)
{
    QStringList out;
    for (int r = 0; r < rows.recordCount(); ++r) {
        QStringList cells;
        for (int f = 0; f < rows.fieldCount(); ++f)
            cells << rows.displayText(r, f);
        out << cells.join(u'|');
    }
    return out;
}

// Sums the stored values rather than the display texts, so the "#,##0.00" mask adds no commas or
// rounding to the totals. For example, 1,300.00 counts as 1300.
double columnSum(const db::DataSet& rows, const QString& field)
{
    const int f = rows.fieldIndex(field);
    double sum = 0;
    for (int r = 0; r < rows.recordCount(); ++r)
        sum += rows.storedValue(r, f).toDouble();
    return sum;
}

} // namespace

class TestSalesTaxReport : public QObject
{
    Q_OBJECT

private slots:
    void listsTheMonthsDocumentsInNumberOrder_data() { addEngines(); }
    // The expected rows follow document number as a string, so CN and DN come before INV
    // regardless of date. Dates under the bbbb mask show the year plus 543 (2026 becomes 2569).
    // The draft, the February invoice and the December invoice are absent. The fixture's 'c1'
    // customer and 'inv-0000001' line still match their rows, so matching ignores letter case.
    // INV-0000001 is worked as 1370 - 70 = 1300 value: 1000 on its VAT line, and 250 exempt plus
    // 50 shipping = 300 exempt.
    void listsTheMonthsDocumentsInNumberOrder()
    {
        QFETCH(QString, engine);
        REQUIRE_ENGINE(engine);
        Database db(engine);
        db.exec(kFixture);
        db::QueryDataSet rows(&db.connection);
        data::openSalesTaxReport(rows, {2026, 1}, "#,##0.00", "dd/mm/bbbb");
        QCOMPARE(
            reportRows(rows),
            QStringList({
                "1|20/01/2569|CN-0000001|บริษัท ลูกค้าดี จำกัด|0105556000011|สำนักงานใหญ่|-100.00|-100.00|0.00|-7.00|"
                "ใบลดหนี้ อ้างถึง INV-0000001",
                "2|25/01/2569|DN-0000001|ห้างหุ้นส่วน สาขา|0103556000022|สาขาที่ 00012|50.00|50.00|0.00|3.50|"
                "ใบเพิ่มหนี้ อ้างถึง INV-0000001",
                // taxable: the VAT line; exempt: the line without VAT and the shipping
                "3|05/01/2569|INV-0000001|บริษัท ลูกค้าดี จำกัด|0105556000011|สำนักงานใหญ่|1,300.00|1,000.00|"
                "300.00|70.00|",
                "4|10/01/2569|INV-0000002|Foreign Buyer Ltd|||0.00|0.00|0.00|0.00|ยกเลิก",
                // a customer stored before branches were kept, with a tax ID: the head office
                "5|31/01/2569|INV-0000005|ร้านเก่า|0103556000033|สำนักงานใหญ่|300.50|0.00|300.50|0.00|",
            }));
    }

    // The totals a user copies into the VAT return equal the stored documents'
    // figures summed by SQL over the month.
    void totalsEqualSqlOverTheMonth_data() { addEngines(); }
    // Recomputes each total from tinvoice_master with plain SQL. Only issued documents of January
    // count, and credit notes count negatively.
    void totalsEqualSqlOverTheMonth()
    {
        QFETCH(QString, engine);
        REQUIRE_ENGINE(engine);
        Database db(engine);
        db.exec(kFixture);
        db::QueryDataSet rows(&db.connection);
        // The date mask differs from the listing test, but the sums below read stored values, so
        // it cannot change them.
        data::openSalesTaxReport(rows, {2026, 1}, "#,##0.00", "dd/mm/yyyy");

        const QString month =
            "issue_date >= '2026-01-01' AND issue_date < '2026-02-01' AND doc_state = 'issued'";
        const QString sign = "(CASE WHEN doc_type = 'CN' THEN -1 ELSE 1 END)";
        // Trace of the issued documents: 70 + 0 - 7 + 3.5 = 66.5. The cancelled INV-0000002 drops
        // out by its state.
        const double vat =
            db.sqlValue("SELECT SUM(" + sign + " * total_tax) FROM tinvoice_master WHERE " + month);
        // Value is total_invoice minus total_tax per document: 1300 + 300.5 - 100 + 50 = 1550.5.
        const double value = db.sqlValue(
            "SELECT SUM(" + sign + " * (total_invoice - total_tax)) FROM tinvoice_master WHERE " + month);
        // The replace prefixes every month condition with "m.", since both joined tables carry
        // invoice_id. Only INV-0000001's VAT line qualifies, giving 1000.
        const double taxableLines = db.sqlValue(
            "SELECT COALESCE(SUM(" + sign +
            " * d.item_extended), 0) FROM tinvoice_master m JOIN tinvoice_detail d ON lower(d.invoice_id) = "
            "lower(m.invoice_id) WHERE d.item_vat AND m." +
            QString(month).replace(" AND ", " AND m."));
        // Notes have no lines, so their taxable part is their whole net value when they carry VAT:
        // -100 + 50 = -50.
        const double taxableNotes = db.sqlValue(
            "SELECT COALESCE(SUM(" + sign +
            " * (total_invoice - total_tax)), 0) FROM tinvoice_master m WHERE " + month +
            " AND total_tax <> 0 AND NOT EXISTS (SELECT 1 FROM tinvoice_detail d WHERE lower(d.invoice_id) "
            "= lower(m.invoice_id))");
        QCOMPARE(vat, 66.5);
        QCOMPARE(columnSum(rows, "vat_amount"), vat);
        QCOMPARE(columnSum(rows, "doc_value"), value);
        // The report's taxable column must equal 1000 - 50 = 950.
        QCOMPARE(columnSum(rows, "taxable_value"), taxableLines + taxableNotes);
        // The exempt column must equal 1550.5 - 950 = 600.5, which is INV-0000001's 300 plus
        // INV-0000005's 300.5.
        QCOMPARE(columnSum(rows, "exempt_value"), value - taxableLines - taxableNotes);
    }

    // A month without documents is an empty report, not an error.
    void emptyMonthGivesNoRows_data() { addEngines(); }
    void emptyMonthGivesNoRows()
    {
        QFETCH(QString, engine);
        REQUIRE_ENGINE(engine);
        Database db(engine);
        db.exec(kFixture);
        db::QueryDataSet rows(&db.connection);
        // March has no documents in the fixture, so the open must succeed and leave zero records.
        data::openSalesTaxReport(rows, {2026, 3}, "#,##0.00", "dd/mm/yyyy");
        QCOMPARE(rows.recordCount(), 0);
        // The heading still builds without rows. The company name fills both name lines, and
        // branch "00000" yields the head-office wording. The bbbb mask shows the year as 2569.
        QCOMPARE(
            data::salesTaxReportHeading({2026, 3}, {"Brimvale Co", "0105556000011", "00000"}, "dd/mm/bbbb"),
            QStringList({"รายงานภาษีขาย", "เดือนภาษี มีนาคม 2569", "ชื่อผู้ประกอบการ Brimvale Co",
                         "ชื่อสถานประกอบการ Brimvale Co",
                         "เลขประจำตัวผู้เสียภาษีอากร 0105556000011   สำนักงานใหญ่ / Head Office"}));
    }

    void taxMonths_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("mask");
        // An empty caption marks a row whose input parseTaxMonth must reject.
        QTest::addColumn<QString>("caption"); // empty: refused
        QTest::newRow("christian era") << "2026-01"
                                       << "dd/mm/yyyy"
                                       << "มกราคม 2026";
        QTest::newRow("buddhist era shown") << "2026-12"
                                            << "dd/mm/bbbb"
                                            << "ธันวาคม 2569";
        // Surrounding blanks are trimmed before parsing, so this row must still parse.
        QTest::newRow("blanks around") << " 2026-02 "
                                       << "dd/mm/yyyy"
                                       << "กุมภาพันธ์ 2026";
        QTest::newRow("month 13") << "2026-13"
                                  << "dd/mm/yyyy"
                                  << ""; // no such month
        QTest::newRow("month 0") << "2026-00"
                                 << "dd/mm/yyyy"
                                 << ""; // no such month
        // The month needs two digits; "2026-1" is refused rather than read as January.
        QTest::newRow("one digit") << "2026-1"
                                   << "dd/mm/yyyy"
                                   << ""; // the form is YYYY-MM
        // A full date is refused even though it begins with a valid month.
        QTest::newRow("a date") << "2026-01-05"
                                << "dd/mm/yyyy"
                                << ""; // a month, not a day
    }
    // The parse must succeed exactly when a caption is expected. The caption is checked only for
    // months that parsed, with the mask choosing the year's era (yyyy gives 2026, bbbb gives
    // 2569).
    void taxMonths()
    {
        QFETCH(QString, typed);
        QFETCH(QString, mask);
        QFETCH(QString, caption);
        const std::optional<data::TaxMonth> month = data::parseTaxMonth(typed);
        QCOMPARE(month.has_value(), !caption.isEmpty());
        if (month)
            QCOMPARE(data::taxMonthCaption(*month, mask), caption);
    }
};

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TestSalesTaxReport)
#include "tst_sales_tax_report.moc"
