// The line rules and the totals step on the shared datasets of a real database:
// a line filled, changed and stored the way the invoice editor does it, and the
// six invoice totals written back into tinvoice_master.

#include "data/app_settings.h"
#include "data/data_module.h"
#include "invoice/invoice_store.h"
#include "invoice/line_rules.h"
#include "platform/db/display_format.h"
#include "platform/db/errors.h"
#include "test_support.h"

#include <QSqlQuery>
#include <QTest>

#include <functional>

namespace {

// The columns of a product row, named so that the same fixture fills either engine.
#define PRODUCT_COLUMNS                                                                                      \
    "(product_id, product_name, product_desc, product_cost, product_price, product_uom, product_taxable)"

// The values of the current line as the worked figures show them: quantity, then
// price, per unit, percent, net, extended, VAT and amount to two decimals.
QString lineFigures(const db::DataSet& line)
{
    QStringList parts{QString::number(line.asInteger("item_qty"))};
    for (const char* column : {"item_price", "item_discountperunit", "item_discountpercent", "item_netprice",
                               "item_extended", "item_vatamt", "item_total"})
        parts << db::formatNumber(line.asDouble(column), QStringLiteral("0.00"));
    return parts.join(u'|');
}

} // namespace

// Checks the invoice line rules and the totals step against a temporary database. Each test gets a
// fresh database and scripted messages from init, inserts its fixture rows, and only then calls
// openModule. cleanup drops the module before the messages and the database.
class TestLineRules : public QObject
{
    Q_OBJECT

    std::unique_ptr<testing::TempDatabase> m_db;
    // Holds the scripted answers and records what was shown; the totals test checks that nothing
    // was shown even when the totals query is missing.
    std::unique_ptr<testing::ScriptedMessages> m_messages;
    // Created by openModule, not by init, so the datasets open after each test's fixture rows are
    // already in the database.
    std::unique_ptr<DataModule> m_module;

    // Must follow m_db->exec: the products, invoices and lines are opened here, so rows inserted
    // afterwards through SQL would not be in the open datasets.
    void openModule()
    {
        m_module = testing::openDataModule(m_db->path());
        loadDefaultSettings(); // VAT 7
        m_module->products->open();
        m_module->invoices->open();
        m_module->invoiceLines->open();
    }

    // One row of tinvoice_master as "column=value" texts, NULL shown as such.
    QString storedTotals(const QString& invoiceId) const
    {
        // Reads through the module's own connection, so it sees exactly what the datasets have
        // stored.
        QSqlQuery q(m_module->connection->database());
        q.prepare(
            "SELECT total_before_discount, total_discount, total_after_discount, total_shipping, total_tax, "
            "total_invoice FROM tinvoice_master WHERE invoice_id = ?");
        q.addBindValue(invoiceId);
        // A failed query and a missing invoice both give "no row", which cannot be confused with
        // six NULL or zero totals.
        if (!q.exec() || !q.next())
            return QStringLiteral("no row");
        QStringList parts;
        // The six columns in SELECT order; a NULL stays "NULL" rather than 0.00, so a row stored
        // without totals shows NULL six times.
        for (int i = 0; i < 6; ++i)
            parts << (q.isNull(i) ? QStringLiteral("NULL") : db::formatNumber(q.value(i).toDouble(), "0.00"));
        return parts.join(u'|');
    }

    // Returns the first column of the first row, or -1 when the statement fails or returns no row.
    double sqlNumber(const QString& statement) const
    {
        QSqlQuery q(m_module->connection->database());
        if (!q.exec(statement) || !q.next())
            return -1;
        return q.value(0).toDouble();
    }

private slots:
    // A new temporary database per test, which is why every test's first new invoice is numbered
    // INV-0000001.
    void init()
    {
        m_db = std::make_unique<testing::TempDatabase>();
        m_messages = std::make_unique<testing::ScriptedMessages>();
    }
    void cleanup()
    {
        // The module holds the connection to the temporary database, so it goes first and the
        // database goes last.
        m_module.reset();
        m_messages.reset();
        m_db.reset();
    }

