// The commands on tax documents against a real database of either engine: the
// life of an invoice from draft to issued to cancelled and replaced, a credit
// note against it, and the refusals, each checked on every row afterwards.

#include "data/desk_coordination.h"
#include "data/tax_document_check.h"
#include "data/tax_document_store.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "test_support.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

struct EngineDatabase : testing::EngineDatabase
{
    // Each test builds one of these for its engine row; it opens its own connection and then
    // derives the desk coordination from that open connection, which every store command below
    // takes alongside the connection.
    explicit EngineDatabase(const QString& engine) : testing::EngineDatabase(engine)
    {
        connection.setConnectionString(connectionString());
        connection.open();
        desks = data::coordinationFor(connection);
    }
    // Any statement that fails is reported through QFAIL with the statement and the database's
    // error text, so fixture SQL errors show up as test failures rather than as wrong results
    // later.
    void run(const QStringList& statements) const
    {
        QSqlQuery q(connection.database());
        for (const QString& s : statements)
            if (!q.exec(s))
                QFAIL(qPrintable(s + ": " + q.lastError().text()));
    }
    // The expected values below show each row as its column values joined by '|', so a row
    // compares as one string.
    QStringList rows(const QString& sql) const { return testing::rowsOn(connection.database(), sql); }

    // The documents with their type, state, reason, references and what they held at issue.
    QStringList documents() const
    {
        // coalesce turns missing values into '-' or -1 so an empty column is visible in the
        // compared string, and the two timestamps are reduced to present or absent because their
        // actual values differ on every run.
        return rows(
            "SELECT invoice_id, doc_type, doc_state, coalesce(cancel_reason, '-'), "
            "coalesce(replaces_invoice_id, '-'), coalesce(ref_invoice_id, '-'), "
            "coalesce(note_reason, '-'), coalesce(issued_total, -1), coalesce(issued_line_count, -1), "
            "CASE WHEN issued_at IS NULL THEN 'no issue time' ELSE 'issue time' END, "
            "CASE WHEN cancelled_at IS NULL THEN 'no cancel time' ELSE 'cancel time' END "
            "FROM tinvoice_master ORDER BY invoice_id");
    }
    QStringList lines() const
    {
        // Ordered by invoice and item so the same lines always compare in the same order, whatever
        // order the engine stores them in.
        return rows("SELECT invoice_id, item_id, item_qty, item_total FROM tinvoice_detail "
                    "ORDER BY invoice_id, item_id");
    }

    db::Connection connection;
    // Owned by the fixture; the commands are given it by reference as *desks.
    std::unique_ptr<data::DeskCoordination> desks;
};

// Rows for PostgreSQL pass through BRIMVALE_REQUIRE_SERVER first; SQLite rows run with no
// condition. The macro ends with the call, so the caller supplies the semicolon.
#define REQUIRE_ENGINE(engine)                                                                               \
    if (engine == QLatin1String("postgresql"))                                                               \
    BRIMVALE_REQUIRE_SERVER()

// Gives each test that uses it one data row per engine, named after the engine, so every check
// runs on both.
void addEngines()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("postgresql") << "postgresql";
}

// A draft invoice of 107.00 (100.00 and 7.00 VAT) with two lines.
const QStringList kDraftInvoice = {
    "INSERT INTO tinvoice_master (invoice_id, issue_date, due_date, customer_id, method_payment, "
    "total_after_discount, total_shipping, total_tax, total_invoice) VALUES "
    "('INV-0000001', '2026-03-01', '2026-03-31', 'CUS-0000001', 'CREDIT 30', 100, 0, 7, 107)",
    "INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty, item_price, item_extended, item_vatamt, "
    "item_total) VALUES ('INV-0000001', 'P1', 2, 30, 60, 4.2, 64.2), "
    "('INV-0000001', 'P2', 1, 40, 40, 2.8, 42.8)",
};

// Runs a store command and returns the text of the db::DbError it throws, or an empty string if it
// throws nothing; exceptions of other types are not caught here.
QString whatIsRefused(const std::function<void()>& command)
{
    try {
        command();
    } catch (const db::DbError& e) {
        return e.text();
    }
    return {};
}

} // namespace

