// Data-aware editors on the real data module: they follow the current row, put it
// into editing when the user types, write what the user finished, and refuse text
// the field cannot hold with the standard error box.
#include "data/app_settings.h"
#include "data/data_module.h"
#include "platform/editors/db_check_box.h"
#include "platform/editors/db_combo_box.h"
#include "platform/editors/db_date_edit.h"
#include "platform/editors/db_edit.h"
#include "platform/editors/db_lookup_combo_box.h"
#include "platform/editors/db_memo.h"
#include "platform/editors/lookup_model.h"
#include "test_support.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using editors::DBEdit;
using editors::DBNumberEdit;

using testing::retype;
using testing::rowsOf;
using testing::typeText;

namespace {

// A window with editors in a column, shown and active so that focus and typing
// behave as for a person.
struct Form
{
    // Declared before the layout on purpose: members are built in declaration order, so the window
    // exists when the layout below is given it as parent, and the window owns the layout and every
    // editor added to it.
    QWidget window;
    // Giving the window as parent installs this layout on it, so each widget added below is placed
    // in the window's column.
    QVBoxLayout* layout = new QVBoxLayout(&window);
    // Builds an editor of the given type, places it in the window and binds it to one field of a
    // source; the raw pointer it returns stays valid while this Form lives, because the window
    // deletes its children.
    template <class Editor> Editor* add(db::DataSource* source, const QString& field)
    {
        auto* e = new Editor(&window);
        // Each editor is named after its field.
        e->setObjectName(field);
        layout->addWidget(e);
        // Bound last, once the editor is in the window; from here it shows the source's current
        // row, which several tests check at once, before the window is shown.
        e->bind(source, field);
        return e;
    }
    // Returns whether the window became active; tests check it because focus moves and simulated
    // key presses behave as for a person only in an active window.
    bool show()
    {
        window.show();
        return QTest::qWaitForWindowActive(&window);
    }
};

// Reads the first column of the first row a query returns, straight from the database rather than
// from a dataset, to check what a post really stored.
QVariant storedValue(const QString& sql)
{
    // Uses the connection the data module's datasets use.
    QSqlQuery q(testData().connection->database());
    // A failed query and a query with no rows both give the marker text below, so a comparison
    // against the expected text fails and prints it instead of passing on an empty value.
    if (!q.exec(sql) || !q.next())
        return QVariant(QStringLiteral("<no row>"));
    return q.value(0);
}

} // namespace

class TestDataAwareEditors : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init before every test function and cleanup after it, so each test starts from
    // a fresh database, data module and message record.
    void init();
    void cleanup();

    void editorFollowsCurrentRowAndState();
    void typingPutsRowIntoEditingAndWritesOnFinish();
    void typingIntoEmptyTableStartsNewRow();
    void autoEditOffTypingDoesNothingUntilRowIsEdited();
    void textFieldKeepsToItsSize();
    void aStoredValueLongerThanItsFieldIsShownWhole();
    // QtTest runs the test below once for each row its _data function adds.
    void badNumberShowsErrorAndChangesNothing_data();
    void badNumberShowsErrorAndChangesNothing();
    void numberShowsDisplayFormatUnlessFocused();
    void escapeTakesBackTypedText();
    void readOnlyEditorIsSkippedAndTakesNoInput();
    void commitEditorsWritesPendingText();
    void memoCheckBoxDateAndListWriteTheirField();
    void dateMaskBecomesQtFormat_data();
    void dateMaskBecomesQtFormat();
    void lookupShowsListTextAndStoresKey();
    void lookupTypingCompletesAndRefusesUnknownText();
    void lookupDropDownListsColumnsAndChoosesRow();
    void lookupFollowsReopenedList();
    void lookupKeepsStoredKeyNotInListAfterRefusedKey_data();
    void lookupKeepsStoredKeyNotInListAfterRefusedKey();
    void lookupModelPassesModelTester();

private:
    // Members are reset by hand in cleanup, in the order messages, module, database.
    std::unique_ptr<testing::TempDatabase> m_db;
    std::unique_ptr<DataModule> m_module;
    std::unique_ptr<testing::ScriptedMessages> m_messages;
};

