// Start-up: the connection string, the database file beside the program, the
// settings, and the main window's first showing.

#include "app/database_location.h"
#include "app/main_window.h"
#include "data/app_settings.h"
#include "data/data_module.h"
#include "data/database_file.h"
#include "platform/db/errors.h"
#include "platform/editors/db_lookup_combo_box.h"
#include "program_start.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

// init gives each test fresh ScriptedMessages, and cleanup drops the module and then the messages.
// start passes the program folder and m_module to testing::startProgram and returns the window it
// made, with the module kept in m_module until cleanup.
class TestStartup : public QObject
{
    Q_OBJECT

    std::unique_ptr<testing::ScriptedMessages> m_messages;
    std::unique_ptr<DataModule> m_module;

    std::unique_ptr<MainWindow> start(const QString& programFolder)
    {
        return testing::startProgram(programFolder, m_module);
    }

    // Qt's own warnings while a test runs (the connection's "still in use" among them).
    static inline QStringList s_qtMessages;
    // Installed only around the damaged-file checks. It appends every Qt message text, so the test
    // can require that none was logged.
    static void recordQtMessage(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        s_qtMessages.append(text);
    }

private slots:
    void init() { m_messages = std::make_unique<testing::ScriptedMessages>(); }
    void cleanup()
    {
        // The module is released before the messages it was made alongside, the reverse of their
        // making in init and start.
        m_module.reset();
        m_messages.reset();
    }

    // Only Data Source depends on the path: every other property of the connection string must
    // come out as this fixed text.
    void theConnectionStringKeepsItsOriginalShape()
    {
        QCOMPARE(
            buildConnectionString("/opt/brimvale/database/dbinvoice.mdb"),
            QString(
                "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=/opt/brimvale/database/"
                "dbinvoice.mdb;Mode=Share Deny None;Extended Properties=\"\";Jet OLEDB:System database=\"\";"
                "Jet OLEDB:Registry Path=\"\";Jet OLEDB:Database Password=\"\";Jet OLEDB:Engine Type=5;"
                "Jet OLEDB:Database Locking Mode=1;Jet OLEDB:Global Partial Bulk Ops=2;"
                "Jet OLEDB:Global Bulk Transactions=1;Jet OLEDB:New Database Password=\"\";"
                "Jet OLEDB:Create System Database=False;Jet OLEDB:Encrypt Database=False;"
                "Jet OLEDB:Don't Copy Locale on Compact=False;Jet OLEDB:Compact Without Replica Repair=False;"
                "Jet OLEDB:SFP=False"));
        // A trailing slash on the folder gives the same path, without a doubled separator.
        QCOMPARE(databasePath("/opt/brimvale"), QString("/opt/brimvale/database/dbinvoice.mdb"));
        QCOMPARE(databasePath("/opt/brimvale/"), QString("/opt/brimvale/database/dbinvoice.mdb"));
    }

