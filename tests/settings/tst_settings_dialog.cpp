// The settings dialog on the real settings table: the first value typed creates
// the settings row, "Save Config" stores it, reloads the settings in force and
// reopens the invoice datasets; what the dialog has no editor for is kept.
#include "data/app_settings.h"
#include "data/data_module.h"
#include "platform/editors/db_combo_box.h"
#include "platform/editors/db_edit.h"
#include "settings/first_run_settings.h"
#include "settings/settings_dialog.h"
#include "test_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTest>

using testing::retype;
using testing::rowsOf;
using testing::typeText;

namespace {

void retype(QDialog* dialog, const char* editorName, const QString& text)
{
    auto* editor = dialog->findChild<QLineEdit*>(editorName);
    QVERIFY2(editor, editorName);
    editor->setFocus();
    editor->selectAll();
    typeText(editor, text);
}

void choose(QDialog* dialog, const char* listName, const QString& item)
{
    auto* list = dialog->findChild<editors::DBComboBox*>(listName);
    const int index = list->findText(item);
    QVERIFY2(index >= 0, qPrintable(item));
    list->setCurrentIndex(index);
    emit list->activated(index);
}

void click(QDialog* dialog, const char* buttonName)
{
    QTest::mouseClick(dialog->findChild<QPushButton*>(buttonName), Qt::LeftButton);
}

QString label(QDialog* dialog, const char* name)
{
    return dialog->findChild<QLabel*>(name)->text();
}

// The columns the dialog has no editor for.
const QString kColumnsWithoutEditor =
    "ad_info, vat_name, font_name, font_size, font_bold, uses_tax_all, default_discount, invoice_header, "
    "invoice_template1, invoice_template2, email_sender, email_default, email_subject, email_port, "
    "email_host, "
    "email_authen, email_user, email_pasword";

} // namespace

class TestSettingsDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void dialogHasItsTabsEditorsAndCaptions();
    void emptySettingsTableStartsTheRowFromTheBuiltInSettings();
    void keyboardStartsInTheFirstFieldAndEnterSaves();
    void numberingThatCannotMakeIdsIsRefused_data();
    void numberingThatCannotMakeIdsIsRefused();
    void saveWithoutChangeReloadsSettingsAndReopensInvoices();
    void openThenCancelKeepsOldLogo();
    void openFileThatIsNoPictureReportsLoaderError();
    void firstRunFieldsStartEmptyWithTheSamplesAsPlaceholders();
    void savedFormatReachesReopenedDatasetsButExampleWaitsForReopen();
    void columnsWithoutEditorsKeepTheirValuesThroughSaves();
    void failedWriteKeepsDialogOpenWithTheEdit();
    void listRowThatCannotBeStoredKeepsDialogOpen_data();
    void listRowThatCannotBeStoredKeepsDialogOpen();
    void openedTwiceThenDatasetsChangeSafely();
    void openLogoFromThaiNamedFolder();
    void firstRunCancelKeepsDefaults();
    void firstRunSaveLoadsTheRow();
    void buddhistEraChosenReachesScreenAndBrowser();
    void refusedVatKeepsTheFocus();

private:
    void addSettingsRow();
    std::unique_ptr<testing::DataModuleFixture> m_fixture;
};

void TestSettingsDialog::init()
{
    m_fixture = std::make_unique<testing::DataModuleFixture>();
}

void TestSettingsDialog::cleanup()
{
    m_fixture.reset();
}

void TestSettingsDialog::addSettingsRow()
{
    m_fixture->db.exec(
        {QString("INSERT INTO tconfig (company_name, address1, tax_id, email, invoice_logo, format_price, "
                 "format_qty, format_date, invoice_prefix, customer_prefix, product_prefix, startinvoice_no, "
                 "startcustomer_no, startproduct_no, vat_rate, %1) VALUES ('บริษัท บริมเวล จำกัด', "
                 "'99/1 ถนนพระราม 9', '0105559876543', 'info@brimvale.example', '/nowhere/old-logo.png', "
                 "'#,##0.00', '#,##0', 'DD/MM/YYYY', 'IV', 'CU', 'PR', '0001', '00001', '000001', 7, "
                 "'Best prices', 'VAT', 'Garuda', 14, 1, 1, 2.5, 'Tax Invoice', 'a.tpl', 'b.tpl', "
                 "'sales@brimvale.example', 'x@y', 'Your invoice', '587', 'smtp.example', 1, 'user', "
                 "'secret')")
             .arg(kColumnsWithoutEditor)});
    QVERIFY(loadSettings(testData()));
}

