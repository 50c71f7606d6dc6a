// The printed invoice as it leaves the program: a PDF of A4 pages whose Latin
// texts and numbers stand where the layout put them, whose page picture matches a
// stored reference, and whose Thai texts fit their boxes in the printing font.

#include "data/app_settings.h"
#include "invoice_fixture.h"
#include "platform/report/document_output.h"
#include "printing/invoice_report.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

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
        AppSettings.company_name = QStringLiteral("บริษัท บริมเวล เทรดดิ้ง จำกัด");
        AppSettings.address1 = QStringLiteral("88/8 ถนนสุขุมวิท คลองเตย กรุงเทพฯ 10110");
        AppSettings.tax_id = QStringLiteral("0105507984508");
        AppSettings.invoice_header = QStringLiteral("ใบเสร็จรับเงิน/ใบกำกับภาษี");
        m_fixture->addInvoice("INV-0000001", "CUS-0000001", 1, "1070.5");
        m_fixture->openTables();
        m_pdf = m_fixture->db.folder() + "/invoice.pdf";
        auto form = printing::PrepareInvoiceReport("INV-0000001");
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
        TFInvoice1 form;
        form.SetCaptions(AppSettings);
        int checked = 0;
        for (const report::Band* band :
             {form.PageHeaderBand1, form.TitleBand1, form.SummaryBand1, form.PageFooterBand1}) {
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

private:
    std::unique_ptr<testing::InvoiceFixture> m_fixture;
    QString m_pdf;
};

QTEST_MAIN(TestInvoicePdf)
#include "tst_invoice_pdf.moc"
