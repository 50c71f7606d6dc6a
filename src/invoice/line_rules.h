#pragma once

// The line rules applied to the current row of the invoice-line dataset and the
// totals step applied to the current invoice row. Each line rule acts only while
// the line is being edited (edit or insert state); otherwise it changes nothing.
// The arithmetic itself lives in line_arithmetic.h as plain functions.

#include "invoice/line_arithmetic.h"

namespace db {
class DataSet;
}

InvoiceLine ReadInvoiceLine(const db::DataSet& detail);
ProductRecord ReadProductRecord(const db::DataSet& product);

// vatFlag: the line's VAT flag as the caller sees it (the dialog's check box, or item_vat).
void RecalcLine(db::DataSet& detail, bool vatFlag);
void ApplyDiscountPercent(db::DataSet& detail, QString& percentFieldText, bool vatFlag);
void ApplyDiscountPerUnit(db::DataSet& detail, QString& perUnitFieldText, bool vatFlag);
void ApplyProductToLine(db::DataSet& detail, const db::DataSet& product, int customerDiscount);
// The quantity and the shipping the user entered (a null value is an empty field); a value that
// would make the line one that is refused changes nothing.
void ApplyQuantity(db::DataSet& detail, const QVariant& quantity, bool vatFlag);
void ApplyShipping(db::DataSet& detail, const QVariant& shipping, bool vatFlag);

// What to tell the user when the product's unit is longer than a line's unit holds and the line
// took only its beginning; empty when the unit fits.
QString ShortenedUnitNote(const db::DataSet& product, const db::DataSet& detail);

// Refuses totals of the current invoice row beyond what an invoice can hold.
void CheckInvoiceTotalLimits(const db::DataSet& invoice);

// Stores the current invoice row (a new invoice is written as a stored row here),
// then writes its six totals from its stored lines by one statement.
void StoreInvoiceTotals(db::DataSet& invoice);
