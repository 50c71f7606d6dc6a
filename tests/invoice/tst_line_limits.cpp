// What the line dialog refuses, driven by keys as a person enters a line: a line
// that sells below nothing, and amounts beyond what an invoice can hold. Every
// case reads the tables back: a refused line leaves the stored lines and the
// invoice's totals exactly as they were. And what is accepted, however large,
// is shown whole in the editor.
#include "data/app_settings.h"
#include "data/data_module.h"
#include "invoice/invoice_line_dialog.h"
#include "invoice/invoice_window.h"
#include "platform/editors/db_edit.h"
#include "platform/grid/data_grid.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/grid_tree_view.h"
#include "test_support.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTest>

using testing::retype;
using testing::rowsOf;

namespace {

void click(QWidget* parent, const char* name)
{
    auto* button = parent->findChild<QAbstractButton*>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    if (button->focusPolicy() != Qt::NoFocus)
        button->setFocus(Qt::MouseFocusReason);
    button->click();
}

void tab()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

QString text(QWidget* parent, const char* name)
{
    auto* line = parent->findChild<QLineEdit*>(QString::fromLatin1(name));
    return line ? line->text() : QString();
}

const QString kStored = "SELECT invoice_id, item_id, item_qty, item_price, item_discountperunit, "
                        "item_discountpercent, item_netprice, item_extended, item_shipping, item_vatamt, "
                        "item_total FROM tinvoice_detail ORDER BY rowid";
const QString kTotals = "SELECT invoice_id, total_before_discount, total_discount, total_after_discount, "
                        "total_shipping, total_tax, total_invoice FROM tinvoice_master ORDER BY rowid";

} // namespace

class TestLineLimits : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void lineThatSellsBelowNothingIsRefused_data();
    void lineThatSellsBelowNothingIsRefused();
    void amountsBeyondTheLimitAreRefused_data();
    void amountsBeyondTheLimitAreRefused();
    void invoiceTotalBeyondTheLimitIsRefusedAtTheLastLine();
    void largestAcceptedAmountsAreShownWhole();
    void shortenedUnitIsSaidWhenTheLineIsMade();

private:
    InvoiceWindow* openInvoice(const QString& id);
    // Runs script on the line dialog New Item opens, then leaves it (Cancel) if the
    // script left it open.
    void newItem(const std::function<void(QDialog*)>& script);

    std::unique_ptr<testing::DataModuleFixture> m_fixture;
    std::unique_ptr<InvoiceWindow> m_editor;
};

void TestLineLimits::init()
{
    m_fixture = std::make_unique<testing::DataModuleFixture>();
    m_fixture->db.exec({
        "INSERT INTO tcustomer (customer_id, customer_name, customer_discount, customer_payment) "
        "VALUES ('CUS-0000001', 'ร้านใบไม้', 0, 'CASH')",
        "INSERT INTO tproduct VALUES ('PRD-0000001', 'Teak chair', '', 600, 1000, 'piece', 1, 0), "
        "('PRD-0000002', 'Refund voucher', '', 0, -100, 'piece', 0, 0), "
        "('PRD-0000003', 'Gold bar', '', 0, 2000000000, 'bar', 0, 0), "
        "('PRD-0000004', 'Platinum bar', '', 0, 2000000000, 'bar', 1, 0)",
        "INSERT INTO tinvoice_master (invoice_id, issue_date, due_date, customer_id, method_shipping, "
        "method_payment, total_before_discount, total_discount, total_after_discount, total_shipping, "
        "total_tax, total_invoice) VALUES ('INV-0000001', '2024-03-01', '2024-03-31', "
        "'CUS-0000001', 'TRUCK', 'CASH', 1000, 0, 1000, 0, 70, 1070)",
        "INSERT INTO tinvoice_detail (item_id, invoice_id, item_name, item_qty, item_price, "
        "item_discountperunit, item_netprice, item_extended, item_shipping, item_vat, item_vatamt, item_uom, "
        "item_total, item_discountpercent) VALUES "
        "('PRD-0000001', 'INV-0000001', 'Teak chair', 1, 1000, 0, 1000, 1000, 0, 1, 70, 'piece', 1070, 0)",
    });
    testData().invoices->open();
    testData().invoiceLines->open();
}

void TestLineLimits::cleanup()
{
    m_editor.reset();
    m_fixture.reset();
}

InvoiceWindow* TestLineLimits::openInvoice(const QString& id)
{
    m_editor = std::make_unique<InvoiceWindow>(testData());
    testData().invoices->locate("invoice_id", id);
    m_editor->show();
    if (!QTest::qWaitFor([&] { return bool(m_editor->windowState() & Qt::WindowMaximized); }) ||
        !QTest::qWaitForWindowActive(m_editor.get()))
        qWarning("editor not shown");
    QTest::qWait(10);
    return m_editor.get();
}

