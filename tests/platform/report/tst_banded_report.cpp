// The banded report engine on its own: which bands land on which page, what the
// band events can change, how auto-sized texts take their width, and which
// installed font prints in place of a requested one.

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/report/banded_report.h"
#include "test_support.h"

#include <QFontDatabase>
#include <QtTest>

using report::BandedReport;
using report::BandKind;
using report::Element;

namespace {

// A report on a page 10 inches (960 units) tall without margins, so the numbers
// are easy to follow.
void useTallPage(BandedReport& report)
{
    // Eight inches wide gives a printable width of 768 units, the width the child band's placed
    // rect is expected to span in the events test.
    report.setPageLayout(QPageLayout(QPageSize(QSizeF(8, 10), QPageSize::Inch), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Inch));
}

// Names come out in the order the bands were placed on the page, so first() and last() are the
// topmost and bottommost bands.
QStringList bandsOn(const report::LaidOutPage& page)
{
    QStringList names;
    for (const report::PlacedBand& band : page.bands)
        names << band.name;
    return names;
}

} // namespace

// Every test runs against a fresh temporary database, connection and query dataset made in init(),
// and cleanup() releases them in reverse order: the dataset before the connection it was built on,
// the connection before the database file.
class TestBandedReport : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_db = std::make_unique<testing::TempDatabase>();
        m_connection = std::make_unique<db::Connection>();
        m_connection->setConnectionString("Data Source=" + m_db->path());
        m_connection->open();
        // The dataset is created unopened; each test sets its own SQL and opens it before handing
        // it to a report.
        m_rows = std::make_unique<db::QueryDataSet>(m_connection.get());
    }
    void cleanup()
    {
        m_rows.reset();
        m_connection.reset();
        m_db.reset();
    }

    void bandsBreakOntoNewPages_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("detailsFirstPage");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("summaryPage");

        // 960 units a page: header 100 and footer 100 leave 760; the title takes
        // 60 on the first page (700 left: 14 details of 50), later pages hold 15.
        QTest::newRow("no row") << 0 << 0 << 1 << 0;
        // Twelve rows: 60 for the title plus 12 × 50 is 660, and the 100 of the summary brings it
        // to exactly 760, so everything stays on one page.
        QTest::newRow("fits with the summary") << 12 << 12 << 1 << 0;
        // Fourteen rows fill the 700 left after the title exactly, so the summary has no room and
        // opens page two alone.
        QTest::newRow("summary moves on") << 14 << 14 << 2 << 1;
        QTest::newRow("fifteenth row moves on") << 15 << 14 << 2 << 1;
        // Forty rows: 14 on page one, 15 on page two, and 11 on page three, where 550 plus the
        // summary's 100 is 650 and still fits in 760.
        QTest::newRow("three pages") << 40 << 14 << 3 << 2;
    }

    void bandsBreakOntoNewPages()
    {
        QFETCH(int, rows);
        QFETCH(int, detailsFirstPage);
        QFETCH(int, pages);
        QFETCH(int, summaryPage);
        // The recursive query yields 1 to N; the outer WHERE is needed because the anchor SELECT 1
        // would otherwise give one row even for N = 0.
        m_rows->setSql(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "SELECT i FROM n WHERE %1 > 0")
                .arg(rows));
        m_rows->open();
        BandedReport report;
        useTallPage(report);
        report.addBand(BandKind::PageHeader, "header", 100);
        report.addBand(BandKind::Title, "title", 60);
        report.addBand(BandKind::Detail, "detail", 50);
        report.addBand(BandKind::Summary, "summary", 100);
        report.addBand(BandKind::PageFooter, "footer", 100);
        report.setDetailDataSet(m_rows.get());
        report.generate();

        QCOMPARE(report.pageCount(), pages);
        QCOMPARE(bandsOn(report.pages().first()).count("detail"), detailsFirstPage);
        int details = 0;
        for (int i = 0; i < pages; ++i) {
            const QStringList bands = bandsOn(report.pages()[i]);
            QCOMPARE(bands.first(), QStringLiteral("header"));
            QCOMPARE(bands.last(), QStringLiteral("footer"));
            // The footer sits at 960 − 100 = 860 on every page, however few bands stand above it.
            QCOMPARE(report.pages()[i].bands.last().rect.top(), 860.0);
            QCOMPARE(bands.count("title"), i == 0 ? 1 : 0);
            QCOMPARE(bands.count("summary"), i == summaryPage ? 1 : 0);
            details += bands.count("detail");
        }
        // Summed over all pages the details equal the rows: a page break neither drops a row nor
        // repeats one.
        QCOMPARE(details, rows);
    }

    void eventsSuppressBandsAndSetHeights()
    {
        m_rows->setSql("SELECT 'a' AS name UNION ALL SELECT 'b' UNION ALL SELECT 'c'");
        m_rows->open();
        QCOMPARE(m_rows->recordCount(), 3);
        BandedReport report;
        useTallPage(report);
        report::Band& detail = report.addBand(BandKind::Detail, "detail", 20);
        Element field;
        field.name = "name";
        field.dataSet = m_rows.get();
        field.field = "name";
        field.rect = QRectF(0, 0, 50, 20);
        detail.add(field);
        Element number;
        number.name = "number";
        number.kind = report::ElementKind::LineNumber;
        detail.add(number);
        int printed = 0;
        // Counting prints in afterPrint tells the child band how many detail rows are already out.
        detail.afterPrint = [&](report::Band&) { ++printed; };
        report::Band& child = report.addBand(BandKind::Child, "child", 10);
        Element rule;
        rule.name = "rule";
        rule.kind = report::ElementKind::VerticalRule;
        rule.rect = QRectF(10, 0, 4, 10);
        child.add(rule);
        // The child prints after the second row only, as tall as the row count says.
        child.beforePrint = [&](report::Band& band) {
            if (printed != 2)
                return false;
            band.height = 33;
            band.element("rule")->rect.setHeight(33);
            return true;
        };
        // Resetting the count before each generation is what lets the second generate() print the
        // child again; without it the count would start at 3 and never equal 2 again.
        report.beforePrint = [&] { printed = 0; };
        report.setDetailDataSet(m_rows.get());

        report.generate();
        report.generate(); // a second generation starts its counts afresh
        const report::LaidOutPage& page = report.pages().first();
        QCOMPARE(bandsOn(page), QStringList({"detail", "detail", "child", "detail"}));
        // Two 20-unit details put the child's top at 40; it spans the page's 768 units and takes
        // the 33 set in beforePrint.
        QCOMPARE(page.bands[2].rect, QRectF(0, 40, 768, 33));
        QStringList texts;
        for (const report::PlacedItem& item : page.items) {
            if (item.kind == report::PlacedItem::Text)
                texts << item.text;
            if (item.element == "rule")
                QCOMPARE(item.line, QLineF(12, 40, 12, 73));
        }
        // Each detail gives its field text and then its line number, and the child's rule adds no
        // text.
        QCOMPARE(texts, QStringList({"a", "1", "b", "2", "c", "3"}));
        // The shared current row was not moved by printing.
        QCOMPARE(m_rows->currentRow(), 0);
    }

    void autoSizedTextKeepsItsAnchor_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("autoSize");
        QTest::addColumn<QString>("anchor"); // which edge stays where it was drawn

        QTest::newRow("left") << int(Qt::AlignLeft) << true << "left";
        QTest::newRow("right") << int(Qt::AlignRight) << true << "right";
        QTest::newRow("centred") << int(Qt::AlignHCenter) << true << "centre";
        QTest::newRow("fixed size") << int(Qt::AlignRight) << false << "box";
    }

    // The box is 100 to 140 wide, so an auto-sized text widens to its measured width, keeping its
    // left edge at 100, its right at 140 or its centre at 120 according to the alignment.
    void autoSizedTextKeepsItsAnchor()
    {
        QFETCH(int, alignment);
        QFETCH(bool, autoSize);
        QFETCH(QString, anchor);
        BandedReport report;
        useTallPage(report);
        report::Band& band = report.addBand(BandKind::Summary, "summary", 50);
        Element text;
        text.name = "text";
        text.text = "A longer text than its box";
        text.rect = QRectF(100, 10, 40, 20);
        text.alignment = Qt::Alignment(alignment);
        text.autoSize = autoSize;
        band.add(text);
        report.generate();
        // The summary band holds only this element, so the first placed item is its text.
        const report::PlacedItem& item = report.pages().first().items.first();
        const double width = report::textWidth(text.font, text.text);
        QVERIFY(width > 40);
        // Only a text that keeps its fixed box is clipped to it; an auto-sized one has grown to
        // fit.
        QCOMPARE(item.clip, !autoSize);
        if (anchor == "left")
            QCOMPARE(item.rect, QRectF(100, 10, width, 20));
        else if (anchor == "right")
            QCOMPARE(item.rect, QRectF(140 - width, 10, width, 20));
        else if (anchor == "centre")
            QCOMPARE(item.rect, QRectF(120 - width / 2, 10, width, 20));
        else
            QCOMPARE(item.rect, QRectF(100, 10, 40, 20));
    }

    // The 2000-unit summary cannot fit in the 860 above the footer, yet it is still placed on the
    // first page instead of pushing onto new pages without end.
    void aBandTallerThanThePageStillPrints()
    {
        BandedReport report;
        useTallPage(report);
        report.addBand(BandKind::PageFooter, "footer", 100);
        report.addBand(BandKind::Summary, "summary", 2000);
        report.generate();
        QCOMPARE(report.pageCount(), 1);
        QCOMPARE(bandsOn(report.pages().first()), QStringList({"summary", "footer"}));
    }

    void requestedFontsPrintInAnInstalledFont_data()
    {
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("factor");

        // The factors are fontconfig's for the TLWG fonts (fc-match -v BrowalliaUPC).
        QTest::newRow("Browallia") << "BrowalliaUPC"
                                   << "Garuda" << 0.68;
        QTest::newRow("any case") << "browalliaupc"
                                  << "Garuda" << 0.68;
        QTest::newRow("Angsana") << "AngsanaUPC"
                                 << "Kinnari" << 0.67;
        QTest::newRow("Cordia") << "CordiaUPC"
                                << "Umpush" << 0.65;
        QTest::newRow("Tahoma") << "Tahoma"
                                << "DejaVu Sans" << 1.0;
        QTest::newRow("unknown") << "Some Font"
                                 << "Some Font" << 1.0;
    }

    void requestedFontsPrintInAnInstalledFont()
    {
        QFETCH(QString, requested);
        QFETCH(QString, family);
        QFETCH(double, factor);
        // Rows naming an installed substitute skip where that family is missing; the unknown name
        // is expected back unchanged and needs nothing installed.
        if (family != "Some Font" && !QFontDatabase::families().contains(family))
            QSKIP("the substitute font is not installed (fonts-thai-tlwg, fonts-dejavu-core)");
        const report::FontSubstitute substitute = report::substituteFont(requested);
        QCOMPARE(substitute.family, family);
        QCOMPARE(substitute.sizeFactor, factor);
        // Twice the points, twice the width.
        const QString sample = QStringLiteral("ภาษีมูลค่าเพิ่ม Tax");
        const double small = report::textWidth({requested, 10, false}, sample);
        const double large = report::textWidth({requested, 20, false}, sample);
        // Whatever factor the substitution applies, measured width must still scale with point
        // size to within 2 percent.
        QVERIFY(qAbs(large / small - 2.0) < 0.02);
    }

private:
    std::unique_ptr<testing::TempDatabase> m_db;
    std::unique_ptr<db::Connection> m_connection;
    std::unique_ptr<db::QueryDataSet> m_rows;
};

QTEST_MAIN(TestBandedReport)
#include "tst_banded_report.moc"
