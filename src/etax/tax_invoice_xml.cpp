/*
 * Writes a TaxInvoice as cross-industry invoice XML: the guideline context, the document header,
 * seller and buyer, the settlement with VAT, shipping and totals, then one line item per invoice
 * line. InvoiceWriter wraps one QXmlStreamWriter whose start and end calls must pair up.
 * taxInvoiceXml also writes attributes and text straight onto that writer between those calls.
 * Money is rounded to two decimals, while rates and quantities are written without padding.
 */
#include "etax/tax_invoice_xml.h"

#include <QXmlStreamWriter>
#include <cmath>

namespace etax {

namespace {

// To the satang, as the printed figures; no thousands separators.
QString amount(double value)
{
    // Rounds to two places before formatting: 12.3456 becomes 1235 / 100, written "12.35". Two
    // decimals always appear, so 7 is written "7.00".
    return QString::number(std::round(value * 100.0) / 100.0, 'f', 2);
}

QString plain(double value)
{
    // Up to 15 significant digits with no trailing zeros, so a rate of 7 gives "7" and a quantity
    // of 2.5 gives "2.5".
    return QString::number(value, 'g', 15);
}

class InvoiceWriter
{
public:
    explicit InvoiceWriter(QByteArray* out) : w(out) { w.setAutoFormatting(true); }

    // The writer is public so callers can add attributes and text to the element that start has
    // just opened.
    QXmlStreamWriter w;

    void start(const char* ns, const char* name)
    {
        w.writeStartElement(QLatin1String(ns), QLatin1String(name));
    }
    void end() { w.writeEndElement(); }
    void ram(const char* name, const QString& value)
    {
        w.writeTextElement(QLatin1String(kAggregateNamespace), QLatin1String(name), value);
    }
    // Writes one element with one attribute and text, for example a ram:ID with schemeID TXID.
    void ramWith(const char* name, const char* attribute, const QString& attributeValue, const QString& value)
    {
        start(kAggregateNamespace, name);
        w.writeAttribute(QLatin1String(attribute), attributeValue);
        w.writeCharacters(value);
        end();
    }

    // ID, tax registration and e-mail contact are written only when the party has them. The name
    // and a postal address with country TH are always written. The seller's id is empty, so the
    // seller gets no ID element.
    void party(const char* element, const TaxParty& p)
    {
        start(kAggregateNamespace, element);
        if (!p.id.isEmpty())
            ram("ID", p.id);
        ram("Name", p.name);
        if (!p.taxId.isEmpty()) {
            start(kAggregateNamespace, "SpecifiedTaxRegistration");
            ramWith("ID", "schemeID", QStringLiteral("TXID"), taxRegistration(p));
            end();
        }
        if (!p.email.isEmpty()) {
            start(kAggregateNamespace, "DefinedTradeContact");
            start(kAggregateNamespace, "EmailURIUniversalCommunication");
            ram("URIID", p.email);
            end();
            end();
        }
        start(kAggregateNamespace, "PostalTradeAddress");
        ram("LineOne", p.address);
        ramWith("CountryID", "schemeID", QStringLiteral("3166-1 alpha-2"), QStringLiteral("TH"));
        end();
        end();
    }

