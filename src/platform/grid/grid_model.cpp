/*
 * Presents a dataset or a grouped source as a Qt item model whose rows follow a computed layout:
 * lines filtered, sorted by one field and optionally grouped, with group rows, optional group
 * footer rows and an optional new-item row on top. Settings changes go through rebuild, which
 * resets the model, re-resolves column fields, asks the row source for a new RowLayout and
 * recomputes the summaries. Cells are never cached: data reads each line from the row source on
 * request, or from the dataset's edit or insert buffer for the row being edited. Dataset signals
 * drive updates: in a plain layout single inserts, removals and changes are announced row by row,
 * and otherwise the model is rebuilt. Edits go from setData through an optional command runner to
 * writeCell, which drives the dataset's insert, edit and post.
 */
#include "platform/grid/grid_model.h"

#include "platform/db/display_format.h"
#include "platform/db/errors.h"

namespace grid {

namespace {

// The unformatted text a cell editor starts from, as DataSet::editText gives it
// for the current row.
QString editTextOf(const db::FieldDef& field, const QVariant& value)
{
    // A null value gives an empty editor text of any field type, never "0" or a default date.
    if (value.isNull())
        return {};
    switch (field.type) {
    case db::FieldType::Double:
        return db::shortestDecimalText(value.toDouble());
    case db::FieldType::Integer:
        return QString::number(value.toLongLong());
    case db::FieldType::Date:
        return value.toDate().toString(Qt::ISODate);
    case db::FieldType::Boolean:
        // Booleans edit as "1" or "0", not as the locale's words.
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        // A field of another declared type may still hold a double; it gets the same shortest
        // decimal text as a Double field.
        if (value.typeId() == QMetaType::Double)
            return db::shortestDecimalText(value.toDouble());
        return value.toString();
    }
}

bool sameName(const QString& a, const QString& b)
{
    // Field names from columns, summaries and the group setting are matched without regard to
    // case.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

GridModel::GridModel(QObject* parent) : QAbstractItemModel(parent)
{
}

// --- binding and columns -------------------------------------------------------

void GridModel::setDataSource(db::DataSource* source)
{
    // Set before setDataSet, which drops it again when its dataset differs from the one bound;
    // passing a source with no dataset leaves both null.
    m_dataSource = source;
    setDataSet(source ? source->dataSet() : nullptr);
}

void GridModel::setDataSet(db::DataSet* dataSet)
{
    // Old connections go first so that no signal of the previous source reaches the model during
    // or after the reset.
    disconnectSource();
    rebuild([&] {
        m_dataSet = dataSet;
        if (dataSet) {
            m_source = nullptr;
            // Binding a dataset replaces any grouped source.
            m_rows = std::make_unique<DataSetRows>(dataSet);
        } else if (!m_source) {
            m_rows.reset();
        }
        if (m_dataSource && m_dataSource->dataSet() != dataSet)
            m_dataSource = nullptr;
    });
    if (!dataSet)
        return;
    // Each dataset signal is kept so disconnectSource can drop exactly these; a destroyed dataset
    // unbinds itself through setDataSet(nullptr).
    m_connections = {
        connect(dataSet, &db::DataSet::rowsReset, this, [this] { rebuild(); }),
        connect(dataSet, &db::DataSet::rowChanged, this, &GridModel::onRowChanged),
        connect(dataSet, &db::DataSet::rowInserted, this, &GridModel::onRowInserted),
        connect(dataSet, &db::DataSet::rowRemoved, this, &GridModel::onRowRemoved),
        connect(dataSet, &db::DataSet::stateChanged, this, &GridModel::onStateChanged),
        connect(dataSet, &db::DataSet::fieldChanged, this, &GridModel::onFieldChanged),
        connect(dataSet, &QObject::destroyed, this, [this] { setDataSet(nullptr); }),
    };
}

void GridModel::setGroupedSource(db::GroupedSource* source)
{
    disconnectSource();
    rebuild([&] {
        // A grouped source is read-only: with m_dataSet null, canEditColumn refuses every column.
        m_dataSet = nullptr;
        m_dataSource = nullptr;
        m_source = source;
        m_rows = source ? std::make_unique<GroupedRows>(source) : nullptr;
    });
    if (!source)
        return;
    // A grouped source only announces full resets, so every change to it rebuilds the model.
    m_connections = {
        connect(source, &db::GroupedSource::rowsReset, this, [this] { rebuild(); }),
        connect(source, &QObject::destroyed, this, [this] { setGroupedSource(nullptr); }),
    };
}

void GridModel::disconnectSource()
{
    for (const QMetaObject::Connection& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
}

const db::FieldDef* GridModel::fieldDefOfColumn(int modelColumn) const
{
    const int field = fieldOfColumn(modelColumn);
    // Uses the field resolved by resolveFields at the last rebuild; a column whose field name
    // matched nothing gives null.
    return field >= 0 && m_rows ? &m_rows->fields()[field] : nullptr;
}

QVariant GridModel::lineValue(int dataSetRow, const QString& fieldName) const
{
    const int field = m_rows ? m_rows->fieldIndex(fieldName) : -1;
    if (field < 0)
        return {};
    // The dataset row here is a line's place in the display order over a grouped source, and a
    // dataset row over a dataset.
    const RowSource::LineRef line = m_rows->lineAt(m_layout, dataSetRow);
    return line.dataSet ? line.dataSet->storedValue(line.row, field) : QVariant();
}

int GridModel::lineFieldIndex(const QString& fieldName) const
{
    return m_rows ? m_rows->fieldIndex(fieldName) : -1;
}

bool GridModel::readLineValues(int dataSetRow, const QVector<int>& fields, QVariantList& values) const
{
    // Cleared before anything, so a false result leaves values empty rather than holding an
    // earlier line.
    values.clear();
    const RowSource::LineRef line = m_rows ? m_rows->lineAt(m_layout, dataSetRow) : RowSource::LineRef();
    if (!line.dataSet)
        return false;
    for (int field : fields)
        values.append(field < 0 ? QVariant() : line.dataSet->storedValue(line.row, field));
    return true;
}

int GridModel::lineStatementPosition(int dataSetRow) const
{
    return m_rows ? m_rows->lineAt(m_layout, dataSetRow).statementPosition : -1;
}

void GridModel::setColumns(const QList<GridColumn>& columns)
{
    rebuild([&] {
        // m_visible maps model columns to visible entries; for visibility flags true, false, true
        // it becomes {0, 2}, and model column 1 shows m_columns[2].
        m_columns = columns;
        m_visible.clear();
        for (int i = 0; i < m_columns.size(); ++i)
            if (m_columns[i].visible)
                m_visible.append(i);
    });
}

int GridModel::columnOfField(const QString& fieldName) const
{
    for (int c = 0; c < m_visible.size(); ++c)
        if (sameName(visibleColumn(c).fieldName, fieldName))
            return c;
    return -1;
}

void GridModel::resolveFields()
{
    // Every model column starts at -1, so an unbound model or an unknown field name leaves the
    // column fieldless.
    m_fieldOfColumn.fill(-1, m_visible.size());
    if (!m_rows)
        return;
    for (int c = 0; c < m_visible.size(); ++c)
        m_fieldOfColumn[c] = m_rows->fieldIndex(visibleColumn(c).fieldName);
}

// --- order ---------------------------------------------------------------------

void GridModel::setGroupField(const QString& fieldName)
{
    rebuild([&] { m_groupField = fieldName; });
}

void GridModel::setSortField(const QString& fieldName, Qt::SortOrder order)
{
    rebuild([&] {
        m_sortField = fieldName;
        m_sortOrder = order;
    });
}

void GridModel::sort(int column, Qt::SortOrder order)
{
    // A column out of range clears the sort field, which returns the rows to the dataset's order.
    setSortField(column >= 0 && column < m_visible.size() ? visibleColumn(column).fieldName : QString(),
                 order);
}

void GridModel::setFilter(const FilterCriteria& criteria)
{
    rebuild([&] { m_filter = criteria; });
}

// --- summaries -----------------------------------------------------------------

QList<SummaryItem>& GridModel::summaryList(SummaryPlace place)
{
    return place == SummaryPlace::Footer ? m_footerSummaries : m_groupSummaries;
}

const QList<SummaryItem>& GridModel::summaries(SummaryPlace place) const
{
    return place == SummaryPlace::Footer ? m_footerSummaries : m_groupSummaries;
}

void GridModel::setSummaries(SummaryPlace place, const QList<SummaryItem>& items)
{
    // Group summaries decide whether groups have footer rows: the rows change.
    rebuild([&] { summaryList(place) = items; });
}

void GridModel::setSummaryDisplayFormat(SummaryPlace place, int item, const QString& mask)
{
    QList<SummaryItem>& list = summaryList(place);
    if (item < 0 || item >= list.size())
        return;
    // An unchanged mask emits nothing.
    if (list[item].displayFormat == mask)
        return;
    list[item].displayFormat = mask;
    if (place == SummaryPlace::GroupFooter && groupCount() > 0) {
        // One notice for the rows from the first group to the last footer: a view
        // answers each notice, and a large grid has a hundred thousand footers.
        const QModelIndex first = groupIndex(0);
        // Example: with a new-item row, three groups and stride 2, groupIndex(2) is row 5 and the
        // last footer row is 5 + 2 - 1 = 6, so the notice spans top-level rows 1 to 6.
        const QModelIndex last =
            index(groupIndex(groupCount() - 1).row() + groupStride() - 1, columnCount() - 1);
        emit dataChanged(first, last, {Qt::DisplayRole});
    }
    // A format change needs no new layout or values, only a repaint of the texts.
    emit summariesChanged();
}

void GridModel::computeSummaries()
{
    m_footerValues.clear();
    m_groupValues.clear();
    m_groupRanges.clear();
    if (!m_rows)
        return;
    // The row source computes both footer and group values in one pass over the current layout.
    SummaryValues values = m_rows->summarize(m_layout, m_footerSummaries, m_groupSummaries);
    m_footerValues = std::move(values.footer);
    m_groupValues = std::move(values.groups);
    computeGroupRanges();
}

void GridModel::computeGroupRanges()
{
    // Measuring the columns asks for these after every change: one pass here
    // instead of one per measuring.
    const int items = int(m_groupSummaries.size());
    const int groups = groupCount();
    // Each item starts at (0, 0), which stays the answer when there are no groups.
    m_groupRanges.fill({0.0, 0.0}, items);
    for (int i = 0; i < items; ++i) {
        if (groups == 0)
            continue;
        // m_groupValues is laid out group by group; with two items and three groups, item 1 reads
        // indices 1, 3 and 5, starting from group 0's value.
        double low = m_groupValues.value(i);
        double high = low;
        for (int g = 1; g < groups; ++g) {
            const double v = m_groupValues.value(g * items + i);
            low = qMin(low, v);
            high = qMax(high, v);
        }
        m_groupRanges[i] = {low, high};
    }
}

double GridModel::summaryValue(SummaryPlace place, int item, int group) const
{
    if (place == SummaryPlace::Footer)
        return m_footerValues.value(item);
    if (group < 0 || group >= groupCount() || item < 0 || item >= m_groupSummaries.size())
        return 0.0;
    // Same layout as in computeGroupRanges: group times the item count plus the item.
    return m_groupValues.value(group * m_groupSummaries.size() + item);
}

QString GridModel::summaryText(SummaryPlace place, int item, int group) const
{
    const QList<SummaryItem>& items = summaries(place);
    if (item < 0 || item >= items.size())
        return {};
    return grid::summaryText(items[item], summaryValue(place, item, group));
}

QString GridModel::footerText(int modelColumn) const
{
    if (modelColumn < 0 || modelColumn >= m_visible.size())
        return {};
    QStringList texts;
    // Every footer summary whose shownUnder field matches the column's field, regardless of case,
    // is added in list order.
    for (int i = 0; i < m_footerSummaries.size(); ++i)
        if (sameName(m_footerSummaries[i].shownUnder(), visibleColumn(modelColumn).fieldName))
            texts.append(summaryText(SummaryPlace::Footer, i));
    // Several summaries under one column are separated by two spaces.
    return texts.join(QStringLiteral("  "));
}

QString GridModel::groupFooterText(int group, int modelColumn) const
{
    if (modelColumn < 0 || modelColumn >= m_visible.size())
        return {};
    QStringList texts;
    for (int i = 0; i < m_groupSummaries.size(); ++i)
        if (sameName(m_groupSummaries[i].shownUnder(), visibleColumn(modelColumn).fieldName))
            texts.append(summaryText(SummaryPlace::GroupFooter, i, group));
    return texts.join(QStringLiteral("  "));
}

// --- editing -------------------------------------------------------------------

void GridModel::setEditable(bool on)
{
    m_editable = on;
    // Editability changes the flags of every cell, so all top-level rows are announced; the group
    // children are not included in this range.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void GridModel::setNewItemRowVisible(bool on)
{
    if (m_newItemRow == on)
        return;
    // m_changing covers the announcement so views ignore current-row moves it causes; the flag is
    // flipped between begin and end so that rowCount gives the new count when endInsertRows or
    // endRemoveRows runs.
    m_changing = true;
    if (on) {
        beginInsertRows({}, 0, 0);
        m_newItemRow = true;
        m_changing = false;
        endInsertRows();
    } else {
        beginRemoveRows({}, 0, 0);
        m_newItemRow = false;
        m_changing = false;
        endRemoveRows();
    }
}

bool GridModel::canEditColumn(int modelColumn) const
{
    if (!m_dataSet)
        return false; // lines read lazily are only shown
    const int field = fieldOfColumn(modelColumn);
    // A column is editable only when the grid allows edits, the dataset can be modified, and the
    // field exists and is not read-only.
    if (!m_editable || !m_canModify || field < 0 || m_dataSet->fields()[field].readOnly)
        return false;
    // With automatic editing off only code puts the row into editing.
    return !m_dataSource || m_dataSource->autoEdit() || m_dataSet->isEditing();
}

bool GridModel::showsEditBuffer(int dataSetRow) const
{
    // Only a stored row in Edit state shows its buffer; an inserted row shows its buffer through
    // the new-item row instead.
    return m_dataSet && m_dataSet->state() == db::DataSetState::Edit && dataSetRow == m_dataSet->currentRow();
}

// --- rows ----------------------------------------------------------------------

int GridModel::shownRowCount() const
{
    return m_rows ? m_rows->shownLineCount(m_layout) : 0;
}

int GridModel::rootRowCount() const
{
    // Grouped, the top level holds one group row and, with group summaries, one footer row per
    // group; ungrouped it holds one row per line in the order.
    const int lines = m_layout.grouped ? groupCount() * groupStride() : int(m_layout.order.size());
    return (m_newItemRow ? 1 : 0) + lines;
}

GridModel::RootRow GridModel::decodeRootRow(int row) const
{
    // Example: with a new-item row and stride 2, row 4 gives r = 3, odd, so a GroupFooter of group
    // 1; row 3 gives r = 2, the Group row of group 1.
    const int r = row - (m_newItemRow ? 1 : 0);
    if (r < 0)
        return {RowKind::NewItem, -1, -1};
    if (!m_layout.grouped)
        return {RowKind::Data, -1, r};
    const int stride = groupStride();
    return {stride == 2 && r % 2 == 1 ? RowKind::GroupFooter : RowKind::Group, r / stride, -1};
}

GridModel::RowKind GridModel::rowKind(const QModelIndex& index) const
{
    if (!index.isValid())
        return RowKind::Data;
    // Children of group rows carry their group plus one as internal id; top-level rows carry 0.
    if (index.internalId() != 0)
        return RowKind::Data;
    return decodeRootRow(index.row()).kind;
}

int GridModel::dataSetRow(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this || !m_rows)
        return -1;
    if (index.internalId() != 0) {
        // A child's row is its place within the group, so its position in the layout is the
        // group's first position plus the row.
        const int group = int(index.internalId()) - 1;
        return m_rows->lineAtPosition(m_layout, m_layout.groupBegin.value(group) + index.row());
    }
    const RootRow root = decodeRootRow(index.row());
    // Group and footer rows, and the new-item row, have no dataset row and give -1.
    return root.kind == RowKind::Data ? m_rows->lineAtPosition(m_layout, root.position) : -1;
}

QModelIndex GridModel::indexOfDataSetRow(int row, int column) const
{
    // A line filtered out has no position and so no index.
    const int position = m_rows ? m_rows->positionOfLine(m_layout, row) : -1;
    if (position < 0)
        return {};
    if (!m_layout.grouped)
        return index(position + (m_newItemRow ? 1 : 0), column);
    const int group = m_layout.groupOfPosition(position);
    // Grouped lines are children of their group, with the same internal id that dataSetRow and
    // parent decode.
    return createIndex(position - m_layout.groupBegin[group], column, quintptr(group + 1));
}

QModelIndex GridModel::newItemIndex(int column) const
{
    return m_newItemRow ? index(0, column) : QModelIndex();
}

int GridModel::groupOf(const QModelIndex& index) const
{
    if (!index.isValid() || !m_layout.grouped)
        return -1;
    if (index.internalId() != 0)
        return int(index.internalId()) - 1;
    return decodeRootRow(index.row()).group;
}

QModelIndex GridModel::groupIndex(int group) const
{
    if (group < 0 || group >= groupCount())
        return {};
    return createIndex((m_newItemRow ? 1 : 0) + group * groupStride(), 0, quintptr(0));
}

int GridModel::firstDataSetRowOfGroup(int group) const
{
    // An empty group has no first line; -1 is returned instead of reading past the group.
    if (group < 0 || group >= groupCount() || m_layout.groupSize(group) == 0)
        return -1;
    return m_rows->lineAtPosition(m_layout, m_layout.groupBegin[group]);
}

QString GridModel::groupCaption(int group) const
{
    if (!m_rows || group < 0 || group >= groupCount())
        return {};
    // The row source gives no text for a group it cannot name, and the caption is then empty.
    const std::optional<QString> value = m_rows->groupText(m_layout, group, m_groupField);
    if (!value)
        return {};
    QString caption = m_groupField;
    // Searches all columns, hidden ones too, so a grouped-by hidden column still lends its
    // caption; without a match the field name itself is the caption.
    for (const GridColumn& column : m_columns)
        if (sameName(column.fieldName, m_groupField)) {
            caption = column.caption;
            break;
        }
    return caption + QStringLiteral(" : ") + *value;
}

// --- QAbstractItemModel --------------------------------------------------------

QModelIndex GridModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= columnCount())
        return {};
    if (!parent.isValid())
        return row < rootRowCount() ? createIndex(row, column, quintptr(0)) : QModelIndex();
    // Only a Group row in column 0 has children; footers, lines and other columns report none.
    if (parent.model() != this || parent.internalId() != 0 || parent.column() != 0)
        return {};
    const RootRow root = decodeRootRow(parent.row());
    if (root.kind != RowKind::Group || row >= m_layout.groupSize(root.group))
        return {};
    return createIndex(row, column, quintptr(root.group + 1));
}

QModelIndex GridModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    // A line's parent is its group row, rebuilt from the group stored in the internal id.
    return groupIndex(int(child.internalId()) - 1);
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return rootRowCount();
    // Children are listed under column 0 only, as Qt views expect for trees.
    if (parent.column() > 0 || parent.internalId() != 0)
        return 0;
    const RootRow root = decodeRootRow(parent.row());
    return root.kind == RowKind::Group ? m_layout.groupSize(root.group) : 0;
}

int GridModel::columnCount(const QModelIndex&) const
{
    return int(m_visible.size());
}

Qt::Alignment GridModel::alignmentOf(int modelColumn) const
{
    const db::FieldDef* def = fieldDefOfColumn(modelColumn);
    // Numbers align right and every other type left.
    const bool number = def && (def->type == db::FieldType::Integer || def->type == db::FieldType::Double);
    return (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

QVariant GridModel::lineData(int dataSetRow, int modelColumn, int role, bool fromBuffer) const
{
    const int field = fieldOfColumn(modelColumn);
    // Only display, edit and check-state roles carry cell content; any other role and any
    // fieldless column give null.
    if (field < 0 || (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::CheckStateRole))
        return {};
    const db::FieldDef& def = m_rows->fields()[field];
    const bool boolean = def.type == db::FieldType::Boolean;
    if (fromBuffer) {
        // The row being edited or inserted shows what is typed, not what is stored.
        switch (role) {
        case Qt::DisplayRole:
            // Boolean fields show a check box only, so they give no display text.
            return boolean ? QVariant() : QVariant(m_dataSet->displayText(def.name));
        case Qt::EditRole:
            return editTextOf(def, m_dataSet->value(def.name));
        default:
            // The check state is only answered for boolean fields; others give null for it.
            return boolean ? QVariant(m_dataSet->asBoolean(def.name) ? Qt::Checked : Qt::Unchecked)
                           : QVariant();
        }
    }
    // Reading a line may read its group's block of lines; a failure shows an
    // empty cell rather than leaving the paint by an exception.
    RowSource::LineRef line;
    try {
        // lineAt may read a block of lines from the grouped source, which can throw DbError.
        line = m_rows->lineAt(m_layout, dataSetRow);
    } catch (const db::DbError&) {
        return {};
    }
    if (!line.dataSet)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return boolean ? QVariant() : QVariant(line.dataSet->displayText(line.row, field));
    case Qt::EditRole:
        return editTextOf(def, line.dataSet->storedValue(line.row, field));
    default:
        if (!boolean)
            return {};
        return line.dataSet->storedValue(line.row, field).toBool() ? Qt::Checked : Qt::Unchecked;
    }
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.model() != this || !m_rows)
        return {};
    const RowKind kind = rowKind(index);
    // The row kind is answered before any content, so delegates can style group and footer rows.
    if (role == RowKindRole)
        return int(kind);
    if (role == Qt::TextAlignmentRole)
        return int(kind == RowKind::Group ? Qt::AlignLeft | Qt::AlignVCenter : alignmentOf(index.column()));
    switch (kind) {
    case RowKind::Data: {
        const int row = rowBeforePendingChange(dataSetRow(index));
        // The layout is rebuilt on every change of the rows; the source's guard
        // only keeps a half-read dataset from crashing a paint.
        if (row < 0)
            return {};
        return lineData(row, index.column(), role, showsEditBuffer(row));
    }
    case RowKind::NewItem:
        if (!m_dataSet || m_dataSet->state() != db::DataSetState::Insert)
            return {};
        // The new-item row has no stored line; -1 with fromBuffer true reads the dataset's insert
        // buffer.
        return lineData(-1, index.column(), role, true);
    case RowKind::Group:
        // Only column 0 holds the caption; other cells of the group row stay empty.
        if (role == Qt::DisplayRole && index.column() == 0)
            return groupCaption(groupOf(index));
        return {};
    case RowKind::GroupFooter:
        if (role == Qt::DisplayRole)
            return groupFooterText(groupOf(index), index.column());
        return {};
    }
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || !m_rows)
        return Qt::NoItemFlags;
    switch (rowKind(index)) {
    case RowKind::Group:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    case RowKind::GroupFooter:
        // Not enabled, so that neither the mouse nor the keys can focus it.
        return Qt::ItemNeverHasChildren;
    case RowKind::Data:
    case RowKind::NewItem: {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
        // Data and new-item rows get the same editability; a boolean field is toggled by its check
        // box rather than an editor.
        if (canEditColumn(index.column())) {
            const bool boolean =
                m_dataSet->fields()[fieldOfColumn(index.column())].type == db::FieldType::Boolean;
            f |= boolean ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
        }
        return f;
    }
    }
    return Qt::NoItemFlags;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_visible.size())
        return {};
    if (role == Qt::DisplayRole)
        return visibleColumn(section).caption;
    if (role == Qt::TextAlignmentRole)
        return int(alignmentOf(section));
    return {};
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole && role != Qt::CheckStateRole)
        return false;
    // Group and footer rows, non-editable columns and unbound models are all refused here.
    if (!(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    // An editor closed without a change writes nothing (and starts no edit).
    if (role == Qt::EditRole && value.toString() == index.data(Qt::EditRole).toString())
        return true;
    // An error box shown while an editor commits can make the view commit again.
    if (m_writing)
        return false;
    m_writing = true;
    // The write runs inside the command runner when one is set; a runner's false becomes setData's
    // result.
    const auto write = [&] { writeCell(index, value, role); };
    bool ok = true;
    try {
        if (m_runCommand)
            ok = m_runCommand(write);
        else
            write();
    } catch (...) {
        // The reentrancy guard is released before the exception leaves, or every later edit would
        // be refused.
        m_writing = false;
        throw;
    }
    m_writing = false;
    return ok;
}

void GridModel::writeCell(const QModelIndex& index, const QVariant& value, int role)
{
    db::DataSet* ds = m_dataSet;
    const QString name = ds->fields()[fieldOfColumn(index.column())].name;
    bool started = false;
    if (rowKind(index) == RowKind::NewItem) {
        // Typing into the new-item row starts an insert unless one is already under way.
        if (ds->state() != db::DataSetState::Insert)
            ds->insert();
    } else {
        const int row = dataSetRow(index);
        // Moving to the row stores a pending edit or insert of another row first.
        if (row != ds->currentRow() || ds->state() == db::DataSetState::Insert)
            ds->setCurrentRow(row);
        if (!ds->isEditing()) {
            ds->edit();
            // started records that this write opened the edit, so only then is it posted or
            // cancelled here.
            started = true;
        }
    }
    try {
        if (role == Qt::CheckStateRole)
            ds->setValue(name, value.toInt() == Qt::Checked);
        else
            ds->setText(name, value.toString());
    } catch (...) {
        if (started)
            ds->cancel();
        throw;
    }
    // A cell edited from browsing is stored at once; a row the user put into
    // editing or inserting is stored by the navigator or by leaving the row.
    if (started)
        ds->post();
}

// --- following the dataset -----------------------------------------------------

void GridModel::rebuild(const std::function<void()>& change)
{
    m_changing = true;
    // change runs between begin and end, so views never read rows from the new settings through
    // the old layout.
    beginResetModel();
    if (change)
        change();
    relayout();
    m_changing = false;
    endResetModel();
    // Sent after the reset ends, so listeners read summaries that match the new rows.
    emit summariesChanged();
}

void GridModel::relayout()
{
    resolveFields();
    m_canModify = false;
    // Reset on every relayout so that no row from the previous layout is shown as edited.
    m_editedRow = -1;
    if (m_dataSet && m_dataSet->isOpen()) {
        try {
            // canModify may throw; the model then stays read-only instead of failing the reset.
            m_canModify = m_dataSet->canModify();
        } catch (const db::DbError&) {
            m_canModify = false;
        }
    }
    if (m_dataSet && m_dataSet->state() == db::DataSetState::Edit)
        m_editedRow = m_dataSet->currentRow();
    // An unbound model gets an empty layout, which gives zero rows and groups.
    m_layout = m_rows ? m_rows->layOut(m_filter, m_groupField, m_sortField, m_sortOrder) : RowLayout();
    computeSummaries();
}

int GridModel::rowBeforePendingChange(int row) const
{
    // The dataset announces a new or removed row after the fact. Until the model
    // has announced it too, its old rows must still read the old values.
    if (m_pendingDelta == 0 || row < m_pendingRow)
        return row;
    if (m_pendingDelta < 0)
        return row == m_pendingRow ? -1 : row - 1;
    return row + 1;
}

bool GridModel::isPlainLayout() const
{
    // A sort field that names no line field sorts nothing, so it still counts as plain.
    return !m_layout.grouped && m_filter.isEmpty() &&
           (m_sortField.isEmpty() || !m_rows || m_rows->fieldIndex(m_sortField) < 0);
}

void GridModel::emitRowChanged(const QModelIndex& first)
{
    if (first.isValid())
        emit dataChanged(first, first.siblingAtColumn(columnCount() - 1));
}

void GridModel::onRowChanged(int row)
{
    if (!isPlainLayout()) {
        // Outside a plain layout the changed row may move, leave the filter or change its group,
        // so the whole layout is rebuilt.
        rebuild(); // the row may move to another place or group, or leave the filter
        return;
    }
    emitRowChanged(indexOfDataSetRow(row));
    // Even a plain change can alter the sums, so summaries are recomputed every time.
    computeSummaries();
    emit summariesChanged();
}

void GridModel::onRowInserted(int row)
{
    // An insert at the end, row equal to the order's size, is still announced as a single row.
    if (!isPlainLayout() || row < 0 || row > m_layout.order.size()) {
        rebuild();
        return;
    }
    const int at = row + (m_newItemRow ? 1 : 0);
    m_pendingRow = row;
    // During beginInsertRows views may still read the old rows; the pending delta shifts their
    // reads past the new dataset row.
    m_pendingDelta = +1;
    m_changing = true;
    beginInsertRows({}, at, at);
    // Cleared before relayout, because the new layout already counts the inserted row.
    m_pendingDelta = 0;
    relayout();
    m_changing = false;
    endInsertRows();
    emit summariesChanged();
}

void GridModel::onRowRemoved(int row)
{
    // Unlike insertion, a removed row must lie inside the current order.
    if (!isPlainLayout() || row < 0 || row >= m_layout.order.size()) {
        rebuild();
        return;
    }
    const int at = row + (m_newItemRow ? 1 : 0);
    m_pendingRow = row;
    // The delta of -1 makes the removed row read as empty and later rows read one dataset row
    // further down while the removal is announced.
    m_pendingDelta = -1;
    m_changing = true;
    beginRemoveRows({}, at, at);
    m_pendingDelta = 0;
    relayout();
    m_changing = false;
    endRemoveRows();
    emit summariesChanged();
}

void GridModel::onStateChanged(db::DataSetState state)
{
    if (m_newItemRow)
        emitRowChanged(newItemIndex());
    const int previous = m_editedRow;
    m_editedRow = state == db::DataSetState::Edit ? m_dataSet->currentRow() : -1;
    // The previously edited row is repainted to drop its buffer, unless it no longer exists in the
    // dataset.
    if (previous >= 0 && previous != m_editedRow && previous < m_dataSet->recordCount())
        emitRowChanged(indexOfDataSetRow(previous));
    if (m_editedRow >= 0)
        emitRowChanged(indexOfDataSetRow(m_editedRow));
}

void GridModel::onFieldChanged()
{
    // Only the row whose buffer is visible needs repainting when a field of that buffer changes.
    if (m_dataSet->state() == db::DataSetState::Insert)
        emitRowChanged(newItemIndex());
    else if (m_dataSet->state() == db::DataSetState::Edit)
        emitRowChanged(indexOfDataSetRow(m_dataSet->currentRow()));
}

} // namespace grid