void TestDataAwareEditors::init()
{
    // A new temporary database per test, so rows one test writes or posts never reach the next.
    m_db = std::make_unique<testing::TempDatabase>();
    // Seeded for the tests: the first customer pays CASH with discount 5, the second pays CREDIT
    // 60, and the one product is taxable with price 1250; those values are the ones later tests
    // expect.
    m_db->exec({
        "INSERT INTO tcustomer (customer_id, customer_name, customer_address1, customer_discount, "
        "customer_payment) "
        "VALUES ('CUS-0000001', 'บริษัท สยามเทรดดิ้ง จำกัด', '123 ถนนสุขุมวิท กรุงเทพฯ 10110', 5, 'CASH')",
        "INSERT INTO tcustomer (customer_id, customer_name, customer_discount, customer_payment) "
        "VALUES ('CUS-0000002', 'Chiang Mai Crafts', 0, 'CREDIT 60')",
        "INSERT INTO tproduct (product_id, product_name, product_cost, product_price, product_taxable) "
        "VALUES ('PRD-0000001', 'Teak chair', 900, 1250, 1)",
    });
    // Opened only after the seed rows are in the file, so the module's datasets read them when
    // they open.
    m_module = testing::openDataModule(m_db->path());
    // Tests read the message boxes shown during them from here, through shown and texts of a kind
    // such as "warning" or "error".
    m_messages = std::make_unique<testing::ScriptedMessages>();
    loadDefaultSettings();
    // Only customers and payment terms are opened here; a test that needs products, invoices or
    // config opens that dataset itself, and the config and invoice tables start with no rows.
    testData().customers->open();
    testData().paymentTerms->open();
}

void TestDataAwareEditors::cleanup()
{
    // The module, which opened m_db's path, is released before m_db itself.
    m_messages.reset();
    m_module.reset();
    m_db.reset();
}

// The editor is checked before the window is shown: following the current row and the dataset's
// state needs neither focus nor a visible window.
void TestDataAwareEditors::editorFollowsCurrentRowAndState()
{
    Form form;
    auto* name = form.add<DBEdit>(testData().customerSource, "customer_name");
    QCOMPARE(name->text(), QStringLiteral("บริษัท สยามเทรดดิ้ง จำกัด"));
    // Row 1 is the second seeded customer.
    testData().customers->setCurrentRow(1);
    QCOMPARE(name->text(), QStringLiteral("Chiang Mai Crafts"));

    // A value written by code shows at once, and cancel brings the stored one back.
    testData().customers->edit();
    testData().customers->setValue("customer_name", "Lanna Crafts");
    QCOMPARE(name->text(), QStringLiteral("Lanna Crafts"));
    testData().customers->cancel();
    QCOMPARE(name->text(), QStringLiteral("Chiang Mai Crafts"));

    // A new row has no name yet, so the editor empties; cancel goes back to the row that was
    // current before insert.
    testData().customers->insert();
    QCOMPARE(name->text(), QString());
    testData().customers->cancel();
    QCOMPARE(name->text(), QStringLiteral("Chiang Mai Crafts"));

    // A closed dataset leaves nothing to show and nothing to edit; reopening makes the first row
    // current again.
    testData().customers->close();
    QCOMPARE(name->text(), QString());
    QVERIFY(name->isReadOnly());
    testData().customers->open();
    QCOMPARE(name->text(), QStringLiteral("บริษัท สยามเทรดดิ้ง จำกัด"));
}

void TestDataAwareEditors::typingPutsRowIntoEditingAndWritesOnFinish()
{
    Form form;
    auto* name = form.add<DBEdit>(testData().customerSource, "customer_name");
    auto* person = form.add<DBEdit>(testData().customerSource, "customer_person");
    QVERIFY(form.show());
    // Counts committed signals: exactly one is expected, when focus leaves the name field.
    QSignalSpy committed(name, &DBEdit::committed);

    name->setFocus();
    // Selecting all first makes the typed text replace the name instead of being inserted at the
    // cursor.
    name->selectAll();
    typeText(name, QStringLiteral("ร้านค้า"));
    // The first key press alone puts the row into Edit, although the field keeps its old value
    // until the entry is finished.
    QCOMPARE(testData().customers->state(), db::DataSetState::Edit);
    // Not yet written: the user has not finished.
    QCOMPARE(testData().customers->asString("customer_name"), QStringLiteral("บริษัท สยามเทรดดิ้ง จำกัด"));

    person->setFocus(); // leaving the field finishes the entry
    QCOMPARE(testData().customers->asString("customer_name"), QStringLiteral("ร้านค้า"));
    QCOMPARE(committed.count(), 1);

    // Return finishes an entry as well, without focus leaving the field.
    QTest::keyClicks(person, "Somchai");
    QTest::keyClick(person, Qt::Key_Return);
    QCOMPARE(testData().customers->asString("customer_person"), QStringLiteral("Somchai"));
    testData().customers->post();
    // In a fresh SQLite table the first inserted row gets rowid 1, so this reads the first seeded
    // customer.
    QCOMPARE(storedValue("SELECT customer_name || '/' || customer_person FROM tcustomer WHERE rowid = 1")
                 .toString(),
             QStringLiteral("ร้านค้า/Somchai"));
    // Ordinary typing shows no message box.
    QVERIFY(m_messages->shown.isEmpty());
}

