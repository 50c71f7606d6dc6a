#include "platform/grid/column_fitter.h"

#include "platform/grid/grid_tree_view.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <cmath>

namespace grid {

ColumnFitter::ColumnFitter(GridTreeView* view) : QObject(view), m_view(view)
{
    view->watchViewport(this);
    connect(view->header(), &QHeaderView::sectionResized, this, &ColumnFitter::onSectionResized);
    connect(view, &GridTreeView::geometriesPlaced, this, [this] {
        if (m_fitPending) {
            m_fitPending = false;
            fit();
        }
    });
}

void ColumnFitter::setWidths(const QVector<int>& widths)
{
    m_weights.clear();
    for (int w : widths)
        m_weights.append(qMax(1, w));
    m_sizes = widths;
    fit();
}

void ColumnFitter::setStretched(bool on)
{
    m_stretched = on;
    // Stretched columns fill the width exactly, unless the values the columns must
    // show whole need more: then the grid scrolls sideways.
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    fit();
}

QVector<int> ColumnFitter::currentSizes() const
{
    QVector<int> sizes;
    const QHeaderView* header = m_view->header();
    for (int i = 0; i < header->count(); ++i)
        sizes.append(header->sectionSize(i));
    return sizes;
}

void ColumnFitter::applySizes(const QVector<int>& sizes)
{
    QHeaderView* header = m_view->header();
    m_applying = true;
    for (int i = 0; i < header->count() && i < sizes.size(); ++i)
        if (header->sectionSize(i) != sizes[i] && !header->isSectionHidden(i))
            header->resizeSection(i, sizes[i]);
    m_applying = false;
}

void ColumnFitter::setMinimumWidthSource(std::function<QVector<int>()> source)
{
    m_minimumSource = std::move(source);
    m_minimumsKnown = false;
    fit();
}

void ColumnFitter::contentChanged()
{
    // Changes come in bursts (a reset and its sums, a footer per group): the widths
    // are measured once, when the burst is over. Fits meanwhile keep the last ones.
    if (m_refitQueued)
        return;
    m_refitQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_refitQueued = false;
            m_minimumsKnown = false;
            fit();
        },
        Qt::QueuedConnection);
}

void ColumnFitter::remeasure()
{
    m_minimumsKnown = false;
    fit();
}

const QVector<int>& ColumnFitter::minimumWidths()
{
    if (!m_minimumsKnown) {
        m_minimums = m_minimumSource ? m_minimumSource() : QVector<int>();
        m_minimumsKnown = true;
    }
    return m_minimums;
}

void ColumnFitter::fit()
{
    // Also called after a model reset, which brings the sections back at their
    // default size.
    const QHeaderView* header = m_view->header();
    const QVector<int>& least = minimumWidths();
    auto leastOf = [&](int logical) { return qMax(header->minimumSectionSize(), least.value(logical)); };
    if (!m_stretched) {
        QVector<int> sizes = m_sizes;
        for (int i = 0; i < sizes.size(); ++i)
            sizes[i] = qMax(sizes[i], least.value(i));
        applySizes(sizes);
        return;
    }
    if (m_weights.size() != header->count())
        return;
    const int available = m_view->viewport()->width();
    double total = 0;
    for (int i = 0; i < header->count(); ++i)
        if (!header->isSectionHidden(i))
            total += m_weights[i];
    if (available <= 0 || total <= 0)
        return;
    QVector<int> sizes = currentSizes();
    // Each column its share of the width; a column short of its least width takes
    // the difference from the columns that have none, in proportion to the room they
    // have above their caption. A column giving way keeps its caption whole ("Product
    // Name", not "Pr"): when that leaves too little, the grid scrolls sideways.
    int deficit = 0;
    double givingWay = 0;
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i))
            continue;
        sizes[i] = qMax(header->minimumSectionSize(), int(std::floor(available * m_weights[i] / total)));
        if (least.value(i) > 0) {
            deficit += qMax(0, least[i] - sizes[i]);
            sizes[i] = qMax(sizes[i], least[i]);
        } else {
            givingWay += qMax(0, sizes[i] - captionWidth(i));
        }
    }
    if (deficit > 0 && givingWay > 0)
        for (int i = 0; i < header->count(); ++i)
            if (!header->isSectionHidden(i) && least.value(i) <= 0) {
                const int spare = qMax(0, sizes[i] - captionWidth(i));
                sizes[i] -= qMin(spare, int(std::ceil(deficit * spare / givingWay)));
            }
    // What rounding leaves over (or short) goes to the last column that gives way.
    int used = 0;
    int last = -1;
    int lastShown = -1;
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (header->isSectionHidden(logical))
            continue;
        used += sizes[logical];
        lastShown = logical;
        if (least.value(logical) <= 0)
            last = logical;
    }
    if (last < 0)
        last = lastShown;
    if (last >= 0)
        sizes[last] = qMax(qMax(leastOf(last), least.value(last) > 0 ? 0 : captionWidth(last)),
                           sizes[last] + available - used);
    applySizes(sizes);
}

int ColumnFitter::captionWidth(int logical) const
{
    const QHeaderView* header = m_view->header();
    const QString caption =
        header->model() ? header->model()->headerData(logical, Qt::Horizontal).toString() : QString();
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 6;
    return qMax(header->minimumSectionSize(),
                QFontMetrics(header->font()).horizontalAdvance(caption) + margins);
}

void ColumnFitter::onSectionResized(int logical, int, int newSize)
{
    if (m_applying || !m_view)
        return;
    const QHeaderView* header = m_view->header();
    if (!m_stretched) {
        if (logical < m_sizes.size())
            m_sizes[logical] = newSize;
        return;
    }
    // The user resized a column: the columns to its right share what is left.
    const QVector<int> sizes = currentSizes();
    if (m_weights.size() != sizes.size())
        return;
    const int available = m_view->viewport()->width();
    const int visual = header->visualIndex(logical);
    int left = 0;
    double rightTotal = 0;
    for (int v = 0; v < header->count(); ++v) {
        const int l = header->logicalIndex(v);
        if (header->isSectionHidden(l))
            continue;
        if (v <= visual)
            left += sizes[l];
        else
            rightTotal += sizes[l];
    }
    const int remaining = available - left;
    for (int v = 0; v < header->count(); ++v) {
        const int l = header->logicalIndex(v);
        if (header->isSectionHidden(l))
            continue;
        if (v <= visual || rightTotal <= 0 || remaining <= 0)
            m_weights[l] = sizes[l];
        else
            m_weights[l] = sizes[l] * remaining / rightTotal;
    }
    fit();
}

bool ColumnFitter::eventFilter(QObject* watched, QEvent* event)
{
    if (m_view && watched == m_view->viewport() && event->type() == QEvent::Resize && m_stretched) {
        // While the view lays itself out, the viewport takes sizes that do not
        // last (the room of a row indicator is taken away and given back);
        // fitting to each would resize the columns back and forth. The view
        // says when the size is final.
        if (m_view->isPlacingGeometries())
            m_fitPending = true;
        else
            fit();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace grid
