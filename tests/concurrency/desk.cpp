// One desk for the concurrency tests: a process of its own that works on the
// database file named on its command line through the program's data module and
// invoice editor, as a person at another desk would.
//
// FILE is a database file's path or a connection string.
//
//   desk invoices FILE ROUNDS CANCEL_EVERY TAG PRODUCT
//       ROUNDS times New Invoice; every CANCEL_EVERY-th one (0: none) is closed
//       with No, the others get one line of PRODUCT and are saved. Each invoice
//       carries TAG and its round in its order number.
//   desk hold-lock FILE
//       New Invoice, stopping inside the numbering transaction (it holds the
//       lock) until the process is killed.
//   desk open-invoice FILE INVOICE_ID
//       opens the invoice in the editor and keeps it open until "close" on stdin.
//   desk save-customer FILE CUSTOMER_ID NAME
//       opens the customer for editing, waits for "save" on stdin, then stores NAME.
//
// It writes what happened on standard output, one line each, and ends with 0
// when everything it did was stored.

#include "data/app_settings.h"
#include "data/data_module.h"
#include "invoice/invoice_store.h"
#include "invoice/invoice_window.h"
#include "invoice/line_rules.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "test_support.h"

#include <QApplication>
#include <QTextStream>
#include <QThread>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

QTextStream out(stdout);

void say(const QString& text)
{
    out << text << Qt::endl;
}

std::string readCommand()
{
    std::string line;
    std::getline(std::cin, line);
    return line;
}

int makeInvoices(const QStringList& args)
{
    const int rounds = args.value(0).toInt();
    const int cancelEvery = args.value(1).toInt();
    const QString tag = args.value(2);
    const QString product = args.value(3);
    db::DataSet& invoices = *testData().invoices;
    db::DataSet& lines = *testData().invoiceLines;
    invoices.open();
    lines.open();
    int saved = 0;
    for (int round = 1; round <= rounds; ++round) {
        invoices.insert(); // New Invoice
        invoices.setValue("customer_order_no", QStringLiteral("%1-%2").arg(tag).arg(round));
        if (cancelEvery > 0 && round % cancelEvery == 0) {
            invoices.cancel(); // closed with No
            continue;
        }
        lines.insert(); // New Item
        lines.setValue("item_id", product);
        lines.setValue("item_name", QStringLiteral("Product %1").arg(product));
        lines.setValue("item_qty", round);
        lines.setValue("item_price", 12.25 + round % 7);
        lines.setValue("item_discountperunit", round % 3 * 0.5);
        lines.setValue("item_shipping", round % 4 * 1.5);
        lines.setValue("item_vat", round % 2 == 0);
        recalcLine(lines, lines.asBoolean("item_vat"));
        invoice::saveInvoiceLine(testData()); // Save Item
        ++saved;
    }
    say(QStringLiteral("saved %1").arg(saved));
    return 0;
}

int holdLock()
{
    db::DataSet& invoices = *testData().invoices;
    invoices.open();
    const auto numbering = invoices.afterInsertHandler;
    invoices.afterInsertHandler = [&] {
        numbering();
        invoices.setValue("customer_order_no", QStringLiteral("killed"));
        say(QStringLiteral("holding %1").arg(invoices.asString("invoice_id")));
        for (;;)
            QThread::sleep(1);
    };
    invoices.insert();
    return 1;
}

int openInvoice(const QString& invoiceId)
{
    testData().invoices->open();
    testData().invoiceLines->open();
    if (!testData().invoices->locateKey(QStringLiteral("invoice_id"), invoiceId)) {
        say(QStringLiteral("no invoice %1").arg(invoiceId));
        return 1;
    }
    InvoiceWindow editor(testData());
    editor.show();
    QApplication::processEvents();
    say(editor.isReadOnly() ? QStringLiteral("read-only") : QStringLiteral("open"));
    while (readCommand() != "close") {
    }
    editor.reject();
    say(QStringLiteral("closed"));
    return 0;
}

int saveCustomer(const QString& customerId, const QString& name)
{
    db::DataSet& customers = *testData().customers;
    customers.open();
    if (!customers.locateKey(QStringLiteral("customer_id"), customerId)) {
        say(QStringLiteral("no customer %1").arg(customerId));
        return 1;
    }
    customers.edit();
    say(QStringLiteral("editing"));
    while (readCommand() != "save") {
    }
    customers.setValue("customer_name", name);
    try {
        customers.post();
    } catch (const db::DbError& e) {
        say(QStringLiteral("refused: %1").arg(e.text()));
        return 2;
    }
    say(QStringLiteral("saved"));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: desk COMMAND FILE ...\n");
        return 64;
    }
    testing::ScriptedMessages messages;
    try {
        // A file's path, or a whole connection string (a server's).
        std::unique_ptr<DataModule> module;
        if (args[1].contains(u'=')) {
            module = std::make_unique<DataModule>();
            setTestData(module.get());
            module->connection->setConnectionString(args[1]);
            module->connection->open();
        } else {
            module = testing::openDataModule(args[1]);
        }
        loadDefaultSettings();
        loadSettings(testData());
        const QString command = args[0];
        const QStringList rest = args.mid(2);
        if (command == QLatin1String("invoices"))
            return makeInvoices(rest);
        if (command == QLatin1String("hold-lock"))
            return holdLock();
        if (command == QLatin1String("open-invoice"))
            return openInvoice(rest.value(0));
        if (command == QLatin1String("save-customer"))
            return saveCustomer(rest.value(0), rest.value(1));
        std::fprintf(stderr, "desk: unknown command\n");
        return 64;
    } catch (const db::DbError& e) {
        say(QStringLiteral("error: %1").arg(e.text()));
        return 3;
    }
}
