// The archival tax invoice file: a PDF/A-3b made from the pages Qt's writer
// paints, with a file inside it. Each property PDF/A asks for is read back from
// the file with pikepdf (qpdf underneath), not taken from our own code.

#include "etax/pdfa3.h"
#include "platform/db/errors.h"
#include "platform/report/document_output.h"
#include "platform/report/paged_document.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

namespace {

// A page with what a tax invoice has: Thai and Latin text, lines, and a logo
// whose picture has an alpha channel (PDF/A forbids transparency).
class SampleDocument : public report::PagedDocument
{
public:
    QString title() const override { return QStringLiteral("Receipt/Tax Invoice"); }
    QPageLayout pageLayout() const override
    {
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    }
    void generate() override {}
    int pageCount() const override { return 2; }
    void paintPage(int pageIndex, QPainter& painter) const override
    {
        QImage logo(40, 40, QImage::Format_ARGB32);
        logo.fill(QColor(200, 30, 30, 90));
        painter.drawImage(QRectF(20, 20, 60, 60), logo);
        painter.setFont(QFont(QStringLiteral("Garuda"), 14));
        painter.drawText(QPointF(100, 50), QStringLiteral("ใบกำกับภาษี / Tax Invoice"));
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        painter.drawText(QPointF(100, 80), QStringLiteral("Page %1, total 1,070.00").arg(pageIndex + 1));
        painter.drawLine(QPointF(20, 100), QPointF(700, 100));
    }
};

const QByteArray kXml = "<?xml version=\"1.0\"?><invoice number=\"INV-0000002\">ภาษี</invoice>\n";

QJsonObject propertiesOf(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(BRIMVALE_ETAX_TESTS "/pdf_properties.py"), pdf});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qWarning() << p.readAllStandardError();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

etax::ArchivalInfo sampleInfo()
{
    return {QStringLiteral("Receipt/Tax Invoice INV-0000002"), QStringLiteral("Brimvale"),
            QDateTime(QDate(2026, 12, 12), QTime(0, 0), QTimeZone(7 * 3600))};
}

etax::AssociatedFile sampleXml()
{
    return {QStringLiteral("INV-0000002.xml"), kXml, QStringLiteral("text/xml"),
            QStringLiteral("Tax invoice (XML)"), QStringLiteral("Alternative")};
}

QByteArray archivalSample()
{
    SampleDocument document;
    return etax::makePdfA3(report::renderPdf(document, report::PdfMode::Archival), sampleInfo(), sampleXml());
}

} // namespace

