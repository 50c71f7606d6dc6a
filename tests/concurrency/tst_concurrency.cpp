// Two desks on one database file, each a process of its own (the desk program),
// doing what people at two desks do at the same moment: numbering invoices,
// abandoning some, dying while holding the numbering lock, opening the same
// invoice, saving the same customer. Afterwards every row of the tables is looked at.

#include "data/app_settings.h"
#include "data/data_module.h"
#include "data/database_file.h"
#include "data/desk_coordination.h"
#include "data/document_number.h"
#include "invoice/invoice_window.h"
#include "masterdata/customer_dialog.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <csignal>
#include <memory>

namespace {

// How many invoices each desk makes; CI runs the full 500, a quicker local run may set fewer.
int roundsPerDesk()
{
    const int rounds = qEnvironmentVariableIntValue("BRIMVALE_DESK_ROUNDS");
    return rounds > 0 ? rounds : 500;
}

class Desk
{
public:
    explicit Desk(const QStringList& args)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(BRIMVALE_DESK), args);
        if (!m_process.waitForStarted(10000))
            qFatal("the desk program does not start");
    }
    ~Desk()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    // The next line the desk writes, waiting up to the timeout.
    QString nextLine(int timeoutMs = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_process.canReadLine()) {
            if (timer.elapsed() > timeoutMs)
                return {};
            if (!m_process.waitForReadyRead(100) && m_process.state() == QProcess::NotRunning &&
                !m_process.canReadLine())
                return QString::fromUtf8(m_process.readAll()).trimmed();
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    void send(const QByteArray& line) { m_process.write(line + '\n'); }
    bool finish(int timeoutMs = 120000) { return m_process.waitForFinished(timeoutMs); }
    int exitCode() const { return m_process.exitCode(); }
    QString rest() { return QString::fromUtf8(m_process.readAll()).trimmed(); }
    void killHard()
    {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(10000);
    }

private:
    QProcess m_process;
};

} // namespace

class TestConcurrency : public QObject
{
    Q_OBJECT

    std::unique_ptr<testing::TempDatabase> m_db;
    std::unique_ptr<testing::ScriptedMessages> m_messages;
    std::unique_ptr<DataModule> m_module; // this desk
    QString m_target;                     // what the other desks are given to open

    void fixture(const QStringList& statements) { m_db->exec(statements); }
    // The rows a statement yields, read by this desk.
    QStringList rows(const QString& sql) { return testing::rowsOf(sql); }
    // The file's own check; a server keeps its pages itself.
    void checkIntegrity()
    {
        if (m_target == m_db->path())
            QCOMPARE(rows("PRAGMA quick_check"), QStringList{"ok"});
    }

private slots:
    void init()
    {
        m_db = std::make_unique<testing::TempDatabase>();
        fixture({"INSERT INTO tproduct (product_id, product_name, product_price) VALUES ('P-A', 'Alpha', 10)",
                 "INSERT INTO tproduct (product_id, product_name, product_price) VALUES ('P-B', 'Beta', 20)",
                 "INSERT INTO tcustomer (customer_id, customer_name) VALUES ('CUS-0000001', 'Somchai Co.')"});
        // On a run on the server the desks are given the server's connection string.
        m_target = testing::connectionStringFor(m_db->path(), m_db->path());
        m_messages = std::make_unique<testing::ScriptedMessages>();
        m_module = testing::openDataModule(m_db->path());
        loadDefaultSettings();
    }
    void cleanup()
    {
        m_module.reset();
        m_messages.reset();
        m_db.reset();
    }

    void twoDesksNumberInvoicesAtOnce_data()
    {
        QTest::addColumn<int>("cancelEvery");
        QTest::newRow("every invoice saved") << 0;
        // Every fifth New Invoice is closed with No: 20 % of the numbers are given back.
        QTest::newRow("20 % closed with No") << 5;
    }
    void twoDesksNumberInvoicesAtOnce()
    {
        QFETCH(int, cancelEvery);
        const int rounds = roundsPerDesk();
        const QString n = QString::number(rounds);
        const QString every = QString::number(cancelEvery);
        Desk a({"invoices", m_target, n, every, "A", "P-A"});
        Desk b({"invoices", m_target, n, every, "B", "P-B"});
        QVERIFY(a.finish());
        QVERIFY(b.finish());
        const int savedEach = cancelEvery > 0 ? rounds - rounds / cancelEvery : rounds;
        QCOMPARE(a.nextLine(), QStringLiteral("saved %1").arg(savedEach));
        QCOMPARE(b.nextLine(), QStringLiteral("saved %1").arg(savedEach));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);

