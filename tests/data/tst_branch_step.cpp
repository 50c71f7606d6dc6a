// The schema step that adds the seller's and the customers' head office or
// branch, on either engine: rows stored before read as the head office where
// they carry a tax ID and as none otherwise; every other value stays.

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

// Checks the schema step that adds branch_no to tconfig and customer_branch_no to tcustomer, once
// on SQLite and once on the server engine. EngineDatabase opens a connection for the engine it is
// given and runs statement lists on it, failing the test on the first statement that errors. The
// test rebuilds a version-6 database by dropping both columns, stores settings and four customers,
// and then runs that engine's migration. It checks the filled values: a tax ID gives '00000',
// while a null or blank one gives null. It also checks that loadconfig shows the new column and
// that customer_branch_no is the last column of tcustomer.
struct EngineDatabase : testing::EngineDatabase
{
    explicit EngineDatabase(const QString& engine) : testing::EngineDatabase(engine)
    {
        connection.setConnectionString(connectionString());
        connection.open();
    }
    // Every statement runs on the same QSqlQuery. QFAIL only leaves this helper, so the caller has
    // to check currentTestFailed() itself.
    void run(const QStringList& statements) const
    {
        QSqlQuery q(connection.database());
        for (const QString& s : statements)
            if (!q.exec(s))
                QFAIL(qPrintable(s + ": " + q.lastError().text()));
    }
    QStringList rows(const QString& sql) const { return testing::rowsOn(connection.database(), sql); }

    db::Connection connection;
};

// For the postgresql row, the if guards whatever BRIMVALE_REQUIRE_SERVER() expands to. For sqlite
// the macro adds nothing, and the test goes on.
#define REQUIRE_ENGINE(engine)                                                                               \
    if (engine == QLatin1String("postgresql"))                                                               \
    BRIMVALE_REQUIRE_SERVER()

} // namespace

class TestBranchStep : public QObject
{
    Q_OBJECT

private slots:
    // Each row runs the whole test on one engine.
    void storedRowsReadAsHeadOfficeWhereTheyHaveATaxId_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << "sqlite";
        QTest::newRow("postgresql") << "postgresql";
    }

    void storedRowsReadAsHeadOfficeWhereTheyHaveATaxId()
    {
        QFETCH(QString, engine);
        REQUIRE_ENGINE(engine);
        EngineDatabase db(engine);
        // The database as version 6 left it.
        db.run(testing::withoutTaxDocumentStep(db.onServer()));
        // On the server, loadconfig selects * from tconfig, so the view is dropped before the
        // column and created again afterwards. The server keeps the version in tbrimvale_meta, and
        // the file keeps it in user_version.
        if (db.onServer())
            db.run({"DROP VIEW loadconfig", "ALTER TABLE tconfig DROP COLUMN branch_no",
                    "ALTER TABLE tcustomer DROP COLUMN customer_branch_no",
                    "CREATE VIEW loadconfig AS SELECT * FROM tconfig ORDER BY row_id LIMIT 1",
                    "UPDATE tbrimvale_meta SET schema_version = 6"});
        else
            db.run({"ALTER TABLE tconfig DROP COLUMN branch_no",
                    "ALTER TABLE tcustomer DROP COLUMN customer_branch_no", "PRAGMA user_version = 6"});
        // This stops here if any statement in the run above failed, because QFAIL inside run()
        // does not end this function.
        QVERIFY(!QTest::currentTestFailed());
        db.run(
            {"INSERT INTO tconfig (company_name, tax_id, vat_rate) VALUES ('Brimvale', '0105520922941', 7)",
             "INSERT INTO tcustomer (customer_id, customer_name, customer_tax_id) VALUES "
             "('CUS-1', 'A company', '0105556123456'), ('CUS-2', 'A person', NULL), "
             "('CUS-3', 'Blank tax ID', '   '), ('CUS-4', 'Foreign', 'GB123456789')"});

        if (db.onServer()) {
            QCOMPARE(data::migrateServerDatabase(db.connection), 6); // the version it found
        } else {
            // The connection is closed while migrateDatabaseFile works on the file by its path. It
            // is opened again for the checks below.
            db.connection.close();
            QVERIFY(!data::migrateDatabaseFile(db.file()->path()).isEmpty());
            QCOMPARE(data::schemaVersionOfFile(db.file()->path()), data::kSchemaVersion);
            db.connection.open();
        }

        QCOMPARE(db.rows("SELECT company_name, tax_id, branch_no FROM tconfig"),
                 QStringList{"Brimvale|0105520922941|00000"});
        // coalesce turns a null into '-' so that it cannot pass for an empty string. CUS-3's blank
        // '   ' reads as '-', while the foreign ID of CUS-4 still reads as '00000'.
        QCOMPARE(
            db.rows("SELECT customer_id, customer_name, coalesce(customer_branch_no, '-') FROM tcustomer "
                    "ORDER BY customer_id"),
            QStringList({"CUS-1|A company|00000", "CUS-2|A person|-", "CUS-3|Blank tax ID|-",
                         "CUS-4|Foreign|00000"}));
        // The settings the program loads carry the new column on both engines.
        QCOMPARE(db.rows("SELECT branch_no FROM loadconfig"), QStringList{"00000"});
        // The new columns come after row_version, where the file's ALTER TABLE puts them.
        const QString lastColumn =
            db.onServer()
                ? "SELECT column_name FROM information_schema.columns WHERE table_name = 'tcustomer' "
                  "AND table_schema = current_schema() ORDER BY ordinal_position DESC LIMIT 1"
                : "SELECT name FROM pragma_table_info('tcustomer') ORDER BY cid DESC LIMIT 1";
        // Only the highest ordinal position or cid is read, which is the column added last.
        QCOMPARE(db.rows(lastColumn), QStringList{"customer_branch_no"});
    }
};

QTEST_MAIN(TestBranchStep)
#include "tst_branch_step.moc"
