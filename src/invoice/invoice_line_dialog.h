#pragma once

#include <QDialog>
#include <QVariant>

namespace Ui {
class TFInvoiceDetail;
}

// The dialog of one invoice line. It edits the current row of the shared line
// dataset, which the invoice editor has put into editing (a new line of the
// current invoice, or the line to change); every change the user makes runs its
// line rule, so the derived values follow as the user types. Save Item stores the
// line together with the invoice's totals; Cancel, Escape and the close box drop
// the line's changes.
class TFInvoiceDetail : public QDialog
{
    Q_OBJECT
public:
    explicit TFInvoiceDetail(QWidget* parent = nullptr);
    ~TFInvoiceDetail() override;

    void btnAddClick();     // New Product
    void btn_saveClick();   // Save Item
    void btn_cancelClick(); // Cancel

protected:
    void done(int result) override;

private:
    void ConnectRules();
    // The product chosen in the list (or just made) becomes the line's product.
    void ApplyChosenProduct();
    bool VatChecked() const;
    static int CustomerDiscount();

    Ui::TFInvoiceDetail* ui;
    QVariant m_lineProduct; // the line's product as last applied, to go back to when one is refused
};
