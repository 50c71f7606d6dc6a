/*
 * Implements the line rules as value-in, value-out steps. Each apply function copies the line,
 * sets the inputs the user changed on the copy, and hands it to recalcLine. recalcLine computes
 * net price, extended amount, VAT and line amount, then passes the result to checkLineLimits
 * before anything is assigned back. A refusal therefore always throws before the caller's line is
 * touched. The two text helpers format through the C locale with grouping turned on, so messages
 * read the same on any desktop.
 */
#include "invoice/line_arithmetic.h"

#include "platform/db/errors.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// A discount field's text as a number, "." as the decimal point whatever the desktop locale,
// blanks around it allowed, no thousands separators. Infinity and NaN are no amounts.
double discountValueOf(const QString& fieldText)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(fieldText.trimmed(), &ok);
    // Text that parses to infinity or NaN is refused the same way as text that does not parse, and
    // the message quotes the raw field text.
    if (!ok || !std::isfinite(value))
        throw db::ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(fieldText));
    return value;
}

// A discount equal to the price may come out a hair above it (100 % of 333 is 100 * 3.33).
bool exceeds(double value, double limit)
{
    // The slack grows with the limit: for a price of 333 it is 3.33e-7. Below 1 it stays at 1e-9,
    // so with a price of 0 any per-unit discount above 1e-9 exceeds.
    return value > limit + 1e-9 * std::max(1.0, std::fabs(limit));
}

QString quantityText(double quantity)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    // DefaultNumberOptions turns the C locale's grouping on, so a quantity of -1500 is written
    // "-1,500".
    return c.toString(quantity, 'f', 0);
}

} // namespace

// Rounds only the text: 1234567.891 becomes "1,234,567.89".
QString amountText(double amount)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::DefaultNumberOptions); // the C locale leaves out the grouping
    return c.toString(amount, 'f', 2);
}

void checkLineLimits(const InvoiceLine& line)
{
    // Empty columns read as 0, so a line with no price or quantity yet passes these checks.
    const double price = line.item_price.value_or(0.0);
    const double perUnit = line.item_discountperunit.value_or(0.0);
    const int quantity = line.item_qty.value_or(0);
    if (quantity < 0)
        throw db::DbError(QStringLiteral("A quantity of %1 is refused: a line's quantity cannot be below 0.")
                              .arg(quantityText(quantity)));
    if (price < 0)
        throw db::DbError(QStringLiteral("The price %1 of product %2 is refused: a line's price cannot be "
                                         "below 0. Correct the product's price first.")
                              .arg(amountText(price), line.item_id));
    // With a price of 100, a per-unit discount of 100 passes and 100.01 is refused.
    if (exceeds(perUnit, price))
        throw db::DbError(QStringLiteral("A discount of %1 per unit is refused: it is more than the price "
                                         "of %2. A discount can be at most the price (100 %).")
                              .arg(amountText(perUnit), amountText(price)));
    const double extended = line.item_extended.value_or(0.0);
    const double total = line.item_total.value_or(0.0);
    // These products are formed here, not read from the line. Price times quantity is checked
    // apart from the extended amount because a large discount can keep the extended amount small
    // while the gross side is already too large.
    const struct
    {
        double value;
        const char* what;
    } amounts[] = {
        {price * quantity, "The price times the quantity"},
        {perUnit * quantity, "The discount times the quantity"},
        {extended, "The extended amount"},
        {line.item_vatamt.value_or(0.0), "The VAT amount"},
        {total, "The line's amount"},
        {line.item_shipping.value_or(0.0), "The shipping"},
    };
    // fabs bounds both signs, so a shipping of -1e14 is refused as well.
    for (const auto& a : amounts)
        if (!std::isfinite(a.value) || std::fabs(a.value) > kLargestAmount)
            throw db::DbError(
                QStringLiteral("%1 of this line would be %2, more than an invoice can hold "
                               "(%3). Enter a smaller quantity or price.")
                    .arg(QString::fromLatin1(a.what), amountText(a.value), amountText(kLargestAmount)));
    // Checked after the size checks, so an over-large negative amount gets the size message first.
    if (total < 0)
        throw db::DbError(QStringLiteral("This line would come to %1; a line's amount cannot be below 0.")
                              .arg(amountText(total)));
}

void checkInvoiceTotalLimit(const QString& caption, double total)
{
    if (!std::isfinite(total) || std::fabs(total) > kLargestAmount)
        throw db::DbError(QStringLiteral("With this line the invoice's %1 would be %2, more than an invoice "
                                         "can hold (%3). The line is not stored.")
                              .arg(caption, amountText(total), amountText(kLargestAmount)));
}

