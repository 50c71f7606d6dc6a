// The PDF's text layer gives back every text as printed: Thai whose marks the
// font's shaping moved to other glyphs, sara am that it split in two, and Latin,
// read back with pdftotext exactly, in regular and bold, in one line and wrapped.

#include "platform/report/banded_report.h"
#include "platform/report/document_output.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The text of a PDF; in drawing order with `raw` (boxes side by side are read
// box by box, not line across line).
QString pdfToText(const QString& pdf, bool raw)
{
    QProcess p;
    QStringList args{QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")};
    if (raw)
        args.prepend(QStringLiteral("-raw"));
    p.start(QStringLiteral("pdftotext"), args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Lines of text one below the other in a report's page header, each in its own box.
QString printAndReadBack(const QStringList& texts, const QString& family, bool bold, bool wrapped,
                         const QString& folder)
{
    report::BandedReport report;
    report::Band& band = report.addBand(report::BandKind::PageHeader, QStringLiteral("header"), 1000);
    for (int i = 0; i < texts.size(); ++i) {
        report::Element e;
        e.name = texts[i];
        e.text = texts[i];
        e.font = {family, 12, bold};
        // Wrapped texts three to a row in narrow boxes.
        e.rect = wrapped ? QRectF(i % 3 * 240, i / 3 * 84, 120, 80) : QRectF(0, i * 24, 700, 20);
        e.autoSize = false;
        e.wordWrap = wrapped;
        band.add(e);
    }
    const QString pdf = folder + QStringLiteral("/text.pdf");
    report::exportPdf(report, pdf);
    return pdfToText(pdf, wrapped);
}

const QStringList kThai = {
    QStringLiteral("ใบเสร็จรับเงิน/ใบกำกับภาษี"),
    QStringLiteral("สำนักงานใหญ่"),
    QStringLiteral("สาขาที่ 00012"),
    QStringLiteral("เลขประจำตัวผู้เสียภาษี"),
    QStringLiteral("บริษัท ไทยรุ่งเรือง เทรดดิ้ง จำกัด"),
    QStringLiteral("ลายเซ็นลูกค้าและประทับตราบริษัทฯ"),
    QStringLiteral("เงื่อนไขการชำระเงิน"),
    QStringLiteral("วันที่ครบกำหนด"),
    QStringLiteral("ได้รับสิ่งของตามรายการข้างต้นในสภาพดีและถูกต้องแล้ว"),
    QStringLiteral("หนึ่งล้านสองแสนสามหมื่นสี่พันห้าร้อยหกสิบเจ็ดบาทถ้วน"),
    QStringLiteral("ผู้จัดสินค้า ผู้นำส่ง ผู้อนุมัติ"),
    QStringLiteral("น้ำดื่ม ญี่ปุ่น ปิ่นโต ฐานข้อมูล กรุงเทพฯ"),
    QStringLiteral("ค่าขนส่ง / Shipping"),
    QStringLiteral("ต้นฉบับ / Original สำเนา / Copy"),
};
const QStringList kLatin = {
    QStringLiteral("RECEIPT/TAX INVOICE"),
    QStringLiteral("Customer's signature & stamp"),
    QStringLiteral("Grand Total 1,234,567.89"),
    QStringLiteral("VAT (7%): 80,819.69"),
};

} // namespace

class TestPdfTextLayer : public QObject
{
    Q_OBJECT

private slots:
    void everyTextComesBackExactly_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("wrapped");
        // The form's Thai font, regular and bold; a Latin font; and wrapped texts,
        // whose words break across lines.
        QTest::newRow("Browallia") << "BrowalliaUPC" << false << false;
        QTest::newRow("Browallia bold") << "BrowalliaUPC" << true << false;
        QTest::newRow("Tahoma") << "Tahoma" << false << false;
        QTest::newRow("wrapped") << "BrowalliaUPC" << false << true;
    }

    void everyTextComesBackExactly()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils is not installed");
        QFETCH(QString, family);
        QFETCH(bool, bold);
        QFETCH(bool, wrapped);
        QTemporaryDir dir;
        const QStringList texts = kThai + kLatin;
        const QString read = printAndReadBack(texts, family, bold, wrapped, dir.path());
        // Nothing from the fonts' private-use area, no sara am in two pieces.
        for (QChar c : read)
            QVERIFY2(
                !(c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF) && c.unicode() != 0x0E4D,
                qPrintable(QStringLiteral("U+%1 in %2").arg(c.unicode(), 4, 16, QLatin1Char('0')).arg(read)));
        // Each text on its line, its words joined by single blanks; a wrapped text
        // with its words in order across the line ends (Thai breaks between words
        // without a blank).
        const QStringList lines = read.split(QLatin1Char('\n'));
        QString joined = read;
        joined.remove(QRegularExpression(QStringLiteral("\\s")));
        for (const QString& text : texts) {
            if (wrapped)
                QVERIFY2(joined.contains(QString(text).remove(QLatin1Char(' '))),
                         qPrintable(QStringLiteral("%1 not in: %2").arg(text, read)));
            else
                QVERIFY2(lines.contains(text), qPrintable(QStringLiteral("%1 not in: %2").arg(text, read)));
        }
    }
};

QTEST_MAIN(TestPdfTextLayer)
#include "tst_pdf_text_layer.moc"
