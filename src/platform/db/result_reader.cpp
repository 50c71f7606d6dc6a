#include "platform/db/result_reader.h"

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/text_index.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <charconv>
#include <cstring>
#include <dlfcn.h>
#include <limits>
#include <link.h>
#include <sqlite3.h>

namespace db {

namespace {

// What reading a column keeps until its last row: the texts met so far and, for a
// date column, the day of each distinct text (a year holds 366 of them).
struct ColumnReading
{
    TextBytesIndex texts;     // UTF-8, as SQLite gives texts
    TextBytesIndex wideTexts; // UTF-16, as the driver gives them
    std::vector<qint64> days;
};

// --- through the Qt driver ------------------------------------------------------

// Converts a value as the driver gave it and adds it to its column; texts go
// through the column's pool.
// Where a cell stands while it is read, for noting one that does not read.
struct CellPlace
{
    const ReadOptions& options;
    int row;
    int field;
};

void appendConverted(Column& column, ColumnReading& reading, const FieldDef& field, const QVariant& stored,
                     const CellPlace& place)
{
    QVariant value;
    try {
        value = DataSet::toFieldValue(field, stored);
    } catch (const ConversionError&) {
        if (!place.options.unreadableAsEmpty) {
            if (!place.options.unreadable)
                throw;
            place.options.unreadable->push_back(UnreadableValue{place.row, place.field, stored.toString()});
        }
    }
    if (value.isNull()) {
        column.appendNull();
    } else if (value.typeId() == QMetaType::QString &&
               (field.type == FieldType::Text || field.type == FieldType::Any)) {
        const QString text = value.toString();
        column.appendPooledText(reading.wideTexts.valueOf(reinterpret_cast<const char*>(text.constData()),
                                                          text.size() * qsizetype(sizeof(QChar)),
                                                          [&] { return column.addPooledText(text); }));
    } else {
        column.append(value);
    }
}

void readThroughDriver(QSqlQuery& query, const FieldDefs& fields, const QVector<int>& columns,
                       bool withRowIds, const ReadOptions& options, const Connection& connection,
                       ColumnStore& rows, QVector<qint64>& rowIds)
{
    const int n = int(fields.size());
    std::vector<ColumnReading> reading(size_t(fields.size()));
    while (query.next()) {
        const int row = rows.rowCount();
        for (int i = 0; i < n; ++i)
            appendConverted(rows.column(i), reading[size_t(i)], fields[i], query.value(columns[i]),
                            CellPlace{options, row, i});
        rows.rowAppended();
        rowIds.append(withRowIds ? query.value(0).toLongLong() : -1);
    }
    // next() also ends when the database fails part way: that is not the end of the rows.
    if (query.lastError().isValid())
        throw DbError(connection.errorText(query.lastError()));
}

// --- straight through SQLite ----------------------------------------------------

sqlite3_stmt* sqliteStatementOf(const QSqlQuery& query)
{
    const QSqlResult* result = query.result();
    if (!result)
        return nullptr;
    const QVariant handle = result->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(handle.constData());
}

// A cell as the Qt driver gives it, for the conversions that are not read directly.
QVariant driverValue(sqlite3_stmt* stmt, int c)
{
    switch (sqlite3_column_type(stmt, c)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(stmt, c));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, c);
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB: {
        const char* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, c));
        return QByteArray(bytes, sqlite3_column_bytes(stmt, c));
    }
    default: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        return QString::fromUtf8(text, sqlite3_column_bytes(stmt, c));
    }
    }
}

void appendText(Column& column, ColumnReading& reading, sqlite3_stmt* stmt, int c)
{
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
    const qsizetype length = sqlite3_column_bytes(stmt, c);
    column.appendPooledText(reading.texts.valueOf(
        text, length, [&] { return column.addPooledText(QString::fromUtf8(text, length)); }));
}

void appendDateText(Column& column, ColumnReading& reading, sqlite3_stmt* stmt, int c)
{
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
    const qsizetype length = sqlite3_column_bytes(stmt, c);
    const quint32 day = reading.texts.valueOf(text, length, [&] {
        // As the driver's text would convert: the first ten characters in ISO form.
        const QString stored = QString::fromUtf8(text, length);
        reading.days.push_back(QDate::fromString(stored.left(10), Qt::ISODate).toJulianDay());
        return quint32(reading.days.size() - 1);
    });
    column.appendDate(QDate::fromJulianDay(reading.days[day]));
}

