/*
 * Lays out a banded report into pages of placed items, then paints them. generate runs a fresh
 * Layouter, which prints the title, then the detail band followed by every Child band for each
 * detail row, then the summary. It moves a vertical cursor down the printable area and opens a new
 * page whenever a band would cross the top of the page footer. Each page starts with the page
 * header and ends with the page footer pinned to the bottom. paintPage later draws a stored page
 * with paintItems without touching the data.
 */
#include "platform/report/banded_report.h"

#include "platform/db/dataset.h"
#include "platform/db/errors.h"

#include <QCoreApplication>
#include <QPageSize>

namespace report {

namespace {

// Tolerance of "fits on the page": millimetre margins give fractional units.
constexpr double kFitEpsilon = 0.01;

// Converts millimetres to report units at 25.4 mm per inch: a width of 25.4 mm becomes
// kUnitsPerInch units.
QRectF unitsRect(const QRectF& millimetres)
{
    const double perMm = kUnitsPerInch / 25.4;
    return {millimetres.x() * perMm, millimetres.y() * perMm, millimetres.width() * perMm,
            millimetres.height() * perMm};
}

} // namespace

// One generation: walks the bands and the detail rows and places them on pages.
class BandedReport::Layouter
{
public:
    // m_content is the printable area inside the margins, in report units measured from the
    // paper's corner.
    explicit Layouter(const BandedReport& report)
        : m_report(report), m_content(unitsRect(report.m_pageLayout.paintRect(QPageLayout::Millimeter)))
    {
    }

    QVector<LaidOutPage> run()
    {
        Band* footer = bandOf(BandKind::PageFooter);
        // Fixed for the whole run, since the footer is always placed at this height.
        m_footerTop = m_content.bottom() - (footer ? footer->height : 0);

        startPage();
        if (Band* title = bandOf(BandKind::Title))
            printBand(*title);
        if (Band* detail = bandOf(BandKind::Detail)) {
            // No dataset, or a closed one, prints no detail rows; the Child bands then print
            // nothing either, as they only follow a row.
            const int rows = m_report.m_detailDataSet && m_report.m_detailDataSet->isOpen()
                                 ? m_report.m_detailDataSet->recordCount()
                                 : 0;
            for (int row = 0; row < rows; ++row) {
                m_detailRow = row;
                // Line numbers count from 1 across pages. Elements outside the detail rows see the
                // last value, which is 0 before the first row.
                ++m_lineNumber;
                printBand(*detail);
                for (const auto& band : m_report.m_bands)
                    if (band->kind() == BandKind::Child)
                        printBand(*band);
            }
            // Reset to -1 so the summary reads the dataset's current record rather than a row
            // index.
            m_detailRow = -1;
        }
        if (Band* summary = bandOf(BandKind::Summary))
            printBand(*summary);
        finishPage();
        return m_pages;
    }

private:
    // The first band of the kind in the order of addition, or null.
    Band* bandOf(BandKind kind) const
    {
        for (const auto& band : m_report.m_bands)
            if (band->kind() == kind)
                return band.get();
        return nullptr;
    }

    void startPage()
    {
        m_pages.append(LaidOutPage());
        m_y = m_content.top();
        m_bodyBandsOnPage = 0;
        // Printed with pageHeader set, so it never triggers a page break (which would start
        // another page and recurse) and does not count as body content.
        if (Band* header = bandOf(BandKind::PageHeader))
            printBand(*header, true);
    }

    void finishPage()
    {
        // The footer goes at m_footerTop, not at the cursor, so it sits at the page bottom however
        // full the page is; a false beforePrint leaves its space empty.
        if (Band* footer = bandOf(BandKind::PageFooter)) {
            if (!footer->beforePrint || footer->beforePrint(*footer)) {
                place(*footer, m_footerTop);
                if (footer->afterPrint)
                    footer->afterPrint(*footer);
            }
        }
    }

