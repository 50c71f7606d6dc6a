// The invoice editor and its line dialog driven as a person drives them, on the
// real shared datasets of a real database file: every test ends by reading the
// tables back, so a line stored without its totals, or an invoice stored half,
// shows up here.
#include "data/app_settings.h"
#include "data/data_module.h"
#include "invoice/invoice_line_dialog.h"
#include "invoice/invoice_window.h"
#include "platform/editors/db_check_box.h"
#include "platform/editors/db_date_edit.h"
#include "platform/editors/db_edit.h"
#include "platform/editors/db_lookup_combo_box.h"
#include "platform/grid/data_grid.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/grid_tree_view.h"
#include "platform/report/print_preview_window.h"
#include "printing/invoice_report.h"
#include "test_support.h"

#include "platform/db/display_format.h"
#include "platform/ui/message_service.h"

#include <QCalendarWidget>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using testing::retype;
using testing::rowsOf;

namespace {

QString focusedName()
{
    // Walks up from the focused widget to the first ancestor with an object name of its own,
    // skipping names that begin with "qt_", so that focus inside a widget's internal child reports
    // the named field that holds it. It returns an empty string when nothing has the focus or no
    // ancestor is named.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_"))
            return w->objectName();
    return {};
}

// Finds the button by object name anywhere under parent and clicks it the way a person would.
void click(QWidget* parent, const char* name)
{
    auto* button = parent->findChild<QAbstractButton*>(QString::fromLatin1(name));
    // When the button is missing, QVERIFY2 records the failure with the name as its message and
    // returns from this helper only; the calling test goes on and fails later at its own checks.
    QVERIFY2(button, name);
    // As a click does, the button takes the focus first: the field left finishes its entry.
    if (button->focusPolicy() != Qt::NoFocus)
        button->setFocus(Qt::MouseFocusReason);
    // QAbstractButton::click emits clicked at once, so a dialog the button opens runs through the
    // fixture's modal hook before this call returns.
    button->click();
}

void tab()
{
    // The Tab goes to whatever widget has the focus now, so the field being left runs its own
    // end-of-entry handling, just as with a real key press.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

// One line as a person enters it in the line dialog; empty texts are not typed.
struct LineEntry
{
    // After the product, perUnit goes to productDiscount, percent to ruleEdit and shipping to
    // productShipping; the field names differ from the member names.
    QString product; // typed into the product lookup, then Tab
    QString qty;
    QString perUnit;
    QString percent;
    QString shipping;
    // Clicks the VAT check box once, which toggles it from whatever the chosen product set, rather
    // than setting a fixed state.
    bool clickVat = false;
};

// Fills the line dialog in the order a person would: the product first, then quantity, per-unit
// discount, percent discount and shipping, then the VAT box.
void enterLine(QDialog* dialog, const LineEntry& line)
{
    if (!line.product.isEmpty()) {
        retype(dialog->findChild<QWidget*>("productLookup"), line.product);
        // The Tab makes the lookup settle on the product before any other field is typed, so the
        // price, unit and customer discount the product brings are in place when the later values
        // are typed over them.
        tab();
    }
    if (!line.qty.isEmpty())
        retype(dialog->findChild<QWidget*>("productQty"), line.qty);
    if (!line.perUnit.isEmpty())
        retype(dialog->findChild<QWidget*>("productDiscount"), line.perUnit);
    if (!line.percent.isEmpty())
        retype(dialog->findChild<QWidget*>("ruleEdit"), line.percent);
    if (!line.shipping.isEmpty())
        retype(dialog->findChild<QWidget*>("productShipping"), line.shipping);
    if (line.clickVat)
        dialog->findChild<QAbstractButton*>("vatCheckBox")->click();
}

// Reads what a field shows: the text of a line edit, or the current text of a combo box such as a
// lookup.
QString text(QWidget* parent, const char* name)
{
    QWidget* w = parent->findChild<QWidget*>(QString::fromLatin1(name));
    if (auto* line = qobject_cast<QLineEdit*>(w))
        return line->text();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    // Any other widget type, or a name that finds nothing, gives an empty string, so a comparison
    // against a real value fails instead of crashing.
    return {};
}

// Answers the next real message box as a person does (keys or its close box) and
// tells its text; the box is found once it is up.
void answerNextMessageBox(QString* text, const std::function<void(QMessageBox*)>& answer)
{
    // The timer has no parent and is polled rather than fired once, because the box only appears
    // inside the blocking exec of the code under test; the 10 ms ticks run inside that box's own
    // event loop.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, text, answer] {
        // Ticks before the box is up, or while another modal widget is active, change nothing and
        // wait for the next tick.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopping before answering keeps a second tick from answering the same box twice;
        // deleteLater frees the timer once control is back in an event loop.
        timer->stop();
        timer->deleteLater();
        *text = box->text();
        answer(box);
    });
    timer->start();
}

// The Alt letter of a caption ("&Order No." -> 'O'); a null character when it has none.
QChar altLetter(const QString& caption)
{
    // Only positions with a following character are read, so a lone '&' at the end of a caption
    // yields no letter.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        // "&&" shows a literal ampersand: both characters are skipped so "Save && Close" gives no
        // letter from that pair.
        if (caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        // The letter is upper-cased so that "&order" and "&Order" count as the same key when
        // letters are compared for clashes.
        return caption[i + 1].toUpper();
    }
    return {};
}

// The captions of a window that a person reaches by an Alt letter: its buttons, and the
// labels of fields that take the focus. Each with the letter it has.
QList<QPair<QString, QChar>> altLettersOf(QWidget* window)
{
    QList<QPair<QString, QChar>> letters;
    // Buttons with "qt_" names belong to Qt's own internals, and buttons without text or hidden in
    // this window cannot be reached by a person, so only the rest are collected.
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (!b->objectName().startsWith("qt_") && !b->text().isEmpty() && b->isVisibleTo(window))
            letters.append({b->objectName(), altLetter(b->text())});
    // A label only gives an Alt letter to a field when it has a buddy that can take the focus;
    // labels over shown-only fields are left out.
    for (QLabel* l : window->findChildren<QLabel*>())
        if (l->buddy() && l->buddy()->focusPolicy() != Qt::NoFocus)
            letters.append({l->objectName(), altLetter(l->text())});
    // Each pair holds the widget's object name for failure messages and its letter, which is a
    // null character when the caption has none.
    return letters;
}

// The item id comes first and the ten numeric columns follow in the order of the expected values
// in the worked-example test, which reads them as query columns 1 to 10.
const QString kLineColumns = "item_id, item_qty, item_price, item_discountperunit, item_discountpercent, "
                             "item_netprice, item_extended, item_shipping, item_vat, item_vatamt, item_total";
// Six invoice totals in a fixed order; rowsOf joins a row with '|', so a stored invoice reads as
// one string such as "2000|200|1800|30|0|1830".
const QString kTotals = "total_before_discount, total_discount, total_after_discount, total_shipping, "
                        "total_tax, total_invoice";

} // namespace

// Each private slot is one QtTest case; a slot ending in _data supplies the rows that the slot of
// the same name runs once per row, read there by QFETCH.
class TestInvoiceEditor : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs init before and cleanup after every test function and every data row, so each
    // case starts from a fresh database with the same seeded rows.
    void init();
    void cleanup();

    void editorShowsEveryControlAndOpensMaximized();
    void editorTabOrder();
    void lineDialogShowsFieldsReadOnlyLookAndTabOrder();
    void workedExampleReachesTheStoredRowBitForBit();
    void typicalInvoiceWithThreeLines();
    void duplicateProductQuestion_data();
    void duplicateProductQuestion();
    void existingLineChangedToAnotherLinesProductIsRefused();
    void leavingTheLineDialogWithoutSaving_data();
    void leavingTheLineDialogWithoutSaving();
    void newProductSavedOrAbandoned_data();
    void newProductSavedOrAbandoned();
    void longProductUnitIsCutToTheLineColumn();
    void decimalCommaIsRefused();
    void customerChosenFillsContactPaymentAndDueDate();
    void newCustomerSavedCountsAsChosen();
    void anIssuedInvoiceOpensReadOnly_data();
    void anIssuedInvoiceOpensReadOnly();
    void dueDateFromPaymentTerm_data();
    void dueDateFromPaymentTerm();
    void deleteItemAsksThenRewritesTotals();
    void closeQuestion_data();
    void closeQuestion();
    void invoiceNumberInUseIsRefusedAndNothingIsLost_data();
    void invoiceNumberInUseIsRefusedAndNothingIsLost();
    void renumberedInvoiceTakesItsLinesAlong();
    void lineThatCannotBeStoredLeavesFileAndTotalsAsTheyWere_data();
    void lineThatCannotBeStoredLeavesFileAndTotalsAsTheyWere();
    void columnLeaveRuleStoresLineAndTotals();
    void customerDiscountAfterDoubleClickAndNewItem();
    void refreshDataAsksBeforeDroppingChanges();
    void printInvoicePreviewsTheInvoiceAsItStands();

    // A person at the keyboard.
    void windowCommandsTakeTheTextBeingTyped_data();
    void windowCommandsTakeTheTextBeingTyped();
    void saveQuestionAnsweredByKeys_data();
    void saveQuestionAnsweredByKeys();
    void datesAreTypedAsTheMaskShowsThem_data();
    void datesAreTypedAsTheMaskShowsThem();
    void dueDateBeforeIssueDateIsRefused_data();
    void dueDateBeforeIssueDateIsRefused();
    void dateChosenFromTheCalendar();
    void customerLookupFromTheKeyboard_data();
    void customerLookupFromTheKeyboard();
    void lineEnteredWithTheKeyboardAlone();
    void everyCommandAndFieldHasItsOwnAltLetter();
    void refusedQuantityKeepsTheFocus();

private:
    // Shows the editor and waits until it is maximized and active, so later clicks and keys reach
    // it.
    void showEditor();
    InvoiceWindow* openNewInvoice();
    InvoiceWindow* openInvoice(const QString& id);
    // Runs script on every line dialog (and its product dialog) the editor opens.
    void onLineDialog(const std::function<void(QDialog*)>& script);
    // Sets the line dialog hook to type the entry and click Save, then clicks New Item on the
    // editor.
    void addLine(InvoiceWindow* editor, const LineEntry& line);

    // Owns the database and the message service double whose hooks, queued answers and record of
    // shown messages the tests set and read.
    std::unique_ptr<testing::DataModuleFixture> m_fixture;
    // Holds the editor under test so cleanup can destroy it before the fixture.
    std::unique_ptr<InvoiceWindow> m_editor;
};

