// The settings dialog on the real settings table: the first value typed creates
// the settings row, "Save Config" stores it, reloads the settings in force and
// reopens the invoice datasets; what the dialog has no editor for is kept.
#include "data/app_settings.h"
#include "data/data_module.h"
#include "data/mail_password.h"
#include "platform/editors/db_combo_box.h"
#include "platform/editors/db_edit.h"
#include "settings/first_run_settings.h"
#include "settings/settings_dialog.h"
#include "test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    // A missing editor fails the test with its object name as the message. QVERIFY2 then returns
    // from this helper only.
    auto* editor = dialog->findChild<QLineEdit*>(editorName);
    QVERIFY2(editor, editorName);
    editor->setFocus();
    // Selecting everything first makes the typed text replace the old value instead of adding to
    // it.
    editor->selectAll();
    typeText(editor, text);
}

void choose(QDialog* dialog, const char* listName, const QString& item)
{
    auto* list = dialog->findChild<editors::DBComboBox*>(listName);
    // findText returns -1 when no item matches, which fails with the item's text.
    const int index = list->findText(item);
    QVERIFY2(index >= 0, qPrintable(item));
    list->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt emits only for a user's choice.
    // Emitting it by hand makes the handlers run as they would for a real pick.
    emit list->activated(index);
}

void click(QDialog* dialog, const char* buttonName)
{
    // This goes through the widget's mouse events, as a user's click does, unlike
    // QPushButton::click, which some tests call instead.
    QTest::mouseClick(dialog->findChild<QPushButton*>(buttonName), Qt::LeftButton);
}

QString label(QDialog* dialog, const char* name)
{
    // Reads a caption such as the format examples, for instance "Ex:1,000.00" for the mask
    // #,##0.00.
    return dialog->findChild<QLabel*>(name)->text();
}

// The columns a stored settings row fills beyond the company's and the numbering's.
const QString kFurtherColumns =
    "ad_info, vat_name, font_name, font_size, font_bold, uses_tax_all, default_discount, invoice_header, "
    "invoice_template1, invoice_template2, email_sender, email_default, email_subject, email_port, "
    "email_host, "
    "email_authen, email_user, email_pasword";

// The columns the dialog has no editor for (the e-mail settings have theirs on
// the page "E-mail").
const QString kColumnsWithoutEditor =
    "ad_info, vat_name, font_name, font_size, font_bold, uses_tax_all, "
    "default_discount, invoice_header, invoice_template1, invoice_template2, "
    "email_default";

// Every column of the settings row, so that a check of it misses none.
const QStringList kEveryColumn = {"company_name",
                                  "address1",
                                  "tax_id",
                                  "email",
                                  "invoice_logo",
                                  "ad_info",
                                  "vat_name",
                                  "vat_rate",
                                  "default_discount",
                                  "uses_tax_all",
                                  "format_price",
                                  "format_qty",
                                  "format_date",
                                  "font_name",
                                  "font_size",
                                  "font_bold",
                                  "invoice_prefix",
                                  "customer_prefix",
                                  "product_prefix",
                                  "startinvoice_no",
                                  "startcustomer_no",
                                  "startproduct_no",
                                  "invoice_header",
                                  "invoice_template1",
                                  "invoice_template2",
                                  "email_sender",
                                  "email_default",
                                  "email_subject",
                                  "email_host",
                                  "email_port",
                                  "email_authen",
                                  "email_user",
                                  "coalesce(email_pasword, '-')",
                                  "row_version",
                                  "branch_no",
                                  "creditnote_prefix",
                                  "startcreditnote_no",
                                  "debitnote_prefix",
                                  "startdebitnote_no",
                                  "email_cc",
                                  "coalesce(email_body, '-')",
                                  "email_security"};

QStringList settingsRow()
{
    // One SELECT over every listed expression. rowsOf gives one string per row with the values
    // joined by '|', so a single settings row yields a one-item list. The coalesce entries turn
    // NULL into "-".
    return rowsOf("SELECT " + kEveryColumn.join(", ") + " FROM tconfig");
}

void goToEmailPage(QDialog* dialog)
{
    // Ctrl+Tab turns to the next page, as in every tabbed dialog.
    auto* pages = dialog->findChild<QTabWidget*>("settingsPages");
    // The dialog opens on the company page. Three Ctrl+Tab presses reach the fourth page,
    // "E-mail". The keys go to the focused widget, so the dialog must be shown and active.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("emailPage"));
}

// Types into the focused field as a user does: all of it selected, then the new text.
void typeOver(const QString& text)
{
    QWidget* field = QApplication::focusWidget();
    // Ctrl+A selects the field's whole content, so what follows replaces it.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    // keyClicks with an empty string sends no key and would leave the old text in place, so Delete
    // clears the selection instead.
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        QTest::keyClicks(field, text);
}

} // namespace

class TestSettingsDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void dialogHasItsTabsEditorsAndCaptions();
    void emailPageTypedByKeyboardIsStoredAndShownOnReopen();
    void closedDialogLeavesNoEditorOfTheRowBehind();
    void longerNoteMakesTheDialogGrowNotCut();
    void emailSettingsThatCannotSendAreRefused_data();
    void emailSettingsThatCannotSendAreRefused();
    void passwordIsKeptOnlyWhenTheRowIsSaved_data();
    void passwordIsKeptOnlyWhenTheRowIsSaved();
    void emptySettingsTableStartsTheRowFromTheBuiltInSettings();
    void keyboardStartsInTheFirstFieldAndEnterSaves();
    void numberingThatCannotMakeIdsIsRefused_data();
    void numberingThatCannotMakeIdsIsRefused();
    void saveWithoutChangeReloadsSettingsAndReopensInvoices();
    void saveLeavesClosedInvoicesAndLinesUnread();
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
    // A new data module for each test. The settings table starts empty unless addSettingsRow fills
    // it.
    m_fixture = std::make_unique<testing::DataModuleFixture>();
}

