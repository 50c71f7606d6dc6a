// A save that fails for a real fault of the machine: a full disk under the
// embedded file, a server connection cut in the middle of the save. Nothing of
// the save is kept, the user reads the first error in plain words and keeps the
// typing, the same save works once the fault is gone, and a new invoice dropped
// after the failure takes its pending line with it.

#include "data/app_settings.h"
#include "data/data_module.h"
#include "invoice/invoice_store.h"
#include "invoice/invoice_window.h"
#include "invoice/line_rules.h"
#include "platform/db/errors.h"
#include "platform/db/sql_dialect.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUuid>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <memory>
#include <sys/mount.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

// A folder on a disk that can be filled for real: a small tmpfs mounted for the
// test when it runs as root, else any folder under a file-size limit of this
// process (SIGXFSZ ignored, so a write past the limit fails as on a full disk).
class SmallDisk
{
public:
    SmallDisk()
    {
        if (::geteuid() == 0 && ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                                        "size=8m,mode=0700") == 0)
            m_mounted = true;
    }
    ~SmallDisk()
    {
        free();
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    QString folder() const { return m_dir.path(); }
    bool isTmpfs() const { return m_mounted; }

    void fill()
    {
        if (!m_mounted) {
            // Every file of this process stops growing past its first byte.
            std::signal(SIGXFSZ, SIG_IGN);
            ::getrlimit(RLIMIT_FSIZE, &m_limit);
            rlimit full = m_limit;
            full.rlim_cur = 1;
            QVERIFY(::setrlimit(RLIMIT_FSIZE, &full) == 0);
            m_limited = true;
            return;
        }
        const QByteArray filler = QFile::encodeName(m_dir.filePath(QStringLiteral("filler")));
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(fd >= 0);
        const QByteArray block(4096, 'x');
        while (::write(fd, block.constData(), size_t(block.size())) > 0) {
        }
        QCOMPARE(errno, ENOSPC);
        // The last bytes of a page too.
        while (::write(fd, block.constData(), 1) > 0) {
        }
        ::close(fd);
    }

    void free()
    {
        if (m_limited) {
            ::setrlimit(RLIMIT_FSIZE, &m_limit);
            m_limited = false;
        }
        QFile::remove(m_dir.filePath(QStringLiteral("filler")));
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    bool m_limited = false;
    rlimit m_limit{};
};

// A second connection to the test server that cuts the desk's connection while
// its save waits: it holds the lock on the browser's kept line sums (which the
// trigger of every line writes), and when the desk's session waits for it, ends
// that session with pg_terminate_backend.
class ConnectionCutter
{
public:
    explicit ConnectionCutter(const QString& database) : m_database(database) {}
    ~ConnectionCutter()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    // Returns once the lock is held.
    void arm()
    {
        std::promise<void> locked;
        std::future<void> ready = locked.get_future();
        m_thread = std::thread([this, &locked] { run(locked); });
        ready.wait();
    }
    // Waits for the cut; whether a waiting session was found and ended.
    bool cut()
    {
        m_thread.join();
        return m_cut;
    }

private:
    void run(std::promise<void>& locked)
    {
        const QString name = QStringLiteral("cutter-") + QUuid::createUuid().toString(QUuid::Id128);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(db::Connection::valueOf(testing::testServerText(), QStringLiteral("host")));
            db.setPort(db::Connection::valueOf(testing::testServerText(), QStringLiteral("port")).toInt());
            db.setUserName(db::Connection::valueOf(testing::testServerText(), QStringLiteral("user")));
            db.setPassword(db::Connection::valueOf(testing::testServerText(), QStringLiteral("password")));
            db.setDatabaseName(m_database);
            db.setConnectOptions(QStringLiteral("application_name=cutter"));
            QSqlQuery q(db);
            const bool open = db.open() && q.exec(QStringLiteral("BEGIN")) &&
                              q.exec(QStringLiteral("LOCK TABLE tinvoice_line_sums IN EXCLUSIVE MODE"));
            locked.set_value();
            for (int tries = 0; open && tries < 1000 && !m_cut; ++tries) {
                QThread::msleep(10);
                QSqlQuery waiting(db);
                waiting.prepare(
                    QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = ? "
                                   "AND application_name = 'Brimvale' AND wait_event_type = 'Lock'"));
                waiting.addBindValue(m_database);
                if (waiting.exec() && waiting.next())
                    m_cut = true;
            }
            q.exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    QString m_database;
    std::thread m_thread;
    std::atomic<bool> m_cut{false};
};

// A desk on a fresh database of one engine: the file on a small disk, or a
// database of the test server.
struct Desk
{
    explicit Desk(const QString& engine)
    {
        if (engine == QLatin1String("postgresql")) {
            server = std::make_unique<testing::TempServerDatabase>();
            connectionString = server->connectionString();
        } else {
            disk = std::make_unique<SmallDisk>();
            const QString path = disk->folder() + QStringLiteral("/dbinvoice.mdb");
            QVERIFY(QFile::copy(file.path(), path));
            connectionString = QStringLiteral("Data Source=") + db::Connection::quotedValue(path);
        }
        module = std::make_unique<DataModule>();
        setTestData(module.get());
        module->connection->setConnectionString(connectionString);
        module->connection->open();
        loadDefaultSettings();
        module->invoices->open();
        module->invoiceLines->open();
    }

    // Makes the next save fail; returns when the fault stands.
    void breakTheNextSave()
    {
        if (disk) {
            disk->fill();
        } else {
            cutter = std::make_unique<ConnectionCutter>(server->name());
            cutter->arm();
        }
    }
    // The fault is gone: space on the disk again, the server answers again.
    void mendTheFault()
    {
        if (disk)
            disk->free();
        if (cutter)
            QVERIFY2(cutter->cut(), "the save never waited for the lock, so its connection was not cut");
        cutter.reset();
    }
    QString expectedError() const
    {
        if (!disk)
            return QStringLiteral("was lost");
        // Under a file-size limit SQLite may call it an input/output error instead.
        return disk->isTmpfs() ? QStringLiteral("The disk is full: nothing was saved.")
                               : QStringLiteral("nothing was saved.");
    }

    testing::TempDatabase file;
    std::unique_ptr<SmallDisk> disk;
    std::unique_ptr<testing::TempServerDatabase> server;
    std::unique_ptr<ConnectionCutter> cutter;
    QString connectionString;
    testing::ScriptedMessages messages;
    std::unique_ptr<DataModule> module;
};

// New Item on the invoice being edited, typed as the line dialog writes it.
void typeLine(db::DataSet& lines, const QString& product, int qty)
{
    lines.insert();
    lines.setValue("item_id", product);
    lines.setValue("item_name", QStringLiteral("Product ") + product);
    lines.setValue("item_qty", qty);
    lines.setValue("item_price", 12.5);
    lines.setValue("item_vat", true);
    recalcLine(lines, true);
}

// Every line has its invoice, and every invoice's stored totals are those of its lines.
void checkEveryRow()
{
    QCOMPARE(testing::rowsOf(QStringLiteral("SELECT d.invoice_id, d.item_id FROM tinvoice_detail d WHERE NOT "
                                            "EXISTS (SELECT 1 FROM tinvoice_master m WHERE m.invoice_id = "
                                            "d.invoice_id)")),
             QStringList());
    QCOMPARE(testing::rowsOf(QStringLiteral(
                 "SELECT m.invoice_id FROM tinvoice_master m WHERE abs(COALESCE(m.total_invoice, 0) - "
                 "COALESCE((SELECT sum(COALESCE(item_total, 0) + COALESCE(item_shipping, 0)) FROM "
                 "tinvoice_detail d WHERE "
                 "d.invoice_id = m.invoice_id), 0)) > 0.000001")),
             QStringList());
    QCOMPARE(testing::rowsOf(QStringLiteral(
                 "SELECT s.invoice_id FROM tinvoice_line_sums s WHERE s.line_count <> (SELECT count(*) FROM "
                 "tinvoice_detail d WHERE COALESCE(d.invoice_id, '') = s.invoice_id)")),
             QStringList());
}

void addEngines()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("embedded file, full disk") << QStringLiteral("sqlite");
    QTest::newRow("server, connection cut") << QStringLiteral("postgresql");
}

