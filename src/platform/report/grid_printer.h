#pragma once

#include "platform/report/grid_print_definition.h"
#include "platform/report/paged_document.h"

#include "platform/grid/grid_snapshot.h"

#include <QDateTime>
#include <QRectF>
#include <QVector>
#include <functional>

namespace report {

// One row of a printed grid, as laid out: what it is, the text of each printed
// column (already broken into lines where the column is too narrow), and its
// height in report units.
struct PrintedRow
{
    enum class Kind
    {
        Headings,    // the column captions, on top of every page
        Line,        // a row of the dataset
        Group,       // a group row: its caption spans the width
        GroupFooter, // the sums of a group
        Footer       // the sums of the whole grid
    };
    Kind kind = Kind::Line;
    QStringList cells;              // one per printed column; a group row has its caption only
    QVector<QStringList> cellLines; // the cells broken into the lines that are printed
    QVector<Qt::Alignment> align;   // one per printed column
    QVector<int> checkState;        // one per printed column: -1, or a Qt::CheckState for yes/no cells
    double height = 0;
};

// The grid printer: lays a data grid out onto pages exactly as it is shown (a
// grid::GridSnapshot, taken anew at every generate(): of a grid on screen, see
// GridReportLink, or of a grid model alone in a program without windows) —
// the visible columns in their order with their captions, the rows as filtered
// and sorted, each group as expanded on screen (a collapsed group prints its
// group row and footer only), and, where the definition says so, the group
// footers and the grid footer. The column widths are the widths on screen,
// scaled so that the columns fill the printable width; a column whose ids or
// numbers would be split takes the room they need from the others where the
// page allows. Text that still does not fit its column is broken onto further
// lines, so nothing is cut off.
//
// Every generate() reads the grid anew; the grid must outlive the document.
// The cells print in the definition's cell font (the default font when it has none).
class GridPrintDocument : public PagedDocument
{
public:
    // Takes the grid as it is shown now.
    using SnapshotSource = std::function<grid::GridSnapshot()>;
    GridPrintDocument(SnapshotSource snapshot, GridPrintDefinition definition);

    QString title() const override;
    QPageLayout pageLayout() const override;
    void generate() override;
    int pageCount() const override;
    void paintPage(int pageIndex, QPainter& painter) const override;

    // What the last generate() laid out, in report units.
    const GridPrintDefinition& definition() const { return m_definition; }
    QRectF printableRect() const { return m_printable; } // between the margins, above the page footer
    QVector<double> columnWidths() const { return m_columnWidths; }
    // The rows of a page, the column headings first.
    QVector<PrintedRow> rowsOnPage(int pageIndex) const;
    // The page footer's lines with the fields filled in: the left block, then the right one.
    QStringList pageFooterLines(int pageIndex) const;
    QDateTime printedAt() const { return m_printedAt; }

private:
    struct Column
    {
        double width;
    };
    QFont cellFont() const;
    QFont titleFont() const;
    void collectColumns(const grid::GridSnapshot& snapshot);
    void collectRows(const grid::GridSnapshot& snapshot);
    void fitColumnsToText();
    void measure(PrintedRow& row) const;
    QString fillFields(const QString& line, int pageIndex) const;
    QString printedAtText() const;
    void paintRow(QPainter& painter, const PrintedRow& row, double top) const;
    void paintPageFooter(QPainter& painter, int pageIndex) const;

    SnapshotSource m_snapshot;
    GridPrintDefinition m_definition;
    QSizeF m_paper;     // report units
    QRectF m_printable; // report units
    double m_titleHeight = 0;
    double m_footerLineHeight = 0;
    QVector<Column> m_columns;
    QVector<double> m_columnWidths;
    PrintedRow m_headings;
    QVector<PrintedRow> m_rows;
    QVector<int> m_pageStarts; // the first row of every page
    QDateTime m_printedAt;
};

} // namespace report
