// The printed invoice as it leaves the program: a PDF of A4 pages whose Latin
// texts and numbers stand where the layout put them, whose page picture matches a
// stored reference, and whose Thai texts fit their boxes in the printing font.

#include "data/app_settings.h"
#include "data/tax_branch.h"
#include "invoice_fixture.h"
#include "platform/db/display_format.h"
#include "platform/report/document_output.h"
#include "printing/invoice_report.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>
#include <algorithm>

namespace {

bool havePoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct Word
{
    QString text;
    QRectF box; // points from the page's top-left corner
};

QList<Word> wordsOf(const QString& pdf)
{
    const QString html =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<Word> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

// Report units (from the margin) to PDF points (from the paper's corner).
double toPoints(double units)
{
    return (units + 10 / 25.4 * 96) * 72.0 / 96.0;
}

// A page's words read back, and the figures among them.
struct PageWords
{
    QList<Word> words;

    // Words whose centre lies within x0..x1 (report units from the margin) and
    // whose top is within y0..y1 points.
    QList<Word> within(double x0, double x1, double y0 = 0, double y1 = 1e9) const
    {
        QList<Word> out;
        for (const Word& w : words)
            if (w.box.center().x() >= toPoints(x0) && w.box.center().x() <= toPoints(x1) &&
                w.box.top() >= y0 && w.box.top() <= y1)
                out.append(w);
        return out;
    }
    // The word on the line of `row` (same top within 3 points) inside x0..x1.
    const Word* besides(const Word& row, double x0, double x1) const
    {
        for (const Word& w : words)
            if (qAbs(w.box.top() - row.box.top()) < 3 && w.box.center().x() >= toPoints(x0) &&
                w.box.center().x() <= toPoints(x1))
                return &w;
        return nullptr;
    }
    // The highest word of this text ("Total" before the "Total" of "Grand Total").
    const Word* first(const QString& text) const
    {
        const Word* found = nullptr;
        for (const Word& w : words)
            if (w.text == text && (!found || w.box.top() < found->box.top()))
                found = &w;
        return found;
    }
};

double figure(const Word* w)
{
    return w ? QString(w->text).remove(QLatin1Char(',')).toDouble() : qQNaN();
}

bool containsThai(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x0E00 && c.unicode() <= 0x0E7F)
            return true;
    return false;
}

} // namespace

