// Crash safety of the invoice editor's writes. A child process saves lines the
// way the editor does (new lines on stored and on new invoices, changed lines,
// deleted lines) through the real save path, and is killed with SIGKILL at a
// random moment, over and over. After every kill the file must pass
// PRAGMA integrity_check, hold no line without its invoice, and every invoice's
// stored totals must equal the totals query over its stored lines.
//
//     crash_save_item [--kills N] [--separate]
//
// --separate stores a line and then the totals as two separate writes, without a
// transaction around them: what the editor did before, for comparison. See
// bench/README.md.

#include "data/app_settings.h"
#include "data/data_module.h"
#include "data/database_file.h"
#include "invoice/invoice_store.h"
#include "invoice/line_rules.h"
#include "platform/db/errors.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstdio>

namespace {

// Both prepareFile and runChild use this count, so every product number a child draws, from 1 to
// kProducts, names a product that was seeded.
constexpr int kProducts = 30;

// Pads the number to seven base-10 digits, e.g. 12 gives "PRD-0000012", which matches the 'PRD-'
// prefix and the seven-digit start numbers stored in tconfig.
QString productId(int number)
{
    return QStringLiteral("PRD-%1").arg(number, 7, 10, QLatin1Char('0'));
}

// Seeds one settings row and kProducts products in a single transaction. It uses its own named
// connection, and the results of exec are not checked.
void prepareFile(const QString& path)
{
    data::createDatabaseFile(path);
    const QString name = QStringLiteral("crash-fill");
    {
        // The handle lives inside this block so it is destroyed before removeDatabase runs; Qt
        // warns when a connection that is still referenced is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        q.exec("BEGIN");
        q.exec(
            "INSERT INTO tconfig (company_name, vat_rate, invoice_prefix, customer_prefix, product_prefix, "
            "startinvoice_no, startcustomer_no, startproduct_no) VALUES ('Crash Co', 7, 'INV-', 'CUS-', "
            "'PRD-', '0000001', '0000001', '0000001')");
        q.prepare("INSERT INTO tproduct (product_id, product_name, product_desc, product_cost, "
                  "product_price, product_uom, product_taxable) VALUES (?, ?, '', 10, ?, 'piece', ?)");
        // Price is 50 + 11p, e.g. product 3 costs 83. Taxable follows p % 2, so odd-numbered
        // products are taxable and even ones are not.
        for (int p = 1; p <= kProducts; ++p) {
            q.addBindValue(productId(p));
            q.addBindValue(QStringLiteral("Product %1").arg(p));
            q.addBindValue(50 + p * 11);
            q.addBindValue(p % 2);
            q.exec();
        }
        q.exec("COMMIT");
    }
    QSqlDatabase::removeDatabase(name);
}

// Moves the set to the row whose field equals key exactly. locate is tried first. If it finds
// nothing, or lands on a row with a different value, every stored row is scanned and the first
// equal one wins. Returns false when no row matches.
bool locateExact(db::DataSet& set, const QString& field, const QString& key)
{
    if (set.locate(field, key) && set.asString(field) == key)
        return true;
    const int f = set.checkedFieldIndex(field);
    for (int row = 0; row < set.recordCount(); ++row)
        if (set.storedValue(row, f).toString() == key) {
            set.setCurrentRow(row);
            return true;
        }
    return false;
}

// The editor's writes: in one transaction, or as two separate writes.
void saveLine(DataModule& module, bool separate)
{
    // The default mode hands both writes to invoice::saveInvoiceLine. With --separate the line is
    // posted and the totals are stored as a second write, so a kill that lands between the two
    // leaves totals that inspect reports as wrong.
    if (!separate) {
        invoice::saveInvoiceLine(module);
        return;
    }
    module.invoiceLines->post();
    storeInvoiceTotals(module, *module.invoices);
}

void deleteLine(DataModule& module, bool separate)
{
    // --separate splits the write in the same way as saveLine: the record is deleted first, and
    // the totals are stored afterwards.
    if (!separate) {
        invoice::deleteInvoiceLine(module);
        return;
    }
    module.invoiceLines->deleteRecord();
    storeInvoiceTotals(module, *module.invoices);
}

// The child: saves lines until it is killed.
int runChild(const QString& path, quint32 seed, bool separate)
{
    // The child opens the file through the program's DataModule and settings, so every save goes
    // through the program's own data sets and not through direct SQL.
    DataModule module;
    module.connection->setConnectionString(QStringLiteral("Data Source=") + path);
    module.connection->open();
    loadDefaultSettings();
    loadSettings(module);
    db::DataSet& invoices = *module.invoices;
    db::DataSet& lines = *module.invoiceLines;
    db::DataSet& products = *module.products;
    invoices.open();
    lines.open();
    products.open();
    // The parent passes the seed, so each child follows its own sequence of actions, and that
    // sequence repeats for the same seed.
    QRandomGenerator random(seed);
    // The parent waits for this output before it starts timing the kill. The flush is needed
    // because stdout on a pipe is block-buffered.
    std::printf("ready\n");
    std::fflush(stdout);
    // The loop ends only when a DbError is thrown. The child then returns 2, and the parent finds
    // it already stopped when the kill is due.
    for (;;) {
        try {
            // Draws 0 to 99. Below 10, or when no invoice is stored, a new invoice is started. At
            // 85 or above, on a stored invoice with lines, a line is deleted. Any other draw adds
            // or changes a line. For example, 90 on an empty file inserts an invoice, which leaves
            // it outside Browse state, so no delete follows.
            const int choice = random.bounded(100);
            if (choice < 10 || invoices.isEmpty()) {
                // A new invoice with its first line.
                invoices.insert();
            } else {
                // bounded(n) yields 0 to n-1, so this is always a valid row.
                invoices.setCurrentRow(random.bounded(invoices.recordCount()));
            }
            const QString product = productId(1 + random.bounded(kProducts));
            if (choice >= 85 && !lines.isEmpty() && invoices.state() == db::DataSetState::Browse) {
                lines.setCurrentRow(random.bounded(lines.recordCount()));
                deleteLine(module, separate);
                continue;
            }
            // Puts the products set on the drawn product for applyProductToLine. The result is
            // ignored because every drawn number was seeded.
            locateExact(products, "product_id", product);
            // A product already on a stored invoice has its line changed rather than added a
            // second time. A new invoice always gets an inserted line, because locateLine is only
            // tried in Browse state.
            if (invoices.state() == db::DataSetState::Browse && invoice::locateLine(lines, product)) {
                lines.edit(); // the product is on the invoice: change that line
                // Quantity runs from 1 to 50. Shipping comes in quarters from 0 to 24.75, e.g. a
                // draw of 99 gives 24.75.
                lines.setValue("item_qty", 1 + random.bounded(50));
                lines.setValue("item_shipping", random.bounded(100) / 4.0);
                recalcLine(lines, lines.asBoolean("item_vat"));
            } else {
                lines.insert();
                // The third argument is 0, 5 or 10.
                applyProductToLine(lines, products, random.bounded(3) * 5);
                lines.setValue("item_qty", 1 + random.bounded(50));
                recalcLine(lines, lines.asBoolean("item_vat"));
            }
            saveLine(module, separate);
        } catch (const db::DbError& e) {
            std::fprintf(stderr, "child: %s\n", qPrintable(e.text()));
            return 2;
        }
    }
}

// Findings of one inspection. intact holds only when integrity_check answered "ok"; invoices and
// lines are used for the progress report.
struct Verdict
{
    bool intact = true;
    int linesWithoutInvoice = 0;
    int invoicesWithWrongTotals = 0;
    int invoices = 0;
    int lines = 0;
};

// Opens the file under a connection name of its own after the child is dead, so it reads only what
// the child's writes left in the file.
Verdict inspect(const QString& path)
{
    Verdict v;
    const QString name = QStringLiteral("crash-check");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        // integrity_check returns a single "ok" row when it finds nothing. A failed exec, an empty
        // result, or any other first value marks the file as damaged.
        v.intact = q.exec("PRAGMA integrity_check") && q.next() && q.value(0).toString() == "ok";
        q.exec("SELECT COUNT(*) FROM tinvoice_detail d WHERE NOT EXISTS "
               "(SELECT 1 FROM tinvoice_master m WHERE m.invoice_id = d.invoice_id)");
        q.next();
        v.linesWithoutInvoice = q.value(0).toInt();
        // The stored totals against the sums of the stored lines, as the totals query forms them.
        q.exec(
            "SELECT COUNT(*) FROM tinvoice_master m LEFT JOIN (SELECT invoice_id, "
            "SUM(item_price * item_qty) AS b, SUM(item_discountperunit * item_qty) AS d, "
            "SUM(item_extended) AS a, SUM(item_shipping) AS s, SUM(item_vatamt) AS v, SUM(item_total) AS t "
            "FROM tinvoice_detail GROUP BY invoice_id) x ON x.invoice_id = m.invoice_id WHERE "
            "abs(ifnull(m.total_before_discount, 0) - ifnull(x.b, 0)) > 1e-6 OR "
            "abs(ifnull(m.total_discount, 0) - ifnull(x.d, 0)) > 1e-6 OR "
            "abs(ifnull(m.total_after_discount, 0) - ifnull(x.a, 0)) > 1e-6 OR "
            "abs(ifnull(m.total_shipping, 0) - ifnull(x.s, 0)) > 1e-6 OR "
            "abs(ifnull(m.total_tax, 0) - ifnull(x.v, 0)) > 1e-6 OR "
            "abs(ifnull(m.total_invoice, 0) - ifnull(x.t, 0) - ifnull(x.s, 0)) > 1e-6");
        // An invoice with no lines joins to NULL sums. ifnull makes both sides 0, so an invoice
        // with zero totals and no lines passes. The 1e-6 margin absorbs floating-point rounding.
        // total_invoice must equal the sum of the line totals plus the sum of shipping.
        q.next();
        v.invoicesWithWrongTotals = q.value(0).toInt();
        q.exec("SELECT (SELECT COUNT(*) FROM tinvoice_master), (SELECT COUNT(*) FROM tinvoice_detail)");
        q.next();
        v.invoices = q.value(0).toInt();
        v.lines = q.value(1).toInt();
    }
    QSqlDatabase::removeDatabase(name);
    return v;
}

} // namespace

