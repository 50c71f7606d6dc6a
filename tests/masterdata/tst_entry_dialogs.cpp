// The customer and product entry dialogs on the real shared datasets: they edit
// the row their opener put into editing, save posts it, cancel drops it.
#include "data/app_settings.h"
#include "data/data_module.h"
#include "masterdata/customer_dialog.h"
#include "masterdata/product_dialog.h"
#include "platform/editors/db_check_box.h"
#include "platform/editors/db_edit.h"
#include "platform/editors/db_lookup_combo_box.h"
#include "platform/editors/db_memo.h"
#include "test_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

// Registers ui::Answer with Qt's meta-type system, which QTest::addColumn<ui::Answer> and QFETCH
// need before they can store the confirmation answers in the data table of
// closeBoxAndEscapeAskBeforeTypingIsLost.
Q_DECLARE_METATYPE(ui::Answer)

using testing::retype;
using testing::rowsOf;
using testing::typeText;

namespace {

// The object name of the editor or button that holds the focus (a combo's text
// field stands for its combo).
QString focusedName()
{
    // Climbs from the focus widget through its parents and stops at the first one with a name of
    // its own. Internal children such as a combo's line edit have an empty name or a "qt_" name,
    // so a focused combo reports the combo's name. Returns an empty string when nothing has the
    // focus or no ancestor is named.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_"))
            return w->objectName();
    return {};
}

} // namespace

// A Qt Test object: each private slot is a test, and a slot ending in _data supplies the rows for
// the test of the same name. QTest runs init before each test and cleanup after it, so every test
// starts on a freshly seeded database.
class TestEntryDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void customerDialogShowsCaptionsAndTheRow();
    void customerTabOrderSkipsTheNumber();
    void customerSaveOrCancel_data();
    void customerSaveOrCancel();
    void customerSaveWritesValueTypedJustBefore();
    void customerPaymentTermsAreCurrentWhenOpenedAlone();
    void customerPostFailureKeepsDialogAndRow();
    void productDialogShowsMoneyFormatAndTax();
    void productCostThatIsNotWholeIsRefused();
    void productCancelLeavesNoTrace();
    void wrongNumbersAreRefusedAndNothingIsStored_data();
    void wrongNumbersAreRefusedAndNothingIsStored();
    void enterInAFieldSaves_data();
    void enterInAFieldSaves();
    void aPaymentTermNotListedKeepsTheStoredOne_data();
    void aPaymentTermNotListedKeepsTheStoredOne();
    void closeBoxAndEscapeAskBeforeTypingIsLost_data();
    void closeBoxAndEscapeAskBeforeTypingIsLost();
    void aRefusedPaymentTermKeepsTheFocus();
    void customerBranchAndTaxId_data();
    void customerBranchAndTaxId();

private:
    // The fixture owns the test database (db) and the scripted message handler (messages), which
    // records every shown text and answers modal dialogs and questions. It is rebuilt for each
    // test.
    std::unique_ptr<testing::DataModuleFixture> m_fixture;
};

void TestEntryDialogs::init()
{
    m_fixture = std::make_unique<testing::DataModuleFixture>();
    // Seeds exactly one customer (discount 5, payment CASH, branch 00012) and one product (cost
    // 900, price 1250, taxable flag 1). The tests below compare stored and shown values against
    // these rows.
    m_fixture->db.exec({
        "INSERT INTO tcustomer VALUES ('CUS-0000001', 'บริษัท สยามเทรดดิ้ง จำกัด', '123 ถนนสุขุมวิท กรุงเทพฯ 10110', "
        "'Somchai', '0105551234567', 'info@siam.example', '02-123-4567', '02-123-4568', 5, 'CASH', 0, "
        "'00012')",
        "INSERT INTO tproduct VALUES ('PRD-0000001', 'Teak chair', 'Solid teak', 900, 1250, 'piece', 1, 0)",
    });
    // Opening both shared datasets makes the seeded rows current, so a test only has to call
    // edit() or insert() before it builds a dialog.
    testData().customers->open();
    testData().products->open();
}

void TestEntryDialogs::cleanup()
{
    // Destroying the fixture here leaves the next test with no rows and no recorded messages from
    // this one. Dialogs are local to each test, so they are already gone by then.
    m_fixture.reset();
}

