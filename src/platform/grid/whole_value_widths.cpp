#include "platform/grid/whole_value_widths.h"

#include "platform/db/display_format.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/grid_tree_view.h"
#include "platform/grid/summaries.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <cmath>
#include <functional>
#include <limits>

namespace grid {

namespace {

// The widest of the texts a column may show, without measuring every one of them:
// a grid of 100,000 lines would spend seconds shaping text. The widest text is
// among the longest ones, so only texts at least as long as the longest seen so far
// are kept, and at most a few of each length are measured.
class WidestText
{
public:
    explicit WidestText(const QFontMetrics& metrics) : m_metrics(metrics) {}

    void add(const QString& text)
    {
        if (text.size() < m_length)
            return;
        if (text.size() > m_length) {
            m_length = text.size();
            m_candidates.clear();
        }
        if (m_candidates.size() < kCandidates && !m_candidates.contains(text))
            m_candidates.append(text);
    }

    int width() const
    {
        int widest = 0;
        for (const QString& text : m_candidates)
            widest = qMax(widest, m_metrics.horizontalAdvance(text));
        return widest;
    }

private:
    static constexpr int kCandidates = 16;
    const QFontMetrics& m_metrics;
    qsizetype m_length = 0;
    QStringList m_candidates;
};

// The texts that bound every value between `low` and `high` written by `format`:
// the two ends themselves, and each end's whole part with full decimals ("1,234.88"
// is wider than "1,234.5"). Digits are as wide as each other in the fonts of a grid,
// so no value in between is wider.
void addNumberRange(WidestText& widest, double low, double high, const std::function<QString(double)>& format)
{
    if (low > high)
        return;
    for (const double end : {low, high}) {
        widest.add(format(end));
        const double whole = std::trunc(end);
        widest.add(format(whole + (end < 0 ? -0.88 : 0.88)));
    }
}

struct FieldOfColumn
{
    const db::DataSet* dataSet = nullptr;
    const db::GroupedSource* source = nullptr; // lines read lazily: those read so far
    int field = -1;
    const db::FieldDef* def = nullptr;
};

FieldOfColumn fieldOfColumn(const GridModel& model, int column)
{
    FieldOfColumn f;
    if (const db::GroupedSource* source = model.groupedSource()) {
        if (!source->isOpen())
            return {};
        f.source = source;
        f.field = source->fieldIndex(model.visibleColumn(column).fieldName);
        f.def = model.fieldDefOfColumn(column);
        return f;
    }
    f.dataSet = model.dataSet();
    if (!f.dataSet || !f.dataSet->isOpen())
        return {};
    f.field = f.dataSet->fieldIndex(model.visibleColumn(column).fieldName);
    if (f.field < 0)
        return {};
    f.def = &f.dataSet->fields()[f.field];
    return f;
}

bool keepsValuesWhole(const GridModel& model, int column)
{
    if (model.visibleColumn(column).keepWhole)
        return true;
    const FieldOfColumn f = fieldOfColumn(model, column);
    if (!f.def)
        return false;
    return f.def->type == db::FieldType::Integer || f.def->type == db::FieldType::Double ||
           f.def->type == db::FieldType::Date;
}

// Every line that passes the filter; over a grouped source, every line read so far
// (the group footers bound the summed columns of the rest).
void forEachLine(const FieldOfColumn& f, const GridModel& model,
                 const std::function<void(const db::DataSet&, int row)>& visit)
{
    if (f.source) {
        f.source->forEachCachedRow(visit);
        return;
    }
    const db::DataSet& ds = *f.dataSet;
    for (const int row : model.layout().order)
        if (row >= 0 && row < ds.recordCount())
            visit(ds, row);
}

// The values of the column's field over the lines that pass the filter.
void addLineValues(WidestText& widest, const GridModel& model, int column)
{
    const FieldOfColumn f = fieldOfColumn(model, column);
    if (!f.def)
        return;
    const QString& mask = f.def->displayFormat;
    const bool number = f.def->type == db::FieldType::Integer || f.def->type == db::FieldType::Double;
    // Numbers written through a mask (and whole numbers) grow with their size:
    // the smallest and the largest value bound the rest.
    if (number && (!mask.isEmpty() || f.def->type == db::FieldType::Integer)) {
        double low = std::numeric_limits<double>::infinity();
        double high = -low;
        forEachLine(f, model, [&](const db::DataSet& ds, int row) {
            const QVariant v = ds.storedValue(row, f.field);
            if (v.isNull())
                return;
            const double d = v.toDouble();
            low = qMin(low, d);
            high = qMax(high, d);
        });
        addNumberRange(widest, low, high, [&](double v) {
            return mask.isEmpty() ? QString::number(qint64(v)) : db::formatNumber(v, mask);
        });
        return;
    }
    if (f.def->type == db::FieldType::Date) {
        // Stored as ISO text, dates sort as their text does: only the two ends are read as dates.
        QVariant earliest;
        QVariant latest;
        forEachLine(f, model, [&](const db::DataSet& ds, int row) {
            const QVariant v = ds.storedValue(row, f.field);
            if (v.isNull())
                return;
            const bool text = v.typeId() == QMetaType::QString;
            if (!earliest.isValid() ||
                (text ? v.toString() < earliest.toString() : v.toDate() < earliest.toDate()))
                earliest = v;
            if (!latest.isValid() || (text ? v.toString() > latest.toString() : v.toDate() > latest.toDate()))
                latest = v;
        });
        const QDate first = db::DataSet::toFieldValue(*f.def, earliest).toDate();
        const QDate last = db::DataSet::toFieldValue(*f.def, latest).toDate();
        if (!first.isValid() || !last.isValid())
            return;
        // Days and months of two digits as well, whatever the ends are.
        const QString dateMask = mask.isEmpty() ? QStringLiteral("dd/mm/yyyy") : mask;
        for (const QDate& d : {first, last, QDate(first.year(), 12, 28), QDate(last.year(), 12, 28)})
            widest.add(db::formatDate(d, dateMask));
        return;
    }
    forEachLine(f, model, [&](const db::DataSet& ds, int row) { widest.add(ds.displayText(row, f.field)); });
}

// The group footers shown under the column: each summary's smallest and largest
// value over the groups bound the rest.
void addGroupFooters(WidestText& widest, const GridModel& model, int column)
{
    const QList<SummaryItem>& items = model.summaries(SummaryPlace::GroupFooter);
    const QString field = model.visibleColumn(column).fieldName;
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].shownUnder().compare(field, Qt::CaseInsensitive) != 0)
            continue;
        if (model.groupCount() == 0)
            continue;
        const auto [low, high] = model.groupSummaryRange(i);
        addNumberRange(widest, low, high, [&](double v) { return summaryText(items[i], v); });
    }
}

} // namespace

