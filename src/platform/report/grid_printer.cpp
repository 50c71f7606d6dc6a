/*
 * Lays a grid snapshot out onto pages and paints those pages. generate() must run first: it takes
 * a fresh snapshot, derives the printable area from the paper, margins and page footer, scales the
 * screen column widths to that area, collects the rows, widens columns whose unbreakable text
 * would split, wraps every cell to measure row heights, and splits the rows into pages with
 * paginateRows. pageCount(), rowsOnPage() and paintPage() only read what the last generate()
 * stored; before it there are no pages and paintPage() paints nothing. All text is measured on one
 * reference device in report units, and painting scales fonts to match.
 */
#include "platform/report/grid_printer.h"

#include "platform/db/display_format.h"
#include "platform/grid/grid_snapshot.h"
#include "platform/report/grid_pagination.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>

namespace report {

namespace {

using Kind = PrintedRow::Kind;

// Margins and footer distances are given in millimetres and multiplied by this; a 12.7 mm margin
// is half an inch, so it becomes kUnitsPerInch / 2 units.
constexpr double kUnitsPerMm = kUnitsPerInch / 25.4;
constexpr double kCellPaddingX = 3;
constexpr double kCellPaddingY = 2;
constexpr double kTitleGap = 10;     // between the title and the headings
constexpr double kPageFooterGap = 6; // between the last row and the page footer
constexpr double kLineWidth = 0.75;  // a thin rule, about 0.2 mm

// The rule colour and the fills of the drawn rows; the heading fill or the button face is picked
// by the drawing style.
const QColor kRule(0xB4, 0xB9, 0xC2);
const QColor kHeadingFill(0xE4, 0xE7, 0xEC);
const QColor kButtonFace(0xEC, 0xEE, 0xF1);
const QColor kButtonShadow(0x9A, 0xA1, 0xAC);
const QColor kGroupFill(0xE9, 0xEE, 0xF5);
const QColor kGroupFooterFill(0xF6, 0xF7, 0xF9);
const QColor kFooterFill(0xE1, 0xE6, 0xEE);

// Text is measured as if on a 96 dpi device, the resolution of report units, so
// that a layout made once serves the preview, the printer and the PDF alike.
const QPaintDevice* referenceDevice()
{
    // Built once, on the first call; dots per metre of kUnitsPerInch / 0.0254 make the image's
    // logical DPI equal kUnitsPerInch.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(kUnitsPerInch / 0.0254));
        image.setDotsPerMeterY(qRound(kUnitsPerInch / 0.0254));
        return image;
    }();
    return &device;
}

// A font set in pixels is converted as if a pixel were one report unit (pixels * 72 /
// kUnitsPerInch); a font with neither size set counts as 8 pt.
double pointSizeOf(const QFont& font)
{
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    return font.pixelSize() > 0 ? font.pixelSize() * 72.0 / kUnitsPerInch : 8.0;
}

// The font to paint with on a painter scaled to report units: the painter's
// device resolves points at its own resolution and the scale applies on top,
// so the point size is taken down by the same factor.
QFont fontForPainter(QFont font, const QPainter& painter)
{
    // Without a device the factor is 1. A device with twice kUnitsPerInch as its logical DPI turns
    // a 10 pt font into 5 pt, which the painter's scale doubles back.
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : kUnitsPerInch;
    font.setPointSizeF(pointSizeOf(font) * kUnitsPerInch / dpi);
    return font;
}

QFont boldened(QFont font)
{
    font.setBold(true);
    return font;
}

// Breaks a text into the lines that fit a width, at word boundaries where it
// can and anywhere where it must; line breaks in the text stay.
QStringList wrapText(const QString& text, const QFont& font, double width)
{
    // An empty text gives no lines; measure() still counts one line for the row.
    if (text.isEmpty())
        return {};
    const QFontMetricsF metrics(font, referenceDevice());
    // Fast path: a single line that fits is returned whole without a text layout.
    if (!text.contains(u'\n') && metrics.horizontalAdvance(text) <= width)
        return {text};
    QStringList lines;
    QString plain = text;
    // Removing carriage returns makes a CRLF one break, not a break plus a stray character.
    plain.remove(u'\r');
    for (const QString& paragraph : plain.split(u'\n')) {
        // A blank paragraph keeps an empty line so the row height counts it.
        if (paragraph.isEmpty()) {
            lines.append(QString());
            continue;
        }
        QTextLayout layout(paragraph, font, referenceDevice());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Clamped to at least 1 so the line width stays positive when a column is narrower
            // than its two paddings.
            line.setLineWidth(std::max(1.0, width));
            QString part = paragraph.mid(line.textStart(), line.textLength());
            // Trailing spaces left at a break are dropped, so right-aligned text ends at the
            // cell's edge.
            while (!part.isEmpty() && part.back().isSpace())
                part.chop(1);
            lines.append(part);
        }
        layout.endLayout();
    }
    return lines;
}