void TestEntryDialogs::customerDialogShowsCaptionsAndTheRow()
{
    // The dialog edits whatever row its opener put into editing, so edit() must come before the
    // dialog is built.
    testData().customers->edit();
    CustomerDialog dialog(testData());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Customer"));
    // A fixed size with equal minimum and maximum keeps the dialog from being resized.
    QCOMPARE(dialog.size(), QSize(521, 348));
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    const QStringList labels = {"Customer ID",
                                "Company / Name",
                                "Address",
                                "Contact",
                                "TAX ID",
                                "E-mail",
                                "Telephone",
                                "Fax",
                                "Discount",
                                "Payment Term",
                                "Branch",
                                "[*** 0 is No Discount]",
                                "[00000 is Head Office, empty is none]"};
    QStringList shown;
    // Collects the text of every label in the dialog, whatever its layout, so each expected
    // caption only has to appear somewhere.
    for (QLabel* l : dialog.findChildren<QLabel*>())
        shown << l->text();
    for (const QString& text : labels)
        QVERIFY2(shown.contains(text), qPrintable(text));
    QCOMPARE(dialog.findChild<QPushButton*>("saveButton")->text(), QStringLiteral("Save Customer"));
    QCOMPARE(dialog.findChild<QPushButton*>("cancelButton")->text(), QStringLiteral("Cancel"));

    // Each editor shows its column of the row being edited.
    const QList<QPair<QString, QString>> shownValues = {
        {"customerId", "CUS-0000001"},
        {"customerName", "บริษัท สยามเทรดดิ้ง จำกัด"},
        {"customerContact", "Somchai"},
        {"customerTaxID", "0105551234567"},
        {"customerEmail", "info@siam.example"},
        {"customerPhone", "02-123-4567"},
        {"customerFax", "02-123-4568"},
        {"customerDiscount", "5"},
        {"customerBranch", "00012"},
    };
    for (const auto& [name, value] : shownValues)
        QCOMPARE(dialog.findChild<QLineEdit*>(name)->text(), value);
    QCOMPARE(dialog.findChild<QPlainTextEdit*>("customerAddress")->toPlainText(),
             QStringLiteral("123 ถนนสุขุมวิท กรุงเทพฯ 10110"));
    // The payment combo shows the stored CASH term, not the first entry in the list.
    QCOMPARE(dialog.findChild<QComboBox*>("customerPayment")->currentText(), QStringLiteral("CASH"));
}

void TestEntryDialogs::customerTabOrderSkipsTheNumber()
{
    testData().customers->edit();
    CustomerDialog dialog(testData());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* id = dialog.findChild<editors::DBEdit*>("customerId");
    // The customer number cannot take the focus and cannot be edited, so Tab passes over it and
    // the user never types it.
    QCOMPARE(id->focusPolicy(), Qt::NoFocus);
    QVERIFY(id->isReadOnly());

    dialog.findChild<QWidget*>("customerName")->setFocus();
    // The expected order ends with customerName again, which shows that Tab wraps around from
    // Cancel to the first editable field.
    const QStringList order = {"customerAddress", "customerContact", "customerTaxID", "customerBranch",
                               "customerEmail",   "customerPhone",   "customerFax",   "customerDiscount",
                               "customerPayment", "saveButton",      "cancelButton",  "customerName"};
    for (const QString& next : order) {
        // Sends the key to whatever holds the focus, as a user's key would go, instead of to a
        // chosen widget.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusedName(), next);
    }
}

void TestEntryDialogs::customerSaveOrCancel_data()
{
    // Four rows cover new versus existing customer, each saved or cancelled. storedRows lists the
    // table in rowid order, with each row's columns joined by '|'.
    QTest::addColumn<bool>("newCustomer");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QStringList>("storedRows");
    const QString existing = "CUS-0000001|บริษัท สยามเทรดดิ้ง จำกัด|Somchai|5|CASH";
    // A saved new customer is added as CUS-0000002 because only CUS-0000001 exists. Typing "cr" in
    // the payment box ends as the listed term CREDIT 30.
    QTest::newRow("new customer saved")
        << true << true << QStringList{existing, "CUS-0000002|ร้านใหม่|Malee|10|CREDIT 30"};
    QTest::newRow("new customer cancelled") << true << false << QStringList{existing};
    QTest::newRow("customer edited and saved")
        << false << true << QStringList{"CUS-0000001|ร้านใหม่|Malee|10|CREDIT 30"};
    QTest::newRow("customer edit cancelled") << false << false << QStringList{existing};
}

