#pragma once

#include <QPageLayout>
#include <QString>

class QPainter;

namespace report {

// Report coordinates: 1/96 inch, measured from the paper's top-left corner.
inline constexpr double kUnitsPerInch = 96.0;

// A document laid out into pages. The preview shows it, the printer prints it and
// the PDF export writes it, all through paintPage, so the three never disagree.
class PagedDocument
{
public:
    virtual ~PagedDocument() = default;

    // The preview's caption and the PDF's title.
    virtual QString title() const = 0;
    // The name "Export PDF..." offers: the title, with what a file name cannot
    // hold replaced by "-", and ".pdf".
    virtual QString suggestedFileName() const
    {
        QString name = title().trimmed();
        for (QChar& c : name)
            if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 32)
                c = QLatin1Char('-');
        return (name.isEmpty() ? QStringLiteral("document") : name) + QStringLiteral(".pdf");
    }
    // Paper size, orientation and margins.
    virtual QPageLayout pageLayout() const = 0;
    // Lays the document out again from the current data. Every print and export
    // calls it first, so what leaves the program is what the data says now.
    virtual void generate() = 0;
    // Called when the user has asked for the document to leave the program (a print
    // confirmed in the print dialog, a PDF file named), before it is generated for
    // that: a document that becomes something else once handed out (a tax invoice
    // becomes issued) records it here, and refuses by throwing db::DbError, in
    // which case nothing is printed or written.
    virtual void beforeOutput() {}
    virtual int pageCount() const = 0;
    // Paints one page (0-based) in report coordinates; the caller has scaled the
    // painter to them.
    virtual void paintPage(int pageIndex, QPainter& painter) const = 0;
};

} // namespace report
