// The dataset layer against a real database file made from the schema.

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/display_format.h"
#include "platform/db/errors.h"
#include "platform/db/sql_dialect.h"
#include "test_support.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace db;

class TestDataSet : public QObject
{
    Q_OBJECT

    std::unique_ptr<testing::TempDatabase> m_db;
    // The one connection that every dataset from table() works on, and that connRows and
    // invoiceRows read through.
    std::unique_ptr<Connection> m_conn;

    // Makes an unopened TableDataSet for the named table on the test's connection, with the table
    // name as its object name; the caller owns it and opens it when the test is ready.
    std::unique_ptr<TableDataSet> table(const QString& name)
    {
        auto t = std::make_unique<TableDataSet>(m_conn.get(), name);
        t->setObjectName(name);
        return t;
    }

private slots:
    // Runs before every test, so each test starts from the same rows and a freshly opened
    // connection.
    void init()
    {
        m_db = std::make_unique<testing::TempDatabase>();
        // Insertion order is the table order the tests count on: row 0 is CUS-0000002 (discount
        // 5), row 1 is CUS-0000001 with no discount, and row 2 has an empty id. INV-1 has lines P1
        // and P2, and INV-2 has one P1 line with quantity 3.
        m_db->exec({
            "INSERT INTO tcustomer (customer_id, customer_name, customer_discount) VALUES ('CUS-0000002', "
            "'Beta', 5)",
            "INSERT INTO tcustomer (customer_id, customer_name) VALUES ('CUS-0000001', 'Alpha')",
            "INSERT INTO tcustomer (customer_id, customer_name) VALUES ('', 'Nobody')",
            "INSERT INTO tinvoice_master (invoice_id) VALUES ('INV-1')",
            "INSERT INTO tinvoice_master (invoice_id) VALUES ('INV-2')",
            "INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty) VALUES ('INV-1', 'P1', 1)",
            "INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty) VALUES ('INV-1', 'P2', 2)",
            "INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty) VALUES ('INV-2', 'P1', 3)",
        });
        m_conn = std::make_unique<Connection>();
        // The connection string comes from testing::connectionStringFor, given the file path and a
        // file-style string that names it.
        m_conn->setConnectionString(testing::connectionStringFor(
            m_db->path(), "Provider=x;Data Source=" + m_db->path() + ";Mode=Share Deny None"));
        m_conn->open();
    }
    void cleanup()
    {
        // The connection goes first, while the database it was opened on still exists.
        m_conn.reset();
        m_db.reset();
    }

    // Reading: rows come back in the order they were inserted, and a null column reads as 0
    // through asInteger and asDouble, and as an empty QString through asString, while isNull still
    // reports it.
    void readsRowsInTableOrderWithEmptyValuesAsZero()
    {
        auto t = table("tcustomer");
        t->open();
        QCOMPARE(t->recordCount(), 3);
        QCOMPARE(t->currentRow(), 0);
        QCOMPARE(t->asString("customer_id"), QString("CUS-0000002"));
        QCOMPARE(t->asInteger("customer_discount"), 5);
        t->next();
        // Row 1 was inserted without a discount, so the column is null there.
        QVERIFY(t->isNull("customer_discount"));
        QCOMPARE(t->asInteger("customer_discount"), 0);
        QCOMPARE(t->asDouble("customer_discount"), 0.0);
        QCOMPARE(t->asString("customer_phone"), QString());
        // field() gives the column's definition; its type here comes from the declared integer
        // column.
        QCOMPARE(t->field("customer_discount").type, FieldType::Integer);
    }

    // The handler fills the key during insert(). post() appends the row after the three that were
    // read, and a second dataset that reads the file finds it, which shows that the row reached
    // the database.
    void insertPostsANewRowAndMakesItCurrent()
    {
        auto t = table("tcustomer");
        t->afterInsertHandler = [&] { t->setValue("customer_id", "CUS-9"); };
        t->open();
        t->insert();
        QCOMPARE(t->state(), DataSetState::Insert);
        QCOMPARE(t->asString("customer_id"), QString("CUS-9"));
        t->setText("customer_discount", "12");
        t->post();
        QCOMPARE(t->state(), DataSetState::Browse);
        QCOMPARE(t->recordCount(), 4);
        // Rows 0 to 2 came from init, so the stored new row sits at index 3 and stays current.
        QCOMPARE(t->currentRow(), 3);
        QCOMPARE(t->asInteger("customer_discount"), 12);
        // A separate dataset reads the file afresh rather than t's own rows in memory.
        auto again = table("tcustomer");
        again->open();
        QVERIFY(again->locate("customer_id", "CUS-9"));
        QCOMPARE(again->asInteger("customer_discount"), 12);
    }

