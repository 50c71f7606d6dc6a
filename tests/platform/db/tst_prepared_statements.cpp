// The statements a connection keeps: prepared once and run again on a server
// (each statement prepared anew costs its own round trips), given up when the
// server drops the connection, never holding a read open on the file, and never
// handed to two readers at once. A commit still refuses a transaction the server
// ended, though it no longer asks the server before it commits.

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "test_support.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace db;

namespace {

void addEngines()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("embedded file") << QStringLiteral("sqlite");
    QTest::newRow("server") << QStringLiteral("postgresql");
}

#define REQUIRE_ENGINE(engine)                                                                               \
    do {                                                                                                     \
        if ((engine) == QLatin1String("postgresql"))                                                         \
            BRIMVALE_REQUIRE_SERVER();                                                                       \
    } while (false)

const QString kAddShipping = QStringLiteral("INSERT INTO tshipping (shipping_name) VALUES (?)");

// Every shipping method stored, in order, as a second connection reads them.
QStringList shippingOf(const testing::EngineDatabase& database)
{
    Connection reader;
    reader.setConnectionString(database.connectionString());
    reader.open();
    QStringList names;
    QSqlQuery q(reader.database());
    q.exec(QStringLiteral("SELECT shipping_name FROM tshipping ORDER BY shipping_name"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// The server's prepared statements of this session whose text holds `text`: their prepare times.
QStringList preparedOnServer(Connection& connection, const QString& text)
{
    QSqlQuery q(connection.database());
    q.prepare(QStringLiteral("SELECT prepare_time::text FROM pg_prepared_statements WHERE statement LIKE ?"));
    q.addBindValue(QStringLiteral("%") + text + QStringLiteral("%"));
    q.exec();
    QStringList times;
    while (q.next())
        times << q.value(0).toString();
    return times;
}

} // namespace

class PreparedStatementsTest : public QObject
{
    Q_OBJECT

private slots:
    // Three lines saved one after the other send one statement three times: the
    // server holds it prepared once, from the first save to the last.
    void aStatementIsPreparedOnceAndRunAgain()
    {
        BRIMVALE_REQUIRE_SERVER();
        testing::EngineDatabase database(QStringLiteral("postgresql"));
        Connection c;
        c.setConnectionString(database.connectionString());
        c.open();
        c.exec(kAddShipping, {QStringLiteral("BOAT")});
        const QStringList first = preparedOnServer(c, QStringLiteral("INSERT INTO tshipping"));
        QCOMPARE(first.size(), 1);
        for (const char* name : {"PLANE", "RAIL"}) {
            Transaction transaction(c);
            c.exec(kAddShipping, {QString::fromLatin1(name)});
            transaction.commit();
        }
        QCOMPARE(preparedOnServer(c, QStringLiteral("INSERT INTO tshipping")), first);
        QCOMPARE(shippingOf(database), (QStringList{"BOAT", "PLANE", "RAIL", "TRUCK"}));
    }

    // A desk's connection is opened with its limits in force (no lock waited for beyond
    // 15 s, no statement running for ever, no transaction left idle, each statement
    // seeing what was committed before it), whether or not it looks for the program's
    // mark first; they are sent with that look in one message, and what follows on the
    // connection reads and writes as before.
    void theServersLimitsHoldFromTheStart_data()
    {
        QTest::addColumn<bool>("markChecked");
        QTest::newRow("the program's mark and version looked for") << true;
        QTest::newRow("nothing looked for (setting up a database)") << false;
    }
    void theServersLimitsHoldFromTheStart()
    {
        BRIMVALE_REQUIRE_SERVER();
        QFETCH(bool, markChecked);
        testing::EngineDatabase database(QStringLiteral("postgresql"));
        Connection c;
        c.setConnectionString(database.connectionString());
        if (markChecked) {
            Connection look;
            look.setConnectionString(database.connectionString());
            look.open();
            QSqlQuery meta(look.database());
            QVERIFY(meta.exec(QStringLiteral("SELECT application_id, schema_version FROM tbrimvale_meta")));
            QVERIFY(meta.next());
            c.setExpectedApplicationId(meta.value(0).toInt());
            c.setSupportedSchemaVersion(meta.value(1).toInt());
        }
        c.open();
        QStringList limits;
        for (const char* setting : {"lock_timeout", "statement_timeout",
                                    "idle_in_transaction_session_timeout", "default_transaction_isolation"}) {
            Statement shown =
                c.query(QStringLiteral("SELECT current_setting(?)"), {QString::fromLatin1(setting)});
            QVERIFY(shown.query().next());
            limits << shown.query().value(0).toString();
        }
        QCOMPARE(limits, (QStringList{"15s", "5min", "10min", "read committed"}));
        c.exec(kAddShipping, {QStringLiteral("BOAT")});
        QCOMPARE(shippingOf(database), (QStringList{"BOAT", "TRUCK"}));
    }

    // A window's dataset stores new rows and changes one: each kind of write goes
    // to the server prepared once and is run again, and the row as stored comes
    // back with the write itself (no statement reads it again by its identity).
    void aDatasetWritesThroughStatementsPreparedOnce()
    {
        BRIMVALE_REQUIRE_SERVER();
        testing::EngineDatabase database(QStringLiteral("postgresql"));
        Connection c;
        c.setConnectionString(database.connectionString());
        c.open();
        TableDataSet shipping(&c, QStringLiteral("tshipping"));
        shipping.open();
        for (const char* name : {"BOAT", "PLANE"}) {
            shipping.insert();
            shipping.setValue(QStringLiteral("shipping_name"), QString::fromLatin1(name));
            shipping.post();
        }
        const QStringList inserts = preparedOnServer(c, QStringLiteral("INSERT INTO \"tshipping\""));
        QCOMPARE(inserts.size(), 1);
        for (const char* name : {"RAIL", "SHIP"}) {
            shipping.edit();
            shipping.setValue(QStringLiteral("shipping_name"), QString::fromLatin1(name));
            shipping.post();
        }
        QCOMPARE(preparedOnServer(c, QStringLiteral("INSERT INTO \"tshipping\"")), inserts);
        QCOMPARE(preparedOnServer(c, QStringLiteral("UPDATE \"tshipping\"")).size(), 1);
        QCOMPARE(preparedOnServer(c, QStringLiteral("FROM \"tshipping\" WHERE")), QStringList());
        QCOMPARE(shipping.asString(QStringLiteral("shipping_name")), QStringLiteral("SHIP"));
        QCOMPARE(shippingOf(database), (QStringList{"BOAT", "SHIP", "TRUCK"}));
    }

    // What a write gives back is the row as the database holds it: the version a
    // new row got and each save's raise of it, so that the next save of this desk
    // is taken and a save of another desk that read the row before is refused.
    void aWrittenRowComesBackAsStored_data() { addEngines(); }
    void aWrittenRowComesBackAsStored()
    {
        QFETCH(QString, engine);
        REQUIRE_ENGINE(engine);
        testing::EngineDatabase database(engine);
        Connection c;
        c.setConnectionString(database.connectionString());
        c.open();
        TableDataSet products(&c, QStringLiteral("tproduct"));
        products.open();
        products.insert();
        products.setValue(QStringLiteral("product_id"), QStringLiteral("P1"));
        products.setValue(QStringLiteral("product_price"), 120);
        products.post();
        QCOMPARE(products.asInteger(QStringLiteral("row_version")), 0);
        Connection otherDesk;
        otherDesk.setConnectionString(database.connectionString());
        otherDesk.open();
        TableDataSet stale(&otherDesk, QStringLiteral("tproduct"));
        stale.open();
        for (int price : {130, 140}) {
            products.edit();
            products.setValue(QStringLiteral("product_price"), price);
            products.post();
        }
        QCOMPARE(products.asInteger(QStringLiteral("row_version")), 2);
        QCOMPARE(products.asInteger(QStringLiteral("product_price")), 140);
        stale.edit();
        stale.setValue(QStringLiteral("product_price"), 999);
        try {
            stale.post();
            QFAIL("a save over a row changed at another desk was taken");
        } catch (const DbError& e) {
            QVERIFY2(e.text().contains(QLatin1String("another desk")), qPrintable(e.text()));
        }
        QSqlQuery q(otherDesk.database());
        QVERIFY(q.exec(QStringLiteral("SELECT product_id, product_price, row_version FROM tproduct")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString(),
                 QStringLiteral("P1|140|2"));
        QVERIFY(!q.next());
    }

    // The server dropped the desk's session between two saves: the server forgot
    // its prepared statements with it. The save then fails with the lost
    // connection's words, and the same save made again works on a new session.
    void aSaveAfterTheServerDroppedTheConnectionPreparesAgain()
    {
        BRIMVALE_REQUIRE_SERVER();
        testing::EngineDatabase database(QStringLiteral("postgresql"));
        Connection c;
        c.setConnectionString(database.connectionString());
        c.open();
        c.exec(kAddShipping, {QStringLiteral("BOAT")});
        testing::execOnServer({QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                              "WHERE datname = '%1' AND pid <> pg_backend_pid()")
                                   .arg(database.server()->name())});
        try {
            Transaction transaction(c);
            c.exec(kAddShipping, {QStringLiteral("PLANE")});
            transaction.commit();
            QFAIL("a save on a dropped connection was reported as done");
        } catch (const DbError& e) {
            QVERIFY2(e.text().contains(QLatin1String("was lost")), qPrintable(e.text()));
        }
        Transaction transaction(c);
        c.exec(kAddShipping, {QStringLiteral("PLANE")});
        transaction.commit();
        QCOMPARE(shippingOf(database), (QStringList{"BOAT", "PLANE", "TRUCK"}));
    }

    // A statement failed without a word to the connection (sent past it): the
    // server refuses the rest of the transaction and would answer COMMIT with a
    // silent ROLLBACK. The commit says the changes were undone, and nothing of them is kept.
    void aCommitRefusesATransactionTheEngineEnded_data() { addEngines(); }
    void aCommitRefusesATransactionTheEngineEnded()
    {
        QFETCH(QString, engine);
        REQUIRE_ENGINE(engine);
        testing::EngineDatabase database(engine);
        Connection c;
        c.setConnectionString(database.connectionString());
        c.open();
        Transaction transaction(c);
        c.exec(kAddShipping, {QStringLiteral("BOAT")});
        QSqlQuery past(c.database());
        QVERIFY(!past.exec(QStringLiteral("INSERT INTO tshipping (shipping_name) VALUES ('TRUCK')")));
        if (engine == QLatin1String("postgresql")) {
            try {
                transaction.commit();
                QFAIL("the commit of a transaction the server had ended was reported as done");
            } catch (const DbError& e) {
                QVERIFY(!e.text().isEmpty());
            }
            QCOMPARE(shippingOf(database), QStringList{"TRUCK"});
        } else {
            // SQLite refuses the one statement and keeps the transaction.
            transaction.commit();
            QCOMPARE(shippingOf(database), (QStringList{"BOAT", "TRUCK"}));
        }
        // The connection goes on: the next save is stored.
        c.exec(kAddShipping, {QStringLiteral("RAIL")});
        QVERIFY(shippingOf(database).contains(QStringLiteral("RAIL")));
    }

    // A lookup reads the first row of a statement and gives it back. On the file,
    // a read left open would keep another desk from storing anything (SQLite
    // gives no writer the file while a read is open on it).
    void aStatementGivenBackHoldsNoReadOpen()
    {
        testing::EngineDatabase database(QStringLiteral("sqlite"));
        Connection c;
        c.setConnectionString(database.connectionString());
        c.open();
        for (int round = 0; round < 2; ++round) {
            Statement lookup = c.prepared(QStringLiteral("SELECT payment_name FROM tpayment ORDER BY 1"));
            lookup.run();
            QVERIFY(lookup->next());
            QCOMPARE(lookup->value(0).toString(), QStringLiteral("CASH"));
        }
        // Another desk, that waits for nobody.
        QSqlDatabase other =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other-desk"));
        other.setDatabaseName(database.file()->path());
        other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        QVERIFY(other.open());
        {
            QSqlQuery write(other);
            QVERIFY2(write.exec(QStringLiteral("INSERT INTO tshipping (shipping_name) VALUES ('BOAT')")),
                     qPrintable(write.lastError().text()));
        }
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other-desk"));
        QCOMPARE(shippingOf(database), (QStringList{"BOAT", "TRUCK"}));
    }

    // While one reader goes through the payment terms, each one is looked up with
    // the same statement text: the inner lookups get a statement of their own, and
    // the outer reader still reads every row.
    void aStatementInUseIsNotLentTwice_data() { addEngines(); }
    void aStatementInUseIsNotLentTwice()
    {
        QFETCH(QString, engine);
        REQUIRE_ENGINE(engine);
        testing::EngineDatabase database(engine);
        Connection c;
        c.setConnectionString(database.connectionString());
        c.open();
        const QString sql =
            QStringLiteral("SELECT payment_name FROM tpayment WHERE payment_name >= ? ORDER BY payment_name");
        Statement outer = c.prepared(sql);
        outer.run({QStringLiteral("")});
        QStringList seen;
        while (outer->next()) {
            const QString name = outer->value(0).toString();
            Statement inner = c.prepared(sql);
            inner.run({name});
            QVERIFY(inner->next());
            seen << name + QStringLiteral("=") + inner->value(0).toString();
        }
        QCOMPARE(seen, (QStringList{"CASH=CASH", "CREDIT 30=CREDIT 30", "CREDIT 60=CREDIT 60"}));
    }

    // A write whose values are bound straight through SQLite stores each value as
    // the driver stores it (the same storage class and the same value), so that a
    // file filled this way is the file the driver would have written; a value of
    // another type goes through the driver. On a server it is the driver's write.
    void aWriteStoresEachValueAsTheDriverDoes_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QVariant>("value");
        const QList<std::pair<const char*, QVariant>> values = {
            {"no value", QVariant()},
            {"a null text", QVariant(QString())},
            {"an empty text", QVariant(QStringLiteral(""))},
            {"a Thai text", QVariant(QStringLiteral("ใบกำกับภาษี"))},
            {"a whole number", QVariant(-42)},
            {"a flag", QVariant(true)},
            {"a large whole number", QVariant(Q_INT64_C(9007199254740993))},
            {"an unsigned number", QVariant(4000000000u)},
            {"a fraction", QVariant(0.1 + 0.2)},
            {"bytes", QVariant(QByteArray("\0\1x", 3))},
            {"a date (through the driver)", QVariant(QDate(2024, 2, 29))},
        };
        for (const char* engine : {"sqlite", "postgresql"})
            for (const auto& [name, value] : values)
                // A text column on the server takes no bytes.
                if (qstrcmp(engine, "sqlite") == 0 || value.typeId() != QMetaType::QByteArray)
                    QTest::newRow(
                        qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(engine), QLatin1String(name))))
                        << QString::fromLatin1(engine) << value;
    }
    void aWriteStoresEachValueAsTheDriverDoes()
    {
        QFETCH(QString, engine);
        QFETCH(QVariant, value);
        REQUIRE_ENGINE(engine);
        testing::EngineDatabase database(engine);
        Connection c;
        c.setConnectionString(database.connectionString());
        c.open();
        const bool onServer = engine == QLatin1String("postgresql");
        // A column without a type keeps what was bound on the file; text on the server.
        c.execDirect(onServer ? QStringLiteral("CREATE TABLE bound (way TEXT, v TEXT)")
                              : QStringLiteral("CREATE TABLE bound (way TEXT, v)"));
        const QString insert = QStringLiteral("INSERT INTO bound (way, v) VALUES (?, ?)");
        db::Transaction transaction(c);
        c.exec(insert, {QStringLiteral("driver"), value});
        c.execWrite(insert, {QStringLiteral("direct"), value});
        c.execWrite(insert, {QStringLiteral("direct again"), value});
        transaction.commit();
        const QString stored = onServer
                                   ? QStringLiteral("SELECT way, coalesce(v, 'NULL') FROM bound")
                                   : QStringLiteral("SELECT way, typeof(v) || ' ' || quote(v) FROM bound");
        QSqlQuery q(c.database());
        QVERIFY(q.exec(stored + QStringLiteral(" ORDER BY way")));
        QStringList rows;
        while (q.next())
            rows << q.value(1).toString();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[1], rows[0]);
        QCOMPARE(rows[2], rows[0]);
    }

    // A write that fails says what the driver's would have said, the open
    // transaction stands (a refused row does not end it) and the statement runs
    // again afterwards.
    void aFailedWriteSaysWhatTheDriverSays_data() { addEngines(); }
    void aFailedWriteSaysWhatTheDriverSays()
    {
        QFETCH(QString, engine);
        REQUIRE_ENGINE(engine);
        testing::EngineDatabase database(engine);
        Connection c;
        c.setConnectionString(database.connectionString());
        c.open();
        c.exec(kAddShipping, {QStringLiteral("BOAT")});
        QString driverSays;
        try {
            c.exec(kAddShipping, {QStringLiteral("BOAT")});
            QFAIL("a second BOAT was taken");
        } catch (const DbError& e) {
            driverSays = e.text();
        }
        db::Transaction transaction(c);
        try {
            c.execWrite(kAddShipping, {QStringLiteral("BOAT")});
            QFAIL("a second BOAT was taken through SQLite");
        } catch (const DbError& e) {
            QCOMPARE(e.text(), driverSays);
        }
        if (engine == QLatin1String("postgresql")) {
            // The server refuses the rest of a transaction after any failure.
            QVERIFY(!c.transactionStands());
            return;
        }
        QVERIFY(c.transactionStands());
        c.execWrite(kAddShipping, {QStringLiteral("TRAIN")});
        transaction.commit();
        QVERIFY(shippingOf(database).contains(QStringLiteral("TRAIN")));
    }
};

QTEST_GUILESS_MAIN(PreparedStatementsTest)
#include "tst_prepared_statements.moc"
