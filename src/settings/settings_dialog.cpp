#include "settings/settings_dialog.h"

#include "data/app_settings.h"
#include "data/data_module.h"
#include "data/tax_branch.h"
#include "platform/db/display_format.h"
#include "platform/db/errors.h"
#include "platform/editors/db_combo_box.h"
#include "platform/editors/db_edit.h"
#include "platform/report/picture_file.h"
#include "platform/ui/message_service.h"
#include "platform/ui/window_placement.h"
#include "settings/settings_checks.h"
#include "settings/settings_lists.h"
#include "ui_settings_dialog.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <initializer_list>

namespace {

// The settings row a first run creates starts from the built-in settings, so
// that a user who changes one thing keeps the rest (an empty VAT rate would be
// 0 %, empty numbering would refuse every new customer).
void fillWithBuiltInSettings(db::DataSet& config)
{
    // The company's own data start empty: the built-in texts ("Your Company Name" ...) are
    // shown as placeholders in their fields and never stored, or they would print on a
    // tax invoice as if they were the company's.
    const TAppSettings d = BuiltInSettings();
    const std::initializer_list<std::pair<const char*, QVariant>> values = {
        {"ad_info", d.ad_info},
        {"vat_name", d.vat_name},
        {"vat_rate", d.vat_rate},
        {"default_discount", d.default_discount},
        {"uses_tax_all", d.uses_tax_all},
        {"format_price", d.format_price},
        {"format_qty", d.format_qty},
        {"format_date", d.format_date},
        {"font_name", d.font_name},
        {"font_size", d.font_size},
        {"font_bold", d.font_bold},
        {"invoice_prefix", d.invoice_prefix},
        {"customer_prefix", d.customer_prefix},
        {"product_prefix", d.product_prefix},
        {"startinvoice_no", d.startinvoice_no},
        {"startcustomer_no", d.startcustomer_no},
        {"startproduct_no", d.startproduct_no},
        {"invoice_header", d.invoice_header},
        {"email_sender", d.email_sender},
    };
    for (const auto& [name, value] : values)
        if (config.fieldIndex(QString::fromLatin1(name)) >= 0)
            config.setValue(QString::fromLatin1(name), value);
}

// The width of the narrowest column an id is stored in, as the data module's
// datasets declare it; 0 when none declares one.
int narrowestIdColumn(std::initializer_list<std::pair<db::DataSet*, const char*>> columns)
{
    int narrowest = 0;
    for (const auto& [set, name] : columns) {
        if (!set->isOpen())
            set->open();
        const int field = set->fieldIndex(QString::fromLatin1(name));
        const int size = field >= 0 ? set->fields()[field].size : 0;
        if (size > 0 && (narrowest == 0 || size < narrowest))
            narrowest = size;
    }
    return narrowest;
}

// Refuses numbering the ids cannot follow: a beginning number that is not
// digits, or a prefix and beginning number too long for the id columns.
void checkNumbering(const db::DataSet& config)
{
    struct Series
    {
        QString name;
        const char* prefix;
        const char* start;
        int width;
    };
    // Customer and product ids are copied into invoices and their lines, so
    // those columns bound them too.
    const Series series[] = {
        {QStringLiteral("invoice"), "invoice_prefix", "startinvoice_no",
         narrowestIdColumn({{Dtmd->ADOTbInvoice, "invoice_id"}, {Dtmd->ADOTbInvoiceDetail, "invoice_id"}})},
        {QStringLiteral("product"), "product_prefix", "startproduct_no",
         narrowestIdColumn({{Dtmd->ADOTbProduct, "product_id"}, {Dtmd->ADOTbInvoiceDetail, "item_id"}})},
        {QStringLiteral("customer"), "customer_prefix", "startcustomer_no",
         narrowestIdColumn({{Dtmd->ADOTbCustomer, "customer_id"}, {Dtmd->ADOTbInvoice, "customer_id"}})},
    };
    for (const Series& s : series) {
        const QString problem =
            settings::numberingProblem(s.name, config.asString(QString::fromLatin1(s.prefix)),
                                       config.asString(QString::fromLatin1(s.start)), s.width);
        if (!problem.isEmpty())
            throw db::DbError(problem);
    }
}

// Refuses a logo path typed by hand that names a file which is no picture. A path to no
// file at all is kept: it may name a file of another computer, and prints no logo.
void checkLogo(const db::DataSet& config)
{
    const QString logo = config.asString(QStringLiteral("invoice_logo"));
    if (!logo.isEmpty() && QFileInfo(logo).isFile())
        report::loadPicture(logo);
}

} // namespace

