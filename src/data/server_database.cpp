/*
 * Keeps the link between a local database file and a PostgreSQL server, and creates or upgrades
 * the server's schema. A local file can hold a tserver_link table naming the server.
 * serverLinkOfFile reads that table through a read-only connection, while writeServerLink and
 * removeServerLink change it after a full program open through openFile. Passwords are moved out
 * of the link into a separate password file. On the server side, createServerSchema refuses any
 * database that holds objects beyond those every new database holds, and otherwise runs every
 * schema step in one transaction. migrateServerDatabase reads tbrimvale_meta and runs each later
 * step in its own transaction.
 */
#include "data/server_database.h"

#include "data/database_file.h"
#include "data/server_password.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

// Registers the resource file so that ":/data/postgresql" can be listed by serverSchemaStatements.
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
    // The expected mark and supported version are set before open, so that the open applies the
    // checks named above.
    connection.setExpectedApplicationId(kApplicationId);
    connection.setSupportedSchemaVersion(kSchemaVersion);
    connection.setConnectionString(QStringLiteral("Data Source=") + db::Connection::quotedValue(path));
    connection.open();
    // A read-only open could not take the writes its callers make next, so it becomes an error
    // carrying the connection's own text.
    if (connection.isReadOnly())
        throw db::DbError(connection.readOnlyText());
}

} // namespace

// For example, the server text "host=h;database=d;user=u" gives
// "Provider=PostgreSQL;passfile=<quoted path>;host=h;database=d;user=u".
QString serverConnectionString(const QString& serverText)
{
    // The password file comes before the server's own parts, so that a part of
    // the same name in them cannot point libpq at another file.
    return QStringLiteral("Provider=PostgreSQL;passfile=") +
           db::Connection::quotedValue(serverPasswordFile()) + u';' + serverText;
}

namespace {

// A file that names a server is its user's: nobody else reads whom it names.
void keepFromOthers(const QString& path)
{
    // Only the read, write and execute bits for others are cleared; the owner and group bits stay.
    // Nothing is written when none of those bits is set, and a failed setPermissions is ignored.
    const QFileDevice::Permissions others =
        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions now = QFile::permissions(path);
    if (now & others)
        QFile::setPermissions(path, now & ~others);
}

// A link written by an older version holds the password: it goes to the
// password file first, then out of the file's row in one transaction. A file
// that cannot be written keeps it for now (the link still works).
QString movePasswordOut(const QString& path, const QString& link)
{
    // A link without a password, the empty link included, has nothing to move and is returned
    // unchanged.
    if (passwordOf(link).isEmpty())
        return link;
    try {
        // The password is stored before the row is rewritten, so a failed update leaves it in both
        // places rather than in neither.
        storeServerPassword(link);
        db::Connection connection;
        openFile(connection, path);
        db::Transaction t(connection);
        // There is no WHERE clause: every row is rewritten, in keeping with writeServerLink, which
        // leaves a single row.
        connection.exec(QStringLiteral("UPDATE tserver_link SET connection_text = ?"),
                        {withoutPassword(link)});
        t.commit();
        keepFromOthers(path);
        return withoutPassword(link);
    } catch (const db::DbError&) {
        // Any db::DbError, whether from storing, opening or updating, leaves the link as it was
        // read, so the caller can still connect with the password it holds.
        return link;
    }
}

} // namespace

QString serverLinkOfFile(const QString& path)
{
    // A unique connection name, as in MigrationConnection, avoids clashing with other connections
    // in Qt's registry.
    const QString name = QStringLiteral("link-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString link;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // The file is opened read-only, so reading the link never writes to it. The existence
        // check keeps a missing path from being opened at all.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        // A file that cannot be read as SQLite names no server; opening it as
        // the program's file then says what is wrong with it.
        if (QFile::exists(path) && db.open()) {
            QSqlQuery q(db);
            // The first query checks that the table exists, so a file without a link gives empty
            // text rather than an error. Only the first row's connection_text is read.
            if (q.exec(QStringLiteral(
                    "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'tserver_link'")) &&
                q.next() && q.exec(QStringLiteral("SELECT connection_text FROM tserver_link")) && q.next())
                link = q.value(0).toString();
            q.finish();
            db.close();
        }
    }
    // The local QSqlDatabase has gone out of scope by this point, so the connection can be
    // removed.
    QSqlDatabase::removeDatabase(name);
    // Even an empty link goes through movePasswordOut, which returns it at once.
    return movePasswordOut(path, link);
}

