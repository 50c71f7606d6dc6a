#pragma once

#include "platform/report/banded_report.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

struct TAppSettings;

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
    report::Element* LB_InvoiceCaption = nullptr;
    report::Element* LB_ThaiBath = nullptr;
    report::Element* lbnpercent = nullptr;

    // Item lines printed so far in the current generation, and how many the invoice has.
    int PrintedLineCount = 0;
    int ExpectedLineCount = 0;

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
    void DetailBand1AfterPrint();
    bool ChildBand1BeforePrint(report::Band& band);

    // report::PagedDocument, through QuickRep1.
    QString title() const override { return QuickRep1.title(); }
    QPageLayout pageLayout() const override { return QuickRep1.pageLayout(); }
    void generate() override { QuickRep1.generate(); }
    int pageCount() const override { return QuickRep1.pageCount(); }
    void paintPage(int pageIndex, QPainter& painter) const override
    {
        QuickRep1.paintPage(pageIndex, painter);
    }

    // The height of the item table body (lines plus filler) and of one line.
    static constexpr double kTableBodyHeight = 500;
    static constexpr double kLineHeight = 20;

private:
    void BuildPageHeader();
    void BuildTitle();
    void BuildDetail();
    void BuildChild();
    void BuildSummary();
    void BuildPageFooter();
    void FindInvoiceAndCustomer();
    // The customer's taxpayer number and its captions in the customer box's name
    // row, right-aligned; the name gives way when it would run into them.
    void PlaceCustomerTaxId(const QString& taxId, const QString& customerName);
    void SetAmountInWords();

    QString m_invoiceId;
    std::vector<report::Element*> m_customerFields;
    report::Element* m_customerTaxIdCaption[2] = {nullptr, nullptr};
};

// The amount in words of a grand total: the total rounded to the satang by the
// very rounding of the price mask (fewer places when the mask shows fewer), so
// the words say what the printed figure says. Empty for an empty total.
QString AmountInWords(const QVariant& total, const QString& priceMask);

// The VAT caption: "VAT ภาษีมูลค่าเพิ่ม(7%):" for a rate of 7.
QString VatCaption(double vatRate);

namespace printing {

// The report form for the invoice with this number, with the settings' captions
// and the logo set (print flow steps 1 and 4 to 8; the invoice and its customer
// are found at every generation). Throws db::DbError when the logo exists but
// cannot be read. Generating it throws when the invoice does not exist.
std::unique_ptr<TFInvoice1> PrepareInvoiceReport(const QString& invoiceId);

} // namespace printing