void TestEntryDialogs::customerSaveOrCancel()
{
    QFETCH(bool, newCustomer);
    QFETCH(bool, save);
    QFETCH(QStringList, storedRows);
    if (newCustomer)
        testData().customers->insert(); // numbered as the list's "New Customer" does
    else
        testData().customers->edit();

    // Stands in for the user while the dialog runs modally: it types into four fields, then clicks
    // Save or Cancel and reports the dialog's result. If the window never becomes active, it
    // returns Rejected, so a saving row fails on the result check instead of hanging.
    m_fixture->messages.onModal = [&](QDialog* dialog) {
        dialog->show();
        if (!QTest::qWaitForWindowActive(dialog))
            return int(QDialog::Rejected);
        retype(dialog->findChild<QWidget*>("customerName"), QStringLiteral("ร้านใหม่"));
        retype(dialog->findChild<QWidget*>("customerContact"), "Malee");
        retype(dialog->findChild<QWidget*>("customerDiscount"), "10");
        // Only the prefix "cr" is typed; the lookup combo has to complete it to the full term.
        retype(dialog->findChild<QWidget*>("customerPayment"), "cr");
        // A click moves the focus onto the button, which finishes the last entry.
        QTest::mouseClick(dialog->findChild<QPushButton*>(save ? "saveButton" : "cancelButton"),
                          Qt::LeftButton);
        return dialog->result();
    };
    CustomerDialog dialog(testData());
    const int result = ui::messages().execModal(&dialog);

    QCOMPARE(result, save ? int(QDialog::Accepted) : int(QDialog::Rejected));
    // Save and cancel both leave the dataset in Browse: the row is either posted or dropped, never
    // left in editing.
    QCOMPARE(testData().customers->state(), db::DataSetState::Browse);
    // Checks the table itself, not the dataset. On cancel, the new row must be gone and the edited
    // row must keep its original values.
    QCOMPARE(rowsOf("SELECT customer_id, customer_name, customer_person, customer_discount, customer_payment "
                    "FROM tcustomer ORDER BY rowid"),
             storedRows);
    // The list would now show the saved or restored row.
    QCOMPARE(testData().customers->asString("customer_name"),
             save ? QStringLiteral("ร้านใหม่") : QStringLiteral("บริษัท สยามเทรดดิ้ง จำกัด"));
    // A successful save or a plain cancel must not show any message at all.
    QVERIFY(m_fixture->messages.shown.isEmpty());
}

void TestEntryDialogs::customerSaveWritesValueTypedJustBefore()
{
    // Saving by a command that does not take the focus (a shortcut key) still
    // stores what is in the field.
    testData().customers->edit();
    CustomerDialog dialog(testData());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    retype(dialog.findChild<QWidget*>("customerFax"), "02-999-9999");
    // QAbstractButton::click() does not move the focus, unlike the mouseClick used elsewhere. The
    // fax text is still in the focused field, so the dialog itself has to commit it before
    // posting.
    dialog.findChild<QPushButton*>("saveButton")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The table has one row, so its one fax value is the one just typed.
    QCOMPARE(rowsOf("SELECT customer_fax FROM tcustomer"), QStringList{"02-999-9999"});
}

void TestEntryDialogs::customerPaymentTermsAreCurrentWhenOpenedAlone()
{
    // The invoice editor opens the dialog without the list: the payment table may
    // be closed, or open on rows that have changed since.
    testData().paymentTerms->open();
    m_fixture->db.exec({"INSERT INTO tpayment VALUES ('PROMPTPAY', 0)"});
    // The new customer is numbered CUS-0000002, which the query below looks up.
    testData().customers->insert();
    CustomerDialog dialog(testData());
    auto* payment = dialog.findChild<editors::DBLookupComboBox*>("customerPayment");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // "pro" completes to PROMPTPAY only if the combo sees the row inserted after the dataset was
    // opened.
    retype(payment, "pro");
    QCOMPARE(payment->currentText(), QStringLiteral("PROMPTPAY"));
    dialog.findChild<QPushButton*>("saveButton")->click();
    QCOMPARE(rowsOf("SELECT customer_payment FROM tcustomer WHERE customer_id = 'CUS-0000002'"),
             QStringList{"PROMPTPAY"});
    // Picking the term also moved the shared payment dataset's current row onto it.
    QCOMPARE(testData().paymentTerms->asString("payment_name"), QStringLiteral("PROMPTPAY"));

    // Second case: with the payment dataset closed, building the dialog must reopen it.
    testData().paymentTerms->close();
    testData().customers->edit();
    CustomerDialog again(testData());
    QVERIFY(testData().paymentTerms->isOpen());
    QCOMPARE(again.findChild<QComboBox*>("customerPayment")->currentText(), QStringLiteral("PROMPTPAY"));
}

