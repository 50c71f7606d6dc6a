#pragma once

#include <QDialog>

class QMenu;

namespace Ui {
class TFInvoice;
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
class TFInvoice : public QDialog
{
    Q_OBJECT
public:
    explicit TFInvoice(QWidget* parent = nullptr);
    ~TFInvoice() override;

    // The whole-percent discount of the invoice's customer, for a product chosen in
    // the line dialog: 0 at first, set by New Item and Edit Item.
    int CustomerDiscount = 0;

    grid::DataGrid* lineGrid() const;

    void FormCreate();
    void FormResize();
    void dbedinvoice_customerChange();    // a customer was chosen
    void dbedinvoice_paymenttermChange(); // a payment term was chosen
    void btnAddClick();                   // New Customer
    void BtnItemAddClick();               // New Item
    void BtnItemEditClick();              // Edit Item
    void cxGrid1DBTableView1CellDblClick();
    void BtnItemDeleteClick();    // Delete Item
    void btnDeleteClick();        // Save Invoice
    void btnRefreshClick();       // Refresh Data
    void Btn_printInvoiceClick(); // Print Invoice
    // The grid's focus left a column: the column-leave rule of the line grid.
    void cxGrid1DBTableView1FocusedItemChanged(const QString& previousField);

    // Marks the invoice open at this desk; when another desk has it open, the
    // editor shows it read-only and says who has it. Runs when the editor is first
    // shown; the mark goes when the editor closes.
    void ClaimInvoice();
    // Whether the invoice is open at another desk and is only shown here.
    bool isReadOnly() const { return m_readOnly; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The close question: Escape and the close box ask it as well.
    void done(int result) override;

private:
    void SetUpLook();
    void BindHeader();
    void SetUpLineGrid();
    void SetUpCommands();
    void TakeCustomerDiscount();
    void ShowLineDialog();
    void SetDueDateFromPaymentTerm();
    // Refuses a due date before the issue date, with the focus on the due date.
    void CheckDates();
    void ShowReadOnly();
    void ReleaseInvoice();

    Ui::TFInvoice* ui;
    QMenu* m_popupMenu = nullptr;
    bool m_maximizePending = true;
    bool m_claimed = false;  // the claim was made (or tried) on the first show
    bool m_readOnly = false; // another desk has the invoice open
    QString m_claimedKey;    // the row this desk has marked open, while it has
};

extern TFInvoice* FInvoice;