        // Every invoice has one line, of its own desk's product; no line is elsewhere.
        const QStringList invoices =
            rows("SELECT m.invoice_id, m.customer_order_no, count(d.item_id), min(d.item_id) "
                 "FROM tinvoice_master m LEFT JOIN tinvoice_detail d ON d.invoice_id = m.invoice_id "
                 "GROUP BY m.invoice_id, m.customer_order_no ORDER BY m.invoice_id");
        QCOMPARE(invoices.size(), 2 * savedEach);
        QSet<QString> orders;
        QStringList numbers;
        for (const QString& row : invoices) {
            const QStringList cells = row.split(u'|');
            QCOMPARE(cells[2], QStringLiteral("1"));
            QCOMPARE(cells[3], QStringLiteral("P-") + cells[1].left(1));
            orders.insert(cells[1]);
            numbers.append(cells[0]);
        }
        QCOMPARE(orders.size(), 2 * savedEach); // no round lost or stored twice
        QCOMPARE(rows("SELECT count(*) FROM tinvoice_detail"), QStringList{QString::number(2 * savedEach)});

        if (cancelEvery == 0) {
            // Nothing abandoned: the numbers run without a gap.
            for (int i = 0; i < numbers.size(); ++i)
                QCOMPARE(numbers[i], seriesId("INV-", "0000001", i + 1));
        } else {
            // A number given back is used again while it is the highest; what stays
            // missing is a number given back after the other desk took a higher one.
            const QList<NumberGap> gaps = SeriesGaps(numbers, "INV-", "0000001");
            qint64 missing = 0;
            for (const NumberGap& gap : gaps)
                missing += gap.last - gap.first + 1;
            QVERIFY(numbers.last() == seriesId("INV-", "0000001", numbers.size() + missing));
            QVERIFY(missing <= 2 * (rounds / cancelEvery));
        }

