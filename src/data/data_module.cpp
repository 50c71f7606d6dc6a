#include "data/data_module.h"
#include "data/tax_document.h"

#include "data/app_settings.h"
#include "data/bound_query.h"
#include "data/database_file.h"
#include "data/desk_coordination.h"
#include "data/document_number.h"
#include "data/list_rules.h"
#include "data/number_marks.h"
#include "data/number_series.h"
#include "platform/db/errors.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/user_warnings.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>

namespace {

using db::FieldDef;
using db::FieldType;

db::FieldDefs productFields()
{
    return {
        {"product_id", FieldType::Text, 20},     {"product_name", FieldType::Text, 50},
        {"product_desc", FieldType::Text, 255},  {"product_cost", FieldType::Integer},
        {"product_price", FieldType::Integer},   {"product_uom", FieldType::Text, 50},
        {"product_taxable", FieldType::Boolean},
    };
}

db::FieldDefs invoiceFields()
{
    return {
        {"invoice_id", FieldType::Text, 20},
        {"issue_date", FieldType::Date},
        {"due_date", FieldType::Date},
        {"customer_id", FieldType::Text, 20},
        {"customer_order_no", FieldType::Text, 50},
        {"method_shipping", FieldType::Text, 20},
        {"method_payment", FieldType::Text, 20},
        {"total_before_discount", FieldType::Double},
        {"total_discount", FieldType::Double},
        {"total_after_discount", FieldType::Double},
        {"total_shipping", FieldType::Double},
        {"total_tax", FieldType::Double},
        {"total_invoice", FieldType::Double},
        {"contact_name", FieldType::Text, 50},
    };
}

db::FieldDefs invoiceDetailFields()
{
    return {
        {"item_id", FieldType::Text, 20},     {"invoice_id", FieldType::Text, 50},
        {"item_name", FieldType::Text, 50},   {"item_qty", FieldType::Integer},
        {"item_price", FieldType::Double},    {"item_discountperunit", FieldType::Double},
        {"item_netprice", FieldType::Double}, {"item_extended", FieldType::Double},
        {"item_shipping", FieldType::Double}, {"item_vat", FieldType::Boolean},
        {"item_vatamt", FieldType::Double},   {"item_uom", FieldType::Text, 10},
        {"item_total", FieldType::Double},    {"item_discountpercent", FieldType::Double},
    };
}

// How the lazily read browser finds and orders an invoice's lines: by the line's
// invoice number (the database compares it as it groups it), then as stored.
const QString kSummaryGroupColumn = QStringLiteral("a.invoice_id");

QString summaryLineOrder(const db::Connection& connection)
{
    // Lines without a number before those with an empty one on both engines (the
    // server sorts NULL last by default), as one group of the browser holds both.
    return QStringLiteral("a.invoice_id NULLS FIRST, a.") + connection.dialect().rowIdColumn();
}

db::FieldDefs summaryFields()
{
    return {
        {"invoice_id", FieldType::Text, 50, true},     {"issue_date", FieldType::Date, 0, true},
        {"due_date", FieldType::Date, 0, true},        {"customer", FieldType::Text, 255, true},
        {"product", FieldType::Text, 255, true},       {"item_qty", FieldType::Integer, 0, true},
        {"item_extended", FieldType::Double, 0, true}, {"item_price", FieldType::Double, 0, true},
        {"item_shipping", FieldType::Double, 0, true}, {"item_total", FieldType::Double, 0, true},
        {"item_vatamt", FieldType::Double, 0, true},   {"total_invoice", FieldType::Double, 0, true},
    };
}

QString sqlText(const QString& text)
{
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

// What the browser says of a document beside its number: its type and state as the user
// reads them, from the codes stored; nothing for a draft tax invoice, the everyday case.
QString documentLabelSql()
{
    QString type = QStringLiteral("CASE m.doc_type");
    for (data::DocumentType t :
         {data::DocumentType::Invoice, data::DocumentType::CreditNote, data::DocumentType::DebitNote})
        type +=
            QStringLiteral(" WHEN %1 THEN %2").arg(sqlText(data::typeCode(t)), sqlText(data::typeName(t)));
    QString state = QStringLiteral("CASE m.doc_state");
    for (data::DocumentState st :
         {data::DocumentState::Draft, data::DocumentState::Issued, data::DocumentState::Cancelled})
        state += QStringLiteral(" WHEN %1 THEN %2")
                     .arg(sqlText(data::stateCode(st)), sqlText(data::stateName(st).toLower()));
    return QStringLiteral("CASE WHEN m.doc_type = 'INV' AND m.doc_state = 'draft' THEN NULL "
                          "ELSE %1 END || ', ' || %2 END END")
        .arg(type, state);
}

} // namespace

DataModule::DataModule(QObject* parent) : QObject(parent)
{
    connection = new db::Connection(this);
    connection->setExpectedApplicationId(data::kApplicationId);
    connection->setSupportedSchemaVersion(data::kSchemaVersion);

    auto table = [this](const char* name, const QString& tableName) {
        auto* t = new db::TableDataSet(connection, tableName, this);
        t->setObjectName(QString::fromLatin1(name));
        return t;
    };
    auto source = [this](const char* name, db::DataSet* set) {
        auto* s = new db::DataSource(set, this);
        s->setObjectName(QString::fromLatin1(name));
        return s;
    };

    customers = table("customers", "tcustomer");
    contacts = table("contacts", "tcontact");
    customerSource = source("customerSource", customers);
    contactSource = source("contactSource", contacts);
    contacts->setMasterLink(customers, "customer_id", "customer_id");

    products = table("products", "tproduct");
    products->setFieldDefs(productFields());
    productSource = source("productSource", products);

    invoices = table("invoices", "tinvoice_master");
    invoices->setFieldDefs(invoiceFields());
    invoiceSource = source("invoiceSource", invoices);

    invoiceLines = table("invoiceLines", "tinvoice_detail");
    invoiceLines->setFieldDefs(invoiceDetailFields());
    invoiceLines->setMasterLink(invoices, "invoice_id", "invoice_id");
    // A line is named by its invoice and its product.
    invoiceLines->setKeyFields({"invoice_id", "item_id"});
    invoiceLineSource = source("invoiceLineSource", invoiceLines);
    // Lines are put into editing by code, never by a bound control.
    invoiceLineSource->setAutoEdit(false);

    config = table("config", "tconfig");
    // The settings row is taken as it stands: a value that does not read as its
    // type reads as empty, and the rest of the row is still used.
    config->setUnreadableValuesAsEmpty(true);
    configSource = source("configSource", config);
    storedQuery = table("storedQuery", QString());
    // Opens loadconfig (the settings row, see config) and the numbering queries.
    storedQuery->setUnreadableValuesAsEmpty(true);
    paymentTerms = table("paymentTerms", "tpayment");
    shippingMethods = table("shippingMethods", "tshipping");
    paymentTermSource = source("paymentTermSource", paymentTerms);
    shippingMethodSource = source("shippingMethodSource", shippingMethods);

    query = new db::QueryDataSet(connection, this);
    query->setObjectName("query");
    invoiceItemsProc = new db::StoredProcDataSet(connection, "gethaveitemalready", this);
    invoiceItemsProc->setObjectName("invoiceItemsProc");
    invoiceItemsSource = source("invoiceItemsSource", invoiceItemsProc);

    lineSummary = new db::QueryDataSet(connection, this);
    lineSummary->setObjectName("lineSummary");
    lineSummary->setSql(summaryStatement().join(u'\n'));
    lineSummary->setFieldDefs(summaryFields());
    lineSummary->setKeyFields({"invoice_id", "product"});
    lineSummarySource = source("lineSummarySource", lineSummary);
    summaryGroups = new db::GroupedSource(connection, this);
    summaryGroups->setObjectName("summaryGroups");
    summaryGroups->setGroupStatement(
        summaryGroupStatement(), {"item_qty", "item_extended", "item_shipping", "item_vatamt", "item_total"});
    summaryGroups->setGroupMarkStatement(summaryMarkStatement());
    summaryGroups->setFieldDefs(summaryFields());
    summaryGroups->setGroupField("invoice_id");

    // A new customer, product or invoice is numbered and stored at once, so that
    // its number is its own at every desk; a new invoice dropped again takes its
    // stored lines with it.
    for (db::TableDataSet* numbered : {customers, products, invoices})
        numbered->setStoresNewRowsAtOnce(true);
    invoices->beforeDropStoredInsertHandler = [this](qint64 rowId) {
        // A new invoice that had lines stored was handed out beyond its number: the
        // number stays used. One that holds nothing but its number gives it back.
        const QString lines = QStringLiteral("FROM tinvoice_detail WHERE invoice_id = "
                                             "(SELECT invoice_id FROM tinvoice_master WHERE %1 = ?)")
                                  .arg(connection->dialect().rowIdColumn());
        QSqlQuery count(connection->database());
        count.prepare(QStringLiteral("SELECT count(*) ") + lines);
        count.addBindValue(rowId);
        if (!count.exec() || !count.next())
            throw db::DbError(connection->errorText(count.lastError()));
        const bool hadLines = count.value(0).toLongLong() > 0;
        count.finish();
        if (!hadLines)
            giveBackNumberOf("tinvoice_master", "invoice_id", rowId);
        connection->exec(QStringLiteral("DELETE ") + lines, {rowId});
    };
    customers->beforeDropStoredInsertHandler = [this](qint64 rowId) {
        giveBackNumberOf("tcustomer", "customer_id", rowId);
    };
    products->beforeDropStoredInsertHandler = [this](qint64 rowId) {
        giveBackNumberOf("tproduct", "product_id", rowId);
    };

    customers->afterInsertHandler = [this] { initNewCustomer(); };
    products->afterInsertHandler = [this] { initNewProduct(); };
    invoices->afterInsertHandler = [this] { initNewInvoice(); };
    products->beforeOpenHandler = [this] { prepareProducts(); };
    invoices->beforeOpenHandler = [this] { prepareInvoices(); };
    invoiceLines->beforeOpenHandler = [this] { prepareInvoiceLines(); };
    lineSummary->beforeOpenHandler = [this] { prepareLineSummary(); };
    summaryGroups->beforeOpenHandler = [this] { prepareSummaryGroups(); };
    shippingMethods->beforePostHandler = [this] {
        refuseDuplicateName(*shippingMethods, "shipping_name", "A shipping method named %1 already exists.");
    };
    paymentTerms->beforePostHandler = [this] {
        refuseDuplicateName(*paymentTerms, "payment_name", "A payment term named %1 already exists.");
    };
    // Deleted only when nothing refers to them; counted in the deleting transaction.
    auto storedText = [](db::DataSet& set, const char* field) {
        return set.storedValue(set.currentRow(), set.checkedFieldIndex(QLatin1String(field))).toString();
    };
    customers->beforeDeleteHandler = [this, storedText] {
        refuseDeletingUsedCustomer(*connection, storedText(*customers, "customer_id"),
                                   storedText(*customers, "customer_name"));
    };
    paymentTerms->beforeDeleteHandler = [this, storedText] {
        refuseDeletingUsedPaymentTerm(*connection, storedText(*paymentTerms, "payment_name"));
    };
    shippingMethods->beforeDeleteHandler = [this, storedText] {
        refuseDeletingUsedShippingMethod(*connection, storedText(*shippingMethods, "shipping_name"));
    };

    openTables();
}

DataModule::~DataModule()
{
    // The datasets are children of this object and go after this body; a new row
    // stored at insert must not outlive the run as an empty row.
    for (db::DataSet* numbered : std::initializer_list<db::DataSet*>{invoices, customers, products}) {
        try {
            numbered->cancel();
        } catch (const db::DbError&) {
            // The connection may be gone; the empty row then stays for check to report.
        }
    }
}

void DataModule::openTables()
{
    if (connection->isOpen())
        connection->close();
    connection->setConnectionString(QString());
}

QString DataModule::summaryGroupStatement()
{
    // The count and sums the database keeps per invoice number (tinvoice_line_sums,
    // exact after every change of a line): one small row per invoice instead of
    // an aggregate over every line. Lines without a number come as one row under
    // the empty text.
    return QStringLiteral("SELECT invoice_id, line_count, sum_qty, sum_extended, sum_shipping, sum_vatamt, "
                          "sum_total FROM tinvoice_line_sums ORDER BY invoice_id");
}

QString DataModule::summaryMarkStatement()
{
    // The weight of each invoice in the grand sums: a cancelled document is no sale any
    // more, and a credit note takes its value off the sales. The label says what the
    // document is and where it stands. A draft tax invoice, the everyday case, has neither
    // and is left out, so a file of drafts yields nothing here. Read apart from the sums:
    // the invoice table in its own order rather than looked up once per invoice number.
    return QStringLiteral("SELECT m.invoice_id, CASE WHEN m.doc_state = 'cancelled' THEN 0 WHEN m.doc_type = "
                          "'CN' THEN -1 ELSE 1 END, %1 FROM tinvoice_master m WHERE m.doc_type <> 'INV' OR "
                          "m.doc_state <> 'draft'")
        .arg(documentLabelSql());
}

QStringList DataModule::summaryStatement()
{
    // Text is joined with || so that, as before, a missing part empties the whole value.
    return {
        QStringLiteral(
            "SELECT a.invoice_id, issue_date, due_date, (b.customer_id || ' - ' || c.customer_name) as "
            "customer , (a.item_id || ' - ' || a.item_name) as product, a.item_qty, item_extended, "
            "item_price,item_shipping, item_total, item_vatamt, total_invoice "),
        QStringLiteral(
            "FROM (tinvoice_detail AS a LEFT JOIN tinvoice_master AS b ON a.invoice_id = b.invoice_id) "
            "left join tcustomer c on (b.customer_id = c.customer_id)"),
    };
}

bool DataModule::runStoredQuery(const QString& name)
{
    if (storedQuery->isOpen())
        storedQuery->close();
    storedQuery->setTableName(name);
    try {
        storedQuery->open();
    } catch (const db::DbError&) {
        db::warnUser(QCoreApplication::translate("DataModule", "Cannot load '%1'.").arg(name));
        return false;
    }
    return true;
}

bool DataModule::locateInvoice(const QString& invoiceId)
{
    const QString key = QStringLiteral("invoice_id");
    // The invoice rows and the lines of the current one are read when first needed
    // (the main window shows the kept sums without them).
    if (!invoices->isOpen())
        invoices->open();
    bool found = invoices->locateKey(key, invoiceId);
    if (!found && !invoices->isEditing()) {
        invoices->refresh();
        found = invoices->locateKey(key, invoiceId);
    }
    if (found && !invoiceLines->isOpen())
        invoiceLines->open();
    return found;
}

void DataModule::giveBackNumberOf(const QString& table, const QString& keyColumn, qint64 rowId)
{
    // Under the series' lock, as the numbering itself, in the dropping transaction.
    desks().lockSeries(*connection, table);
    QSqlQuery q(connection->database());
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                  .arg(keyColumn, table, connection->dialect().rowIdColumn()));
    q.addBindValue(rowId);
    if (!q.exec())
        throw db::DbError(connection->errorText(q.lastError()));
    if (!q.next())
        return;
    const QString id = q.value(0).toString();
    q.finish();
    data::giveBackNumber(*connection, table, id);
}

