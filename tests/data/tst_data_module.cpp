// The data module on a real database: settings load, numbering of new rows,
// defaults of a new invoice, totals, the duplicate check and display formats.

#include "data/app_settings.h"
#include "data/data_module.h"
#include "data/invoice_totals.h"
#include "data/number_marks.h"
#include "data/stored_value_check.h"
#include "platform/db/errors.h"
#include "test_support.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTest>
#include <limits>

// Tests DataModule on a fresh temporary database for each test. init creates the database and a
// ScriptedMessages that records what the module would show; each test seeds rows with exec() and
// then calls openModule, which opens the module on that file and loads the default settings.
// Settings live in the global g_settings, so tests change it after openModule to steer numbering
// and formats. The tests cover: loading settings, numbering new rows from stored ids and
// tnumber_mark, defaults of a new invoice, refused deletes, values that do not read as their type,
// totals, display formats and the line summary.
class TestDataModule : public QObject
{
    Q_OBJECT

    std::unique_ptr<testing::TempDatabase> m_db;
    // Collects every message the module raises. texts() returns them, and texts("warning") picks
    // out the warnings.
    std::unique_ptr<testing::ScriptedMessages> m_messages;
    std::unique_ptr<DataModule> m_module;

    // Rows have to be seeded before this is called, because the module reads the database when it
    // opens.
    void openModule()
    {
        m_module = testing::openDataModule(m_db->path());
        // Puts g_settings back to its defaults, so a value one test set on the global does not
        // carry into the next.
        loadDefaultSettings();
    }

private slots:
    void init()
    {
        m_db = std::make_unique<testing::TempDatabase>();
        m_messages = std::make_unique<testing::ScriptedMessages>();
    }
    // Released in reverse order of creation, so the module opened on m_db's file is gone before
    // the file's owner is.
    void cleanup()
    {
        m_module.reset();
        m_messages.reset();
        m_db.reset();
    }

    // An empty tconfig makes loadSettings return false without any message, and each default
    // listed stays in place.
    void anEmptySettingsTableKeepsTheDefaults()
    {
        openModule();
        QVERIFY(!loadSettings(testData()));
        QCOMPARE(g_settings.invoice_prefix, QString("INV-"));
        QCOMPARE(g_settings.startinvoice_no, QString("0000001"));
        QCOMPARE(g_settings.vat_rate, 7.0);
        QCOMPARE(g_settings.default_method_payment, QString("CASH"));
        QVERIFY(m_messages->shown.isEmpty());
    }

    // With the view gone, loading fails and says so once. company_name keeps its default.
    void aMissingLoadconfigIsReportedAndKeepsTheDefaults()
    {
        m_db->exec({"DROP VIEW loadconfig"});
        openModule();
        QVERIFY(!loadSettings(testData()));
        QCOMPARE(m_messages->texts(), QStringList{"Cannot load 'loadconfig'."});
        QCOMPARE(g_settings.company_name, QString("Your Company Name"));
    }

    // startinvoice_no '0001' sets the digit width of the invoice series, so the next number is
    // INV-0001 and not a seven-digit one.
    void theStoredRowReplacesTheDefaults()
    {
        m_db->exec({"INSERT INTO tconfig (company_name, vat_rate, startinvoice_no, startcustomer_no, "
                    "startproduct_no, invoice_prefix, font_size, uses_tax_all) "
                    "VALUES ('Siam Trading', NULL, '0001', '0000001', '0000001', 'INV-', 14, TRUE)"});
        openModule();
        QVERIFY(loadSettings(testData()));
        QCOMPARE(g_settings.company_name, QString("Siam Trading"));
        QCOMPARE(g_settings.vat_rate, 0.0); // a null rate reads as 0
        QCOMPARE(g_settings.font_size, 14);
        QVERIFY(g_settings.uses_tax_all);
        QCOMPARE(g_settings.format_price, QString());                   // taken as stored, without a check
        QCOMPARE(g_settings.default_method_shipping, QString("TRUCK")); // no column: keeps its default
        // Each series reads its own template.
        QCOMPARE(m_module->nextInvoiceId(), QString("INV-0001"));
        // The inserted row names no customer_prefix, so one is set here before the customer series
        // is read.
        g_settings.customer_prefix = "CUS-";
        QCOMPARE(m_module->nextCustomerId(), QString("CUS-0000001"));
    }

