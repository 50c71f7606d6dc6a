#include "settings/settings_dialog.h"
#include "settings/language_choice.h"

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

#include <QCoreApplication>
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
    const AppSettings d = builtInSettings();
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
void checkNumbering(DataModule& data, const db::DataSet& config)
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
        {QCoreApplication::translate("SettingsDialog", "invoice"), "invoice_prefix", "startinvoice_no",
         narrowestIdColumn({{data.invoices, "invoice_id"}, {data.invoiceLines, "invoice_id"}})},
        {QCoreApplication::translate("SettingsDialog", "product"), "product_prefix", "startproduct_no",
         narrowestIdColumn({{data.products, "product_id"}, {data.invoiceLines, "item_id"}})},
        {QCoreApplication::translate("SettingsDialog", "customer"), "customer_prefix", "startcustomer_no",
         narrowestIdColumn({{data.customers, "customer_id"}, {data.invoices, "customer_id"}})},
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

SettingsDialog::SettingsDialog(DataModule& data, QWidget* parent)
    : QDialog(parent), m_data(data), ui(new Ui::SettingsDialog)
{
    ui->setupUi(this);
    ui::centreOnFirstShow(this);
    for (QWidget* page : {ui->companyPage, ui->preferencePage, ui->customizePage}) {
        page->setAutoFillBackground(true);
        QPalette white = page->palette();
        white.setColor(QPalette::Window, Qt::white);
        page->setPalette(white);
    }

    db::DataSource* config = m_data.configSource;
    bindEditor(this, "companyName", config, "company_name");
    bindEditor(this, "companyAddress", config, "address1");
    connect(bindEditor<editors::DBEdit>(this, "companyTaxid", config, "tax_id"), &editors::DBEdit::committed,
            this, [this] { warnAboutTaxId(m_data.config->asString("tax_id")); });
    bindEditor(this, "companyBranch", config, "branch_no");
    bindEditor(this, "companyEmail", config, "email");
    // What belongs in the company's fields is shown in them while they are empty, and
    // goes as soon as the user types: it is never a value.
    ui->companyName->setPlaceholderText(tr("Your Company Name"));
    ui->companyAddress->setPlaceholderText(tr("Your Company Address"));
    ui->companyTaxid->setPlaceholderText(tr("Your TAX ID"));
    ui->companyEmail->setPlaceholderText(tr("Your Company E-mail"));
    auto* logo = bindEditor<editors::DBEdit>(this, "companyLogo", config, "invoice_logo");
    bindEditor(this, "defaultTax", config, "vat_rate");
    bindEditor(this, "defaultFormatprice", config, "format_price");
    bindEditor(this, "defaultFormatnumber", config, "format_qty");
    bindEditor(this, "defaultFormatdate", config, "format_date");
    bindEditor(this, "invoicePrefix", config, "invoice_prefix");
    bindEditor(this, "invoicenoBegin", config, "startinvoice_no");
    bindEditor(this, "productPrefix", config, "product_prefix");
    bindEditor(this, "productnoBegin", config, "startproduct_no");
    bindEditor(this, "customerPrefix", config, "customer_prefix");
    bindEditor(this, "customernoBegin", config, "startcustomer_no");

    // A path typed by hand shows its picture as well, quietly, as at opening.
    connect(logo, &editors::DBEdit::committed, this,
            [this] { showLogoIfPresent(m_data.config->asString("invoice_logo")); });
    settings::addListGrid(
        ui->shippingGridFrame, m_data.shippingMethodSource,
        {{QCoreApplication::translate("SettingsDialog", "Shipping Name"), "shipping_name", 200}},
        {tr("New"), tr("Delete"), tr("Edit"), tr("Save"), tr("Cancel"), tr("Refresh")});
    settings::addListGrid(
        ui->paymentGridFrame, m_data.paymentTermSource,
        {{QCoreApplication::translate("SettingsDialog", "Payment Name"), "payment_name", 150},
         {QCoreApplication::translate("SettingsDialog", "Day"), "payment_day", 50}},
        {tr("Insert"), tr("Delete"), tr("Edit"), tr("Save"), tr("Cancel"), tr("Refresh")});

    connect(ui->chooseLogoButton, &QPushButton::clicked, this, [this] { chooseLogo(); });
    connect(ui->saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(ui->cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    ui::runCommand([this] { setUpWindow(); });
}

SettingsDialog::~SettingsDialog()
{
    delete ui;
}

QWidget* SettingsDialog::shippingGridContainer() const
{
    return ui->shippingGridFrame;
}

QWidget* SettingsDialog::paymentGridContainer() const
{
    return ui->paymentGridFrame;
}

void SettingsDialog::setUpWindow()
{
    ui->settingsPages->setCurrentWidget(ui->companyPage);
    // Reopening drops whatever an earlier visit left unsaved; the dialog shows the tables.
    for (db::DataSet* set : {m_data.config, m_data.paymentTerms, m_data.shippingMethods}) {
        if (set->isOpen())
            set->close();
        set->open();
    }
    db::DataSet* config = m_data.config;
    if (config->isEmpty()) {
        config->insert();
        fillWithBuiltInSettings(*config);
    }
    showLogoIfPresent(g_settings.invoice_logo);
    fillFormatExamples();
    settings::fillLanguageChoice(*ui->languageChoice);
    // What is typed first goes into the first field, not to the tab bar.
    ui->companyName->setFocus(Qt::OtherFocusReason);
}

void SettingsDialog::done(int result)
{
    // The lists store their rows as they are edited, so a row still being edited
    // is stored when the dialog closes. One the table refuses (a name already
    // listed) keeps the dialog open after "Save Config": the user has read why and
    // can put it right. Cancel, Escape and the close box drop it instead: the user
    // has seen the refusal and chose to leave. A new row into which nothing was
    // typed is dropped, as when the grid leaves it.
    for (db::DataSet* list : {static_cast<db::DataSet*>(m_data.shippingMethods),
                              static_cast<db::DataSet*>(m_data.paymentTerms)}) {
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

void SettingsDialog::fillFormatExamples()
{
    // The formats in force, not the ones chosen in the lists: the examples change
    // only when the dialog is opened again after a save.
    ui->priceformatLabel->setText(QCoreApplication::translate("SettingsDialog", "Ex:") +
                                  db::formatNumber(1000, g_settings.format_price));
    ui->numformatLabel->setText(QCoreApplication::translate("SettingsDialog", "Ex:") +
                                db::formatNumber(1000, g_settings.format_qty));
    ui->dateformatLabel->setText(QCoreApplication::translate("SettingsDialog", "Ex:") +
                                 db::formatDate(QDate::currentDate(), g_settings.format_date));
}

void SettingsDialog::showLogoIfPresent(const QString& fileName)
{
    // A missing or unreadable logo leaves the preview empty without a word: the
    // setting may name a file of another computer.
    ui->logoPicture->clear();
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return;
    const QImage picture = QImageReader(fileName).read();
    if (!picture.isNull())
        ui->logoPicture->setPixmap(QPixmap::fromImage(picture));
}

void SettingsDialog::chooseLogo()
{
    ui::runCommand([this] {
        // What was typed in the other fields is written first: the row is then edited by code.
        if (!editors::commitEditors(this))
            return;
        const QString chosen =
            ui::messages().openFileName(this, QCoreApplication::translate("SettingsDialog", "Open"));
        if (chosen.isEmpty())
            return;
        // A file that is no picture is refused when it is chosen, with the reason, and the
        // setting keeps its logo; stored, it would stop every print of an invoice later.
        const QImage picture = report::loadPicture(chosen);
        if (!m_data.config->isEditing())
            m_data.config->edit();
        m_data.config->setValue("invoice_logo", QFileInfo(chosen).absoluteFilePath());
        ui->logoPicture->setPixmap(QPixmap::fromImage(picture));
    });
}

void SettingsDialog::save()
{
    // When the row cannot be written the error box says why and the dialog stays
    // open with the row still being edited, so nothing typed is lost.
    ui::runCommand([this] {
        if (!editors::commitEditors(this))
            return;
        if (m_data.config->isEditing()) {
            checkNumbering(m_data, *m_data.config);
            checkLogo(*m_data.config);
            data::normalizeBranchField(*m_data.config, QStringLiteral("branch_no"));
            m_data.config->post();
        }
        loadSettings(m_data);
        // Reopened, the invoice datasets take the new display formats.
        for (db::DataSet* set : {m_data.invoices, m_data.invoiceLines}) {
            if (set->isOpen())
                set->close();
            set->open();
        }
        // The language is the user's own, kept beside the program's other per-user files;
        // the settings row is stored already, so a file that cannot be written only warns.
        if (!settings::keepChosenLanguage(*ui->languageChoice))
            ui::messages().warning(
                tr("The language could not be kept for the next start: %1 cannot be written.")
                    .arg(data::userSettingsFile()));
        accept();
    });
}

void SettingsDialog::cancel()
{
    ui::runCommand([this] {
        if (m_data.config->isEditing())
            m_data.config->cancel();
        reject();
    });
}
