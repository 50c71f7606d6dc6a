#include "data/app_settings.h"
#include "data/data_module.h"
#include "data/database_file.h"
#include "data/document_number.h"
#include "data/number_series.h"
#include "data/schema_migration.h"
#include "data/server_database.h"
#include "data/server_password.h"
#include "data/stored_value_check.h"
#include "data/tax_document_check.h"
#include "database_target.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/sql_dialect.h"
#include "tool_commands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>
#include <algorithm>
#include <array>
#include <cmath>

namespace tools {

namespace {

// The real pg_dump: on the PATH, or in the newest server version's folder.
QString pgDumpProgram()
{
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    if (!onPath.isEmpty())
        return onPath;
    QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString program = QStringLiteral("/usr/lib/postgresql/%1/bin/pg_dump").arg(*it);
        if (QFileInfo(program).isExecutable())
            return program;
    }
    throw db::DbError(QCoreApplication::translate(
        "brimvale-db", "pg_dump is not installed (Debian package postgresql-client)."));
}

// A server's backup: pg_dump's own format (pg_restore reads it), aimed at the
// named server only, whatever PG* variables or password files say.
void dumpServer(const QString& server, const QString& partial)
{
    auto value = [&](const char* key) { return db::Connection::valueOf(server, QString::fromLatin1(key)); };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : environment.keys())
        if (name.startsWith(QLatin1String("PG")))
            environment.remove(name);
    // The password given, or the program's own password file; never ~/.pgpass.
    if (!value("password").isEmpty())
        environment.insert(QStringLiteral("PGPASSWORD"), value("password"));
    environment.insert(QStringLiteral("PGPASSFILE"), data::serverPasswordFile());
    environment.insert(QStringLiteral("PGSSLMODE"),
                       value("sslmode").isEmpty() ? QStringLiteral("prefer") : value("sslmode"));
    environment.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    QProcess dump;
    dump.setProcessEnvironment(environment);
    dump.start(pgDumpProgram(), {QStringLiteral("--no-password"), QStringLiteral("--format=custom"),
                                 QStringLiteral("--host"), value("host"), QStringLiteral("--port"),
                                 value("port").isEmpty() ? QStringLiteral("5432") : value("port"),
                                 QStringLiteral("--username"), value("user"), QStringLiteral("--dbname"),
                                 value("database"), QStringLiteral("--file"), partial});
    if (!dump.waitForFinished(-1) || dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0) {
        QFile::remove(partial);
        throw db::DbError(QCoreApplication::translate("brimvale-db", "pg_dump failed: %1")
                              .arg(QString::fromLocal8Bit(dump.readAllStandardError()).trimmed()));
    }
}

} // namespace

namespace {

QString plainNumber(double value)
{
    return QString::number(value, 'g', 15);
}

// Sums of the same lines may differ in their last bits; anything more is a
// difference in what the invoice says.
bool sameAmount(double a, double b)
{
    if (a == b)
        return true;
    return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
}

QSqlQuery runQuery(db::Connection& connection, const QString& sql)
{
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    if (!query.exec(sql))
        throw db::DbError(connection.errorText(query.lastError()));
    return query;
}

// Lines whose invoice row is missing, one text per missing invoice.
QStringList linesWithoutInvoice(db::Connection& connection)
{
    QSqlQuery query = runQuery(
        connection, QStringLiteral("SELECT d.invoice_id, d.item_id FROM tinvoice_detail d "
                                   "WHERE NOT EXISTS (SELECT 1 FROM tinvoice_master m "
                                   "WHERE %1 = %2) "
                                   "ORDER BY d.invoice_id, d.item_id")
                        .arg(connection.dialect().keyOrderExpression(QStringLiteral("m.invoice_id")),
                             connection.dialect().keyOrderExpression(QStringLiteral("d.invoice_id"))));
    QMap<QString, QStringList> items;
    while (query.next())
        items[query.value(0).toString()].append(query.value(1).toString());
    QStringList problems;
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        problems.append(QCoreApplication::translate(
                            "brimvale-db", "invoice '%1' is missing, but %2 line(s) of it remain (items %3)")
                            .arg(it.key())
                            .arg(it.value().size())
                            .arg(it.value().join(QStringLiteral(", "))));
    return problems;
}

// What a cell holds when it is not a finite number: the text as stored, or inf,
// -inf or nan; an empty text for a number (or an empty cell, which reads as 0).
QString notANumber(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        // An empty text is an empty cell, which reads as 0 like any other.
        if (value.toString().trimmed().isEmpty())
            return {};
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(number))
            return {};
        return u'\'' + value.toString() + u'\'';
    }
    const double number = value.toDouble();
    if (std::isfinite(number))
        return {};
    return std::isnan(number) ? QStringLiteral("nan")
           : number > 0       ? QStringLiteral("inf")
                              : QStringLiteral("-inf");
}