void TestDataAwareEditors::typingIntoEmptyTableStartsNewRow()
{
    // Opened here with no row, since init seeds no config.
    testData().config->open();
    QVERIFY(testData().config->isEmpty());
    Form form;
    auto* company = form.add<DBEdit>(testData().configSource, "company_name");
    auto* email = form.add<DBEdit>(testData().configSource, "email");
    QVERIFY(form.show());
    company->setFocus();
    QTest::keyClicks(company, "Brimvale");
    QCOMPARE(testData().config->state(), db::DataSetState::Insert);
    // The Insert started by the first key press must not clear the editor before the rest of the
    // keys arrive.
    QCOMPARE(company->text(), QStringLiteral("Brimvale")); // the new row did not wipe what was typed
    // Moving focus writes the company name into the new row before post.
    email->setFocus();
    testData().config->post();
    QCOMPARE(storedValue("SELECT company_name FROM tconfig").toString(), QStringLiteral("Brimvale"));
}

void TestDataAwareEditors::autoEditOffTypingDoesNothingUntilRowIsEdited()
{
    // Both sources are switched off; the change lasts for this test only, since init builds a new
    // data module for the next.
    testData().customerSource->setAutoEdit(false);
    testData().productSource->setAutoEdit(false);
    testData().products->open();
    Form form;
    auto* name = form.add<DBEdit>(testData().customerSource, "customer_name");
    auto* taxable = form.add<editors::DBCheckBox>(testData().productSource, "product_taxable");
    QVERIFY(form.show());
    name->setFocus();
    // With automatic editing off and the row browsed, the editor is read-only before any key
    // arrives.
    QVERIFY(name->isReadOnly());
    QTest::keyClicks(name, "X");
    QCOMPARE(name->text(), QStringLiteral("บริษัท สยามเทรดดิ้ง จำกัด"));
    QCOMPARE(testData().customers->state(), db::DataSetState::Browse);
    // The product was seeded taxable, so a click that springs back leaves the box checked and the
    // row browsed.
    taxable->click(); // springs back
    QVERIFY(taxable->isChecked());
    QCOMPARE(testData().products->state(), db::DataSetState::Browse);

    // Once code has put the row into editing the editor takes input.
    testData().customers->edit();
    // Editing started from code makes the same editor writable.
    QVERIFY(!name->isReadOnly());
    name->selectAll();
    QTest::keyClicks(name, "Y");
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(testData().customers->asString("customer_name"), QStringLiteral("Y"));
    QVERIFY(m_messages->shown.isEmpty());
}

void TestDataAwareEditors::textFieldKeepsToItsSize()
{
    testData().products->open();
    Form form;
    auto* uom = form.add<DBEdit>(testData().productSource, "product_uom");
    auto* desc = form.add<editors::DBMemo>(testData().productSource, "product_desc");
    QVERIFY(form.show());
    // Each character beyond the field's size is refused as it is typed, and the user is
    // told the limit (the editor's own maximum length would drop it without a word).
    desc->setFocus();
    // 300 characters against a 255-character field: 255 are kept and each of the other 45 raises
    // its own warning.
    QTest::keyClicks(desc, QString(300, u'x'));
    QCOMPARE(desc->toPlainText().size(), 255);
    QCOMPARE(m_messages->texts("warning").size(), 45);
    QVERIFY(m_messages->texts("warning").first().contains("at most 255 characters"));
    // Writes the memo text into the field; it succeeds because the text is within the limit.
    QVERIFY(desc->commit());
    QCOMPARE(testData().products->asString("product_desc").size(), 255);
    // Cleared so the warnings counted next are only those for the unit field.
    m_messages->shown.clear();
    uom->setFocus();
    // 52 characters against a 50-character field: 50 kept, 2 warnings.
    QTest::keyClicks(uom, QString(52, u'u'));
    QCOMPARE(uom->text(), QString(50, u'u'));
    QCOMPARE(m_messages->texts("warning").size(), 2);
    QVERIFY(m_messages->texts("warning").first().contains("at most 50 characters"));
}