void TestSettingsDialog::dialogHasItsTabsEditorsAndCaptions()
{
    SettingsDialog dialog(testData());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Settings"));
    QCOMPARE(dialog.size(), QSize(579, 418));
    auto* tabs = dialog.findChild<QTabWidget*>("settingsPages");
    QCOMPARE(tabs->count(), 3);
    const QStringList names = {"companyPage", "preferencePage", "customizePage"};
    const QStringList titles = {"Company", "Configuration", "Shipping/Payment"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(tabs->widget(i)->objectName(), names[i]);
        QCOMPARE(tabs->tabText(i), titles[i]);
    }
    QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("companyPage"));

    QStringList captions;
    for (QLabel* l : dialog.findChildren<QLabel*>())
        captions << l->text();
    for (const char* c : {"Company Name", "Address", "TAX ID", "E-mail", "Company Logo", "VAT (%)",
                          "Format Price", "Format Numeric", "Format Date", "Prefix Invoice",
                          "Beginning Invoice No.", "Prefix Product", "Beginning Product No.",
                          "Prefix Customer", "Beginning Customer No.", "Shipping Method", "Payment Term"})
        QVERIFY2(captions.contains(c), c);

    const QStringList numberMasks = {"#,##0.00", "#,###.##", "#,##0", "#0"};
    // The Buddhist era is one of the choices, and the list says what BBBB is.
    const QStringList dateMasks = {"MM/DD/YYYY", "DD/MM/YYYY", "MM/DD/YY",
                                   "DD/MM/YY",   "DD/MM/BBBB", "MM/DD/BBBB"};
    QVERIFY(
        dialog.findChild<QComboBox*>("defaultFormatdate")->toolTip().contains("BBBB the Buddhist-era year"));
    auto itemsOf = [&](const char* name) {
        auto* list = dialog.findChild<QComboBox*>(name);
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        return items;
    };
    QCOMPARE(itemsOf("defaultFormatprice"), numberMasks);
    QCOMPARE(itemsOf("defaultFormatnumber"), numberMasks);
    QCOMPARE(itemsOf("defaultFormatdate"), dateMasks);
    QCOMPARE(dialog.findChild<QPlainTextEdit*>("companyAddress")->size(), QSize(248, 63));
    QCOMPARE(dialog.findChild<QWidget*>("logoFrame")->size(), QSize(120, 105));
    QCOMPARE(dialog.findChild<QPushButton*>("chooseLogoButton")->text(), QStringLiteral("Open"));
    QCOMPARE(dialog.findChild<QPushButton*>("saveButton")->text(), QStringLiteral("Save Config"));
    QCOMPARE(dialog.findChild<QPushButton*>("cancelButton")->text(), QStringLiteral("Cancel"));
    // The lists' grids go into these, each with its navigator bar.
    QCOMPARE(dialog.shippingGridContainer()->objectName(), QStringLiteral("shippingGridFrame"));
    QCOMPARE(dialog.paymentGridContainer()->objectName(), QStringLiteral("paymentGridFrame"));
    QVERIFY(dialog.shippingGridContainer()->layout());
    QVERIFY(dialog.paymentGridContainer()->layout());
}

