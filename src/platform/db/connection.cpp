#include "platform/db/connection.h"

#include "platform/db/errors.h"
#include "platform/db/sql_dialect.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <exception>

namespace db {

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
    return QStringLiteral("The database '%1' is read-only: changes cannot be saved.").arg(databasePath());
}

QString Connection::errorText(const QSqlError& error) const
{
    if (m_dialect->isConnectionLost(error)) {
        m_lost = true;
        return QStringLiteral(
                   "The connection to the database server '%1' was lost: the changes were not saved. "
                   "What you entered is still on screen; save again once the server can be reached.")
            .arg(databasePath());
    }
    if (m_dialect->engine() == SqlDialect::Engine::Sqlite) {
        bool numeric = false;
        const int code = error.nativeErrorCode().toInt(&numeric);
        // SQLite's SQLITE_READONLY; the driver reports extended codes, which keep it in the low byte.
        if (numeric && (code & 0xff) == 8)
            return readOnlyText();
        // SQLITE_BUSY: another desk held the file's write lock for longer than the busy timeout.
        if (numeric && (code & 0xff) == 5)
            return busyText();
    }
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    return text;
}

QString Connection::busyText()
{
    return QStringLiteral("The database is busy at another desk and did not become free within 5 seconds; "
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
            failure = QStringLiteral("The database driver %1 is not installed.").arg(m_dialect->driverName());
        else {
            m_dialect->configure(db, m_connectionString, m_readOnly);
            if (!db.open())
                failure = errorText(db.lastError());
            else {
                try {
                    m_dialect->checkAfterOpen(db, m_connectionString, m_applicationId, m_schemaVersion);
                    if (!m_checkInBackground)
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
    if (m_checkInBackground)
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
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_depth = 0;
    m_rollbackOnly = false;
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase Connection::database() const
{
    if (m_lost && m_depth == 0 && QSqlDatabase::contains(m_name))
        reconnectAfterLoss();
    if (!isOpen())
        throw DbError(QStringLiteral("Connection is not open."));
    return QSqlDatabase::database(m_name, false);
}

void Connection::reconnectAfterLoss() const
{
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    db.close();
    if (!db.open())
        throw DbError(errorText(db.lastError()));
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
    QSqlQuery query(database());
    if (!query.prepare(sql))
        throw DbError(errorText(query.lastError()));
    for (const QVariant& p : params)
        query.addBindValue(p);
    if (!query.exec())
        throw DbError(errorText(query.lastError()));
}

void Connection::execDirect(const QString& sql)
{
    awaitIntegrityCheck();
    QSqlQuery query(database());
    if (!query.exec(sql))
        throw DbError(errorText(query.lastError()));
}

void Connection::beginTransaction()
{
    if (m_depth == 0) {
        execDirect(m_dialect->beginTransactionSql());
        m_rollbackOnly = false;
    }
    ++m_depth;
}

void Connection::commit()
{
    if (m_depth == 0)
        throw DbError(QStringLiteral("No transaction is active."));
    if (--m_depth > 0)
        return;
    if (m_rollbackOnly) {
        m_rollbackOnly = false;
        execDirect(QStringLiteral("ROLLBACK"));
        throw DbError(QStringLiteral("The changes were undone because a part of them failed."));
    }
    const QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!m_dialect->commitCheckSql().isEmpty()) {
        QSqlQuery check(db);
        if (!check.exec(m_dialect->commitCheckSql())) {
            const QSqlError error = check.lastError();
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            if (m_dialect->isConnectionLost(error))
                throw DbError(errorText(error));
            throw DbError(QStringLiteral("The changes were undone because a part of them failed."));
        }
    }
    try {
        execDirect(QStringLiteral("COMMIT"));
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
    m_rollbackOnly = false;
    if (isOpen())
        QSqlQuery(QSqlDatabase::database(m_name, false)).exec(QStringLiteral("ROLLBACK"));
}

QString Connection::storedQueryStatement(const QString& name) const
{
    return m_dialect->storedQueryStatement(database(), name);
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
        throw DbError(QStringLiteral("The transaction has already ended."));
    m_finished = true;
    m_connection.commit();
}

} // namespace db