void TestInvoiceEditor::init()
{
    // The fixture is built before any rows are inserted, since the inserts go through its
    // database.
    m_fixture = std::make_unique<testing::DataModuleFixture>();
    // Customers carry discounts of 10, 0 and 5 percent and the terms CREDIT 30, CASH and CREDIT
    // 60; in the lines the tests build, the teak chair and the bamboo mat take 7 % VAT and the
    // rice does not.
    m_fixture->db.exec({
        "INSERT INTO tcustomer (customer_id, customer_name, customer_person, customer_discount, "
        "customer_payment) "
        "VALUES ('CUS-0000001', 'บริษัท สยามเทรดดิ้ง จำกัด', 'Somchai', 10, 'CREDIT 30'), "
        "('CUS-0000002', 'ร้านใบไม้', 'Malee', 0, 'CASH'), "
        "('CUS-0000003', 'Chiang Mai Crafts', 'Anong', 5, 'CREDIT 60')",
        "INSERT INTO tproduct VALUES ('PRD-0000001', 'Teak chair', '', 600, 1000, 'piece', 1, 0), "
        "('PRD-0000002', 'Rice 5 kg', '', 150, 200, 'bag', 0, 0), "
        "('PRD-0000003', 'Bamboo mat', '', 80, 150, 'sheet', 1, 0)",
        "INSERT INTO tpayment VALUES ('PREPAID', -5)",
        // A stored invoice with two lines whose totals agree with them.
        "INSERT INTO tinvoice_master (invoice_id, issue_date, due_date, customer_id, method_shipping, "
        "method_payment, total_before_discount, total_discount, total_after_discount, total_shipping, "
        "total_tax, total_invoice, contact_name) VALUES ('INV-0000001', '2024-03-01', '2024-03-31', "
        "'CUS-0000002', 'TRUCK', 'CASH', 1400, 0, 1400, 0, 70, 1470, 'Malee')",
        "INSERT INTO tinvoice_detail (item_id, invoice_id, item_name, item_qty, item_price, "
        "item_discountperunit, item_netprice, item_extended, item_shipping, item_vat, item_vatamt, item_uom, "
        "item_total, item_discountpercent) VALUES "
        "('PRD-0000001', 'INV-0000001', 'Teak chair', 1, 1000, 0, 1000, 1000, 0, 1, 70, 'piece', 1070, 0), "
        "('PRD-0000002', 'INV-0000001', 'Rice 5 kg', 2, 200, 0, 200, 400, 0, 0, 0, 'bag', 400, 0)",
    });
    // Both shared datasets are opened after the inserts, so they read the seeded invoice and its
    // two lines.
    testData().invoices->open();
    testData().invoiceLines->open();
}

void TestInvoiceEditor::cleanup()
{
    // The editor is destroyed while the fixture it was opened on still exists, the reverse of the
    // order they were made in.
    m_editor.reset();
    m_fixture.reset();
}

void TestInvoiceEditor::showEditor()
{
    // Only a warning is issued when the wait fails, so the test continues and reports its own
    // failure at the first check that depends on the window.
    m_editor->show();
    // The editor maximizes itself once shown; the windows it opens come after that.
    if (!QTest::qWaitFor([&] { return bool(m_editor->windowState() & Qt::WindowMaximized); }) ||
        !QTest::qWaitForWindowActive(m_editor.get()))
        qWarning("editor not shown");
    // A short wait lets events queued by the showing and maximizing run before the test sends its
    // first input.
    QTest::qWait(10);
}

InvoiceWindow* TestInvoiceEditor::openNewInvoice()
{
    // The editor is built before the insert so it sees the dataset go into Insert state and shows
    // an empty new invoice, whose number the tests then read as INV-0000002.
    m_editor = std::make_unique<InvoiceWindow>(testData());
    testData().invoices->insert();
    showEditor();
    return m_editor.get();
}

InvoiceWindow* TestInvoiceEditor::openInvoice(const QString& id)
{
    m_editor = std::make_unique<InvoiceWindow>(testData());
    // locate moves the invoices dataset to the row with that id before the editor is shown, so the
    // header and line grid open on it.
    testData().invoices->locate("invoice_id", id);
    showEditor();
    return m_editor.get();
}

void TestInvoiceEditor::onLineDialog(const std::function<void(QDialog*)>& script)
{
    // The hook stays set after it runs, so every modal dialog the editor opens afterwards,
    // including a product dialog opened from inside the line dialog, runs the same script until
    // the hook is replaced.
    m_fixture->messages.onModal = [script](QDialog* dialog) {
        dialog->show();
        dialog->activateWindow();
        // A window standing over its opener counts as active with it: wait until the
        // keys go to the dialog itself.
        if (!QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }))
            return int(QDialog::Rejected);
        // When the script clicks Save or Cancel the dialog sets its result; that result is what
        // the editor sees as if returned by exec.
        script(dialog);
        return dialog->result();
    };
}

void TestInvoiceEditor::addLine(InvoiceWindow* editor, const LineEntry& line)
{
    // The hook is set before the click because the click opens the dialog and runs the script
    // before it returns.
    onLineDialog([line](QDialog* dialog) {
        enterLine(dialog, line);
        click(dialog, "saveButton");
    });
    click(editor, "newLineButton");
}

// --- the windows ----------------------------------------------------------------

void TestInvoiceEditor::editorShowsEveryControlAndOpensMaximized()
{
    // A stored invoice is opened so that the header, the totals and the grid all have values to
    // check.
    InvoiceWindow* editor = openInvoice("INV-0000001");
    QCOMPARE(editor->windowTitle(), QStringLiteral("Invoice"));
    QTRY_VERIFY(editor->windowState() & Qt::WindowMaximized);

    const QList<QPair<QString, QString>> buttons = {
        {"saveInvoiceButton", "Save Invoice"}, {"printButton", "Print Invoice"},
        {"refreshButton", "Refresh Data"},     {"newCustomerButton", "New Customer"},
        {"newLineButton", "New Item"},         {"editLineButton", "Edit Item"},
        {"deleteLineButton", "Delete Item"},
    };
    for (const auto& [name, caption] : buttons) {
        auto* b = editor->findChild<QAbstractButton*>(name);
        QVERIFY2(b, qPrintable(name));
        QCOMPARE(b->text().remove('&'), caption); // as shown, the Alt letter underlined
        QVERIFY(b->isEnabled());
    }
    QStringList labels;
    for (QLabel* l : editor->findChildren<QLabel*>())
        labels << l->text().remove('&');
    for (const char* caption :
         {"Invoice No.", "Issue Date", "Due Date", "Customer ID", "Contact Name", "Order No.",
          "Shipping Medthod", "Payment Term", "Before Discount", "Total Discount", "After Discount",
          "Shipping/Handling", "Total VAT", "Total Invoice"})
        QVERIFY2(labels.contains(caption), caption);

    // The header shows the stored invoice; the totals in the money mask, bold and shown only.
    QCOMPARE(text(editor, "invoiceNo"), QStringLiteral("INV-0000001"));
    QCOMPARE(text(editor, "invoiceCustomer"), QStringLiteral("ร้านใบไม้"));
    QCOMPARE(text(editor, "invoiceContactname"), QStringLiteral("Malee"));
    QCOMPARE(text(editor, "invoicePaymentterm"), QStringLiteral("CASH"));
    QCOMPARE(text(editor, "totalInvoice"), QStringLiteral("1,470.00"));
    auto* total = editor->findChild<editors::DBEdit*>("totalInvoice");
    QVERIFY(total->font().bold());
    QVERIFY(total->isReadOnly());
    QCOMPARE(total->focusPolicy(), Qt::NoFocus);
    QCOMPARE(editor->findChild<QWidget*>("invoiceContactname")->focusPolicy(), Qt::NoFocus);

    // The totals keep to the right edge of the window.
    QWidget* totalsPanel = editor->findChild<QWidget*>("totalsPanel");
    // The total's rectangle is mapped from its own parent into editor coordinates so it can be
    // compared with the editor's width.
    const QRect invoiceTotal = total->geometry().translated(total->parentWidget()->mapTo(editor, QPoint()));
    // The right edge of Total Invoice must be within 40 pixels of the window's right edge, and the
    // totals panel must span all but 5 pixels of the width.
    QVERIFY(editor->width() - invoiceTotal.right() < 40);
    QVERIFY(totalsPanel->width() > editor->width() - 5);

    // The line grid: columns and captions as given, rows of the invoice, no sorting by the user.
    grid::DataGrid* grid = editor->lineGrid();
    QCOMPARE(grid->view()->objectName(), QStringLiteral("lineGridView"));
    QStringList captions;
    for (const grid::GridColumn& c : grid->columns())
        captions << c.caption;
    QCOMPARE(captions, (QStringList{"Product ID", "Product Name", "Qty", "UOM", "Price", "Discount/Unit",
                                    "Net Price", "Extended", "Shipping", "VAT", "VAT amt", "Amount"}));
    // The two seeded lines of INV-0000001 are the grid's rows.
    QCOMPARE(grid->model()->rowCount(), 2);
    QVERIFY(grid->isRowIndicatorVisible());
    QVERIFY(!grid->isEditable());
    // Non-clickable header sections mean a click on a column title cannot re-sort the lines.
    QVERIFY(!grid->view()->header()->sectionsClickable());
    QCOMPARE(grid->view()->selectionBehavior(), QAbstractItemView::SelectRows);

    // The grid's context menu offers the line commands, then the grid's export.
    QStringList menu;
    for (QAction* a : editor->findChild<QMenu*>("PopupMenuItem")->actions())
        menu << (a->isSeparator() ? QString("-") : a->text());
    // Separators are recorded as "-" so the menu's layout is checked along with the captions.
    QCOMPARE(menu, (QStringList{"New Item...", "Edit Item..", "Delete Item...", "-", "Export..."}));
}

void TestInvoiceEditor::editorTabOrder()
{
    InvoiceWindow* editor = openNewInvoice();
    // The walk starts from the invoice number, and each Tab must land on the next field in the
    // listed order.
    editor->findChild<QWidget*>("invoiceNo")->setFocus();
    for (const char* next : {"invoiceIssuedate", "invoiceDuedate", "invoiceCustomer", "invoiceOrderno",
                             "invoiceShipmethod", "invoicePaymentterm", "newCustomerButton"}) {
        tab();
        QCOMPARE(focusedName(), QString::fromLatin1(next));
    }
}

void TestInvoiceEditor::lineDialogShowsFieldsReadOnlyLookAndTabOrder()
{
    InvoiceWindow* editor = openInvoice("INV-0000001");
    Q_UNUSED(editor);
    // Putting the lines dataset in Edit on its current row, the teak chair line, makes the dialog
    // open on that line instead of a new one.
    testData().invoiceLines->edit();
    InvoiceLineDialog dialog(testData());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Invoice Item"));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QVERIFY(dialog.width() >= 513 && dialog.height() >= 272);
    QStringList labels;
    for (QLabel* l : dialog.findChildren<QLabel*>())
        labels << l->text().remove('&');
    for (const char* caption : {"Product", "Price", "UOM", "Quantity", "Discount/Unit", "Discount(%)",
                                "Net Price", "Shipping", "Amount"})
        QVERIFY2(labels.contains(caption), caption);
    QCOMPARE(text(&dialog, "productLookup"), QStringLiteral("Teak chair"));
    QCOMPARE(text(&dialog, "productPrice"), QStringLiteral("1,000.00"));
    // The amount is the teak chair line with VAT: 1000 plus 7 % of 1000 is 1,070.00.
    QCOMPARE(text(&dialog, "amountEdit"), QStringLiteral("1,070.00"));
    for (const char* shownOnly : {"productPrice", "productUom", "productNetprice", "amountEdit"}) {
        auto* e = dialog.findChild<editors::DBEdit*>(shownOnly);
        QVERIFY2(e->isReadOnly() && e->focusPolicy() == Qt::NoFocus, shownOnly);
    }

    dialog.show();
    dialog.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &dialog);
    // The tab walk starts at the product lookup and covers every field that takes the focus, then
    // Save and Cancel.
    dialog.findChild<QWidget*>("productLookup")->setFocus();
    for (const char* next : {"productQty", "productDiscount", "productShipping", "vatCheckBox",
                             "productVatamt", "newProductButton", "ruleEdit", "saveButton", "cancelButton"}) {
        tab();
        QCOMPARE(focusedName(), QString::fromLatin1(next));
    }
    // Cancel closes the dialog so the lines dataset is left as before for cleanup.
    click(&dialog, "cancelButton");
}