void TestLineLimits::newItem(const std::function<void(QDialog*)>& script)
{
    m_fixture->messages.onModal = [script](QDialog* dialog) {
        dialog->show();
        dialog->activateWindow();
        if (!QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }))
            return int(QDialog::Rejected);
        script(dialog);
        if (dialog->isVisible())
            click(dialog, "cancelButton");
        return dialog->result();
    };
    click(m_editor.get(), "newLineButton");
}

void TestLineLimits::lineThatSellsBelowNothingIsRefused_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("said");

    // The cases: each one made a negative sale whose printed words read positive.
    QTest::newRow("negative quantity") << "Teak"
                                       << "productQty"
                                       << "-1"
                                       << "A quantity of -1 is refused";
    QTest::newRow("discount of 150 %") << "Teak"
                                       << "ruleEdit"
                                       << "150"
                                       << "A discount of 150 % is refused";
    QTest::newRow("discount per unit above the price") << "Teak"
                                                       << "productDiscount"
                                                       << "1500"
                                                       << "A discount of 1,500.00 per unit is refused";
    // The price is the product's: choosing a product priced below 0 is refused at the line.
    QTest::newRow("negative price") << "Refund"
                                    << ""
                                    << ""
                                    << "The price -100.00 of product PRD-0000002 is refused";
}

void TestLineLimits::lineThatSellsBelowNothingIsRefused()
{
    QFETCH(QString, product);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, said);
    openInvoice("INV-0000001");
    const QStringList linesBefore = rowsOf(kStored);
    const QStringList totalsBefore = rowsOf(kTotals);
    QString fieldAfterRefusal;
    newItem([&](QDialog* dialog) {
        retype(dialog->findChild<QWidget*>("productLookup"), product);
        tab();
        if (!field.isEmpty()) {
            retype(dialog->findChild<QWidget*>(field), typed);
            tab();
            fieldAfterRefusal = text(dialog, qPrintable(field));
        }
        // Save Item does not store what was refused either.
        click(dialog, "saveButton");
    });
    const QStringList errors = m_fixture->messages.texts("error");
    QVERIFY2(!errors.isEmpty() && errors.first().startsWith(said), qPrintable(errors.join('\n')));
    // The refused text stays in its field for the user to correct.
    if (!field.isEmpty())
        QCOMPARE(fieldAfterRefusal, typed);
    QCOMPARE(rowsOf(kStored), linesBefore);
    QCOMPARE(rowsOf(kTotals), totalsBefore);
}

void TestLineLimits::amountsBeyondTheLimitAreRefused_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("said");

    // A quantity the whole-number column cannot hold: the limit is named, not "not valid".
    QTest::newRow("quantity beyond 32 bits")
        << "Gold"
        << "3000000000"
        << "'3000000000' is too large for this field: it holds whole numbers from -2,147,483,648 to "
           "2,147,483,647.";
    // 2,000,000,000 x 999,999,999: a double no longer tells the satang apart, the form cannot show it.
    QTest::newRow("price times quantity")
        << "Gold"
        << "999999999"
        << "The price times the quantity of this line would be 1,999,999,998,000,000,000.00, more than "
           "an invoice can hold (9,999,999,999,999.99). Enter a smaller quantity or price.";
    // Just above the limit: 5,000 bars are 10^13.
    QTest::newRow("just beyond 10^13") << "Gold"
                                       << "5000"
                                       << "The price times the quantity of this line would be "
                                          "10,000,000,000,000.00";
    // Within the price times quantity, beyond it with VAT: 4,700 x 2e9 = 9.4e12, with 7 % 1.0058e13.
    QTest::newRow("with its VAT") << "Platinum"
                                  << "4700"
                                  << "The line's amount of this line would be 10,058,000,000,000.00";
}

void TestLineLimits::amountsBeyondTheLimitAreRefused()
{
    QFETCH(QString, product);
    QFETCH(QString, quantity);
    QFETCH(QString, said);
    openInvoice("INV-0000001");
    const QStringList linesBefore = rowsOf(kStored);
    const QStringList totalsBefore = rowsOf(kTotals);
    newItem([&](QDialog* dialog) {
        retype(dialog->findChild<QWidget*>("productLookup"), product);
        tab();
        retype(dialog->findChild<QWidget*>("productQty"), quantity);
        tab();
        click(dialog, "saveButton");
    });
    const QStringList errors = m_fixture->messages.texts("error");
    QVERIFY2(!errors.isEmpty() && errors.first().startsWith(said), qPrintable(errors.join('\n')));
    QCOMPARE(rowsOf(kStored), linesBefore);
    QCOMPARE(rowsOf(kTotals), totalsBefore);
}

