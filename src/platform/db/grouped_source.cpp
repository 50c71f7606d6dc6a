/*
 * Serves a large grouped query to a view without reading all of its rows. open runs one aggregate
 * statement for each group's key, row count and sums, merges the empty and NULL groups, applies
 * marks, and orders the groups by the view's comparison. rowAt reads rows lazily: for a group not
 * yet cached, loadBlockFrom reads that group and the unread groups after it in one parameterised
 * statement, files each row under its group and sorts the rows within each group. Blocks live in
 * m_blocks, are found through m_blockOfGroup, are stamped from m_useClock and are evicted least
 * recently used first. Reordering or rereading the groups drops every block, because blocks
 * address groups by index.
 */
#include "platform/db/grouped_source.h"

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <numeric>

namespace db {

namespace {

// How many groups, and about how many rows, one statement reads: a screen's
// worth and more, so that scrolling on reads one statement per page or less.

// The key as the database compares it (COLLATE NOCASE folds ASCII letters only),
// so that a row finds the group the aggregate counted it in.
QString foldedKey(const QString& key)
{
    // Example: "ab-é" becomes "AB-é". The length never changes, which lets findGroup compare sizes
    // before folding.
    QString folded = key;
    for (QChar& c : folded)
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(c.unicode() - 'a' + 'A');
    return folded;
}

QString keyText(const QVariant& value)
{
    // A NULL group value and an empty text both give an empty key, so both land in the single
    // empty group.
    return value.isNull() ? QString() : value.toString();
}

} // namespace

GroupedSource::GroupedSource(Connection* connection, QObject* parent)
    : QObject(parent), m_connection(connection)
{
}

GroupedSource::~GroupedSource() = default;

// --- what is read ------------------------------------------------------------------

void GroupedSource::setGroupStatement(const QString& sql, const QStringList& summedFields)
{
    // Takes effect at the next open or refresh. The statement must yield exactly two columns plus
    // one per summed field.
    m_groupSql = sql;
    m_summedFields = summedFields;
}

void GroupedSource::setRowStatement(const QString& select, const QString& groupColumn,
                                    const QString& rowOrder)
{
    m_rowSelect = select;
    m_groupColumn = groupColumn;
    m_rowOrder = rowOrder;
}

void GroupedSource::setFieldDefs(const FieldDefs& defs)
{
    m_fields = defs;
}

int GroupedSource::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void GroupedSource::setDisplayFormat(const QString& name, const QString& format)
{
    const int i = fieldIndex(name);
    if (i >= 0)
        m_fields[i].displayFormat = format;
    // Also passed to each cached block's dataset, so rows already read show the new mask. Blocks
    // read later get it through m_fields.
    for (const auto& block : m_blocks)
        block->rows->setDisplayFormat(name, format);
}

void GroupedSource::setOrdering(const TextCompare& groups, const ValueCompare& values)
{
    m_compareKeys = groups;
    m_compareValues = values;
    // Before open, only the comparisons are stored; readGroups orders the groups by them when it
    // reads them.
    if (!m_open)
        return;
    // Blocks are dropped because they refer to groups by index, and reordering moves those
    // indices.
    dropBlocks();
    orderGroups();
    emit rowsReset();
}

void GroupedSource::setRowOrder(const QString& fieldName, Qt::SortOrder order)
{
    m_sortField = fieldName;
    m_sortOrder = order;
    // Re-sorts the cached blocks in place without running a statement; blocks read later are
    // sorted as they arrive.
    for (const auto& block : m_blocks)
        sortBlock(*block);
}

// --- opening -----------------------------------------------------------------------

void GroupedSource::open()
{
    if (m_open)
        return;
    if (!m_connection || !m_connection->isOpen())
        throw DbError(
            m_connection ? m_connection->notOpenText()
                         : QCoreApplication::translate(
                               "db::GroupedSource", "No database is open, so nothing can be read or saved."));
    if (beforeOpenHandler)
        beforeOpenHandler();
    // readGroups may throw DbError. m_open is set only after it returns, so a failed open leaves
    // the source closed.
    readGroups();
    m_open = true;
    emit rowsReset();
    emit opened();
}

void GroupedSource::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_groups.clear();
    m_totalRows = 0;
    dropBlocks();
    emit rowsReset();
    emit closed();
}