    // Follows one invoice through the rules and the totals step, with VAT at 7 percent.
    void aLineIsComputedStoredAndTotalledThroughTheDatasets()
    {
        m_db->exec({"INSERT INTO tproduct " PRODUCT_COLUMNS
                    " VALUES ('PRD-0000001', 'Water pump', NULL, 800, 1000, 'PCS', TRUE)",
                    "INSERT INTO tproduct " PRODUCT_COLUMNS
                    " VALUES ('PRD-0000002', 'Garden hose', NULL, 150, 250, 'ROLL', FALSE)"});
        openModule();
        db::DataSet& invoice = *m_module->invoices;
        db::DataSet& line = *m_module->invoiceLines;
        db::DataSet& product = *m_module->products;

        invoice.insert();
        QCOMPARE(invoice.asString("invoice_id"), QString("INV-0000001"));
        line.insert();
        // A new line takes the number of the invoice that is current in the invoice dataset.
        QCOMPARE(line.asString("invoice_id"), QString("INV-0000001"));

        QVERIFY(product.locate("product_id", "PRD-0000001"));
        // Passing 5 gives a 5 percent discount. With a price of 1000 that is 50 per unit and a net
        // of 950. One unit gives an extended amount of 950, 66.50 VAT at 7 percent, and a total of
        // 1016.50.
        applyProductToLine(line, product, 5);
        QCOMPARE(line.asString("item_id"), QString("PRD-0000001"));
        QCOMPARE(line.asString("item_name"), QString("Water pump"));
        QCOMPARE(line.asString("item_uom"), QString("PCS"));
        QVERIFY(line.asBoolean("item_vat"));
        QCOMPARE(lineFigures(line), QString("1|1000.00|50.00|5.00|950.00|950.00|66.50|1016.50"));

        line.setValue("item_qty", 2);
        // Quantity 2 doubles the extended amount to 1900, so VAT is 133 and the total is 2033.
        recalcLine(line, line.asBoolean("item_vat"));
        QCOMPARE(lineFigures(line), QString("2|1000.00|50.00|5.00|950.00|1900.00|133.00|2033.00"));

        QString perUnitText = "100";
        line.setText("item_discountperunit", perUnitText);
        // The field text and the rule both get "100". The percent is derived as 100/1000 = 10, so
        // net is 900, extended is 1800, VAT is 126 and the total is 1926.
        applyDiscountPerUnit(line, perUnitText, line.asBoolean("item_vat"));
        QCOMPARE(lineFigures(line), QString("2|1000.00|100.00|10.00|900.00|1800.00|126.00|1926.00"));

        line.setValue("item_vat", false);
        // With VAT off, the VAT amount drops to 0 and the total equals the extended 1800.
        recalcLine(line, false);
        QCOMPARE(lineFigures(line), QString("2|1000.00|100.00|10.00|900.00|1800.00|0.00|1800.00"));

        line.setValue("item_shipping", 30.0);
        recalcLine(line, false);
        // Shipping is kept on the line but enters none of the line figures; it is counted only in
        // the invoice totals.
        QCOMPARE(lineFigures(line), QString("2|1000.00|100.00|10.00|900.00|1800.00|0.00|1800.00"));
        line.post();

        // The invoice is still being inserted (its row was stored with its number when
        // it was made, without totals): storing its totals writes them and ends the insert.
        QCOMPARE(invoice.state(), db::DataSetState::Insert);
        // The invoice row already exists, stored under its number, but none of its six totals has
        // been written yet.
        QCOMPARE(storedTotals("INV-0000001"), QString("NULL|NULL|NULL|NULL|NULL|NULL"));
        storeInvoiceTotals(testData(), invoice);
        QCOMPARE(invoice.state(), db::DataSetState::Browse);
        // Before discount is 2 × 1000 = 2000, and the discount is 2 × 100 = 200. After discount is
        // 1800, shipping is 30, tax is 0 because VAT is off, and the invoice total is 1800 + 30 =
        // 1830.
        QCOMPARE(storedTotals("INV-0000001"), QString("2000.00|200.00|1800.00|30.00|0.00|1830.00"));

        // A second line on the stored invoice: the same row takes the new totals.
        line.insert();
        QVERIFY(product.locate("product_id", "PRD-0000002"));
        // A zero discount on a product that is not taxable, so the line's net is the full price of
        // 250.
        applyProductToLine(line, product, 0);
        line.setValue("item_qty", 3);
        recalcLine(line, line.asBoolean("item_vat"));
        QCOMPARE(lineFigures(line), QString("3|250.00|0.00|0.00|250.00|750.00|0.00|750.00"));
        line.post();
        storeInvoiceTotals(testData(), invoice);
        // The second store updates the existing row instead of adding one.
        QCOMPARE(sqlNumber("SELECT COUNT(*) FROM tinvoice_master"), 1.0);
        // Before discount is 2000 + 750 = 2750, and the discount stays 200. After discount is 1800
        // + 750 = 2550, shipping stays 30, and the invoice total is 2550 + 30 = 2580.
        QCOMPARE(storedTotals("INV-0000001"), QString("2750.00|200.00|2550.00|30.00|0.00|2580.00"));
        // The stored invoice total must equal the line totals plus shipping: 1800 + 750 + 30.
        QCOMPARE(sqlNumber("SELECT total_invoice FROM tinvoice_master"),
                 sqlNumber("SELECT SUM(item_total) + SUM(item_shipping) FROM tinvoice_detail"));
        QCOMPARE(line.recordCount(), 2);

        // A second new invoice becomes a row of its own, with its own number.
        invoice.insert();
        QCOMPARE(invoice.asString("invoice_id"), QString("INV-0000002"));
        storeInvoiceTotals(testData(), invoice);
        QCOMPARE(sqlNumber("SELECT COUNT(*) FROM tinvoice_master"), 2.0);
        // An invoice with no lines gets zeros, not NULLs, and the first invoice's totals are left
        // untouched.
        QCOMPARE(storedTotals("INV-0000002"), QString("0.00|0.00|0.00|0.00|0.00|0.00"));
        QCOMPARE(storedTotals("INV-0000001"), QString("2750.00|200.00|2550.00|30.00|0.00|2580.00"));
    }

