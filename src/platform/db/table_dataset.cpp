/*
 * Reads and writes one table or view by name, building every statement through the connection's
 * SqlDialect so that nothing here tests the engine. The fields come from the catalogue, and rows
 * are selected with the row identity first (tables only), optionally narrowed to one link key.
 * Inserts and updates end in RETURNING, so the stored row comes back in the same round trip and is
 * decoded by storedRowOf at the same column offsets. On a table with a version column, an update
 * must match the version as it was read and moves it on. openCurrent reopens a group of sets only
 * when their tables' change marks say something moved.
 */
#include "platform/db/dataset.h"
#include "platform/db/dataset_detail.h"

#include "platform/db/connection.h"
#include "platform/db/display_format.h"
#include "platform/db/errors.h"
#include "platform/db/result_reader.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/user_warnings.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <limits>

namespace db {

using namespace dataset_detail;

TableDataSet::TableDataSet(Connection* connection, const QString& tableName, QObject* parent)
    : DataSet(connection, parent), m_table(tableName)
{
}

// The answer is cached together with the name it was asked for, so a different m_table asks the
// catalogue again. A negative m_isView means not yet asked.
bool TableDataSet::isView() const
{
    if (m_isView >= 0 && m_isViewOf == m_table)
        return m_isView == 1;
    const QVector<QVariantList> type =
        m_connection->catalogueRows(m_connection->dialect().relationTypeSql(), {m_table});
    // A name the catalogue does not know (no row) counts as a table, not a view.
    m_isView = !type.isEmpty() && type.first().value(0).toString() == QLatin1String("view") ? 1 : 0;
    m_isViewOf = m_table;
    return m_isView == 1;
}

// Every set is taken to live on the first set's connection. The marks for all tables go out in one
// SELECT. If any table has no mark expression, none are used and every set is reopened.
void TableDataSet::openCurrent(const QList<TableDataSet*>& sets)
{
    if (sets.isEmpty())
        return;
    Connection* connection = sets.first()->connection();
    QStringList marks;
    for (const TableDataSet* set : sets) {
        const QString mark = connection->dialect().changeMarkExpression(quoted(set->tableName()));
        if (mark.isEmpty()) {
            marks.clear();
            break;
        }
        marks.append(mark);
    }
    // Empty marks never match a kept one, so a set is also reopened when the connection is closed
    // or the SELECT returns no row.
    QStringList now(sets.size());
    if (!marks.isEmpty() && connection->isOpen()) {
        // Read before the rows: a write made between the two shows as a change
        // next time, never the other way round.
        db::Statement q = connection->query(QStringLiteral("SELECT ") + marks.join(QStringLiteral(", ")));
        if (q->next())
            for (int i = 0; i < sets.size(); ++i)
                now[i] = q->value(i).toString();
    }
    for (int i = 0; i < sets.size(); ++i) {
        TableDataSet* set = sets[i];
        // A set is kept only when it is open, not being edited, and its mark is unchanged. For
        // example, a mark read as "42" now, against "42" kept from the last open, skips the set.
        if (set->isOpen() && !set->isEditing() && !now[i].isEmpty() && now[i] == set->m_changeMark)
            continue;
        // The mark is cleared first, so if open() throws, the stale mark cannot make the set be
        // skipped next time.
        set->m_changeMark.clear();
        if (set->isOpen())
            set->close();
        set->open();
        set->m_changeMark = now[i];
    }
}

bool TableDataSet::canModify() const
{
    return !isView();
}

// Each catalogue row gives a column's name and declared type. The field type and the text size are
// both derived from the declared type.
FieldDefs TableDataSet::discoverFields() const
{
    FieldDefs defs;
    for (const QVariantList& column :
         m_connection->catalogueRows(m_connection->dialect().columnsSql(), {m_table})) {
        const QString name = column.value(0).toString();
        // The version is the database's count of saves, never the user's to write.
        const bool isVersion = name.compare(QLatin1String(kRowVersionColumn), Qt::CaseInsensitive) == 0;
        defs.append(FieldDef{name,
                             fieldTypeFromDeclaredType(column.value(1).toString()),
                             declaredTextSize(column.value(1).toString()),
                             isVersion,
                             {}});
    }
    // An empty column list means no relation of that name exists.
    if (defs.isEmpty())
        throw DbError(
            QCoreApplication::translate("db::DataSet", "Cannot find the table or stored query '%1'.")
                .arg(m_table));
    return defs;
}

DataSet::Statement TableDataSet::selectStatement() const
{
    QStringList columns;
    for (const FieldDef& f : fields())
        columns.append(quoted(f.name));
    // A view has no row identity, so the identity is neither selected nor used for ordering.
    const bool view = isView();
    const SqlDialect& dialect = m_connection->dialect();
    const QString rowId = dialect.rowIdColumn();
    QString sql =
        QStringLiteral("SELECT %1%2 FROM %3")
            .arg(view ? QString() : rowId + QStringLiteral(", "), columns.join(u','), quoted(m_table));
    Statement st;
    if (!linkColumn().isEmpty()) {
        // The link is a key: it matches in any letter case, as the key indexes do.
        sql += QStringLiteral(" WHERE ") + dialect.sameKeyCondition(quoted(linkColumn()));
        const QVariant link = linkValue();
        const int i = fieldIndex(linkColumn());
        // The link value is converted as the field stores it and then typed for the engine. A link
        // column that is not among the fields is bound as given.
        st.params.append(i >= 0 ? dialect.boundValue(fields()[i].type, toStoredValue(fields()[i], link))
                                : link);
    }
    if (!view)
        sql += QStringLiteral(" ORDER BY ") + rowId;
    st.sql = sql;
    return st;
}

// The row identity comes first and then the fields in order, the layout storedRowOf reads with its
// offset of one.
QString TableDataSet::returnedColumns() const
{
    QStringList columns{m_connection->dialect().rowIdColumn()};
    for (const FieldDef& f : fields())
        columns.append(quoted(f.name));
    return QStringLiteral(" RETURNING ") + columns.join(u',');
}

// A value that cannot be converted is left null and collected with its raw text for
// noteUnreadableValues, so one bad value does not fail the whole row.
QVector<QVariant> TableDataSet::storedRowOf(QSqlQuery& q, qint64 rowId)
{
    // The row as stored comes back after the row's identity, in the fields' order.
    QVector<QVariant> row(fields().size());
    QVector<QPair<int, QString>> unreadable;
    for (int i = 0; i < fields().size(); ++i) {
        try {
            row[i] = toFieldValue(fields()[i], q.value(i + 1));
        } catch (const ConversionError&) {
            unreadable.append({i, q.value(i + 1).toString()});
        }
    }
    noteUnreadableValues(rowId, row, unreadable);
    return row;
}

// Only fields marked set and not null are written; the rest take the column defaults. For example,
// with fields a and b and only b set, the statement is INSERT INTO "t" ("b") VALUES (?) followed
// by RETURNING the identity, "a", "b". When nothing is set, DEFAULT VALUES is used. Returns -1
// when no row comes back.
qint64 TableDataSet::writeInsert(const QVector<QVariant>& values, const QVector<bool>& set,
                                 QVector<QVariant>& stored)
{
    QStringList columns;
    QVariantList params;
    for (int i = 0; i < fields().size(); ++i) {
        if (!set[i] || values[i].isNull())
            continue;
        columns.append(quoted(fields()[i].name));
        params.append(
            m_connection->dialect().boundValue(fields()[i].type, toStoredValue(fields()[i], values[i])));
    }
    const QString sql = columns.isEmpty()
                            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(m_table))
                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(quoted(m_table), columns.join(u','),
                                       QStringList(columns.size(), QStringLiteral("?")).join(u','));
    // The row comes back as stored (its identity, defaults, version) in the same
    // round trip: no second statement reads it again.
    db::Statement q = runStatement(m_connection, sql + returnedColumns(), params);
    if (!q->next())
        return -1;
    const qint64 rowId = q->value(0).toLongLong();
    stored = storedRowOf(q.query(), rowId);
    return rowId;
}