const std::array<const char*, 6> kInvoiceTotalColumns = {
    "total_before_discount", "total_discount", "total_after_discount",
    "total_shipping",        "total_tax",      "total_invoice"};
const std::array<const char*, 9> kLineNumberColumns = {
    "item_qty",      "item_price",  "item_discountperunit", "item_netprice",       "item_extended",
    "item_shipping", "item_vatamt", "item_total",           "item_discountpercent"};

// Cells of invoices and lines that hold something other than a number where the
// totals need one: the text itself or inf is named, not the sum it spoils. The
// invoices they belong to (in the key's own comparison) are kept in `spoilt`.
QStringList cellsThatAreNoNumbers(db::Connection& connection, QSet<QString>& spoilt)
{
    QStringList problems;
    auto scan = [&](const QString& sql, int keys, auto columns, auto describe) {
        QSqlQuery query = runQuery(connection, sql);
        while (query.next()) {
            for (size_t i = 0; i < columns.size(); ++i) {
                const QString held = notANumber(query.value(keys + int(i)));
                if (held.isEmpty())
                    continue;
                spoilt.insert(query.value(0).toString().toLower());
                // A text is named with every other value that does not read as its
                // type (data::unreadableStoredValues); a number that is no number here.
                if (held.startsWith(u'\''))
                    continue;
                problems.append(
                    QCoreApplication::translate("brimvale-db", "%1: %2 holds %3 where a number belongs")
                        .arg(describe(query), QLatin1String(columns[i]), held));
            }
        }
    };
    scan(QStringLiteral("SELECT invoice_id, %1 FROM tinvoice_master ORDER BY invoice_id")
             .arg(QStringList({kInvoiceTotalColumns.begin(), kInvoiceTotalColumns.end()}).join(u',')),
         1, kInvoiceTotalColumns,
         [](const QSqlQuery& q) { return QStringLiteral("invoice '%1'").arg(q.value(0).toString()); });
    scan(QStringLiteral("SELECT invoice_id, item_id, %1 FROM tinvoice_detail ORDER BY invoice_id, item_id")
             .arg(QStringList({kLineNumberColumns.begin(), kLineNumberColumns.end()}).join(u',')),
         2, kLineNumberColumns, [](const QSqlQuery& q) {
             return QStringLiteral("invoice '%1', line '%2'")
                 .arg(q.value(0).toString(), q.value(1).toString());
         });
    return problems;
}

// Invoices without a line: a desk that stopped before the first line of a new
// invoice was saved leaves one behind. Not damage, but the user may want to
// delete them.
QStringList invoicesWithoutLines(db::Connection& connection)
{
    QSqlQuery query = runQuery(
        connection, QStringLiteral("SELECT m.invoice_id FROM tinvoice_master m "
                                   "WHERE NOT EXISTS (SELECT 1 FROM tinvoice_detail d WHERE %1 = %2) "
                                   "ORDER BY m.invoice_id")
                        .arg(connection.dialect().keyOrderExpression(QStringLiteral("d.invoice_id")),
                             connection.dialect().keyOrderExpression(QStringLiteral("m.invoice_id"))));
    QStringList notes;
    while (query.next())
        notes.append(QCoreApplication::translate("brimvale-db", "invoice '%1' has no lines")
                         .arg(query.value(0).toString()));
    return notes;
}

