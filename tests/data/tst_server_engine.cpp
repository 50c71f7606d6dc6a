// The data layer on both engines: the embedded file and a PostgreSQL server
// give back the same values, the same keys and the same stored queries.

#include "data/app_settings.h"
#include "data/data_module.h"
#include "data/database_file.h"
#include "data/server_database.h"
#include "platform/db/errors.h"
#include "platform/db/sql_dialect.h"
#include "test_support.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QUuid>
#include <cstring>
#include <memory>

namespace {

// A data module on a fresh database of either engine.
struct EngineFixture : testing::EngineDatabase
{
    explicit EngineFixture(const QString& engine) : testing::EngineDatabase(engine)
    {
        reopen();
        loadDefaultSettings();
    }
    // A new data module on the same database: what it reads was stored.
    void reopen()
    {
        // The old module is destroyed before the new one is made, so two data modules never exist
        // on the same database at once; whatever the new one reads must come from storage, not
        // from the previous module's memory.
        module.reset();
        module = std::make_unique<DataModule>();
        // Runs before the connection string is set and the connection opened, so it acts on a
        // module that is not yet connected.
        setTestData(module.get());
        module->connection->setConnectionString(connectionString());
        module->connection->open();
    }

    // Declared before the module, so it is destroyed after it: the module never outlives these
    // messages.
    testing::ScriptedMessages messages;
    // Owned by the fixture and replaced whole by each reopen; tests read their data sets through
    // it.
    std::unique_ptr<DataModule> module;
};

// Only PostgreSQL rows pass through the server requirement, so the SQLite rows of every data table
// run with no server at all; the caller's semicolon ends the expanded if statement.
#define FOR_ENGINE(engine)                                                                                   \
    if (engine == QLatin1String("postgresql"))                                                               \
    BRIMVALE_REQUIRE_SERVER()

// Adds one row per engine, named "engine, name" (for example "sqlite, empty" then "postgresql,
// empty"), with the engine as the first column; more then appends the remaining columns to each
// row.
void addEngineRows(const char* name, const std::function<void(QTestData&)>& more = {})
{
    for (const char* engine : {"sqlite", "postgresql"}) {
        QTestData& row = QTest::newRow(qPrintable(
                             QStringLiteral("%1, %2").arg(QLatin1String(engine), QLatin1String(name))))
                         << QString::fromLatin1(engine);
        // An empty function leaves the row with the engine column only.
        if (more)
            more(row);
    }
}

// Compares the raw representation rather than using ==, so any rounding on the way through the
// database fails, and 0.0 and -0.0 count as different values.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A role of the test cluster whose password the server checks (scripts/test.sh).
const QString kCheckedRole = QStringLiteral("brimvale_password_check");
// The password the checked role is created with; only this one lets that role in.
const QString kCheckedPassword = QStringLiteral("right-password");

// Lets the tests pass a connection where the shared helper wants its database.
QStringList rowsOn(db::Connection& connection, const QString& sql)
{
    return testing::rowsOn(connection.database(), sql);
}

} // namespace