void TestEntryDialogs::customerPostFailureKeepsDialogAndRow()
{
    // A number taken meanwhile: the database refuses the row, the user reads why,
    // and nothing typed is lost.
    testData().customers->insert();
    // Forcing the number of the existing customer makes the post break the table's UNIQUE
    // constraint.
    testData().customers->setValue("customer_id", "CUS-0000001");
    CustomerDialog dialog(testData());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    retype(dialog.findChild<QWidget*>("customerName"), "Duplicate Co");
    dialog.findChild<QPushButton*>("saveButton")->click();
    // Exactly one error is shown, and it carries the database's own text, which names the UNIQUE
    // constraint.
    QCOMPARE(m_fixture->messages.texts("error").size(), 1);
    QVERIFY(m_fixture->messages.texts("error").first().contains("UNIQUE"));
    QVERIFY(dialog.isVisible());
    // The dataset stays in Insert with the typed name, so the user can change the number and save
    // again.
    QCOMPARE(testData().customers->state(), db::DataSetState::Insert);
    QCOMPARE(testData().customers->asString("customer_name"), QStringLiteral("Duplicate Co"));
    // Beside the first customer only the new row as New stored it, with its own number.
    QCOMPARE(rowsOf("SELECT customer_id, customer_name FROM tcustomer WHERE customer_name IS NULL "
                    "OR customer_name = 'Duplicate Co'"),
             QStringList{"CUS-0000002|"});
}