using editors::bindEditor;

TFConfig::TFConfig(QWidget* parent) : QDialog(parent), ui(new Ui::TFConfig)
{
    ui->setupUi(this);
    ui::centreOnFirstShow(this);
    for (QWidget* page : {ui->tscompany, ui->tspreference, ui->tscustomize}) {
        page->setAutoFillBackground(true);
        QPalette white = page->palette();
        white.setColor(QPalette::Window, Qt::white);
        page->setPalette(white);
    }

    db::DataSource* config = Dtmd->DtsConfig;
    bindEditor(this, "dbedcompany_name", config, "company_name");
    bindEditor(this, "dbmmcompany_address", config, "address1");
    connect(bindEditor<editors::DBEdit>(this, "dbedcompany_taxid", config, "tax_id"),
            &editors::DBEdit::committed, this, [] { WarnAboutTaxId(Dtmd->ADOTbConfig->asString("tax_id")); });
    bindEditor(this, "dbedcompany_branch", config, "branch_no");
    bindEditor(this, "dbedcompany_email", config, "email");
    // What belongs in the company's fields is shown in them while they are empty, and
    // goes as soon as the user types: it is never a value.
    const TAppSettings samples = BuiltInSettings();
    ui->dbedcompany_name->setPlaceholderText(samples.company_name);
    ui->dbmmcompany_address->setPlaceholderText(samples.address1);
    ui->dbedcompany_taxid->setPlaceholderText(samples.tax_id);
    ui->dbedcompany_email->setPlaceholderText(samples.email);
    auto* logo = bindEditor<editors::DBEdit>(this, "dbedcompany_logo", config, "invoice_logo");
    bindEditor(this, "dbeddefault_tax", config, "vat_rate");
    bindEditor(this, "dbeddefault_formatprice", config, "format_price");
    bindEditor(this, "dbeddefault_formatnumber", config, "format_qty");
    bindEditor(this, "dbeddefault_formatdate", config, "format_date");
    bindEditor(this, "dbedinvoice_prefix", config, "invoice_prefix");
    bindEditor(this, "dbedinvoiceno_begin", config, "startinvoice_no");
    bindEditor(this, "dbedproduct_prefix", config, "product_prefix");
    bindEditor(this, "dbedproductno_begin", config, "startproduct_no");
    bindEditor(this, "dbedcustomer_prefix", config, "customer_prefix");
    bindEditor(this, "dbedcustomerno_begin", config, "startcustomer_no");

    // A path typed by hand shows its picture as well, quietly, as at opening.
    connect(logo, &editors::DBEdit::committed, this,
            [this] { showLogoIfPresent(Dtmd->ADOTbConfig->asString("invoice_logo")); });
    settings::AddListGrid(ui->cxGrid1, Dtmd->DtsShipping,
                          {{QStringLiteral("Shipping Name"), "shipping_name", 200}},
                          {"New", "Delete", "Edit", "Save", "Cancel", "Refresh"});
    settings::AddListGrid(
        ui->cxGrid2, Dtmd->DtsPayment,
        {{QStringLiteral("Payment Name"), "payment_name", 150}, {QStringLiteral("Day"), "payment_day", 50}},
        {"Insert", "Delete", "Edit", "Save", "Cancel", "Refresh"});

    connect(ui->RzBitBtn6, &QPushButton::clicked, this, [this] { RzBitBtn6Click(); });
    connect(ui->btn_save, &QPushButton::clicked, this, [this] { btn_saveClick(); });
    connect(ui->btn_cancel, &QPushButton::clicked, this, [this] { btn_cancelClick(); });
    ui::runCommand([this] { FormCreate(); });
}

TFConfig::~TFConfig()
{
    delete ui;
}

QWidget* TFConfig::shippingGridContainer() const
{
    return ui->cxGrid1;
}

QWidget* TFConfig::paymentGridContainer() const
{
    return ui->cxGrid2;
}

