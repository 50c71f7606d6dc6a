// The printed invoice as laid out (no painting): where every element lands, what
// it says, the band order, the filler row that keeps the item table at a fixed
// height, the page breaks, and the amount in words beside the figure.

#include "data/app_settings.h"
#include "data/baht_text.h"
#include "invoice_fixture.h"
#include "platform/db/errors.h"
#include "printing/invoice_report.h"

#include <QtTest>

using report::LaidOutPage;
using report::PlacedItem;

namespace {

// The report's origin: 10 mm margins in 1/96 inch.
const double kMargin = 10 / 25.4 * 96;

// Prepares the form for one invoice from the shared test data and lays it out once. The tables
// must already be open, so callers run openTables first.
std::unique_ptr<InvoiceDocument> generated(const QString& invoiceId)
{
    auto form = printing::prepareInvoiceReport(testData(), invoiceId);
    form->generate();
    return form;
}

// Where an item stands inside its band.
QRectF inBand(const LaidOutPage& page, const PlacedItem& item)
{
    // The band is looked up by the item's band name and must exist. Its top-left is subtracted, so
    // an item at the band's corner reads (0, 0).
    const report::PlacedBand* band = testing::bandOf(page, item.band);
    return item.rect.translated(-band->rect.topLeft());
}

// True only when the call throws a DbError. No exception gives false, and other exceptions pass
// through to the test.
template <typename F> bool throwsDbError(F f)
{
    try {
        f();
    } catch (const db::DbError&) {
        return true;
    }
    return false;
}

// Writes one line per placed band and per placed item, with name, text and geometry, and a "page
// end" line after each page. Two signatures therefore differ if anything moved, changed its text
// or broke onto another page.
QStringList signature(const InvoiceDocument& form)
{
    QStringList lines;
    for (const LaidOutPage& page : form.bandedReport.pages()) {
        for (const report::PlacedBand& band : page.bands)
            lines << QStringLiteral("band %1 %2,%3 %4")
                         .arg(band.name)
                         .arg(band.rect.y())
                         .arg(band.rect.height());
        for (const PlacedItem& item : page.items)
            lines << QStringLiteral("%1 %2 %3,%4,%5,%6")
                         .arg(item.element, item.text)
                         .arg(item.rect.x())
                         .arg(item.rect.y())
                         .arg(item.rect.width())
                         .arg(item.rect.height());
        lines << QStringLiteral("page end");
    }
    return lines;
}

} // namespace