void writeServerLink(const QString& path, const QString& serverText)
{
    // Each of host, database and user must have a non-empty value, and the first missing one is
    // named in the error. For example, "host=h;user=u" fails on database.
    for (const char* key : {"host", "database", "user"})
        if (db::Connection::valueOf(serverText, QString::fromLatin1(key)).isEmpty())
            throw db::DbError(
                QStringLiteral("The server is named without its %1 (host=...;port=...;database=...;"
                               "user=...;password=...;sslmode=...).")
                    .arg(QLatin1String(key)));
    db::Connection connection;
    // The file is opened before the password is stored, so a file that cannot be opened throws
    // before the password file is touched.
    openFile(connection, path);
    // The password goes to the password file, never into the database file.
    storeServerPassword(serverText);
    db::Transaction t(connection);
    // Creating the table if it is absent, then deleting and inserting inside one transaction,
    // leaves exactly one link row.
    connection.execDirect(
        QStringLiteral("CREATE TABLE IF NOT EXISTS tserver_link (connection_text TEXT NOT NULL)"));
    connection.exec(QStringLiteral("DELETE FROM tserver_link"));
    connection.exec(QStringLiteral("INSERT INTO tserver_link (connection_text) VALUES (?)"),
                    {passwordOf(serverText).isEmpty() ? serverText : withoutPassword(serverText)});
    t.commit();
    // Permissions are narrowed after the commit, since the file now names a server.
    keepFromOthers(path);
}

void removeServerLink(const QString& path)
{
    db::Connection connection;
    openFile(connection, path);
    db::Transaction t(connection);
    // Dropping the table removes the link; a file without one is left as it was.
    connection.execDirect(QStringLiteral("DROP TABLE IF EXISTS tserver_link"));
    t.commit();
}

