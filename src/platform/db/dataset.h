#pragma once

#include "platform/db/column_store.h"
#include "platform/db/field.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

class QSqlQuery;

namespace db {

class Connection;

enum class DataSetState
{
    Inactive,
    Browse,
    Edit,
    Insert
};

// A dataset holds the rows of one statement in memory (a static cursor, kept
// column by column in the fields' own kinds of value), has one
// current row shared by every window that uses it, and a state: browse, edit (a
// stored row is being changed) or insert (a new row not yet stored). Edits go to
// a buffer that post() writes and cancel() drops.
//
// Views and editors follow it through its signals and never keep values of their
// own. Behaviour of the data module hangs on the handler hooks (before open,
// after insert), which may throw: the operation that ran them then fails.
class DataSet : public QObject
{
    Q_OBJECT
public:
    explicit DataSet(Connection* connection, QObject* parent = nullptr);
    ~DataSet() override;

    Connection* connection() const { return m_connection; }

    // --- opening -----------------------------------------------------------
    void open();
    void close();
    bool isOpen() const { return m_state != DataSetState::Inactive; }
    void refresh(); // re-read every row, keeping the current one where it can

    // --- fields ------------------------------------------------------------
    // Fixed fields: the dataset then exposes exactly these columns with these types.
    void setFieldDefs(const FieldDefs& defs) { m_fixedDefs = defs; }
    const FieldDefs& fields() const { return m_fields; }
    // The fields as open, or as the dataset would open, without reading a row: a
    // question about a column (its width, say) need not read a whole table.
    FieldDefs fieldsWithoutOpening() const;
    int fieldCount() const { return int(m_fields.size()); }
    int fieldIndex(const QString& name) const;        // -1 when there is no such field
    int checkedFieldIndex(const QString& name) const; // throws when there is none
    const FieldDef& field(const QString& name) const { return m_fields[checkedFieldIndex(name)]; }
    void setDisplayFormat(const QString& name, const QString& format);