void TestSettingsDialog::cleanup()
{
    m_fixture.reset();
    // The mail password is kept in a file outside the database, so it is removed here. Otherwise a
    // password stored by one test would be read by the next.
    QFile::remove(data::mailPasswordFile());
}

void TestSettingsDialog::addSettingsRow()
{
    // One complete settings row, with a logo path that names no file and a password in the row's
    // own column. The values after vat_rate 7 fill kFurtherColumns in order, for example font_size
    // 14 and email_port '587'.
    m_fixture->db.exec(
        {QString("INSERT INTO tconfig (company_name, address1, tax_id, email, invoice_logo, format_price, "
                 "format_qty, format_date, invoice_prefix, customer_prefix, product_prefix, startinvoice_no, "
                 "startcustomer_no, startproduct_no, vat_rate, %1) VALUES ('บริษัท บริมเวล จำกัด', "
                 "'99/1 ถนนพระราม 9', '0105559876543', 'info@brimvale.example', '/nowhere/old-logo.png', "
                 "'#,##0.00', '#,##0', 'DD/MM/YYYY', 'IV', 'CU', 'PR', '0001', '00001', '000001', 7, "
                 "'Best prices', 'VAT', 'Garuda', 14, 1, 1, 2.5, 'Tax Invoice', 'a.tpl', 'b.tpl', "
                 "'sales@brimvale.example', 'x@y', 'Your invoice', '587', 'smtp.example', 1, 'user', "
                 "'secret')")
             .arg(kFurtherColumns)});
    // loadSettings reads the new row into g_settings, so each test starts with that row's values
    // in force.
    QVERIFY(loadSettings(testData()));
}

void TestSettingsDialog::dialogHasItsTabsEditorsAndCaptions()
{
    SettingsDialog dialog(testData());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Settings"));
    // The dialog opens at a fixed size of 579 by 418.
    QCOMPARE(dialog.size(), QSize(579, 418));
    auto* tabs = dialog.findChild<QTabWidget*>("settingsPages");
    // The e-mail settings have a page of their own, last.
    QCOMPARE(tabs->count(), 4);
    const QStringList names = {"companyPage", "preferencePage", "customizePage", "emailPage"};
    const QStringList titles = {"Company", "Configuration", "Shipping/Payment", "E-mail"};
    // Pages are checked by position, so the order company, configuration, shipping/payment, e-mail
    // is part of what is tested.
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(tabs->widget(i)->objectName(), names[i]);
        QCOMPARE(tabs->tabText(i), titles[i]);
    }
    QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("companyPage"));

    QStringList captions;
    for (QLabel* l : dialog.findChildren<QLabel*>())
        captions << l->text();
    // Captions are checked only for presence. Their order and the page they stand on are not
    // checked.
    for (const char* c : {"Company Name",
                          "Address",
                          "TAX ID",
                          "E-mail",
                          "Company Logo",
                          "VAT (%)",
                          "Format Price",
                          "Format Numeric",
                          "Format Date",
                          "Prefix Invoice",
                          "Beginning Invoice No.",
                          "Prefix Product",
                          "Beginning Product No.",
                          "Prefix Customer",
                          "Beginning Customer No.",
                          "Shipping Method",
                          "Payment Term",
                          "Sender address",
                          "Copy (CC) to",
                          "Subject",
                          "Message",
                          "Mail server",
                          "Port",
                          "Security",
                          "User",
                          "Password"})
        QVERIFY2(captions.contains(c), c);

    // The price and numeric lists offer the same four masks, in this order.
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
    // The address box and the logo frame keep fixed sizes.
    QCOMPARE(dialog.findChild<QPlainTextEdit*>("companyAddress")->size(), QSize(248, 63));
    QCOMPARE(dialog.findChild<QWidget*>("logoFrame")->size(), QSize(120, 105));
    QCOMPARE(dialog.findChild<QPushButton*>("chooseLogoButton")->text(), QStringLiteral("Open"));
    QCOMPARE(dialog.findChild<QPushButton*>("saveButton")->text(), QStringLiteral("Save Config"));
    QCOMPARE(dialog.findChild<QPushButton*>("cancelButton")->text(), QStringLiteral("Cancel"));
    // The lists' grids go into these, each with its navigator bar.
    QCOMPARE(dialog.shippingGridContainer()->objectName(), QStringLiteral("shippingGridFrame"));
    QCOMPARE(dialog.paymentGridContainer()->objectName(), QStringLiteral("paymentGridFrame"));
    // Each container has a layout, so a grid can be added to it.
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
    // Without a settings row, the dialog starts by inserting one.
    QCOMPARE(testData().config->state(), db::DataSetState::Insert);
    // The fields show the built-in settings. The company name is empty because its sample is only
    // a placeholder.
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
    // The whole row is checked, including settings the test never typed, such as the product
    // prefix and the three masks as they are stored.
    QCOMPARE(
        rowsOf("SELECT company_name, vat_rate, format_price, format_qty, format_date, invoice_prefix, "
               "customer_prefix, product_prefix, startinvoice_no, startcustomer_no, startproduct_no "
               "FROM tconfig"),
        QStringList{"บริษัท บริมเวล จำกัด|7|#,#00.00|#,#00|dd/mm/yyyy|INV-|CUS-|PRD-|0000001|0000001|0000001"});
    // No sample sender (it would be sent from, and a sender needs a mail server); the
    // copy goes to the timestamp service over STARTTLS.
    QCOMPARE(rowsOf("SELECT coalesce(email_sender, '-'), email_cc, email_security, coalesce(email_host, '-') "
                    "FROM tconfig"),
             QStringList{"-|csemail@etax.teda.th|STARTTLS|-"});
    QCOMPARE(g_settings.company_name, QStringLiteral("บริษัท บริมเวล จำกัด"));
    QCOMPARE(g_settings.vat_rate, 7.0);
    // The next customer id is the prefix followed by the start number: CUS- plus 0000001.
    QCOMPARE(testData().nextCustomerId(), QStringLiteral("CUS-0000001"));
    // No message of any kind was shown.
    QVERIFY(m_fixture->messages.shown.isEmpty());
}