QVector<int> wholeValueWidths(const GridTreeView& view)
{
    const GridModel* model = view.gridModel();
    if (!model)
        return {};
    const int columns = model->columnCount();
    QVector<int> widths(columns, 0);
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
        WidestText lines(cell);
        addLineValues(lines, *model, c);
        int widest = qMax(caption.horizontalAdvance(model->visibleColumn(c).caption) + captionPadding,
                          lines.width() + cellPadding);
        // Grouped, the lines stand indented under their group row in the tree's column.
        // (The tree's column is a logical index; -1 means whichever column is shown first.)
        const int treeColumn = view.treePosition() < 0 ? view.header()->logicalIndex(0) : view.treePosition();
        if (model->isGrouped() && c == treeColumn)
            widest += view.indentation();
        // Left-aligned footers run on over the empty cells to their right; the
        // right-aligned ones (numbers) must fit their column.
        const bool rightAligned =
            Qt::Alignment(model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt()) &
            (Qt::AlignRight | Qt::AlignHCenter);
        if (rightAligned) {
            widest = qMax(widest, footer.horizontalAdvance(model->footerText(c)) + footerPadding);
            WidestText groupFooters(cell);
            addGroupFooters(groupFooters, *model, c);
            widest = qMax(widest, groupFooters.width() + footerPadding);
        }
        widths[c] = widest;
    }
    return widths;
}

} // namespace grid
