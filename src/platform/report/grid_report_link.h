#pragma once

#include "platform/report/grid_print_definition.h"

#include <QObject>
#include <QPointer>
#include <memory>

class QWidget;

namespace grid {
class DataGrid;
}

namespace report {

class GridPrintDocument;

// A print document of a grid on screen: its snapshot as shown at every print,
// in the grid's own font unless the definition names one. The grid must
// outlive the document (a grid gone meanwhile prints as empty).
std::unique_ptr<GridPrintDocument> gridPrintDocument(const grid::DataGrid* grid,
                                                     GridPrintDefinition definition);

// The print definition of one window's grid: the grid it prints, the fixed
// settings of its pages, and the command that opens its modal print preview.
// Nothing of it is printed without the preview; the user prints from there.
class GridReportLink : public QObject
{
    Q_OBJECT
public:
    GridReportLink(grid::DataGrid* grid, GridPrintDefinition definition, QObject* parent = nullptr);

    const GridPrintDefinition& definition() const { return m_definition; }
    // The title keeps the value set last.
    void setReportTitle(const QString& title) { m_definition.reportTitle = title; }
    QString reportTitle() const { return m_definition.reportTitle; }
    // The date mask of the date printed; the settings may have changed since the link was made.
    void setDateMask(const QString& mask) { m_definition.dateMask = mask; }

    // A document of the grid as it is shown now.
    std::unique_ptr<GridPrintDocument> createDocument() const;
    // Opens the print preview modally and returns when it has been closed.
    void preview(QWidget* parent) const;

private:
    QPointer<grid::DataGrid> m_grid;
    GridPrintDefinition m_definition;
};

} // namespace report