data::DeskCoordination& DataModule::desks()
{
    // Stateless, made for the engine the connection is open on now.
    m_desks = data::coordinationFor(*connection);
    return *m_desks;
}

QString DataModule::nextNumber(data::Series series)
{
    const data::SeriesSettings settings = data::settingsOf(g_settings, series);
    return data::nextSeriesNumber(*connection, desks(), data::seriesOf(series), settings.prefix,
                                  settings.startTemplate);
}

QString DataModule::nextCustomerId()
{
    return nextNumber(data::Series::Customer);
}

QString DataModule::nextProductId()
{
    return nextNumber(data::Series::Product);
}

QString DataModule::nextInvoiceId()
{
    return nextNumber(data::Series::Invoice);
}

int DataModule::productAlreadyOnInvoice(const QString& invoiceId, const QString& productId)
{
    try {
        if (invoiceItemsProc->isOpen())
            invoiceItemsProc->close();
        invoiceItemsProc->setParameters({invoiceId, productId});
        invoiceItemsProc->open();
        return invoiceItemsProc->asInteger("countitem");
    } catch (const db::DbError&) {
        return 0;
    }
}

void DataModule::initNewCustomer()
{
    customers->setValue("customer_id", nextCustomerId());
}

void DataModule::initNewProduct()
{
    products->setValue("product_id", nextProductId());
}

