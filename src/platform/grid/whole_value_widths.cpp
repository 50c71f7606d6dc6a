#include "platform/grid/whole_value_widths.h"

#include "platform/grid/grid_model.h"
#include "platform/grid/grid_tree_view.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>

namespace grid {

namespace {

bool keepsValuesWhole(const GridModel& model, int column)
{
    if (model.visibleColumn(column).keepWhole)
        return true;
    const db::DataSet* ds = model.dataSet();
    const int field = ds ? ds->fieldIndex(model.visibleColumn(column).fieldName) : -1;
    if (field < 0)
        return false;
    const db::FieldType type = ds->fields()[field].type;
    return type == db::FieldType::Integer || type == db::FieldType::Double || type == db::FieldType::Date;
}

} // namespace

QVector<int> wholeValueWidths(const GridTreeView& view)
{
    const GridModel* model = view.gridModel();
    if (!model)
        return {};
    const int columns = model->columnCount();
    QVector<int> widths(columns, 0);
    const db::DataSet* ds = model->dataSet();
    const QFontMetrics cell(view.font());
    const QFontMetrics caption(view.header()->font());
    QFont bold = view.font();
    bold.setBold(true);
    const QFontMetrics footer(bold);
    // The cells' text margins and a little air; footers are inset by 4 on each side.
    const int cellPadding =
        2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1) + 6;
    const int footerPadding = 8 + 6;
    const int captionPadding = 2 * view.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &view) + 6;
    for (int c = 0; c < columns; ++c) {
        if (!keepsValuesWhole(*model, c))
            continue;
        int widest = caption.horizontalAdvance(model->visibleColumn(c).caption) + captionPadding;
        const int field = ds && ds->isOpen() ? ds->fieldIndex(model->visibleColumn(c).fieldName) : -1;
        if (field >= 0) {
            for (const int row : model->layout().order)
                if (row >= 0 && row < ds->recordCount())
                    widest = qMax(widest, cell.horizontalAdvance(ds->displayText(row, field)) + cellPadding);
        }
        const bool rightAligned =
            Qt::Alignment(model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt()) &
            (Qt::AlignRight | Qt::AlignHCenter);
        if (rightAligned) {
            widest = qMax(widest, footer.horizontalAdvance(model->footerText(c)) + footerPadding);
            for (int g = 0; g < model->groupCount(); ++g)
                widest = qMax(widest, cell.horizontalAdvance(model->groupFooterText(g, c)) + footerPadding);
        }
        // Grouped, the lines stand indented under their group row in the tree's column.
        if (model->isGrouped() && c == view.header()->logicalIndex(view.treePosition()))
            widest += view.indentation();
        widths[c] = widest;
    }
    return widths;
}

} // namespace grid
