#pragma once

// The commands that change where a tax document stands: issue, cancel, cancel and replace,
// a credit or debit note against an invoice, and deleting a draft. Each checks the rules of
// data/tax_document.h against the stored row, runs in one transaction (a new number under the
// series' lock) and refuses with db::DbError, in the program's words, leaving everything as it
// was. The commands that start from the browser claim the document against the editors of
// other desks for as long as they run, as Delete Invoice always did.

#include "data/tax_document.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace db {
class Connection;
}

namespace data {

class DeskCoordination;

// A stored document as the commands and the printout read it.
struct StoredDocument
{
    qint64 rowId = -1;
    QString id;
    DocumentStanding standing;
    QString customerId;
    QDate issueDate;
    double total = 0; // total_invoice: with shipping and VAT
    double vat = 0;   // total_tax
    int lineCount = 0;
    QString issuedAt;
    QString cancelledAt;
    QString cancelReason;
    QString replacesId;
    QDate replacesDate; // the issue date of the invoice it replaces
    QString refInvoiceId;
    QDate refInvoiceDate;
    double refOriginalValue = 0;
    double refCorrectValue = 0;
    QString noteReason;
    std::optional<double> issuedTotal;
    std::optional<int> issuedLineCount;

    // The value before VAT: the goods and the shipping.
    double valueBeforeVat() const { return total - vat; }
};

// The document of this number (in any letter case), or nothing.
std::optional<StoredDocument> readDocument(db::Connection& connection, const QString& id);

// What is left of an invoice's value for a new note: its value before VAT, raised by its
// issued debit notes and lowered by its issued credit notes (drafts and cancelled notes do
// not count, nor the note given as exceptNoteId).
double valueLeftOnInvoice(db::Connection& connection, const QString& invoiceId,
                          const QString& exceptNoteId = QString());

// The document is issued: called by every print, PDF export and sending of it. A draft
// becomes issued, with the time and the value and line count it holds now; a note's figures
// are worked out from its lines and checked first (a credit note above the value left is
// refused). An issued or cancelled document stays as it is.
void markIssued(db::Connection& connection, const QString& id);

// Cancels an issued document: stores the state, the time and the reason, and keeps the row,
// its lines and its number.
void cancelDocument(db::Connection& connection, DeskCoordination& desks, const QString& id,
                    const QString& reason);

// Cancels an issued invoice and makes a new draft copying it (customer, terms, lines and their
// totals), numbered in the invoice series under the prefix and start number given, dated today
// and naming the invoice it replaces. Returns the new number.
QString cancelAndReplace(db::Connection& connection, DeskCoordination& desks, const QString& id,
                         const QString& reason, const QString& prefix, const QString& startTemplate);

// A new draft credit or debit note against an issued invoice of the note's series, for the
// same customer, naming the invoice, its date and its value left; its lines are written in
// the editor. Returns the note's number.
QString createNote(db::Connection& connection, DeskCoordination& desks, DocumentType type,
                   const QString& invoiceId, const QString& reason, const QString& prefix,
                   const QString& startTemplate);

// Deletes a draft never issued, with its lines, in one transaction, once confirm() says yes
// (asked while the document is held against other desks). An issued or cancelled document is
// refused. A line whose invoice row is missing still names its invoice: its lines go. Returns
// whether anything was deleted.
bool deleteDraft(db::Connection& connection, DeskCoordination& desks, const QString& id,
                 const std::function<bool()>& confirm);

} // namespace data