// One cell into its column. The common cases (a value stored in its field's own
// kind) go in without a QVariant; the others are converted as the driver's value
// would be, so both ways of reading give the same values.
void readCell(Column& column, ColumnReading& reading, const FieldDef& field, sqlite3_stmt* stmt, int c,
              const CellPlace& place)
{
    const int kind = sqlite3_column_type(stmt, c);
    if (kind == SQLITE_NULL) {
        // An empty yes/no reads as no, as DataSet::toFieldValue reads it.
        if (field.type == FieldType::Boolean)
            column.appendBoolean(false);
        else
            column.appendNull();
        return;
    }
    switch (field.type) {
    case FieldType::Text:
        if (kind == SQLITE_TEXT) {
            appendText(column, reading, stmt, c);
            return;
        }
        break;
    case FieldType::Integer:
        if (kind == SQLITE_INTEGER) {
            const qint64 v = sqlite3_column_int64(stmt, c);
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
                column.appendInteger(int(v));
                return;
            }
        }
        break;
    case FieldType::Double:
        if (kind == SQLITE_FLOAT) {
            column.appendDouble(sqlite3_column_double(stmt, c));
            return;
        }
        if (kind == SQLITE_INTEGER) {
            column.appendDouble(double(sqlite3_column_int64(stmt, c)));
            return;
        }
        break;
    case FieldType::Boolean:
        if (kind == SQLITE_INTEGER) {
            column.appendBoolean(sqlite3_column_int64(stmt, c) != 0);
            return;
        }
        break;
    case FieldType::Date:
        if (kind == SQLITE_TEXT) {
            appendDateText(column, reading, stmt, c);
            return;
        }
        break;
    case FieldType::Any:
        if (kind == SQLITE_INTEGER) {
            column.appendLongLong(sqlite3_column_int64(stmt, c));
            return;
        }
        if (kind == SQLITE_FLOAT) {
            column.appendDouble(sqlite3_column_double(stmt, c));
            return;
        }
        if (kind == SQLITE_TEXT) {
            appendText(column, reading, stmt, c);
            return;
        }
        break;
    }
    appendConverted(column, reading, field, driverValue(stmt, c), place);
}

void readThroughSqlite(sqlite3_stmt* stmt, const FieldDefs& fields, const QVector<int>& columns,
                       bool withRowIds, const ReadOptions& options, const Connection& connection,
                       ColumnStore& rows, QVector<qint64>& rowIds)
{
    const int n = int(fields.size());
    std::vector<ColumnReading> reading(size_t(fields.size()));
    // The driver has stepped onto the first row when it executed the statement
    // (readResult reads through the driver when it has not).
    int status = SQLITE_ROW;
    while (status == SQLITE_ROW) {
        const int row = rows.rowCount();
        for (int i = 0; i < n; ++i)
            readCell(rows.column(i), reading[size_t(i)], fields[i], stmt, columns[i],
                     CellPlace{options, row, i});
        rows.rowAppended();
        rowIds.append(withRowIds ? sqlite3_column_int64(stmt, 0) : -1);
        status = sqlite3_step(stmt);
    }
    if (status != SQLITE_DONE) {
        // The same error the driver would report, in the same words.
        sqlite3* handle = sqlite3_db_handle(stmt);
        const QSqlError error(QStringLiteral("Unable to fetch row"),
                              QString::fromUtf8(sqlite3_errmsg(handle)), QSqlError::ConnectionError,
                              QString::number(status));
        sqlite3_reset(stmt);
        throw DbError(connection.errorText(error));
    }
    sqlite3_reset(stmt);
}

// --- straight from a PostgreSQL server's answer -----------------------------------