// The extra assignments follow the changed fields, and their parameters follow in the same order
// as the placeholders. With nothing to set, no statement runs: the row is read again, or the
// values are handed back when there is no identity.
void TableDataSet::writeUpdate(qint64 rowId, const QVector<QVariant>& values, const QVector<bool>& changed,
                               QVector<QVariant>& stored, const Assignments& also)
{
    QStringList sets;
    QVariantList params;
    for (int i = 0; i < fields().size(); ++i) {
        if (!changed[i])
            continue;
        sets.append(quoted(fields()[i].name) + QStringLiteral(" = ?"));
        params.append(
            m_connection->dialect().boundValue(fields()[i].type, toStoredValue(fields()[i], values[i])));
    }
    if (!also.sql.isEmpty()) {
        sets.append(also.sql);
        params.append(also.params);
    }
    if (sets.isEmpty()) {
        stored = rowId >= 0 ? rereadRow(rowId) : values;
        return;
    }
    const int version = versionField();
    // The version passed on is the one read with the row, taken from values.
    stored = updateRow(rowId, sets, params, version >= 0 ? values[version] : QVariant());
}

QVector<QVariant> TableDataSet::writeAssignments(qint64 rowId, const QVariant& version,
                                                 const QString& assignments, const QVariantList& params)
{
    return updateRow(rowId, {assignments}, params, version);
}