void TestLineLimits::invoiceTotalBeyondTheLimitIsRefusedAtTheLastLine()
{
    // Two lines each within the limit that add up beyond it: the second is refused.
    openInvoice("INV-0000001");
    newItem([&](QDialog* dialog) {
        retype(dialog->findChild<QWidget*>("productLookup"), "Gold");
        tab();
        retype(dialog->findChild<QWidget*>("productQty"), "3000");
        click(dialog, "saveButton");
    });
    QVERIFY2(m_fixture->messages.shown.isEmpty(), qPrintable(m_fixture->messages.texts().join('\n')));
    const QStringList linesBefore = rowsOf(kStored);
    const QStringList totalsBefore = rowsOf(kTotals);
    QCOMPARE(totalsBefore, QStringList{"INV-0000001|6000000001000|0|6000000001000|0|70|6000000001070"});
    bool stayedOpen = false;
    QString quantityShown;
    newItem([&](QDialog* dialog) {
        retype(dialog->findChild<QWidget*>("productLookup"), "Platinum");
        tab();
        retype(dialog->findChild<QWidget*>("productQty"), "2000");
        click(dialog, "saveButton");
        // The line stays on screen as typed, for the user to change.
        stayedOpen = dialog->isVisible();
        quantityShown = text(dialog, "productQty");
    });
    QVERIFY(stayedOpen);
    QCOMPARE(quantityShown, QStringLiteral("2,000"));
    QCOMPARE(m_fixture->messages.texts("error"),
             QStringList{"With this line the invoice's \"Before Discount\" would be 10,000,000,001,000.00, "
                         "more than an invoice can hold (9,999,999,999,999.99). The line is not stored."});
    QCOMPARE(rowsOf(kStored), linesBefore);
    QCOMPARE(rowsOf(kTotals), totalsBefore);
}

void TestLineLimits::largestAcceptedAmountsAreShownWhole()
{
    // 4,999 bars of 2,000,000,000 and a 7 % VAT line: about 10^13 all told, but within the limit.
    InvoiceWindow* editor = openInvoice("INV-0000001");
    newItem([&](QDialog* dialog) {
        retype(dialog->findChild<QWidget*>("productLookup"), "Gold");
        tab();
        retype(dialog->findChild<QWidget*>("productQty"), "4999");
        click(dialog, "saveButton");
    });
    QVERIFY2(m_fixture->messages.shown.isEmpty(), qPrintable(m_fixture->messages.texts().join('\n')));
    QCOMPARE(rowsOf("SELECT total_invoice FROM tinvoice_master"), QStringList{"9998000001070"});

    // On a screen 1024 pixels wide, as the issue found it.
    editor->setWindowState(Qt::WindowNoState);
    editor->resize(1024, 700);
    QTest::qWait(50);

    // Every total stands whole in its field, sign and all.
    for (const char* name : {"totalBeforeDiscount", "totalAfterDiscount", "totalInvoice"}) {
        auto* field = editor->findChild<editors::DBEdit*>(name);
        const QString shown = field->text();
        QVERIFY2(shown.contains("9,998,000,00"), qPrintable(shown));
        const int room =
            field->contentsRect().width() - field->textMargins().left() - field->textMargins().right();
        QVERIFY2(field->fontMetrics().horizontalAdvance("-" + shown) <= room - 4, name);
        QVERIFY(field->geometry().right() <= field->parentWidget()->width());
    }
    QCOMPARE(editor->findChild<editors::DBEdit*>("totalInvoice")->text(),
             QStringLiteral("9,998,000,001,070.00"));

    // The line grid: the id stays whole and "Product Name" keeps its caption; the
    // amounts take their room and the grid scrolls sideways if it must.
    grid::DataGrid* grid = editor->lineGrid();
    grid::GridTreeView* view = grid->view();
    const QHeaderView* header = view->header();
    const QFontMetrics cells(view->font());
    const QFontMetrics captions(header->font());
    QVERIFY2(header->sectionSize(0) >= cells.horizontalAdvance("PRD-0000003") + 4,
             qPrintable(QString::number(header->sectionSize(0))));
    QVERIFY2(header->sectionSize(1) >= captions.horizontalAdvance("Product Name"),
             qPrintable(QString::number(header->sectionSize(1))));
    const int amount = grid->model()->columnCount() - 1;
    QVERIFY(header->sectionSize(amount) >= cells.horizontalAdvance("9,998,000,000,000.00"));
}

void TestLineLimits::shortenedUnitIsSaidWhenTheLineIsMade()
{
    m_fixture->db.exec({"INSERT INTO tproduct VALUES ('PRD-0000009', 'Silk', '', 1, 500, "
                        "'UNIT-OF-MEASURE-THAT-IS-LONG', 0, 0)"});
    openInvoice("INV-0000001");
    QStringList saidWhileChoosing;
    newItem([&](QDialog* dialog) {
        retype(dialog->findChild<QWidget*>("productLookup"), "Silk");
        tab();
        saidWhileChoosing = m_fixture->messages.texts("warning");
        click(dialog, "saveButton");
    });
    QCOMPARE(saidWhileChoosing,
             QStringList{"The unit \"UNIT-OF-MEASURE-THAT-IS-LONG\" of product PRD-0000009 is longer than a "
                         "line's unit holds (10 characters): the line shows \"UNIT-OF-ME\"."});
    QCOMPARE(rowsOf("SELECT item_uom FROM tinvoice_detail WHERE item_id = 'PRD-0000009'"),
             QStringList{"UNIT-OF-ME"});
}

QTEST_MAIN(TestLineLimits)
#include "tst_line_limits.moc"