void TestSettingsDialog::emptySettingsTableStartsTheRowFromTheBuiltInSettings()
{
    // A first run that changes only the company name keeps every other built-in
    // setting: VAT 7 %, the masks, the numbering.
    SettingsDialog dialog(testData());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(testData().config->state(), db::DataSetState::Insert);
    const QList<std::pair<const char*, QString>> shown = {
        {"companyName", ""},           {"defaultTax", "7"},        {"invoicePrefix", "INV-"},
        {"invoicenoBegin", "0000001"}, {"customerPrefix", "CUS-"}, {"productnoBegin", "0000001"},
    };
    for (const auto& [name, text] : shown)
        QCOMPARE(dialog.findChild<QLineEdit*>(name)->text(), text);
    // Examples in the formats in force: the built-in defaults.
    QCOMPARE(label(&dialog, "priceformatLabel"), QStringLiteral("Ex:1,000.00"));
    QCOMPARE(label(&dialog, "numformatLabel"), QStringLiteral("Ex:1,000"));

    retype(&dialog, "companyName", QStringLiteral("บริษัท บริมเวล จำกัด"));
    click(&dialog, "saveButton");

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(
        rowsOf("SELECT company_name, vat_rate, format_price, format_qty, format_date, invoice_prefix, "
               "customer_prefix, product_prefix, startinvoice_no, startcustomer_no, startproduct_no "
               "FROM tconfig"),
        QStringList{"บริษัท บริมเวล จำกัด|7|#,#00.00|#,#00|dd/mm/yyyy|INV-|CUS-|PRD-|0000001|0000001|0000001"});
    QCOMPARE(g_settings.company_name, QStringLiteral("บริษัท บริมเวล จำกัด"));
    QCOMPARE(g_settings.vat_rate, 7.0);
    QCOMPARE(testData().nextCustomerId(), QStringLiteral("CUS-0000001"));
    QVERIFY(m_fixture->messages.shown.isEmpty());
}

void TestSettingsDialog::keyboardStartsInTheFirstFieldAndEnterSaves()
{
    addSettingsRow();
    SettingsDialog dialog(testData());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(QApplication::focusWidget(), dialog.findChild<QLineEdit*>("companyName"));
    typeText(QApplication::focusWidget(), "X");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(rowsOf("SELECT company_name FROM tconfig"), QStringList{QStringLiteral("บริษัท บริมเวล จำกัดX")});
}

void TestSettingsDialog::numberingThatCannotMakeIdsIsRefused_data()
{
    QTest::addColumn<QString>("prefixEditor");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("startEditor");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("error"); // empty: stored

    QTest::newRow("letters as start number")
        << "productPrefix"
        << "PRD-"
        << "productnoBegin"
        << "abc"
        << "The beginning product number \"abc\" is not a number. Type digits only, such as 0000001.";
    QTest::newRow("a blank in the start number")
        << "customerPrefix"
        << "CUS-"
        << "customernoBegin"
        << "00 01"
        << "The beginning customer number \"00 01\" is not a number. Type digits only, such as 0000001.";
    QTest::newRow("no start number") << "invoicePrefix"
                                     << "INV-"
                                     << "invoicenoBegin"
                                     << ""
                                     << "The beginning invoice number \"\" is not a number. Type digits "
                                        "only, such as 0000001.";
    // The invoice number column holds 20 characters: 16 + 7 do not fit, 13 + 7 do.
    QTest::newRow("invoice prefix too long")
        << "invoicePrefix"
        << "INVOICE-BRANCH1-"
        << "invoicenoBegin"
        << "0000001"
        << "The invoice prefix \"INVOICE-BRANCH1-\" and the beginning number \"0000001\" make invoice "
           "numbers of 23 characters, but invoice numbers hold at most 20 characters. Shorten the prefix "
           "or the beginning number.";
    QTest::newRow("invoice numbers of exactly 20") << "invoicePrefix"
                                                   << "INVOICE-BR1-"
                                                   << "invoicenoBegin"
                                                   << "00000001"
                                                   << "";
    QTest::newRow("product start number too long")
        << "productPrefix"
        << "P"
        << "productnoBegin"
        << "00000000000000000001"
        << "The product prefix \"P\" and the beginning number \"00000000000000000001\" make product numbers "
           "of 21 characters, but product numbers hold at most 20 characters. Shorten the prefix or the "
           "beginning number.";
    QTest::newRow("digits only, empty prefix") << "customerPrefix"
                                               << ""
                                               << "customernoBegin"
                                               << "000123"
                                               << "";
    // The notes' series stand beside the invoice's and are checked by the same rules.
    QTest::newRow("credit note start number not digits")
        << "creditnotePrefix"
        << "CN-"
        << "creditnoteBegin"
        << "x1"
        << "The beginning credit note number \"x1\" is not a number. Type digits only, such as 0000001.";
    QTest::newRow("debit note numbers longer than an invoice number holds")
        << "debitnotePrefix"
        << "DEBITNOTE-BRANCH-"
        << "debitnoteBegin"
        << "0000001"
        << "The debit note prefix \"DEBITNOTE-BRANCH-\" and the beginning number \"0000001\" make debit note "
           "numbers of 24 characters, but debit note numbers hold at most 20 characters. Shorten the prefix "
           "or "
           "the beginning number.";
    QTest::newRow("a credit note series of its own") << "creditnotePrefix"
                                                     << "CR-"
                                                     << "creditnoteBegin"
                                                     << "000001"
                                                     << "";
}

