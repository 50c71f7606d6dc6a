#pragma once

#include <QObject>
#include <QPointer>
#include <QVector>
#include <functional>

namespace grid {

class GridTreeView;

// Keeps the widths of a grid's columns. Stretched, the starting widths are
// proportions and the columns always fill the grid's width: when the user widens
// a column, the columns to its right give up the room. Not stretched, the columns
// keep their widths. Widths survive the resets of the model. Either way a column
// is never narrower than its least width (the room its values need to be shown
// whole): in a stretched grid the columns without one give way, down to the
// width of their caption.
class ColumnFitter : public QObject
{
    Q_OBJECT
public:
    explicit ColumnFitter(GridTreeView* view);

    // Starting widths, one per model column.
    void setWidths(const QVector<int>& widths);
    void setStretched(bool on);
    bool isStretched() const { return m_stretched; }
    // Applies the widths; called on resizes and after every model reset.
    void fit();
    // Where the least widths come from, one per model column (0: none).
    void setMinimumWidthSource(std::function<QVector<int>()> source);
    // The values or footers changed: the least widths are measured again and
    // applied once the event loop is back.
    void contentChanged();
    // All values changed (the rows were read anew): measured and applied at once.
    void remeasure();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applySizes(const QVector<int>& sizes);
    void onSectionResized(int logical, int oldSize, int newSize);
    QVector<int> currentSizes() const;
    const QVector<int>& minimumWidths();
    // The room a column's caption needs to be read whole.
    int captionWidth(int logical) const;

    QPointer<GridTreeView> m_view;
    QVector<double> m_weights;
    QVector<int> m_sizes; // the widths kept when not stretched
    bool m_stretched = false;
    bool m_applying = false;
    bool m_fitPending = false;
    std::function<QVector<int>()> m_minimumSource;
    QVector<int> m_minimums;
    bool m_minimumsKnown = false;
    bool m_refitQueued = false;
};

} // namespace grid
