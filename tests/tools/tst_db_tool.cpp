// brimvale-db check, backup and print-invoice, run as the user runs them.

#include "data/database_file.h"
#include "data/schema_migration.h"
#include "test_support.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

// Starts the brimvale-db program with these arguments and waits up to a minute. A run that times
// out or crashes gives -1, which matches no exit code a test expects. Otherwise the exit code
// comes back, and `output`, when given, receives standard output followed by standard error. The
// two streams are joined one after the other, not interleaved, so tests look for a phrase with
// contains() rather than its place.
int runTool(const QStringList& args, QString* output = nullptr)
{
    QProcess process;
    process.start(QStringLiteral(BRIMVALE_DB_PROGRAM), args);
    // A run still going after 60 seconds counts as a failure here, not as a hang of the whole test
    // program.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return process.exitCode();
}

// The SHA-256 of a file's bytes. Each test takes it before and after a tool run to show that the
// file was not written.
QByteArray fileHash(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Runs a statement on a file as another program would, beside the tool.
void execOnFile(const QString& path, const QString& sql)
{
    {
        // The connection lives in an inner scope so that it and its query are destroyed before
        // removeDatabase() runs. Without that, Qt reports the connection as still in use. The
        // fixed name "write" can then be reused by the next call.
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "write");
        c.setDatabaseName(path);
        c.open();
        QSqlQuery q(c);
        // A statement that fails stops the whole test program, since every later step would read a
        // file that lacks the damage the case relies on.
        if (!q.exec(sql))
            qFatal("%s failed", qPrintable(sql));
    }
    QSqlDatabase::removeDatabase("write");
}

} // namespace

