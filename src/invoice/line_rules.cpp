#include "invoice/line_rules.h"

#include <QCoreApplication>

#include "data/app_settings.h"
#include "data/data_module.h"
#include "data/invoice_totals.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"

namespace {

template <typename T> std::optional<T> optionalValue(const db::DataSet& set, const char* name)
{
    const QVariant v = set.value(QString::fromLatin1(name));
    if (v.isNull())
        return std::nullopt;
    return v.value<T>();
}

// A text column as read, empty staying null, so that copying it keeps it empty.
QString textValue(const db::DataSet& set, const char* name)
{
    const QVariant v = set.value(QString::fromLatin1(name));
    return v.isNull() ? QString() : v.toString();
}

template <typename T> QVariant toVariant(const std::optional<T>& v)
{
    return v ? QVariant::fromValue(*v) : QVariant();
}

// Writes the columns whose value the rule changed, in the columns' order, so
// that a rule leaves untouched columns (and their modified flags) alone.
void writeChanges(db::DataSet& detail, const InvoiceLine& before, const InvoiceLine& after)
{
    auto text = [&](const char* name, const QString& b, const QString& a) {
        if (a != b)
            detail.setValue(QString::fromLatin1(name), a.isNull() ? QVariant() : QVariant(a));
    };
    auto number = [&](const char* name, const auto& b, const auto& a) {
        if (a != b)
            detail.setValue(QString::fromLatin1(name), toVariant(a));
    };
    text("item_id", before.item_id, after.item_id);
    text("item_name", before.item_name, after.item_name);
    number("item_price", before.item_price, after.item_price);
    text("item_uom", before.item_uom, after.item_uom);
    number("item_vat", before.item_vat, after.item_vat);
    number("item_qty", before.item_qty, after.item_qty);
    number("item_discountpercent", before.item_discountpercent, after.item_discountpercent);
    number("item_discountperunit", before.item_discountperunit, after.item_discountperunit);
    number("item_shipping", before.item_shipping, after.item_shipping);
    number("item_netprice", before.item_netprice, after.item_netprice);
    number("item_extended", before.item_extended, after.item_extended);
    number("item_vatamt", before.item_vatamt, after.item_vatamt);
    number("item_total", before.item_total, after.item_total);
}

} // namespace

InvoiceLine readInvoiceLine(const db::DataSet& detail)
{
    InvoiceLine line;
    line.invoice_id = detail.asString("invoice_id");
    line.item_id = textValue(detail, "item_id");
    line.item_name = textValue(detail, "item_name");
    line.item_uom = textValue(detail, "item_uom");
    line.item_qty = optionalValue<int>(detail, "item_qty");
    line.item_price = optionalValue<double>(detail, "item_price");
    line.item_discountperunit = optionalValue<double>(detail, "item_discountperunit");
    line.item_netprice = optionalValue<double>(detail, "item_netprice");
    line.item_extended = optionalValue<double>(detail, "item_extended");
    line.item_shipping = optionalValue<double>(detail, "item_shipping");
    line.item_vat = optionalValue<bool>(detail, "item_vat");
    line.item_vatamt = optionalValue<double>(detail, "item_vatamt");
    line.item_total = optionalValue<double>(detail, "item_total");
    line.item_discountpercent = optionalValue<double>(detail, "item_discountpercent");
    return line;
}

ProductRecord readProductRecord(const db::DataSet& product)
{
    ProductRecord p;
    p.product_id = textValue(product, "product_id");
    p.product_name = textValue(product, "product_name");
    p.product_uom = textValue(product, "product_uom");
    p.product_price = optionalValue<int>(product, "product_price");
    p.product_taxable = optionalValue<bool>(product, "product_taxable");
    return p;
}

namespace {

// Runs a rule on a copy of the current line and writes back what it changed;
// a line that is not being edited is left alone.
template <typename Rule> void applyToCurrentLine(db::DataSet& detail, Rule rule)
{
    if (!detail.isEditing())
        return;
    const InvoiceLine before = readInvoiceLine(detail);
    InvoiceLine after = before;
    rule(after);
    writeChanges(detail, before, after);
}

} // namespace

void recalcLine(db::DataSet& detail, bool vatFlag)
{
    applyToCurrentLine(detail, [&](InvoiceLine& line) { recalcLine(line, g_settings.vat_rate, vatFlag); });
}

