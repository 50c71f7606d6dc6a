#pragma once

#include "platform/db/field.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <memory>

class QSqlError;
class QSqlQuery;

namespace db {

// Everything that differs between the two engines the program runs on, the
// embedded SQLite file and a PostgreSQL server, lives in one object per engine.
// Datasets, rules and windows ask it and never test which engine they are on.
class SqlDialect
{
public:
    enum class Engine
    {
        Sqlite,
        Postgres
    };

    virtual ~SqlDialect() = default;

    // The engine a connection string names: a server when its Provider says
    // PostgreSQL, the embedded file otherwise.
    static std::unique_ptr<SqlDialect> forConnectionString(const QString& connectionString);

    virtual Engine engine() const = 0;
    virtual QString driverName() const = 0;

    // What the user reads as the database's name: the file's path, or the
    // server as user@host:port/database (never the password).
    virtual QString displayName(const QString& connectionString) const = 0;

    // Checks made before the driver opens anything (a file that is there and
    // ours); throws DbError. Sets readOnly when the database cannot be written.
    virtual void checkBeforeOpen(const QString& connectionString, qint32 applicationId, int schemaVersion,
                                 bool& readOnly) const = 0;
    // Driver, address and options, every one of them set here.
    virtual void configure(QSqlDatabase& database, const QString& connectionString, bool readOnly) const = 0;
    // Checks made on the open database (our mark and schema version)
    // and the settings every session needs. Throws DbError.
    virtual void checkAfterOpen(QSqlDatabase& database, const QString& connectionString, qint32 applicationId,
                                int schemaVersion) const = 0;

    // The engine's check of the database's structure, made on a connection of its
    // own so that it may run on another thread beside the first reads. What is
    // wrong, in the user's words, or an empty text when the database is sound (or
    // the engine needs no such check).
    virtual QString integrityProblem(const QString& connectionString, bool readOnly) const = 0;

    // Transaction control, sent unprepared.
    virtual QString beginTransactionSql() const = 0;
    // A statement run just before COMMIT that fails when the transaction can no
    // longer be committed (empty when the engine needs none).
    virtual QString commitCheckSql() const { return {}; }

    // Whether a kept statement reads its rows one by one as they are asked for.
    // Where the rows of one statement are lost when another runs meanwhile (a
    // server's row-by-row answer), the whole answer is read at once instead.
    virtual bool readsRowByRow() const = 0;

    // The column that identifies a stored row. Both engines give a written row
    // back with RETURNING (SQLite since 3.35).
    virtual QString rowIdColumn() const = 0;

    // Catalogue: the type ("table" or "view") of the relation of a name, as one
    // row of one column with the name as the only parameter; and its columns
    // (name, declared type), in order, without the row identity.
    virtual QString relationTypeSql() const = 0;
    virtual QString columnsSql() const = 0;

    // How a stored query with `parameterCount` positional parameters is called:
    // its statement, or an empty text when the database holds none of that name.
    virtual QString storedQueryStatement(const QSqlDatabase& database, const QString& name) const = 0;

    // A field's value as it is bound into a statement (dates and yes/no typed
    // as the engine stores them).
    virtual QVariant boundValue(FieldType type, const QVariant& storedValue) const = 0;

    // A condition on a key column that holds for the parameter's key in any
    // ASCII letter case, as the key indexes compare them.
    virtual QString sameKeyCondition(const QString& column) const = 0;
    // A key column as it is compared and ordered.
    virtual QString keyOrderExpression(const QString& column) const = 0;
    // A condition that holds when a text expression holds decimal digits only.
    virtual QString digitsOnlyCondition(const QString& expression) const = 0;

    // An expression of one value that changes whenever a row of the table (named
    // as the statement writes it) is inserted, changed or deleted: asked to learn
    // whether rows read before must be read again, which costs a round trip per
    // table on a server. Empty where the engine has none: the table is read again.
    virtual QString changeMarkExpression(const QString&) const { return {}; }

    // Whether an error means the connection to the database was lost.
    virtual bool isConnectionLost(const QSqlError& error) const = 0;

    // Whether the transaction begun on this open database still stands, asked
    // right after a statement inside it failed with `failure`, or (null) before
    // the next one is sent.
    virtual bool transactionStands(const QSqlDatabase& database, const QSqlError* failure) const = 0;

    // Why the database could not be opened, in the user's words, naming the
    // database as displayName does (never the password).
    virtual QString openFailureText(const QSqlError& error, const QString& connectionString) const = 0;
};

} // namespace db
