/*
 * Draws paged documents onto paint devices and produces PDFs from them. paintPages paints a
 * clamped page range, repeated rounds times, with one QPainter and report units scaled to device
 * pixels. renderPdf generates the document, paints it into an in-memory PDF with a PdfTextLayer
 * attached, and returns the layer's processed bytes. writeFileWhole and exportPdf store such bytes
 * through QSaveFile.
 */
#include "platform/report/document_output.h"

#include "platform/db/errors.h"
#include "platform/report/paged_document.h"
#include "platform/report/pdf_text_layer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>

namespace report {

void paintPages(const PagedDocument& document, QPagedPaintDevice& device, int first, int last, int rounds)
{
    // The document places everything from the paper's corner; the device's own
    // margins must not shift it a second time.
    QPageLayout layout = document.pageLayout();
    layout.setMode(QPageLayout::FullPageMode);
    device.setPageLayout(layout);

    // The range is clamped to existing pages: first −3 and last 99 on five pages give 0 to 4. An
    // empty document leaves last at −1 and nothing is painted, though the page layout is already
    // set.
    first = std::max(first, 0);
    last = std::min(last, document.pageCount() - 1);
    if (first > last)
        return;

    QPainter painter;
    if (!painter.begin(&device))
        throw db::DbError(QCoreApplication::translate(
            "report::DocumentOutput", "The document cannot be printed: the printer or file refused it."));
    PdfTextLayer* textLayer = PdfTextLayer::of(&device);
    // Report units are kUnitsPerInch per inch, so dividing the device's dots per inch by it maps
    // one unit to device pixels.
    const qreal scaleX = device.logicalDpiX() / kUnitsPerInch;
    const qreal scaleY = device.logicalDpiY() / kUnitsPerInch;
    // newPage is called only between sheets: two rounds of pages 0 to 1 make four sheets with
    // three newPage calls.
    bool firstSheet = true;
    for (int round = 0; round < rounds; ++round) {
        for (int page = first; page <= last; ++page) {
            if (!firstSheet && !device.newPage())
                throw db::DbError(QCoreApplication::translate(
                    "report::DocumentOutput", "The document cannot be printed: a new page was refused."));
            firstSheet = false;
            if (textLayer)
                textLayer->beginPage();
            // save and restore keep one page's scale from compounding on the next.
            painter.save();
            painter.scale(scaleX, scaleY);
            document.paintPage(page, painter);
            painter.restore();
        }
    }
    if (!painter.end())
        throw db::DbError(QCoreApplication::translate(
            "report::DocumentOutput", "The document could not be finished on the printer or file."));
}

QByteArray renderPdf(PagedDocument& document, PdfMode mode)
{
    document.generate();
    // The PDF is made in memory and its text layer mended (see pdf_text_layer.h).
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    PdfTextLayer textLayer;
    {
        QPdfWriter writer(&buffer);
        if (mode == PdfMode::Archival)
            writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        writer.setTitle(document.title());
        writer.setCreator(QStringLiteral("Brimvale"));
        writer.setResolution(1200);
        textLayer.attachTo(&writer);
        paintPages(document, writer, 0, document.pageCount() - 1);
    }
    return textLayer.addActualText(pdf);
}

void writeFileWhole(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and renames it only on commit; if a throw comes first,
    // the uncommitted file is discarded. A short write counts as a failure.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw db::DbError(QCoreApplication::translate("report::DocumentOutput", "Cannot write '%1': %2")
                              .arg(path, file.errorString()));
    if (!file.commit())
        throw db::DbError(QCoreApplication::translate("report::DocumentOutput", "Cannot write '%1': %2")
                              .arg(path, file.errorString()));
}

void exportPdf(PagedDocument& document, const QString& path)
{
    // Written beside the target and renamed at the end, so a failure never
    // leaves a half-written PDF under the chosen name.
    writeFileWhole(path, renderPdf(document));
}

} // namespace report
