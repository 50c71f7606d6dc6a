// The shipping and payment lists of the settings dialog write their own rows,
// whatever button closes the dialog.

#include "data/app_settings.h"
#include "data/data_module.h"
#include "platform/grid/data_grid.h"
#include "platform/grid/grid_model.h"
#include "platform/grid/grid_tree_view.h"
#include "platform/grid/navigator_bar.h"
#include "settings/settings_dialog.h"
#include "test_support.h"

#include <QApplication>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

// Each test function and data row gets a fresh DataModuleFixture from init(), so rows typed,
// posted or deleted in one case never reach the next; the dialogs are built on testData(), which
// is the module that fixture opened and registered.
class TestSettingsLists : public QObject
{
    Q_OBJECT

    std::unique_ptr<testing::DataModuleFixture> m_fixture;

    // Reads the first column of every row a query gives, as text, on the fixture module's own
    // connection; a statement that fails yields an empty list, as q.next() then finds no row.
    QStringList column(const QString& sql)
    {
        QSqlQuery q(m_fixture->module->connection->database());
        q.exec(sql);
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    // The dialog on screen on its lists' tab, the focus in the new-entry row of a
    // list or on a stored row.
    grid::DataGrid* startTypingIn(SettingsDialog& dialog, const char* gridName, int dataSetRow = -1)
    {
        dialog.show();
        dialog.activateWindow();
        // Returns null when the window never becomes active, which is why callers QVERIFY the
        // result; press() later sends each key to QApplication::focusWidget(), which needs the
        // dialog active.
        if (!QTest::qWaitForWindowActive(&dialog))
            return nullptr;
        // Index 2 is the page holding the lists; the grid's view has to be on the shown page
        // before it can take the focus.
        dialog.findChild<QTabWidget*>("settingsPages")->setCurrentIndex(2);
        auto* list = dialog.findChild<grid::DataGrid*>(gridName);
        list->view()->setFocus();
        // A negative row picks the model's new-entry row; any other value is a row of the data set
        // as stored, mapped to the view, column 0 in both cases, so typing always starts in the
        // first cell.
        list->view()->setCurrentIndex(dataSetRow < 0 ? list->model()->newItemIndex(0)
                                                     : list->model()->indexOfDataSetRow(dataSetRow, 0));
        return list;
    }

    // Keys as a person presses them, each to whatever has the focus then: "\t" is
    // Tab, "\b" Backtab, "\n" Enter, "\x1b" Escape.
    static void press(const QString& keys)
    {
        // The focus is looked up again for each key because Tab, Backtab, Enter and Escape move it
        // between cell editors; in "CREDIT 9\t90" the digits after Tab go to the day cell's
        // editor, not the name's.
        for (const QChar c : keys) {
            QWidget* target = QApplication::focusWidget();
            // A key with no focused widget fails the test and ends press() there, sending no
            // further keys.
            QVERIFY(target);
            if (c == u'\t')
                QTest::keyClick(target, Qt::Key_Tab);
            else if (c == u'\b')
                QTest::keyClick(target, Qt::Key_Backtab, Qt::ShiftModifier);
            else if (c == u'\n')
                QTest::keyClick(target, Qt::Key_Return);
            else if (c == u'\x1b')
                QTest::keyClick(target, Qt::Key_Escape);
            else
                testing::typeText(target, QString(c));
            // Enter hands the editor's text over from the event loop, as between a person's keys.
            QCoreApplication::processEvents();
        }
    }

private slots:
    // init and cleanup run around every test function and every data row, so each case starts on a
    // newly made fixture database and module.
    void init() { m_fixture = std::make_unique<testing::DataModuleFixture>(); }
    void cleanup() { m_fixture.reset(); }

    // The two lists differ in caption count and in the hint of their first navigator button, New
    // for shipping and Insert for payment.
    void theListsShowTheirTablesWithTheirNavigators_data()
    {
        QTest::addColumn<QString>("gridName");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("hints");
        QTest::newRow("shipping") << "shippingGrid" << QStringList{"Shipping Name"}
                                  << QStringList{"New", "Delete", "Edit", "Save", "Cancel", "Refresh"};
        QTest::newRow("payment") << "paymentGrid" << QStringList{"Payment Name", "Day"}
                                 << QStringList{"Insert", "Delete", "Edit", "Save", "Cancel", "Refresh"};
    }
    void theListsShowTheirTablesWithTheirNavigators()
    {
        QFETCH(QString, gridName);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, hints);
        // testData() is the fixture's module, so the dialog shows the fixture database's tables.
        SettingsDialog dialog(testData());
        auto* list = dialog.findChild<grid::DataGrid*>(gridName);
        QVERIFY(list);
        QStringList shown;
        for (const grid::GridColumn& c : list->columns())
            shown << c.caption;
        QCOMPARE(shown, captions);
        QVERIFY(list->isEditable());
        QStringList navigatorHints;
        // Walks the NavigatorBar::Button values from Insert to Refresh as ints, so the hints come
        // in enum order and are matched against the six hints of each data row.
        for (int b = grid::NavigatorBar::Insert; b <= grid::NavigatorBar::Refresh; ++b)
            navigatorHints << list->navigator()->hint(grid::NavigatorBar::Button(b));
        QCOMPARE(navigatorHints, hints);
        // The list's data set is already open straight after construction, before the dialog is
        // shown.
        QVERIFY(list->dataSet()->isOpen());
    }