// --- lines ----------------------------------------------------------------------

void TestInvoiceEditor::workedExampleReachesTheStoredRowBitForBit()
{
    // VAT 7 %, a customer with 5 %, a taxable product at 1000: the steps of the
    // worked example, typed; the stored row holds exactly what the arithmetic gives.
    InvoiceWindow* editor = openNewInvoice();
    // "Chiang" picks Chiang Mai Crafts, whose 5 % discount the line dialog then applies to the
    // chosen product.
    retype(editor->findChild<QWidget*>("invoiceCustomer"), "Chiang");
    tab();
    QStringList seen;
    onLineDialog([&](QDialog* dialog) {
        enterLine(dialog, {"Teak", "", "", "", "", false});
        // Read once the product is chosen: 5 % of 1000 is a per-unit discount of 50.00, the
        // percent shows as 05.00, and the amount is 950 plus 7 % VAT of 66.5, which is 1,016.50.
        seen << text(dialog, "productDiscount") << text(dialog, "ruleEdit") << text(dialog, "amountEdit");
        // Typing 100 per unit overrides the percent, and the VAT click turns VAT off for the teak
        // chair, so the line carries no VAT.
        enterLine(dialog, {"", "2", "100", "", "30", true});
        click(dialog, "saveButton");
    });
    click(editor, "newLineButton");
    QCOMPARE(seen, (QStringList{"50.00", "05.00", "1,016.50"}));
    QVERIFY(m_fixture->messages.shown.isEmpty());

    QSqlQuery q(testData().connection->database());
    QVERIFY(q.exec("SELECT " + kLineColumns + " FROM tinvoice_detail WHERE invoice_id = 'INV-0000002'"));
    QVERIFY(q.next());
    const double price = 1000, perUnit = 100, qty = 2;
    // Traced: percent 100 / 1000 * 100 = 10, net price 900, extended 1800, shipping 30, VAT flag
    // 0, VAT amount 0, and the line total 1800, which does not include the shipping.
    const double expected[] = {
        qty, price, perUnit, perUnit / price * 100.0, price - perUnit, (price - perUnit) * qty,
        30,  0,     0,       (price - perUnit) * qty};
    QCOMPARE(q.value(0).toString(), QStringLiteral("PRD-0000001"));
    for (int i = 0; i < 10; ++i) {
        // Exact double equality checks that the stored values are the same bits the arithmetic
        // gives, with no rounding on the way to the file.
        QVERIFY2(q.value(i + 1).toDouble() == expected[i], qPrintable(QString::number(i)));
    }
    QVERIFY(!q.next());
    // The invoice adds the line shipping on top: 2000 before discount, 200 discount, 1800 after,
    // 30 shipping, no tax, 1830 in all.
    QCOMPARE(rowsOf("SELECT " + kTotals + " FROM tinvoice_master WHERE invoice_id = 'INV-0000002'"),
             QStringList{"2000|200|1800|30|0|1830"});
}

void TestInvoiceEditor::typicalInvoiceWithThreeLines()
{
    // Percent discount, per-unit discount, shipping without VAT.
    InvoiceWindow* editor = openNewInvoice();
    // The partial name matches the cash customer with a 0 % discount, so only the discounts typed
    // on each line apply.
    retype(editor->findChild<QWidget*>("invoiceCustomer"), QStringLiteral("ร้าน"));
    tab();
    // Each addLine replaces the dialog hook and clicks New Item again, so the three lines are
    // entered and stored one after another.
    addLine(editor, {"Teak", "3", "", "12.5", "", false});
    addLine(editor, {"Bamboo", "4", "15", "", "", false});
    addLine(editor, {"Rice", "10", "", "", "45.5", false});
    QVERIFY2(m_fixture->messages.shown.isEmpty(), qPrintable(m_fixture->messages.texts().join('\n')));

    // Teak 3 x (1000 - 125) = 2625, VAT 183.75; Bamboo 4 x (150 - 15) = 540, VAT 37.8;
    // Rice 10 x 200 = 2000, no VAT, shipping 45.5.
    // 7 % of 2625 is 183.75000000000003 in doubles: stored as computed, compared to six places.
    QCOMPARE(rowsOf("SELECT item_id, item_qty, item_discountperunit, item_discountpercent, item_extended, "
                    "round(item_vatamt, 6), round(item_total, 6), item_shipping FROM tinvoice_detail WHERE "
                    "invoice_id = 'INV-0000002' "
                    "ORDER BY rowid"),
             (QStringList{"PRD-0000001|3|125|12.5|2625|183.75|2808.75|0",
                          "PRD-0000003|4|15|10|540|37.8|577.8|0", "PRD-0000002|10|0|0|2000|0|2000|45.5"}));
    const QStringList totals =
        rowsOf("SELECT " + kTotals + " FROM tinvoice_master WHERE invoice_id = 'INV-0000002'");
    QCOMPARE(totals.size(), 1);
    const QStringList t = totals.first().split('|');
    // Before discount 3 x 1000 + 4 x 150 + 10 x 200 = 5600, and the discounts are 3 x 125 plus 4 x
    // 15 = 435.
    QCOMPARE(t[0].toDouble(), 3000 + 600 + 2000.0);
    QCOMPARE(t[1].toDouble(), 375 + 60.0);
    QCOMPARE(t[2].toDouble(), 5165.0);
    QCOMPARE(t[3].toDouble(), 45.5);
    // Tax is 183.75 + 37.8 = 221.55; the rice line adds none.
    QCOMPARE(t[4].toDouble(), 221.55);
    QCOMPARE(t[5].toDouble(), 5165 + 221.55 + 45.5);

    // The grid and the totals panel show the same.
    grid::DataGrid* grid = editor->lineGrid();
    QCOMPARE(grid->model()->rowCount(), 3);
    // Column 11 is Amount, the twelfth caption; the first row is the teak chair line with VAT,
    // shown in the money mask.
    QCOMPARE(grid->model()->index(0, 11).data().toString(), QStringLiteral("2,808.75"));
    // 5165 after discount plus 221.55 VAT plus 45.5 shipping is 5,432.05.
    QCOMPARE(text(editor, "totalInvoice"), QStringLiteral("5,432.05"));
    QCOMPARE(text(editor, "totalTax"), QStringLiteral("221.55"));
}

void TestInvoiceEditor::duplicateProductQuestion_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes edits the existing line") << true;
    QTest::newRow("No keeps the new line") << false;
}

void TestInvoiceEditor::duplicateProductQuestion()
{
    // The row's answer is queued before the line dialog runs, so the duplicate question takes it
    // when Save is clicked.
    QFETCH(bool, yes);
    InvoiceWindow* editor = openInvoice("INV-0000001");
    m_fixture->messages.confirmAnswers = {yes};
    QString stateAfter, productAfter;
    bool openAfter = false;
    onLineDialog([&](QDialog* dialog) {
        // INV-0000001 already has a rice line with quantity 2, so adding rice again raises the
        // question.
        enterLine(dialog, {"Rice", "5", "", "", "", false});
        click(dialog, "saveButton");
        openAfter = dialog->isVisible();
        // Captured right after the first Save to show whether the dialog switched to the existing
        // line or kept the new one.
        stateAfter = testData().invoiceLines->state() == db::DataSetState::Insert ? "insert" : "edit";
        productAfter = text(dialog, "productLookup") + "|" + text(dialog, "productQty");
        if (yes) {
            // On Yes the dialog now edits the existing rice line, so quantity 7 replaces its 2.
            retype(dialog->findChild<QWidget*>("productQty"), "7");
            click(dialog, "saveButton");
        } else {
            click(dialog, "cancelButton");
        }
    });
    click(editor, "newLineButton");

    QCOMPARE(
        m_fixture->messages.texts("confirm"),
        QStringList{
            "Cannot add item because already have this product,\nDo you want to edit item:PRD-0000002?"});
    QVERIFY(openAfter);
    QCOMPARE(stateAfter, yes ? QStringLiteral("edit") : QStringLiteral("insert"));
    // Yes shows the existing line's quantity 02; No keeps the typed 05 of the new line; both in
    // the field's two-digit mask.
    QCOMPARE(productAfter, yes ? QStringLiteral("Rice 5 kg|02") : QStringLiteral("Rice 5 kg|05"));
    QCOMPARE(rowsOf("SELECT item_id, item_qty FROM tinvoice_detail ORDER BY rowid"),
             (QStringList{"PRD-0000001|1", yes ? "PRD-0000002|7" : "PRD-0000002|2"}));
    // With Yes, 1070 for the teak chair plus 7 x 200 for the rice is 2470; with No the stored
    // invoice stays at 1470.
    QCOMPARE(rowsOf("SELECT total_invoice FROM tinvoice_master"), QStringList{yes ? "2470" : "1470"});
}

void TestInvoiceEditor::existingLineChangedToAnotherLinesProductIsRefused()
{
    InvoiceWindow* editor = openInvoice("INV-0000001");
    // Moving to the first line makes Edit Item open on the teak chair.
    testData().invoiceLines->first(); // the teak chair line
    bool openAfter = false;
    QString shown;
    onLineDialog([&](QDialog* dialog) {
        // Changing the teak line to rice would give the invoice two rice lines, which the dialog
        // refuses with an error instead of the Yes/No question of a new line.
        enterLine(dialog, {"Rice", "3", "", "", "", false});
        click(dialog, "saveButton");
        openAfter = dialog->isVisible();
        shown = text(dialog, "productLookup") + "|" + text(dialog, "productQty");
        // Another product is fine.
        enterLine(dialog, {"Bamboo", "3", "", "", "", false});
        click(dialog, "saveButton");
    });
    click(editor, "editLineButton");

    QCOMPARE(
        m_fixture->messages.texts("error"),
        QStringList{"This invoice already has a line for product PRD-0000002. Choose another product, or "
                    "edit that line instead."});
    QVERIFY(openAfter);
    QCOMPARE(shown, QStringLiteral("Rice 5 kg|03"));
    // The first line is now the bamboo mat, 3 x 150 = 450 plus 7 % VAT = 481.5; the rice line is
    // untouched.
    QCOMPARE(rowsOf("SELECT item_id, item_qty, item_total FROM tinvoice_detail ORDER BY rowid"),
             (QStringList{"PRD-0000003|3|481.5", "PRD-0000002|2|400"}));
    // 481.5 for the bamboo line plus 400 for the rice is 881.5.
    QCOMPARE(rowsOf("SELECT total_invoice FROM tinvoice_master"), QStringList{"881.5"});
}

void TestInvoiceEditor::leavingTheLineDialogWithoutSaving_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("close box") << "close";
}

