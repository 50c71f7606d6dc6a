/*
 * Fills an open database with a reproducible demo data set inside one transaction. fillDemoData
 * checks the options and refuses a file that already has invoice masters or details; DemoGenerator
 * then writes the settings row if none exists, shipping methods, products, customers with
 * contacts, and finally invoices. The generator draws every choice from one QRandomGenerator
 * seeded from the options, so the same seed and options repeat the same data. Products and
 * customers go through the module's datasets; invoices and lines are written as direct INSERTs,
 * and each invoice's totals are then computed over its stored lines.
 */
#include "demo_data.h"

#include "data/app_settings.h"
#include "data/data_module.h"
#include "data/invoice_totals.h"
#include "demo_catalog.h"
#include "invoice/line_rules.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QSqlQuery>

#include <algorithm>
#include <numeric>

namespace tools {

namespace {

// Upper bound for options.invoices, checked in fillDemoData before anything is written.
constexpr int kMaxInvoices = 1000000;

struct PaymentTerm
{
    QString name;
    int days = 0;
};

// What the invoices need of a customer, kept from when it was written.
struct CustomerRecord
{
    QString id;
    int discount = 0;
    PaymentTerm payment;
    QStringList contacts;
};

// True when either invoice table has any row. A failed query, or one returning no row, throws
// instead of answering false.
bool holdsInvoices(const DataModule& module)
{
    QSqlQuery q(module.connection->database());
    if (!q.exec(QStringLiteral(
            "SELECT EXISTS(SELECT 1 FROM tinvoice_master) OR EXISTS(SELECT 1 FROM tinvoice_detail)")) ||
        !q.next())
        throw db::DbError(
            QStringLiteral("Cannot read the invoices of '%1'.").arg(module.connection->databasePath()));
    return q.value(0).toBool();
}

// Each step of run reads state kept by the steps before it: the settings loaded into g_settings,
// the shipping method names, the payment terms, the product rows and the customer records.
class DemoGenerator
{
public:
    DemoGenerator(DataModule& module, const DemoOptions& options)
        : m_module(module), m_options(options), m_random(options.seed)
    {
    }

    // The order matters: writeSettings loads g_settings, which the invoices read for the VAT rate
    // and the default payment and shipping methods; customers draw payment terms, so
    // readPaymentTerms must run first; invoices need both products and customers.
    DemoSummary run()
    {
        DemoSummary summary;
        summary.settingsWritten = writeSettings();
        addShippingMethods();
        readPaymentTerms();
        summary.products = addProducts();
        summary.customers = addCustomers();
        summary.lines = addInvoices();
        summary.invoices = m_options.invoices;
        return summary;
    }

private:
    // Returns 0 to count-1; chance(40) is true for the 40 draws 0 to 39 out of 100.
    int pick(int count) { return int(m_random.bounded(quint32(count))); }
    bool chance(int percent) { return pick(100) < percent; }
    template <typename T> const T& pickFrom(const QList<T>& list) { return list[pick(int(list.size()))]; }

    // Each character is a random decimal digit, so digits(4) might give "0372".
    QString digits(int count)
    {
        QString text;
        for (int i = 0; i < count; ++i)
            text += QChar(u'0' + pick(10));
        return text;
    }

    // A juristic person's tax id: 13 digits, the last a check digit over the first twelve.
    QString taxId()
    {
        // Twelve digits: the fixed prefix and eight random ones. Weights run from 13 for the first
        // digit down to 2 for the twelfth. The check digit is (11 - sum % 11) % 10: a remainder of
        // 3 gives 8, a remainder of 1 gives 0, and a remainder of 0 gives 1.
        const QString first = QStringLiteral("0105") + digits(8);
        int sum = 0;
        for (int i = 0; i < 12; ++i)
            sum += first[i].digitValue() * (13 - i);
        return first + QString::number((11 - sum % 11) % 10);
    }

    QString phone(const QString& area)
    {
        // Bangkok numbers have a one-digit area and seven digits, the provinces three and six.
        if (area.size() == 2)
            return QStringLiteral("%1-%2-%3").arg(area, digits(3), digits(4));
        return QStringLiteral("%1-%2-%3").arg(area, digits(3), digits(3));
    }