QStringList serverSchemaStatements(int version)
{
    initServerResources();
    const QDir folder(QStringLiteral(":/data/postgresql"));
    // The same naming scheme as the local steps applies: version 2 looks for files matching
    // "002_*.sql".
    const QString prefix = QStringLiteral("%1_").arg(version, 3, 10, QLatin1Char('0'));
    const QStringList files = folder.entryList({prefix + QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    if (files.size() > 1)
        throw db::DbError(QStringLiteral("The program has %1 server schema steps to schema version %2 (%3).")
                              .arg(files.size())
                              .arg(version)
                              .arg(files.join(QStringLiteral(", "))));
    // With no single matching file, the QFile gets an empty name, its open fails and the same
    // error follows.
    QFile file(files.size() == 1 ? folder.filePath(files.first()) : QString());
    if (files.size() != 1 || !file.open(QIODevice::ReadOnly))
        throw db::DbError(
            QStringLiteral("The program has no server schema step to schema version %1.").arg(version));
    return splitSqlScript(QString::fromUtf8(file.readAll()));
}

namespace {

// What a database holds besides what every new database holds: the objects of
// every schema that is not the server's own (tables, views, sequences, indexes,
// types, functions, operators and the like), schemas of its own, extensions and
// large objects. One text per object, "kind name", ordered.
const char* const kObjectsHeld = R"(
WITH own AS (
    SELECT oid, nspname FROM pg_namespace
    WHERE nspname NOT IN ('pg_catalog', 'information_schema', 'pg_toast')
      AND nspname NOT LIKE 'pg\_temp\_%' AND nspname NOT LIKE 'pg\_toast\_temp\_%'
)
SELECT what FROM (
    SELECT CASE c.relkind WHEN 'r' THEN 'table' WHEN 'p' THEN 'table' WHEN 'v' THEN 'view'
                          WHEN 'm' THEN 'materialized view' WHEN 'S' THEN 'sequence'
                          WHEN 'f' THEN 'foreign table' WHEN 'c' THEN 'type' ELSE 'index' END
           || ' ' || own.nspname || '.' || c.relname
    FROM pg_class c JOIN own ON own.oid = c.relnamespace
    UNION ALL
    SELECT 'type ' || own.nspname || '.' || t.typname
    FROM pg_type t JOIN own ON own.oid = t.typnamespace
    WHERE t.typtype IN ('e', 'd', 'r', 'm', 'b', 'p') AND t.typelem = 0
    UNION ALL
    SELECT 'function ' || own.nspname || '.' || p.proname
    FROM pg_proc p JOIN own ON own.oid = p.pronamespace
    UNION ALL
    SELECT 'operator ' || own.nspname || '.' || o.oprname
    FROM pg_operator o JOIN own ON own.oid = o.oprnamespace
    UNION ALL
    SELECT 'collation ' || own.nspname || '.' || c.collname
    FROM pg_collation c JOIN own ON own.oid = c.collnamespace
    UNION ALL
    SELECT 'conversion ' || own.nspname || '.' || c.conname
    FROM pg_conversion c JOIN own ON own.oid = c.connamespace
    UNION ALL
    SELECT 'text search configuration ' || own.nspname || '.' || c.cfgname
    FROM pg_ts_config c JOIN own ON own.oid = c.cfgnamespace
    UNION ALL
    SELECT 'text search dictionary ' || own.nspname || '.' || d.dictname
    FROM pg_ts_dict d JOIN own ON own.oid = d.dictnamespace
    UNION ALL
    SELECT 'schema ' || nspname FROM own WHERE nspname <> 'public'
    UNION ALL
    SELECT 'extension ' || extname FROM pg_extension WHERE extname <> 'plpgsql'
    UNION ALL
    SELECT 'large object ' || oid::text FROM pg_largeobject_metadata
    UNION ALL
    SELECT 'event trigger ' || evtname FROM pg_event_trigger
) held(what)
ORDER BY what
)";

} // namespace

// The catalogue query runs forward-only, as its rows are read once in order. The result is the
// sorted "kind name" texts, empty for a new database.
QStringList objectsInServerDatabase(db::Connection& connection)
{
    QSqlQuery q(connection.database());
    q.setForwardOnly(true);
    if (!q.exec(QString::fromLatin1(kObjectsHeld)))
        throw db::DbError(connection.errorText(q.lastError()));
    QStringList objects;
    while (q.next())
        objects.append(q.value(0).toString());
    return objects;
}

void createServerSchema(db::Connection& connection)
{
    const QStringList held = objectsInServerDatabase(connection);
    if (!held.isEmpty()) {
        // Only the first five objects are named; for example, eight held objects give five names
        // followed by " and 3 more".
        constexpr int kNamed = 5;
        QString named = held.mid(0, kNamed).join(QStringLiteral(", "));
        if (held.size() > kNamed)
            named += QStringLiteral(" and %1 more").arg(held.size() - kNamed);
        throw db::DbError(
            QStringLiteral("The database '%1' is not empty; the schema is made only in an empty "
                           "database. It holds %2. It is left as it is.")
                .arg(connection.databasePath(), named));
    }
    // All steps share one transaction, so a failure at any version leaves none of the schema
    // behind and the database empty for another try.
    db::Transaction t(connection);
    for (int version = kFirstServerVersion; version <= kSchemaVersion; ++version) {
        for (const QString& statement : serverSchemaStatements(version))
            connection.execDirect(statement);
        // Each version is recorded in tbrimvale_meta after its own statements; the first step has
        // to create that table.
        connection.exec(QStringLiteral("UPDATE tbrimvale_meta SET schema_version = ?"), {version});
    }
    t.commit();
}

int migrateServerDatabase(db::Connection& connection)
{
    QSqlQuery q(connection.database());
    // Fails when the query cannot run, returns no row, or carries another application_id, so
    // foreign databases are refused before any step runs.
    if (!q.exec(QStringLiteral("SELECT application_id, schema_version FROM tbrimvale_meta")) || !q.next() ||
        q.value(0).toInt() != kApplicationId)
        throw db::DbError(
            QStringLiteral("'%1' is not a database of this program.").arg(connection.databasePath()));
    // The version is read before finish releases the row.
    const int before = q.value(1).toInt();
    q.finish();
    if (before > kSchemaVersion)
        throw db::DbError(
            QStringLiteral("'%1' was written by a newer version of Brimvale (schema version %2); "
                           "this version works up to schema version %3. It is left as it is.")
                .arg(connection.databasePath())
                .arg(before)
                .arg(kSchemaVersion));
    // Versions below kFirstServerVersion never had a server schema, so there is no step to start
    // from.
    if (before < kFirstServerVersion)
        throw db::DbError(
            QStringLiteral("'%1' has schema version %2, older than any server schema of Brimvale.")
                .arg(connection.databasePath())
                .arg(before));
    // Unlike createServerSchema, each step commits on its own. A failing step throws, and the
    // versions already committed stay applied and recorded.
    for (int version = before + 1; version <= kSchemaVersion; ++version) {
        db::Transaction t(connection);
        for (const QString& statement : serverSchemaStatements(version))
            connection.execDirect(statement);
        connection.exec(QStringLiteral("UPDATE tbrimvale_meta SET schema_version = ?"), {version});
        t.commit();
    }
    // Returns the version found before migrating; it equals kSchemaVersion when no step ran.
    return before;
}

} // namespace data
