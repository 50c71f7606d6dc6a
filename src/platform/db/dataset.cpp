/*
 * Holds the rows of one query in memory (a column store and each row's id), with a current row and
 * an edit buffer. Rows are read in readRows(), reached from open(), refresh() and followMaster().
 * Typed values go into m_buffer through setValue()/setText(), and post() writes them through the
 * virtual hooks writeInsert, writeUpdate, writeDelete and writeAssignments, which this base class
 * refuses. A detail registers in its master's m_details. Before the master moves, its edit is
 * settled and the details' pending rows are stored in the same transaction; then each detail reads
 * its rows again for the new link value. writeAtomically() wraps writes in a Transaction and puts
 * the details' snapshots back when any write throws.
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

DataSet::DataSet(Connection* connection, QObject* parent) : QObject(parent), m_connection(connection)
{
}

DataSet::~DataSet()
{
    // Leaves the master's list of details; the loops over that list also skip entries that have
    // become null.
    if (m_master)
        m_master->m_details.removeAll(this);
}

// Linear search, letter case aside; the first field that fits wins, so "CUSTNO" finds a field
// named "CustNo", and -1 means none.
int DataSet::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// As fieldIndex(), but an unknown name throws with the dataset's objectName() in the text.
int DataSet::checkedFieldIndex(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
    return i;
}

// Kept by lowercased name so that it also applies to fields first known at a later open(); a field
// already known takes it at once.
void DataSet::setDisplayFormat(const QString& name, const QString& format)
{
    m_formats.insert(name.toLower(), format);
    const int i = fieldIndex(name);
    if (i >= 0)
        m_fields[i].displayFormat = format;
}

// The fields an open dataset uses, or else the fixed definitions, or else those found by
// discoverFields(), all without reading rows; throws when there is no open connection.
FieldDefs DataSet::fieldsWithoutOpening() const
{
    if (isOpen())
        return m_fields;
    if (!m_connection || !m_connection->isOpen())
        throw DbError(m_connection
                          ? m_connection->notOpenText()
                          : QCoreApplication::translate(
                                "db::DataSet", "No database is open, so nothing can be read or saved."));
    return m_fixedDefs.isEmpty() ? discoverFields() : m_fixedDefs;
}

// Order matters: fields are fixed first, formats laid on them, beforeOpenHandler runs, and only
// then are rows read, so the handler sees the fields but no rows. The current row is 0, or -1 when
// nothing was read.
void DataSet::open()
{
    if (isOpen())
        return;
    if (!m_connection || !m_connection->isOpen())
        throw DbError(m_connection
                          ? m_connection->notOpenText()
                          : QCoreApplication::translate(
                                "db::DataSet", "No database is open, so nothing can be read or saved."));
    // An empty list here makes readRows() build the fields from the result's own columns.
    m_fields = m_fixedDefs.isEmpty() ? discoverFields() : m_fixedDefs;
    for (FieldDef& f : m_fields) {
        const auto it = m_formats.constFind(f.name.toLower());
        if (it != m_formats.constEnd())
            f.displayFormat = *it;
    }
    if (beforeOpenHandler)
        beforeOpenHandler();
    readRows();
    m_current = m_rows.isEmpty() ? -1 : 0;
    setState(DataSetState::Browse);
    emit opened();
    emit rowsReset();
    emit currentRowChanged(m_current);
    // Details read their rows for the link value of the first row.
    notifyDetails();
}

void DataSet::readRows()
{
    // The select built for this dataset is run as a kept statement of the connection and lent for
    // the duration of the read.
    const Statement statement = selectStatement();
    db::Statement kept = runStatement(m_connection, statement.sql, statement.params);
    QSqlQuery& query = kept.query();
    // When the select carries the row id as its first column, that column is skipped when fields
    // are built, and readResult is told to take each row's id from it.
    const int offset = selectsRowId() ? 1 : 0;
    if (m_fields.isEmpty()) {
        // Each result column becomes a field with its name, the type read from the column, size 0,
        // and any format set for its lowercased name.
        const QSqlRecord record = query.record();
        for (int i = offset; i < record.count(); ++i) {
            FieldDef f{record.fieldName(i), typeOfResultColumn(record.field(i)), 0, true, {}};
            f.displayFormat = m_formats.value(f.name.toLower());
            m_fields.append(f);
        }
    }
    // Found by name as the driver's record finds them: letter case aside, the first that fits.
    const QStringList names = resultColumnNames(query);
    // columns[i] is the result column of field i. A field "Name" with result columns "NAME" and
    // "name" takes the first of the two; a field with none throws before anything is read.
    QVector<int> columns(m_fields.size());
    for (int i = 0; i < m_fields.size(); ++i) {
        columns[i] = -1;
        for (int c = 0; c < names.size() && columns[i] < 0; ++c)
            if (names[c].compare(m_fields[i].name, Qt::CaseInsensitive) == 0)
                columns[i] = c;
        if (columns[i] < 0)
            throw DbError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), m_fields[i].name));
    }
    // Read into a new store: a read that fails part way leaves the old rows as they were.
    ColumnStore rows(m_fields);
    QVector<qint64> rowIds;
    std::vector<UnreadableValue> unreadable;
    // Values that do not read as their field's type are collected in unreadable, by row, field and
    // the text as stored.
    readResult(query, m_fields, columns, offset != 0,
               ReadOptions{m_unreadableAsEmpty, m_directReading, &unreadable}, *m_connection, rows, rowIds);
    // The old rows and ids are replaced only after the whole read succeeded.
    m_rows = std::move(rows);
    m_rowIds.swap(rowIds);
    // The link value these rows were read for; the flag is set only for a detail, and post()
    // compares it to skip a second read.
    m_readLink = linkValue();
    m_readLinkKnown = m_master != nullptr;
    // A value another program wrote that does not read as its type hides nothing
    // else: it reads as empty, and is named.
    m_unreadable.clear();
    QStringList texts;
    for (const UnreadableValue& u : unreadable) {
        const QString text = describeUnreadable(m_rows.row(u.row), u.field, u.stored);
        m_unreadable.insert({rowKeyOf(u.row), u.field}, text);
        texts.append(text);
    }
    tellOfUnreadable(texts);
}

// Builds the warning for one cell. The row is named by m_keyFields, or by the first field when
// none are set, leaving out the cell's own field. Example: "The value 'x1' in column Qty of table
// Lines (LineNo 3) does not read as a whole number ...".
QString DataSet::describeUnreadable(const QVector<QVariant>& row, int field, const QString& stored) const
{
    const FieldDef& f = m_fields[field];
    QStringList keyNames = m_keyFields;
    if (keyNames.isEmpty() && !m_fields.isEmpty())
        keyNames.append(m_fields[0].name);
    QStringList key;
    for (const QString& name : keyNames) {
        const int k = fieldIndex(name);
        if (k >= 0 && k != field && k < row.size())
            key.append(m_fields[k].name + u' ' + textOf(m_fields[k], row[k]));
    }
    QString kind;
    switch (f.type) {
    case FieldType::Integer:
        kind = QCoreApplication::translate("db::DataSet", "a whole number from -2147483648 to 2147483647");
        break;
    case FieldType::Double:
        kind = QCoreApplication::translate("db::DataSet", "a number");
        break;
    case FieldType::Date:
        kind = QCoreApplication::translate("db::DataSet", "a date");
        break;
    case FieldType::Boolean:
        kind = QCoreApplication::translate("db::DataSet", "yes or no");
        break;
    default:
        kind = QCoreApplication::translate("db::DataSet", "a value of its column");
        break;
    }
    const QString where =
        sourceName().isEmpty()
            ? QCoreApplication::translate("db::DataSet", "column %1").arg(f.name)
            : QCoreApplication::translate("db::DataSet", "column %1 of table %2").arg(f.name, sourceName());
    return QCoreApplication::translate(
               "db::DataSet", "The value '%1' in %2%3 does not read as %4: it is shown empty, and nothing "
                              "is worked out from it until it is corrected.")
        .arg(stored, where,
             key.isEmpty()
                 ? QString()
                 : QCoreApplication::translate("db::DataSet", " (%1)").arg(key.join(QStringLiteral(", "))),
             kind);
}

// Nothing is shown unless m_tellsOfUnreadable is set. m_toldOfUnreadable remembers every text once
// shown, so reading the same rows again does not warn twice.
void DataSet::tellOfUnreadable(const QStringList& texts)
{
    if (!m_tellsOfUnreadable)
        return;
    QStringList news;
    for (const QString& text : texts)
        if (!m_toldOfUnreadable.contains(text)) {
            m_toldOfUnreadable.insert(text);
            news.append(text);
        }
    if (news.isEmpty())
        return;
    // One warning, not one per value; a long list is cut with a count.
    constexpr int kShown = 10;
    QStringList shown = news.mid(0, kShown);
    if (news.size() > kShown)
        shown.append(
            QCoreApplication::translate("db::DataSet", "... and %1 more.").arg(news.size() - kShown));
    const QString text = shown.join(u'\n');
    // Rows are read while a view paints or a command runs: the warning waits until
    // that is done, when the program runs its event loop (a tool has none).
    if (QCoreApplication::instance() && QThread::currentThread()->loopLevel() > 0)
        QTimer::singleShot(0, QCoreApplication::instance(), [text] { warnUser(text); });
    else
        warnUser(text);
}

// Sorted because the values of a QHash come in no fixed order.
QStringList DataSet::unreadableValues() const
{
    QStringList texts = m_unreadable.values();
    texts.sort();
    return texts;
}

// Every entry of this row is dropped first, whatever its field; the given values are noted again
// only when unreadable values are not read as plain empties.
void DataSet::noteUnreadableValues(qint64 rowId, const QVector<QVariant>& row,
                                   const QVector<QPair<int, QString>>& values)
{
    for (auto it = m_unreadable.begin(); it != m_unreadable.end();)
        it = it.key().first == rowId ? m_unreadable.erase(it) : std::next(it);
    if (m_unreadableAsEmpty)
        return;
    QStringList texts;
    for (const auto& [field, stored] : values) {
        const QString text = describeUnreadable(row, field, stored);
        m_unreadable.insert({rowId, field}, text);
        texts.append(text);
    }
    tellOfUnreadable(texts);
}

// Called by asDouble, asInteger and asDate: a cell that did not read throws ConversionError with
// its warning text rather than passing as zero or empty. Nothing is refused while inserting or
// when there is no current row.
void DataSet::refuseUnreadable(int field) const
{
    if (m_unreadable.isEmpty() || m_current < 0 || m_state == DataSetState::Insert)
        return;
    // A value typed over it is the user's own.
    if (m_state == DataSetState::Edit && m_changed.value(field))
        return;
    const auto it = m_unreadable.constFind({rowKeyOf(m_current), field});
    if (it != m_unreadable.constEnd())
        throw ConversionError(*it);
}

// A new row stored at insert() is deleted through cancel(), and the details' pending rows are
// stored in one transaction, before the rows are cleared.
void DataSet::close()
{
    if (!isOpen())
        return;
    // A new row stored when it was made is not left behind as an empty row.
    if (m_storedInsertId >= 0)
        cancel();
    if (detailsHavePendingRows())
        writeAtomically([this] { postPendingDetails(); });
    m_buffer.clear();
    m_rows.clear();
    m_rowIds.clear();
    m_readLinkKnown = false;
    m_unreadable.clear();
    m_current = -1;
    m_modified = false;
    setState(DataSetState::Inactive);
    emit closed();
    emit rowsReset();
    emit currentRowChanged(-1);
    notifyDetails();
}

// The current row is found again by its row id; when that row is gone, the old index is kept
// within range. Example: index 7 with 5 rows read now gives index 4.
void DataSet::refresh()
{
    if (!isOpen())
        throw DbError(closedDataSetText());
    // Pending edits are posted first, so the reread shows them.
    settleBeforeMove();
    const qint64 id = m_current >= 0 ? m_rowIds[m_current] : -1;
    const int oldIndex = m_current;
    readRows();
    m_current = -1;
    if (id >= 0)
        m_current = int(m_rowIds.indexOf(id));
    if (m_current < 0 && !m_rows.isEmpty())
        m_current = qBound(0, oldIndex, m_rows.rowCount() - 1);
    emit rowsReset();
    emit currentRowChanged(m_current);
    notifyDetails();
}

// The index is clamped, so next() on the last row and prior() on the first stay put. Moving to the
// row already current does nothing unless an edit is open; then it is settled there.
void DataSet::setCurrentRow(int row)
{
    if (!isOpen() || m_rows.isEmpty())
        return;
    row = qBound(0, row, m_rows.rowCount() - 1);
    if (row == m_current && !isEditing())
        return;
    settleBeforeMove();
    m_current = row;
    emit currentRowChanged(row);
    notifyDetails();
}

void DataSet::next()
{
    setCurrentRow(m_current + 1);
}

void DataSet::prior()
{
    setCurrentRow(m_current - 1);
}

// Each text must begin the field's shown text; a missing or empty text matches only an empty cell,
// so ["Sm"] on a name field finds "Smith". Unknown field names throw even when there are no rows.
bool DataSet::locate(const QStringList& keyFields, const QStringList& texts)
{
    if (!isOpen())
        throw DbError(closedDataSetText());
    QVector<int> idx;
    for (const QString& f : keyFields)
        idx.append(checkedFieldIndex(f));
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        bool match = true;
        for (int k = 0; k < idx.size() && match; ++k) {
            const QString cell = textOf(m_fields[idx[k]], m_rows.value(r, idx[k]));
            const QString& text = k < texts.size() ? texts[k] : QString();
            match = text.isEmpty() ? cell.isEmpty() : cell.startsWith(text);
        }
        if (match) {
            setCurrentRow(r);
            return true;
        }
    }
    return false;
}

// A whole match, first with exact letter case over all rows, then letter case aside: key "abc"
// finds "abc" in row 5 before "ABC" in row 2. A closed dataset gives false instead of throwing.
bool DataSet::locateKey(const QStringList& keyFields, const QStringList& key)
{
    if (!isOpen())
        return false;
    QVector<int> idx;
    for (const QString& f : keyFields)
        idx.append(checkedFieldIndex(f));
    for (Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive})
        for (int r = 0; r < m_rows.rowCount(); ++r) {
            bool match = true;
            for (int k = 0; k < idx.size() && match; ++k)
                match = m_rows.column(idx[k]).text(r).compare(k < key.size() ? key[k] : QString(), cs) == 0;
            if (match) {
                setCurrentRow(r);
                return true;
            }
        }
    return false;
}

// Equality with letter case aside.
bool sameKey(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// While editing, the buffer holds what the user sees; otherwise the stored row, or an invalid
// QVariant when no row is current.
QVariant DataSet::currentValue(int field) const
{
    if (isEditing())
        return m_buffer[field];
    if (m_current >= 0 && m_current < m_rows.rowCount())
        return m_rows.value(m_current, field);
    return {};
}

QVariant DataSet::value(const QString& name) const
{
    return currentValue(checkedFieldIndex(name));
}

QString DataSet::asString(const QString& name) const
{
    return textOf(field(name), value(name));
}

// Null or blank text gives 0.0; other text is converted as a Double through convertText, which may
// throw.
double DataSet::asDouble(const QString& name) const
{
    refuseUnreadable(checkedFieldIndex(name));
    const QVariant v = value(name);
    if (v.isNull())
        return 0.0;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return 0.0;
        return convertText(FieldDef{name, FieldType::Double}, t).toDouble();
    }
    return v.toDouble();
}

// A double is cut toward zero: 2.9 gives 2 and -2.9 gives -2. Null and blank text give 0.
int DataSet::asInteger(const QString& name) const
{
    refuseUnreadable(checkedFieldIndex(name));
    const QVariant v = value(name);
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return 0;
        return convertText(FieldDef{name, FieldType::Integer}, t).toInt();
    }
    if (v.typeId() == QMetaType::Double)
        return int(std::trunc(v.toDouble()));
    return v.toInt();
}

// Unlike the other typed getters it does not refuse an unreadable cell; null gives false.
bool DataSet::asBoolean(const QString& name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString)
        return convertText(FieldDef{name, FieldType::Boolean}, v.toString()).toBool();
    return v.toBool();
}

// Null gives an invalid QDate.
QDate DataSet::asDate(const QString& name) const
{
    refuseUnreadable(checkedFieldIndex(name));
    const QVariant v = value(name);
    return v.isNull() ? QDate() : toFieldValue(FieldDef{name, FieldType::Date}, v).toDate();
}

namespace {

// Text as shown: null is empty, numbers without a format print whole (64-bit) or in their shortest
// decimal form, dates without a format use "dd/mm/yyyy", and yes/no reads "True" or "False".
QString formatValue(const FieldDef& f, const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (f.type) {
    case FieldType::Integer:
    case FieldType::Double:
        if (f.displayFormat.isEmpty())
            return f.type == FieldType::Integer ? QString::number(v.toLongLong())
                                                : shortestDecimalText(v.toDouble());
        return formatNumber(v.toDouble(), f.displayFormat);
    case FieldType::Date:
        return formatDate(v.toDate(),
                          f.displayFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy") : f.displayFormat);
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Any:
        if (v.typeId() == QMetaType::Double)
            return shortestDecimalText(v.toDouble());
        return v.toString();
    case FieldType::Text:
        return v.toString();
    }
    return v.toString();
}

} // namespace

// Reads the stored rows, so a row being edited shows its stored values here; the overload by name
// reads the buffer while editing.
QString DataSet::displayText(int row, int field) const
{
    return formatValue(m_fields[field], m_rows.value(row, field));
}

QString DataSet::displayText(const QString& name) const
{
    return formatValue(field(name), value(name));
}

// A form that reads back when typed: shortest decimal, plain integer, ISO date, "1"/"0" for
// yes/no.
QString DataSet::editText(const QString& name) const
{
    const FieldDef& f = field(name);
    const QVariant v = value(name);
    if (v.isNull())
        return {};
    switch (f.type) {
    case FieldType::Double:
        return shortestDecimalText(v.toDouble());
    case FieldType::Integer:
        return QString::number(v.toLongLong());
    case FieldType::Date:
        return v.toDate().toString(Qt::ISODate);
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return v.toString();
    }
}

// Checks in order: an edit is open, the field exists, it is not read-only. Null stays null, text
// for a non-text field goes through convertText, and a double that is infinite or NaN is refused;
// anything else is coerced by toFieldValue.
void DataSet::setValue(const QString& name, const QVariant& value)
{
    if (!isEditing())
        throw DbError(notEditingText());
    const int i = checkedFieldIndex(name);
    const FieldDef& f = m_fields[i];
    if (f.readOnly)
        throw DbError(
            QCoreApplication::translate("db::DataSet", "Field '%1' cannot be modified").arg(f.name));
    QVariant v;
    if (value.isNull())
        v = QVariant();
    else if (value.typeId() == QMetaType::QString && f.type != FieldType::Text && f.type != FieldType::Any)
        v = convertText(f, value.toString());
    else if (f.type == FieldType::Double && !std::isfinite(value.toDouble()))
        throw ConversionError(
            QCoreApplication::translate("db::DataSet", "'%1' is not a valid floating point value")
                .arg(value.toString()));
    else
        v = toFieldValue(f, value);
    // Text longer than the field's size is kept as given: post refuses it, saying
    // which field and how long it may be, rather than storing a shortened value.
    m_buffer[i] = v;
    m_changed[i] = true;
    m_modified = true;
    // The signal carries the field's own spelling, not the name as passed.
    emit fieldChanged(f.name);
}

// Converting first makes a bad text throw before anything is written; an empty text in a text
// field is stored as null, not as an empty string.
void DataSet::setText(const QString& name, const QString& text)
{
    const FieldDef& f = field(name);
    const QVariant v = convertText(f, text); // throws before anything is written
    setValue(name, f.type == FieldType::Text && text.isEmpty() ? QVariant() : v);
}

void DataSet::checkModifiable() const
{
    if (!isOpen())
        throw DbError(closedDataSetText());
    if (!canModify())
        throw DbError(QCoreApplication::translate("db::DataSet", "Cannot modify a read-only dataset"));
}

// Signals only on a real change.
void DataSet::setState(DataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

// Settles the current row first, then remembers it so that cancel() can return there.
void DataSet::insert()
{
    checkModifiable();
    settleBeforeMove();
    m_insertReturnRow = m_current;
    m_buffer = QVector<QVariant>(m_fields.size());
    m_changed = QVector<bool>(m_fields.size(), false);
    m_modified = false;
    // A yes/no box nobody touches is stored as no, not left empty.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].type == FieldType::Boolean && !m_fields[i].readOnly) {
            m_buffer[i] = false;
            m_changed[i] = true;
        }
    // A detail's new row takes the master's link value at once; postPendingDetails() sets it again
    // before storing.
    if (m_master) {
        const int link = checkedFieldIndex(m_detailField);
        m_buffer[link] = toFieldValue(m_fields[link], linkValue());
        m_changed[link] = true;
    }
    setState(DataSetState::Insert);
    emit currentRowChanged(m_current);
    // The row is either stored at once (when the dataset stores new rows at once and the file can
    // be written) or only given its defaults by afterInsertHandler.
    try {
        if (m_storesNewRowsAtOnce && !m_connection->isReadOnly())
            storeNewRow();
        else if (afterInsertHandler)
            afterInsertHandler();
    } catch (...) {
        // A row that could not get its defaults (its number, say) is not left half-made.
        cancel();
        throw;
    }
    // The defaults are not the user's typing: a row holding only them is still untouched.
    m_modified = false;
    // The details now follow the new row (its link value, usually none of their rows).
    notifyDetails();
}

void DataSet::storeNewRow()
{
    // The number is chosen and the row stored in one short transaction: the
    // handler takes the series lock inside it, so no other desk can take the same
    // number, and the lock is gone before anyone types.
    Transaction transaction(*m_connection);
    if (afterInsertHandler)
        afterInsertHandler();
    checkTextSizes();
    QVector<QVariant> stored;
    // A negative id means the row could not be found after it was written; the throw rolls the
    // transaction back.
    const qint64 id = writeInsert(m_buffer, m_changed, stored);
    if (id < 0)
        throw DbError(
            QCoreApplication::translate("db::DataSet", "Row cannot be located after it was written."));
    // The row's version as stored, so that post updates the very row it made.
    const int version = fieldIndex(QLatin1String(kRowVersionColumn));
    if (version >= 0)
        m_buffer[version] = stored.value(version);
    // Committed before the id is noted: a failed commit leaves no stored row recorded, and
    // insert() then cancels.
    transaction.commit();
    m_storedInsertId = id;
    m_storedInsertRow = stored;
}

// Empty unless a row was stored at insert() and its values cover every field.
QVariant DataSet::storedInsertValue(const QString& name) const
{
    const int i = fieldIndex(name);
    if (m_storedInsertId < 0 || i < 0 || m_storedInsertRow.size() != m_fields.size())
        return {};
    return m_storedInsertRow[i];
}

void DataSet::edit()
{
    if (!isOpen())
        throw DbError(closedDataSetText());
    if (isEditing())
        return;
    // An empty dataset turns edit() into insert().
    if (m_rows.isEmpty()) {
        insert();
        return;
    }
    checkModifiable();
    // The buffer starts as a copy of the current row, with no field marked changed.
    m_buffer = m_rows.row(m_current);
    m_changed = QVector<bool>(m_fields.size(), false);
    m_modified = false;
    setState(DataSetState::Edit);
}

void DataSet::post()
{
    postWith({}, {});
}

// The extra assignments and their parameters are passed to the write along with the buffer. A
// failing beforePostHandler or text size check stops the post before any write.
void DataSet::postWith(const QString& assignments, const QVariantList& params)
{
    const Assignments also{assignments, params};
    if (!isEditing())
        throw DbError(notEditingText());
    if (beforePostHandler)
        beforePostHandler();
    checkTextSizes();
    const bool inserting = m_state == DataSetState::Insert;
    qint64 id = inserting ? -1 : m_rowIds[m_current];
    QVector<QVariant> row;
    // The row's pending details are stored in the same transaction: a line is never
    // left stored under an invoice that was refused, nor the invoice without its line.
    writeAtomically([&] {
        postPendingDetails();
        // A row stored at insert() is now updated. A fresh insert writes the row and then applies
        // the assignments to it with its version; an edit updates with the assignments.
        if (inserting && m_storedInsertId >= 0) {
            id = m_storedInsertId;
            writeUpdate(id, m_buffer, m_changed, row, also);
        } else if (inserting) {
            id = writeInsert(m_buffer, m_changed, row);
            if (!also.sql.isEmpty()) {
                const int version = fieldIndex(QLatin1String(kRowVersionColumn));
                row = writeAssignments(id, version >= 0 ? row.value(version) : QVariant(), also.sql,
                                       also.params);
            }
        } else {
            writeUpdate(id, m_buffer, m_changed, row, also);
        }
        // A write that gave no row back keeps the values as written.
        if (row.size() != m_buffer.size())
            row = m_buffer;
    });
    // Reached only after the commit; a failed write leaves the buffer and state as they were, so
    // the user can correct and post again.
    m_buffer.clear();
    m_modified = false;
    m_storedInsertId = -1;
    if (inserting) {
        m_rows.appendRow(row);
        m_rowIds.append(id);
        m_current = m_rows.rowCount() - 1;
        setState(DataSetState::Browse);
        emit rowInserted(m_current);
    } else {
        m_rows.setRow(m_current, row);
        setState(DataSetState::Browse);
        emit rowChanged(m_current);
    }
    emit currentRowChanged(m_current);
    // A detail whose rows were read for the link value the row has now keeps them:
    // its pending rows were stored in this transaction and came back from their
    // writes. A changed link (a renumbered invoice) reads them anew.
    const auto details = m_details;
    for (const QPointer<DataSet>& d : details)
        if (d && !(d->isOpen() && !d->isEditing() && d->m_readLinkKnown && d->m_readLink == d->linkValue()))
            d->followMaster();
}

// Only changed, non-null text fields with a positive size are checked. Size 10 and a value of 12
// characters throws "Field 'x' holds at most 10 characters; the value given has 12.".
void DataSet::checkTextSizes() const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        const FieldDef& f = m_fields[i];
        if (f.type != FieldType::Text || f.size <= 0 || !m_changed[i] || m_buffer[i].isNull())
            continue;
        const qsizetype length = m_buffer[i].toString().size();
        if (length > f.size)
            throw DbError(
                QCoreApplication::translate("db::DataSet",
                                            "Field '%1' holds at most %2 characters; the value given has %3.")
                    .arg(f.name)
                    .arg(f.size)
                    .arg(length));
    }
}

// A new row nobody typed into, whose open details hold no rows and no typed new row, checked down
// the whole tree.
bool DataSet::isUntouchedInsert() const
{
    if (m_state != DataSetState::Insert || m_modified)
        return false;
    // A new invoice that has lines, stored or typed, is not a blank row.
    for (const QPointer<DataSet>& d : m_details) {
        if (!d || !d->isOpen())
            continue;
        if (d->recordCount() > 0 || (d->isEditing() && !d->isUntouchedInsert()))
            return false;
    }
    return true;
}

// A blank new row is cancelled first, so it is never stored; an open edit is then posted,
// otherwise the details' pending rows are stored.
void DataSet::settleBeforeMove()
{
    if (isUntouchedInsert())
        cancel();
    if (isEditing())
        post(); // stores the details' pending rows in its own transaction
    else if (detailsHavePendingRows())
        writeAtomically([this] { postPendingDetails(); });
}

// Whether any open detail, at any depth, has an open edit.
bool DataSet::detailsHavePendingRows() const
{
    for (const QPointer<DataSet>& d : m_details)
        if (d && d->isOpen() && (d->isEditing() || d->detailsHavePendingRows()))
            return true;
    return false;
}

// Depth first: each detail, then its own details. The dataset itself is not included.
QList<DataSet::Snapshot> DataSet::snapshotDetails() const
{
    QList<Snapshot> out;
    for (const QPointer<DataSet>& d : m_details) {
        if (!d)
            continue;
        out.append(Snapshot{d, d->m_rows, d->m_rowIds, d->m_current, d->m_state, d->m_buffer, d->m_changed,
                            d->m_modified, d->m_insertReturnRow});
        out.append(d->snapshotDetails());
    }
    return out;
}

// Every snapshot forgets its read link value; signals go out only when state, current row, ids,
// buffer or rows differ from the snapshot.
void DataSet::restore(const QList<Snapshot>& snapshots)
{
    for (const Snapshot& s : snapshots) {
        DataSet* d = s.set;
        if (!d)
            continue;
        const bool same = d->m_state == s.state && d->m_current == s.current && d->m_rowIds == s.rowIds &&
                          d->m_buffer == s.buffer && d->m_rows == s.rows;
        d->m_rows = s.rows;
        d->m_rowIds = s.rowIds;
        d->m_current = s.current;
        d->m_buffer = s.buffer;
        d->m_changed = s.changed;
        d->m_modified = s.modified;
        d->m_insertReturnRow = s.insertReturnRow;
        // Rows put back are read again before a post of the master leaves them be.
        d->m_readLinkKnown = false;
        if (same)
            continue;
        const bool stateChanged = d->m_state != s.state;
        d->m_state = s.state;
        emit d->rowsReset();
        if (stateChanged)
            emit d->stateChanged(s.state);
        emit d->currentRowChanged(d->m_current);
    }
}

// Nested Transaction guards join an outer one. Any exception rolls back, puts every detail back as
// it was before the writes, and is thrown again; this dataset's own fields are not snapshotted.
void DataSet::writeAtomically(const std::function<void()>& writes)
{
    const QList<Snapshot> before = snapshotDetails();
    try {
        Transaction transaction(*m_connection);
        writes();
        transaction.commit();
    } catch (...) {
        restore(before);
        throw;
    }
}

void DataSet::cancel()
{
    if (!isEditing())
        return;
    // When deleting the stored row throws, the exception leaves before cancelEdits(), so the
    // dataset stays in insert state with the row still recorded.
    if (m_state == DataSetState::Insert && m_storedInsertId >= 0) {
        // The new row was stored when it was made: it goes again, with what the
        // handler says belongs to it, or stays in insert state when that fails.
        const qint64 id = m_storedInsertId;
        writeAtomically([&] {
            if (beforeDropStoredInsertHandler)
                beforeDropStoredInsertHandler(id);
            writeDelete(id);
        });
        m_storedInsertId = -1;
    }
    // Only a new row takes its details' pending rows with it; an edit leaves them.
    if (m_state == DataSetState::Insert)
        dropPendingDetails();
    cancelEdits();
}

// Forgets the stored row without deleting it, so it stays in the file while the edit ends.
void DataSet::cancelKeepingStoredRow()
{
    m_storedInsertId = -1;
    dropPendingDetails();
    cancelEdits();
}

// Each detail drops its own details' pending rows first, then cancels its edit.
void DataSet::dropPendingDetails()
{
    // The pending rows of the details belong to the new row that is going: they go
    // with it. Were they left, following the master would store them on their own,
    // under the number of a row that no longer exists (and that the next new row
    // may get again).
    const auto details = m_details;
    for (const QPointer<DataSet>& d : details) {
        if (!d || !d->isOpen())
            continue;
        d->dropPendingDetails();
        if (d->isEditing())
            d->cancel();
    }
}

// Takes up again a new row stored earlier, by its id. Throws when the dataset cannot be written or
// is already editing.
void DataSet::resumeStoredInsert(qint64 rowId)
{
    checkModifiable();
    if (isEditing())
        throw DbError(QCoreApplication::translate("db::DataSet", "The dataset is being edited."));
    // A refresh may have read the row in among the stored ones: it is the new row again.
    const int index = int(m_rowIds.indexOf(rowId));
    if (index >= 0) {
        m_rows.removeRow(index);
        m_rowIds.removeAt(index);
        emit rowRemoved(index);
        if (m_current >= m_rows.rowCount())
            m_current = m_rows.rowCount() - 1;
    }
    m_insertReturnRow = m_current;
    // The buffer and the stored copy both start from the row as read now, with no field marked
    // changed.
    m_buffer = rereadRow(rowId);
    m_changed = QVector<bool>(m_fields.size(), false);
    m_modified = false;
    m_storedInsertId = rowId;
    m_storedInsertRow = m_buffer;
    setState(DataSetState::Insert);
    emit currentRowChanged(m_current);
    notifyDetails();
}

// Does nothing while closed or editing, with no current row, or when the current row has no id;
// the base rereadRow() gives an empty row.
void DataSet::refreshCurrentRow()
{
    if (!isOpen() || isEditing() || m_current < 0 || m_rowIds[m_current] < 0)
        return;
    m_rows.setRow(m_current, rereadRow(m_rowIds[m_current]));
    emit rowChanged(m_current);
    emit currentRowChanged(m_current);
}

// Writes the assignments straight to the current row's stored version, outside writeAtomically,
// and shows the row the write gives back.
void DataSet::updateCurrentRow(const QString& assignments, const QVariantList& params)
{
    checkModifiable();
    if (isEditing())
        throw DbError(QCoreApplication::translate("db::DataSet", "The dataset is being edited."));
    if (m_current < 0 || m_rowIds[m_current] < 0)
        throw DbError(emptyDataSetText());
    const int version = fieldIndex(QLatin1String(kRowVersionColumn));
    const QVector<QVariant> row =
        writeAssignments(m_rowIds[m_current], version >= 0 ? m_rows.value(m_current, version) : QVariant(),
                         assignments, params);
    m_rows.setRow(m_current, row);
    emit rowChanged(m_current);
    emit currentRowChanged(m_current);
}

// After an insert the current row returns to the one remembered at insert(), kept within range; an
// edit leaves the current row where it was.
void DataSet::cancelEdits()
{
    if (!isEditing())
        return;
    const bool wasInsert = m_state == DataSetState::Insert;
    m_buffer.clear();
    m_modified = false;
    if (wasInsert)
        m_current = m_rows.isEmpty() ? -1 : qBound(0, m_insertReturnRow, m_rows.rowCount() - 1);
    setState(DataSetState::Browse);
    emit currentRowChanged(m_current);
    // Only an insert had moved the details to the new row's link value, so only then do they
    // follow again.
    if (wasInsert)
        notifyDetails();
}

// An open insert is only cancelled. Otherwise the details' pending rows are stored,
// beforeDeleteHandler runs and the row is deleted, all in one transaction.
void DataSet::deleteRecord()
{
    if (!isOpen())
        throw DbError(closedDataSetText());
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (m_rows.isEmpty())
        throw DbError(emptyDataSetText());
    checkModifiable();
    const int row = m_current;
    writeAtomically([&] {
        postPendingDetails();
        if (beforeDeleteHandler)
            beforeDeleteHandler();
        writeDelete(m_rowIds[row]);
    });
    // An open edit of the deleted row is dropped only after the delete succeeded.
    if (m_state == DataSetState::Edit)
        cancel();
    m_rows.removeRow(row);
    m_rowIds.removeAt(row);
    emit rowRemoved(row);
    // The row now at the same index becomes current, or the last row: deleting index 4 of 5 rows
    // gives index 3.
    m_current = m_rows.isEmpty() ? -1 : qMin(row, m_rows.rowCount() - 1);
    emit currentRowChanged(m_current);
    notifyDetails();
}

// A null master unlinks this dataset; the master's list follows every change.
void DataSet::setMasterLink(DataSet* master, const QString& masterField, const QString& detailField)
{
    if (m_master)
        m_master->m_details.removeAll(this);
    m_master = master;
    m_masterField = masterField;
    m_detailField = detailField;
    if (master)
        master->m_details.append(this);
}

// Empty when there is no master, the master is closed or lacks the field; while the master is
// editing, its buffer gives the value.
QVariant DataSet::linkValue() const
{
    if (!m_master || !m_master->isOpen() || m_master->fieldIndex(m_masterField) < 0)
        return {};
    return m_master->value(m_masterField);
}

// Runs over a copy of the list for the same reason as post().
void DataSet::notifyDetails()
{
    const auto details = m_details;
    for (const QPointer<DataSet>& d : details)
        if (d)
            d->followMaster();
}

// A detail's blank new row is dropped; a new row takes the link value on screen; an open edit
// posts, which also stores its own details; a detail not editing passes the call down.
void DataSet::postPendingDetails()
{
    // A pending line is stored before its invoice moves, so that a line that cannot
    // be stored stops the move and the detail never shows another invoice's lines.
    const auto details = m_details;
    for (const QPointer<DataSet>& d : details) {
        if (!d || !d->isOpen())
            continue;
        if (d->isUntouchedInsert()) {
            d->cancel();
            continue;
        }
        if (d->m_state == DataSetState::Insert) {
            // A new line belongs to the invoice on screen, even if its number was
            // changed after the line was begun.
            const int link = d->checkedFieldIndex(d->m_detailField);
            d->m_buffer[link] = toFieldValue(d->m_fields[link], d->linkValue());
            d->m_changed[link] = true;
        }
        if (d->isEditing())
            d->post();
        else
            d->postPendingDetails();
    }
}

// Settles its own edit first, then reads the rows of the master's current link value.
void DataSet::followMaster()
{
    if (!isOpen())
        return;
    // A pending line is stored before the detail shows another invoice's lines; a
    // new line into which nothing was typed is dropped.
    if (isUntouchedInsert())
        cancel();
    if (isEditing())
        post();
    // A failed read clears the rows, tells the views and the details, then throws again.
    try {
        readRows();
    } catch (...) {
        // Rows that cannot be read leave the detail empty rather than holding
        // the lines of the row the master has left.
        m_rows.clear();
        m_rowIds.clear();
        m_current = -1;
        emit rowsReset();
        emit currentRowChanged(m_current);
        notifyDetails();
        throw;
    }
    m_current = m_rows.isEmpty() ? -1 : 0;
    emit rowsReset();
    emit currentRowChanged(m_current);
    notifyDetails();
}

// The base dataset cannot write: every write hook throws, and rereadRow() gives an empty row.
qint64 DataSet::writeInsert(const QVector<QVariant>&, const QVector<bool>&, QVector<QVariant>&)
{
    throw DbError(QCoreApplication::translate("db::DataSet", "Cannot modify a read-only dataset"));
}

void DataSet::writeUpdate(qint64, const QVector<QVariant>&, const QVector<bool>&, QVector<QVariant>&,
                          const Assignments&)
{
    throw DbError(QCoreApplication::translate("db::DataSet", "Cannot modify a read-only dataset"));
}

void DataSet::writeDelete(qint64)
{
    throw DbError(QCoreApplication::translate("db::DataSet", "Cannot modify a read-only dataset"));
}

QVector<QVariant> DataSet::rereadRow(qint64)
{
    return {};
}

QVector<QVariant> DataSet::writeAssignments(qint64, const QVariant&, const QString&, const QVariantList&)
{
    throw DbError(QCoreApplication::translate("db::DataSet", "Cannot modify a read-only dataset"));
}

} // namespace db
