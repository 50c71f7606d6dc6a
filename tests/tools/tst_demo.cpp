// brimvale-db demo, run as a user runs it: the file it fills must hold invoices
// whose lines and totals agree with each other, and a file that already holds
// invoices must be refused and left as it was.

#include "test_support.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {

// Outcome of one run of the tool. exitCode stays -1 when the process timed out or did not end
// normally, so a comparison with 0, 1 or 2 then fails.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts the program whose path the build gives as BRIMVALE_DB_PROGRAM and waits up to 240000 ms
// (four minutes) for it. After a timeout or a crash it returns the default Run: empty output and
// exit code -1.
Run runTool(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(BRIMVALE_DB_PROGRAM), args);
    Run run;
    if (!process.waitForFinished(240000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// SHA-256 of the whole file. A refusal test compares this before and after a run to show that not
// a byte changed. A file that cannot be opened gives an empty array.
QByteArray fileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Read-only SQL on a database file; every query answers with one row of values.
class Sql
{
public:
    // Each instance registers its connection under a fresh UUID name, so two instances can be open
    // at once without replacing each other. This is how theSameOptionsGiveTheSameData reads two
    // files side by side. The read-only option keeps the checks from touching the file. A failed
    // open aborts the whole test binary through qFatal.
    explicit Sql(const QString& path) : m_name(QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            qFatal("cannot open %s", qPrintable(path));
    }
    // Drops the named connection when the object goes. The QSqlDatabase handles in the methods are
    // locals, so none is still held at this point.
    ~Sql() { QSqlDatabase::removeDatabase(m_name); }

    // First column of the first row. When the query failed or found no rows this is an invalid
    // QVariant, and toInt() on it gives 0.
    QVariant value(const QString& statement) const
    {
        const QVariantList row = this->row(statement);
        return row.isEmpty() ? QVariant() : row.first();
    }
    // Reads only the first result row. A failed statement is logged and gives an empty list, so a
    // comparison with an expected row fails and shows the SQL error.
    QVariantList row(const QString& statement) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        if (!q.exec(statement)) {
            qWarning("%s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
            return {};
        }
        QVariantList values;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i);
        return values;
    }
    // Each row's cells are joined with '|', so whole tables can be compared as two string lists.
    QStringList rows(const QString& statement) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        QStringList out;
        if (!q.exec(statement))
            return out;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            out << cells.join(u'|');
        }
        return out;
    }

private:
    QString m_name;
};

} // namespace

