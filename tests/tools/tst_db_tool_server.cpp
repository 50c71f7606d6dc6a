// brimvale-db's server commands, run as the user runs them: pg-init, link,
// unlink, copy-to-pg, and check and backup on a server.

#include "data/database_file.h"
#include "data/server_database.h"
#include "platform/db/connection.h"
#include "test_support.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {

int runTool(const QStringList& args, QString* output = nullptr)
{
    QProcess process;
    process.start(QStringLiteral(BRIMVALE_DB_PROGRAM), args);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    const QString text = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    if (output)
        *output = text;
    return process.exitCode();
}

// The rows a statement yields on a database of the test server, cells joined by "|".
QStringList serverRows(const testing::TempServerDatabase& server, const QString& sql)
{
    db::Connection connection;
    connection.setConnectionString(server.connectionString());
    connection.open();
    return testing::rowsOn(connection.database(), sql);
}

} // namespace

class TestDbToolServer : public QObject
{
    Q_OBJECT

private slots:
    void pgInitMakesTheSchemaOnlyInAnEmptyDatabase()
    {
        BRIMVALE_REQUIRE_SERVER();
        testing::TempServerDatabase empty(true);
        QString output;
        QCOMPARE(runTool({"pg-init", empty.serverText()}, &output), 0);
        QVERIFY2(!output.contains(qEnvironmentVariable("BRIMVALE_TEST_PG")), qPrintable(output));
        QCOMPARE(serverRows(empty, "SELECT application_id, schema_version FROM tbrimvale_meta"),
                 QStringList{QStringLiteral("1112690006|%1").arg(data::kSchemaVersion)});
        QCOMPARE(serverRows(empty, "SELECT shipping_name FROM tshipping"), QStringList{"TRUCK"});
        // A second time the database is no longer empty: refused, nothing changed.
        QCOMPARE(runTool({"pg-init", empty.serverText()}, &output), 1);
        QVERIFY2(output.contains("is not empty"), qPrintable(output));
        QCOMPARE(serverRows(empty, "SELECT shipping_name FROM tshipping"), QStringList{"TRUCK"});
    }

    void linkNamesOnlyAServerThatHoldsOurSchema()
    {
        BRIMVALE_REQUIRE_SERVER();
        testing::TempDatabase file;
        testing::TempServerDatabase empty(true);
        QString output;
        QCOMPARE(runTool({"link", file.path(), empty.serverText()}, &output), 1);
        QVERIFY2(output.contains("is not a database of this program"), qPrintable(output));
        QCOMPARE(data::ServerLinkOfFile(file.path()), QString());

        testing::TempServerDatabase server;
        QCOMPARE(runTool({"link", file.path(), server.serverText()}, &output), 0);
        QCOMPARE(data::ServerLinkOfFile(file.path()), server.serverText());
        QCOMPARE(runTool({"unlink", file.path()}, &output), 0);
        QCOMPARE(data::ServerLinkOfFile(file.path()), QString());
        QCOMPARE(runTool({"check", file.path()}, &output), 0);
    }

    // The demo data go to the server whole; check agrees there; a second copy
    // into the same database is refused and changes nothing.
    void copyToPgCopiesEveryRowAndCheckAgrees()
    {
        BRIMVALE_REQUIRE_SERVER();
        QTemporaryDir dir;
        const QString file = dir.filePath("demo.mdb");
        QString output;
        QCOMPARE(runTool({"demo", "--invoices", "30", file}, &output), 0);
        // A contact with a Thai name, and a price needing every bit.
        {
            db::Connection c;
            c.setConnectionString("Data Source=" + db::Connection::quotedValue(file));
            c.open();
            c.exec("INSERT INTO tcontact (contact_ID, contact_name, customer_id) VALUES (9041, ?, 'X')",
                   {QString::fromUtf8("คุณสมชาย")});
            c.exec("UPDATE tconfig SET default_discount = 1e15 + 0.5");
        }
        testing::TempServerDatabase server;
        QCOMPARE(runTool({"copy-to-pg", file, server.serverText()}, &output), 0);
        for (const char* table : {"tcustomer", "tproduct", "tinvoice_master", "tinvoice_detail", "tcontact",
                                  "tpayment", "tshipping", "tconfig"}) {
            const QString count = QStringLiteral("SELECT count(*) FROM %1").arg(table);
            QCOMPARE(serverRows(server, count), testing::rowsOfFile(file, count));
        }
        QCOMPARE(serverRows(server, "SELECT contact_name FROM tcontact WHERE \"contact_ID\" = 9041"),
                 QStringList{QString::fromUtf8("คุณสมชาย")});
        QCOMPARE(serverRows(server, "SELECT default_discount = 1e15 + 0.5 FROM tconfig"),
                 QStringList{"true"});
        QCOMPARE(serverRows(server, "SELECT invoice_id, item_id FROM tinvoice_detail ORDER BY row_id"),
                 testing::rowsOfFile(file, "SELECT invoice_id, item_id FROM tinvoice_detail ORDER BY rowid"));
        QCOMPARE(runTool({"check", server.serverText()}, &output), 0);
        QVERIFY2(output.contains("intact"), qPrintable(output));
        QCOMPARE(runTool({"migrate", server.serverText()}, &output), 0);
        QVERIFY2(output.contains("already, nothing to do"), qPrintable(output));

        const QStringList before = serverRows(server, "SELECT count(*) FROM tinvoice_detail");
        QCOMPARE(runTool({"copy-to-pg", file, server.serverText()}, &output), 1);
        QVERIFY2(output.contains("already holds data"), qPrintable(output));
        QCOMPARE(serverRows(server, "SELECT count(*) FROM tinvoice_detail"), before);
    }

