#pragma once

#include <QByteArray>
#include <QString>

class QPagedPaintDevice;

namespace report {

class PagedDocument;

// These need Qt Gui only, so a program without windows can write PDFs; printing
// on a printer is in printer_output.h.

// Paints pages firstPage..lastPage (0-based, inclusive) of an already generated
// document onto a printer or PDF writer, one device page per document page; with
// rounds > 1 the whole range is painted that many times (copies for a printer
// that cannot make them itself).
void paintPages(const PagedDocument& document, QPagedPaintDevice& device, int firstPage, int lastPage,
                int rounds = 1);

// How the PDF writer writes: as usual, or in its archival mode (PDF/A-1b:
// every font embedded whole, an sRGB output intent, no transparency), the base
// an archival tax invoice is made from.
enum class PdfMode
{
    Plain,
    Archival,
};

// Generates the document again and returns it as a PDF, its text layer mended.
QByteArray renderPdf(PagedDocument& document, PdfMode mode = PdfMode::Plain);

// Writes bytes to a file beside the target renamed at the end, so a failure
// never leaves a half-written file under the chosen name. Throws db::DbError
// with a text for the user when the file cannot be written.
void writeFileWhole(const QString& path, const QByteArray& bytes);

// Generates the document again and writes it to a PDF file. Throws db::DbError
// with a text for the user when the file cannot be written.
void exportPdf(PagedDocument& document, const QString& path);

} // namespace report