void TestDataAwareEditors::aStoredValueLongerThanItsFieldIsShownWhole()
{
    // Version 1 did not hold customer ids to their 20 characters.
    const QString longId = "CUS-BANGKOK-BRANCH-0000001";
    // Changed directly in the file, bypassing the editors and their size check; refresh makes the
    // dataset read it again and locate makes that row current.
    m_db->exec({"UPDATE tcustomer SET customer_id = '" + longId + "' WHERE customer_id = 'CUS-0000002'"});
    testData().customers->refresh();
    QVERIFY(testData().customers->locate("customer_id", longId));
    Form form;
    auto* id = form.add<DBEdit>(testData().customerSource, "customer_id");
    auto* name = form.add<DBEdit>(testData().customerSource, "customer_name");
    QVERIFY(form.show());
    // The stored id, 26 characters against a 20-character field, is shown in full, not cut to the
    // field's size.
    QCOMPARE(id->text(), longId);
    // Another field changed: the row is saved, its id left as stored.
    testData().customers->edit();
    testing::retype(name, "Chiang Mai Crafts Ltd\n");
    testData().customers->post();
    // rowid 2 is the second seeded customer; rowsOf gives one text per row with its columns joined
    // by '|', as the expected value shows.
    QCOMPARE(testing::rowsOf("SELECT customer_id, customer_name FROM tcustomer WHERE rowid = 2"),
             QStringList{longId + "|Chiang Mai Crafts Ltd"});
    // Saving the row with its over-long id shows no warning.
    QVERIFY(m_messages->shown.isEmpty());
}

void TestDataAwareEditors::badNumberShowsErrorAndChangesNothing_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");
    // Each row names the table, the numeric field, the text typed into it and the one error
    // message expected; customer_discount is a whole-number field and vat_rate a decimal one.
    QTest::newRow("letters in a whole number") << "customer"
                                               << "customer_discount"
                                               << "abc"
                                               << "'abc' is not a valid integer value";
    QTest::newRow("fraction in a whole number")
        << "customer"
        << "customer_discount"
        << "12.5"
        << "'12.5' is not a whole number. Enter a number without decimals.";
    QTest::newRow("letters in a decimal") << "config"
                                          << "vat_rate"
                                          << "seven"
                                          << "'seven' is not a valid floating point value";
}

void TestDataAwareEditors::badNumberShowsErrorAndChangesNothing()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, error);
    // Config has no row after init, so one is inserted first and the dataset opened afterwards to
    // read it.
    if (table == "config") {
        m_db->exec({"INSERT INTO tconfig (vat_rate) VALUES (7)"});
        testData().config->open();
    }
    db::DataSource* source = table == "config" ? testData().configSource : testData().customerSource;
    db::DataSet* ds = source->dataSet();
    // Taken before any typing, to compare after the refusal and again after post.
    const QVariant before = ds->value(field);

    Form form;
    auto* number = form.add<DBNumberEdit>(source, field);
    QVERIFY(form.show());
    number->setFocus();
    number->selectAll();
    QTest::keyClicks(number, typed);
    // Return asks to write the typed text, which is where the refusal happens.
    QTest::keyClick(number, Qt::Key_Return);

    // Exactly one error box, with exactly this text.
    QCOMPARE(m_messages->texts("error"), QStringList{error});
    QCOMPARE(ds->value(field), before);
    // The refused text stays to be corrected; Escape brings the field's value back.
    QCOMPARE(number->text(), typed);
    QVERIFY(number->hasPendingChange());
    QTest::keyClick(number, Qt::Key_Escape);
    // Escape restores the field's edit text, not its display format.
    QCOMPARE(number->text(), ds->editText(field));
    QVERIFY(!number->hasPendingChange());
    // The row stays in the Edit the first key press started; posting it then stores the value as
    // it was before.
    QVERIFY(ds->isEditing());
    ds->post();
    QCOMPARE(ds->value(field), before);
}

void TestDataAwareEditors::numberShowsDisplayFormatUnlessFocused()
{
    // Opened here because init leaves products closed, and the display format comes with opening.
    testData().products->open(); // opening applies the money format
    Form form;
    auto* price = form.add<DBNumberEdit>(testData().productSource, "product_price");
    auto* other = form.add<DBEdit>(testData().productSource, "product_name");
    // Checked before the window is shown: the display format applies while the editor has no
    // focus.
    QCOMPARE(price->text(), QStringLiteral("1,250.00"));
    QVERIFY(form.show());
    price->setFocus();
    // With focus the editor shows the plain stored number, with no separators or decimals.
    QCOMPARE(price->text(), QStringLiteral("1250"));
    price->selectAll();
    QTest::keyClicks(price, "1,500"); // thousands separators may be typed
    other->setFocus();
    // Leaving the field wrote 1500, and without focus the display format returns.
    QCOMPARE(testData().products->asInteger("product_price"), 1500);
    QCOMPARE(price->text(), QStringLiteral("1,500.00"));
}

void TestDataAwareEditors::escapeTakesBackTypedText()
{
    Form form;
    auto* name = form.add<DBEdit>(testData().customerSource, "customer_name");
    QVERIFY(form.show());
    name->setFocus();
    QTest::keyClicks(name, "zzz");
    QTest::keyClick(name, Qt::Key_Escape);
    QCOMPARE(name->text(), QStringLiteral("บริษัท สยามเทรดดิ้ง จำกัด"));
    // Nothing is pending after Escape, so commit succeeds and writes nothing new.
    QVERIFY(name->commit());
    QCOMPARE(testData().customers->asString("customer_name"), QStringLiteral("บริษัท สยามเทรดดิ้ง จำกัด"));
}