    // The rows a statement yields on this test's connection, cells joined by "|".
    QStringList connRows(const QString& sql)
    {
        // Runs the statement on m_conn and turns each cell into text, so a null cell shows as
        // nothing: an invoice without a customer reads "INV-1|".
        QStringList rows;
        QSqlQuery q(m_conn->database());
        q.exec(sql);
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < q.record().count(); ++c)
                cells << q.value(c).toString();
            rows << cells.join(u'|');
        }
        return rows;
    }

    // With stores-at-once on, insert() writes the new row to the database straight away, post()
    // updates that stored row, and cancel() or close() deletes it again. The drop handler runs
    // first, so rows that depend on the new row can be removed before it.
    void aNewRowStoredAtOnceIsUpdatedByPostAndDeletedByCancel()
    {
        auto t = table("tinvoice_master");
        t->setStoresNewRowsAtOnce(true);
        t->afterInsertHandler = [&] {
            // The handler runs inside the transaction that stores the row.
            QVERIFY(m_conn->transactionDepth() > 0);
            t->setValue("invoice_id", "INV-3");
        };
        t->open();
        t->insert();
        QCOMPARE(t->state(), DataSetState::Insert);
        // While a stored new row is pending, its id is positive; after cancel it reads -1.
        QVERIFY(t->storedInsertRowId() > 0);
        // Values set by the insert handler do not count as typing, so the row is still untouched.
        QVERIFY(t->isUntouchedInsert());
        // The new row is already in the file before any post, with its customer still null.
        QCOMPARE(connRows("SELECT invoice_id, customer_id FROM tinvoice_master ORDER BY invoice_id"),
                 QStringList({"INV-1|", "INV-2|", "INV-3|"}));
        t->setValue("customer_id", "CUS-1");
        // post() updates the row that insert() stored, so the file gains no second INV-3 and the
        // dataset still counts three rows.
        t->post();
        QCOMPARE(t->state(), DataSetState::Browse);
        QCOMPARE(t->recordCount(), 3);
        QCOMPARE(connRows("SELECT invoice_id, customer_id FROM tinvoice_master ORDER BY invoice_id"),
                 QStringList({"INV-1|", "INV-2|", "INV-3|CUS-1"}));

        // Closed with No: the row goes again, with what the handler says belongs to it.
        t->beforeDropStoredInsertHandler = [&](qint64) {
            // The handler receives a qint64, unused here, and deletes the detail line added below,
            // so the cancel leaves neither the invoice nor its line.
            m_conn->exec("DELETE FROM tinvoice_detail WHERE invoice_id = 'INV-4'");
        };
        t->afterInsertHandler = [&] { t->setValue("invoice_id", "INV-4"); };
        t->insert();
        // A line is written straight to the file that refers to the stored INV-4 row; only the
        // drop handler removes it.
        m_conn->exec("INSERT INTO tinvoice_detail (invoice_id, item_id) VALUES ('INV-4', 'P1')");
        t->setValue("customer_id", "CUS-2");
        // cancel() runs the drop handler and then deletes INV-4 itself; the typed customer is not
        // stored.
        t->cancel();
        QCOMPARE(t->storedInsertRowId(), qint64(-1));
        QCOMPARE(connRows("SELECT invoice_id, customer_id FROM tinvoice_master ORDER BY invoice_id"),
                 QStringList({"INV-1|", "INV-2|", "INV-3|CUS-1"}));
        QCOMPARE(connRows("SELECT count(*) FROM tinvoice_detail WHERE invoice_id = 'INV-4'"),
                 QStringList{"0"});
        // Closing the table does not leave a stored new row behind either.
        t->insert();
        // close() deletes the pending stored new row as well: the file keeps its three invoices.
        t->close();
        QCOMPARE(connRows("SELECT count(*) FROM tinvoice_master"), QStringList{"3"});
    }

    // Cases: three tables that each carry a row_version column. The fixture statement adds a row
    // to a table that init leaves empty; tcustomer already has rows, so its fixture is empty.
    void aSaveOfARowChangedElsewhereSinceItWasReadIsRefused_data()
    {
        QTest::addColumn<QString>("tableName");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("fixture");
        QTest::newRow("customer") << "tcustomer"
                                  << "customer_name" << QString();
        QTest::newRow("product") << "tproduct"
                                 << "product_name"
                                 << "INSERT INTO tproduct (product_id, product_name) VALUES ('P1', 'x')";
        QTest::newRow("settings") << "tconfig"
                                  << "company_name"
                                  << "INSERT INTO tconfig (company_name) VALUES ('x')";
    }
    // Two connections read the same row at version 0. The first desk's save raises the version to
    // 1. The second desk's save is then refused with DbError, and it keeps its Edit state and its
    // typed text. After cancel and refresh it holds version 1, and its save makes version 2.
    void aSaveOfARowChangedElsewhereSinceItWasReadIsRefused()
    {
        QFETCH(QString, tableName);
        QFETCH(QString, column);
        QFETCH(QString, fixture);
        if (!fixture.isEmpty())
            m_db->exec({fixture});
        // Two desks: two connections, each with its own copy of the table.
        Connection other;
        other.setConnectionString(testing::connectionStringFor(m_db->path(), "Data Source=" + m_db->path()));
        other.open();
        auto here = table(tableName);
        TableDataSet there(&other, tableName);
        here->open();
        there.open();
        // row_version is read-only in the dataset, so only a save can change it.
        QVERIFY(here->field("row_version").readOnly);
        here->edit();
        here->setValue(column, "first");
        there.edit();
        there.setValue(column, "second");
        here->post();
        // The second desk's copy still carries version 0, which no longer matches the stored row.
        QVERIFY_THROWS_EXCEPTION(DbError, there.post());
        QCOMPARE(there.state(), DataSetState::Edit);
        QCOMPARE(there.asString(column), QString("second"));
        // Only a row saved at least once has a version above 0: here that is just the edited
        // current row, so the query yields one row.
        const QString stored =
            QStringLiteral("SELECT %1, row_version FROM %2 WHERE row_version > 0").arg(column, tableName);
        QCOMPARE(connRows(stored), QStringList{"first|1"});
        // Read again, the second desk's change goes through on top of the first.
        there.cancel();
        // refresh() rereads the rows, so the second desk now holds version 1.
        there.refresh();
        there.edit();
        there.setValue(column, "second");
        there.post();
        QCOMPARE(connRows(stored), QStringList{"second|2"});
    }

    // A statement that writes the current row and gives it back: the dataset's row is
    // then the stored row, its version counted as a save; a desk that read the row
    // before that save is refused and keeps what it read.
    void aRowChangedByOneStatementComesBackAsStored()
    {
        // updateCurrentRow runs a SET clause with positional ? parameters against the current row,
        // and the dataset then holds the row as stored: rowChanged fires once and the version goes
        // up by 1.
        Connection other;
        other.setConnectionString(testing::connectionStringFor(m_db->path(), "Data Source=" + m_db->path()));
        other.open();
        auto here = table("tcustomer");
        TableDataSet there(&other, "tcustomer");
        here->open();
        there.open();
        QVERIFY(here->locateKey("customer_id", "CUS-0000002"));
        QVERIFY(there.locateKey("customer_id", "CUS-0000002"));
        QSignalSpy changed(here.get(), &DataSet::rowChanged);
        // Worked through: 'Beta' with '!' appended gives 'Beta!', and the discount 5 doubled gives
        // 10, with row_version going from 0 to 1.
        here->updateCurrentRow(
            "customer_name = customer_name || ?, customer_discount = customer_discount * 2", {"!"});
        QCOMPARE(changed.count(), 1);
        QCOMPARE(here->asString("customer_name"), QString("Beta!"));
        QCOMPARE(here->asInteger("customer_discount"), 10);
        QCOMPARE(here->asInteger("row_version"), 1);
        QCOMPARE(connRows("SELECT customer_name, customer_discount, row_version FROM tcustomer "
                          "WHERE customer_id = 'CUS-0000002'"),
                 QStringList{"Beta!|10|1"});
        // The row as this desk holds it is the row a fresh read gives.
        auto fresh = table("tcustomer");
        fresh->open();
        QVERIFY(fresh->locateKey("customer_id", "CUS-0000002"));
        // Every field of the updated row equals the same field in a fresh read, row_version
        // included.
        for (const FieldDef& f : here->fields())
            QCOMPARE(here->value(f.name), fresh->value(f.name));

        // The other desk still holds version 0, so its one-statement update is refused. It keeps
        // 'Beta', and the file keeps 'Beta!' at version 1.
        QVERIFY_THROWS_EXCEPTION(DbError, there.updateCurrentRow("customer_name = ?", {"other desk"}));
        QCOMPARE(there.asString("customer_name"), QString("Beta"));
        QCOMPARE(
            connRows("SELECT customer_name, row_version FROM tcustomer WHERE customer_id = 'CUS-0000002'"),
            QStringList{"Beta!|1"});
        // Not while the row is being edited: the edit would be lost.
        here->edit();
        // Refused in Edit state, and the dataset stays in Edit.
        QVERIFY_THROWS_EXCEPTION(DbError, here->updateCurrentRow("customer_name = ?", {"x"}));
        QCOMPARE(here->state(), DataSetState::Edit);
    }

    // The lookups of an editor opened again: what another desk added, changed or
    // deleted since is there; on a server a table nobody wrote is not read again.
    void openCurrentReadsAgainWhatAnotherDeskWrote()
    {
        // openCurrent opens several tables in one call. The test checks three things: a second
        // call with nothing written leaves the rows alone on Postgres; writes made by another
        // connection show up; and a delete plus an insert that leave the count unchanged are still
        // seen.
        m_db->exec({"INSERT INTO tproduct (product_id, product_name) VALUES ('P1', 'Pump')",
                    "INSERT INTO tpayment (payment_name, payment_day) VALUES ('CREDIT 90', 90)"});
        auto customers = table("tcustomer");
        auto products = table("tproduct");
        auto terms = table("tpayment");
        const QList<TableDataSet*> sets{customers.get(), products.get(), terms.get()};
        TableDataSet::openCurrent(sets);
        QCOMPARE(customers->recordCount(), 3);
        QCOMPARE(products->recordCount(), 1);
        // Four payment terms after adding one: the file already holds three before this test adds
        // its row.
        QCOMPARE(terms->recordCount(), 4);
        QVERIFY(customers->locateKey("customer_id", "CUS-0000002"));

        QSignalSpy customersRead(customers.get(), &DataSet::rowsReset);
        QSignalSpy productsRead(products.get(), &DataSet::rowsReset);
        QSignalSpy termsRead(terms.get(), &DataSet::rowsReset);
        TableDataSet::openCurrent(sets);
        // Only on Postgres must the second call skip rereading, in which case no rowsReset fires
        // and the current row stays on CUS-0000002; other engines are not checked here.
        if (m_conn->dialect().engine() == SqlDialect::Engine::Postgres) {
            QCOMPARE(customersRead.count() + productsRead.count() + termsRead.count(), 0);
            QCOMPARE(customers->asString("customer_id"), QString("CUS-0000002"));
        }

        Connection other;
        other.setConnectionString(testing::connectionStringFor(m_db->path(), "Data Source=" + m_db->path()));
        other.open();
        other.exec("INSERT INTO tcustomer (customer_id, customer_name) VALUES ('CUS-0000003', 'Gamma')");
        other.exec("UPDATE tproduct SET product_name = 'Water pump' WHERE product_id = 'P1'");
        other.exec("DELETE FROM tpayment WHERE payment_name = 'CREDIT 90'");
        // After the other connection's insert, update and delete, all three tables show the
        // change: Gamma is found, the product is renamed, and there are three payment terms.
        TableDataSet::openCurrent(sets);
        QVERIFY(customers->locateKey("customer_id", "CUS-0000003"));
        QCOMPARE(customers->asString("customer_name"), QString("Gamma"));
        QCOMPARE(products->asString("product_name"), QString("Water pump"));
        QCOMPARE(terms->recordCount(), 3);
        QVERIFY(!terms->locateKey("payment_name", "CREDIT 90"));

        // A row deleted and another added in one transaction, the count unchanged.
        {
            // One committed transaction replaces P1 with P2, so the row count stays 1 while the
            // content differs.
            Transaction swap(other);
            other.exec("DELETE FROM tproduct WHERE product_id = 'P1'");
            other.exec("INSERT INTO tproduct (product_id, product_name) VALUES ('P2', 'Hose')");
            swap.commit();
        }
        TableDataSet::openCurrent(sets);
        QCOMPARE(products->recordCount(), 1);
        QCOMPARE(products->asString("product_id"), QString("P2"));
    }

    // The insert handler throws: insert() passes the error on and leaves the dataset as it was, in
    // Browse on row 1 with three rows.
    void aFailingAfterInsertHandlerLeavesNoHalfMadeRow()
    {
        auto t = table("tcustomer");
        t->afterInsertHandler = [] { throw DbError("no number"); };
        t->open();
        t->setCurrentRow(1);
        QVERIFY_THROWS_EXCEPTION(DbError, t->insert());
        QCOMPARE(t->state(), DataSetState::Browse);
        QCOMPARE(t->currentRow(), 1);
        QCOMPARE(t->recordCount(), 3);
    }

    // edit() on a dataset with no rows starts an insert instead.
    void editOnAnEmptyTableStartsAnInsert()
    {
        auto t = table("tproduct");
        t->open();
        QVERIFY(t->isEmpty());
        t->edit();
        QCOMPARE(t->state(), DataSetState::Insert);
    }

    // deleteRecord on an empty dataset throws a DbError with this exact text.
    void deleteOnAnEmptyDatasetIsRefused()
    {
        auto t = table("tproduct");
        t->open();
        try {
            t->deleteRecord();
            QFAIL("no error");
        } catch (const DbError& e) {
            QCOMPARE(e.text(), QString("Cannot perform this operation on an empty dataset"));
        }
    }

    // The key column itself is edited, yet post() still finds the row it was read from and updates
    // it in place: the first stored row by the dialect's row id carries the new key and name, and
    // the count stays 3.
    void aRowWhoseKeyIsEditedIsStillFoundOnPost()
    {
        auto t = table("tcustomer");
        t->open();
        t->edit();
        t->setValue("customer_id", "CUS-0000099");
        t->setValue("customer_name", "Renamed");
        t->post();
        QSqlQuery q(m_conn->database());
        // The dialect names its engine's row id column; ordering by it gives row 0, the row that
        // was edited.
        q.exec("SELECT customer_id, customer_name FROM tcustomer ORDER BY " +
               m_conn->dialect().rowIdColumn() + " LIMIT 1");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("CUS-0000099"));
        QCOMPARE(q.value(1).toString(), QString("Renamed"));
        q.exec("SELECT COUNT(*) FROM tcustomer");
        q.next();
        QCOMPARE(q.value(0).toInt(), 3);
    }

    // cancel() restores the values that were read. refresh() rereads them from the file and shows
    // that nothing was written.
    void cancelDropsTheEdits()
    {
        auto t = table("tcustomer");
        t->open();
        t->edit();
        t->setValue("customer_name", "Changed");
        t->cancel();
        QCOMPARE(t->asString("customer_name"), QString("Beta"));
        t->refresh();
        QCOMPARE(t->asString("customer_name"), QString("Beta"));
    }

    // Moving to another row posts a pending edit first, so the state is back to Browse and row 0
    // holds the new name.
    void movingPostsAPendingEdit()
    {
        auto t = table("tcustomer");
        t->open();
        t->edit();
        t->setValue("customer_name", "Moved");
        t->next();
        QCOMPARE(t->state(), DataSetState::Browse);
        t->first();
        QCOMPARE(t->asString("customer_name"), QString("Moved"));
    }

    // A duplicate key makes post() throw. The new row stays in Insert with what was typed, and no
    // fourth row is counted.
    void aFailedPostKeepsTheRowBeingEdited()
    {
        auto t = table("tcustomer");
        t->open();
        t->insert();
        t->setValue("customer_id", "CUS-0000001"); // already taken: the key index refuses it
        t->setValue("customer_name", "Duplicate");
        QVERIFY_THROWS_EXCEPTION(DbError, t->post());
        QCOMPARE(t->state(), DataSetState::Insert);
        QCOMPARE(t->asString("customer_name"), QString("Duplicate"));
        QCOMPARE(t->recordCount(), 3);
    }

    // Cases: text that does not convert to the field's type, with the exact message expected. A
    // fraction is refused for an integer, and '12,5x' is refused for a double.
    void textThatIsNotANumberIsRefusedAndChangesNothing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters for an integer") << "item_qty"
                                                << "abc"
                                                << "'abc' is not a valid integer value";
        QTest::newRow("fraction for an integer") << "item_qty"
                                                 << "2.5"
                                                 << "'2.5' is not a valid integer value";
        QTest::newRow("letters for a double") << "item_price"
                                              << "12,5x"
                                              << "'12,5x' is not a valid floating point value";
    }
    // setText throws a ConversionError with the given message. The field keeps its earlier value,
    // and the row is not marked modified.
    void textThatIsNotANumberIsRefusedAndChangesNothing()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        auto t = table("tinvoice_detail");
        t->open();
        t->edit();
        const QVariant before = t->value(field);
        try {
            t->setText(field, text);
            QFAIL("no error");
        } catch (const ConversionError& e) {
            QCOMPARE(e.text(), message);
        }
        QCOMPARE(t->value(field), before);
        QVERIFY(!t->isModified());
    }

    // setValue in Browse state throws rather than starting an edit.
    void setValueOutsideEditingIsRefused()
    {
        auto t = table("tcustomer");
        t->open();
        QVERIFY_THROWS_EXCEPTION(DbError, t->setValue("customer_name", "x"));
    }

    // Cases for locate: each text is compared as a case-sensitive prefix of its field, the first
    // match in table order wins, an empty text matches only an empty value, and no match leaves
    // the current row where it was.
    void locateFollowsTheRecordFindingRule_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("row");
        // 'CUS-' is a prefix of both ids; row 0 comes first in table order.
        QTest::newRow("prefix takes the first match")
            << QStringList{"customer_id"} << QStringList{"CUS-"} << true << 0;
        QTest::newRow("whole key") << QStringList{"customer_id"} << QStringList{"CUS-0000001"} << true << 1;
        QTest::newRow("empty text matches only an empty key")
            << QStringList{"customer_id"} << QStringList{""} << true << 2;
        QTest::newRow("no match stays put") << QStringList{"customer_id"} << QStringList{"X"} << false << 1;
        QTest::newRow("case matters") << QStringList{"customer_id"} << QStringList{"cus-"} << false << 1;
        // Every field must match: 'CUS' fits rows 0 and 1, but only row 1's name starts with 'Al'.
        QTest::newRow("several key columns")
            << QStringList{"customer_id", "customer_name"} << QStringList{"CUS", "Al"} << true << 1;
    }
    void locateFollowsTheRecordFindingRule()
    {
        QFETCH(QStringList, fields);
        QFETCH(QStringList, texts);
        QFETCH(bool, found);
        QFETCH(int, row);
        auto t = table("tcustomer");
        t->open();
        // The test starts on row 1, so a failed search that stays put can be told apart from a
        // move to row 0.
        t->setCurrentRow(1);
        QCOMPARE(t->locate(fields, texts), found);
        QCOMPARE(t->currentRow(), row);
    }

    // A master stored where it stood leaves its details' rows as read (a round trip
    // saved on a server); a master whose link changed reads them anew.
    void aDetailIsReadAgainAfterItsMastersPostOnlyWhenTheLinkChanged()
    {
        auto master = table("tinvoice_master");
        auto detail = table("tinvoice_detail");
        detail->setMasterLink(master.get(), "invoice_id", "invoice_id");
        master->open();
        detail->open();
        QCOMPARE(detail->recordCount(), 2);
        QSignalSpy read(detail.get(), &DataSet::rowsReset);
        master->edit();
        master->setValue("customer_id", "CUS-0000001");
        // The new detail line is still pending when the master posts, and the file count then
        // shows it stored.
        detail->insert();
        detail->setValue("item_id", "P3");
        master->post();
        QCOMPARE(read.count(), 0);
        QCOMPARE(detail->recordCount(), 3);
        QCOMPARE(connRows("SELECT count(*) FROM tinvoice_detail WHERE invoice_id = 'INV-1'"),
                 QStringList{"3"});
        master->edit();
        master->setValue("invoice_id", "INV-9");
        master->post();
        QCOMPARE(read.count(), 1);
        QCOMPARE(detail->recordCount(), 0);
    }

    // The detail shows only the master's current lines: two for INV-1 and one with quantity 3 for
    // INV-2. A detail insert takes invoice_id from the master, a master insert empties the detail,
    // cancel brings back INV-2's lines, and close() empties it again.
    void detailFollowsItsMasterAndFillsTheLink()
    {
        auto master = table("tinvoice_master");
        auto detail = table("tinvoice_detail");
        detail->setMasterLink(master.get(), "invoice_id", "invoice_id");
        master->open();
        detail->open();
        QCOMPARE(detail->recordCount(), 2);
        master->next();
        QCOMPARE(detail->recordCount(), 1);
        QCOMPARE(detail->asInteger("item_qty"), 3);
        detail->insert();
        QCOMPARE(detail->asString("invoice_id"), QString("INV-2"));
        detail->setValue("item_id", "P9");
        detail->post();
        QCOMPARE(detail->recordCount(), 2);
        master->insert(); // a new invoice has no lines yet
        master->setValue("invoice_id", "INV-3");
        QCOMPARE(detail->recordCount(), 0);
        // Back on INV-2, whose lines now include the P9 line posted above, two in all.
        master->cancel();
        QCOMPARE(detail->recordCount(), 2);
        master->close();
        QCOMPARE(detail->recordCount(), 0);
    }

    // Cases: locate compares key text against the dataset's own text of the value. Booleans read
    // as 'True', a very small double reads as '0.00001', and 1e20 reads written out in full.
    void locateComparesTypedValuesInTheirTextForm_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("row");
        // Each key text is the dataset's own text of the value (asString).
        QTest::newRow("boolean") << "item_vat"
                                 << "True" << 1;
        QTest::newRow("small double") << "item_price"
                                      << "0.00001" << 1;
        QTest::newRow("large double") << "item_price"
                                      << "100000000000000000000" << 2;
    }
    void locateComparesTypedValuesInTheirTextForm()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(int, row);
        // Row 1 (INV-1, P2) becomes true with 0.00001, and row 2 (INV-2's line) becomes false with
        // 1e20; row 0 keeps its own values.
        m_db->exec({"UPDATE tinvoice_detail SET item_vat = TRUE, item_price = 0.00001 WHERE item_id = 'P2'",
                    "UPDATE tinvoice_detail SET item_vat = FALSE, item_price = 1e20, item_name = 'x' "
                    "WHERE invoice_id = 'INV-2'"});
        auto t = table("tinvoice_detail");
        t->open();
        t->setCurrentRow(row);
        // The text is first checked against asString, and then locate from row 0 must land on the
        // same row.
        QCOMPARE(t->asString(field), text);
        t->first();
        QVERIFY(t->locate(field, text));
        QCOMPARE(t->currentRow(), row);
    }

    // A detail line that the key index refuses blocks the master. next() and insert() on the
    // master throw, the master stays on INV-1, and the detail keeps its edit and its two lines.
    // Once the edit is cancelled, the master can move.
    void aDetailLineThatCannotBeStoredKeepsTheMasterWhereItIs()
    {
        auto master = table("tinvoice_master");
        auto detail = table("tinvoice_detail");
        detail->setMasterLink(master.get(), "invoice_id", "invoice_id");
        master->open();
        detail->open();
        detail->next();
        detail->edit();
        // The detail was moved to INV-1's P2 line; changing it to P1 repeats a key within INV-1.
        detail->setValue("item_id", "P1"); // INV-1 already has P1: the key index refuses it
        QVERIFY_THROWS_EXCEPTION(DbError, master->next());
        // The master did not move, so the detail still holds the master's lines.
        QCOMPARE(master->asString("invoice_id"), QString("INV-1"));
        QCOMPARE(detail->state(), DataSetState::Edit);
        QCOMPARE(detail->recordCount(), 2);
        QVERIFY_THROWS_EXCEPTION(DbError, master->insert());
        QCOMPARE(master->state(), DataSetState::Browse);
        QCOMPARE(master->asString("invoice_id"), QString("INV-1"));
        detail->cancel();
        master->next();
        QCOMPARE(detail->recordCount(), 1);
    }

    // SQLite lets text sit in a REAL column, so this runs only on a file database. The line is
    // still shown, its unreadable price reads as null, asDouble throws instead of returning 0, and
    // unreadableValues lists the one value.
    void aDetailLineWithAnUnreadableValueIsShownWithoutIt()
    {
        if (testing::testsRunOnServer())
            QSKIP("the server's typed columns cannot hold such a value");
        // Text in a REAL column, as another tool may leave it.
        m_db->exec({"UPDATE tinvoice_detail SET item_price = 'abc' WHERE invoice_id = 'INV-2'"});
        auto master = table("tinvoice_master");
        auto detail = table("tinvoice_detail");
        detail->setMasterLink(master.get(), "invoice_id", "invoice_id");
        master->open();
        detail->open();
        QCOMPARE(detail->recordCount(), 2);
        // The lines of INV-2 are shown; the price that does not read is empty and
        // refused to any computation, never taken for 0.
        master->next();
        QCOMPARE(master->asString("invoice_id"), QString("INV-2"));
        QCOMPARE(detail->recordCount(), 1);
        QCOMPARE(detail->asString("invoice_id"), QString("INV-2"));
        QVERIFY(detail->isNull("item_price"));
        QVERIFY_THROWS_EXCEPTION(ConversionError, detail->asDouble("item_price"));
        QCOMPARE(detail->unreadableValues().size(), 1);
        master->first();
        QCOMPARE(detail->recordCount(), 2);
    }

    // Every row of both invoice tables, to see that a refused save left the file as it was.
    QStringList invoiceRows()
    {
        // Both invoice tables in one list, tagged M or D, with an empty third cell for master
        // rows, e.g. 'M|INV-3|'. The list is sorted, so the comparison does not depend on read
        // order.
        QStringList rows;
        QSqlQuery q(m_conn->database());
        q.exec("SELECT 'M', invoice_id, NULL FROM tinvoice_master UNION ALL "
               "SELECT 'D', invoice_id, item_id FROM tinvoice_detail");
        while (q.next())
            rows << q.value(0).toString() + "|" + q.value(1).toString() + "|" + q.value(2).toString();
        rows.sort();
        return rows;
    }

    // A new invoice with a pending line is refused for its duplicate number. Neither row is
    // written, the transaction is closed again (depth 0), and both datasets stay in Insert with
    // what was typed. With the number put right, one post stores both.
    void aRefusedInvoiceStoresNoneOfItsLines()
    {
        auto master = table("tinvoice_master");
        auto detail = table("tinvoice_detail");
        detail->setMasterLink(master.get(), "invoice_id", "invoice_id");
        master->open();
        detail->open();
        const QStringList before = invoiceRows();
        master->insert();
        master->setValue("invoice_id", "INV-3");
        detail->insert();
        detail->setValue("item_id", "P7");
        // INV-2 is already in the file, so the master's key index refuses this row.
        master->setValue("invoice_id", "INV-2"); // a number in use: the key index refuses the invoice
        QVERIFY_THROWS_EXCEPTION(DbError, master->post());
        // Neither the line nor the invoice reached the file, and both are still on screen.
        QCOMPARE(invoiceRows(), before);
        QCOMPARE(master->state(), DataSetState::Insert);
        QCOMPARE(master->asString("invoice_id"), QString("INV-2"));
        QCOMPARE(detail->state(), DataSetState::Insert);
        QCOMPARE(detail->asString("item_id"), QString("P7"));
        QCOMPARE(detail->recordCount(), 0);
        QCOMPARE(m_conn->transactionDepth(), 0);
        // Put right, the invoice is stored with its line under the number on screen.
        master->setValue("invoice_id", "INV-3");
        master->post();
        // Exactly one line and one invoice more than before, sorted like invoiceRows.
        QStringList expected = before + QStringList{"D|INV-3|P7", "M|INV-3|"};
        expected.sort();
        QCOMPARE(invoiceRows(), expected);
        QCOMPARE(detail->state(), DataSetState::Browse);
        QCOMPARE(detail->recordCount(), 1);
    }

    // The customer's edit uses another customer's id, so next() fails. The current row stays 0,
    // the pending contact stays in Insert, and tcontact in the file is still empty.
    void aRefusedMoveStoresNoneOfTheDetailsRows()
    {
        // The same when the master moves with an edit of its own and a pending detail row.
        auto customers = table("tcustomer");
        auto contacts = table("tcontact");
        contacts->setMasterLink(customers.get(), "customer_id", "customer_id");
        customers->open();
        contacts->open();
        customers->edit();
        contacts->insert();
        contacts->setValue("contact_name", "Somchai");
        customers->setValue("customer_id", "CUS-0000001"); // another customer's id
        QVERIFY_THROWS_EXCEPTION(DbError, customers->next());
        QCOMPARE(customers->currentRow(), 0);
        QCOMPARE(contacts->state(), DataSetState::Insert);
        QSqlQuery q(m_conn->database());
        q.exec("SELECT COUNT(*) FROM tcontact");
        q.next();
        QCOMPARE(q.value(0).toInt(), 0);
    }

    // Cases for a new detail line left behind: an untouched one is dropped when either dataset
    // moves or another line is inserted, a typed one is stored, and an explicit post stores even
    // an untouched one. linesStored counts INV-1's lines in the file afterwards.
    void anUntouchedNewRowIsDroppedWhenTheRowMoves_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<int>("linesStored"); // lines of INV-1 afterwards (2 before)
        QTest::newRow("line row moves, nothing typed") << "detail moves" << false << 2;
        QTest::newRow("line row moves, typed") << "detail moves" << true << 3;
        QTest::newRow("invoice moves, nothing typed") << "master moves" << false << 2;
        QTest::newRow("invoice moves, typed") << "master moves" << true << 3;
        QTest::newRow("another new line, nothing typed") << "detail inserts" << false << 2;
        QTest::newRow("explicit post, nothing typed") << "detail posts" << false << 3;
    }
    void anUntouchedNewRowIsDroppedWhenTheRowMoves()
    {
        QFETCH(QString, how);
        QFETCH(bool, typed);
        QFETCH(int, linesStored);
        auto master = table("tinvoice_master");
        auto detail = table("tinvoice_detail");
        detail->setMasterLink(master.get(), "invoice_id", "invoice_id");
        master->open();
        detail->open();
        detail->insert();
        // The link value that insert() copies from the master does not count as typing.
        QVERIFY(detail->isUntouchedInsert()); // the link filled in is not typing
        if (typed)
            detail->setText("item_id", "P9");
        if (how == "detail moves")
            detail->first();
        else if (how == "master moves")
            master->next();
        else if (how == "detail inserts")
            detail->insert();
        else
            detail->post();
        QSqlQuery q(m_conn->database());
        q.exec("SELECT COUNT(*) FROM tinvoice_detail WHERE invoice_id = 'INV-1'");
        q.next();
        QCOMPARE(q.value(0).toInt(), linesStored);
        // Lines outside INV-1, null links included: only INV-2's line, so no dropped row was
        // stored under another link.
        q.exec("SELECT COUNT(*) FROM tinvoice_detail WHERE invoice_id IS NULL OR invoice_id <> 'INV-1'");
        q.next();
        QCOMPARE(q.value(0).toInt(), 1); // INV-2's line only
    }

    // Values set by the insert handler are defaults, not typing, so first() drops the untouched
    // row. An explicit post() stores it with its defaults, giving four rows and CUS-9.
    void defaultsOfANewRowAreNotTyping()
    {
        auto t = table("tcustomer");
        t->afterInsertHandler = [&] { t->setValue("customer_id", "CUS-9"); };
        t->open();
        t->insert();
        QVERIFY(!t->isModified());
        t->first(); // dropped
        QCOMPARE(t->recordCount(), 3);
        t->insert();
        t->post(); // saved on purpose: stored with its defaults
        QCOMPARE(t->recordCount(), 4);
        QCOMPARE(t->asString("customer_id"), QString("CUS-9"));
    }

    // Cases: text columns and the width each declares.
    void textLongerThanItsColumnIsRefusedAtPost_data()
    {
        QTest::addColumn<QString>("tableName");
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<int>("size");
        QTest::newRow("customer id") << "tcustomer"
                                     << "customer_id" << 20;
        QTest::newRow("contact's customer") << "tcontact"
                                            << "customer_id" << 20;
        QTest::newRow("product name") << "tproduct"
                                      << "product_name" << 50;
        QTest::newRow("invoice's customer") << "tinvoice_master"
                                            << "customer_id" << 20;
        QTest::newRow("line unit") << "tinvoice_detail"
                                   << "item_uom" << 10;
    }
    // The dataset holds a value two characters too wide exactly as given, but post() refuses it.
    // For customer_id (20) the message reads 'Field 'customer_id' holds at most 20 characters; the
    // value given has 22.'. The row stays in Insert, the file is unchanged, and a value of exactly
    // the width is stored.
    void textLongerThanItsColumnIsRefusedAtPost()
    {
        QFETCH(QString, tableName);
        QFETCH(QString, fieldName);
        QFETCH(int, size);
        auto t = table(tableName);
        t->open();
        QCOMPARE(t->field(fieldName).size, size); // read from the declared VARCHAR(n)
        const int rowsBefore = t->recordCount();
        t->insert();
        const QString tooLong = QString(size, u'x') + "YZ";
        t->setValue(fieldName, tooLong);
        QCOMPARE(t->asString(fieldName), tooLong); // kept as typed, never cut
        try {
            t->post();
            QFAIL("stored a value longer than its column");
        } catch (const DbError& e) {
            QCOMPARE(e.text(), QString("Field '%1' holds at most %2 characters; the value given has %3.")
                                   .arg(fieldName)
                                   .arg(size)
                                   .arg(size + 2));
        }
        QCOMPARE(t->state(), DataSetState::Insert);
        auto again = table(tableName);
        again->open();
        QCOMPARE(again->recordCount(), rowsBefore);
        t->setValue(fieldName, QString(size, u'x')); // exactly as wide as the column
        t->post();
        QCOMPARE(t->asString(fieldName), QString(size, u'x'));
    }

    // Integer fields hold 32-bit values. On a file database, a stored 3000000000 reads as null,
    // and asInteger throws instead of giving a wrapped number. setValue refuses a qint64 or a
    // double out of range and keeps the old value, while -7 is accepted.
    void integersOutsideTheirRangeAreRefused()
    {
        auto t = table("tinvoice_detail");
        // The server's INTEGER column cannot hold such a value in the first place.
        if (!testing::testsRunOnServer()) {
            m_db->exec({"UPDATE tinvoice_detail SET item_qty = 3000000000 WHERE invoice_id = 'INV-2'"});
            t->open();
            QVERIFY(t->locate("invoice_id", "INV-2"));
            QVERIFY(t->isNull("item_qty"));
            QVERIFY_THROWS_EXCEPTION(ConversionError, t->asInteger("item_qty"));
            t->close();
            // The quantity is put back to 3, so the edit below starts from the seeded lines.
            m_db->exec({"UPDATE tinvoice_detail SET item_qty = 3 WHERE invoice_id = 'INV-2'"});
        }
        t->open();
        t->edit();
        QVERIFY_THROWS_EXCEPTION(ConversionError, t->setValue("item_qty", qint64(3000000000)));
        QVERIFY_THROWS_EXCEPTION(ConversionError, t->setValue("item_qty", 1e20));
        // Row 0 is INV-1's P1 line, quantity 1, left as it was by the refused values.
        QCOMPARE(t->asInteger("item_qty"), 1);
        t->setValue("item_qty", qint64(-7));
        QCOMPARE(t->asInteger("item_qty"), -7);
    }

    // tproduct has no rows, so the master has no current row, and the linked detail shows none of
    // the invoice lines rather than all of them.
    void detailOfAMasterWithoutRowsIsEmpty()
    {
        auto master = table("tproduct");
        auto detail = table("tinvoice_detail");
        detail->setMasterLink(master.get(), "product_id", "item_id");
        master->open();
        detail->open();
        QCOMPARE(detail->recordCount(), 0);
    }

    // A display format set in beforeOpenHandler takes effect when the dataset opens. The handler
    // reads mask by reference, so it uses the value current at each open. With '#,#00.00' the
    // quantity 1 shows as '01.00'; after reopening with '#0' it shows as '1'.
    void displayFormatsTakeEffectWhenADatasetOpens()
    {
        auto t = table("tinvoice_detail");
        QString mask = "#,#00.00";
        t->beforeOpenHandler = [&] { t->setDisplayFormat("item_qty", mask); };
        t->open();
        QCOMPARE(t->displayText("item_qty"), QString("01.00"));
        mask = "#0";
        QCOMPARE(t->displayText("item_qty"), QString("01.00")); // an open dataset keeps its formats
        t->close();
        t->open();
        QCOMPARE(t->displayText("item_qty"), QString("1"));
    }

    // Cases: text typed into a date field and the ISO date it must store, or empty when it is
    // refused. ISO text is accepted whatever the mask. 'bbbb' reads a Buddhist-era year, so 2570
    // stores 2027. A Buddhist year under a 'yyyy' mask and the 30th of February are refused.
    void datesAreReadAsTheirMaskShowsThem_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored"); // empty when refused
        QTest::newRow("ISO always") << "dd/mm/bbbb"
                                    << "2027-01-20"
                                    << "2027-01-20";
        QTest::newRow("as shown") << "dd/mm/yyyy"
                                  << "20/01/2027"
                                  << "2027-01-20";
        QTest::newRow("month first, as shown") << "mm/dd/yyyy"
                                               << "01/20/2027"
                                               << "2027-01-20";
        QTest::newRow("Buddhist era, as shown") << "dd/mm/bbbb"
                                                << "20/01/2570"
                                                << "2027-01-20";
        QTest::newRow("Buddhist year under a Christian mask") << "dd/mm/yyyy"
                                                              << "20/01/2570"
                                                              << "";
        QTest::newRow("no such day") << "dd/mm/yyyy"
                                     << "30/02/2027"
                                     << "";
    }

    // When the text is ISO, containing '-', the field then shows the date in its mask; otherwise
    // it shows the text as typed. After post and reopen, the stored date reads back as the
    // expected ISO date.
    void datesAreReadAsTheirMaskShowsThem()
    {
        // What a filter value or a grid cell types into a date field reads in the
        // field's mask, as the browser shows the date.
        QFETCH(QString, mask);
        QFETCH(QString, text);
        QFETCH(QString, stored);
        auto t = table("tinvoice_master");
        t->beforeOpenHandler = [&] { t->setDisplayFormat("issue_date", mask); };
        t->open();
        t->edit();
        if (stored.isEmpty()) {
            // A refused text throws ConversionError, and nothing is posted.
            QVERIFY_THROWS_EXCEPTION(ConversionError, t->setText("issue_date", text));
            return;
        }
        t->setText("issue_date", text);
        QCOMPARE(t->displayText("issue_date"),
                 text.contains('-') ? formatDate(QDate(2027, 1, 20), mask) : text);
        t->post();
        // Read back from the database (either engine).
        t->close();
        t->open();
        QVERIFY(t->locate("invoice_id", "INV-1"));
        QCOMPARE(t->asDate("issue_date").toString(Qt::ISODate), stored);
    }

    // The dataset on loadconfig cannot modify its rows: canModify is false and insert() throws.
    void viewsAreReadOnly()
    {
        auto t = table("loadconfig");
        t->open();
        QVERIFY(!t->canModify());
        QVERIFY_THROWS_EXCEPTION(DbError, t->insert());
    }

    // A StoredProcDataSet runs the named stored query with its parameters bound in order.
    // Reopening it with new parameters gives new results: INV-1 has a P2 line (count 1) but no P3
    // (0). An unknown name throws at open.
    void storedQueriesTakeParametersByPosition()
    {
        StoredProcDataSet p(m_conn.get(), "gethaveitemalready");
        p.setParameters({"INV-1", "P2"});
        p.open();
        QCOMPARE(p.asInteger("countitem"), 1);
        p.close();
        p.setParameters({"INV-1", "P3"});
        p.open();
        QCOMPARE(p.asInteger("countitem"), 0);
        StoredProcDataSet missing(m_conn.get(), "nosuchquery");
        QVERIFY_THROWS_EXCEPTION(DbError, missing.open());
    }

    // Transactions nest on one connection. The inner commit only brings the depth back to 1, and
    // the outer guard, left by an exception without commit, rolls back both deletes, so three
    // lines remain. A committed transaction on its own then removes INV-2's line.
    void aTransactionRollsBackWhenItsBlockThrows()
    {
        auto count = [&] {
            QSqlQuery q(m_conn->database());
            q.exec("SELECT COUNT(*) FROM tinvoice_detail");
            q.next();
            return q.value(0).toInt();
        };
        try {
            Transaction outer(*m_conn);
            m_conn->exec("DELETE FROM tinvoice_detail WHERE invoice_id = 'INV-1'");
            {
                Transaction inner(*m_conn);
                m_conn->exec("DELETE FROM tinvoice_detail");
                inner.commit();
            }
            QCOMPARE(m_conn->transactionDepth(), 1);
            throw DbError("boom");
        } catch (const DbError&) {
        }
        QCOMPARE(m_conn->transactionDepth(), 0);
        QCOMPARE(count(), 3);
        {
            Transaction t(*m_conn);
            m_conn->exec("DELETE FROM tinvoice_detail WHERE invoice_id = 'INV-2'");
            t.commit();
        }
        QCOMPARE(count(), 2);
    }

    // A Transaction that goes out of scope without commit rolls back: the depth is 0 and all three
    // lines are still there.
    void aTransactionLeftWithoutCommitRollsBack()
    {
        // An early return (or break) out of a guarded block must not keep half-done work.
        auto deleteThenLeaveEarly = [&] {
            Transaction t(*m_conn);
            m_conn->exec("DELETE FROM tinvoice_detail");
            return;
        };
        deleteThenLeaveEarly();
        QCOMPARE(m_conn->transactionDepth(), 0);
        QSqlQuery q(m_conn->database());
        q.exec("SELECT COUNT(*) FROM tinvoice_detail");
        q.next();
        QCOMPARE(q.value(0).toInt(), 3);
    }

    // Cases: files whose content is not this program's database. The 'other' marker is not written
    // as bytes; the test body turns it into a real SQLite file made by another program, with its
    // own tconfig table.
    void theConnectionRefusesFilesThatAreNotOurs_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("random bytes") << QByteArray(4096, '\x5a');
        QTest::newRow("an Access file")
            << QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 19) + QByteArray(2000, 0);
        QTest::newRow("another program's SQLite file") << QByteArray("other");
    }
    // Given the application id and schema version it requires of a file, the connection must throw
    // on each of these files, stay closed, and leave the file's bytes unchanged, as the SHA-256
    // digests taken before and after show.
    void theConnectionRefusesFilesThatAreNotOurs()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath("dbinvoice.mdb");
        if (content == "other") {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
            other.setDatabaseName(path);
            other.open();
            QSqlQuery(other).exec("CREATE TABLE tconfig (x)");
            other.close();
            // The handle is cleared before removeDatabase, so no QSqlDatabase still refers to the
            // named connection when Qt removes it.
            other = QSqlDatabase();
            QSqlDatabase::removeDatabase("other");
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        auto digest = [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
        };
        const QByteArray before = digest();
        Connection c;
        c.setExpectedApplicationId(1112690006);
        c.setSupportedSchemaVersion(2);
        c.setConnectionString("Data Source=" + path);
        QVERIFY_THROWS_EXCEPTION(DbError, c.open());
        QVERIFY(!c.isOpen());
        QCOMPARE(digest(), before);
    }

    // Opening a path that does not exist throws, and no file is left there afterwards.
    void theConnectionNeverCreatesAFile()
    {
        QTemporaryDir dir;
        Connection c;
        c.setConnectionString("Data Source=" + dir.filePath("missing.mdb"));
        QVERIFY_THROWS_EXCEPTION(DbError, c.open());
        QVERIFY(!QFile::exists(dir.filePath("missing.mdb")));
    }

    // The signals views rely on: open emits rowsReset once, posting an edit emits rowChanged,
    // posting an insert emits rowInserted with the new row's index 3, and deleteRecord emits
    // rowRemoved, bringing the count back to 3.
    void viewsHearOfRowChanges()
    {
        auto t = table("tcustomer");
        QSignalSpy reset(t.get(), &DataSet::rowsReset);
        QSignalSpy inserted(t.get(), &DataSet::rowInserted);
        QSignalSpy removed(t.get(), &DataSet::rowRemoved);
        QSignalSpy changed(t.get(), &DataSet::rowChanged);
        t->open();
        QCOMPARE(reset.count(), 1);
        t->edit();
        t->setValue("customer_name", "x");
        t->post();
        QCOMPARE(changed.count(), 1);
        t->insert();
        t->setValue("customer_id", "N");
        t->post();
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.at(0).at(0).toInt(), 3);
        t->deleteRecord();
        QCOMPARE(removed.count(), 1);
        QCOMPARE(t->recordCount(), 3);
    }
};

QTEST_MAIN(TestDataSet)
#include "tst_dataset.moc"
