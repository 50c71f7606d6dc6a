#pragma once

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

// Generates the document again and writes it to a PDF file. Throws db::DbError
// with a text for the user when the file cannot be written.
void exportPdf(PagedDocument& document, const QString& path);

} // namespace report