    // A copy that fails halfway leaves the server as pg-init made it.
    void aCopyThatFailsLeavesNothingBehind()
    {
        BRIMVALE_REQUIRE_SERVER();
        testing::TempDatabase file;
        // SQLite keeps a text longer than its column; the server refuses it.
        file.exec(
            {"INSERT INTO tcustomer (customer_id) VALUES ('CUS-1')",
             "INSERT INTO tproduct (product_id, product_name) VALUES ('PRD-1', '" + QString(60, 'x') + "')"});
        testing::TempServerDatabase server;
        QString output;
        QCOMPARE(runTool({"copy-to-pg", file.path(), server.serverText()}, &output), 1);
        QVERIFY2(output.contains("tproduct"), qPrintable(output));
        QCOMPARE(serverRows(server, "SELECT count(*) FROM tcustomer"), QStringList{"0"});
        QCOMPARE(serverRows(server, "SELECT shipping_name FROM tshipping"), QStringList{"TRUCK"});
    }

    void checkFindsDisagreementsOnTheServer()
    {
        BRIMVALE_REQUIRE_SERVER();
        testing::TempServerDatabase server;
        server.exec(
            {"INSERT INTO tinvoice_detail (invoice_id, item_id, item_total) VALUES ('INV-9', 'P', 5)"});
        QString output;
        QCOMPARE(runTool({"check", server.serverText()}, &output), 1);
        QVERIFY2(output.contains("invoice 'INV-9' is missing"), qPrintable(output));
        QVERIFY2(!output.contains("kept"), qPrintable(output));

        server.exec({"UPDATE tinvoice_line_sums SET line_count = 3",
                     "INSERT INTO tinvoice_line_sums (invoice_id, line_count) VALUES ('inv-9', 1)"});
        QCOMPARE(runTool({"check", server.serverText()}, &output), 1);
        QVERIFY2(output.contains("invoice 'INV-9': the line count and sums kept for it do not agree with its "
                                 "lines (line_count is 3, its lines give 1)"),
                 qPrintable(output));
        QVERIFY2(output.contains("invoice 'inv-9': a line count and sums are kept for it (1 line(s)), but it "
                                 "has no lines"),
                 qPrintable(output));
    }

    void backupOfAServerIsADumpAndNeverOverwrites()
    {
        BRIMVALE_REQUIRE_SERVER();
        testing::TempServerDatabase server;
        QTemporaryDir dir;
        const QString copy = dir.filePath("shop.dump");
        QString output;
        QCOMPARE(runTool({"backup", server.serverText(), copy}, &output), 0);
        QFile dump(copy);
        QVERIFY(dump.open(QIODevice::ReadOnly));
        QCOMPARE(dump.read(5), QByteArray("PGDMP"));
        dump.close();
        QCOMPARE(runTool({"backup", server.serverText(), copy}, &output), 1);
        QVERIFY2(output.contains("already exists"), qPrintable(output));
    }
};

QTEST_GUILESS_MAIN(TestDbToolServer)
#include "tst_db_tool_server.moc"