void TestDataAwareEditors::readOnlyEditorIsSkippedAndTakesNoInput()
{
    Form form;
    auto* first = form.add<DBEdit>(testData().customerSource, "customer_name");
    auto* id = form.add<DBEdit>(testData().customerSource, "customer_id");
    auto* third = form.add<DBEdit>(testData().customerSource, "customer_person");
    // Set before showing: the focus policy, read-only state and palette below all come from this
    // one call.
    id->setFieldReadOnly(true);
    QVERIFY(form.show());
    QCOMPARE(id->focusPolicy(), Qt::NoFocus);
    QVERIFY(id->isReadOnly());
    QCOMPARE(id->text(), QStringLiteral("CUS-0000001"));
    // Black on the window's colour.
    QCOMPARE(id->palette().color(QPalette::Text), QColor(Qt::black));
    // The field's background takes the window's colour.
    QCOMPARE(id->palette().color(QPalette::Base), form.window.palette().color(QPalette::Window));

    first->setFocus();
    // Tab goes from the first editor straight to the third because the read-only one takes no
    // focus.
    QTest::keyClick(first, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), third);
    // keyClicks sends the keys to the widget directly although it has no focus; they still change
    // neither its text nor the dataset's state.
    QTest::keyClicks(id, "X");
    QCOMPARE(testData().customers->state(), db::DataSetState::Browse);
    QCOMPARE(id->text(), QStringLiteral("CUS-0000001"));

    id->setFieldReadOnly(false);
    // Making the field writable again gives back strong focus and editing.
    QCOMPARE(id->focusPolicy(), Qt::StrongFocus);
    QVERIFY(!id->isReadOnly());
}

void TestDataAwareEditors::commitEditorsWritesPendingText()
{
    Form form;
    auto* name = form.add<DBEdit>(testData().customerSource, "customer_name");
    auto* discount = form.add<DBNumberEdit>(testData().customerSource, "customer_discount");
    QVERIFY(form.show());
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "Pending");
    QVERIFY(name->hasPendingChange());
    // Called on the window holding both editors; it writes the pending name without focus having
    // moved.
    QVERIFY(editors::commitEditors(&form.window));
    QCOMPARE(testData().customers->asString("customer_name"), QStringLiteral("Pending"));

    // A refused value stops the command that asked.
    discount->setFocus();
    discount->selectAll();
    QTest::keyClicks(discount, "x");
    // A letter in the whole-number discount field is refused, so commitEditors returns false and
    // the seeded discount of 5 stays.
    QVERIFY(!editors::commitEditors(&form.window));
    QCOMPARE(m_messages->texts("error").size(), 1);
    QCOMPARE(testData().customers->asInteger("customer_discount"), 5);
    // Still refused when asked again: the command cannot slip past it.
    QVERIFY(!editors::commitEditors(&form.window));
    QCOMPARE(m_messages->texts("error").size(), 2);
}

void TestDataAwareEditors::memoCheckBoxDateAndListWriteTheirField()
{
    testData().products->open();
    testData().invoices->open();
    testData().config->open();
    Form form;
    auto* desc = form.add<editors::DBMemo>(testData().productSource, "product_desc");
    auto* taxable = form.add<editors::DBCheckBox>(testData().productSource, "product_taxable");
    auto* issued = form.add<editors::DBDateEdit>(testData().invoiceSource, "issue_date");
    auto* format = form.add<editors::DBComboBox>(testData().configSource, "format_price");
    // The list holds price masks only; config has no row yet, so nothing is chosen at first.
    format->setItems({"#,##0.00", "#,###.##", "#,##0", "#0"});
    QVERIFY(form.show());

    QVERIFY(taxable->isChecked());
    // A check box needs no finishing step: the click puts the product row into Edit and writes the
    // field.
    taxable->click(); // written at once
    QCOMPARE(testData().products->state(), db::DataSetState::Edit);
    QCOMPARE(testData().products->asBoolean("product_taxable"), false);

    desc->setFocus();
    typeText(desc, QStringLiteral("เก้าอี้ไม้สัก\nsolid teak"));
    // Moving focus away from the memo is what writes its text, newline included.
    taxable->setFocus();
    QCOMPARE(testData().products->asString("product_desc"), QStringLiteral("เก้าอี้ไม้สัก\nsolid teak"));

    // An invoice table with no rows: the date shows blank and a chosen date starts a new invoice.
    QCOMPARE(issued->shownDate(), QDate());
    // The date is written only on commit; with no invoice rows, committing starts a new one.
    issued->setDate(QDate(2024, 3, 1));
    QVERIFY(issued->commit());
    QCOMPARE(testData().invoices->state(), db::DataSetState::Insert);
    QCOMPARE(testData().invoices->asDate("issue_date"), QDate(2024, 3, 1));
    // The same format dateMaskBecomesQtFormat expects for its "default" row.
    QCOMPARE(issued->displayFormat(), QStringLiteral("dd/MM/yyyy"));

    QCOMPARE(format->currentIndex(), -1);
    format->setCurrentIndex(3);
    // QComboBox emits activated only when the user chooses an item, not on setCurrentIndex, so it
    // is emitted here to act as the user's choice of index 3, "#0".
    emit format->activated(3);
    QCOMPARE(testData().config->state(), db::DataSetState::Insert);
    QCOMPARE(testData().config->asString("format_price"), QStringLiteral("#0"));

    // A stored mask outside the list shows as it is, greyed.
    testData().config->setValue("format_price", "#,#00.00");
    QCOMPARE(format->currentIndex(), -1);
    QCOMPARE(format->placeholderText(), QStringLiteral("#,#00.00"));
    QVERIFY(m_messages->shown.isEmpty());
}