// The few functions of libpq that read an answer, taken from the copy the server
// driver has loaded (the program does not link libpq itself).
struct Libpq
{
    using Result = const void*;
    int (*ntuples)(Result) = nullptr;
    int (*nfields)(Result) = nullptr;
    char* (*fname)(Result, int) = nullptr;
    unsigned int (*ftype)(Result, int) = nullptr;
    int (*fformat)(Result, int) = nullptr;
    char* (*getvalue)(Result, int, int) = nullptr;
    int (*getlength)(Result, int, int) = nullptr;
    int (*getisnull)(Result, int, int) = nullptr;
};

const Libpq* libpq()
{
    static const Libpq found = [] {
        Libpq f;
        void* library = dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD);
        if (!library)
            return f;
        const auto take = [library](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
            return function != nullptr;
        };
        const bool all = take(f.ntuples, "PQntuples") && take(f.nfields, "PQnfields") &&
                         take(f.fname, "PQfname") && take(f.ftype, "PQftype") &&
                         take(f.fformat, "PQfformat") && take(f.getvalue, "PQgetvalue") &&
                         take(f.getlength, "PQgetlength") && take(f.getisnull, "PQgetisnull");
        if (!all)
            f = Libpq{};
        return f;
    }();
    return found.ntuples ? &found : nullptr;
}

// The whole answer the server driver holds for a query that is not read row by row
// (a forward-only query holds one row at a time), or null.
const void* serverResultOf(const QSqlQuery& query)
{
    if (query.isForwardOnly() || !libpq())
        return nullptr;
    const QSqlResult* result = query.result();
    if (!result)
        return nullptr;
    const QVariant handle = result->handle();
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGresult*") != 0 && qstrcmp(handle.typeName(), "pg_result*") != 0))
        return nullptr;
    return *static_cast<const void* const*>(handle.constData());
}

// The server's types whose text this reader takes in directly (pg_type's oids).
enum ServerType : unsigned int
{
    kBool = 16,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kFloat4 = 700,
    kFloat8 = 701,
    kChar = 1042,
    kVarchar = 1043,
    kDate = 1082,
};

bool isServerWholeNumber(unsigned int type)
{
    return type == kInt8 || type == kInt2 || type == kInt4;
}

template <typename Number> bool parseWhole(const char* text, int length, Number& value)
{
    const auto [end, error] = std::from_chars(text, text + length, value);
    return error == std::errc() && end == text + length;
}

// One cell of the server's answer (in its text form) into its column. The common
// cases go in without a QVariant; anything else is the driver's value converted,
// as it would be read through the driver.
void readServerCell(Column& column, ColumnReading& reading, const FieldDef& field, const Libpq& pq,
                    const void* answer, unsigned int type, int row, int c, QSqlQuery& query,
                    const CellPlace& place)
{
    if (pq.getisnull(answer, row, c)) {
        // An empty yes/no reads as no, as DataSet::toFieldValue reads it.
        if (field.type == FieldType::Boolean)
            column.appendBoolean(false);
        else
            column.appendNull();
        return;
    }
    const char* text = pq.getvalue(answer, row, c);
    const int length = pq.getlength(answer, row, c);
    switch (field.type) {
    case FieldType::Text:
        if (type == kText || type == kVarchar || type == kChar) {
            column.appendPooledText(reading.texts.valueOf(
                text, length, [&] { return column.addPooledText(QString::fromUtf8(text, length)); }));
            return;
        }
        break;
    case FieldType::Integer:
        if (isServerWholeNumber(type)) {
            qint64 v = 0;
            if (parseWhole(text, length, v) && v >= std::numeric_limits<int>::min() &&
                v <= std::numeric_limits<int>::max()) {
                column.appendInteger(int(v));
                return;
            }
        }
        break;
    case FieldType::Double:
        if (isServerWholeNumber(type)) {
            qint64 v = 0;
            if (parseWhole(text, length, v)) {
                column.appendDouble(double(v));
                return;
            }
        } else if (type == kFloat8) {
            // The server writes a double in the shortest text that reads back as the
            // same number; the words for infinities and NaN go through the driver.
            double v = 0;
            if (parseWhole(text, length, v)) {
                column.appendDouble(v);
                return;
            }
        }
        break;
    case FieldType::Boolean:
        if (type == kBool && length == 1) {
            column.appendBoolean(text[0] == 't');
            return;
        }
        break;
    case FieldType::Date:
        if (type == kDate && length == 10) {
            const quint32 day = reading.texts.valueOf(text, length, [&] {
                reading.days.push_back(
                    QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate).toJulianDay());
                return quint32(reading.days.size() - 1);
            });
            column.appendDate(QDate::fromJulianDay(reading.days[day]));
            return;
        }
        break;
    case FieldType::Any:
        break;
    }
    // The driver's own value of the cell: the query is put on its row.
    if (query.at() != row)
        query.seek(row);
    appendConverted(column, reading, field, query.value(c), place);
}

