#include "platform/report/printer_output.h"

#include "platform/report/document_output.h"
#include "platform/report/paged_document.h"

#include <QPrinter>
#include <algorithm>

namespace report {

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
    paintPages(document, printer, first, last, rounds);
}

} // namespace report