void TFConfig::FormCreate()
{
    ui->pgc_config->setCurrentWidget(ui->tscompany);
    // Reopening drops whatever an earlier visit left unsaved; the dialog shows the tables.
    for (db::DataSet* set : {Dtmd->ADOTbConfig, Dtmd->ADOTbPayment, Dtmd->ADOTbShipping}) {
        if (set->isOpen())
            set->close();
        set->open();
    }
    db::DataSet* config = Dtmd->ADOTbConfig;
    if (config->isEmpty()) {
        config->insert();
        fillWithBuiltInSettings(*config);
    }
    showLogoIfPresent(AppSettings.invoice_logo);
    fillFormatExamples();
    // What is typed first goes into the first field, not to the tab bar.
    ui->dbedcompany_name->setFocus(Qt::OtherFocusReason);
}

void TFConfig::done(int result)
{
    // The lists store their rows as they are edited, so a row still being edited
    // is stored when the dialog closes. One the table refuses (a name already
    // listed) keeps the dialog open after "Save Config": the user has read why and
    // can put it right. Cancel, Escape and the close box drop it instead: the user
    // has seen the refusal and chose to leave. A new row into which nothing was
    // typed is dropped, as when the grid leaves it.
    for (db::DataSet* list :
         {static_cast<db::DataSet*>(Dtmd->ADOTbShipping), static_cast<db::DataSet*>(Dtmd->ADOTbPayment)}) {
        if (list->isUntouchedInsert())
            list->cancel();
        if (!list->isEditing())
            continue;
        if (result == QDialog::Accepted) {
            if (!ui::runCommand([list] { list->post(); }))
                return;
            continue;
        }
        try {
            list->post();
        } catch (const db::DbError&) {
            ui::runCommand([list] { list->cancel(); });
        }
    }
    QDialog::done(result);
}

void TFConfig::fillFormatExamples()
{
    // The formats in force, not the ones chosen in the lists: the examples change
    // only when the dialog is opened again after a save.
    ui->lbpriceformat->setText(QStringLiteral("Ex:") + db::formatNumber(1000, AppSettings.format_price));
    ui->lbnumformat->setText(QStringLiteral("Ex:") + db::formatNumber(1000, AppSettings.format_qty));
    ui->lbdateformat->setText(QStringLiteral("Ex:") +
                              db::formatDate(QDate::currentDate(), AppSettings.format_date));
}

void TFConfig::showLogoIfPresent(const QString& fileName)
{
    // A missing or unreadable logo leaves the preview empty without a word: the
    // setting may name a file of another computer.
    ui->img_logo->clear();
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return;
    const QImage picture = QImageReader(fileName).read();
    if (!picture.isNull())
        ui->img_logo->setPixmap(QPixmap::fromImage(picture));
}

void TFConfig::RzBitBtn6Click()
{
    ui::runCommand([this] {
        // What was typed in the other fields is written first: the row is then edited by code.
        if (!editors::commitEditors(this))
            return;
        const QString chosen = ui::messages().openFileName(this, QStringLiteral("Open"));
        if (chosen.isEmpty())
            return;
        // A file that is no picture is refused when it is chosen, with the reason, and the
        // setting keeps its logo; stored, it would stop every print of an invoice later.
        const QImage picture = report::loadPicture(chosen);
        if (!Dtmd->ADOTbConfig->isEditing())
            Dtmd->ADOTbConfig->edit();
        Dtmd->ADOTbConfig->setValue("invoice_logo", QFileInfo(chosen).absoluteFilePath());
        ui->img_logo->setPixmap(QPixmap::fromImage(picture));
    });
}

void TFConfig::btn_saveClick()
{
    // When the row cannot be written the error box says why and the dialog stays
    // open with the row still being edited, so nothing typed is lost.
    ui::runCommand([this] {
        if (!editors::commitEditors(this))
            return;
        if (Dtmd->ADOTbConfig->isEditing()) {
            checkNumbering(*Dtmd->ADOTbConfig);
            checkLogo(*Dtmd->ADOTbConfig);
            data::NormalizeBranchField(*Dtmd->ADOTbConfig, QStringLiteral("branch_no"));
            Dtmd->ADOTbConfig->post();
        }
        LoadSettings();
        // Reopened, the invoice datasets take the new display formats.
        for (db::DataSet* set : {Dtmd->ADOTbInvoice, Dtmd->ADOTbInvoiceDetail}) {
            if (set->isOpen())
                set->close();
            set->open();
        }
        accept();
    });
}

void TFConfig::btn_cancelClick()
{
    ui::runCommand([this] {
        if (Dtmd->ADOTbConfig->isEditing())
            Dtmd->ADOTbConfig->cancel();
        reject();
    });
}
