#pragma once

// The rows of one invoice, as the commands that hand one invoice out read them
// (print-invoice, email-invoice): on a file of a million lines they read the
// invoice, its lines and its customer only, and check what they read instead of
// running SQLite's full check of the whole file first.

#include <QString>

class DataModule;

namespace tools {

enum class InvoiceRows
{
    Agree,    // the invoice found once, its lines agreeing with what the file keeps of them
    Missing,  // no invoice of that number
    Disagree, // its rows disagree with the line count and sums the file keeps for them
};

// Opens the data module's invoices, lines and customers on this invoice alone
// and checks what they read: the invoice found once under its number, its lines
// agreeing with the line count and sums the database keeps for them, its
// customer found once. When anything of it looks wrong, or reading fails,
// SQLite's full check of the file says whether the file is damaged, and a
// damaged file is refused (db::DbError); only a sound file gets Missing or
// Disagree back. The connection is open on a file, with the whole file's check
// left to the caller; the settings are loaded.
InvoiceRows openCheckedInvoice(DataModule& module, const QString& invoiceId);

} // namespace tools
