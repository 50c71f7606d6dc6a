#pragma once

#include "platform/db/field.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

namespace db {

// Which rows of a column hold no value, one bit a row: nulls are kept apart from
// the values, so a null number is not a 0 and a null text is not an empty one.
class NullMask
{
public:
    qsizetype size() const { return m_size; }
    bool isNull(qsizetype row) const { return (m_words[row >> 6] >> (row & 63)) & 1u; }
    void append(bool null);
    void set(qsizetype row, bool null);
    void remove(qsizetype row);
    bool operator==(const NullMask& other) const
    {
        return m_size == other.m_size && m_words == other.m_words;
    }

private:
    QList<quint64> m_words;
    qsizetype m_size = 0;
};

// One column of a dataset's rows, kept in the value kind of its field: whole
// numbers, doubles, yes/no and dates as plain numbers, texts as indexes into the
// column's pool of texts, where a text repeated on many rows is kept once. A column
// whose type the result does not tell keeps a kind per row.
//
// Values go in and come out as the QVariants the dataset hands out (int, double,
// bool, QDate, QString; as read for an untyped column); the column gives back
// exactly what it was given. The texts of the pool are never changed in place, so
// a new text for one row never shows on another row that held the same text.
//
// Copies share their data until one of them is changed (the dataset keeps copies
// to put back when a write fails).
class Column
{
public:
    explicit Column(FieldType type = FieldType::Any);

    FieldType type() const { return m_type; }
    qsizetype size() const { return m_nulls.size(); }
    bool isNull(qsizetype row) const { return m_nulls.isNull(row); }
    QVariant value(qsizetype row) const;
    // The value's text (value().toString()); a text column's without making a QVariant.
    QString text(qsizetype row) const;

    // Values as the dataset holds them: a null QVariant is a null.
    void append(const QVariant& value);
    void set(qsizetype row, const QVariant& value);
    void remove(qsizetype row);

    // Filling a column while it is read from the database; the value must suit
    // the column's type (a pooled text also suits an untyped column).
    void appendNull();
    void appendInteger(int value);
    void appendDouble(double value);
    void appendBoolean(bool value);
    void appendDate(const QDate& date);
    // Untyped columns only: a whole number as read (a qlonglong).
    void appendLongLong(qint64 value);
    // The pool of texts when reading: a text added once, then put on any number of rows.
    quint32 addPooledText(const QString& text);
    void appendPooledText(quint32 index);
    void readFinished();

    // Same content held in the same way (copies that were not changed since).
    bool operator==(const Column& other) const;

private:
    // What an untyped column holds on a row.
    enum class Kind : quint8
    {
        Null,
        LongLong,
        Double,
        Text,
        Other
    };

    void appendTextIndex(quint32 index);
    void setScalar(qsizetype row, const QVariant& value);
    QVariant untypedValue(qsizetype row) const;

    FieldType m_type;
    NullMask m_nulls;
    QList<qint32> m_ints;     // Integer: the value; Boolean: 0/1; Text: index into m_texts
    QList<qint64> m_longs;    // Date: its Julian day; Any: the value or an index (see m_kinds)
    QList<double> m_doubles;  // Double
    QList<Kind> m_kinds;      // Any: what m_longs holds on each row
    QList<QString> m_texts;   // the text pool (Text and Any)
    QList<QVariant> m_others; // Any: values of other kinds (a blob, a driver's own type)
};

// The rows of a dataset, column by column.
class ColumnStore
{
public:
    ColumnStore() = default;
    explicit ColumnStore(const FieldDefs& fields);

    int rowCount() const { return m_columns.isEmpty() ? m_rowsWithoutColumns : int(m_columns[0].size()); }
    int columnCount() const { return int(m_columns.size()); }
    bool isEmpty() const { return rowCount() == 0; }

    QVariant value(int row, int column) const { return m_columns[column].value(row); }
    QVector<QVariant> row(int row) const;
    void appendRow(const QVector<QVariant>& values);
    void setRow(int row, const QVector<QVariant>& values);
    void removeRow(int row);
    // Drops every row, keeping the columns.
    void clear();

    Column& column(int column) { return m_columns[column]; }
    const Column& column(int column) const { return m_columns[column]; }
    // Reading whole rows: counts the row added column by column.
    void rowAppended()
    {
        if (m_columns.isEmpty())
            ++m_rowsWithoutColumns;
    }
    void readFinished();

    bool operator==(const ColumnStore& other) const
    {
        return m_rowsWithoutColumns == other.m_rowsWithoutColumns && m_columns == other.m_columns;
    }

private:
    QList<Column> m_columns;
    int m_rowsWithoutColumns = 0; // a statement of no fields still has rows
};

} // namespace db
