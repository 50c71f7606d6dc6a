#pragma once

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/grouped_source.h"

#include <optional>

#include <QObject>
#include <memory>

namespace data {
class DeskCoordination;
}

// The data module: the one connection and the datasets every window shares.
// A dataset's current row is shared by all windows; that is how they hand
// records to each other.
class TDtmd : public QObject
{
    Q_OBJECT
public:
    explicit TDtmd(QObject* parent = nullptr);
    ~TDtmd() override;

    db::Connection* ADOConn;
    db::TableDataSet* ADOTbCustomer;
    db::TableDataSet* ADOTbContact;
    db::DataSource* DtsCustomer;
    db::DataSource* DtsContact;
    db::TableDataSet* ADOTbProduct;
    db::DataSource* DtsProduct;
    db::TableDataSet* ADOTbInvoice;
    db::DataSource* DtsInvoice;
    db::TableDataSet* ADOTbInvoiceDetail;
    db::DataSource* DtsInvoiceDetail;
    db::TableDataSet* ADOTbConfig;
    db::DataSource* DtsConfig;
    db::TableDataSet* ADOTb;
    db::TableDataSet* ADOTbPayment;
    db::TableDataSet* ADOTbShipping;
    db::DataSource* DtsPayment;
    db::DataSource* DtsShipping;
    db::QueryDataSet* ADOQr;
    db::StoredProcDataSet* ADOStPr;
    db::StoredProcDataSet* ADOStPrItemInvoice;
    db::DataSource* DtsItemInvoice;
    db::QueryDataSet* ADOQrsum;
    db::DataSource* DtsQrSum;
    // The summary query read lazily for the invoice browser: one aggregate over the
    // lines gives the invoices, their line counts and sums; an invoice's lines are
    // read (with the summary query's fields) when the browser shows them.
    db::GroupedSource* ADOQrsumGroups;

    void DataModuleCreate();

    // Opens ADOTb on a stored query without parameters; on failure shows
    // "Cannot load '%s'." and returns false.
    bool RunStoredQuery(const QString& name);

    QString NextCustomerId();
    QString NextProductId();
    QString NextInvoiceId();

    struct InvoiceTotals
    {
        double beforeDiscount = 0;
        double discount = 0;
        double afterDiscount = 0;
        double shipping = 0;
        double vat = 0;
        double invoiceTotal = 0;
    };
    // The six totals of an invoice from the stored query gettotalinvoice; the
    // invoice total includes the shipping. Fields not read keep their values.
    bool RecalcInvoiceTotals(const QString& invoiceId, InvoiceTotals& totals);
    // Writes the six totals of the stored invoice from its stored lines, by one
    // statement over the stored query gettotalinvoice, so that no other write can
    // come between reading the lines and writing their sums. Without that stored
    // query the totals are written as 0.
    void WriteInvoiceTotals(const QString& invoiceId);
    // How many lines of the invoice carry the product (0 also when the query fails).
    int ProductAlreadyOnInvoice(const QString& invoiceId, const QString& productId);

    // Dataset handlers.
    void ADOTbCustomerAfterInsert();
    void ADOTbProductAfterInsert();
    void ADOTbInvoiceAfterInsert();
    void ADOTbProductBeforeOpen();
    void ADOTbInvoiceBeforeOpen();
    void ADOTbInvoiceDetailBeforeOpen();
    void ADOQrsumBeforeOpen();
    void ADOQrsumGroupsBeforeOpen();

    // Opens ADOQrsum on the lines of one invoice (in the browser's order of its
    // lines), at the line at `line` of them: the browser's focused line, from
    // which the commands read. Without an invoice it holds no row.
    void OpenSummaryOfInvoice(const std::optional<QString>& invoiceId, int line = 0);

    // The summary statement of the invoice browser, one line per invoice line.
    static QStringList SummaryStatement();
    // One row per invoice number of the lines: the number, the line count and the
    // sums of item_qty, item_extended, item_shipping, item_vatamt and item_total.
    static QString SummaryGroupStatement();

    // Moves ADOTbInvoice to the invoice with exactly this number. One stored at
    // another desk since the table was read is found too: the table is read again
    // before the answer is no.
    bool LocateInvoice(const QString& invoiceId);

    // How this desk keeps out of the others' way on a shared database.
    data::DeskCoordination& Desks();

private:
    // Gives the number of a new row dropped again back to its series (see data/number_marks.h).
    void giveBackNumberOf(const QString& table, const QString& keyColumn, qint64 rowId);
    std::unique_ptr<data::DeskCoordination> m_desks;
    QString nextNumber(const QString& storedQuery, const QString& resultColumn, const QString& prefix,
                       const QString& startTemplate, const QString& table, const QString& keyColumn);
};

extern TDtmd* Dtmd;
