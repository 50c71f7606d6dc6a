/*
 * Holds a dataset's rows column by column. A `NullMask` keeps one bit a row in 64-bit words. A
 * `Column` keeps one typed value slot per row beside its mask, with texts in a pool that only
 * grows. A `ColumnStore` keeps one `Column` per field, so all columns share one row index. Values
 * enter as QVariants through `append` and `set`, or through the typed appends while rows are read.
 * `readFinished` ends a read.
 */
#include "platform/db/column_store.h"

#include <QDate>
#include <bit>

namespace db {

// --- NullMask -----------------------------------------------------------------

void NullMask::append(bool null)
{
    // A word is added whenever the size reaches a multiple of 64: at rows 0, 64, 128 and so on.
    if ((m_size & 63) == 0)
        m_words.append(0);
    if (null)
        m_words.last() |= quint64(1) << (m_size & 63);
    ++m_size;
}

void NullMask::set(qsizetype row, bool null)
{
    // The word is `row >> 6` and the bit is `row & 63`; row 70 is bit 6 of word 1.
    const quint64 bit = quint64(1) << (row & 63);
    if (null)
        m_words[row >> 6] |= bit;
    else
        m_words[row >> 6] &= ~bit;
}

void NullMask::remove(qsizetype row)
{
    // The bits above the row move down by one; the bits beyond the size stay clear.
    const qsizetype w = row >> 6;
    const int b = int(row & 63);
    const quint64 word = m_words[w];
    const quint64 below = word & ((quint64(1) << b) - 1);
    // With b = 2, bits 0–1 stay, and bits 3–63 move down to 2–62. At b = 63 nothing lies above,
    // and a shift by 64 would be undefined, hence the special case.
    const quint64 above = b == 63 ? 0 : (word >> (b + 1)) << b;
    m_words[w] = below | above;
    for (qsizetype i = w + 1; i < m_words.size(); ++i) {
        // The lowest bit of each later word becomes the top bit of the word before it.
        m_words[i - 1] |= (m_words[i] & 1) << 63;
        m_words[i] >>= 1;
    }
    --m_size;
    // The last word goes once the size drops back to a multiple of 64: from 65 rows to 64, one
    // word remains.
    if (m_words.size() > (m_size + 63) / 64)
        m_words.removeLast();
}

// --- Column -------------------------------------------------------------------

Column::Column(FieldType type) : m_type(type)
{
}

QVariant Column::value(qsizetype row) const
{
    // Nulls are checked first, so the zero slot kept for a null row is never read as a value.
    if (m_nulls.isNull(row))
        return {};
    switch (m_type) {
    case FieldType::Text:
        return m_texts[m_ints[row]];
    case FieldType::Integer:
        return int(m_ints[row]);
    case FieldType::Double:
        return m_doubles[row];
    case FieldType::Boolean:
        return m_ints[row] != 0;
    case FieldType::Date:
        return QDate::fromJulianDay(m_longs[row]);
    case FieldType::Any:
        return untypedValue(row);
    }
    return {};
}

QVariant Column::untypedValue(qsizetype row) const
{
    // For an untyped row, `m_longs` holds one of three things, as `m_kinds` says: the whole number
    // itself, the double's bits, or an index into `m_texts` or `m_others`.
    const qint64 v = m_longs[row];
    switch (m_kinds[row]) {
    case Kind::Null:
        return {};
    case Kind::LongLong:
        return qlonglong(v);
    case Kind::Double:
        return std::bit_cast<double>(v);
    case Kind::Text:
        return m_texts[v];
    case Kind::Other:
        return m_others[v];
    }
    return {};
}

QString Column::text(qsizetype row) const
{
    if (m_nulls.isNull(row))
        return {};
    if (m_type == FieldType::Text)
        return m_texts[m_ints[row]];
    return value(row).toString();
}

// A null still takes a zero slot in the value list, so the value lists keep the same row index as
// the mask.
void Column::appendNull()
{
    m_nulls.append(true);
    switch (m_type) {
    case FieldType::Text:
    case FieldType::Integer:
    case FieldType::Boolean:
        m_ints.append(0);
        break;
    case FieldType::Double:
        m_doubles.append(0.0);
        break;
    case FieldType::Date:
        m_longs.append(0);
        break;
    case FieldType::Any:
        m_longs.append(0);
        m_kinds.append(Kind::Null);
        break;
    }
}

void Column::appendInteger(int value)
{
    m_nulls.append(false);
    m_ints.append(value);
}

void Column::appendDouble(double value)
{
    m_nulls.append(false);
    if (m_type == FieldType::Any) {
        // `bit_cast` stores the double's exact bits in the 64-bit slot; `untypedValue` casts them
        // back.
        m_longs.append(std::bit_cast<qint64>(value));
        m_kinds.append(Kind::Double);
        return;
    }
    m_doubles.append(value);
}

void Column::appendBoolean(bool value)
{
    m_nulls.append(false);
    m_ints.append(value ? 1 : 0);
}

void Column::appendDate(const QDate& date)
{
    // An invalid date (a stored text that is not one) is kept as such: it is not a null.
    m_nulls.append(false);
    m_longs.append(date.toJulianDay());
}

void Column::appendLongLong(qint64 value)
{
    m_nulls.append(false);
    m_longs.append(value);
    m_kinds.append(Kind::LongLong);
}

void Column::appendTextIndex(quint32 index)
{
    m_nulls.append(false);
    if (m_type == FieldType::Any) {
        m_longs.append(index);
        m_kinds.append(Kind::Text);
        return;
    }
    m_ints.append(qint32(index));
}

quint32 Column::addPooledText(const QString& text)
{
    m_texts.append(text);
    // No equal text is looked for here. A reader that wants rows to share a text keeps the
    // returned index and passes it to `appendPooledText` for each row.
    return quint32(m_texts.size() - 1);
}

void Column::appendPooledText(quint32 index)
{
    appendTextIndex(index);
}

void Column::readFinished()
{
    // Frees the pool's spare capacity once reading is done.
    m_texts.squeeze();
}

void Column::append(const QVariant& value)
{
    // A null QVariant is a null in every column type.
    if (value.isNull()) {
        appendNull();
        return;
    }
    switch (m_type) {
    case FieldType::Text:
        // The index is taken before the append, so it is the new text's position in the pool.
        appendTextIndex(quint32(m_texts.size()));
        m_texts.append(value.toString());
        return;
    case FieldType::Integer:
        appendInteger(value.toInt());
        return;
    case FieldType::Double:
        appendDouble(value.toDouble());
        return;
    case FieldType::Boolean:
        appendBoolean(value.toBool());
        return;
    case FieldType::Date:
        appendDate(value.toDate());
        return;
    case FieldType::Any:
        break;
    }
    // An untyped column keeps only qlonglong, double and QString in its own forms. Any other type,
    // such as an int, bool or QDate, is kept whole in `m_others`.
    switch (value.typeId()) {
    case QMetaType::LongLong:
        appendLongLong(value.toLongLong());
        return;
    case QMetaType::Double:
        appendDouble(value.toDouble());
        return;
    case QMetaType::QString:
        appendTextIndex(quint32(m_texts.size()));
        m_texts.append(value.toString());
        return;
    default:
        m_nulls.append(false);
        m_longs.append(m_others.size());
        m_kinds.append(Kind::Other);
        m_others.append(value);
        return;
    }
}

void Column::set(qsizetype row, const QVariant& value)
{
    // A text equal to the row's own keeps its place in the pool; any other text is
    // added to the pool, never written over a pooled text another row may share.
    const bool textual =
        m_type == FieldType::Text || (m_type == FieldType::Any && value.typeId() == QMetaType::QString);
    // An unchanged text returns early, so it adds nothing to the pool.
    if (textual && !value.isNull() && !m_nulls.isNull(row) && value == this->value(row))
        return;
    setScalar(row, value);
}

void Column::setScalar(qsizetype row, const QVariant& value)
{
    // Written as an append to a column of one row, then moved into place.
    Column one(m_type);
    one.append(value);
    m_nulls.set(row, one.m_nulls.isNull(0));
    switch (m_type) {
    case FieldType::Text:
        if (one.m_nulls.isNull(0)) {
            m_ints[row] = 0;
        } else {
            // The new text goes to the end of the pool; the row's old text stays there for any row
            // still pointing at it.
            m_ints[row] = qint32(m_texts.size());
            m_texts.append(one.m_texts[0]);
        }
        return;
    case FieldType::Integer:
    case FieldType::Boolean:
        m_ints[row] = one.m_ints[0];
        return;
    case FieldType::Double:
        m_doubles[row] = one.m_doubles[0];
        return;
    case FieldType::Date:
        m_longs[row] = one.m_longs[0];
        return;
    case FieldType::Any:
        m_kinds[row] = one.m_kinds[0];
        m_longs[row] = one.m_longs[0];
        if (one.m_kinds[0] == Kind::Text) {
            // The one-row column's index points into its own pool, so the text is copied into this
            // pool and the index is taken here.
            m_longs[row] = m_texts.size();
            m_texts.append(one.m_texts[0]);
        } else if (one.m_kinds[0] == Kind::Other) {
            m_longs[row] = m_others.size();
            m_others.append(one.m_others[0]);
        }
        return;
    }
}

void Column::remove(qsizetype row)
{
    m_nulls.remove(row);
    switch (m_type) {
    case FieldType::Text:
    case FieldType::Integer:
    case FieldType::Boolean:
        // A text row loses only its index; its pooled string stays.
        m_ints.removeAt(row);
        break;
    case FieldType::Double:
        m_doubles.removeAt(row);
        break;
    case FieldType::Date:
        m_longs.removeAt(row);
        break;
    case FieldType::Any:
        m_longs.removeAt(row);
        m_kinds.removeAt(row);
        break;
    }
}

bool Column::operator==(const Column& other) const
{
    // Equality compares how values are held, so equal texts stored at different pool indexes make
    // the columns unequal.
    return m_type == other.m_type && m_nulls == other.m_nulls && m_ints == other.m_ints &&
           m_longs == other.m_longs && m_doubles == other.m_doubles && m_kinds == other.m_kinds &&
           m_texts == other.m_texts && m_others == other.m_others;
}

// --- ColumnStore --------------------------------------------------------------

ColumnStore::ColumnStore(const FieldDefs& fields)
{
    m_columns.reserve(fields.size());
    // The columns follow the order of the field definitions, one for each field.
    for (const FieldDef& f : fields)
        m_columns.append(Column(f.type));
}

QVector<QVariant> ColumnStore::row(int row) const
{
    QVector<QVariant> values(m_columns.size());
    for (int c = 0; c < m_columns.size(); ++c)
        values[c] = m_columns[c].value(row);
    return values;
}

void ColumnStore::appendRow(const QVector<QVariant>& values)
{
    // Missing trailing values become nulls; values beyond the column count are ignored.
    for (int c = 0; c < m_columns.size(); ++c)
        m_columns[c].append(c < values.size() ? values[c] : QVariant());
    // This counts the row only when the store has no columns.
    rowAppended();
}

void ColumnStore::setRow(int row, const QVector<QVariant>& values)
{
    for (int c = 0; c < m_columns.size(); ++c)
        m_columns[c].set(row, c < values.size() ? values[c] : QVariant());
}

void ColumnStore::removeRow(int row)
{
    for (Column& c : m_columns)
        c.remove(row);
    // Without columns, the row count is the counter alone.
    if (m_columns.isEmpty())
        --m_rowsWithoutColumns;
}

void ColumnStore::clear()
{
    // A fresh column of the same type also drops the text pool and the other values.
    for (Column& c : m_columns)
        c = Column(c.type());
    m_rowsWithoutColumns = 0;
}

void ColumnStore::readFinished()
{
    for (Column& c : m_columns)
        c.readFinished();
}

} // namespace db