void TestEntryDialogs::productDialogShowsMoneyFormatAndTax()
{
    testData().products->edit();
    ProductDialog dialog(testData());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Product"));
    QCOMPARE(dialog.size(), QSize(527, 267));
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    // The cost 900 is shown with two decimals, and the price 1250 also gets a thousands separator,
    // as "1,250.00".
    QCOMPARE(dialog.findChild<QLineEdit*>("productCost")->text(), QStringLiteral("900.00"));
    QCOMPARE(dialog.findChild<QLineEdit*>("productPrice")->text(), QStringLiteral("1,250.00"));
    auto* tax = dialog.findChild<editors::DBCheckBox*>("vatCheckBox");
    QCOMPARE(tax->text(), QStringLiteral("TAX"));
    // The seeded taxable flag 1 shows as a checked box.
    QVERIFY(tax->isChecked());
    QCOMPARE(dialog.findChild<QPushButton*>("saveButton")->text(), QStringLiteral("Save Product"));
    QCOMPARE(dialog.findChild<editors::DBEdit*>("productId")->focusPolicy(), Qt::NoFocus);

    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.findChild<QWidget*>("productName")->setFocus();
    const QStringList order = {"productDesc", "productCost", "productPrice", "vatCheckBox",
                               "productUom",  "saveButton",  "cancelButton"};
    for (const QString& next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusedName(), next);
    }

    // "1,500" uses a valid thousands group and is stored as 1500.
    retype(dialog.findChild<QWidget*>("productPrice"), "1,500");
    // Clicking the box turns the stored flag 1 into 0, so the expected row is "1500|0".
    QTest::mouseClick(tax, Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QPushButton*>("saveButton"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(rowsOf("SELECT product_price, product_taxable FROM tproduct"), QStringList{"1500|0"});
}

void TestEntryDialogs::productCostThatIsNotWholeIsRefused()
{
    testData().products->insert();
    ProductDialog dialog(testData());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* cost = dialog.findChild<editors::DBNumberEdit*>("productCost");
    retype(dialog.findChild<QWidget*>("productName"), "Rattan stool");
    // The cost editor accepts whole numbers only, so "12.5" is refused.
    retype(cost, "12.5");
    // The mouse click moves the focus, which checks the cost once, and then the save checks it
    // again. That can give one or two errors, so the loop below requires each one to carry the
    // same text.
    QTest::mouseClick(dialog.findChild<QPushButton*>("saveButton"), Qt::LeftButton);

    // Refused when the focus left the field, and again by the save that followed:
    // nothing stored, the dialog still open on the new product, the text there to correct.
    const QStringList errors = m_fixture->messages.texts("error");
    QVERIFY(!errors.isEmpty());
    for (const QString& e : errors)
        QCOMPARE(e, QStringLiteral("'12.5' is not a whole number. Enter a number without decimals."));
    QVERIFY(dialog.isVisible());
    QCOMPARE(cost->text(), QStringLiteral("12.5"));
    QCOMPARE(testData().products->state(), db::DataSetState::Insert);
    // The refused text never reached the dataset's field, which is still NULL.
    QVERIFY(testData().products->isNull("product_cost"));
    // Only the new row as New stored it: its number, nothing typed.
    QCOMPARE(rowsOf("SELECT product_id, product_name, product_cost FROM tproduct ORDER BY rowid").mid(1),
             QStringList{"PRD-0000002||"});

    // Replacing the text with a whole number lets the same dialog save the same new row.
    retype(cost, "12");
    QTest::mouseClick(dialog.findChild<QPushButton*>("saveButton"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // rowid 2 is the row insert() created, now filled with the name and the cost.
    QCOMPARE(rowsOf("SELECT product_id, product_name, product_cost FROM tproduct WHERE rowid = 2"),
             QStringList{"PRD-0000002|Rattan stool|12"});
}

void TestEntryDialogs::productCancelLeavesNoTrace()
{
    testData().products->insert();
    ProductDialog dialog(testData());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    retype(dialog.findChild<QWidget*>("productName"), "Never saved");
    retype(dialog.findChild<QWidget*>("productDesc"), QStringLiteral("ไม่บันทึก"));
    QTest::mouseClick(dialog.findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // After cancel, the dataset is back on the seeded product and the table holds one row. The row
    // stored by insert() has been removed.
    QCOMPARE(testData().products->state(), db::DataSetState::Browse);
    QCOMPARE(testData().products->asString("product_id"), QStringLiteral("PRD-0000001"));
    QCOMPARE(rowsOf("SELECT COUNT(*) FROM tproduct"), QStringList{"1"});
}

void TestEntryDialogs::wrongNumbersAreRefusedAndNothingIsStored_data()
{
    // Each row names the editor, the text typed into it, the expected error (empty means the save
    // is accepted), and the column value stored afterwards. Refused rows expect the seeded 1250,
    // 900 or 5.
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error"); // empty: stored
    QTest::addColumn<QString>("stored");

    // %1 is filled with the typed number, for example "A discount of 150 % is not possible: ...".
    const QString discountOutOfRange =
        "A discount of %1 % is not possible: type a percent from 0 to 100 (0 is "
        "no discount).";
    // A comma belongs only between groups of three digits: "7,5" is not 75.
    QTest::newRow("price 7,5") << "productPrice"
                               << "7,5"
                               << "'7,5' is not a valid integer value"
                               << "1250";
    // Groups of two digits are refused just as a trailing "7,5" is.
    QTest::newRow("price 1,50,0") << "productPrice"
                                  << "1,50,0"
                                  << "'1,50,0' is not a valid integer value"
                                  << "1250";
    // "12,500" has a proper group of three after the comma and is stored as 12500.
    QTest::newRow("price 12,500") << "productPrice"
                                  << "12,500"
                                  << ""
                                  << "12500";
    // A comma with no digits before it is refused.
    QTest::newRow("cost ,900") << "productCost"
                               << ",900"
                               << "',900' is not a valid integer value"
                               << "900";
    QTest::newRow("discount 7,5") << "customerDiscount"
                                  << "7,5"
                                  << "'7,5' is not a valid integer value"
                                  << "5";
    // Discounts from 0 to 100 are accepted and both ends are included (see the rows for 100 and
    // 0). Values of 150 and -1 fall outside the range.
    QTest::newRow("discount 150") << "customerDiscount"
                                  << "150" << discountOutOfRange.arg(150) << "5";
    QTest::newRow("discount -1") << "customerDiscount"
                                 << "-1" << discountOutOfRange.arg(-1) << "5";
    QTest::newRow("discount 100") << "customerDiscount"
                                  << "100"
                                  << ""
                                  << "100";
    QTest::newRow("discount 0") << "customerDiscount"
                                << "0"
                                << ""
                                << "0";
}

void TestEntryDialogs::wrongNumbersAreRefusedAndNothingIsStored()
{
    QFETCH(QString, editor);
    QFETCH(QString, typed);
    QFETCH(QString, error);
    QFETCH(QString, stored);
    // The editor's prefix picks both the dialog and the table to check.
    const bool customer = editor.startsWith("customer");
    // Held as QDialog so that either dialog goes through the same steps below.
    std::unique_ptr<QDialog> dialog;
    if (customer) {
        testData().customers->edit();
        dialog = std::make_unique<CustomerDialog>(testData());
    } else {
        testData().products->edit();
        dialog = std::make_unique<ProductDialog>(testData());
    }
    dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    auto* field = dialog->findChild<QLineEdit*>(editor);
    retype(field, typed);
    QTest::mouseClick(dialog->findChild<QPushButton*>("saveButton"), Qt::LeftButton);

    // The editor is named after its column: customerDiscount shows customer_discount.
    QString column;
    // Turns each upper-case letter into '_' plus its lower case, so "productPrice" becomes
    // "product_price" and "customerDiscount" becomes "customer_discount".
    for (const QChar c : editor)
        column += c.isUpper() ? QStringLiteral("_") + c.toLower() : QString(c);
    // The table keeps only its seeded row, so one value is expected: either the accepted number or
    // the unchanged seeded one.
    QCOMPARE(rowsOf(QString("SELECT %1 FROM %2").arg(column, customer ? "tcustomer" : "tproduct")),
             QStringList{stored});
    // For an accepted value, no message may appear and the dialog must have closed with Accepted.
    if (error.isEmpty()) {
        QVERIFY(m_fixture->messages.shown.isEmpty());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        return;
    }
    // Refused with the reason; the dialog stays open with the text to correct.
    const QStringList errors = m_fixture->messages.texts("error");
    QVERIFY(!errors.isEmpty());
    for (const QString& e : errors)
        QCOMPARE(e, error);
    QVERIFY(dialog->isVisible());
    // The refused text stays in the field for the user to correct.
    QCOMPARE(field->text(), typed);
}

void TestEntryDialogs::enterInAFieldSaves_data()
{
    QTest::addColumn<bool>("customer");
    QTest::newRow("customer") << true;
    QTest::newRow("product") << false;
}

void TestEntryDialogs::enterInAFieldSaves()
{
    QFETCH(bool, customer);
    std::unique_ptr<QDialog> dialog;
    if (customer) {
        testData().customers->edit();
        dialog = std::make_unique<CustomerDialog>(testData());
    } else {
        testData().products->edit();
        dialog = std::make_unique<ProductDialog>(testData());
    }
    dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    auto* name = dialog->findChild<QLineEdit*>(customer ? "customerName" : "productName");
    retype(name, "By Enter");
    // Return is sent straight to the name field. The dialog must save and close from there without
    // a click on Save.
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVERIFY(!dialog->isVisible());
    QCOMPARE(rowsOf(customer ? "SELECT customer_name FROM tcustomer" : "SELECT product_name FROM tproduct"),
             QStringList{"By Enter"});
}

void TestEntryDialogs::aPaymentTermNotListedKeepsTheStoredOne_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("a term of its own") << "CREDIT 120";
    QTest::newRow("no term begins so") << "NET 30";
}

void TestEntryDialogs::aPaymentTermNotListedKeepsTheStoredOne()
{
    QFETCH(QString, typed);
    // Stores CREDIT 60 directly in the table, then refreshes so the dataset shows it before
    // editing starts.
    m_fixture->db.exec({"UPDATE tcustomer SET customer_payment = 'CREDIT 60'"});
    testData().customers->refresh();
    testData().customers->edit();
    CustomerDialog dialog(testData());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* payment = dialog.findChild<editors::DBLookupComboBox*>("customerPayment");
    retype(payment, typed);
    // Return: said once, and the dialog does not try to save it again. Keys go where
    // a person's keys go: to the widget with the focus (the box, not its text field).
    QCOMPARE(QApplication::focusWidget(), payment);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    const QString error = QString("There is no payment term \"%1\" in the list.").arg(typed);
    // Exactly one error after Return: the refusal is reported once and is not followed by a second
    // one from a save attempt.
    QCOMPARE(m_fixture->messages.texts("error"), QStringList{error});
    // The refused text stays visible in the box.
    QCOMPARE(payment->currentText(), typed);
    // Saving with the refused text repeats the same error, and the stored term stays in place.
    QTest::mouseClick(dialog.findChild<QPushButton*>("saveButton"), Qt::LeftButton);

    // Said, not swallowed: the customer keeps CREDIT 60, in the table and on screen.
    QVERIFY(!m_fixture->messages.texts("error").isEmpty());
    for (const QString& e : m_fixture->messages.texts("error"))
        QCOMPARE(e, error);
    QVERIFY(dialog.isVisible());
    QCOMPARE(testData().customers->asString("customer_payment"), QStringLiteral("CREDIT 60"));
    QCOMPARE(rowsOf("SELECT customer_payment FROM tcustomer"), QStringList{"CREDIT 60"});

    // Escape takes the refused typing back and leaves the dialog open; it saves the stored term.
    payment->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    QCOMPARE(payment->currentText(), QStringLiteral("CREDIT 60"));
    QTest::mouseClick(dialog.findChild<QPushButton*>("saveButton"), Qt::LeftButton);
    // With the stored term back, the save succeeds and CREDIT 60 is written unchanged.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(rowsOf("SELECT customer_payment FROM tcustomer"), QStringList{"CREDIT 60"});
}

void TestEntryDialogs::closeBoxAndEscapeAskBeforeTypingIsLost_data()
{
    // Each entity is tried with each answer: Cancel returns to the dialog with the typing kept,
    // Yes saves, and No drops the changes. Escape and the close box alternate across the rows.
    QTest::addColumn<QString>("entity"); // customer or product
    QTest::addColumn<QString>("how");    // Escape or the close box
    QTest::addColumn<ui::Answer>("answer");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("stillOpen");
    QTest::newRow("customer, Escape, Cancel: back, nothing lost")
        << "customer"
        << "Escape" << ui::Answer::Cancel << false << true;
    QTest::newRow("customer, close box, Yes: saved") << "customer"
                                                     << "close box" << ui::Answer::Yes << true << false;
    QTest::newRow("customer, Escape, No: dropped") << "customer"
                                                   << "Escape" << ui::Answer::No << false << false;
    QTest::newRow("product, close box, Cancel: back, nothing lost")
        << "product"
        << "close box" << ui::Answer::Cancel << false << true;
    QTest::newRow("product, Escape, Yes: saved") << "product"
                                                 << "Escape" << ui::Answer::Yes << true << false;
    QTest::newRow("product, close box, No: dropped") << "product"
                                                     << "close box" << ui::Answer::No << false << false;
}

void TestEntryDialogs::closeBoxAndEscapeAskBeforeTypingIsLost()
{
    QFETCH(QString, entity);
    QFETCH(QString, how);
    QFETCH(ui::Answer, answer);
    QFETCH(bool, stored);
    QFETCH(bool, stillOpen);
    const bool customer = entity == "customer";
    db::DataSet* table = customer ? testData().customers : testData().products;
    table->edit();
    std::unique_ptr<QDialog> dialog;
    if (customer)
        dialog = std::make_unique<CustomerDialog>(testData());
    else
        dialog = std::make_unique<ProductDialog>(testData());
    dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    auto* name = dialog->findChild<QLineEdit*>(customer ? "customerName" : "productName");
    retype(name, "TYPED NAME");
    // Tab commits the typing to the field, then the focus returns to the name field, where Escape
    // is pressed.
    QTest::keyClick(name, Qt::Key_Tab);
    name->setFocus(Qt::MouseFocusReason);
    // Queues the one answer the confirmation question will receive.
    m_fixture->messages.askAnswers = {answer};
    if (how == "Escape")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
        dialog->close();
    // Exactly one question is asked, and its text names the entity, as in "Do you want to save
    // this product?".
    QCOMPARE(m_fixture->messages.texts("confirm"),
             QStringList{QStringLiteral("Do you want to save this %1?").arg(entity)});
    QCOMPARE(dialog->isVisible(), stillOpen);
    const QString sql =
        customer ? "SELECT customer_name FROM tcustomer" : "SELECT product_name FROM tproduct";
    const QString before = customer ? QStringLiteral("บริษัท สยามเทรดดิ้ง จำกัด") : QStringLiteral("Teak chair");
    // The table holds the typed name only when the answer was Yes; otherwise it keeps the seeded
    // name.
    QCOMPARE(rowsOf(sql), QStringList{stored ? QStringLiteral("TYPED NAME") : before});
    // After Cancel, the typing and the editing state survive, and Save still works from the same
    // dialog.
    if (stillOpen) {
        QCOMPARE(name->text(), QStringLiteral("TYPED NAME"));
        QVERIFY(table->isEditing());
        QTest::mouseClick(dialog->findChild<QPushButton*>("saveButton"), Qt::LeftButton);
        QCOMPARE(rowsOf(sql), QStringList{"TYPED NAME"});
    } else {
        QCOMPARE(dialog->result(), stored ? int(QDialog::Accepted) : int(QDialog::Rejected));
    }
    // Every answer ends with the dataset in Browse and no error shown.
    QCOMPARE(table->state(), db::DataSetState::Browse);
    QCOMPARE(m_fixture->messages.texts("error"), QStringList{});

    // Nothing typed: nothing asked.
    m_fixture->messages.shown.clear();
    table->edit();
    std::unique_ptr<QDialog> untouched;
    if (customer)
        untouched = std::make_unique<CustomerDialog>(testData());
    else
        untouched = std::make_unique<ProductDialog>(testData());
    untouched->show();
    QVERIFY(QTest::qWaitForWindowActive(untouched.get()));
    // With nothing typed, closing asks nothing and the editing state is dropped (see the Browse
    // check below).
    untouched->close();
    QVERIFY(!untouched->isVisible());
    QVERIFY(m_fixture->messages.shown.isEmpty());
    QCOMPARE(table->state(), db::DataSetState::Browse);
}

void TestEntryDialogs::aRefusedPaymentTermKeepsTheFocus()
{
    testData().customers->edit();
    CustomerDialog dialog(testData());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* payment = dialog.findChild<editors::DBLookupComboBox*>("customerPayment");
    // BITCOIN is not in the payment list, so leaving the box with Tab is refused.
    retype(payment, "BITCOIN");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(m_fixture->messages.texts("error"),
             QStringList{"There is no payment term \"BITCOIN\" in the list."});
    // Back in the refused field with its text selected: the next typing corrects it.
    QTRY_COMPARE(focusedName(), QStringLiteral("customerPayment"));
    // The refused text is selected, so the next typing replaces it rather than appending to it.
    QCOMPARE(payment->lineEdit()->selectedText(), QStringLiteral("BITCOIN"));
    QTest::keyClicks(QApplication::focusWidget(), "CASH");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The count is still one: CASH is accepted when the user tabs out again, and no second error
    // appears.
    QCOMPARE(m_fixture->messages.texts("error").size(), 1);
    QTest::mouseClick(dialog.findChild<QPushButton*>("saveButton"), Qt::LeftButton);
    QCOMPARE(rowsOf("SELECT customer_payment FROM tcustomer"), QStringList{"CASH"});
}

QTEST_MAIN(TestEntryDialogs)
#include "tst_entry_dialogs.moc"

void TestEntryDialogs::customerBranchAndTaxId_data()
{
    // Each row gives the tax ID and branch to type, whether a tax-ID warning is expected, and the
    // branch value stored afterwards. The word "refused" marks a save that must fail.
    QTest::addColumn<QString>("taxId");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<bool>("warned");    // about the tax ID, which is kept all the same
    QTest::addColumn<QString>("stored"); // the branch; empty: the save is refused

    // A branch typed as "0" is stored padded to five digits, as "00000", and "12" likewise becomes
    // "00012".
    QTest::newRow("Thai tax ID, head office") << "0105520922941"
                                              << "0" << false << "00000";
    QTest::newRow("branch 12 typed short") << "0105520922941"
                                           << "12" << false << "00012";
    // An empty branch is stored as NULL. The query below maps NULL to an empty string with
    // coalesce.
    QTest::newRow("no branch") << "0105520922941"
                               << "" << false << "";
    // A wrong check digit, and a foreign number: warned, kept.
    QTest::newRow("wrong check digit") << "0105520922942"
                                       << "00000" << true << "00000";
    QTest::newRow("foreign buyer") << "GB123456789"
                                   << "" << true << "";
    // Letters and a six-digit number are refused as branch numbers, and the save is refused with
    // them.
    QTest::newRow("letters in the branch") << "0105520922941"
                                           << "HQ" << false << "refused";
    QTest::newRow("six digits") << "0105520922941"
                                << "000012" << false << "refused";
}

void TestEntryDialogs::customerBranchAndTaxId()
{
    QFETCH(QString, taxId);
    QFETCH(QString, branch);
    QFETCH(bool, warned);
    QFETCH(QString, stored);
    testData().customers->edit();
    CustomerDialog dialog(testData());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    retype(dialog.findChild<QWidget*>("customerTaxID"), taxId);
    // Leaving the tax-ID field is what triggers the warning.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(m_fixture->messages.texts("warning").size(), warned ? 1 : 0);
    if (warned)
        QVERIFY(m_fixture->messages.texts("warning").first().contains(taxId));
    auto* branchField = dialog.findChild<QLineEdit*>("customerBranch");
    if (branch.isEmpty()) {
        // Clearing with Ctrl+A and Delete leaves the branch field truly empty.
        branchField->setFocus();
        QTest::keyClick(branchField, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(branchField, Qt::Key_Delete);
    } else {
        retype(branchField, branch);
    }
    dialog.findChild<QPushButton*>("saveButton")->click();
    // "refused" is the row's marker for a save that must fail on the branch.
    if (stored == "refused") {
        // Said, nothing stored, the typing kept.
        QCOMPARE(m_fixture->messages.texts("error").size(), 1);
        QVERIFY(m_fixture->messages.texts("error").first().contains("not a branch number"));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.findChild<QLineEdit*>("customerBranch")->text(), branch);
        // The table still holds the seeded tax ID and branch, so neither typed value was stored.
        QCOMPARE(rowsOf("SELECT customer_tax_id, customer_branch_no FROM tcustomer"),
                 QStringList{"0105551234567|00012"});
        return;
    }
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // coalesce turns a NULL branch into '', so the no-branch rows compare equal to "taxId|".
    QCOMPARE(rowsOf("SELECT customer_tax_id, coalesce(customer_branch_no, '') FROM tcustomer"),
             QStringList{taxId + "|" + stored});
}