void TestDataAwareEditors::dateMaskBecomesQtFormat_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("format");
    // Qt date formats use lower-case dd and yyyy for day and year and MM for month, mm being
    // minutes; so lower-case mm becomes MM, upper-case DD and YYYY become lower-case, and an empty
    // mask gives the default format.
    QTest::newRow("default") << "dd/mm/yyyy"
                             << "dd/MM/yyyy";
    QTest::newRow("upper case, month first") << "MM/DD/YYYY"
                                             << "MM/dd/yyyy";
    QTest::newRow("two-digit year") << "DD/MM/YY"
                                    << "dd/MM/yy";
    QTest::newRow("no mask") << ""
                             << "dd/MM/yyyy";
}

void TestDataAwareEditors::dateMaskBecomesQtFormat()
{
    QFETCH(QString, mask);
    QFETCH(QString, format);
    QCOMPARE(editors::qtDateFormat(mask), format);
}

void TestDataAwareEditors::lookupShowsListTextAndStoresKey()
{
    // Key and shown text differ: the customer id is stored, the name shown.
    testData().invoices->open();
    Form form;
    auto* customer = form.add<editors::DBLookupComboBox>(testData().invoiceSource, "customer_id");
    // Arguments: the list source, the field whose value is stored, the field shown, then the
    // drop-down columns as title, field and width.
    customer->setLookup(testData().customerSource, "customer_id", "customer_name",
                        {{"Customer ID", "customer_id", 92}, {"Custmer Name/Company", "customer_name", 202}});
    QSignalSpy committed(customer, &editors::DBLookupComboBox::committed);
    QVERIFY(form.show());
    // A new invoice has no customer yet, so nothing is shown.
    testData().invoices->insert();
    QCOMPARE(customer->currentText(), QString());

    customer->setFocus();
    QTest::keyClicks(customer->lineEdit(), "chi");
    // "chi" completes to the one customer name that begins with it, whatever the letter case.
    QCOMPARE(customer->currentText(), QStringLiteral("Chiang Mai Crafts"));
    QTest::keyClick(customer->lineEdit(), Qt::Key_Return);
    // Return stores that customer's id, not its name, and makes its row current in the customer
    // list, at index 1.
    QCOMPARE(testData().invoices->asString("customer_id"), QStringLiteral("CUS-0000002"));
    QCOMPARE(testData().customers->currentRow(), 1);
    QCOMPARE(committed.count(), 1);

    // A key in other letter case is the same customer, as the database compares ids.
    testData().invoices->setValue("customer_id", "cus-0000001");
    QCOMPARE(customer->currentText(), QStringLiteral("บริษัท สยามเทรดดิ้ง จำกัด"));
    // A key that is not in the list shows as stored.
    testData().invoices->setValue("customer_id", "CUS-0000099");
    // An id with no customer is shown as the stored text, not blanked.
    QCOMPARE(customer->currentText(), QStringLiteral("CUS-0000099"));
    // Clearing the text clears the field.
    customer->lineEdit()->selectAll();
    QTest::keyClick(customer->lineEdit(), Qt::Key_Delete);
    // Clearing the text and committing sets the field to null, not to an empty text.
    QVERIFY(customer->commit());
    QVERIFY(testData().invoices->isNull("customer_id"));
}

