/*
 * Runs the commands that change a tax document's state against tinvoice_master and
 * tinvoice_detail. Each command first reads the stored row and checks the action with refusalOf,
 * then, for cancelling and for making a note or deleting, claims the row against other desks
 * through DeskCoordination. Only after that does it open a transaction, read the row again and
 * check again, since the row may have changed between the first read and the claim. Every UPDATE
 * repeats the expected state in its WHERE clause, and updateOneRow turns a result of zero rows
 * into a refusal. New documents take their number from the series inside the same transaction and
 * copy the source row with INSERT ... SELECT, and every refusal is thrown as db::DbError before
 * commit() is reached.
 */
#include "data/tax_document_store.h"

#include "data/bound_query.h"
#include "data/desk_coordination.h"
#include "data/number_series.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/sql_dialect.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QVariant>

namespace data {

namespace {

QString now()
{
    // A UTC timestamp in ISO 8601 text, stored in issued_at and cancelled_at, so desks in
    // different zones write comparable times.
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

QString sameInvoice(const db::Connection& connection, const QString& column = QStringLiteral("invoice_id"))
{
    // The dialect's condition comparing the column with one bound parameter, so each use of it
    // adds one value to the parameter list.
    return connection.dialect().sameKeyCondition(column);
}

QString byRowId(const db::Connection& connection)
{
    // Updates address the row by the row id read earlier rather than by the number, so a row
    // renumbered or recreated meanwhile is not touched.
    return connection.dialect().rowIdColumn() + QStringLiteral(" = ?");
}

std::optional<double> optionalDouble(const QVariant& v)
{
    // A NULL column stays empty instead of becoming 0, which keeps a never-issued document apart
    // from one issued at a value of zero.
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

std::optional<int> optionalInt(const QVariant& v)
{
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

// Used wherever a command cannot go on without the row. Unlike readDocument it turns absence into
// a refusal the user sees.
StoredDocument requireDocument(db::Connection& connection, const QString& id)
{
    std::optional<StoredDocument> document = readDocument(connection, id);
    if (!document)
        throw db::DbError(QCoreApplication::translate(
                              "TaxDocument", "Document %1 is not stored (another desk may have deleted it).")
                              .arg(id));
    return *document;
}

void refuseUnless(DocumentAction action, const StoredDocument& document)
{
    // An empty refusal means the action is allowed in this type and state.
    const QString refusal = refusalOf(action, document.standing);
    if (!refusal.isEmpty())
        throw db::DbError(refusal);
}

// One statement that must change exactly one row: none means another desk changed the
// document's state since it was read.
void updateOneRow(db::Connection& connection, const QString& sql, const QVariantList& params)
{
    // Every statement sent here names one row and carries a state guard, so zero rows means the
    // guard failed and more than one means the key matched several rows.
    QSqlQuery q = runBoundQuery(connection, sql, params);
    if (q.numRowsAffected() != 1)
        throw db::DbError(QCoreApplication::translate(
            "TaxDocument", "The document was changed at another desk meanwhile. Nothing was changed here; "
                           "look at it again."));
}

// Holds the document against the editors of other desks while a command runs on it.
class Claim
{
public:
    // The refusal text is translated here and filled with the document number, the holder's user
    // and its host as %1, %2 and %3.
    Claim(db::Connection& connection, DeskCoordination& desks, const StoredDocument& document,
          const char* refusal)
        : m_connection(connection), m_desks(desks)
    {
        // A file this desk cannot write refuses the command's writes anyway.
        if (document.rowId < 0 || connection.isReadOnly())
            return;
        // The claim key is the row id as text, not the document number.
        const QString key = QString::number(document.rowId);
        // claimRecord returns the desk that already holds the record, or nothing when this desk
        // now holds it.
        if (const std::optional<DeskIdentity> holder =
                desks.claimRecord(connection, QStringLiteral("tinvoice_master"), key))
            throw db::DbError(QCoreApplication::translate("TaxDocument", refusal)
                                  .arg(document.id, holder->user, holder->host));
        // Set only after a successful claim, so the destructor releases only what this object
        // took. An early return leaves it empty.
        m_key = key;
    }
    ~Claim()
    {
        // A closed connection cannot carry the release, so the mark is left as it is.
        if (m_key.isEmpty() || !m_connection.isOpen())
            return;
        // The destructor swallows the error, because throwing from it while another DbError
        // unwinds the stack would end the program.
        try {
            m_desks.releaseRecord(m_connection, QStringLiteral("tinvoice_master"), m_key);
        } catch (const db::DbError&) {
            // The mark names this process: another desk sees it as left behind once it ends.
        }
    }
    // Copying is refused so that the record is released once, by the one object that claimed it.
    Claim(const Claim&) = delete;
    Claim& operator=(const Claim&) = delete;

private:
    db::Connection& m_connection;
    DeskCoordination& m_desks;
    QString m_key;
};

// Only marked for translation here. Claim translates it when it refuses, so the user's language
// applies at that moment.
const char* const kOpenElsewhereChange = QT_TRANSLATE_NOOP(
    "TaxDocument",
    "Document %1 is open at another desk (user %2 on %3); it cannot be changed until it is closed there.");

QString requireReason(const QString& reason, const char* missing)
{
    // A reason made only of spaces counts as none, and the stored reason is the trimmed text.
    const QString trimmed = reason.trimmed();
    if (trimmed.isEmpty())
        throw db::DbError(QCoreApplication::translate("TaxDocument", missing));
    return trimmed;
}

// The number of the new document in its series, with the prefix and start number in force.
QString newNumber(db::Connection& connection, DeskCoordination& desks, Series series, const QString& prefix,
                  const QString& startTemplate)
{
    // seriesOf maps the series chosen here to the number series that nextSeriesNumber locks and
    // advances.
    return nextSeriesNumber(connection, desks, seriesOf(series), prefix, startTemplate);
}

} // namespace

// Returns nothing for a missing row and throws for a row whose type or state code is unknown, so
// callers never see a half-read document.
std::optional<StoredDocument> readDocument(db::Connection& connection, const QString& id)
{
    // One kept statement, its lines counted with it: every save asks this before its
    // first write, and on a server each statement is a round trip. The lines match
    // the number in any letter case, as they match the stored invoice.
    db::Statement q = connection.query(
        QStringLiteral(
            "SELECT %1, invoice_id, doc_type, doc_state, customer_id, issue_date, total_invoice, "
            "total_tax, issued_at, cancelled_at, cancel_reason, replaces_invoice_id, ref_invoice_id, "
            "ref_invoice_date, ref_original_value, ref_correct_value, note_reason, issued_total, "
            "issued_line_count, (SELECT COUNT(*) FROM tinvoice_detail WHERE %2) FROM tinvoice_master "
            "WHERE %2")
            .arg(connection.dialect().rowIdColumn(), sameInvoice(connection)),
        {id, id});
    // No row for this number: the caller chooses between refusing (requireDocument) and going on
    // (deleteDraft).
    if (!q->next())
        return std::nullopt;
    StoredDocument d;
    d.rowId = q->value(0).toLongLong();
    d.id = q->value(1).toString();
    const std::optional<DocumentType> type = typeFromCode(q->value(2).toString());
    const std::optional<DocumentState> state = stateFromCode(q->value(3).toString());
    // An unknown code is refused instead of being mapped to a guess, because the state decides
    // which commands are allowed.
    if (!type || !state)
        throw db::DbError(
            QCoreApplication::translate(
                "TaxDocument", "Document %1 has a type or state this program does not know ('%2', '%3').")
                .arg(d.id, q->value(2).toString(), q->value(3).toString()));
    d.standing.type = *type;
    d.standing.state = *state;
    d.customerId = q->value(4).toString();
    d.issueDate = q->value(5).toDate();
    d.total = q->value(6).toDouble();
    d.vat = q->value(7).toDouble();
    d.issuedAt = q->value(8).toString();
    d.cancelledAt = q->value(9).toString();
    d.cancelReason = q->value(10).toString();
    d.replacesId = q->value(11).toString();
    d.refInvoiceId = q->value(12).toString();
    d.refInvoiceDate = q->value(13).toDate();
    d.refOriginalValue = q->value(14).toDouble();
    d.refCorrectValue = q->value(15).toDouble();
    d.noteReason = q->value(16).toString();
    d.issuedTotal = optionalDouble(q->value(17));
    d.issuedLineCount = optionalInt(q->value(18));
    // A document counts as ever issued if either mark survives, so a row with only issued_total
    // still blocks deleting it as a draft.
    d.standing.everIssued = !d.issuedAt.isEmpty() || d.issuedTotal.has_value();
    // The line count comes from the subquery in the last column, matched on the same number as the
    // row itself.
    d.lineCount = q->value(19).toInt();
    // Only a replacement names a cancelled invoice. If that invoice is gone, replacesDate stays an
    // invalid QDate and nothing is refused.
    if (!d.replacesId.isEmpty()) {
        QSqlQuery replaced = runBoundQuery(
            connection,
            QStringLiteral("SELECT issue_date FROM tinvoice_master WHERE %1").arg(sameInvoice(connection)),
            {d.replacesId});
        if (replaced.next())
            d.replacesDate = replaced.value(0).toDate();
    }
    return d;
}

double valueLeftOnInvoice(db::Connection& connection, const QString& invoiceId, const QString& exceptNoteId)
{
    // The invoice must exist, and its value before VAT is the starting point for what is left.
    const StoredDocument invoice = requireDocument(connection, invoiceId);
    QString sql =
        QStringLiteral("SELECT doc_type, SUM(coalesce(total_invoice, 0) - coalesce(total_tax, 0)) FROM "
                       "tinvoice_master WHERE %1 AND doc_state = 'issued' AND doc_type IN ('CN', 'DN')")
            .arg(sameInvoice(connection, QStringLiteral("ref_invoice_id")));
    // Only issued notes that name this invoice count. Drafts and cancelled notes are left out by
    // the doc_state filter.
    QVariantList params{invoice.id};
    if (!exceptNoteId.isEmpty()) {
        // Leaves out the note being issued, so its own value is not counted against the invoice it
        // is checked on.
        sql += QStringLiteral(" AND NOT (%1)").arg(sameInvoice(connection));
        params << exceptNoteId;
    }
    QSqlQuery q = runBoundQuery(connection, sql + QStringLiteral(" GROUP BY doc_type"), params);
    double debit = 0;
    double credit = 0;
    // GROUP BY gives at most one row per type. A DN row fills debit and the CN row fills credit.
    // Example: issued credit notes of 200 and 100 and one debit note of 50 give credit 300 and
    // debit 50.
    while (q.next())
        (q.value(0).toString() == QLatin1String("DN") ? debit : credit) = q.value(1).toDouble();
    return currentInvoiceValue(invoice.valueBeforeVat(), debit, credit);
}

void markIssued(db::Connection& connection, const QString& id)
{
    // The transaction opens before the read, so the check and the writes see the same row.
    db::Transaction transaction(connection);
    const StoredDocument document = requireDocument(connection, id);
    // Printing an issued or cancelled document again changes nothing, so its issue time and its
    // issued figures stay as they were first written.
    if (document.standing.state != DocumentState::Draft) {
        transaction.commit();
        return;
    }
    refuseUnless(DocumentAction::Issue, document);
    // Only notes reach here: the invoice they name must still allow a note when the note is
    // issued, not just when it was made.
    if (document.standing.type != DocumentType::Invoice) {
        // A note stands on an issued invoice, with figures worked out now from its lines.
        const StoredDocument invoice = requireDocument(connection, document.refInvoiceId);
        refuseUnless(DocumentAction::MakeNote, invoice);
        QString refusal;
        const NoteFigures figures =
            figuresOfNote(document.standing.type, valueLeftOnInvoice(connection, invoice.id, document.id),
                          document.valueBeforeVat(), document.vat, &refusal);
        // figuresOfNote reports a refusal through the out parameter instead of throwing, so it is
        // rethrown here before anything is written.
        if (!refusal.isEmpty())
            throw db::DbError(refusal);
        updateOneRow(
            connection,
            QStringLiteral("UPDATE tinvoice_master SET ref_original_value = ?, ref_correct_value = ? "
                           "WHERE %1")
                .arg(byRowId(connection)),
            {figures.originalValue, figures.correctValue, document.rowId});
    }
    // issued_total copies total_invoice inside the statement, and the line count is the one read
    // in this transaction. The draft guard makes a second concurrent issue fail with zero rows.
    updateOneRow(
        connection,
        QStringLiteral("UPDATE tinvoice_master SET doc_state = 'issued', issued_at = ?, "
                       "issued_total = total_invoice, issued_line_count = ? WHERE %1 AND doc_state = 'draft'")
            .arg(byRowId(connection)),
        {now(), document.lineCount, document.rowId});
    transaction.commit();
}

namespace {

// The one change cancelling makes to the document itself; it stays with its number and lines.
void stampCancelled(db::Connection& connection, const StoredDocument& document, const QString& why)
{
    // Guarded on the issued state, so cancelling twice from two desks makes the second one refuse.
    updateOneRow(connection,
                 QStringLiteral("UPDATE tinvoice_master SET doc_state = 'cancelled', cancelled_at = ?, "
                                "cancel_reason = ? WHERE %1 AND doc_state = 'issued'")
                     .arg(byRowId(connection)),
                 {now(), why, document.rowId});
}

} // namespace

void cancelDocument(db::Connection& connection, DeskCoordination& desks, const QString& id,
                    const QString& reason)
{
    // An early read outside the transaction refuses at once and gives the row id that the claim
    // needs.
    const StoredDocument claimed = requireDocument(connection, id);
    refuseUnless(DocumentAction::Cancel, claimed);
    const QString why =
        requireReason(reason, QT_TRANSLATE_NOOP("TaxDocument", "Enter the reason for the cancellation."));
    // The claim is declared before the transaction, so it is released only after the transaction
    // object has gone out of scope.
    Claim claim(connection, desks, claimed, kOpenElsewhereChange);
    db::Transaction transaction(connection);
    // Read again under the claim and inside the transaction, because another desk may have changed
    // the row after the first read.
    const StoredDocument document = requireDocument(connection, id);
    refuseUnless(DocumentAction::Cancel, document);
    stampCancelled(connection, document, why);
    transaction.commit();
}

QString cancelAndReplace(db::Connection& connection, DeskCoordination& desks, const QString& id,
                         const QString& reason, const QString& prefix, const QString& startTemplate)
{
    const StoredDocument claimed = requireDocument(connection, id);
    refuseUnless(DocumentAction::cancelAndReplace, claimed);
    const QString why =
        requireReason(reason, QT_TRANSLATE_NOOP("TaxDocument", "Enter the reason for the cancellation."));
    Claim claim(connection, desks, claimed, kOpenElsewhereChange);
    db::Transaction transaction(connection);
    const StoredDocument document = requireDocument(connection, id);
    refuseUnless(DocumentAction::cancelAndReplace, document);
    stampCancelled(connection, document, why);

    // The new number is taken after the old invoice is stamped, inside the same transaction, so a
    // later refusal leaves the series as it was.
    const QString replacement = newNumber(connection, desks, Series::Invoice, prefix, startTemplate);
    // Dated today, due as many days later as the cancelled one was.
    QSqlQuery dates = runBoundQuery(
        connection,
        QStringLiteral("SELECT issue_date, due_date FROM tinvoice_master WHERE %1").arg(byRowId(connection)),
        {document.rowId});
    const QDate today = QDate::currentDate();
    QVariant due;
    if (dates.next() && dates.value(0).toDate().isValid() && dates.value(1).toDate().isValid())
        due = today.addDays(dates.value(0).toDate().daysTo(dates.value(1).toDate()));
    // Releases the result set before the next statement runs on the same connection.
    dates.finish();
    // Copies customer, terms and totals from the cancelled row as a new draft of type INV, with
    // replaces_invoice_id set to the old number.
    updateOneRow(
        connection,
        QStringLiteral("INSERT INTO tinvoice_master (invoice_id, issue_date, due_date, customer_id, "
                       "customer_order_no, method_shipping, method_payment, total_before_discount, "
                       "total_discount, total_after_discount, total_shipping, total_tax, total_invoice, "
                       "contact_name, doc_type, doc_state, replaces_invoice_id) "
                       "SELECT ?, ?, ?, customer_id, customer_order_no, method_shipping, method_payment, "
                       "total_before_discount, total_discount, total_after_discount, total_shipping, "
                       "total_tax, total_invoice, contact_name, 'INV', 'draft', invoice_id "
                       "FROM tinvoice_master WHERE %1")
            .arg(byRowId(connection)),
        {replacement, today, due.isNull() ? QVariant(today) : due, document.rowId});
    // Not updateOneRow: an invoice may have any number of lines, including none. The lines are
    // matched by the old number and given the new one.
    runBoundQuery(
        connection,
        QStringLiteral("INSERT INTO tinvoice_detail (item_id, invoice_id, item_name, item_qty, item_price, "
                       "item_discountperunit, item_netprice, item_extended, item_shipping, item_vat, "
                       "item_vatamt, item_uom, item_total, item_discountpercent) "
                       "SELECT item_id, ?, item_name, item_qty, item_price, item_discountperunit, "
                       "item_netprice, item_extended, item_shipping, item_vat, item_vatamt, item_uom, "
                       "item_total, item_discountpercent FROM tinvoice_detail WHERE %1")
            .arg(sameInvoice(connection)),
        {replacement, document.id});
    transaction.commit();
    return replacement;
}

QString createNote(db::Connection& connection, DeskCoordination& desks, DocumentType type,
                   const QString& invoiceId, const QString& reason, const QString& prefix,
                   const QString& startTemplate)
{
    // The type decides the series and the credit check, so an invoice type is refused before
    // anything is read.
    if (type == DocumentType::Invoice)
        throw db::DbError(
            QCoreApplication::translate("TaxDocument", "A tax invoice is not a credit or debit note."));
    const StoredDocument claimed = requireDocument(connection, invoiceId);
    refuseUnless(DocumentAction::MakeNote, claimed);
    const QString why =
        requireReason(reason, QT_TRANSLATE_NOOP("TaxDocument", "Enter the reason for the note."));
    Claim claim(connection, desks, claimed, kOpenElsewhereChange);
    db::Transaction transaction(connection);
    const StoredDocument invoice = requireDocument(connection, invoiceId);
    refuseUnless(DocumentAction::MakeNote, invoice);
    // No note is left out here, because the note does not exist yet.
    const double left = valueLeftOnInvoice(connection, invoice.id);
    // Below half a cent nothing is left to credit. A debit note may still be made at any value
    // left.
    if (type == DocumentType::CreditNote && left < 0.005)
        throw db::DbError(QCoreApplication::translate("TaxDocument",
                                                      "Nothing is left of the value of invoice %1 to credit.")
                              .arg(invoice.id));
    const QString note = newNumber(connection, desks,
                                   type == DocumentType::CreditNote ? Series::CreditNote : Series::DebitNote,
                                   prefix, startTemplate);
    const QDate today = QDate::currentDate();
    // The note starts with zero totals. ref_original_value and ref_correct_value both hold the
    // value left for now, and markIssued recomputes them from the note's lines.
    updateOneRow(
        connection,
        QStringLiteral("INSERT INTO tinvoice_master (invoice_id, issue_date, due_date, customer_id, "
                       "customer_order_no, method_shipping, method_payment, total_before_discount, "
                       "total_discount, total_after_discount, total_shipping, total_tax, total_invoice, "
                       "contact_name, doc_type, doc_state, ref_invoice_id, ref_invoice_date, "
                       "ref_original_value, ref_correct_value, note_reason) "
                       "SELECT ?, ?, ?, customer_id, customer_order_no, method_shipping, method_payment, "
                       "0, 0, 0, 0, 0, 0, contact_name, ?, 'draft', invoice_id, issue_date, ?, ?, ? "
                       "FROM tinvoice_master WHERE %1")
            .arg(byRowId(connection)),
        {note, today, today, typeCode(type), left, left, why, invoice.rowId});
    transaction.commit();
    return note;
}

bool deleteDraft(db::Connection& connection, DeskCoordination& desks, const QString& id,
                 const std::function<bool()>& confirm)
{
    // readDocument, not requireDocument: lines whose invoice row is missing can still be deleted.
    const std::optional<StoredDocument> document = readDocument(connection, id);
    if (document)
        refuseUnless(DocumentAction::Delete, *document);
    // Held in an optional because Claim cannot be copied and is made only when a row exists.
    std::optional<Claim> claim;
    if (document)
        claim.emplace(connection, desks, *document,
                      QT_TRANSLATE_NOOP("TaxDocument",
                                        "Invoice %1 is open at another desk (user %2 on %3); it "
                                        "cannot be deleted until it is closed there."));
    // The user is asked while the claim is held. A no returns before any transaction opens, and
    // the claim is released on return.
    if (!confirm())
        return false;
    // The invoice row and its lines go together or not at all.
    db::Transaction transaction(connection);
    if (document) {
        const StoredDocument current = requireDocument(connection, id);
        refuseUnless(DocumentAction::Delete, current);
        // The state guard and the NULL issued_at check both must hold, so a row issued meanwhile
        // refuses with zero rows.
        updateOneRow(connection,
                     QStringLiteral(
                         "DELETE FROM tinvoice_master WHERE %1 AND doc_state = 'draft' AND issued_at IS NULL")
                         .arg(byRowId(connection)),
                     {current.rowId});
    }
    // Lines are matched by the id passed in, so they go even when no row was found. Zero lines is
    // not an error, and true is returned either way.
    runBoundQuery(connection,
                  QStringLiteral("DELETE FROM tinvoice_detail WHERE %1").arg(sameInvoice(connection)), {id});
    transaction.commit();
    return true;
}

} // namespace data