void GroupedSource::refresh()
{
    // refresh on a closed source simply opens it.
    if (!m_open) {
        open();
        return;
    }
    readGroups();
    emit rowsReset();
}

void GroupedSource::readGroups()
{
    // Read as a dataset of fixed fields, so that the rows come through the typed
    // columns (straight from SQLite on a file) rather than a variant per cell.
    // The statement's columns are named here, whatever it calls them.
    const int sums = int(m_summedFields.size());
    FieldDefs defs{{QStringLiteral("group_value"), FieldType::Text},
                   {QStringLiteral("group_rows"), FieldType::Integer}};
    for (int i = 0; i < sums; ++i)
        defs.append({QStringLiteral("group_sum_%1").arg(i), FieldType::Double});
    QStringList names;
    for (const FieldDef& def : std::as_const(defs))
        names.append(def.name);
    QueryDataSet statement(m_connection);
    statement.setObjectName(objectName());
    statement.setFieldDefs(defs);
    // Example: with summedFields {"amount", "tax"} this runs WITH group_rows_read(group_value,
    // group_rows, group_sum_0, group_sum_1) AS (<group sql>) SELECT * FROM group_rows_read.
    statement.setSql(QStringLiteral("WITH group_rows_read(%1) AS (%2) SELECT * FROM group_rows_read")
                         .arg(names.join(QStringLiteral(", ")), m_groupSql));
    statement.open();

    QVector<Group> groups;
    groups.reserve(statement.recordCount());
    // Index in groups of the first empty-key group, or -1 while none has been seen.
    int emptyGroup = -1;
    for (int r = 0; r < statement.recordCount(); ++r) {
        Group group;
        group.key = keyText(statement.storedValue(r, 0));
        group.size = statement.storedValue(r, 1).toInt();
        group.sums.resize(sums);
        for (int i = 0; i < sums; ++i)
            group.sums[i] = statement.storedValue(r, 2 + i).toDouble(); // an empty sum reads as 0
        // A missing value and an empty text are one group, as in the grid.
        if (group.key.isEmpty()) {
            // Example: a NULL group of 3 rows followed by an empty-text group of 2 becomes one
            // group of 5 at the first one's place, with its sums added.
            if (emptyGroup >= 0) {
                groups[emptyGroup].size += group.size;
                for (int i = 0; i < sums; ++i)
                    groups[emptyGroup].sums[i] += group.sums[i];
                continue;
            }
            emptyGroup = int(groups.size());
        }
        groups.append(std::move(group));
    }
    // Marks are applied to the new list, and the blocks are dropped before m_groups is replaced,
    // since their group indices refer to the old list.
    readMarks(groups);
    dropBlocks();
    m_groups = std::move(groups);
    orderGroups();
}

void GroupedSource::readMarks(QVector<Group>& groups) const
{
    if (m_markSql.isEmpty())
        return;
    QueryDataSet statement(m_connection);
    statement.setObjectName(objectName());
    statement.setFieldDefs({{QStringLiteral("group_value"), FieldType::Text},
                            {QStringLiteral("group_weight"), FieldType::Double},
                            {QStringLiteral("group_label"), FieldType::Text}});
    statement.setSql(QStringLiteral("WITH group_marks_read(group_value, group_weight, group_label) AS (%1) "
                                    "SELECT * FROM group_marks_read")
                         .arg(m_markSql));
    statement.open();
    if (statement.recordCount() == 0)
        return;
    // Found by hashing: a table of issued documents marks every group.
    QHash<QString, int> groupOfKey;
    groupOfKey.reserve(groups.size());
    for (int g = 0; g < groups.size(); ++g)
        groupOfKey.insert(groups[g].key, g);
    // Exact keys are unique here because the empty keys were merged, so groupOfKey maps each key
    // to one group.
    QHash<QString, int> groupOfFoldedKey; // made when a mark first needs it
    for (int r = 0; r < statement.recordCount(); ++r) {
        const QString key = keyText(statement.storedValue(r, 0));
        int g = groupOfKey.value(key, -1);
        if (g < 0) {
            if (groupOfFoldedKey.isEmpty()) {
                // The first of groups equal but for letter case, in the statement's order.
                for (int k = int(groups.size()) - 1; k >= 0; --k)
                    groupOfFoldedKey.insert(foldedKey(groups[k].key), k);
            }
            // A mark that matches no group, exactly or by folded key, is skipped.
            g = groupOfFoldedKey.value(foldedKey(key), -1);
            if (g < 0)
                continue;
        }
        const QVariant weight = statement.storedValue(r, 1);
        // A NULL weight means 1. A later row for the same group overwrites an earlier row's weight
        // and label.
        groups[g].weight = weight.isNull() ? 1.0 : weight.toDouble();
        groups[g].label = statement.storedValue(r, 2).toString();
    }
}

