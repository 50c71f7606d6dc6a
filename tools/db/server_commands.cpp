#include "data/database_file.h"
#include "data/server_database.h"
#include "database_target.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/sql_dialect.h"
#include "tool_commands.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

namespace tools {

namespace {

// The server's part of a connection string must name at least where and who.
void checkServerText(const QString& serverText)
{
    for (const char* key : {"host", "database", "user"})
        if (db::Connection::valueOf(serverText, QString::fromLatin1(key)).isEmpty())
            throw db::DbError(
                QStringLiteral("The server is named without its %1: give "
                               "host=...;port=...;database=...;user=...;password=...;sslmode=...")
                    .arg(QLatin1String(key)));
}

void openServer(db::Connection& connection, const QString& serverText, bool checked)
{
    checkServerText(serverText);
    if (checked) {
        connection.setExpectedApplicationId(data::kApplicationId);
        connection.setSupportedSchemaVersion(data::kSchemaVersion);
    }
    connection.setConnectionString(data::serverConnectionString(serverText));
    connection.open();
}

void openFile(db::Connection& connection, const QString& path)
{
    openTarget(connection, DatabaseTarget{false, path});
}

QSqlQuery runQuery(db::Connection& connection, const QString& sql, const QVariantList& params = {})
{
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    bool ok = query.prepare(sql);
    for (const QVariant& p : params)
        query.addBindValue(p);
    if (!ok || !query.exec())
        throw db::DbError(connection.errorText(query.lastError()));
    return query;
}

qint64 countOf(db::Connection& connection, const QString& table)
{
    QSqlQuery q = runQuery(connection, QStringLiteral("SELECT count(*) FROM %1").arg(table));
    return q.next() ? q.value(0).toLongLong() : -1;
}

// The tables in the order they are copied, and the money columns whose sums
// must agree after the copy. The invoices' kept line sums (tinvoice_line_sums)
// are not copied: the server's triggers make them from the lines as they arrive.
struct CopiedTable
{
    const char* name;
    QStringList summed;
};

const QList<CopiedTable>& copiedTables()
{
    static const QList<CopiedTable> tables = {
        {"tconfig", {"vat_rate", "default_discount"}},
        {"tpayment", {"payment_day"}},
        {"tshipping", {}},
        {"tcustomer", {"customer_discount"}},
        {"tcontact", {}},
        {"tproduct", {"product_cost", "product_price"}},
        {"tinvoice_master",
         {"total_before_discount", "total_discount", "total_after_discount", "total_shipping", "total_tax",
          "total_invoice"}},
        {"tinvoice_detail",
         {"item_qty", "item_price", "item_discountperunit", "item_netprice", "item_extended", "item_shipping",
          "item_vatamt", "item_total", "item_discountpercent"}},
        // The numbers stored once, so that the server never gives them out again either.
        {"tnumber_mark", {"last_number"}},
    };
    return tables;
}

// Sums of the same values added in another order may differ in their last bits.
bool sameSum(double a, double b)
{
    return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
}

// Copies one table's rows, read by the data layer as their fields' types, into
// the server. Values that do not read as their type stop the copy.
void copyTable(db::Connection& source, db::Connection& target, const QString& table)
{
    db::TableDataSet rows(&source, table);
    rows.open();
    const db::FieldDefs& fields = rows.fields();
    QStringList columns;
    for (const db::FieldDef& f : fields)
        columns.append(u'"' + f.name + u'"');
    // contact_ID, the contact's own number, is copied as it is.
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, columns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u','));
    QSqlQuery insert(target.database());
    if (!insert.prepare(sql))
        throw db::DbError(target.errorText(insert.lastError()));
    const db::SqlDialect& dialect = target.dialect();
    for (int row = 0; row < rows.recordCount(); ++row) {
        for (int i = 0; i < fields.size(); ++i)
            insert.bindValue(i, dialect.boundValue(fields[i].type, db::DataSet::toStoredValue(
                                                                       fields[i], rows.storedValue(row, i))));
        if (!insert.exec())
            throw db::DbError(QStringLiteral("%1, row %2: %3")
                                  .arg(table)
                                  .arg(row + 1)
                                  .arg(target.errorText(insert.lastError())));
    }
    rows.close();
}

} // namespace

