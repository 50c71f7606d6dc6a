#pragma once

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <future>
#include <memory>
#include <unordered_map>

class QSqlError;

namespace db {

class SqlDialect;
class Connection;

// A statement of the connection's cache, lent to one user at a time. On a server
// every statement prepared anew costs its own round trips (prepare, run, free),
// so the connection prepares each text once and lends the same statement again;
// a text already lent out (a statement run inside the reading of another's rows)
// gets one of its own for the time. Giving it back ends what it read, so no
// read stays open on the file.
class Statement
{
public:
    Statement(Statement&& other) noexcept = default;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    QSqlQuery& query() { return *m_query; }
    QSqlQuery* operator->() { return m_query.get(); }

    // Binds the positional parameters in order and runs the statement; throws
    // DbError with the connection's text for a failure.
    void run(const QVariantList& params = {});

private:
    friend class Connection;
    Statement(const Connection& connection, std::shared_ptr<QSqlQuery> query);

    const Connection* m_connection;
    std::shared_ptr<QSqlQuery> m_query;
};

// The one database connection. Its connection string keeps the shape of the
// original Jet/ADO string; only "Data Source" matters here, and it names a
// SQLite file. Opening never creates a file and refuses any file that is not
// one of ours (header, application mark, schema version, quick check).
//
// A string whose Provider is PostgreSQL names a server instead, by host, port,
// database, user, password and sslmode. What differs between the engines is
// asked of dialect().
class Connection : public QObject
{
    Q_OBJECT
public:
    explicit Connection(QObject* parent = nullptr);
    ~Connection() override;

    QString connectionString() const { return m_connectionString; }
    void setConnectionString(const QString& text);

    // The mark in PRAGMA application_id and the schema versions this program can work with.
    void setExpectedApplicationId(qint32 id) { m_applicationId = id; }
    void setSupportedSchemaVersion(int version) { m_schemaVersion = version; }

    void open(); // throws DbError
    void close();
    bool isOpen() const;

    // A large file's check of its structure takes a while; the program lets it run
    // on another thread beside the first reads (set before open()). Every write
    // waits for its verdict, and a damaged file refuses them all: nothing is
    // written to it. integrityCheckFailed tells the program once. Off by default:
    // open() then checks before it returns and refuses a damaged file.
    void setIntegrityCheckedInBackground(bool on) { m_checkInBackground = on; }
    // Waits for a check still running; throws DbError when it found the file damaged.
    void awaitIntegrityCheck() const;
    // The companion tool's commands check the file themselves, each as much as it
    // needs (check, backup and migrate SQLite's full check, which covers the quick
    // one; print-invoice the rows it prints): open() then checks nothing of the
    // whole file. Off by default.
    void setIntegrityCheckedByCaller(bool on) { m_checkedByCaller = on; }

    // Whether this user cannot write the file or its folder, as found first thing
    // by the last open(). Such a file is opened for reading only, so it stays
    // byte for byte as it was; every write is refused with readOnlyText().
    bool isReadOnly() const { return m_readOnly; }
    // Why a write was refused, in the program's words, naming the file.
    QString readOnlyText() const;
    // The text of a database error as the user reads it.
    QString errorText(const QSqlError& error) const;
    // Why a write gave up waiting for another desk's lock (after 5 seconds).
    static QString busyText();
    // Why nothing can be read or written: no database is open, or the server's
    // connection was lost and cannot be made again yet.
    QString notOpenText() const;

    // A lost server connection is opened again here, outside a transaction, so
    // that a save refused while the server was away can be made once it is back.
    QSqlDatabase database() const;
    // The file's path, or the server as user@host:port/database.
    QString databasePath() const;
    // The engine's particulars (valid from setConnectionString on).
    const SqlDialect& dialect() const;