// The width of the widest piece of a text that cannot be broken onto two lines
// (a telephone number, an e-mail address, a word).
double widestUnbreakable(const QString& text, const QFontMetricsF& metrics)
{
    double widest = 0;
    // Measures each piece between successive line-break opportunities, trimmed: for "ab cd" the
    // pieces "ab " and "cd" are measured as "ab" and "cd".
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    qsizetype start = 0;
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
        widest = std::max(widest, metrics.horizontalAdvance(text.mid(start, at - start).trimmed()));
        start = at;
    }
    return widest;
}

// Widens the columns whose unbreakable pieces would otherwise be split (an id
// across two lines reads as two numbers), taking the room from the others in
// proportion to their widths. A single piece may claim at most a third of the
// page; when the page cannot hold every column's need, the widths stay as scaled.
QVector<double> fitToNeeds(const QVector<double>& scaled, QVector<double> needs, double total)
{
    // Each need is capped at a third of the total: with a total of 600, a need of 250 counts as
    // 200.
    double needed = 0;
    for (double& need : needs) {
        need = std::min(need, total / 3);
        needed += need;
    }
    // When the capped needs together exceed the width, no column is widened at all.
    if (needed > total)
        return scaled;
    QVector<bool> fixed(scaled.size(), false);
    QVector<double> widths = scaled;
    // Each pass gives the room not taken by fixed columns to the others in proportion to their
    // scaled widths; a column that falls below its need is fixed at the need and the pass repeats.
    // Example: scaled 300, 200, 100, total 600, needs 0, 0, 150: the first pass fixes the third at
    // 150, the second gives 270 and 180 to the others, and nothing more changes.
    for (bool changed = true; changed;) {
        changed = false;
        double room = total;
        double weight = 0;
        for (int c = 0; c < scaled.size(); ++c) {
            if (fixed[c])
                room -= needs[c];
            else
                weight += scaled[c];
        }
        for (int c = 0; c < scaled.size(); ++c) {
            if (fixed[c]) {
                widths[c] = needs[c];
                continue;
            }
            widths[c] = weight > 0 ? scaled[c] / weight * room : 0;
            if (widths[c] < needs[c]) {
                fixed[c] = true;
                changed = true;
            }
        }
        // Only when every column is fixed are the widths rebuilt from the needs plus a share of
        // the spare room by scaled width.
        if (!fixed.contains(false)) {
            // Every column at its need: the room left goes to all of them.
            for (int c = 0; c < scaled.size(); ++c)
                widths[c] = needs[c] + (total - needed) * scaled[c] / total;
            break;
        }
    }
    return widths;
}

} // namespace

GridPrintDocument::GridPrintDocument(SnapshotSource snapshot, GridPrintDefinition definition)
    : m_snapshot(std::move(snapshot)), m_definition(std::move(definition))
{
    // Paper size in report units; landscape swaps width and height.
    QSizeF paper = m_definition.paper.size(QPageSize::Inch) * kUnitsPerInch;
    if (m_definition.orientation == QPageLayout::Landscape)
        paper.transpose();
    m_paper = paper;
}

QString GridPrintDocument::title() const
{
    return m_definition.reportTitle;
}

QPageLayout GridPrintDocument::pageLayout() const
{
    // The same margin on all four sides.
    const double m = m_definition.marginMm;
    return QPageLayout(m_definition.paper, m_definition.orientation, QMarginsF(m, m, m, m),
                       QPageLayout::Millimeter);
}

QFont GridPrintDocument::cellFont() const
{
    // A default-constructed QFont is the application's default font.
    return m_definition.cellFont.value_or(QFont());
}