// Invoices whose stored totals are not what their lines give, worked out as the
// program's own totals step does (the stored query gettotalinvoice: the lines'
// sums, the invoice total their amount plus their shipping), for every invoice
// in one pass over the lines instead of one query per invoice. Invoices with a
// cell that is no number are left out: that cell is reported instead.
QStringList staleInvoiceTotals(db::Connection& connection, const QSet<QString>& spoilt)
{
    // Lines group and meet their invoice by the key's own comparison, as the
    // stored query finds them (letter case aside).
    const db::SqlDialect& dialect = connection.dialect();
    QStringList storedTotals;
    for (const char* column : kInvoiceTotalColumns)
        storedTotals.append(QStringLiteral("m.") + QLatin1String(column));
    QSqlQuery query =
        runQuery(connection,
                 QStringLiteral(
                     "SELECT m.invoice_id, %1, t.b, t.d, t.a, t.s, t.v, t.t "
                     "FROM tinvoice_master m LEFT JOIN "
                     "(SELECT %2 AS k, SUM(item_price * item_qty) AS b, SUM(item_discountperunit * item_qty) "
                     "AS d, SUM(item_extended) AS a, SUM(item_shipping) AS s, SUM(item_vatamt) AS v, "
                     "SUM(item_total) AS t FROM tinvoice_detail GROUP BY %2) t ON t.k = %3 "
                     "ORDER BY m.invoice_id")
                     .arg(storedTotals.join(u','), dialect.keyOrderExpression(QStringLiteral("invoice_id")),
                          dialect.keyOrderExpression(QStringLiteral("m.invoice_id"))));
    QStringList problems;
    while (query.next()) {
        const QString invoice = query.value(0).toString();
        if (spoilt.contains(invoice.toLower()))
            continue;
        // An empty sum (an invoice without lines) reads as 0, as the totals step reads it.
        std::array<double, 6> fromLines{};
        for (size_t i = 0; i < fromLines.size(); ++i)
            fromLines[i] = query.value(int(i) + 7).toDouble();
        fromLines[5] += fromLines[3]; // the invoice total carries the shipping
        QStringList differences;
        for (size_t i = 0; i < kInvoiceTotalColumns.size(); ++i) {
            // An empty total reads as 0, as everywhere in the program.
            const double stored = query.value(int(i) + 1).toDouble();
            if (!sameAmount(stored, fromLines[i]))
                differences.append(QCoreApplication::translate("brimvale-db", "%1 is %2, its lines give %3")
                                       .arg(QLatin1String(kInvoiceTotalColumns[i]), plainNumber(stored),
                                            plainNumber(fromLines[i])));
        }
        if (!differences.isEmpty())
            problems.append(
                QStringLiteral("invoice '%1': %2").arg(invoice, differences.join(QStringLiteral("; "))));
    }
    return problems;
}

// What the problems about the kept sums call an invoice number; lines without
// one are kept together under the empty text.
QString invoiceNamed(const QString& key)
{
    return key.isEmpty() ? QCoreApplication::translate("brimvale-db", "lines without an invoice number")
                         : QStringLiteral("invoice '%1'").arg(key);
}

