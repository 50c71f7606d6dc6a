#include "masterdata/customer_dialog.h"

#include "data/data_module.h"
#include "data/tax_branch.h"
#include "masterdata/record_dialog_close.h"
#include "platform/db/display_format.h"
#include "platform/db/errors.h"
#include "platform/editors/db_lookup_combo_box.h"
#include "platform/ui/message_service.h"
#include "platform/ui/window_placement.h"
#include "ui_customer_dialog.h"

using editors::bindEditor;

CustomerDialog::CustomerDialog(DataModule& data, QWidget* parent)
    : QDialog(parent), m_data(data), ui(new Ui::CustomerDialog)
{
    ui->setupUi(this);
    ui::centreOnFirstShow(this);
    QPalette white = ui->customerPanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    ui->customerPanel->setPalette(white);

    db::DataSource* customer = m_data.customerSource;
    bindEditor(this, "customerId", customer, "customer_id")->setFieldReadOnly(true);
    bindEditor(this, "customerName", customer, "customer_name");
    bindEditor(this, "customerAddress", customer, "customer_address1");
    bindEditor(this, "customerContact", customer, "customer_person");
    // A tax ID that is not a Thai one is said at once, and kept: foreign buyers have others.
    connect(bindEditor<editors::DBEdit>(this, "customerTaxID", customer, "customer_tax_id"),
            &editors::DBEdit::committed, this,
            [this] { warnAboutTaxId(m_data.customers->asString("customer_tax_id")); });
    bindEditor(this, "customerBranch", customer, "customer_branch_no");
    bindEditor(this, "customerEmail", customer, "customer_email");
    bindEditor(this, "customerPhone", customer, "customer_phone");
    bindEditor(this, "customerFax", customer, "customer_fax");
    bindEditor(this, "customerDiscount", customer, "customer_discount");
    bindEditor<editors::DBLookupComboBox>(this, "customerPayment", customer, "customer_payment")
        ->setLookup(m_data.paymentTermSource, "payment_name", "payment_name",
                    {{"Payment Term", "payment_name", 156}});

    connect(ui->saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(ui->cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    ui::runCommand([this] { setUpWindow(); });
}

CustomerDialog::~CustomerDialog()
{
    delete ui;
}

void CustomerDialog::setUpWindow()
{
    // The payment terms may have changed in the settings since the table was opened,
    // and the invoice editor opens this dialog without the customer list.
    if (m_data.paymentTerms->isOpen())
        m_data.paymentTerms->close();
    m_data.paymentTerms->open();
}

void CustomerDialog::save()
{
    ui::runCommand([this] {
        // A value typed just before a shortcut key is written first; a refused one stops the save.
        if (!editors::commitEditors(this))
            return;
        if (m_data.customers->isEditing()) {
            checkDiscount();
            data::normalizeBranchField(*m_data.customers, QStringLiteral("customer_branch_no"));
            m_data.customers->post();
        }
        accept();
    });
}

void CustomerDialog::checkDiscount()
{
    // Above 100 % every line of the customer's invoices would come out negative.
    const double discount = m_data.customers->asDouble(QStringLiteral("customer_discount"));
    if (discount < 0 || discount > 100)
        throw db::DbError(QStringLiteral("A discount of %1 % is not possible: type a percent from 0 to 100 "
                                         "(0 is no discount).")
                              .arg(db::shortestDecimalText(discount)));
}

void CustomerDialog::cancel()
{
    ui::runCommand([this] {
        if (m_data.customers->isEditing())
            m_data.customers->cancel();
        reject();
    });
}

void CustomerDialog::done(int result)
{
    db::DataSet& row = *m_data.customers;
    if (!masterdata::mayCloseRecordDialog(
            this, row, QStringLiteral("Do you want to save this customer?"),
            [&row, this] {
                checkDiscount();
                row.post();
            },
            result))
        return;
    QDialog::done(result);
}