void GroupedSource::orderGroups()
{
    if (m_compareKeys) {
        auto before = [this](const Group& a, const Group& b) { return m_compareKeys(a.key, b.key) < 0; };
        // The is_sorted check skips sorting when the statement already returned the view's order.
        // stable_sort keeps the statement's order among keys that compare equal.
        if (!std::is_sorted(m_groups.cbegin(), m_groups.cend(), before))
            std::stable_sort(m_groups.begin(), m_groups.end(), before);
    }
    // The total row count is the sum of the group sizes from the aggregate, not of the rows
    // actually read.
    m_totalRows = 0;
    for (const Group& group : std::as_const(m_groups))
        m_totalRows += group.size;
}

// --- groups ------------------------------------------------------------------------

double GroupedSource::groupSum(int group, const QString& field) const
{
    // An out-of-range group gives 0, and so does an unknown field, through groupSumAt(-1).
    if (group < 0 || group >= m_groups.size())
        return 0.0;
    return groupSumAt(group, summedFieldIndex(field));
}

int GroupedSource::summedFieldIndex(const QString& field) const
{
    for (int i = 0; i < m_summedFields.size(); ++i)
        if (m_summedFields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int GroupedSource::findGroup(const QString& key) const
{
    // Groups stand in the view's order, so the exact one is found by halving.
    if (m_compareKeys) {
        const auto before = [this](const Group& group, const QString& k) {
            return m_compareKeys(group.key, k) < 0;
        };
        // lower_bound needs m_groups to be sorted by m_compareKeys, which orderGroups keeps. Only
        // an exact key at the found place counts; anything else falls through to the case-folded
        // search.
        const auto at = std::lower_bound(m_groups.cbegin(), m_groups.cend(), key, before);
        if (at != m_groups.cend() && at->key == key)
            return int(at - m_groups.cbegin());
    } else {
        for (int g = 0; g < m_groups.size(); ++g)
            if (m_groups[g].key == key)
                return g;
    }
    // Fallback: the first group, in the current order, that equals the key ignoring ASCII letter
    // case. The size check skips folding keys that cannot match.
    const QString folded = foldedKey(key);
    for (int g = 0; g < m_groups.size(); ++g)
        if (m_groups[g].key.size() == key.size() && foldedKey(m_groups[g].key) == folded)
            return g;
    return -1;
}

// --- rows --------------------------------------------------------------------------

GroupedSource::RowRef GroupedSource::rowAt(int group, int position)
{
    if (!m_open || group < 0 || group >= m_groups.size() || position < 0)
        return {};
    int b = m_blockOfGroup.value(group, -1);
    if (b < 0) {
        // loadBlockFrom always maps the requested group on success and may throw DbError on
        // failure. The check after it guards the lookup.
        loadBlockFrom(group);
        b = m_blockOfGroup.value(group, -1);
        if (b < 0)
            return {};
    }
    Block& block = *m_blocks[b];
    // Stamps the block for the least-recently-used eviction in evictBeyondLimit.
    block.lastUse = ++m_useClock;
    const int i = group - block.firstGroup;
    // Example: begin = {0, 4, 6} for a block's two groups. For the second group, position 1 gives
    // at = 5, while position 2 gives 6, which is past its end.
    const int at = block.begin[i] + position;
    if (at >= block.begin[i + 1])
        return {};
    return {block.rows.get(), block.order[at], block.statementPosition[at]};
}

void GroupedSource::loadBlockFrom(int group)
{
    // The group and the ones after it that are not read yet, up to a block's size.
    QVariantList keys;
    bool emptyKey = false;
    int last = group;
    int rows = 0;
    for (int g = group; g < m_groups.size(); ++g) {
        // The requested group is always taken, even if it alone passes the row limit. Later groups
        // stop at the first one already cached or the first that would pass either limit. Example:
        // with 300 rows and groups of 120, 150 and 80, the block takes the first two groups (270
        // rows).
        if (g > group &&
            (isGroupLoaded(g) || keys.size() >= m_groupsPerBlock || rows + m_groups[g].size > m_rowsPerBlock))
            break;
        // An empty text, not a null one, which would bind as NULL and match nothing.
        keys.append(m_groups[g].key.isEmpty() ? QStringLiteral("") : m_groups[g].key);
        emptyKey = emptyKey || m_groups[g].key.isEmpty();
        rows += m_groups[g].size;
        last = g;
    }
    QString placeholders = QStringLiteral("?");
    for (int i = 1; i < keys.size(); ++i)
        placeholders += QStringLiteral(", ?");
    QString condition = m_groupColumn + QStringLiteral(" IN (") + placeholders + u')';
    // NULL never satisfies IN, so when the empty key is requested, rows whose group column is NULL
    // are added explicitly.
    if (emptyKey)
        condition = u'(' + condition + QStringLiteral(" OR ") + m_groupColumn + QStringLiteral(" IS NULL)");

    auto block = std::make_unique<Block>();
    block->rows = std::make_unique<QueryDataSet>(m_connection);
    block->rows->setObjectName(objectName());
    block->rows->setFieldDefs(m_fields);
    block->rows->setSql(m_rowSelect + QStringLiteral("\nWHERE ") + condition + QStringLiteral("\nORDER BY ") +
                        m_rowOrder);
    block->rows->setParameters(keys);
    block->rows->open();
    ++m_statementsRun;
    block->firstGroup = group;
    block->lastGroup = last;

    // Each row to its group, in the statement's order: the group of its very key,
    // else the one the database counted it in (equal but for letter case).
    const int groups = last - group + 1;
    QHash<QString, int> groupOfKey;
    QHash<QString, int> groupOfFoldedKey;
    // Filled from the last group back, so among groups sharing a folded key the earliest one wins.
    for (int g = last; g >= group; --g) {
        groupOfKey.insert(m_groups[g].key, g);
        groupOfFoldedKey.insert(foldedKey(m_groups[g].key), g);
    }
    const DataSet& ds = *block->rows;
    const int keyField = ds.fieldIndex(m_groupField);
    QVector<QVector<int>> rowsOfGroup(groups);
    // If the group field is missing from the dataset's fields, no row is filed, and every group of
    // the block reads as empty.
    for (int r = 0; keyField >= 0 && r < ds.recordCount(); ++r) {
        const QString key = keyText(ds.storedValue(r, keyField));
        int g = groupOfKey.value(key, -1);
        if (g < 0)
            g = groupOfFoldedKey.value(foldedKey(key), -1);
        // A row whose key falls outside this block's groups is held in the dataset but never
        // reached through rowAt.
        if (g >= group && g <= last)
            rowsOfGroup[g - group].append(r);
    }
    block->begin.resize(groups + 1);
    for (int i = 0; i < groups; ++i) {
        block->begin[i] = int(block->order.size());
        for (int p = 0; p < rowsOfGroup[i].size(); ++p) {
            block->order.append(rowsOfGroup[i][p]);
            // p is the row's place within its group in the statement's order; sortBlock uses it to
            // restore that order.
            block->statementPosition.append(p);
        }
    }
    block->begin[groups] = int(block->order.size());
    sortBlock(*block);
    block->lastUse = ++m_useClock;

    const Block* added = block.get();
    m_blocks.push_back(std::move(block));
    for (int g = group; g <= last; ++g)
        m_blockOfGroup.insert(g, int(m_blocks.size()) - 1);
    // The new block is passed so that eviction never drops what rowAt is about to read from.
    evictBeyondLimit(added);
    emit rowsRead();
}

void GroupedSource::sortBlock(Block& block) const
{
    const DataSet& ds = *block.rows;
    // -1 means no sort: either no sort field is set, no value comparison is given, or the field is
    // unknown.
    const int field = m_sortField.isEmpty() || !m_compareValues ? -1 : ds.fieldIndex(m_sortField);
    const int groups = int(block.begin.size()) - 1;
    // Back to the statement's order first, so that a stable sort keeps it among equals.
    for (int i = 0; i < groups; ++i) {
        const int from = block.begin[i];
        const int to = block.begin[i + 1];
        QVector<int> places(to - from);
        std::iota(places.begin(), places.end(), from);
        // Sorting by statementPosition puts this group's slots back in statement order, whatever
        // an earlier sort did.
        std::sort(places.begin(), places.end(),
                  [&](int a, int b) { return block.statementPosition[a] < block.statementPosition[b]; });
        QVector<int> order(to - from);
        QVector<int> position(to - from);
        for (int k = 0; k < places.size(); ++k) {
            order[k] = block.order[places[k]];
            position[k] = block.statementPosition[places[k]];
        }
        if (field >= 0) {
            QVector<int> idx(order.size());
            std::iota(idx.begin(), idx.end(), 0);
            const bool descending = m_sortOrder == Qt::DescendingOrder;
            // Example: the values 5, 3, 5 sorted descending give 5, 5, 3, and the two fives keep
            // their statement order.
            std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) {
                const int c =
                    m_compareValues(ds.storedValue(order[a], field), ds.storedValue(order[b], field));
                return descending ? c > 0 : c < 0;
            });
            QVector<int> sortedOrder(order.size());
            QVector<int> sortedPosition(order.size());
            for (int k = 0; k < idx.size(); ++k) {
                sortedOrder[k] = order[idx[k]];
                sortedPosition[k] = position[idx[k]];
            }
            order.swap(sortedOrder);
            position.swap(sortedPosition);
        }
        std::copy(order.cbegin(), order.cend(), block.order.begin() + from);
        std::copy(position.cbegin(), position.cend(), block.statementPosition.begin() + from);
    }
}

