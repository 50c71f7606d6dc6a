#pragma once

#include "platform/db/field.h"

#include <Qt>

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

namespace db {

class Connection;
class DataSet;
class QueryDataSet;

// The rows of a large statement read group by group, as far as a view shows them
// (a "server mode" source): the groups, their row counts and sums come from one
// aggregate statement; the rows of a group are read only when asked for, a range
// of neighbouring groups per statement, and kept in a bounded cache.
//
// What it reads is described by the statements given to it:
//   - the group statement yields one row per group: the group's value, its row
//     count, then one sum per summed field, in the order of summedFields;
//   - the row statement is a SELECT without WHERE or ORDER BY; the source adds
//     "WHERE <groupColumn> IN (...)" and "ORDER BY <rowOrder>".
// The database compares the group column as it groups it (the same collation),
// so a group's rows are exactly those the aggregate counted. An empty group value
// stands for both an empty text and a missing one (NULL), as a grid groups them.
//
// Groups are ordered by their value as text with the comparison the view gives
// (setOrdering), whatever order the statement returns them in, so that they
// stand exactly where a grid over all rows would put them.
class GroupedSource : public QObject
{
    Q_OBJECT
public:
    explicit GroupedSource(Connection* connection, QObject* parent = nullptr);
    ~GroupedSource() override;

    // --- what is read ------------------------------------------------------
    void setGroupStatement(const QString& sql, const QStringList& summedFields);
    // The groups whose weight or label is not the default (weight 1, no label), named by a
    // second statement read with the groups, one row per group: its value, its weight (how its
    // sums count in the grand sums: 1 as they are, 0 not at all, -1 taken off; NULL for 1) and
    // its label (a text said of the group beside its value wherever the group is named, as its
    // row in a grid; empty or NULL for none). A group's own sums are always its rows' own. A
    // row finds its group by value as keys compare (letter case aside when no group has its
    // very value); one that finds none is left out. Kept apart from the group statement so
    // that marks held in another table are read in that table's own order, not looked up
    // group by group, and a table of ordinary groups yields no rows at all.
    void setGroupMarkStatement(const QString& sql) { m_markSql = sql; }
    void setRowStatement(const QString& select, const QString& groupColumn, const QString& rowOrder);
    // The fields of the rows (as a dataset's fixed fields) and the one holding the group's value.
    void setFieldDefs(const FieldDefs& defs);
    void setGroupField(const QString& name) { m_groupField = name; }
    QString groupField() const { return m_groupField; }
    const FieldDefs& fields() const { return m_fields; }
    int fieldIndex(const QString& name) const;
    void setDisplayFormat(const QString& name, const QString& format);
    QStringList summedFields() const { return m_summedFields; }
    // How groups (by their value as text) and rows (by a field's value) compare:
    // the view's own order. Until given, groups keep the statement's order.
    using TextCompare = std::function<int(const QString&, const QString&)>;
    using ValueCompare = std::function<int(const QVariant&, const QVariant&)>;
    void setOrdering(const TextCompare& groups, const ValueCompare& values);
    // Rows within each group sorted by a field (stable); empty keeps the statement's order.
    void setRowOrder(const QString& fieldName, Qt::SortOrder order);
    // How many rows the cache keeps at most (whole blocks are dropped, least recently used first).
    void setCacheLimit(int rows) { m_cacheLimit = rows; }
    // How many groups and rows one read takes at most (100 and 300 unless set):
    // a view reads the neighbourhood of what it shows; a reader that goes through
    // every group in order (an export) spends fewer statements with larger reads.
    void setBlockLimits(int groups, int rows)
    {
        m_groupsPerBlock = groups;
        m_rowsPerBlock = rows;
    }
    int groupsPerBlock() const { return m_groupsPerBlock; }
    int rowsPerBlock() const { return m_rowsPerBlock; }

    std::function<void()> beforeOpenHandler;

