#include "platform/db/connection.h"

#include "platform/db/errors.h"
#include "platform/db/result_reader.h"
#include "platform/db/sql_dialect.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <exception>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace db {

namespace {

// A program reads and writes through a few dozen statements; texts made up on the
// fly (a block of the browser's invoices) are not kept beyond this many.
constexpr std::size_t kMostStatementsKept = 256;

bool isSchemaChange(const QString& sql)
{
    const QString text = sql.trimmed();
    for (const char* word : {"CREATE", "ALTER", "DROP"})
        if (text.startsWith(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

Statement::Statement(const Connection& connection, std::shared_ptr<QSqlQuery> query)
    : m_connection(&connection), m_query(std::move(query))
{
}

Statement::~Statement()
{
    // What it read ends here: SQLite keeps a read open on the file until then.
    if (m_query)
        m_query->finish();
}

void Statement::run(const QVariantList& params)
{
    // Placed by position, so a statement given back with values bound and never
    // run starts from the first parameter again.
    for (int i = 0; i < params.size(); ++i)
        m_query->bindValue(i, params[i]);
    if (!m_query->exec())
        throw DbError(m_connection->errorText(m_query->lastError()));
}

Connection::Connection(QObject* parent)
    : QObject(parent), m_dialect(SqlDialect::forConnectionString({})),
      m_name(QStringLiteral("brimvale-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

void Connection::setConnectionString(const QString& text)
{
    m_connectionString = text;
    m_dialect = SqlDialect::forConnectionString(text);
}

const SqlDialect& Connection::dialect() const
{
    return *m_dialect;
}

Connection::~Connection()
{
    close();
}

QString Connection::valueOf(const QString& connectionString, const QString& key)
{
    // key=value pairs separated by ";". A value that begins with a quote runs to
    // the matching quote (a doubled quote stands for one); any other value runs to
    // the next ";", blanks around it ignored.
    const QString& s = connectionString;
    qsizetype i = 0;
    while (i < s.size()) {
        const qsizetype eq = s.indexOf(u'=', i);
        const qsizetype semi = s.indexOf(u';', i);
        if (eq < 0)
            break;
        if (semi >= 0 && semi < eq) { // a part without "="
            i = semi + 1;
            continue;
        }
        const QString name = s.mid(i, eq - i).trimmed();
        i = eq + 1;
        while (i < s.size() && s[i].isSpace() && s[i] != u';')
            ++i;
        QString value;
        if (i < s.size() && (s[i] == u'"' || s[i] == u'\'')) {
            const QChar quote = s[i++];
            while (i < s.size()) {
                if (s[i] == quote) {
                    if (i + 1 < s.size() && s[i + 1] == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += s[i++];
            }
            const qsizetype end = s.indexOf(u';', i);
            i = end < 0 ? s.size() : end + 1;
        } else {
            const qsizetype end = s.indexOf(u';', i);
            value = s.mid(i, (end < 0 ? s.size() : end) - i).trimmed();
            i = end < 0 ? s.size() : end + 1;
        }
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QString Connection::quotedValue(const QString& value)
{
    const bool plain =
        !value.contains(u';') && !value.contains(u'"') && !value.contains(u'\'') && value == value.trimmed();
    if (plain)
        return value;
    QString inner = value;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

QString Connection::readOnlyText() const
{
    return QCoreApplication::translate("db::Connection",
                                       "The database '%1' is read-only: changes cannot be saved.")
        .arg(databasePath());
}

QString Connection::errorText(const QSqlError& error) const
{
    QString text;
    if (m_dialect->isConnectionLost(error)) {
        m_lost = true;
        text = QCoreApplication::translate(
                   "db::Connection",
                   "The connection to the database server '%1' was lost: the changes were not saved. "
                   "What you entered is still on screen; save again once the server can be reached.")
                   .arg(databasePath());
    } else if (m_dialect->engine() == SqlDialect::Engine::Sqlite) {
        bool numeric = false;
        // The driver reports extended codes, which keep the primary code in the low byte.
        const int code = error.nativeErrorCode().toInt(&numeric) & 0xff;
        if (numeric && code == 8) // SQLITE_READONLY
            text = readOnlyText();
        else if (numeric && code == 5) // SQLITE_BUSY: another desk held the write lock too long
            text = busyText();
        else if (numeric && code == 13) // SQLITE_FULL
            text = QCoreApplication::translate(
                       "db::Connection",
                       "The disk is full: nothing was saved. Free some space on the disk that holds "
                       "'%1', then save again; what you entered is still on screen.")
                       .arg(databasePath());
        else if (numeric && code == 10) // SQLITE_IOERR
            text = QCoreApplication::translate(
                       "db::Connection",
                       "The database file '%1' could not be read or written (an input/output error "
                       "of the disk): nothing was saved.")
                       .arg(databasePath());
        else if (numeric && code == 7) // SQLITE_NOMEM
            text = QCoreApplication::translate("db::Connection",
                                               "The computer ran out of memory: nothing was saved.");
        else if (numeric && code == 9) // SQLITE_INTERRUPT
            text =
                QCoreApplication::translate("db::Connection", "The save was interrupted: nothing was saved.");
    }
    if (text.isEmpty()) {
        text = error.databaseText();
        if (text.isEmpty())
            text = error.text();
    }
    if (m_depth > 0)
        noteFailureInTransaction(text, error);
    return text;
}

void Connection::noteFailureInTransaction(const QString& text, const QSqlError& error) const
{
    if (m_firstFailure.isEmpty())
        m_firstFailure = text;
    if (!m_endedBy.isEmpty() || !QSqlDatabase::contains(m_name))
        return;
    if (m_lost || !m_dialect->transactionStands(QSqlDatabase::database(m_name, false), &error))
        m_endedBy = text;
}

void Connection::forgetEndedTransaction()
{
    m_endedBy.clear();
    m_firstFailure.clear();
    m_rollbackOnly = false;
}

bool Connection::transactionStands() const
{
    return m_depth > 0 && engineTransactionStands();
}

bool Connection::engineTransactionStands() const
{
    if (!m_endedBy.isEmpty())
        return false;
    if (!isOpen())
        m_endedBy = notOpenText();
    else if (!m_dialect->transactionStands(QSqlDatabase::database(m_name, false), nullptr))
        // Ended by a statement whose failure was not reported here.
        m_endedBy = m_firstFailure.isEmpty()
                        ? QCoreApplication::translate(
                              "db::Connection", "The changes were undone because a part of them failed.")
                        : m_firstFailure;
    return m_endedBy.isEmpty();
}

QString Connection::busyText()
{
    return QCoreApplication::translate(
        "db::Connection", "The database is busy at another desk and did not become free within 5 seconds; "
                          "nothing was saved. Try again.");
}

QString Connection::databasePath() const
{
    return m_dialect->displayName(m_connectionString);
}

void Connection::open()
{
    if (isOpen())
        return;
    m_dialect->checkBeforeOpen(m_connectionString, m_applicationId, m_schemaVersion, m_readOnly);

    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect->driverName(), m_name);
        if (!db.isValid())
            failure =
                QCoreApplication::translate("db::Connection", "The database driver %1 is not installed.")
                    .arg(m_dialect->driverName());
        else {
            m_dialect->configure(db, m_connectionString, m_readOnly);
            // Nothing was open yet: a failure here is no lost connection.
            if (!db.open())
                failure = m_dialect->openFailureText(db.lastError(), m_connectionString);
            else {
                try {
                    m_dialect->checkAfterOpen(db, m_connectionString, m_applicationId, m_schemaVersion);
                    if (!m_checkInBackground && !m_checkedByCaller)
                        failure = m_dialect->integrityProblem(m_connectionString, m_readOnly);
                } catch (const DbError& e) {
                    failure = e.text();
                }
            }
        }
    }
    m_lost = false;
    // Every handle on the connection is gone here, so it closes without a word.
    if (!failure.isEmpty()) {
        close();
        throw DbError(failure);
    }
    if (m_checkInBackground && !m_checkedByCaller)
        startIntegrityCheck();
}

void Connection::startIntegrityCheck()
{
    // The check works on a dialect and a connection of its own, so nothing it
    // uses changes under it; close() waits for it.
    const QString connectionString = m_connectionString;
    const bool readOnly = m_readOnly;
    m_integrity =
        std::async(std::launch::async, [this, connectionString, readOnly] {
#ifdef Q_OS_LINUX
            // On a busy machine the check gives way to the window's own first reads: it
            // has the whole file to read and nothing waits for it but the first write.
            setpriority(PRIO_PROCESS, id_t(gettid()), 10);
#endif
            const QString problem = SqlDialect::forConnectionString(connectionString)
                                        ->integrityProblem(connectionString, readOnly);
            if (!problem.isEmpty())
                QMetaObject::invokeMethod(
                    this, [this, problem] { emit integrityCheckFailed(problem); }, Qt::QueuedConnection);
            return problem;
        }).share();
}

void Connection::awaitIntegrityCheck() const
{
    if (!m_integrity.valid())
        return;
    const QString& problem = m_integrity.get();
    if (!problem.isEmpty())
        throw DbError(problem);
}

void Connection::close()
{
    if (m_integrity.valid()) {
        m_integrity.wait();
        m_integrity = {};
    }
    forgetPreparedStatements();
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_depth = 0;
    forgetEndedTransaction();
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QString Connection::notOpenText() const
{
    if (m_lost)
        return QCoreApplication::translate(
                   "db::Connection",
                   "The connection to the database server '%1' was lost: the changes were not "
                   "saved. What you entered is still on screen; save again once the server can be "
                   "reached.")
            .arg(databasePath());
    if (databasePath().isEmpty())
        return QCoreApplication::translate("db::Connection",
                                           "No database is open, so nothing can be read or saved.");
    return QCoreApplication::translate("db::Connection",
                                       "The database '%1' is not open, so nothing can be read or saved.")
        .arg(databasePath());
}

QSqlDatabase Connection::database() const
{
    if (m_lost && m_depth == 0 && QSqlDatabase::contains(m_name))
        reconnectAfterLoss();
    if (!isOpen())
        throw DbError(notOpenText());
    // Once the engine has ended the transaction, nothing more is sent until it is
    // rolled back: a statement sent now would run and be kept on its own.
    if (m_depth > 0 && !engineTransactionStands())
        throw DbError(m_endedBy);
    return QSqlDatabase::database(m_name, false);
}

void Connection::reconnectAfterLoss() const
{
    // The server forgot this connection's prepared statements with it.
    forgetPreparedStatements();
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    db.close();
    // The connection was open and is lost; that it cannot be made again yet is the same news.
    if (!db.open())
        throw DbError(notOpenText());
    try {
        m_dialect->checkAfterOpen(db, m_connectionString, m_applicationId, m_schemaVersion);
    } catch (const DbError&) {
        db.close();
        throw;
    }
    m_lost = false;
}

void Connection::exec(const QString& sql, const QVariantList& params)
{
    awaitIntegrityCheck();
    // A table made, changed or dropped may no longer have the columns kept of it.
    if (isSchemaChange(sql))
        m_catalogue.clear();
    prepared(sql).run(params);
}

void Connection::execWrite(const QString& sql, const QVariantList& params)
{
    awaitIntegrityCheck();
    Statement statement = prepared(sql);
    QSqlError error;
    if (m_dialect->engine() == SqlDialect::Engine::Sqlite &&
        writeThroughSqlite(statement.query(), params, error)) {
        if (error.isValid())
            throw DbError(errorText(error));
        return;
    }
    statement.run(params);
}

Statement Connection::prepared(const QString& sql) const
{
    const QSqlDatabase db = database(); // a lost server connection made again forgets the statements
    const auto kept = m_statements.find(sql);
    if (kept != m_statements.end() && kept->second.use_count() == 1)
        return Statement(*this, kept->second);
    auto query = std::make_shared<QSqlQuery>(db);
    query->setForwardOnly(m_dialect->readsRowByRow());
    if (!query->prepare(sql))
        throw DbError(errorText(query->lastError()));
    if (kept == m_statements.end()) {
        if (m_statements.size() >= kMostStatementsKept)
            std::erase_if(m_statements, [](const auto& entry) { return entry.second.use_count() == 1; });
        m_statements.emplace(sql, query);
    }
    return Statement(*this, std::move(query));
}

Statement Connection::query(const QString& sql, const QVariantList& params) const
{
    Statement statement = prepared(sql);
    statement.run(params);
    return statement;
}

void Connection::forgetPreparedStatements() const
{
    m_statements.clear();
    m_storedQueries.clear();
    m_catalogue.clear();
}

QVector<QVariantList> Connection::catalogueRows(const QString& sql, const QVariantList& params) const
{
    QString key = sql;
    for (const QVariant& p : params)
        key += u'\x1f' + p.toString();
    const auto kept = m_catalogue.constFind(key);
    if (kept != m_catalogue.constEnd()) {
        database(); // a closed or lost connection is refused as before
        return *kept;
    }
    Statement q = query(sql, params);
    QVector<QVariantList> rows;
    const int columns = q->record().count();
    while (q->next()) {
        QVariantList row;
        for (int i = 0; i < columns; ++i)
            row.append(q->value(i));
        rows.append(row);
    }
    // A relation not found may be made yet: only what was found is kept.
    if (!rows.isEmpty())
        m_catalogue.insert(key, rows);
    return rows;
}

void Connection::execDirect(const QString& sql)
{
    // Sent as it is: a schema change, which may change what a kept statement reads.
    forgetPreparedStatements();
    sendDirect(sql);
}

void Connection::sendDirect(const QString& sql)
{
    awaitIntegrityCheck();
    QSqlQuery query(database());
    if (!query.exec(sql))
        throw DbError(errorText(query.lastError()));
}

void Connection::beginTransaction()
{
    if (m_depth == 0) {
        forgetEndedTransaction();
        sendDirect(m_dialect->beginTransactionSql());
    }
    ++m_depth;
}

void Connection::commit()
{
    if (m_depth == 0)
        throw DbError(QCoreApplication::translate("db::Connection", "No transaction is active."));
    if (--m_depth > 0)
        return;
    const QSqlDatabase db = QSqlDatabase::database(m_name, false);
    const bool stands = engineTransactionStands();
    if (!stands || m_rollbackOnly) {
        // The first error is the one the user needs: what came after it only
        // followed from it.
        const QString text =
            !stands ? m_endedBy
            : !m_firstFailure.isEmpty()
                ? m_firstFailure
                : QCoreApplication::translate("db::Connection", "The changes were undone because a "
                                                                "part of them failed.");
        // The engine's own transaction is ended whatever state it is in (a server
        // keeps a refused one open until it hears this).
        if (isOpen())
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        forgetEndedTransaction();
        throw DbError(text);
    }
    if (!m_dialect->commitCheckSql().isEmpty()) {
        QSqlQuery check(db);
        if (!check.exec(m_dialect->commitCheckSql())) {
            const QSqlError error = check.lastError();
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            if (m_dialect->isConnectionLost(error))
                throw DbError(errorText(error));
            const QString first = m_firstFailure;
            forgetEndedTransaction();
            throw DbError(first.isEmpty() ? QCoreApplication::translate(
                                                "db::Connection",
                                                "The changes were undone because a part of them failed.")
                                          : first);
        }
    }
    try {
        sendDirect(QStringLiteral("COMMIT"));
    } catch (...) {
        // Leave no half-open transaction behind.
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

void Connection::rollback()
{
    if (m_depth == 0)
        return;
    if (--m_depth > 0) {
        m_rollbackOnly = true;
        return;
    }
    forgetEndedTransaction();
    if (isOpen())
        QSqlQuery(QSqlDatabase::database(m_name, false)).exec(QStringLiteral("ROLLBACK"));
}

QString Connection::storedQueryStatement(const QString& name) const
{
    // The catalogue is read once per connection: a save on a server would
    // otherwise ask it for a function's parameters at every call.
    const QSqlDatabase db = database();
    const auto kept = m_storedQueries.constFind(name);
    if (kept != m_storedQueries.constEnd())
        return *kept;
    const QString statement = m_dialect->storedQueryStatement(db, name);
    if (!statement.isEmpty())
        m_storedQueries.insert(name, statement);
    return statement;
}

Transaction::Transaction(Connection& connection) : m_connection(connection)
{
    m_connection.beginTransaction();
}

Transaction::~Transaction()
{
    if (!m_finished)
        m_connection.rollback();
}

void Transaction::commit()
{
    if (m_finished)
        throw DbError(QCoreApplication::translate("db::Connection", "The transaction has already ended."));
    m_finished = true;
    m_connection.commit();
}

} // namespace db