#define REQUIRE_ENGINE(engine)                                                                               \
    if (engine == QLatin1String("postgresql"))                                                               \
    BRIMVALE_REQUIRE_SERVER()

} // namespace

class TestFailedSaves : public QObject
{
    Q_OBJECT

private slots:
    // Save Item fails part way: nothing of it is kept, the first error is read in
    // the program's words, the typing stays, and the same save works afterwards;
    // the next new invoice gets the next number.
    void aFailedSaveKeepsNothingAndWorksAgain_data() { addEngines(); }
    void aFailedSaveKeepsNothingAndWorksAgain()
    {
        QFETCH(QString, engine);
        REQUIRE_ENGINE(engine);
        Desk desk(engine);
        db::DataSet& invoices = *desk.module->invoices;
        db::DataSet& lines = *desk.module->invoiceLines;
        invoices.insert(); // New Invoice
        QCOMPARE(invoices.asString("invoice_id"), QStringLiteral("INV-0000001"));
        typeLine(lines, QStringLiteral("PRO-0000001"), 3);

        desk.breakTheNextSave();
        try {
            invoice::saveInvoiceLine(testData());
            QFAIL("the save was reported as done");
        } catch (const db::DbError& e) {
            QVERIFY2(e.text().contains(desk.expectedError()), qPrintable(e.text()));
            QVERIFY2(!e.text().contains("no transaction") && !e.text().contains("25P02") &&
                         !e.text().contains("aborted"),
                     qPrintable(e.text()));
        }
        desk.mendTheFault();
        // Nothing of the save stands; the new invoice is as it was made.
        QCOMPARE(testing::rowsOf("SELECT invoice_id FROM tinvoice_master"), QStringList{"INV-0000001"});
        QCOMPARE(testing::rowsOf("SELECT count(*) FROM tinvoice_detail"), QStringList{"0"});
        // The typing is still there.
        QCOMPARE(invoices.state(), db::DataSetState::Insert);
        QCOMPARE(lines.state(), db::DataSetState::Insert);
        QCOMPARE(lines.asString("item_id"), QStringLiteral("PRO-0000001"));
        QCOMPARE(lines.asInteger("item_qty"), 3);

        invoice::saveInvoiceLine(testData()); // the same save, once the fault is gone
        invoice::storeInvoice(testData());
        QCOMPARE(testing::rowsOf("SELECT invoice_id, item_id, item_qty FROM tinvoice_detail"),
                 QStringList{"INV-0000001|PRO-0000001|3"});
        checkEveryRow();
        invoices.insert(); // no number stays blocked
        QCOMPARE(invoices.asString("invoice_id"), QStringLiteral("INV-0000002"));
        invoices.cancel();
        checkEveryRow();
    }

