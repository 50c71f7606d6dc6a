// Start-up with a database file that names a PostgreSQL server: the program
// works on the server, or ends with one warning when it cannot be reached.

#include "app/main_window.h"
#include "data/data_module.h"
#include "data/database_file.h"
#include "data/server_database.h"
#include "data/server_password.h"
#include "platform/db/sql_dialect.h"
#include "program_start.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// A port on which nothing listens here: the connection is refused at once.
int closedPort()
{
    // The same value goes into the link text and into the expected message, so the two always
    // agree.
    return 1;
}

// Sets environment variables for one test and puts back what was there.
class EnvironmentOverride
{
public:
    // Setting the same name twice saves it twice; the destructor walks the list backwards, so the
    // value from before the first call is the one left in place.
    void set(const char* name, const QByteArray& value)
    {
        // wasSet is kept apart from value because qgetenv gives an empty array both for an unset
        // variable and for one set to empty.
        m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv(name, value);
    }
    // Runs even when a QVERIFY returns early from the case, so a failed case still leaves the
    // environment as it was.
    ~EnvironmentOverride()
    {
        for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {
            if (it->wasSet)
                qputenv(it->name, it->value);
            else
                qunsetenv(it->name);
        }
    }

private:
    struct Saved
    {
        // Only the pointer is kept; every caller here passes a string literal, which lives for the
        // whole run.
        const char* name;
        QByteArray value;
        bool wasSet;
    };
    QList<Saved> m_saved;
};

} // namespace

class TestStartupServer : public QObject
{
    Q_OBJECT

    std::unique_ptr<testing::ScriptedMessages> m_messages;
    std::unique_ptr<DataModule> m_module;

private slots:
    void init() { m_messages = std::make_unique<testing::ScriptedMessages>(); }
    void cleanup()
    {
        m_module.reset();
        m_messages.reset();
    }

    void anUnreachableServerEndsTheProgramWithOneWarning()
    {
        testing::TempDatabase file;
        // The password is quoted and holds a ';', so the link text must be split without cutting
        // it; the checks below also show it never reaches the message.
        data::writeServerLink(file.path(), QStringLiteral("host=127.0.0.1;port=%1;database=shop;user=desk;"
                                                          "password=\"se;cret\";sslmode=disable")
                                               .arg(closedPort()));
        const QByteArray before = testing::fileDigest(file.path());
        auto window = testing::startProgram(file.folder(), m_module);
        QVERIFY(!window->startupSucceeded());
        const QStringList warnings = m_messages->texts();
        // A single message in all, and its kind is warning.
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(m_messages->shown.first().kind, QString("warning"));
        // The message names the connection as user@host:port/database; the port follows the colon
        // and the database follows the slash.
        QVERIFY2(warnings.first().startsWith("Cannot load database 'desk@127.0.0.1:"),
                 qPrintable(warnings.first()));
        QVERIFY2(warnings.first().contains("/shop'"), qPrintable(warnings.first()));
        QVERIFY(!warnings.first().contains("se;cret"));
        // Nothing was ever open: nobody answered there, and nothing was lost.
        QVERIFY2(
            warnings.first().contains(QStringLiteral("Nobody answers at 127.0.0.1:%1").arg(closedPort())),
            qPrintable(warnings.first()));
        // With nothing opened, the message says nothing about data being lost.
        QVERIFY2(!warnings.first().contains("lost"), qPrintable(warnings.first()));
        // Never a fall-back to the file's own tables, and the file untouched.
        QVERIFY(!testData().connection->isOpen());
        // The window is destroyed before the second digest, so the comparison also covers whatever
        // happens while it closes.
        window.reset();
        QCOMPARE(testing::fileDigest(file.path()), before);
    }

