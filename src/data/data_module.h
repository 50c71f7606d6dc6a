#pragma once

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/grouped_source.h"

#include <optional>

#include <QObject>
#include <memory>

namespace data {
class DeskCoordination;
enum class Series;
} // namespace data

// The data module: the one connection and the datasets every window shares.
// A dataset's current row is shared by all windows; that is how they hand
// records to each other.
class DataModule : public QObject
{
    Q_OBJECT
public:
    explicit DataModule(QObject* parent = nullptr);
    ~DataModule() override;

    db::Connection* connection;
    db::TableDataSet* customers;
    db::TableDataSet* contacts;
    db::DataSource* customerSource;
    db::DataSource* contactSource;
    db::TableDataSet* products;
    db::DataSource* productSource;
    db::TableDataSet* invoices;
    db::DataSource* invoiceSource;
    db::TableDataSet* invoiceLines;
    db::DataSource* invoiceLineSource;
    db::TableDataSet* config;
    db::DataSource* configSource;
    db::TableDataSet* storedQuery;
    db::TableDataSet* paymentTerms;
    db::TableDataSet* shippingMethods;
    db::DataSource* paymentTermSource;
    db::DataSource* shippingMethodSource;
    db::QueryDataSet* query;
    db::StoredProcDataSet* invoiceItemsProc;
    db::DataSource* invoiceItemsSource;
    db::QueryDataSet* lineSummary;
    db::DataSource* lineSummarySource;
    // The summary query read lazily for the invoice browser: one aggregate over the
    // lines gives the invoices, their line counts and sums; an invoice's lines are
    // read (with the summary query's fields) when the browser shows them.
    db::GroupedSource* summaryGroups;

    void openTables();

    // Opens storedQuery on a stored query without parameters; on failure shows
    // "Cannot load '%s'." and returns false.
    bool runStoredQuery(const QString& name);

    QString nextCustomerId();
    QString nextProductId();
    QString nextInvoiceId();

    // How many lines of the invoice carry the product (0 also when the query fails).
    int productAlreadyOnInvoice(const QString& invoiceId, const QString& productId);

    // Dataset handlers.
    void initNewCustomer();
    void initNewProduct();
    void initNewInvoice();
    void prepareProducts();
    void prepareInvoices();
    void prepareInvoiceLines();
    void prepareLineSummary();
    void prepareSummaryGroups();

    // Opens lineSummary on the lines of one invoice (in the browser's order of its
    // lines), at the line at `line` of them: the browser's focused line, from
    // which the commands read. Without an invoice it holds no row.
    void openSummaryOfInvoice(const std::optional<QString>& invoiceId, int line = 0);

    // The summary statement of the invoice browser, one line per invoice line.
    static QStringList summaryStatement();
    // One row per invoice number of the lines: the number, the line count and the
    // sums of item_qty, item_extended, item_shipping, item_vatamt and item_total.
    static QString summaryGroupStatement();
    // The documents the browser names beside their number, or weighs otherwise than as a
    // sale (all but draft tax invoices): the number, the weight in the grand sums and the label.
    static QString summaryMarkStatement();

    // Moves invoices to the invoice with exactly this number. One stored at
    // another desk since the table was read is found too: the table is read again
    // before the answer is no.
    bool locateInvoice(const QString& invoiceId);

    // How this desk keeps out of the others' way on a shared database.
    data::DeskCoordination& desks();

private:
    // Gives the number of a new row dropped again back to its series (see data/number_marks.h).
    void giveBackNumberOf(const QString& table, const QString& keyColumn, qint64 rowId);
    std::unique_ptr<data::DeskCoordination> m_desks;
    // The next number of a series under the prefix and start number of the settings in force.
    QString nextNumber(data::Series series);
};
