// The schema step that keeps tax documents, on either engine: every invoice
// says its type and state; invoices stored before with lines count as issued
// at the value and line count they held, those without lines stay drafts; the
// settings gain the credit and debit note series; every other value stays.

#include "data/database_file.h"
#include "data/schema_migration.h"
#include "data/server_database.h"
#include "platform/db/connection.h"
#include "tax_document_step.h"
#include "test_support.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

struct EngineDatabase : testing::EngineDatabase
{
    explicit EngineDatabase(const QString& engine) : testing::EngineDatabase(engine)
    {
        connection.setConnectionString(connectionString());
        connection.open();
    }
    // Runs the statements and tells whether every one of them worked.
    bool run(const QStringList& statements, QString* error = nullptr) const
    {
        QSqlQuery q(connection.database());
        for (const QString& s : statements)
            if (!q.exec(s)) {
                if (error)
                    *error = s + ": " + q.lastError().text();
                return false;
            }
        return true;
    }
    QStringList rows(const QString& sql) const { return testing::rowsOn(connection.database(), sql); }

    // The database as version 7 left it.
    bool backToVersion7(QString* error) const
    {
        QStringList undo = testing::withoutTaxDocumentStep(onServer());
        if (onServer())
            undo << "UPDATE tbrimvale_meta SET schema_version = 7";
        else
            undo << "PRAGMA user_version = 7";
        return run(undo, error);
    }

    // Brings the database up to the program's version; the version it found.
    int migrate()
    {
        if (onServer())
            return data::migrateServerDatabase(connection);
        connection.close();
        data::migrateDatabaseFile(file()->path());
        connection.open();
        return 7;
    }

    db::Connection connection;
};

#define REQUIRE_ENGINE(engine)                                                                               \
    if (engine == QLatin1String("postgresql"))                                                               \
    BRIMVALE_REQUIRE_SERVER()

void addEngines()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("postgresql") << "postgresql";
}

} // namespace

class TestTaxDocumentStep : public QObject
{
    Q_OBJECT

private slots:
    void storedInvoicesWithLinesCountAsIssued_data() { addEngines(); }
    void storedInvoicesWithLinesCountAsIssued()
    {
        QFETCH(QString, engine);
        REQUIRE_ENGINE(engine);
        EngineDatabase db(engine);
        QString error;
        QVERIFY2(db.backToVersion7(&error), qPrintable(error));
        QVERIFY2(
            db.run({"INSERT INTO tconfig (company_name, invoice_prefix, startinvoice_no) VALUES "
                    "('Brimvale', 'INV-', '0000001')",
                    // handed out: lines, totals stored from them
                    "INSERT INTO tinvoice_master (invoice_id, customer_id, total_invoice, total_tax) VALUES "
                    "('INV-0000001', 'CUS-1', 107, 7), ('INV-0000002', 'CUS-1', 53.5, 3.5), "
                    // nothing but a number: never a document anyone received
                    "('INV-0000003', 'CUS-2', 0, 0)",
                    "INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty, item_total) VALUES "
                    "('INV-0000001', 'P1', 1, 50), ('INV-0000001', 'P2', 1, 57), "
                    // a line whose number was typed in lower case still belongs to its invoice
                    "('inv-0000002', 'P1', 1, 53.5)"},
                   &error),
            qPrintable(error));

        QCOMPARE(db.migrate(), 7);

        QCOMPARE(db.rows("SELECT invoice_id, doc_type, doc_state, coalesce(issued_at, '-'), "
                         "coalesce(issued_total, -1), coalesce(issued_line_count, -1), total_invoice FROM "
                         "tinvoice_master ORDER BY invoice_id"),
                 QStringList({"INV-0000001|INV|issued|-|107|2|107", "INV-0000002|INV|issued|-|53.5|1|53.5",
                              "INV-0000003|INV|draft|-|-1|-1|0"}));
        // Nothing of a cancellation or a note on any of them.
        QCOMPARE(
            db.rows("SELECT COUNT(*) FROM tinvoice_master WHERE cancelled_at IS NOT NULL OR "
                    "cancel_reason IS NOT NULL OR replaces_invoice_id IS NOT NULL OR ref_invoice_id IS NOT "
                    "NULL OR ref_invoice_date IS NOT NULL OR ref_original_value IS NOT NULL OR "
                    "ref_correct_value IS NOT NULL OR note_reason IS NOT NULL"),
            QStringList{"0"});
        // The stored settings row gets the notes' series, and the settings the program
        // loads carry them on both engines.
        QCOMPARE(db.rows("SELECT company_name, invoice_prefix, creditnote_prefix, startcreditnote_no, "
                         "debitnote_prefix, startdebitnote_no FROM loadconfig"),
                 QStringList{"Brimvale|INV-|CN-|0000001|DN-|0000001"});
        // The new columns come after those already there, where the file's ALTER TABLE puts them.
        const QString lastColumn =
            db.onServer() ? "SELECT column_name FROM information_schema.columns WHERE table_name = '%1' "
                            "AND table_schema = current_schema() ORDER BY ordinal_position DESC LIMIT 1"
                          : "SELECT name FROM pragma_table_info('%1') ORDER BY cid DESC LIMIT 1";
        QCOMPARE(db.rows(lastColumn.arg("tinvoice_master")), QStringList{"issued_line_count"});
        // In the settings they follow the branch, before what later steps add.
        const QString columns =
            db.onServer() ? "SELECT column_name FROM information_schema.columns WHERE table_name = 'tconfig' "
                            "AND table_schema = current_schema() ORDER BY ordinal_position"
                          : "SELECT name FROM pragma_table_info('tconfig') ORDER BY cid";
        const QStringList settingsColumns = db.rows(columns);
        QCOMPARE(settingsColumns.mid(settingsColumns.indexOf("branch_no") + 1, 4),
                 QStringList(
                     {"creditnote_prefix", "startcreditnote_no", "debitnote_prefix", "startdebitnote_no"}));
    }

