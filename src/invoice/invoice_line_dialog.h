#pragma once

#include <QDialog>
#include <QVariant>

class DataModule;
namespace Ui {
class InvoiceLineDialog;
}

// The dialog of one invoice line. It edits the current row of the shared line
// dataset, which the invoice editor has put into editing (a new line of the
// current invoice, or the line to change); every change the user makes runs its
// line rule, so the derived values follow as the user types. Save Item stores the
// line together with the invoice's totals; Cancel, Escape and the close box drop
// the line's changes.
class InvoiceLineDialog : public QDialog
{
    Q_OBJECT
public:
    explicit InvoiceLineDialog(DataModule& data, QWidget* parent = nullptr);
    ~InvoiceLineDialog() override;
    // The discount in percent of the invoice's customer, which a chosen product takes.
    void setCustomerDiscount(int percent) { m_customerDiscount = percent; }

    void newProduct(); // New Product
    void save();       // Save Item
    void cancel();     // Cancel

protected:
    void done(int result) override;

private:
    DataModule& m_data;
    int m_customerDiscount = 0;
    void connectRules();
    // The product chosen in the list (or just made) becomes the line's product.
    void applyChosenProduct();
    bool vatChecked() const;
    int customerDiscount() const;

    Ui::InvoiceLineDialog* ui;
    QVariant m_lineProduct; // the line's product as last applied, to go back to when one is refused
};
