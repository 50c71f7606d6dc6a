#include "platform/report/document_output.h"

#include "platform/db/errors.h"
#include "platform/report/paged_document.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <algorithm>

namespace report {

namespace {

// Paints the pages first..last, `rounds` times over, each on a sheet of its own.
void paintRounds(const PagedDocument& document, QPagedPaintDevice& device, int first, int last, int rounds)
{
    // The document places everything from the paper's corner; the device's own
    // margins must not shift it a second time.
    QPageLayout layout = document.pageLayout();
    layout.setMode(QPageLayout::FullPageMode);
    device.setPageLayout(layout);

    first = std::max(first, 0);
    last = std::min(last, document.pageCount() - 1);
    if (first > last)
        return;

    QPainter painter;
    if (!painter.begin(&device))
        throw db::DbError(QStringLiteral("The document cannot be printed: the printer or file refused it."));
    const qreal scaleX = device.logicalDpiX() / kUnitsPerInch;
    const qreal scaleY = device.logicalDpiY() / kUnitsPerInch;
    bool firstSheet = true;
    for (int round = 0; round < rounds; ++round) {
        for (int page = first; page <= last; ++page) {
            if (!firstSheet && !device.newPage())
                throw db::DbError(QStringLiteral("The document cannot be printed: a new page was refused."));
            firstSheet = false;
            painter.save();
            painter.scale(scaleX, scaleY);
            document.paintPage(page, painter);
            painter.restore();
        }
    }
    if (!painter.end())
        throw db::DbError(QStringLiteral("The document could not be finished on the printer or file."));
}

} // namespace

void paintPages(const PagedDocument& document, QPagedPaintDevice& device, int firstPage, int lastPage)
{
    paintRounds(document, device, firstPage, lastPage, 1);
}

void printDocument(PagedDocument& document, QPrinter& printer)
{
    document.generate();
    int first = 0;
    int last = document.pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage() - 1;
        last = std::min(last, printer.toPage() - 1);
    }
    // A printer that cannot make copies itself gets the pages as often as asked.
    const int rounds = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    paintRounds(document, printer, first, last, rounds);
}

void exportPdf(PagedDocument& document, const QString& path)
{
    document.generate();
    // Written beside the target and renamed at the end, so a failure never
    // leaves a half-written PDF under the chosen name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw db::DbError(QStringLiteral("Cannot write '%1': %2").arg(path, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setTitle(document.title());
        writer.setCreator(QStringLiteral("Brimvale"));
        writer.setResolution(1200);
        paintPages(document, writer, 0, document.pageCount() - 1);
    }
    if (!file.commit())
        throw db::DbError(QStringLiteral("Cannot write '%1': %2").arg(path, file.errorString()));
}

} // namespace report