    // Each row gives the stored invoice ids, the prefix and start template in g_settings, and the
    // id the next invoice must get.
    void newRowsAreNumberedFromTheHighestId_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("startTemplate");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty table") << QStringList{} << "INV-"
                                     << "0000001"
                                     << "INV-0000001";
        QTest::newRow("next after 1") << QStringList{"INV-0000001"} << "INV-"
                                      << "0000001"
                                      << "INV-0000002";
        // 99 is the highest number under INV-, so the next one is 100, padded to the template's
        // seven digits.
        QTest::newRow("carry") << QStringList{"INV-0000099", "INV-0000007"} << "INV-"
                               << "0000001"
                               << "INV-0000100";
        // X-0000005 is not under INV-, so the series starts at the template.
        QTest::newRow("another prefix") << QStringList{"X-0000005"} << "INV-"
                                        << "0000001"
                                        << "INV-0000001";
        QTest::newRow("not a number") << QStringList{"INV-12A"} << "INV-"
                                      << "0000001"
                                      << "INV-INV-12A";
        QTest::newRow("short template") << QStringList{"INV-0007"} << "INV-"
                                        << "0001"
                                        << "INV-0008";
        // Numbers compare as numbers, not as text: INV-9999999 sorts after INV-10000001 as text,
        // but 10000001 is the highest, so the next is 10000002 with no padding needed.
        QTest::newRow("numbers grown past the width")
            << QStringList{"INV-9999999", "INV-10000000", "INV-10000001"} << "INV-"
            << "0000001"
            << "INV-10000002";
        // X-9 sorts above every INV- id as text but is not in the series. The highest INV- number,
        // 2, gives 3.
        QTest::newRow("old ids above the prefix")
            << QStringList{"X-9", "INV-0000001", "INV-0000002"} << "INV-"
            << "0000001"
            << "INV-0000003";
        QTest::newRow("template 1000") << QStringList{} << "INV-"
                                       << "1000"
                                       << "INV-1000";
        QTest::newRow("empty prefix, template free") << QStringList{"0000004"} << ""
                                                     << "0000001"
                                                     << "0000001";
        // The rules give the template itself again; it is taken, so the series goes on from its
        // highest number (a number freed in the middle is not handed out a second time).
        QTest::newRow("empty prefix, template taken") << QStringList{"0000001", "0000004"} << ""
                                                      << "0000001"
                                                      << "0000005";
        // A-7 does not read as a number under the empty prefix. The highest number is 2, so the
        // next is 0000003.
        QTest::newRow("empty prefix, ids with letters") << QStringList{"0000001", "0000002", "A-7"} << ""
                                                        << "0000001"
                                                        << "0000003";
        // Letter case does not make another number: inv-0000001 is INV-0000001.
        QTest::newRow("a lower-case id") << QStringList{"inv-0000001"} << "INV-"
                                         << "0000001"
                                         << "INV-0000002";
        // INV-00000012 reads as 12 despite its eight digits, so it beats 9. The next is 13, padded
        // to the template's seven digits.
        QTest::newRow("leading zeros wider than the template")
            << QStringList{"ZZ-1", "INV-0000001", "INV-00000012", "INV-0000009"} << "INV-"
            << "0000001"
            << "INV-0000013";
    }
    // Asks for the next id twice: once by nextInvoiceId, and once by inserting and posting a row.
    // Both must agree.
    void newRowsAreNumberedFromTheHighestId()
    {
        QFETCH(QStringList, ids);
        QFETCH(QString, prefix);
        QFETCH(QString, startTemplate);
        QFETCH(QString, expected);
        QStringList inserts;
        for (const QString& id : ids)
            inserts << QString("INSERT INTO tinvoice_master (invoice_id) VALUES ('%1')").arg(id);
        m_db->exec(inserts);
        openModule();
        g_settings.invoice_prefix = prefix;
        g_settings.startinvoice_no = startTemplate;
        QCOMPARE(m_module->nextInvoiceId(), expected);
        // The same number for a new row, in the transaction that stores it under the
        // series' lock (where a free number is checked and marked by one statement).
        m_module->invoices->open();
        m_module->invoices->insert();
        QCOMPARE(m_module->invoices->asString("invoice_id"), expected);
        m_module->invoices->post();
        // Posting records the running number in tnumber_mark. For INV-0000100 under INV- that is
        // 100. Where runningNumberUnder finds no number under the prefix, no mark row may exist.
        QCOMPARE(testing::rowsOf("SELECT last_number FROM tnumber_mark WHERE series = 'tinvoice_master'"),
                 data::runningNumberUnder(expected, prefix)
                     ? QStringList{QString::number(*data::runningNumberUnder(expected, prefix))}
                     : QStringList{});
    }

    // The new invoice takes the number after the highest one, 41 plus 1 is 42. It takes the
    // shipping and payment methods from g_settings and today as both dates.
    void aNewInvoiceGetsItsNumberMethodsAndDates()
    {
        m_db->exec({"INSERT INTO tinvoice_master (invoice_id) VALUES ('INV-0000041')"});
        openModule();
        g_settings.default_method_shipping = "TRUCK";
        m_module->invoices->open();
        m_module->invoices->insert();
        auto* inv = m_module->invoices;
        QCOMPARE(inv->asString("invoice_id"), QString("INV-0000042"));
        QCOMPARE(inv->asString("method_shipping"), QString("TRUCK"));
        QCOMPARE(inv->asString("method_payment"), QString("CASH"));
        QCOMPARE(inv->asDate("issue_date"), QDate::currentDate());
        QCOMPARE(inv->asDate("due_date"), QDate::currentDate());
        inv->post();
        QSqlQuery q(m_module->connection->database());
        q.exec("SELECT issue_date FROM tinvoice_master WHERE invoice_id = 'INV-0000042'");
        QVERIFY(q.next());
        // The stored issue date must read back as today's ISO text.
        QCOMPARE(q.value(0).toString(), QDate::currentDate().toString(Qt::ISODate));
    }

    // Each series has its own default prefix: after CUS-0000009 comes CUS-0000010, and an empty
    // product table starts at PRD-0000001.
    void customersAndProductsAreNumberedOnInsert()
    {
        m_db->exec({"INSERT INTO tcustomer (customer_id) VALUES ('CUS-0000009')"});
        openModule();
        m_module->customers->open();
        m_module->customers->insert();
        QCOMPARE(m_module->customers->asString("customer_id"), QString("CUS-0000010"));
        m_module->products->open();
        m_module->products->edit(); // an empty table: edit starts an insert
        QCOMPARE(m_module->products->asString("product_id"), QString("PRD-0000001"));
    }

    void aFailedNumberingQueryStopsTheInsert()
    {
        openModule();
        m_module->customers->open();
        // A first insert leaves storedQuery with the query's fields; a later failure must not reuse them.
        m_module->customers->insert();
        m_module->customers->cancel();
        // Dropping the view makes the customer numbering query fail. The insert then has to throw,
        // report the view once and leave the set browsing instead of half-inserted.
        m_db->exec({"DROP VIEW getmaxcustomer"});
        QVERIFY_THROWS_EXCEPTION(db::DbError, m_module->customers->insert());
        QCOMPARE(m_messages->texts(), QStringList{"Cannot load 'getmaxcustomer'."});
        QCOMPARE(m_module->customers->state(), db::DataSetState::Browse);
    }

    // Both rows store INV-0000001 to INV-0030000, or the bare numbers. The first row also stores
    // one id that sorts above the whole series.
    void numberingCostDoesNotGrowWithTheStoredIds_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("aboveThePrefix"); // an id sorting above the series, or none
        QTest::addColumn<QString>("expected");
        QTest::newRow("an id sorting above the prefix") << "INV-"
                                                        << "ZZ-1"
                                                        << "INV-0030001";
        QTest::newRow("empty prefix") << ""
                                      << ""
                                      << "0030001";
    }
    void numberingCostDoesNotGrowWithTheStoredIds()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, aboveThePrefix);
        QFETCH(QString, expected);
        // 30,000 invoices: walking the taken numbers one by one takes a few hundred
        // milliseconds here; a handful of index look-ups well under one.
        QStringList fill{
            QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) "
                    "INSERT INTO tinvoice_master (invoice_id) "
                    "SELECT '%1' || substr('0000000' || i, length('0000000' || i) - 6) FROM n")
                .arg(prefix)};
        if (!aboveThePrefix.isEmpty())
            fill << QString("INSERT INTO tinvoice_master (invoice_id) VALUES ('%1')").arg(aboveThePrefix);
        m_db->exec(fill);
        openModule();
        g_settings.invoice_prefix = prefix;
        // The first call also checks the answer. Only the following calls are timed.
        QCOMPARE(m_module->nextInvoiceId(), expected);
        qint64 best = std::numeric_limits<qint64>::max();
        // The best of three runs is kept, so one slow run caused by the machine does not fail the
        // test.
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer timer;
            timer.start();
            m_module->nextInvoiceId();
            best = std::min(best, timer.nsecsElapsed());
        }
        // On the server each of those look-ups is a round trip of its own.
        const qint64 bound = testing::testsRunOnServer() ? 250'000'000 : 50'000'000;
        QVERIFY2(best < bound, qPrintable(QString("took %1 ms").arg(best / 1e6)));
    }

    void aFailingNumberLookupIsReported()
    {
        m_db->exec({"INSERT INTO tinvoice_master (invoice_id) VALUES ('ZZ-1')",
                    "INSERT INTO tinvoice_master (invoice_id) VALUES ('INV-0000001')"});
        // The key column cannot be looked up by its name: numbering must say so rather
        // than take every number for a free one.
        m_db->exec({"ALTER TABLE tinvoice_master RENAME COLUMN invoice_id TO invoice_no",
                    "DROP VIEW getmaxinvoice", "CREATE VIEW getmaxinvoice AS SELECT 'ZZ-1' AS maxinv"});
        // getmaxinvoice now answers an id outside the INV- series, so numbering has to look in the
        // key column, which no longer exists. It must throw instead of handing out INV-0000001
        // again.
        openModule();
        QVERIFY_THROWS_EXCEPTION(db::DbError, m_module->nextInvoiceId());
    }

    // 'INVOICE-BRANCH1-' has 16 characters; with seven digits that makes 23. 'CUSTOMER-BRANCH1-'
    // has 17 and makes 24. Both are over the 20 the message names.
    void aNumberTooLongForItsColumnStopsTheInsert_data()
    {
        QTest::addColumn<QString>("series");
        QTest::addColumn<QString>("message");
        QTest::newRow("invoice") << "invoice"
                                 << "The new number 'INVOICE-BRANCH1-0000001' has 23 characters, but field "
                                    "'invoice_id' holds at most 20. Choose a shorter prefix or start number "
                                    "in the settings.";
        QTest::newRow("customer")
            << "customer"
            << "The new number 'CUSTOMER-BRANCH1-0000001' has 24 characters, but field "
               "'customer_id' holds at most 20. Choose a shorter prefix or start number "
               "in the settings.";
    }
    // The insert must throw the message text, return the set to Browse, and store no row in either
    // table.
    void aNumberTooLongForItsColumnStopsTheInsert()
    {
        QFETCH(QString, series);
        QFETCH(QString, message);
        openModule();
        g_settings.invoice_prefix = "INVOICE-BRANCH1-";
        g_settings.customer_prefix = "CUSTOMER-BRANCH1-";
        db::DataSet* table = series == "invoice" ? static_cast<db::DataSet*>(m_module->invoices)
                                                 : static_cast<db::DataSet*>(m_module->customers);
        table->open();
        try {
            table->insert();
            QFAIL("a new row got a number that does not fit");
        } catch (const db::DbError& e) {
            QCOMPARE(e.text(), message);
        }
        // Neither table may hold a row after the refused insert.
        QCOMPARE(table->state(), db::DataSetState::Browse);
        QVERIFY(testing::rowsOf("SELECT invoice_id FROM tinvoice_master UNION ALL "
                                "SELECT customer_id FROM tcustomer")
                    .isEmpty());
    }

    void aBadValueInTheSettingsRowReadsAsEmpty_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::newRow("rate as text") << "vat_rate"
                                      << "'abc'";
        QTest::newRow("font size as text") << "font_size"
                                           << "'big'";
        QTest::newRow("flag as text") << "font_bold"
                                      << "'maybe'";
        QTest::newRow("size beyond an integer") << "font_size"
                                                << "3000000000";
    }
    // Only SQLite lets a typed column hold such text. The bad value reads as 0 or false without
    // any message, and every other column of the row is still used.
    void aBadValueInTheSettingsRowReadsAsEmpty()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        if (testing::testsRunOnServer())
            QSKIP("the server's typed columns cannot hold such a value");
        m_db->exec({"INSERT INTO tconfig (company_name, vat_rate, font_size, font_bold, invoice_prefix) "
                    "VALUES ('Siam Trading', 7, 14, TRUE, 'IV')",
                    QString("UPDATE tconfig SET %1 = %2").arg(column, value)});
        openModule();
        QVERIFY(loadSettings(testData()));
        QVERIFY(m_messages->shown.isEmpty());
        QCOMPARE(g_settings.company_name, QString("Siam Trading")); // the rest of the row is used
        QCOMPARE(g_settings.invoice_prefix, QString("IV"));
        QCOMPARE(g_settings.vat_rate, column == "vat_rate" ? 0.0 : 7.0);
        QCOMPARE(g_settings.font_size, column == "font_size" ? 0 : 14);
        // font_bold was stored as TRUE, so it reads true unless it is the column that was spoiled.
        QCOMPARE(g_settings.font_bold, column != "font_bold");
    }

    // A value another program wrote that does not read as its column's type
    // hides nothing else: every invoice and line is read, the value reads as
    // empty and is named (table, column, the row's key, the value) once, and
    // nothing is worked out from it as if it were 0. The check lists it.
    void aValueThatDoesNotReadIsNamedAndHidesNothingElse()
    {
        if (testing::testsRunOnServer())
            QSKIP("the server's typed columns cannot hold such a value");
        // INV-0000002 holds the unreadable total 'abc'. Its line holds a quantity of 3000000000,
        // which is beyond a 32-bit integer.
        m_db->exec({
            "INSERT INTO tinvoice_master (invoice_id, total_invoice) VALUES ('INV-0000001', 321), "
            "('INV-0000002', 'abc'), ('INV-0000003', 50)",
            "INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty, item_total) VALUES "
            "('INV-0000001', 'P1', 3, 321), ('INV-0000002', 'P2', 3000000000, 10), ('INV-0000003', 'P3', 1, "
            "50)",
        });
        openModule();
        const QString badTotal = "The value 'abc' in column total_invoice of table tinvoice_master "
                                 "(invoice_id INV-0000002) does not "
                                 "read as a number";
        const QString badQty =
            "The value '3000000000' in column item_qty of table tinvoice_detail (invoice_id "
            "INV-0000002, item_id P2) does not read as a whole number";
        db::DataSet& invoices = *m_module->invoices;
        db::DataSet& lines = *m_module->invoiceLines;
        invoices.open();
        lines.open();
        // All three invoices are read, including the spoiled one.
        QCOMPARE(invoices.recordCount(), 3);
        QVERIFY(invoices.locateKey("invoice_id", "INV-0000003"));
        QCOMPARE(invoices.asDouble("total_invoice"), 50.0);
        // The lines follow the current invoice, so after locating INV-0000003 they hold its single
        // line of quantity 1.
        QCOMPARE(lines.asInteger("item_qty"), 1);
        QVERIFY(invoices.locateKey("invoice_id", "INV-0000002"));
        // The display is empty, but asking for the value as a number throws ConversionError
        // instead of giving 0.
        QCOMPARE(invoices.displayText("total_invoice"), QString()); // shown empty
        QCOMPARE(lines.recordCount(), 1);
        QCOMPARE(lines.asString("item_id"), QString("P2"));
        QCOMPARE(lines.asDouble("item_total"), 10.0);
        try {
            invoices.asDouble("total_invoice");
            QFAIL("the unreadable total passed for a number");
        } catch (const db::ConversionError& e) {
            QVERIFY2(e.text().startsWith(badTotal), qPrintable(e.text()));
        }
        QVERIFY_THROWS_EXCEPTION(db::ConversionError, lines.asInteger("item_qty"));
        // Each told once, however often the rows are read.
        invoices.refresh();
        QVERIFY(invoices.locateKey("invoice_id", "INV-0000001"));
        QVERIFY(invoices.locateKey("invoice_id", "INV-0000002"));
        const QStringList warnings = m_messages->texts("warning");
        QCOMPARE(warnings.size(), 2);
        QVERIFY2(warnings[0].startsWith(badTotal), qPrintable(warnings[0]));
        QVERIFY2(warnings[1].startsWith(badQty), qPrintable(warnings[1]));
        // The browser shows every invoice and line.
        m_module->openSummaryOfInvoice(QStringLiteral("INV-0000001"));
        QCOMPARE(m_module->lineSummary->asDouble("total_invoice"), 321.0);
        m_module->openSummaryOfInvoice(QStringLiteral("INV-0000002"));
        QCOMPARE(m_module->lineSummary->recordCount(), 1);
        QCOMPARE(m_module->lineSummary->asDouble("item_total"), 10.0);
        // What the check lists.
        const QStringList listed = data::unreadableStoredValues(*m_module);
        QCOMPARE(listed.size(), 2);
        QVERIFY2(listed.filter(badTotal).size() == 1, qPrintable(listed.join('\n')));
        QVERIFY2(listed.filter(badQty).size() == 1, qPrintable(listed.join('\n')));
        QCOMPARE(invoices.recordCount(), 3); // the tables are as they were
    }

    // A yes/no box nobody touched is a no: a new product or line stores 0 for
    // it, and one that another program left empty reads as no, as it is shown,
    // filtered and computed.
    void anUntouchedYesNoIsStoredAndReadAsNo()
    {
        // The NULL stands for a box left empty by another program.
        m_db->exec(
            {"INSERT INTO tproduct (product_id, product_name, product_taxable) VALUES ('OLD', 'Old', NULL)"});
        openModule();
        db::DataSet& products = *m_module->products;
        products.open();
        QVERIFY(products.locateKey("product_id", "OLD"));
        // value(), displayText() and storedValue() all read the empty box as false.
        QCOMPARE(products.value("product_taxable"), QVariant(false));
        QCOMPARE(products.displayText("product_taxable"), QStringLiteral("False"));
        QCOMPARE(products.storedValue(products.currentRow(), products.fieldIndex("product_taxable")),
                 QVariant(false));
        // Only the name is set. The untouched box must be stored as 0, not NULL.
        products.insert();
        products.setValue("product_name", QStringLiteral("Untouched"));
        products.post();
        const QString id = products.asString("product_id");
        QCOMPARE(
            testing::rowsOf(QStringLiteral("SELECT CASE WHEN product_taxable IS NULL THEN 'empty' WHEN "
                                           "product_taxable THEN 'yes' ELSE 'no' END FROM tproduct WHERE "
                                           "product_id = '%1'")
                                .arg(id)),
            QStringList{"no"});
        // The same for a line and its VAT box.
        m_module->invoices->open();
        // The invoice is inserted first so the new line has an invoice to belong to.
        m_module->invoices->insert();
        db::DataSet& lines = *m_module->invoiceLines;
        lines.open();
        lines.insert();
        lines.setValue("item_id", QStringLiteral("OLD"));
        lines.post();
        m_module->invoices->post();
        QCOMPARE(
            testing::rowsOf("SELECT CASE WHEN item_vat IS NULL THEN 'empty' WHEN item_vat THEN 'yes' ELSE "
                            "'no' END FROM tinvoice_detail"),
            QStringList{"no"});
    }

    // The stored ids are upper case, and every lookup below uses lower case.
    void idsMatchWithoutRegardToLetterCase()
    {
        m_db->exec({
            "INSERT INTO tinvoice_master (invoice_id) VALUES ('INV-0000001')",
            "INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty, item_price, item_extended, "
            "item_total) VALUES ('INV-0000001', 'P1', 2, 100, 200, 214)",
        });
        openModule();
        const std::optional<data::InvoiceTotals> t =
            data::totalsOfLines(*m_module->connection, "inv-0000001");
        QVERIFY(t);
        QCOMPARE(t->beforeDiscount, 200.0);
        QCOMPARE(t->invoiceTotal, 214.0);
        QCOMPARE(m_module->productAlreadyOnInvoice("inv-0000001", "p1"), 1);
        // The key indexes agree: a second line of p1, or an invoice inv-0000001, is refused.
        auto* invoices = m_module->invoices;
        invoices->open();
        auto* lines = m_module->invoiceLines;
        lines->open();
        QCOMPARE(lines->recordCount(), 1);
        lines->insert();
        lines->setValue("item_id", "p1");
        // The key check ignores case, so p1 collides with P1 and inv-0000001 collides with
        // INV-0000001. Both posts throw.
        QVERIFY_THROWS_EXCEPTION(db::DbError, lines->post());
        lines->cancel();
        invoices->insert();
        invoices->setValue("invoice_id", "inv-0000001");
        QVERIFY_THROWS_EXCEPTION(db::DbError, invoices->post());
        invoices->cancel();
        // Only the two seeded rows remain, with their original casing.
        QCOMPARE(testing::rowsOf("SELECT invoice_id FROM tinvoice_master UNION ALL "
                                 "SELECT invoice_id || '/' || item_id FROM tinvoice_detail"),
                 QStringList({"INV-0000001", "INV-0000001/P1"}));
    }

    void aNewInvoiceIsDroppedUnlessTypedIntoOrSaved()
    {
        m_db->exec({"INSERT INTO tinvoice_master (invoice_id) VALUES ('INV-0000001')"});
        openModule();
        auto* invoices = m_module->invoices;
        invoices->open();
        m_module->invoiceLines->open();
        // Moving away with first() drops the unposted new invoice, so only the seeded row is
        // stored.
        invoices->insert(); // number, methods and dates come from the after-insert handler
        invoices->first();
        QCOMPARE(testing::rowsOf("SELECT invoice_id FROM tinvoice_master"), QStringList{"INV-0000001"});
        // The invoice editor saves a new invoice with post(): that stores it as it stands.
        invoices->insert();
        invoices->post();
        // The seeded row was stored with an id only, so its method_shipping reads empty. The
        // posted invoice gets INV-0000002, the number the dropped one gave back.
        QCOMPARE(testing::rowsOf("SELECT invoice_id, method_shipping FROM tinvoice_master ORDER BY 1"),
                 QStringList({"INV-0000001|", "INV-0000002|TRUCK"}));
    }

    // A number once stored is never given out again, though its row is deleted;
    // a new row dropped before anything but its number was stored gives it back
    // while no other desk has gone past it.
    void aDeletedNumberIsNotGivenOutAgain_data()
    {
        // The same rules run on the invoice, customer and product series.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("invoices") << "tinvoice_master"
                                  << "invoice_id"
                                  << "INV-";
        QTest::newRow("customers") << "tcustomer"
                                   << "customer_id"
                                   << "CUS-";
        QTest::newRow("products") << "tproduct"
                                  << "product_id"
                                  << "PRD-";
    }
    void aDeletedNumberIsNotGivenOutAgain()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, prefix);
        openModule();
        auto dataSetOf = [&](DataModule& module) -> db::DataSet* {
            if (table == "tinvoice_master")
                return module.invoices;
            return table == "tcustomer" ? static_cast<db::DataSet*>(module.customers)
                                        : static_cast<db::DataSet*>(module.products);
        };
        // Builds the id from the prefix and a seven-digit padded number, so number(3) under INV-
        // is INV-0000003.
        auto number = [&](int n) { return prefix + QString::number(n).rightJustified(7, '0'); };
        db::DataSet* set = dataSetOf(*m_module);
        set->open();
        set->insert();
        set->post();
        set->insert();
        set->post();
        QCOMPARE(set->asString(key), number(2));
        // Deleting the highest row, number 2, does not free it: the next row gets 3.
        set->deleteRecord(); // the highest
        set->insert();
        QCOMPARE(set->asString(key), number(3));
        set->post();

        // Dropped at once: its number goes back to the series.
        set->insert();
        QCOMPARE(set->asString(key), number(4));
        set->cancel();
        set->insert();
        QCOMPARE(set->asString(key), number(4));

        // Another desk takes the next number meanwhile: this desk's number stays used.
        std::unique_ptr<DataModule> other = testing::openDataModule(m_db->path());
        db::DataSet* otherSet = dataSetOf(*other);
        otherSet->open();
        otherSet->insert();
        QCOMPARE(otherSet->asString(key), number(5));
        otherSet->post();
        other.reset();
        // testData() is pointed back at this test's module after the other module is destroyed.
        setTestData(m_module.get());
        // Because 5 was taken after 4, cancelling no longer gives 4 back, and the next row is 6.
        set->cancel();
        set->insert();
        QCOMPARE(set->asString(key), number(6));
        set->post();

        // Rows 2 and 4 are gone for good. The series keeps one mark row whose last number is 6.
        QCOMPARE(testing::rowsOf(QString("SELECT %1 FROM %2 ORDER BY %1").arg(key, table)),
                 QStringList({number(1), number(3), number(5), number(6)}));
        QCOMPARE(testing::rowsOf("SELECT series, prefix, last_number FROM tnumber_mark"),
                 QStringList{QString("%1|%2|6").arg(table, prefix)});
    }

    // A new invoice whose lines were stored was handed out: closed with No, it
    // goes with its lines, but its number is not given out again.
    void aDroppedInvoiceThatHadLinesKeepsItsNumberUsed()
    {
        openModule();
        auto* invoices = m_module->invoices;
        invoices->open();
        m_module->invoiceLines->open();
        invoices->insert();
        QCOMPARE(invoices->asString("invoice_id"), QString("INV-0000001"));
        // A line is stored for the new invoice's number straight into the table, outside the lines
        // set.
        m_db->exec(
            {"INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty) VALUES ('INV-0000001', 'P1', 1)"});
        // Cancelling removes the line along with the invoice, but the number stays used, so the
        // next insert gets INV-0000002.
        invoices->cancel();
        QCOMPARE(testing::rowsOf("SELECT count(*) FROM tinvoice_detail"), QStringList{"0"});
        QCOMPARE(testing::rowsOf("SELECT count(*) FROM tinvoice_master"), QStringList{"0"});
        invoices->insert();
        QCOMPARE(invoices->asString("invoice_id"), QString("INV-0000002"));
    }

    // Customers that invoices name, and payment terms and shipping methods that
    // customers or invoices name, are not deleted; the others are.
    void recordsOthersReferToAreNotDeleted()
    {
        m_db->exec({"INSERT INTO tcustomer (customer_id, customer_name, customer_payment) VALUES "
                    "('CUS-0000001', 'Alpha', 'CREDIT 60'), ('CUS-0000002', 'Beta', 'CASH')",
                    "INSERT INTO tinvoice_master (invoice_id, customer_id, method_payment, method_shipping) "
                    "VALUES ('INV-0000001', 'cus-0000001', 'credit 60', 'TRUCK'), "
                    "('INV-0000002', 'CUS-0000001', 'CASH', 'truck')",
                    "INSERT INTO tshipping (shipping_name) VALUES ('KERRY')"});
        // CASH, CREDIT 30, CREDIT 60 and TRUCK are not inserted here, so they come with the new
        // database.
        openModule();
        struct Case
        {
            db::DataSet* set;
            const char* keyField;
            const char* key;
            QString refusal; // empty: deleted
        };
        // The cases run in order, and that order matters. CASH is refused while Beta still uses
        // it, and Beta is deleted only later. References match without regard to case: cus-0000001
        // and truck count for CUS-0000001 and TRUCK, giving two invoices each.
        const Case cases[] = {
            {m_module->customers, "customer_id", "CUS-0000001",
             "Customer CUS-0000001 (Alpha) cannot be deleted: 2 invoice(s) are made out to it, and they must "
             "keep their buyer."},
            {m_module->paymentTerms, "payment_name", "CREDIT 60",
             "Payment term CREDIT 60 cannot be deleted: 1 customer(s) and 1 invoice(s) use it."},
            {m_module->paymentTerms, "payment_name", "CASH",
             "Payment term CASH cannot be deleted: 1 customer(s) and 1 invoice(s) use it."},
            {m_module->shippingMethods, "shipping_name", "TRUCK",
             "Shipping method TRUCK cannot be deleted: 2 invoice(s) use it."},
            {m_module->customers, "customer_id", "CUS-0000002", {}},
            {m_module->paymentTerms, "payment_name", "CREDIT 30", {}},
            {m_module->shippingMethods, "shipping_name", "KERRY", {}},
        };
        for (const Case& c : cases) {
            c.set->open();
            QVERIFY(c.set->locateKey(QString::fromLatin1(c.keyField), QString::fromLatin1(c.key)));
            QString said;
            try {
                c.set->deleteRecord();
            } catch (const db::DbError& e) {
                said = e.text();
            }
            QCOMPARE(said, c.refusal);
            // A refused delete leaves the set browsing. A successful one does too.
            QCOMPARE(c.set->state(), db::DataSetState::Browse);
        }
        QCOMPARE(testing::rowsOf("SELECT customer_id FROM tcustomer ORDER BY 1"), QStringList{"CUS-0000001"});
        QCOMPARE(testing::rowsOf("SELECT payment_name FROM tpayment ORDER BY 1"),
                 QStringList({"CASH", "CREDIT 60"}));
        QCOMPARE(testing::rowsOf("SELECT shipping_name FROM tshipping ORDER BY 1"), QStringList{"TRUCK"});
        // Refused deletes leave the invoices that refer to those rows untouched, in their stored
        // casing.
        QCOMPARE(
            testing::rowsOf("SELECT invoice_id, customer_id, method_payment, method_shipping "
                            "FROM tinvoice_master ORDER BY 1"),
            QStringList({"INV-0000001|cus-0000001|credit 60|TRUCK", "INV-0000002|CUS-0000001|CASH|truck"}));
    }

    void invoiceTotalsComeFromTheLineSums()
    {
        // Invoice A has two filled lines. Invoice B has a line that must not enter A's sums.
        m_db->exec({
            "INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty, item_price, item_discountperunit, "
            "item_extended, item_shipping, item_vatamt, item_total) VALUES ('A', 'P1', 2, 1000, 100, 1800, "
            "30, 126, 1926)",
            "INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty, item_price, item_discountperunit, "
            "item_extended, item_shipping, item_vatamt, item_total) VALUES ('A', 'P2', 1, 50, 0, 50, 0, 0, "
            "50)",
            "INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty, item_price) VALUES ('B', 'P1', 5, "
            "9)",
        });
        openModule();
        const std::optional<data::InvoiceTotals> t = data::totalsOfLines(*m_module->connection, "A");
        QVERIFY(t);
        // 2050 is 2 × 1000 plus 1 × 50. The discount of 200 is 2 units × 100, and 1850 is the sum
        // of the extended amounts, 1800 plus 50.
        QCOMPARE(t->beforeDiscount, 2050.0);
        QCOMPARE(t->discount, 200.0);
        QCOMPARE(t->afterDiscount, 1850.0);
        QCOMPARE(t->shipping, 30.0);
        QCOMPARE(t->vat, 126.0);
        QCOMPARE(t->invoiceTotal, 2006.0); // lines 1976 plus shipping 30
        // An invoice with no lines still gets totals, all of them zero, instead of none.
        const std::optional<data::InvoiceTotals> none =
            data::totalsOfLines(*m_module->connection, "NO-LINES");
        QVERIFY(none);
        QCOMPARE(none->beforeDiscount + none->discount + none->afterDiscount + none->shipping + none->vat +
                     none->invoiceTotal,
                 0.0);
        QCOMPARE(m_module->productAlreadyOnInvoice("A", "P1"), 1);
        QCOMPARE(m_module->productAlreadyOnInvoice("A", "P9"), 0);
        // B has only P1, so P2 is not on it.
        QCOMPARE(m_module->productAlreadyOnInvoice("B", "P2"), 0);
    }

    // Formats are taken from g_settings when a set opens. A change shows only after the set is
    // closed and opened again, and 1250 becomes '1250' under '#0'.
    void datasetsOpenWithTheFormatsOfTheSettings()
    {
        m_db->exec({"INSERT INTO tproduct (product_id, product_price) VALUES ('P', 1250)"});
        openModule();
        m_module->products->open();
        QCOMPARE(m_module->products->displayText("product_price"), QString("1,250.00"));
        g_settings.format_price = "#0";
        QCOMPARE(m_module->products->displayText("product_price"), QString("1,250.00"));
        m_module->products->close();
        m_module->products->open();
        QCOMPARE(m_module->products->displayText("product_price"), QString("1250"));
    }

    // The summary has one row for each line, not for each invoice. I3, which has no line, is
    // missing, while the ORPHAN line, which has no invoice, is kept.
    void theSummaryJoinsLinesToInvoicesAndCustomers()
    {
        m_db->exec({
            "INSERT INTO tcustomer (customer_id, customer_name) VALUES ('C1', 'Alpha')",
            "INSERT INTO tinvoice_master (invoice_id, customer_id, issue_date) VALUES ('I1', 'C1', "
            "'2026-01-02')",
            "INSERT INTO tinvoice_master (invoice_id, customer_id) VALUES ('I2', 'GONE')",
            "INSERT INTO tinvoice_master (invoice_id, customer_id) VALUES ('I3', 'C1')",
            "INSERT INTO tinvoice_detail (invoice_id, item_id, item_name) VALUES ('I1', 'P1', 'Pen')",
            "INSERT INTO tinvoice_detail (invoice_id, item_id, item_name) VALUES ('I2', 'P1', 'Pen')",
            "INSERT INTO tinvoice_detail (invoice_id, item_id, item_name) VALUES ('ORPHAN', 'P1', NULL)",
        });
        openModule();
        auto* s = m_module->lineSummary;
        s->open();
        QCOMPARE(s->recordCount(), 3); // I3 has no lines
        QVERIFY(s->locate("invoice_id", "I1"));
        // Customer and product read as id, dash and name.
        QCOMPARE(s->asString("customer"), QString("C1 - Alpha"));
        QCOMPARE(s->asString("product"), QString("P1 - Pen"));
        // The issue date is shown with the day first.
        QCOMPARE(s->displayText("issue_date"), QString("02/01/2026"));
        QVERIFY(s->locate("invoice_id", "I2"));
        // I2 names a customer that does not exist, so the joined text is empty.
        QCOMPARE(s->asString("customer"), QString());
        QVERIFY(s->locate("invoice_id", "ORPHAN"));
        QVERIFY(s->isNull("issue_date"));
        QCOMPARE(s->asString("customer"), QString());
        // The ORPHAN line has no item_name, so the product text is empty instead of 'P1 - '.
        QCOMPARE(s->asString("product"), QString());
    }
};

QTEST_MAIN(TestDataModule)
#include "tst_data_module.moc"
