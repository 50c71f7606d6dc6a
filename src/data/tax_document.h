#pragma once

// What a tax document is and what may be done with it, as plain rules over plain values.
//
// Every row of tinvoice_master is one document: a tax invoice, a credit note (lowers the value
// of an issued invoice: goods returned, a price reduced) or a debit note (raises it). A document
// is a draft until it is first printed, exported or sent; then it is issued, and an issued
// document is never changed or deleted again, only cancelled (kept, with its number and lines,
// stamped cancelled). A wrong invoice is put right by cancelling it and issuing a replacement, a
// change of value after the sale by a note against it.

#include <QString>

#include <optional>

namespace data {

enum class DocumentType
{
    Invoice,
    CreditNote,
    DebitNote
};
enum class DocumentState
{
    Draft,
    Issued,
    Cancelled
};

// The codes stored in doc_type ("INV", "CN", "DN") and doc_state ("draft", "issued",
// "cancelled"). Reading accepts the stored codes exactly and nothing else.
QString typeCode(DocumentType type);
QString stateCode(DocumentState state);
std::optional<DocumentType> typeFromCode(const QString& code);
std::optional<DocumentState> stateFromCode(const QString& code);

// The names shown to the user ("Tax invoice", "Issued", ...).
QString typeName(DocumentType type);
QString stateName(DocumentState state);
// The bilingual title a note prints under; empty for a tax invoice, whose title is the settings'.
QString printedNoteTitle(DocumentType type);

// What a user may ask of a stored document.
enum class DocumentAction
{
    Edit,             // change its fields or lines
    Delete,           // remove it for good
    Issue,            // print, export or send it for the first time
    Cancel,           // stamp it cancelled and keep it
    cancelAndReplace, // cancel it and make a new draft in its place
    MakeNote,         // write a credit or debit note against it
};

// Where a document stands, as stored.
struct DocumentStanding
{
    DocumentType type = DocumentType::Invoice;
    DocumentState state = DocumentState::Draft;
    bool everIssued = false; // it carries a time or value of issue
};

// Why the action is refused on the document, in the program's words; empty when it is allowed.
// Printing an issued or cancelled document again is always allowed and is not an action here.
QString refusalOf(DocumentAction action, const DocumentStanding& document);

// The state a document is in after the action; the same state where the action changes none.
DocumentState stateAfter(DocumentAction action, DocumentState state);

// Money is kept to the satang.
double roundToSatang(double amount);

// The value of an invoice as the notes against it see it: its value before VAT (the goods and
// shipping) raised by the debit notes and lowered by the credit notes issued against it so far
// (cancelled notes do not count).
double currentInvoiceValue(double invoiceValue, double earlierDebitNotes, double earlierCreditNotes);

// The figures a note stores and prints: the invoice's value before the note, the correct value
// after it, the difference (always positive, the note's own value before VAT) and the VAT on it.
struct NoteFigures
{
    double originalValue = 0;
    double correctValue = 0;
    double difference = 0;
    double vat = 0;
};

// The note's figures from the invoice's current value and the note's own value and VAT (from its
// lines). Refuses, with the reason in refusal, a note of no value, a credit note above the value
// left on the invoice and a type that is not a note; the figures are then empty.
NoteFigures figuresOfNote(DocumentType type, double currentValue, double noteValue, double noteVat,
                          QString* refusal);

// The VAT on an amount at a rate in percent, to the satang.
double vatOn(double amount, double ratePercent);

} // namespace data
