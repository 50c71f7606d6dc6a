#include "platform/report/grid_pagination.h"

namespace report {

QVector<int> paginateRows(const QVector<double>& heights, const QVector<bool>& keepWithNext, double firstRoom,
                          double room)
{
    QVector<int> pageStarts;
    const int count = int(heights.size());
    if (count == 0)
        return pageStarts;
    pageStarts.append(0);
    double capacity = firstRoom;
    double used = 0;
    auto newPage = [&](int firstRow) {
        pageStarts.append(firstRow);
        capacity = room;
        used = 0;
    };
    // A hair of slack, so that rows that fill a page exactly are not pushed over
    // by the rounding of their sums.
    const double slack = 1e-6;

    int row = 0;
    while (row < count) {
        int chainEnd = row;
        while (chainEnd < count - 1 && keepWithNext.value(chainEnd))
            ++chainEnd;
        double chainHeight = 0;
        for (int r = row; r <= chainEnd; ++r)
            chainHeight += heights[r];
        if (used > 0 && used + chainHeight > capacity + slack && chainHeight <= room + slack)
            newPage(row);
        for (int r = row; r <= chainEnd; ++r) {
            if (used > 0 && used + heights[r] > capacity + slack)
                newPage(r);
            used += heights[r];
        }
        row = chainEnd + 1;
    }
    return pageStarts;
}

} // namespace report