void TestInvoiceEditor::leavingTheLineDialogWithoutSaving()
{
    // Each way of leaving is tried on a new line and then on the edited current line, within one
    // test run.
    QFETCH(QString, how);
    InvoiceWindow* editor = openInvoice("INV-0000001");
    const QStringList linesBefore = rowsOf("SELECT * FROM tinvoice_detail ORDER BY rowid");
    const QStringList invoiceBefore = rowsOf("SELECT * FROM tinvoice_master");
    for (const char* button : {"newLineButton", "editLineButton"}) {
        onLineDialog([&](QDialog* dialog) {
            // The typed product, quantity and shipping would change the file if they leaked
            // through; the checks below show that they do not.
            enterLine(dialog, {"Bamboo", "9", "", "", "12", false});
            if (how == "cancel")
                click(dialog, "cancelButton");
            else if (how == "escape") {
                // The first Escape takes back what was typed in the field, the second leaves.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            } else
                dialog->close();
            QVERIFY(!dialog->isVisible());
        });
        click(editor, button);
        // The dataset must be back in Browse, with no pending insert or edit that a later move or
        // post could store.
        QCOMPARE(testData().invoiceLines->state(), db::DataSetState::Browse);
        QCOMPARE(editor->lineGrid()->model()->rowCount(), 2);
        // Moving about the lines stores nothing left behind.
        testData().invoiceLines->last();
        testData().invoiceLines->first();
        QCOMPARE(rowsOf("SELECT * FROM tinvoice_detail ORDER BY rowid"), linesBefore);
        QCOMPARE(rowsOf("SELECT * FROM tinvoice_master"), invoiceBefore);
    }
    // Leaving without saving raises no question or message in any of the three ways.
    QVERIFY(m_fixture->messages.shown.isEmpty());
}

void TestInvoiceEditor::newProductSavedOrAbandoned_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("saved") << true;
    QTest::newRow("abandoned") << false;
}

void TestInvoiceEditor::newProductSavedOrAbandoned()
{
    QFETCH(bool, save);
    InvoiceWindow* editor = openInvoice("INV-0000001");
    QString shownProduct;
    // This hook is set directly rather than through onLineDialog because the same hook receives
    // both the line dialog and the product dialog opened from it.
    m_fixture->messages.onModal = [&](QDialog* dialog) {
        dialog->show();
        dialog->activateWindow();
        if (!QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }))
            return int(QDialog::Rejected);
        // The product dialog is told apart by its object name; anything else reaching the hook is
        // the line dialog.
        if (dialog->objectName() == "ProductDialog") {
            retype(dialog->findChild<QWidget*>("productName"), QStringLiteral("ผ้าไหม"));
            retype(dialog->findChild<QWidget*>("productPrice"), "900");
            retype(dialog->findChild<QWidget*>("productUom"), "roll");
            click(dialog, save ? "saveButton" : "cancelButton");
        } else {
            enterLine(dialog, {"Bamboo", "", "", "", "", false});
            // New Product is clicked after Bamboo is chosen, so on Cancel the line must keep the
            // bamboo mat.
            click(dialog, "newProductButton");
            shownProduct = text(dialog, "productLookup");
            click(dialog, "saveButton");
        }
        return dialog->result();
    };
    click(editor, "newLineButton");
    QVERIFY2(m_fixture->messages.shown.isEmpty(), qPrintable(m_fixture->messages.texts().join('\n')));
    // The line shows the product it now has.
    QCOMPARE(shownProduct, save ? QStringLiteral("ผ้าไหม") : QStringLiteral("Bamboo mat"));
    // Saving adds a fourth product row; abandoning leaves the three seeded ones.
    QCOMPARE(rowsOf("SELECT product_id FROM tproduct ORDER BY rowid").size(), save ? 4 : 3);
    QCOMPARE(rowsOf("SELECT item_id, item_name, item_price, item_uom, item_total FROM tinvoice_detail "
                    "ORDER BY rowid")
                 .last(),
             save ? QStringLiteral("PRD-0000004|ผ้าไหม|900|roll|900")
                  : QStringLiteral("PRD-0000003|Bamboo mat|150|sheet|160.5"));
}

void TestInvoiceEditor::longProductUnitIsCutToTheLineColumn()
{
    // The unit of this product is twenty characters, twice what the line's unit column keeps.
    m_fixture->db.exec({"INSERT INTO tproduct VALUES ('PRD-0000009', 'Silk', '', 1, 500, "
                        "'roll of fifty metres', 0, 0)"});
    InvoiceWindow* editor = openInvoice("INV-0000001");
    addLine(editor, {"Silk", "", "", "", "", false});
    // The stored unit keeps the first ten characters.
    QCOMPARE(rowsOf("SELECT item_uom FROM tinvoice_detail WHERE item_id = 'PRD-0000009'"),
             QStringList{"roll of fi"});
    // Said when the line is made, not found later on the printout.
    QCOMPARE(m_fixture->messages.texts(),
             QStringList{"The unit \"roll of fifty metres\" of product PRD-0000009 is longer than a line's "
                         "unit holds (10 characters): the line shows \"roll of fi\"."});
}

void TestInvoiceEditor::decimalCommaIsRefused()
{
    // "7,5" is no thousands grouping: refused, not read as 75.
    InvoiceWindow* editor = openInvoice("INV-0000001");
    QString kept;
    onLineDialog([&](QDialog* dialog) {
        // The comma value is typed into Shipping, the last field enterLine fills, so the Tab that
        // follows leaves Shipping and is refused.
        enterLine(dialog, {"Bamboo", "", "", "", "7,5", false});
        tab();
        // Read after the refusal: the field still shows what was typed instead of a reformatted
        // 75.
        kept = text(dialog, "productShipping");
        retype(dialog->findChild<QWidget*>("ruleEdit"), "7,5");
        tab();
        retype(dialog->findChild<QWidget*>("productShipping"), "7.5");
        // With dot decimals both fields are taken; 10 % of the bamboo mat's 150 gives the per-unit
        // discount of 15 seen in the stored row.
        retype(dialog->findChild<QWidget*>("ruleEdit"), "10");
        click(dialog, "saveButton");
    });
    click(editor, "newLineButton");
    QCOMPARE(kept, QStringLiteral("7,5"));
    const QStringList errors = m_fixture->messages.texts("error");
    // One error for the shipping field and one for the percent field, each quoting the refused
    // text.
    QCOMPARE(errors.size(), 2);
    QVERIFY(errors[0].contains("'7,5'"));
    QVERIFY(errors[1].contains("'7,5'"));
    QCOMPARE(rowsOf("SELECT item_shipping, item_discountpercent, item_discountperunit FROM tinvoice_detail "
                    "WHERE item_id = 'PRD-0000003'"),
             QStringList{"7.5|10|15"});
}

// --- the header -----------------------------------------------------------------

void TestInvoiceEditor::customerChosenFillsContactPaymentAndDueDate()
{
    // The editor reads the customers afresh: one added since the table was opened is offered.
    testData().customers->open();
    // The new customer is inserted after the customers dataset was opened, so only a fresh read by
    // the editor can offer it.
    m_fixture->db.exec(
        {"INSERT INTO tcustomer (customer_id, customer_name, customer_person, customer_payment) "
         "VALUES ('CUS-0000004', 'Chiang Rai Tea', 'Niran', 'CASH')"});
    InvoiceWindow* editor = openInvoice("INV-0000001");
    // "Chiang R" only matches Chiang Rai Tea; "Chiang" afterwards chooses Chiang Mai Crafts, as
    // the contact name Anong shows.
    retype(editor->findChild<QWidget*>("invoiceCustomer"), "Chiang R");
    tab();
    QCOMPARE(text(editor, "invoiceContactname"), QStringLiteral("Niran"));
    retype(editor->findChild<QWidget*>("invoiceCustomer"), "Chiang");
    tab();
    QCOMPARE(text(editor, "invoiceContactname"), QStringLiteral("Anong"));
    QCOMPARE(text(editor, "invoicePaymentterm"), QStringLiteral("CREDIT 60"));
    // CREDIT 60 counts 60 days from the issue date of 1 March 2024: 30 days to 31 March and 30
    // more to 30 April.
    QCOMPARE(testData().invoices->asDate("due_date"), QDate(2024, 4, 30));
    // Save Invoice stores the changed header, which the query reads back with the ISO date.
    click(editor, "saveInvoiceButton");
    QCOMPARE(rowsOf("SELECT customer_id, contact_name, method_payment, due_date FROM tinvoice_master"),
             QStringList{"CUS-0000003|Anong|CREDIT 60|2024-04-30"});
}

// An issued or cancelled invoice is shown, never changed: the editor says why, its
// fields take no typing and nothing can be saved.
void TestInvoiceEditor::anIssuedInvoiceOpensReadOnly_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::newRow("issued") << "issued"
                            << "Tax invoice INV-0000001 (issued, read-only)"
                            << "This document has been issued and cannot be changed. Cancel it, or write a "
                               "credit or debit note against it.";
    QTest::newRow("cancelled") << "cancelled"
                               << "Tax invoice INV-0000001 (cancelled, read-only)"
                               << "This document has been cancelled and cannot be changed.";
}

void TestInvoiceEditor::anIssuedInvoiceOpensReadOnly()
{
    QFETCH(QString, state);
    QFETCH(QString, title);
    QFETCH(QString, message);
    // issued_total is set to the invoice total along with the state so the stored row looks like a
    // real issued document.
    m_fixture->db.exec({QString("UPDATE tinvoice_master SET doc_state = '%1', issued_total = total_invoice "
                                "WHERE invoice_id = 'INV-0000001'")
                            .arg(state)});
    // Both tables are read before the editor opens so any write the read-only editor makes shows
    // up as a difference.
    const QStringList before = rowsOf("SELECT * FROM tinvoice_master");
    const QStringList linesBefore = rowsOf("SELECT * FROM tinvoice_detail");
    InvoiceWindow* editor = openInvoice("INV-0000001");
    // QTRY_COMPARE waits because the warning may come after the editor is shown rather than during
    // construction.
    QTRY_COMPARE(m_fixture->messages.texts("warning"), QStringList{message});
    QCOMPARE(editor->windowTitle(), title);
    QVERIFY(!editor->findChild<QWidget*>("saveInvoiceButton")->isEnabled());
    QVERIFY(!editor->findChild<QWidget*>("newLineButton")->isEnabled());
    // Typing a customer and leaving the field is the same action that changes the header of an
    // editable invoice; here it must change nothing in the file.
    retype(editor->findChild<QWidget*>("invoiceCustomer"), "Chiang");
    tab();
    QCOMPARE(rowsOf("SELECT * FROM tinvoice_master"), before);
    QCOMPARE(rowsOf("SELECT * FROM tinvoice_detail"), linesBefore);
}