void TestSettingsDialog::keyboardStartsInTheFirstFieldAndEnterSaves()
{
    addSettingsRow();
    SettingsDialog dialog(testData());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Focus starts in the company name when the dialog opens.
    QCOMPARE(QApplication::focusWidget(), dialog.findChild<QLineEdit*>("companyName"));
    // typeText types at the cursor without selecting, so the X ends up after the stored name, as
    // the check below shows.
    typeText(QApplication::focusWidget(), "X");
    // Return in a line edit saves the dialog, like "Save Config".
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
    // A blank inside the digits is refused just as letters are.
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
    // A 12-character prefix plus 8 digits makes exactly 20 characters, which fits.
    QTest::newRow("invoice numbers of exactly 20") << "invoicePrefix"
                                                   << "INVOICE-BR1-"
                                                   << "invoicenoBegin"
                                                   << "00000001"
                                                   << "";
    // One letter plus 20 digits makes 21 characters, one too many.
    QTest::newRow("product start number too long")
        << "productPrefix"
        << "P"
        << "productnoBegin"
        << "00000000000000000001"
        << "The product prefix \"P\" and the beginning number \"00000000000000000001\" make product numbers "
           "of 21 characters, but product numbers hold at most 20 characters. Shorten the prefix or the "
           "beginning number.";
    // An empty prefix is allowed. The ids are then the six digits alone.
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
    // A 17-character prefix plus 7 digits makes 24 characters.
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
    // The prefix is typed first and the start number second, so the refusal comes at Save and not
    // while typing.
    for (const auto& [editor, text] : {std::pair{prefixEditor, prefix}, std::pair{startEditor, start}}) {
        retype(&dialog, qPrintable(editor), text);
        // Retyping an empty value types nothing over the selection. Backspace then removes the
        // selected old text.
        if (text.isEmpty())
            QTest::keyClick(dialog.findChild<QLineEdit*>(editor), Qt::Key_Backspace);
    }
    click(&dialog, "saveButton");
    if (error.isEmpty()) {
        QVERIFY(m_fixture->messages.shown.isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        // For the rows that are accepted, only the credit note series has its stored columns
        // checked.
        if (prefixEditor == "creditnotePrefix")
            QCOMPARE(rowsOf("SELECT creditnote_prefix, startcreditnote_no FROM tconfig"),
                     QStringList{prefix + "|" + start});
        return;
    }
    // Refused: the reason is shown, nothing is stored, the dialog keeps what was typed.
    QCOMPARE(m_fixture->messages.texts("error"), QStringList{error});
    QVERIFY(dialog.isVisible());
    // A refused save leaves every column of the stored row unchanged.
    QCOMPARE(rowsOf("SELECT * FROM tconfig"), before);
    // The dialog keeps both typed values, so the user can correct them.
    QCOMPARE(dialog.findChild<QLineEdit*>(qPrintable(startEditor))->text(), start);
    QCOMPARE(dialog.findChild<QLineEdit*>(qPrintable(prefixEditor))->text(), prefix);
}

void TestSettingsDialog::saveWithoutChangeReloadsSettingsAndReopensInvoices()
{
    addSettingsRow();
    // A stale value in g_settings makes it visible whether Save reloads the settings from the row.
    g_settings.company_name = "stale";
    // Only the invoices are open; the lines stay closed.
    testData().invoices->open();
    QSignalSpy invoiceOpened(testData().invoices, &db::DataSet::opened);
    QSignalSpy invoiceClosed(testData().invoices, &db::DataSet::closed);
    QSignalSpy linesOpened(testData().invoiceLines, &db::DataSet::opened);

    // This stands in for running the dialog modally. It presses Save and returns the resulting
    // code.
    m_fixture->messages.onModal = [](QDialog* dialog) {
        dialog->findChild<QPushButton*>("saveButton")->click();
        return dialog->result();
    };
    SettingsDialog dialog(testData());
    // execModal goes through the fixture's onModal hook above.
    QCOMPARE(ui::messages().execModal(&dialog), int(QDialog::Accepted));
    QCOMPARE(g_settings.company_name, QStringLiteral("บริษัท บริมเวล จำกัด"));
    // The open invoices were closed and reopened exactly once, so they pick up the settings.
    QCOMPARE(invoiceClosed.count(), 1);
    QCOMPARE(invoiceOpened.count(), 1);
    QCOMPARE(linesOpened.count(), 0); // closed, they take the formats when they open
    QVERIFY(!testData().invoiceLines->isOpen());
    // Still a single row: saving updated the existing row and added none.
    QCOMPARE(rowsOf("SELECT COUNT(*) FROM tconfig"), QStringList{"1"});
}

void TestSettingsDialog::saveLeavesClosedInvoicesAndLinesUnread()
{
    // Neither the numbering check (it needs only the id columns' declared widths) nor the
    // new display formats read the invoice and line tables (a million lines on a large
    // file) when nothing had them open.
    addSettingsRow();
    QSignalSpy invoiceOpened(testData().invoices, &db::DataSet::opened);
    QSignalSpy linesOpened(testData().invoiceLines, &db::DataSet::opened);
    SettingsDialog dialog(testData());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The 22-character prefix plus the row's start number "0001" makes 26 characters, beyond the
    // limit of 20.
    retype(&dialog, "invoicePrefix", "INVOICE-HEAD-OFFICE-1-");
    click(&dialog, "saveButton");
    // Still refused by the same widths, read without the rows.
    QVERIFY(dialog.isVisible());
    // value(0) gives an empty string when no error was shown, so contains fails then.
    QVERIFY(m_fixture->messages.texts("error").value(0).contains("at most 20 characters"));
    retype(&dialog, "invoicePrefix", "INV-");
    click(&dialog, "saveButton");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Neither the refused save nor the accepted one opened the invoices or their lines.
    QCOMPARE(invoiceOpened.count(), 0);
    QCOMPARE(linesOpened.count(), 0);
    QVERIFY(!testData().invoices->isOpen());
    QVERIFY(!testData().invoiceLines->isOpen());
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
    // With no file name queued, the chooser returns nothing, and the settings row is not put into
    // edit.
    QCOMPARE(testData().config->state(), db::DataSetState::Browse);

    m_fixture->messages.fileNames << picture;
    dialog.findChild<QPushButton*>("chooseLogoButton")->click();
    // A queued file name puts the row into edit, fills the logo path and shows the picture.
    QCOMPARE(testData().config->state(), db::DataSetState::Edit);
    QCOMPARE(dialog.findChild<QLineEdit*>("companyLogo")->text(), picture);
    QVERIFY(!preview->pixmap().isNull());

    dialog.findChild<QPushButton*>("cancelButton")->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Cancel drops the edit. Both the stored row and the dataset's value keep the old path.
    QCOMPARE(rowsOf("SELECT invoice_logo FROM tconfig"), QStringList{"/nowhere/old-logo.png"});
    QCOMPARE(testData().config->asString("invoice_logo"), QStringLiteral("/nowhere/old-logo.png"));
    QVERIFY(m_fixture->messages.shown.isEmpty());

    // Saved, the new logo shows the next time the dialog opens.
    SettingsDialog again(testData());
    m_fixture->messages.fileNames << picture;
    again.findChild<QPushButton*>("chooseLogoButton")->click();
    again.findChild<QPushButton*>("saveButton")->click();
    // Saving reloads the settings, so the new path is in force at once.
    QCOMPARE(g_settings.invoice_logo, picture);
    SettingsDialog third(testData());
    // A third dialog loads its preview from the saved path.
    QVERIFY(!third.findChild<QLabel*>("logoPicture")->pixmap().isNull());
}

void TestSettingsDialog::openFileThatIsNoPictureReportsLoaderError()
{
    addSettingsRow();
    const QString notAPicture = m_fixture->db.folder() + "/notes.png";
    QFile file(notAPicture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Text content under a .png name, so the picture loader fails on it.
    file.write("just some text");
    file.close();

    SettingsDialog dialog(testData());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // This edit comes before choosing the logo, to show that the failed choice does not drop it.
    retype(&dialog, "companyEmail", "new@brimvale.example");
    m_fixture->messages.fileNames << notAPicture;
    dialog.findChild<QPushButton*>("chooseLogoButton")->click();

    const QStringList errors = m_fixture->messages.texts("error");
    QCOMPARE(errors.size(), 1);
    // The message starts with the path and a colon. The rest comes from the picture loader and is
    // not checked.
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
    // A second error, this time from Save, while the dialog stays open.
    QCOMPARE(m_fixture->messages.texts("error").size(), 2);
    QVERIFY(m_fixture->messages.texts("error").last().startsWith("Cannot load the picture '" + notAPicture));
    QVERIFY(dialog.isVisible());
    // The refused save stores nothing, not even the typed e-mail address.
    QCOMPARE(rowsOf("SELECT invoice_logo, email FROM tconfig"),
             QStringList{"/nowhere/old-logo.png|info@brimvale.example"});
}

void TestSettingsDialog::emailPageTypedByKeyboardIsStoredAndShownOnReopen()
{
    addSettingsRow();
    const QStringList before = settingsRow();
    QCOMPARE(before.size(), 1);
    SettingsDialog dialog(testData());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    goToEmailPage(&dialog);
    // Focus lands on the page's first field, the sender.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("emailSender"));

    // Tab walks the page in reading order; each field gets the user's typing.
    const QList<std::pair<QString, QString>> typed = {
        {"emailSender", "billing@brimvale.example"},
        {"emailCc", "csemail@etax.teda.th"},
        {"emailSubject", "{seller_tax_id}.{number}"},
        {"emailBody", ""}, // two lines, typed below
        {"emailHost", "mail.brimvale.example"},
        {"emailPort", "2465"},
        {"emailSecurity", ""}, // chosen with the arrow key
        {"emailUser", "billing"},
        {"emailPassword", "pa:ss\\word"},
        {"emailLogin", ""}, // already ticked: stays so
    };
    // Each step checks that focus is on the expected field before typing, so the list's order is
    // the Tab order.
    for (const auto& [name, text] : typed) {
        QCOMPARE(QApplication::focusWidget()->objectName(), name);
        if (name == "emailBody") {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), "Dear {customer},");
            // In the multi-line body, Return starts a new line and does not save.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // a new line, not Save
            QTest::keyClicks(QApplication::focusWidget(), "invoice {number} is attached.");
        } else if (name == "emailSecurity") {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); // STARTTLS -> TLS
        } else if (!text.isEmpty()) {
            typeOver(text);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // None of the Tab or Return presses closed the dialog.
    QVERIFY(dialog.isVisible());
    QVERIFY(qobject_cast<QCheckBox*>(dialog.findChild<QWidget*>("emailLogin"))->isChecked());
    // Enter in a field saves, as anywhere in the dialog.
    dialog.findChild<QWidget*>("emailUser")->setFocus();
    // Return in a one-line field saves the dialog.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(m_fixture->messages.texts("error"), QStringList{});
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    // Every column: the e-mail settings as typed, the password gone from the row
    // (an older version kept it there), everything else as it was.
    QStringList expected = before.first().split('|');
    QCOMPARE(expected.size(), kEveryColumn.size());
    auto set = [&](const QString& column, const QString& value) {
        expected[kEveryColumn.indexOf(column)] = value;
    };
    set("email_sender", "billing@brimvale.example");
    set("email_subject", "{seller_tax_id}.{number}");
    set("email_host", "mail.brimvale.example");
    set("email_port", "2465");
    set("email_user", "billing");
    set("coalesce(email_pasword, '-')", "-");
    set("coalesce(email_body, '-')", "Dear {customer},\ninvoice {number} is attached.");
    set("email_security", "TLS");
    set("row_version", QString::number(expected[kEveryColumn.indexOf("row_version")].toInt() + 1));
    // The whole row is compared, so any column the save changed by mistake fails here.
    QCOMPARE(settingsRow(), QStringList{expected.join('|')});
    // The password is the user's own, not in the database file.
    QCOMPARE(data::mailPassword("mail.brimvale.example", "2465", "billing"), QStringLiteral("pa:ss\\word"));
    // 0x0077 covers the group and other bits of QFileDevice::Permissions, so the file must grant
    // nothing beyond its owner.
    QCOMPARE(QFileInfo(data::mailPasswordFile()).permissions() & 0x0077, QFileDevice::Permissions());

    // Opened again, the page shows each value once, the password too.
    SettingsDialog again(testData());
    const QList<std::pair<const char*, QString>> shown = {
        {"emailSender", "billing@brimvale.example"},
        {"emailCc", "csemail@etax.teda.th"},
        {"emailSubject", "{seller_tax_id}.{number}"},
        {"emailHost", "mail.brimvale.example"},
        {"emailPort", "2465"},
        {"emailUser", "billing"},
        {"emailPassword", "pa:ss\\word"},
    };
    for (const auto& [name, text] : shown)
        QCOMPARE(again.findChild<QLineEdit*>(name)->text(), text);
    QCOMPARE(again.findChild<QPlainTextEdit*>("emailBody")->toPlainText(),
             QStringLiteral("Dear {customer},\ninvoice {number} is attached."));
    QCOMPARE(again.findChild<QComboBox*>("emailSecurity")->currentText(), QStringLiteral("TLS"));
    // Saving again with no change must not duplicate anything.
    again.findChild<QPushButton*>("saveButton")->click();
    QCOMPARE(rowsOf("SELECT email_body FROM tconfig"),
             QStringList{"Dear {customer},\ninvoice {number} is attached."});
    QFile file(data::mailPasswordFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file holds one line: host, port, user and password separated by ':'. In the password,
    // ':' is written as "\:" and '\' as "\\", so the colons only separate the four fields.
    QCOMPARE(file.readAll(), QByteArray("mail.brimvale.example:2465:billing:pa\\:ss\\\\word\n"));
}

void TestSettingsDialog::closedDialogLeavesNoEditorOfTheRowBehind()
{
    // An editor that outlived its dialog would go on following the settings row,
    // and every later opening would read and write the row through it as well.
    addSettingsRow();
    // Counts widgets in the whole application with either name. An open dialog accounts for one of
    // each, so 2.
    auto editorsOfTheRow = [] {
        int count = 0;
        for (QWidget* w : QApplication::allWidgets())
            count += w->objectName() == QLatin1String("emailSender") ||
                     w->objectName() == QLatin1String("companyName");
        return count;
    };
    // Two rounds, so an editor left from the first would show up as extra editors in the second.
    for (int i = 0; i < 2; ++i) {
        {
            SettingsDialog dialog(testData());
            dialog.show();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            QCOMPARE(editorsOfTheRow(), 2);
            dialog.close();
        }
        // Once the dialog has left its scope, no editor with either name is left anywhere.
        QCOMPARE(editorsOfTheRow(), 0);
    }
}

void TestSettingsDialog::longerNoteMakesTheDialogGrowNotCut()
{
    // The Thai note wraps to a line more than the English one; standing in for it,
    // a note three times as long shows whole: the dialog grows to its lines.
    addSettingsRow();
    SettingsDialog dialog(testData());
    auto* note = dialog.findChild<QLabel*>("templateNote");
    // Tripling the note stands in for a longer translation.
    note->setText(note->text() + ' ' + note->text() + ' ' + note->text());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    goToEmailPage(&dialog);
    // QTRY retries while the layout settles after events. A height at least heightForWidth means
    // no line is cut.
    QTRY_VERIFY2(note->height() >= note->heightForWidth(note->width()),
                 qPrintable(QStringLiteral("%1 high, needs %2")
                                .arg(note->height())
                                .arg(note->heightForWidth(note->width()))));
    // And the page shows all of it: its last line is not below the page's edge.
    QTRY_VERIFY2(note->geometry().bottom() < note->parentWidget()->height(),
                 qPrintable(QStringLiteral("ends at %1 of %2")
                                .arg(note->geometry().bottom())
                                .arg(note->parentWidget()->height())));
}

void TestSettingsDialog::emailSettingsThatCannotSendAreRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error"); // empty: stored

    QTest::newRow("a port of letters")
        << "emailPort"
        << "abc"
        << "The mail server's port \"abc\" is not a port number. Type a number "
           "from 1 to 65535, or nothing for the usual port of the security (page "
           "\"E-mail\").";
    // Above 65535 is refused just as letters are.
    QTest::newRow("a port beyond 65535")
        << "emailPort"
        << "70000"
        << "The mail server's port \"70000\" is not a port number. Type a number from 1 to 65535, or nothing "
           "for the usual port of the security (page \"E-mail\").";
    QTest::newRow("port zero")
        << "emailPort"
        << "0"
        << "The mail server's port \"0\" is not a port number. Type a number from 1 to "
           "65535, or nothing for the usual port of the security (page \"E-mail\").";
    // Empty is the usual port of the security: 587 for STARTTLS.
    QTest::newRow("no port") << "emailPort"
                             << ""
                             << "";
    QTest::newRow("a sender that is no address")
        << "emailSender"
        << "sales at brimvale"
        << "The sender address \"sales at brimvale\" is not an e-mail address. Type one address, such as "
           "sales@example.com (page \"E-mail\").";
    QTest::newRow("two addresses in CC")
        << "emailCc"
        << "csemail@etax.teda.th, boss@brimvale.example"
        << "The copy (CC) address \"csemail@etax.teda.th, boss@brimvale.example\" is not an e-mail address. "
           "Type one address, such as csemail@etax.teda.th (page \"E-mail\").";
    // The stored row has a sender, so clearing the mail server leaves a sender with nothing to
    // send through.
    QTest::newRow("a sender but no mail server")
        << "emailHost"
        << ""
        << "A sender address is set, but no mail server to send through. Type the mail server's name, such "
           "as smtp.example.com (page \"E-mail\").";
}

void TestSettingsDialog::emailSettingsThatCannotSendAreRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, error);
    addSettingsRow();
    const QStringList before = settingsRow();
    SettingsDialog dialog(testData());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    goToEmailPage(&dialog);
    // A password is typed first, to show that a refused save neither stores it nor clears it from
    // the field.
    dialog.findChild<QWidget*>("emailPassword")->setFocus();
    typeOver("typed but not saved");
    dialog.findChild<QWidget*>(field)->setFocus();
    typeOver(text);
    // Saved from another page: the refusal brings the field in question back.
    dialog.findChild<QTabWidget*>("settingsPages")->setCurrentIndex(0);
    click(&dialog, "saveButton");
    if (error.isEmpty()) {
        QCOMPARE(m_fixture->messages.texts("error"), QStringList{});
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // An empty port is stored as NULL.
        QCOMPARE(rowsOf("SELECT coalesce(email_port, '-') FROM tconfig"), QStringList{"-"});
        // With the port cleared, the password is keyed with port 587, the usual port for STARTTLS
        // as the comment above states.
        QCOMPARE(data::mailPassword("smtp.example", "587", "user"), QStringLiteral("typed but not saved"));
        return;
    }
    QCOMPARE(m_fixture->messages.texts("error"), QStringList{error});
    QVERIFY(dialog.isVisible());
    // A refused save changes no column of the row.
    QCOMPARE(settingsRow(), before);
    // A refused save does not even create the password file.
    QVERIFY(!QFile::exists(data::mailPasswordFile()));
    QCOMPARE(dialog.findChild<QTabWidget*>("settingsPages")->currentWidget()->objectName(),
             QStringLiteral("emailPage"));
    // QTRY waits for the refusal's focus change to arrive.
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), field);
    QCOMPARE(dialog.findChild<QLineEdit*>(field)->text(), text);
    QCOMPARE(dialog.findChild<QLineEdit*>("emailPassword")->text(), QStringLiteral("typed but not saved"));
}

