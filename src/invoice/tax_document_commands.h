#pragma once

// The commands that put an issued tax document right, as the browser and the editor offer
// them: cancel it, cancel it and make a replacement, or write a credit or debit note against
// it. Each says first why it cannot be done (before anything is asked), then asks the reason,
// runs the data layer's command in one transaction and says what came of it. Errors reach
// the caller as db::DbError, in the program's words; nothing is changed then.

#include "data/tax_document.h"

#include <QString>

class DataModule;
class QWidget;

namespace invoice {

// Cancel Invoice...: returns whether the document was cancelled.
bool cancelIssuedDocument(DataModule& data, const QString& documentId, QWidget* parent);

// Cancel and Replace...: returns the number of the new draft, or an empty text when the
// user called it off.
QString cancelAndReplaceInvoice(DataModule& data, const QString& invoiceId, QWidget* parent);

// New Credit Note... / New Debit Note...: returns the number of the new draft note, or an
// empty text when the user called it off.
QString newNoteAgainst(DataModule& data, data::DocumentType type, const QString& invoiceId, QWidget* parent);

// A note whose editor closed with no lines in it changes no value: its draft is deleted, and
// the user is told. Returns whether it was.
bool dropNoteWithoutLines(DataModule& data, const QString& noteId);

} // namespace invoice