QFont GridPrintDocument::titleFont() const
{
    if (m_definition.titleFont)
        return *m_definition.titleFont;
    QFont font(cellFont().family());
    font.setPointSizeF(12);
    font.setBold(true);
    return font;
}

void GridPrintDocument::generate()
{
    // Taken once per generate(), so every page prints the same time.
    m_printedAt = QDateTime::currentDateTime();
    // Every member filled by generate() is reset, since it may run again on a changed grid.
    m_columns.clear();
    m_columnWidths.clear();
    m_headings = PrintedRow{PrintedRow::Kind::Headings};
    m_rows.clear();
    m_pageStarts.clear();

    // The page: the rows stand between the margins; the page footer ends at its
    // distance from the paper's lower edge and pushes the rows up where it
    // reaches above the margin.
    const double margin = m_definition.marginMm * kUnitsPerMm;
    const double footerDistance = m_definition.headerFooterDistanceMm * kUnitsPerMm;
    m_footerLineHeight = QFontMetricsF(cellFont(), referenceDevice()).lineSpacing();
    // The two footer blocks are painted side by side, so the taller block sets the space.
    const qsizetype footerLines =
        std::max(m_definition.pageFooterLeft.size(), m_definition.pageFooterRight.size());
    // The rows end at the bottom margin unless the footer (distance + lines * line height + gap)
    // reaches above it; with the default 12.7 mm margin and 6.35 mm distance, footer lines plus
    // gap taller than 6.35 mm push the bottom up.
    double bottom = m_paper.height() - margin;
    if (footerLines > 0)
        bottom = std::min(bottom, m_paper.height() - footerDistance - footerLines * m_footerLineHeight -
                                      kPageFooterGap);
    m_printable = QRectF(margin, margin, m_paper.width() - 2 * margin, bottom - margin);

    m_titleHeight = 0;
    if (!m_definition.reportTitle.isEmpty()) {
        const QFontMetricsF metrics(titleFont(), referenceDevice());
        // Wrapped to the printable width as paintPage() does, so the height reserved matches the
        // lines drawn.
        const qsizetype lines = wrapText(m_definition.reportTitle, titleFont(), m_printable.width()).size();
        m_titleHeight = std::max<qsizetype>(1, lines) * metrics.lineSpacing() + kTitleGap;
    }

    // With no source the snapshot is empty: no columns, no rows, and one page with the title and
    // empty headings.
    const grid::GridSnapshot snapshot = m_snapshot ? m_snapshot() : grid::GridSnapshot();
    // The order matters: widths are fitted to the collected texts, and rows are measured at the
    // fitted widths.
    collectColumns(snapshot);
    collectRows(snapshot);
    fitColumnsToText();
    measure(m_headings);
    for (PrintedRow& row : m_rows)
        measure(row);

    QVector<double> heights;
    QVector<bool> keepWithNext;
    for (const PrintedRow& row : std::as_const(m_rows))
        heights.append(row.height);
    keepWithNext.resize(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r) {
        // The last row counts as followed by an ordinary line, so it is never kept with anything.
        const Kind next = r + 1 < m_rows.size() ? m_rows[r + 1].kind : Kind::Line;
        // A group row never ends a page; a footer never starts one alone.
        keepWithNext[r] = m_rows[r].kind == Kind::Group || next == Kind::GroupFooter || next == Kind::Footer;
    }
    // The headings repeat on every page, so their height comes off each page's room; the first
    // page also loses the title.
    const double room = m_printable.height() - m_headings.height;
    m_pageStarts = paginateRows(heights, keepWithNext, room - m_titleHeight, room);
    if (m_pageStarts.isEmpty())
        m_pageStarts.append(0); // an empty grid still prints its title and headings
}

void GridPrintDocument::collectColumns(const grid::GridSnapshot& snapshot)
{
    double total = 0;
    for (const grid::GridSnapshot::Column& column : snapshot.columns) {
        // Each column starts at its on-screen width.
        m_columns.append(Column{column.width});
        total += column.width;
    }
    // Scaled to fill the printable width.
    for (Column& column : m_columns)
        column.width = total > 0 ? column.width / total * m_printable.width()
                                 : m_printable.width() / double(m_columns.size());
}