// Each slot runs the tool as a child process on files below one temporary directory. That
// directory lives as long as the test object, and every case writes into its own subfolder.
class TestDemo : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // linesEach 0 leaves the line count to the tool, so that row only checks the 1 to 8 range. The
    // "fixed lines" row asks for exactly 10 lines on each of 3 invoices.
    void theDemoFileHoldsConsistentInvoices_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("invoices");
        QTest::addColumn<int>("linesEach"); // 0: 1 to 8
        QTest::newRow("20 invoices") << QStringList{"--invoices", "20"} << 20 << 0;
        QTest::newRow("fixed lines") << QStringList{"--invoices", "3", "--lines-per-invoice", "10"} << 3
                                     << 10;
    }
    void theDemoFileHoldsConsistentInvoices()
    {
        QFETCH(QStringList, options);
        QFETCH(int, invoices);
        QFETCH(int, linesEach);
        // The data tag names the folder, e.g. "20 invoices/demo.mdb". That folder does not exist
        // yet, so the run passes only if the tool creates the missing folder.
        const QString path = m_dir.filePath(QString("%1/demo.mdb").arg(QTest::currentDataTag()));
        const Run run = runTool(QStringList{"demo"} + options + QStringList{path});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // A run that succeeds must also leave standard error empty, so any warning fails the case.
        QVERIFY(run.err.isEmpty());

        const Sql sql(path);
        QCOMPARE(sql.value("SELECT COUNT(*) FROM tinvoice_master").toInt(), invoices);
        // Ids are the prefix plus a seven-digit zero-padded number starting at 1. For 20 invoices
        // the expected range is INV-0000001 to INV-0000020.
        QCOMPARE(sql.row("SELECT MIN(invoice_id), MAX(invoice_id) FROM tinvoice_master"),
                 (QVariantList{"INV-0000001", QString("INV-%1").arg(invoices, 7, 10, QChar('0'))}));
        // Exactly one settings row, holding the 7 percent VAT rate, the price format and the INV-
        // prefix. The 7.0 here matches the 0.07 factor in the per-line VAT check below.
        QCOMPARE(sql.row("SELECT COUNT(*), vat_rate, format_price, invoice_prefix FROM tconfig"),
                 (QVariantList{1, 7.0, "#,##0.00", "INV-"}));
        // These are lower bounds only, so the catalog can grow without breaking the test.
        QVERIFY(sql.value("SELECT COUNT(*) FROM tcustomer").toInt() >= 24);
        QVERIFY(sql.value("SELECT COUNT(*) FROM tproduct").toInt() >= 24);

        // Line counts per invoice, joined with LEFT JOIN so that an invoice without lines counts
        // as 0 and fails the minimum check instead of dropping out. The query gives the minimum,
        // the maximum and the sum.
        const QVariantList lineCounts =
            sql.row("SELECT MIN(n), MAX(n), SUM(n) FROM (SELECT COUNT(d.invoice_id) AS n "
                    "FROM tinvoice_master m LEFT JOIN tinvoice_detail d "
                    "ON d.invoice_id = m.invoice_id GROUP BY m.invoice_id)");
        if (linesEach > 0) {
            // For 3 invoices of 10 lines the row must be 10, 10, 30.
            QCOMPARE(lineCounts, (QVariantList{linesEach, linesEach, linesEach * invoices}));
        } else {
            QVERIFY(lineCounts.value(0).toInt() >= 1);
            QVERIFY(lineCounts.value(1).toInt() <= 8);
        }
        // The detail table's row count must equal the sum over the invoices. Otherwise some line
        // would point at an invoice missing from the master table.
        QCOMPARE(sql.value("SELECT COUNT(*) FROM tinvoice_detail").toInt(), lineCounts.value(2).toInt());

        // Every invoice belongs to a stored customer and carries a payment term of the file.
        QCOMPARE(sql.value("SELECT COUNT(*) FROM tinvoice_master m WHERE NOT EXISTS "
                           "(SELECT 1 FROM tcustomer c WHERE c.customer_id = m.customer_id) OR NOT EXISTS "
                           "(SELECT 1 FROM tpayment p WHERE p.payment_name = m.method_payment)")
                     .toInt(),
                 0);
        // Each line's values agree as the line rules compute them.
        QCOMPARE(sql.value("SELECT COUNT(*) FROM tinvoice_detail WHERE item_total IS NULL "
                           "OR item_total <> item_extended + item_vatamt")
                     .toInt(),
                 0);
        // Net price is price minus the per-unit discount. Extended is net price times quantity.
        // VAT is 7 percent of extended, and only where item_vat is set. Example: price 125,
        // discount 5 and quantity 2 give net 120, extended 240 and VAT 16.8.
        QCOMPARE(
            sql.value("SELECT COUNT(*) FROM tinvoice_detail WHERE "
                      "ABS(item_netprice - (item_price - item_discountperunit)) > 1e-9 "
                      "OR ABS(item_extended - item_netprice * item_qty) > 1e-6 "
                      "OR ABS(item_vatamt - CASE WHEN item_vat THEN 0.07 * item_extended ELSE 0 END) > 1e-6")
                .toInt(),
            0);
        // Each invoice's total is its lines' amounts plus their shipping.
        QCOMPARE(sql.value("SELECT COUNT(*) FROM tinvoice_master m WHERE m.total_invoice IS NULL OR "
                           "ABS(m.total_invoice - "
                           "(SELECT SUM(item_total) + SUM(item_shipping) FROM tinvoice_detail d "
                           "WHERE d.invoice_id = m.invoice_id)) > 1e-6")
                     .toInt(),
                 0);
        // total_after_discount is the sum of the lines' extended amounts, so it comes before VAT
        // and shipping.
        QCOMPARE(
            sql.value("SELECT COUNT(*) FROM tinvoice_master m WHERE ABS(m.total_after_discount - "
                      "(SELECT SUM(item_extended) FROM tinvoice_detail d WHERE d.invoice_id = m.invoice_id)) "
                      "> 1e-6")
                .toInt(),
            0);
    }

    // Two runs with the same options into different files must give identical rows, so the output
    // depends only on the options. The two checks that follow make sure discounts and shipping
    // actually occur in that data.
    void theSameOptionsGiveTheSameData()
    {
        const QString first = m_dir.filePath("same/a.mdb");
        const QString second = m_dir.filePath("same/b.mdb");
        QCOMPARE(runTool({"demo", "--invoices", "15", first}).exitCode, 0);
        QCOMPARE(runTool({"demo", "--invoices", "15", second}).exitCode, 0);
        const QString lines = "SELECT * FROM tinvoice_detail ORDER BY invoice_id, item_id";
        const QString invoices = "SELECT * FROM tinvoice_master ORDER BY invoice_id";
        const Sql a(first);
        const Sql b(second);
        QCOMPARE(a.rows(lines), b.rows(lines));
        QCOMPARE(a.rows(invoices), b.rows(invoices));
        // Some lines use the discount rules and some invoices carry shipping.
        QVERIFY(a.value("SELECT COUNT(*) FROM tinvoice_detail WHERE item_discountpercent > 0").toInt() > 0);
        QVERIFY(a.value("SELECT COUNT(*) FROM tinvoice_master WHERE total_shipping > 0").toInt() > 0);
    }

    // Two cases are refused with exit code 1 and the message: a file the demo already filled, and
    // a database holding one bare invoice. The hashes show neither file was written to.
    void aFileWithInvoicesIsRefusedAndLeftAsItWas()
    {
        const QString filled = m_dir.filePath("refuse/filled.mdb");
        QCOMPARE(runTool({"demo", "--invoices", "2", filled}).exitCode, 0);

        testing::TempDatabase oneInvoice;
        // Only the id is set, so the refusal must rest on an invoice being present at all, not on
        // its content.
        oneInvoice.exec({"INSERT INTO tinvoice_master (invoice_id) VALUES ('INV-0000001')"});

        for (const QString& path : {filled, oneInvoice.path()}) {
            const QByteArray before = fileHash(path);
            const Run run = runTool({"demo", "--invoices", "5", path});
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains("already holds invoices"), qPrintable(run.err));
            QCOMPARE(fileHash(path), before);
        }
    }

    // A settings row that is already there is kept, and its prefixes and start numbers drive the
    // numbering. Prefix IV with start 001 gives IV001 and IV002 for two invoices, and customers
    // start at C001.
    void aSettingsRowAlreadyThereIsKept()
    {
        testing::TempDatabase file;
        file.exec(
            {"INSERT INTO tconfig (company_name, vat_rate, invoice_prefix, startinvoice_no, customer_prefix, "
             "startcustomer_no, product_prefix, startproduct_no) "
             "VALUES ('Own Company', 7, 'IV', '001', 'C', '001', 'P', '001')"});
        const Run run = runTool({"demo", "--invoices", "2", file.path()});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const Sql sql(file.path());
        QCOMPARE(sql.row("SELECT COUNT(*), company_name FROM tconfig"), (QVariantList{1, "Own Company"}));
        QCOMPARE(sql.rows("SELECT invoice_id FROM tinvoice_master ORDER BY invoice_id"),
                 (QStringList{"IV001", "IV002"}));
        QCOMPARE(sql.value("SELECT MIN(customer_id) FROM tcustomer").toString(), QString("C001"));
    }

    void badOptionsAreRefusedWithoutMakingAFile_data()
    {
        QTest::addColumn<QStringList>("options");
        // Exit code 1 comes from the demo command refusing a value it was given. Exit code 2 comes
        // from the parser, which rejects an option demo does not know.
        QTest::addColumn<int>("exitCode"); // 2: the command line was not understood at all
        QTest::newRow("no number") << QStringList{"--invoices", "many"} << 1;
        QTest::newRow("negative") << QStringList{"--invoices", "-1"} << 1;
        QTest::newRow("no lines") << QStringList{"--lines-per-invoice", "0"} << 1;
        QTest::newRow("more lines than products") << QStringList{"--lines-per-invoice", "999"} << 1;
        QTest::newRow("unknown option") << QStringList{"--colour", "red"} << 2;
    }
    void badOptionsAreRefusedWithoutMakingAFile()
    {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        const QString path = m_dir.filePath(QString("bad/%1.mdb").arg(QTest::currentDataTag()));
        const Run run = runTool(QStringList{"demo"} + options + QStringList{path});
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY(!run.err.isEmpty());
        // Every refusal must come before the file is created.
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_GUILESS_MAIN(TestDemo)
#include "tst_demo.moc"
