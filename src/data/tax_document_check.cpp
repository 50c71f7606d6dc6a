/*
 * Looks through tinvoice_master for tax documents whose links or lines break the document rules,
 * and returns one readable text per problem. Each of three queries joins the master table to
 * itself or to its line sums, puts the keys on both sides through the dialect's
 * keyOrderExpression, and walks the rows in invoice_id order. taxDocumentProblems joins their
 * lists in a fixed order: notes first, then replacements, then changed lines.
 */
#include "data/tax_document_check.h"

#include "data/bound_query.h"
#include "platform/db/connection.h"
#include "platform/db/sql_dialect.h"

#include <QSqlQuery>

#include <cmath>

namespace data {

namespace {

QString documentNamed(const QString& type, const QString& id)
{
    // Any type other than CN or DN, an unknown or empty one included, is named an invoice.
    if (type == QLatin1String("CN"))
        return QStringLiteral("credit note '%1'").arg(id);
    if (type == QLatin1String("DN"))
        return QStringLiteral("debit note '%1'").arg(id);
    return QStringLiteral("invoice '%1'").arg(id);
}

QString amount(double value)
{
    return QString::number(value, 'f', 2);
}

// Notes without their original invoice, or against a document that is not a tax invoice.
QStringList notesWithoutTheirInvoice(db::Connection& connection)
{
    const db::SqlDialect& dialect = connection.dialect();
    // The LEFT JOIN keeps a note whose reference finds no row, and i.doc_type then comes back
    // null, so the note is reported instead of dropping out of the result.
    QSqlQuery q = runBoundQuery(
        connection, QStringLiteral("SELECT n.doc_type, n.invoice_id, n.ref_invoice_id, i.doc_type "
                                   "FROM tinvoice_master n LEFT JOIN tinvoice_master i ON %1 = %2 "
                                   "WHERE n.doc_type IN ('CN', 'DN') ORDER BY n.invoice_id")
                        .arg(dialect.keyOrderExpression(QStringLiteral("i.invoice_id")),
                             dialect.keyOrderExpression(QStringLiteral("n.ref_invoice_id"))));
    QStringList problems;
    while (q.next()) {
        const QString note = documentNamed(q.value(0).toString(), q.value(1).toString());
        const QString reference = q.value(2).toString();
        // The tests run in order and each note gives at most one problem: a blank reference, then
        // no joined row, then a joined document whose type is not INV.
        if (reference.trimmed().isEmpty())
            problems.append(QStringLiteral("%1 names no original invoice").arg(note));
        else if (q.value(3).isNull())
            problems.append(
                QStringLiteral("%1 refers to invoice '%2', which is not stored").arg(note, reference));
        else if (q.value(3).toString() != QLatin1String("INV"))
            problems.append(QStringLiteral("%1 refers to %2, which is not a tax invoice")
                                .arg(note, documentNamed(q.value(3).toString(), reference)));
    }
    return problems;
}

// Replacements whose cancelled invoice is missing or not cancelled.
QStringList replacementsWithoutTheirOriginal(db::Connection& connection)
{
    const db::SqlDialect& dialect = connection.dialect();
    // Only rows that name a replaced invoice are looked at; an empty replaces_invoice_id counts as
    // naming none.
    QSqlQuery q = runBoundQuery(
        connection, QStringLiteral("SELECT r.invoice_id, r.replaces_invoice_id, o.doc_state "
                                   "FROM tinvoice_master r LEFT JOIN tinvoice_master o ON %1 = %2 "
                                   "WHERE r.replaces_invoice_id IS NOT NULL AND r.replaces_invoice_id <> '' "
                                   "ORDER BY r.invoice_id")
                        .arg(dialect.keyOrderExpression(QStringLiteral("o.invoice_id")),
                             dialect.keyOrderExpression(QStringLiteral("r.replaces_invoice_id"))));
    QStringList problems;
    while (q.next()) {
        const QString replacement = q.value(0).toString();
        const QString original = q.value(1).toString();
        // A null doc_state means the join found no original. A stored original in any state other
        // than 'cancelled', draft or issued, is reported as well.
        if (q.value(2).isNull())
            problems.append(QStringLiteral("invoice '%1' replaces invoice '%2', which is not stored")
                                .arg(replacement, original));
        else if (q.value(2).toString() != QLatin1String("cancelled"))
            problems.append(QStringLiteral("invoice '%1' replaces invoice '%2', which is not cancelled")
                                .arg(replacement, original));
    }
    return problems;
}

// Issued or cancelled documents whose lines no longer hold what they held at issue.
QStringList linesChangedAfterIssue(db::Connection& connection)
{
    const db::SqlDialect& dialect = connection.dialect();
    // coalesce gives a document with no line sums 0 lines and a total of 0, so it is compared as
    // having no lines rather than dropping out.
    QSqlQuery q = runBoundQuery(
        connection,
        QStringLiteral("SELECT m.doc_type, m.invoice_id, m.issued_total, m.issued_line_count, "
                       "coalesce(s.line_count, 0), coalesce(s.sum_total, 0) + coalesce(s.sum_shipping, 0) "
                       "FROM tinvoice_master m LEFT JOIN tinvoice_line_sums s ON %1 = %2 "
                       "WHERE m.doc_state <> 'draft' AND m.issued_total IS NOT NULL ORDER BY m.invoice_id")
            .arg(dialect.keyOrderExpression(QStringLiteral("s.invoice_id")),
                 dialect.keyOrderExpression(QStringLiteral("m.invoice_id"))));
    QStringList problems;
    while (q.next()) {
        const QString document = documentNamed(q.value(0).toString(), q.value(1).toString());
        const double issuedTotal = q.value(2).toDouble();
        const double total = q.value(5).toDouble();
        QStringList changes;
        // A document with no stored line count is compared by its total only.
        if (!q.value(3).isNull() && q.value(3).toLongLong() != q.value(4).toLongLong())
            changes.append(QStringLiteral("%1 line(s) when issued, %2 now")
                               .arg(q.value(3).toLongLong())
                               .arg(q.value(4).toLongLong()));
        // Totals less than half a satang apart count as equal: an issued 1070.00 against 1069.99
        // now differs by 0.01 and is reported, against 1070.004 it is not.
        if (std::fabs(issuedTotal - total) >= 0.005)
            changes.append(QStringLiteral("a total of %1 when issued, its lines give %2 now")
                               .arg(amount(issuedTotal), amount(total)));
        // Both changes found for one document go into a single problem text, joined by "; ".
        if (!changes.isEmpty())
            problems.append(QStringLiteral("%1 was changed after it was issued (%2)")
                                .arg(document, changes.join(QStringLiteral("; "))));
    }
    return problems;
}

} // namespace

QStringList taxDocumentProblems(db::Connection& connection)
{
    // Each helper runs its own query in turn, and their lists are added one after another.
    return notesWithoutTheirInvoice(connection) + replacementsWithoutTheirOriginal(connection) +
           linesChangedAfterIssue(connection);
}

} // namespace data