void GridPrintDocument::fitColumnsToText()
{
    const QFontMetricsF metrics(cellFont(), referenceDevice());
    // Cache of widest-piece widths by text.
    QHash<QString, double> widestOf; // many cells repeat (dates, customers)
    QVector<double> scaled;
    QVector<double> needs;
    for (int c = 0; c < m_columns.size(); ++c) {
        double need = 0;
        auto consider = [&](const PrintedRow& row) {
            const QString text = row.cells.value(c);
            // Group rows are skipped: their caption spans the whole row, not column c.
            if (row.kind == Kind::Group || text.isEmpty())
                return;
            auto known = widestOf.constFind(text);
            if (known == widestOf.constEnd())
                known = widestOf.insert(text, widestUnbreakable(text, metrics));
            // The need covers the widest piece, the padding on both sides and one unit to spare.
            need = std::max(need, *known + 2 * kCellPaddingX + 1);
        };
        consider(m_headings);
        for (const PrintedRow& row : std::as_const(m_rows))
            consider(row);
        scaled.append(m_columns[c].width);
        needs.append(need);
    }
    const QVector<double> widths = fitToNeeds(scaled, needs, m_printable.width());
    // The last column takes what the rounding of the others leaves, so that the
    // columns fill the printable width exactly.
    double placed = 0;
    for (int c = 0; c < m_columns.size(); ++c) {
        // The last column absorbs the rounding left by the others.
        m_columns[c].width = c == m_columns.size() - 1 ? m_printable.width() - placed : widths[c];
        m_columnWidths.append(m_columns[c].width);
        placed += m_columns[c].width;
    }
}

void GridPrintDocument::collectRows(const grid::GridSnapshot& snapshot)
{
    QVector<Qt::Alignment> align;
    for (const grid::GridSnapshot::Column& column : snapshot.columns) {
        align.append(column.alignment);
        m_headings.cells.append(column.caption);
        m_headings.checkState.append(-1);
    }
    m_headings.align = align;
    for (const grid::GridSnapshot::Row& shown : snapshot.rows) {
        PrintedRow row;
        switch (shown.kind) {
        case grid::GridSnapshot::RowKind::Line:
            row.kind = Kind::Line;
            break;
        case grid::GridSnapshot::RowKind::Group:
            row.kind = Kind::Group;
            break;
        case grid::GridSnapshot::RowKind::GroupFooter:
            row.kind = Kind::GroupFooter;
            break;
        case grid::GridSnapshot::RowKind::Footer:
            row.kind = Kind::Footer;
            break;
        }
        // Footers are dropped before they reach m_rows, so pagination never sees them.
        if ((row.kind == Kind::GroupFooter || row.kind == Kind::Footer) && !m_definition.printFooters)
            continue;
        // Texts and check states come as the snapshot gives them; the alignments come from the
        // columns.
        row.cells = shown.texts;
        row.checkState = shown.checkStates;
        row.align = align;
        m_rows.append(std::move(row));
    }
}

void GridPrintDocument::measure(PrintedRow& row) const
{
    const double lineHeight = QFontMetricsF(cellFont(), referenceDevice()).lineSpacing();
    row.cellLines.clear();
    // At least one line, even when every cell is empty.
    qsizetype lines = 1;
    if (row.kind == Kind::Group) {
        // A group caption is wrapped in bold across the full printable width, matching how
        // paintRow() draws it.
        const QStringList caption =
            wrapText(row.cells.value(0), boldened(cellFont()), m_printable.width() - 2 * kCellPaddingX);
        row.cellLines = {caption};
        lines = std::max<qsizetype>(1, caption.size());
    } else {
        for (int c = 0; c < m_columns.size(); ++c) {
            const QStringList wrapped =
                wrapText(row.cells.value(c), cellFont(), m_columns[c].width - 2 * kCellPaddingX);
            row.cellLines.append(wrapped);
            lines = std::max(lines, wrapped.size());
        }
    }
    // Example: 3 lines at a line spacing of 15 give 45 + 2 * 2 = 49.
    row.height = lines * lineHeight + 2 * kCellPaddingY;
}

int GridPrintDocument::pageCount() const
{
    return int(m_pageStarts.size());
}

