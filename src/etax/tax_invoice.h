#pragma once

#include <QDate>
#include <QString>
#include <QVector>

namespace db {
class Connection;
}

namespace etax {

// One side of a tax invoice: who sells or buys, as the printed invoice names them.
struct TaxParty
{
    QString id; // the buyer's customer number; empty for the seller
    QString name;
    QString address;
    QString taxId;
    QString branch; // "00000" the head office, "00012" a branch, empty for none
    QString email;
};

// One invoice line with the figures the printed line shows.
struct TaxInvoiceLine
{
    QString productId;
    QString name;
    QString unit;
    double quantity = 0;
    double unitPrice = 0;
    double discount = 0; // per unit times quantity, as printed
    double amount = 0;   // before VAT: quantity × price − discount
    bool withVat = false;
    double vat = 0;
};

// A tax invoice as plain values: what the printed receipt/tax invoice shows,
// read from the database in one go.
struct TaxInvoice
{
    QString number;
    QDate issueDate;
    TaxParty seller;
    TaxParty buyer;
    QVector<TaxInvoiceLine> lines;
    double vatRate = 0;
    double total = 0; // the lines' amounts ("Total")
    double exempt = 0;
    double taxable = 0;
    double shipping = 0;
    double vat = 0;
    double grandTotal = 0;
};

// The invoice with this number, its lines, its customer and the seller of the
// settings row. Throws db::DbError, in the program's words, when there is no
// such invoice or no settings row.
TaxInvoice readTaxInvoice(const db::Connection& connection, const QString& invoiceId);

} // namespace etax
