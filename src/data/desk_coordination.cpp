#include "data/desk_coordination.h"

#include "platform/db/connection.h"
#include "platform/db/errors.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <cerrno>
#include <csignal>
#include <pwd.h>
#include <unistd.h>

namespace data {

namespace {

// The embedded file. Every write transaction begins with BEGIN IMMEDIATE, which
// takes the file's one write lock: the numbering transaction thus already holds
// the lock of every series, and a desk that dies holding it loses it with its
// process (the next writer rolls its work back from the journal). Open records
// are rows of topen_record naming the machine and process; on the same machine a
// process that no longer runs has left its mark behind.
class SqliteCoordination : public DeskCoordination
{
public:
    void lockSeries(db::Connection&, const QString&) override
    {
        // Held already: the numbering transaction began with BEGIN IMMEDIATE.
    }

    std::optional<DeskIdentity> claimRecord(db::Connection& connection, const QString& table,
                                            const QString& key) override
    {
        const DeskIdentity me = thisDesk();
        db::Transaction transaction(connection);
        db::Statement holder =
            connection.query(QStringLiteral("SELECT user_name, host_name, process_id FROM topen_record "
                                            "WHERE record_table = ? AND record_key = ?"),
                             {table, key});
        if (holder->next()) {
            const DeskIdentity other{holder->value(0).toString(), holder->value(1).toString(),
                                     holder->value(2).toLongLong()};
            const bool isMe = other.host == me.host && other.processId == me.processId;
            const bool leftBehind = other.host == me.host && !processIsAlive(other.processId);
            if (!isMe && !leftBehind)
                return other;
        }
        holder->finish();
        connection.query(
            QStringLiteral("INSERT OR REPLACE INTO topen_record (record_table, record_key, user_name, "
                           "host_name, process_id, opened_at) VALUES (?, ?, ?, ?, ?, ?)"),
            {table, key, me.user, me.host, me.processId,
             QDateTime::currentDateTimeUtc().toString(Qt::ISODate)});
        transaction.commit();
        return std::nullopt;
    }

    void releaseRecord(db::Connection& connection, const QString& table, const QString& key) override
    {
        const DeskIdentity me = thisDesk();
        db::Transaction transaction(connection);
        connection.query(QStringLiteral("DELETE FROM topen_record WHERE record_table = ? AND record_key = ? "
                                        "AND host_name = ? AND process_id = ?"),
                         {table, key, me.host, me.processId});
        transaction.commit();
    }
};

// The server. A series is locked by a transaction-level advisory lock, which the
// server lets go when the transaction ends or its connection dies. A record open
// in an editor holds a session-level advisory lock for as long as the editor is
// open; the row in topen_record only says who holds it. A desk whose connection
// died has lost its lock, so its row no longer counts.
class ServerCoordination : public DeskCoordination
{
public:
    void lockSeries(db::Connection& connection, const QString& series) override
    {
        // As long as the file waits for its write lock, and no longer. One statement
        // (a round trip): the server works out its columns in order, so the time
        // limit stands before the lock is waited for, until the transaction ends.
        try {
            connection.query(QStringLiteral("SELECT set_config('lock_timeout', '5s', true), "
                                            "pg_advisory_xact_lock(hashtext(?))"),
                             {QStringLiteral("brimvale numbering ") + series.toLower()});
        } catch (const db::DbError& e) {
            if (e.text().contains(QLatin1String("lock timeout")))
                throw db::DbError(db::Connection::busyText());
            throw;
        }
    }

    std::optional<DeskIdentity> claimRecord(db::Connection& connection, const QString& table,
                                            const QString& key) override
    {
        const DeskIdentity me = thisDesk();
        // One statement, one round trip: the lock is tried; when this desk has it the row
        // that names the desk is written (the statement is a transaction of its own), and
        // when another desk has it that desk's row is read. A data-modifying WITH runs
        // whether or not the rest reads it; the lock's WITH runs once.
        db::Statement claim = connection.query(
            QStringLiteral(
                "WITH l AS (SELECT pg_try_advisory_lock(hashtext(?), hashtext(?)) AS got), "
                "m AS (INSERT INTO topen_record (record_table, record_key, user_name, host_name, "
                "process_id, opened_at) SELECT CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS TEXT), "
                "CAST(? AS TEXT), CAST(? AS BIGINT), CAST(? AS TEXT) FROM l WHERE l.got "
                "ON CONFLICT (record_table, record_key) DO UPDATE SET user_name = EXCLUDED.user_name, "
                "host_name = EXCLUDED.host_name, process_id = EXCLUDED.process_id, "
                "opened_at = EXCLUDED.opened_at RETURNING 1) "
                "SELECT l.got, h.user_name, h.host_name, h.process_id, (SELECT count(*) FROM m) FROM l "
                "LEFT JOIN topen_record h ON NOT l.got AND h.record_table = ? AND h.record_key = ?"),
            {lockName(table), key.toLower(), table, key, me.user, me.host, me.processId,
             QDateTime::currentDateTimeUtc().toString(Qt::ISODate), table, key});
        if (claim->next() && claim->value(0).toBool())
            return std::nullopt;
        if (claim->isValid() && !claim->value(2).isNull())
            return DeskIdentity{claim->value(1).toString(), claim->value(2).toString(),
                                claim->value(3).toLongLong()};
        return DeskIdentity{};
    }

    void releaseRecord(db::Connection& connection, const QString& table, const QString& key) override
    {
        const DeskIdentity me = thisDesk();
        // The row and the lock go in one statement (a transaction of its own). Should
        // another desk take the lock before the row's deletion is committed, its own
        // row waits for that; a row another desk has written since names that desk
        // and stays.
        connection.query(
            QStringLiteral(
                "WITH gone AS (DELETE FROM topen_record WHERE record_table = ? AND record_key = ? "
                "AND host_name = ? AND process_id = ? RETURNING 1) "
                "SELECT pg_advisory_unlock(hashtext(?), hashtext(?)), (SELECT count(*) FROM gone)"),
            {table, key, me.host, me.processId, lockName(table), key.toLower()});
    }

private:
    static QString lockName(const QString& table)
    {
        return QStringLiteral("brimvale open ") + table.toLower();
    }
};

} // namespace

DeskIdentity thisDesk()
{
    DeskIdentity desk;
    if (const passwd* entry = getpwuid(geteuid()))
        desk.user = QString::fromLocal8Bit(entry->pw_name);
    if (desk.user.isEmpty())
        desk.user = qEnvironmentVariable("USER");
    desk.host = QSysInfo::machineHostName();
    desk.processId = qint64(getpid());
    return desk;
}

bool processIsAlive(qint64 processId)
{
    if (processId <= 0)
        return false;
    // Signal 0 only asks whether the process exists; EPERM means it does, as another user's.
    return ::kill(pid_t(processId), 0) == 0 || errno == EPERM;
}

std::unique_ptr<DeskCoordination> coordinationFor(const db::Connection& connection)
{
    if (connection.isOpen() && connection.database().driverName() == QLatin1String("QPSQL"))
        return std::make_unique<ServerCoordination>();
    return std::make_unique<SqliteCoordination>();
}

QString invoiceOpenElsewhereText(const QString& invoiceId, const DeskIdentity& holder)
{
    return QCoreApplication::translate(
               "data", "Invoice %1 is open at another desk (user %2 on %3). It opens here read-only; "
                       "changes can be made once it is closed there.")
        .arg(invoiceId, holder.user.isEmpty() ? QStringLiteral("unknown") : holder.user,
             holder.host.isEmpty() ? QCoreApplication::translate("data", "an unknown machine") : holder.host);
}

} // namespace data