void TestSettingsDialog::passwordIsKeptOnlyWhenTheRowIsSaved_data()
{
    QTest::addColumn<QString>("closedBy");
    QTest::addColumn<bool>("kept");
    QTest::newRow("Save Config") << "saveButton" << true;
    QTest::newRow("Cancel") << "cancelButton" << false;
    QTest::newRow("Escape") << "escape" << false;
    QTest::newRow("close box") << "" << false;
    // The row cannot be written: nothing of the save is kept, the password neither.
    QTest::newRow("Save Config, the row cannot be written") << "saveButton, table gone" << false;
}

void TestSettingsDialog::passwordIsKeptOnlyWhenTheRowIsSaved()
{
    QFETCH(QString, closedBy);
    QFETCH(bool, kept);
    addSettingsRow();
    // What the user had before stays whatever happens to the new password.
    data::storeMailPassword("other.example", "25", "billing", "theirs");
    SettingsDialog dialog(testData());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    goToEmailPage(&dialog);
    // The password an older version left in the row is shown until it moves out.
    QCOMPARE(dialog.findChild<QLineEdit*>("emailPassword")->text(), QStringLiteral("secret"));
    dialog.findChild<QWidget*>("emailPassword")->setFocus();
    typeOver("n3w:pass");
    dialog.findChild<QWidget*>("emailSubject")->setFocus();
    typeOver("Invoice {number}");
    if (closedBy.endsWith("table gone"))
        m_fixture->db.exec({"DROP VIEW loadconfig", "ALTER TABLE tconfig RENAME TO tconfig_moved"});
    if (closedBy == "escape") {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); // takes back the typing
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); // closes
    } else if (closedBy.isEmpty()) {
        dialog.close();
    } else {
        // section(',', 0, 0) takes the button name before the comma, so the failing case also
        // clicks "saveButton".
        click(&dialog, qPrintable(closedBy.section(',', 0, 0)));
    }
    // The new password is kept only when the row was saved.
    QCOMPARE(data::mailPassword("smtp.example", "587", "user"),
             kept ? QStringLiteral("n3w:pass") : QString());
    QCOMPARE(data::mailPassword("other.example", "25", "billing"), QStringLiteral("theirs"));
    // On a failed write there is one error and the dialog stays open, still holding the typed
    // password.
    if (closedBy.endsWith("table gone")) {
        QCOMPARE(m_fixture->messages.texts("error").size(), 1);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.findChild<QLineEdit*>("emailPassword")->text(), QStringLiteral("n3w:pass"));
        return;
    }
    QVERIFY(!dialog.isVisible());
    QCOMPARE(m_fixture->messages.texts("error"), QStringList{});
    // When kept, the subject is saved and the password column is cleared. Otherwise the row is
    // unchanged, still with 'secret'.
    QCOMPARE(rowsOf("SELECT email_subject, coalesce(email_pasword, '-') FROM tconfig"),
             QStringList{kept ? "Invoice {number}|-" : "Your invoice|secret"});
}

