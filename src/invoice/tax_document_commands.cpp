/*
 * Carries out the three actions that amend an issued tax document: cancelling it, cancelling it
 * and making a replacement draft, and making a credit or debit note against an invoice. Each
 * public command follows the same steps. It reads the stored document and refuses the action
 * through documentFor before any dialog appears. It then asks for a reason, treating an empty
 * reason as the user calling it off. Next it runs the data-layer command with the connection and
 * desks, reloads the shared invoice table if that is safe, and shows the outcome.
 * dropNoteWithoutLines covers the case after editing, when a note draft was left with no lines.
 */
#include "invoice/tax_document_commands.h"

#include "data/app_settings.h"
#include "data/data_module.h"
#include "data/number_series.h"
#include "data/tax_document_store.h"
#include "invoice/document_reason_dialog.h"
#include "invoice/invoice_store.h"
#include "platform/db/display_format.h"
#include "platform/db/errors.h"
#include "platform/ui/message_service.h"

#include <QCoreApplication>

namespace invoice {

namespace {

// Formats with the date format from the application settings, so dates in the prompts look the
// same as they do elsewhere.
QString dateText(const QDate& date)
{
    return db::formatDate(date, g_settings.format_date);
}

// Amounts follow the price format from the settings, for example the value left on an invoice in
// the credit note prompt.
QString amountText(double amount)
{
    return db::formatNumber(amount, g_settings.format_price);
}

// The stored document the command is about, refused before anything is asked when the
// action is not allowed on it.
data::StoredDocument documentFor(DataModule& data, const QString& id, data::DocumentAction action)
{
    // An empty optional means no stored row has this id. That case is reported as an error, not as
    // a refusal.
    const std::optional<data::StoredDocument> document = data::readDocument(*data.connection, id);
    if (!document)
        throw db::DbError(QCoreApplication::translate(
                              "TaxDocument", "Document %1 is not stored (another desk may have deleted it).")
                              .arg(id));
    // An empty refusal text means the action is allowed in the document's current standing. Any
    // other text is thrown exactly as given, so the user sees the data layer's own wording.
    const QString refusal = data::refusalOf(action, document->standing);
    if (!refusal.isEmpty())
        throw db::DbError(refusal);
    return *document;
}

// The reason the user gives, or an empty text when the dialog was called off.
QString askReason(const QString& title, const QString& prompt, const QString& emptyRefusal, QWidget* parent)
{
    // The dialog is given the text to show when the reason is left empty. Callers treat an empty
    // return value as the user calling it off and change nothing.
    DocumentReasonDialog dialog(title, prompt, emptyRefusal, parent);
    if (ui::messages().execModal(&dialog) != QDialog::Accepted)
        return {};
    return dialog.reason();
}

QString cancellationRefusal()
{
    return QCoreApplication::translate("TaxDocument", "Enter the reason for the cancellation.");
}

// The shared invoice table holds the rows as they were read: the states just written are
// read again, unless a row is being edited there.
void readInvoicesAgain(DataModule& data)
{
    // A closed table has nothing to reload. A table with a row in editing is left untouched, so
    // the user's edit stays in place.
    if (data.invoices->isOpen() && !data.invoices->isEditing())
        data.invoices->refresh();
}

} // namespace

bool cancelIssuedDocument(DataModule& data, const QString& documentId, QWidget* parent)
{
    // The refusal check comes first, so a document that cannot be cancelled is rejected before the
    // reason dialog opens.
    const data::StoredDocument document = documentFor(data, documentId, data::DocumentAction::Cancel);
    const QString reason = askReason(
        QCoreApplication::translate("TaxDocumentCommands", "Cancel Invoice"),
        QCoreApplication::translate(
            "TaxDocumentCommands",
            "%1 %2 of %3 will be stamped cancelled. It is kept with its number and lines, prints with the "
            "CANCELLED mark and no longer counts as a sale.")
            .arg(data::typeName(document.standing.type), document.id, dateText(document.issueDate)),
        cancellationRefusal(), parent);
    // Nothing has been written yet, so returning false here leaves the document as it was.
    if (reason.isEmpty())
        return false;
    data::cancelDocument(*data.connection, data.desks(), document.id, reason);
    // The refresh happens after the cancellation is written, so the browser shows the new state.
    readInvoicesAgain(data);
    ui::messages().warning(QCoreApplication::translate("TaxDocumentCommands", "%1 %2 is cancelled.")
                               .arg(data::typeName(document.standing.type), document.id));
    return true;
}

QString cancelAndReplaceInvoice(DataModule& data, const QString& invoiceId, QWidget* parent)
{
    const data::StoredDocument document =
        documentFor(data, invoiceId, data::DocumentAction::cancelAndReplace);
    const QString reason = askReason(
        QCoreApplication::translate("TaxDocumentCommands", "Cancel and Replace"),
        QCoreApplication::translate(
            "TaxDocumentCommands",
            "Tax invoice %1 of %2 will be stamped cancelled and kept. A new draft copying it is made in "
            "its place, naming the invoice it replaces, and opens in the editor.")
            .arg(document.id, dateText(document.issueDate)),
        cancellationRefusal(), parent);
    if (reason.isEmpty())
        return {};
    // The invoice series settings supply the prefix and start template used to number the
    // replacement draft.
    const data::SeriesSettings series = data::settingsOf(g_settings, data::Series::Invoice);
    const QString replacement = data::cancelAndReplace(*data.connection, data.desks(), document.id, reason,
                                                       series.prefix, series.startTemplate);
    // The returned number belongs to the new draft, which the caller opens in the editor.
    readInvoicesAgain(data);
    ui::messages().warning(
        QCoreApplication::translate(
            "TaxDocumentCommands",
            "Tax invoice %1 is cancelled. Its replacement %2 is a new draft: check it, then print it to "
            "issue it.")
            .arg(document.id, replacement));
    return replacement;
}

QString newNoteAgainst(DataModule& data, data::DocumentType type, const QString& invoiceId, QWidget* parent)
{
    const data::StoredDocument invoice = documentFor(data, invoiceId, data::DocumentAction::MakeNote);
    // This is the invoice's value before VAT after earlier notes, and the prompt shows it.
    const double left = data::valueLeftOnInvoice(*data.connection, invoice.id);
    // Only CreditNote counts as a credit. Every other type takes the debit prompt, caption and
    // series.
    const bool credit = type == data::DocumentType::CreditNote;
    // Below 0.005 the value would round to nothing at two decimals. For example, 0.004 left is
    // refused, while 0.01 passes. Debit notes have no such limit here.
    if (credit && left < 0.005)
        throw db::DbError(QCoreApplication::translate("TaxDocument",
                                                      "Nothing is left of the value of invoice %1 to credit.")
                              .arg(invoice.id));
    const QString prompt =
        credit ? QCoreApplication::translate(
                     "TaxDocumentCommands",
                     "A credit note against tax invoice %1 of %2, whose value before VAT is now %3: a credit "
                     "note takes at most that much. Enter the lines of the difference in the editor that "
                     "opens next.")
                     .arg(invoice.id, dateText(invoice.issueDate), amountText(left))
               : QCoreApplication::translate(
                     "TaxDocumentCommands",
                     "A debit note against tax invoice %1 of %2, whose value before VAT is now %3. Enter the "
                     "lines of the difference in the editor that opens next.")
                     .arg(invoice.id, dateText(invoice.issueDate), amountText(left));
    const QString reason = askReason(
        credit ? QCoreApplication::translate("TaxDocumentCommands", "New Credit Note")
               : QCoreApplication::translate("TaxDocumentCommands", "New Debit Note"),
        prompt, QCoreApplication::translate("TaxDocument", "Enter the reason for the note."), parent);
    if (reason.isEmpty())
        return {};
    // The number series follows the note's kind, so credit and debit notes are numbered
    // separately.
    const data::SeriesSettings series =
        data::settingsOf(g_settings, credit ? data::Series::CreditNote : data::Series::DebitNote);
    const QString note = data::createNote(*data.connection, data.desks(), type, invoice.id, reason,
                                          series.prefix, series.startTemplate);
    readInvoicesAgain(data);
    return note;
}

bool dropNoteWithoutLines(DataModule& data, const QString& noteId)
{
    const std::optional<data::StoredDocument> note = data::readDocument(*data.connection, noteId);
    // Only a draft note with no lines qualifies. A missing row, an invoice, or a note that is no
    // longer a draft is left alone, and false is returned.
    if (!note || note->standing.type == data::DocumentType::Invoice ||
        note->standing.state != data::DocumentState::Draft || note->lineCount > 0)
        return false;
    // The callback passed always returns true. If the deletion reports false, no message is shown
    // and false is returned.
    if (!deleteDraftInvoice(data, note->id, [] { return true; }))
        return false;
    ui::messages().warning(
        QCoreApplication::translate("TaxDocumentCommands",
                                    "%1 %2 has no lines, so it changes nothing and was not kept.")
            .arg(data::typeName(note->standing.type), note->id));
    return true;
}

} // namespace invoice
