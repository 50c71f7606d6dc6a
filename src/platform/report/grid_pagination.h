#pragma once

#include <QVector>

namespace report {

// Splits rows of the given heights into pages and returns the index of the first
// row of every page (an empty list for no rows). The first page has `firstRoom`
// for rows (the report title takes the rest), every other page `room`.
//
// A row marked keep-with-next stays on the page of the row after it (a group row
// with its first line, the last line with its group footer): such a chain moves
// to a new page as a whole when it does not fit the rest of a page. A chain
// longer than a whole page breaks wherever the page is full, and a row taller
// than a page has a page of its own.
QVector<int> paginateRows(const QVector<double>& heights, const QVector<bool>& keepWithNext, double firstRoom,
                          double room);

} // namespace report
