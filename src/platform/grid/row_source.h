#pragma once

#include "platform/db/field.h"
#include "platform/grid/grid_column.h"
#include "platform/grid/row_filter.h"
#include "platform/grid/row_layout.h"
#include "platform/grid/summaries.h"

#include <QPointer>
#include <QString>
#include <optional>

namespace db {
class DataSet;
class GroupedSource;
} // namespace db

namespace grid {

// Where a grid's lines come from: the rows of a dataset held in memory, or lines
// that a grouped source reads group by group when they are shown. GridModel lays
// the lines out, reads their values and sums them through this interface alone;
// only editing speaks to the dataset itself.
//
// A line is known by a number: the dataset's row, or over a grouped source the
// line's place in the display order (its rows are not in memory to be numbered).
class RowSource
{
public:
    virtual ~RowSource() = default;

    // Where a line's values are held: a dataset and its row there; a null
    // dataset when the source does not have the line (any more). Reading a
    // line of a grouped source may read its group's lines (may throw DbError).
    struct LineRef
    {
        const db::DataSet* dataSet = nullptr;
        int row = -1;
        int statementPosition = -1; // a grouped source's place of the line in its statement's order
    };

    virtual const db::FieldDefs& fields() const = 0;
    virtual int fieldIndex(const QString& name) const = 0;
    // The lines in display order: filtered, grouped by a field (none when
    // empty), sorted within their group by a field (none when empty).
    virtual RowLayout layOut(const FilterCriteria& filter, const QString& groupField,
                             const QString& sortField, Qt::SortOrder order) = 0;
    virtual SummaryValues summarize(const RowLayout& layout, const QList<SummaryItem>& footerItems,
                                    const QList<SummaryItem>& groupItems) const = 0;
    // The lines a layout shows, and how a line's number and its place in the layout map.
    virtual int shownLineCount(const RowLayout& layout) const = 0;
    virtual int lineAtPosition(const RowLayout& layout, int position) const = 0; // -1 when none
    virtual int positionOfLine(const RowLayout& layout, int line) const = 0;     // -1 when not shown
    virtual LineRef lineAt(const RowLayout& layout, int line) const = 0;
    // The value a group row names, as shown ("INV-0000001"); none when it cannot be read.
    virtual std::optional<QString> groupText(const RowLayout& layout, int group,
                                             const QString& groupField) const = 0;
};

// The rows of a dataset, in memory: laid out in one pass over them.
class DataSetRows : public RowSource
{
public:
    explicit DataSetRows(db::DataSet* dataSet) : m_dataSet(dataSet) {}

    const db::FieldDefs& fields() const override;
    int fieldIndex(const QString& name) const override;
    RowLayout layOut(const FilterCriteria& filter, const QString& groupField, const QString& sortField,
                     Qt::SortOrder order) override;
    SummaryValues summarize(const RowLayout& layout, const QList<SummaryItem>& footerItems,
                            const QList<SummaryItem>& groupItems) const override;
    int shownLineCount(const RowLayout& layout) const override { return int(layout.order.size()); }
    int lineAtPosition(const RowLayout& layout, int position) const override;
    int positionOfLine(const RowLayout& layout, int line) const override;
    LineRef lineAt(const RowLayout& layout, int line) const override;
    std::optional<QString> groupText(const RowLayout& layout, int group,
                                     const QString& groupField) const override;

private:
    QPointer<db::DataSet> m_dataSet;
};

// Lines grouped by a grouped source: the groups, their sizes and sums come from
// the source's aggregate; a group's lines are read when they are shown. The
// source only groups (by its own group field) and does not filter.
class GroupedRows : public RowSource
{
public:
    // Sets the source's ordering of groups and lines to the one a grid uses over a dataset.
    explicit GroupedRows(db::GroupedSource* source);

    const db::FieldDefs& fields() const override;
    int fieldIndex(const QString& name) const override;
    RowLayout layOut(const FilterCriteria& filter, const QString& groupField, const QString& sortField,
                     Qt::SortOrder order) override;
    SummaryValues summarize(const RowLayout& layout, const QList<SummaryItem>& footerItems,
                            const QList<SummaryItem>& groupItems) const override;
    int shownLineCount(const RowLayout& layout) const override;
    int lineAtPosition(const RowLayout& layout, int position) const override;
    int positionOfLine(const RowLayout& layout, int line) const override;
    LineRef lineAt(const RowLayout& layout, int line) const override;
    std::optional<QString> groupText(const RowLayout& layout, int group,
                                     const QString& groupField) const override;

private:
    QPointer<db::GroupedSource> m_source;
    // The line order last handed to the source: setting it sorts every cached block anew.
    bool m_rowOrderSet = false;
    QString m_sortField;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace grid
