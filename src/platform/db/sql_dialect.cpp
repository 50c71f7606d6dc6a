#include "platform/db/sql_dialect.h"

#include "platform/db/connection.h"
#include "platform/db/errors.h"

#include "platform/db/result_reader.h"
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <dlfcn.h>
#include <sqlite3.h>

namespace db {

namespace {

// --- the embedded SQLite file ------------------------------------------------

// SQLite's SQLITE_READONLY; the driver reports extended codes, which keep it in the low byte.
constexpr int kSqliteReadOnly = 8;

// Whether this user may write the file and create the journal beside it. Root
// may write anything; a read-only file system refuses everyone.
bool isWritableByUs(const QString& path)
{
    const QFileInfo file(path);
    return file.isWritable() && QFileInfo(file.absolutePath()).isWritable();
}

class SqliteDialect : public SqlDialect
{
public:
    Engine engine() const override { return Engine::Sqlite; }
    QString driverName() const override { return QStringLiteral("QSQLITE"); }

    QString displayName(const QString& connectionString) const override
    {
        return Connection::valueOf(connectionString, QStringLiteral("Data Source"));
    }

    void checkBeforeOpen(const QString& connectionString, qint32 applicationId, int schemaVersion,
                         bool& readOnly) const override
    {
        const QString path = displayName(connectionString);
        // First of all, so that every later step (and the caller) knows whether the
        // file may be written at all.
        readOnly = !isWritableByUs(path);
        // Look at the file's first bytes ourselves: the SQLite driver would happily
        // create a missing file or treat a foreign one as empty.
        QFileInfo info(path);
        if (!info.exists() || !info.isFile())
            throw DbError(
                QCoreApplication::translate("db::SqlDialect", "Could not find file '%1'.").arg(path));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw DbError(QCoreApplication::translate("db::SqlDialect", "Cannot read file '%1'.").arg(path));
        const QByteArray header = file.read(100);
        if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
            throw DbError(
                QCoreApplication::translate("db::SqlDialect", "'%1' is not a database file of this program.")
                    .arg(path));
        auto be32 = [&](int offset) {
            return (quint32(quint8(header[offset])) << 24) | (quint32(quint8(header[offset + 1])) << 16) |
                   (quint32(quint8(header[offset + 2])) << 8) | quint32(quint8(header[offset + 3]));
        };
        // application_id sits at offset 68 and user_version at 60 of the database header.
        if (applicationId != 0 && qint32(be32(68)) != applicationId)
            throw DbError(
                QCoreApplication::translate("db::SqlDialect", "'%1' is not a database file of this program.")
                    .arg(path));
        if (schemaVersion != 0 && int(be32(60)) > schemaVersion)
            throw DbError(QCoreApplication::translate(
                              "db::SqlDialect",
                              "'%1' was written by a newer version of the program (schema version %2); "
                              "this version reads files up to schema version %3.")
                              .arg(path)
                              .arg(be32(60))
                              .arg(schemaVersion));
        if (schemaVersion != 0 && int(be32(60)) != schemaVersion)
            throw DbError(QCoreApplication::translate(
                              "db::SqlDialect", "'%1' has schema version %2; this program needs version %3.")
                              .arg(path)
                              .arg(be32(60))
                              .arg(schemaVersion));
    }

