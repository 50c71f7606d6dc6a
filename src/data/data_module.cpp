#include "data/data_module.h"

#include "data/app_settings.h"
#include "data/bound_query.h"
#include "data/database_file.h"
#include "data/desk_coordination.h"
#include "data/document_number.h"
#include "data/list_rules.h"
#include "data/number_marks.h"
#include "platform/db/errors.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/user_warnings.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>

TDtmd* Dtmd = nullptr;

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

} // namespace

TDtmd::TDtmd(QObject* parent) : QObject(parent)
{
    ADOConn = new db::Connection(this);
    ADOConn->setExpectedApplicationId(data::kApplicationId);
    ADOConn->setSupportedSchemaVersion(data::kSchemaVersion);

    auto table = [this](const char* name, const QString& tableName) {
        auto* t = new db::TableDataSet(ADOConn, tableName, this);
        t->setObjectName(QString::fromLatin1(name));
        return t;
    };
    auto source = [this](const char* name, db::DataSet* set) {
        auto* s = new db::DataSource(set, this);
        s->setObjectName(QString::fromLatin1(name));
        return s;
    };

    ADOTbCustomer = table("ADOTbCustomer", "tcustomer");
    ADOTbContact = table("ADOTbContact", "tcontact");
    DtsCustomer = source("DtsCustomer", ADOTbCustomer);
    DtsContact = source("DtsContact", ADOTbContact);
    ADOTbContact->setMasterLink(ADOTbCustomer, "customer_id", "customer_id");

    ADOTbProduct = table("ADOTbProduct", "tproduct");
    ADOTbProduct->setFieldDefs(productFields());
    DtsProduct = source("DtsProduct", ADOTbProduct);

    ADOTbInvoice = table("ADOTbInvoice", "tinvoice_master");
    ADOTbInvoice->setFieldDefs(invoiceFields());
    DtsInvoice = source("DtsInvoice", ADOTbInvoice);

    ADOTbInvoiceDetail = table("ADOTbInvoiceDetail", "tinvoice_detail");
    ADOTbInvoiceDetail->setFieldDefs(invoiceDetailFields());
    ADOTbInvoiceDetail->setMasterLink(ADOTbInvoice, "invoice_id", "invoice_id");
    // A line is named by its invoice and its product.
    ADOTbInvoiceDetail->setKeyFields({"invoice_id", "item_id"});
    DtsInvoiceDetail = source("DtsInvoiceDetail", ADOTbInvoiceDetail);
    // Lines are put into editing by code, never by a bound control.
    DtsInvoiceDetail->setAutoEdit(false);

    ADOTbConfig = table("ADOTbConfig", "tconfig");
    // The settings row is taken as it stands: a value that does not read as its
    // type reads as empty, and the rest of the row is still used.
    ADOTbConfig->setUnreadableValuesAsEmpty(true);
    DtsConfig = source("DtsConfig", ADOTbConfig);
    ADOTb = table("ADOTb", QString());
    // Opens loadconfig (the settings row, see ADOTbConfig) and the numbering queries.
    ADOTb->setUnreadableValuesAsEmpty(true);
    ADOTbPayment = table("ADOTbPayment", "tpayment");
    ADOTbShipping = table("ADOTbShipping", "tshipping");
    DtsPayment = source("DtsPayment", ADOTbPayment);
    DtsShipping = source("DtsShipping", ADOTbShipping);

    ADOQr = new db::QueryDataSet(ADOConn, this);
    ADOQr->setObjectName("ADOQr");
    ADOStPr = new db::StoredProcDataSet(ADOConn, "gettotalinvoice", this);
    ADOStPr->setObjectName("ADOStPr");
    ADOStPrItemInvoice = new db::StoredProcDataSet(ADOConn, "gethaveitemalready", this);
    ADOStPrItemInvoice->setObjectName("ADOStPrItemInvoice");
    DtsItemInvoice = source("DtsItemInvoice", ADOStPrItemInvoice);

    ADOQrsum = new db::QueryDataSet(ADOConn, this);
    ADOQrsum->setObjectName("ADOQrsum");
    ADOQrsum->setSql(SummaryStatement().join(u'\n'));
    ADOQrsum->setFieldDefs(summaryFields());
    ADOQrsum->setKeyFields({"invoice_id", "product"});
    DtsQrSum = source("DtsQrSum", ADOQrsum);
    ADOQrsumGroups = new db::GroupedSource(ADOConn, this);
    ADOQrsumGroups->setObjectName("ADOQrsumGroups");
    ADOQrsumGroups->setGroupStatement(
        SummaryGroupStatement(), {"item_qty", "item_extended", "item_shipping", "item_vatamt", "item_total"});
    ADOQrsumGroups->setFieldDefs(summaryFields());
    ADOQrsumGroups->setGroupField("invoice_id");

    // A new customer, product or invoice is numbered and stored at once, so that
    // its number is its own at every desk; a new invoice dropped again takes its
    // stored lines with it.
    for (db::TableDataSet* numbered : {ADOTbCustomer, ADOTbProduct, ADOTbInvoice})
        numbered->setStoresNewRowsAtOnce(true);
    ADOTbInvoice->beforeDropStoredInsertHandler = [this](qint64 rowId) {
        // A new invoice that had lines stored was handed out beyond its number: the
        // number stays used. One that holds nothing but its number gives it back.
        const QString lines = QStringLiteral("FROM tinvoice_detail WHERE invoice_id = "
                                             "(SELECT invoice_id FROM tinvoice_master WHERE %1 = ?)")
                                  .arg(ADOConn->dialect().rowIdColumn());
        QSqlQuery count(ADOConn->database());
        count.prepare(QStringLiteral("SELECT count(*) ") + lines);
        count.addBindValue(rowId);
        if (!count.exec() || !count.next())
            throw db::DbError(ADOConn->errorText(count.lastError()));
        const bool hadLines = count.value(0).toLongLong() > 0;
        count.finish();
        if (!hadLines)
            giveBackNumberOf("tinvoice_master", "invoice_id", rowId);
        ADOConn->exec(QStringLiteral("DELETE ") + lines, {rowId});
    };
    ADOTbCustomer->beforeDropStoredInsertHandler = [this](qint64 rowId) {
        giveBackNumberOf("tcustomer", "customer_id", rowId);
    };
    ADOTbProduct->beforeDropStoredInsertHandler = [this](qint64 rowId) {
        giveBackNumberOf("tproduct", "product_id", rowId);
    };

    ADOTbCustomer->afterInsertHandler = [this] { ADOTbCustomerAfterInsert(); };
    ADOTbProduct->afterInsertHandler = [this] { ADOTbProductAfterInsert(); };
    ADOTbInvoice->afterInsertHandler = [this] { ADOTbInvoiceAfterInsert(); };
    ADOTbProduct->beforeOpenHandler = [this] { ADOTbProductBeforeOpen(); };
    ADOTbInvoice->beforeOpenHandler = [this] { ADOTbInvoiceBeforeOpen(); };
    ADOTbInvoiceDetail->beforeOpenHandler = [this] { ADOTbInvoiceDetailBeforeOpen(); };
    ADOQrsum->beforeOpenHandler = [this] { ADOQrsumBeforeOpen(); };
    ADOQrsumGroups->beforeOpenHandler = [this] { ADOQrsumGroupsBeforeOpen(); };
    ADOTbShipping->beforePostHandler = [this] {
        RefuseDuplicateName(*ADOTbShipping, "shipping_name", "A shipping method named %1 already exists.");
    };
    ADOTbPayment->beforePostHandler = [this] {
        RefuseDuplicateName(*ADOTbPayment, "payment_name", "A payment term named %1 already exists.");
    };
    // Deleted only when nothing refers to them; counted in the deleting transaction.
    auto storedText = [](db::DataSet& set, const char* field) {
        return set.storedValue(set.currentRow(), set.checkedFieldIndex(QLatin1String(field))).toString();
    };
    ADOTbCustomer->beforeDeleteHandler = [this, storedText] {
        RefuseDeletingUsedCustomer(*ADOConn, storedText(*ADOTbCustomer, "customer_id"),
                                   storedText(*ADOTbCustomer, "customer_name"));
    };
    ADOTbPayment->beforeDeleteHandler = [this, storedText] {
        RefuseDeletingUsedPaymentTerm(*ADOConn, storedText(*ADOTbPayment, "payment_name"));
    };
    ADOTbShipping->beforeDeleteHandler = [this, storedText] {
        RefuseDeletingUsedShippingMethod(*ADOConn, storedText(*ADOTbShipping, "shipping_name"));
    };

    DataModuleCreate();
}