// The parameters end with the row identity and then the version, matching the order of the
// placeholders. For example, with the version read as 3, the statement adds version = version + 1
// WHERE id = ? AND version = 3; if another save already made it 4, no row matches. A null version
// is sent as 0.
QVector<QVariant> TableDataSet::updateRow(qint64 rowId, QStringList sets, QVariantList params,
                                          const QVariant& versionValue)
{
    const QString rowIdColumn = m_connection->dialect().rowIdColumn();
    QString where = rowIdColumn + QStringLiteral(" = ?");
    params.append(rowId);
    const int version = versionField();
    if (version >= 0) {
        // Only the row as it was read is updated: a save made at another desk
        // meanwhile has moved the version on, and this one is refused.
        sets.append(QStringLiteral("%1 = %1 + 1").arg(quoted(QLatin1String(kRowVersionColumn))));
        where += QStringLiteral(" AND %1 = ?").arg(quoted(QLatin1String(kRowVersionColumn)));
        params.append(versionValue.isNull() ? QVariant(0) : versionValue);
    }
    {
        // The row updated comes back as stored; none comes back when no row was.
        db::Statement q = runStatement(
            m_connection,
            QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(quoted(m_table), sets.join(u','), where) +
                returnedColumns(),
            params);
        if (q->next())
            return storedRowOf(q.query(), rowId);
    }
    // No row came back. If the table keeps versions and the row still exists, only the version can
    // have failed to match; otherwise the row is gone. The update's statement has left scope
    // before this probe runs.
    if (version >= 0 &&
        runStatement(m_connection,
                     QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(quoted(m_table), rowIdColumn),
                     {rowId})
            ->next())
        throw DbError(QCoreApplication::translate(
            "db::DataSet",
            "This record was changed at another desk after it was opened here, so your changes were not "
            "saved; the other desk's values stay. Cancel, then open the record again to see them."));
    throw DbError(QCoreApplication::translate(
        "db::DataSet",
        "Row cannot be located for updating. Some values may have been changed since it was last read."));
}

// A view never gets a version check, even if it has a column of that name.
int TableDataSet::versionField() const
{
    return isView() ? -1 : fieldIndex(QLatin1String(kRowVersionColumn));
}

// Exactly one row must go. Zero affected rows means it was already deleted or cannot be found.
void TableDataSet::writeDelete(qint64 rowId)
{
    db::Statement q = runStatement(m_connection,
                                   QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                                       .arg(quoted(m_table), m_connection->dialect().rowIdColumn()),
                                   {rowId});
    if (q->numRowsAffected() != 1)
        throw DbError(QCoreApplication::translate(
            "db::DataSet",
            "Row cannot be located for deleting. Some values may have been changed since it was last read."));
}

// The columns are laid out as returnedColumns lays them out, so storedRowOf's offsets hold.
// columns.first() is the unquoted row identity column.
QVector<QVariant> TableDataSet::rereadRow(qint64 rowId)
{
    QStringList columns{m_connection->dialect().rowIdColumn()};
    for (const FieldDef& f : fields())
        columns.append(quoted(f.name));
    db::Statement q = runStatement(m_connection,
                                   QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                       .arg(columns.join(u','), quoted(m_table), columns.first()),
                                   {rowId});
    if (!q->next())
        throw DbError(
            QCoreApplication::translate("db::DataSet", "Row cannot be located after it was written."));
    return storedRowOf(q.query(), rowId);
}

} // namespace db
