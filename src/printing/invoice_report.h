#pragma once

#include "platform/report/banded_report.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

struct TAppSettings;

// Which pages a print makes: the original the buyer gets, the copy the seller
// keeps, or both in one go, each page marked.
enum class InvoiceCopies
{
    Original,
    Copy,
    OriginalAndCopy,
};

// The marks printed above the title, one per copy, in print order.
QStringList CopyMarks(InvoiceCopies copies);

// The report form of the printed receipt/tax invoice: A4 portrait, bilingual
// captions, the letterhead and logo, the customer block, the item table kept at a
// fixed height by a filler row, the totals with the grand total in Thai words, and
// the signature block. It is never shown itself; a preview shows QuickRep1.
//
// The report prints the invoice on which the data module's invoice table stands,
// its lines (the line table follows the invoice) and its customer. Each generation
// finds the invoice and its customer again, so a print started from the preview
// prints the invoice the preview showed, with the data as it stands then.
class TFInvoice1 : public report::PagedDocument
{
public:
    TFInvoice1();
    ~TFInvoice1() override;

    report::BandedReport QuickRep1;

    report::Band* PageHeaderBand1 = nullptr;
    report::Band* TitleBand1 = nullptr;
    report::Band* DetailBand1 = nullptr;
    report::Band* ChildBand1 = nullptr;
    report::Band* SummaryBand1 = nullptr;
    report::Band* PageFooterBand1 = nullptr;

    // What the print flow sets.
    report::Element* ImgLogo = nullptr;
    report::Element* LB_CompanyName = nullptr;
    report::Element* LB_CompanyAddress1 = nullptr;
    report::Element* LB_CompanyTaxID = nullptr;
    report::Element* LB_CompanyBranch = nullptr;
    report::Element* LB_CopyMark = nullptr;
    report::Element* LB_InvoiceCaption = nullptr;
    report::Element* LB_ThaiBath = nullptr;
    report::Element* lbnpercent = nullptr;

    // Item lines printed so far in the current generation, and how many the invoice has.
    int PrintedLineCount = 0;
    int ExpectedLineCount = 0;

    // Original, copy or both (each generation makes the pages of every copy).
    void setCopies(InvoiceCopies copies) { m_copies = copies; }
    InvoiceCopies copies() const { return m_copies; }

    // The invoice this form prints (its invoice_id).
    void setInvoiceId(const QString& invoiceId) { m_invoiceId = invoiceId; }
    QString invoiceId() const { return m_invoiceId; }

    // Print flow steps that take the settings: the letterhead and title captions,
    // the VAT caption, and the logo. LoadLogo throws db::DbError when a logo file
    // exists but cannot be read; a missing file leaves the logo area empty.
    void SetCaptions(const TAppSettings& settings);
    void LoadLogo(const QString& fileName);

    // Report events.
    void QuickRep1BeforePrint();
    bool DetailBand1BeforePrint(report::Band& band);
    void DetailBand1AfterPrint();
    bool ChildBand1BeforePrint(report::Band& band);
    bool SummaryBand1BeforePrint(report::Band& band);

    // report::PagedDocument, through QuickRep1.
    QString title() const override { return QuickRep1.title(); }
    // The invoice number: "INV-0000002.pdf".
    QString suggestedFileName() const override;
    QPageLayout pageLayout() const override { return QuickRep1.pageLayout(); }
    // The pages of every copy, one generation of QuickRep1 each.
    void generate() override;
    int pageCount() const override { return int(m_pages.size()); }
    void paintPage(int pageIndex, QPainter& painter) const override;
    const QVector<report::LaidOutPage>& pages() const { return m_pages; }

    // The height of the item table body (lines plus filler) and of a one-line line.
    static constexpr double kTableBodyHeight = 500;
    static constexpr double kLineHeight = 20;
    // The totals' height with their three rows (total, VAT, grand total).
    static constexpr double kSummaryHeight = 90;

private:
    void BuildPageHeader();
    void BuildTitle();
    void BuildDetail();
    void BuildChild();
    void BuildSummary();
    void BuildPageFooter();
    void FindInvoiceAndCustomer();
    // The customer's taxpayer number, its captions and the head office or branch
    // under it, right-aligned in the customer box; the name gives way when it
    // would run into them.
    void PlaceCustomerTaxId(const QString& taxId, const QString& branch);
    void SetAmountInWords();
    // Which rows the totals show (exempt and taxable apart when any line is
    // without VAT, shipping when there is any), one below the other.
    void PlaceTotalRows();

    struct TotalRow
    {
        report::Element* caption = nullptr;
        report::Element* value = nullptr;
        double valueOffset = 0; // of the figure below its caption's top
    };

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
QString AmountInWords(const QVariant& total, const QString& priceMask);

// The VAT caption: "VAT ภาษีมูลค่าเพิ่ม(7%):" for a rate of 7.
QString VatCaption(double vatRate);

namespace printing {

// A tax invoice names its seller and the seller's taxpayer number. Refuses (db::DbError, with a
// message naming the missing setting) settings whose company name or TAX ID is empty or still
// the built-in sample text ("Your Company Name", "Your TAX ID"). Every print checks it first.
void CheckSellerSettings(const TAppSettings& settings);

// The report form for the invoice with this number, with the settings' captions
// and the logo set (print flow steps 1 and 4 to 8; the invoice and its customer
// are found at every generation). Throws db::DbError when the logo exists but
// cannot be read. Generating it throws when the invoice does not exist.
std::unique_ptr<TFInvoice1> PrepareInvoiceReport(const QString& invoiceId);

} // namespace printing