void applyDiscountPercent(db::DataSet& detail, QString& percentFieldText, bool vatFlag)
{
    applyToCurrentLine(detail, [&](InvoiceLine& line) {
        applyDiscountPercent(line, percentFieldText, g_settings.vat_rate, vatFlag);
    });
}

void applyDiscountPerUnit(db::DataSet& detail, QString& perUnitFieldText, bool vatFlag)
{
    applyToCurrentLine(detail, [&](InvoiceLine& line) {
        applyDiscountPerUnit(line, perUnitFieldText, g_settings.vat_rate, vatFlag);
    });
}

void applyProductToLine(db::DataSet& detail, const db::DataSet& product, int customerDiscount)
{
    ProductRecord chosen = readProductRecord(product);
    // Shortened on purpose: a line's unit holds fewer characters (10) than a
    // product's (50), and a long unit ("pieces of 12 in a box") is still the
    // product's unit when only its beginning fits. Every other column a line
    // takes from its product is as wide as the product's.
    const int unitSize = detail.field(QStringLiteral("item_uom")).size;
    if (unitSize > 0 && chosen.product_uom.size() > unitSize)
        chosen.product_uom.truncate(unitSize);
    applyToCurrentLine(detail, [&](InvoiceLine& line) {
        applyProductToLine(line, chosen, customerDiscount, g_settings.vat_rate);
    });
}

void applyQuantity(db::DataSet& detail, const QVariant& quantity, bool vatFlag)
{
    applyToCurrentLine(detail, [&](InvoiceLine& line) {
        applyQuantity(line, quantity.isNull() ? std::nullopt : std::optional<int>(quantity.toInt()),
                      g_settings.vat_rate, vatFlag);
    });
}

void applyShipping(db::DataSet& detail, const QVariant& shipping, bool vatFlag)
{
    applyToCurrentLine(detail, [&](InvoiceLine& line) {
        applyShipping(line, shipping.isNull() ? std::nullopt : std::optional<double>(shipping.toDouble()),
                      g_settings.vat_rate, vatFlag);
    });
}

QString shortenedUnitNote(const db::DataSet& product, const db::DataSet& detail)
{
    const QString unit = textValue(product, "product_uom");
    const int unitSize = detail.field(QStringLiteral("item_uom")).size;
    if (unitSize <= 0 || unit.size() <= unitSize)
        return {};
    return QCoreApplication::translate(
               "invoice::LineRules",
               "The unit \"%1\" of product %2 is longer than a line's unit holds (%3 characters): "
               "the line shows \"%4\".")
        .arg(unit, textValue(product, "product_id"))
        .arg(unitSize)
        .arg(unit.left(unitSize));
}

void checkInvoiceTotalLimits(const db::DataSet& invoice)
{
    const struct
    {
        const char* column;
        const char* caption;
    } totals[] = {
        {"total_before_discount", "Before Discount"},
        {"total_discount", "Total Discount"},
        {"total_after_discount", "After Discount"},
        {"total_shipping", "Shipping/Handling"},
        {"total_tax", "Total VAT"},
        {"total_invoice", "Total Invoice"},
    };
    for (const auto& t : totals)
        checkInvoiceTotalLimit(QStringLiteral("\"%1\"").arg(QLatin1String(t.caption)),
                               invoice.value(QLatin1String(t.column)).toDouble());
}

void storeInvoiceTotals(DataModule& data, db::DataSet& invoice)
{
    // The header's pending changes are stored (a new invoice becomes a stored row
    // here) by the statement that writes the totals from the stored lines, so that
    // no line stored meanwhile is left out of them; it gives the row back for the
    // screen. On a server that is one round trip, where storing, totalling and
    // reading the row again took three.
    db::Transaction transaction(*invoice.connection());
    if (!invoice.isEditing() && invoice.currentRowId() < 0)
        invoice.edit(); // an empty table: a new invoice, as editing one always did
    // The number as the row is stored with it (the lines stand under it already).
    const QString number = invoice.asString("invoice_id");
    const data::TotalsAssignment totals = data::invoiceTotalsAssignment(*data.connection, number);
    if (invoice.isEditing()) {
        invoice.postWith(totals.sql, totals.params);
    } else if (invoice.currentRowId() >= 0) {
        invoice.updateCurrentRow(totals.sql, totals.params);
    } else {
        data::writeInvoiceTotals(*data.connection, number);
        invoice.refreshCurrentRow();
    }
    transaction.commit();
}