TDtmd::~TDtmd()
{
    // The datasets are children of this object and go after this body; a new row
    // stored at insert must not outlive the run as an empty row.
    for (db::DataSet* numbered :
         std::initializer_list<db::DataSet*>{ADOTbInvoice, ADOTbCustomer, ADOTbProduct}) {
        try {
            numbered->cancel();
        } catch (const db::DbError&) {
            // The connection may be gone; the empty row then stays for check to report.
        }
    }
    if (Dtmd == this)
        Dtmd = nullptr;
}

void TDtmd::DataModuleCreate()
{
    if (ADOConn->isOpen())
        ADOConn->close();
    ADOConn->setConnectionString(QString());
}

QString TDtmd::SummaryGroupStatement()
{
    // The count and sums the database keeps per invoice number (tinvoice_line_sums,
    // exact after every change of a line): one small row per invoice instead of
    // an aggregate over every line. Lines without a number come as one row under
    // the empty text.
    return QStringLiteral(
        "SELECT invoice_id, line_count, sum_qty, sum_extended, sum_shipping, sum_vatamt, sum_total "
        "FROM tinvoice_line_sums ORDER BY invoice_id");
}

QStringList TDtmd::SummaryStatement()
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

bool TDtmd::RunStoredQuery(const QString& name)
{
    if (ADOTb->isOpen())
        ADOTb->close();
    ADOTb->setTableName(name);
    try {
        ADOTb->open();
    } catch (const db::DbError&) {
        db::warnUser(QStringLiteral("Cannot load '%1'.").arg(name));
        return false;
    }
    return true;
}