    // Tab goes along the row being typed, Enter stores it; no other row changes.
    void keysFillTheRowBeingTypedOnly_data()
    {
        QTest::addColumn<QString>("gridName");
        QTest::addColumn<int>("startRow"); // -1: the new-entry row
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("rows");
        // The stored payment rows every case starts from, as name|day in rowid order.
        const QStringList terms{"CASH|0", "CREDIT 30|30", "CREDIT 60|60"};
        // Row 1 is CREDIT 30: both its name and day are typed over, so that row changes in place
        // and the other two stay.
        QTest::newRow("payment: a stored row, name, Tab, days, Enter")
            << "paymentGrid" << 1 << "CREDIT 31\t31\n"
            << "tpayment" << QStringList{"CASH|0", "CREDIT 31|31", "CREDIT 60|60"};
        QTest::newRow("payment: name, Tab, days, Enter")
            << "paymentGrid" << -1 << "CREDIT 120\t120\n"
            << "tpayment" << terms + QStringList{"CREDIT 120|120"};
        // Trace: CREDIT 9 goes to the name, Tab moves to the day, 90 is typed, Backtab returns to
        // the name and CREDIT 90 is typed there, so the one stored row is CREDIT 90|90.
        QTest::newRow("payment: Backtab goes back to the name")
            << "paymentGrid" << -1 << "CREDIT 9\t90\bCREDIT 90\n"
            << "tpayment" << terms + QStringList{"CREDIT 90|90"};
        // Tab out of the day cell posts CREDIT 45|45 and puts the following keys in a fresh
        // new-entry row, which Enter then stores as CREDIT 50|50.
        QTest::newRow("payment: Tab past the last cell stores the row and starts the next")
            << "paymentGrid" << -1 << "CREDIT 45\t45\tCREDIT 50\t50\n"
            << "tpayment" << terms + QStringList{"CREDIT 45|45", "CREDIT 50|50"};
        // No Enter is pressed: after the two Escapes the typed row is gone and the table keeps its
        // three terms.
        QTest::newRow("payment: Escape twice takes the new row back")
            << "paymentGrid" << -1 << "CREDIT 77\t77\x1b\x1b"
            << "tpayment" << terms;
        QTest::newRow("shipping: name, Enter") << "shippingGrid" << -1 << "X\n"
                                               << "tshipping" << QStringList{"TRUCK", "X"};
        // The shipping list has one column, so Tab after KERRY leaves the only cell, stores KERRY
        // and starts the next new row, which Enter stores as X.
        QTest::newRow("shipping: name, Tab, name, Enter")
            << "shippingGrid" << -1 << "KERRY\tX\n"
            << "tshipping" << QStringList{"TRUCK", "KERRY", "X"};
    }
    void keysFillTheRowBeingTypedOnly()
    {
        QFETCH(QString, gridName);
        QFETCH(int, startRow);
        QFETCH(QString, keys);
        QFETCH(QString, table);
        QFETCH(QStringList, rows);
        SettingsDialog dialog(testData());
        // qPrintable's buffer lives to the end of this statement, which covers every read
        // startTypingIn makes of the name.
        grid::DataGrid* list = startTypingIn(dialog, qPrintable(gridName), startRow);
        QVERIFY(list);
        press(keys);
        // Enter and Escape act on the grid only: the dialog stays open after every key sequence.
        QVERIFY(dialog.isVisible());
        // Each case ends with its row posted or taken back, so the data set is in Browse.
        QCOMPARE(list->dataSet()->state(), db::DataSetState::Browse);
        // Payment rows are compared as name|day and shipping rows by name alone, in rowid order,
        // so a row replaced in place or added shows where it was written.
        const QString columns = table == "tpayment" ? "payment_name, payment_day" : "shipping_name";
        QCOMPARE(testing::rowsOf(QString("SELECT %1 FROM %2 ORDER BY rowid").arg(columns, table)), rows);
    }

