// Files of an older schema brought up to date: a copy first, each step in one
// transaction with its version, the data kept, newer files refused.

#include "data/app_settings.h"
#include "data/data_module.h"
#include "data/database_file.h"
#include "data/invoice_totals.h"
#include "data/schema_migration.h"
#include "data/server_database.h"
#include "platform/db/errors.h"
#include "test_support.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray digest(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The tables a file holds, each with its columns in their order.
using Tables = QMap<QString, QStringList>;
Tables tablesOf(const QString& path)
{
    Tables tables;
    for (const QString& table :
         testing::rowsOfFile(path, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))
        tables[table] =
            testing::rowsOfFile(path, QString("SELECT name FROM pragma_table_info('%1')").arg(table));
    return tables;
}

// Every row of the given tables with its rowid, in a fixed order, in the given
// columns. Given the tables of the file before a migration, it shows that every
// value the file held is still there, whatever columns the steps added.
QStringList allRows(const QString& path, const Tables& tables)
{
    QStringList rows;
    for (auto table = tables.cbegin(); table != tables.cend(); ++table) {
        QStringList columns{"rowid"};
        for (const QString& column : table.value())
            columns << '"' + column + '"';
        for (const QString& row : testing::rowsOfFile(
                 path, QString("SELECT %1 FROM \"%2\" ORDER BY rowid").arg(columns.join(','), table.key())))
            rows << table.key() + ":" + row;
    }
    return rows;
}

// The schema as SQLite holds it, with quotes and spacing set aside (a table that
// was renamed keeps its name in quotes).
QStringList schemaOf(const QString& path)
{
    QStringList out;
    for (QString row : testing::rowsOfFile(
             path, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name")) {
        row.remove(u'"');
        out << row.replace(QRegularExpression("\\s+"), " ");
    }
    return out;
}

const QStringList kVersion1Rows = {
    // rowids with a gap: the program lists rows in rowid order
    "INSERT INTO tcustomer (rowid, customer_id, customer_name, customer_payment) VALUES "
    "(1, 'CUS-0000001', 'Alpha', 'CASH')",
    "INSERT INTO tcustomer (rowid, customer_id, customer_name) VALUES (5, 'CUS-0000002', 'Beta')",
    "INSERT INTO tcontact (contact_name, customer_id) VALUES ('Somchai', 'cus-0000001')",
    "INSERT INTO tproduct (product_id, product_name, product_price, product_uom) VALUES "
    "('P1', 'Pen', 10, 'PCS')",
    "INSERT INTO tinvoice_master (invoice_id, customer_id, issue_date, method_payment) VALUES "
    "('INV-0000001', 'CUS-0000001', '2026-01-05', 'CASH')",
    // a line typed in lower case under version 1, which then missed its invoice
    "INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty, item_price, item_total) VALUES "
    "('INV-0000001', 'P1', 2, 10, 20)",
    "INSERT INTO tinvoice_detail (invoice_id, item_id, item_qty, item_price, item_total) VALUES "
    "('inv-0000001', 'P2', 1, 5, 5)",
    "INSERT INTO tconfig (company_name, vat_rate) VALUES ('Siam Trading', 7)",
};

} // namespace