namespace {

// The width a key column holds, from the type the schema declares for it (VARCHAR(20)).
int keyColumnSize(const db::Connection& connection, const QString& table, const QString& keyColumn)
{
    QSqlQuery q = data::RunBoundQuery(connection, connection.dialect().columnsSql(), {table});
    while (q.next())
        if (q.value(0).toString() == keyColumn)
            return db::declaredTextSize(q.value(1).toString());
    return 0;
}

// A key as the key indexes compare it: A-Z folded, nothing else.
QString asciiLower(const QString& text)
{
    QString folded = text;
    for (QChar& c : folded)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return folded;
}

// The number that follows the highest running number of a series: the ids that are
// the prefix followed by digits only. Text order puts INV-9999999 above INV-10000000,
// so the ids are looked at by length, longest first, through the index on
// (length(id), id): a handful of index look-ups, however many ids are stored.
// Returns an empty text when the series has no such id.
QString numberAfterSeriesHighest(const db::Connection& connection, const QString& table,
                                 const QString& keyColumn, const QString& prefix,
                                 const QString& startTemplate)
{
    const db::SqlDialect& dialect = connection.dialect();
    const QString key = dialect.keyOrderExpression(keyColumn);
    const QString sql = QStringLiteral("SELECT %2 FROM %1 WHERE length(%2) = ? AND %3 >= ? AND %3 < ? "
                                       "AND %4 ORDER BY %3 DESC LIMIT 1")
                            .arg(table, keyColumn, key,
                                 dialect.digitsOnlyCondition(QStringLiteral("substr(%1, ?)").arg(keyColumn)));
    // Running numbers are whole numbers of up to 18 digits (they must fit in 64 bits).
    const int longest = int(qBound(qsizetype(10), startTemplate.size(), qsizetype(18)));
    std::optional<qint64> highest;
    for (int digits = longest; digits >= 1; --digits) {
        QSqlQuery q = data::RunBoundQuery(connection, sql,
                                          {int(prefix.size()) + digits, asciiLower(prefix + u'0'),
                                           asciiLower(prefix + u':'), int(prefix.size()) + 1});
        if (!q.next())
            continue;
        const QString running = q.value(0).toString().mid(prefix.size());
        const qint64 value = running.toLongLong();
        if (!highest || value > *highest)
            highest = value;
        // Without a leading zero no shorter id can hold a higher number.
        if (!running.startsWith(u'0'))
            break;
    }
    if (!highest)
        return {};
    return prefix + QString::number(*highest + 1).rightJustified(startTemplate.size(), u'0');
}

} // namespace