void DataModule::initNewInvoice()
{
    invoices->setValue("invoice_id", nextInvoiceId());
    invoices->setValue("method_shipping", g_settings.default_method_shipping);
    invoices->setValue("method_payment", g_settings.default_method_payment);
    invoices->setValue("issue_date", QDate::currentDate());
    invoices->setValue("due_date", QDate::currentDate());
}

void DataModule::prepareProducts()
{
    for (const char* f : {"product_price", "product_cost"})
        products->setDisplayFormat(f, g_settings.format_price);
}

void DataModule::prepareInvoices()
{
    for (const char* f : {"issue_date", "due_date"})
        invoices->setDisplayFormat(f, g_settings.format_date);
    for (const char* f : {"total_before_discount", "total_discount", "total_after_discount", "total_shipping",
                          "total_tax", "total_invoice"})
        invoices->setDisplayFormat(f, g_settings.format_price);
}

void DataModule::prepareInvoiceLines()
{
    invoiceLines->setDisplayFormat("item_qty", g_settings.format_qty);
    for (const char* f : {"item_price", "item_discountperunit", "item_discountpercent", "item_netprice",
                          "item_extended", "item_shipping", "item_vatamt", "item_total"})
        invoiceLines->setDisplayFormat(f, g_settings.format_price);
}