class TestInvoicePdf : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_fixture = std::make_unique<testing::InvoiceFixture>();
        g_settings.company_name = QStringLiteral("บริษัท บริมเวล เทรดดิ้ง จำกัด");
        g_settings.address1 = QStringLiteral("88/8 ถนนสุขุมวิท คลองเตย กรุงเทพฯ 10110");
        g_settings.tax_id = QStringLiteral("0105507984508");
        g_settings.invoice_header = QStringLiteral("ใบเสร็จรับเงิน/ใบกำกับภาษี");
        m_pdf = m_fixture->db.folder() + "/invoice.pdf";
        if (QString(QTest::currentTestFunction()).startsWith("everyText"))
            return; // makes its own invoice
        m_fixture->addInvoice("INV-0000001", "CUS-0000001", 1, "1070.5");
        m_fixture->openTables();
        auto form = printing::prepareInvoiceReport(testData(), "INV-0000001");
        report::exportPdf(*form, m_pdf);
    }
    void cleanup() { m_fixture.reset(); }

    void aOneLineInvoiceIsOneA4Page()
    {
        if (!havePoppler())
            QSKIP("poppler-utils is not installed");
        const QString info = run(QStringLiteral("pdfinfo"), {m_pdf});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
        QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));
    }

    void latinTextsAndNumbersStandAtTheirPlaces_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<double>(
            "x"); // report units from the margin: left edge, or right edge when right-aligned
        QTest::addColumn<bool>("rightAligned");
        QTest::addColumn<double>("top"); // the element's top in report units from the margin

        // The page header starts at the margin; the title band follows it at 266,
        // the single line at 300, the summary band at 800 (the table is 500 tall).
        QTest::newRow("invoice number") << "INV-0000001" << 533.0 << false << 128.0;
        QTest::newRow("due date") << "13/01/2026" << 648.0 << false << 232.0;
        // Headings are centred over their columns; the amount column runs from 604.5.
        const double headingWidth = report::textWidth({"BrowalliaUPC", 12, true}, "Amount");
        QTest::newRow("heading") << "Amount" << 606.5 + (109.5 - headingWidth) / 2 << false << 266.0 + 14;
        QTest::newRow("line total") << "10.00" << 705.0 << true << 300.0 + 1;
        QTest::newRow("grand total") << "1,070.50" << 706.0 << true << 800.0 + 54;
        QTest::newRow("footer") << "Approved" << 486.0 << false << 1047.0 - 146 + 114;
    }

    void latinTextsAndNumbersStandAtTheirPlaces()
    {
        if (!havePoppler())
            QSKIP("poppler-utils is not installed");
        QFETCH(QString, word);
        QFETCH(double, x);
        QFETCH(bool, rightAligned);
        QFETCH(double, top);
        const QList<Word> words = wordsOf(m_pdf);
        const Word* found = nullptr;
        for (const Word& w : words)
            if (w.text == word && (!found || w.box.x() > found->box.x()))
                found = &w;
        QVERIFY2(found, qPrintable(word));
        // Within a point and a half horizontally; the glyphs sit a little below
        // the top of their box.
        const double edge = rightAligned ? found->box.right() : found->box.left();
        QVERIFY2(qAbs(edge - toPoints(x)) < 1.5, qPrintable(QString::number(edge)));
        const double below = found->box.top() - toPoints(top);
        QVERIFY2(below >= -1 && below < 10, qPrintable(QString::number(below)));
    }

    void thePageLooksLikeTheReference()
    {
        if (!havePoppler())
            QSKIP("poppler-utils is not installed");
        const QString stem = m_fixture->db.folder() + "/page";
        run(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("60"),
             QStringLiteral("-singlefile"), m_pdf, stem});
        const QImage page = QImage(stem + ".png").convertToFormat(QImage::Format_Grayscale8);
        const QString referencePath = QStringLiteral(BRIMVALE_FIXTURES "/invoice-one-line-60dpi.png");
        if (qEnvironmentVariableIsSet("BRIMVALE_UPDATE_REFERENCE")) {
            QVERIFY(page.save(referencePath));
            QSKIP("reference picture written");
        }
        const QImage reference = QImage(referencePath).convertToFormat(QImage::Format_Grayscale8);
        QVERIFY2(!reference.isNull(), qPrintable(referencePath));
        QCOMPARE(page.size(), reference.size());
        // The same fonts and poppler give the same picture; a shade of difference
        // in anti-aliasing is let through, while one word less (", Co., Ltd.")
        // already changes some sixty pixels by more than a quarter of the scale.
        int differing = 0;
        for (int y = 0; y < page.height(); ++y) {
            const uchar* a = page.constScanLine(y);
            const uchar* b = reference.constScanLine(y);
            for (int x = 0; x < page.width(); ++x)
                if (qAbs(int(a[x]) - int(b[x])) > 64)
                    ++differing;
        }
        QVERIFY2(differing < 25, qPrintable(QStringLiteral("%1 pixels differ").arg(differing)));
    }

    void everyThaiTextFitsItsBox()
    {
        InvoiceDocument form(testData());
        form.setCaptions(g_settings);
        int checked = 0;
        for (const report::Band* band :
             {form.pageHeaderBand, form.titleBand, form.summaryBand, form.pageFooterBand}) {
            for (const report::Element& e : band->elements()) {
                // The form's own captions; texts from the settings and the data take what room they need.
                if (e.kind != report::ElementKind::Text || e.name != e.text || !containsThai(e.text) ||
                    e.rect.width() <= 0)
                    continue;
                const double width = report::textWidth(e.font, e.text);
                // The boxes were drawn around the text in the original font; the
                // printing font, at its size factor, takes the same room within a few per cent.
                QVERIFY2(
                    width <= e.rect.width() * 1.05 + 1,
                    qPrintable(QStringLiteral("%1: %2 in %3").arg(e.text).arg(width).arg(e.rect.width())));
                ++checked;
            }
        }
        QVERIFY(checked >= 19);
    }

    // Small invoices that each bring one of the form's hard cases; on each the
    // page is read back from the PDF: every text stays in its box, nothing
    // overprints anything, and the printed figures add up.
    void everyTextStaysInItsBoxAndTheFiguresAddUp_data()
    {
        QTest::addColumn<QString>("sellerAddress");
        QTest::addColumn<QString>("customerAddress");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QString>("orderNo");
        QTest::addColumn<double>("shipping");
        // Lines: name, quantity, unit price, discount per unit, VAT (1) or exempt (0).
        QTest::addColumn<QVariantList>("lines");

        const QVariantList oneLine{QVariantList{"Pen", 3, 35.0, 0.0, 1}};
        const QString shortAddress = "88/8 Sukhumvit Road, Bangkok 10110";
        QTest::newRow("long seller address")
            << "88/8 อาคารรุ่งเรือง ชั้น 5 ถนนสุขุมวิท แขวงคลองเตยเหนือ เขตวัฒนา กรุงเทพมหานคร 10110 "
               "โทร. 02-258-8808 แฟกซ์ 02-258-8809 อีเมล info@brimvale.example"
            << "1 Silom Road"
            << ""
            << "PO-1" << 0.0 << oneLine;
        QTest::newRow("three-line customer address with a branch")
            << shortAddress
            << "241/30 อาคารสีลมคอมเพล็กซ์ ชั้น 12 ถนนสีลม\nแขวงสุริยวงศ์ เขตบางรัก\n"
               "กรุงเทพมหานคร 10500 (สาขาที่ 00012)"
            << "00012"
            << "PO-2" << 0.0 << oneLine;
        QTest::newRow("shipping") << shortAddress << "1 Silom Road"
                                  << "00000"
                                  << "PO-3" << 300.0 << oneLine;
        QTest::newRow("mixed exempt and taxable, a discount")
            << shortAddress << "1 Silom Road"
            << ""
            << "PO-4" << 50.0
            << QVariantList{QVariantList{"Rice 5 kg (exempt)", 2, 180.0, 0.0, 0},
                            QVariantList{"Toner Cartridge", 3, 2450.0, 122.5, 1},
                            QVariantList{"Eggs 30 (exempt)", 10, 135.0, 6.75, 0}};
        QTest::newRow("62-character item name")
            << shortAddress << "1 Silom Road"
            << ""
            << "PO-5" << 0.0
            << QVariantList{QVariantList{"Heavy Duty Laminating Pouches A4 125 Micron Glossy (Pack of 100)",
                                         4, 499.0, 0.0, 1},
                            QVariantList{"Pen", 1, 10.0, 0.0, 1}};
        QTest::newRow("large amount and a long order number")
            << shortAddress << "1 Silom Road"
            << "" << QString(50, 'X') << 0.0 << QVariantList{QVariantList{"Land", 999, 2000000000.0, 0.0, 1}};
    }

    void everyTextStaysInItsBoxAndTheFiguresAddUp()
    {
        if (!havePoppler())
            QSKIP("poppler-utils is not installed");
        QFETCH(QString, sellerAddress);
        QFETCH(QString, customerAddress);
        QFETCH(QString, branch);
        QFETCH(QString, orderNo);
        QFETCH(double, shipping);
        QFETCH(QVariantList, lines);
        g_settings.address1 = sellerAddress;
        g_settings.branch_no = "00000";
        g_settings.vat_rate = 7;
        g_settings.format_price = "#,##0.00";
        g_settings.format_qty = "#,##0";

        // The invoice as the line rules store it.
        QStringList statements;
        double afterDiscount = 0;
        double vat = 0;
        for (int i = 0; i < lines.size(); ++i) {
            const QVariantList l = lines[i].toList();
            const double net = l[2].toDouble() - l[3].toDouble();
            const double extended = net * l[1].toInt();
            const double lineVat = l[4].toInt() ? 7.0 / 100 * extended : 0;
            afterDiscount += extended;
            vat += lineVat;
            statements << QStringLiteral(
                              "INSERT INTO tinvoice_detail (item_id, invoice_id, item_name, item_qty, "
                              "item_price, item_discountperunit, item_netprice, item_extended, item_vat, "
                              "item_vatamt, item_total) VALUES ('P%1', 'INV-9', '%2', %3, %4, %5, %6, "
                              "%7, %8, %9, %10)")
                              .arg(i)
                              .arg(l[0].toString())
                              .arg(l[1].toInt())
                              .arg(l[2].toDouble(), 0, 'g', 17)
                              .arg(l[3].toDouble(), 0, 'g', 17)
                              .arg(net, 0, 'g', 17)
                              .arg(extended, 0, 'g', 17)
                              .arg(l[4].toInt())
                              .arg(lineVat, 0, 'g', 17)
                              .arg(extended + lineVat, 0, 'g', 17);
        }
        statements << QStringLiteral(
                          "INSERT INTO tinvoice_master (invoice_id, issue_date, due_date, customer_id, "
                          "customer_order_no, method_payment, total_after_discount, total_shipping, "
                          "total_tax, total_invoice, contact_name) VALUES ('INV-9', '2025-12-14', "
                          "'2026-01-13', 'CUS-0000009', '%1', 'CREDIT 30', %2, %3, %4, %5, "
                          "'Pimchanok Saithong')")
                          .arg(orderNo)
                          .arg(afterDiscount, 0, 'g', 17)
                          .arg(shipping, 0, 'g', 17)
                          .arg(vat, 0, 'g', 17)
                          .arg(afterDiscount + vat + shipping, 0, 'g', 17);
        statements << QStringLiteral(
                          "INSERT INTO tcustomer (customer_id, customer_name, customer_address1, "
                          "customer_phone, customer_tax_id, customer_branch_no) VALUES ('CUS-0000009', "
                          "'Sathorn Legal Partners Co., Ltd.', '%1', '02-340-3228', '0105512739068', "
                          "%2)")
                          .arg(customerAddress, branch.isEmpty() ? "NULL" : "'" + branch + "'");
        m_fixture->db.exec(statements);
        m_fixture->openTables();
        auto form = printing::prepareInvoiceReport(testData(), "INV-9");
        report::exportPdf(*form, m_pdf);
        QCOMPARE(form->pageCount(), 1);
        PageWords page{wordsOf(m_pdf)};
        QVERIFY(!page.words.isEmpty());

        // Nothing overprints anything. A word's box is its font's full height,
        // which the Thai fonts make tall for stacked marks, so boxes are compared
        // on the middle of their height (where the letters' bodies are).
        auto body = [](const QRectF& r) {
            return r.adjusted(0.3, r.height() * 0.3, -0.3, -r.height() * 0.3);
        };
        for (int i = 0; i < page.words.size(); ++i)
            for (int j = i + 1; j < page.words.size(); ++j) {
                const QRectF a = body(page.words[i].box);
                const QRectF b = body(page.words[j].box);
                QVERIFY2(!a.intersects(b), qPrintable(page.words[i].text + " over " + page.words[j].text));
            }

        // Texts whole, each in its box: the seller's address in the company block
        // up to the title box, the customer's address and branch in the customer
        // box, the order number in its cell, names and figures in their columns.
        const QString allText = [&] {
            QStringList t;
            for (const Word& w : page.words)
                t << w.text;
            return t.join(QString());
        }();
        auto noBlanks = [](QString t) { return t.remove(QRegularExpression("\\s")); };
        // The words of a box (report units from the margin), line by line; those
        // that run out of it sideways are noted.
        QStringList outside;
        auto textIn = [&](double x0, double x1, double y0, double y1) {
            QList<Word> in = page.within(x0, x1, toPoints(y0) - 2, toPoints(y1));
            std::sort(in.begin(), in.end(), [](const Word& a, const Word& b) {
                return qRound(a.box.top() / 4) != qRound(b.box.top() / 4) ? a.box.top() < b.box.top()
                                                                          : a.box.left() < b.box.left();
            });
            QString text;
            for (const Word& w : in) {
                if (w.box.left() < toPoints(x0) - 1 || w.box.right() > toPoints(x1) + 1)
                    outside << w.text;
                text += w.text;
            }
            return text;
        };
        // The seller's address in its two lines up to the title box; the
        // customer's in the customer box.
        QCOMPARE(textIn(121, 436, 23, 50), noBlanks(sellerAddress));
        QCOMPARE(textIn(80, 441, 147, 185), noBlanks(customerAddress));
        QCOMPARE(outside, QStringList());
        const Word* order = page.first(orderNo);
        QVERIFY(order && order->box.left() >= toPoints(72) - 1 && order->box.right() <= toPoints(178));
        if (!branch.isEmpty())
            QVERIFY(allText.contains(noBlanks(data::branchCaption(branch))));
        QVERIFY(allText.contains(noBlanks(data::branchCaption("00000")))); // the seller's

        // Each line: quantity x unit price - discount = amount, each figure in its column.
        const double columns[] = {57, 316.5, 388.5, 496.5, 604.5, 718};
        const QList<Word> quantities = page.within(columns[1], columns[2], toPoints(300));
        QCOMPARE(quantities.size(), lines.size());
        double amounts = 0;
        for (const Word& q : quantities) {
            const Word* price = page.besides(q, columns[2], columns[3]);
            const Word* discount = page.besides(q, columns[3], columns[4]);
            const Word* amount = page.besides(q, columns[4], columns[5]);
            QVERIFY(price && discount && amount);
            for (const auto& [w, left, right] : {std::tuple{&q, columns[1], columns[2]},
                                                 {price, columns[2], columns[3]},
                                                 {discount, columns[3], columns[4]},
                                                 {amount, columns[4], columns[5]}})
                QVERIFY2(w->box.left() > toPoints(left) && w->box.right() < toPoints(right),
                         qPrintable(w->text));
            QVERIFY2(
                qAbs(figure(&q) * figure(price) - figure(discount) - figure(amount)) < 0.006,
                qPrintable(q.text + " x " + price->text + " - " + discount->text + " = " + amount->text));
            amounts += figure(amount);
        }
        for (const Word& w : page.within(columns[0], columns[1], toPoints(300), toPoints(800)))
            QVERIFY2(w.box.right() < toPoints(columns[1]), qPrintable(w.text));

        // The totals: the amounts add up to Total; Total + Shipping + VAT = Grand
        // Total; exempt + taxable = Total, and the VAT is 7 % of the taxable value.
        auto total = [&](const QString& caption) {
            const Word* c = page.first(caption);
            return c ? figure(page.besides(*c, 604.5, 718)) : 0.0;
        };
        const double printedTotal = total("Total");
        QVERIFY2(qAbs(amounts - printedTotal) < 0.006 * lines.size(),
                 qPrintable(QStringLiteral("%1 against %2").arg(amounts).arg(printedTotal)));
        QCOMPARE(page.first("ค่าขนส่ง") != nullptr, shipping != 0);
        QVERIFY(qAbs(printedTotal + total("ค่าขนส่ง") + total("VAT") - total("Grand")) < 0.011);
        bool exempt = false;
        for (const QVariant& l : lines)
            exempt = exempt || l.toList()[4].toInt() == 0;
        QCOMPARE(page.first("Exempt") != nullptr, exempt);
        if (exempt) {
            QVERIFY(qAbs(total("Exempt") + total("Taxable") - printedTotal) < 0.011);
            QVERIFY(qAbs(total("Taxable") * 0.07 - total("VAT")) < 0.011);
        }
        // Figures whole, however large: the grand total as the mask writes it.
        QVERIFY(page.first(db::formatNumber(afterDiscount + vat + shipping, "#,##0.00")));
    }

private:
    std::unique_ptr<testing::InvoiceFixture> m_fixture;
    QString m_pdf;
};

QTEST_MAIN(TestInvoicePdf)
#include "tst_invoice_pdf.moc"