void TestDataAwareEditors::lookupTypingCompletesAndRefusesUnknownText()
{
    Form form;
    auto* payment = form.add<editors::DBLookupComboBox>(testData().customerSource, "customer_payment");
    payment->setLookup(testData().paymentTermSource, "payment_name", "payment_name",
                       {{"Payment Term", "payment_name", 156}});
    // The first customer's stored term is shown before the window exists.
    QCOMPARE(payment->currentText(), QStringLiteral("CASH"));
    QVERIFY(form.show());
    payment->setFocus();
    QLineEdit* text = payment->lineEdit();
    text->selectAll();
    QTest::keyClicks(text, "cr");
    // "cr" completes to the first term beginning with it, CREDIT 30; the completed part, EDIT 30,
    // is left selected so the next key replaces it.
    QCOMPARE(text->text(), QStringLiteral("CREDIT 30"));
    QCOMPARE(text->selectedText(), QStringLiteral("EDIT 30"));
    QCOMPARE(testData().customers->state(), db::DataSetState::Edit);

    QTest::keyClicks(text, "x"); // no entry begins with "crx": the text stays as typed
    // "x" replaced the selection, leaving the completed "CR" plus "x"; nothing begins with that,
    // so no completion.
    QCOMPARE(text->text(), QStringLiteral("CRx"));
    QTest::keyClick(text, Qt::Key_Return);
    QCOMPARE(m_messages->texts("error"), QStringList{"There is no payment term \"CRx\" in the list."});
    // The refused text leaves the stored CASH in place.
    QCOMPARE(testData().customers->asString("customer_payment"), QStringLiteral("CASH"));
    m_messages->shown.clear();
    QTest::keyClick(text, Qt::Key_Backspace);
    QCOMPARE(text->text(), QStringLiteral("CR")); // a deletion is not completed again
    QTest::keyClicks(text, "EDIT 6");
    // "CR" plus "EDIT 6" completes to CREDIT 60, the third term, which Return then makes current
    // in the list at index 2.
    QCOMPARE(text->text(), QStringLiteral("CREDIT 60"));
    QTest::keyClick(text, Qt::Key_Return);
    QCOMPARE(testData().customers->asString("customer_payment"), QStringLiteral("CREDIT 60"));
    QCOMPARE(testData().paymentTerms->currentRow(), 2);

    // Up steps back through the list and writes at once.
    QTest::keyClick(text, Qt::Key_Up);
    QCOMPARE(testData().customers->asString("customer_payment"), QStringLiteral("CREDIT 30"));
    QVERIFY(m_messages->shown.isEmpty());
}