    // Writes a settings row only when the config table is empty and otherwise keeps the existing
    // row. Either way, defaults are loaded first and then overlaid from the stored row; a row that
    // cannot be read throws. Returns whether the row was written here.
    bool writeSettings()
    {
        db::DataSet& config = *m_module.config;
        config.open();
        const bool write = config.isEmpty();
        if (write) {
            const demo::Company& c = demo::company();
            config.insert();
            config.setValue("company_name", c.name);
            config.setValue("address1", c.address);
            config.setValue("tax_id", taxId());
            config.setValue("branch_no", QStringLiteral("00000")); // the head office
            config.setValue("email", c.email);
            config.setValue("ad_info", c.adInfo);
            config.setValue("vat_name", c.vatName);
            config.setValue("vat_rate", 7.0);
            config.setValue("default_discount", 0.0);
            config.setValue("uses_tax_all", true);
            config.setValue("format_price", QStringLiteral("#,##0.00"));
            config.setValue("format_qty", QStringLiteral("#,##0"));
            config.setValue("format_date", QStringLiteral("DD/MM/YYYY"));
            config.setValue("font_name", c.fontName);
            config.setValue("font_size", 14);
            config.setValue("font_bold", false);
            config.setValue("invoice_prefix", QStringLiteral("INV-"));
            config.setValue("customer_prefix", QStringLiteral("CUS-"));
            config.setValue("product_prefix", QStringLiteral("PRD-"));
            config.setValue("startinvoice_no", QStringLiteral("0000001"));
            config.setValue("startcustomer_no", QStringLiteral("0000001"));
            config.setValue("startproduct_no", QStringLiteral("0000001"));
            config.setValue("invoice_header", c.invoiceHeader);
            config.setValue("email_sender", c.email);
            config.setValue("email_subject", QStringLiteral("ใบกำกับภาษี / Tax Invoice"));
            config.post();
        }
        loadDefaultSettings();
        if (!loadSettings(m_module))
            throw db::DbError(QStringLiteral("The settings row of '%1' cannot be read.")
                                  .arg(m_module.connection->databasePath()));
        return write;
    }

    // Adds only the demo method names not already stored, so running twice adds nothing new.
    // m_shippingMethods ends up holding the existing names plus the added ones, which is the pool
    // the invoices draw from.
    void addShippingMethods()
    {
        db::DataSet& shipping = *m_module.shippingMethods;
        shipping.open();
        QStringList names;
        for (int r = 0; r < shipping.recordCount(); ++r)
            names << shipping.storedValue(r, shipping.fieldIndex("shipping_name")).toString();
        for (const QString& method : demo::shippingMethods()) {
            if (names.contains(method))
                continue;
            shipping.insert();
            shipping.setValue("shipping_name", method);
            shipping.post();
            names << method;
        }
        m_shippingMethods = names;
    }

    // Terms are read in row order; each customer later draws one of them, name and days together.
    void readPaymentTerms()
    {
        db::DataSet& payment = *m_module.paymentTerms;
        payment.open();
        for (int r = 0; r < payment.recordCount(); ++r) {
            payment.setCurrentRow(r);
            m_paymentTerms.append({payment.asString("payment_name"), payment.asInteger("payment_day")});
        }
        // A file whose payment terms were all deleted still gets invoices, paid at once.
        if (m_paymentTerms.isEmpty())
            m_paymentTerms.append({QString(), 0});
    }

    // Each product is appended as a new row and its row index is kept; addInvoices re-reads the
    // products through these indexes.
    int addProducts()
    {
        db::DataSet& product = *m_module.products;
        product.open();
        for (const demo::ProductEntry& entry : demo::products()) {
            product.insert(); // the number comes from nextProductId
            product.setValue("product_name", entry.name);
            product.setValue("product_desc", entry.description);
            // Goods are bought in at roughly 60 to 80 % of the selling price.
            product.setValue("product_cost", std::max(1, entry.price * (60 + pick(21)) / 100));
            product.setValue("product_price", entry.price);
            product.setValue("product_uom", entry.uom);
            product.setValue("product_taxable", entry.taxable);
            product.post();
            m_productRows.append(product.currentRow());
        }
        return int(m_productRows.size());
    }