QVector<PrintedRow> GridPrintDocument::rowsOnPage(int pageIndex) const
{
    // An index out of range, or any index before generate(), yields no rows.
    if (pageIndex < 0 || pageIndex >= pageCount())
        return {};
    const int first = m_pageStarts[pageIndex];
    // A page ends where the next begins; the last page ends at the last row.
    const int end = pageIndex + 1 < pageCount() ? m_pageStarts[pageIndex + 1] : int(m_rows.size());
    // The headings come first, so every page repeats them.
    QVector<PrintedRow> rows{m_headings};
    for (int r = first; r < end; ++r)
        rows.append(m_rows[r]);
    return rows;
}

QString GridPrintDocument::printedAtText() const
{
    if (m_definition.dateMask.isEmpty())
        return m_printedAt.toString(m_definition.dateTimeFormat);
    // The masked date is followed by the time as " HH:mm".
    return db::formatDate(m_printedAt.date(), m_definition.dateMask) +
           m_printedAt.toString(QStringLiteral(" HH:mm"));
}

QString GridPrintDocument::fillFields(const QString& line, int pageIndex) const
{
    QString text = line;
    // Every occurrence of each field in the line is replaced.
    text.replace(kDateTimePrintedField, printedAtText());
    // The field is the numbers alone: the footer's own text names them ("Page:"
    // above the field), and "Page: Page 2 of 3" said it twice.
    text.replace(kPageOfPagesField, QStringLiteral("%1 of %2").arg(pageIndex + 1).arg(pageCount()));
    return text;
}

QStringList GridPrintDocument::pageFooterLines(int pageIndex) const
{
    QStringList lines;
    // The left block's lines come before the right block's.
    for (const QString& line : m_definition.pageFooterLeft + m_definition.pageFooterRight)
        lines.append(fillFields(line, pageIndex));
    return lines;
}

void GridPrintDocument::paintPage(int pageIndex, QPainter& painter) const
{
    if (pageIndex < 0 || pageIndex >= pageCount())
        return;
    // Saved and restored, so the font, pen and brush set here do not carry over to the next page.
    painter.save();
    double top = m_printable.top();
    if (pageIndex == 0 && m_titleHeight > 0) {
        painter.setFont(fontForPainter(titleFont(), painter));
        painter.setPen(Qt::black);
        // Measured on the reference device, as m_titleHeight was, so the lines drawn fill the
        // reserved height.
        const double lineHeight = QFontMetricsF(titleFont(), referenceDevice()).lineSpacing();
        double y = top;
        for (const QString& line : wrapText(m_definition.reportTitle, titleFont(), m_printable.width())) {
            painter.drawText(QRectF(m_printable.left(), y, m_printable.width(), lineHeight),
                             Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip, line);
            y += lineHeight;
        }
        // Includes the title gap, so the headings start below it.
        top += m_titleHeight;
    }
    for (const PrintedRow& row : rowsOnPage(pageIndex)) {
        paintRow(painter, row, top);
        top += row.height;
    }
    paintPageFooter(painter, pageIndex);
    painter.restore();
}