    // The invoice row the editor shows after a save comes back from the statement that
    // wrote its totals: it must be the row as stored, field by field, whatever the save.
    void theInvoiceRowAfterASaveIsTheStoredRow_data()
    {
        // Each row picks one save path; the stored invoice's stale totals of 9 must be replaced on
        // every path.
        QTest::addColumn<QString>("save");
        QTest::newRow("first line of a new invoice") << "new";
        QTest::newRow("a line added to a stored invoice") << "add";
        QTest::newRow("a line changed") << "change";
        QTest::newRow("a line deleted") << "delete";
        QTest::newRow("a line and a changed header") << "header";
    }
    void theInvoiceRowAfterASaveIsTheStoredRow()
    {
        QFETCH(QString, save);
        // Stale totals on the stored invoice: every save writes them anew.
        m_db->exec({"INSERT INTO tproduct " PRODUCT_COLUMNS
                    " VALUES ('PRD-0000001', 'Water pump', NULL, 800, 1000, 'PCS', TRUE)",
                    "INSERT INTO tproduct " PRODUCT_COLUMNS
                    " VALUES ('PRD-0000002', 'Garden hose', NULL, 150, 250, 'ROLL', FALSE)",
                    "INSERT INTO tinvoice_master (invoice_id, customer_order_no, total_before_discount, "
                    "total_discount, total_after_discount, total_shipping, total_tax, total_invoice) "
                    "VALUES ('INV-0000007', 'PO-1', 9, 9, 9, 9, 9, 9)",
                    "INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty, item_price, "
                    "item_discountperunit, item_extended, item_shipping, item_vat, item_vatamt, item_total) "
                    "VALUES ('INV-0000007', 'PRD-0000001', 2, 1000, 0, 2000, 40, TRUE, 140, 2140)"});
        openModule();
        db::DataSet& invoice = *m_module->invoices;
        db::DataSet& line = *m_module->invoiceLines;
        db::DataSet& product = *m_module->products;
        // "new" starts a fresh invoice. Every other path locates INV-0000007, whose single stored
        // line must already be loaded.
        if (save == "new") {
            invoice.insert();
        } else {
            QVERIFY(invoice.locateKey("invoice_id", "INV-0000007"));
            QCOMPARE(line.recordCount(), 1);
        }
        // "change" raises the stored line's quantity to 5, and "delete" adds no line. Every other
        // path inserts a line of 3 garden hoses with 12.5 shipping.
        if (save == "change") {
            line.edit();
            line.setValue("item_qty", 5);
            recalcLine(line, line.asBoolean("item_vat"));
        } else if (save != "delete") {
            line.insert();
            QVERIFY(product.locateKey("product_id", "PRD-0000002"));
            applyProductToLine(line, product, 0);
            line.setValue("item_qty", 3);
            line.setValue("item_shipping", 12.5);
            recalcLine(line, line.asBoolean("item_vat"));
        }
        // The header is edited after the line, so a single save must store both of them.
        if (save == "header") {
            invoice.edit();
            invoice.setValue("customer_order_no", "PO-2");
        }
        // Either entry point must leave the invoice in Browse state showing the row as stored.
        if (save == "delete")
            invoice::deleteInvoiceLine(testData());
        else
            invoice::saveInvoiceLine(testData());

        QCOMPARE(invoice.state(), db::DataSetState::Browse);
        const QString number = invoice.asString("invoice_id");
        // A separate dataset over the same table and the same field definitions reads the stored
        // row independently, so the two can be compared value by value and as display text.
        db::TableDataSet fresh(m_module->connection, "tinvoice_master");
        fresh.setFieldDefs(invoice.fields());
        fresh.open();
        QVERIFY(fresh.locateKey("invoice_id", number));
        QCOMPARE(invoice.currentRowId(), fresh.currentRowId());
        QCOMPARE(invoice.recordCount(), fresh.recordCount());
        for (const db::FieldDef& f : invoice.fields()) {
            QCOMPARE(invoice.value(f.name), fresh.value(f.name));
            QCOMPARE(invoice.displayText(f.name), fresh.displayText(f.name));
        }
        // The stale total of 9 must have been replaced by the line totals plus shipping of this
        // invoice.
        QCOMPARE(invoice.asDouble("total_invoice"),
                 sqlNumber(
                     "SELECT SUM(item_total) + SUM(item_shipping) FROM tinvoice_detail WHERE invoice_id = '" +
                     number + "'"));
        // A new invoice has no order number; only the "header" path changes PO-1 to PO-2.
        QCOMPARE(invoice.asString("customer_order_no"), QString(save == "header" ? "PO-2"
                                                                : save == "new"  ? ""
                                                                                 : "PO-1"));
    }