    // For each demo customer, fills a record with its discount, payment term and one or two
    // contact names before and after posting the customer row. The contacts are then inserted and
    // the record kept for the invoices.
    int addCustomers()
    {
        db::DataSet& customer = *m_module.customers;
        db::DataSet& contact = *m_module.contacts;
        customer.open();
        contact.open();
        for (const demo::CustomerEntry& entry : demo::customers()) {
            const demo::Town& town = demo::towns()[entry.town];
            const QStringList& people = entry.thai ? demo::thaiPeople() : demo::englishPeople();
            const QString house = chance(50) ? QString::number(1 + pick(300))
                                             : QStringLiteral("%1/%2").arg(1 + pick(300)).arg(1 + pick(40));
            CustomerRecord record;
            // Draws 0 to 69 give no discount (70 %), 70 to 89 give 5 (20 %), and 90 to 99 give 10.
            const int d = pick(100);
            record.discount = d < 70 ? 0 : d < 90 ? 5 : 10;
            record.payment = pickFrom(m_paymentTerms);
            record.contacts << pickFrom(people);

            customer.insert(); // the number comes from nextCustomerId
            // Read right after insert, because the insert assigns the id that the invoices will
            // refer to.
            record.id = customer.asString("customer_id");
            customer.setValue("customer_name", entry.name);
            customer.setValue("customer_address1",
                              house + u' ' + (entry.thai ? town.thaiStreet : town.englishStreet));
            customer.setValue("customer_person", record.contacts.first());
            customer.setValue("customer_tax_id", taxId());
            // Most buyers are their head office; every fifth a branch of its own
            // (drawn from no random number, so the rest of the data stays as it was).
            const qsizetype index = &entry - demo::customers().data();
            customer.setValue("customer_branch_no",
                              index % 5 == 1
                                  ? QStringLiteral("%1").arg(index % 17 + 1, 5, 10, QLatin1Char('0'))
                                  : QStringLiteral("00000"));
            customer.setValue("customer_email",
                              pickFrom(QStringList{"info", "purchasing", "account", "admin"}) + u'@' +
                                  entry.mailDomain);
            customer.setValue("customer_phone", phone(town.phoneArea));
            if (chance(35))
                customer.setValue("customer_fax", phone(town.phoneArea));
            customer.setValue("customer_discount", record.discount);
            // An empty term name (the fallback term) leaves the payment column as the insert set
            // it.
            if (!record.payment.name.isEmpty())
                customer.setValue("customer_payment", record.payment.name);
            customer.post();

            // A second contact is added only when the draw differs from the first, so a customer
            // never lists the same name twice.
            if (chance(40)) {
                const QString second = pickFrom(people);
                if (second != record.contacts.first())
                    record.contacts << second;
            }
            for (const QString& name : std::as_const(record.contacts)) {
                contact.insert(); // the link fills customer_id
                contact.setValue("contact_name", name);
                contact.post();
            }
            m_customers.append(record);
        }
        return int(m_customers.size());
    }

    // The issue dates of the invoices, oldest first, spread over the year up to today.
    QList<QDate> issueDates()
    {
        // Each invoice draws 0 to 364 days back. Sorting descending puts the largest offset first,
        // so the dates run from oldest to today and invoice numbers rise with the dates.
        QList<int> daysAgo;
        daysAgo.reserve(m_options.invoices);
        for (int i = 0; i < m_options.invoices; ++i)
            daysAgo.append(pick(365));
        std::sort(daysAgo.begin(), daysAgo.end(), std::greater<int>());
        QList<QDate> dates;
        dates.reserve(daysAgo.size());
        for (int ago : std::as_const(daysAgo))
            dates.append(m_options.today.addDays(-ago));
        return dates;
    }

    // Cheap items sell in larger amounts: a price up to 60 gives 5 to 50, up to 500 gives 1 to 12,
    // above that 1 to 3.
    int quantityFor(int price)
    {
        if (price <= 60)
            return 5 + pick(46);
        if (price <= 500)
            return 1 + pick(12);
        return 1 + pick(3);
    }