class TestArchivalPdf : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_pdf;
    QJsonObject m_properties;

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty())
            QSKIP("qpdf is not installed (Debian package qpdf)");
        m_pdf = m_dir.filePath(QStringLiteral("invoice.pdf"));
        QFile file(m_pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(archivalSample());
        file.close();
        m_properties = propertiesOf(m_pdf);
        QVERIFY2(!m_properties.isEmpty(), "pikepdf could not read the file");
    }

    // The XMP metadata names PDF/A-3, conformance level B, and agrees with the
    // document information (title, date, producer), as PDF/A requires.
    void identifiesItselfAsPdfA3b()
    {
        QCOMPARE(m_properties[QStringLiteral("pdfaid_part")].toString(), QStringLiteral("3"));
        QCOMPARE(m_properties[QStringLiteral("pdfaid_conformance")].toString(), QStringLiteral("B"));
        QCOMPARE(m_properties[QStringLiteral("metadata_filtered")].toBool(), false);
        QCOMPARE(m_properties[QStringLiteral("xmp_title")].toString(),
                 QStringLiteral("Receipt/Tax Invoice INV-0000002"));
        QCOMPARE(m_properties[QStringLiteral("info_title")].toString(),
                 QStringLiteral("Receipt/Tax Invoice INV-0000002"));
        QCOMPARE(m_properties[QStringLiteral("xmp_create_date")].toString(),
                 QStringLiteral("2026-12-12T00:00:00+07:00"));
        QCOMPARE(m_properties[QStringLiteral("info_creation_date")].toString(),
                 QStringLiteral("D:20261212000000+07'00'"));
        QCOMPARE(m_properties[QStringLiteral("xmp_producer")].toString(),
                 m_properties[QStringLiteral("info_producer")].toString());
        QCOMPARE(m_properties[QStringLiteral("version")].toString(), QStringLiteral("1.7"));
    }

    // One output intent for PDF/A with an RGB display profile, sRGB.
    void hasAnSrgbOutputIntent()
    {
        const QJsonArray intents = m_properties[QStringLiteral("output_intents")].toArray();
        QCOMPARE(intents.size(), 1);
        const QJsonObject intent = intents[0].toObject();
        QCOMPARE(intent[QStringLiteral("subtype")].toString(), QStringLiteral("/GTS_PDFA1"));
        QCOMPARE(intent[QStringLiteral("components")].toInt(), 3);
        QCOMPARE(intent[QStringLiteral("colour_space")].toString(), QStringLiteral("RGB "));
        QCOMPARE(intent[QStringLiteral("profile_class")].toString(), QStringLiteral("mntr"));
        QVERIFY(intent[QStringLiteral("mentions_srgb")].toBool());
        QVERIFY(intent[QStringLiteral("icc_version")].toInt() <= 4);
    }

    // Thai and Latin fonts both, every one carrying its glyphs.
    void embedsEveryFont()
    {
        const QJsonObject fonts = m_properties[QStringLiteral("fonts")].toObject();
        QVERIFY2(fonts.size() >= 2, qPrintable(QJsonDocument(fonts).toJson()));
        for (auto it = fonts.begin(); it != fonts.end(); ++it)
            QVERIFY2(it.value().toBool(), qPrintable(it.key() + QStringLiteral(" is not embedded")));
    }

    // The logo's alpha channel does not make it into the file, nor anything else
    // transparent; and the file is not encrypted.
    void hasNoTransparencyNorEncryption()
    {
        QCOMPARE(m_properties[QStringLiteral("transparency")].toArray(), QJsonArray());
        QCOMPARE(m_properties[QStringLiteral("encrypted")].toBool(), false);
        QCOMPARE(m_properties[QStringLiteral("pages")].toInt(), 2);
    }

    // The XML is the document's associated file (/AF) and in its embedded
    // files, with its type, date and relationship, byte for byte as given.
    void carriesTheXmlAsAnAssociatedFile()
    {
        const QJsonArray files = m_properties[QStringLiteral("associated_files")].toArray();
        QCOMPARE(files.size(), 1);
        const QJsonObject file = files[0].toObject();
        QCOMPARE(file[QStringLiteral("name")].toString(), QStringLiteral("INV-0000002.xml"));
        QCOMPARE(file[QStringLiteral("relationship")].toString(), QStringLiteral("/Alternative"));
        QCOMPARE(file[QStringLiteral("subtype")].toString(), QStringLiteral("/text/xml"));
        QVERIFY(file[QStringLiteral("in_name_tree")].toBool());
        QCOMPARE(file[QStringLiteral("mod_date")].toString(), QStringLiteral("D:20261212000000+07'00'"));
        QCOMPARE(QByteArray::fromBase64(file[QStringLiteral("data")].toString().toLatin1()), kXml);
    }

    // qpdf finds the file's structure sound.
    void passesQpdfsCheck()
    {
        QProcess p;
        p.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), m_pdf});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardOutput().constData());
    }

    // Made twice from the same data, the file is the same byte for byte: what is
    // mailed is what print-invoice writes.
    void theSameDocumentMakesTheSameFile() { QCOMPARE(archivalSample(), archivalSample()); }

    void refusesWhatCannotBeArchival_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<QString>("message");
        // Qt's usual mode writes no colour profile: the pages' colours would be undefined.
        QTest::newRow("plain PDF") << 0
                                   << QStringLiteral(
                                          "The archival PDF cannot be made: the PDF has no colour profile.");
        // Not a PDF at all: qpdf's own reason follows ours.
        QTest::newRow("not a PDF") << 1 << QStringLiteral("The archival PDF cannot be made: ");
    }
    void refusesWhatCannotBeArchival()
    {
        QFETCH(int, input);
        QFETCH(QString, message);
        SampleDocument document;
        const QByteArray pdf =
            input == 0 ? report::renderPdf(document, report::PdfMode::Plain) : QByteArray("this is no PDF");
        try {
            etax::makePdfA3(pdf, sampleInfo(), sampleXml());
            QFAIL("no error");
        } catch (const db::DbError& e) {
            QVERIFY2(e.text().startsWith(message), qPrintable(e.text()));
        }
    }
};

QTEST_MAIN(TestArchivalPdf)
#include "tst_archival_pdf.moc"