    void aSortedListTakesEntriesAfterEachOther()
    {
        // Sorted, a stored entry moves to its place and the rows are rebuilt under
        // the editor: the next entry still goes into the new-entry row.
        SettingsDialog dialog(testData());
        grid::DataGrid* list = startTypingIn(dialog, "paymentGrid");
        QVERIFY(list);
        // Descending by name, AAA belongs below CASH and ZZZ above CREDIT 60, so each stored entry
        // moves away from where it was typed.
        list->setSortColumn("payment_name", Qt::DescendingOrder);
        // The current index is set again after sorting so the keys start in the new-entry row.
        list->view()->setCurrentIndex(list->model()->newItemIndex(0));
        // Tab past AAA's day stores AAA|5 and moves on to a new entry; ZZZ and 9 fill it and Enter
        // stores it, both in rowid order after the three terms.
        press("AAA\t5\tZZZ\t9\n");
        QCOMPARE(testing::rowsOf("SELECT payment_name, payment_day FROM tpayment ORDER BY rowid"),
                 QStringList({"CASH|0", "CREDIT 30|30", "CREDIT 60|60", "AAA|5", "ZZZ|9"}));
    }

    // Post writes the row to the table at once, so the dialog's Cancel afterwards has nothing of
    // it to take back.
    void aRowAddedInAListStaysAfterCancel()
    {
        SettingsDialog dialog(testData());
        auto* list = dialog.findChild<grid::DataGrid*>("shippingGrid");
        list->navigator()->button(grid::NavigatorBar::Insert)->click();
        // The name is set on the module's shippingMethods data set directly, the one the shipping
        // grid's Insert opened a row in.
        m_fixture->module->shippingMethods->setValue("shipping_name", "KERRY");
        list->navigator()->button(grid::NavigatorBar::Post)->click();
        dialog.findChild<QPushButton*>("cancelButton")->click();
        QVERIFY(column("SELECT shipping_name FROM tshipping").contains("KERRY"));
    }

    // Post is never clicked here: the row is still being inserted when Cancel is pressed, and
    // closing the dialog posts it.
    void aListRowStillBeingEditedIsStoredWhenTheDialogCloses()
    {
        SettingsDialog dialog(testData());
        auto* list = dialog.findChild<grid::DataGrid*>("paymentGrid");
        list->navigator()->button(grid::NavigatorBar::Insert)->click();
        m_fixture->module->paymentTerms->setValue("payment_name", "CREDIT 90");
        m_fixture->module->paymentTerms->setValue("payment_day", 90);
        dialog.findChild<QPushButton*>("cancelButton")->click();
        // Browse shows the pending insert was posted rather than cancelled; the query then finds
        // its day stored as 90.
        QCOMPARE(m_fixture->module->paymentTerms->state(), db::DataSetState::Browse);
        QCOMPARE(column("SELECT payment_day FROM tpayment WHERE payment_name = 'CREDIT 90'"),
                 QStringList{"90"});
    }

