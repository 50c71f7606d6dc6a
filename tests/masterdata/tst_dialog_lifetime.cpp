// The entry dialogs and the lists come and go while the shared datasets stay:
// closing a dialog by its close box or Escape, and changing the datasets after
// the windows have gone.
#include "data/app_settings.h"
#include "data/data_module.h"
#include "masterdata/customer_dialog.h"
#include "masterdata/customer_list.h"
#include "masterdata/product_dialog.h"
#include "masterdata/product_list.h"
#include "test_support.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using testing::retype;
using testing::rowsOf;

namespace {

db::DataSet* dataSetOf(const QString& kind)
{
    return kind == "customer" ? static_cast<db::DataSet*>(testData().customers)
                              : static_cast<db::DataSet*>(testData().products);
}

std::unique_ptr<QDialog> makeDialog(const QString& kind)
{
    if (kind == "customer")
        return std::make_unique<CustomerDialog>(testData());
    return std::make_unique<ProductDialog>(testData());
}

QString nameEditorOf(const QString& kind)
{
    return kind == "customer" ? "customerName" : "productName";
}

QString nameFieldOf(const QString& kind)
{
    return kind == "customer" ? "customer_name" : "product_name";
}

QString tableOf(const QString& kind)
{
    return kind == "customer" ? "tcustomer" : "tproduct";
}

// Every change a dataset can tell its followers of.
void stirDataSet(db::DataSet* set, const QString& field)
{
    set->insert();
    set->setValue(field, "Stirred");
    set->post();
    set->edit();
    set->setValue(field, "Stirred again");
    set->post();
    set->first();
    set->last();
    set->deleteRecord();
    set->refresh();
    set->close();
    set->open();
}

} // namespace

class TestDialogLifetime : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void closingDialogWithoutItsButtonsDropsTheEdit_data();
    void closingDialogWithoutItsButtonsDropsTheEdit();
    void datasetsChangeSafelyAfterWindowsAreGone();

private:
    std::unique_ptr<testing::DataModuleFixture> m_fixture;
};

void TestDialogLifetime::init()
{
    m_fixture = std::make_unique<testing::DataModuleFixture>();
    m_fixture->db.exec({
        "INSERT INTO tcustomer (customer_id, customer_name, customer_payment) "
        "VALUES ('CUS-0000001', 'บริษัท สยามเทรดดิ้ง จำกัด', 'CASH')",
        "INSERT INTO tproduct VALUES ('PRD-0000001', 'Teak chair', 'Solid teak', 900, 1250, 'piece', 1, 0)",
    });
    testData().customers->open();
    testData().products->open();
}

void TestDialogLifetime::cleanup()
{
    m_fixture.reset();
}

void TestDialogLifetime::closingDialogWithoutItsButtonsDropsTheEdit_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("newRow");
    QTest::addColumn<bool>("byEscape");
    for (const char* kind : {"customer", "product"})
        for (bool newRow : {true, false})
            for (bool byEscape : {true, false})
                QTest::addRow("%s, %s, %s", kind, newRow ? "new" : "edited",
                              byEscape ? "Escape" : "close box")
                    << QString::fromLatin1(kind) << newRow << byEscape;
}

void TestDialogLifetime::closingDialogWithoutItsButtonsDropsTheEdit()
{
    // Closed without "Save" the dialog saved nothing; the row must not stay half
    // edited in the shared dataset, where the list's next move would store it.
    QFETCH(QString, kind);
    QFETCH(bool, newRow);
    QFETCH(bool, byEscape);
    db::DataSet* set = dataSetOf(kind);
    const QStringList before = rowsOf("SELECT * FROM " + tableOf(kind));
    newRow ? set->insert() : set->edit();

    auto dialog = makeDialog(kind);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    // Typed and finished with Tab (Return would save): the row's buffer holds the change.
    QWidget* name = dialog->findChild<QWidget*>(nameEditorOf(kind));
    retype(name, "Typed then closed");
    QTest::keyClick(name, Qt::Key_Tab);
    QCOMPARE(set->asString(nameFieldOf(kind)), QStringLiteral("Typed then closed"));
    // Typed changes are not dropped unasked: the user answers No.
    m_fixture->messages.askAnswers = {ui::Answer::No};
    if (byEscape) {
        QTest::keyClick(name, Qt::Key_Escape);
    } else {
        QVERIFY(dialog->close());
    }
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    dialog.reset();

    QCOMPARE(set->state(), db::DataSetState::Browse);
    set->first(); // what the list does next must store nothing
    QCOMPARE(rowsOf("SELECT * FROM " + tableOf(kind)), before);
    QCOMPARE(m_fixture->messages.texts("confirm"), QStringList{"Do you want to save this " + kind + "?"});
    QCOMPARE(m_fixture->messages.texts().size(), 1);
}

void TestDialogLifetime::datasetsChangeSafelyAfterWindowsAreGone()
{
    // Each window follows datasets that outlive it; after it has gone a change of
    // those datasets must reach nothing of it.
    testData().paymentTerms->open();
    m_fixture->messages.onModal = [](QDialog* dialog) {
        dialog->show();
        if (!QTest::qWaitForWindowActive(dialog))
            return int(QDialog::Rejected);
        QTest::mouseClick(dialog->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
        return dialog->result();
    };
    {
        CustomerList customers(testData());
        customers.show();
        QVERIFY(QTest::qWaitForWindowActive(&customers));
        customers.findChild<QToolButton*>("addButton")->click();
        customers.findChild<QToolButton*>("editButton")->click();
    }
    {
        ProductList products(testData());
        products.show();
        QVERIFY(QTest::qWaitForWindowActive(&products));
        products.findChild<QToolButton*>("addButton")->click();
        products.findChild<QToolButton*>("editButton")->click();
    }
    {
        testData().customers->edit();
        CustomerDialog dialog(testData());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.findChild<QWidget*>("customerPayment")->setFocus();
        dialog.findChild<QPushButton*>("cancelButton")->click();
    }
    QCOMPARE(m_fixture->messages.texts("error"), QStringList{});

    stirDataSet(testData().customers, "customer_name");
    stirDataSet(testData().products, "product_name");
    stirDataSet(testData().paymentTerms, "payment_name");
    stirDataSet(testData().contacts, "contact_name");
    QCOMPARE(m_fixture->messages.texts("error"), QStringList{});
}

QTEST_MAIN(TestDialogLifetime)
#include "tst_dialog_lifetime.moc"