    // Folder names full of connection-string syntax: semicolons, equals signs, both kinds of
    // quote, a leading quote, blanks around the name, and Thai letters.
    void everyProgramFolderReachesTheConnectionWhole_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << "/opt/brimvale";
        QTest::newRow("semicolon") << "/opt/semi;colon";
        QTest::newRow("equals sign") << "/opt/a=b;Mode=Read";
        QTest::newRow("double quotes") << "/opt/\"quoted\" name";
        QTest::newRow("single quotes") << "/opt/it's ours";
        QTest::newRow("leading quote") << "\"/opt/x";
        QTest::newRow("blanks around") << "  /opt/brimvale  ";
        QTest::newRow("Thai letters") << QString::fromUtf8("/opt/โปรแกรม;ใบกำกับ");
    }
    void everyProgramFolderReachesTheConnectionWhole()
    {
        QFETCH(QString, folder);
        const QString path = databasePath(folder);
        const QString text = buildConnectionString(path);
        // The path must read back whole. Unquoted, /opt/semi;colon would end at /opt/semi, and
        // /opt/a=b;Mode=Read would add a Mode of its own.
        QCOMPARE(db::Connection::valueOf(text, "Data Source"), path);
        // The properties after the path still read as written.
        QCOMPARE(db::Connection::valueOf(text, "Mode"), QString("Share Deny None"));
        // Extended Properties is written as an empty quoted pair, so it must read back as an empty
        // string, not as two quote marks.
        QCOMPARE(db::Connection::valueOf(text, "Extended Properties"), QString());
        QCOMPARE(db::Connection::valueOf(text, "Jet OLEDB:SFP"), QString("False"));
    }

    void quotedValuesReadAsTheFormatWritesThem_data()
    {
        QTest::addColumn<QString>("connectionString");
        QTest::addColumn<QString>("dataSource");
        // Quotes of either kind protect semicolons, and a doubled single quote inside single
        // quotes reads as one. Blanks around keys and plain values are trimmed.
        QTest::newRow("double quotes") << "Provider=x;Data Source=\"/a;b\";Mode=y"
                                       << "/a;b";
        QTest::newRow("single quotes, inner double") << "Data Source='/a;\"b\"' ;Mode=y"
                                                     << "/a;\"b\"";
        QTest::newRow("doubled quote inside") << "Data Source='/it''s';Mode=y"
                                              << "/it's";
        QTest::newRow("blanks around a plain value") << "Mode=y; Data Source = /a/b ;User ID=Admin"
                                                     << "/a/b";
        QTest::newRow("empty quoted") << "Data Source=\"\";Mode=y"
                                      << "";
        // An absent key reads as empty, the same as an empty quoted value.
        QTest::newRow("missing") << "Provider=x;Mode=y"
                                 << "";
    }
    void quotedValuesReadAsTheFormatWritesThem()
    {
        QFETCH(QString, connectionString);
        QFETCH(QString, dataSource);
        QCOMPARE(db::Connection::valueOf(connectionString, "Data Source"), dataSource);
        // Every row carries Mode=y after Data Source, so this proves a quoted value with a
        // semicolon in it did not swallow the keys that follow.
        if (connectionString.contains("Mode=y"))
            QCOMPARE(db::Connection::valueOf(connectionString, "Mode"), QString("y"));
    }

    void anIntactDatabaseUnderAnOddlyNamedFolderOpens()
    {
        // A folder whose name looks like connection-string syntax, with Thai letters.
        QTemporaryDir root;
        const QString folder = root.filePath(QString::fromUtf8("semi;colon Mode=x 'q' \"dq\" บริษัท"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = databasePath(folder);
        // Makes a new database at the path built from the odd folder, and the program then starts
        // on it.
        data::createDatabaseFile(path);
        auto window = start(folder);
        QVERIFY2(window->startupSucceeded(), qPrintable(m_messages->texts().join('\n')));
        // The connection must open exactly the path databasePath built, every unusual character
        // included.
        QCOMPARE(testData().connection->databasePath(), path);
        // A first run: the settings dialog comes, nothing else is said.
        QCOMPARE(m_messages->texts(), QStringList());
        window->show();
        QVERIFY(testData().summaryGroups->isOpen());
        // The fresh file's shipping table is read back directly and holds its single TRUCK row.
        QCOMPARE(testing::rowsOf("SELECT shipping_name FROM tshipping"), QStringList{"TRUCK"});
    }

    void aDamagedFileEndsTheProgramAndIsNeverWritten()
    {
        // A file that passes the header checks but not SQLite's own check, which
        // runs beside the first reads: the start-up warning comes, and every write
        // is refused, so the file stays byte for byte as it was.
        testing::TempDatabase db;
        // About 200 rows of 1000 hex characters each grow the file over many pages, so the damage
        // below lands in filler data, away from the file header.
        db.exec({"CREATE TABLE filler (x TEXT)",
                 "INSERT INTO filler SELECT hex(randomblob(500)) FROM (WITH RECURSIVE n(i) AS (SELECT 1 "
                 "UNION ALL SELECT i + 1 FROM n WHERE i < 200) SELECT i FROM n)"});
        {
            QFile f(db.path());
            QVERIFY(f.open(QIODevice::ReadWrite));
            const qint64 size = f.size();
            // With 4096-byte pages this offset falls 17 bytes into the third page from the end,
            // and 2000 bytes are overwritten from there.
            QVERIFY(f.seek(size - 3 * 4096 + 17)); // inside a page of filler, past its header
            f.write(QByteArray(2000, '\xff'));
            // A whole page, six pages from the end, is overwritten as well, so the damage is not
            // limited to one page.
            f.seek(size - 6 * 4096);
            f.write(QByteArray(4096, '\x0d'));
        }
        // The exact bytes before start-up, compared at the end to show that no write reached the
        // file.
        const QByteArray before = testing::fileBytes(db.path());
        auto window = start(db.folder());
        window->show();
        s_qtMessages.clear();
        // The handler is installed after start-up and the earlier messages are cleared, so only
        // what comes from the warning on is caught. It is put back before the final checks.
        const QtMessageHandler previous = qInstallMessageHandler(recordQtMessage);
        // QTRY keeps the event loop running until the warning arrives, since it comes once the
        // first reads are done, not during start itself.
        QTRY_COMPARE(
            m_messages->texts(),
            QStringList{QString("Cannot load database '%1', Please restore program.").arg(db.path())});
        // The main window is gone from the screen once the warning is given.
        QVERIFY(!window->isVisible());
        try {
            // A write straight through the connection must throw DbError. Reaching the next line
            // fails the test.
            testData().connection->exec("INSERT INTO tshipping (shipping_name) VALUES ('VAN')");
            QFAIL("a write reached a damaged file");
        } catch (const db::DbError& e) {
            QCOMPARE(e.text(), QString("'%1' is damaged (integrity check failed).").arg(db.path()));
        }
        window.reset();
        qInstallMessageHandler(previous);
        // An empty join means Qt logged nothing, the connection's still-in-use warning included,
        // while the window was torn down.
        QCOMPARE(s_qtMessages.join('\n'), QString());
        QCOMPARE(testing::fileBytes(db.path()), before);
    }

    void aMissingDatabaseEndsTheProgramWithOneWarning()
    {
        // An empty folder: it has no database folder and no file.
        QTemporaryDir dir;
        auto window = start(dir.path());
        const QString path = dir.path() + "/database/dbinvoice.mdb";
        // The warning also says how a first installation makes its database.
        QCOMPARE(m_messages->texts(),
                 QStringList{QString("Cannot load database '%1', Please restore program.\n\nTo start with a "
                                     "new, empty database, make it with the companion tool and start "
                                     "again:\n%2/brimvale-db init \"%1\"")
                                 .arg(path, dir.path())});
        // The single message is a warning, not an error.
        QCOMPARE(m_messages->shown.first().kind, QString("warning"));
        QVERIFY(!window->startupSucceeded());
        // Start-up must not create the missing file.
        QVERIFY(!QFile::exists(path));
        QCOMPARE(g_settings.invoice_prefix, QString()); // not even the defaults are loaded
    }

    void aFileThatIsNotOurDatabaseIsRefusedAndLeftUntouched_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("random bytes") << QByteArray::fromHex("deadbeef").repeated(1000);
        QTest::newRow("an Access file")
            << QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 19) + QByteArray(4000, 0);
        // The test turns this marker into a real SQLite file below, instead of writing it as
        // bytes.
        QTest::newRow("another program's SQLite file") << QByteArray("sqlite");
    }
    void aFileThatIsNotOurDatabaseIsRefusedAndLeftUntouched()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("database");
        const QString path = dir.path() + "/database/dbinvoice.mdb";
        // Makes another program's SQLite file with one single-column tconfig table, under its own
        // connection name. That connection is closed and removed, so the program's connection is
        // the only one left.
        if (content == "sqlite") {
            {
                QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
                other.setDatabaseName(path);
                QVERIFY(other.open());
                QSqlQuery(other).exec("CREATE TABLE tconfig (company_name TEXT)");
                other.close();
            }
            QSqlDatabase::removeDatabase("other");
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // A digest of the file taken before start-up; it must still match once the window and
        // module are gone.
        const QByteArray before = testing::fileDigest(path);
        auto window = start(dir.path());
        QCOMPARE(m_messages->texts(),
                 QStringList{QString("Cannot load database '%1', Please restore program.").arg(path)});
        QVERIFY(!window->startupSucceeded());
        // After a refused file the connection is left closed.
        QVERIFY(!testData().connection->isOpen());
        window.reset();
        // The window and module are both released before the second digest, so it is taken after
        // everything start-up made is gone.
        m_module.reset();
        QCOMPARE(testing::fileDigest(path), before);
    }

    void storedSettingsReplaceTheDefaults()
    {
        testing::TempDatabase db;
        // A stored vat_rate of 10 and prefix IV must win over the defaults of 7 and INV- that the
        // first-run test expects.
        db.exec({"INSERT INTO tconfig (company_name, vat_rate, invoice_prefix) VALUES ('Siam', 10, 'IV')"});
        auto window = start(db.folder());
        QVERIFY(window->startupSucceeded());
        // When a settings row exists, start-up shows no message of any kind.
        QVERIFY(m_messages->shown.isEmpty());
        QCOMPARE(g_settings.company_name, QString("Siam"));
        QCOMPARE(g_settings.vat_rate, 10.0);
        QCOMPARE(g_settings.invoice_prefix, QString("IV"));
        QCOMPARE(window->windowTitle(), QString("Brimvale"));
    }

    void aFirstRunShowsTheSettingsDialogBeforeTheMainWindow()
    {
        testing::TempDatabase db;
        QStringList modals;
        // Every modal is recorded and rejected, as a click on the splash or Cancel in the settings
        // dialog would do.
        m_messages->onModal = [&](QDialog* dialog) {
            modals << dialog->metaObject()->className();
            return int(QDialog::Rejected);
        };
        auto window = start(db.folder());
        QVERIFY(window->startupSucceeded());
        // The splash first (Rejected here, as a click on it does), then the settings.
        QCOMPARE(modals, (QStringList{"AboutWindow", "SettingsDialog"}));
        // Start-up itself does not show the main window, even after the settings dialog.
        QVERIFY(!window->isVisible());
        // Cancel keeps the built-in defaults.
        QCOMPARE(g_settings.invoice_prefix, QString("INV-"));
        QCOMPARE(g_settings.vat_rate, 7.0);
    }

    // The browser shows the sums kept per invoice: showing the main window reads
    // none of the invoice, line, customer and product tables (on a file of a
    // million lines they were most of the first paint). The editor reads its pick
    // lists when it opens, and they hold every customer and product.
    void theMainWindowIsMaximisedOnceAndReadsOnlyWhatTheBrowserShows()
    {
        testing::TempDatabase db;
        db.exec(
            {"INSERT INTO tconfig (company_name, invoice_prefix, startinvoice_no) VALUES ('Siam', 'INV-', "
             "'0000001')",
             "INSERT INTO tcustomer (customer_id, customer_name) VALUES ('CUS-0000001', 'Alpha Co'), "
             "('CUS-0000002', 'Beta Ltd'), ('CUS-0000003', 'Gamma Shop')",
             "INSERT INTO tproduct (product_id, product_name, product_price) VALUES "
             "('PRD-0000001', 'Pen', 10), ('PRD-0000002', 'Ink', 20)",
             "INSERT INTO tinvoice_master (invoice_id, customer_id) VALUES ('INV-0000001', 'CUS-0000002')",
             "INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty, item_price, item_extended, "
             "item_total) VALUES ('INV-0000001', 'PRD-0000001', 1, 10, 10, 10)"});
        auto window = start(db.folder());
        // Before showing, the window has this normal size. Showing it then maximises it once.
        QCOMPARE(window->size(), QSize(902, 620));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_VERIFY(window->isMaximized());
        QVERIFY(testData().lineSummary->isOpen());
        // The four full tables stay closed; only lineSummary, which holds the sums per invoice, is
        // open.
        for (db::DataSet* set : {static_cast<db::DataSet*>(testData().invoices),
                                 static_cast<db::DataSet*>(testData().invoiceLines),
                                 static_cast<db::DataSet*>(testData().customers),
                                 static_cast<db::DataSet*>(testData().products)})
            QVERIFY2(!set->isOpen(), qPrintable(set->objectName()));

        // New Invoice, then New Line in the editor: each pick list offers every row.
        QStringList offered;
        // The rows a pick list's drop-down offers, opened with its key.
        auto rowsOffered = [](QDialog* dialog, const char* name) {
            auto* lookup = dialog->findChild<editors::DBLookupComboBox*>(name);
            // Alt+Down opens the lookup's drop-down. The row count of its view is what it offers,
            // or -1 when no view was made. The popup is hidden again before the dialog goes.
            QTest::keyClick(lookup, Qt::Key_Down, Qt::AltModifier);
            const int rows = lookup->dropDownView() ? lookup->dropDownView()->model()->rowCount() : -1;
            lookup->hidePopup();
            return QString("%1 %2").arg(name).arg(rows);
        };
        // The invoice editor is recognised by its customer lookup. newLineButton opens the line
        // dialog as a nested modal, which this same handler meets by its product lookup. Both
        // dialogs are hidden and rejected, so nothing is saved.
        m_messages->onModal = [&](QDialog* dialog) {
            dialog->show();
            if (dialog->findChild<QWidget*>("invoiceCustomer")) {
                offered << rowsOffered(dialog, "invoiceCustomer");
                QTest::mouseClick(dialog->findChild<QAbstractButton*>("newLineButton"), Qt::LeftButton);
            }
            if (dialog->findChild<QWidget*>("productLookup"))
                offered << rowsOffered(dialog, "productLookup");
            dialog->hide();
            return int(QDialog::Rejected);
        };
        window->findChild<QAction*>("newInvoiceAction")->trigger();
        // The fixture holds three customers and two products, and each lookup must offer all of
        // them, read when the editor opens.
        QVERIFY2(offered == (QStringList{"invoiceCustomer 3", "productLookup 2"}),
                 qPrintable(offered.join(", ") + " / " + m_messages->texts().join('\n')));
        // Once the window is restored and resized it must stay unmaximised, since maximising
        // happens only at first showing.
        window->showNormal();
        window->resize(700, 500);
        QTest::qWait(50);
        QVERIFY(!window->isMaximized());
    }

    void theMenusOpenTheListsAndTheSettingsModally()
    {
        testing::TempDatabase db;
        db.exec({"INSERT INTO tconfig (company_name) VALUES ('Siam')"});
        auto window = start(db.folder());
        window->show();
        QStringList modals;
        m_messages->onModal = [&](QDialog* dialog) {
            modals << QString("%1 \"%2\"").arg(dialog->metaObject()->className(), dialog->windowTitle());
            return int(QDialog::Rejected);
        };
        // Each action must open its dialog modally. A dialog that is not modal never reaches
        // onModal, and the list would come up short.
        for (const char* item : {"customersAction", "productsAction", "settingsAction"})
            window->findChild<QAction*>(item)->trigger();
        QCOMPARE(modals, (QStringList{"CustomerList \"Customer\"", "ProductList \"Product\"",
                                      "SettingsDialog \"Settings\""}));
        QVERIFY(m_messages->texts("error").isEmpty());
    }

    void exitAsksFirstAndClosesOnlyOnYes()
    {
        testing::TempDatabase db;
        db.exec({"INSERT INTO tconfig (company_name) VALUES ('Siam')"});
        auto window = start(db.folder());
        window->show();
        // The first confirmation is answered No and the window stays; the second is answered Yes
        // and it closes. Both questions carry the same text.
        m_messages->confirmAnswers = {false};
        window->exitProgram();
        QVERIFY(window->isVisible());
        m_messages->confirmAnswers = {true};
        window->exitProgram();
        QVERIFY(!window->isVisible());
        QCOMPARE(m_messages->texts("confirm"),
                 (QStringList{"Do you sure to exit program?", "Do you sure to exit program?"}));
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
