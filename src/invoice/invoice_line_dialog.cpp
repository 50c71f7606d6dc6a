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

db::DataSet& lines()
{
    return *Dtmd->invoiceLines;
}

} // namespace

InvoiceLineDialog::InvoiceLineDialog(QWidget* parent) : QDialog(parent), ui(new Ui::InvoiceLineDialog)
{
    ui->setupUi(this);
    ui::centreOnFirstShow(this);
    QPalette white = ui->itemPanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    ui->itemPanel->setPalette(white);

    db::DataSource* line = Dtmd->invoiceLineSource;
    bindEditor<editors::DBLookupComboBox>(this, "productLookup", line, "item_id")
        ->setLookup(Dtmd->productSource, "product_id", "product_name",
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
    m_lineProduct = lines().value(QStringLiteral("item_id"));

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

int InvoiceLineDialog::customerDiscount()
{
    return g_invoiceWindow ? g_invoiceWindow->customerDiscount : 0;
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
    auto recalc = [this] { ui::runCommand([this] { recalcLine(lines(), vatChecked()); }); };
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
        Dtmd->products->insert();
        ProductDialog dialog(this);
        const int result = ui::messages().execModal(&dialog);
        // A product saved here is the line's product, as if chosen in the list. One
        // abandoned changes nothing: the line keeps the product it had.
        if (result == QDialog::Accepted && lines().isEditing())
            applyChosenProduct();
    });
}

void InvoiceLineDialog::applyChosenProduct()
{
    try {
        applyProductToLine(lines(), *Dtmd->products, customerDiscount());
    } catch (const db::DbError&) {
        // A product the line refuses (a price below 0) is not the line's product: the
        // lookup has already written its id, which goes back to the line's own.
        if (lines().isEditing() && lines().value(QStringLiteral("item_id")) != m_lineProduct)
            lines().setValue(QStringLiteral("item_id"), m_lineProduct);
        throw;
    }
    m_lineProduct = lines().value(QStringLiteral("item_id"));
    // The line keeps only the beginning of a long unit: the user is told now, not on the printout.
    const QString note = shortenedUnitNote(*Dtmd->products, lines());
    if (!note.isEmpty() && lines().asString("item_id") == Dtmd->products->asString("product_id"))
        ui::messages().warning(note);
}

void InvoiceLineDialog::save()
{
    ui::runCommand([this] {
        // A value typed just before a shortcut key is written (and its rule run) first.
        if (!editors::commitEditors(this))
            return;
        db::DataSet& line = lines();
        // A number in use is said first: the lines of that other invoice are none of this one's.
        invoice::checkInvoiceNumber(*Dtmd->invoices);
        if (line.isEditing()) {
            const QString product = line.asString("item_id");
            if (product.isEmpty())
                throw db::DbError(QStringLiteral("Choose a product for this line."));
            // The invoice's lines stand under its stored number until the invoice is stored.
            const QString invoice = invoice::storedInvoiceNumber(*Dtmd->invoices);
            if (line.state() == db::DataSetState::Insert) {
                if (Dtmd->productAlreadyOnInvoice(invoice, product) > 0) {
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
                if (product != storedProduct && Dtmd->productAlreadyOnInvoice(invoice, product) > 0)
                    throw db::DbError(QStringLiteral("This invoice already has a line for product %1. Choose "
                                                     "another product, or edit that line instead.")
                                          .arg(product));
            }
        }
        invoice::saveInvoiceLine();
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
    if (result != QDialog::Accepted && lines().isEditing())
        ui::runCommand([] { lines().cancel(); });
    QDialog::done(result);
}