    void aProductsLongUnitIsShortenedToTheLinesColumn()
    {
        // A product's unit holds 50 characters, a line's 10: the copy keeps what fits, and
        // the line can still be saved (a value too long for its column would be refused).
        m_db->exec({"INSERT INTO tproduct " PRODUCT_COLUMNS
                    " VALUES ('PRD-0000001', 'Nails', NULL, 80, 100, 'BOX OF 12 PIECES', TRUE)"});
        openModule();
        db::DataSet& line = *m_module->invoiceLines;
        m_module->invoices->insert();
        line.insert();
        applyProductToLine(line, *m_module->products, 0);
        // The first ten characters of "BOX OF 12 PIECES", trailing space included.
        QCOMPARE(line.asString("item_uom"), QString("BOX OF 12 "));
        line.post();
        // The truncated unit is stored with its trailing space, so the line was accepted by its
        // column.
        QCOMPARE(testing::rowsOf("SELECT item_uom FROM tinvoice_detail"), QStringList{"BOX OF 12 "});
    }

    void theRulesChangeNothingOnALineThatIsNotBeingEdited()
    {
        // The stored figures do not follow from quantity and price, so any recalculation would
        // show at once.
        m_db->exec(
            {"INSERT INTO tinvoice_master (invoice_id) VALUES ('INV-0000001')",
             "INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty, item_price, item_discountperunit, "
             "item_discountpercent, item_netprice, item_extended, item_vat, item_vatamt, item_total) "
             "VALUES ('INV-0000001', 'PRD-0000001', 2, 1000, 0, 0, 1, 1, TRUE, 1, 1)",
             "INSERT INTO tproduct " PRODUCT_COLUMNS
             " VALUES ('PRD-0000009', 'Other', NULL, 1, 5, 'PCS', TRUE)"});
        openModule();
        db::DataSet& line = *m_module->invoiceLines;
        QCOMPARE(line.recordCount(), 1);
        const QString before = lineFigures(line);
        QCOMPARE(before, QString("2|1000.00|0.00|0.00|1.00|1.00|1.00|1.00")); // stale values on purpose

        QString emptied;
        // Each rule is called with VAT on and with inputs that would change the line if it were
        // being edited. applyProductToLine would even switch to the product PRD-0000009.
        const QList<std::pair<const char*, std::function<void()>>> rules{
            {"recalcLine", [&] { recalcLine(line, true); }},
            {"applyDiscountPercent", [&] { applyDiscountPercent(line, emptied, true); }},
            {"applyDiscountPerUnit", [&] { applyDiscountPerUnit(line, emptied, true); }},
            {"applyProductToLine", [&] { applyProductToLine(line, *m_module->products, 5); }},
        };
        // The rules run one after another on the same line, so each is checked against the state
        // left by the ones before it.
        for (const auto& [name, rule] : rules) {
            rule();
            QVERIFY2(line.state() == db::DataSetState::Browse, name);
            QVERIFY2(lineFigures(line) == before, name);
            QVERIFY2(line.asString("item_id") == "PRD-0000001", name);
        }
        QCOMPARE(emptied, QString()); // an emptied field is set to "0" only while editing
        // Nothing reached the database either: the stored total is still the stale 1.
        QCOMPARE(sqlNumber("SELECT item_total FROM tinvoice_detail"), 1.0);
    }

