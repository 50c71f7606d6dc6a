#pragma once

#include <QList>
#include <QString>
#include <Qt>

// The columns of the program's three lists (the invoice browser, customers,
// products) as plain values: the windows lay their grids out from them, and
// brimvale-db exports the same lists without a window, so that a list leaves
// the program the same way from either.
namespace data {

struct ListColumn
{
    QString caption;
    QString fieldName;
    int width = 80;
    bool visible = true;
    bool keepWhole = false;
};

struct ListLayout
{
    QList<ListColumn> columns;
    QString groupField; // empty: not grouped
    QString sortField;  // empty: the dataset's order
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    QStringList sumFields; // summed in the footer (and in each group's footer when grouped)
    QString countField;    // counted under this column in the footer ("Count = 3"); empty: none
    bool stretched = true;
};

ListLayout invoiceBrowserLayout();
ListLayout customerListLayout();
ListLayout productListLayout();

} // namespace data