void TestSettingsDialog::numberingThatCannotMakeIdsIsRefused()
{
    QFETCH(QString, prefixEditor);
    QFETCH(QString, prefix);
    QFETCH(QString, startEditor);
    QFETCH(QString, start);
    QFETCH(QString, error);
    addSettingsRow();
    const QStringList before = rowsOf("SELECT * FROM tconfig");
    SettingsDialog dialog(testData());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    for (const auto& [editor, text] : {std::pair{prefixEditor, prefix}, std::pair{startEditor, start}}) {
        retype(&dialog, qPrintable(editor), text);
        if (text.isEmpty())
            QTest::keyClick(dialog.findChild<QLineEdit*>(editor), Qt::Key_Backspace);
    }
    click(&dialog, "saveButton");
    if (error.isEmpty()) {
        QVERIFY(m_fixture->messages.shown.isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        if (prefixEditor == "creditnotePrefix")
            QCOMPARE(rowsOf("SELECT creditnote_prefix, startcreditnote_no FROM tconfig"),
                     QStringList{prefix + "|" + start});
        return;
    }
    // Refused: the reason is shown, nothing is stored, the dialog keeps what was typed.
    QCOMPARE(m_fixture->messages.texts("error"), QStringList{error});
    QVERIFY(dialog.isVisible());
    QCOMPARE(rowsOf("SELECT * FROM tconfig"), before);
    QCOMPARE(dialog.findChild<QLineEdit*>(qPrintable(startEditor))->text(), start);
    QCOMPARE(dialog.findChild<QLineEdit*>(qPrintable(prefixEditor))->text(), prefix);
}

void TestSettingsDialog::saveWithoutChangeReloadsSettingsAndReopensInvoices()
{
    addSettingsRow();
    g_settings.company_name = "stale";
    testData().invoices->open();
    QSignalSpy invoiceOpened(testData().invoices, &db::DataSet::opened);
    QSignalSpy invoiceClosed(testData().invoices, &db::DataSet::closed);
    QSignalSpy linesOpened(testData().invoiceLines, &db::DataSet::opened);

    m_fixture->messages.onModal = [](QDialog* dialog) {
        dialog->findChild<QPushButton*>("saveButton")->click();
        return dialog->result();
    };
    SettingsDialog dialog(testData());
    QCOMPARE(ui::messages().execModal(&dialog), int(QDialog::Accepted));
    QCOMPARE(g_settings.company_name, QStringLiteral("บริษัท บริมเวล จำกัด"));
    QCOMPARE(invoiceClosed.count(), 1);
    QCOMPARE(invoiceOpened.count(), 1);
    QCOMPARE(linesOpened.count(), 1); // opened even though it was closed
    QVERIFY(testData().invoiceLines->isOpen());
    QCOMPARE(rowsOf("SELECT COUNT(*) FROM tconfig"), QStringList{"1"});
}

void TestSettingsDialog::openThenCancelKeepsOldLogo()
{
    addSettingsRow();
    const QString picture = m_fixture->db.folder() + "/new-logo.png";
    QImage logo(40, 30, QImage::Format_RGB32);
    logo.fill(Qt::darkCyan);
    QVERIFY(logo.save(picture));

    SettingsDialog dialog(testData());
    auto* preview = dialog.findChild<QLabel*>("logoPicture");
    QVERIFY(preview->pixmap().isNull()); // the stored logo names no file: no picture, no message

    // A chooser left with Cancel changes nothing.
    dialog.findChild<QPushButton*>("chooseLogoButton")->click();
    QCOMPARE(testData().config->state(), db::DataSetState::Browse);

    m_fixture->messages.fileNames << picture;
    dialog.findChild<QPushButton*>("chooseLogoButton")->click();
    QCOMPARE(testData().config->state(), db::DataSetState::Edit);
    QCOMPARE(dialog.findChild<QLineEdit*>("companyLogo")->text(), picture);
    QVERIFY(!preview->pixmap().isNull());

    dialog.findChild<QPushButton*>("cancelButton")->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(rowsOf("SELECT invoice_logo FROM tconfig"), QStringList{"/nowhere/old-logo.png"});
    QCOMPARE(testData().config->asString("invoice_logo"), QStringLiteral("/nowhere/old-logo.png"));
    QVERIFY(m_fixture->messages.shown.isEmpty());

    // Saved, the new logo shows the next time the dialog opens.
    SettingsDialog again(testData());
    m_fixture->messages.fileNames << picture;
    again.findChild<QPushButton*>("chooseLogoButton")->click();
    again.findChild<QPushButton*>("saveButton")->click();
    QCOMPARE(g_settings.invoice_logo, picture);
    SettingsDialog third(testData());
    QVERIFY(!third.findChild<QLabel*>("logoPicture")->pixmap().isNull());
}

void TestSettingsDialog::openFileThatIsNoPictureReportsLoaderError()
{
    addSettingsRow();
    const QString notAPicture = m_fixture->db.folder() + "/notes.png";
    QFile file(notAPicture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("just some text");
    file.close();

    SettingsDialog dialog(testData());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    retype(&dialog, "companyEmail", "new@brimvale.example");
    m_fixture->messages.fileNames << notAPicture;
    dialog.findChild<QPushButton*>("chooseLogoButton")->click();

    const QStringList errors = m_fixture->messages.texts("error");
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith("Cannot load the picture '" + notAPicture + "': "),
             qPrintable(errors.first()));
    // Refused when chosen: the setting keeps its logo (stored, the file would stop every
    // print later), and nothing typed is lost.
    QCOMPARE(testData().config->asString("invoice_logo"), QStringLiteral("/nowhere/old-logo.png"));
    QCOMPARE(testData().config->asString("email"), QStringLiteral("new@brimvale.example"));
    QVERIFY(dialog.findChild<QLabel*>("logoPicture")->pixmap().isNull());
    QVERIFY(dialog.isVisible());

    // The same file typed as the path is refused at Save Config, and the dialog stays open.
    retype(&dialog, "companyLogo", notAPicture);
    click(&dialog, "saveButton");
    QCOMPARE(m_fixture->messages.texts("error").size(), 2);
    QVERIFY(m_fixture->messages.texts("error").last().startsWith("Cannot load the picture '" + notAPicture));
    QVERIFY(dialog.isVisible());
    QCOMPARE(rowsOf("SELECT invoice_logo, email FROM tconfig"),
             QStringList{"/nowhere/old-logo.png|info@brimvale.example"});
}

void TestSettingsDialog::firstRunFieldsStartEmptyWithTheSamplesAsPlaceholders()
{
    // The first typing replaces nothing: "Acme", not "Your Company NameAcme", and the
    // samples are never stored as the company's data (they printed on tax invoices).
    SettingsDialog dialog(testData());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    const QList<std::pair<const char*, QString>> samples = {
        {"companyName", "Your Company Name"},
        {"companyTaxid", "Your TAX ID"},
        {"companyEmail", "Your Company E-mail"},
    };
    for (const auto& [name, sample] : samples) {
        auto* field = dialog.findChild<QLineEdit*>(name);
        QCOMPARE(field->text(), QString());
        QCOMPARE(field->placeholderText(), sample);
    }
    auto* address = dialog.findChild<QPlainTextEdit*>("companyAddress");
    QCOMPARE(address->toPlainText(), QString());
    QCOMPARE(address->placeholderText(), QStringLiteral("Your Company Address"));

    QCOMPARE(QApplication::focusWidget(), dialog.findChild<QLineEdit*>("companyName"));
    typeText(QApplication::focusWidget(), "Acme");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    typeText(QApplication::focusWidget(), "1 Main Road");
    click(&dialog, "saveButton");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(
        rowsOf("SELECT company_name, address1, COALESCE(tax_id, '-'), COALESCE(email, '-') FROM tconfig"),
        QStringList{"Acme|1 Main Road|-|-"});
    QCOMPARE(g_settings.tax_id, QString());
}

void TestSettingsDialog::savedFormatReachesReopenedDatasetsButExampleWaitsForReopen()
{
    addSettingsRow();
    m_fixture->db.exec({"INSERT INTO tinvoice_master (invoice_id, issue_date, total_invoice) "
                        "VALUES ('IV0001', '2024-03-01', 1234.5)",
                        "INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty, item_price) "
                        "VALUES ('IV0001', 'PR000001', 1200, 1234.5)"});
    testData().invoices->open();
    testData().invoiceLines->open();
    QCOMPARE(testData().invoices->displayText("total_invoice"), QStringLiteral("1,234.50"));

    SettingsDialog dialog(testData());
    QCOMPARE(label(&dialog, "priceformatLabel"), QStringLiteral("Ex:1,000.00"));
    QCOMPARE(label(&dialog, "numformatLabel"), QStringLiteral("Ex:1,000"));
    QCOMPARE(label(&dialog, "dateformatLabel"),
             QStringLiteral("Ex:") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    choose(&dialog, "defaultFormatprice", "#0");
    choose(&dialog, "defaultFormatnumber", "#0");
    choose(&dialog, "defaultFormatdate", "MM/DD/YY");
    QCOMPARE(label(&dialog, "priceformatLabel"),
             QStringLiteral("Ex:1,000.00")); // choosing does not change it
    dialog.findChild<QPushButton*>("saveButton")->click();
    QCOMPARE(label(&dialog, "priceformatLabel"), QStringLiteral("Ex:1,000.00"));

    QCOMPARE(testData().invoices->displayText("total_invoice"), QStringLiteral("1235"));
    QCOMPARE(testData().invoices->displayText("issue_date"), QStringLiteral("03/01/24"));
    QCOMPARE(testData().invoiceLines->displayText("item_qty"), QStringLiteral("1200"));
    QCOMPARE(testData().invoiceLines->displayText("item_price"), QStringLiteral("1235"));

    SettingsDialog reopened(testData());
    QCOMPARE(label(&reopened, "priceformatLabel"), QStringLiteral("Ex:1000"));
    QCOMPARE(label(&reopened, "numformatLabel"), QStringLiteral("Ex:1000"));
    QCOMPARE(label(&reopened, "dateformatLabel"),
             QStringLiteral("Ex:") + QDate::currentDate().toString(QStringLiteral("MM/dd/yy")));
}

void TestSettingsDialog::columnsWithoutEditorsKeepTheirValuesThroughSaves()
{
    addSettingsRow();
    QStringList before;
    for (const char* field : {"companyName", "companyEmail"}) {
        SettingsDialog dialog(testData());
        // Changed behind the open dialog: a save that wrote the columns it did not
        // edit would put back what it read.
        m_fixture->db.exec({"UPDATE tconfig SET ad_info = ad_info || '+', font_size = font_size + 1"});
        before = rowsOf("SELECT " + kColumnsWithoutEditor + " FROM tconfig");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        retype(&dialog, field, "changed");
        click(&dialog, "saveButton");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    QCOMPARE(rowsOf("SELECT company_name, email FROM tconfig"), QStringList{"changed|changed"});
    QCOMPARE(rowsOf("SELECT " + kColumnsWithoutEditor + " FROM tconfig"), before);
    QCOMPARE(g_settings.ad_info, QStringLiteral("Best prices++"));
    QCOMPARE(g_settings.font_size, 16);
}

void TestSettingsDialog::failedWriteKeepsDialogOpenWithTheEdit()
{
    addSettingsRow();
    SettingsDialog dialog(testData());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    retype(&dialog, "companyName", "Unsaved Co");
    // The table is gone from under the dialog: writing the row fails.
    m_fixture->db.exec({"DROP VIEW loadconfig", "ALTER TABLE tconfig RENAME TO tconfig_moved"});
    click(&dialog, "saveButton");
    QCOMPARE(m_fixture->messages.texts("error").size(), 1);
    QVERIFY(dialog.isVisible());
    QCOMPARE(testData().config->state(), db::DataSetState::Edit);
    QCOMPARE(testData().config->asString("company_name"), QStringLiteral("Unsaved Co"));
    QCOMPARE(g_settings.company_name, QStringLiteral("บริษัท บริมเวล จำกัด"));
}

void TestSettingsDialog::listRowThatCannotBeStoredKeepsDialogOpen_data()
{
    QTest::addColumn<QString>("closedBy");
    QTest::newRow("Cancel") << "cancelButton";
    QTest::newRow("Save Config") << "saveButton";
    QTest::newRow("close box") << "";
}

void TestSettingsDialog::listRowThatCannotBeStoredKeepsDialogOpen()
{
    // A shipping method still being entered in its grid is stored when the dialog
    // closes. When its name is already listed, "Save Config" says so and the dialog
    // stays open on it; Cancel and the close box drop the entry and close.
    addSettingsRow();
    SettingsDialog dialog(testData());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    testData().shippingMethods->insert();
    testData().shippingMethods->setValue("shipping_name", "truck");
    QFETCH(QString, closedBy);
    auto close = [&] {
        if (closedBy.isEmpty())
            dialog.close();
        else
            click(&dialog, qPrintable(closedBy));
    };
    close();
    if (closedBy != "saveButton") {
        QVERIFY(!dialog.isVisible());
        QVERIFY(m_fixture->messages.shown.isEmpty());
        QCOMPARE(testData().shippingMethods->state(), db::DataSetState::Browse);
        QCOMPARE(rowsOf("SELECT shipping_name FROM tshipping ORDER BY rowid"), QStringList{"TRUCK"});
        return;
    }
    QCOMPARE(m_fixture->messages.texts("error"),
             QStringList{"A shipping method named truck already exists."});
    QVERIFY(dialog.isVisible());
    QCOMPARE(testData().shippingMethods->state(), db::DataSetState::Insert);
    QCOMPARE(testData().shippingMethods->asString("shipping_name"), QStringLiteral("truck"));

    // Once the entry is put right the dialog closes.
    testData().shippingMethods->setValue("shipping_name", "SHIP");
    close();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(rowsOf("SELECT shipping_name FROM tshipping ORDER BY rowid"), QStringList({"TRUCK", "SHIP"}));
    QCOMPARE(m_fixture->messages.texts("error").size(), 1);
}

void TestSettingsDialog::openedTwiceThenDatasetsChangeSafely()
{
    // The datasets outlive the dialog: after it has gone, twice, their changes
    // reach nothing of it.
    addSettingsRow();
    for (int i = 0; i < 2; ++i) {
        SettingsDialog dialog(testData());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        retype(&dialog, "companyName", "Closed by its box");
        dialog.findChild<QTabWidget*>("settingsPages")->setCurrentIndex(2);
        dialog.close();
    }
    for (db::DataSet* set : {static_cast<db::DataSet*>(testData().shippingMethods),
                             static_cast<db::DataSet*>(testData().paymentTerms)}) {
        const QString field = set == testData().shippingMethods ? "shipping_name" : "payment_name";
        set->insert();
        set->setValue(field, "NEW ENTRY");
        set->post();
        set->first();
        set->deleteRecord();
        set->refresh();
        set->close();
        set->open();
    }
    testData().config->cancel();
    testData().config->edit();
    testData().config->setValue("company_name", "Changed later");
    testData().config->post();
    testData().config->close();
    testData().config->open();
    QCOMPARE(m_fixture->messages.texts("error"), QStringList{});
}

void TestSettingsDialog::openLogoFromThaiNamedFolder()
{
    addSettingsRow();
    const QString folder = m_fixture->db.folder() + QStringLiteral("/โลโก้ บริษัท");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/ตราสินค้า.png");
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(path, "PNG"));
    SettingsDialog dialog(testData());
    m_fixture->messages.fileNames = {path};
    click(&dialog, "chooseLogoButton");
    click(&dialog, "saveButton");
    QCOMPARE(m_fixture->messages.texts("error"), QStringList{});
    QCOMPARE(rowsOf("SELECT invoice_logo FROM tconfig"), QStringList{path});
    QCOMPARE(g_settings.invoice_logo, path);
    SettingsDialog again(testData()); // the saved logo shows when the dialog opens
    QVERIFY(!again.findChild<QLabel*>("logoPicture")->pixmap().isNull());
}

void TestSettingsDialog::firstRunCancelKeepsDefaults()
{
    m_fixture->messages.onModal = [](QDialog* dialog) {
        dialog->show();
        if (QTest::qWaitForWindowActive(dialog)) {
            retype(dialog, "companyName", "Not kept");
            click(dialog, "cancelButton");
        }
        return dialog->result();
    };
    QVERIFY(!runFirstRunSettings(testData()));
    QCOMPARE(g_settings.company_name, QStringLiteral("Your Company Name"));
    QCOMPARE(g_settings.invoice_prefix, QStringLiteral("INV-"));
    QCOMPARE(g_settings.vat_rate, 7.0);
    QCOMPARE(rowsOf("SELECT COUNT(*) FROM tconfig"), QStringList{"0"});
}

void TestSettingsDialog::firstRunSaveLoadsTheRow()
{
    int shown = 0;
    m_fixture->messages.onModal = [&](QDialog* dialog) {
        ++shown;
        dialog->show();
        if (QTest::qWaitForWindowActive(dialog)) {
            retype(dialog, "companyName", QStringLiteral("ร้านแรก"));
            retype(dialog, "defaultTax", "10");
            choose(dialog, "defaultFormatprice", "#,##0.00");
            choose(dialog, "defaultFormatnumber", "#,##0");
            choose(dialog, "defaultFormatdate", "DD/MM/YYYY");
            retype(dialog, "invoicePrefix", "INV-");
            retype(dialog, "invoicenoBegin", "0001");
            click(dialog, "saveButton");
        }
        return dialog->result();
    };
    QVERIFY(runFirstRunSettings(testData()));
    QCOMPARE(shown, 1);
    QCOMPARE(g_settings.company_name, QStringLiteral("ร้านแรก"));
    QCOMPARE(g_settings.vat_rate, 10.0);
    QCOMPARE(g_settings.startinvoice_no, QStringLiteral("0001"));
    // What the first run did not change keeps its built-in value.
    QCOMPARE(g_settings.customer_prefix, QStringLiteral("CUS-"));
    QCOMPARE(testData().nextInvoiceId(), QStringLiteral("INV-0001"));
}

void TestSettingsDialog::buddhistEraChosenReachesScreenAndBrowser()
{
    addSettingsRow();
    m_fixture->db.exec({"INSERT INTO tinvoice_master (invoice_id, issue_date, due_date, total_invoice) "
                        "VALUES ('IV0001', '2026-01-20', '2026-02-19', 100)",
                        "INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty, item_price) "
                        "VALUES ('IV0001', 'PR000001', 1, 100)"});
    testData().invoices->open();
    SettingsDialog dialog(testData());
    choose(&dialog, "defaultFormatdate", "DD/MM/BBBB");
    click(&dialog, "saveButton");
    QCOMPARE(g_settings.format_date, QStringLiteral("DD/MM/BBBB"));
    QCOMPARE(testData().invoices->displayText("issue_date"), QStringLiteral("20/01/2569"));
    testData().lineSummary->close();
    testData().lineSummary->open();
    QCOMPARE(testData().lineSummary->displayText("due_date"), QStringLiteral("19/02/2569"));
    // The file keeps the ISO dates.
    QCOMPARE(rowsOf("SELECT issue_date, due_date FROM tinvoice_master"),
             QStringList{"2026-01-20|2026-02-19"});
    QCOMPARE(rowsOf("SELECT format_date FROM tconfig"), QStringList{"DD/MM/BBBB"});
}

void TestSettingsDialog::refusedVatKeepsTheFocus()
{
    addSettingsRow();
    SettingsDialog dialog(testData());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.findChild<QTabWidget*>("settingsPages")
        ->setCurrentWidget(dialog.findChild<QWidget*>("preferencePage"));
    auto* vat = dialog.findChild<QLineEdit*>("defaultTax");
    vat->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(vat, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(vat, "7,5");
    QTest::keyClick(vat, Qt::Key_Tab);
    QCOMPARE(m_fixture->messages.texts("error").size(), 1);
    // Back in VAT with "7,5" selected: the next typing lands there, not in Format Price.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(vat));
    QCOMPARE(vat->selectedText(), QStringLiteral("7,5"));
    QTest::keyClicks(vat, "10");
    QTest::keyClick(vat, Qt::Key_Tab);
    QCOMPARE(m_fixture->messages.texts("error").size(), 1);
    click(&dialog, "saveButton");
    QCOMPARE(rowsOf("SELECT vat_rate FROM tconfig"), QStringList{"10"});
}

QTEST_MAIN(TestSettingsDialog)
#include "tst_settings_dialog.moc"
