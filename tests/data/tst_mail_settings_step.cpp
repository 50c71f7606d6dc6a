// The schema step that gives the e-mail its copy (CC), its message template and
// the mail server's encryption, on either engine: a settings row stored before
// copies the timestamp service and speaks TLS where its port is 465, STARTTLS
// otherwise (as sending did before the choice); every other value stays.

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
    bool run(const QStringList& statements, QString* error) const
    {
        QSqlQuery q(connection.database());
        for (const QString& s : statements)
            if (!q.exec(s)) {
                *error = s + ": " + q.lastError().text();
                return false;
            }
        return true;
    }
    QStringList rows(const QString& sql) const { return testing::rowsOn(connection.database(), sql); }

    db::Connection connection;
};

#define REQUIRE_ENGINE(engine)                                                                               \
    if (engine == QLatin1String("postgresql"))                                                               \
    BRIMVALE_REQUIRE_SERVER()

} // namespace

class TestMailSettingsStep : public QObject
{
    Q_OBJECT

private slots:
    void storedSettingsCopyTheTimestampServiceAndKeepTheirEncryption_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("security");
        // Sending spoke TLS from the first byte on 465 and STARTTLS on every other port.
        QTest::newRow("sqlite, 465") << "sqlite"
                                     << "465"
                                     << "TLS";
        QTest::newRow("sqlite, 465 with blanks") << "sqlite"
                                                 << " 465 "
                                                 << "TLS";
        QTest::newRow("sqlite, 587") << "sqlite"
                                     << "587"
                                     << "STARTTLS";
        QTest::newRow("sqlite, none") << "sqlite"
                                      << ""
                                      << "STARTTLS";
        QTest::newRow("postgresql, 465") << "postgresql"
                                         << "465"
                                         << "TLS";
        QTest::newRow("postgresql, 25") << "postgresql"
                                        << "25"
                                        << "STARTTLS";
    }

    void storedSettingsCopyTheTimestampServiceAndKeepTheirEncryption()
    {
        QFETCH(QString, engine);
        QFETCH(QString, port);
        QFETCH(QString, security);
        REQUIRE_ENGINE(engine);
        EngineDatabase db(engine);
        // The database as version 8 left it.
        QString error;
        QStringList undo = testing::withoutMailSettingsStep(db.onServer());
        undo << (db.onServer() ? "UPDATE tbrimvale_meta SET schema_version = 8" : "PRAGMA user_version = 8");
        QVERIFY2(db.run(undo, &error), qPrintable(error));
        const QString stored = "'Brimvale', 'billing@brimvale.example', 'Invoice {number}', 'mail.example', "
                               "'%1', TRUE, 'billing', 'CN-'";
        QVERIFY2(
            db.run({QString("INSERT INTO tconfig (company_name, email_sender, email_subject, email_host, "
                            "email_port, email_authen, email_user, creditnote_prefix) VALUES (%1)")
                        .arg(stored.arg(port))},
                   &error),
            qPrintable(error));
        const QString before = "SELECT company_name, email_sender, email_subject, email_host, email_port, "
                               "email_user, creditnote_prefix FROM tconfig";
        const QStringList kept = db.rows(before);

        if (db.onServer()) {
            QCOMPARE(data::migrateServerDatabase(db.connection), 8); // the version it found
        } else {
            db.connection.close();
            QVERIFY(!data::migrateDatabaseFile(db.file()->path()).isEmpty());
            QCOMPARE(data::schemaVersionOfFile(db.file()->path()), data::kSchemaVersion);
            db.connection.open();
        }

        QCOMPARE(db.rows(before), kept);
        QCOMPARE(db.rows("SELECT email_cc, coalesce(email_body, '-'), email_security FROM tconfig"),
                 QStringList{"csemail@etax.teda.th|-|" + security});
        // The settings the program loads carry the new columns on both engines.
        QCOMPARE(db.rows("SELECT email_cc, email_security FROM loadconfig"),
                 QStringList{"csemail@etax.teda.th|" + security});
        // Only the two ways of encryption are stored.
        QVERIFY(!db.run({"UPDATE tconfig SET email_security = 'SSL'"}, &error));
        // The new columns come after row_version, where the file's ALTER TABLE puts them.
        const QString lastColumn =
            db.onServer() ? "SELECT column_name FROM information_schema.columns WHERE table_name = 'tconfig' "
                            "AND table_schema = current_schema() ORDER BY ordinal_position DESC LIMIT 1"
                          : "SELECT name FROM pragma_table_info('tconfig') ORDER BY cid DESC LIMIT 1";
        QCOMPARE(db.rows(lastColumn), QStringList{"email_security"});
    }
};

QTEST_MAIN(TestMailSettingsStep)
#include "tst_mail_settings_step.moc"