    void printBand(Band& band, bool pageHeader = false)
    {
        // A vetoed band takes no space and is not counted.
        if (band.beforePrint && !band.beforePrint(band))
            return;
        // Example: footer top 270, cursor 260, band height 15. Since 275 exceeds 270.01, the page
        // is closed and the band goes on the next one, unless no body band is on the page yet, in
        // which case it prints here anyway.
        if (!pageHeader && m_y + band.height > m_footerTop + kFitEpsilon && m_bodyBandsOnPage > 0) {
            finishPage();
            startPage();
        }
        place(band, m_y);
        m_y += band.height;
        if (!pageHeader)
            ++m_bodyBandsOnPage;
        if (band.afterPrint)
            band.afterPrint(band);
    }

    // Paint order inside a band: background fill, then elements, then the frame on top.
    void place(const Band& band, double top)
    {
        LaidOutPage& page = m_pages.last();
        const QRectF bandRect(m_content.left(), top, m_content.width(), band.height);
        page.bands.append({band.name(), band.kind(), bandRect});

        if (band.background.isValid()) {
            PlacedItem fill;
            fill.kind = PlacedItem::Rect;
            fill.band = band.name();
            fill.rect = bandRect;
            fill.fillColor = band.background;
            page.items.append(fill);
        }
        for (const Element& element : band.elements())
            placeElement(page, band, element, bandRect.topLeft());
        placeFrame(page, band, bandRect);
    }

    void placeFrame(LaidOutPage& page, const Band& band, const QRectF& r)
    {
        auto line = [&](bool wanted, QLineF l) {
            if (!wanted)
                return;
            PlacedItem item;
            item.kind = PlacedItem::Line;
            item.band = band.name();
            item.line = l;
            // A line's rect is its bounding box: zero-width for vertical sides and zero-height for
            // horizontal ones.
            item.rect = QRectF(l.p1(), l.p2()).normalized();
            item.penColor = band.frame.color;
            page.items.append(item);
        };
        line(band.frame.left, QLineF(r.topLeft(), r.bottomLeft()));
        line(band.frame.right, QLineF(r.topRight(), r.bottomRight()));
        line(band.frame.top, QLineF(r.topLeft(), r.topRight()));
        line(band.frame.bottom, QLineF(r.bottomLeft(), r.bottomRight()));
    }

    // Resolved in this order: line number; static text when no field is set; empty text when the
    // element has no dataset; an error for a closed dataset; the detail row by index for the
    // detail dataset during detail rows; otherwise the dataset's current record.
    QString textOf(const Element& element) const
    {
        if (element.kind == ElementKind::LineNumber)
            return QString::number(m_lineNumber);
        if (element.field.isEmpty())
            return element.text;
        const db::DataSet* set = element.dataSet;
        if (!set)
            return QString();
        if (!set->isOpen())
            throw db::DbError(
                QCoreApplication::translate("report::BandedReport",
                                            "%1: Cannot perform this operation on a closed dataset")
                    .arg(set->objectName()));
        if (set == m_report.m_detailDataSet && m_detailRow >= 0)
            return set->displayText(m_detailRow, set->checkedFieldIndex(element.field));
        return set->displayText(element.field);
    }

