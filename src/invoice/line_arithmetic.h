#pragma once

#include <QString>

#include <optional>

// The arithmetic of one invoice line: the derived values (net price, extended amount, VAT amount,
// line amount), the two forms of the discount kept in step, and a line filled from a product.
// Plain functions over plain values; the caller reads the current line, calls a rule and writes
// the line back. No step rounds: every result is kept as computed; only display formats round.

// The values of one tinvoice_detail row. An empty column is std::nullopt and reads as 0 (false
// for item_vat) in every rule; the derived columns are always written as numbers.
struct InvoiceLine
{
    QString invoice_id;
    QString item_id;
    QString item_name;
    QString item_uom;
    std::optional<int> item_qty;
    std::optional<double> item_price;
    std::optional<double> item_discountperunit;
    std::optional<double> item_netprice;
    std::optional<double> item_extended;
    std::optional<double> item_shipping;
    std::optional<bool> item_vat;
    std::optional<double> item_vatamt;
    std::optional<double> item_total;
    std::optional<double> item_discountpercent;
};

// The product columns a line copies when its product is chosen.
struct ProductRecord
{
    QString product_id;
    QString product_name;
    QString product_uom;
    std::optional<int> product_price;
    std::optional<bool> product_taxable;
};

// The largest amount, either way, that a line or an invoice may come to: 10^13 baht less a satang.
// A double still tells every satang apart far beyond it, and the editor's totals and the printout
// have room for it whole.
inline constexpr double kLargestAmount = 9'999'999'999'999.99;

// The amount as the messages write it: thousands grouped, two decimals ("1,999,999,998,000.00").
QString amountText(double amount);

// Refuses a line that sells below nothing or beyond what an invoice can hold: a negative quantity
// or price, a discount above the price (above 100 %), a negative line amount, and any amount of the
// line (price times quantity, discount times quantity, extended, VAT, amount, shipping) beyond
// kLargestAmount. Throws db::DbError with a message for the user; checks a computed line.
void checkLineLimits(const InvoiceLine& line);

// Refuses invoice totals beyond kLargestAmount (many lines may add up to more than one may hold).
void checkInvoiceTotalLimit(const QString& caption, double total);

// Computes item_netprice, item_extended, item_vatamt and item_total, in that order, from the price,
// the per-unit discount, the quantity and vatFlag (the VAT check box the user sees, which shows
// item_vat). vatRate is in percent (7 means 7 %). Shipping and the percent take no part.
// Throws db::DbError, leaving the line as it was, when the amounts are too large for a double or
// the line is one checkLineLimits refuses.
void recalcLine(InvoiceLine& line, double vatRate, bool vatFlag);

// The user changed the quantity (empty is std::nullopt): recalcLine on the new quantity. Throws
// db::DbError, leaving the line as it was, for a quantity the line refuses.
void applyQuantity(InvoiceLine& line, std::optional<int> quantity, double vatRate, bool vatFlag);

// The user changed the shipping of the line (empty is std::nullopt); refused as applyQuantity.
void applyShipping(InvoiceLine& line, std::optional<double> shipping, double vatRate, bool vatFlag);

// The user changed the discount percent; percentFieldText is the text left in the percent field.
// An emptied field is set to "0". The percent column takes the typed value; a positive percent
// sets the per-unit discount from the price, any other sets it to 0. Then recalcLine. A percent
// above 100 is refused: the line would sell below nothing.
// Throws db::ConversionError, changing neither the line nor the field, when the text is no number.
void applyDiscountPercent(InvoiceLine& line, QString& percentFieldText, double vatRate, bool vatFlag);

// The user changed the discount per unit; perUnitFieldText is the text left in the per-unit field.
// An emptied field is set to "0". The per-unit column takes the typed value (a negative one stays
// and raises the net price); a positive one sets the percent from the price, any other sets it
// to 0. With a price of 0 there is no percent to give, and the percent becomes 0. Then recalcLine.
// Throws db::ConversionError, changing neither the line nor the field, when the text is no number.
void applyDiscountPerUnit(InvoiceLine& line, QString& perUnitFieldText, double vatRate, bool vatFlag);

// A product was chosen for the line: copies id, name, price, unit and VAT flag from the product,
// sets the quantity to 1, the percent to the customer discount (a whole percent) and the per-unit
// discount from it, clears shipping, then recalcLine with the product's VAT flag. Whatever the
// user had entered on the line before is replaced.
void applyProductToLine(InvoiceLine& line, const ProductRecord& product, int customerDiscount,
                        double vatRate);
