#pragma once

class QPrinter;

namespace report {

class PagedDocument;

// Generates the document again and prints it on a printer set up by the print
// dialog: its page range (when one was chosen) and copy count are honoured.
void printDocument(PagedDocument& document, QPrinter& printer);

} // namespace report
