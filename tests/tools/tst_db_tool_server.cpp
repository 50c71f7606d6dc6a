// brimvale-db's server commands, run as the user runs them: pg-init, link,
// unlink, copy-to-pg, and check and backup on a server.

#include "data/database_file.h"
#include "data/server_database.h"
#include "data/server_password.h"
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

// Runs the built brimvale-db program with the given arguments and returns its exit code. It waits
// at most 120 s and returns -1 on a timeout or a crash, so such a run never matches the 0 or 1 the
// tests expect. When output is given, it receives stdout followed by stderr as one text, not
// interleaved, which is why the tests only ask whether a message is contained in it.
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
    // The connection is opened from the test server's connection string without checking the
    // result; rowsOn then reads through that connection's QSqlDatabase.
    db::Connection connection;
    connection.setConnectionString(server.connectionString());
    connection.open();
    return testing::rowsOn(connection.database(), sql);
}

} // namespace

// Each private slot is one test that QTest runs in declaration order. A slot ending in _data
// supplies the rows for the slot of the same name. Every test that touches a server first calls
// BRIMVALE_REQUIRE_SERVER.
class TestDbToolServer : public QObject
{
    Q_OBJECT

private slots:
    void pgInitMakesTheSchemaOnlyInAnEmptyDatabase()
    {
        BRIMVALE_REQUIRE_SERVER();
        // Built with true, the database starts empty, as pg-init requires; the default-built
        // TempServerDatabase in later tests already holds the schema, which is why link accepts
        // it.
        testing::TempServerDatabase empty(true);
        QString output;
        QCOMPARE(runTool({"pg-init", empty.serverText()}, &output), 0);
        QVERIFY2(!output.contains(qEnvironmentVariable("BRIMVALE_TEST_PG")), qPrintable(output));
        // serverRows joins the cells with "|", so the one meta row reads as "id|version" and must
        // carry the current data::kSchemaVersion.
        QCOMPARE(serverRows(empty, "SELECT application_id, schema_version FROM tbrimvale_meta"),
                 QStringList{QStringLiteral("1112690006|%1").arg(data::kSchemaVersion)});
        QCOMPARE(serverRows(empty, "SELECT shipping_name FROM tshipping"), QStringList{"TRUCK"});
        // A second time the database is no longer empty: refused, nothing changed.
        QCOMPARE(runTool({"pg-init", empty.serverText()}, &output), 1);
        QVERIFY2(output.contains("is not empty"), qPrintable(output));
        QCOMPARE(serverRows(empty, "SELECT shipping_name FROM tshipping"), QStringList{"TRUCK"});
    }