    // What the columns accept: a new row is a draft tax invoice; a type or state
    // the program does not know is refused by the database itself.
    void theDatabaseKeepsTypesAndStatesItKnows_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("accepted");
        const QList<std::pair<QString, QString>> engines{{"sqlite", "sqlite"}, {"postgresql", "postgresql"}};
        for (const auto& [name, engine] : engines) {
            const auto row = [&](const char* reason, const QString& sql, bool ok) {
                QTest::addRow("%s: %s", qPrintable(name), reason) << engine << sql << ok;
            };
            row("a credit note", "INSERT INTO tinvoice_master (invoice_id, doc_type) VALUES ('CN-1', 'CN')",
                true);
            row("a debit note, issued",
                "INSERT INTO tinvoice_master (invoice_id, doc_type, doc_state) VALUES ('DN-1', 'DN', "
                "'issued')",
                true);
            row("an unknown type",
                "INSERT INTO tinvoice_master (invoice_id, doc_type) VALUES ('X-1', 'RECEIPT')", false);
            row("a type in lower case",
                "INSERT INTO tinvoice_master (invoice_id, doc_type) VALUES ('X-2', 'cn')", false);
            row("an unknown state",
                "INSERT INTO tinvoice_master (invoice_id, doc_state) VALUES ('X-3', 'paid')", false);
            row("no type", "INSERT INTO tinvoice_master (invoice_id, doc_type) VALUES ('X-4', NULL)", false);
            row("no state", "INSERT INTO tinvoice_master (invoice_id, doc_state) VALUES ('X-5', NULL)",
                false);
        }
    }
    void theDatabaseKeepsTypesAndStatesItKnows()
    {
        QFETCH(QString, engine);
        QFETCH(QString, statement);
        QFETCH(bool, accepted);
        REQUIRE_ENGINE(engine);
        EngineDatabase db(engine);
        QVERIFY(db.run({"INSERT INTO tinvoice_master (invoice_id) VALUES ('INV-0000001')"}));
        QCOMPARE(db.run({statement}), accepted);
        QCOMPARE(db.rows("SELECT invoice_id, doc_type, doc_state FROM tinvoice_master WHERE invoice_id = "
                         "'INV-0000001'"),
                 QStringList{"INV-0000001|INV|draft"});
        QCOMPARE(db.rows("SELECT COUNT(*) FROM tinvoice_master WHERE invoice_id LIKE 'X-%'"),
                 QStringList{"0"});
    }
};

QTEST_MAIN(TestTaxDocumentStep)
#include "tst_tax_document_step.moc"
