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
    return *Dtmd->ADOTbInvoiceDetail;
}

} // namespace

TFInvoiceDetail::TFInvoiceDetail(QWidget* parent) : QDialog(parent), ui(new Ui::TFInvoiceDetail)
{
    ui->setupUi(this);
    ui::centreOnFirstShow(this);
    QPalette white = ui->pnl_item->palette();
    white.setColor(QPalette::Window, Qt::white);
    ui->pnl_item->setPalette(white);

    db::DataSource* line = Dtmd->DtsInvoiceDetail;
    bindEditor<editors::DBLookupComboBox>(this, "dblproduct_id", line, "item_id")
        ->setLookup(Dtmd->DtsProduct, "product_id", "product_name",
                    {{"Product ID", "product_id", 100},
                     {"Product Name", "product_name", 220},
                     {"Price", "product_price", 100}});
    bindEditor(this, "dbedproduct_price", line, "item_price");
    bindEditor(this, "dbedproduct_uom", line, "item_uom");
    bindEditor(this, "dbedproduct_qty", line, "item_qty");
    bindEditor(this, "dbedproduct_discount", line, "item_discountperunit");
    bindEditor(this, "cxDBTextEdit1", line, "item_discountpercent");
    bindEditor(this, "dbedproduct_netprice", line, "item_netprice");
    bindEditor(this, "dbedproduct_shipping", line, "item_shipping");
    bindEditor(this, "cbvat", line, "item_vat");
    bindEditor(this, "dbedproduct_vatamt", line, "item_vatamt");
    bindEditor(this, "dbedamt", line, "item_total");
    ConnectRules();
    m_lineProduct = lines().value(QStringLiteral("item_id"));

    connect(ui->btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(ui->btn_save, &QPushButton::clicked, this, [this] { btn_saveClick(); });
    connect(ui->btn_cancel, &QPushButton::clicked, this, [this] { btn_cancelClick(); });

    // The fields need their room whatever the desktop's font; the dialog keeps a fixed size.
    setFixedSize(size().expandedTo(sizeHint()));
}

TFInvoiceDetail::~TFInvoiceDetail()
{
    delete ui;
}

int TFInvoiceDetail::CustomerDiscount()
{
    return FInvoice ? FInvoice->CustomerDiscount : 0;
}

bool TFInvoiceDetail::VatChecked() const
{
    return ui->cbvat->isChecked();
}

void TFInvoiceDetail::ConnectRules()
{
    // Only a change the user makes runs a rule: the editors tell of those alone,
    // and what a rule writes reaches the editors as a change of the row, not of the user.
    connect(ui->dblproduct_id, &editors::DBLookupComboBox::committed, this,
            [this] { ui::runCommand([this] { ApplyChosenProduct(); }); });
    auto recalc = [this] { ui::runCommand([this] { RecalcLine(lines(), VatChecked()); }); };
    // Quantity and shipping go through their rule before they reach the line: a value
    // that makes a line that is refused never stands in the field's column.
    ui->dbedproduct_qty->setRule([this](db::DataSet& line, QString& text) {
        ApplyQuantity(line, editors::numberFromText(line.field(QStringLiteral("item_qty")), text),
                      VatChecked());
    });
    ui->dbedproduct_shipping->setRule([this](db::DataSet& line, QString& text) {
        ApplyShipping(line, editors::numberFromText(line.field(QStringLiteral("item_shipping")), text),
                      VatChecked());
    });
    connect(ui->dbedproduct_vatamt, &editors::DBEdit::committed, this, recalc);
    connect(ui->cbvat, &editors::DBCheckBox::committed, this, recalc);
    ui->dbedproduct_discount->setRule(
        [this](db::DataSet& line, QString& text) { ApplyDiscountPerUnit(line, text, VatChecked()); });
    ui->cxDBTextEdit1->setRule(
        [this](db::DataSet& line, QString& text) { ApplyDiscountPercent(line, text, VatChecked()); });
}

void TFInvoiceDetail::btnAddClick()
{
    ui::runCommand([this] {
        Dtmd->ADOTbProduct->insert();
        TFNewProduct dialog(this);
        const int result = ui::messages().execModal(&dialog);
        // A product saved here is the line's product, as if chosen in the list. One
        // abandoned changes nothing: the line keeps the product it had.
        if (result == QDialog::Accepted && lines().isEditing())
            ApplyChosenProduct();
    });
}

void TFInvoiceDetail::ApplyChosenProduct()
{
    try {
        ApplyProductToLine(lines(), *Dtmd->ADOTbProduct, CustomerDiscount());
    } catch (const db::DbError&) {
        // A product the line refuses (a price below 0) is not the line's product: the
        // lookup has already written its id, which goes back to the line's own.
        if (lines().isEditing() && lines().value(QStringLiteral("item_id")) != m_lineProduct)
            lines().setValue(QStringLiteral("item_id"), m_lineProduct);
        throw;
    }
    m_lineProduct = lines().value(QStringLiteral("item_id"));
    // The line keeps only the beginning of a long unit: the user is told now, not on the printout.
    const QString note = ShortenedUnitNote(*Dtmd->ADOTbProduct, lines());
    if (!note.isEmpty() && lines().asString("item_id") == Dtmd->ADOTbProduct->asString("product_id"))
        ui::messages().warning(note);
}

void TFInvoiceDetail::btn_saveClick()
{
    ui::runCommand([this] {
        // A value typed just before a shortcut key is written (and its rule run) first.
        if (!editors::commitEditors(this))
            return;
        db::DataSet& line = lines();
        // A number in use is said first: the lines of that other invoice are none of this one's.
        invoice::CheckInvoiceNumber(*Dtmd->ADOTbInvoice);
        if (line.isEditing()) {
            const QString product = line.asString("item_id");
            if (product.isEmpty())
                throw db::DbError(QStringLiteral("Choose a product for this line."));
            // The invoice's lines stand under its stored number until the invoice is stored.
            const QString invoice = invoice::StoredInvoiceNumber(*Dtmd->ADOTbInvoice);
            if (line.state() == db::DataSetState::Insert) {
                if (Dtmd->ProductAlreadyOnInvoice(invoice, product) > 0) {
                    const QString question = QStringLiteral("Cannot add item because already have this "
                                                            "product,\nDo you want to edit item:") +
                                             product + QStringLiteral("?");
                    if (ui::messages().confirm(question)) {
                        line.cancel();
                        invoice::LocateLine(line, product);
                        line.edit();
                    }
                    return;
                }
            } else {
                const QString storedProduct =
                    line.storedValue(line.currentRow(), line.checkedFieldIndex("item_id")).toString();
                if (product != storedProduct && Dtmd->ProductAlreadyOnInvoice(invoice, product) > 0)
                    throw db::DbError(QStringLiteral("This invoice already has a line for product %1. Choose "
                                                     "another product, or edit that line instead.")
                                          .arg(product));
            }
        }
        invoice::SaveInvoiceLine();
        accept();
    });
}

void TFInvoiceDetail::btn_cancelClick()
{
    reject();
}

void TFInvoiceDetail::done(int result)
{
    // Cancel, Escape and the close box all drop the line's changes: a line left in
    // editing would be stored unseen by whatever moved the line table next.
    if (result != QDialog::Accepted && lines().isEditing())
        ui::runCommand([] { lines().cancel(); });
    QDialog::done(result);
}