void readServerResult(const void* answer, QSqlQuery& query, const FieldDefs& fields,
                      const QVector<int>& columns, bool withRowIds, const ReadOptions& options,
                      ColumnStore& rows, QVector<qint64>& rowIds)
{
    const Libpq& pq = *libpq();
    const int n = int(fields.size());
    std::vector<ColumnReading> reading(size_t(fields.size()));
    std::vector<unsigned int> types(size_t(fields.size()));
    for (int i = 0; i < n; ++i)
        // A column in binary form is left to the driver (the driver asks for text).
        types[size_t(i)] = pq.fformat(answer, columns[i]) == 0 ? pq.ftype(answer, columns[i]) : 0;
    const int count = pq.ntuples(answer);
    rowIds.reserve(count);
    for (int row = 0; row < count; ++row) {
        const int at = rows.rowCount();
        for (int i = 0; i < n; ++i)
            readServerCell(rows.column(i), reading[size_t(i)], fields[i], pq, answer, types[size_t(i)], row,
                           columns[i], query, CellPlace{options, at, i});
        rows.rowAppended();
        qint64 id = -1;
        if (withRowIds && !pq.getisnull(answer, row, 0) &&
            !parseWhole(pq.getvalue(answer, row, 0), pq.getlength(answer, row, 0), id))
            id = -1;
        rowIds.append(id);
    }
}

} // namespace

QStringList resultColumnNames(const QSqlQuery& query)
{
    QStringList names;
    if (const void* answer = serverResultOf(query)) {
        // Named from the answer itself: the driver's record would ask the server the
        // name of each table the columns come from, a round trip per table.
        const Libpq& pq = *libpq();
        const int n = pq.nfields(answer);
        for (int i = 0; i < n; ++i)
            names.append(QString::fromUtf8(pq.fname(answer, i)));
        return names;
    }
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        names.append(record.fieldName(i));
    return names;
}

namespace {

int findQtSqlitePlugin(dl_phdr_info* info, size_t, void* found)
{
    if (info->dlpi_name && std::strstr(info->dlpi_name, "libqsqlite")) {
        *static_cast<QByteArray*>(found) = info->dlpi_name;
        return 1;
    }
    return 0;
}

} // namespace

bool sharesSqliteWithQtDriver()
{
    // Asked once the driver is loaded: the SQLite function that the driver's plugin
    // reaches must be the very one this program calls. A driver built with a copy of
    // SQLite of its own reaches none (its copy is hidden), and is read through Qt.
    static const bool shared = [] {
        QByteArray plugin;
        dl_iterate_phdr(findQtSqlitePlugin, &plugin);
        if (plugin.isEmpty())
            return false;
        void* handle = dlopen(plugin.constData(), RTLD_LAZY | RTLD_NOLOAD);
        if (!handle)
            return false;
        const bool same = dlsym(handle, "sqlite3_step") == reinterpret_cast<void*>(&sqlite3_step);
        dlclose(handle);
        return same;
    }();
    return shared;
}

namespace {

// How a value is bound, as the Qt driver binds it; Unknown for a type this does
// not bind the driver's way.
enum class Binding
{
    Null,
    Integer,
    Integer64,
    Real,
    Text,
    Bytes,
    Unknown,
};

Binding bindingOf(const QVariant& value)
{
    if (value.isNull())
        return Binding::Null;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
        return Binding::Integer;
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return Binding::Integer64;
    case QMetaType::Double:
        return Binding::Real;
    case QMetaType::QString:
        // The driver binds a null text as a null.
        return static_cast<const QString*>(value.constData())->isNull() ? Binding::Null : Binding::Text;
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(value.constData())->isNull() ? Binding::Null : Binding::Bytes;
    default:
        return Binding::Unknown;
    }
}