void TestInvoiceEditor::newCustomerSavedCountsAsChosen()
{
    InvoiceWindow* editor = openInvoice("INV-0000001");
    // The issue date is set explicitly so the due date that follows from the new customer's term
    // has a known base.
    testData().invoices->edit();
    testData().invoices->setValue("issue_date", QDate(2024, 3, 1));
    m_fixture->messages.onModal = [](QDialog* dialog) {
        dialog->show();
        dialog->activateWindow();
        if (!QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }))
            return int(QDialog::Rejected);
        retype(dialog->findChild<QWidget*>("customerName"), QStringLiteral("ห้างหุ้นส่วน ทองดี"));
        retype(dialog->findChild<QWidget*>("customerContact"), "Thongdee");
        // "CREDIT 3" is the beginning of CREDIT 30, the term the stored row ends with, 30 days
        // after 1 March.
        retype(dialog->findChild<QWidget*>("customerPayment"), "CREDIT 3");
        click(dialog, "saveButton");
        return dialog->result();
    };
    click(editor, "newCustomerButton");
    // After the customer dialog saves, the editor takes the new customer as chosen, shown by its
    // name and contact in the header.
    QCOMPARE(text(editor, "invoiceCustomer"), QStringLiteral("ห้างหุ้นส่วน ทองดี"));
    QCOMPARE(text(editor, "invoiceContactname"), QStringLiteral("Thongdee"));
    click(editor, "saveInvoiceButton");
    // The new customer gets the next id after the three seeded ones.
    QCOMPARE(rowsOf("SELECT customer_id, contact_name, method_payment, due_date FROM tinvoice_master"),
             QStringList{"CUS-0000004|Thongdee|CREDIT 30|2024-03-31"});

    // Abandoned, the invoice keeps its customer.
    m_fixture->messages.onModal = [](QDialog* dialog) {
        // The customer dialog is rejected without being shown, as Cancel would do.
        dialog->reject();
        return dialog->result();
    };
    click(editor, "newCustomerButton");
    QCOMPARE(testData().invoices->state(), db::DataSetState::Browse);
    QCOMPARE(rowsOf("SELECT customer_id FROM tinvoice_master"), QStringList{"CUS-0000004"});
    QVERIFY(m_fixture->messages.shown.isEmpty());
}

void TestInvoiceEditor::dueDateFromPaymentTerm_data()
{
    QTest::addColumn<QString>("term");
    QTest::addColumn<QDate>("due");
    QTest::newRow("30 days from 1 March") << "CREDIT 30" << QDate(2024, 3, 31);
    QTest::newRow("60 days") << "CREDIT 60" << QDate(2024, 4, 30);
    QTest::newRow("0 days: same day") << "CASH" << QDate(2024, 3, 1);
    QTest::newRow("negative days: same day") << "PREPAID" << QDate(2024, 3, 1);
}

void TestInvoiceEditor::dueDateFromPaymentTerm()
{
    QFETCH(QString, term);
    QFETCH(QDate, due);
    InvoiceWindow* editor = openNewInvoice();
    // Setting the due date far away first means a due date equal to the expected one can only come
    // from the term.
    testData().invoices->setValue("issue_date", QDate(2024, 3, 1));
    testData().invoices->setValue("due_date", QDate(2024, 12, 24));
    if (term == "CASH") // already the default: pick another first, as a person would
    {
        // Choosing PREPAID and then CASH makes the CASH choice a real change that recomputes the
        // due date.
        retype(editor->findChild<QWidget*>("invoicePaymentterm"), "PREPAID");
        tab();
    }
    retype(editor->findChild<QWidget*>("invoicePaymentterm"), term);
    tab();
    QCOMPARE(testData().invoices->asDate("due_date"), due);
    // Both the dataset value and the date shown in the field are checked, so a refresh that
    // reaches only one of them is caught.
    QCOMPARE(editor->findChild<editors::DBDateEdit*>("invoiceDuedate")->shownDate(), due);
}

// --- deleting, closing, failing ---------------------------------------------------

void TestInvoiceEditor::deleteItemAsksThenRewritesTotals()
{
    InvoiceWindow* editor = openInvoice("INV-0000001");
    testData().invoiceLines->first();
    // Answers for three questions: No for the first delete, then Yes for each of the two lines.
    m_fixture->messages.confirmAnswers = {false, true, true};
    click(editor, "deleteLineButton"); // No: nothing
    QCOMPARE(rowsOf("SELECT COUNT(*) FROM tinvoice_detail"), QStringList{"2"});
    click(editor, "deleteLineButton");
    // With the teak line gone only the rice line is left: 2 x 200 = 400, no discount, no shipping,
    // no VAT.
    QCOMPARE(rowsOf("SELECT " + kTotals + " FROM tinvoice_master"), QStringList{"400|0|400|0|0|400"});
    // After deleting the first line the current row is the rice line, so this asks about
    // PRD-0000002.
    click(editor, "deleteLineButton"); // the last line: the sums of no lines are 0
    QCOMPARE(
        m_fixture->messages.texts("confirm"),
        (QStringList{"Do you want to delete item : PRD-0000001?", "Do you want to delete item : PRD-0000001?",
                     "Do you want to delete item : PRD-0000002?"}));
    QCOMPARE(rowsOf("SELECT COUNT(*) FROM tinvoice_detail"), QStringList{"0"});
    QCOMPARE(rowsOf("SELECT " + kTotals + " FROM tinvoice_master"), QStringList{"0|0|0|0|0|0"});
    // Zero is shown through the money mask as 00.00.
    QCOMPARE(text(editor, "totalInvoice"), QStringLiteral("00.00"));

    // Nothing left to delete: the question names no item and Yes is refused.
    m_fixture->messages.confirmAnswers = {true};
    // With no lines left the question names an empty id, and the Yes answer reaches the dataset's
    // own refusal for an empty dataset.
    click(editor, "deleteLineButton");
    QCOMPARE(m_fixture->messages.texts("confirm").last(), QStringLiteral("Do you want to delete item : ?"));
    QCOMPARE(m_fixture->messages.texts("error"),
             QStringList{"Cannot perform this operation on an empty dataset"});
}

void TestInvoiceEditor::closeQuestion_data()
{
    QTest::addColumn<bool>("newInvoice");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("stored");
    // Each row's list is the stored invoice ids with their order numbers, in row order;
    // INV-0000001 starts with no order number.
    QTest::newRow("new, never stored, No: no trace") << true << false << QStringList{"INV-0000001|"};
    QTest::newRow("new, Yes: stored") << true << true << QStringList{"INV-0000001|", "INV-0000002|PO-77"};
    QTest::newRow("stored, No: header changes dropped") << false << false << QStringList{"INV-0000001|"};
    QTest::newRow("stored, Yes: header stored") << false << true << QStringList{"INV-0000001|PO-77"};
}

void TestInvoiceEditor::closeQuestion()
{
    QFETCH(bool, newInvoice);
    QFETCH(bool, yes);
    QFETCH(QStringList, stored);
    InvoiceWindow* editor = newInvoice ? openNewInvoice() : openInvoice("INV-0000001");
    // Typing an order number makes the invoice changed, so closing must ask.
    retype(editor->findChild<QWidget*>("invoiceOrderno"), "PO-77");
    m_fixture->messages.confirmAnswers = {yes};
    // close runs the editor's close handling, which puts the queued answer to the save question.
    editor->close();
    QVERIFY(!editor->isVisible());
    QCOMPARE(m_fixture->messages.texts("confirm"), QStringList{"Do you want to save this invoice?"});
    // Either answer ends with the invoices dataset in Browse: Yes by posting, No by cancelling the
    // header changes.
    QCOMPARE(testData().invoices->state(), db::DataSetState::Browse);
    QCOMPARE(rowsOf("SELECT invoice_id, customer_order_no FROM tinvoice_master ORDER BY rowid"), stored);
    // Stored lines are never lost by No.
    QCOMPARE(rowsOf("SELECT COUNT(*) FROM tinvoice_detail"), QStringList{"2"});
}

void TestInvoiceEditor::invoiceNumberInUseIsRefusedAndNothingIsLost_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Save Invoice") << "save";
    QTest::newRow("close, Yes") << "close";
    QTest::newRow("Save Item") << "line";
}

void TestInvoiceEditor::invoiceNumberInUseIsRefusedAndNothingIsLost()
{
    QFETCH(QString, how);
    InvoiceWindow* editor = openNewInvoice();
    // The state of both tables is recorded before the number is typed, to compare after the
    // refusal.
    const QStringList tablesBefore =
        rowsOf("SELECT * FROM tinvoice_master") + rowsOf("SELECT * FROM tinvoice_detail");
    // The lowercase number still clashes with INV-0000001, so the clash check does not depend on
    // letter case.
    retype(editor->findChild<QWidget*>("invoiceNo"), "inv-0000001");
    retype(editor->findChild<QWidget*>("invoiceOrderno"), "PO-88");
    bool dialogOpen = false;
    if (how == "save") {
        click(editor, "saveInvoiceButton");
    } else if (how == "close") {
        m_fixture->messages.confirmAnswers = {true};
        editor->close();
    } else {
        // Saving a line on a new invoice stores the invoice first, so the number clash is hit from
        // inside the line dialog.
        onLineDialog([&](QDialog* dialog) {
            enterLine(dialog, {"Teak", "4", "", "", "", false});
            click(dialog, "saveButton");
            dialogOpen = dialog->isVisible();
            // What the user typed is still there and still being entered.
            if (text(dialog, "productQty") != "04" ||
                testData().invoiceLines->state() != db::DataSetState::Insert)
                dialogOpen = false;
            click(dialog, "cancelButton");
        });
        click(editor, "newLineButton");
        // The flag is only true when the dialog stayed open with quantity 04 and the line still in
        // Insert after the refused Save.
        QVERIFY(dialogOpen);
    }
    QCOMPARE(m_fixture->messages.texts("error"),
             QStringList{"Invoice No. inv-0000001 is already in use. Enter another number."});
    QVERIFY(editor->isVisible());
    // After the refusal the invoice is still a pending insert with the typed number and order
    // number on screen.
    QCOMPARE(testData().invoices->state(), db::DataSetState::Insert);
    QCOMPARE(text(editor, "invoiceNo"), QStringLiteral("inv-0000001"));
    QCOMPARE(text(editor, "invoiceOrderno"), QStringLiteral("PO-88"));
    QCOMPARE(rowsOf("SELECT * FROM tinvoice_master") + rowsOf("SELECT * FROM tinvoice_detail"), tablesBefore);

    // Another number, and the invoice is stored.
    retype(editor->findChild<QWidget*>("invoiceNo"), "INV-0000050");
    click(editor, "saveInvoiceButton");
    QCOMPARE(rowsOf("SELECT invoice_id, customer_order_no FROM tinvoice_master ORDER BY rowid").last(),
             QStringLiteral("INV-0000050|PO-88"));
}

void TestInvoiceEditor::renumberedInvoiceTakesItsLinesAlong()
{
    InvoiceWindow* editor = openInvoice("INV-0000001");
    // The stored invoice is renumbered on screen; adding a line then stores the header, and the
    // existing lines follow the new id.
    retype(editor->findChild<QWidget*>("invoiceNo"), "INV-2024-001");
    addLine(editor, {"Bamboo", "", "", "", "", false});
    QVERIFY(m_fixture->messages.shown.isEmpty());
    QCOMPARE(
        rowsOf("SELECT invoice_id, item_id FROM tinvoice_detail ORDER BY rowid"),
        (QStringList{"INV-2024-001|PRD-0000001", "INV-2024-001|PRD-0000002", "INV-2024-001|PRD-0000003"}));
    // 1470 plus the new bamboo line of 150 with 7 % VAT, 160.5, is 1630.5.
    QCOMPARE(rowsOf("SELECT invoice_id, total_invoice FROM tinvoice_master"),
             QStringList{"INV-2024-001|1630.5"});
    QCOMPARE(editor->lineGrid()->model()->rowCount(), 3);
}

