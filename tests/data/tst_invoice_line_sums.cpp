// The database keeps each invoice's line count and sums (tinvoice_line_sums) for
// the browser: after any write to the lines, on either engine, every kept row is
// what an aggregate over the lines gives, and there is no row for a number
// without lines.

#include "data/database_file.h"
#include "data/schema_migration.h"
#include "data/server_database.h"
#include "platform/db/connection.h"
#include "tax_document_step.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <memory>

namespace {

// Lines of three invoices, one without a number and one with an empty number;
// amounts that binary fractions do not hold exactly.
const QStringList kLines = {
    "INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty, item_extended, item_shipping, item_vatamt, "
    "item_total) VALUES "
    "('INV-1', 'P1', 2, 0.1, 0, 0.7, 0.8), "
    "('INV-1', 'P2', 1, 0.2, 5, 0.1, 0.3), "
    "('INV-1', 'P3', 9, 0.7, 0, 0.05, 0.75), "
    "('INV-2', 'P1', 3, 10.5, 0, 0.735, 11.235), "
    "('INV-3', 'P4', 1, 100, 0, 7, 107), "
    "(NULL, 'P5', 2, 6, 0, 0.42, 6.42), "
    "('', 'P6', 1, 0.3, 0, 0.02, 0.32)",
};

// A database of either engine from the real schema, and a connection to it.
struct EngineDatabase : testing::EngineDatabase
{
    explicit EngineDatabase(const QString& engine) : testing::EngineDatabase(engine)
    {
        connection.setConnectionString(connectionString());
        connection.open();
    }

    void run(const QStringList& statements) const { runOn(connection, statements); }
    static void runOn(const db::Connection& on, const QStringList& statements)
    {
        QSqlQuery q(on.database());
        for (const QString& s : statements)
            if (!q.exec(s))
                QFAIL(qPrintable(s + ": " + q.lastError().text()));
    }
    QStringList rows(const QString& sql) const { return testing::rowsOn(connection.database(), sql); }

    // A money value to nine places: sums of the same lines added in another
    // order may differ in their last bits.
    QString amount(const QString& expression) const
    {
        return onServer() ? QStringLiteral("round((%1)::numeric, 9)").arg(expression)
                          : QStringLiteral("printf('%.9f', %1)").arg(expression);
    }
    // The key as the engine compares invoice numbers: letter case aside in the
    // file, exactly on the server.
    QString key(const QString& expression) const
    {
        return onServer() ? expression : QStringLiteral("upper(%1)").arg(expression);
    }
    QStringList keptSums() const
    {
        return rows(QStringLiteral("SELECT %1, line_count, sum_qty, %2, %3, %4, %5 FROM tinvoice_line_sums "
                                   "ORDER BY 1")
                        .arg(key("invoice_id"), amount("sum_extended"), amount("sum_shipping"),
                             amount("sum_vatamt"), amount("sum_total")));
    }
    // Lines without a number and with an empty one are one group.
    QStringList sumsOfLines() const
    {
        return rows(QStringLiteral("SELECT %1 AS k, COUNT(*), SUM(item_qty), %2, %3, %4, %5 "
                                   "FROM tinvoice_detail GROUP BY k ORDER BY k")
                        .arg(key("coalesce(invoice_id, '')"), amount("SUM(item_extended)"),
                             amount("SUM(item_shipping)"), amount("SUM(item_vatamt)"),
                             amount("SUM(item_total)")));
    }

    db::Connection connection;
};

void addEngineRows(const char* name, const QStringList& writes)
{
    for (const char* engine : {"sqlite", "postgresql"})
        QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(engine), QLatin1String(name))))
            << QString::fromLatin1(engine) << writes;
}

void addEngines()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("postgresql") << "postgresql";
}

#define REQUIRE_ENGINE(engine)                                                                               \
    if (engine == QLatin1String("postgresql"))                                                               \
    BRIMVALE_REQUIRE_SERVER()

} // namespace

