#pragma once

// The texts a printed tax document carries beyond an invoice's: the title of a credit or debit
// note, the stamp and reason of a cancelled document, the line of a replacement naming the
// invoice it replaces, and a note's reference to its invoice with the figures of the change.
// Dates and amounts come in as printed (through the settings' masks).

#include "data/tax_document.h"

#include <QString>
#include <QStringList>

namespace printing {

// The title: the settings' own for a tax invoice, the bilingual title of a note.
QString documentTitle(data::DocumentType type, const QString& invoiceTitle);

// The stamp across a cancelled document's pages.
QString cancelledStamp();
// The line under it: when and why it was cancelled.
QString cancellationLine(const QString& dateText, const QString& reason);

// A replacement's line: it cancels and replaces the invoice of this number and date.
QString replacementLine(const QString& replacedId, const QString& replacedDateText);

// What a note prints about the change it makes, one line each: its original invoice and that
// invoice's date, the value before the note, the correct value, the difference, the VAT on the
// difference, and the reason.
struct NoteLines
{
    QString invoiceId;
    QString invoiceDateText;
    QString originalValue;
    QString correctValue;
    QString difference;
    QString vat;
    QString reason;
};
QStringList noteReferenceLines(const NoteLines& note);

} // namespace printing