class TestSchemaMigration : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_path = m_dir->filePath("database/dbinvoice.mdb");
    }
    void cleanup() { m_dir.reset(); }

    void aVersion1FileIsBroughtUpToDateKeepingEveryRow()
    {
        testing::createVersion1Database(m_path, kVersion1Rows);
        QCOMPARE(data::schemaVersionOfFile(m_path), 1);
        const Tables version1 = tablesOf(m_path);
        const QStringList rowsBefore = allRows(m_path, version1);
        QVERIFY(rowsBefore.size() > kVersion1Rows.size()); // the first rows of a file are there too

        QString backup;
        try {
            backup = data::migrateDatabaseFile(m_path);
        } catch (const db::DbError& e) {
            QFAIL(qPrintable(e.text())); // a step that fails or is missing fails this case alone
        }

        QCOMPARE(backup, m_path + ".v1.bak");
        QCOMPARE(data::schemaVersionOfFile(m_path), data::kSchemaVersion);
        QCOMPARE(allRows(m_path, version1), rowsBefore);
        for (const char* table : {"tcustomer", "tproduct", "tconfig"})
            QCOMPARE(testing::rowsOfFile(m_path, QString("SELECT DISTINCT row_version FROM %1").arg(table)),
                     QStringList{"0"});
        // The copy beside it is the file as it was.
        QCOMPARE(data::schemaVersionOfFile(backup), 1);
        QCOMPARE(tablesOf(backup), version1);
        QCOMPARE(allRows(backup, version1), rowsBefore);
        // The steps end where a new file starts.
        const QString fresh = m_dir->filePath("fresh.mdb");
        data::createDatabaseFile(fresh);
        QCOMPARE(schemaOf(m_path), schemaOf(fresh));
        QCOMPARE(testing::rowsOfFile(m_path, "PRAGMA integrity_check"), QStringList{"ok"});

        // And the program works on it: the lower-case line belongs to its invoice now.
        testing::ScriptedMessages messages;
        auto module = testing::openDataModule(m_path);
        loadDefaultSettings();
        QVERIFY(loadSettings(testData()));
        QCOMPARE(g_settings.company_name, QString("Siam Trading"));
        const std::optional<data::InvoiceTotals> totals =
            data::totalsOfLines(*module->connection, "INV-0000001");
        QVERIFY(totals);
        QCOMPARE(totals->invoiceTotal, 25.0);
        QCOMPARE(module->productAlreadyOnInvoice("INV-0000001", "p2"), 1);
        module->customers->open();
        QCOMPARE(module->customers->asString("customer_id"), QString("CUS-0000001"));
        module->contacts->open();
        QCOMPARE(module->contacts->recordCount(), 1); // its contact, typed in lower case
        g_settings.customer_prefix = "CUS-";
        g_settings.startcustomer_no = "0000001";
        QCOMPARE(module->nextCustomerId(), QString("CUS-0000003"));
    }

    // Every version up to the program's has its step for the file and, from the
    // first server version on, for the server, and only one: the build takes the
    // steps from their folders and the version from the highest number, so a
    // step missing beside its twin, or two of one number made side by side,
    // shows here with the reason.
    void everyStepIsInTheProgramOnce_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("server");
        for (int version = 2; version <= data::kSchemaVersion; ++version) {
            QTest::addRow("file step %03d", version) << version << false;
            QTest::addRow("server step %03d", version) << version << true;
        }
    }
    void everyStepIsInTheProgramOnce()
    {
        QFETCH(int, version);
        QFETCH(bool, server);
        try {
            const QStringList statements =
                server ? data::serverSchemaStatements(version) : data::migrationStatements(version);
            QVERIFY(!statements.isEmpty());
        } catch (const db::DbError& e) {
            QFAIL(qPrintable(e.text()));
        }
    }

    // The numbers stored before the marks were kept stay used: each series' mark
    // starts at the highest number present under each prefix.
    void theNumberMarksStartAtTheHighestNumberPresent()
    {
        testing::createVersion1Database(
            m_path, {"INSERT INTO tinvoice_master (invoice_id) VALUES ('INV-0000007'), ('INV-0000012'), "
                     "('X-5'), ('INV-12A'), ('2024-0000003')",
                     "INSERT INTO tcustomer (customer_id) VALUES ('CUS-0000002')",
                     "INSERT INTO tproduct (product_id) VALUES ('P1'), ('no digits')"});
        data::migrateDatabaseFile(m_path);
        QCOMPARE(testing::rowsOfFile(m_path, "SELECT series, prefix, last_number FROM tnumber_mark "
                                             "ORDER BY series, prefix"),
                 QStringList({"tcustomer|CUS-|2", "tinvoice_master|2024-|3", "tinvoice_master|INV-|12",
                              "tinvoice_master|X-|5", "tproduct|P|1"}));

        // The highest invoice deleted: New Invoice still goes on after it.
        testing::ScriptedMessages messages;
        auto module = testing::openDataModule(m_path);
        loadDefaultSettings();
        module->connection->exec("DELETE FROM tinvoice_master WHERE invoice_id = 'INV-0000012'");
        module->invoices->open();
        module->invoices->insert();
        QCOMPARE(module->invoices->asString("invoice_id"), QString("INV-0000013"));
        module->invoices->post();
        QCOMPARE(testing::rowsOfFile(m_path, "SELECT last_number FROM tnumber_mark WHERE prefix = 'INV-'"),
                 QStringList{"13"});
    }

    void aBackupCopyIsNeverOverwritten()
    {
        testing::createVersion1Database(m_path);
        QFile older(m_path + ".v1.bak");
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("an older copy");
        older.close();
        try {
            QCOMPARE(data::migrateDatabaseFile(m_path), m_path + ".v1-2.bak");
        } catch (const db::DbError& e) {
            QFAIL(qPrintable(e.text()));
        }
        QFile kept(m_path + ".v1.bak");
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("an older copy"));
    }

    void aFileThatCannotBeMigratedStaysAsItWas()
    {
        // Two customers whose ids differ only in letter case cannot share the new key index.
        testing::createVersion1Database(
            m_path,
            kVersion1Rows + QStringList{"INSERT INTO tcustomer (customer_id) VALUES ('cus-0000002')"});
        const Tables version1 = tablesOf(m_path);
        const QStringList rowsBefore = allRows(m_path, version1);
        try {
            data::migrateDatabaseFile(m_path);
            QFAIL("migrated a file with two customers of one id");
        } catch (const db::DbError& e) {
            QVERIFY2(
                e.text().startsWith(QString("Cannot bring '%1' up to schema version 2: UNIQUE constraint "
                                            "failed: tcustomer.customer_id. The file is left at schema "
                                            "version 1")
                                        .arg(QDir::toNativeSeparators(m_path))),
                qPrintable(e.text()));
        }
        QCOMPARE(data::schemaVersionOfFile(m_path), 1);
        QCOMPARE(tablesOf(m_path), version1);
        QCOMPARE(allRows(m_path, version1), rowsBefore);
        QCOMPARE(schemaOf(m_path).filter("tcustomer_v2"), QStringList());
    }

    void filesThatNeedNothingAreLeftUntouched_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("error");
        QTest::newRow("current") << int(data::kSchemaVersion) << QString();
        QTest::newRow("newer") << data::kSchemaVersion + 1
                               << QString("'%1' was written by a newer version of Brimvale (schema version " +
                                          QString::number(data::kSchemaVersion + 1) +
                                          "); this version reads files up to schema version " +
                                          QString::number(data::kSchemaVersion) +
                                          ". Please use the newer program; the file is left as it is.");
    }
    void filesThatNeedNothingAreLeftUntouched()
    {
        QFETCH(int, version);
        QFETCH(QString, error);
        data::createDatabaseFile(m_path);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "set-version");
            db.setDatabaseName(m_path);
            QVERIFY(db.open());
            QSqlQuery(db).exec(QString("PRAGMA user_version = %1").arg(version));
        }
        QSqlDatabase::removeDatabase("set-version");
        const QByteArray before = digest(m_path);
        try {
            QCOMPARE(data::migrateDatabaseFile(m_path), QString());
            QVERIFY(error.isEmpty());
        } catch (const db::DbError& e) {
            QCOMPARE(e.text(), error.arg(QDir::toNativeSeparators(m_path)));
        }
        QCOMPARE(digest(m_path), before);
        QCOMPARE(QDir(m_dir->filePath("database")).entryList(QDir::Files), QStringList{"dbinvoice.mdb"});
    }
};

QTEST_MAIN(TestSchemaMigration)
#include "tst_schema_migration.moc"