// The line count and sums the database keeps per invoice (tinvoice_line_sums,
// which the browser reads) against an aggregate over the lines themselves.
QStringList staleLineSums(db::Connection& connection, const QSet<QString>& spoilt)
{
    static const std::array<const char*, 6> kept = {"line_count",   "sum_qty",    "sum_extended",
                                                    "sum_shipping", "sum_vatamt", "sum_total"};
    struct Counted
    {
        QString key;
        bool kept = false;
        std::array<double, 6> stored{};
        std::array<double, 6> fromLines{};
    };
    QStringList problems;
    auto compare = [&](const Counted& c) {
        // A cell that is no number is reported as such, not through the sums it spoils.
        if (spoilt.contains(c.key.toLower()))
            return;
        if (!c.kept) {
            problems.append(QCoreApplication::translate(
                                "brimvale-db", "%1: %2 line(s), but no line count and sums are kept for it")
                                .arg(invoiceNamed(c.key))
                                .arg(plainNumber(c.fromLines[0])));
            return;
        }
        QStringList differences;
        for (size_t i = 0; i < kept.size(); ++i)
            if (!sameAmount(c.stored[i], c.fromLines[i]))
                differences.append(
                    QCoreApplication::translate("brimvale-db", "%1 is %2, its lines give %3")
                        .arg(QLatin1String(kept[i]), plainNumber(c.stored[i]), plainNumber(c.fromLines[i])));
        if (!differences.isEmpty())
            problems.append(
                QCoreApplication::translate("brimvale-db",
                                            "%1: the line count and sums kept for it do not agree with its "
                                            "lines (%2)")
                    .arg(invoiceNamed(c.key), differences.join(QStringLiteral("; "))));
    };

    // Each group of lines finds its kept row by the key's own comparison (letter
    // case aside in the file, exactly on the server).
    QSqlQuery query = runQuery(
        connection,
        QStringLiteral(
            "SELECT coalesce(a.invoice_id, ''), s.invoice_id IS NOT NULL, s.line_count, s.sum_qty, "
            "s.sum_extended, s.sum_shipping, s.sum_vatamt, s.sum_total, a.n, a.q, a.e, a.sh, a.v, a.t "
            "FROM (SELECT invoice_id, COUNT(*) AS n, SUM(item_qty) AS q, SUM(item_extended) AS e, "
            "SUM(item_shipping) AS sh, SUM(item_vatamt) AS v, SUM(item_total) AS t "
            "FROM tinvoice_detail GROUP BY invoice_id) a "
            "LEFT JOIN tinvoice_line_sums s ON s.invoice_id = coalesce(a.invoice_id, '') "
            "ORDER BY 1"));
    Counted withoutNumber; // a missing number and an empty one are one row
    bool anyWithoutNumber = false;
    while (query.next()) {
        Counted c;
        c.key = query.value(0).toString();
        c.kept = query.value(1).toBool();
        for (int i = 0; i < 6; ++i) {
            c.stored[i] = query.value(2 + i).toDouble(); // an empty sum reads as 0
            c.fromLines[i] = query.value(8 + i).toDouble();
        }
        if (!c.key.isEmpty()) {
            compare(c);
            continue;
        }
        if (anyWithoutNumber)
            for (int i = 0; i < 6; ++i)
                c.fromLines[i] += withoutNumber.fromLines[i];
        withoutNumber = c;
        anyWithoutNumber = true;
    }
    if (anyWithoutNumber)
        compare(withoutNumber);

    QSqlQuery orphans =
        runQuery(connection, QStringLiteral("SELECT s.invoice_id, s.line_count FROM tinvoice_line_sums s "
                                            "WHERE NOT EXISTS (SELECT 1 FROM tinvoice_detail d "
                                            "WHERE d.invoice_id = s.invoice_id "
                                            "OR (s.invoice_id = '' AND d.invoice_id IS NULL)) "
                                            "ORDER BY s.invoice_id"));
    while (orphans.next())
        problems.append(
            QCoreApplication::translate("brimvale-db",
                                        "%1: a line count and sums are kept for it (%2 line(s)), but it has "
                                        "no lines")
                .arg(invoiceNamed(orphans.value(0).toString()))
                .arg(orphans.value(1).toLongLong()));
    return problems;
}

// Numbers of a series that no row holds, below its highest: a desk abandoned a new
// row while another desk had taken a higher number. Not a fault of the file, but
// the user may want to know why a number is missing.
QStringList numberGaps(db::Connection& connection)
{
    QStringList notes;
    const QList<data::NumberSeries>& all = data::allNumberSeries();
    for (int i = 0; i < all.size(); ++i) {
        const data::NumberSeries& series = all[i];
        const data::SeriesSettings settings = data::settingsOf(g_settings, data::Series(i));
        QSqlQuery query =
            runQuery(connection, QStringLiteral("SELECT %1 FROM %2").arg(series.keyColumn, series.table));
        QStringList ids;
        while (query.next())
            ids.append(query.value(0).toString());
        for (const NumberGap& gap : SeriesGaps(ids, settings.prefix, settings.startTemplate)) {
            const QString first = seriesId(settings.prefix, settings.startTemplate, gap.first);
            notes.append(
                gap.first == gap.last
                    ? QCoreApplication::translate("brimvale-db", "%1 number %2 is not in use")
                          .arg(series.name, first)
                    : QCoreApplication::translate("brimvale-db", "%1 numbers %2 to %3 are not in use")
                          .arg(series.name, first,
                               seriesId(settings.prefix, settings.startTemplate, gap.last)));
        }
    }
    return notes;
}

} // namespace