void TestInvoiceEditor::lineThatCannotBeStoredLeavesFileAndTotalsAsTheyWere_data()
{
    QTest::addColumn<bool>("newInvoice");
    QTest::addColumn<QStringList>("quantities");
    QTest::addColumn<QStringList>("totals");
    // For the stored invoice the lines are 1, 2 and the new 50; 50 bamboo mats at 150 is 7500 plus
    // 7 % VAT of 525, 8025, and 1470 + 8025 = 9495.
    QTest::newRow("stored invoice") << false << QStringList{"1", "2", "50"}
                                    << QStringList{"INV-0000001|9495"};
    // Never stored: not even the invoice row is written until its line is.
    QTest::newRow("new invoice") << true << QStringList{"1", "2", "50"}
                                 << QStringList{"INV-0000001|1470", "INV-0000002|8025"};
}

void TestInvoiceEditor::lineThatCannotBeStoredLeavesFileAndTotalsAsTheyWere()
{
    // The database refuses the line (a check added to the file stands for any
    // refusal): the totals are not written without it, the line stays on screen.
    QFETCH(bool, newInvoice);
    QFETCH(QStringList, quantities);
    QFETCH(QStringList, totals);
    // The trigger refuses any line with a quantity over 100 at insert time, so quantity 500 fails
    // at the database while 50 passes.
    m_fixture->db.exec(
        {"CREATE TRIGGER no_big_lines BEFORE INSERT ON tinvoice_detail WHEN NEW.item_qty > 100 "
         "BEGIN SELECT RAISE(ABORT, 'quantity too large'); END"});
    InvoiceWindow* editor = newInvoice ? openNewInvoice() : openInvoice("INV-0000001");
    const QStringList before =
        rowsOf("SELECT * FROM tinvoice_master") + rowsOf("SELECT * FROM tinvoice_detail");
    bool open = false;
    bool fileAsBefore = false;
    onLineDialog([&](QDialog* dialog) {
        enterLine(dialog, {"Bamboo", "500", "", "", "", false});
        click(dialog, "saveButton");
        // Captured right after the refused Save: the dialog open, the typed 500 kept and the line
        // still in Insert.
        open = dialog->isVisible() && text(dialog, "productQty") == "500" &&
               testData().invoiceLines->state() == db::DataSetState::Insert;
        // The file must be exactly as before the refused Save, invoice row included.
        fileAsBefore =
            before == rowsOf("SELECT * FROM tinvoice_master") + rowsOf("SELECT * FROM tinvoice_detail");
        // With 50 the same line is stored, which shows that nothing from the failed attempt
        // remains in the way.
        retype(dialog->findChild<QWidget*>("productQty"), "50");
        click(dialog, "saveButton");
    });
    click(editor, "newLineButton");
    QVERIFY(open);
    // The database's own message is shown as the error.
    QCOMPARE(m_fixture->messages.texts("error"), QStringList{"quantity too large"});
    QVERIFY(fileAsBefore);
    QCOMPARE(rowsOf("SELECT item_qty FROM tinvoice_detail ORDER BY rowid"), quantities);
    QCOMPARE(rowsOf("SELECT invoice_id, total_invoice FROM tinvoice_master ORDER BY rowid"), totals);
    // After the second save the invoice is stored and the dataset is back in Browse.
    QCOMPARE(testData().invoices->state(), db::DataSetState::Browse);
}

void TestInvoiceEditor::columnLeaveRuleStoresLineAndTotals()
{
    InvoiceWindow* editor = openInvoice("INV-0000001");
    grid::DataGrid* grid = editor->lineGrid();
    QAbstractItemView* view = grid->view();
    testData().invoiceLines->first();
    // A line changed by code outside the dialog, as the grid's rule expects.
    testData().invoiceLines->edit();
    testData().invoiceLines->setValue("item_qty", 3);
    // Moving between Product Name and Product ID leaves no column that has a rule, so the line
    // stays in Edit.
    view->setCurrentIndex(grid->model()->index(0, 1)); // onto Product Name: no rule
    view->setCurrentIndex(grid->model()->index(0, 0));
    QCOMPARE(testData().invoiceLines->state(), db::DataSetState::Edit);
    // The current cell is moved to Qty so the click that follows leaves it.
    view->setCurrentIndex(grid->model()->index(0, 2)); // Qty
    view->setFocus();
    // A click on the next cell leaves Qty.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(grid->model()->index(0, 3)).center());
    // Leaving Qty posts the line: Edit turns to Browse.
    QCOMPARE(testData().invoiceLines->state(), db::DataSetState::Browse);
    // 3 x 1000 = 3000 extended, 7 % VAT of 210, total 3210; with the rice line's 400 the invoice
    // total is 3610.
    QCOMPARE(rowsOf("SELECT item_qty, item_extended, round(item_vatamt, 6), item_total FROM tinvoice_detail "
                    "ORDER BY rowid")
                 .first(),
             QStringLiteral("3|3000|210|3210"));
    QCOMPARE(rowsOf("SELECT total_invoice FROM tinvoice_master"), QStringList{"3610"});
    QCOMPARE(text(editor, "totalInvoice"), QStringLiteral("3,610.00"));
    QVERIFY(m_fixture->messages.shown.isEmpty());
}

void TestInvoiceEditor::customerDiscountAfterDoubleClickAndNewItem()
{
    // Invoice INV-0000001 is Malee's (0 %); a second one for Somchai (10 %).
    m_fixture->db.exec({"INSERT INTO tinvoice_master (invoice_id, issue_date, due_date, customer_id) "
                        "VALUES ('INV-0000002', '2024-03-02', '2024-04-01', 'CUS-0000001')",
                        "INSERT INTO tinvoice_detail (item_id, invoice_id, item_name, item_qty, item_price) "
                        "VALUES ('PRD-0000003', 'INV-0000002', 'Bamboo mat', 1, 150)"});
    // The invoices dataset is reopened to read the invoice inserted by SQL.
    testData().invoices->close();
    testData().invoices->open();
    InvoiceWindow* editor = openInvoice("INV-0000002");
    QStringList percents;
    // Reused hook: it picks the teak chair, records the percent discount the dialog offers and
    // cancels.
    auto changeProduct = [&](QDialog* dialog) {
        enterLine(dialog, {"Teak", "", "", "", "", false});
        percents << text(dialog, "ruleEdit");
        click(dialog, "cancelButton");
    };
    onLineDialog(changeProduct);
    // Nothing has yet loaded the customer's discount when the invoice opens.
    QCOMPARE(editor->customerDiscount, 0);
    const QPoint firstLine =
        editor->lineGrid()->view()->visualRect(editor->lineGrid()->model()->index(0, 1)).center();
    // The single click selects the first line; waiting longer than the double-click interval keeps
    // the next press from being joined into a double click with it.
    QTest::mouseClick(editor->lineGrid()->view()->viewport(), Qt::LeftButton, {}, firstLine);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // The double click opens the line dialog on the first line with the discount still 0, so the
    // first recorded percent is 00.00.
    QTest::mouseDClick(
        editor->lineGrid()->view()->viewport(), Qt::LeftButton, {},
        editor->lineGrid()->view()->visualRect(editor->lineGrid()->model()->index(0, 1)).center());
    onLineDialog([&](QDialog* dialog) { click(dialog, "cancelButton"); });
    // New Item loads Somchai's 10 % discount as the editor's customer discount; its dialog is
    // cancelled at once.
    click(editor, "newLineButton");
    QCOMPARE(editor->customerDiscount, 10);
    onLineDialog(changeProduct);
    // A second double click now offers 10.00 when the teak chair is chosen.
    QTest::mouseDClick(
        editor->lineGrid()->view()->viewport(), Qt::LeftButton, {},
        editor->lineGrid()->view()->visualRect(editor->lineGrid()->model()->index(0, 1)).center());
    QCOMPARE(percents, (QStringList{"00.00", "10.00"}));
}

void TestInvoiceEditor::refreshDataAsksBeforeDroppingChanges()
{
    InvoiceWindow* editor = openInvoice("INV-0000001");
    // The file is changed behind the editor so a refresh that reloads can be told apart from one
    // that keeps the typing.
    m_fixture->db.exec({"UPDATE tinvoice_master SET customer_order_no = 'PO-FROM-ELSEWHERE'"});
    retype(editor->findChild<QWidget*>("invoiceOrderno"), "PO-TYPED");
    // On No the typed order number stays on screen and the header is still in Edit.
    m_fixture->messages.confirmAnswers = {false};
    click(editor, "refreshButton");
    QCOMPARE(text(editor, "invoiceOrderno"), QStringLiteral("PO-TYPED"));
    QCOMPARE(testData().invoices->state(), db::DataSetState::Edit);
    // On Yes the typed change is dropped and the row is read again from the file, staying on the
    // same invoice.
    m_fixture->messages.confirmAnswers = {true};
    click(editor, "refreshButton");
    QCOMPARE(text(editor, "invoiceOrderno"), QStringLiteral("PO-FROM-ELSEWHERE"));
    QCOMPARE(testData().invoices->asString("invoice_id"), QStringLiteral("INV-0000001"));
    QCOMPARE(m_fixture->messages.texts("confirm").size(), 2);
    QCOMPARE(rowsOf("SELECT customer_order_no FROM tinvoice_master"), QStringList{"PO-FROM-ELSEWHERE"});
}

void TestInvoiceEditor::printInvoicePreviewsTheInvoiceAsItStands()
{
    // The seller's name and tax id are set because without them nothing prints.
    g_settings.company_name = QStringLiteral("Test Co");
    g_settings.tax_id = QStringLiteral("0105559876543");
    InvoiceWindow* editor = openInvoice("INV-0000001");
    QStringList printed;
    // The preview is passed to this hook instead of being shown and waited on; the first page's
    // placed items are read from the document behind it.
    m_fixture->messages.onShowAndWait = [&](QWidget* window) {
        auto* preview = qobject_cast<report::PrintPreviewWindow*>(window);
        QVERIFY(preview);
        auto& form = static_cast<InvoiceDocument&>(preview->document());
        for (const report::PlacedItem& item : form.bandedReport.pages().first().items)
            if (QStringList{"invoice_id", "customer_name", "total_invoice", "amountInWordsText"}.contains(
                    item.element))
                printed << item.text;
    };
    click(editor, "printButton");
    QVERIFY2(m_fixture->messages.shown.isEmpty(), qPrintable(m_fixture->messages.texts().join('\n')));
    // The values come in the order the items are placed on the page, not the order of the names
    // filtered on; the last is the total written out in words.
    QCOMPARE(printed, (QStringList{"ร้านใบไม้", "INV-0000001", "1,470.00", "หนึ่งพันสี่ร้อยเจ็ดสิบบาทถ้วน"}));
}

// --- a person at the keyboard -----------------------------------------------------

void TestInvoiceEditor::windowCommandsTakeTheTextBeingTyped_data()
{
    QTest::addColumn<QString>("command");
    // The toolbar takes no focus: the field being typed in is never left.
    QTest::newRow("Print Invoice clicked") << "print click";
    QTest::newRow("Ctrl+P") << "Ctrl+P";
    QTest::newRow("Alt+P") << "Alt+P";
    QTest::newRow("Ctrl+S") << "Ctrl+S";
    QTest::newRow("Alt+S") << "Alt+S";
}

