#include "invoice/invoice_store.h"

#include "platform/db/display_format.h"

#include "data/data_module.h"
#include "data/tax_document_store.h"
#include "invoice/line_rules.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/sql_dialect.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

namespace invoice {

namespace {

// Where a dataset stood and what it held in its edit buffer, to put it back after
// a write that was rolled back.
struct RowSnapshot
{
    db::DataSetState state = db::DataSetState::Inactive;
    QVector<QVariant> values; // the current row as the windows see it (the buffer while editing)
    QStringList storedKey;    // the key of the stored row it stood on; empty on a new row
    bool onStoredRow = false;
    qint64 storedInsertRowId = -1; // a new row stored when it was made
};

RowSnapshot takeSnapshot(const db::DataSet& set, const QStringList& keyFields)
{
    RowSnapshot s;
    s.state = set.state();
    s.storedInsertRowId = set.storedInsertRowId();
    if (!set.isOpen())
        return s;
    for (const db::FieldDef& f : set.fields())
        s.values.append(set.value(f.name));
    const int row = set.currentRow();
    if (s.state != db::DataSetState::Insert && row >= 0) {
        s.onStoredRow = true;
        for (const QString& k : keyFields)
            s.storedKey.append(set.storedValue(row, set.checkedFieldIndex(k)).toString());
    }
    return s;
}

// Puts a dataset back into the state of the snapshot, on rows just re-read.
void restoreSnapshot(db::DataSet& set, const RowSnapshot& s, const QStringList& keyFields)
{
    if (!set.isOpen() || s.state == db::DataSetState::Inactive)
        return;
    if (s.state == db::DataSetState::Insert) {
        // A new row stored when it was made is still in the file (the rollback
        // undid only what came after): it is taken up again, number and all.
        if (s.storedInsertRowId >= 0)
            set.resumeStoredInsert(s.storedInsertRowId);
        else
            set.insert();
        for (int i = 0; i < s.values.size(); ++i)
            if (!set.fields()[i].readOnly && set.value(set.fields()[i].name) != s.values[i])
                set.setValue(set.fields()[i].name, s.values[i]);
        return;
    }
    if (s.onStoredRow)
        set.locateKey(keyFields, s.storedKey);
    if (s.state == db::DataSetState::Edit) {
        set.edit();
        for (int i = 0; i < s.values.size(); ++i)
            if (!set.fields()[i].readOnly && set.value(set.fields()[i].name) != s.values[i])
                set.setValue(set.fields()[i].name, s.values[i]);
    }
}

const QStringList kInvoiceKey = {QStringLiteral("invoice_id")};
const QStringList kLineKey = {QStringLiteral("item_id")};

void exec(const db::Connection& connection, const QString& sql, const QVariantList& params)
{
    connection.query(sql, params);
}

bool invoiceNumberTaken(const db::Connection& connection, const QString& number,
                        const QString& ownStoredNumber)
{
    // Two invoices whose numbers differ only in letter case would be taken for one.
    const QString sameNumber = connection.dialect().sameKeyCondition(QStringLiteral("invoice_id"));
    if (ownStoredNumber.isNull())
        return connection
            .query(QStringLiteral("SELECT 1 FROM tinvoice_master WHERE %1 LIMIT 1").arg(sameNumber), {number})
            ->next();
    return connection
        .query(QStringLiteral("SELECT 1 FROM tinvoice_master WHERE %1 AND invoice_id <> ? LIMIT 1")
                   .arg(sameNumber),
               {number, ownStoredNumber})
        ->next();
}

} // namespace

namespace {

// An issued or cancelled document is never written again, whichever desk issued it and when:
// the stored state decides, read in the writing transaction. The document as read, for the
// checks after the writes (nothing for an invoice not stored yet).
std::optional<data::StoredDocument> refuseChangeOfIssued(DataModule& data, const db::DataSet& invoice)
{
    if (!invoice.isOpen() || (!invoice.isEditing() && invoice.currentRow() < 0))
        return std::nullopt;
    const QString stored = storedInvoiceNumber(invoice);
    if (stored.isEmpty())
        return std::nullopt;
    std::optional<data::StoredDocument> document = data::readDocument(*data.connection, stored);
    if (document) {
        const QString refusal = data::refusalOf(data::DocumentAction::Edit, document->standing);
        if (!refusal.isEmpty())
            throw db::DbError(refusal);
    }
    return document;
}

// A credit note never takes more than is left of its invoice's value: checked on the totals
// just written, so the line that would go past it is refused with everything as typed. The
// type and the invoice noted were read before the writes, which change neither; the totals
// are the invoice row's, which their write gave back.
void refuseCreditNoteAboveInvoice(DataModule& data, const db::DataSet& invoice,
                                  const std::optional<data::StoredDocument>& before)
{
    if (!before || before->standing.type != data::DocumentType::CreditNote)
        return;
    data::StoredDocument note = *before;
    note.total = invoice.asDouble("total_invoice");
    note.vat = invoice.asDouble("total_tax");
    const double left = data::valueLeftOnInvoice(*data.connection, note.refInvoiceId, note.id);
    if (data::roundToSatang(note.valueBeforeVat()) <= data::roundToSatang(left))
        return;
    QString refusal;
    data::figuresOfNote(note.standing.type, left, note.valueBeforeVat(), note.vat, &refusal);
    if (!refusal.isEmpty())
        throw db::DbError(refusal);
}

// Runs work in one transaction after the check of the stored document, which it is given;
// on any error the file and both datasets are as before.
void writeDocumentAndLines(DataModule& data,
                           const std::function<void(const std::optional<data::StoredDocument>&)>& work)
{
    db::DataSet& invoice = *data.invoices;
    db::DataSet& lines = *data.invoiceLines;
    const RowSnapshot invoiceBefore = takeSnapshot(invoice, kInvoiceKey);
    const RowSnapshot lineBefore = takeSnapshot(lines, kLineKey);
    try {
        db::Transaction transaction(*data.connection);
        const std::optional<data::StoredDocument> document = refuseChangeOfIssued(data, invoice);
        work(document);
        transaction.commit();
    } catch (...) {
        // The rollback has put the file back; the datasets may still hold rows the
        // work stored in memory. Read them again and put back the pending edits.
        try {
            lines.cancel();
            if (invoice.state() == db::DataSetState::Insert && invoiceBefore.storedInsertRowId >= 0)
                invoice.cancelKeepingStoredRow();
            else
                invoice.cancel();
            if (invoice.isOpen())
                invoice.refresh(); // the lines follow
            restoreSnapshot(invoice, invoiceBefore, kInvoiceKey);
            restoreSnapshot(lines, lineBefore, kLineKey);
        } catch (const db::DbError&) {
            // The first error is the one the user needs to read.
        }
        throw;
    }
}

} // namespace

void writeInvoiceAndLines(DataModule& data, const std::function<void()>& work)
{
    writeDocumentAndLines(data, [&](const std::optional<data::StoredDocument>&) { work(); });
}

QString storedInvoiceNumber(const db::DataSet& invoice)
{
    if (invoice.state() == db::DataSetState::Edit && invoice.currentRow() >= 0)
        return invoice.storedValue(invoice.currentRow(), invoice.checkedFieldIndex("invoice_id")).toString();
    if (invoice.state() == db::DataSetState::Insert && invoice.storedInsertRowId() >= 0) {
        // A new invoice is stored from the moment it was made, under the number it got then,
        // which the dataset kept from that write.
        const QVariant given = invoice.storedInsertValue(QStringLiteral("invoice_id"));
        if (!given.isNull())
            return given.toString();
        db::Statement q =
            invoice.connection()->query(QStringLiteral("SELECT invoice_id FROM tinvoice_master WHERE %1 = ?")
                                            .arg(invoice.connection()->dialect().rowIdColumn()),
                                        {invoice.storedInsertRowId()});
        if (q->next())
            return q->value(0).toString();
    }
    return invoice.asString("invoice_id");
}

namespace {

// Whether the invoice row being edited is stored already (an existing invoice, or
// a new one stored when it was made), so that its own number is not "in use".
bool isStoredInvoice(const db::DataSet& invoice)
{
    return invoice.state() == db::DataSetState::Edit || invoice.storedInsertRowId() >= 0;
}

} // namespace

void checkInvoiceNumber(const db::DataSet& invoice)
{
    if (!invoice.isEditing())
        return;
    const QString number = invoice.asString("invoice_id");
    if (number.trimmed().isEmpty())
        throw db::DbError(QCoreApplication::translate("InvoiceWindow", "Enter an invoice number."));
    const bool isNew = !isStoredInvoice(invoice);
    const QString stored = isNew ? QString() : storedInvoiceNumber(invoice);
    if ((isNew || number != stored) && invoiceNumberTaken(*invoice.connection(), number, stored))
        throw db::DbError(QCoreApplication::translate(
                              "InvoiceWindow", "Invoice No. %1 is already in use. Enter another number.")
                              .arg(number));
}

QString dueDateProblem(const QDate& issued, const QDate& due, const QString& dateMask)
{
    if (!issued.isValid() || !due.isValid() || due >= issued)
        return {};
    return QCoreApplication::translate(
               "InvoiceWindow",
               "The due date %1 is before the issue date %2. Enter a due date on or after the "
               "issue date.")
        .arg(db::formatDate(due, dateMask), db::formatDate(issued, dateMask));
}

void checkInvoiceDates(const db::DataSet& invoice)
{
    if (!invoice.isEditing())
        return;
    const QString problem = dueDateProblem(invoice.asDate("issue_date"), invoice.asDate("due_date"),
                                           invoice.field("due_date").displayFormat);
    if (!problem.isEmpty())
        throw db::DbError(problem);
}

void prepareInvoiceForStore(db::DataSet& invoice)
{
    checkInvoiceNumber(invoice);
    checkInvoiceDates(invoice);
    if (!invoice.isEditing() || !isStoredInvoice(invoice))
        return;
    const QString number = invoice.asString("invoice_id");
    const QString stored = storedInvoiceNumber(invoice);
    if (number != stored)
        exec(*invoice.connection(),
             QStringLiteral("UPDATE tinvoice_detail SET invoice_id = ? WHERE %1")
                 .arg(invoice.connection()->dialect().sameKeyCondition(QStringLiteral("invoice_id"))),
             {number, stored});
}

void storeInvoice(DataModule& data)
{
    db::DataSet& invoice = *data.invoices;
    if (!invoice.isEditing())
        return;
    writeInvoiceAndLines(data, [&] {
        prepareInvoiceForStore(invoice);
        invoice.post();
    });
}

void saveInvoiceLine(DataModule& data)
{
    db::DataSet& invoice = *data.invoices;
    db::DataSet& lines = *data.invoiceLines;
    writeDocumentAndLines(data, [&](const std::optional<data::StoredDocument>& document) {
        prepareInvoiceForStore(invoice);
        bool lineStored = true;
        if (lines.isEditing()) {
            try {
                lines.post();
            } catch (const db::DbError&) {
                // The first attempt is silent; the line is tried again below.
                lineStored = false;
            }
        }
        if (lines.isEditing())
            checkLineLimits(readInvoiceLine(lines));
        storeInvoiceTotals(data, invoice);
        if (!lineStored && lines.isEditing()) {
            lines.post(); // this failure is reported
            // The totals must count the line now stored.
            storeInvoiceTotals(data, invoice);
        }
        // Many lines may add up to more than an invoice holds: the last one is refused.
        checkInvoiceTotalLimits(invoice);
        refuseCreditNoteAboveInvoice(data, invoice, document);
    });
    // The line came back from its write as stored, and no other desk writes the
    // lines of an invoice open here: the lines shown are the lines stored, and
    // are not read again (on a server that would be one more round trip a save).
    if (!lines.isOpen())
        lines.open();
}

void deleteInvoiceLine(DataModule& data)
{
    db::DataSet& invoice = *data.invoices;
    db::DataSet& lines = *data.invoiceLines;
    writeInvoiceAndLines(data, [&] {
        prepareInvoiceForStore(invoice);
        lines.deleteRecord();
        storeInvoiceTotals(data, invoice);
    });
}

void storeRecomputedLine(DataModule& data)
{
    db::DataSet& invoice = *data.invoices;
    db::DataSet& lines = *data.invoiceLines;
    if (!lines.isEditing())
        return;
    writeDocumentAndLines(data, [&](const std::optional<data::StoredDocument>& document) {
        prepareInvoiceForStore(invoice);
        recalcLine(lines, lines.asBoolean("item_vat"));
        lines.post();
        storeInvoiceTotals(data, invoice);
        checkInvoiceTotalLimits(invoice);
        refuseCreditNoteAboveInvoice(data, invoice, document);
    });
    invoice.refresh();
}

bool locateLine(db::DataSet& lines, const QString& productId)
{
    return !productId.isEmpty() && lines.locateKey(kLineKey, {productId});
}

bool deleteDraftInvoice(DataModule& data, const QString& invoiceId, const std::function<bool()>& confirm)
{
    const bool deleted = data::deleteDraft(*data.connection, data.desks(), invoiceId, confirm);
    // The table dataset still holds the row the statement deleted.
    if (deleted && data.invoices->isOpen() && !data.invoices->isEditing())
        data.invoices->refresh();
    return deleted;
}

void markIssued(DataModule& data, const QString& invoiceId)
{
    data::markIssued(*data.connection, invoiceId);
}

} // namespace invoice