    // Writes one tax block: the rate in plain form, with the basis and the tax as amounts.
    void tax(double rate, double basis, double calculated)
    {
        start(kAggregateNamespace, "ApplicableTradeTax");
        ram("TypeCode", QStringLiteral("VAT"));
        ram("CalculatedRate", plain(rate));
        ram("BasisAmount", amount(basis));
        ram("CalculatedAmount", amount(calculated));
        end();
    }
};

} // namespace

QString taxRegistration(const TaxParty& party)
{
    // The tax id followed by the branch, with an empty branch taken as the head office "00000".
    return party.taxId + (party.branch.isEmpty() ? QStringLiteral("00000") : party.branch);
}

QByteArray taxInvoiceXml(const TaxInvoice& invoice)
{
    QByteArray xml;
    InvoiceWriter x(&xml);
    QXmlStreamWriter& w = x.w;
    w.writeStartDocument();
    // Both namespaces are declared before the root element, so the rsm and ram prefixes sit on the
    // root and every child reuses them.
    w.writeNamespace(QLatin1String(kInvoiceNamespace), QStringLiteral("rsm"));
    w.writeNamespace(QLatin1String(kAggregateNamespace), QStringLiteral("ram"));
    x.start(kInvoiceNamespace, "TaxInvoice_CrossIndustryInvoice");

    x.start(kInvoiceNamespace, "ExchangedDocumentContext");
    x.start(kAggregateNamespace, "GuidelineSpecifiedDocumentContextParameter");
    x.start(kAggregateNamespace, "ID");
    // Attributes must follow start and come before any text, or the writer cannot attach them to
    // this element.
    w.writeAttribute(QStringLiteral("schemeAgencyID"), QStringLiteral("ETDA"));
    w.writeAttribute(QStringLiteral("schemeVersionID"), QStringLiteral("v2.0"));
    w.writeCharacters(QStringLiteral("ER3-2560"));
    x.end();
    x.end();
    x.end();

    // 388 is the tax invoice of UN/CEFACT's document names.
    x.start(kInvoiceNamespace, "ExchangedDocument");
    x.ram("ID", invoice.number);
    x.ram("Name", QStringLiteral("ใบกำกับภาษี"));
    x.ram("TypeCode", QStringLiteral("388"));
    // The invoice holds only a date, so the time is written as midnight with no offset.
    x.ram("IssueDateTime", invoice.issueDate.toString(Qt::ISODate) + QStringLiteral("T00:00:00"));
    x.end();

    x.start(kInvoiceNamespace, "SupplyChainTradeTransaction");
    x.start(kAggregateNamespace, "ApplicableHeaderTradeAgreement");
    x.party("SellerTradeParty", invoice.seller);
    x.party("BuyerTradeParty", invoice.buyer);
    x.end();
    // The delivery part is written empty.
    x.start(kAggregateNamespace, "ApplicableHeaderTradeDelivery");
    x.end();

    x.start(kAggregateNamespace, "ApplicableHeaderTradeSettlement");
    x.ramWith("InvoiceCurrencyCode", "listID", QStringLiteral("ISO 4217 3A"), QStringLiteral("THB"));
    // The VAT block is always written, even when the taxable sum is zero. A second block at rate 0
    // follows only when some lines are exempt.
    x.tax(invoice.vatRate, invoice.taxable, invoice.vat);
    if (invoice.exempt != 0)
        x.tax(0, invoice.exempt, 0);
    if (invoice.shipping != 0) {
        // FC: freight charges, of UN/CEFACT's charge reasons.
        x.start(kAggregateNamespace, "SpecifiedTradeAllowanceCharge");
        x.ram("ChargeIndicator", QStringLiteral("true"));
        x.ram("ActualAmount", amount(invoice.shipping));
        x.ram("ReasonCode", QStringLiteral("FC"));
        x.ram("Reason", QStringLiteral("ค่าขนส่ง / Shipping"));
        x.end();
    }
    x.start(kAggregateNamespace, "SpecifiedTradeSettlementHeaderMonetarySummation");
    x.ram("LineTotalAmount", amount(invoice.total));
    x.ram("ChargeTotalAmount", amount(invoice.shipping));
    // The tax basis total is the line total plus shipping, e.g. 1000.00 and 50.00 give "1050.00".
    x.ram("TaxBasisTotalAmount", amount(invoice.total + invoice.shipping));
    x.ram("TaxTotalAmount", amount(invoice.vat));
    x.ram("GrandTotalAmount", amount(invoice.grandTotal));
    x.end();
    x.end();

    int lineNumber = 0;
    for (const TaxInvoiceLine& line : invoice.lines) {
        x.start(kAggregateNamespace, "IncludedSupplyChainTradeLineItem");
        x.start(kAggregateNamespace, "AssociatedDocumentLineDocument");
        // Lines are numbered from 1 in the order readTaxInvoice returned them.
        x.ram("LineID", QString::number(++lineNumber));
        x.end();
        x.start(kAggregateNamespace, "SpecifiedTradeProduct");
        if (!line.productId.isEmpty())
            x.ram("ID", line.productId);
        x.ram("Name", line.name);
        x.end();
        x.start(kAggregateNamespace, "SpecifiedLineTradeAgreement");
        x.start(kAggregateNamespace, "GrossPriceProductTradePrice");
        x.ram("ChargeAmount", amount(line.unitPrice));
        // The allowance is the line's whole discount, which is already multiplied by the quantity,
        // and it is written only when non-zero.
        if (line.discount != 0) {
            x.start(kAggregateNamespace, "AppliedTradeAllowanceCharge");
            x.ram("ChargeIndicator", QStringLiteral("false"));
            x.ram("ActualAmount", amount(line.discount));
            x.end();
        }
        x.end();
        x.end();
        x.start(kAggregateNamespace, "SpecifiedLineTradeDelivery");
        x.start(kAggregateNamespace, "BilledQuantity");
        if (!line.unit.isEmpty())
            w.writeAttribute(QStringLiteral("unitCode"), line.unit);
        w.writeCharacters(plain(line.quantity));
        x.end();
        x.end();
        x.start(kAggregateNamespace, "SpecifiedLineTradeSettlement");
        x.start(kAggregateNamespace, "ApplicableTradeTax");
        x.ram("TypeCode", QStringLiteral("VAT"));
        // A line without VAT states rate 0, whatever the invoice's VAT rate is.
        x.ram("CalculatedRate", plain(line.withVat ? invoice.vatRate : 0));
        x.ram("CalculatedAmount", amount(line.vat));
        x.end();
        x.start(kAggregateNamespace, "SpecifiedTradeSettlementLineMonetarySummation");
        x.ram("NetLineTotalAmount", amount(line.amount));
        x.end();
        x.end();
        x.end();
    }
    // These last two closings end the transaction and then the root; every earlier start has been
    // closed by now.
    x.end(); // SupplyChainTradeTransaction
    x.end(); // TaxInvoice_CrossIndustryInvoice
    w.writeEndDocument();
    return xml;
}

} // namespace etax
