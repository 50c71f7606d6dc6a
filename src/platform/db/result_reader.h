#pragma once

#include "platform/db/column_store.h"
#include "platform/db/field.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <vector>

class QSqlError;
class QSqlQuery;

namespace db {

class Connection;

// A stored value that did not read as its field's type: where it stands (the
// row's index in the rows read, the field's index) and the value as stored.
struct UnreadableValue
{
    int row = -1;
    int field = -1;
    QString stored;
};

// How the rows of an executed statement are read into a dataset's columns.
struct ReadOptions
{
    // A value that does not read as its field's type becomes a null instead of failing the read.
    bool unreadableAsEmpty = false;
    // On a SQLite file the rows are read straight through SQLite's own interface,
    // cell by cell into the columns, and on a PostgreSQL server straight from the
    // answer libpq holds; otherwise value by value through the Qt driver. Both give
    // the same values.
    bool direct = true;
    // Where such values are noted (the cell then reads as empty) instead of
    // failing the read; unless unreadableAsEmpty says they are not worth a word.
    std::vector<UnreadableValue>* unreadable = nullptr;
};

// Reads every row of an executed, forward-only query into rows (made with the
// fields' columns) and, when the first column is the row's identity, its ids into
// rowIds. columns[i] is the result column of fields[i]. Throws DbError when the
// database fails part way (no row is left out silently) and ConversionError when a
// value does not read as its field's type (unless options say otherwise).
void readResult(QSqlQuery& query, const FieldDefs& fields, const QVector<int>& columns, bool withRowIds,
                const ReadOptions& options, const Connection& connection, ColumnStore& rows,
                QVector<qint64>& rowIds);

// The names of an executed query's result columns, in order.
QStringList resultColumnNames(const QSqlQuery& query);

// Whether the SQLite library this program is linked with is the one Qt's SQLite
// driver uses, so that the driver's statements may be read through it.
bool sharesSqliteWithQtDriver();

// Runs a prepared statement that writes (it gives no rows) with its positional
// parameters straight through SQLite: each value bound as the Qt driver binds it
// (a null, a whole number, a double, a text, bytes), the statement stepped to its
// end and reset. Binding through the driver costs more than the statement itself
// for a row of a dozen values. Returns false, the statement untouched, when it is
// not SQLite's, the library is not the driver's, or a value is of another type:
// the caller runs it through the driver then. A failure is left in `error`.
bool writeThroughSqlite(QSqlQuery& query, const QVariantList& params, QSqlError& error);

} // namespace db