    // The invoices and their lines go in through statements prepared once and run
    // for every row, their values bound straight through SQLite (each row through
    // the datasets was most of the command's time, then binding each value through
    // the driver). The values are the program's all the same: numbers from its
    // numbering, each line from the line rules as the line dialog applies them
    // (product chosen, quantity, discount, shipping), each invoice's totals from
    // the program's totals step over its stored lines.
    int addInvoices()
    {
        db::DataSet& product = *m_module.products;
        db::DataSet& line = *m_module.invoiceLines;
        m_module.invoices->open();
        line.open();
        // The products as a line takes them: the unit cut to the line's width, as
        // choosing a product in the line dialog does.
        const int unitSize = line.field(QStringLiteral("item_uom")).size;
        QList<ProductRecord> products;
        for (const int row : std::as_const(m_productRows)) {
            product.setCurrentRow(row);
            ProductRecord record = readProductRecord(product);
            if (unitSize > 0 && record.product_uom.size() > unitSize)
                record.product_uom.truncate(unitSize);
            products.append(record);
        }

        // A permutation of product indexes, reshuffled in place at the start of each invoice's
        // lines; it stays a permutation across invoices.
        QList<int> order(products.size());
        std::iota(order.begin(), order.end(), 0);
        int lines = 0;
        const QList<QDate> dates = issueDates();
        for (const QDate& issued : dates) {
            const CustomerRecord& customer = pickFrom(m_customers);
            // The defaults of a new invoice (initNewInvoice), then what the demo chooses.
            const QString id = m_module.nextInvoiceId();
            const QString contact = pickFrom(customer.contacts);
            QString payment = g_settings.default_method_payment;
            if (!customer.payment.name.isEmpty())
                payment = customer.payment.name;
            QString shipping = g_settings.default_method_shipping;
            if (chance(40))
                shipping = pickFrom(m_shippingMethods);
            QVariant customerOrder;
            if (chance(40))
                customerOrder =
                    QStringLiteral("PO%1-%2").arg(issued.toString(QStringLiteral("yyMM")), digits(4));
            // The due date is the issue date plus the customer's payment days, so the fallback
            // term with 0 days is due the day it is issued.
            m_module.connection->execWrite(
                QStringLiteral("INSERT INTO tinvoice_master (invoice_id, method_shipping, method_payment, "
                               "issue_date, due_date, customer_id, contact_name, customer_order_no) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {id, shipping, payment, issued.toString(Qt::ISODate),
                 issued.addDays(customer.payment.days).toString(Qt::ISODate), customer.id, contact,
                 customerOrder});

            // A positive linesPerInvoice is used as given, while 0 draws 1 to 8 lines. Either
            // count is capped at the number of products.
            const int count = std::min(
                m_options.linesPerInvoice > 0 ? m_options.linesPerInvoice : 1 + pick(8), int(order.size()));
            const bool shipped = chance(20);
            for (int n = 0; n < count; ++n) {
                // An invoice holds each product once: draw without putting back.
                std::swap(order[n], order[n + pick(int(order.size()) - n)]);
                // At most the first line of a shipped invoice (20 % of them) carries a shipping
                // charge.
                storeLine(makeLine(id, products[order[n]], customer.discount, shipped && n == 0));
                ++lines;
            }
            // Runs after all lines of this invoice are stored, because the totals are computed
            // from the stored lines.
            data::writeInvoiceTotals(*m_module.connection, id);
        }
        return lines;
    }