void TestDataAwareEditors::lookupDropDownListsColumnsAndChoosesRow()
{
    Form form;
    auto* payment = form.add<editors::DBLookupComboBox>(testData().customerSource, "customer_payment");
    payment->setLookup(testData().paymentTermSource, "payment_name", "payment_name",
                       {{"Payment Term", "payment_name", 156}, {"Day", "payment_day", 40}});
    QVERIFY(form.show());
    payment->setFocus();
    payment->showPopup();
    QVERIFY(payment->isPopupVisible());
    QTableView* view = payment->dropDownView();
    // One drop-down row per payment term: three.
    QCOMPARE(view->model()->rowCount(), 3);
    QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Payment Term"));
    QVERIFY(view->columnWidth(0) >= 156);
    // The drop-down window is at least as wide as the two columns' widths together, 156 plus 40.
    QVERIFY(view->window()->width() >= 156 + 40);
    // Opening the list highlights the row of the stored value, CASH at row 0.
    QCOMPARE(view->selectionModel()->selectedRows().value(0).row(), 0); // the current value is highlighted

    // Typing while the list is open finds the entry in it.
    QTest::keyClicks(view, "credit 6");
    QCOMPARE(view->selectionModel()->selectedRows().value(0).row(), 2);
    QTest::keyClick(view, Qt::Key_Return);
    QVERIFY(!payment->isPopupVisible());
    QCOMPARE(testData().customers->asString("customer_payment"), QStringLiteral("CREDIT 60"));

    // A click on a row chooses it.
    payment->showPopup();
    // A cell of row 1 in the Day column: a click on any column chooses the whole row.
    const QRect cell = view->visualRect(view->model()->index(1, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(testData().customers->asString("customer_payment"), QStringLiteral("CREDIT 30"));
    QCOMPARE(testData().paymentTerms->currentRow(), 1);

    // A size the user gives the list is kept for the next drop-down.
    payment->showPopup();
    // The popup's window is resized as a user would; after hiding and showing again it keeps that
    // size.
    view->window()->resize(400, 300);
    payment->hidePopup();
    payment->showPopup();
    QCOMPARE(view->window()->size(), QSize(400, 300));
    payment->hidePopup();
}

void TestDataAwareEditors::lookupFollowsReopenedList()
{
    Form form;
    auto* payment = form.add<editors::DBLookupComboBox>(testData().customerSource, "customer_payment");
    payment->setLookup(testData().paymentTermSource, "payment_name", "payment_name",
                       {{"Payment Term", "payment_name", 156}});
    testData().paymentTerms->close();
    // With the list closed the stored key has nothing to look up in, so it is shown as stored.
    QCOMPARE(payment->currentText(), QStringLiteral("CASH")); // shown as stored while the list is closed
    // A new term added in the file while the list is closed; it is only found if the editor reads
    // the list again after it reopens.
    m_db->exec({"INSERT INTO tpayment VALUES ('QR PAYMENT', 0)"});
    testData().paymentTerms->open();
    QVERIFY(form.show());
    payment->setFocus();
    payment->lineEdit()->selectAll();
    QTest::keyClicks(payment->lineEdit(), "q");
    QTest::keyClick(payment->lineEdit(), Qt::Key_Return);
    QCOMPARE(testData().customers->asString("customer_payment"), QStringLiteral("QR PAYMENT"));
}

void TestDataAwareEditors::lookupKeepsStoredKeyNotInListAfterRefusedKey_data()
{
    QTest::addColumn<QString>("stored");
    // The first stored key matches no term at all; the second is the start of CREDIT 30 and CREDIT
    // 60, so completing it on finish would take one of them.
    QTest::newRow("a term since removed") << "OLD TERM";
    QTest::newRow("the start of another term") << "CREDIT";
}

void TestDataAwareEditors::lookupKeepsStoredKeyNotInListAfterRefusedKey()
{
    // A stored key that is not in the list shows as it is; typing taken back
    // leaves that text in place, and finishing the entry then changes nothing: no
    // error that would stop a save, no other entry taken instead.
    QFETCH(QString, stored);
    // The key is stored through the dataset and posted before the editor is bound, so the editor
    // starts from it.
    testData().customers->edit();
    testData().customers->setValue("customer_payment", stored);
    testData().customers->post();
    Form form;
    auto* payment = form.add<editors::DBLookupComboBox>(testData().customerSource, "customer_payment");
    payment->setLookup(testData().paymentTermSource, "payment_name", "payment_name",
                       {{"Payment Term", "payment_name", 156}});
    auto* other = form.add<DBEdit>(testData().customerSource, "customer_person");
    QCOMPARE(payment->currentText(), stored);
    QVERIFY(form.show());
    payment->setFocus();
    // Home puts the cursor before the stored text, so "x" is inserted in front of it; no term
    // begins with it, so nothing is completed.
    QTest::keyClick(payment->lineEdit(), Qt::Key_Home);
    QTest::keyClicks(payment->lineEdit(), "x"); // no entry begins with "x..."
    QCOMPARE(payment->currentText(), "x" + stored);
    // Backspace takes the "x" back, leaving exactly the stored text and no completion, since a
    // deletion is never completed.
    QTest::keyClick(payment->lineEdit(), Qt::Key_Backspace);
    QCOMPARE(payment->currentText(), stored);
    other->setFocus();
    // Finishing the entry finds the stored text unchanged and writes nothing, so it succeeds
    // without an error box.
    QVERIFY(editors::commitEditors(&form.window));
    QCOMPARE(m_messages->texts("error"), QStringList{});
    QCOMPARE(testData().customers->asString("customer_payment"), stored);
}

void TestDataAwareEditors::lookupModelPassesModelTester()
{
    editors::LookupModel model;
    // Made before the data set is given, so the tester also checks the signals setDataSet itself
    // sends; QtTest reporting turns any inconsistency into a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setDataSet(testData().paymentTerms,
                     {{"Payment Term", "payment_name", 156}, {"Day", "payment_day", 40}});
    QCOMPARE(model.rowCount(), 3);
    // Row 1 is CREDIT 30, and column 1 is its day.
    QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("30"));
    // Masked with AlignRight because the alignment may also carry a vertical flag.
    QCOMPARE(model.index(1, 1).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, int(Qt::AlignRight));
    testData().paymentTerms->insert();
    testData().paymentTerms->setValue("payment_name", "CREDIT 90");
    testData().paymentTerms->post();
    // A row posted in the data set shows in the model at once, becoming row 3.
    QCOMPARE(model.rowCount(), 4);
    testData().paymentTerms->edit();
    testData().paymentTerms->setValue("payment_day", 90);
    testData().paymentTerms->post();
    // Editing the current row, the one just posted, updates its cell in the model.
    QCOMPARE(model.index(3, 1).data().toString(), QStringLiteral("90"));
    // Deleting the current row removes it from the model; closing the data set then leaves the
    // model with no rows.
    testData().paymentTerms->deleteRecord();
    QCOMPARE(model.rowCount(), 3);
    testData().paymentTerms->close();
    QCOMPARE(model.rowCount(), 0);
}

// QTEST_MAIN builds a QApplication, which these widget tests need.
QTEST_MAIN(TestDataAwareEditors)
#include "tst_data_aware_editors.moc"
