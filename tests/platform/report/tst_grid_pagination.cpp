// How the grid printer breaks its rows into pages, as numbers.

#include "platform/report/grid_pagination.h"

#include <QtTest>

using IntList = QVector<int>;
using Heights = QVector<double>;
using Flags = QVector<bool>;

class TestGridPagination : public QObject
{
    Q_OBJECT

private slots:
    void pageStarts_data()
    {
        QTest::addColumn<Heights>("heights");
        QTest::addColumn<Flags>("keepWithNext");
        QTest::addColumn<double>("firstRoom");
        QTest::addColumn<double>("room");
        QTest::addColumn<IntList>("starts");

        QTest::newRow("no rows") << Heights{} << Flags{} << 100.0 << 100.0 << IntList{};
        QTest::newRow("all on one page")
            << Heights{10, 10, 10} << Flags{0, 0, 0} << 100.0 << 100.0 << IntList{0};
        // Rows that fill a page to the last unit stay on it.
        QTest::newRow("exactly full")
            << Heights{25, 25, 25, 25, 25} << Flags{0, 0, 0, 0, 0} << 100.0 << 100.0 << IntList{0, 4};
        QTest::newRow("tenths add up to a full page")
            << Heights(10, 0.1) << Flags(10, false) << 1.0 << 1.0 << IntList{0};
        // The title takes room on the first page only.
        QTest::newRow("smaller first page")
            << Heights(10, 20.0) << Flags(10, false) << 40.0 << 100.0 << IntList{0, 2, 7};
        // A group row at the foot of a page goes over with its first line.
        QTest::newRow("group row kept with its line")
            << Heights{30, 30, 30, 30} << Flags{0, 0, 1, 0} << 100.0 << 100.0 << IntList{0, 2};
        // A chain of a group row, its line and its footer moves as a whole.
        QTest::newRow("group, line and footer together")
            << Heights{40, 20, 20, 20, 20} << Flags{0, 0, 1, 1, 0} << 100.0 << 100.0 << IntList{0, 2};
        // A chain longer than a page breaks where the page is full.
        QTest::newRow("chain longer than a page")
            << Heights{10, 40, 40, 40, 10} << Flags{0, 1, 1, 1, 0} << 100.0 << 100.0 << IntList{0, 3};
        // A row taller than a page gets a page of its own, and the next row goes on.
        QTest::newRow("row taller than a page")
            << Heights{10, 150, 10} << Flags{0, 0, 0} << 100.0 << 100.0 << IntList{0, 1, 2};
        // The last row carries no flag beyond the end.
        QTest::newRow("keep flag on the last row")
            << Heights{60, 60} << Flags{1, 1} << 100.0 << 100.0 << IntList{0, 1};
    }

    void pageStarts()
    {
        QFETCH(Heights, heights);
        QFETCH(Flags, keepWithNext);
        QFETCH(double, firstRoom);
        QFETCH(double, room);
        QFETCH(IntList, starts);
        QCOMPARE(report::paginateRows(heights, keepWithNext, firstRoom, room), starts);
    }
};

QTEST_MAIN(TestGridPagination)
#include "tst_grid_pagination.moc"