class TestTaxDocumentStore : public QObject
{
    Q_OBJECT

private slots:
    void anInvoiceIsIssuedCancelledAndReplaced_data() { addEngines(); }
    // Follows one invoice from draft to issued to cancelled with a replacement, checking every row
    // after each step, including after refusals.
    void anInvoiceIsIssuedCancelledAndReplaced()
    {
        QFETCH(QString, engine);
        REQUIRE_ENGINE(engine);
        EngineDatabase db(engine);
        // The two lines sum to the stored total: 64.2 + 42.8 = 107.
        db.run(kDraftInvoice);

        // A draft cannot be cancelled: it is deleted instead.
        QVERIFY(whatIsRefused([&] {
                    data::cancelDocument(db.connection, *db.desks, "INV-0000001", "typo");
                }).contains("draft"));
        // Issuing records issued_total 107 from total_invoice and issued_line_count 2 from the two
        // lines.
        data::markIssued(db.connection, "inv-0000001"); // the number in any letter case
        // The second call must not move the issue time or the stored values; the compare below
        // shows the row still as issued once.
        data::markIssued(db.connection, "INV-0000001"); // a reprint changes nothing
        QCOMPARE(db.documents(),
                 QStringList({"INV-0000001|INV|issued|-|-|-|-|107|2|issue time|no cancel time"}));

        // The refusals leave everything as it was.
        QCOMPARE(whatIsRefused([&] {
                     // The callback here always answers true, so the refusal can only come from
                     // the document being issued.
                     data::deleteDraft(db.connection, *db.desks, "INV-0000001", [] { return true; });
                 }),
                 QString("An issued document is kept and cannot be deleted. Cancel it instead."));
        // A reason of only spaces is refused like an empty one, and the row is left as it was.
        QCOMPARE(whatIsRefused([&] { data::cancelDocument(db.connection, *db.desks, "INV-0000001", "   "); }),
                 QString("Enter the reason for the cancellation."));
        QCOMPARE(db.documents(),
                 QStringList({"INV-0000001|INV|issued|-|-|-|-|107|2|issue time|no cancel time"}));
        QCOMPARE(db.lines().size(), 2);

        // The leading and trailing spaces of the reason are not stored, as the expected row shows.
        // Given prefix INV- and start 0000001, the next free number is INV-0000002 because
        // INV-0000001 is already taken.
        const QString replacement = data::cancelAndReplace(db.connection, *db.desks, "INV-0000001",
                                                           " wrong customer address ", "INV-", "0000001");
        QCOMPARE(replacement, QString("INV-0000002"));
        QCOMPARE(db.documents(),
                 QStringList(
                     {"INV-0000001|INV|cancelled|wrong customer address|-|-|-|107|2|issue time|cancel time",
                      "INV-0000002|INV|draft|-|INV-0000001|-|-|-1|-1|no issue time|no cancel time"}));
        // The replacement receives copies of both lines of the cancelled invoice, with the same
        // quantities and totals.
        QCOMPARE(db.lines(), QStringList({"INV-0000001|P1|2|64.2", "INV-0000001|P2|1|42.8",
                                          "INV-0000002|P1|2|64.2", "INV-0000002|P2|1|42.8"}));
        // The replacement is a whole invoice of its own: customer, terms and totals, dated today.
        QCOMPARE(db.rows("SELECT customer_id, method_payment, total_tax, total_invoice FROM tinvoice_master "
                         "WHERE invoice_id = 'INV-0000002'"),
                 QStringList{"CUS-0000001|CREDIT 30|7|107"});
        // readDocument gives an empty optional when no row matches, hence the check before
        // dereferencing.
        const std::optional<data::StoredDocument> stored = data::readDocument(db.connection, replacement);
        QVERIFY(stored);
        QCOMPARE(stored->issueDate, QDate::currentDate());
        // replacesDate is the cancelled invoice's issue date, 2026-03-01, while the replacement
        // itself carries today's date.
        QCOMPARE(stored->replacesDate, QDate(2026, 3, 1));
        // Only checks that the replacement row can be read back with its due date column; the
        // value itself is not compared.
        QCOMPARE(db.rows("SELECT due_date FROM tinvoice_master WHERE invoice_id = 'INV-0000002'").size(), 1);
        // The number is used for good.
        QCOMPARE(db.rows("SELECT last_number FROM tnumber_mark WHERE prefix = 'INV-'"), QStringList{"2"});

        // Cancelled once only; the replacement draft goes with its lines.
        QCOMPARE(
            whatIsRefused([&] { data::cancelDocument(db.connection, *db.desks, "INV-0000001", "again"); }),
            QString("This document has already been cancelled."));
        // Deleting the replacement draft also removes its two copied lines, leaving only the
        // original's.
        data::deleteDraft(db.connection, *db.desks, replacement, [] { return true; });
        QCOMPARE(
            db.documents(),
            QStringList(
                {"INV-0000001|INV|cancelled|wrong customer address|-|-|-|107|2|issue time|cancel time"}));
        QCOMPARE(db.lines(), QStringList({"INV-0000001|P1|2|64.2", "INV-0000001|P2|1|42.8"}));
    }

