/*
 * Holds the settings in force in one global, g_settings. loadDefaultSettings fills it with
 * built-in values, and loadSettings then overwrites the fields backed by a column with the row of
 * the stored query "loadconfig". loadSettings starts from a copy of the current g_settings, so it
 * should run after loadDefaultSettings. The two fields that no column backs, and columns that
 * older rows lack, then keep their built-in values. A failed or empty load leaves the global
 * untouched.
 */
#include "data/app_settings.h"

#include "data/data_module.h"
#include "platform/db/errors.h"

#include <utility>

AppSettings g_settings;

// Fields not named here, such as branch_no, the invoice templates and the e-mail host, port, user,
// subject and body, stay empty. The shipping and payment methods are set only here, because
// loadSettings never reads them.
AppSettings builtInSettings()
{
    AppSettings s;
    s.company_name = QStringLiteral("Your Company Name");
    s.address1 = QStringLiteral("Your Company Address");
    s.tax_id = QStringLiteral("Your TAX ID");
    s.email = QStringLiteral("Your Company E-mail");
    s.invoice_logo.clear();
    s.ad_info = QStringLiteral("Your Company Advertise Info");
    s.vat_name = QStringLiteral("Vat Name");
    s.format_price = QStringLiteral("#,#00.00");
    s.format_qty = QStringLiteral("#,#00");
    s.format_date = QStringLiteral("dd/mm/yyyy");
    s.font_name = QStringLiteral("BrowalliaUPC");
    s.invoice_prefix = QStringLiteral("INV-");
    s.customer_prefix = QStringLiteral("CUS-");
    s.product_prefix = QStringLiteral("PRD-");
    s.startinvoice_no = QStringLiteral("0000001");
    s.startcustomer_no = QStringLiteral("0000001");
    s.startproduct_no = QStringLiteral("0000001");
    s.creditnote_prefix = QStringLiteral("CN-");
    s.startcreditnote_no = QStringLiteral("0000001");
    s.debitnote_prefix = QStringLiteral("DN-");
    s.startdebitnote_no = QStringLiteral("0000001");
    s.invoice_header = QStringLiteral("Invoice");
    s.default_method_shipping = QStringLiteral("TRUCK");
    s.default_method_payment = QStringLiteral("CASH");
    s.email_sender = QStringLiteral("sales@example.com");
    // The timestamp service of the Electronic Transactions Development Agency, which
    // stamps a tax invoice sent with it in copy and passes it on to the Revenue Department.
    s.email_cc = QStringLiteral("csemail@etax.teda.th");
    s.email_security = QStringLiteral("STARTTLS");
    s.vat_rate = 7.0;
    s.default_discount = 0.0;
    s.font_size = 12;
    s.uses_tax_all = true;
    s.font_bold = false;
    return s;
}

void loadDefaultSettings()
{
    g_settings = builtInSettings();
}

bool loadSettings(DataModule& data)
{
    const bool opened = data.runStoredQuery(QStringLiteral("loadconfig"));
    db::DataSet* t = data.storedQuery;
    // An empty or closed result is checked before the query's own return value; either way the
    // caller gets false and g_settings is unchanged.
    if (!t->isOpen() || t->isEmpty())
        return false;
    if (!opened)
        return false;
    // Read into a copy first: a row that lacks a column leaves the settings as they were.
    AppSettings s = g_settings;
    try {
        s.company_name = t->asString("company_name");
        s.address1 = t->asString("address1");
        s.tax_id = t->asString("tax_id");
        // branch_no is optional. Where its column is missing it becomes empty, not the previous
        // value, unlike the note series and e-mail fields below.
        s.branch_no = t->fieldIndex(QStringLiteral("branch_no")) >= 0 ? t->asString("branch_no") : QString();
        s.email = t->asString("email");
        s.invoice_logo = t->asString("invoice_logo");
        s.ad_info = t->asString("ad_info");
        s.vat_name = t->asString("vat_name");
        s.format_price = t->asString("format_price");
        s.format_qty = t->asString("format_qty");
        s.format_date = t->asString("format_date");
        s.font_name = t->asString("font_name");
        s.invoice_prefix = t->asString("invoice_prefix");
        s.customer_prefix = t->asString("customer_prefix");
        s.product_prefix = t->asString("product_prefix");
        s.startinvoice_no = t->asString("startinvoice_no");
        s.startcustomer_no = t->asString("startcustomer_no");
        s.startproduct_no = t->asString("startproduct_no");
        // The notes' series keep their built-in values on a row read before they had columns,
        // and on a row that names neither prefix nor start number for them.
        const auto noteSeries = [&](const char* prefixColumn, const char* startColumn, QString& prefix,
                                    QString& start) {
            if (t->fieldIndex(QString::fromLatin1(prefixColumn)) < 0 ||
                t->fieldIndex(QString::fromLatin1(startColumn)) < 0)
                return;
            const QString storedPrefix = t->asString(prefixColumn);
            const QString storedStart = t->asString(startColumn);
            // A row with both columns empty keeps "CN-" and "0000001". A row with an empty prefix
            // but a start of "0000100" takes both, and the prefix becomes empty.
            if (storedPrefix.isEmpty() && storedStart.isEmpty())
                return;
            prefix = storedPrefix;
            start = storedStart;
        };
        noteSeries("creditnote_prefix", "startcreditnote_no", s.creditnote_prefix, s.startcreditnote_no);
        noteSeries("debitnote_prefix", "startdebitnote_no", s.debitnote_prefix, s.startdebitnote_no);
        s.invoice_header = t->asString("invoice_header");
        s.invoice_template1 = t->asString("invoice_template1");
        s.invoice_template2 = t->asString("invoice_template2");
        s.email_sender = t->asString("email_sender");
        s.email_subject = t->asString("email_subject");
        s.email_port = t->asString("email_port");
        s.email_host = t->asString("email_host");
        s.email_user = t->asString("email_user");
        s.email_pasword = t->asString("email_pasword");
        // A row read before these had columns keeps their built-in values.
        for (const auto& [column, field] :
             {std::pair{"email_cc", &s.email_cc}, std::pair{"email_body", &s.email_body},
              std::pair{"email_security", &s.email_security}})
            if (t->fieldIndex(QString::fromLatin1(column)) >= 0)
                *field = t->asString(column);
        s.vat_rate = t->asDouble("vat_rate");
        s.default_discount = t->asDouble("default_discount");
        s.font_size = t->asInteger("font_size");
        s.uses_tax_all = t->asBoolean("uses_tax_all");
        s.font_bold = t->asBoolean("font_bold");
    } catch (const db::DbError&) {
        return false;
    }
    // The global is replaced only after every read has succeeded, so readers never see a
    // half-filled mix of old and new values.
    g_settings = s;
    return true;
}