// Each test runs brimvale-db as a separate process on a file it has just built, checks the exit
// code and the printed text, and usually checks that the file's digest did not change.
class TestDbTool : public QObject
{
    Q_OBJECT

private slots:
    // Empty content keeps the fresh schema file TempDatabase made, which check must accept with 0.
    // 3000 'x' bytes replace it with something that is no SQLite file at all, which gives 1.
    void checkTellsOursFromOthers_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("a fresh database") << QByteArray() << 0;
        QTest::newRow("random bytes") << QByteArray(3000, 'x') << 1;
    }
    void checkTellsOursFromOthers()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, exitCode);
        testing::TempDatabase db;
        // Only the random-bytes row overwrites the file; Truncate drops the fresh schema that was
        // there before.
        if (!content.isEmpty()) {
            QFile f(db.path());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(content);
        }
        // The digest is taken after any overwrite, so it shows that check only reads, whether it
        // accepts the file or refuses it.
        const QByteArray before = fileHash(db.path());
        QCOMPARE(runTool({"check", db.path()}), exitCode);
        QCOMPARE(fileHash(db.path()), before);
    }

    // Each row runs its damage statements on the same two invoices and lists text the report must
    // contain. A row whose expected list holds "intact" must exit 0, and any other row must exit
    // 1.
    void checkFindsDataThatDoNotAgree_data()
    {
        QTest::addColumn<QStringList>("damage");
        QTest::addColumn<QStringList>("expected"); // lines the report must hold
        // INV-0000001 holds two lines; its stored totals are those of its lines:
        // 2 x 100 less 10 a unit, 7% VAT on 180, and 5 shipping, which the
        // invoice total holds and the line totals do not.
        QTest::newRow("intact") << QStringList() << QStringList{"intact"};
        // Removing the master row of INV-0000001 leaves its two lines, P1 and P2, with no invoice
        // they belong to.
        QTest::newRow("lines left by a deleted invoice")
            << QStringList{"DELETE FROM tinvoice_master WHERE invoice_id = 'INV-0000001'"}
            << QStringList{"invoice 'INV-0000001' is missing, but 2 line(s) of it remain (items P1, P2)"};
        // Adding P3 at 50 with 3.5 VAT: before discount 200 + 50 = 250, after discount 180 + 50 =
        // 230, and tax 12.6 + 3.5 = 16.1. The lines' invoice total is 230 + 16.1 + 5 shipping =
        // 251.1, against the stored 197.6.
        QTest::newRow("a line stored without its totals")
            << QStringList{"INSERT INTO tinvoice_detail (invoice_id, item_id, item_price, item_qty, "
                           "item_extended, "
                           "item_shipping, item_vatamt, item_total, item_discountperunit) "
                           "VALUES ('INV-0000001', 'P3', 50, 1, 50, 0, 3.5, 53.5, 0)"}
            << QStringList{"invoice 'INV-0000001': total_before_discount is 200, its lines give 250; "
                           "total_after_discount is 180, its lines give 230; total_tax is 12.6, its lines "
                           "give 16.1; total_invoice is 197.6, its lines give 251.1"};
        // Desk A abandoned INV-0000003 after desk B had taken INV-0000004: a note,
        // not damage (the exit code stays 0).
        QTest::newRow("a number abandoned below a higher one")
            << QStringList{"INSERT INTO tinvoice_master (invoice_id) VALUES ('INV-0000004')"}
            << QStringList{"intact", "invoice number INV-0000003 is not in use"};
        // Shipping on P1 becomes 10, so the lines give 10 shipping against the stored 5, and a
        // total of 180 + 12.6 + 10 = 202.6 against 197.6.
        QTest::newRow("shipping changed on a line only")
            << QStringList{"UPDATE tinvoice_detail SET item_shipping = 10 WHERE item_id = 'P1'"}
            << QStringList{"invoice 'INV-0000001': total_shipping is 5, its lines give 10; "
                           "total_invoice is 197.6, its lines give 202.6"};
        // The line count and sums the database keeps for the browser.
        QTest::newRow("kept sums changed by hand")
            << QStringList{"UPDATE tinvoice_line_sums SET sum_total = 100, line_count = 3"}
            << QStringList{
                   "invoice 'INV-0000001': the line count and sums kept for it do not agree with its "
                   "lines (line_count is 3, its lines give 2; sum_total is 100, its lines give 192.6)"};
        // With the trigger dropped, P1's quantity becomes 4 and its total 96.4, but the kept sums
        // stay as they were. Kept sum_qty is 2 while the lines give 4 + 1 = 5. Kept sum_total is
        // 192.6 while the lines give 96.4 + 96.3 = 192.7.
        QTest::newRow("a line changed while the sums were not kept")
            << QStringList{"DROP TRIGGER tinvoice_detail_sums_update",
                           "UPDATE tinvoice_detail SET item_qty = 4, item_total = 96.4 WHERE item_id = 'P1'"}
            << QStringList{
                   "invoice 'INV-0000001': the line count and sums kept for it do not agree with its "
                   "lines (sum_qty is 2, its lines give 5; sum_total is 192.6, its lines give 192.7)"};
        // Deleting every kept sum leaves INV-0000001's two lines with no row of sums at all.
        QTest::newRow("kept sums lost")
            << QStringList{"DELETE FROM tinvoice_line_sums"}
            << QStringList{"invoice 'INV-0000001': 2 line(s), but no line count and sums are kept for it"};
        // A line with a NULL invoice number and one with an empty number are reported together as
        // one group. Deleting the kept sums under '' shows that this group's sums are looked up
        // under the empty number.
        QTest::newRow("kept sums of lines without a number lost")
            << QStringList{"INSERT INTO tinvoice_detail (invoice_id, item_id) VALUES (NULL, 'P1'), ('', "
                           "'P2')",
                           "DELETE FROM tinvoice_line_sums WHERE invoice_id = ''"}
            << QStringList{"lines without an invoice number: 2 line(s), but no line count and sums are kept "
                           "for it"};
        // A cell that is no number is named with what it holds, not through the sum it spoils.
        QTest::newRow("a line total of inf")
            << QStringList{"UPDATE tinvoice_detail SET item_total = 9e999 WHERE item_id = 'P1'"}
            << QStringList{"invoice 'INV-0000001', line 'P1': item_total holds inf where a number belongs"};
        // A total stored as text is reported by its own cell, naming its table, column and
        // invoice, instead of through the totals it would spoil.
        QTest::newRow("an invoice total held as text")
            << QStringList{"UPDATE tinvoice_master SET total_invoice = 'abc' WHERE invoice_id = "
                           "'INV-0000001'"}
            << QStringList{"The value 'abc' in column total_invoice of table tinvoice_master (invoice_id "
                           "INV-0000001) does not read as a number"};
        // The kept sums are for a lower-case number that has no lines, so they count one line
        // where none exists.
        QTest::newRow("kept sums of an invoice without lines")
            << QStringList{"INSERT INTO tinvoice_line_sums (invoice_id, line_count, sum_total) "
                           "VALUES ('inv-0000003', 1, 5)"}
            << QStringList{"invoice 'inv-0000003': a line count and sums are kept for it (1 line(s)), but it "
                           "has no lines"};
    }
    // The fixture invoice INV-0000001 has two lines of 100 less 10 a unit: 90 each, 6.3 VAT each,
    // and 5 shipping on P1 only. INV-0000002 has all-zero totals and no lines. The damage
    // statements run after this, then check runs once on the result.
    void checkFindsDataThatDoNotAgree()
    {
        QFETCH(QStringList, damage);
        QFETCH(QStringList, expected);
        testing::TempDatabase db;
        db.exec(
            {"INSERT INTO tinvoice_master (invoice_id, total_before_discount, total_discount, "
             "total_after_discount, total_shipping, total_tax, total_invoice) "
             "VALUES ('INV-0000001', 200, 20, 180, 5, 12.6, 197.6), ('INV-0000002', 0, 0, 0, 0, 0, 0)",
             "INSERT INTO tinvoice_detail (invoice_id, item_id, item_price, item_qty, item_discountperunit, "
             "item_extended, item_shipping, item_vatamt, item_total) VALUES "
             "('INV-0000001', 'P1', 100, 1, 10, 90, 5, 6.3, 96.3), "
             "('INV-0000001', 'P2', 100, 1, 10, 90, 0, 6.3, 96.3)"});
        // The damage runs through a connection of its own, as another program writing the file
        // would, before the tool is started.
        db.exec(damage);
        const QByteArray before = fileHash(db.path());
        QString output;
        const int exitCode = runTool({"check", db.path()}, &output);
        // The exit code follows the expected lines: "intact" among them means the report may carry
        // notes but no damage, so 0.
        QCOMPARE(exitCode, expected.contains("intact") ? 0 : 1);
        for (const QString& line : expected)
            QVERIFY2(output.contains(line), qPrintable(output));
        // Neither "inf" nor "nan" may appear as a sum a row's lines give. A cell that is no number
        // must be named by itself rather than carried into a total.
        QVERIFY2(!output.contains("give inf") && !output.contains("give nan"), qPrintable(output));
        // The invoice without lines and totals is not damage, but a note: a desk
        // that stopped before the first line of a new invoice leaves one behind.
        QVERIFY2(output.contains("  invoice 'INV-0000002' has no lines\n"), qPrintable(output));
        // The bare note about INV-0000002 must not come with a complaint about its totals, which
        // are all zero like its missing lines.
        QVERIFY2(!output.contains("invoice 'INV-0000002':"), qPrintable(output));
        QCOMPARE(fileHash(db.path()), before);
    }

    // Two kinds of harm, both of which must end in 1 and the word "damaged": a file cut in half,
    // and a file with bytes overwritten inside a table page.
    void checkRefusesADamagedFile_data()
    {
        QTest::addColumn<bool>("halfWritten");
        QTest::newRow("half written") << true;
        // Header and catalogue sound: only SQLite's own check of every page finds it.
        QTest::newRow("a page of a table overwritten") << false;
    }
    void checkRefusesADamagedFile()
    {
        QFETCH(bool, halfWritten);
        testing::TempDatabase db;
        // 3000 customers make the file span many pages. Halving it then cuts into table pages, and
        // the page three from the end holds customer rows.
        db.exec({"INSERT INTO tcustomer (customer_id) SELECT 'CUS-' || i FROM (WITH RECURSIVE n(i) AS "
                 "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) SELECT i FROM n)"});
        QFile f(db.path());
        if (halfWritten) {
            QVERIFY(f.resize(f.size() / 2));
        } else {
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Taking pages as 4096 bytes, this lands 17 bytes into the third page from the end.
            // The 2000 bytes written stay inside that page, since 17 + 2000 is below 4096.
            QVERIFY(f.seek(f.size() - 3 * 4096 + 17)); // inside a page of customers, past its header
            f.write(QByteArray(2000, '\xff'));
            f.close();
        }
        QString output;
        QCOMPARE(runTool({"check", db.path()}, &output), 1);
        QVERIFY2(output.contains("damaged"), qPrintable(output));
    }

    // A damaged index hides or doubles rows without SQLite's quick check noticing:
    // check and backup run the full check, which compares every index with its
    // table; print-invoice refuses when what it reads is hit.
    void checkAndPrintRefuseAFileWithADamagedIndex()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("demo.mdb");
        // The demo file of 20 invoices must first pass check with 0, so that the later failure can
        // only come from the damaged index.
        QCOMPARE(runTool({"demo", "--invoices", "20", path}), 0);
        QCOMPARE(runTool({"check", path}), 0);
        // The customer of the invoice printed below.
        const QString printedCustomer =
            testing::rowsOfFile(path, "SELECT customer_id FROM tinvoice_master WHERE invoice_id = "
                                      "'INV-0000001'")
                .value(0);
        // The row id returned is the one the report must name as missing from the index
        // tcustomer_key.
        const qint64 itsRow = testing::damageCustomerIndexEntry(path, printedCustomer);
        // The digest is taken after the damage, so the three runs below are shown to write nothing
        // to the damaged file.
        const QByteArray before = fileHash(path);

        QString output;
        QCOMPARE(runTool({"check", path}, &output), 1);
        QVERIFY2(output.contains("is damaged (integrity check failed)") &&
                     output.contains(QString("row %1 missing from index tcustomer_key").arg(itsRow)),
                 qPrintable(output));
        // print-invoice reads the customer whose index entry was damaged, so it must refuse with 1
        // and leave no PDF behind.
        const QString pdf = dir.filePath("out.pdf");
        QCOMPARE(runTool({"print-invoice", path, "INV-0000001", pdf}, &output), 1);
        QVERIFY2(output.contains("is damaged (integrity check failed)"), qPrintable(output));
        QVERIFY(!QFile::exists(pdf));
        // backup refuses the damaged file and leaves no copy under the requested name.
        QCOMPARE(runTool({"backup", path, dir.filePath("copy.mdb")}, &output), 1);
        QVERIFY(!QFile::exists(dir.filePath("copy.mdb")));
        QCOMPARE(fileHash(path), before);
    }

    // print-invoice checks what it prints, not the whole file: an invoice whose
    // rows are sound prints from a file damaged elsewhere (check still finds the
    // damage), and rows that disagree with what the file keeps of them are refused
    // even in a file SQLite finds sound.
    void printChecksWhatItPrints_data()
    {
        // "other customer" is a marker handled apart from the rest, while every other damage value
        // is SQL run on the file. An empty refusal means the invoice must print.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("refusal"); // empty: the invoice prints
        QTest::newRow("another customer's index entry points at another row")
            << "other customer" << QString();
        QTest::newRow("the invoice's kept line count is one too many")
            << "UPDATE tinvoice_line_sums SET line_count = line_count + 1 WHERE invoice_id = 'INV-0000001'"
            << "invoice INV-0000001 and its lines, as read from the file, do not agree with the line count "
               "and sums it keeps for them";
        QTest::newRow("the invoice's kept amount differs from its lines")
            << "UPDATE tinvoice_line_sums SET sum_total = sum_total + 0.01 WHERE invoice_id = 'INV-0000001'"
            << "do not agree with the line count and sums it keeps for them";
        QTest::newRow("the invoice's lines have no kept sums")
            << "DELETE FROM tinvoice_line_sums WHERE invoice_id = 'INV-0000001'"
            << "do not agree with the line count and sums it keeps for them";
    }
    // Each row builds a 20-invoice demo file, damages it, then prints INV-0000001. Either the
    // print succeeds on a file check still calls damaged, or it is refused with the file left as
    // it was.
    void printChecksWhatItPrints()
    {
        QFETCH(QString, damage);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const QString path = dir.filePath("demo.mdb");
        QCOMPARE(runTool({"demo", "--invoices", "20", path}), 0);
        if (damage == "other customer") {
            // This takes the third customer by rowid that is not on INV-0000001. The damaged index
            // entry then belongs to a row the print never reads.
            const QString other =
                testing::rowsOfFile(path, "SELECT customer_id FROM tcustomer WHERE customer_id NOT IN "
                                          "(SELECT customer_id FROM tinvoice_master WHERE invoice_id = "
                                          "'INV-0000001') ORDER BY rowid LIMIT 1 OFFSET 2")
                    .value(0);
            testing::damageCustomerIndexEntry(path, other);
        } else {
            execOnFile(path, damage);
        }
        // The digest is taken after the damage, so a refused print is shown to leave the file
        // exactly as the damage left it.
        const QByteArray before = fileHash(path);
        const QString pdf = dir.filePath("out.pdf");
        QString output;
        const int exitCode = runTool({"print-invoice", path, "INV-0000001", pdf}, &output);
        // Printing changes the file by marking the invoice issued, so in this case the digest is
        // not compared. The state and the damage check are asserted instead.
        if (refusal.isEmpty()) {
            QVERIFY2(exitCode == 0 && QFile::exists(pdf), qPrintable(output));
            QCOMPARE(testing::rowsOfFile(
                         path, "SELECT doc_state FROM tinvoice_master WHERE invoice_id = 'INV-0000001'"),
                     QStringList{"issued"});
            // Printing succeeded, yet the damage elsewhere is still there and the full check still
            // reports it.
            QCOMPARE(runTool({"check", path}, &output), 1);
            QVERIFY2(output.contains("is damaged (integrity check failed)"), qPrintable(output));
            return;
        }
        // A refusal must name its reason, say that no PDF was written, and leave no file at the
        // PDF path.
        QCOMPARE(exitCode, 1);
        QVERIFY2(output.contains(refusal) && output.contains("No PDF was written."), qPrintable(output));
        QVERIFY(!QFile::exists(pdf));
        // Nothing was written: the invoice is still a draft.
        QCOMPARE(fileHash(path), before);
    }

    // A FILE argument is a file whatever its name holds; only --server names a server.
    void aFileArgumentIsAlwaysAFile_data()
    {
        // Each name holds characters a connection-string parser could take apart. The last two
        // rows look like connection strings for a server.
        QTest::addColumn<QString>("name");
        QTest::newRow("a semicolon") << "a;b.mdb";
        QTest::newRow("quotes") << "it's \"ours\".mdb";
        QTest::newRow("a leading blank") << " lead.mdb";
        QTest::newRow("a trailing blank") << "trail.mdb ";
        QTest::newRow("a provider and a server")
            << "x;Provider=PostgreSQL;host=127.0.0.1;port=1;database=shop;user=desk;.mdb";
        QTest::newRow("a server's whole text") << "host=127.0.0.1;port=1;database=shop;user=desk";
    }
    // Each name must work as a plain path for check, backup, print-invoice and migrate. A missing
    // file under a similar name must be reported as missing and not read as something else.
    void aFileArgumentIsAlwaysAFile()
    {
        QFETCH(QString, name);
        testing::TempDatabase db;
        db.exec(
            {"INSERT INTO tconfig (company_name, tax_id, vat_rate, format_price, format_qty, format_date) "
             "VALUES ('Test Co', '0105507984508', 7, '#,##0.00', '#0', 'dd/mm/yyyy')",
             "INSERT INTO tcustomer (customer_id, customer_name) VALUES ('C1', 'Alpha Co')",
             "INSERT INTO tinvoice_master (invoice_id, customer_id, total_invoice) VALUES "
             "('INV-0000001', 'C1', 107)",
             "INSERT INTO tinvoice_detail (invoice_id, item_id, item_name, item_qty, item_total) VALUES "
             "('INV-0000001', 'P1', 'Pen', 1, 107)"});
        // The fixture is copied to the odd name within the same temporary folder, so both files
        // are removed together with it.
        const QString path = db.folder() + "/" + name;
        QVERIFY(QFile::copy(db.path(), path));
        QString output;
        QCOMPARE(runTool({"check", path}, &output), 0);
        QVERIFY2(output.startsWith(path + ": a Brimvale database"), qPrintable(output));

        // The copy's name also holds the odd characters, and its rows are read back to show it is
        // the same data.
        const QString copy = db.folder() + "/copy of " + name;
        QCOMPARE(runTool({"backup", path, copy}, &output), 0);
        QVERIFY2(output.contains("copied " + path + " to "), qPrintable(output));
        QCOMPARE(testing::rowsOfFile(copy, "SELECT invoice_id FROM tinvoice_master"),
                 QStringList{"INV-0000001"});

        const QString pdf = db.folder() + "/out.pdf";
        QCOMPARE(runTool({"print-invoice", path, "INV-0000001", pdf}, &output), 0);
        QVERIFY2(output.contains("wrote invoice INV-0000001"), qPrintable(output));
        QVERIFY(QFile::exists(pdf));

        // migrate on a file already at the newest version still names the file at the start of its
        // output.
        QCOMPARE(runTool({"migrate", path}, &output), 0);
        QVERIFY2(output.startsWith(path + ": schema version"), qPrintable(output));

        // The same name that is no file is not taken for anything else either.
        const QString missing = db.folder() + "/missing " + name;
        QCOMPARE(runTool({"check", missing}, &output), 1);
        QVERIFY2(output.contains("Could not find file '" + missing + "'"), qPrintable(output));
        // print-invoice on the missing name must fail without writing its PDF. The query after it
        // shows the real file's one invoice is unchanged.
        QCOMPARE(runTool({"print-invoice", missing, "INV-0000001", pdf + "2"}, &output), 1);
        QVERIFY(!QFile::exists(pdf + "2"));
        QCOMPARE(testing::rowsOfFile(path, "SELECT invoice_id, total_invoice FROM tinvoice_master"),
                 QStringList{"INV-0000001|107"});
    }

    // This lists the libraries the dynamic linker would load for the tool. The test skips where
    // ldd is missing or fails.
    void theToolNeedsNoWidgets()
    {
        // The tool runs where no desktop is installed: Qt Core, Gui (fonts and PDF for
        // print-invoice) and Sql, never the widgets.
        QProcess ldd;
        ldd.start("ldd", {QStringLiteral(BRIMVALE_DB_PROGRAM)});
        if (!ldd.waitForFinished(30000) || ldd.exitCode() != 0)
            QSKIP("ldd cannot list the tool's libraries here.");
        const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
        // Requiring libQt6Sql shows the listing is real before the absence of libQt6Widgets is
        // taken to mean anything.
        QVERIFY2(libraries.contains("libQt6Sql"), qPrintable(libraries));
        QVERIFY2(!libraries.contains("libQt6Widgets"), qPrintable(libraries));
    }

    // The Thai customer name shows that non-Latin text survives the copy. The second backup onto
    // an existing copy must refuse and leave it untouched.
    void backupMakesAnOpenableCopyAndNeverOverwrites()
    {
        testing::TempDatabase db;
        db.exec({"INSERT INTO tcustomer (customer_id, customer_name) VALUES ('CUS-0000001', 'สยาม')"});
        const QString copy = db.folder() + "/copy.mdb";
        QCOMPARE(runTool({"backup", db.path(), copy}), 0);
        QCOMPARE(runTool({"check", copy}), 0);
        {
            // A separate named connection reads the copy. The inner scope closes it before
            // removeDatabase(), so the copy's file is no longer held open when its digest is
            // taken.
            QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "copy");
            c.setDatabaseName(copy);
            QVERIFY(c.open());
            QSqlQuery q(c);
            QVERIFY(q.exec("SELECT customer_name FROM tcustomer") && q.next());
            QCOMPARE(q.value(0).toString(), QString("สยาม"));
        }
        QSqlDatabase::removeDatabase("copy");
        const QByteArray before = fileHash(copy);
        QString output;
        QCOMPARE(runTool({"backup", db.path(), copy}, &output), 1);
        QVERIFY2(output.contains("already exists"), qPrintable(output));
        QCOMPARE(fileHash(copy), before);
        // A refused backup must leave no file named like the copy with ".partial" added beside it.
        QVERIFY(!QFile::exists(copy + ".partial"));
    }

    // A copy is never more readable than the file it copies.
    void copiesKeepTheFilesPermissions_data()
    {
        // Permissions are carried as int, because QFETCH needs a type the test data can hold. Both
        // rows give others no access at all.
        QTest::addColumn<int>("permissions");
        QTest::newRow("the owner's alone") << int(QFile::ReadOwner | QFile::WriteOwner);
        QTest::newRow("the owner's and the group's")
            << int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    }
    // Both migrate's .v1.bak and backup's copy must carry the source file's permission bits, owner
    // and group alike, and never grant others more.
    void copiesKeepTheFilesPermissions()
    {
        QFETCH(int, permissions);
        const QFile::Permissions others = QFile::ReadOther | QFile::WriteOther;
        QTemporaryDir dir;
        const QString path = dir.filePath("dbinvoice.mdb");
        testing::createVersion1Database(path);
        QVERIFY(QFile::setPermissions(path, QFile::Permissions(permissions)));
        QCOMPARE(runTool({"migrate", path}), 0);
        // This keeps the owner, group and other bits and drops the "User" bits. Qt fills those in
        // for whoever runs the test, so they would differ between runs.
        const QFile::Permissions mask =
            QFile::Permissions(0x7777) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        // The migrate backup of a version 1 file is named by adding ".v1.bak" to the file's path.
        QCOMPARE(QFile::permissions(path + ".v1.bak") & mask, QFile::Permissions(permissions));
        QCOMPARE(QFile::permissions(path + ".v1.bak") & others, QFile::Permissions());
        const QString copy = dir.filePath("copy.mdb");
        QCOMPARE(runTool({"backup", path, copy}), 0);
        QCOMPARE(QFile::permissions(copy) & mask, QFile::Permissions(permissions));
    }

    // The tools refuse a version 1 file until migrate has run. migrate reports exactly what it
    // did, and a second run does nothing. init makes a file that is already at kSchemaVersion.
    void migrateBringsAVersion1FileUpToDate()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("dbinvoice.mdb");
        testing::createVersion1Database(path,
                                        {"INSERT INTO tinvoice_master (invoice_id) VALUES ('INV-0000001')"});
        QString output;
        QCOMPARE(runTool({"check", path}, &output), 1); // the tools open only the newest version
        QCOMPARE(runTool({"migrate", path}, &output), 0);
        // The exact text is compared, including the trailing newline, with the path named twice
        // and the version filled in from data::kSchemaVersion.
        QCOMPARE(output, QString("%1: schema version 1 brought up to %2; the copy from before is %1.v1.bak\n")
                             .arg(path)
                             .arg(data::kSchemaVersion));
        // schemaVersionOfFile reads the versions directly, to confirm the file and its backup
        // match what the output claims.
        QCOMPARE(data::schemaVersionOfFile(path), data::kSchemaVersion);
        QCOMPARE(data::schemaVersionOfFile(path + ".v1.bak"), 1);
        QCOMPARE(runTool({"check", path}), 0);
        QCOMPARE(runTool({"migrate", path}, &output), 0);
        QCOMPARE(
            output,
            QString("%1: schema version %2 already, nothing to do\n").arg(path).arg(data::kSchemaVersion));
        // init makes the newest version.
        const QString fresh = dir.filePath("fresh.mdb");
        QCOMPARE(runTool({"init", fresh}), 0);
        QCOMPARE(data::schemaVersionOfFile(fresh), data::kSchemaVersion);
    }

    // A version 1 file must be refused when neither it nor its folder can be written. The message
    // must be exact, and the file and folder must be left as they were.
    void aFileThatNeedsMigratingButCannotBeWrittenIsRefused()
    {
        // root writes anyway: the tool then runs as an unprivileged user.
        QStringList command{QStringLiteral(BRIMVALE_DB_PROGRAM)};
        // Root can write a read-only file, so the tool is started through setpriv as an
        // unprivileged user and group with no extra groups.
        if (::geteuid() == 0) {
            const QString setpriv = QStandardPaths::findExecutable("setpriv");
            if (setpriv.isEmpty())
                QSKIP("running as root without setpriv: a read-only file cannot be shown");
            command = QStringList{setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"} + command;
        }
        QTemporaryDir dir;
        const QString path = dir.filePath("dbinvoice.mdb");
        testing::createVersion1Database(path);
        // The file becomes read-only for everyone, and its folder read-and-enter only, so that no
        // backup or temporary file can be made beside it.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                              QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        const QByteArray before = fileHash(path);
        QProcess process;
        // The first entry of the command is the program to start, either the tool itself or
        // setpriv, and the rest are its arguments ahead of the tool's.
        process.start(command.first(), command.mid(1) + QStringList{"migrate", path});
        QVERIFY(process.waitForFinished(60000));
        const QString output = QString::fromUtf8(process.readAllStandardError());
        // "Permission denied" without the tool's own name means the unprivileged user could not
        // even start the program, so the case skips.
        if (process.exitCode() != 0 && output.contains("Permission denied") &&
            !output.contains("brimvale-db"))
            QSKIP(qPrintable("the unprivileged user cannot run the tool here: " + output));
        QCOMPARE(process.exitCode(), 1);
        QCOMPARE(output,
                 QString("brimvale-db: '%1' has schema version 1 and must be brought up to version %2 "
                         "before this program can use it, but the file or its folder cannot be "
                         "written. Open it once where it can be written; the file is left as it is.\n")
                     .arg(path)
                     .arg(data::kSchemaVersion));
        QCOMPARE(fileHash(path), before);
        // The folder must still hold only the original file: no backup, partial copy or journal
        // was left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"dbinvoice.mdb"});
        // Write permission is given back to the owner, so that QTemporaryDir can remove the folder
        // when the test ends.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // One row prints a known invoice, and two must fail with no PDF written: a number that is only
    // a prefix of INV-0000001, and a file with no settings row.
    void printInvoiceWritesThePdfOrNothing_data()
    {
        QTest::addColumn<QString>("invoiceId");
        QTest::addColumn<bool>("settings");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");

        QTest::newRow("known invoice") << "INV-0000001" << true << 0 << "wrote invoice INV-0000001";
        // The record-finding prefix match must not print INV-0000001 for it.
        QTest::newRow("unknown invoice") << "INV-000000" << true << 1 << "There is no invoice INV-000000";
        // Never a tax invoice of "Your Company Name".
        QTest::newRow("no settings yet") << "INV-0000001" << false << 1 << "holds no settings";
    }

    // Customer, invoice and line are always inserted, while the settings row only when the data
    // row asks for it. The PDF must exist exactly when the exit code is 0.
    void printInvoiceWritesThePdfOrNothing()
    {
        QFETCH(QString, invoiceId);
        QFETCH(bool, settings);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        testing::TempDatabase db;
        if (settings)
            db.exec({"INSERT INTO tconfig (company_name, tax_id, vat_rate, format_price, format_qty, "
                     "format_date) "
                     "VALUES ('Test Co', '0105507984508', 7, '#,##0.00', '#0', 'dd/mm/yyyy')"});
        db.exec({"INSERT INTO tcustomer (customer_id, customer_name) VALUES ('C1', 'Alpha Co')",
                 "INSERT INTO tinvoice_master (invoice_id, customer_id, total_invoice) VALUES "
                 "('INV-0000001', 'C1', 107)",
                 "INSERT INTO tinvoice_detail (invoice_id, item_id, item_name, item_qty, item_total) VALUES "
                 "('INV-0000001', 'P1', 'Pen', 1, 107)"});
        const QString pdf = db.folder() + "/out.pdf";
        QString output;
        QCOMPARE(runTool({"print-invoice", db.path(), invoiceId, pdf}, &output), exitCode);
        QVERIFY2(output.contains(said), qPrintable(output));
        QCOMPARE(QFile::exists(pdf), exitCode == 0);
        if (exitCode == 0) {
            QFile file(pdf);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // A written PDF must begin with the "%PDF-" header.
            QVERIFY(file.read(5) == "%PDF-");
        }
    }

    // Every kind of document prints: a note under its own title with its reference to the
    // invoice, a cancelled document with its mark; the PDF's text gives them back.
    void printInvoicePrintsEveryDocumentType_data()
    {
        // Each row holds a document number, the phrases its PDF text must contain, and one phrase
        // it must not contain. An empty phrase skips that last check.
        QTest::addColumn<QString>("documentId");
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<QString>("notPrinted");
        QTest::newRow("tax invoice") << "INV-0000001" << QStringList{"RECEIPT/TAX INVOICE"} << "CANCELLED";
        QTest::newRow("credit note") << "CN-0000001"
                                     << QStringList{"CREDIT NOTE", "Original tax invoice INV-0000001",
                                                    "Reason: Pen returned"}
                                     << "RECEIPT/TAX INVOICE";
        QTest::newRow("debit note") << "DN-0000001"
                                    << QStringList{"DEBIT NOTE", "Original tax invoice INV-0000001"}
                                    << "RECEIPT/TAX INVOICE";
        QTest::newRow("cancelled invoice")
            << "INV-0000002" << QStringList{"RECEIPT/TAX INVOICE", "CANCELLED", "reason: Wrong customer"}
            << "";
    }

    // Four documents share one fixture: an issued invoice, a cancelled one, and a credit and a
    // debit note that refer to INV-0000001. One is printed per row and its text is read back with
    // pdftotext.
    void printInvoicePrintsEveryDocumentType()
    {
        QFETCH(QString, documentId);
        QFETCH(QStringList, printed);
        QFETCH(QString, notPrinted);
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext is not installed");
        testing::TempDatabase db;
        db.exec(
            {"INSERT INTO tconfig (company_name, tax_id, vat_rate, format_price, format_qty, format_date) "
             "VALUES ('Test Co', '0105507984508', 7, '#,##0.00', '#0', 'dd/mm/yyyy')",
             "INSERT INTO tcustomer (customer_id, customer_name) VALUES ('C1', 'Alpha Co')",
             "INSERT INTO tinvoice_master (invoice_id, issue_date, customer_id, total_tax, total_invoice, "
             "doc_type, doc_state, issued_at, cancelled_at, cancel_reason, ref_invoice_id, ref_invoice_date, "
             "ref_original_value, ref_correct_value, note_reason) VALUES "
             "('INV-0000001', '2024-03-01', 'C1', 7, 107, 'INV', 'issued', '2024-03-01T10:00:00Z', NULL, "
             "NULL, NULL, NULL, NULL, NULL, NULL), "
             "('INV-0000002', '2024-03-02', 'C1', 7, 107, 'INV', 'cancelled', '2024-03-02T10:00:00Z', "
             "'2024-03-03T10:00:00Z', 'Wrong customer', NULL, NULL, NULL, NULL, NULL), "
             "('CN-0000001', '2024-03-05', 'C1', 0.7, 10.7, 'CN', 'draft', NULL, NULL, NULL, "
             "'INV-0000001', '2024-03-01', 100, 100, 'Pen returned'), "
             "('DN-0000001', '2024-03-06', 'C1', 1.4, 21.4, 'DN', 'draft', NULL, NULL, NULL, "
             "'INV-0000001', '2024-03-01', 100, 100, 'More pens')",
             "INSERT INTO tinvoice_detail (invoice_id, item_id, item_name, item_qty, item_total) VALUES "
             "('INV-0000001', 'P1', 'Pen', 10, 107), ('INV-0000002', 'P1', 'Pen', 10, 107), "
             "('CN-0000001', 'P1', 'Pen', 1, 10.7), ('DN-0000001', 'P1', 'Pen', 2, 21.4)"});
        const QString pdf = db.folder() + "/out.pdf";
        QString output;
        QCOMPARE(runTool({"print-invoice", db.path(), documentId, pdf}, &output), 0);
        QProcess text;
        // pdftotext writes the text to standard output when given "-", so nothing more is written
        // into the folder.
        text.start("pdftotext", {pdf, "-"});
        QVERIFY(text.waitForFinished(60000));
        // simplified() turns line breaks and runs of spaces into single spaces, so a phrase split
        // across the PDF's layout still matches.
        const QString shown = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        for (const QString& expected : printed)
            QVERIFY2(shown.contains(expected), qPrintable(expected + " not in: " + shown));
        if (!notPrinted.isEmpty())
            QVERIFY2(!shown.contains(notPrinted), qPrintable(notPrinted + " in: " + shown));
        // Printed once, the document is issued; a cancelled one stays cancelled.
        QCOMPARE(testing::rowsOfFile(db.path(), QStringLiteral("SELECT doc_state FROM tinvoice_master WHERE "
                                                               "invoice_id = '%1'")
                                                    .arg(documentId)),
                 QStringList{documentId == "INV-0000002" ? "cancelled" : "issued"});
    }
};

// QTEST_MAIN runs every private slot in order, once for each row its _data slot adds.
QTEST_MAIN(TestDbTool)
#include "tst_db_tool.moc"