    void creditNotesStayWithinTheInvoicesValue_data() { addEngines(); }
    // Checks notes against one issued invoice: its 100.00 net value is the ceiling for credit, and
    // notes are refused on drafts, on notes and on cancelled invoices.
    void creditNotesStayWithinTheInvoicesValue()
    {
        QFETCH(QString, engine);
        REQUIRE_ENGINE(engine);
        EngineDatabase db(engine);
        db.run(kDraftInvoice);
        QVERIFY(whatIsRefused([&] {
                    data::createNote(db.connection, *db.desks, data::DocumentType::CreditNote, "INV-0000001",
                                     "returned", "CN-", "0000001");
                }).contains("still a draft"));
        data::markIssued(db.connection, "INV-0000001");
        QCOMPARE(whatIsRefused([&] {
                     data::createNote(db.connection, *db.desks, data::DocumentType::CreditNote, "INV-0000001",
                                      "", "CN-", "0000001");
                 }),
                 QString("Enter the reason for the note."));

        // The new note copies the customer, the invoice reference and date, and the invoice's net
        // value of 100 (total_after_discount, not the 107 with VAT); its own total stays 0 until
        // lines are written.
        const QString first = data::createNote(db.connection, *db.desks, data::DocumentType::CreditNote,
                                               "INV-0000001", "two pens returned", "CN-", "0000001");
        QCOMPARE(first, QString("CN-0000001"));
        QCOMPARE(
            db.rows(
                "SELECT invoice_id, doc_type, doc_state, customer_id, ref_invoice_id, ref_invoice_date, "
                "ref_original_value, note_reason, total_invoice FROM tinvoice_master WHERE doc_type = 'CN'"),
            QStringList{"CN-0000001|CN|draft|CUS-0000001|INV-0000001|2026-03-01|100|two pens returned|0"});
        // Its lines, as the editor writes them: 60.00 and 4.20 VAT.
        db.run({"INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty, item_extended, item_vatamt, "
                "item_total) "
                "VALUES ('CN-0000001', 'P1', 2, 60, 4.2, 64.2)",
                "UPDATE tinvoice_master SET total_after_discount = 60, total_tax = 4.2, total_invoice = 64.2 "
                "WHERE invoice_id = 'CN-0000001'"});
        // On issue the note stores the corrected value 40, that is 100 original minus the note's
        // 60 net, and its issued total of 64.2.
        data::markIssued(db.connection, first);
        QCOMPARE(
            db.rows(
                "SELECT doc_state, ref_original_value, ref_correct_value, issued_total FROM tinvoice_master "
                "WHERE invoice_id = 'CN-0000001'"),
            QStringList{"issued|100|40|64.2"});
        // What is left is 40.0 = 100 - 60, worked on net values, not on the 107 or 64.2 that
        // include VAT.
        QCOMPARE(data::valueLeftOnInvoice(db.connection, "INV-0000001"), 40.0);

        // A second credit note above the 40.00 left is refused at issue and stays a draft.
        const QString second = data::createNote(db.connection, *db.desks, data::DocumentType::CreditNote,
                                                "INV-0000001", "price reduced", "CN-", "0000001");
        // Numbered CN-0000002 even though 0000001 is passed again as the start, since CN-0000001
        // is already used.
        QCOMPARE(second, QString("CN-0000002"));
        db.run({"INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty, item_extended, item_vatamt, "
                "item_total) "
                "VALUES ('CN-0000002', 'P2', 1, 40.01, 2.8, 42.81)",
                "UPDATE tinvoice_master SET total_after_discount = 40.01, total_tax = 2.8, total_invoice = "
                "42.81 "
                "WHERE invoice_id = 'CN-0000002'"});
        // 40.01 net is above the 40.00 left, so issuing is refused; both values appear with two
        // decimals.
        QCOMPARE(
            whatIsRefused([&] { data::markIssued(db.connection, second); }),
            QString(
                "A credit note cannot take more than the value left on the invoice: 40.00 is left, the note "
                "takes 40.01."));
        // The refused note keeps its draft state and has no issued total.
        QCOMPARE(
            db.rows("SELECT invoice_id, doc_state, coalesce(issued_total, -1) FROM tinvoice_master WHERE "
                    "doc_type = 'CN' ORDER BY invoice_id"),
            QStringList({"CN-0000001|issued|64.2", "CN-0000002|draft|-1"}));

        // A debit note raises what is left; no note is written against a note or a cancelled invoice.
        const QString debit = data::createNote(db.connection, *db.desks, data::DocumentType::DebitNote,
                                               "INV-0000001", "freight charged late", "DN-", "0000001");
        QCOMPARE(debit, QString("DN-0000001"));
        QVERIFY(whatIsRefused([&] {
                    // CN-0000001 is itself a note, so no note may refer to it.
                    data::createNote(db.connection, *db.desks, data::DocumentType::CreditNote, "CN-0000001",
                                     "x", "CN-", "0000001");
                }).contains("not against a note"));
        // An invoice with an issued credit note and a draft debit note can still be cancelled.
        data::cancelDocument(db.connection, *db.desks, "INV-0000001", "goods never delivered");
        QVERIFY(whatIsRefused([&] {
                    data::createNote(db.connection, *db.desks, data::DocumentType::CreditNote, "INV-0000001",
                                     "x", "CN-", "0000001");
                }).contains("cancelled"));
        // A draft note whose invoice was cancelled after it was written can no longer be issued.
        QVERIFY(whatIsRefused([&] { data::markIssued(db.connection, second); }).contains("cancelled"));
        QCOMPARE(db.rows("SELECT invoice_id, doc_state FROM tinvoice_master ORDER BY invoice_id"),
                 QStringList(
                     {"CN-0000001|issued", "CN-0000002|draft", "DN-0000001|draft", "INV-0000001|cancelled"}));
    }