    // --- opening -----------------------------------------------------------
    void open(); // runs the group statement; throws DbError
    void close();
    void refresh(); // the groups read anew, the cache dropped
    bool isOpen() const { return m_open; }

    // --- groups ------------------------------------------------------------
    int groupCount() const { return int(m_groups.size()); }
    int rowCount() const { return m_totalRows; }
    QString groupKey(int group) const { return m_groups[group].key; }
    int groupSize(int group) const { return m_groups[group].size; }
    // The sum of a summed field over a group's rows (empty values count as 0); 0 for others.
    double groupSum(int group, const QString& field) const;
    // The same by the field's place among summedFields (-1 gives 0), for loops over many groups.
    int summedFieldIndex(const QString& field) const;
    double groupSumAt(int group, int summed) const { return summed < 0 ? 0.0 : m_groups[group].sums[summed]; }
    // How the group's sums count in the grand sums (see setGroupMarkStatement); 1 unless marked.
    double groupWeight(int group) const { return m_groups[group].weight; }
    // What is said of the group beside its value (see setGroupMarkStatement); empty unless marked.
    QString groupLabel(int group) const { return m_groups[group].label; }
    // The group whose value is this text exactly, else one equal but for letter case; -1 when none.
    int findGroup(const QString& key) const;

    // --- rows --------------------------------------------------------------
    // Where the row at `position` within `group` (in the row order) is held: its
    // dataset and row there, and its place in the statement's order within the
    // group. Reads the group's block when it is not cached (may throw DbError).
    // A group whose rows changed since the aggregate may hold fewer rows: the
    // dataset is then null.
    struct RowRef
    {
        const DataSet* dataSet = nullptr;
        int row = -1;
        int statementPosition = -1;
    };
    RowRef rowAt(int group, int position);
    bool isGroupLoaded(int group) const { return m_blockOfGroup.value(group, -1) >= 0; }
    // Every row held in the cache now (for measuring what is shown).
    void forEachCachedRow(const std::function<void(const DataSet&, int row)>& visit) const;
    int cachedRowCount() const;
    int statementsRun() const { return m_statementsRun; }

signals:
    void opened();
    void closed();
    void rowsReset(); // the groups were read anew (or dropped)
    void rowsRead();  // the lines of some groups were read into the cache

private:
    struct Group
    {
        QString key;
        int size = 0;
        QVarLengthArray<double, 6> sums; // a few sums, kept without a heap block per group
        double weight = 1.0;
        QString label;
    };
    struct Block
    {
        std::unique_ptr<QueryDataSet> rows;
        int firstGroup = 0;
        int lastGroup = 0;
        QVector<int> begin; // per group of the block: where its rows start in `order`, plus the end
        QVector<int> order; // dataset rows, group after group, in the row order
        QVector<int> statementPosition; // parallel to `order`
        quint64 lastUse = 0;
    };
    void readGroups();
    void readMarks(QVector<Group>& groups) const;
    void orderGroups();
    void loadBlockFrom(int group);
    void sortBlock(Block& block) const;
    void dropBlocks();
    void evictBeyondLimit(const Block* keep);

    Connection* m_connection;
    QString m_groupSql;
    QStringList m_summedFields;
    QString m_markSql;
    QString m_rowSelect;
    QString m_groupColumn;
    QString m_rowOrder;
    FieldDefs m_fields;
    QHash<QString, QString> m_formats;
    QString m_groupField;
    TextCompare m_compareKeys;
    ValueCompare m_compareValues;
    QString m_sortField;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_cacheLimit = 5000;
    int m_groupsPerBlock = 100;
    int m_rowsPerBlock = 300;

    bool m_open = false;
    QVector<Group> m_groups;
    int m_totalRows = 0;
    std::vector<std::unique_ptr<Block>> m_blocks;
    QHash<int, int> m_blockOfGroup; // group -> index in m_blocks
    quint64 m_useClock = 0;
    int m_statementsRun = 0;
};

} // namespace db