    // --- rows and moving ---------------------------------------------------
    int recordCount() const { return m_rows.rowCount(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int currentRow() const { return m_current; } // -1 when there is none
    void setCurrentRow(int row);                 // posts a pending edit first
    void first() { setCurrentRow(0); }
    void last() { setCurrentRow(recordCount() - 1); }
    void next();
    void prior();

    // The record-finding rule: moves to the first row, in the dataset's order, whose
    // key columns each begin with their text; an empty text matches only an empty
    // key. Returns whether a row was found; when none is, the current row stays.
    bool locate(const QStringList& keyFields, const QStringList& texts);
    bool locate(const QString& keyField, const QString& text)
    {
        return locate(QStringList{keyField}, {text});
    }

    // Moves to the first row whose key columns hold exactly these texts, as stored
    // first, then in other letter case (the database compares keys without it).
    // Unlike the record-finding rule it never stops on a key that merely begins
    // with the text (INV-10 for INV-1). False, leaving the current row, when no row
    // has the key or the dataset is closed.
    bool locateKey(const QStringList& keyFields, const QStringList& key);
    bool locateKey(const QString& keyField, const QString& key)
    {
        return locateKey(QStringList{keyField}, {key});
    }

    // Stored values of any row (what the grids show).
    QVariant storedValue(int row, int field) const { return m_rows.value(row, field); }
    QString displayText(int row, int field) const;

    // --- the current row ----------------------------------------------------
    // While editing these read the edit buffer. Empty values read as 0 / false / "".
    QVariant value(const QString& name) const;
    QString asString(const QString& name) const;
    double asDouble(const QString& name) const;
    int asInteger(const QString& name) const;
    bool asBoolean(const QString& name) const;
    QDate asDate(const QString& name) const;
    bool isNull(const QString& name) const { return value(name).isNull(); }
    QString displayText(const QString& name) const;
    // The unformatted text an editor shows for editing.
    QString editText(const QString& name) const;

    // Writes a field of the row being edited; the value is converted to the field's type.
    void setValue(const QString& name, const QVariant& value);
    // Writes text entered by the user: empty text clears the field, other text must
    // read as the field's type or a ConversionError is thrown and nothing changes.
    void setText(const QString& name, const QString& text);

    // --- editing ------------------------------------------------------------
    DataSetState state() const { return m_state; }
    bool isEditing() const { return m_state == DataSetState::Edit || m_state == DataSetState::Insert; }
    void insert();
    void edit(); // on an empty dataset this starts an insert
    // Stores the row being edited together with the pending rows of its details, in
    // one transaction: should any of them fail, nothing is stored and every dataset
    // keeps its rows and edits as they were. An explicit post stores a new row even
    // when nothing was typed into it.
    void post();
    // post() whose write also changes the row by these SET items, as updateCurrentRow
    // does, in the same statement: the row comes back with what the database worked
    // out (a new row not stored yet takes a second statement after its INSERT).
    void postWith(const QString& assignments, const QVariantList& params);
    // Drops the edits; a new row that was stored when it was made is deleted again.
    void cancel();
    void deleteRecord();

    // A new row is stored the moment it is made, in one transaction with the
    // after-insert handler (which numbers it), so that the row and its number are
    // this dataset's own before anyone types; post then updates it. A read-only
    // connection keeps new rows in memory until post, as before.
    void setStoresNewRowsAtOnce(bool on) { m_storesNewRowsAtOnce = on; }
    // The row id of the new row being edited when it is stored already, else -1.
    qint64 storedInsertRowId() const { return m_storedInsertId; }
    // A value of that stored new row as the database holds it (its number as it
    // was given, whatever is typed over it since); null when there is no such row.
    // Known from its write, so nothing reads the row again to learn it.
    QVariant storedInsertValue(const QString& name) const;
    // The row id of the current stored row, -1 when there is none.
    qint64 currentRowId() const
    {
        return m_current >= 0 && m_state != DataSetState::Insert ? m_rowIds[m_current] : -1;
    }
    // Runs in the transaction that deletes a stored new row again (cancel), so that
    // what belongs to it goes with it.
    std::function<void(qint64 rowId)> beforeDropStoredInsertHandler;
    // After a write that was rolled back: ends editing but leaves the stored new row
    // in the file, to be taken up again by resumeStoredInsert.
    void cancelKeepingStoredRow();
    // Puts the dataset back into insert state on a new row stored at insert.
    void resumeStoredInsert(qint64 rowId);
    // Reads the current stored row again (after a statement changed it in the file).
    void refreshCurrentRow();
    // Changes the current stored row by one statement, UPDATE ... SET assignments
    // for this row, and takes the row as the statement gives it back for the
    // current row's values: a value the database works out (a sum over other
    // rows) reaches the windows without a second statement reading the row. A
    // table with row versions counts it as a save, and refuses it as post does
    // when another desk saved the row since it was read here. Not while editing.
    void updateCurrentRow(const QString& assignments, const QVariantList& params);
    // Whether a value was written since editing began. The defaults an after-insert
    // handler writes and the link a detail fills in do not count.
    bool isModified() const { return m_modified; }
    // A new row into which nothing was typed. Moving away drops it instead of storing
    // it (a blank line holding only its invoice's number is nobody's line).
    bool isUntouchedInsert() const;

    // --- master/detail ------------------------------------------------------
    // The dataset then holds only the rows whose detailField equals the master's
    // current masterField, follows the master, and fills the link in rows it inserts.
    void setMasterLink(DataSet* master, const QString& masterField, const QString& detailField);
    DataSet* master() const { return m_master; }
    QString masterField() const { return m_masterField; }
    QString detailField() const { return m_detailField; }

    // --- handlers -----------------------------------------------------------
    std::function<void()> beforeOpenHandler;
    std::function<void()> afterInsertHandler;
    std::function<void()> beforePostHandler; // may refuse the row by throwing; nothing is written then
    // Runs in the transaction that deletes the current stored row, before the row
    // goes; may refuse the deletion by throwing (nothing is deleted then).
    std::function<void()> beforeDeleteHandler;

    // Read-only datasets refuse insert, edit and delete.
    virtual bool canModify() const { return false; }

    // A stored value that does not read as its field's type reads as empty (null)
    // instead of failing the read. Off by default: a line whose amount cannot be
    // read must not pass for a line of 0.
    void setUnreadableValuesAsEmpty(bool on) { m_unreadableAsEmpty = on; }
    bool readsUnreadableValuesAsEmpty() const { return m_unreadableAsEmpty; }
    // Whether a read tells the user of values it could not read (on by default;
    // a check that lists them itself turns it off).
    void setTellsOfUnreadableValues(bool on) { m_tellsOfUnreadable = on; }

    // The fields that name a row in messages (a value that cannot be read, say);
    // the first field when none are given.
    void setKeyFields(const QStringList& names) { m_keyFields = names; }
    // Stored values that do not read as their field's type, in the user's words
    // (table, column, the row's key, the value), one text per value, as last read.
    // Such a value is shown empty and the rest of its row and of the data stays
    // usable; the computations that ask for it as a number or date (asDouble,
    // asInteger, asDate) are refused with its text, so it never passes for a 0.
    // A read that meets one it has not told of yet tells the user once.
    QStringList unreadableValues() const;

    // On a SQLite file rows are read straight through SQLite's own interface (on),
    // or value by value through the Qt driver as on any other database (off). Both
    // give the same values; the second is there to compare them.
    void setDirectReading(bool on) { m_directReading = on; }

    static QVariant convertText(const FieldDef& field, const QString& text); // throws ConversionError
    static QVariant toFieldValue(const FieldDef& field, const QVariant& stored);
    static QVariant toStoredValue(const FieldDef& field, const QVariant& value);

signals:
    void opened();
    void closed();
    void rowsReset();          // every row was read anew (or dropped)
    void rowChanged(int row);  // a stored row took new values
    void rowInserted(int row); // a new stored row stands at this index
    void rowRemoved(int row);
    void currentRowChanged(int row);
    void stateChanged(db::DataSetState state);
    void fieldChanged(const QString& name); // a value of the current row changed while editing

protected:
    struct Statement
    {
        QString sql;
        QVariantList params;
    };
    // The statement whose rows the dataset holds. Tables select their rowid first.
    virtual Statement selectStatement() const = 0;
    // Whether the first column of the statement is the row's identity (a rowid).
    virtual bool selectsRowId() const { return false; }
    // The table the rows come from, as messages name it; empty for a query.
    virtual QString sourceName() const { return {}; }
    // Notes a value of a row re-read by id that does not read as its field's type
    // (the value then reads as empty); forgets the row's earlier ones first.
    void noteUnreadableValues(qint64 rowId, const QVector<QVariant>& row,
                              const QVector<QPair<int, QString>>& values);
    // Field definitions when none are fixed: by default from the result's columns.
    virtual FieldDefs discoverFields() const { return {}; }
    // The writes of one row; each gives back the row as stored (defaults, version)
    // in `stored`. writeInsert returns the new row's identity (-1 when unknown).
    virtual qint64 writeInsert(const QVector<QVariant>& values, const QVector<bool>& set,
                               QVector<QVariant>& stored);
    // SET items (with their parameters) that a write of a row adds to its own.
    struct Assignments
    {
        QString sql;
        QVariantList params;
    };
    virtual void writeUpdate(qint64 rowId, const QVector<QVariant>& values, const QVector<bool>& changed,
                             QVector<QVariant>& stored, const Assignments& also);
    virtual void writeDelete(qint64 rowId);
    virtual QVector<QVariant> rereadRow(qint64 rowId);
    // The write of updateCurrentRow: the row as stored after it.
    virtual QVector<QVariant> writeAssignments(qint64 rowId, const QVariant& version,
                                               const QString& assignments, const QVariantList& params);

    void checkModifiable() const;
    // The link column and value of a detail dataset; an empty column for others.
    QString linkColumn() const { return m_master ? m_detailField : QString(); }
    QVariant linkValue() const;
    Connection* m_connection;

private:
    // What a dataset holds in memory, to be put back when a write fails.
    struct Snapshot
    {
        QPointer<DataSet> set;
        ColumnStore rows;
        QVector<qint64> rowIds;
        int current;
        DataSetState state;
        QVector<QVariant> buffer;
        QVector<bool> changed;
        bool modified;
        int insertReturnRow;
    };
    QList<Snapshot> snapshotDetails() const;
    static void restore(const QList<Snapshot>& snapshots);
    // Runs writes in one transaction; when they fail the details get back what they held.
    void writeAtomically(const std::function<void()>& writes);

    void readRows();
    void storeNewRow();
    void cancelEdits();
    // Drops the details' pending rows (and theirs) without storing them.
    void dropPendingDetails();
    void setState(DataSetState state);
    void followMaster();
    // Stores (or drops, when untouched) the pending rows of the details; called
    // inside a transaction.
    void postPendingDetails();
    // Before the current row moves: the pending row and its details' pending rows are
    // stored in one transaction, or dropped when nothing was typed into them.
    void settleBeforeMove();
    bool detailsHavePendingRows() const;
    void checkTextSizes() const;
    void notifyDetails();
    // A value of the current row: the edit buffer's while editing.
    QVariant currentValue(int field) const;
    // Throws the text of the current row's value of the field when it could not be read.
    void refuseUnreadable(int field) const;
    // How a row is found among the unreadable values: its id, or its index in a query.
    qint64 rowKeyOf(int row) const { return m_rowIds.value(row, -1) >= 0 ? m_rowIds[row] : -2 - row; }
    QString describeUnreadable(const QVector<QVariant>& row, int field, const QString& stored) const;
    void tellOfUnreadable(const QStringList& texts);

    FieldDefs m_fixedDefs;
    FieldDefs m_fields;
    ColumnStore m_rows;
    QVector<qint64> m_rowIds;
    int m_current = -1;
    DataSetState m_state = DataSetState::Inactive;
    QVector<QVariant> m_buffer;
    QVector<bool> m_changed;
    bool m_modified = false;
    int m_insertReturnRow = -1;
    bool m_unreadableAsEmpty = false;
    bool m_storesNewRowsAtOnce = false;
    qint64 m_storedInsertId = -1;
    QVector<QVariant> m_storedInsertRow; // that row as stored, while m_storedInsertId holds
    bool m_directReading = true;

    QPointer<DataSet> m_master;
    // The master's link value the rows were read for (a detail's, while known).
    QVariant m_readLink;
    bool m_readLinkKnown = false;
    QString m_masterField;
    QString m_detailField;
    // Details are told directly (not through signals) so that their errors reach
    // the operation that moved the master.
    QList<QPointer<DataSet>> m_details;
    QHash<QString, QString> m_formats;
    QStringList m_keyFields;
    // (row key, field) -> the text of a stored value that did not read.
    QHash<QPair<qint64, int>, QString> m_unreadable;
    QSet<QString> m_toldOfUnreadable;
    bool m_tellsOfUnreadable = true;
};

// A dataset over one table (or a view, which is read-only). Rows are read in
// the table's order and written back one at a time, found by their rowid, so a
// row whose key the user edits is still found.
class TableDataSet : public DataSet
{
    Q_OBJECT
public:
    TableDataSet(Connection* connection, const QString& tableName = {}, QObject* parent = nullptr);
    QString tableName() const { return m_table; }
    void setTableName(const QString& name) { m_table = name; }
    bool canModify() const override;

    // Opens these datasets, and reads again those open already whose table another
    // desk (or anything else) has written since they were read. Where the engine
    // can tell that cheaply (a server) one statement asks it for all of them, and
    // a dataset whose table is as it was keeps its rows and its current row; on
    // the file every one is read again. A dataset being edited is read again too,
    // dropping the edit, as closing it would. The datasets share one connection.
    static void openCurrent(const QList<TableDataSet*>& sets);

protected:
    Statement selectStatement() const override;
    bool selectsRowId() const override { return !isView(); }
    FieldDefs discoverFields() const override;
    QString sourceName() const override { return m_table; }
    qint64 writeInsert(const QVector<QVariant>& values, const QVector<bool>& set,
                       QVector<QVariant>& stored) override;
    void writeUpdate(qint64 rowId, const QVector<QVariant>& values, const QVector<bool>& changed,
                     QVector<QVariant>& stored, const Assignments& also) override;
    void writeDelete(qint64 rowId) override;
    QVector<QVariant> rereadRow(qint64 rowId) override;
    QVector<QVariant> writeAssignments(qint64 rowId, const QVariant& version, const QString& assignments,
                                       const QVariantList& params) override;

private:
    // UPDATE of the row with these SET items, guarded by its version where the table
    // keeps one; the row as stored after it, or the refusal when no row was updated.
    QVector<QVariant> updateRow(qint64 rowId, QStringList sets, QVariantList params, const QVariant& version);
    // What a write gives back: the row's identity, then every field.
    QString returnedColumns() const;
    // The fields of a row read after its identity (a value that does not read as
    // its field's type reads as empty and is named).
    QVector<QVariant> storedRowOf(QSqlQuery& query, qint64 rowId);
    bool isView() const;
    int versionField() const;
    QString m_table;
    mutable int m_isView = -1; // whether m_isViewOf is a view, once asked
    mutable QString m_isViewOf;
    // The table's change mark read just before openCurrent last read the rows; the
    // rows are at least as new as it.
    QString m_changeMark;
};

// A read-only dataset over an SQL statement with positional parameters; it can
// also run a statement that returns no rows (execSql).
class QueryDataSet : public DataSet
{
    Q_OBJECT
public:
    explicit QueryDataSet(Connection* connection, QObject* parent = nullptr);
    QStringList& sql() { return m_sql; }
    void setSql(const QString& text);
    void setParameters(const QVariantList& params) { m_params = params; }
    void execSql();

protected:
    Statement selectStatement() const override;

private:
    QStringList m_sql;
    QVariantList m_params;
};

// A read-only dataset over a stored query of the database file, known by name,
// with its parameters passed by position as text.
class StoredProcDataSet : public DataSet
{
    Q_OBJECT
public:
    explicit StoredProcDataSet(Connection* connection, const QString& procedure = {},
                               QObject* parent = nullptr);
    QString procedureName() const { return m_procedure; }
    void setProcedureName(const QString& name) { m_procedure = name; }
    void setParameters(const QStringList& params) { m_params = params; }

protected:
    Statement selectStatement() const override;

private:
    QString m_procedure;
    QStringList m_params;
};

// What binds a view or an editor to a dataset. With automatic editing off, a
// bound editor cannot put the row into editing by itself; code does that.
class DataSource : public QObject
{
    Q_OBJECT
public:
    explicit DataSource(DataSet* dataSet, QObject* parent = nullptr) : QObject(parent), m_dataSet(dataSet) {}
    DataSet* dataSet() const { return m_dataSet; }
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool on) { m_autoEdit = on; }

private:
    DataSet* m_dataSet;
    bool m_autoEdit = true;
};

// The column that counts the saves of a row. A table that has it refuses an update
// of a row that another desk saved after it was read here.
inline constexpr char kRowVersionColumn[] = "row_version";

// Whether two keys name the same row: the database compares keys without regard
// to letter case.
bool sameKey(const QString& a, const QString& b);

} // namespace db