    void configure(QSqlDatabase& database, const QString& connectionString, bool readOnly) const override
    {
        database.setDatabaseName(displayName(connectionString));
        // A file we may not write is opened for reading only: SQLite then refuses
        // every write instead of failing halfway.
        database.setConnectOptions(readOnly
                                       ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY")
                                       : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    }

    void checkAfterOpen(QSqlDatabase& database, const QString& connectionString, qint32, int) const override
    {
        // A first read: a journal left by a crash is rolled back here, by the
        // connection that may write, before anything else reads the file.
        {
            QSqlQuery first(database);
            if (!first.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !first.next())
                throw DbError(
                    QCoreApplication::translate("db::SqlDialect", "'%1' is damaged (integrity check failed).")
                        .arg(displayName(connectionString)));
        }
        // A committed invoice must survive a power cut.
        QSqlQuery durability(database);
        if (!durability.exec(QStringLiteral("PRAGMA synchronous=FULL")))
            throw DbError(durability.lastError().text());
    }

    QString integrityProblem(const QString& connectionString, bool readOnly) const override
    {
        // A connection of this thread's own, for reading only: SQLite's quick check
        // reads every page of the file.
        const QString name =
            QStringLiteral("brimvale-check-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QString problem;
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(driverName(), name);
            configure(database, connectionString, readOnly);
            database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY"));
            QSqlQuery check(database);
            if (!database.open() || !check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next() ||
                check.value(0).toString() != QLatin1String("ok"))
                problem =
                    QCoreApplication::translate("db::SqlDialect", "'%1' is damaged (integrity check failed).")
                        .arg(displayName(connectionString));
            check.finish();
            database.close();
        }
        QSqlDatabase::removeDatabase(name);
        return problem;
    }

    // The write lock is taken at once, so two writers never both read and then
    // both write.
    QString beginTransactionSql() const override { return QStringLiteral("BEGIN IMMEDIATE"); }

    bool readsRowByRow() const override { return true; }

    QString rowIdColumn() const override { return QStringLiteral("rowid"); }

    QString relationTypeSql() const override
    {
        return QStringLiteral("SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE");
    }
    QString columnsSql() const override
    {
        return QStringLiteral("SELECT name, type FROM pragma_table_info(?)");
    }

    QString storedQueryStatement(const QSqlDatabase& database, const QString& name) const override
    {
        // Stored queries with parameters are kept as text in the file's catalogue.
        QSqlQuery query(database);
        query.prepare(QStringLiteral("SELECT query_text FROM tstored_query WHERE query_name = ?"));
        query.addBindValue(name);
        if (query.exec() && query.next())
            return query.value(0).toString();
        return {};
    }

    QVariant boundValue(FieldType, const QVariant& storedValue) const override { return storedValue; }

    QString sameKeyCondition(const QString& column) const override
    {
        return column + QStringLiteral(" = ? COLLATE NOCASE");
    }
    QString keyOrderExpression(const QString& column) const override
    {
        return column + QStringLiteral(" COLLATE NOCASE");
    }
    QString digitsOnlyCondition(const QString& expression) const override
    {
        return expression + QStringLiteral(" NOT GLOB '*[^0-9]*'");
    }

    bool isConnectionLost(const QSqlError&) const override { return false; }

    bool transactionStands(const QSqlDatabase& database, const QSqlError* failure) const override
    {
        // SQLite says itself whether a transaction is open: after a full disk, an
        // I/O error, lack of memory or an interrupt it may have rolled it back
        // inside the failed statement, and the next one would run on its own.
        const QVariant handle = database.driver() ? database.driver()->handle() : QVariant();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0 && sharesSqliteWithQtDriver()) {
            sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData());
            if (connection)
                return sqlite3_get_autocommit(connection) == 0;
        }
        // A driver with a copy of SQLite of its own: the errors that may end it.
        if (!failure)
            return true;
        bool numeric = false;
        const int code = failure->nativeErrorCode().toInt(&numeric) & 0xff;
        return !numeric || (code != SQLITE_FULL && code != SQLITE_IOERR && code != SQLITE_NOMEM &&
                            code != SQLITE_INTERRUPT);
    }

    QString openFailureText(const QSqlError& error, const QString&) const override
    {
        return error.databaseText().isEmpty() ? error.text() : error.databaseText();
    }
};

// --- a PostgreSQL server ------------------------------------------------------

const QStringList kSslModes = {"disable", "allow", "prefer", "require", "verify-ca", "verify-full"};

// libpq's PQtransactionStatus, taken from the copy the server driver has loaded:
// libpq knows from the server's last answer whether the transaction still stands,
// so asking it costs no round trip. Null where it cannot be found (a driver built
// on another copy); the server is then asked with a statement before each commit.
using TransactionStatusFunction = int (*)(const void* connection);
TransactionStatusFunction libpqTransactionStatus()
{
    static TransactionStatusFunction found = nullptr;
    if (!found) {
        if (void* library = dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD))
            found = reinterpret_cast<TransactionStatusFunction>(dlsym(library, "PQtransactionStatus"));
    }
    return found;
}

// The server connection under an open database of the driver, or null.
const void* serverConnectionOf(const QSqlDatabase& database)
{
    const QVariant handle = database.driver() ? database.driver()->handle() : QVariant();
    // libpq's PGconn is its struct pg_conn; the driver's handle carries that name.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<const void* const*>(handle.constData());
}

class PostgresDialect : public SqlDialect
{
public:
    Engine engine() const override { return Engine::Postgres; }
    QString driverName() const override { return QStringLiteral("QPSQL"); }

    static QString value(const QString& connectionString, const char* key)
    {
        return Connection::valueOf(connectionString, QString::fromLatin1(key));
    }

