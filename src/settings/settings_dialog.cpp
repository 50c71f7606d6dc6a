#include "settings/settings_dialog.h"
#include "settings/email_settings_page.h"
#include "settings/language_choice.h"

#include "data/app_settings.h"
#include "data/data_module.h"
#include "data/number_series.h"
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
        {"creditnote_prefix", d.creditnote_prefix},
        {"startcreditnote_no", d.startcreditnote_no},
        {"debitnote_prefix", d.debitnote_prefix},
        {"startdebitnote_no", d.startdebitnote_no},
        {"invoice_header", d.invoice_header},
        // The sender stays empty, as the company's own data do: a sample address
        // would be sent from. The copy goes to the timestamp service.
        {"email_cc", d.email_cc},
        {"email_security", d.email_security},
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
        // Only the declared widths are needed: a closed table (a million lines) stays unread.
        int size = 0;
        for (const db::FieldDef& field : set->fieldsWithoutOpening())
            if (field.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                size = field.size;
        if (size > 0 && (narrowest == 0 || size < narrowest))
            narrowest = size;
    }
    return narrowest;
}

// The names of the series as the settings' messages use them.
const char* const kSeriesNames[] = {
    QT_TRANSLATE_NOOP("SettingsDialog", "invoice"),    QT_TRANSLATE_NOOP("SettingsDialog", "customer"),
    QT_TRANSLATE_NOOP("SettingsDialog", "product"),    QT_TRANSLATE_NOOP("SettingsDialog", "credit note"),
    QT_TRANSLATE_NOOP("SettingsDialog", "debit note"),
};

QString seriesName(const data::NumberSeries& series)
{
    for (const char* name : kSeriesNames)
        if (series.name == QLatin1String(name))
            return QCoreApplication::translate("SettingsDialog", name);
    return series.name;
}

// The width of the narrowest column the ids of a series are stored in. Customer and product
// ids are copied into invoices and their lines, so those columns bound them too; the notes
// are numbered in the invoices' own table.
int idWidthOf(DataModule& data, const data::NumberSeries& series)
{
    if (series.table == QLatin1String("tcustomer"))
        return narrowestIdColumn({{data.customers, "customer_id"}, {data.invoices, "customer_id"}});
    if (series.table == QLatin1String("tproduct"))
        return narrowestIdColumn({{data.products, "product_id"}, {data.invoiceLines, "item_id"}});
    return narrowestIdColumn({{data.invoices, "invoice_id"}, {data.invoiceLines, "invoice_id"}});
}

// Refuses numbering the ids cannot follow: a beginning number that is not
// digits, or a prefix and beginning number too long for the id columns. Every
// series of the program is checked, from the one table of them.
void checkNumbering(DataModule& data, const db::DataSet& config)
{
    for (const data::NumberSeries& series : data::allNumberSeries()) {
        if (config.fieldIndex(series.prefixColumn) < 0 || config.fieldIndex(series.startColumn) < 0)
            continue;
        // A note series left empty numbers under its defaults (CN-0000001), as the settings load it.
        const bool noteSeries = series.table == QLatin1String("tinvoice_master") &&
                                series.prefixColumn != QLatin1String("invoice_prefix");
        if (noteSeries && config.asString(series.prefixColumn).isEmpty() &&
            config.asString(series.startColumn).isEmpty())
            continue;
        const QString problem =
            settings::numberingProblem(seriesName(series), config.asString(series.prefixColumn),
                                       config.asString(series.startColumn), idWidthOf(data, series));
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
    m_emailPage = new EmailSettingsPage(ui->settingsPages);
    ui->settingsPages->addTab(m_emailPage, tr("E-mail"));
    for (QWidget* page :
         {ui->companyPage, ui->preferencePage, ui->customizePage, static_cast<QWidget*>(m_emailPage)}) {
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
    bindEditor(this, "creditnotePrefix", config, "creditnote_prefix");
    bindEditor(this, "creditnoteBegin", config, "startcreditnote_no");
    bindEditor(this, "debitnotePrefix", config, "debitnote_prefix");
    bindEditor(this, "debitnoteBegin", config, "startdebitnote_no");
    m_emailPage->bind(config);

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
    m_emailPage->showPassword(*config);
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
            m_emailPage->checkRow(*m_data.config);
            data::normalizeBranchField(*m_data.config, QStringLiteral("branch_no"));
        }
        // The mail password is kept outside the file, and only with the row.
        m_emailPage->storeWithPassword(*m_data.config, [this] {
            if (m_data.config->isEditing())
                m_data.config->post();
        });
        loadSettings(m_data);
        // Reopened, the open invoice datasets take the new display formats. Closed ones take
        // them when they open: reading every invoice and line here would cost seconds on a
        // large file for rows nothing shows.
        const bool invoicesOpen = m_data.invoices->isOpen();
        const bool linesOpen = m_data.invoiceLines->isOpen();
        for (auto [set, wasOpen] : {std::pair<db::DataSet*, bool>{m_data.invoices, invoicesOpen},
                                    std::pair<db::DataSet*, bool>{m_data.invoiceLines, linesOpen}}) {
            if (!wasOpen)
                continue;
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