void TestInvoiceEditor::windowCommandsTakeTheTextBeingTyped()
{
    // A tax invoice names its seller; without it nothing prints.
    g_settings.company_name = QStringLiteral("Test Co");
    g_settings.tax_id = QStringLiteral("0105559876543");
    QFETCH(QString, command);
    InvoiceWindow* editor = openInvoice("INV-0000001");
    QString printed = "(not printed)";
    m_fixture->messages.onShowAndWait = [&](QWidget* window) {
        auto* preview = qobject_cast<report::PrintPreviewWindow*>(window);
        QVERIFY(preview);
        auto& form = static_cast<InvoiceDocument&>(preview->document());
        for (const report::PlacedItem& item : form.bandedReport.pages().first().items)
            if (item.element == "customer_order_no")
                printed = item.text;
    };
    auto* orderNo = editor->findChild<QLineEdit*>("invoiceOrderno");
    // The focus is given as a mouse would, and the field is left with typing still under way when
    // the command comes.
    orderNo->setFocus(Qt::MouseFocusReason);
    // Ctrl+A selects the whole field so the typed text replaces whatever it held.
    QTest::keyClick(orderNo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(orderNo, "UNSAVED-PO-777");
    if (command == "print click")
        QTest::mouseClick(editor->findChild<QToolButton*>("printButton"), Qt::LeftButton);
    else
        QTest::keyClick(orderNo, command.endsWith('P') ? Qt::Key_P : Qt::Key_S,
                        command.startsWith("Ctrl") ? Qt::ControlModifier : Qt::AltModifier);
    // Rows whose command ends in P, or that click Print, print; the others save.
    const bool print = command.startsWith("print") || command.endsWith('P');
    // An Alt letter presses its button as a click does, a moment later.
    if (print)
        QTRY_COMPARE(printed, QStringLiteral("UNSAVED-PO-777"));
    else
        QTRY_COMPARE(rowsOf("SELECT customer_order_no FROM tinvoice_master"), QStringList{"UNSAVED-PO-777"});
    QVERIFY2(m_fixture->messages.shown.isEmpty(), qPrintable(m_fixture->messages.texts().join('\n')));
    // Neither command moves the focus out of the field being typed in, and its text stays as
    // typed.
    QCOMPARE(QApplication::focusWidget(), orderNo);
    QCOMPARE(orderNo->text(), QStringLiteral("UNSAVED-PO-777"));
    if (print) {
        // Printing stores nothing.
        QCOMPARE(rowsOf("SELECT COALESCE(customer_order_no, '') FROM tinvoice_master"), QStringList{""});
    } else {
        QCOMPARE(rowsOf("SELECT customer_order_no FROM tinvoice_master"), QStringList{"UNSAVED-PO-777"});
    }
}

void TestInvoiceEditor::saveQuestionAnsweredByKeys_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("Escape: back to the editor, nothing lost") << "Escape" << false << "";
    QTest::newRow("the question's close box: back to the editor") << "close box" << false << "";
    QTest::newRow("Return: Yes, stored") << "Return" << true << "PO-KEPT";
}

void TestInvoiceEditor::saveQuestionAnsweredByKeys()
{
    QFETCH(QString, answer);
    QFETCH(bool, closed);
    QFETCH(QString, stored);
    InvoiceWindow* editor = openInvoice("INV-0000001");
    // The Tab ends the entry, so the header holds a pending change when the window is asked to
    // close.
    retype(editor->findChild<QWidget*>("invoiceOrderno"), "PO-KEPT");
    tab();
    // The real question box, answered by keys.
    ui::setMessageService(nullptr);
    QString asked;
    // The answer is armed before the Escape because the box opens and blocks inside that key
    // press; the polling timer answers it from the box's own event loop.
    answerNextMessageBox(&asked, [answer](QMessageBox* box) {
        if (answer == "close box")
            box->close();
        else
            QTest::keyClick(box, answer == "Escape" ? Qt::Key_Escape : Qt::Key_Return);
    });
    // Escape on the editor asks it to close, which raises the save question.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // The fixture's service is put back right after, so later messages are recorded instead of
    // shown.
    ui::setMessageService(&m_fixture->messages);
    QCOMPARE(asked, QStringLiteral("Do you want to save this invoice?"));
    // Escape and the close box both leave the editor open with the header still in Edit; Return
    // takes the default Yes, stores and closes.
    QCOMPARE(!editor->isVisible(), closed);
    if (!closed) {
        QCOMPARE(text(editor, "invoiceOrderno"), QStringLiteral("PO-KEPT"));
        QCOMPARE(testData().invoices->state(), db::DataSetState::Edit);
    }
    QCOMPARE(rowsOf("SELECT COALESCE(customer_order_no, '') FROM tinvoice_master"), QStringList{stored});
    QCOMPARE(rowsOf("SELECT COUNT(*) FROM tinvoice_detail"), QStringList{"2"});
    if (!closed) {
        // Later the answer is still the user's to give.
        m_fixture->messages.confirmAnswers = {true};
        editor->close();
        QVERIFY(!editor->isVisible());
        QCOMPARE(rowsOf("SELECT customer_order_no FROM tinvoice_master"), QStringList{"PO-KEPT"});
    }
}

void TestInvoiceEditor::datesAreTypedAsTheMaskShowsThem_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");   // after the entry; empty when refused
    QTest::addColumn<QString>("refusal"); // the beginning of the message; empty when taken
    QTest::newRow("as shown") << "dd/mm/yyyy"
                              << "20/01/2027"
                              << "20/01/2027"
                              << "";
    // Dashes and single-digit day or month are accepted and shown back in the mask.
    QTest::newRow("other separators, no zeros") << "dd/mm/yyyy"
                                                << "20-1-2027"
                                                << "20/01/2027"
                                                << "";
    QTest::newRow("digits alone") << "dd/mm/yyyy"
                                  << "20012027"
                                  << "20/01/2027"
                                  << "";
    QTest::newRow("month first") << "mm/dd/yyyy"
                                 << "01/20/2027"
                                 << "01/20/2027"
                                 << "";
    // A Buddhist-era year is the Christian year plus 543: 2570 under the mask is 20 January 2027,
    // and two digits "70" are read as 2570.
    QTest::newRow("Buddhist era") << "dd/mm/bbbb"
                                  << "20/01/2570"
                                  << "20/01/2570"
                                  << "";
    QTest::newRow("Buddhist era, two digits") << "dd/mm/bbbb"
                                              << "20/01/70"
                                              << "20/01/2570"
                                              << "";
    QTest::newRow("Buddhist year under a Christian mask")
        << "dd/mm/yyyy"
        << "20/01/2570"
        << ""
        << "The year 2570 is a Buddhist-era year: the date mask DD/MM/YYYY takes the year of the "
           "Christian era (2027 for 2570).";
    QTest::newRow("Christian year under a Buddhist mask") << "dd/mm/bbbb"
                                                          << "20/01/2027"
                                                          << ""
                                                          << "The year 2027 is not a Buddhist-era year";
    // 31 February does not exist, so the text is refused as a date.
    QTest::newRow("no such day") << "dd/mm/yyyy"
                                 << "31/02/2027"
                                 << ""
                                 << "'31/02/2027' is not a date. Type the date as DD/MM/YYYY";
    QTest::newRow("year missing") << "dd/mm/yyyy"
                                  << "20/01"
                                  << ""
                                  << "'20/01' is not a date. Type the date as DD/MM/YYYY";
}

void TestInvoiceEditor::datesAreTypedAsTheMaskShowsThem()
{
    // A tax invoice names its seller; without it nothing prints.
    g_settings.company_name = QStringLiteral("Test Co");
    g_settings.tax_id = QStringLiteral("0105559876543");
    QFETCH(QString, mask);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, refusal);
    // The date mask is set before the datasets reopen, so the fields read and format dates with
    // it.
    g_settings.format_date = mask;
    testData().invoices->close();
    testData().invoices->open();
    InvoiceWindow* editor = openInvoice("INV-0000001");
    auto* due = editor->findChild<QLineEdit*>("invoiceDuedate");
    // The stored date reads in the mask, the Buddhist era included.
    QCOMPARE(due->text(), db::formatDate(QDate(2024, 3, 31), mask));
    if (mask.contains('b'))
        QCOMPARE(due->text(), QStringLiteral("31/03/2567"));

    // The click puts the focus in the field and Ctrl+A selects its text so the typed date replaces
    // it.
    QTest::mouseClick(due, Qt::LeftButton);
    QTest::keyClick(due, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(due, typed);
    tab();
    if (refusal.isEmpty()) {
        QVERIFY2(m_fixture->messages.shown.isEmpty(), qPrintable(m_fixture->messages.texts().join('\n')));
        QCOMPARE(focusedName(), QStringLiteral("invoiceCustomer"));
        QCOMPARE(due->text(), shown);
        // Ctrl+S from the next field saves the header with the accepted date.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        // The file keeps the ISO date whatever the mask.
        QCOMPARE(rowsOf("SELECT due_date FROM tinvoice_master"), QStringList{"2027-01-20"});
        // The printout writes the dates through the same mask.
        QStringList printed;
        m_fixture->messages.onShowAndWait = [&](QWidget* window) {
            auto* preview = qobject_cast<report::PrintPreviewWindow*>(window);
            QVERIFY(preview);
            auto& form = static_cast<InvoiceDocument&>(preview->document());
            for (const report::PlacedItem& item : form.bandedReport.pages().first().items)
                if (item.element == "issue_date" || item.element == "due_date")
                    printed << item.text;
        };
        // Ctrl+P prints; the hook collects the issue and due dates from the first page in the
        // order they are placed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(printed, (QStringList{db::formatDate(QDate(2024, 3, 1), mask), shown}));
        return;
    }
    QCOMPARE(m_fixture->messages.texts("error").size(), 1);
    QVERIFY2(m_fixture->messages.texts("error").first().startsWith(refusal),
             qPrintable(m_fixture->messages.texts("error").first()));
    // The field keeps the focus and the typing, selected for the correction.
    QTRY_COMPARE(focusedName(), QStringLiteral("invoiceDuedate"));
    QCOMPARE(due->text(), typed);
    QCOMPARE(due->selectedText(), typed);
    // Saving while the refused text is in the field gives the refusal a second time and stores
    // nothing.
    QTest::keyClick(due, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_fixture->messages.texts("error").size(), 2);
    QCOMPARE(rowsOf("SELECT due_date FROM tinvoice_master"), QStringList{"2024-03-31"});
    // Escape takes the typing back; the window's close question then has nothing to save.
    QTest::keyClick(due, Qt::Key_Escape);
    QCOMPARE(due->text(), db::formatDate(QDate(2024, 3, 31), mask));
}

void TestInvoiceEditor::dueDateBeforeIssueDateIsRefused_data()
{
    QTest::addColumn<QString>("field"); // the date typed into
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    // 29 February 2024 exists, so the refusal is about the order of the dates, not the date
    // itself.
    QTest::newRow("due date typed before the issue date")
        << "invoiceDuedate"
        << "29/02/2024"
        << "The due date 29/02/2024 is before the issue date 01/03/2024. Enter a due date on or after "
           "the issue date.";
    // Moving the issue date to 1 April is taken when the field is left; only the save finds the
    // stored due date of 31 March before it.
    QTest::newRow("issue date moved past the due date, then saved")
        << "invoiceIssuedate"
        << "01/04/2024"
        << "The due date 31/03/2024 is before the issue date 01/04/2024. Enter a due date on or after "
           "the issue date.";
}

