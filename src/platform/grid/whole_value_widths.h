#pragma once

#include <QVector>

namespace grid {

class GridTreeView;

// The least width of each model column of the view's grid that shows its values
// whole: a column of numbers or dates, or one marked `keepWhole`, needs room for
// its caption, each of its values (all lines that pass the filter, in collapsed
// groups too, so that expanding a group does not move the columns) and its
// right-aligned footers; other columns need nothing (0) and give way.
QVector<int> wholeValueWidths(const GridTreeView& view);

} // namespace grid
