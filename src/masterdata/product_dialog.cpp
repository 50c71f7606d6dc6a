/*
 * Edits one product row of the shared product dataset through editors bound to the product data
 * source, with the product id shown read-only. Save writes any pending editor value, posts the row
 * if it is still in editing, and accepts. Cancel drops the edit and rejects. Every way of closing,
 * including the accept or reject from these buttons, goes through done. done calls
 * masterdata::mayCloseRecordDialog with a callback that posts the row, and the dialog closes only
 * if that call allows it.
 */
#include "masterdata/product_dialog.h"

#include "data/data_module.h"
#include "masterdata/record_dialog_close.h"
#include "platform/editors/data_aware_editor.h"
#include "platform/ui/message_service.h"
#include "platform/ui/window_placement.h"
#include "ui_product_dialog.h"

using editors::bindEditor;

ProductDialog::ProductDialog(DataModule& data, QWidget* parent)
    : QDialog(parent), m_data(data), ui(new Ui::ProductDialog)
{
    ui->setupUi(this);
    ui::centreOnFirstShow(this);
    QPalette white = ui->productPanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    ui->productPanel->setPalette(white);

    db::DataSource* product = m_data.productSource;
    // The id field is read-only.
    bindEditor(this, "productId", product, "product_id")->setFieldReadOnly(true);
    bindEditor(this, "productName", product, "product_name");
    bindEditor(this, "productDesc", product, "product_desc");
    bindEditor(this, "productCost", product, "product_cost");
    bindEditor(this, "productPrice", product, "product_price");
    bindEditor(this, "vatCheckBox", product, "product_taxable");
    bindEditor(this, "productUom", product, "product_uom");

    connect(ui->saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(ui->cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
}

ProductDialog::~ProductDialog()
{
    delete ui;
}

void ProductDialog::save()
{
    ui::runCommand([this] {
        // A value typed just before a shortcut key is written first; a refused one
        // (a cost of 12.5, say) stops the save with the row still being edited.
        if (!editors::commitEditors(this))
            return;
        // Posting only while in editing allows the dialog to close on a row that has already been
        // posted.
        if (m_data.products->isEditing())
            m_data.products->post();
        accept();
    });
}

void ProductDialog::cancel()
{
    ui::runCommand([this] {
        // Cancelling an edit that is still open ensures done later finds no pending changes to ask
        // about.
        if (m_data.products->isEditing())
            m_data.products->cancel();
        reject();
    });
}

void ProductDialog::done(int result)
{
    db::DataSet& row = *m_data.products;
    // The save question and the posting callback are passed to the shared close rule. If it
    // returns false the dialog stays open with the row unchanged.
    if (!masterdata::mayCloseRecordDialog(
            this, row, QStringLiteral("Do you want to save this product?"), [&row] { row.post(); }, result))
        return;
    QDialog::done(result);
}