int runPgInit(const QStringList& args, QTextStream& out)
{
    if (args.size() != 1)
        throw db::DbError(QStringLiteral("pg-init takes the server: host=...;port=...;database=...;user=...;"
                                         "password=...;sslmode=..."));
    db::Connection connection;
    openServer(connection, args[0], false);
    data::createServerSchema(connection);
    out << connection.databasePath() << ": schema version " << data::kSchemaVersion << " made\n";
    return 0;
}

int runLink(const QStringList& args, QTextStream& out)
{
    if (args.size() != 2)
        throw db::DbError(QStringLiteral("link takes the file and the server"));
    checkServerText(args[1]);
    {
        // Only a server that holds our schema is worth naming.
        db::Connection server;
        openServer(server, args[1], true);
    }
    data::writeServerLink(args[0], args[1]);
    db::Connection named;
    named.setConnectionString(data::serverConnectionString(args[1]));
    out << args[0] << ": the program works on " << named.databasePath() << "\n";
    return 0;
}

int runUnlink(const QStringList& args, QTextStream& out)
{
    if (args.size() != 1)
        throw db::DbError(QStringLiteral("unlink takes one file"));
    data::removeServerLink(args[0]);
    out << args[0] << ": the program works on this file again\n";
    return 0;
}

int runCopyToPg(const QStringList& args, QTextStream& out)
{
    if (args.size() != 2)
        throw db::DbError(QStringLiteral("copy-to-pg takes the file and the server"));
    db::Connection source;
    openFile(source, args[0]);
    db::Connection target;
    openServer(target, args[1], true);

    // The server must hold nothing but the first rows pg-init made.
    for (const char* table : {"tconfig", "tcustomer", "tcontact", "tproduct", "tinvoice_master",
                              "tinvoice_detail", "tnumber_mark"})
        if (countOf(target, QLatin1String(table)) != 0)
            throw db::DbError(QStringLiteral("%1 already holds data (%2); the copy goes only into a database "
                                             "fresh from pg-init. Nothing was copied.")
                                  .arg(target.databasePath(), QLatin1String(table)));

    db::Transaction t(target);
    target.exec(QStringLiteral("DELETE FROM tpayment"));
    target.exec(QStringLiteral("DELETE FROM tshipping"));
    for (const CopiedTable& table : copiedTables())
        copyTable(source, target, QLatin1String(table.name));
    // New contacts number on from the highest copied one.
    target.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('tcontact', 'contact_ID'), "
                               "COALESCE(MAX(\"contact_ID\"), 0) + 1, false) FROM tcontact"));

    // The copy is kept only when every table holds as many rows, with the same
    // sums, as the file.
    for (const CopiedTable& table : copiedTables()) {
        const QString name = QLatin1String(table.name);
        const qint64 inFile = countOf(source, name);
        const qint64 onServer = countOf(target, name);
        if (inFile != onServer)
            throw db::DbError(
                QStringLiteral("%1: %2 row(s) in the file but %3 on the server; nothing was copied.")
                    .arg(name)
                    .arg(inFile)
                    .arg(onServer));
        for (const QString& column : table.summed) {
            const QString sum = QStringLiteral("SELECT SUM(\"%1\") FROM %2").arg(column, name);
            QSqlQuery a = runQuery(source, sum);
            QSqlQuery b = runQuery(target, sum);
            const double fileSum = a.next() ? a.value(0).toDouble() : 0;
            const double serverSum = b.next() ? b.value(0).toDouble() : 0;
            if (!sameSum(fileSum, serverSum))
                throw db::DbError(
                    QStringLiteral("%1.%2 sums to %3 in the file but %4 on the server; nothing was "
                                   "copied.")
                        .arg(name, column, QString::number(fileSum, 'g', 17),
                             QString::number(serverSum, 'g', 17)));
        }
        out << "  " << name << ": " << onServer << " row(s)\n";
    }
    t.commit();
    out << "copied " << args[0] << " to " << target.databasePath() << "\n";
    return 0;
}

} // namespace tools
