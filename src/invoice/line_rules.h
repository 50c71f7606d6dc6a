#pragma once

// The line rules applied to the current row of the invoice-line dataset and the
// totals step applied to the current invoice row. Each line rule acts only while
// the line is being edited (edit or insert state); otherwise it changes nothing.
// The arithmetic itself lives in line_arithmetic.h as plain functions.

#include "invoice/line_arithmetic.h"

class DataModule;

namespace db {
class DataSet;
}

InvoiceLine readInvoiceLine(const db::DataSet& detail);
ProductRecord readProductRecord(const db::DataSet& product);

// vatFlag: the line's VAT flag as the caller sees it (the dialog's check box, or item_vat).
void recalcLine(db::DataSet& detail, bool vatFlag);
void applyDiscountPercent(db::DataSet& detail, QString& percentFieldText, bool vatFlag);
void applyDiscountPerUnit(db::DataSet& detail, QString& perUnitFieldText, bool vatFlag);
void applyProductToLine(db::DataSet& detail, const db::DataSet& product, int customerDiscount);
// The quantity and the shipping the user entered (a null value is an empty field); a value that
// would make the line one that is refused changes nothing.
void applyQuantity(db::DataSet& detail, const QVariant& quantity, bool vatFlag);
void applyShipping(db::DataSet& detail, const QVariant& shipping, bool vatFlag);

// What to tell the user when the product's unit is longer than a line's unit holds and the line
// took only its beginning; empty when the unit fits.
QString shortenedUnitNote(const db::DataSet& product, const db::DataSet& detail);

// Refuses totals of the current invoice row beyond what an invoice can hold.
void checkInvoiceTotalLimits(const db::DataSet& invoice);

// Stores the current invoice row (a new invoice is written as a stored row here)
// with its six totals from its stored lines, by one statement that gives the row back.
void storeInvoiceTotals(DataModule& data, db::DataSet& invoice);