void TestSettingsDialog::firstRunFieldsStartEmptyWithTheSamplesAsPlaceholders()
{
    // The first typing replaces nothing: "Acme", not "Your Company NameAcme", and the
    // samples are never stored as the company's data (they printed on tax invoices).
    SettingsDialog dialog(testData());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The samples are only placeholders: each field's text is empty.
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
    // Tab from the company name moves to the address.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    typeText(QApplication::focusWidget(), "1 Main Road");
    click(&dialog, "saveButton");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Fields never typed are stored as NULL, shown as "-", and not as their samples.
    QCOMPARE(
        rowsOf("SELECT company_name, address1, COALESCE(tax_id, '-'), COALESCE(email, '-') FROM tconfig"),
        QStringList{"Acme|1 Main Road|-|-"});
    QCOMPARE(g_settings.tax_id, QString());
}

void TestSettingsDialog::savedFormatReachesReopenedDatasetsButExampleWaitsForReopen()
{
    addSettingsRow();
    // An invoice totalling 1234.5 and one line with quantity 1200 at that price, to show the masks
    // at work.
    m_fixture->db.exec({"INSERT INTO tinvoice_master (invoice_id, issue_date, total_invoice) "
                        "VALUES ('IV0001', '2024-03-01', 1234.5)",
                        "INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty, item_price) "
                        "VALUES ('IV0001', 'PR000001', 1200, 1234.5)"});
    testData().invoices->open();
    testData().invoiceLines->open();
    // The open invoices show the row's price mask #,##0.00.
    QCOMPARE(testData().invoices->displayText("total_invoice"), QStringLiteral("1,234.50"));

    SettingsDialog dialog(testData());
    QCOMPARE(label(&dialog, "priceformatLabel"), QStringLiteral("Ex:1,000.00"));
    QCOMPARE(label(&dialog, "numformatLabel"), QStringLiteral("Ex:1,000"));
    // The example uses the date mask DD/MM/YYYY as the Qt pattern dd/MM/yyyy.
    QCOMPARE(label(&dialog, "dateformatLabel"),
             QStringLiteral("Ex:") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    choose(&dialog, "defaultFormatprice", "#0");
    choose(&dialog, "defaultFormatnumber", "#0");
    choose(&dialog, "defaultFormatdate", "MM/DD/YY");
    // The example label reads the settings in force, not the list's current choice.
    QCOMPARE(label(&dialog, "priceformatLabel"),
             QStringLiteral("Ex:1,000.00")); // choosing does not change it
    dialog.findChild<QPushButton*>("saveButton")->click();
    QCOMPARE(label(&dialog, "priceformatLabel"), QStringLiteral("Ex:1,000.00"));

    // "#0" rounds 1234.5 to 1235 with no grouping, and MM/DD/YY shows 2024-03-01 as 03/01/24.
    QCOMPARE(testData().invoices->displayText("total_invoice"), QStringLiteral("1235"));
    QCOMPARE(testData().invoices->displayText("issue_date"), QStringLiteral("03/01/24"));
    // The lines were open too, and show quantity 1200 and price 1235 in the new masks.
    QCOMPARE(testData().invoiceLines->displayText("item_qty"), QStringLiteral("1200"));
    QCOMPARE(testData().invoiceLines->displayText("item_price"), QStringLiteral("1235"));

    SettingsDialog reopened(testData());
    // A new dialog reads the saved masks: 1000 with no grouping.
    QCOMPARE(label(&reopened, "priceformatLabel"), QStringLiteral("Ex:1000"));
    QCOMPARE(label(&reopened, "numformatLabel"), QStringLiteral("Ex:1000"));
    QCOMPARE(label(&reopened, "dateformatLabel"),
             QStringLiteral("Ex:") + QDate::currentDate().toString(QStringLiteral("MM/dd/yy")));
}

void TestSettingsDialog::columnsWithoutEditorsKeepTheirValuesThroughSaves()
{
    addSettingsRow();
    QStringList before;
    // Two rounds, each saving a change to a different field that has an editor.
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
    // The save wrote only the edited fields, so the columns without an editor keep the changes
    // made behind the dialog.
    QCOMPARE(rowsOf("SELECT " + kColumnsWithoutEditor + " FROM tconfig"), before);
    QCOMPARE(g_settings.ad_info, QStringLiteral("Best prices++"));
    // Two rounds: two '+' signs, and font size 14 + 1 + 1 = 16, reloaded into g_settings.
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
    // A failed write leaves the row in edit with the typed value.
    QCOMPARE(testData().config->state(), db::DataSetState::Edit);
    QCOMPARE(testData().config->asString("company_name"), QStringLiteral("Unsaved Co"));
    // Settings in force are not reloaded from an edit that failed to store.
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
    // Inserted directly while the dialog is open, standing for a grid entry. The table already
    // holds TRUCK, so this name clashes.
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
        // Only the existing TRUCK remains: the pending entry was dropped, and the dataset is back
        // in Browse.
        QCOMPARE(rowsOf("SELECT shipping_name FROM tshipping ORDER BY rowid"), QStringList{"TRUCK"});
        return;
    }
    QCOMPARE(m_fixture->messages.texts("error"),
             QStringList{"A shipping method named truck already exists."});
    QVERIFY(dialog.isVisible());
    // A refused save keeps the entry pending, as typed.
    QCOMPARE(testData().shippingMethods->state(), db::DataSetState::Insert);
    QCOMPARE(testData().shippingMethods->asString("shipping_name"), QStringLiteral("truck"));

    // Once the entry is put right the dialog closes.
    testData().shippingMethods->setValue("shipping_name", "SHIP");
    close();
    QVERIFY(!dialog.isVisible());
    // The new name is stored after the existing one.
    QCOMPARE(rowsOf("SELECT shipping_name FROM tshipping ORDER BY rowid"), QStringList({"TRUCK", "SHIP"}));
    // Still one error: the second close showed none.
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
        // Page 2 is "Shipping/Payment", whose grids show these two datasets.
        dialog.findChild<QTabWidget*>("settingsPages")->setCurrentIndex(2);
        dialog.close();
    }
    // Each list goes through insert, post, delete, refresh, close and open after both dialogs are
    // gone. Any remaining link to a dialog would show here.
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
    // The typing in the closed dialogs left the row in edit, so that edit is cancelled before the
    // row's own change.
    testData().config->cancel();
    testData().config->edit();
    testData().config->setValue("company_name", "Changed later");
    testData().config->post();
    testData().config->close();
    testData().config->open();
    // None of these dataset changes led to an error box.
    QCOMPARE(m_fixture->messages.texts("error"), QStringList{});
}