    QString displayName(const QString& connectionString) const override
    {
        QString port = value(connectionString, "port");
        if (port.isEmpty())
            port = QStringLiteral("5432");
        return QStringLiteral("%1@%2:%3/%4")
            .arg(value(connectionString, "user"), value(connectionString, "host"), port,
                 value(connectionString, "database"));
    }

    void checkBeforeOpen(const QString& connectionString, qint32, int, bool& readOnly) const override
    {
        readOnly = false;
        for (const char* key : {"host", "database", "user"})
            if (value(connectionString, key).isEmpty())
                throw DbError(QCoreApplication::translate("db::SqlDialect",
                                                          "The database server '%1' is named without its %2.")
                                  .arg(displayName(connectionString), QLatin1String(key)));
        const QString port = value(connectionString, "port");
        bool ok = true;
        if (!port.isEmpty() && (port.toInt(&ok) <= 0 || !ok || port.toInt() > 65535))
            throw DbError(QCoreApplication::translate("db::SqlDialect",
                                                      "The database server '%1' has no valid port ('%2').")
                              .arg(displayName(connectionString), port));
        const QString sslMode = value(connectionString, "sslmode");
        if (!sslMode.isEmpty() && !kSslModes.contains(sslMode))
            throw DbError(QCoreApplication::translate(
                              "db::SqlDialect", "The database server '%1' has an unknown SSL mode '%2'.")
                              .arg(displayName(connectionString), sslMode));
    }

    void configure(QSqlDatabase& database, const QString& connectionString, bool) const override
    {
        // libpq would take any part we leave out from PGHOST, PGPORT, PGUSER,
        // PGPASSWORD, a service file or .pgpass: the server is the one named in
        // the database file and nothing else, so those are cleared and every
        // part is given.
        const QStringList variables = QProcessEnvironment::systemEnvironment().keys();
        for (const QString& name : variables)
            if (name.startsWith(QLatin1String("PG")))
                qunsetenv(name.toLocal8Bit().constData());
        database.setHostName(value(connectionString, "host"));
        const QString port = value(connectionString, "port");
        database.setPort(port.isEmpty() ? 5432 : port.toInt());
        database.setDatabaseName(value(connectionString, "database"));
        database.setUserName(value(connectionString, "user"));
        database.setPassword(value(connectionString, "password"));
        QString sslMode = value(connectionString, "sslmode");
        if (sslMode.isEmpty())
            sslMode = QStringLiteral("prefer");
        // The password file named in the connection string (the program's own),
        // never the user's ~/.pgpass: a password the string does not give comes
        // from there. libpq reads the value in single quotes, "\" and "'" escaped.
        QString passFile = value(connectionString, "passfile");
        if (passFile.isEmpty())
            passFile = QStringLiteral("/dev/null/none");
        passFile.replace(u'\\', QStringLiteral("\\\\"));
        passFile.replace(u'\'', QStringLiteral("\\'"));
        // A server that does not answer must not hang the program: give up on
        // connecting after a while, and notice a dead connection by keepalives.
        database.setConnectOptions(
            QStringLiteral("sslmode=%1;connect_timeout=10;keepalives=1;keepalives_idle=30;"
                           "keepalives_interval=10;keepalives_count=3;passfile='%2';"
                           "gssencmode=disable;application_name=Brimvale")
                .arg(sslMode, passFile));
    }

    // The server keeps its own pages sound.
    QString integrityProblem(const QString&, bool) const override { return {}; }

