/*
 * Runs the demo subcommand of the command-line tool: it parses option pairs and one file path,
 * creates the database file when it is absent, opens it through a DataModule and fills it with
 * fillDemoData. It then prints a one-line summary with the elapsed time. Failures reach the caller
 * as db::DbError, and a file created here is removed before the error is passed on. While the
 * filling runs, a ConsoleWarnings object serves as the user-warnings sink.
 */
#include "tool_commands.h"

#include "data/data_module.h"
#include "data/database_file.h"
#include "demo_data.h"
#include "platform/db/errors.h"
#include "platform/db/user_warnings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <memory>

namespace tools {

namespace {

// The data module reports some failures to the user; a command-line tool has no
// message boxes, so their texts go to the error stream with the tool's name.
class ConsoleWarnings final : public db::UserWarnings
{
public:
    // Registers itself for its whole lifetime and clears the registration when destroyed; copying
    // is deleted so that no copy can clear a registration it does not own.
    ConsoleWarnings() { db::setUserWarnings(this); }
    ~ConsoleWarnings() override { db::setUserWarnings(nullptr); }
    ConsoleWarnings(const ConsoleWarnings&) = delete;
    ConsoleWarnings& operator=(const ConsoleWarnings&) = delete;

    void warning(const QString& text) override { m_err << "brimvale-db: " << text << Qt::endl; }

private:
    QTextStream m_err{stderr};
};

// Parses text as an int no smaller than lowest; '--invoices -3' or '--lines-per-invoice x' throws
// with the option named.
int countOption(const QString& option, const QString& text, int lowest)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < lowest)
        throw db::DbError(QStringLiteral("%1 needs a whole number of at least %2, not '%3'.")
                              .arg(option)
                              .arg(lowest)
                              .arg(text));
    return value;
}

struct DemoArguments
{
    DemoOptions options;
    QString file;
};

// Options come as name-value pairs before the file, and parsing stops at the first argument not
// starting with '--'. For example, '--invoices 50 out.db' gives 50 invoices into out.db. An option
// without a value, or anything but exactly one remaining argument, throws.
DemoArguments parseArguments(QStringList args)
{
    DemoArguments parsed;
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        if (args.isEmpty())
            throw db::DbError(QStringLiteral("%1 needs a value.").arg(option));
        const QString value = args.takeFirst();
        if (option == QLatin1String("--invoices"))
            parsed.options.invoices = countOption(option, value, 0);
        else if (option == QLatin1String("--lines-per-invoice"))
            parsed.options.linesPerInvoice = countOption(option, value, 1);
        else
            throw db::DbError(QStringLiteral("Unknown option '%1'.").arg(option));
    }
    if (args.size() != 1)
        throw db::DbError(
            QStringLiteral("usage: brimvale-db demo [--invoices N] [--lines-per-invoice N] FILE"));
    parsed.file = args.first();
    return parsed;
}

} // namespace

int runDemo(const QStringList& args, QTextStream& out)
{
    const DemoArguments parsed = parseArguments(args);
    // Declared after parsing, so the warnings are routed to the error stream only while the file
    // is made and filled.
    ConsoleWarnings warnings;

    // A file made here is taken away again when filling it fails; a file that was
    // there is left as it was (the filling is one transaction).
    const bool created = !QFileInfo::exists(parsed.file);
    if (created)
        data::createDatabaseFile(parsed.file);

    QElapsedTimer timer;
    timer.start();
    DemoSummary summary;
    try {
        auto module = std::make_unique<DataModule>();
        module->connection->setConnectionString(QStringLiteral("Data Source=") +
                                                db::Connection::quotedValue(parsed.file));
        module->connection->open();
        summary = fillDemoData(*module, parsed.options);
    } catch (const db::DbError&) {
        if (created)
            QFile::remove(parsed.file);
        throw;
    }

    // The C locale groups thousands, so 12345 invoices prints as 12,345; elapsed milliseconds
    // become seconds with one decimal, so 12300 prints as 12.3.
    const QLocale c = QLocale::c();
    out << "filled " << parsed.file << ": "
        << (summary.settingsWritten ? "settings row, " : "settings row kept, ") << summary.customers
        << " customers, " << summary.products << " products, " << c.toString(summary.invoices)
        << " invoices with " << c.toString(summary.lines) << " lines in "
        << QString::number(timer.elapsed() / 1000.0, 'f', 1) << " s\n";
    return 0;
}

} // namespace tools