    // The main window on the server: it shows the server's invoices, and
    // libpq's own variables do not lead it anywhere else.
    void theMainWindowWorksOnTheNamedServerWhateverPgVariablesSay()
    {
        BRIMVALE_REQUIRE_SERVER();
        testing::TempServerDatabase server;
        server.exec({
            "INSERT INTO tconfig (company_name, invoice_prefix, startinvoice_no, format_price, format_qty, "
            "format_date) VALUES ('Server shop', 'INV-', '0000001', '#,##0.00', '#,##0', 'dd/mm/yyyy')",
            "INSERT INTO tinvoice_master (invoice_id, issue_date, customer_id, total_invoice) "
            "VALUES ('INV-0000001', '2026-01-15', 'CUS-0000001', 107)",
            "INSERT INTO tinvoice_detail (invoice_id, item_id, item_name, item_qty, item_price, item_total) "
            "VALUES ('INV-0000001', 'PRD-0000001', 'Rice', 1, 100, 107)",
        });
        testing::TempDatabase file;
        data::writeServerLink(file.path(), server.serverText());
        const QByteArray before = testing::fileDigest(file.path());

        // Declared after the server and the file, so it is destroyed before them, restoring the
        // variables when the case ends or fails.
        EnvironmentOverride environment;
        // libpq reads these variables for whatever a connection string leaves out; each one points
        // away from the linked server, so reaching the server proves every part came from the
        // link.
        for (const char* name : {"PGHOST", "PGHOSTADDR"})
            environment.set(name, "192.0.2.1");
        environment.set("PGPORT", "1");
        environment.set("PGDATABASE", "elsewhere");
        environment.set("PGUSER", "intruder");
        environment.set("PGSERVICE", "elsewhere");
        environment.set("PGSSLMODE", "require");

        auto window = testing::startProgram(file.folder(), m_module);
        // On failure, the messages shown are printed as the reason.
        QVERIFY2(window->startupSucceeded(), qPrintable(m_messages->texts().join('\n')));
        QCOMPARE(m_messages->texts(), QStringList());
        QCOMPARE(testData().connection->dialect().engine(), db::SqlDialect::Engine::Postgres);
        window->show();
        // The grid is checked only once the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(testData().lineSummary->isOpen());
        QCOMPARE(testData().lineSummary->recordCount(), 1);
        QCOMPARE(testData().lineSummary->asString("invoice_id"), QString("INV-0000001"));
        QCOMPARE(testing::rowsOf("SELECT company_name FROM loadconfig"), QStringList{"Server shop"});
        window.reset();
        // Both the window and the module are gone before the file is compared, so nothing run on
        // the server wrote to the file.
        m_module.reset();
        QCOMPARE(testing::fileDigest(file.path()), before);
    }

    void linkAndUnlinkChangeOnlyTheServerRow()
    {
        testing::TempDatabase file;
        // A fresh file holds no link, which reads as an empty string.
        QCOMPARE(data::serverLinkOfFile(file.path()), QString());
        // Inside the quotes, a doubled "" stands for one quote, so the password is a;b"c.
        const QString server = QStringLiteral("host=db.shop;port=5432;database=shop;user=desk;"
                                              "password=\"a;b\"\"c\";sslmode=require");
        data::writeServerLink(file.path(), server);
        // The file names the server; the password lives in the password file.
        QCOMPARE(data::serverLinkOfFile(file.path()),
                 QString("host=db.shop;port=5432;database=shop;user=desk;sslmode=require"));
        QVERIFY(!testing::fileBytes(file.path()).contains("a;b"));
        QFile passwords(data::serverPasswordFile());
        QVERIFY(passwords.open(QIODevice::ReadOnly));
        const QByteArray lines = passwords.readAll();
        // The password file holds one host:port:database:user:password line; it must be a whole
        // line, either at the start of the file or right after a newline.
        QVERIFY2(lines.contains("\ndb.shop:5432:shop:desk:a;b\"c\n") ||
                     lines.startsWith("db.shop:5432:shop:desk:a;b\"c\n"),
                 lines.constData());
        // The file loses only its link, so the next start-up opens it as the program's own SQLite
        // file.
        data::removeServerLink(file.path());
        QCOMPARE(data::serverLinkOfFile(file.path()), QString());
        // The file is the program's own again.
        auto window = testing::startProgram(file.folder(), m_module);
        QVERIFY(window->startupSucceeded());
        QCOMPARE(testData().connection->dialect().engine(), db::SqlDialect::Engine::Sqlite);
    }
};

// QTEST_MAIN generates main, and the .moc include is needed because Q_OBJECT classes are declared
// in this .cpp file.
QTEST_MAIN(TestStartupServer)
#include "tst_startup_server.moc"