void TestInvoiceEditor::dueDateBeforeIssueDateIsRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    InvoiceWindow* editor = openInvoice("INV-0000001");
    auto* date = editor->findChild<QLineEdit*>(field);
    QTest::mouseClick(date, Qt::LeftButton);
    QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(date, typed);
    // The Tab leaves the date field, which checks the due date at once.
    tab();
    // A due date is refused as it is typed; an issue date when the invoice is saved.
    if (m_fixture->messages.shown.isEmpty())
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_fixture->messages.texts("error"), QStringList{refusal});
    // Either way the focus lands in the due date with its text selected, so the next typing
    // replaces it.
    QTRY_COMPARE(focusedName(), QStringLiteral("invoiceDuedate"));
    auto* due = editor->findChild<QLineEdit*>("invoiceDuedate");
    QCOMPARE(due->selectedText(), due->text());
    // Neither date was stored: the row keeps 1 March and 31 March.
    QCOMPARE(rowsOf("SELECT issue_date, due_date FROM tinvoice_master"),
             QStringList{"2024-03-01|2024-03-31"});
    // Put right, it is stored.
    QTest::keyClicks(due, "30/04/2024");
    QTest::keyClick(due, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_fixture->messages.texts("error").size(), 1);
    QCOMPARE(rowsOf("SELECT due_date FROM tinvoice_master"), QStringList{"2024-04-30"});
}

void TestInvoiceEditor::dateChosenFromTheCalendar()
{
    InvoiceWindow* editor = openInvoice("INV-0000001");
    auto* due = editor->findChild<editors::DBDateEdit*>("invoiceDuedate");
    QTest::mouseClick(due, Qt::LeftButton);
    // Alt+Down opens the calendar on the stored date, 31 March 2024.
    QTest::keyClick(due, Qt::Key_Down, Qt::AltModifier);
    QVERIFY(due->isCalendarVisible());
    QCOMPARE(due->calendar()->selectedDate(), QDate(2024, 3, 31));
    QTRY_VERIFY(QApplication::focusWidget() && due->calendar()->isAncestorOf(QApplication::focusWidget()));
    // Right moves one day on, to 1 April, and Return chooses it and closes the calendar.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!due->isCalendarVisible());
    QCOMPARE(due->text(), QStringLiteral("01/04/2024"));
    // The focus returns to the field, so Ctrl+S there saves the chosen date.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(due));
    QTest::keyClick(due, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(m_fixture->messages.shown.isEmpty(), qPrintable(m_fixture->messages.texts().join('\n')));
    QCOMPARE(rowsOf("SELECT due_date FROM tinvoice_master"), QStringList{"2024-04-01"});
}

void TestInvoiceEditor::customerLookupFromTheKeyboard_data()
{
    QTest::addColumn<QStringList>("keys"); // "Alt+Down", "Down", "Return", or text typed
    QTest::addColumn<int>("listRow");      // the row of the drop-down list chosen
    QTest::newRow("Alt+Down, Return: the first") << QStringList{"Alt+Down", "Return"} << 0;
    QTest::newRow("Alt+Down, Down, Return: the second") << QStringList{"Alt+Down", "Down", "Return"} << 1;
    // A negative row stands for a typed id whose number is the row negated: -3 is CUS-0000003.
    QTest::newRow("the id typed") << QStringList{"CUS-0000003"} << -3;
    QTest::newRow("the id's beginning, small letters") << QStringList{"cus-0000002"} << -2;
}

void TestInvoiceEditor::customerLookupFromTheKeyboard()
{
    QFETCH(QStringList, keys);
    QFETCH(int, listRow);
    InvoiceWindow* editor = openNewInvoice();
    auto* customer = editor->findChild<editors::DBLookupComboBox*>("invoiceCustomer");
    // The focus is given as Tab would, so the keys go to the lookup's own editor.
    customer->setFocus(Qt::TabFocusReason);
    for (const QString& key : keys) {
        // Each key goes to whatever has the focus at that moment, which after Alt+Down is the
        // drop-down list.
        QWidget* target = QApplication::focusWidget();
        if (key == "Alt+Down")
            QTest::keyClick(target, Qt::Key_Down, Qt::AltModifier);
        else if (key == "Down")
            QTest::keyClick(target, Qt::Key_Down);
        else if (key == "Return")
            QTest::keyClick(target, Qt::Key_Return);
        else
            QTest::keyClicks(target, key);
    }
    QString wanted;
    if (listRow >= 0) {
        QVERIFY(customer->dropDownView());
        // The wanted id is read from column 0 of the drop-down list at the row the keys chose.
        wanted = customer->dropDownView()->model()->index(listRow, 0).data().toString();
        QVERIFY(!customer->isPopupVisible());
    } else {
        // For a typed id the wanted customer is rebuilt from the row number: -2 gives CUS-0000002,
        // typed here in small letters.
        wanted = QStringLiteral("CUS-000000%1").arg(-listRow);
    }
    tab();
    QVERIFY2(m_fixture->messages.shown.isEmpty(), qPrintable(m_fixture->messages.texts().join('\n')));
    QCOMPARE(testData().invoices->asString("customer_id"), wanted);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    const QStringList stored =
        rowsOf("SELECT customer_id, contact_name FROM tinvoice_master WHERE invoice_id "
               "<> 'INV-0000001'");
    QCOMPARE(stored.size(), 1);
    // The contact name must be filled from the chosen customer, so the stored row must not end
    // with an empty field.
    QVERIFY2(stored.first().startsWith(wanted + "|") && !stored.first().endsWith("|"),
             qPrintable(stored.first()));
}

void TestInvoiceEditor::lineEnteredWithTheKeyboardAlone()
{
    // Alt+Down and Return choose the first product; Return in Quantity saves the line.
    InvoiceWindow* editor = openInvoice("INV-0000001");
    // The lines are read again so the dialog's duplicate check sees the file as it is.
    testData().invoiceLines->refresh();
    bool saved = false;
    QString firstId;
    onLineDialog([&](QDialog* dialog) {
        auto* product = dialog->findChild<editors::DBLookupComboBox*>("productLookup");
        // The line dialog opens with the focus in the product lookup.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(product));
        QTest::keyClick(product, Qt::Key_Down, Qt::AltModifier);
        QVERIFY(product->isPopupVisible());
        // Column 0 of the drop-down list holds the id and column 1 the name.
        firstId = product->dropDownView()->model()->index(0, 0).data().toString();
        const QString firstName = product->dropDownView()->model()->index(0, 1).data().toString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!product->isPopupVisible());
        QCOMPARE(text(dialog, "productLookup"), firstName);
        // Alt+Q moves the focus to Quantity by its label's letter.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::AltModifier);
        QCOMPARE(focusedName(), QStringLiteral("productQty"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), "3");
        // Return presses the default button, Save, which stores the line and closes the dialog.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        saved = dialog->result() == QDialog::Accepted && !dialog->isVisible();
    });
    // New Item by its Alt letter. The invoice has the first two products already:
    // the first of the list is stored anew with quantity 3 after the question.
    m_fixture->db.exec({"DELETE FROM tinvoice_detail WHERE item_id = 'PRD-0000001'"});
    testData().invoiceLines->refresh();
    QTest::keyClick(editor->findChild<QWidget*>("invoiceOrderno"), Qt::Key_I, Qt::AltModifier);
    QTRY_VERIFY(saved);
    QVERIFY2(m_fixture->messages.shown.isEmpty(), qPrintable(m_fixture->messages.texts().join('\n')));
    QCOMPARE(rowsOf(QStringLiteral("SELECT item_id, item_qty FROM tinvoice_detail WHERE item_id = '%1'")
                        .arg(firstId)),
             QStringList{firstId + "|3"});
}

void TestInvoiceEditor::everyCommandAndFieldHasItsOwnAltLetter()
{
    InvoiceWindow* editor = openInvoice("INV-0000001");
    // Putting the lines in Edit lets the line dialog be built on the current line without showing
    // it.
    testData().invoiceLines->edit();
    InvoiceLineDialog lineDialog(testData());
    for (QWidget* window : {static_cast<QWidget*>(editor), static_cast<QWidget*>(&lineDialog)}) {
        QMap<QChar, QString> taken;
        for (const auto& [name, letter] : altLettersOf(window)) {
            // Each listed button and focusable label must have a letter, and no two may share one.
            QVERIFY2(!letter.isNull(), qPrintable(name + " has no Alt letter"));
            QVERIFY2(
                !taken.contains(letter),
                qPrintable(QStringLiteral("%1 and %2 share Alt+%3").arg(taken.value(letter), name, letter)));
            taken.insert(letter, name);
        }
        // At least nine distinct letters per window, so a window whose captions went missing
        // cannot pass with an empty list.
        QVERIFY(taken.size() >= 9);
    }
    auto* lineDefault = lineDialog.findChild<QPushButton*>("saveButton");
    // The Save button is the dialog's default, so Return in a field saves the line.
    QVERIFY(lineDefault->isDefault());
    lineDialog.reject();

    // The letters move the focus as they say.
    for (const auto& [key, field] : QList<QPair<Qt::Key, QString>>{{Qt::Key_O, "invoiceOrderno"},
                                                                   {Qt::Key_C, "invoiceCustomer"},
                                                                   {Qt::Key_D, "invoiceDuedate"},
                                                                   {Qt::Key_N, "invoiceNo"}}) {
        // Each Alt letter is sent to the current focus widget, and the focus must move to the
        // field the letter belongs to.
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        QCOMPARE(focusedName(), field);
    }
}

void TestInvoiceEditor::refusedQuantityKeepsTheFocus()
{
    InvoiceWindow* editor = openInvoice("INV-0000001");
    testData().invoiceLines->refresh();
    onLineDialog([&](QDialog* dialog) {
        retype(dialog->findChild<QWidget*>("productLookup"), "Bamboo");
        tab();
        QCOMPARE(focusedName(), QStringLiteral("productQty"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        // Ctrl+A selects the quantity so the letters replace it.
        QTest::keyClicks(QApplication::focusWidget(), "abc");
        // Leaving with "abc" gives one error and sends the focus back to Quantity.
        tab();
        QCOMPARE(m_fixture->messages.texts("error").size(), 1);
        // Back in Quantity with "abc" selected: the next typing corrects it.
        QTRY_COMPARE(focusedName(), QStringLiteral("productQty"));
        auto* qty = dialog->findChild<QLineEdit*>("productQty");
        QCOMPARE(qty->selectedText(), QStringLiteral("abc"));
        // The "4" replaces the selected "abc", and leaving the field now moves on to the per-unit
        // discount with no new error.
        QTest::keyClicks(qty, "4");
        tab();
        QCOMPARE(focusedName(), QStringLiteral("productDiscount"));
        click(dialog, "saveButton");
    });
    click(editor, "newLineButton");
    // The refused entry was the only error, and the line is stored with quantity 4.
    QCOMPARE(m_fixture->messages.texts("error").size(), 1);
    QCOMPARE(rowsOf("SELECT item_qty FROM tinvoice_detail WHERE item_id = 'PRD-0000003'"), QStringList{"4"});
}

// QTEST_MAIN creates the application and runs each private slot as a test; the moc include is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestInvoiceEditor)
#include "tst_invoice_editor.moc"
