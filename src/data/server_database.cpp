#include "data/server_database.h"

#include "data/database_file.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

static void initServerResources()
{
    Q_INIT_RESOURCE(data);
}

namespace data {

namespace {

// The first schema version the server form exists for: its step makes everything.
constexpr int kFirstServerVersion = 2;

// Opens a Brimvale file as the program does (mark, version, quick check).
void openFile(db::Connection& connection, const QString& path)
{
    connection.setExpectedApplicationId(kApplicationId);
    connection.setSupportedSchemaVersion(kSchemaVersion);
    connection.setConnectionString(QStringLiteral("Data Source=") + db::Connection::quotedValue(path));
    connection.open();
    if (connection.isReadOnly())
        throw db::DbError(connection.readOnlyText());
}

} // namespace

QString ServerConnectionString(const QString& serverText)
{
    return QStringLiteral("Provider=PostgreSQL;") + serverText;
}

QString ServerLinkOfFile(const QString& path)
{
    const QString name = QStringLiteral("link-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString link;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        // A file that cannot be read as SQLite names no server; opening it as
        // the program's file then says what is wrong with it.
        if (QFile::exists(path) && db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral(
                    "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'tserver_link'")) &&
                q.next() && q.exec(QStringLiteral("SELECT connection_text FROM tserver_link")) && q.next())
                link = q.value(0).toString();
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return link;
}

void WriteServerLink(const QString& path, const QString& serverText)
{
    for (const char* key : {"host", "database", "user"})
        if (db::Connection::valueOf(serverText, QString::fromLatin1(key)).isEmpty())
            throw db::DbError(
                QStringLiteral("The server is named without its %1 (host=...;port=...;database=...;"
                               "user=...;password=...;sslmode=...).")
                    .arg(QLatin1String(key)));
    db::Connection connection;
    openFile(connection, path);
    db::Transaction t(connection);
    connection.execDirect(
        QStringLiteral("CREATE TABLE IF NOT EXISTS tserver_link (connection_text TEXT NOT NULL)"));
    connection.exec(QStringLiteral("DELETE FROM tserver_link"));
    connection.exec(QStringLiteral("INSERT INTO tserver_link (connection_text) VALUES (?)"), {serverText});
    t.commit();
}

void RemoveServerLink(const QString& path)
{
    db::Connection connection;
    openFile(connection, path);
    db::Transaction t(connection);
    connection.execDirect(QStringLiteral("DROP TABLE IF EXISTS tserver_link"));
    t.commit();
}

QStringList ServerSchemaStatements(int version)
{
    initServerResources();
    const QDir folder(QStringLiteral(":/data/postgresql"));
    const QString prefix = QStringLiteral("%1_").arg(version, 3, 10, QLatin1Char('0'));
    const QStringList files = folder.entryList({prefix + QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    if (files.size() > 1)
        throw db::DbError(QStringLiteral("The program has %1 server schema steps to schema version %2 (%3).")
                              .arg(files.size())
                              .arg(version)
                              .arg(files.join(QStringLiteral(", "))));
    QFile file(files.size() == 1 ? folder.filePath(files.first()) : QString());
    if (files.size() != 1 || !file.open(QIODevice::ReadOnly))
        throw db::DbError(
            QStringLiteral("The program has no server schema step to schema version %1.").arg(version));
    return SplitSqlScript(QString::fromUtf8(file.readAll()));
}

void CreateServerSchema(db::Connection& connection)
{
    QSqlQuery q(connection.database());
    if (!q.exec(QStringLiteral(
            "SELECT (SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
            "         WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'v', 'm', 'p', 'f')) + "
            "       (SELECT count(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
            "         WHERE n.nspname = current_schema())")) ||
        !q.next())
        throw db::DbError(connection.errorText(q.lastError()));
    if (q.value(0).toLongLong() > 0)
        throw db::DbError(
            QStringLiteral("The database '%1' is not empty; the schema is made only in an empty "
                           "database. It is left as it is.")
                .arg(connection.databasePath()));
    q.finish();
    db::Transaction t(connection);
    for (int version = kFirstServerVersion; version <= kSchemaVersion; ++version) {
        for (const QString& statement : ServerSchemaStatements(version))
            connection.execDirect(statement);
        connection.exec(QStringLiteral("UPDATE tbrimvale_meta SET schema_version = ?"), {version});
    }
    t.commit();
}

int MigrateServerDatabase(db::Connection& connection)
{
    QSqlQuery q(connection.database());
    if (!q.exec(QStringLiteral("SELECT application_id, schema_version FROM tbrimvale_meta")) || !q.next() ||
        q.value(0).toInt() != kApplicationId)
        throw db::DbError(
            QStringLiteral("'%1' is not a database of this program.").arg(connection.databasePath()));
    const int before = q.value(1).toInt();
    q.finish();
    if (before > kSchemaVersion)
        throw db::DbError(
            QStringLiteral("'%1' was written by a newer version of Brimvale (schema version %2); "
                           "this version works up to schema version %3. It is left as it is.")
                .arg(connection.databasePath())
                .arg(before)
                .arg(kSchemaVersion));
    if (before < kFirstServerVersion)
        throw db::DbError(
            QStringLiteral("'%1' has schema version %2, older than any server schema of Brimvale.")
                .arg(connection.databasePath())
                .arg(before));
    for (int version = before + 1; version <= kSchemaVersion; ++version) {
        db::Transaction t(connection);
        for (const QString& statement : ServerSchemaStatements(version))
            connection.execDirect(statement);
        connection.exec(QStringLiteral("UPDATE tbrimvale_meta SET schema_version = ?"), {version});
        t.commit();
    }
    return before;
}

} // namespace data