int runCheck(const QStringList& args, QTextStream& out)
{
    QStringList rest = args;
    const DatabaseTarget target = takeTarget(
        rest, QCoreApplication::translate("brimvale-db", "check takes one file, or --server SERVER"));
    if (!rest.isEmpty())
        throw db::DbError(
            QCoreApplication::translate("brimvale-db", "check takes one file, or --server SERVER"));
    DataModule module;
    openTarget(*module.connection, target);
    QSet<QString> spoilt;
    const QStringList noNumbers = cellsThatAreNoNumbers(*module.connection, spoilt);
    const QStringList problems =
        linesWithoutInvoice(*module.connection) + noNumbers + staleInvoiceTotals(*module.connection, spoilt) +
        staleLineSums(*module.connection, spoilt) + data::unreadableStoredValues(module) +
        data::taxDocumentProblems(*module.connection);
    const QStringList emptyInvoices = invoicesWithoutLines(*module.connection);
    // The series as the settings row names them (the built-in ones without it).
    loadDefaultSettings();
    loadSettings(module);
    const QStringList gaps = numberGaps(*module.connection);
    auto writeGaps = [&] {
        if (!gaps.isEmpty()) {
            out << "  numbers given out and abandoned while another desk took a higher one:\n";
            for (const QString& gap : gaps)
                out << "  " << gap << "\n";
        }
        if (!emptyInvoices.isEmpty()) {
            out << "  invoices without lines (a desk may have stopped before the first line was saved):\n";
            for (const QString& note : emptyInvoices)
                out << "  " << note << "\n";
        }
    };
    if (!problems.isEmpty()) {
        out << module.connection->databasePath() << ": a Brimvale database, schema version "
            << data::kSchemaVersion << ", but its data do not agree (" << problems.size()
            << " problem(s)):\n";
        for (const QString& problem : problems)
            out << "  " << problem << "\n";
        writeGaps();
        return 1;
    }
    out << module.connection->databasePath() << ": a Brimvale database, schema version "
        << data::kSchemaVersion << ", intact\n";
    writeGaps();
    return 0;
}

int runBackup(const QStringList& args, QTextStream& out)
{
    const QString usage = QCoreApplication::translate(
        "brimvale-db", "backup takes the file (or --server SERVER) and the name of the copy");
    QStringList rest = args;
    const DatabaseTarget target = takeTarget(rest, usage);
    if (rest.size() != 1)
        throw db::DbError(usage);
    const QString copy = QFileInfo(rest[0]).absoluteFilePath();
    if (QFileInfo::exists(copy))
        throw db::DbError(
            QCoreApplication::translate("brimvale-db", "'%1' already exists; it is left as it is.")
                .arg(copy));
    db::Connection connection;
    openTarget(connection, target);
    const QString partial = copy + QStringLiteral(".partial");
    QFile::remove(partial);
    // The copy is no more readable than what it copies, not even while it is
    // written: laid down empty first with the file's own permissions, or the
    // owner's alone for a server's data.
    const QFileDevice::Permissions permissions =
        target.server ? QFileDevice::ReadOwner | QFileDevice::WriteOwner : QFile::permissions(target.text);
    {
        QFile empty(partial);
        if (!empty.open(QIODevice::WriteOnly) || !empty.setPermissions(permissions)) {
            QFile::remove(partial);
            throw db::DbError(QCoreApplication::translate("brimvale-db", "Cannot write '%1': %2")
                                  .arg(partial, empty.errorString()));
        }
    }
    try {
        if (target.server)
            dumpServer(target.text, partial);
        else // VACUUM INTO writes a consistent copy even while the file is in use.
            connection.exec(QStringLiteral("VACUUM INTO ?"), {partial});
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    if (!QFile::rename(partial, copy)) {
        QFile::remove(partial);
        throw db::DbError(
            QCoreApplication::translate("brimvale-db", "Cannot move the copy into place at '%1'.").arg(copy));
    }
    out << "copied " << connection.databasePath() << " to " << copy << "\n";
    return 0;
}

int runMigrate(const QStringList& args, QTextStream& out)
{
    QStringList rest = args;
    const DatabaseTarget target = takeTarget(
        rest, QCoreApplication::translate("brimvale-db", "migrate takes one file, or --server SERVER"));
    if (!rest.isEmpty())
        throw db::DbError(
            QCoreApplication::translate("brimvale-db", "migrate takes one file, or --server SERVER"));
    if (target.server) {
        db::Connection server;
        server.setConnectionString(data::serverConnectionString(target.text));
        server.open();
        const int before = data::migrateServerDatabase(server);
        if (before == data::kSchemaVersion)
            out << server.databasePath() << ": schema version " << data::kSchemaVersion
                << " already, nothing to do\n";
        else
            out << server.databasePath() << ": schema version " << before << " brought up to "
                << data::kSchemaVersion << "\n";
        return 0;
    }
    const QString& file = target.text;
    const int before = data::schemaVersionOfFile(file);
    const QString backup = data::migrateDatabaseFile(file);
    // Opened as the program opens it: a file that is not ours or is damaged is refused here.
    db::Connection connection;
    openTarget(connection, target);
    if (backup.isEmpty())
        out << file << ": schema version " << data::kSchemaVersion << " already, nothing to do\n";
    else
        out << file << ": schema version " << before << " brought up to " << data::kSchemaVersion
            << "; the copy from before is " << backup << "\n";
    return 0;
}

} // namespace tools