    void aDiscountThatIsNoNumberIsRefusedAndTheLineKeepsItsValues_data()
    {
        // The rule under test: percent when true, per unit when false.
        QTest::addColumn<bool>("percentField");
        QTest::addColumn<QString>("text");
        QTest::newRow("percent: letters") << true << "abc";
        QTest::newRow("percent: with a sign") << true << "10%";
        QTest::newRow("per unit: comma decimal") << false << "12,5";
        QTest::newRow("per unit: two points") << false << "1.2.3";
    }
    void aDiscountThatIsNoNumberIsRefusedAndTheLineKeepsItsValues()
    {
        QFETCH(bool, percentField);
        QFETCH(QString, text);
        m_db->exec({"INSERT INTO tinvoice_master (invoice_id) VALUES ('INV-0000001')",
                    "INSERT INTO tproduct " PRODUCT_COLUMNS
                    " VALUES ('PRD-0000001', 'Water pump', NULL, 800, 1000, 'PCS', TRUE)"});
        openModule();
        db::DataSet& line = *m_module->invoiceLines;
        line.insert();
        applyProductToLine(line, *m_module->products, 5);
        line.setValue("item_qty", 2);
        // The figures before the bad text are 2|1000.00|50.00|5.00|950.00|1900.00|133.00|2033.00.
        recalcLine(line, true);
        const QString before = lineFigures(line);

        QString fieldText = text;
        if (percentField)
            QVERIFY_THROWS_EXCEPTION(db::ConversionError, applyDiscountPercent(line, fieldText, true));
        else
            QVERIFY_THROWS_EXCEPTION(db::ConversionError, applyDiscountPerUnit(line, fieldText, true));
        // A refused text stays in the field as typed instead of being replaced.
        QCOMPARE(fieldText, text);
        // The exception leaves the line still being inserted, so it can be corrected and posted.
        QCOMPARE(line.state(), db::DataSetState::Insert);
        QCOMPARE(lineFigures(line), before);
        line.post();
        // The stored total is the 2033 computed before the refused discount.
        QCOMPARE(sqlNumber("SELECT item_total FROM tinvoice_detail"), 2033.0);
    }

    void anInvoiceWithoutLineSumsGetsSixZeroTotals_data()
    {
        QTest::addColumn<QString>("fixture");
        // An empty fixture means the only change to the database is the invoice row with stale
        // totals of 9.
        QTest::newRow("no lines") << QString();
        // A totals query that fails delivers nothing; what it did not deliver is 0.
        QTest::newRow("totals query missing")
            << (testing::testsRunOnServer()
                    ? QString("DROP FUNCTION gettotalinvoice")
                    : QString("DELETE FROM tstored_query WHERE query_name = 'gettotalinvoice'"));
    }
    void anInvoiceWithoutLineSumsGetsSixZeroTotals()
    {
        QFETCH(QString, fixture);
        QStringList statements{
            "INSERT INTO tinvoice_master (invoice_id, total_before_discount, total_discount, "
            "total_after_discount, total_shipping, total_tax, total_invoice) "
            "VALUES ('INV-0000001', 9, 9, 9, 9, 9, 9)"};
        // The fixture runs after the invoice row is inserted and before the module opens.
        if (!fixture.isEmpty())
            statements << fixture;
        m_db->exec(statements);
        openModule();
        // The invoice dataset opens on INV-0000001, the only row, so that is the row whose totals
        // are stored.
        storeInvoiceTotals(testData(), *m_module->invoices);
        QCOMPARE(storedTotals("INV-0000001"), QString("0.00|0.00|0.00|0.00|0.00|0.00"));
        QCOMPARE(m_module->invoices->state(), db::DataSetState::Browse);
        // A missing totals query shows no message; it only gives zero totals.
        QVERIFY(m_messages->shown.isEmpty());
    }
};

// The tests open no windows, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestLineRules)
#include "tst_line_rules.moc"
