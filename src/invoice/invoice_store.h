#pragma once

// The writes of the invoice editor and its line dialog. Each one touches the
// invoice row and its lines together (a line and the totals it changes, an
// invoice and its renumbered lines), so each runs in one transaction: it is
// stored whole or not at all. When a step fails, the file is rolled back and the
// shared invoice and line datasets are put back as they were before the write:
// the same rows, the same current rows and the same pending edits, so that what
// the user typed is still on screen and nothing stored disagrees with the totals.
//
// They work on the current rows of the data module's invoices and invoiceLines.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class DataModule;

namespace db {
class DataSet;
}

namespace invoice {

// Runs work on the invoice and its lines in one transaction; on any error the
// file and both datasets are as before, and the error goes on to the caller.
void writeInvoiceAndLines(DataModule& data, const std::function<void()>& work);

// Refuses an invoice number that is empty or that another invoice has; writes nothing.
void checkInvoiceNumber(const db::DataSet& invoice);

// Why an invoice cannot be due on this date: before the day it was issued. Empty when
// it can (or when either date is missing). The dates are written through the mask.
QString dueDateProblem(const QDate& issued, const QDate& due, const QString& dateMask);
// Refuses an invoice being edited whose due date is before its issue date.
void checkInvoiceDates(const db::DataSet& invoice);

// What every store of an invoice row checks first: a number is given and no other
// invoice has it. When a stored invoice gets another number, its stored lines move
// with it (so they never stay behind under the old one). Call inside a transaction.
void prepareInvoiceForStore(db::DataSet& invoice);

// The number under which the current invoice's lines are stored now: the stored
// number of an invoice whose number is being changed, else the number shown.
QString storedInvoiceNumber(const db::DataSet& invoice);

// Save Invoice: stores the invoice row when it is being edited.
void storeInvoice(DataModule& data);

// Save Item: stores the line being edited (which comes back as stored), writes
// the six totals and stores the invoice row. A line the first attempt could not store
// is tried again once the invoice row is stored; when that fails too, the error
// goes to the caller with nothing written.
void saveInvoiceLine(DataModule& data);

// Delete Item: deletes the current line and writes the totals.
void deleteInvoiceLine(DataModule& data);

// The grid's column-leave rule: recomputes the line being edited with its stored
// VAT flag, stores it and the totals, and re-reads the invoice table.
void storeRecomputedLine(DataModule& data);

// Delete Invoice: deletes a draft never issued with its lines, in one transaction, once
// confirm() says yes (an issued or cancelled invoice, or one open at another desk, is refused
// with db::DbError before it is asked), and reads the invoice table again. Returns whether it
// was deleted.
bool deleteDraftInvoice(DataModule& data, const QString& invoiceId, const std::function<bool()>& confirm);

// The document is issued: every print, PDF export and sending of it calls this first. A draft
// becomes issued (a credit note above the value left on its invoice is refused, with
// db::DbError); an issued or cancelled one stays as it is.
void markIssued(DataModule& data, const QString& invoiceId);

// Moves the line table to the line of the invoice with this product.
bool locateLine(db::DataSet& lines, const QString& productId);

} // namespace invoice