    void aNewListRowLeftUntouchedIsNotStored_data()
    {
        QTest::addColumn<QString>("gridName");
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("closeDialog"); // or move to the first row
        QTest::newRow("shipping, row moves") << "shippingGrid"
                                             << "tshipping" << false;
        QTest::newRow("payment, row moves") << "paymentGrid"
                                            << "tpayment" << false;
        QTest::newRow("payment, dialog closes") << "paymentGrid"
                                                << "tpayment" << true;
    }
    void aNewListRowLeftUntouchedIsNotStored()
    {
        QFETCH(QString, gridName);
        QFETCH(QString, table);
        QFETCH(bool, closeDialog);
        // The extra shipping row is written before the dialog opens, so it is part of `before` and
        // of the rows the dialog loads.
        m_fixture->db.exec({"INSERT INTO tshipping (shipping_name) VALUES ('KERRY')"});
        const QStringList before = testing::rowsOf("SELECT * FROM " + table);
        SettingsDialog dialog(testData());
        dialog.show();
        auto* list = dialog.findChild<grid::DataGrid*>(gridName);
        // Insert opens an empty new row and nothing is typed into it before it is left.
        list->navigator()->button(grid::NavigatorBar::Insert)->click();
        QCOMPARE(list->dataSet()->state(), db::DataSetState::Insert);
        if (closeDialog) {
            // Save closes the dialog while the untouched row is still in Insert.
            dialog.findChild<QPushButton*>("saveButton")->click();
        } else {
            // Down to the next stored row, as a person leaves the new one.
            QAbstractItemView* view = list->view();
            view->setFocus();
            // Down leaves the new row as a person would, and the empty insert is dropped rather
            // than posted.
            QTest::keyClick(view, Qt::Key_Down);
        }
        QCOMPARE(list->dataSet()->state(), db::DataSetState::Browse);
        QCOMPARE(testing::rowsOf("SELECT * FROM " + table), before);
        // Dropping the untouched row raises no message of any kind.
        QVERIFY(m_fixture->messages.shown.isEmpty());
    }

