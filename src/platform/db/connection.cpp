#include "platform/db/connection.h"

#include "platform/db/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <exception>

namespace db {

namespace {

// SQLite's SQLITE_READONLY; the driver reports extended codes, which keep it in the low byte.
constexpr int kSqliteReadOnly = 8;
// SQLITE_BUSY: another desk held the file's write lock for longer than the busy timeout.
constexpr int kSqliteBusy = 5;

// Whether this user may write the file and create the journal beside it. Root
// may write anything; a read-only file system refuses everyone.
bool isWritableByUs(const QString& path)
{
    const QFileInfo file(path);
    return file.isWritable() && QFileInfo(file.absolutePath()).isWritable();
}

} // namespace

Connection::Connection(QObject* parent)
    : QObject(parent),
      m_name(QStringLiteral("brimvale-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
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
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric);
    if (numeric && (code & 0xff) == kSqliteReadOnly)
        return readOnlyText();
    if (numeric && (code & 0xff) == kSqliteBusy)
        return busyText();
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
    return valueOf(m_connectionString, QStringLiteral("Data Source"));
}

void Connection::checkFileIsOurs(const QString& path) const
{
    // Look at the file's first bytes ourselves: the SQLite driver would happily
    // create a missing file or treat a foreign one as empty.
    QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw DbError(QStringLiteral("Could not find file '%1'.").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Cannot read file '%1'.").arg(path));
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        throw DbError(QStringLiteral("'%1' is not a database file of this program.").arg(path));
    auto be32 = [&](int offset) {
        return (quint32(quint8(header[offset])) << 24) | (quint32(quint8(header[offset + 1])) << 16) |
               (quint32(quint8(header[offset + 2])) << 8) | quint32(quint8(header[offset + 3]));
    };
    // application_id sits at offset 68 and user_version at 60 of the database header.
    if (m_applicationId != 0 && qint32(be32(68)) != m_applicationId)
        throw DbError(QStringLiteral("'%1' is not a database file of this program.").arg(path));
    if (m_schemaVersion != 0 && int(be32(60)) > m_schemaVersion)
        throw DbError(
            QStringLiteral("'%1' was written by a newer version of the program (schema version %2); "
                           "this version reads files up to schema version %3.")
                .arg(path)
                .arg(be32(60))
                .arg(m_schemaVersion));
    if (m_schemaVersion != 0 && int(be32(60)) != m_schemaVersion)
        throw DbError(QStringLiteral("'%1' has schema version %2; this program needs version %3.")
                          .arg(path)
                          .arg(be32(60))
                          .arg(m_schemaVersion));
}

void Connection::open()
{
    if (isOpen())
        return;
    const QString path = databasePath();
    // First of all, so that every later step (and the caller) knows whether the
    // file may be written at all.
    m_readOnly = !isWritableByUs(path);
    checkFileIsOurs(path);

    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        // A file we may not write is opened for reading only: SQLite then refuses
        // every write instead of failing halfway.
        db.setConnectOptions(m_readOnly ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY")
                                        : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open())
            failure = errorText(db.lastError());
    }
    if (failure.isEmpty()) {
        QSqlQuery check(QSqlDatabase::database(m_name, false));
        if (!check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next() ||
            check.value(0).toString() != QLatin1String("ok"))
            failure = QStringLiteral("'%1' is damaged (integrity check failed).").arg(path);
    }
    // Every handle on the connection is gone here, so it closes without a word.
    if (!failure.isEmpty()) {
        close();
        throw DbError(failure);
    }
    try {
        // A committed invoice must survive a power cut.
        exec(QStringLiteral("PRAGMA synchronous=FULL"));
    } catch (...) {
        close();
        throw;
    }
}

void Connection::close()
{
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
    if (!isOpen())
        throw DbError(QStringLiteral("Connection is not open."));
    return QSqlDatabase::database(m_name, false);
}

void Connection::exec(const QString& sql, const QVariantList& params)
{
    QSqlQuery query(database());
    if (!query.prepare(sql))
        throw DbError(errorText(query.lastError()));
    for (const QVariant& p : params)
        query.addBindValue(p);
    if (!query.exec())
        throw DbError(errorText(query.lastError()));
}

void Connection::beginTransaction()
{
    if (m_depth == 0) {
        exec(QStringLiteral("BEGIN IMMEDIATE"));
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
        exec(QStringLiteral("ROLLBACK"));
        throw DbError(QStringLiteral("The changes were undone because a part of them failed."));
    }
    try {
        exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // Leave no half-open transaction behind.
        QSqlQuery(database()).exec(QStringLiteral("ROLLBACK"));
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
        QSqlQuery(database()).exec(QStringLiteral("ROLLBACK"));
}

QString Connection::storedQueryStatement(const QString& name) const
{
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT query_text FROM tstored_query WHERE query_name = ?"));
    query.addBindValue(name);
    if (query.exec() && query.next())
        return query.value(0).toString();
    return {};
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