bool TDtmd::LocateInvoice(const QString& invoiceId)
{
    const QString key = QStringLiteral("invoice_id");
    if (!ADOTbInvoice->isOpen())
        ADOTbInvoice->open();
    if (ADOTbInvoice->locateKey(key, invoiceId))
        return true;
    if (ADOTbInvoice->isEditing())
        return false;
    ADOTbInvoice->refresh();
    return ADOTbInvoice->locateKey(key, invoiceId);
}

void TDtmd::giveBackNumberOf(const QString& table, const QString& keyColumn, qint64 rowId)
{
    // Under the series' lock, as the numbering itself, in the dropping transaction.
    Desks().lockSeries(*ADOConn, table);
    QSqlQuery q(ADOConn->database());
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                  .arg(keyColumn, table, ADOConn->dialect().rowIdColumn()));
    q.addBindValue(rowId);
    if (!q.exec())
        throw db::DbError(ADOConn->errorText(q.lastError()));
    if (!q.next())
        return;
    const QString id = q.value(0).toString();
    q.finish();
    data::GiveBackNumber(*ADOConn, table, id);
}

data::DeskCoordination& TDtmd::Desks()
{
    // Stateless, made for the engine the connection is open on now.
    m_desks = data::CoordinationFor(*ADOConn);
    return *m_desks;
}

QString TDtmd::nextNumber(const QString& storedQuery, const QString& resultColumn, const QString& prefix,
                          const QString& startTemplate, const QString& table, const QString& keyColumn)
{
    // Inside the transaction that stores the new row, no other desk numbers this
    // series until it ends: the highest id read here stays the highest.
    if (ADOConn->transactionDepth() > 0)
        Desks().lockSeries(*ADOConn, table);
    // The failure was reported by RunStoredQuery; the row that asked gets no number.
    if (!RunStoredQuery(storedQuery))
        throw db::DbError(
            QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(ADOTb->objectName()));
    const QString highest = ADOTb->isEmpty() ? QString() : ADOTb->asString(resultColumn);
    // Ids compare without regard to letter case, as the key index does.
    const QString takenSql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
                                 .arg(table, ADOConn->dialect().sameKeyCondition(keyColumn));
    auto isTaken = [&](const QString& candidate) {
        return data::RunBoundQuery(*ADOConn, takenSql, {candidate}).next();
    };
    QString number = NextDocumentNumber(highest, prefix, startTemplate, [](const QString&) { return false; });
    if (isTaken(number)) {
        // The rules gave a number in use: the highest id in text order was not the
        // series' own (another prefix sorting above, an empty prefix, numbers grown
        // past the template's width). Go on from the series' highest number.
        const QString afterSeries =
            numberAfterSeriesHighest(*ADOConn, table, keyColumn, prefix, startTemplate);
        if (!afterSeries.isEmpty() && !isTaken(afterSeries))
            number = afterSeries;
        else // a series the look-up cannot read (a prefix inside the numbers): step on
            number = NextDocumentNumber(afterSeries.isEmpty() ? number : afterSeries, prefix, startTemplate,
                                        isTaken);
    }
    // A number stored once and deleted since stays used: the series goes on after
    // its high-water mark where the table alone would give it out again.
    if (const std::optional<qint64> mark = data::NumberMark(*ADOConn, table, prefix)) {
        const std::optional<qint64> running = data::RunningNumberUnder(number, prefix);
        if (running && *running <= *mark) {
            qint64 next = *mark + 1;
            number = SeriesId(prefix, startTemplate, next);
            for (int step = 0; isTaken(number); ++step) {
                if (step == 1'000'000)
                    throw db::DbError(QStringLiteral("Cannot find a free number after '%1'.").arg(number));
                number = SeriesId(prefix, startTemplate, ++next);
            }
        }
    }
    // A number cut to its column would be another number, one most likely in use.
    const int width = keyColumnSize(*ADOConn, table, keyColumn);
    if (width > 0 && number.size() > width)
        throw db::DbError(
            QStringLiteral("The new number '%1' has %2 characters, but field '%3' holds at most %4. "
                           "Choose a shorter prefix or start number in the settings.")
                .arg(number)
                .arg(number.size())
                .arg(keyColumn)
                .arg(width));
    // Raised in the transaction that stores the row: kept exactly when the row is.
    if (ADOConn->transactionDepth() > 0)
        data::RaiseNumberMark(*ADOConn, table, prefix, number);
    return number;
}

