#pragma once

#include "platform/report/banded_report.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

struct AppSettings;
class DataModule;

namespace data {
struct StoredDocument;
}

// Which pages a print makes: the original the buyer gets, the copy the seller
// keeps, or both in one go, each page marked.
enum class InvoiceCopies
{
    Original,
    Copy,
    OriginalAndCopy,
};

// The marks printed above the title, one per copy, in print order.
QStringList copyMarks(InvoiceCopies copies);

// The report form of the printed receipt/tax invoice: A4 portrait, bilingual
// captions, the letterhead and logo, the customer block, the item table kept at a
// fixed height by a filler row, the totals with the grand total in Thai words, and
// the signature block. It is never shown itself; a preview shows bandedReport.
//
// The report prints the invoice on which the data module's invoice table stands,
// its lines (the line table follows the invoice) and its customer. Each generation
// finds the invoice and its customer again, so a print started from the preview
// prints the invoice the preview showed, with the data as it stands then.
class InvoiceDocument : public report::PagedDocument
{
public:
    explicit InvoiceDocument(DataModule& data);
    ~InvoiceDocument() override;

    report::BandedReport bandedReport;

    report::Band* pageHeaderBand = nullptr;
    report::Band* titleBand = nullptr;
    report::Band* detailBand = nullptr;
    report::Band* childBand = nullptr;
    report::Band* summaryBand = nullptr;
    report::Band* pageFooterBand = nullptr;

    // What the print flow sets.
    report::Element* logoElement = nullptr;
    report::Element* companyNameText = nullptr;
    report::Element* companyAddressText = nullptr;
    report::Element* companyTaxIdText = nullptr;
    report::Element* companyBranchText = nullptr;
    report::Element* copyMarkText = nullptr;
    report::Element* documentCaptionText = nullptr;
    // "RECEIPT/TAX INVOICE" under the title of a tax invoice; a note's title stands alone.
    report::Element* documentSubtitleText = nullptr;
    report::Element* amountInWordsText = nullptr;
    report::Element* vatCaptionText = nullptr;

    // Item lines printed so far in the current generation, and how many the invoice has.
    int printedLineCount = 0;
    int expectedLineCount = 0;

    // Original, copy or both (each generation makes the pages of every copy).
    void setCopies(InvoiceCopies copies) { m_copies = copies; }
    InvoiceCopies copies() const { return m_copies; }

    // The invoice this form prints (its invoice_id).
    void setInvoiceId(const QString& invoiceId) { m_invoiceId = invoiceId; }
    QString invoiceId() const { return m_invoiceId; }

    // Print flow steps that take the settings: the letterhead and title captions,
    // the VAT caption, and the logo. loadLogo throws db::DbError when a logo file
    // exists but cannot be read; a missing file leaves the logo area empty.
    void setCaptions(const AppSettings& settings);
    void loadLogo(const QString& fileName);

    // Report events.
    void prepareForPrint();
    bool beforeDetailLine(report::Band& band);
    void afterDetailLine();
    bool beforeChildBand(report::Band& band);
    bool beforeSummary(report::Band& band);

    // report::PagedDocument, through bandedReport.
    QString title() const override { return bandedReport.title(); }
    // The invoice number: "INV-0000002.pdf".
    QString suggestedFileName() const override;
    QPageLayout pageLayout() const override { return bandedReport.pageLayout(); }
    // The pages of every copy, one generation of bandedReport each.
    void generate() override;
    // A print or export issues the document (see invoice::markIssued).
    void beforeOutput() override;
    int pageCount() const override { return int(m_pages.size()); }
    void paintPage(int pageIndex, QPainter& painter) const override;
    const QVector<report::LaidOutPage>& pages() const { return m_pages; }

    // The height of the item table body (lines plus filler) and of a one-line line.
    static constexpr double kTableBodyHeight = 500;
    static constexpr double kLineHeight = 20;
    // The totals' height with their three rows (total, VAT, grand total).
    static constexpr double kSummaryHeight = 90;

private:
    // The stamp of a cancelled document, a replacement's line and a note's reference, on a page.
    void addDocumentMarks(report::LaidOutPage& page, const data::StoredDocument& document) const;
    void buildPageHeader();
    void buildTitle();
    void buildDetail();
    void buildChild();
    void buildSummary();
    void buildPageFooter();
    void findInvoiceAndCustomer();
    // The customer's taxpayer number, its captions and the head office or branch
    // under it, right-aligned in the customer box; the name gives way when it
    // would run into them.
    void placeCustomerTaxId(const QString& taxId, const QString& branch);
    void setAmountInWords();
    // Which rows the totals show (exempt and taxable apart when any line is
    // without VAT, shipping when there is any), one below the other.
    void placeTotalRows();

    struct TotalRow
    {
        report::Element* caption = nullptr;
        report::Element* value = nullptr;
        double valueOffset = 0; // of the figure below its caption's top
    };

    DataModule& m_data;
    QString m_invoiceId;
    InvoiceCopies m_copies = InvoiceCopies::Original;
    QVector<report::LaidOutPage> m_pages;
    std::vector<report::Element*> m_customerFields;
    report::Element* m_customerTaxIdCaption[2] = {nullptr, nullptr};
    report::Element* m_customerBranch = nullptr;
    report::Element* m_amountBox = nullptr;
    // Total, exempt, taxable, shipping, VAT, grand total.
    std::vector<TotalRow> m_totalRows;
    double m_printedHeight = 0; // of the lines printed so far
    double m_summaryHeight = kSummaryHeight;
};

// The amount in words of a grand total: the total rounded to the satang by the
// very rounding of the price mask (fewer places when the mask shows fewer), so
// the words say what the printed figure says. Empty for an empty total.
QString amountInWords(const QVariant& total, const QString& priceMask);

// The VAT caption: "VAT ภาษีมูลค่าเพิ่ม(7%):" for a rate of 7.
QString vatCaption(double vatRate);

namespace printing {

// A tax invoice names its seller and the seller's taxpayer number. Refuses (db::DbError, with a
// message naming the missing setting) settings whose company name or TAX ID is empty or still
// the built-in sample text ("Your Company Name", "Your TAX ID"). Every print checks it first.
void checkSellerSettings(const AppSettings& settings);

// The report form for the invoice with this number, with the settings' captions
// and the logo set (print flow steps 1 and 4 to 8; the invoice and its customer
// are found at every generation). Throws db::DbError when the logo exists but
// cannot be read. Generating it throws when the invoice does not exist.
std::unique_ptr<InvoiceDocument> prepareInvoiceReport(DataModule& data, const QString& invoiceId);

} // namespace printing