    void placeElement(LaidOutPage& page, const Band& band, const Element& element, QPointF origin)
    {
        PlacedItem item;
        item.band = band.name();
        item.element = element.name;
        // Element rectangles are relative to the band; translating by the band's corner gives
        // paper coordinates.
        item.rect = element.rect.translated(origin);
        switch (element.kind) {
        case ElementKind::Text:
        case ElementKind::LineNumber: {
            item.kind = PlacedItem::Text;
            item.text = textOf(element);
            item.font = element.font;
            item.alignment = element.alignment;
            item.textColor = element.textColor;
            item.background = element.background;
            // Auto-sized text takes its measured width. When maxWidth is set and exceeded,
            // fittingPointSize picks a size for that width without wrapping, and the width is
            // measured again.
            if (element.autoSize) {
                double width = textWidth(item.font, item.text);
                if (element.maxWidth > 0 && width > element.maxWidth) {
                    item.font.pointSize = fittingPointSize(item.font, item.text, QSizeF(element.maxWidth, 0),
                                                           false, kSmallestPoints);
                    width = textWidth(item.font, item.text);
                }
                // The rect keeps the edge the alignment anchors: right alignment keeps the right
                // edge, centring keeps the centre, and anything else keeps the left edge.
                if (element.alignment & Qt::AlignRight)
                    item.rect.setLeft(item.rect.right() - width);
                else if (element.alignment & Qt::AlignHCenter)
                    item.rect =
                        QRectF(item.rect.center().x() - width / 2, item.rect.y(), width, item.rect.height());
                else
                    item.rect.setWidth(width);
            } else {
                // Fixed-size text is clipped to its rectangle; shrinkToFit lowers the point size
                // to fit that rectangle, wrapping if the element wraps.
                item.clip = true;
                item.wordWrap = element.wordWrap;
                if (element.shrinkToFit)
                    item.font.pointSize = fittingPointSize(item.font, item.text, element.rect.size(),
                                                           element.wordWrap, kSmallestPoints);
            }
            break;
        }
        case ElementKind::Box:
            item.kind = PlacedItem::Rect;
            item.penColor = element.penColor;
            item.fillColor = element.fillColor;
            break;
        case ElementKind::VerticalRule: {
            item.kind = PlacedItem::Line;
            const double x = item.rect.center().x();
            item.line = QLineF(x, item.rect.top(), x, item.rect.bottom());
            item.penColor = element.penColor;
            break;
        }
        case ElementKind::HorizontalRule: {
            item.kind = PlacedItem::Line;
            const double y = item.rect.center().y();
            item.line = QLineF(item.rect.left(), y, item.rect.right(), y);
            item.penColor = element.penColor;
            break;
        }
        case ElementKind::Picture:
            // A null picture places nothing at all.
            if (element.picture.isNull())
                return;
            item.kind = PlacedItem::Image;
            item.image = element.picture;
            break;
        }
        page.items.append(item);
    }

    const BandedReport& m_report;
    QRectF m_content;
    // Top of the page footer; body bands must end above it, within kFitEpsilon.
    double m_footerTop = 0;
    // Vertical cursor where the next body band starts.
    double m_y = 0;
    // Body bands already on the current page; a value of 0 lets an oversized band print instead of
    // breaking pages forever.
    int m_bodyBandsOnPage = 0;
    // The detail row being printed, or -1 outside the detail rows.
    int m_detailRow = -1;
    int m_lineNumber = 0;
    QVector<LaidOutPage> m_pages;
};

// Default page: A4 portrait with 10 mm margins on every side.
BandedReport::BandedReport()
    : m_pageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                   QPageLayout::Millimeter)
{
}

BandedReport::~BandedReport() = default;

Band& BandedReport::addBand(BandKind kind, const QString& name, double height)
{
    // Bands are held by unique_ptr, so the returned reference stays valid as more bands are added.
    m_bands.push_back(std::make_unique<Band>(kind, name, height));
    return *m_bands.back();
}

Band* BandedReport::band(const QString& name) const
{
    for (const auto& band : m_bands)
        if (band->name() == name)
            return band.get();
    return nullptr;
}

double BandedReport::bandWidth() const
{
    return unitsRect(m_pageLayout.paintRect(QPageLayout::Millimeter)).width();
}

void BandedReport::generate()
{
    // A failed generation leaves no half layout behind.
    m_pages.clear();
    // Runs after the old pages are cleared and before any band is placed.
    if (beforePrint)
        beforePrint();
    m_pages = Layouter(*this).run();
}

void BandedReport::paintPage(int pageIndex, QPainter& painter) const
{
    // An out-of-range index draws nothing.
    if (pageIndex < 0 || pageIndex >= m_pages.size())
        return;
    paintItems(m_pages[pageIndex].items, painter);
}

} // namespace report
