#include "invoice/invoice_line_dialog.h"

#include "data/data_module.h"
#include "invoice/invoice_store.h"
#include "invoice/invoice_window.h"
#include "invoice/line_rules.h"
#include "masterdata/product_dialog.h"
#include "platform/db/errors.h"
#include "platform/editors/db_check_box.h"
#include "platform/editors/db_edit.h"
#include "platform/editors/db_lookup_combo_box.h"
#include "platform/ui/message_service.h"
#include "platform/ui/window_placement.h"
#include "ui_invoice_line_dialog.h"

using editors::bindEditor;

namespace {

db::DataSet& lines(DataModule& data)
{
    return *data.invoiceLines;
}

} // namespace

InvoiceLineDialog::InvoiceLineDialog(DataModule& data, QWidget* parent)
    : QDialog(parent), m_data(data), ui(new Ui::InvoiceLineDialog)
{
    ui->setupUi(this);
    ui::centreOnFirstShow(this);
    QPalette white = ui->itemPanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    ui->itemPanel->setPalette(white);

    db::DataSource* line = m_data.invoiceLineSource;
    bindEditor<editors::DBLookupComboBox>(this, "productLookup", line, "item_id")
        ->setLookup(m_data.productSource, "product_id", "product_name",
                    {{"Product ID", "product_id", 100},
                     {"Product Name", "product_name", 220},
                     {"Price", "product_price", 100}});
    bindEditor(this, "productPrice", line, "item_price");
    bindEditor(this, "productUom", line, "item_uom");
    bindEditor(this, "productQty", line, "item_qty");
    bindEditor(this, "productDiscount", line, "item_discountperunit");
    bindEditor(this, "ruleEdit", line, "item_discountpercent");
    bindEditor(this, "productNetprice", line, "item_netprice");
    bindEditor(this, "productShipping", line, "item_shipping");
    bindEditor(this, "vatCheckBox", line, "item_vat");
    bindEditor(this, "productVatamt", line, "item_vatamt");
    bindEditor(this, "amountEdit", line, "item_total");
    connectRules();
    m_lineProduct = lines(m_data).value(QStringLiteral("item_id"));

    connect(ui->newProductButton, &QPushButton::clicked, this, [this] { newProduct(); });
    connect(ui->saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(ui->cancelButton, &QPushButton::clicked, this, [this] { cancel(); });

    // The fields need their room whatever the desktop's font; the dialog keeps a fixed size.
    setFixedSize(size().expandedTo(sizeHint()));
}

InvoiceLineDialog::~InvoiceLineDialog()
{
    delete ui;
}

int InvoiceLineDialog::customerDiscount() const
{
    return m_customerDiscount;
}

bool InvoiceLineDialog::vatChecked() const
{
    return ui->vatCheckBox->isChecked();
}

void InvoiceLineDialog::connectRules()
{
    // Only a change the user makes runs a rule: the editors tell of those alone,
    // and what a rule writes reaches the editors as a change of the row, not of the user.
    connect(ui->productLookup, &editors::DBLookupComboBox::committed, this,
            [this] { ui::runCommand([this] { applyChosenProduct(); }); });
    auto recalc = [this] { ui::runCommand([this] { recalcLine(lines(m_data), vatChecked()); }); };
    // Quantity and shipping go through their rule before they reach the line: a value
    // that makes a line that is refused never stands in the field's column.
    ui->productQty->setRule([this](db::DataSet& line, QString& text) {
        applyQuantity(line, editors::numberFromText(line.field(QStringLiteral("item_qty")), text),
                      vatChecked());
    });
    ui->productShipping->setRule([this](db::DataSet& line, QString& text) {
        applyShipping(line, editors::numberFromText(line.field(QStringLiteral("item_shipping")), text),
                      vatChecked());
    });
    connect(ui->productVatamt, &editors::DBEdit::committed, this, recalc);
    connect(ui->vatCheckBox, &editors::DBCheckBox::committed, this, recalc);
    ui->productDiscount->setRule(
        [this](db::DataSet& line, QString& text) { applyDiscountPerUnit(line, text, vatChecked()); });
    ui->ruleEdit->setRule(
        [this](db::DataSet& line, QString& text) { applyDiscountPercent(line, text, vatChecked()); });
}

void InvoiceLineDialog::newProduct()
{
    ui::runCommand([this] {
        m_data.products->insert();
        ProductDialog dialog(m_data, this);
        const int result = ui::messages().execModal(&dialog);
        // A product saved here is the line's product, as if chosen in the list. One
        // abandoned changes nothing: the line keeps the product it had.
        if (result == QDialog::Accepted && lines(m_data).isEditing())
            applyChosenProduct();
    });
}

void InvoiceLineDialog::applyChosenProduct()
{
    try {
        applyProductToLine(lines(m_data), *m_data.products, customerDiscount());
    } catch (const db::DbError&) {
        // A product the line refuses (a price below 0) is not the line's product: the
        // lookup has already written its id, which goes back to the line's own.
        if (lines(m_data).isEditing() && lines(m_data).value(QStringLiteral("item_id")) != m_lineProduct)
            lines(m_data).setValue(QStringLiteral("item_id"), m_lineProduct);
        throw;
    }
    m_lineProduct = lines(m_data).value(QStringLiteral("item_id"));
    // The line keeps only the beginning of a long unit: the user is told now, not on the printout.
    const QString note = shortenedUnitNote(*m_data.products, lines(m_data));
    if (!note.isEmpty() && lines(m_data).asString("item_id") == m_data.products->asString("product_id"))
        ui::messages().warning(note);
}

void InvoiceLineDialog::save()
{
    ui::runCommand([this] {
        // A value typed just before a shortcut key is written (and its rule run) first.
        if (!editors::commitEditors(this))
            return;
        db::DataSet& line = lines(m_data);
        // A number in use is said first: the lines of that other invoice are none of this one's.
        invoice::checkInvoiceNumber(*m_data.invoices);
        if (line.isEditing()) {
            const QString product = line.asString("item_id");
            if (product.isEmpty())
                throw db::DbError(QStringLiteral("Choose a product for this line."));
            // The invoice's lines stand under its stored number until the invoice is stored.
            const QString invoice = invoice::storedInvoiceNumber(*m_data.invoices);
            if (line.state() == db::DataSetState::Insert) {
                if (m_data.productAlreadyOnInvoice(invoice, product) > 0) {
                    const QString question = QStringLiteral("Cannot add item because already have this "
                                                            "product,\nDo you want to edit item:") +
                                             product + QStringLiteral("?");
                    if (ui::messages().confirm(question)) {
                        line.cancel();
                        invoice::locateLine(line, product);
                        line.edit();
                    }
                    return;
                }
            } else {
                const QString storedProduct =
                    line.storedValue(line.currentRow(), line.checkedFieldIndex("item_id")).toString();
                if (product != storedProduct && m_data.productAlreadyOnInvoice(invoice, product) > 0)
                    throw db::DbError(QStringLiteral("This invoice already has a line for product %1. Choose "
                                                     "another product, or edit that line instead.")
                                          .arg(product));
            }
        }
        invoice::saveInvoiceLine(m_data);
        accept();
    });
}

void InvoiceLineDialog::cancel()
{
    reject();
}

void InvoiceLineDialog::done(int result)
{
    // Cancel, Escape and the close box all drop the line's changes: a line left in
    // editing would be stored unseen by whatever moved the line table next.
    if (result != QDialog::Accepted && lines(m_data).isEditing())
        ui::runCommand([this] { lines(m_data).cancel(); });
    QDialog::done(result);
}