int bind(sqlite3_stmt* stmt, int at, const QVariant& value, Binding binding)
{
    // The values outlive the statement's run: nothing is copied.
    switch (binding) {
    case Binding::Null:
        return sqlite3_bind_null(stmt, at);
    case Binding::Integer:
        return sqlite3_bind_int(stmt, at, value.toInt());
    case Binding::Integer64:
        return sqlite3_bind_int64(stmt, at, value.toLongLong());
    case Binding::Real:
        return sqlite3_bind_double(stmt, at, value.toDouble());
    case Binding::Text: {
        const QString* text = static_cast<const QString*>(value.constData());
        return sqlite3_bind_text16(stmt, at, text->utf16(), int(text->size() * sizeof(QChar)), SQLITE_STATIC);
    }
    case Binding::Bytes: {
        const QByteArray* bytes = static_cast<const QByteArray*>(value.constData());
        return sqlite3_bind_blob(stmt, at, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
    }
    case Binding::Unknown:
        break;
    }
    return SQLITE_MISUSE;
}

// The error as the driver reports it: SQLite's text and extended code.
QSqlError sqliteError(sqlite3* connection, int code)
{
    return QSqlError(QStringLiteral("Unable to execute statement"),
                     QString::fromUtf8(connection ? sqlite3_errmsg(connection) : sqlite3_errstr(code)),
                     QSqlError::StatementError,
                     QString::number(connection ? sqlite3_extended_errcode(connection) : code));
}

} // namespace

bool writeThroughSqlite(QSqlQuery& query, const QVariantList& params, QSqlError& error)
{
    sqlite3_stmt* stmt = sqliteStatementOf(query);
    if (!stmt || !sharesSqliteWithQtDriver() || sqlite3_bind_parameter_count(stmt) != params.size())
        return false;
    for (const QVariant& value : params)
        if (bindingOf(value) == Binding::Unknown)
            return false;
    sqlite3_reset(stmt);
    int code = SQLITE_OK;
    for (int i = 0; i < params.size() && code == SQLITE_OK; ++i)
        code = bind(stmt, i + 1, params[i], bindingOf(params[i]));
    if (code == SQLITE_OK) {
        do
            code = sqlite3_step(stmt);
        while (code == SQLITE_ROW);
    }
    if (code != SQLITE_DONE && code != SQLITE_OK)
        error = sqliteError(sqlite3_db_handle(stmt), code);
    // Nothing stays bound to values that go away with the caller.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return true;
}

void readResult(QSqlQuery& query, const FieldDefs& fields, const QVector<int>& columns, bool withRowIds,
                const ReadOptions& options, const Connection& connection, ColumnStore& rows,
                QVector<qint64>& rowIds)
{
    sqlite3_stmt* stmt = options.direct ? sqliteStatementOf(query) : nullptr;
    // Whole numbers kept apart from doubles, as the driver keeps them by default.
    const bool exactNumbers = query.numericalPrecisionPolicy() == QSql::LowPrecisionDouble ||
                              query.numericalPrecisionPolicy() == QSql::HighPrecision;
    // The driver executes a statement by stepping onto its first row. A statement
    // that is not on a row has no rows (or, should a driver not step first, is read
    // through the driver): stepping it here would run it a second time.
    const bool onFirstRow = stmt && sqlite3_data_count(stmt) > 0;
    const void* answer = options.direct && !stmt && exactNumbers ? serverResultOf(query) : nullptr;
    if (onFirstRow && exactNumbers && sharesSqliteWithQtDriver())
        readThroughSqlite(stmt, fields, columns, withRowIds, options, connection, rows, rowIds);
    else if (answer && query.at() == QSql::BeforeFirstRow)
        readServerResult(answer, query, fields, columns, withRowIds, options, rows, rowIds);
    else
        readThroughDriver(query, fields, columns, withRowIds, options, connection, rows, rowIds);
    rows.readFinished();
}

} // namespace db