void recalcLine(InvoiceLine& line, double vatRate, bool vatFlag)
{
    const double price = line.item_price.value_or(0.0);
    const double discountPerUnit = line.item_discountperunit.value_or(0.0);
    const int quantity = line.item_qty.value_or(0);

    // Each value is kept as a double before the next step uses it, and the rate is turned into
    // a fraction before it multiplies the extended amount: (7 / 100) * 950, not 7 * 950 / 100.
    const double netPrice = price - discountPerUnit;
    const double extended = netPrice * quantity;
    // For price 1000, discount 50 per unit, quantity 1 and rate 7: net 950, extended 950, VAT
    // 66.5, total 1016.5. With vatFlag false the VAT is 0 and the total is 950.
    const double vatAmount = vatFlag ? (vatRate / 100.0) * extended : 0.0;
    const double total = extended + vatAmount;

    // An overflow would store infinity, which no total, display or printout can use.
    if (!std::isfinite(netPrice) || !std::isfinite(extended) || !std::isfinite(vatAmount) ||
        !std::isfinite(total))
        throw db::DbError(QStringLiteral("The amounts of this line are too large to compute."));

    // Shipping stays out of the line amount; it is only bounded by checkLineLimits.
    InvoiceLine computed = line;
    computed.item_netprice = netPrice;
    computed.item_extended = extended;
    computed.item_vatamt = vatAmount;
    computed.item_total = total;
    checkLineLimits(computed);
    line = std::move(computed);
}

void applyQuantity(InvoiceLine& line, std::optional<int> quantity, double vatRate, bool vatFlag)
{
    // The new quantity is tried on a copy, so a refused quantity such as -1 leaves the line as it
    // was.
    InvoiceLine changed = line;
    changed.item_qty = quantity;
    recalcLine(changed, vatRate, vatFlag);
    line = std::move(changed);
}

void applyShipping(InvoiceLine& line, std::optional<double> shipping, double vatRate, bool vatFlag)
{
    InvoiceLine changed = line;
    changed.item_shipping = shipping;
    recalcLine(changed, vatRate, vatFlag);
    line = std::move(changed);
}

void applyDiscountPercent(InvoiceLine& line, QString& percentFieldText, double vatRate, bool vatFlag)
{
    const bool emptied = isBlank(percentFieldText);
    const double percent = emptied ? 0.0 : discountValueOf(percentFieldText);
    // The check runs before any copy is made. A negative percent passes here, is kept in the
    // percent column, and gives a per-unit discount of 0.
    if (percent > 100.0)
        throw db::DbError(QStringLiteral("A discount of %1 % is refused: a discount can be at most 100 %.")
                              .arg(percentFieldText.trimmed()));

    // Work on a copy so that a failing step leaves the line as the user last saw it.
    InvoiceLine changed = line;
    const double price = changed.item_price.value_or(0.0);
    changed.item_discountpercent = percent;
    // 10 % of a price of 250 gives 25 per unit.
    changed.item_discountperunit = percent > 0 ? percent * (price / 100.0) : 0.0;
    recalcLine(changed, vatRate, vatFlag);

    line = std::move(changed);
    // The field is rewritten only after recalcLine succeeded; after a throw an emptied field stays
    // empty.
    if (emptied)
        percentFieldText = QStringLiteral("0");
}

void applyDiscountPerUnit(InvoiceLine& line, QString& perUnitFieldText, double vatRate, bool vatFlag)
{
    const bool emptied = isBlank(perUnitFieldText);
    const double perUnit = emptied ? 0.0 : discountValueOf(perUnitFieldText);

    InvoiceLine changed = line;
    const double price = changed.item_price.value_or(0.0);
    changed.item_discountperunit = perUnit;
    double percent = 0.0;
    // A price of 0 skips the division. Otherwise 25 per unit on a price of 250 gives 10 %.
    if (perUnit > 0 && price != 0.0) {
        percent = perUnit / price * 100.0;
        // A price so small that the quotient overflows has no meaningful percent either.
        if (!std::isfinite(percent))
            percent = 0.0;
    }
    changed.item_discountpercent = percent;
    recalcLine(changed, vatRate, vatFlag);

    line = std::move(changed);
    if (emptied)
        perUnitFieldText = QStringLiteral("0");
}

void applyProductToLine(InvoiceLine& line, const ProductRecord& product, int customerDiscount, double vatRate)
{
    InvoiceLine changed = line;
    changed.item_id = product.product_id;
    changed.item_name = product.product_name;
    // The product's whole-number price becomes a double; a null price stays null and reads as 0.
    changed.item_price =
        product.product_price ? std::optional<double>(*product.product_price) : std::optional<double>();
    changed.item_uom = product.product_uom;
    changed.item_vat = product.product_taxable;

    changed.item_qty = 1;
    changed.item_discountpercent = customerDiscount;
    const double price = changed.item_price.value_or(0.0);
    // A customer discount of 5 on a price of 200 gives 10 per unit; a discount of 0 or below gives
    // 0.
    changed.item_discountperunit =
        customerDiscount > 0 ? (*changed.item_discountpercent / 100.0) * price : 0.0;

    // The derived columns are zeroed, then recomputed by recalcLine. Shipping stays 0 because
    // recalcLine does not touch it.
    changed.item_shipping = 0.0;
    changed.item_extended = 0.0;
    changed.item_netprice = 0.0;
    changed.item_vatamt = 0.0;
    changed.item_total = 0.0;
    // The VAT comes from the product's taxable flag, not from the dialog's check box; a null flag
    // means no VAT.
    recalcLine(changed, vatRate, changed.item_vat.value_or(false));

    line = std::move(changed);
}