    // A payment term or shipping method that customers or invoices name stays;
    // the refusal says how many use it. One nobody uses still goes at one click.
    void aListRowInUseIsNotDeleted_data()
    {
        QTest::addColumn<QString>("gridName");
        QTest::addColumn<int>("row"); // of the list, as stored
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QStringList>("rows"); // of the table afterwards
        const QStringList terms{"CASH|0", "CREDIT 30|30", "CREDIT 60|60"};
        // Row 2 is CREDIT 60: customers Alpha and Beta name it (Beta as credit 60) and all three
        // invoices do, one as Credit 60, giving counts of 2 and 3.
        QTest::newRow("a term of customers and invoices")
            << "paymentGrid" << 2 << "tpayment"
            << QStringList{"Payment term CREDIT 60 cannot be deleted: 2 customer(s) and 3 invoice(s) use it."}
            << terms;
        // Row 1 is CREDIT 30, named by customer Gamma only and by no invoice, so the invoice count
        // is 0.
        QTest::newRow("a term of one customer only")
            << "paymentGrid" << 1 << "tpayment"
            << QStringList{"Payment term CREDIT 30 cannot be deleted: 1 customer(s) and 0 invoice(s) use it."}
            << terms;
        // Row 0 is CASH, named by no inserted row, so one click removes it and the other two terms
        // remain.
        QTest::newRow("a term nobody uses") << "paymentGrid" << 0 << "tpayment" << QStringList{}
                                            << QStringList{"CREDIT 30|30", "CREDIT 60|60"};
        // Row 1 of tshipping is KERRY, added in the test body; invoices 1 and 2 name it as KERRY
        // and kerry, while invoice 3 uses TRUCK.
        QTest::newRow("a shipping method of invoices")
            << "shippingGrid" << 1 << "tshipping"
            << QStringList{"Shipping method KERRY cannot be deleted: 2 invoice(s) use it."}
            << QStringList{"TRUCK", "KERRY"};
    }
    void aListRowInUseIsNotDeleted()
    {
        QFETCH(QString, gridName);
        QFETCH(int, row);
        QFETCH(QString, table);
        QFETCH(QStringList, errors);
        QFETCH(QStringList, rows);
        // Letter case aside, as the lists and the keys compare names.
        m_fixture->db.exec(
            {"INSERT INTO tshipping (shipping_name) VALUES ('KERRY')",
             "INSERT INTO tcustomer (customer_id, customer_name, customer_payment) VALUES "
             "('CUS-0000001', 'Alpha', 'CREDIT 60'), ('CUS-0000002', 'Beta', 'credit 60'), "
             "('CUS-0000003', 'Gamma', 'CREDIT 30')",
             "INSERT INTO tinvoice_master (invoice_id, customer_id, method_payment, method_shipping) VALUES "
             "('INV-0000001', 'CUS-0000001', 'CREDIT 60', 'KERRY'), "
             "('INV-0000002', 'CUS-0000002', 'CREDIT 60', 'kerry'), "
             "('INV-0000003', 'CUS-0000001', 'Credit 60', 'TRUCK')"});
        // Customers and invoices are read before and after, to show a delete, refused or done,
        // changes neither table.
        const QString customers = "SELECT customer_id, customer_payment FROM tcustomer ORDER BY rowid";
        const QString invoices =
            "SELECT invoice_id, method_payment, method_shipping FROM tinvoice_master ORDER BY rowid";
        const QStringList customersBefore = testing::rowsOf(customers);
        const QStringList invoicesBefore = testing::rowsOf(invoices);
        SettingsDialog dialog(testData());
        // The focus starts on stored row `row`, so Delete acts on that row.
        grid::DataGrid* list = startTypingIn(dialog, qPrintable(gridName), row);
        QVERIFY(list);
        list->navigator()->button(grid::NavigatorBar::Delete)->click();
        QCOMPARE(m_fixture->messages.texts("error"), errors);
        // Neither a refused delete nor the one that goes through asks for confirmation.
        QVERIFY(m_fixture->messages.texts("confirm").isEmpty());
        QCOMPARE(list->dataSet()->state(), db::DataSetState::Browse);
        const QString columns = table == "tpayment" ? "payment_name, payment_day" : "shipping_name";
        const QString sql = QString("SELECT %1 FROM %2 ORDER BY rowid").arg(columns, table);
        QCOMPARE(testing::rowsOf(sql), rows);
        // The grid's record count matches the table, so a refused row is still in the list and a
        // deleted one is gone from it.
        QCOMPARE(list->dataSet()->recordCount(), rows.size());
        // Cancel keeps the lists as they stand: they are written as they are edited.
        dialog.findChild<QPushButton*>("cancelButton")->click();
        QCOMPARE(testing::rowsOf(sql), rows);
        QCOMPARE(testing::rowsOf(customers), customersBefore);
        QCOMPARE(testing::rowsOf(invoices), invoicesBefore);
    }

    // The fixture's shipping table holds TRUCK alone; one Delete click removes it with no message
    // shown.
    void theNavigatorDeletesWithoutAsking()
    {
        SettingsDialog dialog(testData());
        auto* list = dialog.findChild<grid::DataGrid*>("shippingGrid");
        QCOMPARE(list->dataSet()->recordCount(), 1);
        list->navigator()->button(grid::NavigatorBar::Delete)->click();
        QVERIFY(m_fixture->messages.shown.isEmpty());
        QVERIFY(column("SELECT shipping_name FROM tshipping").isEmpty());
    }
};

QTEST_MAIN(TestSettingsLists)
#include "tst_settings_lists.moc"
