/*
 * Turns a GridModel into an ExportTable: column descriptions plus a forEachRow callback that
 * replays the grid's rows in their shown order to a visitor. exportTableOfColumns works out, for
 * each column, the field to read, the kind of cell, and the footer summary that gives a figure, if
 * there is exactly one. The callback walks the model's top-level rows, emitting group headings
 * with their lines, group footers, and finally the grand footer. A visitor returning false stops
 * the walk. exportTableOf exports every model column at its own width.
 */
#include "platform/grid/grid_export.h"

#include "platform/grid/grid_model.h"

#include <algorithm>

namespace grid {

namespace {

using RowKind = GridModel::RowKind;

// A field with no definition, and Text or Any fields, export as text.
ExportTable::Kind kindOf(const db::FieldDef* field)
{
    if (!field)
        return ExportTable::Kind::Text;
    switch (field->type) {
    case db::FieldType::Integer:
    case db::FieldType::Double:
        return ExportTable::Kind::Number;
    case db::FieldType::Date:
        return ExportTable::Kind::Date;
    case db::FieldType::Boolean:
        return ExportTable::Kind::YesNo;
    case db::FieldType::Text:
    case db::FieldType::Any:
        break;
    }
    return ExportTable::Kind::Text;
}

// The one summary of a footer that stands under a column and shows a plain
// figure; -1 when none or several (their joined text is written instead).
int soleFigureUnder(const QList<SummaryItem>& items, const QString& fieldName)
{
    int found = -1;
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].shownUnder().compare(fieldName, Qt::CaseInsensitive) != 0)
            continue;
        // A text handler changes the shown text, so that summary cannot be written as a bare
        // number. With two summaries under one column, such as a Sum and a Count both under
        // "amount", neither is chosen and -1 results.
        if (found >= 0 || items[i].textHandler)
            return -1;
        found = i;
    }
    return found;
}

} // namespace

ExportTable exportTableOfColumns(const GridModel& gridModel, const QVector<int>& modelColumns,
                                 const QList<double>& widths)
{
    const GridModel* model = &gridModel;
    ExportTable table;
    QVector<int> fields;
    QVector<int> footerItem;
    QVector<int> groupFooterItem;
    const QList<SummaryItem>& footerItems = model->summaries(SummaryPlace::Footer);
    const QList<SummaryItem>& groupItems = model->summaries(SummaryPlace::GroupFooter);
    for (int i = 0; i < modelColumns.size(); ++i) {
        const int c = modelColumns[i];
        const GridColumn& shown = model->visibleColumn(c);
        const db::FieldDef* def = model->fieldDefOfColumn(c);
        ExportTable::Column column;
        column.caption = model->headerData(c, Qt::Horizontal).toString();
        column.kind = kindOf(def);
        column.displayFormat = def ? def->displayFormat : QString();
        // A width missing from widths, as with exportTableOf's empty list, falls back to the
        // column's own width.
        column.width = widths.value(i, shown.width);
        fields.append(model->lineFieldIndex(shown.fieldName));
        footerItem.append(soleFigureUnder(footerItems, shown.fieldName));
        groupFooterItem.append(soleFigureUnder(groupItems, shown.fieldName));
        // The column's footer mask comes from its grand-footer figure when it has one, otherwise
        // from its group-footer figure.
        const int item = footerItem.last() >= 0 ? footerItem.last() : groupFooterItem.last();
        const QList<SummaryItem>& items = footerItem.last() >= 0 ? footerItems : groupItems;
        if (item >= 0)
            column.footerFormat = items[item].displayFormat;
        table.columns.append(column);
    }
    const bool hasFooter = !footerItems.isEmpty();
    // Top-level rows are counted besides the shown lines, plus one more row for the grand footer
    // when the footer has summaries.
    table.rowCount = qint64(model->shownRowCount()) + model->rowCount() + (hasFooter ? 1 : 0);

    // The column data is captured by value, so the table can be walked after this function
    // returns; only the model is held by pointer and must outlive the walk.
    table.forEachRow = [model, modelColumns, fields, footerItem, groupFooterItem,
                        hasFooter](const ExportTable::RowVisitor& visit) {
        // Over a grouped source the lines are read group after group: larger
        // reads than a screen's, within the source's cache, spare statements.
        struct LargerReads
        {
            db::GroupedSource* source;
            int groups = 0;
            int rows = 0;
            explicit LargerReads(db::GroupedSource* s) : source(s)
            {
                if (!source)
                    return;
                groups = source->groupsPerBlock();
                rows = source->rowsPerBlock();
                // The limits are raised for the walk and the earlier ones are restored in the
                // destructor, even when a visitor stops early.
                source->setBlockLimits(1000, 3000);
            }
            ~LargerReads()
            {
                if (source)
                    source->setBlockLimits(groups, rows);
            }
        } largerReads(model->groupedSource());
        // One line object is reused for every line, its values read anew for each.
        GridSnapshot::Row line;
        line.kind = GridSnapshot::RowKind::Line;
        const auto visitLine = [&](int dataSetRow) {
            // A line a grouped source no longer has (deleted since its sums were
            // read) is left out rather than written empty.
            return !model->readLineValues(dataSetRow, fields, line.values) || visit(line);
        };
        const auto footerRow = [&](GridSnapshot::RowKind kind, int group) {
            GridSnapshot::Row row;
            row.kind = kind;
            const bool grand = kind == GridSnapshot::RowKind::Footer;
            const SummaryPlace place = grand ? SummaryPlace::Footer : SummaryPlace::GroupFooter;
            for (int i = 0; i < modelColumns.size(); ++i) {
                const int item = grand ? footerItem[i] : groupFooterItem[i];
                if (item >= 0) {
                    row.values.append(model->summaryValue(place, item, group));
                    row.texts.append(QString()); // the writers show the value through the footer's mask
                } else {
                    row.values.append(QVariant());
                    // Columns without a single figure get the footer's text as the model shows it.
                    row.texts.append(grand ? model->footerText(modelColumns[i])
                                           : model->groupFooterText(group, modelColumns[i]));
                }
            }
            return row;
        };
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex index = model->index(r, 0);
            switch (model->rowKind(index)) {
            case RowKind::Data:
                if (!visitLine(model->dataSetRow(index)))
                    return;
                break;
            case RowKind::Group: {
                GridSnapshot::Row group;
                group.kind = GridSnapshot::RowKind::Group;
                // A group row is written as its shown caption alone, followed by the group's lines
                // from the model.
                group.texts = {index.data(Qt::DisplayRole).toString()};
                if (!visit(group))
                    return;
                const int lines = model->rowCount(index);
                for (int l = 0; l < lines; ++l)
                    if (!visitLine(model->dataSetRow(model->index(l, 0, index))))
                        return;
                break;
            }
            case RowKind::GroupFooter:
                if (!visit(footerRow(GridSnapshot::RowKind::GroupFooter, model->groupOf(index))))
                    return;
                break;
            case RowKind::NewItem:
                break; // an aid for typing in new rows, not a row of the list
            }
        }
        // The grand footer comes last, so the visitor's result no longer matters.
        if (hasFooter)
            visit(footerRow(GridSnapshot::RowKind::Footer, -1));
    };
    return table;
}

ExportTable exportTableOf(const GridModel& model)
{
    QVector<int> modelColumns;
    for (int c = 0; c < model.columnCount(); ++c)
        modelColumns.append(c);
    return exportTableOfColumns(model, modelColumns, {});
}

} // namespace grid
