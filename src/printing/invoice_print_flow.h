#pragma once

#include <QString>

class DataModule;
class QWidget;

namespace printing {

// The print flows of the receipt/tax invoice. Each makes its own report form and
// preview, so a second print while a preview is open gets a preview of its own;
// the form is released when its preview closes. Errors (an unreadable logo, an
// invoice that no longer exists) are shown in the standard error box and nothing
// is previewed. The preview does not block the other windows; the call returns
// when it has been closed.

// "Print Invoice..." of the main window: the invoice with this number becomes the
// current invoice and is printed. An empty number prints nothing.
void printInvoice(DataModule& data, const QString& invoiceId, QWidget* parent);

// "Print Invoice" of the invoice editor: the current invoice row as it stands,
// unsaved header changes included. Nothing prints when there is no current invoice.
void printCurrentInvoice(DataModule& data, QWidget* parent);

} // namespace printing