        // The stored totals are the sums of the lines.
        const QStringList totals = rows(
            "SELECT m.invoice_id, m.total_before_discount - s.before_discount, m.total_discount - "
            "s.discount, "
            "m.total_after_discount - s.after_discount, m.total_shipping - s.shipping, m.total_tax - s.vat, "
            "m.total_invoice - s.amount - s.shipping FROM tinvoice_master m JOIN (SELECT invoice_id, "
            "sum(item_price * item_qty) AS before_discount, sum(item_discountperunit * item_qty) AS "
            "discount, "
            "sum(item_extended) AS after_discount, sum(item_shipping) AS shipping, sum(item_vatamt) AS vat, "
            "sum(item_total) AS amount FROM tinvoice_detail GROUP BY invoice_id) s ON s.invoice_id = "
            "m.invoice_id");
        QCOMPARE(totals.size(), 2 * savedEach);
        for (const QString& row : totals)
            for (const QString& difference : row.split(u'|').mid(1))
                QVERIFY2(std::abs(difference.toDouble()) < 1e-6, qPrintable(row));
        checkIntegrity();
    }

    void aDeskKilledWhileNumberingLeavesTheOtherGoingOn()
    {
        Desk dying({"hold-lock", m_target});
        QCOMPARE(dying.nextLine(), QStringLiteral("holding INV-0000001"));
        QElapsedTimer waited;
        waited.start();
        Desk other({"invoices", m_target, "5", "0", "B", "P-B"});
        QTest::qWait(500); // the other desk is waiting for the lock now
        dying.killHard();
        QVERIFY(other.finish(30000));
        QCOMPARE(other.nextLine(), QStringLiteral("saved 5"));
        // Within the lock's timeout (5 s) of the kill, with the dead desk's half-made
        // invoice rolled back from the journal: its number is given out again.
        QVERIFY2(waited.elapsed() < 15000, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(rows("SELECT invoice_id, customer_order_no FROM tinvoice_master ORDER BY invoice_id"),
                 QStringList({"INV-0000001|B-1", "INV-0000002|B-2", "INV-0000003|B-3", "INV-0000004|B-4",
                              "INV-0000005|B-5"}));
        QCOMPARE(rows("SELECT count(*), count(DISTINCT invoice_id) FROM tinvoice_detail"),
                 QStringList{"5|5"});
        checkIntegrity();
    }

    void aLockHeldPastTheTimeoutIsReportedAndNothingIsStored()
    {
        // A desk that hangs (not dies) holding the numbering lock: New Invoice here
        // gives up after the timeout with a message, and leaves no half-made row.
        Desk hanging({"hold-lock", m_target});
        QCOMPARE(hanging.nextLine(), QStringLiteral("holding INV-0000001"));
        testData().invoices->open();
        QString refused;
        try {
            testData().invoices->insert();
        } catch (const db::DbError& e) {
            refused = e.text();
        }
        QCOMPARE(refused,
                 QStringLiteral("The database is busy at another desk and did not become free within 5 "
                                "seconds; nothing was saved. Try again."));
        QCOMPARE(testData().invoices->state(), db::DataSetState::Browse);
        hanging.killHard();
        // Free again: the number the hanging desk held is given out here.
        testData().invoices->insert();
        QCOMPARE(testData().invoices->asString("invoice_id"), QStringLiteral("INV-0000001"));
        testData().invoices->post();
        QCOMPARE(rows("SELECT invoice_id, customer_order_no FROM tinvoice_master"),
                 QStringList{"INV-0000001|"});
    }

    void anInvoiceOpenAtOneDeskOpensReadOnlyAtTheOther()
    {
        fixture({"INSERT INTO tinvoice_master (invoice_id, customer_id, customer_order_no, total_invoice) "
                 "VALUES ('INV-0000001', 'CUS-0000001', 'PO-1', 107)",
                 "INSERT INTO tinvoice_detail (invoice_id, item_id, item_name, item_qty, item_price, "
                 "item_extended, item_vatamt, item_total) VALUES ('INV-0000001', 'P-A', 'Alpha', 1, 100, "
                 "100, 7, 107)"});
        const QString tables = "SELECT * FROM tinvoice_master ORDER BY invoice_id";
        const QString lines = "SELECT * FROM tinvoice_detail ORDER BY invoice_id, item_id";
        const QStringList invoicesBefore = rows(tables);
        const QStringList linesBefore = rows(lines);

        auto desk = std::make_unique<Desk>(QStringList{"open-invoice", m_target, "INV-0000001"});
        QCOMPARE(desk->nextLine(), QStringLiteral("open"));

        auto openHere = [&] {
            testData().invoices->close();
            testData().invoices->open();
            testData().invoiceLines->open();
            QVERIFY(
                testData().invoices->locateKey(QStringLiteral("invoice_id"), QStringLiteral("INV-0000001")));
        };
        openHere();
        {
            m_messages->shown.clear();
            InvoiceWindow editor(testData());
            editor.show();
            QVERIFY(QTest::qWaitForWindowExposed(&editor));
            QVERIFY(editor.isReadOnly());
            const data::DeskIdentity me = data::thisDesk();
            QCOMPARE(
                m_messages->texts("warning"),
                QStringList{QStringLiteral("Invoice INV-0000001 is open at another desk (user %1 on %2). "
                                           "It opens here read-only; changes can be made once it is "
                                           "closed there.")
                                .arg(me.user, me.host)});
            // A person tries anyway: types into every field, Tab through, Save, New Item, Escape.
            auto* number = editor.findChild<QWidget*>("invoiceNo");
            number->setFocus();
            QTest::keyClicks(number, "INV-9");
            QTest::keyClick(number, Qt::Key_Tab);
            for (const char* name : {"invoiceOrderno", "invoiceCustomer", "invoiceIssuedate"}) {
                auto* field = editor.findChild<QWidget*>(name);
                QVERIFY(field);
                testing::typeText(field, "9");
                QTest::keyClick(field, Qt::Key_Return);
            }
            QTest::keySequence(&editor, QKeySequence::Save);
            for (const char* name : {"saveInvoiceButton", "newLineButton", "editLineButton",
                                     "deleteLineButton", "newCustomerButton"})
                QVERIFY2(!editor.findChild<QWidget*>(name)->isEnabled(), name);
            QCOMPARE(testData().invoices->state(), db::DataSetState::Browse);
            QTest::keyClick(&editor, Qt::Key_Escape);
            QVERIFY(!editor.isVisible());
            QCOMPARE(m_messages->texts("confirm"), QStringList()); // nothing to save, nothing asked
        }
        QCOMPARE(rows(tables), invoicesBefore);
        QCOMPARE(rows(lines), linesBefore);

        // Closed there: free here.
        desk->send("close");
        QCOMPARE(desk->nextLine(), QStringLiteral("closed"));
        QVERIFY(desk->finish());
        {
            m_messages->shown.clear();
            InvoiceWindow editor(testData());
            editor.show();
            QVERIFY(!editor.isReadOnly());
            QCOMPARE(m_messages->shown.size(), 0);
            // While this desk has it, the other desk gets it read-only.
            Desk second({"open-invoice", m_target, "INV-0000001"});
            QCOMPARE(second.nextLine(), QStringLiteral("read-only"));
            second.send("close");
            QVERIFY(second.finish());
            editor.reject();
        }
        QCOMPARE(rows("SELECT count(*) FROM topen_record"), QStringList{"0"});

        // A desk that dies with the invoice open does not keep it.
        desk = std::make_unique<Desk>(QStringList{"open-invoice", m_target, "INV-0000001"});
        QCOMPARE(desk->nextLine(), QStringLiteral("open"));
        desk->killHard();
        {
            m_messages->shown.clear();
            InvoiceWindow editor(testData());
            editor.show();
            QVERIFY(!editor.isReadOnly());
            QCOMPARE(m_messages->shown.size(), 0);
            editor.reject();
        }
        QCOMPARE(rows(tables), invoicesBefore);
        QCOMPARE(rows(lines), linesBefore);
    }

    void theSecondOfTwoSavesOfOneCustomerIsRefused()
    {
        testData().customers->open();
        testData().paymentTerms->open();
        testData().customers->edit();
        CustomerDialog dialog(testData());
        dialog.show();
        auto* name = dialog.findChild<QWidget*>("customerName");
        testing::retype(name, "Typed here");

        // Meanwhile the other desk opened the same customer and saves first.
        Desk other({"save-customer", m_target, "CUS-0000001", "Saved at the other desk"});
        QCOMPARE(other.nextLine(), QStringLiteral("editing"));
        other.send("save");
        QCOMPARE(other.nextLine(), QStringLiteral("saved"));
        QVERIFY(other.finish());

        QTest::mouseClick(dialog.findChild<QPushButton*>("saveButton"), Qt::LeftButton);
        QCOMPARE(
            m_messages->texts("error"),
            QStringList{"This record was changed at another desk after it was opened here, so your changes "
                        "were not saved; the other desk's values stay. Cancel, then open the record again "
                        "to see them."});
        QVERIFY(dialog.isVisible()); // the typing stays on screen
        QCOMPARE(testData().customers->asString("customer_name"), QStringLiteral("Typed here"));
        QCOMPARE(rows("SELECT customer_id, customer_name, row_version FROM tcustomer"),
                 QStringList{"CUS-0000001|Saved at the other desk|1"});

        // Cancel, open again: the other desk's value, and now this desk's save goes through.
        QTest::mouseClick(dialog.findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
        testData().customers->refresh();
        QCOMPARE(testData().customers->asString("customer_name"), QStringLiteral("Saved at the other desk"));
        testData().customers->edit();
        testData().customers->setValue("customer_name", "Typed here");
        testData().customers->post();
        QCOMPARE(rows("SELECT customer_id, customer_name, row_version FROM tcustomer"),
                 QStringList{"CUS-0000001|Typed here|2"});
    }
};

int main(int argc, char** argv)
{
    // Files in memory when the machine has that: a thousand commits, each synced,
    // would make this test long on a slow disk.
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    if (shm.isDir() && shm.isWritable())
        qputenv("TMPDIR", "/dev/shm");
    QApplication app(argc, argv);
    TestConcurrency test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_concurrency.moc"