void GroupedSource::dropBlocks()
{
    m_blocks.clear();
    m_blockOfGroup.clear();
}

void GroupedSource::evictBeyondLimit(const Block* keep)
{
    int held = cachedRowCount();
    // Below or at the limit, nothing is evicted.
    if (held <= m_cacheLimit)
        return;
    // Least recently used first; the block just read stays whatever its size.
    std::vector<std::unique_ptr<Block>*> byAge;
    for (auto& b : m_blocks)
        byAge.push_back(&b);
    std::sort(byAge.begin(), byAge.end(), [](auto* a, auto* b) { return (*a)->lastUse < (*b)->lastUse; });
    for (auto* b : byAge) {
        if (held <= m_cacheLimit)
            break;
        // Skipping the kept block can leave the cache above the limit when that block alone
        // exceeds it.
        if (b->get() == keep)
            continue;
        held -= (*b)->rows->recordCount();
        // Reset slots stay as nulls until the erase below, so the pointers in byAge stay valid
        // during the loop.
        b->reset();
    }
    m_blocks.erase(std::remove(m_blocks.begin(), m_blocks.end(), nullptr), m_blocks.end());
    // Erasing shifts block indices, so the group-to-block map is rebuilt from each block's group
    // range.
    m_blockOfGroup.clear();
    for (int i = 0; i < int(m_blocks.size()); ++i)
        for (int g = m_blocks[i]->firstGroup; g <= m_blocks[i]->lastGroup; ++g)
            m_blockOfGroup.insert(g, i);
}

void GroupedSource::forEachCachedRow(const std::function<void(const DataSet&, int)>& visit) const
{
    // Visits every row each block's dataset holds, in dataset order, including rows not filed
    // under any group.
    for (const auto& block : m_blocks)
        for (int r = 0; r < block->rows->recordCount(); ++r)
            visit(*block->rows, r);
}

int GroupedSource::cachedRowCount() const
{
    int rows = 0;
    for (const auto& block : m_blocks)
        rows += block->rows->recordCount();
    return rows;
}

} // namespace db