void TestSettingsDialog::openLogoFromThaiNamedFolder()
{
    addSettingsRow();
    // A Thai folder name with a space in it, for a path that is not plain ASCII.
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
    // This stands in for the modal run: it shows the dialog, types a name, then cancels.
    m_fixture->messages.onModal = [](QDialog* dialog) {
        dialog->show();
        if (QTest::qWaitForWindowActive(dialog)) {
            retype(dialog, "companyName", "Not kept");
            click(dialog, "cancelButton");
        }
        return dialog->result();
    };
    // runFirstRunSettings returns false when the dialog was cancelled.
    QVERIFY(!runFirstRunSettings(testData()));
    QCOMPARE(g_settings.company_name, QStringLiteral("Your Company Name"));
    QCOMPARE(g_settings.invoice_prefix, QStringLiteral("INV-"));
    QCOMPARE(g_settings.vat_rate, 7.0);
    // Cancel stores no row, and g_settings keeps the built-in values.
    QCOMPARE(rowsOf("SELECT COUNT(*) FROM tconfig"), QStringList{"0"});
}

void TestSettingsDialog::firstRunSaveLoadsTheRow()
{
    // Counts how often the first-run dialog is shown; it must be exactly once.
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
    // The next invoice id is the saved prefix and start number: INV- plus 0001.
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
    // In the Buddhist era the year is the CE year plus 543: 2026 becomes 2569.
    QCOMPARE(testData().invoices->displayText("issue_date"), QStringLiteral("20/01/2569"));
    // The summary is reopened so it reads the new date mask.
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
    // Focus is given as by a mouse click, as when the user clicks into the field.
    vat->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(vat, Qt::Key_A, Qt::ControlModifier);
    // A comma as the decimal mark is refused when the field is left.
    QTest::keyClicks(vat, "7,5");
    QTest::keyClick(vat, Qt::Key_Tab);
    // Leaving the field with Tab checks the value, and one error is shown.
    QCOMPARE(m_fixture->messages.texts("error").size(), 1);
    // Back in VAT with "7,5" selected: the next typing lands there, not in Format Price.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(vat));
    QCOMPARE(vat->selectedText(), QStringLiteral("7,5"));
    // The new typing replaces the selected "7,5", and leaving the field again shows no second
    // error.
    QTest::keyClicks(vat, "10");
    QTest::keyClick(vat, Qt::Key_Tab);
    QCOMPARE(m_fixture->messages.texts("error").size(), 1);
    click(&dialog, "saveButton");
    // The VAT rate is stored as typed the second time.
    QCOMPARE(rowsOf("SELECT vat_rate FROM tconfig"), QStringList{"10"});
}

QTEST_MAIN(TestSettingsDialog)
#include "tst_settings_dialog.moc"
