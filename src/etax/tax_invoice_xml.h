#pragma once

#include "etax/tax_invoice.h"

#include <QByteArray>

namespace etax {

// The namespaces of the Thai electronic tax invoice (the Electronic Transactions
// Development Agency's cross-industry invoice, built on UN/CEFACT's).
inline constexpr char kInvoiceNamespace[] =
    "urn:etda:uncefact:data:standard:TaxInvoice_CrossIndustryInvoice:2";
inline constexpr char kAggregateNamespace[] =
    "urn:etda:uncefact:data:standard:TaxInvoice_ReusableAggregateBusinessInformationEntity:2";

// The invoice as the XML of the Thai electronic tax invoice: the document's
// number, name, type and date; seller and buyer with their tax IDs and head
// office or branch, addresses and the buyer's e-mail; the VAT and exempt
// values, shipping, the totals; and every line with its product, quantity,
// price, discount, VAT and amount. Amounts are written to the satang, as the
// printed invoice shows them.
QByteArray taxInvoiceXml(const TaxInvoice& invoice);

// The tax registration the XML names a party by: the 13-digit tax ID followed
// by the five-digit branch (the head office when none is entered).
QString taxRegistration(const TaxParty& party);

} // namespace etax