class TestInvoiceLayout : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row: a fresh database and these four company
    // settings. Other settings a test changes, such as vat_rate, format_price or invoice_logo, are
    // not set back here.
    void init()
    {
        m_fixture = std::make_unique<testing::InvoiceFixture>();
        g_settings.company_name = QStringLiteral("Brimvale Trading Co., Ltd.");
        g_settings.address1 = QStringLiteral("88/8 Sukhumvit Road, Khlong Toei, Bangkok 10110");
        g_settings.tax_id = QStringLiteral("0105507984508");
        g_settings.invoice_header = QStringLiteral("ใบเสร็จรับเงิน/ใบกำกับภาษี");
    }
    void cleanup() { m_fixture.reset(); }

    void elementsOfAKnownInvoice_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPointF>("at"); // left edge (right edge when right-aligned), top, in the band
        QTest::addColumn<bool>("rightAligned");
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");

        // Positions and styles as the form was drawn; right-aligned fields keep
        // their right edge whatever the length of their text.
        QTest::newRow("company name")
            << "companyNameText"
            << "Brimvale Trading Co., Ltd." << QPointF(121, 0) << false << 14.0 << true;
        // The company's values come from the settings written in init.
        QTest::newRow("company tax id") << "companyTaxIdText"
                                        << "0105507984508" << QPointF(240, 56) << false << 11.0 << true;
        QTest::newRow("title") << "documentCaptionText"
                               << "ใบเสร็จรับเงิน/ใบกำกับภาษี" << QPointF(451, 28) << false << 16.0 << true;
        // The customer fields come from CUS-0000001, the customer of the invoice the test adds.
        QTest::newRow("customer") << "customer_name"
                                  << "Siam Office Solutions" << QPointF(80, 115) << false << 14.0 << false;
        QTest::newRow("customer phone") << "customer_phone"
                                        << "02-436-2922" << QPointF(80, 195) << false << 14.0 << false;
        QTest::newRow("customer fax") << "customer_fax"
                                      << "02-582-6974" << QPointF(296, 195) << false << 14.0 << false;
        QTest::newRow("invoice number") << "invoice_id"
                                        << "INV-0000001" << QPointF(533, 128) << false << 14.0 << false;
        // Dates are stored year-month-day and printed day/month/year: 2025-12-14 gives 14/12/2025.
        QTest::newRow("issue date") << "issue_date"
                                    << "14/12/2025" << QPointF(534, 171) << false << 14.0 << false;
        QTest::newRow("order number") << "customer_order_no"
                                      << "PO-77" << QPointF(72, 232) << false << 14.0 << false;
        QTest::newRow("contact") << "contact_name"
                                 << "Somchai" << QPointF(222, 232) << false << 14.0 << false;
        QTest::newRow("payment") << "method_payment"
                                 << "CREDIT 30" << QPointF(461, 232) << false << 14.0 << false;
        QTest::newRow("due date") << "due_date"
                                  << "13/01/2026" << QPointF(648, 232) << false << 14.0 << false;
        // A caption whose element name is its own text is found by that text.
        QTest::newRow("caption PO") << "PO No."
                                    << "PO No." << QPointF(2, 242) << false << 12.0 << true;
        // Headings centred over their columns (the item column runs from 57 to 316.5).
        const double headingWidth = report::textWidth({"BrowalliaUPC", 12, true}, "Item Description");
        // The heading is centred in the span from 59 to 314.5, which is 255.5 wide. A heading 100
        // units wide would start at 59 + 77.75 = 136.75.
        QTest::newRow("heading") << "Item Description"
                                 << "Item Description" << QPointF(59 + (255.5 - headingWidth) / 2, 14)
                                 << false << 12.0 << true;
        // For right-aligned rows the x of `at` is compared with the right edge, so the expectation
        // holds whatever the text's length.
        QTest::newRow("line number") << "line_number"
                                     << "1" << QPointF(31, 0) << true << 14.0 << false;
        // A top of -2 places the item name slightly above its band's top.
        QTest::newRow("item") << "item_name"
                              << "Item 1" << QPointF(95, -2) << false << 14.0 << false;
        // Figures 13 units inside their column's right rule; the amount is the
        // line's value before VAT.
        QTest::newRow("quantity") << "item_qty"
                                  << "01" << QPointF(375.5, 1) << true << 14.0 << false;
        // Price 10 prints as "10.00"; quantity 1 is expected as "01" and the missing discount as
        // "00.00".
        QTest::newRow("price") << "item_price"
                               << "10.00" << QPointF(483.5, 1) << true << 14.0 << false;
        QTest::newRow("discount") << "item_discount"
                                  << "00.00" << QPointF(591.5, 1) << true << 14.0 << false;
        QTest::newRow("line amount") << "item_extended"
                                     << "10.00" << QPointF(705, 1) << true << 14.0 << false;
        // The totals come from the invoice master: 100 after discount and 7 tax.
        QTest::newRow("after discount") << "total_after_discount"
                                        << "100.00" << QPointF(706, 6) << true << 12.0 << false;
        QTest::newRow("VAT caption") << "vatCaptionText"
                                     << "VAT ภาษีมูลค่าเพิ่ม(7%):" << QPointF(478, 30) << false << 12.0 << true;
        QTest::newRow("VAT") << "total_tax"
                             << "07.00" << QPointF(706, 31) << true << 12.0 << false;
        // The grand total is the 1070.5 the test passes to addInvoice, printed with grouping and
        // two decimals.
        QTest::newRow("grand total") << "total_invoice"
                                     << "1,070.50" << QPointF(706, 54) << true << 12.0 << false;
        // The words are for the grand total 1,070.50, not for the 100 after discount.
        QTest::newRow("in words") << "amountInWordsText"
                                  << "หนึ่งพันเจ็ดสิบบาทห้าสิบสตางค์" << QPointF(14, 60) << false << 11.0 << true;
        QTest::newRow("signature") << "Customer's signature & stamp"
                                   << "Customer's signature & stamp" << QPointF(58, 116) << false << 10.0
                                   << false;
    }

    void elementsOfAKnownInvoice()
    {
        QFETCH(QString, element);
        QFETCH(QString, text);
        QFETCH(QPointF, at);
        QFETCH(bool, rightAligned);
        QFETCH(double, points);
        QFETCH(bool, bold);

        // The total 1070.5 goes unquoted into the SQL as a number.
        m_fixture->addInvoice("INV-0000001", "CUS-0000001", 1, "1070.5");
        m_fixture->openTables();
        auto form = generated("INV-0000001");
        // A single line fits on one page, so every expected element is searched on the first page.
        QCOMPARE(form->pageCount(), 1);
        const LaidOutPage& page = form->bandedReport.pages().first();
        const PlacedItem* item = testing::itemNamed(page, element);
        QVERIFY2(item, qPrintable(element));
        QCOMPARE(item->text, text);
        const QRectF rect = inBand(page, *item);
        // QCOMPARE on doubles uses a relative tolerance, so computed positions need not match bit
        // for bit.
        QCOMPARE(rightAligned ? rect.right() : rect.left(), at.x());
        QCOMPARE(rect.top(), at.y());
        QCOMPARE(item->font.family, QStringLiteral("BrowalliaUPC"));
        QCOMPARE(item->font.pointSize, points);
        QCOMPARE(item->font.bold, bold);
    }

    void fixedSizeTextsKeepTheirBoxes()
    {
        m_fixture->addInvoice("INV-0000001", "CUS-0000001", 1);
        m_fixture->openTables();
        // A 200-character address without any space is far longer than its box can hold at the
        // normal size.
        g_settings.address1 = QString(200, QLatin1Char('x'));
        auto form = generated("INV-0000001");
        const LaidOutPage& page = form->bandedReport.pages().first();
        // Both addresses wrap in their boxes (the company's reaches to the title
        // box) and print smaller when their lines do not hold them.
        const PlacedItem* address = testing::itemNamed(page, "companyAddressText");
        // The box keeps its drawn size; it does not grow with the text.
        QCOMPARE(inBand(page, *address), QRectF(121, 23, 311, 34));
        QVERIFY(address->clip && address->wordWrap);
        QVERIFY(address->font.pointSize < 11);
        // The smaller text, wrapped at the box width of 311, must fit the box's 34-unit height.
        QVERIFY(report::wrappedTextHeight(address->font, address->text, 311) <= 34);
        const PlacedItem* customerAddress = testing::itemNamed(page, "customer_address1");
        // The customer's address keeps its drawn box as well.
        QCOMPARE(inBand(page, *customerAddress), QRectF(80, 147, 361, 45));
        QVERIFY(customerAddress->clip && customerAddress->wordWrap);
        const PlacedItem* words = testing::itemNamed(page, "amountInWordsText");
        QCOMPARE(inBand(page, *words), QRectF(14, 60, 387, 20));
        // The amount-in-words strip has a fixed size and a coloured background.
        QCOMPARE(words->background, QColor(197, 204, 252));
    }

    void theBandsPrintInOrderFromTheMargin()
    {
        m_fixture->addInvoice("INV-0000001", "CUS-0000001", 2);
        m_fixture->openTables();
        auto form = generated("INV-0000001");
        const LaidOutPage& page = form->bandedReport.pages().first();
        // Two lines give two detail bands. The child band follows them and comes before the
        // summary.
        QCOMPARE(testing::bandNames(page),
                 QStringList({"pageHeaderBand", "titleBand", "detailBand", "detailBand", "childBand",
                              "summaryBand", "pageFooterBand"}));
        // kMargin is 10 mm in report units: 10 / 25.4 * 96 ≈ 37.8.
        QCOMPARE(page.bands.first().rect.topLeft(), QPointF(kMargin, kMargin));
        // A4 is 210 mm wide. Less two 10 mm margins that leaves 190 mm, and 190 / 25.4 * 96 ≈
        // 718.1, which rounds to 718.
        QCOMPARE(qRound(page.bands.first().rect.width()), 718);
        // The page footer sits on the bottom margin.
        const QRectF footer = page.bands.last().rect;
        QCOMPARE(footer.height(), 146.0);
        // The page is 297 / 25.4 * 96 ≈ 1122.5 units tall, so the footer's bottom lies about
        // 1084.7 units down; the tolerance absorbs rounding.
        QVERIFY(qAbs(footer.bottom() - (297 / 25.4 * 96 - kMargin)) < 0.01);
    }

    void theFillerKeepsTheTableAtFiveHundredUnits_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<double>("filler"); // 0: no filler band

        // Each detail line is 20 units. One line leaves 500 − 20 = 480 for the filler and 24 lines
        // leave 20. 25 lines fill the 500 exactly, so no filler band is placed, and with no line
        // there is none either.
        QTest::newRow("no line") << 0 << 0.0;
        QTest::newRow("one line") << 1 << 480.0;
        QTest::newRow("24 lines") << 24 << 20.0;
        QTest::newRow("25 lines") << 25 << 0.0;
    }

    void theFillerKeepsTheTableAtFiveHundredUnits()
    {
        QFETCH(int, lines);
        QFETCH(double, filler);
        m_fixture->addInvoice("INV-0000001", "CUS-0000001", lines);
        m_fixture->openTables();
        auto form = generated("INV-0000001");
        QCOMPARE(form->pageCount(), 1);
        const LaidOutPage& page = form->bandedReport.pages().first();
        // printedLineCount must equal the number of detail lines inserted.
        QCOMPARE(form->printedLineCount, lines);
        const report::PlacedBand* child = testing::bandOf(page, "childBand");
        // A missing child band counts as height 0, matching the rows whose filler is 0.
        QCOMPARE(child ? child->rect.height() : 0.0, filler);
        if (child) {
            // Its column rules run its whole height.
            const PlacedItem* rule = nullptr;
            // The loop keeps the last column rule in the child band; any of them must span the
            // band's height.
            for (const PlacedItem& item : page.items)
                if (item.band == "childBand" && item.element == "rule")
                    rule = &item;
            QVERIFY(rule);
            QCOMPARE(rule->line.length(), filler);
        }
        const double titleBottom = testing::bandOf(page, "titleBand")->rect.bottom();
        const double summaryTop = testing::bandOf(page, "summaryBand")->rect.top();
        // 1 to 24 lines: always 500 units; none: the totals follow the headings; more: as long as the lines.
        const double table = lines == 0 ? 0 : std::max(500.0, 20.0 * lines);
        // For example, 24 lines give max(500, 480) = 500, and 30 lines would give 600.
        QCOMPARE(summaryTop - titleBottom, table);
    }

    void sixtyLinesRunOverThreePages()
    {
        m_fixture->addInvoice("INV-0000001", "CUS-0000001", 60);
        m_fixture->openTables();
        auto form = generated("INV-0000001");
        // Sixty lines of 20 units do not fit on two pages between the header and footer bands.
        QCOMPARE(form->pageCount(), 3);
        int details = 0;
        QStringList lastNumbers;
        for (int i = 0; i < 3; ++i) {
            const LaidOutPage& page = form->bandedReport.pages()[i];
            const QStringList bands = testing::bandNames(page);
            QCOMPARE(bands.first(), QStringLiteral("pageHeaderBand"));
            QCOMPARE(bands.last(), QStringLiteral("pageFooterBand"));
            // The title band prints only on the first page, while the page header and footer print
            // on every page.
            QCOMPARE(bands.count("titleBand"), i == 0 ? 1 : 0);
            // No filler band appears on any page once the lines run past one page.
            QCOMPARE(bands.count("childBand"), 0);
            details += bands.count("detailBand");
            // Nothing runs into the page footer.
            const double footerTop = page.bands.last().rect.top();
            // Every band but the footer must end at or above the footer's top, within 0.01 for
            // rounding.
            for (const report::PlacedBand& band : page.bands)
                if (band.name != "pageFooterBand")
                    QVERIFY(band.rect.bottom() <= footerTop + 0.01);
        }
        // All sixty detail bands are printed, none lost or repeated at a page break.
        QCOMPARE(details, 60);
        // The summary prints once, on the last page.
        QCOMPARE(testing::bandNames(form->bandedReport.pages().last()).count("summaryBand"), 1);
        // The running number goes on across the pages; the totals that no longer
        // fit below the sixtieth line open the third page.
        QString lastNumber;
        // Items are visited page by page in placement order, so the last line number seen is the
        // one printed last.
        for (const LaidOutPage& page : form->bandedReport.pages())
            for (const PlacedItem& item : page.items)
                if (item.element == "line_number")
                    lastNumber = item.text;
        // A page in the middle holds thirty detail lines.
        QCOMPARE(testing::bandNames(form->bandedReport.pages()[1]).count("detailBand"), 30);
        QCOMPARE(lastNumber, QStringLiteral("60"));
    }

    // Laying the same form out a second time must give the same signature. printedLineCount must
    // stay 3 rather than add up to 6, so each generate starts its counts afresh.
    void aSecondGenerationLaysOutTheSame()
    {
        m_fixture->addInvoice("INV-0000001", "CUS-0000001", 3);
        m_fixture->openTables();
        auto form = generated("INV-0000001");
        const QStringList first = signature(*form);
        form->generate();
        QCOMPARE(signature(*form), first);
        QCOMPARE(form->printedLineCount, 3);
    }

    void theCustomerBlockShowsTheInvoicesOwnCustomer_data()
    {
        QTest::addColumn<QString>("customerOfInvoice");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("taxId");

        QTest::newRow("with a tax ID") << "CUS-0000001"
                                       << "Siam Office Solutions"
                                       << "0105520922941";
        // A long name prints smaller rather than run into the tax ID.
        QTest::newRow("long name, tax ID") << "CUS-0000003"
                                           << "บริษัท ไทยรุ่งเรือง เทรดดิ้ง จำกัด (สำนักงานใหญ่)"
                                           << "0105556123456";
        // The database compares ids without letter case: the same customer.
        QTest::newRow("id in other letter case") << "cus-0000001"
                                                 << "Siam Office Solutions"
                                                 << "0105520922941";
        // A customer without a tax ID leaves the tax ID and both its captions empty.
        QTest::newRow("without a tax ID") << "CUS-0000002"
                                          << "ร้านสมใจ"
                                          << "";
        // Never another customer's name on a tax invoice.
        QTest::newRow("customer gone") << "CUS-0000009"
                                       << ""
                                       << "";
    }

    void theCustomerBlockShowsTheInvoicesOwnCustomer()
    {
        QFETCH(QString, customerOfInvoice);
        QFETCH(QString, name);
        QFETCH(QString, taxId);
        m_fixture->addInvoice("INV-0000001", customerOfInvoice, 1);
        m_fixture->openTables();
        // The customer list left another customer current.
        testData().customers->last();
        if (customerOfInvoice == "CUS-0000002")
            testData().customers->first();
        auto form = generated("INV-0000001");
        const LaidOutPage& page = form->bandedReport.pages().first();
        // The name and tax ID must be those of the invoice's customer even with another record
        // current. For a missing customer both are empty.
        QCOMPARE(testing::itemNamed(page, "customer_name")->text, name);
        QCOMPARE(testing::itemNamed(page, "customer_tax_id")->text, taxId);
        // The Thai and English captions print only with a tax ID, so an empty tax ID leaves no
        // caption standing alone.
        QCOMPARE(testing::itemNamed(page, "customer_tax_id_caption_th")->text,
                 taxId.isEmpty() ? QString() : QStringLiteral("เลขประจำตัวผู้เสียภาษี"));
        QCOMPARE(testing::itemNamed(page, "customer_tax_id_caption_en")->text,
                 taxId.isEmpty() ? QString() : QStringLiteral("Tax ID"));
        if (!taxId.isEmpty()) {
            // Right of the name, inside the customer box.
            const QRectF caption = inBand(page, *testing::itemNamed(page, "customer_tax_id_caption_th"));
            QVERIFY(caption.left() > inBand(page, *testing::itemNamed(page, "customer_name")).right());
            // The tax ID must end left of 473, inside the customer box.
            QVERIFY(inBand(page, *testing::itemNamed(page, "customer_tax_id")).right() < 473);
        }
        // After generation the customer set stands on the invoice's customer, whose id is stored
        // in upper case, so the lower-case row reads back "CUS-0000001". This is not checked when
        // the customer is missing.
        if (customerOfInvoice != "CUS-0000009")
            QCOMPARE(testData().customers->asString("customer_id"), customerOfInvoice.toUpper());
    }

    void theVatCaptionShowsTheRateAsWritten_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("caption");
        // The rate prints as written, without trailing zeros: 7 as "7", 7.5 as "7.5", 0 as "0".
        QTest::newRow("7") << 7.0 << "VAT ภาษีมูลค่าเพิ่ม(7%):";
        QTest::newRow("7.5") << 7.5 << "VAT ภาษีมูลค่าเพิ่ม(7.5%):";
        QTest::newRow("0") << 0.0 << "VAT ภาษีมูลค่าเพิ่ม(0%):";
    }

    void theVatCaptionShowsTheRateAsWritten()
    {
        QFETCH(double, rate);
        QFETCH(QString, caption);
        m_fixture->addInvoice("INV-0000001", "CUS-0000001", 1);
        m_fixture->openTables();
        // The rate is set after the tables open and before generation, so the form reads it while
        // laying out.
        g_settings.vat_rate = rate;
        auto form = generated("INV-0000001");
        QCOMPARE(testing::itemNamed(form->bandedReport.pages().first(), "vatCaptionText")->text, caption);
    }

    void figureAndWordsAgree_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("figure");
        QTest::addColumn<QString>("words");

        // Words cut beyond two decimals while the figure rounds: the words must
        // follow the rounded figure, not the stored value.
        QTest::newRow("35.5775") << "35.5775"
                                 << "#,#00.00"
                                 << "35.58"
                                 << "สามสิบห้าบาทห้าสิบแปดสตางค์";
        // 116.895 is stored a hair below; read to 15 digits it rounds up.
        QTest::newRow("116.895") << "116.895"
                                 << "#,#00.00"
                                 << "116.90"
                                 << "หนึ่งร้อยสิบหกบาทเก้าสิบสตางค์";
        // Half a satang rounds up to 00.01, and the words follow that rounded figure.
        QTest::newRow("0.005") << "0.005"
                               << "#,#00.00"
                               << "00.01"
                               << "ศูนย์บาทหนึ่งสตางค์";
        // 0.004 rounds down to 00.00, and the words follow the zero figure.
        QTest::newRow("0.004") << "0.004"
                               << "#,#00.00"
                               << "00.00"
                               << "ศูนย์บาทถ้วน";
        // 99.995 carries into the whole baht, so the figure becomes 100.00.
        QTest::newRow("99.995") << "99.995"
                                << "#,#00.00"
                                << "100.00"
                                << "หนึ่งร้อยบาทถ้วน";
        // The expected words come from bahtText on the rounded text "1000000000.13". The row
        // therefore checks that .125 rounds up, not how the words are spelt.
        QTest::newRow("1e9 + 0.125") << "1000000000.125"
                                     << "#,#00.00"
                                     << "1,000,000,000.13" << bahtText(QStringLiteral("1000000000.13"));
        // Twelve digits before the point must still keep figure and words exact at two decimals.
        QTest::newRow("hundreds of billions")
            << "987654321987.77"
            << "#,#00.00"
            << "987,654,321,987.77" << bahtText(QStringLiteral("987654321987.77"));
        // A mask without decimals rounds to whole baht: 35.5775 prints as 36, and the words follow
        // 36.
        QTest::newRow("whole baht mask") << "35.5775"
                                         << "#,##0"
                                         << "36"
                                         << "สามสิบหกบาทถ้วน";
        // With optional decimals, 12.5 prints as "12.5" without a trailing zero.
        QTest::newRow("optional decimals") << "12.5"
                                           << "#,###.##"
                                           << "12.5"
                                           << "สิบสองบาทห้าสิบสตางค์";
        // A negative total stored before lines were checked (or made by negative shipping):
        // the words say it is negative, as the figure does.
        QTest::newRow("negative total") << "-101.65"
                                        << "#,#00.00"
                                        << "-101.65"
                                        << "ลบหนึ่งร้อยหนึ่งบาทหกสิบห้าสตางค์";
        // "NULL" goes into the SQL unquoted and leaves the total empty, so neither figure nor
        // words print.
        QTest::newRow("empty total") << "NULL"
                                     << "#,#00.00"
                                     << ""
                                     << "";
    }

    void figureAndWordsAgree()
    {
        QFETCH(QString, total);
        QFETCH(QString, mask);
        QFETCH(QString, figure);
        QFETCH(QString, words);
        // The price mask is a setting read when the form is laid out, so it is set before
        // generation.
        g_settings.format_price = mask;
        m_fixture->addInvoice("INV-0000001", "CUS-0000001", 1, total);
        m_fixture->openTables();
        auto form = generated("INV-0000001");
        const LaidOutPage& page = form->bandedReport.pages().first();
        QCOMPARE(testing::itemNamed(page, "total_invoice")->text, figure);
        QCOMPARE(testing::itemNamed(page, "amountInWordsText")->text, words);
        // bahtText is given the printed figure, grouping commas and sign included, and must give
        // the same words.
        if (!figure.isEmpty())
            QCOMPARE(bahtText(figure), words);
        // However long, the words stay whole on their one-line strip.
        const PlacedItem* strip = testing::itemNamed(page, "amountInWordsText");
        QVERIFY(report::textWidth(strip->font, strip->text) <= strip->rect.width());
    }

    void anInvoiceThatIsGoneIsNotPrinted()
    {
        m_fixture->addInvoice("INV-0000001", "CUS-0000001", 1);
        m_fixture->openTables();
        // Preparing a form for an invoice id that is not in the database does not throw; the error
        // comes from generate.
        auto form = printing::prepareInvoiceReport(testData(), "INV-0000002");
        QVERIFY(throwsDbError([&] { form->generate(); }));
        // After the failed layout the form has no pages to print.
        QCOMPARE(form->pageCount(), 0);
    }

    void aLogoIsStretchedIntoItsBox()
    {
        m_fixture->addInvoice("INV-0000001", "CUS-0000001", 1);
        m_fixture->openTables();
        const QString path = m_fixture->db.folder() + "/logo.png";
        // A 30 × 20 picture is expected to fill the whole 120 × 105 logo box, not keep its own
        // size.
        QImage logo(30, 20, QImage::Format_RGB32);
        logo.fill(Qt::red);
        QVERIFY(logo.save(path));
        g_settings.invoice_logo = path;
        auto form = generated("INV-0000001");
        const LaidOutPage& page = form->bandedReport.pages().first();
        const PlacedItem* item = testing::itemNamed(page, "logoElement");
        QVERIFY(item);
        QCOMPARE(item->kind, PlacedItem::Image);
        QCOMPARE(inBand(page, *item), QRectF(0, 0, 120, 105));

        // A file that is not a picture: the loader's error, no report.
        QFile bad(m_fixture->db.folder() + "/logo.jpg");
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a picture");
        bad.close();
        g_settings.invoice_logo = bad.fileName();
        // A file that is not a picture fails while the form is being prepared, before any layout.
        QVERIFY(throwsDbError([&] { printing::prepareInvoiceReport(testData(), "INV-0000001"); }));
        // A file that does not exist: no logo, no message.
        g_settings.invoice_logo = m_fixture->db.folder() + "/missing.png";
        // The missing file leaves the logo out, and the form still lays out.
        form = generated("INV-0000001");
        QVERIFY(!testing::itemNamed(form->bandedReport.pages().first(), "logoElement"));
    }

private:
    // Made anew in init for each test and destroyed in cleanup.
    std::unique_ptr<testing::InvoiceFixture> m_fixture;
};

QTEST_MAIN(TestInvoiceLayout)
#include "tst_invoice_layout.moc"
