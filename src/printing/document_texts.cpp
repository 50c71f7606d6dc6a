/*
 * Builds the bilingual Thai and English texts printed on tax documents. Each function fills its
 * arguments into a fixed template with QString::arg; dates and amounts arrive already formatted by
 * the caller.
 */
#include "printing/document_texts.h"

namespace printing {

// Only an invoice uses the caller's title; every other type takes data::printedNoteTitle.
QString documentTitle(data::DocumentType type, const QString& invoiceTitle)
{
    return type == data::DocumentType::Invoice ? invoiceTitle : data::printedNoteTitle(type);
}

QString cancelledStamp()
{
    return QStringLiteral("ยกเลิก / CANCELLED");
}

QString cancellationLine(const QString& dateText, const QString& reason)
{
    return QStringLiteral("ยกเลิกเมื่อ %1 เหตุผล: %2 / Cancelled on %1, reason: %2").arg(dateText, reason);
}

QString replacementLine(const QString& replacedId, const QString& replacedDateText)
{
    // %1 and %2 each occur in both language halves, and arg replaces every occurrence, so the
    // number and date print twice.
    return QStringLiteral("เป็นการยกเลิกและออกใบกำกับภาษีฉบับใหม่แทนฉบับเดิมเลขที่ %1 ลงวันที่ %2 "
                          "(cancels and replaces tax invoice %1 of %2)")
        .arg(replacedId, replacedDateText);
}

QStringList noteReferenceLines(const NoteLines& note)
{
    return {
        QStringLiteral("อ้างถึงใบกำกับภาษีเลขที่ %1 ลงวันที่ %2 / Original tax invoice %1 of %2")
            .arg(note.invoiceId, note.invoiceDateText),
        QStringLiteral("มูลค่าตามใบกำกับภาษีเดิม / Original value: %1").arg(note.originalValue),
        QStringLiteral("มูลค่าที่ถูกต้อง / Correct value: %1").arg(note.correctValue),
        QStringLiteral("ผลต่าง / Difference: %1").arg(note.difference),
        QStringLiteral("ภาษีมูลค่าเพิ่มของผลต่าง / VAT on the difference: %1").arg(note.vat),
        QStringLiteral("เหตุผล / Reason: %1").arg(note.reason),
    };
}

} // namespace printing