namespace {

template <typename Summary> void applySummaryFormats(Summary* summary)
{
    for (const char* f : {"issue_date", "due_date"})
        summary->setDisplayFormat(f, g_settings.format_date);
    summary->setDisplayFormat("item_qty", g_settings.format_qty);
    for (const char* f :
         {"item_extended", "item_shipping", "item_total", "item_vatamt", "total_invoice", "item_price"})
        summary->setDisplayFormat(f, g_settings.format_price);
}

} // namespace

void DataModule::prepareLineSummary()
{
    applySummaryFormats(lineSummary);
}

void DataModule::prepareSummaryGroups()
{
    // Lines come in the summary query's own order (the line table's) within an invoice.
    summaryGroups->setRowStatement(summaryStatement().join(u'\n'), kSummaryGroupColumn,
                                   summaryLineOrder(*connection));
    applySummaryFormats(summaryGroups);
}

void DataModule::openSummaryOfInvoice(const std::optional<QString>& invoiceId, int line)
{
    // The same lines, in the same order, as the browser reads for the invoice.
    QString condition = QStringLiteral("WHERE 1 = 0");
    QVariantList parameters;
    if (invoiceId) {
        condition = QStringLiteral("WHERE ") + kSummaryGroupColumn + QStringLiteral(" = ?");
        if (invoiceId->isEmpty())
            condition = QStringLiteral("WHERE (") + kSummaryGroupColumn + QStringLiteral(" = '' OR ") +
                        kSummaryGroupColumn + QStringLiteral(" IS NULL)");
        else
            parameters.append(*invoiceId);
    }
    lineSummary->close();
    lineSummary->setSql(summaryStatement().join(u'\n') + u'\n' + condition + QStringLiteral("\nORDER BY ") +
                        summaryLineOrder(*connection));
    lineSummary->setParameters(parameters);
    lineSummary->open();
    if (line > 0 && line < lineSummary->recordCount())
        lineSummary->setCurrentRow(line);
}