    // One line as the line dialog makes it: the product chosen, then the quantity,
    // now and then a discount or a shipping charge, each change through its rule.
    InvoiceLine makeLine(const QString& invoiceId, const ProductRecord& product, int customerDiscount,
                         bool withShipping)
    {
        // Each change below is followed by its rule, so the line stays consistent with what the
        // line dialog would compute.
        const double vatRate = g_settings.vat_rate;
        InvoiceLine line;
        line.invoice_id = invoiceId;
        applyProductToLine(line, product, customerDiscount, vatRate);
        const int price = product.product_price.value_or(0);
        line.item_qty = quantityFor(price);
        recalcLine(line, vatRate, line.item_vat.value_or(false));

        const QLocale c = QLocale::c();
        // Draws 0 to 7 (8 %) give a percent discount. Draws 8 to 10 give a per-unit discount of 5
        // to 15 % of the price, at least 1, but only when the price is at least 20; a price of 200
        // with 10 % gives 20 per unit. All other draws give no discount.
        const int kind = pick(100);
        if (kind < 8) {
            // The discount is kept as text because the apply functions take the entered text; it
            // is converted with the C locale so "7.5" parses with a point.
            QString percent = pickFrom(QStringList{"3", "5", "7.5", "10", "15"});
            line.item_discountpercent = c.toDouble(percent);
            applyDiscountPercent(line, percent, vatRate, line.item_vat.value_or(false));
        } else if (kind < 11 && price >= 20) {
            QString perUnit = QString::number(std::max(1, price * (5 + pick(11)) / 100));
            line.item_discountperunit = c.toDouble(perUnit);
            applyDiscountPerUnit(line, perUnit, vatRate, line.item_vat.value_or(false));
        }
        if (withShipping) {
            line.item_shipping = double(pickFrom(QList<int>{50, 80, 100, 150, 300}));
            recalcLine(line, vatRate, line.item_vat.value_or(false));
        }
        return line;
    }

    void storeLine(const InvoiceLine& line)
    {
        // Empty optionals and null strings bind as SQL NULL, and item_vat binds as 1 or 0 when
        // set, matching what a stored line holds.
        auto value = [](const auto& optional) {
            return optional ? QVariant::fromValue(*optional) : QVariant();
        };
        auto text = [](const QString& s) { return s.isNull() ? QVariant() : QVariant(s); };
        m_module.connection->execWrite(
            QStringLiteral(
                "INSERT INTO tinvoice_detail (item_id, invoice_id, item_name, item_qty, item_price, "
                "item_discountperunit, item_netprice, item_extended, item_shipping, item_vat, "
                "item_vatamt, item_uom, item_total, item_discountpercent) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {text(line.item_id), line.invoice_id, text(line.item_name), value(line.item_qty),
             value(line.item_price), value(line.item_discountperunit), value(line.item_netprice),
             value(line.item_extended), value(line.item_shipping),
             line.item_vat ? QVariant(*line.item_vat ? 1 : 0) : QVariant(), value(line.item_vatamt),
             text(line.item_uom), value(line.item_total), value(line.item_discountpercent)});
    }

    // Shared with the caller; all writes go through its connection and datasets inside the
    // caller's transaction.
    DataModule& m_module;
    DemoOptions m_options;
    // Seeded once from options.seed; every random choice in the generator comes from this stream
    // in call order.
    QRandomGenerator m_random;
    QStringList m_shippingMethods;
    QList<PaymentTerm> m_paymentTerms;
    QList<int> m_productRows;
    QList<CustomerRecord> m_customers;
};

} // namespace

int demoProductCount()
{
    return int(demo::products().size());
}

// All checks, including the one for existing invoices, run before the transaction opens. Inside
// it, commit is reached only when run returns; a throw from any step leaves the transaction
// uncommitted and passes the error on.
DemoSummary fillDemoData(DataModule& module, const DemoOptions& options)
{
    if (options.invoices < 0 || options.invoices > kMaxInvoices)
        throw db::DbError(
            QStringLiteral("The number of invoices must lie between 0 and %1.").arg(kMaxInvoices));
    // A value of 0 is accepted here and means a random count of lines per invoice.
    if (options.linesPerInvoice < 0 || options.linesPerInvoice > demoProductCount())
        throw db::DbError(
            QStringLiteral("The lines per invoice must lie between 1 and %1, the number of demo "
                           "products (an invoice holds each product once).")
                .arg(demoProductCount()));
    if (!options.today.isValid())
        throw db::DbError(QStringLiteral("The demo data set needs a valid date to end on."));
    if (holdsInvoices(module))
        throw db::DbError(
            QStringLiteral("'%1' already holds invoices; the demo data set goes only into a file "
                           "without invoices.")
                .arg(module.connection->databasePath()));

    db::Transaction transaction(*module.connection);
    const DemoSummary summary = DemoGenerator(module, options).run();
    transaction.commit();
    return summary;
}

} // namespace tools
