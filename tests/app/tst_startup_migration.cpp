// Start-up on a database file of another schema version: an older one is brought
// up to date (with a copy kept beside it), a newer one refused with the reason.
// And a settings row with one unreadable value is still the settings row.

#include "app/database_location.h"
#include "app/main_window.h"
#include "data/app_settings.h"
#include "data/data_module.h"
#include "data/database_file.h"
#include "data/schema_migration.h"
#include "program_start.h"
#include "test_support.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Each private slot is one Qt Test case; init and cleanup run around every case, so each one
// starts with fresh scripted messages and no data module.
class TestStartupMigration : public QObject
{
    Q_OBJECT

    std::unique_ptr<testing::ScriptedMessages> m_messages;
    // Handed to testing::startProgram with each start; it is released in cleanup, after the window
    // local to the case has already been destroyed.
    std::unique_ptr<DataModule> m_module;

    // Every case starts the program through here, giving it the folder and m_module.
    std::unique_ptr<MainWindow> start(const QString& programFolder)
    {
        return testing::startProgram(programFolder, m_module);
    }

private slots:
    void init() { m_messages = std::make_unique<testing::ScriptedMessages>(); }
    void cleanup()
    {
        // The module goes first, then the scripted messages, the reverse of the order they came
        // into being.
        m_module.reset();
        m_messages.reset();
    }

    void aVersion1DatabaseIsMigratedAtStartUp()
    {
        QTemporaryDir dir;
        const QString path = databasePath(dir.path());
        // The detail line carries 'inv-0000001' in lower case while its invoice is 'INV-0000001';
        // the checks below show that after migration the two are joined.
        testing::createVersion1Database(
            path,
            {"INSERT INTO tconfig (company_name, invoice_prefix, startinvoice_no) "
             "VALUES ('Siam Trading', 'INV-', '0000001')",
             "INSERT INTO tinvoice_master (invoice_id, customer_id) VALUES ('INV-0000001', 'CUS-1')",
             "INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty) VALUES ('inv-0000001', 'P1', 3)"});
        auto window = start(dir.path());
        QVERIFY(window->startupSucceeded());
        QVERIFY2(m_messages->shown.isEmpty(), qPrintable(m_messages->texts().join('\n')));
        QCOMPARE(g_settings.company_name, QString("Siam Trading"));
        // The file itself is now at the current schema version, while the copy beside it, named
        // path + ".v1.bak", is still at version 1.
        QCOMPARE(data::schemaVersionOfFile(path), data::kSchemaVersion);
        QCOMPARE(data::schemaVersionOfFile(path + ".v1.bak"), 1);
        window->show();
        // The browser shows the line under its invoice, typed in lower case or not.
        QCOMPARE(testing::rowsOf("SELECT COUNT(*) FROM tinvoice_detail a JOIN tinvoice_master b "
                                 "ON a.invoice_id = b.invoice_id"),
                 QStringList{"1"});
        // One summary row means the browser found the line under its invoice.
        QCOMPARE(testData().lineSummary->recordCount(), 1);
        // So does the editor, which reads the invoice and its lines when it opens.
        QVERIFY(testData().locateInvoice("INV-0000001"));
        QCOMPARE(testData().invoiceLines->recordCount(), 1);
    }

    void aSettingsRowWithABadValueIsStillUsedAtStartUp()
    {
        QTemporaryDir dir;
        const QString path = databasePath(dir.path());
        // A file of the current schema; the bad settings row is then written through a connection
        // of its own.
        data::createDatabaseFile(path);
        {
            // The connection has its own name and lives in a block, so no QSqlDatabase object is
            // left holding it when removeDatabase runs.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bad-value");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec("INSERT INTO tconfig (company_name, vat_rate, invoice_prefix) "
                                       "VALUES ('Siam Trading', 'abc', 'IV-')"));
        }
        QSqlDatabase::removeDatabase("bad-value");
        int dialogs = 0;
        // Every modal dialog is answered at once with 0, which is QDialog::Rejected.
        m_messages->onModal = [&](QDialog* dialog) {
            // The splash comes at every start; any other dialog would be the first-run one.
            if (QString(dialog->metaObject()->className()) != "AboutWindow")
                ++dialogs;
            return 0;
        };
        auto window = start(dir.path());
        QVERIFY(window->startupSucceeded());
        QCOMPARE(dialogs, 0); // no first-run settings dialog: the row exists
        QVERIFY(m_messages->shown.isEmpty());
        QCOMPARE(g_settings.company_name, QString("Siam Trading"));
        QCOMPARE(g_settings.invoice_prefix, QString("IV-"));
        // The unreadable vat_rate 'abc' comes out as 0.0, while the other values of the same row
        // are used.
        QCOMPARE(g_settings.vat_rate, 0.0);
        // Start-up added no second settings row.
        QCOMPARE(testing::rowsOf("SELECT COUNT(*) FROM tconfig"), QStringList{"1"});
    }

    void aDatabaseOfANewerProgramIsRefusedWithTheReason()
    {
        QTemporaryDir dir;
        const QString path = databasePath(dir.path());
        data::createDatabaseFile(path);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "newer");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            // One version above what this program reads; the result of exec is not checked.
            QSqlQuery(db).exec(QString("PRAGMA user_version = %1").arg(data::kSchemaVersion + 1));
        }
        QSqlDatabase::removeDatabase("newer");
        // Taken before start-up so the file can be shown byte for byte unchanged afterwards.
        const QByteArray before = testing::fileDigest(path);
        auto window = start(dir.path());
        QVERIFY(!window->startupSucceeded());
        // Exactly one warning, naming the file in native separators, the file's version and the
        // highest version this program reads.
        QCOMPARE(
            m_messages->texts("warning"),
            QStringList{QString("'%1' was written by a newer version of Brimvale (schema version %2); this "
                                "version reads files up to schema version %3. Please use the newer "
                                "program; the file is left as it is.")
                            .arg(QDir::toNativeSeparators(path))
                            .arg(data::kSchemaVersion + 1)
                            .arg(data::kSchemaVersion)});
        QCOMPARE(testing::fileDigest(path), before);
        // No backup copy or other file appeared beside the database.
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList{"dbinvoice.mdb"});
    }
};

QTEST_MAIN(TestStartupMigration)
#include "tst_startup_migration.moc"