class TestServerEngine : public QObject
{
    Q_OBJECT

private slots:
    // Each addEngineRows call below adds two rows, one per engine, so the test runs six times.
    void valuesComeBackBitForBit_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QVariant>("yesNo");
        QTest::addColumn<QDate>("date");
        // 1234567.89 came back as 1234567.9 from a single-precision column; 1e15+0.5
        // needs all 53 bits; the dates are the ends the program meets.
        addEngineRows("0.1, yes, 1900-01-01",
                      [](QTestData& r) { r << 0.1 << QVariant(true) << QDate(1900, 1, 1); });
        addEngineRows("1234567.89, no, 2099-12-31",
                      [](QTestData& r) { r << 1234567.89 << QVariant(false) << QDate(2099, 12, 31); });
        // A null QVariant and a null QDate stand for an empty yes/no and a missing date.
        addEngineRows("1e15+0.5, empty, no date",
                      [](QTestData& r) { r << 1e15 + 0.5 << QVariant() << QDate(); });
    }
    void valuesComeBackBitForBit()
    {
        QFETCH(QString, engine);
        QFETCH(double, amount);
        QFETCH(QVariant, yesNo);
        QFETCH(QDate, date);
        // Checked before the fixture is built, so a PostgreSQL row without a server is skipped
        // before any database is made.
        FOR_ENGINE(engine);
        EngineFixture f(engine);
        const QString id = QStringLiteral("ABCDEFGHIJ0123456789"); // the whole 20 characters
        // Non-Latin text checks that multi-byte UTF-8 comes back unchanged on both engines.
        const QString thai = QString::fromUtf8("บริษัท ทดสอบ จำกัด ๑๒๓");

        // The customer is posted before the invoice and line that name the same id.
        db::TableDataSet& customers = *f.module->customers;
        customers.open();
        customers.insert();
        customers.setValue("customer_id", id);
        customers.setValue("customer_name", thai);
        customers.post();

        db::TableDataSet& invoices = *f.module->invoices;
        invoices.open();
        invoices.insert();
        invoices.setValue("invoice_id", id);
        // Both dates take the same value, so in the null-date row due_date is the field checked
        // for being stored as empty.
        invoices.setValue("issue_date", date);
        invoices.setValue("due_date", date);
        invoices.setValue("customer_id", id);
        invoices.setValue("total_invoice", amount);
        invoices.post();
        db::TableDataSet& lines = *f.module->invoiceLines;
        lines.open();
        lines.insert();
        lines.setValue("item_id", id);
        // The item name gets only the first 20 characters of the text.
        lines.setValue("item_name", thai.left(20));
        lines.setValue("item_price", amount);
        // In the third pair of rows this is a null QVariant, an empty yes/no.
        lines.setValue("item_vat", yesNo);
        lines.post();

        // Everything read below comes from a fresh module, so it was stored, not kept in memory.
        f.reopen();
        db::TableDataSet& customersAgain = *f.module->customers;
        customersAgain.open();
        QCOMPARE(customersAgain.recordCount(), 1);
        QCOMPARE(customersAgain.asString("customer_id"), id);
        QCOMPARE(customersAgain.asString("customer_name"), thai);
        db::TableDataSet& invoicesAgain = *f.module->invoices;
        invoicesAgain.open();
        QCOMPARE(invoicesAgain.recordCount(), 1);
        // Seventeen significant digits are enough to tell any two doubles apart, so the failure
        // message shows what actually came back.
        QVERIFY2(sameBits(invoicesAgain.asDouble("total_invoice"), amount),
                 qPrintable(QString::number(invoicesAgain.asDouble("total_invoice"), 'g', 17)));
        // For the null-date row, toDate gives a null QDate, which compares equal to the expected
        // null date.
        QCOMPARE(invoicesAgain.value("issue_date").toDate(), date);
        QCOMPARE(invoicesAgain.isNull("due_date"), date.isNull());
        db::TableDataSet& linesAgain = *f.module->invoiceLines;
        linesAgain.open();
        QCOMPARE(linesAgain.recordCount(), 1);
        QVERIFY(sameBits(linesAgain.asDouble("item_price"), amount));
        // An empty yes/no comes back as no.
        QVERIFY(!linesAgain.isNull("item_vat"));
        // QVariant().toBool() is false, so the empty row expects no.
        QCOMPARE(linesAgain.asBoolean("item_vat"), yesNo.toBool());
    }

    // What each stored query gives, as the program calls it, on the same rows.
    void storedQueriesKeepTheirContract_data()
    {
        // Columns: which stored query to run, its parameters (empty for none), the column to read
        // and its expected text; an empty expected text stands for a null value.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("parameters");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("expected");
        // The inner lambda captures params and the other arguments by reference; this is sound
        // only because addEngineRows calls it before row returns.
        auto row = [](const char* name, const char* query, QStringList params, const char* column,
                      QString expected) {
            addEngineRows(name, [&](QTestData& r) {
                r << QString::fromLatin1(query) << params << QString::fromLatin1(column) << expected;
            });
        };
        // Two settings rows are inserted below; the query must give the one inserted first.
        row("the first settings row", "loadconfig", {}, "company_name", "First");
        // Letter case is not looked at: c-0000010 is above C-0000009.
        row("highest customer", "getmaxcustomer", {}, "maxcust", "c-0000010");
        // Text order, not number order: PRD-9 is above PRD-10.
        row("highest product", "getmaxproduct", {}, "maxprod", "PRD-9");
        // Byte order whatever the server's locale: "_" is above the digits.
        row("highest invoice", "getmaxinvoice", {}, "maxinv", "INV-_000001");
        // Worked from the two lines inserted below: 2 × 100 + 1 × 50 = 250 before discount, 5 × 2
        // = 10 discount, 13.3 + 3.5 = 16.8 VAT, and 190 + 50 + 16.8 = 256.8 in all, the 7 of
        // shipping left out.
        row("totals, invoice named in other case", "gettotalinvoice", {"inv-0000001"},
            "total_before_discount", "250");
        row("totals: discount", "gettotalinvoice", {"INV-0000001"}, "total_discount", "10");
        row("totals: vat", "gettotalinvoice", {"INV-0000001"}, "total_vat", "16.8");
        row("totals: lines without shipping", "gettotalinvoice", {"INV-0000001"}, "total_invoice", "256.8");
        // INV-0000099 has no lines, so the total is null and compares as the empty string.
        row("totals of an invoice without lines", "gettotalinvoice", {"INV-0000099"}, "total_invoice", "");
        // The key is given in lower case; the line is stored as PRD-1, so one is still found.
        row("product on the invoice", "gethaveitemalready", {"INV-0000001", "prd-1"}, "countitem", "1");
        row("product not on the invoice", "gethaveitemalready", {"INV-0000001", "PRD-3"}, "countitem", "0");
    }
    void storedQueriesKeepTheirContract()
    {
        QFETCH(QString, engine);
        QFETCH(QString, query);
        QFETCH(QStringList, parameters);
        QFETCH(QString, column);
        QFETCH(QString, expected);
        FOR_ENGINE(engine);
        EngineFixture f(engine);
        // The keys are inserted in an order where the expected maximum is never the last row
        // inserted, so a query that returned the newest row would fail.
        f.exec({
            "INSERT INTO tconfig (company_name) VALUES ('First')",
            "INSERT INTO tconfig (company_name) VALUES ('Second')",
            "INSERT INTO tcustomer (customer_id) VALUES ('C-0000009')",
            "INSERT INTO tcustomer (customer_id) VALUES ('c-0000010')",
            "INSERT INTO tproduct (product_id) VALUES ('PRD-10')",
            "INSERT INTO tproduct (product_id) VALUES ('PRD-9')",
            "INSERT INTO tinvoice_master (invoice_id) VALUES ('INV-0000099')",
            "INSERT INTO tinvoice_master (invoice_id) VALUES ('INV-_000001')",
            "INSERT INTO tinvoice_master (invoice_id) VALUES ('INV-0000001')",
            "INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty, item_price, item_discountperunit, "
            "item_extended, item_shipping, item_vatamt, item_total, item_vat) "
            "VALUES ('INV-0000001', 'PRD-1', 2, 100, 5, 190, 7, 13.3, 203.3, TRUE)",
            "INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty, item_price, item_discountperunit, "
            "item_extended, item_shipping, item_vatamt, item_total, item_vat) "
            "VALUES ('INV-0000001', 'PRD-2', 1, 50, 0, 50, 0, 3.5, 53.5, FALSE)",
        });
        // Queries without parameters run through the module and are read from its shared
        // storedQuery set; those with parameters get their own StoredProcDataSet, given the module
        // as parent.
        db::DataSet* result = nullptr;
        if (parameters.isEmpty()) {
            QVERIFY(f.module->runStoredQuery(query));
            result = f.module->storedQuery;
        } else {
            auto* procedure = new db::StoredProcDataSet(f.module->connection, query, f.module.get());
            procedure->setParameters(parameters);
            procedure->open();
            result = procedure;
        }
        // Every case expects exactly one row, including the count queries and the totals of an
        // invoice without lines.
        QCOMPARE(result->recordCount(), 1);
        const QVariant value = result->value(column);
        const db::FieldType type = result->field(column).type;
        // A column counts as a number when typed Double or Integer, or untyped with a value that
        // is not text; one engine may give a text column where the other gives a number.
        const bool number = type == db::FieldType::Double || type == db::FieldType::Integer ||
                            (type == db::FieldType::Any && value.typeId() != QMetaType::QString);
        // Numbers go through 15 significant digits, so a sum such as 16.799999999999997 reads 16.8
        // and 250.0 reads 250 on either engine; null reads as empty.
        QCOMPARE(value.isNull() ? QString()
                 : number       ? QString::number(value.toDouble(), 'g', 15)
                                : value.toString(),
                 expected);
    }

    void bothEnginesHaveTheSameTablesAndColumns()
    {
        // This test needs both engines at once, so it runs only with a server.
        BRIMVALE_REQUIRE_SERVER();
        EngineFixture file(QStringLiteral("sqlite"));
        db::Connection& fileConnection = *file.module->connection;
        EngineFixture server(QStringLiteral("postgresql"));
        db::Connection& serverConnection = *server.module->connection;
        // For each table, the dialect's column query is run with the table name bound, giving
        // "table.column type" lines; a failing query aborts the whole test program through qFatal.
        auto describe = [](db::Connection& connection, const QStringList& tables) {
            QStringList out;
            for (const QString& table : tables) {
                QSqlQuery q(connection.database());
                q.prepare(connection.dialect().columnsSql());
                q.addBindValue(table);
                if (!q.exec())
                    qFatal("%s", qPrintable(q.lastError().text()));
                while (q.next())
                    out << QStringLiteral("%1.%2 %3")
                               .arg(table, q.value(0).toString(), q.value(1).toString());
            }
            return out;
        };
        // Each side leaves out its own bookkeeping table, so only the application tables are
        // compared; both lists are sorted by name.
        const QStringList fileTables =
            rowsOn(fileConnection, "SELECT name FROM sqlite_master WHERE type = 'table' "
                                   "AND name <> 'tstored_query' ORDER BY name");
        const QStringList serverTables =
            rowsOn(serverConnection, "SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                     "current_schema() AND table_type = 'BASE TABLE' AND table_name <> "
                                     "'tbrimvale_meta' ORDER BY table_name");
        // Names are compared first, so the column descriptions below are built from lists already
        // known to match.
        QCOMPARE(serverTables, fileTables);
        QCOMPARE(describe(serverConnection, serverTables), describe(fileConnection, fileTables));
        // The stored queries: views of the same names; with parameters, the file's
        // catalogue and the server's functions. The views and functions that keep
        // the invoices' line sums (tinvoice_...) are each engine's own.
        QCOMPARE(rowsOn(serverConnection,
                        "SELECT table_name FROM information_schema.views WHERE table_schema = "
                        "current_schema() AND table_name NOT LIKE 'tinvoice%' ORDER BY table_name"),
                 rowsOn(fileConnection, "SELECT name FROM sqlite_master WHERE type = 'view' "
                                        "AND name NOT LIKE 'tinvoice%' ORDER BY name"));
        // The server's functions are matched by name against the rows of the file's stored-query
        // table, with the tinvoice functions excluded as for the views.
        QCOMPARE(rowsOn(serverConnection, "SELECT p.proname FROM pg_proc p JOIN pg_namespace n ON n.oid = "
                                          "p.pronamespace WHERE n.nspname = current_schema() "
                                          "AND p.proname NOT LIKE 'tinvoice%' ORDER BY 1"),
                 rowsOn(fileConnection, "SELECT query_name FROM tstored_query ORDER BY 1"));
    }

    // Keys compare as the file's NOCASE does: A-Z folded, nothing else.
    void keysAreDuplicatesAsOnTheFile_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("duplicate");
        // Only A–Z fold: these two keys collide, the two below do not.
        addEngineRows("other ASCII case", [](QTestData& r) {
            r << "INV-0000001"
              << "inv-0000001" << true;
        });
        addEngineRows("accented letters are not folded", [](QTestData& r) {
            r << QString::fromUtf8("INV-É") << QString::fromUtf8("INV-é") << false;
        });
        addEngineRows("Thai digits are not ASCII digits",
                      [](QTestData& r) { r << "INV-1" << QString::fromUtf8("INV-๑") << false; });
    }
    void keysAreDuplicatesAsOnTheFile()
    {
        QFETCH(QString, engine);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, duplicate);
        FOR_ENGINE(engine);
        EngineFixture f(engine);
        db::Connection& c = *f.module->connection;
        // The first key must be accepted; an exception here fails the test.
        c.exec("INSERT INTO tinvoice_master (invoice_id) VALUES (?)", {first});
        bool refused = false;
        // Only a DbError counts as a refusal; any other exception leaves the test.
        try {
            c.exec("INSERT INTO tinvoice_master (invoice_id) VALUES (?)", {second});
        } catch (const db::DbError&) {
            refused = true;
        }
        QCOMPARE(refused, duplicate);
        // The detail follows its invoice in any letter case, on both engines.
        c.exec("INSERT INTO tinvoice_detail (invoice_id, item_id) VALUES (?, 'X')", {second});
        db::TableDataSet& invoices = *f.module->invoices;
        invoices.open();
        // The cursor is put on the first invoice before the lines are opened, so the count below
        // is of that invoice's lines.
        QVERIFY(invoices.locateKey("invoice_id", first));
        f.module->invoiceLines->open();
        // When the keys are duplicates, the detail under the second spelling belongs to the first
        // invoice, giving 1; otherwise it belongs to the second invoice, giving 0.
        QCOMPARE(f.module->invoiceLines->recordCount(), duplicate ? 1 : 0);
    }

    void numberingFindsTheSameNextNumber_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("next");
        // With no invoices at all, numbering starts from 1 in the seven-digit pattern.
        addEngineRows("empty", [](QTestData& r) { r << QStringList() << "INV-0000001"; });
        addEngineRows("mixed case", [](QTestData& r) {
            // The lower-case key is counted: 10 is the highest, so 11 follows.
            r << QStringList{"inv-0000003", "INV-0000010"} << "INV-0000011";
        });
        // INV-9999999 is above INV-10000000 as text: the series' own highest counts.
        addEngineRows("grown past the template", [](QTestData& r) {
            r << QStringList{"INV-9999999", "INV-10000000"} << "INV-10000001";
        });
    }
    void numberingFindsTheSameNextNumber()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, ids);
        QFETCH(QString, next);
        FOR_ENGINE(engine);
        EngineFixture f(engine);
        // Keys are stored through the connection directly, not through the invoice data set.
        for (const QString& id : ids)
            f.module->connection->exec("INSERT INTO tinvoice_master (invoice_id) VALUES (?)", {id});
        QCOMPARE(f.module->nextInvoiceId(), next);
    }

    // PostgreSQL refuses the rest of a transaction after a failed statement and
    // turns COMMIT into a ROLLBACK: the guard must say so, not report success.
    void aFailedStatementFailsTheCommitOnTheServer()
    {
        BRIMVALE_REQUIRE_SERVER();
        EngineFixture f(QStringLiteral("postgresql"));
        db::Connection& c = *f.module->connection;
        {
            // The guard's scope ends before the table is read, so whatever it does on leaving has
            // happened by the check below.
            db::Transaction t(c);
            // SHIP would be new; after the failed statement it must not survive.
            c.exec("INSERT INTO tshipping (shipping_name) VALUES ('SHIP')");
            try {
                c.exec("INSERT INTO tshipping (shipping_name) VALUES ('truck')"); // a duplicate of TRUCK
                QFAIL("the duplicate was stored");
            } catch (const db::DbError&) {
            }
            // The commit must throw, not report success after the server turned it into a
            // rollback.
            QVERIFY_THROWS_EXCEPTION(db::DbError, t.commit());
        }
        // Only TRUCK is left: SHIP, inserted before the failure in the same transaction, was
        // rolled back.
        QCOMPARE(rowsOn(c, "SELECT shipping_name FROM tshipping ORDER BY 1"), QStringList{"TRUCK"});
        // The connection works on afterwards.
        db::Transaction t(c);
        c.exec("INSERT INTO tshipping (shipping_name) VALUES ('SHIP')");
        t.commit();
        QCOMPARE(rowsOn(c, "SELECT shipping_name FROM tshipping ORDER BY 1"), (QStringList{"SHIP", "TRUCK"}));
    }

    // The server goes away while a customer is being entered: the save is refused
    // in plain words, the typing stays, and the next save once it is back works.
    void aSaveRefusedByALostServerKeepsTheTypingAndWorksAgain()
    {
        BRIMVALE_REQUIRE_SERVER();
        EngineFixture f(QStringLiteral("postgresql"));
        db::TableDataSet& customers = *f.module->customers;
        // The insert starts a new customer whose id is read before any save.
        customers.open();
        customers.insert();
        customers.setValue("customer_name", QString::fromUtf8("ร้านค้า"));
        // Read while still inserting, to check later that the retried save keeps the same key.
        const QString id = customers.asString("customer_id");
        // Every session on the database ends, as when the server restarts.
        testing::execOnServer({QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                              "WHERE datname = '%1' AND pid <> pg_backend_pid()")
                                   .arg(f.server()->name())});
        try {
            customers.post();
            QFAIL("the save was reported as done");
        } catch (const db::DbError& e) {
            // The text must speak of a lost connection to the server and must not mention the
            // password.
            QVERIFY2(e.text().contains("connection to the database server") && e.text().contains("was lost"),
                     qPrintable(e.text()));
            QVERIFY(!e.text().contains("password"));
        }
        // The failed post leaves the data set in Insert with the typed name, so the user can save
        // again.
        QCOMPARE(customers.state(), db::DataSetState::Insert);
        QCOMPARE(customers.asString("customer_name"), QString::fromUtf8("ร้านค้า"));
        // The retry succeeds without reopening the module.
        customers.post();
        f.reopen();
        f.module->customers->open();
        QCOMPARE(f.module->customers->recordCount(), 1);
        // The stored id is the one read before the failure, so the retry did not number the
        // customer again.
        QCOMPARE(f.module->customers->asString("customer_id"), id);
    }

    // A connection that cannot be made is not a lost one: the reason is said in
    // the program's words, with the server named as everywhere (never the
    // password). The same text reaches the start-up warning and brimvale-db.
    void aFailureToConnectSaysWhatHappened_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("port"); // empty: the test server's
        QTest::addColumn<QString>("sslMode");
        QTest::addColumn<QString>("expected");
        // Both a wrong password and an unknown user get this same wording.
        const QString refused = QStringLiteral("refused the user name or password");
        // The test cluster checks this role's password (scripts/test.sh); every other role is trusted.
        QTest::newRow("wrong password") << kCheckedRole << "not-the-password"
                                        << "postgres"
                                        << ""
                                        << "disable" << refused;
        QTest::newRow("no such user") << "brimvale_nobody"
                                      << "x"
                                      << "postgres"
                                      << ""
                                      << "disable" << refused;
        QTest::newRow("no such database") << "postgres"
                                          << ""
                                          << "brimvale_no_such_database"
                                          << ""
                                          << "disable"
                                          << "has no database named 'brimvale_no_such_database'";
        // Port 1 has nobody listening; %1 becomes the host in the check below.
        QTest::newRow("nobody answers") << "postgres"
                                        << ""
                                        << "postgres"
                                        << "1"
                                        << "disable"
                                        << "Nobody answers at %1:1";
        // The test server offers no TLS, so sslmode=require must fail with this reason.
        QTest::newRow("TLS asked of a server without it")
            << "postgres"
            << ""
            << "postgres"
            << ""
            << "require"
            << "offers no encrypted connection (TLS), but the link asks for one (sslmode=require)";
    }
    void aFailureToConnectSaysWhatHappened()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, database);
        QFETCH(QString, port);
        QFETCH(QString, sslMode);
        QFETCH(QString, expected);
        // Every row needs the server, so there is no engine column here.
        BRIMVALE_REQUIRE_SERVER();
        const QString server = testing::testServerText();
        const QString host = db::Connection::valueOf(server, "host");
        // An empty port column means the test server's own port.
        if (port.isEmpty())
            port = db::Connection::valueOf(server, "port");
        // Creates the checked role only when it does not exist yet, so running the test again does
        // not fail.
        testing::execOnServer(
            {QStringLiteral("DO $$BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '%1') THEN "
                            "CREATE ROLE %1 LOGIN PASSWORD '%2'; END IF; END$$")
                 .arg(kCheckedRole, kCheckedPassword)});
        // A non-empty password gets ";x" added, so it holds a separator the connection string must
        // quote; both forms are checked below never to appear in the message.
        const QString secret = password.isEmpty() ? QString() : password + QStringLiteral(";x");
        db::Connection connection;
        connection.setConnectionString(
            QStringLiteral("Provider=PostgreSQL;host=%1;port=%2;database=%3;user=%4;password=%5;sslmode=%6")
                .arg(host, port, database, user, db::Connection::quotedValue(secret), sslMode));
        // How the message must name the server: user@host:port/database, inside single quotes.
        const QString name = QStringLiteral("%1@%2:%3/%4").arg(user, host, port, database);
        try {
            connection.open();
            // Getting in as the checked role with a wrong password means the server does not check
            // it: a failure on CI, a skip elsewhere.
            if (user == kCheckedRole) {
                const QString why =
                    QStringLiteral("the test server let %1 in without its password: it needs "
                                   "the password-checked line of scripts/test.sh in pg_hba.conf")
                        .arg(kCheckedRole);
                if (qgetenv("CI") == "true")
                    QFAIL(qPrintable(why));
                QSKIP(qPrintable(why));
            }
            // For every other row, opening at all is a failure.
            QFAIL("the connection was made");
        } catch (const db::DbError& e) {
            // The expected text has its %1 replaced by the host before the search.
            QVERIFY2(e.text().contains(QString(expected).replace(QLatin1String("%1"), host)),
                     qPrintable(e.text()));
            QVERIFY2(e.text().contains(QLatin1Char('\'') + name + QLatin1Char('\'')), qPrintable(e.text()));
            // A failed connect must not be worded as a lost one or speak of typing still on
            // screen.
            QVERIFY2(!e.text().contains("lost") && !e.text().contains("still on screen"),
                     qPrintable(e.text()));
            if (!secret.isEmpty())
                QVERIFY2(!e.text().contains(secret) && !e.text().contains(password), qPrintable(e.text()));
        }
        // The connection stays closed after the refused open.
        QVERIFY(!connection.isOpen());
        // Nothing is open, and a read says so in words, not as "Connection is not open.".
        try {
            // Asking a closed connection for its database must throw a DbError worded by the
            // program.
            connection.database();
            QFAIL("a closed connection gave a database");
        } catch (const db::DbError& e) {
            QVERIFY2(!e.text().contains("Connection is not open"), qPrintable(e.text()));
        }
        // The role's own password lets it in.
        if (user == kCheckedRole) {
            // A separate connection with the right password, so the refusal above is known to come
            // from the password alone.
            db::Connection right;
            right.setConnectionString(
                QStringLiteral("Provider=PostgreSQL;host=%1;port=%2;database=postgres;user=%3;password=%4;"
                               "sslmode=disable")
                    .arg(host, port, user, kCheckedPassword));
            right.open();
            QVERIFY(right.isOpen());
        }
    }

    // A server whose own collation is Thai (ICU) still orders keys by their bytes.
    void aThaiCollatedServerPicksTheSameHighestNumber()
    {
        BRIMVALE_REQUIRE_SERVER();
        // A fresh, unique database name for each run, from the UUID as 32 hex digits without
        // braces or dashes.
        const QString name = QStringLiteral("brimvale_thai_") + QUuid::createUuid().toString(QUuid::Id128);
        // PostgreSQL creates a database with a locale other than template1's only from template0;
        // ICU gives the Thai collation, LOCALE sets the libc side.
        testing::execOnServer({QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' "
                                              "LOCALE_PROVIDER icu ICU_LOCALE 'th-TH' LOCALE 'C.UTF-8'")
                                   .arg(name)});
        {
            // The block ends setup before the drop below.
            testing::ScriptedMessages messages;
            db::Connection setup;
            setup.setConnectionString(testing::testServerConnectionString(name));
            setup.open();
            // Builds the whole server schema in the new database, stored queries included.
            data::createServerSchema(setup);
            for (const char* id : {"INV-0000099", "INV-_000001"})
                setup.exec("INSERT INTO tinvoice_master (invoice_id) VALUES (?)", {QString::fromLatin1(id)});
            // Under the Thai collation itself "_" sorts below the digits.
            QCOMPARE(rowsOn(setup, "SELECT invoice_id FROM tinvoice_master "
                                   "ORDER BY invoice_id COLLATE \"default\" DESC LIMIT 1"),
                     QStringList{"INV-0000099"});
            // In bytes "_" (0x5F) is above "0" (0x30), so the stored query must still pick
            // INV-_000001.
            QCOMPARE(rowsOn(setup, "SELECT maxinv FROM getmaxinvoice"), QStringList{"INV-_000001"});
        }
        // FORCE ends any session still on the database, so the drop does not wait on one.
        testing::execOnServer({QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(name)});
    }
};

// Runs the tests with a Qt core application, no GUI.
QTEST_GUILESS_MAIN(TestServerEngine)
#include "tst_server_engine.moc"