QString TDtmd::NextCustomerId()
{
    return nextNumber("getmaxcustomer", "maxcust", AppSettings.customer_prefix, AppSettings.startcustomer_no,
                      "tcustomer", "customer_id");
}

QString TDtmd::NextProductId()
{
    return nextNumber("getmaxproduct", "maxprod", AppSettings.product_prefix, AppSettings.startproduct_no,
                      "tproduct", "product_id");
}

QString TDtmd::NextInvoiceId()
{
    return nextNumber("getmaxinvoice", "maxinv", AppSettings.invoice_prefix, AppSettings.startinvoice_no,
                      "tinvoice_master", "invoice_id");
}

bool TDtmd::RecalcInvoiceTotals(const QString& invoiceId, InvoiceTotals& totals)
{
    try {
        if (ADOStPr->isOpen())
            ADOStPr->close();
        ADOStPr->setParameters({invoiceId});
        ADOStPr->open();
        totals.beforeDiscount = ADOStPr->asDouble("total_before_discount");
        totals.discount = ADOStPr->asDouble("total_discount");
        totals.afterDiscount = ADOStPr->asDouble("total_after_discount");
        totals.shipping = ADOStPr->asDouble("total_shipping");
        totals.vat = ADOStPr->asDouble("total_vat");
        totals.invoiceTotal = ADOStPr->asDouble("total_invoice") + totals.shipping;
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

void TDtmd::WriteInvoiceTotals(const QString& invoiceId)
{
    QString totals = ADOConn->storedQueryStatement(QStringLiteral("gettotalinvoice")).trimmed();
    while (totals.endsWith(u';'))
        totals.chop(1);
    // The invoice as every key look-up finds it, in any letter case.
    const QString sameInvoice = ADOConn->dialect().sameKeyCondition(QStringLiteral("invoice_id"));
    if (totals.isEmpty()) {
        // As when the query delivers nothing: the totals read as 0.
        ADOConn->exec(
            QStringLiteral("UPDATE tinvoice_master SET total_before_discount = 0, total_discount = 0, "
                           "total_after_discount = 0, total_shipping = 0, total_tax = 0, "
                           "total_invoice = 0 WHERE %1")
                .arg(sameInvoice),
            {invoiceId});
        return;
    }
    // The left join keeps one row when the query yields none; an empty sum is 0.
    // The invoice total is the lines' amount plus their shipping.
    ADOConn->exec(
        QStringLiteral("UPDATE tinvoice_master SET (total_before_discount, total_discount, "
                       "total_after_discount, total_shipping, total_tax, total_invoice) = "
                       "(SELECT COALESCE(t.total_before_discount, 0), COALESCE(t.total_discount, 0), "
                       "COALESCE(t.total_after_discount, 0), COALESCE(t.total_shipping, 0), "
                       "COALESCE(t.total_vat, 0), COALESCE(t.total_invoice, 0) + "
                       "COALESCE(t.total_shipping, 0) "
                       "FROM (SELECT 1 AS one) AS o LEFT JOIN (%1) AS t ON 1 = 1) WHERE %2")
            .arg(totals, sameInvoice),
        {invoiceId, invoiceId});
}

int TDtmd::ProductAlreadyOnInvoice(const QString& invoiceId, const QString& productId)
{
    try {
        if (ADOStPrItemInvoice->isOpen())
            ADOStPrItemInvoice->close();
        ADOStPrItemInvoice->setParameters({invoiceId, productId});
        ADOStPrItemInvoice->open();
        return ADOStPrItemInvoice->asInteger("countitem");
    } catch (const db::DbError&) {
        return 0;
    }
}

void TDtmd::ADOTbCustomerAfterInsert()
{
    ADOTbCustomer->setValue("customer_id", NextCustomerId());
}

void TDtmd::ADOTbProductAfterInsert()
{
    ADOTbProduct->setValue("product_id", NextProductId());
}

void TDtmd::ADOTbInvoiceAfterInsert()
{
    ADOTbInvoice->setValue("invoice_id", NextInvoiceId());
    ADOTbInvoice->setValue("method_shipping", AppSettings.default_method_shipping);
    ADOTbInvoice->setValue("method_payment", AppSettings.default_method_payment);
    ADOTbInvoice->setValue("issue_date", QDate::currentDate());
    ADOTbInvoice->setValue("due_date", QDate::currentDate());
}

void TDtmd::ADOTbProductBeforeOpen()
{
    for (const char* f : {"product_price", "product_cost"})
        ADOTbProduct->setDisplayFormat(f, AppSettings.format_price);
}

void TDtmd::ADOTbInvoiceBeforeOpen()
{
    for (const char* f : {"issue_date", "due_date"})
        ADOTbInvoice->setDisplayFormat(f, AppSettings.format_date);
    for (const char* f : {"total_before_discount", "total_discount", "total_after_discount", "total_shipping",
                          "total_tax", "total_invoice"})
        ADOTbInvoice->setDisplayFormat(f, AppSettings.format_price);
}

void TDtmd::ADOTbInvoiceDetailBeforeOpen()
{
    ADOTbInvoiceDetail->setDisplayFormat("item_qty", AppSettings.format_qty);
    for (const char* f : {"item_price", "item_discountperunit", "item_discountpercent", "item_netprice",
                          "item_extended", "item_shipping", "item_vatamt", "item_total"})
        ADOTbInvoiceDetail->setDisplayFormat(f, AppSettings.format_price);
}

namespace {

template <typename Summary> void applySummaryFormats(Summary* summary)
{
    for (const char* f : {"issue_date", "due_date"})
        summary->setDisplayFormat(f, AppSettings.format_date);
    summary->setDisplayFormat("item_qty", AppSettings.format_qty);
    for (const char* f :
         {"item_extended", "item_shipping", "item_total", "item_vatamt", "total_invoice", "item_price"})
        summary->setDisplayFormat(f, AppSettings.format_price);
}

} // namespace

void TDtmd::ADOQrsumBeforeOpen()
{
    applySummaryFormats(ADOQrsum);
}

void TDtmd::ADOQrsumGroupsBeforeOpen()
{
    // Lines come in the summary query's own order (the line table's) within an invoice.
    ADOQrsumGroups->setRowStatement(SummaryStatement().join(u'\n'), kSummaryGroupColumn,
                                    summaryLineOrder(*ADOConn));
    applySummaryFormats(ADOQrsumGroups);
}

void TDtmd::OpenSummaryOfInvoice(const std::optional<QString>& invoiceId, int line)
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
    ADOQrsum->close();
    ADOQrsum->setSql(SummaryStatement().join(u'\n') + u'\n' + condition + QStringLiteral("\nORDER BY ") +
                     summaryLineOrder(*ADOConn));
    ADOQrsum->setParameters(parameters);
    ADOQrsum->open();
    if (line > 0 && line < ADOQrsum->recordCount())
        ADOQrsum->setCurrentRow(line);
}