// One program file runs in two roles: with --child PATH SEED it is the saving child; otherwise it
// is the parent that prepares the file and kills children.
int main(int argc, char** argv)
{
    // Chooses the offscreen platform so QApplication starts without a display. A platform already
    // set in the environment is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const bool separate = args.contains(QStringLiteral("--separate"));
    // args[0] is the program itself. --separate is accepted at any position, which lets the parent
    // append it after the child's three arguments.
    if (args.size() >= 4 && args[1] == QLatin1String("--child"))
        return runChild(args[2], args[3].toUInt(), separate);

    int kills = 200;
    // indexOf returns -1 when --kills is absent; the at > 0 test also keeps position 0, the
    // program name, from matching.
    const int at = int(args.indexOf(QStringLiteral("--kills")));
    if (at > 0 && at + 1 < args.size())
        kills = args[at + 1].toInt();

    // The temporary folder and the file inside it are removed when dir goes out of scope at the
    // end of main.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("database/dbinvoice.mdb"));
    prepareFile(path);
    std::printf("%d kills, %s\n", kills,
                separate ? "line and totals as separate writes" : "line and totals in one transaction");

    // A fixed seed makes the child seeds and the sleep times repeat from run to run.
    QRandomGenerator random(20241212);
    int damaged = 0, halfWritten = 0, childErrors = 0;
    QElapsedTimer total;
    total.start();
    for (int k = 0; k < kills; ++k) {
        QProcess child;
        // The child's stderr goes straight to the parent's stderr, while stdout stays on the pipe
        // that carries "ready".
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList childArgs = {QStringLiteral("--child"), path, QString::number(random.generate())};
        if (separate)
            childArgs << QStringLiteral("--separate");
        // Starts this same program file again, now in the child role.
        child.start(QCoreApplication::applicationFilePath(), childArgs);
        // Returns once the first output arrives, which is the "ready" line printed after the child
        // has opened its data sets.
        if (!child.waitForReadyRead(20000)) {
            std::fprintf(stderr, "child did not start\n");
            return 1;
        }
        // Let it save for a while, then kill it wherever it is.
        QThread::msleep(20 + random.bounded(300));
        // A child that has already stopped is counted, and the round goes on to inspection anyway.
        if (child.state() != QProcess::Running)
            ++childErrors;
        ::kill(pid_t(child.processId()), SIGKILL);
        // Waits for the process to end so that nothing writes to the file while inspect opens it.
        child.waitForFinished(20000);

        const Verdict v = inspect(path);
        if (!v.intact)
            ++damaged;
        // Any orphan line or totals mismatch counts this round once, however many invoices it
        // touches.
        if (v.linesWithoutInvoice > 0 || v.invoicesWithWrongTotals > 0) {
            ++halfWritten;
            // Put the file right again, so that each kill is counted on its own.
            const QString name = QStringLiteral("crash-repair");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                db.setDatabaseName(path);
                db.open();
                QSqlQuery q(db);
                // Removes lines whose invoice is gone, which sets linesWithoutInvoice back to 0.
                q.exec("DELETE FROM tinvoice_detail WHERE invoice_id NOT IN (SELECT invoice_id FROM "
                       "tinvoice_master)");
                // Recomputes each total with the same sums inspect compares against, including
                // shipping inside total_invoice, so the next inspection counts no mismatch left
                // over from this round.
                q.exec("UPDATE tinvoice_master SET "
                       "total_before_discount = (SELECT ifnull(SUM(item_price * item_qty), 0) FROM "
                       "tinvoice_detail d WHERE d.invoice_id = tinvoice_master.invoice_id), "
                       "total_discount = (SELECT ifnull(SUM(item_discountperunit * item_qty), 0) FROM "
                       "tinvoice_detail d WHERE d.invoice_id = tinvoice_master.invoice_id), "
                       "total_after_discount = (SELECT ifnull(SUM(item_extended), 0) FROM tinvoice_detail d "
                       "WHERE d.invoice_id = tinvoice_master.invoice_id), "
                       "total_shipping = (SELECT ifnull(SUM(item_shipping), 0) FROM tinvoice_detail d "
                       "WHERE d.invoice_id = tinvoice_master.invoice_id), "
                       "total_tax = (SELECT ifnull(SUM(item_vatamt), 0) FROM tinvoice_detail d "
                       "WHERE d.invoice_id = tinvoice_master.invoice_id), "
                       "total_invoice = (SELECT ifnull(SUM(item_total), 0) + ifnull(SUM(item_shipping), 0) "
                       "FROM tinvoice_detail d WHERE d.invoice_id = tinvoice_master.invoice_id)");
            }
            QSqlDatabase::removeDatabase(name);
        }
        // Reports every 50 rounds. The invoice and line counts come from this round's inspection,
        // taken before any repair.
        if ((k + 1) % 50 == 0) {
            std::printf("after %d kills: %d invoices, %d lines; damaged %d, half-written %d\n", k + 1,
                        v.invoices, v.lines, damaged, halfWritten);
            std::fflush(stdout);
        }
    }
    std::printf("result: %d kills in %.1f s; integrity_check failed %d times; half-written invoices after %d "
                "kills; children that had stopped before the kill: %d\n",
                kills, total.elapsed() / 1000.0, damaged, halfWritten, childErrors);
    // Exits with 3 when any round found damage or a mismatch. Children that stopped on their own
    // do not change the exit code.
    return damaged == 0 && halfWritten == 0 ? 0 : 3;
}
