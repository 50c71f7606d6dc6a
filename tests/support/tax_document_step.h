#pragma once

#include <QString>
#include <QStringList>

namespace testing {

// The statements that take a database of the mail settings step back to the
// version before it (without writing the version). On the server the settings
// view is made again without the step's columns.
inline QStringList withoutMailSettingsStep(bool onServer)
{
    QStringList undo;
    if (onServer)
        undo << QStringLiteral("DROP VIEW loadconfig");
    for (const char* column : {"email_cc", "email_body", "email_security"})
        undo << QStringLiteral("ALTER TABLE tconfig DROP COLUMN %1").arg(QLatin1String(column));
    if (onServer)
        undo << QStringLiteral("CREATE VIEW loadconfig AS SELECT * FROM tconfig ORDER BY row_id LIMIT 1");
    return undo;
}

// The statements that take a database of the tax document step back to the
// version before it (without writing the version): tests of an earlier step
// run them first, so that the later steps find nothing of themselves there.
// The steps after it are undone first. On the server the settings view is
// made again without the settings' new columns.
inline QStringList withoutTaxDocumentStep(bool onServer)
{
    QStringList undo = withoutMailSettingsStep(onServer);
    undo << QStringLiteral("DROP INDEX tinvoice_master_reference");
    if (onServer)
        undo << QStringLiteral("DROP VIEW loadconfig");
    for (const char* column :
         {"doc_type", "doc_state", "issued_at", "cancelled_at", "cancel_reason", "replaces_invoice_id",
          "ref_invoice_id", "ref_invoice_date", "ref_original_value", "ref_correct_value", "note_reason",
          "issued_total", "issued_line_count"})
        undo << QStringLiteral("ALTER TABLE tinvoice_master DROP COLUMN %1").arg(QLatin1String(column));
    for (const char* column :
         {"creditnote_prefix", "startcreditnote_no", "debitnote_prefix", "startdebitnote_no"})
        undo << QStringLiteral("ALTER TABLE tconfig DROP COLUMN %1").arg(QLatin1String(column));
    if (onServer)
        undo << QStringLiteral("CREATE VIEW loadconfig AS SELECT * FROM tconfig ORDER BY row_id LIMIT 1");
    return undo;
}

} // namespace testing
