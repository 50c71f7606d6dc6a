#pragma once

#include <QStringList>
#include <QTextStream>

namespace tools {

// "demo": fills a database file with a demo data set. Throws db::DbError.
int runDemo(const QStringList& args, QTextStream& out);

} // namespace tools

namespace tools {

// "check FILE": whether FILE is a Brimvale database this program can open
// (header, mark, schema version, quick check) whose data agree: every line has
// its invoice, and every invoice's stored totals are those of its lines. Lists
// what disagrees and returns 1. Throws db::DbError when the file cannot be opened.
int runCheck(const QStringList& args, QTextStream& out);

// "backup FILE COPY": a consistent copy of FILE at COPY (which must not exist),
// made by SQLite itself and moved into place only when whole.
int runBackup(const QStringList& args, QTextStream& out);

// "migrate FILE": brings FILE up to the newest schema version, as the program does
// at start-up, keeping a copy from before beside it.
int runMigrate(const QStringList& args, QTextStream& out);

} // namespace tools

namespace tools {

// "print-invoice [--copies original|copy|both] FILE INVOICE_ID OUT.pdf": the
// printed receipt/tax invoice written to a PDF without a window; "both" makes the
// original and the seller's copy in one PDF, each page marked. Needs a QGuiApplication. Throws db::DbError
// (and writes no file) for an unknown invoice or an unreadable logo.
int runPrintInvoice(const QStringList& args, QTextStream& out);

// "email-invoice FILE|--server SERVER INVOICE_ID": the archival tax invoice sent
// to the customer by e-mail through the settings' mail server (see
// invoice/invoice_email.h). From a file it checks what it sends, as print-invoice
// does, and refuses a damaged file when that looks wrong. Throws db::DbError
// saying what failed; then nothing was sent.
int runEmailInvoice(const QStringList& args, QTextStream& out);

// "export FILE|--server SERVER invoices|customers|products OUT.xlsx|OUT.csv": a
// list written as its window's grid exports it. Throws db::DbError (and leaves
// OUT as it was).
int runExport(const QStringList& args, QTextStream& out);

// "sales-tax-report FILE|--server SERVER YYYY-MM OUT.pdf|OUT.xlsx|OUT.csv": the
// month's sales tax report as the window prints (PDF: needs a QGuiApplication)
// or exports it. Throws db::DbError (and leaves OUT as it was).
int runSalesTaxReport(const QStringList& args, QTextStream& out);

} // namespace tools

namespace tools {

// Several desks on one PostgreSQL server. SERVER is written as in a connection
// string: host=...;port=...;database=...;user=...;password=...;sslmode=...

// "pg-init SERVER": makes the schema in an empty server database.
int runPgInit(const QStringList& args, QTextStream& out);
// "link FILE SERVER": FILE then names the server, and the program works there.
int runLink(const QStringList& args, QTextStream& out);
// "unlink FILE": FILE names no server; the program works on the file again.
int runUnlink(const QStringList& args, QTextStream& out);
// "copy-to-pg FILE SERVER": copies FILE's data into a server database fresh from
// pg-init, in one transaction, kept only when row counts and sums agree.
int runCopyToPg(const QStringList& args, QTextStream& out);

} // namespace tools