class TestInvoiceLineSums : public QObject
{
    Q_OBJECT

private slots:
    void everyWriteLeavesTheSumsOfTheLines_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("writes");
        addEngineRows("lines inserted",
                      {"INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty, item_total) "
                       "VALUES ('INV-4', 'P1', 1, 0.1), ('INV-1', 'P9', 4, 0.2)"});
        addEngineRows("a quantity and an amount edited",
                      {"UPDATE tinvoice_detail SET item_qty = 7, item_total = 0.6 WHERE item_id = 'P2'"});
        addEngineRows("a column that is not summed edited",
                      {"UPDATE tinvoice_detail SET item_name = 'Pen' WHERE invoice_id = 'INV-1'"});
        addEngineRows("a line moved to another invoice",
                      {"UPDATE tinvoice_detail SET invoice_id = 'INV-2' WHERE item_id = 'P3'"});
        addEngineRows("a line moved to a new invoice",
                      {"UPDATE tinvoice_detail SET invoice_id = 'INV-9' WHERE item_id = 'P3'"});
        addEngineRows("one line deleted", {"DELETE FROM tinvoice_detail WHERE item_id = 'P2'"});
        addEngineRows("every line of an invoice deleted",
                      {"DELETE FROM tinvoice_detail WHERE invoice_id = 'INV-1'"});
        addEngineRows("every line deleted", {"DELETE FROM tinvoice_detail"});
        addEngineRows("lines without a number added and removed",
                      {"INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty, item_total) "
                       "VALUES (NULL, 'P7', 1, 0.1), ('', 'P8', 2, 0.2)",
                       "DELETE FROM tinvoice_detail WHERE item_id IN ('P5', 'P8')"});
        addEngineRows("the line without a number deleted",
                      {"DELETE FROM tinvoice_detail WHERE item_id = 'P5'"});
        addEngineRows("every line without a number deleted",
                      {"DELETE FROM tinvoice_detail WHERE invoice_id IS NULL OR invoice_id = ''"});
        addEngineRows("a number given to the lines without one",
                      {"UPDATE tinvoice_detail SET invoice_id = 'INV-3' WHERE item_id IN ('P5', 'P6')"});
        addEngineRows("a line's number taken away",
                      {"UPDATE tinvoice_detail SET invoice_id = NULL WHERE item_id = 'P4'"});
        // One invoice in the file, two numbers on the server, as each groups them.
        addEngineRows("a number in another letter case",
                      {"INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty, item_total) "
                       "VALUES ('inv-1', 'P7', 5, 0.1)",
                       "DELETE FROM tinvoice_detail WHERE invoice_id = 'INV-1' AND item_id = 'P1'",
                       "UPDATE tinvoice_detail SET invoice_id = 'Inv-2' WHERE item_id = 'P2'"});
        addEngineRows("many small edits of one invoice",
                      {"UPDATE tinvoice_detail SET item_total = item_total + 0.1 WHERE invoice_id = 'INV-1'",
                       "UPDATE tinvoice_detail SET item_total = item_total - 0.1 WHERE invoice_id = 'INV-1'",
                       "UPDATE tinvoice_detail SET item_total = item_total * 3 WHERE invoice_id = 'INV-1'",
                       "UPDATE tinvoice_detail SET item_total = item_total / 3 WHERE invoice_id = 'INV-1'"});
        // TRUNCATE (the server's alone) fires no trigger for each line.
        QTest::newRow("postgresql, every line truncated")
            << "postgresql" << QStringList{"TRUNCATE tinvoice_detail"};
        addEngineRows("a transaction rolled back",
                      {"BEGIN", "DELETE FROM tinvoice_detail WHERE invoice_id = 'INV-1'",
                       "INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty, item_total) "
                       "VALUES ('INV-4', 'P1', 1, 0.1)",
                       "UPDATE tinvoice_detail SET invoice_id = 'INV-4' WHERE item_id = 'P4'", "ROLLBACK"});
    }
    void everyWriteLeavesTheSumsOfTheLines()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, writes);
        REQUIRE_ENGINE(engine);
        EngineDatabase db(engine);
        db.run(kLines);
        const QStringList afterFill = db.keptSums();
        QCOMPARE(afterFill, db.sumsOfLines());
        QCOMPARE(afterFill.size(), 4); // INV-1, INV-2, INV-3 and the lines without a number

        db.run(writes);

        QCOMPARE(db.keptSums(), db.sumsOfLines());
        if (writes.contains("ROLLBACK"))
            QCOMPARE(db.keptSums(), afterFill);
        // The browser reads its groups from the kept rows: the very sums of the aggregate.
        if (!db.onServer())
            QCOMPARE(
                db.rows("SELECT upper(invoice_id), line_count, sum_qty, sum_extended, sum_shipping, "
                        "sum_vatamt, sum_total FROM tinvoice_line_sums WHERE invoice_id <> '' ORDER BY 1"),
                db.rows("SELECT upper(invoice_id), COUNT(*), SUM(item_qty), SUM(item_extended), "
                        "SUM(item_shipping), SUM(item_vatamt), SUM(item_total) FROM tinvoice_detail "
                        "WHERE invoice_id <> '' GROUP BY invoice_id ORDER BY 1"));
    }

    // A database of the version before brought up to date: the kept sums hold
    // the lines that were there.
    void bringingUpToDateFillsTheSums_data() { addEngines(); }
    void bringingUpToDateFillsTheSums()
    {
        QFETCH(QString, engine);
        REQUIRE_ENGINE(engine);
        EngineDatabase db(engine);
        // The database as version 4 left it: no kept sums (nor the number marks
        // and the branch columns of the later steps), lines of every kind.
        db.run(testing::withoutTaxDocumentStep(db.onServer()));
        if (db.onServer())
            db.run({"DROP TABLE tinvoice_line_sums CASCADE",
                    "DROP FUNCTION tinvoice_detail_keep_sums, tinvoice_detail_emptied, "
                    "tinvoice_line_sums_refresh CASCADE",
                    "DROP TABLE tnumber_mark", "DROP VIEW loadconfig",
                    "ALTER TABLE tconfig DROP COLUMN branch_no",
                    "ALTER TABLE tcustomer DROP COLUMN customer_branch_no",
                    "CREATE VIEW loadconfig AS SELECT * FROM tconfig ORDER BY row_id LIMIT 1",
                    "UPDATE tbrimvale_meta SET schema_version = 4"});
        else
            db.run({"DROP TRIGGER tinvoice_detail_sums_insert", "DROP TRIGGER tinvoice_detail_sums_delete",
                    "DROP TRIGGER tinvoice_detail_sums_update", "DROP VIEW tinvoice_line_sums_refresh",
                    "DROP TABLE tinvoice_line_sums", "DROP TABLE tnumber_mark",
                    "ALTER TABLE tconfig DROP COLUMN branch_no",
                    "ALTER TABLE tcustomer DROP COLUMN customer_branch_no", "PRAGMA user_version = 4"});
        db.run(kLines);
        db.run({"INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty, item_total) "
                "VALUES ('inv-2', 'P7', 5, 0.1), (NULL, 'P8', 1, 0.2)"});

        if (db.onServer()) {
            QCOMPARE(data::migrateServerDatabase(db.connection), 4);
        } else {
            db.connection.close();
            QVERIFY(!data::migrateDatabaseFile(db.file()->path()).isEmpty());
            QCOMPARE(data::schemaVersionOfFile(db.file()->path()), data::kSchemaVersion);
            db.connection.open();
        }

        QCOMPARE(db.keptSums(), db.sumsOfLines());
        QCOMPARE(db.keptSums().size(), db.onServer() ? 5 : 4);
        // And the triggers keep them from here on.
        db.run({"DELETE FROM tinvoice_detail WHERE invoice_id = 'INV-2'",
                "INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty, item_total) "
                "VALUES ('INV-1', 'P8', 1, 0.3)"});
        QCOMPARE(db.keptSums(), db.sumsOfLines());
    }

    // Two desks save lines of one invoice at the same moment: the one that waits
    // works the invoice's row out after the other's lines are committed.
    void twoDesksAddingLinesToOneInvoiceKeepBoth_data()
    {
        QTest::addColumn<QString>("invoice");
        QTest::newRow("an invoice with lines") << "INV-1";
        QTest::newRow("a new invoice") << "INV-8";
    }
    void twoDesksAddingLinesToOneInvoiceKeepBoth()
    {
        QFETCH(QString, invoice);
        BRIMVALE_REQUIRE_SERVER();
        EngineDatabase db("postgresql");
        db.run(kLines);
        const QString insert = QStringLiteral("INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty, "
                                              "item_total) VALUES ('%1', '%2', %3, 0.1)");
        db.run({"BEGIN", insert.arg(invoice, "A").arg(2)});

        QString otherDesk;
        std::unique_ptr<QThread> desk(QThread::create([&] {
            db::Connection other;
            other.setConnectionString(db.connectionString());
            other.open();
            QSqlQuery q(other.database());
            for (const QString& s :
                 {QStringLiteral("BEGIN"), insert.arg(invoice, "B").arg(3), QStringLiteral("COMMIT")})
                if (!q.exec(s))
                    otherDesk = q.lastError().text();
        }));
        desk->start();
        // The other desk waits for this one's lock on the invoice's row (seen from
        // a third connection: a transaction sees the server's activity as it was).
        db::Connection watcher;
        watcher.setConnectionString(db.connectionString());
        watcher.open();
        QElapsedTimer waited;
        waited.start();
        while (testing::rowsOn(watcher.database(),
                               "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                               "AND wait_event_type = 'Lock'") != QStringList{"1"}) {
            QVERIFY2(waited.elapsed() < 10000, "the other desk never waited for the invoice's row");
            QThread::msleep(20);
        }
        db.run({"COMMIT"});
        QVERIFY(desk->wait(10000));
        QCOMPARE(otherDesk, QString());

        QCOMPARE(db.keptSums(), db.sumsOfLines());
        const int before = invoice == QLatin1String("INV-1") ? 3 : 0;
        QCOMPARE(db.rows(QStringLiteral("SELECT line_count FROM tinvoice_line_sums WHERE invoice_id = '%1'")
                             .arg(invoice)),
                 QStringList{QString::number(before + 2)});
    }
};

QTEST_GUILESS_MAIN(TestInvoiceLineSums)
#include "tst_invoice_line_sums.moc"