    void checkAfterOpen(QSqlDatabase& database, const QString& connectionString, qint32 applicationId,
                        int schemaVersion) const override
    {
        const QString name = displayName(connectionString);
        QSqlQuery query(database);
        // No statement waits for a lock or runs for ever while a person waits. The look at the
        // meta table and the settings go as one message: each on its own would cost a round
        // trip to the server, and a desk at a branch office waits for every one. (The driver
        // hands out the first statement's rows.)
        QString statements =
            QStringLiteral("SET lock_timeout = '15s'; SET statement_timeout = '5min'; "
                           "SET idle_in_transaction_session_timeout = '10min'; "
                           "SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL READ COMMITTED");
        // Without a mark and a version to look for (setting up an empty database)
        // the meta table is not asked for.
        const bool checked = applicationId != 0 || schemaVersion != 0;
        if (checked)
            statements =
                QStringLiteral("SELECT application_id, schema_version FROM tbrimvale_meta; ") + statements;
        int version = 0;
        if (!query.exec(statements)) {
            if (!checked)
                throw DbError(query.lastError().text());
            throw DbError(
                QCoreApplication::translate("db::SqlDialect", "'%1' is not a database of this program.")
                    .arg(name));
        }
        if (checked) {
            if (!query.next() || (applicationId != 0 && query.value(0).toInt() != applicationId))
                throw DbError(
                    QCoreApplication::translate("db::SqlDialect", "'%1' is not a database of this program.")
                        .arg(name));
            version = query.value(1).toInt();
        }
        query.finish();
        if (schemaVersion != 0 && version > schemaVersion)
            throw DbError(QCoreApplication::translate(
                              "db::SqlDialect",
                              "'%1' was written by a newer version of the program (schema version %2); "
                              "this version reads databases up to schema version %3.")
                              .arg(name)
                              .arg(version)
                              .arg(schemaVersion));
        if (schemaVersion != 0 && version != schemaVersion)
            throw DbError(QCoreApplication::translate(
                              "db::SqlDialect", "'%1' has schema version %2; this program needs version %3 "
                                                "(brimvale-db migrate brings a server up to date).")
                              .arg(name)
                              .arg(version)
                              .arg(schemaVersion));
    }

    QString beginTransactionSql() const override
    {
        return QStringLiteral("START TRANSACTION ISOLATION LEVEL READ COMMITTED");
    }
    // After a failed statement PostgreSQL refuses the rest of the transaction and
    // turns COMMIT into a silent ROLLBACK. libpq tells that without a round trip;
    // only where it cannot be asked does this statement, which fails then, go first.
    QString commitCheckSql() const override
    {
        return libpqTransactionStatus() ? QString() : QStringLiteral("SELECT 1");
    }

    // The answer comes whole in the same round trip; read row by row, it would be
    // lost when a lookup runs while it is being read.
    bool readsRowByRow() const override { return false; }

    QString rowIdColumn() const override { return QStringLiteral("row_id"); }

    QString relationTypeSql() const override
    {
        return QStringLiteral("SELECT CASE table_type WHEN 'VIEW' THEN 'view' ELSE 'table' END "
                              "FROM information_schema.tables "
                              "WHERE table_schema = current_schema() AND lower(table_name) = lower(?)");
    }
    QString columnsSql() const override
    {
        // The declared type written as the embedded file writes it, so that fields
        // get the same types and sizes on both engines.
        return QStringLiteral(
            "SELECT column_name, CASE "
            "WHEN data_type = 'character varying' THEN 'VARCHAR(' || character_maximum_length || ')' "
            "WHEN data_type = 'double precision' THEN 'REAL' "
            "WHEN data_type IN ('integer', 'bigint', 'smallint') THEN 'INTEGER' "
            "WHEN data_type = 'boolean' THEN 'BOOLEAN' "
            "WHEN data_type = 'date' THEN 'DATE' "
            "ELSE 'TEXT' END "
            "FROM information_schema.columns "
            "WHERE table_schema = current_schema() AND lower(table_name) = lower(?) AND column_name <> "
            "'row_id' "
            "ORDER BY ordinal_position");
    }