    // "Empty" means empty in every schema and of every kind of object, not only
    // the tables of the schema the connection starts in.
    void pgInitRefusesADatabaseThatHoldsAnything_data()
    {
        // statements are run on a fresh empty database, and named is the text the refusal must
        // contain: the kind of object, then its schema-qualified name, or for a large object its
        // OID.
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("named");
        QTest::newRow("a table with rows in another schema")
            << QStringList{"CREATE SCHEMA acct", "CREATE TABLE acct.ledger (amount numeric)",
                           "INSERT INTO acct.ledger VALUES (100.25)"}
            << "table acct.ledger";
        QTest::newRow("an empty schema of its own") << QStringList{"CREATE SCHEMA acct"} << "schema acct";
        QTest::newRow("a sequence") << QStringList{"CREATE SEQUENCE public.order_no"}
                                    << "sequence public.order_no";
        QTest::newRow("an enum") << QStringList{"CREATE TYPE public.mood AS ENUM ('ok')"}
                                 << "type public.mood";
        // Enums, domains and composite types are all reported with the same word, "type".
        QTest::newRow("a domain") << QStringList{"CREATE DOMAIN public.amount AS numeric"}
                                  << "type public.amount";
        QTest::newRow("a composite type")
            << QStringList{"CREATE TYPE public.pair AS (a int, b int)"} << "type public.pair";
        QTest::newRow("a function in another schema")
            << QStringList{"CREATE SCHEMA util",
                           "CREATE FUNCTION util.one() RETURNS int LANGUAGE sql AS 'SELECT 1'"}
            << "function util.one";
        QTest::newRow("a view") << QStringList{"CREATE VIEW public.v AS SELECT 1 AS one"} << "view public.v";
        // lo_create(4242) makes a large object with OID 4242; it lives outside any schema's
        // tables, so only a check of large objects can see it.
        QTest::newRow("a large object") << QStringList{"SELECT lo_create(4242)"} << "large object 4242";
    }
    void pgInitRefusesADatabaseThatHoldsAnything()
    {
        BRIMVALE_REQUIRE_SERVER();
        QFETCH(QStringList, statements);
        QFETCH(QString, named);
        testing::TempServerDatabase database(true);
        // The statements run in list order, so a schema is created before anything placed in it.
        database.exec(statements);
        QString output;
        QCOMPARE(runTool({"pg-init", database.serverText()}, &output), 1);
        QVERIFY2(output.contains("is not empty") && output.contains(named), qPrintable(output));
        // Nothing of ours was made, and what was there is as it was.
        QCOMPARE(serverRows(database, "SELECT count(*) FROM pg_class WHERE relname = 'tbrimvale_meta'"),
                 QStringList{"0"});
        // Only this row puts data in its object, so only here can the value be read back to show
        // it survived.
        if (named == "table acct.ledger")
            QCOMPARE(serverRows(database, "SELECT amount FROM acct.ledger"), QStringList{"100.25"});
    }

    void linkNamesOnlyAServerThatHoldsOurSchema()
    {
        BRIMVALE_REQUIRE_SERVER();
        testing::TempDatabase file;
        testing::TempServerDatabase empty(true);
        QString output;
        // Linking to an empty server is refused, because it lacks the program's schema.
        QCOMPARE(runTool({"link", file.path(), empty.serverText()}, &output), 1);
        QVERIFY2(output.contains("is not a database of this program"), qPrintable(output));
        // An empty string from serverLinkOfFile means the file holds no link, so the refused link
        // wrote nothing into the file.
        QCOMPARE(data::serverLinkOfFile(file.path()), QString());

        testing::TempServerDatabase server;
        QCOMPARE(runTool({"link", file.path(), server.serverText()}, &output), 0);
        QCOMPARE(data::serverLinkOfFile(file.path()), server.serverText());
        QCOMPARE(runTool({"unlink", file.path()}, &output), 0);
        QCOMPARE(data::serverLinkOfFile(file.path()), QString());
        // After unlink the file still passes check, showing link and unlink leave it a sound
        // database.
        QCOMPARE(runTool({"check", file.path()}, &output), 0);
    }