    // A command on a document open in another desk's editor is refused there, and
    // nothing changes.
    void aDocumentOpenAtAnotherDeskIsLeftAlone_data() { addEngines(); }
    // Marks both invoices as open elsewhere, then checks that cancel, note and delete are each
    // refused and no row or line changes.
    void aDocumentOpenAtAnotherDeskIsLeftAlone()
    {
        QFETCH(QString, engine);
        REQUIRE_ENGINE(engine);
        EngineDatabase db(engine);
        db.run(kDraftInvoice);
        // A second invoice, a draft with no lines, for the delete refusal.
        db.run(
            {"INSERT INTO tinvoice_master (invoice_id, customer_id) VALUES ('INV-0000002', 'CUS-0000001')"});
        data::markIssued(db.connection, "INV-0000001");
        // Claims are keyed by the document's row id as text, not by its invoice number.
        const auto rowIdOf = [&](const QString& id) { return data::readDocument(db.connection, id)->rowId; };

        // The other desk: a connection of its own on the server; on the file, a mark of another machine.
        db::Connection other;
        std::unique_ptr<data::DeskCoordination> otherDesks;
        // On the server the other desk is a second connection with its own coordination; the test
        // requires claimRecord to return false for each of the two rows.
        if (db.onServer()) {
            other.setConnectionString(db.connectionString());
            other.open();
            otherDesks = data::coordinationFor(other);
            for (const char* id : {"INV-0000001", "INV-0000002"})
                QVERIFY(!otherDesks->claimRecord(other, "tinvoice_master", QString::number(rowIdOf(id))));
        } else {
            // On the file the other desk is only a stored row in topen_record naming a user, a
            // host and a process id.
            for (const char* id : {"INV-0000001", "INV-0000002"})
                db.run({QString("INSERT INTO topen_record (record_table, record_key, user_name, host_name, "
                                "process_id) VALUES ('tinvoice_master', '%1', 'somchai', 'till-2', 4242)")
                            .arg(rowIdOf(id))});
        }
        const QStringList before = db.documents();
        // On the server the claim comes from a connection in this same process, so the message
        // names this desk's user and host; on the file it names the ones written into
        // topen_record.
        QCOMPARE(
            whatIsRefused([&] { data::cancelDocument(db.connection, *db.desks, "INV-0000001", "typo"); }),
            QString(
                "Document INV-0000001 is open at another desk (user somchai on till-2); it cannot be changed "
                "until it is closed there.")
                .replace("somchai", db.onServer() ? data::thisDesk().user : "somchai")
                .replace("till-2", db.onServer() ? data::thisDesk().host : "till-2"));
        QVERIFY(whatIsRefused([&] {
                    data::createNote(db.connection, *db.desks, data::DocumentType::CreditNote, "INV-0000001",
                                     "returned", "CN-", "0000001");
                }).contains("open at another desk"));
        QVERIFY(whatIsRefused([&] {
                    data::deleteDraft(db.connection, *db.desks, "INV-0000002", [] { return true; });
                }).contains("cannot be deleted until it is closed there"));
        // Compared with the snapshot taken before the three refused commands.
        QCOMPARE(db.documents(), before);
        QCOMPARE(db.lines().size(), 2);
    }
    // What the maintenance check finds among the documents, one kind of fault per row.
    void theCheckFindsWhatIsWrong_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("fixture");
        QTest::addColumn<QStringList>("problems");
        // Marks the invoice issued directly in SQL with 107 and 2 lines, the values markIssued
        // would record.
        const QString issued = "UPDATE tinvoice_master SET doc_state = 'issued', issued_total = 107, "
                               "issued_line_count = 2 WHERE invoice_id = 'INV-0000001'";
        for (const char* engine : {"sqlite", "postgresql"}) {
            const auto row = [&](const char* reason, const QStringList& fixture,
                                 const QStringList& problems) {
                QTest::addRow("%s: %s", engine, reason) << QString(engine) << fixture << problems;
            };
            row("an issued invoice as it was issued", {issued}, {});
            row("a draft changes as it likes", {"DELETE FROM tinvoice_detail WHERE item_id = 'P2'"}, {});
            // After deleting P2 only P1 remains, so 1 line and 64.20 against 2 lines and 107.00.
            row("a line deleted after issue", {issued, "DELETE FROM tinvoice_detail WHERE item_id = 'P2'"},
                {"invoice 'INV-0000001' was changed after it was issued (2 line(s) when issued, 1 now; a "
                 "total "
                 "of 107.00 when issued, its lines give 64.20 now)"});
            // The line count still matches; only the total differs: 64.20 + 50 = 114.20.
            row("a price changed after issue",
                {issued, "UPDATE tinvoice_detail SET item_total = 50 WHERE item_id = 'P2'"},
                {"invoice 'INV-0000001' was changed after it was issued (a total of 107.00 when issued, its "
                 "lines "
                 "give 114.20 now)"});
            // A cancelled invoice is still compared with its issue values: with P1 gone, 42.80
            // remains.
            row("a cancelled invoice is kept as issued too",
                {issued, "UPDATE tinvoice_master SET doc_state = 'cancelled'",
                 "DELETE FROM tinvoice_detail WHERE item_id = 'P1'"},
                {"invoice 'INV-0000001' was changed after it was issued (2 line(s) when issued, 1 now; a "
                 "total "
                 "of 107.00 when issued, its lines give 42.80 now)"});
            row("a note whose invoice is gone",
                {"INSERT INTO tinvoice_master (invoice_id, doc_type, ref_invoice_id) VALUES ('CN-0000001', "
                 "'CN', "
                 "'INV-0000009')"},
                {"credit note 'CN-0000001' refers to invoice 'INV-0000009', which is not stored"});
            // The reference is matched to INV-0000001 whatever its letter case, so no problem is
            // reported.
            row("a note in another letter case finds its invoice",
                {issued,
                 "INSERT INTO tinvoice_master (invoice_id, doc_type, ref_invoice_id) VALUES ('DN-0000001', "
                 "'DN', 'inv-0000001')"},
                {});
            row("a note naming no invoice",
                {"INSERT INTO tinvoice_master (invoice_id, doc_type) VALUES ('DN-0000001', 'DN')"},
                {"debit note 'DN-0000001' names no original invoice"});
            row("a note against a note",
                {"INSERT INTO tinvoice_master (invoice_id, doc_type, ref_invoice_id) VALUES ('CN-0000001', "
                 "'CN', "
                 "'INV-0000001'), ('CN-0000002', 'CN', 'CN-0000001')"},
                {"credit note 'CN-0000002' refers to credit note 'CN-0000001', which is not a tax invoice"});
            // Both faults are reported, in the order of the rows they concern.
            row("a replacement of an invoice not cancelled",
                {issued,
                 "INSERT INTO tinvoice_master (invoice_id, replaces_invoice_id) VALUES ('INV-0000002', "
                 "'INV-0000001'), ('INV-0000003', 'INV-0000007')"},
                {"invoice 'INV-0000002' replaces invoice 'INV-0000001', which is not cancelled",
                 "invoice 'INV-0000003' replaces invoice 'INV-0000007', which is not stored"});
        }
    }
    void theCheckFindsWhatIsWrong()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, fixture);
        QFETCH(QStringList, problems);
        REQUIRE_ENGINE(engine);
        EngineDatabase db(engine);
        db.run(kDraftInvoice);
        db.run(fixture);
        // The comparison is exact, so an extra, missing or reordered problem fails the row.
        QCOMPARE(data::taxDocumentProblems(db.connection), problems);
    }
};

QTEST_MAIN(TestTaxDocumentStore)
#include "tst_tax_document_store.moc"
