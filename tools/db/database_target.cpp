#include "database_target.h"

#include "data/database_file.h"
#include "data/server_database.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

namespace tools {

DatabaseTarget takeTarget(QStringList& args, const QString& usage)
{
    if (args.isEmpty())
        throw db::DbError(usage);
    if (args.first() == QLatin1String("--server")) {
        if (args.size() < 2)
            throw db::DbError(usage);
        DatabaseTarget target{true, args.at(1)};
        args.remove(0, 2);
        return target;
    }
    return DatabaseTarget{false, args.takeFirst()};
}

QString fileConnectionString(const QString& path)
{
    // Quoted where it holds ";" or a quote or begins or ends with a blank, so the
    // whole name reaches the connection and nothing in it reads as another key.
    return QStringLiteral("Data Source=") + db::Connection::quotedValue(path);
}

void openTarget(db::Connection& connection, const DatabaseTarget& target, FileCheck check)
{
    connection.setExpectedApplicationId(data::kApplicationId);
    connection.setSupportedSchemaVersion(data::kSchemaVersion);
    connection.setConnectionString(target.server ? data::serverConnectionString(target.text)
                                                 : fileConnectionString(target.text));
    // A file gets SQLite's full check below, which covers the quick one open() would
    // run first, or the command's check of what it reads.
    connection.setIntegrityCheckedByCaller(!target.server);
    connection.open();
    if (!target.server && check == FileCheck::WholeFile)
        requireIntactFile(connection);
}

QStringList fullIntegrityProblems(db::Connection& connection)
{
    QSqlQuery check(connection.database());
    check.setForwardOnly(true);
    if (!check.exec(QStringLiteral("PRAGMA integrity_check")))
        return {connection.errorText(check.lastError())};
    QStringList problems;
    while (check.next()) {
        const QString line = check.value(0).toString();
        if (line != QLatin1String("ok"))
            problems.append(line);
    }
    return problems;
}

void requireIntactFile(db::Connection& connection)
{
    const QStringList problems = fullIntegrityProblems(connection);
    if (problems.isEmpty())
        return;
    constexpr int kShown = 10;
    QString text = QCoreApplication::translate("brimvale-db", "'%1' is damaged (integrity check failed): %2")
                       .arg(connection.databasePath(), problems.mid(0, kShown).join(QStringLiteral("; ")));
    if (problems.size() > kShown)
        text += QStringLiteral("; and %1 more").arg(problems.size() - kShown);
    throw db::DbError(text);
}

} // namespace tools
