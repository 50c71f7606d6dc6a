#pragma once

#include "data/tax_document_store.h"

#include <QDialog>

#include <optional>

class QMenu;

class DataModule;
namespace Ui {
class InvoiceWindow;
}
namespace grid {
class DataGrid;
}

// The invoice editor: the header of the current invoice, its lines in a
// read-only grid and its six totals. It works on the current rows of the shared
// invoice and line datasets, which its opener has placed: a new invoice being
// inserted, or a stored one in browse state. Lines are added and changed in the
// line dialog and deleted here; every line change rewrites the totals in the
// same transaction as the line.
class InvoiceWindow : public QDialog
{
    Q_OBJECT
public:
    explicit InvoiceWindow(DataModule& data, QWidget* parent = nullptr);
    ~InvoiceWindow() override;

    // The whole-percent discount of the invoice's customer, for a product chosen in
    // the line dialog: 0 at first, set by New Item and Edit Item.
    int customerDiscount = 0;

    grid::DataGrid* lineGrid() const;

    void setUpWindow();
    void fitToScreen();
    void customerChosen();    // a customer was chosen
    void paymentTermChosen(); // a payment term was chosen
    void newCustomer();       // New Customer
    void newLine();           // New Item
    void editLine();          // Edit Item
    void lineDoubleClicked();
    void deleteLine();   // Delete Item
    void saveInvoice();  // Save Invoice
    void refresh();      // Refresh Data
    void printInvoice(); // Print Invoice
    void emailInvoice(); // E-mail Invoice...
    // The grid's focus left a column: the column-leave rule of the line grid.
    void focusedFieldChanged(const QString& previousField);

    // Marks the invoice open at this desk; when another desk has it open, the
    // editor shows it read-only and says who has it. Runs when the editor is first
    // shown; the mark goes when the editor closes.
    void claimInvoice();
    // Whether the invoice is open at another desk and is only shown here.
    bool isReadOnly() const { return m_readOnly; }

    // The commands on an issued document (the "Cancel or Adjust" menu). Cancel and Replace and
    // the notes close the editor and name the new draft for the opener to open next.
    void cancelDocument();   // Cancel Invoice...
    void cancelAndReplace(); // Cancel and Replace...
    void newCreditNote();    // New Credit Note...
    void newDebitNote();     // New Debit Note...
    QString documentToOpenNext() const { return m_openNext; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The close question: Escape and the close box ask it as well.
    void done(int result) override;

private:
    DataModule& m_data;
    void setUpLook();
    void bindHeader();
    void setUpLineGrid();
    void setUpCommands();
    void takeCustomerDiscount();
    void showLineDialog();
    void setDueDateFromPaymentTerm();
    // Refuses a due date before the issue date, with the focus on the due date.
    void checkDates();
    void showReadOnly();
    // The document's type and state beside the title and, for a note, the invoice it is
    // written against with the figures of the change; read again after every line change.
    void showDocumentMark();
    // The same with the stored document already read (nothing: a draft tax invoice).
    void showDocumentMark(const std::optional<data::StoredDocument>& document);
    // claimInvoice with the stored document already read.
    void claimInvoice(const std::optional<data::StoredDocument>& document);
    // The stored document of the invoice shown, read under its stored number.
    std::optional<data::StoredDocument> readShownDocument();
    void releaseInvoice();

    Ui::InvoiceWindow* ui;
    QMenu* m_popupMenu = nullptr;
    bool m_maximizePending = true;
    bool m_claimed = false;  // the claim was made (or tried) on the first show
    bool m_readOnly = false; // another desk has the invoice open
    QString m_claimedKey;    // the row this desk has marked open, while it has
    QString m_openNext;      // a document made here, to be opened once this editor closes
    void setUpDocumentCommands();
    void openNextAndClose(const QString& number);
    // Says in the title that the stored document is issued or cancelled and only shown.
    void showIssuedTitle(const QString& documentId);
};