    QString storedQueryStatement(const QSqlDatabase& database, const QString& name) const override
    {
        // Stored queries with parameters are SQL functions of the database.
        QSqlQuery query(database);
        query.prepare(
            QStringLiteral("SELECT p.pronargs FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                           "WHERE n.nspname = current_schema() AND p.proname = lower(?)"));
        query.addBindValue(name);
        if (!query.exec() || !query.next())
            return {};
        const int parameters = query.value(0).toInt();
        QStringList marks(parameters, QStringLiteral("?::text"));
        QString function = name.toLower();
        function.replace(u'"', QStringLiteral("\"\""));
        return QStringLiteral("SELECT * FROM \"%1\"(%2)").arg(function, marks.join(u','));
    }

    QVariant boundValue(FieldType type, const QVariant& storedValue) const override
    {
        if (storedValue.isNull())
            return storedValue;
        switch (type) {
        case FieldType::Date:
            return QDate::fromString(storedValue.toString().left(10), Qt::ISODate);
        case FieldType::Boolean:
            return storedValue.toLongLong() != 0;
        default:
            return storedValue;
        }
    }

    // Key columns are declared COLLATE "C": lower() then folds only A-Z, and
    // order is that of the bytes, as SQLite's NOCASE compares them.
    QString sameKeyCondition(const QString& column) const override
    {
        return QStringLiteral("lower(%1) = lower(?::text COLLATE \"C\")").arg(column);
    }
    QString changeMarkExpression(const QString& table) const override
    {
        // Every row written gets the writing transaction's id (xmin), newer than any
        // stored before it: an insert or change raises the highest, a deletion
        // lowers the count. Ids wrap after four billion transactions; the mark then
        // differs, and differing only costs a read.
        return QStringLiteral("(SELECT count(*) || '/' || coalesce(max(xmin::text::bigint), 0) FROM %1)")
            .arg(table);
    }
    QString keyOrderExpression(const QString& column) const override
    {
        return QStringLiteral("lower(%1)").arg(column);
    }
    QString digitsOnlyCondition(const QString& expression) const override
    {
        return expression + QStringLiteral(" !~ '[^0-9]'");
    }

    bool isConnectionLost(const QSqlError& error) const override
    {
        const QString code = error.nativeErrorCode();
        if (code.startsWith(QLatin1String("08")) || code.startsWith(QLatin1String("57P")))
            return true;
        const QString text = error.databaseText() + u' ' + error.driverText();
        for (const char* sign :
             {"server closed the connection", "no connection to the server", "terminating connection",
              "could not send data", "could not receive data", "connection to server", "SSL SYSCALL error"})
            if (text.contains(QLatin1String(sign), Qt::CaseInsensitive))
                return true;
        return false;
    }

    // After any failed statement the server refuses the rest of the transaction.
    bool transactionStands(const QSqlDatabase& database, const QSqlError* failure) const override
    {
        if (failure)
            return false;
        // A statement whose failure was not reported here ended it too: libpq knows.
        const TransactionStatusFunction status = libpqTransactionStatus();
        const void* connection = serverConnectionOf(database);
        if (!status || !connection)
            return true;
        constexpr int kActive = 1, kInTransaction = 2; // PQTRANS_ACTIVE, PQTRANS_INTRANS
        const int now = status(connection);
        return now == kActive || now == kInTransaction;
    }

    QString openFailureText(const QSqlError& error, const QString& connectionString) const override
    {
        // libpq tells why in its own words (the driver passes no error code for a
        // connection that was never made); they are read here and said in ours.
        const QString name = displayName(connectionString);
        const QString text = error.databaseText() + u' ' + error.driverText();
        auto says = [&](const char* sign) { return text.contains(QLatin1String(sign), Qt::CaseInsensitive); };
        QString port = value(connectionString, "port");
        if (port.isEmpty())
            port = QStringLiteral("5432");
        const QString address = value(connectionString, "host") + u':' + port;
        if (says("password authentication failed") || says("role \"") || says("no password supplied") ||
            says("authentication failed for user") || says("no pg_hba.conf entry"))
            return QCoreApplication::translate(
                       "db::SqlDialect",
                       "The database server '%1' refused the user name or password: check the "
                       "user and the password the link names.")
                .arg(name);
        if (says("database \"") && says("does not exist"))
            return QCoreApplication::translate("db::SqlDialect",
                                               "The database server '%1' has no database named '%2'.")
                .arg(name, value(connectionString, "database"));
        if (says("does not support SSL") || says("SSL was required") || says("server does not support TLS"))
            return QCoreApplication::translate(
                       "db::SqlDialect",
                       "The database server '%1' offers no encrypted connection (TLS), but the link "
                       "asks for one (sslmode=%2).")
                .arg(name, value(connectionString, "sslmode"));
        if (says("Connection refused") || says("timeout expired") || says("could not translate host name") ||
            says("No route to host") || says("Network is unreachable") || says("Name or service not known") ||
            says("could not connect to server") || says("Connection timed out"))
            return QCoreApplication::translate(
                       "db::SqlDialect",
                       "Nobody answers at %1: the database server '%2' is not running there, or "
                       "cannot be reached from this computer.")
                .arg(address, name);
        QString reason = error.databaseText().trimmed();
        if (reason.isEmpty())
            reason = error.text().trimmed();
        return QCoreApplication::translate("db::SqlDialect", "Cannot connect to the database server '%1': %2")
            .arg(name, reason);
    }
};

} // namespace

std::unique_ptr<SqlDialect> SqlDialect::forConnectionString(const QString& connectionString)
{
    if (Connection::valueOf(connectionString, QStringLiteral("Provider"))
            .compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0)
        return std::make_unique<PostgresDialect>();
    return std::make_unique<SqliteDialect>();
}

} // namespace db
