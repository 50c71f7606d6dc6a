/*
 * Holds the rules for tax documents as plain functions over enums and numbers, with no database
 * behind them. The code functions turn each type and state into its stored text and back, and the
 * name and title functions give what the user sees and what is printed. refusalOf and stateAfter
 * say whether an action may run and where it leaves the document. The money functions round to the
 * satang and work out a note's figures from the invoice's current value.
 */
#include "data/tax_document.h"

#include <QCoreApplication>

#include <cmath>

namespace data {

namespace {

// Amounts closer than half a satang are the same amount.
constexpr double kHalfSatang = 0.005;

} // namespace

QString typeCode(DocumentType type)
{
    switch (type) {
    case DocumentType::Invoice:
        return QStringLiteral("INV");
    case DocumentType::CreditNote:
        return QStringLiteral("CN");
    case DocumentType::DebitNote:
        return QStringLiteral("DN");
    }
    // Reached only for a value outside the enum. Its empty code matches none of the codes
    // typeFromCode compares against.
    return {};
}

QString stateCode(DocumentState state)
{
    switch (state) {
    case DocumentState::Draft:
        return QStringLiteral("draft");
    case DocumentState::Issued:
        return QStringLiteral("issued");
    case DocumentState::Cancelled:
        return QStringLiteral("cancelled");
    }
    return {};
}

std::optional<DocumentType> typeFromCode(const QString& code)
{
    // The match is exact and case-sensitive: "inv" or " INV" gives nullopt.
    for (DocumentType type : {DocumentType::Invoice, DocumentType::CreditNote, DocumentType::DebitNote})
        if (code == typeCode(type))
            return type;
    return std::nullopt;
}

std::optional<DocumentState> stateFromCode(const QString& code)
{
    for (DocumentState state : {DocumentState::Draft, DocumentState::Issued, DocumentState::Cancelled})
        if (code == stateCode(state))
            return state;
    return std::nullopt;
}

QString typeName(DocumentType type)
{
    switch (type) {
    case DocumentType::Invoice:
        return QCoreApplication::translate("TaxDocument", "Tax invoice");
    case DocumentType::CreditNote:
        return QCoreApplication::translate("TaxDocument", "Credit note");
    case DocumentType::DebitNote:
        return QCoreApplication::translate("TaxDocument", "Debit note");
    }
    return {};
}

QString stateName(DocumentState state)
{
    switch (state) {
    case DocumentState::Draft:
        return QCoreApplication::translate("TaxDocument", "Draft");
    case DocumentState::Issued:
        return QCoreApplication::translate("TaxDocument", "Issued");
    case DocumentState::Cancelled:
        return QCoreApplication::translate("TaxDocument", "Cancelled");
    }
    return {};
}

QString printedNoteTitle(DocumentType type)
{
    switch (type) {
    case DocumentType::Invoice:
        return {};
    case DocumentType::CreditNote:
        return QStringLiteral("ใบลดหนี้ / CREDIT NOTE");
    case DocumentType::DebitNote:
        return QStringLiteral("ใบเพิ่มหนี้ / DEBIT NOTE");
    }
    return {};
}

QString refusalOf(DocumentAction action, const DocumentStanding& document)
{
    const bool draft = document.state == DocumentState::Draft;
    const bool issued = document.state == DocumentState::Issued;
    const bool cancelled = document.state == DocumentState::Cancelled;
    switch (action) {
    case DocumentAction::Edit:
        if (issued)
            return QCoreApplication::translate(
                "TaxDocument",
                "This document has been issued and cannot be changed. Cancel it, or write a credit "
                "or debit note against it.");
        if (cancelled)
            return QCoreApplication::translate("TaxDocument",
                                               "This document has been cancelled and cannot be changed.");
        return {};
    // everIssued refuses a draft as well, so a draft that carries a mark of issue cannot be
    // deleted.
    case DocumentAction::Delete:
        if (!draft || document.everIssued)
            return QCoreApplication::translate(
                "TaxDocument", "An issued document is kept and cannot be deleted. Cancel it instead.");
        return {};
    // Issuing a document that is already issued is allowed, and stateAfter leaves it issued; only
    // a cancelled document is refused.
    case DocumentAction::Issue:
        if (cancelled)
            return QCoreApplication::translate("TaxDocument",
                                               "This document has been cancelled and cannot be issued.");
        return {};
    case DocumentAction::Cancel:
        if (draft)
            return QCoreApplication::translate(
                "TaxDocument", "This document is a draft: it has not been issued, so delete it instead of "
                               "cancelling it.");
        if (cancelled)
            return QCoreApplication::translate("TaxDocument", "This document has already been cancelled.");
        return {};
    case DocumentAction::cancelAndReplace:
        // A note is refused before its state is looked at, so a cancelled note gets this message
        // rather than the one for a cancelled document.
        if (document.type != DocumentType::Invoice)
            return QCoreApplication::translate(
                "TaxDocument", "Only a tax invoice is replaced. Cancel the note and write a new one.");
        // An invoice then meets the rules of a plain cancel, so a draft invoice or a cancelled one
        // is refused.
        return refusalOf(DocumentAction::Cancel, document);
    case DocumentAction::MakeNote:
        if (document.type != DocumentType::Invoice)
            return QCoreApplication::translate(
                "TaxDocument",
                "A credit or debit note is written against a tax invoice, not against a note.");
        if (draft)
            return QCoreApplication::translate(
                "TaxDocument",
                "A credit or debit note is written against an issued invoice. This invoice is still "
                "a draft: change it instead.");
        if (cancelled)
            return QCoreApplication::translate(
                "TaxDocument", "This invoice has been cancelled: no note can be written against it.");
        return {};
    }
    return {};
}

DocumentState stateAfter(DocumentAction action, DocumentState state)
{
    // Each action moves a document only out of the one state it applies to. From any other state
    // the state comes back unchanged: Cancel on a draft stays Draft.
    switch (action) {
    case DocumentAction::Issue:
        return state == DocumentState::Draft ? DocumentState::Issued : state;
    case DocumentAction::Cancel:
    case DocumentAction::cancelAndReplace:
        return state == DocumentState::Issued ? DocumentState::Cancelled : state;
    case DocumentAction::Edit:
    case DocumentAction::Delete:
    case DocumentAction::MakeNote:
        return state;
    }
    return state;
}

double roundToSatang(double amount)
{
    // Rounds half away from zero at two places: 12.3456 becomes 1234.56, then 1235, then 12.35.
    return std::round(amount * 100.0) / 100.0;
}

double currentInvoiceValue(double invoiceValue, double earlierDebitNotes, double earlierCreditNotes)
{
    // Example: 1000.00 invoiced, with 50.00 in debit notes and 200.00 in credit notes, gives
    // 850.00.
    return roundToSatang(invoiceValue + earlierDebitNotes - earlierCreditNotes);
}

NoteFigures figuresOfNote(DocumentType type, double currentValue, double noteValue, double noteVat,
                          QString* refusal)
{
    const auto refuse = [refusal](const QString& why) {
        if (refusal)
            *refusal = why;
        return NoteFigures{};
    };
    // The refusal is cleared first, so a caller can reuse one text and find it empty after a
    // success.
    if (refusal)
        refusal->clear();
    if (type == DocumentType::Invoice)
        return refuse(
            QCoreApplication::translate("TaxDocument", "A tax invoice is not a credit or debit note."));
    const double difference = roundToSatang(noteValue);
    // A NaN value rounds to NaN, and NaN < kHalfSatang is false, so the finite checks are what
    // refuse it. Zero and negative values are refused here, which keeps difference positive.
    if (!std::isfinite(noteValue) || !std::isfinite(noteVat) || difference < kHalfSatang)
        return refuse(QCoreApplication::translate(
            "TaxDocument", "The note has no value: enter the lines of the difference."));
    const double original = roundToSatang(currentValue);
    // The half-satang margin lets a credit note take exactly what is left: with 1000.00 left, a
    // note of 1000.00 passes and one of 1000.01 is refused.
    if (type == DocumentType::CreditNote && difference > original + kHalfSatang)
        return refuse(QCoreApplication::translate(
                          "TaxDocument",
                          "A credit note cannot take more than the value left on the invoice: %1 is left, "
                          "the note takes %2.")
                          .arg(QString::number(original, 'f', 2), QString::number(difference, 'f', 2)));
    NoteFigures figures;
    figures.originalValue = original;
    figures.difference = difference;
    figures.vat = roundToSatang(noteVat);
    // Example: with 1000.00 left, a credit note of 250.004 rounds to 250.00 and leaves 750.00; a
    // debit note of the same value gives 1250.00.
    figures.correctValue =
        roundToSatang(type == DocumentType::CreditNote ? original - difference : original + difference);
    return figures;
}

double vatOn(double amount, double ratePercent)
{
    // Example: 33.33 at 7 percent is 2.3331, which is kept as 2.33.
    return roundToSatang(amount * ratePercent / 100.0);
}

} // namespace data
