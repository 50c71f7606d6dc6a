#pragma once

#include <QString>

class QPagedPaintDevice;
class QPrinter;

namespace report {

class PagedDocument;

// Paints pages firstPage..lastPage (0-based, inclusive) of an already generated
// document onto a printer or PDF writer, one device page per document page.
void paintPages(const PagedDocument& document, QPagedPaintDevice& device, int firstPage, int lastPage);

// Generates the document again and prints it on a printer set up by the print
// dialog: its page range (when one was chosen) and copy count are honoured.
void printDocument(PagedDocument& document, QPrinter& printer);

// Generates the document again and writes it to a PDF file. Throws db::DbError
// with a text for the user when the file cannot be written.
void exportPdf(PagedDocument& document, const QString& path);

} // namespace report