    // The same through the windows: Save Item in the line dialog on a full disk
    // (or with the server's connection cut) says what happened, the dialog stays
    // with what was typed, and pressing Save Item again once the fault is gone
    // stores the line; the invoice is then saved on closing.
    void theLineDialogSaysWhatHappenedAndSavesOnceTheFaultIsGone_data() { addEngines(); }
    void theLineDialogSaysWhatHappenedAndSavesOnceTheFaultIsGone()
    {
        QFETCH(QString, engine);
        REQUIRE_ENGINE(engine);
        Desk desk(engine);
        desk.module->connection->exec(
            "INSERT INTO tproduct (product_id, product_name, product_price, product_uom, "
            "product_taxable) VALUES ('PRD-0000001', 'Teak chair', 1000, 'piece', TRUE)");
        auto editor = std::make_unique<InvoiceWindow>(testData());
        testData().invoices->insert(); // New Invoice
        editor->show();
        QVERIFY(QTest::qWaitForWindowActive(editor.get()));
        QStringList typedAfterFailure;
        bool stillOpen = false;
        desk.messages.onModal = [&](QDialog* dialog) {
            dialog->show();
            dialog->activateWindow();
            if (!QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }))
                return int(QDialog::Rejected);
            testing::retype(dialog->findChild<QWidget*>("productLookup"), "Teak chair");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            testing::retype(dialog->findChild<QWidget*>("productQty"), "4");
            desk.breakTheNextSave();
            dialog->findChild<QAbstractButton*>("saveButton")->click();
            desk.mendTheFault();
            stillOpen = dialog->isVisible() && dialog->result() != QDialog::Accepted;
            typedAfterFailure = QStringList{testData().invoiceLines->asString("item_qty"),
                                            testData().invoiceLines->asString("item_id")};
            dialog->findChild<QAbstractButton*>("saveButton")->click(); // again, the fault gone
            return dialog->result();
        };
        editor->findChild<QAbstractButton*>("newLineButton")->click();
        QVERIFY(stillOpen);
        QCOMPARE(typedAfterFailure, (QStringList{"4", "PRD-0000001"}));
        const QStringList errors = desk.messages.texts("error");
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(desk.expectedError()), qPrintable(errors.first()));
        desk.messages.confirmAnswers = {true}; // "Do you want to save this invoice?" Yes
        editor->reject();
        editor.reset();
        QCOMPARE(testing::rowsOf("SELECT invoice_id, item_id, item_qty FROM tinvoice_detail"),
                 QStringList{"INV-0000001|PRD-0000001|4"});
        QCOMPARE(testing::rowsOf("SELECT invoice_id FROM tinvoice_master"), QStringList{"INV-0000001"});
        checkEveryRow();
    }

    // After the failure the new invoice is closed with No: it goes, and its
    // pending line goes with it instead of being stored on its own under a number
    // the next invoice gets again.
    void aDroppedNewInvoiceTakesItsPendingLineAlong_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("deskEnds"); // the desk's program ends instead of closing with No
        QTest::newRow("embedded file, closed with No") << QStringLiteral("sqlite") << false;
        QTest::newRow("embedded file, program ends") << QStringLiteral("sqlite") << true;
        QTest::newRow("server, closed with No") << QStringLiteral("postgresql") << false;
        QTest::newRow("server, program ends") << QStringLiteral("postgresql") << true;
    }
    void aDroppedNewInvoiceTakesItsPendingLineAlong()
    {
        QFETCH(QString, engine);
        QFETCH(bool, deskEnds);
        REQUIRE_ENGINE(engine);
        Desk desk(engine);
        db::DataSet& invoices = *desk.module->invoices;
        invoices.insert();
        typeLine(*desk.module->invoiceLines, QStringLiteral("PRO-0000007"), 2);
        desk.breakTheNextSave();
        QVERIFY_THROWS_EXCEPTION(db::DbError, invoice::saveInvoiceLine(testData()));
        desk.mendTheFault();

        if (deskEnds) {
            // The program ends: the data module drops the invoice on its way out.
            desk.module.reset();
            desk.module = std::make_unique<DataModule>();
            setTestData(desk.module.get());
            desk.module->connection->setConnectionString(desk.connectionString);
            desk.module->connection->open();
        } else {
            invoices.cancel(); // "Do you want to save this invoice?" No
        }
        QCOMPARE(testing::rowsOf("SELECT count(*) FROM tinvoice_master"), QStringList{"0"});
        QCOMPARE(testing::rowsOf("SELECT count(*) FROM tinvoice_detail"), QStringList{"0"});
        checkEveryRow();
        // The number is free again, and the next invoice holds no stray line.
        desk.module->invoices->open();
        desk.module->invoiceLines->open();
        desk.module->invoices->insert();
        QCOMPARE(desk.module->invoices->asString("invoice_id"), QStringLiteral("INV-0000001"));
        QCOMPARE(desk.module->invoiceLines->recordCount(), 0);
        desk.module->invoices->cancel();
    }

    // Inside one transaction, a statement that ends it in the engine is the last
    // one sent: what comes after is refused with that first error and is never
    // run on its own, and the commit fails with it too.
    void nothingRunsAfterTheEngineEndedTheTransaction_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("embedded file, full disk") << QStringLiteral("sqlite");
        QTest::newRow("server, a refused statement") << QStringLiteral("postgresql");
    }
    void nothingRunsAfterTheEngineEndedTheTransaction()
    {
        QFETCH(QString, engine);
        REQUIRE_ENGINE(engine);
        Desk desk(engine);
        db::Connection& c = *desk.module->connection;
        QString first;
        {
            db::Transaction transaction(c);
            c.exec("INSERT INTO tshipping (shipping_name) VALUES ('BOAT')");
            QVERIFY(c.transactionStands());
            if (desk.disk) {
                desk.disk->fill();
                // Another table's pages: their old contents must go into the journal first.
                try {
                    c.exec("INSERT INTO tpayment (payment_name, payment_day) VALUES ('CREDIT 90', 90)");
                    QFAIL("the full disk took the row");
                } catch (const db::DbError& e) {
                    first = e.text();
                }
                desk.disk->free();
            } else {
                try {
                    c.exec("INSERT INTO tshipping (shipping_name) VALUES ('truck')"); // a duplicate of TRUCK
                    QFAIL("the duplicate was stored");
                } catch (const db::DbError& e) {
                    first = e.text();
                }
            }
            if (!c.transactionStands()) {
                try {
                    c.exec("INSERT INTO tshipping (shipping_name) VALUES ('PLANE')");
                    QFAIL("a statement ran after the transaction had ended");
                } catch (const db::DbError& e) {
                    QCOMPARE(e.text(), first);
                }
            }
            try {
                transaction.commit();
                QFAIL("the commit was reported as done");
            } catch (const db::DbError& e) {
                QCOMPARE(e.text(), first);
            }
        }
        QCOMPARE(testing::rowsOf("SELECT shipping_name FROM tshipping ORDER BY 1"), QStringList{"TRUCK"});
        if (desk.disk)
            QVERIFY2(first.contains(desk.expectedError()), qPrintable(first));
        QCOMPARE(testing::rowsOf("SELECT count(*) FROM tpayment"), QStringList{"3"});
        // The connection goes on working.
        db::Transaction again(c);
        c.exec("INSERT INTO tshipping (shipping_name) VALUES ('PLANE')");
        again.commit();
        QCOMPARE(testing::rowsOf("SELECT shipping_name FROM tshipping ORDER BY 1"),
                 (QStringList{"PLANE", "TRUCK"}));
    }
};

QTEST_MAIN(TestFailedSaves)
#include "tst_failed_saves.moc"