    // Statement helpers that raise DbError with the database's own text.
    void exec(const QString& sql, const QVariantList& params = {});
    // A kept statement that writes and gives no rows (an INSERT of many rows in a
    // loop), as exec(). On a SQLite file its values are bound straight through
    // SQLite (result_reader.h), as the driver binds them.
    void execWrite(const QString& sql, const QVariantList& params);
    // The statement of this text, prepared on the first use and lent again on
    // every later one. Throws DbError when it cannot be prepared.
    Statement prepared(const QString& sql) const;
    // A kept statement run with its positional parameters, lent with what it read.
    Statement query(const QString& sql, const QVariantList& params = {}) const;
    // A statement sent as it is, not prepared: schema changes and settings. The
    // statements kept so far are prepared anew after it.
    void execDirect(const QString& sql);

    // Transactions nest: only the outermost level commits or rolls back.
    void beginTransaction();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }
    // Whether the open transaction still stands. A failed statement may end it
    // inside the engine (SQLite rolls the whole transaction back on a full disk,
    // an I/O error, lack of memory or an interrupt; PostgreSQL refuses the rest of
    // a transaction after any failed statement). From then on no statement is sent
    // until the outermost level has rolled back: every one is refused with the
    // error that ended it, and so is the commit.
    bool transactionStands() const;

    // The text of a stored query kept in the database file's catalogue, or an empty
    // text when the file holds none of that name.
    QString storedQueryStatement(const QString& name) const;

    // The rows of a question to the engine's catalogue (a relation's type, its
    // columns and their types), asked once per connection and kept: on a server
    // each would cost a round trip at every opening of a dataset. Forgotten with
    // the kept statements, and after a schema change this connection makes.
    QVector<QVariantList> catalogueRows(const QString& sql, const QVariantList& params) const;

    // A property of the connection string. Values may be quoted as the original
    // format allows ("..." or '...', the quote doubled inside), so a path holding
    // ";" or "=" comes back whole.
    static QString valueOf(const QString& connectionString, const QString& key);
    // A value as it is written into a connection string: unchanged where it reads
    // back alone; in double quotes (inner ones doubled) where it holds ";" or a
    // quote, or begins or ends with a blank.
    static QString quotedValue(const QString& value);

signals:
    void integrityCheckFailed(const QString& text);

private:
    // Forgets the statements and catalogue facts of this connection: the server
    // forgets its prepared statements with the connection, and a schema change
    // may change what they read.
    void forgetPreparedStatements() const;
    void reconnectAfterLoss() const;
    // A statement sent as it is, the statements kept (transaction control).
    void sendDirect(const QString& sql);
    void startIntegrityCheck();
    // Notes a failure met inside a transaction, and whether it ended it.
    void noteFailureInTransaction(const QString& text, const QSqlError& error) const;
    // Whether the engine's transaction stands (the depth aside).
    bool engineTransactionStands() const;
    // Forgets what ended the last transaction (a new one begins, or it was rolled back).
    void forgetEndedTransaction();

    QString m_connectionString;
    std::unique_ptr<SqlDialect> m_dialect;
    mutable bool m_lost = false;
    QString m_name;
    qint32 m_applicationId = 0;
    int m_schemaVersion = 0;
    int m_depth = 0;
    bool m_rollbackOnly = false;
    // The error that ended the open transaction inside the engine; empty while it stands.
    mutable QString m_endedBy;
    // The first database error met inside the open transaction.
    mutable QString m_firstFailure;
    bool m_readOnly = false;
    bool m_checkInBackground = false;
    bool m_checkedByCaller = false;
    std::shared_future<QString> m_integrity; // what the check found wrong; empty when sound
    // Statements prepared once and lent again, by their text; and the stored
    // queries' statements, by name.
    mutable std::unordered_map<QString, std::shared_ptr<QSqlQuery>> m_statements;
    mutable QHash<QString, QString> m_storedQueries;
    // The catalogue's answers, by statement and parameters.
    mutable QHash<QString, QVector<QVariantList>> m_catalogue;
};

// Scope guard for a transaction: the work is kept only when commit() is called;
// a block left any other way (an exception, a return, a break) rolls it back, so
// half-done work never reaches the file. Nested guards join the outer one.
class Transaction
{
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit(); // throws DbError when the outermost commit fails (then rolled back)

private:
    Connection& m_connection;
    bool m_finished = false;
};

} // namespace db