    // The password goes to the program's password file (libpq's format, mode
    // 0600), never into the database file, which no other user may read.
    void linkKeepsThePasswordOutOfTheFile()
    {
        BRIMVALE_REQUIRE_SERVER();
        testing::TempDatabase file;
        QFile::setPermissions(file.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        testing::TempServerDatabase server;
        const QString withoutPassword = data::withoutPassword(server.serverText());
        // Once the C++ escapes are resolved, the password is s3cr:et\x;y inside double quotes; the
        // ':' and '\' are special in the password file, the ';' in the connection string.
        const QString withPassword = withoutPassword + ";password=\"s3cr:et\\x;y\"";
        QString output;
        QCOMPARE(runTool({"link", file.path(), withPassword}, &output), 0);
        QVERIFY2(!output.contains("s3cr"), qPrintable(output));
        QVERIFY(!testing::fileBytes(file.path()).contains("s3cr"));
        QCOMPARE(data::serverLinkOfFile(file.path()), withoutPassword);
        QCOMPARE(QFile::permissions(file.path()) & (QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        const QString passwords = data::serverPasswordFile();
        // ReadUser and WriteUser are masked out, and the rest must be exactly ReadOwner and
        // WriteOwner, which is mode 0600: no execute bit and nothing for group or others.
        QCOMPARE(QFile::permissions(passwords) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        auto value = [&](const char* key) { return db::Connection::valueOf(withoutPassword, key); };
        // The expected password-file line is host:port:database:user:password, with ':' and '\'
        // escaped by a backslash and ';' kept. In the C++ literal, s3cr\\:et\\\\x;y is the text
        // s3cr\:et\\x;y, the escaped form of s3cr:et\x;y.
        const QString line = QString("%1:%2:%3:%4:s3cr\\:et\\\\x;y\n")
                                 .arg(value("host"), value("port"), value("database"), value("user"));
        QVERIFY2(QString::fromUtf8(testing::fileBytes(passwords)).contains(line),
                 qPrintable(QString::fromUtf8(testing::fileBytes(passwords))));
        // The program reaches the server through the link as it stands.
        db::Connection connection;
        // The link stored in the file has no password; the connection must still open from it
        // through data::serverConnectionString.
        connection.setConnectionString(data::serverConnectionString(data::serverLinkOfFile(file.path())));
        connection.open();
        QVERIFY(connection.isOpen());
        // Opening the connection must not have widened the password file's access to group or
        // others.
        QCOMPARE(QFile::permissions(passwords) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        // A server's backup holds its data: for the owner's eyes only.
        const QString copy = file.folder() + "/server.dump";
        QCOMPARE(runTool({"backup", "--server", withoutPassword, copy}, &output), 0);
        QCOMPARE(QFile::permissions(copy) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
    }

    // A file linked by an older version holds the password in its row: on first
    // use it moves to the password file and out of the file, in one step.
    void anOldLinkWithAPasswordIsMovedOutOnFirstUse()
    {
        // No server is needed: only the database file and the password file are read and written.
        testing::TempDatabase file;
        // The link table is made by hand, with the password inside connection_text, as an older
        // version stored it.
        file.exec({"CREATE TABLE tserver_link (connection_text TEXT NOT NULL)",
                   "INSERT INTO tserver_link VALUES ('host=db.shop;port=6543;database=shop;user=desk;"
                   "password=old:pw;sslmode=require')"});
        QFile::remove(data::serverPasswordFile());
        // Reading the link returns it without the password and with the other keys in their order,
        // sslmode included.
        QCOMPARE(data::serverLinkOfFile(file.path()),
                 QString("host=db.shop;port=6543;database=shop;user=desk;sslmode=require"));
        QCOMPARE(testing::rowsOfFile(file.path(), "SELECT connection_text FROM tserver_link"),
                 QStringList{"host=db.shop;port=6543;database=shop;user=desk;sslmode=require"});
        QVERIFY(!testing::fileBytes(file.path()).contains("old:pw"));
        // Only host, port, database and user go into the line; the ':' in old:pw is escaped, and
        // sslmode does not appear.
        QCOMPARE(testing::fileBytes(data::serverPasswordFile()),
                 QByteArray("db.shop:6543:shop:desk:old\\:pw\n"));
        // Read again, it stays as it is now.
        const QByteArray after = testing::fileBytes(file.path());
        QCOMPARE(data::serverLinkOfFile(file.path()),
                 QString("host=db.shop;port=6543;database=shop;user=desk;sslmode=require"));
        QCOMPARE(testing::fileBytes(file.path()), after);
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
            // quotedValue wraps the path, so a path with spaces or ';' stays one value of the
            // connection string.
            c.setConnectionString("Data Source=" + db::Connection::quotedValue(file));
            c.open();
            c.exec("INSERT INTO tcontact (contact_ID, contact_name, customer_id) VALUES (9041, ?, 'X')",
                   {QString::fromUtf8("คุณสมชาย")});
            c.exec("UPDATE tconfig SET default_discount = 1e15 + 0.5");
        }
        testing::TempServerDatabase server;
        QCOMPARE(runTool({"copy-to-pg", file, server.serverText()}, &output), 0);
        // Row counts of every table are compared between the server and the file.
        for (const char* table : {"tcustomer", "tproduct", "tinvoice_master", "tinvoice_detail", "tcontact",
                                  "tpayment", "tshipping", "tconfig"}) {
            const QString count = QStringLiteral("SELECT count(*) FROM %1").arg(table);
            QCOMPARE(serverRows(server, count), testing::rowsOfFile(file, count));
        }
        // The column is quoted on the server because PostgreSQL folds unquoted names to lower
        // case, and contact_ID would then not be found.
        QCOMPARE(serverRows(server, "SELECT contact_name FROM tcontact WHERE \"contact_ID\" = 9041"),
                 QStringList{QString::fromUtf8("คุณสมชาย")});
        QCOMPARE(serverRows(server, "SELECT default_discount = 1e15 + 0.5 FROM tconfig"),
                 QStringList{"true"});
        // Pairing the server's row_id order with SQLite's rowid order shows the lines keep their
        // order through the copy.
        QCOMPARE(serverRows(server, "SELECT invoice_id, item_id FROM tinvoice_detail ORDER BY row_id"),
                 testing::rowsOfFile(file, "SELECT invoice_id, item_id FROM tinvoice_detail ORDER BY rowid"));
        QCOMPARE(runTool({"check", "--server", server.serverText()}, &output), 0);
        QVERIFY2(output.contains("intact"), qPrintable(output));
        // On a freshly copied server migrate finds the schema already current.
        QCOMPARE(runTool({"migrate", "--server", server.serverText()}, &output), 0);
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
        // Zero customers shows the tcustomer rows copied before the failure were undone too.
        QCOMPARE(serverRows(server, "SELECT count(*) FROM tcustomer"), QStringList{"0"});
        QCOMPARE(serverRows(server, "SELECT shipping_name FROM tshipping"), QStringList{"TRUCK"});
    }

    void checkFindsDisagreementsOnTheServer()
    {
        BRIMVALE_REQUIRE_SERVER();
        testing::TempServerDatabase server;
        // The line names invoice INV-9, which has no invoice row.
        server.exec(
            {"INSERT INTO tinvoice_detail (invoice_id, item_id, item_total) VALUES ('INV-9', 'P', 5)"});
        QString output;
        QCOMPARE(runTool({"check", "--server", server.serverText()}, &output), 1);
        QVERIFY2(output.contains("invoice 'INV-9' is missing"), qPrintable(output));
        // At this stage only the missing invoice is reported, with no message about a kept line
        // count.
        QVERIFY2(!output.contains("kept"), qPrintable(output));

        server.exec({"UPDATE tinvoice_line_sums SET line_count = 3",
                     "INSERT INTO tinvoice_line_sums (invoice_id, line_count) VALUES ('inv-9', 1)"});
        QCOMPARE(runTool({"check", "--server", server.serverText()}, &output), 1);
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
        QCOMPARE(runTool({"backup", "--server", server.serverText(), copy}, &output), 0);
        QFile dump(copy);
        QVERIFY(dump.open(QIODevice::ReadOnly));
        // A dump file begins with PGDMP, the signature of PostgreSQL's custom dump format, so a
        // plain copy of the data would fail here.
        QCOMPARE(dump.read(5), QByteArray("PGDMP"));
        // The file is closed before the tool runs against the same path again.
        dump.close();
        // A second backup to an existing path is refused with exit code 1.
        QCOMPARE(runTool({"backup", "--server", server.serverText(), copy}, &output), 1);
        QVERIFY2(output.contains("already exists"), qPrintable(output));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, without a GUI; the .moc include is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestDbToolServer)
#include "tst_db_tool_server.moc"