void GridPrintDocument::paintRow(QPainter& painter, const PrintedRow& row, double top) const
{
    const QRectF box(m_printable.left(), top, m_printable.width(), row.height);
    const double lineHeight = QFontMetricsF(cellFont(), referenceDevice()).lineSpacing();
    const bool flat = m_definition.drawingStyle == GridDrawingStyle::Flat;
    QPen rule(kRule, kLineWidth);

    switch (row.kind) {
    case Kind::Headings:
        painter.fillRect(box, flat ? kHeadingFill : kButtonFace);
        break;
    case Kind::Group:
        painter.fillRect(box, kGroupFill);
        break;
    case Kind::GroupFooter:
        painter.fillRect(box, kGroupFooterFill);
        break;
    case Kind::Footer:
        painter.fillRect(box, kFooterFill);
        break;
    case Kind::Line:
        break;
    }

    // The texts.
    painter.setPen(Qt::black);
    if (row.kind == Kind::Group) {
        painter.setFont(fontForPainter(boldened(cellFont()), painter));
        double y = top + kCellPaddingY;
        for (const QString& line : row.cellLines.value(0)) {
            painter.drawText(
                QRectF(box.left() + kCellPaddingX, y, box.width() - 2 * kCellPaddingX, lineHeight),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, line);
            y += lineHeight;
        }
    } else {
        painter.setFont(fontForPainter(cellFont(), painter));
        double x = box.left();
        for (int c = 0; c < m_columns.size(); ++c) {
            const double width = m_columns[c].width;
            const Qt::Alignment align = row.align.value(c, Qt::AlignLeft);
            // A yes/no cell draws a box, ticked or not, centred in the cell; its text is not
            // drawn.
            if (row.checkState.value(c, -1) >= 0) {
                // At most 9 units, and 2 less than the line spacing when that is smaller.
                const double side = std::min(9.0, lineHeight - 2);
                const QRectF check(x + (width - side) / 2, top + (row.height - side) / 2, side, side);
                painter.setPen(QPen(Qt::black, kLineWidth));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(check);
                // Any state other than unchecked, partly checked included, draws the tick.
                if (row.checkState[c] != Qt::Unchecked) {
                    painter.setPen(QPen(Qt::black, 1.2));
                    const QPointF tick[] = {{check.left() + side * 0.2, check.top() + side * 0.5},
                                            {check.left() + side * 0.42, check.top() + side * 0.75},
                                            {check.left() + side * 0.8, check.top() + side * 0.22}};
                    painter.drawPolyline(tick, 3);
                }
                // The pen goes back to black for the text of the following cells.
                painter.setPen(Qt::black);
            } else {
                double y = top + kCellPaddingY;
                for (const QString& line : row.cellLines.value(c)) {
                    painter.drawText(QRectF(x + kCellPaddingX, y, width - 2 * kCellPaddingX, lineHeight),
                                     int(align | Qt::AlignVCenter | Qt::TextDontClip), line);
                    y += lineHeight;
                }
            }
            x += width;
        }
    }

    // The rules: a box around every cell; a group row is one box.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(rule);
    // The outer box draws the row's edges; the loop below adds only the lines between columns,
    // none after the last.
    painter.drawRect(box);
    if (row.kind != Kind::Group) {
        double x = box.left();
        for (int c = 0; c + 1 < m_columns.size(); ++c) {
            x += m_columns[c].width;
            painter.drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
        }
    }
    // White along the top and left, shadow along the bottom and right, each 1 unit inside the
    // cell.
    if (row.kind == Kind::Headings && !flat) {
        // Raised like the buttons of the headings on screen.
        double x = box.left();
        for (const Column& column : m_columns) {
            const QRectF cell(x, box.top(), column.width, box.height());
            painter.setPen(QPen(Qt::white, kLineWidth));
            painter.drawLine(cell.topLeft() + QPointF(1, 1), cell.topRight() + QPointF(-1, 1));
            painter.drawLine(cell.topLeft() + QPointF(1, 1), cell.bottomLeft() + QPointF(1, -1));
            painter.setPen(QPen(kButtonShadow, kLineWidth));
            painter.drawLine(cell.bottomLeft() + QPointF(1, -1), cell.bottomRight() + QPointF(-1, -1));
            painter.drawLine(cell.topRight() + QPointF(-1, 1), cell.bottomRight() + QPointF(-1, -1));
            x += column.width;
        }
    }
    if (row.kind == Kind::Footer) {
        // The grand sums stand under a double rule.
        painter.setPen(QPen(Qt::black, kLineWidth));
        painter.drawLine(box.topLeft(), box.topRight());
        // The second rule lies 2 units below the first.
        painter.drawLine(box.topLeft() + QPointF(0, 2), box.topRight() + QPointF(0, 2));
    }
}

void GridPrintDocument::paintPageFooter(QPainter& painter, int pageIndex) const
{
    const double footerDistance = m_definition.headerFooterDistanceMm * kUnitsPerMm;
    painter.setFont(fontForPainter(cellFont(), painter));
    painter.setPen(Qt::black);
    auto paintBlock = [&](const QStringList& lines, Qt::Alignment align) {
        // Each block ends at the footer distance above the paper's lower edge, so blocks of
        // different length share a bottom line.
        double y = m_paper.height() - footerDistance - lines.size() * m_footerLineHeight;
        for (const QString& line : lines) {
            painter.drawText(QRectF(m_printable.left(), y, m_printable.width(), m_footerLineHeight),
                             int(align | Qt::AlignVCenter | Qt::TextDontClip), fillFields(line, pageIndex));
            y += m_footerLineHeight;
        }
    };
    paintBlock(m_definition.pageFooterLeft, Qt::AlignLeft);
    paintBlock(m_definition.pageFooterRight, Qt::AlignRight);
}

} // namespace report
