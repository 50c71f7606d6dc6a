#pragma once

#include "platform/report/paged_document.h"
#include "platform/report/report_band.h"

#include <QLineF>
#include <QVector>
#include <memory>
#include <vector>

namespace report {

// What the layout step places on a page; the paint step draws exactly these.
// Rectangles and lines are in report units from the paper's top-left corner.
struct PlacedItem
{
    enum Kind
    {
        Text,
        Rect,
        Line,
        Image
    };
    Kind kind = Text;
    QString band;    // the band that placed it
    QString element; // the element's name (empty for band backgrounds and frames)
    QRectF rect;
    QLineF line;
    // Text
    QString text;
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool clip = false;
    bool wordWrap = false;
    QColor textColor = Qt::black;
    QColor background;
    // Rect, Line
    QColor penColor; // no outline when invalid
    QColor fillColor;
    QImage image;
};

struct PlacedBand
{
    QString name;
    BandKind kind;
    QRectF rect;
};

struct LaidOutPage
{
    QVector<PlacedBand> bands; // in print order
    QVector<PlacedItem> items; // in paint order
};

// A banded report: page header, title, detail (over a dataset) with its child
// bands, summary and page footer, each holding elements. generate() lays it out
// into pages from the data as it stands; paintPage() only draws that layout.
//
// Pagination: the page header and page footer print on every page, the title on
// the first only; a band that does not fit above the page footer starts a new
// page (unless the page holds nothing else yet, so an oversized band still prints).
class BandedReport : public PagedDocument
{
public:
    BandedReport();
    ~BandedReport() override;

    void setTitle(const QString& title) { m_title = title; }
    QString title() const override { return m_title; }
    void setPageLayout(const QPageLayout& layout) { m_pageLayout = layout; }
    QPageLayout pageLayout() const override { return m_pageLayout; }

    // One band of each kind but Child, which may follow the detail band several times.
    Band& addBand(BandKind kind, const QString& name, double height);
    Band* band(const QString& name) const;
    // The dataset whose rows the detail band prints, in the dataset's order; the
    // shared current row is not moved.
    void setDetailDataSet(db::DataSet* dataSet) { m_detailDataSet = dataSet; }

    // Called at the start of every generation, before anything is placed.
    std::function<void()> beforePrint;

    void generate() override;
    int pageCount() const override { return int(m_pages.size()); }
    void paintPage(int pageIndex, QPainter& painter) const override;
    const QVector<LaidOutPage>& pages() const { return m_pages; }

    // The width of the bands: the page's width inside its margins.
    double bandWidth() const;

private:
    class Layouter;

    QString m_title;
    QPageLayout m_pageLayout;
    std::vector<std::unique_ptr<Band>> m_bands;
    db::DataSet* m_detailDataSet = nullptr;
    QVector<LaidOutPage> m_pages;
};

// Paints placed items in report units.
void paintItems(const QVector<PlacedItem>& items, QPainter& painter);

} // namespace report
